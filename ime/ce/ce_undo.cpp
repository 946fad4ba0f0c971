// Commit undo, commit repeat and replacing the reading. The undo takes the last commit back out
// of the application in two stages: the first asks the host to remove the committed text, the
// second (run by the result step of the same key) puts it back as the composition it was. The
// reading replacement turns the characters of the reading back and forth between kana and the
// letters of the keys they were typed with.
#include <algorithm>
#include <cstring>

#include "ime/ce/ce_instance.h"
#include "ime/ce/ce_text.h"
#include "ime/core/henkan_context.h"
#include "ime/core/henkan_engine.h"

namespace ovra::ce {

namespace {

// Decides which reading characters nReplaceRomajiChars may exchange for their typed keys; the six
// marks are accepted whatever class they fall in.
bool IsReplaceKana(uint8_t b) {
  const int cls = GetSbcsCharClass(b);
  return cls == 1 || b == ',' || b == '-' || b == '.' || b == '/' || b == '[' || b == ']';
}

}  // namespace

// Commit undo -----------------------------------------------------------------------------------

void CCeInstance::ReinsertResult() {
  CHenkanContext& c = *pContext;
  // The focus goes back over all its clauses first, because everything below inserts at index 0.
  if (c.nFocus > 0) c.bRetreatFocus(c.nFocus);
  // The byte count of the written form is forced even, since it is copied into 16-bit units: 7
  // becomes 6.
  const int ry = std::clamp<int>(c.nResultYomiLen, 0, 200), rk = std::clamp<int>(c.nResultKeyLen, 0, 300);
  const int rh = std::clamp<int>(c.nResultHyokiLen, 0, 200) & ~1, rn = std::clamp<int>(c.nResultBunsetsu, 0, 100);
  // All four capacities are tested before anything is moved, so a result that does not fit leaves
  // the arrays unmixed.
  if (c.nYomiLen + ry > core::kMaxYomi || c.nKeyLen + rk > core::kMaxKeys || c.nHyokiLen + rh > core::kMaxHyokiBytes ||
      c.nBunsetsu + rn >= core::kMaxBunsetsu) {
    return;
  }
  // Reading, keys and map.
  MoveReading(ry, 0, c.nYomiLen);
  std::memcpy(c.pYomi, c.abResultYomi, size_t(ry));
  std::memcpy(c.pYomiAttr, c.abResultYomiAttr, size_t(ry));
  // The second attribute is cleared rather than restored. With neither 0x10 nor 0x20 set,
  // nReplaceRomajiChars treats these characters as not yet turned into letters.
  std::memset(c.pYomiAttr2, 0, size_t(ry));
  std::memmove(c.pKeys + rk, c.pKeys, size_t(c.nKeyLen));
  std::memcpy(c.pKeys, c.abResultKeys, size_t(rk));
  // Runs downward so that no entry is overwritten before it is read, and includes entry nYomiLen,
  // which maps the end of the reading. With ry 3 and rk 5, entry 2 holding key 4 becomes entry 5
  // holding key 9; -1 stays -1.
  for (int i = c.nYomiLen; i >= 0; --i) {
    const int16_t v = c.pYomiToKey[i];
    c.pYomiToKey[i + ry] = v >= 0 ? int16_t(v + rk) : int16_t(-1);
  }
  for (int i = 0; i < ry; ++i) c.pYomiToKey[i] = awResultMap[i] >= 0 ? std::min<int16_t>(awResultMap[i], int16_t(rk)) : int16_t(-1);
  // -1 marks a character that starts no key of its own; the first character must have one, so it
  // gets key 0.
  if (ry > 0 && c.pYomiToKey[0] < 0) c.pYomiToKey[0] = 0;
  // Written form, boundaries, records.
  std::memmove(c.pHyoki + rh / 2, c.pHyoki, size_t(c.nHyokiLen));
  // rh counts bytes while pHyoki is addressed in 16-bit units, hence rh / 2 in the move above and
  // rh here.
  std::memcpy(c.pHyoki, c.wResultHyoki, size_t(rh));
  // There is one more boundary than there are clauses, as entry 0 is the start. With ends 0 and 4,
  // ry 3 and rn 1, entries 1 and 2 become 3 and 7, and the loop below fills entry 0.
  for (int i = c.nBunsetsu; i >= 0; --i) {
    c.pYomiEnd[i + rn] = int16_t(c.pYomiEnd[i] + ry);
    c.pHyokiEnd[i + rn] = int16_t(c.pHyokiEnd[i] + rh);
  }
  for (int i = 0; i < rn; ++i) {
    c.pYomiEnd[i] = c.awResultYomiEnd[i];
    c.pHyokiEnd[i] = c.awResultHyokiEnd[i];
  }
  std::memmove(c.pBunsetsu + rn, c.pBunsetsu, sizeof(core::BUNSETSUREC) * size_t(c.nBunsetsu));
  for (int i = 0; i < rn; ++i) c.pBunsetsu[i] = c.aResultBunsetsu[i];
  for (int r = 0; r < 6; ++r) {
    std::memmove(c.abPerBunsetsu[r] + rn, c.abPerBunsetsu[r], size_t(101 - rn));
    std::memcpy(c.abPerBunsetsu[r], c.abResultPerBunsetsu[r], size_t(rn));
  }
  // The lengths change only now because the moves above needed the old ones.
  c.nYomiLen = int16_t(c.nYomiLen + ry);
  c.nKeyLen = int16_t(c.nKeyLen + rk);
  c.nHyokiLen = int16_t(c.nHyokiLen + rh);
  c.nBunsetsu = int16_t(c.nBunsetsu + rn);
  nCursor = int16_t(nCursor + ry);
  UpdateMarksOnUnfix(0, 0);
}

void CCeInstance::UndoCommit() {
  CHenkanContext& c = *pContext;
  // Kind 1 only files the request and advances to kind 2; the next call, finding kind 2, rebuilds
  // the composition. With any other kind the call does nothing.
  if (nUndoKind == 1) {
    const int live = c.nBunsetsu;
    // The limit is in bytes, two per character: with maxInputChars 40, a result of 30 bytes and a
    // composition of 52 exceed 80, and the undo is dropped.
    if (inputMode == kModeKanji && nResultLen + nCompBytes <= 2 * maxInputChars && live < 100) {
      nUndoKind = 2;
      resultKind = kResultUndo;
      CeBuildComposition();
    } else {
      CeClearUndo();
    }
    return;
  }
  if (nUndoKind != 2) return;
  // The text taken back out of the application is no longer the sentence before the input.
  if (c.nAccBunsetsu >= c.nResultBunsetsu && c.nAccYomiLen >= c.nResultYomiLen && c.nAccHyokiLen >= c.nResultHyokiLen &&
      c.nResultBunsetsu > 0) {
    // The three totals are reduced together or not at all, so none can go negative or fall out of
    // step with the others.
    c.nAccBunsetsu = int16_t(c.nAccBunsetsu - c.nResultBunsetsu);
    c.nAccYomiLen = int16_t(c.nAccYomiLen - c.nResultYomiLen);
    c.nAccHyokiLen = int16_t(c.nAccHyokiLen - c.nResultHyokiLen);
  }
  CeClearJoin(0);
  const bool composing = c.nYomiLen || c.nBunsetsu || c.nFocus || nPendLen;
  int sub;
  if (composing) {
    // Pending keys must enter the arrays first, because ReinsertResult measures and shifts only
    // what is already there.
    FlushPending();
    ReinsertResult();
    sub = undo.subState == 1 && c.nBunsetsu ? 2 : undo.subState;
  } else {
    // Nothing composed since: the arrays still hold the committed composition.
    c.ClearComposition();
    // The counts are first set for the whole text, the fixed part included, and bAdvanceFocus then
    // moves the focus back to where it stood. This relies on ClearComposition leaving the array
    // contents in place.
    c.nBunsetsu = undo.clauses;
    c.nHyokiLen = int16_t(undo.fixedHyoki + undo.hyokiLen);
    c.nYomiLen = undo.yomiTotal;
    c.nKeyLen = int16_t(undo.fixedKeys + undo.keyLen);
    c.pYomiEnd[0] = c.pHyokiEnd[0] = 0;
    // The entry after the last character maps to the end of the keys.
    c.pYomiToKey[c.nYomiLen] = c.nKeyLen;
    if (c.nYomiLen > 0 && c.pYomiToKey[0] < 0) c.pYomiToKey[0] = 0;
    if (undo.focus > 0) c.bAdvanceFocus(undo.focus);
    nResultLen = 0;
    SetStepPos(undo.stepPos);
    SetStepMark(undo.stepMark);
    fCursorMoved = undo.cursorMoved;
    nCursor = c.nYomiLen;
    sub = undo.subState;
    UpdateMarksOnUnfix(0, 0);
    if (c.convMode == 2) nCutConversion(nGetStepPos());
  }
  nCandIndex = nCandCount = nPageFirst = nPageEnd = 0;
  if (sub == 1) {
    ceSubState = 1;
    nCursor = c.nYomiLen;
    nReopenUnit();
    nCutConversion(0);
  } else if (sub == 8) {
    ceSubState = 8;
    nKindBase = nCursor = c.nYomiLen;
  } else {
    ceSubState = 2;
  }
  // With nothing restored the substate falls to 0, which makes ceState the input state below.
  if (c.nYomiLen == 0 && c.nBunsetsu == 0 && nPendLen == 0) ceSubState = 0;
  // Comes after the last read of undo; the substate needed until here was copied to sub.
  CeClearUndoAll();
  nLearnFlags = nFirstYomiEnd = 0;
  bFirstClassA = bFirstClassB = 0;
  resultKind = 0;
  ceState = ceSubState ? kStateCompose : kStateInput;
  // Clause numbers here count from the start of the sentence, so the clauses before the focus are
  // checked too.
  for (int m = 0; m < c.nFocus + c.nBunsetsu; ++m) {
    CoreRecheckClause(m);
    CoreProofread(4, m);
  }
  CoreProofread(1, 0);
  CeBuildComposition();
}

void CCeInstance::RepeatCommit() {
  // With nothing composed, the key only files a history request of kind 2. Otherwise it acts only
  // in substate 2 or 7, while that request still stands and its history is ready.
  if (ceState == kStateInput || (ceState == kStateCompose && ceSubState == 0)) {
    histRequestKind = 2;
    resultKind = kResultHistory;
    return;
  }
  if ((ceSubState == 2 || ceSubState == 7) && histRequestKind == 2 && fHistReady) FnConversionSide(8);
}

void CCeInstance::ResumeRepeat() {
  histRequestKind = 0;
  if (fUndoComplete) {
    // Entering at kind 2 skips the removal request, so the last commit is rebuilt as a composition
    // while its text stays in the application.
    nUndoKind = 2;
    UndoCommit();
  }
}

// Replacing the reading ---------------------------------------------------------------------

void CCeInstance::EditRange(int* end, int* cursor) {
  // The range always starts at 0. Substate 1 edits the whole reading, 8 the part before the
  // cursor, and the others only the first live clause, where the cursor may lie beyond the end of
  // the range.
  CHenkanContext& c = *pContext;
  if (ceSubState == 1) {
    FlushPending();
    *end = c.nYomiLen;
    *cursor = nCursor;
  } else if (ceSubState == 8) {
    *end = nCursor;
    *cursor = nCursor;
  } else {
    FlushPending();
    nCursor = c.nYomiLen;
    *end = c.nBunsetsu > 0 ? c.pYomiEnd[1] : c.nYomiLen;
    *cursor = nCursor;
  }
}

// Works unit by unit into the caller's buffers and leaves the context untouched. Kind 0 takes
// letters back, kind 1 turns kana into letters, kind 2 does either according to each unit's state.
// Returns the number of units changed; mapOut counts keys from the first key of the reading.
int CCeInstance::nReplaceRomajiChars(int kind, int len, int cursor, int room, uint8_t* yomiOut,
                                     uint8_t* attrOut, uint8_t* keyAttrOut, int16_t* mapOut,
                                     int* lenOut, int* cursorOut) {
  const CHenkanContext& c = *pContext;
  const int ks0 = nKeyIndexAt(0);
  int out = 0, replaced = 0;
  *cursorOut = -1;
  const int limit = std::min(len + std::max(room, 0), core::kMaxYomi);
  for (int u = 0; u < len;) {
    const int v = std::min(nNextCharStart(u), len);
    // The cursor is translated to the output position of the first unit starting at or after it.
    if (u >= cursor && *cursorOut < 0) *cursorOut = out;
    const int ks = nKeyIndexAt(u), ke = v >= c.nYomiLen ? c.nKeyLen : nKeyIndexAt(v);
    const uint8_t a = c.pYomiAttr[u], ka = c.pYomiAttr2[u];
    bool copy = true;
    if (!(ka & 0x20)) {
      // 0x10 marks letters made by an earlier replacement. Here they only lose their marks;
      // ReplaceReadingChars turns them into kana afterwards.
      if (ka & 0x10) {
        if (kind == 0 || kind == 2) {
          for (int i = u; i < v && out < limit; ++i) {
            yomiOut[out] = c.pYomi[i];
            attrOut[out] = uint8_t(c.pYomiAttr[i] & ~0x20);
            keyAttrOut[out] = uint8_t(c.pYomiAttr2[i] & ~0x10);
            mapOut[out] = c.pYomiToKey[i] >= 0 ? int16_t(c.pYomiToKey[i] - ks0) : int16_t(-1);
            ++out;
          }
          ++replaced;
          copy = false;
        }
      } else if (IsReplaceKana(c.pYomi[u]) && (kind == 1 || kind == 2) && ke > ks) {
        // A unit goes in whole or not at all, so no kana ends up with only some of its letters.
        if (out + (ke - ks) > limit) break;
        for (int k = ks; k < ke; ++k) {
          const uint8_t b = c.pKeys[k];
          yomiOut[out] = b;
          // Sets 0x20 and keeps 0x80 for digits only: from 0x01, the key k gives 0x21 and the key
          // 5 gives 0xA1.
          attrOut[out] = uint8_t(((a | 0x20) & 0x7F) | (b >= '0' && b <= '9' ? 0x80 : 0));
          keyAttrOut[out] = uint8_t(ka | 0x10);
          mapOut[out] = int16_t(k - ks0);
          ++out;
        }
        ++replaced;
        copy = false;
      }
    }
    if (copy) {
      if (out + (v - u) > limit) break;
      for (int i = u; i < v; ++i) {
        yomiOut[out] = c.pYomi[i];
        attrOut[out] = c.pYomiAttr[i];
        keyAttrOut[out] = c.pYomiAttr2[i];
        mapOut[out] = c.pYomiToKey[i] >= 0 ? int16_t(c.pYomiToKey[i] - ks0) : int16_t(-1);
        ++out;
      }
    }
    u = v;
  }
  if (*cursorOut < 0) *cursorOut = out;
  *lenOut = out;
  return replaced;
}

bool CCeInstance::bInstallReplacedReading(int start, int end, int newLen, const uint8_t* yomi,
                                          const uint8_t* attr, const uint8_t* attr2, const int16_t* map) {
  CHenkanContext& c = *pContext;
  start = std::clamp<int>(start, 0, c.nYomiLen);
  end = std::clamp<int>(end, start, c.nYomiLen);
  const int diff = newLen - (end - start);
  // The fixed part shares the capacity with the live reading, so both are counted; a refusal comes
  // before any change.
  if (c.nFixedYomiLen + c.nYomiLen + diff > core::kMaxYomi || newLen < 0) return false;
  // The typed keys stay; only the reading of the range changes.
  const int ks = nKeyIndexAt(start);
  MoveReading(start + newLen, end, c.nYomiLen - end);
  // One entry more than the remaining characters is moved, so the end mapping travels along.
  std::memmove(c.pYomiToKey + start + newLen, c.pYomiToKey + end, sizeof(int16_t) * size_t(c.nYomiLen - end + 1));
  std::memcpy(c.pYomi + start, yomi, size_t(newLen));
  std::memcpy(c.pYomiAttr + start, attr, size_t(newLen));
  std::memcpy(c.pYomiAttr2 + start, attr2, size_t(newLen));
  for (int t = 0; t < newLen; ++t) c.pYomiToKey[start + t] = map[t] < 0 ? int16_t(-1) : int16_t(std::min<int>(ks + map[t], c.nKeyLen));
  if (newLen > 0 && c.pYomiToKey[start] < 0) c.pYomiToKey[start] = int16_t(ks);
  c.nYomiLen = int16_t(c.nYomiLen + diff);
  c.pYomi[c.nYomiLen] = 0;
  // The clauses after the replaced one move with it.
  if (ceSubState >= 2 && ceSubState != 8) {
    // The range lies within the first clause, so every end from 1 on shifts equally: replacing 2
    // characters by 4 turns ends 2 and 5 into 4 and 7.
    for (int i = 1; i <= c.nBunsetsu; ++i) c.pYomiEnd[i] = int16_t(c.pYomiEnd[i] + diff);
  }
  return true;
}

void CCeInstance::ReplaceReadingChars(int kind) {
  CHenkanContext& c = *pContext;
  int end = 0, cursor = 0;
  // Must precede the room calculation, since flushing pending keys can lengthen the reading.
  EditRange(&end, &cursor);
  const int room = core::kMaxYomi - c.nFixedYomiLen - c.nYomiLen;
  uint8_t y[core::kMaxYomi + 1], a[core::kMaxYomi + 1], a2[core::kMaxYomi + 1];
  int16_t map[core::kMaxYomi + 1];
  int newLen = end, newCursor = cursor, replaced;
  if (c.optKanjiInputMode == 0) {
    replaced = nReplaceRomajiChars(kind, end, cursor, room, y, a, a2, map, &newLen, &newCursor);
  } else {
    replaced = nReplaceYomiChars(kind, end, cursor, c.pYomi, c.pYomiAttr, c.pYomiAttr2, &newLen, &newCursor, y, a, a2);
    for (int i = 0; i < newLen; ++i) map[i] = c.pYomiToKey[i] >= 0 ? int16_t(c.pYomiToKey[i] - nKeyIndexAt(0)) : int16_t(-1);
  }
  if (replaced == 0) {
    nPendLen = nPendCursor = 0;
    if (ceSubState == 1 && nCursor == c.nYomiLen) nReopenUnit();
    CeBuildComposition();
    return;
  }
  if (!bInstallReplacedReading(0, end, newLen, y, a, a2, map)) {
    CeBeepRequest();
    CeBuildComposition();
    return;
  }
  // Letters given back to kana become kana again from their typed keys.
  if (c.optKanjiInputMode == 0 && kind != 1) {
    const int ks = nKeyIndexAt(0), ke = newLen >= c.nYomiLen ? c.nKeyLen : nKeyIndexAt(newLen);
    const int n = ke - ks;
    if (n > 0 && n <= core::kMaxKeys) {
      uint8_t ta[core::kMaxKeys], tk[core::kMaxKeys];
      int r = 0;
      // Gives each key the attributes of the character it belongs to: with characters starting at
      // keys 0 and 2, keys 0 and 1 take those of the first, key 2 those of the second.
      for (int k = 0; k < n; ++k) {
        while (r + 1 < newLen && c.pYomiToKey[r + 1] >= 0 && c.pYomiToKey[r + 1] <= ks + k) ++r;
        ta[k] = uint8_t(c.pYomiAttr[r] & 0x7F);
        tk[k] = c.pYomiAttr2[r];
      }
      uint8_t ry[core::kMaxYomi + 1], ra[core::kMaxYomi + 1], r2[core::kMaxYomi + 1];
      int16_t rmap[core::kMaxKeys + 2];
      int16_t rlen = 0, used = 0;
      const int16_t saved = nCursor;
      nCursor = 0;
      nTypedToYomi(c.pKeys + ks, ta, tk, uint16_t(n | 0x8000), ry, ra, r2, &rlen, &used, rmap);
      nCursor = saved;
      // The kana are taken only if every key was used and they fit; otherwise the letters stay,
      // without their marks.
      if (used == n && rlen > 0 && bInstallReplacedReading(0, newLen, rlen, ry, ra, r2, rmap)) {
        if (newCursor >= newLen) newCursor = rlen;
        newLen = rlen;
      }
    }
  }
  const int diff = newLen - end;
  switch (ceSubState) {
    case 1:
      nCutConversion(0);
      // The cursor is limited to the new reading, then stepped back off characters without a key
      // of their own, so it rests on the start of a unit.
      nCursor = int16_t(std::min<int>(newCursor, c.nYomiLen));
      while (nCursor > 0 && nCursor < c.nYomiLen && c.pYomiToKey[nCursor] < 0) --nCursor;
      nFitComposition(1);
      if (nCursor == c.nYomiLen) nReopenUnit();
      if (c.optKanjiInputMode == 1 && kind != 1 && !(c.optInputCharKind & 0x04)) CeRequestKanaLock(16);
      break;
    case 8:
      // The base moves by the change in length, and the cursor may not pass it.
      nKindBase = int16_t(std::clamp<int>(nKindBase + diff, 0, c.nYomiLen));
      nCursor = int16_t(std::min<int>(nCursor, nKindBase));
      while (nCursor > 0 && nCursor < c.nYomiLen && c.pYomiToKey[nCursor] < 0) --nCursor;
      nFitComposition(8);
      break;
    default:
      nCursor = c.nYomiLen;
      // The flags are compared as a whole, so one further bit set sends the clause to
      // ConvertFocusAlone.
      if (c.nBunsetsu > 0 && c.pBunsetsu[0].flags == 0x8210u) pEngine->nResetHenkan(0);
      else ConvertFocusAlone();
      break;
  }
  CeBuildComposition();
}

}  // namespace ovra::ce
