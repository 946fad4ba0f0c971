/*
 * Owns the library's single state object, its lock and its private heap, and sets the default
 * records. The state is built on first use and reached through Lib(). The functions here do not
 * take the lock themselves, so callers that need it hold a LibLock.
 */
#include "lib/text/txi_state.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

#include "lib/text/txi_codepage.h"
#include "lib/text/txi_faces.h"

namespace ovra::text {

namespace {

TxiLibState& State() {
  static TxiLibState state;
  return state;
}

// Kept outside TxiLibState, so ResetLibState leaves the installed heap in place.
TxiHeapOps g_heap;
std::atomic<int> g_failAllocation{0};

}  // namespace

uint32_t CodePageSetBit(uint32_t codePage) {
  switch (codePage) {
    case 1252: return kCps1252;
    case 1250: return kCps1250;
    case 1251: return kCps1251;
    case 1253: return kCps1253;
    case 1254: return kCps1254;
    case 1255: return kCps1255;
    case 1256: return kCps1256;
    case 1257: return kCps1257;
    case 932: return kCps932;
    case 936: return kCps936;
    case 949: return kCps949;
    case 950: return kCps950;
    case 1361: return kCps1361;
    default: return 0;
  }
}

TxiLibState& Lib() { return State(); }

// Each record is value-initialised before its fields are set, so nothing from an earlier use
// survives.
void SetDefaultRecords(TxiLibState& lib) {
  lib.defaultDcInfo = TXIDCINFO{};
  lib.defaultDcInfo.mapMode = 1;
  lib.defaultDcInfo.textColor = 0x000000;
  lib.defaultDcInfo.bkColor = 0xFFFFFF;
  lib.defaultDcInfo.bkMode = 1;
  lib.defaultDcInfo.rop = 204;
  lib.defaultDcInfo.align = 24;

  lib.defaultSpec = TXIFONTSPEC{};
  lib.defaultSpec.nameEncoding = 1;
  lib.defaultSpec.weight = 400;
  lib.defaultSpec.charSet = 128;
  lib.defaultSpec.pitchAndFamily = 0x31;
  std::memcpy(lib.defaultSpec.face, kFaceMsGothic, sizeof(kFaceMsGothic));
  lib.defaultSpec.flags = kFfStyleRegular | kFfOutline;

  lib.defaultLayout = TXIFONTLAYOUT{};
  lib.defaultLayout.size = sizeof(TXIFONTLAYOUT);
  lib.defaultScale = TXIFONTSCALE{};
  lib.defaultScale.size = sizeof(TXIFONTSCALE);
  lib.defaultScale.height = 16;
  lib.defaultScale.hScale = 1024;
  lib.defaultScale.vScale = 1024;
}

void ResetLibState() {
  TxiLibState& lib = State();
  // Must come before the state is overwritten, which would lose the only pointer to the table held
  // here.
  if (lib.codePageTable) FreeCodePageTable();
  // The system functions are carried over, so conversions still work after a reset.
  TxiSystem sys = lib.sys;
  lib = TxiLibState{};
  lib.sys = sys;
  SetDefaultRecords(lib);
}

// Recursive, so a thread already holding the lock can take it again.
std::recursive_mutex& LibMutex() {
  static std::recursive_mutex mutex;
  return mutex;
}

// Install before the first allocation: a block must be freed by the heap that supplied it.
void SetHeapOps(const TxiHeapOps& ops) { g_heap = ops; }

void* HeapAllocZero(size_t size) {
  int n = g_failAllocation.load();
  // Counts down to the failure: with 3, two calls succeed and leave 2 and then 1; the third
  // returns null and leaves 0.
  if (n > 0) {
    g_failAllocation.store(n - 1);
    if (n == 1) return nullptr;
  }
  // calloc may return null for zero bytes, which callers would take for a failure.
  if (size == 0) size = 1;
  // An installed allocator must zero the block itself.
  if (g_heap.alloc) return g_heap.alloc(size);
  return std::calloc(1, size);
}

void HeapFreeBlock(void* block) {
  if (!block) return;
  if (g_heap.free) {
    g_heap.free(block);
  } else {
    std::free(block);
  }
}

void FailNthAllocationForTesting(int n) { g_failAllocation.store(n < 0 ? 0 : n); }

bool AllocateWorkAreas(uint8_t** workArea, uint8_t** smallWorkArea) {
  *workArea = static_cast<uint8_t*>(HeapAllocZero(kWorkAreaBytes));
  *smallWorkArea = *workArea ? static_cast<uint8_t*>(HeapAllocZero(kSmallWorkAreaBytes)) : nullptr;
  if (*workArea && *smallWorkArea) return true;
  // Null when the first allocation failed, which HeapFreeBlock ignores.
  HeapFreeBlock(*workArea);
  *workArea = *smallWorkArea = nullptr;
  return false;
}

}  // namespace ovra::text
