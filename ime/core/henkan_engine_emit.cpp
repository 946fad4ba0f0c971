// Clause emission and advancing: the left-context segment becomes the step clause (written
// form, lengths, flags, attributes, class bytes, runner-up record); the analysis moves on so
// that the next cycle starts after it, and the lanes are refilled from the chosen lane's
// following word and its shorter alternatives. Number-prefix words and number runs are split
// from the segments that carry them.
#include <algorithm>
#include <cstring>

#include "ime/core/henkan_engine.h"
#include "ime/core/word_cost.h"
#include "common/str_routines.h"

namespace ovra::core {

int PrefixListMatch(const uint8_t* y, int n);
int ShijishiMatch(const uint8_t* y, int n);
int NumPrefixLength(int code);

namespace {

// Written forms of the number-prefix words by code 1-9.
const char16_t* const kNumPrefixHyoki[9] = {u"午後", u"午前", u"昭和", u"大正", u"第",
                                             u"平成", u"満",   u"明治", u"約"};

bool IsCaseParticle(const uint8_t* y, int n) {
  if (n == 1) {
    const uint8_t c = y[0];
    return c == 0xA6 || c == 0xC4 || c == 0xC6 || c == 0xCA || c == 0xCD || c == 0xD3;
  }
  if (n == 2) {
    return (y[0] == 0xB6 && y[1] == 0xDE) || (y[0] == 0xC3 && y[1] == 0xDE) ||
           (y[0] == 0xB6 && y[1] == 0xD7) || (y[0] == 0xD6 && y[1] == 0xD8);
  }
  return false;
}

// A stretch of kana that no dictionary word covers is offered in katakana when it reads as a
// loan word (ういんどう, ふぃるた): it carries a mark that native words do not use, the
// long-vowel mark, a small vowel or ｳﾞ. Any other stretch is more often left over from a reading
// the analysis could not split, and stays hiragana.
bool ReadsAsLoanWord(const uint8_t* y, int n) {
  bool loan = false;
  for (int i = 0; i < n; ++i) {
    const uint8_t b = y[i];
    if (b < 0xA6 || b > 0xDF) return false;  // not all kana: left as it is
    if (b == 0xB0 || (b >= 0xA7 && b <= 0xAB)) loan = true;
    if (b == 0xB3 && i + 1 < n && y[i + 1] == 0xDE) loan = true;
  }
  return loan;
}

// The length of the particle that an unlisted stretch read as a loan word runs into
// (ソールの, ラージオブジェクトの): the clause analysis ends such a stretch after the particle
// that follows it, and a loan word does not end in these kana. と is left out: loan words end
// in ト all the time (プロジェクト), and so is anything after which less than two kana remain.
int TrailingParticleLen(const uint8_t* y, int n) {
  int k = 0;
  if (n >= 2 && y[n - 1] == 0xDE && (y[n - 2] == 0xB6 || y[n - 2] == 0xC3)) {
    k = 2;  // ｶﾞ ﾃﾞ
  } else if (n >= 1 && (y[n - 1] == 0xC9 || y[n - 1] == 0xA6 || y[n - 1] == 0xC6 || y[n - 1] == 0xCA ||
                        y[n - 1] == 0xCD || y[n - 1] == 0xD3)) {
    k = 1;  // ﾉ ｦ ﾆ ﾊ ﾍ ﾓ
  }
  if (k == 0 || n - k < 2) return 0;
  if (y[n - k - 1] == 0xDE || y[n - k - 1] == 0xDF) {
    // a voiced mark belongs to the kana before it: the word needs two kana of its own
    if (n - k < 3) return 0;
  }
  return ReadsAsLoanWord(y, n - k) ? k : 0;
}

// The object particle を never belongs to a loan word and stays as it is. Hiragana has no ゔ in
// the system code page, so the kana reading writes う and ゛; in katakana they are one ヴ.
void HiraganaToKatakana(char16_t* text) {
  char16_t* out = text;
  for (const char16_t* in = text; *in; ++in) {
    char16_t c = *in;
    if (c == u'う' && in[1] == u'゛') {
      c = u'ヴ';
      ++in;
    } else if (c >= 0x3041 && c <= 0x3096 && !(c == u'を' && in[1] == 0)) {
      c = char16_t(c + 0x60);
    }
    *out++ = c;
  }
  *out = 0;
}

}  // namespace

int CHenkanEngine::nClauseClass(const uint8_t* s) {
  const int d = int(s[sg::kLen]) - int(s[sg::kPart]);
  const uint8_t K = s[sg::kFlags];
  const uint8_t A = s[sg::kAttr + 10], B = s[sg::kAttr + 11], G = s[sg::kAttr + 12];
  if (d == 0 && (A != 0 || (B & 0xF9))) {
    if (B & 0x40) return 8;
    if (B & 0x30) return 1;
    if (B & 0x08) return 32;
    if (A & 0x03) return 5;
    if (A & 0xC0) return (s[sg::kAttr] & 0x08) ? 20 : 4;
    if (A & 0x20) return 16;
    if (B & 0x80) return 2;
    if (A & 0x0C) {
      return ((A & 0x04) && (s[sg::kPre1] != 0 || !(A & 0x08) || (s[sg::kAttr + 4] & 0x40))) ? 22 : 6;
    }
    if (!(B & 0x01)) return 0;
    if (K == 1) return 1;
    if (K == 16) return 8;
    if (K == 64) return 2;
    return 0;
  }
  if (K & 0x01) {
    if ((K & 0x81) == 0x81) return 3;
    if ((K & 0x41) == 0x41) return 8;
    if (K & 0x30) return 2;
    if ((K & 0x09) == 0x09 && (A & 0xC0) && d == 1) return 7;
    if ((K & 0x05) == 0x05 && (G != 0 || (B & 0x02))) return 9;
    return 0;
  }
  if (K & 0x10) return 8;
  if ((B & 0x80) && (K & 0x40) && d == 1) return 2;
  if (d == 0 && (K & 0x40)) return 2;
  return 0;
}

int CHenkanEngine::nYomiToKana(const uint8_t* yomi, int len, char16_t* out, int maxUnits, int source,
                               int useDisplay) const {
  (void)source;
  (void)useDisplay;
  if (len <= 0 || maxUnits <= 0) {
    if (out) out[0] = 0;
    return 0;
  }
  char16_t tmp[260];
  const int n = std::min(len, 200);
  const int units = pContext->nConvertText(1, yomi, n, tmp);
  int m = std::min(units, maxUnits);
  if (pContext->optWidthConv) {
    char16_t w[128];
    const int wl = pContext->nConvertWidthByOptions(tmp, std::min(units, 64), w, 64);
    if (wl <= maxUnits) {
      std::memcpy(out, w, size_t(wl) * 2);
      out[wl] = 0;
      return wl;
    }
  }
  std::memcpy(out, tmp, size_t(m) * 2);
  out[m] = 0;
  return m;
}

void CHenkanEngine::FillRunnerUp(const SEGREC& alt) {
  BUNSETSUREC& r = pContext->stepAlt;
  std::memset(&r, 0, sizeof(r));
  if (alt.b[sg::kUsed] == 0) {
    r.tailYomiLen = 255;
    return;
  }
  r.tailYomiLen = uint8_t(alt.len() - alt.head());
  std::memcpy(r.attr.b, alt.b + sg::kAttr, kAttrBytes);
  r.srcByte = alt.b[sg::kSrc];
  r.midLen = uint8_t(std::max(0, int(alt.b[sg::kPart]) - int(alt.head())));
  r.bunClass = alt.b[sg::kClass];
  r.auxPos1 = uint8_t(pContext->stepAuxPos1);
  r.auxPos2 = uint8_t(pContext->stepAuxPos2);
}

void CHenkanEngine::FillStepClause(const SEGREC& s, const WORDREC& w, bool fromLane) {
  CHenkanContext& c = *pContext;
  c.stepReserved = 0;
  c.stepFlags = w.flags & ~kBunFromParse;
  int units = 0;
  while (units < kWordRecUnits && w.hyoki[units]) ++units;
  units = std::min(units, 79);
  const int start = nLeftPos;
  // A head without a written form (a word taken as it was read) is written in kana.
  if (units == 0 && s.head() > 0) {
    units = nYomiToKana(pYomi + start, s.head(), c.wStepHyoki, 79, 0, 0);
    c.stepFlags |= kBunJoinedPrev;
  } else {
    std::memcpy(c.wStepHyoki, w.hyoki, size_t(units) * 2);
  }
  c.stepHeadHyokiLen = uint8_t(units * 2);
  c.stepClass = s.b[sg::kClass];
  c.stepExtra1Len = uint8_t(std::min<uint32_t>(w.extra1Len, 12));
  std::memcpy(c.stepExtra1, w.extra1, c.stepExtra1Len);
  c.stepExtra2Len = uint8_t(std::min<uint32_t>(w.extra2Len, 18));
  std::memcpy(c.stepExtra2, w.extra2, c.stepExtra2Len);
  std::memcpy(c.stepAttr.b, s.b + sg::kAttr, kAttrBytes);
  c.stepSegKind = s.b[sg::kKind];
  FillRunnerUp(segLeft2);
  c.stepSrcByte = s.b[sg::kSrc];
  c.stepMidLen = uint8_t(std::max(0, int(s.b[sg::kPart]) - int(s.head())));
  const int tail = std::max(0, s.len() - s.head());
  c.stepTailYomiLen = uint8_t(tail);
  // The clause ends where the next one starts. A special segment (a number with its counter,
  // 午後|6|時で) is emitted in parts, and its later part starts past the segment's own start,
  // so its attached kana lie before the next clause, not after the segment's head.
  int tailStart = start + s.head();
  if (s.b[sg::kKind] && nFirstPos > start && nFirstPos - tail >= start && start + s.len() > nFirstPos) {
    tailStart = nFirstPos - tail;
  }
  if (tail > 0 && units < 79) {
    units += nYomiToKana(pYomi + tailStart, tail, c.wStepHyoki + units, 79 - units, 0, 0);
  }
  c.wStepHyoki[units] = 0;
  c.nStepHyokiLen = int16_t(units * 2);
  if (fromLane && c.stepHeadHyokiLen == 0) {
    c.stepHeadHyokiLen = uint8_t(units * 2);
    c.stepTailYomiLen = 0;
    c.stepExtra1Len = c.stepExtra2Len = 0;
  }
}

namespace {

// Particles and particle chains that a reading can begin with when it continues text typed
// before it (a name, a number, a word in Latin letters): "%s は見つかりません" is converted
// as はみつかりません. Half-width katakana readings and their written forms.
struct LeadParticle {
  const char* yomi;
  const char16_t* hyoki;
};
const LeadParticle kLeadParticles[] = {
    {"\xCA", u"は"}, {"\xB6\xDE", u"が"}, {"\xA6", u"を"}, {"\xC6", u"に"}, {"\xCD", u"へ"},
    {"\xC4", u"と"}, {"\xC3\xDE", u"で"}, {"\xD3", u"も"}, {"\xD4", u"や"}, {"\xB6", u"か"},
    {"\xC9", u"の"}, {"\xB6\xD7", u"から"}, {"\xCF\xC3\xDE", u"まで"}, {"\xD6\xD8", u"より"},
    {"\xC6\xCA", u"には"}, {"\xC4\xCA", u"とは"}, {"\xC3\xDE\xCA", u"では"}, {"\xCD\xCA", u"へは"},
    {"\xB6\xD7\xCA", u"からは"}, {"\xCF\xC3\xDE\xCA", u"までは"}, {"\xC6\xD3", u"にも"},
    {"\xC4\xD3", u"とも"}, {"\xC3\xDE\xD3", u"でも"}, {"\xCD\xD3", u"へも"}, {"\xB6\xD7\xD3", u"からも"},
    {"\xCF\xC3\xDE\xD3", u"までも"}, {"\xD6\xD8\xD3", u"よりも"}, {"\xD6\xD8\xCA", u"よりは"},
    {"\xC4\xC9", u"との"}, {"\xCD\xC9", u"への"},
    {"\xB6\xD7\xC9", u"からの"}, {"\xCF\xC3\xDE\xC9", u"までの"}, {"\xC3\xDE\xC9", u"での"},
    {"\xC6\xD6\xAF\xC3", u"によって"}, {"\xC6\xD6\xD8", u"により"}, {"\xC6\xD6\xD9", u"による"},
    {"\xC6\xC2\xB2\xC3", u"について"}, {"\xC4\xBC\xC3", u"として"}, {"\xC6\xC4\xAF\xC3", u"にとって"},
    {"\xC6\xC3", u"にて"}, {"\xC4\xB6", u"とか"}, {"\xC5\xD7", u"なら"}, {"\xC0\xDE\xB9", u"だけ"},
    {"\xBC\xB6", u"しか"}, {"\xCE\xC4\xDE", u"ほど"}, {"\xC5\xC4\xDE", u"など"},
    {"\xC6\xC0\xB2\xBD\xD9", u"に対する"}, {"\xC6\xC0\xB2\xBC\xC3", u"に対して"},
    {"\xC6\xC0\xB2\xBC", u"に対し"}, {"\xC6\xB6\xDD\xBD\xD9", u"に関する"},
    {"\xC6\xB6\xDD\xBC\xC3", u"に関して"}, {"\xC6\xB5\xB2\xC3", u"において"},
    {"\xC6\xB5\xB9\xD9", u"における"}, {"\xC4\xC4\xD3\xC6", u"とともに"},
    {"\xC4\xBC\xC3\xC9", u"としての"}, {"\xC6\xC2\xB2\xC3\xC9", u"についての"},
    // the copula and its negation
    {"\xC3\xDE\xCA\xC5\xB2", u"ではない"}, {"\xC3\xDE\xCA\xC5\xB8", u"ではなく"},
    {"\xC3\xDE\xC5\xB2", u"でない"}, {"\xC3\xDE\xBD", u"です"}, {"\xC3\xDE\xBC\xC0", u"でした"},
    {"\xC3\xDE\xB1\xD9", u"である"}, {"\xC3\xDE\xB1\xD8", u"であり"},
    {"\xC3\xDE\xB1\xAF\xC0", u"であった"}, {"\xC3\xDE\xB1\xDA\xCA\xDE", u"であれば"},
    {"\xC3\xDE\xCA\xB1\xD8\xCF\xBE\xDD", u"ではありません"},
    {"\xC0\xDE\xAF\xC0", u"だった"},
};

const LeadParticle* FindLeadParticle(const uint8_t* y, int n) {
  for (const LeadParticle& p : kLeadParticles) {
    if (int(std::strlen(p.yomi)) == n && std::memcmp(y, p.yomi, size_t(n)) == 0) return &p;
  }
  return nullptr;
}

bool IsLeadParticle(const uint8_t* y, int n) { return FindLeadParticle(y, n) != nullptr; }

}  // namespace

namespace {

// Stems of the verbs and the adjective that serve as auxiliaries after the te-form (ておく,
// ていく, ている, てくる, てみる, てしまう, てもらう, てくれる, てあげる, てください,
// ていただく, てほしい, てある, てやる): written in kana there, as Japanese writers do.
const char* const kTeAuxStems[] = {
    "\xB5", "\xB2", "\xB2\xAF", "\xB2\xB9", "\xB8", "\xBA", "\xB7", "\xD0", "\xBC\xCF", "\xD3\xD7",
    "\xD3\xD7\xB4", "\xB8\xDA", "\xB1\xB9\xDE", "\xB8\xC0\xDE\xBB", "\xB8\xC0\xDE\xBB\xB2",
    "\xB2\xC0\xC0\xDE", "\xB2\xC0\xC0\xDE\xB9", "\xCE\xBC", "\xB1", "\xD4",
};

bool IsTeAuxStem(const uint8_t* y, int n) {
  for (const char* p : kTeAuxStems) {
    if (int(std::strlen(p)) == n && std::memcmp(y, p, size_t(n)) == 0) return true;
  }
  return false;
}

}  // namespace

// Whether a clause ends in the te-form of a conjugating word (書いて, 読んで, ひどくて, also
// with は or も after it: 遊んでは, 食べても), after which the auxiliary verbs go in kana.
bool CHenkanEngine::bEndsInTeForm(const SEGREC& s, int start) const {
  int end = start + s.len();
  uint8_t last = ByteAt(end - 1);
  if (last == 0xCA || last == 0xD3) last = ByteAt(--end - 1);  // ﾊ, ﾓ
  // a noun's clause that ends in して of する (七時にして, 半分にして) is one too
  if (!s.A(12) && !(s.A(11) & 0x03)) {
    return last == 0xC3 && ByteAt(end - 2) == 0xBC && end - 2 >= start + s.head();
  }
  if (last == 0xDE) {  // ﾃﾞ: voiced after the ん or い of a sound change (読んで, 泳いで) alone;
    last = ByteAt(--end - 1);  // ので gives a reason (送るので見てください)
    if (end - 2 < start || (ByteAt(end - 2) != 0xDD && ByteAt(end - 2) != 0xB2)) return false;
  }
  return last == 0xC3 && end - 1 >= start + s.head();
}

void CHenkanEngine::KanaAfterTeForm(const SEGREC& s) {
  CHenkanContext& c = *pContext;
  const int head = s.head();
  const int units = c.stepHeadHyokiLen / 2;
  if (!(prevClauseTe & 1) || s.b[sg::kKind] || head <= 0 || !s.A(12)) return;
  if (!IsTeAuxStem(pYomi + nLeftPos, head) || !bHasKanji(c.wStepHyoki, units)) return;
  // Only the auxiliaries' own verbs: another verb of the stem's reading keeps its kanji after a
  // te-form (緊張して言いたい, 来るって聞いた, 買って着た).
  static const char16_t kAuxKanji[] = u"置行居来見仕貰呉上挙下頂戴欲有在遣";
  if (!std::char_traits<char16_t>::find(kAuxKanji, std::size(kAuxKanji) - 1, c.wStepHyoki[0])) return;
  KanaHeadOfClause(s);
}

// Whether a clause ends in the kana a verb's continuative ends in (書き, 分かり, 食べ; し of a
// noun with する, 理解し), after a conjugating word or a noun of an act, with no particle after
// it (the に and で of a noun are particles: 会議に, 兼用で); called once prevClauseTe is the
// clause's own.
bool CHenkanEngine::bEndsInContinuative(const SEGREC& s, int start) const {
  if (s.b[sg::kKind] || nBareNounKind(s) || (prevClauseTe & 2)) return false;
  const int end = start + s.len();
  if (end - 1 <= start) return false;
  uint8_t last = ByteAt(end - 1);
  if (last == 0xDE) {  // a voiced kana of the i-row (泳ぎ, 遊び); で is the particle's
    last = ByteAt(end - 2);
    return last == 0xB7 || last == 0xBC || last == 0xCB;  // ｷﾞ ｼﾞ ﾋﾞ
  }
  static const uint8_t kIE[] = {0xB2, 0xB7, 0xBC, 0xC1, 0xC6, 0xCB, 0xD0, 0xD8,   // ｲｷｼﾁﾆﾋﾐﾘ
                                0xB4, 0xB9, 0xBE, 0xC3, 0xC8, 0xCD, 0xD2, 0xDA};  // ｴｹｾﾃﾈﾍﾒﾚ
  if (!std::memchr(kIE, last, sizeof(kIE))) return false;
  // a predicate (a verb's stem with its ending) or a noun of an act with し of する
  return s.A(12) || (last == 0xBC && s.len() > s.head());
}

// The verb かねる after a continuative is the auxiliary of "cannot well" (分かりかねます,
// いたしかねます, 判断しかねる), written in kana; alone, after a noun and its particle, it
// serves two ends and keeps its kanji (趣味と実益を兼ねる).
void CHenkanEngine::KanaAfterContinuative(const SEGREC& s) {
  CHenkanContext& c = *pContext;
  if (!prevClauseCont || s.b[sg::kKind] || s.head() < 2 || c.nStepHyokiLen < 4) return;
  if (ByteAt(nLeftPos) != 0xB6 || ByteAt(nLeftPos + 1) != 0xC8) return;  // ｶﾈ
  if (c.wStepHyoki[0] != u'兼' || c.wStepHyoki[1] != u'ね') return;
  c.wStepHyoki[0] = u'か';
}

// Writes the clause's head in the kana of its reading, the attached words after it as they are.
void CHenkanEngine::KanaHeadOfClause(const SEGREC& s) {
  CHenkanContext& c = *pContext;
  const int head = s.head();
  const int units = c.stepHeadHyokiLen / 2;
  char16_t kana[80];
  const int n = nYomiToKana(pYomi + nLeftPos, head, kana, 79, 0, 0);
  const int rest = c.nStepHyokiLen / 2 - units;
  if (n <= 0 || rest < 0 || n + rest > 79) return;
  char16_t out[80];
  std::memcpy(out, kana, size_t(n) * 2);
  std::memcpy(out + n, c.wStepHyoki + units, size_t(rest) * 2);
  std::memcpy(c.wStepHyoki, out, size_t(n + rest) * 2);
  c.wStepHyoki[n + rest] = 0;
  c.stepHeadHyokiLen = uint8_t(n * 2);
  c.nStepHyokiLen = int16_t((n + rest) * 2);
}

// にもかかわらず, "in spite of", is one conjunctive phrase of the particles and a verb that no
// longer means being involved: written in kana, as the rules for public documents and the
// newspapers write it (であるにもかかわらず, ご多用中にもかかわらず).
void CHenkanEngine::KanaAfterNiMo(const SEGREC& s) {
  CHenkanContext& c = *pContext;
  if (!prevClauseNiMo || s.b[sg::kKind] || s.head() < 3 || s.head() > 4 || s.len() < 6) return;
  static const uint8_t kKakawarazu[] = {0xB6, 0xB6, 0xDC, 0xD7, 0xBD, 0xDE};  // ｶｶﾜﾗｽﾞ
  if (std::memcmp(pYomi + nLeftPos, kKakawarazu, sizeof(kKakawarazu)) != 0) return;
  if (!bHasKanji(c.wStepHyoki, c.stepHeadHyokiLen / 2)) return;
  KanaHeadOfClause(s);
}

// Whether the clause just filled is a noun of a date or a span of time, its written head ending
// in a unit of the calendar (本日, 本年, 今月, 三月末, 本年度, 今期), with を after it.
bool CHenkanEngine::bTimeWithWo(const SEGREC& s) const {
  const CHenkanContext& c = *pContext;
  if (s.b[sg::kKind] || s.A(12) || s.len() != s.head() + 1) return false;
  if (ByteAt(nLeftPos + s.len() - 1) != 0xA6) return false;  // ｦ
  const int units = c.stepHeadHyokiLen / 2;
  if (units < 1) return false;
  static const char16_t kUnits[] = u"日年月末度期";
  return std::char_traits<char16_t>::find(kUnits, std::size(kUnits) - 1,
                                          c.wStepHyoki[units - 1]) != nullptr;
}

// をもって and をもちまして after a date mark the time something ends or begins ("as of": 本日
// をもちまして閉店いたします, 三月末をもって退職する), a phrase of the particle and 以て, written in
// kana; nobody carries a date in the hand that 持つ holds things with.
void CHenkanEngine::KanaAfterTimeWo(const SEGREC& s) {
  CHenkanContext& c = *pContext;
  if (!prevClauseTimeWo || s.b[sg::kKind] || s.head() < 1 || s.len() < 3) return;
  const uint8_t* y = pYomi + nLeftPos;
  const bool motte = y[0] == 0xD3 && y[1] == 0xAF && y[2] == 0xC3;  // ﾓｯﾃ
  const bool mochi = s.len() >= 5 && y[0] == 0xD3 && y[1] == 0xC1 && y[2] == 0xCF &&
                     y[3] == 0xBC && y[4] == 0xC3;  // ﾓﾁﾏｼﾃ
  if (!(motte || mochi) || c.wStepHyoki[0] != u'持') return;
  KanaHeadOfClause(s);
}

// What kind of noun a clause of a noun alone is (0 when it is none): 1 a common noun written
// with kanji or kana, 2 a name (of a place, a people, a person) or a loan word in katakana.
int CHenkanEngine::nBareNounKind(const SEGREC& s) const {
  const CHenkanContext& c = *pContext;
  if (s.b[sg::kKind] || s.tail() != 0 || !(s.A(10) & 0xC0) || s.A(12) || (s.A(11) & 0x02)) {
    return 0;
  }
  const int units = c.nStepHyokiLen / 2;
  if (units <= 0) return 0;
  if (s.A(9) & 0xFE) return 2;
  bool katakana = true;
  for (int i = 0; i < units; ++i) {
    const char16_t ch = c.wStepHyoki[i];
    if (!((ch >= u'ァ' && ch <= u'ヶ') || ch == u'ー')) katakana = false;
  }
  return katakana ? 2 : 1;
}

// The suffix ご after a noun alone: 語 names the language of a people or a place (ルワンダ語,
// スコットランド語), 後 the time after an act or an event of a common noun (定年後, お買い上げ
// 後, 帰社後). A name or a loan word takes 語; a loan word of an act is listed with its 後
// already (インポート後).
void CHenkanEngine::SuffixGoAfterNoun(const SEGREC& s) {
  CHenkanContext& c = *pContext;
  if (!prevClauseNoun || s.b[sg::kKind] || s.head() != 2 || !(s.A(10) & 0x08) ||
      c.stepHeadHyokiLen != 2) {
    return;
  }
  if (ByteAt(nLeftPos) == 0xB2 && ByteAt(nLeftPos + 1) == 0xB7) {  // ｲｷ
    // after a place's name the suffix いき is where a train or a bus goes (福岡行き, ロンドン
    // 行き); 域 ends a common noun's compound (記憶域)
    const int units = c.nStepHyokiLen / 2;
    if (prevClauseNoun != 2 || c.wStepHyoki[0] != u'域' || units + 1 > 79) return;
    for (int i = units; i >= 1; --i) c.wStepHyoki[i + 1] = c.wStepHyoki[i];
    c.wStepHyoki[0] = u'行';
    c.wStepHyoki[1] = u'き';
    c.wStepHyoki[units + 1] = 0;
    c.stepHeadHyokiLen = 4;
    c.nStepHyokiLen = int16_t((units + 1) * 2);
    return;
  }
  if (ByteAt(nLeftPos) != 0xBA || ByteAt(nLeftPos + 1) != 0xDE) return;  // ｺﾞ
  char16_t& w = c.wStepHyoki[0];
  if (prevClauseNoun == 1 && w == u'語') w = u'後';
  else if (prevClauseNoun == 2 && w == u'後') w = u'語';
}

// Whether a clause is a verb's plain conclusive or attributive, or its negative in ない, with
// nothing after it (入れない, 立たない, 飼う).
bool CHenkanEngine::bPlainVerbClause(const SEGREC& s) const {
  if (s.b[sg::kKind] || !(s.A(12) & 0xFC) || (s.A(12) & 0x03) || (s.A(10) & 0xC0)) return false;
  const int end = nLeftPos + s.len();
  const int t = s.tail();
  const uint8_t last = ByteAt(end - 1);
  if (t >= 2 && t <= 3 && ByteAt(end - 2) == 0xC5 && last == 0xB2) return true;  // ﾅｲ
  // the conclusive's own kana after the stem (飼う, 食べる, 勉強する), nothing attached
  static const uint8_t kURow[] = {0xB3, 0xB8, 0xDE, 0xBD, 0xC2, 0xC7, 0xD1, 0xD9};
  return s.A(15) == 0x30 && t >= 1 && t <= 2 && std::memchr(kURow, last, sizeof(kURow));
}

// A clause of は and the copula after a verb's plain form or its negative (入れない派だ, 立たない
// 派です) is the suffix 派 of a side people take, made a noun: a predicate before a noun of
// that kana (肌, 葉) is a clause that names what the noun does, which a plain habit does not.
void CHenkanEngine::HaAfterPlainVerb(const SEGREC& s) {
  CHenkanContext& c = *pContext;
  if (!prevClausePlainVerb || s.b[sg::kKind] || !(s.A(10) & 0x80) || s.A(12)) return;
  const uint8_t* y = pYomi + nLeftPos;
  int n = s.len();
  if (n < 1 || y[0] != 0xCA) return;  // ﾊ
  const bool mark = n > 1 && bIsClauseEndMark(y[n - 1]);
  if (mark) --n;
  if (n > 1 && (y[n - 1] == 0xD6 || y[n - 1] == 0xC8)) --n;  // a final よ or ね
  static const char* const kCopulas[] = {"", "\xC0\xDE", "\xC3\xDE\xBD", "\xC0\xDE\xAF\xC0",
                                         "\xC3\xDE\xBC\xC0", "\xC5\xC9"};  // だ です だった でした なの
  bool copula = false;
  for (const char* k : kCopulas) {
    const int m = int(std::strlen(k));
    if (m == n - 1 && std::memcmp(y + 1, k, size_t(m)) == 0) copula = true;
  }
  // 派 alone only where the reading ends with it (…する派)
  if (!copula || (n == 1 && nLeftPos + s.len() < yomiLimit)) return;
  const int len = s.len();
  c.wStepHyoki[0] = u'派';
  int units = 1 + nYomiToKana(y + 1, len - 1, c.wStepHyoki + 1, 78, 0, 0);
  c.wStepHyoki[units] = 0;
  c.stepHeadHyokiLen = 2;
  c.nStepHyokiLen = int16_t(units * 2);
  c.stepTailYomiLen = uint8_t(len - 1);
  c.stepExtra1Len = c.stepExtra2Len = 0;
}

namespace {

// Verbs that make a compound particle with the particle に before them, and how the compound
// is written: において and における in kana, に対して and に従って with their kanji (read alone,
// たいして and したがって are the adverb and the conjunction, 置いて the verb).
struct NiCompoundForm {
  const char* yomi;
  const char16_t* hyoki;
};
const NiCompoundForm kNiCompoundForms[] = {
    {"\xC0\xB2\xBC\xC3", u"対して"}, {"\xC0\xB2\xBD\xD9", u"対する"}, {"\xC0\xB2\xBC", u"対し"},
    {"\xB5\xB2\xC3", u"おいて"}, {"\xB5\xB9\xD9", u"おける"},
    {"\xBC\xC0\xB6\xDE\xAF\xC3", u"従って"}, {"\xBC\xC0\xB6\xDE\xB2", u"従い"},
};

}  // namespace

// After a clause that ends in the particle に, a clause that is one of the compound particles'
// verbs (with は, も or の after it at most) is written as the compound particle is.
void CHenkanEngine::CompoundParticleAfterNi(const SEGREC& s) {
  CHenkanContext& c = *pContext;
  if (!(prevClauseTe & 2) || s.b[sg::kKind] || nLeftPos == 0) return;
  const uint8_t* y = pYomi + nLeftPos;
  const int n = s.len();
  for (const NiCompoundForm& k : kNiCompoundForms) {
    const int m = int(std::strlen(k.yomi));
    if (m > n || std::memcmp(y, k.yomi, size_t(m)) != 0) continue;
    int rest = n - m;
    if (rest > 0 && bIsClauseEndMark(y[n - 1])) --rest;
    if (rest > 1 || (rest == 1 && y[m] != 0xCA && y[m] != 0xD3 && y[m] != 0xC9)) return;
    int units = 0;
    while (k.hyoki[units] && units < 70) {
      c.wStepHyoki[units] = k.hyoki[units];
      ++units;
    }
    const int head = units;
    if (n > m) units += nYomiToKana(y + m, n - m, c.wStepHyoki + units, 79 - units, 0, 0);
    c.wStepHyoki[units] = 0;
    c.stepHeadHyokiLen = uint8_t(head * 2);
    c.nStepHyokiLen = int16_t(units * 2);
    c.stepTailYomiLen = uint8_t(n - m);
    c.stepExtra1Len = c.stepExtra2Len = 0;
    return;
  }
}

// At the start of a reading nothing stands before the first clause, so a clause that reads
// exactly like a particle (葉, 二, 戸は, 殻の for は, に, とは, からの) is the particle: a
// reading is converted from such a particle on when it follows what was typed before it (a
// name, a number, a Latin word), and a one-kana noun standing alone before the next clause is
// rare. The clause is written in kana as a bare particle.
bool CHenkanEngine::bLeadParticleClause(const SEGREC& s) const {
  const CHenkanContext& c = *pContext;
  // While an alternative reading is converted the context's clauses are the conversion it may
  // replace, not text standing before it: only the clauses before the re-converted part count.
  const int before = altReadClauses >= 0 ? altReadClauses : c.nBunsetsu;
  if (nLeftPos != 0 || c.nJoinYomi || before || c.nFocus || nAnaState == 2) return false;
  if (c.histClauseState == 1 || c.editClauseState) return false;
  const int n = s.len();
  // A whole reading that reads like a particle is the word (葉, 二), unless the conversion holds
  // it as the particle (the reading is all particle: において, に対して).
  if (n <= 0 || (n >= yomiLimit && c.heldPos != n) || s.b[sg::kKind]) return false;
  // A number before a counter or suffix stays one (二番目, 二段目).
  if ((s.A(10) & 0x20) && (segFirst[0].A(10) & 0x0C)) return false;
  return bIsLeadParticle(pYomi, n);
}

// a comma or full stop the clause takes along stays after the particle (は、)
bool CHenkanEngine::bIsLeadParticle(const uint8_t* y, int n) { return nLeadParticleCore(y, n) > 0; }

// The length of the listed particle a clause of n bytes consists of: the clause itself, or less a
// comma or full stop it takes along, or less は or も after a compound that ends in て (に対して
// は, としても); 0 when it is none.
int CHenkanEngine::nLeadParticleCore(const uint8_t* y, int n) {
  const int m = n > 1 && bIsClauseEndMark(y[n - 1]) ? n - 1 : n;
  if (IsLeadParticle(y, m)) return m;
  if (m > 2 && (y[m - 1] == 0xCA || y[m - 1] == 0xD3) && y[m - 2] == 0xC3 && IsLeadParticle(y, m - 1)) {
    return m - 1;
  }
  return 0;
}

int CHenkanEngine::nLeadParticlePrefix(const uint8_t* y, int n) {
  int best = 0;
  for (const LeadParticle& p : kLeadParticles) {
    const int m = int(std::strlen(p.yomi));
    if (m <= best || m > n || std::memcmp(y, p.yomi, size_t(m)) != 0) continue;
    // a voicing mark, a small kana or a long mark after it belongs to the particle's last kana
    // (ど, にゅう, でー): the reading does not begin with the particle
    if (m < n && (y[m] == 0xDE || y[m] == 0xDF || (y[m] >= 0xA7 && y[m] <= 0xB0))) continue;
    best = m;
  }
  // は or も after a compound that ends in て goes with it (に対しては, としても)
  if (best > 1 && best < n && y[best - 1] == 0xC3 && (y[best] == 0xCA || y[best] == 0xD3) &&
      (best + 1 == n || !(y[best + 1] == 0xDE || y[best + 1] == 0xDF ||
                          (y[best + 1] >= 0xA7 && y[best + 1] <= 0xB0)))) {
    ++best;
  }
  return best;
}

int CHenkanEngine::nEmitClause(int type, int lane) {
  (void)type;
  (void)lane;
  CHenkanContext& c = *pContext;
  int kind = 0;
  if (lookLeft.inUse && lookLeft.annoKind) {
    const int k = lookLeft.annoKind;
    kind = bPairTest(lookLeft.anno1, lookLeft.anno2, 0) ? (k == 1 ? 3 : 4) : k;
  }
  if (nLeftPos < c.nJoinYomi) kind = 0;
  c.stepAnnoKind = uint8_t(kind);
  FillStepClause(segLeft, wordLeft, false);
  if (nLeftPos == 0) {
    prevClauseTe = prevClauseNoun = 0;
    prevClausePlainVerb = false;
  }
  if (nLeftPos == 0) prevClauseCont = prevClauseNiMo = prevClauseTimeWo = false;
  KanaAfterTeForm(segLeft);
  KanaAfterContinuative(segLeft);
  KanaAfterNiMo(segLeft);
  KanaAfterTimeWo(segLeft);
  CompoundParticleAfterNi(segLeft);
  SuffixGoAfterNoun(segLeft);
  HaAfterPlainVerb(segLeft);
  prevClauseNoun = uint32_t(nBareNounKind(segLeft));
  prevClausePlainVerb = bPlainVerbClause(segLeft);
  prevClauseTe = (bEndsInTeForm(segLeft, nLeftPos) ? 1 : 0) |
                 (segLeft.len() > segLeft.head() && ByteAt(nLeftPos + segLeft.len() - 1) == 0xC6 ? 2 : 0);
  prevClauseCont = bEndsInContinuative(segLeft, nLeftPos);
  prevClauseTimeWo = bTimeWithWo(segLeft);
  prevClauseNiMo = !segLeft.b[sg::kKind] && segLeft.len() >= segLeft.head() + 2 &&
                   ByteAt(nLeftPos + segLeft.len() - 2) == 0xC6 &&
                   ByteAt(nLeftPos + segLeft.len() - 1) == 0xD3;  // ﾆﾓ
  if (bLeadParticleClause(segLeft)) {
    const int n = segLeft.len();
    const int m = nLeadParticleCore(pYomi, n);
    const LeadParticle* lp = FindLeadParticle(pYomi, m);
    int units = 0;
    while (lp && lp->hyoki[units] && units < 78) {
      c.wStepHyoki[units] = lp->hyoki[units];
      ++units;
    }
    if (m < n) units += nYomiToKana(pYomi + m, n - m, c.wStepHyoki + units, 79 - units, 0, 0);
    c.wStepHyoki[units] = 0;
    c.nStepHyokiLen = c.stepHeadHyokiLen = uint8_t(units * 2);
    c.stepTailYomiLen = 0;
    c.stepFlags = kBunJoinedPrev;
    c.stepExtra1Len = c.stepExtra2Len = 0;
    std::memset(&c.stepAttr, 0, sizeof(c.stepAttr));
    c.stepAttr.b[4] = 0x80;
    c.stepClass = 0;
    kind = 0;
    c.stepAnnoKind = 0;
  }
  if (kind >= 1 && kind <= 4) {
    c.stepAnnoFlags = 0;
    for (int i = 0; i < 4; ++i) {
      if (lookLeft.annoFlags[i]) c.stepAnnoFlags |= uint8_t(1 << i);
    }
    c.stepAnnoLen1 = std::min<uint8_t>(lookLeft.annoLen1, 98);
    c.stepAnnoLen2 = std::min<uint8_t>(lookLeft.annoLen2, 98);
    std::memcpy(c.wStepAnno1, lookLeft.anno1, c.stepAnnoLen1);
    std::memcpy(c.wStepAnno2, lookLeft.anno2, c.stepAnnoLen2);
  } else {
    c.stepAnnoFlags = c.stepAnnoLen1 = c.stepAnnoLen2 = 0;
  }
  if (leftPosWords[1] < leftPosWords[0]) leftPosWords[1] = leftPosWords[0];
  const int pre = segLeft.b[sg::kPre1] + segLeft.b[sg::kPre2];
  c.stepAuxPos1 = int16_t(std::max(0, leftPosWords[0] - pre));
  c.stepAuxPos2 = int16_t(std::max(0, leftPosWords[1] - pre));
  EvaluateJoin(segLeft);
  nLeftPos = nFirstPos;
  if (nFirstPos >= yomiLimit) return c.nStepHyokiLen > 0 ? (kStepClause | kStepDone) : kStepDone;
  return c.nStepHyokiLen > 0 ? kStepClause : 0;
}

// Advancing -----------------------------------------------------------------------------------------

int CHenkanEngine::nUnlistedLen() {
  const int J = pContext->nJoinYomi;
  if (restartPos < J) return J - restartPos;
  const int from = aGroupStart[0] + segLane[0].len();
  if (from >= yomiLimit) return 0;
  const int16_t savedOrigin = anaOrigin;
  anaOrigin = int16_t(from);
  int n = nNextClauseLength();
  anaOrigin = savedOrigin;
  if (n <= 0) {
    // At least one mora, so that the analysis moves on over anything it cannot read.
    n = 1;
    while (from + n < yomiLimit && nBoundaryBefore(from + n) == -1) ++n;
  }
  return nCutBeforeLoanWord(from, std::min(n, std::min(32, yomiLimit - from)));
}

bool CHenkanEngine::bIsKatakanaWord(const char16_t* text, int cap) {
  if (cap <= 0 || !*text) return false;
  for (int i = 0; i < cap && text[i]; ++i) {
    if (!((text[i] >= u'ァ' && text[i] <= u'ヺ') || text[i] == u'ー')) return false;
  }
  return true;
}

bool CHenkanEngine::bHasKanji(const char16_t* text, int cap) {
  for (int i = 0; i < cap && text[i]; ++i) {
    if ((text[i] >= 0x4E00 && text[i] <= 0x9FFF) || (text[i] >= 0x3400 && text[i] <= 0x4DBF)) return true;
  }
  return false;
}

// The clause analysis ends an unlisted stretch where a clause of the list can start, which may be
// the last kana of a listed loan word the stretch ran into (だーてぃーでー|た for ダーティー|デー
// タ). When a loan word of the list of three kana or more (ー counted) starts inside a stretch
// read as a loan word and reaches past its end, the stretch ends where that word starts, if what
// it keeps still reads as a loan word.
int CHenkanEngine::nCutBeforeLoanWord(int from, int n) const {
  constexpr int kLongestLoanWord = 24;  // reading bytes looked at after the cut
  const uint8_t* y = pYomi + from;
  if (n < 3 || !ReadsAsLoanWord(y, n)) return n;
  for (int k = 2; k < n; ++k) {
    if (nBoundaryBefore(from + k) != 1 || nFullKana(y, k) < 2 || !ReadsAsLoanWord(y, k)) continue;
    for (int len = n - k + 1; len <= kLongestLoanWord && from + k + len <= yomiLimit; ++len) {
      if (nBoundaryBefore(from + k + len) == -1 || len < 3 || nFullKana(y + k, len) < 2) continue;
      char16_t w[kWordRecUnits] = {};
      nYomiToKana(y + k, len, w, kWordRecUnits - 1, 0, 0);
      HiraganaToKatakana(w);
      int units = 0;
      while (units < kWordRecUnits && w[units]) ++units;
      if (bIsKatakanaWord(w, kWordRecUnits) && WordCost(y + k, len, w, units) >= 0) return k;
    }
  }
  return n;
}

void CHenkanEngine::CommitGroup() {
  const int g = chosenLaneA >= 3 ? 1 : 0;
  segLeft = segFirst[g];
  segLeft2 = segFirstAlt[g];
  wordLeft = wordFirst[g];
  leftPosWords[0] = prevPosWords[g][0];
  leftPosWords[1] = prevPosWords[g][1];
  lookLeft = lookScratch;
  std::memset(&lookScratch, 0, sizeof(lookScratch));
  SetSegOffset(1, 0, aGroupStart[g]);
}

int CHenkanEngine::PickerA(int lane, const SEGREC& s) const {
  if (!((s.A(10) & 0x20) || (s.A(11) & 0x02) || ((s.A(10) & 0xCC) && !s.tail()))) return -1;
  for (int i = 0; i < kAltSlots && segAlt[lane][i].b[0]; ++i) {
    const SEGREC& a = segAlt[lane][i];
    if (a.b[sg::kKind]) continue;
    if ((a.A(10) & 0xCC) && a.tail() &&
        IsCaseParticle(pYomi + aGroupStart[lane / 3] + a.head(), a.tail())) {
      return i;
    }
  }
  return -1;
}

int CHenkanEngine::PickerB(int lane, const SEGREC& s) const {
  const bool f = (s.A(10) & 0xEC) || (s.A(11) & 0x02);
  const int gs = aGroupStart[lane / 3];
  const bool e = gs + s.len() >= yomiLimit &&
                 (!s.tail() || (s.tail() == 1 && bIsClauseEndMark(ByteAt(gs + s.len() - 1))));
  if (!f && !e && s.A(12) < 64) return -1;
  for (int i = 0; i < kAltSlots && segAlt[lane][i].b[0]; ++i) {
    const SEGREC& a = segAlt[lane][i];
    if (a.b[sg::kKind]) continue;
    const bool equalOk = (s.A(10) & 0x20) || (s.A(11) & 0x02);
    if (f && (a.A(10) & 0xCC) && a.tail() && IsCaseParticle(pYomi + gs + a.head(), a.tail()) &&
        (a.head() > s.head() || (equalOk && a.head() == s.head()))) {
      return i;
    }
    if (s.A(12) >= 64 && a.A(12) >= 64 &&
        (a.A(12) != s.A(12) || a.A(13) != s.A(13) || a.A(14) != s.A(14)) &&
        !((a.A(12) & 0x80) && a.A(13) == 0 && a.A(14) == 8)) {
      return i;
    }
    if (e && (a.A(12) & 0xE2) && a.head() != s.head()) return i;
  }
  return -1;
}

int CHenkanEngine::PickerD(int lane, const SEGREC& s) const {
  if ((s.A(10) & 0xEC) || (s.A(11) & 0xC2)) {
    const int gs = aGroupStart[lane / 3];
    for (int i = 0; i < kAltSlots && segAlt[lane][i].b[0]; ++i) {
      const SEGREC& a = segAlt[lane][i];
      if (a.b[sg::kKind]) continue;
      const uint8_t at = ByteAt(gs + a.head());
      if ((a.A(10) & 0xCC) && a.tail() && (a.head() != s.head() || (s.A(10) & 0x20)) && at != 0xC4 &&
          at != 0xB6) {
        return i;
      }
    }
  }
  return PickerB(lane, s);
}

void CHenkanEngine::ChooseFirstSegments(bool splitting) {
  int A = chosenLaneA;
  int Bl = chosenLaneB;
  if (Bl >= 0 && aGroupStart[Bl / 3] == aGroupStart[A / 3] && segLane[Bl].len() == segLane[A].len()) Bl = -1;
  for (int g = 0; g < 2; ++g) {
    segFirst[g] = SEGREC{};
    segFirstAlt[g] = SEGREC{};
  }
  std::memset(&lookScratch, 0, sizeof(lookScratch));
  if (splitting) {
    SplitSpecial();
    return;
  }
  // The look-up block of the current position names the word its look-up chose here: the lane
  // that reads that word as an alternative of its segment is taken, and the runner-up only
  // when it reads it too.
  const bool curInUse = lookCur.inUse != 0;
  bool matchedB = false;
  if (curInUse) {
    int fl = -1, fs = -1;
    if (bFindRemembered(A, -1, &fl, &fs)) {
      segFirstAlt[0] = segAlt[fl][fs];
      segFirstAlt[0].b[sg::kClass] = uint8_t(nClauseClass(segFirstAlt[0].b));
      if (fl != A) {
        if (Bl == fl) Bl = A;
        A = fl;
        chosenLaneA = int16_t(A);
      }
    }
    if (Bl >= 0 && bFindRemembered(Bl, A, &fl, &fs)) {
      segFirstAlt[1] = segAlt[fl][fs];
      segFirstAlt[1].b[sg::kClass] = uint8_t(nClauseClass(segFirstAlt[1].b));
      Bl = fl == A ? -1 : fl;
      matchedB = Bl >= 0;
    }
  }
  lookScratch = lookCur;
  if (lookScratch.inUse) lookScratch.rec = segFirstAlt[0];
  segFirst[0] = segLane[A];
  if (Bl < 0 || ((wordLane[A].flags & kBunJoinedPrev) && segLane[A].b[0] == 0) ||
      (curInUse && !matchedB) || lookPrev.inUse) {
    Bl = -1;
  } else {
    segFirst[1] = segLane[Bl];
  }
  const int lanes[2] = {A, Bl};
  for (int g = 0; g < 2; ++g) {
    const int lane = lanes[g];
    if (lane < 0) {
      aGroupStart[g] = aGroupStart[0];
      continue;
    }
    SEGREC& f = segFirst[g];
    const int fp = nFirstPos;
    auto demo = [&](const SEGREC& s, int at) {
      return !s.tail() && (s.A(11) & 0x40) && s.len() == 2 &&
             (ShijishiMatch(pYomi + at, 2) == 2) && (ByteAt(at + 1) == 0xC9);
    };
    const bool demonstrative = demo(segLeft, nLeftPos) && demo(f, fp);
    int noted = -1;
    for (int i = 0; i < kAltSlots && segAlt[lane][i].b[0]; ++i) {
      const SEGREC& a = segAlt[lane][i];
      if (a.b[sg::kPre1] != f.b[sg::kPre1] || a.b[sg::kPre2] != f.b[sg::kPre2]) continue;
      if (noted < 0 || a.head() > segAlt[lane][noted].head()) noted = i;
    }
    if (lookScratch.inUse) {
      // the attributes of the word the look-up chose
      std::memcpy(f.b + sg::kAttr, lookScratch.rec.b + sg::kAttr, kAttrBytes);
      f.b[sg::kClass] = uint8_t(nClauseClass(f.b));
      const int second = demonstrative ? PickerD(lane, f) : PickerB(lane, f);
      if (second >= 0) {
        segFirstAlt[g] = segAlt[lane][second];
        segFirstAlt[g].b[sg::kClass] = uint8_t(nClauseClass(segFirstAlt[g].b));
      }
    } else if (!f.b[sg::kKind]) {
      // The longer-headed alternative (or picker A's) is kept as the group's second record
      // rather than replacing the first segment: its word was not looked up under the chosen
      // condition, so the written form of the first segment would no longer match it.
      int second = -1;
      if (noted >= 0 && segAlt[lane][noted].head() > f.head()) second = noted;
      if (second < 0) second = PickerA(lane, f);
      if (second < 0) second = demonstrative ? PickerD(lane, f) : PickerB(lane, f);
      if (second >= 0) {
        segFirstAlt[g] = segAlt[lane][second];
        segFirstAlt[g].b[sg::kClass] = uint8_t(nClauseClass(segFirstAlt[g].b));
      }
    }
    const int start = fp + f.len() - f.b[sg::kPre1] - f.b[sg::kPre2];
    aGroupStart[g] = int16_t(std::max(start, int(fp)));
  }
  wordFirst[0] = wordLane[A];
  wordFirst[1] = Bl >= 0 ? wordLane[Bl] : WORDREC{};
  if (Bl < 0) chosenLaneB = -1;
}

// The remembered record of the current position's look-up among the alternatives of a lane's
// group: the lane itself first, then the other two, the longer chain first (skip is left out).
// A match is the same word entry; failing any, a noun alternative where the record is a
// conjugating word of the same head and kind; failing that, the other way round.
bool CHenkanEngine::bFindRemembered(int lane, int skip, int* foundLane, int* foundSlot) const {
  const SEGREC& r = lookCur.rec;
  const int F = 3 * (lane / 3);
  int order[3] = {lane, -1, -1};
  int n = 1;
  for (int L = F; L < F + 3; ++L) {
    if (L != lane) order[n++] = L;
  }
  auto chain = [&](int L) { return segLane[L].len() + (bHasNext(L) ? segNext[L].len() : 0); };
  if (chain(order[2]) > chain(order[1])) std::swap(order[1], order[2]);
  for (int tier = 0; tier < 3; ++tier) {
    for (int L : order) {
      if (L == skip) continue;
      for (int i = 0; i < kAltSlots && segAlt[L][i].b[0]; ++i) {
        const SEGREC& a = segAlt[L][i];
        bool m = false;
        if (tier == 0) {
          m = a.cand() == r.cand();
        } else {
          const bool bits = tier == 1 ? ((a.A(10) & 0x40) && (r.A(12) & 0x20))
                                      : ((a.A(12) & 0x20) && (r.A(10) & 0x40));
          m = bits && a.head() == r.head() && a.b[sg::kKind] == r.b[sg::kKind];
        }
        if (m) {
          *foundLane = L;
          *foundSlot = i;
          return true;
        }
      }
    }
  }
  return false;
}

void CHenkanEngine::SplitSpecial() {
  const SEGREC& s = segLane[chosenLaneA];
  const int k = s.b[sg::kKind];
  const int fp = nFirstPos;
  if (specialCount == 0 && (k & 0x0F) >= 1 && (k & 0x0F) <= 9) {
    const int code = k & 0x0F;
    SEGREC p{};
    p.b[sg::kUsed] = kEntryAwaitAttached;
    p.b[sg::kLen] = uint8_t(NumPrefixLength(code));
    p.b[sg::kHead] = p.b[sg::kPart] = p.b[sg::kLen];
    p.b[sg::kClass] = 5;
    p.b[sg::kSrc] = 64;
    p.A(10) = 0x02;
    WORDREC w{};
    w.flags = kBunNumber >> 1;  // 0x10000000: a number-prefix word
    const char16_t* h = kNumPrefixHyoki[code - 1];
    int n = 0;
    while (h[n] && n < kWordRecUnits) {
      w.hyoki[n] = h[n];
      ++n;
    }
    segFirst[0] = segFirst[1] = p;
    wordFirst[0] = wordFirst[1] = w;
    aGroupStart[0] = aGroupStart[1] = int16_t(fp + s.b[sg::kPre2]);
    return;
  }
  if (k >= 16) {
    const int runLen = s.b[sg::kPre1] ? s.b[sg::kPre1] : s.len();
    rangeStart = int16_t(fp);
    rangeEnd = int16_t(fp + runLen - 1);
    numTestMode = 0;
    numRequest = 0;
    WORDREC w{};
    if (nNumberCandidate() > 0) {
      const int n = std::min<int>(writtenLen, kWordRecUnits);
      std::memcpy(w.hyoki, writtenBuf, size_t(n) * 2);
      w.flags = numFlags;
    }
    SEGREC p{};
    p.b[sg::kUsed] = kEntryAwaitAttached;
    p.b[sg::kLen] = uint8_t(runLen);
    p.b[sg::kHead] = p.b[sg::kPart] = p.b[sg::kLen];
    p.b[sg::kClass] = 16;
    p.b[sg::kSrc] = 128;
    p.A(10) = 0x20;
    segFirst[0] = segFirst[1] = p;
    wordFirst[0] = wordFirst[1] = w;
    aGroupStart[0] = aGroupStart[1] = int16_t(fp + runLen);
    return;
  }
  aGroupStart[0] = aGroupStart[1] = int16_t(fp);
}

int CHenkanEngine::nContinuationClass(int lane) const {
  const int c = segLane[lane].b[sg::kClass];
  if (c == 2 || c == 3) return 1;
  if (c == 4 || c == 6 || c == 22) return 2;
  if (c == 16) return 3;
  if (c == 8) return 4;
  return 0;
}

void CHenkanEngine::SetupContinuation(int cls, int lane) {
  const int g = lane / 3;
  clausePos = int16_t(contSource + 1);
  anaBase = aGroupStart[g];
  anaStart = 0;
  entryFirst = int16_t(contSource * kEntriesPerLane);
  entryEnd = int16_t(entryFirst + kEntriesPerLane);
  aGroupPos[0] = int16_t(3 * g);
  aGroupPos[1] = int16_t(3 * g + 1);
  aGroupPos[2] = int16_t(3 * g + 2);
  contextRow = int16_t(cls);
  startCond[0] = cls == 3 ? 0xFC : 0xF3;
  startCond[1] = cls == 3 ? 4 : 12;
  passFlag = 0;
  rememberedSlot = rememberedCode = -1;
}

int CHenkanEngine::nChooseContinuation(int cls, int lane, int hint) {
  if (nAnaState == 3) return -1;
  if (contSource < 0) return -1;
  SetupContinuation(cls, lane);
  const int16_t savedMode = pContext->analysisModeWord;
  const int r = nShortenClause(cls, lane, hint);
  pContext->analysisModeWord = savedMode;
  noLengthCheck = 0;
  anaBase = -1;
  return r;
}

// Looks an entry's word up under the condition codes of a context row, as the choice does;
// true when a code gave it a written form (left in the search area).
bool CHenkanEngine::bResolveEntryWord(int slot, int row) {
  static const int8_t kCodes[6][10] = {
      {2, 3, 4, 5, 6, 13, 14, 15, 12, 15}, {7, 5, 6, 2, 3, 4, 13, 14, 15, 12},
      {4, 0, 3, 5, 8, 9, 14, 13, 15, 12},  {11, 4, 0, 10, 5, 6, 14, 13, 15, 12},
      {1, 3, 5, 6, 13, 14, 15, 12, 15, 15}, {3, 2, 4, 5, 6, 13, 14, 15, 12, 15},
  };
  curEntry = int16_t(slot);
  const WORDENTRY& e = Entry(slot);
  for (int code : kCodes[std::clamp(row, 0, 5)]) {
    if (!bCodeMeets(e.b + we::kAttr, code)) continue;
    if (code < 12 && !bEntryFitsCode(code, row)) continue;
    if (bTryEntryWithCode(code)) return true;
  }
  return false;
}

void CHenkanEngine::LaneFill(int x, int entry, const uint8_t* attrs, uint8_t count, const WORDREC& word) {
  SEGREC& s = segLane[x];
  s = SEGREC{};
  if (entry < 0 || !pCandTable) return;
  std::memcpy(s.b, Entry(entry).b, 33);
  s.setCand(int16_t(entry));
  std::memcpy(s.b + sg::kAttr, attrs, kCondBytes);
  if ((attrs[10] & 0x80) && attrs[9] > 1) s.A(14) = count;
  s.b[sg::kClass] = uint8_t(nClauseClass(s.b));
  wordLane[x] = word;
}

void CHenkanEngine::GiveAlternatives(int x, const uint8_t* list) {
  for (auto& a : segAlt[x]) a = SEGREC{};
  int n = 0;
  const SEGREC* last = nullptr;
  for (int i = 0; i < 14 && list[i] != kCandEnd && n < kAltSlots - 1; ++i) {
    const int idx = list[i];
    if (idx >= kEntryTable) break;
    const WORDENTRY& e = Entry(idx);
    if (e.b[we::kAccEnd] != segLane[x].len() || (e.A(11) & 0x08)) continue;
    if (last && last->b[4] == e.b[4] && std::memcmp(last->b + 5, e.b + 5, 3) == 0 &&
        std::memcmp(last->b + 26, e.b + 26, 6) == 0) {
      continue;
    }
    SEGREC& a = segAlt[x][n++];
    std::memcpy(a.b, e.b, 33);
    if (a.b[0] == 0) a.b[0] = kEntryAwaitAttached;
    a.setCand(int16_t(idx));
    a.b[sg::kClass] = uint8_t(nClauseClass(a.b));
    last = &a;
  }
  if (n < kAltSlots) segAlt[x][n].b[0] = 0;
}

// A word without a tail whose stretch also reads as a shorter word with a case particle is taken
// as the latter (彼は rather than 枯れ葉), as picker A does for a first segment; its word is
// looked up here, while the word entries of the stretch are at hand. A loan word in katakana
// stays whole: its last kana belong to it (リスト, ソフト, セット, not リス, 祖父 or 接 with と).
// Nor into a noun of one kana after an adnominal with nothing attached (そんな, どういう): it
// qualifies the noun that spells the stretch (そんな|こと, not 子+と). The demonstratives in の
// (この, その) go before a noun of one kana with its particle as often (この子と遊ぶ).
void CHenkanEngine::PreferParticleSplit(int x, int cls, const uint8_t* list) {
  if (bIsKatakanaWord(wordLane[x].hyoki, kWordRecUnits)) return;
  const SEGREC& before = segFirst[x / 3];
  const int gs = aGroupStart[x / 3];
  const bool afterAdnominal = before.len() && !before.tail() && (before.A(11) & 0x40) &&
                              !(before.A(10) & 0x80) && !before.b[sg::kKind] && gs > 0 &&
                              ByteAt(gs - 1) != 0xC9;  // ﾉ
  const int pa = PickerA(x, segLane[x]);
  if (pa < 0) {
    PreferLongerParticle(x, cls, list);
    return;
  }
  if (afterAdnominal && segAlt[x][pa].head() == 1) return;
  const int slot = segAlt[x][pa].cand();
  if (slot < 0) return;
  // The whole word's cost, while the lane still reads it: a common word whose last kana is と
  // keeps it where the shorter word is not far commoner (仕事, not 死後+と; 生徒たち, not 正と),
  // and so does one in が where the reading ends (映画, not 英が, as a word is converted alone);
  // before a predicate が is the subject's (甲斐がある, not 絵画|ある). A rare word gives its kana
  // up (枯れ葉 of かれは), and は and で after a noun are particles far more often than a word's
  // end, where the costs, made of documentation, rank 家 no commoner than 家出.
  const SEGREC& split = segAlt[x][pa];
  const uint8_t* particle = pYomi + gs + split.head();
  const bool to = split.tail() == 1 && particle[0] == 0xC4;
  const bool ga = split.tail() == 2 && particle[0] == 0xB6 && particle[1] == 0xDE &&
                  gs + segLane[x].len() >= yomiLimit;
  // A word of one kana has no cost to weigh (日 of ひと, 子 of こと): where the reading ends, with
  // the particle it takes the stretch of a rare word only, and an everyday word keeps its kana
  // (人, 外, 元), as it does before punctuation; before another clause it takes it as the
  // sentence says (この子と遊ぶ).
  const int whole = to || ga ? nSegCost(2, x) : -1;
  const bool ends = gs + segLane[x].len() >= yomiLimit;
  TakeLaneAlternative(x, cls, list, slot, whole, kParticleSplitMargin,
                      whole < 0 || !ends || whole >= kRareCrossClass);
}

// Reads lane x as the alternative entry `slot`, its word looked up as the choice does, where the
// alternative's word is at least `margin` cost classes commoner than `whole`, the cost of what
// the lane read; a `whole` below 0 takes the alternative whatever it costs, and an alternative
// of unknown cost (a word of one kana) is taken as `unknownTaken` says.
void CHenkanEngine::TakeLaneAlternative(int x, int cls, const uint8_t* list, int slot, int whole,
                                        int margin, bool unknownTaken) {
  // what the lane read, kept only where the costs may give it back
  const bool weighed = whole >= 0;
  SEGREC savedSeg{};
  WORDREC savedWord{};
  SEGREC savedAlt[kAltSlots];
  if (weighed) {
    savedSeg = segLane[x];
    savedWord = wordLane[x];
    std::copy(std::begin(segAlt[x]), std::end(segAlt[x]), savedAlt);
  }
  SetupContinuation(cls, x);
  if (bResolveEntryWord(slot, cls)) {
    const WORDREC w = ChosenWordRec();
    uint8_t attrs[kCondBytes];
    std::memcpy(attrs, chosenCond, kCondBytes);
    LaneFill(x, slot, attrs, Entry(slot).b[we::kAttCount], w);
    uint8_t copy[kEntriesPerLane];
    std::memcpy(copy, list, sizeof(copy));
    GiveAlternatives(x, copy);
    const int shorter = weighed ? nSegCost(2, x) : -1;
    const bool taken = !weighed || (shorter < 0 ? unknownTaken : shorter <= whole - margin);
    if (!taken) {
      segLane[x] = savedSeg;
      wordLane[x] = savedWord;
      std::copy(std::begin(savedAlt), std::end(savedAlt), segAlt[x]);
    }
  }
  anaBase = -1;
}

// A word whose last kana begins a particle of two kana, before the particle's second kana (遊馬+で
// against 明日+まで, 哀史+か against 愛+しか), or is the genitive の (中野 against 中+の): the longer
// word has the stretch, as the longest match gives it, unless the shorter word is clearly the
// commoner (白浜で stays, 白羽 being commoner only by the documentation's few classes); a one-kana
// word (木 of きまで) counts as unknown and leaves the longer word its place.
void CHenkanEngine::PreferLongerParticle(int x, int cls, const uint8_t* list) {
  const SEGREC& s = segLane[x];
  const uint8_t* y = pYomi + aGroupStart[x / 3];
  if (s.b[sg::kKind] || s.head() < 3) return;
  const uint8_t last = y[s.head() - 1];
  const bool made = last == 0xCF && s.tail() >= 2 && y[s.head()] == 0xC3 && y[s.head() + 1] == 0xDE;
  const bool shika = last == 0xBC && s.tail() >= 1 && y[s.head()] == 0xB6;  // ｼ+ｶ
  // a name in の with nothing attached before another word (中野 of 海の中の熱帯魚): the
  // genitive after a common noun far commoner than the name; alone, as a name is typed, it stays
  // (大野, whose 多 takes the cost of the adjective 多い)
  const bool no = last == 0xC9 && s.tail() == 0 && aGroupStart[x / 3] + s.len() < yomiLimit;
  if (!made && !shika && !no) return;
  int alt = -1;
  for (int i = 0; i < kAltSlots && segAlt[x][i].b[0]; ++i) {
    const SEGREC& a = segAlt[x][i];
    if (!a.b[sg::kKind] && a.head() == s.head() - 1 && a.len() == s.len()) {
      alt = i;
      break;
    }
  }
  if (alt < 0) return;
  const int slot = segAlt[x][alt].cand();
  if (slot < 0) return;
  const int whole = nSegCost(2, x);
  if (whole < 0) return;
  TakeLaneAlternative(x, cls, list, slot, whole, no ? kParticleSplitMargin : kMadeSplitMargin,
                      false);
}

void CHenkanEngine::AttachContinuation(int L, int cls, const SEGREC& nextSeg, const WORDREC& nextWord,
                                       const uint8_t* nextAttrs, uint8_t count, const uint8_t* candList) {
  const int t0 = laneA, t1 = laneB, t2 = laneC;
  const bool compound = pContext->convMode == 1;
  LaneFill(t0, nextSeg.cand(), nextAttrs, count, nextWord);
  uint8_t list[kEntriesPerLane];
  std::memcpy(list, candList, sizeof(list));
  if (lookCur.inUse) {
    // The word the look-up chose here goes first among the alternatives.
    const int r = lookCur.rec.cand();
    for (int i = 1; i < kEntriesPerLane && list[i] != kCandEnd; ++i) {
      if (list[i] == r) {
        std::swap(list[0], list[i]);
        break;
      }
    }
  }
  GiveAlternatives(t0, list);
  if (lookCur.inUse && t0 == 0 && segAlt[0][0].b[0]) lookCur.rec = segAlt[0][0];
  PreferParticleSplit(t0, cls, list);
  // Punctuation and brackets end the continuation at the first lane.
  for (int lane : {0, 3}) {
    if (lane == 3 && t0 != 3) continue;
    if (lane == 0 && t0 != 0) continue;
    const int np = nSegPos(3, lane);
    const uint8_t before = ByteAt(np - 1), at = ByteAt(np);
    if (before == ' ' || bIsClauseEndMark(before)) return;
    if (!compound && ((at && std::strchr("!\"'()?[]{}", char(at))) || (at >= '0' && at <= '9') ||
                      at == 0xA2 || at == 0xA3 || at == 0xA5 || before == 0xA6)) {
      return;
    }
  }
  auto demonstrative = [&](int lane) {
    const SEGREC& s = segLane[lane];
    if (s.tail()) return false;
    const int gs = aGroupStart[lane / 3];
    return ShijishiMatch(pYomi + gs, yomiLimit - gs) == s.head();
  };
  if (!compound && demonstrative(t0)) return;
  int cand = nChooseContinuation(cls, t1, 0);
  if (cand < 0) return;
  if (!compound && t1 == 4 && segFirst[1].len() + Entry(cand).b[we::kAccEnd] <= segFirst[0].len()) return;
  WORDREC w = ChosenWordRec();
  uint8_t rank[kEntriesPerLane];
  std::memset(rank, kCandEnd, sizeof(rank));
  for (int i = 0; i < rankCount && i < kEntriesPerLane; ++i) rank[i] = rankList[i];
  LaneFill(t1, cand, chosenCond, Entry(cand).b[we::kAttCount], w);
  GiveAlternatives(t1, rank);
  PreferParticleSplit(t1, cls, rank);
  int b = 0;
  // A second lane that reads a rare native word with nothing attached (麻苧 of あさおき) is seldom
  // what was meant: the third lane is followed too, so the costs can weigh a shorter split.
  const bool rareSecond = !compound && bRareBareWordLane(t1);
  // So is a first lane that reads such a word (用意値 of よういち before じ): the second lane's
  // shorter word (容易) may run into a rare word of its own, while the third lane's (用) leaves the
  // kana to common words (一時). A third lane followed for this reason keeps a rare word it reads:
  // the rare word it stands against is not the second lane's.
  const bool rareFirst = !compound && bRareBareWordLane(t0);
  if (!compound) {
    if (demonstrative(t1) || ByteAt(nSegPos(3, t1) - 1) == 0xA6) return;
    b = nLaneTestB(t2 / 3);
    if (nThirdLaneTest(t2) != 1 && b == 0 && !rareSecond && !rareFirst) return;
  }
  cand = nChooseContinuation(cls, t2, b % 10);
  if (cand < 0) return;
  if (!compound && t2 == 5 && segFirst[1].len() + Entry(cand).b[we::kAccEnd] <= segFirst[0].len()) return;
  w = ChosenWordRec();
  std::memset(rank, kCandEnd, sizeof(rank));
  for (int i = 0; i < rankCount && i < kEntriesPerLane; ++i) rank[i] = rankList[i];
  LaneFill(t2, cand, chosenCond, Entry(cand).b[we::kAttCount], w);
  GiveAlternatives(t2, rank);
  PreferParticleSplit(t2, cls, rank);
  // A shorter split that reads a rare word of its own is no likelier than the rare word it
  // stands against (下達+消された against 型付け+された): the lane stays empty.
  if (rareSecond && bNativeWordAt(2, t2) && nSegCost(2, t2) >= kRareCrossClass) {
    segLane[t2] = SEGREC{};
    wordLane[t2] = WORDREC{};
    for (auto& a : segAlt[t2]) a = SEGREC{};
  }
}

// A lane whose segment is a fairly rare native word with nothing attached (麻苧 of あさおき, 間替え
// of かんがえかた, 証債 of しょうさい): its kana are often a shorter word and the start of the next.
// The class is below the lanes' rare class (kRareCrossClass): a word alone that is only somewhat
// uncommon already leaves the shorter split worth following, and the costs still judge the two.
bool CHenkanEngine::bRareBareWordLane(int lane) const {
  constexpr int kUncommonAloneClass = 90;
  return segLane[lane].len() && !segLane[lane].tail() && bNativeWordAt(2, lane) &&
         nSegCost(2, lane) >= kUncommonAloneClass;
}

void CHenkanEngine::ClearLaneRecords() {
  for (int L = 0; L < kLanes; ++L) {
    segLane[L] = SEGREC{};
    wordLane[L] = WORDREC{};
    for (auto& a : segAlt[L]) a = SEGREC{};
  }
}

void CHenkanEngine::RefillContinuation() {
  lookCur = lookPrev;
  std::memset(&lookPrev, 0, sizeof(lookPrev));
  const int chosen[2] = {chosenLaneA, chosenLaneB};
  // The following words of the chosen and runner-up lanes are kept before the lanes are cleared.
  struct Saved {
    int lane = -1;
    int cls = 0;
    SEGREC seg{};
    WORDREC word{};
    uint8_t attrs[kCondBytes] = {};
    uint8_t count = 0;
    uint8_t list[kEntriesPerLane] = {};
    bool has = false;
  } saved[2];
  for (int k = 0; k < 2; ++k) {
    const int L = chosen[k];
    if (L < 0) continue;
    Saved& s = saved[k];
    s.lane = L;
    s.cls = nContinuationClass(L);
    s.has = bHasNext(L);
    if (s.has) {
      s.seg = segNext[L];
      s.word = wordNext[L];
      std::memcpy(s.attrs, nextAttr[L], kCondBytes);
      s.count = nextCount[L];
      std::memcpy(s.list, candIndex[L], kEntriesPerLane);
    }
  }
  ClearLaneRecords();
  for (int k = 0; k < 2; ++k) {
    const Saved& s = saved[k];
    if (s.lane < 0) continue;
    laneA = int16_t(3 * k);
    laneB = int16_t(3 * k + 1);
    laneC = int16_t(3 * k + 2);
    chosenLaneA = int16_t(s.lane);
    stageCounter = int16_t(s.lane + 1);
    contSource = s.lane;
    if (s.has) {
      AttachContinuation(s.lane, s.cls, s.seg, s.word, s.attrs, s.count, s.list);
    } else if (k == 0 && unlistedLen > 0) {
      SEGREC& seg = segLane[0];
      seg = SEGREC{};
      seg.b[sg::kUsed] = kEntryAwaitAttached;
      seg.b[sg::kLen] = uint8_t(unlistedLen);
      seg.b[sg::kHead] = seg.b[sg::kPart] = uint8_t(unlistedLen);
      seg.A(10) = 0x80;  // read as a noun, so that the analysis after it goes on as after one
      seg.b[sg::kClass] = uint8_t(nClauseClass(seg.b));
      seg.setCand(-1);
      WORDREC& w = wordLane[0];
      w = WORDREC{};
      const uint8_t* y = pYomi + aGroupStart[0];
      if (ReadsAsLoanWord(y, unlistedLen)) {
        const int particle = TrailingParticleLen(y, unlistedLen);
        nYomiToKana(y, unlistedLen - particle, w.hyoki, 80, 0, 0);
        HiraganaToKatakana(w.hyoki);  // may shorten it: う and ゛ become one ヴ
        int word = 0;
        while (word < 80 && w.hyoki[word]) ++word;
        if (particle) nYomiToKana(y + unlistedLen - particle, particle, w.hyoki + word, 80 - word, 0, 0);
      } else {
        nYomiToKana(y, unlistedLen, w.hyoki, 80, 0, 0);
      }
      w.flags = kBunJoinedPrev;
    }
    contSource = -1;
  }
  laneA = 0;
  laneB = 1;
  laneC = 2;
  chosenLaneA = int16_t(chosen[0]);
  chosenLaneB = int16_t(chosen[1]);
  for (int L = 0; L < kLanes; ++L) {
    nextCand[L] = -1;
    std::memset(candIndex[L], kCandEnd, kEntriesPerLane);
  }
}

int CHenkanEngine::nAdvance(int flags) {
  const int A = chosenLaneA;
  // The current position's look-up block is let go when the chosen lane is not the word it
  // remembers.
  if (lookCur.inUse) {
    const SEGREC& r = lookCur.rec;
    const SEGREC& c = segLane[A];
    if (r.b[sg::kPre1] != c.b[sg::kPre1] || r.b[sg::kPre2] != c.b[sg::kPre2] ||
        (r.b[sg::kKind] && r.cand() != c.cand())) {
      lookCur.inUse = 0;
    }
  }
  const int k = segLane[A].b[sg::kKind];
  if ((k && specialCount == 0) || (specialCount == 1 && (k & 0x0F) && k > 15)) {
    CommitGroup();
    ChooseFirstSegments(true);
    ++specialCount;
    return flags | kStepSpecial;
  }
  unlistedLen = 0;
  if (A == 0 && !bHasNext(0)) {
    const int n = nUnlistedLen();
    if (n < 0) {
      pContext->nStepHyokiLen = 0;
      return kStepNoClause;
    }
    unlistedLen = int16_t(n);
  }
  CommitGroup();
  if (restartPos > 0) ChooseFirstSegments(false);
  if (restartPos >= yomiLimit) {
    // Nothing more is looked up: the segments already chosen are emitted one by one.
    ClearLaneRecords();
    for (int L = 0; L < kLanes; ++L) nextCand[L] = -1;
    return flags;
  }
  RefillContinuation();
  stageCounter = 0;
  specialCount = 0;
  restartPos = int16_t(aGroupStart[0] + segLane[0].len());
  return flags;
}

bool CHenkanEngine::bMemoMatches(const SEGREC* f, const SEGREC* n, int start) const {
  if (!f || !n || !n->len()) return false;
  const int fEnd = start + f->len();
  if (bIsSymbolByte(ByteAt(fEnd))) return false;
  // A non-empty first segment is tested at its own end, an empty one at the end of the next.
  const int segEnd = f->len() ? fEnd : start + n->len();
  const int end = bIsClauseEndMark(ByteAt(segEnd - 1)) ? segEnd - 1 : segEnd;
  const int partStart = f->len() ? fEnd : start;
  for (const auto& r : joinMemo) {
    const int newLen = r[0] | (r[1] << 8);
    if (newLen <= 0 || newLen > 8 || end - newLen < 0) continue;
    if (r[10] != (f->len() ? 0 : 1)) continue;
    if (std::memcmp(pYomi + end - newLen, r + 2, size_t(newLen)) != 0) continue;
    const int head = r[12] | (r[13] << 8);
    if (n->head() != head) continue;
    const int part = std::min(16, head);
    if (partStart + part > yomiLimit || std::memcmp(pYomi + partStart, r + 14, size_t(part)) != 0)
      continue;
    return true;
  }
  return false;
}

}  // namespace ovra::core
