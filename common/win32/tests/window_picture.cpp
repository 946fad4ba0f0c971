#include "common/win32/tests/window_picture.h"


namespace ovra::test {

bool SaveWindowPicture(HWND window, const std::wstring& path) {
  RECT r;
  GetWindowRect(window, &r);
  const int w = r.right - r.left, h = r.bottom - r.top;
  HDC screen = GetDC(nullptr);
  HDC mem = CreateCompatibleDC(screen);
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = w;
  info.bmiHeader.biHeight = h;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  void* bits = nullptr;
  HBITMAP bmp = CreateDIBSection(mem, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(mem, bmp);
  BitBlt(mem, 0, 0, w, h, screen, r.left, r.top, SRCCOPY);
  GdiFlush();
  const DWORD stride = ((w * 3) + 3) & ~3u;
  BITMAPFILEHEADER fh = {};
  fh.bfType = 0x4D42;
  fh.bfOffBits = sizeof fh + sizeof info.bmiHeader;
  fh.bfSize = fh.bfOffBits + stride * h;
  bool ok = false;
  HANDLE f = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (f != INVALID_HANDLE_VALUE) {
    DWORD n;
    ok = WriteFile(f, &fh, sizeof fh, &n, nullptr) &&
         WriteFile(f, &info.bmiHeader, sizeof info.bmiHeader, &n, nullptr) &&
         WriteFile(f, bits, stride * h, &n, nullptr);
    CloseHandle(f);
  }
  SelectObject(mem, old);
  DeleteObject(bmp);
  DeleteDC(mem);
  ReleaseDC(nullptr, screen);
  return ok;
}

void PumpMessages(int ms) {
  const DWORD end = GetTickCount() + ms;
  MSG msg;
  while (GetTickCount() < end) {
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    Sleep(10);
  }
}

void DrainMessages() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

namespace {

BOOL CALLBACK FindUnpaintedChild(HWND child, LPARAM lp) {
  if (IsWindowVisible(child) && GetUpdateRect(child, nullptr, FALSE)) {
    *reinterpret_cast<bool*>(lp) = true;
    return FALSE;
  }
  return TRUE;
}

bool Unpainted(HWND window) {
  if (GetUpdateRect(window, nullptr, FALSE)) return true;
  bool found = false;
  EnumChildWindows(window, FindUnpaintedChild, reinterpret_cast<LPARAM>(&found));
  return found;
}

}  // namespace

bool PumpUntil(const std::function<bool()>& done, int limitMs) {
  const DWORD start = GetTickCount();
  for (;;) {
    DrainMessages();
    if (done()) return true;
    if (GetTickCount() - start > static_cast<DWORD>(limitMs)) return false;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
  }
}

bool WaitUntilPainted(HWND window, int limitMs) {
  // Paint messages are made only when nothing else waits, so the queue is emptied first; what
  // the window posts to itself while painting (a control finishing its layout) is dispatched
  // the same way.
  const bool ours = GetWindowThreadProcessId(window, nullptr) == GetCurrentThreadId();
  if (ours) RedrawWindow(window, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
  const bool painted = PumpUntil(
      [&] {
        if (ours) RedrawWindow(window, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
        MSG msg;
        return !Unpainted(window) && !(ours && PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE));
      },
      limitMs);
  GdiFlush();
  return painted;
}

bool ShowAndSavePicture(HWND window, const std::wstring& path) {
  ShowWindow(window, SW_SHOW);
  UpdateWindow(window);
  WaitUntilPainted(window);
  return SaveWindowPicture(window, path);
}

namespace {

// The visible dialog-class window the owner has (a message box), among a thread's windows.
struct BoxSearch {
  HWND owner;
  HWND box;
};

BOOL CALLBACK FindOwnedBox(HWND h, LPARAM lp) {
  auto* f = reinterpret_cast<BoxSearch*>(lp);
  wchar_t cls[32] = L"";
  GetClassNameW(h, cls, 32);
  if (lstrcmpW(cls, L"#32770") == 0 && GetWindow(h, GW_OWNER) == f->owner && IsWindowVisible(h)) {
    f->box = h;
    return FALSE;
  }
  return TRUE;
}

}  // namespace

HWND FindOwnedDialog(DWORD thread, HWND owner) {
  BoxSearch find = {owner, nullptr};
  EnumThreadWindows(thread, FindOwnedBox, reinterpret_cast<LPARAM>(&find));
  return find.box;
}

namespace {

// The box being waited for: a timer of the thread that shows it looks for it inside the box's
// own message loop, so that its picture is taken by the thread that paints it (a screen read
// from another thread while the box paints can wait on it for good under Wine).
struct BoxWait {
  DWORD thread;
  HWND owner;
  const std::wstring* path;
  int button;
  DWORD start;
  bool found;
};
BoxWait* g_boxWait = nullptr;

void CALLBACK BoxTick(HWND, UINT, UINT_PTR id, DWORD) {
  BoxWait* w = g_boxWait;
  if (w == nullptr || w->found) return;
  HWND box = FindOwnedDialog(w->thread, w->owner);
  if (box == nullptr) {
    if (GetTickCount() - w->start > 10000) KillTimer(nullptr, id);
    return;
  }
  KillTimer(nullptr, id);
  w->found = true;
  WaitUntilPainted(box);
  SaveWindowPicture(box, *w->path);
  PostMessageW(box, WM_COMMAND, w->button, 0);
}

}  // namespace

bool WithOwnedMessageBox(HWND owner, const std::wstring& path, int button,
                         const std::function<void()>& show) {
  BoxWait wait{GetCurrentThreadId(), owner, &path, button, GetTickCount(), false};
  BoxWait* outer = g_boxWait;
  g_boxWait = &wait;
  const UINT_PTR timer = SetTimer(nullptr, 0, 10, BoxTick);
  show();
  KillTimer(nullptr, timer);
  g_boxWait = outer;
  return wait.found;
}

}  // namespace ovra::test
