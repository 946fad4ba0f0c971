// The comment, guide and word-delete windows under Wine, driven through the UI window as the
// module drives them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

#include "common/imeesc.h"
#include "common/str_table.h"
#include "common/win32/monitor_win32.h"
#include "common/win32/wnd_long.h"
#include "ime/ui/comp_layout.h"
#include "ime/ui/draw_geometry.h"
#include "ime/ui/win32/cand_wnd.h"
#include "ime/ui/win32/scroll_wnd.h"
#include "ime/ui/win32/yourei_wnd.h"
#include "ime/ui/win32/tests/ui_test_support.h"
#include "ime/ui/win32/tests/ui_window_fixture.h"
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

class PopupWndTest : public UiWindowFixture {
 protected:
  std::vector<EscapeCall> Escapes(UINT code) {
    std::vector<EscapeCall> out;
    for (const EscapeCall& e : Port().escapes)
      if (e.code == code) out.push_back(e);
    return out;
  }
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
    Pump();
    HWND w = Private().commentWnd;
    if (w) Settle(w);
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
  const int threeLines = Caption() + 3 * h + 2 * GetSystemMetrics(SM_CYDLGFRAME);
  EXPECT_EQ(r.right - r.left, 32 * h);
  EXPECT_LE(r.bottom - r.top, threeLines);  // one line of notes: no taller than it needs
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
  // Its size is kept for the next window: the three lines it was given.
  EXPECT_EQ(sb().commentWnd.size[0], 32 * h);
  EXPECT_EQ(sb().commentWnd.size[1], threeLines);
}

// No empty band below the notes: one line of notes gets a window as high as that line; more
// lines than three get the three-line window and a vertical bar.
TEST_F(CommentWndTest, TheWindowIsNoTallerThanItsNotes) {
  const int h = UiState().fixedFontHeight;
  const int threeLines = Caption() + 3 * h + 2 * GetSystemMetrics(SM_CYDLGFRAME);
  HWND w = Show(1);
  ASSERT_TRUE(IsWindow(w));
  Settle(w);
  RECT c = Client(w);
  int inkBottom = -1;
  for (int y = c.top + Caption(); y < c.bottom; ++y)
    for (int x = c.left; x < c.left + 200; ++x)
      if (ScreenPixel(x, y) == GetSysColor(COLOR_WINDOWTEXT)) inkBottom = std::max(inkBottom, y);
  ASSERT_GE(inkBottom, 0) << "no text seen";
  EXPECT_LT(c.bottom - 1 - inkBottom, h / 2) << "an empty band below the notes";
  EXPECT_EQ(Show(6), w);
  Pump();
  RECT r{};
  GetWindowRect(w, &r);
  EXPECT_EQ(r.bottom - r.top, threeLines);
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
  Pump();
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

// The scroll bars the comment window shows, by direction.
HWND CommentBar(HWND comment, bool horizontal) {
  for (HWND h = GetWindow(GetDesktopWindow(), GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT)) {
    wchar_t name[32] = {};
    GetClassNameW(h, name, 32);
    if (GetWindow(h, GW_OWNER) != comment || !IsWindowVisible(h) || lstrcmpW(name, L"OVRA13Scroll")) continue;
    RECT r{};
    GetWindowRect(h, &r);
    if ((r.right - r.left > r.bottom - r.top) == horizontal) return h;
  }
  return nullptr;
}

TEST_F(CommentWndTest, TheHorizontalBarsArrowsPointTheWayTheirClicksScroll) {
  // One comment line far wider than the window: a horizontal bar.
  ctx_->SetComposition(u"以外な結果", {1, 1, 1, 2, 2}, false, {0, 3, 5});
  GuideSpec g;
  g.kind = 0x100;
  for (int i = 0; i < 12; ++i) g.comment += u"思いのほかの意は「意外」";
  uint16_t end = uint16_t(g.comment.size());
  g.commentIndex = {0, end, end};
  ctx_->SetGuide(g);
  SendMessageW(ui_, WM_IME_NOTIFY, IMN_GUIDELINE, 0);
  HWND w = Private().commentWnd;
  ASSERT_TRUE(IsWindow(w));
  Settle(w);
  HWND bar = CommentBar(w, true);
  ASSERT_NE(bar, nullptr);
  Settle(bar);
  auto* scroll = reinterpret_cast<CScrollWnd*>(GetWindowLongPtrW(bar, WndLong(4)));
  ASSERT_NE(scroll, nullptr);
  RECT r{};
  GetWindowRect(bar, &r);
  const int arrow = std::min<int>(GetSystemMetrics(SM_CXHSCROLL), (r.right - r.left) / 2);
  // The buttons at the two ends, inside their frames, and where a click on each goes.
  const struct {
    const char* end;
    RECT inner;
    POINT middle;
    char points;
    int step;  // the way the view's offset moves
  } kEnds[] = {
      {"right", {r.right - arrow + 3, r.top + 3, r.right - 3, r.bottom - 3}, {r.right - arrow / 2, (r.top + r.bottom) / 2}, 'R', +1},
      {"left", {r.left + 3, r.top + 3, r.left + arrow - 3, r.bottom - 3}, {r.left + arrow / 2, (r.top + r.bottom) / 2}, 'L', -1},
  };
  for (const auto& e : kEnds) {
    EXPECT_EQ(ArrowPointing(e.inner, true), e.points) << "the arrow drawn in the " << e.end << " button";
    int before = scroll->GetPos();
    SetCursorPos(e.middle.x, e.middle.y);
    SendMessageW(bar, WM_SETCURSOR, WPARAM(bar), MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN));
    SendMessageW(bar, WM_LBUTTONUP, 0, 0);
    Settle(bar);
    EXPECT_EQ((scroll->GetPos() > before) - (scroll->GetPos() < before), e.step) << "a click on the " << e.end << " button";
  }
  SetCursorPos(600, 600);
}

