/*
 * Holds the state of one composition and converts its text between kana, letter case and character
 * width. The reading, key and written-form arrays each hold a fixed part followed by a live part;
 * the member pointers mark where the live part begins, and bAdvanceFocus and bRetreatFocus move
 * that border by whole clauses. Pointers, lengths, clause boundaries and the reading-to-key map
 * must therefore change together. Learned width choices travel between this object and a settings
 * block through SyncCharGroupFlags and ApplyCharGroupFlags. The candidate list and text pool are
 * heap buffers that grow in steps.
 */
#include "ime/core/henkan_context.h"

#include <algorithm>
#include <cstring>

#include "common/char_conv.h"
#include "ime/core/core_alloc.h"

namespace ovra::core {

namespace {

constexpr char16_t kKidou[] = {0x8D77, 0x52D5, 0};  // 起動, offered for an address reading

// Brings half-width and full-width letters to half-width small ones, and the full-width colon to
// the plain one. Other full-width characters stay as they are.
char16_t FoldAscii(char16_t c) {
  if (c >= u'A' && c <= u'Z') return char16_t(c + 0x20);
  if (c >= 0xFF21 && c <= 0xFF3A) return char16_t(c - 0xFF21 + u'a');  // full-width capitals
  if (c >= 0xFF41 && c <= 0xFF5A) return char16_t(c - 0xFF41 + u'a');
  if (c == 0xFF1A) return u':';
  return c;
}

// Folds the text but not the word, so the word has to be given in small half-width letters.
bool StartsWithNoCase(const char16_t* text, int len, const char* word) {
  int n = int(std::strlen(word));
  if (len < n) return false;
  for (int i = 0; i < n; ++i) {
    if (FoldAscii(text[i]) != char16_t(uint8_t(word[i]))) return false;
  }
  return true;
}

// Clears 42 bytes and copies at most 40, which leaves the list zero-terminated however long the
// source is. The destination must have all 42.
void CopyList(uint8_t* dst, const char* src) {
  std::memset(dst, 0, 42);
  std::memcpy(dst, src, std::min<size_t>(std::strlen(src), 40));
}

// Returns cap itself when no zero is found, which callers use to detect an overlong list.
int ListLen(const uint8_t* list, int cap) {
  int n = 0;
  while (n < cap && list[n]) ++n;
  return n;
}

bool ListHas(const uint8_t* list, int cap, uint8_t b) {
  for (int i = 0; i < cap && list[i]; ++i) {
    if (list[i] == b) return true;
  }
  return false;
}

// The groups of the width selection word: option (learn) bit, mask, half and full bits.
struct WidthGroup {
  uint32_t learn, mask, half, full;
};
constexpr WidthGroup kGroups[3] = {
    {0x4, 0xF, 0x1, 0x2}, {0x400, 0xF00, 0x100, 0x200}, {0x40000, 0xF0000, 0x10000, 0x20000}};

}  // namespace

// The settings block may be null after a failed allocation, so the methods using it test the
// pointer first. Options are not set here; that takes a call of SetDefaultOptions.
CHenkanContext::CHenkanContext(IHenkanOwner* owner) : pOwner(owner) {
  pWidthLearn = static_cast<CTXSETTINGS*>(CoreAllocZero(sizeof(CTXSETTINGS)));
  ClearComposition();
}

CHenkanContext::~CHenkanContext() {
  CoreFree(pCandPool);
  CoreFree(pCandList);
  CoreFree(pWidthLearn);
}

void CHenkanContext::SetDefaultOptions() {
  optInputAssist = 1;
  optRomajiRepair = 7;
  optKanaRepair = 7;
  optRomajiAuto = 0;
  optDeepAnalysis = 1;
  optContextAnalysis = 1;
  optAnaphora = 1;
  optPredictShow = 1;
  optPredictFreq = 0;
  optInputCharKind = 1;
  convMode = 0;
  optCompoundDetail = 0;
  optKougo = 0;
  optJoshiRecover = 0;
  optKakkoConv = 1;
  optWordComment = 1;
  optKousei = 1;
  optKouseiJoshi = 15;
  optKouseiRanuki = 1;
  optKouseiShuushoku = 1;
  optKouseiHitei = 1;
  optKouseiKanazukai = 1;
  optKouseiGoyou = 1;
  optKouseiDouongo = 1;
  widthPairs = 1;
  // Sets the learn bit of all three groups, so the effective widths come from widthSel, here full,
  // half and full for the first, second and third group.
  widthSettingBits = 0x40404;
  widthSel = 0x20102;
  optCompletionAdd = 1;
  optSymbolTables = 1;
  dicStateWords[0] = dicStateWords[1] = 1;
  CopyList(abOtherSymbols, " ~\xA1\xA2\xA3\xA4\xA5");
  CopyList(abLearnSymbols,
           "!\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}");
  // Has to follow the copy of abLearnSymbols, from which the full-width list is derived.
  RebuildCharSet();
}

// Resets lengths, marks and pointers but leaves the text arrays' old contents in place; they are
// meaningless beyond the zero lengths. Reading, attributes and key map start after a head room, so
// a few entries in front of the live start are addressable.
void CHenkanContext::ClearComposition() {
  nBunsetsu = nYomiLen = nKeyLen = nHyokiLen = nFocus = 0;
  nFixedYomiLen = nFixedKeyLen = nFixedHyokiLen = 0;
  nStepType = nStepPos = nStepRestart = nStepYomiLen = nStepHyokiLen = 0;
  nFirstSegPos = nAutoShift = 0;
  pHyoki = wHyoki;
  pBunsetsu = aBunsetsu;
  pYomiEnd = awYomiEnd;
  pHyokiEnd = awHyokiEnd;
  pYomi = abYomi + kYomiHeadRoom;
  pYomiAttr = abYomiAttr + kYomiHeadRoom;
  pYomiAttr2 = abYomiAttr2;
  pKeys = abKeys;
  pYomiToKey = awYomiToKey + kYomiHeadRoom;
  pYomiToKey[0] = 0;
  // Boundary arrays hold one entry more than there are clauses: clause k runs from entry k to
  // entry k + 1, so entry 0 is the start.
  awYomiEnd[0] = 0;
  awHyokiEnd[0] = 0;
  std::memset(abPerBunsetsu, 0, sizeof(abPerBunsetsu));
  std::memset(abAnnotation, 0, sizeof(abAnnotation));
  editClauseState = 0;
  std::memset(awMark, 0, sizeof(awMark));
  std::memset(abMark, 0, sizeof(abMark));
  std::memset(abMark, uint8_t(markDefault), 30);
}

// Replaces the live reading and returns how much of it was kept. The fixed part uses up some of
// the kMaxYomi bytes, so the new text is cut to what remains.
int CHenkanContext::SetYomi(const uint8_t* yomi, int len, const uint8_t* attr) {
  int room = kMaxYomi - nFixedYomiLen;
  if (len < 0) len = 0;
  if (len > room) len = room;
  if (len > 0) std::memcpy(pYomi, yomi, size_t(len));
  for (int i = 0; i < len; ++i) {
    pYomiAttr[i] = attr ? attr[i] : 0;
    pYomiAttr2[i] = 0;
    // -1 marks a reading byte at which no key position is known. The entry behind the last byte is
    // set to the key length, which gives the map an end point.
    pYomiToKey[i] = -1;
  }
  pYomi[len] = 0;
  pYomiToKey[len] = nKeyLen;
  nYomiLen = int16_t(len);
  return len;
}

namespace {

// Checks one clause's boundaries before anyone indexes with them: ordered, within the lengths, and
// even for the written form, whose offsets are bytes of 16-bit units. The span may already be
// filled in when the result is false, so it must not be used then.
bool SpanOf(const int16_t* yEnd, const int16_t* hEnd, int count, int k, int yomiLen, int hyokiBytes,
            CLAUSESPAN* s) {
  if (k < 0 || k >= std::min(count, kMaxBunsetsu)) return false;
  const int yl = std::clamp(yomiLen, 0, kMaxYomi), hl = std::clamp(hyokiBytes, 0, kMaxHyokiBytes);
  s->y0 = yEnd[k];
  s->y1 = yEnd[k + 1];
  s->h0 = hEnd[k];
  s->h1 = hEnd[k + 1];
  return s->y0 >= 0 && s->y0 <= s->y1 && s->y1 <= yl && s->h0 >= 0 && s->h0 <= s->h1 &&
         s->h1 <= hl && !(s->h0 & 1) && !(s->h1 & 1);
}

}  // namespace

bool CHenkanContext::bAccSpan(int k, CLAUSESPAN* span) const {
  return SpanOf(awAccYomiEnd, awAccHyokiEnd, nAccBunsetsu, k, nAccYomiLen, nAccHyokiLen, span);
}

bool CHenkanContext::bResultSpan(int k, CLAUSESPAN* span) const {
  return SpanOf(awResultYomiEnd, awResultHyokiEnd, nResultBunsetsu, k, nResultYomiLen,
                nResultHyokiLen, span);
}

// Goes through the moving pointers, so k counts from the first live clause, not from the start of
// the composition.
bool CHenkanContext::bLiveSpan(int k, CLAUSESPAN* span) const {
  return SpanOf(pYomiEnd, pHyokiEnd, nBunsetsu, k, nYomiLen, nHyokiLen, span);
}

// Fixes the first n live clauses. With boundaries 0 3 5 9, advancing by one leaves 0 and then the
// live 0 2 6; advancing again gives 0 3 and the live 0 4. Fixed entries are thus counted from the
// composition start, live ones from the live start.
bool CHenkanContext::bAdvanceFocus(int n) {
  if (n <= 0 || n > nBunsetsu) return false;
  const int yDelta = pYomiEnd[n];
  const int hDelta = pHyokiEnd[n];
  // Finds the key position belonging to the new border. Reading bytes without a key are skipped,
  // and if none at or after the border has one, all live keys become fixed.
  int kDelta = nKeyLen;
  for (int i = yDelta; i <= nYomiLen; ++i) {
    if (pYomiToKey[i] >= 0) {
      kDelta = pYomiToKey[i];
      break;
    }
  }
  // The clauses that become fixed keep their boundaries counted from the composition start, so
  // that the focus can move back; the live ones are rebased on the new live start.
  for (int i = 0; i < n; ++i) {
    pYomiEnd[i] = int16_t(pYomiEnd[i] + nFixedYomiLen);
    pHyokiEnd[i] = int16_t(pHyokiEnd[i] + nFixedHyokiLen);
  }
  // Key positions of the bytes being fixed change to counting from the composition start, like
  // their clause boundaries.
  for (int i = 0; i < yDelta; ++i) {
    if (pYomiToKey[i] >= 0) pYomiToKey[i] = int16_t(pYomiToKey[i] + nFixedKeyLen);
  }
  // Includes entry n, which becomes 0 and serves as the start of the new live part.
  for (int i = n; i <= nBunsetsu; ++i) {
    pYomiEnd[i] = int16_t(pYomiEnd[i] - yDelta);
    pHyokiEnd[i] = int16_t(pHyokiEnd[i] - hDelta);
  }
  for (int i = yDelta; i <= nYomiLen; ++i) {
    if (pYomiToKey[i] >= 0) pYomiToKey[i] = int16_t(pYomiToKey[i] - kDelta);
  }
  pYomi += yDelta;
  pYomiAttr += yDelta;
  pYomiAttr2 += yDelta;
  pYomiToKey += yDelta;
  pKeys += kDelta;
  // hDelta counts bytes while pHyoki points to 16-bit units, hence the half.
  pHyoki += hDelta / 2;
  pBunsetsu += n;
  pYomiEnd += n;
  pHyokiEnd += n;
  // The lengths change last, because the loops above still need the old ones as their limits.
  nBunsetsu = int16_t(nBunsetsu - n);
  nYomiLen = int16_t(nYomiLen - yDelta);
  nKeyLen = int16_t(nKeyLen - kDelta);
  nHyokiLen = int16_t(nHyokiLen - hDelta);
  nFocus = int16_t(nFocus + n);
  nFixedYomiLen = int16_t(nFixedYomiLen + yDelta);
  nFixedKeyLen = int16_t(nFixedKeyLen + kDelta);
  nFixedHyokiLen = int16_t(nFixedHyokiLen + hDelta);
  return true;
}

// The inverse of bAdvanceFocus: the last n fixed clauses become live again. From the stored
// boundaries 0 3 0 4 with two clauses and 5 bytes fixed, going back by one takes base 3 and shift
// 2, leaving 0 and the live 0 2 6.
bool CHenkanContext::bRetreatFocus(int n) {
  if (n <= 0 || n > nFocus) return false;
  const int f = nFocus;
  // This entry is still counted from the composition start, so it is directly the length that
  // stays fixed.
  const int baseY = awYomiEnd[f - n];
  const int baseH = awHyokiEnd[f - n];
  const int yDelta = nFixedYomiLen - baseY;
  const int hDelta = nFixedHyokiLen - baseH;
  uint8_t* yomiStart = abYomi + kYomiHeadRoom;
  int16_t* keyMap = awYomiToKey + kYomiHeadRoom;
  // Same search as when advancing, but over the bytes being released; if none of them has a key
  // position, no keys move back.
  int baseK = nFixedKeyLen;
  for (int i = baseY; i < nFixedYomiLen; ++i) {
    if (keyMap[i] >= 0) {
      baseK = keyMap[i];
      break;
    }
  }
  const int kDelta = nFixedKeyLen - baseK;
  // The live entries now lie further from the live start and are shifted up. Entry 0 turns from 0
  // into the end of the last released clause.
  for (int i = 0; i <= nBunsetsu; ++i) {
    pYomiEnd[i] = int16_t(pYomiEnd[i] + yDelta);
    pHyokiEnd[i] = int16_t(pHyokiEnd[i] + hDelta);
  }
  for (int i = 0; i <= nYomiLen; ++i) {
    if (pYomiToKey[i] >= 0) pYomiToKey[i] = int16_t(pYomiToKey[i] + kDelta);
  }
  // The released entries drop the part that stays fixed; the first of them becomes 0.
  for (int i = f - n; i < f; ++i) {
    awYomiEnd[i] = int16_t(awYomiEnd[i] - baseY);
    awHyokiEnd[i] = int16_t(awHyokiEnd[i] - baseH);
  }
  for (int i = baseY; i < nFixedYomiLen; ++i) {
    if (keyMap[i] >= 0) keyMap[i] = int16_t(keyMap[i] - baseK);
  }
  // The pointers are computed afresh from the array starts, with the same head room as in
  // ClearComposition; the two places have to agree.
  pYomi = yomiStart + baseY;
  pYomiAttr = abYomiAttr + kYomiHeadRoom + baseY;
  pYomiAttr2 = abYomiAttr2 + baseY;
  pYomiToKey = keyMap + baseY;
  pKeys = abKeys + baseK;
  pHyoki = wHyoki + baseH / 2;
  pBunsetsu = aBunsetsu + (f - n);
  pYomiEnd = awYomiEnd + (f - n);
  pHyokiEnd = awHyokiEnd + (f - n);
  nBunsetsu = int16_t(nBunsetsu + n);
  nYomiLen = int16_t(nYomiLen + yDelta);
  nKeyLen = int16_t(nKeyLen + kDelta);
  nHyokiLen = int16_t(nHyokiLen + hDelta);
  nFocus = int16_t(f - n);
  nFixedYomiLen = int16_t(baseY);
  nFixedKeyLen = int16_t(baseK);
  nFixedHyokiLen = int16_t(baseH);
  return true;
}

// Lets the owner turn typed keys into a reading, then replaces marks by their left neighbour.
// Without an owner the result is -1 and the lengths are 0.
int CHenkanContext::TypedToYomi(const uint8_t* keys, const uint8_t* keyAttrs,
                                const uint8_t* keyAttrs2, int count, uint8_t* outYomi,
                                uint8_t* outAttr, uint8_t* outAttr2, int16_t* outYomiLen,
                                int16_t* outKeyLen, int16_t* outMap, uint8_t prevChar) {
  if (outYomiLen) *outYomiLen = 0;
  if (outKeyLen) *outKeyLen = 0;
  if (!pOwner) return -1;
  const int r = pOwner->nTypedToYomi(keys, keyAttrs, keyAttrs2, uint16_t(count), outYomi, outAttr,
                                     outAttr2, outYomiLen, outKeyLen, outMap);
  const int n = outYomiLen ? *outYomiLen : 0;
  // Each replacement sees the already replaced byte on its left.
  for (int i = 0; i < n && outYomi; ++i) {
    const uint8_t left = i == 0 ? prevChar : outYomi[i - 1];
    // The first byte is judged by prevChar; when that is 0 there is no left context and the byte
    // stays as it is.
    if (left) outYomi[i] = pOwner->nAutoReplaceMark(left, outYomi[i]);
  }
  return r;
}

// The owner also reports a new length and cursor, which are dropped here; the caller gets just its
// return value.
int CHenkanContext::ReplaceYomiChars(int kind, int len, const uint8_t* yomi, const uint8_t* attr,
                                     const uint8_t* attr2, uint8_t* outYomi, uint8_t* outAttr,
                                     uint8_t* outAttr2) {
  if (!bCanReplaceYomi() || len <= 0) return 0;
  int lenOut = 0, cursorOut = 0;
  return pOwner->nReplaceYomiChars(kind, len, len, yomi, attr, attr2, &lenOut, &cursorOut, outYomi,
                                   outAttr, outAttr2);
}

// Applies to clauses flagged as addresses and to position 0. *out is set on a hit and otherwise
// left alone.
bool CHenkanContext::bIsUrlYomi(const char16_t* text, int len, uint32_t flags, int skip,
                                const char16_t** out) const {
  if (!(flags & kBunAddress) || skip != 0 || !text) return false;
  const uint32_t opt = pOwner ? pOwner->UrlOptionWord() : 0;
  bool hit = false;
  // The colon is part of the match, so "https:" does not count: its s stands where the colon is
  // expected.
  if ((opt & 0x01) && len >= 5 && StartsWithNoCase(text, len, "http:")) hit = true;
  if (!hit && (opt & 0x02) && len >= 7 && StartsWithNoCase(text, len, "mailto:")) hit = true;
  if (hit && out) *out = kKidou;
  return hit;
}

// The low byte of mode picks the conversion, the next byte a change of letter case: 0x0204 means
// conversion 4, then case style 2. No output size is passed, so the caller must provide enough
// room.
int CHenkanContext::nConvertText(int mode, const uint8_t* yomi, int count, char16_t* out) const {
  if (count <= 0) {
    if (out) out[0] = 0;
    return 0;
  }
  int n = 0;
  if ((mode & 0xFF) == 4) {
    for (int i = 0; i < count && yomi[i]; ++i) out[n++] = ConvKanaKeyChar(yomi[i]);
    out[n] = 0;
  } else {
    n = KanaKeyBytesToKana(yomi, count, out, (mode & 1) ? 1 : 2, uint16_t(widthPairs));
  }
  const int v = (mode >> 8) & 0xFF;
  if (v < 1 || v > 3) return n;
  auto isLower = [](char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= 0xFF41 && c <= 0xFF5A);
  };
  auto isUpper = [](char16_t c) {
    return (c >= u'A' && c <= u'Z') || (c >= 0xFF21 && c <= 0xFF3A);
  };
  auto isLetter = [&](char16_t c) { return isLower(c) || isUpper(c); };
  if (v == 1) {
    for (int i = 0; i < n; ++i) {
      // Small and capital letters are 0x20 apart in both the half-width and the full-width range,
      // so one offset serves both.
      if (isLower(out[i])) out[i] = char16_t(out[i] - 0x20);
      else if (isUpper(out[i])) out[i] = char16_t(out[i] + 0x20);
    }
    return n;
  }
  // Style 2 capitalises the first character alone, style 3 also letters after certain marks, and
  // both lower the other capitals. "ab-cd" becomes "Ab-cd" or "Ab-Cd". A digit or a space in front
  // does not start a new capital.
  for (int i = 0; i < n; ++i) {
    const char16_t c = out[i];
    bool raise = false;
    if (i == 0) {
      raise = isLower(c);
    } else if (v == 3 && isLower(c)) {
      // The previous character has already been rewritten, but the test asks just whether it is a
      // letter, which a change of case does not affect.
      const char16_t p = out[i - 1];
      raise = !isLetter(p) && ((p >= 0x21 && p <= 0x7E && !(p >= u'0' && p <= u'9')) ||
                               p == 0xFF70 || p == 0x30FC || (p >= 0xFF01 && p <= 0xFF0F));
    }
    if (raise) out[i] = char16_t(c - 0x20);
    else if (i > 0 && isUpper(c)) out[i] = char16_t(c + 0x20);
  }
  return n;
}

