// The utility's only top-level window: dialog 102 with a row of six group tabs over a row of
// page tabs that frames the thirteen pages. It finishes the start-up of the process-wide
// services (input-method state, dictionary engines, operations) before any page exists and
// routes Enter, help, Ctrl+Tab and the system menu's version entry.
#pragma once

#include <windows.h>

#include <functional>

#include "lib/wui/wui.h"
#include "lib/wui/wui_controls.h"
#include "tools/dicutil/ut_ime_state.h"
#include "tools/dicutil/win32/ut_pages.h"

namespace ovra::dicutil {

// The tab rows: pop-up help for the tab under the mouse (F1 and the right button's menu 190).
class CUtTabCtrl : public wui::CWuiTab {
 public:
  explicit CUtTabCtrl(bool pageRow) : pageRow_(pageRow) {}
  // The help context of tab `tab` of this row while `group` is the current group.
  static DWORD HelpContext(bool pageRow, int group, int tab);
  void SetGroup(int group) { group_ = group; }

 protected:
  LRESULT OnMessage(UINT msg, WPARAM wp, LPARAM lp) override;

 private:
  void HelpAt(POINT client);
  bool pageRow_;
  int group_ = 0;
};

class CWinUtMainDlg : public wui::CWuiDialog {
 public:
  CWinUtMainDlg();
  ~CWinUtMainDlg() override;

  INT_PTR Run(HINSTANCE instance, HWND owner = nullptr);

  // Set by the application before Run (null: no input-method state).
  CUtImeState* imeState = nullptr;
  // Opens the dictionary engines; false with a message number. The application's connection
  // by default; tests put their own.
  std::function<bool(int32_t* message)> openEngines;
  // Creates the 13 operations (the factory's by default).
  std::function<bool()> createOperations;

  int CurrentGroup() const { return group_; }
  int CurrentPage() const { return page_; }
  HWND PageWindow(int index) const;
  static const DWORD kHelpIds[];

  void InsertGroupTabs();
  void InsertPageTabs(int group);
  void ShowHidePage(int group, int page, int mode);
  int bSwitchPage();
  void SelectPrevPage();
  void SelectNextPage();

 protected:
  BOOL OnInitDialog() override;
  bool OnCommand(int id, int code, HWND control) override;
  void OnPaint(HDC dc) override;
  INT_PTR OnMessage(UINT msg, WPARAM wp, LPARAM lp, bool* handled) override;
  bool PreTranslateMessage(MSG* msg) override;

 private:
  void OnSelChangeGroupTab();
  void OnEnter();
  void OnHelpButton();
  void PlacePages();

  CUtTabCtrl groupTab_{false};
  CUtTabCtrl pageTab_{true};
  UtPageSlot pages_[kUtPageCount];
  int group_ = 0;
  int page_ = 0;
  uint8_t keyboardSwitch_ = 0;
  HICON icon_ = nullptr;
  HINSTANCE instance_ = nullptr;
};

// The version dialog of the system menu (template 100).
class CWinUtAboutDlg : public wui::CWuiDialog {
 protected:
  BOOL OnInitDialog() override;
};

}  // namespace ovra::dicutil
