/*
 * Plays the user for modal dialogs that block the calling thread. Drive hangs a DriveState on
 * g_drive and starts a thread timer; the dialog's own message loop then runs Tick, which finds the
 * awaited dialog, calls the step's act, and cancels what is left once the steps are through. A
 * message hook notes finished progress dialogs in g_lastReported, which WaitUntilClosable waits
 * on. The other helpers look up windows, post input, save pictures and pump messages. The globals
 * have no lock, so Drive, its callbacks and the waits belong on one thread.
 */
#include "tools/dicutil/win32/tests/ut_test_driver.h"

#include <set>
#include <string>
#include <vector>

#include "common/win32/tests/window_picture.h"
#include "tools/dicutil/pages/frame/win32/ut_progress_dlg.h"
#if OVRA_HAVE_UCS_EDIT
#include "common/win32/ucs_edit.h"
#include "common/win32/ut_text_lib.h"
#endif

namespace ut_test {

namespace {

// Progress of one Drive call, living on that call's stack. next is the index of the step awaited
// and equals steps->size() when none is left; started is the tick count its wait is measured from.
struct DriveState {
  const std::vector<Step>* steps = nullptr;
  size_t next = 0;
  DWORD started = 0;
  bool failed = false;
  bool busy = false;
};
DriveState* g_drive = nullptr;

BOOL CALLBACK CancelOne(HWND hwnd, LPARAM) {
  wchar_t cls[32] = {};
  GetClassNameW(hwnd, cls, 32);
  if (IsWindowVisible(hwnd) && std::wstring(cls) == L"#32770") {
    // Posted, not sent, so the dialog closes from its own loop after this timer call has returned.
    // A dialog still open at the next tick gets another cancel.
    PostMessageW(hwnd, WM_COMMAND, IDCANCEL, 0);
  }
  return TRUE;
}

// Runs every 10 ms or so from whichever message loop is active, against the innermost Drive, since
// g_drive points to that one's state.
void CALLBACK Tick(HWND, UINT, UINT_PTR timer, DWORD) {
  DriveState* d = g_drive;
  if (d == nullptr || d->busy) return;
  if (d->next < d->steps->size()) {
    const Step& step = (*d->steps)[d->next];
    if (HWND h = FindDialog(step.caption)) {
      if (IsWindowEnabled(h)) {
        // act may pump messages, which lets the timer call Tick again. Because next has already
        // moved on, such a call would start the following step inside this one; busy turns it
        // away.
        d->busy = true;
        ++d->next;
        // The clock restarts before act runs, so the time act takes counts towards the next step's
        // 8000 ms.
        d->started = GetTickCount();
        step.act(h);
        d->busy = false;
      }
      return;
    }
    if (GetTickCount() - d->started > 8000) {
      d->failed = true;
      // Skipping to the end makes the next ticks cancel the open dialogs, so that start() can
      // return; failed still makes Drive report false.
      d->next = d->steps->size();
    }
    return;
  }
  // Everything done: whatever still shows is cancelled.
  EnumThreadWindows(GetCurrentThreadId(), CancelOne, 0);
}

struct Finder {
  std::wstring caption;
  HWND found = nullptr;
};

// A modal dialog's owner is disabled while it runs, so a window of the same caption underneath
// (a test's host window) is never taken for the dialog.
BOOL CALLBACK FindOne(HWND hwnd, LPARAM lp) {
  auto* f = reinterpret_cast<Finder*>(lp);
  if (!IsWindowVisible(hwnd) || !IsWindowEnabled(hwnd)) return TRUE;
  wchar_t title[256] = {};
  GetWindowTextW(hwnd, title, 256);
  if (f->caption == title) {
    f->found = hwnd;
    return FALSE;
  }
  return TRUE;
}

std::vector<wui::HelpRequest>* g_help = nullptr;

struct ProcessFinder {
  std::wstring caption;
  HWND except = nullptr;
  HWND found = nullptr;
};

// Walks all top-level windows and filters by process, because enumerating this thread's windows
// would miss a box shown by a worker thread.
BOOL CALLBACK FindInProcess(HWND hwnd, LPARAM lp) {
  auto* f = reinterpret_cast<ProcessFinder*>(lp);
  DWORD pid = 0;
  GetWindowThreadProcessId(hwnd, &pid);
  if (pid != GetCurrentProcessId() || hwnd == f->except) return TRUE;
  if (!IsWindowVisible(hwnd) || !IsWindowEnabled(hwnd)) return TRUE;
  wchar_t cls[32] = {};
  GetClassNameW(hwnd, cls, 32);
  wchar_t title[256] = {};
  GetWindowTextW(hwnd, title, 256);
  if (std::wstring(cls) == L"#32770" && f->caption == title) {
    f->found = hwnd;
    return FALSE;
  }
  return TRUE;
}

}  // namespace

namespace {

struct StrayFinder {
  std::wstring caption;
  std::vector<HWND> found;
};

// Hidden windows count: the program's own check finds them too.
BOOL CALLBACK FindStray(HWND hwnd, LPARAM lp) {
  // Matches in any process and collects every hit, so it never stops the enumeration. The title
  // buffer holds 255 characters; a longer caption cannot match.
  auto* f = reinterpret_cast<StrayFinder*>(lp);
  wchar_t title[256] = {};
  GetWindowTextW(hwnd, title, 256);
  if (f->caption == title) f->found.push_back(hwnd);
  return TRUE;
}

std::vector<HWND> StrayWindows(const std::wstring& caption) {
  StrayFinder f{caption, {}};
  EnumWindows(FindStray, reinterpret_cast<LPARAM>(&f));
  return f.found;
}

// Names the process behind a window for a test's message. The path stays "?" when the process
// cannot be opened or queried; the process id is appended either way.
std::wstring OwnerOf(HWND hwnd) {
  DWORD pid = 0;
  GetWindowThreadProcessId(hwnd, &pid);
  std::wstring image = L"?";
  if (HANDLE h = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid)) {
    wchar_t path[MAX_PATH] = {};
    DWORD size = MAX_PATH;
    if (QueryFullProcessImageNameW(h, 0, path, &size)) image = path;
    CloseHandle(h);
  }
  return image + L" (" + std::to_wstring(pid) + L")";
}

}  // namespace

