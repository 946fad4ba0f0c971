#include "ime/core/conv_driver.h"

#include <algorithm>
#include <cstring>

#include "ime/core/bunsetsu_checker.h"
#include "ime/core/sentence_analyzer.h"
#include "ime/core/word_cost.h"

namespace ovra::core {

void StepClauseRecord(const CHenkanContext& c, BUNSETSUREC* out) {
  BUNSETSUREC& rec = *out;
  std::memset(&rec, 0, sizeof(rec));
  rec.headHyokiLen = c.stepHeadHyokiLen;
  rec.tailYomiLen = c.stepTailYomiLen;
  rec.flags = c.stepFlags;
  rec.attr = c.stepAttr;
  rec.srcByte = c.stepSrcByte;
  rec.midLen = c.stepMidLen;
  rec.bunClass = c.stepClass;
  rec.auxPos1 = uint8_t(c.stepAuxPos1);
  rec.auxPos2 = uint8_t(c.stepAuxPos2);
  rec.extra1Len = c.stepExtra1Len;
  std::memcpy(rec.extra1, c.stepExtra1, sizeof(rec.extra1));
  rec.extra2Len = c.stepExtra2Len;
  std::memcpy(rec.extra2, c.stepExtra2, sizeof(rec.extra2));
  rec.segKind = c.stepSegKind;
}

bool TakeStepOutput(CHenkanContext& c, CHenkanEngine& engine) {
  (void)engine;
  int hl = c.nStepHyokiLen;
  if (hl <= 0) return false;
  if (c.nFocus + c.nBunsetsu >= kMaxBunsetsu) return false;
  const int used = c.nFixedHyokiLen + c.nHyokiLen;
  bool plain = false;
  if (used + hl > kMaxHyokiBytes) {
    if (used >= kMaxHyokiBytes) return false;
    hl = (kMaxHyokiBytes - used) & ~1;
    if (hl <= 0) return false;
    plain = true;
  }
  const int n = c.nBunsetsu;
  BUNSETSUREC& rec = c.pBunsetsu[n];
  std::memset(&rec, 0, sizeof(rec));
  if (plain) {
    rec.headHyokiLen = uint8_t(hl);
    rec.tailYomiLen = 0;
    rec.flags = 0x84000000u;
  } else {
    StepClauseRecord(c, &rec);
    if (c.markValue != c.markDefault) rec.auxPos1 = rec.auxPos2 = 0;
  }
  c.aAltBunsetsu[c.nFocus + n] = c.stepAlt;
  // The learning pairs only clauses the engine converted.
  if (c.nFocus + n < int(sizeof(c.learn.abSrc))) c.learn.abSrc[c.nFocus + n] = plain ? 0 : 1;
  const int ye = std::clamp<int>(c.nStepPos, c.pYomiEnd[n], c.nYomiLen);
  c.pYomiEnd[n + 1] = int16_t(ye);
  std::memcpy(c.pHyoki + c.nHyokiLen / 2, c.wStepHyoki, size_t(hl));
  c.nHyokiLen = int16_t(c.nHyokiLen + hl);
  c.pHyokiEnd[n + 1] = c.nHyokiLen;
  c.nBunsetsu = int16_t(n + 1);
  return true;
}

// What the re-analysis and the review read of the conversion, published in the context's
// pointer block: the written length word, the written text, its offsets, the clause table, the
// six change-log rows and their text area.
void PublishRefinePointers(CHenkanContext& c) {
  c.apReanalyze[0] = &c.nHyokiLen;
  c.apReanalyze[1] = c.pHyoki;
  c.apReanalyze[2] = c.pHyokiEnd;
  c.apReanalyze[3] = c.pBunsetsu;
  for (int k = 0; k < 6; ++k) c.apReanalyze[4 + k] = c.abPerBunsetsu[k] + c.nFocus;
  c.apReanalyze[10] = c.abAnnotation;
}

ConvertHooks RefineHooks(CHenkanContext& c, CHenkanEngine& engine) {
  ConvertHooks h;
  h.reanalyze = [&c, &engine]() {
    PublishRefinePointers(c);
    engine.nReanalyze();
    // Demonstratives then follow the phrases the user wrote shortly before.
    if (engine.pAnalyzer && c.optAnaphora == 1) engine.pAnalyzer->nRescanSegments();
  };
  h.review = [&c, &engine]() {
    PublishRefinePointers(c);
    engine.ReviewBunsetsu();
  };
  return h;
}

namespace {

ConvertStats ConvertOnce(CHenkanContext& c, CHenkanEngine& engine, const ConvertHooks* hooks) {
  ConvertStats stats;
  c.nBunsetsu = 0;
  c.nHyokiLen = 0;
  c.pYomiEnd[0] = 0;
  c.pHyokiEnd[0] = 0;
  c.nStepPos = 0;
  c.nStepRestart = 0;
  c.nStepYomiLen = c.nYomiLen;
  if (!engine.nResetHenkan(0)) return stats;
  for (int i = 0; i < kMaxStepIterations; ++i) {
    c.nStepType = 1;
    const int flags = engine.nHenkanStep();
    ++stats.steps;
    if (flags & kStepClause) {
      if (TakeStepOutput(c, engine)) ++stats.clausesTaken;
      else ++stats.clausesDropped;
    }
    if (hooks) {
      if ((flags & kStepTypo) && hooks->typo) hooks->typo();
      if ((flags & kStepReanalyze) && hooks->reanalyze) hooks->reanalyze();
      if ((flags & kStepReview) && hooks->review) hooks->review();
    }
    if (flags & kStepDone) {
      stats.done = true;
      break;
    }
  }
  engine.RewriteBunsetsuHyoki();
  engine.nResetHenkan(0);
  return stats;
}

// The honorifics after a name: さん, ちゃん, くん, さま.
bool IsHonorificSuffix(const uint8_t* y, int n) {
  static const char* const kHonorifics[] = {"\xBB\xDD", "\xC1\xAC\xDD", "\xB8\xDD", "\xBB\xCF"};
  for (const char* h : kHonorifics) {
    const int k = int(std::strlen(h));
    if (n >= k && std::memcmp(y, h, size_t(k)) == 0) return true;
  }
  return false;
}

// How much more common (in cost classes of the word list) the word after a held particle must be
// than the word that took the particle's kana into it, for the particle to stand alone at the
// cost of one clause more.
constexpr int kLeadWordCostMargin = 40;
constexpr int kOneKanaWordMargin = 20;
// The conjugation classes of a clause head that is a verb (godan, ichidan, suru), not an adjective.
constexpr uint8_t kVerbClass = 0xE0;

// か, や and へ begin a great many words (会場, 野菜, 並行, 過去) and a reading far more rarely than
// the case particles and は, も do.
bool WeakLeadParticle(const CHenkanContext& c, int m) {
  return m == 1 && (c.pYomi[0] == 0xB6 || c.pYomi[0] == 0xD4 || c.pYomi[0] == 0xCD);
}

int Morae(const uint8_t* y, int n) {
  int k = 0;
  for (int i = 0; i < n; ++i) {
    if (!((y[i] >= 0xA7 && y[i] <= 0xAF) || y[i] == 0xDE || y[i] == 0xDF)) ++k;
  }
  return k;
}

// The cost class of clause k's head word (its reading and written form as the word list holds
// them), or kWordCostUnknown. A head of one kana written in kana (other than a verb's stem, な of
// なる) shares its reading with too many uses for its cost to say anything; written in kanji (他,
// 子) it is that word.
int ClauseHeadCost(const CHenkanContext& c, int k) {
  if (k < 0 || k >= c.nBunsetsu) return kWordCostUnknown;
  const BUNSETSUREC& b = c.pBunsetsu[k];
  const int from = c.pYomiEnd[k];
  const int head = c.pYomiEnd[k + 1] - from - b.tailYomiLen;
  const int units = b.headHyokiLen / 2;
  if (b.tailYomiLen == 255 || head <= 0 || units <= 0) return kWordCostUnknown;
  if (Morae(c.pYomi + from, head) < 2 && !b.attr.b[12] && c.pHyoki[c.pHyokiEnd[k] / 2] < 0x4E00) {
    return kWordCostUnknown;
  }
  return WordCost(c.pYomi + from, head, c.pHyoki + c.pHyokiEnd[k] / 2, units);
}

}  // namespace

// The cost class below which a word written in kana is one people write so (もの is 43, のろ 129).
constexpr int kEverydayKanaWordCost = 110;

bool FirstClauseUnread(const CHenkanContext& c, int m) {
  if (c.nBunsetsu < 1 || c.pYomiEnd[1] <= m) return false;
  // a verb or adjective written in kana (できるのなら) is read
  const BUNSETSUREC& first = c.pBunsetsu[0];
  if (first.attr.b[12] || (first.attr.b[11] & 0x03)) return false;
  const int h1 = c.pHyokiEnd[1] / 2;
  if (h1 < 2) return false;
  for (int i = 0; i < h1; ++i) {
    if (c.pHyoki[i] < 0x3041 || c.pHyoki[i] > 0x3096) return false;
  }
  // and so is an everyday word that people write in kana (もの, こと): else ものが|多い lost to
  // も|のが|多い. A rarer kana word of the list (のね, のろ) is as likely a stretch the analysis
  // could not split.
  const int cost = ClauseHeadCost(c, 0);
  return cost == kWordCostUnknown || cost >= kEverydayKanaWordCost;
}

int LeadParticleSplitLength(const CHenkanContext& c) {
  if (c.nFocus || c.heldPos || c.convMode == 1 || c.histClauseState == 1 || c.editClauseState ||
      c.nYomiLen <= 1 || !c.pYomi) {
    return 0;
  }
  const int m = CHenkanEngine::nLeadParticlePrefix(c.pYomi, c.nYomiLen);
  return m;
}

bool LeadParticleSplitWorthTrying(const CHenkanContext& c, int m) {
  if (m <= 0 || c.nBunsetsu <= 0 || (c.pYomiEnd[1] == m && m < c.nYomiLen)) return false;
  // a number before its counter or suffix (二番目, 二段目), a name before its honorific (花子
  // ちゃん) and a conjunction or adverb that begins with the particle's kana (しかし, もし) are
  // what the reading begins with
  const BUNSETSUREC& first = c.pBunsetsu[0];
  // and so is a number's prefix before its number (約|三百人, not や|句|三百人)
  if (c.nBunsetsu > 1 && (first.attr.b[10] & 0x03) && (c.pBunsetsu[1].attr.b[10] & 0x20)) {
    return false;
  }
  if (c.nBunsetsu > 1 && (c.pBunsetsu[1].attr.b[10] & 0x0C)) {
    if (first.attr.b[10] & 0x20) return false;
    if (IsHonorificSuffix(c.pYomi + c.pYomiEnd[1], c.pYomiEnd[2] - c.pYomiEnd[1])) return false;
  }
  return !(first.attr.b[11] & 0xE0);
}

bool AdnominalAfterParticle(const CHenkanContext& c) {
  if (c.nBunsetsu < 2 || !(c.pBunsetsu[1].attr.b[11] & 0x40) || c.pBunsetsu[1].attr.b[10] ||
      c.pBunsetsu[1].attr.b[12] || WeakLeadParticle(c, c.pYomiEnd[1])) {
    return false;
  }
  // the demonstratives of the ko-, so-, a- and do- series (この, そんな, あの, どの), not ほんの
  // of に|ほんの, which is 日本の
  const int at = c.pYomiEnd[1];
  if (at + 1 >= c.nYomiLen) return false;
  const uint8_t k = c.pYomi[at];
  return k == 0xBA || k == 0xBF || k == 0xB1 || (k == 0xC4 && c.pYomi[at + 1] == 0xDE);
}

bool LeadParticleSplitLoses(const CHenkanContext& c, int clauses, int writtenBytes) {
  return c.nBunsetsu > clauses || c.nHyokiLen > writtenBytes + 4;
}

LeadWord LeadWordOf(const CHenkanContext& c, int m) {
  LeadWord w;
  if (c.nBunsetsu < 1) return w;
  w.end = c.pYomiEnd[1];
  w.clauses = c.nBunsetsu;
  // only a head that took the particle's kana (画 of 画できません) or more (箱 of 箱となります) is
  // the particle read into a word, and a loan word written in katakana (デコード) holds the kana
  // as its own
  const BUNSETSUREC& first = c.pBunsetsu[0];
  if (c.pYomiEnd[1] - first.tailYomiLen < m) return w;
  const int units = first.headHyokiLen / 2;
  if (units > 0 && CHenkanEngine::bIsKatakanaWord(c.pHyoki, units)) return w;
  const int cost = ClauseHeadCost(c, 0);
  // a head the list does not rank (a compound the analysis made, a kana stretch) counts as rare
  w.cost = cost < 0 ? kUnknownLeadWordCost : cost;
  w.ranked = cost >= 0;
  w.verb = (first.attr.b[12] & kVerbClass) != 0;
  w.alone = c.nBunsetsu == 1 && first.tailYomiLen == 0 && c.pYomiEnd[1] == c.nYomiLen;
  w.longer = c.pYomiEnd[1] - first.tailYomiLen > m;
  // a place whose name is the particle's kana (奈良 for なら) or that has の after it (博多の): a
  // name before の is what the phrase is about
  const int placeEnd = c.pYomiEnd[1] - first.tailYomiLen;
  w.place = (first.attr.b[9] & 0x10) && w.ranked && cost <= kWellKnownPlaceClass &&
            (placeEnd == m || (first.tailYomiLen > 0 && c.pYomi[placeEnd] == 0xC9));
  // a word of one kana after it (配置|位 for はいちい) is a reading taken in pieces
  if (c.nBunsetsu > 1) {
    const int next = c.pYomiEnd[2] - c.pYomiEnd[1] - c.pBunsetsu[1].tailYomiLen;
    w.longer = w.longer && next > 0 && Morae(c.pYomi + c.pYomiEnd[1], next) >= 2;
  }
  return w;
}

bool LeadParticleWordWins(const CHenkanContext& c, int m, const LeadWord& whole) {
  // a word that is the whole reading (隣 for となり) is that word, as 葉 and 二 are
  if (whole.cost < 0 || whole.alone || c.nBunsetsu != whole.clauses + 1 || c.nBunsetsu < 2) {
    return false;
  }
  if (c.pYomiEnd[1] != m || c.pYomiEnd[2] != whole.end) return false;
  if (WeakLeadParticle(c, m)) return false;
  // a suffix or counter (番目 of 二番目) does not begin a clause
  if (c.pBunsetsu[1].attr.b[10] & 0x0C) return false;
  const int cost = ClauseHeadCost(c, 1);
  if (cost < 0) return false;
  // a word of one kana (他 against 旗, 和 against 庭) is less sure to be meant than a longer one
  // or than a verb's stem, which its ending confirms (な|ります), unless the word that took the
  // particle's kana is a verb too, whose ending confirms it as well (燃える against も|得る)
  const int head = c.pYomiEnd[2] - m - c.pBunsetsu[1].tailYomiLen;
  const uint8_t conj = c.pBunsetsu[1].attr.b[12];
  const bool oneKana = Morae(c.pYomi + m, head) < 2 && (!conj || (whole.verb && (conj & kVerbClass)));
  const int margin = kLeadWordCostMargin + (oneKana ? kOneKanaWordMargin : 0);
  return cost + margin <= whole.cost;
}

bool LeadWordKeepsItsKana(const CHenkanContext& c, int m, const LeadWord& whole) {
  if (!whole.ranked || !whole.longer || c.nBunsetsu > whole.clauses || c.nBunsetsu < 2 ||
      c.pYomiEnd[1] != m) {
    return false;
  }
  const int cost = ClauseHeadCost(c, 1);
  return whole.cost + kLeadWordCostMargin <= (cost < 0 ? kUnknownLeadWordCost : cost);
}

// The cost class below which a predicate is an everyday one (話す 83, 働く 87, 払う 90; 担う 101
// and 隣る 133 are not).
constexpr int kEverydayPredicateCost = 95;

// A reading the whole conversion takes as one everyday predicate from its first kana to its end,
// the predicate's word written in kanji over two kana or more (話していた, 入りません), is a
// sentence of its own: the particle's kana are that word's. A stem of one kana (似 of にたいし, 出
// of でない) is as likely the particle itself.
bool WholeReadingIsOnePredicate(const CHenkanContext& c) {
  if (c.nBunsetsu != 1 || c.pYomiEnd[1] != c.nYomiLen) return false;
  const BUNSETSUREC& b = c.pBunsetsu[0];
  if (!b.attr.b[12] && !(b.attr.b[11] & 0x03)) return false;
  if (b.headHyokiLen < 2 || c.pHyoki[0] < 0x4E00 || c.pHyoki[0] > 0x9FFF) return false;
  const int head = c.nYomiLen - b.tailYomiLen;
  if (b.tailYomiLen == 255 || head <= 0 || Morae(c.pYomi, head) < 2) return false;
  const int cost = ClauseHeadCost(c, 0);
  return cost != kWordCostUnknown && cost <= kEverydayPredicateCost;
}

void ChooseLeadParticleSplit(CHenkanContext& c, int m, const std::function<void()>& convert) {
  if (!LeadParticleSplitWorthTrying(c, m) || WholeReadingIsOnePredicate(c)) return;
  // A first clause that reaches five reading bytes or more past the particle (箱となります) is a
  // long word that begins with the particle's kana, all but never a particle and a word after it
  // (measured on the development sets), unless the reading after the particle is a far more
  // common word over the same stretch (は|異なります): only that is tried for it.
  const bool longFirst = c.pYomiEnd[1] >= m + 5;
  const LeadWord lead = LeadWordOf(c, m);
  if (longFirst && lead.cost < 0) return;
  // a well-known place whose name begins with the particle's kana (奈良の, 博多の名物) is the
  // place: people name it far more often than they begin a sentence with a particle
  if (lead.place) return;
  // A first clause left in hiragana past the particle (のねの, はつぎの) was not read: the split
  // may take one clause more.
  const int whole = c.nBunsetsu + (FirstClauseUnread(c, m) ? 1 : 0), written = c.nHyokiLen;
  c.heldPos = int16_t(m);
  convert();
  c.heldPos = 0;
  if (LeadParticleWordWins(c, m, lead)) return;
  if (LeadWordKeepsItsKana(c, m, lead)) {
    convert();
    return;
  }
  // an adnominal after the particle (は|この|うち against 箱の|うち) is a clause the reading
  // into one word had inside that word: the split may take one clause more for it
  const int adnominal = AdnominalAfterParticle(c) ? 1 : 0;
  if (longFirst || LeadParticleSplitLoses(c, whole + adnominal, written)) convert();
}

ConvertStats ConvertAll(CHenkanContext& c, CHenkanEngine& engine, const ConvertHooks* hooks) {
  // A reading that begins with a particle (the particle after a name, a number or a word typed
  // before it) is converted once more with the particle held as a clause of its own; that
  // reading wins when it needs no more clauses than the one that read the particle into a word
  // (葉|見つかりません against は|見つかりません, 載れ|コード against の|レコード).
  const int m = LeadParticleSplitLength(c);
  ConvertStats stats = ConvertOnce(c, engine, hooks);
  ChooseLeadParticleSplit(c, m, [&]() { stats = ConvertOnce(c, engine, hooks); });
  if (hooks && hooks->checks) CheckSentence(c, engine);
  return stats;
}

int CheckSentence(CHenkanContext& c, CHenkanEngine& engine) {
  CBunsetsuChecker* checker = engine.pChecker;
  if (!checker) return 0;
  checker->ResetFrom(c.nFocus);
  int found = checker->nCheckAll();
  found |= engine.nProofread(1, 0, nullptr);
  engine.nProofread(7, 0, nullptr);
  return found ? 1 : 0;
}

std::u16string ClauseComment(const CHenkanContext& c, const CHenkanEngine& engine, int clause) {
  const CBunsetsuChecker* checker = engine.pChecker;
  if (!checker || clause < 0 || clause >= c.nBunsetsu) return {};
  const int k = c.nFocus + clause;
  const char16_t* text = checker->pGetReplaceText(k);
  if (!text) return {};
  return std::u16string(text, text + checker->nTextLength(k));
}

std::u16string LiveText(const CHenkanContext& c, bool boundaries) {
  std::u16string out;
  for (int i = 0; i < c.nBunsetsu; ++i) {
    if (boundaries && i) out.push_back(u'|');
    const int h0 = c.pHyokiEnd[i] / 2, h1 = c.pHyokiEnd[i + 1] / 2;
    out.append(c.pHyoki + h0, c.pHyoki + std::max(h0, h1));
  }
  return out;
}

bool SeedClauseCand(CHenkanContext& c, int clause) {
  if (clause < 0 || clause >= c.nBunsetsu) return false;
  if (!c.AllocClauseBuf() || !c.AllocReadBuf()) return false;
  const BUNSETSUREC& b = c.pBunsetsu[clause];
  const int y0 = c.pYomiEnd[clause], y1 = c.pYomiEnd[clause + 1];
  const int h0 = c.pHyokiEnd[clause], h1 = c.pHyokiEnd[clause + 1];
  if (y0 < 0 || y1 <= y0 || y1 > c.nYomiLen || h0 < 0 || h1 < h0 || ((h1 - h0) & 1)) return false;
  // The first item is the clause's head as converted; its tail is the reading it leaves.
  const int head = std::min<int>(b.headHyokiLen & ~1, h1 - h0);
  const int tail = std::min<int>(b.tailYomiLen, y1 - y0);
  if (head > 2 * kItemMaxChars) return false;
  c.nCand = 0;
  c.nCandPoolUsed = 0;
  c.nCandCur = 0;
  std::memcpy(c.pCandPool, c.pHyoki + h0 / 2, size_t(head));
  const int extra = std::min<int>(b.extra1Len, 12);
  std::memcpy(c.pCandPool + head, b.extra1, size_t(extra));
  c.nCandPoolUsed = uint32_t(head + extra);
  CANDITEM item;
  std::memset(&item, 0, sizeof(item));
  item.writtenBytes = uint8_t(head);
  item.uncovered = uint8_t(tail);
  item.flags = b.flags;
  std::memcpy(item.attr, b.attr.b, sizeof(item.attr));
  item.classByte = b.bunClass;
  item.extraLen = uint8_t(extra);
  const int rel = std::min<int>(b.extra2Len, 18);
  std::memcpy(item.relation, b.extra2, size_t(rel));
  item.resultByte = rel ? b.extra2[0] : 0;
  std::memcpy(c.pCandList, &item, sizeof(item));
  c.nCand = 1;
  c.candStage = 3;
  return true;
}

int ListClauseCands(CHenkanContext& c, CHenkanEngine& engine, int clause) {
  if (!SeedClauseCand(c, clause)) return 0;
  const int y0 = c.pYomiEnd[clause], y1 = c.pYomiEnd[clause + 1];
  const int n = engine.nListClauseCands(y0, y1 - y0);
  if (n < 0) c.nCand = 0;
  return n < 0 ? 0 : n;
}

std::u16string CandText(const CHenkanContext& c, const CHenkanEngine& engine, int i) {
  if (i < 0 || i >= c.nCand) return {};
  char16_t text[kItemMaxChars + 2];
  const int n = engine.nItemFullText(i, text);
  return std::u16string(text, text + n);
}

}  // namespace ovra::core
