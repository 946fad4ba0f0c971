// The label of a key as the menus and tooltips show it beside a key function ("Ctrl+BackSpace",
// "SHIFT+f･3", "制御+改行"), in the wording of the keyboard the settings name.
#pragma once

#include <cstdint>
#include <string>

namespace ovra::ui {

// Keyboard kind of the label wording from the keyboard type word of the settings.
int KeyLabelKind(int32_t keyboardType);

// The label of a 16-bit key value (bit 0x100 a special key in the low nine bits, 0x400 Shift,
// 0x1000 and 0x2000 Ctrl, else a character in the low eight bits); empty for 0xFFFF and for a
// special key the kind has no name for.
std::u16string KeyLabel(uint16_t key, int32_t keyboardType);

}  // namespace ovra::ui
