/*
 * Lets the user pick a dictionary set or a single dictionary file, and wraps the common file
 * dialog used for browsing. nUtRunDicSetting gives the dialog's model a copy of the caller's
 * target; list and generation changes update the model, which FillSetList and ShowSet then
 * display, and Accept reads the controls into the model's target on OK. Only then is the copy
 * written back. CWinFileSetupDlg works alone: set a start folder, run nDoModal, then read path if
 * it returned 0.
 */
#include "tools/dicutil/win32/ut_dic_setting_dlg.h"

#include <commdlg.h>

#include <algorithm>
#include <vector>

#include "lib/wui/wui_controls.h"
#include "platform/cp932.h"
#include "tools/dicutil/win32/ut_dlg_routines.h"
#include "tools/dicutil/win32/ut_dlg_text.h"
#include "tools/dicutil/win32/ut_shell.h"

namespace ovra::dicutil {

namespace {

namespace dic_setting {
constexpr int kSetGroup = 1015, kSetList = 1014, kGenList = 1245, kContents = 1012;
constexpr int kFileGroup = 1169, kFileCheck = 1008, kFileEdit = 1013, kBrowse = 1004;
constexpr int kHelp = 9;
// Labels and read-only paths of the set's six dictionaries (user, system, auxiliary 1-4).
constexpr int kLabels[6] = {1005, 1006, 1007, 1009, 1010, 1011};
constexpr int kPaths[6] = {1023, 1029, 1030, 1031, 1032, 1033};
}  // namespace dic_setting

using platform::win32::Wide;

}  // namespace

// Control ids alternate with their help numbers, and a pair of zeros closes the table; new pairs
// go before it.
const DWORD CWinDicSettingDlg::kHelpIds[] = {
    1015, 1291, 1014, 1291, 1012, 1292, 1005, 1292, 1006, 1292, 1007, 1292, 1009, 1292,
    1010, 1292, 1011, 1292, 1023, 1292, 1029, 1292, 1030, 1292, 1031, 1292, 1032, 1292,
    1033, 1292, 1008, 1293, 1169, 1293, 1013, 1293, 1004, 1293, 1245, 1416, 0,    0};

CWinDicSettingDlg::CWinDicSettingDlg(CUtDicSession* session) : model(session) {}

// Returns 0 on OK, 1 on cancel and -1 when the session or the dialog could not be made. target
// must not be null and changes only on 0. The session is not released here.
int nUtRunDicSetting(HWND owner, CUtTargetDic* target, int olderChoice) {
  CUtDicSession* session = UtCreateDicSession();
  if (session == nullptr) return -1;
  CWinDicSettingDlg dlg(session);
  dlg.model.target = *target;
  dlg.model.nOlderChoice = olderChoice;
  const INT_PTR result = dlg.Run(UtInstance(), owner);
  if (result == IDOK) {
    *target = dlg.model.target;
    return 0;
  }
  return result == IDCANCEL ? 1 : -1;
}

INT_PTR CWinDicSettingDlg::Run(HINSTANCE instance, HWND owner) {
  instance_ = instance;
  return DoModal(instance, MAKEINTRESOURCEW(158), owner);
}

BOOL CWinDicSettingDlg::OnInitDialog() {
  SetWindowLongPtrW(hwnd_, GWL_EXSTYLE, GetWindowLongPtrW(hwnd_, GWL_EXSTYLE) | WS_EX_CONTEXTHELP);
  const int index = model.Open();
  HWND gens = Item(dic_setting::kGenList);
  if (model.nOlderChoice) {
    // Entries go in the model's order, and their index is later turned back into a generation by
    // nGenerationOfIndex. A sorted combo box would break that mapping.
    for (int32_t g : model.ListedGenerations()) {
      SendMessageW(
          gens, CB_ADDSTRING, 0,
          reinterpret_cast<LPARAM>(WideFromSjis(std::string(UtGenerationListName(g))).c_str()));
    }
    SendMessageW(gens, CB_SETCURSEL, WPARAM(index), 0);
  } else {
    ShowWindow(gens, SW_HIDE);
  }
  FillSetList();
  const bool fileMode = model.target.nCustom == 1;
  if (fileMode) SetWindowTextW(Item(dic_setting::kFileEdit), Wide(model.target.customPath).c_str());
  EnableMode(fileMode);
  SetChecked(dic_setting::kFileCheck, fileMode);
  return TRUE;
}

void CWinDicSettingDlg::FillSetList() {
  HWND list = Item(dic_setting::kSetList);
  // Drawing is off until the names and the selection are in place, which avoids flicker. Turning
  // it on again repaints nothing by itself, hence the InvalidateRect at the end.
  SendMessageW(list, WM_SETREDRAW, FALSE, 0);
  SendMessageW(list, LB_RESETCONTENT, 0, 0);
  for (const std::string& name : model.SetNames(model.target.nGeneration)) {
    SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(WideFromSjis(name).c_str()));
  }
  ShowSet();
  SendMessageW(list, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(list, nullptr, TRUE);
}

// Shows the model's current set: its six paths, the list's scroll width and the selection. Without
// an entry the paths are blanked and the text width counts as 0.
void CWinDicSettingDlg::ShowSet() {
  const UTSETENTRY* e = model.CurrentEntry();
  for (int i = 0; i < 6; ++i) {
    SetWindowTextW(Item(dic_setting::kPaths[i]),
                   e ? WideFromSjis(std::string(e->szPath[i])).c_str() : L"");
  }
  HWND list = Item(dic_setting::kSetList);
  const int index = CUtDicSettingModel::nIndexOfSet(model.target.nSetNo);
  HDC dc = GetDC(hwnd_);
  // A fresh DC holds the system font, so the dialog's font is selected for measuring, and the old
  // one is put back before the DC is released.
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(hwnd_, WM_GETFONT, 0, 0)));
  const int width = e ? nUtTextWidthA(dc, e->szName) : 0;
  SelectObject(dc, old);
  ReleaseDC(hwnd_, dc);
  // A name 150 pixels wide gives an extent of 162; the list scrolls sideways only when the extent
  // exceeds its own width.
  SendMessageW(list, LB_SETHORIZONTALEXTENT, WPARAM(width + 12), 0);
  // Selecting by message sends no LBN_SELCHANGE, so calling this from OnCommand does not loop.
  SendMessageW(list, LB_SETCURSEL, WPARAM(index), 0);
}