std::wstring CloseStrayWindows(const std::wstring& caption, bool* cleared) {
  std::wstring seen;
  const std::vector<HWND> stray = StrayWindows(caption);
  for (HWND w : stray) {
    if (!seen.empty()) seen += L", ";
    seen += OwnerOf(w);
    // Posting keeps a window that does not answer from blocking the test; the wait below decides
    // whether it went.
    PostMessageW(w, WM_CLOSE, 0, 0);
  }
  // Looks the caption up afresh on each check, so a window of that name that appears meanwhile
  // also counts as not cleared. With nothing found at first there is no wait.
  const bool gone =
      stray.empty() || ovra::test::PumpUntil([&] { return StrayWindows(caption).empty(); }, 10000);
  if (cleared) *cleared = gone;
  return seen;
}

HWND FindProcessDialog(const std::wstring& caption, HWND except) {
  ProcessFinder f{caption, except};
  EnumWindows(FindInProcess, reinterpret_cast<LPARAM>(&f));
  return f.found;
}

HWND FindDialog(const std::wstring& caption) {
  Finder f{caption};
  EnumThreadWindows(GetCurrentThreadId(), FindOne, reinterpret_cast<LPARAM>(&f));
  return f.found;
}

namespace {

// The progress dialogs whose last report has come through: the job reports on its own thread,
// turning the button into "閉じる", then setting the texts, then posting the dialog the report's
// end, which this thread's hook sees when the dialog's loop takes it.
std::set<HWND> g_lastReported;

LRESULT CALLBACK NoteLastReport(int code, WPARAM removed, LPARAM lp) {
  const MSG* msg = reinterpret_cast<const MSG*>(lp);
  // The hook also sees messages that are only peeked at and stay queued; counting just the removed
  // ones marks the dialog when its loop really takes the report.
  if (code == HC_ACTION && removed == PM_REMOVE && msg->message == ovra::dicutil::UTWM_PROGLAST) {
    g_lastReported.insert(msg->hwnd);
  }
  return CallNextHookEx(nullptr, code, removed, lp);
}

}  // namespace

bool Drive(const std::vector<Step>& steps, const std::function<void()>& start) {
  // Installed once, on the thread of the first Drive call, and kept from then on; messages of
  // other threads do not pass through it.
  static const HHOOK hook = SetWindowsHookExW(WH_GETMESSAGE, NoteLastReport, nullptr, GetCurrentThreadId());
  (void)hook;
  // Window handles can be reused, so marks of earlier dialogs are dropped. A nested Drive, started
  // from a step's act, must keep them: the outer dialog may already have reported.
  if (g_drive == nullptr) g_lastReported.clear();
  DriveState state;
  state.steps = &steps;
  state.started = GetTickCount();
  DriveState* outer = g_drive;
  g_drive = &state;
  // The timer belongs to the thread, not to a window, so any modal loop that start() enters
  // dispatches it.
  const UINT_PTR timer = SetTimer(nullptr, 0, 10, Tick);
  start();
  KillTimer(nullptr, timer);
  g_drive = outer;
  // Also false when start() returned before every step had its turn: with three steps and two
  // acted on, next is 2, not 3.
  return !state.failed && state.next == steps.size();
}

