#include "tools/dicutil/win32/ut_dlg_routines.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "common/util_block.h"
#include "common/win32/ucs_edit.h"
#include "platform/cp932.h"
#include "tools/dicutil/win32/ut_dlg_text.h"

namespace ovra::dicutil {

namespace {

std::string Narrow(const std::wstring& text) {
  return platform::cp932::FromUtf16(std::u16string(text.begin(), text.end()));
}

COLORREF g_progressColor = 0;

// The control's device context with the dialog's font selected, released with the holder.
class CtrlDC {
 public:
  explicit CtrlDC(HWND control) : control_(control), dc_(GetDC(control)) {
    HFONT font = reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0));
    if (font == nullptr) font = reinterpret_cast<HFONT>(SendMessageW(GetParent(control), WM_GETFONT, 0, 0));
    if (dc_ && font) old_ = SelectObject(dc_, font);
  }
  ~CtrlDC() {
    if (dc_) {
      if (old_) SelectObject(dc_, old_);
      ReleaseDC(control_, dc_);
    }
  }
  HDC dc() const { return dc_; }

 private:
  HWND control_;
  HDC dc_;
  HGDIOBJ old_ = nullptr;
};

int ControlWidth(HWND control) {
  RECT r{};
  GetWindowRect(control, &r);
  return r.right - r.left;
}

// Length of the last character of text (1, or 2 for a double-byte character).
size_t LastCharBytes(const std::string& text) {
  size_t i = 0, last = 0;
  while (i < text.size()) {
    last = i;
    i += (ut::bUtIsDbcsLead(uint8_t(text[i])) && i + 1 < text.size()) ? 2 : 1;
  }
  return text.size() - last;
}

}  // namespace

int nUtTextWidthA(HDC dc, const char* text) {
  const std::wstring w = WideFromSjis(text);
  SIZE size{};
  GetTextExtentPoint32W(dc, w.c_str(), int(w.size()), &size);
  return size.cx;
}

void UtFitTextEllipsisA(HDC dc, char* text, int width, const char* ellipsis) {
  std::string base = text;
  if (nUtTextWidthA(dc, base.c_str()) < width) return;
  while (!base.empty()) {
    base.resize(base.size() - LastCharBytes(base));
    const std::string probe = base + ellipsis;
    if (nUtTextWidthA(dc, probe.c_str()) < width) break;
  }
  const std::string result = base + ellipsis;
  std::memcpy(text, result.c_str(), result.size() + 1);
}

int UtSetDlgItemTextFit(HWND dialog, int id, const char* text) {
  HWND control = GetDlgItem(dialog, id);
  char path[265] = {};
  ut::UtMbsNCpy(path, text ? text : "", sizeof path - 5);
  const int width = ControlWidth(control);
  CtrlDC dc(control);
  if (nUtTextWidthA(dc.dc(), path) < width) {
    SetWindowTextW(control, WideFromSjis(path).c_str());
    return 0;
  }
  // Separators, stepping over the second byte of double-byte characters.
  std::vector<size_t> slashes;
  const size_t n = std::strlen(path);
  for (size_t i = 0; i < n; ++i) {
    if (ut::bUtIsDbcsLead(uint8_t(path[i]))) {
      ++i;
      continue;
    }
    if (path[i] == '\\') slashes.push_back(i);
  }
  std::string built = path;
  bool fitted = false;
  if (slashes.size() >= 2) {
    const std::string head(path, slashes.front() + 1);
    // Each "\" after the first and before the last one starts a shorter tail.
    for (size_t k = 1; k < slashes.size(); ++k) {
      built = head + "..." + std::string(path + slashes[k]);
      if (nUtTextWidthA(dc.dc(), built.c_str()) < width) {
        fitted = true;
        break;
      }
    }
  }
  char out[265 + 8] = {};
  ut::UtMbsNCpy(out, built.c_str(), 264);
  if (!fitted) UtFitTextEllipsisA(dc.dc(), out, width, "...");
  SetWindowTextW(control, WideFromSjis(out).c_str());
  return 1;
}

void UtSetDlgItemTextFit2(HWND dialog, int id, char* text) {
  HWND control = GetDlgItem(dialog, id);
  const int width = ControlWidth(control);
  CtrlDC dc(control);
  if (nUtTextWidthA(dc.dc(), text) < width) return;
  const std::string whole = text;
  size_t keep = 0, i = 0;
  while (i < whole.size()) {
    const size_t next = i + ((ut::bUtIsDbcsLead(uint8_t(whole[i])) && i + 1 < whole.size()) ? 2 : 1);
    const std::string probe = whole.substr(0, next) + "...";
    if (nUtTextWidthA(dc.dc(), probe.c_str()) >= width) break;
    keep = next;
    i = next;
  }
  std::string result = whole.substr(0, keep) + "...";
  if (result.size() > 259) result.resize(259);
  std::memcpy(text, result.c_str(), result.size() + 1);
}

