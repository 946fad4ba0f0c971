/*
 * Turns handwritten strokes into a short list of straight segments that does not depend on writing
 * size or position. TegakiReduce drives the work: it resamples the strokes, measures their centre
 * and spread, scales the points into one flat list, then runs the turning point, merge and split
 * passes before writing segments. The passes exchange Features, whose entries are indices into
 * that flat list, so they select points and never move them. They rely on TurningPoints leaving at
 * least two rising indices per stroke. SegmentStrokes and CountStrokes recover stroke boundaries
 * from the finished segments.
 */
#include "tools/handwriting/core/stroke_reduction.h"

#include <cstdint>

namespace hw {

namespace {

// Holds 100 * tan(angle), rounded, for 0 to 45 degrees.
const int kTangent[46] = {0,  2,  4,  5,  7,  9,  11, 12, 14, 16, 18, 19, 21, 23, 25, 27,
                          29, 31, 32, 34, 36, 38, 40, 42, 45, 47, 49, 51, 53, 55, 58, 60,
                          63, 65, 68, 70, 73, 75, 78, 81, 84, 87, 90, 93, 97, 100};
// For each tenth of the slope ratio, the first angle whose kTangent entry reaches it, so the
// search can start there without changing its result.
const int kStartAngle[11] = {0, 6, 12, 17, 22, 27, 31, 35, 39, 42, 45};

// Computed in 64 bits because 16-bit coordinates can differ by 65535, whose square overflows an
// int.
int64_t Sq(const Point& a, const Point& b) {
  int64_t dx = a.x - b.x, dy = a.y - b.y;
  return dx * dx + dy * dy;
}

int TurnPts(const Point& a0, const Point& a1, const Point& b0, const Point& b1) {
  return TegakiTurn(a1.x - a0.x, a1.y - a0.y, b1.x - b0.x, b1.y - b0.y);
}

// Feature points: per stroke the indices of the normalised points kept.
using Features = std::vector<std::vector<int>>;

int TotalPoints(const Features& f) {
  int n = 0;
  for (const auto& s : f) n += static_cast<int>(s.size());
  return n;
}

// Keeps both ends of a stroke and each point where x or y reverses. Strokes under two points are
// skipped, yet base is still indexed by the input stroke. The cap of 88 holds back turning points
// but not the closing end point, so the total stays at 89 or less.
Features TurningPoints(const StrokeList& pts, const std::vector<int>& base) {
  Features f;
  int listed = 0;
  for (size_t s = 0; s < pts.size(); ++s) {
    const auto& st = pts[s];
    if (st.size() < 2) continue;
    if (static_cast<int>(f.size()) >= kMaxStrokes || listed >= 88) break;
    std::vector<int> out;
    out.push_back(base[s]);
    ++listed;
    Point k = st[0];
    int sax = 0, say = 0, sbx = 0, sby = 0;
    for (size_t i = 1; i < st.size(); ++i) {
      const Point& p0 = st[i - 1];
      const Point& p1 = st[i];
      // Flat steps leave the earlier sign standing, so a pause cannot hide a reversal: x values 0,
      // 5, 5, 3 keep the second 5.
      if (p0.x != k.x) sax = Sign(p0.x - k.x);
      if (p0.y != k.y) say = Sign(p0.y - k.y);
      if (p1.x != p0.x) sbx = Sign(p1.x - p0.x);
      if (p1.y != p0.y) sby = Sign(p1.y - p0.y);
      if (i >= 2 && listed < 88 && (sax * sbx < 0 || say * sby < 0)) {
        out.push_back(base[s] + static_cast<int>(i) - 1);
        ++listed;
        k = p0;
        sax = sbx;
        say = sby;
      }
    }
    out.push_back(base[s] + static_cast<int>(st.size()) - 1);
    ++listed;
    f.push_back(std::move(out));
  }
  return f;
}

// Drops points crowding their neighbours, using squared distances: up to 20 goes, above large
// stays, and between the two only a sharp hook stays. The final point can go too, unless the
// stroke would be left with one point.
void MergeClose(const std::vector<Point>& np, Features* f) {
  const int64_t small = 20;
  int64_t large = 52;
  for (auto& st : *f) {
    int64_t sum = 0;
    for (size_t i = 1; i < st.size() && sum < 2 * large; ++i) sum += Sq(np[st[i]], np[st[i - 1]]);
    if (sum < 2 * large) large = small;
    std::vector<int> out;
    out.push_back(st[0]);
    int last = st[0];
    for (size_t i = 1; i < st.size(); ++i) {
      const Point& p = np[st[i]];
      const Point& q = np[st[i - 1]];
      int64_t m = Sq(p, q);
      int64_t ml = Sq(p, np[last]);
      if (ml > m) m = ml;
      if (m <= small) continue;
      if (m > large) {
        out.push_back(st[i]);
        last = st[i];
        continue;
      }
      if (i >= 2 && i + 1 < st.size()) {
        const Point& a = np[st[i - 2]];
        const Point& r = np[st[i + 1]];
        int a1 = TurnPts(p, r, q, p);
        int a2 = TurnPts(q, p, a, q);
        // Both turns must bend the same way and total over 200 degrees; the previous point is then
        // restored if it had been dropped, since the hook needs both corners.
        if (((a1 > 0 && a2 > 0) || (a1 < 0 && a2 < 0)) && Abs(a1 + a2) > 200) {
          if (out.back() != st[i - 1]) out.push_back(st[i - 1]);
          out.push_back(st[i]);
          last = st[i];
        }
      }
    }
    if (out.size() < 2) out.push_back(st.back());
    st = std::move(out);
  }
}

// Direction (tolerance > 0) or quadrant merge (tolerance < 0).
void MergeRuns(const std::vector<Point>& np, Features* f, int tolerance) {
  for (auto& st : *f) {
    if (st.size() < 3) continue;
    std::vector<int> out{st[0], st[1]};
    Point e{static_cast<int16_t>(np[st[1]].x - np[st[0]].x),
            static_cast<int16_t>(np[st[1]].y - np[st[0]].y)};
    Point q = np[st[1]];
    for (size_t i = 2; i < st.size(); ++i) {
      const Point& p = np[st[i]];
      int vx = p.x - q.x, vy = p.y - q.y;
      bool merge;
      if (tolerance > 0) {
        int d = TegakiTurn(e.x, e.y, vx, vy);
        merge = d >= -tolerance && d <= tolerance;
      } else {
        merge = vx != 0 && vy != 0 && e.x != 0 && e.y != 0 && Sign(vx) == Sign(e.x) &&
                Sign(vy) == Sign(e.y);
      }
      if (merge) {
        out.back() = st[i];
        const Point& before = np[out[out.size() - 2]];
        // The direction is retaken over the whole merged run, so a slow curve is measured against
        // its full chord and not just its latest step.
        e = {static_cast<int16_t>(p.x - before.x), static_cast<int16_t>(p.y - before.y)};
      } else {
        out.push_back(st[i]);
        e = {static_cast<int16_t>(vx), static_cast<int16_t>(vy)};
      }
      q = p;
    }
    st = std::move(out);
  }
}

// Adds to each chord at most one point, the resampled point farthest from it, if its squared
// distance exceeds threshold.
void SplitChords(const std::vector<Point>& np, Features* f, int threshold) {
  int total = TotalPoints(*f);
  for (auto& st : *f) {
    std::vector<int> out{st[0]};
    int a = st[0];
    for (size_t i = 1; i < st.size(); ++i) {
      int b = st[i];
      const Point& pa = np[a];
      const Point& pb = np[b];
      int64_t bb = Sq(pb, pa);
      // The list holds at most 90 points: a complex input stops gaining chord points there.
      if (bb > 16 && total < kMaxSegments) {
        int64_t best = threshold;
        int best_idx = -1;
        int64_t bx = pb.x - pa.x, by = pb.y - pa.y;
        for (int k = a; k < b; ++k) {
          int64_t px = np[k].x - pa.x, py = np[k].y - pa.y;
          int64_t dot = px * bx + py * by;
          // Squared distance from the chord's line by Pythagoras: for chord (10,0) and point
          // (5,4), 41 - 2500 / 100 = 16.
          int64_t h = px * px + py * py - (dot * dot) / bb;
          if (h > best) {
            best = h;
            best_idx = k;
          }
        }
        if (best_idx >= 0) {
          out.push_back(best_idx);
          ++total;
        }
      }
      out.push_back(b);
      a = b;
    }
    st = std::move(out);
  }
}

int16_t Clamp16(int64_t v) {
  if (v > 32767) return 32767;
  if (v < -32768) return -32768;
  return static_cast<int16_t>(v);
}

}  // namespace

// Whole degrees from 0 to 359, found by integer table search in one octant and then mirrored. For
// (3,4) the ratio gives q = 75, so angle 37, and the steep case turns it into 53. A zero vector
// yields 0.
int TegakiDirection(int dx, int dy) {
  int ax = Abs(dx), ay = Abs(dy);
  bool steep = ax < ay;
  int small = steep ? ax : ay;
  int large = steep ? ay : ax;
  int angle = 0;
  if (small != 0) {
    int t = small * 10 / large;
    int q = t * 10 + ((small * 10 % large) * 10) / large;
    angle = kStartAngle[t];
    while (angle < 45 && kTangent[angle] < q) ++angle;
  }
  if (steep) angle = 90 - angle;
  if (dx < 0) angle = 180 - angle;
  if (dy < 0) angle = 360 - angle;
  if (angle == 360) angle = 0;
  return angle;
}

// Signed turn from a to b, within -179 to 179. An exact reversal gives 0, so the direction merge
// treats it as straight on.
int TegakiTurn(int ax, int ay, int bx, int by) {
  int d = TegakiDirection(bx, by) - TegakiDirection(ax, ay);
  if (d > 180) d -= 360;
  if (d < -180) d += 360;
  if (d == 180 || d == -180) d = 0;
  return d;
}

// Evens out point spacing, with a step taken from the total length (|dx| + |dy|) and the point
// budget divided by n. Empty strokes keep their slot.
StrokeList TegakiResample(const StrokeList& strokes, int n) {
  int64_t length = 0;
  for (const auto& st : strokes)
    for (size_t i = 1; i < st.size(); ++i)
      length += Abs(st[i].x - st[i - 1].x) + Abs(st[i].y - st[i - 1].y);
  if (n < 1) n = 1;
  int per = kMaxPoints / n;
  if (per < 1) per = 1;
  int64_t step = length / per;
  if (step < 4) step = 4;
  StrokeList out;
  out.reserve(strokes.size());
  for (const auto& st : strokes) {
    std::vector<Point> r;
    if (!st.empty()) {
      r.push_back(st[0]);
      Point k = st[0];
      for (size_t i = 1; i < st.size(); ++i) {
        const Point& p = st[i];
        int64_t h = Abs(p.x - k.x) + Abs(p.y - k.y);
        if (h < step / 2) continue;
        // With step 10, a gap of 4 is dropped, 12 is kept as it is, and 25 is cut into three parts
        // by two interpolated points.
        if (h >= 2 * step - step / 2) {
          int64_t m = h / step + 1;
          for (int64_t j = 1; j < m; ++j)
            r.push_back({static_cast<int16_t>(k.x + j * (p.x - k.x) / m),
                         static_cast<int16_t>(k.y + j * (p.y - k.y) / m)});
        }
        r.push_back(p);
        k = p;
      }
    }
    out.push_back(std::move(r));
  }
  return out;
}

// stats may be null, but out must be valid. Without points, the means and spread are 0 and the
// extremes keep their starting values.
void TegakiReduce(const StrokeList& strokes, int n, const ReductionParams& p, STROKESTATS* stats,
                  STROKESEGS* out) {
  StrokeList rs = TegakiResample(strokes, n);
  // Statistics.
  int64_t sx = 0, sy = 0, count = 0;
  int mx = -32768, my = -32768, nx = 32767, ny = 32767;
  for (const auto& st : rs)
    for (const Point& q : st) {
      sx += q.x;
      sy += q.y;
      ++count;
      if (q.x > mx) mx = q.x;
      if (q.y > my) my = q.y;
      if (q.x < nx) nx = q.x;
      if (q.y < ny) ny = q.y;
    }
  int mean_x = count ? static_cast<int>(sx / count) : 0;
  int mean_y = count ? static_cast<int>(sy / count) : 0;
  int64_t spread_sum = 0;
  for (const auto& st : rs)
    for (const Point& q : st) spread_sum += Abs(q.x - mean_x) + Abs(q.y - mean_y);
  int spread = count >= 2 ? static_cast<int>(spread_sum / count) : 0;
  if (stats) {
    stats->mean_x = Clamp16(mean_x);
    stats->mean_y = Clamp16(mean_y);
    stats->spread = Clamp16(spread);
    stats->max_x = Clamp16(mx);
    stats->max_y = Clamp16(my);
    stats->min_x = Clamp16(nx);
    stats->min_y = Clamp16(ny);
  }
  // Normalisation into one flat list; base[s] is the index of stroke s's first point.
  int s = spread == 0 ? 1 : spread;
  std::vector<Point> np;
  std::vector<int> base;
  StrokeList norm;
  for (const auto& st : rs) {
    base.push_back(static_cast<int>(np.size()));
    std::vector<Point> ns;
    for (const Point& q : st) {
      Point v{Clamp16(static_cast<int64_t>(q.x - mean_x) * 30 / s),
              Clamp16(static_cast<int64_t>(q.y - mean_y) * -30 / s)};
      np.push_back(v);
      ns.push_back(v);
    }
    norm.push_back(std::move(ns));
  }
  Features f = TurningPoints(norm, base);
  MergeClose(np, &f);
  MergeRuns(np, &f, p.direction_tolerance);
  MergeRuns(np, &f, -1);
  MergeClose(np, &f);
  // Runs last because the merges could remove the shallow bend points it adds.
  SplitChords(np, &f, p.chord_threshold);

  out->strokes = 0;
  out->count = 0;
  for (const auto& st : f) {
    if (out->count >= kMaxSegments) break;
    ++out->strokes;
    for (size_t i = 1; i < st.size() && out->count < kMaxSegments; ++i) {
      int16_t* sg = out->seg[out->count];
      sg[0] = np[st[i - 1]].x;
      sg[1] = np[st[i - 1]].y;
      sg[2] = np[st[i]].x;
      sg[3] = np[st[i]].y;
      ++out->count;
    }
  }
  // Both orders start as the identity over the full array, not just the used entries.
  for (int i = 0; i < kMaxSegments; ++i) out->order1[i] = out->order2[i] = static_cast<int16_t>(i);
}

// Numbers strokes from 0, starting a new one wherever a segment does not begin at the previous
// segment's end. The caller's array needs s.count entries.
void SegmentStrokes(const STROKESEGS& s, int16_t* out) {
  int16_t k = 0;
  for (int i = 0; i < s.count; ++i) {
    if (i > 0 && (s.seg[i][0] != s.seg[i - 1][2] || s.seg[i][1] != s.seg[i - 1][3])) ++k;
    out[i] = k;
  }
}

// Applies the same joining test as SegmentStrokes, so the result is its last number plus one, or 0
// when there are no segments.
int CountStrokes(const STROKESEGS& s) {
  if (s.count <= 0) return 0;
  int k = 1;
  for (int i = 1; i < s.count; ++i)
    if (s.seg[i][0] != s.seg[i - 1][2] || s.seg[i][1] != s.seg[i - 1][3]) ++k;
  return k;
}

}  // namespace hw
