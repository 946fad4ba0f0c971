// A stand-in for one of the suite's programs in the hand-out test: copied into a test install
// folder under a program name of the suite, it opens a window titled by its first argument,
// writes the first WM_COPYDATA it receives into the file named by its second argument, and ends.
// With a third argument "hang" it stands for a companion that hangs: it answers the message only
// after a long while.
#include <windows.h>

#include <cstdio>
#include <cstring>

namespace {

const char* g_out = nullptr;
bool g_hang = false;

LRESULT CALLBACK PeerProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_COPYDATA) {
    if (g_hang) Sleep(15000);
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
  g_hang = argc > 3 && std::strcmp(argv[3], "hang") == 0;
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
