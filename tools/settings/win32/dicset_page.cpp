/*
 * Edits a fixed number of dictionary sets on one settings page: a tree of sets, path fields, a
 * learning choice and a detail dialog. working_ holds the sets being edited, initial_ the loaded
 * ones they are compared with, and current_ the set whose fields are on screen. Control
 * notifications write into that set, and Gather collects the rest before a comparison, check or
 * save. The checks get the page itself as their callback to ask, warn and move the focus. After
 * OnProfileSwitched, Refresh has to run before anything gathers, or the old controls would
 * overwrite the newly loaded sets.
 */
#include "tools/settings/win32/dicset_page.h"

#include <commctrl.h>

#include <cstring>
#include <memory>
#include <new>

#include "common/util_block.h"
#include "common/win32/util_browse.h"
#include "platform/cp932.h"
#include "tools/settings/env_profiles.h"
#include "tools/settings/settings_strings.h"
#include "tools/settings/win32/prop_controls.h"
#include "tools/settings/win32/prop_shared.h"
#include "platform/win32/wide.h"

namespace ovra::settings {
namespace {

// The cast works because wchar_t and char16_t are both 16 bits wide on Windows. The result points
// into the caller's text and lives no longer than it.
const wchar_t* W(const char16_t* s) { return reinterpret_cast<const wchar_t*>(s); }
std::u16string U16(const std::wstring& w) { return std::u16string(w.begin(), w.end()); }
using platform::win32::Wide;

// Both limits count bytes of code page 932, not characters: a name of 128 bytes holds 128 ASCII
// letters but just 64 double-byte ones. Buffers add one byte for the terminator.
constexpr int kPathBytes = 260;
constexpr int kNameBytes = 128;
// The main dialog's tab strip.
constexpr int kHostTabStrip = 1000;

// The path fields and their browse buttons, by slot (system, user, auxiliary 1-4).
constexpr int kFieldOfSlot[kDicSlots] = {kIdSystemDic, kIdUserDic, kIdAuxDic1,
                                         kIdAuxDic2,   kIdAuxDic3, kIdAuxDic4};
// Same slot order as kFieldOfSlot: the index found for a button here picks the path field and the
// stored path that Browse fills.
constexpr int kBrowseOfSlot[kDicSlots] = {kIdBrowseSystem, kIdBrowseUser, kIdBrowseAux1,
                                          kIdBrowseAux2,   kIdBrowseAux3, kIdBrowseAux4};
// The buttons Enter presses rather than the settings dialog's default button.
constexpr int kEnterButtons[] = {kIdBasicSet,   kIdBrowseSystem, kIdBrowseUser, kIdBrowseAux1,
                                 kIdBrowseAux2, kIdBrowseAux3,   kIdBrowseAux4, kIdLearnDetail};

// Pairs of control id and help id, closed by the pair 0, 0. A new pair goes before the closing
// one.
const DWORD kPageHelp[] = {1063, 74, 1273, 75, 1002, 76, 1012, 76, 1020, 77, 1011, 77,
                           1003, 78, 1015, 78, 1006, 78, 1018, 78, 1007, 78, 1019, 78,
                           1014, 78, 1021, 78, 1017, 79, 1065, 80, 1016, 81, 1103, 74,
                           1104, 74, 0,    0};
const DWORD kDetailHelp[] = {1131, 82, 1138, 83, 1071, 83, 1139, 84, 1072, 84, 1140, 85,
                             1073, 85, 1137, 86, 1070, 86, 1142, 87, 1075, 87, 1141, 88,
                             1074, 88, 1143, 89, 1076, 89, 111,  90, 110,  91, 1087, 92,
                             0,    0};
constexpr DWORD kDetailHelpTopic = 1037;

// The position of a text is the value stored in autoReg (0 to 3), since the combo box index is
// saved as it is. Reordering the texts would change the meaning of saved settings. The same holds
// for kAiChoices with aiLearning.
const char16_t* const kRegChoices[] = {u"しない", u"一時", u"する(弱)", u"する(強)"};
const char16_t* const kAiChoices[] = {u"しない", u"する(簡易)", u"する(詳細)"};
// Position 0 is learning on and 1 is off, so a stored learning value of 1 means that the set does
// not learn.
const char16_t* const kLearnChoices[] = {u"する", u"しない"};

// Null when the page is not linked to the running input method. Callers have to test the result;
// they then fall back to the file or skip the live step.
DicSetLive* Live() { return PropGlobals().liveLink == 1 ? PropLiveDicSets() : nullptr; }

// Gives -1 for a control that is not a path field, which OnCommand uses to leave the command
// unhandled.
int SlotOfField(int id) {
  for (int slot = 0; slot < kDicSlots; ++slot) {
    if (kFieldOfSlot[slot] == id) return slot;
  }
  return -1;
}

int SlotOfBrowse(int id) {
  for (int slot = 0; slot < kDicSlots; ++slot) {
    if (kBrowseOfSlot[slot] == id) return slot;
  }
  return -1;
}

// A path starting with a drive letter, colon and backslash, or with two backslashes.
bool IsAbsolutePath(const char* p) {
  // The tests stop at the first mismatch, so a short string is not read past its terminator: "C"
  // fails at p[1], and an empty string at p[0]. "C:\dic" passes, while "C:dic" and "dic\a" do not.
  const bool drive = ((p[0] >= 'A' && p[0] <= 'Z') || (p[0] >= 'a' && p[0] <= 'z')) && p[1] == ':' &&
                     p[2] == '\\';
  return drive || (p[0] == '\\' && p[1] == '\\');
}

// The prompt used when no other is passed in. No is the default button of Ask, so pressing Enter
// without reading declines, and closing the box by other means than Yes also counts as No.
class BoxPrompt : public DicSetPrompt {
 public:
  void Warn(HWND owner, const std::u16string& caption, const std::u16string& text) override {
    MessageBeep(0);
    MessageBoxW(owner, W(text.c_str()), W(caption.c_str()), MB_OK | MB_ICONEXCLAMATION);
  }
  bool Ask(HWND owner, const std::u16string& caption, const std::u16string& text) override {
    MessageBeep(0);
    return MessageBoxW(owner, W(text.c_str()), W(caption.c_str()),
                       MB_YESNO | MB_DEFBUTTON2 | MB_ICONEXCLAMATION) == IDYES;
  }
};

// Paths and names are compared byte for byte, so a change of letter case counts as a difference.
// The validated mark counts too; bIsModified evens it out first because a check alone is no edit.
bool SameItem(const DICSETITEM& a, const DICSETITEM& b) {
  if (std::strcmp(a.name, b.name) != 0) return false;
  for (int slot = 0; slot < kDicSlots; ++slot) {
    if (std::strcmp(DicSlotPath(a, slot), DicSlotPath(b, slot)) != 0) return false;
  }
  return a.learning == b.learning && std::memcmp(a.autoReg, b.autoReg, sizeof a.autoReg) == 0 &&
         a.caseSense == b.caseSense && a.aiLearning == b.aiLearning && a.validated == b.validated;
}

// The book of the basic set: bitmap 679 of the library (a mask cell and a picture cell when it
// is twice as wide as high), or a red book drawn here when the library carries none.
void AddBook(wui::CWuiImageList& images, HINSTANCE module) {
  // A null result is no error here: without the bitmap, or with one less than 16 pixels high, the
  // drawn book is used.
  HBITMAP bitmap = static_cast<HBITMAP>(
      LoadImageW(module, MAKEINTRESOURCEW(kDicSetBookBitmap), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP picture = CreateCompatibleBitmap(screen, 16, 16);
  HBITMAP mask = CreateBitmap(16, 16, 1, 1, nullptr);
  HGDIOBJ old = SelectObject(dc, picture);
  RECT all = {0, 0, 16, 16};
  BITMAP info = {};
  if (bitmap != nullptr && GetObjectW(bitmap, sizeof info, &info) != 0 && info.bmHeight >= 16) {
    HDC src = CreateCompatibleDC(screen);
    HGDIOBJ oldSrc = SelectObject(src, bitmap);
    // A bitmap of 32 x 16 has its mask cell at x = 0 and its picture at x = 16, the height. One of
    // 16 x 16 has no mask cell; its picture is copied from x = 0 and the mask is filled black,
    // which makes the whole cell opaque.
    const bool masked = info.bmWidth >= 2 * info.bmHeight;
    BitBlt(dc, 0, 0, 16, 16, src, masked ? info.bmHeight : 0, 0, SRCCOPY);
    // Selecting the mask also takes the picture out of the device context, so one context serves
    // both bitmaps in turn.
    SelectObject(dc, mask);
    if (masked) {
      BitBlt(dc, 0, 0, 16, 16, src, 0, 0, SRCCOPY);
    } else {
      FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    }
    SelectObject(src, oldSrc);
    DeleteDC(src);
  } else {
    // A red book with a dark spine and white page edges.
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    HBRUSH red = CreateSolidBrush(RGB(200, 0, 0));
    HBRUSH dark = CreateSolidBrush(RGB(110, 0, 0));
    RECT cover = {3, 1, 13, 14};
    FillRect(dc, &cover, red);
    RECT spine = {3, 1, 5, 14};
    FillRect(dc, &spine, dark);
    RECT pages = {5, 13, 13, 15};
    FillRect(dc, &pages, static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH)));
    RECT band = {7, 4, 11, 5};
    FillRect(dc, &band, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    DeleteObject(red);
    DeleteObject(dark);
    // Mask: white (transparent) outside the book.
    SelectObject(dc, mask);
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    RECT book = {3, 1, 13, 15};
    FillRect(dc, &book, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  }
  // Both bitmaps must be out of the device context before ImageList_Add, which cannot use a bitmap
  // that is still selected.
  SelectObject(dc, old);
  DeleteDC(dc);
  ReleaseDC(nullptr, screen);
  // The list copies the pixels, so the bitmaps stay ours and are deleted below. This adds a single
  // image: the book is index 0, the one given to the basic set.
  ImageList_Add(images.Handle(), picture, mask);
  DeleteObject(picture);
  DeleteObject(mask);
  if (bitmap != nullptr) DeleteObject(bitmap);
}

}  // namespace

// The object is a function static, so the returned reference stays valid after the call and can be
// kept by a page.
DicSetPrompt& DefaultDicSetPrompt() {
  static BoxPrompt prompt;
  return prompt;
}

namespace {

class UtilDicFileBrowser : public DicFileBrowser {
 public:
  // When the chooser is cancelled the result is false and chosen keeps its old value.
  bool Browse(HWND owner, const std::string& start, std::string* chosen) override {
    char out[kPathBytes + 1] = {};
    if (!ut::bUtBrowseDicFile(owner, out, start.c_str())) return false;
    *chosen = out;
    return true;
  }
};

}  // namespace

DicFileBrowser& DefaultDicFileBrowser() {
  static UtilDicFileBrowser browser;
  return browser;
}

// Compares the basic set's number and then each set in full, stopping at the first difference.
bool SameDicSetConfig(const DICSETCONFIG& a, const DICSETCONFIG& b) {
  if (a.basicSet != b.basicSet) return false;
  for (int n = 0; n < kDicSets; ++n) {
    if (!SameItem(a.sets[n], b.sets[n])) return false;
  }
  return true;
}

// --- The learning-detail dialog ----------------------------------------------------------------

const int16_t CLearnDetailDlg::kDefaults[9] = {2, 3, 3, 3, 3, 3, 2, 1, 2};

// Spreads a set over the flat array the dialog edits: the automatic registration items first, then
// case sensitivity at 7 and AI learning at 8. To and kDefaults use the same layout, so the three
// have to change together.
void CLearnDetailDlg::From(const DICSETITEM& set) {
  for (int i = 0; i < kAutoRegItems; ++i) values[i] = set.autoReg[i];
  values[7] = set.caseSense;
  values[8] = set.aiLearning;
}

void CLearnDetailDlg::To(DICSETITEM* set) const {
  for (int i = 0; i < kAutoRegItems; ++i) set->autoReg[i] = values[i];
  set->caseSense = values[7];
  set->aiLearning = values[8];
}

const DWORD* CLearnDetailDlg::HelpIds() const { return kDetailHelp; }

BOOL CLearnDetailDlg::OnInitDialog() {
  SetWindowLongPtrW(Hwnd(), GWL_EXSTYLE, GetWindowLongPtrW(Hwnd(), GWL_EXSTYLE) | WS_EX_CONTEXTHELP);
  for (int i = 0; i < kAutoRegItems; ++i) {
    for (const char16_t* choice : kRegChoices) {
      SendDlgItemMessageW(Hwnd(), kIdAutoRegFirst + i, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(W(choice)));
    }
  }
  for (const char16_t* choice : kAiChoices) {
    SendDlgItemMessageW(Hwnd(), kIdAiLearning, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(W(choice)));
  }
  Show(values);
  // Reset is offered when the values the dialog opened with differ from the defaults. This has to
  // follow From, which fills values before the dialog is run.
  EnableWindow(Item(kIdLearnReset), std::memcmp(values, kDefaults, sizeof values) != 0);
  return TRUE;
}

// Changes the controls and leaves values alone, so a reset can still be cancelled. A number
// outside a list's range selects nothing: a stored 5 gives -1, which clears the combo box.
void CLearnDetailDlg::Show(const int16_t* v) {
  for (int i = 0; i < kAutoRegItems; ++i) {
    SendDlgItemMessageW(Hwnd(), kIdAutoRegFirst + i, CB_SETCURSEL, v[i] >= 0 && v[i] <= 3 ? v[i] : -1, 0);
  }
  SetChecked(kIdCaseSense, v[7] != 0);
  SendDlgItemMessageW(Hwnd(), kIdAiLearning, CB_SETCURSEL, v[8] >= 0 && v[8] <= 2 ? v[8] : -1, 0);
}

bool CLearnDetailDlg::OnCommand(int id, int code, HWND) {
  switch (id) {
    case IDOK: {
      int16_t read[9];
      // Starts from the old values so that a combo box without a selection keeps its number. The
      // out-of-range 5 that Show left blank is still 5 after OK, unless the user picked an entry.
      std::memcpy(read, values, sizeof read);
      for (int i = 0; i < kAutoRegItems; ++i) {
        const LRESULT sel = SendDlgItemMessageW(Hwnd(), kIdAutoRegFirst + i, CB_GETCURSEL, 0, 0);
        if (sel >= 0) read[i] = static_cast<int16_t>(sel);
      }
      read[7] = IsChecked(kIdCaseSense) ? 1 : 0;
      const LRESULT ai = SendDlgItemMessageW(Hwnd(), kIdAiLearning, CB_GETCURSEL, 0, 0);
      if (ai >= 0) read[8] = static_cast<int16_t>(ai);
      std::memcpy(values, read, sizeof values);
      End(IDOK);
      return true;
    }
    case IDCANCEL:
      End(IDCANCEL);
      return true;
    case kIdLearnReset:
      if (code == BN_CLICKED) Show(kDefaults);
      return true;
    // 9 is IDHELP, the standard id of a Help button.
    case 9:
      if (code == BN_CLICKED) PropHelpTopic(Hwnd(), kDetailHelpTopic);
      return true;
    default:
      return false;
  }
}

INT_PTR CLearnDetailDlg::OnMessage(UINT msg, WPARAM wp, LPARAM lp, bool* handled) {
  if (msg == WM_HELP) {
    *handled = true;
    return OnHelpShared(reinterpret_cast<const HELPINFO*>(lp), kDetailHelp);
  }
  if (msg == WM_CONTEXTMENU) {
    *handled = true;
    OnContextMenuShared(reinterpret_cast<HWND>(wp), kDetailHelp);
    return TRUE;
  }
  return 0;
}

// --- The tree ----------------------------------------------------------------------------------

bool CDicSetTreeCtrl::PreTranslateMessage(MSG* msg) {
  // editing is set by TVN_BEGINLABELEDIT and cleared by TVN_ENDLABELEDIT in the page, so outside a
  // rename the keys go their normal way.
  if (!editing || msg->message != WM_KEYDOWN) return false;
  // The dialog manager would take Enter and Esc for the settings dialog's buttons.
  if (msg->wParam == VK_RETURN) {
    EndEditLabelNow(false);
    return true;
  }
  if (msg->wParam == VK_ESCAPE) {
    EndEditLabelNow(true);
    return true;
  }
  return false;
}

LRESULT CDicSetTreeCtrl::OnMessage(UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_RBUTTONDOWN) {
    TVHITTESTINFO hit = {};
    // The halves of lp are signed: mouse coordinates can be negative, and without the cast to
    // short -1 would be read as 65535.
    hit.pt = {static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp))};
    HTREEITEM item = TreeView_HitTest(Hwnd(), &hit);
    // A right click selects the set before its menu opens, so the menu's rename acts on the set
    // under the mouse. The selection goes through TVN_SELCHANGING, where the check of the set
    // being left can refuse it.
    if (item != nullptr && (hit.flags & TVHT_ONITEM)) Select(item);
    SetFocus(Hwnd());
  } else if (msg == WM_LBUTTONDBLCLK) {
    // The tree's own handling runs first, so that a selection change it makes has already moved
    // current_, the set OnBasicSet works on. A double click on empty space fails the TVHT_ONITEM
    // test and does nothing more.
    const LRESULT r = Default(msg, wp, lp);
    TVHITTESTINFO hit = {};
    hit.pt = {static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp))};
    if (TreeView_HitTest(Hwnd(), &hit) != nullptr && (hit.flags & TVHT_ONITEM)) page_.OnBasicSet();
    return r;
  }
  return Default(msg, wp, lp);
}

