#include "tools/handwriting/win32/palette/hw_tooltip.h"

#include "platform/cp932.h"
#include "tools/handwriting/palette/hw_candidates.h"

namespace hw {

CHwToolTip::CHwToolTip() {
  SetShowDelay(300);
  SetMargins(4, 2);
}

void CHwToolTip::SetTextW(const std::u16string& text) {
  text_ = HwCutTip(text);
  SetText(platform::cp932::FromUtf16(text_).c_str());
}

void CHwToolTip::Measure() {
  // The base measures one line; a tip of several lines is sized here, in the tip's font.
  LOGFONTA lf{};
  TipFont(&lf, false);
  HFONT font = CreateFontIndirectA(&lf);
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, font);
  RECT r{0, 0, 0, 0};
  const std::wstring wide(text_.begin(), text_.end());
  DrawTextW(dc, wide.c_str(), static_cast<int>(wide.size()), &r, DT_CALCRECT | DT_NOPREFIX);
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  DeleteObject(font);
  SetFixedSize(r.right + 8, r.bottom + 6);
}

void CHwToolTip::ShowAt(HINSTANCE instance, HWND owner, POINT pt, const RECT* area) {
  Measure();
  pt.x += 5;
  pt.y += 15;
  Show(instance, owner, pt, area);
}

void CHwToolTip::Draw(HDC dc, const RECT& r, const COLORREF* text, const COLORREF* back, bool) {
  HBRUSH brush = CreateSolidBrush(back ? *back : GetSysColor(COLOR_INFOBK));
  FillRect(dc, &r, brush);
  DeleteObject(brush);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, text ? *text : GetSysColor(COLOR_INFOTEXT));
  LOGFONTA lf{};
  TipFont(&lf, false);
  HFONT font = CreateFontIndirectA(&lf);
  HGDIOBJ old = SelectObject(dc, font);
  const std::wstring wide(text_.begin(), text_.end());
  RECT box{0, 0, 0, 0};
  DrawTextW(dc, wide.c_str(), static_cast<int>(wide.size()), &box, DT_CALCRECT | DT_NOPREFIX);
  RECT t = r;
  OffsetRect(&t, 1, 1);
  t.left += 3;
  t.top = r.top + (r.bottom - r.top - box.bottom) / 2 + 1;
  DrawTextW(dc, wide.c_str(), static_cast<int>(wide.size()), &t, DT_NOPREFIX);
  SelectObject(dc, old);
  DeleteObject(font);
}

}  // namespace hw
