/*
 * Shows the styles of a StylePageModel in a list and drives the three table editors (keys, romaji,
 * colours) on the current one. Two indices run side by side: selection_ is the row the user points
 * at, model_.current() the style in force, and SelectStyle turns the first into the second and
 * reloads the editors. List changes stay in the model until bApply, which writes changed tables
 * first and the settings file after them. While OpenEditor runs an editor, that editor calls back
 * through the host methods, and a new style made there is reported in newStyleMade_ and
 * newStyleListed_, which OpenEditor reads once the editor has closed. The dialogs further down
 * check their input through model functions and stay open when a check refuses it.
 */
#include "tools/settings/win32/style_page.h"

#include <utility>

#include "platform/cp932.h"
#include "platform/file.h"
#include "tools/settings/env_profiles.h"
#include "tools/settings/prop_globals.h"
#include "tools/settings/settings_strings.h"
#include "tools/settings/style_file.h"
#include "tools/settings/win32/prop_shared.h"
#include "platform/win32/wide.h"

namespace ovra::settings {
namespace {

constexpr int kList = 2202;
constexpr int kSelectButton = 1088;
constexpr int kAddButton = 1089;
constexpr int kDeleteButton = 1090;
constexpr int kRenameButton = 1082;
constexpr int kConvertButton = 1091;
constexpr int kKeyButton = 1001;
constexpr int kRomajiButton = 1002;
constexpr int kColourButton = 1003;
// PreTranslateMessage searches this list to decide whether Enter presses the focused control, so a
// new push button of the page has to be added here too.
constexpr int kPushButtons[] = {kSelectButton, kAddButton, kDeleteButton, kRenameButton,
                                kConvertButton, kKeyButton, kRomajiButton, kColourButton};

// Help topics of the page's dialogs.
constexpr DWORD kAddTopic = 1049;
constexpr DWORD kRenameTopic = 1050;
constexpr DWORD kNewStyleTopic = 1127;
constexpr DWORD kLoadTopic = 1056;
constexpr DWORD kTextOutTopic = 1057;

// Pairs of control id and help topic, closed by a pair of zeros that ends the search.
const DWORD kPageHelp[] = {kList, 2202, kSelectButton, 1088, kAddButton, 1089, kDeleteButton, 1090,
                           kRenameButton, 1082, kConvertButton, 1091, kKeyButton, 1001,
                           kRomajiButton, 1002, kColourButton, 1003, 0, 0};

// Reinterprets without copying, which works because wchar_t is 16 bits wide on Windows. The
// pointer lives as long as the string does: W(S(id)) is good inside one call but must not be
// stored.
const wchar_t* W(const std::u16string& s) { return reinterpret_cast<const wchar_t*>(s.c_str()); }
using platform::win32::Wide;
std::u16string Text16(const wui::CWuiDialog& dlg, int id) {
  const std::wstring w = dlg.ItemText(id);
  return std::u16string(w.begin(), w.end());
}
void SetText(HWND dialog, int id, const std::u16string& text) { SetDlgItemTextW(dialog, id, W(text)); }
std::u16string S(int id) { return SettingsString(id); }

// Cuts half-width and ideographic spaces from the end; leading ones stay. A text of blanks becomes
// empty.
std::u16string TrimBlanks(std::u16string s) {
  while (!s.empty() && (s.back() == u' ' || s.back() == u'\u3000')) s.pop_back();
  return s;
}
// Changes a to z and leaves every other character as it is, so "c:\a.txt" becomes "C:\A.TXT" while
// full-width letters and kana keep their form.
std::u16string UpperAscii(std::u16string s) {
  for (char16_t& c : s) {
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - 32);
  }
  return s;
}

// Goes through WM_NEXTDLGCTL instead of SetFocus so that the dialog manager also updates the
// default button and selects an edit field's text. Id 0 means that a check named no field, and the
// focus stays where it is.
void FocusField(HWND dialog, int id) {
  if (id == 0) return;
  if (HWND item = GetDlgItem(dialog, id)) SendMessageW(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(item), TRUE);
}

// The check takes a code page 932 path and answers 0 for success. An empty path, as the factory
// settings have, counts as not opening.
bool FileOpens(const std::u16string& path) {
  return !path.empty() && ut::nUtCheckFile(platform::cp932::FromUtf16(path)) == 0;
}

std::u16string WindowsFolder() {
  wchar_t buffer[MAX_PATH] = L"";
  GetWindowsDirectoryW(buffer, MAX_PATH);
  const std::wstring w(buffer);
  return std::u16string(w.begin(), w.end());
}

// A text cut with "..." to the width of a static control in its own font.
std::u16string FitToControl(HWND control, const std::u16string& text, int maxWidth = 0) {
  RECT r;
  GetClientRect(control, &r);
  int width = r.right - r.left;
  // A maxWidth of 0 sets no limit; otherwise it narrows the width, so a control 400 pixels wide
  // with a maxWidth of 328 is filled up to 328.
  if (maxWidth > 0 && width > maxWidth) width = maxWidth;
  HDC dc = GetDC(control);
  // A fresh device context carries the system font, so the control's own font has to be selected
  // for the measured widths to match what is drawn.
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)));
  const auto extent = [&](const std::u16string& s) {
    SIZE size{};
    GetTextExtentPoint32W(dc, W(s), static_cast<int>(s.size()), &size);
    return size.cx;
  };
  std::u16string out = text;
  // A text that fits is returned unchanged. Otherwise characters go from the end until the rest
  // fits together with the dots; in a very narrow control just the dots remain.
  if (extent(out) > width) {
    while (!out.empty() && extent(out + u"...") > width) out.pop_back();
    out += u"...";
  }
  // The old font goes back before the context is released, so that the control's font is not left
  // selected in it.
  SelectObject(dc, old);
  ReleaseDC(control, dc);
  return out;
}