TEST_F(CommentWndTest, TheNotesStandBesideTheCandidateListWithinTheWorkArea) {
  CandSpec spec;
  spec.texts = {u"意外な", u"以外な", u"異界な"};
  ctx_->SetCandidates(spec);
  SendMessageW(ui_, WM_IME_NOTIFY, IMN_OPENCANDIDATE, 1);
  Pump();
  HWND cand = Private().candWnd;
  ASSERT_TRUE(IsWindow(cand));
  ASSERT_TRUE(IsWindowVisible(cand));
  HWND w = Show(2);
  ASSERT_TRUE(IsWindow(w));
  RECT list{}, r{};
  GetWindowRect(cand, &list);
  if (CScrollWnd* bar = Private().candScroll) {
    if (IsWindowVisible(bar->Hwnd())) {
      RECT b{};
      GetWindowRect(bar->Hwnd(), &b);
      UnionRect(&list, &list, &b);
    }
  }
  GetWindowRect(w, &r);
  RECT work = WorkAreaAtPoint(POINT{list.left, list.top});
  // Beside the list (right of it at its top here), not over it, and inside the work area.
  EXPECT_EQ(r.left, list.right);
  EXPECT_EQ(r.top, list.top);
  RECT overlap{};
  EXPECT_FALSE(IntersectRect(&overlap, &r, &list));
  EXPECT_GE(r.left, work.left);
  EXPECT_LE(r.right, work.right);
  EXPECT_GE(r.top, work.top);
  EXPECT_LE(r.bottom, work.bottom);
  // The notes keep off the frame: their text begins a margin inside the view.
  RECT c = Client(w);
  int inkLeft = 1 << 20;
  for (int x = c.left; x < c.left + 40; ++x)
    for (int y = c.top + Caption(); y < c.bottom; ++y)
      if (ScreenPixel(x, y) == GetSysColor(COLOR_WINDOWTEXT)) inkLeft = std::min(inkLeft, x - int(c.left));
  EXPECT_GE(inkLeft, CompTextMargin(UiState().fixedFontHeight));
  EXPECT_LT(inkLeft, 40) << "no text seen";
  // The list closes: the notes go back below the application.
  SendMessageW(ui_, WM_IME_NOTIFY, IMN_CLOSECANDIDATE, 1);
  EXPECT_TRUE(PumpUntil([&] {
    RECT now{}, app{};
    GetWindowRect(w, &now);
    GetWindowRect(ctx_->host(), &app);
    return now.left == app.left && now.top == app.bottom;
  }, 2000));
  // A list that opens while the notes are shown takes them beside it.
  SendMessageW(ui_, WM_IME_NOTIFY, IMN_OPENCANDIDATE, 1);
  cand = Private().candWnd;
  ASSERT_TRUE(IsWindow(cand));
  EXPECT_TRUE(PumpUntil([&] {
    RECT now{}, l{};
    GetWindowRect(w, &now);
    GetWindowRect(cand, &l);
    return now.left >= l.right && now.top == l.top;
  }, 2000));
}

