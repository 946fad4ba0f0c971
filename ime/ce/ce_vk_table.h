// The virtual-key table of the key road: the engine key code of every Windows virtual key
// (0xFFFF = not a key of the engine; 0x200 marks a numeric-keypad key), and the two index lists
// through which the symbol keys reach the German/French key table. The module adapts both to
// the keyboard found at start-up.
//
// Keyboard types: 0-4, 13-15, 1280, 1281, 3329, 3332, 3333, 3335; -1 a keyboard that is not
// Japanese or an unlisted Japanese sub-type, -2 an unlisted sub-type of the 0x0Dxx family.
#pragma once

#include <cstdint>

namespace ovra::ce {

constexpr uint16_t kVkNone = 0xFFFF;

struct VKTABLE {
  uint16_t keys[256];
  uint16_t euroIndexBA[7];  // virtual keys 0xBA-0xC0
  uint16_t euroIndexDB[8];  // virtual keys 0xDB-0xE2
};

// The table as the module starts with it.
void InitVkTable(VKTABLE* t);

// The virtual key that types a character on the keyboard layout in use, -1 when none types it.
using LayoutVkFn = int (*)(char ch);

// Patches the table for the keyboard type: the keys of the Japanese keyboards, the control codes
// of "@ [ \ ] ^ _" on their keys of the current layout, and the index lists. osClass is the OS
// class word of the settings block (bit 0x10000 and bit 0x1 are the Windows 95 and NT 3.x
// classes, which keep virtual key 0xF0 on the 98 keyboards).
void PatchVkTableByKbd(VKTABLE* t, int kbdType, uint32_t osClass, LayoutVkFn layoutVk);

// Gives the Kana key a key function on the NEC keyboards when the option asks for it; 1 when it
// got one, 0 when the Kana key is left to the system (entry 0xFFFF).
int SetKanaKeyCode(VKTABLE* t, int kbdType, int kanaKeySwitch);

// The module's table (patched once at process attach, read by the key road).
VKTABLE& ModuleVkTable();

// The layout look-up of the running system (Windows: VkKeyScanA; elsewhere the US layout).
int SystemLayoutVk(char ch);

}  // namespace ovra::ce