// --- The page ----------------------------------------------------------------------------------

CDicSetPage::CDicSetPage(DicSetPrompt& prompt, DicFileBrowser& browser) : prompt_(prompt), browser_(browser) {
  ResetDicSetConfig(&working_);
  ApplyDefaultDicSetNames(&working_);
  initial_ = working_;
}

bool CDicSetPage::CreatePage(HINSTANCE instance, HWND parent) {
  return Create(instance, MAKEINTRESOURCEW(kDicSetPageId), parent) != nullptr;
}

void CDicSetPage::Load(bool fromLive) {
  LoadDicSetConfig(&working_, fromLive ? Live() : nullptr, PropGlobals().currentFile);
  // basicSet is used as an index into the sets and the tree items, so a number out of range
  // becomes 0. initial_ is copied afterwards, so this correction does not show up as a change by
  // the user.
  if (working_.basicSet < 0 || working_.basicSet >= kDicSets) working_.basicSet = 0;
  initial_ = working_;
}

BOOL CDicSetPage::OnInitDialog() {
  // A pending reload means OnProfileSwitched has already filled working_ before the window
  // existed. Loading again would replace that data with the running input method's.
  if (!reloadPending_) Load(true);
  for (int id : kFieldOfSlot) SendDlgItemMessageW(Hwnd(), id, EM_LIMITTEXT, kPathBytes, 0);
  for (const char16_t* choice : kLearnChoices) {
    SendDlgItemMessageW(Hwnd(), kIdLearning, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(W(choice)));
  }
  tree_.SubclassDlgItem(kIdDicTree, Hwnd());
  images_.Create(16, 16, ILC_COLOR24 | ILC_MASK, 1, 1);
  AddBook(images_, PropInstance());
  TreeView_SetImageList(tree_.Hwnd(), images_.Handle(), TVSIL_NORMAL);
  for (int n = 0; n < kDicSets; ++n) {
    TVINSERTSTRUCTW insert = {};
    insert.hParent = TVI_ROOT;
    insert.hInsertAfter = TVI_LAST;
    insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    // The items start without text or book; ShowModel fills in both once all handles are known.
    insert.item.pszText = const_cast<wchar_t*>(L"");
    insert.item.iImage = insert.item.iSelectedImage = 1;
    items_[n] = TreeView_InsertItem(tree_.Hwnd(), &insert);
  }
  current_ = working_.basicSet;
  // Up to here the notifications raised by building the controls are ignored, because items_ and
  // current_ are not yet usable. From here on the fields and the tree write into working_.
  initialised_ = true;
  ShowModel();
  reloadPending_ = false;
  return TRUE;
}

