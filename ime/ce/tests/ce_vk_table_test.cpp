// The virtual-key table adapted to the keyboard types.
#include <gtest/gtest.h>

#include "ime/ce/ce_vk_table.h"

namespace {

using namespace ovra::ce;

// The Japanese 106 layout: "@" on 0xC0, "[" on 0xDB, "\" on 0xDC (and the ろ key 0xE2),
// "]" on 0xDD, "^" on 0xDE, "_" only with Shift on the ろ key.
int Jis106(char ch) {
  switch (ch) {
    case '@': return 0xC0;
    case '[': return 0xDB;
    case '\\': return 0xDC;
    case ']': return 0xDD;
    case '^': return 0xDE;
    case '_': return 0xE2;
    default: return -1;
  }
}

VKTABLE Patched(int kbd, uint32_t osClass = 0, int kanaSwitch = 0, int* kana = nullptr) {
  VKTABLE t;
  InitVkTable(&t);
  PatchVkTableByKbd(&t, kbd, osClass, Jis106);
  const int k = SetKanaKeyCode(&t, kbd, kanaSwitch);
  if (kana) *kana = k;
  return t;
}

TEST(VkTableTest, InitialTable) {
  VKTABLE t;
  InitVkTable(&t);
  EXPECT_EQ(t.keys[0x20], 0x20);
  EXPECT_EQ(t.keys[0x41], 1);       // letters 1-26
  EXPECT_EQ(t.keys[0x65], 0x235);   // keypad 5
  EXPECT_EQ(t.keys[0x75], 0x126);   // F6
  EXPECT_EQ(t.keys[0x1C], 0x160);
  EXPECT_EQ(t.keys[0xF3], kVkNone);
}

TEST(VkTableTest, PatchesByKeyboardType) {
  VKTABLE t = Patched(2);
  EXPECT_EQ(t.keys[0xF3], 0x153);
  EXPECT_EQ(t.keys[0xF4], 0x153);
  EXPECT_EQ(t.keys[0xF2], 0x150);
  EXPECT_EQ(t.keys[0xC0], 0x00);  // "@" arrives as its control code
  EXPECT_EQ(t.keys[0xDB], 0x1B);
  EXPECT_EQ(t.keys[0xE2], 0x1F);
  // Type 3335 gets its own three patches and those of 3329.
  t = Patched(3335);
  EXPECT_EQ(t.keys[0xE0], 0x153);
  EXPECT_EQ(t.keys[0x19], 0x160);
  EXPECT_EQ(t.keys[0xF0], 0x16B);
  // On the Windows 95 class the 98 keyboards keep virtual key 0xF0.
  t = Patched(3329, 0x10000);
  EXPECT_EQ(t.keys[0xF0], kVkNone);
  EXPECT_EQ(t.keys[0x19], 0x160);
  // Types 3 and 4 map 0xDE and 0xE2 after the layout's control codes.
  t = Patched(3);
  EXPECT_EQ(t.keys[0xDE], 0x1E);
  EXPECT_EQ(t.keys[0xE2], 0x1F);
  EXPECT_EQ(Patched(1281).euroIndexBA[6], 0xFFFF);
  EXPECT_EQ(Patched(0).euroIndexDB[7], 0xFFFF);
  EXPECT_EQ(Patched(13).euroIndexBA[6], 50);
}

TEST(VkTableTest, KanaKeyFunction) {
  int kana = -1;
  VKTABLE t = Patched(3329, 0, 1, &kana);
  EXPECT_EQ(kana, 1);
  EXPECT_EQ(t.keys[0x15], 0x383);
  t = Patched(3335, 0, 1, &kana);
  EXPECT_EQ(t.keys[0x15], 0x34C);
  t = Patched(3329, 0, 0, &kana);
  EXPECT_EQ(kana, 0);
  EXPECT_EQ(t.keys[0x15], kVkNone);
}

}  // namespace
