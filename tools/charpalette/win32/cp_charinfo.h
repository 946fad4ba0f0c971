// The kanji and character information dialogs: 210 "単漢字情報" looks up a kanji typed into its
// own field, 211 "文字情報" shows the character a page hands it and follows the page's
// selection while it is open. Both show the kanji library's readings, radical reading, strokes,
// grade and variants with the character's JIS, Shift-JIS, 区点 and Unicode codes.
#pragma once

#include <windows.h>

namespace ovra::cp {

// Shows a character in dialog 211 (created over owner when it is not open; left alone while it
// is the active window). face: the face of the page's font.
void CpShowCharInfo(HWND owner, char16_t ch, const wchar_t* face);
// The open dialog 211, null when none.
HWND CpCharInfoWindow();
// Opens dialog 210 over owner, or brings the open one to the front.
void CpShowKanjiInfo(HWND owner);
// The open dialog 210, null when none.
HWND CpKanjiInfoWindow();

}  // namespace ovra::cp
