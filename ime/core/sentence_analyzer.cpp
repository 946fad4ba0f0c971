#include "ime/core/sentence_analyzer.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "ime/core/henkan_context.h"
#include "ime/core/henkan_engine.h"
#include "ime/core/yomi_text.h"

namespace ovra::core {

using namespace ovra::dic;

namespace {

bool IsBracket(uint8_t b) {
  return b == '(' || b == ')' || b == '[' || b == ']' || b == '{' || b == '}' || b == 0xA2 ||
         b == 0xA3;
}
bool BeginsOrEnds(const uint8_t* t, int n, const char* s) {
  const int m = int(std::strlen(s));
  return BeginsWith(t, n, reinterpret_cast<const uint8_t*>(s), m) ||
         EndsWith(t, n, reinterpret_cast<const uint8_t*>(s), m);
}

// Readings, half-width katakana bytes.
constexpr char kDesu[] = "\xC3\xDE\xBD";          // ﾃﾞｽ
constexpr char kDearu[] = "\xC3\xDE\xB1\xD9";     // ﾃﾞｱﾙ
constexpr char kDeha[] = "\xC3\xDE\xCA";          // ﾃﾞﾊ
constexpr char kKara[] = "\xB6\xD7";              // ｶﾗ
constexpr char kNiha[] = "\xC6\xCA";              // ﾆﾊ
constexpr char kGa[] = "\xB6\xDE";                // ｶﾞ
constexpr char kDa[] = "\xC0\xDE";                // ﾀﾞ
constexpr char kDe[] = "\xC3\xDE";                // ﾃﾞ

// Adnominal demonstratives with the reading tail that must follow them.
struct Adnominal {
  const char16_t* form;
  const char* tail;  // "" none
};
constexpr Adnominal kAdnominals[] = {
    {u"この", ""}, {u"これら", "\xC9"}, {u"こんな", ""}, {u"このよう", "\xC5"}, {u"こうい", "\xB3"},
    {u"その", ""}, {u"それら", "\xC9"}, {u"そんな", ""}, {u"そのよう", "\xC5"}, {u"そうい", "\xB3"},
    {u"あの", ""}, {u"あれら", "\xC9"}, {u"あんな", ""}, {u"あのよう", "\xC5"}, {u"ああい", "\xB3"},
    {u"どの", ""}, {u"どれら", "\xC9"}, {u"どんな", ""}, {u"どのよう", "\xC5"}, {u"どうい", "\xB3"},
};
constexpr const char16_t* kPronouns[] = {u"これ", u"これら", u"それ", u"それら",
                                         u"あれ", u"あれら", u"どれ", u"どれら"};
// Readings not taken as the noun after an adnominal demonstrative.
constexpr const char* kExcludedNouns[] = {"\xBE\xB2", "\xB3\xC1", "\xD8\xAE\xB3\xCE\xB3",
                                          "\xBB\xDD", "\xB1\xC4"};

// Readings not taken as the clause a pronoun points to.
constexpr const char* kExcludedAfterPronoun[] = {"\xB1\xB9\xDE", "\xBA\xB4"};  // ｱｹﾞ ｺｴ
constexpr char kAru[] = "\xB1\xD9";  // ｱﾙ
// Category items (code and second byte of an extra-data triple) that keep a phrase from being
// offered as what a demonstrative points to.
constexpr uint16_t kExcludedCategories[] = {
    0xA089, 0xA0BA, 0xA0BB, 0xA0BC, 0xA0BD, 0xA183, 0xA18F, 0xA0B4, 0xA0B5, 0xA0C8, 0xA0C9,
    0xA0CA, 0xA0CB, 0xA0CC, 0xA0CD, 0xA0CE, 0xA0CF, 0xA0D1, 0xA0DB, 0xA174, 0xA185, 0xA18E,
    0x1101, 0xA188, 0xA189, 0xA18A, 0xA0B1, 0xA0DF, 0xA18D, 0xA18B, 0xA18C, 0xA08A, 0xA088};

bool SameText(const char16_t* a, int n, const char16_t* b) {
  int m = 0;
  while (b[m]) ++m;
  return n == m && std::memcmp(a, b, size_t(n) * 2) == 0;
}

}  // namespace

// Recent phrases --------------------------------------------------------------------------------

CRecentPhrases::CRecentPhrases(CHenkanContext* context, CHenkanEngine* engine)
    : pContext(context), pEngine(engine) {
  for (PHRASEPOOL& p : pools_) p.cap = PHRASEPOOL::kBytes;
}

// Where n bytes fit in the pool without splitting them or touching bytes in use.
bool CRecentPhrases::bFits(const PHRASEPOOL& p, int n, uint16_t* at) const {
  const int size = PHRASEPOOL::kBytes;
  if (n <= 0 || n >= size) return false;
  const int used = (p.end - p.start + size) % size;
  if (used + n >= size) return false;
  if (bEmpty()) {
    *at = 0;
    return true;
  }
  if (p.start <= p.end) {
    if (p.end + n <= size) {
      *at = p.end;
      return true;
    }
    if (n < p.start) {
      *at = 0;
      return true;
    }
    return false;
  }
  if (p.end + n < p.start) {
    *at = p.end;
    return true;
  }
  return false;
}

void CRecentPhrases::Put(PHRASEPOOL& p, uint16_t at, const void* bytes, int n) {
  std::memcpy(p.data + at, bytes, size_t(n));
  p.end = uint16_t((at + n) % PHRASEPOOL::kBytes);
}

void CRecentPhrases::DropOldest() {
  if (bEmpty()) return;
  oldest_ = uint16_t((oldest_ + 1) % kEntries);
  if (bEmpty()) {
    for (PHRASEPOOL& p : pools_) p.start = p.end;
    return;
  }
  const PHRASEENTRY& e = entries_[oldest_];
  pools_[0].start = uint16_t(e.yomiOff);
  pools_[1].start = uint16_t(e.attrOff);
  pools_[2].start = uint16_t(e.hyokiOff);
}

bool CRecentPhrases::bAdd(const uint8_t* yomi, const uint8_t* attr, int yomiLen,
                          const char16_t* hyoki, int hyokiBytes, const BUNSETSUREC& rec) {
  if (yomiLen <= 0 || hyokiBytes <= 0 || yomiLen > 255 || hyokiBytes > 255) return false;
  uint16_t at[3] = {};
  for (;;) {
    const bool full = (next_ + 1) % kEntries == oldest_;
    const bool room = !full && bFits(pools_[0], yomiLen, &at[0]) &&
                      bFits(pools_[1], yomiLen, &at[1]) && bFits(pools_[2], hyokiBytes, &at[2]);
    if (room) break;
    if (bEmpty()) return false;
    DropOldest();
  }
  if (bEmpty()) {
    for (PHRASEPOOL& p : pools_) p.start = p.end = 0;
  }
  Put(pools_[0], at[0], yomi, yomiLen);
  Put(pools_[1], at[1], attr, yomiLen);
  Put(pools_[2], at[2], hyoki, hyokiBytes);
  PHRASEENTRY& e = entries_[next_];
  std::memset(&e, 0, sizeof(e));
  e.yomiOff = at[0];
  e.attrOff = at[1];
  e.hyokiOff = at[2];
  e.yomiLen = uint8_t(yomiLen);
  e.headLen = uint8_t(std::max(0, yomiLen - rec.tailYomiLen));
  e.hyokiLen = uint8_t(hyokiBytes);
  e.headHyokiLen = rec.headHyokiLen;
  e.flags = rec.flags;
  e.extra1Len = uint8_t(std::min<int>(rec.extra1Len, 12));
  std::memcpy(e.extra1, rec.extra1, sizeof(e.extra1));
  e.extra2Len = uint8_t(std::min<int>(rec.extra2Len, 18));
  std::memcpy(e.extra2, rec.extra2, sizeof(e.extra2));
  e.attr = rec.attr;
  e.srcByte = rec.srcByte;
  e.bunClass = rec.bunClass;
  e.sentence = sentence_;
  next_ = uint16_t((next_ + 1) % kEntries);
  return true;
}

void CRecentPhrases::AddFromResult(int first, int end) {
  AddClauses(true, first, end);
  NextSentence();
}

void CRecentPhrases::AddFromAccumulated(int first, int end) { AddClauses(false, first, end); }

void CRecentPhrases::AddClauses(bool fromResult, int first, int end) {
  const CHenkanContext& c = *pContext;
  const uint8_t* yomi = fromResult ? c.abResultYomi : c.abAccYomi;
  const uint8_t* attr = fromResult ? c.abResultYomiAttr : c.abAccYomiAttr;
  const char16_t* hyoki = fromResult ? c.wResultHyoki : c.wAccHyoki;
  const BUNSETSUREC* recs = fromResult ? c.aResultBunsetsu : c.aAccBunsetsu;
  for (int k = std::max(first, 0); k < end; ++k) {
    CLAUSESPAN s;
    if (!(fromResult ? c.bResultSpan(k, &s) : c.bAccSpan(k, &s))) continue;
    if (s.nYomi() <= 0 || s.nHyokiBytes() <= 0) continue;
    bAdd(yomi + s.y0, attr + s.y0, s.nYomi(), hyoki + s.h0 / 2, s.nHyokiBytes(), recs[k]);
  }
}

const char16_t* CRecentPhrases::pHyokiBytes(const PHRASEENTRY& e, char16_t* out) const {
  std::memcpy(out, pools_[2].data + e.hyokiOff, e.hyokiLen);
  out[e.hyokiLen / 2] = 0;
  return out;
}

int CRecentPhrases::nAge(const PHRASEENTRY& e) const {
  return (sentence_ + kSentences - e.sentence) % kSentences;
}

bool CRecentPhrases::bEndsSentence(int i) const {
  if (i >= nCount() - 1) return true;
  const PHRASEENTRY& a = Entry(i);
  const PHRASEENTRY& b = Entry(i + 1);
  return a.sentence != b.sentence || (b.yomiLen > 0 && IsBracket(pYomi(b)[0]));
}

int CRecentPhrases::nSentenceStart(int i) const {
  while (i > 0 && Entry(i - 1).sentence == Entry(i).sentence) --i;
  return i;
}

int CRecentPhrases::nEndingClass(int i) const {
  const PHRASEENTRY& e = Entry(i);
  if (e.flags == 0) return -1;
  if (e.attr.b[12] & 0x20) return 1;
  if (e.bunClass == 7) return 3;
  const int len = e.yomiLen, head = e.headLen;
  if (head >= len) return bEndsSentence(i) ? 2 : 0;
  const uint8_t* t = pYomi(e) + head;
  int g = len - head;
  const uint8_t last = t[g - 1];
  if (last == ',' || last == '.' || last == 0xA1 || last == 0xA4) {
    if (g == 1) return 2;
    --g;
  }
  const auto U = [](const char* s) { return reinterpret_cast<const uint8_t*>(s); };
  if ((g >= 3 && EndsWith(t, g, U(kDesu), 3)) || (g >= 4 && EndsWith(t, g, U(kDearu), 4))) return 3;
  if (g >= 3 && BeginsOrEnds(t, g, kDeha)) return 1;
  if (g >= 2) {
    if (BeginsOrEnds(t, g, kKara)) return 1;
    if (BeginsOrEnds(t, g, kNiha) || BeginsOrEnds(t, g, kGa)) return 3;
  }
  for (uint8_t b : {t[0], t[g - 1]}) {
    if (b == 0xA6 || b == 0xCA) return 3;                           // ｦ ﾊ
    if (b == 0xB6 || b == 0xC4 || b == 0xD3 || b == 0xD4) return 2;  // ｶ ﾄ ﾓ ﾔ
    if (b == 0xC6 || b == 0xCD) return 1;                           // ﾆ ﾍ
  }
  if (g < 2) return 0;
  if (BeginsOrEnds(t, g, kDa) || BeginsOrEnds(t, g, kDe)) return 1;
  return 0;
}

// The rescan tries phrases as it walks the sentence; whatever it added is taken out again.
void CRecentPhrases::Save() {
  saved_ = 1;
  savedNext_ = next_;
  savedSentence_ = sentence_;
  savedOldest_ = oldest_;
  std::memcpy(savedEntries_, entries_, sizeof(entries_));
  std::memcpy(savedPools_, pools_, sizeof(pools_));
}

void CRecentPhrases::Restore() {
  if (!saved_) return;
  next_ = savedNext_;
  sentence_ = savedSentence_;
  oldest_ = savedOldest_;
  std::memcpy(entries_, savedEntries_, sizeof(entries_));
  std::memcpy(pools_, savedPools_, sizeof(pools_));
  saved_ = 0;
}

// Sentence analyser ------------------------------------------------------------------------------

int CSentenceAnalyzer::nDemonstrative(const char16_t* hyoki, int units, const uint8_t* tail,
                                      int tailLen, int* code) {
  for (const Adnominal& a : kAdnominals) {
    int m = 0;
    while (a.form[m]) ++m;
    if (units < m || std::memcmp(hyoki, a.form, size_t(m) * 2) != 0) continue;
    const int tl = int(std::strlen(a.tail));
    if (tl == 0 ? units != m
                : !(tailLen == tl && std::memcmp(tail, a.tail, size_t(tl)) == 0))
      continue;
    *code = SameText(a.form, m, u"その") ? 93 : SameText(a.form, m, u"それら") ? 29 : 21;
    return 1;
  }
  for (const char16_t* p : kPronouns) {
    int m = 0;
    while (p[m]) ++m;
    if (units < m || std::memcmp(hyoki, p, size_t(m) * 2) != 0) continue;
    const bool de = tailLen == 2 && tail[0] == 0xC3 && tail[1] == 0xDE;
    if (de || tailLen < 1 || tailLen > 3) continue;
    *code = 40;
    return 2;
  }
  return 0;
}

bool CSentenceAnalyzer::bAcceptCandidate(const WORDATTR& attr) const {
  if (!running) return true;
  return !(trialKind == 8 && (demoCode & 0x10) && attr.b[10] == 0);
}

bool CSentenceAnalyzer::bMarkCandidate(char16_t* text) const {
  if (!running || !trialKind) return true;
  int n = 0;
  while (text[n]) ++n;
  if (n > 62) {
    text[0] = 0;
    return false;
  }
  std::memmove(text + 1, text, size_t(n + 1) * 2);
  text[0] = 0xFF03;
  return true;
}

bool CSentenceAnalyzer::bExcludedNoun(const uint8_t* yomi, int len, bool afterPronoun) const {
  const auto in = [&](const auto& list) {
    for (const char* w : list) {
      const int m = int(std::strlen(w));
      if (len == m && std::memcmp(yomi, w, size_t(m)) == 0) return true;
    }
    return false;
  };
  return afterPronoun ? in(kExcludedAfterPronoun) : in(kExcludedNouns);
}

// The rescan -------------------------------------------------------------------------------------

int CSentenceAnalyzer::nRescanSegments() {
  CHenkanContext& c = *pContext;
  CHenkanEngine& e = *pEngine;
  if (c.nBunsetsu <= 0) return 0;
  // The re-analysis's clause window and marks, made afresh: the walk reads its punctuation,
  // particle and predicate marks, and its tests decide how far a demonstrative reaches.
  e.SetClauseWindow();
  e.MarkClauses();
  const int first = e.raS, end = e.raE;
  if (end <= first) return 0;
  // Whatever the rescan does to the ring, the sentence number included, is undone at its end.
  phrases.Save();
  if (!phrases.bEmpty()) {
    const PHRASEENTRY& newest = phrases.Entry(phrases.nCount() - 1);
    const uint8_t last = newest.yomiLen ? phrases.pYomi(newest)[newest.yomiLen - 1] : 0;
    if (newest.sentence == phrases.nSentence() && last != 0xA4 && last != ',' && c.nJoinYomi == 0)
      phrases.NextSentence();
  }
  running = 1;
  const int rewritesBefore = e.nRewrites;
  int runStart = first;
  for (int i = first; i < end; ++i) {
    if (!(e.raMarks[i].punct & 0xCF) && i < end - 1) continue;
    nAnalyseRun(runStart, i);
    phrases.NextSentence();
    runStart = i + 1;
  }
  running = 0;
  trialKind = 0;
  spanStart = spanEnd = 0;
  phrases.Restore();
  return e.nRewrites - rewritesBefore;
}

// One run of clauses up to a sentence delimiter: its break positions, then each clause in turn,
// a demonstrative trying the clauses of its scope against the recent phrases before the clause
// itself becomes a phrase of the current sentence.
int CSentenceAnalyzer::nAnalyseRun(int first, int last) {
  CHenkanEngine& e = *pEngine;
  int nb = 0;
  for (int i = first; i < last && nb < 8; ++i) {
    const CLAUSEMARK& m = e.raMarks[i];
    int n = 0, units = 0;
    const uint8_t* y = e.pClauseYomi(i, &n);
    const BUNSETSUREC* rec = e.GetClauseRec(i);
    if (!y || !rec) continue;
    const int tail = std::min<int>(rec->tailYomiLen, n);
    bool brk = (m.punct & 0x20) || (m.punct & 0x10);
    brk = brk || (tail > 0 && (EndsWith(y, n, reinterpret_cast<const uint8_t*>(kGa), 2) ||
                               y[n - 1] == 0xD3));  // ｶﾞ, ﾓ
    const char16_t* h = e.pClauseHyoki(i, &units);
    if (h && i > first && rec->headHyokiLen == 4 && units >= 2 && h[0] == u'以' && h[1] == u'上') {
      int pn = 0;
      const uint8_t* py = e.pClauseYomi(i - 1, &pn);
      brk = brk || (py && EndsWith(py, pn, reinterpret_cast<const uint8_t*>(kAru), 2));
    }
    if (brk) breaks_[nb++] = int16_t(i);
  }
  breaks_[nb++] = int16_t(last);
  breaks_[nb] = -1;

  int changed = 0;
  int scopeStart = first, k = 0;
  for (int s = first; s <= last; ++s) {
    while (breaks_[k] >= 0 && breaks_[k] < s) scopeStart = breaks_[k++] + 1;
    const int scopeEnd = breaks_[k] >= 0 ? breaks_[k] : last;
    int n = 0, units = 0;
    const uint8_t* y = e.pClauseYomi(s, &n);
    const char16_t* h = e.pClauseHyoki(s, &units);
    const BUNSETSUREC* rec = e.GetClauseRec(s);
    if (!y || !h || !rec || n <= 0 || units <= 0) continue;
    int tail = std::min<int>(rec->tailYomiLen, n);
    int formUnits = units;
    // それに as one word may still be the pronoun それ with the particle に.
    if (!phrases.bEmpty() && s < last && tail == 0 && SameText(h, units, u"それに") && y[n - 1] == 0xC6) {
      formUnits = 2;
      tail = 1;
    }
    int code = 0;
    const int kind = nDemonstrative(h, formUnits, y + n - tail, tail, &code);
    if (kind && !phrases.bEmpty()) {
      demoCode = int16_t(code);
      RefreshHistoryPhrases();
      spanStart = int16_t(s);
      changed += kind == 1 ? nTryAdnominal(s, scopeStart, scopeEnd) : nTryPronoun(s, scopeStart, scopeEnd);
      demoCode = 0;
    }
    // The clause as it now stands becomes a phrase of the current sentence.
    y = e.pClauseYomi(s, &n);
    h = e.pClauseHyoki(s, &units);
    int an = 0;
    const uint8_t* attr = e.pClauseYomiAttr(s, &an);
    if (y && h && attr && an == n) phrases.bAdd(y, attr, n, h, units * 2, *e.GetClauseRec(s));
  }
  return changed;
}

// Phrases the user took from the committed history carry the history's attributes; the
// dictionary's word of the same written form gives them theirs before they are compared.
void CSentenceAnalyzer::RefreshHistoryPhrases() {
  CHenkanEngine& e = *pEngine;
  for (int j = 0; j < phrases.nSavedCount(); ++j) {
    PHRASEENTRY& p = phrases.EntryToRefresh(j);
    if (!(p.flags & 0x400000u) || !phrases.bEndsSentence(j) || p.headLen == 0 || p.headLen > 32)
      continue;
    char16_t form[130];
    phrases.pHyokiBytes(p, form);
    const int units = std::min<int>(p.headHyokiLen, p.hyokiLen) / 2;
    if (!e.bPrepareCandSearch(phrases.pYomi(p), p.headLen)) continue;
    for (int r = e.nSearchCand(7), guard = 0; r == 1 && guard < 512; r = e.nSearchCand(8), ++guard) {
      if (e.lookHyokiLen != units || std::memcmp(e.lookHyoki, form, size_t(units) * 2) != 0) continue;
      p.flags = e.lookCandId & kBunCandIdMask;
      std::memcpy(p.attr.b, e.lookAttr, sizeof(p.attr.b));
      break;
    }
  }
}

// Adnominal demonstrative: the clauses that follow, within its scope, while they can still be
// what it points at (at most two nouns or one verb after the first).
int CSentenceAnalyzer::nTryAdnominal(int demo, int scopeStart, int scopeEnd) {
  CHenkanEngine& e = *pEngine;
  int x = -1, y = -1;
  e.bFindAnchor(demo, scopeEnd, &x, &y);
  e.raAnchor = int16_t(x);
  e.raAnchor2 = int16_t(y);
  int nouns = 0, verbs = 0;
  for (int b = demo + 1; b <= scopeEnd; ++b) {
    int n = 0;
    const uint8_t* r = e.pClauseYomi(b, &n);
    const BUNSETSUREC* rec = e.GetClauseRec(b);
    if (!r || !rec || n <= 0) break;
    if (r[0] == '"' || r[0] == ']' || r[0] == 0xA3) break;
    if (b > demo + 1) {
      const int cls = rec->bunClass;
      if (cls == 8) ++verbs;
      else if ((cls == 2 && rec->tailYomiLen) || cls == 4 || cls == 6 || cls == 16 || cls == 20 || cls == 22)
        ++nouns;
      if (verbs > 1 || nouns > 2 || (verbs && nouns)) break;
    }
    const int head = n - std::min<int>(rec->tailYomiLen, n);
    if (head <= 0 || bExcludedNoun(r, head, false) || !bReaches(demo, b)) continue;
    const int result = nSearchRing(demo, b, 1, scopeStart);
    if (result >= 0) return result;
  }
  return 0;
}

// Whether the demonstrative's reach, as the re-analysis judges a particle and its predicate,
// takes in the target clause.
bool CSentenceAnalyzer::bReaches(int a, int b) const {
  CHenkanEngine& e = *pEngine;
  const CLAUSEMARK* m = e.raMarks;
  if (b >= kMarkRecords || !e.bNoParticleClash(a + 1, b - 1, m[a].particles & 0xFF600000u) ||
      !e.bNoFarPredicate(a, b) || !e.bNextClauseFits(a, b)) {
    return false;
  }
  const uint8_t after1 = a + 1 < kMarkRecords ? m[a + 1].change : 0;
  const uint8_t after2 = a + 2 < kMarkRecords ? m[a + 2].change : 0;
  if (m[b].change || (after1 & 0x04) || (after2 & 0x08)) {
    if (b != e.raAnchor || (after1 & 0x04) || (after2 & 0x08) || !(m[a].particles & (kPtWo | kPtNi)))
      return false;
    if ((m[b - 1].particles & kPtGa) && (m[b].change & 0x04) && e.bHasRelationClass(b - 1)) return true;
    return b - a > 2 && (m[b - 2].particles & kPtGa) && (m[b].change & 0x08) &&
           e.bHasRelationClass(b - 2);
  }
  return !(m[a].particles & kPtWa) || b == e.raAnchor || (e.raAnchor >= 0 && b == e.raAnchor + 1);
}

// Pronoun: its dependent within the scope (a clause ending in a case particle that the pronoun's
// own particle does not come back before), else the clauses on either side of it.
int CSentenceAnalyzer::nTryPronoun(int p, int scopeStart, int scopeEnd) {
  CHenkanEngine& e = *pEngine;
  int x = -1, y = -1;
  const bool focus = e.bFindAnchor(p, scopeEnd, &x, &y);
  e.raAnchor = int16_t(x);
  e.raAnchor2 = int16_t(y);
  const int rangeEnd = focus ? x : scopeEnd;
  int targets[2] = {-1, -1};
  for (int b = p + 1; b <= rangeEnd && b < kMarkRecords; ++b) {
    if ((e.raMarks[b].tail & 0x44) &&
        e.bNoParticleClash(p + 1, b - 1, e.raMarks[p].particles & 0xFF600000u)) {
      targets[0] = b;
      break;
    }
  }
  if (targets[0] < 0) {
    targets[0] = p - 1 >= scopeStart ? p - 1 : -1;
    targets[1] = p + 1 <= scopeEnd ? p + 1 : -1;
  }
  for (int t : targets) {
    if (t < 0) continue;
    int n = 0;
    const uint8_t* r = e.pClauseYomi(t, &n);
    const BUNSETSUREC* rec = e.GetClauseRec(t);
    if (!r || !rec) continue;
    const int head = n - std::min<int>(rec->tailYomiLen, n);
    if (head <= 0 || bExcludedNoun(r, head, true)) continue;
    const int result = nSearchRing(p, t, 2, scopeStart);
    if (result >= 0) return result;
  }
  return 0;
}

// The ring, for one target: the phrases of the current sentence first when the demonstrative
// stands far enough into it, then the sentences before, newest first, as far back as the
// demonstrative's kind reaches. 1 when the target changed, 0 when it already agreed with a
// phrase, -1 when no phrase served.
int CSentenceAnalyzer::nSearchRing(int demo, int target, int kind, int sentenceStart) {
  const int count = phrases.nCount();
  const int current = phrases.nSentence();
  int tries = 0;
  int i = count - 1;
  // The phrases of the current sentence (added by this rescan) end the ring.
  int ownStart = count;
  while (ownStart > 0 && phrases.Entry(ownStart - 1).sentence == current) --ownStart;
  if (ownStart < count && demo - sentenceStart > 2) {
    const int r = nTrySentence(ownStart, count - 1, 0, kind, target, &tries);
    if (r >= 0) return r;
  }
  i = ownStart - 1;
  const int reach = kind == 1 ? 4 : 2;
  while (i >= 0) {
    const int start = phrases.nSentenceStart(i);
    const int age = phrases.nAge(phrases.Entry(i));
    if (age > reach) break;
    const int r = nTrySentence(start, i, age, kind, target, &tries);
    if (r >= 0) return r;
    i = start - 1;
  }
  return -1;
}

// The phrases of one sentence by their ending: those that end with a topic or object first
// (oldest first), then the listing ones, then those that lead on (newest first).
int CSentenceAnalyzer::nTrySentence(int first, int last, int age, int kind, int target, int* tries) {
  CHenkanEngine& e = *pEngine;
  const BUNSETSUREC* alt = e.GetAltClauseRec(target);
  const bool runnerUp = alt && alt->tailYomiLen != 255;
  for (int cls : {3, 2, 1, 0}) {
    if (cls == 0 && kind != 1) break;
    if (kind == 2 && cls < age - 1) continue;
    const bool newestFirst = cls <= 1;
    for (int j = newestFirst ? last : first; newestFirst ? j >= first : j <= last; j += newestFirst ? -1 : 1) {
      if (phrases.nEndingClass(j) != cls) continue;
      for (int mode = 1; mode <= (runnerUp ? 2 : 1); ++mode) {
        const int r = nTryEntry(target, mode, j, age, cls, (*tries)++);
        if (r >= 0) return r;
      }
    }
  }
  return -1;
}

// One phrase against the target (its present analysis, mode 1, or its runner-up, mode 2), by
// the trials the demonstrative's code allows: the same word (1), a word of the phrase's
// categories (4), the phrase itself (8, on the first two tries only).
int CSentenceAnalyzer::nTryEntry(int target, int mode, int j, int age, int cls, int tryIndex) {
  const PHRASEENTRY& e = phrases.Entry(j);
  char16_t form[130];
  phrases.pHyokiBytes(e, form);
  const int units = std::min<int>(e.headHyokiLen, e.hyokiLen) / 2;
  if (units <= 0 || e.headLen == 0) return -1;
  form[units] = 0;
  // A target that already shows the phrase's word agrees with it: nothing more to look for.
  CHenkanEngine& eng = *pEngine;
  int n = 0, hu = 0;
  const uint8_t* y = eng.pClauseYomi(target, &n);
  const char16_t* h = eng.pClauseHyoki(target, &hu);
  const BUNSETSUREC* rec = mode == 2 ? eng.GetAltClauseRec(target) : eng.GetClauseRec(target);
  if (!y || !h || !rec) return -1;
  const int head = n - std::min<int>(rec->tailYomiLen, n);
  const int present = std::min<int>(eng.GetClauseRec(target)->headHyokiLen / 2, hu);
  if (mode == 1 && head == e.headLen && std::memcmp(y, phrases.pYomi(e), size_t(head)) == 0 &&
      present == units && std::memcmp(h, form, size_t(units) * 2) == 0) {
    return 0;
  }
  if ((demoCode & 0x01) && age <= 4 && bSameWordTrial(target, mode, e, form)) return 1;
  if ((demoCode & 0x04) && age <= 3) {
    const int r = nCategoryTrial(target, mode, e, form);
    if (r >= 0) return r;
  }
  if ((demoCode & 0x08) && tryIndex < 2 && age <= 3 && cls >= age &&
      bOfferEntryTrial(target, mode, e, form)) {
    return 1;
  }
  return -1;
}

namespace {

// The target's head reading under the analysis of the mode; false when it has none.
bool TargetHead(const CHenkanEngine& e, int target, int mode, const uint8_t** y, int* head) {
  int n = 0;
  *y = e.pClauseYomi(target, &n);
  const BUNSETSUREC* rec = mode == 2 ? e.GetAltClauseRec(target) : e.GetClauseRec(target);
  if (!*y || !rec || rec->tailYomiLen == 255) return false;
  *head = n - std::min<int>(rec->tailYomiLen, n);
  return *head > 0 && *head <= 32;
}

// The candidate the look-up left in the engine, as the re-analysis's rewrite takes one.
void TakeLookedUp(const CHenkanEngine& e, const char16_t* partner, PAIRRESULT* r) {
  std::memset(r, 0, sizeof(*r));
  r->candId = e.lookCandId & kBunCandIdMask;
  const int n = std::clamp<int>(e.lookHyokiLen, 0, 64);
  std::memcpy(r->written, e.lookHyoki, size_t(n) * 2);
  r->codeLen = std::min<uint32_t>(e.lookData1Len, 12);
  std::memcpy(r->codes, e.lookData1, r->codeLen);
  const uint32_t extra = std::min<uint32_t>(e.lookData2Len, 18);
  r->extraLen = extra - extra % 3;
  std::memcpy(r->extra, e.lookData2, r->extraLen);
  std::memcpy(r->attr, e.lookAttr, sizeof(r->attr));
  for (int k = 0; k < 64 && partner[k]; ++k) r->partner[k] = partner[k];
}

// Codes of extra data triples (from byte 3) that are not unit codes.
bool SharesCode(const uint8_t* a, int an, const uint8_t* b, int bn) {
  for (int i = 3; i + 2 < an && an <= 18; i += 3) {
    if (a[i + 1] & 0x08) continue;
    for (int k = 3; k + 2 < bn && bn <= 18; k += 3) {
      if (!(b[k + 1] & 0x08) && b[k] == a[i]) return true;
    }
  }
  return false;
}

}  // namespace

// Whether the target's head reading (under the mode's analysis) is the phrase's head reading.
bool CSentenceAnalyzer::bTargetHasPhraseHead(int target, int mode, const PHRASEENTRY& e,
                                             const uint8_t** y, int* head) const {
  return TargetHead(*pEngine, target, mode, y, head) && *head == e.headLen &&
         std::memcmp(*y, phrases.pYomi(e), size_t(*head)) == 0;
}

// Trial 1: the phrase's word under the target's reading, when the dictionary has it.
bool CSentenceAnalyzer::bSameWordTrial(int target, int mode, const PHRASEENTRY& e, const char16_t* form) {
  CHenkanEngine& eng = *pEngine;
  const uint8_t* y = nullptr;
  int head = 0;
  if (!bTargetHasPhraseHead(target, mode, e, &y, &head)) return false;
  const int units = int(std::char_traits<char16_t>::length(form));
  if (!eng.bPrepareCandSearch(y, head)) return false;
  for (int r = eng.nSearchCand(7), guard = 0; r == 1 && guard < 512; r = eng.nSearchCand(8), ++guard) {
    if (eng.lookHyokiLen != units || std::memcmp(eng.lookHyoki, form, size_t(units) * 2) != 0) continue;
    PAIRRESULT cand;
    TakeLookedUp(eng, form, &cand);
    return bApply(target, mode, 1, cand);
  }
  return false;
}

// Trial 4: a word of the target's reading that shares a topic or semantic code with the phrase.
// 1 applied, 0 when the present word is that word already, -1 when there is none.
int CSentenceAnalyzer::nCategoryTrial(int target, int mode, const PHRASEENTRY& e, const char16_t* form) {
  CHenkanEngine& eng = *pEngine;
  const uint8_t* y = nullptr;
  int head = 0;
  if (e.extra2Len <= 3 || !TargetHead(eng, target, mode, &y, &head)) return -1;
  int hu = 0;
  const char16_t* h = eng.pClauseHyoki(target, &hu);
  const int present = std::min<int>(eng.GetClauseRec(target)->headHyokiLen / 2, hu);
  if (!eng.bPrepareCandSearch(y, head)) return -1;
  for (int r = eng.nSearchCand(7), guard = 0; r == 1 && guard < 512; r = eng.nSearchCand(8), ++guard) {
    if (!SharesCode(e.extra2, e.extra2Len, eng.lookData2, int(std::min<uint32_t>(eng.lookData2Len, 18))))
      continue;
    if (mode == 1 && h && eng.lookHyokiLen == present &&
        std::memcmp(eng.lookHyoki, h, size_t(present) * 2) == 0) {
      return 0;
    }
    PAIRRESULT cand;
    TakeLookedUp(eng, form, &cand);
    return bApply(target, mode, 4, cand) ? 1 : -1;
  }
  return -1;
}

// Trial 8: the phrase itself, for a target of its reading, unless it is a pronoun, of an
// excluded category or of a class that cannot stand there.
bool CSentenceAnalyzer::bOfferEntryTrial(int target, int mode, const PHRASEENTRY& e,
                                         const char16_t* form) {
  const uint8_t* y = nullptr;
  int head = 0;
  if (!bTargetHasPhraseHead(target, mode, e, &y, &head)) return false;
  const int units = int(std::char_traits<char16_t>::length(form));
  if (units * 2 > 60 || e.bunClass >= 32) return false;
  for (const char16_t* p : kPronouns) {
    if (SameText(form, units, p)) return false;
  }
  if ((demoCode & 0x20) && (e.attr.b[10] & 0x20) && e.bunClass == 0) return false;
  for (int k = 3; k + 2 < e.extra2Len && e.extra2Len <= 18; k += 3) {
    const uint16_t item = uint16_t(e.extra2[k] << 8 | e.extra2[k + 1]);
    if ((demoCode & 0x10) && (item == 0xA088 || item == 0xA18F)) return false;
    if (demoCode & 0x40) continue;
    if (e.extra2[k] == 16) return false;
    for (uint16_t x : kExcludedCategories) {
      if (item == x) return false;
    }
  }
  PAIRRESULT cand;
  std::memset(&cand, 0, sizeof(cand));
  cand.candId = e.flags & kBunCandIdMask;
  std::memcpy(cand.written, form, size_t(units) * 2);
  cand.codeLen = std::min<uint32_t>(e.extra1Len, 12);
  std::memcpy(cand.codes, e.extra1, cand.codeLen);
  cand.extraLen = std::min<uint32_t>(e.extra2Len, 18);
  std::memcpy(cand.extra, e.extra2, cand.extraLen);
  std::memcpy(cand.attr, e.attr.b, sizeof(cand.attr));
  std::memcpy(cand.partner, form, size_t(units) * 2);
  return bApply(target, mode, 8, cand);
}

bool CSentenceAnalyzer::bApply(int target, int mode, int kind, const PAIRRESULT& r) {
  trialKind = int16_t(kind);
  spanEnd = int16_t(target);
  const bool ok = pEngine->bApplyCandidate(target, mode, r);
  trialKind = 0;
  return ok;
}

}  // namespace ovra::core
