// Re-keying correction: with romaji typing, a stretch of the reading that the romaji table cut
// in an unlucky place (letters left over, a stray ﾝ, a syllable split across a boundary) is
// converted again from its typed keys, starting somewhere else, and the new reading is kept
// when the dictionary knows it. The instance's romaji table does the converting
// (CHenkanContext::TypedToYomi); without one nothing is re-keyed.
#include <algorithm>
#include <cstring>

#include "ime/core/henkan_engine.h"
#include "ime/core/yomi_text.h"

namespace ovra::core {

namespace {

constexpr int kMaxRekeyText = 16;

}  // namespace

bool CHenkanEngine::bIsSeparator(uint8_t b) {
  switch (b) {
    case ' ': case '!': case '"': case '(': case ')': case '?': case '[': case ']': case '{':
    case '}': case 0xA2: case 0xA3: case 0xA5: case ',': case '.': case 0xA1: case 0xA4:
      return true;
    default:
      return false;
  }
}

// Per typed key the attributes of the reading byte whose keys include it.
void CHenkanEngine::RekeyKeyAttrs(uint8_t* a1, uint8_t* a2) const {
  const CHenkanContext& c = *pContext;
  std::memset(a1, 0, kMaxKeys + 1);
  std::memset(a2, 0, kMaxKeys + 1);
  int owner = -1;
  for (int i = 0; i < c.nYomiLen; ++i) {
    if (c.pYomiToKey[i] >= 0) owner = i;
    if (owner < 0) continue;
    const int k0 = c.pYomiToKey[owner];
    int k1 = c.nKeyLen;
    for (int j = i + 1; j <= c.nYomiLen; ++j) {
      if (j == c.nYomiLen || c.pYomiToKey[j] >= 0) {
        k1 = j == c.nYomiLen ? c.nKeyLen : c.pYomiToKey[j];
        break;
      }
    }
    for (int k = std::max(k0, 0); k < k1 && k < kMaxKeys; ++k) {
      a1[k] = c.pYomiAttr[owner];
      a2[k] = c.pYomiAttr2[owner];
    }
  }
}

bool CHenkanEngine::bRekeyWordAt(const uint8_t* text, int len) {
  if (len <= 0 || len > 32) return false;
  std::memset(rangeText, 0, sizeof(rangeText));
  std::memcpy(rangeText, text, size_t(len));
  std::memset(condMask, 0xFF, sizeof(condMask));
  wordKind = 7;
  return nDicLookup() >= 0 && lookHyokiLen > 0;
}

int CHenkanEngine::nRekey() {
  CHenkanContext& c = *pContext;
  if (!c.optRomajiAuto || (c.typo.blockFlags & 0x04) || c.nYomiLen >= 198) return 0;
  uint8_t a1[kMaxKeys + 1], a2[kMaxKeys + 1];
  RekeyKeyAttrs(a1, a2);
  TYPEDKEYS all;
  all.keys = c.pKeys;
  all.keyAttr1 = a1;
  all.keyAttr2 = a2;
  all.count = c.nKeyLen;
  if (!c.TypedToYomi(all) || all.outYomiLen != c.nYomiLen ||
      std::memcmp(all.outYomi, c.pYomi, size_t(c.nYomiLen)) != 0)
    return 0;
  int k = 0;
  while (k < c.nBunsetsu && c.pYomiEnd[k] < typo.startPos) ++k;
  if (k >= c.nBunsetsu) return 0;
  int spot = nFindRekeySpot(k);
  if (spot < 0) return 0;
  bool any = false;
  for (; k < c.nBunsetsu; ++k) {
    const int cs = c.pYomiEnd[k];
    if (spot < cs) {
      spot = nFindRekeySpot(k);
      if (spot < 0) break;
    }
    bool separated = false;
    for (int i = cs; i < spot && !separated; ++i) separated = bIsSeparator(c.pYomi[i]);
    if (spot > cs + 16 || separated) continue;
    typo.outPos = int16_t(cs);
    if (!bRekeyRange(nRekeyLength(k, spot))) continue;
    any = true;
    // On past the new text to the next separator.
    int p = typo.outPos;
    while (p < c.nYomiLen && !bIsSeparator(c.pYomi[p])) ++p;
    if (p >= c.nYomiLen) return 1;
    while (k + 1 < c.nBunsetsu && c.pYomiEnd[k + 1] < p) ++k;
    spot = nFindRekeySpot(k + 1);
    if (spot < 0) return 1;
  }
  if (any) return 1;
  typo.applied = 0;
  typo.refusedCount = 0;
  TypoRestore();
  return 0;
}

int CHenkanEngine::nFindRekeySpot(int k) {
  CHenkanContext& c = *pContext;
  if (c.nBunsetsu > 99 || c.pYomiEnd[c.nBunsetsu] != c.nYomiLen || c.nHyokiLen > kMaxHyokiBytes)
    return -1;
  if (!TypoBlock()) return -1;
  FillTypoHead(c.nBunsetsu);
  TypoBlock()->yomiStart[c.nBunsetsu] = c.pYomiEnd[c.nBunsetsu];
  c.nTypoFound = 0;
  if (bSpotLetters(k) || bSpotKanaOnly(k) || bSpotShortPiece(k) || bSpotContracted(k))
    return pContext->nTypoFound;
  return -1;
}

int CHenkanEngine::nRekeyLength(int i, int spot) const {
  const CHenkanContext& c = *pContext;
  const int cs = c.pYomiEnd[i];
  const int next = i + 1 <= c.nBunsetsu ? c.pYomiEnd[i + 1] : c.nYomiLen;
  for (int j = i; j < c.nBunsetsu && c.pYomiEnd[j] <= cs + 15; ++j) {
    const BUNSETSUREC& r = c.pBunsetsu[j];
    const int s = c.pYomiEnd[j];
    const bool unconverted = (r.flags & 0x80000000u) && !(r.attr.b[10] & 0x20);
    if (unconverted && (j != i || s == 0)) {
      if (s - cs > 0) return s - cs;
    }
    if (j == i && i > 0) {
      const uint8_t b0 = c.pYomi[s];
      const bool leading = IsAsciiLetter(b0) || (b0 == 0xDD && IsKanaByte(c.pYomi[s + 1]));
      if (!leading || !(c.pBunsetsu[i - 1].attr.b[10] & 0x20)) return 0;
      const uint8_t after = c.pYomi[s + 1];
      if ((after >= 0xA7 && after <= 0xAF) || (after >= 0xE2 && after <= 0xE4)) return 0;
      return 3;
    }
    if (r.flags & 0x20000000u) return c.pYomiEnd[j + 1] - cs;
  }
  if (spot >= cs && spot < next) return spot - cs + 1;
  return next - cs;
}

bool CHenkanEngine::bRekeyRange(int d) {
  CHenkanContext& c = *pContext;
  const int pos = typo.outPos;
  if (d <= 0 || d > kMaxRekeyText || pos + d - 1 >= c.nYomiLen || c.pYomiToKey[pos] < 0)
    return false;
  const int startKey = c.pYomiToKey[pos];
  int minEnd = -1;
  for (int x = pos + d - 1; x < c.nYomiLen && minEnd < 0; ++x) minEnd = c.pYomiToKey[x];
  if (minEnd < 0) minEnd = c.nKeyLen - 1;
  int maxEnd = c.nKeyLen - 1;
  for (int x = pos; x < std::min<int>(c.nYomiLen, pos + 15); ++x) {
    if (bIsSeparator(c.pYomi[x])) {
      int k = -1;
      for (int y = x; y <= c.nYomiLen && k < 0; ++y) k = y == c.nYomiLen ? c.nKeyLen : c.pYomiToKey[y];
      maxEnd = k - 1;
      break;
    }
  }
  uint8_t a1[kMaxKeys + 1], a2[kMaxKeys + 1];
  RekeyKeyAttrs(a1, a2);
  for (int e = maxEnd; e >= minEnd && e >= startKey; --e) {
    bool beginsByte = false;
    for (int x = 0; x < c.nYomiLen && !beginsByte; ++x) beginsByte = c.pYomiToKey[x] == e + 1;
    if (beginsByte && e + 1 < c.nKeyLen) continue;
    TYPEDKEYS req;
    req.keys = c.pKeys + startKey;
    req.keyAttr1 = a1 + startKey;
    req.keyAttr2 = a2 + startKey;
    req.count = e - startKey + 1;
    req.prevChar = pos > 0 ? c.pYomi[pos - 1] : 0;
    // Keys cut off inside a unit stay over: a finished conversion would read the n of no as ﾝ
    // and then the ﾝｵ rule would make it ﾝﾉ, an ん nobody typed.
    req.finish = e + 1 >= c.nKeyLen;
    if (!c.TypedToYomi(req)) return false;
    int len = std::clamp(req.outYomiLen, 0, 120);
    if (req.outKeysUsed < req.count) {
      const uint8_t last = c.pKeys[e];
      bool letter = false;
      for (int i = 0; i < len; ++i) letter = letter || IsAsciiLetter(req.outYomi[i]);
      if ((last != 'n' && last != 'N') || req.outKeysUsed != req.count - 1 || len >= 120) continue;
      // In a run the table left letters in, the n is taken as the ﾝ it stands for; in clean kana
      // it is ﾝ only when the keys after it leave it alone.
      if (!letter && !bRekeyNAlone(e, a1, a2)) continue;
      req.outYomi[len] = 0xDD;
      req.outAttr1[len] = a1[e];
      req.outAttr2[len] = a2[e];
      req.outMap[len] = int16_t(req.count - 1);
      ++len;
    }
    if (len <= 1 || len > kMaxRekeyText) continue;
    bool hasKana = false, protectedByte = false;
    for (int i = 0; i < len; ++i) {
      hasKana = hasKana || IsKanaByte(req.outYomi[i]);
      protectedByte = protectedByte || (req.outAttr1[i] & 0x10);
    }
    if (protectedByte) continue;
    if (len == 2 && hasKana &&
        !(pos == 0 && ((req.outYomi[0] >= 0xA6 && req.outYomi[0] <= 0xAF) || req.outYomi[0] == 0xDD)))
      continue;
    if (!bRekeyWordAt(req.outYomi, len)) continue;
    if (bApplyRekey(pos, req, len, startKey, e)) return true;
  }
  return false;
}

// Whether the n at key index key reads as ﾝ by itself when the keys after it follow: not when it
// begins な, にゃ or the like with them. a1 and a2 are the keys' attributes (RekeyKeyAttrs).
bool CHenkanEngine::bRekeyNAlone(int key, const uint8_t* a1, const uint8_t* a2) {
  CHenkanContext& c = *pContext;
  if (key < 0 || key >= c.nKeyLen) return false;
  TYPEDKEYS rest;
  rest.keys = c.pKeys + key;
  rest.keyAttr1 = a1 + key;
  rest.keyAttr2 = a2 + key;
  rest.count = std::min(c.nKeyLen - key, 8);
  rest.finish = key + rest.count >= c.nKeyLen;
  if (!c.TypedToYomi(rest) || rest.outYomiLen < 1 || rest.outYomi[0] != 0xDD) return false;
  return rest.outYomiLen == 1 ? rest.outKeysUsed == 1 : rest.outMap[1] == 1;
}

bool CHenkanEngine::bApplyRekey(int pos, const TYPEDKEYS& conv, int len, int firstKey, int lastKey) {
  CHenkanContext& c = *pContext;
  // The five correction records hold the re-keyings as well.
  if (typo.applied >= kTypoMaxRecords) return false;
  uint8_t saveYomi[kMaxYomi + 1], saveA1[kMaxYomi + 1], saveA2[kMaxYomi + 1];
  int16_t saveMap[kMaxYomi + 2];
  const int oldLen = c.nYomiLen;
  std::memcpy(saveYomi, c.pYomi, size_t(oldLen));
  std::memcpy(saveA1, c.pYomiAttr, size_t(oldLen));
  std::memcpy(saveA2, c.pYomiAttr2, size_t(oldLen));
  std::memcpy(saveMap, c.pYomiToKey, size_t(oldLen + 1) * 2);
  // The rest of the keys read again after the new text.
  TYPEDKEYS rest;
  uint8_t a1[kMaxKeys + 1], a2[kMaxKeys + 1];
  RekeyKeyAttrs(a1, a2);
  rest.keys = c.pKeys + lastKey + 1;
  rest.keyAttr1 = a1 + lastKey + 1;
  rest.keyAttr2 = a2 + lastKey + 1;
  rest.count = c.nKeyLen - lastKey - 1;
  rest.prevChar = conv.outYomi[len - 1];
  int restLen = 0;
  if (rest.count > 0) {
    if (!c.TypedToYomi(rest) || rest.outKeysUsed != rest.count) return false;
    restLen = std::clamp(rest.outYomiLen, 0, 120);
  }
  const int newLen = pos + len + restLen;
  if (newLen >= 198) return false;
  const auto Restore = [&]() {
    std::memcpy(c.pYomi, saveYomi, size_t(oldLen));
    std::memcpy(c.pYomiAttr, saveA1, size_t(oldLen));
    std::memcpy(c.pYomiAttr2, saveA2, size_t(oldLen));
    std::memcpy(c.pYomiToKey, saveMap, size_t(oldLen + 1) * 2);
    c.nYomiLen = int16_t(oldLen);
    c.pYomi[oldLen] = 0;
  };
  std::memcpy(c.pYomi + pos, conv.outYomi, size_t(len));
  std::memcpy(c.pYomi + pos + len, rest.outYomi, size_t(restLen));
  c.nYomiLen = int16_t(newLen);
  c.pYomi[newLen] = 0;
  // Keys read again into the very bytes they gave correct nothing, and a recorded re-keying
  // would keep the table rules off its bytes.
  if (newLen == oldLen && std::memcmp(c.pYomi, saveYomi, size_t(oldLen)) == 0) {
    Restore();
    return false;
  }
  typo.inPos = int16_t(pos);
  typo.outPos = int16_t(pos);
  TYPOREC rec;
  MakeTypoRec(rec, kTypoRekey, 0, 0);
  bool ok = bTypoAllowed(rec);
  if (ok && len <= 2) {
    // A short result stands only before a word of the dictionary.
    int n = 0;
    while (pos + len + n < newLen && n < 32 && !bIsSeparator(c.pYomi[pos + len + n])) ++n;
    if (n > 2) {
      bool word = false;
      for (int w = std::min(n, 32); w >= 3 && !word; --w) {
        const int endKey = pos + len + w < newLen ? rest.outMap[w] : 0;
        if (pos + len + w < newLen && endKey < 0) continue;
        word = bRekeyWordAt(c.pYomi + pos + len, w);
      }
      ok = word;
    }
  }
  if (!ok) {
    Restore();
    return false;
  }
  typo.recs[typo.applied++] = rec;
  // Key indices, attributes and blocked positions of the new bytes and the rest.
  for (int i = 0; i < len; ++i) {
    const int m = conv.outMap[i];
    c.pYomiToKey[pos + i] = int16_t(m < 0 || m == 255 ? -1 : firstKey + m);
    c.pYomiAttr[pos + i] = conv.outAttr1[i];
    c.pYomiAttr2[pos + i] = conv.outAttr2[i];
    if (pos + i <= kTypoMaxYomi) typo.blocked[pos + i] = 1;
  }
  for (int i = 0; i < restLen; ++i) {
    const int m = rest.outMap[i];
    c.pYomiToKey[pos + len + i] = int16_t(m < 0 ? -1 : lastKey + 1 + m);
    c.pYomiAttr[pos + len + i] = rest.outAttr1[i];
    c.pYomiAttr2[pos + len + i] = rest.outAttr2[i];
  }
  c.pYomiToKey[newLen] = c.nKeyLen;
  // Clause starts after the changed range move with it.
  const int delta = newLen - oldLen;
  int oldEnd = pos;
  while (oldEnd < oldLen && (saveMap[oldEnd] < 0 || saveMap[oldEnd] <= lastKey)) ++oldEnd;
  for (int k = 1; k <= c.nBunsetsu; ++k) {
    if (c.pYomiEnd[k] >= oldEnd) c.pYomiEnd[k] = int16_t(std::clamp(c.pYomiEnd[k] + delta, 0, newLen));
  }
  typo.outPos = int16_t(pos + len);
  return true;
}

}  // namespace ovra::core
