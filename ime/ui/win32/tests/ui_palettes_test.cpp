#include <gtest/gtest.h>

#include "ime/ui/win32/companion_libs.h"
#include "ime/ui/win32/tests/ui_test_support.h"
#include "ime/ui/win32/ui_messages.h"
#include "ime/ui/win32/ui_state.h"

namespace ovra::ui::testing {
namespace {

// The click palette and the handwriting palette through stand-in libraries with their entries.
class UiPaletteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Port().Clear();
    ResetSettings();
    ResetCompanionLibsForTesting();
    SetCompanionLibNamesForTesting("ovra_fake_palettes.dll", "ovra_fake_palettes.dll");
    // The test holds its own reference, which keeps the library loaded while its exports are
    // queried; TearDown releases it last.
    fake_ = LoadLibraryA("ovra_fake_palettes.dll");
    ui_ = CreateUiWindow(ctx_.himc());
    Port().open.insert(ctx_.himc());
  }
  // The window goes first, while the library is still loaded, because palettes it has open run
  // code from there.
  void TearDown() override {
    DestroyWindow(ui_);
    SetCompanionLibNamesForTesting(nullptr, nullptr);
    ResetCompanionLibsForTesting();
    if (fake_) FreeLibrary(fake_);
  }
  int Sheet() {
    auto f = reinterpret_cast<int (*)()>(reinterpret_cast<void*>(GetProcAddress(fake_, "FakePaletteSheet")));
    return f ? f() : 0;
  }
  int Form() {
    auto f = reinterpret_cast<int (*)()>(reinterpret_cast<void*>(GetProcAddress(fake_, "FakePaletteForm")));
    return f ? f() : 0;
  }
  // Gives -2 when the export is missing, which differs from the 0 and 1 that the tests expect.
  int UserRequest() {
    auto f = reinterpret_cast<int (*)()>(reinterpret_cast<void*>(GetProcAddress(fake_, "FakePaletteUserRequest")));
    return f ? f() : -2;
  }
  // Leaves the request in the context's private data; the notification then makes the UI window
  // pick it up.
  void Request(int32_t request) {
    ctx_.Edit([&](LPINPUTCONTEXT, IMCPRIVATE* priv) { priv->uiRequest = request; });
    SendMessageW(ui_, WM_IME_NOTIFY, IMN_SETOPENSTATUS, 0);
  }
  // Returns a copy, so a palette handle seen earlier can still be checked with IsWindow after the
  // palette has closed.
  UIPRIVATE Snapshot() {
    CUiPrivateLock uip(ui_);
    return *uip.Get();
  }
  // Starts at -1, so an edit that does not run is not mistaken for a closed palette.
  int32_t ContextPaletteFlag() {
    int32_t flag = -1;
    ctx_.Edit([&](LPINPUTCONTEXT, IMCPRIVATE* priv) { flag = priv->clickPaletteOpen; });
    return flag;
  }
  SETTINGSBLOCK& sb() { return *Port().block; }
  TestContext ctx_;
  HWND ui_ = nullptr;
  HMODULE fake_ = nullptr;
};

TEST_F(UiPaletteTest, RequestNineteenTwiceOpensAndClosesTheClickPalette) {
  ASSERT_TRUE(fake_);
  ASSERT_EQ(LoadSoftkeyLib(), 1) << "the stand-in has the four entries";
  Request(kUiReqClickPalette);
  UIPRIVATE opened = Snapshot();
  EXPECT_TRUE(IsWindow(opened.softkeyWnd));
  EXPECT_EQ(opened.softkeyOpen, 1);
  EXPECT_EQ(sb().clickPalette.state, 1);
  EXPECT_EQ(ContextPaletteFlag(), 1);
  EXPECT_EQ(GetWindow(opened.softkeyWnd, GW_OWNER), ui_);
  // The same request again has to undo the first one in all the places checked above.
  Request(kUiReqClickPalette);
  UIPRIVATE closed = Snapshot();
  EXPECT_FALSE(IsWindow(opened.softkeyWnd));
  EXPECT_EQ(closed.softkeyOpen, 0);
  EXPECT_EQ(sb().clickPalette.state, 0);
  EXPECT_EQ(ContextPaletteFlag(), 0);
}

TEST_F(UiPaletteTest, AClosedContextClosesThePalettesAndRemembersThemOpen) {
  Request(kUiReqClickPalette);
  HWND palette = Snapshot().softkeyWnd;
  ASSERT_TRUE(IsWindow(palette));
  // Closes the context from the port's side only; the notification below makes the UI window
  // notice. The window must go while the open flags stay at 1, as they decide whether the palette
  // returns.
  Port().open.clear();
  SendMessageW(ui_, WM_IME_NOTIFY, IMN_SETOPENSTATUS, 0);
  EXPECT_FALSE(IsWindow(palette));
  EXPECT_EQ(Snapshot().softkeyOpen, 1) << "remembered open";
  EXPECT_EQ(sb().clickPalette.state, 1);
  // Opened again with the context, on the sheet shown last.
  Port().open.insert(ctx_.himc());
  SendMessageW(ui_, WM_IME_NOTIFY, IMN_SETOPENSTATUS, 0);
  EXPECT_TRUE(IsWindow(Snapshot().softkeyWnd));
}

