// The controller over a real input context of the system's Input Method Manager: the blocks a
// selection makes, messages that reach the window through ImmGenerateMessage (all of them,
// also when a key raises more than the manager's list holds), and the guide timer clearing a
// timed guide after 2,000 ms in the thread's message loop.
#include <windows.h>
#include <imm.h>

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "common/win32/imm_ddk.h"
#include "ime/imm/candidate_set.h"
#include "ime/imm/guide_line.h"
#include "ime/imm/tests/context/imc_fixture.h"
#include "ime/imm/settings_host.h"
#include "ime/imm/win32/imc_port_win32.h"

namespace imc_test {

namespace {

std::vector<MSG> g_received;

LRESULT CALLBACK RecordProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_IME_STARTCOMPOSITION:
    case WM_IME_COMPOSITION:
    case WM_IME_ENDCOMPOSITION:
    case WM_IME_NOTIFY:
      g_received.push_back(MSG{wnd, msg, wp, lp, 0, {}});
      return 0;
  }
  return DefWindowProcW(wnd, msg, wp, lp);
}

class Win32PortTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WNDCLASSW wc = {};
    wc.lpfnWndProc = RecordProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"OvraImcPortTest";
    RegisterClassW(&wc);
    wnd_ = CreateWindowW(L"OvraImcPortTest", L"imc", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100,
                         nullptr, nullptr, wc.hInstance, nullptr);
    ASSERT_NE(wnd_, nullptr);
    himc_ = ImmCreateContext();
    ASSERT_NE(himc_, nullptr);
    LPINPUTCONTEXT imc = ImmLockIMC(himc_);
    ASSERT_NE(imc, nullptr);
    imc->hWnd = wnd_;
    imc->fOpen = TRUE;
    ImmUnlockIMC(himc_);
    SetDefaultImcPort(&ovra::imm::Win32ImcPort());
    ovra::imm::ProcessSettings().Block()->widePlatform = 1;
    g_received.clear();
  }
  void TearDown() override {
    {
      CWinUICtrlr c(himc_, true, false);
      if (c.IsConstructed()) c.ReleaseContextData();
    }
    ImmDestroyContext(himc_);
    DestroyWindow(wnd_);
    SetDefaultImcPort(nullptr);
  }
  // Dispatches the thread's messages until `done` holds, for at most `ms`; without a `done`,
  // until none is waiting.
  void Pump(DWORD ms, bool (*done)() = nullptr) {
    const DWORD start = GetTickCount();
    MSG msg;
    for (;;) {
      while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
      if (!done || done() || GetTickCount() - start >= ms) return;
      MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
    }
  }
  HWND wnd_ = nullptr;
  HIMC himc_ = nullptr;
};

TEST_F(Win32PortTest, ASelectionSizesTheSystemsBlocks) {
  CWinUICtrlr c(himc_, true, true);
  ASSERT_TRUE(c.IsConstructed());
  LPINPUTCONTEXT imc = ImmLockIMC(himc_);
  EXPECT_EQ(ImmGetIMCCSize(imc->hPrivate), ovra::kImcPrivateSize);  // 936 in the 32-bit module
  EXPECT_EQ(ImmGetIMCCSize(imc->hCompStr), 6308u);
  EXPECT_EQ(ImmGetIMCCSize(imc->hCandInfo), 10468u);
  EXPECT_EQ(ImmGetIMCCSize(imc->hGuideLine), 1620u);
  EXPECT_GE(ImmGetIMCCSize(imc->hMsgBuf), 85u * 12u);
  // The system font went into the context in its wide form.
  EXPECT_NE(imc->fdwInit & INIT_LOGFONT, 0u);
  EXPECT_NE(imc->lfFont.W.lfFaceName[0], 0);
  ImmUnlockIMC(himc_);
  EXPECT_EQ(std::memcmp(c.Private()->tag, "OVRA", 4), 0);
}

TEST_F(Win32PortTest, MessagesBeyondTheManagersListAllReachTheWindow) {
  { CWinUICtrlr c(himc_, true, true); }
  g_received.clear();
  std::vector<uint8_t> storage(sizeof(DWORD) + 10 * sizeof(IMCTRANSMSG));
  auto* list = reinterpret_cast<IMCTRANSMSGLIST*>(storage.data());
  list->uMsgCount = 10;
  uint32_t count = 0;
  {
    CWinUICtrlr c(himc_, false, false);
    const std::u16string text = u"かな";
    CWinDualCompStr comp(text.data(), 2, 0, nullptr, nullptr, 2, 0);
    CWinDualCompStr reading;
    CCompStrUpdate u;
    u.composition = &comp;
    u.reading = &reading;
    c.SetCompStr(u);
    c.Raise(chg::kConversionMode | chg::kSentenceMode | chg::kGuide | chg::kPrivate |
            chg::kKeyGuide | chg::kToolBar | chg::kToolState | chg::kBars | chg::kKeyRoad |
            chg::kStatusPos | chg::kMacro | chg::kKeyRoad2);
    count = c.GenerateMessages(list);
  }
  ASSERT_EQ(count, 14u);
  // What the manager does with a count above its list: it takes them from the context.
  ASSERT_TRUE(ImmGenerateMessage(himc_));
  Pump(5000, [] { return g_received.size() >= 14u; });
  Pump(0);  // and any more than those
  ASSERT_EQ(g_received.size(), 14u);
  EXPECT_EQ(g_received[0].message, UINT(WM_IME_NOTIFY));
  EXPECT_EQ(g_received[0].wParam, WPARAM(IMN_SETCONVERSIONMODE));
  EXPECT_EQ(g_received[2].message, UINT(WM_IME_STARTCOMPOSITION));
  EXPECT_EQ(g_received[3].message, UINT(WM_IME_COMPOSITION));
  EXPECT_EQ(g_received[13].wParam, WPARAM(IMN_PRIVATE));
  EXPECT_EQ(g_received[13].lParam, 8);
}

bool GuideCleared() {
  for (const MSG& m : g_received) {
    if (m.message == WM_IME_NOTIFY && m.wParam == IMN_GUIDELINE) return true;
  }
  return false;
}

TEST_F(Win32PortTest, TheGuideTimerClearsATimedGuideAfterTwoSeconds) {
  { CWinUICtrlr c(himc_, true, true); }
  {
    CWinUICtrlr c(himc_, false, false);
    CDualString text(std::u16string(u"変換できません"));
    CGuideComment source;
    source.value1 = 0x8;
    c.ShowTimedGuide(2, 0, text, source);
    c.Raise(0);
  }
  Pump(0);
  g_received.clear();
  {
    CWinUICtrlr c(himc_, false, false);
    EXPECT_EQ(c.Private()->guideShown, 1);
  }
  const DWORD start = GetTickCount();
  Pump(4000, GuideCleared);
  const DWORD elapsed = GetTickCount() - start;
  ASSERT_TRUE(GuideCleared()) << "the guide was not cleared in 4 s";
  EXPECT_GE(elapsed, 1800u);
  EXPECT_FALSE(ovra::imm::GuideTimerRunning());
  CWinUICtrlr c(himc_, false, false);
  EXPECT_EQ(c.Private()->guideShown, 0);
  EXPECT_EQ(reinterpret_cast<const ovra::IMCGUIDELINE*>(c.GuideBlock())->dwStrLen, 0u);
}

}  // namespace

}  // namespace imc_test
