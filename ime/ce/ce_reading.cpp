// Reading buffer primitives: the live reading of the conversion context is four parallel arrays
// (reading bytes, two attribute bytes each, and per reading position the index of the typed key
// where its character starts, -1 inside a character) plus the typed keys. These operations keep
// them consistent when the editing operations insert, delete, move or cut.
#include <algorithm>
#include <cstring>

#include "common/char_conv.h"
#include "ime/ce/ce_instance.h"
#include "ime/core/bunsetsu_checker.h"
#include "ime/core/cand_records.h"
#include "ime/core/henkan_context.h"

namespace ovra::ce {

// Steps through, edits and measures the live reading by byte position. A negative entry in
// pYomiToKey marks a position inside a character, and the entry at nYomiLen holds nKeyLen as an
// end mark. Insertion and deletion translate positions to typed keys with nKeyIndexAt, move the
// bytes, then shift the map and rewrite that end mark. nFitComposition uses nYomiPosAtWidth to
// find where the text outgrows its limit and shortens the reading and the keys together.
int CCeInstance::nPrevCharStart(int pos) const {
  const CHenkanContext& c = *pContext;
  if (pos <= 0) return 0;
  int p = std::min<int>(pos, c.nYomiLen) - 1;
  while (p > 0 && c.pYomiToKey[p] < 0) --p;
  return std::max(p, 0);
}

// Returns nYomiLen when no later character starts. With the map {0, -1, 2}, position 0 leads to 2,
// because position 1 lies inside the first character.
int CCeInstance::nNextCharStart(int pos) const {
  const CHenkanContext& c = *pContext;
  if (pos >= c.nYomiLen) return c.nYomiLen;
  int p = std::max(pos, 0) + 1;
  while (p < c.nYomiLen && c.pYomiToKey[p] < 0) ++p;
  return p;
}

// Inside a character this gives the key of the next character start, not of the one around it:
// with the map {0, -1, 2}, position 1 yields 2. At or beyond the end it gives nKeyLen, so the
// result can be used directly as an end index.
int CCeInstance::nKeyIndexAt(int pos) const {
  const CHenkanContext& c = *pContext;
  if (pos >= c.nYomiLen) return c.nKeyLen;
  for (int i = std::max(pos, 0); i < c.nYomiLen; ++i) {
    if (c.pYomiToKey[i] >= 0) return std::min<int>(c.pYomiToKey[i], c.nKeyLen);
  }
  return c.nKeyLen;
}

// Leaves pYomiToKey to the caller, since its entries need a new value as well as a new place. The
// ranges may overlap, hence memmove.
void CCeInstance::MoveReading(int to, int from, int count) {
  if (count <= 0) return;
  CHenkanContext& c = *pContext;
  std::memmove(c.pYomi + to, c.pYomi + from, size_t(count));
  std::memmove(c.pYomiAttr + to, c.pYomiAttr + from, size_t(count));
  std::memmove(c.pYomiAttr2 + to, c.pYomiAttr2 + from, size_t(count));
}

void CCeInstance::MovePending(int to, int from, int count) {
  if (count <= 0) return;
  std::memmove(abPendKeys + to, abPendKeys + from, size_t(count));
  std::memmove(abPendAttr + to, abPendAttr + from, size_t(count));
  std::memmove(abPendAttr2 + to, abPendAttr2 + from, size_t(count));
}

// Both limits include the fixed part and are tested before anything moves, so on false the reading
// is intact and only the cursor may have been clamped. A null attr2 stands for zeros, and a null
// map gives each byte the key of the same index.
bool CCeInstance::bInsertReading(int yomiLen, int keyLen, const uint8_t* yomi, const uint8_t* attr,
                                 const uint8_t* attr2, const uint8_t* keys, const int16_t* map) {
  CHenkanContext& c = *pContext;
  nCursor = int16_t(std::clamp<int>(nCursor, 0, c.nYomiLen));
  if (yomiLen < 0 || keyLen < 0) return false;
  if (c.nFixedYomiLen + c.nYomiLen + yomiLen > core::kMaxYomi) return false;
  if (c.nFixedKeyLen + c.nKeyLen + keyLen > core::kMaxKeys) return false;
  const int at = nCursor;
  const int kp = nKeyIndexAt(at);
  // Make room.
  if (at < c.nYomiLen) MoveReading(at + yomiLen, at, c.nYomiLen - at);
  if (kp < c.nKeyLen && keyLen) std::memmove(c.pKeys + kp + keyLen, c.pKeys + kp, size_t(c.nKeyLen - kp));
  // Runs downwards because the entries move up within the same array; upwards it would overwrite
  // entries not yet read. The end mark at nYomiLen moves along.
  for (int i = c.nYomiLen; i >= at; --i) {
    const int16_t v = c.pYomiToKey[i];
    c.pYomiToKey[i + yomiLen] = v >= 0 ? int16_t(v + keyLen) : int16_t(-1);
  }
  // The new bytes with their keys; a typed index of -1 starts no character.
  std::memcpy(c.pYomi + at, yomi, size_t(yomiLen));
  std::memcpy(c.pYomiAttr + at, attr, size_t(yomiLen));
  if (attr2) std::memcpy(c.pYomiAttr2 + at, attr2, size_t(yomiLen));
  else std::memset(c.pYomiAttr2 + at, 0, size_t(yomiLen));
  if (keyLen) std::memcpy(c.pKeys + kp, keys, size_t(keyLen));
  for (int t = 0; t < yomiLen; ++t) {
    const int v = map ? map[t] : t;
    // Map values count from the first inserted key. With kp 4 and two keys, {0, -1, 1} is stored
    // as 4, -1, 5.
    c.pYomiToKey[at + t] = v < 0 ? int16_t(-1) : int16_t(std::min(kp + v, kp + keyLen));
  }
  c.nKeyLen = int16_t(c.nKeyLen + keyLen);
  c.nYomiLen = int16_t(c.nYomiLen + yomiLen);
  if (at + yomiLen == c.nYomiLen) c.pYomiToKey[c.nYomiLen] = c.nKeyLen;
  c.pYomi[c.nYomiLen] = 0;
  nCursor = int16_t(at + yomiLen);
  return true;
}

// The range is widened to whole characters first: with the map {0, -1, 2, 3}, deleting 1 to 2
// removes 0 to 2. An empty range at a character start returns false.
bool CCeInstance::bDeleteReadingRange(int start, int end) {
  CHenkanContext& c = *pContext;
  end = std::min<int>(end, c.nYomiLen);
  start = std::max(start, 0);
  if (end < start) return false;
  while (start > 0 && c.pYomiToKey[start] < 0) --start;
  while (end < c.nYomiLen && c.pYomiToKey[end] < 0) ++end;
  if (start >= end) return false;
  const int ks = nKeyIndexAt(start);
  const int ke = end >= c.nYomiLen ? c.nKeyLen : nKeyIndexAt(end);
  const int removed = end - start;
  RemoveReadingSpan(start, end, ks, ke);
  // A cursor behind the range moves back with the text and one inside it lands on the start. After
  // removing 2 to 5, a cursor at 6 becomes 3 and one at 4 becomes 2.
  if (nCursor >= end) nCursor = int16_t(nCursor - removed);
  else if (nCursor > start) nCursor = int16_t(start);
  nCursor = int16_t(std::clamp<int>(nCursor, 0, c.nYomiLen));
  return true;
}

// Takes the key span from the caller and leaves the cursor alone. Each end is clamped before its
// start, so neither removed count can be negative.
void CCeInstance::RemoveReadingSpan(int start, int end, int keyStart, int keyEnd) {
  CHenkanContext& c = *pContext;
  end = std::clamp<int>(end, 0, c.nYomiLen);
  start = std::clamp(start, 0, end);
  keyEnd = std::clamp<int>(keyEnd, 0, c.nKeyLen);
  keyStart = std::clamp(keyStart, 0, keyEnd);
  const int removed = end - start, removedKeys = keyEnd - keyStart;
  MoveReading(start, end, c.nYomiLen - end);
  std::memmove(c.pKeys + keyStart, c.pKeys + keyEnd, size_t(c.nKeyLen - keyEnd));
  // Runs upwards because the entries move down, and includes the end mark.
  for (int i = end; i <= c.nYomiLen; ++i) {
    const int16_t v = c.pYomiToKey[i];
    c.pYomiToKey[i - removed] = v >= 0 ? int16_t(v - removedKeys) : int16_t(-1);
  }
  c.nYomiLen = int16_t(c.nYomiLen - removed);
  c.nKeyLen = int16_t(c.nKeyLen - removedKeys);
  c.pYomiToKey[c.nYomiLen] = c.nKeyLen;
  // No terminator: after a whole commit the bytes stay for the commit undo.
}

// Counts in characters, which nFitComposition doubles to bytes. A clause without replacement text
// adds nothing. Otherwise it costs the mark alone when optCommentPos is 1, or up to 80 characters
// of text plus both brackets.
int CCeInstance::nCommentWidth(int first, int end) const {
  if (!pChecker) return 0;
  int width = 0;
  for (int m = std::max(first, 0); m < end && m < 100; ++m) {
    const int t0 = std::clamp<int>(pChecker->awReplaceStart[m], 0, 200);
    const int t1 = std::clamp<int>(pChecker->awReplaceStart[m + 1], t0, 200);
    const int span = std::min(t1 - t0, 80);
    if (span <= 0) continue;
    width += optCommentPos == 1 ? nCommentMark : span + nCommentOpen + nCommentClose;
  }
  return width;
}

// Returns 0 when nothing was changed, 2 when the reading was cut, and 1 when the clauses were
// dropped but no cut was made. Type 1 looks at the reading alone; other types first test whether
// the converted text and the reading up to nKindBase fit.
int CCeInstance::nFitComposition(int type) {
  CHenkanContext& c = *pContext;
  const int width = c.nFixedHyokiLen + 2 * nCommentWidth(0, c.nFocus);
  if (type == 1) {
    const int p = nYomiPosAtWidth(0, c.nYomiLen, maxCompBytes - width);
    if (p <= 0) return 0;
    c.nYomiLen = int16_t(p);
    c.nKeyLen = int16_t(std::max(0, int(c.pYomiToKey[p])));
    c.pYomiToKey[p] = c.nKeyLen;
    nCursor = int16_t(p);
    return 2;
  }
  const int room = maxCompBytes - width - c.nHyokiLen;
  if (room > 0 && nYomiPosAtWidth(0, nKindBase, room) == 0) return 0;
  // The clauses are given up before cutting, since they describe a reading that is about to become
  // shorter; the whole reading is then measured as unconverted input.
  c.nBunsetsu = 0;
  c.nHyokiLen = 0;
  nKindBase = c.nYomiLen;
  const int p = nYomiPosAtWidth(0, c.nYomiLen, maxCompBytes - width);
  if (p <= 0) return 1;
  nKindBase = int16_t(p);
  c.nYomiLen = int16_t(p);
  c.nKeyLen = int16_t(nKeyIndexAt(p));
  c.pYomiToKey[p] = c.nKeyLen;
  nCursor = int16_t(p);
  return 2;
}

void CCeInstance::RecheckClauses(int first, int end) {
  for (int m = std::max(first, 0); m < end && m < 100; ++m) CoreRecheckClause(m);
}

int CCeInstance::nCandTextOffset(int index) const {
  const CHenkanContext& c = *pContext;
  if (index < 0 || index >= c.nCand || !c.pCandList) return 0;
  core::CANDITEM item;
  // Copied out as bytes, so the record needs no particular alignment in the list.
  std::memcpy(&item, c.pCandList + size_t(index) * core::kCandItemBytes, sizeof(item));
  return item.textOffset;
}

// Walks runs of equal attribute, adding display bytes until the width is exceeded, and returns the
// cut relative to start. When the whole range fits the answer is 0, which callers read as nothing
// to cut.
int CCeInstance::nYomiPosAtWidth(int start, int count, int width) const {
  const CHenkanContext& c = *pContext;
  const unsigned w = uint16_t(width);
  const int end = std::min<int>(std::max(start, 0) + std::max(count, 0), c.nYomiLen);
  const uint8_t* y = c.pYomi;
  const uint8_t* a = c.pYomiAttr;
  const int16_t* map = c.pYomiToKey;
  const bool currentAlnum = (c.optInputCharKind & 0x04) != 0;
  unsigned bytes = 0;
  int found = -1;
  for (int i = std::max(start, 0); i < end && found < 0;) {
    int j = i + 1;
    while (j < end && a[j] == a[i]) ++j;
    // Bit 0x10 means that the run carries its own kind in the attribute; otherwise the current
    // option decides.
    const bool fixed = (a[i] & 0x10) != 0;
    const int kind = fixed ? (a[i] & 0x1F) : c.optInputCharKind;
    int shown;
    if (kind & 0x04) {
      if (fixed) {
        shown = j - i;
      } else {
        const int ks = nKeyIndexAt(i);
        const int ke = j >= c.nYomiLen ? c.nKeyLen : nKeyIndexAt(j);
        // Such a run is measured by its typed keys, not by its reading bytes, as the two counts
        // can differ.
        shown = std::max(0, ke - ks);
      }
    } else {
      shown = j - i;
    }
    const unsigned runStart = bytes;
    if (kind & 0x08) {
      bytes += 2u * unsigned(shown);
      if (bytes > w) {
        if (!fixed && currentAlnum) {
          found = i;
          for (int k = i; k < c.nYomiLen && k < j; ++k) {
            if (map[k] >= 0 && unsigned(2 * map[k]) <= w) found = k;
          }
        } else {
          // The room left in the run, two bytes per position: with width 10, 4 bytes used before
          // the run and i at 3, the cut falls at 3 + 3 = 6.
          found = i + int((w - runStart) / 2);
        }
      }
    } else if ((kind & 0x04) && !fixed) {
      bytes += 2u * unsigned(shown);
      if (bytes > w) {
        found = i;
        for (int k = i; k < c.nYomiLen && k < j; ++k) {
          if (map[k] >= 0 && unsigned(2 * map[k]) <= w) found = k;
        }
      }
    } else {
      const int noVu = (kind & 0x06) ? 0 : 1;
      for (int k = i; k < j;) {
        int take = 1;
        // A voiced pair is two reading bytes shown as one character, so it costs 2 display bytes
        // and is never cut in the middle.
        if (k + 1 < j && core::IsVoicedPair(y[k], y[k + 1], noVu)) take = 2;
        bytes += 2;
        if (bytes > w) {
          found = k;
          break;
        }
        k += take;
      }
    }
    i = j;
  }
  if (found < 0) return 0;
  found = std::min(found, end);
  while (found > 0 && found < c.nYomiLen && map[found] < 0) --found;
  return std::max(0, found - std::max(start, 0));
}

}  // namespace ovra::ce
