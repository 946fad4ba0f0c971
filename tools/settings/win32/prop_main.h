// The settings dialog "OVRA13ﾌﾟﾛﾊﾟﾃｨ": five option pages on a tab strip, the environment combo
// with its registration menu, the per-user command and the about box. Every change reaches the
// settings file of the selected environment and, live, the running module; the module hears
// which groups of its settings were rewritten when the dialog closes.
#pragma once

#include <windows.h>
#include <imm.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "lib/wui/wui.h"
#include "lib/wui/wui_controls.h"
#include "tools/settings/prop_convert.h"
#include "tools/settings/prop_globals.h"
#include "tools/settings/win32/env_dialogs.h"
#include "tools/settings/win32/prop_controls.h"
#include "tools/settings/win32/prop_page.h"

namespace ovra::settings {

constexpr int kMainTemplate = 102;
constexpr int kAboutTemplate = 100;
constexpr int kTabHelpMenu = 160;
constexpr int kTabHelpCommand = 32773;
constexpr int kPageCount = 5;

// Controls of the main dialog.
constexpr int kIdTab = 1000;
constexpr int kIdFocusSink = 1192;
constexpr int kIdEnvCombo = 1383;
constexpr int kIdMenuButton = 1384;
constexpr int kIdHelp = 9;
// Items of the menu button and of the system menu.
constexpr int kCmdSaveCurrent = 64;
constexpr int kCmdAddFile = 80;
constexpr int kCmdEditList = 96;
constexpr int kCmdConvert = 112;
constexpr UINT kSysAbout = 0x10;
constexpr UINT kSysPerUser = 0x20;

// The tab to open for a mode of the library's entry, -1 for a mode that shows nothing.
int nTabOfMode(uint32_t mode);

// The running module as the settings dialog reaches it: the input contexts of its windows and
// the outside library's requests. The library binds it to OVRALIB; tests record.
class PropModule {
 public:
  virtual ~PropModule() = default;
  virtual HIMC GetContext(HWND window) = 0;
  virtual void ReleaseContext(HWND window, HIMC context) = 0;
  virtual HIMC AssociateContext(HWND window, HIMC context) = 0;
  virtual int OpenIme(HIMC context) = 0;   // the former open status
  virtual int CloseIme(HIMC context) = 0;  // the former open status
  virtual void SetEditOptions(HIMC context, HWND window, int flag, int options) = 0;
  virtual void ResetEditOptions(HIMC context, HWND window, int flag) = 0;
  virtual int QueryProperty(HIMC context, DWORD what) = 0;
  virtual int NotifyPropertyChange(HIMC context, DWORD groups, int environment) = 0;
  // The layout running a major version of the input method, null when none does.
  virtual HKL GetImeLayout(int version) = 0;
  // Binds the pages' live settings to the caller's context through the dialog's window, once
  // the window exists; undone when it goes.
  virtual void BindLive(HWND window, HIMC caller) {}
  virtual void UnbindLive() {}
};

// The version box of the system menu.
class CPropAboutDlg : public wui::CWuiDialog {
 public:
  INT_PTR Run(HINSTANCE instance, HWND owner) {
    return DoModal(instance, MAKEINTRESOURCEW(kAboutTemplate), owner);
  }

 protected:
  BOOL OnInitDialog() override;
};

// A page with nothing to edit on any template: the tests fill the tabs they do not look at with
// it.
class CPlaceholderPage : public CPropPage {
 public:
  explicit CPlaceholderPage(int templateId) : template_(templateId) {}
  bool CreatePage(HINSTANCE instance, HWND parent) override;
  void Refresh() override { reloadPending_ = false; }
  bool bIsModified() override { return false; }
  void OnProfileSwitched(bool) override { reloadPending_ = true; }
  bool bApply() override { return true; }
  bool bWriteToFile(const std::u16string&, bool, bool) override { return true; }
  void FocusEdge(bool) override {}

 private:
  int template_;
};

// The strip: it erases its background only once after a tab change (the pages cover the rest),
// takes the focus on a click and answers help for the tab under the mouse.
class CPropTabCtrl : public wui::CWuiControl {
 public:
  int eraseOnce = 0;
  POINT menuPoint = {0, 0};
  // The pop-up topic of each tab.
  static DWORD PopupTopic(int tab);
  // The tab under a point of the strip's client area, -1 for none.
  int TabAt(POINT client) const;
  // The pop-up of the tab under a point of the client area; nothing beside the tabs.
  void ShowPopupAt(POINT client) const;

