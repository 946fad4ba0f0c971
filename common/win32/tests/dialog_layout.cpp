/*
 * Measures a live dialog by walking its direct children and comparing text extents and rectangles
 * with the room each control has. The checks are non-fatal expectations, so one run reports every
 * misfit, named by control id. Text is measured with the control's own font selected into the
 * dialog's DC, and the previous object is selected back before the DC is released.
 */
#include "common/win32/tests/dialog_layout.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace ovra::test {

namespace {

bool IsClass(HWND window, const wchar_t* name) {
  wchar_t cls[32] = L"";
  GetClassNameW(window, cls, 32);
  return lstrcmpiW(cls, name) == 0;
}

bool IsGroupBox(HWND window) {
  // The button type is a number in the low bits, not a set of flags, so it is masked out and
  // compared whole.
  return IsClass(window, L"Button") && (GetWindowLongW(window, GWL_STYLE) & BS_TYPEMASK) == BS_GROUPBOX;
}

// The control's own font, else the dialog's.
HFONT FontOf(HWND control) {
  HFONT font = reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0));
  if (font == nullptr) font = reinterpret_cast<HFONT>(SendMessageW(GetParent(control), WM_GETFONT, 0, 0));
  return font;
}

}  // namespace

std::wstring DrawnCaption(HWND control, const std::wstring& caption) {
  // The class is tested too, because the same style bit means BS_BITMAP on a button.
  if ((GetWindowLongW(control, GWL_STYLE) & SS_NOPREFIX) && IsClass(control, L"Static")) return caption;
  std::wstring out;
  for (size_t i = 0; i < caption.size(); ++i) {
    // Skips the mark and keeps what follows: "&File" gives "File" and "A && B" gives "A & B". A
    // lone mark at the end stays.
    if (caption[i] == L'&' && i + 1 < caption.size()) ++i;
    out.push_back(caption[i]);
  }
  return out;
}

