#include <gtest/gtest.h>

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "common/imeesc.h"
#include "ime/ui/win32/cand_wnd.h"
#include "ime/ui/win32/ime_popup_menu.h"
#include "ime/ui/win32/scroll_wnd.h"
#include "ime/ui/win32/tests/ui_test_support.h"
#include "ime/ui/win32/text_layer.h"
#include "ime/ui/win32/tests/ui_window_fixture.h"
#include "ime/ui/win32/ui_state.h"
#include "ime/ui/win32/ui_wnd_util.h"

namespace ovra::ui::testing {
namespace {

std::vector<std::u16string> Texts(int n) {
  std::vector<std::u16string> out;
  const char16_t* words[] = {u"記者", u"汽車", u"貴社", u"帰社", u"喜捨", u"騎射"};
  for (int i = 0; i < n; ++i) out.push_back(words[i % 6]);
  return out;
}

// Keys that reach the system's input: a low-level keyboard hook of the test thread records
// every key press, wherever it would go.
std::vector<DWORD> g_keysPressed;
// A key nothing uses, pressed after what is under test: once the hook has seen it go down and
// up, it has seen every key pressed before it. The hook keeps it from going further.
constexpr DWORD kLastKey = 0xE8;
int g_lastKeySeen = 0;
LRESULT CALLBACK RecordKeys(int code, WPARAM wp, LPARAM lp) {
  const DWORD vk = reinterpret_cast<const KBDLLHOOKSTRUCT*>(lp)->vkCode;
  if (code == HC_ACTION && vk == kLastKey) {
    ++g_lastKeySeen;
    return 1;
  }
  if (code == HC_ACTION && (wp == WM_KEYDOWN || wp == WM_SYSKEYDOWN)) g_keysPressed.push_back(vk);
  return CallNextHookEx(nullptr, code, wp, lp);
}
// Dispatches what the windows posted, then waits until every key they pressed has reached the
// hook (RecordKeys must be installed).
void WaitForKeys() {
  Pump();
  g_lastKeySeen = 0;
  keybd_event(BYTE(kLastKey), 0, 0, 0);
  keybd_event(BYTE(kLastKey), 0, KEYEVENTF_KEYUP, 0);
  EXPECT_TRUE(PumpUntil([] { return g_lastKeySeen >= 2; }, 5000)) << "the keys reach the hook";
}

// What a popup menu of the module showed while it was open: its visible item texts and the
// menu window's rectangle; the menu is then closed.
struct ShownMenu {
  int opened = 0;
  std::vector<std::u16string> texts;
  std::vector<bool> checked;
  RECT rect{};
  std::vector<DWORD> keysWhileOpen;
};
ShownMenu g_shown;
void CALLBACK ReadMenu(HWND, UINT, UINT_PTR id, DWORD) {
  CImePopupMenu* menu = CImePopupMenu::Current();
  HWND window = FindWindowExW(nullptr, nullptr, L"#32768", nullptr);
  while (window && !IsWindowVisible(window)) window = FindWindowExW(nullptr, window, L"#32768", nullptr);
  if (!menu || !window || !IsWindowVisible(window)) return;  // not open yet: the next tick
  KillTimer(nullptr, id);
  ++g_shown.opened;
  for (const CImePopupMenu::ItemRecord& item : menu->Items()) {
    if (!item.entry || item.table != menu->Items()[0].table) continue;  // the top level only
    g_shown.texts.push_back(item.text);
    g_shown.checked.push_back(item.entry->checked != 0);
  }
  GetWindowRect(window, &g_shown.rect);
  g_shown.keysWhileOpen = g_keysPressed;
  EndMenu();
}

class CandWndTest : public UiWindowFixture {
 protected:
  HWND Open(const CandSpec& spec) {
    ctx_->SetCandidates(spec);
    SendMessageW(ui_, WM_IME_NOTIFY, IMN_OPENCANDIDATE, 1);
    HWND cand = Private().candWnd;
    Pump();
    if (cand) Settle(cand);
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
  Settle(cand);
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
  Settle(cand);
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
  // wParam 1 names a request this window did not record; 1247 a key it did not ask for. A menu
  // that opened anyway is recorded and closed; a key pressed anyway reaches the hook.
  g_shown = ShownMenu();
  g_keysPressed.clear();
  HHOOK hook = SetWindowsHookExW(WH_KEYBOARD_LL, RecordKeys, GetModuleHandleW(nullptr), 0);
  ASSERT_NE(hook, nullptr);
  UINT_PTR timer = SetTimer(nullptr, 0, 50, ReadMenu);
  SendMessageW(cand, kMsgCandMenu, 1, 0x12345678);
  SendMessageW(cand, kMsgCandReadingMenu, 1, 0x12345678);
  SendMessageW(cand, kMsgCandKey, 0, VK_RETURN);
  SendMessageW(cand, kMsgCandKey, 0, VK_DOWN);
  WaitForKeys();
  KillTimer(nullptr, timer);
  UnhookWindowsHookEx(hook);
  EXPECT_EQ(g_shown.opened, 0) << "a forged request opened a menu";
  EXPECT_TRUE(g_keysPressed.empty()) << "a forged 1247 pressed key " << (g_keysPressed.empty() ? 0 : g_keysPressed[0]);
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

namespace ovra::ui::testing {
namespace {

class CandWndMouseTest : public CandWndTest {
 protected:
  void SetUp() override {
    CandWndTest::SetUp();
    g_shown = ShownMenu();
    g_keysPressed.clear();
  }
  // A left press and release at a client point of the candidate window, optionally moving the
  // pointer to `to` (client coordinates) while the button is held.
  void Click(HWND cand, POINT at, const POINT* to = nullptr) {
    POINT pt = at;
    ClientToScreen(cand, &pt);
    SetCursorPos(pt.x, pt.y);
    // The pointer arrives first: a move also ends the menu-open state a closed menu left.
    SendMessageW(cand, WM_SETCURSOR, WPARAM(cand), MAKELPARAM(HTERROR, WM_MOUSEMOVE));
    SendMessageW(cand, WM_SETCURSOR, WPARAM(cand), MAKELPARAM(HTERROR, WM_LBUTTONDOWN));
    if (to) {
      POINT end = *to;
      ClientToScreen(cand, &end);
      SetCursorPos((pt.x + end.x) / 2, (pt.y + end.y) / 2);
      SendMessageW(cand, WM_MOUSEMOVE, MK_LBUTTON, 0);
      SetCursorPos(end.x, end.y);
      SendMessageW(cand, WM_MOUSEMOVE, MK_LBUTTON, 0);
    }
    SendMessageW(cand, WM_LBUTTONUP, 0, 0);
  }
  // Pumps while a menu the window posted for itself opens; ReadMenu records and closes it.
  void PumpMenu() {
    SetTimer(nullptr, 0, 50, ReadMenu);
    PumpUntil([] { return g_shown.opened > 0; }, 5000);
    // The menu's loop has ended only when its owner has let it go; a click before then finds
    // the window still in its menu state (a loaded machine gets there late).
    PumpUntil([] { return CImePopupMenu::Current() == nullptr; }, 5000);
    Pump();
  }
  std::vector<int> KeyFunctions() {
    std::vector<int> keys;
    for (const EscapeCall& e : Port().escapes)
      if (e.code == UINT(IMEESC_EXECFUNCTION)) keys.push_back(int(e.value));
    return keys;
  }
};

// Dragging the caption moves the window with the pointer, stores the place as the fixed position
// of the rows layout without turning it on, and keeps later candidate forms from moving it.
TEST_F(CandWndMouseTest, CaptionDragMovesTheWindowAndStoresItsPlace) {
  CandSpec spec;
  spec.texts = Texts(5);
  HWND cand = Open(spec);
  ASSERT_TRUE(IsWindow(cand));
  RECT before{};
  GetWindowRect(cand, &before);
  const CandMetrics& m = CandMetricsNow();
  RECT client{};
  GetClientRect(cand, &client);
  POINT title{client.right / 2, m.cap / 2};
  POINT to{title.x + 120, title.y + 90};
  Port().Clear();
  Click(cand, title, &to);
  RECT after{};
  GetWindowRect(cand, &after);
  EXPECT_EQ(after.left, before.left + 120);
  EXPECT_EQ(after.top, before.top + 90);
  EXPECT_EQ(after.right - after.left, before.right - before.left) << "a drag keeps the size";
  EXPECT_EQ(CandWord(cand, kCandWordDragged), 1);
  EXPECT_EQ(CandWord(cand, kCandWordMouse), 0);
  EXPECT_NE(GetCapture(), cand);
  SETTINGSBLOCK& s = sb();
  EXPECT_EQ(s.candWnd.horzPos[0], after.left);
  EXPECT_EQ(s.candWnd.horzPos[1], after.top);
  EXPECT_EQ(s.candWnd.horzFixed, 0) << "the drag stores the place, it does not pin";
  EXPECT_EQ(s.candWnd.vertPos[0], 0) << "only the layout's own position";
  EXPECT_TRUE(Port().escapes.empty()) << "a drag sends nothing to the context";
  // A new candidate form no longer moves the dragged window.
  ctx_->SetCandForm(CFS_CANDIDATEPOS, POINT{5, 5});
  SendMessageW(ui_, WM_IME_NOTIFY, IMN_SETCANDIDATEPOS, 1);
  SendMessageW(ui_, WM_IME_NOTIFY, IMN_CHANGECANDIDATE, 1);
  RECT later{};
  GetWindowRect(cand, &later);
  EXPECT_EQ(later.left, after.left);
  EXPECT_EQ(later.top, after.top);
  // Pinned now, the next window of the layout opens at the stored place.
  s.candWnd.horzFixed = 1;
  SendMessageW(ui_, WM_IME_NOTIFY, IMN_CLOSECANDIDATE, 1);
  cand = Open(spec);
  ASSERT_TRUE(IsWindow(cand));
  RECT reopened{};
  GetWindowRect(cand, &reopened);
  EXPECT_EQ(reopened.left, after.left);
  EXPECT_EQ(reopened.top, after.top);
}

TEST_F(CandWndMouseTest, ADragOffTheScreenKeepsACaptionStripVisible) {
  CandSpec spec;
  spec.texts = Texts(5);
  HWND cand = Open(spec);
  ASSERT_TRUE(IsWindow(cand));
  RECT before{};
  GetWindowRect(cand, &before);
  RECT client{};
  GetClientRect(cand, &client);
  POINT title{client.right / 2, CandMetricsNow().cap / 2};
  POINT to{title.x - 3000, title.y - 3000};
  Click(cand, title, &to);
  RECT after{};
  GetWindowRect(cand, &after);
  EXPECT_GE(after.top, 0) << "the caption stays on the monitor";
  EXPECT_GT(after.right, 0);
  EXPECT_EQ(sb().candWnd.horzPos[0], after.left);
  EXPECT_EQ(sb().candWnd.horzPos[1], after.top);
}

// A right press opens the list's menu 4 pixels right of the pointer; the menu button opens it
// below the button; the grid has its own menu without the pin entry.
TEST_F(CandWndMouseTest, RightPressAndTheMenuButtonOpenTheCandidateMenu) {
  CandSpec spec;
  spec.texts = Texts(12);
  HWND cand = Open(spec);
  ASSERT_TRUE(IsWindow(cand));
  sb().candWnd.horzFixed = 1;
  POINT pt{40, CandMetricsNow().listTop + 2};
  ClientToScreen(cand, &pt);
  SetCursorPos(pt.x, pt.y);
  SendMessageW(cand, WM_SETCURSOR, WPARAM(cand), MAKELPARAM(HTERROR, WM_RBUTTONDOWN));
  PumpMenu();
  ASSERT_EQ(g_shown.opened, 1);
  ASSERT_GE(g_shown.texts.size(), 12u);
  EXPECT_EQ(g_shown.texts[0].substr(0, 9), u"次候補移動(&N)");
  bool sawPin = false, sawZoom = false;
  for (size_t i = 0; i < g_shown.texts.size(); ++i) {
    if (g_shown.texts[i] == u"表示位置を固定(&X)") {
      sawPin = true;
      EXPECT_TRUE(g_shown.checked[i]);
    }
    if (g_shown.texts[i] == u"拡大表示(&Z)") {
      sawZoom = true;
      EXPECT_FALSE(g_shown.checked[i]);
    }
    EXPECT_NE(g_shown.texts[i], u"別読みに変更(&Y)") << "hidden without a reading line";
  }
  EXPECT_TRUE(sawPin);
  EXPECT_TRUE(sawZoom);
  EXPECT_EQ(g_shown.rect.left, pt.x + 4);
  EXPECT_EQ(g_shown.rect.top, pt.y);

  // The menu button in the status strip: the menu's top left just below the button.
  g_shown = ShownMenu();
  CandGeometry g;
  {
    CandContext c(cand);
    ASSERT_TRUE(c.ok());
    g = CandGeometryOf(cand, c.list());
  }
  Click(cand, POINT{(g.menu.left + g.menu.right) / 2, (g.menu.top + g.menu.bottom) / 2});
  PumpMenu();
  ASSERT_EQ(g_shown.opened, 1);
  POINT below{g.menu.left, g.menu.bottom + 1};
  ClientToScreen(cand, &below);
  EXPECT_EQ(g_shown.rect.left, below.x);
  EXPECT_EQ(g_shown.rect.top, below.y);

  // The grid's menu: multi-column entries, no pin.
  g_shown = ShownMenu();
  SendMessageW(ui_, WM_IME_NOTIFY, IMN_CLOSECANDIDATE, 1);
  spec.grid = 1;
  spec.pageSize = 35;
  cand = Open(spec);
  ASSERT_TRUE(IsWindow(cand));
  // The pointer arrives before it presses, as in Click: the move ends the menu-open state the
  // button's menu left, which a loaded machine's stray moves do not always end first.
  SendMessageW(cand, WM_SETCURSOR, WPARAM(cand), MAKELPARAM(HTERROR, WM_MOUSEMOVE));
  SendMessageW(cand, WM_SETCURSOR, WPARAM(cand), MAKELPARAM(HTERROR, WM_RBUTTONDOWN));
  PumpMenu();
  ASSERT_EQ(g_shown.opened, 1);
  std::vector<std::u16string> expected = {u"次候補移動(&N)", u"前候補移動(&B)", u"次行候補移動(&D)"};
  ASSERT_GE(g_shown.texts.size(), 3u);
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(g_shown.texts[i].substr(0, expected[i].size()), expected[i]);
  for (const std::u16string& t : g_shown.texts) EXPECT_NE(t, u"表示位置を固定(&X)");
}

// The reading box of a list with alternative readings opens the reading menu at the box's top
// right and steps into it with one Down key; choosing nothing sends nothing. A forged 1247, and
// the asked-for key a second time, press no key at all.
TEST_F(CandWndMouseTest, TheReadingBoxOpensTheReadingMenuAndOnlyAskedKeysArePressed) {
  HHOOK hook = SetWindowsHookExW(WH_KEYBOARD_LL, RecordKeys, GetModuleHandleW(nullptr), 0);
  ASSERT_NE(hook, nullptr);
  CandSpec spec;
  spec.texts = Texts(5);
  spec.reading = "\xB7\xBC\xAC";
  spec.readingLine = true;
  spec.altReadings = {"\xB7\xBC\xAC", "\xB7\xBC\xDE\xAC"};
  HWND cand = Open(spec);
  ASSERT_TRUE(IsWindow(cand));
  // Forged: no key was asked for.
  SendMessageW(cand, kMsgCandKey, 0, VK_RETURN);
  SendMessageW(cand, kMsgCandKey, 0, VK_DOWN);
  WaitForKeys();
  EXPECT_TRUE(g_keysPressed.empty()) << "a forged 1247 pressed key " << (g_keysPressed.empty() ? 0 : g_keysPressed[0]);
  CandGeometry g;
  {
    CandContext c(cand);
    ASSERT_TRUE(c.ok());
    ASSERT_TRUE(c.list().HasReadingLine());
    g = CandGeometryOf(cand, c.list());
  }
  ASSERT_GT(g.readingBox.right, g.readingBox.left);
  Port().Clear();
  Click(cand, POINT{(g.readingBox.left + g.readingBox.right) / 2, (g.readingBox.top + g.readingBox.bottom) / 2});
  PumpMenu();
  ASSERT_EQ(g_shown.opened, 1);
  ASSERT_EQ(g_shown.texts.size(), 2u);
  EXPECT_EQ(g_shown.texts[0].substr(0, 3), u"きしゃ");
  EXPECT_EQ(g_shown.texts[1].substr(0, 3), u"きじゃ");
  POINT corner{g.readingBox.right, g.readingBox.top};
  ClientToScreen(cand, &corner);
  EXPECT_EQ(g_shown.rect.left, corner.x);
  EXPECT_EQ(g_shown.rect.top, corner.y);
  WaitForKeys();
  EXPECT_EQ(g_keysPressed, (std::vector<DWORD>{VK_DOWN})) << "one Down key into the menu";
  EXPECT_TRUE(Port().escapes.empty()) << "a closed menu chooses nothing";
  // The key was asked for once: again it presses nothing.
  g_keysPressed.clear();
  SendMessageW(cand, kMsgCandKey, 0, VK_DOWN);
  WaitForKeys();
  EXPECT_TRUE(g_keysPressed.empty());
  UnhookWindowsHookEx(hook);
}

// The zoom button turns the context's magnification on: the list is laid out again with lines
// twice the last unmagnified height, the menu shows the entry checked, and again turns it off.
TEST_F(CandWndMouseTest, TheZoomButtonMagnifiesAndRestoresTheLines) {
  CandSpec spec;
  spec.texts = Texts(5);
  HWND cand = Open(spec);
  ASSERT_TRUE(IsWindow(cand));
  int plain = CandMetricsNow().lh;
  RECT before{};
  GetWindowRect(cand, &before);
  CandGeometry g;
  {
    CandContext c(cand);
    g = CandGeometryOf(cand, c.list());
  }
  Port().Clear();
  Click(cand, POINT{(g.zoom.left + g.zoom.right) / 2, (g.zoom.top + g.zoom.bottom) / 2});
  ASSERT_FALSE(Port().escapes.empty());
  bool sent = false;
  for (const EscapeCall& e : Port().escapes)
    if (e.code == UINT(IMEESC_SETCTRLSTATE)) {
      sent = true;
      EXPECT_EQ(e.value, 1);
    }
  EXPECT_TRUE(sent);
  cand = Private().candWnd;
  ASSERT_TRUE(IsWindow(cand));
  EXPECT_TRUE(IsWindowVisible(cand));
  int zoomed = CandMetricsNow().lh;
  EXPECT_GE(zoomed, 2 * plain - 2);
  EXPECT_LE(zoomed, 2 * plain + 4);
  RECT after{};
  GetWindowRect(cand, &after);
  EXPECT_GT(after.bottom - after.top, before.bottom - before.top + 5 * (zoomed - plain) - 5);
  SendMessageW(cand, WM_SETCURSOR, WPARAM(cand), MAKELPARAM(HTERROR, WM_RBUTTONDOWN));
  PumpMenu();
  ASSERT_EQ(g_shown.opened, 1);
  bool sawZoom = false;
  for (size_t i = 0; i < g_shown.texts.size(); ++i)
    if (g_shown.texts[i] == u"拡大表示(&Z)") {
      sawZoom = true;
      EXPECT_TRUE(g_shown.checked[i]);
    }
  EXPECT_TRUE(sawZoom);
  // Again: back to the unmagnified height, which the magnified layout did not overwrite.
  {
    CandContext c(cand);
    g = CandGeometryOf(cand, c.list());
  }
  Port().Clear();
  Click(cand, POINT{(g.zoom.left + g.zoom.right) / 2, (g.zoom.top + g.zoom.bottom) / 2});
  EXPECT_EQ(Port().zoom, 0);
  EXPECT_EQ(CandMetricsNow().lh, plain);
}

// Dragging the scroll bar's thumb pages through the list while it moves (SB_THUMBTRACK), never
// past the last page, and the release ends the tracking.
TEST_F(CandWndMouseTest, DraggingTheThumbPagesThroughTheList) {
  CandSpec spec;
  spec.texts = Texts(30);
  spec.pageSize = 9;
  HWND cand = Open(spec);
  ASSERT_TRUE(IsWindow(cand));
  RedrawWindow(cand, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  Settle(cand);
  UIPRIVATE p = Private();
  ASSERT_NE(p.candScroll, nullptr);
  HWND bar = p.candScroll->Hwnd();
  ASSERT_TRUE(IsWindowVisible(bar));
  RECT r{};
  GetWindowRect(bar, &r);
  int width = r.right - r.left;
  // Grab the thumb at the top of the track, below the arrow.
  POINT grab{r.left + width / 2, r.top + width + 3};
  SetCursorPos(grab.x, grab.y);
  Port().Clear();
  SendMessageW(bar, WM_SETCURSOR, WPARAM(bar), MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN));
  ASSERT_EQ(p.candScroll->PressedPart(), kScrollThumb);
  SendMessageW(bar, WM_MOUSEMOVE, MK_LBUTTON, 0);  // the first move only marks
  std::vector<int> starts;
  for (int y = grab.y + 4; y < r.bottom + 40; y += 4) {
    SetCursorPos(grab.x, y);
    SendMessageW(bar, WM_MOUSEMOVE, MK_LBUTTON, 0);
    EXPECT_FALSE(CandNotTracking()) << "tracking while the thumb moves";
    // The engine answers each page change.
    for (const EscapeCall& n : Notifies(NI_SETCANDIDATE_PAGESTART)) starts.push_back(int(n.value));
    if (!Notifies(NI_SETCANDIDATE_PAGESTART).empty()) {
      spec.pageStart = starts.back();
      spec.selection = starts.back();
      ctx_->SetCandidates(spec);
      Port().Clear();
    }
  }
  ASSERT_FALSE(starts.empty());
  for (size_t i = 0; i < starts.size(); ++i) {
    EXPECT_EQ(starts[i] % 9, 0) << "whole pages";
    EXPECT_LE(starts[i], 27) << "never past the last page";
    if (i > 0) {
      EXPECT_GT(starts[i], starts[i - 1]) << "forward only while dragging down";
    }
  }
  EXPECT_EQ(starts.back(), 27);
  SendMessageW(bar, WM_LBUTTONUP, 0, 0);
  EXPECT_TRUE(CandNotTracking());
  EXPECT_NE(GetCapture(), bar);
}

}  // namespace
}  // namespace ovra::ui::testing

namespace ovra::ui::testing {
namespace {

using CandFormTest = CandWndTest;

// An application that left its candidate form at (0, 0) gets one from the module below the
// composition, which follows the composition while it is the module's own; a form the
// application wrote itself stays as it is.
TEST_F(CandFormTest, TheModulesDefaultCandidateFormFollowsTheCompositionOnly) {
  ctx_->SetCompForm(CFS_POINT, POINT{40, 50});
  ctx_->SetComposition(u"きしゃ", {0, 0, 0}, false, {0, 3});
  Port().Clear();
  SendMessageW(ui_, WM_IME_COMPOSITION, 0, GCS_COMPSTR);
  ASSERT_EQ(Port().candForms.size(), 1u);
  CANDIDATEFORM first = Port().candForms[0];
  EXPECT_EQ(first.dwIndex, 0u);
  EXPECT_EQ(first.dwStyle, DWORD(CFS_CANDIDATEPOS));
  EXPECT_EQ(first.ptCurrentPos.x, 40);
  EXPECT_GT(first.ptCurrentPos.y, 50) << "below the composition line";
  EXPECT_LE(first.ptCurrentPos.y, 50 + 30);
  const int line = first.ptCurrentPos.y - 50;
  // Nothing changed: no new form.
  SendMessageW(ui_, WM_IME_COMPOSITION, 0, GCS_COMPSTR);
  EXPECT_EQ(Port().candForms.size(), 1u);
  // The composition moves: the module's own form follows it.
  ctx_->SetCompForm(CFS_POINT, POINT{80, 60});
  SendMessageW(ui_, WM_IME_COMPOSITION, 0, GCS_COMPSTR);
  ASSERT_EQ(Port().candForms.size(), 2u);
  EXPECT_EQ(Port().candForms[1].ptCurrentPos.x, 80);
  EXPECT_EQ(Port().candForms[1].ptCurrentPos.y, 60 + line);
  // The application writes a form of its own: it is left alone from then on.
  ctx_->SetCandForm(CFS_CANDIDATEPOS, POINT{300, 200});
  ctx_->SetCompForm(CFS_POINT, POINT{120, 70});
  SendMessageW(ui_, WM_IME_COMPOSITION, 0, GCS_COMPSTR);
  EXPECT_EQ(Port().candForms.size(), 2u);
  CImcLock imc(ctx_->himc());
  EXPECT_EQ(imc->cfCandForm[0].ptCurrentPos.x, 300);
  EXPECT_EQ(imc->cfCandForm[0].ptCurrentPos.y, 200);
}

// --- What the list looks like: sizes, fonts and where its texts land ---------------------------

// A client rectangle of a window as the screen shows it.
class ScreenShot {
 public:
  ScreenShot(HWND w, RECT r) : r_(r) {
    POINT origin{r.left, r.top};
    ClientToScreen(w, &origin);
    const int width = r.right - r.left, height = r.bottom - r.top;
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = width;
    bi.bmiHeader.biHeight = -height;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HDC screen = GetDC(nullptr);
    HDC mem = CreateCompatibleDC(screen);
    HBITMAP dib = CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(mem, dib);
    BitBlt(mem, 0, 0, width, height, screen, origin.x, origin.y, SRCCOPY);
    GdiFlush();
    const uint32_t* p = static_cast<const uint32_t*>(bits);
    px_.assign(p, p + size_t(width) * size_t(height));
    SelectObject(mem, old);
    DeleteObject(dib);
    DeleteDC(mem);
    ReleaseDC(nullptr, screen);
  }
  // As a COLORREF, client coordinates.
  COLORREF At(int x, int y) const {
    uint32_t v = px_[size_t(y - r_.top) * size_t(r_.right - r_.left) + size_t(x - r_.left)];
    return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
  }
  // The columns (x) of a band of rows whose pixels differ from the background.
  std::vector<int> InkColumns(int top, int bottom, COLORREF background) const {
    std::vector<int> out;
    for (int x = r_.left; x < r_.right; ++x)
      for (int y = top; y < bottom; ++y)
        if (At(x, y) != background) {
          out.push_back(x);
          break;
        }
    return out;
  }

 private:
  RECT r_;
  std::vector<uint32_t> px_;
};

// The extent of a text in the candidate font of the window, through the text layer.
int CandTextExtent(HWND cand, const std::u16string& text) {
  HDC screen = GetDC(nullptr);
  TEXTDC dc = TextCreateDC(screen);
  TEXTFONT font = GetLong<TEXTFONT>(cand, kCandLongFont);
  TEXTFONT old = TextSelectFont(dc, font);
  SIZE size{0, 0};
  TextGetExtentW(dc, text.data(), int(text.size()), &size);
  TextSelectFont(dc, old);
  TextDeleteDC(dc);
  ReleaseDC(nullptr, screen);
  return size.cx;
}

RECT WorkAreaOf(HWND w) {
  MONITORINFO mi{};
  mi.cbSize = sizeof(mi);
  GetMonitorInfoW(MonitorFromWindow(w, MONITOR_DEFAULTTONEAREST), &mi);
  return mi.rcWork;
}

// Each test runs with the text library bound and again with plain GDI: the two draw vertical
// text differently.
class CandLookTest : public CandWndTest, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    TextLayerResetForTesting();
    if (!GetParam()) AllowTextLib(0);
    CandWndTest::SetUp();
    ctx_->SetCompForm(CFS_POINT, POINT{20, 30});
  }
  void TearDown() override {
    CandWndTest::TearDown();  // the windows and their fonts go before the binding changes
    TextLayerResetForTesting();
  }
  HWND Paint(const CandSpec& spec) {
    HWND cand = Open(spec);
    if (cand) {
      SetWindowPos(cand, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
      RedrawWindow(cand, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
      Settle(cand);
    }
    return cand;
  }
  void Close() {
    SendMessageW(ui_, WM_IME_NOTIFY, IMN_CLOSECANDIDATE, 1);
    Pump();
  }
};

INSTANTIATE_TEST_SUITE_P(TextPaths, CandLookTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "Library" : "Gdi";
                         });

TEST_P(CandLookTest, EachLayoutGrowsWithTheCompositionFontAndFitsItsWorkArea) {
  const struct {
    const char* what;
    int grid;
    const wchar_t* face;
    int escapement;
  } kLayouts[] = {{"rows", 0, L"MS Gothic", 0}, {"columns", 0, L"@MS Gothic", 2700}, {"grid", 1, L"MS Gothic", 0}};
  for (const auto& l : kLayouts) {
    for (int height : {-16, -28, -44}) {
      ctx_->SetFont(height, l.face, l.escapement);
      CandSpec spec;
      spec.texts = l.grid ? Texts(40) : Texts(12);
      spec.grid = l.grid;
      spec.pageSize = l.grid ? 35 : 10;
      HWND cand = Paint(spec);
      ASSERT_TRUE(IsWindow(cand)) << l.what;
      // The list's line is at least the composition font's character height.
      EXPECT_GE(CandMetricsNow().lh, -height) << l.what << " " << height;
      RECT win{}, work = WorkAreaOf(cand);
      GetWindowRect(cand, &win);
      EXPECT_GE(win.left, work.left) << l.what << " " << height;
      EXPECT_GE(win.top, work.top) << l.what << " " << height;
      EXPECT_LE(win.right, work.right) << l.what << " " << height;
      EXPECT_LE(win.bottom, work.bottom) << l.what << " " << height;
      Close();
    }
  }
}

TEST_P(CandLookTest, ARowsCandidateAndItsReadingStandApartInsideTheRow) {
  CandSpec spec;
  spec.texts = {u"今日は", u"今日わ", u"教は"};
  spec.reading = "\xB7\xAE\xB3\xCA";  // ｷｮｳﾊ
  spec.readingParts = {0, 4, 0};
  HWND cand = Paint(spec);
  ASSERT_TRUE(IsWindow(cand));
  const CandMetrics& m = CandMetricsNow();
  RECT client{};
  GetClientRect(cand, &client);
  const int textStart = m.lw * 7 / 2;
  const int textEnd = textStart + CandTextExtent(cand, u"今日わ");
  const int readingWidth = CandTextExtent(cand, u"きょうは");
  // The whole line, reading included, lies inside the row, with the room for "…" the window is
  // sized with left over.
  EXPECT_LE(textEnd + CandReadingGap(m.lh) + readingWidth + CandTextExtent(cand, u"…"), client.right);
  // Between the candidate's ink and the reading's ink stands a blank of at least the gap (less
  // the glyphs' own side bearings of a pixel or two each).
  const int top = m.listTop + (m.lh + 2), bottom = top + m.lh;  // the second row
  ScreenShot shot(cand, client);
  std::vector<int> ink = shot.InkColumns(top, bottom, GetSysColor(COLOR_MENU));
  ASSERT_FALSE(ink.empty());
  int candidateEnd = -1, readingStart = -1;
  for (int x : ink) {
    if (x < textEnd) candidateEnd = x;
    else if (readingStart < 0) readingStart = x;
  }
  ASSERT_GE(candidateEnd, textStart);
  ASSERT_GE(readingStart, textEnd) << "the reading is drawn";
  EXPECT_GE(readingStart - candidateEnd - 1, m.lh / 2 - 2)
      << "candidate ink ends at " << candidateEnd << ", reading ink starts at " << readingStart;
  EXPECT_LT(ink.back(), client.right - 1) << "the reading is not cut by the edge";
}

TEST_P(CandLookTest, TheSelectedColumnKeepsItsTextInsideAndTheColumnsEndBelowIt) {
  ctx_->SetFont(-16, L"@MS Gothic", 2700);
  CandSpec spec;
  spec.texts = {u"記者", u"汽車", u"貴社", u"帰社", u"喜捨", u"騎射"};
  HWND cand = Paint(spec);
  ASSERT_TRUE(IsWindow(cand));
  ASSERT_EQ(CandLayoutOf(cand), kCandLayoutColumns);
  const CandMetrics& m = CandMetricsNow();
  RECT client{};
  GetClientRect(cand, &client);
  ScreenShot shot(cand, client);
  // The selected (first, rightmost) column: the highlight band, its text in another colour.
  const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
  const int textTop = m.listTop + m.lbh + 2, textBottom = textTop + CandTextExtent(cand, u"記者");
  int bandLeft = -1, bandRight = -1;
  for (int x = client.right - 1; x >= 0; --x) {
    if (shot.At(x, client.bottom - m.st - 3) == highlight) {
      if (bandRight < 0) bandRight = x;
      bandLeft = x;
    } else if (bandRight >= 0) {
      break;
    }
  }
  ASSERT_GE(bandRight, 0) << "a highlighted column";
  EXPECT_LT(bandRight, client.right - 1) << "the highlight keeps off the window's edge";
  // The text's ink inside the band: a glyph cut by the band's (or the window's) edge reaches it.
  std::vector<int> inside;
  for (int x : shot.InkColumns(textTop, textBottom, highlight))
    if (x >= bandLeft && x <= bandRight) inside.push_back(x);
  ASSERT_FALSE(inside.empty());
  EXPECT_GT(inside.front(), bandLeft) << "ink from " << inside.front() << " to " << inside.back();
  EXPECT_LT(inside.back(), bandRight) << "ink from " << inside.front() << " to " << inside.back();
  EXPECT_GE(inside.back() - inside.front() + 1, m.lh * 2 / 3) << "the whole glyphs, not a cut part";
  // In the middle of their column, whichever way the text layer draws vertical text.
  EXPECT_LE(std::abs((inside.front() - bandLeft) - (bandRight - inside.back())), 2)
      << "band " << bandLeft << ".." << bandRight << ", ink " << inside.front() << ".." << inside.back();
  // Below the text: room for "…" and little more.
  EXPECT_LE((client.bottom - m.st) - textBottom, m.lh + 6);
}

TEST_P(CandLookTest, GridLabelsAreLettersLargeEnoughToTellApart) {
  CandSpec spec;
  spec.texts = Texts(40);
  spec.grid = 1;
  spec.pageSize = 35;
  HWND cand = Paint(spec);
  ASSERT_TRUE(IsWindow(cand));
  const CandMetrics& m = CandMetricsNow();
  EXPECT_GE(m.lbh, m.lh - 1) << "labels as tall as the candidates";
  // Rendered in the window's label font, Q and O, M and W differ in many pixels, not in a few.
  HFONT font = GetLong<HFONT>(cand, kCandLongLabelFont);
  ASSERT_NE(font, nullptr);
  auto mask = [&](const wchar_t* text) {
    HDC screen = GetDC(nullptr);
    HDC mem = CreateCompatibleDC(screen);
    HBITMAP bmp = CreateCompatibleBitmap(screen, 64, 64);
    HGDIOBJ oldBmp = SelectObject(mem, bmp);
    HGDIOBJ oldFont = SelectObject(mem, font);
    RECT all{0, 0, 64, 64};
    FillRect(mem, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    SetBkMode(mem, TRANSPARENT);
    TextOutW(mem, 2, 2, text, 1);
    std::vector<bool> out;
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x) out.push_back(GetPixel(mem, x, y) != RGB(255, 255, 255));
    SelectObject(mem, oldFont);
    SelectObject(mem, oldBmp);
    DeleteObject(bmp);
    DeleteDC(mem);
    ReleaseDC(nullptr, screen);
    return out;
  };
  const wchar_t* pairs[][2] = {{L"Q", L"O"}, {L"M", L"W"}};
  for (const auto& pair : pairs) {
    std::vector<bool> a = mask(pair[0]), b = mask(pair[1]);
    int differ = 0, inkA = 0;
    for (size_t i = 0; i < a.size(); ++i) differ += a[i] != b[i], inkA += a[i];
    EXPECT_GE(differ, 10) << "Q/O or M/W in " << m.lbh << "-pixel labels: " << differ << " of " << inkA;
  }
}

TEST_P(CandLookTest, TheListTakesSizeAndQualityFromTheContextFontOrTheMessageFont) {
  if (GetParam()) return;  // the fonts are read back as GDI fonts
  ctx_->SetFont(-24, L"MS Gothic");
  ctx_->Edit([](LPINPUTCONTEXT imc, IMCPRIVATE*) { imc->lfFont.W.lfQuality = ANTIALIASED_QUALITY; });
  CandSpec spec;
  spec.texts = Texts(5);
  HWND cand = Paint(spec);
  ASSERT_TRUE(IsWindow(cand));
  LOGFONTW lf{};
  ASSERT_EQ(GetObjectW(GetLong<HFONT>(cand, kCandLongFont), sizeof(lf), &lf), int(sizeof(lf)));
  EXPECT_EQ(lf.lfHeight, -24);
  EXPECT_EQ(lf.lfQuality, ANTIALIASED_QUALITY);
  Close();
  // An application that set no font: the system's message font.
  ctx_->Edit([](LPINPUTCONTEXT imc, IMCPRIVATE*) { imc->fdwInit &= ~DWORD(INIT_LOGFONT); });
  NONCLIENTMETRICSW ncm{};
  ncm.cbSize = offsetof(NONCLIENTMETRICSW, lfMessageFont) + sizeof(LOGFONTW);
  ASSERT_TRUE(SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, ncm.cbSize, &ncm, 0));
  cand = Paint(spec);
  ASSERT_TRUE(IsWindow(cand));
  ASSERT_EQ(GetObjectW(GetLong<HFONT>(cand, kCandLongFont), sizeof(lf), &lf), int(sizeof(lf)));
  EXPECT_STREQ(lf.lfFaceName, ncm.lfMessageFont.lfFaceName);
  EXPECT_EQ(lf.lfQuality, ncm.lfMessageFont.lfQuality);
  EXPECT_EQ(lf.lfHeight, std::min<LONG>(ncm.lfMessageFont.lfHeight, -UiState().pixels12pt));
}

}  // namespace
}  // namespace ovra::ui::testing
