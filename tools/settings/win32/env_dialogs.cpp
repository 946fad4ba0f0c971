/*
 * Runs the dialogs that register, list, rename and delete environment files and that switch
 * between the shared and the per-user environment. RunEnvironmentCommand picks the dialog for a
 * command number, and all of them work on one PROPGLOBALS, whose envNames and envPaths are
 * parallel lists: index i in both is the same entry, and entry 0 is the default one that cannot be
 * deleted. A change goes through the profile functions, and the list dialog then reloads both
 * lists and has the host refill its combo. Messages go through EnvPrompt, so the dialogs never
 * open a message box themselves.
 */
#include "tools/settings/win32/env_dialogs.h"

#include <windowsx.h>

#include <algorithm>
#include <iterator>
#include <utility>

#include "common/user_profile.h"
#include "common/util_block.h"
#include "platform/cp932.h"
#include "tools/settings/env_profiles.h"
#include "tools/settings/settings_strings.h"
#include "tools/settings/style_file.h"
#include "tools/settings/win32/prop_shared.h"

namespace ovra::settings {
namespace {

// Both limits are Shift-JIS bytes, but EM_LIMITTEXT counts characters: 30 full-width characters
// pass the name field and take 60 bytes. The edit limit is therefore only a first barrier, and the
// OK handlers cut the text again by bytes.
constexpr size_t kPathBytes = 260;
constexpr size_t kNameBytes = 30;
// Counted in characters, unlike the two limits above; it is used only as the edit limit of the
// folder field.
constexpr int kFolderChars = 240;

// Help pairs and "ﾍﾙﾌﾟ" topics.
const DWORD kAddHelp[] = {1335, 185, 1388, 186, 1387, 186, 0, 0};
// Each table is a run of control id and help id pairs closed by a pair of zeros; without the
// closing pair a lookup would run past the end. A field and its browse button, such as 1388 and
// 1387, share one help id.
const DWORD kSaveHelp[] = {1335, 183, 1388, 184, 1387, 184, 0, 0};
const DWORD kListHelp[] = {1354, 187, 1467, 188, 1392, 188, 1, 995, 1353, 189, 1355, 190, 0, 0};
const DWORD kRenameHelp[] = {1335, 190, 0, 0};
const DWORD kUserEnvHelp[] = {1144, 191, 1145, 192, 1155, 191, 1156, 192, 1147, 116, 0, 0};
constexpr DWORD kAddTopic = 1064, kSaveTopic = 1063, kListTopic = 1065, kRenameTopic = 1066,
                kUserEnvTopic = 1128;

// The cast holds because wchar_t is 16 bits wide on Windows. The pointer lives only as long as the
// string: W(S(id)) is good inside one call, but must not be kept in a variable.
const wchar_t* W(const std::u16string& s) { return reinterpret_cast<const wchar_t*>(s.c_str()); }
std::u16string S(int id) { return SettingsString(id); }

// Copies unit by unit, which loses nothing since both character types are 16 bits wide; surrogate
// pairs stay intact.
std::u16string ItemText16(const wui::CWuiDialog& dlg, int id) {
  const std::wstring w = dlg.ItemText(id);
  return std::u16string(w.begin(), w.end());
}

void SetText(HWND dialog, int id, const std::u16string& text) { SetDlgItemTextW(dialog, id, W(text)); }

// WM_NEXTDLGCTL with TRUE takes a window handle and lets the dialog manager keep the default
// button's border right, which a bare SetFocus would not do. It also selects the whole text of an
// edit field, so a caret position has to be set after this call.
void FocusField(HWND dialog, int id) {
  HWND item = GetDlgItem(dialog, id);
  if (item != nullptr) SendMessageW(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(item), TRUE);
}

std::string Sjis(const std::u16string& s) { return platform::cp932::FromUtf16(s); }

// ASCII letters without case, as the lists compare names and paths.
bool SameText(const std::u16string& a, const std::u16string& b) { return SamePath(a, b); }

// The per-user dialog's group box of the two choices and its note: F1 shows nothing for
// either, and a right click inside the box offers the help menu only on the choices and their
// descriptions, outside it anywhere but on the note.
constexpr int kChoiceGroup = 1157, kSwitchNote = 1149;
// The two radio buttons followed by their descriptions; the only ids that offer the help menu
// inside the group box.
constexpr int kChoiceItems[] = {1144, 1145, 1155, 1156};

bool Covers(HWND item, POINT screen) {
  RECT r;
  return item != nullptr && GetWindowRect(item, &r) && PtInRect(&r, screen);
}

// The window whose help menu a right click on `clicked` at `lp` (screen coordinates, -1 from
// the keyboard) offers; null for none.
HWND UserEnvContextWindow(HWND dialog, HWND clicked, LPARAM lp) {
  // From the keyboard there is no point to test, so the focused control decides alone and only the
  // note is refused.
  if (lp == -1) return GetDlgCtrlID(clicked) == kSwitchNote ? nullptr : clicked;
  // The signed macros matter: on a monitor left of or above the primary one the coordinates are
  // negative, and LOWORD would turn them into large positive numbers.
  const POINT p = {GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
  // Static texts let the click through to the dialog: the one under the point stands for it.
  if (clicked == dialog) {
    for (int id : {1155, 1156, kSwitchNote}) {
      if (Covers(GetDlgItem(dialog, id), p)) clicked = GetDlgItem(dialog, id);
    }
  }
  // The bare dialog counts as id 0, which matches no choice. A click on blank space inside the
  // group box thus gives null, while one outside it gives the dialog itself; a click on text 1155
  // has already become that control and is offered.
  const int id = clicked == dialog ? 0 : GetDlgCtrlID(clicked);
  if (Covers(GetDlgItem(dialog, kChoiceGroup), p)) {
    return std::find(std::begin(kChoiceItems), std::end(kChoiceItems), id) != std::end(kChoiceItems) ? clicked
                                                                                                      : nullptr;
  }
  return id == kSwitchNote ? nullptr : clicked;
}

// The EnvPrompt used outside tests: plain message boxes, with a beep ahead of each message but not
// of a question.
class BoxPrompt : public EnvPrompt {
 public:
  void Show(HWND owner, const std::u16string& caption, const std::u16string& text, UINT icon) override {
    MessageBeep(icon);
    MessageBoxW(owner, W(text), W(caption), MB_OK | icon);
  }
  bool AskYesNo(HWND owner, const std::u16string& caption, const std::u16string& text) override {
    // Only an explicit Yes counts; a box that could not be shown returns 0 and reads as No, so
    // nothing is overwritten or deleted. Yes is the default button here.
    return MessageBoxW(owner, W(text), W(caption), MB_YESNO | MB_ICONQUESTION) == IDYES;
  }
};

}  // namespace

// One shared instance, built on first use and alive until the program ends, so dialogs may hold
// the reference.
EnvPrompt& DefaultEnvPrompt() {
  static BoxPrompt prompt;
  return prompt;
}

// --- Registering a file -----------------------------------------------------------------------

CEnvFileDlg::CEnvFileDlg(bool saveCurrent, EnvDialogHost& host, PROPGLOBALS& g, EnvPrompt& prompt,
                         PathBrowser& browser)
    : CPropResultDialog(kEnvFileTemplate, IDCANCEL),
      save_(saveCurrent),
      host_(host),
      g_(g),
      prompt_(prompt),
      browser_(browser) {}

const DWORD* CEnvFileDlg::HelpIds() const { return save_ ? kSaveHelp : kAddHelp; }

// Prepares the one template for both uses: saving proposes a complete new file path, adding only
// the data folder for the user to complete. Both propose a name.
BOOL CEnvFileDlg::OnInitDialog() {
  ResetResult();
  SetWindowTextW(Hwnd(), W(S(save_ ? kStrEnvSaveTitle : kStrEnvAddTitle)));
  SetText(Hwnd(), 1365, S(save_ ? kStrEnvSaveText : kStrEnvAddText));
  SendDlgItemMessageW(Hwnd(), 1335, EM_LIMITTEXT, kNameBytes, 0);
  SendDlgItemMessageW(Hwnd(), 1388, EM_LIMITTEXT, kPathBytes, 0);
  // The field needs the closing backslash so that a file name can be typed straight after it.
  std::u16string folder = g_.dataFolder();
  if (!folder.empty() && folder.back() != u'\\') folder += u'\\';
  SetText(Hwnd(), 1388, save_ ? ProposeEnvFile(folder, g_.envPaths) : folder);
  SetText(Hwnd(), 1335, ProposeEnvName(g_.envNames));
  // The caret at the end of the file name, where the user goes on typing.
  FocusField(Hwnd(), 1388);
  // Must follow FocusField, which leaves the whole text selected; the first key typed would then
  // replace the proposed path.
  const LRESULT end = SendDlgItemMessageW(Hwnd(), 1388, WM_GETTEXTLENGTH, 0, 0);
  SendDlgItemMessageW(Hwnd(), 1388, EM_SETSEL, static_cast<WPARAM>(end), end);
  // FALSE tells the dialog manager that the focus is already set; with TRUE it would move it to
  // the first control.
  return FALSE;
}

// Always returns false, so a caller can report and fail in one statement. A focus of 0 leaves the
// focus where it is.
bool CEnvFileDlg::Refuse(int message, int focus) {
  prompt_.Show(Hwnd(), S(save_ ? kStrEnvNewCaption : kStrEnvAddCaption), S(message), MB_ICONEXCLAMATION);
  if (focus != 0) FocusField(Hwnd(), focus);
  return false;
}

// The new entry with its name; a name that cannot be written takes the entry away again, so that
// no nameless entry is left behind.
bool CEnvFileDlg::AddAndName(const std::u16string& path, const std::u16string& name, int caption) {
  if (!bAddProfile(path)) return Refuse(kStrCouldNotRegister, 0);
  if (!bSetProfileName(path, name)) {
    // The index is looked up afresh because only the path is known here. Requiring more than 0
    // covers both a path not found and the default entry, which must never be removed.
    const int index = nFindProfile(path);
    if (index > 0) bRemoveEnvironment(index);
    return Refuse(kStrCouldNotRegister, 0);
  }
  (void)caption;
  // The lists in memory grow only after both profile writes have succeeded, and always together,
  // so that their indexes keep matching.
  g_.envNames.push_back(name);
  g_.envPaths.push_back(path);
  return true;
}

// Checks everything first and writes last: the texts, then the file, then duplicates in the lists.
// Until the duplicate check has passed nothing on disk or in the profile is touched, so each
// refusal before that leaves the dialog open with no trace.
void CEnvFileDlg::OnOk() {
  // Cut before the checks, so that the text tested and compared is the very text that gets
  // registered.
  const std::u16string name = CutShiftJisBytes(ItemText16(*this, 1335), kNameBytes);
  const std::u16string path = CutShiftJisBytes(ItemText16(*this, 1388), kPathBytes);
  if (name.empty()) {
    Refuse(kStrEnterEnvName, 1335);
    return;
  }
  if (path.empty()) {
    Refuse(save_ ? kStrEnterEnvFile2 : kStrEnterEnvFile, 1388);
    return;
  }
  if (ut::bUtIsBadFileName(Sjis(path))) {
    Refuse(kStrFileNameInvalid, 1388);
    return;
  }
  bool existed = false;
  if (!save_) {
    // nUtCheckFile gives 0 for a file that is there. Adding needs an existing environment file,
    // while saving takes any path and asks before replacing one.
    if (ut::nUtCheckFile(Sjis(path)) != 0) {
      Refuse(kStrEnvFileMissing, 1388);
      return;
    }
    if (!bIsEnvFile(path)) {
      Refuse(kStrNotAnEnvFile, 1388);
      return;
    }
  } else if (ut::nUtCheckFile(Sjis(path)) == 0) {
    existed = true;
    if (!prompt_.AskYesNo(Hwnd(), S(kStrEnvNewCaption), S(kStrFileExistsOverwrite3))) {
      FocusField(Hwnd(), 1388);
      return;
    }
  }
  // Name and path must each be new, ASCII case aside: with "Work" registered, "WORK" is refused.
  // The loop stops at the shorter list, so a missing partner is never read.
  for (size_t i = 0; i < g_.envNames.size() && i < g_.envPaths.size(); ++i) {
    if (SameText(g_.envNames[i], name)) {
      Refuse(kStrEnvNameExists, 1335);
      return;
    }
    if (SameText(g_.envPaths[i], path)) {
      Refuse(save_ ? kStrEnvFileRegistered : kStrEnvFileRegistered2, 1388);
      return;
    }
  }
  if (save_) {
    // The old file must really be gone before the new one is written: a delete that reports
    // success while the file is still found is refused as well.
    if (existed && (ut::nUtDeleteFile(Sjis(path)) != 0 || ut::nUtCheckFile(Sjis(path)) == 0)) {
      Refuse(kStrCouldNotCreateFile, 1388);
      return;
    }
    // The wait cursor covers the save only and is put back before any message box appears.
    HCURSOR old = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    const bool saved = host_.bSaveCurrentAs(path);
    SetCursor(old);
    if (!saved) {
      // Clears away whatever a failed save may have left at the path.
      ut::nUtDeleteFile(Sjis(path));
      Refuse(kStrCouldNotCreateFile, 1388);
      return;
    }
    if (!AddAndName(path, name, kStrEnvNewCaption)) {
      // The file stays out of the list; it must not stay behind either.
      ut::nUtDeleteFile(Sjis(path));
      return;
    }
    // Only after saving does the new file become the one in edit; a file merely added leaves
    // currentFile alone.
    g_.currentFile = path;
  } else if (!AddAndName(path, name, kStrEnvAddCaption)) {
    return;
  }
  Finish(IDOK);
}

bool CEnvFileDlg::OnCommand(int id, int code, HWND) {
  switch (id) {
    case 1387: {
      // The browser is given the data folder without its closing backslash, and the field changes
      // only when a file was chosen.
      std::u16string folder = g_.dataFolder();
      if (!folder.empty() && folder.back() == u'\\') folder.pop_back();
      std::u16string chosen;
      if (browser_.Browse(Hwnd(), S(kStrBrowseEnvFile), S(kStrEnvBrowseFilter), folder, &chosen)) {
        SetText(Hwnd(), 1388, chosen);
      }
      return true;
    }
    case IDOK:
      // Enter in a field sends IDOK with code 0, which is also BN_CLICKED, so key and button both
      // get here.
      if (code == BN_CLICKED) OnOk();
      return true;
    case IDCANCEL:
      Finish(IDCANCEL);
      return true;
    case IDHELP:
      PropHelpTopic(Hwnd(), save_ ? kSaveTopic : kAddTopic);
      return true;
    default:
      return false;
  }
}

INT_PTR CEnvFileDlg::OnMessage(UINT msg, WPARAM wp, LPARAM lp, bool* handled) {
  return HandleHelpMessage(msg, wp, lp, HelpIds(), handled);
}

// --- Renaming ---------------------------------------------------------------------------------

CEnvRenameDlg::CEnvRenameDlg(PROPGLOBALS& g, int index, EnvPrompt& prompt)
    : CPropResultDialog(kEnvRenameTemplate, IDCANCEL), g_(g), index_(index), prompt_(prompt) {}

const DWORD* CEnvRenameDlg::HelpIds() const { return kRenameHelp; }

// An index outside the list leaves the field empty. TRUE lets the dialog manager set the first
// focus.
BOOL CEnvRenameDlg::OnInitDialog() {
  ResetResult();
  SendDlgItemMessageW(Hwnd(), 1335, EM_LIMITTEXT, kNameBytes, 0);
  if (index_ >= 0 && index_ < static_cast<int>(g_.envNames.size())) {
    SetText(Hwnd(), 1335, g_.envNames[static_cast<size_t>(index_)]);
  }
  return TRUE;
}

bool CEnvRenameDlg::OnCommand(int id, int code, HWND) {
  switch (id) {
    case IDOK: {
      if (code != BN_CLICKED) return true;
      const std::u16string name = CutShiftJisBytes(ItemText16(*this, 1335), kNameBytes);
      int refusal = 0;
      if (name.empty()) refusal = kStrEnterEnvName;
      // The entry's own index is skipped, so a name may be changed in case alone, such as "work"
      // to "Work". The loop ends at the first refusal.
      for (size_t i = 0; refusal == 0 && i < g_.envNames.size(); ++i) {
        if (static_cast<int>(i) != index_ && SameText(g_.envNames[i], name)) refusal = kStrEnvNameTaken;
      }
      if (refusal != 0) {
        prompt_.Show(Hwnd(), S(kStrRenameCaption), S(refusal), MB_ICONEXCLAMATION);
        FocusField(Hwnd(), 1335);
        return true;
      }
      if (index_ < 0 || index_ >= static_cast<int>(g_.envNames.size())) return true;
      // Changes the list in memory only; CEnvListDlg::Rename writes the name to the profile after
      // IDOK.
      g_.envNames[static_cast<size_t>(index_)] = name;
      Finish(IDOK);
      return true;
    }
    case IDCANCEL:
      Finish(IDCANCEL);
      return true;
    case IDHELP:
      PropHelpTopic(Hwnd(), kRenameTopic);
      return true;
    default:
      return false;
  }
}

INT_PTR CEnvRenameDlg::OnMessage(UINT msg, WPARAM wp, LPARAM lp, bool* handled) {
  return HandleHelpMessage(msg, wp, lp, HelpIds(), handled);
}

// --- The list ---------------------------------------------------------------------------------

CEnvListDlg::CEnvListDlg(EnvDialogHost& host, PROPGLOBALS& g, EnvPrompt& prompt)
    : host_(host), g_(g), prompt_(prompt) {}

INT_PTR CEnvListDlg::Run(HINSTANCE instance, HWND owner) {
  return DoModal(instance, MAKEINTRESOURCEW(kEnvListTemplate), owner);
}

const DWORD* CEnvListDlg::HelpIds() const { return kListHelp; }

// Gives -1 (LB_ERR) when nothing is selected, so callers test for it before indexing.
int CEnvListDlg::Selected() const {
  return static_cast<int>(SendDlgItemMessageW(Hwnd(), 1354, LB_GETCURSEL, 0, 0));
}

// Rebuilds the list box from freshly loaded lists rather than from memory, so after a failed write
// it shows the stored state again. It also renews activePath_, on which the mark and the delete
// check depend.
void CEnvListDlg::Fill(int select) {
  HWND list = Item(1354);
  SendMessageW(list, WM_SETREDRAW, FALSE, 0);
  SendMessageW(list, LB_RESETCONTENT, 0, 0);
  LoadEnvironmentLists(&g_);
  activePath_.clear();
  GetEnvFile(-1, &activePath_);
  HDC dc = GetDC(list);
  // A fresh DC carries the system font; without the list's own font the measured widths would not
  // fit the drawn names.
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(list, WM_GETFONT, 0, 0)));
  int widest = 0;
  for (const std::u16string& name : g_.envNames) {
    SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(W(name)));
    SIZE size = {};
    GetTextExtentPoint32W(dc, W(name), static_cast<int>(name.size()), &size);
    widest = std::max(widest, static_cast<int>(size.cx));
  }
  SelectObject(dc, old);
  ReleaseDC(list, dc);
  const int itemHeight = static_cast<int>(SendMessageW(list, LB_GETITEMHEIGHT, 0, 0));
  // A list box does not work out its scroll width itself. DrawItem indents the name by one item
  // height, so that is added along with 8 spare pixels: a widest name of 120 at height 16 gives
  // 144.
  SendMessageW(list, LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(widest + itemHeight + 8), 0);
  const int count = static_cast<int>(g_.envNames.size());
  // Deleting the last of five entries asks for index 4 with four left and selects 3. With an empty
  // list the selection fails and ShowPath clears the path.
  if (select >= count) select = count - 1;
  SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(select < 0 ? 0 : select), 0);
  SendMessageW(list, WM_SETREDRAW, TRUE, 0);
  // Turning redraw back on does not repaint by itself.
  InvalidateRect(list, nullptr, TRUE);
  // LB_SETCURSEL sends no LBN_SELCHANGE, so the path has to be refreshed by hand.
  ShowPath();
}

