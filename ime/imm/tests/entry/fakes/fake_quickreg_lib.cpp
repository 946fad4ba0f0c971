// A quick-registration library standing in for OVRA13RG in the tests of its loading:
// QuickRegWord records its arguments in the record the test passes as the owner window and runs
// the test's re-entry callback (as a second registration asked for meanwhile would).
#include <cstdint>
#include <string>

#include "fake_calls.h"

extern "C" __attribute__((visibility("default"))) int QuickRegWord(void* owner, void* himc,
                                                                   const char16_t* word,
                                                                   const char* reading,
                                                                   int oldHost) {
  auto* call = static_cast<FakeQuickRegCall*>(owner);
  ++call->calls;
  call->himc = himc;
  call->hadWord = word != nullptr;
  call->hadReading = reading != nullptr;
  call->word = word ? word : u"";
  call->reading = reading ? reading : "";
  call->oldHost = oldHost;
  if (call->reenter) call->reentryResult = call->reenter();
  return 7;
}
