// "UCSEDIT3" on the shared display, without the input method module: text messages in
// Shift-JIS, editing, undo, focus, the context menu and the answers to reconversion requests.
#include <gtest/gtest.h>
#include <windows.h>
#include <imm.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "common/win32/tests/window_picture.h"
#include "common/win32/ucs_edit.h"
#include "common/win32/ut_text_lib.h"

namespace ovra::dicutil {
namespace {

constexpr int kSiblingId = 1;
// The identifier travels in the HMENU argument of CreateWindowEx and comes back in the low word of
// WM_COMMAND, which is how HostProc tells the control from its sibling.
constexpr int kEditId = 2;
// Three characters of two bytes each in Shift-JIS, so byte counts in the tests read 6 where the
// text has 3 units.
const char kSjisAiu[] = "\x82\xa0\x82\xa2\x82\xa4";  // あいう

// Notifications the host has received from the control since the end of SetUp, which sets both
// counts back to 0.
int g_changes = 0;
int g_setFocus = 0;

// A control sends its parent WM_COMMAND with the identifier in the low word and the notification
// code in the high word. The sibling is a standard EDIT that sends the same codes, so without the
// test on the identifier its notifications would be counted too.
LRESULT CALLBACK HostProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_COMMAND && LOWORD(wp) == kEditId) {
    if (HIWORD(wp) == EN_CHANGE) ++g_changes;
    if (HIWORD(wp) == EN_SETFOCUS) ++g_setFocus;
  }
  return DefWindowProcW(h, msg, wp, lp);
}

// A request's header with room for its text, 1056 bytes in all. The header is eight DWORDs, 32
// bytes, which leaves 1024 for strings: offset 32 is rest[0], where the registered messages put
// the UTF-16 text, and offset 544 is rest[512], where WM_IME_REQUEST puts the Shift-JIS text.
struct Record {
  RECONVERTSTRING head;
  uint8_t rest[1056 - sizeof(RECONVERTSTRING)];
};

class UcsEditTest : public ::testing::Test {
 protected:
  // UcsEditRequestTest inherits this function, so it runs once for each of the two suites in the
  // same process. The later RegisterClassW finds the host class already there and fails, which
  // does no harm because its result is not looked at.
  static void SetUpTestSuite() {
    ASSERT_EQ(nUtBindTextLibrary(), 1);
    ASSERT_EQ(UcsEditRegisterClass(GetModuleHandleW(nullptr)), 1);
    EXPECT_EQ(UcsEditRegisterClass(GetModuleHandleW(nullptr)), 1);  // a second time is fine
    WNDCLASSW wc = {};
    wc.lpfnWndProc = HostProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = L"UcsEditTestHost";
    RegisterClassW(&wc);
  }

  // One host window for the whole suite: without a window manager Wine takes about two
  // seconds to take a top-level window off the screen.
  static void TearDownTestSuite() {
    // The handle is shared with the derived suite and is set to null after the window goes, so
    // that the next suite's first SetUp creates a fresh host instead of using a destroyed one.
    if (s_host) DestroyWindow(s_host);
    s_host = nullptr;
  }

