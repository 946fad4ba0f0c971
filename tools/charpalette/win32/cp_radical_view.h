// The radical image controls: "BSBmpWnd" (CRadicalView: a radical whose place in the kanji the
// user drags or picks from its menu; the preview of the radical dialog) and "BSBmpWnd2"
// (CRadicalSlot: the same as one of the four condition slots of the kanji search page). The
// images come from the radical sheets 201... (16 pixels) and 301... (24 pixels).
#pragma once

#include <windows.h>

#include <string>

namespace ovra::cp {

// WM_COMMAND codes the controls send their parent (lParam = the control).
enum : int {
  kRadicalViewPlaceChanged = 1,  // the user changed the place
  kRadicalViewFocused = 6,       // the control got the focus
  kRadicalViewDelete = 7,        // Delete pressed on a slot
};

// Draws radical n's image of the small or large set stretched into the rectangle, in the
// window-text colour on the window colour; false when the radical has no image.
bool CpDrawRadical(HDC dc, int n, bool large, int x, int y, int cx, int cy);
void CpFreeRadicalSheets();

// Registers "BSBmpWnd" and "BSBmpWnd2" (registered classes are accepted); 1 on success.
int CpRegisterRadicalClasses(HINSTANCE instance);

// The menu-open flag of the radical dialogs: their grids refuse the zoom view while it is set.
void CpSetRadicalMenuOpen(bool open);
bool CpIsRadicalMenuOpen();

class CRadicalView {
 public:
  explicit CRadicalView(HWND hwnd) : hwnd_(hwnd) {}
  virtual ~CRadicalView() = default;

  // The object of a control window, null when it has none.
  static CRadicalView* FromWindow(HWND hwnd);

  void SetRadical(int n, int position);
  void SetPosition(int p);
  int GetRadical() const { return radical_; }
  int GetPosition() const { return position_; }
  void SetName(const std::string& sjis) { name_ = sjis; }
  const std::string& GetName() const { return name_; }
  void CopyFrom(const CRadicalView& other);
  void Clear();
  void SetLarge(bool large) { large_ = large; imageSize_ = large ? 24 : 16; }
  void SetActive(bool active);
  HWND Window() const { return hwnd_; }

  virtual LRESULT OnMessage(UINT msg, WPARAM wp, LPARAM lp);

 protected:
  virtual void OnContextMenu(int x, int y);
  virtual bool OnMenuCommand(int id);
  void Paint();
  void DrawFeedback(int place);  // inverts the box of a place
  void ChangePosition(int p);    // by the user: repaint and tell the parent
  void AppendPlaceMenu(HMENU menu, int firstCommand);

  HWND hwnd_;
  int radical_ = 0;
  int position_ = 4;
  std::string name_;
  bool large_ = true;
  int imageSize_ = 24;
  bool active_ = false;
  POINT pressPoint_ = {0, 0};
  POINT dragStart_ = {0, 0};
  bool pressPending_ = false;
  int dragPlace_ = -1;
};

class CRadicalSlot : public CRadicalView {
 public:
  using CRadicalView::CRadicalView;
  LRESULT OnMessage(UINT msg, WPARAM wp, LPARAM lp) override;

 protected:
  void OnContextMenu(int x, int y) override;
  bool OnMenuCommand(int id) override;
};

}  // namespace ovra::cp
