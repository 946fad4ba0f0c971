// CScrollWnd: a self-drawn scroll bar in a pop-up window of its own (class "OVRA13Scroll"),
// placed by the candidate and comment windows beside their lists. It never takes the focus and
// scrolls nothing itself: it draws the range it is given, tracks the mouse and reports every
// action to its owner with message 1629 (vertical kinds) or 1630 (horizontal), shaped like
// WM_VSCROLL / WM_HSCROLL with the scroll window in lParam.
#pragma once

#include <windows.h>

#include "ime/ui/scroll_geometry.h"

namespace ovra::ui {

constexpr UINT kMsgScrollVertical = 1629;
constexpr UINT kMsgScrollHorizontal = 1630;
extern const wchar_t kScrollClassName[];  // "OVRA13Scroll"

class CScrollWnd {
 public:
  explicit CScrollWnd(HINSTANCE instance);
  virtual ~CScrollWnd();
  CScrollWnd(const CScrollWnd&) = delete;
  CScrollWnd& operator=(const CScrollWnd&) = delete;

  int Create(int32_t kind, const RECT& rect, HWND owner, bool reversed);
  void SetScrollInfo(const SCROLLINFO& info, bool redraw);
  int SetPos(int pos, bool redraw);
  int GetPos() const { return range_.nPos; }
  int GetTrackPos() const { return range_.nTrackPos; }
  void SetTrackPos(int pos) { range_.nTrackPos = pos; }
  int Move(const RECT& rect, bool repaint);
  void Show(bool show);
  HWND Hwnd() const { return hwnd_; }
  int32_t Kind() const { return kind_; }
  ScrollPart PressedPart() const { return pressed_; }
  bool ArrowDrawnPushed() const { return lastPushed_ != 0 && lastPart_ == pressed_; }

  // Whether a changed range repaints at once ("スクロールバー更新"); set from the settings.
  static void SetUpdateAtOnce(bool on);

  // The window procedure of the class (registered with the other UI classes).
  static LRESULT CALLBACK WndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);

 private:
  ScrollGeometry Geometry() const;
  ScrollPart PartUnderCursor() const;
  void Send(ScrollPart part, int position);
  void Press();
  void Timer();
  void MouseMove();
  void Release();
  void Paint(HDC dc);
  void Redraw();
  void ApplyStep(const ScrollStep& step);

  HINSTANCE instance_;
  UINT_PTR delayTimer_ = 0, repeatTimer_ = 0;
  ScrollPart pressed_ = kScrollNone;
  int grabOffset_ = 0, thumbPos_ = 0;
  ScrollPart lastPart_ = kScrollNone;
  int lastPushed_ = 0;
  int tracking_ = 0;
  HWND owner_ = nullptr;
  HWND hwnd_ = nullptr;
  POINT lastCursor_{};
  int32_t kind_ = kScrollVertical;
  int reversed_ = 0;
  RECT rect_{};
  ScrollRange range_;
  int rangeGiven_ = 0;
  bool firstMove_ = false;
  bool thumbMoved_ = false;
};

}  // namespace ovra::ui
