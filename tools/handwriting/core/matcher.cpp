/*
 * Finds which stored templates lie nearest to a written character and keeps them, ranked, in a
 * fixed list of slots. TegakiMatchAll cuts the ink into straight segments and sends the chosen
 * dictionaries through TegakiMatchDic, which drops templates of unsuitable size and has
 * TegakiTemplateCost price the rest; a lower cost is a closer match. That cost comes from ten
 * passes that share one map of segment pairs and a few running sums, so their order matters: later
 * passes take back charges made by the first. Curved runs may then lower the cost through a
 * staircase comparison. Rules run on the raw distances, and scaling to the stroke count comes
 * last.
 */
#include "tools/handwriting/core/matcher.h"

#include <cstring>

#include "tools/handwriting/core/commonness.h"
#include "tools/handwriting/core/rule_checks.h"
#include "tools/handwriting/core/stroke_reduction.h"

namespace hw {

namespace {

using Seg = int16_t[4];

// City-block distance from start to start plus end to end, so direction counts: (0,0)-(10,0)
// against (2,1)-(10,3) gives 3 + 3 = 6, but against its own reverse it gives 20.
int EndDist(const int16_t* a, const int16_t* b) {
  return Abs(a[0] - b[0]) + Abs(a[1] - b[1]) + Abs(a[2] - b[2]) + Abs(a[3] - b[3]);
}
// Compares the two vectors with their positions removed: (0,0)-(10,0) against (2,1)-(10,3)
// compares (10,0) with (8,2) and gives 4.
int ShapeDiff(const int16_t* a, const int16_t* b) {
  return Abs((a[2] - a[0]) - (b[2] - b[0])) + Abs((a[3] - a[1]) - (b[3] - b[1]));
}
// Requires exactly equal coordinates, so a gap of a single unit already counts as a pen-up in the
// passes below.
bool Connected(const int16_t* a, const int16_t* b) { return a[2] == b[0] && a[3] == b[1]; }
int GapLen(const int16_t* a, const int16_t* b) { return Abs(b[0] - a[2]) + Abs(b[1] - a[3]); }

// One chain shared out over the other single vector in proportion to the chain's lengths.
ChainResult ShareOut(const int16_t* single, const int16_t (*chain)[4], int m) {
  // The endpoint part looks only at the outer ends of the chain; its inner joints count through
  // the shape part alone.
  ChainResult r{};
  r.endpoint = Abs(single[0] - chain[0][0]) + Abs(single[1] - chain[0][1]) +
               Abs(single[2] - chain[m - 1][2]) + Abs(single[3] - chain[m - 1][3]);
  int lt = 0;
  for (int k = 0; k < m; ++k) lt += SegLen(chain[k]);
  int dx = single[2] - single[0], dy = single[3] - single[1];
  for (int k = 0; k < m; ++k) {
    int l = SegLen(chain[k]);
    int px = 0, py = 0;
    if (l != 0 && lt != 0) {
      // Each chain piece is held against its share of the single vector. With lengths 6 and 4 and
      // a single vector (10,0) the shares are (6,0) and (4,0). The division rounds toward zero, so
      // shares may add up to a little less than the whole.
      px = static_cast<int8_t>(l * dx / lt);
      py = static_cast<int8_t>(l * dy / lt);
    }
    r.shape += Abs((chain[k][2] - chain[k][0]) - px) + Abs((chain[k][3] - chain[k][1]) - py);
  }
  return r;
}

struct ChainPoint {
  int x, y;
};

// The point at chain length pos (scaled by mul) along a chain with lengths of at least 1.
ChainPoint PointAt(const int16_t (*c)[4], int n, const int* len, int64_t pos, int64_t mul) {
  int64_t acc = 0;
  for (int k = 0; k < n; ++k) {
    int64_t l = static_cast<int64_t>(len[k]) * mul;
    // The last segment also takes positions past the end, and the clamp on o then yields its end
    // point. Lengths of at least 1 keep the divisor l from being zero.
    if (pos <= acc + l || k == n - 1) {
      int64_t o = pos - acc;
      if (o < 0) o = 0;
      if (o > l) o = l;
      return {static_cast<int>(c[k][0] + (c[k][2] - c[k][0]) * o / l),
              static_cast<int>(c[k][1] + (c[k][3] - c[k][1]) * o / l)};
    }
    acc += l;
  }
  return {c[n - 1][2], c[n - 1][3]};
}

}  // namespace

ChainResult TegakiChainCost(const int16_t (*in)[4], int n, const int16_t (*tp)[4], int m) {
  ChainResult r{};
  // An empty chain gets the worst cost, so callers that look for a smaller total do not choose it.
  if (n < 1 || m < 1) {
    r.endpoint = 0x7FFF;
    r.total = 0x7FFF;
    return r;
  }
  if (n == 1 && m == 1) {
    r.endpoint = EndDist(in[0], tp[0]);
    r.shape = ShapeDiff(in[0], tp[0]);
  } else if (n == 1) {
    r = ShareOut(in[0], tp, m);
  } else if (m == 1) {
    r = ShareOut(tp[0], in, n);
  } else {
    int li[kMaxSegments], lt[kMaxSegments];
    int64_t si = 0, st = 0;
    // Zero-length segments count as length 1, because PointAt divides by these lengths. The sums
    // si and st use the same adjusted values, which keeps both chains ending at si × st.
    for (int k = 0; k < n; ++k) si += (li[k] = SegLen(in[k]) < 1 ? 1 : SegLen(in[k]));
    for (int k = 0; k < m; ++k) st += (lt[k] = SegLen(tp[k]) < 1 ? 1 : SegLen(tp[k]));
    // Cuts on the common scale si × st: input joints at ci × st, template joints at ct × si.
    struct Cut {
      int64_t pos;
      bool input_joint;
    };
    Cut cuts[2 * kMaxSegments];
    int nc = 0;
    int64_t ci = 0, ct = 0;
    int a = 0, b = 0;
    int64_t next_i = (n > 1) ? (ci + li[0]) * st : -1;
    int64_t next_t = (m > 1) ? (ct + lt[0]) * si : -1;
    // Merges the joints of both chains in rising order. Input lengths 6, 4 and template lengths 5,
    // 15 give si = 10 and st = 20: the input joint falls at 6 × 20 = 120, the template joint at 5
    // × 10 = 50, so the cuts are 50, then 120, on a scale of 200.
    while (a < n - 1 || b < m - 1) {
      if (a < n - 1 && (b >= m - 1 || next_i <= next_t)) {
        // Joints that fall on the same position become one cut, kept as an input joint, so both
        // chains must step on together or the position would be cut twice.
        bool same = b < m - 1 && next_i == next_t;
        cuts[nc++] = {next_i, true};
        ci += li[a++];
        next_i = a < n - 1 ? (ci + li[a]) * st : -1;
        if (same) {
          ct += lt[b++];
          next_t = b < m - 1 ? (ct + lt[b]) * si : -1;
        }
      } else {
        cuts[nc++] = {next_t, false};
        ct += lt[b++];
        next_t = b < m - 1 ? (ct + lt[b]) * si : -1;
      }
    }
    ChainPoint pi{in[0][0], in[0][1]}, pt{tp[0][0], tp[0][1]};
    r.endpoint = Abs(pi.x - pt.x) + Abs(pi.y - pt.y);
    // The nc cuts make nc + 1 parts; the extra round compares the last part, which ends at the
    // true chain ends rather than at an interpolated point.
    for (int k = 0; k <= nc; ++k) {
      ChainPoint qi, qt;
      if (k < nc) {
        qi = PointAt(in, n, li, cuts[k].pos, st);
        qt = PointAt(tp, m, lt, cuts[k].pos, si);
        // An input joint weighs double against the point facing it on the template, while the
        // outer ends weigh once. A cut made only by a template joint adds nothing here and counts
        // just in the shape part.
        if (cuts[k].input_joint) r.endpoint += 2 * (Abs(qi.x - qt.x) + Abs(qi.y - qt.y));
      } else {
        qi = {in[n - 1][2], in[n - 1][3]};
        qt = {tp[m - 1][2], tp[m - 1][3]};
        r.endpoint += Abs(qi.x - qt.x) + Abs(qi.y - qt.y);
      }
      r.shape += Abs((qi.x - pi.x) - (qt.x - pt.x)) + Abs((qi.y - pi.y) - (qt.y - pt.y));
      pi = qi;
      pt = qt;
    }
  }
  // The parts are capped separately, so each fits the 16-bit cost records, but their total can
  // still exceed 0x7FFF. This is why some joins test the total against 0x7FFF.
  if (r.endpoint > 0x7FFF) r.endpoint = 0x7FFF;
  if (r.shape > 0x7FFF) r.shape = 0x7FFF;
  r.total = r.endpoint + r.shape;
  return r;
}

// Must run after the segments are extracted and before any template is compared, since the passes
// read these lengths and the total without working them out again.
void PrepareInput(MatchInput* in) {
  in->total = 0;
  for (int i = 0; i < in->segs.count; ++i) {
    in->len[i] = static_cast<int16_t>(SegLen(in->segs.seg[i]));
    in->total += in->len[i];
  }
  SegmentStrokes(in->segs, in->stroke_of);
}

namespace {

// The working state of one template comparison.
struct Matching {
  const MatchInput& in;
  const STROKESEGS& t;
  MATCHMAP* map;
  int tlen[kMaxSegments];
  int16_t tstroke[kMaxSegments];
  int ttotal = 0;
  // Running parts of the distance: c2 holds endpoint costs and c4 shape costs of matched segments,
  // c6 the charge for unmatched template length, c8 the charge for unmatched input length, and c10
  // pen-up and bridging costs. Any pass that changes the map must keep these in step with it.
  int c2 = 0, c4 = 0, c6 = 0, c8 = 0, c10 = 0;

