// The application's start: one running copy, the start-up message when the text library is
// missing or incomplete (and no edit control then), the window active before it afterwards.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "common/win32/tests/window_picture.h"
#include "common/win32/ut_text_lib.h"
#include "tools/dicutil/win32/tests/ut_test_driver.h"
#include "tools/dicutil/win32/ut_app.h"
#include "tools/dicutil/win32/ut_shell.h"

namespace ovra::dicutil {
namespace {

const wchar_t kMarker[] = L"VxMmf_OVRA13UT_TEST_MARKER";

class CWinUtAppTest : public testing::Test {
 protected:
  void SetUp() override { CWinUtApp::SetMarkerNameForTesting(kMarker); }
  void TearDown() override {
    CWinUtApp::SetMarkerNameForTesting(nullptr);
    UtSetTextLibraryNameForTesting(nullptr);
  }
};

TEST_F(CWinUtAppTest, SecondCopyBringsTheFirstsLastPopupToTheFront) {
  CWinUtApp first(GetModuleHandleW(nullptr), "");
  ASSERT_EQ(first.bUtCheckSingleInstance(), 0);
  // Started before the first copy has its window: it only ends.
  CWinUtApp early(GetModuleHandleW(nullptr), "");
  EXPECT_EQ(early.bUtCheckSingleInstance(), -1);

  HWND main = CreateWindowExW(0, L"STATIC", kUtMainTitle, WS_OVERLAPPEDWINDOW | WS_VISIBLE, 20, 20,
                              300, 200, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  HWND popup = CreateWindowExW(0, L"STATIC", L"辞書設定", WS_POPUP | WS_CAPTION | WS_VISIBLE, 60, 60,
                               200, 100, main, nullptr, GetModuleHandleW(nullptr), nullptr);
  SetActiveWindow(popup);
  HWND other = CreateWindowExW(0, L"STATIC", L"other", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 400, 20,
                               200, 100, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  SetForegroundWindow(other);
  ovra::test::PumpUntil([&] { return GetForegroundWindow() == other; }, 5000);
  CWinUtApp second(GetModuleHandleW(nullptr), "");
  EXPECT_EQ(second.bUtCheckSingleInstance(), -1);
  ovra::test::PumpUntil([&] { return GetForegroundWindow() == popup; }, 5000);
  EXPECT_EQ(GetForegroundWindow(), popup);
  DestroyWindow(other);
  DestroyWindow(popup);
  DestroyWindow(main);
}

TEST_F(CWinUtAppTest, WithoutACompleteTextLibraryTheProgramDoesNotStart) {
  for (const wchar_t* library : {L"no_such_vxtex.dll", L"vxtex_no111.dll"}) {
    UtSetTextLibraryNameForTesting(library);
    HWND before = CreateWindowExW(0, L"STATIC", L"before", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 20, 20,
                                  200, 100, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    SetActiveWindow(before);
    std::wstring shown;
    CWinUtApp app(GetModuleHandleW(nullptr), "");
    ASSERT_TRUE(ut_test::Drive({{kUtMainTitle, [&](HWND box) {
                                   shown = ut_test::Text(box, 0xFFFF);
                                   ut_test::Click(box, IDOK);
                                 }}},
                               [&] { EXPECT_FALSE(app.InitInstance()); }))
        << library;
    EXPECT_EQ(shown, L"OVRA13辞書ﾕｰﾃｨﾘﾃｨを起動できませんでした") << library;
    WNDCLASSA info{};
    EXPECT_FALSE(GetClassInfoA(GetModuleHandleW(nullptr), "UCSEDIT3", &info)) << library;
    EXPECT_EQ(GetActiveWindow(), before) << library;
    // The marker has gone with the run: a new start is the first copy again.
    CWinUtApp again(GetModuleHandleW(nullptr), "");
    EXPECT_EQ(again.bUtCheckSingleInstance(), 0);
    DestroyWindow(before);
  }
}

// Engines that cannot be opened: their message, then the start-up message; the run ends.
TEST_F(CWinUtAppTest, FailingEnginesShowTheirMessageThenTheStartUpMessage) {
  CWinUtApp::SetOpenEnginesForTesting([](int32_t* message) {
    *message = 13;  // 辞書ﾌｧｲﾙが見つかりません
    return false;
  });
  std::wstring first, second;
  CWinUtApp app(GetModuleHandleW(nullptr), "");
  ASSERT_TRUE(ut_test::Drive({{kUtMainTitle,
                               [&](HWND box) {
                                 first = ut_test::Text(box, 0xFFFF);
                                 ut_test::Click(box, IDOK);
                               }},
                              {kUtMainTitle,
                               [&](HWND box) {
                                 second = ut_test::Text(box, 0xFFFF);
                                 ut_test::Click(box, IDOK);
                               }}},
                             [&] { EXPECT_FALSE(app.InitInstance()); }));
  EXPECT_EQ(first, L"辞書ﾌｧｲﾙが見つかりません");
  EXPECT_EQ(second, L"OVRA13辞書ﾕｰﾃｨﾘﾃｨを起動できませんでした");
  CWinUtApp::SetOpenEnginesForTesting(nullptr);
  UnregisterClassA("UCSEDIT3", GetModuleHandleW(nullptr));
}

TEST(UtArgumentsTest, TextAfterTheProgramName) {
  EXPECT_EQ(UtArgumentsOf("\"C:\\Program Files\\OVRA13UT.EXE\"  \"D:\\a b.dic\""), "\"D:\\a b.dic\"");
  EXPECT_EQ(UtArgumentsOf("OVRA13UT.EXE"), "");
  EXPECT_EQ(UtArgumentsOf("OVRA13UT.EXE 辞書セット１"), "辞書セット１");
}

}  // namespace
}  // namespace ovra::dicutil
