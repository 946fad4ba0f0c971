// Key functions: the translation of a key code into the pending key function, the steps every
// function shares while the engine composes, and the dispatcher that runs the editing operation
// of a function. Functions are grouped by the operations that run them; a function outside
// every group does nothing.
#include <algorithm>

#include "engine/dictionary/dic_param.h"
#include "ime/ce/ce_instance.h"
#include "ime/ce/ce_keys.h"
#include "ime/core/henkan_context.h"

namespace ovra::ce {

namespace {

using C = CCeInstance;

// Cursor movement and deletion in the reading.
void OpReading(C& ce, int f) {
  switch (f) {
    case 0: ce.FnDeleteBefore(); break;
    case 1:
      if (ce.ceSubState == 1) ce.FnDeleteAt();
      else if (ce.ceSubState >= 2 && ce.ceSubState <= 7) ce.FnDeleteConverted();
      break;
    case 2: ce.FnCursorForward(); break;
    case 3: ce.FnCursorBack(); break;
    case 4: ce.FnCursorEnd(); break;
    case 5: ce.FnCursorStart(); break;
    default: break;
  }
  ce.CeBuildComposition();
}

void OpOneSound(C& ce, int) {
  if (ce.ceSubState == 1 || ce.ceSubState == 8) ce.OneSoundCommit();
  else if (ce.ceSubState >= 2) ce.FnOneSoundConverted();
}

void OpKind(C& ce, int f) {
  switch (f) {
    case 11:
      // Half-width alphanumerics: the letters as typed, then half width, unless the clause
      // already shows them so.
      if (ce.nKindLast == 6 && ce.nKindBeforeHalf == 5) {
        ce.nKindConvert(6);
      } else {
        ce.nKindConvert(7);
        ce.nKindConvert(6);
      }
      break;
    case 12: ce.nKindConvert(3); break;
    case 13: ce.nKindConvert(4); break;
    case 14: ce.nKindConvert(6); break;
    case 15: ce.nKindConvert(5); break;
    default: ce.FnKindCycle(f); break;
  }
}

void OpKindEnd(C& ce, int f) {
  ce.EnterPartialKind();
  if (f == 52 || f == 53) ce.MoveKindEnd(f == 52 ? 1 : -1);
  else ce.MoveKindEndByUnit(f == 123 ? 1 : -1);
}

void OpCommit(C& ce, int f) {
  switch (f) {
    case 27: ce.CommitUpTo(ce.pContext->nFocus + 1); break;
    case 29:
      ce.CommitAll();
      ce.CeBuildComposition();
      break;
    case 30: ce.DeleteAll(); break;
    case 59: ce.RemoveFocusClause(); break;
    case 60: ce.CommitPrediction(); break;
    default: break;
  }
}

void OpUndoRepeat(C& ce, int f) {
  if (f == 31) ce.RepeatCommit();
  else ce.UndoCommit();
}

void OpLeave(C& ce, int f) {
  switch (f) {
    case 47: ce.FnJumpToInputError(); break;
    case 48: case 49: ce.FnOneCharCommit(f == 48 ? 1 : 2); break;
    case 50: case 51:
      if (ce.ceSubState >= 2 && ce.ceSubState != 8) ce.ReturnToInput(f == 51 ? 1 : 0);
      else if (ce.ceSubState == 8) ce.ReturnToInput(f == 51 ? 1 : 0);
      break;
    default: break;
  }
}

void OpReplace(C& ce, int f) { ce.ReplaceReadingChars(f == 127 ? 2 : f == 128 ? 1 : 0); }

void OpPrediction(C& ce, int) { ce.ClearPrediction(); }

void OpCharKind(C& ce, int f) { ce.FnCharKind(f); }
void OpMode(C& ce, int f) { ce.FnModeFunction(f); }
void OpMenu(C& ce, int f) { ce.FnMenuRequest(f); }
void OpKanaLock(C& ce, int f) { ce.CeKanaLockKey(f); }
void OpConversionSide(C& ce, int f) { ce.FnConversionSide(f); }

void OpController(C& ce, int f) {
  if (f != 155) {
    if (!(ce.FuncMask(f) & kMaskTool)) return;
    if (ce.ceState != kStateCompose && !(ce.toolEnableBits & (1u << (f - 144)))) return;
  }
  ce.fCtrlRequest = 1;
  ce.ctrlRequestNo = uint8_t(f - 144);
}

void OpReconvert(C& ce, int) { ce.resultKind = kResultReconvert; }

void OpTool(C& ce, int f) {
  if (f != 181) ce.toolRequestNo = uint16_t(f);
}

void OpApplication(C& ce, int f) {
  // The application asked to cancel or complete the composition: during a reconversion the
  // cancel puts the application's text back; otherwise the input ends as command 160 ends it.
  if (f == 227 && ce.fReconverting) {
    ce.DeleteAll();
    return;
  }
  CECMDPARAM scratch = {};
  ce.CmdResetInput(&scratch);
}

// Japanese input on/off: the host normally takes this key itself; one that reaches the engine
// leaves input the same way.
void OpOnOff(C& ce, int f) {
  if (ce.ceState != kStateOff) ce.CeModeOperation(f);
}

void OpEndTempAlnum(C& ce, int) {
  ce.FnEndTempAlnum();
  ce.CeBuildComposition();
}

void OpMouse(C& ce, int f) {
  if (f == 4097) ce.FnMouseCursor();
  else if (f == 4098) ce.FnMouseFocus();
  else ce.FnMouseKindEnd();
}

struct FuncRange {
  int first, last;
  void (*op)(C&, int);
};

// The dispatch table, grouped by the operations that run the functions.
const FuncRange kFunctions[] = {
    // Cursor movement and deletion in the reading.
    {0, 5, OpReading},
    // Converting, candidates, focus moves, word deletion: the conversion side.
    {6, 9, OpConversionSide},
    {17, 26, OpConversionSide},
    {28, 28, OpConversionSide},
    {54, 58, OpConversionSide},
    {62, 63, OpConversionSide},
    {94, 95, OpConversionSide},
    {118, 119, OpConversionSide},
    {141, 143, OpConversionSide},
    {158, 158, OpConversionSide},
    {168, 175, OpConversionSide},
    {226, 226, OpConversionSide},
    {230, 230, OpConversionSide},
    // Commits.
    {10, 10, OpOneSound},
    {27, 27, OpCommit},
    {29, 30, OpCommit},
    {59, 60, OpCommit},
    {31, 32, OpUndoRepeat},
    {47, 51, OpLeave},
    // Kind conversion.
    {11, 15, OpKind},
    {120, 122, OpKind},
    {52, 53, OpKindEnd},
    {123, 124, OpKindEnd},
    // Reading characters replaced by their keys.
    {127, 129, OpReplace},
    {61, 61, OpPrediction},
    // Modes, character kinds, menus.
    {16, 16, OpMenu},
    {34, 36, OpMenu},
    {37, 39, OpCharKind},
    {40, 40, OpMode},
    {41, 46, OpCharKind},
    {64, 64, OpCharKind},
    {65, 65, OpMenu},
    {67, 69, OpMode},
    {70, 77, OpCharKind},
    {78, 78, OpMenu},
    {79, 79, OpMode},
    {80, 82, OpMenu},
    {84, 86, OpMenu},
    {92, 93, OpMenu},
    {102, 102, OpMenu},
    {104, 104, OpMenu},
    {108, 108, OpMode},
    {130, 135, OpCharKind},
    {144, 144, OpMenu},
    {176, 176, OpMenu},
    {165, 167, OpKanaLock},
    {89, 89, OpOnOff},
    // Requests to the controller and the companion tools.
    {145, 155, OpController},
    {159, 159, OpReconvert},
    {178, 189, OpTool},
    // Internal functions.
    {227, 228, OpApplication},
    {231, 231, OpEndTempAlnum},
    {4097, 4099, OpMouse},
};

}  // namespace

int CCeInstance::EffectiveKind() const { return fixedKind ? (fixedKind | 0x10) : pContext->optInputCharKind; }

// The option bit of a character kind in the kind-bit options (space key, full-width space,
// fixed-input commit): hiragana, katakana, alphanumerics, half-width katakana, half-width
// alphanumerics.
int CCeInstance::KindBit(int kind) const {
  switch (kind & 0x0F) {
    case 0x01: return 0x01;
    case 0x02: return 0x02;
    case 0x04: return 0x04;
    case 0x08: case 0x09: case 0x0A: return 0x08;
    case 0x0C: return 0x10;
    default: return 0x01;
  }
}

int CCeInstance::nKeyToFunction(uint16_t key) {
  key = uint16_t(key & ~kKeyCaps);
  const bool space = (key & 0xFF) == 0x20;
  // 1. Characters.
  if (!(key & (kKeyNonChar | kKeyCtrl | kKeyExtra)) && !space) return kFnCharacter;
  // 2. While composing.
  if (ceState == kStateCompose) {
    if (space && !(key & (kKeyNonChar | kKeyCtrl | kKeyExtra))) {
      if (fixedKind) return kFnCharacter;
      if (!fAlphaInput) {
        const bool converts = (optSpaceKey & KindBit(pContext->optInputCharKind)) != 0;
        if (!converts && ceSubState == 1) return kFnCharacter;
      }
    } else if (pContext->convMode == 2) {
      bool atStep = ceSubState == 8;
      if (!atStep) {
        atStep = (nPendLen == 0 || nPendCursor == 0) && nCursor != 0 && nCursor == nGetStepPos();
      }
      if (!atStep) {
        const KEYROW* row = nullptr;
        if (CeGetFunctionKeys(0, kKsReading, &row)) {
          for (uint16_t k : row->keys) {
            if (k != kNoKey && k == key) return 0;
          }
        }
      }
    }
  }
  // 3. The assignment of the key state.
  int f = CeFindKeyFunction(key, CeGetKeyState());
  // 4. An unassigned space.
  if ((f == kFnCharacter || f == kFnNotForEngine) && space) {
    f = ceState == kStateCompose && ceSubState != 1 ? kFnNotForEngine : kFnCharacter;
  }
  return f;
}

void CCeInstance::PreKeyStep() {
  if (ceState != kStateInput && ceState != kStateCompose) CeClearUndo();
  if (nPendingFunc == 228 && ceState == kStateCompose && specialRequest != 0x8001) nPendingFunc = 29;
}

void CCeInstance::BeginKeyFunction() {
  resultKind = 0;
  fRadicalMode = 0;
  if (nPendingFunc != 32) {
    oneCharCommit = 0;
    if (!(nPendingFunc == kFnCharacter && fUndoOffered)) CeClearUndo();
  }
  wSavedKeyCode = wKeyCode;
  fAlphaChar = fAlphaInput == 1 ? 1 : 0;
  fRequestChar = fRequestFlag == 1 ? 1 : 0;
  fKeypadChar = 0;
  if (nPendingFunc == kFnCharacter) {
    fKeypadChar = (wKeyCode & kKeyKeypad) ? 1 : 0;
    wKeyCode = uint16_t(wKeyCode & 0xFF);
  }
  fTempDicSetPrev = fTempDicSet;
  fTempDicSet = 0;
}

void CCeInstance::EndKeyFunction() {
  CHenkanContext& c = *pContext;
  // 1. The engine state follows the sub-state.
  if (ceState == kStateInput || ceState == kStateCompose) ceState = ceSubState ? kStateCompose : kStateInput;
  // 2. Kind conversion state.
  if (ceSubState < 4 || ceSubState > 6) {
    fKindPartial = 0;
    nKindCaseStep = 0;
    nKindLast = 0;
  }
  if (ceSubState != 6) nKindBeforeHalf = 0;
  // 3. Radical conversion opened the symbol list.
  if (fRadicalMode) ceState = kStateSymbolList;
  // 4. Display.
  if (fRebuildDisplay) {
    CeBuildComposition();
    fRebuildDisplay = 0;
  }
  // 5. The key code as it was.
  wKeyCode = wSavedKeyCode;
  // 6. A dictionary set chosen for one conversion goes back to the base set.
  if (fTempDicSetPrev == 1 && fTempDicSet == 0) {
    dic::DICPARAM d = {};
    pDicLink->bDicCommand(dic::DICCMD_FLUSHCURSET, &d);
    if (c.markValue != c.markDefault) {
      dic::DICPARAM s = {};
      s.nValue = c.markDefault;
      if (pDicLink->bDicCommand(dic::DICCMD_SETCURSET, &s)) c.markValue = c.markDefault;
    }
  }
  // 7. A history completion ends outside the converted states.
  // (The prediction's request waits for its reply.)
  if (histRequestKind && histRequestKind != kHistPredict && ceSubState != 2 && ceSubState != 3 && ceSubState != 7) {
    histRequestKind = 0;
  }
  // 8. Temporary alphanumeric input ends with most functions.
  if (fTempAlnum) {
    const int f = nPendingFunc;
    const bool keeps = f == kFnCharacter || (f >= 0 && f <= 5) || f == 28 || f == 47 || f == 158;
    if (!keeps) {
      if (fixedKind) fixedKind = savedFixedKind;
      fTempAlnum = fTempAlnumUpper = 0;
      fTempAlnumCount = 0;
    }
  }
  // 9. The prediction follows the reading being typed.
  RefreshPrediction();
}

void CCeInstance::TypeCharacterStep() {
  BeginKeyFunction();
  InputCharacter();
  EndKeyFunction();
}

void CCeInstance::CeExecKeyFunction() {
  const int f = nPendingFunc;
  for (const FuncRange& r : kFunctions) {
    if (f >= r.first && f <= r.last) {
      r.op(*this, f);
      return;
    }
  }
}

}  // namespace ovra::ce