  Matching(const MatchInput& i, const STROKESEGS& tt, MATCHMAP* m) : in(i), t(tt), map(m) {}

  const int16_t* I(int i) const { return in.segs.seg[i]; }
  const int16_t* T(int k) const { return t.seg[k]; }
  int ni() const { return in.segs.count; }
  int nt() const { return t.count; }
  int8_t& IF(int i) { return map->input_map[i][0]; }
  int8_t& IL(int i) { return map->input_map[i][1]; }
  int8_t& TF(int k) { return map->template_map[k][0]; }
  int8_t& TL(int k) { return map->template_map[k][1]; }
  // The cost of a chain sits on the first template segment of its block; the others hold a
  // negative mark and count as 0, so summing over a block counts the chain once.
  int Cost(int k) const {
    const int16_t* c = map->template_cost[k];
    return c[0] < 0 ? 0 : c[0] + c[1];
  }

  // A matched neighbour's chain as a join option saw it: the other side's first and last
  // segment and the far end of this side's block.
  struct Side {
    bool seen = false;
    int first = 0, last = 0, end = 0;
  };

  // Adds the new cost without taking off an old one. A caller that re-pairs a segment which
  // already has a record must subtract that record first, as Pass6 does.
  void Pair(int ti, int ii, int d, int v) {
    TF(ti) = TL(ti) = static_cast<int8_t>(ii);
    IF(ii) = IL(ii) = static_cast<int8_t>(ti);
    map->template_cost[ti][0] = static_cast<int16_t>(d);
    map->template_cost[ti][1] = static_cast<int16_t>(v);
    c2 += d;
    c4 += v;
  }

  // Applies a chain of input a..b against template c..d in place of the records in c..d.
  void ApplyChain(int a, int b, int c, int d, const ChainResult& x) {
    // Sums the records being replaced so that c2 and c4 change only by the difference. The charges
    // for unmatched length in c6 and c8 are left to the caller, which knows what was free before.
    int se = 0, ss = 0;
    for (int k = c; k <= d; ++k)
      if (map->template_cost[k][0] >= 0) {
        se += map->template_cost[k][0];
        ss += map->template_cost[k][1];
      }
    c2 += x.endpoint - se;
    c4 += x.shape - ss;
    for (int k = c; k <= d; ++k) {
      map->template_cost[k][0] = map->template_cost[k][1] = -1;
      TF(k) = static_cast<int8_t>(a);
      TL(k) = static_cast<int8_t>(b);
    }
    map->template_cost[c][0] = static_cast<int16_t>(x.endpoint);
    map->template_cost[c][1] = static_cast<int16_t>(x.shape);
    for (int i = a; i <= b; ++i) {
      IF(i) = static_cast<int8_t>(c);
      IL(i) = static_cast<int8_t>(d);
    }
  }

  int RecCost(int c, int d) const {
    int s = 0;
    for (int k = c; k <= d; ++k) s += Cost(k);
    return s;
  }

  ChainResult Chain(int a, int b, int c, int d) const {
    return TegakiChainCost(in.segs.seg + a, b - a + 1, t.seg + c, d - c + 1);
  }

  // Pairs segments that are each other's nearest free partner, at a distance of at most 56.
  // Everything left over is charged twice its length, which later passes refund when they find a
  // use for the segment. Returns false when the template is too far off to be worth the other
  // passes.
  bool Pass1() {
    for (int k = 0; k < nt(); ++k) {
      int best = -1, bd = 57;
      for (int i = 0; i < ni(); ++i) {
        if (IF(i) != -1) continue;
        int d = EndDist(I(i), T(k));
        if (d < bd) {
          bd = d;
          best = i;
        }
      }
      bool paired = false;
      // A distance over 35 is also refused when it exceeds both lengths together: such short
      // pieces are not near each other in any useful sense.
      if (best >= 0 && !(in.len[best] + tlen[k] < bd && bd > 35)) {
        int back = -1, bb = 57;
        for (int j = 0; j < nt(); ++j) {
          if (TF(j) != -1) continue;
          int d = EndDist(I(best), T(j));
          if (d < bb) {
            bb = d;
            back = j;
          }
        }
        // Without this check from the input side, an earlier template segment could take an input
        // segment that fits a later one better.
        if (back == k) {
          Pair(k, best, bd, ShapeDiff(I(best), T(k)));
          paired = true;
        }
      }
      if (!paired) c6 += 2 * tlen[k];
      // With double charges this means that half of the template's length is unmatched: for a
      // total of 100, unmatched segments of 50 already give 100 and end the comparison. The input
      // gets the same test below.
      if (c6 >= ttotal) return false;
    }
    for (int i = 0; i < ni(); ++i)
      if (IF(i) == -1) c8 += 2 * in.len[i];
    return c8 < in.total;
  }

