/*
 * Checks the palette's key data and geometry without a window, from block contents to menu
 * placement. Blocks come from BuildBlock, and SheetBlocks names those a sheet shows;
 * ComputeRegions then supplies the body rectangle that KeyPixels, KeyAt and FindKey scale and
 * search. Many tests walk a table of cases, while others sweep the blocks and hold them to rules,
 * such as a key's centre leading back to that key. Key and block numbers in the tables are
 * positions in the data, so moving a key means updating them here.
 */
#include "tools/clickpalette/sk_keys.h"

#include <gtest/gtest.h>

#include <set>

namespace ovra::sk {
namespace {

// Entry n of the result is block n, so the numbers from SheetBlocks can index it directly.
// fullWidth is read per block and must have at least kBlockCount entries.
std::vector<KeyBlock> AllBlocks(const std::vector<bool>& fullWidth, const SheetOptions& o) {
  std::vector<KeyBlock> blocks(kBlockCount);
  for (int n = 0; n < kBlockCount; ++n) blocks[n] = BuildBlock(n, fullWidth[n], o);
  return blocks;
}

TEST(ClickPaletteKeysTest, EveryBlockHasItsKeysAndRows) {
  for (int n = 0; n < kBlockCount; ++n) {
    const KeyBlock b = BuildBlock(n, true, {});
    ASSERT_EQ(static_cast<int>(b.keys.size()), b.keyCount) << n;
    // Key k lies in row k / columns, so the grid must hold keyCount keys for the row lookup in the
    // loop below to stay within rowSpecs. The last row may be partly filled.
    EXPECT_EQ(b.columns * b.rows >= b.keyCount, true) << n;
    EXPECT_EQ(static_cast<int>(b.rowSpecs.size()), b.rows) << n;
    EXPECT_EQ(b.picture, n < kCommonBlockCount) << n;
    // Keys outside a short row must stay blank, or the hit test would find nothing to draw.
    for (int k = 0; k < b.keyCount; ++k) {
      if (k % b.columns >= b.rowSpecs[k / b.columns].keys) {
        EXPECT_TRUE(b.keys[k].IsBlank()) << n << "." << k;
      }
    }
  }
  // 50 is the first number past the last block and gives an empty block.
  EXPECT_TRUE(BuildBlock(50, true, {}).keys.empty());
}

TEST(ClickPaletteKeysTest, HalfWidthHiraganaSheetChangesOnlyPunctuationAndMarks) {
  // Hiragana has no half-width form, so these marks are the texts on the sheet that may change.
  // Both kana layouts are checked, since each uses different blocks.
  const std::set<std::u16string> changed = {u"゛", u"゜", u"ー", u"「", u"」", u"、", u"。", u"・"};
  for (bool columns : {false, true}) {
    SheetOptions o;
    o.kanaColumns = columns;
    for (int n : SheetBlocks(0, o)) {
      const KeyBlock full = BuildBlock(n, true, o), half = BuildBlock(n, false, o);
      for (int k = 0; k < full.keyCount; ++k) {
        if (changed.count(full.keys[k].text)) {
          EXPECT_NE(half.keys[k].text, full.keys[k].text) << n << "." << k;
          EXPECT_EQ(half.keys[k].text.size(), 1u);
          // The half-width voiced and semi-voiced marks, U+FF9E and U+FF9F, are the highest
          // results expected, hence the bound.
          EXPECT_LT(half.keys[k].text[0], 0xFFA0) << n << "." << k;
        } else {
          EXPECT_EQ(half.keys[k].text, full.keys[k].text) << n << "." << k;
        }
      }
    }
  }
}

TEST(ClickPaletteKeysTest, HalfWidthKeyTexts) {
  struct Case {
    const char16_t* in;
    const char16_t* out;
  };
  // A voiced kana turns into two characters, so the result can be longer than the input: ガ becomes
  // ｶ and ﾞ. ￥ becomes a backslash, and characters without a half-width form come back unchanged.
  const Case cases[] = {
      {u"ガ", u"ｶﾞ"}, {u"パ", u"ﾊﾟ"}, {u"ヴ", u"ｳﾞ"}, {u"ア", u"ｱ"},  {u"ヰ", u"ヰ"}, {u"ヱ", u"ヱ"},
      {u"ゐ", u"ゐ"}, {u"ヮ", u"ヮ"},   {u"あ", u"あ"}, {u"Ａ", u"A"},  {u"～", u"~"},  {u"￥", u"\\"},
      {u"ＡＭ", u"AM"}, {u"平成", u"平成"}, {u"○", u"○"},
  };
  for (const Case& c : cases) EXPECT_EQ(HalfWidthKeyText(c.in), c.out) << std::u16string(c.in).size();
  // The katakana sheet in half width sends ｶ then ﾞ for ガ, sent character by character.
  const KeyBlock half = BuildBlock(19, false, {});
  EXPECT_EQ(half.keys[0].text, u"ｶﾞ");
  EXPECT_EQ(half.keys[0].data.oneString, 0);
}

// Blocks 48 and 49 are exempt from the half-width conversion, so both builds must agree text by
// text. Each key is also marked as one string and has a text, so the sheet has no blank keys.
TEST(ClickPaletteKeysTest, EmoticonSheetIsTheSameInBothForms) {
  for (int n : SheetBlocks(8, {})) {
    const KeyBlock full = BuildBlock(n, true, {}), half = BuildBlock(n, false, {});
    for (int k = 0; k < full.keyCount; ++k) {
      EXPECT_EQ(full.keys[k].text, half.keys[k].text);
      EXPECT_EQ(full.keys[k].data.oneString, 1);
      EXPECT_FALSE(full.keys[k].text.empty());
    }
  }
  EXPECT_EQ(BuildBlock(48, true, {}).keys[8].text, u"m(_ _)m");
}

TEST(ClickPaletteKeysTest, SheetsFollowTheOptions) {
  struct Case {
    int sheet;
    bool columns, descending, kanji;
    std::vector<int> blocks;
  };
  // On sheet 7 the number block is 43, plus 1 for descending and plus 2 for kanji, so both options
  // together give 46. Sheet 8 ignores the options, and sheet 9 is out of range and has no blocks.
  const Case cases[] = {
      {0, false, false, false, {10, 11, 12, 13}}, {0, true, false, false, {14, 15, 16}},
      {1, true, false, false, {21, 22, 23}},     {2, false, true, false, {24, 26}},
      {7, false, false, false, {39, 40, 41, 42, 43, 47}},
      {7, false, true, false, {39, 40, 41, 42, 44, 47}},
      {7, false, false, true, {39, 40, 41, 42, 45, 47}},
      {7, false, true, true, {39, 40, 41, 42, 46, 47}},
      {8, true, true, true, {48, 49}},           {9, false, false, false, {}},
  };
  for (const Case& c : cases) {
    SheetOptions o;
    o.kanaColumns = c.columns;
    o.numbersDescending = c.descending;
    o.kanjiNumbers = c.kanji;
    EXPECT_EQ(SheetBlocks(c.sheet, o), c.blocks) << c.sheet;
  }
  SheetOptions kanji;
  kanji.kanjiNumbers = true;
  kanji.numbersDescending = true;
  // The options reach the key texts as well as the choice of blocks: block 42 labels its menu key
  // with the number style in use.
  EXPECT_EQ(BuildBlock(46, true, kanji).keys[0].text, u"七");
  EXPECT_EQ(BuildBlock(42, true, kanji).keys[0].text, u"漢数字 ▼");
}

TEST(ClickPaletteKeysTest, EraRowsCarryTheNewestEraAsOneString) {
  const KeyBlock b = BuildBlock(41, true, {});
  struct Case {
    int key;
    const char16_t* text;
    int oneString;
  };
  // The block has eight columns, so the rows start at keys 0, 8, 16 and 24. Key 5 lies past the
  // five eras and is blank, and key 12 is the fifth letter.
  const Case cases[] = {{0, u"明治", 1}, {3, u"平成", 1}, {4, u"令和", 1}, {5, u"", 0},
                        {11, u"Ｈ", 0},  {12, u"Ｒ", 1},  {13, u"元", 0},  {16, u"月", 0},
                        {24, u"午前", 1}, {25, u"午後", 1}};
  for (const Case& c : cases) {
    EXPECT_EQ(b.keys[c.key].text, c.text) << c.key;
    EXPECT_EQ(b.keys[c.key].data.oneString, c.oneString) << c.key;
  }
  // Five era keys over 375 units and six letters over 300: each key 75 and 50 units wide.
  const PixRect body{0, 0, 1000, 400};
  // A body of 1000 x 400 makes one unit one pixel, so the expected values can be written in units:
  // key 4 starts at 30 + 300 = 330, and key 13, sixth in its row, at 30 + 250 = 280.
  EXPECT_EQ(KeyPixels(b, body, 4).left, 30 + 4 * 75);
  EXPECT_EQ(KeyPixels(b, body, 4).Width(), 75);
  EXPECT_EQ(KeyPixels(b, body, 13).left, 30 + 5 * 50);
  EXPECT_EQ(KeyPixels(b, body, 25).Width(), 75);
}

TEST(ClickPaletteKeysTest, SpecialKeysAndCommonKeys) {
  struct Case {
    int block, key, code, tip, pic16, pic24;
  };
  const Case cases[] = {
      {39, 0, kActDate, kTipDate, 0, 0},   {39, 1, kActDateMenu, 0, 0, 0},
      {40, 0, kActTime, kTipTime, 0, 0},   {42, 0, kActNumberMenu, 22, 0, 0},
      {0, 0, kActHiragana, 1, 145, 163},   {1, 0, kActWidthToggle, 6, 150, 178},
      {2, 3, kActEnter, 10, 155, 171},     {3, 1, kActDelete, 20, 188, 189},
      {4, 0, kActOptionsMenu, 21, 190, 191}, {9, 0, kActDown, 0, 162, 186},
  };
  for (const Case& c : cases) {
    const KeyBlock block = BuildBlock(c.block, true, {});
    const KeyData& d = block.keys[c.key].data;
    EXPECT_EQ(d.code, c.code) << c.block << "." << c.key;
    EXPECT_EQ(d.tip, c.tip) << c.block << "." << c.key;
    EXPECT_EQ(d.picture16, c.pic16) << c.block << "." << c.key;
    EXPECT_EQ(d.picture24, c.pic24) << c.block << "." << c.key;
  }
  // The width key shows the state of its sheet.
  EXPECT_EQ(BuildBlock(1, false, {}).keys[0].data.picture16, 158);
  EXPECT_EQ(BuildBlock(1, false, {}).keys[0].data.picture24, 181);
  // A key function has its own numbering: code 9 sends function 8, and code 16 sends 55. Enter is
  // no key function and gives -1.
  EXPECT_EQ(KeyFunctionOf(kActConvert), 8);
  EXPECT_EQ(KeyFunctionOf(kActPrevClause), 55);
  EXPECT_EQ(KeyFunctionOf(kActEnter), -1);
  EXPECT_STREQ(reinterpret_cast<const char*>(TipText(11)), reinterpret_cast<const char*>(u"Back Space"));
  // 23 is kTipDate, which shows the date text itself and so has no stored string.
  EXPECT_EQ(TipText(23), nullptr);
}

// Which picture set a palette shows, the oblong pictures' sizes, and that the chosen set fits
// the keys it is drawn on from the smallest palette up. The oblong pictures are wider than their
// keys just above the switch to the large set; their ink is drawn narrower than the picture and
// the window clips each picture to its key, so only their height is held to the key.
TEST(ClickPaletteKeysTest, KeyPicturesFitTheirKeys) {
  // Both limits are exclusive and both must be passed: 650 wide or 260 tall alone keeps the small
  // set.
  EXPECT_FALSE(UseLargePictures(650, 300));
  EXPECT_FALSE(UseLargePictures(700, 260));
  EXPECT_TRUE(UseLargePictures(651, 261));
  struct Case {
    int pic16;
    bool large;
    int width, height;
  };
  const Case cases[] = {{151, false, 54, 16}, {151, true, 96, 24}, {152, true, 42, 24},
                        {188, false, 27, 16}, {154, true, 52, 24}, {145, false, 16, 16},
                        {190, true, 24, 24}};
  for (const Case& c : cases) {
    const PictureSize size = KeyPictureSize(c.pic16, c.large);
    EXPECT_EQ(size.width, c.width) << c.pic16;
    EXPECT_EQ(size.height, c.height) << c.pic16;
  }
  // The sizes lie on both sides of the switch: 650 x 260 is the last small case and 652 x 261 is
  // already large, where the keys have hardly grown but the pictures have.
  const int sizes[][2] = {{500, 200}, {650, 260}, {652, 261}, {1000, 400}};
  for (const auto& wh : sizes) {
    const Regions regions = ComputeRegions(wh[0], wh[1], 18);
    const bool large = UseLargePictures(wh[0], wh[1]);
    for (int b = 0; b < kCommonBlockCount; ++b) {
      const KeyBlock block = BuildBlock(b, true, {});
      for (int k = 0; k < block.keyCount; ++k) {
        const PixRect key = KeyPixels(block, regions.body, k);
        const PictureSize pic = KeyPictureSize(block.keys[k].data.picture16, large);
        // Equal sides mark a square picture, which must also fit across the key. The 2 pixels keep
        // the picture smaller than the key in each checked direction.
        if (pic.width == pic.height) {
          EXPECT_LE(pic.width, key.Width() - 2) << wh[0] << "x" << wh[1] << " key " << b << "." << k;
        }
        EXPECT_LE(pic.height, key.Height() - 2) << wh[0] << "x" << wh[1] << " key " << b << "." << k;
      }
    }
  }
}

TEST(ClickPaletteKeysTest, SheetIdentifiers) {
  struct Case {
    int id, last, sheet;
  };
  // Identifier -1 takes the last sheet, but 9 and -4 are out of range and become 0. The others map
  // as -2 - id, so -10 gives 8, and an unknown identifier gives sheet 0 whatever the last sheet
  // was.
  const Case cases[] = {{-2, 3, 0}, {-10, 3, 8}, {-9, 0, 7}, {-1, 7, 7}, {-1, 9, 0},
                        {-1, -4, 0}, {5, 3, 0},  {-11, 3, 0}, {0, 3, 0}};
  for (const Case& c : cases) EXPECT_EQ(SheetFromId(c.id, c.last), c.sheet) << c.id;
  EXPECT_EQ(IdFromSheet(8), -10);
}

TEST(ClickPaletteLayoutTest, KeyUnderAPoint) {
  std::vector<bool> full(kBlockCount, true);
  const SheetOptions o;
  const std::vector<KeyBlock> blocks = AllBlocks(full, o);
  // A system caption height of 32 leaves 24 of the 424 pixels outside the body. The points below
  // rely on units and pixels being equal, so the asserts stop the test if that fails.
  const Regions r = ComputeRegions(1000 + 0, 400 + 24, 32);  // body exactly 1000 x 400
  ASSERT_EQ(r.body.Width(), 1000);
  ASSERT_EQ(r.body.Height(), 400);
  const int top = r.body.top;
  struct Case {
    int sheet, x, y;
    Hit::Kind kind;
    int block, key;
  };
  // The close box reports key -2, which keeps it apart from the -1 of no hit. Block 0 is found
  // although the sheet's own list lacks it, because the common blocks are searched after that
  // list.
  const Case cases[] = {
      {0, 31, top + 61, Hit::kKey, 10, 0},     // あ
      {0, 244, top + 314, Hit::kKey, 10, 24},  // の, last pixel
      {0, 20, top + 345, Hit::kKey, 0, 0},     // a common key on any sheet
      {8, 40, top + 70, Hit::kKey, 48, 0},
      {0, 993, 5, Hit::kClose, -1, -2},
      {0, 5, top + 5, Hit::kNone, -1, -1},     // body outside every block
      {0, 1200, 5, Hit::kNone, -1, -1},        // outside the client area
  };
  for (const Case& c : cases) {
    const Hit h = FindKey(blocks, SheetBlocks(c.sheet, o), r, c.x, c.y);
    EXPECT_EQ(h.kind, c.kind) << c.x << "," << c.y;
    EXPECT_EQ(h.block, c.block) << c.x << "," << c.y;
    EXPECT_EQ(h.key, c.key) << c.x << "," << c.y;
  }
  // A blank key is found by nobody: the や row's second key.
  const PixRect blank = KeyPixels(blocks[11], r.body, 11);
  const Hit h = FindKey(blocks, SheetBlocks(0, o), r, blank.left + 2, blank.top + 2);
  EXPECT_EQ(h.kind, Hit::kNone);
}

TEST(ClickPaletteLayoutTest, BlocksAreTrimmedToWholeKeys) {
  // This is the smallest palette body, where a unit is half a pixel, so rounding shows up in the
  // key edges.
  const PixRect body{0, 18, 500, 218};
  for (int n = 0; n < kBlockCount; ++n) {
    const KeyBlock b = BuildBlock(n, true, {});
    const PixRect p = BlockPixels(b, body);
    EXPECT_EQ(p.Width() % b.columns, 0) << n;
    EXPECT_EQ(p.Height() % b.rows, 0) << n;
    for (int k = 0; k < b.keyCount; ++k) {
      // Blank keys are skipped because KeyAt answers -1 for them, which would break the round trip
      // below.
      if (b.keys[k].IsBlank()) continue;
      const PixRect kp = KeyPixels(b, body, k);
      EXPECT_GE(kp.left, p.left) << n << "." << k;
      // Rows can have their own offsets and key widths, so a key may end one pixel past the
      // trimmed block.
      EXPECT_LE(kp.right, p.right + 1) << n << "." << k;
      EXPECT_GT(kp.Width(), 0) << n << "." << k;
      // Drawing and hit testing must agree: the centre of the rectangle from KeyPixels has to lead
      // KeyAt back to the same key.
      EXPECT_EQ(KeyAt(b, body, (kp.left + kp.right) / 2, (kp.top + kp.bottom) / 2), k) << n << "." << k;
    }
  }
}

TEST(ClickPaletteRepeatTest, DelaysFollowTheKeyboardSettings) {
  struct Case {
    int delay, speed;
    uint32_t first, next;
  };
  // The first delay is 300 + 200 * delay and the next one 660 - 20 * speed, so settings 3 and 10
  // give 900 and 460. Settings beyond the ranges are clamped: 9 and 99 act as 3 and 31, and -1 as
  // 0.
  const Case cases[] = {{0, 0, 300, 660}, {1, 31, 500, 40}, {3, 10, 900, 460},
                        {3, 30, 900, 60}, {9, 99, 900, 40}, {-1, -1, 300, 660}};
  for (const Case& c : cases) {
    const RepeatDelays d = RepeatDelaysOf(c.delay, c.speed);
    EXPECT_EQ(d.first, c.first) << c.delay;
    EXPECT_EQ(d.next, c.next) << c.speed;
  }
}

TEST(ClickPalettePlacementTest, OpensInShapeAndOnScreen) {
  SingleScreen screen(1024, 768, {0, 0, 1024, 740});
  struct Case {
    int32_t left, top, width, height;
    bool anchor;
    int32_t ax, ay;
    ScreenRect expected;
  };
  // The width decides the height: 700 gives 280 even though the saved height is 1. Near the tool
  // bar at (900, 700) there is no room below, so the palette ends at the anchor's top, 700, rather
  // than at the work area's bottom, 740, and moves left until its right edge is 1024.
  const Case cases[] = {
      {100, 100, 300, 120, false, 0, 0, {100, 100, 600, 300}},   // saved width 300: 500 x 200
      {100, 100, 700, 1, false, 0, 0, {100, 100, 800, 380}},     // height follows the width
      {0, 0, 0, 0, true, 50, 60, {50, 60, 550, 260}},            // by the tool bar
      {0, 0, 0, 0, true, 900, 700, {524, 500, 1024, 700}},       // moved up and left
      {0, 0, 0, 0, false, 0, 0, {524, 540, 1024, 740}},          // bottom right, onto the work area
      {800, 700, 500, 200, false, 0, 0, {524, 540, 1024, 740}},  // kept on the screen
  };
  for (const Case& c : cases) {
    const ScreenRect r = PlacePalette(c.left, c.top, c.width, c.height, c.anchor, c.ax, c.ay, screen);
    EXPECT_EQ(r, c.expected) << c.left << "," << c.top << " w" << c.width;
  }
}

TEST(ClickPalettePlacementTest, SizingKeepsTheShapeAndTheMinimum) {
  const ScreenRect vs{0, 0, 1600, 1200};
  struct Case {
    int32_t fx, fy;
    bool right, down;
    int32_t cx, cy;
  };
  // The cursors cover a drag along the diagonal, one inside the minimum size, ones outside the
  // virtual screen, and each growing direction.
  const Case cases[] = {
      {100, 100, true, true, 900, 300},   {100, 100, true, true, 150, 150},
      {100, 100, true, true, 300, 900},   {1000, 800, false, false, 10, 700},
      {1000, 800, false, false, -500, -500}, {100, 900, true, false, 2000, 100},
      {1000, 100, false, true, 999, 101},
  };
  // The checks are rules, not exact rectangles: minimum size, 5:2 shape with integer division, and
  // the corner opposite the dragged one staying in place.
  for (const Case& c : cases) {
    const ScreenRect r = SizeDragRect(c.fx, c.fy, c.right, c.down, c.cx, c.cy, vs);
    EXPECT_GE(r.Width(), kMinWidth);
    EXPECT_GE(r.Height(), kMinHeight);
    EXPECT_EQ(r.Height(), r.Width() * 2 / 5) << c.cx << "," << c.cy;
    EXPECT_EQ(c.right ? r.left : r.right, c.fx);
    EXPECT_EQ(c.down ? r.top : r.bottom, c.fy);
  }
  struct ShapeCase {
    ScreenRect in, out;
  };
  // The side that is too long shrinks and the top-left corner stays; 750 x 300 is already 5:2 and
  // comes back unchanged.
  const ShapeCase shapes[] = {{{0, 0, 1000, 200}, {0, 0, 500, 200}},
                              {{0, 0, 500, 500}, {0, 0, 500, 200}},
                              {{10, 10, 760, 310}, {10, 10, 760, 310}}};
  for (const ShapeCase& s : shapes) EXPECT_EQ(ForceShape(s.in), s.out);
}

TEST(ClickPalettePlacementTest, MenusOpenBelowOrAboveTheKey) {
  const ScreenRect work{0, 0, 1024, 740};
  struct Case {
    ScreenRect key;
    int32_t w, h;
    MenuPlace place;
  };
  // A menu below starts one pixel above the key's bottom, hence 119 for 120. With the key at 600,
  // 619 + 300 passes 740, so the menu's bottom goes to the key's top. At the right, 950 + 200
  // passes 1024, so its right edge goes to the key's right edge, 1010.
  const Case cases[] = {
      {{100, 100, 160, 120}, 200, 300, {100, 119, false, false}},
      {{100, 600, 160, 620}, 200, 300, {100, 600, true, false}},   // above
      {{100, 300, 160, 320}, 200, 900, {100, 319, false, false}},  // fits nowhere: below
      {{950, 100, 1010, 120}, 200, 300, {1010, 119, false, true}}, // right-aligned
  };
  for (const Case& c : cases) {
    const MenuPlace m = PlaceMenu(c.key, c.w, c.h, work);
    EXPECT_EQ(m.x, c.place.x);
    EXPECT_EQ(m.y, c.place.y);
    EXPECT_EQ(m.alignBottom, c.place.alignBottom);
    EXPECT_EQ(m.alignRight, c.place.alignRight);
  }
}

}  // namespace
}  // namespace ovra::sk
