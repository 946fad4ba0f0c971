/*
 * Draws, measures and shortens UTF-16 text through the entry table of ut_text_lib.h, and converts
 * Shift-JIS with the same library. A CUtTextDraw job runs Begin, then measuring or drawing, then
 * End; DrawTextBox and DrawTextBoxColor open and close their own job around DrawLines. Fitting
 * rests on Measure: nFitCount bisects on it, DrawLines breaks lines at that count and
 * nUtDrawTextEllipsisW trims down from it.
 */
#include "common/win32/ut_text_draw.h"

#include <cstring>
#include <vector>

#include "common/win32/ut_text_lib.h"

namespace ovra::dicutil {

namespace {

const char16_t kDefaultFace[] = u"ＭＳ Ｐゴシック";

int Length(const char16_t* s) {
  int n = 0;
  while (s[n] != 0) ++n;
  return n;
}

}  // namespace

// A null window measures the screen, since GetDC(nullptr) returns its DC; a window that answers
// WM_GETFONT with null is measured with the font its DC already has.
int nUtGetFontHeight(HWND window) {
  HFONT font = window ? reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0)) : nullptr;
  HDC dc = GetDC(window);
  if (dc == nullptr) return 16;
  HGDIOBJ old = font ? SelectObject(dc, font) : nullptr;
  TEXTMETRICW tm = {};
  const BOOL ok = GetTextMetricsW(dc, &tm);
  if (old) SelectObject(dc, old);
  ReleaseDC(window, dc);
  return ok && tm.tmHeight > 0 ? tm.tmHeight : 16;
}

CUtTextDraw::CUtTextDraw() { SetFace(kDefaultFace); }

CUtTextDraw::~CUtTextDraw() { End(); }

// The loop stops after index 30, so face_[31] stays zero. A null face leaves the name empty, and a
// new name counts from the next Begin on.
void CUtTextDraw::SetFace(const char16_t* face) {
  std::memset(face_, 0, sizeof face_);
  if (face == nullptr) return;
  for (int i = 0; i < 31 && face[i] != 0; ++i) face_[i] = face[i];
}

// An existing context is kept and dc is then ignored; just the font is replaced. When newTextFont
// fails the result is still true and the context keeps the font it has.
bool CUtTextDraw::Begin(HWND window, HDC dc) {
  if (!UtTextLibBound()) return false;
  const UtTextLibEntries& t = UtTextLib();
  if (context_ == nullptr) {
    text::TXIDCINFO info{};
    t.getSystemDC(&info);
    info.dc = dc;
    info.codeMode = 0;  // UTF-16 text
    info.bkMode = 2;
    context_ = t.createDC(&info);
    if (context_ == nullptr) return false;
  } else if (font_ != nullptr) {
    // A second Begin selects a new font into the same context; the first one goes.
    t.selectTextFont(context_, previousFont_);
    t.deleteTextFont(context_, font_);
    font_ = previousFont_ = nullptr;
  }
  // getSystemFont fills these records, so the height and the face are set after it; set earlier,
  // they would be overwritten.
  t.getSystemFont(&spec_, &layout_, &scale_);
  scale_.height = nUtGetFontHeight(window);
  std::memset(spec_.face, 0, sizeof spec_.face);
  std::memcpy(spec_.face, face_, sizeof face_);
  spec_.nameEncoding = 0;  // the face is UTF-16
  font_ = t.newTextFont(context_, 0, &spec_, &layout_, &scale_, 0, 0, 0);
  if (font_ != nullptr) previousFont_ = t.selectTextFont(context_, font_);
  return true;
}

// The font is deselected before it is deleted, and it goes before its context. A null context
// makes a repeated call do nothing, which the destructor relies on after an explicit End.
void CUtTextDraw::End() {
  if (context_ == nullptr) return;
  const UtTextLibEntries& t = UtTextLib();
  if (font_ != nullptr) {
    t.selectTextFont(context_, previousFont_);
    t.deleteTextFont(context_, font_);
  }
  t.deleteDC(context_);
  context_ = nullptr;
  font_ = previousFont_ = nullptr;
}

