// "ListName": the palette's scrolling grid of equal cells. It knows nothing about characters:
// the page owns the data and paints the cells through callbacks; the grid owns the geometry
// (grid_model.h), the scroll position, keys and mouse, the selection and its highlight, the zoom
// popup of the selected cell and, in CCharGridDrag, dragging items between grids. It reports to
// its parent through one message (GRIDMSG_NOTIFY unless the creator names another), wParam =
// MAKEWPARAM(control id, GRIDN code), lParam as the code says.
#pragma once

#include <windows.h>

#include "tools/charpalette/controls/grid_model.h"

namespace ovra::charpalette {

constexpr UINT GRIDMSG_NOTIFY = WM_USER + 10;  // 1034

// Notification codes (high word of wParam). 3, 4 and 12 are sent, the others posted.
enum : int {
  GRIDN_REPAINTED = 0,
  GRIDN_SELCHANGE = 1,   // lParam = new selection
  GRIDN_PICK = 2,        // lParam = selection (Enter, Space, double click)
  GRIDN_SETFOCUS = 3,
  GRIDN_KILLFOCUS = 4,
  GRIDN_COUNT = 5,       // lParam = count
  GRIDN_ZOOMSHOWN = 11,
  GRIDN_ZOOMQUERY = 12,  // nonzero answer keeps the popup hidden
};

// Timers of the grid.
enum : UINT_PTR { kGridTimerAutoScroll = 20, kGridTimerZoom = 21, kGridTimerDragScroll = 22 };

// Resources the controls load from the program's module.
enum : int {
  IDC_CP_DRAG = 138,        // drag cursor (copy)
  IDC_CP_SPLIT_V = 159,     // vertical splitter bar
  IDC_CP_SPLIT_H = 160,     // horizontal splitter bar
  IDD_CP_ZOOM = 136,        // zoom popup template
  IDB_CP_TRUETYPE = 140,    // TrueType mark in four sizes
  IDB_CP_VIEW_SMALL = 161,  // view buttons
  IDB_CP_VIEW_LARGE = 175,
};

// Registers "ListName" and "SplitName" (already registered classes are accepted); 1 on success.
// The instance is the module whose resources (cursors 138, 159, 160, template 136) are loaded.
int CpRegisterControlClasses(HINSTANCE instance);
void CpUnregisterControlClasses(HINSTANCE instance);
HINSTANCE CpControlsInstance();

class CCharGrid;

// Callbacks a page supplies.
using GridPaintFn = void (*)(HWND grid, int topRow);                // handles the whole WM_PAINT
using GridCellDrawFn = void (*)(HWND grid, HDC dc, int item);       // one item into a cell bitmap
using GridSelectableFn = int (*)(int item);                         // nonzero: selectable
using GridZoomPaintFn = void (*)(HWND grid, HWND popup);            // selection enlarged
// Drop of a drag: effect 0 move, 1 copy; insert position capped at the target's count.
using GridDropFn = void (*)(int effect, HWND source, int sourceItem, HWND target, int insertAt);
// Selectable callbacks that need the page: a context pointer is passed as well when set.
using GridSelectableExFn = int (*)(void* context, int item);

// Enlarged view of the selected cell: a modeless popup from template 136.
class CZoomPopup {
 public:
  CZoomPopup(HWND grid, GridZoomPaintFn paint, int cellW, int cellH, int factor);
  ~CZoomPopup();
  HWND Window() const { return popup_; }
  HWND Grid() const { return grid_; }
  void Resize(int cellW, int cellH);
  int Width() const { return w_; }
  int Height() const { return h_; }
  int Factor() const { return factor_; }
  bool IsVisible() const;
  void ShowAt(int x, int y, bool activateless);
  void Hide();
  void Paint();

 private:
  static INT_PTR CALLBACK DlgProc(HWND, UINT, WPARAM, LPARAM);
  HWND grid_;
  HWND popup_ = nullptr;
  GridZoomPaintFn paint_;
  int factor_;
  int w_ = 0;
  int h_ = 0;
};

class CCharGrid {
 public:
  explicit CCharGrid(HWND parent = nullptr, UINT notifyMsg = GRIDMSG_NOTIFY);
  virtual ~CCharGrid();

  // The object of a "ListName" window, null when the handle is no live grid.
  static CCharGrid* FromWindow(HWND hwnd);
  // Replaces the object of a window (the old one is deleted); the grid takes ownership of obj.
  static void Attach(HWND hwnd, CCharGrid* obj);

