// Topic statistics after a commit: the committed clauses' topic codes (subject fields 1-19 in
// their extra data) are folded into rolling counts of the last fifteen sentences and the last
// fifteen clauses, from which the dominant topic of the text and the list of current topics are
// chosen; unit codes go to a most-recently-used list. The clause review prefers candidates of
// the dominant topic and the units used last. All of it lives in the context, so it carries from
// one conversion to the next.
#include <cstring>

#include "ime/core/henkan_engine.h"

namespace ovra::core {

namespace {

// A counter grows only while it stays below 255; a strong topic saturates instead of wrapping.
void AddSaturating(uint8_t* counter, unsigned add) {
  const unsigned v = unsigned(*counter) + add;
  if (v < 255) *counter = uint8_t(v);
}

}  // namespace

void CHenkanEngine::UpdateSentenceStats() {
  CountCommittedClauses();
  SumTopicRows();
  SelectTopics();
}

void CHenkanEngine::CloseSentence() {
  TOPICSTATS& t = pContext->topicStats;
  t.clausesInSentence = 0;
  const int slot = (t.sentenceSlot >= 0 && t.sentenceSlot < kTopicRows) ? t.sentenceSlot : 0;
  std::memcpy(t.sentenceRows[slot], t.current, kTopics);
  std::memset(t.current, 0, kTopics);
  t.sentenceSlot = int16_t((slot + 1) % kTopicRows);
}

void CHenkanEngine::TouchUnitCode(uint8_t code) {
  if (code == 0xFF) return;
  TOPICSTATS& t = pContext->topicStats;
  int n = t.unitCount < 0 ? 0 : t.unitCount > kMaxUnits ? kMaxUnits : t.unitCount;
  int at = -1;
  for (int i = 0; i < n; ++i) {
    if (t.units[i] == code) {
      at = i;
      break;
    }
  }
  if (at == 0) return;
  if (at < 0) {
    if (n < kMaxUnits) ++n;
    at = n - 1;  // the last entry falls off a full list
  }
  std::memmove(t.units + 1, t.units, size_t(at));
  t.units[0] = code;
  t.unitCount = int16_t(n);
}

void CHenkanEngine::CountCommittedClauses() {
  const CHenkanContext& c = *pContext;
  TOPICSTATS& t = pContext->topicStats;
  const int n = c.nResultBunsetsu;
  if (n <= 0) return;
  for (int i = 0; i < n && i < kMaxBunsetsu; ++i) {
    CLAUSESPAN s;
    if (c.bResultSpan(i, &s) && s.nYomi() > 0) {
      const uint8_t last = c.abResultYomi[s.y1 - 1];
      if (last == '!' || last == '.' || last == '?' || last == 0xA1) CloseSentence();
    }
    const int slot = (t.clauseSlot >= 0 && t.clauseSlot < kTopicRows) ? t.clauseSlot : 0;
    std::memset(t.clauseRows[slot], 0, kTopics);
    const BUNSETSUREC& rec = c.aResultBunsetsu[i];
    const int d = rec.extra2Len;
    if (d > 3 && d <= 18 && d % 3 == 0) {
      for (int k = 3; k + 2 < d; k += 3) {
        const uint8_t code = rec.extra2[k], weight = rec.extra2[k + 1];
        if (weight & 0x08) {
          TouchUnitCode(code);
        } else if (code >= 1 && code <= kTopics) {
          AddSaturating(&t.current[code - 1], weight);
          AddSaturating(&t.clauseRows[slot][code - 1], weight);
        }
      }
    }
    t.clauseSlot = int16_t((slot + 1) % kTopicRows);
    if (++t.clausesInSentence > 11) CloseSentence();
  }
}

void CHenkanEngine::SumTopicRows() {
  TOPICSTATS& t = pContext->topicStats;
  std::memset(t.sentenceSum, 0, kTopics);
  for (int r = 0; r < kTopicRows; ++r) {
    // The sentence being written stands in for the row it will be stored in.
    const uint8_t* row = r == t.sentenceSlot ? t.current : t.sentenceRows[r];
    for (int k = 0; k < kTopics; ++k) AddSaturating(&t.sentenceSum[k], row[k]);
  }
  std::memset(t.clauseSum, 0, kTopics);
  for (int r = 0; r < kTopicRows; ++r) {
    for (int k = 0; k < kTopics; ++k) t.clauseSum[k] = uint8_t(t.clauseSum[k] + t.clauseRows[r][k]);
  }
}

void CHenkanEngine::SelectTopics() {
  TOPICSTATS& t = pContext->topicStats;
  t.present = 0;
  const int previous = t.dominant;
  int d = 0, best = -1, listed = 0;
  t.dominant = 0;
  std::memset(t.topics, 0, kTopics);
  for (int n = 1; n <= kTopics; ++n) {
    const int sum = t.sentenceSum[n - 1];
    if (sum < 10) continue;
    t.topics[listed++] = uint8_t(n);
    t.present = 1;
    if (sum >= best) {  // of equal sums the later code wins
      best = sum;
      d = n;
    }
  }
  int candidate = 0;
  for (int n = 1; n <= kTopics; ++n) {
    if (t.clauseSum[n - 1] < 5) continue;
    if (!candidate) {
      candidate = n;
    } else if (n != previous &&
               (candidate == previous || t.clauseSum[n - 1] > t.clauseSum[candidate - 1])) {
      candidate = n;
    }
  }
  t.dominant = uint8_t(d);
  if (!candidate) return;
  if (d == 0) {
    t.dominant = uint8_t(candidate);
    return;
  }
  if (t.sentenceSum[d - 1] >= 20 && d != candidate) {
    // A strong old topic stays while recent clauses still use it, or while the new one is weak.
    if (t.clauseSum[d - 1] >= 3 || t.clauseSum[candidate - 1] <= 6) return;
  }
  t.dominant = uint8_t(candidate);
  std::memset(t.topics, 0, kTopics);
}

}  // namespace ovra::core
