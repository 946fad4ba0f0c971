// CFkeyGuideWnd: the function-key guide bar. One button per function key (F1-F12, or F1-F15 on
// the keyboards that have them) names the key function the engine has assigned to that key for
// the current input state and modifier keys; a click runs it as the key would. The bar floats,
// horizontally or vertically, can be stretched to its monitor's width, and docks to a screen
// edge as an application bar, alone or on one line with the tool bar (which then draws it).
#pragma once

#include <windows.h>

#include "ime/ui/bar_item.h"
#include "ime/ui/bar_model.h"
#include "ime/ui/bar_strip.h"
#include "ime/ui/win32/palette_wnd.h"

namespace ovra::ui {

class CBarTip;
class CToolBarWnd;

class CFkeyGuideWnd : public CPaletteCommonWnd {
 public:
  CFkeyGuideWnd();
  ~CFkeyGuideWnd() override;

  int Init();
  void SetToolBar(CToolBarWnd* bar) { toolBar_ = bar; }
  CToolBarWnd* ToolBar() const { return toolBar_; }
  HWND CreateBar(HINSTANCE instance, HWND ui);
  int HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;
  int SetVertical(int vertical) override { return SetLayout(vertical); }
  int SetLayout(int vertical);

  int SetKeyFunctions(const uint16_t* row, int32_t group);
  int ShowBar(int command);
  int SetDocked(int docked, int edge);
  void ChangeLayout(int vertical);
  void UndockForClose();
  int IsCombined() const;
  void SetFixedLength(int length, int fixed);
  int GetThickness() const { return thickness_; }
  int GetLength() const;
  int GetNaturalLength() const;
  void ApplyColours();
  int bHitButton(POINT screen, RECT* out);
  int Relayout();
  void LoadPlacement();
  void PlaceWindow();
  void SetDockedState(int docked);
  void ToggleExpand();
  // Backing and overlay windows of the shaped styles.
  void EnsureHelpers();
  // The guide part of a shared line: laid out in `part` (tool bar client coordinates) and
  // painted into the tool bar's picture.
  void PaintGuidePart(HDC dc, HDC mask, const RECT& part);
  CBarButton* HitGuidePart(POINT client);
  void ShowGuideMenu();
  int KeyCount() const { return keyCount_; }
  CBarKeyButton& KeyButton(int i) { return keys_[i]; }
  CBarStrip& KeyStrip() { return strip_; }
  bool Expanded() const;
  void CloseTooltip();
  // Shows the tip of a key button whose name was cut (owner: the window under the cursor).
  void ShowKeyTip(CBarButton* item, HWND owner);
  void MarkShapeRefresh() { maskRefresh_ = backingMaskRefresh_ = 1; }
  // A drop of the docked bar at a screen point (the coordinator decides where it goes).
  void OnDroppedDocked(POINT screen);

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
  std::vector<std::u16string> KeyLabels() const override;

 private:
  void Paint();
  void PaintItems(HDC dc, HDC mask, HDC mask2, const RECT& client);
  void LayoutIn(const RECT& client, bool docked);
  int KeyLength() const;
  // The key length the labels ask for, before the work area limits it.
  int WantedKeyLength() const;
  // The length of the work area along the bar, of the monitor the bar stands on.
  int WorkLength() const;
  // Measures the labels of the current guide row (all four modifier groups) in the bar font and
  // lets the keys grow so that different labels stay apart; true when the length changed.
  bool MeasureLabels();
  int EndsLength(bool docked) const;
  void UpdateMenuTexts();
  void StartRefreshTimer();

  int fixedLength_ = 0;
  int forcedKeyLength_ = 19;
  int keyCount_ = 12;
  CBarStrip strip_;
  CBarKeyButton keys_[kGuideMaxKeys];
  CBarButton* keyPtrs_[kGuideMaxKeys];
  CBarResizeHandle startGrip_, endGrip_;
  CBarHandle startHandle_, endHandle_;
  CBarToggleButton toggle_;
  CToolBarWnd* toolBar_ = nullptr;
  CBarTip* tip_ = nullptr;
  // The guide row last given (its four groups), so that the labels can be measured again.
  uint16_t row_[4 * kGuideMaxKeys] = {};
  bool hasRow_ = false;
  // Key length the labels need (0: none measured); grows while the bar is shown, so that a
  // modifier key or a new input state does not make it jump back and forth.
  int labelKeyLength_ = 0;
  bool rememberedExpanded_ = false;
  int rememberedLayout_ = 0;
};

// The guide bar's menu handlers (registered with the IME menus).
void RegisterGuideBarMenuRoutines();

}  // namespace ovra::ui
