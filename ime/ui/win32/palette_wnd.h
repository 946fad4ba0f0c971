// CPaletteCommonWnd: the base of the module's small floating palette windows (the tool bar, the
// function-key guide bar, the backing and overlay windows of the shaped bar styles). It owns one
// disabled top-level tool window of the class "OVRAPaletteCommonWnd" whose messages go to the
// derived object's handler, keeps the window's screen rectangle, docks the window to a screen
// edge through the application-bar coordinator (app_bar_client.h), and offers what the bars
// share: the 3-D frame, repainting one item at once, the bar font, the window region of a mask.
#pragma once

#include <windows.h>

#include <string>
#include <vector>
#include <shellapi.h>

#include <cstdint>

#include "ime/ui/bar_item.h"

namespace ovra::ui {

class CImePopupMenu;

extern const char kPaletteClassName[];  // "OVRAPaletteCommonWnd"

// Bar kinds of the docking requests.
constexpr int kBarKindToolBar = 0;
constexpr int kBarKindGuideBar = 1;
// The shell's callback message of the application bars.
constexpr UINT TMM_APPBARCALLBACK = 1246;
// Timers of the palettes.
constexpr UINT_PTR kHoverTimer = 1;
constexpr UINT_PTR kRefreshTimer = 2;
constexpr UINT kRefreshDelay = 350;
// Drag kinds.
constexpr uint32_t kDragMove = 0x10000000u;
constexpr uint32_t kDragMoveCtrl = 0x50000000u;
constexpr uint32_t kDragSplit = 0x40000000u;

// The bar style of the settings block (+1176): 0 plain, 1 gradient, 2 skeleton, 3 see-through.
int BarStyle();
// The process-wide face colour of the bars.
COLORREF BarFaceColour();
void SetBarFaceColour(COLORREF colour);

class CPaletteCommonWnd {
 public:
  CPaletteCommonWnd();
  virtual ~CPaletteCommonWnd();
  CPaletteCommonWnd(const CPaletteCommonWnd&) = delete;
  CPaletteCommonWnd& operator=(const CPaletteCommonWnd&) = delete;

  // Virtual operations, in slot order.
  virtual int Dock(int dock, int barKind, int thickness, int edge);
  // Nonzero when the message was handled (the window procedure then answers `result`).
  virtual int HandleMessage(UINT msg, WPARAM wp, LPARAM lp) = 0;
  virtual int SetVertical(int vertical) = 0;

  HWND Create(HINSTANCE instance, HWND owner, const char* className, DWORD style,
              const RECT* initial, bool saveBits);
  bool bIsWindow() const { return hwnd_ && ::IsWindow(hwnd_); }
  int bIsVisible() const { return bIsWindow() ? IsWindowVisible(hwnd_) : 0; }
  int Show(int command);
  int GetWindowRect(RECT* r) const;
  void GetClientRect(RECT* r) const;
  void Invalidate(const RECT* r, bool erase);
  void BeginCapture();
  int EndCapture();
  HDC GetDC();
  void ReleaseDC(HDC dc);
  void ScreenToClient(POINT* pt) const;
  void ClientToScreen(POINT* pt) const;
  int ClientRectToScreen(RECT* r) const;
  void Destroy();
  int GetWidth() const { return windowRect_.right - windowRect_.left; }
  int GetHeight() const { return windowRect_.bottom - windowRect_.top; }
  int Move(int x, int y, int width, int height, bool repaint);
  int MoveToRect(const RECT& r, bool repaint);
  int SetWindowPos(HWND after, int x, int y, int cx, int cy, UINT flags);
  HIMC GetOwnerContext() const;
  HWND GetChildWnd() const;   // the overlay window
  HWND GetChildWnd2() const;  // the backing window
  int IsDocked() const { return docked_; }
  int GetDockEdge(int* edge) const;
  void SetEdgeRect(const RECT* r, int edge);
  RECT* GetEdgeRect(RECT* out, int edge) const;
  static int NormalizeEdge(int edge);
  static int EdgeFromPoint(const POINT& pt, int width, int height);
  int ChooseEdge() const;
  int DockTo(int barKind, int edge, int thickness);
  void DrawFrame(HDC dc, HDC mask);
  // Repaints one item at once through a memory bitmap (hover and press feedback).
  int PaintItem(CBarButton* item, int state, const RECT& window);
  int PaintTextItem(CBarButton* item, int state, const RECT& window);
  HFONT CreateBarFont() const;
  static HRGN MakeRegionFromMask(HDC dc, HBITMAP mask, bool frame);
  void DropStyleResources();
  void SetTrackedMenu(CImePopupMenu* menu) { menu_ = menu; }

  HWND Hwnd() const { return hwnd_; }
  HWND Owner() const { return owner_; }
  int Vertical() const { return vertical_; }
  bool Large() const { return large_ != 0; }
  const RECT& WindowRectKept() const { return windowRect_; }
  void RefreshWindowRect();
  APPBARDATA& AppBarData() { return appBar_; }
  const RECT& FloatingRect() const { return edgeRects_[4]; }
  void SetFloatingRect(const RECT& r) { edgeRects_[4] = r; }
  void ClearEdgeRects();
  bool EdgeRectsEmpty() const;
  void SetDockedFlag(int docked) { docked_ = docked; }
  int DockedEdge() const { return dockedEdge_; }
  void SetDockedEdge(int edge) { dockedEdge_ = edge; }
  void SetVerticalAtDockStart(int v) { verticalAtDockStart_ = v; }

