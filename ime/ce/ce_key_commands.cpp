// The key commands as far as this engine has key editing: keys are looked up and answered, but
// no key function changes the composition yet, so every key goes back to the host as "not for
// the engine". The internal enter and leave commands of the open hook are complete.
#include "ime/ce/ce_instance.h"
#include "ime/ce/ce_keys.h"
#include "engine/dictionary/dic_param.h"
#include "ime/core/henkan_context.h"

namespace ovra::ce {

int CCeInstance::CeClosedKey(int, CECMDPARAM*) { return 0; }

int CCeInstance::CmdKey(CECMDPARAM* p) {
  p->wEchoKey = p->wKeyCode;
  p->wStatus = kResultPass;
  return 0;
}

int CCeInstance::CmdKeyRefresh(CECMDPARAM* p) { return CmdKey(p); }

int CCeInstance::CmdTestKey(CECMDPARAM* p) {
  p->wStatus = 1;
  return 0;
}

int CCeInstance::CmdInternalEnter(CECMDPARAM*) {
  CeRefreshInputLimit();
  inputMode = kModeKanji;
  CeEnterInputMode();
  const int want = CeKanaLockWanted();
  if (want == 1) CeRequestKanaLock(16);
  if (want == 0) CeRequestKanaLock(32);
  return 0;
}

int CCeInstance::CmdInternalLeave(CECMDPARAM*) {
  specialRequest = kNoRequest;
  dic::DICPARAM d = {};
  pDicLink->bDicCommand(dic::DICCMD_FLUSHCURSET, &d);
  CeEndConversion();
  CeClearJoin(0);
  fFollowText = 0;
  CeClearUndoAll();
  if (pContext->optKanjiInputMode == 1) CeRequestKanaLock(32);
  ceState = kStateOff;
  inputMode = kModeNone;
  CeBuildModeText();
  return 0;
}

}  // namespace ovra::ce
