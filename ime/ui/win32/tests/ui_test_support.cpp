#include "ime/ui/win32/tests/ui_test_support.h"

#include <cstring>

#include "ime/ui/win32/ui_draw.h"
#include "ime/ui/win32/ui_state.h"

namespace ovra::ui::testing {
namespace {

RecordingPort* g_port = nullptr;

LRESULT CALLBACK HostProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  return DefWindowProcW(hwnd, msg, wp, lp);
}

bool Resize(HIMCC* block, DWORD size) {
  HIMCC resized = ImmReSizeIMCC(*block, size);
  if (!resized) return false;
  *block = resized;
  if (auto* p = static_cast<uint8_t*>(ImmLockIMCC(*block))) {
    std::memset(p, 0, size);
    ImmUnlockIMCC(*block);
  }
  return true;
}

}  // namespace

bool SetUpUi() {
  g_port = new RecordingPort();
  SetUiPort(g_port);
  ResetSettings();
  SetUiResourceModule(TestInstance());
  if (RegisterUIClasses(TestInstance()) != 1) return false;
  WNDCLASSW wc{};
  wc.lpfnWndProc = HostProc;
  wc.hInstance = TestInstance();
  wc.lpszClassName = L"OvraUiTestHost";
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  RegisterClassW(&wc);
  return true;
}

void TearDownUi() {
  UnregisterUIClasses();
  SetUiPort(nullptr);
}

RecordingPort& Port() { return *g_port; }

void ResetSettings() {
  SETTINGSBLOCK& sb = *g_port->block;
  sb = SETTINGSBLOCK();
  sb.osClass = kOsClassNt4;
  sb.widePlatform = 1;
  sb.windowsVersion = 0x0601;
  sb.opt.zOrderFix = 1;
  sb.opt.inputUpdate = 1;
  sb.opt.candUpdate = 1;
  sb.opt.scrollUpdate = 1;
  sb.opt.menuSetNameMax = -1;
  sb.opt.menuOlixNameMax = -1;
  sb.opt.toolTips = 1;
  sb.opt.paletteBackground = 1;
  sb.opt.caretModeTime = 2000;
  sb.opt.keyboardType = 7;
  sb.toolbar.paletteButtons = 6;
  sb.toolbar.palettePos[0] = sb.toolbar.palettePos[1] = kUnplaced;
  sb.toolbar.paletteTaskbarEdge = 3;
  sb.toolbar.keyGuidePos[0] = sb.toolbar.keyGuidePos[1] = kUnplaced;
  sb.toolbar.keyGuideTaskbar = 1;
  sb.toolbar.keyGuideTaskbarEdge = 3;
  sb.toolbar.keyGuideOneLine = 1;
}
HINSTANCE TestInstance() { return GetModuleHandleW(nullptr); }

TestContext::TestContext() {
  host_ = CreateWindowExW(0, L"OvraUiTestHost", L"host", WS_OVERLAPPEDWINDOW, 100, 100, 400, 200,
                          nullptr, nullptr, TestInstance(), nullptr);
  himc_ = ImmCreateContext();
  CImcLock imc(himc_);
  if (!imc) return;
  imc->hWnd = host_;
  Resize(&imc->hPrivate, kImcPrivateSize);
  Resize(&imc->hCompStr, kCompBlockSize);
  Resize(&imc->hCandInfo, kCandBlockSize);
  Resize(&imc->hGuideLine, kGuideLineSize);
  if (auto* priv = static_cast<IMCPRIVATE*>(ImmLockIMCC(imc->hPrivate))) {
    std::memcpy(priv->tag, "OVRA", 4);
    std::memcpy(priv->version, "OV13", 4);
    priv->inputMode = 1;
    priv->charKind = 1;
    priv->romaji = 1;
    priv->punctSet = 1;
    priv->punctFlags = 15;
    priv->indicatorBits = 1;
    priv->guideBarForContext = 1;
    priv->clickSheet = -1;
    priv->context = &queries;
    ImmUnlockIMCC(imc->hPrivate);
  }
  if (auto* cand = static_cast<uint8_t*>(ImmLockIMCC(imc->hCandInfo))) {
    auto* info = reinterpret_cast<IMCCANDINFO*>(cand);
    info->dwSize = kCandBlockSize;
    info->dwCount = 1;
    info->dwOffset[0] = kCandListAt;
    for (int i = 1; i < 32; ++i) info->dwOffset[i] = 0xFFFFFFFFu;
    ImmUnlockIMCC(imc->hCandInfo);
  }
}

TestContext::~TestContext() {
  {
    CImcLock imc(himc_);
    if (imc) {
      CImcPrivateLock priv(imc.Get());
      if (priv) priv->context = nullptr;
    }
  }
  if (himc_) ImmDestroyContext(himc_);
  if (host_) DestroyWindow(host_);
}

HWND CreateUiWindow(HIMC himc) {
  HWND ui = CreateWindowExW(0, kUiClassName, L"", WS_POPUP | WS_DISABLED, 0, 0, 0, 0, nullptr,
                            nullptr, TestInstance(), nullptr);
  if (ui) SetUiContext(ui, himc);
  return ui;
}

void SetUiContext(HWND ui, HIMC himc) {
  SetWindowLongPtrW(ui, kUiLongHimc, reinterpret_cast<LONG_PTR>(himc));
}

std::vector<uint8_t> PrivateBytes(HWND ui) {
  CUiPrivateLock uip(ui);
  if (!uip) return {};
  const auto* p = reinterpret_cast<const uint8_t*>(uip.Get());
  return std::vector<uint8_t>(p, p + kUiPrivateSize);
}

void Pump(DWORD ms) {
  DWORD start = GetTickCount();
  do {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    if (ms) Sleep(5);
  } while (GetTickCount() - start < ms);
}

}  // namespace ovra::ui::testing