SIZE CUtTextDraw::Measure(const char16_t* text, int count) const {
  SIZE size = {0, 0};
  if (context_ == nullptr || count <= 0) return size;
  UtTextLib().getTextBBoxPlain(context_, nullptr, 0, text, count, 0, nullptr, nullptr, &size, 0);
  return size;
}

// For count 10 where 8 units fit: probe 5 fits, so best is 5, probe 7 and step 2; 7 fits, so best
// is 7 and step 1 ends the loop, with 8 never measured. A count below 4 starts with step 1 or 0
// and gives 0.
int CUtTextDraw::nFitCount(const char16_t* text, int count, int width) const {
  int best = 0;
  int upper = count;
  int probe = count / 2;
  int step = count / 2;
  // The bisection as the pages have always measured: it may settle one unit short of the
  // longest prefix that fits, never beyond it.
  while (upper - best >= 2 && step >= 2) {
    if (Measure(text, probe).cx < width) {
      best = probe;
      probe += step / 2;
    } else {
      upper = probe;
      probe -= step / 2;
    }
    step /= 2;
  }
  return best;
}

void CUtTextDraw::DrawLines(HDC dc, const RECT& rect, const char16_t* text, int length) {
  TEXTMETRICW tm = {};
  // Line spacing comes from the GDI font selected in dc, not from font_, so UtDrawDlgItemTextW has
  // to select the dialog's font into dc first.
  lineHeight_ = GetTextMetricsW(dc, &tm) && tm.tmHeight > 0 ? tm.tmHeight : 16;
  const UtTextLibEntries& t = UtTextLib();
  const int left = rect.left;
  const int width = rect.right - rect.left;
  int y = rect.top;
  int rest = length;
  while (rest > 0) {
    if (Measure(text, rest).cx < width) {
      t.drawTextPlain(context_, left, y, 0, &rect, text, rest, nullptr, nullptr, 0);
      return;
    }
    int n = nFitCount(text, rest, width);
    // A unit wider than the whole rectangle still goes on a line of its own; otherwise the
    // loop would never advance.
    if (n <= 0) n = 1;
    t.drawTextPlain(context_, left, y, 0, &rect, text, n, nullptr, nullptr, 0);
    y += lineHeight_;
    text += n;
    rest -= n;
    // A line that starts above bottom is drawn even when it reaches past it: with top 0, bottom 40
    // and height 16, lines go at 0, 16 and 32.
    if (y >= rect.bottom) return;
  }
}

void CUtTextDraw::DrawTextBox(HWND window, HDC dc, const RECT& rect, const char16_t* text,
                              int length) {
  if (text == nullptr) return;
  if (length <= 0) length = Length(text);
  if (!Begin(window, dc)) return;
  HBRUSH brush = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
  FillRect(dc, &rect, brush);
  DeleteObject(brush);
  UtTextLib().setTextBkMode(context_, TRANSPARENT);
  DrawLines(dc, rect, text, length);
  End();
}

void CUtTextDraw::DrawTextBoxColor(HWND window, HDC dc, const RECT& rect, const char16_t* text,
                                   int length, COLORREF colour) {
  if (text == nullptr) return;
  if (length <= 0) length = Length(text);
  if (!Begin(window, dc)) return;
  const UtTextLibEntries& t = UtTextLib();
  t.setTextBkMode(context_, TRANSPARENT);
  const bool coloured = colour != static_cast<COLORREF>(-1);
  const int32_t old = coloured ? t.setTextColor(context_, colour) : 0;
  DrawLines(dc, rect, text, length);
  if (coloured) t.setTextColor(context_, static_cast<uint32_t>(old));
  End();
}

int CUtTextDraw::nMultiByteToWideChar(const char* text, int length, char16_t* buffer, int size) {
  if (!UtTextLibBound() || text == nullptr) return 0;
  return UtTextLib().multiByteToWideChar(0, 0, reinterpret_cast<const uint8_t*>(text), length,
                                         size > 0 ? buffer : nullptr, size, nullptr);
}

