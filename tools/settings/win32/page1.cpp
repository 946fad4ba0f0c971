/*
 * Moves conversion options between a settings file or the running module, one in-memory record,
 * and the controls of a page and its detail dialogs. Tables pair control ids with record fields,
 * and shared helpers walk them to fill, show and collect controls, so a plain new option is mostly
 * a table entry. Loading sets the working record and a snapshot for detecting edits, beside a copy
 * of the reset values. Detail dialogs get a pointer to the working record, so an accepted one
 * changes it before anything is applied. Lists must be filled before values are shown, and
 * controls collected before the record is compared or saved.
 */
#include "tools/settings/win32/page1.h"

#include <initializer_list>
#include <memory>
#include <new>
#include <vector>

#include "tools/settings/env_profiles.h"
#include "tools/settings/prop_globals.h"
#include "tools/settings/settings_string_ids.h"
#include "tools/settings/win32/prop_shared.h"

namespace ovra::settings {

namespace {

// The cast relies on wchar_t being 16 bits wide on Windows, the same as char16_t; no text is
// converted or copied.
const wchar_t* W(const char16_t* s) { return reinterpret_cast<const wchar_t*>(s); }

// Fields 88 and 89 are the record's two 32-bit fields; every other field is a 16-bit one.
int FieldOf(const CONVOPTIONS1& r, int field) {
  if (field == 88) return r.commitSave;
  if (field == 89) return r.predictFreq;
  return r[field];
}
// The counterpart of FieldOf: fields 88 and 89 keep the full int, any other value is narrowed to
// 16 bits.
void SetFieldOf(CONVOPTIONS1* r, int field, int value) {
  if (field == 88) {
    r->commitSave = value;
  } else if (field == 89) {
    r->predictFreq = value;
  } else {
    (*r)[field] = static_cast<int16_t>(value);
  }
}

// Field by field: the record has padding between its parts, so no byte comparison.
bool SameRecord(const CONVOPTIONS1& a, const CONVOPTIONS1& b) {
  // The bounds are the record's first and last field numbers. A field added past 89 needs a higher
  // bound here, or a change to it would count neither as an edit nor as a difference from the
  // defaults.
  for (int f = 1; f <= 89; ++f) {
    if (FieldOf(a, f) != FieldOf(b, f)) return false;
  }
  return true;
}

// A drop-down list whose item index is the field's value.
struct ListField {
  int id;
  int field;
  std::vector<const char16_t*> items;
};
// A check box holding a 0/1 field.
struct CheckField {
  int id;
  int field;
};

// The list tables below copy these two vectors while the program's globals are being constructed.
// Globals in one source file are built in order of definition, so both must stay above the tables
// that use them.
const std::vector<const char16_t*> kYesNo = {u"しない", u"する"};
const std::vector<const char16_t*> kWidthItems = {u"しない", u"半角", u"全角", u"学習"};

// Must run before ShowLists, because selecting an index in an empty list fails. The order of the
// items is the meaning of the stored value, so inserting one in the middle would change what
// existing settings select.
void FillLists(HWND dialog, const std::vector<ListField>& lists) {
  for (const ListField& l : lists) {
    HWND list = GetDlgItem(dialog, l.id);
    SendMessageW(list, CB_RESETCONTENT, 0, 0);
    for (const char16_t* item : l.items) SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(W(item)));
  }
}

// A value outside the list shows no selection.
void ShowLists(HWND dialog, const std::vector<ListField>& lists, const CONVOPTIONS1& r) {
  for (const ListField& l : lists) SendDlgItemMessageW(dialog, l.id, CB_SETCURSEL, FieldOf(r, l.field), 0);
}

// A list without a selection leaves its field as it was.
void CollectLists(HWND dialog, const std::vector<ListField>& lists, CONVOPTIONS1* r) {
  for (const ListField& l : lists) {
    // CB_GETCURSEL gives -1 when nothing is selected. A field holding 5 behind a two-item list
    // therefore shows blank, reads back as -1 and stays 5, so an unknown value survives being
    // displayed.
    const LRESULT i = SendDlgItemMessageW(dialog, l.id, CB_GETCURSEL, 0, 0);
    if (i >= 0) SetFieldOf(r, l.field, static_cast<int>(i));
  }
}

// Indexes the record directly instead of going through FieldOf, so a check table must not name
// field 88 or 89; both belong to lists.
void ShowChecks(HWND dialog, const std::vector<CheckField>& checks, const CONVOPTIONS1& r) {
  for (const CheckField& c : checks) CheckDlgButton(dialog, c.id, r[c.field] != 0 ? BST_CHECKED : BST_UNCHECKED);
}

void CollectChecks(HWND dialog, const std::vector<CheckField>& checks, CONVOPTIONS1* r) {
  for (const CheckField& c : checks) (*r)[c.field] = IsDlgButtonChecked(dialog, c.id) == BST_CHECKED ? 1 : 0;
}

// The page's controls.
const std::vector<ListField> kPageLists = {
    {1000, 1, {u"Ｒ漢", u"ｶﾅ漢"}},
    {1001, 2, {u"あ", u"ア", u"ｱ", u"Ａ(ア)", u"A(ｱ)"}},
    {1002, 3, {u"連文節", u"複合語", u"自動"}},
    {1078, 5, {u"固有名詞優先", u"氏名優先", u"地名優先"}},
    {1076, 4, kYesNo},
    {1003, 6, {u"本則", u"省く", u"送る", u"全て"}},
    {1025, 7, {u"．", u"。"}},
    {1026, 8, {u"，", u"、"}},
    {1015, 10, {u"／", u"・"}},
    {1016, 9, {u"［］", u"「」"}},
};
// These are page controls only. The detail dialogs have their own tables for the fields they edit,
// and the page's collecting step leaves those fields alone.
const std::vector<CheckField> kPageChecks = {
    {1017, 11}, {1043, 22}, {1045, 36}, {1047, 81}, {1159, 86}, {1525, 87},
};
// The 設定 buttons that follow their check boxes.
constexpr int kSettingButtons[][2] = {{1017, 1013}, {1043, 1044}, {1045, 1046}, {1047, 1048}};
constexpr int kResetButton = 1087;

// Control ids are unique only within one dialog: 1026 is a check box for field 14 here but a
// drop-down list for field 8 on the page. Each table must be used with the window it was written
// for.
const std::vector<CheckField> kAssistChecks = {
    {1023, 12}, {1024, 13}, {1026, 14}, {1027, 15}, {1028, 16},
    {1029, 17}, {1002, 18}, {1003, 19}, {1004, 20}, {1005, 21},
};

const std::vector<CheckField> kProofChecks = {{1060, 23}, {1061, 24}, {1062, 25}, {1063, 26}};
const std::vector<ListField> kProofLists = {
    {1004, 27, {u"しない", u"する(指摘)", u"する(訂正)"}},
    {1005, 28, {u"しない", u"する(文体変化時)", u"する(である調)", u"する(ですます調)"}},
    {1006, 29, kYesNo},
    {1064, 30, kYesNo},
    {1393, 31, kYesNo},
    {1394, 32, kYesNo},
    {1395, 33, kYesNo},
    {1396, 34, {u"しない", u"JISｺｰﾄﾞ以外", u"ｼﾌﾄJISｺｰﾄﾞ以外", u"外字", u"ｼﾌﾄJISｺｰﾄﾞ以外+外字"}},
    {1397, 35, {u"しない", u"する", u"する(自動)"}},
};

const std::vector<ListField> kWidthLists = {
    {1397, 37, kWidthItems}, {1398, 38, kWidthItems}, {1399, 39, kWidthItems},
    {1184, 40, kYesNo},      {1185, 41, kYesNo},      {1400, 42, kYesNo},
};
// Row r has its list at 1402 + r and its label at 1474 + r, so row 8, the parentheses, uses 1410
// and 1482. The template has to number both runs without gaps, in the order of kRows.
constexpr int kFirstRowList = 1402;
constexpr int kFirstRowLabel = 1474;
// The rows of the symbol group by code: four rows are pairs shown by their opening symbol.
constexpr uint8_t kRows[kWidthRows][2] = {
    {0x20, 0}, {0x21, 0}, {0x22, 0}, {0x23, 0}, {0x24, 0}, {0x25, 0}, {0x26, 0},
    {0x27, 0}, {0x28, 0x29}, {0x2A, 0}, {0x2B, 0}, {0x2C, 0}, {0x2D, 0}, {0x2E, 0},
    {0x2F, 0}, {0x3A, 0}, {0x3B, 0}, {0x3C, 0}, {0x3E, 0}, {0x3D, 0}, {0x3F, 0},
    {0x40, 0}, {0x5B, 0x5D}, {0x5C, 0}, {0x5E, 0}, {0x5F, 0}, {0x60, 0}, {0x7C, 0},
    {0x7B, 0x7D}, {0x7E, 0}, {0xA1, 0}, {0xA4, 0}, {0xA5, 0}, {0xA2, 0xA3},
};
// The four buttons that set every symbol row.
constexpr int kAllRowsButtons[][2] = {{1401, 1}, {1055, 2}, {1436, 3}, {1056, 0}};

// The record field of a symbol, or 0 for a byte that is none of the 38.
int SymbolField(uint8_t symbol) {
  // The position in the symbol table is the offset from the first symbol field. Callers index the
  // record with the result unchecked, so each nonzero byte in kRows has to be in that table.
  for (int i = 0; i < kWidthSymbols; ++i) {
    if (WidthSymbols()[i] == symbol) return kFirstSymbolField + i;
  }
  return 0;
}

const std::vector<CheckField> kPunctChecks = {{1010, 82}, {1011, 83}, {1012, 84}, {1013, 85}};

// These two lists edit the 32-bit fields, which is why the list helpers go through FieldOf and
// SetFieldOf rather than index the record.
const std::vector<ListField> kPredictLists = {
    {1532, 89, {u"低", u"中", u"高"}},
    {1531, 88, {u"しない", u"ﾒﾓﾘ", u"する(学習のみ)", u"する(全て)"}},
};
constexpr int kClearHistoryButton = 1528;
// The outside library's call that clears the running module's commit history (on H only).
constexpr int kClearCommitHistory = 197;

// Control / help-topic pairs of each dialog, ending in 0, 0. The topics belong to the help file.
const DWORD kPageHelp[] = {1000, 2, 1001, 3, 1002, 4, 1078, 5, 1076, 6, 1003, 7,
                           1025, 8, 1026, 9, 1015, 10, 1016, 11, 1017, 12, 1013, 13,
                           1043, 14, 1044, 15, 1045, 16, 1046, 17, 1047, 18, 1048, 19,
                           1525, 20, 1526, 21, 1159, 22, 1087, 23, 0, 0};
const DWORD kAssistHelp[] = {1101, 24, 1023, 25, 1024, 26, 1026, 27, 1027, 28, 1028, 29, 1029, 30,
                             1002, 31, 1003, 32, 1004, 33, 1005, 34, 0, 0};
const DWORD kProofHelp[] = {1060, 35, 1061, 35, 1062, 35, 1063, 35, 1004, 36, 1005, 37, 1006, 38,
                            1064, 39, 1393, 40, 1394, 41, 1395, 42, 1396, 43, 1397, 44, 0, 0};
const DWORD kWidthHelp[] = {1397, 47, 1398, 48, 1399, 49, 1067, 50, 1436, 51, 1401, 52,
                            1055, 53, 1056, 54, 1184, 55, 1185, 56, 1400, 57, 0, 0};
const DWORD kPunctHelp[] = {1010, 58, 1011, 59, 1012, 60, 1013, 61, 0, 0};
const DWORD kPredictHelp[] = {1532, 62, 1531, 63, 1528, 64, 0, 0};

// Whether the font draws anything of the text: a face without a visible glyph for a symbol
// (a substitute font can lack one) would leave its row label blank.
bool DrawsInk(HFONT font, const wchar_t* text) {
  // Draws the text in black on a white off-screen bitmap and looks for a pixel that is no longer
  // white. Text that measures zero in either direction counts as drawing nothing.
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HGDIOBJ oldFont = SelectObject(dc, font);
  SIZE size = {};
  GetTextExtentPoint32W(dc, text, lstrlenW(text), &size);
  bool ink = false;
  if (size.cx > 0 && size.cy > 0) {
    // Made compatible with the screen, not the memory DC: a new memory DC holds a monochrome
    // bitmap, and a bitmap made to match it would be monochrome too.
    HBITMAP bitmap = CreateCompatibleBitmap(screen, size.cx, size.cy);
    HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
    PatBlt(dc, 0, 0, size.cx, size.cy, WHITENESS);
    SetTextColor(dc, RGB(0, 0, 0));
    SetBkMode(dc, TRANSPARENT);
    TextOutW(dc, 0, 0, text, lstrlenW(text));
    for (int y = 0; y < size.cy && !ink; ++y) {
      for (int x = 0; x < size.cx && !ink; ++x) ink = GetPixel(dc, x, y) != RGB(255, 255, 255);
    }
    // A bitmap cannot be deleted while it is selected into a DC, so the old one goes back first.
    // The font is likewise deselected below, but it stays the caller's to delete.
    SelectObject(dc, oldBitmap);
    DeleteObject(bitmap);
  }
  SelectObject(dc, oldFont);
  DeleteDC(dc);
  ReleaseDC(nullptr, screen);
  return ink;
}

// The running module, when the live link is on.
WideOptionsLive* Live() { return PropGlobals().liveLink == 1 ? PropLiveOptions() : nullptr; }

}  // namespace