// Reads the image index back from the tree: 0 for the basic set, 1 for another, as ShowModel and
// OnBasicSet set them.
int CDicSetPage::ItemImage(int n) const {
  TVITEMW item = {};
  item.mask = TVIF_IMAGE | TVIF_HANDLE;
  item.hItem = items_[n];
  TreeView_GetItem(tree_.Hwnd(), &item);
  return item.iImage;
}

// Shows working_ in the controls. current_ must be set beforehand: filling the fields raises
// EN_CHANGE, which compares each text with the set current_ names, and finds it equal.
void CDicSetPage::ShowModel() {
  for (int n = 0; n < kDicSets; ++n) {
    TVITEMW item = {};
    item.mask = TVIF_HANDLE | TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    item.hItem = items_[n];
    const std::wstring name = Wide(platform::cp932::ToUtf16(working_.sets[n].name));
    item.pszText = const_cast<wchar_t*>(name.c_str());
    item.iImage = item.iSelectedImage = n == working_.basicSet ? 0 : 1;
    TreeView_SetItem(tree_.Hwnd(), &item);
  }
  ShowSet(current_);
  // The quiet selection skips the check in TVN_SELCHANGING, so showing data cannot raise a
  // question. TVN_SELCHANGED then finds the item already current and returns.
  quietSelect_ = true;
  tree_.Select(items_[current_]);
  quietSelect_ = false;
}