// A browse button of the style dialogs: the file chosen, trimmed and cut to a path's bytes, into
// the field.
void BrowseInto(HWND dialog, PathBrowser& browser, int field, int titleId, int filterId,
                const std::u16string& start) {
  // A cancelled browse leaves the field as it was.
  std::u16string chosen;
  if (browser.Browse(dialog, S(titleId), S(filterId), start, &chosen)) {
    SetText(dialog, field, CutShiftJisBytes(TrimBlanks(chosen), kStylePathBytes));
  }
}

// The caption of the dialogs an editor opens, by the editor.
int CaptionOfEditor(int kind, int keys, int romaji, int other) {
  // Every kind but the key and romaji editors takes the last caption, including kNoEditor, when a
  // dialog is opened from the page itself.
  return kind == kKeyEditor ? keys : kind == kRomajiEditor ? romaji : other;
}

}  // namespace

// The box belongs to owner_, the dialog that started the check, so that dialog is the one blocked
// while the message is up.
void MessageBoxPrompt::Show(const std::u16string& caption, const std::u16string& text, bool warning) {
  ShowConvertMessage(owner_, caption, text, warning);
}
bool MessageBoxPrompt::AskYesNo(const std::u16string& caption, const std::u16string& text) {
  return AskConvertYesNo(owner_, caption, text);
}

// --- the page ------------------------------------------------------------------------------

CStylePage::CStylePage(std::unique_ptr<StyleTableEditor> keys, std::unique_ptr<StyleTableEditor> romaji,
                       std::unique_ptr<StyleTableEditor> colours, PathBrowser& browser)
    : editors_{std::move(keys), std::move(romaji), std::move(colours)}, browser_(browser) {}

bool CStylePage::CreatePage(HINSTANCE instance, HWND parent) {
  return Create(instance, MAKEINTRESOURCEW(kStylePageTemplate), parent) != nullptr;
}

const DWORD* CStylePage::HelpIds() const { return kPageHelp; }

BOOL CStylePage::OnInitDialog() {
  list_.SubclassDlgItem(kList, Hwnd());
  list_.SetMarkBitmap(685);
  // The model may have been loaded before the window existed, by bWriteToFile or
  // OnProfileSwitched. Loading again here would throw away what it holds.
  if (!initialised_) {
    model_.Load(PropGlobals().currentFile);
    initialised_ = true;
    LoadTables();
  }
  // The list is filled from the model just below, which also settles a refresh still waiting from
  // a profile switch.
  reloadPending_ = false;
  selection_ = model_.hasCurrent() ? model_.current() : 0;
  FillList(selection_);
  EnableButtons();
  return TRUE;
}

// Passes on the name and path and reads no table. Callers that want the tables read as well use
// LoadTables.
void CStylePage::GiveStyleToEditors() {
  for (auto& e : editors_) e->SetStyle(model_.CurrentName(), model_.CurrentPath());
}

// The editors learn their style first and then load from the same path; with no current style this
// is the factory case.
void CStylePage::LoadTables() {
  GiveStyleToEditors();
  const std::u16string path = model_.CurrentPath();
  bool failed = false;
  // Every editor loads, even after one failed: a table that cannot be read is replaced by the
  // factory one rather than ending the settings dialog.
  for (auto& e : editors_) failed = !e->bLoad(path) || failed;
  // Without a current style a failed load stays silent, since there is no style file to complain
  // about.
  if (failed && model_.hasCurrent()) ShowMessage(kStrStyleSettingsCaption, S(kStrStyleTablesUnreadable));
}

void CStylePage::FillList(int select) {
  // All texts are in shown_ before the first AddItem, so the pointers handed to the list are not
  // moved by a growing vector. They hold until the next fill clears shown_.
  shown_.clear();
  shown_.reserve(model_.count());
  for (int i = 0; i < model_.count(); ++i) shown_.push_back(Wide(model_.DisplayName(i)));
  // Drawing is off while the rows are exchanged, to avoid flicker. Switching it on again does not
  // repaint by itself, hence the InvalidateRect at the end.
  SendMessageW(list_.Hwnd(), WM_SETREDRAW, FALSE, 0);
  list_.ResetItems();
  for (const std::wstring& s : shown_) list_.AddItem(s.c_str());
  // The mark shows the style in force and is independent of the selected row set below.
  list_.SetMarkedItem(model_.current());
  // A row past the end moves to the last one: with three styles, 3 becomes 2. An empty list gives
  // -1, which selects nothing.
  if (select >= model_.count()) select = model_.count() - 1;
  list_.SetCurSel(select);
  SendMessageW(list_.Hwnd(), WM_SETREDRAW, TRUE, 0);
  InvalidateRect(list_.Hwnd(), nullptr, TRUE);
}

void CStylePage::EnableButtons() {
  // Select, delete and rename need both a row and a current style here. The convert button and the
  // three editor buttons are not switched, since they also work on an empty list.
  EnableStyleButtons(model_.count() > 0 && model_.hasCurrent());
  EnableWindow(Item(kAddButton), model_.count() < kMaxStyles);
}

void CStylePage::EnableStyleButtons(bool on) {
  for (int id : {kSelectButton, kDeleteButton, kRenameButton}) EnableWindow(Item(id), on);
}

void CStylePage::ShowMessage(int captionId, const std::u16string& text, UINT style) {
  // The beep takes its sound from the icon bits of the same style value that the box uses.
  MessageBeep(style & MB_ICONMASK);
  // Tables can be loaded before the page has a window, as in bWriteToFile, and the message then
  // appears without an owner.
  MessageBoxW(created() ? Hwnd() : nullptr, W(text), W(S(captionId)), style);
}

void CStylePage::ReportCannotStart(INT_PTR result) {
  // -1 is the result of a dialog that could not be created. The page may have been destroyed while
  // a modal dialog ran, so its window is checked before it serves as owner.
  if (result == -1 && created() && IsWindow(Hwnd())) ShowMessage(kStrStyleSettingsCaption, S(kStrCannotStart));
}

