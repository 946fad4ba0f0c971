// Open, close and mode commands: Japanese input on and off, the input mode, the character kind,
// the kanji input mode, the conversion mode, the punctuation style and the switches of the key
// handling; also entering an input mode and the automatic kana-lock requests.
#include <algorithm>
#include <cstring>

#include "common/str_routines.h"
#include "engine/dictionary/dic_param.h"
#include "ime/ce/ce_instance.h"
#include "ime/ce/ce_kana_lock.h"
#include "ime/ce/ce_keys.h"
#include "ime/ce/ce_prop_limits.h"
#include "ime/core/henkan_context.h"

namespace ovra::ce {

namespace {

// Modes without a state of their own, kModeNone and kModeKanji among them, fall through to
// kStateInput.
int16_t StateOfMode(uint8_t mode) {
  switch (mode) {
    case kModeHankaku: return kStateHankaku;
    case kModeSymbol: return kStateSymbol;
    case kModeCode: return kStateCode;
    default: return kStateInput;
  }
}

// Gives the mode numbers that the commands report: code reads 3 and symbol reads 4, whatever their
// internal values, and other modes pass unchanged. CmdInputMode accepts the same numbering when a
// mode is set.
uint8_t ToBlockMode(uint8_t mode) { return mode == kModeSymbol ? 4 : mode == kModeCode ? 3 : mode; }

// Context kind flags of the character kinds 1-5 (hiragana, katakana, full-width alphanumeric,
// half-width katakana, half-width alphanumeric).
constexpr uint8_t kKindFlags[6] = {0, 0x01, 0x02, 0x04, 0x0A, 0x0C};

// Reverses kKindFlags on the low four bits. 0x09 is accepted as a second spelling of half-width
// katakana, and a value that matches no case, 0 included, reads as 1 (hiragana).
int KindIndexOf(uint8_t flags) {
  switch (flags & 0x0F) {
    case 0x0C: return 5;
    case 0x0A: case 0x09: return 4;
    case 0x04: return 3;
    case 0x02: return 2;
    default: return 1;
  }
}

}  // namespace

// Kana lock -------------------------------------------------------------------------------------

int CCeInstance::CurrentCharKind() const { return fixedKind ? fixedKind : pContext->optInputCharKind; }

// Answers 1 for lock on, 0 for lock off and 2 for no wish either way. Romaji input
// (optKanjiInputMode 0) yields 2 in every state, so a caller that needs the lock released on a
// change to romaji must ask for it directly, as CmdKanjiInputMode does.
int CCeInstance::CeKanaLockWanted() const {
  if (pContext->optKanjiInputMode == 0) return 2;
  switch (ceState) {
    case kStateInput: case kStateCompose: case kStateSymbolList:
      // The conditional covers the whole "or": alphabet input or a kind with bit 0x04 (0x04 and
      // 0x0C, the alphanumeric kinds) gives 0, the kana kinds give 1.
      return fAlphaInput || (CurrentCharKind() & 0x04) ? 0 : 1;
    case kStateHankaku:
      return optHankakuKanaLock ? 0 : 2;
    case kStateCode: case kStateCodeDigits: case kStateSymbol:
      return 0;
    default:
      return 2;
  }
}

// A request is dropped while the state is kStateOff or the option is off, so callers must ask
// before they close and after they open. There is one slot: a later request replaces an earlier
// one.
void CCeInstance::CeRequestKanaLock(uint16_t request) {
  if (optAutoKanaLock && ceState != kStateOff) kanaLockRequest = request;
}

// A wish of 2 leaves an already stored request untouched.
void CCeInstance::CeRequestWantedKanaLock() {
  const int want = CeKanaLockWanted();
  if (want == 1) CeRequestKanaLock(kLockOn);
  if (want == 0) CeRequestKanaLock(kLockOff);
}

// Entering a mode ------------------------------------------------------------------------------

void CCeInstance::CeEndConversion() {
  CeResetConversion();
  ceSubState = 0;
  // Values with the top bit set (0x80 and up) are negative as int8_t and survive the end of a
  // conversion; the others return to 0.
  if (int8_t(accentState) >= 0) accentState = 0;
}

// Brings state, guide, mode text and display in line with inputMode, which the caller must have
// set beforehand. CmdOpen, CmdInputMode and CmdResetInput all end up here.
void CCeInstance::CeEnterInputMode() {
  if (inputMode == kModeSymbol) {
    // A nonzero symOrigin sends symbol mode back to the mode it came from, 1 for kanji and 2 for
    // code. It is cleared as it is read, so it counts for one entry only. This must come before
    // StateOfMode, which needs the final inputMode.
    const uint8_t origin = symOrigin;
    symOrigin = 0;
    if (origin == 1) inputMode = kModeKanji;
    if (origin == 2) inputMode = kModeCode;
  }
  if (inputMode == kModeCode) codeDigitCount = 0;
  ceState = StateOfMode(inputMode);
  {
    // fRebuildDisplay is forced to 1 only for the duration of the dictionary command; the earlier
    // value is put back so that the caller's setting is not lost.
    const uint16_t keep = fRebuildDisplay;
    fRebuildDisplay = 1;
    dic::DICPARAM d = {};
    pDicLink->bDicCommand(dic::DICCMD_CLOSECURSET, &d);
    fRebuildDisplay = keep;
  }
  CeEndConversion();
  // A switch between the kanji and hankaku modes keeps the guide. The flag serves one entry and is
  // cleared only after the mode text has been built.
  if (!fModeSwitch12) WriteGuide(nullptr, 0, 0, kGuideWriteClear);
  CeBuildModeText();
  fModeSwitch12 = 0;
  if (inputMode == kModeKanji) {
    CeBuildComposition();
  } else if (inputMode == kModeCode) {
    DrawCodeLine();
  } else if (inputMode == kModeSymbol) {
    BuildSymbolRow(symCode, 1);
    DrawSymbolRow();
  }
  // The kana lock is asked for only if the mode differs from the one in start_. A caller that
  // needs the request regardless, such as CmdOpen, makes it itself.
  if (inputMode != start_.inputMode) {
    CeRequestWantedKanaLock();
  }
}

// Commands --------------------------------------------------------------------------------------

int CCeInstance::CmdOpen(CECMDPARAM* p) {
  // Opening when already open changes nothing and reports 1.
  if (ceState != kStateOff) {
    p->nValue = 1;
    return 0;
  }
  if (inputMode == kModeNone) inputMode = kModeKanji;
  CeRefreshInputLimit();
  CeEnterInputMode();
  // Opening can enter the same mode as the one in start_, where CeEnterInputMode makes no request,
  // so it is made here. The state is no longer kStateOff by now, which CeRequestKanaLock requires.
  CeRequestWantedKanaLock();
  return 0;
}

// Drops the composition without committing it. The text is emptied and the change flags are raised
// even if the state was already off; the rest of the teardown and the answer 1 apply only to an
// open instance.
int CCeInstance::CmdClose(CECMDPARAM* p) {
  if (nCompBytes > 0) {
    changeFlags |= kChgComp | kChgCompCursor | kChgCompDelta;
    nCompBytes = 0;
    wComp[0] = 0;
  }
  changeFlags |= kChgModeText | kChgGuide;
  // The worker is synchronised before the conversion it may be working on is reset below.
  if (fUseThread && ceState == kStateCompose) CeSyncWorker();
  if (ceState != kStateOff) {
    // Must run before ceState becomes kStateOff, because CeRequestKanaLock ignores requests in
    // that state.
    if (pContext->optKanjiInputMode == 1) CeRequestKanaLock(kLockOff);
    specialRequest = kNoRequest;
    p->nValue = 1;
    dic::DICPARAM d = {};
    pDicLink->bDicCommand(dic::DICCMD_FLUSHCURSET, &d);
    CeEndConversion();
    CeClearUndoAll();
    CeClearJoin(0);
    fFollowText = 0;
    WriteGuide(nullptr, 0, 0, kGuideWriteClear);
    guideOwner = 0;
  }
  // The state changes before the mode text is built, so that the text is made for the closed
  // state.
  ceState = kStateOff;
  CeBuildModeText();
  return 0;
}

int CCeInstance::CmdConvMode(CECMDPARAM* p) {
  const int16_t old = pContext->convMode;
  const int r = nPropWord(inValue_, kBusy | 2, &pContext->convMode, p);
  // Comparing with the old value filters out queries, refusals and sets to the same value in one
  // test.
  if (pContext->convMode != old && ceState == kStateInput) CeBuildModeText();
  return r;
}

int CCeInstance::CmdKutoutenStyle(CECMDPARAM* p) {
  const int16_t v = inValue_;
  const uint8_t style = pShared->kutoutenStyle & 0x0F;
  // The answer is the style before any change. With kutoutenMode other than 1 it is read inverted:
  // a stored 3 is reported as 12.
  p->nValue = kutoutenMode == 1 ? style : style ^ 15;
  if (v == -1) return 0;
  // The unsigned cast also turns negative values other than -1 into large ones, so they are
  // refused here.
  if (uint16_t(v) > 15) {
    p->nValue = -1;
    return 0;
  }
  pShared->kutoutenStyle = uint8_t(v);
  // A directly set style is stored uninverted, so the mode must read 1 again or the next query
  // would invert it.
  kutoutenMode = 1;
  pRomajiTable->SetPunctuation(v);
  return 0;
}

// With the mode at 1, writing 0 is what flips the style: 5 becomes 10, the mode returns to 1 and
// the romaji table gets the new style. Writing 1 then changes nothing. The XOR leaves the upper
// four bits of the shared byte alone.
int CCeInstance::CmdKutoutenMode(CECMDPARAM* p) {
  const uint8_t old = kutoutenMode;
  const int r = nPropByte(inValue_, 1, &kutoutenMode, p);
  if (kutoutenMode != old) {
    // The mode is a toggle of the style: the style is inverted and the mode reads 1 again.
    pShared->kutoutenStyle = uint8_t(pShared->kutoutenStyle ^ 0x0F);
    kutoutenMode = 1;
    pRomajiTable->SetPunctuation(pShared->kutoutenStyle & 0x0F);
  }
  return r;
}

static int WordSlot(int16_t* slots, int16_t value, CECMDPARAM* p) {
  const int i = p->nSub2;
  if (i < 0 || i > 3) {
    p->nValue = -1;
    return 0;
  }
  // An empty slot holds -1 but is reported as -2, since -1 is the answer for a bad index. The same
  // translation runs backwards on a set: nSub3 of -2 empties the slot. The old content is
  // answered, and values other than 0 only read.
  p->nValue = slots[i] == -1 ? -2 : slots[i];
  if (value == 0) slots[i] = p->nSub3 == -2 ? int16_t(-1) : p->nSub3;
  return 0;
}

int CCeInstance::CmdWordSlotA(CECMDPARAM* p) { return WordSlot(awSlotA, inValue_, p); }
int CCeInstance::CmdWordSlotB(CECMDPARAM* p) { return WordSlot(awSlotB, inValue_, p); }

int CCeInstance::CmdModeKeys(CECMDPARAM* p) {
  const int16_t v = inValue_;
  const int r = nPropByte(v, 1, &fModeKeys, p);
  // Function 88 follows the flag only after an accepted set; a query or refusal leaves its enable
  // bit as it is.
  if (v != -1 && r != -1) {
    if (fModeKeys) CeEnableFunction(88);
    else CeDisableFunction(88);
  }
  return r;
}

int CCeInstance::CmdKanjiInputMode(CECMDPARAM* p) {
  const int16_t v = inValue_;
  CHenkanContext& c = *pContext;
  // The previous mode is the answer, also after a successful change.
  p->nValue = c.optKanjiInputMode;
  if (pShared->kanjiLock) {
    // Locked to romaji input: only romaji may be asked for.
    if (v == 0) c.optKanjiInputMode = 0;
    else p->nValue = -1;
    return 0;
  }
  if (v == -1) return 0;
  if ((uint16_t(v) & 0xFF) >= 2 || bIsBusy()) {
    p->nValue = -1;
    return 0;
  }
  const uint8_t mode = uint8_t(v);
  if (mode == c.optKanjiInputMode) return 0;
  // Kana input and alphabet input exclude each other: this ends the latter, and CmdCharKind
  // refuses kinds 11 and 12 while the mode is 1.
  if (mode == 1) fAlphaInput = 0;
  // Stored before the request below, because CeKanaLockWanted reads this field. For romaji it
  // would answer 2 and ask for nothing, so the release is requested directly.
  c.optKanjiInputMode = mode;
  if (mode == 1) {
    CeRequestWantedKanaLock();
  } else {
    CeRequestKanaLock(kLockOff);
  }
  if (ceState == kStateInput) CeBuildModeText();
  return 0;
}

int CCeInstance::CmdEnableFunction(CECMDPARAM* p) {
  const int16_t v = inValue_;
  const int f = p->nSub1;
  // The enable mask has 256 bits; 256 itself would be outside it.
  if (f < 0 || f > 255) {
    p->nValue = -1;
    return 0;
  }
  // Reports whether the function was enabled before this call; a value other than -1, 0 and 1
  // replaces that with -1.
  p->nValue = CeIsFunctionEnabled(f) ? 1 : 0;
  if (v == 0) CeDisableFunction(f);
  else if (v == 1) CeEnableFunction(f);
  else if (v != -1) p->nValue = -1;
  return 0;
}

int CCeInstance::CmdInputMode(CECMDPARAM* p) {
  const int16_t v = inValue_;
  const uint8_t current = ToBlockMode(inputMode ? inputMode : uint8_t(kModeKanji));
  if (v == -1) {
    // Only the query shows 0 for a closed instance; a set answers with the previous mode even
    // then.
    p->nValue = ceState == kStateOff ? 0 : current;
    return 0;
  }
  p->nValue = current;
  if (v == current) return 0;
  uint8_t mode;
  switch (v) {
    case 1: case 2: mode = uint8_t(v); break;
    // Number 3 means code mode unless the host preference has bit 0x04 or 0x08, which turns it
    // into symbol mode.
    case 3: mode = (hostPrefA & 0x0C) ? kModeSymbol : kModeCode; break;
    case 4: mode = kModeSymbol; break;
    default:
      p->nValue = -1;
      return 0;
  }
  // While closed the mode is only remembered; CmdOpen enters it later.
  if (ceState == kStateOff) {
    inputMode = mode;
    return 0;
  }
  fModeSwitch12 = (inputMode == kModeKanji || inputMode == kModeHankaku) &&
                  (mode == kModeKanji || mode == kModeHankaku);
  // An open composition or symbol list is abandoned before the switch. fModeSwitch12 is then
  // withdrawn, so CeEnterInputMode does clear the guide.
  if (ceState == kStateCompose || ceState == kStateSymbolList) {
    if (fUseThread && ceState == kStateCompose) CeSyncWorker();
    CeResetConversionAndRequest();
    ceSubState = 0;
    CeBuildComposition();
    fModeSwitch12 = 0;
  }
  // CeEnterInputMode resets accentState through CeEndConversion, so the value is held here and put
  // back for the hankaku mode only.
  const uint8_t heldAccent = accentState;
  inputMode = mode;
  CeEnterInputMode();
  if (mode == kModeHankaku) accentState = heldAccent;
  return 0;
}

// Queries pass in any state. A change needs one of the five idle states and fModeKeys; otherwise
// the answer is -1 and the mode stays.
int CCeInstance::CmdInputModeGuarded(CECMDPARAM* p) {
  const bool idle = ceState == kStateOff || ceState == kStateInput || ceState == kStateHankaku ||
                    ceState == kStateCode || ceState == kStateSymbol;
  if (inValue_ == -1 || (idle && fModeKeys)) return CmdInputMode(p);
  p->nValue = -1;
  return 0;
}

int CCeInstance::CmdGetInputMode(CECMDPARAM* p) {
  // Unlike the query of CmdInputMode, this reports the remembered mode even while closed.
  p->nValue = ToBlockMode(inputMode ? inputMode : uint8_t(kModeKanji));
  return 0;
}

// Kinds are numbered 1-5 for the input kinds, 6-10 for the same kinds held in fixedKind, and 11 or
// 12 for alphabet input in full or half width.
int CCeInstance::CmdCharKind(CECMDPARAM* p) {
  const int16_t v = inValue_;
  CHenkanContext& c = *pContext;
  // 1. The current kind.
  int current;
  if (fAlphaInput) current = (c.optInputCharKind & 0x08) ? 12 : 11;
  else if (fixedKind) current = KindIndexOf(fixedKind) + 5;
  else current = KindIndexOf(c.optInputCharKind);
  p->nValue = int16_t(current);
  // 2. Queries, refusals, no change.
  if (v == -1) return 0;
  if (v <= 0 || v > 12) {
    p->nValue = -1;
    return 0;
  }
  if (v == current) return 0;
  // 3. Alphabet input needs romaji input.
  if ((v == 11 || v == 12) && c.optKanjiInputMode == 1) {
    p->nValue = -1;
    return 0;
  }
  // Taken before the kind is stored; step 5 compares it with the new kind to find a change between
  // kana and alphanumeric.
  const bool wasAlnum = fAlphaInput || (CurrentCharKind() & 0x04);
  // 4. Store the kind.
  if (v <= 5) {
    c.optInputCharKind = kKindFlags[v];
    fixedKind = 0;
    fAlphaInput = 0;
    savedCharKind = 0;
    if (v <= 2) lastKanaKind = kKindFlags[v];
  } else if (v <= 10) {
    // For v = 7 this stores kKindFlags[2], 0x02, which reads back as KindIndexOf(0x02) + 5 = 7.
    // optInputCharKind is not replaced by the fixed kind, only restored if alphabet input had
    // displaced it.
    fixedKind = kKindFlags[v - 5];
    if (fAlphaInput) {
      fAlphaInput = 0;
      if (savedCharKind) c.optInputCharKind = savedCharKind;
      savedCharKind = 0;
    }
    if (v <= 7) lastFixedKanaKind = kKindFlags[v - 5];
  } else {
    fixedKind = 0;
    // The displaced kind is restored before a new one is saved, so that going between 11 and 12
    // does not save a temporary kind. From 0x02, kind 12 saves 0x02 and sets 0x0A; a following 11
    // puts 0x02 back and, as that lacks bit 0x08, saves nothing.
    if (fAlphaInput && savedCharKind) c.optInputCharKind = savedCharKind;
    fAlphaInput = 1;
    savedCharKind = 0;
    if (v == 11 && (c.optInputCharKind & 0x08)) {
      savedCharKind = c.optInputCharKind;
      c.optInputCharKind = 0x01;
    } else if (v == 12 && !(c.optInputCharKind & 0x08)) {
      savedCharKind = c.optInputCharKind;
      c.optInputCharKind = 0x0A;
    }
  }
  // 5. The display follows while composing or waiting for input.
  if (ceState == kStateInput || ceState == kStateCompose) {
    CeBuildModeText();
    const bool isAlnum = fAlphaInput || (CurrentCharKind() & 0x04);
    if (c.optKanjiInputMode == 1) {
      // Only a crossing between kana and alphanumeric asks for the lock; hiragana to katakana does
      // not.
      if (wasAlnum && !isAlnum) CeRequestKanaLock(kLockOn);
      if (!wasAlnum && isAlnum) CeRequestKanaLock(kLockOff);
    }
    fTempAlnum = fTempAlnumUpper = 0;
    savedFixedKind = 0;
    CeBuildComposition();
  }
  return 0;
}

// Comment marks: +258 0 opening, 1 closing; -1 copies the mark out to +288, 0 takes the text at
// +288 (at most 7 units; a longer one changes nothing).
static int CommentText(char16_t* mark, int16_t* len, int16_t value, CECMDPARAM* p) {
  auto* text = static_cast<char16_t*>(p->pBuf[0]);
  if (value == -1) {
    if (text) {
      // The caller's buffer must hold the mark and a terminating zero, which is len + 1 units.
      std::memcpy(text, mark, size_t(*len) * 2);
      text[*len] = 0;
    }
    p->nValue = 0;
    return 0;
  }
  if (value != 0) {
    p->nValue = -1;
    return 0;
  }
  if (!text) return 0;
  int n = 0;
  while (n <= kMarkUnits && text[n]) ++n;
  // The scan looks at no more than kMarkUnits + 1 units, so a text without an end in that span is
  // rejected before anything is copied.
  if (n > kMarkUnits) return 0;
  std::memcpy(mark, text, size_t(n) * 2);
  mark[n] = 0;
  *len = int16_t(n);
  return 0;
}

int CCeInstance::CmdCommentBrackets(CECMDPARAM* p) {
  if (p->nSub1 == 0) return CommentText(wCommentOpen, &nCommentOpen, inValue_, p);
  if (p->nSub1 == 1) return CommentText(wCommentClose, &nCommentClose, inValue_, p);
  p->nValue = -1;
  return 0;
}

int CCeInstance::CmdCommentMark(CECMDPARAM* p) { return CommentText(wCommentMark, &nCommentMark, inValue_, p); }

int CCeInstance::CmdKanjiInputLock(CECMDPARAM* p) {
  const int16_t v = inValue_;
  p->nValue = int16_t(pShared->kanjiLock);
  if (v == -1) return 0;
  // Any nonzero value locks. Unlocking enables functions 81 and 68 again but leaves the input mode
  // at romaji until it is set anew.
  pShared->kanjiLock = uint32_t(uint16_t(v));
  if (v) {
    CeDisableFunction(81);
    CeDisableFunction(68);
    pContext->optKanjiInputMode = 0;
  } else {
    CeEnableFunction(81);
    CeEnableFunction(68);
  }
  return 0;
}

int CCeInstance::CmdResetInput(CECMDPARAM*) {
  if (fUseThread && ceState == kStateCompose) CeSyncWorker();
  CeResetConversionAndRequest();
  if (ceState == kStateCompose || ceState == kStateSymbolList) ceSubState = 0;
  WriteGuide(nullptr, 0, 0, kGuideWriteClear);
  // An open instance stays open and enters its current mode afresh; a closed one is not opened.
  if (ceState != kStateOff) CeEnterInputMode();
  CeClearUndo();
  return 0;
}

int CCeInstance::CmdClearUndo(CECMDPARAM*) {
  CeClearUndo();
  CeClearJoin(0);
  fFollowText = 0;
  return 0;
}

int CCeInstance::CmdToolEnable(CECMDPARAM* p) {
  const int16_t v = inValue_;
  const int bit = p->nSub1;
  if (bit < 1 || bit > 11) {
    p->nValue = -1;
    return 0;
  }
  // Bit 0 and bits above 11 are out of reach; nSub1 = 3 addresses mask 0x0008.
  const uint16_t m = uint16_t(1u << bit);
  p->nValue = (toolEnableBits & m) ? 1 : 0;
  if (v == 0) toolEnableBits = uint16_t(toolEnableBits & ~m);
  else if (v == 1) toolEnableBits = uint16_t(toolEnableBits | m);
  else if (v != -1) p->nValue = -1;
  return 0;
}

int CCeInstance::CmdIsBusy(CECMDPARAM* p) {
  const bool idle = ceState == kStateOff || ceState == kStateInput || ceState == kStateHankaku ||
                    ceState == kStateCode || ceState == kStateSymbol;
  p->nValue = idle ? 0 : 1;
  return 0;
}

int CCeInstance::CmdRedraw(CECMDPARAM*) {
  if (ceState == kStateOff) return 0;
  // In sub-state 7 only the candidate guide is rebuilt, and the general path that clears the guide
  // is skipped.
  if (ceState == kStateCompose && ceSubState == 7) {
    BuildCandidateGuide();
    return 0;
  }
  WriteGuide(nullptr, 0, 0, kGuideWriteClear);
  CeBuildModeText();
  if (inputMode == kModeKanji || inputMode == kModeNone) CeBuildComposition();
  CeRequestWantedKanaLock();
  return 0;
}

int CCeInstance::CmdUndoCommit(CECMDPARAM*) {
  // Outside kStateInput the command does nothing, so an undo cannot start on top of a running
  // composition.
  if (ceState != kStateInput) return 0;
  nUndoKind = 2;
  UndoCommit();
  return 0;
}

int CCeInstance::CmdGetKanaLock(CECMDPARAM* p) {
  if (pContext->optKanjiInputMode == 0 || !optAutoKanaLock) {
    p->nValue = 0;
  } else if (ceState == kStateOff) {
    p->nValue = 2;
  } else {
    const int want = CeKanaLockWanted();
    // Translates the wish into the command's numbering: 1 for on, 2 for off, 0 for no wish.
    // CeKanaLockWanted uses 0 for off and 2 for no wish, so the two must not be mixed. A closed
    // instance reports off.
    p->nValue = want == 1 ? 1 : want == 0 ? 2 : 0;
  }
  return 0;
}

int CCeInstance::CmdSetFlag1281(CECMDPARAM*) {
  if (inValue_) flagByte1281 = 1;
  return 0;
}

int CCeInstance::CmdClearFlag1282(CECMDPARAM*) {
  if (inValue_) flagByte1281 = 0;
  return 0;
}

}  // namespace ovra::ce
