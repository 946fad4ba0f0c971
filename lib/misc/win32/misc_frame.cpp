// The frame's state and the system functions of the library.
#include "lib/misc/win32/misc_frame.h"

#include <cstring>
#include <initializer_list>
#include <string>

#include "lib/misc/misc_state.h"
#include "lib/misc/vxmisc_api.h"

// The W calls in this library reinterpret char16_t buffers as WCHAR in place, which works only
// while both units have the same size.
static_assert(sizeof(WCHAR) == sizeof(char16_t), "UTF-16 units cross the library boundary");
#if !defined(_WIN64)
// Five DWORDs make 20 bytes and the service-pack text 128, together 148.
static_assert(sizeof(OSVERSIONINFOA) == 148, "the version record is copied out as 148 bytes");
#endif

namespace ovra::misc::win32 {

namespace {

// Filled once in Attach; SYS_IsOsVersion and SYS_GetOsVersionInfo read this copy and do not ask
// the system again.
OSVERSIONINFOA g_version;
// Chooses between the W and the cp932 paths. It is true until Attach has run.
bool g_nt = true;

// The pool as four parallel arrays: handle, size, in-use flag, locked pointer.
HGLOBAL g_handle[kPoolSlots];
// The size the block was last allocated or grown to, not the size of the latest request.
size_t g_size[kPoolSlots];
int g_inUse[kPoolSlots];
// Set only while the slot is taken; PoolGive finds the slot by this address.
void* g_pointer[kPoolSlots];

// The text display library, loaded on first conversion. When it cannot be loaded the library
// converts with its own cp932 table rather than failing every text function.
using MbToWideEx = int(__stdcall*)(uint32_t, uint32_t, const uint8_t*, int, char16_t*, int,
                                   void*);
using WideToMbEx = int(__stdcall*)(uint32_t, uint32_t, const char16_t*, int, uint8_t*, int,
                                   const char*, int*, void*);
using MbToWideExA = int(__stdcall*)(uint32_t, uint32_t, const uint8_t*, int, char16_t*, int,
                                    void*, uint8_t*);
using WideToMbExA = int(__stdcall*)(uint32_t, uint32_t, const char16_t*, int, uint8_t*, int,
                                    const char*, int*, void*, const uint8_t*);
// A null pointer stands for a missing library or a missing export, so each user tests its own
// pointer before calling.
struct TextLibrary {
  bool tried = false;
  HMODULE module = nullptr;
  MbToWideEx toWide = nullptr;
  WideToMbEx toMb = nullptr;
  MbToWideExA toWideEx = nullptr;
  WideToMbExA toMbEx = nullptr;
};
TextLibrary g_text;

TextLibrary& Text() {
  if (!g_text.tried) {
    // Set before the load, so a failed load is not repeated on every conversion.
    g_text.tried = true;
    g_text.module = LoadLibraryA("VXTEX.DLL");
    if (g_text.module) {
      // The functions are looked up by ordinal, not by name. Each ordinal must stay paired with
      // its type above, because the casts switch off any check of the signature.
      g_text.toWide = reinterpret_cast<MbToWideEx>(
          reinterpret_cast<void*>(GetProcAddress(g_text.module, MAKEINTRESOURCEA(50))));
      g_text.toMb = reinterpret_cast<WideToMbEx>(
          reinterpret_cast<void*>(GetProcAddress(g_text.module, MAKEINTRESOURCEA(51))));
      g_text.toWideEx = reinterpret_cast<MbToWideExA>(
          reinterpret_cast<void*>(GetProcAddress(g_text.module, MAKEINTRESOURCEA(69))));
      g_text.toMbEx = reinterpret_cast<WideToMbExA>(
          reinterpret_cast<void*>(GetProcAddress(g_text.module, MAKEINTRESOURCEA(70))));
    }
  }
  return g_text;
}

int BridgeToWide(const char* src, int len, char16_t* dst, int size, void* font) {
  if (auto f = Text().toWide)
    return f(932, 0, reinterpret_cast<const uint8_t*>(src), len, dst, size, font);
  // Removing both bridges first makes MbToWide use the library's own converter and not come back
  // here. The change covers both directions and lasts until the next Attach, so later conversions
  // no longer pass through these bridges.
  SetConversion(nullptr, nullptr);
  int r = MbToWide(src, len, dst, size, font);
  return r;
}

int BridgeToMb(const char16_t* src, int len, char* dst, int size, void* font) {
  if (auto f = Text().toMb)
    return f(932, 0, src, len, reinterpret_cast<uint8_t*>(dst), size, nullptr, nullptr, font);
  SetConversion(nullptr, nullptr);
  return WideToMb(src, len, dst, size, font);
}

constexpr UINT kWatcherMessage = 0x2400;

}  // namespace

bool IsNt() { return g_nt; }
// Changes only the flag and not g_version, so the wrappers can be sent down the other path while
// SYS_IsOsVersion keeps reporting the real system.
void SetNtFlag(bool nt) { g_nt = nt; }

void Attach(HMODULE) {
  std::memset(&g_version, 0, sizeof g_version);
  // GetVersionExA rejects a record whose size field is not set.
  g_version.dwOSVersionInfoSize = sizeof g_version;
  GetVersionExA(&g_version);
  g_nt = g_version.dwPlatformId == VER_PLATFORM_WIN32_NT;
  // Clears the slots without freeing them, so this must not run while the pool still owns blocks;
  // PoolRelease is the one that frees.
  for (int i = 0; i < kPoolSlots; ++i) {
    g_handle[i] = nullptr;
    g_size[i] = 0;
    g_inUse[i] = 0;
    g_pointer[i] = nullptr;
  }
  SetConversion(BridgeToWide, BridgeToMb);
}

void PostWatcher() {
  // An outside change-watcher program, when it runs, learns of the library's load.
  if (HWND watcher = FindWindowA("FDCDWClass", "FDCDChangeWatcher")) {
    // PostMessageA only queues the messages, so the caller does not wait for the watcher to handle
    // them.
    for (LPARAM l : {0x10000, 0x20000, 0x30000}) PostMessageA(watcher, kWatcherMessage, 2, l);
  }
}

void Detach() {
  // The text library is not freed here: freeing a library from a detach can run its own detach
  // out of order; the process ending releases it.
  PoolRelease();
}

// Frees taken slots too, so every pointer from PoolTake is invalid afterwards.
void PoolRelease() {
  for (int i = 0; i < kPoolSlots; ++i) {
    if (g_handle[i]) {
      if (g_inUse[i]) GlobalUnlock(g_handle[i]);
      GlobalFree(g_handle[i]);
    }
    g_handle[i] = nullptr;
    g_size[i] = 0;
    g_inUse[i] = 0;
    g_pointer[i] = nullptr;
  }
}

// Takes the first free slot whatever its size, grows its block when it is too small and never
// shrinks it: a slot that held 260 bytes grows to 520 on request and then serves a request for 100
// as it is. Only a newly allocated block is zeroed; a reused one keeps its old contents. Null when
// all slots are taken.
void* PoolTake(size_t size) {
  int slot = 0;
  while (slot < kPoolSlots && g_inUse[slot]) ++slot;
  if (slot == kPoolSlots) return nullptr;
  if (!g_handle[slot]) {
    g_handle[slot] = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
    if (!g_handle[slot]) return nullptr;
    g_size[slot] = size;
  } else if (g_size[slot] < size) {
    // The block may move, which is harmless here: a free slot is unlocked and no caller holds its
    // address.
    HGLOBAL grown = GlobalReAlloc(g_handle[slot], size, GMEM_MOVEABLE);
    if (!grown) {
      // The old block is still allocated: free it rather than lose it with its handle.
      GlobalFree(g_handle[slot]);
      g_handle[slot] = nullptr;
      g_size[slot] = 0;
      g_inUse[slot] = 0;
      return nullptr;
    }
    g_handle[slot] = grown;
    g_size[slot] = size;
  }
  g_inUse[slot] = 1;
  g_pointer[slot] = GlobalLock(g_handle[slot]);
  return g_pointer[slot];
}

// Unlocks the block but keeps it allocated for the next PoolTake. Null and unknown pointers return
// 0 and change nothing, so cleanup code can call this without testing first.
int PoolGive(void* pointer) {
  if (!pointer) return 0;
  for (int i = 0; i < kPoolSlots; ++i) {
    if (g_pointer[i] == pointer) {
      g_pointer[i] = nullptr;
      GlobalUnlock(g_handle[i]);
      g_inUse[i] = 0;
      return 1;
    }
  }
  return 0;
}

// Call this directly after the failing system function, since any later call may replace the
// thread's error value.
void RecordLastError() { SetLastErrorValue(GetLastError()); }

char* ToCp932(const char16_t* text) {
  size_t len = std::char_traits<char16_t>::length(text);
  // At most two bytes for each UTF-16 unit, plus room for the terminator: 5 units give 12 bytes.
  // text must not be null, and the caller hands the result back with PoolGive.
  int size = static_cast<int>(2 * len + 2);
  char* buffer = static_cast<char*>(PoolTake(static_cast<size_t>(size)));
  if (!buffer) {
    RecordLastError();
    return nullptr;
  }
  if (STR_WideToMultiByteA(text, -1, buffer, size, nullptr) == 0) {
    RecordLastError();
    PoolGive(buffer);
    return nullptr;
  }
  return buffer;
}

// size is in UTF-16 units, not in bytes.
int ToUtf16Bool(const char* text, char16_t* buffer, int size) {
  if (STR_MultiByteToWideW(text, -1, buffer, size, nullptr) == 0) {
    RecordLastError();
    return 0;
  }
  return 1;
}

int ToUtf16Count(const char* text, char16_t* buffer, int size) {
  int n = STR_MultiByteToWideW(text, -1, buffer, size, nullptr);
  if (n == 0) {
    RecordLastError();
    // The second call has no buffer and only asks for the size, so a result above size tells the
    // caller how much room the text needs.
    return STR_MultiByteToWideW(text, -1, nullptr, 0, nullptr);
  }
  return n;
}

}  // namespace ovra::misc::win32

