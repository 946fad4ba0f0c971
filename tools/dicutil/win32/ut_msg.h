// Messages of the dictionary utility: message boxes by string number, the typed message box
// with the utility's two message dialogs (a file that exists, dialog 144; proper names of older
// dictionaries, dialog 189), and the ready-made texts of the pages and progress dialogs.
//
// Every text routine returns its text as a value of its own: a job on the worker thread and
// the main thread may build texts at the same time. A box asked for on a thread that does not
// own its owner window is shown on the owner's thread (the message host, created by the main
// dialog), so that no dialog runs on the worker thread.
#pragma once

#include <windows.h>

#include <cstdint>

#include "tools/dicutil/ut_dual_string.h"

namespace ovra::dicutil {

// The text of a string number; empty when missing. maxBytes caps the Shift-JIS length
// (never half a character).
CDualString UtLoadString(HINSTANCE instance, int id, size_t maxBytes);

int nUtMessageBox(HWND owner, const CDualString& text, const CDualString& caption, UINT style);
// String number id (at most 210 bytes; string 23 when missing or empty) with the style's low
// 16 bits.
int UtMessageBoxById(HINSTANCE instance, HWND owner, const CDualString& caption, int id,
                     UINT style);
// Types: 1 exclamation OK box, 2 error OK box (OK 0, Cancel 1); 3 Yes/No question, No the
// default (Yes 2, No 3); 4 dialog 144 for the file named by text, flag = "追加" offered (追加 2,
// 上書き 4, ｷｬﾝｾﾙ 1); 5 dialog 189 (はい 2, いいえ 3). Anything else -1. An empty text is
// replaced by string 23.
int nUtMessageBoxTyped(HINSTANCE instance, HWND owner, const CDualString& text,
                       const CDualString& caption, int type, int flag);
// "共有違反です\n" and the name between quotes, after a beep, as an error box.
int UtShowSharingViolation(const CDualString& name, HWND owner, const CDualString& caption);

// Texts (at most 299 bytes each; a longer file name is cut).
CDualString UtLoadMessage(int id);
CDualString UtSharingViolationText(const CDualString& name);
CDualString UtConfirmOverwrite(const CDualString& name);
CDualString UtConfirmReconvOverwrite(const CDualString& name);
CDualString UtVersionMismatchText(bool example, bool unregisteredWordFile);

// The context of the part-of-speech selection dialog while it runs (null otherwise): the
// selection it edits (byte i = code i + 1, the last byte spare), the selection before it, the
// dictionary format, whether the user confirmed, the count, the caption and the caller's data.
struct UTHINSHIDLGCTX {
  uint8_t work[42];
  uint8_t saved[42];
  int32_t format;
  int32_t confirmed;
  int32_t count;
  char caption[212];
  void* callerData;
};
UTHINSHIDLGCTX* UtHinshiDlgContext();
// The dialog that edits the context (the list pages' part-of-speech dialog): runs modally and
// answers its end, -1 when it could not be shown. Set by the pages that own the dialog.
using UtHinshiDialogRunner = INT_PTR (*)(HINSTANCE instance, HWND owner);
void UtSetHinshiDialogRunner(UtHinshiDialogRunner runner);
// Runs the selection dialog on selection (42 bytes, in and out) for a format: after a
// confirmation the edited selection and its count, otherwise the earlier selection recounted
// under the format's row. 0, or -1 (message 38) when the context cannot be made.
int nUtRunHinshiDialog(HINSTANCE instance, HWND owner, uint8_t* selection, int format, int* count,
                       const CDualString& caption, void* callerData);

// The message host: a hidden window of the calling thread that shows the boxes other threads
// ask for on owners of this thread. Created by the main dialog, destroyed with it.
bool UtCreateMessageHost();
void UtDestroyMessageHost();

}  // namespace ovra::dicutil