// Set controls and file controls are never enabled together. The mode comes as an argument because
// OnInitDialog calls this before it sets the check box.
void CWinDicSettingDlg::EnableMode(bool fileMode) {
  const int setControls[] = {dic_setting::kSetGroup, dic_setting::kSetList, dic_setting::kContents};
  for (int id : setControls) EnableWindow(Item(id), !fileMode);
  for (int i = 0; i < 6; ++i) {
    EnableWindow(Item(dic_setting::kLabels[i]), !fileMode);
    EnableWindow(Item(dic_setting::kPaths[i]), !fileMode);
  }
  // The generation list also needs an older generation to be available.
  EnableWindow(Item(dic_setting::kGenList), !fileMode && model.bAnyOlderAvailable());
  EnableWindow(Item(dic_setting::kFileEdit), fileMode);
  EnableWindow(Item(dic_setting::kBrowse), fileMode);
}

void CWinDicSettingDlg::Browse() {
  CWinFileSetupDlg dlg(true, L"dic", nullptr, OFN_HIDEREADONLY,
                       L"辞書ﾌｧｲﾙ (*.dic)|*.dic|すべてのﾌｧｲﾙ (*.*)|*.*||", hwnd_);
  dlg.owner = hwnd_;
  dlg.title = L"辞書ﾌｧｲﾙの参照";
  char text[261] = {};
  nUtGetDlgItemText(hwnd_, dic_setting::kFileEdit, text, sizeof text);
  CUtFilePath proposed;
  proposed.Path() = CDualString(std::string(text));
  dlg.bSetInitialPath(proposed);
  // On cancel (1) or failure (-1) the edit field and the model keep what they had.
  if (dlg.nDoModal() == 0) {
    model.target.customPath = dlg.path.Path().GetWide();
    SetWindowTextW(Item(dic_setting::kFileEdit), Wide(model.target.customPath).c_str());
  }
}

// Fills only the half of the target that the mode uses: file mode leaves nSetNo alone, set mode
// leaves customPath alone. nCustom tells which one counts.
void CWinDicSettingDlg::Accept() {
  const bool fileMode = IsChecked(dic_setting::kFileCheck);
  const int gen = model.nOlderChoice ? model.nGenerationOfIndex(int(SendMessageW(
                                           Item(dic_setting::kGenList), CB_GETCURSEL, 0, 0)))
                                     : kUtGen13;
  model.target.nGeneration = gen;
  if (fileMode) {
    char text[261] = {};
    nUtGetDlgItemText(hwnd_, dic_setting::kFileEdit, text, sizeof text);
    model.target.nCustom = 1;
    model.target.customPath = CDualString(std::string(text)).GetWide();
  } else {
    model.target.nCustom = 0;
    const int sel = int(SendMessageW(Item(dic_setting::kSetList), LB_GETCURSEL, 0, 0));
    // LB_GETCURSEL gives -1 when nothing is selected; the earlier set number then stays.
    if (sel >= 0) model.target.nSetNo = CUtDicSettingModel::nSetOfIndex(sel);
  }
  End(IDOK);
}

