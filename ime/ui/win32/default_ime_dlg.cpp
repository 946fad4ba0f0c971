#include "ime/ui/win32/default_ime_dlg.h"

#include <algorithm>

#include "ime/ui/win32/ui_draw.h"
#include "ime/ui/win32/ui_port.h"
#include "ime/ui/win32/ui_state.h"

namespace ovra::ui {

const wchar_t kDefImeDialogName[] = L"IDD_DIALOG_DEFIME";

namespace {

// How many pixels a control lacks for its text: the widest of the lines it was written with
// (the question breaks where the sentence reads naturally), plus what stands before the text.
int MissingWidth(HWND control, int before) {
  wchar_t text[256] = {0};
  GetWindowTextW(control, text, 256);
  HDC dc = GetDC(control);
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(control, WM_GETFONT, 0, 0)));
  RECT need{0, 0, 0, 0};
  DrawTextW(dc, text, -1, &need, DT_CALCRECT | DT_EXPANDTABS);
  SelectObject(dc, old);
  ReleaseDC(control, dc);
  RECT have{};
  GetClientRect(control, &have);
  return std::max(0, int(need.right - have.right) + before);
}

// Moves a control by dx and widens it by grow, in dialog client co-ordinates.
void MoveControl(HWND dialog, HWND control, int dx, int grow) {
  if (!control) return;
  RECT r{};
  GetWindowRect(control, &r);
  MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
  SetWindowPos(control, nullptr, r.left + dx, r.top, r.right - r.left + grow, r.bottom - r.top,
               SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace

// The dialog is laid out for ＭＳ Ｐゴシック; a wider face would break a line of the question
// again inside (leaving a kana alone on a line) or cut the check box's text. The texts, and the
// dialog with them, grow until every line fits; the buttons stay centred.
void FitDefaultImeDialog(HWND dialog) {
  HWND question = GetDlgItem(dialog, kIdcDefImeQuestion);
  HWND box = GetDlgItem(dialog, kIdcDontAskAgain);
  int q = question ? MissingWidth(question, 0) : 0;
  int b = box ? MissingWidth(box, GetSystemMetrics(SM_CXMENUCHECK) + 2 * GetSystemMetrics(SM_CXEDGE)) : 0;
  if (q > 0) q += 2;  // a static control leaves a pixel on each side
  int grow = std::max(q, b);
  if (grow == 0) return;
  MoveControl(dialog, question, 0, q);
  MoveControl(dialog, box, 0, b);
  MoveControl(dialog, GetDlgItem(dialog, IDOK), grow / 2, 0);
  MoveControl(dialog, GetDlgItem(dialog, IDCANCEL), grow / 2, 0);
  RECT w{};
  GetWindowRect(dialog, &w);
  SetWindowPos(dialog, nullptr, 0, 0, w.right - w.left + grow, w.bottom - w.top,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

BOOL CDefaultImeDlg::OnInitDialog() {
  FitDefaultImeDialog(Hwnd());
  CenterOnWorkArea(Hwnd());
  SetChecked(kIdcDontAskAgain, false);
  SetFocus(Item(IDOK));
  return FALSE;  // the focus is set
}

void CDefaultImeDlg::StoreAskAgain() { Sb().makeDefaultConfirm = IsChecked(kIdcDontAskAgain) ? 0 : 1; }

bool CDefaultImeDlg::OnCommand(int id, int, HWND) {
  if (id == IDOK) {
    StoreAskAgain();
    if (HKL own = FindOwnKeyboardLayout(0)) UiPort().SetDefaultInputLang(own);
    End(IDOK);
    return true;
  }
  if (id == IDCANCEL) {
    StoreAskAgain();
    End(IDCANCEL);
    return true;
  }
  return false;
}

void CDefaultImeDlg::OnPaint(HDC dc) { DrawIcon(dc, 12, 20, LoadIcon(nullptr, IDI_INFORMATION)); }

int ShowDefaultImeDialog(HINSTANCE instance, HWND owner) {
  CDefaultImeDlg dialog;
  if (dialog.DoModal(instance ? instance : UiResourceModule(), kDefImeDialogName, owner) == -1) {
    MessageBeep(MB_OK);
    return 0;
  }
  return 1;
}

}  // namespace ovra::ui
