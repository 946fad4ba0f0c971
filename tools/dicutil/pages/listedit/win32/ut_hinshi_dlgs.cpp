/*
 * Drives a grid of part-of-speech check boxes and the search-conditions dialog that opens it. The
 * grid base class asks its subclass for an availability row and a starting selection, gathers the
 * ticked boxes into a flag array on OK and hands that array back to the subclass to store. One
 * subclass keeps the result in its own filter for the caller to read after the modal run; the
 * other writes it into the record returned by UtHinshiDlgContext. The search dialog edits a
 * private copy of the flags and writes its caller's record only once OK has passed its checks.
 */
#include "tools/dicutil/pages/listedit/win32/ut_hinshi_dlgs.h"

#include <cstring>

#include "platform/win32/wide.h"
#include "tools/dicutil/pages/frame/ut_messages_text.h"
#include "tools/dicutil/win32/ut_msg.h"
#include "tools/dicutil/win32/ut_shell.h"

namespace ovra::dicutil {

namespace {

constexpr int kMsgSetHinshi = 36;
constexpr int kMsgNoKind = 20;
constexpr int kMsgBadHinshi = 10;

using platform::win32::Wide;

bool Checked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }


}  // namespace

// Compares the number of set flags with the full number for the generation. In generation 5, four
// flags give "全品詞" and three give "３品詞".
std::u16string UtHinshiSummary(int generation, const uint8_t* flags) {
  const int n = nUtCountHinshiFlags(generation, flags);
  int total = 41;
  switch (generation) {
    case 3: total = 1; break;
    case 5: total = 4; break;
    case 7: case 263: case 519: total = 29; break;
    default: total = nUtHinshiCountOf(generation); break;
  }
  if (n >= total) return u"全品詞";
  static const char16_t kDigits[] = u"０１２３４５６７８９";
  std::u16string digits;
  // Digits come from the low end and go in at the front, so 12 inserts ２, then １, and reads "１２".
  // The test follows the insert, which is why 0 still yields one digit.
  for (int v = n;; v /= 10) {
    digits.insert(digits.begin(), kDigits[v % 10]);
    if (v < 10) break;
  }
  return digits + u"品詞";
}

// --- Template 141 ---------------------------------------------------------------------------

const DWORD CWinHinshiGridDlg::kHelpIds[] = {
    1069, 20, 1070, 21, 1071, 22, 1072, 23, 1073, 24, 1074, 25, 1075, 26, 1076, 27, 1077, 28,
    1078, 29, 1079, 30, 1080, 31, 1081, 32, 1082, 33, 1083, 34, 1084, 35, 1085, 36, 1086, 37,
    1087, 38, 1088, 39, 1089, 40, 1090, 41, 1091, 42, 1092, 43, 1093, 44, 1094, 45, 1095, 46,
    1096, 47, 1097, 48, 1098, 49, 1099, 50, 1100, 51, 1101, 52, 1102, 53, 1103, 54, 1104, 55,
    1105, 56, 1106, 57, 1107, 58, 1108, 59, 1109, 60, 1110, 1371, 1111, 1372, 0, 0};

BOOL CWinHinshiGridDlg::OnInitDialog() {
  for (int code = 1; code <= kUtHinshiCount; ++code) {
    // A code without a name leaves its box with the template's text.
    const char16_t* name = UtGetHinshiName(code, 13);
    if (name != nullptr) SetDlgItemTextW(hwnd_, kUtHinshiFirstBox + code - 1, Wide(name).c_str());
  }
  ShowSelection();
  grid_.Setup(hwnd_, 6, kUtHinshiFirstBox, kUtHinshiCount, 0, 1);
  SetFocus(Item(kUtHinshiFirstBox));
  // FALSE tells the dialog manager to keep the focus just set; TRUE would move it to the default
  // control.
  return FALSE;
}

// A null row leaves the whole grid disabled and unticked. Code n is read at row[n - 1], so code 1
// uses the first byte.
void CWinHinshiGridDlg::ShowSelection() {
  const uint8_t* row = Row();
  for (int code = 1; code <= kUtHinshiCount; ++code) {
    const bool available = row != nullptr && row[code - 1] != 0;
    const int id = kUtHinshiFirstBox + code - 1;
    EnableWindow(Item(id), available);
    SetChecked(id, available && bSelected(code));
  }
}

