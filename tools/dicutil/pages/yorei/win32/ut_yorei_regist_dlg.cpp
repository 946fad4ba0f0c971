#include "tools/dicutil/pages/yorei/win32/ut_yorei_regist_dlg.h"

#include <string>

#include "tools/dicutil/pages/frame/ut_messages_text.h"
#include "tools/dicutil/pages/regist/ut_word_regist_op.h"
#include "tools/dicutil/ut_hinshi.h"
#include "tools/dicutil/ut_ime_state.h"
#include "tools/dicutil/win32/ut_dic_setting_dlg.h"
#include "tools/dicutil/win32/ut_msg.h"
#include "tools/dicutil/win32/ut_shell.h"
#include "platform/win32/wide.h"

namespace ovra::dicutil {

namespace {

namespace yorei_regist {
constexpr int kDicEdit = 1006, kDicSetting = 1008;
constexpr int kHyoki1 = 1026, kYomi1 = 1027, kName1 = 1025;
constexpr int kHyoki2 = 1011, kYomi2 = 1012, kName2 = 1028;
constexpr int kNotice = 1139, kWordText = 1131, kYomiText = 1132;
constexpr int kFirstBox = 1144, kHinshiList = 1033, kCombo = 1022, kCaseCheck = 1011;
constexpr int kFirstRadio = 1069, kLastRadio = 1078, kHelpButton = 9;
const CDualString kCaption(std::u16string(u"用例登録"));
}  // namespace yorei_regist

using platform::win32::Wide;

int RunResult(INT_PTR r) { return r == IDOK ? 0 : r == IDCANCEL ? 1 : -1; }

void SetWideText(HWND dialog, int id, const CDualString& text) {
  CDualString copy = text;
  SetDlgItemTextW(dialog, id, Wide(copy.GetWide()).c_str());
}

// Dialog help: the pop-up topics, and the help button's fixed topic.
bool HandleHelp(HWND dialog, UINT msg, WPARAM wp, LPARAM lp, const DWORD* ids, DWORD topic,
                bool* handled) {
  if (UtHelpMessage(msg, wp, lp, ids, handled)) return true;
  if (msg == WM_COMMAND && LOWORD(wp) == yorei_regist::kHelpButton) {
    UtShowHelpTopic(dialog, topic);
    *handled = true;
    return true;
  }
  return false;
}

void AddContextHelpStyle(HWND dialog) {
  SetWindowLongPtrW(dialog, GWL_EXSTYLE,
                    GetWindowLongPtrW(dialog, GWL_EXSTYLE) | WS_EX_CONTEXTHELP);
}

const DWORD kInfoHelp[] = {1168, 1347, 1110, 1347, 1111, 1347, 1049, 1346, 1139, DWORD(-1), 0, 0};
const DWORD kDetailHelp[] = {1144, 1381, 1145, 1382, 1146, 1383, 1147, 1384, 1148, 1385,
                             1149, 1386, 1150, 1387, 1151, 1388, 1152, 1389, 1153, 1390,
                             1154, 1391, 1155, 1348, 1156, 1349, 1157, 1350, 1158, 1351,
                             1191, 1392, 1139, 1392, 0,    0};
const DWORD kSelectHelp[] = {1033, 1345, 1162, 1345, 1131, 1345, 1163, 1345,
                             1132, 1345, 1139, 1345, 1116, 1345, 0,    0};
const DWORD kAppendHelp[] = {1069, 20,   1070, 28,   1071, 21,   1072, 22,   1073, 23,
                             1074, 24,   1075, 25,   1076, 26,   1077, 27,   1078, 1377,
                             1022, 1377, 1011, 1296, 1172, 1297, 1,    1330, 1162, DWORD(-1),
                             1131, DWORD(-1), 1163, DWORD(-1), 1132, DWORD(-1), 1139, DWORD(-1),
                             1130, DWORD(-1), 0, 0};

}  // namespace

// --- the page ---------------------------------------------------------------------------------

const DWORD CWinYoreiRegistDlg::kHelpIds[] = {
    1006, 1810, 1169, 1810, 1008, 1810, 1170, 1344, 1162, 1344, 1026, 1344, 1163, 1344,
    1027, 1344, 1164, 1344, 1025, 1344, 1171, 1344, 1165, 1344, 1011, 1344, 1166, 1344,
    1012, 1344, 1167, 1344, 1028, 1344, 1,    1380, 0,    0};

CWinYoreiRegistDlg::CWinYoreiRegistDlg(CUtYoreiRegistOp* op) { op_ = UtPageOperation(op, kOpYoreiRegist, &own_); }

BOOL CWinYoreiRegistDlg::OnInitDialog() {
  SendMessageW(Item(yorei_regist::kDicEdit), EM_LIMITTEXT, 260, 0);
  SendMessageW(Item(yorei_regist::kHyoki1), EM_LIMITTEXT, 128, 0);
  SendMessageW(Item(yorei_regist::kHyoki2), EM_LIMITTEXT, 128, 0);
  SendMessageW(Item(yorei_regist::kYomi1), EM_LIMITTEXT, 64, 0);
  SendMessageW(Item(yorei_regist::kYomi2), EM_LIMITTEXT, 64, 0);
  op_->OnInitPage(this);
  return FALSE;
}

void CWinYoreiRegistDlg::GetDicText(CDualString* text) {
  char buf[261] = {};
  nUtGetDlgItemText(hwnd_, yorei_regist::kDicEdit, buf, sizeof buf);
  *text = CDualString(std::string(buf));
}

void CWinYoreiRegistDlg::SetDicText(const CDualString& text) {
  CDualString copy = text;
  UtSetDlgItemText(hwnd_, yorei_regist::kDicEdit, copy.GetNarrow().c_str());
}

namespace {
int GetHyoki(HWND dialog, int id, CDualString* text) {
  char16_t buf[65] = {};
  const int n = nUtGetEditTextW(dialog, id, buf);
  if (n > 0) *text = CDualString(std::u16string(buf, size_t(n)));
  return n;
}
int GetYomi(HWND dialog, int id, CDualString* text) {
  char buf[65] = {};
  const int n = nUtGetDlgItemText(dialog, id, buf, sizeof buf);
  *text = CDualString(std::string(buf));
  return n;
}
void SetHyoki(HWND dialog, int id, const CDualString& text) {
  CDualString copy = text;
  UtSetEditTextW(dialog, id, copy.GetWide().c_str());
}
void SetYomi(HWND dialog, int id, const CDualString& text) {
  CDualString copy = text;
  UtSetDlgItemText(dialog, id, copy.GetNarrow().c_str());
}
}  // namespace

int CWinYoreiRegistDlg::nGetHyoki1(CDualString* t) {
  return GetHyoki(hwnd_, yorei_regist::kHyoki1, t);
}
void CWinYoreiRegistDlg::SetHyoki1(const CDualString& t) {
  SetHyoki(hwnd_, yorei_regist::kHyoki1, t);
}
int CWinYoreiRegistDlg::nGetYomi1(CDualString* t) {
  return GetYomi(hwnd_, yorei_regist::kYomi1, t);
}
void CWinYoreiRegistDlg::SetYomi1(const CDualString& t) { SetYomi(hwnd_, yorei_regist::kYomi1, t); }
int CWinYoreiRegistDlg::nGetHyoki2(CDualString* t) {
  return GetHyoki(hwnd_, yorei_regist::kHyoki2, t);
}
void CWinYoreiRegistDlg::SetHyoki2(const CDualString& t) {
  SetHyoki(hwnd_, yorei_regist::kHyoki2, t);
}
int CWinYoreiRegistDlg::nGetYomi2(CDualString* t) {
  return GetYomi(hwnd_, yorei_regist::kYomi2, t);
}
void CWinYoreiRegistDlg::SetYomi2(const CDualString& t) { SetYomi(hwnd_, yorei_regist::kYomi2, t); }
void CWinYoreiRegistDlg::SetHinshiName1(const CDualString& t) {
  SetWideText(hwnd_, yorei_regist::kName1, t);
}
void CWinYoreiRegistDlg::SetHinshiName2(const CDualString& t) {
  SetWideText(hwnd_, yorei_regist::kName2, t);
}

int CWinYoreiRegistDlg::nRunAppendWordDlg(int word) {
  CWinAIAppendMoreDlg dlg(op_, hwnd_);
  return dlg.nRunModal(word);
}

int CWinYoreiRegistDlg::nRunHinshiSelectDlg(int word) {
  CWinYoreiHinshiSelectDlg dlg(op_, hwnd_);
  return dlg.nRunModal(word);
}

int CWinYoreiRegistDlg::nRunInfoDlg() {
  CWinYoreiInfoDlg dlg(op_, hwnd_);
  return dlg.nRunModal();
}

int CWinYoreiRegistDlg::nRunDicSetting(CUtTargetDic* target) {
  return nUtRunDicSetting(hwnd_, target);
}

void CWinYoreiRegistDlg::ShowView(bool focus) {
  SetWindowPos(hwnd_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
  if (focus) SetFocus(Item(yorei_regist::kDicEdit));
}

void CWinYoreiRegistDlg::HideView() { ShowWindow(hwnd_, SW_HIDE); }

int CWinYoreiRegistDlg::nMessageBox(const CDualString& text, int type, int help) {
  return nUtMessageBoxTyped(UtInstance(), hwnd_, text, yorei_regist::kCaption, type, help);
}

void CWinYoreiRegistDlg::Beep() { MessageBeep(MB_OK); }

void CWinYoreiRegistDlg::Execute() {
  nUtSetImeOpenOnFocus(hwnd_, 1);
  if (op_->bExecute(this)) {
    SetFocus(Item(yorei_regist::kHyoki1));
  } else if (const int id = nUtYoreiFocusForError(op_->nGetErrorId()); id != 0) {
    SetFocus(Item(id));
    if (id != yorei_regist::kDicEdit) SendMessageW(Item(id), EM_SETSEL, 0, -1);
  }
  nUtSetImeOpenOnFocus(hwnd_, 0);
}

bool CWinYoreiRegistDlg::OnCommand(int id, int code, HWND control) {
  if ((id == yorei_regist::kYomi1 || id == yorei_regist::kYomi2 || id == yorei_regist::kHyoki1 ||
       id == yorei_regist::kHyoki2) &&
      (code == EN_SETFOCUS || code == EN_KILLFOCUS)) {
    UtPageFieldFocus(control, code, id == yorei_regist::kYomi1 || id == yorei_regist::kYomi2);
    return true;
  }
  if (id == yorei_regist::kDicSetting && code == BN_CLICKED) {
    op_->OnDicSetting(this);
    return true;
  }
  if (id == IDOK) {
    // Enter on the setting button is that button's command, elsewhere the page's "実行...".
    if (GetFocus() == Item(yorei_regist::kDicSetting)) op_->OnDicSetting(this);
    else Execute();
    return true;
  }
  if (id == IDCANCEL) {
    PostMessageW(GetParent(hwnd_), WM_COMMAND, IDCANCEL, 0);
    return true;
  }
  return false;
}

INT_PTR CWinYoreiRegistDlg::OnMessage(UINT msg, WPARAM wp, LPARAM lp, bool* handled) {
  return UtHelpMessage(msg, wp, lp, kHelpIds, handled);
}

// --- 147: information -------------------------------------------------------------------------

int CWinYoreiInfoDlg::nRunModal() {
  return RunResult(DoModal(UtInstance(), MAKEINTRESOURCEW(147), owner_));
}

BOOL CWinYoreiInfoDlg::OnInitDialog() {
  AddContextHelpStyle(hwnd_);
  op_->OnInitInfoDlg(this);
  PostMessageW(hwnd_, WM_NEXTDLGCTL, WPARAM(Item(1049)), TRUE);
  return FALSE;
}

int CWinYoreiInfoDlg::nRunDetailDlg(int direction) {
  CWinYoreiDetailDlg dlg(op_, hwnd_);
  return dlg.nRunModal(direction);
}

void CWinYoreiInfoDlg::OnRegister() {
  nUtSetImeOpenOnFocus(hwnd_, 1);
  const bool ok = op_->bRegister(this);
  nUtSetImeOpenOnFocus(hwnd_, 0);
  if (ok) End(IDOK);
}

bool CWinYoreiInfoDlg::OnCommand(int id, int code, HWND) {
  if ((id == 1110 || id == 1111) && code == BN_CLICKED) {
    const int r = nRunDetailDlg(id == 1110 ? 0 : 1);
    if (r < 0) {
      nMessageBox(UtMessageText(kUtMsgOutOfMemory), kUtBoxError, 0);
    } else if (r == 0) {
      // The details dialog closes with OK only for a set the operation took: the example no
      // longer carries only the default relations.
      SetDlgItemTextW(hwnd_, yorei_regist::kNotice, L"");
    }
    return true;
  }
  if (id == 1049 || id == IDOK) {
    OnRegister();
    return true;
  }
  if (id == IDCANCEL) {
    End(IDCANCEL);
    return true;
  }
  return false;
}

INT_PTR CWinYoreiInfoDlg::OnMessage(UINT msg, WPARAM wp, LPARAM lp, bool* handled) {
  HandleHelp(hwnd_, msg, wp, lp, kInfoHelp, 116, handled);
  return *handled ? TRUE : 0;
}

int CWinYoreiInfoDlg::nMessageBox(const CDualString& text, int type, int help) {
  return nUtMessageBoxTyped(UtInstance(), hwnd_, text, yorei_regist::kCaption, type, help);
}

void CWinYoreiInfoDlg::Beep() { MessageBeep(MB_OK); }

// --- 148: details -----------------------------------------------------------------------------

int CWinYoreiDetailDlg::nRunModal(int direction) {
  direction_ = direction == 1 ? 1 : 0;
  return RunResult(DoModal(UtInstance(), MAKEINTRESOURCEW(148), owner_));
}

BOOL CWinYoreiDetailDlg::OnInitDialog() {
  AddContextHelpStyle(hwnd_);
  SetWindowTextW(hwnd_, direction_ == 0 ? L"単語１→単語２ 用例の詳細設定"
                                        : L"単語２→単語１ 用例の詳細設定");
  op_->OnInitDetailDlg(this, direction_);
  return FALSE;
}

int CWinYoreiDetailDlg::nSetRelations(const CUtHinshiGroup& group) {
  kept_ = group;
  for (int p = 1; p <= 15; ++p) {
    const uint8_t flag = group.Flag(nUtDetailRelationAt(p));
    HWND box = Item(yorei_regist::kFirstBox + p - 1);
    EnableWindow(box, flag != 0);
    SetChecked(yorei_regist::kFirstBox + p - 1, flag == 1);
    SetWindowLongPtrW(box, GWL_STYLE, GetWindowLongPtrW(box, GWL_STYLE) & ~LONG_PTR(WS_TABSTOP));
  }
  const int focus = nUtDetailInitialFocus(group);
  if (focus != 0) {
    HWND box = Item(yorei_regist::kFirstBox + focus - 1);
    SetWindowLongPtrW(box, GWL_STYLE, GetWindowLongPtrW(box, GWL_STYLE) | WS_TABSTOP);
    // Posted: the dialog is not shown yet, and its activation would move a focus set now.
    PostMessageW(hwnd_, WM_NEXTDLGCTL, WPARAM(box), TRUE);
    FocusPreview(focus);
  }
  return focus;
}

void CWinYoreiDetailDlg::FocusPreview(int position) {
  op_->OnDetailFocus(this, nUtDetailRelationAt(position), direction_);
}

void CWinYoreiDetailDlg::GetRelations(CUtHinshiGroup* out) {
  bool checked[15];
  for (int p = 1; p <= 15; ++p) checked[p - 1] = IsChecked(yorei_regist::kFirstBox + p - 1);
  *out = UtDetailReadBoxes(kept_, checked);
}

void CWinYoreiDetailDlg::SetPreview(const std::u16string& text) {
  preview_ = text;
  SetDlgItemTextW(hwnd_, yorei_regist::kNotice, Wide(text).c_str());
}

bool CWinYoreiDetailDlg::PreTranslateMessage(MSG* msg) {
  if (msg->message != WM_KEYDOWN) return false;
  UtArrowKey key;
  switch (msg->wParam) {
    case VK_LEFT: key = kUtArrowLeft; break;
    case VK_RIGHT: key = kUtArrowRight; break;
    case VK_UP: key = kUtArrowUp; break;
    case VK_DOWN: key = kUtArrowDown; break;
    default: return false;
  }
  const int id = GetDlgCtrlID(msg->hwnd);
  if (GetParent(msg->hwnd) != hwnd_ || id < yorei_regist::kFirstBox ||
      id > yorei_regist::kFirstBox + 14)
    return false;
  bool enabled[15];
  for (int p = 1; p <= 15; ++p)
    enabled[p - 1] = IsWindowEnabled(Item(yorei_regist::kFirstBox + p - 1)) != 0;
  const int to = nUtDetailMove(id - yorei_regist::kFirstBox + 1, key, enabled);
  SetFocus(Item(yorei_regist::kFirstBox + to - 1));
  FocusPreview(to);
  return true;
}

void CWinYoreiDetailDlg::OnPaint(HDC) {}

bool CWinYoreiDetailDlg::OnCommand(int id, int code, HWND) {
  if (id >= yorei_regist::kFirstBox && id <= yorei_regist::kFirstBox + 14 &&
      (code == BN_CLICKED || code == BN_SETFOCUS)) {
    FocusPreview(id - yorei_regist::kFirstBox + 1);
    return true;
  }
  if (id == IDOK) {
    // A refused set keeps the dialog open with the operation's message, so that the caller's
    // notice changes only for a set that was taken.
    if (op_->bSetDetail(this, direction_)) End(IDOK);
    return true;
  }
  if (id == IDCANCEL) {
    End(IDCANCEL);
    return true;
  }
  return false;
}

INT_PTR CWinYoreiDetailDlg::OnMessage(UINT msg, WPARAM wp, LPARAM lp, bool* handled) {
  HandleHelp(hwnd_, msg, wp, lp, kDetailHelp, 117, handled);
  return *handled ? TRUE : 0;
}

int CWinYoreiDetailDlg::nMessageBox(const CDualString& text, int type, int help) {
  return nUtMessageBoxTyped(UtInstance(), hwnd_, text, yorei_regist::kCaption, type, help);
}

void CWinYoreiDetailDlg::Beep() { MessageBeep(MB_OK); }

// --- 146: part-of-speech choice ---------------------------------------------------------------

int CWinYoreiHinshiSelectDlg::nRunModal(int word) {
  word_ = word == 1 ? 1 : 0;
  return RunResult(DoModal(UtInstance(), MAKEINTRESOURCEW(146), owner_));
}

BOOL CWinYoreiHinshiSelectDlg::OnInitDialog() {
  AddContextHelpStyle(hwnd_);
  SetWindowTextW(hwnd_, word_ == 0 ? L"用例登録 単語１ 品詞の選択" : L"用例登録 単語２ 品詞の選択");
  SetMessage(word_ == 0 ? u"単語１は複数の品詞を持っています。\n品詞をひとつ選択してください"
                        : u"単語２は複数の品詞を持っています。\n品詞をひとつ選択してください");
  op_->OnInitHinshiSelectDlg(this, word_);
  PostMessageW(hwnd_, WM_NEXTDLGCTL, WPARAM(Item(yorei_regist::kHinshiList)), TRUE);
  return FALSE;
}

bool CWinYoreiHinshiSelectDlg::bSetHinshiList(const CUtHinshiFilter& found) {
  HWND list = Item(yorei_regist::kHinshiList);
  SendMessageW(list, LB_RESETCONTENT, 0, 0);
  codes_.clear();
  for (int code = 1; code <= 41; ++code) {
    if (found.Sel(code - 1) == 0) continue;
    const char16_t* name = UtGetHinshiName(code, kUtGen13);
    SendMessageW(list, LB_ADDSTRING, 0,
                 reinterpret_cast<LPARAM>(Wide(name != nullptr ? name : u"").c_str()));
    codes_.push_back(code);
  }
  SendMessageW(list, LB_SETCURSEL, 0, 0);
  return !codes_.empty();
}

int CWinYoreiHinshiSelectDlg::nGetHinshi() {
  const LRESULT sel = SendMessageW(Item(yorei_regist::kHinshiList), LB_GETCURSEL, 0, 0);
  if (sel < 0 || size_t(sel) >= codes_.size()) return 0;
  return codes_[size_t(sel)];
}

void CWinYoreiHinshiSelectDlg::SetWord(const std::u16string& text) {
  SetDlgItemTextW(hwnd_, yorei_regist::kWordText, Wide(text).c_str());
}
void CWinYoreiHinshiSelectDlg::SetYomi(const std::string& sjis) {
  UtSetDlgItemText(hwnd_, yorei_regist::kYomiText, sjis.c_str());
}
void CWinYoreiHinshiSelectDlg::SetMessage(const std::u16string& text) {
  SetDlgItemTextW(hwnd_, yorei_regist::kNotice, Wide(text).c_str());
}

bool CWinYoreiHinshiSelectDlg::OnCommand(int id, int code, HWND) {
  if (id == IDOK || (id == yorei_regist::kHinshiList && code == LBN_DBLCLK)) {
    op_->OnSelectHinshi(this, word_);
    End(IDOK);
    return true;
  }
  if (id == IDCANCEL) {
    End(IDCANCEL);
    return true;
  }
  return false;
}

INT_PTR CWinYoreiHinshiSelectDlg::OnMessage(UINT msg, WPARAM wp, LPARAM lp, bool* handled) {
  HandleHelp(hwnd_, msg, wp, lp, kSelectHelp, 115, handled);
  return *handled ? TRUE : 0;
}

int CWinYoreiHinshiSelectDlg::nMessageBox(const CDualString& text, int type, int help) {
  return nUtMessageBoxTyped(UtInstance(), hwnd_, text, yorei_regist::kCaption, type, help);
}
void CWinYoreiHinshiSelectDlg::Beep() { MessageBeep(MB_OK); }

// --- 162: missing word ------------------------------------------------------------------------

int CWinAIAppendMoreDlg::nRunModal(int word) {
  word_ = word == 1 ? 1 : 0;
  return RunResult(DoModal(UtInstance(), MAKEINTRESOURCEW(162), owner_));
}

BOOL CWinAIAppendMoreDlg::OnInitDialog() {
  AddContextHelpStyle(hwnd_);
  // 単漢字 (code 41) is no word an example joins: the list stops at code 40.
  for (int code = 10; code <= 40; ++code) {
    const char16_t* name = UtGetHinshiName(code, kUtGen13);
    SendMessageW(Item(yorei_regist::kCombo), CB_ADDSTRING, 0,
                 reinterpret_cast<LPARAM>(Wide(name != nullptr ? name : u"").c_str()));
  }
  SendMessageW(Item(yorei_regist::kCombo), CB_SETCURSEL, 0, 0);
  SetComboTabStop(false);
  CheckRadioButton(hwnd_, yorei_regist::kFirstRadio, yorei_regist::kLastRadio,
                   yorei_regist::kFirstRadio);
  grid_.Setup(hwnd_, 4, yorei_regist::kFirstRadio, 10, 1, 0);
  op_->OnInitAppendWordDlg(this, word_);
  PostMessageW(hwnd_, WM_NEXTDLGCTL, WPARAM(Item(yorei_regist::kFirstRadio)), TRUE);
  return FALSE;
}

void CWinAIAppendMoreDlg::SetComboTabStop(bool on) {
  HWND combo = Item(yorei_regist::kCombo);
  LONG_PTR style = GetWindowLongPtrW(combo, GWL_STYLE);
  style = on ? (style | WS_TABSTOP) : (style & ~LONG_PTR(WS_TABSTOP));
  SetWindowLongPtrW(combo, GWL_STYLE, style);
}

bool CWinAIAppendMoreDlg::bGetCaseSensitive() { return IsChecked(yorei_regist::kCaseCheck); }
void CWinAIAppendMoreDlg::SetCaseSensitive(bool on) { SetChecked(yorei_regist::kCaseCheck, on); }

int CWinAIAppendMoreDlg::nGetHinshi() {
  const int selection = int(SendMessageW(Item(yorei_regist::kCombo), CB_GETCURSEL, 0, 0));
  for (const UTHINSHIRADIO& row : HinshiRadioTable) {
    if (!IsChecked(row.nRadioId)) continue;
    if (row.nRadioId != kUtHinshiOtherRadio) return row.nHinshi;
    if (row.nComboIndex == selection) return row.nHinshi;
  }
  return 0;
}

void CWinAIAppendMoreDlg::SetHinshi(int code) {
  const UTHINSHIRADIO* row = UtHinshiRadioRow(code);
  if (row == nullptr || code == 41) return;
  CheckRadioButton(hwnd_, yorei_regist::kFirstRadio, yorei_regist::kLastRadio, row->nRadioId);
  const bool other = row->nRadioId == kUtHinshiOtherRadio;
  SetComboTabStop(other);
  if (other) SendMessageW(Item(yorei_regist::kCombo), CB_SETCURSEL, WPARAM(row->nComboIndex), 0);
}

void CWinAIAppendMoreDlg::SetWord(const std::u16string& text) {
  SetDlgItemTextW(hwnd_, yorei_regist::kWordText, Wide(text).c_str());
}

void CWinAIAppendMoreDlg::SetYomi(const std::string& sjis) {
  char buf[265] = {};
  sjis.copy(buf, 64);
  UtSetDlgItemTextFit2(hwnd_, yorei_regist::kYomiText, buf);
  UtSetDlgItemText(hwnd_, yorei_regist::kYomiText, buf);
}

bool CWinAIAppendMoreDlg::PreTranslateMessage(MSG* msg) {
  return msg->message == WM_KEYDOWN && grid_.bOnKeyDown(msg) != 0;
}

bool CWinAIAppendMoreDlg::OnCommand(int id, int code, HWND) {
  if (id >= yorei_regist::kFirstRadio && id <= yorei_regist::kLastRadio && code == BN_CLICKED) {
    SetComboTabStop(id == yorei_regist::kLastRadio);
    return true;
  }
  if (id == yorei_regist::kCombo && code == CBN_SETFOCUS) {
    CheckRadioButton(hwnd_, yorei_regist::kFirstRadio, yorei_regist::kLastRadio,
                     yorei_regist::kLastRadio);
    SetComboTabStop(true);
    return true;
  }
  if (id == IDOK) {
    if (op_->bAppendWord(this, word_)) End(IDOK);
    return true;
  }
  if (id == IDCANCEL) {
    End(IDCANCEL);
    return true;
  }
  return false;
}

INT_PTR CWinAIAppendMoreDlg::OnMessage(UINT msg, WPARAM wp, LPARAM lp, bool* handled) {
  HandleHelp(hwnd_, msg, wp, lp, kAppendHelp, 114, handled);
  return *handled ? TRUE : 0;
}

int CWinAIAppendMoreDlg::nMessageBox(const CDualString& text, int type, int help) {
  return nUtMessageBoxTyped(UtInstance(), hwnd_, text, yorei_regist::kCaption, type, help);
}
void CWinAIAppendMoreDlg::Beep() { MessageBeep(MB_OK); }

}  // namespace ovra::dicutil
