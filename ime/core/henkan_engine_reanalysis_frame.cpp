// The case-frame trial of the re-analysis: the predicate that anchors a run and the two nearest
// clauses before it whose tails carry case particles are checked against the case frames the
// dictionary keeps with the predicate's candidates. A frame names, for each of its two slots,
// the particles that mark it and the classes its noun must (or must not) have; the first
// predicate candidate with a frame that both argument clauses satisfy rewrites the three
// clauses (記者が汽車で帰社した: a person comes back to the office by a vehicle).
//
// The predicate's candidates are searched into rows 0-31 of the candidate table, the first
// argument's into 32-63 and the second's into 64-95 (check kind 7, side kind 29).
#include <algorithm>
#include <cstring>

#include "ime/core/henkan_engine.h"
#include "ime/core/segment_side.h"
#include "ime/core/sentence_analyzer.h"

namespace ovra::core {

namespace {

// True when the analyzer has flag 0x08 set and names clause i as its override. bSearchArg then
// leaves that clause unsearched and offers its present candidate alone.
bool IsOverride(const CSentenceAnalyzer* a, int i) {
  return a && (a->flags & 0x08) && a->overrideClause == i;
}

// The relation-code list of a candidate entry (count byte and pairs), or null when it has none.
const uint8_t* CodeList(const CHenkanEngine& e, const CANDENTRY* c) {
  // A list of k pairs takes 1 + 2k bytes, so k = 2 needs 5. A list that would run past
  // writtenStart counts as no list, which keeps readers out of the written form stored behind it.
  const uint8_t* pool = e.CachePool();
  if (!pool || !c || c->hasData != 1 || c->codesStart >= c->writtenStart) return nullptr;
  const uint8_t* l = pool + c->codesStart;
  if (l[0] == 0 || c->codesStart + 1u + 2u * l[0] > c->writtenStart) return nullptr;
  return l;
}

// 0xFF is a wildcard: as an item's class byte it matches whatever pair is given, as its value byte
// it matches every value of that class.
bool PairMatches(uint8_t cls, uint8_t val, const uint8_t* item) {
  return item[0] == 0xFF || (item[0] == cls && (item[1] == 0xFF || item[1] == val));
}

}  // namespace

// Walks back from the anchor, takes the nearest usable particle clause as y and the next one as x,
// and tries that one pair. If the trial fails, no clause further left is tested.
bool CHenkanEngine::bTryCaseFrame() {
  int anchor = -1, second = -1;
  if (!bFindAnchor(raRunStart, raRunEnd, &anchor, &second)) return false;
  const int A = anchor;
  if (!(raMarks[A].pred & 0x88) || A - raRunStart < 2) return false;
  int count = 0;
  while (count < 10 && raPhraseEnds[count] >= 0) ++count;
  // L is the end of the last phrase but one, or -1 for a run with a single phrase, where the
  // limits below reject nothing. With phrase ends 2 and 6, L is 2, so y must be clause 3 or later.
  const int L = count >= 2 ? raPhraseEnds[count - 2] : -1;
  int y = -1;
  for (int i = A - 1; i >= raRunStart; --i) {
    const BUNSETSUREC* r = GetClauseRec(i);
    if (!(raMarks[i].tail & 0x88) || !r || (r->attr.b[11] & 0x02)) continue;
    if (y < 0) {
      if (L >= i) return false;
      y = i;
      continue;
    }
    // x may be clause L itself, or the clause before it when L is a lone comma and x has no
    // punctuation of its own. Anything further left belongs to an earlier phrase and ends the
    // trial.
    const bool beside = i == L - 1 && L >= 0 && (raMarks[L].punct & 0x10) && !raMarks[i].punct;
    if (i < L && !beside) return false;
    return nTryFrame(i, y, A) == 1;
  }
  return false;
}

void CHenkanEngine::SetupCaseTrial(int x, int y, int a) {
  raLeft = int16_t(x);
  raRight = int16_t(y);
  raPred = int16_t(a);
  checkKind = 7;
  pSideLeft->nKind = 29;
  pSideRight->nKind = 29;
  ClearResult(1);
  ClearResult(2);
  ClearResult(3);
  raResult[0] = raResult[1] = raResult[2] = PAIRRESULT{};
  raArgModes[0] = raArgModes[1] = raArgModes[2] = 0;
  raPredCand = -1;
  raArgCand[0] = raArgCand[1] = -1;
}

// Tries the predicate's main analysis (mode 1), then its alternate one (mode 2), as the marks
// allow. Returns 1 when a frame was applied and 2 otherwise.
int CHenkanEngine::nTryFrame(int x, int y, int a) {
  SetupCaseTrial(x, y, a);
  bool argued = false;
  if (raMarks[a].pred & 0x80) {
    raArgModes[0] = 1;
    if (bSearchPredicate()) {
      // Without both arguments no frame can match, so the alternate predicate is not tried either.
      if (!bSearchArguments()) return 2;
      argued = true;
      if (nMatchFrames() == 1) return 1;
    }
  }
  if (!(raMarks[a].pred & 0x08)) return 2;
  raArgModes[0] = 2;
  // The argument rows lie apart from the predicate's, so candidates found in the first trial are
  // reused and only the predicate is searched again.
  if (bSearchPredicate() && (argued || bSearchArguments()) && nMatchFrames() == 1) return 1;
  return 2;
}

// Searches the stem of the predicate and succeeds only if some candidate row has the section that
// nMatchFrames reads its frames from.
bool CHenkanEngine::bSearchPredicate() {
  const uint8_t* y = nullptr;
  int stem = 0;
  if (!bBuildClauseSeg(raPred, raArgModes[0], &raSeg[0], &y, &stem)) return false;
  int n = 0;
  const uint8_t* attr = pClauseYomiAttr(raPred, &n);
  const int len = raSeg[0].len();
  std::memcpy(raYomiBuf[0], y, size_t(len));
  if (attr) std::memcpy(raAttrBuf[0], attr, size_t(len));
  pSideLeft->pRecord = raSeg[0].b;
  pSearchRec = raSeg[0].b;
  pSearchYomi = raYomiBuf[0];
  pSearchAttr = attr ? raAttrBuf[0] : nullptr;
  searchYomiLimit = int16_t(len);
  sideNumber = 0;
  searchFirst = 0;
  // The last index is inclusive: a stem of 3 bytes gives the range 0 to 2, leaving the tail out.
  searchLast = int16_t(stem - 1);
  if (!bRangeOk() || !nSearchSegment()) return false;
  for (int i = 0; i < 32; ++i) {
    const CANDENTRY* e = CacheEntry(i);
    if (!e || e->hasData == -1) break;
    SECTIONINDEX idx{};
    IndexSections(&idx, i);
    if (idx.at[sec::kLast]) return true;
  }
  return false;
}

// Modes are set for both sides first because bSearchArg reads them. A main tail (0x80) is
// preferred to an alternate one (0x08).
bool CHenkanEngine::bSearchArguments() {
  for (int k = 0; k < 2; ++k) {
    const int c = k == 0 ? raLeft : raRight;
    const uint8_t t = raMarks[c].tail;
    raArgModes[1 + k] = (t & 0x80) ? 1 : (t & 0x08) ? 2 : 0;
    if (!raArgModes[1 + k]) return false;
  }
  if (!bSearchArg(1) || !bSearchArg(2)) return false;
  // Both sides already have some marked particle here; at least one of them must also be in this
  // narrower set.
  return ((raArgParticles[0] | raArgParticles[1]) & 0xFF400000u) != 0;
}

bool CHenkanEngine::bSearchArg(int side) {
  const int c = side == 1 ? raLeft : raRight;
  const int mode = raArgModes[side];
  const uint8_t* y = nullptr;
  int stem = 0;
  SEGREC& seg = raSeg[side];
  if (!bBuildClauseSeg(c, mode, &seg, &y, &stem)) return false;
  const int len = seg.len();
  uint32_t& particles = raArgParticles[side - 1];
  // The particles are read from the bytes after the stem under the chosen mode. nMatchFrameEntry
  // later compares them with the particle masks of the slots.
  particles = nParticleFlags(y + stem, len - stem) & kPtMarkMask;
  if (!particles) return false;
  int n = 0;
  const uint8_t* attr = pClauseYomiAttr(c, &n);
  std::memcpy(raYomiBuf[side], y, size_t(len));
  if (attr) std::memcpy(raAttrBuf[side], attr, size_t(len));
  pSearchRec = seg.b;
  pSearchYomi = raYomiBuf[side];
  pSearchAttr = attr ? raAttrBuf[side] : nullptr;
  searchYomiLimit = int16_t(len);
  sideNumber = int16_t(side);
  searchFirst = 0;
  searchLast = int16_t(stem - 1);
  if (!bRangeOk()) return false;
  // Carried clauses lie before raS. They and an override clause keep what they show, so their
  // record becomes the sole candidate instead of a search result.
  if (c >= raS && !IsOverride(pAnalyzer, c)) return nSearchSegment() != 0;
  return bPresentAsCandidate(c, side);
}

// Builds a one-row candidate list from the clause record. Fails when the record holds no relation
// pair, which ends the whole trial.
bool CHenkanEngine::bPresentAsCandidate(int clause, int side) {
  const BUNSETSUREC* r = GetClauseRec(clause);
  int hl = 0;
  const char16_t* h = pClauseHyoki(clause, &hl);
  if (!r || !h || !pWork) return false;
  // At most 12 bytes are used, giving up to 6 pairs; an odd last byte is dropped.
  const int pairs = std::min<int>(r->extra1Len, 12) / 2;
  if (pairs == 0) return false;
  const int wl = std::min<int>(r->headHyokiLen / 2, hl);
  const uint32_t listLen = 1u + 2u * uint32_t(pairs);
  if (listLen + 2u * uint32_t(wl) >= 2048) return false;
  // Side 1 starts at 4098 and side 2 at 6146, 2048 bytes apart. The limit above holds an entry to
  // 2047 bytes, so side 1 ends before side 2 begins.
  const uint32_t at = side == 2 ? 6146u : 4096u * uint32_t(side) + 2u;
  uint8_t* pool = pWork + kBlockPool;
  CANDENTRY* e = CacheEntry(32 * side);
  if (!e || at + listLen + 2u * uint32_t(wl) > uint32_t(kCachePoolBytes)) return false;
  std::memset(e, 0, sizeof(*e) * 2);
  e->hasData = 1;
  e->candId = r->flags;
  // Equal starts leave the grammar and link blocks empty. With side 1, 3 pairs and 2 characters,
  // the list is at 4098, the written form at 4105 and the extra part at 4109.
  e->grammarStart = e->linkStart = e->codesStart = at;
  e->writtenStart = at + listLen;
  e->extraStart = e->writtenStart + 2u * uint32_t(wl);
  e->writtenLen = uint32_t(wl);
  e->dicCodeLen = uint32_t(pairs * 2);
  std::memcpy(e->attr, r->attr.b, sizeof(e->attr));
  pool[at] = uint8_t(pairs);
  std::memcpy(pool + at + 1, r->extra1, size_t(pairs) * 2);
  std::memcpy(pool + e->writtenStart, h, size_t(wl) * 2);
  // Loops over the rows stop at -1, so stale rows behind this one are not read.
  e[1].hasData = -1;
  return true;
}

// Frames --------------------------------------------------------------------------------------

int CHenkanEngine::nPredicateForm() const {
  int n = 0;
  const uint8_t* y = pClauseYomi(raPred, &n);
  const BUNSETSUREC* r = raArgModes[0] == 2 ? GetAltClauseRec(raPred) : GetClauseRec(raPred);
  if (!y || !r || r->tailYomiLen == 255) return 0x80;
  const int t = std::min<int>(r->tailYomiLen, n);
  const uint8_t* tail = y + n - t;
  // The first ending that fits decides, so the order of these tests matters. The result is a
  // single bit, tested against a frame's form mask; 0x80 also stands for a missing record or
  // reading.
  if (bPassiveOrCausative(tail, t, 1)) return 0x40;
  if (bPassiveOrCausative(tail, t, 2)) return 0x20;
  if (bDesireEnding(tail, t)) return 0x10;
  if (bTeAruEnding(tail, t)) return 0x04;
  return 0x80;
}

int CHenkanEngine::nMatchFrames() {
  const int form = nPredicateForm();
  const uint8_t* pool = CachePool();
  for (int i = 0; i < 32; ++i) {
    const CANDENTRY* e = CacheEntry(i);
    if (!e || e->hasData == -1) break;
    if (e->hasData != 1) continue;
    SECTIONINDEX idx{};
    IndexSections(&idx, i);
    if (!idx.at[sec::kLast]) continue;
    // Set before matching, because nApplyFrame runs from inside the match and takes no arguments.
    raPredCand = int16_t(i);
    // The frames run to the end of the grammar block.
    const uint8_t* at = pool + idx.at[sec::kLast];
    const uint8_t* end = pool + e->linkStart;
    if (at >= end) continue;
    const int n = *at++;
    for (int k = 0; k < n && at < end; ++k) {
      const int r = nMatchFrameEntry(&at, end);
      if (r == 1) return 1;
      // A truncated entry leaves no known start for the next one, so the rest of this candidate's
      // frames are dropped and the next candidate is tried.
      if (r < 0) break;
      (void)form;
    }
  }
  return 2;
}

// An entry is a form mask and a slot count, then per slot a code, an item count n, n pairs and 3
// particle bytes. A slot with 2 items takes 9 bytes. Returns 1 for a match, 2 for none, -1 when
// the data is cut short.
int CHenkanEngine::nMatchFrameEntry(const uint8_t** pat, const uint8_t* end) {
  const uint8_t* at = *pat;
  if (end - at < 2) return -1;
  const int mask = at[0], slots = at[1];
  at += 2;
  struct Slot {
    int code;
    const uint8_t* items;
    int n;
    uint32_t particles;
  } s[2] = {};
  for (int k = 0; k < slots; ++k) {
    if (end - at < 2) return -1;
    const int code = at[0], n = at[1];
    if (end - at < 2 + 2 * n + 3) return -1;
    // Slots past the second are stepped over but not stored, so that the position of the next
    // entry stays right.
    if (k < 2) {
      s[k].code = code;
      s[k].items = at + 2;
      s[k].n = n;
      const uint8_t* m = at + 2 + 2 * n;
      // The three bytes fill the top of the word, so its low byte is zero and particle flags there
      // cannot match.
      s[k].particles = (uint32_t(m[0]) << 24) | (uint32_t(m[1]) << 16) | (uint32_t(m[2]) << 8);
    }
    at += 2 + 2 * n + 3;
  }
  *pat = at;
  if (slots != 2 || !(mask & nPredicateForm())) return 2;
  const uint32_t px = raArgParticles[0], py = raArgParticles[1];
  if ((s[0].particles & px) && (s[1].particles & py) &&
      nMatchArguments(s[0].code, s[0].items, s[0].n, s[1].code, s[1].items, s[1].n) == 1) {
    return 1;
  }
  // Word order is free: the slots are tried crossed as well, the second on the left argument and
  // the first on the right.
  if ((s[1].particles & px) && (s[0].particles & py) &&
      nMatchArguments(s[1].code, s[1].items, s[1].n, s[0].code, s[0].items, s[0].n) == 1) {
    return 1;
  }
  return 2;
}

int CHenkanEngine::nMatchArguments(int cx, const uint8_t* ix, int nx, int cy, const uint8_t* iy, int ny) {
  // For the right argument, an excluding code is refused if the predicate's change flags have 0x04
  // with that argument directly before it, or 0x08 with it two clauses before.
  if (cy == 0x20 || cy == 0x10) {
    const int d = raPred - raRight;
    const int f = nGetChangeFlags(raPred);
    if ((d == 1 && (f & 0x04)) || (d == 2 && (f & 0x08))) return 2;
  }
  auto eligible = [&](int side, int row, int code) {
    const CANDENTRY* e = CacheEntry(row);
    const int clause = side == 1 ? raLeft : raRight;
    const BUNSETSUREC* r = GetClauseRec(clause);
    // Code 0x80 may pick another candidate. Other codes test just the one whose id equals the
    // record's flags, and only in mode 1, so an alternate tail can satisfy 0x80 alone.
    if (code != 0x80 && !(raArgModes[side] == 1 && r && e->candId == r->flags)) return false;
    if (!CodeList(*this, e) && (code == 0x80 || code == 0x40)) return false;
    return true;
  };
  for (int i = 32; i < 64; ++i) {
    const CANDENTRY* e = CacheEntry(i);
    if (!e || e->hasData == -1) break;
    if (!eligible(1, i, cx)) continue;
    raArgCand[0] = int16_t(i);
    if (nMatchSlot(cx, ix, nx, i, 1) != 1) continue;
    for (int j = 64; j < 96; ++j) {
      const CANDENTRY* f = CacheEntry(j);
      if (!f || f->hasData == -1) break;
      if (!eligible(2, j, cy)) continue;
      raArgCand[1] = int16_t(j);
      // The first fitting pair is final: whatever nApplyFrame returns is passed up, and no further
      // rows are tried in this call.
      if (nMatchSlot(cy, iy, ny, j, 2) == 1) return nApplyFrame();
    }
  }
  return 2;
}

// For a candidate with pair (3, 5) and an item (3, 0xFF), codes 0x40 and 0x80 give 1 and code 0x20
// gives 2. A candidate without a list passes 0x20, since it has no class to exclude.
int CHenkanEngine::nMatchSlot(int code, const uint8_t* items, int n, int entry, int side) {
  if (code == 0x10) return nNoSideHasClass(items, n, side);
  const uint8_t* list = CodeList(*this, CacheEntry(entry));
  if (!list) return code == 0x20 ? 1 : 2;
  for (int k = 0; k < list[0]; ++k) {
    for (int m = 0; m < n; ++m) {
      if (!PairMatches(list[1 + 2 * k], list[2 + 2 * k], items + 2 * m)) continue;
      return code == 0x20 ? 2 : (code == 0x40 || code == 0x80) ? 1 : 2;
    }
  }
  return code == 0x20 ? 1 : 2;
}

// Stricter than code 0x20: one candidate of the side with a listed class is enough to refuse,
// whichever row is being tried. Rows without a list do not count against it.
int CHenkanEngine::nNoSideHasClass(const uint8_t* items, int n, int side) {
  for (int row = 32 * side; row < 32 * side + 32; ++row) {
    const CANDENTRY* e = CacheEntry(row);
    if (!e || e->hasData == -1) break;
    const uint8_t* list = CodeList(*this, e);
    if (!list) continue;
    for (int k = 0; k < list[0]; ++k) {
      for (int m = 0; m < n; ++m) {
        if (PairMatches(list[1 + 2 * k], list[2 + 2 * k], items + 2 * m)) return 2;
      }
    }
  }
  return 1;
}

}  // namespace ovra::core
