// The environment dialogs of the settings library: registering an existing settings file and
// registering the current settings as a new file (template 686), editing the list (673),
// renaming an entry (687), and the switch between the shared and the per-user environment
// (247, with the private-folder question 248). The settings dialog that opens them comes in
// through EnvDialogHost, so they run with a fake host too.
#pragma once

#include <windows.h>

#include <string>

#include "lib/wui/wui.h"
#include "tools/settings/prop_globals.h"
#include "tools/settings/user_env.h"
#include "tools/settings/win32/convert_dialogs.h"
#include "tools/settings/win32/prop_shared.h"

namespace ovra::settings {

constexpr int kEnvFileTemplate = 686;
constexpr int kEnvListTemplate = 673;
constexpr int kEnvRenameTemplate = 687;
constexpr int kUserEnvTemplate = 247;
constexpr int kUserFolderTemplate = 248;

// What the environment dialogs need of the settings dialog.
class EnvDialogHost {
 public:
  virtual ~EnvDialogHost() = default;
  // Refills the environment combo from the registry and the menu button's items.
  virtual void RefreshProfileCombo() = 0;
  // Writes the settings in force into a new file (copy, identity keys, every page's values).
  virtual bool bSaveCurrentAs(const std::u16string& path) = 0;
  // The environment combo's current selection.
  virtual int nComboSelection() = 0;
  // After a per-user switch: the new environment's input, conversion and dictionary settings
  // to the running module, and its notification.
  virtual void PushSettingsLive() = 0;
  virtual int nNotifyAll() = 0;
  // Ends the settings dialog with Cancel (after a per-user switch nothing else is saved).
  virtual void EndMainDialog() = 0;
};

// The dialogs' messages: a beep and a message box with the caption and icon. Tests record.
class EnvPrompt {
 public:
  virtual ~EnvPrompt() = default;
  // icon: MB_ICONEXCLAMATION or 0.
  virtual void Show(HWND owner, const std::u16string& caption, const std::u16string& text, UINT icon) = 0;
  // Yes/No with the question icon; true for Yes.
  virtual bool AskYesNo(HWND owner, const std::u16string& caption, const std::u16string& text) = 0;
};
EnvPrompt& DefaultEnvPrompt();

// Registering an existing file (register = false: CEnvAddDlg) or the current settings as a new
// file (CEnvSaveDlg). OK: the entry is registered and joined to the lists of the state.
class CEnvFileDlg : public CPropResultDialog {
 public:
  CEnvFileDlg(bool saveCurrent, EnvDialogHost& host, PROPGLOBALS& g, EnvPrompt& prompt = DefaultEnvPrompt(),
              PathBrowser& browser = DefaultPathBrowser());
  const DWORD* HelpIds() const;

 protected:
  BOOL OnInitDialog() override;
  bool OnCommand(int id, int code, HWND control) override;
  INT_PTR OnMessage(UINT msg, WPARAM wp, LPARAM lp, bool* handled) override;

 private:
  void OnOk();
  bool Refuse(int message, int focus);
  bool AddAndName(const std::u16string& path, const std::u16string& name, int caption);

  bool save_;
  EnvDialogHost& host_;
  PROPGLOBALS& g_;
  EnvPrompt& prompt_;
  PathBrowser& browser_;
};
// The two forms by their names.
class CEnvAddDlg : public CEnvFileDlg {
 public:
  CEnvAddDlg(EnvDialogHost& host, PROPGLOBALS& g, EnvPrompt& prompt = DefaultEnvPrompt(),
             PathBrowser& browser = DefaultPathBrowser())
      : CEnvFileDlg(false, host, g, prompt, browser) {}
};
class CEnvSaveDlg : public CEnvFileDlg {
 public:
  CEnvSaveDlg(EnvDialogHost& host, PROPGLOBALS& g, EnvPrompt& prompt = DefaultEnvPrompt(),
              PathBrowser& browser = DefaultPathBrowser())
      : CEnvFileDlg(true, host, g, prompt, browser) {}
};

// A new display name for entry index of the state's lists.
class CEnvRenameDlg : public CPropResultDialog {
 public:
  CEnvRenameDlg(PROPGLOBALS& g, int index, EnvPrompt& prompt = DefaultEnvPrompt());
  const DWORD* HelpIds() const;

