#include "common/win32/tests/window_picture.h"

#include <atomic>
#include <thread>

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

bool ShowAndSavePicture(HWND window, const std::wstring& path, int settleMs) {
  ShowWindow(window, SW_SHOW);
  UpdateWindow(window);
  PumpMessages(settleMs);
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

bool WithOwnedMessageBox(HWND owner, const std::wstring& path, int button,
                         const std::function<void()>& show) {
  const DWORD thread = GetCurrentThreadId();
  std::atomic<bool> done{false};
  std::atomic<bool> found{false};
  std::thread watcher([&] {
    for (int i = 0; i < 200 && !done; ++i) {
      if (HWND box = FindOwnedDialog(thread, owner)) {
        Sleep(500);
        SaveWindowPicture(box, path);
        PostMessageW(box, WM_COMMAND, button, 0);
        found = true;
        return;
      }
      Sleep(50);
    }
  });
  show();
  done = true;
  watcher.join();
  return found;
}

}  // namespace ovra::test
