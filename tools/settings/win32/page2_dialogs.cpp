/*
 * Shows parts of one CONVOPTIONS2 record in four modal dialogs and copies them back when OK is
 * pressed. The common base handles start-up, OK and help; it calls the virtual Show once the
 * window exists and the virtual Store on OK, and a false from Store keeps the dialog open.
 * Numbered fields go through ConvOption2 and SetConvOption2, so the control and field numbers used
 * in a dialog's Show and Store must match. The record belongs to the caller and must outlive the
 * dialog, because record_ is a plain pointer.
 */
#include "tools/settings/win32/page2_dialogs.h"

#include <commctrl.h>

#include <cstring>
#include <string>

#include "common/util_block.h"
#include "platform/cp932.h"
#include "tools/settings/win32/prop_shared.h"
#include "tools/settings/win32/wide_text.h"

namespace ovra::settings {
namespace {

// For a combo box this is the text of its edit part. The buffer has one unit more than the
// reported length for the terminating null. The reported length can be larger than the text, so
// the string is cut to what was really copied. An empty window gives an empty string.
std::u16string WindowText16(HWND window) {
  const int n = GetWindowTextLengthW(window);
  std::wstring text(static_cast<size_t>(n) + 1, L'\0');
  const int got = n > 0 ? GetWindowTextW(window, &text[0], n + 1) : 0;
  text.resize(got > 0 ? static_cast<size_t>(got) : 0);
  return std::u16string(text.begin(), text.end());
}

// The candidate window counts its conversions from 0 or 2 on; more than 99 is not offered.
constexpr int kCountMin = 0;
constexpr int kCountMax = 99;
constexpr int kCountEdit = 1008;
constexpr int kCountSpin = 1009;

// The comment mark list: eight marks and, ninth, the custom one.
constexpr int kMarkList = 1181;
// Items count from 0, so the ninth is item 8; field 27 holds the same number for a custom mark.
constexpr int kCustomItem = 8;
constexpr size_t kCustomMarkChars = 7;
// Seven characters of two CP932 bytes each.
constexpr size_t kCustomMarkBytes = 14;

// The help file numbers the pop-up of each control after the control.
const DWORD kCandWindowHelp[] = {1008, 1008, 1009, 1008, 1202, 1202, 1189, 1189, 1438, 1438,
                                 1447, 1447, 1448, 1448, 1449, 1449, 1450, 1450, 1452, 1452,
                                 1453, 1453, 1454, 1454, 1455, 1455, 1456, 1456, 1457, 1457,
                                 1458, 1458, 0,    0};
// Pairs of control number and help topic, closed by a pair of zeros.
const DWORD kCommentFormHelp[] = {1178, 1178, 1177, 1177, 1181, 1181, 0, 0};
const DWORD kWarningHelp[] = {1079, 1079, 1080, 1080, 0, 0};
const DWORD kSpecialHelp[] = {1014, 1014, 1144, 1144, 1199, 1199, 1471, 1471, 1535, 1535,
                              1536, 1536, 1512, 1512, 1513, 1513, 0,    0};

// The check boxes of the candidate window and their fields (15-23 one each).
constexpr int kCandChecks[9][2] = {{1447, 15}, {1448, 16}, {1449, 17}, {1450, 18}, {1452, 19},
                                   {1453, 20}, {1454, 21}, {1455, 22}, {1456, 23}};
// Field 24's bits: kana read as full-width letters, kana read as half-width letters.
constexpr int kKanaFullAlpha = 1457;
constexpr int kKanaHalfAlpha = 1458;

// A signed decimal number and nothing else.
bool ParseSigned(const std::u16string& text, long* value) {
  // One leading sign is allowed and *value is written only on success: "+7" gives 7, while "", "-"
  // and "7a" return false.
  size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) negative = text[i++] == u'-';
  if (i == text.size()) return false;
  long v = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < u'0' || text[i] > u'9') return false;
    // Once v has six digits, further ones are checked but not added. v stays at 999999 or below,
    // so a long number cannot overflow and still counts as above kCountMax.
    if (v < 100000) v = v * 10 + (text[i] - u'0');
  }
  *value = negative ? -v : v;
  return true;
}

}  // namespace

// --- Common part -------------------------------------------------------------------------------

