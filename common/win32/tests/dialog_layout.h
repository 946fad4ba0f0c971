// What a user reads of a dialog, measured: every caption and list item whole in its control's
// font, no control over another, and every control inside the dialog. GoogleTest expectations.
#pragma once

#include <windows.h>

#include <string>

namespace ovra::test {

// The caption as drawn: without its mnemonic marks (a static text with SS_NOPREFIX shows them).
std::wstring DrawnCaption(HWND control, const std::wstring& caption);

// Every static text and button caption fits its control in the control's font: each line within
// the width left for the text (a check box's box, a button's frame, a group's inset), all lines
// within its height. At least `atLeast` captions are measured.
void ExpectCaptionsFit(HWND dialog, int atLeast);

// Every combo box holds items, and the widest shows whole in the closed list.
void ExpectItemsFit(HWND dialog);

// No two visible controls share a pixel (a group frame holds its controls and a tab strip its pages;
// both are left out; an up-down
// control meets its buddy's border as it is meant to), and every control lies inside the dialog.
void ExpectNothingOverlaps(HWND dialog);

}  // namespace ovra::test