// Asks for full width in all three groups, whatever the user's settings, and handles at most 64
// units. If the conversion fails, the text is copied unchanged up to that limit. The returned
// length counts, as no terminator is added here.
int CHenkanContext::nConvertWidth(const char16_t* text, int len, char16_t* out, int maximum) const {
  static const char kHalfSet[] =
      " !\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~\xA1\xA2\xA3\xA4\xA5";
  int n = 0;
  const int r = ConvertWidthString(text, len, out, &n, std::min(maximum, 64),
                                   uint16_t(widthPairs), 0x20202, nullptr, kHalfSet);
  if (r < 0) {
    const int m = std::min(len, std::min(maximum, 64));
    std::memcpy(out, text, size_t(m) * 2);
    return m;
  }
  return n;
}

// Converts by the learned widths and lists. Reads at most 64 units and ends the result with a
// zero, so out needs 65. -1 means there is nothing to use: conversion switched off, no text, or no
// positive result.
int CHenkanContext::nConvertHyoki(const char16_t* text, char16_t* out, int flags) const {
  if (!optWidthConv || !text) return -1;
  int len = 0;
  while (len < 64 && text[len]) ++len;
  int n = 0;
  const int r = ConvertWidthString(text, len, out, &n, 64, uint16_t(widthPairs), widthSel,
                                   reinterpret_cast<const char*>(abLearnedHalf),
                                   reinterpret_cast<const char*>(abLearnedFull));
  if (r <= 0) return -1;
  out[n] = 0;
  return n;
}

