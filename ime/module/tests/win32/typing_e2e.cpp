// Typing Japanese into a standard edit control through the installed input method: keys go in
// with SendInput and travel the real road (the Input Method Manager, ImeProcessKey and
// ImeToAsciiEx of the module, its UI window, the application's message loop and the edit
// control). Run in a prefix where ovra13setup installed the module (scripts/ime-e2e.sh). The
// checks end with the settings dialog as a user opens it from the input method's menu; the
// settings library must be in the install folder for it.
// In that dialog the romaji and key editors and the palette page then change the tables of a
// style of the user's own and the tool bar's buttons; typing and the module's tool bar show it.
//
//   typing_e2e test <shots>              every check; exit status 0 when all pass
//   typing_e2e demo <shots> <romaji>     types a sentence, prints the control's text
//   typing_e2e child                     a second application for the two-process check
//
// Pictures: for a picture NAME the program writes <shots>\NAME.ready with the window's screen
// rectangle and waits (at most 10 s) for NAME.done, which the script writes after saving the
// screen with the rectangle as NAME.png.
#include <windows.h>
#include <commctrl.h>
#include <imm.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "common/user_profile.h"
#include "common/win32/ovralib_client.h"
#include "common/win32/tests/e2e_check.h"
#include "common/win32/tests/e2e_toolbar.h"