void CEnvListDlg::ShowPath() {
  const int sel = Selected();
  SetText(Hwnd(), 1392, sel >= 0 && sel < static_cast<int>(g_.envPaths.size()) ? g_.envPaths[static_cast<size_t>(sel)] : u"");
}

BOOL CEnvListDlg::OnInitDialog() {
  Fill(host_.nComboSelection());
  return TRUE;
}

// Refuses the default entry, the one selected in the settings dialog's combo and the active one,
// in that order; the first that applies gives the message. The last two are matched by path, not
// by index.
void CEnvListDlg::Delete() {
  const int sel = Selected();
  if (sel < 0 || sel >= static_cast<int>(g_.envPaths.size())) return;
  const std::u16string path = g_.envPaths[static_cast<size_t>(sel)];
  const int combo = host_.nComboSelection();
  const std::u16string comboPath =
      combo >= 0 && combo < static_cast<int>(g_.envPaths.size()) ? g_.envPaths[static_cast<size_t>(combo)] : u"";
  int refusal = 0;
  if (sel == 0) {
    refusal = kStrCannotDeleteDefaultEnv;
  } else if (SameText(path, comboPath)) {
    refusal = kStrCannotDeleteSelectedEnv;
  } else if (SameText(path, activePath_)) {
    refusal = kStrCannotDeleteActiveEnv;
  }
  if (refusal != 0) {
    prompt_.Show(Hwnd(), S(kStrEnvDeleteCaption), S(refusal), MB_ICONEXCLAMATION);
    return;
  }
  const std::u16string question = S(kStrEnvDeleteAsk1) + g_.envNames[static_cast<size_t>(sel)] + S(kStrEnvDeleteAsk2);
  if (!prompt_.AskYesNo(Hwnd(), S(kStrEnvDeleteCaption), question)) return;
  // The entries after it move down with their names in one checked rewrite: a write that fails
  // puts the old list back, and nothing is lost.
  const bool removed = bRemoveEnvironment(sel);
  // Filled before the message, so the list behind the box already shows the true state. After a
  // removal the same index selects the entry that moved up.
  Fill(sel);
  if (!removed) {
    prompt_.Show(Hwnd(), S(kStrEnvDeleteCaption), S(kStrCouldNotRegister), MB_ICONEXCLAMATION);
  }
  host_.RefreshProfileCombo();
}

