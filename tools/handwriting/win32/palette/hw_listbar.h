// CHwListBar: the candidate bar, a grid of cells over HwListGrid with two scroll buttons, tips
// naming the candidate under the cursor and a menu that enters it or opens the character palette.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "tools/handwriting/palette/hw_geometry.h"
#include "tools/handwriting/win32/palette/hw_frame.h"

namespace hw {

enum : int { kCmdScrollBack = 40026, kCmdScrollForward = 40027, kCmdEnter = 40020, kCmdCharPalette = 40025 };

class CHwListBar {
 public:
  CHwListBar() = default;
  virtual ~CHwListBar();
  BOOL Create(HINSTANCE instance, HWND parent, int id, int bits, const RECT& r, UINT message, bool show);
  void SetOrientation(int bits);
  void SetCandidates(const std::vector<std::u16string>& list);
  void ClearCandidates();
  void MeasureFor(int kind, int n, int* width, int* height) const;
  void ShowTip(bool show);
  HWND Hwnd() const { return hwnd_; }
  const std::vector<std::u16string>& Candidates() const { return list_; }
  const HwListGrid& Grid() const { return grid_; }

 private:
  static LRESULT CALLBACK WndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
  LRESULT OnMessage(UINT msg, WPARAM wp, LPARAM lp);
  void Layout();
  void Paint();
  void DrawCell(HDC dc, int index, bool hot);
  void UpdateHot(bool forced);
  void UpdateScrollButtons();
  void Press(POINT p);
  void Release();
  int ScrollButtonAt(POINT p) const;

  HWND hwnd_ = nullptr;
  HINSTANCE instance_ = nullptr;
  int id_ = 0;
  std::vector<std::u16string> list_;
  HwListGrid grid_;
  int hot_ = -1;
  bool pressing_ = false;
  CHwButton scroll_[2];
  int pressedScroll_ = -1;
  int bits_ = 0;
  UINT message_ = 0;
  HFONT font_ = nullptr;
};

}  // namespace hw
