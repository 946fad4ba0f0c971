#include "tools/handwriting/win32/palette/hw_dialogs.h"

#include <string>

#include "lib/wui/wui.h"
#include "platform/cp932.h"
#include "tools/handwriting/palette/hw_geometry.h"
#include "tools/handwriting/win32/palette/hw_frame.h"
#include "tools/handwriting/win32/palette/hw_kanji_info.h"

namespace hw {

namespace {

HWND g_properties = nullptr;
HWND g_notice = nullptr;
RECT g_propertiesRect{};

void PlaceDialog(HWND dialog) {
  RECT r;
  GetWindowRect(dialog, &r);
  const int w = r.right - r.left, h = r.bottom - r.top;
  int32_t x = 0, y = 0;
  if (const ovra::HWSETTINGS* s = Hw().settings) {
    HwDialogOrigin(*s, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), w, h, &x, &y);
  }
  SetWindowPos(dialog, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_SHOWWINDOW);
}

enum : int {
  kAuto = 1002, kDelay = 1003, kFullNotice = 1004, kHalf = 1005, kInk = 1006, kBack = 1007,
  kWindowsColors = 1018, kHelp = 9, kNoMore = 1000,
};

class CPropertiesDialog : public wui::CWuiDialog {
 protected:
  BOOL OnInitDialog() override {
    g_properties = hwnd_;
    GetWindowRect(hwnd_, &g_propertiesRect);
    copy_ = *Hw().settings;
    SetChecked(kAuto, copy_.autoRecognize != 0);
    for (int i = 0; i < kDelayItemCount; ++i) {
      SendMessageW(Item(kDelay), CB_ADDSTRING, 0,
                   reinterpret_cast<LPARAM>(reinterpret_cast<const wchar_t*>(HwDelayItemText(i))));
    }
    SendMessageW(Item(kDelay), CB_SETCURSEL, HwDelayItemFor(copy_.delay), 0);
    EnableWindow(Item(kDelay), copy_.autoRecognize != 0);
    for (int id : {kInk, kBack}) {
      for (int i = 0; i < 16; ++i) SendMessageW(Item(id), CB_ADDSTRING, 0, 0);
    }
    SendMessageW(Item(kInk), CB_SETCURSEL, copy_.inkColor, 0);
    SendMessageW(Item(kBack), CB_SETCURSEL, copy_.backColor, 0);
    SetChecked(kWindowsColors, copy_.windowsColors != 0);
    EnableWindow(Item(kInk), copy_.windowsColors == 0);
    EnableWindow(Item(kBack), copy_.windowsColors == 0);
    SetChecked(kHalf, copy_.halfCandidates != 0);
    SetChecked(kFullNotice, copy_.fullScreenNotice != 0);
    PlaceDialog(hwnd_);
    return TRUE;
  }

  bool OnCommand(int id, int code, HWND) override {
    switch (id) {
      case kAuto:
        EnableWindow(Item(kDelay), IsChecked(kAuto));
        return true;
      case kWindowsColors:
        EnableWindow(Item(kInk), !IsChecked(kWindowsColors));
        EnableWindow(Item(kBack), !IsChecked(kWindowsColors));
        InvalidateRect(Item(kInk), nullptr, TRUE);
        InvalidateRect(Item(kBack), nullptr, TRUE);
        return true;
      case IDOK:
        WriteBack();
        End(1);
        return true;
      case IDCANCEL:
        End(2);
        return true;
      case kHelp: {
        HwProcess& p = Hw();
        if (p.block) p.block->toolbar.handwritingShown = 0;
        if (p.settings && p.settings->taskbar == 1) HwSendProxy(TGBM_DETACH, 0, kDetachRemoveAlways);
        HwShowHelp(hwnd_, "PROC1", HELP_CONTEXT, 9134);
        return true;
      }
      default:
        (void)code;
        return false;
    }
  }

  INT_PTR OnMessage(UINT msg, WPARAM wp, LPARAM lp, bool* handled) override {
    if (msg == WM_MEASUREITEM) {
      auto* mi = reinterpret_cast<MEASUREITEMSTRUCT*>(lp);
      mi->itemHeight = static_cast<UINT>(SendMessageW(Item(kDelay), CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0));
      *handled = true;
      return TRUE;
    }
    if (msg == WM_DRAWITEM) {
      const auto* di = reinterpret_cast<const DRAWITEMSTRUCT*>(lp);
      if ((di->CtlID == kInk || di->CtlID == kBack) && static_cast<int>(di->itemID) >= 0) {
        DrawSwatch(*di);
        *handled = true;
        return TRUE;
      }
    }
    (void)wp;
    return 0;
  }

