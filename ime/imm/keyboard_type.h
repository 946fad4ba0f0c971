// The keyboard types the module tells apart, and the Kana-key decision that goes with them.
#pragma once

namespace ovra::imm {

// The types a settings file may name (and detection may find): 0-4, 13-15, 1280, 1281, 3329,
// 3332, 3333, 3335 and -2 (an unlisted sub-type of the 0x0Dxx family).
bool IsKnownKeyboardType(int type);

// From the system's keyboard type and sub-type: -1 unless the keyboard is Japanese (type 7);
// else the sub-type when it is a known one, -2 for another 0x0Dxx sub-type, -1 otherwise.
int KeyboardTypeFrom(int type, int subType);
// The same from the running system.
int DetectKeyboardType();

// Whether the Kana key of the keyboard runs a key function of its own (the NEC keyboards,
// with the style's "９８標準カナキーへの機能割付" on); the settings block keeps the answer as the
// virtual-key table selection word.
int KanaKeyGetsFunction(int keyboardType, int kanaKeySwitch);

}  // namespace ovra::imm
