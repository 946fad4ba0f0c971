// The dictionary settings dialog (template 158, "辞書設定"): a page's target chosen as one of
// the ten sets of a generation, whose six dictionaries are shown, or as a single dictionary file
// typed in or browsed for. And the file browse dialog of every 参照 button.
#pragma once

#include <windows.h>

#include <string>

#include "lib/wui/wui.h"
#include "tools/dicutil/ut_dic_setting_model.h"
#include "tools/dicutil/ut_file_path.h"

namespace ovra::dicutil {

class CWinDicSettingDlg : public wui::CWuiDialog {
 public:
  explicit CWinDicSettingDlg(CUtDicSession* session);
  // The caller fills model.target and model.nOlderChoice, runs the dialog and takes the target
  // back after IDOK.
  INT_PTR Run(HINSTANCE instance, HWND owner);

  CUtDicSettingModel model;
  static const DWORD kHelpIds[];

 protected:
  BOOL OnInitDialog() override;
  bool OnCommand(int id, int code, HWND control) override;
  INT_PTR OnMessage(UINT msg, WPARAM wp, LPARAM lp, bool* handled) override;

 private:
  void FillSetList();
  void ShowSet();
  void EnableMode(bool fileMode);
  void Browse();
  void Accept();

  HINSTANCE instance_ = nullptr;
};

// Runs the dictionary settings dialog on the utility's session for a page's target (olderChoice
// as model.nOlderChoice): 0 when a target was chosen (written to *target), 1 when cancelled, -1
// when there is no session or the dialog could not run.
int nUtRunDicSetting(HWND owner, CUtTargetDic* target, int olderChoice = 0);

// The system's open/save dialog with the utility's starting folder and error handling.
class CWinFileSetupDlg {
 public:
  CWinFileSetupDlg(bool open, const wchar_t* defaultExt, const wchar_t* fileName, DWORD flags,
                   const wchar_t* filter, HWND parent);
  // Proposes a path: its nearest existing folder, else the per-user settings folder (when in
  // use) or the install folder, becomes the starting folder. True when the path's own folder
  // was usable.
  bool bSetInitialPath(const CUtFilePath& path);
  // 0 a file was chosen (in path), 1 cancelled, -1 the dialog failed (after a message).
  int nDoModal();

  // Set by the callers before nDoModal.
  HWND owner = nullptr;
  std::wstring title;
  CUtFilePath path;
  std::wstring startFolder;

 private:
  bool open_;
  std::wstring defaultExt_, fileName_, filter_;
  DWORD flags_;
};

}  // namespace ovra::dicutil
