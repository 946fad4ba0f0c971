// Lane tests: when the shorter lanes of a group are worth following, when the first lane stands,
// which split a continuation may take, and how lanes rank at the carried reading of a join.
// Pure functions of the segment records and the reading, apart from the two decision flags per
// group that nLaneTestA sets.
#include <algorithm>
#include <cstring>

#include "ime/core/henkan_engine.h"

namespace ovra::core {

namespace {

// offset is the number of bytes of yomi that lie before the lane's boundary: with 2 the pattern
// starts two bytes ahead of it, with 0 right at it. kind matters only when it is 2, where a
// following 0xD8 byte lifts the trap.
struct TrapRow {
  uint8_t kind;
  uint8_t offset;
  const char* yomi;
};
// Readings that run across a lane's boundary and make its split a trap.
const TrapRow kBoundaryTraps[] = {
    {1, 0, "\xC4\xC3\xDE\xDD\xC4\xDE\xB3"},  // ﾄﾃﾞﾝﾄﾞｳ
    {1, 2, "\xC0\xB2\xC4\xB3\xC0"},          // ﾀｲﾄｳﾀ
    {1, 0, "\xB2\xBC\xDE\xAE\xB3\xBF\xB3"},  // ｲｼﾞｮｳｿｳ
    {1, 0, "\xD4\xB6\xDC"},                  // ﾔｶﾜ
    {1, 0, "\xCA\xB6\xDA\xC9"},              // ﾊｶﾚﾉ
    {1, 0, "\xC6\xC0\xD7\xBD\xDE"},          // ﾆﾀﾗｽﾞ
    {1, 3, "\xBA\xB3\xBC\xC0\xC2"},          // ｺｳｼﾀﾂ
    {1, 3, "\xCA\xB7\xDE\xB6\xB2"},          // ﾊｷﾞｶｲ
    {1, 0, "\xB3\xC0\xDE\xB2"},              // ｳﾀﾞｲ
    {1, 0, "\xC4\xB7\xC1\xAE\xB3"},          // ﾄｷﾁｮｳ
    {1, 0, "\xC6\xB2\xDB"},                  // ﾆｲﾛ
    {1, 0, "\xC3\xDE\xDD\xD4"},              // ﾃﾞﾝﾔ
    {1, 0, "\xC0\xB6\xDE\xD3"},              // ﾀｶﾞﾓ
    {1, 0, "\xC4\xBB\xDE\xB2"},              // ﾄｻﾞｲ
    {2, 0, "\xCA\xD4\xCF"},                  // ﾊﾔﾏ
    {1, 0, "\xC9\xB6\xD0"},                  // ﾉｶﾐ
};

// Readings that may begin a word as a prefix or a short head.
const char* const kPrefixList[] = {
    "\xBA\xDE\xB8", "\xC0\xDE\xB2", "\xB6\xDE\xC0", "\xB6\xDE\xDC", "\xC4\xDE\xC9", "\xBC\xAE\xB5",
    "\xBE\xDE\xDD", "\xC4\xDE\xB3", "\xD8\xAE\xB3", "\xB9\xDE\xDD", "\xC4\xDE\xB3", "\xB2\xCF",
    "\xC3\xDD", "\xB6\xB2", "\xD6\xD8", "\xC3\xB7", "\xB6\xDD", "\xBA\xC9", "\xBF\xC9", "\xB1\xC9",
    "\xB2\xC1", "\xB6\xB8", "\xBC\xDD", "\xC0\xB2", "\xCA\xC2", "\xCA\xDD", "\xD3\xC4", "\xBC\xAE",
    "\xCC\xB8", "\xBD\xB3", "\xB8\xB3", "\xBB\xB2", "\xD6\xB8", "\xBA\xB3", "\xBF\xB3", "\xD3\xB3",
    "\xB1\xD9", "\xC4\xB3", "\xD0\xC3", "\xD3\xBC", "\xD1", "\xC4", "\xC6",
};

const char* const kShijishi[] = {"\xB1\xC9", "\xBF\xC9", "\xBA\xC9", "\xB1\xDA", "\xBF\xDA", "\xBA\xDA"};

}  // namespace

// Returns the byte length of the first entry that begins y, or 0. The first fit wins, so longer
// readings must stay ahead of shorter ones that begin them: BC AE B5 gives 3 only because its
// entry precedes BC AE. An entry longer than n is skipped, which keeps the compare inside the
// reading.
int PrefixListMatch(const uint8_t* y, int n) {
  for (const char* p : kPrefixList) {
    const int l = int(std::strlen(p));
    if (n >= l && std::memcmp(y, p, size_t(l)) == 0) return l;
  }
  return 0;
}

// Works like PrefixListMatch, but the entries are all two bytes long, so the result is 2 or 0 and
// their order does not matter.
int ShijishiMatch(const uint8_t* y, int n) {
  for (const char* p : kShijishi) {
    const int l = int(std::strlen(p));
    if (n >= l && std::memcmp(y, p, size_t(l)) == 0) return l;
  }
  return 0;
}

// Fills the six enable flags while the lanes are filled: the first lane of each group always
// runs; a shorter lane runs unless its predecessor's split stands against it or a trap row
// covers its boundary.
void CHenkanEngine::EnableLanes() {
  // In this mode no lane is tested. EnableGroupLanes also returns at once here, so a later call
  // for one group cannot switch a lane off again.
  if (pContext->convMode == 1) {
    for (int16_t& e : laneEnabled) e = 1;
    return;
  }
  for (int L = 0; L < kLanes; ++L) laneEnabled[L] = (L % 3 == 0) ? 1 : 0;
  EnableGroupLanes(0);
  EnableGroupLanes(1);
}

// Decides lanes F+1 and F+2 in that order, because F+2 is measured against F+1 when that lane runs
// and against F when it does not. For group 1 these are lanes 4 and 5. When from skips F+1, the
// flag left by an earlier run picks the predecessor of F+2.
void CHenkanEngine::EnableGroupLanes(int g, int from) {
  if (pContext->convMode == 1) return;
  const int F = 3 * g;
  for (int L = std::max(F + 1, from); L <= F + 2; ++L) {
    const int prev = (L == F + 2 && laneEnabled[F + 1]) ? F + 1 : F;
    bool stands = false;
    // nLaneTestA clears and refills the group's decision flags, so it is called only after
    // bPrevLaneStands agrees; otherwise the flags keep their former values. It compares lanes F
    // and F+1 whichever lane L is being decided.
    if (bPrevLaneStands(L, prev) == 1) stands = nLaneTestA(g) == 1;
    laneEnabled[L] = stands ? 0 : (bTrapFree(L) ? 1 : 0);
  }
}

// Lays each trap row over the reading so that its offset falls on the lane's boundary, and fails
// on the first row whose bytes all agree.
bool CHenkanEngine::bTrapFree(int lane) const {
  const int N = nSegPos(3, lane);
  const int segLen = segLane[lane].len();
  for (const TrapRow& r : kBoundaryTraps) {
    const int n = int(std::strlen(r.yomi));
    const int k = r.offset;
    // The bytes before the boundary must come from the lane's own segment, so a segment shorter
    // than the offset cannot be trapped.
    if (segLen < k) continue;
    // The rest of the pattern has to fit before yomiLimit: a five-byte row with offset 3 needs two
    // bytes after the boundary.
    if (yomiLimit - N < n - k) continue;
    if (N - k < 0) continue;
    bool eq = true;
    for (int i = 0; i < n && eq; ++i) eq = ByteAt(N - k + i) == uint8_t(r.yomi[i]);
    if (!eq) continue;
    if (r.kind == 2 && N - k + n < yomiLimit && ByteAt(N - k + n) == 0xD8) continue;
    return false;
  }
  return true;
}

// Asks whether the split of lane b is firm enough to drop the shorter lane a. The tests run from
// strong to weak and the first that applies decides, so moving one changes the outcome for
// readings that meet several. With no rule met the answer is false and lane a may run.
bool CHenkanEngine::bPrevLaneStands(int a, int b) const {
  const SEGREC& P = segLane[b];
  const SEGREC* N = pSeg(3, b);
  const SEGREC& Q = segLane[a];
  const uint8_t* NA = N ? nextAttr[b] : nullptr;
  const int c = P.b[sg::kClass];
  const int w = N ? nWordLen(3, b) : 0;
  const int dPos = aGroupStart[b / 3];
  const int bPos = nSegPos(3, b);
  // B counts from the boundary behind lane b's first segment, so B(-1) is that segment's last byte
  // and B(0) the first byte after it. D counts from the start of the group.
  auto B = [&](int i) { return ByteAt(bPos + i); };
  auto D = [&](int i) { return ByteAt(dPos + i); };
  if ((P.A(6) & 0x40) || (NA && (NA[6] & 0x40)) || (Q.A(6) & 0x40)) return false;
  if (dPos < pContext->nJoinYomi) return false;
  // Only a group's first lane is turned down for lacking a next segment. A middle lane goes on
  // with N and NA null, which is why the tests below check them before use.
  if (b % 3 == 0 && !N) return false;
  if (NA && ((NA[7] & 7) >= 4 && (NA[7] & 7) <= 6)) return false;
  if (NA && (NA[0] & 0x10)) return false;
  // The low three bits of attribute 0 are compared with the difference of the head lengths: with
  // heads of 5 and 3 bytes, a value of 2 keeps the shorter lane alive.
  if ((P.A(0) & 7) && (P.A(0) & 7) == P.head() - Q.head()) return false;
  if (Q.A(11) & 0x08) return true;
  if (P.len() && N && N->len() > 2 && NA[12] > 3 && B(-1) == 0xC6 && B(0) == 0xB5 && B(1) == 0xB2 &&
      B(2) == 0xC3) {
    return true;
  }
  if (D(0) == 0xC4 || D(0) == 0xC6 || D(0) == 0xC9) return false;
  const int l = PrefixListMatch(pYomi + dPos, yomiLimit - dPos);
  // A listed reading that fills lane b's whole segment makes it stand; one that fills lane a's
  // segment instead gives the shorter lane its chance. If both segments had that length, lane b
  // would win because it is asked first.
  if (l && l == P.len()) return true;
  if (l && l == Q.len()) return false;
  if ((!Q.tail() && Q.A(11) > 31) || (N && w == 1 && (!N->tail() || N->b[sg::kKind]))) return false;
  if ((c == 2 || (c == 3 && P.b[10] == 0)) && (!(P.A(10) & 0x80) || !(P.A(3) & 0x10)) &&
      !(P.A(11) & 0x80) && N && N->len() > 2 && ((NA[12] & 0xC3) || (NA[11] & 0x02))) {
    const int d = P.tail();
    const int t = dPos + P.head();
    if ((d > 1 && ByteAt(t) == 0xA6) || (d > 2 && ByteAt(t) == 0xB6 && ByteAt(t + 1) == 0xDE)) return false;
    if (d > 0 && (B(-1) == 0xBC || B(-1) == 0xC3 || B(-1) == 0xC6 || B(-1) == 0xCD)) return false;
    // A tail of two or more bytes ending in B6 DE stands only before a next segment of more than
    // three full kana. Six bytes with two voiced marks count as 4 and stand; with three marks they
    // count as 3 and do not.
    if (d < 2 || !(B(-2) == 0xB6 && B(-1) == 0xDE) || nFullKana(pYomi + bPos, N->len()) > 3) return true;
    return false;
  }
  // Class 1 stands unless its last bytes are one of the endings tested here. The length checks
  // keep the endings from being read out of the segment before.
  if (c == 1) {
    if (P.len() && B(-1) == 0xCA) return false;
    if (P.len() > 1 && ((B(-2) == 0xBB && B(-1) == 0xB1) || (B(-2) == 0xC4 && B(-1) == 0xD3))) return false;
    return true;
  }
  // For class 8 the next word must also be longer than one unit, and its attribute 10 must reach
  // 32; otherwise the case falls through to the two general rules at the end.
  if (c == 8 && NA && NA[10] > 31 && w > 1) {
    if (P.b[9]) {
      if (P.tail() > 1 && (B(-1) == 0xD9 || B(-1) == 0xB2 || P.b[10])) return false;
      if (B(-1) == 0xC9 && N && (nFullKana(pYomi + bPos, N->head()) < 3 || B(0) == 0xB3)) return false;
    }
    if ((P.A(11) & 0x02) && Q.A(10) > 63 && !Q.tail()) return false;
    return true;
  }
  if ((P.A(11) & 0x80) && !P.tail() && NA && (NA[12] & 0x03)) return true;
  if (c == 3 && P.b[10] == 0 && P.A(10) && N && nFullKana(pYomi + bPos, N->head()) > 3 &&
      (!(NA[10] & 0x80) || NA[9] < 2) && !(B(-2) == 0xB6 && B(-1) == 0xDE && B(0) == 0xBF && B(1) == 0xDE)) {
    return true;
  }
  return false;
}

// Weighs the group's first lane against its second and returns 1 when the first stands. A return
// of 0 can still carry a verdict: both decision flags are cleared on entry, and whenever one is
// raised the result is 0.
int CHenkanEngine::nLaneTestA(int group) {
  const int F = 3 * group;
  decisionFlags[group][0] = decisionFlags[group][1] = 0;
  const SEGREC& P = segLane[F];
  const SEGREC& Q = segLane[F + 1];
  const SEGREC* N = pSeg(3, F);
  const uint8_t* NA = N ? nextAttr[F] : nullptr;
  const int w = N ? nWordLen(3, F) : 0;
  const int c = P.b[sg::kClass];
  const int bPos = nSegPos(3, F);
  auto B = [&](int i) { return ByteAt(bPos + i); };
  const bool atJoin = aGroupStart[group] < pContext->nJoinYomi;
  const bool q2 = !Q.tail() && (Q.A(11) & 0xC0);
  // Common exit for the cases that would stand. A group starting before nJoinYomi gets 0 with no
  // flag, and a tailless second lane with 0xC0 bits in attribute 11 gets 0 with flag 1 raised, so
  // only the remaining cases return 1.
  auto stand = [&]() -> int {
    if (atJoin) return 0;
    if (q2) {
      decisionFlags[group][1] = 1;
      return 0;
    }
    return 1;
  };
  // This must come before the tests of NA, which is null whenever N is.
  if (!N) return 0;
  // A word that is an adnominal as well as an adjectival noun (同じ, そんな) modifies a noun as
  // the adnominal: its stem with な before a noun (同じな|異様) is no firmer than the adnominal
  // alone before a longer noun (同じ|内容), and the tie is left to the words.
  if (q2 && (Q.A(11) & 0x40) && P.head() == Q.len() && P.tail() == 1 && (P.A(11) & 0x03) &&
      B(-1) == 0xC5) {  // ﾅ
    return 0;
  }
  if ((NA[7] & 7) >= 4 && (NA[7] & 7) <= 6) return 0;
  if ((NA[0] & 0x10) || (P.A(6) & 0x40) || (Q.A(6) & 0x40) || (NA[6] & 0x40)) return 0;
  if (w == 1 && (!N->tail() || N->b[sg::kKind])) return 0;
  if (c == 8) {
    if (NA[10] < 32 || w < 2 || bNounWithBareCopula(P, bPos)) return 0;
    if (P.b[9]) {
      if ((B(-1) == 0xC9 && B(0) == 0xB3) || (B(0) == 0xCB && B(1) == 0xDE) || (B(0) == 0xD8 && B(1) == 0xBA) ||
          P.b[10] || B(-1) == 0xD9 || B(-1) == 0xB2) {
        return 0;
      }
      return stand();
    }
    if (((P.A(10) & 0x80) || (P.A(11) & 0x02)) && B(-1) == 0xC5 && B(0) == 0xBB && B(1) == 0xBF && B(2) == 0xB3) {
      return 0;
    }
    if ((P.A(11) & 0x40) && P.head() >= 4 && B(-1) == 0xC9) return 0;
    if ((B(-3) == 0xBA && B(-2) == 0xC9 && B(-1) == 0xD1) || (B(-1) == 0xC5 && (P.A(11) & 0x02))) {
      decisionFlags[group][0] = 1;
      return 0;
    }
    return stand();
  }
  if (c == 3 && P.b[10]) return 0;
  if ((c == 2 || c == 3) && N->len() >= 3 && ((NA[12] & 0xC3) || (NA[11] & 0x02))) {
    if ((N->head() == 1 && B(0) == 0xB7) || (c == 3 && B(-1) == 0xCD) || ((P.A(12) & 0x20) && B(-1) == 0xBC)) {
      return 0;
    }
    if ((P.A(11) & 0x80) && P.len() == 4 && B(-4) == 0xC4 && B(-3) == 0xDE && B(-2) == 0xB3 && B(-1) == 0xB6) {
      return 0;
    }
    // The boundary check makes sure that the three bytes looked at after the split belong to the
    // reading.
    if ((P.A(10) & 0x80) && P.tail() == 2 && bPos + 3 <= yomiLimit && B(-2) == 0xB6 && B(-1) == 0xDE &&
        B(0) == 0xB2 && B(1) == 0xD6 && B(2) == 0xB3 && P.A(9) < 32) {
      return 0;
    }
    if ((P.A(10) & 0x80) && (P.A(3) & 0x10) && P.tail() <= 2 && B(-1) != 0xC6) return 0;
    if ((Q.A(11) & 0x80) && B(-1) == 0xC6) return 0;
    if ((P.A(11) & 0x80) && P.head() == 4 && B(-1) == 0xB6) return 0;
    if (c == 2) {
      if (B(-2) == 0xC9 && B(-1) == 0xC6 && P.b[8] > 1) return 0;
      if (B(-1) == 0xC6 && B(0) == 0xB6 && B(1) == 0xB2) return 0;
      const int t = aGroupStart[group] + P.head();
      if (P.tail() > 2 && ByteAt(t) == 0xB6 && ByteAt(t + 1) == 0xDE) return 0;
    }
    if ((P.A(12) & 0x02) && B(-1) == 0xC3) {
      decisionFlags[group][0] = 1;
      return 0;
    }
    return stand();
  }
  // This class does not go through stand(), so a group that starts before nJoinYomi can still
  // return 1 or raise a flag here.
  if (c == 1 && !(P.A(0) & 7)) {
    if ((P.A(11) & 0x20) && B(-1) == 0xCA) {
      decisionFlags[group][0] = 1;
    } else if (q2) {
      decisionFlags[group][1] = 1;
    } else {
      return 1;
    }
  }
  return 0;
}

// Returns 0 when no rule applies, 10 for a plain hit, and larger codes for rules that also carry a
// number, such as R.len() + 20. The first hit returns, so the specific readings at the top take
// precedence over the general tests further down.
int CHenkanEngine::nLaneTestB(int group) const {
  const int F = 3 * group, S = F + 1, T = F + 2;
  const SEGREC& P = segLane[F];
  const SEGREC& Q = segLane[S];
  const SEGREC& R = segLane[T];
  const SEGREC* U = pSeg(3, T);
  const int b = aGroupStart[group];
  const int e = nSegPos(3, S);
  const int fPos = nSegPos(3, F);
  const int Y = yomiLimit;
  // Three origins are in use below: S_ counts from the start of the group, F_ from the boundary
  // behind the first lane's segment, and M from the boundary behind the second lane's segment.
  // Mixing them up compares the wrong bytes.
  auto S_ = [&](int i) { return ByteAt(b + i); };
  auto Sis = [&](const char* pat) {
    for (int i = 0; pat[i]; ++i) {
      if (S_(i) != uint8_t(pat[i])) return false;
    }
    return true;
  };
  auto F_ = [&](int i) { return ByteAt(fPos + i); };
  auto M = [&](int i) { return ByteAt(e + i); };
  const bool atJoin = b < pContext->nJoinYomi;
  // A second lane that ends at or before nJoinYomi gives 0 even when convMode is 1, because this
  // line comes first.
  if (e <= pContext->nJoinYomi) return 0;
  if (pContext->convMode == 1) return 10;
  if ((P.A(6) & 0x40) || (bHasNext(F) && (nextAttr[F][6] & 0x40)) || (Q.A(6) & 0x40) ||
      (bHasNext(S) && (nextAttr[S][6] & 0x40)) || (R.A(6) & 0x40)) {
    return 0;
  }
  if (Q.len() >= 3) {
    if (Sis("\xCF\xC0")) return 22;
    if (Sis("\xD3\xB3")) return 20;
    if (Sis("\xD6\xB8") && S_(2) != 0xC5) return 22;
    if (Sis("\xBF\xB3")) return 20;
  }
  if (S_(0) == '"' || S_(0) == ')' || S_(0) == ']' || S_(0) == '}') {
    if (!(S_(1) == 0xC5 && S_(2) == 0xC4 && S_(3) == 0xDE)) return 10;
  }
  if (P.len() > 2 && Sis("\xBB\xDD") && segFirst[group].A(9) >= 32) return 22;
  if (Q.head() > 2 && Q.head() < Q.len()) {
    const int t = b + Q.head();
    if (ByteAt(t) == 0xC5 && !(ByteAt(t + 1) == 0xBA && ByteAt(t + 2) == 0xC4) &&
        ((Q.A(12) & 0x03) || (Q.A(11) & 0x03))) {
      return 10;
    }
  }
  // The bytes tested straddle the first lane's boundary, two before it and three after. A segment
  // of 5 bytes with a head of 3 gives 2 * 5 - 3 + 18 = 25.
  if (P.tail() > 1 && F_(-2) == 0xB6 && F_(-1) == 0xD7 && F_(0) == 0xC0 && F_(1) == 0xDE &&
      (F_(2) == 0xC6 || F_(2) == 0xC9) && P.A(9) < 32) {
    return 2 * P.len() - P.head() + 18;
  }
  if (nWordLen(2, T) == 2 && U && nWordLen(3, T) == 2 && R.A(9) >= 32 && nextAttr[T][9] >= 32 && !U->tail()) {
    return 10;
  }
  if (R.len() == 4 && Sis("\xB5\xD6\xCB\xDE")) return 24;
  if (Q.len() == 3 && Sis("\xC4\xB5\xD3\xB2")) return 21;
  // U is checked first because nextAttr of the third lane has a meaning only when that lane has a
  // next segment.
  if (!U || nextAttr[T][9] < 2) {
    // Applies to a tailless third lane whose head is shorter than the first lane's, unless the
    // group opens with one of the listed readings. A segment of 2 bytes then returns 22.
    if ((R.A(11) & 0xA0) && !R.tail() && R.head() < P.head() &&
        !(Sis("\xC5\xC6") || Sis("\xC5\xDD") || Sis("\xB6\xDE") || Sis("\xBA\xB3") || Sis("\xBA\xDE\xB8") ||
          Sis("\xC4\xDE\xB3"))) {
      if (!U || nextAttr[T][12]) return R.len() + 20;
      if (!P.A(12) && !Q.A(12) && S_(P.head()) != 0xC9 && S_(Q.head()) != 0xC9) return 10;
    }
    if (Q.len() > 3 && Sis("\xB7\xAE\xB3\xB6")) return 10;
  }
  if ((nWordLen(2, F) == 3 && (nWordLen(2, S) != 2 || Q.tail())) || (P.A(0) & 7) || (Q.A(0) & 7) ||
      P.b[sg::kKind] || (P.b[11] && Q.b[10])) {
    return 10;
  }
  if (P.tail() == 2 && S_(P.head()) == 0xC6 && S_(P.head() + 1) == 0xC3) return 10;
  if (Q.tail() == 1 && (Q.A(12) & 0x20)) return 10;
  if (Q.len() > 3 && Sis("\xC4\xDE\xB3")) return 10;
  if (Q.len() >= 3 && (Sis("\xBA\xB3") || Sis("\xBA\xC9") || Sis("\xBF\xB3") || Sis("\xBF\xC9") || Sis("\xD3\xB3"))) {
    return 10;
  }
  if (Q.len() == 3) {
    if (Sis("\xB1\xD9\xB7\xC9\xB3") && Y >= b + 5) return 10;
    if (Sis("\xD6\xB8\xBC\xD6\xB3") && (S_(5) == 0xBB || S_(5) == 0xBC || S_(5) == 0xBD) && Y >= b + 6) return 10;
    if (Sis("\xC4\xB3\xC3\xB7\xBE") && Y >= b + 6) return 10;
    if (Sis("\xD0\xC3\xB2\xB7") && Y >= b + 4) return 10;
  }
  // The pattern lies across the second lane's boundary, two bytes on each side, so the segment
  // must be long enough and the reading must reach two bytes past it.
  if (Q.len() >= 3 && Y >= e + 2 && M(-2) == 0xC0 && M(-1) == 0xDE && M(0) == 0xC4 && M(1) == 0xB3) return 10;
  if (Q.len() >= 2) {
    const bool room = Y >= e + 2;
    if (room && M(-1) == 0xC9 && M(0) == 0xD0 && M(1) == 0xCF) return 10;
    if (room && ((M(-1) == 0xC4 && M(0) == 0xD3) || (M(-1) == 0xD3 && M(0) == 0xC4))) return 10;
    if (Q.len() >= 3 && Sis("\xD3\xBC")) return 10;
    bool skipTo16 = false;
    // A one-byte tail with attribute 10 at 64 or more either returns 10 here or bypasses the
    // ending tests in the next block. The class 0 test and the join test after them still apply.
    if (Q.tail() == 1 && Q.A(10) >= 64) {
      if (M(-1) == 0xB6 && M(0) != 0xD7 && M(0) != 0xBC) return 10;
      skipTo16 = true;
    }
    if (!skipTo16) {
      if (room && M(-1) == 0xB6 && M(0) == 0xC9) return 10;
      if (Q.len() >= 3 && Sis("\xB6\xB8")) return 10;
      // This test settles the result either way. A last byte of BC or B3 returns 0 at once, even
      // for a group that starts before nJoinYomi and would otherwise get 10 on the last line.
      if (Q.len() - Q.b[sg::kPart] == 1 && (Q.A(12) & 0x02)) return (M(-1) == 0xBC || M(-1) == 0xB3) ? 0 : 10;
      if (room && M(-1) == 0xC0 && M(0) == 0xB2 && M(1) != 0xCB) return 10;
      if (Q.len() >= 3 && Sis("\xD6\xB8") && S_(2) != 0xC5) return 10;
      if (Q.len() >= 4 && M(-3) == 0xC3 && M(-2) == 0xDE && M(-1) == 0xB7 && Q.b[8]) return 10;
      if (Q.len() == 3 && Sis("\xBC\xDD") && nWordLen(2, F) == 2 && (P.A(10) & 0x80)) return 10;
    }
  }
  if (Q.len() == 4 && Sis("\xBE\xDE\xDD") && nWordLen(2, F) <= 2 && P.tail() <= 2 && P.b[sg::kClass] == 0) {
    return 10;
  }
  // Reached with no rule met. A group that starts before nJoinYomi while its second lane ends
  // beyond it still counts as a hit.
  return atJoin ? 10 : 0;
}

// Compares lane a with the lane just before it and returns 0 or 1, with 1 as the default. When a
// is the group's second lane, Q and P are the same segment.
int CHenkanEngine::nThirdLaneTest(int a) const {
  // Lane 0 has no lane before it, so leaving here keeps the index a - 1 valid.
  if (a < 1) return 1;
  const int g = a / 3, F = 3 * g;
  const SEGREC& Q = segLane[a - 1];
  const SEGREC& R = segLane[a];
  const SEGREC& P = segLane[F];
  const int dPos = aGroupStart[g];
  const int g2 = nFullKana(pYomi + dPos, Q.head());
  const int oPos = nSegPos(3, a - 1);
  // A preceding lane that ends at or before nJoinYomi yields 0, ahead of the mode and attribute
  // tests that would yield 1.
  if (oPos <= pContext->nJoinYomi) return 0;
  if (dPos < pContext->nJoinYomi || pContext->convMode == 1 || (P.A(6) & 0x40)) return 1;
  if ((bHasNext(F) && (nextAttr[F][6] & 0x40)) || (Q.A(6) & 0x40)) return 1;
  if ((bHasNext(a - 1) && (nextAttr[a - 1][6] & 0x40)) || (R.A(6) & 0x40)) return 1;
  const uint8_t d0 = ByteAt(dPos);
  if (d0 == 0xC4 || d0 == 0xC6) return 1;
  const int pm = PrefixListMatch(pYomi + dPos, yomiLimit - dPos);
  // Once a listed prefix begins the group, it settles the answer: 0 if the preceding lane is
  // exactly that prefix without a tail, 1 otherwise.
  if (pm) return (pm == Q.head() && !Q.tail()) ? 0 : 1;
  if (!Q.tail()) {
    if (Q.A(11) > 63 && ByteAt(dPos) != 0xC5 && g2 <= 2) return 0;
    if (!(Q.A(10) & 0x20)) {
      if (Q.b[sg::kKind] || P.b[sg::kKind] || a % 3 != 2 || ((Q.A(10) & 0x80) && Q.A(9) > 1) || (Q.A(0) & 7)) {
        return 1;
      }
      if (nWordLen(2, a - 1) == 1) return 0;
      if (!P.tail() && P.head() != Q.head()) return 0;
    } else if (!Q.b[sg::kKind]) {
      return 0;
    }
  } else if (Q.b[sg::kPart] == Q.len()) {
    const int c = Q.b[sg::kClass];
    if (c == 8 && Q.A(12) > 3 && (!(Q.A(12) & 0x80) || !(Q.A(13) & 0x50)) && g2 > 2) return 0;
    if (c == 2 && Q.A(12) > 3 && !(Q.A(12) & 0x20) && (!(Q.A(12) & 0x80) || !(Q.A(13) & 0x10)) &&
        !(Q.head() >= 3 && ByteAt(oPos - 3) == 0xC6 && ByteAt(oPos - 2) == 0xB2) && g2 > 2) {
      return 0;
    }
  }
  return 1;
}

// Returns false only for certain bytes just past the join. Lanes are examined only if b's first
// segment ends at or before nJoinYomi and both lanes cover the same length in total, as 4 + 3 and
// 5 + 2 do; the rest return true.
bool CHenkanEngine::bSameEndTest(int a, int b) const {
  const int J = pContext->nJoinYomi;
  if (nSegPos(3, b) > J) return true;
  auto chain = [&](int L) { return segLane[L].len() + (bHasNext(L) ? segNext[L].len() : 0); };
  if (chain(a) != chain(b)) return true;
  // E is how many bytes lane a's first segment reaches past the join. Only 1 and 2 are judged, and
  // V(0) is the first byte after the join.
  const int E = nSegPos(3, a) - J;
  auto V = [&](int i) { return ByteAt(J + i); };
  const bool sameParticle = bHasNext(a) && bHasNext(b) &&
                            segNext[a].len() - segNext[a].b[sg::kPart] == segNext[b].len() - segNext[b].b[sg::kPart];
  if (E == 2) {
    return !(V(1) == 0xDE && (V(0) == 0xC0 || V(0) == 0xC3 || V(0) == 0xB6) && sameParticle);
  }
  if (E != 1) return true;
  const SEGREC& sa = segLane[a];
  if (sa.b[sg::kPart] == sa.head() + 1 && (sa.A(12) & 0x02)) return false;
  if (V(0) == 0xC4) {
    if (pContext->savedHistKind == 2) return false;
    if (sa.len() - sa.b[sg::kPart] > 1 && ByteAt(J - 1) == 0xD3) return false;
    return true;
  }
  if (V(0) == 0xC3) {
    if (bHasNext(a) && segNext[a].head() == 1 && segNext[a].len() > 1 && V(1) == 0xBD && V(2) == 0xC4) return false;
    return !sameParticle;
  }
  if (V(0) == 0xC6 && sameParticle) return false;
  return true;
}

// Judges two segments in two stages. If the whole reading of x occurs inside the tail of y, bit
// 0x40 of x's attribute 1 gives the answer; otherwise the class bits 0xA0 are compared. A missing
// or empty segment counts as compatible.
bool CHenkanEngine::bSeqCompatible(int type, int x, int y) const {
  const SEGREC* sx = pSeg(type, x);
  const SEGREC* sy = pSeg(type, y);
  if (!sx || !sy || !sx->len() || !sy->len()) return true;
  const uint8_t* ax = sx->b + sg::kAttr;
  const uint8_t* ay = sy->b + sg::kAttr;
  const uint8_t* R = pSegYomiAt(type, x);
  const uint8_t* Ty = pSegYomiAt(type, y);
  const int n = sx->len();
  const int tStart = sy->head();
  // At most 32 bytes of the tail are searched: a segment of 40 bytes with a head of 4 has a tail
  // of 36, and its last 4 bytes are not looked at.
  const int tLen = std::min(sy->len() - tStart, 32);
  if (R && Ty && tLen >= n) {
    for (int k = 0; k + n <= tLen; ++k) {
      if (std::memcmp(Ty + tStart + k, R, size_t(n)) == 0) return (ax[1] & 0x40) != 0;
    }
  }
  const uint8_t a = ax[1], b = ay[1];
  // If both segments carry 0xA0 bits, these must be identical; if just one does, the pair is
  // refused; if neither does, it passes.
  if ((a & 0xA0) && (b & 0xA0)) {
    if ((a & 0xA0) != (b & 0xA0)) return false;
    struct Row {
      uint8_t byte, bitA, bitB;
    };
    // Each row ties the first byte of y's reading to one bit, held in attribute 1 for bitA or
    // attribute 2 for bitB. Both segments must have that bit, and a first byte without a row
    // passes.
    static const Row kRows[] = {{0xC9, 0x04, 0}, {0xC6, 0x02, 0}, {0xC4, 0x01, 0}, {0xD4, 0, 0x80},
                                {0xCA, 0, 0x40}, {0xD3, 0, 0x20}, {0xB6, 0, 0x10}, {0xCD, 0, 0x08},
                                {0xC3, 0, 0x02}, {0xC0, 0, 0x01}};
    static const Row kVoiced[] = {{0xB6, 0x08, 0}, {0xC3, 0, 0x04}};
    // A voiced mark as second byte switches to the other table, so B6 DE is looked up under bit
    // 0x08 of attribute 1 and not under the 0x10 of attribute 2 that plain B6 uses.
    const bool voiced = Ty && sy->len() > 1 && Ty[1] == 0xDE;
    const uint8_t first = Ty ? Ty[0] : 0;
    const Row* rows = voiced ? kVoiced : kRows;
    const int count = voiced ? 2 : 10;
    for (int i = 0; i < count; ++i) {
      if (rows[i].byte != first) continue;
      const bool okx = (ax[1] & rows[i].bitA) || (ax[2] & rows[i].bitB);
      const bool oky = (ay[1] & rows[i].bitA) || (ay[2] & rows[i].bitB);
      return okx && oky;
    }
    return true;
  }
  if ((a & 0xA0) || (b & 0xA0)) return false;
  return true;
}

// Counts kana without the bytes AC to B0 and the marks DE and DF, so the result can be smaller
// than the byte length: C4 B7 C1 AE B3 is five bytes but counts as 4.
int CHenkanEngine::nFullKana(const uint8_t* p, int n) const {
  int k = 0;
  for (int i = 0; i < n; ++i) {
    const uint8_t c = p[i];
    if ((c >= 0xAC && c <= 0xB0) || c == 0xDE || c == 0xDF) continue;
    ++k;
  }
  return k;
}

}  // namespace ovra::core