void Click(HWND dialog, int id) {
  PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

void PostKey(HWND target, WORD vk) {
  PostMessageW(target, WM_KEYDOWN, vk, 1);
  // Bits 31 and 30 mark a key being released that was down before; the low word is a repeat count
  // of 1.
  PostMessageW(target, WM_KEYUP, vk, 0xC0000001);
}

void Picture(HWND window, const wchar_t* name) {
  const std::wstring path = std::wstring(OVRA_SCREENSHOT_DIR) + L"\\" + name + L".bmp";
  ovra::test::ShowAndSavePicture(window, path);
}

namespace {
const wchar_t* g_menuPicture;
// Polls for the menu while TrackPopupMenu's loop runs: the timer message reaches this thread
// inside that loop.
void CALLBACK MenuPictureTick(HWND, UINT, UINT_PTR id, DWORD) {
  HWND menu = FindWindowW(L"#32768", nullptr);
  if (menu == nullptr || !IsWindowVisible(menu)) return;
  // The timer goes before the picture is taken, so messages pumped meanwhile cannot bring a second
  // call in here.
  KillTimer(nullptr, id);
  Picture(menu, g_menuPicture);
  EndMenu();
}
}  // namespace

void PictureOfMenu(const wchar_t* name, const std::function<void()>& open) {
  g_menuPicture = name;
  const UINT_PTR timer = SetTimer(nullptr, 0, 20, MenuPictureTick);
  open();
  // Needed when open() returned without a visible menu, as the tick then never stopped the timer
  // itself.
  KillTimer(nullptr, timer);
}

std::wstring Text(HWND dialog, int id) {
  // Room for 511 characters; longer text comes back cut.
  wchar_t buf[512] = {};
  GetDlgItemTextW(dialog, id, buf, 512);
  return buf;
}

// Records into a local vector through g_help while act() runs. Calls must not nest: the inner one
// clears both the handler and g_help, and the outer would record nothing more.
std::vector<wui::HelpRequest> HelpOf(const std::function<void()>& act) {
  std::vector<wui::HelpRequest> seen;
  g_help = &seen;
  wui::SetHelpHandler([](const wui::HelpRequest& r) {
    if (g_help) g_help->push_back(r);
  });
  act();
  wui::SetHelpHandler(nullptr);
  g_help = nullptr;
  return seen;
}

void PumpFor(DWORD ms) {
  const DWORD end = GetTickCount() + ms;
  for (;;) {
    MSG m;
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&m);
      DispatchMessageW(&m);
    }
    const DWORD now = GetTickCount();
    // The signed difference survives the tick counter's wrap: with end 0x10 and now 0xFFFFFFF0,
    // end - now is 0x20, so 32 ms remain.
    if (static_cast<LONG>(end - now) <= 0) return;
    // Wakes for new input or at the end of the time. The queue is emptied first, because messages
    // already looked at do not end this wait.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, end - now, QS_ALLINPUT);
  }
}

void WaitUntilClosable(HWND dialog) {
  // A timeout is not reported to the caller. This is the shared pump, not the PumpUntil below.
  ovra::test::PumpUntil([dialog] { return g_lastReported.count(dialog) != 0; });
}

HWND CreatePageHost(const wchar_t* caption, int x, int y, int width, int height) {
  // Registered on the first call only; if that fails, every later call returns null as well.
  static const bool registered = [] {
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    wc.lpszClassName = L"OvraPageHost";
    return RegisterClassW(&wc) != 0;
  }();
  if (!registered) return nullptr;
  // Clipping its children keeps the host's erase off the page, as the main dialog's is.
  return CreateWindowExW(WS_EX_CONTROLPARENT, L"OvraPageHost", caption,
                         WS_POPUP | WS_CAPTION | WS_VISIBLE | WS_CLIPCHILDREN, x, y, width, height,
                         nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
}

void FitPageHost(HWND host, HWND page) {
  RECT r{};
  GetWindowRect(page, &r);
  RECT frame{0, 0, r.right - r.left, r.bottom - r.top};
  // The styles must match those in CreatePageHost, or the client area would differ from the page.
  // The call moves left and top below zero, hence the differences taken for the size.
  AdjustWindowRect(&frame, WS_POPUP | WS_CAPTION, FALSE);
  SetWindowPos(host, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
               SWP_NOMOVE | SWP_NOZORDER);
}

void RegisterEditClass() {
#if OVRA_HAVE_UCS_EDIT
  if (ovra::dicutil::nUtBindTextLibrary() == 1) {
    ovra::dicutil::UcsEditRegisterClass(GetModuleHandleW(nullptr));
    return;
  }
#endif
  // Without the real control, an edit of that name stands in.
  WNDCLASSW edit{};
  // Copies the system edit's window procedure, style and extra bytes, so only the class name and
  // the owning module differ.
  GetClassInfoW(nullptr, L"EDIT", &edit);
  edit.hInstance = GetModuleHandleW(nullptr);
  edit.lpszClassName = L"UCSEDIT3";
  RegisterClassW(&edit);
}

bool PumpUntil(const std::function<bool()>& done) {
  const DWORD start = GetTickCount();
  while (!done()) {
    if (GetTickCount() - start > 10000) return false;
    MSG msg;
    bool any = false;
    // Two ranges leave out WM_TIMER alone, so Drive's Tick does not act while a step waits here.
    // Messages from the upper range are taken only when the lower one has none.
    while (PeekMessageW(&msg, nullptr, 0, WM_TIMER - 1, PM_REMOVE) ||
           PeekMessageW(&msg, nullptr, WM_TIMER + 1, 0xFFFF, PM_REMOVE)) {
      any = true;
      if (!IsDialogMessageW(GetActiveWindow(), &msg)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
      }
    }
    // Sleeps only after a round without messages, so that a busy queue is served without delay.
    if (!any) Sleep(5);
  }
  return true;
}

}  // namespace ut_test
