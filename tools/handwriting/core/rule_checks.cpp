#include "tools/handwriting/core/rule_checks.h"

#include <algorithm>
#include <cmath>

#include "tools/handwriting/core/stroke_reduction.h"

namespace hw {

namespace {

bool Near(int ax, int ay, int bx, int by) { return Abs(ax - bx) < 8 && Abs(ay - by) < 8; }

long RoundAway(double v) { return v < 0 ? -static_cast<long>(-v + 0.5) : static_cast<long>(v + 0.5); }

bool InBox(const int16_t* s, long x, long y) {
  return x >= std::min(s[0], s[2]) && x <= std::max(s[0], s[2]) && y >= std::min(s[1], s[3]) &&
         y <= std::max(s[1], s[3]);
}

}  // namespace

// Above the line through the segment and above its lower end; a vertical segment has only the
// second test. Kept in integers: the line's y at px is compared after multiplying out by dx.
bool TegakiAboveLine(int px, int py, const int16_t* s) {
  if (py <= std::min(s[1], s[3])) return false;
  int dx = s[2] - s[0], dy = s[3] - s[1];
  if (dx == 0) return true;
  long lhs = static_cast<long>(py - s[1]) * dx, rhs = static_cast<long>(px - s[0]) * dy;
  return dx > 0 ? lhs > rhs : lhs < rhs;
}

// Whether the chain from (x1, y1) to (x2, y2) passes through the line of segment s: its two
// end points lie strictly on opposite sides, compared in y (in x for a vertical segment).
bool TegakiCrossAtJoint(int x1, int y1, int x2, int y2, const int16_t* s) {
  const int dx = s[2] - s[0], dy = s[3] - s[1];
  auto side = [&](int px, int py) {
    if (dx == 0) return px < s[0] ? -1 : px > s[0] ? 1 : 0;
    long v = static_cast<long>(py - s[1]) * dx - static_cast<long>(px - s[0]) * dy;
    if (dx < 0) v = -v;
    return v < 0 ? -1 : v > 0 ? 1 : 0;
  };
  return side(x1, y1) * side(x2, y2) < 0;
}

namespace {

// The intersection of the lines through a and b, rounded half away from zero.
bool Intersect(const int16_t* a, const int16_t* b, long* px, long* py) {
  double ax = a[2] - a[0], ay = a[3] - a[1], bx = b[2] - b[0], by = b[3] - b[1];
  double den = ax * by - ay * bx;
  if (den == 0) return false;
  double t = ((b[0] - a[0]) * by - (b[1] - a[1]) * bx) / den;
  *px = RoundAway(a[0] + t * ax);
  *py = RoundAway(a[1] + t * ay);
  return true;
}

int Dir(const int16_t* s) { return TegakiDirection(s[2] - s[0], s[3] - s[1]); }

// The stroke number of every segment of a template.
std::vector<int16_t> StrokeNumbers(const STROKESEGS& t) {
  std::vector<int16_t> v(kMaxSegments > t.count ? kMaxSegments : t.count);
  SegmentStrokes(t, v.data());
  return v;
}

}  // namespace

int TegakiEndpointRelation(const int16_t* a, const int16_t* b) {
  if (Near(a[0], a[1], b[0], b[1])) return 10;
  if (Near(a[2], a[3], b[2], b[3])) return 11;
  if (Near(a[0], a[1], b[2], b[3])) return 12;
  if (Near(a[2], a[3], b[0], b[1])) return 13;
  return 19;
}

int TegakiLineRelation(const int16_t* a, const int16_t* b) {
  long px, py;
  if (!Intersect(a, b, &px, &py)) return 29;
  bool in_a = InBox(a, px, py), in_b = InBox(b, px, py);
  int tol_a = in_b ? 7 : 14, tol_b = in_a ? 7 : 14;
  auto near = [&](int x, int y, int tol) { return Abs(static_cast<int>(px - x)) + Abs(static_cast<int>(py - y)) <= tol; };
  if (in_a && near(b[0], b[1], tol_a)) return 21;
  if (in_a && near(b[2], b[3], tol_a)) return 22;
  if (in_b && near(a[0], a[1], tol_b)) return 23;
  if (in_b && near(a[2], a[3], tol_b)) return 24;
  return in_a && in_b ? 20 : 29;
}

int RuleChecker::Find(uint16_t code) const {
  for (int i = 0; i < 10; ++i) {
    if (list_->slot[i].code == 0x8140) break;
    if (list_->slot[i].code == code) return i;
  }
  return -1;
}

static bool Decode(const HWCANDIDATE& c, PtnTemplate* t) {
  return c.dic && c.template_ref && PtnDictionaries::DecodeAt(*c.dic, c.template_ref, t);
}

void TegakiCurlMarks(const STROKESEGS& s, int8_t* marks) {
  int16_t sn[kMaxSegments];
  SegmentStrokes(s, sn);
  for (int i = 0; i < s.count; ++i) marks[i] = 0;
  auto turn = [&](int i) {
    const int16_t* p = s.seg[i];
    const int16_t* q = s.seg[i + 1];
    return TegakiTurn(p[2] - p[0], p[3] - p[1], q[2] - q[0], q[3] - q[1]);
  };
  for (int i = 0; i + 2 < s.count; ++i) {
    if (sn[i] != sn[i + 2]) continue;
    int a = turn(i), b = turn(i + 1);
    int sense = a >= 0 && b >= 0 ? 1 : a <= 0 && b <= 0 ? -1 : 0;
    if (sense == 0) continue;
    if (marks[i] == 0) marks[i] = static_cast<int8_t>(2 * sense);
    marks[i + 1] = static_cast<int8_t>(sense);
    marks[i + 2] = static_cast<int8_t>(3 * sense);
    // A run of the other sense already under way keeps its place: this one does not start.
    if (marks[i] * sense < 0) marks[i + 1] = marks[i + 2] = 0;
  }
}

bool RuleChecker::CurlTest(int cand, int k, int sense, int mode) const {
  PtnTemplate t;
  const HWCANDIDATE& c = list_->slot[cand];
  if (!Decode(c, &t)) return false;
  auto sn = StrokeNumbers(t.segs);
  std::vector<int> segs;
  for (int s = 0; s < t.segs.count; ++s)
    if (sn[s] == k) segs.push_back(s);
  if (segs.empty()) return false;
  int8_t marks[kMaxSegments];
  TegakiCurlMarks(in_.segs, marks);
  const int8_t(*tm)[2] = c.map.template_map;
  const int n = static_cast<int>(segs.size());
  auto valid = [&](int i) { return i >= 0 && i < in_.segs.count; };
  if (mode == 0) {
    int s = segs[0];
    if (tm[s][0] < 0 && n > 2) s = segs[1];
    int i = tm[s][0];
    return valid(i) && marks[i] == 2 * sense;
  }
  if (mode == 1) {
    int s = segs[n - 1];
    if (tm[s][1] < 0 && n > 2) s = segs[n - 2];
    int i = tm[s][1];
    return valid(i) && marks[i] == 3 * sense;
  }
  if (mode == 3) {
    int count = 0;
    for (int s : segs)
      if (valid(tm[s][0]) && marks[tm[s][0]] == sense) ++count;
    return count >= n - 3;
  }
  return false;
}

std::vector<int> RuleChecker::TegakiMatchedInput(int cand, int k) const {
  std::vector<int> out;
  PtnTemplate t;
  const HWCANDIDATE& c = list_->slot[cand];
  if (!Decode(c, &t)) return out;
  auto sn = StrokeNumbers(t.segs);
  int prev = -100;
  for (int s = 0; s < t.segs.count; ++s) {
    if (sn[s] != k) continue;
    int f = c.map.template_map[s][0], l = c.map.template_map[s][1];
    if (f < 0 || f == prev) continue;
    prev = f;
    for (int i = f; i <= l && i < in_.segs.count; ++i) out.push_back(i);
  }
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

int RuleChecker::TemplateStrokes(int cand) const { return list_->slot[cand].template_strokes; }

bool RuleChecker::StrokeFullyMatched(int cand, int k) const {
  PtnTemplate t;
  const HWCANDIDATE& c = list_->slot[cand];
  if (!Decode(c, &t)) return false;
  auto sn = StrokeNumbers(t.segs);
  bool any = false;
  for (int s = 0; s < t.segs.count; ++s) {
    if (sn[s] != k) continue;
    any = true;
    if (c.map.template_map[s][0] < 0 && c.map.template_map[s][0] != -2) return false;
  }
  return any;
}

int RuleChecker::MatchedCount(int cand, int k) const {
  return static_cast<int>(TegakiMatchedInput(cand, k).size());
}

bool RuleChecker::Meet(const std::vector<int>& a, const std::vector<int>& b, bool touch) const {
  if (a.empty() || b.empty()) return false;
  const auto& S = in_.segs.seg;
  if (touch) {
    int16_t ca[4] = {S[a.front()][0], S[a.front()][1], S[a.back()][2], S[a.back()][3]};
    int16_t cb[4] = {S[b.front()][0], S[b.front()][1], S[b.back()][2], S[b.back()][3]};
    if (TegakiEndpointRelation(ca, cb) != 19) return true;
  }
  for (int i : a)
    for (int j : b) {
      // Both ways round: the relation names the first T-junction it finds.
      int r = TegakiLineRelation(S[i], S[j]);
      int q = TegakiLineRelation(S[j], S[i]);
      if (r == 20) return true;
      if (touch && r != 29) return true;
      if (i == a.front() && (r == 23 || q == 21)) return true;
      if (i == a.back() && (r == 24 || q == 22)) return true;
    }
  return PassAtJoint(a, b);
}

bool RuleChecker::PassAtJoint(const std::vector<int>& a, const std::vector<int>& b) const {
  const auto& S = in_.segs.seg;
  auto next_in = [&](const std::vector<int>& v, int i) {
    return std::find(v.begin(), v.end(), i + 1) != v.end() && S[i][2] == S[i + 1][0] &&
           S[i][3] == S[i + 1][1];
  };
  // Segment i of one input ends on segment j of the other; with its next segment it passes
  // through j's line.
  auto through = [&](const std::vector<int>& own, int i, int j, bool ends) {
    return ends && next_in(own, i) && TegakiCrossAtJoint(S[i][0], S[i][1], S[i + 1][2], S[i + 1][3], S[j]);
  };
  for (int i : a)
    for (int j : b) {
      const bool meet = TegakiEndpointRelation(S[i], S[j]) == 11;
      const int r = TegakiLineRelation(S[i], S[j]);
      if (through(a, i, j, meet || r == 24) || through(b, j, i, meet || r == 22)) return true;
    }
  return false;
}

bool RuleChecker::EndsOn(int end, bool at_start, const std::vector<int>& other) const {
  const auto& S = in_.segs.seg;
  const int px = at_start ? S[end][0] : S[end][2], py = at_start ? S[end][1] : S[end][3];
  for (size_t k = 0; k < other.size(); ++k) {
    const int o = other[k];
    // The end lies on segment o: o is A and `end` is B of the line relation.
    if (TegakiLineRelation(S[o], S[end]) == (at_start ? 21 : 22)) return true;
    // Or at a joint of the other input that goes on through the line of `end`.
    if (k + 1 < other.size() && other[k + 1] == o + 1 && S[o][2] == S[o + 1][0] &&
        S[o][3] == S[o + 1][1] && Near(S[o][2], S[o][3], px, py) &&
        TegakiCrossAtJoint(S[o][0], S[o][1], S[o + 1][2], S[o + 1][3], S[end]))
      return true;
  }
  return false;
}

bool RuleChecker::Continuous(std::vector<int> a, const std::vector<int>& b) const {
  a.insert(a.end(), b.begin(), b.end());
  std::sort(a.begin(), a.end());
  a.erase(std::unique(a.begin(), a.end()), a.end());
  if (a.empty()) return false;
  const auto& S = in_.segs.seg;
  for (size_t k = 1; k < a.size(); ++k) {
    for (int i = a[k - 1] + 1; i < a[k]; ++i)
      if (in_.segs.count <= i) return false;
    for (int i = a[k - 1]; i < a[k]; ++i)
      if (S[i][2] != S[i + 1][0] || S[i][3] != S[i + 1][1]) return false;
  }
  return true;
}

bool RuleChecker::Joined(const std::vector<int>& v) const {
  if (v.size() < 2) return false;
  const auto& S = in_.segs.seg;
  for (size_t k = 1; k < v.size(); ++k)
    if (S[v[k - 1]][2] != S[v[k]][0] || S[v[k - 1]][3] != S[v[k]][1]) return false;
  return true;
}

int RuleChecker::MeetingPlace(const std::vector<int>& a, const std::vector<int>& b) const {
  const auto& S = in_.segs.seg;
  long whole = 0;
  for (int i : a) whole += SegLen(S[i]);
  long before = 0;
  for (int i : a) {
    for (int j : b) {
      int er = TegakiEndpointRelation(S[i], S[j]), lr = TegakiLineRelation(S[i], S[j]);
      long d;
      if (er == 11 || lr == 24) {
        if (i == a.back()) return 4;
        d = before + SegLen(S[i]);
      } else if (er == 12 || lr == 23) {
        if (i == a.front()) return 1;
        d = before;
      } else if (lr == 20 || lr == 21 || lr == 22) {
        long px = S[i][0], py = S[i][1];
        Intersect(S[i], S[j], &px, &py);
        d = before + Abs(static_cast<int>(px - S[i][0])) + Abs(static_cast<int>(py - S[i][1]));
      } else {
        continue;
      }
      if (4 * d < whole) return 1;
      return 2 * d < whole ? 2 : 8;
    }
    before += SegLen(S[i]);
  }
  return 0;
}

bool RuleChecker::TegakiRingMark(int cand, int k) const {
  std::vector<int> m = TegakiMatchedInput(cand, k);
  if (m.empty()) return false;
  int lo = m.front(), hi = m.back();
  const int16_t* st = in_.stroke_of;
  if (st[lo] != st[hi]) {
    if (hi - lo + 1 < 4) return false;
    if (st[lo + 1] == st[hi]) ++lo;
    else if (st[hi - 1] == st[lo]) --hi;
    else return false;
  }
  int n = hi - lo + 1;
  if (n == 1) return true;
  const auto& S = in_.segs.seg;
  if (n == 2) {
    const int8_t(*im)[2] = list_->slot[cand].map.input_map;
    if (hi + 1 < in_.segs.count && st[hi + 1] == st[hi] && im[hi + 1][0] < 0 &&
        in_.len[hi + 1] < 2 * in_.len[lo])
      return false;
    if (lo > 0 && st[lo - 1] == st[lo] && im[lo - 1][0] < 0 && in_.len[lo - 1] < 2 * in_.len[hi])
      return false;
    int t = TegakiTurn(S[lo][2] - S[lo][0], S[lo][3] - S[lo][1], S[hi][2] - S[hi][0],
                       S[hi][3] - S[hi][1]);
    return t > 90 || t < -90;
  }
  // Three segments or more: the curl run that starts first in lo..hi makes the ring when its
  // ends meet or when it turns through three segments or more; no curl, no ring.
  int8_t marks[kMaxSegments];
  TegakiCurlMarks(in_.segs, marks);
  int from = lo;
  while (from <= hi && marks[from] == 0) ++from;
  if (from > hi) return false;
  int to = from;
  while (to < hi && marks[to] != 3 && marks[to] != -3) ++to;
  if (Abs(S[from][0] - S[to][2]) + Abs(S[from][1] - S[to][3]) < 10) return true;
  return to - from + 1 >= 3;
}

bool RuleChecker::TegakiRunCheck(const RULECHECK& check, int cand) {
  for (int pc = 0; pc < 3; ++pc) {
    const RuleInstruction& ins = check.ins[pc];
    const int k1 = ins.a0, k2 = ins.a1;
    const uint16_t xcode = static_cast<uint16_t>(ins.a1 << 8 | ins.a2);
    const int x = Find(xcode);
    bool ok = true;
    switch (ins.op) {
      case -1: return true;
      case 0: return true;
      case 1: return false;
      case 10: case 11: case 12: case 13: case 19: {
        auto a = TegakiMatchedInput(cand, k1), b = TegakiMatchedInput(cand, k2);
        if (a.empty() || b.empty()) { ok = false; break; }
        const auto& S = in_.segs.seg;
        int16_t ca[4] = {S[a.front()][0], S[a.front()][1], S[a.back()][2], S[a.back()][3]};
        int16_t cb[4] = {S[b.front()][0], S[b.front()][1], S[b.back()][2], S[b.back()][3]};
        ok = TegakiEndpointRelation(ca, cb) == ins.op;
        break;
      }
      case 20: {
        auto a = TegakiMatchedInput(cand, k1), b = TegakiMatchedInput(cand, k2);
        ok = false;
        for (int i : a)
          for (int j : b) ok = ok || TegakiLineRelation(in_.segs.seg[i], in_.segs.seg[j]) == 20;
        ok = ok || PassAtJoint(a, b);
        break;
      }
      case 21: case 22: case 23: case 24: {
        auto a = TegakiMatchedInput(cand, k1), b = TegakiMatchedInput(cand, k2);
        if (a.empty() || b.empty()) { ok = false; break; }
        // 21/22: k2's first segment starts, or its last ends, on k1; 23/24 the same of k1 on k2.
        if (ins.op == 21) ok = EndsOn(b.front(), true, a);
        else if (ins.op == 22) ok = EndsOn(b.back(), false, a);
        else if (ins.op == 23) ok = EndsOn(a.front(), true, b);
        else ok = EndsOn(a.back(), false, b);
        break;
      }
      case 40: case 41: {
        bool t = Meet(TegakiMatchedInput(cand, k1), TegakiMatchedInput(cand, k2), true);
        ok = ins.op == 40 ? !t : t;
        break;
      }
      case 50: case 51:
        if (x >= 0) {
          bool full = StrokeFullyMatched(x, ins.a0);
          ok = ins.op == 50 ? full : !full;
        }
        break;
      case 52: ok = in_.segs.strokes <= ins.a0; break;
      case 53: ok = in_.segs.strokes >= ins.a0; break;
      case 54:
        if (x >= 0) ok = !Joined(TegakiMatchedInput(x, ins.a0));
        break;
      case 55: ok = Joined(TegakiMatchedInput(cand, ins.a0)); break;
      case 60: case 61: {
        auto a = TegakiMatchedInput(cand, k1), b = TegakiMatchedInput(cand, k2);
        bool above = !a.empty() && !b.empty();
        const int16_t* p = in_.segs.seg[above ? a.front() : 0];
        for (size_t j = 0; above && j < b.size(); ++j)
          above = TegakiAboveLine(p[0], p[1], in_.segs.seg[b[j]]);
        ok = ins.op == 60 ? above : !above;
        break;
      }
      case 71: {
        auto a = TegakiMatchedInput(cand, k1), b = TegakiMatchedInput(cand, k2);
        if (a.empty() || b.empty()) { ok = false; break; }
        if (in_.stroke_of[a.back()] != in_.stroke_of[b.front()]) break;
        const int16_t* p = in_.segs.seg[a.back()];
        const int16_t* q = in_.segs.seg[b.front()];
        int e = TegakiTurn(p[2] - p[0], p[3] - p[1], q[2] - q[0], q[3] - q[1]);
        int a2 = static_cast<int8_t>(ins.a2);
        ok = a2 > 0 ? e > 4 * a2 : e < 4 * a2;
        break;
      }
      case 56: case 57: {
        bool c = Continuous(TegakiMatchedInput(cand, k1), TegakiMatchedInput(cand, k2));
        ok = ins.op == 56 ? c : !c;
        break;
      }
      case 58: case 59: {
        bool m = Meet(TegakiMatchedInput(cand, k1), TegakiMatchedInput(cand, k2), false);
        ok = ins.op == 58 ? m : !m;
        break;
      }
      case 62: ok = x >= 0 && TegakiRingMark(x, TemplateStrokes(x) - 1); break;
      case 64: ok = x < 0 || !TegakiRingMark(x, TemplateStrokes(x) - 1); break;
      case 63:
        if (x >= 0) {
          int n = TemplateStrokes(x);
          ok = !StrokeFullyMatched(x, n - 1) && !StrokeFullyMatched(x, n - 2);
        }
        break;
      case 65: {
        int n = x >= 0 ? TemplateStrokes(x) : 0;
        ok = x >= 0 && StrokeFullyMatched(x, n - 1) && StrokeFullyMatched(x, n - 2);
        break;
      }
      case 66: {
        int c = cand;
        if (pc + 1 < 3 && check.ins[pc + 1].op == 2) {
          const RuleInstruction& n = check.ins[pc + 1];
          c = Find(static_cast<uint16_t>(n.a1 << 8 | n.a2));
          if (c < 0) break;
        }
        auto a = TegakiMatchedInput(c, ins.a0);
        if (a.empty()) { ok = false; break; }
        int d = Dir(in_.segs.seg[a.back()]);
        int lo = 4 * ins.a1, hi = 4 * ins.a2;
        ok = hi < lo ? (d > lo || d < hi) : (d > lo && d < hi);
        break;
      }
      case 69: case 70: {
        STROKESEGS fine;
        TegakiExtractFine(copy_, in_.segs.strokes, &fine);
        int16_t sn[kMaxSegments];
        SegmentStrokes(fine, sn);
        std::vector<int> segs;
        for (int i = 0; i < fine.count; ++i)
          if (sn[i] == ins.a0) segs.push_back(i);
        int c = static_cast<int>(segs.size());
        int from = 1, to = c - 1;
        if (ins.a1 == 0) to = (c + 1) / 2 - 1;
        else if (ins.a1 == 1) from = c / 2;
        int a2 = static_cast<int8_t>(ins.a2);
        bool found = false;
        for (int j = from; c >= 2 && j <= to; ++j) {
          const int16_t* p = fine.seg[segs[j - 1]];
          const int16_t* q = fine.seg[segs[j]];
          int e = TegakiTurn(p[2] - p[0], p[3] - p[1], q[2] - q[0], q[3] - q[1]);
          if ((a2 >= 0 ? e >= 4 * a2 : e < 4 * a2) || e == 0) found = true;
        }
        ok = ins.op == 69 ? !found : found;
        break;
      }
      case 73: ok = (MeetingPlace(TegakiMatchedInput(cand, k1), TegakiMatchedInput(cand, k2)) &
                     ins.a2) != 0;
        break;
      case 67: case 68: {
        bool c = CurlTest(cand, ins.a1, static_cast<int8_t>(ins.a0), ins.a2);
        ok = ins.op == 67 ? c : !c;
        break;
      }
      case 200: case 202: case 205: case 207:
        if (Continuous(TegakiMatchedInput(cand, k1), TegakiMatchedInput(cand, k2))) {
          int sense = ins.op == 200 || ins.op == 205 ? -1 : 1;
          bool c = CurlTest(cand, ins.a2 == 0 ? ins.a0 : ins.a1, sense, ins.a2);
          ok = ins.op < 205 ? c : !c;
        }
        break;
      case 72: {
        auto sum = [&](const std::vector<int>& v) {
          long s = 0;
          for (int i : v) {
            const int16_t* g = in_.segs.seg[i];
            s += static_cast<long>(g[2] - g[0]) * (g[2] - g[0]) + static_cast<long>(g[3] - g[1]) * (g[3] - g[1]);
          }
          return s;
        };
        ok = sum(TegakiMatchedInput(cand, k1)) <= sum(TegakiMatchedInput(cand, k2));
        break;
      }
      case 80: ok = MatchedCount(cand, ins.a0) >= ins.a1; break;
      default: break;  // no test
    }
    if (!ok) return false;
  }
  return true;
}

// The programs were found on the characters' own templates. A candidate matched through a
// straightened variant has other segments, which they would read wrongly: a rule neither starts
// from such a candidate nor moves one up.
static bool Straightened(const HWCANDIDATE& c) {
  return c.dic && (c.dic->flags & kDicFlagVariants) != 0;
}

void RuleChecker::TegakiApplyRules(const std::vector<LOOKALIKERULE>& table) {
  uint16_t best = list_->slot[0].code;
  if (best == 0x8140 || Straightened(list_->slot[0])) return;
  const LOOKALIKERULE* rule = nullptr;
  for (const auto& r : table) {
    if (r.count == 0) break;
    if (r.checks[0].code == best) {
      rule = &r;
      break;
    }
  }
  if (!rule || TegakiRunCheck(rule->checks[0], 0) || rule->count < 2) return;
  for (int i = 1; i < 10 && list_->slot[i].score != kNoScore; ++i) {
    uint16_t code = list_->slot[i].code;
    for (int j = 1; j < rule->count && rule->checks[j].code <= code; ++j) {
      if (rule->checks[j].code != code) continue;
      if (!Straightened(list_->slot[i]) && TegakiRunCheck(rule->checks[j], i)) {
        HWCANDIDATE c = list_->slot[i];
        c.score = list_->slot[0].score;
        for (int k = i; k > 0; --k) list_->slot[k] = list_->slot[k - 1];
        list_->slot[0] = c;
        return;
      }
      break;
    }
  }
}

void TegakiApplyRules(const MatchInput& in, const StrokeList& copy, HWCANDLIST* list) {
  RuleChecker(in, copy, list).TegakiApplyRules(HwRuleTable());
}

}  // namespace hw
