// The character information window (dialog 211) as the pages open it: the character, and the
// face it is shown in.
#pragma once

#include <windows.h>

namespace ovra::cp {

// Opens (or refreshes) the information window of a character over owner.
void CpShowCharInfo(HWND owner, char16_t ch, const wchar_t* face);

}  // namespace ovra::cp