BOOL CPage2DetailDlg::OnInitDialog() {
  // The "?" caption button: the pop-up help of each control.
  const LONG_PTR ex = GetWindowLongPtrW(Hwnd(), GWL_EXSTYLE);
  SetWindowLongPtrW(Hwnd(), GWL_EXSTYLE, ex | WS_EX_CONTEXTHELP);
  // Windows keeps the old frame until told otherwise: SWP_FRAMECHANGED makes the new style take
  // effect in the caption.
  SetWindowPos(Hwnd(), nullptr, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  // The lists are filled here and not in the constructor, because the controls exist only now.
  Show();
  return TRUE;
}

// IDOK comes from the button and from Enter, so its code is not looked at. Cancel is not handled
// here: false passes it on, and since Store does not run the record stays untouched.
bool CPage2DetailDlg::OnCommand(int id, int code, HWND control) {
  if (id == IDOK) {
    if (Store()) End(IDOK);
    return true;
  }
  if (id == helpButton_ && code == BN_CLICKED) {
    PropHelpTopic(Hwnd(), helpTopic_);
    return true;
  }
  return false;
}

INT_PTR CPage2DetailDlg::OnMessage(UINT msg, WPARAM wp, LPARAM lp, bool* handled) {
  return HandleHelpMessage(msg, wp, lp, helpIds_, handled);
}

// Items are added in order to an emptied list, so an item's index is the field's value. With two
// items a value of 2 selects nothing; StoreList then skips the field, and the unknown value
// survives OK.
void CPage2DetailDlg::FillList(int id, std::initializer_list<const char16_t*> items, int value) const {
  HWND list = Item(id);
  SendMessageW(list, CB_RESETCONTENT, 0, 0);
  for (const char16_t* item : items) SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(W(item)));
  SendMessageW(list, CB_SETCURSEL, value >= 0 && value < static_cast<int>(items.size()) ? value : -1, 0);
}

void CPage2DetailDlg::StoreList(int id, int field) const {
  const LRESULT sel = SendMessageW(Item(id), CB_GETCURSEL, 0, 0);
  if (sel >= 0) SetConvOption2(record_, field, static_cast<int>(sel));
}

// --- Candidate window ---------------------------------------------------------------------------

CCandWindowDlg::CCandWindowDlg(CONVOPTIONS2* record)
    : CPage2DetailDlg(record, 8, 1029, kCandWindowHelp) {}

void CCandWindowDlg::Show() {
  // The limit binds typing only, so CheckCount still tests for numbers above 99.
  SendMessageW(Item(kCountEdit), EM_LIMITTEXT, 2, 0);
  SendMessageW(Item(kCountSpin), UDM_SETRANGE32, kCountMin, kCountMax);
  SendMessageW(Item(kCountSpin), UDM_SETPOS32, 0, ConvOption2(*record_, 11));
  FillList(1202, {u"選択", u"入力"}, ConvOption2(*record_, 12));
  FillList(1189, {u"標準", u"拡大"}, ConvOption2(*record_, 13));
  FillList(1438, {u"追加しない", u"追加する"}, ConvOption2(*record_, 14));
  for (const auto& c : kCandChecks) SetChecked(c[0], ConvOption2(*record_, c[1]) != 0);
  // Two check boxes share field 24: 2 for full-width, 1 for half-width, so 3 checks both.
  const int bits = ConvOption2(*record_, 24);
  SetChecked(kKanaFullAlpha, (bits & 2) != 0);
  SetChecked(kKanaHalfAlpha, (bits & 1) != 0);
}

// Runs when the edit loses the focus and again from Store. Text that is no number, a negative
// number and 1 all become 2; anything above 99 becomes 99; 0 and 2 to 99 stay.
void CCandWindowDlg::CheckCount() {
  long value = 0;
  if (!ParseSigned(WindowText16(Item(kCountEdit)), &value) || value == 1 || value < 0) {
    value = 2;
    SetDlgItemTextW(Hwnd(), kCountEdit, L"2");
  } else if (value > kCountMax) {
    value = kCountMax;
    SetDlgItemTextW(Hwnd(), kCountEdit, L"99");
  }
  // The arrows go on from the number the edit shows.
  SendMessageW(Item(kCountSpin), UDM_SETPOS32, 0, value);
}

bool CCandWindowDlg::OnCommand(int id, int code, HWND control) {
  if (id == kCountEdit && code == EN_KILLFOCUS) {
    CheckCount();
    return true;
  }
  return CPage2DetailDlg::OnCommand(id, code, control);
}