INT_PTR CStylePage::RunDialog(wui::CWuiDialog& dlg, int templateId, HWND owner) {
  const INT_PTR r = dlg.DoModal(PropInstance(), MAKEINTRESOURCEW(templateId), owner);
  ReportCannotStart(r);
  return r;
}

bool CStylePage::bCheckStyleFile(int index) {
  // An empty list passes, because the factory settings need no style file. An index out of range
  // fails without a message; a missing file is reported with its name and path.
  if (model_.count() == 0) return true;
  if (index < 0 || index >= model_.count()) return false;
  if (FileOpens(model_.Path(index))) return true;
  ShowMessage(kStrStyleSettingsCaption, StyleFileMissingText(model_.DisplayName(index), model_.Path(index)));
  return false;
}

void CStylePage::Refresh() {
  // Does the work OnProfileSwitched put off, once the page has a window. The flag is cleared at
  // the end, so further calls do nothing until the next switch.
  if (!reloadPending_ || !created()) return;
  selection_ = model_.hasCurrent() ? model_.current() : 0;
  FillList(selection_);
  EnableButtons();
  reloadPending_ = false;
}

bool CStylePage::bIsModified() {
  // Before the first load there is nothing the user could have changed, and the editors are not
  // asked.
  if (!initialised_) return false;
  if (model_.bListChanged()) return true;
  for (auto& e : editors_) {
    if (e->bIsModified()) return true;
  }
  return false;
}

// Replaces the list and the tables with those of the new profile, dropping unsaved changes. The
// list control is left alone and merely flagged; until Refresh runs, selection_ still refers to
// the old list.
void CStylePage::OnProfileSwitched(bool) {
  model_.Load(PropGlobals().currentFile);
  initialised_ = true;
  LoadTables();
  reloadPending_ = true;
}

bool CStylePage::bApply() {
  // A page that never loaded has nothing to save and must not hold up OK.
  if (!initialised_) return true;
  // Without a current style there is no file for the tables, so just the list is written.
  if (model_.hasCurrent()) {
    // Only a changed table is written: an unchanged one is in the file already, and a style the
    // user may not write (a shipped one in a protected folder) must not block OK.
    for (auto& e : editors_) {
      if (e->bIsModified() && !e->bWrite(model_.CurrentPath())) {
        ShowMessage(kStrStyleSettingsCaption, S(kStrCannotCreateFile));
        return false;
      }
    }
  }
  if (PropGlobals().writesFile()) {
    // The identities come first: when they cannot be ensured, the style list is not written at
    // all.
    if (!bEnsureEnvIdentities(PropGlobals()) || !model_.bWrite(PropGlobals().currentFile)) {
      ShowMessage(kStrStyleSettingsCaption, S(kStrCannotCreateFile));
      return false;
    }
    fileWritten_ = true;
  }
  return true;
}

// Writes the style list into another file and leaves the editors' tables out. A page that was
// never opened loads the current file first, as otherwise an empty model would be written.
bool CStylePage::bWriteToFile(const std::u16string& path, bool, bool) {
  if (!initialised_) {
    model_.Load(PropGlobals().currentFile);
    initialised_ = true;
    LoadTables();
  }
  return model_.bWrite(path);
}

// The list and the colour button are the first and last tab stops, the same two ends at which
// PreTranslateMessage hands the focus to the main dialog.
void CStylePage::FocusEdge(bool last) { SetFocus(Item(last ? kColourButton : kList)); }

bool CStylePage::bIsShippedStyle(const std::u16string& path) const {
  const PROPGLOBALS& g = PropGlobals();
  // With no install folder known, the Windows folder takes its place in the comparison.
  return bIsShippedStylePath(path, g.installFolder.empty() ? WindowsFolder() : g.installFolder);
}

void CStylePage::OnListSelect() {
  const int s = list_.GetCurSel();
  if (s < 0 || s >= model_.count()) return;
  // Just rows with a usable style move selection_, so it can serve as the row to return to when
  // the user lands on an unusable one.
  if (model_.bIsStyleAt(s)) {
    selection_ = s;
    return;
  }
  const std::u16string path = model_.Path(s).empty() ? model_.DisplayName(s) : model_.Path(s);
  // The row is unusable either way: if its file opens, the message speaks of a differing version,
  // otherwise of a file not found. The text begins with the path, or with the display name when
  // there is no path.
  ShowMessage(kStrStyleSettingsCaption, path + S(FileOpens(model_.Path(s)) ? kStrVersionDiffers : kStrNotFound));
  // With a current style the selection jumps back to the last usable row. Without one nothing is
  // selected, and the buttons that need a row go off.
  if (model_.hasCurrent()) {
    list_.SetCurSel(selection_);
  } else {
    list_.SetCurSel(-1);
    EnableStyleButtons(false);
    SetFocus(Hwnd());
  }
}

void CStylePage::SelectStyle() {
  if (model_.count() == 0 || !bCheckStyleFile(selection_)) return;
  // The key and romaji tables count even when the factory settings are in force; the colour table
  // counts just with a current style.
  bool modified = editors_[0]->bIsModified() || editors_[1]->bIsModified() ||
                  (model_.hasCurrent() && editors_[2]->bIsModified());
  if (modified) {
    MessageBeep(MB_ICONQUESTION);
    // No is the default button, so a hasty Enter keeps the unsaved tables.
    if (MessageBoxW(Hwnd(), W(S(kStrStyleChangeDiscards)), W(S(kStrStyleSelectCaption)),
                    MB_YESNO | MB_DEFBUTTON2 | MB_ICONQUESTION) != IDYES) {
      return;
    }
  }
  // The current style has to change before LoadTables, which takes the name and path from it.
  model_.SetCurrent(selection_);
  LoadTables();
  FillList(selection_);
  EnableButtons();
}