void CDicSetPage::ShowSet(int n) {
  const DICSETITEM& set = working_.sets[n];
  for (int slot = 0; slot < kDicSlots; ++slot) {
    const std::wstring text = Wide(platform::cp932::ToUtf16(DicSlotPath(set, slot)));
    SetDlgItemTextW(Hwnd(), kFieldOfSlot[slot], text.c_str());
  }
  ClearHeading();
  SendDlgItemMessageW(Hwnd(), kIdLearning, CB_SETCURSEL, set.learning == 1 ? 1 : 0, 0);
}

// Copies the fields on screen into set n, so n has to be the set they show. Each path is cut to
// 260 bytes.
void CDicSetPage::ReadFields(int n) {
  DICSETITEM& set = working_.sets[n];
  for (int slot = 0; slot < kDicSlots; ++slot) {
    const std::string text = platform::cp932::FromUtf16(U16(ItemText(kFieldOfSlot[slot])));
    ut::UtMbsNCpy(DicSlotPath(set, slot), text.c_str(), kPathBytes);
  }
  const LRESULT sel = SendDlgItemMessageW(Hwnd(), kIdLearning, CB_GETCURSEL, 0, 0);
  // With nothing selected the result is negative and the stored choice stays.
  if (sel >= 0) set.learning = static_cast<int16_t>(sel);
}