// UDN_DELTAPOS arrives before the position changes, which lets the handler refuse the step and set
// a position of its own.
INT_PTR CCandWindowDlg::OnMessage(UINT msg, WPARAM wp, LPARAM lp, bool* handled) {
  if (msg == WM_NOTIFY) {
    const auto* change = reinterpret_cast<const NMUPDOWN*>(lp);
    if (change->hdr.idFrom == kCountSpin && change->hdr.code == UDN_DELTAPOS) {
      // 1 is no count the candidate window takes: the arrows step over it, and they wrap
      // between 0 and 99.
      const int next = change->iPos + change->iDelta;
      // -1 means that the step needs no correction. From 2 down, next is 1 and jump 0; from 0 up,
      // next is 1 and jump 2; from 99 up, 100 gives 0; from 0 down, -1 gives 99.
      int jump = -1;
      if (next == 1) {
        jump = change->iDelta < 0 ? 0 : 2;
      } else if (next > kCountMax) {
        jump = kCountMin;
      } else if (next < kCountMin) {
        jump = kCountMax;
      }
      if (jump < 0) return 0;
      SendMessageW(Item(kCountSpin), UDM_SETPOS32, 0, jump);
      // A dialog procedure hands back a notification's result through DWLP_MSGRESULT. TRUE makes
      // the up-down control drop its own step, which would otherwise be added to the position just
      // set.
      SetWindowLongPtrW(Hwnd(), DWLP_MSGRESULT, TRUE);
      *handled = true;
      return TRUE;
    }
  }
  return CPage2DetailDlg::OnMessage(msg, wp, lp, handled);
}

bool CCandWindowDlg::Store() {
  // Enter presses OK without taking the focus from the edit, so EN_KILLFOCUS may not have come
  // yet. The count is corrected here before the position is read.
  CheckCount();
  BOOL failed = FALSE;
  const LRESULT count = SendMessageW(Item(kCountSpin), UDM_GETPOS32, 0, reinterpret_cast<LPARAM>(&failed));
  SetConvOption2(record_, 11, static_cast<int>(count));
  StoreList(1202, 12);
  StoreList(1189, 13);
  StoreList(1438, 14);
  for (const auto& c : kCandChecks) SetConvOption2(record_, c[1], IsChecked(c[0]) ? 1 : 0);
  SetConvOption2(record_, 24, (IsChecked(kKanaFullAlpha) ? 2 : 0) + (IsChecked(kKanaHalfAlpha) ? 1 : 0));
  return true;
}

// --- Comment form -------------------------------------------------------------------------------

CCommentFormDlg::CCommentFormDlg(CONVOPTIONS2* record)
    : CPage2DetailDlg(record, 8, 1030, kCommentFormHelp) {}

void CCommentFormDlg::Show() {
  FillList(1178, {u"指摘個所", u"専用ｳｨﾝﾄﾞｳ"}, ConvOption2(*record_, 26));
  FillList(1177, {u"（）", u"〔〕", u"［］", u"｛｝", u"《》", u"【】"}, ConvOption2(*record_, 25));
  const int mark = ConvOption2(*record_, 27);
  // The stored mark may fill all 14 bytes, so strnlen bounds the read. When another mark is
  // selected, the ninth item is added empty.
  const std::u16string custom =
      mark == kCustomItem
          ? platform::cp932::ToUtf16(std::string(record_->customMark, strnlen(record_->customMark, kCustomMarkBytes)))
          : std::u16string();
  // Filled without a selection: the ninth item is still to come, and FillList would take a mark of
  // 8 for out of range.
  FillList(kMarkList, {u"※", u"●", u"◎", u"○", u"★", u"☆", u"†", u"‡"}, -1);
  SendMessageW(Item(kMarkList), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(W(custom)));
  SendMessageW(Item(kMarkList), CB_SETCURSEL, mark >= 0 && mark <= kCustomItem ? mark : -1, 0);
}

void CCommentFormDlg::OnMarkEdited() {
  // The messages below change the list and its edit part; the flag turns a nested call during that
  // work into a no-op.
  if (editing_) return;
  editing_ = true;
  HWND list = Item(kMarkList);
  const std::u16string text = WindowText16(list);
  if (text.size() > kCustomMarkChars) {
    // Too long for a mark: the custom mark as it stood comes back.
    SendMessageW(list, CB_SETCURSEL, kCustomItem, 0);
  } else {
    // The ninth item follows what is typed, so that OK finds it there.
    SendMessageW(list, CB_DELETESTRING, kCustomItem, 0);
    SendMessageW(list, CB_INSERTSTRING, kCustomItem, reinterpret_cast<LPARAM>(W(text)));
  }
  editing_ = false;
}

