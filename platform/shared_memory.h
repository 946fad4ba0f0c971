// Named shared memory and named mutexes that work across processes.
//
// Object names built from folder paths contain characters Windows refuses in object names
// ('\\' above all) and can exceed name limits; MapObjectName turns any name into a valid one
// the same way on both platforms: names of plain characters stay as they are, others get
// their unsafe characters replaced and a hash of the whole original name appended, so two
// different names never meet by accident. SharedMemory and NamedMutex map the names they are
// given; mapping an already mapped name changes nothing, so callers may map first.
//
// Lifetime follows Windows on both platforms: an object lives while any process has it open,
// and the next opener after the last close (or after a crash) creates it afresh, zero-filled.
#pragma once

#include <cstdint>
#include <string>

#include "platform/error.h"

namespace platform {

std::u16string MapObjectName(const std::u16string& name);

class SharedMemory {
 public:
  SharedMemory() = default;
  ~SharedMemory();
  SharedMemory(const SharedMemory&) = delete;
  SharedMemory& operator=(const SharedMemory&) = delete;

  // Opens the named mapping of size bytes or creates it zero-filled; *created tells which.
  // An existing mapping smaller than size is an error (kInvalidArgument).
  Err OpenOrCreate(const std::u16string& name, uint32_t size, bool* created);
  // Opens an existing mapping only (kNotFound when there is none).
  Err OpenExisting(const std::u16string& name, uint32_t size);
  void Close();
  bool IsOpen() const { return data_ != nullptr; }
  void* data() const { return data_; }
  uint32_t size() const { return size_; }

 private:
  void* data_ = nullptr;
  uint32_t size_ = 0;
#ifdef _WIN32
  void* mapping_ = nullptr;
#else
  int fd_ = -1;
  std::string path_;
#endif
};

class NamedMutex {
 public:
  static constexpr uint32_t kInfinite = 0xFFFFFFFFu;
  enum class Wait { kAcquired, kAbandoned, kTimeout, kFailed };

  NamedMutex() = default;
  ~NamedMutex();
  NamedMutex(const NamedMutex&) = delete;
  NamedMutex& operator=(const NamedMutex&) = delete;

  // Opens or creates the named mutex (not owned); *created tells which when not null.
  Err Open(const std::u16string& name, bool* created = nullptr);
  void Close();
  bool IsOpen() const;

  // Recursive for the owning thread, like a Windows mutex. kAbandoned means the previous
  // owner died holding it: the caller owns it now and should treat guarded data as suspect.
  Wait Lock(uint32_t timeout_ms = kInfinite);
  void Unlock();

 private:
#ifdef _WIN32
  void* handle_ = nullptr;
#else
  // Ownership belongs to a thread, not to an object (as on Windows), so every object of one
  // name in a process shares one state: owner thread, depth and the lock file.
  void* state_ = nullptr;
#endif
};

// Per-user variants of a shared object's name, for when the plain name is taken by an object
// of another user that this process may not open: variant 0 is the name itself, 1 the name
// with "_" and the user name, 2-11 that followed by "_" and a digit 0-9.
constexpr int kSharedNameVariants = 12;
std::u16string DecorateSharedName(const std::u16string& name, int variant);

// Open an existing mapping, trying the variants 0-11 in order (kNotFound when none opens).
Err OpenDecoratedMapping(SharedMemory* memory, const std::u16string& name, uint32_t size);
// Create (or open, when it appeared meanwhile) a mapping, trying the variants in order;
// *created tells which.
Err CreateDecoratedMapping(SharedMemory* memory, const std::u16string& name, uint32_t size,
                           bool* created);

// Holds a NamedMutex for a scope; owns() tells whether the lock was taken.
class ScopedNamedLock {
 public:
  explicit ScopedNamedLock(NamedMutex& m, uint32_t timeout_ms = NamedMutex::kInfinite)
      : m_(m) {
    NamedMutex::Wait w = m_.Lock(timeout_ms);
    owns_ = w == NamedMutex::Wait::kAcquired || w == NamedMutex::Wait::kAbandoned;
  }
  ~ScopedNamedLock() {
    if (owns_) m_.Unlock();
  }
  bool owns() const { return owns_; }
  ScopedNamedLock(const ScopedNamedLock&) = delete;
  ScopedNamedLock& operator=(const ScopedNamedLock&) = delete;

 private:
  NamedMutex& m_;
  bool owns_ = false;
};

}  // namespace platform
