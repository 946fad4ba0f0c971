// Checks of the clause review that use the class and code information of dictionary candidates:
// special readings (a noun that forms a suru-verb before を-する, a suffix after a noun), the topic
// check (a clause's candidate kept within the dominant topic of the text) and the parallel-phrase
// check (two nouns joined by と, や, か, 、, ・, または or 又は share a topic or semantic code).
#include <algorithm>
#include <cstring>

#include "ime/core/henkan_engine.h"
#include "ime/core/yomi_text.h"

namespace ovra::core {

namespace {

// Readings whose suru-noun sense the review restores before を-する (公演, 不利 ...).
const char* const kSuruReadings[] = {"\xBA\xB3\xB4\xDD", "\xCC\xD8", "\xBE\xDD\xBC\xAC",
                                     "\xD8\xBA\xB3", "\xB5\xB6\xDC\xD8"};

bool SuruTail(const uint8_t* t) {
  const int n = BLen(t);
  return BeginsWith(t, n, "\xA6\xBC") || BeginsWith(t, n, "\xA6\xBD\xD9") || BeginsWith(t, n, "\xBE\xBD\xDE");
}

// The polite verbs that follow the honorific お+continuative and never a bare continuative:
// ください as the next clause (お取りください), いただく and いたす inside the clause (お越し
// いただき, お待ちいたします).
constexpr const char* kPoliteNextClause = "\xB8\xC0\xDE\xBB";  // ｸﾀﾞｻ
const char* const kPoliteAttached[] = {"\xB2\xC0\xC0\xDE", "\xB2\xC0\xBC", "\xB2\xC0\xBD",
                                       "\xB2\xC0\xBB", "\xB2\xC0\xBE"};  // ｲﾀﾀﾞ ｲﾀｼ ｲﾀｽ ｲﾀｻ ｲﾀｾ
constexpr uint8_t kHonorificO = 0xB5;  // ｵ

bool TopicCode(int c) { return c >= 1 && c <= kTopics; }
bool SharedCode(int c) { return TopicCode(c) || (c >= 48 && c <= 72); }

// The word data's everyday mark (data/relations/gen_relations.py): of a reading's common nouns,
// the one the documentation counts put first and the homophone that general text uses more.
constexpr uint8_t kEverydayNoun = 20;
constexpr uint8_t kDocumentationNoun = 21;
// A word of software text (改行, 関数, 受信, 変換先): the documentation ranks it far above the
// newspaper.
constexpr uint8_t kTechnicalWord = 22;
constexpr int16_t kEverydayCheck = 8;  // the use bit of the mark
// The weight of the documentation noun's mark where the newspaper ranks its everyday homophone
// far ahead (虫 before 無視, 秋 before 空き), and the number of other clauses a sentence needs
// before its length with no word of software speaks for general text.
constexpr int kClearlyEveryday = 2;
constexpr int kGeneralTextClauses = 3;
constexpr uint8_t kComputingTopic = 5;

// The classes of data/relations/classes.tsv (code 48 + index) that speak for everyday life:
// person, vehicle, food, drink, body, weather, clothing, animal, plant, place, medicine, music,
// sport.
bool EverydayClass(int code) {
  constexpr uint32_t kMask = (1u << 0) | (1u << 2) | (1u << 3) | (1u << 4) | (1u << 6) |
                             (1u << 7) | (1u << 10) | (1u << 11) | (1u << 12) | (1u << 13) |
                             (1u << 18) | (1u << 19) | (1u << 20);
  return code >= 48 && code < 48 + 25 && ((kMask >> (code - 48)) & 1u);
}

// The weight of a code of the word's extra data, 0 where the word lacks it.
int RecCodeWeight(const BUNSETSUREC& r, uint8_t wanted, uint8_t use) {
  if (r.extra2Len <= 3 || r.extra2Len > 18) return 0;
  for (int k = 3; k + 2 < r.extra2Len; k += 3) {
    if (r.extra2[k] == wanted && !(r.extra2[k + 1] & 0x08) && (r.extra2[k + 2] & use))
      return r.extra2[k + 1];
  }
  return 0;
}

bool RecHasCode(const BUNSETSUREC& r, uint8_t wanted, uint8_t use) {
  return RecCodeWeight(r, wanted, use) != 0;
}

}  // namespace

// Special readings -----------------------------------------------------------------------------

int CHenkanEngine::nSuruNounCode() {
  const REVIEWVIEW& v = *pReviewWindow->pv[0];
  if (v.state != 3 || !v.rec) return 0;
  bool special = false;
  for (const char* r : kSuruReadings) {
    if (std::strcmp(reinterpret_cast<const char*>(v.head), r) == 0) special = true;
  }
  if (!special || !bInExceptionList(v.head, 2)) return 0;
  return (v.rec->tailYomiLen > 2 && SuruTail(v.tail)) ? 9 : 0;
}

int CHenkanEngine::nSuffixCode() {
  const REVIEWWINDOW& w = *pReviewWindow;
  const REVIEWVIEW& v = *w.pv[0];
  const REVIEWVIEW& p = *w.pv[1];
  if (v.state != 3 || !v.rec || !bInExceptionList(v.head, 1)) return 0;
  const uint8_t* rc = v.rec->attr.b;
  if (v.rec->tailYomiLen == 0 && bNextReady()) {
    const uint8_t* rn = w.next.rec->attr.b;
    if (((rc[10] & 0x02) && (rn[10] & 0xC0)) || ((rc[10] & 0xC0) && (rn[10] & 0x08)) ||
        (((rc[10] & 0x01) || v.rec->bunClass == 5) && (rn[10] & 0x20)) ||
        ((rc[10] & 0x20) && (rn[10] & 0x04))) {
      return 0;
    }
  }
  if (!bPrevReady()) return 0;
  const uint8_t* rp = p.rec->attr.b;
  if (!(rp[10] & 0xC0) || p.rec->tailYomiLen != 0 || (rp[0] & 0x08)) return 0;
  if (rc[12] != 0 || (rc[11] & 0x82)) return 0;
  for (const uint8_t* t = v.tail; *t; ++t) {
    if (!IsKanaByte(*t)) return 0;
  }
  return std::strcmp(reinterpret_cast<const char*>(v.head), reinterpret_cast<const char*>(p.head)) ? 21 : 0;
}

// Looks the view's head up (taken by bTakeViewHead) for the first word of the class of code that
// the review may put in; with honorificO only one written with お at its start.
bool CHenkanEngine::bFindClassWord(int code, bool honorificO) {
  SetClassCondition(code);
  condPresent = 0;
  passFlag = 0;
  startCond[1] = 0x0C;
  wordKind = 7;
  for (int guard = 0; guard < 512; ++guard) {
    const int r = nDicLookup();
    wordKind = 8;
    if (r == -1) return false;
    if (bHitFitsCondition() >= 0 && lookAttr[3] <= 63 && !(lookAttr[6] & 0xD0) &&
        (!honorificO || (lookHyokiLen > 1 && lookHyoki[0] == u'\u304A'))) {
      return true;
    }
  }
  return false;
}

// Applies the word just found as the only item of a list of its own; the view's list stays as
// it was.
bool CHenkanEngine::bApplyFoundWordAlone(REVIEWVIEW* v, int16_t split1Count, int16_t splitShift) {
  REVIEWITEM item;
  StoreViewCand(&item);
  REVIEWITEM* savedItems = v->items;
  const int16_t savedCount = v->count, savedSplit1 = v->split1Count, savedChosen = v->chosen,
                savedSearched = v->searched, savedShift = v->splitShift;
  v->items = &item;
  v->count = 1;
  v->split1Count = split1Count;
  v->chosen = 0;
  v->splitShift = splitShift;
  const bool ok = bApplyViewCand(v);
  v->items = savedItems;
  v->count = savedCount;
  v->split1Count = savedSplit1;
  v->chosen = savedChosen;
  v->searched = savedSearched;
  v->splitShift = savedShift;
  return ok;
}

bool CHenkanEngine::bSpecialReadingCheck() {
  REVIEWVIEW& v = *pReviewWindow->pv[0];
  if (v.state != 3 || !v.rec) return false;
  int code = nSuruNounCode();
  if (!code) code = nSuffixCode();
  if (!code) return false;
  const uint8_t* a = v.rec->attr.b;
  const bool has = code == 9 ? ((a[10] & 0x40) || (a[12] & 0x20)) : (a[10] & 0x08) != 0;
  if (!has) {
    if (v.kind == 2) return false;
    // Search the head for the first word of the code's class.
    if (!bTakeViewHead(&v, 0)) return false;
    if (!bFindClassWord(code, false)) return false;
    const uint32_t savedFlags = v.rec->reviewFlags;
    if (!bApplyFoundWordAlone(&v, 1, v.splitShift)) return false;
    v.rec->reviewFlags = savedFlags | 0x80000000u;
  }
  v.rec->reviewFlags |= 0x80000000u | (uint32_t(code) << 16);
  return true;
}

// The honorific お+continuative -----------------------------------------------------------------

// A clause that reads お + a verb's continuative and is taken as that verb (劣り for おとり, 起こし
// for おこし) is the polite compound when a polite verb follows it: the bare continuative never
// takes ください, いただく or いたす, the compound (a noun taking suru) does. Returns the length of
// the compound's reading at the clause's start, or 0 when the clause is no such case.
int CHenkanEngine::nHonorificCompoundLen() const {
  const REVIEWWINDOW& w = *pReviewWindow;
  const REVIEWVIEW& v = *w.pv[0];
  if (v.state != 3 || !v.rec || v.kind == 2) return 0;
  const uint8_t* a = v.rec->attr.b;
  // a verb (five-row or one-row) that is no noun taking suru already
  if (!(a[12] & 0xC0) || (a[10] & 0x40) || (a[12] & 0x20)) return 0;
  int n = 0;
  const uint8_t* y = pClauseYomi(raK + reviewClause, &n);
  if (!y || n < 3 || y[0] != kHonorificO) return 0;
  const int head = n - std::min<int>(v.rec->tailYomiLen, n);
  for (int p = std::max(3, head); p + 3 <= n; ++p) {
    for (const char* t : kPoliteAttached) {
      if (BeginsWith(y + p, n - p, t)) return p;
    }
  }
  if (!bNextReady()) return 0;
  int m = 0;
  const uint8_t* z = pClauseYomi(raK + reviewClause + 1, &m);
  if (!z || !BeginsWith(z, m, kPoliteNextClause)) return 0;
  // the clause is the bare form: nothing but the verb's ending after its stem
  return n - head <= 1 ? n : 0;
}

bool CHenkanEngine::bHonorificCompoundCheck() {
  REVIEWVIEW& v = *pReviewWindow->pv[0];
  const int len = nHonorificCompoundLen();
  if (!len || !bInExceptionList(v.head, 2)) return false;
  int n = 0;
  if (!pClauseYomi(raK + reviewClause, &n)) return false;
  const int tailLen = n - len;  // the kana after the compound: いただき, いたします or nothing
  const int shift = len - (n - std::min<int>(v.rec->tailYomiLen, n));
  if (!bTakeViewHead(&v, shift)) return false;
  if (!bFindClassWord(9, true)) return false;
  // Its head ends where the compound does.
  if (!bApplyFoundWordAlone(&v, 0, int16_t(v.rec->tailYomiLen - tailLen))) return false;
  v.rec->reviewFlags |= 0x80000000u | (9u << 16);
  return true;
}

// An adverb before a predicate ----------------------------------------------------------------------

// A clause of a noun and a form of suru after it (完成した, 完成する, 完成させた): its tail
// begins with a form of する, not with a particle of the same kana (しか, すら, さえ).
bool CHenkanEngine::bSuruFormClause(const REVIEWVIEW& v) const {
  if (v.state != 3 || !v.rec) return false;
  const int t = v.rec->tailYomiLen;
  const uint8_t* y = nullptr;
  int n = 0;
  if (t <= 0 || !bViewYomi(&v, &y, &n, nullptr) || n < t) return false;
  const uint8_t k = y[n - t];
  const uint8_t k2 = t >= 2 ? y[n - t + 1] : 0;
  switch (k) {
    case 0xBC:  // し: した, して, します, しない, しよう, し
      return k2 == 0 || k2 == 0xC0 || k2 == 0xC3 || k2 == 0xCF || k2 == 0xC5 || k2 == 0xD6;
    case 0xBD:  // す: する, すれば
      return k2 == 0xD9 || k2 == 0xDA;
    case 0xBB:  // さ: させる, される
      return k2 == 0xBE || k2 == 0xDA;
    default:
      return false;
  }
}

// Whether the clause whose record this is reads a word in katakana alone, two kana or more.
bool CHenkanEngine::bKatakanaClause(const BUNSETSUREC* rec) const {
  for (int i = 0; i < raK + pContext->nBunsetsu; ++i) {
    if (GetClauseRec(i) != rec) continue;
    int n = 0;
    const char16_t* h = pClauseHyoki(i, &n);
    return h && n >= 2 && bIsKatakanaWord(h, n);
  }
  return false;
}

// A noun with nothing attached straight before a predicate's clause (要約|終わった) is
// seldom what was meant where an adverb has the noun's reading: a bare noun takes a particle, and
// an adverb is the word that stands alone before a verb (ようやく終わった).
bool CHenkanEngine::bBareNounAdverbCheck() {
  REVIEWVIEW& v = *pReviewWindow->pv[0];
  if (v.state != 3 || !v.rec || v.kind == 2 || v.rec->tailYomiLen != 0) return false;
  const uint8_t* a = v.rec->attr.b;
  // a noun taking suru, no verb, adjective, adverb, adjectival noun or name: the stem of an
  // adjectival noun stands before a verb as an adverb does (大変|困った, 十分|足りる). A loan
  // word in katakana too (キット|大丈夫 for きっと大丈夫): the documentation names its kits and
  // parts so, and a bare one before a verb is as seldom meant.
  if (a[12] || a[11] || (a[9] & 0xFE) || !((a[10] & 0x40) || bKatakanaClause(v.rec))) return false;
  if (!bNextReady()) return false;
  const REVIEWVIEW& next = pReviewWindow->next;
  const uint8_t* n = next.rec->attr.b;
  // the next clause is a verb's or an adjective's, or a noun's with a form of suru after it
  // (要約|完成した for ようやく完成した): the bare noun before it would be one compound with it
  if (!(n[12] & 0xC3) && !bSuruFormClause(next)) return false;
  if (!bInExceptionList(v.head, 2)) return false;
  if (!bTakeViewHead(&v, 0)) return false;
  if (!bFindClassWord(14, false)) return false;
  const uint32_t savedFlags = v.rec->reviewFlags;
  if (!bApplyFoundWordAlone(&v, 1, v.splitShift)) return false;
  v.rec->reviewFlags = savedFlags | 0x80000000u | (14u << 16);
  return true;
}

// Topics ------------------------------------------------------------------------------------------

int CHenkanEngine::nTopicCheck() {
  REVIEWWINDOW& w = *pReviewWindow;
  REVIEWVIEW& v = *w.pv[0];
  w.checkId = 1;
  if (v.state != 3 || !v.rec) return 0;
  const uint8_t* a = v.rec->attr.b;
  // An adjectival noun's stem too (優良の against 有料の): a noun of the topic may share its
  // kana.
  const bool eligible = !(a[8] & 0x40) && (a[10] != 0 || (a[12] & 0x20) ||
                                           (!(a[11] & 0x21) && a[12] == 0));
  if (!eligible || v.kind == 2) return 0;
  // The weights of the sentence so far: the committed part and the clauses before this one.
  const TOPICSTATS& t = pContext->topicStats;
  unsigned weight[kTopics];
  for (int k = 0; k < kTopics; ++k) weight[k] = t.current[k];
  for (int i = 0; i < reviewClause; ++i) {
    const BUNSETSUREC* r = GetClauseRec(raK + i);
    if (!r || r->extra2Len <= 3 || r->extra2Len > 18) continue;
    for (int k = 3; k + 2 < r->extra2Len; k += 3) {
      const uint8_t code = r->extra2[k], second = r->extra2[k + 1];
      if (!TopicCode(code) || (second & 0x08)) continue;
      if (weight[code - 1] + second < 255) weight[code - 1] += second;
    }
  }
  // A word that names its field (weight 5: 津波, 首相) speaks for the words before it as well:
  // 地震による津波 as much as 津波と地震.
  for (int i = reviewClause + 1; i < pContext->nBunsetsu; ++i) {
    const BUNSETSUREC* r = GetClauseRec(raK + i);
    if (!r || r->extra2Len <= 3 || r->extra2Len > 18) continue;
    for (int k = 3; k + 2 < r->extra2Len; k += 3) {
      const uint8_t code = r->extra2[k], second = r->extra2[k + 1];
      if (!TopicCode(code) || (second & 0x08) || second < 5) continue;
      if (weight[code - 1] + second < 255) weight[code - 1] += second;
    }
  }
  int dominant = 0;
  unsigned best = 4;
  for (int k = 0; k < kTopics; ++k) {
    if (weight[k] > best) {
      best = weight[k];
      dominant = k + 1;
    }
  }
  if (!dominant) dominant = t.dominant;
  if (!dominant) return 0;
  uint8_t set[1 + kTopics];
  int setLen = 0;
  set[setLen++] = uint8_t(dominant);
  for (int k = 0; k < kTopics && t.topics[k]; ++k) set[setLen++] = t.topics[k];
  // The present candidate is of a current topic: nothing to do.
  const BUNSETSUREC& r = *v.rec;
  for (int k = 3; k + 2 < r.extra2Len && r.extra2Len <= 18; k += 3) {
    const uint8_t code = r.extra2[k], second = r.extra2[k + 1];
    if (!TopicCode(code) || (second & 0x08)) continue;
    for (int s = 0; s < setLen; ++s) {
      if (set[s] == code) {
        v.rec->reviewFlags |= 0x8001;
        return 1;
      }
    }
  }
  const uint8_t wanted[1] = {uint8_t(dominant)};
  bool found = false;
  const int16_t mode = v.splitMode;
  v.splitMode = 1;
  if (bPrepareViewSearch(&v, 1)) {
    found = bFindCodedCand(&v, wanted, 1, 1);
    v.split1Count = v.count;
  }
  v.splitMode = mode;
  if (!found && (mode == 2 || mode == 3)) {
    v.splitMode = 2;
    if (bSplitViewYomi(&v) && bPrepareViewSearch(&v, 2)) {
      found = bFindCodedCand(&v, wanted, 1, 2);
      if (found) v.split1Count = v.count;
    }
    v.splitMode = mode;
  }
  if (!found) return 2;
  v.rec->reviewFlags |= 0x8001;
  return 3;
}

// The everyday noun -------------------------------------------------------------------------------

// Loan words in katakana and Latin letters are the mark of technical writing: documentation
// names its objects so (パケット, ファイル, API), everyday talk seldom does.
bool CHenkanEngine::bLoanWordInConversion() const {
  for (int i = 0; i < raK + pContext->nBunsetsu; ++i) {
    int n = 0;
    const char16_t* h = pClauseHyoki(i, &n);
    if (!h) continue;
    for (int k = 0; k < n; ++k) {
      const char16_t c = h[k];
      if ((c >= 0x30A1 && c <= 0x30FA) || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') ||
          (c >= 0xFF21 && c <= 0xFF3A) || (c >= 0xFF41 && c <= 0xFF5A))
        return true;
    }
  }
  return false;
}

// The endings of casual talk (起きてたから, 行っちゃった, いいよ, そうだね): documentation
// writes です, ます or である and never contracts ている, so they speak for daily life.
bool CHenkanEngine::bCasualRegister() const {
  uint8_t text[256];
  int n = 0;
  for (int i = 0; i < raK + pContext->nBunsetsu; ++i) {
    int len = 0;
    const uint8_t* y = pClauseYomi(i, &len);
    if (!y) continue;
    for (int k = 0; k < len && n < int(sizeof text); ++k) text[n++] = y[k];
  }
  // contracted ている with a conjunction after it, ちゃう and じゃう, じゃん, なきゃ
  static const char* const kInside[] = {
      "\xC3\xC0\xB6\xD7", "\xC3\xDE\xC0\xB6\xD7", "\xC3\xC0\xB9\xC4\xDE", "\xC3\xDE\xC0\xB9\xC4\xDE",
      "\xC3\xD9\xB6\xD7", "\xC3\xDE\xD9\xB6\xD7", "\xC3\xD9\xB9\xC4\xDE", "\xC3\xDE\xD9\xB9\xC4\xDE",
      "\xC1\xAC\xAF", "\xBC\xDE\xAC\xAF", "\xC1\xAC\xB3", "\xBC\xDE\xAC\xB3", "\xBC\xDE\xAC\xDD",
      "\xC5\xB7\xAC"};
  // the final particles よ, ね and かな, the plain copula and its past, contracted ている and
  // けど at the end
  static const char* const kEnd[] = {"\xD6", "\xC8", "\xC0\xDE", "\xC0\xDE\xAF\xC0", "\xC3\xC0",
                                     "\xC3\xDE\xC0", "\xC3\xD9", "\xC3\xDE\xD9", "\xB6\xC5",
                                     "\xB9\xC4\xDE"};
  for (const char* m : kInside) {
    const int len = int(std::strlen(m));
    for (int k = 0; k + len <= n; ++k) {
      if (std::memcmp(text + k, m, len) == 0) return true;
    }
  }
  for (const char* m : kEnd) {
    const int len = int(std::strlen(m));
    if (n >= len && std::memcmp(text + n - len, m, len) == 0) return true;
  }
  return false;
}

// The word costs come from software documentation, so a reading's first noun is often the
// software word (未知 before 道, 無視 before 虫). Where a word of the conversion speaks of daily
// life, or the sentence is long enough to be general text and the newspaper ranks the homophone
// far ahead, and no word, nor the dominant topic of the text before it, speaks of computing or
// software, the homophone that general text uses more is the likelier meaning.
bool CHenkanEngine::bEverydayNounCheck() {
  REVIEWWINDOW& w = *pReviewWindow;
  REVIEWVIEW& v = *w.pv[0];
  if (v.state != 3 || !v.rec || v.kind != 1) return false;
  const int lead = RecCodeWeight(*v.rec, kDocumentationNoun, kEverydayCheck);
  if (!lead) return false;
  // A head of one kana is as often a piece of a word the analysis cut (印象|派) as a noun.
  if (strnlen(reinterpret_cast<const char*>(v.head), 2) < 2) return false;
  if (pContext->topicStats.dominant == kComputingTopic) return false;
  // Another word must speak for everyday life: a noun of a class that software text seldom
  // names (a person, the body, food, a place, weather, animals, clothing ...) or a word that
  // names a field other than computing on its own (weight 5: 首相, 新幹線). Tools, documents,
  // times, buildings and events are at home in both, and so are the plain words of a field
  // (保管).
  bool everyday = false;
  int others = 0;
  uint32_t around[4] = {0, 0, 0, 0};  // the classes and topics of the other words
  for (int i = 0; i < raK + pContext->nBunsetsu; ++i) {
    const BUNSETSUREC* r = GetClauseRec(i);
    if (!r || r == v.rec) continue;
    ++others;
    if (RecHasCode(*r, kComputingTopic, 0x01)) return false;
    if (RecHasCode(*r, kTechnicalWord, kEverydayCheck)) return false;
    for (int k = 3; k + 2 < r->extra2Len && r->extra2Len <= 18; k += 3) {
      const uint8_t code = r->extra2[k];
      const uint8_t weight = r->extra2[k + 1];
      if (weight & 0x08) continue;
      if (EverydayClass(code) || (TopicCode(code) && code != kComputingTopic && weight >= 5))
        everyday = true;
      if (SharedCode(code) && code != kComputingTopic) around[code >> 5] |= 1u << (code & 31);
    }
  }
  const bool casual = bCasualRegister();
  // With no word for either side, a sentence of some length is general text, where the
  // homophone the newspaper uses far more often is the likelier (直射日光を避けて保管して,
  // 法律が改正され施行される).
  const bool general = lead >= kClearlyEveryday && others >= kGeneralTextClauses;
  if (!everyday && !casual && !general) return false;
  // Everyday talk has its loan words too (バイト, スーパー); told in the casual register they
  // no longer speak for documentation.
  if (bLoanWordInConversion() && !casual) return false;
  if (!bInExceptionList(v.head, 2)) return false;
  // A first noun that is an everyday word itself (風 of the weather, 葉 of plants) says nothing
  // of software: daily life in the sentence speaks for it as much as for its homophone, so the
  // homophone needs a word of its own class or field (風邪 with 頭, not 風 with 木々).
  bool firstEveryday = false;
  for (int k = 3; k + 2 < v.rec->extra2Len && v.rec->extra2Len <= 18; k += 3) {
    const uint8_t code = v.rec->extra2[k];
    if (!(v.rec->extra2[k + 1] & 0x08) &&
        (EverydayClass(code) || (TopicCode(code) && code != kComputingTopic)))
      firstEveryday = true;
  }
  const int16_t savedId = w.checkId;
  w.checkId = kEverydayCheck;
  const uint8_t wanted[1] = {kEverydayNoun};
  const int16_t mode = v.splitMode;
  v.splitMode = 1;
  bool found = false;
  if (bPrepareViewSearch(&v, 1)) {
    found = bFindCodedCand(&v, wanted, 1, 1, firstEveryday ? around : nullptr);
    v.split1Count = v.count;
  }
  v.splitMode = mode;
  w.checkId = savedId;
  return found;
}

// Parallel phrases ----------------------------------------------------------------------------------

int CHenkanEngine::nConnectorKind(const REVIEWVIEW* v, int m) const {
  if (!v || v->state != 3 || !v->rec) return 0;
  const uint8_t* y = nullptr;
  int n = 0;
  if (!bViewYomi(v, &y, &n, nullptr) || n <= 0) return 0;
  int t = v->rec->tailYomiLen;
  if (m == 2 && v->kind == 1) t -= v->splitShift;
  const uint8_t last = y[n - 1];
  if (t == 1 && (last == ',' || last == 0xA4 || last == 0xB6 || last == 0xC4 || last == 0xD4)) return 4;
  if (t == 2 && n >= 2 && y[n - 2] == 0xC4 && last == 0xB6) return 4;
  if (t > 0 && last == 0xD3) return 5;
  if (n == 1 && (last == 0xA4 || last == ',')) return 2;
  int hn = 0;
  const char16_t* h = pClauseHyoki(v->kind == 3 ? v->index : raK + v->index, &hn);
  const int chars = v->rec->headHyokiLen / 2;
  if (h) {
    if (t == 0 && chars == 1) {
      const char16_t c = h[0];
      if (c == u'か' || c == u'と' || c == u'も' || c == u'や' || c == 0x30FB || c == 0xFF65) return 2;
    }
    if (((t == 0 && chars == 3) || (t == 1 && chars == 2)) && hn >= 3 && h[0] == u'ま' && h[1] == u'た' &&
        h[2] == u'は') {
      return 2;
    }
    if (((t == 0 && chars == 2) || (t == 1 && chars == 1)) && hn >= 2 && h[0] == u'又' && h[1] == u'は')
      return 2;
  }
  return t == 0 ? 6 : 0;
}

bool CHenkanEngine::bFindParallelPair() {
  REVIEWWINDOW& w = *pReviewWindow;
  REVIEWVIEW& v = *w.pv[0];
  REVIEWVIEW& p = *w.pv[1];
  const int c = reviewClause;
  if (c + 1 < pContext->nBunsetsu) {
    const BUNSETSUREC* n = GetClauseRec(raK + c + 1);
    if (n && !(n->flags & 0x86000000u) && (v.rec->attr.b[9] & 0x80) && (n->attr.b[9] & 0x40)) return false;
  }
  if (v.state != 3) return false;
  auto eligible = [](const BUNSETSUREC* r) {
    const uint8_t* a = r->attr.b;
    return !(a[8] & 0x60) && (a[10] != 0 || (a[12] & 0x20) || (!(a[11] & 0x23) && a[12] == 0));
  };
  if (!eligible(v.rec)) return false;
  if (p.state != 3 || p.index != (c > 0 ? c - 1 : raK - 1)) bBuildView(&p, c - 1);
  if (p.state != 3) return false;
  int k = nConnectorKind(&p, 1);
  int m = 1;
  w.partnerPos = 1;
  if (k == 0 || k == 6) {
    if (p.kind != 1 || !p.splitShift) return false;
    k = nConnectorKind(&p, 2);
    if (k == 0 || k == 6) return false;
    p.splitMode = 2;
    if (!bSplitViewYomi(&p)) return false;
    m = 2;
  } else if (k == 2) {
    p.group = 1;
    w.partnerPos = 2;
  }
  REVIEWVIEW& q = *w.pv[w.partnerPos];
  const int qi = c - w.partnerPos;
  if (q.state != 3 || q.index != (qi >= 0 ? qi : raK + qi)) bBuildView(&q, qi);
  if (q.state != 3 || !eligible(q.rec)) return false;
  if (k == 2 && nConnectorKind(&q, m) != 6) {
    if (m == 2 || q.kind != 1 || !q.splitShift) return false;
    if (nConnectorKind(&q, 2) == 6) {
      q.splitMode = 2;
      if (!bSplitViewYomi(&q)) return false;
    }
  }
  if (k == 5 && nConnectorKind(&v, 1) != 5) return false;
  return std::strcmp(reinterpret_cast<const char*>(v.head), reinterpret_cast<const char*>(q.head)) != 0;
}

int CHenkanEngine::nParallelCheck() {
  pReviewWindow->checkId = 2;
  if (!bFindParallelPair()) return 0;
  return nMatchParallel();
}

int CHenkanEngine::nCollectBothSplits(REVIEWVIEW* v) {
  if ((v->searched & 3) == 3) return v->count;
  const int16_t mode = v->splitMode;
  int count = v->count;
  if (mode != 2) {
    if (!bPrepareViewSearch(v, 1)) return 0;
    count = nCollectViewCands(v, 1);
    v->count = int16_t(count);
    v->split1Count = int16_t(count);
    v->searched |= 1;
  }
  if (mode != 1) {
    v->splitMode = 2;
    if (!bSplitViewYomi(v) || !bPrepareViewSearch(v, 2)) return 0;
    count = nCollectViewCands(v, 2);
    v->count = int16_t(count);
    v->searched |= 2;
    return count;
  }
  v->splitMode = mode;
  return count;
}

int CHenkanEngine::nMatchParallel() {
  REVIEWWINDOW& w = *pReviewWindow;
  REVIEWVIEW& v = *w.pv[0];
  REVIEWVIEW& q = *w.pv[w.partnerPos];
  auto codes = [](const BUNSETSUREC* r, bool any, uint8_t* out) {
    int n = 0;
    if (!r || r->extra2Len <= 3 || r->extra2Len > 18) return 0;
    for (int k = 3; k + 2 < r->extra2Len; k += 3) {
      const uint8_t code = r->extra2[k], second = r->extra2[k + 1], third = r->extra2[k + 2];
      if (!SharedCode(code) || (second & 0x08)) continue;
      if ((third & 0x02) || any) out[n++] = code;
    }
    return n;
  };
  if (q.splitMode != 2) {
    uint8_t mine[6], theirs[6];
    const int a = codes(v.rec, false, mine), b = codes(q.rec, q.kind != 1, theirs);
    for (int i = 0; i < a; ++i) {
      for (int j = 0; j < b; ++j) {
        if (mine[i] != theirs[j]) continue;
        v.rec->reviewFlags |= 0x8002;
        q.rec->reviewFlags |= 0x8002;
        v.kind = 2;
        if (q.kind != 3) q.kind = 2;
        return 1;
      }
    }
  }
  if (v.kind != 1 && q.kind != 1) return 0;
  if (v.kind == 1 && q.kind == 1) {
    if (!nCollectBothSplits(&q) || !nCollectBothSplits(&v)) return 2;
    const int qFrom = q.splitMode == 2 ? q.split1Count : 0;
    const int qTo = q.splitMode == 2 ? q.count : q.split1Count;
    for (int i = qFrom; i < qTo && i < kViewItems; ++i) {
      uint8_t want[6];
      int wn = 0;
      const REVIEWITEM& qi = q.items[i];
      for (int k = 3; k + 2 < qi.extraLen && wn < 6; k += 3) {
        if (SharedCode(qi.extra[k]) && !(qi.extra[k + 1] & 0x08) && (qi.extra[k + 2] & 0x02))
          want[wn++] = qi.extra[k];
      }
      if (!wn) continue;
      for (int j = 0; j < v.count && j < kViewItems; ++j) {
        if (!bItemHasCode(v.items[j], want, wn)) continue;
        q.chosen = int16_t(i);
        v.chosen = int16_t(j);
        return (bApplyViewCand(&q) && bApplyViewCand(&v)) ? 3 : 2;
      }
    }
    return 2;
  }
  REVIEWVIEW& one = v.kind == 1 ? v : q;
  const REVIEWVIEW& other = v.kind == 1 ? q : v;
  uint8_t want[6];
  int wn = 0;
  const BUNSETSUREC* r = other.rec;
  for (int k = 3; r && k + 2 < r->extra2Len && r->extra2Len <= 18 && wn < 6; k += 3) {
    if (!SharedCode(r->extra2[k])) continue;
    if (r->extra2[k + 1] & 0x08) break;
    want[wn++] = r->extra2[k];
  }
  return bFindSharingCand(&one, want, wn) ? 3 : 2;
}

bool CHenkanEngine::bFindSharingCand(REVIEWVIEW* v, const uint8_t* wanted, int nWanted) {
  if (nWanted <= 0) return false;
  const int16_t mode = v->splitMode;
  if (mode != 2 && bPrepareViewSearch(v, 1)) {
    if (bFindCodedCand(v, wanted, nWanted, 1)) {
      v->split1Count = v->count;
      return true;
    }
  }
  if (mode == 1) return false;
  v->splitMode = 2;
  v->searched = 0;
  if (!bSplitViewYomi(v) || !bPrepareViewSearch(v, 2)) return false;
  if (bFindCodedCand(v, wanted, nWanted, 2)) {
    v->split1Count = 0;
    return true;
  }
  return false;
}

}  // namespace ovra::core
