/*
 * Orders romaji keys, derives the first-unit index from the entries and checks a whole image
 * against both. The check proves counts, lengths and text bounds first, then key order, and
 * rebuilds the index last. The index builder needs that order: it follows text offsets unchecked,
 * and its single forward pass relies on sorted keys.
 */
#include "common/romaji_table_image.h"

#include <algorithm>
#include <cstring>

namespace ovra {

int RomajiKeyCompare(const uint16_t* a, int an, const uint16_t* b, int bn) {
  const int n = std::min(an, bn);
  for (int i = 0; i < n; ++i) {
    if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
  }
  return an == bn ? 0 : (an < bn ? -1 : 1);
}

bool RomajiKeyIsPrefix(const uint16_t* a, int an, const uint16_t* b, int bn) {
  return an <= bn && std::equal(a, a + an, b);
}

void ComputeRomajiIndex(const ROMAJITBL& t, uint32_t index[kRomajiIndexWords]) {
  const int count = int(std::min<uint32_t>(t.count, kRomajiMaxEntries));
  int e = 0;
  for (int u = 0; u < kRomajiIndexWords; ++u) {
    const uint16_t unit = uint16_t(0x20 + u);
    while (e < count && t.text[t.entries[e].textOffset] < unit) ++e;
    int n = 0;
    while (e + n < count && t.text[t.entries[e + n].textOffset] == unit) ++n;
    // With keys a, ka, ki, unit k gives 0x00010002; b, which starts none, gives 0x00010000.
    index[u] = (uint32_t(e) << 16) | uint32_t(n);
    e += n;
  }
}

bool RomajiImageValid(const ROMAJITBL& t) {
  if (t.count > uint32_t(kRomajiMaxEntries)) return false;
  const int count = int(t.count);
  uint32_t next = 0;
  for (int i = 0; i < count; ++i) {
    const ROMAJIENTRY& e = t.entries[i];
    if (e.keyLen < 1 || e.keyLen > 4 || e.resultLen > 6) return false;
    if (e.textOffset != next) return false;
    next += uint32_t(e.keyLen) + e.resultLen;
    if (next > uint32_t(kRomajiTextUnits)) return false;
    if (i > 0) {
      const ROMAJIENTRY& p = t.entries[i - 1];
      const uint16_t* pk = t.text + p.textOffset;
      const uint16_t* k = t.text + e.textOffset;
      if (RomajiKeyCompare(pk, p.keyLen, k, e.keyLen) >= 0) return false;
      // Neighbours suffice: in sorted order, every key between a prefix and its extension also
      // begins with that prefix.
      if (RomajiKeyIsPrefix(pk, p.keyLen, k, e.keyLen)) return false;
    }
  }
  uint32_t index[kRomajiIndexWords];
  ComputeRomajiIndex(t, index);
  return std::memcmp(index, t.index, sizeof(index)) == 0;
}

}  // namespace ovra
