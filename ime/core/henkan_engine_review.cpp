// The clause review: after a whole conversion every clause is looked at once more, with the
// clauses around it, the text's recent topics and a few rule tables; a check that finds a better
// dictionary candidate replaces the clause's head (its independent word), converts the tail
// again and marks the record. This file holds the frame: the window of clause views the checks
// work on, how a view is built from a clause, how a view's candidates are searched, collected
// and chosen, and how a chosen candidate is written into the conversion. The checks are in
// henkan_engine_review_rules.cpp (rule tables), henkan_engine_review_checks.cpp (special
// readings, topics, parallel phrases) and henkan_engine_review_number.cpp (numbers).
#include <algorithm>
#include <cstring>
#include <new>

#include "ime/core/henkan_engine.h"

namespace ovra::core {

namespace {

// Particles a view's extra data may name as movable between head and tail (codes 1-11).
const char* const kSplitParticles[12] = {nullptr, "\xB6\xDE", "\xC4", "\xC6", "\xD3", "\xB6",
                                         "\xC0\xDE", "\xC9", "\xCA", "\xB6\xD7", "\xC5", "\xC8"};

}  // namespace

// The pass -----------------------------------------------------------------------------------

void CHenkanEngine::ReviewBunsetsu() {
  // Goes through the clauses from left to right, since each step shifts the window and the views
  // of the clauses just before stay in it. If the window cannot be allocated, the conversion is
  // left as it is.
  CHenkanContext& c = *pContext;
  if (c.convMode != 0 && c.convMode != 2) return;
  if (c.nFocus != 0 || c.nBunsetsu <= 0) return;  // a partly fixed sentence is not reviewed
  RefreshPointers();
  yomiLimit = int16_t(std::clamp<int>(c.nYomiLen, 0, kMaxYomi));
  raK = int16_t(nCarriedCount());
  if (!bInitReviewWindow()) return;
  for (int i = 0; i < c.nBunsetsu; ++i) {
    reviewClause = int16_t(i);
    ReviewOneBunsetsu(i);
  }
  // When the user undoes what the review did, the learning puts the clause's head reading into
  // an exception list; the head is what the review looked at, whatever tail the user's choice
  // leaves, so its length is kept per clause beside the learning marks.
  const int marked = std::min<int>(c.nBunsetsu, int(sizeof(c.learn.abReviewLen)));
  for (int i = 0; i < marked; ++i) {
    const BUNSETSUREC& rec = c.pBunsetsu[i];
    const int n = c.pYomiEnd[i + 1] - c.pYomiEnd[i];
    const int head = n - std::min<int>(rec.tailYomiLen, n);
    // With a reading of 7 bytes and a tail of 2, a marked clause gets 5; 0 stands for an unmarked
    // clause or an empty head. The tail was bounded by the reading, so head cannot be negative.
    c.learn.abReviewLen[i] = rec.reviewFlags && head > 0 ? uint8_t(std::min(head, 255)) : 0;
  }
  FreeReviewWindow();
}

bool CHenkanEngine::bInitReviewWindow() {
  pReviewWindow = new (std::nothrow) REVIEWWINDOW;
  pRuleBlock = new (std::nothrow) RULEBLOCK;
  if (!pReviewWindow || !pRuleBlock) {
    delete pReviewWindow;
    delete pRuleBlock;
    pReviewWindow = nullptr;
    pRuleBlock = nullptr;
    return false;
  }
  // The zeroing must come before ClearView, which carries the items pointer over: from fresh
  // memory it would keep a wild pointer that FreeReviewWindow later deletes.
  std::memset(pReviewWindow, 0, sizeof(*pReviewWindow));
  std::memset(pRuleBlock, 0, sizeof(*pRuleBlock));
  REVIEWWINDOW& w = *pReviewWindow;
  for (int k = 0; k < 5; ++k) {
    w.pv[k] = &w.views[k];
    ClearView(w.pv[k]);
  }
  ClearView(&w.next);
  w.partnerPos = 1;
  pContext->apReview[0] = pReviewWindow;
  return true;
}

void CHenkanEngine::FreeReviewWindow() {
  if (pReviewWindow) {
    for (REVIEWVIEW& v : pReviewWindow->views) delete[] v.items;
    delete[] pReviewWindow->next.items;
  }
  delete pReviewWindow;
  delete pRuleBlock;
  pReviewWindow = nullptr;
  pRuleBlock = nullptr;
  pContext->apReview[0] = nullptr;
}

// The number, parallel and topic checks need a complete view, and a result of 1 or 3 ends their
// chain. The rule tables run even without the view, and so do the checks on the last line, unless
// the rules gave 3.
void CHenkanEngine::ReviewOneBunsetsu(int c) {
  const bool w = bAdvanceReviewWindow(c);
  const int r = nReviewRules();
  if (w) {
    const int n = nNumberCheck();
    if (n != 1 && n != 3) {
      const int p = nParallelCheck();
      if (p != 1 && p != 3) {
        const int t = nTopicCheck();
        if (t != 1 && t != 3) bEverydayNounCheck();
      }
    }
  }
  if (r != 3 && !bSpecialReadingCheck() && !bHonorificCompoundCheck()) bBareNounAdverbCheck();
}

bool CHenkanEngine::bAdvanceReviewWindow(int c) {
  REVIEWWINDOW& w = *pReviewWindow;
  // The old marks are cleared before the view is built, because bBuildView takes a set 0x8000 for
  // a clause already changed.
  if (BUNSETSUREC* rec = GetClauseRec(raK + c)) rec->reviewFlags = 0;
  w.groupSize = 0;
  w.checkId = 0;
  w.partnerPos = 1;
  w.unitCode = 0;
  w.unitFixed = 0;
  w.numeralKind = 0;
  w.numeralFixed = 0;
  if (w.pv[0]->state == 0) return bBuildView(w.pv[0], c);
  // The oldest view goes round to the front: A B C D E becomes E A B C D. Its candidates belong to
  // a clause that leaves the window, so they are freed and the next search allocates again.
  REVIEWVIEW* recycled = w.pv[4];
  for (int k = 4; k > 0; --k) w.pv[k] = w.pv[k - 1];
  w.pv[0] = recycled;
  delete[] recycled->items;
  recycled->items = nullptr;
  return bBuildView(recycled, c);
}

// Views -----------------------------------------------------------------------------------------

void CHenkanEngine::ClearView(REVIEWVIEW* v) {
  // Keeps the items array, which the memset would otherwise lose and leak, and gives -1 to the
  // fields where 0 is a valid position.
  REVIEWITEM* items = v->items;
  std::memset(v, 0, sizeof(*v));
  v->items = items;
  v->index = -1;
  v->group = -1;
  v->chosen = -1;
  v->splitMode = 1;
}

const char16_t* CHenkanEngine::pViewHead(const REVIEWVIEW* v, int* units) const {
  int n = 0;
  const char16_t* h = pClauseHyoki(v->kind == 3 ? v->index : raK + v->index, &n);
  *units = h ? std::min<int>(v->rec->headHyokiLen / 2, n) : 0;
  return h;
}

bool CHenkanEngine::bViewYomi(const REVIEWVIEW* v, const uint8_t** yomi, int* len,
                              const uint8_t** attr) const {
  // A view's index is its clause's index in its own table; the pass's clause views take carried
  // clauses by K + index and conversion clauses after them.
  const int i = v->kind == 3 ? v->index : raK + v->index;
  const uint8_t* y = pClauseYomi(i, len);
  if (!y) return false;
  *yomi = y;
  if (attr) {
    int n = 0;
    *attr = pClauseYomiAttr(i, &n);
  }
  return true;
}

// A negative a names a carried clause, counted back from the conversion: with raK at 3, -1 gives
// index 2 and -4 fails. state records how far the building came: 1 with the record, 2 with the
// reading split, 3 when finished.
bool CHenkanEngine::bBuildView(REVIEWVIEW* v, int a) {
  const CHenkanContext& c = *pContext;
  // A finished view is kept together with its candidates. Kind 3 is left out because its index
  // counts in the carried table, where 2 is another clause than conversion clause 2.
  if (v->index == a && v->state == 3 && v->usable == 1 && v->kind != 3 && a >= 0) return true;
  ClearView(v);
  int index = a, kind;
  BUNSETSUREC* rec;
  if (a < 0) {
    if (raK <= 0 || a + raK < 0) return false;
    index = a + raK;
    kind = 3;
    rec = &pContext->aAccBunsetsu[index];
  } else {
    if (a >= c.nBunsetsu) return false;
    rec = &pContext->pBunsetsu[a];
    kind = ((rec->reviewFlags & 0x8000) || nGetChangeKind(raK + a)) ? 2 : 1;
  }
  v->rec = rec;
  v->index = int16_t(index);
  v->kind = int16_t(kind);
  v->state = 1;
  if (rec->extra2Len % 3 || rec->extra2Len > 18) rec->extra2Len = 0;
  if (!bSplitViewYomi(v)) return false;
  v->state = 2;
  bParticleSplit(v);
  v->state = 3;
  return true;
}

bool CHenkanEngine::bSplitViewYomi(REVIEWVIEW* v) {
  const uint8_t* y = nullptr;
  const uint8_t* attr = nullptr;
  int n = 0;
  if (!v->rec || !bViewYomi(v, &y, &n, &attr)) return false;
  int split = n - std::min<int>(v->rec->tailYomiLen, n);
  if (v->splitMode == 2) split += v->splitShift;
  if (split < 0 || split > n || split > 60 || n - split > 60) return false;
  // The clearing supplies the zero by which strlen in bParticleSplit finds the tail's end.
  std::memset(v->head, 0, sizeof(v->head));
  std::memset(v->tail, 0, sizeof(v->tail));
  std::memcpy(v->head, y, size_t(split));
  std::memcpy(v->tail, y + split, size_t(n - split));
  v->usable = 0;
  for (int k = 0; k < split; ++k) {
    if (attr && (attr[k] & 0x10)) return false;  // taken as typed
  }
  if (!bInExceptionList(v->head, 0)) return false;
  v->usable = 1;
  return true;
}

// The second extra byte names a particle in its low four bits and the direction in 0x10. If that
// bit is set, the tail must begin with the particle and the positive shift lengthens the head; if
// not, the negative shift gives the head's end to the tail. Shifts count bytes, so code 1, ｶﾞ,
// moves 2.
bool CHenkanEngine::bParticleSplit(REVIEWVIEW* v) {
  v->splitMode = 1;
  if (v->kind != 1 || v->rec->extra2Len <= 2) return true;
  const uint8_t b = v->rec->extra2[1];
  const int code = b & 0x0F;
  if (code < 1 || code > 11) return true;
  const char* p = kSplitParticles[code];
  const int n = int(std::strlen(p));
  const int tl = int(std::strlen(reinterpret_cast<const char*>(v->tail)));
  if (b & 0x10) {
    // A voicing mark after the match makes it another kana: ﾄ followed by ﾞ is ど, not the particle
    // と.
    if (tl >= n && std::memcmp(v->tail, p, size_t(n)) == 0 &&
        (tl == n || (v->tail[n] != 0xDE && v->tail[n] != 0xDF))) {
      v->splitMode = 3;
      v->splitShift = int16_t(n);
    }
  } else {
    v->splitMode = 3;
    v->splitShift = int16_t(-n);
  }
  return true;
}

// Candidates of a view ---------------------------------------------------------------------------

bool CHenkanEngine::bTakeViewHead(const REVIEWVIEW* v, int shift) {
  const uint8_t* y = nullptr;
  const uint8_t* attr = nullptr;
  int n = 0;
  if (!v->rec || !bViewYomi(v, &y, &n, &attr)) return false;
  const int split = n - std::min<int>(v->rec->tailYomiLen, n) + shift;
  if (split <= 0 || split > n) return false;
  for (int k = 0; k < split; ++k) {
    if (attr && (attr[k] & 0x10)) return false;  // taken as typed
  }
  searchFirst = 0;
  searchLast = int16_t(split - 1);
  if (!bRangeOk()) return false;
  std::memcpy(rangeText, y, size_t(split));
  rangeText[split] = 0;
  return true;
}

void CHenkanEngine::SetClassCondition(int code) {
  std::memset(condMask, 0, sizeof(condMask));
  WORDATTR wa;
  WordAttrFromCode(&wa, code);
  std::memcpy(condMask + 9, wa.b + 9, 6);
}

// m is 1 for the clause's own split and 2 for the shifted one, and each has a bit in searched. A
// search already done returns true with nothing prepared; the finders allow for that by testing
// the same bit first.
bool CHenkanEngine::bPrepareViewSearch(REVIEWVIEW* v, int m) {
  if (v->searched & (1 << (m - 1))) return true;
  wordKind = 7;
  if (!bTakeViewHead(v, m == 2 ? v->splitShift : 0)) return false;
  const int split = searchLast + 1;
  const uint8_t* y = rangeText;
  // The whole condition mask is rebuilt: a byte left from an earlier condition would still be
  // read by the hit test.
  std::memset(condMask, 0, sizeof(condMask));
  const BUNSETSUREC* r = v->rec;
  const uint8_t* a = r->attr.b;
  const bool first = v->kind != 3 && v->index == 0;
  const bool last = v->kind == 3 || v->index + 1 >= pContext->nBunsetsu;
  const BUNSETSUREC* prev = v->kind == 3 ? nullptr : GetClauseRec(raK + v->index - 1);
  const BUNSETSUREC* next = last ? nullptr : GetClauseRec(raK + v->index + 1);
  const int xl = r->extra2Len;
  // The first case that fits sets the mask, so the order is a priority. The narrow masks hold the
  // search to one class, chosen from the clause's own bits or its neighbour's; the last branch
  // takes a broad set.
  if (a[12] & 0x20) {
    condMask[12] = 0x20;
  } else if (a[12] & 0x10) {
    condMask[12] = 0x10;
  } else if ((a[11] & 0x80) && !(xl >= 3 && (r->extra2[0] & 0x02))) {
    condMask[11] = 0x80;
  } else if (!first && prev && (prev->attr.b[10] & 0xC0) && prev->tailYomiLen == 0 && (a[10] & 0x08)) {
    if (split == 2 && y[0] == 0xC4 && y[1] == 0xB3) return false;  // ﾄｳ
    condMask[10] = 0x08;
  } else if (!first && prev && (prev->attr.b[10] & 0x20) && (a[10] & 0x04)) {
    condMask[10] = 0x04;
  } else if (!last && next && (a[10] & 0x20) && (next->attr.b[10] & 0x04)) {
    condMask[10] = 0x20;
  } else if ((a[11] & 0x10) && !(xl >= 3 && (r->extra2[0] & 0x04))) {
    condMask[11] = 0x10;
  } else if (!last && next && (r->flags & 0x10000000u) && (next->attr.b[10] & 0x20)) {
    condMask[10] = 0x01;
  } else if (!last && next && (a[10] & 0x02) && r->tailYomiLen == 0 && (next->attr.b[10] & 0xC0)) {
    condMask[10] = 0x02;
  } else {
    condMask[9] = 0xFE;
    condMask[10] = 0xED;
    condMask[11] = 0xD8;
  }
  startCond[1] = 0x0C;
  condPresent = 0;
  passFlag = 0;
  return true;
}

// Gives 1 for a usable hit, 2 at the end and 3 for a hit to skip. A fitting hit is still skipped
// if its extra data has no more than one triple, unless bit 0x20 of byte 10 is set.
int CHenkanEngine::nNextReviewHit() {
  const int r = nDicLookup();
  wordKind = 8;
  if (r == -1) return 2;
  const bool codes = lookData2Len > 3 || (lookAttr[10] & 0x20);
  return (bHitFitsCondition() >= 0 && codes) ? 1 : 3;
}

void CHenkanEngine::StoreViewCand(REVIEWITEM* item) {
  std::memset(item, 0, sizeof(*item));
  const int n = std::clamp<int>(lookHyokiLen, 0, 80);
  item->writtenLen = uint16_t(n);
  std::memcpy(item->written, lookHyoki, size_t(n) * 2);
  item->candId = lookCandId & kBunCandIdMask;
  std::memcpy(item->attr.b, lookAttr, kDicAttrBytes);
  item->codesLen = uint8_t(std::min<uint32_t>(lookData1Len, 12) & ~1u);
  std::memcpy(item->codes, lookData1, item->codesLen);
  // The length is limited and then cut to whole triples: 20 bytes become 18 and 17 become 15, so
  // the loops over the extra data meet no partial one.
  uint32_t x = std::min<uint32_t>(lookData2Len, 18);
  x -= x % 3;
  item->extraLen = uint8_t(x);
  std::memcpy(item->extra, lookData2, x);
}

bool CHenkanEngine::bItemHasCode(const REVIEWITEM& item, const uint8_t* wanted, int nWanted) const {
  const int id = pReviewWindow ? pReviewWindow->checkId : 0;
  // The first triple holds flags and the particle data of bParticleSplit, so codes start at 3. A
  // triple counts if its third byte shares a bit with checkId; the window sets that to 0 for each
  // clause, so nothing matches until a check has set its own.
  for (int k = 3; k + 2 < item.extraLen; k += 3) {
    const uint8_t code = item.extra[k], second = item.extra[k + 1], third = item.extra[k + 2];
    if (!(third & id) || (second & 0x08)) continue;
    for (int w = 0; w < nWanted; ++w) {
      if (wanted[w] == code) return true;
    }
  }
  return false;
}

bool CHenkanEngine::bPickCodedCand(REVIEWVIEW* v, const uint8_t* wanted, int nWanted) {
  if (!v->items) return false;
  for (int i = 0; i < v->count && i < kViewItems; ++i) {
    if (!bItemHasCode(v->items[i], wanted, nWanted)) continue;
    v->chosen = int16_t(i);
    return bApplyViewCand(v);
  }
  return false;
}

namespace {

// Whether the item carries a code of the bit set (codes 0..127, four words), leaving out its
// weak codes.
bool ItemCarriesCode(const REVIEWITEM& item, const uint32_t* codes) {
  for (int k = 3; k + 2 < item.extraLen && item.extraLen <= 18; k += 3) {
    const uint8_t code = item.extra[k];
    if (code < 128 && !(item.extra[k + 1] & 0x08) && (codes[code >> 5] >> (code & 31) & 1u))
      return true;
  }
  return false;
}

}  // namespace

// Stores hits as it searches and applies the first that fits. The search is marked as done even
// when it stops early, so a later call chooses among the stored hits instead of reading on; if it
// is given a codes set, it returns false then.
bool CHenkanEngine::bFindCodedCand(REVIEWVIEW* v, const uint8_t* wanted, int nWanted, int m,
                                   const uint32_t* codes) {
  const int bit = 1 << (m - 1);
  if (v->searched & bit) return codes ? false : bPickCodedCand(v, wanted, nWanted);
  if (!v->items) v->items = new (std::nothrow) REVIEWITEM[kViewItems];
  if (!v->items) return false;
  // Hits of the shifted split go behind split1Count, because bApplyViewCand tells the two splits
  // apart by comparing the chosen index with it.
  int at = m == 2 ? v->split1Count : 0;
  for (int guard = 0; guard < 256 && at < kViewItems; ++guard) {
    const int r = nNextReviewHit();
    if (r == 2) break;
    if (r == 3) continue;
    StoreViewCand(&v->items[at]);
    if (bItemHasCode(v->items[at], wanted, nWanted) &&
        (!codes || ItemCarriesCode(v->items[at], codes))) {
      v->chosen = int16_t(at);
      v->count = int16_t(at + 1);
      if (m == 1) v->split1Count = v->count;
      v->searched = int16_t(v->searched | bit);
      return bApplyViewCand(v);
    }
    ++at;
  }
  v->count = int16_t(at);
  v->searched = int16_t(v->searched | bit);
  return false;
}

// Takes in the hits without testing their codes. The new total is returned, while v->count and the
// searched bit stay as they were, so both are left to the caller.
int CHenkanEngine::nCollectViewCands(REVIEWVIEW* v, int m) {
  if (v->searched & (1 << (m - 1))) return v->count;
  if (!v->items) v->items = new (std::nothrow) REVIEWITEM[kViewItems];
  if (!v->items) return v->count;
  int at = v->count;
  for (int guard = 0; guard < 256 && at < kViewItems; ++guard) {
    const int r = nNextReviewHit();
    if (r == 2) break;
    if (r == 3) continue;
    StoreViewCand(&v->items[at++]);
  }
  return at;
}

// Writing a chosen candidate ----------------------------------------------------------------------

bool CHenkanEngine::bApplyViewCand(REVIEWVIEW* v) {
  if (!v->items || v->chosen < 0 || v->chosen >= kViewItems || v->kind == 3) return false;
  const REVIEWITEM& item = v->items[v->chosen];
  // splitShift moves the head's end, so the tail changes the other way: a head longer by 2 bytes
  // means a tail shift of -2.
  const int shift = v->chosen < v->split1Count ? 0 : -v->splitShift;
  // The text is replaced first because this works from the record's old tail length; updating the
  // record before it would apply the shift twice.
  if (!bReplaceReviewHyoki(2 * item.writtenLen, item.written, v->index, shift)) return false;
  UpdateReviewedRec(v, shift);
  v->kind = 2;
  ++nReviewChanges;
  return true;
}

bool CHenkanEngine::bReplaceReviewHyoki(int d, const char16_t* text, int i, int s) {
  CHenkanContext& c = *pContext;
  if (i < 0 || i >= c.nBunsetsu || d < 0 || d > 160) return false;
  const BUNSETSUREC& rec = c.pBunsetsu[i];
  int n = 0;
  const uint8_t* y = pClauseYomi(raK + i, &n);
  if (!y) return false;
  const int t = int(rec.tailYomiLen) + s;
  if (t < 0 || t > n) return false;
  char16_t tail[82] = {};
  const int f = t > 0 ? nYomiToKana(y + n - t, t, tail, 80, 0, 1) : 0;
  const int start = c.pHyokiEnd[i], end = c.pHyokiEnd[i + 1];
  // For a clause from byte 10 to 18, a new head of 4 bytes and a tail of 1 character give 4 + 2 -
  // 8 = -2. The size check comes before any write, so a refusal leaves the text whole.
  const int diff = d + 2 * f - (end - start);
  if (c.nFixedHyokiLen + c.nHyokiLen + diff > kMaxHyokiBytes - 1) return false;
  uint8_t* text8 = reinterpret_cast<uint8_t*>(c.pHyoki);
  // The text behind must move before the new head is written, which could otherwise run over it;
  // the ranges may overlap, so memcpy would not do.
  std::memmove(text8 + end + diff, text8 + end, size_t(c.nHyokiLen - end));
  for (int k = i + 1; k <= c.nBunsetsu; ++k) c.pHyokiEnd[k] = int16_t(c.pHyokiEnd[k] + diff);
  std::memcpy(text8 + start, text, size_t(d));
  std::memcpy(text8 + start + d, tail, size_t(2 * f));
  // The length word follows the whole text, tail included.
  c.nHyokiLen = int16_t(c.nHyokiLen + diff);
  return true;
}

void CHenkanEngine::UpdateReviewedRec(REVIEWVIEW* v, int s) {
  const REVIEWITEM& item = v->items[v->chosen];
  BUNSETSUREC& r = *v->rec;
  r.headHyokiLen = uint8_t(2 * item.writtenLen);
  r.flags = item.candId;
  r.tailYomiLen = uint8_t(int(r.tailYomiLen) + s);
  r.attr = item.attr;
  std::memset(r.extra1, 0, sizeof(r.extra1));
  std::memcpy(r.extra1, item.codes, item.codesLen);
  r.extra1Len = item.codesLen;
  std::memset(r.extra2, 0, sizeof(r.extra2));
  std::memcpy(r.extra2, item.extra, item.extraLen);
  r.extra2Len = item.extraLen;
  // This bit makes ReviewBunsetsu keep the clause's head length and makes a view built from the
  // record later come out as kind 2.
  r.reviewFlags |= 0x8000;
}

// Exception lists --------------------------------------------------------------------------------

// 1 when the head is in none of the list's readings (the checks go on), 0 when it is excepted.
bool CHenkanEngine::bInExceptionList(const uint8_t* head, int list) const {
  // A list number outside 0 to 2 excepts nothing.
  if (list < 0 || list > 2) return true;
  const int n = int(strnlen(reinterpret_cast<const char*>(head), 61));
  return !reviewExcept[list].bContains(head, n);
}

}  // namespace ovra::core
