// Cursor movement and deletion in the reading being typed. Letters that have not become kana
// wait at the cursor as pending characters; a romaji unit the cursor enters is re-opened into
// pending letters so that it can be edited key by key; every edit cuts back the conversion that
// look-ahead or automatic conversion already holds for the reading behind the edit.
#include <algorithm>
#include <cstring>

#include "common/char_conv.h"
#include "ime/ce/ce_instance.h"
#include "ime/ce/ce_text.h"
#include "ime/ce/ce_typed_bytes.h"
#include "ime/core/henkan_context.h"
#include "ime/core/henkan_engine.h"

namespace ovra::ce {

// Walks from pos over bytes whose low six attribute bits equal the current kind, which is
// fixedKind with 0x10 added when one is fixed. Direction 0 goes back and returns the first index
// of the run; other values go forward and return the index just past it. A run with neither a
// letter nor a byte carrying 0x04 gives back pos itself, which nReopenUnit reads as no unit.
int CCeInstance::nFindUnitEdge(int direction, int pos) const {
  const CHenkanContext& c = *pContext;
  const uint8_t unitAttr = uint8_t(fixedKind ? (fixedKind | 0x10) : c.optInputCharKind);
  const bool recover = optRomajiRecover != 0;
  auto belongs = [&](int i, uint8_t prev, bool* letter) {
    const uint8_t a = c.pYomiAttr[i], b = c.pYomi[i];
    if (a & 0x20) return false;
    if ((a & 0x3F) != prev) return false;
    if ((a & 0x14) == 0x14) return false;
    if (a & 0x04) {
      *letter = true;
      return true;
    }
    if (recover) {
      if (!IsAsciiLetter(b)) return false;
      // Going back, at most three letters are taken: with pos 5 the bytes 4, 3 and 2 may belong,
      // while index 1 gives 4 > 3 and ends the run.
      if (direction == 0 && pos - i > 3) return false;
      *letter = true;
      return true;
    }
    if (b < 0x20 || b > 0x7E) return false;
    // Digits and marks can extend the run here but cannot form a unit alone, since they leave the
    // flag unset.
    if (IsAsciiLetter(b)) *letter = true;
    return true;
  };
  bool any = false;
  if (direction == 0) {
    int last = pos;
    uint8_t prev = uint8_t(unitAttr & 0x3F);
    for (int i = std::min<int>(pos, c.nYomiLen) - 1; i >= 0; --i) {
      bool letter = false;
      if (!belongs(i, prev, &letter)) break;
      any = any || letter;
      last = i;
      prev = uint8_t(c.pYomiAttr[i] & 0x3F);
    }
    return any ? last : pos;
  }
  if (pos >= c.nYomiLen) return pos;
  uint8_t prev = uint8_t(unitAttr & 0x3F);
  int i = std::max(pos, 0);
  for (; i < c.nYomiLen; ++i) {
    bool letter = false;
    if (!belongs(i, prev, &letter)) break;
    any = any || letter;
    prev = uint8_t(c.pYomiAttr[i] & 0x3F);
  }
  return any ? i : pos;
}

// Returns 1 when the unit before nCursor was moved back to pending letters, 0 when it was left
// alone. The keys are inserted in front of everything already pending, which fits only a caret at
// the start of it, so a nonzero nPendCursor is refused.
int CCeInstance::nReopenUnit() {
  CHenkanContext& c = *pContext;
  if (c.optKanjiInputMode == 1 || c.nYomiLen == 0 || nPendCursor != 0) return 0;
  const int cursor = std::clamp<int>(nCursor, 0, c.nYomiLen);
  const int s = nFindUnitEdge(0, cursor);
  if (s >= cursor) return 0;
  const uint8_t a = c.pYomiAttr[s];
  if ((a & 0x14) == 0x14) {
    bool same = true;
    for (int i = s; i < cursor && same; ++i) {
      const int k = c.pYomiToKey[i];
      same = k >= 0 && k < c.nKeyLen && c.pKeys[k] == c.pYomi[i];
    }
    if (same) return 0;
  }
  if (!(a & 0x04)) {
    bool letter = false;
    for (int i = s; i < cursor && !letter; ++i) letter = IsAsciiLetter(c.pYomi[i]);
    if (!letter) return 0;
  }
  if ((a & 0x20) && !fAlphaInput) return 0;
  if ((a & 0x10) && (a & 0x0F) != fixedKind) return 0;
  const int ks = nKeyIndexAt(s);
  const int kc = nKeyIndexAt(cursor);
  const int e = (optRomajiRecover == 0 || (a & 0x04)) ? std::max(nFindUnitEdge(1, s), cursor) : cursor;
  const int ke = nKeyIndexAt(e);
  const int unitKeys = ke - ks;
  if (e <= s || unitKeys <= 0 || nPendLen + unitKeys > std::min<int>(nPendMax, 100)) return 0;
  // The unit's typed keys become pending characters in front of those already pending.
  MovePending(unitKeys, 0, nPendLen);
  // r advances to the last byte whose key index is not past the current key, so keys that made one
  // byte share its attributes. With ks 4 and bytes at key indexes 4 and 6, keys 4 and 5 use the
  // first byte and key 6 the second.
  int r = s;
  for (int k = 0; k < unitKeys; ++k) {
    while (r + 1 < e && c.pYomiToKey[r + 1] >= 0 && c.pYomiToKey[r + 1] <= ks + k) ++r;
    abPendKeys[k] = c.pKeys[ks + k];
    abPendAttr[k] = uint8_t(c.pYomiAttr[r] & 0x7F);
    abPendAttr2[k] = c.pYomiAttr2[r];
  }
  // The unit leaves the reading.
  RemoveReadingSpan(s, e, ks, ke);
  nPendLen = int16_t(nPendLen + unitKeys);
  // The caret keeps its place among the keys: with the unit starting at key 4, the cursor at key 6
  // and the end at key 7, three letters are added and nPendCursor becomes 2.
  nPendCursor = int16_t(std::clamp(kc - ks, 0, int(nPendLen)));
  nCursor = int16_t(s);
  return 1;
}

// Deletes forward: the pending letter at nPendCursor if there is one, otherwise the whole reading
// character at nCursor. FnDeleteBefore uses it too, after stepping the cursor back.
void CCeInstance::DeleteAtCursor() {
  CHenkanContext& c = *pContext;
  if (nPendCursor < nPendLen) {
    MovePending(nPendCursor, nPendCursor + 1, nPendLen - nPendCursor - 1);
    --nPendLen;
    return;
  }
  if (nCursor >= c.nYomiLen) return;
  bDeleteReadingRange(nCursor, nNextCharStart(nCursor));
  // A mark that now follows a kana it joins becomes part of that character.
  if (nCursor > 0 && nCursor < c.nYomiLen && IsMark(c.pYomi[nCursor]) &&
      core::IsVoicedPair(c.pYomi[nCursor - 1], c.pYomi[nCursor], 1)) {
    // The mark loses its own key index, and the cursor steps back so that it does not stand
    // between the kana and its mark.
    c.pYomiToKey[nCursor] = -1;
    --nCursor;
  }
}

// Drops clauses from the end and returns how many stay. Outside mode 2 a cursor at 36 or less
// drops them all, whatever pos is.
int CCeInstance::nCutConversion(int pos) {
  CHenkanContext& c = *pContext;
  int n = c.nBunsetsu;
  if ((c.convMode != 2 && nCursor <= 36) || pos <= 0) {
    n = 0;
  } else {
    while (n > 0 && c.pYomiEnd[n] > pos) --n;
    if (c.convMode != 2) {
      // With clause ends at 10, 20, 30, 40 and 50 and both pos and cursor at 45, the fifth clause
      // goes for ending past pos and two more follow, leaving 2. A flag on either of those then
      // brings n down to 0.
      n = std::max(0, n - 2);
      const auto flag = [&](int i) { return i >= 0 && i < 100 && c.abPerBunsetsu[0][c.nFocus + i] != 0; };
      if (n == 1) {
        if (flag(0) || flag(1)) n = 0;
      } else if (n > 1) {
        while (n > 1 && (flag(n - 1) || flag(n - 2))) --n;
        if (n == 1) n = 0;
      }
    }
  }
  c.nBunsetsu = int16_t(n);
  if (c.convMode == 2) RefreshEditClause();
  CeClearMarksFrom(n);
  // Stepping resumes where the last kept clause ends, so the step position, the mark, the written
  // length and the engine must all be set from the same n.
  const int end = c.pYomiEnd[n];
  SetStepPos(end);
  SetStepMark(end);
  c.nHyokiLen = c.pHyokiEnd[n];
  ResetEngineAt(c.nFocus + n);
  fCursorMoved = 0;
  return n;
}

void CCeInstance::ClearInput() {
  CeResetConversion();
  ceSubState = 0;
}

// The key functions -----------------------------------------------------------------------------

void CCeInstance::FnCursorEnd() {
  nCutConversion(0);
  FlushPending();
  // The length is read after the flush, which can change it.
  nCursor = pContext->nYomiLen;
  nReopenUnit();
}

void CCeInstance::FnCursorStart() {
  nCutConversion(0);
  FlushPending();
  if (pContext->optInputCharKind & 0x04) {
    // nReopenUnit looks back from the cursor, so the cursor must stand at 1 for the first unit to
    // be found. If it opens, nCursor is already 0 and only the pending caret has to move.
    nCursor = 1;
    nReopenUnit();
  }
  if (nPendLen == 0) nCursor = 0;
  nPendCursor = 0;
}

void CCeInstance::FnCursorForward() {
  CHenkanContext& c = *pContext;
  fCursorMoved = 1;
  const bool alnumKind = (c.optInputCharKind & 0x04) && !fixedKind && c.optKanjiInputMode == 0;
  if (nPendCursor < nPendLen) {
    ++nPendCursor;
    if (nPendCursor == nPendLen && alnumKind && nCursor < c.nYomiLen &&
        (c.pYomiAttr[nCursor] & 0x3F) == c.optInputCharKind) {
      FlushPending();
      nCursor = int16_t(nNextCharStart(nCursor));
      nReopenUnit();
      nPendCursor = nPendLen;
    }
  } else if (nCursor < c.nYomiLen) {
    FlushPending();
    nCursor = int16_t(nNextCharStart(nCursor));
    if (alnumKind && (nCursor == c.nYomiLen || (c.pYomiAttr[nCursor] & 0x3F) == c.optInputCharKind)) {
      if (nReopenUnit()) nPendCursor = nPendLen;
    }
  } else {
    nReopenUnit();
  }
  nCursor = int16_t(std::clamp<int>(nCursor, 0, c.nYomiLen));
}

void CCeInstance::FnCursorBack() {
  CHenkanContext& c = *pContext;
  if (c.convMode == 2) nCutConversion(0);
  fCursorMoved = 1;
  if (nCursor == 0 && nPendCursor == 0 && c.nFocus > 0) {
    // Back past the start of the reading: the fixed clauses come back as the reading.
    FlushPending();
    // Read before the clauses are unfixed: this length is where the old start of the reading lies
    // once the fixed part is back in front of it.
    const int fixedYomi = c.nFixedYomiLen;
    UnfixClausesFrom(0);
    c.nBunsetsu = 0;
    c.nHyokiLen = 0;
    nCursor = int16_t(std::min<int>(fixedYomi, c.nYomiLen));
    ceSubState = 1;
    ReturnToInput(0);
    return;
  }
  // The kind of what the cursor is about to cross decides below whether the pending letters must
  // be flushed first and whether a unit may be re-opened.
  uint8_t attr;
  if (nPendLen && nPendCursor > 0) attr = abPendAttr[nPendCursor - 1];
  else attr = nCursor > 0 ? c.pYomiAttr[nCursor - 1] : uint8_t(c.optInputCharKind);
  if ((fixedKind && nPendLen) || (attr & 0x3F) != c.optInputCharKind) {
    if (nPendLen) FlushPendingAtCursor();
  }
  if (nPendCursor > 0 && nPendLen) {
    --nPendCursor;
    return;
  }
  if (nCursor > 0) {
    FlushPending();
    if (c.optKanjiInputMode == 0 && (attr & 0x3F) == c.optInputCharKind && (attr & 0x04) && !fixedKind &&
        nReopenUnit()) {
      // The caret came back behind the unit's letters, so this crosses a single key instead of the
      // whole character.
      if (nPendCursor > 0) --nPendCursor;
      return;
    }
    nCursor = int16_t(nPrevCharStart(nCursor));
  }
}

void CCeInstance::FnDeleteBefore() {
  CHenkanContext& c = *pContext;
  const int start = nCursor;
  if (fCursorMoved) nCutConversion(nCursor);
  if (nCursor) fCursorMoved = 1;
  if (nCursor > 0 && nPendLen == 0 && ((c.pYomiAttr[nCursor - 1] & 0x04) || nCursor != c.nYomiLen)) nReopenUnit();
  if (nPendCursor > 0) {
    --nPendCursor;
    DeleteAtCursor();
    if (nPendLen && nPendCursor < nPendLen && !(abPendAttr[nPendCursor] & 0x04)) {
      FlushPendingAtCursor();
      // A negative key index means the cursor landed on a byte joined to the one before it, so it
      // goes back to the start of that character.
      if (nCursor > 0 && nCursor < c.nYomiLen && c.pYomiToKey[nCursor] < 0) nCursor = int16_t(nPrevCharStart(nCursor));
    }
  } else if (nCursor > 0) {
    nCursor = int16_t(nPrevCharStart(nCursor));
    DeleteAtCursor();
  }
  if (nCursor) fCursorMoved = 1;
  // In mode 2 an edit ahead of the step position passes 0 and drops every clause; one at or after
  // it keeps the clauses that end by the cursor.
  if (c.convMode == 2) nCutConversion(nCursor < nGetStepPos() ? 0 : nCursor);
  if (nPendLen == 0 && nCursor == c.nYomiLen) {
    if (fTempAlnum && (nCursor == 0 || !(c.pYomiAttr[nCursor - 1] & 0x10))) EndTempAlnum();
    nReopenUnit();
  }
  // Re-opening a unit above can move nCursor as well, so the cut is repeated with the final
  // position. If only a pending letter went and nCursor stayed, nothing is cut outside mode 2.
  if (nCursor != start || c.convMode == 2) nCutConversion(nCursor);
  if (c.convMode == 2 && c.nBunsetsu == 0 && ceSubState != 1) {
    ceSubState = 1;
    nCandIndex = nCandCount = 0;
  }
  if (c.nYomiLen == 0 && nPendLen == 0) {
    if (c.nFocus > 0) ReturnToInput(1);
    else ClearInput();
  }
}

void CCeInstance::FnDeleteAt() {
  CHenkanContext& c = *pContext;
  if (nCursor >= c.nYomiLen && nPendCursor >= nPendLen) return;
  if (fCursorMoved) nCutConversion(nCursor);
  nReopenUnit();
  DeleteAtCursor();
  if (nPendLen && nPendCursor < nPendLen && nCursor < c.nYomiLen && !(c.pYomiAttr[nCursor] & 0x04)) {
    FlushPendingAtCursor();
    if (nCursor > 0 && nCursor < c.nYomiLen && c.pYomiToKey[nCursor] < 0) nCursor = int16_t(nPrevCharStart(nCursor));
  }
  nCutConversion(nCursor);
  if (nPendLen == 0 && nCursor == c.nYomiLen) nReopenUnit();
  if (c.nYomiLen == 0 && nPendLen == 0) {
    if (c.nFocus > 0) ReturnToInput(1);
    else ClearInput();
  }
  // ClearInput sets ceSubState to 0, so deleting the last character also ends the temporary mode.
  if (ceSubState == 0 && fTempAlnum) EndTempAlnum();
}

void CCeInstance::FnEndTempAlnum() {
  if (fTempAlnum) EndTempAlnum();
}

// Tests whether the first letter turns into something else when its unit is re-opened and flushed
// again. On 1 the first byte has changed and the held clauses are dropped, as they were made for
// the old reading. On 0 the cursor is put back, limited to the reading's length.
int CCeInstance::nRecoverLeadingLetter() {
  CHenkanContext& c = *pContext;
  if (c.nYomiLen == 0 || nPendLen != 0 || c.optKanjiInputMode != 0) return 0;
  if (c.pYomiAttr[0] & (0x80 | 0x40 | 0x10 | 0x04)) return 0;
  const uint8_t first = c.pYomi[0];
  if (!IsAsciiLetter(first)) return 0;
  const int saved = nCursor;
  nCursor = 1;
  if (!nReopenUnit()) {
    nCursor = int16_t(saved);
    return 0;
  }
  FlushPending();
  if (c.pYomi[0] != first) {
    c.nBunsetsu = 0;
    c.nHyokiLen = 0;
    return 1;
  }
  nCursor = int16_t(std::min<int>(saved, c.nYomiLen));
  return 0;
}

}  // namespace ovra::ce
