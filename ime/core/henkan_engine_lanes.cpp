// Segmentation lane comparison: which lane's segment becomes the next clause and which lane of
// the same group stays as the runner-up. A longest-match rule over three consecutive segments,
// refined by validity rules, a grammatical link score between neighbouring segments and reading
// patterns at the boundaries.
#include <algorithm>
#include <cstring>

#include "ime/core/henkan_engine.h"
#include "ime/core/number_notation.h"
#include "ime/core/word_cost.h"

namespace ovra::core {

namespace {

// Link-score points a tied lane loses for each rare word it reads (IsRareLaneWord).
constexpr int kRareWordPenalty = 10;
// Link-score points a tied lane loses when it parts a te-form from its verb (EndsBeforeItsOwnTe).
constexpr int kSplitTePenalty = 10;
// Link-score points a tied lane loses when a clause follows a final particle with no comma
// between (EndsInFinalParticle).
constexpr int kAfterFinalParticlePenalty = 10;
// Link-score points a tied lane loses for a number read from に after a bare noun
// (NumberFromNiAfterBareNoun).
constexpr int kNumberFromNiPenalty = 10;
// The link of a bare noun to a set verb of a noun and its particle (こと|気にしない): above that
// of a rival lane reading one kana of the noun as a noun of its own before a noun (子|時に: 21
// less kRareWordPenalty).
constexpr int kBareObjectBeforeSetVerb = 12;
// Pair preference: the cost class of a word the table of word costs does not hold, and the
// difference of the two lanes' summed cost classes (steps of 160 in the word list's costs,
// about a factor of 10 in frequency per 25 classes) below which there is no verdict.
constexpr int kUnknownWordCost = 150;
constexpr int kPairCostMargin = 60;
// A lane that reads a rare native word (cost class kRareCrossClass or more: 真章魚, 小判, 破裂)
// where the other lane reads only words below kCommonSplitClass (まだ|来ない, 演算子|番号) needs
// only kRareCrossMargin classes (about a factor of 10) to lose: a rare word whose reading runs
// across common words is seldom what was meant.
constexpr int kCommonSplitClass = 110;
constexpr int kRareCrossMargin = 25;
// Against such a rare word, a verb of a one-kana stem in the common lane (見+た|景色 against
// 身丈|式, し+て|先生 against 仕手戦) counts as a common word rather than as unknown: those
// stems are the everyday verbs', and their kana run into a rare word by chance far more often
// than the rare word is meant. Nouns of one kana are left unknown: the kana of の+血+に and が+絵
// are as often the end of a word as the word itself (後に, 並び替え).
constexpr int kOneKanaVerbInCommonSplit = kCommonSplitClass;
// Cost classes by which a loan word must be more common than the native word a rival reads at
// its end (about a factor of 10 in frequency) to be read whole.
constexpr int kLoanOverNativeMargin = 25;
// Cost classes by which the rarest word of one lane must be rarer than that of its rival (about
// a factor of 100 in frequency) for the rival to win on that alone (nPairPreference).
constexpr int kRareWordGap = 50;
// The cost class from which a word all in kanji counts as rare in the tie of lanes (TiesAndChoice),
// as a name does.
constexpr int kVeryRareClass = 150;
// Cost classes a short causative the grammar forms (bShortCausativeStretch) weighs above its
// verb (about a factor of 100 in frequency).
constexpr int kShortCausativeRarity = 50;

// The a-row kana a five-row verb's irrealis ends in (書か, 待た, 飛ば, 買わ).
bool IsIrrealisKana(uint8_t b) {
  return b == 0xB6 || b == 0xBB || b == 0xC0 || b == 0xC5 || b == 0xCA || b == 0xCF || b == 0xD7 ||
         b == 0xDC;
}

// A segment of one reading byte that is a plain noun with nothing attached (no suffix, prefix,
// number, adverb or conjugating word), or a segment whose noun is a name (bits 0xFE of byte 9
// are the kinds of name: surname, given name, other name, place, organisation ...).
bool IsRareLaneWord(const SEGREC& s) {
  if (!s.len() || !(s.A(10) & 0x80)) return false;
  if (s.A(9) & 0xFE) return true;
  return s.len() == 1 && s.head() == 1 && !(s.A(10) & 0x2F) && !s.A(12) && !(s.A(11) & 0xF3);
}

// A segment that ends in the bare continuative of a one-row verb (比べ, 起き) or of a suru verb
// (協力し), where the reading goes on with て: that continuative and て are the verb's te-form, so a
// lane that starts its next word at the て (比べ|手本, 協力し|手間) splits one common form into a
// rarer pair. Written Japanese marks a continuative that ends a clause with a comma. An
// adjective's く before て (濃く|手前 against 濃くて|前) splits the adjective's te-form the same way.
bool EndsBeforeItsOwnTe(const SEGREC& s, uint8_t last, uint8_t next, uint8_t after) {
  if (!s.len() || next != 0xC3 || after == 0xDE) return false;  // ﾃ, not ﾃﾞ
  if (s.b[sg::kKind] || s.len() != s.b[sg::kPart]) return false;  // no particle after it
  if ((s.A(12) & 0x40) && s.tail() == 0) return true;
  if ((s.A(12) & 0x03) && !(s.A(12) & 0xFC) && s.tail() == 1 && last == 0xB8) return true;  // ｸ
  return (s.A(12) & 0x20) && s.tail() == 1 && last == 0xBC;  // ｼ
}

// A segment whose attached words end in the sentence-final particle ね, よ or わ (早くね, 行くよ).
// People end the sentence or type a comma after these particles, so a lane that reads one and
// goes straight on to a further clause (早くね|なさい) is less likely than a rival that reads the
// kana as the start of a word (早く|寝なさい).
bool EndsInFinalParticle(const SEGREC& s, uint8_t last) {
  if (!s.len() || s.b[sg::kPart] >= s.len()) return false;  // nothing attached
  return last == 0xC8 || last == 0xD6 || last == 0xDC;       // ﾈ ﾖ ﾜ
}

// A noun with nothing attached and, straight after it, a word that begins with the numeral 二
// read from the kana に (体|二期を, 秘密|二に, 一緒|二期が): written Japanese seldom puts a
// word of the list in 二 straight after a bare noun (二期, 二度), so the kana is far more often
// the noun's particle (体に|気を, 内に|どのように).
bool NumberFromNiAfterBareNoun(const SEGREC& noun, const SEGREC* next, const WORDREC* word,
                               uint8_t first) {
  if (!next || !next->len() || !word || first != 0xC6 || word->hyoki[0] != u'二') return false;
  // a longer number with its counter stays (毎日二十個, 今季二十本目): time nouns stand bare
  if (word->hyoki[1] && IsKanjiNumeral(word->hyoki + 1, 1)) return false;
  return noun.len() && (noun.A(10) & 0x80) && noun.tail() == 0 && !(noun.A(10) & 0x20);
}

// A verb of the list made of a noun in kanji and its particle (気に+する, 気が+する): speech
// drops the を of its object before it (そんなこと気にしない), so a bare noun links to it as
// well as to a noun after it.
bool SetVerbOfNounAndParticle(const WORDREC* w) {
  if (!w) return false;
  int n = 0;
  while (n < 3 && w->hyoki[n]) ++n;
  if (n != 2) return false;
  const char16_t head = w->hyoki[0], particle = w->hyoki[1];
  return head >= 0x4E00 && head <= 0x9FFF && (particle == u'に' || particle == u'が');
}

}  // namespace

bool CHenkanEngine::bIsBracketOrMark(uint8_t b) {
  switch (b) {
    case ' ': case '!': case '"': case '(': case ')': case '?': case '[': case ']': case '{':
    case '}': case 0xA2: case 0xA3: case 0xA5:
      return true;
    default:
      return false;
  }
}

bool CHenkanEngine::bIsAsciiSymbol(uint8_t b) {
  return b && std::strchr("#$%&'*+-/:;<=>@\\^_|", char(b)) != nullptr;
}

// A clause ends at the punctuation marks.
bool CHenkanEngine::bIsClauseEndMark(uint8_t b) { return bIsPunct(b); }

bool CHenkanEngine::bIsSymbolByte(uint8_t b) {
  return bIsBracketOrMark(b) || bIsClauseEndMark(b) || bIsAsciiSymbol(b);
}

bool CHenkanEngine::bFlagsOverlap(const uint8_t* a, const uint8_t* b, bool strict) {
  if (strict) return a[10] >= 64 && b[10] >= 64;
  return (a[10] & b[10]) || (a[11] & b[11]) || (a[12] & b[12]);
}

// Segment views of a lane --------------------------------------------------------------------------

const SEGREC* CHenkanEngine::pSeg(int type, int lane) const {
  if (lane < 0 || lane >= kLanes) return nullptr;
  switch (type) {
    case 0: return &segLeft;
    case 1: return &segFirst[lane / 3];
    case 2: return &segLane[lane];
    case 3: return nextCand[lane] >= 0 ? &segNext[lane] : nullptr;
    case 10: return &segJoin;
    default: return nullptr;
  }
}

const WORDREC* CHenkanEngine::pSegWord(int type, int lane) const {
  if (lane < 0 || lane >= kLanes) return nullptr;
  switch (type) {
    case 0: return &wordLeft;
    case 1: return &wordFirst[lane / 3];
    case 2: return &wordLane[lane];
    case 3: return &wordNext[lane];
    default: return nullptr;
  }
}

const uint8_t* CHenkanEngine::pSegAttr(int type, int lane) const {
  const SEGREC* s = pSeg(type, lane);
  return s ? s->b + sg::kAttr : nullptr;
}

int CHenkanEngine::nSegPos(int type, int lane) const {
  if (lane < 0 || lane >= kLanes) return 0;
  const int g = lane / 3;
  switch (type) {
    case 0: return nLeftPos;
    case 1: return nFirstPos;
    case 2: return aGroupStart[g];
    case 3: return aGroupStart[g] + segLane[lane].len();
    case 4: return aGroupStart[g] + segLane[lane].len() + (nextCand[lane] >= 0 ? segNext[lane].len() : 0);
    default: return 0;
  }
}

const uint8_t* CHenkanEngine::pSegYomiAt(int type, int lane) const {
  return pYomi ? pYomi + nSegPos(type, lane) : nullptr;
}

int CHenkanEngine::nWordLen(int type, int lane) const {
  const WORDREC* w = pSegWord(type, lane);
  if (!w) return 0;
  int n = 0;
  while (n < kWordRecUnits && w->hyoki[n]) ++n;
  return n;
}

bool CHenkanEngine::bConnectsA(int type, int x, int y) const {
  const uint8_t* a = pSegAttr(type, x);
  const uint8_t* b = pSegAttr(type, y);
  return a && b && (a[0] & 0x10) && (b[0] & 0x20);
}

bool CHenkanEngine::bConnectsB(int type, int x, int y) const {
  const uint8_t* a = pSegAttr(type, x);
  const uint8_t* b = pSegAttr(type, y);
  return a && b && (a[0] & 0x40) && (b[0] & 0x80);
}

// Link score -----------------------------------------------------------------------------------------

int CHenkanEngine::nLinkScore(int ta, int tb, int lane) {
  const SEGREC* P = pSeg(ta, lane);
  const SEGREC* Q = pSeg(tb, lane);
  if (!P || !Q || !P->len() || !Q->len()) return 0;
  const uint8_t* R = pSegAttr(tb, lane);
  const int c = P->b[sg::kClass];
  const int u = nWordLen(ta, lane), J = nWordLen(tb, lane);
  const int sPos = nSegPos(tb, lane);
  auto S = [&](int i) { return ByteAt(sPos + i); };
  auto Sis = [&](int from, const char* pat) {
    for (int i = 0; pat[i]; ++i) {
      if (S(from + i) != uint8_t(pat[i])) return false;
    }
    return true;
  };
  const uint8_t A10 = P->A(10), A11 = P->A(11), A12 = P->A(12);
  const uint8_t R10 = R[10], R11 = R[11], R12 = R[12];
  const int triplet = lane % 3;  // 0 first, 1 second, 2 third lane
  const int pTail = P->tail();
  const int pPart = P->len() - P->b[sg::kPart];
  const bool pAllHead = pTail == 0;
  const bool qAllHead = Q->tail() == 0;
  const int qHead = Q->head();
  int o = (lane / 3) * 3;
  if (ta == 1) o = segFirst[1].len() > segFirst[0].len() ? 3 : 0;
  int L;
  // A number followed by a number or by a counter (numbers read out in kana are words of their
  // own here, not number runs, so the counter after one needs the same link).
  if (c == 16 && (R10 & 0x24)) {
    L = 25;
  } else if (c == 8 && R10 >= 32) {
    if (bNounWithBareCopula(*P, sPos)) {
      L = 2;
    } else if (P->b[10]) {
      L = 3;
    } else {
      L = 5;
      const bool c1 = A12 < 64 || P->b[8] != 1 || pPart < 3;
      const bool c2 = (!(A11 & 0x82) && !(A12 & 0x02)) || (P->b[9] - P->b[sg::kPart]) != 2;
      if (c1 && c2) {
        L = pPart > 2 ? 11 : 13;
        if (pPart == 2 && Sis(0, "\xC4\xC5\xB2") && qHead == 3) L = 5;
      }
    }
  } else if ((A11 & 0x80) && !((P->b[9] || (P->A(0) & 7)) &&
                              (pTail != 1 || (S(-1) != 0xC4 && S(-1) != 0xC6)))) {
    if ((triplet == 0 && pAllHead && S(-2) == 0xA6 && S(-1) == 0xB6) ||
        (triplet == 1 && S(0) == 0xC6 && S(1) != 0xDD && S(1) != 0xB0)) {
      L = 9;
    } else {
      L = 14;
    }
  } else if ((c == 2 || c == 3 || c == 9) && (R12 || (R11 & 0x02))) {
    if ((R12 & 0x20) && J == 1) L = 2;
    else if (triplet == 2 && u > 1 && ((A12 & 0x40) || ((A12 & 0x20) && S(-1) == 0xBC)) &&
             Q->len() > 2 && Sis(0, "\xD6\xB3")) L = 9;
    else if (J == 1 && (R12 & 0x80) && Q->len() == 2 && S(-1) == 0xC6 && Sis(0, "\xB5\xB8")) L = 12;
    else L = 10;
  } else if ((c == 6 || c == 22) && (R10 & 0xEC) && J < 3) {
    L = (J == 1 && Sis(0, "\xB6\xDE") && qHead == 2) ? 2 : 20;
  } else if (c == 4 && Q->b[sg::kKind] == 0 && (R10 & 0x08)) {
    L = 21;
  } else if ((c == 4 || c == 16 || c == 20) && (R10 & 0xEC)) {
    const SEGREC* ref = pSeg(ta, o);
    if (lane != o && nWordLen(ta, o) == 3 && u == 2 && ref && ref->b[sg::kClass] == 4 && (ref->A(0) & 7)) L = 21;
    else if (J == 1 && qHead == 2 && Sis(0, "\xB6\xDE")) L = 2;
    else if (u == 2 && J == 1) L = 5;
    else if (J == 3 && triplet == 1 && qHead == 5 && Sis(0, "\xC3\xDE")) L = 2;
    else L = 11;
  } else if (c == 7 && !(R11 & 0x08) && !(R10 & 0x0C) && !(J <= 1 && qAllHead)) {
    L = 21;
  } else if (c == 5 && (R10 & 0xEC)) {
    L = (nSegPos(ta, lane) < pContext->nJoinYomi && (R10 & 0x20)) ? 11 : 8;
  } else if (pPart > 2 && P->b[8] <= 2 && S(-3) == 0xC0 && S(-2) == 0xDE && S(-1) == 0xB9) {
    L = 5;
  } else if (c == 1) {
    L = (P->len() == 4 && (A11 & 0x20) && S(-4) == 0xB5 && S(-3) == 0xD6 && S(-2) == 0xCB &&
         S(-1) == 0xDE) ? 15 : 12;
  } else if (c != 3 && c != 8 && (R10 & 0xEC)) {
    L = (pTail == 1 && S(-1) == 0xC4 && S(0) == 0xB6 && S(1) != 0xDE) ? 3 : 2;
  } else if ((c == 4 || c == 20) && (R12 & 0x20)) {
    L = S(0) == 0xD3 ? 2 : SetVerbOfNounAndParticle(pSegWord(tb, lane)) ? kBareObjectBeforeSetVerb : 5;
  } else if (triplet == 1 && S(-2) == 0xC0 && S(-1) == 0xDE && S(0) != 0xC4 && c != 4 && c != 20) {
    L = 2;
  } else {
    L = 3;
  }
  // Corrections.
  if (L != 21 && u < 2 && pAllHead) L -= 1;
  if (tb == 3 && triplet == 0 && J == 1 && L < 13 && !(R10 & 0x0C)) {
    const int second = (lane / 3) * 3 + 1;
    const SEGREC* sn = pSeg(3, second);
    if (!sn || sn->b[sg::kKind] == 0) {
      if (qAllHead || (Q->tail() == 1 && P->len() > 1 && S(-2) == 0xC3 && S(-1) == 0xDE &&
                       S(0) == 0xBD && S(1) < 0xA6)) {
        L -= 10;
      }
    }
  }
  const int pk = P->b[sg::kKind], qk = Q->b[sg::kKind];
  uint8_t R0 = R[0];
  if (pk || qk) {
    if (pk && qk) L = 0;
    else if (pk > 15 || qk > 15) L = 1;
    else L -= 5;
    if (qk) R0 &= 0x0F;
  }
  const int lane0Pos = ta == 1 ? nFirstPos : aGroupStart[0];
  const bool inCarried = lane0Pos < pContext->nJoinYomi;
  if (inCarried && (A10 & 0x04)) L = 1;
  if (!qk && (R10 & 0x04) && !(R10 & 0x08) && !(inCarried && (A10 & 0x20)) && c != 16) {
    L = 0;
  } else if (L > 0 && Q->tail() > 1 && (R10 & 0xEC) && S(qHead) == 0xAF && S(qHead + 1) == 0xC3) {
    L = 1;
  }
  if (triplet == 1 && tb == 3 && L > 0 && Q->tail() > 1 && (R10 & 0xEC) && S(qHead) == 0xAF &&
      S(qHead + 1) == 0xC0 && S(qHead + 2) == 0xD7) {
    L = 1;
  }
  if (triplet == 1 && Sis(0, "\xC6\xC1\xAE\xB3")) L = 1;
  if ((R11 & 0x08) || c == 32) L -= 1;
  if (pPart == 1 && S(-1) == 0xB6) L -= 2;
  if (R[4] & 0x80) {
    if (Q->len() > 1 && Sis(0, "\xD6\xD8")) {
      L += 1;
    } else if ((P->len() >= 2 && S(-2) == 0xB2 && S(-1) == 0xB3) || (S(-2) == 0xA6 && S(-1) == 0xD3)) {
      L -= 1;
    } else {
      L -= 10;
    }
  } else if ((P->A(4) & 0x80) && P->b[9] == 0 && (R12 || (R11 & 0x02))) {
    L += 10;
  }
  if ((P->A(3) & 0x10) && (A10 & 0x80) && P->b[9] == 0 && (R12 || (R11 & 0x02))) L += 9;
  (void)R0;
  return std::max(L, 0);
}

// Pair preference: a verdict between two lanes with equal totals ------------------------------------

// A segment whose word is not spelt in katakana only: a loan word's cost comes from few counts
// and says little about how rare it is (デコーディング against で|コーディング).
bool CHenkanEngine::bNativeWordAt(int type, int lane) const {
  const WORDREC* w = pSegWord(type, lane);
  return w && !bIsKatakanaWord(w->hyoki, kWordRecUnits);
}

bool CHenkanEngine::bKanjiWordAt(int type, int lane) const {
  const WORDREC* w = pSegWord(type, lane);
  return w && bHasKanji(w->hyoki, kWordRecUnits);
}

bool CHenkanEngine::bKanjiOnlyWordAt(int type, int lane) const {
  const WORDREC* w = pSegWord(type, lane);
  if (!w || !w->hyoki[0]) return false;
  for (int i = 0; i < kWordRecUnits && w->hyoki[i]; ++i) {
    if (!bHasKanji(w->hyoki + i, 1)) return false;
  }
  return true;
}

int CHenkanEngine::nSegCost(int type, int lane) const {
  const SEGREC* s = pSeg(type, lane);
  if (!s || !s->len()) return -1;
  const WORDREC* w = pSegWord(type, lane);
  const int units = nWordLen(type, lane);
  const int start = nSegPos(type, lane) + s->b[sg::kPre1] + s->b[sg::kPre2];
  const int head = s->head() - s->b[sg::kPre1] - s->b[sg::kPre2];
  // A word of one kana (い, で, 出, 居) shares its reading and cost with a great many uses: its
  // cost says nothing about this stretch being that word, so it counts as unknown; except a
  // common five-row verb spelt with a kanji whose stem runs on into two kana or more of endings
  // and attached words (買+った, 書+いた): the stretch is that verb's, and its cost the verb's own
  // (先週|買った, not 選手|受かった). A single kana after the stem (押+す) is still any word's.
  if (head <= 0) return -1;
  if (bShortCausativeStretch(type, lane)) {
    const int c = WordCost(pYomi + start, head, w->hyoki, units);
    return c < 0 ? -1 : c + kShortCausativeRarity;
  }
  if (nFullKana(pYomi + start, head) <= 1) {
    if (!bOneKanaVerbStretch(type, lane)) return -1;
    const int c = WordCost(pYomi + start, head, w->hyoki, units);
    return c < kCommonSplitClass ? c : -1;
  }
  return WordCost(pYomi + start, head, w->hyoki, units);
}

// A five-row verb whose irrealis takes the short causative す (研+が+す, 泣+か+す): the grammar
// makes it of any verb, while the short causatives in common use are words of the list (飛ばす,
// 動かす, 待たす), read whole with す as their own ending. Spoken Japanese forms the others of
// everyday verbs only, so the stretch weighs as a word far rarer than its verb; its kana end in
// a particle and a word (と+ガス, か+ス) more often than they spell it.
bool CHenkanEngine::bShortCausativeStretch(int type, int lane) const {
  const SEGREC* s = pSeg(type, lane);
  if (!s || !s->len() || !(s->A(12) & 0x80) || (s->A(12) & 0x40)) return false;
  const int end = nSegPos(type, lane) + s->len();
  int i = nSegPos(type, lane) + s->head();
  if (i >= end || !IsIrrealisKana(ByteAt(i))) return false;
  if (++i < end && ByteAt(i) == 0xDE) ++i;  // ﾞ of が, ざ, だ, ば
  return i < end && ByteAt(i) == 0xBD && (i + 1 >= end || ByteAt(i + 1) != 0xDE);  // ｽ, not ｽﾞ
}

// The copula's conclusive だ ends a sentence and never modifies a noun (that is な or の): a noun
// with だ alone attached and a noun straight after it is a reading of two sentences with no
// punctuation between, while the kana most often hold a longer word that begins at the だ
// (みんな|大丈夫, not みんなだ|以上). A verb's past in だ (読んだ) has a verb for its head.
bool CHenkanEngine::bNounWithBareCopula(const SEGREC& s, int end) const {
  if (!s.len() || s.tail() != 2 || s.A(12) || s.b[sg::kKind]) return false;
  if (!(s.A(10) & 0xC0) && !(s.A(11) & 0x03)) return false;  // nouns, verbal nouns
  return ByteAt(end - 2) == 0xC0 && ByteAt(end - 1) == 0xDE;  // ﾀﾞ
}

// A verb whose stem is one kana (見+た, し+て): the everyday verbs 見る, 居る, 出る, 寝る and する
// among them.
bool CHenkanEngine::bOneKanaVerbAt(int type, int lane) const {
  const SEGREC* s = pSeg(type, lane);
  if (!s || !s->len() || !(s->A(12) & 0xFC) || (s->A(12) & 0x03)) return false;
  const int start = nSegPos(type, lane) + s->b[sg::kPre1] + s->b[sg::kPre2];
  const int head = s->head() - s->b[sg::kPre1] - s->b[sg::kPre2];
  return head > 0 && nFullKana(pYomi + start, head) == 1;
}

bool CHenkanEngine::bOneKanaVerbStretch(int type, int lane) const {
  const SEGREC* s = pSeg(type, lane);
  const WORDREC* w = pSegWord(type, lane);
  if (!s || !w || !(s->A(12) & 0x80) || (s->A(12) & 0x40)) return false;
  if (s->b[sg::kPart] <= s->b[sg::kHead] || s->tail() < 2) return false;
  return w->hyoki[0] >= 0x4E00 && w->hyoki[0] <= 0x9FFF;
}

// The verdict between two lanes whose chains cover the same reading: the words their segment
// and following segment read, weighed by how common each is in general Japanese (the table of
// word costs). Only a clear difference gives a verdict, and never a firm one: the link scores
// and the reading patterns know the grammar of the boundary, the costs only how usual the words
// are. A word the table does not hold (a grammar word, a kana stretch taken as it was read, a
// rare word the list left out), a word of one kana or a missing segment counts as fairly rare.
int CHenkanEngine::nPairPreference(int ta, int tb, int x, int y, bool oneKanaVerbsCommon) {
  if (x < 0 || y < 0 || x >= kLanes || y >= kLanes || ta > tb) return 0;
  int cx = 0, cy = 0;
  int lx = 0, ly = 0;
  for (int t = ta; t <= tb; ++t) {
    const SEGREC* sx = pSeg(t, x);
    const SEGREC* sy = pSeg(t, y);
    lx += sx ? sx->len() : 0;
    ly += sy ? sy->len() : 0;
  }
  if (lx != ly || lx == 0) return 0;
  // A sentence ends in a predicate far more often than in a suffix standing as a clause of its
  // own: a lane whose last word is a bare suffix at the end of the reading (以外|体) loses to a
  // rival whose last word is an adjective there (胃が|痛い), whatever the costs, which count the
  // noun of one kana before the particle as unknown.
  auto bareSuffixAtEnd = [&](int lane) {
    const SEGREC* q = pSeg(tb, lane);
    return q && q->len() && (q->A(10) & 0x08) && !(q->A(10) & 0x80) && q->tail() == 0 &&
           nSegPos(tb, lane) + q->len() >= yomiLimit;
  };
  auto adjectiveAtEnd = [&](int lane) {
    const SEGREC* q = pSeg(tb, lane);
    return q && q->len() && (q->A(12) & 0x03) && nSegPos(tb, lane) + q->len() >= yomiLimit &&
           nSegCost(tb, lane) >= 0;
  };
  if (bareSuffixAtEnd(x) && adjectiveAtEnd(y)) return 2;
  if (bareSuffixAtEnd(y) && adjectiveAtEnd(x)) return 1;
  int rx = -1, ry = -1;  // the rarest native word each lane reads
  int ox = 0, oy = 0;    // the verbs of a one-kana stem each lane reads
  bool knownX = true, knownY = true;  // whether every word of the lane has a cost
  int kx = -1, ky = -1;               // the rarest word in kanji each lane reads
  for (int t = ta; t <= tb; ++t) {
    const int a = nSegCost(t, x), b = nSegCost(t, y);
    knownX = knownX && a >= 0;
    knownY = knownY && b >= 0;
    kx = std::max(kx, bKanjiWordAt(t, x) ? a : -1);
    ky = std::max(ky, bKanjiWordAt(t, y) ? b : -1);
    cx += a < 0 ? kUnknownWordCost : a;
    cy += b < 0 ? kUnknownWordCost : b;
    rx = std::max(rx, bNativeWordAt(t, x) ? a : -1);
    ry = std::max(ry, bNativeWordAt(t, y) ? b : -1);
    if (a < 0 && bOneKanaVerbAt(t, x)) ++ox;
    if (b < 0 && bOneKanaVerbAt(t, y)) ++oy;
  }
  // A noun with the copula だ alone before a further segment reads two sentences with no mark
  // between (読みだ|指示 against 読み出し|時): that reading counts a rare word more.
  for (int t = ta; t < tb; ++t) {
    const SEGREC* sx = pSeg(t, x);
    const SEGREC* sy = pSeg(t, y);
    if (sx && sx->len() && pSeg(t + 1, x) && pSeg(t + 1, x)->len() &&
        bNounWithBareCopula(*sx, nSegPos(t, x) + sx->len())) {
      cx += kUnknownWordCost;
    }
    if (sy && sy->len() && pSeg(t + 1, y) && pSeg(t + 1, y)->len() &&
        bNounWithBareCopula(*sy, nSegPos(t, y) + sy->len())) {
      cy += kUnknownWordCost;
    }
  }
  const bool rareAgainstX =
      oneKanaVerbsCommon || (ry >= kRareCrossClass && rx >= 0 && rx < kCommonSplitClass);
  const bool rareAgainstY =
      oneKanaVerbsCommon || (rx >= kRareCrossClass && ry >= 0 && ry < kCommonSplitClass);
  if (rareAgainstX) cx -= ox * (kUnknownWordCost - kOneKanaVerbInCommonSplit);
  if (rareAgainstY) cy -= oy * (kUnknownWordCost - kOneKanaVerbInCommonSplit);
  const int marginX = ry >= kRareCrossClass && rx < kCommonSplitClass ? kRareCrossMargin : kPairCostMargin;
  const int marginY = rx >= kRareCrossClass && ry < kCommonSplitClass ? kRareCrossMargin : kPairCostMargin;
  if (cx + marginX <= cy) return 1;
  if (cy + marginY <= cx) return 2;
  // A lane that needs a rare word in kanji (台畑 of だいはた, 復号化 of ふくごうか) loses to a rival
  // whose words all have a cost and whose rarest word is far more common (台は+多目的, 複合+仮想),
  // where the summed costs are close: one very common word beside the rare one (目的) makes the
  // sum look usual, yet the rare word is seldom what was meant. A word in kana is left out of the
  // rare side: its cost is that of one spelling among several (すぐに).
  if (knownX && ky >= kRareCrossClass && rx >= 0 && rx + kRareWordGap <= ky &&
      cx <= cy + kPairCostMargin) {
    return 1;
  }
  if (knownY && kx >= kRareCrossClass && ry >= 0 && ry + kRareWordGap <= kx &&
      cy <= cx + kPairCostMargin) {
    return 2;
  }
  return 0;
}

// A loan word of the list read whole against a rival that gives its first kana to the word before
// it (a particle or a kanji: 認証|モジュール against 認証も|ジュール, 新|クラスタ against 辛苦|ラスタ,
// 同期|スタンバイ against 同期す|探梅) and reads the rest as a shorter word. A loan word's kana
// rarely end in another word by chance: the whole word is meant unless the shorter one is the
// more common.
bool CHenkanEngine::bWholeLoanWord(int ta, int x, int tb, int y) const {
  const SEGREC* a = pSeg(ta, x);
  const SEGREC* b = pSeg(tb, y);
  if (!a || !b || !a->len() || !b->len() || a->b[sg::kKind] || b->b[sg::kKind]) return false;
  if (a->b[sg::kPre1] || a->b[sg::kPre2] || b->b[sg::kPre1] || b->b[sg::kPre2]) return false;
  const int aStart = nSegPos(ta, x), bStart = nSegPos(tb, y);
  if (aStart >= bStart || aStart + a->head() != bStart + b->head()) return false;
  if (aStart + a->len() != bStart + b->len()) return false;
  const WORDREC& wa = *pSegWord(ta, x);
  const WORDREC& wb = *pSegWord(tb, y);
  if (!bIsKatakanaWord(wa.hyoki, kWordRecUnits)) return false;
  const int ca = nSegCost(ta, x), cb = nSegCost(tb, y);
  if (ca < 0) return false;
  if (bIsKatakanaWord(wb.hyoki, kWordRecUnits)) {
    // Where the rival gave the kana to an ending or a particle of the clause before (合うわ|イン
    // for 合う|ワイン) rather than to a word's own kana (予約|ロール), the shorter loan word, often
    // a piece the documentation's analysis cut from longer ones (ログ|イン), must be clearly the
    // more common to win.
    const SEGREC* before = pSeg(tb - 1, y);
    const int margin = before && before->len() && before->tail() > 0 ? kLoanOverNativeMargin : 0;
    return cb < 0 || ca <= cb + margin;
  }
  // Against a native word the loan word must be long and clearly more common (ツアリ is not, by
  // 蟻), and the native word known: a short loan word (ウナ, ラム) is itself often the tail of a
  // native phrase (ような, からむ).
  return cb >= 0 && ca + kLoanOverNativeMargin <= cb && nFullKana(pYomi + aStart, a->head()) >= 3;
}

// The same at the loan word's end: a rival lane that reads a shorter loan word of the same start
// and gives the last kana to a word of its own (パッキン|具する, ラッピン|具する for パッキング,
// ラッピング) loses to the whole word unless the shorter one is the more common.
bool CHenkanEngine::bLoanWordKeepsItsEnd(int x, int y) const {
  const SEGREC& a = segLane[x];
  const SEGREC& b = segLane[y];
  if (!a.len() || !b.len() || a.b[sg::kKind] || b.b[sg::kKind] || !bHasNext(y)) return false;
  if (a.b[sg::kPre1] || a.b[sg::kPre2] || b.b[sg::kPre1] || b.b[sg::kPre2]) return false;
  if (b.tail() || b.head() >= a.head()) return false;
  const SEGREC& n = segNext[y];
  if (n.b[sg::kPre1] || n.b[sg::kPre2] || b.head() + n.head() != a.head()) return false;
  if (!bIsKatakanaWord(wordLane[x].hyoki, kWordRecUnits) ||
      !bIsKatakanaWord(wordLane[y].hyoki, kWordRecUnits)) {
    return false;
  }
  const int ca = nSegCost(2, x), cb = nSegCost(2, y);
  return ca >= 0 && (cb < 0 || ca <= cb);
}

// The polite request read whole: a lane whose segment, or the one after it, begins with a form of
// くださる (ください, くださる, くださっ, くださり, くださら) beats a rival whose clause before
// it took the く and left ださ to a word of its own (ぜひ|ご覧|ください, not 是非後|ランク|ダサい).
// ください follows a polite noun in every shop's notice; a clause ending in く before the slang
// ダサい almost never does. くだされ is left out: it is also the passive of 下す (手を下される).
bool CHenkanEngine::bRequestReadWhole(int x, int y) const {
  static const uint8_t kKudasa[4] = {0xB8, 0xC0, 0xDE, 0xBB};  // ｸﾀﾞｻ
  for (int t = 2; t <= 3; ++t) {
    const SEGREC* a = pSeg(t, x);
    const SEGREC* b = pSeg(t, y);
    if (!a || !b || a->len() < 5 || !b->len()) continue;
    const int at = nSegPos(t, x);
    if (nSegPos(t, y) != at + 1) continue;
    bool request = true;
    for (int i = 0; i < 4; ++i) request = request && ByteAt(at + i) == kKudasa[i];
    const uint8_t next = ByteAt(at + 4);
    // ｲ ﾙ ｯ ﾘ ﾗ
    if (request && (next == 0xB2 || next == 0xD9 || next == 0xAF || next == 0xD8 || next == 0xD7))
      return true;
  }
  return false;
}

// The comparison -----------------------------------------------------------------------------------

void CHenkanEngine::ValidityPass() {
  if (pContext->convMode == 1) return;
  int16_t enabled[kLanes];
  int16_t before[kLanes];
  for (int L = 0; L < kLanes; ++L) enabled[L] = before[L] = laneValid[L];
  for (int g = 0; g < 2; ++g) {
    if (g == 1 && !segLane[3].len()) continue;
    const int F = 3 * g;
    const int b = nLaneTestB(g);
    if (nLaneTestA(g) == 1) {
      enabled[F + 1] = 0;
      if (b / 10 != 2) enabled[F + 2] = 0;
    }
    if (b / 10 == 0 && !fForceSecond) enabled[F + 2] = 0;
  }
  for (int L = 0; L < kLanes; ++L) {
    if (enabled[L] || !laneValid[L]) {
      laneValid[L] = enabled[L];
      continue;
    }
    const int g = L / 3, F = 3 * g;
    const int p1 = F + (L - F + 1) % 3, p2 = F + (L - F + 2) % 3;
    bool reenable = false;
    const bool aboveBoth = total2[L] > total2[p1] && total2[L] > total2[p2];
    if (g == 0 && aboveBoth) {
      for (int k = 3; k < 6; ++k) {
        if (total2[L] == total2[k]) reenable = true;
      }
    }
    if (!reenable && aboveBoth) {
      bool aboveGroup0 = true;
      if (g == 1) {
        for (int k = 0; k < 3; ++k) {
          if (total2[L] <= total2[k]) aboveGroup0 = false;
        }
      }
      if (aboveGroup0 && (nSegPos(4, L) == yomiLimit || nextCand[F] < 0)) reenable = true;
    }
    laneValid[L] = reenable ? 1 : 0;
  }
  // A shorter lane the tests above set aside, though its chain reaches as far as the longest
  // lanes, comes back where it reads two words of the table of word costs, each of two kana or
  // more, and the costs clearly prefer it to every lane left at that reach: the longest first
  // clause often takes the first kana of a predicate as a particle and leaves the rest to a
  // rarer word (円や|酸く against 円|安く, 名か|池津 against 名|解決). A stem of one kana is left
  // out: its cost says little about the stretch (うま|食いえ against うまく|言え). In the lanes it
  // competes with, a verb of a one-kana stem counts as the common word it is (置き換え|し+ます
  // against 沖|返します).
  auto readsCommonWords = [&](int L) {
    for (int t = 2; t <= 3; ++t) {
      const SEGREC* q = pSeg(t, L);
      if (!q || !q->len()) return false;
      const int from = nSegPos(t, L) + q->b[sg::kPre1] + q->b[sg::kPre2];
      const int head = q->head() - q->b[sg::kPre1] - q->b[sg::kPre2];
      if (head <= 0 || nFullKana(pYomi + from, head) < 2 || nSegCost(t, L) < 0) return false;
    }
    return true;
  };
  // A number has no cost of its own in the table: a lane that reads one is left to the tests
  // (三十+個の against 三+住戸の).
  auto readsNumber = [&](int L) {
    for (int t = 2; t <= 3; ++t) {
      const SEGREC* q = pSeg(t, L);
      if (q && q->len() && ((q->A(10) & 0x20) || q->b[sg::kKind])) return true;
    }
    return false;
  };
  for (int g = 0; g < 2; ++g) {
    const int F = 3 * g;
    int reach = 0;
    for (int L = F; L <= F + 2; ++L) {
      if (laneValid[L]) reach = std::max(reach, int(total2[L]));
    }
    for (int L = F + 1; L <= F + 2; ++L) {
      if (!reach || laneValid[L] || !before[L] || total2[L] != reach || !bHasNext(L)) continue;
      if (!readsCommonWords(L)) continue;
      bool preferred = false;
      for (int V = F; V <= F + 2; ++V) {
        if (V == L || !laneValid[V] || total2[V] != reach) continue;
        preferred = bHasNext(V) && !readsNumber(V) && nPairPreference(2, 3, L, V, true) % 10 == 1;
        if (!preferred) break;
      }
      if (preferred) laneValid[L] = 1;
    }
  }
}

void CHenkanEngine::KindCorrections() {
  for (int g = 0; g < 2; ++g) {
    const int F = 3 * g;
    const SEGREC& f = segLane[F];
    if (!f.b[sg::kKind]) continue;
    if (total2[F] == total2[F + 1] && bHasNext(F) && bHasNext(F + 1) &&
        segLane[F + 1].len() == f.b[sg::kPre1] + f.b[sg::kPre2]) {
      total[F] = int16_t(total[F] - 1);
    }
  }
  if (pContext->convMode == 1) return;
  for (int g = 0; g < 2; ++g) {
    const int F = 3 * g;
    const SEGREC& f = segLane[F];
    if (!f.len() || !(f.A(10) & 0x20) || f.b[sg::kKind] || f.tail()) continue;
    for (int L = F + 1; L <= F + 2; ++L) {
      const SEGREC& s = segLane[L];
      if (!s.len() || !bHasNext(L)) continue;
      if (nSegPos(4, L) <= nSegPos(3, F)) continue;
      if ((s.A(10) & 0x20) && !s.tail()) continue;
      const SEGREC& n = segNext[L];
      if (n.b[sg::kKind] || (n.A(10) & 0x20)) {
        nextCand[L] = -1;
        total[L] = 0;
        bestOfGroup[g] = int16_t(F);
      }
    }
  }
}

void CHenkanEngine::JoinRegion() {
  const int J = pContext->nJoinYomi;
  if (aGroupStart[0] >= J) return;
  int pick = 0;
  if (segLane[0].len()) {
    if (segLane[2].len() && bHasNext(2) && nSegPos(3, 2) < J) pick = 2;
    else if (segLane[1].len() && bHasNext(1)) pick = 1;
    if (pick && (!laneValid[pick] || !segLane[pick].len())) pick = 0;
  }
  // Boundary bonus: a lane whose segment ends exactly at the carried reading and is followed by
  // a particle joins the carried clause.
  const int mx = std::max({total[0], total[1], total[2]});
  if (total[0] && segLane[0].len() > 1 && (bHasNext(1) || bHasNext(2))) {
    const int after = aGroupStart[0] + std::max({total[0], total[1], total[2]}) - segFirst[0].len();
    if (after < yomiLimit && !(pYomiAttr[after] & 0x10) && !bIsClauseEndMark(ByteAt(after)) &&
        !bIsClauseEndMark(ByteAt(after - 1)) && !bIsSymbolByte(ByteAt(after))) {
      int taken = -1;
      for (int L = 1; L <= 2 && taken < 0; ++L) {
        if ((segLane[L].A(10) & 0x20) && bHasNext(L) && (segNext[L].A(10) & 0x04)) taken = L;
      }
      if (taken < 0) {
        const int ns = nSegPos(3, 0);
        const uint8_t p0 = ByteAt(J), p1 = ByteAt(J + 1);
        if (ns == J + 1 && nSegPos(3, 1) == J) {
          const bool oneByteParticle = segLane[0].len() - segLane[0].b[sg::kPart] == 1 &&
                                       (segLane[0].A(10) & 0xEC);
          if (p0 == 0xB6 || p0 == 0xBC || p0 == 0xC4 || p0 == 0xC6 || p0 == 0xCD || p0 == 0xD4 ||
              (p0 == 0xD3 && pContext->savedHistKind == 2) || (p0 == 0xCA && !oneByteParticle)) {
            taken = 1;
          }
        } else if (ns == J + 2) {
          if ((p0 == 0xC4 && p1 == 0xC9) || (p0 == 0xC0 && p1 == 0xDE) || (p0 == 0xB6 && p1 == 0xDE) ||
              (p0 == 0xC0 && p1 == 0xB2)) {
            if (nSegPos(3, 1) == J) taken = 1;
            else if (nSegPos(3, 2) == J) taken = 2;
          }
        }
      }
      if (taken > 0) total[taken] = int16_t(mx);
    }
  }
  (void)pick;
  for (int L = 0; L <= 1; ++L) {
    if (!bHasNext(L) || nSegPos(3, L) <= J) continue;
    if (bMemoMatches(&segLane[L], &segNext[L], aGroupStart[0])) total[L] = 0;
  }
}

int CHenkanEngine::DefaultLane(int g) const {
  if (g == 1) return 3;
  if (aGroupStart[0] < pContext->nJoinYomi) {
    if (segLane[2].len() && bHasNext(2) && nSegPos(3, 2) < pContext->nJoinYomi && laneValid[2]) return 2;
    if (segLane[1].len() && bHasNext(1) && laneValid[1]) return 1;
  }
  return 0;
}

bool CHenkanEngine::FirstPairCheck(int g, int k, int d, int16_t* marks, int16_t* noted) {
  const int F = 3 * g, S = F + 1, T = F + 2;
  const int m = std::max({total[F], total[S], total[T]});
  if (k == 3) {
    if (!bHasNext(F)) {
      total[S] = total[T] = -1;
      return true;
    }
    const int pairs[3][2] = {{F, S}, {F, T}, {S, T}};
    for (const auto& pr : pairs) {
      const int X = pr[0], Y = pr[1];
      if (bConnectsA(3, X, Y) && bSeqCompatible(3, X, Y)) {
        marks[X] = 1;
        noted[Y] = 1;
      } else if (!(X == F && Y == T && d == T) && bConnectsB(3, X, Y) && bSeqCompatible(3, X, Y)) {
        noted[X] = 1;
        marks[Y] = 1;
        if (X == F && Y == S && segLane[F].b[sg::kPre1]) marks[T] = 1;
      }
    }
    bool any = false;
    for (int L = F; L <= T; ++L) any = any || noted[L];
    if (!any) return false;
    for (int L = F; L <= T; ++L) {
      if (!noted[L] && (L != T || L != d)) marks[L] = 1;
    }
    return true;
  }
  if (k == 2) {
    const int pairs[3][3] = {{F, S, T}, {F, T, S}, {S, T, F}};
    for (const auto& pr : pairs) {
      const int X = pr[0], Y = pr[1], Z = pr[2];
      if (total[X] != m || total[Y] != m) continue;
      if (total[Z] != m) total[Z] = -1;
      if (!bHasNext(X)) {
        if (Y != d) marks[Y] = 1;
      } else if (!bHasNext(Y)) {
        marks[X] = 1;
      } else if (bConnectsA(3, X, Y) && bSeqCompatible(3, X, Y)) {
        marks[X] = 1;
      } else if (bConnectsB(3, X, Y) && bSeqCompatible(3, X, Y)) {
        if (Y != d) marks[Y] = 1;
      } else {
        return false;
      }
    }
    return true;
  }
  return false;
}

void CHenkanEngine::SecondPairCheck(int g, int k, int16_t* marks) {
  const int F = 3 * g, S = F + 1, T = F + 2;
  const int m = std::max({total[F], total[S], total[T]});
  if (k == 3 && bHasNext(F)) {
    const int B = total[S] >= total[F] ? S : F;
    if (nWordLen(2, B) > 2 && nWordLen(2, T) == 2 && nWordLen(3, T) == 2) {
      const SEGREC& t = segLane[T];
      const uint8_t* tn = nextAttr[T];
      if (t.b[9] || (t.A(10) && (tn[12] || (tn[11] & 0x02)))) return;
      const SEGREC& b = segLane[B];
      if (b.A(10) && segNext[B].A(10)) {
        if (t.A(10) && segNext[T].A(10) && t.tail() + segNext[T].tail() > b.tail() + segNext[B].tail()) return;
        if (total[T] <= 1 && ((total[S] <= 1 && total[F] > 9) || (total[S] > 9 && total[F] < 2))) return;
        if (nWordLen(2, S) == 3 && segLane[S].b[9] == 0 && total[S] == 21 && !(t.A(11) & 0x40) &&
            segNext[S].head() == 2 && ByteAt(nSegPos(3, S)) == 0xC4 && ByteAt(nSegPos(3, S) + 1) == 0xB3) {
          return;
        }
        marks[F] = marks[S] = 1;
      }
    }
  } else if (k == 2 && total[T] != m) {
    const SEGREC& f = segLane[F];
    const SEGREC& s = segLane[S];
    if (total[F] == 21 && total[S] == 13 && f.b[sg::kClass] == 7) marks[F] = 1;
    const int sn = nSegPos(3, S);
    if (((ByteAt(sn) == 0xD3 && ByteAt(sn + 1) == 0xB3 && ByteAt(sn + 2) == 0xB9) ||
         (ByteAt(sn) == 0xD3 && ByteAt(sn + 1) == 0xBD && ByteAt(sn + 2) == 0xD9)) &&
        f.head() == s.head() && f.A(10) && s.A(10) && nextAttr[F][12] > 3 && nextAttr[S][12] > 3 &&
        f.b[8] == 1) {
      marks[S] = 1;
    }
    if (f.len() == 3 && f.b[8] == 0 && nWordLen(2, F) == 3 && ByteAt(0) == 0xCA && ByteAt(1) == 0xC2 &&
        ByteAt(2) == 0xB6) {
      marks[F] = 1;
    }
  }
}

void CHenkanEngine::CompoundScores(int g) {
  const int F = 3 * g;
  const int D = pContext->optCompoundDetail;
  int score[3] = {};
  bool flagged[3] = {};
  for (int i = 0; i < 3; ++i) {
    const int L = F + i;
    if (!laneValid[L]) continue;
    const SEGREC& s = segLane[L];
    int sc = 0;
    if (s.len() && s.A(10) >= 64) {
      sc = s.len() + 4;
      const uint8_t b9 = s.A(9);
      const bool q = D == 0 ? (b9 >= 32 || (b9 & 0x10)) : D == 1 ? b9 >= 32 : (b9 & 0x10) != 0;
      if (q) sc += 16;
      if (D <= 1 && b9 >= 32 && (b9 & 0x80)) flagged[i] = true;
    }
    if (bHasNext(L) && segNext[L].len() && nextAttr[L][10] >= 64) {
      if (!s.tail()) sc *= 2;
      sc += segNext[L].len() + 2;
      const uint8_t b9 = nextAttr[L][9];
      if (D == 2 && (b9 & 0x10)) {
        sc += 16;
      } else if (D <= 1 && b9 >= 32) {
        if (flagged[i] && (b9 & 0x40)) {
          sc += 26;
        } else {
          sc += 16;
          flagged[i] = false;
        }
      } else if (D == 0 && b9 < 32 && (b9 & 0x10)) {
        sc += 16;
      }
      if (D <= 1 && !segNext[L].tail()) sc *= 2;
    }
    score[i] = sc;
  }
  auto chain = [&](int L) { return segLane[L].len() + (bHasNext(L) ? segNext[L].len() : 0); };
  if (flagged[2]) {
    for (int i = 0; i < 3; ++i) {
      if (!score[i]) continue;
      if (chain(F) - (bHasNext(F) ? segNext[F].len() : 0) >= chain(F + i)) score[i] = 0;
      else score[i] += 100;
    }
  } else {
    for (int i = 0; i < 3; ++i) {
      for (int j = 0; j < 3; ++j) {
        if (j != i && laneValid[F + j] && chain(F + j) > chain(F + i)) score[i] = 0;
      }
    }
  }
  for (int i = 0; i < 3; ++i) total[F + i] = int16_t(total[F + i] + score[i]);
}


// Within a group: the lane that takes は as a topic and reads the kana after it as a noun whose
// reading ends in く (朝は|役から) against a lane that leaves は to a word in く over the same kana
// (朝|早くから), the two reaching as far. The noun's kana spell the adjective's by chance, as
// between the groups (nKuFormOverTopicNoun).
bool CHenkanEngine::bTopicNounOverKuForm(int x, int y) const {
  const SEGREC& a = segLane[x];
  const SEGREC& b = segLane[y];
  if (!bHasNext(x) || !bHasNext(y) || a.b[sg::kKind] || b.b[sg::kKind]) return false;
  if (a.len() != b.len() + 1 || !a.tail() || ByteAt(nSegPos(3, x) - 1) != 0xCA) return false;  // ﾊ
  if (nSegPos(4, x) != nSegPos(4, y)) return false;
  const SEGREC& n = segNext[x];
  const SEGREC& m = segNext[y];
  if (n.b[sg::kKind] || m.b[sg::kKind] || n.b[sg::kPre1] || n.b[sg::kPre2]) return false;
  if (!(n.A(10) & 0x80) || n.A(12)) return false;
  const int ku = nSegPos(3, x) + n.head() - 1;
  if (ByteAt(ku) != 0xB8) return false;  // ｸ
  // After く only what an adjective's く takes (早くから, 遅くまで, 早くも); a noun with the
  // copula is a predicate of its own (これは役だ).
  const int rest = nSegPos(4, x) - ku - 1;
  auto restIs = [&](const char* k) {
    const int len = int(std::strlen(k));
    if (len != rest) return false;
    for (int i = 0; i < len; ++i) {
      if (ByteAt(ku + 1 + i) != uint8_t(k[i])) return false;
    }
    return true;
  };
  if (rest && !restIs("\xB6\xD7") && !restIs("\xCF\xC3\xDE") && !restIs("\xD3") && !restIs("\xCA")) {
    return false;  // ｶﾗ ﾏﾃﾞ ﾓ ﾊ
  }
  if ((m.A(12) & 0x03) && !(m.A(12) & 0xFC)) return nSegPos(3, y) + m.head() == ku;
  if (m.A(12)) return false;
  const int units = nWordLen(3, y);
  for (int i = 1; i < units; ++i) {
    if (wordNext[y].hyoki[i] == u'く') return true;
  }
  return false;
}

void CHenkanEngine::TiesAndChoice(int g) {
  const int F = 3 * g, S = F + 1, T = F + 2;
  int16_t marks[kLanes] = {}, noted[kLanes] = {};
  const bool compound = pContext->convMode == 1;
  // 1. Ties: the lanes at the maximum compete by their link score.
  int m = std::max({total[F], total[S], total[T]});
  bool atMax[3];
  int k = 0;
  for (int i = 0; i < 3; ++i) {
    atMax[i] = total[F + i] == m;
    if (atMax[i]) ++k;
  }
  const bool tie = k >= 2;
  if (tie && !compound) {
    for (int i = 0; i < 3; ++i) total[F + i] = int16_t(atMax[i] && bHasNext(F + i) ? laneScore[F + i] : 0);
    // A tied lane that reads one kana as a noun of its own with nothing attached (目 and 井俣は
    // against 名 and または), or reads a name where its rivals read common words (本歌 and 津堂
    // against 本 and 活動), splits the stretch into rarer words than its rivals; the link score
    // alone often prefers it, so it loses part of that score for each such word.
    for (int i = 0; i < 3; ++i) {
      const int L = F + i;
      if (!atMax[i] || !bHasNext(L)) continue;
      // A well-known place is not such a word where the rivals read its kana as a particle and
      // rarer words (箱根 against は+コネ, 水戸 against のみ+と); a more common word of a rival
      // keeps the kana (友人と|山に, not 友人|富山に).
      // Whether a rival lane at the maximum reads a word over part of the stretch of this lane's
      // word of the type at a cost class at least `gap` below `c`.
      auto rivalCheaper = [&](int type, int c, int gap) {
        const SEGREC* s = pSeg(type, L);
        const int from = nSegPos(type, L) + s->b[sg::kPre1] + s->b[sg::kPre2];
        const int to = nSegPos(type, L) + s->head();
        for (int j = 0; j < 3; ++j) {
          const int R = F + j;
          if (R == L || !atMax[j] || !bHasNext(R)) continue;
          for (int t = 2; t <= 3; ++t) {
            const SEGREC* r = pSeg(t, R);
            if (!r || !r->len()) continue;
            const int rFrom = nSegPos(t, R) + r->b[sg::kPre1] + r->b[sg::kPre2];
            const int rTo = nSegPos(t, R) + r->head();
            if (rTo <= from || rFrom >= to) continue;
            const int rc = nSegCost(t, R);
            if (rc >= 0 && rc + gap <= c) return true;
          }
        }
        return false;
      };
      auto rareAt = [&](int type) {
        const SEGREC* s = pSeg(type, L);
        if (!s || !s->len()) return 0;
        if (!IsRareLaneWord(*s)) {
          // So is a very rare word all in kanji (遺風 of いふう, 供養時 of くようじ) where a rival
          // reads part of its kana as a far commoner word (関西+風, 検索+用); a spelling with kana
          // of its own (後に) is left out, its cost being that spelling's rather than the word's.
          const int c = bKanjiOnlyWordAt(type, L) ? nSegCost(type, L) : -1;
          return c >= kVeryRareClass && rivalCheaper(type, c, kRareWordGap) ? 1 : 0;
        }
        if (!(s->A(9) & 0x10)) return 1;
        const int c = nSegCost(type, L);
        if (c < 0 || c > kWellKnownPlaceClass) return 1;
        return rivalCheaper(type, c, 1) ? 1 : 0;
      };
      const int rare = rareAt(2) + rareAt(3);
      if (rare) total[L] = int16_t(std::max(1, total[L] - kRareWordPenalty * rare));
    }
    for (int i = 0; i < 3; ++i) {
      const int L = F + i;
      if (!atMax[i] || !bHasNext(L)) continue;
      const int n = nSegPos(3, L);
      if (EndsBeforeItsOwnTe(segLane[L], ByteAt(n - 1), ByteAt(n), ByteAt(n + 1))) {
        total[L] = int16_t(std::max(1, total[L] - kSplitTePenalty));
      }
      if (EndsInFinalParticle(segLane[L], ByteAt(n - 1)) && !bIsSymbolByte(ByteAt(n))) {
        total[L] = int16_t(std::max(1, total[L] - kAfterFinalParticlePenalty));
      }
      if (NumberFromNiAfterBareNoun(segLane[L], pSeg(3, L), pSegWord(3, L), ByteAt(n))) {
        total[L] = int16_t(std::max(1, total[L] - kNumberFromNiPenalty));
      }
    }
    if (total[F] == total[S] && atMax[0] && atMax[1] && bHasNext(F) && bHasNext(S) &&
        aGroupStart[g] >= pContext->nJoinYomi && !(segLane[F].A(6) & 0x40) &&
        !(nextAttr[F][6] & 0x40) && segLane[S].head() + segNext[S].head() < segLane[F].head() + segNext[F].head()) {
      total[F] = int16_t(total[F] + 1);
    }
  }
  // 2. Special readings of a number prefix split.
  if (total[F] == total[S] && segLane[F].b[sg::kKind] && segLane[S].b[sg::kKind] &&
      segLane[S].b[sg::kPart] < segLane[F].head() && bHasNext(F) &&
      segLane[F].b[sg::kPre1] == segLane[S].b[sg::kPre1] && segLane[F].b[sg::kPre2] == segLane[S].b[sg::kPre2]) {
    static const char* const kPatterns[] = {"\xBC\xDE\xB9\xDE\xDD\xBC\xAD", "\xC8\xDD\xBB\xB2",
                                            "\xC8\xDD\xB7\xC8\xDD", "\xC8\xDD\xBE\xB2\xD8\xC2",
                                            "\xB6\xB2\xB7\xC4\xDE\xB3"};
    const int from = aGroupStart[g] + segLane[F].b[sg::kPre1] + segLane[F].b[sg::kPre2];
    const int room = segLane[F].len() + segNext[F].len() - segLane[F].b[sg::kPre1] - segLane[F].b[sg::kPre2];
    bool matched = false;
    for (const char* pat : kPatterns) {
      const int pl = int(std::strlen(pat));
      if (pl > room) continue;
      bool eq = true;
      for (int i = 0; i < pl && eq; ++i) eq = ByteAt(from + i) == uint8_t(pat[i]);
      if (eq) matched = true;
    }
    if (!matched) total[F] = int16_t(total[F] + 1);
  }
  const int d = DefaultLane(g);
  // 3. Pair marks, or the compound score.
  if (compound) {
    CompoundScores(g);
  } else {
    if (!FirstPairCheck(g, k, d, marks, noted)) SecondPairCheck(g, k, marks);
    const int lanes[3] = {F, S, T};
    for (int i = 0; i < 3; ++i) {
      for (int j = i + 1; j < 3; ++j) {
        const int X = lanes[i], Y = lanes[j];
        if (!laneValid[X] || !laneValid[Y]) continue;
        const bool xWhole = bWholeLoanWord(3, X, 3, Y) || bLoanWordKeepsItsEnd(X, Y);
        if (xWhole || bWholeLoanWord(3, Y, 3, X) || bLoanWordKeepsItsEnd(Y, X)) {
          marks[xWhole ? Y : X] = 1;
          marks[xWhole ? X : Y] = 0;
          continue;
        }
        const int v = nPairPreference(2, 3, X, Y);
        const int strength = v / 10, which = v % 10;
        if (which == 1 && total[Y] >= 0) {
          marks[Y] = 1;
          if (strength == 1 || !marks[X]) marks[X] = 0;
        } else if (which == 2 && total[X] >= 0) {
          marks[X] = 1;
          if (strength == 1 || !marks[Y]) marks[Y] = 0;
        }
      }
    }
    for (int i = 0; i < 3 && tie; ++i) {
      for (int j = 0; j < 3; ++j) {
        const int X = F + i, Y = F + j;
        if (X == Y || !atMax[i] || !atMax[j] || !laneValid[X] || !laneValid[Y]) continue;
        if (bTopicNounOverKuForm(X, Y)) {
          marks[X] = 1;
          marks[Y] = 0;
        }
      }
    }
    for (int L = F; L <= T; ++L) {
      if (marks[L]) total[L] = -1;
    }
  }
  // 4. Best and second.
  m = std::max({total[F], total[S], total[T]});
  if (laneValid[F] && laneValid[S] &&
      ((total[F] == 0 && total[S] == 0 && total[T] == 0) || (tie && total[F] == 25 && total[S] == 25))) {
    bestOfGroup[g] = int16_t(d);
    const SEGREC& a = segLane[d];
    const SEGREC& b = segLane[S];
    secondOfGroup[g] = (d == F && a.b[3] == b.b[3] && a.b[4] == b.b[4] && a.b[5] == b.b[5]) ? int16_t(S) : int16_t(-1);
    return;
  }
  int best = -1;
  for (int L = T; L >= F; --L) {
    if (laneValid[L] && total[L] == m) {
      best = L;
      break;
    }
  }
  if (best < 0) {
    bestOfGroup[g] = int16_t(F);
    secondOfGroup[g] = -1;
    return;
  }
  if (best < d && !bSameEndTest(best, d)) {
    bestOfGroup[g] = int16_t(d);
    secondOfGroup[g] = -1;
    return;
  }
  bestOfGroup[g] = int16_t(best);
  int others[2], n = 0;
  for (int L = F; L <= T; ++L) {
    if (L != best) others[n++] = L;
  }
  const int E = others[0], I = others[1];
  auto chain = [&](int L) { return segLane[L].len() + (bHasNext(L) ? segNext[L].len() : 0); };
  int penE = 100, penI = 100;
  if (chain(E) == chain(I) && chain(E) < chain(best) && !(nextAttr[I][0] & 0x07) &&
      !(nWordLen(2, I) == 1 && !(segLane[I].A(10) & 0x0C))) {
    const int en = nSegPos(3, E);
    const int enLen = bHasNext(E) ? segNext[E].len() : 0;
    const bool eSpecial = (enLen > 1 && ((ByteAt(en) == 0xC4 && ByteAt(en + 1) == 0xB3) ||
                                         (ByteAt(en) == 0xC4 && ByteAt(en + 1) == 0xBC) ||
                                         (ByteAt(en) == 0xCA && ByteAt(en + 1) == 0xC2))) ||
                          (enLen > 2 && ByteAt(en) == 0xB6 && ByteAt(en + 1) == 0xDE && ByteAt(en + 2) == 0xDC);
    penE = eSpecial ? 9 : 100;
    const int in = nSegPos(3, I);
    const int inLen = bHasNext(I) ? segNext[I].len() : 0;
    const bool iSpecial = (inLen > 2 && ByteAt(in) == 0xCA && ByteAt(in + 1) == 0xD4 && ByteAt(in + 2) == 0xD8) ||
                          (inLen > 5 && ByteAt(in) == 0xC0 && ByteAt(in + 1) == 0xDE && ByteAt(in + 2) == 0xB2 &&
                           ByteAt(in + 3) == 0xB6 && ByteAt(in + 4) == 0xDE && ByteAt(in + 5) == 0xB8);
    penI = iSpecial ? 0 : penE;
  }
  const int corrE = laneScore[E] - (laneValid[E] ? 0 : penE);
  const int corrI = laneScore[I] - (laneValid[I] ? 0 : penI);
  int partner = (chain(I) >= chain(E) && (chain(I) != chain(E) || corrI >= corrE)) ? I : E;
  const SEGREC& ps = segLane[partner];
  const SEGREC& bs = segLane[best];
  if (!bHasNext(partner) || !(ps.b[3] == bs.b[3] && ps.b[4] == bs.b[4] && ps.b[5] == bs.b[5])) partner = -1;
  secondOfGroup[g] = int16_t(partner);
}

void CHenkanEngine::CrossGroupCheck(int* group) {
  const int b0 = bestOfGroup[0], b1 = bestOfGroup[1];
  if (b0 < 0 || b1 < 0 || !bHasNext(b0) || !bHasNext(b1)) return;
  if (nSegPos(3, b0) != nSegPos(3, b1)) return;
  if (!segFirst[0].len() || !segFirst[1].len()) return;
  const bool firstLonger0 = segFirst[0].len() >= segFirst[1].len();
  const int X = firstLonger0 ? b0 : b1, Y = firstLonger0 ? b1 : b0;
  int16_t marked[kLanes] = {};
  if (bConnectsA(2, X, Y) && bSeqCompatible(2, X, Y)) {
    if (!(X == 0 && Y == 3)) marked[X] = 1;
  } else if (bConnectsB(2, X, Y) && bSeqCompatible(2, X, Y)) {
    if (!(X == 3 && Y == 0)) marked[Y] = 1;
  }
  const int chosen = bestOfGroup[*group];
  const int other = bestOfGroup[1 - *group];
  if (marked[chosen] && !marked[other]) *group = 1 - *group;
}

// The group whose first clause is a one-row or suru verb's te-form when the other group's first
// clause is the same reading without the te and with nothing attached (a bare continuative or a
// noun of that reading); -1 otherwise.
int CHenkanEngine::nTeFormGroup(const SEGREC& a, const SEGREC& b) const {
  const bool aLonger = a.len() == b.len() + 1;
  if (!aLonger && b.len() != a.len() + 1) return -1;
  const SEGREC& te = aLonger ? a : b;
  const SEGREC& bare = aLonger ? b : a;
  if (!bare.len() || bare.b[sg::kKind] || te.b[sg::kKind] || bare.tail() != 0) return -1;
  if (!(te.A(12) & 0x60)) return -1;
  const int end = nFirstPos + te.len();
  if (ByteAt(end - 1) != 0xC3 || ByteAt(end) == 0xDE) return -1;  // ends in ﾃ, not ﾃﾞ
  if ((te.A(12) & 0x40) ? te.tail() != 1 : (te.tail() != 2 || ByteAt(end - 2) != 0xBC)) return -1;
  return aLonger ? 0 : 1;
}

// The group whose first clause leaves the particle は to an adjective's く form (より|早く, 一週間|
// 早く) where the other group takes は as the topic and reads the kana after it as a noun with
// nothing attached (よりは|役, 一週間は|役): a bare noun straight after a topic is rare, while an
// adjective in く that qualifies the predicate after it is everyday, and the kana of は+noun
// spell the adjective's stem by chance. -1 when the two groups do not stand so.
int CHenkanEngine::nKuFormOverTopicNoun(int b0, int b1) const {
  const SEGREC& p = segFirst[0];
  const SEGREC& p1 = segFirst[1];
  if (p.len() != p1.len() + 1 || !p.tail() || p.b[sg::kKind] || p1.b[sg::kKind]) return -1;
  if (ByteAt(nFirstPos + p.len() - 1) != 0xCA) return -1;  // ﾊ
  const SEGREC& q = segLane[b0];
  const SEGREC& q1 = segLane[b1];
  if (!q.len() || !q1.len() || q.b[sg::kKind] || q1.b[sg::kKind]) return -1;
  if (aGroupStart[0] + q.len() != aGroupStart[1] + q1.len()) return -1;
  // the noun: nothing attached, no conjugation, no prefix
  if (!(q.A(10) & 0x80) || q.tail() || q.A(12) || q.b[sg::kPre1] || q.b[sg::kPre2]) return -1;
  // the く form: an adjective whose ending is く, or a word spelt with く after its kanji
  const int kuAt = aGroupStart[1] + q1.head();
  if ((q1.A(12) & 0x03) && !(q1.A(12) & 0xFC)) {
    if (q1.tail() < 1 || ByteAt(kuAt) != 0xB8) return -1;  // ｸ
  } else {
    const int n = nWordLen(2, b1);
    if (q1.tail() || n < 2 || wordLane[b1].hyoki[n - 1] != u'く' || ByteAt(kuAt - 1) != 0xB8) return -1;
  }
  return 1;
}

int CHenkanEngine::nCompareGroups() {
  int b0 = bestOfGroup[0], b1 = bestOfGroup[1];
  if (b1 < 0) return 10;
  if (b0 < 0 || b0 > 2 || b1 < 3 || b1 > 5) {
    bestOfGroup[0] = 0;
    bestOfGroup[1] = -1;
    return 10;
  }
  auto chain = [&](int L) { return segLane[L].len() + (bHasNext(L) ? segNext[L].len() : 0); };
  if (bHasNext(b0) && nSegPos(3, b0) >= aGroupStart[1] + chain(b1)) return 10;
  int answer = 0;
  int longest0 = 0, longest1 = 0;
  for (int L = 0; L < 3; ++L) longest0 = std::max(longest0, int(total2[L]));
  for (int L = 3; L < 6; ++L) longest1 = std::max(longest1, int(total2[L]));
  const SEGREC* P = &segFirst[0];
  const SEGREC* Q = &segLane[b0];
  const SEGREC* R = bHasNext(b0) ? &segNext[b0] : nullptr;
  const SEGREC* P1 = &segFirst[1];
  const SEGREC* Q1 = &segLane[b1];
  const SEGREC* R1 = bHasNext(b1) ? &segNext[b1] : nullptr;
  if (longest1 > longest0) {
    const bool keep0 = nWordLen(1, 0) == 2 && nWordLen(2, b0) == 2 && R && nWordLen(3, b0) == 2 &&
                       !P->tail() && !Q->tail() && !R->tail() && (P->A(10) & 0xC0) &&
                       (Q->A(10) & 0xC0) && (R->A(10) & 0xC0) &&
                       (P1->tail() || Q1->tail() || (R1 && R1->tail()));
    if (!keep0) answer = 1;
  }
  int s0 = nLinkScore(1, 2, b0), s1 = nLinkScore(1, 2, b1);
  auto twelve = [&](const SEGREC* p, const SEGREC* q, const SEGREC* r) {
    return p->A(10) && p->tail() == 1 && ByteAt(nFirstPos + p->len() - 1) == 0xC9 &&
           (q->A(12) || (q->A(11) & 0x02)) && q->b[sg::kClass] == 8 && r && r->A(10);
  };
  if (twelve(P, Q, R)) s0 = 12;
  if (twelve(P1, Q1, R1)) s1 = 12;
  const int L0 = laneScore[b0], L1 = laneScore[b1];
  if (P->len() && Q->len() && P1->len() && Q1->len()) {
    if (R && R1 && nSegPos(3, b0) == nSegPos(3, b1) && !(b0 == 0 && b1 == 3)) {
      if (s0 < s1 && (L1 >= 3 || L0 == L1)) {
        bool corrected = false;
        const int pEnd = nFirstPos + P->len();
        if ((P->A(11) & 0x40) && !P->tail() && ByteAt(pEnd - 1) == 0xD9 && (Q->A(11) & 0x02)) {
          s0 += 4;
          corrected = true;
        }
        if ((P->A(12) & 0x03) && P->len() - P->b[sg::kPart] > 0) {
          s0 += 1;
          corrected = true;
        }
        if ((P->A(11) & 0x03) && P->tail()) {
          s0 += 2;
          corrected = true;
        }
        if ((P->A(10) & 0xCC) && !P->tail() && ((Q->A(11) & 0x40) || Q->A(12) > 3)) {
          s0 += 1;
          corrected = true;
        }
        if ((Q->A(4) & 0x80) && ((P->A(10) && P->tail()) ||
                                 ((P->A(12) || (P->A(11) & 0x02)) && P->len() == P->b[sg::kPart]) ||
                                 ((P->A(11) & 0x80) && !P->tail()))) {
          s0 += 4;
          corrected = true;
        }
        if ((P1->A(10) & 0x80) && (P1->A(3) & 0x10) && !P1->tail() && (Q1->A(12) || (Q1->A(11) & 0x02))) {
          s1 -= 1;
          corrected = true;
        }
        if ((P1->A(10) & 0x0C) && !P1->tail() && Q1->A(10)) {
          s1 -= 8;
          corrected = true;
        }
        if (corrected) {
          if ((s0 < 1 && s1 > 5) || (s0 <= 3 && s1 > 11)) answer = 1;
        } else if ((L1 >= 6 && L1 - L0 >= 2 && s0 <= 3 && s1 >= 3) ||
                   (L1 >= 6 && L1 >= L0 && bFlagsOverlap(Q->b + sg::kAttr, Q1->b + sg::kAttr, true) &&
                    bFlagsOverlap(R->b + sg::kAttr, R1->b + sg::kAttr, true) && s0 < 2 && s1 >= 3 &&
                    s1 - s0 >= 2) ||
                   (L1 >= 6 && L0 <= 3 && s1 >= 5 && s1 >= s0)) {
          answer = 1;
        }
      }
      if (Q->tail() && Q->tail() == Q1->tail() && s0 < s1 && L1 >= 3 && b1 - b0 != 3) {
        bool veto = false;
        const int pEnd = nFirstPos + P->len();
        const int qEnd = aGroupStart[0] + Q->len();
        const uint8_t pl = ByteAt(pEnd - 1), ql = ByteAt(qEnd - 1);
        if (P->A(10) && Q->A(10) && P->tail() &&
            ((pl == 0xD4 && ql == 0xD4) || (pl == 0xC6 && ql == 0xC9))) veto = true;
        if (P->A(10) && Q->A(10) && (pl == 0xCA || (P->tail() >= 2 && ByteAt(pEnd - 2) == 0xC3 && pl == 0xDE)) &&
            Q->tail() >= 2 && ByteAt(qEnd - 2) == 0xB6 && ql == 0xDE) veto = true;
        if ((P->A(12) || (P->A(11) & 0x02)) && pl == 0xC3) veto = true;
        if ((P->b[sg::kClass] == 8 || ((P->A(12) || (P->A(11) & 0x02)) && pl == 0xCA)) &&
            Q->b[sg::kClass] == 8 && R->A(10) && P1->tail()) veto = true;
        const int pc = P->b[sg::kClass];
        if ((pc == 4 || pc == 16 || pc == 20) && (Q->A(10) & 0xEC) && nWordLen(1, 0) >= 2 &&
            !(nWordLen(1, 3) == 2 && nWordLen(2, b1) == 2 && !P->tail())) veto = true;
        if ((Q->A(11) & 0x80) && !(Q1->A(11) & 0x80)) veto = true;
        if ((P1->A(10) & 0xC0) && !(P1->A(4) & 0x80) && nWordLen(1, 3) == 1 && !P1->tail() &&
            !((Q1->A(10) & 0xCC) && nWordLen(2, b1) == 1)) veto = true;
        if (!veto) answer = 1;
      }
    }
    if (chain(b0) == chain(b1) && L1 >= 3 && (s1 >= 2 || s0 < 3)) {
      const int sp = aGroupStart[1];
      auto Sis = [&](int from, const char* pat) {
        for (int i = 0; pat[i]; ++i) {
          if (ByteAt(sp + from + i) != uint8_t(pat[i])) return false;
        }
        return true;
      };
      bool one = false;
      if (Q1->len() == 2 && !Q1->tail() && Sis(0, "\xD3\xB3")) one = true;
      if ((P1->tail() || ((P1->A(4) & 0x80) && P1->head() == 1 && !P1->tail())) && Q1->head() == 2 &&
          Sis(-1, "\xC4\xC5\xD7")) one = true;
      if (R1 && P1->A(10) && (P1->b[sg::kClass] == 3 || (P1->tail() == 1 && !(ByteAt(aGroupStart[0]) == 0xB6 ||
                                                                                ByteAt(aGroupStart[0]) == 0xD4 ||
                                                                                (ByteAt(aGroupStart[0]) == 0xC4 &&
                                                                                 ByteAt(aGroupStart[0] + 1) == 0xBC)))) &&
          (Q1->A(11) & 0x80) && (R1->A(12) || (R1->A(11) & 0x02)) && !Sis(0, "\xB6\xD8\xC6")) one = true;
      if (R1 && P1->A(10) && !P1->tail() && !Q1->tail() && (Q1->A(11) & 0x20) &&
          !(Q1->len() >= 2 && (Sis(0, "\xC6\xD3") || Sis(0, "\xC4\xB2") || Sis(0, "\xC4\xCA") || Sis(0, "\xB6\xD7"))) &&
          ((R1->A(10) & 0xC3) || (R1->A(11) & 0x02))) one = true;
      if (R1 && (P1->A(10) & 0xC0) && !(P1->A(0) & 0x08) && !P1->tail() && !Q1->tail() && (Q1->A(10) & 0x08) &&
          (R1->A(10) & 0xC0) && ((Q1->len() == 3 && Sis(0, "\xB6\xDE\xC0")) || (Q1->len() == 2 && Sis(0, "\xC3\xB7"))) &&
          !(R && R1->tail() > R->tail() && ByteAt(nSegPos(3, b1) + R1->head()) == 0xB6)) one = true;
      if (R1 && P->tail() > 1 && P1->A(10) && P1->tail() == 1 && ByteAt(nFirstPos + P1->len() - 1) == 0xC9 &&
          (Q1->A(12) || (Q1->A(11) & 0x02)) && Q1->b[sg::kClass] == 8 && R1->A(10)) one = true;
      if (one) answer = 1;
    }
  }
  // A first clause that parts a te-form from its verb loses to the te-form, whatever the costs of
  // the words after them say (比べ|手本を against 比べて|本を); the shorter clause may also be the
  // noun of the same reading (比べ, 調べ).
  const int te = nTeFormGroup(*P, *P1);
  if (te >= 0) return te;
  if (nKuFormOverTopicNoun(b0, b1) == 1) return 11;
  if (bWholeLoanWord(2, b0, 2, b1)) return 10;
  if (bWholeLoanWord(2, b1, 2, b0)) return 11;
  if (bRequestReadWhole(b0, b1)) return 10;
  if (bRequestReadWhole(b1, b0)) return 11;
  if (!(b0 == 0 && b1 == 3 && R && R1 && nSegPos(3, b0) == nSegPos(3, b1))) {
    const int v = nPairPreference(1, 2, b0, b1);
    const int r = nPairPreference(1, 2, b1, b0);
    if (r % 10 == 2) return 10 * (r / 10);
    if (r % 10 == 1) return 10 * (r / 10) + 1;
    if (v % 10 == 1) return 10 * (v / 10);
    if (v % 10 == 2) return 10 * (v / 10) + 1;
  }
  return answer;
}

void CHenkanEngine::CompareLanes() {
  bestOfGroup[0] = bestOfGroup[1] = -1;
  secondOfGroup[0] = secondOfGroup[1] = -1;
  for (int L = 0; L < kLanes; ++L) {
    const int g = L / 3;
    const bool groupUsed = g == 0 || segFirst[1].len() || segLane[3].len();
    int t = 0;
    if (groupUsed && laneValid[L] && (L % 3 == 0 || segLane[L].len())) {
      t = segFirst[g].len() + segLane[L].len() + (bHasNext(L) ? segNext[L].len() : 0);
    }
    total[L] = total2[L] = int16_t(t);
    if (!groupUsed || (L % 3 && !segLane[L].len())) laneValid[L] = 0;
  }
  ValidityPass();
  for (int L = 0; L < kLanes; ++L) laneScore[L] = int16_t(bHasNext(L) ? nLinkScore(2, 3, L) : 0);
  JoinRegion();
  for (int g = 0; g < 2; ++g) {
    const int F = 3 * g;
    const int m = std::max({total[F], total[F + 1], total[F + 2]});
    int best = F;
    while (total[best] != m) ++best;
    if (m && ((segLane[best].A(6) & 0x40) || (bHasNext(best) && (nextAttr[best][6] & 0x40)))) {
      for (int L = F; L <= F + 2; ++L) {
        if (L == best || !bHasNext(L)) continue;
        const int wl = nWordLen(3, L % 3 == 2 ? L - 1 : L);
        if (wl != 1) total[L] = int16_t(m);
      }
    }
  }
  KindCorrections();
  for (int g = 0; g < 2; ++g) {
    const int F = 3 * g;
    if (g == 1 && !segLane[3].len()) continue;
    if (bestOfGroup[g] >= 0 || !(decisionFlags[g][0] || decisionFlags[g][1])) continue;
    const int m = std::max({total[F], total[F + 1], total[F + 2]});
    if (!decisionFlags[g][0] && decisionFlags[g][1] && m == 0) continue;
    for (int L = F; L <= F + 2; ++L) {
      if (total[L] < m) {
        total[L] = 0;
        laneValid[L] = 0;
      }
    }
    int pick = total[F] ? F : total[F + 1] ? F + 1 : F + 2;
    if (laneValid[pick] && segLane[pick].len() + (pick == F ? 1 : 0)) bestOfGroup[g] = int16_t(pick);
  }
  for (int L = 0; L < kLanes; ++L) {
    if (!laneValid[L]) total[L] = 0;
  }
  for (int g = 0; g < 2; ++g) {
    if (bestOfGroup[g] < 0 && (g == 0 || segLane[3].len())) TiesAndChoice(g);
  }
  int group = 0;
  if (pContext->convMode != 1 && bestOfGroup[1] >= 0) {
    const int r = nCompareGroups();
    group = r % 10;
    if (r < 10) CrossGroupCheck(&group);
  }
  if (bestOfGroup[group] < 0) group = 0;
  chosenLaneA = bestOfGroup[group] >= 0 ? bestOfGroup[group] : 0;
  chosenLaneB = secondOfGroup[group];
  if (chosenLaneB >= 0 &&
      ((chosenLaneA != 0 && !bHasNext(chosenLaneA)) ||
       (fForceSecond && (chosenLaneA == 2 || chosenLaneB == 2)) || chosenLaneA / 3 != chosenLaneB / 3)) {
    chosenLaneB = -1;
  }
  laneA = 0;
  laneB = 1;
  laneC = 2;
}

}  // namespace ovra::core
