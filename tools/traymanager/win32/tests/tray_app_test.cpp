// The tray manager under Wine: its start-up as a program of its own (single instance, an earlier
// window), and its window procedure in this process with a logging shell in place of the real
// one (Wine's shell answers only part of the application-bar protocol).
#include <windows.h>
#include <shellapi.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "common/handle_word.h"
#include "common/settings_block.h"
#include "common/suite_names.h"
#include "common/win32/tests/window_picture.h"
#include "platform/shared_memory.h"
#include "tools/traymanager/tray_tables.h"
#include "tools/traymanager/win32/tray_app.h"

namespace ovra::tray {
namespace {

using Clock = std::chrono::steady_clock;

// --- A logging shell ----------------------------------------------------------------------------

struct ShellCall {
  // Tells which of notify and bar was filled; the other stays zeroed.
  bool icon = false;
  DWORD message = 0;
  NOTIFYICONDATAA notify{};
  APPBARDATA bar{};  // as the tray manager handed it over
};

// Takes the place of the real shell: it logs a copy of each request and answers at once, so a test
// can compare both what was asked and what the tray manager made of the answer. Nothing is
// reserved on the desktop.
class LogShell : public TrayShell {
 public:
  std::vector<ShellCall> calls;
  // Changes the rectangle of a position query before it goes back (a shell that keeps part of
  // the strip for a bar of its own).
  std::function<void(APPBARDATA&)> answerQuery;
  // The answer to ABM_GETSTATE; tests change it to switch the always-on-top state.
  UINT_PTR state = ABS_ALWAYSONTOP;

  BOOL NotifyIcon(DWORD message, NOTIFYICONDATAA* data) override {
    ShellCall c;
    c.icon = true;
    c.message = message;
    // Copied by value, so the record stays valid once the caller reuses or drops its structure.
    c.notify = *data;
    calls.push_back(c);
    return TRUE;
  }
  UINT_PTR AppBar(DWORD message, APPBARDATA* data) override {
    ShellCall c;
    c.message = message;
    c.bar = *data;
    // Logged before answerQuery edits the rectangle, so the log shows the proposal and not the
    // shell's answer.
    calls.push_back(c);
    if (message == ABM_QUERYPOS && answerQuery) answerQuery(*data);
    if (message == ABM_GETSTATE) return state;
    // Nonzero means success, so a registration with ABM_NEW is taken as granted.
    return 1;
  }
  // A fixed size makes the expected strips independent of the real display: at thickness 30 the
  // right strip starts at 994 and the bottom one at 738.
  SIZE ScreenSize() override { return SIZE{1024, 768}; }

  // Picks the bar calls with one message, in call order. The icon flag has to be tested as well,
  // because the two families share numbers: NIM_DELETE and ABM_QUERYPOS are both 2.
  std::vector<ShellCall> Bars(DWORD message) const {
    std::vector<ShellCall> out;
    for (const ShellCall& c : calls)
      if (!c.icon && c.message == message) out.push_back(c);
    return out;
  }
};

// --- The module's UI window, as far as the tray manager sees it ---------------------------------

struct UiMessage {
  UINT msg;
  WPARAM wp;
  // Arrival time, from which the click test measures the delay.
  Clock::time_point at;
};
// Global because a window procedure has no access to the fixture. It is filled on the thread that
// made the window, which is also the test's thread, so it needs no lock.
std::vector<UiMessage> g_uiMessages;

// Records the three messages the tray manager sends to the module and gives the rest default
// handling. A message that was posted shows up here once Drain has dispatched it.
LRESULT CALLBACK FakeUiProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == UIMSG_TRAYRCLICK || msg == UIMSG_TRAYLCLICK || msg == UIMSG_APPBARCHANGED) {
    g_uiMessages.push_back({msg, wp, Clock::now()});
    return 0;
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

std::vector<UINT> g_earlierMessages;
// Records WM_DESTROY and does nothing else. A posted WM_DESTROY therefore leaves the window alive,
// and the test can still look at it; a real DestroyWindow is recorded here too.
LRESULT CALLBACK RecordingProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_DESTROY) {
    g_earlierMessages.push_back(msg);
    return 0;
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

// Makes a hidden window of no size whose title is its class name. The result of the registration
// is not looked at: if the name is still registered in this process, the window gets the procedure
// of that earlier registration.
HWND MakeWindow(const char* className, WNDPROC proc) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = proc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = className;
  RegisterClassA(&wc);
  return CreateWindowA(className, className, WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, wc.hInstance, nullptr);
}

// Dispatches the thread's messages until none is waiting.
void Drain() {
  MSG m;
  while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
    if (m.message == WM_QUIT) continue;  // the tray window's end in this process
    DispatchMessageW(&m);
  }
}

// Reads four 32-bit values (left, top, right, bottom) at a byte offset into rects; memcpy avoids
// any demand on alignment.
RECT BlockRect(const SETTINGSBLOCK& sb, size_t at) {
  int32_t v[4];
  std::memcpy(v, sb.appBar.rects + at, sizeof(v));
  return RECT{v[0], v[1], v[2], v[3]};
}

bool SameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Converts a table tip to code page 932, the form in which the tests expect it in the ANSI szTip
// field. The length -1 makes the conversion include the terminating zero.
std::string Sjis(const char16_t* text) {
  char buffer[128] = {};
  WideCharToMultiByte(932, 0, reinterpret_cast<const wchar_t*>(text), -1, buffer, sizeof(buffer), nullptr, nullptr);
  return buffer;
}

