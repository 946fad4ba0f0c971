// CToolBarWnd: the tool bar of a UI window. It shows the input state of the context as four mode
// buttons (character kind, conversion mode, romaji/kana or the input-mode symbol, keyboard lock)
// and the user's function buttons, each running its key function. It floats or docks to a
// screen edge as an application bar, turns between horizontal and vertical, can be maximised to
// show every configured button, lives in the notification area instead when the user puts it
// there, and shares one docked line with the function-key guide bar.
#pragma once

#include <windows.h>

#include "ime/ui/bar_item.h"
#include "ime/ui/bar_model.h"
#include "ime/ui/bar_strip.h"
#include "ime/ui/win32/palette_wnd.h"

namespace ovra::ui {

class CBarTip;
class CFkeyGuideWnd;

class CToolBarWnd : public CPaletteCommonWnd {
 public:
  CToolBarWnd();
  ~CToolBarWnd() override;

  int Init();
  // Creates the window (WS_POPUP | WS_DISABLED | WS_BORDER, owned by the UI window).
  HWND CreateBar(HINSTANCE instance, HWND ui);
  int HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;
  int SetVertical(int vertical) override;

  int ShowBar(int command);
  void MoveTo(int x, int y);
  int bHitButton(POINT screen, RECT* out);
  int SetDocked(int docked);
  int DockToTaskBar(int dock, int edge);
  int SetLayout(int vertical);
  void UpdateModeButtons();
  void ApplySettings();
  void SetLarge(bool large);
  void ToggleMaximize();
  void SetGuideBar(CFkeyGuideWnd* guide) { guide_ = guide; }
  CFkeyGuideWnd* GuideBar() const { return guide_; }
  void RefreshColour();
  void UpdateHelperWindows();
  // The room a docked line leaves for the guide part on an edge (0 floating).
  int GetLineRoom(int edge);
  // The correction the tool bar needs when its share of a line starts at `start`.
  int FitToLine(int start);
  int GetMinLength() const;
  void RefreshUsability();
  void PlaceFloating(bool move = true);
  void Layout();
  int Thickness() const { return thickness_; }
  bool IsSharedLine() const;
  // Marks the window shape for re-rendering and repaints at once.
  void RenderAgain();
  // The tool bar's start on a shared line (the guide part lies before it).
  int LineStart() const { return lineStart_; }
  void SetLineStart(int start) { lineStart_ = start; }
  int MoveSplit(int position);
  void CloseTooltip();
  // The length along the bar the window needs for the given counts.
  int TotalLength(int modeCount, int functionCount, bool scrolling) const;
  ToolBarCounts Counts() const { return counts_; }
  int ConfiguredCount() const { return configured_; }
  bool Maximised() const { return maximised_ != 0; }
  // The items, for the tests and the pictures.
  CBarFuncButton& FunctionButton(int i) { return func_[i]; }
  CBarButton& ModeButton(int i) { return mode_[i]; }
  CBarStrip& FunctionStrip() { return funcStrip_; }
  CBarStrip& ModeStrip() { return modeStrip_; }
  CBarTrayButton& TrayButton() { return tray_; }
  CBarToggleButton& MaximiseButton() { return max_; }

 protected:
  CBarButton* HitItem(POINT client) override;
  void OnItemHover(CBarButton* item, bool same) override;
  void CloseTip() override;
  int RepaintItem(CBarButton* item, int state) override;
  void OnItemClick(CBarButton* item) override;
  void OnDragBegin() override;
  RECT DragOutlineRect(POINT screen) override;
  void OnDragDrop(POINT screen, const RECT& outline) override;
  void OnRightPress() override;
  uint32_t HoverDragKind(POINT client) override;

 private:
  void LoadButtons();
  void LoadFixedTemplates();
  void ComputeCounts();
  int FixedLength() const;
  int ModeExtent(int modeCount) const;
  int FunctionExtent(int functionCount, bool scrolling) const;
  void LayoutFit(int length);
  void LayoutMaximized();
  void LayoutDocked();
  void PlaceItems();
  void Paint();
  void PaintNonClient();
  void OnTimer(WPARAM id);
  void DockToEdgeAt(POINT screen);
  bool InGuidePart(POINT client) const;
  void ReadModeWords(ModeWords* words, bool* hasContext, bool* open, bool* kana, bool* caps);
  int Along(const RECT& r) const { return vertical_ ? r.bottom - r.top : r.right - r.left; }

  CBarLamp lamp_;
  CBarHandle handle_;
  CBarResizeHandle startResize_;
  CBarResizeHandle endResize_;
  CBarTrayButton tray_;
  CBarToggleButton max_;
  CBarButton mode_[kModeButtons];
  CBarFuncButton func_[kMaxFunctionButtons];
  CBarButton* modePtrs_[kModeButtons];
  CBarButton* funcPtrs_[kMaxFunctionButtons];
  CBarStrip modeStrip_;
  CBarStrip funcStrip_;
  ToolBarCounts counts_;
  int configured_ = 0;
  int modeExtent_ = 0;
  int funcExtent_ = 0;
  ModeWords lastWords_;
  CBarTip* tip_ = nullptr;
  CFkeyGuideWnd* guide_ = nullptr;
  int lineStart_ = 0;
  bool guideDrag_ = false;
  bool dockedBeforeShow_ = false;
};

}  // namespace ovra::ui
