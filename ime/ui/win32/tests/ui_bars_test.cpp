/*
 * Drives the tool bar and the function key guide bar as live windows: tests send the UI window the
 * notifications that open a bar, send the bar mouse messages, and compare its buttons, window
 * rectangle and drawn pixels with what is expected. The fixture gives each test a UI window on one
 * test context; settings go in through the shared block behind Port(), and key functions that a
 * click runs come back as its recorded escapes. Since a bar is laid out from those settings, tests
 * write them before opening it, or redraw it afterwards. Layouts that depend on painting are read
 * only after a forced paint. The docking tests that expect success need the fake tray manager
 * started first.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "common/imeesc.h"
#include "common/win32/monitor_win32.h"
#include "ime/ui/bar_model.h"
#include "ime/ui/win32/app_bar_client.h"
#include "ime/ui/win32/bar_paint.h"
#include "ime/ui/win32/fkey_guide_wnd.h"
#include "ime/ui/win32/palette_wnd.h"
#include "ime/ui/win32/tests/ui_test_support.h"
#include "ime/ui/win32/tool_bar_wnd.h"
#include "ime/ui/win32/tray_dock.h"
#include "ime/ui/win32/ui_draw.h"
#include "ime/ui/win32/ui_messages.h"
#include "ime/ui/win32/ui_parts.h"
#include "ime/ui/win32/ui_state.h"

namespace ovra::ui::testing {
namespace {

// Several tests destroy ui_ and create a new window in the middle, so the member must always hold
// the current one: TearDown destroys whatever it finds there.
class UiBarsTest : public ::testing::Test {
 protected:
  // The resets come first because the assignments below write into the same settings block, and
  // the window is created last so that it starts with those values in place.
  void SetUp() override {
    Port().Clear();
    ResetSettings();
    ResetTrayDockForTesting();
    AppBarClient().ForgetLastCombination();
    SETTINGSBLOCK& sb = *Port().block;
    sb.opt.keyboardType = 7;
    sb.opt.paletteBackground = 0;
    sb.opt.color32Fg = RGB(192, 192, 192);
    // With -1 the bar takes its default set of function buttons, nine when the bar is maximised,
    // instead of the list in opt.buttons.
    sb.opt.buttonCount = -1;
    // The saved position is the bar's bottom right corner, not its top left: with 700 and 500 the
    // window ends at x = 700 and y = 500, and its left edge follows from its width.
    sb.toolbar.palettePos[0] = 700;
    sb.toolbar.palettePos[1] = 500;
    sb.toolbar.keyGuideTaskbar = 0;
    sb.toolbar.keyGuidePos[0] = 700;
    sb.toolbar.keyGuidePos[1] = 400;
    ui_ = CreateUiWindow(ctx_.himc());
    Port().open.insert(ctx_.himc());
  }
  // The UI window goes first, while a fake tray manager started by the test is still running. The
  // stop is also reached by tests that never started one.
  void TearDown() override {
    if (ui_) DestroyWindow(ui_);
    StopFakeTrayManager();
  }
  // The status window opens: the UI window creates and shows its tool bar.
  CToolBarWnd* OpenToolBar() {
    // Returns null when no tool bar appears within five seconds, so callers assert on the result
    // before using it.
    SendMessageW(ui_, WM_IME_NOTIFY, IMN_OPENSTATUSWINDOW, 0);
    CToolBarWnd* bar = nullptr;
    // A new UI window under a busy Wine may want a moment before its status window opens.
    PumpUntil([&] {
      // The lock lives only for one call of the predicate and is released before messages are
      // pumped again. When it can't be taken, the bar counts as not there yet and the wait goes
      // on.
      CUiPrivateLock uip(ui_);
      bar = uip ? uip->toolBar : nullptr;
      return bar != nullptr;
    }, 5000);
    return bar;
  }
  // Asks for the guide bar through the context's private data. The request has to be stored before
  // the notification, because SendMessage handles the notification before it returns.
  CFkeyGuideWnd* OpenGuideBar() {
    ctx_.Edit([](LPINPUTCONTEXT, IMCPRIVATE* priv) { priv->uiRequest = kUiReqGuideBar; });
    SendMessageW(ui_, WM_IME_NOTIFY, IMN_SETOPENSTATUS, 0);
    CFkeyGuideWnd* bar = nullptr;
    PumpUntil([&] {
      CUiPrivateLock uip(ui_);
      bar = uip ? uip->guideBar : nullptr;
      return bar != nullptr;
    }, 5000);
    return bar;
  }
  // Gives screen coordinates, as PressMoveRelease expects. Button rectangles are relative to the
  // bar, so take the centre again after the bar has moved.
  static POINT Centre(CPaletteCommonWnd& bar, const CBarButton& item) {
    POINT p{(item.GetRect().left + item.GetRect().right) / 2, (item.GetRect().top + item.GetRect().bottom) / 2};
    bar.ClientToScreen(&p);
    return p;
  }
  // Press at a screen point, move by (dx, dy), release there (client coordinates for the
  // captured messages, as the system sends them).
  static void PressMoveRelease(CPaletteCommonWnd& bar, POINT screen, int dx, int dy) {
    // WM_SETCURSOR carries a hit-test code and a mouse message but no position, so the real cursor
    // has to stand on the press point before the message is sent.
    SetCursorPos(screen.x, screen.y);
    // This is how the press reaches the bar: the high word names WM_LBUTTONDOWN, and no separate
    // button-down message is sent.
    SendMessageW(bar.Hwnd(), WM_SETCURSOR, reinterpret_cast<WPARAM>(bar.Hwnd()),
                 MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN));
    POINT to{screen.x + dx, screen.y + dy};
    // Converted once, before the move is sent. The release then uses the same client point as the
    // move, even if the move has shifted the window.
    bar.ScreenToClient(&to);
    SendMessageW(bar.Hwnd(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(to.x, to.y));
    SendMessageW(bar.Hwnd(), WM_LBUTTONUP, 0, MAKELPARAM(to.x, to.y));
    Pump();
  }
  // Collects the key functions run since the last Port().Clear(), in the order they ran. Other
  // escapes are skipped, so a test can compare the whole vector with what it clicked.
  std::vector<LPARAM> KeyFunctionsRun() {
    std::vector<LPARAM> out;
    for (const EscapeCall& e : Port().escapes)
      if (e.code == IMEESC_EXECFUNCTION) out.push_back(e.value);
    return out;
  }
  SETTINGSBLOCK& sb() { return *Port().block; }
  TestContext ctx_;
  HWND ui_ = nullptr;
};

// A button counts only when it is both visible and placed; either flag alone is not enough for it
// to be on the bar.
int VisibleFunctionButtons(CToolBarWnd* bar) {
  int n = 0;
  for (int i = 0; i < kMaxFunctionButtons; ++i)
    if (bar->FunctionButton(i).Visible() && bar->FunctionButton(i).Placed()) ++n;
  return n;
}

int VisibleModeButtons(CToolBarWnd* bar) {
  int n = 0;
  for (int i = 0; i < kModeButtons; ++i) n += bar->ModeButton(i).Visible() ? 1 : 0;
  return n;
}

TEST_F(UiBarsTest, ButtonCountsOfTheToolBar) {
  sb().opt.buttonCount = 1;
  // The picture name is built on the function number in hexadecimal: 65 is 0x41, hence "B41"
  // below. The default set follows the same pattern, where 178 (0xB2) goes with "BB2".
  sb().opt.buttons[0] = 65;
  CToolBarWnd* bar = OpenToolBar();
  ASSERT_TRUE(bar && bar->bIsWindow());
  EXPECT_TRUE(IsWindowVisible(bar->Hwnd()));
  UpdateWindow(bar->Hwnd());
  EXPECT_EQ(VisibleModeButtons(bar), 4);
  EXPECT_EQ(VisibleFunctionButtons(bar), 1);
  EXPECT_STREQ(bar->FunctionButton(0).Bitmap(), "B41");
  RECT r{};
  GetWindowRect(bar->Hwnd(), &r);
  EXPECT_EQ(r.bottom - r.top, kToolBarThickness);
  // The right and bottom edges must equal the anchor from SetUp exactly, whatever width the single
  // function button gives the bar.
  EXPECT_EQ(r.right, 700);
  EXPECT_EQ(r.bottom, 500);
}

TEST_F(UiBarsTest, TheDefaultSetShowsTheNineButtonsThatRunTheirKeyFunctions) {
  sb().toolbar.paletteSize = 1;  // maximised: every configured button
  CToolBarWnd* bar = OpenToolBar();
  ASSERT_TRUE(bar);
  UpdateWindow(bar->Hwnd());
  ASSERT_EQ(VisibleFunctionButtons(bar), 9);
  // Listed in the order of kDefaultFunctionButtons, since both are compared by the same index. A
  // change to the default set has to be made here too.
  const char* names[9] = {"B22", "BB4", "BBC", "BB6", "BB2", "B41", "BB3", "B90", "BB0"};
  for (int i = 0; i < 9; ++i) {
    EXPECT_STREQ(bar->FunctionButton(i).Bitmap(), names[i]);
    EXPECT_EQ(bar->FunctionButton(i).Number(), kDefaultFunctionButtons[i]);
    // Checks that the picture exists in the resources; a button could otherwise carry the right
    // name and still draw nothing.
    EXPECT_TRUE(LoadUiBitmap(names[i]) != nullptr) << names[i];
  }
  // Each centre is worked out just before its click, and with no movement each press is a click.
  // Nine clicks must give nine escapes in button order, so one that runs twice or not at all shows
  // up in the size check.
  for (int i = 0; i < 9; ++i) PressMoveRelease(*bar, Centre(*bar, bar->FunctionButton(i)), 0, 0);
  std::vector<LPARAM> run = KeyFunctionsRun();
  ASSERT_EQ(run.size(), 9u);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(run[i], kDefaultFunctionButtons[i]);
}

TEST_F(UiBarsTest, SymbolInputShowsItsPictureWithTheFirstTwoButtonsHidden) {
  // The input mode is set before the bar opens, so its first layout already sees symbol input.
  ctx_.Edit([](LPINPUTCONTEXT, IMCPRIVATE* priv) { priv->inputMode = 4; });
  CToolBarWnd* bar = OpenToolBar();
  ASSERT_TRUE(bar);
  // The mode buttons are laid out while the bar paints, and UpdateWindow paints only when some
  // area is invalid. Without this call, the checks below could read an older layout.
  InvalidateRect(bar->Hwnd(), nullptr, FALSE);
  UpdateWindow(bar->Hwnd());
  EXPECT_STREQ(bar->ModeButton(2).Bitmap(), "BMBtn14");
  EXPECT_FALSE(bar->ModeButton(0).Visible());
  EXPECT_FALSE(bar->ModeButton(1).Visible());
  EXPECT_EQ(bar->ModeButton(2).GetRect().left, bar->ModeStrip().Rect().left)
      << "the third button stretches back to the first one's start";
  // Goes back to mode 1 on the same open bar, to show that the hidden buttons return with a
  // repaint and need no new window.
  ctx_.Edit([](LPINPUTCONTEXT, IMCPRIVATE* priv) { priv->inputMode = 1; });
  InvalidateRect(bar->Hwnd(), nullptr, FALSE);
  UpdateWindow(bar->Hwnd());
  EXPECT_TRUE(bar->ModeButton(0).Visible());
  EXPECT_STREQ(bar->ModeButton(2).Bitmap(), "BMBtn11");
}

TEST_F(UiBarsTest, ClickAndDragAreTwoAndThreePixels) {
  sb().opt.buttonCount = 2;
  sb().opt.buttons[0] = 178;
  sb().opt.buttons[1] = 65;
  CToolBarWnd* bar = OpenToolBar();
  ASSERT_TRUE(bar);
  UpdateWindow(bar->Hwnd());
  RECT before{};
  GetWindowRect(bar->Hwnd(), &before);
  // Two pixels is the largest movement that still counts as a click: the function runs and the bar
  // stays where it was.
  PressMoveRelease(*bar, Centre(*bar, bar->FunctionButton(0)), 2, 0);
  EXPECT_EQ(KeyFunctionsRun(), std::vector<LPARAM>{178}) << "two pixels: a click";
  RECT after{};
  GetWindowRect(bar->Hwnd(), &after);
  EXPECT_EQ(after.left, before.left);
  // Drops the recorded 178, so that the empty check after the drag sees only what the drag itself
  // ran.
  Port().Clear();
  // Three pixels upwards is the smallest drag. With the anchor at 500, the bar's bottom edge and
  // the saved position both become 497.
  PressMoveRelease(*bar, Centre(*bar, bar->FunctionButton(0)), 0, -3);
  EXPECT_TRUE(KeyFunctionsRun().empty()) << "three pixels: a drag runs nothing";
  GetWindowRect(bar->Hwnd(), &after);
  EXPECT_EQ(after.top, before.top - 3);
  EXPECT_EQ(sb().toolbar.palettePos[1], before.bottom - 3) << "the anchor follows the bar";
  // A release over another item than the pressed one runs nothing.
  Port().Clear();
  // Both centres are taken after the drag above, so they match the bar's new place.
  POINT a = Centre(*bar, bar->FunctionButton(0)), b = Centre(*bar, bar->FunctionButton(1));
  SetCursorPos(a.x, a.y);
  SendMessageW(bar->Hwnd(), WM_SETCURSOR, 0, MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN));
  bar->ScreenToClient(&b);
  // The press was on the first button and the release is on the second, with no move message
  // between them. What stops the function here is the change of button, not the drag distance.
  SendMessageW(bar->Hwnd(), WM_LBUTTONUP, 0, MAKELPARAM(b.x, b.y));
  Pump();
  EXPECT_TRUE(KeyFunctionsRun().empty());
}

TEST_F(UiBarsTest, SeeThroughStyleShapesTheBarAndTakesItsCursor) {
  CToolBarWnd* bar = OpenToolBar();
  ASSERT_TRUE(bar);
  // Changed while the bar is already open, so the new style only takes effect through the show and
  // redraw that follow.
  sb().opt.paletteBackground = 3;
  bar->ShowBar(SW_SHOWNOACTIVATE);
  bar->RenderAgain();
  // GetWindowRgn copies into a region that must already exist, so an empty one is made first. It
  // stays the test's own and is deleted at the end.
  HRGN region = CreateRectRgn(0, 0, 0, 0);
  int kind = GetWindowRgn(bar->Hwnd(), region);
  EXPECT_TRUE(kind == SIMPLEREGION || kind == COMPLEXREGION) << kind;
  HCURSOR cursor = reinterpret_cast<HCURSOR>(GetClassLongPtrW(bar->Hwnd(), GCLP_HCURSOR));
  EXPECT_EQ(cursor, LoadBarCursor(kCursorSeeThrough));
  EXPECT_NE(cursor, LoadCursor(nullptr, IDC_ARROW));
  sb().opt.paletteBackground = 0;
  bar->RenderAgain();
  // GetWindowRgn returns ERROR when the window has no region, so here that value is the expected
  // result: the bar is a plain rectangle again.
  EXPECT_EQ(GetWindowRgn(bar->Hwnd(), region), ERROR) << "no region any more";
  EXPECT_EQ(reinterpret_cast<HCURSOR>(GetClassLongPtrW(bar->Hwnd(), GCLP_HCURSOR)),
            LoadCursor(nullptr, IDC_ARROW));
  DeleteObject(region);
}

TEST_F(UiBarsTest, RegionsFromMasks) {
  HDC screen = GetDC(nullptr);
  HBITMAP white = CreateCompatibleBitmap(screen, 4, 3);
  HDC dc = CreateCompatibleDC(screen);
  HGDIOBJ old = SelectObject(dc, white);
  RECT all{0, 0, 4, 3};
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  // A bitmap can be selected into only one device context at a time, so it is taken out before the
  // function under test gets it.
  SelectObject(dc, old);
  // White pixels add nothing to the region, and a mask without any black pixel gives null instead
  // of an empty region.
  EXPECT_EQ(CPaletteCommonWnd::MakeRegionFromMask(screen, white, false), nullptr);
  HBITMAP black = CreateCompatibleBitmap(screen, 3, 2);
  old = SelectObject(dc, black);
  RECT small{0, 0, 3, 2};
  FillRect(dc, &small, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  SelectObject(dc, old);
  HRGN box = CPaletteCommonWnd::MakeRegionFromMask(screen, black, true);
  ASSERT_TRUE(box);
  // The border adds one pixel on each side: 1 + 3 + 1 = 5 wide and 1 + 2 + 1 = 4 high. The result
  // starts at 0, 0, and CreateRectRgn leaves out the right and bottom edges.
  HRGN expected = CreateRectRgn(0, 0, 5, 4);
  EXPECT_TRUE(EqualRgn(box, expected)) << "the 3 x 2 mask and its border: a 5 x 4 box";
  DeleteObject(expected);
  DeleteObject(box);
  EXPECT_EQ(CPaletteCommonWnd::MakeRegionFromMask(screen, nullptr, true), nullptr);
  DeleteDC(dc);
  DeleteObject(white);
  DeleteObject(black);
  ReleaseDC(nullptr, screen);
}

TEST_F(UiBarsTest, GuideBarKeysByKeyboardTypeLabelledFromTheStringTable) {
  struct Case {
    int32_t type;
    int keys;
  } cases[] = {{0x0D01, 15}, {0, 12}};
  for (const Case& c : cases) {
    sb().opt.keyboardType = c.type;
    // The flag sits in the shared settings, not in the window, so it outlives the window destroyed
    // at the end of each pass.
    sb().toolbar.keyGuideShown = 0;  // the last window left it open
    OpenToolBar();
    CFkeyGuideWnd* guide = OpenGuideBar();
    ASSERT_TRUE(guide && guide->bIsWindow());
    EXPECT_EQ(guide->KeyCount(), c.keys);
    uint16_t row[60];
    // The first fifteen entries are functions 8 to 22 and the rest are 0xFFFF, meaning no
    // function. With the Shift state selected further down, the first key finds 0xFFFF and its
    // button reports -1.
    for (int i = 0; i < 60; ++i) row[i] = uint16_t(i < 15 ? 8 + i : 0xFFFF);
    guide->SetKeyFunctions(row, 0);
    guide->Relayout();
    UpdateWindow(guide->Hwnd());
    int shown = 0;
    for (int k = 0; k < guide->KeyCount(); ++k) {
      CBarKeyButton& key = guide->KeyButton(k);
      shown += key.Visible() ? 1 : 0;
      EXPECT_EQ(key.Number(), 8 + k);
      wchar_t label[81] = {0};
      // The label of function n is string 2000 + n, so the first key reads string 2008. LoadString
      // returns the number of characters, and 0 means the string is missing.
      EXPECT_GT(LoadStringW(UiResourceModule(), UINT(2000 + key.Number()), label, 81), 0) << k;
    }
    EXPECT_EQ(shown, c.keys) << "a floating bar is long enough for all its keys";
    // A click on a key runs its key function.
    Port().Clear();
    PressMoveRelease(*guide, Centre(*guide, guide->KeyButton(1)), 0, 0);
    // The second key holds entry 1 of the row, which is 8 + 1 = 9.
    EXPECT_EQ(KeyFunctionsRun(), std::vector<LPARAM>{9});
    guide->SetKeyFunctions(row, 1);  // Shift: no functions
    EXPECT_EQ(guide->KeyButton(0).Number(), -1);
    // Each keyboard type gets a fresh UI window. ui_ is assigned again at once, so that TearDown
    // destroys the new window and not the old handle.
    DestroyWindow(ui_);
    ui_ = CreateUiWindow(ctx_.himc());
  }
}

// F1-F15 as during a conversion: menus whose names begin alike (F2, F4), conversions of one
// family (F5-F9), short names.
const uint16_t kConversionRow[60] = {
    176, 88,     16,     35,     12,     13,     14,     15,     11,     28,     159,    65,
    178, 180,    184,    0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF,
    0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF,
    0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF,
    0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};

// Cursor and clause moves: names that begin alike for five characters.
const uint16_t kEditingRow[60] = {
    2,      3,      4,      5,      52,     53,     54,     55,     50,     29,     30,     1,
    8,      9,      10,     0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF,
    0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF,
    0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF,
    0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};

// Takes the nearest monitor, so a window lying wholly off the screen still gets a work area to be
// compared with.
RECT WorkAreaOf(const RECT& r) {
  MONITORINFO mi{};
  // GetMonitorInfo fails unless the structure's size is filled in first.
  mi.cbSize = sizeof(mi);
  GetMonitorInfoW(MonitorFromRect(&r, MONITOR_DEFAULTTONEAREST), &mi);
  return mi.rcWork;
}

// What a person reads on the guide bar, measured with the font the bar paints with: the window
// (`painted`: the guide bar, or the tool bar drawing a shared line) inside its work area, every
// key shown inside the window, each label inside its button after the key cap (whole, or cut
// with the ellipsis), and different key functions never showing the same text.
void ExpectReadableGuide(CFkeyGuideWnd& guide, HWND painted, const std::string& form) {
  SCOPED_TRACE(form);
  RECT window{};
  GetWindowRect(painted, &window);
  RECT work = WorkAreaOf(window);
  EXPECT_GE(window.left, work.left);
  EXPECT_GE(window.top, work.top);
  EXPECT_LE(window.right, work.right);
  EXPECT_LE(window.bottom, work.bottom);
  RECT client{};
  GetClientRect(painted, &client);
  bool vertical = guide.Vertical() != 0;
  HDC dc = GetDC(painted);
  // Widths mean something only in the font the bar paints with, so the same font is created here.
  // The test owns it and deletes it below.
  HFONT font = guide.CreateBarFont();
  HGDIOBJ old = SelectObject(dc, font);
  std::vector<std::u16string> full, shown;
  for (int k = 0; k < guide.KeyCount(); ++k) {
    CBarKeyButton& key = guide.KeyButton(k);
    EXPECT_TRUE(key.Visible() && key.Placed()) << "F" << k + 1 << " is not shown";
    // A hidden key has already failed the check above; leaving it here avoids measuring a button
    // without a valid place.
    if (!key.Visible()) continue;
    BarRect r = key.GetRect();
    EXPECT_TRUE(r.left >= client.left && r.top >= client.top && r.right <= client.right &&
                r.bottom <= client.bottom)
        << "F" << k + 1 << " lies outside the bar";
    std::u16string label = KeyLabelText(2000, key.Number());
    // A function without a label has nothing to measure, and it also stays out of the comparison
    // of texts at the end.
    if (label.empty()) continue;
    const std::u16string& text = key.shownText;
    EXPECT_FALSE(text.empty()) << "F" << k + 1 << " shows no label";
    SIZE extent{};
    // The length is compared with the button's height on a vertical bar, where text runs
    // downwards, and with its width otherwise. A horizontal key from 0 to 80 leaves the text
    // columns 19 to 79, so at most 60 pixels.
    GetTextExtentPoint32W(dc, reinterpret_cast<const wchar_t*>(text.c_str()), int(text.size()), &extent);
    // The label starts after the key cap and ends before the button's bevel.
    if (vertical)
      EXPECT_LE(r.top + 13 + extent.cx, r.bottom - 1) << "F" << k + 1;
    else
      EXPECT_LE(r.left + 19 + extent.cx, r.right - 1) << "F" << k + 1;
    // Whole, or a start of the label and the ellipsis, or the ellipsis between a start (or
    // nothing) and an end of it.
    bool whole = text == label;
    size_t mark = text.find(u'\u2026');
    bool marked = false;
    // An ellipsis standing alone is not accepted, because it tells the reader nothing about the
    // key.
    if (mark != std::u16string::npos && text.size() > 1) {
      // Label ABCDEF shown as AB…F gives head AB and tail F: three characters, fewer than six,
      // matching the label's start and end, so it is a proper cut. With the ellipsis last, the
      // tail is empty and matches trivially.
      std::u16string head = text.substr(0, mark), tail = text.substr(mark + 1);
      marked = head.size() + tail.size() < label.size() && label.compare(0, head.size(), head) == 0 &&
               label.compare(label.size() - tail.size(), tail.size(), tail) == 0;
    }
    EXPECT_TRUE(whole || marked) << "F" << k + 1 << " is cut without a mark";
    EXPECT_EQ(key.textCut != 0, !whole) << "F" << k + 1 << ": the tip names a cut label";
    // Only keys with a label are stored, so the positions printed by the last check count labelled
    // keys and can differ from the F numbers.
    full.push_back(label);
    shown.push_back(text);
  }
  // Every pair is compared, but two keys with the same full label may show the same text; only
  // different labels must stay distinct.
  for (size_t i = 0; i < full.size(); ++i)
    for (size_t j = i + 1; j < full.size(); ++j)
      if (full[i] != full[j]) EXPECT_NE(shown[i], shown[j]) << "keys " << i << " and " << j << " read alike";
  // The old font goes back first, because a GDI object must not be deleted while it is selected.
  SelectObject(dc, old);
  DeleteObject(font);
  ReleaseDC(painted, dc);
}

TEST_F(UiBarsTest, EveryFormOfTheGuideBarFitsItsWorkAreaAndKeepsItsLabelsApart) {
  RECT work = WorkAreaRect();
  struct Form {
    const char* name;
    int32_t keyboard;
    int large;
    int vertical;
    int expanded;
    int docked;  // 0 floating, 1 alone at the bottom, 2 on one line with the tool bar
    const uint16_t* row;
  } forms[] = {
      {"12 keys", 7, 0, 0, 0, 0, kConversionRow},
      {"15 keys", 0x0D01, 0, 0, 0, 0, kConversionRow},
      {"12 large keys", 7, 1, 0, 0, 0, kConversionRow},
      {"15 large keys", 0x0D01, 1, 0, 0, 0, kConversionRow},
      {"expanded", 7, 0, 0, 1, 0, kConversionRow},
      {"vertical", 7, 0, 1, 0, 0, kConversionRow},
      {"vertical, large", 0x0D01, 1, 1, 0, 0, kConversionRow},
      {"docked", 7, 0, 0, 0, 1, kConversionRow},
      {"one line with the tool bar", 7, 0, 0, 0, 2, kConversionRow},
      {"15 keys, names alike", 0x0D01, 0, 0, 0, 0, kEditingRow},
      {"15 keys, names alike, vertical", 0x0D01, 0, 1, 0, 0, kEditingRow},
      {"15 keys, names alike, one line", 0x0D01, 0, 0, 0, 2, kEditingRow},
  };
  for (const Form& f : forms) {
    // Each form starts from reset settings, so nothing carries over from the previous one. The
    // values must be in place before the new UI window is created.
    ResetSettings();
    ResetTrayDockForTesting();
    AppBarClient().ForgetLastCombination();
    sb().opt.keyboardType = f.keyboard;
    sb().opt.buttonSize = f.large;
    sb().opt.buttonCount = -1;
    sb().toolbar.keyGuideVertical = f.vertical;
    sb().toolbar.notLoaded1608 = f.expanded;
    sb().toolbar.keyGuideTaskbar = 0;
    // Anchored near the far corner, where a long bar would run off the screen.
    sb().toolbar.keyGuidePos[0] = work.right - 20;
    sb().toolbar.keyGuidePos[1] = work.bottom - 20;
    sb().toolbar.keyGuideOneLine = f.docked == 2 ? 1 : 0;
    // Started before the windows exist, because docking is refused when there is no tray manager.
    if (f.docked) StartFakeTrayManager();
    DestroyWindow(ui_);
    ui_ = CreateUiWindow(ctx_.himc());
    CToolBarWnd* tool = OpenToolBar();
    ASSERT_TRUE(tool) << f.name;
    if (f.docked == 2) {
      // The tool bar docks first, on edge 3 (the bottom). When the guide bar then docks on the
      // same edge with the one-line setting on, the two combine.
      ASSERT_EQ(tool->DockToTaskBar(1, 3), 1);
    }
    CFkeyGuideWnd* guide = OpenGuideBar();
    ASSERT_TRUE(guide && guide->bIsWindow()) << f.name;
    guide->SetKeyFunctions(f.row, 0);
    if (f.docked) {
      ASSERT_EQ(guide->SetDocked(1, 3), 1) << f.name;
    }
    // Lays the keys out again with the functions and docking state set above, so the texts checked
    // below belong to this form and not to the bar's first layout.
    guide->Relayout();
    HWND painted = guide->Hwnd();
    if (f.docked == 2) {
      ASSERT_TRUE(guide->IsCombined()) << f.name;
      // A combined guide bar hides its own window and the tool bar draws its keys, so the
      // rectangles must be checked against the tool bar's window.
      painted = tool->Hwnd();
      tool->RenderAgain();
    }
    InvalidateRect(painted, nullptr, FALSE);
    Settle(painted);
    ExpectReadableGuide(*guide, painted, f.name);
    // Both bars are undocked while the fake tray manager still runs, so the next form starts
    // without a registered application bar.
    if (f.docked == 2) tool->DockToTaskBar(0, -1);
    if (f.docked) guide->SetDocked(0, -1);
    StopFakeTrayManager();
  }
}

// The ink of the labels as drawn: read back from the bar's window, every key's text lies in its
// label room (after the key cap, inside the bevel) and none of it outside.
TEST_F(UiBarsTest, GuideBarLabelsAreDrawnInsideTheirKeys) {
  RECT work = WorkAreaRect();
  for (int vertical = 0; vertical < 2; ++vertical) {
    SCOPED_TRACE(vertical ? "vertical" : "horizontal");
    ResetSettings();
    sb().opt.keyboardType = 7;
    // ResetSettings has also dropped the values from SetUp, so the ones that affect drawing are
    // written again.
    sb().opt.paletteBackground = 0;
    sb().opt.color32Fg = RGB(192, 192, 192);  // a face the text stands out from
    sb().toolbar.keyGuideVertical = vertical;
    sb().toolbar.keyGuideTaskbar = 0;
    sb().toolbar.keyGuidePos[0] = work.right - 20;
    sb().toolbar.keyGuidePos[1] = work.bottom - 20;
    DestroyWindow(ui_);
    ui_ = CreateUiWindow(ctx_.himc());
    OpenToolBar();
    // The pixels are read back from the screen, so a tool bar lying over the guide bar would spoil
    // them. The temporary lock lasts until the end of this statement and so covers the call.
    CUiPrivateLock(ui_)->toolBar->ShowBar(SW_HIDE);
    CFkeyGuideWnd* guide = OpenGuideBar();
    ASSERT_TRUE(guide && guide->bIsWindow());
    guide->SetKeyFunctions(kConversionRow, 0);
    // Raised above other windows for the same reason. The zeros for position and size are ignored
    // because of the NOMOVE and NOSIZE flags.
    SetWindowPos(guide->Hwnd(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    InvalidateRect(guide->Hwnd(), nullptr, FALSE);
    Settle(guide->Hwnd());
    RECT client{};
    GetClientRect(guide->Hwnd(), &client);
    int w = client.right, h = client.bottom;
    HDC dc = GetDC(guide->Hwnd());
    HDC mem = CreateCompatibleDC(dc);
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi.bmiHeader.biWidth = w;
    // A negative height makes the bitmap top-down: row 0 is the top line, so pixel (x, y) is at y
    // * w + x. At 32 bits per pixel the rows need no padding.
    bi.bmiHeader.biHeight = -h;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP dib = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(mem, dib);
    BitBlt(mem, 0, 0, w, h, dc, 0, 0, SRCCOPY);
    // GDI may batch its drawing, so the copy has to be finished before the bits are read directly
    // through memory.
    GdiFlush();
    const uint32_t* px = static_cast<const uint32_t*>(bits);
    COLORREF ink = GetSysColor(COLOR_BTNTEXT);
    // COLORREF keeps red in the lowest byte, while the bitmap keeps blue there, so the bytes are
    // swapped. Pure red is 0x0000FF as a COLORREF and 0xFF0000 as a pixel.
    uint32_t inkPixel = (uint32_t(GetRValue(ink)) << 16) | (uint32_t(GetGValue(ink)) << 8) | GetBValue(ink);
    for (int k = 0; k < guide->KeyCount(); ++k) {
      CBarKeyButton& key = guide->KeyButton(k);
      if (!key.Visible()) continue;
      // For a horizontal key from (0, 0) to (80, 20), the room below spans columns 19 to 78 and
      // rows 1 to 18. A vertical key has its cap on top, so there the text starts 13 rows down.
      BarRect r = key.GetRect();
      // The label room: after the key cap, inside the bevel.
      BarRect room = vertical ? BarRect{r.left + 1, r.top + 13, r.right - 1, r.bottom - 1}
                              : BarRect{r.left + 19, r.top + 1, r.right - 1, r.bottom - 1};
      int inside = 0, outside = 0;
      for (int y = r.top; y < r.bottom && y < h; ++y)
        for (int x = r.left; x < r.right && x < w; ++x) {
          // The top byte carries no colour and is masked off. Only pixels of exactly the text
          // colour count, so blended edge pixels are ignored on both sides of the boundary.
          if ((px[size_t(y) * size_t(w) + size_t(x)] & 0xFFFFFF) != inkPixel) continue;
          bool in = x >= room.left && x < room.right && y >= room.top && y < room.bottom;
          ++(in ? inside : outside);
        }
      EXPECT_GT(inside, 0) << "F" << k + 1 << " shows no text";
      // This also requires the key cap and bevel to contain no pixel of exactly the text colour,
      // since such a pixel would count as text outside the room.
      EXPECT_EQ(outside, 0) << "F" << k + 1 << " has text outside its label room";
    }
    SelectObject(mem, old);
    DeleteObject(dib);
    DeleteDC(mem);
    ReleaseDC(guide->Hwnd(), dc);
  }
}

// The tool bar with all its buttons, in each arrangement and size: inside its work area, its
// last function button followed at once by the end column (no empty stretch before it), and the
// mode buttons' pictures inside their buttons.
TEST_F(UiBarsTest, EveryFormOfTheToolBarFitsAndEndsAtItsLastButton) {
  RECT work = WorkAreaRect();
  struct Form {
    const char* name;
    int vertical;
    int large;
    int inputMode;  // 1 kanji input (four mode buttons), 4 symbol input (one wide picture)
  } forms[] = {{"horizontal", 0, 0, 1},        {"horizontal, large", 0, 1, 1}, {"vertical", 1, 0, 1},
               {"vertical, large", 1, 1, 1},   {"symbol input", 0, 0, 4},      {"symbol input, large", 0, 1, 4},
               {"symbol input, vertical", 1, 0, 4}};
  for (const Form& f : forms) {
    SCOPED_TRACE(f.name);
    ctx_.Edit([&](LPINPUTCONTEXT, IMCPRIVATE* p) { p->inputMode = f.inputMode; });
    ResetSettings();
    sb().opt.buttonCount = -1;
    sb().opt.buttonSize = f.large;
    sb().toolbar.paletteSize = 1;  // every configured button
    sb().toolbar.paletteVertical = f.vertical;
    // Placed close to the far corner, so a bar that grew to the right or downwards from here would
    // leave the work area.
    sb().toolbar.palettePos[0] = work.right - 10;
    sb().toolbar.palettePos[1] = work.bottom - 10;
    DestroyWindow(ui_);
    ui_ = CreateUiWindow(ctx_.himc());
    CToolBarWnd* bar = OpenToolBar();
    ASSERT_TRUE(bar);
    // Painted a few times and shown again, as a bar is: each paint lays the mode buttons out
    // again, each show the whole bar.
    for (int i = 0; i < 3; ++i) {
      // The last pass shows the bar again before painting, so the checks cover a layout that has
      // been through both paths and would reveal buttons drifting from one pass to the next.
      if (i == 2) bar->ShowBar(SW_SHOWNOACTIVATE);
      InvalidateRect(bar->Hwnd(), nullptr, FALSE);
      UpdateWindow(bar->Hwnd());
    }
    RECT window{};
    GetWindowRect(bar->Hwnd(), &window);
    RECT area = WorkAreaOf(window);
    EXPECT_TRUE(window.left >= area.left && window.top >= area.top && window.right <= area.right &&
                window.bottom <= area.bottom);
    int last = -1;
    for (int i = 0; i < kMaxFunctionButtons; ++i)
      if (bar->FunctionButton(i).Visible() && bar->FunctionButton(i).Placed()) last = i;
    ASSERT_EQ(last, 8) << "the nine buttons of the default set";
    BarRect end = bar->FunctionButton(last).GetRect();
    BarRect column = bar->TrayButton().GetRect();
    // Measured along the bar's direction. A last button ending at 300 with the end column at 302
    // gives 2 and passes; 303 would fail, and a negative value would mean an overlap.
    int gap = f.vertical ? column.top - end.bottom : column.left - end.right;
    EXPECT_GE(gap, 0);
    EXPECT_LE(gap, 2) << "an empty stretch before the end column";
    // Each mode button's picture lies inside the button, and the buttons do not overlap.
    BarRect previous{};
    bool any = false;
    for (int i = 0; i < kModeButtons; ++i) {
      CBarButton& mode = bar->ModeButton(i);
      // Hidden buttons and those without a picture are skipped and do not become `previous`, so in
      // symbol input the overlap check compares only buttons that are really drawn.
      if (!mode.Visible() || !mode.Bitmap() || !*mode.Bitmap()) continue;
      SIZE picture = BarBitmapSize(mode.Bitmap());
      BarRect r = mode.GetRect();
      // The button must exceed its picture by at least one pixel in width and two in height: a 16
      // x 16 picture needs a button of 17 x 18 or more.
      EXPECT_LE(picture.cx + 1, r.right - r.left) << mode.Bitmap();
      EXPECT_LE(picture.cy + 2, r.bottom - r.top) << mode.Bitmap();
      if (any) EXPECT_LE(f.vertical ? previous.bottom : previous.right, f.vertical ? r.top : r.left) << mode.Bitmap();
      previous = r;
      any = true;
    }
    // The function buttons follow the last mode button without an empty stretch.
    int first = -1;
    for (int i = 0; i < kMaxFunctionButtons && first < 0; ++i)
      if (bar->FunctionButton(i).Visible() && bar->FunctionButton(i).Placed()) first = i;
    ASSERT_GE(first, 0);
    BarRect next = bar->FunctionButton(first).GetRect();
    // `previous` still holds the last mode button that passed the loop above, which is the one
    // next to the function buttons.
    int between = f.vertical ? next.top - previous.bottom : next.left - previous.right;
    EXPECT_GE(between, 0);
    EXPECT_LE(between, 2) << "an empty stretch after the mode buttons";
    EXPECT_TRUE(bar->ModeButton(2).Visible()) << "the input-mode picture is shown";
    EXPECT_TRUE(bar->ModeButton(3).Visible()) << "the lock picture is shown";
  }
}

TEST_F(UiBarsTest, WithoutTrayManagerDockingIsRefusedAndTheBarFloats) {
  CToolBarWnd* bar = OpenToolBar();
  ASSERT_TRUE(bar);
  RECT before{};
  GetWindowRect(bar->Hwnd(), &before);
  // A refusal must leave no trace: the call returns 0, neither the window nor the settings say
  // docked, and the rectangle compared below is unchanged.
  EXPECT_EQ(bar->DockToTaskBar(1, -1), 0);
  EXPECT_FALSE(bar->IsDocked());
  EXPECT_EQ(sb().toolbar.paletteTaskbar, 0);
  // Even when the coordinator is asked directly, a refusal leaves no docked flag behind.
  EXPECT_EQ(bar->Dock(1, kBarKindToolBar, bar->Thickness(), 3), 0);
  EXPECT_FALSE(bar->IsDocked());
  RECT after{};
  GetWindowRect(bar->Hwnd(), &after);
  EXPECT_TRUE(EqualRect(&before, &after));
  // Tray docking without a tray manager or an indicator leaves the state off.
  ToggleTrayDock(ui_, CUiPrivateLock(ui_).Get());
  EXPECT_EQ(sb().toolbar.paletteState, 0);
}

TEST_F(UiBarsTest, TwoBarsOnOneEdgeWithOneLineShareOneApplicationBar) {
  StartFakeTrayManager();
  // Set before either bar is opened; it is what lets two bars docked on the same edge share one
  // line.
  sb().toolbar.keyGuideOneLine = 1;
  CToolBarWnd* bar = OpenToolBar();
  ASSERT_TRUE(bar);
  ASSERT_EQ(bar->DockToTaskBar(1, 3), 1);
  EXPECT_TRUE(bar->IsDocked());
  EXPECT_EQ(sb().toolbar.paletteTaskbar, 1);
  EXPECT_EQ(sb().toolbar.paletteTaskbarEdge, 3);
  CFkeyGuideWnd* guide = OpenGuideBar();
  ASSERT_TRUE(guide);
  EXPECT_EQ(guide->SetDocked(1, 3), 1);
  Pump();
  EXPECT_TRUE(guide->IsCombined());
  // Entry 0 is the tool bar's registration: it is the one left while the bars are combined, and
  // the one gone after the tool bar undocks.
  EXPECT_EQ(FakeTrayRegistered(), (std::set<int>{0})) << "the guide bar's own application bar is removed";
  EXPECT_FALSE(IsWindowVisible(guide->Hwnd())) << "the tool bar draws the line";
  RECT line{}, work = WorkAreaRect();
  GetWindowRect(bar->Hwnd(), &line);
  // The shared line takes the full width of the work area and rests on its bottom edge, unlike a
  // floating bar, which is placed by its saved corner.
  EXPECT_EQ(line.left, work.left);
  EXPECT_EQ(line.right, work.right);
  EXPECT_EQ(line.bottom, work.bottom);
  EXPECT_GT(bar->LineStart(), 0);
  // Undocking the tool bar gives the guide bar its own application bar back.
  EXPECT_EQ(bar->DockToTaskBar(0, -1), 1);
  EXPECT_FALSE(bar->IsDocked());
  EXPECT_EQ(FakeTrayRegistered().count(0), 0u);
}

}  // namespace
}  // namespace ovra::ui::testing
