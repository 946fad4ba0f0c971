// The tooltip window under Windows: closing the tip, or destroying its object, destroys the
// window it showed.
#include <gtest/gtest.h>
#include <windows.h>

#include "common/win32/tooltip_wnd.h"

namespace ovra {
namespace {

TEST(CToolTipWndTest, CloseAndTheDestructorDestroyTheTipWindow) {
  HINSTANCE instance = GetModuleHandleW(nullptr);
  HWND owner = CreateWindowExW(0, L"STATIC", L"owner", WS_POPUP | WS_VISIBLE, 40, 40, 200, 100, nullptr, nullptr,
                               instance, nullptr);
  ASSERT_NE(owner, nullptr);
  HWND second = nullptr;
  {
    CToolTipWnd tip;
    tip.SetHoverCheck(false);
    tip.SetText("ABC");
    tip.Show(instance, owner, POINT{60, 60}, nullptr);
    const HWND first = tip.Hwnd();
    ASSERT_TRUE(IsWindow(first));
    tip.Close();
    EXPECT_FALSE(IsWindow(first));
    EXPECT_EQ(tip.Hwnd(), nullptr);
    EXPECT_FALSE(tip.IsShown());
    // A closed tip shows again in a window of its own.
    tip.SetText("DEF");
    tip.Show(instance, owner, POINT{60, 60}, nullptr);
    second = tip.Hwnd();
    ASSERT_TRUE(IsWindow(second));
  }
  EXPECT_FALSE(IsWindow(second));
  DestroyWindow(owner);
}

}  // namespace
}  // namespace ovra
