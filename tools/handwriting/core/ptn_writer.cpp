/*
 * Serialises templates into the pattern dictionary format that PtnDictionaries loads. Segments are
 * first narrowed to signed bytes, each sub-dictionary is then built as its own block, and the
 * blocks are appended behind a fixed-size index. Numbers are stored low byte first, whatever the
 * host's order.
 */
#include "tools/handwriting/core/ptn_writer.h"

#include "tools/handwriting/core/ptn_dictionary.h"

namespace hw {

namespace {
void Put16(std::vector<uint8_t>* b, size_t at, uint32_t v) {
  (*b)[at] = static_cast<uint8_t>(v);
  (*b)[at + 1] = static_cast<uint8_t>(v >> 8);
}
void Put32(std::vector<uint8_t>* b, size_t at, uint32_t v) {
  Put16(b, at, v & 0xFFFF);
  Put16(b, at + 2, v >> 16);
}
}  // namespace

// On false, out keeps the code and the segments converted before the one that did not fit.
bool PtnTemplateFromSegs(uint16_t code, const STROKESEGS& s, PtnWriterTemplate* out) {
  out->code = code;
  out->segs.clear();
  for (int i = 0; i < s.count; ++i) {
    std::array<int8_t, 4> g{};
    for (int k = 0; k < 4; ++k) {
      if (s.seg[i][k] < -128 || s.seg[i][k] > 127) return false;
      g[k] = static_cast<int8_t>(s.seg[i][k]);
    }
    out->segs.push_back(g);
  }
  return true;
}

// Clamps to the 21 buckets: 0 or 1 stroke gives 0, 5 gives 4, 21 or more gives 20.
int PtnBucketFor(int strokes) {
  int b = strokes - 1;
  if (b < 0) b = 0;
  return b > 20 ? 20 : b;
}

std::vector<uint8_t> PtnBuildSubDic(const PtnWriterSubDic& d) {
  std::vector<uint8_t> b(kSubDicHeaderSize, 0);
  Put32(&b, 64, d.class_mask);
  Put32(&b, 68, d.flags);
  for (int k = 0; k < kBuckets; ++k) {
    if (d.buckets[k].empty()) continue;
    while (b.size() % 16) b.push_back(0);
    size_t start = b.size();
    // Bucket words count 16-byte units, hence the padding above: the 72-byte header is padded to
    // 80, so the first non-empty bucket stores 5.
    Put16(&b, 2 * k, static_cast<uint32_t>(start / 16));
    b.resize(start + 16, 0);
    Put16(&b, start, static_cast<uint32_t>(d.buckets[k].size()));
    for (const auto& t : d.buckets[k]) {
      size_t at = b.size();
      b.resize(at + 4 + 4 * t.segs.size());
      Put16(&b, at, t.code);
      Put16(&b, at + 2, static_cast<uint32_t>(t.segs.size()));
      for (size_t i = 0; i < t.segs.size(); ++i)
        for (int c = 0; c < 4; ++c) b[at + 4 + 4 * i + c] = static_cast<uint8_t>(t.segs[i][c]);
    }
  }
  while (b.size() % 16) b.push_back(0);
  return b;
}

std::vector<uint8_t> PtnBuildFile(const std::vector<PtnWriterSubDic>& dics) {
  std::vector<uint8_t> f(kPtnHeaderSize, 0);
  Put32(&f, 0, kPtnMagic);
  // At most 64 of the 65 index pairs are filled, so a zero size remains to end the list; further
  // sub-dictionaries are dropped.
  size_t n = dics.size() < kMaxSubDics ? dics.size() : kMaxSubDics;
  for (size_t i = 0; i < n; ++i) {
    std::vector<uint8_t> s = PtnBuildSubDic(dics[i]);
    Put32(&f, 8 + 8 * i, static_cast<uint32_t>(s.size()));
    // Offsets count from the end of the file header, so the first is 0; this must be taken before
    // the block is appended.
    Put32(&f, 12 + 8 * i, static_cast<uint32_t>(f.size() - kPtnHeaderSize));
    f.insert(f.end(), s.begin(), s.end());
  }
  return f;
}

}  // namespace hw
