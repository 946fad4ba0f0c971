// Process-wide state of the text display library that its portable parts share: the facts read
// from the system at load, the default records, the code-page state, the library lock and its
// private heap. The Windows frame fills it at process attach; the native tests fill it with
// their own system stand-in.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>

#include "lib/text/txi_records.h"

namespace ovra::text {

// What the portable parts ask of the operating system. Conversions behave as
// MultiByteToWideChar / WideCharToMultiByte (flags as there, 0 on failure).
struct TxiSystem {
  int (*mbToWide)(uint32_t codePage, uint32_t flags, const uint8_t* src, int count,
                  char16_t* dst, int size) = nullptr;
  int (*wideToMb)(uint32_t codePage, uint32_t flags, const char16_t* src, int count,
                  uint8_t* dst, int size, const char* defaultChar, int* usedDefault) = nullptr;
  // The system's ANSI code page, asked at the moment of the call.
  uint32_t (*ansiCodePage)() = nullptr;
  // The keyboard layout of the calling thread.
  uint32_t (*keyboardLayout)() = nullptr;
};

// Installed code pages (codePageSet bits).
constexpr uint32_t kCps1252 = 0x1, kCps1250 = 0x2, kCps1251 = 0x4, kCps1253 = 0x8,
                   kCps1254 = 0x10, kCps1255 = 0x20, kCps1256 = 0x40, kCps1257 = 0x80,
                   kCps932 = 0x20000, kCps936 = 0x40000, kCps949 = 0x80000, kCps950 = 0x100000,
                   kCps1361 = 0x200000, kCpsBase = 0x80000000;
// The codePageSet bit of a code page, 0 for one outside the table.
uint32_t CodePageSetBit(uint32_t codePage);

struct LayoutCharSetPair {
  uint32_t layout;
  uint32_t charSet;
};
constexpr int kLayoutCharSetPairs = 50;

struct CodePageTable;

struct TxiLibState {
  TxiSystem sys;
  // Read from the system at load.
  uint32_t userLcid = 0x0411;
  uint32_t acpCodePage = 932;
  bool acpIsMultiByte = true;
  bool win9xPlatform = false;
  bool extCharFonts = false;
  bool unicode20Fonts = false;
  uint32_t osMajorVersion = 6;
  bool version4 = false;
  uint32_t platformId = 2;  // 1 = the Windows 95/98 family
  uint32_t osBuild = 0;
  uint32_t codePageSet = kCpsBase;
  uint32_t lastError = 65535;
  std::u16string moduleFolder;  // ends in a separator
  std::u16string systemFolder;  // where the font control tables live; ends in a separator
  std::u16string profilePath;   // "VXCFG.INI" as the system finds it

  // Default records (TXIGetSystemDC, TXIGetSystemFont).
  TXIDCINFO defaultDcInfo{};
  TXIFONTSPEC defaultSpec{};
  TXIFONTLAYOUT defaultLayout{};
  TXIFONTSCALE defaultScale{};

  // Code-page state.
  uint32_t inputCodePage = 932;
  LayoutCharSetPair layoutCharSets[kLayoutCharSetPairs] = {};
  int32_t callerNameForm = 1;
  CodePageTable* codePageTable = nullptr;

  // Facts of the font last selected into a context (GetWideTextMetrics): the default character
  // of the ANSI metrics for byte conversions, and the wide metrics' last and default
  // characters and character set for the classification.
  uint8_t metricsDefaultByte = 0;
  char16_t wideLastChar = 0;
  char16_t wideDefaultChar = 0;
  uint8_t wideCharSet = 128;
};

// The one copy of the state.
TxiLibState& Lib();
// Resets the state to a freshly loaded library's (tests, and the frame before it fills it).
void ResetLibState();
// The default records of a fresh library.
void SetDefaultRecords(TxiLibState& lib);

// The library lock: one re-entrant lock round every export that changes a context or the
// library state.
std::recursive_mutex& LibMutex();
class LibLock {
 public:
  LibLock() { LibMutex().lock(); }
  ~LibLock() { LibMutex().unlock(); }
  LibLock(const LibLock&) = delete;
  LibLock& operator=(const LibLock&) = delete;
};

// The private heap: zero-filled blocks. The Windows frame installs its own heap; without one
// the C runtime's is used.
struct TxiHeapOps {
  void* (*alloc)(size_t size) = nullptr;
  void (*free)(void* block) = nullptr;
};
void SetHeapOps(const TxiHeapOps& ops);
void* HeapAllocZero(size_t size);
void HeapFreeBlock(void* block);
// Test hook: the n-th allocation from now fails (1 = the next one); 0 switches it off.
void FailNthAllocationForTesting(int n);

// Sizes of the two scratch areas a loaded library works in.
constexpr size_t kWorkAreaBytes = 8192;
constexpr size_t kSmallWorkAreaBytes = 400;
// Allocates both scratch areas from the private heap: true with both, false with neither
// (the first is freed when the second cannot be had), so that a load can be refused cleanly.
bool AllocateWorkAreas(uint8_t** workArea, uint8_t** smallWorkArea);

}  // namespace ovra::text
