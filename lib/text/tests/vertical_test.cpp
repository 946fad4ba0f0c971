/*
 * Checks the treatment of characters in vertical lines against tables. The first test puts a row
 * through both VerticalFormOf and VerticalShift, so the fallback and the distance moved are held
 * to agree: shifted characters move, turned and upright ones report 0. The second test asks
 * NeedsVerticalForms the same question about whole strings.
 */
#include <gtest/gtest.h>

#include <string>

#include "lib/text/txi_vertical.h"

namespace ovra::text {
namespace {

using VF = VerticalFallback;

// One row per kind of character a vertical line treats: the form Unicode has for it, what is
// done without that form, and how far it moves in a cell 56 wide.
TEST(VerticalFormTest, TableOfCharacters) {
  // A presentation of 0 means that no form is expected. The fallback is given even where a form
  // exists, as for U+3002, which has 0xFE12 and is also shifted. Small kana move an eighth of the
  // cell, 7 of 56, and the full stops and commas 31. The last rows lie just outside the small
  // katakana at U+31F0 to U+31FF, or are a form already, which must not be mapped again.
  struct Case {
    char16_t u;
    char16_t presentation;
    VF fallback;
    int32_t right, up;
  } cases[] = {
      {u'「', 0xFE41, VF::kTurned, 0, 0},   {u'」', 0xFE42, VF::kTurned, 0, 0},
      {u'『', 0xFE43, VF::kTurned, 0, 0},   {u'』', 0xFE44, VF::kTurned, 0, 0},
      {u'（', 0xFE35, VF::kTurned, 0, 0},   {u'）', 0xFE36, VF::kTurned, 0, 0},
      {u'【', 0xFE3B, VF::kTurned, 0, 0},   {u'】', 0xFE3C, VF::kTurned, 0, 0},
      {u'〔', 0xFE39, VF::kTurned, 0, 0},   {u'〈', 0xFE3F, VF::kTurned, 0, 0},
      {u'《', 0xFE3D, VF::kTurned, 0, 0},   {u'［', 0xFE47, VF::kTurned, 0, 0},
      {u'｛', 0xFE37, VF::kTurned, 0, 0},   {u'〖', 0xFE17, VF::kTurned, 0, 0},
      {u'：', 0xFE13, VF::kTurned, 0, 0},   {u'；', 0xFE14, VF::kTurned, 0, 0},
      {u'…', 0xFE19, VF::kTurned, 0, 0},    {u'‥', 0xFE30, VF::kTurned, 0, 0},
      {u'—', 0xFE31, VF::kTurned, 0, 0},    {u'ー', 0, VF::kTurned, 0, 0},
      {u'～', 0, VF::kTurned, 0, 0},        {u'〜', 0, VF::kTurned, 0, 0},
      {u'―', 0, VF::kTurned, 0, 0},        {u'＝', 0, VF::kTurned, 0, 0},
      {u'。', 0xFE12, VF::kShifted, 31, 31}, {u'、', 0xFE11, VF::kShifted, 31, 31},
      {u'，', 0xFE10, VF::kShifted, 31, 31}, {u'．', 0, VF::kShifted, 31, 31},
      {u'ぁ', 0, VF::kShifted, 7, 7},       {u'っ', 0, VF::kShifted, 7, 7},
      {u'ゃ', 0, VF::kShifted, 7, 7},       {u'ゎ', 0, VF::kShifted, 7, 7},
      {u'ァ', 0, VF::kShifted, 7, 7},       {u'ッ', 0, VF::kShifted, 7, 7},
      {u'ョ', 0, VF::kShifted, 7, 7},       {u'ヶ', 0, VF::kShifted, 7, 7},
      {u'ㇰ', 0, VF::kShifted, 7, 7},       {u'ㇿ', 0, VF::kShifted, 7, 7},
      // Full-size kana, kanji, the space, Latin text and the exclamation mark stay as they are.
      {u'あ', 0, VF::kUpright, 0, 0},       {u'つ', 0, VF::kUpright, 0, 0},
      {u'ア', 0, VF::kUpright, 0, 0},       {u'ツ', 0, VF::kUpright, 0, 0},
      {u'漢', 0, VF::kUpright, 0, 0},       {u'　', 0, VF::kUpright, 0, 0},
      {u'A', 0, VF::kUpright, 0, 0},        {u'！', 0, VF::kUpright, 0, 0},
      {0x31EF, 0, VF::kUpright, 0, 0},      {0x3200, 0, VF::kUpright, 0, 0},
      {0xFE41, 0, VF::kUpright, 0, 0},      {0xFFFF, 0, VF::kUpright, 0, 0},
  };
  for (const Case& c : cases) {
    // The rows share the same source lines, so a failure needs the code point to be told apart.
    SCOPED_TRACE(testing::Message() << "U+" << std::hex << int(c.u));
    VerticalForm f = VerticalFormOf(c.u);
    EXPECT_EQ(int(f.presentation), int(c.presentation));
    EXPECT_EQ(f.fallback, c.fallback);
    // Starting from -1 shows that both outputs are written even when the shift is 0.
    int32_t right = -1, up = -1;
    VerticalShift(c.u, 56, &right, &up);
    EXPECT_EQ(right, c.right);
    EXPECT_EQ(up, c.up);
  }
}

// A form in Unicode is not required for true: the small ya in the sixth row has none and is merely
// shifted, yet the text needs treatment. Empty text gives false.
TEST(VerticalFormTest, TextNeedsFormsWhenAnyCharacterHasOne) {
  struct Case {
    std::u16string text;
    bool needs;
  } cases[] = {
      {u"縦書きの日本語テキスト", false}, {u"縦書きの日本語テキスト。", true},
      {u"「例", true},                    {u"ABC abc 123", false},
      {u"かな漢字", false},               {u"しゃしん", true},
      {u"", false},
  };
  int row = 0;
  for (const Case& c : cases) {
    EXPECT_EQ(NeedsVerticalForms(c.text.data(), static_cast<int>(c.text.size())), c.needs)
        << "row " << row;
    ++row;
  }
}

}  // namespace
}  // namespace ovra::text