void CStylePage::DeleteStyle() {
  const int s = list_.GetCurSel();
  if (s < 0 || s >= model_.count()) return;
  selection_ = s;
  // The model answers with the string id of its refusal, or 0 when the style may be deleted.
  if (const int message = model_.nCheckDelete(s)) {
    ShowMessage(kStrStyleDeleteCaption, S(message));
    return;
  }
  MessageBeep(MB_ICONQUESTION);
  if (MessageBoxW(Hwnd(), W(DeleteQuestion(model_.DisplayName(s))), W(S(kStrStyleDeleteCaption)),
                  MB_YESNO | MB_DEFBUTTON2 | MB_ICONQUESTION) != IDYES) {
    return;
  }
  model_.Delete(s);
  // Deleting the last of three styles leaves selection_ at 2 with a count of 2, so it becomes 1.
  // Deleting the only one gives -1, which makes FillList select nothing.
  if (selection_ >= model_.count()) selection_ = model_.count() - 1;
  FillList(selection_);
  EnableButtons();
  bool anyStyle = false;
  // Rows can remain although none of them is a usable style, and then there is nothing to select,
  // delete or rename.
  for (int i = 0; i < model_.count() && !anyStyle; ++i) anyStyle = model_.bIsStyleAt(i);
  if (!anyStyle) EnableStyleButtons(false);
  // The -1 was for the list control; selection_ itself returns to 0, its resting value for an
  // empty list.
  if (selection_ < 0) selection_ = 0;
}

void CStylePage::RenameStyle() {
  const int s = list_.GetCurSel();
  if (s < 0 || s >= model_.count()) return;
  selection_ = s;
  CStyleRenameDlg dlg(*this, s);
  if (RunDialog(dlg, kStyleRenameTemplate, Hwnd()) != IDOK) return;
  // The editors were given the old name, so a renamed current style has to be announced to them.
  // The tables are not affected and are not read again.
  if (s == model_.current()) GiveStyleToEditors();
  FillList(selection_);
}

// The new style becomes row 0, which is why AddStyle selects row 0 after its dialog.
void CStylePage::InsertNewStyle(const std::u16string& name, const std::u16string& path) {
  model_.InsertAtTop(name, path);
}

void CStylePage::AddStyle() {
  // Noted before the dialog runs, because the dialog inserts the new style into the model itself.
  const bool wasEmpty = model_.count() == 0;
  CStyleAddDlg dlg(*this, browser_);
  RunDialog(dlg, kStyleAddTemplate, Hwnd());
  // The page may be gone when the modal dialog returns; nothing below may touch its controls then.
  if (!IsWindow(Hwnd())) return;
  if (dlg.added()) {
    selection_ = 0;
    FillList(0);
    // Switched on directly instead of through EnableButtons, which would keep the buttons off
    // while no style is current, although the new row can be selected.
    EnableStyleButtons(true);
  }
  EnableWindow(Item(kAddButton), model_.count() < kMaxStyles);
  // The first style of an empty list becomes the current one.
  if (dlg.added() && wasEmpty) SelectStyle();
}

void CStylePage::ConvertStyle() {
  const bool wasEmpty = model_.count() == 0;
  const PROPGLOBALS& g = PropGlobals();
  StyleConvertPlaces places;
  places.windowsFolder = WindowsFolder();
  wchar_t folder[MAX_PATH] = L"";
  GetCurrentDirectoryW(MAX_PATH, folder);
  places.currentFolder = std::u16string(folder, folder + lstrlenW(folder));
  places.installFolder = g.installFolder;
  places.perUser = g.libPerUser != 0;
  places.userName = g.userName;
  CStyleConvertDlg dlg(*this, places, browser_);
  const INT_PTR r = dlg.Run(PropInstance(), Hwnd());
  ReportCannotStart(r);
  if (!IsWindow(Hwnd())) return;
  // The conditions are tested in order, so the model is changed just after a confirmed, finished
  // conversion and while there is room. If one fails, the style is not listed here.
  const bool added = r == IDOK && dlg.converted() && model_.count() < kMaxStyles &&
                     model_.InsertAtTop(dlg.request().name, dlg.request().destination);
  if (added) {
    selection_ = 0;
    FillList(0);
  }
  EnableButtons();
  // As with an added style, the first one in an empty list is made current, which also loads its
  // tables.
  if (added && wasEmpty) SelectStyle();
}

void CStylePage::OpenEditor(int kind) {
  // The factory settings have no file to check. With a current style whose file is missing, the
  // editor does not open.
  if (model_.hasCurrent() && !bCheckStyleFile(model_.current())) return;
  // Set for the duration of Run, because the dialogs opened through the host choose their caption,
  // style and help by it. It must be reset afterwards, or dialogs opened from the page would take
  // themselves for an editor's.
  editorKind_ = kind;
  if (model_.hasCurrent()) {
    // An editor works on the current style, not on the selected row, so the list is moved to the
    // style about to be edited.
    selection_ = model_.current();
    list_.SetCurSel(selection_);
  }
  // Kinds count from 1 and the array from 0, in the order keys, romaji, colours: kRomajiEditor, 2,
  // runs editors_[1]. The constructor's argument order must keep to this.
  const INT_PTR r = editors_[kind - 1]->Run(PropInstance(), Hwnd(), *this);
  editorKind_ = kNoEditor;
  ReportCannotStart(r);
  // The flags are set by CNewStyleDlg, which ran inside the editor. They are cleared below so that
  // the next editor starts without them.
  if (IsWindow(Hwnd()) && newStyleMade_) {
    if (!newStyleListed_) {
      // The new style was made but not listed: the editor goes back to the current style.
      LoadTables();
    } else {
      // A listed new style stands at the top. The tables are not loaded again, since the editor
      // wrote its own into the new file.
      selection_ = 0;
      FillList(0);
      EnableStyleButtons(true);
    }
    GiveStyleToEditors();
    newStyleMade_ = newStyleListed_ = false;
  }
  if (IsWindow(Hwnd())) EnableWindow(Item(kAddButton), model_.count() < kMaxStyles);
}

