// The palette tab of the settings dialog (template 163): which function buttons the input
// method's tool bar carries and in which order, and its five options. The page shows the bar as
// the module draws it; functions are dragged from the list of all 92 into the bar, buttons are
// dragged within it to reorder them and out of it to remove them. The page writes its section
// of the settings file on OK and sends the one live option to the running input method.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <functional>
#include <string>
#include <vector>

#include "tools/settings/palette_model.h"
#include "tools/settings/win32/prop_page.h"

namespace ovra::settings {

constexpr int kPaletteTemplate = 163;
// Controls of the page.
constexpr int kPalGroup = 1105;
constexpr int kPalPreview = 1068;
constexpr int kPalOriginStd = 1066;
constexpr int kPalOriginStdScrolled = 1280;
constexpr int kPalOriginFine = 1069;
constexpr int kPalOriginFineScrolled = 1174;
constexpr int kPalScroll = 1381;
constexpr int kPalFocusSink = 1075;
constexpr int kPalFuncList = 1006;
constexpr int kPalAdd = 310;
constexpr int kPalRemove = 305;
constexpr int kPalShowWhenOff = 1186;
constexpr int kPalButtonSize = 1061;
constexpr int kPalToolTips = 1070;
constexpr int kPalDimUnavailable = 1073;
constexpr int kPalBackground = 1074;
constexpr int kPalReset = 1087;
// Pictures: faces of row n, the bar's fixed elements and the drag cursors.
constexpr int kPalFaceSmall = 2000;
constexpr int kPalFaceLarge = 2100;
constexpr int kPalFixedPictures = 2300;
constexpr int kPalCursors = 2400;

class CPalettePage : public CPropPage {
 public:
  CPalettePage();
  ~CPalettePage() override;

  bool CreatePage(HINSTANCE instance, HWND parent) override;
  void Refresh() override;
  bool bIsModified() override;
  void OnProfileSwitched(bool useLive) override;
  // With gradation chosen, on a display of 256 colours or fewer, asks before the tab is left.
  bool bValidate() override;
  bool bApply() override;
  bool bWriteToFile(const std::u16string& path, bool usePage, bool useLive) override;
  void FocusEdge(bool last) override;
  const DWORD* HelpIds() const override;
  bool PreTranslateMessage(MSG* msg) override;

  int nGetBackStyle() const { return current_.background; }

  // The bits per pixel of the display the question about gradation asks for; tests inject it.
  void SetDisplayDepthForTesting(std::function<int()> depth) { depth_ = std::move(depth); }

  // What the page holds and shows, for tests.
  const PALETTESETTINGS& current() const { return current_; }
  int scrollPosition() const { return position_; }
  // The preview rectangle of configured button i in the page's client area (empty when it is
  // not drawn), and the point of the gap before button i (i == count: behind the last one).
  RECT ButtonRect(int index) const;
  POINT GapPoint(int index) const;

  enum class Drop { kNone, kGap, kList, kAdd, kRemove };
  enum class Mouse { kIdle, kPressed, kDragging };
  Mouse mouseState() const { return mouse_; }
  // The tool-tip controls: the buttons' (one tool a drawn button) and the end pair's.
  HWND toolTips(bool buttons) const { return buttons ? tipButtons_ : tipEnds_; }

 protected:
  BOOL OnInitDialog() override;
  bool OnCommand(int id, int code, HWND control) override;
  void OnPaint(HDC dc) override;
  INT_PTR OnMessage(UINT msg, WPARAM wp, LPARAM lp, bool* handled) override;

 private:
  void ReadSettings(bool askLive);
  bool WriteSection(const PALETTESETTINGS& s);
  void CollectOptions();
  void ShowOptions();
  void FillFunctionList();
  void LayoutBar();
  void SetupScroll();
  void RepaintBar();
  void SetupToolTips();
  void UpdateButtons(bool moveFocus);
  void EnableReset();
  std::vector<int> SelectedRows() const;
  void ClearListSelection();
  void ClearBarSelection();
  void AddRows(const std::vector<int>& rows, int at);
  void RemoveSelected();
  void ResetToDefaults();
  void OnScroll(int position);

  // Mouse.
  void OnButtonDown(POINT p, WPARAM keys);
  void OnMouseMove(POINT p);
  void OnButtonUp(POINT p);
  void BeginDrag(bool fromList, int row);
  void EndDrag();
  int HitButton(POINT p) const;
  int HitGap(POINT p) const;
  Drop DropAt(POINT p, int* gap) const;
  bool OverControl(POINT p, int id) const;
  void RelayToTips(UINT msg, WPARAM wp, LPARAM lp);

  RECT PreviewRect() const;
  POINT Origin() const;
  COLORREF FaceColour() const;
  HWND LastControl() const;

  PALETTESETTINGS current_{};
  PALETTESETTINGS initial_{};
  PALETTESETTINGS defaults_{};
  int position_ = 0;
  bool initialised_ = false;
  bool gradationAccepted_ = false;
  std::function<int()> depth_;

  // Fixed elements as laid out (grip, あ, 連, ﾛｰﾏ字, 英小), the end pair, all in client pixels.
  RECT fixed_[5] = {};
  RECT ends_[2] = {};

  Mouse mouse_ = Mouse::kIdle;
  bool dragFromList_ = false;
  int pressIndex_ = -1;
  int anchor_ = -1;
  POINT pressPoint_ = {0, 0};
  bool pressCtrl_ = false;
  HCURSOR cursors_[8] = {};
  HIMAGELIST icons_ = nullptr;
  bool dragImageShown_ = false;
  bool skipContextMenu_ = false;
  HWND tipEnds_ = nullptr;
  HWND tipButtons_ = nullptr;
};

}  // namespace ovra::settings
