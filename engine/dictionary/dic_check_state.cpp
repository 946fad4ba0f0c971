/*
 * Packs reading patterns into a byte table, expands that table into a multi-pattern matcher, and
 * keeps a ring of learned texts beside it. A caller feeds one reading byte per bStep, with the
 * state carried in the record; a match fills in the output number and length that the value and
 * ring operations then rely on. The automaton is constant once expanded, while the ring changes
 * with bRingUpdate and travels to and from the user dictionary through LoadRing and StoreRing.
 * Reset discards both, so a ring worth keeping must be stored first.
 */
#include "engine/dictionary/dic_check_state.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <new>

#include "engine/dictionary/dic_byte_reader.h"

namespace ovra::dic {

namespace {

constexpr uint32_t kHeadBytes = 9;
constexpr uint32_t kMaxNodes = 32767;  // states travel in a signed 16-bit field
constexpr uint32_t kMaxPattern = 16;

// The sum wraps at 256: 0xB1 becomes 0x11 and 0xA0 becomes 0x00. Building and searching both go
// through here, so children are sorted by this key and not by the reading byte.
uint8_t KeyOf(uint8_t readingByte) { return static_cast<uint8_t>(readingByte + kCheckKeyOffset); }

}  // namespace

uint8_t RingSubstitute(uint8_t b) {
  // A fixed bijection of the byte values: rotate left by three and flip alternate bits.
  return static_cast<uint8_t>(((b << 3) | (b >> 5)) ^ 0x5A);
}

// ---- Building the packed form ----

std::vector<uint8_t> BuildCheckTable(const DicCheckPattern* patterns, uint32_t count) {
  struct BuildNode {
    std::map<uint8_t, uint32_t> children;  // key byte -> temporary id
    uint32_t depth = 0;
    int pattern = -1;
  };
  std::vector<BuildNode> tmp(1);
  for (uint32_t i = 0; i < count; ++i) {
    const char* s = patterns[i].pBytes;
    const uint32_t len = static_cast<uint32_t>(std::strlen(s));
    if (len == 0 || len > kMaxPattern || patterns[i].nValueCount > 2) return {};
    uint32_t cur = 0;
    for (uint32_t k = 0; k < len; ++k) {
      const uint8_t key = KeyOf(static_cast<uint8_t>(s[k]));
      auto it = tmp[cur].children.find(key);
      if (it == tmp[cur].children.end()) {
        // Growing the vector may move its nodes, so they are addressed by index and no reference
        // is held across this call.
        tmp.emplace_back();
        const uint32_t id = static_cast<uint32_t>(tmp.size() - 1);
        tmp[id].depth = tmp[cur].depth + 1;
        tmp[cur].children[key] = id;
        cur = id;
      } else {
        cur = it->second;
      }
    }
    // When the same bytes are listed twice, the first pattern keeps the node and the later one is
    // never reported.
    if (tmp[cur].pattern < 0) tmp[cur].pattern = static_cast<int>(i);
  }
  if (tmp.size() > kMaxNodes || count + 1 > 0xFFFF) return {};

  // Breadth-first numbering keeps the children of each node consecutive and sorted by key.
  std::vector<uint32_t> order(1, 0), index(tmp.size(), 0);
  for (size_t q = 0; q < order.size(); ++q) {
    for (const auto& kv : tmp[order[q]].children) {
      index[kv.second] = static_cast<uint32_t>(order.size());
      order.push_back(kv.second);
    }
  }
  const uint32_t n = static_cast<uint32_t>(order.size());
  std::vector<uint32_t> fail(n, 0), out(n, 0), firstChild(n, 0);
  std::vector<uint8_t> keyOf(n, 0);
  for (uint32_t t = 0; t < n; ++t) {
    const BuildNode& b = tmp[order[t]];
    if (!b.children.empty()) firstChild[t] = index[b.children.begin()->second];
    for (const auto& kv : b.children) keyOf[index[kv.second]] = kv.first;
  }
  // Returns 0 for "no child", which is unambiguous because the root is nobody's child.
  auto child = [&](uint32_t t, uint8_t key) -> uint32_t {
    const auto& ch = tmp[order[t]].children;
    auto it = ch.find(key);
    return it == ch.end() ? 0 : index[it->second];
  };
  // Failure links in breadth-first order, and each node's output: its own pattern's, else the
  // nearest along its failure chain (a shorter pattern that ends at the same byte).
  for (uint32_t t = 0; t < n; ++t) {
    // A child's link is the longest proper suffix of its path that is also a path from the root.
    // With B3 D7 C6 DC and C6 DC C6 CA in the list, the node for B3 D7 C6 DC links to C6 DC, so
    // the second pattern can go on from there. Children of the root link to the root.
    for (const auto& kv : tmp[order[t]].children) {
      const uint32_t v = index[kv.second];
      uint32_t f = fail[t];
      uint32_t link = 0;
      if (t != 0) {
        for (;;) {
          link = child(f, kv.first);
          if (link || f == 0) break;
          f = fail[f];
        }
      }
      fail[v] = (link == v) ? 0 : link;
    }
  }
  for (uint32_t t = 1; t < n; ++t) {
    const int p = tmp[order[t]].pattern;
    // The linked node has a smaller number, so its output is already final here. Numbers are
    // shifted by one because 0 means no output.
    out[t] = p >= 0 ? static_cast<uint32_t>(p) + 1 : out[fail[t]];
  }

  uint32_t maxDepth = 0;
  for (const auto& b : tmp) maxDepth = std::max(maxDepth, b.depth);
  const uint32_t levels = maxDepth + 1;
  const uint32_t outputs = count + 1;
  std::vector<uint8_t> t(kHeadBytes + 2 * levels + 8 * n + 4 * outputs, 0);
  t[0] = 1;
  t[1] = 2;
  t[2] = static_cast<uint8_t>(levels);
  t[3] = 8;
  PutBE16(&t[4], n);
  t[6] = 4;
  PutBE16(&t[7], outputs);
  uint8_t* p = &t[kHeadBytes];
  for (uint32_t d = 0; d < levels; ++d) {
    // Breadth-first numbering makes these last indices rise strictly with depth, which nDepthOf
    // needs for its search.
    uint32_t last = 0;
    for (uint32_t i = 0; i < n; ++i)
      if (tmp[order[i]].depth == d) last = i;
    PutBE16(p + 2 * d, last);
  }
  p += 2 * levels;
  for (uint32_t i = 0; i < n; ++i, p += 8) {
    p[0] = keyOf[i];
    // Pattern bytes are never zero, so a node has at most 255 children and the count fits one
    // byte.
    p[1] = static_cast<uint8_t>(tmp[order[i]].children.size());
    PutBE16(p + 2, firstChild[i]);
    PutBE16(p + 4, fail[i]);
    PutBE16(p + 6, out[i]);
  }
  p[0] = 0x40;  // output record 0 is never referenced
  p += 4;
  for (uint32_t i = 0; i < count; ++i, p += 4) {
    const DicCheckPattern& pat = patterns[i];
    p[0] = static_cast<uint8_t>((pat.nCategory & 0x3F) | (pat.bFlag ? 0x80 : 0) |
                                (pat.nValueCount == 0 ? 0x40 : 0));
    p[1] = pat.nValueCount >= 1 ? pat.values[0] : 0;
    p[2] = pat.nValueCount >= 2 ? pat.values[1] : 0;
    p[3] = static_cast<uint8_t>(std::strlen(pat.pBytes));
  }
  return t;
}

// ---- Expansion ----

void CDicCheckState::Reset() {
  expanded_ = false;
  levels_.clear();
  nodes_.clear();
  outputs_.clear();
  ring_.clear();
  ringS_ = ringW_ = 0;
}

bool CDicCheckState::bExpand() {
  const std::vector<uint8_t>& t = BuiltinCheckTable();
  return bExpand(t.data(), static_cast<uint32_t>(t.size()));
}

bool CDicCheckState::bExpand(const uint8_t* packed, uint32_t size) {
  if (expanded_) return true;
  if (packed == nullptr || size < kHeadBytes || packed[0] != 1) return true;
  if (packed[1] != 2 || packed[3] != 8 || packed[6] != 4) return true;
  const uint32_t nLevels = packed[2];
  const uint32_t nNodes = GetBE16(packed + 4);
  const uint32_t nOut = GetBE16(packed + 7);
  // Summed in 64 bits and compared with the size before any table byte past the head is read.
  const uint64_t need = kHeadBytes + 2ull * nLevels + 8ull * nNodes + 4ull * nOut;
  if (nLevels == 0 || nNodes == 0 || nNodes > kMaxNodes || need > size) return true;

  // The tables are built in locals and moved into the members only after all checks pass, so a
  // rejected table leaves no half-filled automaton.
  std::vector<uint16_t> levels;
  std::vector<Node> nodes;
  std::vector<uint8_t> outputs;
  try {
    levels.resize(nLevels);
    nodes.resize(nNodes);
    outputs.assign(packed + kHeadBytes + 2 * nLevels + 8 * nNodes,
                   packed + kHeadBytes + 2 * nLevels + 8 * nNodes + 4 * nOut);
    // A ring that already has its full size is left alone, so LoadRing may run before or after the
    // expansion.
    if (ring_.size() != kRingBytes + 1) {
      ring_.assign(kRingBytes + 1, 0);
      ringS_ = ringW_ = 0;
    }
  } catch (const std::bad_alloc&) {
    Reset();
    return false;
  }
  const uint8_t* p = packed + kHeadBytes;
  for (uint32_t d = 0; d < nLevels; ++d) levels[d] = GetBE16(p + 2 * d);
  p += 2 * nLevels;
  for (uint32_t i = 0; i < nNodes; ++i, p += 8) {
    nodes[i].key = p[0];
    nodes[i].childCount = p[1];
    nodes[i].firstChild = GetBE16(p + 2);
    nodes[i].fail = GetBE16(p + 4);
    nodes[i].output = GetBE16(p + 6);
  }
  // A table that is not a well-formed automaton stays unexpanded: every walk must end (failure
  // links lead to earlier nodes) and stay inside the tables.
  bool ok = levels.back() == nNodes - 1;
  // Rising level ends and, further down, sorted sibling keys are what the binary searches in
  // nDepthOf and nFindChild depend on.
  for (uint32_t d = 1; d < nLevels && ok; ++d) ok = levels[d] > levels[d - 1];
  for (uint32_t i = 0; i < nNodes && ok; ++i) {
    const Node& nd = nodes[i];
    if (nd.childCount && (nd.firstChild <= i || nd.firstChild + nd.childCount > nNodes)) ok = false;
    if (i > 0 && nd.fail >= i) ok = false;
    if (i == 0 && nd.fail != 0) ok = false;
    if (nd.output >= nOut && nd.output != 0) ok = false;
    for (uint32_t c = 1; ok && c < nd.childCount; ++c)
      if (nodes[nd.firstChild + c - 1].key >= nodes[nd.firstChild + c].key) ok = false;
  }
  if (!ok) return true;
  levels_ = std::move(levels);
  nodes_ = std::move(nodes);
  outputs_ = std::move(outputs);
  expanded_ = true;
  return true;
}

// ---- Learned ring ----

void CDicCheckState::LoadRing(const uint8_t* area, uint32_t size) {
  // The ring belongs to the user dictionary whether or not the automaton could be expanded, so
  // it is kept (and written back) in either case.
  if (ring_.size() != kRingBytes + 1) {
    try {
      ring_.assign(kRingBytes + 1, 0);
    } catch (const std::bad_alloc&) {
      ring_.clear();
      ringS_ = ringW_ = 0;
      return;
    }
  }
  std::fill(ring_.begin(), ring_.end(), 0);
  ringS_ = ringW_ = 0;
  if (area == nullptr || size < kStateAreaBytes) return;
  const uint16_t s = GetBE16(area), w = GetBE16(area + 2);
  // W may equal 1,020: the last record then ends exactly at the ring's end and the next Append
  // wraps. S must point at a byte inside the ring.
  if (s >= kRingBytes || w > kRingBytes) return;  // damaged: start with an empty ring
  std::memcpy(ring_.data(), area + 4, kRingBytes);
  ringS_ = s;
  ringW_ = w;
}

void CDicCheckState::StoreRing(uint8_t* area, uint32_t size) const {
  if (area == nullptr || size < kStateAreaBytes) return;
  PutBE16(area, ringS_);
  PutBE16(area + 2, ringW_);
  if (ring_.size() > kRingBytes)
    std::memcpy(area + 4, ring_.data(), kRingBytes);
  else
    std::memset(area + 4, 0, kRingBytes);
}

bool CDicCheckState::bFindInRing(const uint8_t* sub, uint32_t n, uint32_t* at) const {
  if (ring_.size() <= kRingBytes || ringS_ == ringW_) return false;
  auto scan = [&](uint32_t a, uint32_t b) -> bool {
    uint32_t p = a;
    while (p < b) {
      const uint32_t len = ring_[p] & 0x7F;
      if (len == 0 || len > b - p) return false;  // damaged ring: stop looking
      // The length must match before the bytes are compared, and bit 7 rules out fillers and
      // deleted records, which are still stepped over by their length.
      if (!(ring_[p] & 0x80) && len == n + 1 && std::memcmp(&ring_[p + 1], sub, n) == 0) {
        *at = p;
        return true;
      }
      p += len;
    }
    return false;
  };
  if (ringS_ < ringW_) return scan(ringS_, ringW_);
  return scan(ringS_, kRingBytes) || scan(0, ringW_);
}

// Writes one record at W, first advancing S past the oldest records that stand in the way. Callers
// keep n at 64 or less, so the length byte stays clear of bit 7.
void CDicCheckState::Append(const uint8_t* sub, uint32_t n) {
  uint32_t s = ringS_, w = ringW_;
  // Length of the record at x; 0 means the ring is damaged there.
  auto recLen = [&](uint32_t x) -> uint32_t { return x < kRingBytes ? (ring_[x] & 0x7Fu) : 0; };
  auto damaged = [&]() {
    std::fill(ring_.begin(), ring_.end(), 0);
    s = w = 0;
  };
  // The new record ends at w + n; the write position after it must stay below the start, or a
  // full ring would read as empty (start equal to the write position).
  if (w < s && w + n + 1 >= s) {
    // With W = 100, S = 105 and n = 4 the new write position would be 105, equal to S, so the
    // record at S is given up even though the bytes would fit.
    while (w + n + 1 >= s) {
      const uint32_t len = recLen(s);
      if (len == 0) {
        damaged();
        break;
      }
      s += len;
      if (s > kRingBytes - 1) {
        s = 0;
        break;
      }
    }
  }
  if (w >= s && w + n + 1 > kRingBytes) {
    // The filler lets a scan reach the ring's end: W = 1000 and n = 30 write 0x94, a dead record
    // of 20 bytes, and the text goes to offset 0. With W = 1020 this lands on the extra byte
    // allocated behind the ring.
    ring_[w] = static_cast<uint8_t>((kRingBytes - w) | 0x80);
    // The record at offset 0 is about to be overwritten, so a start there moves on by at least
    // that record before the general eviction below.
    if (s == 0) {
      s = recLen(0);
      if (s == 0) damaged();
    }
    w = 0;
    while (s != 0 && n + 1 >= s) {
      const uint32_t len = recLen(s);
      if (len == 0) {
        damaged();
        break;
      }
      s += len;
      if (s >= kRingBytes) {
        s = 0;
        break;
      }
    }
  }
  ring_[w] = static_cast<uint8_t>(n + 1);
  std::memcpy(&ring_[w + 1], sub, n);
  w += n + 1;
  ringS_ = static_cast<uint16_t>(s);
  ringW_ = static_cast<uint16_t>(w);
}

// ---- Commands ----

int CDicCheckState::nFindChild(int p, uint8_t readingByte) const {
  const Node& nd = nodes_[p];
  if (nd.childCount == 0) return 0;
  const uint8_t key = KeyOf(readingByte);
  int lo = nd.firstChild, hi = nd.firstChild + nd.childCount - 1;
  while (lo <= hi) {
    const int mid = (lo + hi) / 2;
    if (nodes_[mid].key == key) return mid;
    if (nodes_[mid].key < key)
      lo = mid + 1;
    else
      hi = mid - 1;
  }
  return 0;
}

// Finds the first level whose last node is not before the given one. With level ends {0, 3, 7},
// node 5 lies at depth 2.
int CDicCheckState::nDepthOf(int node) const {
  int lo = 0, hi = static_cast<int>(levels_.size()) - 1;
  while (lo <= hi) {
    const int mid = (lo + hi) / 2;
    if (levels_[mid] == node) return mid;
    if (levels_[mid] < node)
      lo = mid + 1;
    else
      hi = mid - 1;
  }
  return lo;
}

bool CDicCheckState::bStep(DICCHECKREC* rec) const {
  if (nodes_.empty() || outputs_.empty() || rec == nullptr) return false;
  int s = rec->nState;
  // A state outside the table restarts at the root.
  if (s < 0 || s >= static_cast<int>(nodes_.size())) s = 0;
  int m = nFindChild(s, rec->nInput);
  // On a mismatch, retries the same byte from ever shorter suffixes until one accepts it or the
  // root has refused it too.
  while (m == 0 && s != 0) {
    s = nodes_[s].fail;
    m = nFindChild(s, rec->nInput);
  }
  // A leaf cannot be extended, so the state kept for the next byte is the nearest linked node with
  // children. The output still comes from m, because the leaf is where the pattern ended. State
  // and depth are stored even when no match is reported.
  int t = m;
  while (t != 0 && nodes_[t].childCount == 0) t = nodes_[t].fail;
  rec->nState = static_cast<int16_t>(t);
  rec->nDepth = static_cast<int16_t>(nDepthOf(t));
  const uint32_t o = nodes_[m].output;
  if (m == 0 || o == 0) return false;
  const uint8_t* r = &outputs_[4 * o];
  rec->nOutput = static_cast<int16_t>(o);
  rec->nCategory = r[0] & 0x3F;
  rec->nLength = r[3];
  return true;
}

bool CDicCheckState::bOutputValues(DICCHECKREC* rec) const {
  if (rec == nullptr || rec->nOutput < 0 || static_cast<uint32_t>(rec->nOutput) >= nOutputCount())
    return false;
  const uint8_t* r = &outputs_[4 * static_cast<uint32_t>(rec->nOutput)];
  // The second value counts only when it is not zero: stored {2, 4} gives two values and {3, 0}
  // gives one.
  const int count = (r[0] & 0x40) ? 0 : (r[2] ? 2 : 1);
  rec->nValueCount = static_cast<int16_t>(count);
  rec->values[0] = count >= 1 ? r[1] : 0;
  rec->values[1] = count >= 2 ? r[2] : 0;
  rec->nFlag = r[0] >> 7;
  return true;
}

bool CDicCheckState::bRingLookup(DICCHECKREC* rec) const {
  if (rec == nullptr || rec->nOutput < 0 || static_cast<uint32_t>(rec->nOutput) >= nOutputCount())
    return false;
  // The length normally comes from the preceding bStep; pText has to point at that many bytes of
  // the text to look up.
  if (rec->nLength < 0 || (rec->nLength > 0 && rec->pText == nullptr)) return false;
  const uint32_t n = static_cast<uint32_t>(rec->nLength);
  // Longer texts are never stored by bRingUpdate either, so "not found" is the right answer and
  // the fixed buffer suffices.
  if (n > kMaxCheckText) {
    rec->nRing = 0;
    return true;
  }
  uint8_t sub[kMaxCheckText];
  for (uint32_t i = 0; i < n; ++i) sub[i] = RingSubstitute(rec->pText[i]);
  uint32_t at;
  rec->nRing = bFindInRing(sub, n, &at) ? 1 : 0;
  return true;
}

bool CDicCheckState::bRingUpdate(DICCHECKREC* rec) {
  if (rec == nullptr || rec->nOutput < 0 || static_cast<uint32_t>(rec->nOutput) >= nOutputCount())
    return false;
  if (rec->nLength < 0 || (rec->nLength > 0 && rec->pText == nullptr)) return false;
  const uint32_t n = static_cast<uint32_t>(rec->nLength);
  if (n > kMaxCheckText) return true;
  uint8_t sub[kMaxCheckText];
  for (uint32_t i = 0; i < n; ++i) sub[i] = RingSubstitute(rec->pText[i]);
  // Here nRing is the request: 1 learns the text, and other values forget it. The output check
  // above passes only with an expanded automaton, which guarantees that the ring is allocated.
  if (rec->nRing == 1) {
    Append(sub, n);
  } else {
    uint32_t at;
    // Only the mark is set and the length stays, so scans can still step across the record; its
    // space returns once S moves past it.
    if (bFindInRing(sub, n, &at)) ring_[at] |= 0x80;
  }
  return true;
}

}  // namespace ovra::dic