// The shared block the module would have made, for the program and for this process.
class BlockFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    bool made = false;
    ASSERT_TRUE(platform::Ok(platform::CreateDecoratedMapping(&block_, SuiteNameW(kSnBlockMapping),
                                                               sizeof(SETTINGSBLOCK), &made)));
    // Cleared whether or not the mapping was newly made, so no test sees values left by another.
    // trayWnd then starts as 0, which the program test relies on when it waits for it to change.
    std::memset(block_.data(), 0, sizeof(SETTINGSBLOCK));
    g_uiMessages.clear();
    g_earlierMessages.clear();
  }
  void TearDown() override {
    // Windows go before their classes, because a class cannot be unregistered while a window of it
    // exists. Some tests destroy a window themselves, hence the IsWindow check.
    for (HWND w : windows_)
      if (IsWindow(w)) DestroyWindow(w);
    UnregisterClassA(kTrayClassName, GetModuleHandleW(nullptr));
    UnregisterClassA(kKeyGuideClassName, GetModuleHandleW(nullptr));
    UnregisterClassA("OVRA13UI", GetModuleHandleW(nullptr));
    block_.Close();
  }
  // The live shared memory, which a started program writes as well; it may be used between SetUp
  // and the Close in TearDown.
  SETTINGSBLOCK& Sb() { return *static_cast<SETTINGSBLOCK*>(block_.data()); }
  // Notes a window for destruction in TearDown and hands it back, so that the call can wrap its
  // creation.
  HWND Keep(HWND w) {
    windows_.push_back(w);
    return w;
  }

  platform::SharedMemory block_;
  std::vector<HWND> windows_;
};

// --- The program: single instance and an earlier window ---------------------------------------

std::wstring ProgramPath() {
  wchar_t path[MAX_PATH];
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring p(path);
  // The program is looked for in the folder of the test executable, so both have to be built into
  // the same place.
  return p.substr(0, p.find_last_of(L"\\/") + 1) + L"OVRA13MN.EXE";
}

