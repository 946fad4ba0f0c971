#include <gtest/gtest.h>

#include <vector>

#include "ime/ui/win32/scroll_wnd.h"
#include "ime/ui/win32/tests/ui_test_support.h"

namespace ovra::ui::testing {
namespace {

struct ScrollMessage {
  UINT msg;
  WORD code;
  WORD pos;
  DWORD tick;
};
std::vector<ScrollMessage> g_received;

LRESULT CALLBACK OwnerProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == kMsgScrollVertical || m == kMsgScrollHorizontal)
    g_received.push_back({m, LOWORD(w), HIWORD(w), GetTickCount()});
  return DefWindowProcW(h, m, w, l);
}

class ScrollWndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_received.clear();
    WNDCLASSW wc{};
    wc.lpfnWndProc = OwnerProc;
    wc.hInstance = TestInstance();
    wc.lpszClassName = L"OvraScrollOwner";
    RegisterClassW(&wc);
    owner_ = CreateWindowW(L"OvraScrollOwner", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                           TestInstance(), nullptr);
  }
  void TearDown() override {
    scroll_.reset();
    DestroyWindow(owner_);
    SetCursorPos(600, 600);
  }
  void Make(RECT rect, int32_t kind = kScrollVertical, bool reversed = false) {
    scroll_ = std::make_unique<CScrollWnd>(TestInstance());
    scroll_->Create(kind, rect, owner_, reversed);
    SCROLLINFO si{};
    si.cbSize = sizeof(si);
    si.nMin = 0;
    si.nMax = 40;
    si.nPage = 9;
    si.nPos = 10;
    scroll_->SetScrollInfo(si, false);
    scroll_->Show(true);
  }
  void Press(POINT screen) {
    SetCursorPos(screen.x, screen.y);
    SendMessageW(scroll_->Hwnd(), WM_SETCURSOR, reinterpret_cast<WPARAM>(scroll_->Hwnd()),
                 MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN));
  }
  void Tick() { SendMessageW(scroll_->Hwnd(), WM_TIMER, 1, 0); }
  HWND owner_ = nullptr;
  std::unique_ptr<CScrollWnd> scroll_;
};

