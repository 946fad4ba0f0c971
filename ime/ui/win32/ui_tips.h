// The three kinds of tooltip of the module: the caret mode indicator, the prediction tip and the
// bar tooltip, and the UI window's routines that show and hide the first two.
#pragma once

#include <windows.h>

#include <string>

#include "common/win32/imm_ddk.h"
#include "common/win32/tooltip_wnd.h"

namespace ovra::ui {

// A small bitmap next to the caret: Japanese input on or off and the Caps/Kana lock state.
class CModeIndicatorTip : public CToolTipWnd {
 public:
  CModeIndicatorTip();
  ~CModeIndicatorTip() override;
  void Close() override;
  // id 0-5: on/lower case, on/Caps, on/Kana, the same with input off.
  int ShowIndicator(HINSTANCE instance, HWND owner, POINT pt, int id);
  void SetVerticalPlacement(bool vertical) { verticalPlacement_ = vertical; }
  LRESULT OnMessage(UINT msg, WPARAM wp, LPARAM lp) override;
  void OnPaint() override;
  // The bitmap resource and the size of an id with the details switch.
  static const char* BitmapName(int id, bool detailed, bool vertical);
  static SIZE BitmapSize(int id, bool detailed, bool vertical);

 private:
  bool Detailed() const;
  int indicatorId_ = -1;
  bool verticalPlacement_ = false;
};

// The predicted text of the context beside the composition and, two seconds later, the keys
// that commit it or take it as a predictive candidate.
class CPredictTip : public CToolTipWnd {
 public:
  CPredictTip();
  // Returns -1, 0 or 1 as the old text compares with the new; forgets both ids.
  int SetPredictText(const char16_t* text);
  bool IsAt(POINT pt) const { return anchor_.x == pt.x && anchor_.y == pt.y; }
  void SetKeyLabels(const std::u16string& commit, const std::u16string& predict);
  int ShowAt(HINSTANCE instance, HWND owner, POINT anchor);
  void Close() override;
  void OnPaint() override;
  void OnTimer(UINT_PTR id) override;
  bool Expanded() const { return expanded_; }
  const std::u16string& Text() const { return text_; }

 private:
  void Measure(bool expanded, SIZE* size);
  std::u16string text_;
  std::u16string keyLines_[2];
  POINT anchor_{int32_t(0x80000000u), int32_t(0x80000000u)};
  bool expanded_ = false;
};

// The name of a key function under the cursor, its key and its present value, for the bars and
// the candidate, comment and guide windows.
class CBarTip : public CToolTipWnd {
 public:
  CBarTip();
  int ShowBarTip(HINSTANCE instance, HWND owner, const RECT* item, bool withKey);
  void OnPaint() override;
  void OnTimer(UINT_PTR id) override;
  const std::u16string& Line(int i) const { return lines_[i]; }

 private:
  // Whether a line of lines_ is drawn (a name-only tip draws its first line alone).
  bool ShowsLine(const std::u16string& line) const;
  std::u16string lines_[3];  // name, value, key
};

// Kinds of a request to show the caret mode indicator.
enum IndicatorKind : int {
  kIndicatorModeChanged = 0,
  kIndicatorActivated = 1,
  kIndicatorCompMoved = 2,
  kIndicatorTick = 3,
};

void ShowModeIndicator(HWND ui, LPINPUTCONTEXT imc, int kind);
void HideIndicator();
void DeleteIndicator();
bool IndicatorWindowLive();
void ShowTip(HWND ui, bool fromModeChange);
void DestroyTip();
bool TipExists();

}  // namespace ovra::ui
