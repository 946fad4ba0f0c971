#include "tools/settings/win32/tests/dialog_driver.h"

#include <gtest/gtest.h>

namespace ovra::test {

std::u16string Text(HWND dialog, int id) {
  wchar_t buffer[600] = L"";
  GetDlgItemTextW(dialog, id, buffer, 600);
  const std::wstring w = buffer;
  return std::u16string(w.begin(), w.end());
}

void SetText(HWND dialog, int id, const std::u16string& text) {
  SetDlgItemTextW(dialog, id, reinterpret_cast<const wchar_t*>(text.c_str()));
}

void Press(HWND dialog, int id) {
  SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

std::vector<wui::HelpRequest> HelpRequestsOf(const std::function<void()>& act) {
  std::vector<wui::HelpRequest> seen;
  wui::SetHelpHandler([&](const wui::HelpRequest& r) { seen.push_back(r); });
  act();
  wui::SetHelpHandler(nullptr);
  return seen;
}

void PressF1On(HWND dialog, int id) {
  HWND item = GetDlgItem(dialog, id);
  HELPINFO info = {};
  info.cbSize = sizeof info;
  info.iContextType = HELPINFO_WINDOW;
  info.iCtrlId = id;
  info.hItemHandle = item;
  info.dwContextId = static_cast<DWORD_PTR>(GetWindowContextHelpId(item));
  info.MousePos = CentreOf(item);
  SendMessageW(dialog, WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
}

void RightClick(HWND dialog, HWND clicked, POINT at) {
  SendMessageW(dialog, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(clicked), MAKELPARAM(at.x, at.y));
}

void RightClickOn(HWND dialog, int id) {
  HWND item = GetDlgItem(dialog, id);
  RightClick(dialog, item, CentreOf(item));
}

void ContextMenuKey(HWND dialog, HWND focused) {
  SendMessageW(dialog, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(focused), static_cast<LPARAM>(-1));
}

POINT CentreOf(HWND window) {
  RECT r = {};
  GetWindowRect(window, &r);
  return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

void ExpectHelp(HWND dialog, const std::function<void()>& act, const HelpAnswer& want) {
  const std::vector<wui::HelpRequest> seen = HelpRequestsOf(act);
  if (!want.shown) {
    EXPECT_TRUE(seen.empty()) << seen.size() << " requests";
    return;
  }
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].kind, want.kind);
  EXPECT_EQ(seen[0].context, want.context);
  EXPECT_EQ(seen[0].window, want.window == 0 ? dialog : GetDlgItem(dialog, want.window));
  EXPECT_NE(seen[0].pairs, nullptr);
}

void ExpectControlHelp(const ControlHelp& row, HINSTANCE instance, HWND parent) {
  HWND h = row.dialog->Create(instance, MAKEINTRESOURCEW(row.templateId), parent);
  ASSERT_NE(h, nullptr) << "template " << row.templateId;
  ExpectHelp(h, [&] { PressF1On(h, row.f1); }, PopupOf(row.f1, row.f1Topic));
  ExpectHelp(h, [&] { RightClickOn(h, row.click); }, MenuOf(row.click, row.clickTopic));
  DestroyWindow(h);
}

}  // namespace ovra::test