// The rename dialog works on the same g_, so its result comes back in envNames[index] and only the
// button is returned.
INT_PTR CEnvListDlg::RunRename(int index) {
  CEnvRenameDlg rename(g_, index, prompt_);
  return rename.Run(PropInstance(), Hwnd());
}

void CEnvListDlg::Rename() {
  const int sel = Selected();
  if (sel < 0 || sel >= static_cast<int>(g_.envPaths.size())) return;
  if (RunRename(sel) != IDOK) return;
  // Must come before Fill, which reloads the lists and would discard the new name. Indexing
  // envNames needs no check of its own: the rename dialog ends with IDOK only for an index inside
  // that list.
  const bool written = bSetProfileName(g_.envPaths[static_cast<size_t>(sel)], g_.envNames[static_cast<size_t>(sel)]);
  Fill(sel);
  if (!written) prompt_.Show(Hwnd(), S(kStrRenameCaption), S(kStrCouldNotRegister), MB_ICONEXCLAMATION);
  host_.RefreshProfileCombo();
}

bool CEnvListDlg::OnCommand(int id, int code, HWND) {
  switch (id) {
    case 1354:
      if (code == LBN_SELCHANGE) ShowPath();
      return true;
    case 1353:
      if (code == BN_CLICKED) Delete();
      return true;
    case 1355:
      if (code == BN_CLICKED) Rename();
      return true;
    case IDHELP:
      PropHelpTopic(Hwnd(), kListTopic);
      return true;
    case IDOK:
    case IDCANCEL:
      // Both buttons close alike, since each deletion or rename was written when it was made and
      // there is nothing to cancel.
      End(IDOK);
      return true;
    default:
      return false;
  }
}

