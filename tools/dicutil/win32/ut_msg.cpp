/*
 * Loads string resources as Shift-JIS text under a byte cap, builds the ready-made messages from
 * them and shows message boxes or the two message dialogs. Texts are measured and cut in their
 * narrow form and become wide text just before the window calls. Boxes go through OnOwnersThread,
 * which hands the work to the message host when the owner belongs to the host's thread and the
 * caller does not, so UtCreateMessageHost must have run on the thread that owns the windows. The
 * part-of-speech dialog is reached through a registered runner and shares one process-wide context
 * with nUtRunHinshiDialog, which allows one run at a time.
 */
#include "tools/dicutil/win32/ut_msg.h"

#include <cstring>
#include <functional>
#include <new>
#include <string>

#include "common/util_block.h"
#include "lib/wui/wui.h"
#include "platform/cp932.h"
#include "tools/dicutil/ut_hinshi.h"
#include "tools/dicutil/win32/ut_dlg_routines.h"
#include "tools/dicutil/win32/ut_shell.h"

namespace ovra::dicutil {

namespace {

constexpr int kFallbackId = 23;
constexpr size_t kTextBytes = 299;

std::wstring WideOf(CDualString text) {
  const std::u16string& w = text.GetWide();
  return std::wstring(w.begin(), w.end());
}

// Shift-JIS text cut to at most n bytes, never half a character.
std::string Cut(const std::string& text, size_t n) {
  // The extra byte keeps the buffer terminated for strlen even when the copy fills all n bytes;
  // the resize then drops the unused zeros.
  std::string out(n + 1, '\0');
  ut::UtMbsNCpy(&out[0], text.c_str(), n);
  out.resize(std::strlen(out.c_str()));
  return out;
}

// The result can still be empty, when string 23 is missing too.
CDualString Fallback() { return UtLoadString(UtInstance(), kFallbackId, 210); }

// Boxes asked for on a thread that does not own their owner run on the message host's thread.
constexpr UINT kRunOnHost = WM_APP + 40;
HWND g_host = nullptr;

// lp points to a function object in the sender's stack frame. That holds only because the message
// is sent: the sender waits until the call returns, while a posted message would find the object
// gone. The box's answer travels back as the message result.
LRESULT CALLBACK HostProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == kRunOnHost) {
    auto* call = reinterpret_cast<std::function<int()>*>(lp);
    return (*call)();
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

// A worker thread asking for a box on the main dialog meets all the conditions and waits in
// SendMessageW. With no owner, no host, or an owner on the current or a third thread, show runs
// where it was called. The host's thread must keep handling messages while a worker waits here, or
// neither goes on.
int OnOwnersThread(HWND owner, const std::function<int()>& show) {
  if (owner && g_host && IsWindow(g_host) &&
      GetWindowThreadProcessId(owner, nullptr) != GetCurrentThreadId() &&
      GetWindowThreadProcessId(owner, nullptr) == GetWindowThreadProcessId(g_host, nullptr)) {
    std::function<int()> call = show;
    return int(SendMessageW(g_host, kRunOnHost, 0, reinterpret_cast<LPARAM>(&call)));
  }
  return show();
}

void PaintSystemIcon(HWND dialog, HDC dc, LPCWSTR icon) {
  // The position is in dialog units, so the icon moves with the dialog's font and scaling.
  RECT at{12, 20, 0, 0};
  MapDialogRect(dialog, &at);
  DrawIcon(dc, at.left, at.top, LoadIconW(nullptr, icon));
}

// Dialog 144: a file of the same name exists.
class CWinFileExistDlg : public wui::CWuiDialog {
 public:
  CWinFileExistDlg(const CDualString& name, const CDualString& caption, int addOffered)
      : name_(name), caption_(caption), add_(addOffered) {}

 protected:
  BOOL OnInitDialog() override {
    SetWindowTextW(hwnd_, WideOf(caption_).c_str());
    UtSetDlgItemTextFit(hwnd_, 1138, Cut(name_.GetNarrow(), 261).c_str());
    EnableWindow(Item(6), add_ ? TRUE : FALSE);
    // Without the add button the start is Cancel, so a hasty Enter does not overwrite the file.
    // FALSE is returned below because the focus is already set; TRUE would let the dialog manager
    // move it to the first control.
    const int start = add_ ? 6 : IDCANCEL;
    SendMessageW(hwnd_, DM_SETDEFID, start, 0);
    SetFocus(Item(start));
    return FALSE;
  }
  bool OnCommand(int id, int code, HWND control) override {
    switch (id) {
      case 6:
        if (add_) End(6);
        return true;
      case 1111: End(1111); return true;
      case IDOK:  // Enter: the default button, never a disabled "追加"
        End(add_ ? 6 : IDCANCEL);
        return true;
      case IDCANCEL: End(IDCANCEL); return true;
    }
    return false;
  }
  void OnPaint(HDC dc) override { PaintSystemIcon(hwnd_, dc, IDI_QUESTION); }

 private:
  CDualString name_, caption_;
  int add_;
};

// Dialog 189: proper names of older dictionaries become 固有人他.
class CWinOldHinshiNoticeDlg : public wui::CWuiDialog {
 public:
  explicit CWinOldHinshiNoticeDlg(const CDualString& caption) : caption_(caption) {}

 protected:
  BOOL OnInitDialog() override {
    SetWindowTextW(hwnd_, WideOf(caption_).c_str());
    return TRUE;
  }
  bool OnCommand(int id, int code, HWND control) override {
    switch (id) {
      case 6: End(6); return true;
      case 7: End(7); return true;
      case 9: UtShowHelpTopic(hwnd_, 123); return true;  // the dialog stays open
      case IDOK: End(6); return true;
    }
    return false;
  }
  void OnPaint(HDC dc) override { PaintSystemIcon(hwnd_, dc, IDI_INFORMATION); }

 private:
  CDualString caption_;
};

// Button ids become the module's own codes, so callers do not depend on the dialogs' ids. A box
// that cannot be shown gives 0 from MessageBoxW and leaves here as -1, the same as an unknown
// type.
int RunTyped(HINSTANCE instance, HWND owner, CDualString text, CDualString caption, int type,
             int flag) {
  const std::wstring wcaption = WideOf(caption);
  switch (type) {
    case 1:
    case 2: {
      const UINT icon = type == 1 ? MB_ICONEXCLAMATION : MB_ICONERROR;
      const int r = MessageBoxW(owner, WideOf(text).c_str(), wcaption.c_str(), MB_OK | icon);
      return r == IDOK ? 0 : r == IDCANCEL ? 1 : -1;
    }
    case 3: {
      // A Yes/No box has no Cancel and ignores Esc, so -1 here means that it was not shown.
      const int r = MessageBoxW(owner, WideOf(text).c_str(), wcaption.c_str(),
                                MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2);
      return r == IDYES ? 2 : r == IDNO ? 3 : -1;
    }
    case 4: {
      CWinFileExistDlg dlg(CDualString(Cut(text.GetNarrow(), 261)), caption, flag);
      const INT_PTR r = dlg.DoModal(instance, MAKEINTRESOURCEW(144), owner);
      return r == 6 ? 2 : r == 1111 ? 4 : r == IDCANCEL ? 1 : -1;
    }
    // Neither text nor flag is used for this type; only the caption is passed on.
    case 5: {
      CWinOldHinshiNoticeDlg dlg(caption);
      const INT_PTR r = dlg.DoModal(instance, MAKEINTRESOURCEW(189), owner);
      return r == 6 ? 2 : r == 7 ? 3 : -1;
    }
  }
  return -1;
}

CDualString Confirm(int id, const CDualString& name) {
  const std::string question = UtLoadString(UtInstance(), id, kTextBytes).GetNarrow();
  std::string upper = CDualString(name).GetNarrow();
  // CharUpper's effect on Shift-JIS: ASCII letters only, both bytes of a character kept.
  for (size_t i = 0; i < upper.size(); ++i) {
    // The second byte can have the value of a small letter: 0x83 0x61 is ヂ, and raising 0x61 to
    // 0x41 would turn it into ア. So the pair is skipped whole.
    if (ut::bUtIsDbcsLead(uint8_t(upper[i]))) {
      ++i;
      continue;
    }
    if (upper[i] >= 'a' && upper[i] <= 'z') upper[i] = char(upper[i] - 'a' + 'A');
  }
  // The name is cut so that the question and its quotes fit the text.
  const size_t room = question.size() + 2 < kTextBytes ? kTextBytes - question.size() - 2 : 0;
  // A question of 40 bytes leaves 299 - 40 - 2 = 257 bytes for the name. The comparison above
  // comes before the subtraction because size_t would wrap round for a long question.
  return CDualString(question + "\"" + Cut(upper, room) + "\"");
}

}  // namespace

CDualString UtLoadString(HINSTANCE instance, int id, size_t maxBytes) {
  const wchar_t* res = nullptr;
  // The length of the resource itself, so that no buffer size limits the text.
  const int n = LoadStringW(instance, UINT(id), reinterpret_cast<LPWSTR>(&res), 0);
  if (n <= 0 || res == nullptr) return CDualString();
  // The resource text carries no terminating zero, so n alone marks its end.
  const std::string narrow = platform::cp932::FromUtf16(std::u16string(res, res + n));
  // The cap counts Shift-JIS bytes, not characters: 150 full-width characters take 300 bytes, and
  // a cap of 299 keeps 149 of them.
  return CDualString(Cut(narrow, maxBytes));
}

int nUtMessageBox(HWND owner, const CDualString& text, const CDualString& caption, UINT style) {
  // Capturing by reference is enough, since OnOwnersThread does not return before the box is
  // closed.
  return OnOwnersThread(owner, [&] {
    return MessageBoxW(owner, WideOf(text).c_str(), WideOf(caption).c_str(), style);
  });
}

int UtMessageBoxById(HINSTANCE instance, HWND owner, const CDualString& caption, int id,
                     UINT style) {
  CDualString text = UtLoadString(instance, id, 210);
  if (text.GetNarrow().empty()) text = UtLoadString(instance, kFallbackId, 210);
  // The mask drops flags such as MB_SETFOREGROUND (0x10000) and MB_TOPMOST (0x40000) and keeps the
  // button, icon, default-button and modality bits.
  return nUtMessageBox(owner, text, caption, style & 0xFFFF);
}

int nUtMessageBoxTyped(HINSTANCE instance, HWND owner, const CDualString& text,
                       const CDualString& caption, int type, int flag) {
  CDualString shown = text;
  if (shown.GetNarrow().empty()) shown = Fallback();
  return OnOwnersThread(owner, [&] { return RunTyped(instance, owner, shown, caption, type, flag); });
}

CDualString UtLoadMessage(int id) {
  CDualString text = UtLoadString(UtInstance(), id, kTextBytes);
  if (text.GetNarrow().empty()) text = Fallback();
  return text;
}

CDualString UtSharingViolationText(const CDualString& name) {
  const std::string head = "\x8B\xA4\x97\x4C\x88\xE1\x94\xBD\x82\xC5\x82\xB7\n";  // 共有違反です
  // The heading has 13 bytes, so 284 remain for the name between its two quotes.
  const size_t room = kTextBytes - head.size() - 2;
  return CDualString(head + "\"" + Cut(CDualString(name).GetNarrow(), room) + "\"");
}

int UtShowSharingViolation(const CDualString& name, HWND owner, const CDualString& caption) {
  std::string text = UtSharingViolationText(name).GetNarrow();
  // Names of up to 244 bytes appear whole: 13 + 244 + 2 = 259.
  if (text.size() > 259) text = Cut(text, 259);
  MessageBeep(MB_OK);
  return nUtMessageBox(owner, CDualString(text), caption, MB_OK | MB_ICONERROR);
}

CDualString UtConfirmOverwrite(const CDualString& name) { return Confirm(50, name); }
CDualString UtConfirmReconvOverwrite(const CDualString& name) { return Confirm(57395, name); }

// Without the second string the result is empty, so a caller can tell that there is no text to
// show.
CDualString UtVersionMismatchText(bool example, bool unregisteredWordFile) {
  const std::string first =
      UtLoadString(UtInstance(), unregisteredWordFile ? 442 : 441, kTextBytes).GetNarrow();
  const std::string second = UtLoadString(UtInstance(), example ? 440 : 439, kTextBytes).GetNarrow();
  if (second.empty()) return CDualString();
  const std::string head = first + "\n\n";
  // A first string of 100 bytes makes a head of 102 and leaves 197 for the second; a head of 299
  // or more leaves none.
  return CDualString(head + Cut(second, head.size() < kTextBytes ? kTextBytes - head.size() : 0));
}

namespace {
// The runner takes no context parameter, so the dialog fetches it from here while
// nUtRunHinshiDialog waits.
UTHINSHIDLGCTX* g_hinshiContext = nullptr;
UtHinshiDialogRunner g_hinshiRunner = nullptr;
}  // namespace

UTHINSHIDLGCTX* UtHinshiDlgContext() { return g_hinshiContext; }
void UtSetHinshiDialogRunner(UtHinshiDialogRunner runner) { g_hinshiRunner = runner; }

// The dialog edits a copy; selection and count are written only after it ends. Both pointers must
// be valid, and selection must hold 42 bytes.
int nUtRunHinshiDialog(HINSTANCE instance, HWND owner, uint8_t* selection, int format, int* count,
                       const CDualString& caption, void* callerData) {
  // The parentheses zero the whole context, so the caption, copied up to 211 of its 212 bytes,
  // stays terminated.
  auto* ctx = new (std::nothrow) UTHINSHIDLGCTX();
  if (ctx == nullptr) {
    nUtMessageBox(owner, UtLoadMessage(38), caption, MB_OK | MB_ICONERROR);
    return -1;
  }
  ctx->format = format;
  std::memcpy(ctx->work, selection, sizeof ctx->work);
  std::memcpy(ctx->saved, selection, sizeof ctx->saved);
  ctx->confirmed = 0;
  ctx->count = *count;
  ctx->callerData = callerData;
  ut::UtMbsNCpy(ctx->caption, CDualString(caption).GetNarrow().c_str(), sizeof ctx->caption - 1);
  g_hinshiContext = ctx;
  const INT_PTR shown = g_hinshiRunner ? g_hinshiRunner(instance, owner) : -1;
  if (shown == -1) nUtMessageBox(owner, UtLoadMessage(38), caption, MB_OK | MB_ICONERROR);
  // The confirmed field decides, not the dialog's result. A dialog that could not be shown leaves
  // it 0 and so takes the other branch after the message.
  if (ctx->confirmed == 1) {
    std::memcpy(selection, ctx->work, sizeof ctx->work);
    *count = ctx->count;
  } else {
    std::memcpy(selection, ctx->saved, sizeof ctx->saved);
    *count = nUtCountHinshiFlags(format, selection);
  }
  // Cleared before the delete, so that UtHinshiDlgContext does not hand out a freed context.
  g_hinshiContext = nullptr;
  delete ctx;
  return 0;
}

// Calling again is harmless while the window lives. The calling thread becomes the one on which
// the boxes are shown.
bool UtCreateMessageHost() {
  if (g_host && IsWindow(g_host)) return true;
  WNDCLASSW wc{};
  wc.lpfnWndProc = HostProc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = L"OvraUtMessageHost";
  RegisterClassW(&wc);  // fails harmlessly when already registered
  g_host = CreateWindowExW(0, wc.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                           wc.hInstance, nullptr);
  return g_host != nullptr;
}

// DestroyWindow works only on the thread that created the window. With the handle cleared, later
// boxes run on their caller's thread.
void UtDestroyMessageHost() {
  if (g_host) DestroyWindow(g_host);
  g_host = nullptr;
}

}  // namespace ovra::dicutil