  // Unmatched single template segments: a direct pair, or a join with a neighbour's chain.
  void Pass2() {
    for (int k = 0; k < nt(); ++k) {
      if (TF(k) != -1 || tlen[k] == 0) continue;
      // The options compete on cost: kind 1 extends the block of the next segment backward, 2 the
      // block of the previous one forward, 3 merges both blocks, and the direct pair with si
      // stands apart.
      int best = 0x7FFF, kind = 0;
      ChainResult bx{};
      int ba = 0, bb = 0, bc = 0, bdd = 0;
      // S: the nearest unmatched input segment.
      int si = -1, sd = 0x7FFF;
      for (int i = 0; i < ni(); ++i) {
        if (IF(i) != -1) continue;
        int d = EndDist(I(i), T(k));
        // Looser than Pass1: the distance may reach up to 57, or anything below the two lengths
        // together.
        if ((d < in.len[i] + tlen[k] || d < 58) && d < sd) {
          sd = d;
          si = i;
        }
      }
      int s_cost = si >= 0 ? sd + ShapeDiff(I(si), T(k)) : 0x7FFF;
      Side next, prev;
      // A gap of up to 12 is still treated as a joint. The second test asks that the two segments
      // together lead more than 21 away from where they begin, so a stroke that doubles back is
      // not joined.
      if (k + 1 < nt() && TF(k + 1) >= 0 && GapLen(T(k), T(k + 1)) < 13 &&
          Abs(T(k + 1)[2] - T(k)[0]) + Abs(T(k + 1)[3] - T(k)[1]) > 21) {
        int a = TF(k + 1), b = TL(k + 1), d = IL(TF(k + 1));
        if (d >= k + 1) {
          next = {true, a, b, d};
          ChainResult x = Chain(a, b, k, d);
          // A join may not cost more than the records it replaces, so taking in the extra segment
          // never makes the neighbour's block dearer.
          if (x.total <= RecCost(k + 1, d) && x.total < 0x7FFF && x.total < best) {
            best = x.total, kind = 1, bx = x, ba = a, bb = b, bc = k, bdd = d;
          }
        }
      }
      if (k > 0 && TF(k - 1) >= 0 && GapLen(T(k - 1), T(k)) < 13 &&
          Abs(T(k)[2] - T(k - 1)[0]) + Abs(T(k)[3] - T(k - 1)[1]) > 21) {
        int a = TF(k - 1), b = TL(k - 1), f = IF(TF(k - 1));
        if (f >= 0 && f <= k - 1) {
          prev = {true, a, b, f};
          ChainResult x = Chain(a, b, f, k);
          if (x.total <= RecCost(f, k - 1) && x.total < best) {
            best = x.total, kind = 2, bx = x, ba = a, bb = b, bc = f, bdd = k;
          }
        }
      }
      // Both neighbours' input chains drawn as one line through the gap t fills.
      if (next.seen && prev.seen && prev.last < next.first && Connected(I(prev.last), I(next.first))) {
        // This merge is held only against the best option so far, not against the old records, so
        // it can be taken even when neither single join was.
        ChainResult x = Chain(prev.first, next.last, prev.end, next.end);
        if (x.total < best) {
          best = x.total, kind = 3, bx = x, ba = prev.first, bb = next.last, bc = prev.end,
          bdd = next.end;
        }
      }
      // A direct pair wins a tie with a join. It frees both sides, so both double charges from
      // Pass1 are taken back, whereas a join uses input that was already matched and refunds the
      // template only.
      if (si >= 0 && s_cost <= best) {
        Pair(k, si, sd, ShapeDiff(I(si), T(k)));
        c6 -= 2 * tlen[k];
        c8 -= 2 * in.len[si];
      } else if (kind != 0) {
        ApplyChain(ba, bb, bc, bdd, bx);
        c6 -= 2 * tlen[k];
      }
    }
  }

  // Unmatched single input segments joined to a connected neighbour's chain.
  void Pass3() {
    // The mirror of Pass2 with the input side growing. Here the joint must be exact, there is no
    // direct pair, and only c8 is refunded since the template segments were already matched.
    for (int i = 0; i < ni(); ++i) {
      if (IF(i) != -1 || in.len[i] == 0) continue;
      int best = 0x7FFF, kind = 0;
      ChainResult bx{};
      int ba = 0, bb = 0, bc = 0, bd = 0;
      Side next, prev;  // here first..last are template segments and end the input chain's end
      if (i + 1 < ni() && IF(i + 1) >= 0 && Connected(I(i), I(i + 1))) {
        int c = IF(i + 1), d = IL(i + 1), b = TL(IF(i + 1));
        if (b >= i + 1) {
          next = {true, c, d, b};
          ChainResult x = Chain(i, b, c, d);
          // Cost(c) is the whole block's record, because c is the first template segment of the
          // block and carries the cost for it.
          if (x.total <= Cost(c) && x.total < 0x7FFF) {
            best = x.total, kind = 1, bx = x, ba = i, bb = b, bc = c, bd = d;
          }
        }
      }
      if (i > 0 && IF(i - 1) >= 0 && Connected(I(i - 1), I(i))) {
        int c = IF(i - 1), d = IL(i - 1), a = TF(IF(i - 1));
        if (a >= 0 && a <= i - 1) {
          prev = {true, c, d, a};
          ChainResult x = Chain(a, i, c, d);
          if (x.total <= Cost(c) && x.total < best) {
            best = x.total, kind = 2, bx = x, ba = a, bb = i, bc = c, bd = d;
          }
        }
      }
      // Both neighbours' template chains meet: the piece i bridges them as one line.
      if (next.seen && prev.seen && prev.last < next.first && Connected(T(prev.last), T(next.first))) {
        ChainResult x = Chain(prev.end, next.end, prev.first, next.last);
        if (x.total < best) {
          best = x.total, kind = 3, bx = x, ba = prev.end, bb = next.end, bc = prev.first,
          bd = next.last;
        }
      }
      if (kind != 0) {
        ApplyChain(ba, bb, bc, bd, bx);
        c8 -= 2 * in.len[i];
      }
    }
  }