 protected:
  LRESULT OnMessage(UINT msg, WPARAM wp, LPARAM lp) override;
};

class CPropMainDlg : public wui::CWuiDialog, public EnvDialogHost, private PropConvertHost {
 public:
  using Pages = std::array<std::unique_ptr<CPropPage>, kPageCount>;
  // The pages of the dialog as the library ships them.
  static Pages DefaultPages();

  CPropMainDlg(PropModule& module, Pages pages, EnvPrompt& prompt = DefaultEnvPrompt());
  ~CPropMainDlg() override;

  // Runs the dialog modally on tab `tab` for environment `profile`: IDOK, IDCANCEL, or -1 when
  // it could not be created.
  INT_PTR Run(HINSTANCE instance, HWND owner, int tab, int profile);
  // The tab and environment a dialog created modeless (Create) opens with.
  void SetStart(int tab, int profile) {
    currentTab_ = tab;
    profile_ = profile;
  }
  int profileIndex() const { return profile_; }
  int currentTab() const { return currentTab_; }
  CPropPage* Page(int tab) const { return pages_[tab].get(); }
  bool PageCreated(int tab) const { return pageCreated_[tab] != 0; }
  CMenuButton& MenuButton() { return menuButton_; }
  // The bits the module is told of when the dialog closes, from the pages' written files.
  DWORD NotificationBits() const;

  // Queries other dialogs of the library make.
  int nGetShiftAlphaSetting();
  int nGetPaletteBackground();
  bool bStyleNameExists(const std::u16string& name) override;

  // EnvDialogHost
  void RefreshProfileCombo() override;
  bool bSaveCurrentAs(const std::u16string& path) override;
  int nComboSelection() override;
  void PushSettingsLive() override;
  int nNotifyAll() override;
  void EndMainDialog() override { End(IDCANCEL); }

  // The user's actions, also for tests: a tab change as the strip makes it (false when the
  // page refused), a profile switch after the combo's selection changed, OK, and a command of
  // the menu button or the system menu.
  bool SelectTab(int tab);
  void OnProfileSelected();
  void OnOk();
  void OnMenuCommand(int command);
  void OnSysCommand(UINT command);
  // The dialog's keys before the dialog manager: Ctrl+Tab and Ctrl+Shift+Tab change the tab,
  // Tab and Shift+Tab cross between the pages and the dialog's own controls.
  bool PreTranslateMessage(MSG* msg) override;

 protected:
  BOOL OnInitDialog() override;
  bool OnCommand(int id, int code, HWND control) override;
  INT_PTR OnMessage(UINT msg, WPARAM wp, LPARAM lp, bool* handled) override;
  const DWORD* HelpIds() const;
  // The property conversion (menu item 112); IDOK when a new environment was registered.
  virtual INT_PTR RunPropertyConvert();

 private:
  void OnWindowCreated();
  void OnWindowDestroyed();
  void Notify(HIMC context);
  void VersionWarning();
  bool ShowPage(int tab);
  void SwitchTo(int tab);
  void PlacePage(HWND page);
  bool ValidateCurrent();
  void FocusPageEdge(bool last);
  void StepTab(int delta);
  // PropConvertHost
  std::vector<RegisteredEnv> Environments() override;
  bool bAddProfile(const std::u16string& file) override;
  bool bSetProfileName(const std::u16string& file, const std::u16string& name) override;
  void AddEnvironment(const std::u16string& file, const std::u16string& name) override;
  void Show(const std::u16string& caption, const std::u16string& text, bool warning) override;
  bool AskYesNo(const std::u16string& caption, const std::u16string& text) override;

  PropModule& module_;
  Pages pages_;
  EnvPrompt& prompt_;
  CPropTabCtrl tab_;
  CMenuButton menuButton_;
  wui::CWuiTabHost tabHost_;
  HICON icon_ = nullptr;
  HICON smallIcon_ = nullptr;
  int profile_ = 0;
  int previousSelection_ = 0;
  int currentTab_ = 0;
  int initialised_ = 0;
  std::array<int, kPageCount> pageCreated_{};
  int savedOpenStatus_ = -1;
  bool menuFilled_ = false;
};

// The settings dialog now open (null when none is): the other dialogs of the library ask it
// the queries above.
CPropMainDlg* CurrentPropMainDlg();

// The library's entry: resolves the environment to edit, runs the dialog on the mode's tab and
// gives back the environment selected. 1 when the dialog was shown and closed, 0 for a mode
// that shows nothing and when the dialog could not start (said in a message box).
int RunOvraProperty(PropModule& module, HWND owner, uint32_t mode, HIMC context, int perUser, int* profile,
                    CPropMainDlg::Pages pages = CPropMainDlg::DefaultPages());

}  // namespace ovra::settings