// Builds the selection per group: a fixed half or full setting wins, and a learning group takes
// its current choice from widthSel. Settings 0x40401 with widthSel 0x20102 give 0x20101. A group
// with none of these bits contributes nothing.
int CHenkanContext::nConvertWidthByOptions(const char16_t* text, int len, char16_t* out,
                                           int maximum) const {
  uint32_t sel = 0;
  for (const WidthGroup& g : kGroups) {
    const uint32_t s = widthSettingBits & g.mask;
    if (s & (g.half | g.full)) sel |= s & (g.half | g.full);
    else if (s & g.learn) sel |= widthSel & (g.half | g.full);
  }
  int n = 0;
  const int r = ConvertWidthString(text, len, out, &n, std::min(maximum, 64), uint16_t(widthPairs),
                                   sel, reinterpret_cast<const char*>(abHalfSymbols),
                                   reinterpret_cast<const char*>(abFullSymbols));
  if (r < 0) {
    // A failed conversion still yields output: the original text, cut to the same limit.
    const int m = std::min(len, std::min(maximum, 64));
    std::memcpy(out, text, size_t(m) * 2);
    return m;
  }
  return n;
}

// Settings block -----------------------------------------------------------------------------

void CHenkanContext::CopyCtxSettings(const void* source) {
  if (!source || !pWidthLearn) return;
  // A pointer with all bits set is refused like null, since it marks no block.
  if (source == reinterpret_cast<const void*>(intptr_t(-1))) return;
  std::memcpy(pWidthLearn, source, sizeof(CTXSETTINGS));
}

