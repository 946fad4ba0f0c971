/*
 * Runs two modal conversion dialogs, one for a property environment and one for a style, and
 * supplies the file browser and message boxes around them. Both dialogs fill their fields with a
 * proposal, let the user edit or browse, then gather the fields into a request that outside
 * functions validate and carry out. A refused check puts the focus on the offending field and
 * keeps the dialog open. In the property dialog the source path drives the rest: a change to it
 * goes through RefreshSource, which decides whether the style fields can be used. Text is UTF-16
 * in the controls but is measured in Shift-JIS bytes when read back.
 */
#include "tools/settings/win32/convert_dialogs.h"

#include <utility>

#include "common/win32/util_browse.h"
#include "platform/cp932.h"
#include "tools/settings/settings_strings.h"
#include "tools/settings/style_file.h"

namespace ovra::settings {
namespace {

// The source menu of the property conversion.
constexpr int kMenuBrowse = 32799;
constexpr int kMenuFirstProfile = 32829;
// Together with the browse command the numbers run without a gap from 32799 to 32829, the first
// profile taking the highest. OnCommand relies on this when it tests a range.
constexpr int kMenuNextProfiles = 32800;  // 32800-32828 for the second profile on

// What the paths and names hold, in Shift-JIS bytes, as the files and lists keep them.
constexpr size_t kPathBytes = 260;
// Thirty bytes hold 15 double-byte characters or 30 single-byte ones.
constexpr size_t kNameBytes = 30;

// The cast works because wchar_t is 16 bits wide on Windows. The pointer is valid only as long as
// the string, so a temporary may be passed only within the same full expression.
const wchar_t* W(const std::u16string& s) { return reinterpret_cast<const wchar_t*>(s.c_str()); }

std::u16string ItemText16(const wui::CWuiDialog& dlg, int id) {
  const std::wstring w = dlg.ItemText(id);
  return std::u16string(w.begin(), w.end());
}

class UtilPathBrowser : public PathBrowser {
 public:
  // The chosen path is written only on success; after a cancel the caller's string is untouched.
  // All texts pass through Shift-JIS, because the browse helper takes byte strings.
  bool Browse(HWND owner, const std::u16string& title, const std::u16string& filter,
              const std::u16string& start, std::u16string* chosen) override {
    // One byte more than the path limit leaves room for the terminator.
    char out[kPathBytes + 1] = "";
    const std::string startSjis = platform::cp932::FromUtf16(CutShiftJisBytes(start, kPathBytes));
    if (!ut::bUtBrowseFile(owner, out, startSjis.c_str(), platform::cp932::FromUtf16(title).c_str(),
                           nullptr, platform::cp932::FromUtf16(filter).c_str())) {
      return false;
    }
    *chosen = platform::cp932::ToUtf16(out);
    return true;
  }
};

// The field the focus goes back to after a refused check; an edit field gets its text selected.
void FocusField(HWND dialog, int id) {
  HWND item = GetDlgItem(dialog, id);
  if (item == nullptr) return;
  // With TRUE as the last argument the message takes a window handle, not a direction. Unlike a
  // bare SetFocus it also keeps the dialog's default button right and selects the text of an edit
  // field.
  SendMessageW(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(item), TRUE);
}

// Trailing half-width and full-width blanks are no part of a path.
std::u16string TrimTrailingBlanks(std::u16string s) {
  while (!s.empty() && (s.back() == u' ' || s.back() == u'\u3000')) s.pop_back();
  return s;
}

}  // namespace

// The browser is built on the first call and lives until the program ends, so dialogs can keep the
// reference.
PathBrowser& DefaultPathBrowser() {
  static UtilPathBrowser browser;
  return browser;
}

void ShowConvertMessage(HWND owner, const std::u16string& caption, const std::u16string& text,
                        bool warning) {
  MessageBeep(warning ? MB_ICONEXCLAMATION : MB_OK);
  MessageBoxW(owner, W(text), W(caption), MB_OK | (warning ? MB_ICONEXCLAMATION : 0));
}

// No is the default button, so pressing Enter at once declines; only an explicit Yes returns true.
bool AskConvertYesNo(HWND owner, const std::u16string& caption, const std::u16string& text) {
  MessageBeep(MB_ICONQUESTION);
  return MessageBoxW(owner, W(text), W(caption), MB_YESNO | MB_DEFBUTTON2 | MB_ICONQUESTION) == IDYES;
}

// --- The property conversion ------------------------------------------------------------------

CPropertyConvertDlg::CPropertyConvertDlg(PropConvertHost& host, const COldEnvInfo& oldEnv,
                                         ImeLayoutQuery& layouts, PropConvertFolders folders,
                                         PathBrowser& browser)
    : CPropResultDialog(kPropConvertTemplate, IDCANCEL),
      host_(host),
      oldEnv_(oldEnv),
      layouts_(layouts),
      folders_(std::move(folders)),
      browser_(browser) {}

void CPropertyConvertDlg::SetText(int id, const std::u16string& text) const {
  SetDlgItemTextW(Hwnd(), id, W(text));
}

BOOL CPropertyConvertDlg::OnInitDialog() {
  ResetResult();
  // The limit counts typed UTF-16 units, not bytes, and does not apply to text set by the program.
  // Thirty full-width characters fit a name field yet need 60 bytes, so ReadFields cuts again by
  // bytes.
  for (int id : {1003, 1004, 1007}) SendDlgItemMessageW(Hwnd(), id, EM_LIMITTEXT, kPathBytes, 0);
  for (int id : {1005, 1009}) SendDlgItemMessageW(Hwnd(), id, EM_LIMITTEXT, kNameBytes, 0);
  const int version = DetectOldVersion(layouts_);
  PropConvertRequest proposal;
  ProposePropertyConversion(version, oldEnv_, folders_.windowsFolder, folders_.folder, &proposal);
  SetText(1003, proposal.source);
  SetText(1005, proposal.name);
  SetText(1009, proposal.styleName);
  SetText(1004, proposal.destination);
  SetText(1007, proposal.styleFile);
  // Emptied first so that a second run of the dialog does not offer the profiles of an earlier
  // one. With an empty list the source menu has no profile submenu.
  profiles_.clear();
  if (version == 12) profiles_ = Version12ProfileMenu(oldEnv_);
  SetChecked(1512, true);
  SetChecked(1513, false);
  EnableWindow(Item(1513), version == 12);
  // No help is bound to this dialog in this library.
  EnableWindow(Item(IDHELP), FALSE);
  // Runs last because it reads the source field filled above, and its answer replaces the
  // version-based enabled state of 1513.
  RefreshSource();
  return TRUE;
}

// Only the enabled state of 1513 changes here, not its check mark, so a choice survives a passing
// source that has no style. EnableStyleFields must follow, since it reads that state.
void CPropertyConvertDlg::RefreshSource() {
  const std::u16string source = TrimTrailingBlanks(ItemText16(*this, 1003));
  const SourceDescription d = DescribeSource(source, oldEnv_);
  SetText(1515, d.version);
  SetText(1537, d.displayName);
  EnableWindow(Item(1513), d.styleEnabled);
  EnableStyleFields();
}

void CPropertyConvertDlg::EnableStyleFields() {
  // Both tests are needed: a disabled box can still be checked.
  const bool on = IsWindowEnabled(Item(1513)) && IsChecked(1513);
  for (int id : {1009, 1007, 1008}) EnableWindow(Item(id), on);
}

// Paths lose trailing blanks before the cut, so blanks don't use up the byte limit; names keep
// theirs. The style flags come from the state of 1513, so RefreshSource must have run for the
// current source.
PropConvertRequest CPropertyConvertDlg::ReadFields() const {
  PropConvertRequest r;
  r.source = CutShiftJisBytes(TrimTrailingBlanks(ItemText16(*this, 1003)), kPathBytes);
  r.destination = CutShiftJisBytes(TrimTrailingBlanks(ItemText16(*this, 1004)), kPathBytes);
  r.name = CutShiftJisBytes(ItemText16(*this, 1005), kNameBytes);
  r.input = IsChecked(1512);
  r.styleEnabled = IsWindowEnabled(Item(1513)) != FALSE;
  r.style = r.styleEnabled && IsChecked(1513);
  r.styleName = CutShiftJisBytes(ItemText16(*this, 1009), kNameBytes);
  r.styleFile = CutShiftJisBytes(TrimTrailingBlanks(ItemText16(*this, 1007)), kPathBytes);
  return r;
}

void CPropertyConvertDlg::OnSourceMenu(int command) {
  std::u16string chosen;
  if (command == kMenuBrowse) {
    if (!browser_.Browse(Hwnd(), SettingsString(kStrBrowseSourceIni), SettingsString(kStrIniFilter),
                         ItemText16(*this, 1003), &chosen)) {
      return;
    }
  } else {
    bool found = false;
    for (const ProfileMenuItem& item : profiles_) {
      if (item.command == command) {
        chosen = item.path;
        found = true;
      }
    }
    // A command that matches no listed profile leaves the source field as it is.
    if (!found) return;
  }
  SetText(1003, TrimTrailingBlanks(chosen));
  RefreshSource();
}

bool CPropertyConvertDlg::OnCommand(int id, int code, HWND control) {
  switch (id) {
    case 1003:
      if (code == EN_CHANGE || code == EN_KILLFOCUS) RefreshSource();
      return true;
    case 1513:
      if (code == BN_CLICKED) EnableStyleFields();
      return true;
    case 1511: {
      HMENU menu = CreatePopupMenu();
      if (!profiles_.empty()) {
        HMENU sub = CreatePopupMenu();
        for (const ProfileMenuItem& item : profiles_) {
          AppendMenuW(sub, MF_STRING, static_cast<UINT_PTR>(item.command), W(item.text));
        }
        AppendMenuW(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), W(SettingsString(kStrOvra12Profiles)));
        AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
      }
      AppendMenuW(menu, MF_STRING, kMenuBrowse, W(SettingsString(kStrBrowseMenu)));
      RECT r;
      GetWindowRect(control, &r);
      // TPM_RETURNCMD hands the choice back as the result instead of sending WM_COMMAND, hence the
      // direct call below; 0 means the menu was dismissed. The button's bottom-left corner places
      // the menu just under it.
      const int command = TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RETURNCMD, r.left,
                                         r.bottom, 0, Hwnd(), nullptr);
      // Destroys the attached profile submenu too, so that needs no call of its own.
      DestroyMenu(menu);
      if (command != 0) OnSourceMenu(command);
      return true;
    }
    case 1006:
    case 1008: {
      const int field = id == 1006 ? 1004 : 1007;
      std::u16string chosen;
      const bool env = id == 1006;
      if (browser_.Browse(Hwnd(), SettingsString(env ? kStrBrowseEnvFile : kStrBrowseStyleFile),
                          SettingsString(env ? kStrEnvFileFilter : kStrStyleFileFilter),
                          ItemText16(*this, field), &chosen)) {
        SetText(field, TrimTrailingBlanks(chosen));
      }
      return true;
    }
    case IDOK: {
      // Brings the enabled state of 1513 up to date before ReadFields turns it into request flags.
      RefreshSource();
      const PropConvertRequest r = ReadFields();
      int focus = 0;
      if (!bValidatePropertyConversion(r, host_, oldEnv_, &focus)) {
        if (focus != 0) FocusField(Hwnd(), focus);
        return true;
      }
      HCURSOR old = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
      const bool created = bRunPropertyConversion(r, host_, oldEnv_);
      SetCursor(old);
      // A creation that failed was reported on the way; the settings dialog must not switch.
      Finish(created ? IDOK : IDCANCEL);
      return true;
    }
    case IDCANCEL:
      Finish(IDCANCEL);
      return true;
    default:
      // A null control marks a menu command rather than a control notification. For example, 32805
      // falls between 32800 and 32828 and is passed on, while 32829 needs its own test.
      if ((id == kMenuBrowse || id == kMenuFirstProfile ||
           (id >= kMenuNextProfiles && id < kMenuFirstProfile)) && control == nullptr) {
        OnSourceMenu(id);
        return true;
      }
      return false;
  }
}

