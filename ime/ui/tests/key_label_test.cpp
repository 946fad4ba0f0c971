/*
 * Checks the text shown for a key and the choice of wording behind it. A keyboard type is first
 * reduced to a small kind number, and that kind selects the table in which the key's name is
 * looked up. The label is the modifier names, each followed by a plus sign, and then the key name.
 * The tables below pair inputs with literal results, so a changed name or table bound shows up as
 * a single failing row.
 */
#include "ime/ui/key_label.h"

#include <gtest/gtest.h>

namespace ovra::ui {
namespace {

struct LabelCase {
  uint16_t key;
  int32_t keyboardType;
  const char16_t* label;
};

TEST(KeyLabelTest, LabelsByKeyboardKind) {
  // Bits 0x1000 and 0x2000 both give Ctrl, and 0x400 gives Shift, which is written first: 0x400 |
  // 0x1000 | 0x10D becomes Shift+Ctrl+Enter. A key that the chosen wording does not name yields an
  // empty string, not the default name.
  const LabelCase kCases[] = {
      {0x1000 | 0x108, 7, u"Ctrl+BackSpace"},       // default wording
      {0x2000 | 0x108, 0x4711, u"Ctrl+BackSpace"},  // unknown type: default wording
      {0x400 | 0x121, 7, u"Shift+F1"},
      {0x400 | 0x1000 | 0x10D, 7, u"Shift+Ctrl+Enter"},
      {0x160, 7, u"変換"},
      {0x16C, 7, u"漢字"},
      {0x134, 7, u"F20"},
      {0x123, 0xD01, u"f･3"},                       // PC-98 wording
      {0x12B, 0xD04, u"vf･1"},
      {0x400 | 0x108, -2, u"SHIFT+BS"},
      {0x1000 | 0x161, 0xD01, u"CTRL+ROLLUP"},
      {0x123, 0x500, u"PF3"},
      {0x1000 | 0x10D, 0xD07, u"制御+改行"},
      {0x400 | 0x20, 0xD07, u"シフト+スペース"},
      {0x150, 0xD07, u"かな"},
      {0x20, 7, u"Space"},
      {0x1000 | 'A', 7, u"Ctrl+A"},
      {0x1000 | 0, 7, u"Ctrl+@"},
      {0x1000 | '[', 7, u"Ctrl+["},
      {0x163, 13, u"Ins"},                           // kind 6
      {0x161, 3, u"次ページ"},                       // kind 5
      {0x108, 4, u"後退"},
      {0x151, 1, u""},                               // kind 7 has no kana keys
      {0x151, 7, u"カタカナ"},
      {0x160, 0, u""},                               // kind 4 has no convert key
      {0x16C, 0xD01, u""},                           // PC-98 has no kanji key
      {0xFFFF, 7, u""},
  };
  for (const LabelCase& c : kCases)
    EXPECT_EQ(KeyLabel(c.key, c.keyboardType), std::u16string(c.label))
        << std::hex << c.key << " type " << c.keyboardType;
}

// The modifier prefix is built even when the key has no name, so the result ends in a plus sign.
// Lower-case letters are not folded to upper case.
TEST(KeyLabelTest, ACharacterMissingFromTheTableAddsNothing) {
  EXPECT_EQ(KeyLabel(0x1000 | 'a', 7), u"Ctrl+");
  EXPECT_EQ(KeyLabel(0x1000 | 0x7F, 7), u"Ctrl+");
}

// Types are matched one by one, not by range: 0xD04 is kind 1, while its neighbours 0xD05 and
// 0xD02 fall back to 0.
TEST(KeyLabelTest, KeyboardKinds) {
  const struct {
    int32_t type;
    int kind;
  } kCases[] = {
      {0xD01, 1}, {0xD04, 1}, {-2, 1},  {0x500, 2}, {0x501, 2}, {0xD07, 3}, {0, 4},
      {3, 5},     {4, 5},     {13, 6},  {14, 6},    {15, 6},    {1, 7},
      // Types of no kind of their own take the default wording.
      {0xD06, 0}, {0xD02, 0}, {0xD05, 0}, {0x502, 0}, {0x4FF, 0}, {-1, 0}, {2, 0}, {5, 0},
      {12, 0},    {16, 0},    {7, 0},
  };
  for (const auto& c : kCases) EXPECT_EQ(KeyLabelKind(c.type), c.kind) << std::hex << c.type;
}

TEST(KeyLabelTest, EdgesOfTheNameTables) {
  // Rows sit on both sides of each table end. F names run from 0x121 to 0x134, which is 0x121 +
  // 19, hence F20. With type 0xD01 the tenth name is at 0x12A and a second series starts at 0x12B,
  // so 0x12F is its fifth.
  const LabelCase kCases[] = {
      {0x121, 7, u"F1"},   {0x134, 7, u"F20"},  {0x135, 7, u""},    {0x120, 7, u""},
      {0x12A, 0xD01, u"f･10"}, {0x12F, 0xD01, u"vf･5"}, {0x130, 0xD01, u""},
      {0x134, 0x500, u"PF20"}, {0x135, 0x500, u""},
      {'A', 7, u"A"},      {'Z', 7, u"Z"},      {'0', 7, u"0"},     {'9', 7, u"9"},
      {'@', 7, u"@"},      {'\\', 7, u"\\"},    {']', 7, u"]"},     {'^', 7, u"^"},
      {'-', 7, u"-"},      {'_', 7, u""},   {'A' - 1, 7, u"@"}, {'/', 7, u""},
      {':', 7, u""},       {0x20, 0xD07, u"スペース"}, {0x20, 0xD01, u"Space"},
      {0x1000 | 0x2000 | 'C', 7, u"Ctrl+Ctrl+C"}, {0x400 | 0x1000 | 'C', 0x500, u"SHIFT+CTRL+C"},
      {0x800 | 'C', 7, u"C"},
  };
  for (const LabelCase& c : kCases)
    EXPECT_EQ(KeyLabel(c.key, c.keyboardType), std::u16string(c.label))
        << std::hex << c.key << " type " << c.keyboardType;
}

}  // namespace
}  // namespace ovra::ui
