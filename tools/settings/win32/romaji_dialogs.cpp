/*
 * Lets the user edit a style's romaji table: a list of entries with add, change, delete, search,
 * special rules, loading from another style and text export. The editor dialog works on the shared
 * working table through editor_, and its two child dialogs change that table or hand back rule
 * flags. After a change the list is rebuilt from the table, so rows_ and the list control stay in
 * step. OK copies the working table to the committed one and Cancel copies it back. The style file
 * itself is written from the committed table by bWrite, or through the host's new-style dialog
 * when the style being edited may not be overwritten.
 */
#include "tools/settings/win32/romaji_dialogs.h"

#include <commctrl.h>

#include <algorithm>
#include <cstring>

#include "platform/cp932.h"
#include "platform/file.h"
// The profile reader of platform/, not the system's.
#undef GetProfileString
#include "platform/profile.h"
#include "tools/settings/prop_globals.h"
#include "tools/settings/settings_strings.h"
#include "tools/settings/style_file.h"
#include "tools/settings/style_page_model.h"
#include "tools/settings/style_tables.h"
#include "tools/settings/win32/prop_main.h"
#include "tools/settings/win32/prop_shared.h"
#include "tools/settings/win32/style_editor_shared.h"
#include "tools/settings/win32/wide_text.h"

namespace ovra::settings {
namespace {

// The buffer has one extra place for the terminator GetWindowTextW writes. The text is then cut to
// the count really copied, so an empty window or a failed read gives an empty string.
std::u16string WindowText16(HWND window) {
  const int n = GetWindowTextLengthW(window);
  std::wstring text(static_cast<size_t>(n) + 1, L'\0');
  const int got = n > 0 ? GetWindowTextW(window, &text[0], n + 1) : 0;
  text.resize(got > 0 ? static_cast<size_t>(got) : 0);
  return std::u16string(text.begin(), text.end());
}

// Table entries are half-width bytes; the user sees them in full-width form.
std::u16string Shown(const std::string& bytes) {
  return platform::cp932::ToUtf16(RomajiToFullWidth(bytes));
}

const char16_t kSpecialCaption[] = u"ローマ字特殊設定";
const char16_t kShiftAlphaQuestion[] =
    u"「Shift+A～Zで英字入力」を\"する\"に設定している場合、\nShiftキー入力規則は無効になります";

// Fields in Shift-JIS bytes: the romaji field takes 8, the kana field and the search 12.
constexpr size_t kRomajiFieldBytes = 8;
constexpr size_t kKanaFieldBytes = 12;
constexpr size_t kSearchBytes = 12;
// These limits count half-width bytes after conversion, so they are separate from the field
// limits: five half-width letters fit the 8 bytes of the romaji field but are still too long here.
constexpr int kRomajiMaxChars = 4;
constexpr int kKanaMaxChars = 6;

constexpr int kListColumnWidth = 150;

// The module's mode words while the entry dialog is open, and each field's own to begin with.
constexpr int kEntryConvMode = 1;
constexpr int kEntrySubMode = 3;
constexpr int kRomajiFieldSubMode = 3;
constexpr int kKanaFieldSubMode = 1;

const DWORD kRomajiEditorHelp[] = {213,  124, 201,  124, 202,  155, 1283, 155, 1210, 156,
                                   1285, 157, 1286, 158, 1006, 159, 1080, 160, 1081, 161,
                                   1007, 162, 0,    0};
const DWORD kSpecialHelp[] = {1229, 165, 1225, 165, 1226, 165, 1227, 165, 1228, 165,
                              1240, 165, 1241, 165, 1242, 165, 1243, 165, 1223, 166,
                              1219, 166, 1218, 166, 1230, 166, 1245, 166, 0,    0};
constexpr DWORD kRomajiEditorTopic = 1059;
constexpr DWORD kSpecialTopic = 1060;

// The check boxes of the special rules: group (0 Shift, 1 nasal) and flag.
struct RuleBox {
  int id;
  int group;
  int flag;
};
// The nasal flags start at 1 because nasal rule 0 has no box. Special() finds that one, and rules
// 4 and 5, by looking in the table.
constexpr RuleBox kRuleBoxes[] = {{1225, 0, 0}, {1226, 0, 1}, {1227, 0, 2}, {1228, 0, 3},
                                  {1219, 1, 1}, {1218, 1, 2}, {1230, 1, 3}};

// The kana column's order; a byte not in it ranks after all of them, by value.
const uint8_t kKanaOrder[] = {
    0xB1, 0xA7, 0xB2, 0xA8, 0xB3, 0xA9, 0xB4, 0xAA, 0xB5, 0xAB, 0xB6, 0xB7, 0xB8, 0xB9, 0xBA, 0xBB,
    0xBC, 0xBD, 0xBE, 0xBF, 0xC0, 0xC1, 0xC2, 0xAF, 0xC3, 0xC4, 0xC5, 0xC6, 0xC7, 0xC8, 0xC9, 0xCA,
    0xCB, 0xCC, 0xCD, 0xCE, 0xCF, 0xD0, 0xD1, 0xD2, 0xD3, 0xD4, 0xAC, 0xD5, 0xAD, 0xD6, 0xAE, 0xD7,
    0xD8, 0xD9, 0xDA, 0xDB, 0xDC, 0xE4, 0xE0, 0xE1, 0xA6, 0xDD, 0xE2, 0xE3, 0xDE, 0xDF};
// KanaRank uses 62 both as its loop limit and as the base for unlisted bytes, so a change to the
// table's length must be made there too.
static_assert(sizeof kKanaOrder == 62);

// The rank is the position in kKanaOrder: 0xB1 gives 0 and 0xA7 gives 1, although 0xA7 is the
// smaller byte. Capitals are folded first, so 'A' and 'a' both become 0x61 and rank 62 + 97 = 159.
int KanaRank(uint8_t b) {
  if (b >= 'A' && b <= 'Z') b = static_cast<uint8_t>(b + 0x20);
  for (int i = 0; i < 62; ++i) {
    if (kKanaOrder[i] == b) return i;
  }
  return 62 + b;
}

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 0x20) : c; }