// --- The style conversion ---------------------------------------------------------------------

CStyleConvertDlg::CStyleConvertDlg(StyleConvertHost& host, StyleConvertPlaces places,
                                   PathBrowser& browser)
    : CPropResultDialog(kStyleConvertTemplate, IDCANCEL), host_(host), places_(std::move(places)), browser_(browser) {}

void CStyleConvertDlg::SetText(int id, const std::u16string& text) const {
  SetDlgItemTextW(Hwnd(), id, W(text));
}

BOOL CStyleConvertDlg::OnInitDialog() {
  ResetResult();
  running_ = true;
  converted_ = listed_ = false;
  // Starts from a fresh request so that nothing from an earlier run mixes with the new guess.
  request_ = StyleConvertRequest();
  GuessConversionSource(places_, &request_);
  SendDlgItemMessageW(Hwnd(), 2302, EM_LIMITTEXT, kNameBytes, 0);
  for (int id : {2303, 2305}) SendDlgItemMessageW(Hwnd(), id, EM_LIMITTEXT, kPathBytes, 0);
  SetText(2302, request_.name);
  SetText(2303, request_.destination);
  SetText(2305, request_.source);
  SetChecked(1007, true);
  SetChecked(1008, true);
  SetChecked(1009, true);
  EnableWindow(Item(IDHELP), FALSE);
  return TRUE;
}