// --- the detail dialogs ---

BOOL CPage1SubDialog::OnInitDialog() {
  SetWindowLongW(Hwnd(), GWL_EXSTYLE, GetWindowLongW(Hwnd(), GWL_EXSTYLE) | WS_EX_CONTEXTHELP);
  // Windows caches frame styles; SWP_FRAMECHANGED makes it recalculate the frame so that the help
  // button added above appears. The other flags keep position, size and stacking order.
  SetWindowPos(Hwnd(), nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
  // Over the page that opened it.
  if (HWND owner = GetWindow(Hwnd(), GW_OWNER)) {
    RECT area;
    GetWindowRect(owner, &area);
    wui::CenterInRect(Hwnd(), area);
  }
  // Show is the derived dialog's override. A dialog with lists fills them before calling this base
  // method, otherwise the selections made here would find no items.
  Show();
  return TRUE;
}

// OK copies the controls into the record while the window still exists, then closes it. Cancel is
// not taken here, so it reaches no Collect and the record stays as it was.
bool CPage1SubDialog::OnCommand(int id, int code, HWND) {
  if (id == IDOK && code == BN_CLICKED) {
    Collect();
    End(IDOK);
    return true;
  }
  // 9 is the standard IDHELP. A dialog that keeps the base topic of 0, such as CPunctConvDlg,
  // leaves the button unhandled.
  if (id == 9 && code == BN_CLICKED && HelpTopic() != 0) {
    PropHelpTopic(Hwnd(), HelpTopic());
    return true;
  }
  return false;
}

INT_PTR CPage1SubDialog::OnMessage(UINT msg, WPARAM wp, LPARAM lp, bool* handled) {
  return HandleHelpMessage(msg, wp, lp, HelpIds(), handled);
}

const DWORD* CInputAssistDlg::HelpIds() const { return kAssistHelp; }
void CInputAssistDlg::Show() { ShowChecks(Hwnd(), kAssistChecks, *record_); }
void CInputAssistDlg::Collect() { CollectChecks(Hwnd(), kAssistChecks, record_); }

const DWORD* CProofreadDlg::HelpIds() const { return kProofHelp; }
// The lists get their items first, because the base method ends by selecting the current values in
// them.
BOOL CProofreadDlg::OnInitDialog() {
  FillLists(Hwnd(), kProofLists);
  return CPage1SubDialog::OnInitDialog();
}
void CProofreadDlg::Show() {
  ShowChecks(Hwnd(), kProofChecks, *record_);
  ShowLists(Hwnd(), kProofLists, *record_);
}
void CProofreadDlg::Collect() {
  CollectChecks(Hwnd(), kProofChecks, record_);
  CollectLists(Hwnd(), kProofLists, record_);
}

// A std::array of handles starts with indeterminate values. OnInitDialog and the WM_DESTROY
// cleanup both test for null, so the handles must be cleared before the window exists.
CWidthConvDlg::CWidthConvDlg(CONVOPTIONS1* record) : CPage1SubDialog(record) { fonts_.fill(nullptr); }

const DWORD* CWidthConvDlg::HelpIds() const { return kWidthHelp; }

std::array<uint8_t, 2> CWidthConvDlg::RowSymbols(int row) { return {kRows[row][0], kRows[row][1]}; }

BOOL CWidthConvDlg::OnInitDialog() {
  FillLists(Hwnd(), kWidthLists);
  for (int r = 0; r < kWidthRows; ++r) {
    HWND list = Item(kFirstRowList + r);
    SendMessageW(list, CB_RESETCONTENT, 0, 0);
    for (const char16_t* item : kWidthItems) SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(W(item)));
    // A single symbol is easier to tell apart in the Mincho face; the space and the pairs keep
    // the dialog's font.
    if (r == 0 || kRows[r][1] != 0 || fonts_[r] != nullptr) continue;
    HWND label = Item(kFirstRowLabel + r);
    LOGFONTW lf = {};
    HFONT base = reinterpret_cast<HFONT>(SendMessageW(label, WM_GETFONT, 0, 0));
    // No font handle means the label uses the system font. Such a label keeps it, since there is
    // no description to derive a new font from.
    if (base == nullptr || GetObjectW(base, sizeof lf, &lf) == 0) continue;
    lstrcpynW(lf.lfFaceName, L"ＭＳ 明朝", LF_FACESIZE);
    // Only the face name differs from the label's own font, so height and weight carry over. The
    // handle is kept even when the ink test below rejects it, and is released with the others on
    // WM_DESTROY.
    fonts_[r] = CreateFontIndirectW(&lf);
    wchar_t text[8] = L"";
    GetWindowTextW(label, text, 8);
    if (fonts_[r] != nullptr && DrawsInk(fonts_[r], text)) {
      SendMessageW(label, WM_SETFONT, reinterpret_cast<WPARAM>(fonts_[r]), FALSE);
    }
  }
  return CPage1SubDialog::OnInitDialog();
}

