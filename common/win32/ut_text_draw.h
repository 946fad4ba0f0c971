// UTF-16 text drawing and measuring for the dictionary utility's windows, through the text
// library bound by ut_text_lib.h (the program windows are ANSI windows; the words they show are
// not always Shift-JIS).
#pragma once

#include <windows.h>

#include <cstdint>

#include "lib/text/txi_records.h"
#include "lib/text/win32/vxtex_api.h"

namespace ovra::dicutil {

// One drawing or measuring job: Begin, any number of measurements and drawings, End. A value
// object on the stack; it may be used on any thread, each with its own device context.
class CUtTextDraw {
 public:
  CUtTextDraw();
  ~CUtTextDraw();
  CUtTextDraw(const CUtTextDraw&) = delete;
  CUtTextDraw& operator=(const CUtTextDraw&) = delete;

  // Copies up to 32 units of the face name (the last unit always stays a terminator).
  void SetFace(const char16_t* face);
  // Creates the text context on dc (none when one exists already) and selects a font of the face
  // with the height of window's font. False when the library is not bound or refused.
  bool Begin(HWND window, HDC dc);
  // Restores the previous font, deletes the text font and the context.
  void End();

  // Fills rect with the button-face colour and draws the text in lines (length 0 or less: up to
  // the terminator).
  void DrawTextBox(HWND window, HDC dc, const RECT& rect, const char16_t* text, int length);
  // The same in colour (-1: the context's own) on the background as it is.
  void DrawTextBoxColor(HWND window, HDC dc, const RECT& rect, const char16_t* text, int length,
                        COLORREF colour);
  // Width and height of count units with the selected font (Begin first).
  SIZE Measure(const char16_t* text, int count) const;
  // How many of count units are narrower than width (a bisection on the measured width).
  int nFitCount(const char16_t* text, int count, int width) const;
  // Shift-JIS to UTF-16 with the library's tables: length -1 = up to the terminator, size 0 =
  // only count. The number of units written or needed.
  static int nMultiByteToWideChar(const char* text, int length, char16_t* buffer, int size);

  int LineHeight() const { return lineHeight_; }

 private:
  void DrawLines(HDC dc, const RECT& rect, const char16_t* text, int length);

  text::TXIFONTSPEC spec_{};
  text::TXIFONTLAYOUT layout_{};
  text::TXIFONTSCALE scale_{};
  text::TXIDC* context_ = nullptr;
  text::TXITEXTFONT* font_ = nullptr;
  text::TXITEXTFONT* previousFont_ = nullptr;
  int32_t lineHeight_ = 0;
  char16_t face_[32] = {};
};

// The text-metric height of the window's font; 16 when it cannot be read.
int nUtGetFontHeight(HWND window);

// Shift-JIS to UTF-16: the number of units the first bytes give, then the whole terminated text
// converted into at most that many units (buffer holds them); the units written.
int UtAnsiToWide(const char* text, int bytes, char16_t* buffer);
// The whole terminated text (buffer holds its units and a terminator).
int UtAnsiToWideAll(const char* text, char16_t* buffer);
// Draws text into the rectangle of a dialog's control on the dialog's device context.
void UtDrawDlgItemTextW(HWND dialog, int id, const char16_t* text);
// Shortens text in place so that it and the ellipsis are narrower than width; nothing drawn.
// face: the display font face (the utility passes its options' face; null = the default face).
// The resulting length in units.
int nUtDrawTextEllipsisW(HWND window, HDC dc, char16_t* text, int width, const char16_t* ellipsis,
                         const char16_t* face = nullptr);
// Shortens text with "..." to the control's width, measured on the dialog's device context.
void UtDrawDlgItemEllipsisW(HWND dialog, int id, char16_t* text, const char16_t* face = nullptr);

}  // namespace ovra::dicutil