// True means the command was dealt with here; anything else, IDCANCEL included, is left to the
// caller.
bool CWinDicSettingDlg::OnCommand(int id, int code, HWND control) {
  switch (id) {
    case dic_setting::kSetList:
      if (code == LBN_SELCHANGE) {
        model.ChooseSetIndex(int(SendMessageW(control, LB_GETCURSEL, 0, 0)));
        ShowSet();
      } else if (code == LBN_DBLCLK) {
        // Posted so that the dialog ends after the list box has finished its double-click
        // notification, not from within it.
        PostMessageW(hwnd_, WM_COMMAND, IDOK, 0);
      }
      return true;
    case dic_setting::kGenList:
      if (code == CBN_SELCHANGE) {
        const int sel = int(SendMessageW(control, CB_GETCURSEL, 0, 0));
        // The set number is handed over along with the new generation; the list must then be
        // refilled, as its names depend on the generation.
        model.SwitchGeneration(model.nGenerationOfIndex(sel), model.target.nSetNo);
        FillSetList();
      }
      return true;
    case dic_setting::kFileCheck:
      // Only the enabling changes here; the mode reaches the target in Accept.
      EnableMode(IsChecked(dic_setting::kFileCheck));
      return true;
    case dic_setting::kBrowse:
      Browse();
      return true;
    case IDOK:
      Accept();
      return true;
    case dic_setting::kHelp:
      UtShowHelpTopic(hwnd_, model.nOlderChoice ? 1584 : 8);
      return true;
  }
  return false;
}

INT_PTR CWinDicSettingDlg::OnMessage(UINT msg, WPARAM wp, LPARAM lp, bool* handled) {
  return UtHelpMessage(msg, wp, lp, kHelpIds, handled);
}

// CWinFileSetupDlg -------------------------------------------------------------------------

CWinFileSetupDlg::CWinFileSetupDlg(bool open, const wchar_t* defaultExt, const wchar_t* fileName,
                                   DWORD flags, const wchar_t* filter, HWND parent)
    : owner(parent),
      open_(open),
      defaultExt_(defaultExt ? defaultExt : L""),
      fileName_(fileName ? fileName : L""),
      filter_(filter ? filter : L""),
      flags_(flags) {
  const UTSETTINGSFILES& files = UtSettingsFiles();
  if (files.perUser) startFolder = Wide(files.perUserFolder);
}

// Returns whether the proposed path led to an existing folder. If not, the per-user folder is
// taken when there is one, else the default folder; either way startFolder becomes what path then
// holds.
bool CWinFileSetupDlg::bSetInitialPath(const CUtFilePath& proposed) {
  path.Path() = CUtFilePath(proposed).Path();
  const bool own = path.bToExistingFolder();
  if (!own) {
    const UTSETTINGSFILES& files = UtSettingsFiles();
    if (files.perUser && !files.perUserFolder.empty()) {
      path.bSetPath(CDualString(files.perUserFolder));
    } else {
      path.SetDefaultFolder();
    }
  }
  startFolder = Wide(path.Path().GetWide());
  return own;
}

// Returns 0 with the chosen file in path, 1 on cancel and -1 when the dialog failed.
int CWinFileSetupDlg::nDoModal() {
  HWND main = UtMainWindow();
  // Keeps the system's own error boxes away, such as the one for a drive without a disk, until the
  // old mode is restored below.
  const UINT oldMode = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
  std::wstring filter = filter_;
  for (wchar_t& c : filter) {
    if (c == L'|') c = L'\0';
  }
  // The API wants strings each ended by a null and one more null after the last. For "A|*.a" this
  // adds the first of the two closing nulls and c_str() supplies the second; a trailing "||" does
  // no harm.
  filter.push_back(L'\0');
  std::vector<wchar_t> buffer(MAX_PATH * 4, L'\0');
  // copy writes no terminator; stopping one short of the buffer's 1040 characters leaves the last
  // null in place.
  fileName_.copy(buffer.data(), std::min(fileName_.size(), buffer.size() - 1));
  // The start folder serves one run only. The local copy keeps the text alive while ofn points to
  // it.
  const std::wstring folder = startFolder;
  startFolder.clear();
  OPENFILENAMEW ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = owner;
  ofn.lpstrFilter = filter.c_str();
  ofn.nFilterIndex = 1;
  ofn.lpstrFile = buffer.data();
  ofn.nMaxFile = DWORD(buffer.size());
  ofn.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
  ofn.lpstrTitle = title.empty() ? nullptr : title.c_str();
  ofn.lpstrDefExt = defaultExt_.empty() ? nullptr : defaultExt_.c_str();
  ofn.Flags = flags_ | OFN_NOCHANGEDIR;
  const BOOL ok = open_ ? GetOpenFileNameW(&ofn) : GetSaveFileNameW(&ofn);
  int result;
  std::u16string chosen;
  if (ok) {
    chosen.assign(buffer.data(), buffer.data() + wcslen(buffer.data()));
    result = 0;
  } else {
    // Cancel and failure both return FALSE; an extended error of 0 means the user cancelled.
    result = CommDlgExtendedError() == 0 ? 1 : -1;
  }
  // Runs on cancel and failure too, with nothing chosen, so path no longer holds the proposed one.
  // Check the result before reading it.
  path.bSetPath(CDualString(chosen));
  if (result == -1) {
    MessageBeep(MB_OK);
    MessageBoxW(owner, L"ファイルの参照ができません", title.c_str(), MB_OK | MB_ICONWARNING);
  }
  SetErrorMode(oldMode);
  if (main) {
    // Repaints the main window at once where the dialog covered it.
    InvalidateRect(main, nullptr, TRUE);
    UpdateWindow(main);
  }
  return result;
}

}  // namespace ovra::dicutil