void CEnvListDlg::DrawItem(const DRAWITEMSTRUCT* d) {
  // An empty list box that gets the focus asks for item -1; there is no entry to draw.
  if (d->itemID == static_cast<UINT>(-1)) return;
  const bool selected = (d->itemState & ODS_SELECTED) != 0;
  HDC dc = d->hDC;
  FillRect(dc, &d->rcItem, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
  const int index = static_cast<int>(d->itemID);
  const int h = d->rcItem.bottom - d->rcItem.top;
  // The mark of the entry the input method starts with: a small triangle in the left margin.
  if (index < static_cast<int>(g_.envPaths.size()) && g_.envPaths[static_cast<size_t>(index)] == activePath_) {
    const int cx = d->rcItem.left + 3, cy = d->rcItem.top + h / 2;
    // Scales with the row: at height 16 with the row at 0,0 the centre is 8 and r is 4, giving the
    // points (3,4), (8,8) and (3,12), clear of the name that starts at 16. Very low rows still get
    // r = 2.
    const int r = std::max(2, h / 4);
    POINT tri[3] = {{cx, cy - r}, {cx + r + 1, cy}, {cx, cy + r}};
    // System colour brushes belong to Windows and must not be deleted.
    HBRUSH brush = GetSysColorBrush(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT);
    HGDIOBJ oldBrush = SelectObject(dc, brush);
    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(NULL_PEN));
    Polygon(dc, tri, 3);
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
  }
  if (index < static_cast<int>(g_.envNames.size())) {
    const std::u16string& name = g_.envNames[static_cast<size_t>(index)];
    RECT text = d->rcItem;
    // One row height of indent keeps the margin for the mark free in every row, marked or not.
    text.left += h;
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    // DT_NOPREFIX shows an "&" in a name as it is instead of underlining the next letter.
    DrawTextW(dc, W(name), static_cast<int>(name.size()), &text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  }
  // Drawn last because the focus rectangle inverts the pixels beneath it; painting afterwards
  // would break it.
  if (d->itemState & ODS_FOCUS) DrawFocusRect(dc, &d->rcItem);
}

INT_PTR CEnvListDlg::OnMessage(UINT msg, WPARAM wp, LPARAM lp, bool* handled) {
  if (msg == WM_DRAWITEM && wp == 1354) {
    DrawItem(reinterpret_cast<const DRAWITEMSTRUCT*>(lp));
    *handled = true;
    return TRUE;
  }
  if (msg == WM_MEASUREITEM && wp == 1354) {
    auto* m = reinterpret_cast<MEASUREITEMSTRUCT*>(lp);
    // The height can be asked for while the list is still being created, before WM_INITDIALOG, so
    // the font is taken from the dialog and not from the list.
    HDC dc = GetDC(Hwnd());
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(Hwnd(), WM_GETFONT, 0, 0)));
    TEXTMETRICW tm = {};
    GetTextMetricsW(dc, &tm);
    SelectObject(dc, old);
    ReleaseDC(Hwnd(), dc);
    m->itemHeight = static_cast<UINT>(tm.tmHeight + 2);
    *handled = true;
    return TRUE;
  }
  return HandleHelpMessage(msg, wp, lp, HelpIds(), handled);
}

