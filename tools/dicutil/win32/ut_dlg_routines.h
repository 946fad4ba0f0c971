// Small routines the utility's pages, progress dialogs and message dialogs share: fitting a
// path or a text into a control, the percent bar of the progress dialogs, control texts,
// clipboard access, window activation and arrow-key moves through a grid of buttons.
//
// Texts of these routines are Shift-JIS (code page 932, converted with the project's own
// table); widths are measured with the control's font.
#pragma once

#include <windows.h>

#include <cstdint>

namespace ovra::dicutil {

// --- Fitting texts ------------------------------------------------------------------------
// Sets a path as the control's text, shortened where needed: "D:\...\c\file.txt" by whole
// folders from the front, then "..." at the end. 1 when it was shortened, 0 when it fitted.
int UtSetDlgItemTextFit(HWND dialog, int id, const char* text);
// Shortens text in place (at most 260 bytes) to the longest prefix that fits the control with
// "..." after it; the control's text is not set.
void UtSetDlgItemTextFit2(HWND dialog, int id, char* text);
// Shortens text in place from its end, appending ellipsis, until it is narrower than width.
// text must hold room for the ellipsis after any prefix (the callers' 265-byte buffers).
void UtFitTextEllipsisA(HDC dc, char* text, int width, const char* ellipsis);
// The width in pixels of a Shift-JIS text on a device context.
int nUtTextWidthA(HDC dc, const char* text);

// --- Percent bar --------------------------------------------------------------------------
// The active-caption colour, pure white taken as black; kept for the bar.
COLORREF UtGetProgressColor(int ignored = 0);
// The bar inside the control's client rectangle less one pixel on each side: 0 white, 100 the
// progress colour, between them that colour up to client width x percent / 100. A percent
// outside 0-100 draws nothing.
void UtDrawProgressBar(HWND dialog, int id, int percent);
void UtPaintProgressBar(HWND window, int id, int flag, int percent);
void UtClearCtrlBkgnd(HWND dialog, int id);

// --- Control texts ------------------------------------------------------------------------
void UtSetDlgItemTextById(HINSTANCE instance, HWND dialog, int id, int stringId);
// The control's text in Shift-JIS, at most size - 1 bytes; the length read.
int nUtGetDlgItemText(HWND dialog, int id, char* buffer, int size);
int UtSetDlgItemText(HWND dialog, int id, const char* text);
int UtSetCtrlTabStop(HWND window, int flag);
// The UTF-16 text of a "UCSEDIT3" field into a buffer of 65 units: -1 (buffer untouched) when
// the text is longer than 64 units or the control is not one, else its length.
int nUtGetEditTextW(HWND dialog, int id, char16_t* buffer);
// Replaces a "UCSEDIT3" field's text; 0 when the control is not one.
int UtSetEditTextW(HWND dialog, int id, const char16_t* text);

// --- Clipboard ----------------------------------------------------------------------------
// CF_TEXT into buffer: at most max bytes (max 0: the whole text; the buffer must hold it).
bool bUtGetClipboardTextA(HWND window, char* buffer, int max);
// CF_UNICODETEXT into buffer (max + 1 units): capped at max units and terminated.
bool bUtGetClipboardTextW(HWND window, char16_t* buffer, int max);
// Removes every unit below 0x20 in place; 0.
int UtStripControlW(char16_t* text);

// --- Windows ------------------------------------------------------------------------------
// A disabled window's last active pop-up instead; shown normally and brought to the top.
void UtActivateWindow(HWND window);

// Arrow keys through a grid of buttons numbered 1 … count row by row.
class CUtButtonGrid {
 public:
  CUtButtonGrid() = default;
  int Setup(HWND dialog, int columns, int firstId, int count, int radio, int wrap);
  // Positions without a button (up to 10); the buttons after one have consecutive ids.
  void SetSkipped(const int* positions, int n);
  // 1 when the message was an arrow key-down the grid handled (the caller consumes it).
  int bOnKeyDown(const MSG* msg);
  int nIdOf(int position) const;

 private:
  bool Skipped(int position) const;
  bool Usable(int position) const;

  HWND dialog_ = nullptr;
  int32_t columns_ = 0;
  int32_t firstId_ = 0;
  int32_t count_ = 0;
  int32_t radio_ = 0;
  int32_t wrap_ = 0;
  int32_t rows_ = 0;
  int32_t skipped_[11] = {};
};

}  // namespace ovra::dicutil