// --- Guide window ---------------------------------------------------------------------------------

class GuideWndTest : public PopupWndTest {
 protected:
  HWND Show(const GuideSpec& g) {
    ctx_->SetGuide(g);
    SendMessageW(ui_, WM_IME_NOTIFY, IMN_GUIDELINE, 0);
    HWND w = Private().guideWnd;
    Pump();
    if (w) Settle(w);
    return w;
  }
  static int Hg() { return std::max(14, GetSystemMetrics(SM_CYCAPTION) * 3 / 4) + 1; }
  static int h() { return UiState().fixedFontHalfWidth; }
  static int H() { return UiState().fixedFontHeight; }
  static POINT At(HWND w, int x, int y) {
    POINT p{x, y};
    ClientToScreen(w, &p);
    return p;
  }
  // The last client column with menu text colour between two columns, -1 when none.
  static int RightmostInk(HWND w, int from, int to, int top, int bottom) {
    for (int x = to - 1; x >= from; --x)
      if (Ink(w, RECT{x, top, x + 1, bottom})) return x;
    return -1;
  }
  // Pixels of the menu text colour in a client rectangle.
  static int Ink(HWND w, RECT r) {
    MapWindowPoints(w, nullptr, reinterpret_cast<POINT*>(&r), 2);
    int n = 0;
    for (int x = r.left; x < r.right; ++x)
      for (int y = r.top; y < r.bottom; ++y)
        if (ScreenPixel(x, y) == GetSysColor(COLOR_MENUTEXT)) ++n;
    return n;
  }
};

TEST_F(GuideWndTest, CodeInputDrawsTheUnderscoreWhereNoCodeIsTyped) {
  GuideSpec g;
  g.kind = 1;
  HWND w = Show(g);
  ASSERT_TRUE(IsWindow(w));
  EXPECT_TRUE(IsWindowVisible(w));
  RECT c{};
  GetClientRect(w, &c);
  EXPECT_EQ(c.right, 72 * h());
  EXPECT_EQ(c.bottom, Hg() + H() + 4);
  // "_" stands at 12 half widths, and nothing after it.
  RECT underscore{12 * h(), Hg() + 3, 13 * h(), Hg() + 3 + H()};
  EXPECT_GT(Ink(w, underscore), 2);
  EXPECT_EQ(Ink(w, RECT{13 * h(), Hg() + 3, 20 * h(), Hg() + 3 + H()}), 0);
  int alone = RightmostInk(w, 12 * h(), 40 * h(), Hg() + 3, Hg() + 3 + H());
  // With a typed code the code stands there and "_" moves after it.
  g.flags = 2;
  g.typedKind = 1;
  g.typed = u"3042";
  w = Show(g);
  EXPECT_GT(Ink(w, RECT{12 * h(), Hg() + 3, 13 * h(), Hg() + 3 + H()}), 4);  // the "3"
  EXPECT_GT(RightmostInk(w, 12 * h(), 40 * h(), Hg() + 3, Hg() + 3 + H()), alone + 2 * h());
}