  // Each test gets new child windows and a new font in the shared host. A fatal failure here makes
  // the framework skip the test body, so the helpers can use what FromHandle returns without
  // checking it.
  void SetUp() override {
    if (s_host == nullptr) {
      s_host = CreateWindowExW(0, L"UcsEditTestHost", L"UCSEDIT3", WS_POPUP | WS_VISIBLE, 40, 40,
                               440, 300, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    }
    host_ = s_host;
    ASSERT_NE(host_, nullptr);
    font_ = CreateFontW(-16, 0, 0, 0, FW_NORMAL, 0, 0, 0, SHIFTJIS_CHARSET, 0, 0, 0, 0,
                        L"MS UI Gothic");
    // Both children have WS_TABSTOP, so with these two in the host Tab on the sibling leads to the
    // control.
    sibling_ = CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP,
                               10, 10, 200, 26, host_, reinterpret_cast<HMENU>(kSiblingId),
                               GetModuleHandleW(nullptr), nullptr);
    edit_ = CreateWindowExA(WS_EX_CLIENTEDGE, "UCSEDIT3", "", WS_CHILD | WS_VISIBLE | WS_TABSTOP,
                            10, 46, 300, 26, host_, reinterpret_cast<HMENU>(kEditId),
                            GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(edit_, nullptr);
    ASSERT_NE(CUcsEdit::FromHandle(edit_), nullptr);
    SendMessageW(sibling_, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
    SendMessageW(edit_, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
    SetForegroundWindow(host_);
    // The focus starts on the sibling, so a test that needs it in the control moves it there
    // itself, and EN_SETFOCUS is counted from that move on.
    SetFocus(sibling_);
    // The activation's own messages come first, so that the counts start after them.
    ovra::test::PumpUntil([&] { return GetForegroundWindow() == host_; }, 2000);
    g_changes = 0;
    g_setFocus = 0;
  }
  // The children go before the font because WM_SETFONT does not hand over ownership: the font must
  // outlive the windows that draw with it and is deleted here. The host stays for the next test.
  void TearDown() override {
    if (edit_) DestroyWindow(edit_);
    if (sibling_) DestroyWindow(sibling_);
    if (font_) DeleteObject(font_);
    // The clipboard belongs to the whole desktop, so it is emptied only after a test that changed
    // it.
    if (usedClipboard_ && OpenClipboard(nullptr)) {
      EmptyClipboard();
      CloseClipboard();
    }
  }

  // Keys as the class layer's loop hands them to the control.
  void Char(char16_t c) {
    // The message is built by hand and given straight to the pre-translation, without a queue or
    // TranslateMessage. The control must report every character as taken, including those it
    // refuses to insert. Control codes work as typed: 8 is Backspace, 22 is Ctrl+V and 26 is
    // Ctrl+Z.
    MSG m = {edit_, WM_CHAR, c, 0, 0, {0, 0}};
    EXPECT_TRUE(CUcsEdit::FromHandle(edit_)->PreTranslateMessage(&m));
  }
  void Type(const std::u16string& s) {
    for (char16_t c : s) Char(c);
  }
  void Key(UINT vk) {
    // The answer must be false even when the control has acted on the key, so that the loop still
    // goes on to translate and dispatch it. Shift and Ctrl are not part of the message; HoldKeys
    // sets them beforehand.
    MSG m = {edit_, WM_KEYDOWN, vk, 0, 0, {0, 0}};
    EXPECT_FALSE(CUcsEdit::FromHandle(edit_)->PreTranslateMessage(&m));
  }
  std::u16string Text() {
    // Reads the UTF-16 text from the object itself, so that what a test expects of the content
    // does not depend on the Shift-JIS conversion of WM_GETTEXT.
    char16_t buffer[600] = {};
    const int n = CUcsEdit::FromHandle(edit_)->nGetText(buffer, 600);
    return std::u16string(buffer, n);
  }
  // Positions count UTF-16 units and `to` is exclusive. Without a selection `from` and `to` are
  // -1. With one, `from` is the smaller whichever way it was made, and the caret shows which end
  // moves.
  void Selection(int* from, int* to, int* caret) {
    ASSERT_TRUE(UcsEditStateForTesting(edit_, from, to, caret));
  }
  void SetClipboardUnicode(const std::u16string& s) {
    // Set before the clipboard is opened, so that TearDown also cleans up when a later step fails.
    usedClipboard_ = true;
    ASSERT_TRUE(OpenClipboard(host_));
    EmptyClipboard();
    // The clipboard takes only movable memory, and CF_UNICODETEXT must end in a null: one
    // character needs (1 + 1) * 2 = 4 bytes.
    HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, (s.size() + 1) * 2);
    void* p = GlobalLock(mem);
    std::memcpy(p, s.c_str(), (s.size() + 1) * 2);
    GlobalUnlock(mem);
    // From here on the system owns the memory, so it is not freed.
    SetClipboardData(CF_UNICODETEXT, mem);
    CloseClipboard();
  }

  HWND host_ = nullptr;
  HWND sibling_ = nullptr;
  HWND edit_ = nullptr;
  HFONT font_ = nullptr;
  bool usedClipboard_ = false;
  static HWND s_host;
};

HWND UcsEditTest::s_host = nullptr;

TEST_F(UcsEditTest, ShiftJisTextRoundTrips) {
  EXPECT_EQ(SendMessageA(edit_, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(kSjisAiu)), 1);
  EXPECT_EQ(Text(), u"あいう");
  EXPECT_EQ(g_changes, 1);
  char buffer[32];
  // The fill keeps zeros left on the stack from passing for a terminator or a cleared buffer.
  std::memset(buffer, 0xCC, sizeof buffer);
  EXPECT_EQ(SendMessageA(edit_, WM_GETTEXT, sizeof buffer, reinterpret_cast<LPARAM>(buffer)), 6);
  EXPECT_STREQ(buffer, kSjisAiu);
  EXPECT_EQ(SendMessageA(edit_, WM_GETTEXTLENGTH, 0, 0), 6);
  // A Unicode caller goes through the system's conversion both ways.
  SetWindowTextW(edit_, L"漢字かな");
  wchar_t wide[16] = {};
  GetWindowTextW(edit_, wide, 16);
  EXPECT_STREQ(wide, L"漢字かな");

  // Empty: 0, and the caller's buffer cleared.
  SendMessageA(edit_, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(""));
  std::memset(buffer, 0xCC, sizeof buffer);
  EXPECT_EQ(SendMessageA(edit_, WM_GETTEXT, sizeof buffer, reinterpret_cast<LPARAM>(buffer)), 0);
  for (char c : buffer) EXPECT_EQ(c, 0);
}

TEST_F(UcsEditTest, GetTextNeverWritesPastTheBuffer) {
  SendMessageA(edit_, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(kSjisAiu));
  struct Case {
    WPARAM size;
    LRESULT answer;
    const char* text;
  };
  // Whole characters only, always terminated inside the buffer.
  for (const Case& c : {Case{1, 0, ""}, Case{2, 0, ""}, Case{3, 2, "\x82\xa0"}, Case{4, 2, "\x82\xa0"},
                        Case{5, 4, "\x82\xa0\x82\xa2"}, Case{6, 4, "\x82\xa0\x82\xa2"},
                        Case{7, 6, kSjisAiu}}) {
    char buffer[16];
    // The pattern shows which bytes were written. The size includes the terminator: with 4 there
    // is room for three bytes, the first character takes two and half of the second is not given,
    // so the answer is 2.
    std::memset(buffer, 0x5A, sizeof buffer);
    EXPECT_EQ(SendMessageA(edit_, WM_GETTEXT, c.size, reinterpret_cast<LPARAM>(buffer)), c.answer)
        << c.size;
    EXPECT_STREQ(buffer, c.text) << c.size;
    // Everything from the stated size to the end of the real buffer must still hold the pattern.
    for (size_t i = c.size; i < sizeof buffer; ++i) EXPECT_EQ(buffer[i], 0x5A) << c.size << " " << i;
  }
  char none = 0x5A;
  EXPECT_EQ(SendMessageA(edit_, WM_GETTEXT, 0, reinterpret_cast<LPARAM>(&none)), 0);
  // With size 0 there is no room even for a terminator, so the one byte stays as it was.
  EXPECT_EQ(none, 0x5A);
}

TEST_F(UcsEditTest, PastingLinesInsertsOneLineCutAtTheLimit) {
  SetFocus(edit_);
  // The limit counts UTF-16 units, not Shift-JIS bytes: the three kanji and "secon" make 8 units
  // but would be 11 bytes. The line ends are dropped and do not count towards it.
  SendMessageA(edit_, EM_LIMITTEXT, 8, 0);
  SetClipboardUnicode(u"第一行\r\nsecond\r\nthird");
  Char(22);
  EXPECT_EQ(Text(), u"第一行secon");
  // The limit does not drop below the text; Tab and line ends typed are refused.
  SendMessageA(edit_, EM_LIMITTEXT, 3, 0);
  Char(u'\t');
  Char(u'\r');
  Type(u"x");
  EXPECT_EQ(Text(), u"第一行secon");
  // Backspace leaves 7 units, so x fits and y does not. Had the limit really fallen to 3, x would
  // have been refused as well.
  Char(8);
  Type(u"xy");
  EXPECT_EQ(Text(), u"第一行secox");
}

TEST_F(UcsEditTest, ASecondUndoRedoes) {
  SetFocus(edit_);
  Type(u"abc");
  // Two Backspaces in a row form one undo step, so a single Ctrl+Z brings back both characters.
  Char(8);
  Char(8);
  EXPECT_EQ(Text(), u"a");
  Char(26);  // the deleted "bc" comes back, selected
  EXPECT_EQ(Text(), u"abc");
  int from, to, caret;
  Selection(&from, &to, &caret);
  EXPECT_EQ(from, 1);
  EXPECT_EQ(to, 3);
  EXPECT_EQ(caret, 3);
  Char(26);  // and goes again
  EXPECT_EQ(Text(), u"a");

  // Typed text: undo removes it, the second undo types it again.
  Type(u"xyz");
  EXPECT_EQ(Text(), u"axyz");
  Char(26);
  EXPECT_EQ(Text(), u"a");
  Char(26);
  EXPECT_EQ(Text(), u"axyz");

  // Delete forward, then undo.
  Key(VK_HOME);
  Key(VK_DELETE);
  // Consecutive forward deletions also join into one step: "a" and "x" go one after the other and
  // return together.
  Key(VK_DELETE);
  EXPECT_EQ(Text(), u"yz");
  Char(26);
  EXPECT_EQ(Text(), u"axyz");
}

TEST_F(UcsEditTest, TabFromASiblingSelectsAllAndAClickPlacesTheCaret) {
  SendMessageA(edit_, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("hello world"));
  SetFocus(sibling_);
  // Tab as the dialog manager handles it.
  MSG tab = {sibling_, WM_KEYDOWN, VK_TAB, 0, 0, {0, 0}};
  EXPECT_TRUE(IsDialogMessageW(host_, &tab));
  EXPECT_EQ(GetFocus(), edit_);
  EXPECT_EQ(g_setFocus, 1);
  int from, to, caret;
  Selection(&from, &to, &caret);
  // The whole of "hello world", 11 units, is selected with the caret at its end.
  EXPECT_EQ(from, 0);
  EXPECT_EQ(to, 11);
  EXPECT_EQ(caret, 11);

  // The focus goes back to the sibling so that the click has to fetch it. Focus gained by a click
  // must not select everything as Tab does.
  SetFocus(sibling_);
  SendMessageA(edit_, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(40, 10));
  SendMessageA(edit_, WM_LBUTTONUP, 0, MAKELPARAM(40, 10));
  EXPECT_EQ(GetFocus(), edit_);
  Selection(&from, &to, &caret);
  EXPECT_EQ(from, -1);
  EXPECT_EQ(to, -1);
  // The exact unit under x = 40 depends on the font that is found, so the test asks only for a
  // place inside the text and keeps it for comparison.
  EXPECT_GT(caret, 0);
  EXPECT_LT(caret, 11);
  const int clicked = caret;
  // This point lies to the right of the text, where a click puts the caret after the last
  // character.
  SendMessageA(edit_, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(290, 10));
  SendMessageA(edit_, WM_LBUTTONUP, 0, MAKELPARAM(290, 10));
  Selection(&from, &to, &caret);
  EXPECT_EQ(caret, 11);
  EXPECT_EQ(from, -1);

  // Shift+click from there back to the first click selects between them.
  SendMessageA(edit_, WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, MAKELPARAM(40, 10));
  SendMessageA(edit_, WM_LBUTTONUP, 0, MAKELPARAM(40, 10));
  Selection(&from, &to, &caret);
  EXPECT_EQ(from, clicked);
  EXPECT_EQ(to, 11);

  // Focus coming back from another window keeps that selection.
  HWND other = CreateWindowExW(0, L"EDIT", L"", WS_POPUP | WS_VISIBLE, 600, 40, 100, 30, nullptr,
                               nullptr, GetModuleHandleW(nullptr), nullptr);
  // This window is a separate top-level one, not a sibling in the host. Coming back from it must
  // leave the selection alone, where Tab from the sibling replaces it with the whole text.
  SetFocus(other);
  SetFocus(edit_);
  Selection(&from, &to, &caret);
  EXPECT_EQ(from, clicked);
  EXPECT_EQ(to, 11);
  DestroyWindow(other);
}

TEST_F(UcsEditTest, LongTextScrollsToKeepTheCaretInView) {
  SetFocus(edit_);
  RECT client;
  GetClientRect(edit_, &client);
  // Sixty full-width characters in a 16-pixel font are far wider than the 300-pixel control, so
  // the text has to scroll. The remainder by 40 keeps the units within U+3042 to U+3069, all
  // hiragana, which the double click below relies on.
  for (int i = 0; i < 60; ++i) Char(static_cast<char16_t>(u'あ' + (i % 40)));
  POINT caret;
  ASSERT_TRUE(GetCaretPos(&caret));
  EXPECT_GT(caret.x, 0);
  EXPECT_LT(caret.x, client.right);
  // Home brings the start back.
  Key(VK_HOME);
  ASSERT_TRUE(GetCaretPos(&caret));
  EXPECT_LE(caret.x, 2);
  // A double click selects the word around the caret: here every unit is of one class.
  SendMessageA(edit_, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(20, 10));
  int from, to, at;
  Selection(&from, &to, &at);
  EXPECT_EQ(from, 0);
  EXPECT_EQ(to, 60);
  EXPECT_EQ(at, 60);
  // The double click leaves the caret after unit 60, so the view must have scrolled forward again
  // from the start.
  ASSERT_TRUE(GetCaretPos(&caret));
  EXPECT_LT(caret.x, client.right);
}

// Shift and Ctrl as the thread's key state shows them while the key goes down.
void HoldKeys(bool shift, bool ctrl) {
  // Only the two modifiers are changed; the rest of the thread's key state is read first and
  // written back. The high bit, 0x80, means held down. The state lasts until the next call and
  // TearDown does not reset it, so a test must let the keys go itself.
  BYTE keys[256] = {};
  GetKeyboardState(keys);
  keys[VK_SHIFT] = shift ? 0x80 : 0;
  keys[VK_CONTROL] = ctrl ? 0x80 : 0;
  SetKeyboardState(keys);
}

TEST_F(UcsEditTest, ShiftArrowsGrowShrinkAndFlipTheSelection) {
  SetFocus(edit_);
  Type(u"abc def");
  int from, to, caret;
  HoldKeys(true, false);
  // The caret starts at 7, which becomes the fixed end. Two steps left select 5 to 7, and steps
  // right then move the same end back until nothing is left.
  Key(VK_LEFT);
  Key(VK_LEFT);
  Selection(&from, &to, &caret);
  EXPECT_EQ(from, 5);
  EXPECT_EQ(to, 7);
  EXPECT_EQ(caret, 5);
  Key(VK_RIGHT);  // shrinks
  Selection(&from, &to, &caret);
  EXPECT_EQ(from, 6);
  EXPECT_EQ(to, 7);
  Key(VK_RIGHT);  // back to nothing
  Selection(&from, &to, &caret);
  EXPECT_EQ(from, -1);
  EXPECT_EQ(caret, 7);
  // Shift is still held here, so Home extends from the fixed end at 7 to the start.
  Key(VK_HOME);
  Selection(&from, &to, &caret);
  EXPECT_EQ(from, 0);
  EXPECT_EQ(to, 7);
  // Ctrl moves by word positions: to the left, where a space or a character above U+0080
  // follows an ASCII character.
  HoldKeys(false, true);
  Key(VK_END);
  // End has dropped the selection and put the caret at 7. Going left stops at 3, before the space,
  // and not at 4, where "def" begins.
  Key(VK_LEFT);
  Selection(&from, &to, &caret);
  EXPECT_EQ(from, -1);
  EXPECT_EQ(caret, 3);
  // Going right stops after the space, at 4, so the two directions do not share their stops.
  Key(VK_RIGHT);
  Selection(&from, &to, &caret);
  EXPECT_EQ(caret, 4);
  HoldKeys(false, false);
  // Typing over a selection replaces it.
  Key(VK_HOME);
  HoldKeys(true, false);
  Key(VK_RIGHT);
  Key(VK_RIGHT);
  HoldKeys(false, false);
  Type(u"漢");
  EXPECT_EQ(Text(), u"漢c def");
}

// The pop-up menu being shown, when one is.
HWND ShownMenu() {
  // #32768 is the system's window class for pop-up menus. The window can exist before it is on the
  // screen, hence the test for visibility.
  HWND menu = FindWindowW(L"#32768", nullptr);
  return menu != nullptr && IsWindowVisible(menu) ? menu : nullptr;
}

// Runs on a timer inside the menu's own message loop and does nothing until the menu is visible.
// Ending the menu lets the call that opened it return.
void CALLBACK CloseMenu(HWND, UINT, UINT_PTR id, DWORD) {
  if (ShownMenu() == nullptr) return;
  KillTimer(nullptr, id);
  EndMenu();
}

TEST_F(UcsEditTest, MenuKeyOpensTheMenuAtTheMiddle) {
  SetFocus(sibling_);
  // The timer must run before the message is sent, because the send does not return while the menu
  // is open.
  const UINT_PTR timer = SetTimer(nullptr, 0, 5, CloseMenu);
  // A position of -1 is how the system marks a menu asked for with the keyboard instead of the
  // mouse.
  EXPECT_EQ(SendMessageA(edit_, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(edit_), -1), 1);
  KillTimer(nullptr, timer);
  EXPECT_EQ(GetFocus(), edit_);
}

// Whether each item of the menu is enabled, by identifier; separators are left out.
std::vector<std::pair<int, bool>> MenuItems(HWND edit) {
  // The items are kept in menu order, so comparing two lists checks the order as well as the
  // states.
  std::vector<std::pair<int, bool>> out;
  HMENU menu = UcsEditBuildMenuForTesting(edit);
  for (int i = 0; i < GetMenuItemCount(menu); ++i) {
    const UINT state = GetMenuState(menu, i, MF_BYPOSITION);
    if (state & MF_SEPARATOR) continue;
    out.emplace_back(static_cast<int>(GetMenuItemID(menu, i)), (state & (MF_GRAYED | MF_DISABLED)) == 0);
  }
  DestroyMenu(menu);
  return out;
}

TEST_F(UcsEditTest, ContextMenuEnablesItsItemsByState) {
  SetFocus(edit_);
  // The item that switches the input method is expected only when the control has an input
  // context, which depends on the system the test runs on.
  const bool hasContext = [&] {
    HIMC h = ImmGetContext(edit_);
    if (h) ImmReleaseContext(edit_, h);
    return h != nullptr;
  }();
  auto expect = [&](std::vector<std::pair<int, bool>> want, const char* state) {
    // The switch belongs just before the last item, between 105 and 106. The list is taken by
    // value, so the insertion affects this one comparison.
    if (hasContext) want.insert(want.end() - 1, {kUcsMenuImeOnOff, true});
    EXPECT_EQ(MenuItems(edit_), want) << state;
  };
  // Empty control, empty clipboard.
  usedClipboard_ = true;
  ASSERT_TRUE(OpenClipboard(host_));
  EmptyClipboard();
  CloseClipboard();
  // Across the states below, 100 needs something to undo, 103 follows the clipboard, 105 needs
  // text that is not already all selected, and 101, 102, 104 and 106 need a selection.
  expect({{100, false}, {101, false}, {102, false}, {103, false}, {104, false}, {105, false}, {106, false}},
         "empty");
  SetClipboardUnicode(u"x");
  expect({{100, false}, {101, false}, {102, false}, {103, true}, {104, false}, {105, false}, {106, false}},
         "clipboard");
  // Text set by message is not an undo step, so 100 stays disabled.
  SendMessageA(edit_, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("abc"));
  expect({{100, false}, {101, false}, {102, false}, {103, true}, {104, false}, {105, true}, {106, false}},
         "text");
  SendMessageA(edit_, WM_COMMAND, kUcsMenuSelectAll, 0);
  expect({{100, false}, {101, true}, {102, true}, {103, true}, {104, true}, {105, false}, {106, true}},
         "all selected");
  SendMessageA(edit_, WM_COMMAND, kUcsMenuDelete, 0);
  EXPECT_EQ(Text(), u"");
  EXPECT_EQ(g_changes, 2);  // the text set, then deleted
  expect({{100, true}, {101, false}, {102, false}, {103, true}, {104, false}, {105, false}, {106, false}},
         "deleted");
  SendMessageA(edit_, WM_COMMAND, kUcsMenuUndo, 0);
  EXPECT_EQ(Text(), u"abc");
  EXPECT_EQ(g_changes, 3);
  // Undo brings the deleted text back selected, so the caret has to move before the state without
  // a selection can be checked. 100 stays enabled because a further undo would redo the deletion.
  Key(VK_END);
  Key(VK_LEFT);
  expect({{100, true}, {101, false}, {102, false}, {103, true}, {104, false}, {105, true}, {106, false}},
         "caret moved");
  // Cut and paste through the menu.
  SendMessageA(edit_, WM_COMMAND, kUcsMenuSelectAll, 0);
  SendMessageA(edit_, WM_COMMAND, kUcsMenuCut, 0);
  EXPECT_EQ(Text(), u"");
  // The clipboard held "x" before, so "abc" coming out shows that the cut stored its text. The
  // second paste goes in after the first.
  SendMessageA(edit_, WM_COMMAND, kUcsMenuPaste, 0);
  SendMessageA(edit_, WM_COMMAND, kUcsMenuPaste, 0);
  EXPECT_EQ(Text(), u"abcabc");
}

TEST_F(UcsEditTest, ImeCharactersNotifyEachTime) {
  SetFocus(edit_);
  // A double-byte character arrives in one message with its lead byte in the high half: 0x82A0
  // stands for the bytes 82 A0.
  SendMessageA(edit_, WM_IME_CHAR, 0x82A0, 1);  // あ
  SendMessageA(edit_, WM_IME_CHAR, 0x8aBF, 1);  // 漢
  SendMessageA(edit_, WM_IME_CHAR, 'a', 1);
  EXPECT_EQ(Text(), u"あ漢a");
  // Each WM_IME_CHAR raises EN_CHANGE, whereas a result string taken from the input method raises
  // none.
  EXPECT_EQ(g_changes, 3);
}

class UcsEditRequestTest : public UcsEditTest {
 protected:
  void SetUp() override {
    UcsEditTest::SetUp();
    // The system gives the same number for the same name to every caller, which is how the test
    // and the control agree on the message.
    reconvert_ = RegisterWindowMessageA("Ovra Message for ReconvertString");
    feed_ = RegisterWindowMessageA("Ovra Message for DocumentFeed");
    SetFocus(edit_);
  }
  // Any selection, as the input method confirms one (the record's range becomes it).
  void Select(int from, int to) {
    Record r = {};
    r.head.dwSize = sizeof r;
    r.head.dwStrOffset = 32;
    r.head.dwStrLen = static_cast<DWORD>(Text().size());
    // Offsets in this form are bytes from the start of the string while lengths are characters:
    // Select(3, 5) gives offset 6 and length 2. The record's text is left as zeros and is still
    // accepted, so the range alone decides.
    r.head.dwCompStrOffset = r.head.dwTargetStrOffset = static_cast<DWORD>(from * 2);
    r.head.dwCompStrLen = r.head.dwTargetStrLen = static_cast<DWORD>(to - from);
    ASSERT_EQ(SendMessageA(edit_, reconvert_, 5, reinterpret_cast<LPARAM>(&r)), 1);
  }
  UINT reconvert_ = 0;
  UINT feed_ = 0;
};

TEST_F(UcsEditRequestTest, ReconversionAnswersDependOnTheSelection) {
  SetWindowTextW(edit_, L"今日は晴れ");
  EXPECT_EQ(SendMessageA(edit_, reconvert_, 4, 0), 0);  // no selection
  Select(0, 2);
  int from, to, caret;
  Selection(&from, &to, &caret);
  EXPECT_EQ(from, 0);
  EXPECT_EQ(to, 2);
  EXPECT_EQ(SendMessageA(edit_, reconvert_, 4, 0), 1056);
  Record r;
  // The fill makes a field the control failed to write stand out. dwSize must be set afterwards,
  // since it tells the control how much room the caller has.
  std::memset(&r, 0xEE, sizeof r);
  r.head.dwSize = sizeof r;
  EXPECT_EQ(SendMessageA(edit_, reconvert_, 4, reinterpret_cast<LPARAM>(&r)), 1056);
  EXPECT_EQ(r.head.dwSize, 1056u);
  EXPECT_EQ(r.head.dwStrLen, 5u);
  EXPECT_EQ(r.head.dwStrOffset, 32u);
  EXPECT_EQ(r.head.dwCompStrLen, 2u);
  EXPECT_EQ(r.head.dwCompStrOffset, 0u);
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(r.rest), 5), u"今日は晴れ");
  // A caller's buffer smaller than the record is not written.
  Record small;
  std::memset(&small, 0xEE, sizeof small);
  small.head.dwSize = 100;
  EXPECT_EQ(SendMessageA(edit_, reconvert_, 4, reinterpret_cast<LPARAM>(&small)), 0);
  EXPECT_EQ(small.rest[0], 0xEE);
  // wParam 5 without a record: 1; other values go to the default procedure.
  EXPECT_EQ(SendMessageA(edit_, reconvert_, 5, 0), 1);
  EXPECT_EQ(SendMessageA(edit_, reconvert_, 9, 0), 0);
}

