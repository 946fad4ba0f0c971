// Helpers every dialog of the settings library shares: help routing and message boxes by string
// number.
#pragma once

#include <windows.h>

#include <string>

#include "lib/wui/wui.h"

namespace ovra::settings {

// The library's resources (strings, templates): the settings DLL's module, or the test
// program's.
HINSTANCE PropInstance();
void SetPropInstance(HINSTANCE instance);

// Loads string `id` of the library (at most 255 characters) and shows it; the button pressed.
int nMessageBoxRes(HWND owner, int id, const std::u16string& caption, UINT style);

// The help topic of a "ﾍﾙﾌﾟ" button (through the application help path).
void PropHelpTopic(HWND owner, DWORD topic);
// WM_HELP: the pop-up of the control under the request, from the dialog's help pairs.
BOOL OnHelpShared(const HELPINFO* info, const DWORD* pairs);
// WM_CONTEXTMENU: the help system's context menu for the window.
void OnContextMenuShared(HWND window, const DWORD* pairs);
// What every dialog of the library does with the two help messages: WM_HELP through
// OnHelpShared, WM_CONTEXTMENU through OnContextMenuShared for the window that was clicked (its
// wParam), both from the dialog's help pairs, and both kept from the default handling. Any
// other message is left alone (0, *handled untouched).
INT_PTR HandleHelpMessage(UINT msg, WPARAM wp, LPARAM lp, const DWORD* pairs, bool* handled);

// A modal dialog of the library that keeps the result its buttons end it with: Run answers it,
// and a dialog created modeless (as tests make them) tells it through result().
class CPropResultDialog : public wui::CWuiDialog {
 public:
  // Runs the dialog modally: -1 when it could not be shown, else its result.
  INT_PTR Run(HINSTANCE instance, HWND owner);
  // The result of the last run; "nothing done" until a button ends the dialog.
  INT_PTR result() const { return result_; }

 protected:
  CPropResultDialog(int templateId, INT_PTR nothingDone)
      : templateId_(templateId), nothingDone_(nothingDone), result_(nothingDone) {}
  // Ends the dialog with `result`, kept as its result.
  void Finish(INT_PTR result);
  // Back to "nothing done", as each run starts (the dialogs call it at initialisation).
  void ResetResult() { result_ = nothingDone_; }

 private:
  int templateId_;
  INT_PTR nothingDone_;
  INT_PTR result_;
};

}  // namespace ovra::settings