 private:
  void DrawSwatch(const DRAWITEMSTRUCT& di) {
    const RECT& r = di.rcItem;
    const int w = r.right - r.left, h = r.bottom - r.top;
    HDC mem = CreateCompatibleDC(di.hDC);
    HBITMAP bmp = CreateCompatibleBitmap(di.hDC, w, h);
    HGDIOBJ old = SelectObject(mem, bmp);
    const bool disabled = !IsWindowEnabled(di.hwndItem);
    RECT all{0, 0, w, h};
    FillRect(mem, &all, GetSysColorBrush(disabled ? COLOR_BTNFACE : COLOR_WINDOW));
    COLORREF fill = disabled ? GetSysColor(di.CtlID == kInk ? COLOR_WINDOWTEXT : COLOR_WINDOW)
                             : HwStandardColor(static_cast<int32_t>(di.itemID));
    HBRUSH brush = CreateSolidBrush(fill);
    HGDIOBJ oldBrush = SelectObject(mem, brush);
    HGDIOBJ oldPen = SelectObject(mem, GetStockObject(BLACK_PEN));
    Rectangle(mem, 2, 2, w - 2, h - 2);
    SelectObject(mem, oldPen);
    SelectObject(mem, oldBrush);
    DeleteObject(brush);
    if (di.itemState & ODS_FOCUS) DrawFocusRect(mem, &all);
    BitBlt(di.hDC, r.left, r.top, w, h, mem, 0, 0, SRCCOPY);
    SelectObject(mem, old);
    DeleteObject(bmp);
    DeleteDC(mem);
  }

  void WriteBack() {
    ovra::HWSETTINGS* s = Hw().settings;
    ovra::HWSETTINGS n = copy_;
    n.autoRecognize = IsChecked(kAuto) ? 1 : 0;
    n.delay = HwDelayItemValue(static_cast<int>(SendMessageW(Item(kDelay), CB_GETCURSEL, 0, 0)));
    n.windowsColors = IsChecked(kWindowsColors) ? 1 : 0;
    n.inkColor = static_cast<int32_t>(SendMessageW(Item(kInk), CB_GETCURSEL, 0, 0));
    n.backColor = static_cast<int32_t>(SendMessageW(Item(kBack), CB_GETCURSEL, 0, 0));
    n.halfCandidates = IsChecked(kHalf) ? 1 : 0;
    n.fullScreenNotice = IsChecked(kFullNotice) ? 1 : 0;
    if (n.fullScreenNotice != copy_.fullScreenNotice) Hw().noticePending = n.fullScreenNotice;
    // The placement fields keep what was read at the start (+0 to +20).
    n.taskbar = copy_.taskbar;
    *s = n;
  }

  ovra::HWSETTINGS copy_{};
};

class CNoticeDialog : public wui::CWuiDialog {
 protected:
  BOOL OnInitDialog() override {
    g_notice = hwnd_;
    copy_ = *Hw().settings;
    SetChecked(kNoMore, copy_.fullScreenNotice == 0);
    PlaceDialog(hwnd_);
    return TRUE;
  }
  bool OnCommand(int id, int, HWND) override {
    if (id == IDOK) {
      Hw().noticePending = 0;
      ovra::HWSETTINGS n = copy_;
      n.fullScreenNotice = IsChecked(kNoMore) ? 0 : 1;
      Hw().settings->fullScreenNotice = n.fullScreenNotice;
      End(1);
      return true;
    }
    if (id == IDCANCEL) {
      End(2);
      return true;
    }
    return false;
  }
  ovra::HWSETTINGS copy_{};
};

}  // namespace

INT_PTR HwOpenDialog(HWND parent, int id) {
  if (Hw().settings == nullptr) return 0;
  if (id == 120) {
    CNoticeDialog d;
    const INT_PTR r = d.DoModal(Hw().instance, MAKEINTRESOURCEW(120), parent);
    g_notice = nullptr;
    return r;
  }
  if (id == 133) {
    CPropertiesDialog d;
    const INT_PTR r = d.DoModal(Hw().instance, MAKEINTRESOURCEW(133), parent);
    HwRedrawUnder(g_propertiesRect);
    g_properties = nullptr;
    SetRectEmpty(&g_propertiesRect);
    return r;
  }
  return 0;
}

bool HwDialogHasFocus(HWND window, int id) {
  if (id == 120) return HwIsInside(g_notice, window);
  if (id == 133) return HwIsInside(g_properties, window);
  return false;
}

HWND HwDialogWindow(int id) { return id == 120 ? g_notice : id == 133 ? g_properties : nullptr; }

void HwShowHelp(HWND window, const char* name, UINT command, DWORD data) {
  // The help file is not shipped yet: WinHelp then fails quietly, as the help buttons should.
  std::string path = platform::cp932::FromUtf16(HwInstallFolder()) + "OVRA13W.HLP";
  if (name && *name) path += std::string(">") + name;
  WinHelpA(window, path.c_str(), command, data);
}

}  // namespace hw