TEST_F(UiPaletteTest, DeactivationClosesThePalettesAndActivationReopensThem) {
  Request(kUiReqClickPalette);
  Request(kUiReqHandwriting);
  UIPRIVATE open = Snapshot();
  ASSERT_TRUE(IsWindow(open.softkeyWnd));
  ASSERT_TRUE(IsWindow(open.hwWnd));
  EXPECT_EQ(sb().toolbar.handwritingShown, 1);
  // A wParam of 0 deactivates the UI window and the later 1 activates it. In between, both windows
  // are gone but softkeyOpen, hwOpen and the settings keep saying open.
  SendMessageW(ui_, WM_IME_SETCONTEXT, 0, 0);
  UIPRIVATE inactive = Snapshot();
  EXPECT_FALSE(IsWindow(open.softkeyWnd));
  EXPECT_FALSE(IsWindow(open.hwWnd));
  EXPECT_EQ(inactive.softkeyOpen, 1);
  EXPECT_EQ(inactive.hwOpen, 1);
  EXPECT_EQ(sb().clickPalette.state, 1);
  EXPECT_EQ(sb().toolbar.handwritingShown, 1);
  SendMessageW(ui_, WM_IME_SETCONTEXT, 1, ISC_SHOWUIALL);
  UIPRIVATE again = Snapshot();
  EXPECT_TRUE(IsWindow(again.softkeyWnd));
  EXPECT_TRUE(IsWindow(again.hwWnd));
  EXPECT_EQ(UserRequest(), 0) << "brought back by the module, not asked by the user";
}

TEST_F(UiPaletteTest, ASwitchedContextBringsItsPaletteAndSheet) {
  ctx_.Edit([](LPINPUTCONTEXT, IMCPRIVATE* priv) {
    priv->clickPaletteOpen = 1;
    priv->clickSheet = 3;
  });
  // Stands for a switch to another context: the UI window has to take over the palette state and
  // the sheet stored there.
  SendMessageW(ui_, WM_IME_NOTIFY, IMN_PRIVATE, 3);
  EXPECT_TRUE(IsWindow(Snapshot().softkeyWnd));
  EXPECT_EQ(Sheet(), -4) << "sheet 3";
  EXPECT_EQ(sb().clickPalette.state, 1);
  ctx_.Edit([](LPINPUTCONTEXT, IMCPRIVATE* priv) {
    priv->clickPaletteOpen = 0;
    priv->clickSheet = -1;
  });
  // The handle is fetched before the notification, since afterwards the private data may no longer
  // hold it.
  HWND palette = Snapshot().softkeyWnd;
  SendMessageW(ui_, WM_IME_NOTIFY, IMN_PRIVATE, 3);
  EXPECT_FALSE(IsWindow(palette));
  EXPECT_EQ(Snapshot().softkeyOpen, 0);
}

TEST_F(UiPaletteTest, TheHandwritingPalettesMessages) {
  SendMessageW(ui_, UIMSG_HWOPEN, 1, 0);
  HWND palette = Snapshot().hwWnd;
  ASSERT_TRUE(IsWindow(palette));
  // Reopen in the full-screen form.
  SendMessageW(ui_, UIMSG_HWREOPEN, reinterpret_cast<WPARAM>(palette), 2);
  EXPECT_FALSE(IsWindow(palette));
  EXPECT_TRUE(IsWindow(Snapshot().hwWnd));
  EXPECT_EQ(Form(), 2);
  EXPECT_EQ(UserRequest(), 1) << "the user switched the form: the new palette is the user's";
  // Closed by the palette itself, keeping it shown for next time, then for good.
  HWND now = Snapshot().hwWnd;
  DestroyWindow(now);
  // The palette is already destroyed when it reports. An lParam of 1 leaves handwritingShown set
  // for next time; the 0 sent below clears it together with hwOpen and the context's flag.
  SendMessageW(ui_, UIMSG_HWCLOSED, reinterpret_cast<WPARAM>(now), 1);
  EXPECT_EQ(sb().toolbar.handwritingShown, 1);
  EXPECT_EQ(Snapshot().hwWnd, nullptr);
  SendMessageW(ui_, UIMSG_HWCLOSED, 0, 0);
  EXPECT_EQ(sb().toolbar.handwritingShown, 0);
  EXPECT_EQ(Snapshot().hwOpen, 0);
  ctx_.Edit([](LPINPUTCONTEXT, IMCPRIVATE* priv) { EXPECT_EQ(priv->handwritingOpen, 0); });
}

}  // namespace
}  // namespace ovra::ui::testing