// Called from within an editor's Run. IDOK alone does not tell a new style from overwriting; the
// page sees the difference in newStyleMade_, which overwriting leaves false.
INT_PTR CStylePage::RunNewStyleDialog(HWND owner, const std::function<bool(const std::u16string&)>& writeTable) {
  CNewStyleDlg dlg(*this, browser_, writeTable);
  return RunDialog(dlg, kNewStyleTemplate, owner);
}

INT_PTR CStylePage::RunLoadDialog(HWND owner, const std::u16string& editedName,
                                  const std::function<int(const StyleRecord&)>& read) {
  CStyleLoadDlg dlg(*this, editedName, read);
  return RunDialog(dlg, kStyleLoadTemplate, owner);
}

INT_PTR CStylePage::RunTextOutputDialog(HWND owner, const std::function<bool(const std::u16string&)>& exportRomaji,
                                        const std::function<bool(const std::u16string&)>& exportKeys) {
  CStyleTextOutDlg dlg(*this, browser_, exportRomaji, exportKeys);
  return RunDialog(dlg, kStyleTextOutTemplate, owner);
}

int CStylePage::nSaveIntoStyle(const std::u16string& editedName, const std::function<int(const StyleRecord&)>& write) {
  StyleRecord record;
  // Takes the first usable style of that name. When none matches, the record stays empty and write
  // is still called, with the factory settings as its target.
  for (int i = 0; i < model_.count(); ++i) {
    if (model_.entry(i).usable && model_.Name(i) == editedName) {
      record.name = model_.Name(i);
      record.path = model_.Path(i);
      break;
    }
  }
  return write(record) != 0 ? 1 : 0;
}

void CStylePage::Show(const std::u16string& caption, const std::u16string& text, bool warning) {
  ShowConvertMessage(Hwnd(), caption, text, warning);
}
bool CStylePage::AskYesNo(const std::u16string& caption, const std::u16string& text) {
  return AskConvertYesNo(Hwnd(), caption, text);
}

bool CStylePage::OnCommand(int id, int code, HWND) {
  // These ids reach the page because it is a dialog of its own inside the main one.
  if (id == IDOK || id == IDCANCEL) {
    // Enter or Escape that no control took belongs to the main dialog.
    PostMessageW(GetParent(Hwnd()), WM_COMMAND, id, 0);
    return true;
  }
  if (id == kList) {
    if (code == LBN_SELCHANGE) OnListSelect();
    if (code == LBN_DBLCLK) SelectStyle();
    return true;
  }
  if (code != BN_CLICKED) return false;
  switch (id) {
    case kSelectButton: SelectStyle(); return true;
    case kAddButton: AddStyle(); return true;
    case kConvertButton: ConvertStyle(); return true;
    case kDeleteButton: DeleteStyle(); return true;
    case kRenameButton: RenameStyle(); return true;
    case kKeyButton: OpenEditor(kKeyEditor); return true;
    case kRomajiButton: OpenEditor(kRomajiEditor); return true;
    case kColourButton: OpenEditor(kColorEditor); return true;
    default: return false;
  }
}

INT_PTR CStylePage::OnMessage(UINT msg, WPARAM wp, LPARAM lp, bool* handled) {
  if (msg == WM_HELP) {
    *handled = true;
    return OnHelpShared(reinterpret_cast<const HELPINFO*>(lp), HelpIds());
  }
  if (msg == WM_CONTEXTMENU) {
    *handled = true;
    OnContextMenuShared(reinterpret_cast<HWND>(wp), HelpIds());
    return TRUE;
  }
  return 0;
}

bool CStylePage::PreTranslateMessage(MSG* msg) {
  if (!created() || msg->message != WM_KEYDOWN) return false;
  if (msg->wParam == VK_RETURN) {
    // Enter is taken over just for direct children of the page; a window nested deeper keeps it.
    if (GetParent(msg->hwnd) != Hwnd()) return false;
    const int id = GetDlgCtrlID(msg->hwnd);
    for (int button : kPushButtons) {
      if (button == id) {
        // Posts what a mouse click would send, so Enter on a button runs through the same
        // OnCommand case. Otherwise Enter would trigger the default button.
        PostMessageW(Hwnd(), WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(msg->hwnd));
        return true;
      }
    }
    return false;
  }
  // Ctrl+Tab is left to others. A plain Tab matters just at the page's two ends, where the focus
  // has to leave for the main dialog; in between, the normal tab order applies.
  if (msg->wParam != VK_TAB || GetKeyState(VK_CONTROL) < 0) return false;
  HWND main = GetParent(Hwnd());
  if (GetKeyState(VK_SHIFT) < 0) {
    if (GetFocus() != Item(kList)) return false;
    SetFocus(GetDlgItem(main, 1000));
    return true;
  }
  if (GetFocus() != Item(kColourButton)) return false;
  SetFocus(GetDlgItem(main, IDOK));
  return true;
}

// --- what the style dialogs share --------------------------------------------------------------

bool CStyleDialog::OnCommand(int id, int, HWND) {
  switch (id) {
    case IDCANCEL:
      End(IDCANCEL);
      return true;
    case IDHELP:
      // Topic 0 means that there is no help; the button then does nothing but still counts as
      // handled.
      if (const DWORD topic = HelpTopic(0)) PropHelpTopic(Hwnd(), topic);
      return true;
    default:
      return false;
  }
}

