#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/imeesc.h"
#include "ime/ui/win32/cand_wnd.h"
#include "ime/ui/win32/scroll_wnd.h"
#include "ime/ui/win32/tests/ui_test_support.h"
#include "ime/ui/win32/tests/ui_window_fixture.h"
#include "ime/ui/win32/ui_state.h"

namespace ovra::ui::testing {
namespace {

std::vector<std::u16string> Texts(int n) {
  std::vector<std::u16string> out;
  const char16_t* words[] = {u"記者", u"汽車", u"貴社", u"帰社", u"喜捨", u"騎射"};
  for (int i = 0; i < n; ++i) out.push_back(words[i % 6]);
  return out;
}

class CandWndTest : public UiWindowFixture {
 protected:
  HWND Open(const CandSpec& spec) {
    ctx_->SetCandidates(spec);
    SendMessageW(ui_, WM_IME_NOTIFY, IMN_OPENCANDIDATE, 1);
    HWND cand = Private().candWnd;
    if (cand) UpdateWindow(cand);
    Pump(30);
    return cand;
  }
  // The list's header words after the window wrote its grid back.
  void ListHeader(int* pageSize, int* pageStart, int* columns) {
    CImcLock imc(ctx_->himc());
    CImccLock block(imc->hCandInfo);
    CandList list(block.Get(), block.Size());
    *pageSize = list.PageSize();
    *pageStart = list.PageStart();
    const int32_t* words = reinterpret_cast<const int32_t*>(block.Get() + kCandListAt + 24);
    *columns = words[10 * list.Count() + ovra::kCandColumns];
  }
  std::vector<EscapeCall> Notifies(DWORD action) {
    std::vector<EscapeCall> out;
    for (const EscapeCall& n : Port().notifies)
      if (DWORD(n.code) == action) out.push_back(n);
    return out;
  }
};

TEST_F(CandWndTest, FortyShortCandidatesInTheGridTakeSevenColumnsAndAPageOf35) {
  CandSpec spec;
  spec.texts = Texts(40);
  spec.grid = 1;
  spec.pageSize = 35;
  HWND cand = Open(spec);
  ASSERT_TRUE(IsWindow(cand));
  EXPECT_TRUE(IsWindowVisible(cand));
  EXPECT_EQ(Private().candShown, 1);
  EXPECT_EQ(CandLayoutOf(cand), kCandLayoutGrid);
  EXPECT_EQ(CandWord(cand, kCandWordColumns), 7);
  EXPECT_EQ(CandWord(cand, kCandWordLines), 5);
  int pageSize, pageStart, columns;
  ListHeader(&pageSize, &pageStart, &columns);
  EXPECT_EQ(pageSize, 35);
  EXPECT_EQ(pageStart, 0);
  EXPECT_EQ(columns, 7);
  // More than one page: a scroll window beside the cells.
  UIPRIVATE p = Private();
  ASSERT_NE(p.candScroll, nullptr);
  EXPECT_TRUE(IsWindowVisible(p.candScroll->Hwnd()));
}

TEST_F(CandWndTest, ThreeCandidatesInTheGridTakeThreeColumnsAndOneRow) {
  CandSpec spec;
  spec.texts = Texts(3);
  spec.grid = 1;
  spec.pageSize = 35;
  HWND cand = Open(spec);
  ASSERT_TRUE(IsWindow(cand));
  EXPECT_EQ(CandWord(cand, kCandWordColumns), 3);
  EXPECT_EQ(CandWord(cand, kCandWordLines), 1);
  int pageSize, pageStart, columns;
  ListHeader(&pageSize, &pageStart, &columns);
  EXPECT_EQ(pageSize, 3);
  EXPECT_EQ(columns, 3);
  UIPRIVATE p = Private();
  EXPECT_TRUE(p.candScroll == nullptr || !p.candScroll->Hwnd() || !IsWindowVisible(p.candScroll->Hwnd()));
}

// Whether the window shows `text` in the label font at a client point: the text rendered alone
// gives the pixels that must carry ink; on the screen exactly those (nearly) differ from the
// background around them.
bool ShowsText(HWND w, POINT at, const std::u16string& text) {
  const CandMetrics& m = CandMetricsNow();
  LOGFONTW lf{};
  lf.lfHeight = CandLabelFontHeight(m.lh, UiState().pixels9pt, UiState().pixels12pt);
  lf.lfCharSet = SHIFTJIS_CHARSET;
  lf.lfPitchAndFamily = FIXED_PITCH;
  lstrcpyW(lf.lfFaceName, L"ＭＳ 明朝");
  HFONT font = CreateFontIndirectW(&lf);
  HDC screen = GetDC(nullptr);
  HDC mem = CreateCompatibleDC(screen);
  HGDIOBJ oldFont = SelectObject(mem, font);
  SIZE size{0, 0};
  GetTextExtentPoint32W(mem, reinterpret_cast<LPCWSTR>(text.c_str()), int(text.size()), &size);
  HBITMAP bmp = CreateCompatibleBitmap(screen, size.cx, size.cy);
  HGDIOBJ oldBmp = SelectObject(mem, bmp);
  RECT box{0, 0, size.cx, size.cy};
  FillRect(mem, &box, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  SetTextColor(mem, RGB(0, 0, 0));
  SetBkMode(mem, TRANSPARENT);
  TextOutW(mem, 0, 0, reinterpret_cast<LPCWSTR>(text.c_str()), int(text.size()));
  POINT origin = at;
  ClientToScreen(w, &origin);
  COLORREF background = GetPixel(screen, origin.x - 1, origin.y);
  int ink = 0, wrong = 0;
  for (int y = 0; y < size.cy; ++y) {
    for (int x = 0; x < size.cx; ++x) {
      bool expected = GetPixel(mem, x, y) != RGB(255, 255, 255);
      bool shown = GetPixel(screen, origin.x + x, origin.y + y) != background;
      ink += expected;
      wrong += expected != shown;
    }
  }
  SelectObject(mem, oldBmp);
  SelectObject(mem, oldFont);
  DeleteObject(bmp);
  DeleteObject(font);
  DeleteDC(mem);
  ReleaseDC(nullptr, screen);
  return ink > 0 && wrong * 10 <= ink;
}

TEST_F(CandWndTest, RowsOfTwelveCandidatesShowTenRowsAndAScrollWindow) {
  CandSpec spec;
  spec.texts = Texts(12);
  spec.pageSize = 10;
  HWND cand = Open(spec);
  ASSERT_TRUE(IsWindow(cand));
  EXPECT_EQ(CandLayoutOf(cand), kCandLayoutRows);
  EXPECT_EQ(CandWord(cand, kCandWordLines), 10);
  UIPRIVATE p = Private();
  ASSERT_NE(p.candScroll, nullptr);
  ASSERT_TRUE(IsWindow(p.candScroll->Hwnd()));
  EXPECT_TRUE(IsWindowVisible(p.candScroll->Hwnd()));
  // The scroll window stands at the right edge of the rows.
  RECT bar{}, win{};
  GetWindowRect(p.candScroll->Hwnd(), &bar);
  GetWindowRect(cand, &win);
  EXPECT_LE(bar.right, win.right);
  EXPECT_GT(bar.left, win.left + (win.right - win.left) / 2);
  // Labels 1. to 9. and 0., and the indicator 1/12 right-aligned in the status strip (three
  // digits and the slash back from its right edge).
  RedrawWindow(cand, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  Pump(30);
  const CandMetrics& m = CandMetricsNow();
  const char16_t* labels[] = {u"1.", u"2.", u"3.", u"4.", u"5.", u"6.", u"7.", u"8.", u"9.", u"0."};
  for (int r = 1; r < 10; ++r)  // the first row is selected: another background
    EXPECT_TRUE(ShowsText(cand, POINT{m.lw, m.listTop + r * (m.lh + 2) + m.lo}, labels[r])) << r;
  EXPECT_FALSE(ShowsText(cand, POINT{m.lw, m.listTop + 9 * (m.lh + 2) + m.lo}, u"1."));
  RECT client{};
  GetClientRect(cand, &client);
  EXPECT_TRUE(ShowsText(cand, POINT{client.right - 4 - 4 * m.lw, client.bottom - m.st + 3 + m.so}, u"1/12"));
}

TEST_F(CandWndTest, PagingForwardOnTheLastPageSendsNothing) {
  CandSpec spec;
  spec.texts = Texts(12);
  spec.pageSize = 9;
  HWND cand = Open(spec);
  ASSERT_TRUE(IsWindow(cand));
  Port().Clear();
  SendMessageW(cand, kMsgScrollVertical, MAKEWPARAM(SB_PAGEDOWN, 0), 0);
  ASSERT_EQ(Notifies(NI_SETCANDIDATE_PAGESTART).size(), 1u);
  EXPECT_EQ(Notifies(NI_SETCANDIDATE_PAGESTART)[0].value, 9);
  ASSERT_EQ(Notifies(NI_SELECTCANDIDATESTR).size(), 1u);
  EXPECT_EQ(Notifies(NI_SELECTCANDIDATESTR)[0].value, 9);
  // The engine answers with the new page; paging on from the last page sends nothing.
  spec.pageStart = 9;
  spec.selection = 9;
  ctx_->SetCandidates(spec);
  Port().Clear();
  SendMessageW(cand, kMsgScrollVertical, MAKEWPARAM(SB_PAGEDOWN, 0), 0);
  SendMessageW(cand, kMsgScrollVertical, MAKEWPARAM(SB_LINEDOWN, 0), 0);
  EXPECT_TRUE(Port().notifies.empty());
  // Back from the last page.
  SendMessageW(cand, kMsgScrollVertical, MAKEWPARAM(SB_PAGEUP, 0), 0);
  ASSERT_EQ(Notifies(NI_SETCANDIDATE_PAGESTART).size(), 1u);
  EXPECT_EQ(Notifies(NI_SETCANDIDATE_PAGESTART)[0].value, 0);
}

COLORREF ClientPixel(HWND w, int x, int y) {
  POINT pt{x, y};
  ClientToScreen(w, &pt);
  HDC dc = GetDC(nullptr);
  COLORREF c = GetPixel(dc, pt.x, pt.y);
  ReleaseDC(nullptr, dc);
  return c;
}

TEST_F(CandWndTest, TheSelectedRowIsFilledWithTheHighlightColour) {
  int index = COLOR_HIGHLIGHT;
  COLORREF previous = GetSysColor(COLOR_HIGHLIGHT);
  COLORREF red = RGB(255, 0, 0);
  SetSysColors(1, &index, &red);
  CandSpec spec;
  spec.texts = Texts(5);
  spec.selection = 2;
  HWND cand = Open(spec);
  ASSERT_TRUE(IsWindow(cand));
  RedrawWindow(cand, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  Pump(30);
  const CandMetrics& m = CandMetricsNow();
  int rowTop = m.listTop + 2 * (m.lh + 2);
  RECT client{};
  GetClientRect(cand, &client);
  // Right of the text, inside the third row.
  EXPECT_EQ(ClientPixel(cand, client.right - 3, rowTop + m.lh / 2), red);
  // The first row is not selected.
  EXPECT_NE(ClientPixel(cand, client.right - 3, m.listTop + m.lh / 2), red);
  SetSysColors(1, &index, &previous);
}

TEST_F(CandWndTest, ATinyCompositionFontStillGivesTwelvePointRows) {
  ctx_->SetFont(-4, L"MS Gothic");
  Port().block->opt.candSizeFixed = 0;  // the context font's own height is asked for
  CandSpec spec;
  spec.texts = Texts(5);
  HWND cand = Open(spec);
  ASSERT_TRUE(IsWindow(cand));
  EXPECT_GE(CandMetricsNow().lh, UiState().pixels12pt);
  EXPECT_GE(CandMetricsNow().st, 15);
  // A huge font is cut to a twentieth of the work area.
  ctx_->SetFont(-400, L"MS Gothic");
  SendMessageW(ui_, WM_IME_NOTIFY, IMN_CLOSECANDIDATE, 1);
  cand = Open(spec);
  RECT work{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  EXPECT_LE(CandMetricsNow().lh, (work.bottom - work.top) / 20 + 4);
}

TEST_F(CandWndTest, PressingARowSelectsItAndReleasingChoosesIt) {
  CandSpec spec;
  spec.texts = Texts(5);
  HWND cand = Open(spec);
  ASSERT_TRUE(IsWindow(cand));
  const CandMetrics& m = CandMetricsNow();
  POINT pt{40, m.listTop + 3 * (m.lh + 2) + 2};  // row 4
  ClientToScreen(cand, &pt);
  SetCursorPos(pt.x, pt.y);
  Port().Clear();
  SendMessageW(cand, WM_SETCURSOR, WPARAM(cand), MAKELPARAM(HTERROR, WM_LBUTTONDOWN));
  ASSERT_EQ(Notifies(NI_SELECTCANDIDATESTR).size(), 1u);
  EXPECT_EQ(Notifies(NI_SELECTCANDIDATESTR)[0].value, 3);
  EXPECT_EQ(GetCapture(), cand);
  SendMessageW(cand, WM_LBUTTONUP, 0, 0);
  ASSERT_EQ(Port().escapes.size(), 1u);
  EXPECT_EQ(Port().escapes[0].code, UINT(IMEESC_SELECTCANDINPAGE));
  EXPECT_EQ(Port().escapes[0].value, 3);
  EXPECT_NE(GetCapture(), cand);
}

TEST_F(CandWndTest, TheGridCloseButtonCancelsAndConverts) {
  CandSpec spec;
  spec.texts = Texts(8);
  spec.grid = 1;
  spec.pageSize = 35;
  HWND cand = Open(spec);
  ASSERT_TRUE(IsWindow(cand));
  RECT client{};
  GetClientRect(cand, &client);
  POINT pt{client.right - 4, 4};
  ClientToScreen(cand, &pt);
  SetCursorPos(pt.x, pt.y);
  Port().Clear();
  SendMessageW(cand, WM_SETCURSOR, WPARAM(cand), MAKELPARAM(HTERROR, WM_LBUTTONDOWN));
  SendMessageW(cand, WM_LBUTTONUP, 0, 0);
  std::vector<int> keys;
  for (const EscapeCall& e : Port().escapes)
    if (e.code == UINT(IMEESC_EXECFUNCTION)) keys.push_back(int(e.value));
  EXPECT_EQ(keys, (std::vector<int>{50, 8}));
}

TEST_F(CandWndTest, ThePinButtonFixesThePositionOfTheLayout) {
  CandSpec spec;
  spec.texts = Texts(5);
  HWND cand = Open(spec);
  ASSERT_TRUE(IsWindow(cand));
  POINT pt{4, 4};
  ClientToScreen(cand, &pt);
  SetCursorPos(pt.x, pt.y);
  SendMessageW(cand, WM_SETCURSOR, WPARAM(cand), MAKELPARAM(HTERROR, WM_LBUTTONDOWN));
  SendMessageW(cand, WM_LBUTTONUP, 0, 0);
  SETTINGSBLOCK& sb = *Port().block;
  EXPECT_EQ(sb.candWnd.horzFixed, 1);
  RECT r{};
  GetWindowRect(cand, &r);
  EXPECT_EQ(sb.candWnd.horzPos[0], r.left);
  EXPECT_EQ(sb.candWnd.horzPos[1], r.top);
  // Unpinning keeps the stored position.
  SendMessageW(cand, WM_SETCURSOR, WPARAM(cand), MAKELPARAM(HTERROR, WM_LBUTTONDOWN));
  SendMessageW(cand, WM_LBUTTONUP, 0, 0);
  EXPECT_EQ(sb.candWnd.horzFixed, 0);
  EXPECT_EQ(sb.candWnd.horzPos[0], r.left);
}

TEST_F(CandWndTest, ACandidateFormNearTheBottomPutsTheWindowAboveTheLine) {
  RECT work{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  POINT origin{0, 0};
  ClientToScreen(ctx_->host(), &origin);
  // A candidate position two pixels above the work area's bottom, in client coordinates.
  POINT form{50, work.bottom - 2 - origin.y};
  ctx_->SetCandForm(CFS_CANDIDATEPOS, form);
  CandSpec spec;
  spec.texts = Texts(5);
  HWND cand = Open(spec);
  ASSERT_TRUE(IsWindow(cand));
  SendMessageW(ui_, WM_IME_NOTIFY, IMN_CHANGECANDIDATE, 1);
  RECT r{};
  GetWindowRect(cand, &r);
  EXPECT_LE(r.bottom, work.bottom);
  EXPECT_LT(r.bottom, form.y + origin.y);
}

TEST_F(CandWndTest, AForgedMenuRequestOrKeyDoesNothing) {
  CandSpec spec;
  spec.texts = Texts(5);
  HWND cand = Open(spec);
  ASSERT_TRUE(IsWindow(cand));
  // wParam 1 names a request this window did not record; 1247 a key it did not ask for.
  SendMessageW(cand, kMsgCandMenu, 1, 0x12345678);
  SendMessageW(cand, kMsgCandReadingMenu, 1, 0x12345678);
  SendMessageW(cand, kMsgCandKey, 0, VK_RETURN);
  EXPECT_EQ(GetKeyState(VK_RETURN) & 0x8000, 0);
  EXPECT_TRUE(Port().escapes.empty() || Port().escapes.back().code != UINT(IMEESC_EXECFUNCTION));
}

TEST_F(CandWndTest, AListWhoseShowFlagDropsIsHidden) {
  CandSpec spec;
  spec.texts = Texts(5);
  HWND cand = Open(spec);
  ASSERT_TRUE(IsWindowVisible(cand));
  spec.shown = 0;
  ctx_->SetCandidates(spec);
  SendMessageW(ui_, WM_IME_NOTIFY, IMN_CHANGECANDIDATE, 1);
  EXPECT_FALSE(IsWindowVisible(cand));
  EXPECT_EQ(Private().candShown, 0);
  SendMessageW(ui_, WM_IME_NOTIFY, IMN_CLOSECANDIDATE, 1);
  EXPECT_FALSE(IsWindow(cand));
  EXPECT_EQ(Private().candWnd, nullptr);
}

}  // namespace
}  // namespace ovra::ui::testing