TEST_F(GuideWndTest, ListCharactersAndButtonsSendTheirEscapes) {
  GuideSpec g;
  g.kind = 2;
  g.listCount = 10;
  g.listIndex = 0;
  g.chars = u"亜唖娃阿哀愛挨姶逢葵";
  HWND w = Show(g);
  ASSERT_TRUE(IsWindow(w));
  Port().Clear();
  // Character 3: selected at the press, chosen (key function 229) at the release.
  Click(w, At(w, (22 + 4 * 2) * h() + 2, Hg() + 6));
  auto select = Escapes(IMEESC_SETCODELISTPOS);
  ASSERT_EQ(select.size(), 1u);
  EXPECT_EQ(select[0].value, 2);
  auto run = Escapes(IMEESC_EXECFUNCTION);
  ASSERT_EQ(run.size(), 1u);
  EXPECT_EQ(run[0].value, 229);
  // The next-group arrow, the code-system label and the close button.
  Port().Clear();
  Click(w, At(w, 67 * h() + 3, Hg() + 6));
  Click(w, At(w, 2, Hg() + 6));
  RECT c{};
  GetClientRect(w, &c);
  Click(w, At(w, c.right - 3, Hg() / 2));
  auto all = Port().escapes;
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[0].code, UINT(IMEESC_EXECFUNCTION));
  EXPECT_EQ(all[0].value, 112);
  EXPECT_EQ(all[1].value, 106);
  EXPECT_EQ(all[2].code, UINT(IMEESC_SETINPUTMODE2));
  EXPECT_EQ(all[2].value, 1);
}

TEST_F(GuideWndTest, PinningStoresThePlaceAndTheNextWindowOpensThere) {
  GuideSpec g;
  g.kind = 1;
  HWND w = Show(g);
  ASSERT_TRUE(IsWindow(w));
  RECT r{};
  GetWindowRect(w, &r);
  RECT app{};
  GetWindowRect(ctx_->host(), &app);
  EXPECT_EQ(r.left, app.left);
  EXPECT_EQ(r.top, app.bottom);
  Click(w, At(w, Hg() / 2, Hg() / 2));
  EXPECT_EQ(sb().guideWnd.fixed, 1);
  EXPECT_EQ(sb().guideWnd.pos[0], r.left);
  EXPECT_EQ(sb().guideWnd.pos[1], r.top);
  // Moved by the user, closed and shown again: it stands where it was left.
  MoveWindow(w, 300, 400, r.right - r.left, r.bottom - r.top, TRUE);
  GuideSpec none;
  Show(none);
  EXPECT_FALSE(IsWindow(w));
  w = Show(g);
  GetWindowRect(w, &r);
  EXPECT_EQ(r.left, 300);
  EXPECT_EQ(r.top, 400);
}

// --- Word-delete box -------------------------------------------------------------------------------

class WordDelTest : public PopupWndTest {
 protected:
  void SetUp() override {
    PopupWndTest::SetUp();
    Port().open.insert(ctx_->himc());
  }
  void TearDown() override {
    Request(14);  // never leave the box up (it holds the mouse)
    PopupWndTest::TearDown();
  }
  void Request(int32_t request) {
    ctx_->Edit([&](LPINPUTCONTEXT, IMCPRIVATE* priv) {
      if (priv) priv->uiRequest = request;
    });
    SendMessageW(ui_, WM_IME_NOTIFY, IMN_SETOPENSTATUS, 0);
    Pump();
  }
  HWND Ask(const std::u16string& word, bool predictive = false) {
    ctx_->Edit([&](LPINPUTCONTEXT, IMCPRIVATE* priv) {
      if (!priv) return;
      std::memset(priv->word, 0, sizeof(priv->word));
      std::memcpy(priv->word, word.data(), 2 * std::min<size_t>(word.size(), 68));
      priv->wordIsPredict = predictive ? 1 : 0;
    });
    Request(13);
    HWND box = reinterpret_cast<HWND>(GetWindowLongPtrW(ui_, kUiLongWordDelete));
    if (box) Settle(box);
    return box;
  }
  uint32_t BoxInContext() {
    uint32_t box = 0;
    ctx_->Edit([&](LPINPUTCONTEXT, IMCPRIVATE* priv) {
      if (priv) box = priv->wordDelWnd;
    });
    return box;
  }
};

