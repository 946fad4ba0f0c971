// Width rewrite of converted clauses: with half/full-width conversion on, each live clause's head
// is rewritten so that katakana, letters, digits and symbols appear in the width the user chose,
// or for groups set to learning in the width picked last time, and the written form of the
// composition is spliced.
#include <algorithm>
#include <cstring>

#include "common/char_conv.h"
#include "ime/core/henkan_engine.h"
#include "common/str_routines.h"
#include "ime/core/yomi_text.h"

namespace ovra::core {

namespace {

struct Group {
  uint32_t learn, half, full;
};
// The half and full bits sit at the same positions in widthSettingBits and widthSel, so
// nApplyWidth can copy a learned choice into its selector without shifting it.
constexpr Group kWidthGroups[3] = {
    {0x4, 0x1, 0x2}, {0x40000, 0x10000, 0x20000}, {0x400, 0x100, 0x200}};  // katakana, digits, letters

}  // namespace

bool CHenkanEngine::bEqualText(const char16_t* a, const char16_t* b) { return StrCmpW(a, b) == 0; }

// Besides numbers, words kept as written and address readings, this refuses clauses flagged
// 0x04000000 or kBunForced. A user dictionary word, marked by the low nibble of byte 7, passes
// only with both width options on.
bool CHenkanEngine::bWidthEligible(const char16_t* text, int len, uint32_t flags, const WORDATTR* attr,
                                   bool urlFlag) const {
  if ((flags & 0x20000000u) || (flags & 0x4400000u) || (attr->b[6] & 0x20)) return false;
  if (pContext->bIsUrlYomi(text, len, flags | (urlFlag ? kBunAddress : 0), 0, nullptr)) return false;
  if ((attr->b[7] & 0x0F) && (!pContext->optWidthConv || !pContext->optWidthApplyUserWords)) return false;
  return true;
}

// The second test of a rewrite, before the width variants are tried: the same words that may
// have width variants in a candidate list (not a number, not a word kept as written, not an
// address), and a head that holds something the widths can change.
bool CHenkanEngine::bWidthEligible2(const char16_t* text, int len, uint32_t flags,
                                    const WORDATTR* attr) const {
  if ((flags & 0x20000000u) || (attr->b[6] & 0x20) || len <= 0) return false;
  if (pContext->bIsUrlYomi(text, len, flags, 0, nullptr)) return false;
  for (int i = 0; i < len; ++i) {
    const char16_t u = text[i];
    // Printable ASCII without the space, full-width forms with half-width katakana, and full-width
    // katakana. One such unit is enough; a head of only kanji or hiragana has nothing to convert.
    if ((u >= 0x21 && u <= 0x7E) || (u >= 0xFF01 && u <= 0xFF9F) || (u >= 0x30A1 && u <= 0x30FC)) {
      return true;
    }
  }
  return false;
}

// One of the two fixed width variants of a text (direction 1 full width, 0 half width), made
// the way a candidate list makes them, with the selector in optAddWidthCands: 1 when the text
// changed.
int CHenkanEngine::nWidthVariant(int direction, char16_t* text, int* len) {
  CHenkanContext& c = *pContext;
  if (*len <= 0 || *len > 64) return 0;
  // bVariantConversion works on writtenBuf and writtenLen, so the text is placed there for the
  // call. These two and widthSel are put back at the end whether or not a variant came out,
  // because the engine's own written form must survive the trial.
  char16_t savedBuf[101];
  std::memcpy(savedBuf, writtenBuf, sizeof(savedBuf));
  const int16_t savedLen = writtenLen;
  const uint32_t savedSel = c.widthSel;
  c.widthSel = c.optAddWidthCands;
  std::memcpy(writtenBuf, text, size_t(*len) * 2);
  writtenBuf[*len] = 0;
  writtenLen = int16_t(*len);
  int changed = 0;
  if (bVariantConversion(direction) && !bEqualText(writtenBuf, text)) {
    std::memcpy(text, writtenBuf, size_t(writtenLen) * 2);
    text[writtenLen] = 0;
    *len = writtenLen;
    changed = 1;
  }
  c.widthSel = savedSel;
  std::memcpy(writtenBuf, savedBuf, sizeof(savedBuf));
  writtenLen = savedLen;
  return changed;
}

// Depends on rewriteState, which the caller sets first: state 1 uses the fixed settings alone, so
// a group set only to learning adds nothing to sel, and state 2 also brings in the learned widths.
// A result of 0 leaves text, length and flags as they were.
int CHenkanEngine::nApplyWidth(char16_t* text, int* len, uint32_t* flags) {
  CHenkanContext& c = *pContext;
  const uint32_t savedAdd = c.optAddWidthCands;
  uint32_t sel = 0;
  for (const Group& g : kWidthGroups) {
    const uint32_t s = c.widthSettingBits;
    if ((s & g.learn) && c.rewriteState == 2) {
      // With katakana set to learning (0x4), a widthSel of 0x1 gives sel 0x1. If neither or both
      // width bits are stored, sel gets 0x2, so full width is the default and wins a tie.
      uint32_t learned = c.widthSel & (g.half | g.full);
      if (!learned) learned = g.half | g.full;
      sel |= (learned & g.full) ? g.full : (learned & g.half);
    } else if (s & (g.half | g.full)) {
      sel |= s & (g.half | g.full);
    }
  }
  const char* toHalf = nullptr;
  const char* toFull = nullptr;
  if (c.rewriteState) {
    // A configured symbol list takes precedence; the learned one is used only in state 2 and only
    // when the configured list is empty.
    if (c.abHalfSymbols[0]) toHalf = reinterpret_cast<const char*>(c.abHalfSymbols);
    else if (c.rewriteState == 2 && c.abLearnedHalf[0]) toHalf = reinterpret_cast<const char*>(c.abLearnedHalf);
    if (c.abFullSymbols[0]) toFull = reinterpret_cast<const char*>(c.abFullSymbols);
    else if (c.rewriteState == 2 && c.abLearnedFull[0]) toFull = reinterpret_cast<const char*>(c.abLearnedFull);
  }
  char16_t out[kMaxWidthOutput + 1];
  int n = 0;
  const int r = ConvertWidthString(text, *len, out, &n, 80, uint16_t(c.widthPairs), sel, toHalf, toFull);
  c.optAddWidthCands = savedAdd;
  if (r <= 0) return 0;
  std::memcpy(text, out, size_t(n) * 2);
  text[n] = 0;
  *len = n;
  // This replaces the whole flag word, so a candidate id or other bits are dropped. Clauses with
  // the joined bit keep their flags.
  if (c.rewriteState == 2 && !(*flags & 0x80000000u)) *flags = kBunPlainText;
  return 1;
}

// Works on copies: T is the head as it came, S the rewrite by settings alone, L the rewrite with
// learned widths. L is accepted only if a dictionary word or a fixed width variant matches it
// exactly; otherwise S is the fallback. outLen is in bytes, and yomi must end in a NUL.
bool CHenkanEngine::bRewriteHead(const uint8_t* yomi, char16_t* headHyoki, int* outLen, uint32_t* flags,
                                 WORDATTR* wordAttr) {
  CHenkanContext& c = *pContext;
  char16_t T[81];
  const int tl = Units(headHyoki, 80);
  std::memcpy(T, headHyoki, size_t(tl) * 2);
  T[tl] = 0;
  if (!bWidthEligible(T, tl, *flags, wordAttr, false)) return false;
  const uint32_t savedNum = numFlags;
  bool answer = false;
  char16_t S[81], L[81];
  std::memcpy(S, T, sizeof(S));
  std::memcpy(L, T, sizeof(L));
  int sl = tl, ll = tl;
  uint32_t scratch = *flags;
  c.rewriteState = 1;
  const int changedS = nApplyWidth(S, &sl, &scratch);
  c.rewriteState = 2;
  nApplyWidth(L, &ll, flags);
  auto take = [&](const char16_t* src, int n) {
    std::memcpy(headHyoki, src, size_t(n) * 2);
    headHyoki[n] = 0;
    *outLen = n * 2;
    answer = true;
  };
  if (!bEqualText(L, T)) {
    // When L differs from T, nApplyWidth has already set an unjoined clause to kBunPlainText, so
    // the lookup runs only for flags holding the joined bit plus some other bit.
    if (*flags != kBunPlainText && *flags != kBunJoinedPrev) {
      c.rewriteState = 3;
      const int n = int(std::strlen(reinterpret_cast<const char*>(yomi)));
      if (n > 0 && n <= 32) {
        std::memset(rangeText, 0, sizeof(rangeText));
        std::memcpy(rangeText, yomi, size_t(n));
        std::memset(condMask, 0, sizeof(condMask));
        // At most eight lookups, the first with kind 7 and the rest with kind 8, ending at the
        // first result other than 1. A match also supplies the clause flags and attribute bytes
        // 0-14; byte 15, the ending form, stays.
        for (int kind : {7, 8, 8, 8, 8, 8, 8, 8}) {
          wordKind = int16_t(kind);
          if (nDicLookup() != 1) break;
          if (bEqualText(lookHyoki, L)) {
            take(L, ll);
            *flags = numFlags;
            std::memcpy(wordAttr->b, lookAttr, kDicAttrBytes);
            break;
          }
        }
      }
    }
    if (!answer && c.optAddWidthCands && bWidthEligible2(T, tl, *flags, wordAttr)) {
      c.rewriteState = 4;
      // Full width is tried before half width, each from a fresh copy of T, and a variant counts
      // only when it equals L.
      for (int direction : {1, 0}) {
        char16_t V[81];
        std::memcpy(V, T, sizeof(V));
        int vl = tl;
        if (nWidthVariant(direction, V, &vl) && bEqualText(V, L)) {
          take(V, vl);
          break;
        }
      }
      if (answer && !bEqualText(S, L) && !(*flags & 0x80000000u)) *flags = kBunPlainText;
    }
  }
  if (!answer && changedS) take(S, sl);
  c.rewriteState = 0;
  numFlags = savedNum;
  return answer;
}

void CHenkanEngine::RewriteBunsetsuHyoki() {
  CHenkanContext& c = *pContext;
  if (!c.optWidthConv) return;
  for (int i = 0; i < c.nBunsetsu; ++i) {
    BUNSETSUREC& rec = c.pBunsetsu[i];
    const int y0 = c.pYomiEnd[i], y1 = c.pYomiEnd[i + 1];
    // Offsets are in bytes: a clause from 4 to 10 with a tail of 2 has a head reading of 4. A tail
    // length of 255 makes this negative for short clauses, which are then skipped.
    const int headYomi = y1 - y0 - rec.tailYomiLen;
    if (headYomi <= 0 || headYomi > 32 || y0 < 0) continue;
    uint8_t yomi[33] = {};
    std::memcpy(yomi, c.pYomi + y0, size_t(headYomi));
    const int h0 = c.pHyokiEnd[i];
    const int oldHead = rec.headHyokiLen;
    // Written lengths are bytes of UTF-16, so odd values cannot be halved into units. The 160-byte
    // limit equals the 80 units bRewriteHead works with.
    if (h0 < 0 || (h0 & 1) || (oldHead & 1) || oldHead > 160) continue;
    char16_t head[101] = {};
    std::memcpy(head, c.pHyoki + h0 / 2, size_t(oldHead));
    int newLen = 0;
    uint32_t flags = rec.flags;
    const uint32_t savedNum = numFlags;
    if (!bRewriteHead(yomi, head, &newLen, &flags, &rec.attr)) {
      numFlags = savedNum;
      continue;
    }
    numFlags = savedNum;
    if (newLen < 2 || newLen > 200 || (newLen & 1)) continue;
    const int delta = newLen - oldHead;
    if (delta != 0) {
      // Everything behind the old head moves, this clause's tail included. With h0 4, old head 6,
      // new head 10 and total 20, delta is 4: 5 units move from unit 5 to unit 7, later ends grow
      // by 4 and the total becomes 24.
      const int after = c.nHyokiLen - (h0 + oldHead);
      if (after < 0 || (after & 1) || c.nHyokiLen + c.nFixedHyokiLen + delta > kMaxHyokiBytes) continue;
      MemMoveW(after / 2, c.pHyoki + (h0 + oldHead) / 2, c.pHyoki + (h0 + newLen) / 2);
      for (int k = i + 1; k <= c.nBunsetsu; ++k) c.pHyokiEnd[k] = int16_t(c.pHyokiEnd[k] + delta);
      c.nHyokiLen = int16_t(c.nHyokiLen + delta);
    }
    // Copied only after the move, since a longer head would otherwise overwrite text not yet
    // shifted.
    std::memcpy(c.pHyoki + h0 / 2, head, size_t(newLen));
    rec.headHyokiLen = uint8_t(newLen);
    rec.flags = flags;
  }
}

}  // namespace ovra::core
