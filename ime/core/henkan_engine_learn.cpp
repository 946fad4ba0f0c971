// The learning pass after a commit: its frame, the learning flags of each committed clause, the
// views of the clause and its neighbours, the pair snapshots and the relation of adjacent
// clauses, and the two clause classifiers the key editing asks before a commit. The steps that
// send the learning commands are in henkan_engine_learn_steps.cpp.
//
// The pass works on the whole composition (fixed and live part, clause 0 first) as it stands at
// the commit, and on the accumulated text for the clauses before it (the carried sentence).
#include <algorithm>
#include <cstring>
#include <iterator>

#include "common/str_routines.h"
#include "ime/core/core_alloc.h"
#include "ime/core/henkan_engine.h"
#include "ime/core/yomi_text.h"

namespace ovra::core {

using namespace ovra::dic;

namespace {

constexpr int kMaxLearnClauses = 30;
// awMark and the low part of abMark have one entry per clause below this index. From here on
// abMark holds clause lengths, so the clause set of a later clause must come from markDefault,
// never from abMark at the clause's own index.
constexpr int kMarkedClauses = 30;

// Joins the four bytes with the lowest first. The callers here only ask whether the result is
// nonzero.
uint32_t NoteWord(const BUNSETSUREC& r) {
  return uint32_t(r.noteWord[0]) | (uint32_t(r.noteWord[1]) << 8) |
         (uint32_t(r.noteWord[2]) << 16) | (uint32_t(r.noteWord[3]) << 24);
}


}  // namespace

// Clause geometry over the whole composition ---------------------------------------------------

int CHenkanEngine::nClauseCount() const {
  return std::clamp<int>(pContext->nFocus + pContext->nBunsetsu, 0, kMaxBunsetsu);
}

// Gives the reading offset where clause k starts, which is also where clause k - 1 ends. Entries
// below nFocus count from the front; the others count from the start of the live part. With nFocus
// 2, nFixedYomiLen 7 and awYomiEnd[3] equal to 4, clause 3 starts at 11.
int CHenkanEngine::nAbsYomiEnd(int k) const {
  const CHenkanContext& c = *pContext;
  if (k <= 0) return 0;
  return k < c.nFocus ? c.awYomiEnd[k] : c.nFixedYomiLen + c.awYomiEnd[k];
}

// The same geometry for the written form, counted in bytes and not in UTF-16 units; users halve it
// to index wHyoki.
int CHenkanEngine::nAbsHyokiEnd(int k) const {
  const CHenkanContext& c = *pContext;
  if (k <= 0) return 0;
  return k < c.nFocus ? c.awHyokiEnd[k] : c.nFixedHyokiLen + c.awHyokiEnd[k];
}

// Maps a reading position to a key index, or gives -1 if the position is out of range or its entry
// is negative. Live entries use their low 12 bits on top of the fixed keys: with nFixedKeyLen 6,
// an entry of 0x1003 gives 9.
int CHenkanEngine::nAbsKeyAt(int pos) const {
  const CHenkanContext& c = *pContext;
  const int total = c.nFixedYomiLen + c.nYomiLen;
  if (pos < 0 || pos > total) return -1;
  const int m = c.awYomiToKey[kYomiHeadRoom + pos];
  if (m < 0) return -1;
  return pos < c.nFixedYomiLen ? m : c.nFixedKeyLen + (m & 0xFFF);
}

// The span is filled in before it is checked, so its contents may be used only when the result is
// true.
bool CHenkanEngine::bClauseSpan(int k, CLAUSESPAN* s) const {
  if (k < 0 || k >= nClauseCount()) return false;
  s->y0 = nAbsYomiEnd(k);
  s->y1 = nAbsYomiEnd(k + 1);
  s->h0 = nAbsHyokiEnd(k);
  s->h1 = nAbsHyokiEnd(k + 1);
  // Written-form offsets must be even because they are halved to index 16-bit units; an odd one
  // would begin in the middle of a character.
  return s->y0 >= 0 && s->y1 >= s->y0 && s->y1 <= kMaxYomi && s->h0 >= 0 && s->h1 >= s->h0 &&
         s->h1 <= kMaxHyokiBytes && !(s->h0 & 1) && !(s->h1 & 1);
}

// The pass -----------------------------------------------------------------------------------

int CHenkanEngine::nLearnResult(int count) {
  // Runs one learning pass over the first count clauses and returns 1 on success. The header lives
  // on this stack frame and pLearn points to it only until the return, so nothing may keep that
  // pointer. The current slot is noted first and set again at the end.
  CHenkanContext& c = *pContext;
  LEARNHEADER hdr;
  pLearn = &hdr;
  hdr.savedSlot = nGetCurSet();
  count = std::clamp(count, 0, std::min(kMaxLearnClauses, nClauseCount()));
  hdr.count = int16_t(count);
  bool ok = bLearnBegin(nullptr);
  if (ok) {
    bPrepareLearn(count);
    if (count > 0) {
      CheckCarryContinuation();
      auto* snaps = static_cast<DICPAIRSNAPSHOT*>(CoreAllocZero(3 * sizeof(DICPAIRSNAPSHOT)));
      auto* rels = static_cast<DICPAIRRELATION*>(CoreAllocZero(2 * sizeof(DICPAIRRELATION)));
      auto* views = static_cast<LEARNVIEW*>(CoreAllocZero(3 * sizeof(LEARNVIEW)));
      // The three buffers succeed or fail together. They hold the previous, current and next
      // snapshots, the two relations between those, and views of the clause with the two before
      // it.
      if (snaps && rels && views) {
        hdr.snaps = snaps;
        hdr.rels = rels;
        hdr.views = views;
        ok = bLearnClauses(count);
      } else {
        ok = false;
      }
      CoreFree(snaps);
      CoreFree(rels);
      CoreFree(views);
      // bLearnEnd still runs with pLearn set, so the freed buffers must no longer be reachable
      // through the header.
      hdr.snaps = nullptr;
      hdr.rels = nullptr;
      hdr.views = nullptr;
    }
  }
  // Every failure is reported once; what was learnt before it is still written back.
  if (!ok) {
    ReportLearnError();
    if (pOwner) pOwner->ResetClauseMarks(c);
  }
  // bLearnEnd stands first in the condition so that it runs even after a failure; its own error is
  // reported only if none was reported before.
  if (!bLearnEnd(nullptr) && ok) {
    ReportLearnError();
    if (pOwner) pOwner->ResetClauseMarks(c);
    ok = false;
  }
  if (hdr.savedSlot >= 0) bSetCurSet(hdr.savedSlot, nullptr);
  pLearn = nullptr;
  return ok ? 1 : 0;
}

// Feeds the committed clauses to checkLearner in order. It returns true in every case: a failed
// feed only clears the learner, and the pass goes on without it.
bool CHenkanEngine::bPrepareLearn(int count) {
  CHenkanContext& c = *pContext;
  if (count == 0) {
    checkLearner.Clear();
    return true;
  }
  if (!(c.learn.stateLearn[0] && c.learn.stateLearn[1])) checkLearner.Clear();
  // The committed reading starts at the front of the composition; what the learner keeps of the
  // commits before is its automaton state and its ring of unit marks.
  checkLearner.Shift(checkLearner.nTotal());
  const uint8_t* reading = c.abYomi + kYomiHeadRoom;
  bool fed = true;
  for (int i = 0; i < count && fed; ++i) {
    CLAUSESPAN sp;
    // Clauses must join without a gap, so each has to start where the learner's total stands. On a
    // mismatch the feeding stops but what was fed so far is kept, unlike a failed feed.
    if (!bClauseSpan(i, &sp) || sp.y0 != checkLearner.nTotal()) break;
    const BUNSETSUREC& rec = c.aBunsetsu[i];
    const uint16_t marks = i < 30 ? uint16_t(c.awMark[i]) : 0;
    const bool asOne = (marks & 0x2000) != 0;  // the user fixed where the clause ends
    const bool forced = (rec.flags & 0x10000u) != 0;
    // nLearnResult calls CheckCarryContinuation after this method, so the flag is read here before
    // that check can withdraw it.
    const bool cont = i == 0 && c.learn.fCarryContinued != 0;
    fed = checkLearner.bFeed(reading, sp.nYomi(), asOne, forced, i == count - 1 ? 1 : 0, cont) != 0;
  }
  if (!fed) checkLearner.Clear();
  return true;
}

// Tests whether clause 0 still has the carried reading. If not, a continued state turns into a
// broken one; if so, the broken state is cleared, though fCarryContinued is not set again. A
// broken state may then leave a record in the join memo.
void CHenkanEngine::CheckCarryContinuation() {
  CHenkanContext& c = *pContext;
  CTXLEARN& l = c.learn;
  const int L = std::clamp<int>(l.carryYomiLen, 0, 60);
  if (c.nAccBunsetsu <= 0 || !(l.fCarryContinued || l.fCarryBroken) || L <= 0) return;
  CLAUSESPAN sp;
  bool continues = false;
  if (bClauseSpan(0, &sp)) {
    const BUNSETSUREC& rec = c.aBunsetsu[0];
    if (sp.nYomi() == L && rec.flags == 0x80000000u && (rec.attr.b[4] & 0x80)) {
      // L is at most 60, so 64 bytes leave room for the terminator that has to be added by hand.
      // The carried reading is passed as the pattern and the clause as the text, and the two roles
      // are not interchangeable.
      char pattern[64], text[64];
      std::memcpy(pattern, l.carryYomi, size_t(L));
      pattern[L] = 0;
      std::memcpy(text, c.abYomi + kYomiHeadRoom + sp.y0, size_t(L));
      text[L] = 0;
      continues = StrMatchWildA(pattern, text) >= 0;
    }
  }
  if (!continues) {
    if (l.fCarryContinued) {
      l.fCarryContinued = 0;
      l.fCarryBroken = 1;
    }
  } else {
    l.fCarryBroken = 0;
  }
  if (l.fCarryBroken && nGetSlotFlag(nGetPrevSet())) PushCarryRecord();
}

// Takes each clause through its flags, its views, its snapshots and then the steps its flags call
// for. The order matters: the views and the snapshots can still remove bits from h.flags that the
// later tests read.
bool CHenkanEngine::bLearnClauses(int count) {
  LEARNHEADER& h = *pLearn;
  h.learnSlot = nGetPrevSet();
  h.settingA = nGetSlotValue8(h.learnSlot);
  h.option1 = nGetLearnOpt(h.learnSlot, 1);
  for (int i = 0; i < count; ++i) {
    h.flags = uint16_t(nClauseLearnFlags(i));
    // Views that cannot be filled end the pass early but count as success; a step that returns
    // false makes the whole pass fail.
    if (!bFillClauseViews(i)) return true;
    FillSnapshots(i);
    if ((h.flags & 0x8C00) && !bLearnWordStep(i)) return false;
    if ((h.flags & kLfScript) && !bLearnScriptWord()) return false;
    if ((h.flags & 0x4100) && !bLearnClauseWord()) return false;
    if ((h.flags & kLfPair) && !bLearnPairs()) return false;
    const BUNSETSUREC* rec = h.views[0].rec;
    // This runs after the pair step and can send the clause word a second time. The kLfClause bit
    // is set beforehand because bLearnClauseWord takes no arguments and works from the header.
    if ((h.flags & kLfExtraWord) && rec && (rec->attr.b[6] & 0x40) && rec->flags != 0 &&
        !(rec->flags & 0xBC000000u)) {
      h.flags |= kLfClause;
      if (!bLearnClauseWord()) return false;
    }
    if (!bLearnFinish()) return false;
  }
  return true;
}

// Builds the clause's flags from its marks and adjusts them to the state of the join, the history
// and the settings. It also fills the header's snapValid, which tells FillSnapshots which
// neighbours to take.
int CHenkanEngine::nClauseLearnFlags(int i) {
  CHenkanContext& c = *pContext;
  CTXLEARN& l = c.learn;
  LEARNHEADER& h = *pLearn;
  const BUNSETSUREC& rec = c.aBunsetsu[i];
  if (rec.flags & 0x400000u) return 0;
  if (i == 0 && l.fHistCont && l.histContClauses >= 1) return 0;
  h.clauseSet = (i < kMarkedClauses ? c.abMark[i] : uint8_t(c.markDefault)) & 0x0F;
  uint16_t flags = i < kMarkedClauses ? uint16_t(c.awMark[i]) : 0;
  if (flags & kLfScript) CopyClauseSymbolPair(i);
  const bool carries = c.nAccBunsetsu > 0;
  const bool continuesCarried = i == 0 && carries && l.fCarryContinued;
  const bool histCont = l.fHistCont && l.histContClauses > 0;
  if ((continuesCarried || (flags & kLfRelearnA)) && l.alnumJoin && !l.alnumBlocked &&
      !l.alnumBlockedByHist && !histCont)
    flags |= kLfAlnumCont;
  if (rec.flags & 0x10000u) flags |= kLfExcluded;
  h.snapValid[0] = h.snapValid[1] = h.snapValid[2] = 0;
  std::memset(h.rels, 0, 2 * sizeof(DICPAIRRELATION));
  h.kept[0] = h.kept[1] = false;
  // With a carried sentence, clause 0 may start a pair only if both carryMode bits are set;
  // without one, pairStart decides.
  const bool startAllows = carries ? (l.carryMode & (kCarryPairStart | kCarryPrevSnapshot)) ==
                                         (kCarryPairStart | kCarryPrevSnapshot)
                                   : l.pairStart != 0;
  // The setting, the clause set and the learning mode must all fit. Clause 0 can gain the pair bit
  // without being marked for it, while a marked clause that fails a condition loses the bit below.
  if (l.pairLearn == 1 && h.settingA > 0 && h.clauseSet == h.learnSlot &&
      ((flags & kLfPair) || (i == 0 && startAllows))) {
    flags |= kLfPair;
    std::memset(h.snaps, 0, 3 * sizeof(DICPAIRSNAPSHOT));
  } else {
    flags &= uint16_t(~kLfPair);
  }
  // Marks count as plain if nothing beyond the three listed bits is set, or if both relearn bits
  // are set together. The second form lets other bits through, so kLfExcluded needs its own test
  // on the next line.
  const bool plainMarks = (flags & ~(kLfAlnumCont | kLfPair | kLfClause)) == 0 ||
                          (flags & (kLfRelearnA | kLfRelearnB)) == (kLfRelearnA | kLfRelearnB);
  if (plainMarks && !(flags & kLfExcluded) && (flags & kLfPair)) {
    h.snapValid[0] = 1;
    if (i == 0) {
      // The value of snapValid[1] names the source of the previous clause: 1 is the carried
      // sentence, 2 the composition. FillSnapshots branches on it, so it is more than a yes or no.
      if (carries && (l.carryMode & kCarryPrevSnapshot)) h.snapValid[1] = 1;
    } else if (i - 1 < kMarkedClauses && c.awMark[i - 1] == 0 &&
               (c.abMark[i - 1] & 0x0F) == h.learnSlot) {
      h.snapValid[1] = 2;
    }
    // The next clause must be part of this pass as well; for the last learnt clause no snapshot is
    // planned.
    if (i < h.count - 1 && i + 1 < nClauseCount()) {
      const BUNSETSUREC& next = c.aBunsetsu[i + 1];
      h.nextLearnt = (!l.relearn && (NoteWord(rec) || NoteWord(next))) ? 1 : 0;
      const uint16_t nm = i + 1 < kMarkedClauses ? uint16_t(c.awMark[i + 1]) : 0;
      const int nextSet = (i + 1 < kMarkedClauses ? c.abMark[i + 1] : uint8_t(c.markDefault)) & 0x0F;
      const bool nextPlain = (nm & ~(kLfPair | kLfClause)) == 0 ||
                             ((nm & (kLfRelearnA | kLfRelearnB)) == (kLfRelearnA | kLfRelearnB) &&
                              (h.option1 != 1 || h.nextLearnt == 1));
      // A next clause without any marks is accepted even if its set differs from the learning
      // slot.
      if (nextPlain && (flags & kLfPair) && (nextSet == h.learnSlot || nm == 0)) h.snapValid[2] = 1;
    }
  }
  if (flags & (kLfPair | kLfClause)) CopyClauseSymbolPair(i);
  return flags;
}

// View 0 is the clause itself and views 1 and 2 are the two before it, reaching back into the
// accumulated text when j is negative. With nAccBunsetsu 5, clause 0 has accumulated clause 4 as
// view 1 and clause 3 as view 2.
bool CHenkanEngine::bFillClauseViews(int i) {
  CHenkanContext& c = *pContext;
  LEARNHEADER& h = *pLearn;
  for (int n = 0; n < 3; ++n) {
    LEARNVIEW& v = h.views[n];
    v = LEARNVIEW{};
    const int j = i - n;
    CLAUSESPAN sp;
    if (j >= 0) {
      if (!bClauseSpan(j, &sp)) {
        // Only the clause itself is indispensable; a neighbour without a valid span just leaves an
        // empty view, so later code must check rec.
        if (n == 0) return false;
        continue;
      }
      v.rec = &c.aBunsetsu[j];
      v.yomi = c.abYomi + kYomiHeadRoom + sp.y0;
      v.yomiLen = sp.nYomi();
      v.yomiAbs = sp.y0;
      v.hyoki = c.wHyoki + sp.h0 / 2;
      v.hyokiBytes = sp.nHyokiBytes();
      if (n < 2) {
        v.yomiAttr = c.abYomiAttr + kYomiHeadRoom + sp.y0;
        v.yomiAttr2 = c.abYomiAttr2 + sp.y0;
        const int keys = c.nFixedKeyLen + c.nKeyLen;
        int s = -1, e = -1;
        // Some reading positions have no key of their own, so both searches move forward to the
        // next one that has. If the clause ends at position 6, 6 has no key and 7 maps to key 9,
        // then e is 9; if none follows, the clause takes the keys up to the end.
        for (int p = sp.y0; p <= sp.y1 && s < 0; ++p) s = nAbsKeyAt(p);
        for (int p = sp.y1; p <= c.nFixedYomiLen + c.nYomiLen && e < 0; ++p) e = nAbsKeyAt(p);
        if (e < 0) e = keys;
        if (s >= 0 && e >= s && e <= keys && e <= kMaxKeys) {
          v.src = c.abKeys + s;
          v.srcAbs = s;
          v.srcLen = e - s;
        }
      }
      if (n == 0) {
        v.reviewLen = j < kMarkedClauses ? c.learn.abReviewLen[j] : 0;
        v.clauseLen = j < 101 ? c.abMark[kMarkedClauses + j] : 0;
      }
      continue;
    }
    // Before the composition: the carried sentence's clauses, newest last.
    const int a = c.nAccBunsetsu + j;
    if (!c.bAccSpan(a, &sp)) continue;
    v.rec = &c.aAccBunsetsu[a];
    v.yomi = c.abAccYomi + sp.y0;
    v.yomiLen = sp.nYomi();
    // The value -1 marks a view that lies outside the composition and so has no position in it.
    v.yomiAbs = -1;
    v.hyoki = c.wAccHyoki + sp.h0 / 2;
    v.hyokiBytes = sp.nHyokiBytes();
    if (n < 2) v.yomiAttr = c.abAccYomiAttr + sp.y0;
    if (i == 0 && n == 1) {
      const CTXLEARN& l = c.learn;
      // A different length only drops the continuation bit, while equal length with different text
      // also stops the pass, since bLearnClauses leaves its loop when this returns false.
      if (l.joinTextLen <= 0 || l.joinTextLen != v.yomiLen) {
        h.flags &= uint16_t(~kLfAlnumCont);
      } else if (std::memcmp(l.joinText, v.yomi, size_t(v.yomiLen)) != 0) {
        h.flags &= uint16_t(~kLfAlnumCont);
        return false;
      }
    }
  }
  return true;
}

// Snapshots and the relation of adjacent clauses ------------------------------------------------

void CHenkanEngine::TakeSnapshot(DICPAIRSNAPSHOT& s, const BUNSETSUREC& rec, const uint8_t* yomi,
                                 int yomiLen, const char16_t* hyoki, int hyokiBytes) {
  // The zeroing matters because the copies below stop at 60 reading bytes and 64 written units.
  // nYomiLen keeps the full length, so readers of a snapshot clamp it to 60 before they index
  // yomi.
  std::memset(&s, 0, sizeof(s));
  s.nFlags = rec.flags & ~0x1800000u;
  s.nYomiLen = yomiLen;
  s.nTailLen = std::min<int>(rec.tailYomiLen, yomiLen);
  std::memcpy(s.yomi, yomi, size_t(std::min(yomiLen, 60)));
  std::memcpy(s.attr, rec.attr.b, sizeof(s.attr));
  const int units = std::min(hyokiBytes / 2, 64);
  std::memcpy(s.hyoki, hyoki, size_t(units) * 2);
}

// Fills slot 1 with the clause, slot 0 with the one before and slot 2 with the one after, then
// relates each neighbour to the clause. An unusable clause loses its pair bit; an unusable
// neighbour only clears its own snapValid entry.
void CHenkanEngine::FillSnapshots(int i) {
  CHenkanContext& c = *pContext;
  LEARNHEADER& h = *pLearn;
  const LEARNVIEW& v0 = h.views[0];
  const auto usable = [](const BUNSETSUREC& r, int yomiLen) {
    return yomiLen <= 60 && !(r.flags & 0xBC000000u);
  };
  if (!h.snapValid[0] || !v0.rec || !usable(*v0.rec, v0.yomiLen)) {
    h.flags &= uint16_t(~kLfPair);
    return;
  }
  TakeSnapshot(h.snaps[1], *v0.rec, v0.yomi, v0.yomiLen, v0.hyoki, v0.hyokiBytes);
  // PairRelation reads this byte, so it has to be set before either relation is worked out.
  c.learn.learnSrcByte = i < 30 ? c.learn.abSrc[i] : 0;
  CLAUSESPAN sp;
  if (h.snapValid[1] == 1) {
    const int a = c.nAccBunsetsu - 1;
    if (c.bAccSpan(a, &sp) && usable(c.aAccBunsetsu[a], sp.nYomi())) {
      TakeSnapshot(h.snaps[0], c.aAccBunsetsu[a], c.abAccYomi + sp.y0, sp.nYomi(), c.wAccHyoki + sp.h0 / 2,
                   sp.nHyokiBytes());
    } else {
      h.snapValid[1] = 0;
    }
  } else if (h.snapValid[1] == 2) {
    const CTXLEARN& l = c.learn;
    // When clause 0 continues history, the clause before clause 1 is taken from the kept history
    // record and not from the composition. Its written length is in units and is doubled, since
    // TakeSnapshot expects bytes.
    if (i == 1 && l.fHistCont && l.histContClauses > 0) {
      const int yl = std::clamp<int>(l.histContYomiLen, 0, 60);
      if (usable(l.histContRec, yl)) {
        TakeSnapshot(h.snaps[0], l.histContRec, l.histContYomi, yl, l.histContHyoki,
                     std::clamp<int>(l.histContHyokiLen, 0, 64) * 2);
      } else {
        h.snapValid[1] = 0;
      }
    } else if (bClauseSpan(i - 1, &sp) && usable(c.aBunsetsu[i - 1], sp.nYomi())) {
      TakeSnapshot(h.snaps[0], c.aBunsetsu[i - 1], c.abYomi + kYomiHeadRoom + sp.y0, sp.nYomi(),
                   c.wHyoki + sp.h0 / 2, sp.nHyokiBytes());
    } else {
      h.snapValid[1] = 0;
    }
  }
  if (h.snapValid[1]) PairRelation(0);
  if (h.snapValid[2]) {
    if (bClauseSpan(i + 1, &sp) && usable(c.aBunsetsu[i + 1], sp.nYomi())) {
      TakeSnapshot(h.snaps[2], c.aBunsetsu[i + 1], c.abYomi + kYomiHeadRoom + sp.y0, sp.nYomi(),
                   c.wHyoki + sp.h0 / 2, sp.nHyokiBytes());
      PairRelation(1);
    } else {
      h.snapValid[2] = 0;
    }
  }
}

// Sorts a snapshot into kinds 1 to 4, which PairRelation combines. Without attribute 12 and the
// two low bits of attribute 11 the word falls under 2, 3 or 4; otherwise it is 1, unless its tail
// does not fit its attributes.
int CHenkanEngine::nSnapshotKind(const DICPAIRSNAPSHOT& s) {
  const uint8_t b10 = s.attr[10], b11 = s.attr[11], b12 = s.attr[12];
  if (b12 == 0 && !(b11 & 0x03)) {
    if (b10 & 0xEC) return 2;
    if ((b11 & 0xD0) || (b10 & 0x02)) return 3;
    return 4;
  }
  const int tl = std::clamp<int>(s.nTailLen, 0, std::min<int>(s.nYomiLen, 60));
  const uint8_t* t = s.yomi + std::clamp<int>(s.nYomiLen, 0, 60) - tl;
  // Bytes the tail does not have read as 0 and match no ending. A word with 0xC0 bits in attribute
  // 10, 0x30 bits in attribute 12 and no tail therefore becomes kind 2.
  const uint8_t t0 = tl > 0 ? t[0] : 0, t1 = tl > 1 ? t[1] : 0, t2 = tl > 2 ? t[2] : 0;
  if (b10 & 0xC0) {
    const bool suruTail = t0 == 0xBB || t0 == 0xBC || t0 == 0xBD;  // ｻ ｼ ｽ
    const bool dekiTail = tl > 3 && t0 == 0xC3 && t1 == 0xDE && t2 == 0xB7;  // ﾃﾞｷ
    const bool naDa = t0 == 0xC5 || (t0 == 0xC0 && t1 == 0xDE);  // ﾅ ﾀﾞ
    if (((b12 & 0x30) && !suruTail && !dekiTail) || ((b11 & 0x02) && !naDa)) return 2;
  }
  return 1;
}

// Adds the particle bits of the first clause's tail to the relation. An empty tail is valid and
// gets a bit of its own, while a tail without particle flags returns false and leaves the relation
// untouched.
bool CHenkanEngine::bPairParticles(int entry, int secondKind, uint32_t* current) {
  const DICPAIRSNAPSHOT& first = pLearn->snaps[entry];
  const int tl = std::clamp<int>(first.nTailLen, 0, std::min<int>(first.nYomiLen, 60));
  if (tl <= 0) {
    *current |= 0x80000;
    return true;
  }
  const uint8_t* tail = first.yomi + std::clamp<int>(first.nYomiLen, 0, 60) - tl;
  const uint32_t p = nParticleFlags(tail, tl);
  if (p == 0) return false;
  *current |= p;
  // Before kind 1, either of these two bits brings in the other: 0x00800000 becomes 0x80800000.
  if (secondKind == 1 && (p & 0x80800000u)) *current |= 0x80800000u;
  return true;
}

// Relates snapshots e and e + 1. cur is the side of the clause being learnt, second when e is 0
// and first when e is 1, and nb is the neighbour's side. Every branch can withdraw the relation,
// and it is dropped only at the end through nValid.
void CHenkanEngine::PairRelation(int e) {
  LEARNHEADER& h = *pLearn;
  DICPAIRRELATION& rel = h.rels[e];
  uint32_t& cur = e == 0 ? rel.nSecond : rel.nFirst;
  uint32_t& nb = e == 0 ? rel.nFirst : rel.nSecond;
  const DICPAIRSNAPSHOT& first = h.snaps[e];
  rel.nValid = 1;
  const int f = nSnapshotKind(first);
  const int g = nSnapshotKind(h.snaps[e + 1]);
  bool valid = true;
  if (f == 4 || g == 4) {
    valid = false;
  } else if (f == 1 && g == 1) {
    cur |= 0x60000;
  } else if (f == 1 && g == 2) {
    int n = std::clamp<int>(first.nYomiLen, 0, 60);
    while (n > 0 && (first.yomi[n - 1] == 0xDE || first.yomi[n - 1] == 0xDF)) --n;
    // Voiced marks were stepped over above, so a reading ending in B8 DE is looked up as B8.
    const uint8_t last = n > 0 ? first.yomi[n - 1] : 0;
    static const uint8_t kEnds[] = {0xB2, 0xB3, 0xB8, 0xBD, 0xC0, 0xC2, 0xC5, 0xC7, 0xCC, 0xD1, 0xD9};
    if (std::find(std::begin(kEnds), std::end(kEnds), last) != std::end(kEnds)) {
      cur |= 0x40000;
      nb |= 0x700000;
    } else {
      cur |= 0x60000;
    }
  } else if (f == 1 && g == 3) {
    valid = false;
  } else if (f == 2 && g == 1) {
    if (bPairParticles(e, g, &cur)) {
      nb |= 0x40000;
      cur |= 0x700000;
    } else {
      valid = false;
    }
  } else if (f == 3 && g == 1) {
    valid = bPairParticles(e, g, &cur);
  } else {
    // The pairs of kinds left here are 2-2, 2-3, 3-2 and 3-3. A 2-2 pair whose first clause has no
    // tail is kept, which exempts it from the settingA test below.
    valid = bPairParticles(e, g, &cur);
    if (valid && f == 2 && g == 2 && (cur & 0x80000)) h.kept[e] = true;
  }
  if (valid && h.settingA == 1 && pContext->learn.learnSrcByte != 1 && !h.kept[e]) valid = false;
  if (valid) {
    const int n = std::clamp<int>(first.nYomiLen, 0, 60);
    if (n == 0 || !IsKanaByte(first.yomi[n - 1])) valid = false;
  }
  // Bits already written to the relation stay there, so nFirst and nSecond mean something only
  // while nValid is set.
  if (!valid) rel.nValid = 0;
}

// Join memo: a carried sentence the user did not continue --------------------------------------

// The records are 30 bytes: new-reading length (16-bit) and up to 8 bytes of the new reading at
// the end of the joined segment; a kind word (0 the head of the segment that followed, 1 the
// carried reading) with its length and up to 16 bytes of that reading.
void CHenkanEngine::PushCarryRecord() {
  const CHenkanContext& c = *pContext;
  int newLen = c.nJoinSegDelta;
  const int segEnd = std::clamp<int>(c.nJoinSegEnd, 0, int(sizeof(c.abJoinYomi)));
  // A closing mark at the end of the segment does not count towards the new reading's length,
  // although the copy below still ends at segEnd.
  if (segEnd > 0 && bIsClauseEndMark(c.abJoinYomi[segEnd - 1])) --newLen;
  if (newLen <= 0 || newLen > 8 || newLen > segEnd) return;
  // The newest record goes to index 0; the older ones move down by one and the last drops out.
  // Source and destination overlap, hence memmove.
  std::memmove(joinMemo[1], joinMemo[0], sizeof(joinMemo) - sizeof(joinMemo[0]));
  uint8_t* r = joinMemo[0];
  std::memset(r, 0, sizeof(joinMemo[0]));
  r[0] = uint8_t(newLen);
  std::memcpy(r + 2, c.abJoinYomi + segEnd - newLen, size_t(newLen));
  if (c.nJoinNextHead > 0) {
    // The copy is held to 16 bytes and to the end of abJoinYomi. The length byte written next is
    // not cut to 16, so it can exceed the number of bytes stored.
    const int n = std::min<int>({c.nJoinNextHead, 16, int(sizeof(c.abJoinYomi)) - segEnd});
    r[12] = uint8_t(c.nJoinNextHead);
    std::memcpy(r + 14, c.abJoinYomi + segEnd, size_t(std::max(n, 0)));
  } else {
    const int L = std::clamp<int>(c.learn.carryYomiLen, 0, 60);
    r[10] = 1;
    r[12] = uint8_t(L);
    std::memcpy(r + 14, c.learn.carryYomi, size_t(std::min(L, 16)));
  }
}

// Clause classifiers of the key editing --------------------------------------------------------

int CHenkanEngine::nLearnKind(const BUNSETSUREC* rec, const BUNSETSUREC* next) const {
  // The order of the tests sets the precedence, with a flag on the clause itself ahead of one on
  // the next. Result 2 arises only without a next clause; with one, the same word is provisionally
  // 3, and a tailless next clause with a number mark turns it into 1.
  if (!rec) return 0;
  const uint32_t f = rec->flags & ~0x1800000u;
  if (f & 0x4000000u) return 3;
  if (next && (next->flags & 0x10000000u)) return 1;
  if (f & 0x10000000u) return 8;
  if (rec->tailYomiLen != 0) return 0;
  if ((f & 0x20000000u) || (rec->attr.b[10] & 0x20)) return 4;
  int provisional = 0;
  if ((rec->attr.b[10] & 0xC0) && rec->attr.b[9] <= 1) {
    if (!next) return 2;
    provisional = 3;
  }
  if (!next || next->tailYomiLen != 0) return provisional;
  if ((next->flags & 0x20000000u) || (next->attr.b[10] & 0x20)) return 1;
  return provisional;
}

// Expects a kind as nLearnKind returns it; kinds 0 and 1 never join. The flag that gives kind 3
// directly is refused at the top, so kind 3 can join only when it came from the word's attributes.
bool CHenkanEngine::bLearnJoin(const BUNSETSUREC* rec, const BUNSETSUREC* next, int kind) const {
  if (!rec || (rec->flags & 0x4000000u)) return false;
  switch (kind) {
    case 2:
    case 3:
      return (next || kind == 3) && (rec->attr.b[10] & 0x08);
    case 4:
      return next && (next->attr.b[10] & 0x04) && !(rec->attr.b[10] & 0x04);
    case 8: {
      const auto numberLike = [](const BUNSETSUREC& r) {
        return (r.flags & 0x20000000u) || (r.attr.b[10] & 0x20);
      };
      return next && numberLike(*next) && !numberLike(*rec);
    }
    default:
      return false;
  }
}

}  // namespace ovra::core