// --- The private folder -----------------------------------------------------------------------

CUserFolderDlg::CUserFolderDlg(int mode, std::u16string* folder, EnvPrompt& prompt)
    : CPropResultDialog(kUserFolderTemplate, IDCANCEL), mode_(mode), folder_(folder), prompt_(prompt) {}

// The caller's string supplies the first text and receives the result, so it must outlive the
// dialog. Mode 1 replaces the explanatory text.
BOOL CUserFolderDlg::OnInitDialog() {
  ResetResult();
  if (mode_ == 1) SetText(Hwnd(), 1151, S(kStrUserFolderNeeded));
  SendDlgItemMessageW(Hwnd(), 1150, EM_LIMITTEXT, kFolderChars, 0);
  SetText(Hwnd(), 1150, *folder_);
  return TRUE;
}

bool CUserFolderDlg::OnCommand(int id, int code, HWND) {
  if (id == IDOK && code == BN_CLICKED) {
    const std::u16string folder = ItemText16(*this, 1150);
    // A relative path is refused and the dialog stays open; the caller's string is written only
    // once the path is absolute, so Cancel leaves it as it was.
    if (!IsAbsolutePath(folder)) {
      prompt_.Show(Hwnd(), S(kStrUserFolderCaption), S(kStrAbsolutePathNeeded), MB_ICONEXCLAMATION);
      FocusField(Hwnd(), 1150);
      return true;
    }
    *folder_ = folder;
    Finish(IDOK);
    return true;
  }
  if (id == IDCANCEL) {
    Finish(IDCANCEL);
    return true;
  }
  // Other notifications of the OK button count as handled but do nothing.
  return id == IDOK;
}

