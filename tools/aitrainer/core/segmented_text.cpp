#include "tools/aitrainer/core/segmented_text.h"

namespace ovra::ait {

void CSegmentedText::Clear() {
  count = 0;
  text.clear();
  second.clear();
  wideOffsets.assign(1, 0);
  narrowOffsets.assign(1, 0);
  values.clear();
}

void CSegmentedText::Append(const std::u16string& notation, const std::string& reading,
                            int32_t value) {
  if (wideOffsets.empty()) wideOffsets.push_back(0);
  if (narrowOffsets.empty()) narrowOffsets.push_back(0);
  text += notation;
  second += reading;
  wideOffsets.push_back(wideOffsets.back() + int32_t(notation.size()));
  narrowOffsets.push_back(narrowOffsets.back() + int32_t(reading.size()));
  values.push_back(value);
  ++count;
}

int CSegmentedText::GetPart(int index, int n, int* length) const {
  *length = 0;
  if (index < 0 || index >= count || n <= 0 || size_t(index) >= wideOffsets.size()) return 0;
  int end = index + n;
  if (end > count) end = count;
  if (size_t(end) >= wideOffsets.size()) end = int(wideOffsets.size()) - 1;
  const int start = wideOffsets[size_t(index)];
  int stop = wideOffsets[size_t(end)];
  if (stop > int(text.size())) stop = int(text.size());
  if (start > stop) return start;
  *length = stop - start;
  return start;
}

std::u16string CSegmentedText::NotationOf(int i) const {
  int length = 0;
  const int start = GetPart(i, 1, &length);
  return length > 0 ? text.substr(size_t(start), size_t(length)) : std::u16string();
}

std::string CSegmentedText::ReadingOf(int i) const {
  if (i < 0 || i >= count || size_t(i) + 1 >= narrowOffsets.size()) return {};
  const size_t a = size_t(narrowOffsets[size_t(i)]);
  const size_t b = size_t(narrowOffsets[size_t(i) + 1]);
  if (a > b || b > second.size()) return {};
  return second.substr(a, b - a);
}

}  // namespace ovra::ait