bool CWinHinshiGridDlg::OnCommand(int id, int code, HWND) {
  switch (id) {
    case kUtHinshiSelectAll:
      if (code != BN_CLICKED) return false;
      OnSelectAll();
      // The hook above lets the subclass update its own selection first. The enabled state stands
      // in for the availability row here, because ShowSelection disabled the boxes that the row
      // excludes.
      for (int c = 1; c <= kUtHinshiCount; ++c) {
        const int box = kUtHinshiFirstBox + c - 1;
        if (IsWindowEnabled(Item(box))) SetChecked(box, true);
      }
      return true;
    case kUtHinshiClearAll:
      if (code != BN_CLICKED) return false;
      OnClearAll();
      for (int c = 1; c <= kUtHinshiCount; ++c) SetChecked(kUtHinshiFirstBox + c - 1, false);
      return true;
    case IDOK: {
      uint8_t flags[CUtHinshiFilter::kBytes] = {};
      const uint8_t* row = Row();
      int count = 0;
      for (int c = 1; c <= kUtHinshiCount; ++c) {
        // Availability is tested again, so a ticked box outside the row neither sets a flag nor
        // adds to the count.
        const bool on = row != nullptr && row[c - 1] != 0 && Checked(hwnd_, kUtHinshiFirstBox + c - 1);
        flags[c - 1] = on ? 1 : 0;
        count += on ? 1 : 0;
      }
      // An empty selection is answered without End, so the dialog stays open and bAccept is not
      // reached with a count of 0.
      if (count == 0) {
        MessageBeep(MB_OK);
        nUtMessageBoxTyped(UtInstance(), hwnd_, UtMessageText(kMsgSetHinshi),
                           CDualString(Caption()), 1, 0);
        return true;
      }
      if (bAccept(flags, count)) End(IDOK);
      return true;
    }
    case IDCANCEL:
      End(IDCANCEL);
      return true;
    case 9:
      UtShowHelpTopic(hwnd_, 19);
      return true;
    default:
      return false;
  }
}

// Only key-down messages reach the grid. True means the grid used the key, so it gets no further
// handling.
bool CWinHinshiGridDlg::PreTranslateMessage(MSG* msg) {
  return msg->message == WM_KEYDOWN && grid_.bOnKeyDown(msg) != 0;
}

INT_PTR CWinHinshiGridDlg::OnMessage(UINT msg, WPARAM wp, LPARAM lp, bool* handled) {
  return UtHelpMessage(msg, wp, lp, kHelpIds, handled);
}

int CWinTargetHinshiDlg::bSetFilter(const CUtHinshiFilter& filter) {
  filter_ = filter;
  return filter_.bIsValid();
}

// Keeps a failed start (-1) apart from a cancel; a dialog result other than these and IDOK counts
// as a cancel.
int CWinTargetHinshiDlg::nUtRunModal(HINSTANCE instance, HWND owner) {
  const INT_PTR result = DoModal(instance, MAKEINTRESOURCEW(141), owner);
  if (result == -1) return -1;
  return result == IDOK ? 0 : 1;
}

// The new flags are stored with the format the filter already has, so editing the selection does
// not change the table kind.
bool CWinTargetHinshiDlg::bAccept(const uint8_t* flags, int) {
  filter_.Set(flags, filter_.nGetFormat());
  return true;
}

BOOL CWinListTargetHinshiDlg::OnInitDialog() { return CWinHinshiGridDlg::OnInitDialog(); }

// Without a context the row of format 13 is used, so the grid still has boxes to offer.
const uint8_t* CWinListTargetHinshiDlg::Row() const {
  const UTHINSHIDLGCTX* ctx = UtHinshiDlgContext();
  return nUtHinshiTableOffset(ctx != nullptr ? ctx->format : 13);
}

bool CWinListTargetHinshiDlg::bSelected(int code) const {
  const UTHINSHIDLGCTX* ctx = UtHinshiDlgContext();
  return ctx != nullptr && ctx->work[code - 1] != 0;
}

// Without a context nothing is stored, yet true is returned so that the dialog can close.
bool CWinListTargetHinshiDlg::bAccept(const uint8_t* flags, int count) {
  UTHINSHIDLGCTX* ctx = UtHinshiDlgContext();
  if (ctx == nullptr) return true;
  std::memcpy(ctx->work, flags, kUtHinshiCount);
  ctx->confirmed = 1;
  ctx->count = count;
  return true;
}

bool CWinListTargetHinshiDlg::OnCommand(int id, int code, HWND control) {
  if (id == IDCANCEL) {
    // Cleared before the base class ends the dialog, so an earlier confirmation cannot be taken
    // for this run's answer.
    if (UTHINSHIDLGCTX* ctx = UtHinshiDlgContext()) ctx->confirmed = 0;
  }
  if (id == IDOK) {
    // Ends with the number selected, as its callers count on.
    const bool handled = CWinHinshiGridDlg::OnCommand(id, code, control);
    return handled;
  }
  return CWinHinshiGridDlg::OnCommand(id, code, control);
}

