// The pad's strokes as the request and the cache carry them: after the 112-byte header, for each
// stroke the word 0xEEEE, its point count and the (x, y) words of its points, then 0xF001.
// Byte count: 0 with no stroke, else 2 + the sum over strokes of (4 + 4 × points).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace hw {

struct HwPoint {
  int32_t x, y;
  bool operator==(const HwPoint& o) const { return x == o.x && y == o.y; }
};
using HwPointList = std::vector<HwPoint>;

// A stroke's point count travels in one 16-bit word: longer strokes send their first points.
constexpr size_t kMaxStrokePoints = 0xFFFF;

uint32_t HwStrokeBytes(const std::vector<HwPointList>& strokes);
// Writes HwStrokeBytes(strokes) bytes to dst (coordinates cut to 16 bits) and answers that
// count; writes nothing and answers 0 when there is no stroke or cap is too small.
uint32_t HwWriteStrokes(const std::vector<HwPointList>& strokes, uint8_t* dst, size_t cap);
// Reads strokes back from `bytes` bytes of stroke words that any process may have written: the
// walk stops at 0xF001 or the end, words other than 0xEEEE are skipped, and a point count
// larger than the words left keeps only the points that are there.
std::vector<HwPointList> HwReadStrokes(const uint8_t* words, size_t bytes);

}  // namespace hw