 protected:
  BOOL OnInitDialog() override;
  bool OnCommand(int id, int code, HWND control) override;
  INT_PTR OnMessage(UINT msg, WPARAM wp, LPARAM lp, bool* handled) override;

 private:
  PROPGLOBALS& g_;
  int index_;
  EnvPrompt& prompt_;
};

// The list: the active entry marked, removing and renaming entries.
class CEnvListDlg : public wui::CWuiDialog {
 public:
  CEnvListDlg(EnvDialogHost& host, PROPGLOBALS& g, EnvPrompt& prompt = DefaultEnvPrompt());
  INT_PTR Run(HINSTANCE instance, HWND owner);
  const DWORD* HelpIds() const;
  // The buttons' work, also for tests.
  void Delete();
  void Rename();

 protected:
  BOOL OnInitDialog() override;
  bool OnCommand(int id, int code, HWND control) override;
  INT_PTR OnMessage(UINT msg, WPARAM wp, LPARAM lp, bool* handled) override;
  // Runs the rename dialog for entry index; IDOK when the state's name was replaced.
  virtual INT_PTR RunRename(int index);

 private:
  void Fill(int select);
  void ShowPath();
  int Selected() const;
  void DrawItem(const DRAWITEMSTRUCT* item);

  EnvDialogHost& host_;
  PROPGLOBALS& g_;
  EnvPrompt& prompt_;
  std::u16string activePath_;
};

// The private folder, asked for when it cannot be made (mode 0) or when none can be proposed
// (mode 1). OK only with an absolute path.
class CUserFolderDlg : public CPropResultDialog {
 public:
  CUserFolderDlg(int mode, std::u16string* folder, EnvPrompt& prompt = DefaultEnvPrompt());

 protected:
  BOOL OnInitDialog() override;
  bool OnCommand(int id, int code, HWND control) override;

 private:
  int mode_;
  std::u16string* folder_;
  EnvPrompt& prompt_;
};

// The shared / per-user choice. Ends with 0 after a switch (the settings dialog then closes),
// 1 when the switch failed, 2 when nothing was done.
class CUserEnvDlg : public CPropResultDialog, private UserEnvHost {
 public:
  static constexpr INT_PTR kSwitched = 0, kFailed = 1, kNothingDone = 2;
  CUserEnvDlg(EnvDialogHost& host, PROPGLOBALS& g, EnvPrompt& prompt = DefaultEnvPrompt());
  const DWORD* HelpIds() const;
  // "実行", also for tests.
  void Execute();

 protected:
  BOOL OnInitDialog() override;
  bool OnCommand(int id, int code, HWND control) override;
  void OnPaint(HDC dc) override;
  INT_PTR OnMessage(UINT msg, WPARAM wp, LPARAM lp, bool* handled) override;
  // Runs the private-folder dialog; false for "中止".
  virtual bool RunFolderDialog(int mode, std::u16string* folder);

 private:
  void Choose(int choice);
  // UserEnvHost
  void Show(const std::u16string& text) override;
  bool AskFolder(int mode, std::u16string* folder) override;
  void PushSettingsLive() override { host_.PushSettingsLive(); }
  int nNotifyAll() override { return host_.nNotifyAll(); }

  EnvDialogHost& host_;
  PROPGLOBALS& g_;
  EnvPrompt& prompt_;
};

// The settings dialog's commands that open these dialogs: the menu button's items 64 (register
// the current settings), 80 (register a file) and 96 (edit the list), and the system menu's 0x20
// (shared or per-user). The combo is refilled after a registration; the settings dialog ends
// after a per-user switch. False for any other command.
bool RunEnvironmentCommand(int command, HWND owner, EnvDialogHost& host, PROPGLOBALS& g,
                           EnvPrompt& prompt = DefaultEnvPrompt());

}  // namespace ovra::settings
