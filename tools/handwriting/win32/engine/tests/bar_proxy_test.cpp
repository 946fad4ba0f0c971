// The bar proxy driven through its window with a logging shell in place of the real one (Wine's
// shell answers only part of the application-bar protocol, and a test must not reserve strips
// of the shared display).
#include <windows.h>
#include <shellapi.h>

#include <gtest/gtest.h>

#include <vector>

#include "common/handle_word.h"
#include "tools/handwriting/win32/engine/bar_proxy.h"

namespace hw {
namespace {

struct Call {
  DWORD message;
  APPBARDATA data;
};

class LogShell : public ovra::ShellSeam {
 public:
  std::vector<Call> calls;
  bool workAreaKnown = true;
  RECT workArea{0, 0, 1024, 738};  // a task bar of 30 pixels at the bottom
  int setPosShift = 0;             // the shell moves a granted bar by this much along y
  UINT_PTR AppBar(DWORD message, APPBARDATA* data) override {
    calls.push_back({message, *data});
    if (message == ABM_SETPOS) OffsetRect(&data->rc, 0, setPosShift);
    if (message == ABM_GETSTATE) return ABS_ALWAYSONTOP;
    return 1;
  }
  SIZE ScreenSize() override { return SIZE{1024, 768}; }
  bool WorkArea(RECT* area) override {
    if (workAreaKnown) *area = workArea;
    return workAreaKnown;
  }
  int Count(DWORD message) const {
    int n = 0;
    for (const Call& c : calls) n += c.message == message;
    return n;
  }
};

struct Notice {
  HWND to;
  WPARAM wp;
  LPARAM lp;
};
std::vector<Notice> g_notices;

LRESULT CALLBACK PaletteProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == TGBM_ATTACH) {
    g_notices.push_back({hwnd, wp, lp});
    return 0;
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

HWND MakePalette() {
  WNDCLASSW wc{};
  wc.lpfnWndProc = PaletteProc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = L"HwTestBarPalette";
  RegisterClassW(&wc);
  return CreateWindowExW(0, wc.lpszClassName, L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                         wc.hInstance, nullptr);
}

class BarProxyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_notices.clear();
    info_.barWidth = 36;
    info_.barHeight = 36;
    proxy_ = new CTegakiBarProxy(GetModuleHandleW(nullptr), &info_, &shell_);
    ASSERT_TRUE(proxy_->Create());
    a_ = MakePalette();
    b_ = MakePalette();
  }
  void TearDown() override {
    delete proxy_;
    DestroyWindow(a_);
    DestroyWindow(b_);
  }
  LRESULT Send(UINT msg, HWND w, LPARAM lp) {
    return SendMessageW(proxy_->window(), msg, reinterpret_cast<WPARAM>(w), lp);
  }
  RECT InfoRect() const { return RECT{info_.rect[0], info_.rect[1], info_.rect[2], info_.rect[3]}; }

  HWBARINFO info_{};
  LogShell shell_;
  CTegakiBarProxy* proxy_ = nullptr;
  HWND a_ = nullptr;
  HWND b_ = nullptr;
};

bool Same(const RECT& r, LONG l, LONG t, LONG rt, LONG b) {
  return r.left == l && r.top == t && r.right == rt && r.bottom == b;
}

TEST_F(BarProxyTest, AttachOnTheBottomPublishesTheGrantedRectangle) {
  shell_.setPosShift = -4;  // the shell grants a strip 4 pixels higher than proposed
  EXPECT_EQ(Send(TGBM_ATTACH, a_, 3), 1);
  ASSERT_EQ(shell_.Count(ABM_NEW), 1);
  EXPECT_EQ(shell_.calls[0].data.hWnd, proxy_->window());
  EXPECT_EQ(shell_.calls[0].data.uCallbackMessage, TGBM_NOTIFY);
  // Proposed along the whole screen width on the work area's bottom, 36 high.
  const std::vector<Call>& c = shell_.calls;
  ASSERT_EQ(c[1].message, static_cast<DWORD>(ABM_QUERYPOS));
  EXPECT_TRUE(Same(c[1].data.rc, 0, 702, 1024, 738));
  EXPECT_EQ(c[1].data.uEdge, 3u);
  EXPECT_TRUE(Same(InfoRect(), 0, 698, 1024, 734));
  EXPECT_EQ(info_.barWindow, ovra::HandleWord(a_));
  ASSERT_EQ(g_notices.size(), 1u);
  EXPECT_EQ(g_notices[0].to, a_);
  EXPECT_EQ(g_notices[0].wp, 0u);
  EXPECT_EQ(g_notices[0].lp, 3);
  EXPECT_EQ(c.back().message, static_cast<DWORD>(ABM_WINDOWPOSCHANGED));
}