// The four buttons change just the selections of the 34 symbol rows; the six lists above them stay
// as they are. The record follows on OK, so Cancel still undoes a press.
bool CWidthConvDlg::OnCommand(int id, int code, HWND control) {
  for (const auto& b : kAllRowsButtons) {
    if (id == b[0] && code == BN_CLICKED) {
      for (int r = 0; r < kWidthRows; ++r) SendDlgItemMessageW(Hwnd(), kFirstRowList + r, CB_SETCURSEL, b[1], 0);
      return true;
    }
  }
  return CPage1SubDialog::OnCommand(id, code, control);
}

INT_PTR CWidthConvDlg::OnMessage(UINT msg, WPARAM wp, LPARAM lp, bool* handled) {
  // WM_SETFONT does not hand the font to the label, so the dialog has to delete the ones it made.
  // Clearing each handle prevents a second deletion and lets a reopened window build its fonts
  // again.
  if (msg == WM_DESTROY) {
    for (HFONT& font : fonts_) {
      if (font != nullptr) DeleteObject(font);
      font = nullptr;
    }
  }
  return CPage1SubDialog::OnMessage(msg, wp, lp, handled);
}

void CWidthConvDlg::Show() {
  ShowLists(Hwnd(), kWidthLists, *record_);
  for (int r = 0; r < kWidthRows; ++r) {
    // A pair shows the value of its opening symbol. If 0x28 holds 1 and 0x29 holds 2, the row
    // shows item 1.
    SendDlgItemMessageW(Hwnd(), kFirstRowList + r, CB_SETCURSEL, (*record_)[SymbolField(kRows[r][0])], 0);
  }
}