  static LRESULT CALLBACK PaletteCommonWndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);

 protected:
  // Paints an item's own look into a window DC (the derived bars' painters).
  virtual int PaintOneItem(CBarButton* item, HDC dc, HDC bitmapDc, HPEN light, HPEN dark,
                           HBRUSH background, int state);
  // The backing window's DC painting of an item, for shaped styles.
  virtual HWND BackingWindow() const;
  // The labels of the key buttons shown beside each other (none on bars without labels).
  virtual std::vector<std::u16string> KeyLabels() const { return {}; }
  HBITMAP GradientBitmap(HDC dc);
  void DeleteHelpers();

  // The two masks a shaped style paints beside the picture: white, the items black; `mask`
  // shapes the bar and its overlay, `mask2` the backing window. Empty unless `shaped`.
  struct ShapeMasks {
    bool shaped = false;
    HDC mask = nullptr, mask2 = nullptr;
    HBITMAP maskBmp = nullptr, mask2Bmp = nullptr;
    HGDIOBJ oldMask = nullptr, oldMask2 = nullptr;
  };
  ShapeMasks BeginShapeMasks(HDC dc, const RECT& client, int style);
  // Gives the bar (and its helper windows) the shape of the masks, or takes a shape away when
  // the style has none, shows the picture in `mem` on the bar and its helpers, and frees the
  // masks.
  void ShowPainted(HDC dc, HDC mem, const RECT& client, int style, ShapeMasks* m);

  // --- The mouse of the bars: hover, press, click and drag, shared by both bars. The bars'
  // mouse input comes through WM_SETCURSOR (they are disabled windows) and, while the mouse is
  // captured, as WM_MOUSEMOVE and WM_LBUTTONUP.
  virtual CBarButton* HitItem(POINT client);
  virtual void OnItemHover(CBarButton* item, bool same);
  virtual void CloseTip();
  virtual int RepaintItem(CBarButton* item, int state);
  virtual void OnItemClick(CBarButton* item);
  virtual void OnDragBegin();
  virtual RECT DragOutlineRect(POINT screen);
  virtual void OnDragDrop(POINT screen, const RECT& outline);
  virtual void OnRightPress();
  // The drag kind of a hover without button (the split strip of a shared line), 0 = none.
  virtual uint32_t HoverDragKind(POINT client);
  virtual HCURSOR ItemCursor(CBarButton* item);
  // WM_SETCURSOR: the mouse message in the high word of lParam.
  void MouseFromSetCursor(UINT mouseMsg);
  void MouseMove(POINT client);
  void MouseUp(POINT client);
  void HoverTimerTick();
  void ForgetHover();
  int LeaveState(CBarButton* item) const;

  HWND hwnd_ = nullptr;
  HWND owner_ = nullptr;
  HINSTANCE instance_ = nullptr;
  int verticalAtDockStart_ = 0;
  int vertical_ = 0;
  int capture_ = 0;
  int dockedEdge_ = 3;
  RECT edgeRects_[5] = {};
  int docked_ = 0;
  APPBARDATA appBar_{};
  CImePopupMenu* menu_ = nullptr;
  RECT windowRect_{};
  int large_ = 0;
  // Mouse tracking and layout state of the bars.
  POINT pressPoint_{};
  RECT dragRect_{};
  RECT pressWindowRect_{};
  int buttonDown_ = 0;
  int dragging_ = 0;
  uint32_t dragKind_ = 0;
  CBarButton* pressed_ = nullptr;
  CBarButton* hovered_ = nullptr;
  int handleGrabbed_ = 0;
  bool outlineShown_ = false;
  RECT outline_{};
  int thickness_ = 23;
  int maximised_ = 0;
  int firstPaint_ = 1;
  UINT_PTR hoverTimer_ = 0;
  int maskRefresh_ = 0, backingMaskRefresh_ = 0, regionSet_ = 0;
  bool seeThroughCursor_ = false;
  HBITMAP gradient_ = nullptr;
  SIZE gradientSize_{};
  CPaletteCommonWnd* overlay_ = nullptr;
  CPaletteCommonWnd* backing_ = nullptr;
  UINT_PTR refreshTimer_ = 0;
  int refreshPending_ = 0;
  PAINTSTRUCT paint_{};
};

// The backing and overlay windows of the shaped styles: palette windows without a frame that
// hand their mouse and drawing messages to the bar that owns them.
class CBarChildWnd : public CPaletteCommonWnd {
 public:
  explicit CBarChildWnd(CPaletteCommonWnd* bar = nullptr) : bar_(bar) {}
  int HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;
  int SetVertical(int vertical) override;
  void SetBar(CPaletteCommonWnd* bar) { bar_ = bar; }
  CPaletteCommonWnd* Bar() const { return bar_; }

 private:
  CPaletteCommonWnd* bar_ = nullptr;
  HWND child_[2] = {nullptr, nullptr};
};

// What a click on a plain item does: its menu (shown at the item while its frame flag is set),
// else its context callback posted to the UI window when it has a context, else its key
// function posted as UIMSG_RUNKEYFUNC. Returns 1.
int ExecuteBarItem(CPaletteCommonWnd& bar, CBarButton& item, LPARAM lp);

// Sets a window's class cursor: the module's see-through cursor or the arrow.
void SetClassCursorOf(HWND hwnd, bool seeThrough);
// The cursor of an item number: the system's, else the module's resource.
HCURSOR LoadBarCursor(int number);

}  // namespace ovra::ui
