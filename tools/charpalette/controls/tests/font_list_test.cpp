#include "tools/charpalette/controls/font_list.h"

#include <gtest/gtest.h>

namespace ovra::charpalette {
namespace {

CpFontRecord Record(const char* face, uint8_t charSet) {
  CpFontRecord r{};
  r.SetFace(face);
  r.bytes[kCpFontRecordCharSetAt] = charSet;
  return r;
}

TEST(CFontListTest, FindIsExactAndCaseSensitive) {
  CFontList list({Record("Arial", 0), Record("ＭＳ ゴシック", 128), Record("Arial", 1)});
  EXPECT_EQ(0, list.Find("Arial"));
  EXPECT_EQ(1, list.Find("ＭＳ ゴシック"));
  EXPECT_EQ(-1, list.Find("arial"));
  EXPECT_EQ(-1, list.Find("Aria"));
  EXPECT_EQ(-1, list.Find(nullptr));
  CpFontRecord out = Record("x", 9);
  EXPECT_TRUE(list.Get(2, &out));
  EXPECT_EQ(1, out.CharSet());
  EXPECT_FALSE(list.Get(3, &out));
  EXPECT_FALSE(list.Get(-1, &out));
}

TEST(CFontListTest, AFaceNameFillingItsFieldIsReadWithinIt) {
  CpFontRecord r{};
  std::memset(r.bytes + kCpFontRecordFaceAt, 'A', 32);  // no terminator in the field
  r.bytes[kCpFontRecordFaceAt + 32] = 'B';
  EXPECT_EQ(std::string(32, 'A'), r.Face());
}

TEST(TrueTypeMarkTest, SourceSquareFollowsTheBaseUnit) {
  const struct {
    int u, x, y, size;
  } rows[] = {{8, 0, 0, 9}, {9, 0, 0, 9}, {12, 9, 0, 12}, {17, 9, 0, 12},
              {18, 21, 0, 18}, {23, 21, 0, 18}, {24, 0, 24, 24}, {40, 0, 24, 24}};
  for (const auto& r : rows) {
    const MarkSquare s = TrueTypeMarkSquare(r.u);
    EXPECT_EQ(r.x, s.x) << r.u;
    EXPECT_EQ(r.y, s.y) << r.u;
    EXPECT_EQ(r.size, s.size) << r.u;
    EXPECT_LE(s.x + s.size, kTrueTypeMarkBitmapW);
    EXPECT_LE(s.y + s.size, kTrueTypeMarkBitmapH);
  }
}

// A font fits a cell when the cell holds its height and its width: the average width for the
// proportional "ＭＳ Ｐ" faces, the widest character for every other face, but never more than
// twice the average width: faces with one huge glyph still get readable characters.
TEST(FontFittingTest, WidthMeasureDependsOnTheFace) {
  const std::string msPGothic = "\x82\x6c\x82\x72\x20\x82\x6f\x83\x53\x83\x56\x83\x62\x83\x4e";
  const std::string msGothic = "\x82\x6c\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4e";
  const struct {
    const std::string* face;
    int cell, ave, max, height;
    bool tooLarge;
  } rows[] = {
      {&msPGothic, 24, 12, 40, 24, false},  // the widest character does not count
      {&msPGothic, 24, 25, 25, 20, true},   // its average width does
      {&msPGothic, 24, 12, 24, 25, true},   // and the height
      {&msGothic, 24, 13, 25, 24, true},    // any other face: the widest character
      {&msGothic, 24, 12, 24, 24, false},
      {&msGothic, 24, 12, 40, 24, false},   // a widest glyph beyond twice the average counts as that
      {&msGothic, 24, 13, 40, 24, true},    // twice the average is still too wide
      {&msGothic, 13, 6, 19, 13, false},    // an IPA face at 13 pixels: fits its 13-pixel cell
      {&msGothic, 13, 7, 19, 13, true},
      {&msGothic, 24, 12, 20, 26, true},
      {&msGothic, 0, 0, 0, 0, false},
  };
  const std::string shortName = "\x82\x6c";  // shorter than the prefix
  EXPECT_TRUE(CpFontTooLargeForCell(shortName, 24, 13, 40, 24));
  for (const auto& r : rows) {
    EXPECT_EQ(r.tooLarge, CpFontTooLargeForCell(*r.face, r.cell, r.ave, r.max, r.height))
        << r.cell << " " << r.ave << " " << r.max << " " << r.height;
  }
  // A cell that is not square: the width is held against the width only, the height likewise.
  EXPECT_FALSE(CpFontTooLargeForCell(msGothic, 48, 20, 12, 40, 20));
  EXPECT_TRUE(CpFontTooLargeForCell(msGothic, 48, 19, 12, 40, 20));
  EXPECT_TRUE(CpFontTooLargeForCell(msGothic, 23, 48, 12, 24, 20));
}

}  // namespace
}  // namespace ovra::charpalette
