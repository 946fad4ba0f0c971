// Doubtful-spot search: the first place of the converted sentence that looks like a typing
// error (letters left unconverted, a kana-only clause, a clause too short to be a word, a
// doubled letter, a contracted sound without its long vowel, a clause that cannot follow its
// neighbour). Repeated requests on an unchanged reading cycle between that spot, the start and
// the end of the reading. The tests read the result block's clauses against the context's
// reading; the re-keying correction uses some of them to find where to start.
#include <algorithm>
#include <cstring>
#include <string>

#include "ime/core/half_kana_bytes.h"
#include "ime/core/henkan_engine.h"
#include "ime/core/kana_literal.h"
#include "ime/core/yomi_text.h"

namespace ovra::core {

namespace {

// Built on the first call and kept for the program's life. The pointer carries no length, so
// bStartsConjunction's loop bound of 3 must change together with this array.
const std::string* Conjunctions() {
  static const std::string k[3] = {HalfKanaBytes("ﾏﾀﾊ"), HalfKanaBytes("ｵﾖﾋﾞ"),
                                   HalfKanaBytes("ﾓｼｸﾊ")};
  return k;
}
// Nine contracted sounds as half-width kana bytes. A voiced one takes three bytes (ｼﾞｮ) and the
// others two (ｷｮ), so bSpotContracted compares by each entry's own size.
const std::string* Contracted() {
  static const std::string k[9] = {HalfKanaBytes("ｷｮ"),   HalfKanaBytes("ｼｬ"),   HalfKanaBytes("ｼｭ"),
                                   HalfKanaBytes("ｼｮ"),   HalfKanaBytes("ﾁｬ"),   HalfKanaBytes("ﾁｮ"),
                                   HalfKanaBytes("ｼﾞｬ"), HalfKanaBytes("ｼﾞｭ"), HalfKanaBytes("ｼﾞｮ")};
  return k;
}
// Bytes that may stand alone as a clause without being doubtful. In the half-width kana set 0xA5,
// 0xA2 and 0xA3 are the middle dot and the corner brackets.
bool InSymbolSet(uint8_t b) {
  static const uint8_t kSet[12] = {'?', '+', 0xA5, '/', 0xA2, 0xA3, '[', ']', '{', '}', '(', ')'};
  return std::find(std::begin(kSet), std::end(kSet), b) != std::end(kSet);
}

}  // namespace

// The result block's clauses ---------------------------------------------------------------------

int CHenkanEngine::nSpotClauses() const {
  const TYPORESULT* b = TypoBlock();
  // Without a result block the count is 0, so the clause loops of the tests never run and never
  // reach the accessors below, which use the block unchecked.
  return b ? std::clamp<int>(b->count, 0, 100) : 0;
}
int CHenkanEngine::nSpotStart(int k) const { return TypoBlock()->yomiStart[k]; }
int CHenkanEngine::nSpotEnd(int k) const {
  const TYPORESULT* b = TypoBlock();
  // The last clause has no following start to borrow, so it ends where the context's reading ends.
  return k + 1 < nSpotClauses() ? b->yomiStart[k + 1] : pContext->nYomiLen;
}
// Length of the clause's reading without its tail: a clause over bytes 3 to 8 with a tail of 2 has
// a head of 3.
int CHenkanEngine::nSpotHead(int k) const {
  return nSpotEnd(k) - nSpotStart(k) - TypoBlock()->rec[k].tailYomiLen;
}
bool CHenkanEngine::bSpotKeyed(int pos) const {
  const CHenkanContext& c = *pContext;
  // -1 marks a byte with no key position of its own, so a spot should not fall there. pos may
  // equal nYomiLen, which means the map needs an entry one past the last byte.
  return pos >= 0 && pos <= c.nYomiLen && c.pYomiToKey[pos] != -1;
}
int CHenkanEngine::nNextKeyed(int pos) const {
  const CHenkanContext& c = *pContext;
  while (pos < c.nYomiLen && c.pYomiToKey[pos] == -1) ++pos;
  return std::min<int>(pos, c.nYomiLen);
}
// Returns true in every case so that a test can store its spot and report success in one
// statement.
bool CHenkanEngine::bSetSpot(int pos) {
  pContext->nTypoFound = int16_t(std::clamp<int>(pos, 0, pContext->nYomiLen));
  return true;
}
bool CHenkanEngine::bStartsConjunction(int pos) const {
  const CHenkanContext& c = *pContext;
  for (int i = 0; i < 3; ++i) {
    const std::string& w = Conjunctions()[i];
    if (pos + int(w.size()) <= c.nYomiLen && std::memcmp(c.pYomi + pos, w.data(), w.size()) == 0)
      return true;
  }
  return false;
}

// The search -------------------------------------------------------------------------------------

bool CHenkanEngine::bSpotRepeat() {
  CHenkanContext& c = *pContext;
  // The length is compared first, so memcmp runs only over equally long readings. A changed
  // reading ends the cycle and leads to a fresh search.
  if (c.nYomiLen != typo.yomiLen || std::memcmp(c.pYomi, typo.yomi, size_t(c.nYomiLen)) != 0)
    return false;
  const auto SaveSpot = [&]() {
    // Keeps only a spot strictly inside the reading, and only the first one, because the start and
    // the end are already stops of the cycle.
    if (typo.savedSpot < 0 && c.nTypoFound > 0 && c.nTypoFound < c.nYomiLen) typo.savedSpot = c.nTypoFound;
  };
  // spotState names the stop to give next: 1 the start, 2 the end, 0 the saved spot. With a
  // reading of 10 bytes and a spot at 4, repeated requests give 0, 10, 4, 0 and so on.
  switch (typo.spotState) {
    case 1:
      SaveSpot();
      c.nTypoFound = 0;
      typo.spotState = 2;
      return true;
    case 2:
      SaveSpot();
      c.nTypoFound = c.nYomiLen;
      typo.spotState = 0;
      return true;
    case 0: {
      const int s = typo.savedSpot;
      // Nothing was saved, so the caller runs the whole search again.
      if (s < 0) return false;
      if (s > 0 && s < c.nYomiLen) {
        c.nTypoFound = int16_t(s);
        typo.spotState = 1;
      } else {
        c.nTypoFound = 0;
        typo.spotState = 2;
      }
      return true;
    }
    default:
      return false;
  }
}

void CHenkanEngine::FindDoubtfulSpot() {
  CHenkanContext& c = *pContext;
  if (bSpotRepeat()) return;
  typo.spotState = 1;
  typo.savedSpot = -1;
  TypoLoadWork();
  c.nTypoFound = 0;
  bool converted = false;
  const bool covered = c.nBunsetsu > 0 && c.pYomiEnd[c.nBunsetsu] == c.nYomiLen;
  if (!covered) {
    // The last clause is converted again together with the uncovered rest. With 3 clauses, w is 2:
    // two clauses are kept and conversion starts at pYomiEnd[2].
    const int w = std::max(0, c.nBunsetsu - 1);
    FillTypoHead(w);
    if (!bConvertAltReading(c.nBunsetsu > 0 ? c.pYomiEnd[w] : 0, w)) {
      // The start is reported here, so the state skips ahead to 2 and the next request goes to the
      // end instead of repeating 0.
      c.nTypoFound = 0;
      typo.spotState = 2;
      return;
    }
    converted = true;
  } else if (c.nBunsetsu > 99 || c.nHyokiLen > kMaxHyokiBytes) {
    c.nTypoFound = 0;
    typo.spotState = 2;
    return;
  } else {
    FillTypoHead(c.nBunsetsu);
    // Closes the list of starts with the end of the covered reading.
    TypoBlock()->yomiStart[c.nBunsetsu] = c.pYomiEnd[c.nBunsetsu];
  }
  const TYPORESULT& b = *TypoBlock();
  // A kept first clause is left out of the tests when its attribute bit is set as well.
  const int first = (c.typo.fKeepFirst && c.typo.keepFirstLen > 0 && nSpotClauses() > 0 &&
                     (b.rec[0].attr.b[4] & 0x80))
                        ? 1
                        : 0;
  // The order is a priority: the first test that succeeds decides, even if a later one would find
  // a spot further left. Letters in clause 5 win over a kana-only clause 1. The doubled-letter
  // test is skipped under input assist 1 unless the reading was converted just now.
  const bool found =
      bSpotLetters(first) || ((converted || c.optInputAssist != 1) && bSpotDoubled(first)) ||
      bSpotKanaOnly(first) || bSpotShortPiece(first) || bSpotShortWord(first) ||
      bSpotConnection(first) || bSpotContracted(first) || bSpotEnding(first) ||
      bSpotHeadStart(first) || bSpotSymbol(first);
  if (!found) {
    c.nTypoFound = 0;
    typo.spotState = 2;
  }
}

// The tests --------------------------------------------------------------------------------------

bool CHenkanEngine::bSpotLetters(int k0) {
  const CHenkanContext& c = *pContext;
  const TYPORESULT& b = *TypoBlock();
  for (int k = k0; k < nSpotClauses(); ++k) {
    if (!(b.rec[k].flags & 0x84000000u)) continue;
    for (int i = nSpotStart(k); i < nSpotEnd(k); ++i) {
      if (!IsAsciiLetter(c.pYomi[i]) || (c.pYomiAttr[i] & 0x10)) continue;
      // The spot goes behind the whole run of letters, even past the clause's end, and over bytes
      // without a key position. Letters at 3 and 4 followed by a keyed kana at 5 give 5.
      int p = i + 1;
      while (p < c.nYomiLen && (IsAsciiLetter(c.pYomi[p]) || !bSpotKeyed(p))) ++p;
      return bSetSpot(p);
    }
  }
  return false;
}

bool CHenkanEngine::bSpotDoubled(int k0) {
  const CHenkanContext& c = *pContext;
  if (c.nYomiLen < 2) return false;
  for (int pos = nSpotClauses() > k0 ? nSpotStart(k0) : 0; pos < c.nYomiLen; ++pos) {
    for (int e = 0; e < 36; ++e) {
      const std::string pat = TypoTableDoubled(e);
      if (pos + int(pat.size()) <= c.nYomiLen &&
          std::memcmp(c.pYomi + pos, pat.data(), pat.size()) == 0)
        return bSetSpot(pos + int(pat.size()) - 1);
    }
  }
  return false;
}

bool CHenkanEngine::bSpotKanaOnly(int k0) {
  const CHenkanContext& c = *pContext;
  const TYPORESULT& b = *TypoBlock();
  for (int k = k0; k < nSpotClauses(); ++k) {
    if (!IsUnconverted(b.rec[k])) continue;
    const int s = nSpotStart(k), e = nSpotEnd(k);
    // Starting from s < e keeps an empty clause from counting as kana-only.
    bool kana = s < e;
    for (int i = s; i < e && kana; ++i) kana = IsKanaByte(c.pYomi[i]);
    // The spot follows the clause's first keyed unit: with a start of 4 and no key position at 5,
    // it is 6.
    if (kana) return bSetSpot(nNextKeyed(s + 1));
  }
  return false;
}

bool CHenkanEngine::bSpotShortPiece(int k0) {
  const CHenkanContext& c = *pContext;
  for (int k = k0; k < nSpotClauses(); ++k) {
    const int s = nSpotStart(k), e = nSpotEnd(k), n = e - s;
    if (n <= 0) continue;
    const bool punctEnd = IsSentencePunct(c.pYomi[e - 1]);
    bool shortPiece = false;
    // Size is judged in keyed units, not bytes. Two or three bytes with a key position only at the
    // first count as one unit, and one closing punctuation mark may be added to it.
    if (n == 1) shortPiece = true;
    else if (n == 2) shortPiece = !bSpotKeyed(s + 1) || punctEnd;
    else if (n == 3) shortPiece = !bSpotKeyed(s + 1) && (!bSpotKeyed(s + 2) || punctEnd);
    else if (n == 4) shortPiece = punctEnd && !bSpotKeyed(s + 1) && !bSpotKeyed(s + 2);
    // With closing punctuation the spot is the clause's start, since its end would lie behind the
    // mark.
    if (shortPiece && IsKanaByte(c.pYomi[s])) return bSetSpot(punctEnd ? s : e);
  }
  return false;
}

bool CHenkanEngine::bSpotShortWord(int k0) {
  const CHenkanContext& c = *pContext;
  const TYPORESULT& b = *TypoBlock();
  // Stops before the last clause, so a short word ending the sentence is not reported.
  for (int k = k0; k + 1 < nSpotClauses(); ++k) {
    const int s = nSpotStart(k), e = nSpotEnd(k);
    if (e <= s || !IsKanaByte(c.pYomi[s])) continue;
    const bool punctEnd = IsSentencePunct(c.pYomi[e - 1]);
    const int tail = b.rec[k].tailYomiLen;
    // A lone punctuation mark in the tail does not make a word longer: head 2 plus a one-byte mark
    // is still short.
    const bool shortHead = nSpotHead(k) <= 2 && (tail == 0 || (tail == 1 && punctEnd));
    if ((b.rec[k].attr.b[11] & 0x08) || shortHead) return bSetSpot(punctEnd ? s : e);
  }
  return false;
}

bool CHenkanEngine::bSpotConnection(int k0) {
  const CHenkanContext& c = *pContext;
  const TYPORESULT& b = *TypoBlock();
  for (int i = k0; i + 1 < nSpotClauses(); ++i) {
    const BUNSETSUREC& r = b.rec[i];
    const BUNSETSUREC& n = b.rec[i + 1];
    const int s = nSpotStart(i), ns = nSpotStart(i + 1);
    if (!IsKanaByte(c.pYomi[s])) continue;
    const uint8_t* ra = r.attr.b;
    const uint8_t* na = n.attr.b;
    if ((ra[10] & 0xCC) && r.tailYomiLen == 0) {
      const int nHead = nSpotHead(i + 1);
      // The limit of 2 bytes applies only to the second alternative. A next clause with b[12] =
      // 0x01 is reported at any head length, one with 0x10 only when its head is short.
      if ((na[12] && !(na[12] & 0x30)) || (((na[12] & 0x30) || (na[11] & 0x02)) && nHead <= 2)) {
        // Lets a clause starting with ｵ be followed by ｸﾀﾞｻ. The remaining checks of the pair
        // still run.
        const bool exception = (na[12] & 0x80) && nHead == 4 && c.pYomi[s] == 0xB5 &&
                               ns + 4 <= c.nYomiLen &&
                               std::memcmp(c.pYomi + ns, HalfKanaBytes("ｸﾀﾞｻ").data(), 4) == 0;
        if (!exception) return bSetSpot(ns);
      }
      if (((na[11] & 0xD0) || (na[10] >= 64 && na[9] > 1 && (ra[10] < 64 || ra[9] < 2))) &&
          IsKanaByte(c.pYomi[ns]) && !bStartsConjunction(ns))
        return bSetSpot(ns);
    }
    // Independent of the block above. A pair whose log entries are both nonzero is accepted here,
    // as is a next clause that opens with a conjunction.
    if (ra[10] >= 64 && ra[9] > 1 && r.tailYomiLen == 0 && IsKanaByte(c.pYomi[ns]) &&
        !(na[10] >= 64 && na[9] > 1) && !(b.log[0][i] && b.log[0][i + 1]) &&
        !bStartsConjunction(ns))
      return bSetSpot(ns);
  }
  return false;
}

bool CHenkanEngine::bSpotContracted(int k0) {
  const CHenkanContext& c = *pContext;
  const TYPORESULT& b = *TypoBlock();
  for (int k = k0; k < nSpotClauses(); ++k) {
    const int s = nSpotStart(k), head = nSpotHead(k);
    if (head <= 0 || !IsKanaByte(c.pYomi[s]) || b.log[0][k] != 0) continue;
    for (int i = 0; i < 9; ++i) {
      const std::string& w = Contracted()[i];
      // The head must equal the sound exactly, so ｷｮ matches while ｷｮｳ, with its long vowel, does
      // not.
      if (int(w.size()) == head && std::memcmp(c.pYomi + s, w.data(), w.size()) == 0)
        return bSetSpot(nNextKeyed(s + head));
    }
  }
  return false;
}

bool CHenkanEngine::bSpotEnding(int k0) {
  const CHenkanContext& c = *pContext;
  const TYPORESULT& b = *TypoBlock();
  for (int i = k0; i + 1 < nSpotClauses(); ++i) {
    const BUNSETSUREC& r = b.rec[i];
    const int e = nSpotEnd(i);
    const int tail = r.tailYomiLen;
    // e is inside the reading because a further clause follows; this is that clause's first byte.
    const uint8_t next = c.pYomi[e];
    const bool kanaNext = IsKanaByte(next);
    // A tail ending in ﾀﾞ directly before kana.
    if (!(r.attr.b[12] & 0x80) && tail > 1 && e >= 2 && c.pYomi[e - 2] == 0xC0 &&
        c.pYomi[e - 1] == 0xDE && kanaNext)
      return bSetSpot(e);
    // A tail that is exactly ｯﾃ before kana.
    if ((r.attr.b[10] & 0xCC) && tail == 2 && c.pYomi[e - 2] == 0xAF && c.pYomi[e - 1] == 0xC3 &&
        kanaNext)
      return bSetSpot(e);
    const BUNSETSUREC& n = b.rec[i + 1];
    if ((r.attr.b[10] & 0xCC) && tail == 0 && (n.attr.b[10] & 0xCC) && next == 0xB5) {
      const int h = b.hyokiStart[i + 1];
      if (h >= 0 && h + 1 < int(sizeof(b.hyoki))) {
        // The written form is stored low byte first: 0x4A, 0x30 gives 0x304A, お.
        const char16_t w = char16_t(b.hyoki[h] | (b.hyoki[h + 1] << 8));
        if (w == u'お' || w == u'御') return bSetSpot(e);
      }
    }
  }
  return false;
}

bool CHenkanEngine::bSpotHeadStart(int k0) {
  const CHenkanContext& c = *pContext;
  const TYPORESULT& b = *TypoBlock();
  // Starts at 1 at the earliest, because each clause is judged against the one before it.
  for (int i = std::max(k0, 1); i < nSpotClauses(); ++i) {
    if (b.log[0][i] && b.log[0][i - 1]) continue;
    const BUNSETSUREC& r = b.rec[i];
    const BUNSETSUREC& p = b.rec[i - 1];
    const int s = nSpotStart(i);
    if (!IsKanaByte(c.pYomi[s]) || r.headHyokiLen > 2) continue;
    if ((p.attr.b[10] & 0xCC) && p.tailYomiLen == 0) {
      const int head = nSpotHead(i);
      // A three-byte head counts as short only if one of its later bytes has no key position.
      if (head == 1 || head == 2 || (head == 3 && (!bSpotKeyed(s + 1) || !bSpotKeyed(s + 2)))) {
        const uint8_t a10 = r.attr.b[10];
        if ((s > 0 && IsSmallKana(c.pYomi[s - 1])) || (a10 >= 64 && !(a10 & 0x0C)) ||
            ((a10 & 0xCC) && head == 1 && c.pYomi[s] == 0xB2))
          return bSetSpot(s);
      }
    }
    // Applies whatever the previous clause's tail or this head's length.
    if (i < 21 && (p.attr.b[12] & 0xE3) && r.attr.b[12] > 63 && r.bunClass == 8) return bSetSpot(s);
  }
  return false;
}

bool CHenkanEngine::bSpotSymbol(int k0) {
  const CHenkanContext& c = *pContext;
  const TYPORESULT& b = *TypoBlock();
  for (int i = k0; i + 1 < nSpotClauses(); ++i) {
    const int s = nSpotStart(i), e = nSpotEnd(i), n = e - s;
    // Pieces this small that begin with kana were already caught by bSpotShortPiece, so this last
    // test decides on other leading bytes.
    if (!(n == 1 || (n == 2 && IsSentencePunct(c.pYomi[e - 1])))) continue;
    const uint8_t b0 = c.pYomi[s];
    if ((b0 >= '0' && b0 <= '9') || InSymbolSet(b0)) continue;
    if (n == 1 && (b0 == '\\' || b0 == '$') && (b.rec[i + 1].attr.b[10] & 0x20)) continue;
    return bSetSpot(e);
  }
  return false;
}

}  // namespace ovra::core