int UtAnsiToWide(const char* text, int bytes, char16_t* buffer) {
  const int units = CUtTextDraw::nMultiByteToWideChar(text, bytes, nullptr, 0);
  if (units <= 0) return 0;
  // The whole terminated text may convert to more units than its first bytes; at most the
  // units of those bytes are written.
  std::vector<char16_t> all(CUtTextDraw::nMultiByteToWideChar(text, -1, nullptr, 0) + 1);
  const int n = CUtTextDraw::nMultiByteToWideChar(text, -1, all.data(),
                                                  static_cast<int>(all.size()));
  // No terminator is added: if each byte of "abcdef" gives one unit, bytes 3 counts 3 units and
  // just "abc" is copied.
  const int copied = n < units ? n : units;
  std::memcpy(buffer, all.data(), copied * sizeof(char16_t));
  return copied;
}

int UtAnsiToWideAll(const char* text, char16_t* buffer) {
  const int units = CUtTextDraw::nMultiByteToWideChar(text, -1, nullptr, 0);
  if (units <= 0) {
    buffer[0] = 0;
    return 0;
  }
  return CUtTextDraw::nMultiByteToWideChar(text, -1, buffer, units);
}

void UtDrawDlgItemTextW(HWND dialog, int id, const char16_t* text) {
  HWND item = GetDlgItem(dialog, id);
  if (item == nullptr || text == nullptr) return;
  RECT r;
  GetWindowRect(item, &r);
  // The two corners of r are converted as two points, from screen to dialog coordinates, because
  // the DC is the dialog's.
  MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
  HDC dc = GetDC(dialog);
  if (dc == nullptr) return;
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(dialog, WM_GETFONT, 0, 0)));
  CUtTextDraw draw;
  draw.DrawTextBox(dialog, dc, r, text, 0);
  SelectObject(dc, old);
  ReleaseDC(dialog, dc);
}

int nUtDrawTextEllipsisW(HWND window, HDC dc, char16_t* text, int width, const char16_t* ellipsis,
                         const char16_t* face) {
  if (text == nullptr) return 0;
  const int length = Length(text);
  CUtTextDraw draw;
  if (face != nullptr && face[0] != 0) draw.SetFace(face);
  if (!draw.Begin(window, dc)) return length;
  if (draw.Measure(text, length).cx < width) {
    draw.End();
    return length;
  }
  const char16_t* dots = ellipsis ? ellipsis : u"";
  const int dotsLength = Length(dots);
  std::vector<char16_t> work;
  int n = draw.nFitCount(text, length, width);
  // The result is written back in place: it never grows past the text it shortens.
  if (n > length - dotsLength) n = length - dotsLength > 0 ? length - dotsLength : 0;
  // Each pass rebuilds the text with one unit less before the dots until it is narrower than
  // width; at n 0 the loop ends even if the dots alone are too wide.
  for (;;) {
    work.assign(text, text + n);
    work.insert(work.end(), dots, dots + dotsLength);
    if (n == 0 || draw.Measure(work.data(), static_cast<int>(work.size())).cx < width) break;
    --n;
  }
  draw.End();
  int out = static_cast<int>(work.size());
  // Applies when the ellipsis is longer than the text: 2 units shortened with "..." end as "..",
  // and the terminator lands on the old one.
  if (out > length) out = length;
  std::memcpy(text, work.data(), out * sizeof(char16_t));
  text[out] = 0;
  return out;
}

void UtDrawDlgItemEllipsisW(HWND dialog, int id, char16_t* text, const char16_t* face) {
  HWND item = GetDlgItem(dialog, id);
  if (item == nullptr || text == nullptr) return;
  RECT r;
  // Just the width is used, so the client coordinates need no mapping; the control itself is not
  // updated.
  GetClientRect(item, &r);
  HDC dc = GetDC(dialog);
  if (dc == nullptr) return;
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(dialog, WM_GETFONT, 0, 0)));
  nUtDrawTextEllipsisW(dialog, dc, text, r.right - r.left, u"...", face);
  SelectObject(dc, old);
  ReleaseDC(dialog, dc);
}

}  // namespace ovra::dicutil