COLORREF UtGetProgressColor(int) {
  COLORREF c = GetSysColor(COLOR_ACTIVECAPTION) & 0xFFFFFF;
  if (c == 0xFFFFFF) c = 0;
  g_progressColor = c;
  return c;
}

static void DrawBar(HWND control, HDC dc, int percent) {
  RECT client{};
  GetClientRect(control, &client);
  RECT inner{client.left + 1, client.top + 1, client.right - 1, client.bottom - 1};
  if (inner.right <= inner.left || inner.bottom <= inner.top) return;
  HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
  HBRUSH bar = CreateSolidBrush(g_progressColor);
  const int edge = percent == 100 ? inner.right
                                  : std::min<LONG>(inner.right, inner.left + (client.right - client.left) * percent / 100);
  RECT left = inner, right = inner;
  left.right = percent == 0 ? inner.left : edge;
  right.left = left.right;
  if (left.right > left.left) FillRect(dc, &left, bar);
  if (right.right > right.left) FillRect(dc, &right, white);
  DeleteObject(white);
  DeleteObject(bar);
}

void UtDrawProgressBar(HWND dialog, int id, int percent) {
  if (percent < 0 || percent > 100) return;
  HWND control = GetDlgItem(dialog, id);
  if (!control) return;
  HDC dc = GetDC(control);
  if (!dc) return;
  DrawBar(control, dc, percent);
  ReleaseDC(control, dc);
}

void UtPaintProgressBar(HWND window, int id, int flag, int percent) {
  if ((flag & 0xFFFF) != 1) return;
  PAINTSTRUCT ps;
  BeginPaint(window, &ps);
  UtDrawProgressBar(window, id, percent);
  EndPaint(window, &ps);
}

void UtClearCtrlBkgnd(HWND dialog, int id) {
  HWND control = GetDlgItem(dialog, id);
  if (!control) return;
  RECT r{};
  GetWindowRect(control, &r);
  MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
  HDC dc = GetDC(dialog);
  FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
  ReleaseDC(dialog, dc);
}

void UtSetDlgItemTextById(HINSTANCE instance, HWND dialog, int id, int stringId) {
  wchar_t buf[256] = {};
  LoadStringW(instance, UINT(stringId), buf, 256);
  std::string narrow = Narrow(buf);
  char cut[211] = {};
  ut::UtMbsNCpy(cut, narrow.c_str(), 210);
  SetDlgItemTextW(dialog, id, WideFromSjis(cut).c_str());
}

int nUtGetDlgItemText(HWND dialog, int id, char* buffer, int size) {
  if (buffer == nullptr || size <= 0) return 0;
  buffer[0] = 0;
  HWND control = GetDlgItem(dialog, id);
  const int length = GetWindowTextLengthW(control);
  std::wstring text(size_t(length) + 1, L'\0');
  GetWindowTextW(control, &text[0], length + 1);
  text.resize(wcslen(text.c_str()));
  ut::UtMbsNCpy(buffer, Narrow(text).c_str(), size_t(size - 1));
  return int(std::strlen(buffer));
}

int UtSetDlgItemText(HWND dialog, int id, const char* text) {
  SetDlgItemTextW(dialog, id, WideFromSjis(text).c_str());
  return 0;
}

int UtSetCtrlTabStop(HWND window, int flag) {
  LONG_PTR style = GetWindowLongPtrW(window, GWL_STYLE);
  style = flag == 1 ? (style | WS_TABSTOP) : (style & ~LONG_PTR(WS_TABSTOP));
  SetWindowLongPtrW(window, GWL_STYLE, style);
  return 0;
}

int nUtGetEditTextW(HWND dialog, int id, char16_t* buffer) {
  CUcsEdit* edit = CUcsEdit::FromHandle(GetDlgItem(dialog, id));
  if (edit == nullptr) return -1;
  // Up to 128 units are read, so that a text longer than the 64 of a word is seen as such.
  char16_t text[129] = {};
  const int length = edit->nGetText(text, 128);
  if (length < 0 || length > 64) return -1;
  std::memcpy(buffer, text, size_t(length) * sizeof(char16_t));
  buffer[length] = 0;
  return length;
}

int UtSetEditTextW(HWND dialog, int id, const char16_t* text) {
  CUcsEdit* edit = CUcsEdit::FromHandle(GetDlgItem(dialog, id));
  return edit ? edit->bSetText(text) : 0;
}

bool bUtGetClipboardTextA(HWND window, char* buffer, int max) {
  if (!OpenClipboard(window)) return false;
  bool ok = false;
  if (HANDLE data = GetClipboardData(CF_TEXT)) {
    if (const char* text = static_cast<const char*>(GlobalLock(data))) {
      const size_t room = GlobalSize(data);
      const size_t len = strnlen(text, room);
      const size_t n = max > 0 ? std::min(len, size_t(max)) : len;
      std::memcpy(buffer, text, n);
      buffer[n] = 0;
      GlobalUnlock(data);
      ok = true;
    }
  }
  CloseClipboard();
  return ok;
}

