// Typing Japanese into a standard edit control through the installed input method: keys go in
// with SendInput and travel the real road (the Input Method Manager, ImeProcessKey and
// ImeToAsciiEx of the module, its UI window, the application's message loop and the edit
// control). Run in a prefix where ovra13setup installed the module (scripts/ime-e2e.sh).
//
//   typing_e2e test <shots>              every check; exit status 0 when all pass
//   typing_e2e demo <shots> <romaji>     types a sentence, prints the control's text
//   typing_e2e child                     a second application for the two-process check
//
// Pictures: for a picture NAME the program writes <shots>\NAME.ready with the window's screen
// rectangle and waits (at most 10 s) for NAME.done, which the script writes after saving the
// screen with the rectangle as NAME.png.
#include <windows.h>
#include <imm.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

const wchar_t kClass[] = L"OvraTypingE2E";
const wchar_t kChildTitle[] = L"OVRA13 typing (second application)";

HWND g_main = nullptr;
HWND g_edit = nullptr;
std::wstring g_shots;
int g_failures = 0;
// Edit-control changes seen, and when the last one came.
volatile LONG g_changes = 0;
LARGE_INTEGER g_changedAt = {};

std::string Utf8(const std::wstring& s) {
  const int n = WideCharToMultiByte(CP_UTF8, 0, s.c_str(), int(s.size()), nullptr, 0, nullptr, nullptr);
  std::string out(size_t(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, s.c_str(), int(s.size()), &out[0], n, nullptr, nullptr);
  return out;
}

void Check(bool ok, const char* what, const std::wstring& detail = std::wstring()) {
  std::printf("%s %s%s%s\n", ok ? "ok  " : "FAIL", what, detail.empty() ? "" : ": ",
              Utf8(detail).c_str());
  std::fflush(stdout);
  if (!ok) ++g_failures;
}

LRESULT CALLBACK WndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_COMMAND:
      if (HIWORD(wp) == EN_CHANGE) {
        QueryPerformanceCounter(&g_changedAt);
        InterlockedIncrement(&g_changes);
      }
      return 0;
    case WM_SETFOCUS:
      // An activated window hands the keyboard to its edit control, also when another
      // application activated it.
      if (g_edit != nullptr) SetFocus(g_edit);
      return 0;
    case WM_SIZE:
      if (g_edit != nullptr && GetParent(g_edit) == hwnd) {
        MoveWindow(g_edit, 8, 8, LOWORD(lp) - 16, HIWORD(lp) - 16, TRUE);
      }
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

HWND MakeWindow(const wchar_t* title, int x, int y) {
  WNDCLASSW wc = {};
  wc.lpfnWndProc = WndProc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.hCursor = LoadCursor(nullptr, IDC_IBEAM);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  wc.lpszClassName = kClass;
  RegisterClassW(&wc);
  HWND top = CreateWindowExW(0, kClass, title, WS_OVERLAPPEDWINDOW | WS_VISIBLE, x, y, 620, 180,
                             nullptr, nullptr, wc.hInstance, nullptr);
  g_edit = CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", L"",
                           WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN,
                           8, 8, 590, 130, top, nullptr, wc.hInstance, nullptr);
  HFONT font = CreateFontW(-24, 0, 0, 0, FW_NORMAL, 0, 0, 0, SHIFTJIS_CHARSET, 0, 0, 0, 0,
                           L"MS Gothic");
  SendMessageW(g_edit, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
  ShowWindow(top, SW_SHOW);
  UpdateWindow(top);
  return top;
}

// Runs the message loop for a while (TranslateMessage hands keys to the input method).
void Pump(DWORD ms) {
  const DWORD end = GetTickCount() + ms;
  for (;;) {
    MSG m;
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&m);
      DispatchMessageW(&m);
    }
    const DWORD now = GetTickCount();
    if (int(end - now) <= 0) return;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, end - now, QS_ALLINPUT);
  }
}

// Pumps until the edit control changed (or the time is up); true when it changed.
bool PumpUntilChanged(LONG before, DWORD ms) {
  const DWORD end = GetTickCount() + ms;
  while (g_changes == before && int(end - GetTickCount()) > 0) Pump(5);
  Pump(20);  // the key-up and what follows it
  return g_changes != before;
}

