// The key road: the way a keystroke takes from the Input Method Manager to the conversion
// engine. KeyRoadProcessKey answers whether the module wants a key (the body of ImeProcessKey);
// KeyRoadToAsciiEx feeds it to the context's conversion context (the body of ImeToAsciiEx,
// which then returns the controller's messages). On the way the Kana and Caps lock states,
// the Shift/Ctrl state the function-key guide shows and the lone-Shift key function are kept.
#pragma once

#include <cstdint>

#include "ime/imm/key_event.h"

namespace ovra::imm {

class CWinUICtrlr;

// Key flags: the high word of the key data (bit 15 key up, bit 14 previous state, bit 13 Alt).
constexpr uint16_t kKeyUp = 0x8000;
constexpr uint16_t kKeyRepeat = 0x4000;
constexpr uint16_t kKeyAlt = 0x2000;

// The layout kind of a key event: the mirrored half-width kind in half-width input (unless the
// accent kind is the alternative forms), else 0.
int LayoutKind(const CWinUICtrlr& c);

bool KeyRoadProcessKey(CWinUICtrlr& c, int vk, uint8_t ch, uint16_t keyFlags,
                       const uint8_t state[256]);
void KeyRoadToAsciiEx(CWinUICtrlr& c, int vk, uint8_t ch, uint16_t scanWord,
                      const uint8_t state[256]);
// Stores Shift (1) and Ctrl (2) for the function-key guide; a change raises its notification.
void SetGuideModifiers(CWinUICtrlr& c, bool shift, bool ctrl);

// The character ImeToAsciiEx finds in its virtual-key argument: on the wide platform the low
// byte of the UTF-16 unit in the high word (half-width katakana U+FF60-U+FF9F give their
// Shift-JIS bytes 0xA0-0xDF), otherwise bits 8-15.
uint8_t KeyRoadCharOf(uint32_t vkeyArgument, bool wide);

// The process-wide lone-Shift flag (a Shift press waiting for its release).
bool LoneShiftPending();

}  // namespace ovra::imm
