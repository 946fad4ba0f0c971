/*
 * Keeps a dictionary entry's variable data in one byte buffer made of two adjacent parts. Part 1
 * is copied as plain bytes; part 2 starts with a flags byte, followed by an example group (0x80)
 * and a pair group (0x40), in that order, when their bits are set. A group is a count byte and
 * that many variable-length items, so finding anything means walking from the front with
 * nItemSize. Merging relies on that walk to find where new items go, then shifts the bytes behind
 * them. Views lend out the buffer without owning it, so they go stale once it is freed or
 * replaced.
 */
#include "engine/dictionary/dic_item_buf.h"

#include <cstring>
#include <new>

#include "engine/dictionary/dic_byte_reader.h"
#include "engine/dictionary/dic_errors.h"
#include "engine/dictionary/dic_types.h"

namespace ovra::dic {

namespace {

// Gives zeroed memory, or null when there is none, without throwing. A request for 0 bytes still
// allocates one, so null can only mean failure.
std::unique_ptr<uint8_t[]> NewBytes(uint32_t n) {
  return std::unique_ptr<uint8_t[]>(new (std::nothrow) uint8_t[n == 0 ? 1 : n]());
}

// The view's parts lie inside its capacity (views can come from callers outside the engine).
bool bViewSane(const DICITEMVIEW& v) {
  if (v.pBytes == nullptr) return false;
  // Subtracting avoids a 32-bit sum that wraps. With capacity 100, part 1 of 60 and part 2 of
  // 0xFFFFFFF0, the sum would be 44 and pass, while comparing with 100 - 60 = 40 refuses it.
  if (v.nPart1 > v.nCapacity || v.nPart2 > v.nCapacity - v.nPart1) return false;
  return true;
}

// Walks the groups of a part 2 that starts at `start` (the flags byte) and ends at `end`
// (offsets from the same base); reports the count-byte offset and length of each group.
struct GroupWalk {
  // The lengths include the count byte, so a group that is present has at least 1 and a length of
  // 0 means it is absent.
  uint32_t off80 = 0, len80 = 0, off40 = 0, len40 = 0;
  uint32_t endOfGroups = 0;  // where a 0x40 group would go
};

// Items carry no total size, so the length is found by stepping over them one by one. Two items of
// 20 and 24 bytes give 1 + 20 + 24 = 45. A malformed item makes the whole group fail.
bool bGroupLength(const uint8_t* base, uint32_t at, uint32_t end, uint8_t kind, uint32_t* len) {
  if (at >= end || at >= kItemAreaLimit) return false;
  const uint32_t limit = end < kItemAreaLimit ? end : kItemAreaLimit;
  const uint32_t count = base[at];
  uint32_t pos = at + 1;
  for (uint32_t i = 0; i < count; ++i) {
    if (pos >= limit) return false;
    const uint32_t sz = nItemSize(base + pos, limit - pos, kind);
    if (sz == 0) return false;
    pos += sz;
  }
  *len = pos - at;
  return true;
}

// The example group is stepped over first because the pair group begins where it ends. With start
// 10, flags 0xC0 and an example group of 45 bytes, off80 is 11 and both endOfGroups and off40 are
// 56.
bool bWalkGroups(const uint8_t* base, uint32_t start, uint32_t end, GroupWalk* w) {
  if (start >= end) return false;
  const uint8_t flags = base[start];
  uint32_t pos = start + 1;
  if (flags & kExampleGroup) {
    if (!bGroupLength(base, pos, end, kExampleGroup, &w->len80)) return false;
    w->off80 = pos;
    pos += w->len80;
  }
  w->endOfGroups = pos;
  if (flags & kPairGroup) {
    if (!bGroupLength(base, pos, end, kPairGroup, &w->len40)) return false;
    w->off40 = pos;
    pos += w->len40;
  }
  return true;
}

// Reading and written-form fields of an item (both groups share the layout up to them).
struct ItemFields {
  // The pointers lead into the item's own bytes and are good only while those stay in place.
  uint8_t kind;
  uint8_t r;
  const uint8_t* yomi;
  uint8_t w;
  const uint8_t* hyoki;
  const uint8_t* attr;  // 1 byte (0x80) or 4/6 bytes (0x40)
  uint32_t attrLen;
  const uint8_t* extra;
};

// Checks nothing, so the item must have passed nItemSize first. With r = 4 and w = 6, the reading
// is at 2, w at 6, the written form at 7, the attribute at 13 and, in an example item, the extra
// bytes at 14.
void ParseItem(const uint8_t* p, uint8_t groupKind, ItemFields* f) {
  f->kind = p[0];
  f->r = p[1];
  f->yomi = p + 2;
  f->w = p[2 + f->r];
  f->hyoki = p + 3 + f->r;
  f->attr = f->hyoki + f->w;
  f->attrLen = groupKind == kPairGroup ? nPairAttrSize(f->attr) : 1;
  f->extra = f->attr + f->attrLen;
}

bool bSameText(const ItemFields& a, const ItemFields& b) {
  return a.r == b.r && a.w == b.w && std::memcmp(a.yomi, b.yomi, a.r) == 0 &&
         std::memcmp(a.hyoki, b.hyoki, a.w) == 0;
}

}  // namespace

// Returns 0 for a malformed item, which no real item can have as its size. An example item with r
// = 4 and w = 6 takes 3 + 4 + 6 + 7 = 20 bytes.
uint32_t nItemSize(const uint8_t* p, uint32_t n, uint8_t groupKind, bool converterLayout) {
  // kind, r, reading, w, written form, attribute, extra
  if (n < 2) return 0;
  const uint32_t r = p[1];
  if (r < 1 || r > kMaxYomiBytes) return 0;
  // The byte holding w sits behind the reading, so its presence is checked before it is read.
  if (n < 3 + r) return 0;
  const uint32_t w = p[2 + r];
  // The written form is stored as two-byte characters, so an odd length is malformed.
  if (w < 2 || w > 2 * kMaxHyokiChars || (w & 1)) return 0;
  uint32_t pos = 3 + r + w;
  uint32_t tail;
  if (groupKind == kPairGroup) {
    // The attribute's size is worked out from its own bytes, so the first four must be there
    // before it is asked for.
    if (n < pos + 4) return 0;
    tail = nPairAttrSize(p + pos) + 6;
  } else {
    // The converter layout has 4 extra bytes instead of 6. This applies to example items; pair
    // items ignore the switch.
    tail = 1 + (converterLayout ? 4u : 6u);
  }
  if (n - pos < tail) return 0;
  return pos + tail;
}

// Decides whether two pair items with the same text count as one. They must share a bit in the
// first four bytes, and both must be of the same length, four or six bytes, as told by the top bit
// of byte 3.
bool bPairAttrOverlap(const uint8_t* a, const uint8_t* b) {
  bool shared = false;
  for (int i = 0; i < 4; ++i)
    if (a[i] & b[i]) shared = true;
  if (!shared) return false;
  const bool a6 = (a[3] & 0x80) != 0, b6 = (b[3] & 0x80) != 0;
  if (!a6 && !b6) return true;
  // For two long attributes that top bit is already a shared one, so bytes 4 and 5 decide.
  if (a6 && b6) return (a[4] & b[4]) || (a[5] & b[5]);
  return false;
}

// ---- DICITEMREC ----

void DICITEMREC::Clear() { std::memset(this, 0, sizeof(*this)); }

// Reads one item in the pair layout. The record is cleared and filled after everything has been
// read, so a failure leaves its old contents. Unlike nItemSize, it accepts an empty reading or
// written form.
bool DICITEMREC::bUnpack(const uint8_t* bytes, uint32_t n, uint32_t* consumed) {
  CDicByteReader rd(bytes, bytes ? n : 0);
  uint8_t kind, r, w;
  if (!rd.bByte(&kind) || !rd.bByte(&r) || r >= 33) return false;
  const uint8_t* y;
  if (!rd.bSpan(r, &y) || !rd.bByte(&w) || w >= 129 || (w & 1)) return false;
  const uint8_t* h;
  if (!rd.bSpan(w, &h) || rd.nLeft() < 4) return false;
  const uint32_t m = nPairAttrSize(rd.pCur());
  const uint8_t* a;
  const uint8_t* e;
  if (!rd.bSpan(m, &a) || !rd.bSpan(6, &e)) return false;
  Clear();
  nKind = kind;
  std::memcpy(szYomi, y, r);
  // Characters are stored high byte first, so they are put together one by one and not copied as a
  // block.
  for (uint32_t i = 0; i < w / 2u; ++i) szHyoki[i] = static_cast<char16_t>(GetBE16(h + 2 * i));
  // A four-byte attribute leaves the bytes after it at 0 from Clear.
  std::memcpy(attr, a, m);
  std::memcpy(extra, e, 6);
  if (consumed) *consumed = rd.nPos();
  return true;
}

// ---- CDicItemBuf ----

DICITEMVIEW CDicItemBuf::View() {
  DICITEMVIEW v;
  v.pBytes = bytes_.get();
  v.nCapacity = cap_;
  v.nPart1 = part1_;
  v.nPart2 = part2_;
  return v;
}

void CDicItemBuf::Free() {
  bytes_.reset();
  cap_ = part1_ = part2_ = 0;
}

// Makes room for new contents and forgets the old: both lengths become 0 even if the allocation
// fails. A buffer that is large enough is reused without being cleared.
bool CDicItemBuf::bReserve(uint32_t n) {
  part1_ = part2_ = 0;
  if (n == 0) {
    Free();
    return true;
  }
  if (cap_ < n) {
    auto b = NewBytes(n);
    if (!b) return false;
    bytes_ = std::move(b);
    cap_ = n;
  }
  return true;
}

// Unlike bReserve, this keeps both parts, and a failed allocation changes nothing. Growing
// replaces the buffer, so views taken earlier are stale.
bool CDicItemBuf::bGrow(uint32_t n) {
  if (cap_ >= n) return true;
  auto b = NewBytes(n);
  if (!b) return false;
  if (bytes_ && part1_ + part2_) std::memcpy(b.get(), bytes_.get(), part1_ + part2_);
  bytes_ = std::move(b);
  cap_ = n;
  return true;
}

// For bytes written straight into the buffer through a view. It checks that the lengths fit, not
// that part 2 is well formed.
bool CDicItemBuf::bSetLengths(uint32_t part1, uint32_t part2) {
  if (part1 > cap_ || part2 > cap_ - part1) return false;
  part1_ = part1;
  part2_ = part2;
  return true;
}

bool CDicItemBuf::bCopyFrom(const CDicItemBuf& other, bool withPart1) {
  if (&other == this) return true;
  const uint32_t p1 = withPart1 ? other.part1_ : 0;
  const uint32_t n = p1 + other.part2_;
  if (n == 0) {
    Free();
    return true;
  }
  // The copy is complete before the old buffer is let go, so running out of memory keeps the old
  // contents. The new capacity is exact and leaves bMergeGroup no spare room until the buffer
  // grows.
  auto b = NewBytes(n);
  if (!b) return false;
  if (p1) std::memcpy(b.get(), other.bytes_.get(), p1);
  if (other.part2_) std::memcpy(b.get() + p1, other.bytes_.get() + other.part1_, other.part2_);
  bytes_ = std::move(b);
  cap_ = n;
  part1_ = p1;
  part2_ = other.part2_;
  return true;
}

// Kind 0 takes both parts, 0xC0 takes part 2 whole, and a single group kind builds a new part 2
// with that group alone. The view must not point into this buffer, because the old bytes are freed
// before the copy.
bool CDicItemBuf::bSetFrom(const DICITEMVIEW& view, uint8_t kind) {
  if (kind != 0 && kind != kExampleGroup && kind != kPairGroup && kind != 0xC0) {
    SetDicError(DICERR_BADARG);
    return false;
  }
  Free();
  if (view.pBytes == nullptr || (view.nPart1 == 0 && view.nPart2 == 0)) return true;
  if (!bViewSane(view)) {
    SetDicError(DICERR_BADARG);
    return false;
  }
  const uint8_t* src = view.pBytes;
  uint32_t p1 = 0, p2 = 0, off2 = view.nPart1, glen = 0, goff = 0;
  if (kind == 0) {
    p1 = view.nPart1;
    p2 = view.nPart2;
  } else if (kind == 0xC0) {
    p2 = view.nPart2;
  } else {
    // A missing or unreadable group is not an error: the result is true with an empty buffer.
    if (!nFindGroup(view, kind, &goff, &glen) || glen == 0) return true;
    // One byte more than the group, for the new flags byte in front: a group of 45 bytes gives a
    // part 2 of 46.
    p2 = 1 + glen;
  }
  const uint32_t n = p1 + p2;
  if (n == 0) return true;
  auto b = NewBytes(n);
  if (!b) return false;
  if (kind == kExampleGroup || kind == kPairGroup) {
    b[0] = kind;
    std::memcpy(b.get() + 1, src + goff, glen);
  } else {
    if (p1) std::memcpy(b.get(), src, p1);
    if (p2) std::memcpy(b.get() + p1, src + off2, p2);
  }
  bytes_ = std::move(b);
  cap_ = n;
  part1_ = p1;
  part2_ = p2;
  return true;
}

// Has no return value, so the caller must look at the view's lengths. If both parts do not fit,
// part 1 is copied alone: with capacity 2048 and parts of 300 and 1900 bytes, the view gets 300
// and 0. If that does not fit either, both lengths are 0.
void CDicItemBuf::CopyTo(DICITEMVIEW* view) const {
  if (view == nullptr) return;
  if (view->pBytes != nullptr && part1_ + part2_ <= view->nCapacity) {
    if (part1_ + part2_) std::memcpy(view->pBytes, bytes_.get(), part1_ + part2_);
    view->nPart1 = part1_;
    view->nPart2 = part2_;
  } else if (view->pBytes != nullptr && part1_ <= view->nCapacity) {
    if (part1_) std::memcpy(view->pBytes, bytes_.get(), part1_);
    view->nPart1 = part1_;
    view->nPart2 = 0;
  } else {
    view->nPart1 = 0;
    view->nPart2 = 0;
  }
}

// Reads a length and then the bytes for the parts named in flags. The flags are not in the data,
// so they must be the ones given to bEncode. Old contents are dropped first, and a failure leaves
// the buffer empty.
bool CDicItemBuf::bDecode(const uint8_t* bytes, uint32_t n, uint32_t* consumed, uint8_t flags) {
  Free();
  CDicByteReader rd(bytes, bytes ? n : 0);
  uint32_t l1 = 0, l2 = 0;
  const uint8_t* s1 = nullptr;
  const uint8_t* s2 = nullptr;
  if (flags & 0x80) {
    if (!rd.bVarLen(&l1) || !rd.bSpan(l1, &s1)) return false;
  }
  if (flags & 0x40) {
    if (!rd.bVarLen(&l2) || !rd.bSpan(l2, &s2)) return false;
  }
  if (l1 + l2) {
    auto b = NewBytes(l1 + l2);
    if (!b) return false;
    if (l1) std::memcpy(b.get(), s1, l1);
    if (l2) std::memcpy(b.get() + l1, s2, l2);
    bytes_ = std::move(b);
    cap_ = l1 + l2;
  }
  part1_ = l1;
  part2_ = l2;
  if (consumed) *consumed = rd.nPos();
  return true;
}

bool CDicItemBuf::bEncode(uint8_t* out, uint32_t cap, uint32_t* written, uint8_t flags) const {
  CDicByteWriter wr(out, cap);
  if (flags & 0x80) {
    wr.VarLen(part1_);
    wr.Bytes(bytes_.get(), part1_);
  }
  if (flags & 0x40) {
    wr.VarLen(part2_);
    wr.Bytes(bytes_.get() + part1_, part2_);
  }
  if (written) *written = wr.nPos();
  // The writes above are not checked one by one; the writer is asked once at the end whether they
  // all fitted.
  return wr.bOk();
}

uint32_t CDicItemBuf::nEncodedSize() const { return nEncodedSize(nPresenceFlags()); }

// A part named in flags costs its length field even when it is empty. The form without flags
// leaves empty parts out.
uint32_t CDicItemBuf::nEncodedSize(uint8_t flags) const {
  uint32_t n = 0;
  if (flags & 0x80) n += part1_ + nVarLenSize(part1_);
  if (flags & 0x40) n += part2_ + nVarLenSize(part2_);
  return n;
}

uint8_t CDicItemBuf::nPresenceFlags() const {
  return static_cast<uint8_t>((part1_ ? 0x80 : 0) | (part2_ ? 0x40 : 0));
}

// False means an empty or malformed part 2, while true with length 0 means that the group is not
// there, so callers test both. The offset counts from the start of the view's bytes and points at
// the count byte.
bool CDicItemBuf::nFindGroup(const DICITEMVIEW& view, uint8_t kind, uint32_t* offset,
                             uint32_t* length) {
  *offset = 0;
  *length = 0;
  if (view.nPart2 == 0 || !bViewSane(view)) return false;
  GroupWalk w;
  if (!bWalkGroups(view.pBytes, view.nPart1, view.nPart1 + view.nPart2, &w)) return false;
  if (kind == kExampleGroup && w.len80) {
    *offset = w.off80;
    *length = w.len80;
  } else if (kind == kPairGroup && w.len40) {
    *offset = w.off40;
    *length = w.len40;
  }
  return true;
}

bool CDicItemBuf::bGroupPos(uint8_t kind, uint32_t* pos) {
  // One byte past part 1 is left free for the flags byte, which bMergeGroup adds.
  if (part2_ == 0) {
    *pos = part1_ + 1;
    return true;
  }
  GroupWalk w;
  // Malformed groups are reported and left as they are: the caller fails its change and the
  // stored bytes survive untouched.
  if (!bWalkGroups(bytes_.get(), part1_, part1_ + part2_, &w)) return false;
  const uint8_t flags = bytes_[part1_];
  // For a group that is absent this is where it would be inserted. With part 1 of 10 bytes and
  // only a pair group present, an example group goes to 11, ahead of the pairs.
  if (kind == kExampleGroup)
    *pos = (flags & kExampleGroup) ? w.off80 : part1_ + 1;
  else
    *pos = (flags & kPairGroup) ? w.off40 : w.endOfGroups;
  return true;
}

bool CDicItemBuf::bMergeGroup(const DICITEMVIEW& view, uint8_t kind, bool updateExtras) {
  if (view.pBytes == nullptr || view.nPart2 == 0) return true;
  if (!bytes_ || cap_ == 0) {
    SetDicError(DICERR_BADARG);
    return false;
  }
  uint32_t goff, glen;
  if (!nFindGroup(view, kind, &goff, &glen) || glen == 0) return true;
  const uint8_t* vg = view.pBytes + goff;
  // If the group would not fit, the buffer is left as it is and the result is still true. Four
  // bytes are held back, which also covers a new flags byte: at capacity 200 with 150 in use, 45
  // more bytes are merged but 47 are not. Testing cap_ < 4 first keeps the subtraction from
  // wrapping.
  if (part1_ + part2_ + glen >= 4092 || cap_ < 4 || part1_ + part2_ + glen > cap_ - 4) return true;

  if (part2_ != 0 && (bytes_[part1_] & kind)) {
    uint32_t mypos;
    if (!bGroupPos(kind, &mypos)) return false;
    const uint32_t vcount = vg[0];
    if (vcount == 0) {
      SetDicError(DICERR_BADARG);
      return false;
    }
    uint32_t mylen;
    if (!bGroupLength(bytes_.get(), mypos, part1_ + part2_, kind, &mylen)) return false;
    const uint32_t mycount = bytes_[mypos];
    // Collect the view's new items (in their order); duplicates may update extras.
    uint8_t newItems[kItemAreaLimit];
    uint32_t newLen = 0, newCount = 0;
    uint32_t vp = 1;
    for (uint32_t i = 0; i < vcount; ++i) {
      const uint32_t vsz = nItemSize(vg + vp, glen - vp, kind);
      ItemFields vf;
      ParseItem(vg + vp, kind, &vf);
      bool dup = false;
      uint32_t mp = mypos + 1;
      for (uint32_t j = 0; j < mycount && !dup; ++j) {
        uint8_t* mi = bytes_.get() + mp;
        const uint32_t msz = nItemSize(mi, part1_ + part2_ - mp, kind);
        ItemFields mf;
        ParseItem(mi, kind, &mf);
        if (bSameText(vf, mf)) {
          if (kind == kExampleGroup) {
            // Examples with the same text are still different items if their kind or attribute
            // byte differs.
            if (vf.kind == mf.kind && vf.attr[0] == mf.attr[0]) {
              dup = true;
              // The new extra bytes have the same length, so they go in place at once. They stay
              // even if the item limit below then refuses the new items.
              if (updateExtras) std::memcpy(const_cast<uint8_t*>(mf.extra), vf.extra, 6);
            }
          } else if (bPairAttrOverlap(vf.attr, mf.attr)) {
            // For pairs an overlap is enough, and the stored item is kept as it is, whatever
            // updateExtras says.
            dup = true;
          }
        }
        mp += msz;
      }
      if (!dup) {
        std::memcpy(newItems + newLen, vg + vp, vsz);
        newLen += vsz;
        ++newCount;
      }
      vp += vsz;
    }
    if (newCount == 0) return true;
    // When the new items do not all fit under the limit, none is added. The error code is set only
    // if the view held no duplicates.
    if (mycount + newCount > kMaxGroupItems) {
      if (newCount == vcount) SetDicError(DICERR_BADARG);
      return false;
    }
    uint8_t* b = bytes_.get();
    const uint32_t at = mypos + 1;
    const uint32_t end = part1_ + part2_;
    // New items go in front of the stored ones, and everything behind moves up, including a pair
    // group after an example group. With the count byte at 11, the end at 56 and 20 new bytes,
    // bytes 12 to 55 move to 32.
    std::memmove(b + at + newLen, b + at, end - at);
    std::memcpy(b + at, newItems, newLen);
    b[mypos] = static_cast<uint8_t>(mycount + newCount);
    part2_ += newLen;
    return true;
  }

  uint32_t pos;
  // The position must be found before the kind's bit is set below, or the walk would look for a
  // group that is not there yet.
  if (!bGroupPos(kind, &pos)) return false;
  uint8_t* b = bytes_.get();
  if (part2_ == 0) {
    b[part1_] = 0;
    part2_ = 1;
  }
  b[part1_] |= kind;
  const uint32_t end = part1_ + part2_;
  // The group is inserted whole. If part 2 was empty, pos equals end and nothing moves.
  std::memmove(b + pos + glen, b + pos, end - pos);
  std::memcpy(b + pos, vg, glen);
  part2_ += glen;
  return true;
}

// Works from a local copy of the other buffer. If both its parts exceed 2048 bytes together,
// CopyTo delivers part 1 alone and there is no group to merge.
bool CDicItemBuf::bTakePart1AndMerge(const CDicItemBuf& other, uint8_t kind, bool takePart1) {
  uint8_t local[2048];
  DICITEMVIEW v{local, sizeof local, 0, 0};
  other.CopyTo(&v);
  if (other.part1_ + other.part2_ + part1_ + part2_ > cap_) {
    if (!bGrow(kItemAreaLimit)) return false;
  }
  if (takePart1 && v.nPart1) {
    if (v.nPart1 + part2_ > cap_) return false;
    uint8_t* b = bytes_.get();
    // Part 2 moves before the new part 1 is written, since a longer part 1 would overwrite its
    // start. Going from 10 to 16 bytes, part 2 shifts from 10 to 16 first.
    std::memmove(b + v.nPart1, b + part1_, part2_);
    std::memcpy(b, local, v.nPart1);
    part1_ = v.nPart1;
  }
  // The new part 1 stays in place even if this merge fails.
  return bMergeGroup(v, kind, false);
}

}  // namespace ovra::dic