bool bUtGetClipboardTextW(HWND window, char16_t* buffer, int max) {
  if (!OpenClipboard(window)) return false;
  bool ok = false;
  if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
    if (const wchar_t* text = static_cast<const wchar_t*>(GlobalLock(data))) {
      const size_t room = GlobalSize(data) / sizeof(wchar_t);
      const size_t len = wcsnlen(text, room);
      const size_t n = (max > 0 && len > 0) ? std::min(len, size_t(max)) : len;
      std::memcpy(buffer, text, n * sizeof(char16_t));
      buffer[n] = 0;
      GlobalUnlock(data);
      ok = true;
    }
  }
  CloseClipboard();
  return ok;
}

int UtStripControlW(char16_t* text) {
  if (text == nullptr) return 0;
  char16_t* out = text;
  for (const char16_t* in = text; *in; ++in) {
    if (*in >= 0x20) *out++ = *in;
  }
  *out = 0;
  return 0;
}

void UtActivateWindow(HWND window) {
  if (!window) return;
  if (!IsWindowEnabled(window)) window = GetLastActivePopup(window);
  ShowWindow(window, SW_SHOWNORMAL);
  BringWindowToTop(window);
  SetForegroundWindow(window);
}

// CUtButtonGrid ---------------------------------------------------------------------------

int CUtButtonGrid::Setup(HWND dialog, int columns, int firstId, int count, int radio, int wrap) {
  dialog_ = dialog;
  columns_ = columns;
  firstId_ = firstId;
  count_ = count;
  radio_ = radio;
  wrap_ = wrap;
  rows_ = columns > 0 ? (count - 1) / columns + 1 : 0;
  return 1;
}

void CUtButtonGrid::SetSkipped(const int* positions, int n) {
  n = std::min(n, 10);
  for (int i = 0; i < n; ++i) skipped_[i] = positions[i];
  skipped_[n] = 0;
}

bool CUtButtonGrid::Skipped(int position) const {
  for (int i = 0; i < 10 && skipped_[i] != 0; ++i) {
    if (skipped_[i] == position) return true;
  }
  return false;
}

int CUtButtonGrid::nIdOf(int position) const {
  int below = 0;
  for (int i = 0; i < 10 && skipped_[i] != 0; ++i) {
    if (skipped_[i] < position) ++below;
  }
  return firstId_ + position - below - 1;
}

bool CUtButtonGrid::Usable(int position) const {
  if (position < 1 || position > count_ || Skipped(position)) return false;
  HWND button = GetDlgItem(dialog_, nIdOf(position));
  return button && IsWindowEnabled(button);
}

int CUtButtonGrid::bOnKeyDown(const MSG* msg) {
  if (!dialog_ || columns_ <= 0 || firstId_ == 0 || count_ <= 0 || msg->message != WM_KEYDOWN) return 0;
  const WPARAM key = msg->wParam;
  if (key != VK_LEFT && key != VK_RIGHT && key != VK_UP && key != VK_DOWN) return 0;
  HWND focus = GetFocus();
  int at = 0;
  for (int p = 1; p <= count_; ++p) {
    if (!Skipped(p) && GetDlgItem(dialog_, nIdOf(p)) == focus) {
      at = p;
      break;
    }
  }
  if (at == 0) return 0;
  int target = at;
  if (key == VK_LEFT || key == VK_RIGHT) {
    int p = at;
    for (int i = 0; i < count_; ++i) {
      p = key == VK_LEFT ? (p == 1 ? count_ : p - 1) : (p == count_ ? 1 : p + 1);
      if (p == at || Usable(p)) break;
    }
    target = p;
  } else {
    const bool up = key == VK_UP;
    int p = at;
    for (int i = 0; i < rows_; ++i) {
      int next = up ? p - columns_ : p + columns_;
      if (next < 1 || next > count_) {
        if (!wrap_) break;
        const int column = (p - 1) % columns_;
        if (up) {
          next = (rows_ - 1) * columns_ + column + 1;
          if (next > count_) next -= columns_;
        } else {
          next = column + 1;
        }
      }
      p = next;
      if (p == at) break;
      if (Usable(p)) {
        target = p;
        break;
      }
    }
  }
  if (target != at) {
    HWND button = GetDlgItem(dialog_, nIdOf(target));
    SetFocus(button);
    if (radio_ == 1) {
      CheckRadioButton(dialog_, firstId_, firstId_ + count_ - 1, nIdOf(target));
    }
  }
  return 1;
}

}  // namespace ovra::dicutil