TEST_F(WordDelTest, TheBoxAsksWithItsTitleAndAnswersYesAndEscape) {
  HWND box = Ask(u"記者");
  ASSERT_TRUE(IsWindow(box));
  EXPECT_TRUE(IsWindowVisible(box));
  EXPECT_EQ(BoxInContext(), uint32_t(reinterpret_cast<uintptr_t>(box)));
  EXPECT_EQ(GetCapture(), box);
  wchar_t title[64] = {};
  GetWindowTextW(box, title, 64);
  EXPECT_STREQ(title, L"OVRA13単語削除");
  // The caption it draws itself: the caption colour at its left, across the top.
  RECT c{};
  GetClientRect(box, &c);
  POINT cap{c.right / 2, GetSystemMetrics(SM_CYCAPTION) / 2};
  ClientToScreen(box, &cap);
  int captionPixels = 0;
  for (int x = cap.x - 40; x < cap.x + 40; ++x)
    if (ScreenPixel(x, cap.y) == GetSysColor(COLOR_ACTIVECAPTION)) ++captionPixels;
  EXPECT_GT(captionPixels, 40);
  // A short word: at least 46 average characters wide.
  HDC dc = GetDC(nullptr);
  NONCLIENTMETRICSW m{};
  m.cbSize = offsetof(NONCLIENTMETRICSW, lfMessageFont) + sizeof(LOGFONTW);
  SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, m.cbSize, &m, 0);
  HFONT font = CreateFontIndirectW(&m.lfMessageFont);
  HGDIOBJ old = SelectObject(dc, font);
  TEXTMETRICW tm{};
  GetTextMetricsW(dc, &tm);
  SelectObject(dc, old);
  DeleteObject(font);
  ReleaseDC(nullptr, dc);
  RECT r{};
  GetWindowRect(box, &r);
  EXPECT_GE(r.right - r.left, 46 * tm.tmAveCharWidth);
  // Y answers yes (key function 225) and hides the box.
  Port().Clear();
  SendMessageW(box, WM_KEYDOWN, 'Y', 0);
  auto run = Escapes(IMEESC_EXECFUNCTION);
  ASSERT_EQ(run.size(), 1u);
  EXPECT_EQ(run[0].value, 225);
  EXPECT_FALSE(IsWindowVisible(box));
  EXPECT_EQ(BoxInContext(), 0u);
  EXPECT_NE(GetCapture(), box);
  // Asked again (the same box), Escape answers no (224).
  EXPECT_EQ(Ask(u"汽車"), box);
  Port().Clear();
  SendMessageW(box, WM_KEYDOWN, VK_ESCAPE, 0);
  run = Escapes(IMEESC_EXECFUNCTION);
  ASSERT_EQ(run.size(), 1u);
  EXPECT_EQ(run[0].value, 224);
}

TEST_F(WordDelTest, ASecondRequestHidesTheBoxWithoutAnswering) {
  HWND box = Ask(u"貴社");
  ASSERT_TRUE(IsWindowVisible(box));
  Port().Clear();
  Request(13);
  EXPECT_FALSE(IsWindowVisible(box));
  EXPECT_TRUE(Escapes(IMEESC_EXECFUNCTION).empty());
  // Request 14 hides it as well.
  Ask(u"貴社");
  Request(14);
  EXPECT_FALSE(IsWindowVisible(box));
}

