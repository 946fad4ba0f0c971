// The engine's exported entry points (OVRA13W ordinals 2-5) and the module-level hooks.
//
//   OVRAopen      (ordinal 5)  open block → instance, or null; the new instance becomes the
//                               default instance
//   OVRAclose     (ordinal 2)  instance (null = the default) → 1, or 0 when there is none or
//                               its conversion step still runs past the time limit (the
//                               instance then stays allocated)
//   OVRAcmmu      (ordinal 3)  command code, instance (null = the default), command block →
//                               0 when there is no instance or the command could not run (a
//                               conversion step ran past its time limit); the outcome is in
//                               the block
//   OVRAcmmuInit  (ordinal 4)  the open/close hook of the state filter: always 0
//
// Windows: standard calling convention, exported by name and ordinal from OVRA13W.IME.
// Elsewhere: the same names, and ovra_ordinal_<n> for the loader's ordinals.
#pragma once

#include <cstdint>

#if defined(_WIN32)
#define OVRAAPI __stdcall
#else
#define OVRAAPI
#endif

namespace ovra::ce {
class CCeInstance;
struct CECMDPARAM;

constexpr uint16_t kOrdOVRAclose = 2;
constexpr uint16_t kOrdOVRAcmmu = 3;
constexpr uint16_t kOrdOVRAcmmuInit = 4;
constexpr uint16_t kOrdOVRAopen = 5;

using PFN_OVRAOPEN = CCeInstance*(OVRAAPI*)(const void* openParam);
using PFN_OVRACLOSE = int(OVRAAPI*)(CCeInstance* instance);
using PFN_OVRACMMU = int(OVRAAPI*)(int code, CCeInstance* instance, CECMDPARAM* param);
using PFN_OVRACMMUINIT = int(OVRAAPI*)(int code, CECMDPARAM* param);

// Remembers the module whose resources hold the key tables; called once at process attach.
int SetCeModule(void* module);
// Module counterpart at process detach.
int CeTermModule();
}  // namespace ovra::ce

extern "C" {
ovra::ce::CCeInstance* OVRAAPI OVRAopen(const void* openParam);
int OVRAAPI OVRAclose(ovra::ce::CCeInstance* instance);
int OVRAAPI OVRAcmmu(int code, ovra::ce::CCeInstance* instance, ovra::ce::CECMDPARAM* param);
int OVRAAPI OVRAcmmuInit(int code, ovra::ce::CECMDPARAM* param);
}
