// Analysis step entry points: resetting the analysis, the length of the next clause at the
// analysis origin, re-running the choice of a clause with a shorter limit, forcing the special
// segment and looking a position's segments up again under a stronger condition.
#include <algorithm>
#include <cstring>

#include "ime/core/henkan_engine.h"

namespace ovra::core {

// Kind 0 also forgets the candidates and words of all lanes and clears the entry table; any other
// kind resets only the state of the running step. The result is -2 in both cases.
int CHenkanEngine::nResetAnalysis(int kind) {
  if (kind == 0) {
    for (int p = 0; p < kLanes; ++p) {
      nextCand[p] = -1;
      std::memset(nextAttr[p], 0, kCondBytes);
      classByte3[p] = 0;
      wordNext[p].flags = 0;
      wordNext[p].hyoki[0] = 0;
    }
    // Zero is a valid index, so -1 stands for none.
    rememberedCode = rememberedSlot = -1;
    if (pCandTable) std::memset(pCandTable, 0, sizeof(WORDENTRY) * kEntryTable);
  }
  prefixCode = 0;
  numPrefixFlag = 0;
  stopFlag = 0;
  stepCount = 0;
  remainLen = trialLen = 0;
  curEntry = 0;
  SelectGrammarSet();
  lastSpecialLen = 0;
  prefixExtra = 0;
  numMarker[0] = numMarker[1] = -2;
  return -2;
}

// Applies only when the third lane's group starts at offset 0 and there is no extra length. A
// nonzero result is the part of the special segment not covered, and nothing is changed then; 0
// means either forced or not applicable.
int CHenkanEngine::nForceSpecialSegment() {
  const int T = aGroupPos[2];
  if (aGroupStart[T / 3] != 0 || extraLen != 0) return 0;
  const int diff = specialSeg.len() - specialSeg.b[sg::kPart];
  if (diff != 0) return diff;
  segLane[T].b[sg::kClass] = 0;
  segLane[T].b[we::kClass] = 0x80;
  if (pCandTable) {
    WORDENTRY& e = pCandTable[T * kEntriesPerLane];
    e.b[we::kState] = kEntryAwaitAttached;
    e.b[we::kClass] = 128;
    e.A(10) = 0x80;
  }
  return 0;
}

// Refines only an answer of 2 from nCountBoundaries, by looking at the half-width kana around p:
// it stays 2 or becomes 3, which lets nNextClauseLength stop there.
int CHenkanEngine::nUnitEnd(int p, int k) const {
  int answer = nCountBoundaries(p, k);
  if (answer != 2) return answer;
  const uint8_t a = ByteAt(p - 2), b = ByteAt(p - 1);
  uint8_t c = ByteAt(p);
  uint8_t e = ByteAt(p + 1);
  if (bIsBracketOrMark(c) || bIsPunct(c)) {
    answer = 3;
    // Zeroing c keeps the kana tests below from matching, so the 3 just set is what gets returned.
    c = 0;
  }
  if (e == 0xAF) return answer;  // ｯ
  bool finalTest = false;
  // A voiced or semi-voiced mark is a byte of its own (0xDE, 0xDF), so ﾄ and ﾊ count only when no
  // such mark follows; otherwise they are ﾄﾞ, ﾊﾞ or ﾊﾟ.
  if (c == 0xA6 || c == 0xC6 || c == 0xC9 || c == 0xD3 || c == 0xD4 || c == 0xD9 ||
      (c == 0xC4 && e != 0xDE) || (c == 0xCA && e != 0xDE && e != 0xDF)) {
    finalTest = true;  // a particle-like kana
  } else if ((b == 0xB6 && c == 0xD7) || (b == 0xD6 && c == 0xD8) ||
             (c == 0xCD && e != 0xDE && e != 0xDF)) {
    finalTest = true;  // ｶﾗ, ﾖﾘ, ﾍ
  } else if (e == 0xDE && (c == 0xB6 || c == 0xC3)) {
    if (p + 2 >= yomiLimit) return answer;  // ｶﾞ, ﾃﾞ at the end
    // The mark took the byte at p + 1, so the character after ｶﾞ or ﾃﾞ is one further on.
    e = ByteAt(p + 2);
    finalTest = true;
  } else {
    if (a == 0xC5 && b == 0xDD && c == 0xC3) return answer;  // ﾅﾝﾃ
    return bIsBracketOrMark(e) ? 3 : answer;
  }
  if (!finalTest) return answer;
  // ﾆ followed by ｲ becomes 3, but ﾆ followed by ﾉ, punctuation or a zero byte keeps the 2.
  if (e == 0 || bIsPunct(e) || e == 0xA6 || e == 0xC9 || e == 0xD4 || e == 0xD9) return answer;
  return 3;
}

// A held part still ahead of the origin is returned whole. Otherwise modes above 1 take all that
// remains and the others add up units; the length is then capped at 32 and, except in mode 3, cut
// where the reading's attributes change. Only mode 0 gives -1, when no unit was found.
int CHenkanEngine::nNextClauseLength() {
  const int H = pContext->heldPos;
  if (anaOrigin < H) return H - anaOrigin;
  const int mode = pContext->analysisModeWord;
  int trial = 0;
  int count = 0;
  if (mode > 1) {
    trial = yomiLimit - anaOrigin;
    count = trial;
  } else {
    const int m = std::min(yomiLimit - anaOrigin, 60);
    int lastCycle = 0;
    bool progress = false;
    for (int guard = 0; guard < 64; ++guard) {
      const int before = trial;
      int ans = 0;
      for (int i = 1; i <= m - trial + 1; ++i) {
        ans = nUnitEnd(anaOrigin + trial, i);
        if (ans == 2 || ans == 3) {
          // The i-th position is i - 1 bytes further on: trial 20 with i = 5 gives 24. A unit that
          // would reach 32 is not added, and the unchanged trial then ends the loop.
          if (trial + i - 1 < 32) trial += i - 1;
          lastCycle = i;
          break;
        }
      }
      if (trial != before) progress = true;
      const int end = anaOrigin + trial;
      // An end whose last position has boundary -1 is not accepted, and another round tries to
      // extend it.
      if ((ans == 3 || trial >= m) && (end <= 0 || end > yomiLimit || aBoundary[end - 1] != -1)) {
        break;
      }
      if (trial == before) break;
    }
    if (mode == 0 && !progress) return -1;
    // Without progress the unit that was too long is used after all: i = 34 from trial 0 gives 33,
    // which the cap below reduces.
    count = progress ? trial : lastCycle + trial - 1;
  }
  if (count > 31) {
    count = 32;
    while (count > 0 && anaOrigin + count - 1 < yomiLimit && aBoundary[anaOrigin + count - 1] == -1) {
      --count;
    }
  }
  if (mode == 3 || count == 0) return count;
  if (count < 2) return 1;
  int run = 1;
  // Attribute bit 0x10 on the previous byte joins the next one regardless of its attribute: 1, 1,
  // 2 gives a run of 2, while 0x11, 0x11, 2 gives 3.
  while (run < count) {
    const int i = anaOrigin + run;
    if (pYomiAttr[i] == pYomiAttr[i - 1] || (pYomiAttr[i - 1] & 0x10)) ++run;
    else break;
  }
  const uint8_t last = ByteAt(anaOrigin + run - 1);
  // A closing mark is left for the next clause unless it is the only byte.
  if (last < 0xA6 && bIsBracketOrMark(last) && run > 1) --run;
  return run;
}

// Restricts the entry range to the slice of the current lane before nReviseClause chooses again.
// Mode 3 never shortens, nor does mode 1 once the first lane's offset has reached the end of the
// reading.
int CHenkanEngine::nShortenClause(int startResult, int b, int digit) {
  const int mode = pContext->analysisModeWord;
  if (mode == 3) return -1;
  if (mode == 1 && nGetSegOffset(3, aGroupPos[0]) >= yomiLimit) return -1;
  anaStart = 0;
  const int pos = ClausePosition();
  entryFirst = int16_t(pos * kEntriesPerLane);
  entryEnd = int16_t(entryFirst + kEntriesPerLane);
  return nReviseClause(startResult, b, digit);
}

// Derives a length limit w from the earlier choice, the neighbouring lanes and the spelling, then
// hands it to nChooseEntry. A result of -1 means no usable limit was left.
int CHenkanEngine::nReviseClause(int startResult, int b, int d) {
  const int pos = ClausePosition();
  const int chosen = nextCand[pos];
  const WORDENTRY* P = chosen >= 0 ? &Entry(chosen) : nullptr;
  const SEGREC& Q = segLane[std::max(b - 1, 0)];
  noLengthCheck = uint32_t(b | 0x100);
  int v;
  // 100 means no limit known; an accepted end of 0 or 1 is treated the same way.
  const int pAcc = P ? (P->b[we::kAccEnd] < 2 ? 100 : P->b[we::kAccEnd]) : 100;
  if (Q.head() == 0 || Q.len() == 100) v = pAcc;
  else v = Q.len();
  const int g = P ? P->b[we::kAccEnd] : 0;
  const int h = nGetSegOffset(2, b) + g;
  // h is where the chosen entry ends: u, t and o are the last three bytes before it and m is the
  // first after it.
  const uint8_t m = ByteAt(h), o = ByteAt(h - 1), t = ByteAt(h - 2), u = ByteAt(h - 3);
  const int tail = P ? g - P->b[we::kStemEnd] : 0;
  int w = v;
  if (tail > 1 && t == 0xB6 && o == 0xC9 && m == 0xB3) w = v - 1;            // ｶﾉｳ
  else if (u == 0xC9 && t == 0xD3 && o == 0xC4) w = v - 1;                    // ﾉ|ﾓﾄ
  else if (tail >= 3 && u == 0xC9 && t == 0xD0 && o == 0xC4 && m == 0xB5) w = v - 1;  // ﾉﾐﾄｵ
  else if (tail > 2 && u == 0xB6 && t == 0xB6 && o == 0xDE && m == 0xB8) w = v - 2;  // ｶｶﾞｸ
  const int F = aGroupPos[0], S = aGroupPos[1], T = aGroupPos[2];
  if (b == T) {
    if (w < 2) return -1;
    // The third lane needs a real length, so an unknown limit is replaced by the second lane's.
    if (w == 100 && segLane[S].head()) w = segLane[S].len();
    const int J = segLane[F].head();
    const int K = segLane[S].len();
    // The low three state bits give L. With w = 6, J = 4, K = 3 and L = 2, the difference 1 lies
    // below L and M is 4 - 2 + 1 = 3; with J = 6 the difference is 3 and M stays 6.
    const int L = chosen >= 0 ? (Entry(chosen).b[we::kState] & 7) : 0;
    // After a rare word alone in the second lane (間替え of かんがえかた) the third lane may end
    // anywhere before it, not only inside the first lane's word: その|考え方 ends past that word.
    const int M = (J - K < 0 || J - K >= L || bRareBareWordLane(S)) ? w : J - L + 1;
    const int e = nGetSegOffset(2, std::max(b - 1, 0));
    const int Po = segLane[S].len(), Pc = segLane[F].len();
    auto at = [&](int i) { return ByteAt(i); };
    auto pairBefore = [&](int end, uint8_t x, uint8_t y) { return at(end - 2) == x && at(end - 1) == y; };
    // Lowers the limit by the bytes that end the second lane: two for ﾀﾀﾞ, one for ﾖｼ, ｸﾆ, ﾏｻ or
    // ﾀｶ, and one for ﾓﾄ or ﾄﾓ unless the neighbouring bytes rule it out.
    auto candidate = [&](int base) {
      const int end = e + Po;
      if (Po >= 4 && at(end - 3) == 0xC0 && at(end - 2) == 0xC0 && at(end - 1) == 0xDE) return base - 2;
      if (pairBefore(end, 0xD6, 0xBC) || pairBefore(end, 0xB8, 0xC6) || pairBefore(end, 0xCF, 0xBB) ||
          pairBefore(end, 0xC0, 0xB6) ||
          (pairBefore(end, 0xD3, 0xC4) && at(end - 3) != 0xC9 && at(end) != 0xD3) ||
          (pairBefore(end, 0xC4, 0xD3) && at(end) != 0xC4)) {
        return base - 1;
      }
      return base;
    };
    const uint8_t* start = pYomi + aGroupStart[F / 3];
    // The prefixes are raw half-width kana: ﾄﾞｳ, ｺｳ, ｿｳ and ﾖｸ. The limits set for them are one
    // more than their byte count, so ﾄﾞｳ gives 4 and ｺｳ gives 3.
    auto startsWith = [&](const char* s) {
      return std::memcmp(start, s, std::strlen(s)) == 0;
    };
    if (pContext->analysisModeByte == 1 && pContext->secondOptWord == 1) {
      if (Pc >= 5 && at(e + Pc - 3) == 0xC0 && at(e + Pc - 2) == 0xB6 && at(e + Pc - 1) == 0xC4 &&
          at(e + Pc) == 0xBC) {
        w = M - 1;
      } else {
        w = candidate(M);
      }
    } else if (pContext->analysisModeByte == 1 && pContext->secondOptWord == 0) {
      const int cand = candidate(M);
      if (L == 0) {
        if (startsWith("\xC4\xDE\xB3") && J > 3) w = 4;
        else if (!((startsWith("\xBA\xB3") || startsWith("\xBF\xB3")) && J > 2)) w = cand;
        else w = nGetSegHyokiLen(1, F) <= 2 ? 3 : cand;
      } else {
        w = cand;
      }
    } else {
      int MM = M;
      if (L == 0) {
        if (startsWith("\xC4\xDE\xB3") && J > 3) MM = 4;
        else if ((startsWith("\xBA\xB3") || startsWith("\xBF\xB3")) && J > 2) MM = 3;
        else if (startsWith("\xD6\xB8") && start[2] != 0xC5 && Po > 2) MM = 3;
      }
      // The digit wins only while it really shortens: d = 2 with MM = 5 and J = 4 gives 3, but d =
      // 4 leaves 5.
      w = (d > 0 && d + 1 < MM && d < J) ? d + 1 : MM;
    }
  }
  if (w <= 1) return -1;
  const int H = pContext->heldPos;
  const int gs = nGetSegOffset(2, b);
  // The limit must reach past the held part. With H = 6, gs = 4 and w = 2 it is raised to 3,
  // unless v was below 3, in which case there is no choice left.
  if (gs + w <= H) {
    const int raised = H + 1 - gs;
    if (raised > v) return -1;
    w = raised;
  }
  return nChooseEntry(w, startResult);
}

// Looks the range up with only the given condition bits set. Failure gives -1; a hit lacking those
// bits returns its attribute byte 9 and leaves the outputs alone; otherwise attributes, class and
// word are replaced together and the class is returned.
int CHenkanEngine::nRelookRange(int offset, int n, uint8_t mask, uint8_t* attr,
                                uint8_t* classByte, WORDREC& wr) {
  std::memset(condMask, 0, sizeof(condMask));
  condMask[9] = mask;
  condMask[10] = 0x80;
  if (n <= 0 || n > 32 || offset < 0 || offset + n > yomiLimit) return -1;
  std::memset(rangeText, 0, sizeof(rangeText));
  std::memcpy(rangeText, pYomi + offset, size_t(n));
  wordKind = 2;
  const int r = nDicLookup();
  if (r < 0) return -1;
  std::memcpy(hitAttr, lookAttr, 15);
  if (!(hitAttr[9] & mask)) return hitAttr[9];
  std::memcpy(attr, hitAttr, kCondBytes);
  *classByte = (hitAttr[10] & 0x80) && hitAttr[9] > 1 ? hitAttr[13] : 0;
  wr.flags = flagsWord;
  // Longer written forms are cut, and the terminator needs one unit beyond kWordRecUnits.
  const int units = std::min<int>(lookHyokiLen, kWordRecUnits);
  std::memcpy(wr.hyoki, lookHyoki, size_t(units) * 2);
  wr.hyoki[units] = 0;
  return *classByte;
}

// The dictionary is asked only if the segment does not yet carry the wanted bit; the range is its
// head without the leading kPre2 bytes.
int CHenkanEngine::nRelookKind2(int b, int offset, uint8_t mask) {
  SEGREC& rec = segLane[b];
  if (rec.A(9) & mask) return rec.b[we::kClass];
  return nRelookRange(offset, rec.head() - rec.b[sg::kPre2], mask, rec.b + sg::kAttr,
                      &rec.b[we::kClass], wordLane[b]);
}

// The same for the lane's next candidate, whose results go to the per-lane arrays and not into the
// entry table.
int CHenkanEngine::nRelookKind3(int b, int offset, uint8_t mask) {
  if (nextCand[b] < 0 || !pCandTable) return -1;
  const WORDENTRY& rec = Entry(nextCand[b]);
  if (nextAttr[b][9] & mask) return classByte3[b];
  return nRelookRange(offset, rec.b[we::kStemEnd] - rec.b[we::kPrefixLen], mask, nextAttr[b],
                      &classByte3[b], wordNext[b]);
}

// Segments that are empty or have attribute byte 9 at 31 or less are left alone with 0. The result
// is 1 when both segment and candidate were looked up, otherwise 2 without an attached rule and 0
// with one; whether a lookup succeeded does not affect it.
int CHenkanEngine::nStrengthenPosition(int b) {
  const SEGREC& rec = segLane[b];
  if (rec.len() == 0 || rec.A(9) <= 31) return 0;
  const bool noAttached = rec.b[sg::kRule] == 0;
  if (relookSwitch == 0) {
    if (noAttached && nextCand[b] >= 0 && preferred[b] != 0 && Entry(nextCand[b]).A(9) > 31) {
      nRelookKind2(b, nGetSegOffset(2, b), 128);
      nRelookKind3(b, nGetSegOffset(3, b), 64);
      return 1;
    }
  } else if (relookSwitch == 1) {
    nRelookKind2(b, nGetSegOffset(2, b), 64);
  }
  return noAttached ? 2 : 0;
}

}  // namespace ovra::core
