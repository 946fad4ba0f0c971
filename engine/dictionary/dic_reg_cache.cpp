/*
 * Caches words by reading in one fixed block: an entry area used as a ring, and an index of 16-bit
 * slots sorted by reading, where one reading may own several slots. A slot holds its entry's
 * offset, so searches are binary searches that parse entries on the way. The word operations take
 * the lock through Guard, which also checks the index, and then use the parse, search and ring
 * helpers, which expect that lock. CSharedRegWordCache keeps the same block in a named mapping,
 * and after bDetach it goes on with a private copy.
 */
#include "engine/dictionary/dic_reg_cache.h"

#include <cstring>
#include <new>

#include "engine/dictionary/dic_attr.h"
#include "engine/dictionary/dic_byte_reader.h"
#include "engine/dictionary/dic_yomi_check.h"
#include "engine/dictionary/dic_yomi_len.h"

namespace ovra::dic {

namespace {

// An index slot packs two things: the low 12 bits are the entry's offset in the area, the top 4
// bits a small value for the reading. A slot of 0x3050 means value 3 and an entry at offset 0x050,
// which is 80.
constexpr uint32_t kPosMask = 0x0FFF;
constexpr uint32_t kMaxEntryBytes = 254;  // the length byte is even and below 256
constexpr uint8_t kPresenceBits[6] = {0x20, 0x10, 0x08, 0x04, 0x02, 0x01};

// Counts to kMaxHyokiChars + 1 at most, so an overlong string comes back as one more than the
// limit and can match no stored entry. Null counts as empty.
size_t HyokiLen(const char16_t* h) {
  if (h == nullptr) return 0;
  size_t n = 0;
  while (n <= kMaxHyokiChars && h[n] != 0) ++n;
  return n;
}

// Packs six attribute bytes as a presence byte and the nonzero bytes.
void PackGroup(const uint8_t six[6], uint8_t* out, uint32_t* n) {
  // The input {0, 5, 0, 0, 0, 9} gives the bytes 0x11, 5, 9 and a length of 3. The presence byte
  // is stored last, so a caller may set its unused 0x80 bit only after this returns.
  uint8_t presence = 0;
  uint32_t k = 1;
  for (int i = 0; i < 6; ++i) {
    if (six[i] != 0) {
      presence |= kPresenceBits[i];
      out[k++] = six[i];
    }
  }
  out[0] = presence;
  *n = k;
}

bool bUnpackGroup(CDicByteReader* r, uint8_t presence, uint8_t six[6]) {
  for (int i = 0; i < 6; ++i) {
    six[i] = 0;
    if ((presence & kPresenceBits[i]) != 0 && !r->bByte(&six[i])) return false;
  }
  return true;
}

}  // namespace

// A parsed view of one entry. yomi, hyoki and ext point into the area itself, so they are good
// only while the lock is held and those bytes are not overwritten.
struct CRegWordCache::Entry {
  uint32_t pos = 0;
  uint32_t len = 0;
  const uint8_t* yomi = nullptr;
  uint32_t ylen = 0;
  bool mark = false;
  const uint8_t* hyoki = nullptr;  // UTF-16LE bytes
  uint32_t hlen = 0;               // bytes
  uint32_t value = 0;
  uint8_t presence = 0;
  uint8_t six[6] = {};  // attribute bytes 9-14
  uint8_t attr7 = 0;
  const uint8_t* ext = nullptr;
  uint32_t extlen = 0;

  bool bSameHyoki(const char16_t* h, size_t n) const {
    if (hlen != 2 * n) return false;
    for (size_t i = 0; i < n; ++i) {
      // Joined byte by byte because the text can start at an odd offset, depending on the length
      // of the reading before it.
      const char16_t c = static_cast<char16_t>(hyoki[2 * i] | (hyoki[2 * i + 1] << 8));
      if (c != h[i]) return false;
    }
    return true;
  }
  void AttrRecord(uint8_t rec[15]) const {
    // Bytes 0-6 and 8 are not stored in an entry and come back as zero.
    std::memset(rec, 0, 15);
    rec[7] = attr7;
    for (int i = 0; i < 6; ++i) rec[9 + i] = six[i];
  }
  // One common bit in bytes 9-12 is enough here, unlike bFind, which wants all of the caller's
  // bits. A null cond accepts every entry, while an entry whose four bytes are all zero matches no
  // other cond.
  bool bShares9to12(const uint8_t* cond) const {
    if (cond == nullptr) return true;
    for (int i = 0; i < 4; ++i) {
      if ((six[i] & cond[9 + i]) != 0) return true;
    }
    return false;
  }
};

// Holds the lock for one operation and gives it back on every return path. Callers must test ok()
// before touching d_, since it is false both without a block and when the lock was not obtained.
class CRegWordCache::Guard {
 public:
  explicit Guard(CRegWordCache* c) : c_(c) {
    ok_ = c_->d_ != nullptr && c_->bLock();
    if (!ok_) return;
    locked_ = true;
    // Another process may have left anything here; an inconsistent cache is emptied.
    if (!c_->bConsistent()) c_->ClearLocked();
  }
  ~Guard() {
    if (locked_) c_->Unlock();
  }
  bool ok() const { return ok_; }

