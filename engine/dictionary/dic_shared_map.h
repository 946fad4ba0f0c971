// Named mappings of the dictionary engine: the shared environment block and the ten
// registered-word caches, each named after a base string and the instance's two folder paths.
//
// Every engine instance that works with the same two folder paths, in any process, meets the
// others only here. The names pass through platform::MapObjectName (folder paths hold
// backslashes, which Windows refuses in object names), and every read or write of a mapping's
// content happens under one named mutex of the engine's own (CDicSharedLock), so two processes
// never see each other's half-written records.
#pragma once

#include <cstdint>
#include <string>

#include "platform/shared_memory.h"

namespace ovra::dic {

// Base names of the mappings.
extern const char16_t kSharedEnvName[];    // "SHARE_DATA_OVRASDE_SHARED_DIC"
extern const char16_t kRegCacheBaseName[]; // "SHARE_DATA_OVRA13DE_SHARE_REG" + slot digit

// The base name followed directly by the two folder paths (an absent folder adds nothing); a
// null base means the environment block's name.
std::u16string BuildSharedName(const char16_t* base, const std::u16string& folder1,
                               const std::u16string& folder2);

// The name of slot n's registered-word cache mapping.
std::u16string BuildRegCacheName(int slot, const std::u16string& folder1,
                                 const std::u16string& folder2);

// One mapped view of a named mapping. Opening tries up to twelve name variants: the name, the
// name with "_" and the user name, then that with "_0" to "_9"; first every variant is tried
// for an existing mapping, then for creating one (zero-filled).
class CDicSharedMapping {
 public:
  CDicSharedMapping() = default;
  CDicSharedMapping(const CDicSharedMapping&) = delete;
  CDicSharedMapping& operator=(const CDicSharedMapping&) = delete;

  // bMapShared: open or create the mapping of the given size; *created tells which.
  bool bMap(const std::u16string& name, uint32_t size, bool* created = nullptr);
  // UnmapShared.
  void Unmap();
  bool bIsMapped() const { return mem_.IsOpen(); }
  void* pView() const { return mem_.data(); }

 private:
  platform::SharedMemory mem_;
};

// Keeps the engine's named mutex open for as long as one object of it lives (every engine
// instance holds one, as its first member): the last one closes it, so that the library leaves
// nothing behind when it is unloaded.
class CDicEngineLockUse {
 public:
  CDicEngineLockUse();
  ~CDicEngineLockUse();
  CDicEngineLockUse(const CDicEngineLockUse&) = delete;
  CDicEngineLockUse& operator=(const CDicEngineLockUse&) = delete;
};

// The engine's own named mutex over every mapping's content. Recursive for the owning thread.
// The lock is taken per operation and never held across a return to the caller.
class CDicSharedLock {
 public:
  CDicSharedLock();
  ~CDicSharedLock();
  CDicSharedLock(const CDicSharedLock&) = delete;
  CDicSharedLock& operator=(const CDicSharedLock&) = delete;
  // False when the mutex could not be opened or taken; the caller then leaves the shared data
  // alone rather than touch it unguarded.
  bool owns() const { return owns_; }

 private:
  bool owns_ = false;
};

}  // namespace ovra::dic
