/*
 * Runs the dialog that edits a registered string or takes a new one. At the start the edit control
 * gets its length limit, its input options and a first text, either the string being edited or the
 * clipboard's. OK passes through Accept, which writes *text_ only after its checks; both ways of
 * closing go through Detach to undo the input options. Focus changes of the edit open and close
 * the IME, with a context fetched and released around each use.
 */
#include "tools/stringbox/win32/sb_item_dlg.h"

#include <imm.h>

#include "common/win32/ovralib_client.h"
#include "common/win32/ucs_edit.h"
#include "tools/stringbox/registered_strings.h"
#include "tools/stringbox/win32/sb_controls.h"
#include "tools/stringbox/win32/sb_resource.h"
#include "tools/stringbox/win32/sb_text.h"

namespace ovra::sbox {
namespace {

constexpr int kEditId = 1012;

// One library object serves the whole process; while it is not loaded, each call tries again.
ovl::COvraLib& OvraLib() {
  static ovl::COvraLib lib;
  if (!lib.Loaded()) lib.Load();
  return lib;
}

}  // namespace

void SbWarn(HWND owner, UINT textId) {
  MessageBeep(MB_ICONEXCLAMATION);
  MessageBoxW(owner, LoadText(textId).c_str(), LoadText(IDS_SB_TITLE).c_str(), MB_OK | MB_ICONEXCLAMATION);
}

std::u16string ClipboardText(HWND owner) {
  std::u16string text;
  if (!OpenClipboard(owner)) return text;
  if (HANDLE wide = GetClipboardData(CF_UNICODETEXT)) {
    if (const auto* p = static_cast<const char16_t*>(GlobalLock(wide))) {
      text = p;
      GlobalUnlock(wide);
    }
  } else if (HANDLE narrow = GetClipboardData(CF_TEXT)) {
    if (const auto* p = static_cast<const char*>(GlobalLock(narrow))) {
      // The count includes the terminator: "abc" gives 4, of which 3 are kept, and an empty text
      // gives 1 and is passed over.
      const int n = MultiByteToWideChar(CP_ACP, 0, p, -1, nullptr, 0);
      if (n > 1) {
        std::wstring w(size_t(n), L'\0');
        MultiByteToWideChar(CP_ACP, 0, p, -1, w.data(), n);
        text.assign(w.begin(), w.begin() + (n - 1));
      }
      GlobalUnlock(narrow);
    }
  }
  CloseClipboard();
  return text;
}

BOOL CStringItemDlg::OnInitDialog() {
  HWND edit = Item(kEditId);
  ovl::COvraLib& lib = OvraLib();
  if (HIMC context = lib.GetContext(edit)) {
    lib.SetEditOptions(context, edit, 0, 0x700);
    lib.ReleaseContext(edit, context);
    // Remembers that options were set, so Detach resets them at most once and not when no context
    // was had.
    attached_ = true;
  }
  SendMessageW(edit, EM_LIMITTEXT, kMaxStringUnits, 0);
  dicutil::CUcsEdit* control = dicutil::CUcsEdit::FromHandle(edit);
  std::u16string initial;
  if (mode_ == kEdit) {
    SetWindowTextW(hwnd_, LoadText(IDS_SB_ITEM_EDIT).c_str());
    initial = *text_;
  } else {
    SetWindowTextW(hwnd_, LoadText(IDS_SB_ITEM_NEW).c_str());
    SetWindowTextW(Item(IDOK), LoadText(IDS_SB_REGISTER_OK).c_str());
    initial = ClipboardText(hwnd_);
  }
  if (control) control->bSetText(initial.c_str());
  SetFocus(Item(IDOK));
  // FALSE keeps the focus just set on OK; TRUE would let the dialog manager choose the control.
  return FALSE;
}

void CStringItemDlg::Detach() {
  if (!attached_) return;
  attached_ = false;
  HWND edit = Item(kEditId);
  ovl::COvraLib& lib = OvraLib();
  if (HIMC context = lib.GetContext(edit)) {
    lib.ResetEditOptions(context, edit, 0);
    lib.ReleaseContext(edit, context);
  }
}

bool CStringItemDlg::Accept() {
  dicutil::CUcsEdit* control = dicutil::CUcsEdit::FromHandle(Item(kEditId));
  // The buffer reaches past the limit because the length test needs it: a text cut at exactly
  // kMaxStringUnits would pass as valid.
  char16_t buffer[kMaxStringUnits + 2] = {};
  const int n = control ? control->nGetText(buffer, int(kMaxStringUnits) + 1) : 0;
  std::u16string text(buffer, size_t(n));
  if (text.empty()) {
    SbWarn(hwnd_, IDS_SB_NO_TEXT);
    return false;
  }
  if (text.size() > kMaxStringUnits) {
    SbWarn(hwnd_, IDS_SB_TOO_LONG);
    return false;
  }
  if (registered_) {
    const int found = registered_->Find(text);
    // Finding the edited row itself is no duplicate, so an unchanged text can be confirmed: with
    // row_ 2, a match at 2 passes and one at 0 is refused.
    if (found >= 0 && found != row_) {
      SbWarn(hwnd_, IDS_SB_EXISTS);
      return false;
    }
  }
  *text_ = text;
  return true;
}

bool CStringItemDlg::OnCommand(int id, int code, HWND control) {
  if (id == kEditId) {
    HWND edit = Item(kEditId);
    ovl::COvraLib& lib = OvraLib();
    if (code == EN_SETFOCUS) {
      if (HIMC context = lib.GetContext(edit)) {
        lib.OpenIme(context);
        lib.ReleaseContext(edit, context);
      }
      if (layout_ && GetKeyboardLayout(0) != layout_) ActivateKeyboardLayout(layout_, 0);
    } else if (code == EN_KILLFOCUS) {
      if (HIMC context = lib.GetContext(edit)) {
        lib.CloseIme(context);
        lib.ReleaseContext(edit, context);
      }
    }
    return true;
  }
  if (id == IDOK) {
    if (Accept()) {
      // Detach works on the edit control, so it comes before End. When Accept refuses, neither
      // runs and the dialog stays open with its options.
      Detach();
      End(IDOK);
    }
    return true;
  }
  if (id == IDCANCEL) {
    Detach();
    End(IDCANCEL);
    return true;
  }
  return false;
}

}  // namespace ovra::sbox
