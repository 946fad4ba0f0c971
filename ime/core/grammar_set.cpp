/*
 * Looks up typed readings in two sorted sets of grammar rule keys and tells which record may
 * follow which. A stored key is its reading bytes, then a terminator whose low four bits count the
 * records packed right behind it. Both lookups copy the typed key, run the same binary search,
 * unpack the records and report whether a longer key begins with the typed one. The search and
 * that report both rest on the order defined by nCompareRuleKey, so the tables have to be sorted
 * by it. bMatrixAllows then answers from a packed bit matrix addressed by record ids.
 */
#include "ime/core/grammar_set.h"

namespace ovra::core {

namespace {
#include "ime/core/grammar_tables.inc"

// The sets below spell out these counts as plain numbers; the assertions stop the build if a
// regenerated table no longer has that length.
static_assert(sizeof(kSetAEndingKeys) / sizeof(kSetAEndingKeys[0]) == 75, "set A endings");
static_assert(sizeof(kSetAAttachedKeys) / sizeof(kSetAAttachedKeys[0]) == 300, "set A words");
static_assert(sizeof(kSetBEndingKeys) / sizeof(kSetBEndingKeys[0]) == 77, "set B endings");
static_assert(sizeof(kSetBAttachedKeys) / sizeof(kSetBAttachedKeys[0]) == 331, "set B words");
static_assert(kSetARecordCount <= 428 && kSetBRecordCount <= 484, "record ids within range");

// Reading bytes can never lie in 80-8F, since such a byte ends the key.
bool IsKeyEnd(uint8_t b) { return b >= 0x80 && b <= 0x8F; }

// Byte after the stored key's reading: its terminator.
const uint8_t* KeyTerminator(const uint8_t* pStored) {
  while (!IsKeyEnd(*pStored)) ++pStored;
  return pStored;
}

// Copies the typed key and terminates it; false when it cannot be a key at all.
bool CopyTypedKey(uint8_t (&buf)[kMaxRuleKeyBytes + 1], const uint8_t* pKey, int nKeyLen) {
  // An empty key is accepted and becomes just the terminator. The buffer has one byte more than
  // the longest key to hold it.
  if (pKey == nullptr || nKeyLen < 0 || nKeyLen > kMaxRuleKeyBytes) return false;
  for (int i = 0; i < nKeyLen; ++i) buf[i] = pKey[i];
  buf[nKeyLen] = 0;
  return true;
}

// Binary search over positions lo .. hi. Returns the hit position, or -1 with *pnInsert set
// to the first position whose key sorts after the typed key.
int SearchKeys(const uint8_t* const* ppKeys, int lo, int hi, const uint8_t* pTyped,
               int* pnInsert) {
  // The range is inclusive at both ends, and lo > hi on entry is a plain miss with lo as the
  // insert position.
  while (lo <= hi) {
    const int mid = lo + (hi - lo) / 2;
    const int cmp = nCompareRuleKey(pTyped, ppKeys[mid], nullptr);
    if (cmp == 0) return mid;
    if (cmp > 0) {
      lo = mid + 1;
    } else {
      hi = mid - 1;
    }
  }
  *pnInsert = lo;
  return -1;
}

// Checking a single neighbour is enough: keys that extend the typed one sort directly after it, so
// if the key at this position does not extend it, none does.
bool LongerKeyAt(const uint8_t* const* ppKeys, int nCount, int nPos, const uint8_t* pTyped) {
  return nPos >= 0 && nPos < nCount && nPrefixOfRuleKey(pTyped, ppKeys[nPos]) == 0;
}
}  // namespace

const GRAMMARSET g_GrammarSetA = {
    75,
    300,
    kSetAEndingKeys,
    kSetAAttachedKeys,
    {KSET_A_FIRST_BYTE},
    {KSET_A_ROW_START},
    {KSET_A_ROW_END},
    {KSET_A_ROW_BASE},
    kSetABits,
};

const GRAMMARSET g_GrammarSetB = {
    77,
    331,
    kSetBEndingKeys,
    kSetBAttachedKeys,
    {KSET_B_FIRST_BYTE},
    {KSET_B_ROW_START},
    {KSET_B_ROW_END},
    {KSET_B_ROW_BASE},
    kSetBBits,
};

// Sets are recognised by address, so a copy of one of them yields 0 here and in nGrammarBitBytes.
int nGrammarRecordCount(const GRAMMARSET& set) {
  if (&set == &g_GrammarSetA) return kSetARecordCount;
  if (&set == &g_GrammarSetB) return kSetBRecordCount;
  return 0;
}

size_t nGrammarBitBytes(const GRAMMARSET& set) {
  if (&set == &g_GrammarSetA) return sizeof(kSetABits);
  if (&set == &g_GrammarSetB) return sizeof(kSetBBits);
  return 0;
}

// Orders by unsigned byte, with a key that ends first sorting before its extensions. Typed B1 B2
// against stored B1 81 gives 1, because the stored key ends at index 1. The length is written on
// equality alone.
int nCompareRuleKey(const uint8_t* pTyped, const uint8_t* pStored, int* pnLen) {
  int i = 0;
  for (;; ++i) {
    const uint8_t t = pTyped[i];
    const uint8_t s = pStored[i];
    const bool storedEnded = IsKeyEnd(s);
    if (t == 0 && storedEnded) {
      if (pnLen != nullptr) *pnLen = i;
      return 0;
    }
    if (t == 0) return -1;
    if (storedEnded) return 1;
    if (t != s) return t > s ? 1 : -1;
  }
}

// Returns 0 for a match, like a comparison. The stored key must be strictly longer: an equal key
// gives 1.
int nPrefixOfRuleKey(const uint8_t* pTyped, const uint8_t* pStored) {
  int i = 0;
  while (pTyped[i] != 0) {
    if (IsKeyEnd(pStored[i]) || pStored[i] != pTyped[i]) return 1;
    ++i;
  }
  return IsKeyEnd(pStored[i]) ? 1 : 0;
}

// Returns the number of records written, so pOut needs room for kMaxEndingRecords. A miss returns
// 0 but can still set *pbLonger, which tells the caller that more typing may complete a key.
int nLookupEndingIn(const GRAMMARSET& set, ENDINGREC* pOut, bool* pbLonger, const uint8_t* pKey,
                    int nKeyLen) {
  if (pbLonger != nullptr) *pbLonger = false;
  uint8_t typed[kMaxRuleKeyBytes + 1];
  if (!CopyTypedKey(typed, pKey, nKeyLen) || set.nEndingCount == 0) return 0;
  int insert = 0;
  const int hit = SearchKeys(set.ppEndingKeys, 0, set.nEndingCount - 1, typed, &insert);
  int n = 0;
  if (hit >= 0) {
    const uint8_t* term = KeyTerminator(set.ppEndingKeys[hit]);
    // A terminator of 83 announces three records. The cap protects the caller's array.
    n = *term & 0x0F;
    if (n > kMaxEndingRecords) n = kMaxEndingRecords;
    const uint8_t* rec = term + 1;
    for (int i = 0; i < n; ++i, rec += sizeof(ENDINGREC)) {
      pOut[i] = ENDINGREC{rec[0], rec[1], rec[2], rec[3], rec[4]};
    }
    // After a hit the candidate for a longer key is the next one; after a miss it is the insert
    // position the search left.
    insert = hit + 1;
  }
  if (pbLonger != nullptr) {
    *pbLonger = LongerKeyAt(set.ppEndingKeys, set.nEndingCount, insert, typed);
  }
  return n;
}

int nLookupAttachedIn(const GRAMMARSET& set, ATTACHHIT* pOut, bool* pbLonger,
                      const uint8_t* pKey, int nKeyLen) {
  if (pbLonger != nullptr) *pbLonger = false;
  uint8_t typed[kMaxRuleKeyBytes + 1];
  if (!CopyTypedKey(typed, pKey, nKeyLen) || set.nAttachedCount == 0) return 0;
  const int count = set.nAttachedCount;
  int lo = 0;
  int hi = count - 1;
  const uint8_t x = typed[0];
  if (x >= 0x20) {
    // The index narrows the search to keys sharing the first byte: B1 reads entries 91 and 92
    // (hex). The upper one also serves as the inclusive end, so one key of the next group may be
    // compared, which does no harm.
    lo = set.anFirstByte[x - 0x20];
    hi = set.anFirstByte[x - 0x1F];
    // Equal entries mean no key starts with this byte, except at the last position, where the one
    // key there is still compared.
    if (lo == hi && lo < count - 1) return 0;
    if (lo < 0 || hi >= count || lo > hi) return 0;  // a damaged index finds nothing
  } else if (x != 0) {
    return 0;  // no key starts below the first index byte
  }
  int insert = 0;
  const int hit = SearchKeys(set.ppAttachedKeys, lo, hi, typed, &insert);
  int n = 0;
  if (hit >= 0) {
    const uint8_t* term = KeyTerminator(set.ppAttachedKeys[hit]);
    n = *term & 0x0F;
    if (n > kMaxAttachedRecords) n = kMaxAttachedRecords;
    const uint8_t* rec = term + 1;
    for (int i = 0; i < n; ++i, rec += kAttachRecBytes) {
      ATTACHHIT& h = pOut[i];
      for (int c = 0; c < 6; ++c) h.abClass[c] = rec[2 + c];
      // The id is stored low byte first: 2C 01 gives 300. The six class bytes follow it.
      h.nId = static_cast<int16_t>(rec[0] | (rec[1] << 8));
    }
    insert = hit + 1;
  }
  if (pbLonger != nullptr) *pbLonger = LongerKeyAt(set.ppAttachedKeys, count, insert, typed);
  return n;
}

// Each row stores bits just for the ids from its start to its end, and an id outside them is not
// allowed. With bit base 10 and start 5, id 8 is bit 13: byte 1, mask 04, as bits count from the
// high end.
bool bMatrixAllows(const GRAMMARSET& set, int nPrevId, int nId) {
  if (nPrevId < 0 || nPrevId >= kGrammarMatrixRows || nId < 0) return false;
  const int start = set.anRowStart[nPrevId];
  const int end = set.anRowEnd[nPrevId];
  if (nId < start || nId > end) return false;
  const unsigned bit = static_cast<unsigned>(set.anRowBitBase[nPrevId]) +
                       static_cast<unsigned>(nId - start);
  return (set.pBits[bit >> 3] & (0x80u >> (bit & 7))) != 0;
}

}  // namespace ovra::core
