#include "tools/settings/win32/page2.h"

#include <commctrl.h>

#include <cstring>
#include <memory>
#include <new>

#include "tools/settings/env_profiles.h"
#include "tools/settings/win32/page2_dialogs.h"
#include "tools/settings/win32/prop_shared.h"
#include "tools/settings/win32/wide_text.h"

namespace ovra::settings {
namespace {

struct PageList {
  int id;
  int field;
  const char16_t* items[4];  // ends at the first null

  int count() const {
    int n = 0;
    while (n < 4 && items[n] != nullptr) ++n;
    return n;
  }
};

// The page's ten lists in tab order; the index of an item is the field's value.
const PageList kLists[] = {
    {1069, 1, {u"しない", u"する"}},
    {1068, 2, {u"しない", u"する", u"自動"}},
    {1182, 3, {u"文字種に従う", u"全角", u"半角"}},
    {1533, 4, {u"ｽﾍﾟｰｽｷｰの逆", u"常に半角"}},
    {1183, 5, {u"しない", u"する"}},
    {1129, 6, {u"しない", u"する"}},
    {1197, 7, {u"しない", u"する"}},
    {1444, 9, {u"しない", u"する"}},
    {1532, 8, {u"しない", u"する"}},
    {1445, 10, {u"しない", u"する(簡易)", u"する(詳細)"}},
};

constexpr int kFirstControl = 1069;
constexpr int kCandWindowButton = 1441;
constexpr int kCommentButton = 1442;
constexpr int kWarningButton = 1443;
constexpr int kSpecialButton = 1534;
constexpr int kResetButton = 1087;
// The push buttons that act on Enter themselves rather than closing the settings dialog.
constexpr int kPushButtons[] = {kCandWindowButton, kCommentButton, kWarningButton, kSpecialButton,
                                kResetButton};
// The settings dialog's tab strip.
constexpr int kHostTabStrip = 1000;

const DWORD kPageHelp[] = {1069, 1069, 1068, 1068, 1182, 1182, 1533, 1533, 1183, 1183,
                           1129, 1129, 1197, 1197, 1444, 1444, 1532, 1532, 1445, 1445,
                           1441, 1441, 1442, 1442, 1443, 1443, 1534, 1534, 1087, 1087,
                           0,    0};

WideOptionsLive* LiveLink() {
  return PropGlobals().liveLink == 1 ? PropLiveOptions() : nullptr;
}

}  // namespace

bool SameConvOptions2(const CONVOPTIONS2& a, const CONVOPTIONS2& b) {
  return std::memcmp(a.first, b.first, sizeof a.first) == 0 &&
         std::strncmp(a.customMark, b.customMark, sizeof a.customMark) == 0 &&
         std::memcmp(a.middle, b.middle, sizeof a.middle) == 0 &&
         std::memcmp(a.last, b.last, sizeof a.last) == 0;
}

CInputConvPage2::CInputConvPage2() {
  ResetConvOptions2(&value_);
  default_ = value_;
  snapshot_ = value_;
}

bool CInputConvPage2::CreatePage(HINSTANCE instance, HWND parent) {
  return Create(instance, MAKEINTRESOURCEW(kInputConvPage2Template), parent) != nullptr;
}

void CInputConvPage2::LoadRecord(bool fromLive) {
  ResetConvOptions2(&value_);
  default_ = value_;
  WideOptionsLive* live = LiveLink();
  if (fromLive && live != nullptr) {
    GetLiveConvOptions2(*live, &value_, PropGlobals().currentFile);
  } else {
    // A file that is not a settings file of ours leaves the reset values.
    ReadConvOptions2File(&value_, PropGlobals().currentFile);
  }
}

BOOL CInputConvPage2::OnInitDialog() {
  if (!reloadPending_) {
    LoadRecord(true);
    // The candidate window takes no count of 1 and none above 99.
    SetConvOption2(&value_, 11, NormalizeCandAfterCount(ConvOption2(value_, 11)));
    snapshot_ = value_;
  }
  for (const PageList& list : kLists) {
    HWND combo = Item(list.id);
    SendMessageW(combo, CB_RESETCONTENT, 0, 0);
    for (int i = 0; i < list.count(); ++i) {
      SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(W(list.items[i])));
    }
  }
  ShowRecord();
  // The reset button changes its state only here and in Refresh.
  EnableWindow(Item(kResetButton), !SameConvOptions2(default_, snapshot_));
  initialised_ = true;
  return TRUE;
}

