// The engine's part of the clause note checker: the search record of a clause and the test
// whether a dictionary candidate is the word the clause shows.
#include <algorithm>
#include <cstring>

#include "ime/core/bunsetsu_iter.h"
#include "ime/core/henkan_engine.h"

namespace ovra::core {

void CHenkanEngine::PrepareClauseSearch(int clause, DICCANDREC* rec, bool anyAttr) {
  std::memset(rec, 0, sizeof(*rec));
  std::memset(noteYomi, 0, sizeof(noteYomi));
  std::memset(noteHyoki, 0, sizeof(noteHyoki));
  std::memset(noteKey, 0, sizeof(noteKey));
  std::memset(noteAttr, 0, sizeof(noteAttr));
  rec->pYomi = noteYomi;
  rec->pHyoki = noteHyoki;
  rec->pCond = noteKey;
  rec->pAttr = noteAttr;
  CBunsetsuIter it(pContext, this);
  it.Go(it.nPrevCount() + clause);
  const BUNSETSUREC* b = it.pGetRec();
  if (!b) {
    if (anyAttr) std::memset(noteKey, 0xFF, kDicAttrBytes);
    return;
  }
  const int head = std::clamp(it.nGetYomiLen() - int(b->tailYomiLen), 0, 32);
  std::memcpy(noteYomi, it.pGetYomi(), size_t(head));
  if (anyAttr) {
    std::memset(noteKey, 0xFF, kDicAttrBytes);
  } else {
    uint8_t* k = noteKey;
    std::memcpy(k + 8, b->attr.b + 8, 7);
    if (!(k[12] & 0x80)) k[13] = k[14] = 0;
    if (k[10] >= 64) k[10] |= 0xC0;
    if (b->flags == 0x10000000u && k[10] == 0) k[10] = 1;
    const int source = b->attr.b[7] & 0x07;
    if (b->attr.b[10] >= 64 && source >= 3 && source <= 6) k[10] |= 0x0F;
  }
  rec->nCandId = b->flags & kBunCandIdMask;
}

bool CHenkanEngine::bCandMatchesClause(int clause, const DICCANDREC* rec, int recheck) {
  CBunsetsuIter it(pContext, this);
  it.Go(it.nPrevCount() + clause);
  const BUNSETSUREC* b = it.pGetRec();
  if (!b || !rec || rec->nStatus != 1) return false;
  const int units = std::min(int(b->headHyokiLen) / 2, it.nGetHyokiBytes() / 2);
  if (units <= 0 || units > 64 || !bHyokiEquals(rec, it.pGetHyoki(), units)) return false;
  // The condition test reads the engine's mask and hit records: keep what the analysis had.
  uint8_t savedMask[15], savedHit[15];
  std::memcpy(savedMask, condMask, sizeof(savedMask));
  std::memcpy(savedHit, hitAttr, sizeof(savedHit));
  const int16_t savedPresent = condPresent;
  std::memcpy(hitAttr, rec->pAttr, kDicAttrBytes);
  bool fits = false;
  if (!recheck) {
    std::memcpy(condMask, noteKey, kDicAttrBytes);
    condPresent = 0;
    fits = bHitFitsCondition() >= 0;
  } else if (pCandTable) {
    // After a candidate choice the entries of the clause's own analysis decide.
    const int head = it.nGetYomiLen() - int(b->tailYomiLen);
    for (int slot = 0; slot < kEntriesPerLane && !fits; ++slot) {
      const WORDENTRY& e = pCandTable[slot];
      if (!IsLiveState(e.b[we::kState]) || e.b[we::kStemEnd] != head) continue;
      if (nSetCondition(0, e.b, 0) == 1) fits = bHitFitsCondition() >= 0;
    }
  }
  std::memcpy(condMask, savedMask, sizeof(savedMask));
  std::memcpy(hitAttr, savedHit, sizeof(savedHit));
  condPresent = savedPresent;
  return fits;
}

}  // namespace ovra::core
