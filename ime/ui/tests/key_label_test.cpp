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

TEST(KeyLabelTest, ACharacterMissingFromTheTableAddsNothing) {
  EXPECT_EQ(KeyLabel(0x1000 | 'a', 7), u"Ctrl+");
  EXPECT_EQ(KeyLabel(0x1000 | 0x7F, 7), u"Ctrl+");
}

TEST(KeyLabelTest, KeyboardKinds) {
  EXPECT_EQ(KeyLabelKind(0xD01), 1);
  EXPECT_EQ(KeyLabelKind(-2), 1);
  EXPECT_EQ(KeyLabelKind(0x501), 2);
  EXPECT_EQ(KeyLabelKind(0xD07), 3);
  EXPECT_EQ(KeyLabelKind(0xD06), 0);
  EXPECT_EQ(KeyLabelKind(0), 4);
  EXPECT_EQ(KeyLabelKind(4), 5);
  EXPECT_EQ(KeyLabelKind(15), 6);
  EXPECT_EQ(KeyLabelKind(1), 7);
}

}  // namespace
}  // namespace ovra::ui
