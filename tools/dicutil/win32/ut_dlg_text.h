// Texts of the utility's dialogs in the forms the system calls take: Shift-JIS texts and texts of
// both forms as wide strings, and Shift-JIS fields read and written as texts of both forms.
#pragma once

#include <windows.h>

#include <string>

#include "common/dual_string.h"
#include "platform/cp932.h"
#include "platform/win32/wide.h"
#include "tools/dicutil/win32/ut_dlg_routines.h"

namespace ovra::dicutil {

// A Shift-JIS text (none for null) as a wide string.
inline std::wstring WideFromSjis(const char* sjis) {
  const std::u16string w = platform::cp932::ToUtf16(sjis ? sjis : "");
  return std::wstring(w.begin(), w.end());
}
inline std::wstring WideFromSjis(const std::string& sjis) {
  const std::u16string w = platform::cp932::ToUtf16(sjis);
  return std::wstring(w.begin(), w.end());
}

// The wide side of a text of both forms.
inline std::wstring WideText(const CDualString& text) {
  CDualString copy = text;
  return platform::win32::Wide(copy.GetWide());
}

// A Shift-JIS field of at most 260 bytes.
inline CDualString FieldText(HWND dialog, int id) {
  char buf[261] = {};
  nUtGetDlgItemText(dialog, id, buf, sizeof buf);
  return CDualString(std::string(buf));
}

inline void SetField(HWND dialog, int id, const CDualString& text) {
  CDualString copy = text;
  UtSetDlgItemText(dialog, id, copy.GetNarrow().c_str());
}

}  // namespace ovra::dicutil
