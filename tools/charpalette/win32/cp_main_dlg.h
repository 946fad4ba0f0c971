// CCharPaletteDlg: the palette's main dialog: the tab control and its six pages, the menus and
// context menus with their enabling, the commands, the command line, placement and size, and
// the settings of the section "文字パレット" that are the dialog's own.
#pragma once

#include <windows.h>

#include <memory>
#include <string>

#include "lib/wui/wui.h"
#include "tools/charpalette/cp_cmdline.h"
#include "tools/charpalette/win32/cp_page.h"

namespace ovra::cp {

class CCharPaletteDlg : public wui::CWuiDialog {
 public:
  explicit CCharPaletteDlg(std::string cmdLine);
  ~CCharPaletteDlg() override;

  int CurrentPage() const { return current_; }
  CPalettePage* Page(int n) const { return pages_[n].get(); }
  CPalettePage* Current() const { return current_ >= 0 ? pages_[current_].get() : nullptr; }
  void SwitchPage(int n);
  // The default (and minimum) window size.
  SIZE DefaultSize() const;

 protected:
  BOOL OnInitDialog() override;
  bool OnCommand(int id, int code, HWND control) override;
  INT_PTR OnMessage(UINT msg, WPARAM wp, LPARAM lp, bool* handled) override;

 private:
  void ParseCmdLine();
  void Layout(int cx, int cy);
  void RestorePlacement();
  void SavePlacement();
  void Close();
  void OnContextMenu(HWND from, int x, int y);
  void OnInitMenuPopup(HMENU menu);
  void ToggleOption(int id);
  void ShowVersion();
  void HideZoom();
  int TabAt(POINT screen) const;

  HWND tab_ = nullptr;
  HFONT uiFont_ = nullptr;
  HICON icon_ = nullptr;
  HBITMAP bitmaps_[3] = {};
  UINT wheelMsg_ = 0;
  std::unique_ptr<CPalettePage> pages_[kPageCount];
  int current_ = -1;
  bool firstSwitch_ = true;
  bool tabErased_ = false;
  CpCmdLineBuffer cmdLine_;
  HWND target_ = nullptr;  // the control a context menu or a menu command is aimed at
  int targetTopic_ = 0;
  bool placed_ = false;
};

// The page object of tab n (0-5).
std::unique_ptr<CPalettePage> CpCreatePage(int n);

}  // namespace ovra::cp