TEST_F(WordDelTest, ButtonsAnswerOnlyWhenReleasedOverThemselves) {
  HWND box = Ask(u"帰社", true);
  ASSERT_TRUE(IsWindowVisible(box));
  wchar_t title[64] = {};
  GetWindowTextW(box, title, 64);
  EXPECT_STREQ(title, L"OVRA13省入力候補削除");  // a predictive candidate
  RECT c{};
  GetClientRect(box, &c);
  // Find the buttons by their frames: はい left of the middle, いいえ right of it, near the bottom.
  POINT yes{c.right / 2 - 60, c.bottom - 15}, no{c.right / 2 + 60, c.bottom - 15};
  ClientToScreen(box, &yes);
  ClientToScreen(box, &no);
  Port().Clear();
  // Pressed on はい, released over いいえ: nothing.
  SetCursorPos(yes.x, yes.y);
  SendMessageW(box, WM_LBUTTONDOWN, MK_LBUTTON, 0);
  SetCursorPos(no.x, no.y);
  SendMessageW(box, WM_MOUSEMOVE, MK_LBUTTON, 0);
  SendMessageW(box, WM_LBUTTONUP, 0, 0);
  EXPECT_TRUE(Escapes(IMEESC_EXECFUNCTION).empty());
  EXPECT_TRUE(IsWindowVisible(box));
  // Pressed and released on いいえ: no.
  SendMessageW(box, WM_LBUTTONDOWN, MK_LBUTTON, 0);
  SendMessageW(box, WM_LBUTTONUP, 0, 0);
  auto run = Escapes(IMEESC_EXECFUNCTION);
  ASSERT_EQ(run.size(), 1u);
  EXPECT_EQ(run[0].value, 224);
}

TEST_F(WordDelTest, EscapeDuringAKeyboardMovePutsTheBoxBack) {
  HWND box = Ask(u"喜捨");
  ASSERT_TRUE(IsWindowVisible(box));
  RECT before{};
  GetWindowRect(box, &before);
  SendMessageW(box, WM_SYSKEYDOWN, VK_MENU, 0);
  SendMessageW(box, WM_KEYDOWN, VK_RETURN, 0);  // the menu with "移動(M)"
  SendMessageW(box, WM_KEYDOWN, 'M', 0);        // keyboard move
  SendMessageW(box, WM_KEYDOWN, VK_LEFT, 0);
  SendMessageW(box, WM_KEYDOWN, VK_UP, 0);
  RECT moved{};
  GetWindowRect(box, &moved);
  EXPECT_LT(moved.left, before.left);
  EXPECT_LT(moved.top, before.top);
  Port().Clear();
  SendMessageW(box, WM_KEYDOWN, VK_ESCAPE, 0);
  RECT after{};
  GetWindowRect(box, &after);
  EXPECT_EQ(after.left, before.left);
  EXPECT_EQ(after.top, before.top);
  EXPECT_TRUE(Escapes(IMEESC_EXECFUNCTION).empty());  // Escape ended the move, it did not answer
  EXPECT_TRUE(IsWindowVisible(box));
}

// --- Usage-example window ---------------------------------------------------------------------------