using namespace ovra::misc::win32;

namespace {

// The three groups of SYS_IsOsVersion: a group with no bit set matches any system; with both
// bits set the lower one decides.
bool GroupMatches(uint32_t flags, uint32_t lowBit, uint32_t highBit, DWORD actual, DWORD lowValue,
                  DWORD highValue) {
  // For example 0x212 sets 0x2, 0x10 and 0x200: platform 2, major 3, minor 51, so it matches NT
  // 3.51 only. 0x22 leaves the minor version open, and 0x3 tests for platform 1.
  if (flags & lowBit) return actual == lowValue;
  if (flags & highBit) return actual == highValue;
  return true;
}

}  // namespace

extern "C" {

uint32_t VXMAPI SYS_GetLastError(void) { return ovra::misc::LastError(); }

int VXMAPI SYS_IsOsVersion(uint32_t flags) {
  return GroupMatches(flags, 0x1, 0x2, g_version.dwPlatformId, 1, 2) &&
         GroupMatches(flags, 0x10, 0x20, g_version.dwMajorVersion, 3, 4) &&
         GroupMatches(flags, 0x100, 0x200, g_version.dwMinorVersion, 0, 51);
}

void VXMAPI SYS_GetOsVersionInfo(void* record) {
  // Copies the whole structure, so record must have room for all 148 bytes whatever its own size
  // field says.
  if (record) std::memcpy(record, &g_version, sizeof g_version);
}

uint32_t VXMAPI SYS_GetModuleFileNameW(void* module, char16_t* buffer, uint32_t size) {
  char path[256];
  if (!GetModuleFileNameA(static_cast<HMODULE>(module), path, sizeof path)) {
    RecordLastError();
    return 0;
  }
  int n = STR_MultiByteToWideW(path, -1, buffer, static_cast<int>(size), nullptr);
  if (n == 0) RecordLastError();
  // n counts the terminator, so the length is n - 1. With size 0 nothing was written and the
  // answer is 0, even if the converter returned a count.
  return (n > 0 && size != 0) ? static_cast<uint32_t>(n - 1) : 0;
}

// *size is the capacity in characters on entry and is replaced on return, also on failure, when it
// can hold the size needed. A null size counts as capacity 0.
int VXMAPI SYS_GetUserNameW(char16_t* buffer, uint32_t* size) {
  DWORD n = size ? *size : 0;
  BOOL ok = GetUserNameW(reinterpret_cast<LPWSTR>(buffer), &n);
  if (size) *size = n;
  return ok;
}

uint32_t VXMAPI FL_SearchPathA(const char* path, const char* file, uint32_t size, char* buffer) {
  DWORD r = SearchPathA(path, file, nullptr, size, buffer, nullptr);
  if (r == 0) RecordLastError();
  return r;
}

uint32_t VXMAPI FL_SearchPathW(const char16_t* path, const char16_t* file, uint32_t size,
                               char16_t* buffer) {
  if (IsNt()) {
    DWORD r = SearchPathW(reinterpret_cast<LPCWSTR>(path), reinterpret_cast<LPCWSTR>(file),
                          nullptr, size, reinterpret_cast<LPWSTR>(buffer), nullptr);
    if (r == 0) RecordLastError();
    return r;
  }
  uint32_t result = 0;
  char* pathA = nullptr;
  char* fileA = nullptr;
  char* found = nullptr;
  // The chain stops at the first step that fails and leaves the later pointers null, which
  // PoolGive accepts below. A null path is passed on unconverted, since it selects the system's
  // own search order.
  if ((!path || (pathA = ToCp932(path))) && (fileA = ToCp932(file)) &&
      (found = static_cast<char*>(PoolTake(size ? size : 1)))) {
    DWORD r = SearchPathA(pathA, fileA, nullptr, size, found, nullptr);
    if (r == 0) {
      RecordLastError();
    } else if (r >= size) {
      // The path did not fit and nothing was written: report the size needed, as on NT.
      result = r;
    } else {
      result = static_cast<uint32_t>(ToUtf16Bool(found, buffer, static_cast<int>(size)));
    }
  }
  if (result == 0) RecordLastError();
  PoolGive(found);
  PoolGive(fileA);
  PoolGive(pathA);
  return result;
}

size_t VXMAPI SYS_GetAvailPageFile(void) {
  constexpr SIZE_T kFiveMb = 5242880;
  MEMORYSTATUS status{};
  status.dwLength = sizeof status;
  GlobalMemoryStatus(&status);
  if (status.dwTotalPageFile == 0) return status.dwAvailPhys;
  // Only a reading below 5 MB on platform 2 goes on; this also keeps the subtraction below from
  // wrapping.
  if (status.dwAvailPageFile >= kFiveMb || !SYS_IsOsVersion(2)) return status.dwAvailPageFile;
  // Committing memory can make the system enlarge a page file that is allowed to grow, so the
  // second reading may be higher. With 2 MB available it tries 5 MB, then the missing 3 MB; if
  // both fail, the first reading stands.
  void* block = VirtualAlloc(nullptr, kFiveMb, MEM_COMMIT, PAGE_READWRITE);
  if (!block) block = VirtualAlloc(nullptr, kFiveMb - status.dwAvailPageFile, MEM_COMMIT, PAGE_READWRITE);
  if (!block) return status.dwAvailPageFile;
  // MEM_RELEASE requires size 0. The block has to go before the second reading, or it would be
  // counted as used.
  VirtualFree(block, 0, MEM_RELEASE);
  GlobalMemoryStatus(&status);
  return status.dwAvailPageFile;
}

// Unlike the bridges, this has no fallback table: without the text library or its export the
// result is 0.
int VXMAPI TXB_Kind3ToWide(const char* src, int len, char16_t* dst, int size, void* font,
                           uint8_t* attributes) {
  auto f = Text().toWideEx;
  return f ? f(3, 1, reinterpret_cast<const uint8_t*>(src), len, dst, size, font, attributes) : 0;
}

int VXMAPI TXB_WideToKind3(const char16_t* src, int len, char* dst, int size, void* font,
                           uint8_t* attributes) {
  auto f = Text().toMbEx;
  return f ? f(3, 0, src, len, reinterpret_cast<uint8_t*>(dst), size, nullptr, nullptr, font,
               attributes)
           : 0;
}

// Uses the same export as TXB_Kind3ToWide with 4 as the first argument, and passes neither font
// nor attributes.
int VXMAPI TXB_Kind4ToWide(const char* src, int len, char16_t* dst, int size) {
  auto f = Text().toWideEx;
  return f ? f(4, 1, reinterpret_cast<const uint8_t*>(src), len, dst, size, nullptr, nullptr) : 0;
}

}  // extern "C"
