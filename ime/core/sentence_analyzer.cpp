#include "ime/core/sentence_analyzer.h"

#include <algorithm>
#include <cstring>

#include "ime/core/henkan_context.h"
#include "ime/core/henkan_engine.h"

namespace ovra::core {

using namespace ovra::dic;

namespace {

bool IsSentenceEnd(uint8_t b) { return b == '!' || b == '?' || b == '.' || b == 0xA1; }
bool IsBracket(uint8_t b) {
  return b == '(' || b == ')' || b == '[' || b == ']' || b == '{' || b == '}' || b == 0xA2 ||
         b == 0xA3;
}
bool EndsWith(const uint8_t* t, int n, const uint8_t* s, int m) {
  return n >= m && std::memcmp(t + n - m, s, size_t(m)) == 0;
}
bool BeginsWith(const uint8_t* t, int n, const uint8_t* s, int m) {
  return n >= m && std::memcmp(t, s, size_t(m)) == 0;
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
  const CHenkanContext& c = *pContext;
  end = std::min<int>(end, std::min<int>(c.nResultBunsetsu, 100));
  for (int k = std::max(first, 0); k < end; ++k) {
    const int y0 = c.awResultYomiEnd[k], y1 = c.awResultYomiEnd[k + 1];
    const int h0 = c.awResultHyokiEnd[k], h1 = c.awResultHyokiEnd[k + 1];
    if (y0 < 0 || y1 <= y0 || y1 > 200 || h0 < 0 || h1 <= h0 || h1 > 200 || (h0 & 1)) continue;
    bAdd(c.abResultYomi + y0, c.abResultYomiAttr + y0, y1 - y0, c.wResultHyoki + h0 / 2, h1 - h0,
         c.aResultBunsetsu[k]);
  }
  NextSentence();
}

void CRecentPhrases::AddFromAccumulated(int first, int end) {
  const CHenkanContext& c = *pContext;
  end = std::min<int>(end, std::min<int>(c.nAccBunsetsu, 100));
  for (int k = std::max(first, 0); k < end; ++k) {
    const int y0 = c.awAccYomiEnd[k], y1 = c.awAccYomiEnd[k + 1];
    const int h0 = c.awAccHyokiEnd[k], h1 = c.awAccHyokiEnd[k + 1];
    if (y0 < 0 || y1 <= y0 || y1 > 200 || h0 < 0 || h1 <= h0 || h1 > 200 || (h0 & 1)) continue;
    bAdd(c.abAccYomi + y0, c.abAccYomiAttr + y0, y1 - y0, c.wAccHyoki + h0 / 2, h1 - h0,
         c.aAccBunsetsu[k]);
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

bool CSentenceAnalyzer::bExcludedNoun(const uint8_t* yomi, int len) const {
  for (const char* w : kExcludedNouns) {
    const int m = int(std::strlen(w));
    if (len == m && std::memcmp(yomi, w, size_t(m)) == 0) return true;
  }
  return false;
}

int CSentenceAnalyzer::nRescanSegments() {
  CHenkanContext& c = *pContext;
  const int n = c.nBunsetsu;
  if (n <= 0) return 0;
  // Whatever the rescan does to the ring, the sentence number included, is undone at its end.
  phrases.Save();
  if (!phrases.bEmpty()) {
    const PHRASEENTRY& newest = phrases.Entry(phrases.nCount() - 1);
    const uint8_t last = newest.yomiLen ? phrases.pYomi(newest)[newest.yomiLen - 1] : 0;
    if (newest.sentence == phrases.nSentence() && last != 0xA4 && last != ',' && c.nJoinYomi == 0)
      phrases.NextSentence();
  }
  running = 1;
  int changed = 0;
  int runStart = 0;
  for (int k = 0; k < n; ++k) {
    const int y0 = c.pYomiEnd[k], y1 = c.pYomiEnd[k + 1];
    const bool runEnds = k == n - 1 || (y1 > y0 && IsSentenceEnd(c.pYomi[y1 - 1]));
    if (!runEnds) continue;
    for (int s = runStart; s <= k; ++s) {
      const BUNSETSUREC& rec = c.pBunsetsu[s];
      const int sy0 = c.pYomiEnd[s], sy1 = c.pYomiEnd[s + 1];
      const int sh0 = c.pHyokiEnd[s], sh1 = c.pHyokiEnd[s + 1];
      if (sy1 <= sy0 || sh1 <= sh0) continue;
      const int tail = std::min<int>(rec.tailYomiLen, sy1 - sy0);
      int code = 0;
      const int kind = nDemonstrative(c.pHyoki + sh0 / 2, (sh1 - sh0) / 2, c.pYomi + sy1 - tail,
                                      tail, &code);
      if (kind == 1 && !phrases.bEmpty() && s < k) changed += nTryAdnominal(s, k, code);
      phrases.bAdd(c.pYomi + sy0, c.pYomiAttr + sy0, sy1 - sy0, c.pHyoki + sh0 / 2, sh1 - sh0, rec);
    }
    phrases.NextSentence();
    runStart = k + 1;
  }
  running = 0;
  trialKind = 0;
  phrases.Restore();
  return changed;
}

// The noun right after an adnominal demonstrative takes the written form a recent phrase gave
// its reading, when the dictionary has that word for it.
int CSentenceAnalyzer::nTryAdnominal(int demo, int last, int code) {
  CHenkanContext& c = *pContext;
  const int b = demo + 1;
  if (b > last) return 0;
  const BUNSETSUREC& target = c.pBunsetsu[b];
  const int y0 = c.pYomiEnd[b], y1 = c.pYomiEnd[b + 1];
  const uint8_t first = c.pYomi[y0];
  if (first == '"' || first == ']' || first == 0xA3) return 0;
  const int head = y1 - y0 - std::min<int>(target.tailYomiLen, y1 - y0);
  if (head <= 0 || head > 32 || bExcludedNoun(c.pYomi + y0, head)) return 0;
  demoCode = int16_t(code);
  // Sentences from the newest back, at most four old; in each, the phrases by their ending.
  const int count = phrases.nCount();
  int i = count - 1;
  while (i >= 0) {
    const int start = phrases.nSentenceStart(i);
    if (phrases.nAge(phrases.Entry(i)) > 4) break;
    for (int cls : {3, 2, 1, 0}) {
      const bool newestFirst = cls <= 1;
      for (int j = newestFirst ? i : start; newestFirst ? j >= start : j <= i; j += newestFirst ? -1 : 1) {
        const PHRASEENTRY& e = phrases.Entry(j);
        if (phrases.nEndingClass(j) != cls) continue;
        if (e.headLen != head || std::memcmp(phrases.pYomi(e), c.pYomi + y0, size_t(head)) != 0)
          continue;
        trialKind = 1;
        if (bApplyPhrase(b, e)) {
          trialKind = 0;
          return 1;
        }
        trialKind = 0;
      }
    }
    i = start - 1;
  }
  return 0;
}

bool CSentenceAnalyzer::bApplyPhrase(int clause, const PHRASEENTRY& e) {
  CHenkanContext& c = *pContext;
  CHenkanEngine& engine = *pEngine;
  BUNSETSUREC& rec = c.pBunsetsu[clause];
  char16_t form[130];
  phrases.pHyokiBytes(e, form);
  const int units = std::min<int>(e.headHyokiLen / 2, e.hyokiLen / 2);
  const int h0 = c.pHyokiEnd[clause], h1 = c.pHyokiEnd[clause + 1];
  const int oldHead = std::min<int>(rec.headHyokiLen, h1 - h0) / 2;
  if (units <= 0 || (oldHead == units && std::memcmp(c.pHyoki + h0 / 2, form, size_t(units) * 2) == 0))
    return false;
  // The dictionary must have that written form for the reading.
  uint8_t yomi[33] = {};
  std::memcpy(yomi, phrases.pYomi(e), e.headLen);
  char16_t hyoki[kCandHyokiUnits + 1] = {};
  uint8_t attr[16] = {};
  DICCANDREC r = {};
  r.pYomi = yomi;
  r.pHyoki = hyoki;
  r.pAttr = attr;
  bool found = false;
  uint32_t candId = 0;
  for (int guard = 0; guard < 512 && !found; ++guard) {
    std::memset(hyoki, 0, sizeof(hyoki));
    const bool ok = guard == 0 ? engine.bSearch(&r, nullptr) : engine.bSearchNext(&r, nullptr);
    if (!ok || r.nStatus == 0) break;
    const int n = std::clamp<int>(r.nHyokiLen, 0, int(kCandHyokiUnits));
    if (n == units && std::memcmp(hyoki, form, size_t(units) * 2) == 0) {
      found = true;
      candId = r.nCandId;
    }
  }
  if (!found) return false;
  const int delta = 2 * (units - oldHead);
  if (c.nFixedHyokiLen + c.nHyokiLen + delta > kMaxHyokiBytes) return false;
  const int tailStart = h0 + 2 * oldHead;
  std::memmove(c.pHyoki + (tailStart + delta) / 2, c.pHyoki + tailStart / 2,
               size_t(c.nHyokiLen - tailStart));
  std::memcpy(c.pHyoki + h0 / 2, form, size_t(units) * 2);
  for (int k = clause + 1; k <= c.nBunsetsu; ++k) c.pHyokiEnd[k] = int16_t(c.pHyokiEnd[k] + delta);
  c.nHyokiLen = int16_t(c.nHyokiLen + delta);
  rec.headHyokiLen = uint8_t(2 * units);
  rec.flags = (rec.flags & ~kBunCandIdMask) | (candId & kBunCandIdMask);
  rec.attr = e.attr;
  return true;
}

}  // namespace ovra::core
