// Grammar rule sets and attached-word matching: extending a word entry by one inflection ending
// (InflectEntry) or by attached words (AttachStep). The attached words of an entry are followed
// through a ring of cursors: every cursor is an attached word being read (pending while only a
// longer key can still match) or a matched word after which the next one may begin; the entry
// keeps the window of ring slots its last step wrote.
#include <algorithm>
#include <cstring>

#include "ime/core/grammar_set.h"
#include "ime/core/henkan_engine.h"
#include "ime/core/number_notation.h"

namespace ovra::core {

namespace {

// A word of class 0x40 (adnominals, conjunctions, interjections, prefixes, single kanji) that is
// neither adnominal, conjunction nor interjection takes no attached word.
bool StandsAlone(uint8_t cls, uint8_t a11) { return (cls & 0x40) && !(a11 & 0x70); }

}  // namespace

void CHenkanEngine::SelectGrammarSet() {
  const GRAMMARSET* a = pGrammarA ? pGrammarA : &g_GrammarSetA;
  const GRAMMARSET* b = pGrammarB ? pGrammarB : &g_GrammarSetB;
  pGrammar = (pContext->optKougo == 1 && pContext->analysisModeByte != 1) ? b : a;
  attachCounter = 0;
}

int CHenkanEngine::nLookupEnding(uint8_t* records, int* longer, const uint8_t* key,
                                 int keyLen) const {
  if (longer) *longer = 0;
  if (!pGrammar || keyLen <= 0 || keyLen > kMaxRuleKeyBytes) return 0;
  ENDINGREC out[kMaxEndingRecords];
  bool lg = false;
  const int n = nLookupEndingIn(*pGrammar, out, &lg, key, keyLen);
  if (longer) *longer = lg ? 1 : 0;
  const int m = std::clamp(n, 0, kMaxEndingRecords);
  std::memcpy(records, out, size_t(m) * sizeof(ENDINGREC));
  return m;
}

int CHenkanEngine::nLookupAttached(uint8_t* records, int* longer, const uint8_t* key,
                                   int keyLen) const {
  if (longer) *longer = 0;
  if (!pGrammar || keyLen <= 0 || keyLen > kMaxRuleKeyBytes) return 0;
  ATTACHHIT out[kMaxAttachedRecords];
  bool lg = false;
  const int n = nLookupAttachedIn(*pGrammar, out, &lg, key, keyLen);
  if (longer) *longer = lg ? 1 : 0;
  const int m = std::clamp(n, 0, kMaxAttachedRecords);
  std::memcpy(records, out, size_t(m) * sizeof(ATTACHHIT));
  return m;
}

void CHenkanEngine::InflectEntry(WORDENTRY* e, const uint8_t* word) {
  const int cls = e->b[we::kClass];
  int from = e->b[we::kStemEnd];
  if (cls == 48 && from > 0) {
    --from;
    if (word[from] == 0xDE && from > 0) --from;
  }
  const int to = e->b[we::kCurEnd];
  uint8_t recs[kMaxEndingRecords * 5];
  int longer = 0;
  const int n = to > from ? nLookupEnding(recs, &longer, word + from, to - from) : 0;
  const int self = int(e - pCandTable);
  for (int i = 0; i < n; ++i) {
    const uint8_t* r = recs + 5 * i;
    const uint8_t m = r[1] & e->A(12);
    bool accept;
    if (cls == 48) {
      accept = (m & 0x0C) != 0;
    } else {
      accept = (e->A(11) & r[0] & 0x03) || (m & 0xF3);
      // An adjective stem of one kana ｲ only takes the ending ｲ itself (いい).
      if (accept && (m & 0x02) && word[0] == 0xB2 && e->b[we::kStemEnd] == 1 && word[1] != 0xB2) {
        accept = false;
      }
    }
    if (!accept) continue;
    std::memcpy(attachCond.c, r, 5);
    attachCond.c[5] = 0;
    curEntry = int16_t(self);
    nNewEntry(2, kEntryAwaitAttached, cls == 48 ? 48 : 32);
    curEntry = int16_t(self);
  }
  if (n == 0 && !longer) e->b[we::kState] = kEntryRefused;
}

bool CHenkanEngine::bCondAccepts(const uint8_t* rec) const {
  const uint8_t* cnd = attachCond.c;
  if (cnd[0] & rec[0]) return true;
  if (!(cnd[1] & rec[1]) && !(cnd[2] & rec[2])) return false;
  if (rec[3] & cnd[3] & 0xFD) {
    if (cnd[2] & rec[2] & 0x7C) return true;
    if (!((rec[3] ^ cnd[3]) & 0x02) && (!(cnd[1] & 0x08) || (rec[1] & 0x08))) return true;
  }
  return false;
}

bool CHenkanEngine::bRefuseAttach(const WORDENTRY* e, const uint8_t* rec, const uint8_t* word) const {
  const int start = attachCursor.start;
  const int end = e->b[we::kCurEnd];
  const uint8_t a = start > 0 ? word[start - 1] : 0;
  const uint8_t c = start < end ? word[start] : 0;
  const uint8_t n = start + 1 < end ? word[start + 1] : 0;
  const int i = int(e->b[we::kInflEnd]) - int(e->b[we::kStemEnd]);
  const uint8_t A12 = e->A(12), A13 = e->A(13), A14 = e->A(14), A15 = e->A(15), A10 = e->A(10);
  if (((A12 & 0x20) && i == 1) || ((A12 & 0x08) && i == 0)) {
    if (a != 0xBB && (c == 0xBE || c == 0xDA)) return true;                   // ｾ ﾚ not after ｻ
    if (a != 0xBC && c == 0xC5) return true;                                  // ﾅ not after ｼ
    if (a != 0xBE && ((c == 0xD7 && n == 0xDA) || c == 0xC7 || (c == 0xBD && n == 0xDE) ||
                      c == 0xDD)) {
      return true;
    }
    if (a != 0xBC && ((c == 0xCF && n == 0xB2) || (c == 0xD6 && n == 0xB3))) return true;
    if (a == 0xBD && c == 0xBC) return true;
  }
  if (A12 & 0x02) {
    if (i == 2 && a != 0xB8 && c == 0xC3) return true;
    if (i == 1 && a == 0xB7 && c == 0xDD) return true;
  }
  if ((A12 & 0x80) && i == 1) {
    if ((A14 & 0x20) && (A15 & 0x42) && a == 0xB3 && c == 0xC1) return true;
    if ((A13 & 0x10) && (A15 & 0x80) && a == 0xBB && c == 0xDD && n != 0xCA) return true;
  }
  if ((A12 & 0x40) && i == 0 && (A15 & 0x40) && (a == 0xCB || a == 0xB2) && c == 0xC3 && n == 0xDE) {
    return true;
  }
  if (pContext->optKougo == 1) {
    if ((A12 & 0x80) && i == 1) {
      if ((A14 & 0x80) && (A15 & 0x80) && a == 0xDD && !(c == 0xC5 && (n == 0xB2 || n == 0xB7))) {
        return true;
      }
      if ((A13 & 0x80) && (A15 & 0x20) && a == 0xB3 && c == 0xB6 && n == 0xB2) return true;
    }
    if ((A10 & 0xEC) && a != 0xDD && c == 0xC0 && n == 0xD7) return true;
    if ((A12 & 0x40) && i == 0 && (A15 & 0x40)) {
      if (a == 0xCB && c == 0xC3 && n == 0xB8) return true;
      if ((a == 0xCB || a == 0xB2) && c == 0xC1 && n == 0xCF) return true;
      if (a == 0xCB && c == 0xC3 && n == 0xDD) return true;
    }
  }
  (void)rec;
  return false;
}

// The に of purpose after a verb's continuative (買いに行く, 見に来る) wants a verb of going or
// coming after it, never a counter, and a noun of one kana (出, 似) before に is too rare to take
// a number's kana from it: where the に is a number with a counter after it (でにふん, でにじに)
// the kana are a particle and a number (で|二分, で|二時に), not 出に. Longer nouns keep their
// に (ログに|キロ, 変数に|代入).
bool CHenkanEngine::bPurposeNiBeforeCounter(const WORDENTRY* e, const uint8_t* word) const {
  const int start = attachCursor.start;
  const bool oneKanaNoun = (e->A(10) & 0x80) &&
                           (start == 1 || (start == 2 && (word[1] == 0xDE || word[1] == 0xDF)));
  if (!(e->A(12) & 0xC0) && !oneKanaNoun) return false;
  if (start >= e->b[we::kCurEnd] || word[start] != 0xC6) return false;
  const int pos = GroupStartOfClause() + anaStart + start;
  if (pos + 1 >= yomiLimit || pYomi[pos + 1] == 0xC6) return false;
  return PlainCounterAt(pYomi, pos + 1, yomiLimit);  // the everyday counters, ふん among them
}

bool CHenkanEngine::bCanFollow(const WORDENTRY* e, const uint8_t* rec, const uint8_t* word) const {
  if (attachCursor.prevId < 0 && bPurposeNiBeforeCounter(e, word)) return false;
  const int id = int16_t(uint16_t(rec[6] | (rec[7] << 8)));
  if (attachCursor.prevId >= 0) return pGrammar && bMatrixAllows(*pGrammar, attachCursor.prevId, id);
  return bCondAccepts(rec) && !bRefuseAttach(e, rec, word);
}

bool CHenkanEngine::bCanEndHere(uint8_t c4, uint8_t c5) {
  return ((c4 & 0x01) || (c4 != 0x80 && c4 != 0x08 && !(c4 & 0x02))) && !(c5 & 0x01);
}

void CHenkanEngine::PushAttachSlot(WORDENTRY* e, const uint8_t* rec) {
  const int slot = int(attachCounter % kAttachRingSlots);
  ATTACHSLOT& s = attachRing[slot];
  s = attachCursor;
  if (rec) {
    lastSlotWritten = int16_t(slot);
    std::memcpy(lastRecBytes, rec, 6);
    s.matched = 1;
    s.curId = int16_t(uint16_t(rec[6] | (rec[7] << 8)));
    for (int i = 3; i > 0; --i) {
      s.endHist[i] = s.endHist[i - 1];
      s.c4Hist[i] = s.c4Hist[i - 1];
      s.c5Hist[i] = s.c5Hist[i - 1];
    }
    s.endHist[0] = uint8_t(e->b[we::kCurEnd] | (bCanEndHere(rec[4], rec[5]) ? 0 : 0x40));
    s.c4Hist[0] = rec[4];
    s.c5Hist[0] = rec[5];
    s.count = uint8_t(s.count + 1);
  } else {
    s.matched = 0;
    s.curId = -1;
  }
  ++attachCounter;
}

bool CHenkanEngine::bAttachOne(WORDENTRY* e, const uint8_t* word) {
  ATTACHSLOT& cur = attachCursor;
  if (cur.matched) {
    cur.matched = 0;
    cur.prevId = cur.curId;
    cur.start = e->b[we::kNextStart];
    cur.curId = -1;
  }
  const int w = GroupStartOfClause() + anaStart;
  const int H = pContext->heldPos;
  if (w + cur.start < H && w + e->b[we::kCurEnd] >= H) return false;
  const int keyLen = e->b[we::kCurEnd] - cur.start;
  if (keyLen <= 0) return false;
  uint8_t recs[kMaxAttachedRecords * 8];
  int longer = 0;
  const int n = nLookupAttached(recs, &longer, word + cur.start, keyLen);
  for (int i = 0; i < n; ++i) {
    uint8_t* r = recs + 8 * i;
    if (!(r[4] & 0x01)) r[4] &= uint8_t(~0x24);
    if (bCanFollow(e, r, word)) {
      PushAttachSlot(e, r);
      return true;
    }
  }
  if (longer) {
    PushAttachSlot(e, nullptr);
    return true;
  }
  return false;
}

bool CHenkanEngine::bAttachFromSlots(WORDENTRY* e, const uint8_t* word) {
  if (e->b[we::kNextStart] == 0) {
    attachCursor = ATTACHSLOT{};
    attachCursor.start = e->b[we::kInflEnd];
    attachCursor.prevId = -1;
    attachCursor.curId = -1;
    attachCursor.c4Hist[0] = e->b[we::kClassHist];
    return bAttachOne(e, word);
  }
  bool any = false;
  int slot = e->b[we::kWinFirst];
  const int last = e->b[we::kWinLast];
  for (int guard = 0; guard < kAttachRingSlots; ++guard) {
    const ATTACHSLOT stored = attachRing[slot];
    attachCursor = stored;
    if (stored.matched) {
      attachCursor.matched = 0;  // the matched word may still grow
      if (bAttachOne(e, word)) any = true;
      attachCursor = stored;
    }
    if (bAttachOne(e, word)) any = true;
    if (slot == last) break;
    slot = (slot + 1) % kAttachRingSlots;
  }
  return any;
}

void CHenkanEngine::EndAttachStep(WORDENTRY* e) {
  // attachStepStart holds the counter before the step.
  e->b[we::kWinFirst] = uint8_t(attachStepStart % kAttachRingSlots);
  e->b[we::kWinLast] = uint8_t((attachCounter + kAttachRingSlots - 1) % kAttachRingSlots);
  e->b[we::kNextStart] = e->b[we::kCurEnd];
  if (lastSlotWritten >= 0) {
    const ATTACHSLOT& s = attachRing[lastSlotWritten];
    e->b[we::kAccEnd] = e->b[we::kCurEnd];
    std::memcpy(e->b + we::kEndHist, s.endHist, 4);
    std::memcpy(e->b + we::kClassHist, s.c4Hist, 4);
    std::memcpy(e->b + we::kFlagHist, s.c5Hist, 4);
    e->b[we::kAttCount] = s.count;
    if (e->b[we::kClass] >= 64) {
      std::memmove(e->b + we::kSaved + 3, e->b + we::kSaved, 6);
      e->b[we::kSaved] = e->A(13);
      e->b[we::kSaved + 1] = e->A(14);
      e->b[we::kSaved + 2] = e->A(15);
      if (s.prevId < 0) {
        e->A(13) = lastRecBytes[0];
        e->A(14) = lastRecBytes[1];
        e->A(15) = lastRecBytes[2];
      }
    }
    if (e->b[we::kEndHist + 1] == 0) e->b[we::kTrailing] = lastRecBytes[3] & 0x01;
  }
  if (StandsAlone(e->b[we::kClass], e->A(11))) e->b[we::kState] = kEntryRefused;
}

void CHenkanEngine::SetAttachCond(const WORDENTRY* e) {
  const uint8_t A10 = e->A(10), A11 = e->A(11), A12 = e->A(12), A14 = e->A(14);
  uint8_t* c = attachCond.c;
  c[0] = 0;
  if (A11 & 0x80) c[0] |= 0x80;
  if ((A11 & 0x78) || (A10 & 0x03)) c[0] |= 0x40;
  if (A10 & 0xCC) c[0] |= 0x20;
  if (A10 & 0x20) c[0] |= 0x10;
  c[1] = uint8_t(((A12 & 0x80) && (A14 & 0x40) ? 0x08 : 0) | (A11 & 0x03));
  c[2] = A12;
  c[3] = e->A(15);
  if ((e->b[we::kClass] & 0x80) && ((A12 & 0x33) || (A11 & 0x03))) c[3] = 1;
  c[4] = c[5] = 0;
}

void CHenkanEngine::AttachStep(WORDENTRY* e, const uint8_t* word) {
  attachStepStart = attachCounter;
  lastSlotWritten = -1;
  std::memset(lastRecBytes, 0, sizeof(lastRecBytes));
  SetAttachCond(e);
  const uint8_t A11 = e->A(11);
  // Single kanji and prefixes (class 0x40 without a word class of their own) take no attached
  // words; they stand alone. Adnominals, conjunctions and interjections take what the grammar
  // lets follow them: a mark (しかし、), よう after an adnominal (このように), particles after an
  // interjection. Standing alone, しかし、 fell apart into 歯科 and 氏、, and このように into
  // 個 and のように.
  const bool alone = StandsAlone(e->b[we::kClass], A11);
  if (!alone && bAttachFromSlots(e, word)) {
    EndAttachStep(e);
  } else {
    // Nothing attaches at this length: the entry keeps the clause it has accepted so far and
    // stops growing (refusing it would lose a complete clause such as 学校に before 行く).
    e->b[we::kCurEnd] = e->b[we::kAccEnd];
    e->b[we::kState] = kEntryFinished;
  }
}

}  // namespace ovra::core
