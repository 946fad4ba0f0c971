// CYoureiWnd: the homonym usage-example window beside the candidate window. A palette-type
// popup owned by the candidate window that lists the engine's usage-example entries page by page,
// the entry of the selected candidate highlighted; clicking an entry selects the candidate with
// its tag and value. It opens after a pause on a candidate, by way of the engine.
#pragma once

#include <windows.h>

#include <vector>

#include "ime/ui/yourei_layout.h"
#include "ime/ui/win32/palette_wnd.h"

namespace ovra::ui {

class CScrollWnd;
class CBarTip;

// Timers of the window: the delayed display (keyboard) and the hover.
constexpr UINT_PTR kYoureiDelayTimer = 1;
constexpr UINT_PTR kYoureiHoverTimer = 2;
constexpr UINT kYoureiDelayMs = 1500;
constexpr UINT kYoureiHoverMs = 350;

// The entries at an address the candidate list carries: a null-terminated array of the engine's
// tables (at most 64 read).
std::vector<YoureiEntry> ReadYoureiEntries(uintptr_t address);

class CYoureiWnd : public CPaletteCommonWnd {
 public:
  CYoureiWnd();
  ~CYoureiWnd() override;

  int HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;
  int SetVertical(int vertical) override;

  // Makes the (hidden) window for a candidate window with the pair and the entries.
  bool Init(HWND cand, bool vertical, int tag, int value, uintptr_t entries);
  void SetCurrent(int tag, int value);
  // Takes the entries (0 keeps the old ones), pages and sizes the window.
  void Layout(uintptr_t entries);
  void SetWrap(bool on);
  bool Wraps() const { return wrap_; }
  void StartTimer(bool hover);
  void StopTimers();
  bool TimerRunning() const { return timer_ != 0; }
  bool HoverMode() const { return hoverMode_; }
  // Placement beside the candidate window (repaint as MoveWindow's).
  void Place(int x, int y, int width, int height, bool repaint);
  void SelectCandidate(int tag, int value);
  int SortStateAtLayout() const { return sortState_; }
  void SetSortState(int state) { sortState_ = state; }
  HWND Cand() const { return cand_; }
  int CurrentTag() const { return tag_; }
  int CurrentValue() const { return value_; }
  int Page() const { return page_; }
  int PageCount() const { return int(pageEnds_.size()); }
  const std::vector<YoureiEntry>& Entries() const { return entries_; }
  // Where the entries of the current page start (y, or x when vertical), as last painted, and
  // the height of a line.
  const std::vector<int>& EntryPositions() const { return entryPos_; }
  int LineHeight() const { return lineHeight_; }

 private:
  void MakeFonts();
  void FreeFonts();
  void DropBitmap();
  void Paint();
  void PaintPage(HDC dc, const RECT& client);
  void UpdateScroll();
  void OnTimer(UINT_PTR id);
  bool OnSetCursor(LPARAM lp);
  void OnMouseMove();
  void OnButtonUp();
  void OnScroll(UINT msg, WPARAM wp);
  int HitTest(POINT client) const;
  int EntryAt(POINT client) const;
  RECT CloseRect() const;
  RECT WrapRect() const;
  int FramePart(POINT screen) const;
  int TextExtent(const std::u16string& s, bool bold) const;
  void ShowTip(bool show);

  HWND cand_ = nullptr;
  int caption_ = 14;
  uintptr_t address_ = 0;
  std::vector<YoureiEntry> entries_;
  int tag_ = 0, value_ = 0;
  std::vector<int> pageEnds_;
  int page_ = 0;
  std::vector<int> entryPos_;  // start of each entry of the page, along the page direction
  int lineHeight_ = 16;
  int lineLength_ = 350, pageExtent_ = 400;
  int scroll_ = 0;      // thickness of the scroll bar, 0 with one page
  int scrollUnit_ = 1;  // entries of the first page
  bool wrap_ = true;
  POINT user_{int32_t(0x80000000u), int32_t(0x80000000u)};
  int sortState_ = 0;
  UINT_PTR timer_ = 0;
  bool hoverMode_ = false;
  // Mouse.
  bool captured_ = false;
  int pressed_ = -1;
  bool moved_ = false;
  POINT pressPt_{};
  RECT pressRect_{};
  RECT dragRect_{};
  bool dragShown_ = false;
  bool sizing_ = false;
  int edges_ = 0;  // 1 bottom, 2 top, 4 right, 8 left
  bool afterWrapToggle_ = false;
  HBITMAP page_bitmap_ = nullptr;
  CScrollWnd* scrollBar_ = nullptr;
  bool notTracking_ = true;
  CBarTip* tip_ = nullptr;
  int tipShown_ = -1;
  HFONT font_ = nullptr, bold_ = nullptr;
};

}  // namespace ovra::ui
