// The window extra bytes of the suite's window classes are counted in slots of one LONG_PTR, so
// that a slot holds a pointer or a handle in either width: slot n stands at byte 4 n in the
// 32-bit files we ship (the UI window's input context at 0 and private block at 4, where the
// input method manager has them) and at byte 8 n in a 64-bit build.
#pragma once

#include <windows.h>

namespace ovra {

constexpr int WndLong(int slot) { return slot * int(sizeof(LONG_PTR)); }

}  // namespace ovra
