// "UCSEDIT3" with the installed input method (run by scripts/ime-e2e.sh in the prefix where
// ovra13setup installed the module): keys go in with SendInput and travel the real road to the
// control's result strings; the control's menu switches the input method; the module's
// registered requests are answered.
//
//   ucs_edit_e2e <shots>   every check; exit status 0 when all pass
//
// Pictures: for a picture NAME the program writes <shots>\NAME.ready with the screen rectangle
// and waits for NAME.done, which the script writes after saving the screen as NAME.png.
#include <windows.h>
#include <imm.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "common/win32/ucs_edit.h"
#include "common/win32/ut_text_lib.h"
#include "common/win32/tests/e2e_check.h"

namespace {

using ovra::dicutil::CUcsEdit;

constexpr int kEditId = 2;
HWND g_main = nullptr;
HWND g_edit = nullptr;
std::wstring g_shots;
using ovra::e2e::Check;

// The application's loop: the control's keys through its pre-translation, then the input
// method's road (TranslateMessage) and dispatch.
bool PreTranslateUcs(MSG* m) {
  CUcsEdit* e = CUcsEdit::FromHandle(m->hwnd);
  return e != nullptr && e->PreTranslateMessage(m);
}

void Drain() { ovra::e2e::Drain(PreTranslateUcs); }
bool PumpUntil(const std::function<bool()>& done, DWORD ms) { return ovra::e2e::PumpUntil(done, ms, PreTranslateUcs); }
using ovra::e2e::g_failures;
using ovra::e2e::Utf8;
int g_changes = 0;

LRESULT CALLBACK WndProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_COMMAND && LOWORD(wp) == kEditId && HIWORD(wp) == EN_CHANGE) ++g_changes;
  return DefWindowProcW(h, msg, wp, lp);
}

void Type(const std::wstring& keys) {
  for (wchar_t c : keys) {
    WORD vk = WORD(c);
    if (c >= L'a' && c <= L'z') vk = WORD(L'A' + (c - L'a'));
    if (c == L' ') vk = VK_SPACE;
    if (c == L'\n') vk = VK_RETURN;
    ovra::e2e::PressKey(vk, PreTranslateUcs);
  }
}

std::u16string Text() {
  char16_t buffer[300] = {};
  const int n = CUcsEdit::FromHandle(g_edit)->nGetText(buffer, 300);
  return std::u16string(buffer, size_t(n));
}
std::wstring W(const std::u16string& s) { return std::wstring(s.begin(), s.end()); }

std::wstring Composition() {
  HIMC himc = ImmGetContext(g_edit);
  if (himc == nullptr) return L"(no input context)";
  wchar_t buffer[256] = {};
  const LONG bytes = ImmGetCompositionStringW(himc, GCS_COMPSTR, buffer, sizeof buffer - 2);
  ImmReleaseContext(g_edit, himc);
  return bytes > 0 ? std::wstring(buffer, size_t(bytes) / 2) : std::wstring();
}

int OpenStatus() {
  HIMC himc = ImmGetContext(g_edit);
  if (himc == nullptr) return -1;
  const int open = ImmGetOpenStatus(himc) ? 1 : 0;
  ImmReleaseContext(g_edit, himc);
  return open;
}

std::wstring MenuText(int id) {
  HMENU menu = ovra::dicutil::UcsEditBuildMenuForTesting(g_edit);
  wchar_t text[64] = L"(missing)";
  GetMenuStringW(menu, id, text, 64, MF_BYCOMMAND);
  DestroyMenu(menu);
  return text;
}

RECT ScreenRect(HWND w) {
  RECT r;
  GetWindowRect(w, &r);
  return r;
}

void WriteReady(const wchar_t* name, const RECT& r) {
  const std::wstring ready = g_shots + L"\\" + name + L".ready";
  DeleteFileW((g_shots + L"\\" + name + L".done").c_str());
  if (FILE* f = _wfopen((ready + L".tmp").c_str(), L"w")) {
    std::fprintf(f, "%ld %ld %ld %ld\n", r.left, r.top, r.right - r.left, r.bottom - r.top);
    std::fclose(f);
    MoveFileW((ready + L".tmp").c_str(), ready.c_str());
  }
}
bool Done(const wchar_t* name) {
  const std::wstring done = g_shots + L"\\" + name + L".done";
  if (GetFileAttributesW(done.c_str()) == INVALID_FILE_ATTRIBUTES) return false;
  DeleteFileW(done.c_str());
  return true;
}

void Shot(const wchar_t* name, RECT r) {
  if (g_shots.empty()) return;
  ovra::e2e::WaitPainted(g_main, 5000, PreTranslateUcs);
  WriteReady(name, r);
  PumpUntil([&] { return Done(name); }, 10000);
}