void CInputConvPage2::ShowRecord() {
  for (const PageList& list : kLists) {
    const int value = ConvOption2(value_, list.field);
    SendMessageW(Item(list.id), CB_SETCURSEL,
                 value >= 0 && value < list.count() ? value : -1, 0);
  }
}

void CInputConvPage2::CollectControls() {
  if (Hwnd() == nullptr) return;
  for (const PageList& list : kLists) {
    const LRESULT sel = SendMessageW(Item(list.id), CB_GETCURSEL, 0, 0);
    // A list showing nothing keeps the value it was given.
    if (sel >= 0) SetConvOption2(&value_, list.field, static_cast<int>(sel));
  }
}

void CInputConvPage2::Refresh() {
  // A page not created yet shows the reloaded record at its first display.
  if (!reloadPending_ || Hwnd() == nullptr) return;
  ShowRecord();
  EnableWindow(Item(kResetButton), !SameConvOptions2(value_, default_));
  reloadPending_ = false;
}

bool CInputConvPage2::bIsModified() {
  if (Hwnd() == nullptr) return false;
  CollectControls();
  return !SameConvOptions2(value_, snapshot_);
}

void CInputConvPage2::OnProfileSwitched(bool start) {
  LoadRecord(start);
  snapshot_ = value_;
  reloadPending_ = true;
}

bool CInputConvPage2::bApply() {
  CollectControls();
  if (WideOptionsLive* live = LiveLink()) SetLiveConvOptions2(*live, value_);
  if (PropGlobals().writesFile()) {
    // A settings file that could not be written must not pass for kept settings.
    if (!bEnsureEnvIdentities(PropGlobals()) ||
        WriteConvOptions2File(value_, PropGlobals().currentFile) != 1) {
      return false;
    }
    fileWritten_ = true;
  }
  return true;
}

void CInputConvPage2::PushLive() {
  if (WideOptionsLive* live = LiveLink()) SetLiveConvOptions2(*live, value_);
}

bool CInputConvPage2::bWriteToFile(const std::u16string& path, bool fromControls, bool fromLive) {
  PROPGLOBALS& g = PropGlobals();
  if (fromControls) {
    CollectControls();
  } else {
    ResetConvOptions2(&value_);
    WideOptionsLive* live = LiveLink();
    if (fromLive && live != nullptr) {
      GetLiveConvOptions2(*live, &value_, g.currentFile);
    } else if (ReadConvOptions2File(&value_, g.currentFile) != 1) {
      return false;
    }
  }
  // The writer writes the current settings file: the new file stands in for one write.
  const std::u16string current = g.currentFile;
  g.currentFile = path;
  const int written = WriteConvOptions2File(value_, g.currentFile);
  g.currentFile = current;
  return written == 1;
}

void CInputConvPage2::FocusEdge(bool last) {
  if (Hwnd() == nullptr) return;
  SetFocus(last ? LastControl() : Item(kFirstControl));
}

HWND CInputConvPage2::LastControl() const {
  HWND reset = Item(kResetButton);
  return IsWindowEnabled(reset) ? reset : Item(kSpecialButton);
}

const DWORD* CInputConvPage2::HelpIds() const { return kPageHelp; }

