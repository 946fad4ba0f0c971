// CHwPad: the writing pad. Strokes are caught as point lists while the mouse is held (the pad is
// disabled and sees the press only in WM_SETCURSOR), drawn as they are written, serialised into
// a request or the cache, read back, undone and cleared. In the full-screen form the pad is a
// transparent window over the whole screen: the screen under the ink is kept in tiles so that an
// undo can put it back.
#pragma once

#include <windows.h>

#include <memory>
#include <vector>

#include "tools/handwriting/core/hw_types.h"

namespace hw {

enum : int { HWPN_STROKEBEGIN = -100, HWPN_STROKEEND = -101 };
constexpr int kPadId = 40019;

struct CHwStroke {
  int width;
  COLORREF color;
  std::vector<POINT> points;
};

class CHwScreenCache {
 public:
  CHwScreenCache();
  virtual ~CHwScreenCache();
  void Capture(HDC dc, const RECT& r);
  // Copies the captured screen under r into dc at (−r.left, −r.top).
  void Restore(HDC dc, const RECT& r) const;

 private:
  int tileW_, tileH_, columns_, rows_;
  std::vector<HBITMAP> tiles_;
  RECT range_{0, 0, 0, 0};
  bool hasRange_ = false;
};

class CHwPad {
 public:
  CHwPad() = default;
  ~CHwPad();
  BOOL Create(HINSTANCE instance, HWND parent, int id, const RECT& r, DWORD style, bool transparent);
  HWND Hwnd() const { return hwnd_; }
  void SetColors(COLORREF ink, COLORREF back, COLORREF grey) { ink_ = ink, back_ = back, grey_ = grey; }

  uint32_t StrokeBytes() const;
  StrokeList Strokes() const;
  void LoadStrokes(const StrokeList& strokes);
  bool HasStrokes() const { return hasStrokes_; }
  int StrokeCount() const { return static_cast<int>(strokes_.size()); }
  void Clear();
  void UndoStroke();
  void Show(bool show);
  void SetHole(const RECT* r, bool redraw);

 private:
  static LRESULT CALLBACK WndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
  LRESULT OnSetCursor(LPARAM lp);
  void StartStroke(int x, int y);
  void FirstStroke();
  void AddPoint(CHwStroke* s, int x, int y);
  void DrawStroke(HDC dc, const CHwStroke& s, POINT origin) const;
  void Paint();
  void ClearSteps();
  void RestoreUnderInk();
  void Notify(int code);

  HWND hwnd_ = nullptr;
  std::unique_ptr<CHwScreenCache> cache_;
  std::vector<CHwStroke> strokes_;
  HWND parent_ = nullptr;
  int penWidth_ = 3;
  CHwStroke* current_ = nullptr;
  HINSTANCE instance_ = nullptr;
  int id_ = kPadId;
  bool fullScreen_ = false;
  RECT ink_bounds_{0, 0, 0, 0};
  bool hasStrokes_ = false;
  RECT hole_{0, 0, 0, 0};
  COLORREF ink_ = GetSysColor(COLOR_WINDOWTEXT);
  COLORREF back_ = GetSysColor(COLOR_WINDOW);
  COLORREF grey_ = GetSysColor(COLOR_GRAYTEXT);
};

}  // namespace hw