bool CCommentFormDlg::OnCommand(int id, int code, HWND control) {
  if (id == kMarkList && code == CBN_EDITCHANGE) {
    OnMarkEdited();
    return true;
  }
  return CPage2DetailDlg::OnCommand(id, code, control);
}

bool CCommentFormDlg::Store() {
  HWND list = Item(kMarkList);
  const std::u16string text = WindowText16(list);
  // Tested before the first field is stored, so that a refused OK leaves the record unchanged.
  if (text.empty()) {
    MessageBeep(0);
    MessageBoxW(Hwnd(), L"ｺﾒﾝﾄﾏｰｸが設定されていません", L"ｺﾒﾝﾄﾏｰｸ設定", MB_OK | MB_ICONWARNING);
    return false;
  }
  StoreList(1178, 26);
  StoreList(1177, 25);
  // The search begins at the second item and wraps to the first.
  LRESULT index = SendMessageW(list, CB_FINDSTRINGEXACT, 0, reinterpret_cast<LPARAM>(W(text)));
  // Text found nowhere in the list is a custom mark too. Typing ● finds item 1 ahead of the ninth
  // item and so stores the fixed mark.
  if (index == CB_ERR) index = kCustomItem;
  SetConvOption2(record_, 27, static_cast<int>(index));
  if (index == kCustomItem) {
    // Cleared first so that no bytes of a longer old mark remain behind a shorter one. The array
    // must hold 15 bytes: 14 for the mark and one for the null. Choosing a fixed mark leaves the
    // old custom bytes in place.
    std::memset(record_->customMark, 0, sizeof record_->customMark);
    ut::UtMbsNCpy(record_->customMark, platform::cp932::FromUtf16(text).c_str(), kCustomMarkBytes);
    record_->customMark[kCustomMarkBytes] = '\0';
  }
  return true;
}

// --- Warnings -----------------------------------------------------------------------------------

CWarningDlg::CWarningDlg(CONVOPTIONS2* record) : CPage2DetailDlg(record, 8, 1031, kWarningHelp) {}

void CWarningDlg::Show() {
  FillList(1079, {u"非表示", u"表示"}, ConvOption2(*record_, 29));
  FillList(1080, {u"鳴らさない", u"鳴らす"}, ConvOption2(*record_, 30));
}

bool CWarningDlg::Store() {
  StoreList(1079, 29);
  StoreList(1080, 30);
  return true;
}

// --- Special settings ---------------------------------------------------------------------------

CSpecialDlg::CSpecialDlg(CONVOPTIONS2* record) : CPage2DetailDlg(record, 9, 4109, kSpecialHelp) {}

void CSpecialDlg::Show() {
  FillList(1014, {u"ｼﾌﾄJIS", u"JIS", u"区点"}, ConvOption2(*record_, 31));
  FillList(1144, {u"OVRA9互換", u"Windows互換"}, ConvOption2(*record_, 32));
  FillList(1199, {u"固有", u"共通"}, ConvOption2(*record_, 33));
  FillList(1471, {u"しない", u"する"}, ConvOption2(*record_, 34));
  FillList(1535, {u"しない", u"する"}, ConvOption2(*record_, 35));
  FillList(1536, {u"標準", u"特殊"}, ConvOption2(*record_, 36));
  SetChecked(1512, ConvOption2(*record_, 37) != 0);
  SetChecked(1513, ConvOption2(*record_, 38) != 0);
}

// A list showing nothing keeps its field, but a check box has no such state: fields 37 and 38
// become 0 or 1 whatever they held.
bool CSpecialDlg::Store() {
  StoreList(1014, 31);
  StoreList(1144, 32);
  StoreList(1199, 33);
  StoreList(1471, 34);
  StoreList(1535, 35);
  StoreList(1536, 36);
  SetConvOption2(record_, 37, IsChecked(1512) ? 1 : 0);
  SetConvOption2(record_, 38, IsChecked(1513) ? 1 : 0);
  return true;
}

}  // namespace ovra::settings