class YoureiWndTest : public PopupWndTest {
 protected:
  void SetUp() override {
    PopupWndTest::SetUp();
    // Two homophone groups: 記者 and 汽車 carry pairs (7, 1) and (7, 2); 貴社 none.
    a_.reset(new CStrTable(7, 1));
    a_->SetTitle(u"記者");
    a_->AddRow(u"新聞記者に取材される");
    b_.reset(new CStrTable(7, 2));
    b_->SetTitle(u"汽車");
    b_->AddRow(u"汽車で旅をする");
    b_->AddRow(u"夜汽車");
    tables_[0] = a_.get();
    tables_[1] = b_.get();
    tables_[2] = nullptr;
    spec_.texts = {u"記者", u"汽車", u"貴社"};
    spec_.tags = {7, 7, 0};
    spec_.values = {1, 2, 0};
    spec_.examples = reinterpret_cast<uintptr_t>(tables_);
    ctx_->SetCompForm(CFS_POINT, POINT{20, 30});
  }
  HWND Open() {
    ctx_->SetCandidates(spec_);
    SendMessageW(ui_, WM_IME_NOTIFY, IMN_OPENCANDIDATE, 1);
    if (HWND cand = Private().candWnd) Settle(cand);
    return Private().candWnd;
  }
  // The engine's answer to key function 94: the list asks to show the examples.
  void Answer(int request) {
    spec_.exampleRequest = request;
    ctx_->SetCandidates(spec_);
    SendMessageW(ui_, WM_IME_NOTIFY, IMN_CHANGECANDIDATE, 1);
    spec_.exampleRequest = 0;
    if (HWND cand = Private().candWnd) Settle(cand);
    if (Yourei() && Yourei()->bIsVisible()) Settle(Yourei()->Hwnd());
  }
  CYoureiWnd* Yourei() { return Private().yourei; }
  std::unique_ptr<CStrTable> a_, b_;
  const CStrTable* tables_[3];
  CandSpec spec_;
};

TEST_F(YoureiWndTest, APauseOnACandidateAsksTheEngineAndItsAnswerShowsTheEntries) {
  HWND cand = Open();
  ASSERT_TRUE(IsWindow(cand));
  CYoureiWnd* y = Yourei();
  ASSERT_NE(y, nullptr);  // made hidden by the keyboard check, its 1500 ms timer running
  EXPECT_FALSE(y->bIsVisible());
  EXPECT_TRUE(y->TimerRunning());
  Port().Clear();
  ASSERT_TRUE(PumpUntil([&] { return !Escapes(IMEESC_EXECFUNCTION).empty(); }, 5000));
  EXPECT_EQ(Escapes(IMEESC_EXECFUNCTION)[0].value, 94);
  Answer(1);
  y = Yourei();
  ASSERT_NE(y, nullptr);
  EXPECT_TRUE(y->bIsVisible());
  EXPECT_TRUE(y->Wraps());
  EXPECT_EQ(y->Entries().size(), 2u);
  EXPECT_EQ(y->CurrentTag(), 7);
  EXPECT_EQ(y->CurrentValue(), 1);
  // Beside the candidate window, on its right.
  RECT c{}, r{};
  GetWindowRect(cand, &c);
  GetWindowRect(y->Hwnd(), &r);
  EXPECT_EQ(r.left, c.right);
  EXPECT_EQ(r.top, c.top);
  // The candidate menu now offers to stop wrapping and to close.
  bool shown = false, wraps = false;
  {
    CUiPrivateLock uip(ui_);
    CandYoureiMenuState(uip.Get(), &shown, &wraps);
  }
  EXPECT_TRUE(shown);
  EXPECT_TRUE(wraps);
  // Request 3 closes it.
  Answer(3);
  EXPECT_EQ(Yourei(), nullptr);
}

TEST_F(YoureiWndTest, ClickingAnEntrySelectsItsCandidateAndTheCloseButtonAsksToClose) {
  Open();
  Answer(2);
  CYoureiWnd* y = Yourei();
  ASSERT_NE(y, nullptr);
  ASSERT_TRUE(y->bIsVisible());
  EXPECT_FALSE(y->Wraps());
  Settle(y->Hwnd());
  // The second entry (汽車) lies below the first: one title line and one row further down.
  RECT client{};
  GetClientRect(y->Hwnd(), &client);
  int caption = GetSystemMetrics(SM_CYCAPTION) * 3 / 4;
  Port().Clear();
  POINT entry = {20, client.bottom - 4};
  ClientToScreen(y->Hwnd(), &entry);
  Click(y->Hwnd(), entry);
  bool selected = false;
  for (const EscapeCall& n : Port().notifies)
    if (DWORD(n.code) == NI_SELECTCANDIDATESTR && n.value == 1) selected = true;
  EXPECT_TRUE(selected);
  // The close button at the caption's right end: key function 95.
  Port().Clear();
  POINT close = {client.right - 4, caption / 2};
  ClientToScreen(y->Hwnd(), &close);
  Click(y->Hwnd(), close);
  auto run = Escapes(IMEESC_EXECFUNCTION);
  ASSERT_EQ(run.size(), 1u);
  EXPECT_EQ(run[0].value, 95);
}

