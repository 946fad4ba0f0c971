// Tests keep pictures of their windows as the screen shows them.
#pragma once

#include <windows.h>

#include <string>

namespace ovra::test {

// The window's rectangle of the screen as a 24-bit BMP file at `path`; false when it cannot be
// written.
bool SaveWindowPicture(HWND window, const std::wstring& path);

}  // namespace ovra::test