 private:
  CRegWordCache* c_;
  bool ok_ = false;
  bool locked_ = false;
};

CRegWordCache::CRegWordCache() = default;
CRegWordCache::~CRegWordCache() = default;

bool CRegWordCache::bAttach(int /*slot*/, const std::u16string& /*name*/) {
  own_.reset(new (std::nothrow) DICREGCACHEMAP());
  d_ = own_.get();
  return d_ != nullptr;
}

bool CRegWordCache::bDetach() { return true; }

// The counts are bounded first because they limit the reads of index below. A slot that points at
// a freed entry also fails here, and Guard then empties the cache.
bool CRegWordCache::bConsistent() const {
  if (d_->nHead > kRegAreaBytes || d_->nTail > kRegAreaBytes) return false;
  if (d_->nCount > kRegIndexSlots || d_->nRemovals > kRegRemovalSlots) return false;
  for (uint32_t s = 0; s < d_->nCount; ++s) {
    Entry e;
    if (!bParseSlot(s, &e)) return false;
  }
  return true;
}

// Entry layout: length byte, reading length with the mark in its top bit, reading, byte length of
// hyoki, hyoki, four-byte value, presence byte with its attribute bytes, attr7, optional
// extension. The freed bit is masked off the length, so freed entries still parse here; bParseSlot
// is what refuses them.
bool CRegWordCache::bParse(uint32_t pos, Entry* e) const {
  if (pos >= kRegAreaBytes) return false;
  const uint32_t len = d_->area[pos] & ~1u;
  if (len < 2 || len > kRegAreaBytes - pos) return false;
  CDicByteReader r(d_->area + pos, len);
  uint8_t b;
  r.bSkip(1);
  if (!r.bByte(&b)) return false;
  e->pos = pos;
  e->len = len;
  e->mark = (b & 0x80) != 0;
  e->ylen = b & 0x7F;
  if (e->ylen == 0 || e->ylen > kMaxYomiBytes || !r.bSpan(e->ylen, &e->yomi)) return false;
  if (!r.bByte(&b)) return false;
  e->hlen = b;
  if ((e->hlen & 1) != 0 || e->hlen > 2 * kMaxHyokiChars || !r.bSpan(e->hlen, &e->hyoki))
    return false;
  if (!r.bBE32(&e->value) || !r.bByte(&e->presence)) return false;
  if (!bUnpackGroup(&r, e->presence, e->six) || !r.bByte(&e->attr7)) return false;
  e->ext = nullptr;
  e->extlen = 0;
  // The extension has no length of its own. It runs to the end of the entry, so it may include the
  // padding byte from bAddWord, which the decoder in bFind leaves unread.
  if ((e->presence & 0x80) != 0) {
    e->extlen = r.nLeft();
    e->ext = r.pCur();
  }
  return true;
}

bool CRegWordCache::bParseSlot(uint32_t slot, Entry* e, bool allow_freed) const {
  if (slot >= d_->nCount) return false;
  const uint32_t pos = d_->index[slot] & kPosMask;
  if (pos >= kRegAreaBytes) return false;
  if ((d_->area[pos] & 1) != 0 && !allow_freed) return false;
  return bParse(pos, e);
}

// Missing bytes of a shorter key count as 0, so key "ab" against entry "abc" gives -1 and a prefix
// sorts before its extensions. Key "abc" against entry "ab" runs out of entry bytes and gives 1.
int CRegWordCache::CompareYomi(const uint8_t* yomi, uint32_t len, const Entry& e) const {
  for (uint32_t i = 0; i < e.ylen; ++i) {
    const uint32_t s = i < len ? yomi[i] : 0;
    if (s != e.yomi[i]) return s < e.yomi[i] ? -1 : 1;
  }
  return len == e.ylen ? 0 : 1;
}

// A lower bound search: on a hit or a plain miss, slot receives the first entry not below the key.
// bAddWord uses that as its insert position even when the reading is absent. The result is 0 for
// an exact match, otherwise -2.
int CRegWordCache::nFirstSlot(const uint8_t* yomi, uint32_t len, uint32_t* slot) const {
  uint32_t lo = 0, hi = d_->nCount;
  while (lo < hi) {
    const uint32_t mid = lo + (hi - lo) / 2;
    Entry e;
    if (!bParseSlot(mid, &e)) return -2;  // cannot happen after the consistency check
    if (CompareYomi(yomi, len, e) > 0) lo = mid + 1; else hi = mid;
  }
  *slot = lo;
  Entry e;
  if (lo < d_->nCount && bParseSlot(lo, &e) && CompareYomi(yomi, len, e) == 0) return 0;
  return -2;
}

int CRegWordCache::nLastSlot(const uint8_t* yomi, uint32_t len, uint32_t* slot) const {
  uint32_t lo = 0, hi = d_->nCount;
  while (lo < hi) {
    const uint32_t mid = lo + (hi - lo) / 2;
    Entry e;
    if (!bParseSlot(mid, &e)) return -2;
    // With >= the search ends one past the last equal entry. For readings a, b, b, c and key b, lo
    // ends at 3 and slot 2 is reported.
    if (CompareYomi(yomi, len, e) >= 0) lo = mid + 1; else hi = mid;
  }
  Entry e;
  if (lo > 0 && bParseSlot(lo - 1, &e) && CompareYomi(yomi, len, e) == 0) {
    *slot = lo - 1;
    return 0;
  }
  *slot = lo;
  return -2;
}

// The area bytes stay as they are; with no slots and equal ends nothing refers to them. nUseCount
// is left alone because it counts attachments, not contents.
void CRegWordCache::ClearLocked() {
  d_->nCount = 0;
  d_->nHead = 0;
  d_->nTail = 0;
  std::memset(d_->index, 0, sizeof(d_->index));
  d_->nRemovals = 0;
  d_->nEnumPos = 0;
  d_->bEnumActive = 0;
}

void CRegWordCache::Clear() {
  if (d_ == nullptr || !bLock()) return;
  ClearLocked();
  Unlock();
}

uint32_t CRegWordCache::nCount() {
  Guard g(this);
  return g.ok() ? d_->nCount : 0;
}

// ---- Entry area -------------------------------------------------------------------------------

bool CRegWordCache::bReserve(uint32_t n) {
  // Makes n bytes available in one piece at nTail, wrapping to the start if needed; the space
  // itself is taken by bAppend. A tail at the very end with the head at 0 means the ring is full.
  if (d_->nTail >= kRegAreaBytes) {
    if (d_->nHead == 0) return false;
    d_->nTail = 0;
  }
  // Skip the freed entries at the head; a zero length would loop forever, so it ends the walk.
  for (uint32_t guard = 0; d_->nHead != d_->nTail && guard <= kRegAreaBytes; ++guard) {
    const uint8_t b = d_->area[d_->nHead];
    if ((b & 1) == 0) break;
    const uint32_t len = b & ~1u;
    if (len < 2) return false;
    uint32_t head = d_->nHead + len;
    if (head >= kRegAreaBytes) head = 0;
    d_->nHead = static_cast<uint16_t>(head);
  }
  if (d_->nHead <= d_->nTail) {
    if (d_->nTail + n < kRegAreaBytes) return true;
    // The rest of the area (fewer bytes than an entry, an even count) becomes one freed filler.
    d_->area[d_->nTail] = static_cast<uint8_t>((kRegAreaBytes - d_->nTail) | 1);
    // With 10 bytes left and n = 20 the filler byte is 10 | 1 = 11, and the walk above later steps
    // over it like a freed entry. If the head is at 0 there is no space in front to wrap into, so
    // the tail parks at the end until the head moves.
    if (d_->nHead == 0) {
      d_->nTail = kRegAreaBytes;
      return false;
    }
    d_->nTail = 0;
  }
  // Strict, because equal ends mean an empty ring. With head 100, tail 60 and n = 40 the tail
  // would land on 100, and a full ring would look empty.
  return d_->nTail + n < d_->nHead;
}

bool CRegWordCache::bFree(uint32_t pos) {
  // Space comes back only at the ends. With entries at 0-19, 20-49 and 50-79, freeing the middle
  // one just sets its bit, freeing the last pulls the tail back to 50, and freeing the first moves
  // the head to 20, from where bReserve later skips the middle one.
  const uint32_t head = d_->nHead, tail = d_->nTail;
  const bool live = head <= tail ? (pos >= head && pos < tail) : (pos >= head || pos < tail);
  if (!live || pos >= kRegAreaBytes) return false;
  const uint32_t len = d_->area[pos] & ~1u;
  if (len < 2 || len > kRegAreaBytes - pos) return false;
  d_->area[pos] |= 1;
  if (pos == head && pos + len == tail) {
    // The only live entry: the ring is empty again (moving both ends would cross them).
    d_->nHead = d_->nTail = static_cast<uint16_t>(pos);
    return true;
  }
  if (pos + len == tail) d_->nTail = static_cast<uint16_t>(pos);
  if (pos == head) {
    uint32_t h = pos + len;
    if (h >= kRegAreaBytes) h = 0;
    d_->nHead = static_cast<uint16_t>(h);
  }
  return true;
}

bool CRegWordCache::bEvictOldest(uint32_t* pos) {
  if (d_->nHead == d_->nTail) return false;
  *pos = d_->nHead;
  return bFree(d_->nHead);
}

bool CRegWordCache::bAppend(const uint8_t* bytes, uint32_t n, uint32_t* pos) {
  // Tests only the end of the area, not the head, so bReserve must have returned true for the same
  // n beforehand.
  if (d_->nTail > kRegAreaBytes - n) return false;
  std::memcpy(d_->area + d_->nTail, bytes, n);
  *pos = d_->nTail;
  d_->nTail = static_cast<uint16_t>(d_->nTail + n);
  return true;
}

// ---- Index ------------------------------------------------------------------------------------

void CRegWordCache::ClearRemovals() { d_->nRemovals = 0; }

// Keeps the list sorted and free of duplicates, since nCompact walks it once, in step with the
// index. False means the list is full and the slot was not noted.
bool CRegWordCache::bAddRemoval(uint32_t slot) {
  uint32_t n = d_->nRemovals;
  for (uint32_t i = 0; i < n; ++i) {
    if (d_->removal[i] == slot) return true;
  }
  if (n >= kRegRemovalSlots) return false;
  uint32_t i = n;
  while (i > 0 && d_->removal[i - 1] > slot) {
    d_->removal[i] = d_->removal[i - 1];
    --i;
  }
  d_->removal[i] = static_cast<uint16_t>(slot);
  d_->nRemovals = static_cast<uint16_t>(n + 1);
  return true;
}

// Drops the noted slots and opens an empty one in a single pass; insert_slot uses the old
// numbering and the result the new one. With 5 slots, removals 1 and 3 and insert_slot 4, the new
// order is old 0, old 2, the opened slot, old 4, and 2 is returned. 0xFFFF as argument opens
// nothing, and as result says nothing was opened.
uint32_t CRegWordCache::nCompact(uint32_t insert_slot) {
  uint16_t out[kRegIndexSlots + 1];
  uint32_t n = 0, r = 0, opened = 0xFFFF;
  const uint32_t count = d_->nCount;
  // Runs one step past the last slot so that an insert position equal to the count opens a slot at
  // the end.
  for (uint32_t s = 0; s <= count; ++s) {
    if (s == insert_slot && opened == 0xFFFF && n < kRegIndexSlots) {
      opened = n;
      out[n++] = 0;
    }
    if (s == count) break;
    while (r < d_->nRemovals && d_->removal[r] < s) ++r;
    if (r < d_->nRemovals && d_->removal[r] == s) continue;
    if (n < kRegIndexSlots) out[n++] = d_->index[s];
  }
  std::memcpy(d_->index, out, n * sizeof(uint16_t));
  d_->nCount = static_cast<uint16_t>(n);
  d_->nRemovals = 0;
  return opened;
}

// ---- Operations -------------------------------------------------------------------------------

bool CRegWordCache::bLookup(DICCANDREC* rec) {
  // The outcome is in nStatus: 1 for an exact reading, 2 if only a longer reading starts with it,
  // 0 for neither or for no lock. The return value is true in all these cases.
  rec->nStatus = 0;
  Guard g(this);
  if (!g.ok()) return true;
  const uint32_t len = static_cast<uint32_t>(YomiLen(rec->pYomi));
  if (len == 0 || len > kMaxYomiBytes) return true;
  uint32_t slot = 0;
  if (nFirstSlot(rec->pYomi, len, &slot) == 0) {
    rec->nValue = d_->index[slot] >> 12;
    uint8_t acc[15] = {};
    // The shared form combines only the class bytes 9-12 (the layout its users expect).
    const int last = bIsShared() ? 4 : 6;
    for (uint32_t s = slot; s < d_->nCount; ++s) {
      Entry e;
      if (!bParseSlot(s, &e) || CompareYomi(rec->pYomi, len, e) != 0) break;
      // The result is the union over all words of the reading: 0x01 and 0x04 give 0x05.
      for (int i = 0; i < last; ++i) acc[9 + i] |= e.six[i];
    }
    if (rec->pAttr != nullptr) std::memcpy(rec->pAttr, acc, 15);
    rec->nStatus = 1;
    return true;
  }
  // After a miss, slot is the first entry above the key, and extensions of a key sort directly
  // behind it, so looking at this one entry is enough.
  Entry e;
  if (slot < d_->nCount && bParseSlot(slot, &e) && e.ylen > len &&
      std::memcmp(e.yomi, rec->pYomi, len) == 0)
    rec->nStatus = 2;
  return true;
}

// Copies one entry out for bFirst and bNext and remembers its slot. pHyoki, if given, needs room
// for the text and a closing zero.
bool CRegWordCache::bTake(uint32_t slot, DICCANDREC* rec) {
  Entry e;
  if (!bParseSlot(slot, &e)) return false;
  uint8_t attr[15];
  e.AttrRecord(attr);
  if (rec->pAttr != nullptr) std::memcpy(rec->pAttr, attr, 15);
  const uint32_t n = e.hlen / 2;
  if (rec->pHyoki != nullptr) {
    for (uint32_t i = 0; i < n; ++i)
      rec->pHyoki[i] = static_cast<char16_t>(e.hyoki[2 * i] | (e.hyoki[2 * i + 1] << 8));
    rec->pHyoki[n] = 0;
  }
  rec->nHyokiLen = static_cast<int32_t>(n);
  rec->nSerial = e.value;
  // AttrRecord leaves byte 4 at zero, so this comes to 0x10000.
  rec->nCandId = attr[4] + 0x10000u;
  d_->nEnumPos = static_cast<uint16_t>(slot);
  d_->bEnumActive = 1;
  rec->nStatus = 1;
  return true;
}

bool CRegWordCache::bFirst(DICCANDREC* rec) {
  rec->nStatus = 0;
  Guard g(this);
  if (!g.ok()) return false;
  d_->bEnumActive = 0;
  const uint32_t len = static_cast<uint32_t>(YomiLen(rec->pYomi));
  if (len == 0 || len > kMaxYomiBytes) return false;
  uint32_t slot = 0;
  if (nFirstSlot(rec->pYomi, len, &slot) != 0) return false;
  for (uint32_t s = slot; s < d_->nCount; ++s) {
    Entry e;
    if (!bParseSlot(s, &e) || CompareYomi(rec->pYomi, len, e) != 0) break;
    if (e.bShares9to12(rec->pCond)) return bTake(s, rec);
  }
  return false;
}

bool CRegWordCache::bNext(DICCANDREC* rec) {
  rec->nStatus = 0;
  Guard g(this);
  if (!g.ok()) return false;
  const uint32_t len = static_cast<uint32_t>(YomiLen(rec->pYomi));
  if (d_->bEnumActive == 0 || len == 0 || len > kMaxYomiBytes) return false;
  // Continues by slot number, so the caller must pass the same reading as to bFirst, and a word
  // added or removed in between shifts where this picks up.
  for (uint32_t s = d_->nEnumPos + 1u; s < d_->nCount; ++s) {
    Entry e;
    if (!bParseSlot(s, &e) || CompareYomi(rec->pYomi, len, e) != 0) break;
    if (e.bShares9to12(rec->pCond)) return bTake(s, rec);
  }
  d_->bEnumActive = 0;
  return false;
}

bool CRegWordCache::bFind(DICCANDREC* rec, DICPAIRREC* ext, bool* found) {
  *found = false;
  Guard g(this);
  if (!g.ok()) return false;
  // pCond is input and output here: its bytes 9-12 select the entry and the whole record is then
  // overwritten, so the caller's 15 bytes must be writable.
  auto* cls = const_cast<uint8_t*>(rec->pCond);
  const uint32_t len = static_cast<uint32_t>(YomiLen(rec->pYomi));
  const size_t hn = HyokiLen(rec->pHyoki);
  uint32_t slot = 0;
  if (cls != nullptr && len > 0 && len <= kMaxYomiBytes && hn <= kMaxHyokiChars &&
      nFirstSlot(rec->pYomi, len, &slot) == 0) {
    for (uint32_t s = slot; s < d_->nCount; ++s) {
      Entry e;
      if (!bParseSlot(s, &e) || CompareYomi(rec->pYomi, len, e) != 0) break;
      if (!e.bSameHyoki(rec->pHyoki, hn)) continue;
      bool all = true;
      for (int i = 0; i < 4; ++i) all = all && (e.six[i] & cls[9 + i]) == cls[9 + i];
      if (!all) continue;
      e.AttrRecord(cls);
      if (rec->pAttr != nullptr) std::memcpy(rec->pAttr, cls, 15);
      if (ext != nullptr) {
        std::memset(ext, 0, sizeof(*ext));
        if (e.ext != nullptr) {
          // A damaged extension is dropped rather than half used.
          CDicByteReader r(e.ext, e.extlen);
          uint8_t p1 = 0, p2 = 0, six[6];
          DICPAIRREC x{};
          // Decoded into the local x, with each length tested before its text is copied, so a
          // failure part of the way leaves the caller's record all zero.
          bool ok = r.bByte(&x.nKind) && r.bByte(&x.nLen1) && x.nLen1 <= kMaxYomiBytes &&
                    r.bBytes(x.text1, x.nLen1) && r.bByte(&x.nByte1) && r.bByte(&p1) &&
                    bUnpackGroup(&r, p1, six);
          if (ok) std::memcpy(x.attr1 + 9, six, 6);
          ok = ok && r.bByte(&x.nLen2) && x.nLen2 <= kMaxYomiBytes && r.bBytes(x.text2, x.nLen2) &&
               r.bByte(&x.nByte2) && r.bByte(&p2) && bUnpackGroup(&r, p2, six);
          if (ok) {
            std::memcpy(x.attr2 + 9, six, 6);
            *ext = x;
          }
        }
      }
      *found = true;
      return true;
    }
  }
  // On a miss, bytes 4-7 of the caller's record receive nCandId in host byte order. The return
  // value is still true; found is what tells a hit from a miss.
  if (cls != nullptr) {
    std::memcpy(cls + 4, &rec->nCandId, 4);
    if (rec->pAttr != nullptr) std::memcpy(rec->pAttr, cls, 15);
  }
  return true;
}

bool CRegWordCache::bRemoveLocked(const uint8_t* yomi, const char16_t* hyoki,
                                  const uint8_t cond[15]) {
  ClearRemovals();
  const uint32_t len = static_cast<uint32_t>(YomiLen(yomi));
  const size_t hn = HyokiLen(hyoki);
  uint32_t first = 0;
  if (len == 0 || len > kMaxYomiBytes || nFirstSlot(yomi, len, &first) != 0) return false;
  const uint16_t v0 = static_cast<uint16_t>(d_->index[first] & ~kPosMask);
  bool removed = false;
  for (uint32_t s = first; s < d_->nCount; ++s) {
    Entry e;
    if (!bParseSlot(s, &e) || CompareYomi(yomi, len, e) != 0) break;
    // bLookup reads the value from the first slot of a reading only. Copying it to each slot of
    // the reading keeps it when the first entry is the one removed.
    d_->index[s] = static_cast<uint16_t>((d_->index[s] & kPosMask) | v0);
    if (!e.bSameHyoki(hyoki, hn) || !e.bShares9to12(cond)) continue;
    // An entry freed but still listed, or the reverse, would break the index, so a failure here
    // drops the whole cache.
    if (!bFree(e.pos) || !bAddRemoval(s)) {
      ClearLocked();
      return false;
    }
    removed = true;
  }
  if (d_->nRemovals != 0) nCompact(0xFFFF);
  return removed;
}

bool CRegWordCache::bRemove(const uint8_t* yomi, const char16_t* hyoki, const uint8_t cond[15]) {
  Guard g(this);
  if (!g.ok()) return false;
  return bRemoveLocked(yomi, hyoki, cond);
}

bool CRegWordCache::bRemoveKey(const DICWORDKEY& key) {
  uint8_t cond[15];
  // All bits set lets any entry with a nonzero byte in 9-12 match, which is how a key with nHinshi
  // -1 removes a word whatever its class.
  std::memset(cond, 0xFF, sizeof(cond));
  if (key.nHinshi != -1) {
    CDicAttr a;
    if (!a.bFromHinshi(key.nHinshi) || !a.bToAttrRecord(cond, false)) return false;
  }
  return bRemove(key.pYomi, key.pHyoki, cond);
}

bool CRegWordCache::bCheck(DICCANDREC* rec) {
  rec->nStatus = 0;
  Guard g(this);
  if (!g.ok()) return false;
  const uint32_t len = static_cast<uint32_t>(YomiLen(rec->pYomi));
  uint32_t slot = 0;
  if (len == 0 || len > kMaxYomiBytes || nFirstSlot(rec->pYomi, len, &slot) != 0) return false;
  for (uint32_t s = slot; s < d_->nCount; ++s) {
    Entry e;
    if (!bParseSlot(s, &e) || CompareYomi(rec->pYomi, len, e) != 0) break;
    if (!e.mark) continue;
    // The six bytes go to the start of pAttr, not to offset 9 as in bLookup and bTake.
    if (rec->pAttr != nullptr) std::memcpy(rec->pAttr, e.six, 6);
    rec->nStatus = 1;
    return true;
  }
  return false;
}

bool CRegWordCache::bMarkLocked(const uint8_t* yomi, const uint8_t six[6]) {
  const uint32_t len = static_cast<uint32_t>(YomiLen(yomi));
  uint32_t slot = 0;
  if (len == 0 || len > kMaxYomiBytes || nFirstSlot(yomi, len, &slot) != 0) return false;
  bool any = false;
  for (uint32_t s = slot; s < d_->nCount; ++s) {
    Entry e;
    if (!bParseSlot(s, &e) || CompareYomi(yomi, len, e) != 0) break;
    const bool mark = std::memcmp(e.six, six, 6) == 0;
    // Changed in place: the byte also holds the reading length in its low 7 bits, which must
    // survive. Entries of the reading with other attributes lose their mark, so a new call
    // replaces the earlier choice.
    uint8_t& b = d_->area[e.pos + 1];
    b = static_cast<uint8_t>(mark ? (b | 0x80) : (b & 0x7F));
    any = any || mark;
  }
  return any;
}

bool CRegWordCache::bMarkByKey(const DICWORDKEY& key) {
  CDicAttr a;
  uint8_t rec[15];
  if (!a.bFromHinshi(key.nHinshi) || !a.bToAttrRecord(rec, false)) return false;
  return bMarkByBytes(key.pYomi, rec + 9);
}

bool CRegWordCache::bMarkByBytes(const uint8_t* yomi, const uint8_t six[6]) {
  if (six == nullptr) return false;
  Guard g(this);
  if (!g.ok()) return false;
  return bMarkLocked(yomi, six);
}

void CRegWordCache::SetYomiValue(const uint8_t* yomi, int32_t value) {
  Guard g(this);
  if (!g.ok()) return;
  const uint32_t len = static_cast<uint32_t>(YomiLen(yomi));
  uint32_t slot = 0;
  if (len == 0 || len > kMaxYomiBytes || nFirstSlot(yomi, len, &slot) != 0) return;
  // Only the low four bits of value are kept, so 0x13 is stored as 3. The first slot is enough
  // because bLookup looks there.
  d_->index[slot] = static_cast<uint16_t>((d_->index[slot] & kPosMask) | ((value & 0xF) << 12));
}

bool CRegWordCache::bAddWord(const DICCANDREC* rec, const DICPAIRREC* ext) {
  // False is returned only for a reading or hyoki that fails its check. The entry is built in a
  // local buffer first, so the lock is not held during that work.
  if (!bCheckYomi(rec->pYomi) || !bCheckHyoki(rec->pHyoki)) return false;
  const uint32_t len = static_cast<uint32_t>(YomiLen(rec->pYomi));
  const size_t hn = HyokiLen(rec->pHyoki);
  if (len == 0) return true;  // an empty reading has no place in the index

  // Build the entry.
  uint8_t buf[512];
  uint32_t n = 1;
  buf[n++] = static_cast<uint8_t>(len);
  std::memcpy(buf + n, rec->pYomi, len);
  n += len;
  buf[n++] = static_cast<uint8_t>(2 * hn);
  for (size_t i = 0; i < hn; ++i) {
    buf[n++] = static_cast<uint8_t>(rec->pHyoki[i]);
    buf[n++] = static_cast<uint8_t>(rec->pHyoki[i] >> 8);
  }
  PutBE32(buf + n, rec->nSerial);
  n += 4;
  uint8_t attr[15] = {};
  if (rec->pCond != nullptr) std::memcpy(attr, rec->pCond, 15);
  const uint32_t presence_at = n;
  uint32_t k = 0;
  PackGroup(attr + 9, buf + n, &k);
  n += k;
  buf[n++] = attr[7];
  if (ext != nullptr && ext->nLen1 <= kMaxYomiBytes && ext->nLen2 <= kMaxYomiBytes) {
    // Set after PackGroup, which writes the whole presence byte and would wipe this flag.
    buf[presence_at] |= 0x80;
    buf[n++] = ext->nKind;
    buf[n++] = ext->nLen1;
    std::memcpy(buf + n, ext->text1, ext->nLen1);
    n += ext->nLen1;
    buf[n++] = ext->nByte1;
    PackGroup(ext->attr1 + 9, buf + n, &k);
    n += k;
    buf[n++] = ext->nLen2;
    std::memcpy(buf + n, ext->text2, ext->nLen2);
    n += ext->nLen2;
    buf[n++] = ext->nByte2;
    PackGroup(ext->attr2 + 9, buf + n, &k);
    n += k;
  }
  // Lengths must be even because bit 0 of the length byte is the freed flag; 21 bytes become 22.
  if ((n & 1) != 0) buf[n++] = 0;
  // An entry that cannot be described by its one length byte is not cached (the word is simply
  // not remembered, as when the area has no room).
  if (n > kMaxEntryBytes) return true;
  buf[0] = static_cast<uint8_t>(n);

  Guard g(this);
  if (!g.ok()) return true;
  uint32_t insert = 0;
  // The result is ignored on purpose: hit or miss, insert is where the reading belongs. On a hit
  // the new entry goes in front of the older ones, and no equal entry is looked for.
  nFirstSlot(rec->pYomi, len, &insert);
  ClearRemovals();
  while (!bReserve(n) || static_cast<uint32_t>(d_->nCount) - d_->nRemovals >= kRegIndexSlots) {
    uint32_t pos = 0;
    if (!bEvictOldest(&pos)) return true;
    // The evicted entry is freed now; find its slot among the slots of its reading.
    Entry e;
    const bool parsed = bParse(pos, &e);
    uint32_t last = 0;
    if (!parsed || nLastSlot(e.yomi, e.ylen, &last) != 0) return true;
    bool listed = false;
    for (uint32_t s = last + 1; s-- > 0;) {
      Entry o;
      const uint32_t opos = d_->index[s] & kPosMask;
      if (opos == pos) {
        if (!bAddRemoval(s)) {
          nCompact(0xFFFF);
          nFirstSlot(rec->pYomi, len, &insert);
          uint32_t again = 0;
          // Slots moved: look the evicted slot up once more in the compacted index.
          for (uint32_t t = 0; t < d_->nCount; ++t) {
            if ((d_->index[t] & kPosMask) == pos) again = t + 1;
          }
          if (again == 0 || !bAddRemoval(again - 1)) return true;
        }
        listed = true;
        break;
      }
      if (!bParseSlot(s, &o, true) || CompareYomi(e.yomi, e.ylen, o) != 0) break;
    }
    if (!listed) return true;
  }
  const uint32_t opened = nCompact(insert);
  uint32_t pos = 0;
  if (opened == 0xFFFF || !bAppend(buf, n, &pos)) {
    // No slot or no room after all: take the opened slot back out so the index stays whole.
    if (opened != 0xFFFF) {
      // The opened slot still holds 0 and would point at whatever lies at the start of the area.
      d_->removal[0] = static_cast<uint16_t>(opened);
      d_->nRemovals = 1;
      nCompact(0xFFFF);
    }
    return true;
  }
  // The value bits start at zero, and as this is now the first slot of its reading, bLookup
  // reports 0 until SetYomiValue is called.
  d_->index[opened] = static_cast<uint16_t>(pos);
  return true;
}

// ---- Shared form ------------------------------------------------------------------------------

CSharedRegWordCache::~CSharedRegWordCache() {
  if (attached_ && bLock()) {
    if (d_->nUseCount > 0) --d_->nUseCount;
    Unlock();
  }
  // Cleared before the view goes away, since d_ points into it.
  d_ = nullptr;
  map_.Unmap();
}

bool CSharedRegWordCache::bAttach(int /*slot*/, const std::u16string& name) {
  if (!map_.bMap(name, sizeof(DICREGCACHEMAP))) return false;
  d_ = static_cast<DICREGCACHEMAP*>(map_.pView());
  // Must be set before bLock, which reports success without taking any lock while attached_ is
  // false.
  attached_ = true;
  own_.reset();
  if (!bLock()) {
    map_.Unmap();
    d_ = nullptr;
    attached_ = false;
    return false;
  }
  ++d_->nUseCount;
  Unlock();
  return true;
}

bool CSharedRegWordCache::bDetach() {
  if (!attached_) return true;
  // Allocated before anything changes, so that a failure here or at the lock leaves the object
  // attached and usable.
  std::unique_ptr<DICREGCACHEMAP> copy(new (std::nothrow) DICREGCACHEMAP());
  if (copy == nullptr) return false;
  if (!bLock()) return false;
  std::memcpy(copy.get(), d_, sizeof(DICREGCACHEMAP));
  if (d_->nUseCount > 0) --d_->nUseCount;
  Unlock();
  // From here on bLock succeeds without the shared lock, as d_ is about to point at the private
  // copy.
  attached_ = false;
  map_.Unmap();
  own_ = std::move(copy);
  own_->nUseCount = 0;
  d_ = own_.get();
  return true;
}

bool CSharedRegWordCache::bLock() {
  if (!attached_) return true;
  // Only the outermost call creates the lock object; nested calls just count, and Unlock destroys
  // it when the count is back at 0. Each successful bLock therefore needs one Unlock.
  if (depth_ == 0) {
    lock_.reset(new (std::nothrow) CDicSharedLock());
    if (lock_ == nullptr || !lock_->owns()) {
      lock_.reset();
      return false;
    }
  }
  ++depth_;
  return true;
}

void CSharedRegWordCache::Unlock() {
  if (!attached_ && lock_ == nullptr) return;
  if (depth_ > 0 && --depth_ == 0) lock_.reset();
}

}  // namespace ovra::dic