TEST_F(UcsEditRequestTest, DocumentFeedWithoutSelectionHasEmptyRanges) {
  SetWindowTextW(edit_, L"天気");
  Key(VK_END);
  // The feed needs text but no selection, unlike reconversion, which answers 0 in the same state.
  EXPECT_EQ(SendMessageA(edit_, feed_, 0, 0), 1056);
  Record r = {};
  r.head.dwSize = sizeof r;
  EXPECT_EQ(SendMessageA(edit_, feed_, 0, reinterpret_cast<LPARAM>(&r)), 1056);
  EXPECT_EQ(r.head.dwStrLen, 2u);
  EXPECT_EQ(r.head.dwCompStrLen, 0u);
  EXPECT_EQ(r.head.dwTargetStrLen, 0u);
  EXPECT_EQ(r.head.dwCompStrOffset, 4u);  // at the caret, inside the string
  // Through WM_IME_REQUEST the Shift-JIS form needs a selection.
  EXPECT_EQ(SendMessageA(edit_, WM_IME_REQUEST, 7, reinterpret_cast<LPARAM>(&r)), 0);
  // Empty control: nothing to feed.
  SetWindowTextW(edit_, L"");
  EXPECT_EQ(SendMessageA(edit_, feed_, 0, reinterpret_cast<LPARAM>(&r)), 0);
}