// --- Shared or per-user -----------------------------------------------------------------------

CUserEnvDlg::CUserEnvDlg(EnvDialogHost& host, PROPGLOBALS& g, EnvPrompt& prompt)
    : CPropResultDialog(kUserEnvTemplate, kNothingDone), host_(host), g_(g), prompt_(prompt) {}

const DWORD* CUserEnvDlg::HelpIds() const { return kUserEnvHelp; }

BOOL CUserEnvDlg::OnInitDialog() {
  ResetResult();
  // Only the value 1 means per-user; anything else is shown as shared. Choose uses the same test,
  // so "実行" starts disabled.
  SetChecked(g_.libPerUser == 1 ? 1145 : 1144, true);
  SetChecked(g_.libPerUser == 1 ? 1144 : 1145, false);
  Choose(g_.libPerUser == 1 ? 1 : 0);
  return TRUE;
}

// "実行" is offered, and is the default button, only while the choice differs from the
// environment in force.
void CUserEnvDlg::Choose(int choice) {
  const bool differs = choice != (g_.libPerUser == 1 ? 1 : 0);
  EnableWindow(Item(1147), differs);
  // With the shared environment in force, choosing per-user enables 1147 and makes it the default;
  // going back to shared disables it and hands the default to Cancel.
  const int def = differs ? 1147 : IDCANCEL;
  const int other = differs ? IDCANCEL : 1147;
  SendMessageW(Hwnd(), DM_SETDEFID, static_cast<WPARAM>(def), 0);
  // DM_SETDEFID settles what Enter does, not reliably how the buttons look, so the old default is
  // made plain and the new one given the heavy border.
  SendDlgItemMessageW(Hwnd(), other, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
  SendDlgItemMessageW(Hwnd(), def, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
}

// Closes the dialog whether or not the switch succeeded; the result tells RunEnvironmentCommand
// whether the settings dialog has to end too.
void CUserEnvDlg::Execute() {
  HCURSOR old = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
  CUserEnvSwitch change(g_, *this);
  const bool perUser = IsChecked(1145);
  const bool ok = perUser ? change.SwitchToPerUser() : change.SwitchToShared();
  SetCursor(old);
  Finish(ok ? kSwitched : kFailed);
}

void CUserEnvDlg::Show(const std::u16string& text) {
  prompt_.Show(Hwnd(), S(kStrPerUserCaption), text, MB_ICONEXCLAMATION);
}

bool CUserEnvDlg::RunFolderDialog(int mode, std::u16string* folder) {
  CUserFolderDlg dlg(mode, folder, prompt_);
  const INT_PTR r = dlg.Run(PropInstance(), Hwnd());
  // -1 means the dialog could not be created. It is reported, then treated like Cancel.
  if (r == -1) {
    Show(S(kStrNoMemory));
    return false;
  }
  return r == IDOK;
}

bool CUserEnvDlg::AskFolder(int mode, std::u16string* folder) { return RunFolderDialog(mode, folder); }

bool CUserEnvDlg::OnCommand(int id, int code, HWND) {
  switch (id) {
    case 1144:
    case 1145:
      if (code == BN_CLICKED) {
        // The two buttons are set by hand as a pair, so exactly one is checked before Choose
        // compares it.
        SetChecked(id, true);
        SetChecked(id == 1144 ? 1145 : 1144, false);
        Choose(id == 1145 ? 1 : 0);
      }
      return true;
    case 1147:
      // A command message can arrive without a click on the button, so the enabled state is tested
      // again: a choice already in force is not executed.
      if (code == BN_CLICKED && IsWindowEnabled(Item(1147))) Execute();
      return true;
    case IDOK:
      // Enter: "実行" when it is the default button.
      if (IsWindowEnabled(Item(1147))) Execute();
      return true;
    case IDCANCEL:
      Finish(kNothingDone);
      return true;
    case IDHELP:
      PropHelpTopic(Hwnd(), kUserEnvTopic);
      return true;
    default:
      return false;
  }
}

void CUserEnvDlg::OnPaint(HDC dc) {
  RECT r;
  GetWindowRect(Item(1154), &r);
  // Control 1154 only marks the place of the icon. GetWindowRect gives screen coordinates, and the
  // count of 2 maps both corners of the rectangle to the client area.
  MapWindowPoints(nullptr, Hwnd(), reinterpret_cast<POINT*>(&r), 2);
  DrawIcon(dc, r.left, r.top, LoadIconW(nullptr, IDI_WARNING));
}

INT_PTR CUserEnvDlg::OnMessage(UINT msg, WPARAM wp, LPARAM lp, bool* handled) {
  if (msg == WM_HELP) {
    const auto* info = reinterpret_cast<const HELPINFO*>(lp);
    // Marked as handled without opening anything; passed on, F1 on the box or the note would reach
    // the shared help handler.
    if (info != nullptr && (info->iCtrlId == kChoiceGroup || info->iCtrlId == kSwitchNote)) {
      *handled = true;
      return TRUE;
    }
  }
  if (msg == WM_CONTEXTMENU) {
    *handled = true;
    // The message is handled even when no window is offered, so the shared handler cannot open the
    // menu after all.
    if (HWND window = UserEnvContextWindow(Hwnd(), reinterpret_cast<HWND>(wp), lp)) {
      OnContextMenuShared(window, HelpIds());
    }
    return TRUE;
  }
  return HandleHelpMessage(msg, wp, lp, HelpIds(), handled);
}

// --- The settings dialog's commands ----------------------------------------------------------

bool RunEnvironmentCommand(int command, HWND owner, EnvDialogHost& host, PROPGLOBALS& g, EnvPrompt& prompt) {
  // Returns true for each command known here, even if the user cancelled, and false for others so
  // that the caller can deal with them.
  switch (command) {
    case 64:
    case 80: {
      CEnvFileDlg dlg(command == 64, host, g, prompt);
      // The current settings registered become the file in edit: the refilled combo selects
      // them, the last entry.
      if (dlg.Run(PropInstance(), owner) == IDOK) host.RefreshProfileCombo();
      return true;
    }
    case 96: {
      CEnvListDlg dlg(host, g, prompt);
      // The result is not needed: the list dialog refreshes the combo itself after each change.
      dlg.Run(PropInstance(), owner);
      return true;
    }
    case 0x20: {
      CUserEnvDlg dlg(host, g, prompt);
      const INT_PTR r = dlg.Run(PropInstance(), owner);
      if (r == -1) {
        prompt.Show(owner, S(kStrPerUserCaption), S(kStrNoMemory), MB_ICONEXCLAMATION);
      } else if (r == CUserEnvDlg::kSwitched) {
        // Only a completed switch ends the settings dialog; a failed or cancelled one returns to
        // it.
        host.EndMainDialog();
      }
      return true;
    }
    default:
      return false;
  }
}

}  // namespace ovra::settings
