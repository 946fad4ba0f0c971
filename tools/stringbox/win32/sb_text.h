// The program's own strings, as the windows and the dialogs show them.
#pragma once

#include <windows.h>

#include <string>

namespace ovra::sbox {

// String `id` of the program's module: at most 255 characters, empty when there is none.
inline std::wstring LoadText(UINT id) {
  wchar_t buffer[256] = {};
  LoadStringW(GetModuleHandleW(nullptr), id, buffer, 256);
  return buffer;
}

}  // namespace ovra::sbox
