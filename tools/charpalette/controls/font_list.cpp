#include "tools/charpalette/controls/font_list.h"

namespace ovra::charpalette {

int CFontList::Find(const char* face) const {
  if (face == nullptr) return -1;
  for (size_t i = 0; i < records_.size(); ++i)
    if (records_[i].Face() == face) return static_cast<int>(i);
  return -1;
}

bool CFontList::Get(int index, CpFontRecord* out) const {
  const CpFontRecord* r = At(index);
  if (r == nullptr || out == nullptr) return false;
  *out = *r;
  return true;
}

const CpFontRecord* CFontList::At(int index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return &records_[static_cast<size_t>(index)];
}

bool CpFontTooLargeForCell(const std::string& face, int cell, int aveWidth, int maxWidth,
                           int height) {
  return CpFontTooLargeForCell(face, cell, cell, aveWidth, maxWidth, height);
}

bool CpFontTooLargeForCell(const std::string& face, int cellW, int cellH, int aveWidth,
                           int maxWidth, int height) {
  static const char kMsProportional[] = "\x82\x6c\x82\x72\x20\x82\x6f";  // ＭＳ Ｐ
  const bool proportional = face.compare(0, sizeof kMsProportional - 1, kMsProportional) == 0;
  // A full-width character is about twice the average width. A font whose widest glyph is
  // wider than that (the IPA faces report one ~1.45 times their height, math and fallback faces
  // carry single huge glyphs) would otherwise be shrunk until every character is a dot.
  const int widest = maxWidth > 2 * aveWidth ? 2 * aveWidth : maxWidth;
  return cellW < (proportional ? aveWidth : widest) || cellH < height;
}

MarkSquare TrueTypeMarkSquare(int u) {
  if (u <= 9) return {0, 0, 9};
  if (u <= 17) return {9, 0, 12};
  if (u <= 23) return {21, 0, 18};
  return {0, 24, 24};
}

}  // namespace ovra::charpalette