// Pumps until done() holds or the time is up; true when it holds.
template <class Done>
bool PumpUntil(Done done, DWORD ms) {
  const DWORD end = GetTickCount() + ms;
  while (!done()) {
    if (int(end - GetTickCount()) <= 0) return false;
    Pump(10);
  }
  return true;
}

void Activate(HWND top, HWND edit) {
  SetForegroundWindow(top);
  SetActiveWindow(top);
  SetFocus(edit);
  Pump(100);
}

void SendKey(WORD vk) {
  INPUT in[2] = {};
  for (int i = 0; i < 2; ++i) {
    in[i].type = INPUT_KEYBOARD;
    in[i].ki.wVk = vk;
    in[i].ki.wScan = WORD(MapVirtualKeyW(vk, MAPVK_VK_TO_VSC));
    in[i].ki.dwFlags = i == 1 ? KEYEVENTF_KEYUP : 0;
  }
  SendInput(2, in, sizeof(INPUT));
}

WORD VkOf(wchar_t c) {
  if (c >= L'a' && c <= L'z') return WORD(L'A' + (c - L'a'));
  if (c == L' ') return VK_SPACE;
  if (c == L'\n') return VK_RETURN;
  if (c == 0x1B) return VK_ESCAPE;
  return WORD(c);
}

// Types the keys and pumps after each; the time from each SendInput to the control's change.
std::vector<double> Type(const std::wstring& keys) {
  std::vector<double> ms;
  LARGE_INTEGER freq;
  QueryPerformanceFrequency(&freq);
  for (wchar_t c : keys) {
    const LONG before = g_changes;
    LARGE_INTEGER start;
    QueryPerformanceCounter(&start);
    SendKey(VkOf(c));
    if (PumpUntilChanged(before, 1500)) {
      ms.push_back(double(g_changedAt.QuadPart - start.QuadPart) * 1000.0 / double(freq.QuadPart));
    }
  }
  return ms;
}

std::wstring EditText(HWND edit) {
  wchar_t buffer[1024] = {};
  SendMessageW(edit, WM_GETTEXT, 1024, reinterpret_cast<LPARAM>(buffer));
  return buffer;
}

std::wstring Composition(HWND edit, DWORD what = GCS_COMPSTR) {
  HIMC himc = ImmGetContext(edit);
  if (himc == nullptr) return L"(no input context)";
  wchar_t buffer[256] = {};
  const LONG bytes = ImmGetCompositionStringW(himc, what, buffer, sizeof buffer - 2);
  ImmReleaseContext(edit, himc);
  return bytes > 0 ? std::wstring(buffer, size_t(bytes) / 2) : std::wstring();
}

void OpenInput(HWND edit) {
  HIMC himc = ImmGetContext(edit);
  if (himc == nullptr) return;
  ImmSetOpenStatus(himc, TRUE);
  ImmSetConversionStatus(himc, IME_CMODE_NATIVE | IME_CMODE_FULLSHAPE | IME_CMODE_ROMAN,
                         IME_SMODE_PHRASEPREDICT);
  ImmReleaseContext(edit, himc);
  Pump(100);
}

// True when no window of this thread waits to be painted.
bool AllPainted() {
  struct Walk {
    static BOOL CALLBACK Child(HWND w, LPARAM lp) {
      if (IsWindowVisible(w) && GetUpdateRect(w, nullptr, FALSE)) *reinterpret_cast<bool*>(lp) = false;
      return TRUE;
    }
    static BOOL CALLBACK Top(HWND w, LPARAM lp) {
      Child(w, lp);
      EnumChildWindows(w, Child, lp);
      return TRUE;
    }
  };
  bool painted = true;
  EnumThreadWindows(GetCurrentThreadId(), Walk::Top, reinterpret_cast<LPARAM>(&painted));
  return painted;
}

