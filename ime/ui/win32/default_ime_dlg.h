// The question, once per process, whether this input method shall become the normal Japanese
// input system (dialog "IDD_DIALOG_DEFIME").
#pragma once

#include <windows.h>

#include "lib/wui/wui.h"

namespace ovra::ui {

constexpr int kIdcDontAskAgain = 1001;
constexpr int kIdcDefImeQuestion = -1;  // the static text of the question
extern const wchar_t kDefImeDialogName[];  // "IDD_DIALOG_DEFIME"

class CDefaultImeDlg : public wui::CWuiDialog {
 protected:
  BOOL OnInitDialog() override;
  bool OnCommand(int id, int code, HWND control) override;
  void OnPaint(HDC dc) override;

 private:
  void StoreAskAgain();
};

// Widens the question, the check box and the dialog until every line of their texts fits in
// the font they have (done when the dialog opens).
void FitDefaultImeDialog(HWND dialog);

// Runs the dialog modally: 1 when it ran, 0 when it could not be created (then a beep).
int ShowDefaultImeDialog(HINSTANCE instance, HWND owner);

}  // namespace ovra::ui
