/*
 * Classifies the keyboard by its system type numbers and decides from the result whether the Kana
 * key gets a function.
 */
#include "ime/imm/keyboard_type.h"

#include "platform/system.h"

namespace ovra::imm {

bool IsKnownKeyboardType(int type) {
  switch (type) {
    case 0: case 1: case 2: case 3: case 4:
    case 13: case 14: case 15:
    case 1280: case 1281:
    case 3329: case 3332: case 3333: case 3335:
    case -2:
      return true;
    default:
      return false;
  }
}

int KeyboardTypeFrom(int type, int subType) {
  if (type != 7) return -1;
  // -2 is a result of this function, not a raw sub-type, so it is kept out although the list
  // accepts it. Sub-type 3330 (0x0D02) is unlisted and gives -2.
  if (subType != -2 && IsKnownKeyboardType(subType)) return subType;
  return (subType & 0xFF00) == 0x0D00 ? -2 : -1;
}

int DetectKeyboardType() {
  return KeyboardTypeFrom(platform::GetKeyboardTypeValue(0), platform::GetKeyboardTypeValue(1));
}

int KanaKeyGetsFunction(int keyboardType, int kanaKeySwitch) {
  if (kanaKeySwitch == 0) return 0;
  switch (keyboardType) {
    case 3329: case 3332: case -2: case 3335:
      return 1;
    default:
      return 0;
  }
}

}  // namespace ovra::imm
