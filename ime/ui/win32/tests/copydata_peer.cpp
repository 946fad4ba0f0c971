// A stand-in for one of the suite's programs in the hand-out test: copied into a test install
// folder under a program name of the suite, it opens a window titled by its first argument,
// writes the first WM_COPYDATA it receives into the file named by its second argument, and ends.
#include <windows.h>

#include <cstdio>

namespace {

const char* g_out = nullptr;

LRESULT CALLBACK PeerProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_COPYDATA) {
    const auto* cds = reinterpret_cast<const COPYDATASTRUCT*>(lp);
    if (FILE* f = std::fopen(g_out, "wb")) {
      std::fwrite(cds->lpData, 1, cds->cbData, f);
      std::fclose(f);
    }
    PostQuitMessage(0);
    return TRUE;
  }
  return DefWindowProcA(hwnd, msg, wp, lp);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  g_out = argv[2];
  WNDCLASSA wc{};
  wc.lpfnWndProc = PeerProc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = "OvraCopyDataPeer";
  RegisterClassA(&wc);
  HWND hwnd = CreateWindowA(wc.lpszClassName, argv[1], WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                            wc.hInstance, nullptr);
  if (!hwnd) return 3;
  SetTimer(hwnd, 1, 20000, nullptr);  // ends by itself when nobody sends anything
  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
    if (msg.message == WM_TIMER) break;
    DispatchMessageA(&msg);
  }
  DestroyWindow(hwnd);
  return 0;
}
