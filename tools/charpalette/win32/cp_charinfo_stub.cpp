// The information window comes with the kanji pages; until then the pages' request does nothing.
#include "tools/charpalette/win32/cp_charinfo.h"

namespace ovra::cp {

void CpShowCharInfo(HWND, char16_t, const wchar_t*) {}

}  // namespace ovra::cp