std::string CDicSetPage::ItemName(int n) const {
  const std::string text = platform::cp932::FromUtf16(U16(tree_.GetItemText(items_[n])));
  // The buffer is one byte longer than the cut, so the callers that copy the result into a set's
  // name write at most 128 bytes and the terminator.
  char name[kNameBytes + 1] = {};
  ut::UtMbsNCpy(name, text.c_str(), kNameBytes);
  return name;
}

// Names are read for all sets, since the tree shows them all, but fields for the current one: the
// other sets' fields were stored when they were left. Without a window, or before it is filled,
// working_ stays as loaded.
void CDicSetPage::Gather() {
  if (Hwnd() == nullptr || !initialised_) return;
  for (int n = 0; n < kDicSets; ++n) std::strcpy(working_.sets[n].name, ItemName(n).c_str());
  ReadFields(current_);
}

void CDicSetPage::ClearHeading() {
  SetDlgItemTextW(Hwnd(), kIdDicHeading, L"");
  EnableWindow(Item(kIdDicHeading), FALSE);
}

void CDicSetPage::ShowHeading(const std::string& path) {
  std::u16string title;
  bool found = false;
  if (!path.empty()) {
    DicSetLive* live = Live();
    // GetDicFileTitle returns 0 on success. Another result, or no live link, leads to reading the
    // file itself; if that fails too, the heading is cleared and greyed.
    if (live != nullptr && live->GetDicFileTitle(path.c_str(), &title) == 0) {
      found = true;
    } else {
      // The running input method could not say: the heading in the file's own header.
      std::string own;
      if (bReadDicFileTitle(path, &own)) {
        title = platform::cp932::ToUtf16(own);
        found = true;
      }
    }
  }
  if (!found) {
    ClearHeading();
    return;
  }
  // At most 64 bytes of the system code page.
  {
    const std::string bytes = platform::cp932::FromUtf16(title);
    char cut[65] = {};
    ut::UtMbsNCpy(cut, bytes.c_str(), 64);
    title = platform::cp932::ToUtf16(cut);
  }
  EnableWindow(Item(kIdDicHeading), TRUE);
  SetDlgItemTextFit(Hwnd(), kIdDicHeading, &title);
}

// Brings a window that is already open up to date after OnProfileSwitched. Without a window the
// flag stays set, and OnInitDialog shows the loaded data instead.
void CDicSetPage::Refresh() {
  if (!reloadPending_ || Hwnd() == nullptr) return;
  current_ = working_.basicSet;
  ShowModel();
  reloadPending_ = false;
}

bool CDicSetPage::bIsModified() {
  if (Hwnd() == nullptr) return false;
  Gather();
  // Takes over the check marks before comparing, so a set that was merely checked does not count
  // as modified. The names and paths in initial_ stay as loaded.
  for (int n = 0; n < kDicSets; ++n) initial_.sets[n].validated = working_.sets[n].validated;
  return !SameDicSetConfig(working_, initial_);
}

// Loads the data but leaves the controls alone; Refresh or OnInitDialog shows it and clears the
// flag.
void CDicSetPage::OnProfileSwitched(bool start) {
  Load(start);
  reloadPending_ = true;
}

bool CDicSetPage::bValidate() {
  // Without the running input method nothing is checked: its sets are only written.
  if (!initialised_ || Hwnd() == nullptr || Live() == nullptr) return true;
  Gather();
  return bValidateDicSets(&working_, current_, *this);
}

// The live sets are changed before the file is written, so a result of false can mean that the
// running input method already has the new sets while the file does not.
bool CDicSetPage::bApply() {
  Gather();
  if (DicSetLive* live = Live()) SetLiveDicSetConfig(*live, working_);
  const PROPGLOBALS& g = PropGlobals();
  if (g.writesFile()) {
    // The identities come first: when they fail, the sets are not written. fileWritten_ is set
    // after both steps have succeeded.
    if (!bEnsureEnvIdentities(g) || WriteDicSetConfigFile(working_, g.currentFile) != 1) return false;
    fileWritten_ = true;
  }
  return true;
}

// Sends working_ as it stands: unlike bApply it neither gathers the controls nor writes the file.
void CDicSetPage::PushLive() {
  if (DicSetLive* live = Live()) SetLiveDicSetConfig(*live, working_);
}

// Three sources: the edited sets when the page was created and has its window, the running input
// method when start is set and a link exists, and otherwise the current file. The last two go into
// a local copy, so the page's own data stays untouched.
bool CDicSetPage::bWriteToFile(const std::u16string& path, bool created, bool start) {
  DICSETCONFIG config;
  if (created && Hwnd() != nullptr) {
    Gather();
    config = working_;
  } else {
    DicSetLive* live = Live();
    if (start && live != nullptr) {
      LoadDicSetConfig(&config, live, PropGlobals().currentFile);
    } else {
      ResetDicSetConfig(&config);
      if (ReadDicSetConfigFile(&config, PropGlobals().currentFile) == 0) return false;
      ApplyDefaultDicSetNames(&config);
    }
  }
  return WriteDicSetConfigFile(config, path) == 1;
}