TEST_F(BarProxyTest, DetachModes) {
  Send(TGBM_ATTACH, a_, 3);
  // Mode 0 from a window that is not the attached one changes nothing.
  Send(TGBM_DETACH, b_, 0);
  EXPECT_TRUE(proxy_->registered());
  EXPECT_EQ(proxy_->attached(), a_);
  EXPECT_EQ(shell_.Count(ABM_REMOVE), 0);
  // Mode 1 forgets the window and keeps the bar; a later attach registers nothing new.
  Send(TGBM_DETACH, a_, 1);
  EXPECT_TRUE(proxy_->registered());
  EXPECT_EQ(proxy_->attached(), nullptr);
  EXPECT_EQ(info_.barWindow, 0u);
  Send(TGBM_ATTACH, a_, 3);
  EXPECT_EQ(shell_.Count(ABM_NEW), 1);
  EXPECT_EQ(proxy_->attached(), a_);
  // Mode 2 removes the bar whatever the window.
  Send(TGBM_DETACH, nullptr, 2);
  EXPECT_EQ(shell_.Count(ABM_REMOVE), 1);
  EXPECT_FALSE(proxy_->registered());
  EXPECT_EQ(proxy_->attached(), nullptr);
  EXPECT_EQ(info_.barWindow, 0u);
  // Mode 0 from the attached window removes it too.
  Send(TGBM_ATTACH, a_, 1);
  EXPECT_EQ(shell_.Count(ABM_NEW), 2);
  Send(TGBM_DETACH, a_, 0);
  EXPECT_EQ(shell_.Count(ABM_REMOVE), 2);
  EXPECT_FALSE(proxy_->registered());
}

TEST_F(BarProxyTest, MovesAndASecondPalette) {
  Send(TGBM_ATTACH, a_, 3);
  const RECT bottom = proxy_->barRect();
  // Only the attached window may move the bar.
  EXPECT_EQ(Send(TGBM_MOVE, b_, 0), 0);
  // The same edge with a new thickness keeps the rectangle; another edge takes it.
  info_.barHeight = 50;
  info_.barWidth = 60;
  EXPECT_EQ(Send(TGBM_MOVE, a_, 3), 1);
  const RECT kept = proxy_->barRect();
  EXPECT_TRUE(EqualRect(&bottom, &kept));
  EXPECT_EQ(Send(TGBM_MOVE, a_, 0), 1);
  EXPECT_TRUE(Same(proxy_->barRect(), 0, 0, 60, 768));
  EXPECT_TRUE(Same(InfoRect(), 0, 0, 60, 768));
  // An edge outside 0-3 leaves the bar as it is.
  EXPECT_EQ(Send(TGBM_MOVE, a_, 7), 1);
  EXPECT_EQ(proxy_->edge(), 0);
  // A second palette takes the bar over without removing it, and hears the placements.
  g_notices.clear();
  EXPECT_EQ(Send(TGBM_ATTACH, b_, 2), 1);
  EXPECT_EQ(shell_.Count(ABM_REMOVE), 0);
  EXPECT_EQ(shell_.Count(ABM_NEW), 1);
  EXPECT_EQ(proxy_->attached(), b_);
  ASSERT_EQ(g_notices.size(), 1u);
  EXPECT_EQ(g_notices[0].to, b_);
  EXPECT_TRUE(Same(proxy_->barRect(), 964, 0, 1024, 768));
  EXPECT_EQ(Send(TGBM_MOVE, a_, 1), 0);
}

TEST_F(BarProxyTest, WithoutAWorkAreaTheProposalStartsFromTheScreen) {
  shell_.workAreaKnown = false;
  Send(TGBM_ATTACH, a_, 3);
  EXPECT_TRUE(Same(proxy_->barRect(), 0, 732, 1024, 768));
}

TEST_F(BarProxyTest, ShellNotificationsAndRefusedHandles) {
  // A handle that names no window is refused: no bar for nobody.
  EXPECT_EQ(Send(TGBM_ATTACH, reinterpret_cast<HWND>(0x7FFF0), 3), 0);
  EXPECT_EQ(shell_.Count(ABM_NEW), 0);
  Send(TGBM_ATTACH, a_, 3);
  const size_t before = shell_.calls.size();
  g_notices.clear();
  // The shell moved things: the bar keeps its thickness and the palette hears of it.
  shell_.workArea = RECT{0, 0, 1024, 700};
  SendMessageW(proxy_->window(), TGBM_NOTIFY, ABN_POSCHANGED, 0);
  EXPECT_GT(shell_.calls.size(), before);
  EXPECT_EQ(proxy_->barRect().bottom - proxy_->barRect().top, 36);
  EXPECT_EQ(g_notices.size(), 1u);
  // A state change only reorders the palette.
  g_notices.clear();
  SendMessageW(proxy_->window(), TGBM_NOTIFY, ABN_STATECHANGE, 0);
  EXPECT_TRUE(g_notices.empty());
  EXPECT_TRUE(GetWindowLongW(a_, GWL_EXSTYLE) & WS_EX_TOPMOST);
}

}  // namespace
}  // namespace hw
