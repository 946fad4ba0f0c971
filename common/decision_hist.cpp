#include "common/decision_hist.h"

#include <cstring>
#include <map>
#include <mutex>
#include <new>

#include "platform/shared_memory.h"

namespace ovra {

void ResetDecisionRing(DECISIONHIST* hist) {
  hist->version = 1;
  hist->lastSource = 0;
  hist->recordCount = 0;
  hist->ringSize = kDecisionRingSize;
  hist->writePos = 0;
  hist->flags = 0;
  std::memset(hist->ring, 0, sizeof hist->ring);
}

namespace decision_detail {

bool HeadChecksOut(const DECISIONHIST& h, int start, int length) {
  uint8_t head[kDecisionHeadSize];
  for (int i = 0; i < kDecisionHeadSize; ++i) head[i] = h.ring[(start + i) % kDecisionRingSize];
  const int r = head[0], w = head[1], clause = head[2], f = head[3], c = head[4];
  const int kind = head[5];
  if (r + 2 * w + kDecisionRecOverhead != length) return false;
  if (w == 0 || c > w || f > r) return false;
  if (r > 0 && (clause >= r || clause + f > r)) return false;
  if (kind < kDecisionKindNext || kind > kDecisionKindNewSource) return false;
  return head[6] == 0;
}

}  // namespace decision_detail

bool CheckDecisionRing(const DECISIONHIST& hist, int* records) {
  int n = 0;
  const bool ok = WalkDecisionRing(hist, [&](const DecisionRecordSpan&) {
    ++n;
    return true;
  });
  if (records != nullptr) *records = ok ? n : 0;
  return ok;
}

void ReadDecisionRecord(const DECISIONHIST& hist, int start, int length, uint8_t* out) {
  const int first = start + length <= kDecisionRingSize ? length : kDecisionRingSize - start;
  std::memcpy(out, hist.ring + start, static_cast<size_t>(first));
  if (first < length) std::memcpy(out + first, hist.ring, static_cast<size_t>(length - first));
}

void LinearizeDecisionRing(const DECISIONHIST& hist, DECISIONHIST* out) {
  // Newest first from the walk; the copy runs oldest first, so collect the spans.
  DecisionRecordSpan spans[kDecisionRingSize / (kDecisionRecOverhead + 2) + 1];
  int n = 0;
  WalkDecisionRing(hist, [&](const DecisionRecordSpan& span) {
    spans[n++] = span;
    return n < static_cast<int>(sizeof spans / sizeof spans[0]);
  });
  std::memset(out, 0, sizeof *out);
  out->version = 1;
  out->lastSource = hist.lastSource;
  out->ringSize = kDecisionRingSize;
  int pos = 0;
  for (int i = n - 1; i >= 0; --i) {
    ReadDecisionRecord(hist, spans[i].start, spans[i].length, out->ring + pos);
    pos += spans[i].length;
  }
  out->recordCount = n;
  out->writePos = pos;
  out->flags = 0;
}

namespace {

// The history mutex is taken around every record a commit writes; opening the named object
// each time would cost more than the copy it guards, so each name is opened once per process
// and kept (like the ring it guards, it lives as long as the process).
platform::NamedMutex* HistoryMutex(const std::u16string& name) {
  static std::mutex guard;
  static std::map<std::u16string, platform::NamedMutex*>* opened =
      new std::map<std::u16string, platform::NamedMutex*>();
  std::lock_guard<std::mutex> lock(guard);
  auto it = opened->find(name);
  if (it != opened->end()) return it->second;
  auto* m = new (std::nothrow) platform::NamedMutex();
  if (m == nullptr) return nullptr;
  if (!platform::Ok(m->Open(name))) {
    delete m;
    return nullptr;
  }
  (*opened)[name] = m;
  return m;
}

}  // namespace

CDecisionLock::CDecisionLock(const std::u16string& name) {
  platform::NamedMutex* m = HistoryMutex(name);
  if (m == nullptr) return;
  mutex_ = m;
  const platform::NamedMutex::Wait w = m->Lock();
  owns_ = w == platform::NamedMutex::Wait::kAcquired || w == platform::NamedMutex::Wait::kAbandoned;
}

CDecisionLock::~CDecisionLock() {
  if (owns_) static_cast<platform::NamedMutex*>(mutex_)->Unlock();
}

}  // namespace ovra
