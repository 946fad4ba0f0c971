#include "tools/handwriting/core/tests/hw_test_util.h"

#include <cstdlib>

#include "tools/handwriting/core/lookalike.h"
#include "tools/handwriting/core/stroke_reduction.h"

namespace hw_test {

std::vector<hw::Point> Polyline(std::initializer_list<std::pair<int, int>> corners, int step) {
  std::vector<hw::Point> out;
  auto it = corners.begin();
  std::pair<int, int> prev = *it;
  out.push_back({static_cast<int16_t>(prev.first), static_cast<int16_t>(prev.second)});
  for (++it; it != corners.end(); ++it) {
    int dx = it->first - prev.first, dy = it->second - prev.second;
    int len = std::abs(dx) > std::abs(dy) ? std::abs(dx) : std::abs(dy);
    int n = len / step;
    if (n < 1) n = 1;
    for (int k = 1; k <= n; ++k)
      out.push_back({static_cast<int16_t>(prev.first + dx * k / n),
                     static_cast<int16_t>(prev.second + dy * k / n)});
    prev = *it;
  }
  return out;
}

std::vector<uint8_t> MakeRequest(const hw::StrokeList& strokes, uint32_t mode, uint32_t option,
                                 int cell_w, int cell_h) {
  std::vector<uint8_t> b(112, 0);
  auto put16 = [&](size_t at, uint32_t v) {
    b[at] = static_cast<uint8_t>(v);
    b[at + 1] = static_cast<uint8_t>(v >> 8);
  };
  auto put32 = [&](size_t at, uint32_t v) {
    put16(at, v & 0xFFFF);
    put16(at + 2, v >> 16);
  };
  put32(0, mode);
  put32(4, option);
  put16(12, static_cast<uint32_t>(cell_w));
  put16(14, static_cast<uint32_t>(cell_h));
  if (!strokes.empty()) {
    for (const auto& st : strokes) {
      size_t at = b.size();
      b.resize(at + 4 + 4 * st.size());
      put16(at, 0xEEEE);
      put16(at + 2, static_cast<uint32_t>(st.size()));
      for (size_t i = 0; i < st.size(); ++i) {
        put16(at + 4 + 4 * i, static_cast<uint16_t>(st[i].x));
        put16(at + 6 + 4 * i, static_cast<uint16_t>(st[i].y));
      }
    }
    size_t at = b.size();
    b.resize(at + 2);
    put16(at, 0xF001);
    put32(108, static_cast<uint32_t>(b.size() - 112));
  }
  return b;
}

hw::PtnWriterSubDic SubDicOf(const std::vector<Char>& chars, uint32_t class_mask, uint32_t flags) {
  hw::PtnWriterSubDic d;
  d.class_mask = class_mask;
  d.flags = flags;
  for (const auto& c : chars) {
    hw::STROKESEGS s;
    hw::TegakiExtractSegments(c.strokes, static_cast<int>(c.strokes.size()), nullptr, &s);
    hw::PtnWriterTemplate t;
    if (!hw::PtnTemplateFromSegs(hw::Sjis(c.ch), s, &t)) std::abort();
    d.buckets[hw::PtnBucketFor(s.strokes)].push_back(t);
  }
  return d;
}

}  // namespace hw_test