TEST_F(ScrollWndTest, HoldingLineDownRepeatsAndStopsWhenThePointerSlidesOff) {
  Make({200, 200, 216, 400});
  POINT arrow{208, 395};
  Press(arrow);
  ASSERT_EQ(g_received.size(), 1u) << "one message at once";
  EXPECT_EQ(g_received[0].msg, kMsgScrollVertical);
  EXPECT_EQ(g_received[0].code, SB_LINEDOWN);
  EXPECT_EQ(g_received[0].pos, 10);
  EXPECT_EQ(scroll_->PressedPart(), kScrollLineDown);
  Tick();
  Tick();
  EXPECT_EQ(g_received.size(), 3u) << "one more per tick while held";
  SetCursorPos(400, 300);
  Tick();
  EXPECT_EQ(g_received.size(), 3u) << "off the arrow: no more";
  EXPECT_EQ(scroll_->PressedPart(), kScrollNone);
  EXPECT_FALSE(scroll_->ArrowDrawnPushed());
  SendMessageW(scroll_->Hwnd(), WM_LBUTTONUP, 0, 0);
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(ScrollWndTest, TheRepeatWaits150MsThenComesEvery50) {
  Make({200, 200, 216, 400});
  Press(POINT{208, 395});
  DWORD pressed = GetTickCount();
  // The gaps are read from the ticks the messages carry, so a machine busy enough to stall the
  // pump for a while neither hides an early repeat nor makes the test fail; it only waits longer.
  while (g_received.size() < 4 && GetTickCount() - pressed < 10000) Pump(10);
  SendMessageW(scroll_->Hwnd(), WM_LBUTTONUP, 0, 0);
  ASSERT_GE(g_received.size(), 4u);
  EXPECT_GE(g_received[1].tick - g_received[0].tick, 140u);
  for (size_t i = 2; i < g_received.size(); ++i) EXPECT_GE(g_received[i].tick - g_received[i - 1].tick, 40u);
}

TEST_F(ScrollWndTest, ATwentyPixelBarHasTenPixelArrows) {
  Make({300, 300, 316, 320});
  Press(POINT{308, 300 + 9});
  ASSERT_EQ(g_received.size(), 1u);
  EXPECT_EQ(g_received.back().code, SB_LINEUP);
  SendMessageW(scroll_->Hwnd(), WM_LBUTTONUP, 0, 0);
  Press(POINT{308, 300 + 10});
  ASSERT_EQ(g_received.size(), 2u);
  EXPECT_EQ(g_received.back().code, SB_LINEDOWN);
  SendMessageW(scroll_->Hwnd(), WM_LBUTTONUP, 0, 0);
}

TEST_F(ScrollWndTest, PageAreasAndTheThumb) {
  Make({200, 200, 216, 400});
  // 200 pixels, arrows of up to the system's size: the page-down area lies just above the
  // lower arrow.
  int arrow = GetSystemMetrics(SM_CYVSCROLL);
  Press(POINT{208, 400 - arrow - 3});
  ASSERT_EQ(g_received.size(), 1u);
  EXPECT_EQ(g_received[0].code, SB_PAGEDOWN);
  SendMessageW(scroll_->Hwnd(), WM_LBUTTONUP, 0, 0);
  Press(POINT{208, 200 + arrow + 2});
  EXPECT_EQ(g_received.back().code, SB_PAGEUP);
  SendMessageW(scroll_->Hwnd(), WM_LBUTTONUP, 0, 0);
  // Dragging the thumb reports its track position, and its release the final one.
  g_received.clear();
  ScrollGeometry g(kScrollVertical, false, 16, 200, arrow, ScrollRange{0, 40, 9, 10, 0});
  int thumbMiddle = 200 + (g.Thumb().top + g.Thumb().bottom) / 2;
  Press(POINT{208, thumbMiddle});
  EXPECT_TRUE(g_received.empty());
  SendMessageW(scroll_->Hwnd(), WM_MOUSEMOVE, 0, 0);  // the first move only marks
  SetCursorPos(208, thumbMiddle + 40);
  SendMessageW(scroll_->Hwnd(), WM_MOUSEMOVE, 0, 0);
  ASSERT_EQ(g_received.size(), 1u);
  EXPECT_EQ(g_received[0].code, SB_THUMBTRACK);
  EXPECT_GT(g_received[0].pos, 10);
  SendMessageW(scroll_->Hwnd(), WM_LBUTTONUP, 0, 0);
  ASSERT_EQ(g_received.size(), 2u);
  EXPECT_EQ(g_received[1].code, SB_THUMBPOSITION);
  EXPECT_EQ(g_received[1].pos, g_received[0].pos);
}

TEST_F(ScrollWndTest, AReversedHorizontalBarScrollsBackAtItsRightEnd) {
  Make({200, 500, 400, 516}, kScrollHorizontal, true);
  Press(POINT{398, 508});
  ASSERT_EQ(g_received.size(), 1u);
  EXPECT_EQ(g_received[0].msg, kMsgScrollHorizontal);
  EXPECT_EQ(g_received[0].code, SB_LINEUP);
  SendMessageW(scroll_->Hwnd(), WM_LBUTTONUP, 0, 0);
}

// Each end's arrow points towards its own end of the bar, and a click on it scrolls that way:
// the start end (left, top; the right end of a reversed horizontal bar) sends SB_LINEUP.
TEST_F(ScrollWndTest, EachArrowPointsTheWayItsClickScrolls) {
  // Bars as thick as the system's arrows, so that the arrows are square.
  const int hArrow = GetSystemMetrics(SM_CXHSCROLL), vArrow = GetSystemMetrics(SM_CYVSCROLL);
  const struct {
    const char* name;
    int32_t kind;
    bool reversed;
    RECT rect;
  } kBars[] = {
      {"horizontal", kScrollHorizontal, false, {200, 500, 400, 500 + hArrow}},
      {"reversed horizontal", kScrollHorizontal, true, {200, 500, 400, 500 + hArrow}},
      {"vertical", kScrollVertical, false, {200, 200, 200 + vArrow, 400}},
  };
  for (const auto& bar : kBars) {
    SCOPED_TRACE(bar.name);
    Make(bar.rect, bar.kind, bar.reversed);
    // The arrows are read back from the screen.
    Settle(scroll_->Hwnd());
    const bool horizontal = bar.kind == kScrollHorizontal;
    const RECT& r = bar.rect;
    const int arrow = horizontal ? hArrow : vArrow;
    // The two ends, inside their buttons' frames (3 pixels), and where each points outwards.
    const struct {
      RECT inner;
      POINT middle;
      char outwards;
      bool start;
    } kEnds[] = {
        {horizontal ? RECT{r.left + 3, r.top + 3, r.left + arrow - 3, r.bottom - 3}
                    : RECT{r.left + 3, r.top + 3, r.right - 3, r.top + arrow - 3},
         horizontal ? POINT{r.left + arrow / 2, (r.top + r.bottom) / 2} : POINT{(r.left + r.right) / 2, r.top + arrow / 2},
         horizontal ? 'L' : 'U', !bar.reversed},
        {horizontal ? RECT{r.right - arrow + 3, r.top + 3, r.right - 3, r.bottom - 3}
                    : RECT{r.left + 3, r.bottom - arrow + 3, r.right - 3, r.bottom - 3},
         horizontal ? POINT{r.right - arrow / 2, (r.top + r.bottom) / 2} : POINT{(r.left + r.right) / 2, r.bottom - arrow / 2},
         horizontal ? 'R' : 'D', bar.reversed},
    };
    for (const auto& end : kEnds) {
      EXPECT_EQ(ArrowPointing(end.inner, horizontal), end.outwards) << "the arrow drawn at the " << end.outwards << " end";
      g_received.clear();
      Press(end.middle);
      ASSERT_EQ(g_received.size(), 1u);
      EXPECT_EQ(g_received[0].code, end.start ? SB_LINEUP : SB_LINEDOWN) << "a click at the " << end.outwards << " end";
      SendMessageW(scroll_->Hwnd(), WM_LBUTTONUP, 0, 0);
    }
    scroll_.reset();
  }
}

}  // namespace
}  // namespace ovra::ui::testing