std::u16string CWinListTargetHinshiDlg::Caption() const {
  const UTHINSHIDLGCTX* ctx = UtHinshiDlgContext();
  if (ctx == nullptr) return u"品詞設定";
  CDualString caption{std::string(ctx->caption)};
  return caption.GetWide();
}

void UtRegisterHinshiDialogs() {
  UtSetHinshiDialogRunner([](HINSTANCE instance, HWND owner) -> INT_PTR {
    // The dialog lives on the stack for the length of the modal run, so its result has to leave
    // through the context record or the return value.
    CWinListTargetHinshiDlg dialog;
    return dialog.DoModal(instance, MAKEINTRESOURCEW(141), owner);
  });
}

// --- Template 154 ---------------------------------------------------------------------------

const DWORD CWinListSearchDlg::kHelpIds[] = {1178, 1305, 1049, 1305, 1041, 1305, 1042, 1305,
                                             1172, 1306, 1046, 1306, 1043, 1306, 1004, 1417,
                                             0,    0};

INT_PTR CWinListSearchDlg::Run(HINSTANCE instance, HWND owner) {
  return DoModal(instance, MAKEINTRESOURCEW(154), owner);
}

BOOL CWinListSearchDlg::OnInitDialog() {
  // Edits go to this copy, so Cancel leaves the caller's flags as they were.
  std::memcpy(flags_, record_->flags, sizeof flags_);
  ShowSummary();
  // Each kind is one bit: kinds 5 (1 + 4) ticks 1041 and 1042 and leaves 1049 clear.
  SetChecked(1041, (record_->kinds & 1) != 0);
  SetChecked(1049, (record_->kinds & 2) != 0);
  SetChecked(1042, (record_->kinds & 4) != 0);
  SetChecked(1004, record_->commentOnly != 0);
  return TRUE;
}

void CWinListSearchDlg::ShowSummary() {
  SetDlgItemTextW(hwnd_, 1046, Wide(UtHinshiSummary(record_->generation, flags_)).c_str());
}

bool CWinListSearchDlg::OnCommand(int id, int code, HWND) {
  const CDualString caption(std::u16string(u"一覧編集"));
  switch (id) {
    case 1043: {
      if (code != BN_CLICKED) return false;
      int count = nUtCountHinshiFlags(record_->generation, flags_);
      nUtRunHinshiDialog(UtInstance(), hwnd_, flags_, record_->generation, &count, caption,
                         nullptr);
      // The text is counted afresh from flags_ rather than from count or the dialog's result, so
      // it matches the bytes that OK will store.
      ShowSummary();
      return true;
    }
    case IDOK: {
      const int kinds = (Checked(hwnd_, 1041) ? 1 : 0) | (Checked(hwnd_, 1049) ? 2 : 0) |
                        (Checked(hwnd_, 1042) ? 4 : 0);
      // Kind 4 cannot stand alone below generation 8: generation 7 refuses kinds 4 but takes 5 or
      // 6.
      if (kinds == 0 || (kinds == 4 && record_->generation < 8)) {
        MessageBeep(MB_OK);
        nUtMessageBoxTyped(UtInstance(), hwnd_, UtMessageText(kMsgNoKind), caption, 1, 0);
        SetFocus(Item(1049));
        return true;
      }
      if (nUtCountHinshiFlags(record_->generation, flags_) == 0) {
        MessageBeep(MB_OK);
        nUtMessageBoxTyped(UtInstance(), hwnd_, UtMessageText(kMsgBadHinshi), caption, 1, 0);
        // The click is posted, so the part-of-speech dialog opens after this handler has returned
        // and the message box is gone.
        PostMessageW(hwnd_, WM_COMMAND, MAKEWPARAM(1043, BN_CLICKED), 0);
        return true;
      }
      // The first write to the caller's record; each refusal above returns before it.
      record_->kinds = kinds;
      std::memcpy(record_->flags, flags_, sizeof flags_);
      record_->commentOnly = Checked(hwnd_, 1004) ? 1 : 0;
      End(IDOK);
      return true;
    }
    case IDCANCEL:
      End(IDCANCEL);
      return true;
    case 9:
      UtShowHelpTopic(hwnd_, 18);
      return true;
    default:
      return false;
  }
}

INT_PTR CWinListSearchDlg::OnMessage(UINT msg, WPARAM wp, LPARAM lp, bool* handled) {
  return UtHelpMessage(msg, wp, lp, kHelpIds, handled);
}

}  // namespace ovra::dicutil
