// The search-result cache of the pair passes and the segment search that fills it. The pair
// passes ask for the candidates of the same short readings again and again while they try the
// alternatives of two neighbouring clauses; each search's result is kept as a run of fixed-size
// entries with their variable data in one text pool, and eight slots remember which search they
// answer. All of it lives in the engine's work block: a result is compacted away on eviction, so
// nothing is allocated per search.
#include <algorithm>
#include <cstring>

#include "engine/dictionary/dic_item_buf.h"
#include "ime/core/henkan_engine.h"
#include "ime/core/segment_side.h"

namespace ovra::core {

using namespace ovra::dic;

namespace {

// Slot reading keys compare up to the search reading's terminator (searches are at most 32
// bytes, the key holds 61).
bool SameYomi(const uint8_t* key, const uint8_t* yomi) {
  for (int i = 0; i < 61; ++i) {
    if (key[i] != yomi[i]) return false;
    if (!yomi[i]) return true;
  }
  return false;
}

// The starts count from the beginning of the pool, not of the slot's own text, so all five must
// move together when the text moves.
void ShiftOffsets(CANDENTRY* e, uint32_t by) {
  e->grammarStart -= by;
  e->linkStart -= by;
  e->codesStart -= by;
  e->extraStart -= by;
  e->writtenStart -= by;
}

void AddOffsets(CANDENTRY* e, uint32_t by) {
  e->grammarStart += by;
  e->linkStart += by;
  e->codesStart += by;
  e->extraStart += by;
  e->writtenStart += by;
}

}  // namespace

CANDCACHESLOT* CHenkanEngine::CacheSlot(int i) const {
  if (!pWork || i < 0 || i >= kCacheSlots) return nullptr;
  return reinterpret_cast<CANDCACHESLOT*>(pWork + kBlockSlots) + i;
}

CANDENTRY* CHenkanEngine::CacheEntry(int row) const {
  if (!pWork || row < 0 || row >= kCacheEntries) return nullptr;
  return reinterpret_cast<CANDENTRY*>(pWork + kBlockEntries) + row;
}

int CHenkanEngine::nSideFirstEntry(int side) const {
  if (side < 0 || side > 2) return -1;
  const CANDCACHESLOT* s = CacheSlot(sideSlot[side]);
  return s ? s->firstEntry : -1;
}

// nCollectCands picks these pairs by bit position, from 0x80 for the first to 0x04 for the sixth,
// so their order matters: bit 0x20 selects the third pair, 16 and 3.
void CHenkanEngine::InitRelationCodes() {
  static const uint8_t kPairs[6][2] = {{16, 1}, {16, 2}, {16, 3}, {17, 1}, {18, 1}, {19, 1}};
  std::memcpy(relPairs, kPairs, sizeof(relPairs));
  connClass = 16;
  connValue = 255;
}

// Cache bookkeeping --------------------------------------------------------------------------

namespace {

// Clears only the slot record. The slot's text and entries must be given up first, because
// FreeSlotText and FreeSlotEntries find them by the two starts that are set to -1 here.
void ClearSlot(CANDCACHESLOT* s) {
  if (!s) return;
  std::memset(s->yomiKey, 0, sizeof(s->yomiKey));
  s->yomiKey[0] = 0xDD;  // no reading starts with a voiced mark, so no search matches it
  std::memset(s->condKey, 0, sizeof(s->condKey));
  s->candId = 0;
  s->extra = 0;
  s->mode = 0;
  s->lockCount = 0;
  s->textStart = -1;
  s->firstEntry = -1;
}

}  // namespace

void CHenkanEngine::ResetSearchCache() {
  cacheTextUsed = 0;
  cacheEntriesUsed = 0;
  for (int i = 0; i < 3; ++i) sideSlot[i] = int16_t(i);
  for (int i = 0; i < kCacheSlots; ++i) {
    cacheOrder[i] = int16_t(i);
    if (CANDCACHESLOT* s = CacheSlot(i)) ClearSlot(s);
  }
}

namespace {

void MoveSlotToFront(int16_t* order, int slot) {
  int at = 0;
  while (at < kCacheSlots && order[at] != slot) ++at;
  if (at == kCacheSlots) return;
  for (int i = at; i > 0; --i) order[i] = order[i - 1];
  order[0] = int16_t(slot);
}

}  // namespace

// Frees a slot's text: the pool is kept without gaps, so the texts after it move down and every
// entry that points into them follows.
static void FreeSlotText(CHenkanEngine& e, int slot) {
  CANDCACHESLOT* me = e.CacheSlot(slot);
  if (!me || me->textStart < 0) return;
  // No slot stores the length of its text. It is the distance to the nearest text that starts
  // higher, or to the end of the used pool when there is none.
  const int32_t s = me->textStart;
  int32_t next = -1;
  for (int i = 0; i < kCacheSlots; ++i) {
    const CANDCACHESLOT* o = e.CacheSlot(i);
    if (i == slot || o->textStart <= s) continue;
    if (next < 0 || o->textStart < next) next = o->textStart;
  }
  if (next < 0) {
    if (uint32_t(s) < e.cacheTextUsed) e.cacheTextUsed = uint32_t(s);
  } else if (uint32_t(next) <= e.cacheTextUsed) {
    // With texts at 0, 300 and 500 and 650 bytes used, freeing the one at 300 gives a = 200: the
    // 150 bytes from 500 on move to 300, the last slot's start becomes 300 and 450 bytes stay
    // used.
    const uint32_t a = uint32_t(next - s);
    uint8_t* pool = e.pWork + kBlockPool;
    std::memmove(pool + s, pool + next, e.cacheTextUsed - uint32_t(next));
    for (int i = 0; i < kCacheSlots; ++i) {
      CANDCACHESLOT* o = e.CacheSlot(i);
      if (i == slot || o->textStart <= s) continue;
      o->textStart -= int32_t(a);
      // The entries of a moved text hold pool offsets and must follow it. The walk ends at the
      // entry with hasData -1; 32 is the most bCacheStore accepts for one result, end entry
      // included.
      for (int r = 0; r < 32 && o->firstEntry >= 0 && o->firstEntry + r < kCacheEntries; ++r) {
        CANDENTRY* c = e.CacheEntry(o->firstEntry + r);
        if (c->hasData == -1) break;
        ShiftOffsets(c, a);
      }
    }
    e.cacheTextUsed -= a;
  }
  me->textStart = -1;
}

static void FreeSlotEntries(CHenkanEngine& e, int slot) {
  CANDCACHESLOT* me = e.CacheSlot(slot);
  if (!me || me->firstEntry < 0) return;
  const int f = me->firstEntry;
  int d = kCacheEntries;
  for (int i = 0; i < kCacheSlots; ++i) {
    const CANDCACHESLOT* o = e.CacheSlot(i);
    if (i != slot && o->firstEntry > f) d = std::min(d, o->firstEntry - f);
  }
  if (d == kCacheEntries) {
    if (f < e.cacheEntriesUsed) e.cacheEntriesUsed = int16_t(f);
  } else if (f + d <= e.cacheEntriesUsed) {
    std::memmove(e.CacheEntry(f), e.CacheEntry(f + d),
                 size_t(e.cacheEntriesUsed - f - d) * sizeof(CANDENTRY));
    for (int i = 0; i < kCacheSlots; ++i) {
      CANDCACHESLOT* o = e.CacheSlot(i);
      if (i != slot && o->firstEntry > f) o->firstEntry = int16_t(o->firstEntry - d);
    }
    e.cacheEntriesUsed = int16_t(e.cacheEntriesUsed - d);
  }
  me->firstEntry = -1;
}

// Returns 0 when a kept result answers the search and 1 when the caller must search. On a miss an
// unlocked slot is claimed, given the new key and tied to the side, so the caller has to follow
// with bCacheStore.
int CHenkanEngine::bCacheLookup(int side, const uint8_t* yomi, const uint8_t* cond16, int mode, int extra,
                                uint32_t candId) {
  if (!pWork || side < 0 || side > 2) return 1;
  if (mode != 99) {
    for (int k = 0; k < kCacheSlots; ++k) {
      const int i = cacheOrder[k];
      const CANDCACHESLOT* s = CacheSlot(i);
      if (s->mode != mode || s->extra != uint16_t(extra) || !SameYomi(s->yomiKey, yomi)) continue;
      if (std::memcmp(s->condKey, cond16, 16) != 0) continue;
      // The candidate id belongs to the key only in mode 3, the search by id; in the other modes a
      // different id does not cause a miss.
      if (mode == 3 && s->candId != candId) continue;
      MoveSlotToFront(cacheOrder, i);
      sideSlot[side] = int16_t(i);
      return 0;
    }
  }
  // Claim the least recently used unlocked slot, an unused one first.
  int pick = -1;
  // Both loops start at the back of the order, where the longest unused slot is. This one accepts
  // only empty slots, so a result is evicted only when no empty unlocked slot is left.
  for (int k = kCacheSlots - 1; k >= 0 && pick < 0; --k) {
    const CANDCACHESLOT* s = CacheSlot(cacheOrder[k]);
    if (!s->lockCount && s->textStart < 0 && s->firstEntry < 0) pick = cacheOrder[k];
  }
  for (int k = kCacheSlots - 1; k >= 0 && pick < 0; --k) {
    if (!CacheSlot(cacheOrder[k])->lockCount) pick = cacheOrder[k];
  }
  if (pick < 0) {
    sideSlot[side] = -1;  // cannot happen with at most two holders; the side then has no result
    return 1;
  }
  FreeSlotText(*this, pick);
  FreeSlotEntries(*this, pick);
  CANDCACHESLOT* s = CacheSlot(pick);
  ClearSlot(s);
  MoveSlotToFront(cacheOrder, pick);
  sideSlot[side] = int16_t(pick);
  int n = 0;
  while (n < 60 && yomi[n]) {
    s->yomiKey[n] = yomi[n];
    ++n;
  }
  s->yomiKey[n] = 0;
  std::memcpy(s->condKey, cond16, 16);
  s->mode = int16_t(mode);
  s->extra = uint16_t(extra);
  s->candId = candId;
  // These starts are provisional and mark the slot as occupied. bCacheStore sets them back to -1
  // and picks the final place after it has made room.
  s->textStart = int32_t(cacheTextUsed);
  s->firstEntry = cacheEntriesUsed;
  return 1;
}

// The count of entries includes the end entry, so a search without hits stores 1. The result is
// true only when nothing was evicted; false means either that the result was not kept or that it
// was kept after an eviction.
bool CHenkanEngine::bCacheStore(int side, int entries, int textBytes) {
  if (!pWork || side < 0 || side > 2) return false;
  CANDCACHESLOT* me = CacheSlot(sideSlot[side]);
  if (!me || entries < 1 || entries > 32 || textBytes < 0 || textBytes > 4096) return false;
  me->textStart = -1;
  me->firstEntry = -1;
  bool clean = true;
  while (cacheTextUsed + uint32_t(textBytes) >= uint32_t(kCachePoolBytes) ||
         cacheEntriesUsed + entries >= kCacheEntries) {
    int victim = -1;
    for (int k = kCacheSlots - 1; k >= 0 && victim < 0; --k) {
      const CANDCACHESLOT* s = CacheSlot(cacheOrder[k]);
      if (!s->lockCount && (s->textStart >= 0 || s->firstEntry >= 0)) victim = cacheOrder[k];
    }
    if (victim < 0) return false;  // nothing left to evict: the result is not kept
    FreeSlotText(*this, victim);
    FreeSlotEntries(*this, victim);
    ClearSlot(CacheSlot(victim));
    clean = false;
  }
  me->textStart = int32_t(cacheTextUsed);
  me->firstEntry = cacheEntriesUsed;
  std::memcpy(pWork + kBlockPool + cacheTextUsed, pWork + kBlockScratchText, size_t(textBytes));
  const CANDENTRY* scratch = reinterpret_cast<const CANDENTRY*>(pWork + kBlockScratchEntries);
  int made = 0;
  // Stops at the scratch list's end marker or after entries - 1 rows, which leaves a row for the
  // marker below. A written form at 42 in the scratch text is at 542 once the text is placed at
  // 500.
  while (made < entries - 1 && scratch[made].hasData != -1) {
    CANDENTRY* to = CacheEntry(me->firstEntry + made);
    if (!to) break;
    *to = scratch[made];
    AddOffsets(to, uint32_t(me->textStart));
    ++made;
  }
  if (CANDENTRY* end = CacheEntry(me->firstEntry + made)) {
    std::memset(end, 0, sizeof(*end));
    end->hasData = -1;
  }
  cacheTextUsed += uint32_t(textBytes);
  cacheEntriesUsed = int16_t(cacheEntriesUsed + entries);
  return clean;
}

// A lock keeps the slot from being claimed or evicted but does not fix its place: freeing another
// slot can still move its text and entries, so read nSideFirstEntry again after a store. Locks are
// counted, and each needs its own UnlockSlot.
void CHenkanEngine::LockSlot(int side) {
  if (side < 0 || side > 2) return;
  if (CANDCACHESLOT* s = CacheSlot(sideSlot[side])) ++s->lockCount;
}

void CHenkanEngine::UnlockSlot(int side) {
  if (side < 0 || side > 2) return;
  if (CANDCACHESLOT* s = CacheSlot(sideSlot[side]); s && s->lockCount) --s->lockCount;
}

void CHenkanEngine::UnlockAllSlots() {
  for (int i = 0; i < kCacheSlots; ++i) {
    if (CANDCACHESLOT* s = CacheSlot(i)) s->lockCount = 0;
  }
}

bool CHenkanEngine::bDropCachedYomi(const uint8_t* yomi) {
  bool dropped = false;
  for (int i = 0; i < kCacheSlots && pWork; ++i) {
    CANDCACHESLOT* s = CacheSlot(i);
    if (s->mode == 0 || !SameYomi(s->yomiKey, yomi)) continue;
    FreeSlotText(*this, i);
    FreeSlotEntries(*this, i);
    ClearSlot(s);
    dropped = true;
  }
  return dropped;
}

void CHenkanEngine::PromoteCand() {
  CANDCACHESLOT* s = CacheSlot(sideSlot[0]);
  if (!s || s->firstEntry < 0) return;
  const PAIRRESULT& r = pairResult[2];
  int len = 0;
  while (len < 81 && r.written[len]) ++len;
  const uint8_t* pool = CachePool();
  for (int i = 0; i < 32 && s->firstEntry + i < kCacheEntries; ++i) {
    CANDENTRY* e = CacheEntry(s->firstEntry + i);
    if (e->hasData == -1) break;
    if (e->candId != r.candId || e->writtenLen != uint32_t(len) ||
        e->writtenStart + 2u * uint32_t(len) > uint32_t(kCachePoolBytes) ||
        std::memcmp(pool + e->writtenStart, r.written, size_t(len) * 2) != 0) {
      continue;
    }
    // The match is copied out first because the move overwrites its row. The texts stay where they
    // are, since the offsets travel with the entries.
    if (i > 0) {
      const CANDENTRY found = *e;
      std::memmove(CacheEntry(s->firstEntry + 1), CacheEntry(s->firstEntry), size_t(i) * sizeof(CANDENTRY));
      *CacheEntry(s->firstEntry) = found;
    }
    break;
  }
  // The reordered list no longer stands for a search result. The searches below use modes 1 to 3,
  // so -1 takes the slot out of their lookups while side 0 can go on reading it.
  s->mode = -1;
}

// Sections of an entry ------------------------------------------------------------------------

namespace {

// Length of a partner-word list at `at` within [at, end): count byte and items; 0 when an item
// runs past the end.
uint32_t PartnerListBytes(const uint8_t* pool, uint32_t at, uint32_t end, bool second) {
  if (at >= end) return 0;
  const int count = pool[at];
  uint32_t p = at + 1;
  for (int i = 0; i < count; ++i) {
    if (p + 2 > end) return 0;
    p += 1;             // lead byte
    p += 1u + pool[p];  // reading
    if (p >= end) return 0;
    p += 1u + pool[p];  // written form
    if (p >= end) return 0;
    // In the first list an item with a 3-byte reading and a 4-byte written form takes 1 + 4 + 5 +
    // 1 + 6 = 17 bytes, so a list of one is 18 long. The second list has 6 or 4 bytes in place of
    // the single one, chosen by the top bit of the fourth.
    if (second)
      p += (p + 3 < end && (pool[p + 3] & 0x80)) ? 6 : 4;
    else
      p += 1;
    p += 6;  // the two codes
    if (p > end) return 0;
  }
  return p - at;
}

}  // namespace

// Writes pool offsets for the sections it finds and leaves the rest of the index untouched, so the
// caller must have initialised it.
void CHenkanEngine::IndexSections(SECTIONINDEX* index, int entry) const {
  const CANDENTRY* e = CacheEntry(entry);
  const uint8_t* pool = CachePool();
  if (!e || !pool || e->hasData != 1) return;
  const uint32_t g = e->grammarStart, l = e->linkStart, c = e->codesStart, w = e->writtenStart;
  // Section sizes are differences of neighbouring starts, so a descending pair would make the
  // unsigned subtractions below wrap. Start 0 means no data; nCollectCands places no entry below
  // 2.
  if (g == 0 || !(g <= l && l <= c && c <= w && w <= uint32_t(kCachePoolBytes))) return;
  // Grammar block: two flag bytes, then the sections of the set bits in a fixed order.
  if (l - g >= 2) {
    // The bits run from the top of the first byte in the order of kParts. Flags 0xC000 give a
    // 2-byte key at g + 2 and a list at g + 4; with two items of 3 bytes that list takes 7 bytes
    // and ends at g + 11.
    const uint16_t flags = uint16_t((pool[g] << 8) | pool[g + 1]);
    struct Part {
      int slot;
      int itemSize;  // 0: a 2-byte key
    };
    static const Part kParts[13] = {
        {sec::kF1Key7, 0},  {sec::kF1List6, 3}, {sec::kF1Key5, 0},  {sec::kF1List4, 3}, {sec::kF1Key3, 0},
        {sec::kF1List2, 8}, {sec::kF1Key1, 0},  {sec::kF1List0, 8}, {sec::kF2Key7, 0},  {sec::kF2List6, 5},
        {sec::kF2List5, 8}, {sec::kF2List4, 5}, {sec::kF2List3, 2}};
    uint32_t at = g + 2;
    bool whole = true;
    for (int i = 0; i < 13 && whole; ++i) {
      if (!(flags & (0x8000u >> i))) continue;
      const Part& p = kParts[i];
      const uint32_t size =
          p.itemSize == 0 ? 2 : (at < l ? 1u + uint32_t(pool[at]) * uint32_t(p.itemSize) : 1);
      if (at + size > l) {
        whole = false;
        break;
      }
      index->at[p.slot] = uint16_t(at);
      at += size;
    }
    if (whole && (flags & 0x0004) && at < l) index->at[sec::kLast] = uint16_t(at);
  }
  // Link block: a flag byte, then the partner-word lists it announces.
  if (c - l >= 1) {
    const uint8_t f = pool[l];
    uint32_t at = l + 1;
    if (f & 0x80) {
      const uint32_t n = PartnerListBytes(pool, at, c, false);
      if (n) index->at[sec::kPartner1] = uint16_t(at);
      // The second list starts where the first ends. If the first cannot be measured, the position
      // jumps to the block's end and the second is skipped.
      at = n ? at + n : c;
    }
    if ((f & 0x40) && at < c) {
      if (PartnerListBytes(pool, at, c, true)) index->at[sec::kPartner2] = uint16_t(at);
    }
  }
  if (w - c >= 1 && 1u + 2u * pool[c] <= w - c) index->at[sec::kCodes] = uint16_t(c);
}

// Segment search ------------------------------------------------------------------------------

bool CHenkanEngine::bSegSearchable() const {
  // False does not stop a search: the callers then take the reading from pSearchYomi instead of
  // pYomi. A missing side counts as kind 0 and so uses pYomi.
  const CSegmentSide* s = sideNumber ? pSideRight : pSideLeft;
  const int k = s ? s->nKind : 0;
  return !(k == 10 || k == 21 || k == 22 || k == 29);
}

namespace {

// Copies the search range into the engine's reading buffer; false when it cannot be searched.
bool TakeYomi(const uint8_t* y, const uint8_t* attr, int limit, int first, int last, uint8_t* out) {
  if (!y || first < 0 || last < first || last - first >= 32 || last >= limit) return false;
  const int n = last - first + 1;
  for (int i = 0; i < n; ++i) {
    if (attr && (attr[first + i] & 0x10)) return false;  // taken as typed: never looked up
    out[i] = y[first + i];
  }
  out[n] = 0;
  return true;
}

}  // namespace

int CHenkanEngine::nSearchSegment() {
  if (!pSearchRec) return 0;
  const bool main = bSegSearchable();
  if (!TakeYomi(main ? pYomi : pSearchYomi, main ? pYomiAttr : pSearchAttr,
                main ? yomiLimit : searchYomiLimit, searchFirst, searchLast, searchYomi)) {
    return 0;
  }
  // The condition's tail test reads the reading after the segment's inflection end.
  const int16_t savedBase = anaBase, savedStart = anaStart;
  // The segment begins before the word by the two lengths in its record: searchFirst 5 with
  // lengths 1 and 1 gives 3. Base and start are put back before the result is tested, so a failure
  // leaves them unchanged too.
  const int start = searchFirst - pSearchRec[sg::kPre1] - pSearchRec[sg::kPre2];
  anaBase = int16_t(std::max(0, start));
  anaStart = 0;
  const int made = nSetCondition(0, pSearchRec, 0);
  anaBase = savedBase;
  anaStart = savedStart;
  if (!made) return 0;
  if (condMask[10] >= 64) condMask[10] |= 0xC0;
  // Mode 2 adds the bAcceptTarget test to each hit. The mode is part of the cache key, so filtered
  // and unfiltered results for one reading stay apart.
  const int mode = (main && searchFirst < pContext->heldPos) ? 2 : 1;
  return nCollectCands(mode);
}

int CHenkanEngine::nSearchSegmentById() {
  if (!pSearchRec) return 0;
  const bool main = bSegSearchable();
  if (!TakeYomi(main ? pYomi : pSearchYomi, main ? pYomiAttr : pSearchAttr,
                main ? yomiLimit : searchYomiLimit, searchFirst, searchLast, searchYomi)) {
    return 0;
  }
  std::memcpy(condMask, pSearchRec + sg::kAttr, kCondBytes);
  condMask[13] = condMask[14] = 0;
  return nCollectCands(3);
}

// Returns 1 if the side ends up with at least one candidate. Check kinds 6 and 7 write to fixed
// places in the table and pool; other searches fill the scratch area and hand the finished list to
// bCacheStore.
int CHenkanEngine::nCollectCands(int mode) {
  if (!pWork) return 0;
  const int side = std::clamp<int>(sideNumber, 0, 2);
  uint8_t cond16[16] = {};
  std::memcpy(cond16, condMask, 15);
  const bool direct = checkKind == 6 || checkKind == 7;
  if (!direct) {
    if (bCacheLookup(side, searchYomi, cond16, mode, 0, curCandId) == 0) {
      const int f = nSideFirstEntry(side);
      // An empty result is cached like any other: its first row is the end marker, so repeating
      // the search returns 0 without asking the dictionary.
      const CANDENTRY* e = CacheEntry(f);
      return (e && e->hasData != -1) ? 1 : 0;
    }
    if (sideSlot[side] < 0) return 0;
  } else {
    // These searches write into the table and pool directly; no cached result may point there.
    ResetSearchCache();
  }
  CANDENTRY* entries;
  uint8_t* textBase;
  uint32_t origin;
  uint32_t limit = kSearchTextBytes;
  if (direct) {
    // Each side has its own 32 rows and its own origin in the pool. For kind 7, side 1 starts at
    // 4098 and its 2046 bytes end at 6144, just below side 2 at 6146.
    entries = CacheEntry(32 * side);
    textBase = pWork + kBlockPool;
    origin = side == 0 ? 2 : side == 1 ? 4098 : 6146;
    if (checkKind == 7 && side != 0) limit = 2046;
    limit = std::min<uint32_t>(limit, uint32_t(kCachePoolBytes) - origin);
  } else {
    entries = reinterpret_cast<CANDENTRY*>(pWork + kBlockScratchEntries);
    textBase = pWork + kBlockScratchText;
    origin = 2;
  }
  const bool noBlocks = checkKind == 7 && side != 0;
  const uint8_t savedS2 = startCond[1], savedPass = passFlag;
  // Both values are changed only while the search runs and are put back after the loop, so nothing
  // may return in between.
  startCond[1] = 12;
  passFlag = 0;

  DICCANDREC rec;
  DICCANDDATA data;
  DICITEMVIEW area;
  char16_t hyoki[kCandHyokiUnits + 1] = {};
  uint8_t attr[16] = {};
  uint8_t cond[16] = {};
  uint8_t blob1[12] = {};
  uint8_t blob2[18] = {};
  std::memcpy(cond, condMask, kCondBytes);
  std::memset(&rec, 0, sizeof(rec));
  rec.pYomi = searchYomi;
  rec.pHyoki = hyoki;
  rec.pCond = cond;
  rec.pAttr = attr;
  rec.nCandId = curCandId;
  uint32_t used = 0;
  // The lengths of the last hit are left in these structures, so they are set afresh before each
  // request. The area begins behind the text already kept, which puts a hit's blocks directly in
  // their final place; the next request reuses the space of a rejected hit.
  auto offer = [&]() {
    data = DICCANDDATA{blob1, 12, blob2, 18};
    area = DICITEMVIEW{textBase + origin + used, noBlocks ? 0 : limit - used, 0, 0};
  };
  auto fits = [&]() {
    std::memcpy(hitAttr, attr, kDicAttrBytes);
    if (bHitFitsCondition() < 0) return false;
    if (mode != 2) return true;
    const int16_t savedKind = wordKind;
    wordKind = 10;
    const bool ok = bAcceptTarget(&rec);
    wordKind = savedKind;
    return ok;
  };
  // Asks for the next hit that fits; false when there is none.
  auto next = [&](bool first) {
    offer();
    if (mode == 3) return first && bGetCandInfo(&rec, &data, &area) && rec.nStatus == 1;
    bool ok = first ? bSearchEx(&rec, &data, &area) : bSearchExNext(&rec, &data, &area);
    while (ok && rec.nStatus == 1) {
      if (fits()) return true;
      offer();
      ok = bSearchExNext(&rec, &data, &area);
    }
    return false;
  };

  int made = 0;
  for (bool more = next(true); more; more = next(false)) {
    takenCandId = rec.nCandId;
    takenHyokiLen = int16_t(std::clamp<int32_t>(rec.nHyokiLen, 0, 64));
    std::memcpy(takenAttr, attr, sizeof(takenAttr));
    // The engine's lengths are trusted only within what it was offered.
    uint32_t p1 = area.nPart1, p2 = area.nPart2;
    if (area.nCapacity == 0 || p1 > area.nCapacity || p2 > area.nCapacity - p1) p1 = p2 = 0;
    const uint32_t n1 = std::min<uint32_t>(data.nLen1, 12) & ~1u;
    const uint32_t n2 = std::min<uint32_t>(data.nLen2, 18);
    uint8_t list[1 + 24];
    int pairs = int(n1 / 2);
    std::memcpy(list + 1, blob1, n1);
    // Bits of byte 9 add relation pairs, less those named in byte 13 when its lowest bit is set.
    // With byte 9 = 0xA0 and byte 13 = 0x21 only 0x80 is left, which adds the first pair, 16 and
    // 1.
    if (attr[10] & 0x80) {
      uint8_t sel = attr[9];
      if (attr[13] & 0x01) sel = uint8_t(sel & ~attr[13]);
      for (int b = 0; b < 6; ++b) {
        if (sel & (0x80 >> b)) {
          list[1 + 2 * pairs] = relPairs[b][0];
          list[2 + 2 * pairs] = relPairs[b][1];
          ++pairs;
        }
      }
    }
    list[0] = uint8_t(pairs);
    const uint32_t listLen = pairs ? 1u + 2u * uint32_t(pairs) : 0u;
    const uint32_t wl = uint32_t(takenHyokiLen);
    if (made >= kSearchMaxEntries) break;
    const uint32_t bytes = p1 + p2 + listLen + 2 * wl + n2;
    if (bytes + used >= limit) break;
    CANDENTRY& e = entries[made];
    std::memset(&e, 0, sizeof(e));
    // Order of the sections: grammar, link, codes, written form, extra. From 2, with parts of 10
    // and 0 bytes, one pair, 2 characters and 4 extra bytes, they start at 2, 12, 12, 15 and 19,
    // and the next hit at 23.
    const uint32_t at = origin + used;
    e.candId = rec.nCandId;
    e.grammarStart = at;
    e.linkStart = at + p1;
    e.codesStart = at + p1 + p2;
    e.writtenStart = e.codesStart + listLen;
    e.extraStart = e.writtenStart + 2 * wl;
    e.writtenLen = wl;
    e.dicCodeLen = n1;
    e.extraLen = n2;
    e.hasData = int16_t((p1 || p2 || listLen) ? 1 : 0);
    std::memcpy(textBase + e.codesStart, list, listLen);
    std::memcpy(textBase + e.writtenStart, hyoki, 2 * wl);
    std::memcpy(textBase + e.extraStart, blob2, n2);
    std::memcpy(e.attr, attr, kCondBytes);
    // Bytes 10 to 12 keep only what the condition allows too. This must come before the test
    // below, which replaces byte 14 only if the masked byte 10 still has its top bit.
    e.attr[10] &= condMask[10];
    e.attr[11] &= condMask[11];
    e.attr[12] &= condMask[12];
    e.attr[13] = pSearchRec[sg::kAttr + 13];
    e.attr[14] = pSearchRec[sg::kAttr + 14];
    e.attr[15] = pSearchRec[sg::kAttr + 15];
    if ((e.attr[10] & 0x80) && e.attr[9] > 1) e.attr[14] = attr[13];
    used += bytes;
    ++made;
    if (mode == 3) break;
  }
  std::memset(&entries[made], 0, sizeof(CANDENTRY));
  entries[made].hasData = -1;
  startCond[1] = savedS2;
  passFlag = savedPass;
  if (!direct) {
    LockSlot(side);
    bCacheStore(side, made + 1, int(2 + used));
    UnlockSlot(side);
    // bCacheStore also returns false after a mere eviction, so the side's first entry is what
    // shows whether the result was kept.
    if (nSideFirstEntry(side) < 0) return 0;
  }
  return made > 0 ? 1 : 0;
}

}  // namespace ovra::core
