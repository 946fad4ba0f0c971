// A settings library standing in for OVRA13PR in the tests of its loading: OVRAProperty records
// its arguments in the record the test passes as the owner window, runs the test's re-entry
// callback (as a dialog that asks for the settings again would) and answers 1.
#include <cstdint>

#include "fake_calls.h"

extern "C" __attribute__((visibility("default"))) int OVRAProperty(void* owner, int kind,
                                                                   void* himc, int perUser,
                                                                   int* profile) {
  auto* call = static_cast<FakePropertyCall*>(owner);
  ++call->calls;
  call->kind = kind;
  call->himc = himc;
  call->perUser = perUser;
  call->profileIn = profile ? *profile : -99;
  if (call->reenter) call->reentryResult = call->reenter();
  if (profile) *profile = 4;
  return 1;
}