TEST_F(UcsEditRequestTest, ImeRequestCountsShiftJisBytes) {
  SetWindowTextW(edit_, L"ab漢字cd");
  Select(3, 5);  // 字c
  Record r = {};
  r.head.dwSize = sizeof r;
  ASSERT_EQ(SendMessageA(edit_, WM_IME_REQUEST, 4, reinterpret_cast<LPARAM>(&r)), 1056);
  // 32 bytes of header and 512 bytes for the UTF-16 string come before the Shift-JIS text.
  EXPECT_EQ(r.head.dwStrOffset, 544u);
  EXPECT_EQ(r.head.dwStrLen, 8u);
  EXPECT_EQ(r.head.dwCompStrOffset, 4u);  // a, b, 漢: four bytes, not twice the index
  // 字 takes two bytes and c one, so this form counts lengths in bytes too.
  EXPECT_EQ(r.head.dwCompStrLen, 3u);
  const char* sjis = reinterpret_cast<const char*>(&r) + 544;
  // The literal is split because a hexadecimal escape takes as many hex digits as follow it, and c
  // and d would be read as part of \x9a.
  EXPECT_EQ(std::string(sjis, 8), "ab\x8a\xbf\x8e\x9a" "cd");
  // Confirming in that form selects by bytes: 漢字 is bytes 2..6.
  r.head.dwCompStrOffset = 2;
  // Four bytes from byte 2 cover two double-byte characters, which are units 2 to 4 of the text.
  r.head.dwCompStrLen = 4;
  EXPECT_EQ(SendMessageA(edit_, WM_IME_REQUEST, 5, reinterpret_cast<LPARAM>(&r)), 1);
  int from, to, caret;
  Selection(&from, &to, &caret);
  EXPECT_EQ(from, 2);
  EXPECT_EQ(to, 4);
  // A byte position inside a double-byte character is refused.
  r.head.dwCompStrOffset = 3;
  // 漢 takes bytes 2 and 3, so byte 3 is its second half.
  EXPECT_EQ(SendMessageA(edit_, WM_IME_REQUEST, 5, reinterpret_cast<LPARAM>(&r)), 0);
}

