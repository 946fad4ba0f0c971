// The two conversion dialogs of the settings library over the portable conversion routines:
// an older version's settings registered as a new environment (template 726) and an older
// version's style turned into a new style (template 149). Their hosts (the settings dialog and
// the style page) come in through the routines' interfaces, so the dialogs run with fakes too.
#pragma once

#include <windows.h>

#include <string>

#include "lib/wui/wui.h"
#include "tools/settings/old_env.h"
#include "tools/settings/prop_convert.h"
#include "tools/settings/style_convert.h"
#include "tools/settings/win32/prop_shared.h"

namespace ovra::settings {

constexpr int kPropConvertTemplate = 726;
constexpr int kStyleConvertTemplate = 149;

// The file chooser behind the dialogs' browse buttons (the utility block's by default).
class PathBrowser {
 public:
  virtual ~PathBrowser() = default;
  // True and the chosen path when a file was chosen. filter: "text|pattern|" pairs.
  virtual bool Browse(HWND owner, const std::u16string& title, const std::u16string& filter,
                      const std::u16string& start, std::u16string* chosen) = 0;
};
PathBrowser& DefaultPathBrowser();

// The messages of both conversions: a beep, then a message box with the caption, the warning
// icon when asked for. The hosts' Show and AskYesNo use these.
void ShowConvertMessage(HWND owner, const std::u16string& caption, const std::u16string& text,
                        bool warning);
// Yes/No with No as the default; true for Yes.
bool AskConvertYesNo(HWND owner, const std::u16string& caption, const std::u16string& text);

// Where the property conversion proposes its files.
struct PropConvertFolders {
  std::u16string windowsFolder;
  std::u16string folder;  // the per-user folder in per-user mode, else the install folder
};

// Run's result: IDOK when the new environment was created and registered (the settings dialog
// then switches to it), IDCANCEL when cancelled or when the creation failed (the failure was
// reported; the settings dialog keeps its environment).
class CPropertyConvertDlg : public CPropResultDialog {
 public:
  CPropertyConvertDlg(PropConvertHost& host, const COldEnvInfo& oldEnv, ImeLayoutQuery& layouts,
                      PropConvertFolders folders, PathBrowser& browser = DefaultPathBrowser());

  // The source menu's commands: 32799 browse, 32829 and 32800-32828 version 12's environments.
  void OnSourceMenu(int command);

 protected:
  BOOL OnInitDialog() override;
  bool OnCommand(int id, int code, HWND control) override;

 private:
  void RefreshSource();
  void EnableStyleFields();
  PropConvertRequest ReadFields() const;
  void SetText(int id, const std::u16string& text) const;

  PropConvertHost& host_;
  const COldEnvInfo& oldEnv_;
  ImeLayoutQuery& layouts_;
  PropConvertFolders folders_;
  PathBrowser& browser_;
  std::vector<ProfileMenuItem> profiles_;
};

// Run's result: IDOK when a style was written (converted() then holds the request; listed()
// says whether the style list has room for it), IDCANCEL otherwise.
class CStyleConvertDlg : public CPropResultDialog {
 public:
  CStyleConvertDlg(StyleConvertHost& host, StyleConvertPlaces places,
                   PathBrowser& browser = DefaultPathBrowser());

  bool converted() const { return converted_; }
  bool listed() const { return listed_; }
  const StyleConvertRequest& request() const { return request_; }

 protected:
  BOOL OnInitDialog() override;
  bool OnCommand(int id, int code, HWND control) override;

 private:
  void ReadFields();
  void SetText(int id, const std::u16string& text) const;
  void Execute();

  StyleConvertHost& host_;
  StyleConvertPlaces places_;
  PathBrowser& browser_;
  StyleConvertRequest request_;
  bool running_ = false;
  bool converted_ = false;
  bool listed_ = false;
};

}  // namespace ovra::settings