RECT ClientOnScreen(HWND w) {
  RECT r;
  GetClientRect(w, &r);
  MapWindowPoints(w, nullptr, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

// A picture of a part of the screen (the main window's client area unless told; without a window
// manager the frame is not drawn), saved by the script that runs the program.
void Shot(const wchar_t* name, const RECT* area = nullptr) {
  if (g_shots.empty()) return;
  PumpUntil(AllPainted, 2000);
  const RECT r = area ? *area : ClientOnScreen(g_main);
  const std::wstring ready = g_shots + L"\\" + name + L".ready";
  const std::wstring done = g_shots + L"\\" + name + L".done";
  DeleteFileW(done.c_str());
  if (FILE* f = _wfopen((ready + L".tmp").c_str(), L"w")) {
    std::fprintf(f, "%ld %ld %ld %ld\n", r.left, r.top, r.right - r.left, r.bottom - r.top);
    std::fclose(f);
    MoveFileW((ready + L".tmp").c_str(), ready.c_str());
  }
  PumpUntil([&] { return GetFileAttributesW(done.c_str()) != INVALID_FILE_ATTRIBUTES; }, 10000);
  DeleteFileW(done.c_str());
}

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

std::wstring ImeFileName() {
  wchar_t name[MAX_PATH] = {};
  ImmGetIMEFileNameW(GetKeyboardLayout(0), name, MAX_PATH);
  return name;
}

// What the manager reports of the module, and the escapes that need no composition.
void CheckProperties(HWND edit) {
  HKL hkl = GetKeyboardLayout(0);
  wchar_t detail[64];
  const DWORD property = ImmGetProperty(hkl, IGP_PROPERTY);
  wsprintfW(detail, L"%08lX", static_cast<unsigned long>(property));
  Check(property == 0xD000A, "the module declares itself a Unicode input method at the caret", detail);
  const DWORD conversion = ImmGetProperty(hkl, IGP_CONVERSION);
  wsprintfW(detail, L"%08lX", static_cast<unsigned long>(conversion));
  Check(conversion == 0x53B, "its conversion capabilities", detail);
  HIMC himc = ImmGetContext(edit);
  const LRESULT id = ImmEscapeW(hkl, himc, 0x800, nullptr);
  Check((id & 0xFFFF) == ('O' | ('V' << 8)), "the identify escape answers the product letters");
  UINT support = 0x839;
  Check(ImmEscapeW(hkl, himc, IME_ESC_QUERY_SUPPORT, &support) == 0, "0x839 is not supported");
  support = 0x900;
  Check(ImmEscapeW(hkl, himc, IME_ESC_QUERY_SUPPORT, &support) != 0, "0x900 is supported");
  ImmReleaseContext(edit, himc);
  const UINT styles = ImmGetRegisterWordStyleW(hkl, 0, nullptr);
  wsprintfW(detail, L"%u", styles);
  Check(styles > 0, "word styles for registration", detail);
}

// --- The candidate list ------------------------------------------------------------------------

// The module's candidate window of this application while it is shown.
HWND ShownCandidateWindow() {
  for (HWND w = FindWindowExW(nullptr, nullptr, L"OVRA13Cand", nullptr); w != nullptr;
       w = FindWindowExW(nullptr, w, L"OVRA13Cand", nullptr)) {
    DWORD process = 0;
    GetWindowThreadProcessId(w, &process);
    if (process == GetCurrentProcessId() && IsWindowVisible(w)) return w;
  }
  return nullptr;
}

// Every candidate window of the module in this process, for a failure's detail.
std::wstring CandidateWindows() {
  std::wstring out;
  for (HWND w = FindWindowExW(nullptr, nullptr, L"OVRA13Cand", nullptr); w != nullptr;
       w = FindWindowExW(nullptr, w, L"OVRA13Cand", nullptr)) {
    DWORD process = 0;
    GetWindowThreadProcessId(w, &process);
    RECT r;
    GetWindowRect(w, &r);
    wchar_t s[96];
    wsprintfW(s, L"%s%p pid %lu %s (%ld,%ld)-(%ld,%ld)", out.empty() ? L"" : L"; ", static_cast<void*>(w),
              static_cast<unsigned long>(process), IsWindowVisible(w) ? L"shown" : L"hidden", r.left, r.top,
              r.right, r.bottom);
    out += s;
  }
  wchar_t ui[64];
  wsprintfW(ui, L"; UI window of the edit's IME: %p", static_cast<void*>(FindWindowExW(nullptr, nullptr, L"OVRA13UI", nullptr)));
  return (out.empty() ? L"no candidate window" : out) + ui;
}

// The candidate strings of the context's first list, as the manager hands them to an
// application; every offset is checked against the size the list gives.
std::vector<std::wstring> CandidateStrings(HWND edit, DWORD* selection = nullptr) {
  std::vector<std::wstring> out;
  HIMC himc = ImmGetContext(edit);
  if (himc == nullptr) return out;
  const DWORD size = ImmGetCandidateListW(himc, 0, nullptr, 0);
  std::vector<BYTE> bytes(size);
  if (size >= sizeof(CANDIDATELIST) &&
      ImmGetCandidateListW(himc, 0, reinterpret_cast<CANDIDATELIST*>(bytes.data()), size) == size) {
    const auto* list = reinterpret_cast<const CANDIDATELIST*>(bytes.data());
    const DWORD count = list->dwCount;
    if (selection) *selection = list->dwSelection;
    const DWORD head = offsetof(CANDIDATELIST, dwOffset);
    for (DWORD i = 0; i < count && head + 4 * uint64_t(i) + 4 <= size; ++i) {
      const DWORD at = list->dwOffset[i];
      if (at >= size || at % 2) break;
      const auto* text = reinterpret_cast<const wchar_t*>(bytes.data() + at);
      const size_t room = (size - at) / 2;
      size_t n = 0;
      while (n < room && text[n] != 0) ++n;
      if (n == room) break;  // no terminator inside the list
      out.emplace_back(text, n);
    }
  }
  ImmReleaseContext(edit, himc);
  return out;
}

// The caret of the edit control on the screen (its height is the font's).
RECT CaretOnScreen(HWND edit) {
  POINT p = {};
  GetCaretPos(&p);
  ClientToScreen(edit, &p);
  return RECT{p.x, p.y, p.x + 1, p.y + 24};
}

std::wstring Describe(const RECT& r) {
  wchar_t s[80];
  wsprintfW(s, L"(%ld,%ld)-(%ld,%ld)", r.left, r.top, r.right, r.bottom);
  return s;
}

// The composition and candidate forms the application left in the context.
std::wstring Forms(HWND edit) {
  HIMC himc = ImmGetContext(edit);
  COMPOSITIONFORM comp = {};
  CANDIDATEFORM cand = {};
  const BOOL hasComp = ImmGetCompositionWindow(himc, &comp);
  const BOOL hasCand = ImmGetCandidateWindow(himc, 0, &cand);
  ImmReleaseContext(edit, himc);
  GUITHREADINFO gui = {};
  gui.cbSize = sizeof gui;
  GetGUIThreadInfo(GetCurrentThreadId(), &gui);
  POINT caret = {};
  GetCaretPos(&caret);
  wchar_t s[320];
  wsprintfW(s, L"composition form %d style %lu at (%ld,%ld), candidate form %d style %lu index %lu "
               L"at (%ld,%ld); caret window %p (edit %p) rect (%ld,%ld)-(%ld,%ld), caret at (%ld,%ld)",
            hasComp, comp.dwStyle, comp.ptCurrentPos.x, comp.ptCurrentPos.y, hasCand, cand.dwStyle,
            cand.dwIndex, cand.ptCurrentPos.x, cand.ptCurrentPos.y, static_cast<void*>(gui.hwndCaret),
            static_cast<void*>(edit), gui.rcCaret.left, gui.rcCaret.top, gui.rcCaret.right,
            gui.rcCaret.bottom, caret.x, caret.y);
  return s;
}

// How long a step may take before it counts as failed (an upper bound: each wait ends as soon as
// its condition holds).
constexpr DWORD kWait = 10000;

// "kisha", Space, Space: the list of the reading opens beside the caret with its homonyms;
// Escape then takes the composition back.
void CheckCandidates(HWND edit) {
  const std::wstring before = EditText(edit);
  Type(L"kisha");
  Check(Composition(edit) == L"きしゃ", "the reading of the homonyms", Composition(edit));
  const RECT caret = CaretOnScreen(edit);
  SendKey(VK_SPACE);
  const bool converted =
      PumpUntil([&] { return Composition(edit) != L"きしゃ" && !Composition(edit).empty(); }, kWait);
  Check(converted, "Space converts the reading", Composition(edit));
  SendKey(VK_SPACE);
  HWND cand = nullptr;
  const bool shown = PumpUntil([&] { return (cand = ShownCandidateWindow()) != nullptr; }, kWait);
  Check(shown, "the second Space opens the candidate window", shown ? L"" : CandidateWindows());
  std::vector<std::wstring> list;
  PumpUntil([&] { return (list = CandidateStrings(edit)).size() >= 3; }, kWait);
  std::wstring listed;
  for (size_t i = 0; i < list.size() && i < 12; ++i) listed += (i ? L" " : L"") + list[i];
  for (const wchar_t* word : {L"記者", L"汽車", L"貴社"}) {
    const bool found = std::find(list.begin(), list.end(), word) != list.end();
    Check(found, (std::string("the application's candidate list holds ") + Utf8(word)).c_str(), listed);
  }
  if (cand != nullptr) {
    RECT w;
    GetWindowRect(cand, &w);
    // Below the composition line, starting under the clause (which begins left of the caret),
    // within a line or two of it.
    const bool below = w.top >= caret.bottom - 2 && w.top <= caret.bottom + 48;
    const bool beside = w.left <= caret.left + 8 && w.left >= caret.left - 160;
    Check(below && beside, "the candidate window stands under the caret",
          L"window " + Describe(w) + L", caret " + Describe(caret) + L", " + Forms(edit));
    Check(w.right - w.left >= 60 && w.bottom - w.top >= 3 * 20, "the window is large enough to read",
          Describe(w));
    RECT area = ClientOnScreen(g_main);
    UnionRect(&area, &area, &w);
    InflateRect(&area, 4, 4);
    Shot(L"typing_candidates", &area);
  }

  // Escape while choosing takes the clause back to its reading and closes the list (the
  // default key assignment); a second Escape drops the reading.
  SendKey(VK_ESCAPE);
  const bool back = PumpUntil([&] { return Composition(edit) == L"きしゃ" && ShownCandidateWindow() == nullptr; }, kWait);
  Check(back, "Escape closes the list and gives the reading back", Composition(edit));
  SendKey(VK_ESCAPE);
  const bool gone = PumpUntil([&] { return Composition(edit).empty(); }, kWait);
  Check(gone, "a second Escape cancels the composition", Composition(edit));
  Check(EditText(edit) == before, "the edit control keeps nothing of it", EditText(edit));
}

// --- The checks --------------------------------------------------------------------------------

int RunChecks() {
  g_main = MakeWindow(L"OVRA13 typing", 40, 40);
  HWND edit = g_edit;
  Activate(g_main, edit);
  const std::wstring ime = ImeFileName();
  wchar_t layout[16];
  wsprintfW(layout, L" (layout %08lX)", static_cast<unsigned long>(reinterpret_cast<uintptr_t>(GetKeyboardLayout(0))));
  Check(lstrcmpiW(ime.c_str(), L"OVRA13W.IME") == 0, "the layout's input method is OVRA13W.IME", ime + layout);
  Check(ImmIsIME(GetKeyboardLayout(0)) != FALSE, "the layout is an input method");
  CheckProperties(edit);
  OpenInput(edit);

  // The sentence as a reading, then converted and committed.
  const std::vector<double> latency = Type(L"kyouhaiitenkidesu");
  const std::wstring reading = Composition(edit);
  Check(reading == L"きょうはいいてんきです", "the composition before Space", reading);
  Shot(L"typing_composition");
  const std::vector<double> conversion = Type(L" ");
  const std::wstring converted = Composition(edit);
  Check(converted == L"今日はいい天気です", "Space converts the composition", converted);
  Shot(L"typing_converted");
  Type(L"\n");
  const std::wstring first = EditText(edit);
  Check(first == L"今日はいい天気です", "Enter commits the conversion", first);
  Check(Composition(edit).empty(), "nothing is left composed");
  Shot(L"typing_result");

  // Escape cancels and leaves the control as it was.
  Type(L"aiu");
  Check(Composition(edit) == L"あいう", "a new composition", Composition(edit));
  Type(L"\x1B");
  Check(Composition(edit).empty(), "Escape cancels the composition", Composition(edit));
  Check(EditText(edit) == first, "Escape leaves the control unchanged", EditText(edit));

  // A second line lands after the first.
  Type(L"\n");
  Type(L"kyou\n");
  Check(EditText(edit) == first + L"\r\nきょう", "a second line follows the first", EditText(edit));

  CheckCandidates(edit);

  // Two applications typing at once keep their own compositions.
  wchar_t self[MAX_PATH];
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::wstring command = L"\"" + std::wstring(self) + L"\" child";
  STARTUPINFOW si = {sizeof si};
  PROCESS_INFORMATION pi = {};
  if (CreateProcessW(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
    // The window is found once its edit control exists too.
    HWND child = nullptr, childEdit = nullptr;
    for (int i = 0; i < 200 && childEdit == nullptr; ++i) {
      Pump(50);
      child = FindWindowW(kClass, kChildTitle);
      childEdit = child ? FindWindowExW(child, nullptr, L"EDIT", nullptr) : nullptr;
    }
    DWORD code = 0;
    GetExitCodeProcess(pi.hProcess, &code);
    wchar_t state[48];
    wsprintfW(state, code == STILL_ACTIVE ? L"running, no window" : L"ended with %08lX",
              static_cast<unsigned long>(code));
    Check(childEdit != nullptr, "the second application is up", childEdit ? L"" : state);
    if (childEdit != nullptr) {
      Activate(child, childEdit);
      Pump(300);
      Type(L"ai");
      Activate(g_main, edit);
      Type(L"u");
      Check(Composition(edit) == L"う", "this application composes its own text", Composition(edit));
      Type(L"\n");
      Activate(child, childEdit);
      Type(L"\n");
      const std::wstring childText = EditText(childEdit);
      Check(childText == L"あい", "the other application kept its composition", childText);
      Check(EditText(edit) == first + L"\r\nきょうう", "and this one got only its own", EditText(edit));
      PostMessageW(child, WM_CLOSE, 0, 0);
    }
    WaitForSingleObject(pi.hProcess, 5000);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
  } else {
    Check(false, "the second application could not be started");
  }

  std::printf("key to edit-control update, median over \"kyouhaiitenkidesu\": %.2f ms (%u keys)\n",
              Median(latency), unsigned(latency.size()));
  std::printf("Space to the converted sentence in the edit control: %.2f ms\n", Median(conversion));
  DestroyWindow(g_main);
  std::printf("%s\n", g_failures == 0 ? "all checks passed" : "some checks failed");
  return g_failures == 0 ? 0 : 1;
}

int RunDemo(const std::wstring& romaji) {
  g_main = MakeWindow(L"OVRA13 typing", 40, 40);
  Activate(g_main, g_edit);
  std::printf("input method of the layout: %s\n", Utf8(ImeFileName()).c_str());
  OpenInput(g_edit);
  const std::vector<double> latency = Type(romaji);
  std::printf("composition: %s\n", Utf8(Composition(g_edit)).c_str());
  Shot(L"typing_composition");
  Type(L" ");
  std::printf("after Space: %s\n", Utf8(Composition(g_edit)).c_str());
  Shot(L"typing_converted");
  Type(L"\n");
  std::printf("the edit control holds: %s\n", Utf8(EditText(g_edit)).c_str());
  Shot(L"typing_result");
  std::printf("key to edit-control update, median: %.2f ms\n", Median(latency));
  DestroyWindow(g_main);
  return 0;
}

int RunChild() {
  g_main = MakeWindow(kChildTitle, 40, 260);
  OpenInput(g_edit);
  MSG m;
  while (GetMessageW(&m, nullptr, 0, 0) > 0) {
    TranslateMessage(&m);
    DispatchMessageW(&m);
  }
  return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const std::wstring mode = argc > 1 ? argv[1] : L"test";
  if (argc > 2) {
    g_shots = argv[2];
    CreateDirectoryW(g_shots.c_str(), nullptr);
  }
  if (mode == L"child") return RunChild();
  if (mode == L"demo") return RunDemo(argc > 3 ? argv[3] : L"kyouhaiitenkidesu");
  return RunChecks();
}