  // Unmatched template runs joined to a connected neighbour's chain.
  void Pass4() {
    // Works like Pass2 but moves a whole run t0..e at once, which helps where one segment alone
    // would not fit its neighbour. Joints must be exact here, and a run is either taken in
    // completely or left as it was.
    int t0 = 0;
    while (t0 < nt()) {
      if (TF(t0) != -1 || tlen[t0] == 0) {
        ++t0;
        continue;
      }
      int e = t0;
      while (e + 1 < nt() && TF(e + 1) == -1 && Connected(T(e), T(e + 1))) ++e;
      int best = 0x7FFF, kind = 0;
      ChainResult bx{};
      int ba = 0, bb = 0, bc = 0, bd = 0;
      Side next, prev;
      if (e + 1 < nt() && TF(e + 1) >= 0 && Connected(T(e), T(e + 1))) {
        int a = TF(e + 1), b = TL(e + 1), d = IL(TF(e + 1));
        if (d >= e + 1) {
          next = {true, a, b, d};
          ChainResult x = Chain(a, b, t0, d);
          if (x.total <= RecCost(e + 1, d) && x.total < 0x7FFF) {
            best = x.total, kind = 1, bx = x, ba = a, bb = b, bc = t0, bd = d;
          }
        }
      }
      if (t0 > 0 && TF(t0 - 1) >= 0 && Connected(T(t0 - 1), T(t0))) {
        int a = TF(t0 - 1), b = TL(t0 - 1), f = IF(TF(t0 - 1));
        if (f >= 0 && f <= t0 - 1) {
          prev = {true, a, b, f};
          ChainResult x = Chain(a, b, f, e);
          if (x.total <= RecCost(f, t0 - 1) && x.total < best) {
            best = x.total, kind = 2, bx = x, ba = a, bb = b, bc = f, bd = e;
          }
        }
      }
      if (next.seen && prev.seen && prev.last < next.first && Connected(I(prev.last), I(next.first))) {
        ChainResult x = Chain(prev.first, next.last, prev.end, next.end);
        if (x.total < best) {
          best = x.total, kind = 3, bx = x, ba = prev.first, bb = next.last, bc = prev.end,
          bd = next.end;
        }
      }
      if (kind != 0) {
        ApplyChain(ba, bb, bc, bd, bx);
        // Each segment of the run was charged separately in Pass1, so each is refunded;
        // zero-length ones were charged 0 and change nothing.
        for (int k = t0; k <= e; ++k) c6 -= 2 * tlen[k];
      }
      t0 = e + 1;
    }
  }

  // At a template pen-up whose two sides took input chains in the crossed order, the writer may
  // have drawn the two parts the other way round: the input's own pen-up then fits the
  // template's better than the one between the chains as matched, and the swap is kept when
  // both chains cost less against the other side.
  void Pass5() {
    for (int t0 = 0; t0 + 1 < nt(); ++t0) {
      if (Connected(T(t0), T(t0 + 1))) continue;
      int l = TL(t0), f = TF(t0 + 1);
      if (l < 0 || f < 0 || l == f) continue;
      int a = TF(t0), b = TL(t0 + 1);
      if (a < 0 || b < 0 || a > l || f > b) continue;
      int r = IF(a), e = IL(f);
      // Only whole blocks split exactly at this pen-up can trade places.
      if (r < 0 || r > t0 || e <= t0 || IL(l) != t0 || IF(f) != t0 + 1) continue;
      // Three pen moves are compared: g is the template's, i leads from the first chain to the
      // second as matched, and c is the move if the second chain were drawn first. The swap goes
      // on only when c is strictly closer to g.
      int gx = T(t0 + 1)[0] - T(t0)[2], gy = T(t0 + 1)[1] - T(t0)[3];
      int ix = I(f)[0] - I(l)[2], iy = I(f)[1] - I(l)[3];
      int cx = I(a)[0] - I(b)[2], cy = I(a)[1] - I(b)[3];
      if (Abs(cx - gx) + Abs(cy - gy) >= Abs(ix - gx) + Abs(iy - gy)) continue;
      ChainResult x1 = Chain(f, b, r, t0);
      ChainResult x2 = Chain(a, l, t0 + 1, e);
      if (x1.total + x2.total >= RecCost(r, t0) + RecCost(t0 + 1, e)) continue;
      // Both costs are worked out before either block changes. Each call removes only the records
      // of its own template range, so the first call leaves the second range's records intact for
      // the second one.
      ApplyChain(f, b, r, t0, x1);
      ApplyChain(a, l, t0 + 1, e, x2);
    }
  }

  // A template segment left unmatched takes the input segment nearest to it from another
  // template segment when that costs less than leaving it unmatched.
  void Pass6() {
    for (int t0 = 0; t0 < nt(); ++t0) {
      if (TF(t0) != -1 || tlen[t0] == 0) continue;
      int i = -1, di = 0x7FFF;
      for (int x = 0; x < ni(); ++x) {
        int d = EndDist(I(x), T(t0));
        if (d < di) di = d, i = x;
      }
      // Only a segment in a plain one-to-one pair may be taken over; pulling one piece out of a
      // longer chain would leave the rest of the chain without a valid cost.
      if (i < 0 || IF(i) < 0 || IF(i) != IL(i)) continue;
      int k = IF(i);
      if (TF(k) != i || TL(k) != i || map->template_cost[k][0] < 0) continue;
      int j = -1, dj = 0x7FFF;
      for (int x = 0; x < ni(); ++x) {
        if (IF(x) != -1 || in.len[x] == 0) continue;
        int d = EndDist(I(x), T(k));
        if (d < dj) dj = d, j = x;
      }
      const int vi = ShapeDiff(I(i), T(t0));
      const int lj = j >= 0 ? in.len[j] : 0;
      // Three outcomes are priced, with j as the nearest free input segment. For lengths t0 = 20
      // and k = 5, no j, Cost(k) = 15 and di + vi = 12: now is 40 + 15 = 55, swap is ruled out,
      // and drop is 12 + 10 = 22, so k gives up its partner.
      const int now = 2 * (tlen[t0] + lj) + Cost(k);
      const int swap = j >= 0 ? dj + ShapeDiff(I(j), T(k)) + di + vi : 0x7FFF;
      const int drop = di + vi + 2 * (tlen[k] + lj);
      if (swap < now && swap < drop) {
        // The old record must come off before Pair overwrites it, or its cost would stay in the
        // sums for good.
        c2 -= map->template_cost[k][0];
        c4 -= map->template_cost[k][1];
        Pair(t0, i, di, vi);
        Pair(k, j, dj, ShapeDiff(I(j), T(k)));
        c6 -= 2 * tlen[t0];
        c8 -= 2 * lj;
      } else if (drop < now && drop < swap) {
        c2 -= map->template_cost[k][0];
        c4 -= map->template_cost[k][1];
        // k is cleared before i moves to t0, so that no two template segments claim the same input
        // segment; k then carries the double charge that t0 loses.
        TF(k) = TL(k) = -1;
        map->template_cost[k][0] = map->template_cost[k][1] = -1;
        Pair(t0, i, di, vi);
        c6 += 2 * (tlen[k] - tlen[t0]);
      }
    }
  }