// Overwrites just these six members; whatever else the request holds stays as it was.
void CStyleConvertDlg::ReadFields() {
  request_.name = CutShiftJisBytes(ItemText16(*this, 2302), kNameBytes);
  request_.destination = CutShiftJisBytes(ItemText16(*this, 2303), kPathBytes);
  request_.source = CutShiftJisBytes(ItemText16(*this, 2305), kPathBytes);
  request_.keys = IsChecked(1007);
  request_.romaji = IsChecked(1008);
  request_.colours = IsChecked(1009);
}

void CStyleConvertDlg::Execute() {
  ReadFields();
  int focus = 0;
  // Validation takes the request by pointer, so it may adjust it before the conversion uses it.
  // The result doubles as the source version, with 0 meaning refused.
  const int version = nValidateConversion(&request_, host_, &focus);
  if (version == 0) {
    if (focus != 0) FocusField(Hwnd(), focus);
    return;
  }
  HCURSOR old = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
  const int ok = bRunConversion(request_, version, host_, &listed_);
  SetCursor(old);
  converted_ = ok != 0;
  if (!converted_) return;  // the message was shown; the dialog stays
  running_ = false;
  Finish(IDOK);
}

bool CStyleConvertDlg::OnCommand(int id, int code, HWND) {
  switch (id) {
    case 1087:
    case 2105: {
      const bool source = id == 2105;
      const int field = source ? 2305 : 2303;
      std::u16string chosen;
      if (browser_.Browse(Hwnd(), SettingsString(source ? kStrBrowseSourceStyle : kStrBrowseStyleFile),
                          SettingsString(source ? kStrOldStyleFilter : kStrStyleFilter),
                          ItemText16(*this, field), &chosen)) {
        SetText(field, TrimTrailingBlanks(chosen));
      }
      return true;
    }
    case 1116:
    case IDOK:
      // Both buttons start the conversion. Enter arrives as IDOK with code 0, which equals
      // BN_CLICKED; other notifications are swallowed.
      if (code == BN_CLICKED) Execute();
      return true;
    case IDCANCEL:
      running_ = converted_ = false;
      // With all three parts cleared, a caller that looks at the request after a cancel finds
      // nothing selected to convert.
      request_.keys = request_.romaji = request_.colours = false;
      Finish(IDCANCEL);
      return true;
    default:
      return false;
  }
}

}  // namespace ovra::settings