void ExpectCaptionsFit(HWND dialog, int atLeast) {
  HDC dc = GetDC(dialog);
  int checked = 0;
  for (HWND child = GetWindow(dialog, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
    const bool isStatic = IsClass(child, L"Static");
    const bool isButton = IsClass(child, L"Button");
    if (!isStatic && !isButton) continue;
    wchar_t buffer[300] = L"";
    GetWindowTextW(child, buffer, 300);
    const std::wstring text = DrawnCaption(child, buffer);
    if (text.empty()) continue;
    HGDIOBJ old = SelectObject(dc, FontOf(child));
    RECT client;
    GetClientRect(child, &client);
    int room = client.right - client.left;
    const LONG style = GetWindowLongW(child, GWL_STYLE);
    if (isButton) {
      const LONG type = style & BS_TYPEMASK;
      if (type == BS_AUTOCHECKBOX || type == BS_CHECKBOX || type == BS_AUTORADIOBUTTON) {
        room -= GetSystemMetrics(SM_CXMENUCHECK) + 4;
      } else if (type == BS_GROUPBOX) {
        room -= 16;  // the frame's inset on both sides of the title
      } else {
        // With an SM_CXEDGE of 2, a push button 75 wide leaves 75 - 2 * (2 + 2) = 67 for its text.
        room -= 2 * (GetSystemMetrics(SM_CXEDGE) + 2);
      }
    }
    int lines = 0;
    int height = 0;
    // "A\nB" has size 3: the lines start at 0 and 2, then start becomes 4 and the loop ends.
    for (size_t start = 0; start <= text.size();) {
      size_t end = text.find(L'\n', start);
      if (end == std::wstring::npos) end = text.size();
      const std::wstring line = text.substr(start, end - start);
      SIZE size = {};
      EXPECT_TRUE(GetTextExtentPoint32W(dc, line.c_str(), static_cast<int>(line.size()), &size));
      EXPECT_LE(size.cx, room) << "control " << GetDlgCtrlID(child) << " is " << room << " wide for "
                               << size.cx;
      height += size.cy;
      ++lines;
      start = end + 1;
    }
    // A group box's title sits on its frame while its client area spans the whole group, so height
    // says nothing there.
    if (!isButton || (style & BS_TYPEMASK) != BS_GROUPBOX) {
      EXPECT_LE(height, client.bottom - client.top) << "control " << GetDlgCtrlID(child) << ", " << lines
                                                    << " lines";
    }
    SelectObject(dc, old);
    ++checked;
  }
  ReleaseDC(dialog, dc);
  // Without a minimum, a dialog whose captions were missing would pass with nothing measured.
  EXPECT_GE(checked, atLeast);
}

void ExpectItemsFit(HWND dialog) {
  HDC dc = GetDC(dialog);
  for (HWND child = GetWindow(dialog, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
    if (!IsClass(child, L"ComboBox")) continue;
    HGDIOBJ old = SelectObject(dc, FontOf(child));
    COMBOBOXINFO info = {sizeof info};
    EXPECT_TRUE(GetComboBoxInfo(child, &info));
    // rcItem is the part that shows the selected item, without the drop-down button.
    const int room = info.rcItem.right - info.rcItem.left;
    const int n = static_cast<int>(SendMessageW(child, CB_GETCOUNT, 0, 0));
    EXPECT_GT(n, 0) << "list " << GetDlgCtrlID(child);
    for (int i = 0; i < n; ++i) {
      wchar_t item[100] = L"";
      SendMessageW(child, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(item));
      SIZE size = {};
      GetTextExtentPoint32W(dc, item, lstrlenW(item), &size);
      EXPECT_LE(size.cx, room) << "list " << GetDlgCtrlID(child) << " item " << i;
    }
    SelectObject(dc, old);
  }
  ReleaseDC(dialog, dc);
}

void ExpectNothingOverlaps(HWND dialog) {
  RECT inside;
  GetClientRect(dialog, &inside);
  std::vector<std::pair<HWND, RECT>> controls;
  for (HWND child = GetWindow(dialog, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
    // A hidden control (a marker a dialog measures its drawing by) is nothing a user sees.
    if (!IsWindowVisible(child)) continue;
    RECT r;
    GetWindowRect(child, &r);
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
    RECT both;
    // The intersection equals r only when r lies wholly inside: in a client area 200 wide, a
    // control from 190 to 210 is cut to 200 and fails. An empty rectangle fails too.
    EXPECT_TRUE(IntersectRect(&both, &r, &inside) && EqualRect(&both, &r)) << "control " << GetDlgCtrlID(child);
    // A group frame and a tab strip hold other controls (a tab strip its pages).
    if (!IsGroupBox(child) && !IsClass(child, WC_TABCONTROLW)) controls.push_back({child, r});
  }
  auto buddies = [](HWND a, HWND b) {
    // UDM_GETBUDDY is a WM_USER message that means something else to other classes, so the class
    // test must come first.
    auto buddy = [](HWND updown) { return reinterpret_cast<HWND>(SendMessageW(updown, UDM_GETBUDDY, 0, 0)); };
    return (IsClass(a, UPDOWN_CLASSW) && buddy(a) == b) || (IsClass(b, UPDOWN_CLASSW) && buddy(b) == a);
  };
  for (size_t i = 0; i < controls.size(); ++i) {
    for (size_t j = i + 1; j < controls.size(); ++j) {
      if (buddies(controls[i].first, controls[j].first)) continue;
      RECT both;
      // Right and bottom edges are exclusive: controls spanning 10 to 50 and 50 to 90 touch
      // without overlapping.
      EXPECT_FALSE(IntersectRect(&both, &controls[i].second, &controls[j].second))
          << "controls " << GetDlgCtrlID(controls[i].first) << " and " << GetDlgCtrlID(controls[j].first);
    }
  }
}

}  // namespace ovra::test