TEST_F(YoureiWndTest, WithoutTheDelayedDisplayTheKeyboardNeverOpensIt) {
  sb().opt.homonymDelay = 0;
  Open();
  EXPECT_EQ(Yourei(), nullptr);
  Port().Clear();
  // Waits that nothing comes: the keyboard would have opened it at the end of the delay.
  Pump(kYoureiDelayMs + 200);
  EXPECT_TRUE(Escapes(IMEESC_EXECFUNCTION).empty());
}

TEST_F(YoureiWndTest, TitlesReadOnTheirBarsAndKeepOffTheBorders) {
  // A light system grey, as Wine's: white titles on it could not be read.
  int index = COLOR_GRAYTEXT;
  COLORREF previous = GetSysColor(COLOR_GRAYTEXT), light = RGB(0xA6, 0xA6, 0xA6);
  SetSysColors(1, &index, &light);
  Open();
  Answer(1);
  CYoureiWnd* y = Yourei();
  ASSERT_NE(y, nullptr);
  ASSERT_TRUE(y->bIsVisible());
  SetWindowPos(y->Hwnd(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  RedrawWindow(y->Hwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  Settle(y->Hwnd());
  ASSERT_EQ(y->EntryPositions().size(), 2u);
  RECT client{};
  GetClientRect(y->Hwnd(), &client);
  HDC screen = GetDC(nullptr);
  auto pixel = [&](int x, int yy) {
    POINT pt{x, yy};
    ClientToScreen(y->Hwnd(), &pt);
    return GetPixel(screen, pt.x, pt.y);
  };
  const int h = y->LineHeight();
  // The first title belongs to the selected candidate (a dark bar), the second does not (grey).
  for (int entry = 0; entry < 2; ++entry) {
    const int top = y->EntryPositions()[size_t(entry)];
    COLORREF bar = pixel(client.right - 6, top + h / 2);
    EXPECT_EQ(bar, GetSysColor(entry == 0 ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT)) << entry;
    // The title's text: the pixel that stands out most from the bar.
    int best = 100;
    for (int yy = top; yy < top + h; ++yy)
      for (int x = 0; x < 80; ++x) best = std::max(best, ContrastRatio100(bar, pixel(x, yy)));
    EXPECT_GE(best, kReadableContrast100) << "title " << entry << " reads on its bar";
    // The bar stops short of the window's left and right borders.
    EXPECT_NE(pixel(0, top + h / 2), bar) << entry;
    EXPECT_NE(pixel(client.right - 1, top + h / 2), bar) << entry;
  }
  ReleaseDC(nullptr, screen);
  // The window stands inside the work area of its monitor.
  RECT win{};
  GetWindowRect(y->Hwnd(), &win);
  MONITORINFO mi{};
  mi.cbSize = sizeof(mi);
  GetMonitorInfoW(MonitorFromWindow(y->Hwnd(), MONITOR_DEFAULTTONEAREST), &mi);
  EXPECT_GE(win.left, mi.rcWork.left);
  EXPECT_GE(win.top, mi.rcWork.top);
  EXPECT_LE(win.right, mi.rcWork.right);
  EXPECT_LE(win.bottom, mi.rcWork.bottom);
  SetSysColors(1, &index, &previous);
}

}  // namespace
}  // namespace ovra::ui::testing