void CHenkanContext::CopyCtxTable(const uint8_t* table1024) {
  if (!table1024 || !pWidthLearn) return;
  std::memcpy(pWidthLearn->table, table1024, kCtxTableBytes);
}

// Copies outward, from the held block to the caller's, unlike CopyCtxSettings and CopyCtxTable. It
// also marks the settings as changed.
void CHenkanContext::CopyCtxHeader(void* destination48) {
  if (!destination48 || !pWidthLearn) return;
  std::memcpy(destination48, pWidthLearn, kCtxHeaderBytes);
  fSettingsChanged = 1;
}

// The destination is a whole settings block: the table goes behind its header, which is left
// untouched.
void CHenkanContext::SaveCtxTable(void* destinationBlock) {
  if (!destinationBlock || !pWidthLearn) return;
  std::memcpy(static_cast<uint8_t*>(destinationBlock) + kCtxHeaderBytes, pWidthLearn->table,
              kCtxTableBytes);
  fSettingsChanged = 1;
}

// Takes learned widths and symbols from the settings block into this object; ApplyCharGroupFlags
// goes the other way. Groups that are not learning keep their current choice.
int CHenkanContext::SyncCharGroupFlags() {
  if (!optWidthConv || !pWidthLearn) return 0;
  const uint32_t sel = pWidthLearn->widthSel;
  for (const WidthGroup& g : kGroups) {
    if (!(widthSettingBits & g.learn)) continue;
    const bool half = (sel & g.half) != 0;
    const bool full = (sel & g.full) != 0;
    // A group is taken over when exactly one of its half and full bits is set; neither or both is
    // no decision, and the old choice stays.
    if (half != full) widthSel = (widthSel & ~g.mask) | (sel & g.mask);
  }
  const uint8_t* settingsList = pWidthLearn->halfSymbols;
  const int settingsLen = ListLen(settingsList, sizeof(pWidthLearn->halfSymbols));
  if (settingsLen <= 40) {
    uint8_t learned[42] = {};
    int n = 0;
    for (int i = 0; i < settingsLen; ++i) {
      // Keeps just the symbols that may be learned at all, and at most 41 of them, so the list
      // stays zero-terminated.
      for (int j = 0; j < 42 && abLearnSymbols[j]; ++j) {
        if (abLearnSymbols[j] == settingsList[i] && n < 41) learned[n++] = settingsList[i];
      }
    }
    std::memcpy(abLearnedHalf, learned, sizeof(abLearnedHalf));
    // Rebuilding comes after the half-width list is in place, because the full-width list is its
    // complement.
    RebuildCharSet();
    GetCharGroupOverrides();
  }
  if (optWidthConv && (widthSettingBits & 0x40000) && (widthSel & 0x10000)) {
    // Steps a counter on from 0 to 1 or from 5 to 6; other values stay, so repeated calls do not
    // advance it further.
    for (uint32_t& c : widthLearnSteps) {
      if (c == 0 || c == 5) ++c;
    }
  }
  return int(optWidthConv);
}