TEST_F(UcsEditRequestTest, ForgedRecordsAndForeignSendersAreRefused) {
  SetWindowTextW(edit_, L"辞書ツール");
  // A known selection to start from: a refused record has to leave it exactly as it is.
  Select(1, 3);
  struct Forgery {
    DWORD size, strOffset, strLen, compOffset, compLen;
    const char* what;
  };
  // A record of 1056, 32, 5, 0, 2 would be valid, and the entries depart from it. In the wrapping
  // case 0xFFFFFFFE plus 4 * 2 comes to 6 in 32 bits, which would look as if it were inside the
  // 10-byte string. In the last case 500 characters do fit the record and the range fits those
  // 500, but the control's text has only 5.
  for (const Forgery& f : {Forgery{4000, 32, 5, 0, 2, "size beyond the record"},
                           Forgery{16, 32, 5, 0, 2, "size below the header"},
                           Forgery{1056, 2000, 5, 0, 2, "string beyond the record"},
                           Forgery{1056, 32, 600, 0, 2, "string length beyond the record"},
                           Forgery{1056, 32, 5, 8, 4, "range beyond the string"},
                           Forgery{1056, 32, 5, 0xFFFFFFFE, 4, "offset wrapping around"},
                           Forgery{1056, 32, 5, 1, 2, "odd byte offset"},
                           Forgery{1056, 32, 500, 20, 100, "range beyond the text"}}) {
    Record r = {};
    r.head.dwSize = f.size;
    r.head.dwStrOffset = f.strOffset;
    r.head.dwStrLen = f.strLen;
    r.head.dwCompStrOffset = f.compOffset;
    r.head.dwCompStrLen = f.compLen;
    EXPECT_EQ(SendMessageA(edit_, reconvert_, 5, reinterpret_cast<LPARAM>(&r)), 0) << f.what;
    int from, to, caret;
    Selection(&from, &to, &caret);
    EXPECT_EQ(from, 1) << f.what;
    EXPECT_EQ(to, 3) << f.what;
  }

  // Another thread (any other process likewise) is not answered, whatever it asks.
  LRESULT answers[3] = {-1, -1, -1};
  Record r = {};
  r.head.dwSize = sizeof r;
  // Set after the third answer, so the pump below ends as soon as the other thread has finished
  // asking.
  std::atomic<bool> asked{false};
  std::thread other([&] {
    DWORD_PTR a = 0;
    SendMessageTimeoutA(edit_, reconvert_, 4, 0, SMTO_BLOCK, 5000, &a);
    answers[0] = static_cast<LRESULT>(a);
    SendMessageTimeoutA(edit_, reconvert_, 4, reinterpret_cast<LPARAM>(&r), SMTO_BLOCK, 5000, &a);
    answers[1] = static_cast<LRESULT>(a);
    SendMessageTimeoutA(edit_, WM_IME_REQUEST, 4, reinterpret_cast<LPARAM>(&r), SMTO_BLOCK, 5000, &a);
    answers[2] = static_cast<LRESULT>(a);
    asked = true;
  });
  // A message sent from another thread is handled only while this thread looks for messages, so it
  // must pump before it joins. The 16 seconds cover three requests of at most 5 seconds each.
  ovra::test::PumpUntil([&] { return asked.load(); }, 16000);
  other.join();
  EXPECT_EQ(answers[0], 0);
  EXPECT_EQ(answers[1], 0);
  EXPECT_EQ(answers[2], 0);
  // The record was handed over as zeros, and a zero length here means that nothing was filled in.
  EXPECT_EQ(r.head.dwStrLen, 0u);
  // A posted request (its pointer could name anything) never reaches the control, not even
  // through a loop that knows nothing of the control.
  MSG posted = {edit_, reconvert_, 4, 12345, 0, {0, 0}};
  // True means the message counts as handled, so a loop that asks the control first never
  // dispatches it.
  EXPECT_TRUE(CUcsEdit::FromHandle(edit_)->PreTranslateMessage(&posted));
  Record target;
  std::memset(&target, 0xEE, sizeof target);
  target.head.dwSize = sizeof target;
  PostMessageA(edit_, reconvert_, 4, reinterpret_cast<LPARAM>(&target));
  PostMessageA(edit_, WM_IME_REQUEST, 4, reinterpret_cast<LPARAM>(&target));
  // This loop dispatches without the pre-translation, so the refusal has to hold without it. It
  // empties the queue while the record that the messages point to still exists.
  MSG m;
  while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
  EXPECT_EQ(target.head.dwStrLen, 0xEEEEEEEEu);
  EXPECT_EQ(target.rest[0], 0xEE);
}

