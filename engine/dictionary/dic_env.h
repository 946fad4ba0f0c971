// The environment of an engine instance: current and previous slot, the option block handed to
// every set operation, the per-slot settings and dictionary paths, the preferred-dictionary
// setting, the sharing flag with the shared environment block, and the two folder paths that
// name the instance's shared mappings.
#pragma once

#include <cstdint>
#include <string>

#include "engine/dictionary/dic_param.h"
#include "engine/dictionary/dic_shared_map.h"
#include "engine/dictionary/dic_types.h"

namespace ovra::dic {

constexpr int kLearnOptCount = 7;
constexpr int kSharedPathBytes = 260;  // a path field of the shared block, terminator included

// DICSLOTDESC: the settings of one slot, mirrored in the shared block.
struct DICSLOTDESC {
  int32_t bOn;                       // learning and registration on; 0 without a user file
  int32_t nLearnOpt[kLearnOptCount]; // 0-3 each
  int32_t nValue8;                   // setting A (0-2), kept for the client
  int32_t nValue9;                   // setting B, kept for the client
  char16_t szName[kSetNameChars];    // set name
};

// The shared environment block (17,328 bytes), little-endian:
//   +0 sharing flag   +4 selected slot   +8 + 1,732 x n  record of slot n:
//     +0 six 260-byte Shift-JIS paths (user, system, auxiliary 1-4)   +1560 on/off flag
//     +1564 seven learning options   +1592 setting A   +1596 setting B
//     +1600 set name (65 UTF-16 units)   +1730 reserved (0)
struct DICSHAREDSLOT {
  char szPath[kDicsPerSet][kSharedPathBytes];
  int32_t bOn;
  int32_t nLearnOpt[kLearnOptCount];
  int32_t nValue8;
  int32_t nValue9;
  char16_t szName[kSetNameChars];
  uint16_t reserved;
};
struct DICSHAREDENV {
  int32_t bSharing;
  int32_t nSelSlot;
  DICSHAREDSLOT slot[kSlotCount];
};
static_assert(sizeof(DICSHAREDSLOT) == 1732, "shared slot record");
static_assert(offsetof(DICSHAREDSLOT, bOn) == 1560, "shared slot record");
static_assert(offsetof(DICSHAREDSLOT, nLearnOpt) == 1564, "shared slot record");
static_assert(offsetof(DICSHAREDSLOT, nValue8) == 1592, "shared slot record");
static_assert(offsetof(DICSHAREDSLOT, szName) == 1600, "shared slot record");
static_assert(sizeof(DICSHAREDENV) == 17328, "shared environment block");
static_assert(offsetof(DICSHAREDENV, slot) == 8, "shared environment block");

// Default option block and slot settings (the reset state of the environment).
void SetDefaultOptions(DICSEARCHOPT* opt);
void SetDefaultSlotDesc(int slot, DICSLOTDESC* desc);

class CDicEnv {
 public:
  CDicEnv();
  ~CDicEnv();
  CDicEnv(const CDicEnv&) = delete;
  CDicEnv& operator=(const CDicEnv&) = delete;

  int nCurSlot = 0;
  int nPrevSlot = 0;
  DICSEARCHOPT opt{};
  // Per slot, in DICSETPATHS order (user, system, auxiliary 1-4); empty = no path given.
  std::string szPath[kSlotCount][kDicsPerSet];
  DICSLOTDESC desc[kSlotCount]{};
  int32_t bPrefDic = 0;
  int32_t nPrefDic = 0;
  int32_t bSharing = 0;
  std::u16string szFolder1;  // empty = absent
  std::u16string szFolder2;

  // Folder replacement (code 58): false with error 0 when a path is longer than 260
  // characters (a first folder already stored stays). Null or empty means absent.
  bool bSetFolders(const char16_t* folder1, const char16_t* folder2);

  // The environment reset of DICCMD_INIT: defaults, folders, the shared block mapped and reset,
  // every slot's paths cleared and its descriptor defaulted.
  void Reset(const char16_t* folder1, const char16_t* folder2);

  // Shared block. Every accessor takes the engine's lock; without a mapping they do nothing.
  bool bMapSharedBlock();
  void UnmapSharedBlock();
  bool bHasSharedBlock() const { return shared_.bIsMapped(); }
  // Writes slot n's settings (descriptor) into the block.
  void PublishSlotDesc(int slot);
  // Writes slot n's six paths into the block.
  void PublishSlotPaths(int slot);
  void PublishSharing();
  void PublishSelectedSlot(int slot);
  // Reload steps 1-3: false (nothing copied) when the block is missing or its sharing flag is 0;
  // otherwise takes over the flag, the selected slot and every slot's settings, and tells
  // whether any stored path differs from the block's.
  bool bTakeSharedSettings(bool* paths_differ);
  // Reload step 4: every stored path from the block.
  void TakeSharedPaths();

  // Helpers of the slot setters: store and publish in one go.
  void SetSlotOn(int slot, int32_t on);

  // The shared block's form of a stored path: a path that does not fit its 260-byte field with
  // the terminator is kept out of the block (an empty field), so no reader sees a cut path.
  static bool bFitsSharedField(const std::string& path) { return path.size() < kSharedPathBytes; }

 private:
  DICSHAREDENV* Block() const { return static_cast<DICSHAREDENV*>(shared_.pView()); }
  void WriteSlotDescLocked(int slot);
  void WriteSlotPathsLocked(int slot);

  CDicSharedMapping shared_;
};

// Bounded copies of caller strings: at most cap - 1 units, always terminated.
void CopyWideBounded(char16_t* dst, size_t cap, const char16_t* src);
void CopyBytesBounded(char* dst, size_t cap, const char* src);
// Length of a caller string, looking at no more than max + 1 units (so an unterminated or
// oversized string reads as max + 1).
size_t BoundedLen(const char* s, size_t max);
size_t BoundedLen(const char16_t* s, size_t max);

}  // namespace ovra::dic