bool CInputConvPage2::PreTranslateKey(const MSG& msg) {
  if (Hwnd() == nullptr || msg.message != WM_KEYDOWN) return false;
  if (msg.hwnd != Hwnd() && !IsChild(Hwnd(), msg.hwnd)) return false;
  HWND host = GetParent(Hwnd());
  if (msg.wParam == VK_RETURN) {
    // Enter on one of the page's buttons presses that button, not the dialog's default one.
    if (GetParent(msg.hwnd) != Hwnd()) return false;
    const int id = GetDlgCtrlID(msg.hwnd);
    for (int button : kPushButtons) {
      if (id == button) {
        PostMessageW(Hwnd(), WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(msg.hwnd));
        return true;
      }
    }
    return false;
  }
  if (msg.wParam != VK_TAB || host == nullptr) return false;
  // Ctrl+Tab switches tabs: the settings dialog, next in line, does it.
  if (GetKeyState(VK_CONTROL) < 0) return false;
  HWND focus = GetFocus();
  if (GetKeyState(VK_SHIFT) < 0) {
    HWND tabs = GetDlgItem(host, kHostTabStrip);
    if (focus != Item(kFirstControl) || tabs == nullptr) return false;
    SendMessageW(host, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(tabs), TRUE);
    return true;
  }
  HWND ok = GetDlgItem(host, IDOK);
  if (focus != LastControl() || ok == nullptr) return false;
  SendMessageW(host, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(ok), TRUE);
  return true;
}

void CInputConvPage2::RunDetailDialog(int button) {
  std::unique_ptr<CPage2DetailDlg> dialog;
  int dialogTemplate = 0;
  const char16_t* caption = u"";
  switch (button) {
    case kCandWindowButton:
      dialog.reset(new (std::nothrow) CCandWindowDlg(&value_));
      dialogTemplate = kCandWindowTemplate;
      caption = u"候補ｳｨﾝﾄﾞｳ 設定";
      break;
    case kCommentButton:
      dialog.reset(new (std::nothrow) CCommentFormDlg(&value_));
      dialogTemplate = kCommentFormTemplate;
      caption = u"ｺﾒﾝﾄ形式 設定";
      break;
    case kWarningButton:
      dialog.reset(new (std::nothrow) CWarningDlg(&value_));
      dialogTemplate = kWarningTemplate;
      caption = u"警告 設定";
      break;
    default:
      dialog.reset(new (std::nothrow) CSpecialDlg(&value_));
      dialogTemplate = kSpecialTemplate;
      caption = u"特殊 設定";
      break;
  }
  if (!dialog) {
    MessageBeep(0);
    nMessageBoxRes(Hwnd(), 3006, caption, MB_OK | MB_ICONWARNING);
    return;
  }
  // The candidate window's count has an up-down control.
  INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_UPDOWN_CLASS};
  InitCommonControlsEx(&controls);
  HINSTANCE templates = detailTemplates_ != nullptr ? detailTemplates_ : PropInstance();
  if (dialog->DoModal(templates, MAKEINTRESOURCEW(dialogTemplate), Hwnd()) == -1) {
    MessageBeep(0);
    nMessageBoxRes(Hwnd(), 3008, caption, MB_OK | MB_ICONWARNING);
  }
}

bool CInputConvPage2::OnCommand(int id, int code, HWND control) {
  switch (id) {
    case IDOK:
    case IDCANCEL:
      // The settings dialog closes, not the page.
      PostMessageW(GetParent(Hwnd()), WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
      return true;
    case kCandWindowButton:
    case kCommentButton:
    case kWarningButton:
    case kSpecialButton:
      if (code == BN_CLICKED) RunDetailDialog(id);
      return true;
    case kResetButton:
      if (code == BN_CLICKED) {
        // The whole record, the detail dialogs' fields too; the button stays as it is.
        value_ = default_;
        ShowRecord();
      }
      return true;
    default:
      return false;
  }
}

INT_PTR CInputConvPage2::OnMessage(UINT msg, WPARAM wp, LPARAM lp, bool* handled) {
  return HandleHelpMessage(msg, wp, lp, kPageHelp, handled);
}

}  // namespace ovra::settings