// The first and last stops of the page's Tab order, matching the two places where
// PreTranslateMessage hands the focus to the settings dialog.
void CDicSetPage::FocusEdge(bool last) {
  if (Hwnd() == nullptr) return;
  SetFocus(Item(last ? kIdLearnDetail : kIdDicTree));
}

const DWORD* CDicSetPage::HelpIds() const { return kPageHelp; }

bool CDicSetPage::PreTranslateMessage(MSG* msg) {
  if (Hwnd() == nullptr || msg->message != WM_KEYDOWN) return false;
  if (msg->hwnd != Hwnd() && !IsChild(Hwnd(), msg->hwnd)) return false;
  if (msg->wParam == VK_RETURN) {
    // The edit control of a rename is a child of the tree, not of the page, so Enter in it is not
    // taken here.
    if (GetParent(msg->hwnd) != Hwnd()) return false;
    const int id = GetDlgCtrlID(msg->hwnd);
    for (int button : kEnterButtons) {
      if (id == button) {
        // Posted, not sent, so the button's action, which can open a modal dialog, starts after
        // this key message has been dealt with.
        PostMessageW(Hwnd(), WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(msg->hwnd));
        return true;
      }
    }
    return false;
  }
  HWND host = GetParent(Hwnd());
  if (msg->wParam != VK_TAB || host == nullptr) return false;
  // Ctrl+Tab switches tabs: the settings dialog, next in line, does it.
  if (GetKeyState(VK_CONTROL) < 0) return false;
  HWND focus = GetFocus();
  if (GetKeyState(VK_SHIFT) < 0) {
    HWND tabs = GetDlgItem(host, kHostTabStrip);
    if (focus != tree_.Hwnd() || tabs == nullptr) return false;
    // With TRUE as the last parameter, WM_NEXTDLGCTL takes a window handle. Unlike a plain
    // SetFocus it also keeps the dialog's default button right.
    SendMessageW(host, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(tabs), TRUE);
    return true;
  }
  HWND ok = GetDlgItem(host, IDOK);
  if (focus != Item(kIdLearnDetail) || ok == nullptr) return false;
  SendMessageW(host, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(ok), TRUE);
  return true;
}

void CDicSetPage::OnBasicSet() {
  // Without this return the item would get the book and lose it again below, as both updates would
  // hit the same item.
  if (current_ == working_.basicSet) return;
  TVITEMW item = {};
  item.mask = TVIF_HANDLE | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
  item.hItem = items_[current_];
  item.iImage = item.iSelectedImage = 0;
  TreeView_SetItem(tree_.Hwnd(), &item);
  item.hItem = items_[working_.basicSet];
  item.iImage = item.iSelectedImage = 1;
  TreeView_SetItem(tree_.Hwnd(), &item);
  // Comes last because the old number is needed above to find the item that loses the book.
  working_.basicSet = current_;
}

void CDicSetPage::StartRename(int n) {
  // A tree view must have the focus before a label edit can start.
  SetFocus(tree_.Hwnd());
  tree_.EditLabel(items_[n]);
}

void CDicSetPage::Browse(int slot) {
  char start[kPathBytes + 1] = {};
  const std::string field = platform::cp932::FromUtf16(U16(ItemText(kFieldOfSlot[slot])));
  const PROPGLOBALS& g = PropGlobals();
  // Editing the per-user settings, the user dictionary starts in the user's own folder.
  const bool ownUser = slot == kSlotUser && g.libPerUser == 1;
  // Seeded the first time; after a successful choice the folder follows the last chosen file,
  // apart from the one remembered for the other slots.
  if (ownUser && lastUserBrowse_.empty()) lastUserBrowse_ = platform::cp932::FromUtf16(g.privateFolder);
  std::string& last = ownUser ? lastUserBrowse_ : lastBrowse_;
  // An absolute path in the field wins, so browsing starts at the present file. A relative one
  // such as "user.dic" has no folder to start in, and the last chosen path is used.
  ut::UtMbsNCpy(start, IsAbsolutePath(field.c_str()) ? field.c_str() : last.c_str(), kPathBytes);
  std::string picked;
  if (!browser_.Browse(Hwnd(), start, &picked)) return;
  char chosen[kPathBytes + 1] = {};
  ut::UtMbsNCpy(chosen, picked.c_str(), kPathBytes);
  last = chosen;
  // Must precede the copy into the set: the text change raises EN_CHANGE, which sees the path
  // differ from the stored one and clears validated. With the path stored first, the two would be
  // equal and the set would still count as checked.
  SetDlgItemTextW(Hwnd(), kFieldOfSlot[slot], Wide(platform::cp932::ToUtf16(chosen)).c_str());
  ut::UtMbsNCpy(DicSlotPath(working_.sets[current_], slot), chosen, kPathBytes);
}

void CDicSetPage::RunLearnDetail() {
  const std::u16string caption = SettingsString(kStrLearnDetailCaption);
  std::unique_ptr<CLearnDetailDlg> dialog(new (std::nothrow) CLearnDetailDlg);
  if (!dialog) {
    prompt_.Warn(Hwnd(), caption, SettingsString(kStrNoMemory));
    return;
  }
  dialog->From(working_.sets[current_]);
  // Another module can supply the dialog template; without one it comes from the library itself.
  HINSTANCE templates = detailTemplates_ != nullptr ? detailTemplates_ : PropInstance();
  const INT_PTR r = dialog->DoModal(templates, MAKEINTRESOURCEW(kLearnDetailTemplate), Hwnd());
  if (r == -1) {
    prompt_.Warn(Hwnd(), caption, SettingsString(kStrCannotStart));
    return;
  }
  // The set is changed on OK alone, so Cancel leaves its learning details as they were.
  if (r == IDOK) dialog->To(&working_.sets[current_]);
}