// The control's menu, pictured while it is open: timers run inside the menu's own loop.
const wchar_t* g_menuShot = nullptr;
RECT g_menuArea = {};
DWORD g_menuDeadline = 0;

void CALLBACK MenuShotDone(HWND, UINT, UINT_PTR id, DWORD) {
  if (Done(g_menuShot) || int(g_menuDeadline - GetTickCount()) <= 0) {
    KillTimer(nullptr, id);
    EndMenu();
  }
}

// Once the menu shows and has painted (the menu's loop paints before it serves a timer).
void CALLBACK MenuShotReady(HWND, UINT, UINT_PTR id, DWORD) {
  HWND menu = FindWindowW(L"#32768", nullptr);
  if (menu == nullptr || !IsWindowVisible(menu) || GetUpdateRect(menu, nullptr, FALSE)) {
    if (int(g_menuDeadline - GetTickCount()) <= 0) {
      KillTimer(nullptr, id);
      EndMenu();
    }
    return;
  }
  KillTimer(nullptr, id);
  GdiFlush();
  WriteReady(g_menuShot, g_menuArea);
  SetTimer(nullptr, 0, 10, MenuShotDone);
}

void ShotOfMenu(const wchar_t* name, RECT r) {
  g_menuShot = name;
  g_menuArea = r;
  g_menuDeadline = GetTickCount() + 12000;
  const UINT_PTR timer = SetTimer(nullptr, 0, 5, MenuShotReady);
  SendMessageW(g_edit, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(40, 8));
  SendMessageW(g_edit, WM_RBUTTONUP, 0, MAKELPARAM(40, 8));
  KillTimer(nullptr, timer);
  Drain();
}

// The module's own requests to the control, seen with their answers as the module got them.
struct Seen {
  UINT msg;
  WPARAM wp;
  bool record;
  LRESULT answer;
};
std::vector<Seen> g_seen;
UINT g_msgReconvert = 0;
UINT g_msgFeed = 0;

LRESULT CALLBACK WatchRequests(int code, WPARAM wp, LPARAM lp) {
  const auto* m = reinterpret_cast<const CWPRETSTRUCT*>(lp);
  if (code == HC_ACTION && m->hwnd == g_edit &&
      (m->message == g_msgReconvert || m->message == g_msgFeed || m->message == WM_IME_REQUEST)) {
    g_seen.push_back({m->message, m->wParam, m->lParam != 0, m->lResult});
  }
  return CallNextHookEx(nullptr, code, wp, lp);
}

// Presses a key with the watch on; afterwards any composition it opened is cancelled.
std::vector<Seen> PressAndWatch(WORD vk) {
  g_seen.clear();
  HHOOK watch = SetWindowsHookExW(WH_CALLWNDPROCRET, WatchRequests, nullptr, GetCurrentThreadId());
  ovra::e2e::PressKey(vk, PreTranslateUcs);
  UnhookWindowsHookEx(watch);
  if (HIMC himc = ImmGetContext(g_edit)) {
    ImmNotifyIME(himc, NI_COMPOSITIONSTR, CPS_CANCEL, 0);
    ImmReleaseContext(g_edit, himc);
  }
  Drain();
  return g_seen;
}

bool HasSeen(const std::vector<Seen>& seen, bool record, LRESULT answer) {
  for (const Seen& q : seen) {
    if (q.msg == g_msgReconvert && q.wp == 4 && q.record == record && q.answer == answer) return true;
  }
  return false;
}

std::wstring Describe(const std::vector<Seen>& seen) {
  std::wstring out;
  for (const Seen& q : seen) {
    out += (q.msg == g_msgReconvert ? L"reconvert " : q.msg == g_msgFeed ? L"feed " : L"request ") +
           std::to_wstring(q.wp) + (q.record ? L" record -> " : L" size -> ") +
           std::to_wstring(q.answer) + L"; ";
  }
  return out.empty() ? L"(nothing sent)" : out;
}

void Key(UINT vk) {
  MSG m = {g_edit, WM_KEYDOWN, vk, 0, 0, {0, 0}};
  CUcsEdit::FromHandle(g_edit)->PreTranslateMessage(&m);
}

struct Record {
  RECONVERTSTRING head;
  uint8_t rest[1056 - sizeof(RECONVERTSTRING)];
};

