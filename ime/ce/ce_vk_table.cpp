/*
 * Fills and adapts a table from virtual key numbers to engine key codes. InitVkTable writes the
 * base values, PatchVkTableByKbd overwrites single keys and both index lists for one keyboard
 * type, and SetKanaKeyCode settles entry 0x15 by itself. Patching changes just the key entries it
 * names, so it has to follow InitVkTable on the same table. ModuleVkTable hands out one shared
 * table that already holds the base values.
 */
#include "ime/ce/ce_vk_table.h"

#include <algorithm>
#include <initializer_list>
#include <iterator>

namespace ovra::ce {

namespace {

constexpr uint16_t kNoIndex = 0xFFFF;

// Stores both lists from slot 0 on, a negative number as 0xFFFF. The caller must pass at most 7
// and 8 numbers, the sizes of the two arrays; slots beyond a shorter list keep their old value.
void Indexes(VKTABLE* t, std::initializer_list<int> ba, std::initializer_list<int> db) {
  int i = 0;
  for (int v : ba) t->euroIndexBA[i++] = v < 0 ? kNoIndex : uint16_t(v);
  i = 0;
  for (int v : db) t->euroIndexDB[i++] = v < 0 ? kNoIndex : uint16_t(v);
}

}  // namespace

void InitVkTable(VKTABLE* t) {
  std::fill(std::begin(t->keys), std::end(t->keys), kVkNone);
  uint16_t* k = t->keys;
  k[0x08] = 0x108;
  k[0x09] = 0x109;
  k[0x0D] = 0x10D;
  k[0x1B] = 0x11B;
  k[0x1C] = 0x160;  // 変換
  k[0x1D] = 0x16B;  // 無変換
  k[0x20] = 0x20;
  k[0x21] = 0x162;
  k[0x22] = 0x161;
  k[0x23] = 0x16A;
  k[0x24] = 0x169;
  k[0x25] = 0x166;
  k[0x26] = 0x165;
  k[0x27] = 0x167;
  k[0x28] = 0x168;
  k[0x2D] = 0x163;
  k[0x2E] = 0x164;
  for (int v = 0x30; v <= 0x39; ++v) k[v] = uint16_t(v);
  // Letters become 1 to 26: 0x43 (C) gives 3.
  for (int v = 0x41; v <= 0x5A; ++v) k[v] = uint16_t(v - 0x40);
  // A keypad digit is its ASCII code plus the 0x200 mark: 0x65 gives 0x235, where 0x35 is '5'.
  for (int v = 0x60; v <= 0x69; ++v) k[v] = uint16_t(0x230 + (v - 0x60));
  for (int v = 0x6A; v <= 0x6F; ++v) k[v] = uint16_t(0x22A + (v - 0x6A));
  for (int v = 0x70; v <= 0x83; ++v) k[v] = uint16_t(0x121 + (v - 0x70));
  k[0x92] = 0x23D;
  Indexes(t, {49, 48, 51, 43, 52, 53, 46}, {47, 45, 50, 44, -1, -1, -1, 54});
}

void PatchVkTableByKbd(VKTABLE* t, int kbd, uint32_t osClass, LayoutVkFn layoutVk) {
  uint16_t* k = t->keys;
  auto nec98 = [&] {
    k[0x19] = 0x160;
    if (!(osClass & 0x10000) && !(osClass & 0x1)) k[0xF0] = 0x16B;
  };
  switch (kbd) {
    case 1:
      k[0xF7] = k[0xFA] = k[0xFB] = 0x16B;
      break;
    case 2: case 3: case 4: case 3333: case -1:
      k[0xF0] = 0x152;  // 英数
      k[0xF1] = 0x151;  // カタカナ
      k[0xF2] = 0x150;  // ひらがな
      k[0xF3] = k[0xF4] = 0x153;  // 半角/全角
      k[0xF5] = 0x154;  // ローマ字
      break;
    case 1280: case 1281:
      k[0xF3] = k[0xF4] = 0x153;
      break;
    case 3335:
      k[0xE0] = 0x153;
      k[0xE1] = 0x150;
      k[0xE2] = 0x151;
      nec98();
      break;
    case 3329: case 3332: case -2:
      nec98();
      break;
    default:
      break;
  }
  // The keys that type "@ [ \ ] ^ _" on this layout arrive as the matching control codes.
  if (layoutVk) {
    // Taking 64 from the character gives its control code: '[' is 0x5B and becomes 0x1B. A key
    // number outside 0 to 255, such as -1, changes nothing.
    for (char ch : {'@', '[', '\\', ']', '^', '_'}) {
      const int vk = layoutVk(ch);
      if (vk >= 0 && vk < 256) k[vk] = uint16_t(uint8_t(ch) - 64);
    }
  }
  // Has to come after the layout look-up, so that these two codes win on types 3 and 4.
  if (kbd == 3 || kbd == 4) {
    k[0xDE] = 0x1E;
    k[0xE2] = 0x1F;
  }
  switch (kbd) {
    case 0: Indexes(t, {48, 44, 51, 43, 52, 53, 45}, {46, 50, 47, 49, -1, -1, -1, -1}); break;
    case 1: case 13: Indexes(t, {48, 44, 51, 43, 52, 53, 50}, {46, 45, 47, 49, -1, -1, -1, 54}); break;
    case 14: case 15: Indexes(t, {48, 44, 51, 43, 52, 53, 45}, {46, 50, 47, 49, -1, -1, -1, 54}); break;
    case 1281: Indexes(t, {46, 48, 51, 43, 52, 53, -1}, {47, 45, 49, 44, 50, -1, -1, -1}); break;
    case 3329: case 3332: case 3335: case -2:
      Indexes(t, {49, 48, 51, 43, 52, 53, 46}, {47, 45, 50, 44, 54, -1, -1, -1});
      break;
    default: Indexes(t, {49, 48, 51, 43, 52, 53, 46}, {47, 45, 50, 44, -1, -1, -1, 54}); break;
  }
}

// Entry 0x15 is written on each path, so a later call with the switch off takes an earlier code
// back.
int SetKanaKeyCode(VKTABLE* t, int kbd, int kanaKeySwitch) {
  if (kanaKeySwitch && (kbd == 3329 || kbd == 3332 || kbd == -2)) {
    t->keys[0x15] = 0x383;  // the character kinds あ/ア/Ａ in turn
    return 1;
  }
  if (kanaKeySwitch && kbd == 3335) {
    t->keys[0x15] = 0x34C;  // full-width alphanumerics
    return 1;
  }
  t->keys[0x15] = kVkNone;
  return 0;
}

VKTABLE& ModuleVkTable() {
  static VKTABLE table = [] {
    VKTABLE t;
    InitVkTable(&t);
    return t;
  }();
  return table;
}

#if !defined(_WIN32)
int SystemLayoutVk(char ch) {
  // The US layout: the virtual keys of the OEM keys that type these characters.
  switch (ch) {
    case '@': return 0x32;
    case '[': return 0xDB;
    case '\\': return 0xDC;
    case ']': return 0xDD;
    case '^': return 0x36;
    case '_': return 0xBD;
    default: return -1;
  }
}
#endif

}  // namespace ovra::ce
