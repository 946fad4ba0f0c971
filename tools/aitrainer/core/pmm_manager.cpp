#include "tools/aitrainer/core/pmm_manager.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

namespace {

constexpr uint16_t kDefaultStep = 32;
constexpr uint32_t kMaxEntries = 0xFFFF;  // numbers are 16-bit

bool IsLead(uint8_t c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

// A grown copy of one array of a table; null when memory ran out.
template <typename T>
T* Grown(const T* old, uint32_t count, uint32_t capacity) {
  T* p = static_cast<T*>(std::malloc(sizeof(T) * capacity));
  if (p != nullptr && count != 0) std::memcpy(p, old, sizeof(T) * count);
  return p;
}

// The new capacity of a full table, or 0 when it would pass the 16-bit numbering.
uint32_t NextCapacity(uint16_t capacity, uint16_t step) {
  if (capacity >= kMaxEntries) return 0;
  const uint32_t next = uint32_t(capacity) + step;
  return next > kMaxEntries ? kMaxEntries : next;
}

}  // namespace

CPMM_Manager::CPMM_Manager(int fold, int positionMode, unsigned short stateStep,
                           unsigned short edgeStep, unsigned short denseStep,
                           unsigned short outputStep, unsigned short keywordStep)
    : stateStep_(stateStep ? stateStep : kDefaultStep),
      edgeStep_(edgeStep ? edgeStep : kDefaultStep),
      denseStep_(denseStep ? denseStep : kDefaultStep),
      outputStep_(outputStep ? outputStep : kDefaultStep),
      kwStep_(keywordStep ? keywordStep : kDefaultStep),
      positionMode_(positionMode) {
  for (int i = 0; i < 256; ++i) fold_[i] = uint8_t(i);
  if (fold == 1) {
    for (int c = 'A'; c <= 'Z'; ++c) fold_[c] = uint8_t(c - 'A' + 'a');
  }
}

CPMM_Manager::~CPMM_Manager() { ClearAll(); }

void CPMM_Manager::ClearResult() {
  for (MatchNode* n = head_; n != nullptr;) {
    MatchNode* next = n->next;
    delete n;
    n = next;
  }
  head_ = tail_ = nullptr;
}

void CPMM_Manager::ClearAll() {
  ClearResult();
  std::free(dense_);
  std::free(trans_);
  std::free(outCount_);
  std::free(outStart_);
  std::free(mid_);
  dense_ = mid_ = outCount_ = nullptr;
  trans_ = outStart_ = nullptr;
  stateCap_ = stateCnt_ = 0;
  std::free(edgeTarget_);
  std::free(edgeLabel_);
  edgeTarget_ = nullptr;
  edgeLabel_ = nullptr;
  edgeCap_ = edgeCnt_ = 0;
  for (uint16_t i = 0; i < denseCnt_; ++i) std::free(denseTab_[i]);
  std::free(denseTab_);
  denseTab_ = nullptr;
  denseCap_ = denseCnt_ = 0;
  std::free(output_);
  output_ = nullptr;
  outputCap_ = outputCnt_ = 0;
  std::free(kwValue_);
  std::free(kwLength_);
  kwValue_ = nullptr;
  kwLength_ = nullptr;
  kwCap_ = kwCnt_ = 0;
}

int CPMM_Manager::NewState(bool mid, uint16_t* out) {
  if (stateCnt_ == stateCap_) {
    const uint32_t cap = NextCapacity(stateCap_, stateStep_);
    if (cap == 0) return kStatesFull;
    auto* d = Grown(dense_, stateCnt_, cap);
    auto* t = Grown(trans_, stateCnt_, cap);
    auto* oc = Grown(outCount_, stateCnt_, cap);
    auto* os = Grown(outStart_, stateCnt_, cap);
    auto* m = Grown(mid_, stateCnt_, cap);
    if (!d || !t || !oc || !os || !m) {
      std::free(d), std::free(t), std::free(oc), std::free(os), std::free(m);
      return kNoMemory;
    }
    std::free(dense_), std::free(trans_), std::free(outCount_), std::free(outStart_);
    std::free(mid_);
    dense_ = d, trans_ = t, outCount_ = oc, outStart_ = os, mid_ = m;
    stateCap_ = uint16_t(cap);
  }
  const uint16_t s = stateCnt_++;
  dense_[s] = 0;
  trans_[s] = 0;
  outCount_[s] = 0;
  outStart_[s] = 0;
  mid_[s] = mid ? 1 : 0;
  *out = s;
  return kDone;
}

int CPMM_Manager::Initialize() {
  ClearAll();
  denseCap_ = denseStep_;
  denseTab_ = static_cast<uint16_t**>(std::calloc(denseCap_, sizeof(uint16_t*)));
  if (denseTab_ == nullptr) {
    denseCap_ = 0;
    return kNoMemory;
  }
  uint16_t* table = static_cast<uint16_t*>(std::calloc(256, sizeof(uint16_t)));
  if (table == nullptr) return kNoMemory;
  uint16_t root = 0;
  const int r = NewState(false, &root);
  if (r != kDone) {
    std::free(table);
    return r;
  }
  denseTab_[denseCnt_] = table;
  dense_[root] = 1;
  trans_[root] = denseCnt_++;
  return kDone;
}

bool CPMM_Manager::HasNext(uint16_t s, uint8_t c, uint16_t* target) const {
  if (dense_[s]) {
    *target = denseTab_[trans_[s]][c];
    return *target != 0;
  }
  for (uint32_t e = trans_[s]; e < edgeCnt_; ++e) {
    if (edgeLabel_[e] == 0) return false;  // the terminator
    if (edgeLabel_[e] == c) {
      *target = edgeTarget_[e];
      return true;
    }
  }
  return false;
}

uint16_t CPMM_Manager::Next(uint16_t s, uint8_t c) const {
  uint16_t t = 0;
  return HasNext(s, c, &t) ? t : 0;
}

uint16_t CPMM_Manager::Failure(uint16_t s) const {
  if (dense_[s]) return 0;
  uint32_t e = trans_[s];
  while (e < edgeCnt_ && edgeLabel_[e] != 0) ++e;
  return e < edgeCnt_ ? edgeTarget_[e] : 0;
}

void CPMM_Manager::SetFailure(uint16_t s, uint16_t f) {
  uint32_t e = trans_[s];
  while (e < edgeCnt_ && edgeLabel_[e] != 0) ++e;
  if (e < edgeCnt_) edgeTarget_[e] = f;
}

// Inserts (c, child) at position `at` of the edge list; the runs that begin after `after`
// move up by one.
int CPMM_Manager::AddEdge(uint16_t parent, uint8_t c, uint16_t child) {
  if (edgeCnt_ == edgeCap_) {
    const uint32_t cap = NextCapacity(edgeCap_, edgeStep_);
    if (cap == 0) return kEdgesFull;
    auto* t = Grown(edgeTarget_, edgeCnt_, cap);
    auto* l = Grown(edgeLabel_, edgeCnt_, cap);
    if (!t || !l) {
      std::free(t), std::free(l);
      return kNoMemory;
    }
    std::free(edgeTarget_), std::free(edgeLabel_);
    edgeTarget_ = t, edgeLabel_ = l;
    edgeCap_ = uint16_t(cap);
  }
  if (parent == 0xFFFF) {  // a new state's terminator, at the end of the list
    edgeTarget_[edgeCnt_] = 0;
    edgeLabel_[edgeCnt_] = 0;
    trans_[child] = edgeCnt_++;
    return kDone;
  }
  const uint16_t at = trans_[parent];
  std::memmove(edgeTarget_ + at + 1, edgeTarget_ + at, sizeof(uint16_t) * (edgeCnt_ - at));
  std::memmove(edgeLabel_ + at + 1, edgeLabel_ + at, edgeCnt_ - at);
  edgeTarget_[at] = child;
  edgeLabel_[at] = c;
  ++edgeCnt_;
  for (uint16_t s = 0; s < stateCnt_; ++s) {
    if (!dense_[s] && s != parent && trans_[s] > at) ++trans_[s];
  }
  // A state whose run began exactly at the parent's (none but the parent: runs hold at least
  // their terminator) keeps its start.
  return kDone;
}

int CPMM_Manager::AddOutput(uint16_t s, uint16_t keyword) {
  if (outCount_[s] == 0xFF) return kDone;  // the count is one byte; more are not reported
  if (outputCnt_ == outputCap_) {
    const uint32_t cap = NextCapacity(outputCap_, outputStep_);
    if (cap == 0) return kOutputsFull;
    auto* o = Grown(output_, outputCnt_, cap);
    if (!o) return kNoMemory;
    std::free(output_);
    output_ = o;
    outputCap_ = uint16_t(cap);
  }
  const uint16_t at = outCount_[s] != 0 ? outStart_[s] : outputCnt_;
  std::memmove(output_ + at + 1, output_ + at, sizeof(uint16_t) * (outputCnt_ - at));
  output_[at] = keyword;
  ++outputCnt_;
  for (uint16_t o = 0; o < stateCnt_; ++o) {
    if (o != s && outCount_[o] != 0 && outStart_[o] >= at) ++outStart_[o];
  }
  outStart_[s] = at;
  ++outCount_[s];
  return kDone;
}

int CPMM_Manager::RegisterString(char* keyword, unsigned long value) {
  if (keyword == nullptr || keyword[0] == 0 || stateCnt_ == 0) return kDone;
  const size_t length = std::strlen(keyword);
  if (length > 255) return kDone;  // a keyword's length occupies one byte
  uint16_t s = 0;
  bool lead = false;
  for (size_t i = 0; i < length; ++i) {
    uint8_t c = uint8_t(keyword[i]);
    bool leadByte = false;
    if (lead) {
      lead = false;
    } else if (IsLead(c)) {
      lead = leadByte = true;
    } else {
      c = fold_[c];
    }
    uint16_t t = 0;
    if (HasNext(s, c, &t)) {
      s = t;
      continue;
    }
    // Only a byte in lead position opens a double-byte character: a trail byte whose value
    // lies in the lead range leads to a state between characters.
    int r = NewState(leadByte, &t);
    if (r != kDone) return r;
    if ((r = AddEdge(0xFFFF, 0, t)) != kDone) {
      --stateCnt_;
      return r;
    }
    if (dense_[s]) {
      denseTab_[trans_[s]][c] = t;
    } else if ((r = AddEdge(s, c, t)) != kDone) {
      return r;
    }
    s = t;
  }
  if (kwCnt_ == kwCap_) {
    const uint32_t cap = NextCapacity(kwCap_, kwStep_);
    if (cap == 0) return kKeywordsFull;
    auto* v = Grown(kwValue_, kwCnt_, cap);
    auto* l = Grown(kwLength_, kwCnt_, cap);
    if (!v || !l) {
      std::free(v), std::free(l);
      return kNoMemory;
    }
    std::free(kwValue_), std::free(kwLength_);
    kwValue_ = v, kwLength_ = l;
    kwCap_ = uint16_t(cap);
  }
  const uint16_t k = kwCnt_++;
  kwValue_[k] = uint32_t(value);
  kwLength_[k] = uint8_t(length);
  return AddOutput(s, k);
}

int CPMM_Manager::CompletePMM() {
  if (stateCnt_ == 0) return kDone;
  std::vector<uint16_t> queue;
  std::vector<uint8_t> held;
  try {
    queue.reserve(stateCnt_);
    held.assign(stateCnt_, 0);
  } catch (const std::bad_alloc&) {
    return kNoMemory;
  }
  size_t head = 0;
  auto push = [&](uint16_t s) {
    if (!held[s]) {
      held[s] = 1;
      queue.push_back(s);
    }
  };
  for (int c = 0; c < 256; ++c) {
    const uint16_t t = denseTab_[trans_[0]][c];
    if (t != 0) push(t);
  }
  std::vector<uint16_t> inherited;
  while (head < queue.size()) {
    const uint16_t r = queue[head++];
    held[r] = 0;
    if (dense_[r]) continue;
    for (uint32_t e = trans_[r]; e < edgeCnt_ && edgeLabel_[e] != 0; ++e) {
      const uint8_t c = edgeLabel_[e];
      const uint16_t s = edgeTarget_[e];
      push(s);
      uint16_t f = Failure(r);
      uint16_t t = 0;
      while (!HasNext(f, c, &t) && f != 0) f = Failure(f);
      if (t == 0 || mid_[r] != mid_[f]) continue;
      SetFailure(s, t);
      inherited.assign(output_ + outStart_[t], output_ + outStart_[t] + outCount_[t]);
      for (uint16_t k : inherited) {
        const int rc = AddOutput(s, k);
        if (rc != kDone) return rc;
      }
    }
  }
  return kDone;
}

int CPMM_Manager::Append(uint32_t position, uint32_t length, uint32_t value) {
  auto* n = new (std::nothrow) MatchNode{nullptr, position, length, value};
  if (n == nullptr) return kNoMemory;
  if (head_ == nullptr) {
    head_ = tail_ = n;
  } else if (position >= tail_->position) {
    tail_->next = n;
    tail_ = n;
  } else if (head_->position > position) {
    n->next = head_;
    head_ = n;
  } else {
    MatchNode* p = head_;
    while (p->next != nullptr && p->next->position <= position) p = p->next;
    n->next = p->next;
    p->next = n;
  }
  return kDone;
}

int CPMM_Manager::Run(char* text, unsigned long length) {
  ClearResult();
  if (stateCnt_ == 0 || text == nullptr) return kDone;
  uint16_t state = 0;
  bool lead = false;
  for (unsigned long i = 0; i < length; ++i) {
    uint8_t c = uint8_t(text[i]);
    const bool inside = mid_[state] != 0 || (state == 0 && lead);
    if (!inside) c = fold_[c];
    lead = !lead && IsLead(c);
    if (state == 0 && inside) continue;  // no match starts on a trail byte
    for (;;) {
      uint16_t t = 0;
      if (HasNext(state, c, &t)) {
        state = t;
        break;
      }
      if (dense_[state]) {
        state = 0;
        break;
      }
      state = Failure(state);
      if (state == 0 && inside) break;
    }
    for (uint16_t o = 0; o < outCount_[state]; ++o) {
      const uint16_t k = output_[outStart_[state] + o];
      const uint32_t len = kwLength_[k];
      const uint32_t pos = positionMode_ != 0 ? uint32_t(i) : uint32_t(i) - len + 1;
      if (Append(pos, len, kwValue_[k]) != kDone) return kNoMemory;
    }
  }
  return kDone;
}
