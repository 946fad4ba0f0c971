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

// The message host: a hidden window of the calling thread that shows the boxes other threads
// ask for on owners of this thread. Created by the main dialog, destroyed with it.
bool UtCreateMessageHost();
void UtDestroyMessageHost();

}  // namespace ovra::dicutil