INT_PTR CStyleDialog::OnMessage(UINT msg, WPARAM, LPARAM lp, bool* handled) {
  if (msg != WM_HELP) return 0;
  *handled = true;
  // F1 asks for the topic of the control it was pressed on, unlike the help button, which passes
  // 0. A dialog can so leave single controls without help.
  if (const DWORD topic = HelpTopic(reinterpret_cast<const HELPINFO*>(lp)->iCtrlId)) PropHelpTopic(Hwnd(), topic);
  return TRUE;
}

// --- 148: adding a style --------------------------------------------------------------------

BOOL CStyleAddDlg::OnInitDialog() {
  added_ = false;
  const PROPGLOBALS& g = PropGlobals();
  // The field counts characters, while the limit is meant in bytes: 20 kanji are 20 to the field
  // but 40 bytes in Shift-JIS. Execute therefore cuts the text again by bytes.
  SendDlgItemMessageW(Hwnd(), 2221, EM_LIMITTEXT, kStyleNameBytes, 0);
  SendDlgItemMessageW(Hwnd(), 2222, EM_LIMITTEXT, kStylePathBytes, 0);
  const StyleProposal p = ProposeNewStyle(g.libPerUser != 0, g.userName, g.installFolder, WindowsFolder());
  SetText(Hwnd(), 2221, p.name);
  SetText(Hwnd(), 2222, p.file);
  const StylePageModel& m = page_.model();
  // Maps a row of the three prototype lists to a model index, leaving out unusable styles. With
  // usable styles at 0 and 2 it holds {0, 2}: row 1 is style 2, and row 2, past its end, is the
  // factory settings.
  offered_.clear();
  for (int i = 0; i < m.count(); ++i) {
    if (m.bIsStyleAt(i)) offered_.push_back(i);
  }
  int preselect = static_cast<int>(offered_.size());  // the factory settings
  if (m.count() > 0 && m.hasCurrent()) {
    for (size_t k = 0; k < offered_.size(); ++k) {
      if (offered_[k] == m.current()) preselect = static_cast<int>(k);
    }
  }
  for (int list : {1081, 1082, 1083}) {
    // The rows must stand in the order of offered_, with the factory settings last, because
    // Prototype translates the row number back through it.
    for (int slot : offered_) SendDlgItemMessageW(Hwnd(), list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(W(m.Name(slot))));
    SendDlgItemMessageW(Hwnd(), list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(W(S(kStrFactoryStyle))));
    SendDlgItemMessageW(Hwnd(), list, CB_SETCURSEL, preselect, 0);
  }
  SetChecked(1118, true);
  SetChecked(1119, false);
  EnablePrototypes();
  return TRUE;
}

// Prototypes matter just for a newly made style (1118); adding an existing file (1119) takes its
// tables as they are.
void CStyleAddDlg::EnablePrototypes() {
  const bool on = IsChecked(1118);
  for (int id : {1081, 1082, 1083, 1004, 1005, 1006, 1007}) EnableWindow(Item(id), on);
}

// Gives -1 for the factory row and also when nothing is selected.
int CStyleAddDlg::Prototype(int list) const {
  const int sel = static_cast<int>(SendDlgItemMessageW(Hwnd(), list, CB_GETCURSEL, 0, 0));
  return sel >= 0 && sel < static_cast<int>(offered_.size()) ? offered_[sel] : -1;
}

void CStyleAddDlg::Execute() {
  MessageBoxPrompt prompt(Hwnd());
  // The add functions name the field to correct here; 0 leaves the focus alone.
  int focus = 0;
  const std::u16string name = CutShiftJisBytes(Text16(*this, 2221), kStyleNameBytes);
  std::u16string file = CutShiftJisBytes(Text16(*this, 2222), kStylePathBytes);
  int ok = 0;
  if (IsChecked(1118)) {
    NewStyleRequest r{name, file, Prototype(1081), Prototype(1082), Prototype(1083)};
    ok = bAddNewStyle(&r, page_.model(), prompt, &focus);
    // The request is passed by pointer and its path may come back changed, so the returned one is
    // what gets listed.
    file = r.file;
  } else {
    ok = bAddExistingStyle(name, &file, page_.model(), prompt, &focus);
  }
  if (!ok) {
    FocusField(Hwnd(), focus);
    return;
  }
  // Reached just after the file side succeeded, so a refused or failed style never enters the
  // list. AddStyle learns of the success through added_.
  page_.InsertNewStyle(name, file);
  added_ = true;
  End(IDOK);
}

bool CStyleAddDlg::OnCommand(int id, int code, HWND control) {
  switch (id) {
    case 1118:
    case 1119:
      if (code == BN_CLICKED) EnablePrototypes();
      return true;
    case 1085:
      BrowseInto(Hwnd(), browser_, 2222, kStrBrowseStyleFile, kStrStyleFilter, Text16(*this, 2222));
      return true;
    case IDOK:
      Execute();
      return true;
    default:
      return CStyleDialog::OnCommand(id, code, control);
  }
}

DWORD CStyleAddDlg::HelpTopic(int) const { return kAddTopic; }

// --- 670: renaming --------------------------------------------------------------------------

BOOL CStyleRenameDlg::OnInitDialog() {
  SendDlgItemMessageW(Hwnd(), 1335, EM_LIMITTEXT, kStyleNameBytes, 0);
  SetText(Hwnd(), 1335, page_.model().DisplayName(index_));
  // The path is shown for information and never read back; renaming changes the name alone.
  SetText(Hwnd(), 1336, page_.model().Path(index_));
  return TRUE;
}

bool CStyleRenameDlg::OnCommand(int id, int code, HWND control) {
  switch (id) {
    case IDOK: {
      const std::u16string name = CutShiftJisBytes(Text16(*this, 1335), kStyleNameBytes);
      // A non-zero answer is the string id of the refusal: it is shown, the name field gets the
      // focus and the dialog stays open.
      if (const int message = page_.model().nCheckRename(index_, name)) {
        ShowConvertMessage(Hwnd(), S(kStrStyleRenameCaption), S(message), true);
        FocusField(Hwnd(), 1335);
        return true;
      }
      page_.model().Rename(index_, name);
      End(IDOK);
      return true;
    }
    default:
      return CStyleDialog::OnCommand(id, code, control);
  }
}

