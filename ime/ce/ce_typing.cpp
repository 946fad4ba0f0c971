// Typing characters into the composition. A typed character first waits as a pending character
// of the instance; the romaji table turns the pending characters into reading bytes as soon as
// it can, and the reading grows at the cursor within the composition limits. Characters that are
// not for the composition go back to the application, a character that follows a conversion
// commits it first, and look-ahead and punctuation steps convert while the user types.
#include <algorithm>
#include <cstring>

#include "common/char_conv.h"
#include "ime/ce/ce_instance.h"
#include "ime/ce/ce_keys.h"
#include "ime/ce/ce_text.h"
#include "ime/ce/ce_typed_bytes.h"
#include "ime/ce/ce_typing_limits.h"
#include "ime/core/bunsetsu_checker.h"
#include "ime/core/henkan_context.h"
#include "ime/core/henkan_engine.h"
#include "ime/core/hist_completion.h"

namespace ovra::ce {

// Start and limits ---------------------------------------------------------------------------

void CCeInstance::StartComposition() {
  CHenkanContext& c = *pContext;
  CeRefreshInputLimit();
  pendingError = -1;
  pEngine->nResetHenkan(0);
  ceSubState = 0;
  c.nKeyLen = 0;
  c.nYomiLen = 0;
  // An empty reading still needs the closing entry of its position map.
  c.pYomiToKey[0] = 0;
  nCursor = 0;
  nPendLen = nPendCursor = 0;
  fRerunChar = 0;
  nUndoKind = 0;
  c.nBunsetsu = 0;
  c.nHyokiLen = 0;
  fRadicalMode = 0;
  fCursorMoved = 0;
  if (pChecker) pChecker->ResetFrom(0);
  if (c.pTypoResult) {
    c.typoMode = 2;
    pEngine->nTypoCorrect();
  }
}

// Asked before a character is stored, so the counts compare with >=: one more must still fit.
// Clauses already fixed count towards the reading and key limits. Kind 0x0C is also held to 100
// typed keys, and kinds with both bits of 0x0A but not 0x04 to 100 reading bytes. The pending
// characters never go past 100, whatever nPendMax says.
bool CCeInstance::bInputFull() const {
  const CHenkanContext& c = *pContext;
  if (c.nFixedYomiLen + c.nYomiLen + nPendLen >= kMaxReading) return true;
  if (c.nFixedKeyLen + c.nKeyLen + nPendLen >= kMaxTyped) return true;
  if (nCompBytes > maxCompLen) return true;
  const int kind = EffectiveKind() & 0x0F;
  if (kind == 0x0C && c.nKeyLen + nPendLen >= 100) return true;
  if ((kind & 0x0A) == 0x0A && !(kind & 0x04) && c.nYomiLen + nPendLen >= 100) return true;
  return nPendLen >= std::min<int>(nPendMax, 100);
}

// Decides for an empty composition whether the key belongs to the application. A space with Ctrl
// goes through; otherwise a fixed kind decides by its bit 0x08, and without one the option holds
// one bit per input kind, a clear bit meaning pass. Of the other characters, those from the keypad
// pass under optTenkeyHankaku, except the backslash.
bool CCeInstance::bCharPassesThrough(uint16_t key) const {
  const uint8_t ch = uint8_t(key);
  if (ch == ' ') {
    if (key & (kKeyCtrl | kKeyExtra)) return true;
    if (fixedKind) return (fixedKind & 0x08) != 0;
    const uint8_t option = (key & kKeyShift) ? uint8_t(optShiftSpaceZenkaku) : optSpaceZenkaku;
    return !(option & KindBit(pContext->optInputCharKind));
  }
  return optTenkeyHankaku && (key & kKeyKeypad) && ch != '\\';
}

// Character input ------------------------------------------------------------------------------

void CCeInstance::InputCharacter() {
  InputCharacterBody();
  // A request that a later step overrode (a commit, a beep) is not posted.
  if (histRequestKind == kHistPredict && resultKind != kResultHistory) histRequestKind = 0;
}

void CCeInstance::InputCharacterBody() {
  CHenkanContext& c = *pContext;
  const uint8_t ch = uint8_t(wKeyCode);
  switch (ceSubState) {
    case 0: {
      const uint16_t typed = uint16_t((wSavedKeyCode & ~0xFF) | ch);
      if (bCharPassesThrough(typed)) {
        // A rerun key has to come back as a result character, since the original key press can no
        // longer be passed on.
        if (fRerunKey) ReturnCharacter(char16_t(ch));
        else resultKind = kResultPass;
        return;
      }
      if (ch == ' ') {
        // A space that is not passed through becomes the ideographic space and starts no
        // composition.
        ReturnCharacter(0x3000);
        return;
      }
      ceSubState = 1;
      fUndoComplete = 0;
      // Taken over at the first character; the later ones skip this state, so typing on does not
      // pick up changed settings.
      c.CopyCtxSettings(pShared->ctxSettings);
      c.SyncCharGroupFlags();
      TypePendingChar();
      return;
    }
    case 8:
      return;
    case 7:
      if ((specialRequest == kNoRequest || !(specialRequest & 0x8000)) && bSelectCandidateByDigit()) return;
      TypePendingChar();
      return;
    default:
      TypePendingChar();
      return;
  }
}

bool CCeInstance::bSelectCandidateByDigit() {
  CHenkanContext& c = *pContext;
  // "1" is the first candidate of the page shown; a digit past the page is typed as usual.
  const int n = int(wKeyCode) - '1';
  // With nPageFirst 9 and nPageEnd 13, '3' gives n = 2 and candidate 11, while '5' gives n = 4,
  // past the limit of 3, and is typed.
  if (int(wKeyCode) < '1' || n > nPageEnd - nPageFirst - 1) return false;
  nCandIndex = int16_t(nPageFirst + n);
  ApplyCandidate();
  wKeyCode = 0;
  // With clauses before the focus, the chosen one is fixed and stays in the composition; at the
  // first clause it is committed.
  if (c.nFocus > 0) {
    if (c.nBunsetsu > 1) FixClausesUpTo(c.nFocus + 1);
    ceSubState = 2;
    CeBuildComposition();
  } else {
    CommitUpTo(1);
  }
  return true;
}

// Stores one character at the pending cursor with its two attribute bytes, converts what it can,
// rebuilds the composition and then runs the follow-up steps. fTailUpdateOK starts at 1, and steps
// that touch more than the end of the text clear it, so it must be settled before
// CeBuildComposition.
void CCeInstance::TypePendingChar() {
  CHenkanContext& c = *pContext;
  const uint8_t ch = uint8_t(wKeyCode);
  // 1-2. A character after a conversion commits it first and is typed again afterwards.
  const bool typedBefore = c.nYomiLen != 0 || nPendLen != 0;
  if (ceSubState >= 2 && (c.convMode != 2 || histRequestKind == 1 || histRequestKind == 2)) {
    CommitAll();
    CeBuildComposition();
    // The character itself is not stored here; the rerun finds state 0 and begins a new
    // composition with it.
    fRerunChar = 1;
    ceSubState = 0;
    return;
  }
  // 3. Limits.
  if (ceSubState == 8 || bInputFull()) {
    CeBeepRequest();
    return;
  }
  // 4-5.
  const int oldCursor = nCursor;
  fTailUpdateOK = 1;
  // Runs before EffectiveKind is read, so the character that starts or ends the temporary mode
  // already gets the new kind.
  if (optShiftAlpha && bTempAlnumStep(ch, (wSavedKeyCode & kKeyShift) != 0)) fTailUpdateOK = 0;
  // 6. The attributes of the character.
  uint8_t typedAttr = uint8_t(EffectiveKind());
  // nTypedToYomi reads 0x02 as the shift state, and nReplaceYomiChars reads both bits to find the
  // character of the key.
  uint8_t keyAttr = uint8_t(((wTypedKeyCode & kKeyCaps) ? 0x01 : 0) | ((wSavedKeyCode & kKeyShift) ? 0x02 : 0));
  if (fRequestChar) {
    keyAttr |= 0xE0;
    fTailUpdateOK = 0;
  }
  // 7. Typing into a romaji unit before the cursor opens it again.
  if (nPendLen == 0 && nCursor > 0 && nCursor < c.nYomiLen &&
      (c.pYomiAttr[nCursor - 1] & 0x7F) == typedAttr && nReopenUnit()) {
    fTailUpdateOK = 0;
  }
  // 8-10. Store the character.
  if (nPendCursor < nPendLen) MovePending(nPendCursor + 1, nPendCursor, nPendLen - nPendCursor);
  if (fAlphaChar) {
    // Bit 0x20 makes nTypedToYomi copy the character literally, and the 0x40 in the key attribute
    // keeps nReplaceYomiChars away from it.
    typedAttr |= 0x20;
    keyAttr |= 0x60;
  }
  if (ch == '\\' && fKeypadChar) {
    // The keypad backslash gets 0x08 without 0x40: it stays replaceable, but by the second
    // backslash row of the key tops.
    keyAttr |= 0x08;
    fKeypadChar = 0;
  } else if (fKeypadChar) {
    if (optTenkeyHankaku) {
      if (nPendLen) {
        // What was typed before goes into the reading first, so the keypad character starts a
        // pending run of its own.
        FlushPending();
        fTailUpdateOK = 0;
      }
      // Both 0x58 and 0x40 contain the bit that makes the character literal.
      typedAttr |= 0x58;
    } else {
      typedAttr |= 0x40;
    }
    keyAttr |= 0x44;
  }
  abPendKeys[nPendCursor] = ch;
  abPendAttr[nPendCursor] = typedAttr;
  abPendAttr2[nPendCursor] = keyAttr;
  ++nPendCursor;
  ++nPendLen;
  // 11. Convert what the romaji table can.
  if ((typedAttr & 0x04) && nPendCursor < nPendLen) {
    // An insertion inside an alphanumeric run is not converted yet; the run waits whole, and
    // FlushPendingAtCursor can still split it at the cursor.
    fTailUpdateOK = 0;
  } else {
    // Passed without the finish flag, so letters that may still begin a longer unit stay pending.
    ConvertPending(uint16_t(nPendLen));
  }
  // 12. Romaji that does not convert.
  if (nPendLen >= 4 && nPendLen <= 7 && !(abPendAttr[0] & 0x04)) CeBeepRequest();
  // 13.
  CeBuildComposition();
  // Sets the result kind to a history request, which the commit and conversion steps below may
  // override; InputCharacter then withdraws the request.
  RequestPrediction();
  // 14. Fixed-input commit.
  if (c.nYomiLen && c.nFocus == 0 && fixedKind && (c.pYomiAttr[0] & 0x10) &&
      (optFixedInputCommit & KindBit(fixedKind))) {
    FixedInputCommit();
    return;
  }
  // 15.
  if (fCursorMoved) nCutConversion(oldCursor);
  // 16. Conversion while typing.
  if (nPendLen == 0 && nCursor == c.nYomiLen && typedBefore) {
    // Conversion mode 2 borrows the punctuation options for this step: 15 selects all four marks
    // in bPunctuationTrigger. The user's values are put back below.
    const uint16_t conv = optKutoutenConv, kind = optKutoutenConvKind;
    if (c.convMode == 2) {
      optKutoutenConv = 1;
      optKutoutenConvKind = 15;
    }
    if (optKutoutenConv && !fixedKind && bPunctuationTrigger(ch)) ConvertAtPunctuation();
    else LookaheadStep();
    optKutoutenConv = conv;
    optKutoutenConvKind = kind;
  }
}

// Pending characters to reading ------------------------------------------------------------------

void CCeInstance::ConvertPending(uint16_t countWord) {
  CHenkanContext& c = *pContext;
  if (nPendLen <= 0) return;
  uint8_t y[kMaxReading + 1], ya[kMaxReading + 1], yk[kMaxReading + 1];
  int16_t map[kMaxTyped + 2];
  int16_t ylen = 0, used = 0;
  // Limits the count but keeps the finish flag: 0x8005 with three characters pending becomes
  // 0x8003.
  const uint16_t count = uint16_t(std::min<int>(countWord & 0x3FFF, nPendLen) | (countWord & 0x8000));
  nTypedToYomi(abPendKeys, abPendAttr, abPendAttr2, count, y, ya, yk, &ylen, &used, map);
  // Nothing complete yet, so the pending characters stay as they are.
  if (ylen <= 0 || used <= 0) return;
  // Marks after digits.
  for (int i = 0; i < ylen; ++i) {
    // The first byte looks at the reading left of the cursor, the others at the new byte before
    // them, which may itself have been replaced already.
    const uint8_t prev = i == 0 ? (nCursor > 0 ? c.pYomi[nCursor - 1] : uint8_t(0)) : y[i - 1];
    if (prev) y[i] = nAutoReplaceMark(prev, y[i]);
  }
  // Limits: reading, typed keys, and the display that a longer reading needs.
  const bool fits = c.nFixedYomiLen + c.nYomiLen + ylen <= kMaxReading &&
                    c.nFixedKeyLen + c.nKeyLen + used <= kMaxTyped &&
                    (ylen <= used || 2 * (ylen - used) <= maxCompLen - nCompBytes);
  // A reading longer than its keys needs two more display bytes for each extra byte: four reading
  // bytes from two keys need four bytes of room.
  if (!fits || !bInsertReading(ylen, used, y, ya, yk, abPendKeys, map)) {
    CeBeepRequest();
    // The pending characters are dropped as a whole; kept, they would run into the same limit at
    // the next key.
    nPendLen = nPendCursor = 0;
    return;
  }
  // Closes the gap left by the converted characters, and the cursor moves with them: at 3 with two
  // used it goes to 1, and never below 0.
  MovePending(0, used, nPendLen - used);
  nPendLen = int16_t(nPendLen - used);
  nPendCursor = int16_t(std::max(0, nPendCursor - used));
}

void CCeInstance::InsertPendingLiterally(int from, int count) {
  CHenkanContext& c = *pContext;
  if (count <= 0) return;
  // Without room nothing is inserted and no beep is given; FlushPending discards the characters
  // afterwards.
  if (c.nFixedYomiLen + c.nYomiLen + count > kMaxReading || c.nFixedKeyLen + c.nKeyLen + count > kMaxTyped) return;
  int16_t map[kMaxTyped + 2];
  // Each byte is its own key, so the map is the identity with a closing entry.
  for (int i = 0; i < count; ++i) map[i] = int16_t(i);
  map[count] = int16_t(count);
  uint8_t attr[kMaxTyped];
  for (int i = 0; i < count; ++i) {
    const uint8_t b = abPendKeys[from + i];
    attr[i] = uint8_t((abPendAttr[from + i] & 0x7F) | (b >= '0' && b <= '9' ? 0x80 : 0));
  }
  bInsertReading(count, count, abPendKeys + from, attr, abPendAttr2 + from, abPendKeys + from, map);
}

void CCeInstance::FlushPending() {
  // Three attempts, each on what the one before left: plain conversion, conversion as if the input
  // ended here, and literal insertion. Pending is empty afterwards even if some characters found
  // no room.
  if (nPendLen > 0) {
    ConvertPending(uint16_t(nPendLen));
    if (nPendLen > 0) ConvertPending(uint16_t(nPendLen | 0x8000));
    if (nPendLen > 0) InsertPendingLiterally(0, nPendLen);
  }
  nPendCursor = 0;
  nPendLen = 0;
}

void CCeInstance::FlushPendingAtCursor() {
  CHenkanContext& c = *pContext;
  if (nPendLen > 0 && (abPendAttr[0] & 0x04) && nPendCursor > 0 && nPendCursor < nPendLen) {
    // An alphanumeric run splits at its cursor: both parts go into the reading, the cursor
    // between them.
    const int rest = nPendLen - nPendCursor;
    // The second part must be set aside because FlushPending empties the pending buffer. 101 bytes
    // are enough, as bInputFull stops at 100 characters.
    uint8_t keys[101], a1[101], a2[101];
    std::memcpy(keys, abPendKeys + nPendCursor, size_t(rest));
    std::memcpy(a1, abPendAttr + nPendCursor, size_t(rest));
    std::memcpy(a2, abPendAttr2 + nPendCursor, size_t(rest));
    nPendLen = nPendCursor;
    FlushPending();
    const int at = nCursor;
    std::memcpy(abPendKeys, keys, size_t(rest));
    std::memcpy(abPendAttr, a1, size_t(rest));
    std::memcpy(abPendAttr2, a2, size_t(rest));
    nPendLen = int16_t(rest);
    FlushPending();
    // The second flush moved the cursor past its text; this returns it to the seam between the
    // parts.
    nCursor = int16_t(at);
  } else {
    const int old = nCursor;
    const int pc = nPendCursor;
    FlushPending();
    if (pc < nPendLen) nCursor = int16_t(old + pc);
  }
  nCursor = int16_t(std::clamp<int>(nCursor, 0, c.nYomiLen));
}

// Characters given back ----------------------------------------------------------------------

void CCeInstance::ReturnCharacter(char16_t ch) {
  resultKind = kResultChar;
  // A rerun key gets its character through the single-character fields. Otherwise a result of one
  // clause is built in the context, replacing whatever result stood there.
  if (fRerunKey) {
    fSingleResult = 1;
    wSingleChar = ch;
    bSingleByte = ch >= 0x20 && ch <= 0x7E ? uint8_t(ch) : uint8_t('?');
    return;
  }
  CHenkanContext& c = *pContext;
  c.wResultHyoki[0] = ch;
  c.wResultHyoki[1] = 0;
  // Display lengths count bytes, so one UTF-16 unit is 2, as in the clause end below.
  c.nResultHyokiLen = 2;
  c.abResultYomi[0] = '?';
  c.abResultYomi[1] = 0;
  c.abResultYomiAttr[0] = 0;
  c.nResultYomiLen = 1;
  c.nResultKeyLen = 0;
  c.nResultBunsetsu = 1;
  c.awResultHyokiEnd[0] = 0;
  c.awResultHyokiEnd[1] = 2;
  c.awResultYomiEnd[0] = 0;
  c.awResultYomiEnd[1] = 0;
  c.aResultBunsetsu[0] = core::BUNSETSUREC{};
  c.aResultBunsetsu[0].headHyokiLen = 2;
  c.aResultBunsetsu[0].flags = 0x84000000u;
  nResultLen = 2;
  nResultYomi = 1;
  nResultClauses = 1;
  fSingleUnit = 1;
}

// The character request --------------------------------------------------------------------------

void CCeInstance::CharacterRequest() {
  CHenkanContext& c = *pContext;
  // The request changes these settings for one character and restores them at the end. The early
  // return below comes before the first change, so it has nothing to restore.
  const uint8_t lookahead = optLookahead;
  const uint8_t kind = c.optInputCharKind, fixed = fixedKind, alpha = fAlphaInput;
  const uint16_t replace = optAutoReplace;
  const char16_t ch = char16_t(wRequestChar);
  if (ceState == kStateHankaku && hankakuMode) {
    ReturnCharacter(ch);
    return;
  }
  fRequestFlag = 1;
  // The requested character must arrive as it is, even after a digit.
  optAutoReplace = 0;
  uint8_t mark = 0;
  bool classed = false;
  nPendingFunc = int16_t(kFnCharacter);
  if (ceState == kStateInput || ceState == kStateCompose) {
    const uint32_t cls = core::GetCharClass(ch, uint16_t(c.widthPairs));
    // The class word packs kind bits, voicing mark and base byte: 0x10DEB6 gives bits 0x10, mark
    // 0xDE and byte 0xB6. Clearing bits sends the character down the unclassed path.
    uint8_t bits = uint8_t(cls >> 16);
    const uint8_t b = uint8_t(cls);
    mark = uint8_t(cls >> 8);
    if (cls == 0x20 && ch != u' ') bits = 0;
    if (ceState == kStateInput && b == ' ') bits = 0;
    // The fixed-input commit could take the base byte away before its mark is typed.
    if (ceState == kStateInput && mark && fixedKind && (optFixedInputCommit & KindBit((bits & 0x01) ? 2 : 1))) bits = 0;
    wKeyCode = b;
    if (bits && b) {
      classed = true;
      uint8_t want;
      if (bits & 0x10) {
        want = 1;
        // A lone voicing mark takes the kind of the character before it, so that the two can join.
        if (IsMark(b) && nCursor > 0) {
          const uint8_t a = c.pYomiAttr[nCursor - 1];
          if (a & 0x02) want = 2;
          else if (a & 0x04) want = 4;
        }
      } else {
        want = (bits & 0x80) ? 2 : 10;
      }
      uint8_t newFixed = fixedKind, newKind = c.optInputCharKind, newAlpha = fAlphaInput;
      if (fixedKind) newFixed = want;
      else newKind = want;
      const bool asciiSymbol = b == ',' || b == '-' || b == '.' || b == '/' || b == ';' || b == '[' ||
                               b == '\\' || b == ']' || b == '^';
      const bool letterLike = c.optKanjiInputMode == 0 ? ((bits & 0x02) || ((bits & 0x08) && asciiSymbol))
                                                       : ((bits & 0x08) && b >= 0xA1 && b <= 0xA5);
      if (letterLike) {
        if (fixedKind) newFixed = (bits & 0x80) ? 4 : 12;
        else newAlpha = 1;
      }
      if (newFixed != fixedKind || newKind != c.optInputCharKind || newAlpha != fAlphaInput) {
        // Pending characters are converted while the old kinds are still in force.
        FlushPendingAtCursor();
        fixedKind = newFixed;
        c.optInputCharKind = newKind;
        fAlphaInput = newAlpha;
      }
    }
  }
  if (!classed) {
    // Commit what is composed; with nothing composed the function is not usable and the
    // character goes back as it is.
    wKeyCode = 0xFFFF;
    nPendingFunc = int16_t(nKeyToFunction(0x0300 + 29));
  }
  // Base and mark are typed in two steps; a look-ahead conversion must not run between them.
  if (mark) optLookahead = 0;
  const uint16_t savedTyped = wTypedKeyCode;
  wTypedKeyCode = wKeyCode;
  RouteByState();
  wTypedKeyCode = savedTyped;
  switch (resultKind) {
    case kResultPass:
      ReturnCharacter(ch);
      break;
    case kResultChar: case kResultGiven:
      if (!classed) {
        // The composition was committed without taking the character, so the whole request runs
        // again.
        fRerunChar = 1;
      } else if (mark) {
        // The base is already dealt with; just the mark is requested again, in its full-width
        // form.
        wRequestChar = mark == 0xDE ? 0x309B : 0x309C;
        fRerunChar = 1;
      }
      if (fRerunChar) wTypedKeyCode = kKeyCharRequest;
      break;
    case kResultUsed: case kResultHistory:
      if (mark && (resultKind == kResultUsed || histRequestKind == 7)) {
        const int kept = resultKind;
        nPendingFunc = int16_t(kFnCharacter);
        // Second step of a voiced character: the mark goes through the same routing as the base
        // did.
        wKeyCode = mark;
        wTypedKeyCode = mark;
        RouteByState();
        wTypedKeyCode = savedTyped;
        // If the mark was merely used, the result of the base step stands, so a history request it
        // made is not lost.
        if (resultKind == kResultUsed) resultKind = uint16_t(kept);
      }
      break;
    default:
      break;
  }
  optLookahead = lookahead;
  c.optInputCharKind = kind;
  fixedKind = fixed;
  fAlphaInput = alpha;
  optAutoReplace = replace;
  fRequestFlag = 0;
}

// Temporary alphanumeric input -------------------------------------------------------------------

bool CCeInstance::bTempAlnumStep(uint8_t ch, bool shift) {
  const int cls = GetSbcsCharClass(ch);
  const bool upper = cls == 0x42, lower = cls == 2, digit = cls == 4;
  if (!fTempAlnum) {
    const int kind = EffectiveKind() & 0x0F;
    // Starts with a shifted letter in a kind that has bit 0x01 or 0x02. The return value says
    // whether the mode changed, which makes the caller give up the tail update.
    if (!shift || !(kind & 0x03) || fAlphaInput || !(upper || lower)) return false;
    const CHenkanContext& c = *pContext;
    const uint8_t full = c.optWidthConv && (c.widthSettingBits & 0x200) && (c.widthSel & 0x200) ? 4 : 12;
    if (full == fixedKind) return false;
    savedFixedKind = fixedKind;
    fixedKind = full;
    fTempAlnum = 1;
    fTempAlnumUpper = upper ? 1 : 0;
    fTempAlnumCount = 0;
    CeBuildModeText();
    return true;
  }
  if (fTempAlnumUpper) {
    // The letter that started the mode is not counted. In "ABCd" B and C bring the count to 2, so
    // 'd' at the end of the reading ends the mode and is typed in the former kind; in "Ab" the
    // count is 0 and the mode goes on.
    if ((shift && upper) || digit) {
      ++fTempAlnumCount;
    } else if (lower) {
      if (fTempAlnumCount >= 2 && nCursor == pContext->nYomiLen) {
        EndTempAlnum();
        return true;
      }
      fTempAlnumCount = 0;
    } else if (cls == 1) {
      EndTempAlnum();
      return true;
    } else {
      fTempAlnumCount = 0;
    }
    return false;
  }
  if (fTempAlnumCount == 0 && shift && upper) fTempAlnumCount = 1;
  return false;
}

void CCeInstance::EndTempAlnum() {
  // A fixed kind that was switched off in the meantime stays off.
  if (fixedKind) fixedKind = savedFixedKind;
  fTempAlnum = 0;
  fTempAlnumUpper = 0;
  fTempAlnumCount = 0;
  CeBuildModeText();
}

// Fixed-input commit -----------------------------------------------------------------------------

void CCeInstance::FixedInputCommit() {
  CHenkanContext& c = *pContext;
  int n = std::clamp<int>(nCursor, 0, c.nYomiLen);
  // Holds back a last kana that may still take a voicing mark, if it was typed by its own key. For
  // 0xB6 alone n drops to 0 and nothing is committed yet; for 0xB1 0xB6 just the first byte goes.
  if (n > 0 && n <= 2) {
    const uint8_t b = c.pYomi[n - 1];
    const int k = c.pYomiToKey[n - 1];
    const bool ownKey = k >= 0 && k < c.nKeyLen && c.pKeys[k] == b && !(c.pYomiAttr[n - 1] & 0x08);
    const bool canVoice = (b >= 0xB6 && b <= 0xC4) || (b >= 0xCA && b <= 0xCE);
    if (ownKey && canVoice) --n;
  }
  if (n <= 0) return;
  const uint8_t savedTemp = fTempAlnum;
  // Switched off during the commit and put back at the end, so the temporary mode outlives it.
  fTempAlnum = 0;
  if (fRerunKey) {
    const int end = nNextCharStart(0);
    char16_t text[8];
    const int units = BuildDisplayText(false, end, c.pYomi, c.pYomiAttr, c.pKeys, c.pYomiToKey, text, nullptr,
                                       uint16_t(c.widthPairs));
    // A rerun key can return one unit, so the first one is given back and the composition is
    // emptied.
    ReturnCharacter(units > 0 ? text[0] : char16_t(' '));
    c.nYomiLen = c.nKeyLen = 0;
    c.pYomiToKey[0] = 0;
    nPendLen = nPendCursor = 0;
    nCursor = 0;
    FinishResult();
    resultKind = kResultChar;
  } else {
    CommitReadingPrefix(n);
    FinishResult();
    nReopenUnit();
    nUndoKind = 0;
    if (c.nYomiLen == 0 && nPendLen == 0) changeFlags &= ~kChgCompAtEnd;
    nCursor = int16_t(std::min<int>(nCursor, c.nYomiLen));
    histCompletionWord = 0;
  }
  fTempAlnum = savedTemp;
  CeBuildComposition();
}

// Conversion while typing ------------------------------------------------------------------------

bool CCeInstance::bPunctuationTrigger(uint8_t ch) const {
  const CHenkanContext& c = *pContext;
  const uint16_t kinds = optKutoutenConvKind;
  const bool selected = ((kinds & 0x01) && (ch == '.' || ch == 0xA1)) || ((kinds & 0x02) && (ch == ',' || ch == 0xA4)) ||
                        ((kinds & 0x04) && ch == '?') || ((kinds & 0x08) && ch == '!');
  if (!selected) return false;
  const int total = c.nYomiLen + nPendLen;
  // The punctuation itself counts, so at least two bytes must stand before it.
  if (total <= 2) return false;
  // A base byte, its mark and the punctuation, such as 0xB6 0xDE 0xA4, amount to one character
  // before the punctuation, which is too little to convert.
  if (c.nYomiLen == 3 && IsMark(c.pYomi[1])) return false;
  // The character typed before the punctuation.
  uint8_t prev;
  // The punctuation may still be pending or already be in the reading, so the byte before it is
  // found in one of three places.
  if (nPendLen > 1) {
    prev = abPendKeys[nPendLen - 2];
  } else if (nPendLen == 1) {
    if (nCursor < 1) return false;
    prev = c.pYomi[nCursor - 1];
  } else {
    if (nCursor < 2) return false;
    prev = c.pYomi[nCursor - 2];
  }
  const int cls = GetSbcsCharClass(prev);
  // After a letter or digit the mark more likely belongs to a number or word, as in "3,", and
  // starts no conversion.
  if ((cls & 0x02) || cls == 4 || cls == 8 || cls == 0x28 || prev == 0x7F) return false;
  return true;
}

void CCeInstance::SetSubStateFromCount() {
  const CHenkanContext& c = *pContext;
  // These states outlast a recount of the clauses; state 3 does so as long as a clause is left.
  if (ceSubState == 4 || ceSubState == 5 || ceSubState == 6) return;
  if (c.nBunsetsu <= 0) ceSubState = 1;
  else if (ceSubState != 3) ceSubState = 2;
}

void CCeInstance::ConvertAtPunctuation() {
  CHenkanContext& c = *pContext;
  changeFlags &= ~kChgCompAtEnd;
  fTailUpdateOK = 0;
  ConvertAll();
  // Fixes the clause at the focus once there are more than seven: with focus 0 and eight clauses,
  // the first one is fixed. LookaheadStep does the same one clause earlier.
  if (c.convMode == 2 && optAutoCommit && c.nBunsetsu > 0 && c.nFocus + c.nBunsetsu > 7) {
    FixClausesUpTo(c.nFocus + 1);
    ceSubState = c.nBunsetsu > 0 ? 2 : 1;
  } else {
    SetSubStateFromCount();
  }
  pEngine->nResetHenkan(0);
  CeBuildComposition();
}

void CCeInstance::LookaheadStep() {
  CHenkanContext& c = *pContext;
  if (!optLookahead) return;
  if (fReviewBoundary) {
    // Background steps resume behind the last clause, or at the start of the reading if there is
    // none.
    const int end = c.nBunsetsu > 0 ? c.pYomiEnd[c.nBunsetsu] : 0;
    SetStepPos(end);
    SetStepMark(end);
    ResetEngineAt(c.nFocus + c.nBunsetsu);
    fReviewBoundary = 0;
  }
  // A flushed dictionary set may have moved the words the engine's earlier steps looked up.
  if (fDicSetFlushed) {
    pEngine->nResetHenkan(0);
    fDicSetFlushed = 0;
  }
  StepInBackground();
  if (c.convMode == 2) {
    if (optAutoCommit && c.nBunsetsu > 0 && c.nFocus + c.nBunsetsu > 6) {
      FixClausesUpTo(c.nFocus + 1);
      changeFlags &= ~kChgCompAtEnd;
      SetSubStateFromCount();
      CeBuildComposition();
    } else if (ceSubState == 1 || ceSubState == 7) {
      SetSubStateFromCount();
      CeBuildComposition();
    }
  }
}

// Prediction -----------------------------------------------------------------------------------

void CCeInstance::RequestPrediction() {
  // The history blocks live on the input-context side; each stored character asks for fresh
  // copies, and the reply works the prediction out (CmdHistoryReply).
  const CHenkanContext& c = *pContext;
  // A prediction belongs to plain typing at the start of the composition, not to converted text or
  // a completion under way.
  if (!c.optPredictShow || ceSubState != 1 || c.nFocus > 0 || bHistoryCompletionActive()) return;
  histRequestKind = kHistPredict;
  resultKind = kResultHistory;
}

int CCeInstance::nPredict() {
  // Looks up a history continuation for the reading and leaves it in wPrediction; the return value
  // is its length in units. With the cursor inside the reading or no history at hand, the old
  // prediction is dropped.
  CHenkanContext& c = *pContext;
  if (!c.optPredictShow || ceSubState != 1 || c.nFocus > 0 || nCursor != c.nYomiLen || !pHistCursor1 ||
      !bEnsureHistFinder()) {
    DropPrediction();
    return 0;
  }
  pHistFinder->SetMode(c.optPredictFreq);
  // The typed keys with the pending ones after them.
  uint8_t keys[kMaxTyped + 1];
  int keyLen = std::clamp<int>(c.nKeyLen, 0, kMaxTyped);
  std::memcpy(keys, c.pKeys, size_t(keyLen));
  for (int i = 0; i < nPendLen && keyLen < kMaxTyped; ++i) keys[keyLen++] = abPendKeys[i];
  // What the pending romaji would give if the input ended here: the history reading must go on
  // with it.
  core::FOLLOWLIST follow;
  uint8_t pendYomi[kMaxReading + 1], pa[kMaxReading + 1], pk[kMaxReading + 1];
  if (nPendLen > 0) {
    int16_t map[kMaxTyped + 2];
    int16_t ylen = 0, used = 0;
    // Converts into scratch buffers with the finish flag set, so the real pending characters stay
    // as they are.
    nTypedToYomi(abPendKeys, abPendAttr, abPendAttr2, uint16_t(nPendLen | 0x8000), pendYomi, pa, pk, &ylen, &used,
                 map);
    bool kana = ylen > 0;
    // The continuation is narrowed down just when the whole result is kana; a leftover letter or
    // symbol leaves the search open.
    for (int i = 0; i < ylen && kana; ++i) kana = pendYomi[i] >= 0xA6 && pendYomi[i] <= 0xDF;
    if (kana) {
      follow.count = 1;
      // The list keeps a pointer, so pendYomi is declared outside this block and lives until the
      // finder has been called.
      follow.item[0] = pendYomi;
      follow.len[0] = uint8_t(ylen);
    }
  }
  char16_t out[core::CHistoryCandFinder::kMaxUnits + 1] = {};
  const int found = pHistFinder->nFindCompletion(c.pYomi, c.pYomiAttr, c.nYomiLen, keys, keyLen, nPendLen,
                                                 follow.count ? &follow : nullptr, out);
  int units = 0;
  if (found) {
    while (units < core::CHistoryCandFinder::kMaxUnits && out[units]) ++units;
  }
  units = std::min(units, kPredictionUnits);
  std::memcpy(wPrediction, out, size_t(units) * 2);
  wPrediction[units] = 0;
  nPredictionLen = units;
  return units;
}

void CCeInstance::RefreshPrediction() {
  if (ceSubState == 1 && histRequestKind == 0) {
    // The old text is kept for comparison, so an unchanged prediction raises no change flag.
    const int32_t before = nPredictionLen;
    char16_t old[kPredictionUnits + 1];
    std::copy(wPrediction, wPrediction + kPredictionUnits + 1, old);
    nPredict();
    if (nPredictionLen != before || !std::equal(old, old + kPredictionUnits + 1, wPrediction)) {
      changeFlags |= kChgPrediction;
    }
  } else if (ceSubState == 1 && histRequestKind == kHistPredict) {
    // The reply to the request refreshes it.
  } else {
    DropPrediction();
  }
}

void CCeInstance::DropPrediction() {
  // Tested before the text is cleared, so dropping an empty prediction reports no change.
  if (wPrediction[0] || nPredictionLen) changeFlags |= kChgPrediction;
  wPrediction[0] = 0;
  nPredictionLen = 0;
  // While the user goes on typing the finder keeps what it showed (the request's reply asks it
  // again); a completion being taken keeps it too.
  if (pHistFinder && histRequestKind != 1 && histRequestKind != kHistPredict) pHistFinder->nReset();
}

void CCeInstance::ClearPrediction() {
  DropPrediction();
  if (pHistFinder) pHistFinder->nSuspend();
  CeBuildComposition();
}

}  // namespace ovra::ce
