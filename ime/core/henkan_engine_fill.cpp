// Filling the lanes at one position: every lane of both groups needs the best word after its
// segment. The look-up iterator names the position after a lane's segment and looks the word up
// there; the stages decide which lanes are filled at all (the lane tests can disable a lane
// whose split does not stand), a lane whose next position equals a group-0 lane's takes that
// lane's look-up, and after the comparison the iterator may send the filling round again.
#include <algorithm>
#include <cstring>

#include "ime/core/henkan_engine.h"
#include "ime/core/lookup_iter.h"

namespace ovra::core {

// The look-up iterator -------------------------------------------------------------------------

CLookupIter::CLookupIter(CBunsetsuCheckState* checkState, CHenkanContext* context,
                         CHenkanEngine* engine)
    : checkState_(checkState), context_(context), engine_(engine) {}

int CLookupIter::nLane() const { return std::clamp<int>(engine_->stageCounter - 1, 0, kLanes - 1); }

int CLookupIter::nNext() {
  const int lane = nLane();
  const int g = lane / 3;
  if (engine_->aGroupStart[0] >= engine_->yomiLimit) return kEnd;
  const int pos = engine_->aGroupStart[g] + engine_->segLane[lane].len();
  if (lane == lastLane_ && pos == lastPos_) return kSamePosition;
  return pos;
}

int CLookupIter::nAdvance() {
  if (!engine_->pCandTable) return 0;
  const int lane = nLane();
  const int pos = engine_->aGroupStart[lane / 3] + engine_->segLane[lane].len();
  engine_->nLookupLane(lane);
  ++lookups_;
  lastLane_ = lane;
  lastPos_ = pos;
  if (lane == 0) firstPos_ = engine_->aGroupStart[0];
  (void)checkState_;
  (void)context_;
  return 1;
}

bool CLookupIter::bKeepFirst() const {
  return firstPos_ == engine_->aGroupStart[0];
}

int CLookupIter::nState() {
  // A lane whose word entries ran out of the 32 slots of its block can miss the word after its
  // segment (the slots are reused shortest first while a long stretch is grown): when that lane
  // won although the reading goes on after it, its look-up is made once more from a cleared
  // table before the segment is taken as followed by nothing.
  const int A = engine_->chosenLaneA;
  if (restarted_ || A <= 0 || A >= kLanes || engine_->bHasNext(A)) return kDone;
  if (!engine_->segLane[A].len()) return kDone;
  if (engine_->nSegPos(3, A) >= engine_->yomiLimit) return kDone;
  restarted_ = true;
  lastLane_ = -1;
  return kContinueChosen;
}

// Lane look-ups ---------------------------------------------------------------------------------

void CHenkanEngine::ResetPosition(int pos) {
  nextCand[pos] = -1;
  // A fresh alternative starts preferred; the position check takes the flag away from one that
  // only a short word after a qualifying first word keeps. Without it no position would ever be
  // preferred, and the pair pass would drop every position after a の (町の様子, 川の水位).
  preferred[pos] = 1;
  std::memset(nextAttr[pos], 0, kCondBytes);
  nextCount[pos] = 0;
  classByte3[pos] = 0;
  wordNext[pos] = WORDREC{};
  segNext[pos] = SEGREC{};
  std::memset(candIndex[pos], kCandEnd, kEntriesPerLane);
  if (pCandTable) std::memset(pCandTable + pos * kEntriesPerLane, 0, sizeof(WORDENTRY) * kEntriesPerLane);
}

int CHenkanEngine::nLookupLane(int lane) {
  ResetPosition(lane);
  const int g = lane / 3;
  const int segLen = segLane[lane].len();
  if (aGroupStart[g] + segLen >= yomiLimit) return 0;
  clausePos = int16_t(lane + 1);
  anaBase = -1;
  aGroupPos[0] = int16_t(3 * g);
  aGroupPos[1] = int16_t(3 * g + 1);
  aGroupPos[2] = int16_t(3 * g + 2);
  anaStart = int16_t(segLen);
  noLengthCheck = 0;
  rememberedSlot = rememberedCode = -1;
  nResetAnalysis(1);
  CSplitDirector director(&checkState, pContext, this);
  for (int round = 0; round < 4; ++round) {
    const int action = director.nNextAction();
    if (action == 1 || action == 2) break;
    director.nRunStep();
    const int slot = nextCand[lane];
    const int entryLen = slot >= 0 ? Entry(slot).b[we::kAccEnd] : -1;
    const int fin = director.nFinish(aGroupStart[g] + segLen, entryLen < 0 ? 0 : entryLen, entryLen);
    if (fin != 4) break;
  }
  const int slot = nextCand[lane];
  if (slot < 0) return 0;
  SEGREC& n = segNext[lane];
  n = SEGREC{};
  std::memcpy(n.b, Entry(slot).b, 33);
  std::memcpy(n.b + sg::kAttr, nextAttr[lane], kCondBytes);
  if ((nextAttr[lane][10] & 0x80) && nextAttr[lane][9] > 1) n.A(14) = classByte3[lane];
  n.b[sg::kClass] = uint8_t(nClauseClass(n.b));
  n.setCand(int16_t(slot));
  return 1;
}

bool CHenkanEngine::bCopyLane(int a) {
  if (a < 3) return false;
  const int pos = nSegPos(3, a);
  int d = -1;
  for (int L = 0; L < 3; ++L) {
    if (segLane[L].len() || L == 0) {
      if (nSegPos(3, L) == pos && segLane[L].b[sg::kClass] == segLane[a].b[sg::kClass] &&
          laneLooked[L]) {
        d = L;
        break;
      }
    }
  }
  if (d < 0) return false;
  if (nextCand[d] < 0) {
    nextCand[a] = -1;
    std::memset(candIndex[a], kCandEnd, kEntriesPerLane);
  } else {
    nextCand[a] = int16_t(nextCand[d] - kEntriesPerLane * d + kEntriesPerLane * a);
    for (int i = 0; i < kEntriesPerLane; ++i) {
      const uint8_t v = candIndex[d][i];
      candIndex[a][i] = v == kCandEnd ? kCandEnd : uint8_t(v - kEntriesPerLane * d + kEntriesPerLane * a);
    }
    std::memcpy(pCandTable + kEntriesPerLane * a, pCandTable + kEntriesPerLane * d,
                sizeof(WORDENTRY) * kEntriesPerLane);
  }
  wordNext[a] = wordNext[d];
  std::memcpy(nextAttr[a], nextAttr[d], kCondBytes);
  nextCount[a] = nextCount[d];
  classByte3[a] = classByte3[d];
  segNext[a] = segNext[d];
  if (nextCand[a] >= 0) segNext[a].setCand(nextCand[a]);
  return true;
}

void CHenkanEngine::ExtendLane(int k) {
  firstSegLen = int16_t(segLane[k].len());
  RestartLookup(k);
}

// The look-up block of the position a filling was made for remembers the word the chosen lane
// reads after its segment, so that the next cycle, which starts from that word, can tell its
// own alternatives of the same word from the others. The look-up amends its first block only in
// the analysis states of a look-ahead that stopped short (12 and 13); in every other state the
// block stays empty, and the segmentation of the next position is the lanes' own.
void CHenkanEngine::AmendFirstLookup() {
  const int A = chosenLaneA;
  std::memset(&lookPrev, 0, sizeof(lookPrev));
  if (nAnaState != 12 && nAnaState != 13) return;
  if (A < 0 || A >= kLanes || !bHasNext(A)) return;
  lookPrev.inUse = 1;
  lookPrev.rec = segNext[A];
  lookPrev.pos[0] = int16_t(nSegPos(3, A));
  lookPrev.pos[1] = int16_t(nSegPos(4, A));
}

// In compound mode a lane whose segment and the word after it are both nouns, the segment with
// nothing attached, reads as one compound word: its value is 1 and its two segments carry the
// compound's source marks (128 the first part, 64 the second). A lane that is a noun alone has
// the value 2; any other lane 0.
int CHenkanEngine::nCompoundLaneValue(int lane) {
  SEGREC& s = segLane[lane];
  if (!s.len() || s.A(10) < 64) return 0;
  if (s.tail() || !bHasNext(lane) || nextAttr[lane][10] < 64) return 2;
  s.b[sg::kSrc] = 128;
  segNext[lane].b[sg::kSrc] = 64;
  return 1;
}

// The staged filling ----------------------------------------------------------------------------

// Without the first lane's look-up at this group start no split can be weighed against the
// first lane, in either group: every other lane is left out, group 1's first lane included
// (stage 3 would otherwise still extend it and stage 4 re-enable the rest of its group).
void CHenkanEngine::FirstStageLanes(bool keepFirst) {
  if (keepFirst) {
    EnableLanes();
    return;
  }
  for (int L = 1; L < kLanes; ++L) laneEnabled[L] = 0;
}

int CHenkanEngine::nFillLanes() {
  for (int16_t& e : laneEnabled) e = 1;
  for (int16_t& l : laneLooked) l = 0;
  fForceSecond = 0;
  const bool compound = pContext->convMode == 1;
  CLookupIter it(&checkState, pContext, this);
  int iterations = 0;
  for (;;) {
    int pos = it.nNext();
    if (pos == CLookupIter::kSamePosition) {
      RestartLookup(std::max(0, stageCounter - 1));
      it.Forget();
      pos = it.nNext();
    }
    if (pos == CLookupIter::kEnd) return 0;
    for (bool stagesDone = false; !stagesDone;) {
      if (++iterations > kMaxStepIterations) return 0;
      const int t0 = stageCounter > 3 ? 3 : 0;
      laneA = int16_t(t0);
      laneB = int16_t(t0 + 1);
      laneC = int16_t(t0 + 2);
      const int prev = std::clamp<int>(stageCounter - 1, 0, kLanes - 1);
      if (!bCopyLane(prev) && !it.nAdvance()) return 0;
      laneLooked[prev] = 1;
      if (pContext->nStepType == 2) break;
      bool repeat = false;
      while (!repeat && !stagesDone) {
        switch (stageCounter++) {
          case 1:
            FirstStageLanes(it.bKeepFirst());
            if (laneEnabled[1] && segLane[1].len()) {
              ExtendLane(1);
              repeat = true;
            }
            break;
          case 2:
            // The split test of the third lane reads the word after the second one.
            if (!compound && laneLooked[1]) EnableGroupLanes(0, 2);
            if (laneEnabled[2] && segLane[2].len()) {
              ExtendLane(2);
              repeat = true;
            } else if (nAnaState == 2 && segLane[2].b[sg::kSrc] == 128 &&
                       firstSegLen + aGroupStart[0] >= pContext->nJoinYomi && segLane[2].len()) {
              RestartLookup(2);
              fKeepLanes = 1;
              repeat = true;
            }
            break;
          case 3:
            if (laneEnabled[3] && segFirst[1].len() && segLane[3].len()) {
              ExtendLane(3);
              repeat = true;
            } else {
              laneEnabled[4] = laneEnabled[5] = 0;
            }
            break;
          case 4:
            // The lane tests of group 1 need the word after its first lane, looked up just now.
            if (!compound && laneLooked[3]) EnableGroupLanes(1);
            if (!segLane[3].len() && it.bKeepFirst()) {
              laneEnabled[4] = laneEnabled[5] = 0;
            } else if (laneEnabled[4] && segLane[4].len()) {
              ExtendLane(4);
              repeat = true;
            }
            break;
          case 5:
            if (!compound && laneLooked[4]) EnableGroupLanes(1, 5);
            if (laneEnabled[5] && segLane[5].len()) {
              ExtendLane(5);
              repeat = true;
            } else if (nAnaState == 2 && segLane[5].b[sg::kSrc] == 128 &&
                       firstSegLen + aGroupStart[1] >= pContext->nJoinYomi && segLane[5].len()) {
              RestartLookup(5);
              fKeepLanes = 1;
              repeat = true;
            } else {
              stagesDone = true;
            }
            break;
          default:
            stagesDone = true;
            break;
        }
      }
    }
    laneA = 0;
    laneB = 1;
    laneC = 2;
    // Lanes that were never looked up at this position read nothing after their segment.
    for (int L = 0; L < kLanes; ++L) {
      if (!laneLooked[L]) ResetPosition(L);
    }
    if (compound && (pContext->optCompoundDetail == 0 || pContext->optCompoundDetail == 1)) {
      for (int L = 0; L < kLanes; ++L) compoundValue[L] = int16_t(nCompoundLaneValue(L));
    }
    CompareLanes();
    if (!compound && pContext->analysisModeWord < 2) nRunPairPass();
    const int state = it.nState();
    if (state == CLookupIter::kDone) {
      if (chosenLaneA == 0 && !bHasNext(0)) {
        nAnaState = 3;
      } else {
        if (nAnaState == 3) nAnaState = 1;
        if (pWork) AmendFirstLookup();
      }
      return 1;
    }
    const int from = state == CLookupIter::kContinueFirst ? (chosenLaneA >= 3 ? 3 : 0) : chosenLaneA;
    RestartLookup(0);
    for (int16_t& l : laneLooked) l = 0;
    stageCounter = int16_t(from + 1);
    firstSegLen = int16_t(segLane[from].len());
    if (++iterations > kMaxStepIterations) return 0;
  }
}

}  // namespace ovra::core