// The selected value goes to both symbols of a pair, so OK makes them equal even if they differed
// before and the row was not touched: 1 and 2 in the example of Show become 1 and 1.
void CWidthConvDlg::Collect() {
  CollectLists(Hwnd(), kWidthLists, record_);
  for (int r = 0; r < kWidthRows; ++r) {
    const LRESULT v = SendDlgItemMessageW(Hwnd(), kFirstRowList + r, CB_GETCURSEL, 0, 0);
    // A row without a selection keeps the stored values of its symbols.
    if (v < 0) continue;
    for (uint8_t symbol : kRows[r]) {
      if (symbol != 0) (*record_)[SymbolField(symbol)] = static_cast<int16_t>(v);
    }
  }
}

const DWORD* CPunctConvDlg::HelpIds() const { return kPunctHelp; }
void CPunctConvDlg::Show() { ShowChecks(Hwnd(), kPunctChecks, *record_); }
void CPunctConvDlg::Collect() { CollectChecks(Hwnd(), kPunctChecks, record_); }

const DWORD* CPredictDlg::HelpIds() const { return kPredictHelp; }
BOOL CPredictDlg::OnInitDialog() {
  FillLists(Hwnd(), kPredictLists);
  return CPage1SubDialog::OnInitDialog();
}
void CPredictDlg::Show() { ShowLists(Hwnd(), kPredictLists, *record_); }
void CPredictDlg::Collect() { CollectLists(Hwnd(), kPredictLists, record_); }