DWORD CStyleRenameDlg::HelpTopic(int) const { return kRenameTopic; }

// --- 131: a new style from an editor --------------------------------------------------------

BOOL CNewStyleDlg::OnInitDialog() {
  const PROPGLOBALS& g = PropGlobals();
  const StylePageModel& m = page_.model();
  // With the factory settings in force there is no style to overwrite, so that choice (1128) is
  // disabled and stays unchecked, leaving a new style as the one way on.
  if (m.factoryOnly()) {
    SetText(Hwnd(), 21201, S(kStrFactoryStyle));
    for (int id : {21201, 1287, 1128}) EnableWindow(Item(id), FALSE);
  } else {
    SetText(Hwnd(), 21201, FitToControl(Item(21201), m.CurrentName()));
  }
  SendDlgItemMessageW(Hwnd(), 21103, EM_LIMITTEXT, kStyleNameBytes, 0);
  SendDlgItemMessageW(Hwnd(), 21105, EM_LIMITTEXT, kStylePathBytes, 0);
  const StyleProposal p = ProposeNewStyle(g.libPerUser != 0, g.userName, g.installFolder, WindowsFolder());
  SetText(Hwnd(), 21103, p.name);
  SetText(Hwnd(), 21105, p.file);
  SetChecked(1128, false);
  EnableNewFields();
  return TRUE;
}

void CNewStyleDlg::EnableNewFields() {
  // The fields for the new style are of use just while overwriting is not chosen.
  const bool on = !IsChecked(1128);
  for (int id : {1127, 1125, 1126, 21103, 21105, 21106}) EnableWindow(Item(id), on);
}

bool CNewStyleDlg::OnCommand(int id, int code, HWND control) {
  switch (id) {
    case 1128:
      if (code == BN_CLICKED) EnableNewFields();
      return true;
    case 21106:
      BrowseInto(Hwnd(), browser_, 21105, kStrBrowseStyleFile, kStrStyleFilter, Text16(*this, 21105));
      return true;
    case IDOK: {
      if (IsChecked(1128)) {
        // Overwriting: the editor saves into the current style itself.
        End(IDOK);
        return true;
      }
      MessageBoxPrompt prompt(Hwnd());
      int focus = 0;
      bool listed = false;
      std::u16string file = CutShiftJisBytes(Text16(*this, 21105), kStylePathBytes);
      if (!bCreateStyleFromEditor(Text16(*this, 21103), &file, &page_.model(), writeTable_, prompt, &focus, &listed)) {
        FocusField(Hwnd(), focus);
        return true;
      }
      // Set even when the style could not be listed, so that OpenEditor knows to bring the editors
      // back to the current style.
      page_.newStyleMade_ = true;
      page_.newStyleListed_ = listed;
      // Done before the dialog ends, because the editor goes on saving as soon as it sees IDOK and
      // must by then hold the new style's name and path.
      if (listed) page_.GiveStyleToEditors();
      End(IDOK);
      return true;
    }
    default:
      return CStyleDialog::OnCommand(id, code, control);
  }
}

// The style name and the mode have no help of their own.
DWORD CNewStyleDlg::HelpTopic(int control) const {
  return control == 1136 || control == 1128 ? 0 : kNewStyleTopic;
}

// --- 137: loading a table from another style ------------------------------------------------

BOOL CStyleLoadDlg::OnInitDialog() {
  SetWindowTextW(Hwnd(), W(S(CaptionOfEditor(page_.nEditorKind(), kStrLoadKeysCaption, kStrLoadRomajiCaption,
                                              kStrLoadColorsCaption))));
  const StylePageModel& m = page_.model();
  // kMaxStyles stands for "not found", as a valid index is below it. It also fails the later
  // comparison with the count, so no row is selected.
  int index = kMaxStyles;
  for (int i = 0; i < m.count(); ++i) {
    if (m.entry(i).usable && m.Name(i) == editedName_) {
      index = i;
      break;
    }
  }
  if (index < kMaxStyles) {
    SetText(Hwnd(), 21302, FitToControl(Item(21302), m.Name(index)));
  } else {
    // A name that is not in the list is shown as it is and an empty one as the factory settings,
    // both greyed.
    SetText(Hwnd(), 21302, editedName_.empty() ? S(kStrFactoryStyle) : editedName_);
    EnableWindow(Item(21302), FALSE);
  }
  for (int i = 0; i < m.count(); ++i) {
    SendDlgItemMessageW(Hwnd(), 21301, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(W(m.DisplayName(i))));
  }
  SendDlgItemMessageW(Hwnd(), 21301, LB_SETCURSEL, index < m.count() ? index : -1, 0);
  return TRUE;
}

void CStyleLoadDlg::Execute() {
  const StylePageModel& m = page_.model();
  const int s = static_cast<int>(SendDlgItemMessageW(Hwnd(), 21301, LB_GETCURSEL, 0, 0));
  if (s < 0 || s >= m.count()) return;
  // The messages reuse the dialog's own title, which OnInitDialog chose by the open editor.
  wchar_t title[128] = L"";
  GetWindowTextW(Hwnd(), title, 128);
  const std::u16string dialogCaption(title, title + lstrlenW(title));
  // Checked before read_ is called, so a missing file gets its own message with name and path
  // rather than the general load failure.
  if (!FileOpens(m.Path(s))) {
    ShowConvertMessage(Hwnd(), dialogCaption, StyleFileMissingText(m.DisplayName(s), m.Path(s)), true);
    return;
  }
  StyleRecord record{m.Name(s), m.Path(s), 0};
  if (read_(record) == 0) {
    ShowConvertMessage(Hwnd(), dialogCaption, S(kStrStyleLoadFailed), true);
    return;
  }
  End(IDOK);
}

