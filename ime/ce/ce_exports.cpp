// The four exported entries of the engine and the default instance. No exception crosses the
// module boundary: a failure is a null instance or a 0 result.
#include <atomic>
#include <new>

#include "engine/dictionary/dic_param.h"
#include "ime/ce/ce_api.h"
#include "ime/ce/ce_instance.h"
#include "ime/ce/ce_resources.h"

#if defined(_WIN32)
#define OVRA_CE_ENTRY
#else
#define OVRA_CE_ENTRY __attribute__((visibility("default")))
#endif

using ovra::ce::CCeInstance;
using ovra::ce::CECMDPARAM;

namespace {

// The instance of the last OVRAopen, for callers that pass no instance.
std::atomic<CCeInstance*> g_default{nullptr};

bool Destroy(CCeInstance* ce) {
  // A step running on the worker ends before the set is written back and anything is freed; an
  // instance whose step never ends stays allocated, since the worker still uses it.
  if (!ce->CeCloseWorker()) return false;
  ovra::dic::DICPARAM d = {};
  if (ce->pDicLink) ce->pDicLink->bDicCommand(ovra::dic::DICCMD_FLUSHCURSET, &d);
  delete ce;
  return true;
}

}  // namespace

namespace ovra::ce {

int SetCeModule(void* module) {
  CeSetResourceModule(module);
  return 1;
}

int CeTermModule() { return 1; }

}  // namespace ovra::ce

extern "C" {

OVRA_CE_ENTRY CCeInstance* OVRAAPI OVRAopen(const void* openParam) {
  try {
    auto* ce = new (std::nothrow) CCeInstance;
    g_default = ce;
    if (!ce) return nullptr;
    if (!openParam || !ce->bInit(static_cast<const uint8_t*>(openParam))) {
      delete ce;
      g_default = nullptr;
      return nullptr;
    }
    return ce;
  } catch (...) {
    g_default = nullptr;
    return nullptr;
  }
}

OVRA_CE_ENTRY int OVRAAPI OVRAclose(CCeInstance* instance) {
  try {
    if (instance) {
      CCeInstance* expected = instance;
      g_default.compare_exchange_strong(expected, nullptr);
      return Destroy(instance) ? 1 : 0;
    }
    CCeInstance* d = g_default.exchange(nullptr);
    if (!d) return 0;
    return Destroy(d) ? 1 : 0;
  } catch (...) {
    return 0;
  }
}

OVRA_CE_ENTRY int OVRAAPI OVRAcmmu(int code, CCeInstance* instance, CECMDPARAM* param) {
  CCeInstance* ce = instance ? instance : g_default.load();
  if (!ce) return 0;
  try {
    CECMDPARAM scratch = {};
    // 0: the command did not run (a conversion step ran past its time limit).
    if (!ce->CeCommand(code, param ? param : &scratch)) return 0;
  } catch (...) {
  }
  return 1;
}

OVRA_CE_ENTRY int OVRAAPI OVRAcmmuInit(int code, CECMDPARAM* param) { return ovra::ce::CeOpenHook(code, param); }

#if !defined(_WIN32)
// The POSIX loader resolves ordinal n as the symbol ovra_ordinal_<n>.
OVRA_CE_ENTRY int ovra_ordinal_2(CCeInstance* instance) { return OVRAclose(instance); }
OVRA_CE_ENTRY int ovra_ordinal_3(int code, CCeInstance* instance, CECMDPARAM* param) {
  return OVRAcmmu(code, instance, param);
}
OVRA_CE_ENTRY int ovra_ordinal_4(int code, CECMDPARAM* param) { return OVRAcmmuInit(code, param); }
OVRA_CE_ENTRY CCeInstance* ovra_ordinal_5(const void* openParam) { return OVRAopen(openParam); }
#endif

}  // extern "C"