// Writes the learning groups back and leaves the bits of the others in the block unchanged.
void CHenkanContext::ApplyCharGroupFlags() {
  if (!optWidthConv || !pWidthLearn) return;
  for (const WidthGroup& g : kGroups) {
    if (widthSettingBits & g.learn) {
      pWidthLearn->widthSel = (pWidthLearn->widthSel & ~g.mask) | (widthSel & g.mask);
    }
  }
  const int n = ListLen(abLearnedHalf, sizeof(abLearnedHalf));
  if (n <= 40) {
    // Cleared first because the copy brings no terminator: a shorter list would otherwise end in
    // leftovers of the old one.
    std::memset(pWidthLearn->halfSymbols, 0, sizeof(pWidthLearn->halfSymbols));
    std::memcpy(pWidthLearn->halfSymbols, abLearnedHalf, size_t(n));
  }
}

// Sorts the learned half-width symbols and puts the remaining learnable ones into the full-width
// list. With ! # $ learnable and # half-width, the full-width list becomes ! $.
int CHenkanContext::RebuildCharSet() {
  const int n = ListLen(abLearnedHalf, sizeof(abLearnedHalf));
  for (int i = 0; i < n; ++i) {  // a stable bubble sort, as the stored lists expect
    for (int j = 0; j + 1 < n - i; ++j) {
      if (abLearnedHalf[j] > abLearnedHalf[j + 1]) std::swap(abLearnedHalf[j], abLearnedHalf[j + 1]);
    }
  }
  std::memset(abLearnedFull, 0, sizeof(abLearnedFull));
  int m = 0;
  for (int i = 0; i < 42 && abLearnSymbols[i]; ++i) {
    if (!ListHas(abLearnedHalf, sizeof(abLearnedHalf), abLearnSymbols[i]) && m < 41) {
      abLearnedFull[m++] = abLearnSymbols[i];
    }
  }
  return 1;
}

