// The key commands: what happens to a key before its key function runs. A key either switches
// the input mode, goes to code and symbol input, or is routed by the engine state to the typing
// and editing operations; afterwards the key step reports the result in the command block (the
// result string of a commit, the second run of a key that had to commit first, the second stage
// of the commit undo, controller and tool requests).
#include <algorithm>
#include <cstring>

#include "engine/dictionary/dic_param.h"
#include "ime/ce/ce_instance.h"
#include "ime/ce/ce_keys.h"
#include "ime/core/henkan_context.h"

namespace ovra::ce {

namespace {

// Turns a host key into an engine action and a report in the command block. CeProcessKey sends it
// to the off-state handling, a mode switch, code and symbol input, or CeKeyStep; CeKeyStep then
// routes by ceState through CeKeyByState and RouteByState. The steps communicate through members:
// nPendingFunc carries the function to run, resultKind carries its outcome, and CeFillResultString
// turns that into lengths, clauses and status. CeResultFollowUp must come after that first fill,
// because it can run the same key again and append to the result already reported.
constexpr uint16_t kSpace = 0x20;

// The caps bit is not tested here, so a character typed with caps still counts as a character key.
bool IsCharacterKey(uint16_t key) { return !(key & (kKeyNonChar | kKeyCtrl | kKeyExtra)); }

// The key function of each input mode, and the next mode of the mode cycle.
int ModeFunction(uint8_t mode) {
  // The numbers do not follow the cycle order: code is 162 and symbol 163. The -1 covers values
  // outside the four modes.
  switch (mode) {
    case kModeKanji: return 160;
    case kModeHankaku: return 161;
    case kModeSymbol: return 163;
    case kModeCode: return 162;
    default: return -1;
  }
}

// The order is Kanji, Hankaku, Code, Symbol and back to Kanji; a value outside the four also leads
// to Kanji.
uint8_t NextModeInCycle(uint8_t mode) {
  switch (mode) {
    case kModeKanji: return kModeHankaku;
    case kModeHankaku: return kModeCode;
    case kModeCode: return kModeSymbol;
    default: return kModeKanji;
  }
}

}  // namespace

// The commands ----------------------------------------------------------------------------------

int CCeInstance::CmdKey(CECMDPARAM* p) {
  CeProcessKey(p);
  return 0;
}

// Runs one key with convMode 2 in force when it arrives in the input state. If the key leaves the
// engine in that state, the saved mode returns at once; if it opens a composition, the forced mode
// and savedConvMode stay in place.
int CCeInstance::CmdKeyRefresh(CECMDPARAM* p) {
  CHenkanContext& c = *pContext;
  const uint16_t forcedBefore = fConvModeForced;
  bool forcedHere = false;
  if (ceState == kStateInput && c.convMode != 2) {
    savedConvMode = c.convMode;
    fConvModeForced = 1;
    c.convMode = 2;
    forcedHere = true;
  }
  CeProcessKey(p);
  // The flag is tested again because key processing may have cleared it; the saved mode must then
  // not be written back.
  if (forcedHere && ceState == kStateInput && fConvModeForced) {
    c.convMode = savedConvMode;
    fConvModeForced = 0;
  }
  // Compares with the value at entry, so forcing and restoring within the same key causes no
  // rebuild of the mode text.
  if (fConvModeForced != forcedBefore) CeBuildModeText();
  return 0;
}

// Answers whether the engine would take the key: status 0 means taken, 1 means left to the
// application. The key function is not run, but a refusal does change state, as the end of the
// method shows.
int CCeInstance::CmdTestKey(CECMDPARAM* p) {
  p->wStatus = 0;
  const uint16_t key = p->wKeyCode;
  if (key == kKeyMouse || key == kKeyCharRequest) {
    p->wStatus = fEngineOn ? 0 : 1;
    return 0;
  }
  bool taken = true;
  const uint16_t k = uint16_t(key & ~kKeyCaps);
  switch (ceState) {
    case kStateOff:
      taken = false;
      break;
    case kStateInput: {
      int f = CeModeKey(k);
      // CeModeKey reports these two values for whatever is not a mode switch, so the key needs a
      // second lookup in the ordinary assignment.
      if (f == kFnCharacter || f == kFnNotForEngine) {
        if (inputMode == kModeSymbol || inputMode == kModeCode) {
          f = CeFindKeyFunction(k, CeGetKeyState());
        } else {
          f = nKeyToFunction(k);
        }
      }
      if (f == kFnCharacter) {
        // The editing side refuses a character it would pass through to the application.
        taken = !bCharPassesThrough(k);
      } else if (f == kFnNotForEngine) {
        int g = -1;
        // An unassigned key can still be a tool key. The bit is (g + 112) & 31, so function 145
        // tests bit 1 (257 & 31) and function 155 tests bit 11.
        taken = CeFindKeyInState(k, CeGetKeyState(), &g, CeKeyStateToRowSet(CeGetKeyState()), false) &&
                g >= 145 && g <= 155 && (FuncMask(g) & kMaskTool) &&
                (toolEnableBits & (1u << ((g + 112) & 31)));
      }
      break;
    }
    case kStateCompose: case 5:
      taken = true;
      break;
    case kStateHankaku: {
      const int f = CeFindKeyFunction(k, kKsHankaku);
      if (f == kFnCharacter || f == kFnNotForEngine) {
        // The key is stored before bAccentKey is asked, in the same order as RouteByState uses for
        // the real key.
        wSavedKeyCode = k;
        taken = hankakuMode && bAccentKey();
      }
      break;
    }
    case kStateCode: case kStateSymbol: {
      const int f = CeFindKeyFunction(k, CeGetKeyState());
      // Plain characters count as taken here, since only kFnNotForEngine is refused.
      taken = f != kFnNotForEngine;
      break;
    }
    default:
      taken = true;
      break;
  }
  // A key that goes to the application breaks the link to the last commit, so joining, follow text
  // and undo end here even though this is just a test.
  if (!taken) {
    p->wStatus = 1;
    CeClearJoin(0);
    fFollowText = 0;
    CeClearUndo();
  }
  return 0;
}

int CCeInstance::CmdInternalEnter(CECMDPARAM*) {
  CeRefreshInputLimit();
  // inputMode is set before CeEnterInputMode, the same order as in CeEnterMode.
  inputMode = kModeKanji;
  CeEnterInputMode();
  CeRequestWantedKanaLock();
  return 0;
}

int CCeInstance::CmdInternalLeave(CECMDPARAM*) {
  CeLeaveInput();
  return 0;
}

// The closed state ------------------------------------------------------------------------------

int CCeInstance::CeClosedKey(int code, CECMDPARAM* p) {
  // Returns 1 when the key was consumed and 0 when it was not. Keys with neither the non-character
  // nor the keypad bit are declined further down.
  if (code != CECMD_KEY) return 0;
  const uint16_t key = p->wKeyCode;
  if (key == kKeyCharRequest) {
    GiveRequestCharBack(p);
    return 1;
  }
  const uint16_t k = uint16_t(key & ~kKeyCaps);
  if (!(k & (kKeyNonChar | kKeyKeypad))) return 0;
  // A direct function code names its function; any other key is looked up in the assignment
  // of the off state (its key number is not a function number).
  const int f = CeFindKeyFunction(k, kKsOff);
  // Only 0 to 254 are accepted as function numbers to execute; other lookup results leave the key
  // unconsumed.
  if (f < 0 || f >= 255) return 0;
  // Cleared first so that ReportToolRequest cannot report a tool number left by an earlier key.
  toolRequestNo = 0;
  p->wStatus = 0;
  resultKind = 0;
  nPendingFunc = int16_t(f);
  CeExecKeyFunction();
  ReportToolRequest(p);
  // The reconversion key asks the host to start a reconversion, whether input is on or off.
  if (resultKind == kResultReconvert) p->wStatus = kResultReconvert;
  resultKind = 0;
  return 1;
}

// A character the host sent while input is off goes straight back as the result.
void CCeInstance::GiveRequestCharBack(CECMDPARAM* p) {
  fRerunKey = 0;
  fSingleUnit = 0;
  ReturnCharacter(char16_t(p->wRequestChar));
  wKeyCode = kKeyCharRequest;
  // wKeyCode has to be set before this call, which copies it into wEchoKey; resultKind is cleared
  // only after it has been passed on.
  CeFillResultString(p, resultKind, false, 0);
  resultKind = 0;
}

void CCeInstance::ReportToolRequest(CECMDPARAM* p) {
  // A control request takes precedence and leaves toolRequestNo pending. A tool number is shifted
  // by 80 within a byte: 178 gives 258 & 0xFF = 2, so the status is 0x86C2.
  if (fCtrlRequest) {
    p->wStatus = uint16_t(0x8400 + ctrlRequestNo);
    p->wKeyCode = p->wStatus;
    changeFlags |= kChgComp;
    fCtrlRequest = 0;
  } else if (toolRequestNo) {
    p->wStatus = uint16_t(0x86C0 + ((toolRequestNo + 80) & 0xFF));
    toolRequestNo = 0;
  }
}

// The key of an open engine ----------------------------------------------------------------------

void CCeInstance::CeProcessKey(CECMDPARAM* p) {
  const uint16_t key = p->wKeyCode;
  p->wStatus = 0;
  p->wEchoKey = key;
  if (!fEngineOn) {
    CeOffStateKey(p);
    return;
  }
  if (key != kKeyMouse && key != kKeyCharRequest) {
    const int f = CeModeKey(uint16_t(key & ~kKeyCaps));
    // A refused mode operation returns -1 and the key continues as ordinary input. A handled one
    // ends here with the status still 0.
    if (f >= 0 && CeModeOperation(f) == 0) return;
  }
  if (inputMode == kModeSymbol || inputMode == kModeCode) {
    CodeInputKey(p);
    // CodeInputKey asks for a return to Kanji mode through codeExit, which is consumed before the
    // mode changes.
    if (codeExit == 0x8000) {
      codeExit = 0;
      CeEnterMode(kModeKanji);
    }
    return;
  }
  CeKeyStep(p);
}

void CCeInstance::CeOffStateKey(CECMDPARAM* p) {
  const uint16_t key = p->wKeyCode;
  if (key == kKeyCharRequest) {
    GiveRequestCharBack(p);
    return;
  }
  if (key == kKeyMouse) return;
  const uint16_t k = uint16_t(key & ~kKeyCaps);
  const int f = CeFindKeyFunction(k, kKsOff);
  if (f == kFnReconvert) {
    resultKind = kResultReconvert;
    p->wStatus = kResultReconvert;
    resultKind = 0;
    return;
  }
  // Plain character keys are excluded even when the off state assigns them a function, so they
  // reach the pass status below.
  if (f >= 0 && f < 255 && !IsPlainCharKey(k)) {
    toolRequestNo = 0;
    nPendingFunc = int16_t(f);
    CeExecKeyFunction();
    ReportToolRequest(p);
    return;
  }
  p->wStatus = kResultPass;
}

int CCeInstance::CeModeKey(uint16_t key) const {
  // Codes 0x0300 to 0x03FF carry the function number in the low byte: 0x0357 is function 87, the
  // Kanji and Hankaku toggle. They bypass the state lookup, so they can name a mode function
  // during a composition too.
  if ((key & 0xFF00) == 0x0300) {
    const int f = key & 0xFF;
    return fModeKeys && (FuncMask(f) & kMaskModeSwitch) ? f : kFnNotForEngine;
  }
  if (IsCharacterKey(key)) return kFnCharacter;
  uint32_t state;
  switch (ceState) {
    case kStateInput: state = kKsInput; break;
    case kStateHankaku: state = kKsHankaku; break;
    case kStateCode: state = kKsCode; break;
    case kStateSymbol: state = kKsSymbol; break;
    // In the other states, such as an open composition, an assigned key is not treated as a mode
    // switch.
    default: return kFnNotForEngine;
  }
  int f = -1;
  if (CeFindKeyInState(key, state, &f, CeKeyStateToRowSet(state), false) != 1) return kFnNotForEngine;
  if (!fModeKeys || !(FuncMask(f) & kMaskModeSwitch)) return kFnNotForEngine;
  return f;
}

// Code and symbol input must be idle; elsewhere the engine must be in the input or Hankaku state,
// so an open composition blocks the switch.
bool CCeInstance::bMayLeaveMode() const {
  if (inputMode == kModeSymbol || inputMode == kModeCode) return CodeInputBusy() == 0;
  return ceState == kStateInput || ceState == kStateHankaku;
}

// Returns 0 when the key is used up and -1 when it should go on as an ordinary key.
int CCeInstance::CeModeOperation(int func) {
  uint8_t target;
  switch (func) {
    case 87:
      target = inputMode == kModeKanji ? kModeHankaku : kModeKanji;
      break;
    case 88:
      if (!bMayLeaveMode()) return -1;
      specialRequest = 0x4002;
      return 0;
    case kFnOnOff:
      // Switching off does not ask bMayLeaveMode, so it works with a composition open.
      CeLeaveInput();
      return 0;
    case 90: {
      target = inputMode ? inputMode : uint8_t(kModeKanji);
      // Four steps bring the cycle back to its start, which bounds the search when no other mode
      // is available. With hostPrefA at 0x04, Hankaku skips Code and tries Symbol next.
      for (int i = 0; i < 4; ++i) {
        target = NextModeInCycle(target);
        if (target == kModeCode && (hostPrefA & 0x0C)) continue;
        if (CeIsFunctionEnabled(ModeFunction(target))) break;
      }
      break;
    }
    case 160: target = kModeKanji; break;
    case 161: target = kModeHankaku; break;
    case 162: target = kModeCode; break;
    case 163: target = kModeSymbol; break;
    default:
      return -1;
  }
  if (!CeIsFunctionEnabled(ModeFunction(target)) || !bMayLeaveMode()) return -1;
  // Choosing the current mode uses up the key without leaving and entering the mode again.
  if (target == inputMode) return 0;
  return CeEnterMode(target);
}

int CCeInstance::CeEnterMode(uint8_t mode) {
  // Leave the current mode.
  if (inputMode == kModeSymbol || inputMode == kModeCode) {
    CodeInputLeave();
  } else {
    WriteGuide(nullptr, 0, 0, kGuideWriteClear);
    // Only requests with the 0x8000 bit are dropped; one such as 0x4002 survives the mode change.
    if (specialRequest != kNoRequest && (specialRequest & 0x8000)) specialRequest = kNoRequest;
  }
  // Enter the new one.
  if (mode == kModeSymbol || mode == kModeCode) {
    CodeInputEnter(mode);
  } else {
    // This must be worked out while inputMode still holds the old mode. It is true just for moves
    // within Kanji and Hankaku.
    fModeSwitch12 = (inputMode == kModeKanji || inputMode == kModeHankaku) &&
                    (mode == kModeKanji || mode == kModeHankaku);
    inputMode = mode;
    CeEnterInputMode();
  }
  return 0;
}

void CCeInstance::CeLeaveInput() {
  // Code input is closed while inputMode still identifies it; the mode is reset only near the end
  // of this method.
  if (inputMode == kModeSymbol || inputMode == kModeCode) CodeInputLeave();
  specialRequest = kNoRequest;
  dic::DICPARAM d = {};
  pDicLink->bDicCommand(dic::DICCMD_FLUSHCURSET, &d);
  CeEndConversion();
  CeClearJoin(0);
  fFollowText = 0;
  CeClearUndoAll();
  CeBuildComposition();
  // 32 is the value named kLockOff in ce_kana_lock.h.
  if (pContext->optKanjiInputMode == 1) CeRequestKanaLock(32);
  WriteGuide(nullptr, 0, 0, kGuideWriteClear);
  ceState = kStateOff;
  inputMode = kModeNone;
  // Built last, after ceState and inputMode have their closed values.
  CeBuildModeText();
}

// The key step --------------------------------------------------------------------------------

void CCeInstance::CeKeyStep(CECMDPARAM* p) {
  const uint16_t key = p->wKeyCode;
  // Results of the previous key are cleared here, while wTypedKeyCode keeps the raw key, caps bit
  // included, for CeKeyByState and a possible second run.
  fSingleUnit = 0;
  fSingleResult = 0;
  resultKind = 0;
  wTypedKeyCode = key;
  bool route = true;
  if (key == kKeyMouse) {
    TakeMouseEvent(p);
  } else if (key == kKeyCharRequest) {
    wRequestChar = p->wRequestChar;
  } else if (!IsCharacterKey(key) || (key & 0xFF) == kSpace) {
    // Space comes through here although it is a character key, so it can also match a slot or a
    // tool function.
    const uint16_t k = uint16_t(key & ~kKeyCaps);
    // Only plain typing may run ahead of the analysis on the worker.
    if (fUseThread && ceState == kStateCompose) CeSyncWorker();
    if (ceState == kStateCompose) {
      for (int i = 0; i < 4 && route; ++i) {
        const int16_t v = int16_t(k);
        // A slot holding -1 is empty. At each index awSlotB is tried before awSlotA, and the first
        // match sets the request to 1 or 2 and stops the search.
        if (awSlotB[i] != -1 && awSlotB[i] == v) slotKeyRequest = 1, route = false;
        else if (awSlotA[i] != -1 && awSlotA[i] == v) slotKeyRequest = 2, route = false;
      }
      if (!route) {
        // A slot key ends the step here: pending input is flushed and the composition rebuilt, but
        // no key function runs and no result is filled in.
        FlushPendingAtCursor();
        CeBuildComposition();
        p->wStatus = 0;
        p->wEchoKey = key;
        return;
      }
    }
    const uint32_t state = CeGetKeyState();
    int f = -1;
    if (CeFindKeyInState(k, state, &f, CeKeyStateToRowSet(state), false) == 1 && f >= 145 &&
        f <= 155 && CeIsFunctionEnabled(f) && CeIsToolUsable(f)) {
      fCtrlRequest = 1;
      // Function 145 gives 257 & 0xFF = 1 and function 155 gives 11, so the reported status runs
      // from 0x8401 to 0x840B.
      ctrlRequestNo = uint8_t((f + 112) & 0xFF);
      if (ceState == kStateCompose && ceSubState == 7) {
        // The candidate list closes with the request.
        if (specialRequest == 0x8001) specialRequest = kNoRequest;
        ceSubState = 2;
        CeBuildComposition();
      }
      route = false;
    }
  }
  if (route) CeKeyByState();
  // Report.
  const int kind = resultKind;
  // The local copy of the kind is needed below, because this call and CeResultFollowUp can both
  // clear resultKind.
  CeFillResultString(p, kind, false, 0);
  // Overrides the status just filled in and skips the follow-up.
  if (fCtrlRequest) {
    p->wKeyCode = p->wStatus = uint16_t(0x8400 + ctrlRequestNo);
    changeFlags |= kChgComp;
    dic::DICPARAM d = {};
    pDicLink->bDicCommand(dic::DICCMD_FLUSHCURSET, &d);
    fCtrlRequest = 0;
    resultKind = 0;
    return;
  }
  // nResultHyokiLen counts bytes, so it is halved to UTF-16 units. A match is reported as status
  // 0x8601 with a composition change in place of the result, and the commit can no longer be
  // undone.
  if ((kind == kResultChar || kind == kResultGiven) && optUrlTrigger &&
      pContext->bIsUrlYomi(pContext->wResultHyoki, pContext->nResultHyokiLen / 2, optUrlTrigger, 0, nullptr)) {
    changeFlags = uint16_t((changeFlags & ~kChgResult) | kChgComp);
    p->wStatus = 0x8601;
    dic::DICPARAM d = {};
    pDicLink->bDicCommand(dic::DICCMD_FLUSHCURSET, &d);
    CeClearUndo();
    resultKind = 0;
    return;
  }
  if (kind == kResultUsed || (kind == kResultHistory && histRequestKind == 7)) {
    if (toolRequestNo) {
      const int n = toolRequestNo;
      p->wStatus = uint16_t(0x86C0 + ((n + 80) & 0xFF));
      if (n >= 178 && n <= 180) {
        dic::DICPARAM d = {};
        pDicLink->bDicCommand(dic::DICCMD_FLUSHCURSET, &d);
        CeClearUndo();
      }
      toolRequestNo = 0;
    }
    if (kind == kResultUsed) return;
  }
  const uint16_t owner = guideOwner;
  // The follow-up sees only the low byte of guideOwner. The full value is put back afterwards,
  // except for an undo, which keeps what the follow-up left.
  guideOwner &= 0xFF;
  CeResultFollowUp(p);
  if (kind != kResultUndo) guideOwner = owner;
  p->wStatus = uint16_t(kind == kResultUndo ? 3 : kind == kResultGiven ? 2 : kind);
}

void CCeInstance::CeFillResultString(CECMDPARAM* p, int kind, bool followUp, int rerunKind) {
  CHenkanContext& c = *pContext;
  // In a follow-up the echo key from the first fill is not replaced by wKeyCode.
  if (!followUp) p->wEchoKey = wKeyCode;
  int clauses = 0;
  bool single = fSingleUnit != 0;
  switch (kind) {
    case kResultChar: case kResultGiven:
      changeFlags = uint16_t((changeFlags & ~kChgComp) | kChgResult);
      // Lengths in the command block are in UTF-16 units: 6 bytes of result text give 3.
      p->nResultLen = uint16_t(single ? 1 : c.nResultHyokiLen / 2);
      p->wEchoKey = uint16_t(c.wResultHyoki[0]);
      // The stored reading, never more than what the result area keeps of it.
      p->nResultYomiLen = uint16_t(std::clamp<int>(nResultYomi, 0, 60));
      clauses = single ? 1 : std::clamp<int>(c.nResultBunsetsu, 0, 100);
      break;
    case kResultUndo:
      p->wEchoKey = postKeyWord;
      // nResultLen without the block pointer is the engine's own byte count. An undo reports no
      // reading and no clauses.
      p->nResultLen = uint16_t(single ? 1 : std::max(0, nResultLen / 2));
      p->nResultYomiLen = 0;
      break;
    case kResultPass:
      p->nResultLen = p->nResultYomiLen = 0;
      break;
    default:
      // Reconversion and history keep resultKind for the follow-up; the other kinds that land here
      // have nothing further to do.
      if (kind != kResultReconvert && kind != kResultHistory) resultKind = 0;
      p->nResultLen = p->nResultYomiLen = 0;
      break;
  }
  // Clause arrays.
  aResultClause[0] = 0;
  aResultYomiClause[0] = 0;
  if (single && clauses) {
    aResultClause[1] = 1;
    aResultYomiClause[1] = 0;
    awResultAttr[0] = 20;
  } else {
    const int yomiCap = p->nResultYomiLen;
    for (int i = 1; i <= clauses; ++i) {
      aResultClause[i] = std::clamp<int>(c.awResultHyokiEnd[i], 0, 200) / 2;
      // Reading ends are capped at the reported reading length, so no clause points past the
      // stored reading.
      aResultYomiClause[i] = std::clamp<int>(c.awResultYomiEnd[i], 0, yomiCap);
      awResultAttr[i - 1] = uint16_t(c.aResultBunsetsu[i - 1].bunClass & 0x3F);
    }
  }
  p->nResultClauses = uint16_t(clauses);
  p->wStatus = uint16_t(kind);
  if (kind != kResultUsed && kind != kResultGiven && kind != kResultReconvert && kind != kResultHistory) {
    CeClearJoin(0);
    fFollowText = 0;
  }
  // A character given back while the key ran again joins the committed result.
  if (followUp && rerunKind == kResultChar && fSingleResult) {
    const int units = c.nResultHyokiLen / 2;
    // The character is added only while text, reading and clauses are all below 100; otherwise the
    // result stays as it was.
    if (units < 100 && c.nResultYomiLen < 100 && c.nResultBunsetsu < 100) {
      // With 3 units (6 bytes), the character goes to index 3, the terminator to index 4, and the
      // length becomes 8 bytes.
      c.wResultHyoki[units] = wSingleChar;
      c.wResultHyoki[units + 1] = 0;
      c.nResultHyokiLen = int16_t(c.nResultHyokiLen + 2);
      // The stored reading stops at 60 bytes while nResultYomiLen goes on counting, which is why
      // the clause ends below are limited to 60.
      if (nResultYomi < 60) c.abResultYomi[nResultYomi++] = bSingleByte;
      c.nResultYomiLen = int16_t(c.nResultYomiLen + 1);
      const int n = c.nResultBunsetsu + 1;
      c.nResultBunsetsu = int16_t(n);
      c.awResultHyokiEnd[n] = c.nResultHyokiLen;
      c.awResultYomiEnd[n] = int16_t(std::min<int>(c.nResultYomiLen, 60));
      c.aResultBunsetsu[n - 1] = core::BUNSETSUREC{};
      c.aResultBunsetsu[n - 1].headHyokiLen = 2;
      c.aResultBunsetsu[n - 1].flags = 0x84000000u;
      c.aResultBunsetsu[n - 1].bunClass = 20;
      aResultClause[n] = units + 1;
      aResultYomiClause[n] = std::min<int>(nResultYomi, 60);
      awResultAttr[n - 1] = 20;
      p->nResultLen = uint16_t(units + 1);
      p->nResultYomiLen = uint16_t(nResultYomi);
      p->nResultClauses = uint16_t(n);
    }
    // Cleared even when there was no room, so the character cannot be appended by a later call.
    fSingleResult = 0;
  }
}

void CCeInstance::CeResultFollowUp(CECMDPARAM* p) {
  const int kind = resultKind;
  // Cleared before the work below, since a second run of the key sets a new outcome in the same
  // member.
  resultKind = 0;
  if (kind == kResultChar && !fRerunChar) return;
  if (kind == kResultChar || kind == kResultGiven) {
    if (fRerunChar) {
      // The character committed the conversion before it: it is typed again, into a new
      // composition or as one more character of the result.
      fRerunChar = 0;
      const uint16_t key = wTypedKeyCode;
      p->wKeyCode = key;
      fRerunKey = 1;
      fSingleResult = 0;
      // This run overwrites resultKind and may set fSingleResult. The fill below therefore gets
      // the first kind for the report and the second to decide whether to append the character.
      CeKeyByState();
      const int rerun = resultKind;
      CeFillResultString(p, kind, true, rerun);
      fRerunKey = 0;
      resultKind = 0;
      changeFlags |= kChgComp;
      CeBuildComposition();
    } else {
      if (nCompBytes == 0) nCompBytes = 1;
      CeBuildComposition();
      changeFlags |= kChgComp;
      wRepComp[0] = 0;
    }
    return;
  }
  if (kind == kResultUndo) {
    // The second stage of the undo runs only after CeFillResultString has reported how much
    // committed text is concerned.
    UndoCommit();
    changeFlags |= kChgComp;
    wRepComp[0] = 0;
  }
}

void CCeInstance::CeKeyByState() {
  CHenkanContext& c = *pContext;
  CeReloadDicSetInfo();
  // In automatic conversion a key other than the commits and the menu ends the typing state of
  // a reading the conversion already covers.
  if (c.convMode == 2 && ceState == kStateCompose && ceSubState == 1 && c.nBunsetsu > 0) {
    const int f = nKeyToFunction(uint16_t(wTypedKeyCode & ~kKeyCaps));
    if (f != 10 && f != 27 && f != 34 && f != kFnCharacter) ceSubState = 2;
  }
  // Reset so that a path which sets no outcome does not show the one from the previous run.
  resultKind = 0;
  const uint16_t key = wTypedKeyCode;
  if (key == kKeyMouse) {
    OnMouse();
    return;
  }
  if (key == kKeyCharRequest) {
    CharacterRequest();
    return;
  }
  // Both members lose the caps bit and must be set before RouteByState, which reads them instead
  // of the raw key.
  wKeyCode = uint16_t(key & ~kKeyCaps);
  nPendingFunc = int16_t(nKeyToFunction(wKeyCode));
  RouteByState();
}

void CCeInstance::RouteByState() {
  PreKeyStep();
  // Read after PreKeyStep, as ceState is below, so any change made by that step takes effect for
  // this key.
  const int f = nPendingFunc;
  switch (ceState) {
    case kStateInput:
      if (f == kFnCharacter) {
        // The first character opens the composition and is typed into it within the same key.
        StartComposition();
        TypeCharacterStep();
      } else if (f == kFnNotForEngine) {
        CeClearUndo();
        // With nothing being composed, an unassigned key is passed to the application; during a
        // composition the same key is swallowed as used.
        resultKind = kResultPass;
      } else {
        CeExecKeyFunction();
      }
      break;
    case kStateCompose:
      if (f == kFnCharacter) {
        TypeCharacterStep();
      } else if (f == kFnNotForEngine) {
        CeClearUndo();
        resultKind = kResultUsed;
      } else {
        BeginKeyFunction();
        CeExecKeyFunction();
        EndKeyFunction();
      }
      break;
    case kStateHankaku:
      // Stored before bAccentKey, as in CmdTestKey, so the test and the real key go through the
      // same check.
      wSavedKeyCode = wKeyCode;
      if (hankakuMode && bAccentKey()) {
        const char16_t ch = wComposeAccent();
        CeBuildModeText();
        // A zero from wComposeAccent means there is no character to return yet the key is still
        // used up.
        if (ch) ReturnCharacter(ch);
        else resultKind = kResultUsed;
        break;
      }
      if (f == kFnCharacter || f == kFnNotForEngine) resultKind = kResultPass;
      else CeExecKeyFunction();
      break;
    case kStateWordDelete:
      // These two functions abandon the word deletion and return to the input state; every other
      // key is handed on as an answer to it.
      if (f == 227 || f == 228) {
        CeResetConversionAndRequest();
        ceSubState = 0;
        ceState = kStateInput;
        WriteGuide(nullptr, 0, 0, kGuideWriteClear);
        CeEnterInputMode();
      } else {
        AnswerWordDeletion(f, wKeyCode);
      }
      break;
    default:
      break;
  }
}

}  // namespace ovra::ce