POINT CDicSetPage::TreeMenuPoint() const {
  RECT label = {};
  POINT at = {0, 0};
  if (HTREEITEM selected = tree_.GetSelection()) {
    // TRUE asks for the rectangle of the text rather than of the whole line. Without a selection
    // the point stays at the tree's top left corner.
    if (TreeView_GetItemRect(tree_.Hwnd(), selected, &label, TRUE)) at = {label.left, label.bottom};
  }
  ClientToScreen(tree_.Hwnd(), &at);
  return at;
}

void CDicSetPage::OnTreeMenu(POINT screen) {
  HMENU menu = LoadMenuW(PropInstance(), MAKEINTRESOURCEW(kDicSetTreeMenu));
  if (menu == nullptr) return;
  HMENU popup = GetSubMenu(menu, 0);
  // TPM_RETURNCMD makes the call return the chosen command, or 0 when the menu was dismissed, so
  // no WM_COMMAND reaches the page.
  const int command = TrackPopupMenu(popup, TPM_LEFTALIGN | TPM_RIGHTBUTTON | TPM_RETURNCMD | TPM_NONOTIFY,
                                     screen.x, screen.y, 0, Hwnd(), nullptr);
  DestroyMenu(menu);
  if (command == kCmdRenameSet) {
    HTREEITEM selected = tree_.GetSelection();
    for (int n = 0; n < kDicSets; ++n) {
      if (items_[n] == selected) StartRename(n);
    }
  } else if (command == kCmdTreeHelp) {
    // Builds the same data F1 would deliver for the tree, so the menu's help goes through the
    // shared handler.
    HELPINFO info = {};
    info.cbSize = sizeof info;
    info.iContextType = HELPINFO_WINDOW;
    info.iCtrlId = kIdDicTree;
    info.hItemHandle = tree_.Hwnd();
    info.MousePos = screen;
    OnHelpShared(&info, kPageHelp);
  }
}

LRESULT CDicSetPage::OnTreeNotify(NMHDR* header) {
  switch (header->code) {
    case TVN_SELCHANGINGW: {
      // FALSE lets the selection change. Programmatic selections take this path and skip the
      // check.
      if (!initialised_ || quietSelect_) return FALSE;
      DICSETITEM& set = working_.sets[current_];
      std::strcpy(set.name, ItemName(current_).c_str());
      ReadFields(current_);
      // Name and fields were stored just above because the check reads working_, not the controls.
      // TRUE keeps the tree on the present set; otherwise the set is marked as checked and left.
      if (nCheckDicSet(&working_, current_, DicCheckMode::kLeave, *this) == kCheckStay) return TRUE;
      set.validated = 1;
      return FALSE;
    }
    case TVN_SELCHANGEDW: {
      if (!initialised_) return 0;
      auto* change = reinterpret_cast<NMTREEVIEWW*>(header);
      int next = -1;
      for (int n = 0; n < kDicSets; ++n) {
        if (items_[n] == change->itemNew.hItem) next = n;
      }
      // Returns for an item that is not one of the sets and for the set already shown, which is
      // the case when ShowModel selects it.
      if (next < 0 || next == current_) return 0;
      // The fields go grey while they change sets, so no half-shown set can be edited.
      for (int id : kFieldOfSlot) EnableWindow(Item(id), FALSE);
      EnableWindow(Item(kIdLearning), FALSE);
      ReadFields(current_);
      // Moves on after the old set's fields are stored and before the new ones are shown. ShowSet
      // raises EN_CHANGE, which writes to the set current_ names; with the old number still there,
      // the new paths would land in the old set.
      current_ = next;
      ShowSet(current_);
      for (int id : kFieldOfSlot) EnableWindow(Item(id), TRUE);
      EnableWindow(Item(kIdLearning), TRUE);
      return 0;
    }
    case TVN_BEGINLABELEDITW: {
      auto* info = reinterpret_cast<NMTVDISPINFOW*>(header);
      tree_.editing = 1;
      tree_.editedItem = info->item.hItem;
      // Kept so that Esc can put the label back.
      tree_.oldLabel = tree_.GetItemText(info->item.hItem);
      // A name is at most 128 bytes; the characters typed are cut to them when the edit ends.
      if (HWND edit = tree_.GetEditControl()) SendMessageW(edit, EM_LIMITTEXT, kNameBytes, 0);
      return FALSE;
    }
    case TVN_ENDLABELEDITW: {
      auto* info = reinterpret_cast<NMTVDISPINFOW*>(header);
      // The tree may report the end of one edit twice (the edit control going away ends it
      // again): only the first counts.
      if (!tree_.editing) return FALSE;
      tree_.editing = 0;
      if (info->item.pszText == nullptr) {
        // Esc: the label as it was.
        tree_.SetItemText(info->item.hItem, tree_.oldLabel.c_str());
        return FALSE;
      }
      const std::string text = platform::cp932::FromUtf16(U16(info->item.pszText));
      char name[kNameBytes + 1] = {};
      // A name of 100 double-byte characters passes the edit control's limit of 128 characters but
      // takes 200 bytes, so it is cut here.
      ut::UtMbsNCpy(name, text.c_str(), kNameBytes);
      tree_.SetItemText(info->item.hItem, Wide(platform::cp932::ToUtf16(name)).c_str());
      for (int n = 0; n < kDicSets; ++n) {
        if (items_[n] == info->item.hItem) {
          std::strcpy(working_.sets[n].name, name);
          // A new name has to be checked again, even if the paths are unchanged.
          working_.sets[n].validated = 0;
        }
      }
      // The label was set above, cut to what a name holds.
      return FALSE;
    }
    case NM_DBLCLK:
      return 0;
    default:
      return 0;
  }
}