// A timer procedure gets no pointer of the caller's, so the file name and the host window are
// passed to MenuPicture in these variables.
std::wstring g_menuPath;
HWND g_menuHost = nullptr;

void CALLBACK MenuPicture(HWND, UINT, UINT_PTR id, DWORD) {
  HWND menu = ShownMenu();
  if (menu == nullptr) return;
  // The timer is stopped before the waits, so that no further tick starts a second picture. The
  // menu is ended last because it has to be open while the picture is taken.
  KillTimer(nullptr, id);
  ovra::test::WaitUntilPainted(menu);
  ovra::test::WaitUntilPainted(g_menuHost);
  ovra::test::SaveWindowPicture(g_menuHost, g_menuPath);
  EndMenu();
}

TEST_F(UcsEditTest, Pictures) {
  SetFocus(edit_);
  SetWindowTextW(edit_, L"辞書ユーティリティ 単語登録");
  Key(VK_HOME);
  // Dragging from the left edge to x = 70 covers about four full-width characters of 16 pixels.
  // The check asks only for more than two, since the width depends on the font.
  SendMessageA(edit_, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 10));
  SendMessageA(edit_, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(70, 10));
  SendMessageA(edit_, WM_LBUTTONUP, 0, MAKELPARAM(70, 10));
  int from, to, caret;
  Selection(&from, &to, &caret);
  EXPECT_EQ(from, 0);
  EXPECT_GT(to, 2);
  ovra::test::WaitUntilPainted(host_);
  const std::wstring dir = OVRA_SCREENSHOT_DIR;
  EXPECT_TRUE(ovra::test::SaveWindowPicture(host_, dir + L"\\ucsedit_selection.bmp"));

  // The menu, pictured while it is open (timers run inside its loop), then closed.
  g_menuPath = dir + L"\\ucsedit_menu.bmp";
  g_menuHost = host_;
  // The timer is started before the click, because the send that opens the menu returns only once
  // MenuPicture has closed it.
  const UINT_PTR timer = SetTimer(nullptr, 0, 5, MenuPicture);
  SendMessageA(edit_, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(30, 10));
  SendMessageA(edit_, WM_RBUTTONUP, 0, MAKELPARAM(30, 10));
  KillTimer(nullptr, timer);
  EXPECT_NE(GetFileAttributesW(g_menuPath.c_str()), INVALID_FILE_ATTRIBUTES);

  // Disabled: grey text on light grey.
  EnableWindow(edit_, FALSE);
  ovra::test::WaitUntilPainted(host_);
  EXPECT_TRUE(ovra::test::SaveWindowPicture(host_, dir + L"\\ucsedit_disabled.bmp"));
}

}  // namespace
}  // namespace ovra::dicutil
