// CSegmentedText: a text cut into segments, with the segment boundaries in both encodings and
// one value per segment. The candidate finder builds candidates in this shape (notation, its
// reading, the morpheme boundaries and part-of-speech codes) and the bridge answers a
// conversion in it (converted text, clause boundaries).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ovra::ait {

class CSegmentedText {
 public:
  virtual ~CSegmentedText() = default;

  // Back to no segment: empty texts, both offset lists holding the single offset 0.
  void Clear();
  // Appends one segment (notation part, reading part, value).
  void Append(const std::u16string& notation, const std::string& reading, int32_t value);
  // Start and length in `text` of `count` segments from segment `index`, clamped to the end;
  // length 0 for an index outside the record.
  int GetPart(int index, int count, int* length) const;
  // The notation and reading of segment i (empty outside the record).
  std::u16string NotationOf(int i) const;
  std::string ReadingOf(int i) const;

  int count = 0;
  std::u16string text;     // notation (UTF-16)
  std::string second;      // reading or sent text (Shift-JIS)
  std::vector<int32_t> wideOffsets{0};
  std::vector<int32_t> narrowOffsets{0};
  std::vector<int32_t> values;
};

}  // namespace ovra::ait