  // Unmatched input runs: charged once more, or bridging a pen-up of the template.
  void Pass7() {
    int i = 0;
    while (i < ni()) {
      if (IF(i) != -1 || in.len[i] == 0) {
        ++i;
        continue;
      }
      int e = i;
      while (e + 1 < ni() && IF(e + 1) == -1 && Connected(I(e), I(e + 1))) ++e;
      int run = 0;
      for (int k = i; k <= e; ++k) run += in.len[k];
      bool f1 = e + 1 < ni() && IF(e + 1) >= 0 && Connected(I(e), I(e + 1));
      bool f2 = i > 0 && IF(i - 1) >= 0 && Connected(I(i - 1), I(i));
      if (!f1 && !f2) {
        // A run tied to no matched neighbour now costs three times its length instead of twice.
        c8 += run;
      } else if (f1 && f2) {
        int n = IF(e + 1), p = IL(i - 1);
        // The bridge makes sense only if the template lifts the pen between p and n. If either
        // side carries on without a gap, the run is surplus ink and is charged once more.
        bool plain = Connected(T(p), T(n)) || (n > 0 && Connected(T(n - 1), T(n))) ||
                     (p + 1 < nt() && Connected(T(p), T(p + 1)));
        if (plain) {
          c8 += run;
        } else {
          // The template's pen-up is treated as a drawn line, so ink that links two strokes is
          // priced by how well it follows the pen's path between them.
          int16_t bridge[1][4] = {{T(p)[2], T(p)[3], T(n)[0], T(n)[1]}};
          ChainResult x = TegakiChainCost(in.segs.seg + i, e - i + 1, bridge, 1);
          c10 += x.total;
          for (int k = i; k <= e; ++k) {
            c8 -= 2 * in.len[k];
            // The mark -2 means absorbed: later passes see neither a match nor a free segment, so
            // the piece is not charged again.
            IF(k) = IL(k) = -2;
          }
        }
      } else if (i == e && in.len[i] < 31 && (f2 ? i + 1 < ni() && IF(i + 1) >= 0
                                                   : i > 0 && IF(i - 1) >= 0)) {
        // A short piece hanging off one chain with the other neighbour matched across a pen-up:
        // the piece and the pen-up beside it may together be the template's pen-up.
        int p = IL(i - 1), n = IF(i + 1);
        bool plain = Connected(T(p), T(n)) || (n > 0 && Connected(T(n - 1), T(n))) ||
                     (p + 1 < nt() && Connected(T(p), T(p + 1)));
        if (!plain) {
          int16_t bridge[1][4] = {{T(p)[2], T(p)[3], T(n)[0], T(n)[1]}};
          int16_t pieces[2][4];
          const int16_t* seg = I(i);
          const int16_t* other = f2 ? I(i + 1) : I(i - 1);
          int16_t gap[4];
          if (f2) {
            gap[0] = seg[2], gap[1] = seg[3], gap[2] = other[0], gap[3] = other[1];
          } else {
            gap[0] = other[2], gap[1] = other[3], gap[2] = seg[0], gap[3] = seg[1];
          }
          // The two pieces must run in drawing order: the ink comes first when it hangs on the
          // previous chain, and the gap comes first when it hangs on the next one.
          for (int c = 0; c < 4; ++c) {
            pieces[f2 ? 0 : 1][c] = seg[c];
            pieces[f2 ? 1 : 0][c] = gap[c];
          }
          ChainResult x = TegakiChainCost(pieces, 2, bridge, 1);
          c10 += x.total;
          c8 -= 2 * in.len[i];
          IF(i) = IL(i) = -2;
        }
      }
      i = e + 1;
    }
  }

  // Input pen-ups inside one template stroke.
  void Pass8() {
    for (int i = 0; i + 1 < ni(); ++i) {
      if (Connected(I(i), I(i + 1))) continue;
      int a = IL(i), b = IF(i + 1);
      if (a < 0 || b < 0) continue;
      // The template draws this part in one stroke, so the length of the writer's lift is added.
      // If either neighbour is unmatched or absorbed, nothing is added.
      if (tstroke[a] == tstroke[b]) c8 += GapLen(I(i), I(i + 1));
    }
  }

  // Template pen-ups compared with the input's.
  void Pass9() {
    // s gathers the differences and k counts the pen-ups that could really be compared; whole gaps
    // added for lack of a match do not raise k.
    int s = 0, k = 0;
    for (int tt = 0; tt + 1 < nt(); ++tt) {
      if (Connected(T(tt), T(tt + 1))) continue;
      int l = TL(tt), f = TF(tt + 1);
      int gx = T(tt + 1)[0] - T(tt)[2], gy = T(tt + 1)[1] - T(tt)[3];
      int g = Abs(gx) + Abs(gy);
      if (l >= 0 && f >= 0) {
        // When one input segment covers both sides, the writer ran through the pen-up without
        // lifting, and nothing is charged here.
        if (l != f) {
          int ix = I(f)[0] - I(l)[2], iy = I(f)[1] - I(l)[3];
          s += Abs(ix - gx) + Abs(iy - gy);
          ++k;
        }
      } else if (l == -2 || f == -2) {
        // absorbed on one side: nothing
      } else if (l == -1 && f >= 0) {
        // A free segment before the pen-up can be absorbed only if it is short, at most 30, and
        // follows a matched one. If it follows that one across another pen-up, nothing is added,
        // because the step before has already charged both gaps.
        if (tt == 0 || TF(tt - 1) < 0 || tlen[tt] > 30) {
          s += g;
        } else if (Connected(T(tt - 1), T(tt))) {
          int p = TL(tt - 1);
          int16_t single[1][4] = {{I(p)[2], I(p)[3], I(f)[0], I(f)[1]}};
          int16_t tc[2][4] = {{T(tt)[0], T(tt)[1], T(tt)[2], T(tt)[3]},
                              {T(tt)[2], T(tt)[3], T(tt + 1)[0], T(tt + 1)[1]}};
          ChainResult x = TegakiChainCost(single, 1, tc, 2);
          // Absorbing the segment refunds its double charge and keeps Pass10 from treating it as
          // unmatched.
          TF(tt) = TL(tt) = -2;
          s += x.shape;
          ++k;
          c6 -= 2 * tlen[tt];
        }
      } else if (l >= 0 && f == -1) {
        // The mirror case, with the free segment after the pen-up. If a second pen-up follows it,
        // both gaps are charged here together, and the next step relies on that.
        if (tt + 2 < nt() && TF(tt + 2) >= 0 && tlen[tt + 1] < 31) {
          if (Connected(T(tt + 1), T(tt + 2))) {
            int n = TF(tt + 2);
            int16_t single[1][4] = {{I(l)[2], I(l)[3], I(n)[0], I(n)[1]}};
            int16_t tc[2][4] = {{T(tt)[2], T(tt)[3], T(tt + 1)[0], T(tt + 1)[1]},
                                {T(tt + 1)[0], T(tt + 1)[1], T(tt + 1)[2], T(tt + 1)[3]}};
            ChainResult x = TegakiChainCost(single, 1, tc, 2);
            TF(tt + 1) = TL(tt + 1) = -2;
            s += x.shape;
            ++k;
            c6 -= 2 * tlen[tt + 1];
          } else {
            s += g + GapLen(T(tt + 1), T(tt + 2));
          }
        } else {
          s += g;
        }
      } else {
        s += g;
      }
    }
    s = static_cast<int16_t>(s);
    // Turns the sum into an average per compared pen-up, then scales it to the number of pen-ups
    // in the input: s = 30 over k = 2 with 4 input strokes gives 3 × 30 / 2 = 45. An input of one
    // stroke keeps the plain sum.
    if (k != 0 && in.segs.strokes != 1) s = (in.segs.strokes - 1) * s / k;
    c10 += s;
  }

