// The comment, guide and word-delete windows under Wine, driven through the UI window as the
// module drives them.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "common/imeesc.h"
#include "ime/ui/win32/tests/ui_test_support.h"
#include "ime/ui/win32/ui_state.h"

namespace ovra::ui::testing {
namespace {

COLORREF ScreenPixel(int x, int y) {
  HDC dc = GetDC(nullptr);
  COLORREF c = GetPixel(dc, x, y);
  ReleaseDC(nullptr, dc);
  return c;
}

// Presses and releases the left button at a screen point on a disabled window, as the system
// reports it: the press through WM_SETCURSOR, the release to the window holding the capture.
void Click(HWND w, POINT screen) {
  SetCursorPos(screen.x, screen.y);
  SendMessageW(w, WM_SETCURSOR, WPARAM(w), MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN));
  HWND target = GetCapture() ? GetCapture() : w;
  POINT c = screen;
  ScreenToClient(target, &c);
  SendMessageW(target, WM_LBUTTONUP, 0, MAKELPARAM(c.x, c.y));
}

class PopupWndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Port().Clear();
    ResetSettings();
    ctx_.reset(new TestContext());
    ctx_->SetFont(-16, L"MS Gothic");
    ui_ = CreateUiWindow(ctx_->himc());
    Pump();
  }
  void TearDown() override {
    if (IsWindow(ui_)) DestroyWindow(ui_);
    ctx_.reset();
    Pump();
  }
  UIPRIVATE Private() {
    std::vector<uint8_t> bytes = PrivateBytes(ui_);
    UIPRIVATE p;
    std::memcpy(&p, bytes.data(), sizeof(p));
    return p;
  }
  std::vector<EscapeCall> Escapes(UINT code) {
    std::vector<EscapeCall> out;
    for (const EscapeCall& e : Port().escapes)
      if (e.code == code) out.push_back(e);
    return out;
  }
  SETTINGSBLOCK& sb() { return *Port().block; }
  std::unique_ptr<TestContext> ctx_;
  HWND ui_ = nullptr;
};

// --- Comment window -------------------------------------------------------------------------------

class CommentWndTest : public PopupWndTest {
 protected:
  // 以外な|結果 with comment lines on the first clause.
  HWND Show(int lines) {
    ctx_->SetComposition(u"以外な結果", {1, 1, 1, 2, 2}, false, {0, 3, 5});
    GuideSpec g;
    g.kind = 0x100;
    for (int i = 0; i < lines; ++i) {
      if (i) g.comment += u"\n";
      g.comment += u"意外：思いのほか";
    }
    uint16_t end = uint16_t(g.comment.size());
    g.commentIndex = {0, end, end};
    ctx_->SetGuide(g);
    SendMessageW(ui_, WM_IME_NOTIFY, IMN_GUIDELINE, 0);
    Pump(30);
    HWND w = Private().commentWnd;
    if (w) UpdateWindow(w);
    return w;
  }
  static RECT Client(HWND w) {
    RECT c{};
    GetClientRect(w, &c);
    MapWindowPoints(w, nullptr, reinterpret_cast<POINT*>(&c), 2);
    return c;
  }
  static int Caption() { return std::max(14, GetSystemMetrics(SM_CYCAPTION) * 3 / 4) + 1; }
};

TEST_F(CommentWndTest, TheFirstWindowIs32LinesWideAndThreeHighAtTheApplicationsCorner) {
  HWND w = Show(1);
  ASSERT_TRUE(IsWindow(w));
  EXPECT_TRUE(IsWindowVisible(w));
  RECT r{}, app{};
  GetWindowRect(w, &r);
  GetWindowRect(ctx_->host(), &app);
  int h = UiState().fixedFontHeight;
  EXPECT_EQ(r.left, app.left);
  EXPECT_EQ(r.top, app.bottom);
  EXPECT_EQ(r.right - r.left, 32 * h);
  EXPECT_EQ(r.bottom - r.top, Caption() + 3 * h + 2 * GetSystemMetrics(SM_CYDLGFRAME));
  // The caption strip in the caption colour, the content on the menu colour with text on it.
  RECT c = Client(w);
  EXPECT_EQ(ScreenPixel(c.left + Caption() + 4, c.top + 2), GetSysColor(COLOR_ACTIVECAPTION));
  int text = 0;
  for (int x = c.left; x < c.left + 200; ++x)
    for (int y = c.top + Caption(); y < c.top + Caption() + h; ++y)
      if (ScreenPixel(x, y) == GetSysColor(COLOR_WINDOWTEXT)) ++text;
  EXPECT_GT(text, 20);
  // A guide line without the comment flag closes it.
  GuideSpec none;
  ctx_->SetGuide(none);
  SendMessageW(ui_, WM_IME_NOTIFY, IMN_GUIDELINE, 0);
  EXPECT_FALSE(IsWindow(w));
  EXPECT_EQ(Private().commentWnd, nullptr);
  // Its size is kept for the next window.
  EXPECT_EQ(sb().commentWnd.size[0], 32 * h);
}

TEST_F(CommentWndTest, MoreLinesThanTheViewHoldsBringAVerticalScrollBar) {
  HWND w = Show(2);
  ASSERT_TRUE(IsWindow(w));
  auto scrollBars = [&] {
    int n = 0;
    for (HWND h = GetWindow(GetDesktopWindow(), GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT)) {
      wchar_t name[32] = {};
      GetClassNameW(h, name, 32);
      if (GetWindow(h, GW_OWNER) == w && IsWindowVisible(h) && !lstrcmpW(name, L"OVRA13Scroll")) ++n;
    }
    return n;
  };
  EXPECT_EQ(scrollBars(), 0);
  // New comments in the same window: the content grows past the view.
  EXPECT_EQ(Show(6), w);
  Pump(30);
  EXPECT_EQ(scrollBars(), 1);
}

TEST_F(CommentWndTest, ThePinKeepsThePlaceAndTheCloseButtonCloses) {
  HWND w = Show(1);
  ASSERT_TRUE(IsWindow(w));
  RECT c = Client(w);
  int hc = Caption();
  // The pin button at the caption's left end toggles the pinned state.
  Click(w, POINT{c.left + hc / 2, c.top + hc / 2});
  EXPECT_EQ(sb().commentWnd.fixed, 1);
  // Releasing over another caption button does nothing.
  SetCursorPos(c.left + hc / 2, c.top + hc / 2);
  SendMessageW(w, WM_SETCURSOR, WPARAM(w), MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN));
  SetCursorPos(c.right - 4, c.top + hc / 2);
  SendMessageW(w, WM_MOUSEMOVE, MK_LBUTTON, 0);
  SendMessageW(w, WM_LBUTTONUP, 0, 0);
  EXPECT_EQ(sb().commentWnd.fixed, 1);
  // The close button closes it; pinned, its place is kept.
  RECT r{};
  GetWindowRect(w, &r);
  Click(w, POINT{c.right - 4, c.top + hc / 2});
  EXPECT_FALSE(IsWindow(w));
  EXPECT_EQ(sb().commentWnd.pos[0], r.left);
  EXPECT_EQ(sb().commentWnd.pos[1], r.top);
  // The next window opens there.
  w = Show(1);
  RECT again{};
  GetWindowRect(w, &again);
  EXPECT_EQ(again.left, r.left);
  EXPECT_EQ(again.top, r.top);
}

}  // namespace
}  // namespace ovra::ui::testing
