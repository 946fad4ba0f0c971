// Records shared by the recogniser's steps: points and stroke lists, the statistics of the
// written strokes and a character as straight segments.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace hw {

constexpr int kMaxSegments = 90;   // feature points, segments and map entries
constexpr int kMaxStrokes = 30;    // strokes taken from a request
constexpr int kMaxPoints = 1536;   // points taken from a request

struct Point {
  int16_t x;
  int16_t y;
};

// One stroke per element, points in writing order (pad coordinates, y downward).
using StrokeList = std::vector<std::vector<Point>>;

// Statistics of the written strokes (pad coordinates). Means, spread and extremes come from the
// resampled points; first/last points and the four cell classes from the look-alike step.
struct STROKESTATS {
  int16_t mean_x, mean_y;
  int16_t first_x, first_y;
  int16_t last_x, last_y;
  int16_t spread;
  int16_t max_x, max_y, min_x, min_y;
  int16_t start_col, start_row, width_class, height_class;
};

// A character as straight segments in normalised coordinates (centre 0,0, mean distance 30,
// y upward). The segments of one stroke follow each other end to start; a segment whose start
// differs from the end of the one before begins a new stroke.
struct STROKESEGS {
  int16_t strokes;
  int16_t count;
  int16_t order1[kMaxSegments];
  int16_t order2[kMaxSegments];
  int16_t seg[kMaxSegments][4];  // x1, y1, x2, y2
};

inline int Abs(int v) { return v < 0 ? -v : v; }
inline int Sign(int v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }
inline int SegLen(const int16_t* s) { return Abs(s[2] - s[0]) + Abs(s[3] - s[1]); }

// Stroke number of every segment (0 for the first, one more after each pen-up).
void SegmentStrokes(const STROKESEGS& s, int16_t* out);
// 1 + the number of segments whose start differs from the end of the one before.
int CountStrokes(const STROKESEGS& s);

}  // namespace hw