  // Sets the geometry and moves the existing control (id under parent) there, or creates a
  // "ListName" child (disabled when count is 0). Cell sizes without border.
  HWND Create(HWND parent, DWORD style, int widenForScrollBar, int id, int x, int y, int rows,
              int cols, int cellW, int cellH, int firstRow, int count, int fixedColumns);
  void Relayout(int cellW, int cellH, int x, int y, int width, int height, int keepSize);
  void RelayoutColumns(int cols, int x, int y, int width, int height, int keepSize);
  void SetCallbacks(GridPaintFn paint, GridCellDrawFn cellDraw, GridSelectableFn selectable,
                    int topRow, int selection);
  // A selectable test with a context (for pages holding their data in an object).
  void SetSelectableEx(GridSelectableExFn fn, void* context);
  void SetCount(int count, int selection);
  void AddItem(int selection);
  void RemoveItem();
  void Select(int item);
  int GetSelection() const;
  // 0 rows, 1 cols, 2 cell width, 3 cell height (without border), 4 first visible item,
  // 5 count, 6 topRow, 7 firstRow, 8 lastRow; -1 for other kinds.
  int GetMetric(int kind) const;
  void SetMetric(int kind, int value);  // kind 4: scroll item value to the top
  SIZE GetCellSize() const;             // with borders
  void SetFrameWhenUnfocused(int flag) { frameWhenUnfocused_ = flag; }
  int GetFrameWhenUnfocused() const { return frameWhenUnfocused_; }
  void AttachZoom(GridZoomPaintFn paint, const int* autoZoomOption, int cellW, int cellH,
                  int factor);
  void ShowZoom();
  void HideZoom();
  CZoomPopup* Zoom() const { return zoom_; }
  HWND GetWindow() const { return hwnd_; }
  const CGridModel& Model() const { return m_; }
  virtual bool IsDragCapable() const { return false; }

 protected:
  friend LRESULT CALLBACK GridWndProc(HWND, UINT, WPARAM, LPARAM);
  virtual LRESULT OnMessage(UINT msg, WPARAM wp, LPARAM lp);
  void Notify(int code, LPARAM lp);
  LRESULT SendNotify(int code, LPARAM lp);
  void DoLayout();
  void ScrollTo(int top);
  void ApplyMove(int item);
  void DrawHighlight();
  void RestoreSaved(HDC dc);
  void OnPaint();
  void OnKeyDown(UINT vk);
  void OnLButtonDown(int x, int y);
  void OnMouseMove(int x, int y, WPARAM keys);
  void OnZoomTick();
  void OnVScroll(int code);
  void OnWheel(int delta);
  bool SelectInternal(int item);
  void UpdateScrollBar();
  RECT CellRect(int item) const;

  CGridModel m_;
  CZoomPopup* zoom_ = nullptr;
  UINT notifyMsg_;
  HWND parent_;
  HWND hwnd_ = nullptr;
  int id_ = 0;
  GridPaintFn paintFn_ = nullptr;
  GridCellDrawFn cellDrawFn_ = nullptr;
  GridSelectableFn selectableFn_ = nullptr;
  GridSelectableExFn selectableExFn_ = nullptr;
  void* selectableCtx_ = nullptr;
  HBITMAP savedCell_ = nullptr;
  int savedIndex_ = -1;
  bool savedValid_ = false;
  int paintState_ = 0;
  UINT_PTR autoScrollTimer_ = 0;
  POINT lastMouse_ = {0, 0};
  int frameWhenUnfocused_ = 1;
  const int* autoZoomOption_ = nullptr;
  int wheelLines_ = 0;
};

class CCharGridDrag : public CCharGrid {
 public:
  explicit CCharGridDrag(HWND parent = nullptr, UINT notifyMsg = GRIDMSG_NOTIFY);
  ~CCharGridDrag() override;
  HWND Create(HWND parent, DWORD style, int widenForScrollBar, int id, int x, int y, int rows,
              int cols, int cellW, int cellH, int firstRow, int count, int fixedColumns);
  void EnableDragEdit(int flag) { dragEditing_ = flag != 0; }
  void SetDropHandler(GridDropFn fn, int refuseForeign) {
    dropFn_ = fn;
    refuseForeign_ = refuseForeign != 0;
  }
  void SetDefaultCopy(int flag) { defaultCopy_ = flag; }
  bool IsDragCapable() const override { return true; }
  bool IsDragging() const { return dragging_; }
  int DropEffect() const { return dropEffect_; }

 protected:
  LRESULT OnMessage(UINT msg, WPARAM wp, LPARAM lp) override;

 private:
  void BeginDrag(int x, int y);
  void DragMove(POINT screen);
  void EndDrag(bool drop);
  void UpdateEffect();
  void DrawImage(POINT screen);
  void EraseImage();
  CCharGridDrag* TargetAt(POINT screen) const;

  int defaultCopy_ = 1;
  int dropEffect_ = -1;
  bool refuseForeign_ = false;
  UINT_PTR dragScrollTimer_ = 0;
  int dragScrollDown_ = 0;
  HCURSOR dragCursor_ = nullptr;
  HBITMAP dragImage_ = nullptr;
  POINT lastDrawn_ = {-1, -1};
  POINT hotspot_ = {0, 0};
  POINT lastScreen_ = {0, 0};
  CCharGridDrag* target_ = nullptr;
  GridDropFn dropFn_ = nullptr;
  bool dragEditing_ = false;
  bool dragging_ = false;
};

}  // namespace ovra::charpalette
