// The browse dialogs of the utility block: a file open dialog that starts in the nearest
// existing folder of a start path (or the install folder) with every critical-error box off,
// and its preset for dictionary files. Paths are Shift-JIS texts of at most 260 bytes.
#pragma once

#include <windows.h>

namespace ovra::ut {

// True and the chosen path in out (at least 261 bytes) when a file was chosen. A dialog that
// fails beeps and says "ファイルの参照ができません" under the title; a cancel is just false.
// filter: pairs of "text|pattern|" ending in "||".
bool bUtBrowseFile(HWND owner, char* out, const char* start, const char* title,
                   const char* defaultExt, const char* filter);
// "辞書ﾌｧｲﾙの参照", "*.dic", dictionary files and all files.
bool bUtBrowseDicFile(HWND owner, char* out, const char* start);
// The dictionary dialog's title (UTF-16), for callers that look for its window.
const wchar_t* UtBrowseDicTitle();

}  // namespace ovra::ut