bool CPredictDlg::OnCommand(int id, int code, HWND control) {
  if (id == kClearHistoryButton && code == BN_CLICKED) {
    // The history is cleared at once, whatever the live link says and whatever closes the
    // dialog afterwards; the button cannot be pressed twice.
    if (WideOptionsLive* live = PropLiveOptions()) live->Get(kClearCommitHistory);
    HWND button = Item(kClearHistoryButton);
    // Disabling the button while it has the focus would leave the keyboard without a target. So it
    // first loses its default look, OK becomes the default button and takes the focus, and only
    // then is it disabled.
    SendMessageW(button, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
    SendMessageW(Hwnd(), DM_SETDEFID, IDOK, 0);
    SendMessageW(Hwnd(), WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(Item(IDOK)), TRUE);
    EnableWindow(button, FALSE);
    return true;
  }
  return CPage1SubDialog::OnCommand(id, code, control);
}

// --- the page ---

CInputConvPage1::CInputConvPage1() {
  // The three records start equal, so a page whose window was never created and which has loaded
  // nothing reports no modification.
  ResetConvOptions1(&value_);
  defaults_ = value_;
  snapshot_ = value_;
}

bool CInputConvPage1::CreatePage(HINSTANCE instance, HWND parent) {
  return Create(instance, MAKEINTRESOURCEW(kPage1Template), parent) != nullptr;
}

const DWORD* CInputConvPage1::HelpIds() const { return kPageHelp; }

// Fills the record from the running module if asked for and available, otherwise from the current
// file. The snapshot is taken last, so later edits are measured against what was loaded rather
// than against the defaults.
void CInputConvPage1::Load(bool fromLive) {
  ResetConvOptions1(&value_);
  defaults_ = value_;
  const std::u16string& file = PropGlobals().currentFile;
  if (WideOptionsLive* live = fromLive ? Live() : nullptr) {
    GetLiveConvOptions1(*live, &value_, file);
  } else {
    // A file that is not a settings file leaves the reset values.
    ReadConvOptions1File(&value_, file);
  }
  snapshot_ = value_;
}

BOOL CInputConvPage1::OnInitDialog() {
  // A profile switch before the window existed has already loaded the record, possibly from the
  // file on purpose. Loading again from the live module would replace that choice.
  if (!reloadPending_) Load(true);
  FillLists(Hwnd(), kPageLists);
  ShowValue();
  // The snapshot still equals the working record here, so the reset button starts disabled when
  // there is nothing to reset.
  if (SameRecord(defaults_, snapshot_)) EnableWindow(Item(kResetButton), FALSE);
  initialised_ = true;
  // PreTranslateMessage uses these ids to decide which buttons take Enter. A new push button on
  // the page has to be added here, and the array size in the class raised.
  pushButtons_ = {1013, 1044, 1046, 1048, kResetButton, 1526};
  return TRUE;
}

void CInputConvPage1::ShowValue() {
  ShowLists(Hwnd(), kPageLists, value_);
  ShowChecks(Hwnd(), kPageChecks, value_);
  // Must come last, because it reads the states just placed in the controls, not the record.
  EnableDependents();
}

void CInputConvPage1::EnableDependents() {
  // Index 1 is 複合語, the second item of list 1002; list 1078 is enabled for that choice alone. A
  // disabled list is still collected, so its value is kept.
  EnableWindow(Item(1078), SendDlgItemMessageW(Hwnd(), 1002, CB_GETCURSEL, 0, 0) == 1);
  for (const auto& pair : kSettingButtons) EnableWindow(Item(pair[1]), IsChecked(pair[0]));
}

void CInputConvPage1::CollectControls() {
  // Before the window exists there are no controls to read, and the record stays as loaded. This
  // lets bIsModified and bApply run on a page that was never opened.
  if (!created()) return;
  CollectLists(Hwnd(), kPageLists, &value_);
  CollectChecks(Hwnd(), kPageChecks, &value_);
}

// Enables 初期値に戻す once the record, as the page last collected it or a detail dialog left
// it, differs from the defaults; it is never disabled here.
void CInputConvPage1::EnableResetWhenChanged() {
  if (initialised_ && !SameRecord(value_, defaults_)) EnableWindow(Item(kResetButton), TRUE);
}

// Completes a profile switch by showing the record that OnProfileSwitched loaded. Without a window
// it returns with the flag still set, so that OnInitDialog knows the record is already loaded.
void CInputConvPage1::Refresh() {
  if (!reloadPending_ || !created()) return;
  ShowValue();
  // Unlike EnableResetWhenChanged, this can also disable the button, since the new profile may
  // equal the defaults.
  EnableWindow(Item(kResetButton), !SameRecord(value_, defaults_));
  reloadPending_ = false;
}

bool CInputConvPage1::bIsModified() {
  CollectControls();
  return !SameRecord(value_, snapshot_);
}

// Loads the record but does not touch the controls, which keep showing the previous profile until
// Refresh runs.
void CInputConvPage1::OnProfileSwitched(bool start) {
  Load(start);
  reloadPending_ = true;
}

bool CInputConvPage1::bApply() {
  CollectControls();
  const std::u16string& file = PropGlobals().currentFile;
  // The running module gets the values before the file is tried, so a failed write below returns
  // false with the live change already made.
  if (WideOptionsLive* live = Live()) SetLiveConvOptions1(*live, value_, file);
  if (PropGlobals().writesFile()) {
    // A settings file that cannot be written keeps the dialog open instead of losing the
    // changes silently.
    if (!bEnsureEnvIdentities(PropGlobals()) || WriteConvOptions1File(value_, file) != 1) {
      return false;
    }
    fileWritten_ = true;
  }
  return true;
}

// Sends the record as it stands, without collecting first; a control changed since the last
// collection is not included.
void CInputConvPage1::PushLive() {
  if (WideOptionsLive* live = Live()) SetLiveConvOptions1(*live, value_, PropGlobals().currentFile);
}

// With created set, the page's current edits are written to the path. Otherwise the record is read
// afresh from the module or the current file and copied there, which replaces the working record.
bool CInputConvPage1::bWriteToFile(const std::u16string& path, bool created, bool start) {
  if (created) {
    CollectControls();
  } else {
    ResetConvOptions1(&value_);
    const std::u16string& file = PropGlobals().currentFile;
    if (WideOptionsLive* live = start ? Live() : nullptr) {
      GetLiveConvOptions1(*live, &value_, file);
    } else if (ReadConvOptions1File(&value_, file) != 1) {
      // Nothing is written when the source cannot be read. Load differs: it accepts such a file
      // and keeps the reset values.
      return false;
    }
  }
  return WriteConvOptions1File(value_, path) == 1;
}

// The reset button is the page's last Tab stop while enabled. A disabled window cannot take the
// focus, so check box 1159 stands in for it.
HWND CInputConvPage1::LastControl() const {
  return IsWindowEnabled(Item(kResetButton)) ? Item(kResetButton) : Item(1159);
}

void CInputConvPage1::FocusEdge(bool last) { SetFocus(last ? LastControl() : Item(1000)); }

void CInputConvPage1::RestoreDefaults() {
  // Read before ShowValue, which may disable the very button that has the focus.
  HWND focus = GetFocus();
  // Replaces the whole record, including the fields edited in the detail dialogs. Nothing is saved
  // or sent to the module by this.
  value_ = defaults_;
  ShowValue();
  // A 設定 button the defaults disable hands the focus to its check box.
  if (focus == Item(1046)) SetFocus(Item(1045));
  if (focus == Item(1048)) SetFocus(Item(1047));
}

void CInputConvPage1::OpenSubDialog(int button) {
  struct Kind {
    int button;
    int templateId;
    const char16_t* caption;
  };
  static const Kind kKinds[] = {
      {1013, kInputAssistTemplate, u"入力支援 設定"},
      {1044, kProofreadTemplate, u"校正支援 設定"},
      {1046, kWidthConvTemplate, u"半角全角変換 設定"},
      {1048, kPunctConvTemplate, u"句読点変換 設定"},
      {1526, kPredictTemplate, u"省入力／推測変換 設定"},
  };
  for (const Kind& k : kKinds) {
    if (k.button != button) continue;
    std::unique_ptr<CPage1SubDialog> dialog;
    // The dialogs receive the address of the page's own record, so an OK is visible to the page at
    // once. The default branch can only be 1526, since the loop reaches this point just for ids in
    // the table.
    switch (button) {
      case 1013: dialog.reset(new (std::nothrow) CInputAssistDlg(&value_)); break;
      case 1044: dialog.reset(new (std::nothrow) CProofreadDlg(&value_)); break;
      case 1046: dialog.reset(new (std::nothrow) CWidthConvDlg(&value_)); break;
      case 1048: dialog.reset(new (std::nothrow) CPunctConvDlg(&value_)); break;
      default: dialog.reset(new (std::nothrow) CPredictDlg(&value_)); break;
    }
    // The nothrow allocation returns null on failure, which becomes a message captioned with the
    // dialog's name instead of an exception passing through the window procedure.
    if (!dialog) {
      MessageBeep(0);
      nMessageBoxRes(Hwnd(), kStrNoMemory, k.caption, MB_OK | MB_ICONWARNING);
      return;
    }
    // DoModal returns after the dialog closes, and -1 reports that it could not be shown. OK and
    // Cancel need no distinction here, because OK has already written to the record.
    if (dialog->DoModal(PropInstance(), MAKEINTRESOURCEW(k.templateId), Hwnd()) == -1) {
      MessageBeep(0);
      nMessageBoxRes(Hwnd(), kStrCannotStart, k.caption, MB_OK | MB_ICONWARNING);
    }
    return;
  }
}

bool CInputConvPage1::OnCommand(int id, int code, HWND) {
  if (id == IDOK || id == IDCANCEL) {
    // Enter or Escape that no control took belongs to the main dialog.
    PostMessageW(GetParent(Hwnd()), WM_COMMAND, id, 0);
    return true;
  }
  if (code == CBN_SELCHANGE) {
    // List 1002 decides whether list 1078 is usable, so the dependents are updated when its
    // selection changes.
    if (id == 1002) EnableDependents();
    for (int list : {1000, 1001, 1002, 1003, 1015, 1016, 1025, 1026, 1076, 1078}) {
      if (id == list) EnableResetWhenChanged();
    }
    return true;
  }
  if (code != BN_CLICKED) return false;
  switch (id) {
    case 1017:
    case 1043:
    case 1045:
    case 1047:
      EnableDependents();
      EnableResetWhenChanged();
      return true;
    case 1159:
      EnableResetWhenChanged();
      return true;
    case 1525:
      return true;
    case 1013:
    case 1044:
    case 1046:
    case 1048:
    case 1526:
      OpenSubDialog(id);
      return true;
    case kResetButton:
      RestoreDefaults();
      return true;
    default:
      return false;
  }
}

INT_PTR CInputConvPage1::OnMessage(UINT msg, WPARAM wp, LPARAM lp, bool* handled) {
  return HandleHelpMessage(msg, wp, lp, HelpIds(), handled);
}

bool CInputConvPage1::PreTranslateMessage(MSG* msg) {
  if (!created() || msg->message != WM_KEYDOWN) return false;
  if (msg->wParam == VK_RETURN) {
    // A page button acts on Enter instead of the main dialog's default button.
    if (GetParent(msg->hwnd) != Hwnd()) return false;
    const int id = GetDlgCtrlID(msg->hwnd);
    for (int button : pushButtons_) {
      if (button == id) {
        // Posted rather than sent, so the command, which may open a modal dialog, runs after this
        // message has been dealt with.
        PostMessageW(Hwnd(), WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(msg->hwnd));
        return true;
      }
    }
    // Enter on any other control is left to the dialog manager.
    return false;
  }
  if (msg->wParam != VK_TAB) return false;
  // Ctrl+Tab switches tabs: the main dialog's own pre-translation takes it.
  if (GetKeyState(VK_CONTROL) < 0) return false;
  // Tab is taken only at the page's edges, to pass the focus to the main dialog: Shift+Tab on the
  // first list goes to its control 1000, Tab on the last control to its OK button. Between the
  // edges the dialog manager moves the focus as usual.
  HWND main = GetParent(Hwnd());
  if (GetKeyState(VK_SHIFT) < 0) {
    if (GetFocus() != Item(1000)) return false;
    SetFocus(GetDlgItem(main, 1000));
    return true;
  }
  if (GetFocus() != LastControl()) return false;
  SetFocus(GetDlgItem(main, IDOK));
  return true;
}

}  // namespace ovra::settings