  // Template runs left unmatched.
  void Pass10() {
    int k = 0;
    while (k < nt()) {
      if (TF(k) != -1 || tlen[k] == 0) {
        ++k;
        continue;
      }
      int e = k;
      while (e + 1 < nt() && TF(e + 1) == -1 && Connected(T(e), T(e + 1))) ++e;
      int run = 0;
      for (int j = k; j <= e; ++j) run += tlen[j];
      bool f1 = e + 1 < nt() && TF(e + 1) >= 0 && Connected(T(e), T(e + 1));
      bool f2 = k > 0 && TF(k - 1) >= 0 && Connected(T(k - 1), T(k));
      // Adjusts the double charge by position. A free run of length 10 ends up costing 30 when it
      // stands alone, 10 when it is a single segment trailing a matched one, and 20 otherwise.
      if (!f1 && !f2)
        c6 += run;
      else if (!f1 && f2 && e == k && tlen[k] < 17)
        c6 -= tlen[k];
      k = e + 1;
    }
  }
};

}  // namespace

namespace {

// The order of a horizontal and a vertical step emitted together after vector (x, y).
bool VerticalFirst(int x, int y, int sense) {
  // Opposite means that x and y differ in sign; a zero in either makes it false. With sense > 0
  // the vector (5,-3) puts the vertical step first and (5,3) the horizontal one.
  const bool opposite = (x > 0 && y < 0) || (x < 0 && y > 0);
  return sense > 0 ? opposite : !opposite;
}

void EmitBoth(std::vector<StairStep>* out, int X, int Y, bool verticalFirst) {
  if (verticalFirst) {
    out->push_back({0, Y});
    out->push_back({X, 0});
  } else {
    out->push_back({X, 0});
    out->push_back({0, Y});
  }
}

}  // namespace

// Reduces a curve to horizontal and vertical steps, each running as far as the curve keeps its
// direction on that axis. For (5,3), (2,4), (-3,6) with sense 1, x turns at the third vector, so
// the steps are (7,0), (0,13), (-3,0).
std::vector<StairStep> TegakiStaircase(const int16_t (*segs)[4], int n, int sense) {
  std::vector<StairStep> out;
  if (n <= 0) return out;
  int px = segs[0][2] - segs[0][0], py = segs[0][3] - segs[0][1];
  int X = px, Y = py;
  for (int k = 1; k < n; ++k) {
    const int vx = segs[k][2] - segs[k][0], vy = segs[k][3] - segs[k][1];
    // A turn needs a strict change of sign from the vector just before, so a zero component never
    // makes one.
    const bool turnX = (px > 0 && vx < 0) || (px < 0 && vx > 0);
    const bool turnY = (py > 0 && vy < 0) || (py < 0 && vy > 0);
    if (!turnX && !turnY) {
      X += vx, Y += vy;
    } else if (turnX && !turnY) {
      // Only the axis that turned is written out. The other keeps adding up, so one long rise is
      // not split by a sideways turn.
      out.push_back({X, 0});
      X = vx, Y += vy;
    } else if (turnY && !turnX) {
      out.push_back({0, Y});
      Y = vy, X += vx;
    } else {
      EmitBoth(&out, X, Y, VerticalFirst(vx, vy, sense));
      X = vx, Y = vy;
    }
    px = vx, py = vy;
  }
  EmitBoth(&out, X, Y, VerticalFirst(px, py, sense));
  return out;
}

// Walks both staircases from their start points, adding up how far apart the corners lie and how
// much paired steps differ. The first steps are lined up beforehand, since an extra hook on one
// side would shift every later pair.
ChainResult TegakiCompareStaircases(int tx, int ty, const std::vector<StairStep>& ts, int ix,
                                    int iy, const std::vector<StairStep>& is) {
  int ep = Abs(tx - ix) + Abs(ty - iy), sh = 0;
  size_t ti = 0, ii = 0;
  if (!ts.empty() && !is.empty()) {
    // Align the first steps: one side's first step may be a hook the other lacks.
    const StairStep& t0 = ts[0];
    const StairStep& i0 = is[0];
    const bool hasSecond = is.size() > 1;
    int skip = 0;  // 1 template, 2 input
    bool vertical = true;
    if (t0.y > 0 && i0.y <= 0) {
      // The input's first step counts as the hook when its second step goes the template's way;
      // otherwise the template's step is skipped. Template (0,8), (5,0) against input (2,0),
      // (0,7), (5,0) skips the (2,0) at a shape cost of 2, then pairs 8 with 7 and 5 with 5.
      skip = hasSecond && is[1].y > 0 ? 2 : 1;
    } else if (t0.y < 0 && i0.y >= 0) {
      skip = hasSecond && is[1].y < 0 ? 2 : 1;
    } else {
      vertical = false;
      if (t0.x > 0 && i0.x <= 0) {
        skip = hasSecond && is[1].x > 0 ? 2 : 1;
      } else if (t0.x < 0 && i0.x >= 0) {
        skip = hasSecond && is[1].x < 0 ? 2 : 1;
      }
    }
    if (skip == 1) {
      if (vertical) {
        sh += Abs(t0.y), ty += t0.y;
      } else {
        sh += Abs(t0.x), tx += t0.x;
      }
      ti = 1;
    } else if (skip == 2) {
      if (vertical) {
        sh += Abs(i0.x), ix += i0.x;
      } else {
        sh += Abs(i0.y), iy += i0.y;
      }
      ii = 1;
    }
  }
  ep += Abs(tx - ix) + Abs(ty - iy);
  for (; ti < ts.size() && ii < is.size(); ++ti, ++ii) {
    // The template's step decides which axis is compared, so an input step along the other axis
    // counts as a step of 0.
    if (ts[ti].x != 0) {
      sh += Abs(ts[ti].x - is[ii].x);
      tx += ts[ti].x, ix += is[ii].x;
    } else {
      sh += Abs(ts[ti].y - is[ii].y);
      ty += ts[ti].y, iy += is[ii].y;
    }
    ep += Abs(tx - ix) + Abs(ty - iy);
  }
  if (ti < ts.size()) {
    // Of the steps left over on the longer side, just the first is charged.
    sh += Abs(ts[ti].x) + Abs(ts[ti].y);
    tx += ts[ti].x, ty += ts[ti].y;
    ep += Abs(tx - ix) + Abs(ty - iy);
  } else if (ii < is.size()) {
    sh += Abs(is[ii].x) + Abs(is[ii].y);
    ix += is[ii].x, iy += is[ii].y;
    ep += Abs(tx - ix) + Abs(ty - iy);
  }
  return {ep + sh, ep, sh};
}

// Marks the template segments where both sides bend the same way. In runs, 2 × sense opens a run,
// sense continues it and 3 × sense ends it; 0 means no shared curve. It reads the finished map, so
// it has to follow the matching passes.
void TegakiCurlRuns(const STROKESEGS& t, const int8_t* tm, const STROKESEGS& in,
                    const int8_t* im, const MATCHMAP& map, int8_t* runs) {
  const int nt = t.count, ni = in.count;
  for (int k = 0; k < nt; ++k) runs[k] = 0;
  auto first = [&](int k) { return static_cast<int>(map.template_map[k][0]); };
  auto last = [&](int k) { return static_cast<int>(map.template_map[k][1]); };
  // Segment l qualifies if its whole input chain, and the whole template block that the chain
  // belongs to, bend with the given sense.
  auto passes = [&](int l, int sense, bool open) {
    const int a = first(l), b = last(l);
    if (a < 0 || b < a || b >= ni) return false;
    for (int i = a; i <= b; ++i)
      if (Sign(im[i]) != sense) return false;
    const int c = map.input_map[a][0], d = map.input_map[a][1];
    if (c < 0 || d < c || d >= nt) return false;
    for (int k = c; k <= d; ++k)
      if (Sign(tm[k]) != sense) return false;
    // Within an open run the input must go on without a hole: l shares the chain of l - 1 or
    // begins right after it.
    return !open || a == first(l - 1) || a == last(l - 1) + 1;
  };
  int l = 0;
  while (l < nt) {
    if (tm[l] != 2 && tm[l] != -2) {
      ++l;
      continue;
    }
    const int sense = Sign(tm[l]);
    bool open = false;
    int start = -1, marked = -1;
    auto close = [&](int at) {
      // A run that would close on its own start is wiped out, as a single segment makes no curve.
      runs[at] = static_cast<int8_t>(at == start ? 0 : 3 * sense);
      open = false;
    };
    int k = l;
    for (; k < nt && Sign(tm[k]) == sense; ++k) {
      if (passes(k, sense, open)) {
        if (!open) {
          runs[k] = static_cast<int8_t>(2 * sense);
          open = true;
          start = k;
        } else {
          runs[k] = static_cast<int8_t>(sense);
        }
        marked = k;
        const int b = last(k);
        // The end of the curve on either side ends the run, even if the other side bends on.
        if (tm[k] == 3 * sense || (b >= 0 && im[b] == 3 * sense)) {
          runs[k] = static_cast<int8_t>(3 * sense);
          open = false;
        }
      } else if (open && k != 1) {
        close(k - 1);
      }
    }
    if (open && marked >= 0) close(marked);
    // The segment where the walk stopped is not a start: resume after it.
    l = k + 1;
  }
  // Clean-up: keep runs that begin with a start mark and span at least three segments.
  bool keep[kMaxSegments] = {};
  for (int k = 0; k < nt; ++k) {
    if (runs[k] != 2 && runs[k] != -2) continue;
    const int sense = Sign(runs[k]);
    int e = k;
    while (e + 1 < nt && runs[e] != 3 * sense && runs[e + 1] != 0 && Sign(runs[e + 1]) == sense &&
           runs[e + 1] != 2 * sense)
      ++e;
    // The marks 2, 1, 3 survive this test; 2, 3 spans only two segments and is cleared below.
    if (e - k + 1 >= 3)
      for (int j = k; j <= e; ++j) keep[j] = true;
    k = e;
  }
  for (int k = 0; k < nt; ++k)
    if (!keep[k]) runs[k] = 0;
}

namespace {

// Curved runs that both sides draw with the same sense are compared step by step as
// staircases; where that fits better than the records the passes left, the difference lowers
// the distance (never raises it).
int CurlTerm(const MatchInput& in, const STROKESEGS& t, MATCHMAP* map) {
  int8_t tm[kMaxSegments], im[kMaxSegments], runs[kMaxSegments];
  TegakiCurlMarks(t, tm);
  TegakiCurlMarks(in.segs, im);
  TegakiCurlRuns(t, tm, in.segs, im, *map, runs);
  int term = 0;
  for (int s = 0; s < t.count; ++s) {
    if (runs[s] != 2 && runs[s] != -2) continue;
    const int sense = runs[s] > 0 ? 1 : -1;
    int e = s + 1;
    while (e < t.count && runs[e] != 3 * sense) ++e;
    if (e >= t.count) break;
    int a = map->template_map[s][0];
    // An end segment of the run may have no partner, so the neighbour inside the run stands in for
    // it at both ends.
    if (a < 0 && s + 1 <= e) a = map->template_map[s + 1][0];
    int b = map->template_map[e][1];
    if (b < 0 && e - 1 >= s) b = map->template_map[e - 1][1];
    if (a < 0 || b < 0 || b < a || b >= in.segs.count) {
      s = e;
      continue;
    }
    // g may lie before s when the block of a starts earlier. Taking the first segment of b's block
    // for h is enough, because the block's cost is recorded there.
    const int g = map->input_map[a][0], h = map->input_map[b][0];
    if (g < 0 || h < g || h >= t.count) {
      s = e;
      continue;
    }
    const ChainResult x = TegakiCompareStaircases(
        t.seg[s][0], t.seg[s][1], TegakiStaircase(t.seg + s, e - s + 1, sense),
        in.segs.seg[a][0], in.segs.seg[a][1], TegakiStaircase(in.segs.seg + a, b - a + 1, sense));
    int E = 0, V = 0;
    for (int k = g; k <= h; ++k) {
      if (map->template_cost[k][0] < 0) continue;
      E += map->template_cost[k][0];
      V += map->template_cost[k][1];
    }
    // Records of 40 + 25 = 65 against a staircase cost of 50 add -15. The new cost goes to segment
    // g, and the rest are marked so that they are not counted beside it.
    if (x.total < E + V) {
      term += x.total - (E + V);
      map->template_cost[g][0] = static_cast<int16_t>(x.endpoint);
      map->template_cost[g][1] = static_cast<int16_t>(x.shape);
      for (int k = g + 1; k <= h; ++k) map->template_cost[k][0] = map->template_cost[k][1] = -2;
    }
    s = e;
  }
  return term;
}

}  // namespace

// Fills the map and returns a distance from 0 to 0x7FFF, where 0x7FFF also stands for a template
// refused by Pass1. In that case the map holds only the pairs made up to that point.
int TegakiTemplateCost(const MatchInput& in, const STROKESEGS& t, MATCHMAP* map) {
  std::memset(map->input_map, -1, sizeof map->input_map);
  std::memset(map->template_map, -1, sizeof map->template_map);
  for (auto& c : map->template_cost) c[0] = c[1] = -1;
  Matching m(in, t, map);
  for (int k = 0; k < t.count; ++k) {
    m.tlen[k] = SegLen(t.seg[k]);
    m.ttotal += m.tlen[k];
  }
  SegmentStrokes(t, m.tstroke);
  int raw = 0x7FFF;
  if (m.Pass1()) {
    // Joins come first, then the exchanges of partners, and only then the extra charges: Pass7 to
    // Pass10 judge what is still free, so a join made after them would leave those charges behind.
    m.Pass2();
    m.Pass3();
    m.Pass4();
    m.Pass5();
    m.Pass6();
    m.Pass7();
    m.Pass8();
    m.Pass9();
    m.Pass10();
    raw = m.c2 + m.c4 + m.c6 + m.c8 + m.c10;
    // The curve comparison is limited to simple characters of at most 4 strokes and 10 segments.
    // Its result is zero or negative, hence the lower bound below.
    if (in.segs.strokes <= 4 && in.segs.count <= 10) raw += CurlTerm(in, t, map);
    if (raw > 0x7FFF) raw = 0x7FFF;
    if (raw < 0) raw = 0;
  }
  map->input_unmatched = static_cast<int16_t>(m.c8);
  map->template_unmatched = static_cast<int16_t>(m.c6);
  map->extra = static_cast<int16_t>(m.c10);
  return raw;
}

void EmptyCandidates(HWCANDLIST* list) {
  for (auto& s : list->slot) {
    s.score = kNoScore;
    s.code = 0x8140;
    s.dic = nullptr;
    s.template_ref = nullptr;
  }
}

namespace {

// Scans from the back and moves only on a strictly higher score, so among equals the last slot is
// replaced first.
int WorstSlot(const HWCANDLIST& l) {
  int w = kCandidateSlots - 1;
  for (int i = kCandidateSlots - 2; i >= 0; --i)
    if (l.slot[i].score > l.slot[w].score) w = i;
  return w;
}

void Empty(HWCANDIDATE* s) {
  // Only score and code are reset. The other fields keep their old values, so a slot must be
  // recognised as free by the code 0x8140.
  s->score = kNoScore;
  s->code = 0x8140;
}

}  // namespace

// Starts two below the stroke count, with one place taken out above 15: 5 strokes give 3, 17 and
// 18 both give 15, 22 gives 19, and 23 or more give 20.
int TegakiFirstBucket(int strokes) {
  int b0 = strokes - 2;
  if (b0 < 0) return 0;
  if (b0 > 20) return 20;
  return b0 > 15 ? b0 - 1 : b0;
}

// The allowed range of segments widens with the template's extra strokes. With 5 strokes and 10
// segments written, a template of 9 strokes has d = 2 and may have 4 to 15 segments; one of 4
// strokes has d = -1 and may have 7 to 13.
bool TegakiPreFilter(int in_strokes, int in_segs, int t_strokes, int t_segs) {
  int d = (t_strokes - in_strokes) >> 1;  // halved toward minus infinity
  return in_segs - d - 4 <= t_segs && t_segs <= in_segs + (d >> 1) + 4;
}

// Adds to the list instead of starting it afresh, so candidates from several dictionaries compete
// for the same slots. The list must have been emptied before the first call.
void TegakiMatchDic(const MatchInput& in, const PTNDICENTRY& e, HWCANDLIST* list) {
  int worst = WorstSlot(*list);
  int strokes = in.segs.strokes;
  int b0 = TegakiFirstBucket(strokes);
  PtnTemplate tp;
  MATCHMAP map;
  for (int b = b0; b <= 20; ++b) {
    uint32_t pos = 0;
    int count = PtnDictionaries::BucketCount(e, b, &pos);
    for (int k = 0; k < count; ++k) {
      // pos moves on through the bucket as templates are read, so templates must be read in order,
      // even those the filter then drops.
      if (!PtnDictionaries::ReadTemplate(e, &pos, &tp)) break;
      if (!TegakiPreFilter(strokes, in.segs.count, tp.segs.strokes, tp.segs.count)) continue;
      int t = TegakiTemplateCost(in, tp.segs, &map);
      if (t < kNoScore)
        t = WeighedDistance(t, tp.code, e.class_mask, tp.segs.strokes, strokes, e.flags);
      // The worst kept score is the bar to clear, and a tie leaves the older candidate in place.
      // After each replacement the worst slot has to be found again.
      if (t < list->slot[worst].score) {
        HWCANDIDATE& s = list->slot[worst];
        s.score = static_cast<int16_t>(t);
        s.code = tp.code;
        s.map = map;
        s.template_strokes = tp.segs.strokes;
        s.template_segments = tp.segs.count;
        s.dic_kind = static_cast<int16_t>(e.kind);
        s.class_mask = e.class_mask;
        s.dic_flags = e.flags;
        s.template_ordinal = static_cast<int16_t>(k + 1);
        // The slot keeps a pointer to the dictionary entry, which therefore has to outlive the
        // list.
        s.dic = &e;
        s.template_ref = tp.where;
        worst = WorstSlot(*list);
      }
    }
  }
  // Stable exchange sort by score.
  for (int i = 1; i < kCandidateSlots; ++i)
    for (int j = i; j > 0 && list->slot[j].score < list->slot[j - 1].score; --j)
      std::swap(list->slot[j], list->slot[j - 1]);
  // As the list is sorted, the first slot with a given code has its best score, and the later ones
  // can go. This must follow the sort.
  for (int i = 0; i < 10; ++i) {
    if (list->slot[i].code == 0x8140) continue;
    for (int j = i + 1; j < kCandidateSlots; ++j)
      if (list->slot[j].code == list->slot[i].code) Empty(&list->slot[j]);
  }
  // Closes the holes left by the removed duplicates with the next filled slot, which keeps the
  // first ten in score order.
  for (int i = 0; i < 10; ++i) {
    if (list->slot[i].code != 0x8140) continue;
    int j = i + 1;
    while (j < kCandidateSlots && list->slot[j].code == 0x8140) ++j;
    if (j >= kCandidateSlots) break;
    list->slot[i] = list->slot[j];
    Empty(&list->slot[j]);
  }
}

namespace {
// Both tables are indexed by stroke count. kBase is the raw distance that maps to 1200, and kScale
// is the distance worth 269 points; a zero scale marks a count that has no scaling.
const int kBase[32] = {32767, 98,  130, 180, 240, 301, 355, 396, 419, 456, 487,
                       508,   537, 549, 577, 615, 630, 660, 683, 691, 705, 809,
                       873,   765, 877, 877, 877, 877, 877, 877, 877, 0};
const int kScale[32] = {32767, 52,  53,  56,  74,  83,  92,  98,  98,  98,  102,
                        107,   103, 106, 105, 113, 109, 111, 111, 111, 111, 111,
                        111,   111, 111, 111, 111, 111, 111, 111, 111, 0};
}  // namespace

// Makes distances comparable between characters of different stroke counts. For n = 5 a raw 301
// gives 1200, and a raw 384, one scale of 83 above it, gives 1469.
int TegakiScaleScore(int raw, int n) {
  if (n < 0 || n > 31 || kScale[n] == 0) return kNoScore;
  int s = (raw - kBase[n]) * 269 / kScale[n] + 1200;
  return s >= 32767 ? kNoScore : s;
}

void TegakiScaleScores(HWCANDLIST* list, int n) {
  for (auto& s : list->slot) {
    int v = TegakiScaleScore(s.score, n);
    s.score = static_cast<int16_t>(v < -32768 ? -32768 : v);
  }
}

void TegakiMatchAll(const StrokeList& strokes, const std::vector<const PTNDICENTRY*>& sel,
                    HWCANDLIST* list, STROKESTATS* stats, int n, MatchInput* in) {
  // Extraction has to come before PrepareInput, which measures the segments it writes. If no
  // segments result, matching is skipped, but the rules and the scaling still run on the emptied
  // list.
  TegakiExtractSegments(strokes, n, stats, &in->segs);
  EmptyCandidates(list);
  PrepareInput(in);
  if (in->segs.count > 0)
    for (const PTNDICENTRY* e : sel) TegakiMatchDic(*in, *e, list);
  // The rules see raw distances, so any limits they use are on that scale; running them after the
  // scaling would change their effect.
  TegakiApplyRules(*in, strokes, list);
  TegakiScaleScores(list, n);
  // The last slot serves as working room while matching and is not handed on as a candidate.
  Empty(&list->slot[kCandidateSlots - 1]);
}

}  // namespace hw
