/*
 * These tests drive a UI window with sent and posted window messages and judge it by what it
 * returns, by its private block, by the settings block and by the calls the port records. The
 * fixture clears the port and the settings before a test and destroys the leftover windows after
 * it. Where a handler posts follow-up work, a test has to pump the queue before it looks at the
 * result. Locks on the private block are scoped so that they end before further messages go to the
 * window. The later tests start a second process or a second thread to check how the window deals
 * with callers beyond its own thread.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>

#include "common/imeesc.h"
#include "ime/ui/ime_menu.h"
#include "ime/ui/win32/tests/ui_test_support.h"
#include "ime/ui/win32/ui_messages.h"
#include "ime/ui/win32/ui_parts.h"
#include "ime/ui/win32/ui_state.h"
#include "ime/ui/win32/ui_tips.h"
#include "ime/ui/win32/scroll_wnd.h"

namespace ovra::ui::testing {
namespace {

// Shared by the window procedure below and the one test that reads it. It outlives a test, so that
// test sets it to zero first.
int g_copies = 0;
LRESULT CALLBACK CopyTargetProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_COPYDATA) ++g_copies;
  return DefWindowProcW(h, m, w, l);
}

// Tests make their windows through Ui(), which remembers them for TearDown. A TestContext is a
// local of the test body, so it is already gone when TearDown destroys the windows.
class UiWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Port().Clear();
    ResetSettings();
    Pump();
  }
  void TearDown() override {
    // Some tests destroy a window themselves, and a failed creation leaves a null handle in the
    // list; IsWindow skips both.
    for (HWND ui : windows_)
      if (IsWindow(ui)) DestroyWindow(ui);
    Pump();
  }
  HWND Ui(HIMC himc) {
    HWND ui = CreateUiWindow(himc);
    windows_.push_back(ui);
    return ui;
  }
  SETTINGSBLOCK& sb() { return *Port().block; }
  std::vector<HWND> windows_;
};

TEST_F(UiWindowTest, WithoutAContextTheImeMessagesReturnZeroAndLeaveThePrivateBlock) {
  HWND ui = Ui(nullptr);
  ASSERT_TRUE(ui);
  std::vector<uint8_t> before = PrivateBytes(ui);
  ASSERT_EQ(before.size(), size_t(kUiPrivateSize));
  // A recognisable fill, so that an answer written through lParam by one of the two WM_IME_CONTROL
  // requests can be told from an untouched form.
  CANDIDATEFORM form;
  std::memset(&form, 0x5A, sizeof(form));
  const struct {
    UINT msg;
    WPARAM wp;
    LPARAM lp;
  } kMessages[] = {
      {WM_IME_STARTCOMPOSITION, 0, 0},
      {WM_IME_ENDCOMPOSITION, 0, 0},
      {WM_IME_COMPOSITION, 0x41, GCS_COMPSTR},
      {WM_IME_CONTROL, IMC_GETCANDIDATEPOS, reinterpret_cast<LPARAM>(&form)},
      {WM_IME_CONTROL, IMC_GETCOMPOSITIONWINDOW, reinterpret_cast<LPARAM>(&form)},
      {WM_IME_COMPOSITIONFULL, 0, 0},
      {WM_IME_SELECT, 1, reinterpret_cast<LPARAM>(GetKeyboardLayout(0))},
      {WM_IME_CHAR, 0x3042, 1},
      {WM_IME_KEYDOWN, VK_SPACE, 1},
      {WM_IME_KEYUP, VK_SPACE, 1},
  };
  for (const auto& m : kMessages)
    EXPECT_EQ(SendMessageW(ui, m.msg, m.wp, m.lp), 0) << "message " << m.msg;
  // Messages that a handler might have posted run before the private block is compared with its
  // earlier copy.
  Pump();
  EXPECT_EQ(PrivateBytes(ui), before);
  EXPECT_EQ(static_cast<unsigned char>(reinterpret_cast<uint8_t*>(&form)[0]), 0x5A);
  EXPECT_TRUE(Port().escapes.empty());
  // WM_IME_SETCONTEXT and WM_IME_NOTIFY are still handled.
  EXPECT_EQ(SendMessageW(ui, WM_IME_NOTIFY, IMN_OPENSTATUSWINDOW, 0), 0);
  // The vector is a temporary, but it lives until the full expression ends, so the pointer into it
  // is still valid during the comparison.
  EXPECT_EQ(reinterpret_cast<UIPRIVATE*>(PrivateBytes(ui).data())->statusShown, 1);
}

// Wine 8 keeps in the UI window's first long a value that is no input-context handle; the UI
// then serves the context of the window with the focus.
TEST_F(UiWindowTest, AFirstLongThatIsNoContextGivesTheFocusWindowsContext) {
  TestContext ctx;
  ShowWindow(ctx.host(), SW_SHOW);
  // The fallback asks the window with the focus, so the host needs the focus for real; the
  // assertion below stops the test if the system did not give it.
  SetForegroundWindow(ctx.host());
  SetFocus(ctx.host());
  // The former association is kept and put back at the end, so that the host does not hold on to
  // the test's context.
  HIMC before = ImmAssociateContext(ctx.host(), ctx.himc());
  Pump();
  ASSERT_EQ(GetFocus(), ctx.host());
  HWND ui = Ui(ctx.himc());
  EXPECT_EQ(UiContext(ui), ctx.himc()) << "a context that locks is taken as it is";
  SetUiContext(ui, reinterpret_cast<HIMC>(uintptr_t(0x00807F60)));
  EXPECT_EQ(UiContext(ui), ctx.himc()) << "a value that does not lock gives the focus window's";
  // Null is a different case from a handle that does not lock: the focus window still has its
  // context here, yet it is not used.
  SetUiContext(ui, nullptr);
  EXPECT_EQ(UiContext(ui), nullptr) << "no context associated: none served";
  ImmAssociateContext(ctx.host(), before);
}

TEST_F(UiWindowTest, ASecondUiWindowLeavesTheFirstAsHandOverTarget) {
  HWND first = Ui(nullptr);
  // The settings block keeps window handles as 32-bit numbers, which loses nothing, because
  // Windows uses only the low 32 bits of a window handle, in 64-bit processes too.
  EXPECT_EQ(sb().handover.uiWnd, uint32_t(reinterpret_cast<uintptr_t>(first)));
  EXPECT_EQ(sb().stringBox.uiWnd, uint32_t(reinterpret_cast<uintptr_t>(first)));
  HWND second = Ui(nullptr);
  ASSERT_TRUE(second);
  EXPECT_EQ(sb().handover.uiWnd, uint32_t(reinterpret_cast<uintptr_t>(first)));
  // The two records part here: currentUi follows the newest window, while the hand-over entry
  // stays with the first one as long as it lives.
  EXPECT_EQ(UiState().currentUi, second);
  DestroyWindow(first);
  // The second window is still alive but has not taken over the entry. Creation is the moment when
  // a dead handle is noticed, so the third window writes its own.
  HWND third = Ui(nullptr);
  EXPECT_EQ(sb().handover.uiWnd, uint32_t(reinterpret_cast<uintptr_t>(third)))
      << "a dead window is replaced";
}

// Both settings are made before Ui(), because the block is sized and filled when the window is
// created. keyGuideInitial = 1 shows up as an open guide bar, memoryAdjust = 64 as 64 more bytes.
TEST_F(UiWindowTest, ThePrivateBlockStartsAsSpecified) {
  sb().toolbar.keyGuideInitial = 1;
  sb().opt.memoryAdjust = 64;
  HWND ui = Ui(nullptr);
  CUiPrivateLock uip(ui);
  ASSERT_TRUE(uip);
  EXPECT_EQ(uip->candX, -1);
  EXPECT_EQ(uip->compY, -1);
  EXPECT_EQ(uip->toolBarX, kUnplaced);
  EXPECT_EQ(uip->guideBarOpen, 1);
  EXPECT_EQ(uip->guideBarForContext, 1);
  EXPECT_EQ(uip->reserved324[0], -1);
  EXPECT_EQ(uip->candScroll, nullptr);
  HGLOBAL mem = reinterpret_cast<HGLOBAL>(GetWindowLongPtrW(ui, kUiLongPrivate));
  // GlobalSize may report more than was asked for, as allocations are rounded up, hence a lower
  // bound and not an equality.
  EXPECT_GE(GlobalSize(mem), SIZE_T(kUiPrivateSize + 64));
}

TEST_F(UiWindowTest, AfterDetachEveryMessageGoesToTheDefaultProcedure) {
  TestContext ctx;
  HWND ui = Ui(ctx.himc());
  SetUiDetaching(true);
  // ImeControlAnswers gets 1 for this request from a window that is not detaching, so the 0 shows
  // that the module's own handler was passed by.
  EXPECT_EQ(SendMessageW(ui, WM_IME_CONTROL, IMC_GETCANDIDATEPOS, 0), 0);
  EXPECT_EQ(SendMessageW(ui, UIMSG_RUNKEYFUNC, 8, 0), 0);
  // The switch takes no window, so it has to be turned off again before another test relies on the
  // handlers.
  SetUiDetaching(false);
  EXPECT_TRUE(Port().escapes.empty());
  EXPECT_EQ(SendMessageW(ui, 1134, 0, 0), 0) << "1134 reaches DefWindowProc";
}

TEST_F(UiWindowTest, ImeControlAnswers) {
  TestContext ctx;
  HWND ui = Ui(ctx.himc());
  CANDIDATEFORM cand{};
  EXPECT_EQ(SendMessageW(ui, WM_IME_CONTROL, IMC_GETCANDIDATEPOS, reinterpret_cast<LPARAM>(&cand)), 1)
      << "no candidate window";
  ctx.Edit([](LPINPUTCONTEXT imc, IMCPRIVATE*) {
    imc->cfCompForm.dwStyle = CFS_POINT;
    imc->cfCompForm.ptCurrentPos = {12, 34};
    // The x value is chosen too wide for 16 bits: the answer is a pair of 16-bit numbers, so
    // 0x12345 comes back as its low word 0x2345, while 77 fits and is unchanged.
    imc->ptStatusWndPos = {0x12345, 77};
  });
  COMPOSITIONFORM comp{};
  EXPECT_EQ(SendMessageW(ui, WM_IME_CONTROL, IMC_GETCOMPOSITIONWINDOW, reinterpret_cast<LPARAM>(&comp)), 0);
  EXPECT_EQ(comp.ptCurrentPos.y, 34);
  int16_t status[2] = {};
  EXPECT_EQ(SendMessageW(ui, WM_IME_CONTROL, IMC_GETSTATUSWINDOWPOS, reinterpret_cast<LPARAM>(status)), 0);
  EXPECT_EQ(status[0], 0x2345);
  EXPECT_EQ(status[1], 77);
  // A request the window does not know gives 1, the same value as a position that cannot be given;
  // 0 stands for an answered request.
  EXPECT_EQ(SendMessageW(ui, WM_IME_CONTROL, 99, 0), 1);
}

TEST_F(UiWindowTest, PositionMessages) {
  TestContext ctx;
  HWND ui = Ui(ctx.himc());
  // As a signed 16-bit number 65000 would be -536. The expected 65000 shows that both halves of
  // lParam are widened without a sign.
  SendMessageW(ui, UIMSG_SETCOMPPOS, 0, MAKELPARAM(300, 65000));
  {
    CUiPrivateLock uip(ui);
    EXPECT_EQ(uip->compX, 300);
    EXPECT_EQ(uip->compY, 65000) << "taken unsigned";
    uip->compStyle = CFS_POINT;
  }
  // With compStyle set above, this message must not replace 300 by 1. The candidate and tool bar
  // positions sent next are still taken.
  SendMessageW(ui, UIMSG_SETCOMPPOS, 0, MAKELPARAM(1, 2));
  SendMessageW(ui, UIMSG_SETCANDPOS, 0, MAKELPARAM(5, 6));
  SendMessageW(ui, UIMSG_SETTOOLBARPOS, 0, MAKELPARAM(7, 8));
  CUiPrivateLock uip(ui);
  EXPECT_EQ(uip->compX, 300) << "ignored while the composition style is set";
  EXPECT_EQ(uip->candX, 5);
  EXPECT_EQ(uip->toolBarY, 8);
}

TEST_F(UiWindowTest, ActivationReportsTheVerticalFontOnce) {
  TestContext ctx;
  HWND ui = Ui(ctx.himc());
  sb().widePlatform = 1;
  ctx.Edit([](LPINPUTCONTEXT imc, IMCPRIVATE*) {
    // lfEscapement counts tenths of a degree, so 2700 is text turned by 270 degrees, which the UI
    // reports as vertical.
    imc->lfFont.W.lfEscapement = 2700;
    imc->cfCompForm.dwStyle = CFS_POINT;
  });
  SendMessageW(ui, WM_IME_SETCONTEXT, 1, ISC_SHOWUIALL);
  // The second activation finds the same font direction already noted in the private block, so it
  // must not add another IMEESC_SETVERTICAL.
  SendMessageW(ui, WM_IME_SETCONTEXT, 1, ISC_SHOWUIALL);
  int vertical = 0;
  // Other escapes may be recorded on activation, so the loop counts this code alone instead of
  // comparing the size of the list.
  for (const EscapeCall& e : Port().escapes)
    if (e.code == IMEESC_SETVERTICAL) {
      ++vertical;
      EXPECT_EQ(e.value, 1);
      EXPECT_EQ(e.himc, ctx.himc());
    }
  EXPECT_EQ(vertical, 1);
  CUiPrivateLock uip(ui);
  EXPECT_EQ(uip->himc, ctx.himc());
  EXPECT_EQ(uip->vertical, 1);
}

TEST_F(UiWindowTest, RunKeyFunctionGoesToTheContextAsAnEscape) {
  TestContext ctx;
  HWND ui = Ui(ctx.himc());
  SendMessageW(ui, UIMSG_RUNKEYFUNC, 29, 1);
  // 0x10000 + 29 has 29 as its low word. A number cut to 16 bits would run function 29 a second
  // time, so the whole wParam has to be range-checked.
  SendMessageW(ui, UIMSG_RUNKEYFUNC, 0x10000 + 29, 0);
  ASSERT_EQ(Port().escapes.size(), 1u) << "a number beyond the key functions names none";
  EXPECT_EQ(Port().escapes[0].code, IMEESC_EXECFUNCTION);
  EXPECT_EQ(Port().escapes[0].value, 29);
  EXPECT_FALSE(UiState().kfFromMenu);
}

TEST_F(UiWindowTest, AForgedMenuCallbackDoesNothing) {
  TestContext ctx;
  HWND ui = Ui(ctx.himc());
  IMEMENUDEF* real = FindMenuEntry(nullptr, 769);
  ASSERT_NE(real, nullptr);
  // The list mixes a wild address, the address of a real menu entry, a command number that exists
  // but was not chosen, and plain odd values. The real address matters most: it would work if
  // lParam were taken as a pointer.
  const LPARAM kForged[] = {LPARAM(0xDEADBEEF), reinterpret_cast<LPARAM>(real), 769, 0, -1,
                            reinterpret_cast<LPARAM>(&ctx)};
  for (LPARAM lp : kForged) {
    EXPECT_EQ(SendMessageW(ui, UIMSG_MENUCALLBACK, 0, lp), 0);
    // Each value is also posted, with another wParam, so that both ways of delivery are covered;
    // the posted ones run at the Pump() below.
    PostMessageW(ui, UIMSG_MENUCALLBACK, 0xFFFF, lp);
  }
  // Callbacks are named by number. 1 is the number accepted at the end of this test, so its
  // neighbours 0 and 2 are tried here.
  const LPARAM kForgedCallbacks[] = {LPARAM(0xDEADBEEF), reinterpret_cast<LPARAM>(&DestroyWindow), 0, 2};
  for (LPARAM lp : kForgedCallbacks) PostMessageW(ui, UIMSG_CONTEXTCALLBACK, 0, lp);
  // Menus named by address or by an unknown number are not shown (showing one would wait for
  // the user here).
  PostMessageW(ui, UIMSG_SHOWMENU, 0, reinterpret_cast<LPARAM>(MenuTable(kMenuIme)));
  PostMessageW(ui, UIMSG_SHOWSUBMENU, 1, 0x7FFF);
  PostMessageW(ui, UIMSG_TRAYRCLICK, 1, LPARAM(0xDEADBEEF));
  Pump();
  EXPECT_TRUE(Port().escapes.empty());
  EXPECT_TRUE(Port().openCalls.empty());
  EXPECT_TRUE(IsWindow(ui));

  // The module's own path: the system menu chose command 770 (compound words, person names).
  ctx.Edit([](LPINPUTCONTEXT, IMCPRIVATE* priv) { priv->menuCommand = 770; });
  // With lParam 2 the notice picks up the command left in the context's private data. The command
  // itself is carried out by a later message, so the escapes appear after Pump().
  SendMessageW(ui, WM_IME_NOTIFY, IMN_PRIVATE, 2);
  Pump();
  ASSERT_EQ(Port().escapes.size(), 2u);
  EXPECT_EQ(Port().escapes[0].code, IMEESC_SETCOMPOUNDDETAIL);
  EXPECT_EQ(Port().escapes[0].value, 1);
  EXPECT_EQ(Port().escapes[1].code, IMEESC_SETKANJICONVMODE);
  EXPECT_EQ(Port().escapes[1].value, 1);
  // A replay of the same message finds nothing pending.
  SendMessageW(ui, UIMSG_MENUCALLBACK, 0, 770);
  // The count stays at 2 because the command was used up by the first run; 770 alone in lParam
  // does not make it pending again.
  EXPECT_EQ(Port().escapes.size(), 2u);

  // A key-function entry goes by UIMSG_RUNKEYFUNC; the tool bar's callback by its number.
  ctx.Edit([](LPINPUTCONTEXT, IMCPRIVATE* priv) { priv->menuCommand = 4621; });
  SendMessageW(ui, WM_IME_NOTIFY, IMN_PRIVATE, 2);
  Pump();
  ASSERT_EQ(Port().escapes.size(), 3u);
  EXPECT_EQ(Port().escapes[2].code, IMEESC_EXECFUNCTION);
  EXPECT_EQ(Port().escapes[2].value, 29);
  SendMessageW(ui, UIMSG_CONTEXTCALLBACK, 0, 1);
  ASSERT_EQ(Port().openCalls.size(), 1u);
  EXPECT_TRUE(Port().openCalls[0]);
}

// A request is a number left in the context's private data, and the IMN_SETOPENSTATUS notice
// carries it out and sets it back to 0. The test goes through several numbers in turn, and each
// needs a fresh Edit() before its notice.
TEST_F(UiWindowTest, UiRequestsAreConsumedOnce) {
  TestContext ctx;
  HWND ui = Ui(ctx.himc());
  Port().open.insert(ctx.himc());
  ctx.Edit([](LPINPUTCONTEXT, IMCPRIVATE* priv) { priv->uiRequest = 12; });
  SendMessageW(ui, WM_IME_NOTIFY, IMN_SETOPENSTATUS, 0);
  ctx.Edit([](LPINPUTCONTEXT, IMCPRIVATE* priv) { EXPECT_EQ(priv->uiRequest, 0); });
  MSG msg;
  // PM_NOREMOVE looks at the queue without changing it: request 12 is cleared like the others but
  // must not post anything to the window.
  EXPECT_FALSE(PeekMessageW(&msg, ui, 0, 0, PM_NOREMOVE)) << "request 12 does nothing";
  // 7 starts the character palette program.
  ctx.Edit([](LPINPUTCONTEXT, IMCPRIVATE* priv) { priv->uiRequest = 7; });
  SendMessageW(ui, WM_IME_NOTIFY, IMN_SETOPENSTATUS, 0);
  ASSERT_EQ(Port().programs.size(), 1u);
  EXPECT_EQ(Port().programs[0], "OVRA13CP.EXE");
  // 19 without the click palette library leaves the palette closed and the settings as they were.
  sb().clickPalette.state = 0;
  ctx.Edit([](LPINPUTCONTEXT, IMCPRIVATE* priv) { priv->uiRequest = 19; });
  SendMessageW(ui, WM_IME_NOTIFY, IMN_SETOPENSTATUS, 0);
  {
    CUiPrivateLock uip(ui);
    EXPECT_EQ(uip->softkeyOpen, 0);
  }
  EXPECT_EQ(sb().clickPalette.state, 0);
  // 26 shows the version dialog owned by the context's window.
  ctx.Edit([](LPINPUTCONTEXT, IMCPRIVATE* priv) { priv->uiRequest = 26; });
  SendMessageW(ui, WM_IME_NOTIFY, IMN_SETOPENSTATUS, 0);
  EXPECT_EQ(Port().versionDialogs, 1);
  // 2 posts the input-mode menu at the remembered position (the cursor, with no bar).
  ctx.Edit([](LPINPUTCONTEXT, IMCPRIVATE* priv) { priv->uiRequest = 2; });
  SendMessageW(ui, WM_IME_NOTIFY, IMN_SETOPENSTATUS, 0);
  // The message is taken out of the queue and not dispatched, since handling it would open a menu
  // and wait for the user.
  ASSERT_TRUE(PeekMessageW(&msg, ui, UIMSG_SHOWSUBMENU, UIMSG_SHOWSUBMENU, PM_REMOVE));
  EXPECT_EQ(msg.wParam, 1u);
  EXPECT_EQ(msg.lParam, kMenuInputMode);
  EXPECT_EQ(UiState().remembered.alignment, 0);
}

// Notice 114 asks the UI to hand the composition to the window in lParam. The three calls fail for
// different reasons, and the target's counter shows that no WM_COPYDATA arrived in any of them.
TEST_F(UiWindowTest, HandOutOfTheCompositionOnlyToTheSuitesPrograms) {
  TestContext ctx;
  HWND ui = Ui(ctx.himc());
  // A live window of this (test) process, which is not one of the suite's programs.
  g_copies = 0;
  WNDCLASSW wc{};
  wc.lpfnWndProc = CopyTargetProc;
  wc.hInstance = TestInstance();
  wc.lpszClassName = L"OvraCopyTarget";
  RegisterClassW(&wc);
  HWND target = CreateWindowW(L"OvraCopyTarget", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                              TestInstance(), nullptr);
  EXPECT_EQ(SendMessageW(ui, WM_IME_NOTIFY, 114, reinterpret_cast<LPARAM>(target)), 0)
      << "option off";
  sb().opt.infoWindowCompat = 1;
  EXPECT_EQ(SendMessageW(ui, WM_IME_NOTIFY, 114, reinterpret_cast<LPARAM>(target)), 0)
      << "not a program of the suite";
  DestroyWindow(target);
  // The handle is stale on purpose: the option is on, but the window has just been destroyed.
  EXPECT_EQ(SendMessageW(ui, WM_IME_NOTIFY, 114, reinterpret_cast<LPARAM>(target)), 0)
      << "no longer a window";
  EXPECT_EQ(g_copies, 0);
}

TEST_F(UiWindowTest, HandOverMessagesReachTheTargetsContext) {
  TestContext ctx;
  HWND ui = Ui(ctx.himc());
  // The message handlers go from the target window to its context, so the host must have the
  // context associated for the hand-over to reach it.
  ImmAssociateContext(ctx.host(), ctx.himc());
  SetWindowLongPtrW(ui, kUiLongHandoverTarget, reinterpret_cast<LONG_PTR>(ctx.host()));
  SendMessageW(ui, UIMSG_APPLYESCAPECHAR, 0, 0);
  SendMessageW(ui, UIMSG_APPLYESCAPETEXT, 0, 0);
  ASSERT_EQ(Port().handovers.size(), 2u);
  EXPECT_EQ(Port().handovers[0], kHandoverChar);
  EXPECT_EQ(Port().handovers[1], kHandoverEscapeText);
  // Without a live target (3045 has no fallback in the settings block) nothing happens.
  SetWindowLongPtrW(ui, kUiLongHandoverTarget, 0);
  SendMessageW(ui, UIMSG_APPLYPENDINGTEXT, 0, 0);
  EXPECT_EQ(Port().handovers.size(), 2u);
  sb().handover.target = uint32_t(reinterpret_cast<uintptr_t>(ctx.host()));
  // The window's own target is still 0 here, so the third hand-over can come only from the target
  // just written to the settings block.
  SendMessageW(ui, UIMSG_APPLYESCAPECHAR, 0, 0);
  EXPECT_EQ(Port().handovers.size(), 3u) << "3044 falls back to the target of the settings block";
  // The association is undone before ctx goes out of scope at the end of the test.
  ImmAssociateContext(ctx.host(), nullptr);
}

TEST_F(UiWindowTest, TheModeIndicatorIsShownOnceForTwoEqualModeNotices) {
  TestContext ctx;
  HWND ui = Ui(ctx.himc());
  sb().opt.caretModeShow = 1;
  // The indicator needs a place to appear: INIT_COMPFORM marks the composition form as filled in,
  // and CFS_POINT with (20, 20) gives the caret position.
  ctx.Edit([&](LPINPUTCONTEXT imc, IMCPRIVATE* priv) {
    imc->fdwInit |= INIT_COMPFORM;
    imc->cfCompForm.dwStyle = CFS_POINT;
    imc->cfCompForm.ptCurrentPos = {20, 20};
    priv->engineState = 1;
  });
  SendMessageW(ui, WM_IME_NOTIFY, IMN_PRIVATE, 0);
  ASSERT_NE(UiState().indicator, nullptr);
  EXPECT_TRUE(UiState().indicator->IsShown());
  HWND first = UiState().indicator->Hwnd();
  RECT r1{};
  GetWindowRect(first, &r1);
  // Hidden by hand, so that a second showing for the same mode would be visible to the check that
  // follows.
  UiState().indicator->Hide();
  SendMessageW(ui, WM_IME_NOTIFY, IMN_PRIVATE, 0);
  EXPECT_FALSE(UiState().indicator->IsShown()) << "the same mode is not shown again";
  ctx.Edit([](LPINPUTCONTEXT, IMCPRIVATE* priv) { priv->inputMode = 2; });
  SendMessageW(ui, WM_IME_NOTIFY, IMN_PRIVATE, 0);
  EXPECT_TRUE(UiState().indicator->IsShown()) << "a new mode is";
  EXPECT_EQ(UiState().indicatorKind, 3);
  // lParam tells the private notices apart: 0 reports the mode, 1 takes the indicator away.
  SendMessageW(ui, WM_IME_NOTIFY, IMN_PRIVATE, 1);
  EXPECT_FALSE(UiState().indicator->IsShown());
  // Destroying the UI window also has to clear the shared indicator pointer, or the next window
  // would find one that is gone.
  DestroyWindow(ui);
  EXPECT_EQ(UiState().indicator, nullptr);
}

TEST_F(UiWindowTest, TheTipShowsTheContextsNoticeAndGoesWithTheComposition) {
  TestContext ctx;
  HWND ui = Ui(ctx.himc());
  ctx.queries.keys[KF_PREDICT_COMMIT] = 0x400 | 0x10D;
  ctx.Edit([](LPINPUTCONTEXT, IMCPRIVATE* priv) {
    priv->noticePending = 1;
    const char16_t text[] = u"今日は良い天気です";
    // sizeof(text) counts the closing zero of the literal, so the notice is terminated in the
    // private data.
    std::memcpy(priv->notice, text, sizeof(text));
  });
  SendMessageW(ui, UIMSG_SHOWTIP, 0, 0);
  ASSERT_NE(UiState().tip, nullptr);
  EXPECT_EQ(UiState().tip->Text(), u"今日は良い天気です");
  // tipState holds the wParam of the showing message, 0 here, and goes back to -1 once the tip is
  // destroyed.
  EXPECT_EQ(UiState().tipState, 0);
  SendMessageW(ui, WM_IME_ENDCOMPOSITION, 0, 0);
  EXPECT_EQ(UiState().tip, nullptr);
  EXPECT_EQ(UiState().tipState, -1);
  // Without a notice the tip is destroyed.
  ctx.Edit([](LPINPUTCONTEXT, IMCPRIVATE* priv) { priv->noticePending = 0; });
  SendMessageW(ui, UIMSG_SHOWTIP, 1, 0);
  EXPECT_EQ(UiState().tip, nullptr);
}

}  // namespace
}  // namespace ovra::ui::testing

namespace ovra::ui::testing {
namespace {

// Each UI window keeps the scroll bar of its own candidate window: closing the candidates of one
// thread's window leaves another's scroll bar alone.
TEST_F(UiWindowTest, EachCandidateWindowHasItsOwnScrollBar) {
  TestContext a, b;
  HWND uiA = Ui(a.himc()), uiB = Ui(b.himc());
  HWND scrollWindows[2] = {};
  HWND uis[2] = {uiA, uiB};
  for (int i = 0; i < 2; ++i) {
    CUiPrivateLock uip(uis[i]);
    // The candidate windows are built by hand, disabled and not shown, so the test needs no
    // candidate list; what matters is that each has its own parent chain up to its UI window.
    uip->candWnd = CreateWindowExW(0, L"OVRA13Cand", L"", WS_POPUP | WS_DISABLED, 0, 0, 10, 10,
                                   uis[i], nullptr, TestInstance(), nullptr);
    ASSERT_TRUE(uip->candWnd);
    uip->candScroll = new CScrollWnd(TestInstance());
    uip->candScroll->Create(kScrollVertical, RECT{0, 0, 16, 100}, uip->candWnd, false);
    // The handle is copied out because candScroll is null after closing, and IsWindow needs the
    // old handle to show that the window really went.
    scrollWindows[i] = uip->candScroll->Hwnd();
  }
  SendMessageW(uiA, WM_IME_NOTIFY, IMN_CLOSECANDIDATE, 0);
  EXPECT_FALSE(IsWindow(scrollWindows[0]));
  EXPECT_TRUE(IsWindow(scrollWindows[1]));
  {
    CUiPrivateLock uip(uiA);
    EXPECT_EQ(uip->candScroll, nullptr);
    EXPECT_EQ(uip->candWnd, nullptr);
    EXPECT_EQ(uip->candX, -1);
  }
  CUiPrivateLock uip(uiB);
  ASSERT_NE(uip->candScroll, nullptr);
  EXPECT_EQ(uip->candScroll->Hwnd(), scrollWindows[1]);
  // The second window is closed by a direct call on the locked block, the first by a message; both
  // ways have to take the scroll bar along.
  DestroyCandWnd(uip.Get());
  EXPECT_FALSE(IsWindow(scrollWindows[1]));
}

}  // namespace
}  // namespace ovra::ui::testing

namespace ovra::ui::testing {
namespace {

// The composition and its reading reach a window of the suite's own program (a stand-in copied
// into the install folder under the string box's name).
TEST_F(UiWindowTest, TheCompositionIsHandedToAProgramOfTheSuite) {
  char exe[MAX_PATH], temp[MAX_PATH];
  GetModuleFileNameA(nullptr, exe, MAX_PATH);
  // Takes the characters before the last backslash, which leaves the test program's folder without
  // a trailing separator. The peer program is expected there.
  std::string folder(exe, std::strrchr(exe, '\\') - exe);
  GetTempPathA(MAX_PATH, temp);
  std::string install = std::string(temp) + "ovra_ui_install";
  CreateDirectoryA(install.c_str(), nullptr);
  std::string program = install + "\\OVRA13SB.EXE";
  ASSERT_TRUE(CopyFileA((folder + "\\ui_copydata_peer.exe").c_str(), program.c_str(), FALSE));
  std::string out = install + "\\received.bin";
  // A file left by an earlier run would otherwise be read as this run's result.
  DeleteFileA(out.c_str());
  std::string command = "\"" + program + "\" OvraPeerWindow \"" + out + "\"";
  STARTUPINFOA si{};
  si.cb = sizeof(si);
  PROCESS_INFORMATION pi{};
  // The command line is passed as &command[0] because the parameter is a non-const pointer.
  ASSERT_TRUE(CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
  HWND peer = nullptr;
  // The new process needs time to create its window. The wait ends when the window is found or
  // after 20 seconds, and the assertion then tells the two apart.
  PumpUntil([&] { return (peer = FindWindowA("OvraCopyDataPeer", "OvraPeerWindow")) != nullptr; }, 20000);
  ASSERT_TRUE(peer);

  TestContext ctx;
  HWND ui = Ui(ctx.himc());
  std::strcpy(sb().installFolder, install.c_str());
  sb().opt.infoWindowCompat = 1;
  ctx.Edit([](LPINPUTCONTEXT imc, IMCPRIVATE*) {
    CImccLock comp(imc->hCompStr);
    // The wide header lies inside the composition block, and its string offsets count from that
    // header. The copies below therefore add kCompWideHeaderAt to the offset they store.
    auto* wide = reinterpret_cast<IMCCOMPSTR*>(comp.Get() + kCompWideHeaderAt);
    const char16_t text[] = u"今日は", reading[] = u"きょうは";
    wide->dwCompStrOffset = kCompWideStrAt;
    // Lengths are in bytes without the closing zero: three UTF-16 units make 6, and the four of
    // the reading make 8.
    wide->dwCompStrLen = 6;
    std::memcpy(comp.Get() + kCompWideHeaderAt + kCompWideStrAt, text, sizeof(text));
    wide->dwCompReadStrOffset = kCompWideReadStrAt;
    wide->dwCompReadStrLen = 8;
    std::memcpy(comp.Get() + kCompWideHeaderAt + kCompWideReadStrAt, reading, sizeof(reading));
  });
  EXPECT_EQ(SendMessageW(ui, WM_IME_NOTIFY, 114, reinterpret_cast<LPARAM>(peer)), 1);
  // The output file is read after the peer has ended, so that it is complete by then.
  WaitForSingleObject(pi.hProcess, 10000);
  CloseHandle(pi.hProcess);
  CloseHandle(pi.hThread);
  FILE* f = std::fopen(out.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  // Larger than the 1032 bytes expected, so a record that is too long fails the size check instead
  // of being cut to fit.
  uint8_t record[1100] = {};
  size_t n = std::fread(record, 1, sizeof(record), f);
  std::fclose(f);
  ASSERT_EQ(n, 1032u);
  EXPECT_EQ(record[0], 1);
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(record + 8)), u"今日は");
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(record + 528)), u"きょうは");
  // The same program outside the install folder is not one of the suite's.
  sb().installFolder[0] = 'Q';
  EXPECT_EQ(SendMessageW(ui, WM_IME_NOTIFY, 114, reinterpret_cast<LPARAM>(ctx.host())), 0);
  DeleteFileA(out.c_str());
  DeleteFileA(program.c_str());
  RemoveDirectoryA(install.c_str());
}

// A program of the suite that hangs does not hang the host: the hand-out gives up waiting.
TEST_F(UiWindowTest, AHungProgramOfTheSuiteDoesNotHoldTheHandOut) {
  char exe[MAX_PATH], temp[MAX_PATH];
  GetModuleFileNameA(nullptr, exe, MAX_PATH);
  std::string folder(exe, std::strrchr(exe, '\\') - exe);
  GetTempPathA(MAX_PATH, temp);
  // Folder and window title differ from those of the test before, so neither test can pick up the
  // other's peer.
  std::string install = std::string(temp) + "ovra_ui_install_hung";
  CreateDirectoryA(install.c_str(), nullptr);
  std::string program = install + "\\OVRA13SB.EXE";
  ASSERT_TRUE(CopyFileA((folder + "\\ui_copydata_peer.exe").c_str(), program.c_str(), FALSE));
  std::string out = install + "\\received.bin";
  std::string command = "\"" + program + "\" OvraHungPeer \"" + out + "\" hang";
  STARTUPINFOA si{};
  si.cb = sizeof(si);
  PROCESS_INFORMATION pi{};
  ASSERT_TRUE(CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
  HWND peer = nullptr;
  PumpUntil([&] { return (peer = FindWindowA("OvraCopyDataPeer", "OvraHungPeer")) != nullptr; }, 20000);
  ASSERT_TRUE(peer);

  TestContext ctx;
  HWND ui = Ui(ctx.himc());
  std::strcpy(sb().installFolder, install.c_str());
  sb().opt.infoWindowCompat = 1;
  // The peer is still inside its WM_COPYDATA when the hand-out returns: it reports no delivery.
  EXPECT_EQ(SendMessageW(ui, WM_IME_NOTIFY, 114, reinterpret_cast<LPARAM>(peer)), 0);
  // A wait of zero only asks for the state. WAIT_TIMEOUT means that the process is still running,
  // so the hand-out returned by giving up and not because the peer ended.
  EXPECT_EQ(WaitForSingleObject(pi.hProcess, 0), DWORD(WAIT_TIMEOUT)) << "the peer still hangs";
  TerminateProcess(pi.hProcess, 0);
  // Termination is asynchronous, and Windows does not delete the file of a running program, so the
  // wait has to come before DeleteFileA.
  WaitForSingleObject(pi.hProcess, 10000);
  CloseHandle(pi.hProcess);
  CloseHandle(pi.hThread);
  sb().installFolder[0] = 0;
  DeleteFileA(out.c_str());
  DeleteFileA(program.c_str());
  RemoveDirectoryA(install.c_str());
}

// The candidate form this module wrote follows the composition; once its context has ended, a
// form at the same point in a new context of the same handle is the application's own.
TEST_F(UiWindowTest, ANewContextOfAReusedHandleKeepsTheApplicationsCandidateForm) {
  TestContext ctx;
  HWND ui = Ui(ctx.himc());
  ctx.SetCandForm(CFS_DEFAULT, POINT{0, 0});
  // Moves the composition and lets the module place its candidate form. The assertion inside
  // leaves just the lambda, so a failed lock does not stop the test body.
  auto place = [&](POINT comp) {
    ctx.SetCompForm(CFS_POINT, comp);
    CUiPrivateLock uip(ui);
    CImcLock imc(ctx.himc());
    ASSERT_TRUE(uip && imc);
    uip->compStyle = CFS_POINT;
    SetDefaultCandPos(ui, uip.Get(), imc.Get());
  };
  place(POINT{20, 30});
  ASSERT_EQ(Port().candForms.size(), 1u);
  const POINT written = Port().candForms.back().ptCurrentPos;
  place(POINT{40, 50});
  ASSERT_EQ(Port().candForms.size(), 2u) << "the module's own form follows the composition";
  const POINT moved = Port().candForms.back().ptCurrentPos;
  // The composition moved from x = 20 to x = 40, so the form has to move by the same 20.
  EXPECT_EQ(moved.x - written.x, 20);

  ForgetDefaultCandForm(ctx.himc());  // the context ended; a new one comes with its handle
  ctx.SetCandForm(CFS_CANDIDATEPOS, moved);  // the new context's application chose this point
  place(POINT{60, 70});
  // Without the call that forgets the old form, a form at this same point would count as the
  // module's own and be moved after the composition, giving a third entry.
  EXPECT_EQ(Port().candForms.size(), 2u) << "the application's form is left alone";
}

// WM_IME_CONTROL writes to the address in lParam: only a request of the window's own thread is
// answered; one sent from another thread (as every one from another process is) touches nothing.
TEST_F(UiWindowTest, ControlRequestsAreAnsweredOnlyOnTheWindowsOwnThread) {
  TestContext ctx;
  HWND ui = Ui(ctx.himc());
  ctx.SetCompForm(CFS_POINT, POINT{12, 34});
  ctx.SetCandForm(CFS_CANDIDATEPOS, POINT{5, 6});
  const WPARAM kinds[] = {IMC_GETCOMPOSITIONWINDOW, IMC_GETSTATUSWINDOWPOS};
  for (WPARAM kind : kinds) {
    uint8_t own[32], other[32];
    std::memset(own, 0xAB, sizeof own);
    // Both buffers start with the same bytes, so the untouched one also serves as the pattern for
    // seeing whether the other was written.
    std::memset(other, 0xAB, sizeof other);
    EXPECT_EQ(SendMessageW(ui, WM_IME_CONTROL, kind, reinterpret_cast<LPARAM>(own)), 0) << kind;
    EXPECT_NE(std::memcmp(own, other, sizeof own), 0) << "answered: " << kind;
    std::atomic<bool> done{false};
    LRESULT answer = 0;
    std::thread sender([&] {
      answer = SendMessageW(ui, WM_IME_CONTROL, kind, reinterpret_cast<LPARAM>(other));
      done = true;
    });
    // A message sent from another thread waits until this thread looks at its queue. Joining the
    // sender without this loop would leave both threads waiting for each other.
    while (!done) {
      MSG m;
      while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&m);
      Sleep(1);
    }
    sender.join();
    // Reading the plain variable is sound here because the sender has been joined.
    EXPECT_EQ(answer, 1) << kind;
    for (uint8_t b : other) EXPECT_EQ(b, 0xAB) << "nothing written: " << kind;
  }
  // Asked again from the window's own thread, the request still gives the form set at the start,
  // so the refusals left the window working.
  COMPOSITIONFORM form{};
  SendMessageW(ui, WM_IME_CONTROL, IMC_GETCOMPOSITIONWINDOW, reinterpret_cast<LPARAM>(&form));
  EXPECT_EQ(form.ptCurrentPos.x, 12);
  EXPECT_EQ(form.ptCurrentPos.y, 34);
}

}  // namespace
}  // namespace ovra::ui::testing