// Typed text as half-width bytes, character by character: false when a character has no
// half-width form (the conversion would drop it and everything after it).
bool HalfWidthOf(const std::u16string& typed, std::string* out) {
  // On failure *out keeps what was converted before the offending character. bStore measures that
  // part before it looks at the result.
  out->clear();
  for (char16_t c : typed) {
    const std::string one = platform::cp932::FromUtf16(std::u16string(1, c));
    const std::string half = RomajiToHalfWidth(one);
    if (half.empty()) return false;
    *out += half;
  }
  return true;
}

// An empty prefix matches nothing, so a search form that converts to nothing cannot hit every row.
bool PrefixOf(const std::string& prefix, const std::string& text) {
  return !prefix.empty() && text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

// --- The rows and their order ------------------------------------------------------------------

std::vector<RomajiRow> ListedRomajiRows(CRomajiTableEditor& editor) {
  // Leaves out the entries that belong to rules: those with the look-ahead or doubled mark as
  // second byte, and those with the shift mark just before the last byte. The user sees and edits
  // plain entries, while the marked ones stay in the table.
  std::vector<RomajiRow> rows;
  for (int e = 0; e < editor.nCount(); ++e) {
    const std::string r = editor.RomajiAt(e);
    if (r.size() >= 2 && (r[1] == kRomajiLookAhead || r[1] == kRomajiDoubled)) continue;
    if (r.size() >= 2 && r[r.size() - 2] == kRomajiShiftMark) continue;
    rows.push_back({r, editor.ResultAt(e)});
  }
  return rows;
}

// Works out which special rules are on from the marked entries that ListedRomajiRows hides. It
// sets bits and never clears one, so a caller that wants to see a rule gone must empty the flags
// first.
void CollectRuleFlags(CRomajiTableEditor& editor, RomajiRuleFlags* flags) {
  for (int e = 0; e < editor.nCount(); ++e) {
    const std::string r = editor.RomajiAt(e);
    if (r.size() >= 3 && r[1] == kRomajiLookAhead) {
      const char* const kNasal = "bmp";
      const char* at = std::strchr(kNasal, r[2]);
      // The position in "bmp" gives the bit: b sets bit 1, m bit 2 and p bit 3. The zero byte is
      // excluded because strchr would find the string's own terminator.
      if (at != nullptr && r[2] != '\0') flags->nasal |= 1u << (1 + (at - kNasal));
    } else if (r.size() >= 2 && r[r.size() - 2] == kRomajiShiftMark) {
      // The order of the tests matters: the first letter decides before the last one, so an entry
      // that starts with y or t never counts for the z rule. Whatever is left belongs to bit 0.
      if (r[0] == 'y') {
        flags->shift |= 1u << 1;
      } else if (r[0] == 't') {
        flags->shift |= 1u << 2;
      } else if (r.back() == 'z') {
        flags->shift |= 1u << 3;
      } else {
        flags->shift |= 1u << 0;
      }
    }
  }
}

// Compares at most the first seven bytes by rank; when these agree the shorter text comes first.
// One byte against the same byte plus another gives 1 - 2 = -1. Texts that differ only after the
// seventh byte count as equal.
int CompareKanaOrder(const std::string& a, const std::string& b) {
  const size_t n = std::min<size_t>(std::min(a.size(), b.size()), 7);
  for (size_t i = 0; i < n; ++i) {
    const int ra = KanaRank(static_cast<uint8_t>(a[i])), rb = KanaRank(static_cast<uint8_t>(b[i]));
    if (ra != rb) return ra - rb;
  }
  const size_t la = std::min<size_t>(a.size(), 7), lb = std::min<size_t>(b.size(), 7);
  return static_cast<int>(la) - static_cast<int>(lb);
}

// The row's romaji and kana are both compared in full-width form. The typed text is tried as it is
// and again after a trip through half width to full width, so half-width typing also finds the
// row.
bool RomajiRowMatches(const RomajiRow& row, const std::string& typedSjis) {
  const std::string romaji = RomajiToFullWidth(row.romaji);
  const std::string result = RomajiToFullWidth(row.result);
  const std::string wide = RomajiToFullWidth(RomajiToHalfWidth(typedSjis));
  for (const std::string* form : {&typedSjis, &wide}) {
    if (PrefixOf(*form, romaji) || PrefixOf(*form, result)) return true;
  }
  return false;
}

// An open settings dialog is asked first, as its answer takes the place of the value in the file.
// Without one the current settings file decides, and a missing or different value counts as off.
int nShiftAlphaSetting() {
  if (CPropMainDlg* dialog = CurrentPropMainDlg()) return dialog->nGetShiftAlphaSetting();
  const std::u16string v = platform::GetProfileString(u"入力・変換", u"ローマ字シフトキー自動英字入力", u"",
                                                       PropGlobals().currentFile);
  return v == u"する" ? 1 : 0;
}

// --- Add and change -----------------------------------------------------------------------------

CRomajiEntryDlg::CRomajiEntryDlg(CRomajiTableEditor* editor, const RomajiRow* previous)
    : editor_(editor), change_(previous != nullptr) {
  // The row is copied, so it is still there for restoring the table if a change fails.
  if (previous) previous_ = *previous;
}

BOOL CRomajiEntryDlg::OnInitDialog() {
  // Begin is paired with the End call at WM_DESTROY; between them the focus notifications of the
  // two fields are passed on to ime_.
  ime_.Begin(Hwnd(), kEntryConvMode, kEntrySubMode,
             {{kRomajiField, kEntryConvMode, kRomajiFieldSubMode}, {kKanaField, kEntryConvMode, kKanaFieldSubMode}});
  // EM_LIMITTEXT counts characters, not Shift-JIS bytes, so eight full-width characters (16 bytes)
  // can still be typed. bStore cuts the text again by bytes.
  SendMessageW(Item(kRomajiField), EM_LIMITTEXT, kRomajiFieldBytes, 0);
  SendMessageW(Item(kKanaField), EM_LIMITTEXT, kKanaFieldBytes, 0);
  if (change_) {
    SetWindowTextW(Hwnd(), L"ﾛｰﾏ字の変更");
    SetDlgItemTextW(Hwnd(), kRomajiField, W(Shown(previous_.romaji)));
    SetDlgItemTextW(Hwnd(), kKanaField, W(Shown(previous_.result)));
  }
  return TRUE;
}

// The focus moves after the box has closed, so the user lands in the field to correct; 0 leaves
// the focus alone.
void CRomajiEntryDlg::Warn(int stringId, int focus) {
  Beep();
  nMessageBoxRes(Hwnd(), stringId, SettingsString(kStrRomajiCustomCaption),
                 MB_OK | MB_ICONWARNING | MB_TASKMODAL);
  if (focus != 0) SetFocus(Item(focus));
}

// Checks both fields, then puts the entry into the table. False means a message was shown and the
// dialog must stay open. Each field is tested for empty, then for length, then for its characters,
// and the table is not touched until both have passed.
bool CRomajiEntryDlg::bStore() {
  // The fields count Shift-JIS bytes, as the table's limits do.
  const std::u16string romajiText = CutShiftJisBytes(WindowText16(Item(kRomajiField)), kRomajiFieldBytes);
  const std::u16string kanaText = CutShiftJisBytes(WindowText16(Item(kKanaField)), kKanaFieldBytes);
  if (romajiText.empty()) {
    Warn(kStrEnterRomaji, kRomajiField);
    return false;
  }
  if (kanaText.empty()) {
    Warn(kStrEnterKana, kKanaField);
    return false;
  }
  std::string romaji, kana;
  const bool romajiWhole = HalfWidthOf(romajiText, &romaji);
  if (romaji.size() > static_cast<size_t>(kRomajiMaxChars)) {
    Warn(kStrRomajiTooLong, kRomajiField);
    return false;
  }
  // Printable ASCII without the space. A whole conversion of non-empty text yields at least one
  // byte, so romaji[0] below is a real character.
  const bool romajiOk = romajiWhole && std::all_of(romaji.begin(), romaji.end(), [](char c) {
    return static_cast<uint8_t>(c) >= '!' && static_cast<uint8_t>(c) <= '~';
  });
  if (!romajiOk) {
    Warn(kStrRomajiNotLatin, kRomajiField);
    return false;
  }
  const bool kanaWhole = HalfWidthOf(kanaText, &kana);
  if (kana.size() > static_cast<size_t>(kKanaMaxChars)) {
    Warn(kStrKanaTooLong, kKanaField);
    return false;
  }
  // Besides printable ASCII, the result may hold bytes 0xA1 to 0xDF and the five codes 0xE0 to
  // 0xE4, which kKanaOrder also ranks.
  const bool kanaOk = kanaWhole && std::all_of(kana.begin(), kana.end(), [](char c) {
    const uint8_t b = static_cast<uint8_t>(c);
    return (b >= '!' && b <= '~') || (b >= 0xA1 && b <= 0xDF) || (b >= 0xE0 && b <= 0xE4);
  });
  if (!kanaOk) {
    Warn(kStrKanaNotKana, kKanaField);
    return false;
  }
  romajiText_ = romajiText;

  int added = 0;
  if (!change_) {
    added = bAddWithDoubled(*editor_, romaji, kana, 0);
  } else {
    // The doubled entry is touched only when the first letter changes, ignoring case. Changing
    // "ka" to "ki" replaces just that entry; changing "ka" to "sa" deletes the old one with its
    // doubled entry and adds the new one with its own.
    const bool otherLetter = Lower(romaji[0]) != Lower(previous_.romaji[0]);
    const int removed = otherLetter ? bDeleteWithDoubled(*editor_, previous_.romaji)
                                    : editor_->bDelete(previous_.romaji);
    // The old entry goes before the new one is added; otherwise a change of the kana alone would
    // meet its own romaji already in the table.
    if (!removed) {
      Warn(kStrRomajiNotAdded, kRomajiField);
      return false;
    }
    added = otherLetter ? bAddWithDoubled(*editor_, romaji, kana, 0) : editor_->bAdd(romaji, kana, 0);
    if (!added) {
      // The table stays as it was: the previous entry (with its doubled entry) comes back.
      const int error = editor_->error();
      bAddWithDoubled(*editor_, previous_.romaji, previous_.result, 0);
      int id = kStrRomajiNotAdded;
      if (error == CRomajiTableEditor::kTooLong) id = kStrRomajiTooLong;
      if (error == CRomajiTableEditor::kTableFull) id = kStrRomajiTableFull;
      if (error == CRomajiTableEditor::kExists) id = kStrRomajiExists;
      if (error == CRomajiTableEditor::kConflict) id = kStrRomajiNotCustomisable;
      Warn(id, kRomajiField);
      return false;
    }
    return true;
  }
  // Only adding gets here, as a change has returned above. An error without a case of its own
  // keeps the general "not added" message.
  if (!added) {
    int id = kStrRomajiNotAdded;
    switch (editor_->error()) {
      case CRomajiTableEditor::kTooLong: id = kStrRomajiTooLong; break;
      case CRomajiTableEditor::kTableFull: id = kStrRomajiTableFull; break;
      case CRomajiTableEditor::kExists: id = kStrRomajiExists; break;
      case CRomajiTableEditor::kConflict: id = kStrRomajiNotCustomisable; break;
      default: break;
    }
    Warn(id, kRomajiField);
    return false;
  }
  return true;
}

bool CRomajiEntryDlg::OnCommand(int id, int code, HWND control) {
  if ((id == kRomajiField || id == kKanaField) && (code == EN_SETFOCUS || code == EN_KILLFOCUS)) {
    if (code == EN_SETFOCUS) {
      ime_.OnSetFocus(id);
    } else {
      ime_.OnKillFocus(id);
    }
    return true;
  }
  if (id == IDOK) {
    // A refused entry leaves the dialog open with the typed text in place.
    if (bStore()) End(IDOK);
    return true;
  }
  return false;
}

INT_PTR CRomajiEntryDlg::OnMessage(UINT msg, WPARAM wp, LPARAM lp, bool* handled) {
  // Ending at WM_DESTROY covers every way the dialog can close. The message is not marked handled.
  if (msg == WM_DESTROY) ime_.End();
  return 0;
}

// --- Special rules ------------------------------------------------------------------------------

BOOL CRomajiSpecialDlg::OnInitDialog() {
  const LONG_PTR ex = GetWindowLongPtrW(Hwnd(), GWL_EXSTYLE);
  SetWindowLongPtrW(Hwnd(), GWL_EXSTYLE, ex | WS_EX_CONTEXTHELP);
  // The frame is computed again only with SWP_FRAMECHANGED; without it the help button of the new
  // extended style might not appear.
  SetWindowPos(Hwnd(), nullptr, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  for (const RuleBox& b : kRuleBoxes) {
    const unsigned mask = b.group == 0 ? flags_->shift : flags_->nasal;
    // The shift binds tighter than the &, so this tests one bit: a nasal mask of 6 ticks 1219 and
    // 1218 and leaves 1230 empty.
    SetChecked(b.id, (mask >> b.flag & 1) != 0);
  }
  return TRUE;
}

bool CRomajiSpecialDlg::OnCommand(int id, int code, HWND control) {
  if (id == 9 && code == BN_CLICKED) {
    PropHelpTopic(Hwnd(), kSpecialTopic);
    return true;
  }
  if (id != IDOK) return false;
  bool anyShift = false;
  // Shift rules have no effect while Shift+letter enters Latin text, so the user is asked before
  // they are accepted. Any answer but Yes keeps the dialog open and *flags_ unchanged.
  for (const RuleBox& b : kRuleBoxes) anyShift = anyShift || (b.group == 0 && IsChecked(b.id));
  if (anyShift && nShiftAlphaSetting() != 0) {
    const int answer = MessageBoxW(Hwnd(), W(kShiftAlphaQuestion), L"特殊設定",
                                   MB_YESNO | MB_DEFBUTTON2 | MB_ICONWARNING);
    if (answer != IDYES) return true;
  }
  // Starts from the old flags so that bits without a box survive, and hands the copy back only
  // when every box has been read.
  RomajiRuleFlags f = *flags_;
  for (const RuleBox& b : kRuleBoxes) {
    unsigned& mask = b.group == 0 ? f.shift : f.nasal;
    mask = IsChecked(b.id) ? mask | 1u << b.flag : mask & ~(1u << b.flag);
  }
  *flags_ = f;
  End(IDOK);
  return true;
}

INT_PTR CRomajiSpecialDlg::OnMessage(UINT msg, WPARAM wp, LPARAM lp, bool* handled) {
  if (msg == WM_HELP) {
    *handled = true;
    return OnHelpShared(reinterpret_cast<const HELPINFO*>(lp), kSpecialHelp);
  }
  if (msg == WM_CONTEXTMENU) {
    *handled = true;
    OnContextMenuShared(reinterpret_cast<HWND>(wp), kSpecialHelp);
    return TRUE;
  }
  return 0;
}

// --- The editor -----------------------------------------------------------------------------------

CRomajiCustomizeDlg::CRomajiCustomizeDlg() = default;

void CRomajiCustomizeDlg::SetStyle(const std::u16string& name, const std::u16string& path) {
  styleName_ = name;
  stylePath_ = path;
}

// Afterwards the working, committed and snapshot tables are equal, so a freshly loaded style
// starts without changes. An empty path gives the factory table and true; an unreadable file gives
// the factory table and false.
bool CRomajiCustomizeDlg::bLoad(const std::u16string& stylePath) {
  bool ok = true;
  if (stylePath.empty() || !bReadRomajiTable(stylePath)) {
    // No style, or one whose table cannot be read: the factory table, so that the editor always
    // has a table to show.
    ok = stylePath.empty();
    WorkingRomaji() = DefaultRomajiTable();
  }
  CommittedRomaji() = WorkingRomaji();
  SnapshotRomaji() = WorkingRomaji();
  return ok;
}

bool CRomajiCustomizeDlg::bIsModified() const { return bRomajiTableChanged(1) != 0; }

// Writes the committed table, so edits in an editor that has not been closed with OK are not
// included.
bool CRomajiCustomizeDlg::bWrite(const std::u16string& stylePath) {
  return bWriteRomajiTable(CommittedRomaji(), stylePath) != 0;
}

INT_PTR CRomajiCustomizeDlg::Run(HINSTANCE instance, HWND owner, StyleEditorHost& host) {
  // host_ is set only while the modal dialog runs. The methods that use it do not test it, so they
  // must not be called outside Run.
  host_ = &host;
  const INT_PTR r = DoModal(instance, MAKEINTRESOURCEW(kRomajiEditorTemplate), owner);
  host_ = nullptr;
  return r;
}

// True when there is no usable style file behind the dialog: the host allows nothing but the
// factory style, or the path is empty, missing or not a style file.
bool CRomajiCustomizeDlg::bFactory() const {
  return host_->bFactoryOnly() || stylePath_.empty() || !platform::FileExists(stylePath_) ||
         !bIsStyleFile(stylePath_);
}

BOOL CRomajiCustomizeDlg::OnInitDialog() {
  list_.SubclassDlgItem(kRomajiList, Hwnd());
  menu_.SubclassDlgItem(kRomajiMenuButton, Hwnd());

  // Each run starts from the last committed table. The editor is attached after the copy and
  // before Rebuild, which reads its entries through editor_.
  WorkingRomaji() = CommittedRomaji();
  if (host_->bFactoryOnly()) WorkingRomaji().flags |= kRomajiFillDefault;
  editor_.bAttach(&WorkingRomaji());

  list_.InsertColumn(0, L"ﾛｰﾏ字", kListColumnWidth);
  list_.InsertColumn(1, L"かな", kListColumnWidth);
  lastRomaji_.clear();
  Rebuild(0);
  // The test keeps a second run of the same dialog object from adding the items twice.
  if (menu_.ItemCount() == 0) {
    menu_.AppendItem(MF_STRING, kRomajiLoadCommand, L"他のｽﾀｲﾙから読込(&R)...");
    menu_.AppendItem(MF_STRING, kRomajiExportCommand, L"ﾃｷｽﾄﾌｧｲﾙに出力(&F)...");
  }
  const bool factory = bFactory();
  std::u16string shown = factory ? std::u16string(kFactoryName) : styleName_;
  SetDlgItemTextFit(Hwnd(), kRomajiStyleName, &shown);
  EnableWindow(Item(kRomajiStyleName), !factory);
  EnableWindow(Item(kRomajiSpecialButton), !factory);

  // Cancel puts these back, in case the style was switched while the dialog was open.
  savedName_ = styleName_;
  savedPath_ = stylePath_;
  SendMessageW(Item(kRomajiSearchText), EM_LIMITTEXT, kSearchBytes, 0);
  const LONG_PTR ex = GetWindowLongPtrW(Hwnd(), GWL_EXSTYLE);
  SetWindowLongPtrW(Hwnd(), GWL_EXSTYLE, ex | WS_EX_CONTEXTHELP);
  SetWindowPos(Hwnd(), nullptr, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  return TRUE;
}

// Reads the entries and flags again, sorts, refills the list and selects a row. Rows are inserted
// in the order of rows_, so a list row number is also an index into rows_; the other methods rely
// on that. Both sorts are stable, so entries that compare equal, such as several romaji for one
// kana, keep their table order.
void CRomajiCustomizeDlg::Rebuild(int select) {
  rows_ = ListedRomajiRows(editor_);
  CollectRuleFlags(editor_, &flags_);
  if (sortByKana_) {
    std::stable_sort(rows_.begin(), rows_.end(), [](const RomajiRow& a, const RomajiRow& b) {
      return CompareKanaOrder(a.result, b.result) < 0;
    });
  } else {
    std::stable_sort(rows_.begin(), rows_.end(), [](const RomajiRow& a, const RomajiRow& b) {
      std::string la = a.romaji, lb = b.romaji;
      for (char& c : la) c = Lower(c);
      for (char& c : lb) c = Lower(c);
      return la < lb;
    });
  }
  // Drawing is off while the list is refilled, and the list is invalidated at the end to show the
  // result.
  SendMessageW(list_.Hwnd(), WM_SETREDRAW, FALSE, 0);
  list_.DeleteAllItems();
  for (size_t i = 0; i < rows_.size(); ++i) {
    const int at = list_.InsertItem(static_cast<int>(i), W(Shown(rows_[i].romaji)), static_cast<LPARAM>(i));
    list_.SetItemText(at, 1, W(Shown(rows_[i].result)));
  }
  SendMessageW(list_.Hwnd(), WM_SETREDRAW, TRUE, 0);
  int row = select;
  // A remembered romaji takes precedence over `select`, because the sort decides where a new entry
  // lands. It is kept as typed, so it is converted to half width before it is compared with the
  // rows.
  if (!lastRomaji_.empty()) {
    std::string typed;
    HalfWidthOf(lastRomaji_, &typed);
    for (size_t i = 0; i < rows_.size(); ++i) {
      if (rows_[i].romaji == typed) row = static_cast<int>(i);
    }
  }
  // Deleting the last of five rows asks for row 4 when four are left, and this selects row 3. With
  // an empty list the row ends at 0 and nothing is selected.
  if (row >= static_cast<int>(rows_.size())) row = static_cast<int>(rows_.size()) - 1;
  if (row < 0) row = 0;
  if (!rows_.empty()) Select(row);
  InvalidateRect(list_.Hwnd(), nullptr, TRUE);
  UpdateButtons();
}

void CRomajiCustomizeDlg::UpdateButtons() {
  const bool any = !rows_.empty();
  EnableWindow(Item(kRomajiChangeButton), any);
  EnableWindow(Item(kRomajiDeleteButton), any);
}

int CRomajiCustomizeDlg::Selected() const { return list_.nGetSelectedItem(); }

void CRomajiCustomizeDlg::Select(int row) {
  list_.SelectItem(row);
  list_.EnsureVisible(row);
}

void CRomajiCustomizeDlg::AddEntry() {
  lastRomaji_.clear();
  CRomajiEntryDlg dlg(&editor_, nullptr);
  const INT_PTR r = dlg.DoModal(PropInstance(), MAKEINTRESOURCEW(kRomajiEntryTemplate), Hwnd());
  if (r == -1) {
    CannotStart(Hwnd(), SettingsString(kStrRomajiCustomCaption));
    return;
  }
  if (r != IDOK) return;
  // Remembering the typed romaji lets Rebuild select the new entry wherever it was sorted.
  lastRomaji_ = dlg.enteredRomaji();
  Rebuild(0);
}

void CRomajiCustomizeDlg::ChangeEntry() {
  const int row = Selected();
  if (row < 0 || row >= static_cast<int>(rows_.size())) return;
  // The list may be empty or have no selection, hence the test above; the copy stays valid while
  // the dialog is open.
  const RomajiRow previous = rows_[static_cast<size_t>(row)];
  lastRomaji_.clear();
  CRomajiEntryDlg dlg(&editor_, &previous);
  const INT_PTR r = dlg.DoModal(PropInstance(), MAKEINTRESOURCEW(kRomajiEntryTemplate), Hwnd());
  if (r == -1) {
    CannotStart(Hwnd(), SettingsString(kStrRomajiCustomCaption));
    return;
  }
  if (r == IDOK) Rebuild(row);
}

void CRomajiCustomizeDlg::DeleteEntry() {
  const int row = Selected();
  if (row < 0 || row >= static_cast<int>(rows_.size())) return;
  const RomajiRow entry = rows_[static_cast<size_t>(row)];
  const std::u16string question = std::u16string(SettingsString(kStrRomajiDeleteAsk1)) + Shown(entry.romaji) +
                                  u"－" + Shown(entry.result) + SettingsString(kStrRomajiDeleteAsk2);
  const int answer = MessageBoxW(Hwnd(), W(question), W(SettingsString(kStrRomajiDeleteCaption)),
                                 MB_YESNO | MB_DEFBUTTON2 | MB_ICONQUESTION);
  if (answer != IDYES) return;
  // The doubled entry is not listed, so it has to be removed together with the entry the user
  // sees. Rebuild then selects the row that moved up into the gap.
  bDeleteWithDoubled(editor_, entry.romaji);
  lastRomaji_.clear();
  Rebuild(row);
}

// Looks at each row once, wrapping at the end. With five rows and row 3 selected, the button tries
// 4, 0, 1, 2, 3, while typing tries 3, 4, 0, 1, 2, so a row that still matches stays selected as
// the text grows. Without a selection or text nothing happens.
void CRomajiCustomizeDlg::Search(bool next) {
  const int from = Selected();
  if (from < 0 || rows_.empty()) return;
  const std::string typed =
      platform::cp932::FromUtf16(CutShiftJisBytes(WindowText16(Item(kRomajiSearchText)), kSearchBytes));
  if (typed.empty()) return;
  const int n = static_cast<int>(rows_.size());
  const int start = next ? from + 1 : from;
  for (int k = 0; k < n; ++k) {
    const int i = (start + k) % n;
    if (RomajiRowMatches(rows_[static_cast<size_t>(i)], typed)) {
      Select(i);
      return;
    }
  }
}

void CRomajiCustomizeDlg::Special() {
  RomajiRuleFlags flags = flags_;
  CRomajiSpecialDlg dlg(&flags);
  const INT_PTR r = dlg.DoModal(PropInstance(), MAKEINTRESOURCEW(kRomajiSpecialTemplate), Hwnd());
  if (r == -1) {
    CannotStart(Hwnd(), kSpecialCaption);
    return;
  }
  if (r != IDOK) return;
  flags_ = flags;
  // The dialog's seven rules follow the boxes; the other six stay as the table has them.
  auto has = [&](const char* romaji) {
    std::string result;
    return editor_.bLookUp(romaji, &result) != 0;
  };
  // 0xE keeps bits 1 to 3, the nasal boxes. With b and p ticked the mask is 0xA, and an "n-" entry
  // in the table adds 0x10 to make 0x1A. These lookups must come before ApplyRuleMasks changes the
  // table.
  unsigned nasal = flags_.nasal & 0xEu;
  if (has("mn")) nasal |= 1u << 0;
  if (has("n-")) nasal |= 1u << 4;
  if (has(";")) nasal |= 1u << 5;
  unsigned longVowel = 0;
  if (has("x")) longVowel |= 1u << 0;
  if (has("\\")) longVowel |= 1u << 1;
  if (has("^")) longVowel |= 1u << 2;
  editor_.ApplyRuleMasks(nasal, longVowel, flags_.shift & 0xFu);
  // Rebuilding sets the flags again from what the table now holds.
  flags_ = {};
  const int row = Selected();
  lastRomaji_.clear();
  Rebuild(row < 0 ? 0 : row);
}

void CRomajiCustomizeDlg::LoadFromOtherStyle() {
  // The callback reads the chosen style into the working table only, so Cancel in the editor still
  // brings back the committed one.
  const INT_PTR r = host_->RunLoadDialog(Hwnd(), styleName_, [](const StyleRecord& style) {
    return bReadRomajiTable(style.path);
  });
  if (r == -1) {
    CannotStart(Hwnd(), kStyleSettingsCaption);
    return;
  }
  if (r != IDOK) return;
  // The table was replaced underneath the editor, so it is attached again; the flags are emptied
  // because CollectRuleFlags would otherwise keep those of the old table.
  editor_.bAttach(&WorkingRomaji());
  flags_ = {};
  lastRomaji_.clear();
  Rebuild(0);
}

// The request names the style and its file, not the working table. That is why a missing file is
// reported first, except for the factory style, which needs none.
void CRomajiCustomizeDlg::ExportText() {
  const bool factory = host_->bFactoryOnly();
  if (!factory && !platform::FileExists(stylePath_)) {
    Beep();
    const std::u16string text = StyleFileMissingText(styleName_, stylePath_);
    MessageBoxW(Hwnd(), W(text), W(SettingsString(kStrRomajiCustomCaption)), MB_OK | MB_ICONWARNING);
    return;
  }
  const HWND self = Hwnd();
  const std::u16string name = styleName_, path = stylePath_;
  const INT_PTR r = host_->RunTextOutputDialog(
      self,
      [self, factory, name, path](const std::u16string& file) {
        StyleExportRequest request;
        request.file = file;
        request.romaji = true;
        request.factory = factory;
        request.style = {name, path};
        // The failure code is also the number of the message string; 0 means success. The box is
        // owned by the active window, or by the editor when there is none.
        const int failure = nExportStyleText(request);
        if (failure != 0) {
          Beep();
          nMessageBoxRes(GetActiveWindow() ? GetActiveWindow() : self, failure,
                         SettingsString(kStrStyleExportCaption), MB_OK | MB_ICONWARNING | MB_TASKMODAL);
        }
        return failure == 0;
      },
      nullptr);
  if (r == -1) CannotStart(Hwnd(), kStyleSettingsCaption);
}

// Tells whether OK may go on. The user's own style passes at once. For the factory or a shipped
// style, the working table must first be written to a new style; if that dialog is cancelled or
// cannot start, the editor stays open.
bool CRomajiCustomizeDlg::bConfirmShippedStyle() {
  if (!host_->bFactoryOnly() && !host_->bIsShippedStyle(stylePath_)) return true;
  const INT_PTR r = host_->RunNewStyleDialog(Hwnd(), [](const std::u16string& path) {
    return bWriteRomajiTable(WorkingRomaji(), path) != 0;
  });
  if (r == -1) {
    CannotStart(Hwnd(), kStyleSettingsCaption);
    return false;
  }
  return r == IDOK;
}

bool CRomajiCustomizeDlg::OnCommand(int id, int code, HWND control) {
  switch (id) {
    case IDOK:
      // An unchanged table skips the question, so looking at a shipped style and pressing OK does
      // not ask for a new one.
      if (bRomajiTableChanged(0) && !bConfirmShippedStyle()) return true;
      CommitRomajiTable();
      // The columns are reset before End, while the list window still exists.
      list_.ResetColumns();
      End(IDOK);
      return true;
    case IDCANCEL:
      styleName_ = savedName_;
      stylePath_ = savedPath_;
      WorkingRomaji() = CommittedRomaji();
      list_.ResetColumns();
      End(IDCANCEL);
      return true;
    case 9:
      if (code == BN_CLICKED) PropHelpTopic(Hwnd(), kRomajiEditorTopic);
      return true;
    case kRomajiAddButton:
      AddEntry();
      return true;
    case kRomajiChangeButton:
      ChangeEntry();
      return true;
    case kRomajiDeleteButton:
      DeleteEntry();
      return true;
    case kRomajiSpecialButton:
      Special();
      return true;
    case kRomajiSearchButton:
      // The button moves on to the next match; a change of the search text below starts at the
      // current row.
      Search(true);
      return true;
    case kRomajiSearchText:
      if (code == EN_CHANGE) Search(false);
      return true;
    case kRomajiLoadCommand:
      LoadFromOtherStyle();
      return true;
    case kRomajiExportCommand:
      ExportText();
      return true;
    default:
      return false;
  }
}

INT_PTR CRomajiCustomizeDlg::OnMessage(UINT msg, WPARAM wp, LPARAM lp, bool* handled) {
  if (msg == WM_HELP) {
    *handled = true;
    return OnHelpShared(reinterpret_cast<const HELPINFO*>(lp), kRomajiEditorHelp);
  }
  if (msg == WM_CONTEXTMENU) {
    *handled = true;
    OnContextMenuShared(reinterpret_cast<HWND>(wp), kRomajiEditorHelp);
    return TRUE;
  }
  if (msg == WM_NOTIFY) {
    const auto* hdr = reinterpret_cast<const NMHDR*>(lp);
    if (hdr->idFrom == kRomajiList && hdr->code == LVN_COLUMNCLICK) {
      // A click on the second column sorts by kana, on the first by romaji. The list is rebuilt
      // from the top with no remembered entry.
      sortByKana_ = reinterpret_cast<const NMLISTVIEW*>(lp)->iSubItem == 1;
      lastRomaji_.clear();
      Rebuild(0);
      *handled = true;
      return TRUE;
    }
    if (hdr->idFrom == kRomajiList && hdr->code == NM_DBLCLK) {
      // Uses the selected row, so a double click with nothing selected does nothing.
      ChangeEntry();
      *handled = true;
      return TRUE;
    }
  }
  return 0;
}

}  // namespace ovra::settings