int RunChecks() {
  if (!ovra::dicutil::nUtBindTextLibrary()) {
    std::printf("FAIL the text library VXTEX.DLL is not bound\n");
    return 1;
  }
  ovra::dicutil::UcsEditRegisterClass(GetModuleHandleW(nullptr));
  WNDCLASSW wc = {};
  wc.lpfnWndProc = WndProc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  wc.lpszClassName = L"OvraUcsEditE2E";
  RegisterClassW(&wc);
  g_main = CreateWindowExW(0, wc.lpszClassName, L"UCSEDIT3", WS_POPUP | WS_VISIBLE | WS_BORDER,
                           40, 40, 460, 320, nullptr, nullptr, wc.hInstance, nullptr);
  CreateWindowExW(0, L"STATIC", L"読み(&Y):", WS_CHILD | WS_VISIBLE, 8, 16, 80, 20, g_main,
                  nullptr, wc.hInstance, nullptr);
  g_edit = CreateWindowExA(WS_EX_CLIENTEDGE, "UCSEDIT3", "", WS_CHILD | WS_VISIBLE | WS_TABSTOP,
                           90, 12, 340, 28, g_main, reinterpret_cast<HMENU>(kEditId), wc.hInstance,
                           nullptr);
  HFONT font = CreateFontW(-18, 0, 0, 0, FW_NORMAL, 0, 0, 0, SHIFTJIS_CHARSET, 0, 0, 0, 0,
                           L"MS UI Gothic");
  SendMessageW(g_edit, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  for (HWND c = GetWindow(g_main, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    SendMessageW(c, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  }
  SetForegroundWindow(g_main);
  SetActiveWindow(g_main);
  SetFocus(g_edit);
  PumpUntil([] { return GetForegroundWindow() == g_main && GetFocus() == g_edit; }, 5000);

  wchar_t ime[MAX_PATH] = {};
  ImmGetIMEFileNameW(GetKeyboardLayout(0), ime, MAX_PATH);
  Check(lstrcmpiW(ime, L"OVRA13W.IME") == 0, "the layout's input method is OVRA13W.IME", ime);
  if (HIMC himc = ImmGetContext(g_edit)) {
    ImmSetOpenStatus(himc, TRUE);
    ImmSetConversionStatus(himc, IME_CMODE_NATIVE | IME_CMODE_FULLSHAPE | IME_CMODE_ROMAN,
                           IME_SMODE_PHRASEPREDICT);
    ImmReleaseContext(g_edit, himc);
  }
  Drain();

  g_msgReconvert = RegisterWindowMessageA("Ovra Message for ReconvertString");
  g_msgFeed = RegisterWindowMessageA("Ovra Message for DocumentFeed");
  HHOOK watch = SetWindowsHookExW(WH_CALLWNDPROCRET, WatchRequests, nullptr, GetCurrentThreadId());

  // Typing through the input method: result strings change the text without EN_CHANGE.
  g_changes = 0;
  Type(L"kyou");
  Check(Composition() == L"きょう", "\"kyou\" composes きょう", Composition());
  Shot(L"ucsedit_composition", ScreenRect(g_main));
  Type(L" ");
  Check(Composition() == L"今日", "Space converts it", Composition());
  Type(L"\n");
  Check(Text() == u"今日", "Enter puts 今日 into the control", W(Text()));
  Check(g_changes == 0, "no EN_CHANGE for a result string", std::to_wstring(g_changes));

  UnhookWindowsHookEx(watch);
  // What the module asked by itself while typing (the document feed, when its option is on).
  for (const Seen& q : g_seen) {
    std::printf("note the module sent %s wParam %u %s, answered %ld\n",
                q.msg == g_msgFeed ? "its document-feed message" : q.msg == g_msgReconvert ? "its reconversion message" : "WM_IME_REQUEST",
                unsigned(q.wp), q.record ? "with a record" : "asking the size", long(q.answer));
    if (q.msg == g_msgFeed && !q.record) {
      Check(q.answer == 1056, "the module's document-feed size request is answered 1056");
    }
  }
  if (g_seen.empty()) std::printf("note the module sent no request while typing\n");

  // The menu switches the input method off and on.
  Check(OpenStatus() == 1, "the input method is on");
  Check(MenuText(107) == L"日本語入力 - オフ(&L)", "the menu offers to switch it off", MenuText(107));
  SendMessageW(g_edit, WM_COMMAND, 107, 0);
  Check(OpenStatus() == 0, "the menu switched it off");
  Check(MenuText(107) == L"日本語入力 - オン(&O)", "then offers to switch it on", MenuText(107));
  SendMessageW(g_edit, WM_COMMAND, 107, 0);
  Check(OpenStatus() == 1, "and on again");

  // The module's registered requests.
  const UINT reconvert = RegisterWindowMessageA("Ovra Message for ReconvertString");
  const UINT feed = RegisterWindowMessageA("Ovra Message for DocumentFeed");
  Check(SendMessageW(g_edit, reconvert, 4, 0) == 0, "reconversion without a selection: 0");
  Record r = {};
  r.head.dwSize = sizeof r;
  const LRESULT fed = SendMessageW(g_edit, feed, 0, reinterpret_cast<LPARAM>(&r));
  Check(fed == 1056 && r.head.dwCompStrLen == 0 && r.head.dwTargetStrLen == 0 && r.head.dwStrLen == 2,
        "document feed without a selection: 1056, empty ranges",
        std::to_wstring(fed) + L" " + std::to_wstring(r.head.dwCompStrLen));
  SendMessageW(g_edit, WM_COMMAND, 105, 0);  // select all
  Check(SendMessageW(g_edit, reconvert, 4, 0) == 1056, "reconversion with a selection, no record: 1056");
  Record forged = {};
  forged.head.dwSize = sizeof forged;
  forged.head.dwStrOffset = 32;
  forged.head.dwStrLen = 400;
  forged.head.dwCompStrOffset = 600;
  forged.head.dwCompStrLen = 50;
  Check(SendMessageW(g_edit, reconvert, 5, reinterpret_cast<LPARAM>(&forged)) == 0,
        "a forged record is refused");
  Shot(L"ucsedit_selection", ScreenRect(g_main));

  // The conversion key without a composition asks the module to reconvert: it sends the
  // control its registered message, first for the size, then with a record.
  const std::vector<Seen> withSelection = PressAndWatch(VK_CONVERT);
  const bool sized = HasSeen(withSelection, false, 1056);
  const bool filled = HasSeen(withSelection, true, 1056);
  Check(sized && filled, "the module's reconversion message with a selection: 1056 for the size and with the record",
        Describe(withSelection));
  Key(VK_END);
  const std::vector<Seen> without = PressAndWatch(VK_CONVERT);
  Check(HasSeen(without, false, 0) && !HasSeen(without, true, 1056),
        "the module's reconversion message without a selection: 0", Describe(without));
  SendMessageW(g_edit, WM_COMMAND, 105, 0);  // select all again

  // The menu over the selection.
  RECT area = ScreenRect(g_main);
  ShotOfMenu(L"ucsedit_menu", area);

  // Reconversion asked for from the menu: the input method takes the selection back into a
  // composition.
  std::wstring how;
  std::wstring handed;
  {
    Record q = {};
    q.head.dwSize = sizeof q;
    SendMessageW(g_edit, reconvert, 4, reinterpret_cast<LPARAM>(&q));
    // The control's part is the record as it hands it over; the input method's query then
    // answers with the span its analyser and engine choose, here the selected word itself.
    handed = L"range " + std::to_wstring(q.head.dwCompStrOffset) + L"+" + std::to_wstring(q.head.dwCompStrLen);
    HIMC himc = ImmGetContext(g_edit);
    const DWORD caps = ImmGetProperty(GetKeyboardLayout(0), IGP_SETCOMPSTR);
    const BOOL query = ImmSetCompositionStringW(himc, SCS_QUERYRECONVERTSTRING, &q, sizeof q, nullptr, 0);
    ImmReleaseContext(g_edit, himc);
    how = L"set-string caps " + std::to_wstring(caps) + L", query " + std::to_wstring(query) +
          L", range after the query " + std::to_wstring(q.head.dwCompStrOffset) + L"+" +
          std::to_wstring(q.head.dwCompStrLen);
  }
  SendMessageW(g_edit, WM_COMMAND, 106, 0);
  PumpUntil([] { return !Composition().empty(); }, 5000);
  const std::wstring again = Composition();
  Check(handed == L"range 0+2", "the record handed over covers the selection", handed);
  Check(how == L"set-string caps 7, query 1, range after the query 0+2",
        "the input method's query keeps the selected word as the span", how);
  Check(again == L"今日", "the menu's reconversion opens the selected word as the composition",
        again);
  Check(Text() == u"今日", "the text is intact after the reconversion request", W(Text()));
  if (HIMC himc = ImmGetContext(g_edit)) {
    ImmNotifyIME(himc, NI_COMPOSITIONSTR, CPS_CANCEL, 0);
    ImmReleaseContext(g_edit, himc);
  }
  Drain();

  DestroyWindow(g_main);
  DeleteObject(font);
  std::printf("%s\n", g_failures == 0 ? "all checks passed" : "some checks failed");
  return g_failures == 0 ? 0 : 1;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc > 1) {
    g_shots = argv[1];
    CreateDirectoryW(g_shots.c_str(), nullptr);
  }
  return RunChecks();
}