// Recomputed from zero on each call, so it has to run again after widthSel, the settings or the
// lock word change.
int CHenkanContext::GetCharGroupOverrides() {
  widthSelDerived = 0;
  if (optWidthConv != 1) return 1;
  if ((widthSettingBits & 0x4) && !(widthLockWord & 0x3)) widthSelDerived |= widthSel & 0x3;
  if ((widthSettingBits & 0x400) && (widthLockWord & 0x300) != 0x300) {
    widthSelDerived |= widthSel & 0x300;
  }
  if ((widthSettingBits & 0x40000) && (widthLockWord & 0x30000) != 0x30000) {
    widthSelDerived |= widthSel & 0x30000;
  }
  return 1;
}

// Candidate list and pool ------------------------------------------------------------------------

int CHenkanContext::AllocClauseBuf() {
  // A list that has grown is replaced by one of the standard size and its contents are not carried
  // over. One at the standard size is kept as it is.
  if (pCandList && candCapacity == kClauseBufStep) return 1;
  auto* p = static_cast<uint8_t*>(CoreAlloc((kClauseBufStep + 1) * kCandItemBytes));
  // The old buffer is freed after the new one exists, so a failed allocation still leaves a usable
  // list and counts as success.
  if (!p) return pCandList ? 1 : 0;
  CoreFree(pCandList);
  pCandList = p;
  candCapacity = kClauseBufStep;
  return 1;
}

