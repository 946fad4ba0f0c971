// "SplitName": a thin bar the user drags to divide a page between two areas. While dragged it
// draws an XOR line on its parent; on release it moves itself there and reports the new point.
// Notifications: WM_NOTIFY, wParam = control id, lParam = SPLITNOTIFY (code -2 at the press,
// -4 at the release with the new bar point in the parent's client coordinates).
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>

namespace ovra::charpalette {

struct SPLITNOTIFY {
  NMHDR hdr;  // {bar window, control id, code}
  int32_t x;
  int32_t y;
};
// The two values follow the header directly (12 bytes in the 32-bit files, 24 in 64-bit ones).
static_assert(offsetof(SPLITNOTIFY, x) == sizeof(NMHDR) && sizeof(SPLITNOTIFY) == sizeof(NMHDR) + 8,
              "split notification layout");
constexpr int SPLITN_BEGIN = -2;
constexpr int SPLITN_END = -4;

class CSplitBar {
 public:
  explicit CSplitBar(HWND bar);
  // The object of a "SplitName" window, null when the handle is none.
  static CSplitBar* FromWindow(HWND hwnd);

  // Bit 0 set: a vertical bar (moves left and right; cursor 159); clear: horizontal (cursor 160).
  void SetOrientation(int flags);
  void SetRange(const RECT& range);
  RECT GetRange() const { return range_; }
  void SetPosition(int percent);
  int GetPosition() const { return percent_; }
  bool IsVertical() const { return vertical_; }

  // The bar's coordinate for a percentage, and the percentage for a coordinate (both clamped).
  int PointForPercent(int percent) const;
  int PercentForPoint(int point) const;
  int ClampPoint(int point) const;

 private:
  friend LRESULT CALLBACK SplitWndProc(HWND, UINT, WPARAM, LPARAM);
  LRESULT OnMessage(UINT msg, WPARAM wp, LPARAM lp);
  void DrawLine(int point);
  void PlaceBar(int point);
  void SendCode(int code, int x, int y);

  HWND parent_;
  HWND bar_;
  HCURSOR cursor_ = nullptr;
  bool vertical_ = true;
  bool dragging_ = false;
  int line_ = -1;
  RECT range_ = {0, 0, 1, 1};
  int margin_ = 0;
  int percent_ = 0;
};

}  // namespace ovra::charpalette