namespace {

const wchar_t kClass[] = L"OvraTypingE2E";
const wchar_t kChildTitle[] = L"OVRA13 typing (second application)";

HWND g_main = nullptr;
HWND g_edit = nullptr;
std::wstring g_shots;
using ovra::e2e::Check;
using ovra::e2e::SyncWith;
using ovra::e2e::Activated;
using ovra::e2e::WaitFor;
using ovra::e2e::Describe;
using ovra::e2e::ShowEveryButton;
using ovra::e2e::ShowToolBar;
using ovra::e2e::ToolBarWindow;
using ovra::e2e::Drain;
using ovra::e2e::PressKey;
using ovra::e2e::PumpUntil;
using ovra::e2e::SendKey;
using ovra::e2e::g_failures;
using ovra::e2e::Utf8;
// Edit-control changes seen, and when the last one came.
volatile LONG g_changes = 0;
LARGE_INTEGER g_changedAt = {};

// Asks the program's thread (also while a modal dialog runs in it) for the open status of a
// window's input context: 1 open, 0 closed, -1 no context.
constexpr UINT kAskOpenStatus = WM_APP + 1;
// Asks an application of this program for the key releases its loop has taken.
constexpr UINT kAskKeyUps = WM_APP + 2;

// How long a step may take before it counts as failed (an upper bound: each wait ends as soon as
// its condition holds).
constexpr DWORD kWait = 10000;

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
    case kAskKeyUps:
      return ovra::e2e::g_keyUpsTaken;
    case kAskOpenStatus: {
      HWND w = reinterpret_cast<HWND>(wp);
      HIMC himc = ImmGetContext(w);
      if (himc == nullptr) return -1;
      const LRESULT open = ImmGetOpenStatus(himc) ? 1 : 0;
      ImmReleaseContext(w, himc);
      return open;
    }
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

// The window the keys go to: the one activated last (this program's or the second
// application's).
HWND g_typingTo = nullptr;

void Activate(HWND top, HWND edit) {
  SetForegroundWindow(top);
  SetActiveWindow(top);
  SetFocus(edit);
  PumpUntil([&] { return Activated(top, edit); }, kWait);
  // The second application's thread activates its window on messages of its own.
  if (GetWindowThreadProcessId(top, nullptr) != GetCurrentThreadId()) SyncWith(top);
  g_typingTo = top;
}

// The key releases the second application has taken (-1 when it does not answer).
LONG KeyUpsOf(HWND top) {
  DWORD_PTR taken = 0;
  if (!SendMessageTimeoutW(top, kAskKeyUps, 0, 0, SMTO_ABORTIFHUNG, kWait, &taken)) return -1;
  return LONG(taken);
}

WORD VkOf(wchar_t c) {
  if (c >= L'a' && c <= L'z') return WORD(L'A' + (c - L'a'));
  if (c == L' ') return VK_SPACE;
  if (c == L'\n') return VK_RETURN;
  if (c == 0x1B) return VK_ESCAPE;
  if (c == L'.') return VK_OEM_PERIOD;
  if (c == L',') return VK_OEM_COMMA;
  return WORD(c);
}

// Types the keys into the window activated last, each once the application's loop has taken
// the previous key's release (the input method works each key out before that); the time from
// each SendInput to this program's control's change.
std::vector<double> Type(const std::wstring& keys) {
  std::vector<double> ms;
  LARGE_INTEGER freq;
  QueryPerformanceFrequency(&freq);
  const bool own = g_typingTo == nullptr || GetWindowThreadProcessId(g_typingTo, nullptr) == GetCurrentThreadId();
  for (wchar_t c : keys) {
    if (!own) {
      const LONG before = KeyUpsOf(g_typingTo);
      SendKey(VkOf(c));
      PumpUntil([&] { return KeyUpsOf(g_typingTo) != before; }, kWait);
      SyncWith(g_typingTo);
      continue;
    }
    const LONG before = g_changes;
    LARGE_INTEGER start;
    QueryPerformanceCounter(&start);
    PressKey(VkOf(c), nullptr, kWait);
    if (g_changes != before) {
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
  Drain();
}

// True when no window of the thread (this one unless told) waits to be painted.
bool AllPainted(DWORD thread = GetCurrentThreadId()) {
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
  EnumThreadWindows(thread, Walk::Top, reinterpret_cast<LPARAM>(&painted));
  return painted;
}

RECT ClientOnScreen(HWND w) {
  RECT r;
  GetClientRect(w, &r);
  MapWindowPoints(w, nullptr, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

// A picture of a part of the screen (the main window's client area unless told; without a window
// manager the frame is not drawn), saved by the script that runs the program, once the windows of
// the thread that draws them (this one unless told) are painted.
void Shot(const wchar_t* name, const RECT* area = nullptr, DWORD thread = GetCurrentThreadId()) {
  if (g_shots.empty()) return;
  PumpUntil([thread] { return AllPainted(thread); }, 2000);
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

// --- A second application -----------------------------------------------------------------------

// This program in mode "child": its window and edit control once they are up.
struct ChildApp {
  PROCESS_INFORMATION pi = {};
  HWND window = nullptr;
  HWND edit = nullptr;
};

// Starts the second application and waits for its edit control; false when it is not up.
bool StartChild(ChildApp* app, const char* what) {
  wchar_t self[MAX_PATH];
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::wstring command = L"\"" + std::wstring(self) + L"\" child";
  STARTUPINFOW si = {sizeof si};
  if (!CreateProcessW(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si,
                      &app->pi)) {
    Check(false, what, L"the program could not be started");
    return false;
  }
  // The window is found once its edit control exists too.
  PumpUntil([&] {
    app->window = FindWindowW(kClass, kChildTitle);
    app->edit = app->window ? FindWindowExW(app->window, nullptr, L"EDIT", nullptr) : nullptr;
    return app->edit != nullptr || WaitForSingleObject(app->pi.hProcess, 0) == WAIT_OBJECT_0;
  }, kWait);
  DWORD code = 0;
  GetExitCodeProcess(app->pi.hProcess, &code);
  wchar_t state[48];
  wsprintfW(state, code == STILL_ACTIVE ? L"running, no window" : L"ended with %08lX",
            static_cast<unsigned long>(code));
  Check(app->edit != nullptr, what, app->edit ? L"" : state);
  return app->edit != nullptr;
}

// Closes the second application and waits for it to end.
void EndChild(ChildApp* app) {
  if (g_typingTo == app->window) g_typingTo = nullptr;
  if (app->window != nullptr) PostMessageW(app->window, WM_CLOSE, 0, 0);
  if (app->pi.hProcess == nullptr) return;
  WaitForSingleObject(app->pi.hProcess, 5000);
  CloseHandle(app->pi.hThread);
  CloseHandle(app->pi.hProcess);
  *app = ChildApp();
}

// --- The settings dialog, opened from the input method's menu ----------------------------------

const wchar_t kSettingsTitle[] = L"OVRA13ﾌﾟﾛﾊﾟﾃｨ";
const wchar_t kPropertiesItem[] = L"プロパティ(&R)";
const wchar_t kConvSection[] = L"入力・変換";
const wchar_t kPunctKey[] = L"句読点モード";
// OVRALIB's live punctuation mode (setter, getter) and the bit of 句点 "。" in its value.
constexpr int kSetPunctMode = 18;
constexpr int kGetPunctMode = 19;
constexpr int kFullStopJapanese = 0x4;
// The controls the user works with: 句点 on the first page, and OK.
constexpr int kFullStopList = 1025;

std::wstring Wide(const std::u16string& s) { return std::wstring(s.begin(), s.end()); }

std::wstring Number(long v) {
  wchar_t s[16];
  wsprintfW(s, L"%ld", v);
  return s;
}

std::string ReadBytes(const std::wstring& path, bool* exists) {
  std::string bytes;
  HANDLE f = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  *exists = f != INVALID_HANDLE_VALUE;
  if (!*exists) return bytes;
  char buffer[4096];
  DWORD n = 0;
  while (ReadFile(f, buffer, sizeof buffer, &n, nullptr) && n > 0) bytes.append(buffer, n);
  CloseHandle(f);
  return bytes;
}

// The settings file as it was before the dialog wrote it, put back whatever happens (later runs
// in the same prefix start from the same settings).
class SettingsFileKeeper {
 public:
  explicit SettingsFileKeeper(const std::wstring& path) : path_(path) {
    bytes_ = ReadBytes(path, &existed_);
  }
  ~SettingsFileKeeper() { Restore(); }
  SettingsFileKeeper(const SettingsFileKeeper&) = delete;
  SettingsFileKeeper& operator=(const SettingsFileKeeper&) = delete;

  bool Restore() const {
    if (path_.empty()) return false;
    if (!existed_) return DeleteFileW(path_.c_str()) || GetLastError() == ERROR_FILE_NOT_FOUND;
    HANDLE f = CreateFileW(path_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (f == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    const BOOL ok = WriteFile(f, bytes_.data(), DWORD(bytes_.size()), &written, nullptr);
    return CloseHandle(f) && ok && written == bytes_.size();
  }

 private:
  std::wstring path_;
  std::string bytes_;
  bool existed_ = false;
};

std::wstring FileValue(const std::wstring& path, const wchar_t* section, const wchar_t* key) {
  wchar_t value[64] = {};
  GetPrivateProfileStringW(section, key, L"", value, 64, path.c_str());
  return value;
}

// The command of an item of the input method's menu (the one an application shows on its own
// right-click, as the system's language bar does); 0 when the menu has no such item or it is
// grey.
UINT ImeMenuCommand(HIMC himc, const wchar_t* text, std::wstring* seen) {
  const DWORD flags = IGIMIF_RIGHTMENU;
  const DWORD types = IGIMII_CMODE | IGIMII_SMODE | IGIMII_CONFIGURE | IGIMII_TOOLS | IGIMII_HELP |
                      IGIMII_OTHER | IGIMII_INPUTTOOLS;
  const DWORD count = ImmGetImeMenuItemsW(himc, flags, types, nullptr, nullptr, 0);
  if (count == 0 || count > 256) return 0;
  std::vector<IMEMENUITEMINFOW> items(count);
  const DWORD got = ImmGetImeMenuItemsW(himc, flags, types, nullptr, items.data(),
                                        DWORD(items.size() * sizeof(IMEMENUITEMINFOW)));
  const size_t length = lstrlenW(text);
  for (DWORD i = 0; i < got && i < count; ++i) {
    const std::wstring item = items[i].szString;
    if (!seen->empty() && !item.empty()) *seen += L" | ";
    *seen += item;
    // Items may carry their key after the text.
    if (item.compare(0, length, text) == 0 && !(items[i].fState & MFS_GRAYED)) return items[i].wID;
  }
  return 0;
}

// The top-level windows of this process that are shown, but for the program's own: the settings
// dialog and whatever it opens over itself.
std::vector<HWND> ShownWindowsOfProcess() {
  struct Walk {
    static BOOL CALLBACK Top(HWND w, LPARAM lp) {
      DWORD process = 0;
      GetWindowThreadProcessId(w, &process);
      if (process == GetCurrentProcessId() && IsWindowVisible(w) && w != g_main) {
        reinterpret_cast<std::vector<HWND>*>(lp)->push_back(w);
      }
      return TRUE;
    }
  };
  std::vector<HWND> out;
  EnumWindows(Walk::Top, reinterpret_cast<LPARAM>(&out));
  return out;
}

std::wstring Title(HWND w) {
  wchar_t s[128] = {};
  GetWindowTextW(w, s, 128);
  return s;
}

HWND FindSettingsDialog() {
  for (HWND w : ShownWindowsOfProcess()) {
    if (Title(w) == kSettingsTitle) return w;
  }
  return nullptr;
}

// A descendant window by its control identifier (pages are child dialogs of the main dialog).
HWND FindControl(HWND top, int id) {
  struct Find {
    int id;
    HWND found;
    static BOOL CALLBACK Child(HWND w, LPARAM lp) {
      auto* f = reinterpret_cast<Find*>(lp);
      if (GetDlgCtrlID(w) == f->id && IsWindowVisible(w)) {
        f->found = w;
        return FALSE;
      }
      return TRUE;
    }
  } find = {id, nullptr};
  EnumChildWindows(top, Find::Child, reinterpret_cast<LPARAM>(&find));
  return find.found;
}

// What the user does in the dialog, driven from a thread of its own while the dialog runs modally
// in the program's thread (inside the input method's call). Every wait has a limit; whatever
// fails, the dialog is closed with Cancel.
struct SettingsDrive {
  DWORD uiThread = 0;
  const SettingsFileKeeper* keeper = nullptr;
  // Results, read by the program's thread after the drive ended.
  bool opened = false;
  int dialogOpenStatus = -2;  // the dialog's own input context while it is shown
  std::wstring firstTab;
  bool chosen = false;
  bool closedByOk = false;
  std::wstring trouble;  // what went wrong (windows the dialog opened, steps that timed out)
};

void NoteTrouble(SettingsDrive* d, const std::wstring& what) {
  if (!d->trouble.empty()) d->trouble += L"; ";
  d->trouble += what;
}

// Closes message boxes the dialog opened over itself (each noted with its text) and answers true
// when there was one.
bool CloseOwnedBoxes(SettingsDrive* d, HWND dialog) {
  bool any = false;
  for (HWND w : ShownWindowsOfProcess()) {
    if (w == dialog || GetWindow(w, GW_OWNER) != dialog) continue;
    std::wstring text = Title(w);
    if (HWND label = GetDlgItem(w, 0xFFFF)) text += L": " + Title(label);
    NoteTrouble(d, L"a window over the dialog \"" + text + L"\"");
    PostMessageW(w, WM_COMMAND, IDOK, 0);
    PostMessageW(w, WM_CLOSE, 0, 0);
    any = true;
  }
  return any;
}

DWORD WINAPI DriveSettings(void* param) {
  auto* d = static_cast<SettingsDrive*>(param);
  HWND dialog = nullptr;
  if (!WaitFor([&] { return (dialog = FindSettingsDialog()) != nullptr; }, 20000)) {
    NoteTrouble(d, L"no window \"OVRA13ﾌﾟﾛﾊﾟﾃｨ\" within 20 s");
    return 0;
  }
  d->opened = true;
  HWND list = nullptr;
  const bool page = WaitFor([&] { return (list = FindControl(dialog, kFullStopList)) != nullptr; }, 10000);

  DWORD_PTR status = 0;
  if (SendMessageTimeoutW(g_main, kAskOpenStatus, reinterpret_cast<WPARAM>(dialog), 0,
                          SMTO_ABORTIFHUNG, 5000, &status)) {
    d->dialogOpenStatus = int(LONG_PTR(status));
  }
  if (HWND tabs = GetDlgItem(dialog, 1000)) {
    wchar_t text[64] = {};
    TCITEMW item = {};
    item.mask = TCIF_TEXT;
    item.pszText = text;
    item.cchTextMax = 64;
    const LRESULT current = SendMessageW(tabs, TCM_GETCURSEL, 0, 0);
    if (SendMessageW(tabs, TCM_GETITEMW, WPARAM(current), reinterpret_cast<LPARAM>(&item))) {
      d->firstTab = text;
    }
  }
  RECT area;
  GetWindowRect(dialog, &area);
  Shot(L"settings_from_module", &area, d->uiThread);
  CloseOwnedBoxes(d, dialog);

  if (page) {
    // 句点 "．": the list's selection as a click on the item leaves it, with its notification.
    const LRESULT index = SendMessageW(list, CB_FINDSTRINGEXACT, WPARAM(-1),
                                       reinterpret_cast<LPARAM>(L"．"));
    if (index >= 0) {
      SendMessageW(list, CB_SETCURSEL, WPARAM(index), 0);
      SendMessageW(GetParent(list), WM_COMMAND, MAKEWPARAM(kFullStopList, CBN_SELCHANGE),
                   reinterpret_cast<LPARAM>(list));
      d->chosen = SendMessageW(list, CB_GETCURSEL, 0, 0) == index;
    } else {
      NoteTrouble(d, L"the list 句点 has no item \"．\"");
    }
  } else {
    NoteTrouble(d, L"no list 句点 (1025) on the first page within 10 s");
  }

  if (d->chosen) {
    if (HWND ok = GetDlgItem(dialog, IDOK)) PostMessageW(ok, BM_CLICK, 0, 0);
    d->closedByOk = WaitFor([&] { return !IsWindow(dialog) || CloseOwnedBoxes(d, dialog); }, 20000) &&
                    !IsWindow(dialog);
    if (!d->closedByOk) NoteTrouble(d, L"OK did not close the dialog");
  }
  if (IsWindow(dialog)) {
    CloseOwnedBoxes(d, dialog);
    PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    if (!WaitFor([&] { return !IsWindow(dialog); }, 10000)) {
      // A dialog that ignores Cancel would hold the program forever: end it here, with the
      // settings put back.
      std::printf("FAIL the settings dialog does not close; the program ends\n");
      std::fflush(stdout);
      if (d->keeper != nullptr) d->keeper->Restore();
      ExitProcess(2);
    }
  }
  return 0;
}

// Types the keys into an empty edit control (of this application or another) and answers what
// it committed.
std::wstring TypeInto(HWND top, HWND edit, const std::wstring& keys) {
  SetWindowTextW(edit, L"");
  Activate(top, edit);
  Type(keys);
  return EditText(edit);
}

// The settings dialog as a user opens it from the input method's menu: the input method is off
// in it, 句点 "．" and OK reach the settings file and, at once, the running input context; the
// input method is on again afterwards, and a new application starts with the new setting.
void CheckSettingsFromMenu(HWND edit) {
  ovra::ovl::COvraLib lib;
  Check(lib.Load(), "OVRALIB loads");
  HIMC himc = ImmGetContext(edit);
  const ovra::ovl::LIVEARGS none;

  const std::wstring before = TypeInto(g_main, edit, L"desu.\n");
  Check(before == L"です。", "with the default settings \"desu.\" Enter commits です。", before);
  const int livePunct = lib.Live(himc, kGetPunctMode, none);
  Check(livePunct >= 0 && (livePunct & kFullStopJapanese) != 0,
        "the context's punctuation mode has 句点 \"。\"", Number(livePunct));

  std::u16string envFile;
  const bool found = ovra::GetActiveEnvFilePath(&envFile);
  const std::wstring path = Wide(envFile);
  Check(found && !path.empty(), "the module's active settings file", path);
  const SettingsFileKeeper keeper(path);

  std::wstring items;
  const UINT command = ImeMenuCommand(himc, kPropertiesItem, &items);
  Check(command != 0, "the input method's menu offers プロパティ(&R)", items);
  if (command == 0) {
    ImmReleaseContext(edit, himc);
    return;
  }

  SettingsDrive drive;
  drive.uiThread = GetCurrentThreadId();
  drive.keeper = &keeper;
  HANDLE driver = CreateThread(nullptr, 0, DriveSettings, &drive, 0, nullptr);
  ImmNotifyIME(himc, NI_IMEMENUSELECTED, command, 0);
  // The dialog runs modally inside a message of this thread: pump until the drive is over.
  PumpUntil([&] { return WaitForSingleObject(driver, 0) == WAIT_OBJECT_0; }, 90000);
  const bool ended = WaitForSingleObject(driver, 0) == WAIT_OBJECT_0;
  Check(ended, "the drive of the dialog ended");
  if (!ended) TerminateThread(driver, 1);
  CloseHandle(driver);
  // Once what the dialog left as it went is dispatched, the input method is on again.
  PumpUntil([&] { return ImmGetOpenStatus(himc) != FALSE; }, kWait);

  Check(drive.opened, "プロパティ(&R) opens the dialog \"OVRA13ﾌﾟﾛﾊﾟﾃｨ\"", drive.trouble);
  if (drive.opened) {
    Check(drive.dialogOpenStatus == 0, "the input method is off in the dialog",
          L"open status " + Number(drive.dialogOpenStatus));
    Check(drive.firstTab == L"入力･変換1", "the dialog opens on 入力･変換1", drive.firstTab);
    Check(drive.chosen, "句点 \"．\" is chosen on the page", drive.trouble);
    Check(drive.closedByOk, "OK closes the dialog", drive.trouble);
    Check(drive.trouble.empty(), "nothing else showed up", drive.trouble);
  }
  const std::wstring stored = FileValue(path, kConvSection, kPunctKey);
  Check(stored == L"0111", "the settings file holds 句読点モード=0111", stored);
  const int liveAfter = lib.Live(himc, kGetPunctMode, none);
  Check(liveAfter == (livePunct & ~kFullStopJapanese),
        "the context answers the new punctuation mode at once",
        Number(livePunct) + L" -> " + Number(liveAfter));
  Check(ImmGetOpenStatus(himc) != FALSE, "the input method is on again after the dialog");

  const std::wstring after = TypeInto(g_main, edit, L"desu.\n");
  Check(after == L"です．", "now \"desu.\" Enter commits です．", after);
  Shot(L"typing_punct_setting");

  ChildApp app;
  if (StartChild(&app, "a new application is up")) {
    const std::wstring text = TypeInto(app.window, app.edit, L"desu.\n");
    Check(text == L"です．", "the new application starts with 句点 \"．\"", text);
  }
  EndChild(&app);

  // The settings as they were: the file, the running module's copy of it and the context.
  Check(keeper.Restore(), "the settings file is put back");
  int count = 0, active = 0;
  ovra::GetProfileInfo(&count, &active, -1, nullptr);
  lib.NotifyPropertyChange(himc, 0x0001, active);
  lib.Live(himc, kSetPunctMode, [&] {
    ovra::ovl::LIVEARGS a;
    a.value = livePunct;
    return a;
  }());
  const std::wstring again = TypeInto(g_main, edit, L"desu.\n");
  Check(again == L"です。", "with the settings put back \"desu.\" Enter commits です。", again);
  ImmReleaseContext(edit, himc);
}

// --- Tables of a style and the palette, edited in the dialog and typed with -------------------
//
// The key and romaji tables and the palette's buttons reach the running module only through the
// settings file, the style file and the change notification the dialog sends as it closes: each
// check opens the dialog from the menu, works in it as a user does (tabs and buttons clicked,
// text typed into the fields), presses OK and then types or looks at the tool bar. Each check
// starts from the settings as they were and puts them back afterwards (the style file it made is
// removed), so that one failing leaves the others their own start.

// The running module reads the settings file and the style again, as after the dialog.
void ReloadModuleSettings(HWND edit) {
  ovra::ovl::COvraLib lib;
  if (!lib.Load()) return;
  HIMC himc = ImmGetContext(edit);
  int count = 0, active = 0;
  ovra::GetProfileInfo(&count, &active, -1, nullptr);
  // The module reads them inside the call; what it posts to its windows is dispatched here.
  lib.NotifyPropertyChange(himc, 0x8010 | 0x000C | 0x0002, active);
  ImmReleaseContext(edit, himc);
  Drain();
}

const wchar_t kStyleEditorTitle[] = L"OVRA13ﾛｰﾏ字ｶｽﾀﾏｲｽﾞ";
const wchar_t kRomajiAddTitle[] = L"ﾛｰﾏ字の追加";
const wchar_t kStyleAddTitle[] = L"ｽﾀｲﾙの追加";
const wchar_t kKeyEditorTitle[] = L"OVRA13ｷｰｶｽﾀﾏｲｽﾞ";
const wchar_t kKeyChangeTitle[] = L"ｷｰの変更";
// Tabs of the dialog, and the controls used on them.
constexpr int kPaletteTabIndex = 3;
constexpr int kStyleTabIndex = 4;
constexpr int kStyleList = 2202;
constexpr int kStyleSelect = 1088;
constexpr int kStyleAdd = 1089;
constexpr int kStyleNameField = 2221;
constexpr int kStyleFileField = 2222;
constexpr int kKeyEditorButton = 1001;
constexpr int kRomajiEditorButton = 1002;
constexpr int kRomajiAddButton = 1080;
constexpr int kRomajiField = 1074;
constexpr int kKanaField = 1075;
constexpr int kKeyViewRadio = 1296;
constexpr int kKeyGrid = 1297;
constexpr int kKeyChangeState = 1331;
constexpr int kKeyChangeFunctions = 1328;
constexpr int kPaletteFunctions = 1006;
constexpr int kPaletteAdd = 310;
// 全文確定, and a key the factory table leaves free while a reading is typed (入力中): Ctrl+J.
// The factory table gives that state Ctrl+G, H, I, K, L, M, O, P, T, U and [ only.
constexpr LPARAM kCommitAllFunction = 29;
constexpr LPARAM kCtrlJ = 0x1000 + ('J' - 'A' + 1);

// A shown and enabled window of this process with that title (a modal dialog on top of others
// is the only enabled one); null when none came in time.
HWND WaitForDialog(const wchar_t* title, DWORD ms = kWait) {
  HWND found = nullptr;
  WaitFor([&] {
    for (HWND w : ShownWindowsOfProcess()) {
      if (Title(w) == title && IsWindowEnabled(w)) found = w;
    }
    return found != nullptr;
  }, ms);
  return found;
}

bool WaitGone(HWND w, DWORD ms = kWait) {
  return WaitFor([&] { return !IsWindow(w) || !IsWindowVisible(w); }, ms);
}

// A click on a button as the mouse gives it.
void Click(HWND top, int id) {
  if (HWND button = FindControl(top, id)) PostMessageW(button, BM_CLICK, 0, 0);
}

// A click on a button whose work opens no window, back once the dialog's thread has done it.
void ClickAndWait(HWND top, int id) {
  DWORD_PTR r = 0;
  if (HWND button = FindControl(top, id)) SendMessageTimeoutW(button, BM_CLICK, 0, 0, SMTO_ABORTIFHUNG, kWait, &r);
}

// Text typed into an edit field over what it held.
void TypeText(HWND edit, const std::wstring& text) {
  DWORD_PTR r = 0;
  SendMessageTimeoutW(edit, EM_SETSEL, 0, -1, SMTO_ABORTIFHUNG, 5000, &r);
  for (wchar_t c : text) SendMessageTimeoutW(edit, WM_CHAR, c, 1, SMTO_ABORTIFHUNG, 5000, &r);
}

// A click in the middle of a rectangle of a control.
void ClickAt(HWND control, int x, int y, bool twice = false) {
  const LPARAM at = MAKELPARAM(x, y);
  PostMessageW(control, WM_LBUTTONDOWN, MK_LBUTTON, at);
  PostMessageW(control, WM_LBUTTONUP, 0, at);
  if (twice) {
    PostMessageW(control, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
    PostMessageW(control, WM_LBUTTONUP, 0, at);
  }
}

// A click on a tab of the dialog; true when the tab is the current one afterwards.
bool ClickTab(HWND dialog, int index) {
  HWND tabs = GetDlgItem(dialog, 1000);
  RECT r = {};
  if (tabs == nullptr || !SendMessageW(tabs, TCM_GETITEMRECT, WPARAM(index), reinterpret_cast<LPARAM>(&r))) {
    return false;
  }
  ClickAt(tabs, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
  return WaitFor([&] { return SendMessageW(tabs, TCM_GETCURSEL, 0, 0) == index; }, kWait);
}

// A click on the row of a list view whose item data is `data` (in column `column`); -1 when no
// row has it.
int ClickListRow(HWND list, LPARAM data, int column, bool twice) {
  const int n = int(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
  for (int i = 0; i < n; ++i) {
    LVITEMW item = {};
    item.mask = LVIF_PARAM;
    item.iItem = i;
    if (!SendMessageW(list, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item)) || item.lParam != data) continue;
    SendMessageW(list, LVM_ENSUREVISIBLE, WPARAM(i), FALSE);
    RECT r = {};
    r.left = LVIR_BOUNDS;
    SendMessageW(list, LVM_GETITEMRECT, WPARAM(i), reinterpret_cast<LPARAM>(&r));
    int x = 5;
    for (int c = 0; c < column; ++c) x += int(SendMessageW(list, LVM_GETCOLUMNWIDTH, WPARAM(c), 0));
    ClickAt(list, r.left + x, (r.top + r.bottom) / 2, twice);
    return i;
  }
  return -1;
}

// The list box item with that item data chosen as a click on it chooses it.
bool ChooseListBoxData(HWND dialog, int id, LPARAM data) {
  HWND list = GetDlgItem(dialog, id);
  const int n = int(SendMessageW(list, LB_GETCOUNT, 0, 0));
  for (int i = 0; i < n; ++i) {
    if (SendMessageW(list, LB_GETITEMDATA, WPARAM(i), 0) != data) continue;
    SendMessageW(list, LB_SETCURSEL, WPARAM(i), 0);
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, LBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
    return true;
  }
  return false;
}

// A drive of the settings dialog by a script: the script runs in the drive thread once the
// dialog is up and answers true when the dialog is to be closed with OK. Whatever fails, every
// window the dialog opened is closed with Cancel.
struct ScriptDrive {
  std::function<bool(ScriptDrive&, HWND)> script;
  const SettingsFileKeeper* keeper = nullptr;
  bool opened = false;
  bool scripted = false;
  bool closedByOk = false;
  std::wstring trouble;

  // Notes a step that did not come to pass; answers whether it did.
  bool Expect(bool ok, const std::wstring& what) {
    if (!ok) {
      if (!trouble.empty()) trouble += L"; ";
      trouble += what;
    }
    return ok;
  }
};

// Closes every window over the dialog, innermost first, then the dialog itself.
void CancelEverything(HWND dialog) {
  for (int round = 0; round < 10 && IsWindow(dialog); ++round) {
    for (HWND w : ShownWindowsOfProcess()) {
      if (IsWindowEnabled(w)) {
        PostMessageW(w, WM_COMMAND, IDCANCEL, 0);
        PostMessageW(w, WM_CLOSE, 0, 0);
      }
    }
    WaitFor([&] { return !IsWindow(dialog); }, 1000);
  }
}

DWORD WINAPI RunScriptDrive(void* param) {
  auto* d = static_cast<ScriptDrive*>(param);
  HWND dialog = nullptr;
  if (!WaitFor([&] { return (dialog = FindSettingsDialog()) != nullptr; }, 20000)) {
    d->Expect(false, L"no window \"OVRA13ﾌﾟﾛﾊﾟﾃｨ\" within 20 s");
    return 0;
  }
  d->opened = true;
  d->scripted = d->script(*d, dialog);
  if (d->scripted && IsWindowEnabled(dialog)) {
    Click(dialog, IDOK);
    d->closedByOk = WaitFor([&] { return !IsWindow(dialog); }, 20000);
    d->Expect(d->closedByOk, L"OK did not close the dialog");
  } else if (d->scripted) {
    d->scripted = false;
    d->Expect(false, L"a window is still open over the dialog at the end");
  }
  if (IsWindow(dialog)) {
    std::wstring open;
    for (HWND w : ShownWindowsOfProcess()) {
      open += L" \"" + Title(w) + L"\"";
      if (HWND label = GetDlgItem(w, 0xFFFF)) open += L" (" + Title(label) + L")";
    }
    d->Expect(false, L"left open:" + open);
    CancelEverything(dialog);
    if (IsWindow(dialog)) {
      std::printf("FAIL the settings dialog does not close; the program ends\n");
      std::fflush(stdout);
      if (d->keeper != nullptr) d->keeper->Restore();
      ExitProcess(2);
    }
  }
  return 0;
}

// Opens the dialog from the input method's menu and runs the script in it; false (with the
// failure said) when the dialog did not open or the script did not come to its end.
bool RunSettingsScript(HWND edit, const SettingsFileKeeper& keeper, const char* what,
                       std::function<bool(ScriptDrive&, HWND)> script) {
  HIMC himc = ImmGetContext(edit);
  std::wstring items;
  const UINT command = ImeMenuCommand(himc, kPropertiesItem, &items);
  if (command == 0) {
    ImmReleaseContext(edit, himc);
    Check(false, what, L"the menu offers no プロパティ(&R): " + items);
    return false;
  }
  ScriptDrive drive;
  drive.script = std::move(script);
  drive.keeper = &keeper;
  HANDLE driver = CreateThread(nullptr, 0, RunScriptDrive, &drive, 0, nullptr);
  ImmNotifyIME(himc, NI_IMEMENUSELECTED, command, 0);
  PumpUntil([&] { return WaitForSingleObject(driver, 0) == WAIT_OBJECT_0; }, 120000);
  const bool ended = WaitForSingleObject(driver, 0) == WAIT_OBJECT_0;
  if (!ended) TerminateThread(driver, 1);
  CloseHandle(driver);
  // Once what the dialog left as it went is dispatched, the input method is on again.
  PumpUntil([&] { return ImmGetOpenStatus(himc) != FALSE; }, kWait);
  ImmReleaseContext(edit, himc);
  const bool ok = ended && drive.opened && drive.scripted && drive.closedByOk && drive.trouble.empty();
  Check(ok, what, ended ? drive.trouble : L"the drive did not end in 120 s");
  return ok;
}

// On the style page: a style of the user's own, made from the factory settings and current, as
// a user must make one before editing (the shipped styles are never edited in place).
bool MakeUserStyle(ScriptDrive& d, HWND dialog, const std::wstring& styleFile) {
  if (!d.Expect(ClickTab(dialog, kStyleTabIndex), L"the tab ｷｰ･ﾛｰﾏ字･色 does not open")) return false;
  HWND list = nullptr;
  if (!d.Expect(WaitFor([&] { return (list = FindControl(dialog, kStyleList)) != nullptr; }, kWait),
                L"no style list (2202) on the tab")) {
    return false;
  }
  const bool wasEmpty = SendMessageW(list, LB_GETCOUNT, 0, 0) == 0;
  Click(dialog, kStyleAdd);
  HWND add = WaitForDialog(kStyleAddTitle);
  if (!d.Expect(add != nullptr, L"追加 opens no \"ｽﾀｲﾙの追加\"")) return false;
  TypeText(GetDlgItem(add, kStyleNameField), L"E2E試験");
  TypeText(GetDlgItem(add, kStyleFileField), styleFile);
  Click(add, IDOK);
  if (!d.Expect(WaitGone(add), L"\"ｽﾀｲﾙの追加\" stays open after OK")) return false;
  if (!wasEmpty) {
    // Another style was current: the new one (listed first) is chosen as the current one.
    SendMessageW(list, LB_SETCURSEL, 0, 0);
    SendMessageW(GetParent(list), WM_COMMAND, MAKEWPARAM(kStyleList, LBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
    ClickAndWait(dialog, kStyleSelect);
  }
  return d.Expect(WaitFor([&] { return SendMessageW(list, LB_GETCOUNT, 0, 0) >= 1; }, kWait),
                  L"the new style is not listed");
}

std::wstring TempStyleFile(const wchar_t* name) {
  wchar_t folder[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, folder);
  return std::wstring(folder) + name;
}


// A picture of a dialog together with the module's tool bar (when it is shown).
void ShotWithToolBar(const wchar_t* name, HWND dialog) {
  RECT area;
  GetWindowRect(dialog, &area);
  if (HWND bar = ToolBarWindow(nullptr)) {
    RECT r;
    GetWindowRect(bar, &r);
    UnionRect(&area, &area, &r);
  }
  InflateRect(&area, 4, 4);
  Shot(name, &area, GetWindowThreadProcessId(dialog, nullptr));
}

// The conversion and sentence words of a window's input context.
std::pair<DWORD, DWORD> FieldWords(HWND window) {
  std::pair<DWORD, DWORD> words{~0u, ~0u};
  if (HIMC h = ImmGetContext(window)) {
    ImmGetConversionStatus(h, &words.first, &words.second);
    ImmReleaseContext(window, h);
  }
  return words;
}

std::wstring Hex(DWORD v) {
  wchar_t text[16];
  wsprintfW(text, L"%lX", static_cast<unsigned long>(v));
  return text;
}

// The romaji editor: "wha" -> "ｳｧ" added, OK, OK; typing "wha" then gives うぁ.
void CheckRomajiFromEditor(HWND edit) {
  std::u16string envFile;
  ovra::GetActiveEnvFilePath(&envFile);
  const SettingsFileKeeper keeper(Wide(envFile));
  const std::wstring styleFile = TempStyleFile(L"OVRAE2ER.STY");
  DeleteFileW(styleFile.c_str());

  const std::wstring before = TypeInto(g_main, edit, L"wha\n");
  Check(before != L"うぁ", "before the change \"wha\" does not give うぁ", before);
  // The tool bar shows the mode the entry dialog's fields set (in its pictures).
  std::wstring how;
  ShowToolBar(edit, &how);
  const DWORD userConversion = FieldWords(edit).first;
  std::pair<DWORD, DWORD> romajiWords{~0u, ~0u}, kanaWords{~0u, ~0u};
  const bool driven = RunSettingsScript(edit, keeper, "the romaji editor adds \"wha\" -> \"ｳｧ\" and OK closes every dialog",
                                    [&](ScriptDrive& d, HWND dialog) {
    if (!MakeUserStyle(d, dialog, styleFile)) return false;
    Click(dialog, kRomajiEditorButton);
    HWND editor = WaitForDialog(kStyleEditorTitle);
    if (!d.Expect(editor != nullptr, L"ﾛｰﾏ字ｶｽﾀﾏｲｽﾞ opens no \"OVRA13ﾛｰﾏ字ｶｽﾀﾏｲｽﾞ\"")) return false;
    Click(editor, kRomajiAddButton);
    HWND add = WaitForDialog(kRomajiAddTitle);
    if (!d.Expect(add != nullptr, L"追加 opens no \"ﾛｰﾏ字の追加\"")) return false;
    TypeText(GetDlgItem(add, kRomajiField), L"wha");
    TypeText(GetDlgItem(add, kKanaField), L"ｳｧ");
    // The dialog with the module's tool bar, which shows the mode each field set: the romaji
    // field has the focus first, then Tab moves it to the kana field.
    ShotWithToolBar(L"typing_romaji_add_romaji", add);
    romajiWords = FieldWords(GetDlgItem(add, kRomajiField));
    HWND kana = GetDlgItem(add, kKanaField);
    PostMessageW(add, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(kana), TRUE);
    // The field sets its modes as it takes the focus, within the message that moved it there.
    WaitFor([&] {
      GUITHREADINFO gui = {};
      gui.cbSize = sizeof gui;
      return GetGUIThreadInfo(GetWindowThreadProcessId(add, nullptr), &gui) && gui.hwndFocus == kana;
    }, kWait);
    SyncWith(add);
    ShotWithToolBar(L"typing_romaji_add_kana", add);
    kanaWords = FieldWords(GetDlgItem(add, kKanaField));
    Click(add, IDOK);
    if (!d.Expect(WaitGone(add), L"\"ﾛｰﾏ字の追加\" stays open after OK")) return false;
    Click(editor, IDOK);
    return d.Expect(WaitGone(editor), L"\"OVRA13ﾛｰﾏ字ｶｽﾀﾏｲｽﾞ\" stays open after OK");
  });
  if (driven) {
    // The romaji field takes letters (the user's romaji or kana input choice untouched), the
    // kana field hiragana as typed (the module's fixed input: sentence word 0).
    Check((romajiWords.first & IME_CMODE_NATIVE) == 0 &&
              (romajiWords.first & IME_CMODE_ROMAN) == (userConversion & IME_CMODE_ROMAN),
          "the romaji field types letters", Hex(romajiWords.first));
    Check((kanaWords.first & (IME_CMODE_NATIVE | IME_CMODE_KATAKANA)) == IME_CMODE_NATIVE &&
              kanaWords.second == 0,
          "the kana field types hiragana without conversion",
          Hex(kanaWords.first) + L"/" + Hex(kanaWords.second));
    const std::wstring after = TypeInto(g_main, edit, L"wha\n");
    Check(after == L"うぁ", "after the change \"wha\" Enter commits うぁ", after);
  }
  Check(keeper.Restore(), "the settings file is put back");
  DeleteFileW(styleFile.c_str());
  ReloadModuleSettings(edit);
  const std::wstring again = TypeInto(g_main, edit, L"wha\n");
  Check(again == before, "with the settings put back \"wha\" gives what it gave before", again);
}

// Ctrl and a key, as the keyboard sends them.
void SendCtrlKey(WORD vk) {
  INPUT in[4] = {};
  const WORD keys[4] = {VK_CONTROL, vk, vk, VK_CONTROL};
  for (int i = 0; i < 4; ++i) {
    in[i].type = INPUT_KEYBOARD;
    in[i].ki.wVk = keys[i];
    in[i].ki.wScan = WORD(MapVirtualKeyW(keys[i], MAPVK_VK_TO_VSC));
    in[i].ki.dwFlags = i >= 2 ? KEYEVENTF_KEYUP : 0;
  }
  SendInput(4, in, sizeof(INPUT));
}

// "kyou" typed and Ctrl+J pressed in an empty edit control: what the control then holds, and
// what stays composed (Escape then drops it).
std::wstring ReadingAndCtrlJ(HWND edit, std::wstring* composed) {
  SetWindowTextW(edit, L"");
  Activate(g_main, edit);
  Type(L"kyou");
  const std::wstring typed = Composition(edit);
  // Whether Ctrl+J commits or is ignored, the input method has worked it out once the loop took
  // both releases.
  HHOOK hook = SetWindowsHookExW(WH_GETMESSAGE, ovra::e2e::CountKeyUps, nullptr, GetCurrentThreadId());
  const int released = ovra::e2e::g_keyUpsTaken;
  SendCtrlKey('J');
  PumpUntil([&] { return ovra::e2e::g_keyUpsTaken >= released + 2; }, kWait);
  UnhookWindowsHookEx(hook);
  Drain();
  *composed = Composition(edit);
  if (typed != L"きょう") *composed = L"(\"kyou\" composed \"" + typed + L"\") " + *composed;
  // The control shows a composition in place, as part of its text: what it keeps is what is
  // left once the composition is cancelled.
  if (!Composition(edit).empty()) Type(L"\x1B");
  return EditText(edit);
}

// The key editor: Ctrl+J given 全文確定 while a reading is typed, OK, OK; then a reading and
// Ctrl+J commit the reading.
void CheckKeyFromEditor(HWND edit) {
  std::u16string envFile;
  ovra::GetActiveEnvFilePath(&envFile);
  const SettingsFileKeeper keeper(Wide(envFile));
  const std::wstring styleFile = TempStyleFile(L"OVRAE2EK.STY");
  DeleteFileW(styleFile.c_str());

  std::wstring composed;
  const std::wstring before = ReadingAndCtrlJ(edit, &composed);
  // A key without a function while a reading is typed is ignored: the reading stays composed
  // and the control gets nothing of it.
  Check(composed == L"きょう" && before.empty(),
        "before the change Ctrl+J is ignored: the reading stays composed, the control gets nothing",
        L"control \"" + before + L"\", composed \"" + composed + L"\"");
  const bool driven = RunSettingsScript(edit, keeper, "the key editor gives Ctrl+J 全文確定 in 入力中 and OK closes every dialog",
                                    [&](ScriptDrive& d, HWND dialog) {
    if (!MakeUserStyle(d, dialog, styleFile)) return false;
    Click(dialog, kKeyEditorButton);
    HWND editor = WaitForDialog(kKeyEditorTitle);
    if (!d.Expect(editor != nullptr, L"ｷｰｶｽﾀﾏｲｽﾞ opens no \"OVRA13ｷｰｶｽﾀﾏｲｽﾞ\"")) return false;
    Click(editor, kKeyViewRadio);
    HWND grid = GetDlgItem(editor, kKeyGrid);
    // The key view lists the keys; the cell of Ctrl+J under 入力中 (the third column) is
    // double-clicked.
    const bool listed = WaitFor([&] {
      LVFINDINFOW find = {};
      find.flags = LVFI_PARAM;
      find.lParam = kCtrlJ;
      return SendMessageW(grid, LVM_FINDITEMW, WPARAM(-1), reinterpret_cast<LPARAM>(&find)) >= 0;
    }, kWait);
    if (!d.Expect(listed, L"the key view lists no Ctrl+J")) return false;
    ClickListRow(grid, kCtrlJ, 2, true);
    HWND change = WaitForDialog(kKeyChangeTitle);
    if (!d.Expect(change != nullptr, L"a double click on the cell opens no \"ｷｰの変更\"")) return false;
    const std::wstring state = Title(GetDlgItem(change, kKeyChangeState));
    if (!d.Expect(state == L"入力中", L"\"ｷｰの変更\" is for the state \"" + state + L"\", not 入力中")) return false;
    if (!d.Expect(ChooseListBoxData(change, kKeyChangeFunctions, kCommitAllFunction),
                  L"\"ｷｰの変更\" offers no 全文確定")) {
      return false;
    }
    RECT area;
    GetWindowRect(change, &area);
    Shot(L"typing_key_change", &area, GetWindowThreadProcessId(change, nullptr));
    Click(change, IDOK);
    if (!d.Expect(WaitGone(change), L"\"ｷｰの変更\" stays open after OK")) return false;
    Click(editor, IDOK);
    return d.Expect(WaitGone(editor), L"\"OVRA13ｷｰｶｽﾀﾏｲｽﾞ\" stays open after OK");
  });
  if (driven) {
    const std::wstring after = ReadingAndCtrlJ(edit, &composed);
    Check(after == L"きょう" && composed.empty(), "after the change \"kyou\" Ctrl+J commits きょう",
          L"control \"" + after + L"\", composed \"" + composed + L"\"");
  }
  Check(keeper.Restore(), "the settings file is put back");
  DeleteFileW(styleFile.c_str());
  ReloadModuleSettings(edit);
  const std::wstring again = ReadingAndCtrlJ(edit, &composed);
  Check(composed == L"きょう" && again.empty(),
        "with the settings put back Ctrl+J is ignored again",
        L"control \"" + again + L"\", composed \"" + composed + L"\"");
}

// The palette page: the last three functions of its list added to the buttons, OK; the module's
// tool bar grows by three buttons.
void CheckPaletteButtons(HWND edit) {
  std::u16string envFile;
  ovra::GetActiveEnvFilePath(&envFile);
  const SettingsFileKeeper keeper(Wide(envFile));
  constexpr int kAdded = 3;

  Activate(g_main, edit);
  std::wstring seen, how;
  HWND bar = ShowToolBar(edit, &how);
  ToolBarWindow(&seen);
  Check(bar != nullptr, "the module's tool bar is shown", how + L": " + seen);
  if (bar == nullptr) return;
  ShowEveryButton(bar);
  RECT before;
  GetWindowRect(bar, &before);
  RECT area = before;
  InflateRect(&area, 4, 4);
  Shot(L"typing_toolbar_before", &area);
  const bool driven = RunSettingsScript(edit, keeper, "the palette page adds three functions and OK closes the dialog",
                                    [&](ScriptDrive& d, HWND dialog) {
    if (!d.Expect(ClickTab(dialog, kPaletteTabIndex), L"the tab ﾊﾟﾚｯﾄ does not open")) return false;
    HWND list = nullptr;
    if (!d.Expect(WaitFor([&] { return (list = FindControl(dialog, kPaletteFunctions)) != nullptr; }, kWait),
                  L"no function list (1006) on the tab")) {
      return false;
    }
    const int n = int(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
    if (!d.Expect(n > kAdded, L"the function list is empty")) return false;
    // Functions from the end of the list, one at a time as a click chooses it, each added with
    // 追加; one the bar already has is said so and the next is taken.
    int added = 0;
    for (int i = n - 1; i >= 0 && added < kAdded; --i) {
      LVITEMW item = {};
      item.stateMask = LVIS_SELECTED;
      SendMessageW(list, LVM_SETITEMSTATE, WPARAM(-1), reinterpret_cast<LPARAM>(&item));
      item.state = LVIS_SELECTED;
      SendMessageW(list, LVM_SETITEMSTATE, WPARAM(i), reinterpret_cast<LPARAM>(&item));
      Click(dialog, kPaletteAdd);
      // The page clears the list's selection once it added the function, and says so in a box
      // first when the bar already has it.
      HWND box = nullptr;
      WaitFor([&] {
        DWORD_PTR chosen = 1;
        SendMessageTimeoutW(list, LVM_GETSELECTEDCOUNT, 0, 0, SMTO_ABORTIFHUNG, kWait, &chosen);
        return (box = WaitForDialog(L"OVRAﾊﾟﾚｯﾄ設定", 0)) != nullptr || chosen == 0;
      }, kWait);
      if (box != nullptr) {
        PostMessageW(box, WM_COMMAND, IDOK, 0);
        WaitGone(box);
        continue;
      }
      ++added;
    }
    if (!d.Expect(added == kAdded, L"fewer than three functions could be added")) return false;
    RECT page;
    GetWindowRect(dialog, &page);
    Shot(L"typing_palette_page", &page, GetWindowThreadProcessId(dialog, nullptr));
    return true;
  });
  if (driven) {
    Activate(g_main, edit);
    seen.clear();
    bar = ShowToolBar(edit, &how);
    // The module lays the bar out again from the settings the dialog left.
    PumpUntil([&] { return (bar = ToolBarWindow(nullptr)) != nullptr && ovra::e2e::Width(bar) != before.right - before.left; }, kWait);
    ToolBarWindow(&seen);
    RECT after = {};
    if (bar != nullptr) GetWindowRect(bar, &after);
    const int grown = (after.right - after.left) - (before.right - before.left);
    // A button is 19 pixels and a gap of 2 (27 and 2 when the buttons are large).
    Check(bar != nullptr && (grown == kAdded * 21 || grown == kAdded * 29),
          "the module's tool bar grows by the three buttons",
          Describe(before) + L" -> " + Describe(after) + L" (" + seen + L")");
    area = after;
    InflateRect(&area, 4, 4);
    Shot(L"typing_toolbar_after", &area);
  }
  Check(keeper.Restore(), "the settings file is put back");
  ReloadModuleSettings(edit);
}

// --- The checks --------------------------------------------------------------------------------

int RunChecks() {
  g_main = MakeWindow(L"OVRA13 typing", 40, 40);
  HWND edit = g_edit;
  Activate(g_main, edit);
  // A loaded machine may still be loading the module for the thread's layout when the window is
  // up.
  PumpUntil([] { return !ImeFileName().empty(); }, kWait);
  const std::wstring ime = ImeFileName();
  wchar_t layout[32];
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
  ChildApp app;
  if (StartChild(&app, "the second application is up")) {
    Activate(app.window, app.edit);
    Type(L"ai");
    Activate(g_main, edit);
    Type(L"u");
    Check(Composition(edit) == L"う", "this application composes its own text", Composition(edit));
    Type(L"\n");
    Activate(app.window, app.edit);
    Type(L"\n");
    const std::wstring childText = EditText(app.edit);
    Check(childText == L"あい", "the other application kept its composition", childText);
    Check(EditText(edit) == first + L"\r\nきょうう", "and this one got only its own", EditText(edit));
  }
  EndChild(&app);

  CheckSettingsFromMenu(edit);
  CheckRomajiFromEditor(edit);
  CheckKeyFromEditor(edit);
  CheckPaletteButtons(edit);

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
  // The window was activated before its edit control existed; the keys are for the control.
  SetFocus(g_edit);
  OpenInput(g_edit);
  // The first application types once this loop took each key's release.
  SetWindowsHookExW(WH_GETMESSAGE, ovra::e2e::CountKeyUps, nullptr, GetCurrentThreadId());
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