int CHenkanContext::AllocReadBuf() {
  // Same scheme as AllocClauseBuf, for the text pool.
  if (pCandPool && candPoolCapacity == kTextBufStep) return 1;
  auto* p = static_cast<uint8_t*>(CoreAlloc(kTextBufStep + kTextBufSpare));
  if (!p) return pCandPool ? 1 : 0;
  CoreFree(pCandPool);
  pCandPool = p;
  candPoolCapacity = kTextBufStep;
  return 1;
}

// Makes room for index need and keeps the contents. The list may move, so pointers into it must be
// fetched again afterwards.
int CHenkanContext::GrowClauseBuf(uint32_t need) {
  if (need < candCapacity) return 1;
  if (need > kClauseBufMax) return 0;
  // Rounds up to the next whole step, so need equal to one step gives two, unless the maximum cuts
  // it.
  const uint32_t cap = std::min<uint32_t>((need / kClauseBufStep + 1) * kClauseBufStep, kClauseBufMax);
  // Reached when need equals the maximum and the list is already that large; the one spare item
  // covers that index.
  if (candCapacity >= cap && pCandList) return 1;
  auto* p = static_cast<uint8_t*>(CoreAlloc((cap + 1) * kCandItemBytes));
  if (!p) return 0;
  // Copies the spare item too, as it may be in use.
  if (pCandList) std::memcpy(p, pCandList, (candCapacity + 1) * kCandItemBytes);
  CoreFree(pCandList);
  pCandList = p;
  candCapacity = cap;
  return 1;
}

// Written back whatever the result: on failure GrowTextBuf leaves the pointer and capacity as they
// were.
int CHenkanContext::GrowReadBuf(uint32_t need) {
  TEXTBUF buf{pCandPool, candPoolCapacity};
  const int r = GrowTextBuf(buf, need);
  pCandPool = buf.p;
  candPoolCapacity = buf.cap;
  return r;
}

// Grows a text buffer in whole steps, keeping its contents and the spare bytes behind the
// capacity. On 0 the old buffer remains valid and is still the caller's; on success it may have
// been freed and replaced.
int GrowTextBuf(TEXTBUF& buf, uint32_t need) {
  if (need < buf.cap) return 1;
  if (need > kTextBufMax) return 0;
  const uint32_t cap = std::min<uint32_t>((need / kTextBufStep + 1) * kTextBufStep, kTextBufMax);
  if (buf.cap >= cap && buf.p) return 1;
  auto* p = static_cast<uint8_t*>(CoreAlloc(cap + kTextBufSpare));
  if (!p) return 0;
  if (buf.p) std::memcpy(p, buf.p, buf.cap + kTextBufSpare);
  CoreFree(buf.p);
  buf.p = p;
  buf.cap = cap;
  return 1;
}

}  // namespace ovra::core
