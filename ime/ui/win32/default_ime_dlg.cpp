#include "ime/ui/win32/default_ime_dlg.h"

#include "ime/ui/win32/ui_draw.h"
#include "ime/ui/win32/ui_port.h"
#include "ime/ui/win32/ui_state.h"

namespace ovra::ui {

const wchar_t kDefImeDialogName[] = L"IDD_DIALOG_DEFIME";

BOOL CDefaultImeDlg::OnInitDialog() {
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
