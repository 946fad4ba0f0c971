#include "tools/handwriting/palette/hw_strokes.h"

#include <algorithm>
#include <cstring>

namespace hw {

namespace {

constexpr uint16_t kStrokeMark = 0xEEEE;
constexpr uint16_t kStrokeEnd = 0xF001;

void Put(uint8_t*& p, uint16_t v) {
  std::memcpy(p, &v, 2);
  p += 2;
}

uint16_t Get(const uint8_t* p) {
  uint16_t v;
  std::memcpy(&v, p, 2);
  return v;
}

}  // namespace

uint32_t HwStrokeBytes(const std::vector<HwPointList>& strokes) {
  if (strokes.empty()) return 0;
  uint64_t bytes = 2;
  for (const HwPointList& s : strokes) bytes += 4 + 4 * std::min(s.size(), kMaxStrokePoints);
  return bytes > UINT32_MAX - 112 ? 0 : static_cast<uint32_t>(bytes);
}

uint32_t HwWriteStrokes(const std::vector<HwPointList>& strokes, uint8_t* dst, size_t cap) {
  const uint32_t bytes = HwStrokeBytes(strokes);
  if (bytes == 0 || cap < bytes) return 0;
  uint8_t* p = dst;
  for (const HwPointList& s : strokes) {
    const size_t n = std::min(s.size(), kMaxStrokePoints);
    Put(p, kStrokeMark);
    Put(p, static_cast<uint16_t>(n));
    for (size_t i = 0; i < n; ++i) {
      Put(p, static_cast<uint16_t>(s[i].x));
      Put(p, static_cast<uint16_t>(s[i].y));
    }
  }
  Put(p, kStrokeEnd);
  return bytes;
}

std::vector<HwPointList> HwReadStrokes(const uint8_t* words, size_t bytes) {
  std::vector<HwPointList> strokes;
  const size_t count = bytes / 2;
  size_t i = 0;
  while (i < count) {
    const uint16_t w = Get(words + 2 * i++);
    if (w == kStrokeEnd) break;
    if (w != kStrokeMark) continue;
    HwPointList& s = strokes.emplace_back();
    if (i >= count) break;
    const size_t n = Get(words + 2 * i++);
    const size_t n2 = std::min(n, (count - i) / 2);
    s.reserve(n2);
    for (size_t k = 0; k < n2; ++k, i += 2) {
      s.push_back({static_cast<int16_t>(Get(words + 2 * i)),
                   static_cast<int16_t>(Get(words + 2 * i + 2))});
    }
  }
  return strokes;
}

}  // namespace hw
