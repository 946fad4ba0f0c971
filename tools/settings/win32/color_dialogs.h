// The colour editor of the style page ("OVRA13表示色ｶｽﾀﾏｲｽﾞ", template 145) and its colour dialog
// ("色の設定", the platform's colour picker on template 144 with a hook). The editor lists the
// eleven colour items and shows a live sample of the selected one; the colour dialog changes
// one item of the dialog copy at once, so both samples follow every pick. OK of the editor
// commits the dialog copies into the current copies that the style page writes; Cancel throws
// them away.
#pragma once

#include <windows.h>
#include <commdlg.h>

#include <memory>
#include <string>

#include "lib/wui/wui.h"
#include "tools/settings/color_model.h"
#include "tools/settings/win32/prop_controls.h"
#include "tools/settings/win32/style_editor.h"

namespace ovra::settings {

constexpr int kColorEditorTemplate = 145;
constexpr int kColorDialogTemplate = 144;

constexpr int kColorItemList = 101;
constexpr int kColorChangeButton = 102;
constexpr int kColorStyleName = 113;
constexpr int kColorMenuButton = 1007;
constexpr int kColorLoadCommand = 32788;
constexpr int kColorMonoCommand = 32789;
constexpr int kColorCharArea = 1267;
constexpr int kColorBackArea = 1268;
constexpr int kColorUnderlineOn = 1269;
constexpr int kColorUnderlineOff = 1270;
constexpr int kColorSystemList = 1271;
constexpr int kColorAddButton = 712;

// The platform's system colours.
class Win32SystemColors : public SystemColors {
 public:
  uint32_t Get(int index) override;
};

// The list order of the items in the editor.
extern const int kColorListOrder[kColorItems];
// The system colours the colour dialog offers: text and number (-1 for none), in list order.
struct SystemColorChoice {
  const char16_t* text;
  int number;
};
extern const SystemColorChoice kSystemColorChoices[22];

// Draws the sample of an item into `target` (a frame control of `dialog`), between the marker
// controls; inColorDialog selects the colour dialog's geometry.
void DrawColorSample(HWND dialog, HWND target, HDC dc, int item, bool inColorDialog,
                     DisplayColorModel& model, SystemColors& system);

// The palette sample of item 10: a miniature of the module's tool bar (bitmaps 681, 491-493,
// 683 and 708 of the library) in the face colour, with its top-left corner at (x, y).
void DrawPaletteSample(HDC dc, HWND window, uint32_t face, int x, int y);

class CColorCustomizeDlg;

// The colour dialog over one item. Run answers IDOK, IDCANCEL, or -1 when the picker cannot
// start.
class CColSetDlg {
 public:
  CColSetDlg(DisplayColorModel& model, SystemColors& system) : model_(model), system_(system) {}
  INT_PTR Run(HINSTANCE instance, HWND owner, int item);
  HWND Hwnd() const { return hwnd_; }
  ColorPickSession* session() const { return session_.get(); }
  // The colour picker's custom colours (what 712 and the custom grid show).
  const COLORREF* customColors() const { return custom_; }
  int addCounter() const { return addCounter_; }

 private:
  static UINT_PTR CALLBACK Hook(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
  UINT_PTR OnMessage(UINT msg, WPARAM wp, LPARAM lp);
  void OnInit();
  void Apply(uint32_t rgb, int system);
  void SetPicker(uint32_t rgb);
  uint32_t PickerRgb() const;
  void ShowAreaSystemColor();
  void RedrawSamples();

  DisplayColorModel& model_;
  SystemColors& system_;
  HWND hwnd_ = nullptr;
  HWND owner_ = nullptr;
  std::unique_ptr<ColorPickSession> session_;
  COLORREF custom_[16] = {};
  int addCounter_ = 0;
  bool notDragging_ = true;
  bool setByList_ = false;
  bool initialised_ = false;
  WNDPROC sampleProc_ = nullptr;
  static LRESULT CALLBACK SampleProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
};

class CColorCustomizeDlg : public wui::CWuiDialog, public StyleTableEditor {
 public:
  CColorCustomizeDlg();
  ~CColorCustomizeDlg() override;

  // StyleTableEditor
  void SetStyle(const std::u16string& name, const std::u16string& path) override;
  const std::u16string& StyleName() const override { return styleName_; }
  const std::u16string& StylePath() const override { return stylePath_; }
  bool bLoad(const std::u16string& stylePath) override;
  bool bIsModified() const override;
  bool bWrite(const std::u16string& stylePath) override;
  INT_PTR Run(HINSTANCE instance, HWND owner, StyleEditorHost& host) override;

  DisplayColorModel& model() { return model_; }
  CColSetDlg& colorDialog() { return colSet_; }
  // The item of the selected list line.
  int SelectedItem() const;

 protected:
  BOOL OnInitDialog() override;
  bool OnCommand(int id, int code, HWND control) override;
  INT_PTR OnMessage(UINT msg, WPARAM wp, LPARAM lp, bool* handled) override;

 private:
  void Change();
  void LoadFromOtherStyle();
  void MonoStandard();
  bool bConfirmShippedStyle();
  void RedrawSample();

  StyleEditorHost* host_ = nullptr;
  HINSTANCE instance_ = nullptr;
  DisplayColorModel model_;
  Win32SystemColors system_;
  CColSetDlg colSet_;
  CMenuButton menu_;
  std::u16string styleName_, stylePath_;
  WNDPROC sampleProc_ = nullptr;
  static LRESULT CALLBACK SampleProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
};

}  // namespace ovra::settings
