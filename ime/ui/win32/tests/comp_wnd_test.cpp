#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "common/win32/wnd_long.h"
#include "ime/ui/comp_layout.h"
#include "ime/ui/win32/tests/ui_test_support.h"
#include "ime/ui/win32/tests/ui_window_fixture.h"
#include "ime/ui/win32/text_layer.h"
#include "ime/ui/win32/ui_state.h"

namespace ovra::ui::testing {
namespace {

int g_fullCount = 0;
WNDPROC g_hostProc = nullptr;
LRESULT CALLBACK CountingHost(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_IME_COMPOSITIONFULL) ++g_fullCount;
  return CallWindowProcW(g_hostProc, h, m, w, l);
}

constexpr COLORREF kCyan = RGB(0, 255, 255);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlue = RGB(0, 0, 255);

class CompWndTest : public UiWindowFixture {
 protected:
  void SetUp() override {
    UiWindowFixture::SetUp();
    // Input characters blue on white, the target clause black on cyan.
    for (int a = 0; a < 6; ++a) sb().colors[a] = {kWhite, kBlue, 0};
    sb().colors[1] = {kCyan, RGB(0, 0, 0), 0};
    sb().colors[3] = {kCyan, RGB(0, 0, 0), 0};
  }
  void Compose(const std::u16string& text, const std::vector<uint8_t>& attrs, bool placeholder = false) {
    ctx_->SetComposition(text, attrs, placeholder);
    SendMessageW(ui_, WM_IME_COMPOSITION, 0, GCS_COMPSTR);
    Pump();
  }
  POINT Screen(POINT client) {
    ClientToScreen(ctx_->host(), &client);
    return client;
  }
};

COLORREF ScreenPixel(int x, int y) {
  HDC dc = GetDC(nullptr);
  COLORREF c = GetPixel(dc, x, y);
  ReleaseDC(nullptr, dc);
  return c;
}

TEST_F(CompWndTest, APositionedCompositionShowsAtTheFormPointAndReportsTheTargetClause) {
  ctx_->SetCompForm(CFS_POINT, POINT{20, 30});
  SendMessageW(ui_, WM_IME_STARTCOMPOSITION, 0, 0);
  Compose(u"きょうは", {1, 1, 0, 0});
  UIPRIVATE p = Private();
  ASSERT_TRUE(IsWindow(p.lines[0].hwnd));
  EXPECT_TRUE(IsWindowVisible(p.lines[0].hwnd));
  EXPECT_EQ(p.lines[0].shown, 1);
  EXPECT_EQ(p.compStyle, int32_t(CFS_POINT));
  RECT r{};
  GetWindowRect(p.lines[0].hwnd, &r);
  POINT at = Screen(POINT{20, 30});
  EXPECT_EQ(r.left, at.x);
  EXPECT_EQ(r.top, at.y);
  EXPECT_EQ(r.left, p.lines[0].rect.left);
  EXPECT_GT(r.right - r.left, 40);  // four full-width characters
  // After painting, the context learns where the candidate window belongs: the bottom-left of
  // the target clause, in client coordinates of the application window.
  Settle(p.lines[0].hwnd);
  ASSERT_FALSE(Port().candForms.empty());
  const CANDIDATEFORM& form = Port().candForms.back();
  EXPECT_EQ(form.dwStyle, DWORD(CFS_CANDIDATEPOS));
  EXPECT_EQ(form.ptCurrentPos.x, 20);
  EXPECT_EQ(form.ptCurrentPos.y, 30 + (r.bottom - r.top));
  // The target clause is drawn on its colour, the rest on the input colour.
  int cell = (r.right - r.left) / 4;
  EXPECT_EQ(ScreenPixel(r.left + 1, r.top + 1), kCyan);
  EXPECT_EQ(ScreenPixel(r.left + 3 * cell + 1, r.top + 1), kWhite);
  // The default composition window stays hidden.
  EXPECT_FALSE(IsWindowVisible(p.compWnd));
}

TEST_F(CompWndTest, AVerticalFontLaysTheTextInAColumnLeftOfThePoint) {
  ctx_->SetFont(-16, L"@MS Gothic", 2700);
  ctx_->SetCompForm(CFS_POINT, POINT{200, 10});
  SendMessageW(ui_, WM_IME_STARTCOMPOSITION, 0, 0);
  Compose(u"きしゃ", {1, 1, 1});
  UIPRIVATE p = Private();
  ASSERT_TRUE(IsWindowVisible(p.lines[0].hwnd));
  RECT r{};
  GetWindowRect(p.lines[0].hwnd, &r);
  POINT at = Screen(POINT{200, 10});
  EXPECT_EQ(r.right, at.x);
  EXPECT_EQ(r.top, at.y);
  EXPECT_GT(r.bottom - r.top, 2 * (r.right - r.left));  // three characters down one column
  Settle(p.lines[0].hwnd);
  // The whole column is painted in the target clause's colour.
  EXPECT_EQ(ScreenPixel(r.left + 1, r.top + 1), kCyan);
  EXPECT_EQ(ScreenPixel(r.right - 2, r.bottom - 2), kCyan);
  ASSERT_FALSE(Port().candForms.empty());
  EXPECT_EQ(Port().candForms.back().ptCurrentPos.x, 200 - (r.right - r.left));
  EXPECT_EQ(Port().candForms.back().ptCurrentPos.y, 10);
}

TEST_F(CompWndTest, AnEmptyCompositionWithThePlaceholderShowsTheUnderscore) {
  ctx_->SetCompForm(CFS_POINT, POINT{20, 30});
  SendMessageW(ui_, WM_IME_STARTCOMPOSITION, 0, 0);
  Compose(u"", {}, true);
  UIPRIVATE p = Private();
  ASSERT_TRUE(IsWindow(p.lines[0].hwnd));
  EXPECT_TRUE(IsWindowVisible(p.lines[0].hwnd));
  EXPECT_EQ(GetWindowLongPtrW(p.lines[0].hwnd, WndLong(5)), 1);  // one character: "_"
  EXPECT_GT(p.lines[0].rect.right, p.lines[0].rect.left);
  // Without the placeholder an empty composition hides every composition window.
  Compose(u"", {}, false);
  p = Private();
  EXPECT_FALSE(IsWindowVisible(p.lines[0].hwnd));
  EXPECT_EQ(p.lines[0].shown, 0);
}

TEST_F(CompWndTest, AnOverflowingTextAsksTheApplicationOncePerLayout) {
  g_fullCount = 0;
  g_hostProc = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(ctx_->host(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(CountingHost)));
  ctx_->SetCompForm(CFS_RECT, POINT{10, 10}, RECT{10, 10, 60, 30});
  SendMessageW(ui_, WM_IME_STARTCOMPOSITION, 0, 0);
  std::u16string text(20, u'あ');
  Compose(text, std::vector<uint8_t>(20, 0));
  EXPECT_EQ(g_fullCount, 1);
  // The second pass shows the text beyond the area instead of stopping.
  UIPRIVATE p = Private();
  EXPECT_TRUE(IsWindowVisible(p.lines[1].hwnd));
  POINT bottom = Screen(POINT{0, 30});
  EXPECT_GT(p.lines[1].rect.bottom, bottom.y);
  Compose(text, std::vector<uint8_t>(20, 0));
  EXPECT_EQ(g_fullCount, 2);
  // A text that fits asks nothing.
  Compose(u"あ", {0});
  EXPECT_EQ(g_fullCount, 2);
  SetWindowLongPtrW(ctx_->host(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_hostProc));
}

TEST_F(CompWndTest, ALongTextWrapsIntoFurtherLineWindowsInsideTheClientAreasMargins) {
  ctx_->SetCompForm(CFS_POINT, POINT{300, 10});
  SendMessageW(ui_, WM_IME_STARTCOMPOSITION, 0, 0);
  std::u16string text(30, u'い');
  Compose(text, std::vector<uint8_t>(30, 0));
  UIPRIVATE p = Private();
  ASSERT_TRUE(IsWindowVisible(p.lines[0].hwnd));
  ASSERT_TRUE(IsWindowVisible(p.lines[1].hwnd));
  // Without an area of the application's own, the further lines keep off its borders.
  RECT client{};
  GetClientRect(ctx_->host(), &client);
  POINT left = Screen(POINT{0, 0}), right = Screen(POINT{client.right, 0});
  const int margin = CompTextMargin(p.lines[0].rect.bottom - p.lines[0].rect.top);
  EXPECT_GE(margin, 2);
  EXPECT_EQ(p.lines[1].rect.left, left.x + margin);
  for (int n = 0; n < 2; ++n) EXPECT_LE(p.lines[n].rect.right, right.x - margin) << "line " << n;
  EXPECT_EQ(p.lines[1].rect.top, p.lines[0].rect.bottom);
  LONG_PTR first = GetWindowLongPtrW(p.lines[0].hwnd, WndLong(5));
  EXPECT_EQ(GetWindowLongPtrW(p.lines[1].hwnd, WndLong(4)), first);
}

TEST_F(CompWndTest, AClickOnTheRightHalfOfTheThirdCharacterNamesIt) {
  ctx_->SetCompForm(CFS_POINT, POINT{20, 30});
  SendMessageW(ui_, WM_IME_STARTCOMPOSITION, 0, 0);
  Compose(u"きょうは", {1, 1, 0, 0});
  UIPRIVATE p = Private();
  HWND line = p.lines[0].hwnd;
  RECT r{};
  GetWindowRect(line, &r);
  int cell = (r.right - r.left) / 4;
  Port().Clear();
  SetCursorPos(r.left + 2 * cell + cell * 3 / 4, r.top + 4);
  SendMessageW(line, WM_SETCURSOR, WPARAM(line), MAKELPARAM(HTERROR, WM_LBUTTONDOWN));
  ASSERT_EQ(Port().escapes.size(), 1u);
  EXPECT_EQ(Port().escapes[0].code, 0x821u);
  EXPECT_EQ(uint32_t(Port().escapes[0].value), 0x01010003u);
  EXPECT_EQ(GetCapture(), line);
  // Two identical moves: the second is dropped.
  LPARAM client = MAKELPARAM(3 * cell + 2, 4);
  SendMessageW(line, WM_MOUSEMOVE, MK_LBUTTON, client);
  SendMessageW(line, WM_MOUSEMOVE, MK_LBUTTON, client);
  ASSERT_EQ(Port().escapes.size(), 2u);
  EXPECT_EQ(Port().escapes[1].code, 0x82Au);
  EXPECT_EQ(uint32_t(Port().escapes[1].value), 0x01000004u);
  // The release is sent with the character under it.
  SendMessageW(line, WM_LBUTTONUP, 0, MAKELPARAM(3 * cell + 2, 4));
  ASSERT_EQ(Port().escapes.size(), 3u);
  EXPECT_EQ(Port().escapes[2].code, 0x824u);
  EXPECT_EQ(uint32_t(Port().escapes[2].value), 0x00000004u);
  EXPECT_NE(GetCapture(), line);
  // A second press at once on the same place is a double click.
  SendMessageW(line, WM_SETCURSOR, WPARAM(line), MAKELPARAM(HTERROR, WM_LBUTTONDOWN));
  ASSERT_EQ(Port().escapes.size(), 4u);
  EXPECT_EQ(Port().escapes[3].code, 0x827u);
  ReleaseCapture();
}

TEST_F(CompWndTest, APressWhileAMenuIsOpenSendsNothing) {
  ctx_->SetCompForm(CFS_POINT, POINT{20, 30});
  SendMessageW(ui_, WM_IME_STARTCOMPOSITION, 0, 0);
  Compose(u"きょうは", {1, 1, 0, 0});
  HWND line = Private().lines[0].hwnd;
  Port().Clear();
  UiState().menuOpen = true;
  SendMessageW(line, WM_SETCURSOR, WPARAM(line), MAKELPARAM(HTERROR, WM_LBUTTONDOWN));
  EXPECT_TRUE(Port().escapes.empty());
  EXPECT_FALSE(UiState().menuOpen);  // no menu is tracked: the state is cleared
}

// The text of a composition laid into an area of the application's own that takes nine
// full-width characters a line: the line breaks where Japanese text may break.
TEST_F(CompWndTest, LinesBreakWhereJapaneseTextMayBreak) {
  // The composition font's full-width character, as the line windows measure it.
  HDC dc = GetDC(nullptr);
  HFONT font = CreateFontW(-16, 0, 0, 0, FW_NORMAL, 0, 0, 0, SHIFTJIS_CHARSET, 0, 0, 0, 0, L"MS Gothic");
  HGDIOBJ old = SelectObject(dc, font);
  SIZE cell{};
  GetTextExtentPoint32W(dc, L"\x3042", 1, &cell);
  SelectObject(dc, old);
  DeleteObject(font);
  ReleaseDC(nullptr, dc);
  ASSERT_GT(cell.cx, 0);
  ctx_->SetCompForm(CFS_RECT, POINT{10, 10}, RECT{10, 10, 10 + 9 * cell.cx + cell.cx / 2, 150});
  SendMessageW(ui_, WM_IME_STARTCOMPOSITION, 0, 0);
  const struct {
    const char16_t* text;
    int first;  // characters on the first line
  } kCases[] = {
      {u"ああああああああ「意外」な結果", 8},   // 「 would end the line
      {u"あああああああああ」な結果", 8},       // 」 would begin the next
      {u"あああああああああ。次の文", 8},       // 。 likewise
      {u"あああああああああ、次の文", 8},       // 、 likewise
      {u"あああああああきしゃの話", 8},         // small ゃ likewise: し goes down with it
      {u"あああああああああいうえお", 9},       // a plain break
  };
  for (const auto& c : kCases) {
    std::u16string text = c.text;
    Compose(text, std::vector<uint8_t>(text.size(), 0));
    UIPRIVATE p = Private();
    ASSERT_TRUE(IsWindow(p.lines[1].hwnd));
    EXPECT_EQ(GetWindowLongPtrW(p.lines[0].hwnd, WndLong(5)), c.first) << "first line of " << text.size();
    EXPECT_EQ(GetWindowLongPtrW(p.lines[1].hwnd, WndLong(4)), c.first) << "second line of " << text.size();
  }
}

// The default window in editors of three widths: never wider than its editor, at most 25
// characters, and its text off the frame by the margin on every side.
TEST_F(CompWndTest, TheDefaultWindowStaysWithinItsEditorAndKeepsItsTextOffTheFrame) {
  ctx_->SetCompForm(CFS_DEFAULT, POINT{0, 0});
  const int half = UiState().fixedFontHalfWidth;
  for (int width : {1200, 400, 250}) {
    SetWindowPos(ctx_->host(), nullptr, 100, 100, width, 200, SWP_NOZORDER | SWP_NOACTIVATE);
    SendMessageW(ui_, WM_IME_STARTCOMPOSITION, 0, 0);
    std::u16string text(40, u'う');
    Compose(text, std::vector<uint8_t>(40, 0));
    UIPRIVATE p = Private();
    ASSERT_TRUE(IsWindowVisible(p.compWnd));
    RECT app{}, r{}, client{};
    GetWindowRect(ctx_->host(), &app);
    GetWindowRect(p.compWnd, &r);
    GetClientRect(p.compWnd, &client);
    EXPECT_EQ(r.left, app.left) << width;
    EXPECT_LE(r.right, app.right) << width << ": wider than its editor";
    const int margin = CompTextMargin(UiState().fixedFontHeight);
    const int textWidth = client.right - 2 * margin;
    EXPECT_EQ(textWidth % (2 * half), 0) << width;
    EXPECT_LE(textWidth, 50 * half) << width;
    if (width == 1200) {
      EXPECT_EQ(textWidth, 50 * half);
    }
    // The characters, blue on white, lie inside the margins, and the last line is not cut.
    Settle(p.compWnd);
    POINT origin{0, 0};
    ClientToScreen(p.compWnd, &origin);
    RECT ink{client.right, client.bottom, -1, -1};
    HDC screen = GetDC(nullptr);
    for (int y = 0; y < client.bottom; ++y)
      for (int x = 0; x < client.right; ++x)
        if (GetPixel(screen, origin.x + x, origin.y + y) == kBlue) {
          ink.left = std::min<LONG>(ink.left, x), ink.top = std::min<LONG>(ink.top, y);
          ink.right = std::max<LONG>(ink.right, x + 1), ink.bottom = std::max<LONG>(ink.bottom, y + 1);
        }
    ReleaseDC(nullptr, screen);
    ASSERT_GT(ink.right, ink.left) << width << ": no text seen";
    EXPECT_GE(ink.left, margin) << width;
    EXPECT_GE(ink.top, margin) << width;
    EXPECT_LE(ink.right, client.right - margin) << width;
    EXPECT_LE(ink.bottom, client.bottom - margin) << width;
    SendMessageW(ui_, WM_IME_ENDCOMPOSITION, 0, 0);
  }
}

// A run of closing brackets at the end of the first line takes the characters before it down:
// the text needs a line more than its length alone says, and the window has it.
TEST_F(CompWndTest, TheDefaultWindowIsAsHighAsItsWrappedLines) {
  ctx_->SetCompForm(CFS_DEFAULT, POINT{0, 0});
  SetWindowPos(ctx_->host(), nullptr, 100, 100, 1200, 200, SWP_NOZORDER | SWP_NOACTIVATE);
  SendMessageW(ui_, WM_IME_STARTCOMPOSITION, 0, 0);
  Compose(u"\x3042", {0});
  UIPRIVATE p = Private();
  ASSERT_TRUE(IsWindow(p.compWnd));
  // Measured as the window measures: its own font (window long 12) through the text layer.
  HDC dc = GetDC(p.compWnd);
  TEXTDC text0 = TextCreateDC(dc);
  TEXTFONT font = reinterpret_cast<TEXTFONT>(GetWindowLongPtrW(p.compWnd, WndLong(3)));
  ASSERT_NE(font, nullptr);
  TEXTFONT old = TextSelectFont(text0, font);
  SIZE a{}, close{};
  TextGetExtentW(text0, u"\x3042", 1, &a);
  TextGetExtentW(text0, u"\x300D", 1, &close);
  TextSelectFont(text0, old);
  TextDeleteDC(text0);
  ReleaseDC(p.compWnd, dc);
  ASSERT_GT(a.cx, 0);
  ASSERT_EQ(a.cx, close.cx) << "the test needs equal widths";
  RECT client{};
  GetClientRect(p.compWnd, &client);
  const int margin = CompTextMargin(UiState().fixedFontHeight);
  const int per = (client.right - 2 * margin) / a.cx;
  ASSERT_GT(per, 12);
  // per - 5 kana, ten 」, per - 6 kana: 2 per - 1 characters in three lines.
  std::u16string text = std::u16string(size_t(per - 5), u'\x3042') + std::u16string(10, u'\x300D') +
                        std::u16string(size_t(per - 6), u'\x3042');
  Compose(text, std::vector<uint8_t>(text.size(), 0));
  GetClientRect(p.compWnd, &client);
  EXPECT_GE(client.bottom, 3 * std::max<int>(UiState().fixedFontHeight, a.cy) + 2 * margin);
}

TEST_F(CompWndTest, TheDefaultWindowStandsBelowTheApplicationAndIsAtMost25CharactersWide) {
  ctx_->SetCompForm(CFS_DEFAULT, POINT{0, 0});
  SendMessageW(ui_, WM_IME_STARTCOMPOSITION, 0, 0);
  std::u16string text(70, u'う');
  Compose(text, std::vector<uint8_t>(70, 0));
  UIPRIVATE p = Private();
  ASSERT_TRUE(IsWindow(p.compWnd));
  EXPECT_TRUE(IsWindowVisible(p.compWnd));
  EXPECT_EQ(p.compShown, 1);
  EXPECT_FALSE(IsWindowVisible(p.lines[0].hwnd));
  RECT app{}, r{}, client{};
  GetWindowRect(ctx_->host(), &app);
  GetWindowRect(p.compWnd, &r);
  GetClientRect(p.compWnd, &client);
  EXPECT_EQ(r.left, app.left);
  EXPECT_EQ(r.top, app.bottom + 1);
  // The host is 400 pixels wide: as many characters as its width holds, inside the margins.
  const int margin = CompTextMargin(UiState().fixedFontHeight);
  EXPECT_LE(r.right, app.right);
  EXPECT_EQ((client.right - 2 * margin) % (2 * UiState().fixedFontHalfWidth), 0);
  EXPECT_GE(client.bottom, 2 * UiState().fixedFontHeight);  // 70 characters take lines more
  EXPECT_EQ(p.compX, r.left);
  // With the candidate window hidden and no target clause, the candidate position is set below
  // the first character.
  Settle(p.compWnd);
  ASSERT_FALSE(Port().candForms.empty());
  POINT expect{margin, margin};
  ClientToScreen(p.compWnd, &expect);
  ScreenToClient(ctx_->host(), &expect);
  EXPECT_EQ(Port().candForms.back().ptCurrentPos.x, expect.x);
  EXPECT_GT(Port().candForms.back().ptCurrentPos.y, expect.y);
}

TEST_F(CompWndTest, EndingTheCompositionDestroysTheWindows) {
  ctx_->SetCompForm(CFS_POINT, POINT{20, 30});
  SendMessageW(ui_, WM_IME_STARTCOMPOSITION, 0, 0);
  Compose(u"きょう", {0, 0, 0});
  UIPRIVATE p = Private();
  HWND line = p.lines[0].hwnd, def = p.compWnd;
  SendMessageW(ui_, WM_IME_ENDCOMPOSITION, 0, 0);
  EXPECT_FALSE(IsWindow(line));
  EXPECT_FALSE(IsWindow(def));
  p = Private();
  EXPECT_EQ(p.lines[0].hwnd, nullptr);
  EXPECT_EQ(p.compWnd, nullptr);
}

}  // namespace
}  // namespace ovra::ui::testing