bool CDicSetPage::OnCommand(int id, int code, HWND) {
  switch (id) {
    case IDOK:
    case IDCANCEL:
      // The settings dialog closes, not the page.
      PostMessageW(GetParent(Hwnd()), WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
      return true;
    case kIdBasicSet:
      if (code == BN_CLICKED) OnBasicSet();
      return true;
    case kIdLearnDetail:
      if (code == BN_CLICKED) RunLearnDetail();
      return true;
    default:
      break;
  }
  const int browse = SlotOfBrowse(id);
  // Returns true for other notifications of a browse button too, so they do not reach the path
  // field handling below.
  if (browse >= 0) {
    if (code == BN_CLICKED) Browse(browse);
    return true;
  }
  const int slot = SlotOfField(id);
  if (slot < 0) return false;
  // Texts set before the page is ready must not be written into the sets.
  if (!initialised_) return true;
  DICSETITEM& set = working_.sets[current_];
  const std::string text = platform::cp932::FromUtf16(U16(ItemText(id)));
  char path[kPathBytes + 1] = {};
  ut::UtMbsNCpy(path, text.c_str(), kPathBytes);
  switch (code) {
    case EN_SETFOCUS:
      std::strcpy(DicSlotPath(set, slot), path);
      ShowHeading(path);
      break;
    case EN_CHANGE:
      // Exactly the same text keeps the set checked; a change of letter case does not.
      if (std::strcmp(path, DicSlotPath(set, slot)) != 0) {
        set.validated = 0;
        std::strcpy(DicSlotPath(set, slot), path);
        // The heading belongs to the field with the focus. When ShowSet fills the other fields, no
        // dictionary is opened for them.
        if (GetFocus() == Item(id)) ShowHeading(path);
      }
      break;
    case EN_KILLFOCUS:
      ClearHeading();
      break;
    default:
      break;
  }
  return true;
}

INT_PTR CDicSetPage::OnMessage(UINT msg, WPARAM wp, LPARAM lp, bool* handled) {
  switch (msg) {
    case WM_NOTIFY: {
      auto* header = reinterpret_cast<NMHDR*>(lp);
      if (header->idFrom != static_cast<UINT_PTR>(kIdDicTree)) return 0;
      *handled = true;
      const LRESULT r = OnTreeNotify(header);
      // A dialog procedure returns whether it handled the message; the notification's own result
      // travels in DWLP_MSGRESULT. Without this line the TRUE of TVN_SELCHANGING would not reach
      // the tree and could not hold the selection.
      SetWindowLongPtrW(Hwnd(), DWLP_MSGRESULT, r);
      return TRUE;
    }
    case WM_HELP:
      *handled = true;
      return OnHelpShared(reinterpret_cast<const HELPINFO*>(lp), kPageHelp);
    case WM_CONTEXTMENU: {
      *handled = true;
      if (reinterpret_cast<HWND>(wp) == tree_.Hwnd()) {
        // Screen coordinates are signed: on a monitor left of the main one, x can be -100, which
        // arrives as 65436 in the low word.
        POINT at = {static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp))};
        // The menu key gives no position: the menu opens under the selected set's label rather
        // than at the screen's corner.
        if (lp == -1) at = TreeMenuPoint();
        OnTreeMenu(at);
      } else {
        OnContextMenuShared(reinterpret_cast<HWND>(wp), kPageHelp);
      }
      return TRUE;
    }
    default:
      return 0;
  }
}

// --- What the checks ask of the page --------------------------------------------------------

bool CDicSetPage::Ask(const std::u16string& text) {
  return prompt_.Ask(Hwnd(), SettingsString(kStrDicSetCaption), text);
}

void CDicSetPage::Warn(const std::u16string& text) {
  prompt_.Warn(Hwnd(), SettingsString(kStrDicSetCaption), text);
}

// Passes the link on even when it is null, so nDicSlotReason has to accept a path without a
// running input method.
int CDicSetPage::nSlotReason(int slot, const std::string& path) {
  return nDicSlotReason(slot, path, Live());
}

void CDicSetPage::FocusSlot(int slot) { SetFocus(Item(kFieldOfSlot[slot])); }

// The set has to be the current one first, so that the fields beside the tree belong to the name
// being edited.
void CDicSetPage::EditName(int set) {
  if (set != current_) SelectSet(set);
  StartRename(set);
}

void CDicSetPage::SetLearningOff() {
  // CB_SETCURSEL sends no notification to the page, so the stored value is set separately. 1 is
  // the second entry, しない.
  SendDlgItemMessageW(Hwnd(), kIdLearning, CB_SETCURSEL, 1, 0);
  working_.sets[current_].learning = 1;
}

// Used while checks run, so the selection is quiet: TVN_SELCHANGING would otherwise start a check
// of the set being left. TVN_SELCHANGED still runs, and it moves current_ and shows the new set's
// fields.
void CDicSetPage::SelectSet(int set) {
  if (set == current_) return;
  ReadFields(current_);
  quietSelect_ = true;
  tree_.Select(items_[set]);
  quietSelect_ = false;
}

}  // namespace ovra::settings