bool CStyleLoadDlg::OnCommand(int id, int code, HWND control) {
  switch (id) {
    case 21301:
      if (code == LBN_DBLCLK) Execute();
      return true;
    case IDOK:
      Execute();
      return true;
    default:
      return CStyleDialog::OnCommand(id, code, control);
  }
}

// The help answers only while an editor runs.
DWORD CStyleLoadDlg::HelpTopic(int) const { return page_.nEditorKind() != kNoEditor ? kLoadTopic : 0; }

// --- 147: the tables as a text file ---------------------------------------------------------

BOOL CStyleTextOutDlg::OnInitDialog() {
  const int kind = page_.nEditorKind();
  SetWindowTextW(Hwnd(), W(S(CaptionOfEditor(kind, kStrKeyExportCaption, kStrRomajiExportCaption,
                                              kStrStyleExportCaption))));
  SendDlgItemMessageW(Hwnd(), 1115, EM_LIMITTEXT, kStylePathBytes, 0);
  const PROPGLOBALS& g = PropGlobals();
  const StylePageModel& m = page_.model();
  std::u16string proposal;
  // An editor writes out the current style; from the page it is the selected row. Execute repeats
  // this choice and has to agree with it.
  const int style = kind != kNoEditor ? m.current() : page_.selection();
  if (m.count() > 0 && style >= 0 && style < m.count()) {
    SetText(Hwnd(), 2281, FitToControl(Item(2281), m.DisplayName(style)));
    proposal = m.Path(style);
  } else {
    SetText(Hwnd(), 2281, FitToControl(Item(2281), S(kStrFactoryStyle), 328));
    EnableWindow(Item(2281), FALSE);
    std::u16string folder = g.installFolder;
    if (!folder.empty() && folder.back() != u'\\') folder += u'\\';
    proposal = folder + S(kStrFactoryTextFile);
  }
  // A per-user installation proposes the private folder with just the file name of the style:
  // "C:\X\A.STY" gives the private folder followed by "A.STY". The two are joined as they stand,
  // so the folder has to end in a backslash.
  if (g.libPerUser && !g.privateFolder.empty()) {
    const size_t slash = proposal.find_last_of(u'\\');
    proposal = g.privateFolder + (slash == std::u16string::npos ? proposal : proposal.substr(slash + 1));
  }
  // The extension is added, not exchanged: "A.STY" becomes "A.STY.TXT". When that would exceed the
  // byte limit, the proposal stays without it.
  const std::u16string withExt = proposal + u".TXT";
  if (platform::cp932::FromUtf16(withExt).size() <= kStylePathBytes) proposal = withExt;
  SetText(Hwnd(), 1115, proposal);
  // The run button takes the focus: the proposal is then shown from its start, drive first.
  SetFocus(Item(1117));
  // FALSE tells the dialog manager that the focus is already set; TRUE would move it to the first
  // control.
  return FALSE;
}

void CStyleTextOutDlg::Execute() {
  const std::u16string caption = S(kStrStyleExportCaption);
  MessageBoxPrompt prompt(Hwnd());
  if (!exportRomaji_ && !exportKeys_) {
    prompt.Show(caption, S(kStrChooseWhatToWrite), true);
    return;
  }
  // Cut first and trimmed after, so that a blank left at the end by the cut goes too.
  std::u16string file = UpperAscii(TrimBlanks(CutShiftJisBytes(Text16(*this, 1115), kStylePathBytes)));
  if (file.empty()) {
    prompt.Show(caption, S(kStrEnterTextFile), true);
    FocusField(Hwnd(), 1115);
    return;
  }
  const StylePageModel& m = page_.model();
  const int style = page_.nEditorKind() != kNoEditor ? m.current() : page_.selection();
  // The style's file must still open before anything is written. The factory settings have no row
  // in the list and skip this check.
  if (m.count() > 0 && style >= 0 && style < m.count() && !FileOpens(m.Path(style))) {
    prompt.Show(caption, S(kStrStyleFileMissing), true);
    FocusField(Hwnd(), IDCANCEL);
    return;
  }
  if (ut::bUtIsBadFileName(platform::cp932::FromUtf16(file))) {
    prompt.Show(caption, S(kStrFileNameBad), true);
    FocusField(Hwnd(), 1115);
    return;
  }
  // Asked last, when nothing else stands against the output; a No puts the focus on the run button
  // and writes nothing.
  if (platform::FileExists(file) && !prompt.AskYesNo(caption, S(kStrFileExistsOverwrite2))) {
    FocusField(Hwnd(), 1117);
    return;
  }
  // Romaji goes before keys, both with the same file name. A part that fails ends the run there
  // and leaves the dialog open; a part that is not offered is passed over.
  if (exportRomaji_ && !exportRomaji_(file)) return;
  if (exportKeys_ && !exportKeys_(file)) return;
  End(IDOK);
}

bool CStyleTextOutDlg::OnCommand(int id, int code, HWND control) {
  switch (id) {
    case 1093: {
      const PROPGLOBALS& g = PropGlobals();
      std::u16string start = Text16(*this, 1115);
      // With an empty field, a per-user installation starts browsing in the private folder.
      if (start.empty() && g.libPerUser) start = g.privateFolder;
      BrowseInto(Hwnd(), browser_, 1115, kStrBrowseTextFile, kStrTextFileFilter, start);
      return true;
    }
    case 1117:
    // Enter does the same as the run button.
    case IDOK:
      Execute();
      return true;
    default:
      return CStyleDialog::OnCommand(id, code, control);
  }
}

DWORD CStyleTextOutDlg::HelpTopic(int) const { return kTextOutTopic; }

}  // namespace ovra::settings
