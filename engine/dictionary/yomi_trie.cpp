/*
 * Holds the cells of a double array in one vector, turns them to and from big-endian bytes, looks
 * keys up, adds keys and checks a whole array. A look-up starts at cell 1 and goes from node to
 * child by adding the byte's code to the node's base. bFindOrAdd takes the same path; where the
 * key leaves the array, bAddTail hangs on the rest, after nResolveClash has moved a family of
 * children if the wanted cell is taken. in_use_ is the highest cell in use, not a count of
 * occupied ones. Calls on one array need the same code table.
 */
#include "engine/dictionary/yomi_trie.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "engine/dictionary/dic_bytes.h"
#include "engine/dictionary/dic_code_table_seg.h"
#include "engine/dictionary/dic_corrupt.h"
#include "engine/dictionary/dic_errors.h"
#include "engine/dictionary/dic_file.h"
#include "engine/dictionary/dic_types.h"
#include "engine/dictionary/dic_yomi_check.h"

namespace ovra::dic {

namespace {
constexpr uint32_t kGrowCells = 128;  // 512 bytes
}  // namespace

// A growable array gives up its memory; a fixed one gets its full buffer again, since bInit uses
// the 4096 for its size check alone.
bool CYomiTrie::bReset() {
  if (growable_) return bFree();
  return bInit(4096);
}

bool CYomiTrie::bFree() {
  cells_.clear();
  cells_.shrink_to_fit();
  in_use_ = 0;
  free_hint_ = 2;
  dirty_ = false;
  return true;
}

bool CYomiTrie::bInit(uint32_t size) {
  if (size < 12) size = 12;
  if (!growable_ && size > kTrieMaxCells * 4) return false;
  // Fixed arrays always keep room for 2,048 cells, so insertions never reallocate.
  const uint32_t cells = growable_ ? std::max<uint32_t>(size / 4, 3) : kTrieMaxCells;
  try {
    cells_.assign(cells, Cell{0, 0});
  } catch (const std::bad_alloc&) {
    cells_.clear();
    in_use_ = 0;
    return false;
  }
  // With base 1 at the root, a child of code 1 lands in cell 2. That cell counts as in use while
  // still zero, so IsFree offers it.
  cells_[0] = Cell{2, 1};
  cells_[1] = Cell{1, 0};
  in_use_ = 2;
  free_hint_ = 2;
  dirty_ = false;
  return true;
}

bool CYomiTrie::bFromBytes(const uint8_t* bytes, uint32_t size) {
  if (size < 12 || (size % 4) != 0 || size / 4 > MaxCells() + 1) {
    DIC_CORRUPT();
    return false;
  }
  const int32_t n = static_cast<int16_t>(GetBE16(bytes));
  const int32_t root = static_cast<int16_t>(GetBE16(bytes + 4));
  // n is the index of the last cell, so 12 bytes go with n = 2. A stored count of 0x8000 or more
  // turns negative in the cast and fails the first test.
  if (n < 2 || static_cast<uint32_t>(n + 1) * 4 != size || root < 1 ||
      static_cast<uint32_t>(n) >= MaxCells()) {
    DIC_CORRUPT();
    return false;
  }
  // A growable array gets room to spare: 1,024 bytes hold 256 cells, and (4 + 1) * 512 / 4 gives
  // 640.
  const uint32_t cells = growable_ ? ((size / 256) + 1) * 512 / 4 : kTrieMaxCells;
  try {
    cells_.assign(std::max<uint32_t>(cells, static_cast<uint32_t>(n) + 1), Cell{0, 0});
  } catch (const std::bad_alloc&) {
    cells_.clear();
    in_use_ = 0;
    return false;
  }
  for (uint32_t i = 0; i <= static_cast<uint32_t>(n); ++i) {
    cells_[i].base = static_cast<int16_t>(GetBE16(bytes + 4 * i));
    cells_[i].check = GetBE16(bytes + 4 * i + 2);
  }
  in_use_ = static_cast<uint32_t>(n);
  free_hint_ = 2;
  dirty_ = false;
  return true;
}

bool CYomiTrie::bLoad(CDicFile* file, uint32_t offset, uint32_t size) {
  if (size < 12 || size / 4 > MaxCells() + 1) {
    DIC_CORRUPT();
    return false;
  }
  auto buf = AllocBytes(size, false);
  if (buf == nullptr) return false;
  if (!file->bReadAt(offset, buf.get(), size)) return false;
  return bFromBytes(buf.get(), size);
}

void CYomiTrie::ToBytes(uint8_t* out) const {
  for (uint32_t i = 0; i <= in_use_ && i < cells_.size(); ++i) {
    PutBE16(out + 4 * i, static_cast<uint16_t>(cells_[i].base));
    PutBE16(out + 4 * i + 2, cells_[i].check);
  }
}

bool CYomiTrie::bSave(CDicFile* file, uint32_t offset, uint32_t size) {
  const uint32_t n = nGetBytes();
  // Size 0 writes the whole array and a smaller size just its leading bytes; a size above n would
  // read past the end of buf.
  if (n == 0 || size > n) return false;
  auto buf = AllocBytes(n, false);
  if (buf == nullptr) return false;
  ToBytes(buf.get());
  if (!file->bWriteAt(offset, buf.get(), size == 0 ? n : size)) return false;
  dirty_ = false;
  return true;
}

uint32_t CYomiTrie::nGetBytes() const { return cells_.empty() ? 0 : 4 * (in_use_ + 1); }

void CYomiTrie::Grow() {
  if (!growable_) return;
  try {
    cells_.resize(cells_.size() + kGrowCells, Cell{0, 0});
  } catch (const std::bad_alloc&) {
  }
}

bool CYomiTrie::EnsureCell(uint32_t cell) {
  if (cell >= MaxCells()) return false;
  // One step may not be enough: from 2,048 cells, cell 2200 needs two, to 2,176 and then 2,304. An
  // unchanged size means that Grow got no memory.
  while (cell >= cells_.size()) {
    const size_t before = cells_.size();
    Grow();
    if (cells_.size() == before) return false;
  }
  return true;
}

// Raises in_use_ to n and keeps the count in cell 0 equal to it. The cells passed over are zeroed,
// so they read as free: going from 5 to 9 clears 6 to 9.
void CYomiTrie::ExtendInUse(uint32_t n) {
  if (n <= in_use_) return;
  for (uint32_t i = in_use_ + 1; i <= n && i < cells_.size(); ++i) cells_[i] = Cell{0, 0};
  in_use_ = n;
  cells_[0].base = static_cast<int16_t>(in_use_);
}

// Drops the write without notice when the cell cannot be provided, which is why bAddTail and
// nFindBase call EnsureCell beforehand.
void CYomiTrie::SetBase(uint32_t cell, int32_t value) {
  if (!EnsureCell(cell)) return;
  ExtendInUse(cell);
  cells_[cell].base = static_cast<int16_t>(value);
  dirty_ = true;
}

void CYomiTrie::SetCheck(uint32_t cell, uint32_t value) {
  if (!EnsureCell(cell)) return;
  ExtendInUse(cell);
  cells_[cell].check = static_cast<uint16_t>(value);
  // Freeing a cell below the hint must lower it, or nFindBase would start its search too high and
  // miss the cell.
  if (value == 0 && cell >= 2 && cell < free_hint_) free_hint_ = cell;
  dirty_ = true;
}

void CYomiTrie::SetHeader(uint32_t value) {
  if (cells_.empty()) return;
  cells_[0].base = static_cast<int16_t>(in_use_);
  cells_[0].check = static_cast<uint16_t>(value);
  dirty_ = true;
}

bool CYomiTrie::IsFree(uint32_t cell) const {
  // The header and the root are not for children, and the root's check of 0 would otherwise make
  // it look free.
  if (cell < 2) return false;
  if (cell > in_use_) return true;
  return cells_[cell].check == 0;
}

uint32_t CYomiTrie::nGetLabels(const CDicCodeTableSeg& codes, uint32_t node, uint8_t* labels) const {
  uint32_t n = 0;
  for (uint32_t x = 0; x < 256; ++x) {
    if (nChild(codes, node, static_cast<uint8_t>(x)) != 0) labels[n++] = static_cast<uint8_t>(x);
  }
  labels[n] = 0;
  return n;
}

bool CYomiTrie::bFind(const CDicCodeTableSeg& codes, const uint8_t* key, int32_t* value) const {
  *value = 0;
  if (key[0] == 0 || cells_.empty()) return false;
  uint32_t s = 1;
  for (const uint8_t* k = key; *k != 0; ++k) {
    const int32_t b = cells_[s].base;
    const int32_t c = codes.nGetCode(*k);
    if (b <= 0 || c <= 0) return false;
    // With base 1 at the root and a byte of code 5 the child is cell 6, and it belongs to the root
    // only if its check is 1.
    const uint32_t t = static_cast<uint32_t>(b + c);
    if (t > in_use_) return false;
    if (cells_[t].check != s || cells_[t].base == 0) {
      *value = (*k == kYomiEndByte) ? 2 : 0;
      return false;
    }
    if (cells_[t].base < 0) {
      // Only the end byte leads to a terminal cell; anything else is a damaged array.
      if (*k != kYomiEndByte) return false;
      *value = -cells_[t].base;
      return true;
    }
    s = t;
  }
  return false;
}

// Finds the smallest base that puts every label on a free cell, or returns 0. The cells are not
// reserved: the caller has to claim them before the next search.
uint32_t CYomiTrie::nFindBase(const CDicCodeTableSeg& codes, const uint8_t* labels, uint32_t n) {
  if (n == 0) return 0;
  int32_t min_code = 0x7FFFFFFF;
  int32_t max_code = 0;
  for (uint32_t i = 0; i < n; ++i) {
    const int32_t c = codes.nGetCode(labels[i]);
    if (c <= 0) return 0;
    min_code = std::min(min_code, c);
    max_code = std::max(max_code, c);
  }
  // No free cell lies below the hint, so no base below hint - smallest code can work; the
  // first base found is the same as a scan from 1 would find.
  while (free_hint_ <= in_use_ && !IsFree(free_hint_)) ++free_hint_;
  // With the hint at 40 and codes 3 and 7 the search starts at base 37 and tests cells 40 and 44;
  // if 44 is taken, base 38 tests 41 and 45.
  int64_t start = static_cast<int64_t>(free_hint_) - min_code;
  if (start < 1) start = 1;
  const uint32_t limit = MaxCells();
  for (uint32_t b = static_cast<uint32_t>(start);; ++b) {
    // Bases only rise, so the first one whose largest child falls outside ends the search. The
    // second bound keeps b positive in the signed 16-bit base.
    if (b + static_cast<uint32_t>(max_code) >= limit || b > 0x7FFF - 0x200) return 0;
    bool ok = true;
    for (uint32_t i = 0; i < n && ok; ++i) {
      ok = IsFree(b + static_cast<uint32_t>(codes.nGetCode(labels[i])));
    }
    if (ok) {
      if (!EnsureCell(b + static_cast<uint32_t>(max_code))) return 0;
      return b;
    }
  }
}

// Hangs the bytes from rest onward below parent as a chain of single children, the first in cell.
// *out is the terminal cell, which holds no record number yet.
bool CYomiTrie::bAddTail(const CDicCodeTableSeg& codes, uint32_t parent, uint32_t cell,
                         const uint8_t* rest, int32_t* out) {
  const uint8_t* k = rest;
  uint32_t p = parent;
  uint32_t t = cell;
  for (;;) {
    if (!EnsureCell(t)) {
      *out = kTrieResultNoPlace;
      return false;
    }
    // Claimed before nFindBase runs, which would otherwise see t as free and could place t's own
    // child on it.
    SetCheck(t, p);
    if (*k == kYomiEndByte) {
      *out = static_cast<int32_t>(t);
      return true;
    }
    const uint8_t nx = k[1];
    if (nx == 0) {
      // A key must end with the end byte.
      SetCheck(t, 0);
      *out = kTrieResultNoPlace;
      return false;
    }
    const uint8_t one[2] = {nx, 0};
    const uint32_t b = nFindBase(codes, one, 1);
    if (b == 0) {
      SetCheck(t, 0);
      *out = kTrieResultNoPlace;
      return false;
    }
    SetBase(t, static_cast<int32_t>(b));
    p = t;
    t = b + static_cast<uint32_t>(codes.nGetCode(nx));
    ++k;
  }
}

// Moves the children of m to a new base and returns the cell where s is afterwards, or 0 when
// there is no base for them. With hasNew the last label has no cell yet and just takes part in the
// search for room.
uint32_t CYomiTrie::nRelocate(const CDicCodeTableSeg& codes, uint32_t m, uint8_t* labels,
                              uint32_t n, bool hasNew, uint32_t s) {
  // The children still occupy their old cells during the search, so the new places cannot overlap
  // them and the copies below may go in any order.
  const uint32_t b = nFindBase(codes, labels, n);
  if (b == 0) return 0;
  const int32_t old_base = cells_[m].base;
  SetBase(m, static_cast<int32_t>(b));
  const uint32_t moving = hasNew ? n - 1 : n;
  for (uint32_t i = 0; i < moving; ++i) {
    const int32_t c = codes.nGetCode(labels[i]);
    const uint32_t o = static_cast<uint32_t>(old_base + c);
    const uint32_t nw = b + static_cast<uint32_t>(c);
    if (o > in_use_) continue;
    const Cell moved = cells_[o];
    SetBase(nw, moved.base);
    SetCheck(nw, moved.check);
    if (moved.base > 0) {
      // The moved node's own children now name the new cell as their parent.
      for (uint32_t x = 0; x < 256; ++x) {
        const int32_t cc = codes.nGetCode(static_cast<uint8_t>(x));
        if (cc <= 0) continue;
        // The moved node keeps its base, so its children stay where they are. If it goes from cell
        // 30 to 52 with base 12, the child of code 4 stays in 16 and its check changes from 30 to
        // 52.
        const uint32_t g = static_cast<uint32_t>(moved.base + cc);
        if (g <= in_use_ && cells_[g].check == o) cells_[g].check = static_cast<uint16_t>(nw);
      }
    }
    // Both halves must become zero, as bCheckStructure rejects a cell with just one of them set.
    cells_[o].base = 0;
    SetCheck(o, 0);
    // The node being extended can itself be a child of m, and the caller has to go on from its new
    // cell.
    if (o == s) s = nw;
  }
  return s;
}

// Makes room for a new child of s where o's child is in the way, by moving the smaller family.
// Three labels of s, the new one included, against five of o move s; on a tie o moves.
uint32_t CYomiTrie::nResolveClash(const CDicCodeTableSeg& codes, uint32_t s, uint32_t o,
                                  uint8_t label) {
  uint8_t ls[258];
  uint8_t lo[258];
  uint32_t ns = nGetLabels(codes, s, ls);
  ls[ns++] = label;
  ls[ns] = 0;
  const uint32_t no = (o <= in_use_ && o >= 1) ? nGetLabels(codes, o, lo) : 0;
  const bool o_unusable = o < 1 || o > in_use_ || cells_[o].base <= 0 || o == s;
  if (o_unusable || ns < no) return nRelocate(codes, s, ls, ns, true, s);
  return nRelocate(codes, o, lo, no, false, s);
}

bool CYomiTrie::bFindOrAdd(const CDicCodeTableSeg& codes, const uint8_t* key, int32_t* out) {
  *out = kTrieResultNoPlace;
  if (cells_.empty() && !bInit(growable_ ? 8192 : 4096)) return false;
  if (!growable_ && in_use_ >= kTrieFullCells) {
    *out = kTrieResultFull;
    return false;
  }
  uint32_t s = 1;
  for (const uint8_t* k = key; *k != 0; ++k) {
    const int32_t b = cells_[s].base;
    const int32_t c = codes.nGetCode(*k);
    if (b <= 0 || c <= 0) return false;
    uint32_t t = static_cast<uint32_t>(b + c);
    // A base is chosen for the labels known at the time, so a later label may overshoot: base 2040
    // and code 10 give 2050 in a fixed array. Owner 0 makes nResolveClash move s itself.
    if (t >= MaxCells()) {
      // The node's children would lie beyond the array: move the node.
      const uint32_t r = nResolveClash(codes, s, 0, *k);
      if (r == 0) return false;
      return bAddTail(codes, r, static_cast<uint32_t>(cells_[r].base + c), k, out);
    }
    if (!EnsureCell(t)) return false;
    // A cell with base 0 counts as vacant even when its check is set, so the caller must store the
    // record number in a new terminal before adding the next key.
    if (IsFree(t) || cells_[t].base == 0) return bAddTail(codes, s, t, k, out);
    if (cells_[t].check == s) {
      if (cells_[t].base < 0) {
        if (*k != kYomiEndByte) return false;
        *out = cells_[t].base;
        return true;
      }
      s = t;
      continue;
    }
    const uint32_t r = nResolveClash(codes, s, cells_[t].check, *k);
    if (r == 0) return false;
    // The move may have changed the cell of s or its base, so the child's cell is worked out again
    // from r.
    return bAddTail(codes, r, static_cast<uint32_t>(cells_[r].base + c), k, out);
  }
  return false;
}

bool CYomiTrie::bCheckStructure(const CDicCodeTableSeg& codes, uint32_t records, bool strict,
                                TrieShape* shape) const {
  // Damage that keeps every index in range (a base or check changed by a few) makes readings
  // vanish or turn into other readings without any look-up failing: only the array as a whole
  // shows it.
  const uint32_t n = in_use_;
  if (n < 2 || n >= cells_.size() || cells_[1].base < 1 || cells_[1].check != 0) return false;
  static_assert(kMaxYomiBytesInTrie == kMaxYomiBytes, "one longest reading");
  constexpr uint32_t kMaxDepth = kMaxYomiBytes + 1;  // the reading's bytes and the end byte
  // Scratch space of the thread, kept between calls: a block is checked each time one is read
  // for the first time, and look-ups read many.
  struct Scratch {
    std::vector<uint8_t> depth, named, low, high, ends;
    std::vector<uint16_t> children;
  };
  static thread_local Scratch scratch;
  try {
    // 0xFF marks a depth not yet known; real depths end at 33.
    scratch.depth.assign(n + 1, 0xFF);
    scratch.children.assign(n + 1, 0);
    scratch.named.assign(static_cast<size_t>(records) + 1, 0);
    scratch.low.assign(n + 1, 0xFF);
    scratch.high.assign(n + 1, 0);
    scratch.ends.assign(n + 1, 0);
  } catch (const std::bad_alloc&) {
    return false;
  }
  uint8_t* const depth = scratch.depth.data();
  uint16_t* const children = scratch.children.data();
  uint8_t* const named = scratch.named.data();
  // Per node: its smallest and largest child byte (the end byte left out), whether a reading
  // ends there.
  uint8_t* const low = scratch.low.data();
  uint8_t* const high = scratch.high.data();
  uint8_t* const ends = scratch.ends.data();
  static const struct YomiBytes {
    bool is[256];
    YomiBytes() {
      for (uint32_t b = 0; b < 256; ++b) is[b] = bIsYomiByte(static_cast<uint8_t>(b));
    }
  } yomi_bytes;
  uint32_t terminals = 0;
  for (uint32_t t = 2; t <= n; ++t) {
    const Cell& c = cells_[t];
    if (c.base == 0 && c.check == 0) continue;
    if (c.base == 0 || c.check == 0 || c.check > n || c.check == t) return false;
    const int32_t parent_base = cells_[c.check].base;
    if (parent_base <= 0) return false;
    // The label is not stored but follows from the position: cell 14 under base 10 has code 4.
    const int32_t byte = codes.nByteOfCode(static_cast<int32_t>(t) - parent_base);
    if (byte < 0) return false;
    if (c.base < 0) {
      const uint32_t r = static_cast<uint32_t>(-c.base);
      if (byte != kYomiEndByte || r > records || named[r] != 0) return false;
      named[r] = 1;
      ++terminals;
      ends[c.check] = 1;
    } else if (byte == kYomiEndByte || !yomi_bytes.is[byte]) {
      return false;
    } else {
      low[c.check] = std::min<uint8_t>(low[c.check], static_cast<uint8_t>(byte));
      high[c.check] = std::max<uint8_t>(high[c.check], static_cast<uint8_t>(byte));
    }
    ++children[c.check];
  }
  // The numbers seen are distinct and within 1 to records, so an equal count proves that none is
  // missing.
  if (terminals != records) return false;
  // Every cell reaches the root (no cycles, no runaway depth); depths are remembered.
  depth[1] = 0;
  uint32_t path[kMaxDepth + 2];
  uint32_t shortest = kMaxDepth + 1, longest = 0;
  for (uint32_t t = 2; t <= n; ++t) {
    const Cell& c = cells_[t];
    if (c.base == 0) continue;
    if (strict && c.base > 0 && children[t] == 0) return false;
    if (depth[t] == 0xFF) {
      uint32_t k = 0;
      uint32_t at = t;
      // Climbs to the nearest cell of known depth, then numbers the path on the way back. For 9
      // under 6 under the root, 6 gets depth 1 and 9 gets 2. A cycle meets no known depth and runs
      // into the limit on k.
      while (depth[at] == 0xFF) {
        if (k > kMaxDepth) return false;
        path[k++] = at;
        at = cells_[at].check;
      }
      uint32_t d = depth[at];
      while (k > 0) {
        if (++d > kMaxDepth) return false;
        depth[path[--k]] = static_cast<uint8_t>(d);
      }
    }
    if (c.base < 0) {
      // A terminal: the end byte under at least one reading byte.
      if (depth[t] < 2) return false;
      shortest = std::min<uint32_t>(shortest, depth[t] - 1u);
      longest = std::max<uint32_t>(longest, depth[t] - 1u);
    }
  }
  if (strict && records != 0 && children[1] == 0) return false;
  if (shape == nullptr) return true;
  shape->shortest = records != 0 ? shortest : 0;
  shape->longest = longest;
  shape->first[0] = shape->last[0] = 0;
  if (records == 0 || !strict) return true;
  // The smallest and largest readings in byte order (a reading before its extensions): every
  // inner node leads to a terminal here, so the walks end at one.
  uint32_t len = 0;
  // Stops at the first node where a reading ends, since that reading sorts before its extensions.
  for (uint32_t at = 1; !ends[at];) {
    if (len >= kMaxYomiBytes || children[at] == 0) return false;
    shape->first[len++] = low[at];
    at = nChildOfCode(at, codes.nGetCode(low[at]));
    if (at == 0) return false;
  }
  shape->first[len] = 0;
  len = 0;
  // children also counts the terminal, so a count above ends means a longer reading follows.
  for (uint32_t at = 1; children[at] > ends[at];) {
    if (len >= kMaxYomiBytes) return false;
    shape->last[len++] = high[at];
    at = nChildOfCode(at, codes.nGetCode(high[at]));
    if (at == 0) return false;
  }
  shape->last[len] = 0;
  return true;
}

}  // namespace ovra::dic