// Returns the process handle, which the caller must close, or null when the start fails.
HANDLE StartProgram() {
  std::wstring path = ProgramPath();
  // A separate, writable string: CreateProcessW may modify the command line it is given. The
  // quotes keep a path with spaces in one piece.
  std::wstring line = L"\"" + path + L"\"";
  STARTUPINFOW si{};
  si.cb = sizeof(si);
  PROCESS_INFORMATION pi{};
  if (!CreateProcessW(path.c_str(), &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return nullptr;
  CloseHandle(pi.hThread);
  return pi.hProcess;
}

// Waits for the process to end; its exit code, or -1 when it still runs.
long WaitEnd(HANDLE process, DWORD ms) {
  // Dispatches no messages while it waits, so what the process posts to a window of this thread
  // stays queued until the next Drain. The handle stays open for the caller.
  if (WaitForSingleObject(process, ms) != WAIT_OBJECT_0) return -1;
  DWORD code = 0;
  GetExitCodeProcess(process, &code);
  return long(code);
}

// Polls a condition while keeping this thread's windows alive. The condition is tested before the
// deadline, so it gets at least one try even when ms is 0.
bool WaitFor(const std::function<bool()>& done, int ms) {
  const auto end = Clock::now() + std::chrono::milliseconds(ms);
  for (;;) {
    Drain();
    if (done()) return true;
    if (Clock::now() >= end) return false;
    // Sleeps at most 5 ms: a new message ends the wait early, but a change in the shared block by
    // another process does not, so that has to be polled.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
  }
}

using TrayProgramTest = BlockFixture;

TEST_F(TrayProgramTest, SecondStartEndsAtOnceAndChangesNothing) {
  HANDLE first = StartProgram();
  ASSERT_TRUE(first);
  // The window word marks the first program as ready. Without this wait the second start could
  // come too early, and the copy of the block below could be taken in the middle of start-up.
  ASSERT_TRUE(WaitFor([&] { return Sb().tray.trayWnd != 0; }, 10000));
  HWND firstWnd = HandleFromWord<HWND>(Sb().tray.trayWnd);
  EXPECT_TRUE(IsWindow(firstWnd));
  EXPECT_EQ(Sb().tray.managerMapped, 1);
  EXPECT_EQ(Sb().tray.iconId, kNoIcon);
  // A copy of the whole block, so the comparison after the second start catches a write to any
  // field and not just to the tray ones.
  std::vector<uint8_t> before(reinterpret_cast<uint8_t*>(&Sb()), reinterpret_cast<uint8_t*>(&Sb()) + sizeof(SETTINGSBLOCK));

  HANDLE second = StartProgram();
  ASSERT_TRUE(second);
  EXPECT_EQ(WaitEnd(second, 10000), 0);
  CloseHandle(second);
  EXPECT_EQ(std::memcmp(before.data(), &Sb(), sizeof(SETTINGSBLOCK)), 0);
  EXPECT_TRUE(IsWindow(firstWnd));

  // The module's way of ending it.
  PostMessageW(firstWnd, WM_DESTROY, 0, 0);
  EXPECT_EQ(WaitEnd(first, 10000), 0);
  CloseHandle(first);
  // Read after the process has ended, so it cannot run ahead of the program's last write.
  EXPECT_EQ(Sb().tray.trayWnd, 0u);
}

TEST_F(TrayProgramTest, AsksALiveEarlierWindowToCloseButLeavesAnotherProgramsWindowAlone) {
  // An earlier tray manager's window: asked to close, and the new start ends.
  HWND earlier = Keep(MakeWindow(kTrayClassName, RecordingProc));
  Sb().tray.trayWnd = HandleWord(earlier);
  HANDLE process = StartProgram();
  ASSERT_TRUE(process);
  EXPECT_EQ(WaitEnd(process, 10000), 0);
  CloseHandle(process);
  Drain();  // what the ended program posted is queued already
  // Exactly one request to close is expected; a second one would make the vector longer and fail
  // here.
  EXPECT_EQ(g_earlierMessages, std::vector<UINT>{WM_DESTROY});
  // The word still names the earlier window, so the new start gave up without entering a window of
  // its own.
  EXPECT_EQ(Sb().tray.trayWnd, HandleWord(earlier));
  // This sends RecordingProc another WM_DESTROY, so the record has to be cleared before the second
  // half.
  DestroyWindow(earlier);
  UnregisterClassA(kTrayClassName, GetModuleHandleW(nullptr));

  // A stale handle that now names another program's window: left alone, and the start goes on.
  g_earlierMessages.clear();
  // Same procedure as the earlier window, but another class name and title, so a close request
  // would be recorded if one came.
  HWND other = Keep(MakeWindow("SomeEditorFrame", RecordingProc));
  Sb().tray.trayWnd = HandleWord(other);
  process = StartProgram();
  ASSERT_TRUE(process);
  // The stale word is expected to be overwritten with the handle of the program's own window. That
  // is the sign that the start went on.
  ASSERT_TRUE(WaitFor([&] { return Sb().tray.trayWnd != HandleWord(other); }, 10000));
  Drain();  // a close of the earlier window would be posted before the new one's start
  EXPECT_TRUE(g_earlierMessages.empty());
  EXPECT_TRUE(IsWindow(other));
  PostMessageW(HandleFromWord<HWND>(Sb().tray.trayWnd), WM_DESTROY, 0, 0);
  EXPECT_EQ(WaitEnd(process, 10000), 0);
  CloseHandle(process);
}

// --- The window procedure in this process -------------------------------------------------------

class TrayWindowTest : public BlockFixture {
 protected:
  // Order matters: the block must exist before its fields are set, and the logging shell must be
  // in place before TrayStart so that no call reaches the real one. The fake UI window is entered
  // as click target before the start too.
  void SetUp() override {
    BlockFixture::SetUp();
    SetTrayShell(&shell_);
    ui_ = Keep(MakeWindow("OVRA13UI", FakeUiProc));
    Sb().tray.clickTarget = HandleWord(ui_);
    wnd_ = TrayStart(GetModuleHandleW(nullptr));
    ASSERT_TRUE(wnd_);
  }
  // Undoes the start in reverse. The tray window ends while the logging shell and the block are
  // still there, Drain removes what it left in the queue, and the shell pointer is reset before
  // shell_ itself is destroyed.
  void TearDown() override {
    TrayFinish();
    Drain();
    SetTrayShell(nullptr);
    BlockFixture::TearDown();
  }
  // The window belongs to this thread, so the procedure runs inside the call; its result and its
  // direct shell calls can be checked as soon as this returns.
  LRESULT Send(UINT msg, WPARAM wp, LPARAM lp = 0) { return SendMessageW(wnd_, msg, wp, lp); }
  // The notification-icon calls in order, without the bar calls that share the log.
  std::vector<ShellCall> Icons() const {
    std::vector<ShellCall> out;
    for (const ShellCall& c : shell_.calls)
      if (c.icon) out.push_back(c);
    return out;
  }

  LogShell shell_;
  HWND ui_ = nullptr;
  HWND wnd_ = nullptr;
};

TEST_F(TrayWindowTest, StartWritesItsWindowAndClearsTheIconState) {
  EXPECT_EQ(HandleFromWord<HWND>(Sb().tray.trayWnd), wnd_);
  EXPECT_EQ(Sb().tray.managerMapped, 1);
  EXPECT_EQ(Sb().tray.iconId, kNoIcon);
  // The window is there for messages alone: it is expected to be neither visible nor enabled for
  // input.
  EXPECT_FALSE(IsWindowEnabled(wnd_));
  EXPECT_FALSE(IsWindowVisible(wnd_));
}

TEST_F(TrayWindowTest, ShowsTheIconOfEachModeOnceAndAddsOnlyTheFirst) {
  Send(TMM_SETICON, WPARAM(ui_), 2);
  std::vector<ShellCall> icons = Icons();
  ASSERT_EQ(icons.size(), 1u);
  const NOTIFYICONDATAA& add = icons[0].notify;
  EXPECT_EQ(icons[0].message, DWORD(NIM_ADD));
  EXPECT_EQ(add.cbSize, DWORD(NOTIFYICONDATAA_V1_SIZE));
#ifndef _WIN64
  // In a 32-bit build this is six 4-byte fields and a 64-byte tip: 24 + 64 = 88. Wider handles
  // change the sum on 64-bit.
  EXPECT_EQ(add.cbSize, 88u);
#endif
  EXPECT_EQ(add.hWnd, wnd_);
  EXPECT_EQ(add.uID, 125u);
  // Written as a number, so renumbering TMM_ICONCALLBACK fails here.
  EXPECT_EQ(add.uCallbackMessage, 1125u);
  EXPECT_EQ(add.uFlags, UINT(NIF_MESSAGE | NIF_ICON | NIF_TIP));
  EXPECT_EQ(std::string(add.szTip), Sjis(u"ひらがな"));
  EXPECT_NE(add.hIcon, nullptr) << "icon 103 is a resource of the program";
  // Mode 2 gives 101 + 2 = 103.
  EXPECT_EQ(Sb().tray.iconId, 103);

  Send(TMM_SETICON, WPARAM(ui_), 2);
  EXPECT_EQ(Icons().size(), 1u) << "the same mode again sends nothing, not even the tip";

  Send(TMM_SETICON, WPARAM(ui_), 23);
  icons = Icons();
  ASSERT_EQ(icons.size(), 2u);
  EXPECT_EQ(icons[1].message, DWORD(NIM_MODIFY));
  // NIF_MESSAGE is left out of a change: the callback message was given with NIM_ADD and stays in
  // force.
  EXPECT_EQ(icons[1].notify.uFlags, UINT(NIF_ICON | NIF_TIP));
  EXPECT_EQ(std::string(icons[1].notify.szTip), Sjis(u"日本語入力ｵﾌ"));
  EXPECT_EQ(Sb().tray.iconId, 124);

  // An unknown mode: the record goes without an icon, once.
  Send(TMM_SETICON, WPARAM(ui_), 99);
  icons = Icons();
  ASSERT_EQ(icons.size(), 3u);
  EXPECT_EQ(icons[2].notify.hIcon, nullptr);
  EXPECT_EQ(std::string(icons[2].notify.szTip), "OVRA13");
  EXPECT_EQ(Sb().tray.iconId, kNoIcon);
  // Both 99 and -1 map to kNoIcon, so the icon number does not change and no fourth call is
  // expected.
  Send(TMM_SETICON, WPARAM(ui_), -1);
  EXPECT_EQ(Icons().size(), 3u);
}

TEST_F(TrayWindowTest, RemovesOnlyAnAddedIconAndAddsAgainAfterwards) {
  // Nothing has been added yet, so no NIM_DELETE may reach the shell.
  Send(TMM_REMOVEICON, WPARAM(ui_), 0);
  EXPECT_TRUE(Icons().empty());

  Send(TMM_SETICON, WPARAM(ui_), 1);
  Send(TMM_REMOVEICON, WPARAM(ui_), 0);
  // The second removal must stay silent: the two calls counted below are the add and one delete.
  Send(TMM_REMOVEICON, WPARAM(ui_), 0);
  std::vector<ShellCall> icons = Icons();
  ASSERT_EQ(icons.size(), 2u);
  EXPECT_EQ(icons[1].message, DWORD(NIM_DELETE));
  EXPECT_EQ(icons[1].notify.uFlags, 0u);
  EXPECT_EQ(Sb().tray.iconId, kNoIcon);

  // The same mode as before the removal is shown again, because the removal set iconId back to
  // kNoIcon and icon 125 counts as a change.
  Send(TMM_SETICON, WPARAM(ui_), 1);
  icons = Icons();
  ASSERT_EQ(icons.size(), 3u);
  EXPECT_EQ(icons[2].message, DWORD(NIM_ADD));
  EXPECT_EQ(Sb().tray.iconId, 125);
}

TEST_F(TrayWindowTest, AnUnknownFirstModeLeavesTheNextOneToAddTheIcon) {
  // Mode -1 maps to kNoIcon, the value iconId already has after the start, so there is nothing to
  // send. The next known mode must then use NIM_ADD, as there is no icon yet that NIM_MODIFY could
  // change.
  Send(TMM_SETICON, WPARAM(ui_), -1);
  EXPECT_TRUE(Icons().empty());
  Send(TMM_SETICON, WPARAM(ui_), 5);
  ASSERT_EQ(Icons().size(), 1u);
  EXPECT_EQ(Icons()[0].message, DWORD(NIM_ADD));
}

TEST_F(TrayWindowTest, HandsButtonPressesToTheUiWindowAfterAShortDelay) {
  struct Case {
    LPARAM mouse;
    UINT expected;  // 0: ignored
  };
  const Case cases[] = {{WM_RBUTTONDOWN, UIMSG_TRAYRCLICK}, {WM_LBUTTONDOWN, UIMSG_TRAYLCLICK},
                        {WM_RBUTTONUP, 0}, {WM_LBUTTONUP, 0}, {WM_MOUSEMOVE, 0}, {WM_LBUTTONDBLCLK, 0}};
  for (const Case& c : cases) {
    g_uiMessages.clear();
    // Reset by hand, so the value checked after the Send comes from this case and not from the one
    // before.
    Sb().tray.clickPending = 0;
    // Taken before the press is sent, so the measured time covers the whole delay.
    const auto sent = Clock::now();
    Send(TMM_ICONCALLBACK, kTrayIconUid, c.mouse);
    EXPECT_EQ(Sb().tray.clickPending, c.expected ? 1 : 0) << c.mouse;
    // A press that is ignored starts no timer: nothing more can come than what is queued.
    if (c.expected) WaitFor([] { return !g_uiMessages.empty(); }, 5000);
    // Collects a second message as well, should one be queued; the size check below would then
    // fail.
    Drain();
    if (!c.expected) {
      EXPECT_TRUE(g_uiMessages.empty()) << c.mouse;
      continue;
    }
    ASSERT_EQ(g_uiMessages.size(), 1u) << c.mouse;
    EXPECT_EQ(g_uiMessages[0].msg, c.expected);
    // A lower bound is enough: a busy machine can deliver the timer late, but a hand-over at once
    // would give a value near 0.
    EXPECT_GE(std::chrono::duration_cast<std::chrono::milliseconds>(g_uiMessages[0].at - sent).count(), 40);
  }
  // Another icon id counts for nothing.
  g_uiMessages.clear();
  Send(TMM_ICONCALLBACK, 7, WM_RBUTTONDOWN);
  Drain();  // another id starts no timer
  EXPECT_TRUE(g_uiMessages.empty());
}

TEST_F(TrayWindowTest, AClickForAWindowThatIsNoUiWindowIsDroppedAndNotLeftPending) {
  HWND other = Keep(MakeWindow("SomeEditorFrame", RecordingProc));
  // The target is a live window of another class, so a check for mere existence would not be
  // enough to reject it.
  Sb().tray.clickTarget = HandleWord(other);
  Send(TMM_ICONCALLBACK, kTrayIconUid, WM_LBUTTONDOWN);
  // The pending mark falls back to 0 when the click is dropped; a mark left at 1 would fail the
  // next line after the 5 seconds.
  WaitFor([&] { return Sb().tray.clickPending == 0; }, 5000);
  EXPECT_EQ(Sb().tray.clickPending, 0);
  // The second case: no target at all.
  Sb().tray.clickTarget = 0;
  Send(TMM_ICONCALLBACK, kTrayIconUid, WM_RBUTTONDOWN);
  WaitFor([&] { return Sb().tray.clickPending == 0; }, 5000);
  EXPECT_EQ(Sb().tray.clickPending, 0);
}

TEST_F(TrayWindowTest, TheEndOfWindowsLeavesTheShutdownMarkAndNoWindow) {
  // Set to 1 first, so the zeros expected at the end must have been written by the shutdown.
  Sb().tray.iconShown = Sb().tray.hasTaskbar = Sb().tray.attachCount = 1;
  // A wParam of 0 means that the session is not ending after all, so the window and the mark must
  // stay as they are.
  SendMessageW(wnd_, WM_ENDSESSION, 0, 0);
  EXPECT_TRUE(IsWindow(wnd_));
  EXPECT_EQ(Sb().tray.endSession, 0);
  // Adds an icon, so that the shutdown has one to remove.
  Send(TMM_SETICON, 0, 2);
  SendMessageW(wnd_, WM_ENDSESSION, 1, 0);
  EXPECT_FALSE(IsWindow(wnd_));
  EXPECT_EQ(Sb().tray.endSession, 1);
  EXPECT_EQ(Sb().tray.trayWnd, 0u);
  EXPECT_EQ(Sb().tray.clickTarget, 0u);
  EXPECT_EQ(Sb().tray.iconShown, 0);
  EXPECT_EQ(Sb().tray.hasTaskbar, 0);
  EXPECT_EQ(Sb().tray.attachCount, 0);
  ASSERT_FALSE(Icons().empty());
  EXPECT_EQ(Icons().back().message, DWORD(NIM_DELETE)) << "the icon goes with the window";
}

// --- Application bars -------------------------------------------------------------------------

constexpr size_t kThickness = 0, kPaletteRect = 4, kKeyGuideRect = 20, kNotifyRects = 36;

// Adds a bar thickness of 30 to the window fixture. The offsets above are bytes into appBar.rects:
// the thickness at 0, the palette rectangle at 4, the key guide rectangle at 20. From 36 on come
// rectangles 16 bytes apart, which a query fills by edge and a shell move by bar number.
class TrayBarTest : public TrayWindowTest {
 protected:
  void SetUp() override {
    TrayWindowTest::SetUp();
    const int32_t thickness = 30;
    // At edge 0 of the 1024 x 768 screen this thickness gives the strip {0, 0, 30, 768}.
    std::memcpy(Sb().appBar.rects + kThickness, &thickness, 4);
  }
};

TEST_F(TrayBarTest, DocksThePaletteBarOnTheTopEdgeWithTheStripTheShellGrants) {
  Sb().appBar.paletteEdge = 1;
  // The shell hands back a strip below its own 10-pixel bar, taller than asked.
  shell_.answerQuery = [](APPBARDATA& d) { d.rc = RECT{0, 10, 1024, 50}; };
  EXPECT_EQ(Send(TMM_DOCKBAR, 0), 1);
  ASSERT_EQ(shell_.Bars(ABM_NEW).size(), 1u);
  const APPBARDATA& reg = shell_.Bars(ABM_NEW)[0].bar;
  EXPECT_EQ(reg.cbSize, DWORD(sizeof(APPBARDATA)));
  EXPECT_EQ(reg.hWnd, wnd_);
  EXPECT_EQ(reg.uCallbackMessage, 1246u);
  ASSERT_EQ(shell_.Bars(ABM_QUERYPOS).size(), 1u);
  // The log keeps the proposal: the full top strip, 30 high, without the shell's changes.
  EXPECT_TRUE(SameRect(shell_.Bars(ABM_QUERYPOS)[0].bar.rc, RECT{0, 0, 1024, 30}));
  EXPECT_EQ(shell_.Bars(ABM_QUERYPOS)[0].bar.uEdge, 1u);
  ASSERT_EQ(shell_.Bars(ABM_SETPOS).size(), 1u);
  // The answer runs from 10 to 50. The top is kept and the bottom becomes 10 + 30 = 40, so the
  // surplus 10 pixels are not reserved.
  EXPECT_TRUE(SameRect(shell_.Bars(ABM_SETPOS)[0].bar.rc, RECT{0, 10, 1024, 40}));
  EXPECT_TRUE(SameRect(BlockRect(Sb(), kPaletteRect), RECT{0, 10, 1024, 40}));

  // Docked again: a move, no second registration.
  Sb().appBar.paletteEdge = 3;
  // Without a callback the proposal comes back unchanged, so the bottom strip starts at 768 - 30 =
  // 738.
  shell_.answerQuery = nullptr;
  EXPECT_EQ(Send(TMM_DOCKBAR, 0), 1);
  EXPECT_EQ(shell_.Bars(ABM_NEW).size(), 1u);
  EXPECT_TRUE(SameRect(BlockRect(Sb(), kPaletteRect), RECT{0, 738, 1024, 768}));

  EXPECT_EQ(Send(TMM_UNDOCKBAR, 0), 1);
  EXPECT_EQ(shell_.Bars(ABM_REMOVE).size(), 1u);
  EXPECT_EQ(Sb().appBar.paletteEdge, 3);
  // The first undock ended the docked state, so another one is answered with 0.
  EXPECT_EQ(Send(TMM_UNDOCKBAR, 0), 0);
}

TEST_F(TrayBarTest, ADockThatAnswersNoneStillRegistersTheBarAtTheNextDock) {
  // Edge 4 is no screen edge: the dock is answered with 0 and no shell call, yet the bar is marked
  // as docked.
  Sb().appBar.paletteEdge = 4;
  EXPECT_EQ(Send(TMM_DOCKBAR, 0), 0);
  EXPECT_TRUE(shell_.calls.empty());
  EXPECT_EQ(Send(TMM_UNDOCKBAR, 0), 1) << "the bar counts as docked for the module";
  EXPECT_TRUE(shell_.Bars(ABM_REMOVE).empty()) << "nothing was reserved";
  EXPECT_EQ(Sb().appBar.paletteEdge, 4);

  // Flagged docked without a reservation, then docked on an edge: it is registered now.
  EXPECT_EQ(Send(TMM_DOCKBAR, 0), 0);
  Sb().appBar.paletteEdge = 2;
  // The bar is already marked as docked here. Registration has to depend on whether the shell
  // holds a reservation and not on that mark, or ABM_NEW would be missed.
  EXPECT_EQ(Send(TMM_DOCKBAR, 0), 1);
  EXPECT_EQ(shell_.Bars(ABM_NEW).size(), 1u);
  EXPECT_TRUE(SameRect(BlockRect(Sb(), kPaletteRect), RECT{994, 0, 1024, 768}));

  // The same through a move, for the palette request with another wParam.
  EXPECT_EQ(Send(TMM_UNDOCKBAR, 0), 1);
  // With wParam 2 the answer is 0 although the edge field still holds 2, but the palette bar
  // counts as docked again. The move for bar 0 then registers it, which is the second ABM_NEW in
  // the log.
  EXPECT_EQ(Send(TMM_DOCKBAR, 2), 0);
  EXPECT_EQ(Send(TMM_MOVEBAR, 0), 1);
  EXPECT_EQ(shell_.Bars(ABM_NEW).size(), 2u);
}

// Both bars through one life: a dock without an edge answers 0 and reserves nothing but counts
// as docked; a dock on an edge registers the owner window; activation and undocking reach the
// shell for that owner, and the undock writes the edge back.
TEST_F(TrayBarTest, EachBarDocksActivatesAndUndocksThroughItsOwnWindow) {
  struct Case {
    WPARAM bar;
    // A pointer to member lets one loop body set and read the edge field of either bar.
    int32_t APPBARSTATE::*edge;
    size_t rect;
  };
  const Case cases[] = {{0, &APPBARSTATE::paletteEdge, kPaletteRect},
                        {1, &APPBARSTATE::keyGuideEdge, kKeyGuideRect}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bar);
    // Emptied for each bar, so the counts below belong to that bar alone.
    shell_.calls.clear();
    Sb().appBar.*c.edge = 4;
    EXPECT_EQ(Send(TMM_DOCKBAR, c.bar), 0);
    EXPECT_TRUE(shell_.Bars(ABM_NEW).empty());
    EXPECT_EQ(Send(TMM_UNDOCKBAR, c.bar), 1);
    EXPECT_TRUE(shell_.Bars(ABM_REMOVE).empty()) << "nothing was reserved";

    Sb().appBar.*c.edge = 2;
    EXPECT_EQ(Send(TMM_DOCKBAR, c.bar), 1);
    // The key guide bar is registered under a window of its own and the palette bar under the tray
    // window; the shell tells bars apart by that handle.
    const HWND owner = c.bar == 1 ? KeyGuideOwnerWindow() : wnd_;
    ASSERT_EQ(shell_.Bars(ABM_NEW).size(), 1u);
    EXPECT_EQ(shell_.Bars(ABM_NEW)[0].bar.hWnd, owner);
    EXPECT_TRUE(SameRect(BlockRect(Sb(), c.rect), RECT{994, 0, 1024, 768}));

    EXPECT_EQ(Send(TMM_ACTIVATEBAR, c.bar), 1);
    ASSERT_EQ(shell_.Bars(ABM_ACTIVATE).size(), 1u);
    EXPECT_EQ(shell_.Bars(ABM_ACTIVATE)[0].bar.hWnd, owner);
    EXPECT_EQ(shell_.Bars(ABM_ACTIVATE)[0].bar.lParam, 0);

    Sb().appBar.*c.edge = 0;  // the module's field may change; the record's edge is written back
    EXPECT_EQ(Send(TMM_UNDOCKBAR, c.bar), 1);
    ASSERT_EQ(shell_.Bars(ABM_REMOVE).size(), 1u);
    EXPECT_EQ(shell_.Bars(ABM_REMOVE)[0].bar.hWnd, owner);
    // The field was set to 0 just before the undock; 2 is the edge the bar was docked on.
    EXPECT_EQ(Sb().appBar.*c.edge, 2);
    EXPECT_EQ(Send(TMM_ACTIVATEBAR, c.bar), 0);
  }
}

// The notice of a shell move goes only to a live UI window of the module: a stale handle that
// now names another program's window, or none, gets nothing, and the rectangle is still kept.
TEST_F(TrayBarTest, AShellMoveIsToldOnlyToALiveUiWindow) {
  Sb().appBar.paletteEdge = 1;
  ASSERT_EQ(Send(TMM_DOCKBAR, 0), 1);
  // It uses the recording procedure of the fake UI window under another class name, so a notice
  // sent here by mistake would be seen.
  HWND other = Keep(MakeWindow("NotTheUiWindow", FakeUiProc));
  for (uint32_t target : {HandleWord(other), 0u}) {
    g_uiMessages.clear();
    Sb().tray.clickTarget = target;
    // Cleared in each pass, so the rectangle found below was written by this notice and not by the
    // one before.
    std::memset(Sb().appBar.rects + kNotifyRects, 0, 16);
    Send(TMM_APPBARCALLBACK, ABN_POSCHANGED, 0);
    EXPECT_TRUE(g_uiMessages.empty()) << target;
    EXPECT_TRUE(SameRect(BlockRect(Sb(), kNotifyRects), RECT{0, 0, 1024, 30})) << target;
  }
}

TEST_F(TrayBarTest, RequestsForABarThatIsNotDockedAnswerNone) {
  // A valid edge, so the refusals below come from the bar not being docked and not from its edge.
  Sb().appBar.keyGuideEdge = 1;
  EXPECT_EQ(Send(TMM_MOVEBAR, 1), 0);
  EXPECT_EQ(Send(TMM_QUERYBAR, 1), 0);
  EXPECT_EQ(Send(TMM_ACTIVATEBAR, 1), 0);
  EXPECT_EQ(Send(TMM_UNDOCKBAR, 1), 0);
  EXPECT_EQ(Send(TMM_MOVEBAR, 0), 0);
  EXPECT_EQ(Send(TMM_QUERYBAR, 0), 0);
  EXPECT_TRUE(shell_.calls.empty());
}

TEST_F(TrayBarTest, AQueryFillsFourStripsOf25PixelsWithoutReservingAny) {
  Sb().appBar.paletteEdge = 1;
  // A query for a bar that is not docked is answered with 0, so the bar is docked first and that
  // dock's calls are dropped from the log.
  ASSERT_EQ(Send(TMM_DOCKBAR, 0), 1);
  shell_.calls.clear();
  shell_.answerQuery = [](APPBARDATA& d) {
    if (d.uEdge == ABE_BOTTOM) d.rc.bottom -= 28;  // the task bar
  };
  EXPECT_EQ(Send(TMM_QUERYBAR, 0), 1);
  EXPECT_TRUE(SameRect(BlockRect(Sb(), kNotifyRects + 0), RECT{0, 0, 25, 768}));
  EXPECT_TRUE(SameRect(BlockRect(Sb(), kNotifyRects + 16), RECT{0, 0, 1024, 25}));
  EXPECT_TRUE(SameRect(BlockRect(Sb(), kNotifyRects + 32), RECT{999, 0, 1024, 768}));
  // The shell keeps 28 pixels, so the bottom comes back as 768 - 28 = 740. Cut to the query
  // thickness of 25, the strip starts at 715.
  EXPECT_TRUE(SameRect(BlockRect(Sb(), kNotifyRects + 48), RECT{0, 715, 1024, 740}));
  std::vector<ShellCall> queries = shell_.Bars(ABM_QUERYPOS);
  ASSERT_EQ(queries.size(), 4u);
  // The shell is asked in the order top, bottom, left, right, while the block stores the answers
  // by edge number: left, top, right, bottom.
  EXPECT_EQ(queries[0].bar.uEdge, UINT(ABE_TOP));
  EXPECT_EQ(queries[1].bar.uEdge, UINT(ABE_BOTTOM));
  EXPECT_EQ(queries[2].bar.uEdge, UINT(ABE_LEFT));
  EXPECT_EQ(queries[3].bar.uEdge, UINT(ABE_RIGHT));
  EXPECT_EQ(shell_.calls.size(), 4u) << "a query reserves nothing";
}

TEST_F(TrayBarTest, AShellMoveOfTheKeyGuideBarReachesTheModule) {
  Sb().appBar.keyGuideEdge = 3;
  ASSERT_EQ(Send(TMM_DOCKBAR, 1), 1);
  HWND owner = KeyGuideOwnerWindow();
  ASSERT_TRUE(owner);
  char name[32] = {};
  GetClassNameA(owner, name, sizeof(name));
  EXPECT_STREQ(name, "FKAManagerWnd");
  // The value at byte 8 of the owner's window memory is 1 while its bar is docked and goes back to
  // 0 with the undock.
  EXPECT_EQ(GetWindowLongW(owner, 8), 1);
  EXPECT_EQ(shell_.Bars(ABM_NEW)[0].bar.hWnd, owner);
  EXPECT_TRUE(SameRect(BlockRect(Sb(), kKeyGuideRect), RECT{0, 738, 1024, 768}));

  // The task bar grew: the shell tells the owner, which places the bar again.
  shell_.answerQuery = [](APPBARDATA& d) { d.rc.bottom = 720; };
  // Sent to the owner and not to the tray window, since the shell calls back the window that
  // registered the bar.
  SendMessageW(owner, TMM_APPBARCALLBACK, ABN_POSCHANGED, 0);
  // The bottom is now 720, so the strip is 720 - 30 = 690 to 720. It lies 16 bytes into the notice
  // rectangles because the key guide is bar 1.
  EXPECT_TRUE(SameRect(BlockRect(Sb(), kNotifyRects + 16), RECT{0, 690, 1024, 720}));
  ASSERT_EQ(g_uiMessages.size(), 1u);
  EXPECT_EQ(g_uiMessages[0].msg, UINT(UIMSG_APPBARCHANGED));
  // The wParam names the bar that moved: 1 for the key guide, 0 for the palette.
  EXPECT_EQ(g_uiMessages[0].wp, 1u);

  EXPECT_EQ(Send(TMM_UNDOCKBAR, 1), 1);
  EXPECT_EQ(GetWindowLongW(owner, 8), 0);
  EXPECT_EQ(shell_.Bars(ABM_REMOVE).size(), 1u);
}

TEST_F(TrayBarTest, TheShellsStateDecidesTheBarsPlaceInTheZOrder) {
  Sb().appBar.paletteEdge = 0;
  ASSERT_EQ(Send(TMM_DOCKBAR, 0), 1);
  shell_.state = ABS_ALWAYSONTOP;
  Send(TMM_APPBARCALLBACK, ABN_STATECHANGE, 0);
  EXPECT_TRUE(GetWindowLongW(wnd_, GWL_EXSTYLE) & WS_EX_TOPMOST);
  // A state without ABS_ALWAYSONTOP must take the topmost style away again, so both directions are
  // covered.
  shell_.state = 0;
  Send(TMM_APPBARCALLBACK, ABN_STATECHANGE, 0);
  EXPECT_FALSE(GetWindowLongW(wnd_, GWL_EXSTYLE) & WS_EX_TOPMOST);
  EXPECT_TRUE(g_uiMessages.empty()) << "a state change moves nothing";
  // A full-screen application closing: placed again and told.
  Send(TMM_APPBARCALLBACK, ABN_FULLSCREENAPP, 0);
  ASSERT_EQ(g_uiMessages.size(), 1u);
  EXPECT_EQ(g_uiMessages[0].wp, 0u);
  // The palette is bar 0, so its rectangle is the first one; on the left edge it is 30 wide and as
  // high as the screen.
  EXPECT_TRUE(SameRect(BlockRect(Sb(), kNotifyRects), RECT{0, 0, 30, 768}));
}

TEST_F(TrayBarTest, AfterWindowsEndsShellNoticesChangeNothing) {
  Sb().appBar.paletteEdge = 1;
  Sb().appBar.keyGuideEdge = 3;
  ASSERT_EQ(Send(TMM_DOCKBAR, 0), 1);
  ASSERT_EQ(Send(TMM_DOCKBAR, 1), 1);
  HWND owner = KeyGuideOwnerWindow();
  // Set by hand while both bars are still docked, so the mark alone has to stop the notices.
  Sb().tray.endSession = 1;
  shell_.calls.clear();
  std::vector<uint8_t> before(Sb().appBar.rects, Sb().appBar.rects + sizeof(Sb().appBar.rects));
  // Each code goes to both windows, as each bar receives its notices through its own.
  for (WPARAM code : {ABN_STATECHANGE, ABN_POSCHANGED, ABN_FULLSCREENAPP}) {
    Send(TMM_APPBARCALLBACK, code, 0);
    SendMessageW(owner, TMM_APPBARCALLBACK, code, 0);
  }
  EXPECT_TRUE(shell_.calls.empty());
  EXPECT_TRUE(g_uiMessages.empty());
  EXPECT_EQ(std::memcmp(before.data(), Sb().appBar.rects, before.size()), 0);
}

TEST_F(TrayBarTest, ItsEndGivesBackBothReservations) {
  Sb().appBar.paletteEdge = 1;
  Sb().appBar.keyGuideEdge = 3;
  ASSERT_EQ(Send(TMM_DOCKBAR, 0), 1);
  ASSERT_EQ(Send(TMM_DOCKBAR, 1), 1);
  HWND owner = KeyGuideOwnerWindow();
  // The window belongs to this thread, so its whole end, with both removals, is over when the call
  // returns.
  DestroyWindow(wnd_);
  EXPECT_FALSE(IsWindow(owner));
  std::vector<ShellCall> removed = shell_.Bars(ABM_REMOVE);
  ASSERT_EQ(removed.size(), 2u);
  // The key guide's reservation is expected to go first and the palette's second; a change of that
  // order fails here.
  EXPECT_EQ(removed[0].bar.hWnd, owner);
  EXPECT_EQ(removed[1].bar.hWnd, wnd_);
}

// --- The icons, as a user sees them -------------------------------------------------------------

LRESULT CALLBACK IconSheetProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  // Paints the sheet of icons for the picture. Between BeginPaint and EndPaint the window's update
  // region is validated; without that pair WM_PAINT would keep coming.
  if (msg != WM_PAINT) return DefWindowProcW(hwnd, msg, wp, lp);
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  RECT all;
  GetClientRect(hwnd, &all);
  FillRect(dc, &all, GetSysColorBrush(COLOR_BTNFACE));
  SetBkMode(dc, TRANSPARENT);
  HFONT font = CreateFontW(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, SHIFTJIS_CHARSET, 0, 0, 0, 0, L"MS UI Gothic");
  HGDIOBJ old = SelectObject(dc, font);
  for (int mode = 0; mode < kTrayModeCount; ++mode) {
    TrayModeIcon m = TrayModeIconOf(mode);
    // Four columns of 180 by 40 pixels: mode 23 lands at x = 8 + 3 * 180 = 548, y = 8 + 5 * 40 =
    // 208, which sets the size the sheet needs.
    const int x = 8 + (mode % 4) * 180, y = 8 + (mode / 4) * 40;
    // Loaded without LR_SHARED, so each icon belongs to this code and is destroyed after it has
    // been drawn.
    HICON small = static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(m.icon), IMAGE_ICON, 16, 16, 0));
    DrawIconEx(dc, x, y + 8, small, 16, 16, 0, nullptr, DI_NORMAL);
    // These two, for modes 0 and 1, are also drawn at 32 x 32 beside the small one.
    if (m.icon == 102 || m.icon == 125) {
      HICON large = static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(m.icon), IMAGE_ICON, 32, 32, 0));
      DrawIconEx(dc, x + 20, y, large, 32, 32, 0, nullptr, DI_NORMAL);
      DestroyIcon(large);
    }
    DestroyIcon(small);
    std::wstring label = std::to_wstring(m.icon) + L" " +
                         reinterpret_cast<const wchar_t*>(m.tip ? m.tip : kDefaultTip);
    TextOutW(dc, x + 56, y + 10, label.c_str(), int(label.size()));
  }
  // The font has to be out of the device context before it is deleted.
  SelectObject(dc, old);
  DeleteObject(font);
  EndPaint(hwnd, &ps);
  return 0;
}

TEST(TrayIconsTest, EveryModeHasItsIconInBothSizesWhereNeeded) {
  for (int mode = 0; mode < kTrayModeCount; ++mode) {
    const int icon = TrayModeIconOf(mode).icon;
    // A null module means the running executable, so the icons must be linked into the test
    // program too.
    EXPECT_TRUE(FindResourceW(nullptr, MAKEINTRESOURCEW(icon), MAKEINTRESOURCEW(14))) << icon;  // RT_GROUP_ICON
  }
  HWND sheet = MakeWindow("TrayIconSheet", IconSheetProc);
  // MakeWindow gives a hidden window of no size; here it gets room for the grid and goes above
  // other windows, which could cover it in the picture.
  SetWindowPos(sheet, HWND_TOPMOST, 20, 20, 730, 256, SWP_SHOWWINDOW);
  EXPECT_TRUE(test::ShowAndSavePicture(sheet, std::wstring(OVRA_SCREENSHOT_DIR) + L"\\traymanager_icons.bmp"));
  // No fixture keeps this window, so it is destroyed here.
  DestroyWindow(sheet);
}

}  // namespace
}  // namespace ovra::tray
