// CHwToolTip: the one tip window of the library, over the module's tooltip class: texts of
// several lines (a kanji's readings, one list per line) placed below-right of the cursor.
#pragma once

#include <windows.h>

#include <string>

#include "common/win32/tooltip_wnd.h"

namespace hw {

class CHwToolTip : public ovra::CToolTipWnd {
 public:
  CHwToolTip();
  // Sets the text (cut to the 80-byte buffer); lines are split at CR.
  void SetTextW(const std::u16string& text);
  // Shows the tip for `owner` 5 pixels right of and 15 pixels below the point.
  void ShowAt(HINSTANCE instance, HWND owner, POINT pt, const RECT* area);
  void Draw(HDC dc, const RECT& r, const COLORREF* text, const COLORREF* back,
            bool vertical) override;
  const std::u16string& Text() const { return text_; }

 private:
  void Measure();
  std::u16string text_;
};

}  // namespace hw
