// Handwriting with the input method installed (the prefix of scripts/ime-e2e.sh), tried as a
// new user would, with the mouse (SendInput) on the real windows:
//   - the tool bar's button, found by its tip, opens the palette by the tool bar without taking
//     the focus; the pad and the bar lie where the palette's layout code puts them;
//   - 十 drawn on the pad comes back from the recogniser the library started, and a click on the
//     first candidate enters it into the edit control;
//   - 漢, drawn from the dictionary's own strokes, offers 文字パレット in its candidate menu,
//     which starts the installed character palette with /SIGN:2:8abf;
//   - 設定 turns the Windows colours off and chooses blue ink, which the next palette draws;
//   - the full-screen form shows its notice, docks a 36-pixel bar and takes ink over the screen;
//   - a second application (a second copy of this program) gets the palette the module reopens
//     there, with the first one's strokes and candidates.
//
//   hw_e2e.exe <screenshot folder>                 every check
//   hw_e2e.exe child <screenshot folder> <report>  the second application; its report lines go
//                                                  to the file <report>
// Prints one line per check ("ok" or "FAIL") and ends with the number of failures.
#include <windows.h>

#include <imm.h>
#include <winternl.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "common/imeesc.h"
#include "common/settings_view.h"
#include "common/user_profile.h"
#include "common/win32/tests/e2e_check.h"
#include "common/win32/tests/e2e_toolbar.h"
#include "tools/handwriting/palette/hw_geometry.h"
#include "tools/handwriting/ptn_builder/stroke_file.h"
#include "tools/handwriting/protocol/hw_protocol.h"
#include "tools/handwriting/win32/hw_mappings.h"

namespace {

using ovra::e2e::Check;
using ovra::e2e::SyncWith;
using ovra::e2e::WaitFor;
using ovra::e2e::ClickAt;
using ovra::e2e::Describe;
using ovra::e2e::MouseEvent;
using ovra::e2e::MouseTo;
using ovra::e2e::Drain;
using ovra::e2e::PumpUntil;
using ovra::e2e::TakeMouse;
using ovra::e2e::WaitPainted;
using ovra::e2e::g_failures;
std::wstring g_shots;
// How long a step may take before it counts as failed (an upper bound: each wait ends as soon as
// its condition holds).
constexpr DWORD kWait = 10000;
const wchar_t kMainTitle[] = L"OVRA13 handwriting";
const wchar_t kChildTitle[] = L"OVRA13 handwriting (second application)";

LRESULT CALLBACK WndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) { return DefWindowProcW(hwnd, msg, wp, lp); }

bool IsClass(HWND w, const wchar_t* name) {
  wchar_t cls[64] = {};
  GetClassNameW(w, cls, 64);
  return lstrcmpW(cls, name) == 0;
}

// A visible top-level window of this thread of the class.
HWND FindTop(const wchar_t* name) {
  struct Walk {
    const wchar_t* name;
    HWND found = nullptr;
    static BOOL CALLBACK Top(HWND w, LPARAM lp) {
      Walk* walk = reinterpret_cast<Walk*>(lp);
      if (IsClass(w, walk->name) && IsWindowVisible(w)) {
        walk->found = w;
        return FALSE;
      }
      return TRUE;
    }
  } walk{name};
  EnumThreadWindows(GetCurrentThreadId(), Walk::Top, reinterpret_cast<LPARAM>(&walk));
  return walk.found;
}

// A visible top-level window of the class that belongs to the process.
HWND FindTopOfProcess(const wchar_t* name, DWORD process) {
  for (HWND w = FindWindowExW(nullptr, nullptr, name, nullptr); w != nullptr;
       w = FindWindowExW(nullptr, w, name, nullptr)) {
    DWORD p = 0;
    GetWindowThreadProcessId(w, &p);
    if (p == process && IsWindowVisible(w)) return w;
  }
  return nullptr;
}

HWND FindChild(HWND parent, const wchar_t* name) {
  struct Walk {
    const wchar_t* name;
    HWND found = nullptr;
    static BOOL CALLBACK Child(HWND w, LPARAM lp) {
      Walk* walk = reinterpret_cast<Walk*>(lp);
      if (IsClass(w, walk->name) && IsWindowVisible(w)) {
        walk->found = w;
        return FALSE;
      }
      return TRUE;
    }
  } walk{name};
  if (parent) EnumChildWindows(parent, Walk::Child, reinterpret_cast<LPARAM>(&walk));
  return walk.found;
}

POINT ToScreen(HWND w, int x, int y) {
  POINT pt{x, y};
  ClientToScreen(w, &pt);
  return pt;
}

// A client rectangle's centre, clicked.
void ClickRect(HWND w, const hw::Rect& r) {
  ClickAt(ToScreen(w, (r.left + r.right) / 2, (r.top + r.bottom) / 2));
}

// One stroke through screen points, a mouse position every few pixels as a hand gives them. The
// pad starts a stroke where the cursor is when it takes the press, so the press is taken before
// the cursor moves on; each move is taken before the next (MouseTo).
void StrokeScreen(const std::vector<POINT>& points) {
  if (points.empty()) return;
  MouseTo(points[0]);
  MouseEvent(MOUSEEVENTF_LEFTDOWN);
  TakeMouse();
  for (size_t i = 1; i < points.size(); ++i) {
    const POINT a = points[i - 1], b = points[i];
    const int steps = std::max(1, int(std::max(std::abs(b.x - a.x), std::abs(b.y - a.y))) / 6);
    for (int s = 1; s <= steps; ++s) MouseTo(POINT{a.x + (b.x - a.x) * s / steps, a.y + (b.y - a.y) * s / steps});
  }
  if (points.size() == 1) MouseTo(points[0]);
  MouseEvent(MOUSEEVENTF_LEFTUP);
  TakeMouse();
}

// One stroke from (x1, y1) to (x2, y2) in fractions of the pad's client area.
void Stroke(HWND pad, double x1, double y1, double x2, double y2) {
  RECT rc;
  GetClientRect(pad, &rc);
  StrokeScreen({ToScreen(pad, int(rc.right * x1), int(rc.bottom * y1)),
                ToScreen(pad, int(rc.right * x2), int(rc.bottom * y2))});
}

// 十: the long horizontal stroke a little above the middle, then the vertical one through it.
void DrawJu(HWND pad) {
  Stroke(pad, 0.12, 0.40, 0.88, 0.40);
  Stroke(pad, 0.50, 0.08, 0.50, 0.94);
}

// The palettes' recognition as this thread's loop takes it: the end of a stroke on a pad sets its
// palette's timer anew, which fires once the delay after the last stroke is over and makes the
// palette ask the recogniser; the recogniser answers each question with a message posted back.
int g_asked = 0, g_answers = 0;
int g_askedSinceStroke = 0;  // questions since the last end of a stroke

LRESULT CALLBACK NoteRecognition(int code, WPARAM wp, LPARAM lp) {
  const MSG* m = reinterpret_cast<const MSG*>(lp);
  if (code == HC_ACTION && wp == PM_REMOVE && m->hwnd != nullptr) {
    if (m->message == WM_LBUTTONUP && IsClass(m->hwnd, L"OvraTegakiControl")) {
      g_askedSinceStroke = 0;
    } else if (m->message == WM_TIMER && m->wParam == 1 && IsClass(m->hwnd, L"OVRATegakiPalette")) {
      ++g_asked;
      ++g_askedSinceStroke;
    } else if (m->message == hw::TGM_RESULT && IsClass(m->hwnd, L"OVRATegakiPalette")) {
      ++g_answers;
    }
  }
  return CallNextHookEx(nullptr, code, wp, lp);
}

// Strokes drawn by draw(), then the loop run until the palette has asked about them (its delay
// after the last stroke is over), has taken the answer to every question it asked meanwhile and
// has painted the candidates. False when the answer did not come in time.
template <typename Draw>
bool DrawAndRecognise(HWND palette, Draw draw) {
  const int asked = g_asked, answers = g_answers;
  draw();
  const bool answered = PumpUntil(
      [&] { return g_askedSinceStroke > 0 && g_answers - answers >= g_asked - asked; }, kWait);
  WaitPainted(palette);
  return answered;
}

std::wstring Text(HWND edit) {
  wchar_t text[256] = {};
  GetWindowTextW(edit, text, 256);
  return text;
}

// Pixels of a colour in a client rectangle of a window, read from the window's own picture.
int CountPixels(HWND w, COLORREF colour, const RECT* area = nullptr) {
  RECT r;
  GetClientRect(w, &r);
  if (area) IntersectRect(&r, &r, area);
  const int width = r.right - r.left, height = r.bottom - r.top;
  if (width <= 0 || height <= 0) return 0;
  HDC dc = GetDC(w);
  HDC mem = CreateCompatibleDC(dc);
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
  bi.bmiHeader.biWidth = width;
  bi.bmiHeader.biHeight = -height;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP bmp = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(mem, bmp);
  BitBlt(mem, 0, 0, width, height, dc, r.left, r.top, SRCCOPY);
  GdiFlush();
  int n = 0;
  const auto* px = static_cast<const uint32_t*>(bits);
  // A DIB pixel is 0x00RRGGBB, a COLORREF 0x00BBGGRR.
  const uint32_t want = (GetRValue(colour) << 16) | (GetGValue(colour) << 8) | GetBValue(colour);
  for (int i = 0; bits && i < width * height; ++i) n += (px[i] & 0xFFFFFF) == want ? 1 : 0;
  SelectObject(mem, old);
  DeleteObject(bmp);
  DeleteDC(mem);
  ReleaseDC(w, dc);
  return n;
}

// The ink colour a new palette takes from the settings.
COLORREF InkColour(const ovra::HWSETTINGS& s) {
  return s.windowsColors ? GetSysColor(COLOR_WINDOWTEXT) : COLORREF(hw::HwStandardColor(s.inkColor));
}

std::wstring Number(long v) {
  wchar_t s[16];
  wsprintfW(s, L"%ld", v);
  return s;
}

// What the palettes' cache holds: strokes and candidates.
std::wstring CacheSummary() {
  HANDLE h = nullptr;
  uint8_t* view = hw::HwOpenCache(hw::kCacheSize, &h);
  if (view == nullptr) return L"no cache";
  hw::CacheContent content{};
  const bool read = hw::ReadCache(view, hw::kCacheSize, &content);
  hw::HwCloseMapping(&h, &view);
  if (!read) return L"cache unreadable";
  return L"cache: " + Number(long(content.strokes.size())) + L" strokes, " + Number(content.last.count) +
         L" candidates";
}

// The window's text of the module's tip and the other report texts are UTF-16; the stroke file
// is the build's, reached through Wine's drive of the Unix root.
std::vector<hw::StrokeFileEntry> ReadStrokeFile(std::string* error) {
  std::vector<hw::StrokeFileEntry> entries;
  std::ifstream in(std::string("Z:") + OVRA_HW_STROKES);
  if (!in) {
    *error = std::string("cannot read ") + OVRA_HW_STROKES;
    return entries;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  hw::ParseStrokeFile(ss.str(), &entries, error);
  return entries;
}

// A character of the dictionary written on the pad from the strokes the dictionary was made
// of, scaled into the pad with a margin.
bool DrawFromDictionary(HWND pad, uint16_t code, std::wstring* why) {
  std::string error;
  const std::vector<hw::StrokeFileEntry> entries = ReadStrokeFile(&error);
  const hw::StrokeFileEntry* entry = nullptr;
  for (const auto& e : entries) {
    if (e.code == code) {
      entry = &e;
      break;
    }
  }
  if (entry == nullptr) {
    *why = L"no strokes of the character in the dictionary's source (" + std::wstring(error.begin(), error.end()) + L")";
    return false;
  }
  int minX = 1 << 20, minY = 1 << 20, maxX = -(1 << 20), maxY = -(1 << 20);
  for (const auto& s : entry->strokes) {
    for (const hw::Point& p : s) {
      minX = std::min<int>(minX, p.x), maxX = std::max<int>(maxX, p.x);
      minY = std::min<int>(minY, p.y), maxY = std::max<int>(maxY, p.y);
    }
  }
  RECT rc;
  GetClientRect(pad, &rc);
  const int margin = rc.right / 8;
  const int room = std::min(rc.right, rc.bottom) - 2 * margin;
  const int extent = std::max(1, std::max(maxX - minX, maxY - minY));
  for (const auto& s : entry->strokes) {
    std::vector<POINT> points;
    for (const hw::Point& p : s) {
      points.push_back(ToScreen(pad, margin + (p.x - minX) * room / extent, margin + (p.y - minY) * room / extent));
    }
    StrokeScreen(points);
  }
  return true;
}

// The command line of another process, read from its process parameters.
std::wstring CommandLineOf(DWORD process) {
  HANDLE h = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, process);
  if (h == nullptr) return L"(cannot open the process)";
  std::wstring out = L"(cannot read the command line)";
  using Query = LONG(WINAPI*)(HANDLE, PROCESSINFOCLASS, PVOID, ULONG, PULONG);
  auto query = reinterpret_cast<Query>(reinterpret_cast<void*>(
      GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtQueryInformationProcess")));
  PROCESS_BASIC_INFORMATION info{};
  PEB peb{};
  RTL_USER_PROCESS_PARAMETERS params{};
  SIZE_T n = 0;
  if (query && query(h, ProcessBasicInformation, &info, sizeof(info), nullptr) >= 0 &&
      ReadProcessMemory(h, info.PebBaseAddress, &peb, sizeof(peb), &n) &&
      ReadProcessMemory(h, peb.ProcessParameters, &params, sizeof(params), &n)) {
    std::wstring line(params.CommandLine.Length / sizeof(wchar_t), L'\0');
    if (ReadProcessMemory(h, params.CommandLine.Buffer, &line[0], params.CommandLine.Length, &n)) out = line;
  }
  CloseHandle(h);
  return out;
}

// A modal window of this process run by the thread under test (a dialog, a menu) is answered by
// a helper thread: it waits for the window and acts on it as the user would.
class Helper {
 public:
  template <typename F>
  explicit Helper(F f) : thread_([this, f] {
    done_ = f();
    finished_ = true;
  }) {}
  ~Helper() { Join(); }
  bool Join() {
    if (thread_.joinable()) thread_.join();
    return done_;
  }
  // The thread under test runs its loop until the helper is through: the window the helper
  // waits for may come from a message still to be dispatched.
  bool Wait() {
    PumpUntil([this] { return finished_.load(); }, 3 * kWait);
    return Join();
  }

 private:
  std::atomic<bool> done_{false}, finished_{false};
  std::thread thread_;
};

HWND WaitForWindow(const wchar_t* cls, const wchar_t* title, DWORD ms) {
  HWND w = nullptr;
  WaitFor([&] { return (w = FindWindowW(cls, title)) != nullptr && IsWindowVisible(w); }, ms);
  return w != nullptr && IsWindowVisible(w) ? w : nullptr;
}

// A control of a dialog clicked with the mouse. The input waits in the dialog thread's queue in
// the order it was sent; the caller waits for what the click does.
void ClickControl(HWND dialog, int id) {
  RECT r;
  GetWindowRect(GetDlgItem(dialog, id), &r);
  MouseTo(POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
  MouseEvent(MOUSEEVENTF_LEFTDOWN);
  MouseEvent(MOUSEEVENTF_LEFTUP);
}

HWND MakeApplication(const wchar_t* title, int x, int y, HWND* edit) {
  WNDCLASSW wc{};
  wc.lpfnWndProc = WndProc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  wc.lpszClassName = L"OvraHandwritingE2E";
  RegisterClassW(&wc);
  HWND top = CreateWindowExW(0, wc.lpszClassName, title, WS_OVERLAPPEDWINDOW | WS_VISIBLE, x, y, 420,
                             160, nullptr, nullptr, wc.hInstance, nullptr);
  *edit = CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", L"", WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_WANTRETURN,
                          8, 8, 390, 100, top, nullptr, wc.hInstance, nullptr);
  SetForegroundWindow(top);
  SetFocus(*edit);
  HIMC himc = ImmGetContext(*edit);
  ImmSetOpenStatus(himc, TRUE);
  ImmReleaseContext(*edit, himc);
  // The module comes to the thread as the control takes the focus: its windows are there once
  // the window is the active one and what the focus brought about is dispatched.
  PumpUntil([&] {
    return GetForegroundWindow() == top && GetFocus() == *edit && !ovra::e2e::UiWindowsOfThread().empty();
  }, kWait);
  WaitPainted(top);
  return top;
}

// What the control holds, with the composition waiting in it.
std::wstring Entered(HWND edit) {
  HIMC himc = ImmGetContext(edit);
  wchar_t typed[64] = {};
  ImmGetCompositionStringW(himc, GCS_COMPSTR, typed, sizeof(typed) - sizeof(wchar_t));
  ImmReleaseContext(edit, himc);
  return Text(edit) + typed;
}

// The candidate clicked in the bar's first cell (its top-left corner holds a whole glyph) is
// entered into the control, or waits in its composition.
std::wstring EnterFirstCandidate(HWND bar, HWND edit) {
  ClickAt(ToScreen(bar, 10, 12));
  PumpUntil([&] { return !Entered(edit).empty(); }, kWait);
  return Entered(edit);
}

// --- The second application -----------------------------------------------------------------

std::wstring g_report;  // the child's report file

int RunChild() {
  // The report lines go to the file the first application reads.
  FILE* out = _wfopen(g_report.c_str(), L"w");
  if (out == nullptr) return 1;
  auto report = [&](bool ok, const char* what, const std::wstring& detail) {
    std::fprintf(out, "%s %s%s%s\n", ok ? "ok  " : "FAIL", what, detail.empty() ? "" : ": ",
                 ovra::e2e::Utf8(detail).c_str());
    std::fflush(out);
    if (!ok) ++g_failures;
  };
  HWND edit = nullptr;
  HWND top = MakeApplication(kChildTitle, 480, 420, &edit);
  HWND palette = nullptr;
  PumpUntil([&] { return (palette = FindTop(L"OVRATegakiPalette")) != nullptr; }, 15000);
  report(palette != nullptr, "the module reopens the palette in the second application", L"");
  if (palette != nullptr) {
    HWND pad = FindChild(palette, L"OvraTegakiControl");
    HWND bar = FindChild(palette, L"OVRA_HwListBar");
    const ovra::SETTINGSBLOCK* sb = ovra::OpenSettingsBlockView();
    const COLORREF ink = sb ? InkColour(sb->handwriting) : GetSysColor(COLOR_WINDOWTEXT);
    // The strokes come once the first application's palette has closed and saved them.
    int inked = 0;
    PumpUntil([&] { return pad && (inked = CountPixels(pad, ink)) > 100; }, 15000);
    report(inked > 100, "the reopened palette shows the first application's strokes",
           Number(inked) + L" ink pixels, " + CacheSummary());
    ovra::e2e::Shot(g_shots, L"hw_e2e_second_application", palette);
    if (bar != nullptr) {
      const std::wstring entered = EnterFirstCandidate(bar, edit);
      report(entered == L"十", "its first candidate, the first application's, enters 十", entered);
    }
  }
  std::fclose(out);
  DestroyWindow(top);
  return g_failures;
}

// --- The checks --------------------------------------------------------------------------------

// The module's UI windows of this thread told that the application lost the foreground, as
// Windows tells them when another application becomes active (Wine does not).
void TellDeactivated() {
  for (HWND ui : ovra::e2e::UiWindowsOfThread()) SendMessageW(ui, WM_IME_SETCONTEXT, 0, ISC_SHOWUIALL);
  Drain();
}

// The application active again after another one was: the module's UI windows get the
// WM_IME_SETCONTEXT Windows sends them then (Wine does not, when the focus window stayed the
// same inside the application).
void Activate(HWND top, HWND edit) {
  SetForegroundWindow(top);
  SetFocus(edit);
  PumpUntil([&] { return GetForegroundWindow() == top && GetFocus() == edit; }, kWait);
  for (HWND ui : ovra::e2e::UiWindowsOfThread()) SendMessageW(ui, WM_IME_SETCONTEXT, 1, ISC_SHOWUIALL);
  Drain();
}

struct Palette {
  HWND window = nullptr, pad = nullptr, bar = nullptr;
  hw::HwPaletteLayout layout{};
};

// The normal form's layout as the palette's layout code gives it for the window's client area.
// The palette is taken once the thread has dispatched what it had (the module may close a palette
// and open another on messages it posted) and everything shown has painted.
Palette Find() {
  Palette p;
  PumpUntil([&] { return FindTop(L"OVRATegakiPalette") != nullptr; }, kWait);
  WaitPainted(FindTop(L"OVRATegakiPalette"));
  p.window = FindTop(L"OVRATegakiPalette");
  if (!p.window) return p;
  p.pad = FindChild(p.window, L"OvraTegakiControl");
  p.bar = FindChild(p.window, L"OVRA_HwListBar");
  RECT c{}, bar{};
  GetClientRect(p.window, &c);
  if (p.bar) GetClientRect(p.bar, &bar);
  p.layout = hw::HwLayoutNormal(c.right, c.bottom, GetSystemMetrics(SM_CYSMCAPTION), bar.bottom);
  return p;
}

hw::Rect ChildRect(HWND parent, HWND child) {
  RECT r{};
  GetWindowRect(child, &r);
  MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
  return {r.left, r.top, r.right, r.bottom};
}

std::wstring Describe(const hw::Rect& r) { return Describe(RECT{r.left, r.top, r.right, r.bottom}); }

bool Same(const hw::Rect& a, const hw::Rect& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// A second application (a second copy of this program) gets the palette the module reopens
// there, with this one's strokes and candidates: 十 written here, not entered.
void CheckSecondApplication(const Palette& p) {
  DrawAndRecognise(p.window, [&] { DrawJu(p.pad); });
  wchar_t self[MAX_PATH];
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  g_report = std::wstring(temp) + L"hw_e2e_child.txt";
  DeleteFileW(g_report.c_str());
  std::wstring command = L"\"" + std::wstring(self) + L"\" child \"" + g_shots + L"\" \"" + g_report + L"\"";
  STARTUPINFOW si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  if (!CreateProcessW(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
    Check(false, "the second application starts");
    return;
  }
  // Its palette comes up while this application's is still open; this one then hears that it
  // lost the foreground, closes its palette and saves the strokes.
  HWND second = nullptr;
  PumpUntil([&] { return (second = FindTopOfProcess(L"OVRATegakiPalette", pi.dwProcessId)) != nullptr; }, 20000);
  Check(second != nullptr, "the module opens a palette in the second application");
  TellDeactivated();
  PumpUntil([] { return FindTop(L"OVRATegakiPalette") == nullptr; }, kWait);
  Check(FindTop(L"OVRATegakiPalette") == nullptr, "this application's palette closes when it loses the foreground",
        CacheSummary());
  const bool ended = WaitForSingleObject(pi.hProcess, 60000) == WAIT_OBJECT_0;
  DWORD code = 1;
  GetExitCodeProcess(pi.hProcess, &code);
  Check(ended, "the second application ends");
  if (FILE* lines = _wfopen(g_report.c_str(), L"r")) {
    char line[512];
    while (std::fgets(line, sizeof line, lines)) {
      std::string l(line);
      while (!l.empty() && (l.back() == '\n' || l.back() == '\r')) l.pop_back();
      std::printf("%s (second application)\n", l.c_str());
      if (l.rfind("FAIL", 0) == 0) ++g_failures;
    }
    std::fclose(lines);
  }
  if (ended && code != 0 && g_failures == 0) Check(false, "the second application's checks", Number(long(code)));
  std::fflush(stdout);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  DeleteFileW(g_report.c_str());
}

int Run() {
  // The loop's messages tell when the palette has its candidates (DrawAndRecognise).
  SetWindowsHookExW(WH_GETMESSAGE, NoteRecognition, nullptr, GetCurrentThreadId());
  HWND edit = nullptr;
  HWND top = MakeApplication(kMainTitle, 40, 40, &edit);
  ovra::SETTINGSBLOCK* sb = ovra::OpenSettingsBlockView();
  Check(sb != nullptr, "the shared settings block is there");
  if (!sb) return g_failures;
  ovra::HWSETTINGS& hs = sb->handwriting;

  // --- Opened from the tool bar ---------------------------------------------------------------
  std::wstring how, seen;
  HWND toolBar = ovra::e2e::ShowToolBar(edit, &how);
  Check(toolBar != nullptr, "the module's tool bar is shown", how);
  if (!toolBar) return g_failures;
  const bool firstPalette = hw::HwPlacementUnset(hs);
  const HWND foreground = GetForegroundWindow(), focus = GetFocus();
  const bool clicked = ovra::e2e::ClickBarButtonByTip(toolBar, L"手書き文字入力", &seen);
  Check(clicked, "the tool bar has a button whose tip says 手書き文字入力", seen);
  if (!clicked) return g_failures;
  Palette p = Find();
  Check(p.window != nullptr, "the tool bar's button opens the handwriting palette");
  if (!p.window) return g_failures;
  Check(GetForegroundWindow() == foreground && GetFocus() == focus, "the palette opens without taking the focus");
  {
    RECT got, barRect;
    GetWindowRect(p.window, &got);
    GetWindowRect(toolBar, &barRect);
    const hw::Rect screen{GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN),
                          GetSystemMetrics(SM_XVIRTUALSCREEN) + GetSystemMetrics(SM_CXVIRTUALSCREEN),
                          GetSystemMetrics(SM_YVIRTUALSCREEN) + GetSystemMetrics(SM_CYVIRTUALSCREEN)};
    const hw::Rect anchor{barRect.left, barRect.top, barRect.right, barRect.bottom};
    const hw::Rect want = hw::HwDefaultRect(screen, &anchor);
    if (firstPalette) {
      Check(Same({got.left, got.top, got.right, got.bottom}, want) && want.Width() == 418 && want.Height() == 354,
            "a first palette opens 418×354 by the tool bar, as the placement code says",
            Describe(got) + L", placement " + Describe(want) + L", tool bar " + Describe(barRect));
    } else {
      Check(false, "the run starts with no palette placement stored", Describe(got));
    }
  }
  HWND engine = nullptr;
  PumpUntil([&] { return (engine = FindWindowW(L"TegakiEngine", nullptr)) != nullptr; }, kWait);
  Check(engine != nullptr, "the library has started the recogniser");
  Check(p.pad && p.bar && Same(ChildRect(p.window, p.pad), p.layout.pad) && Same(ChildRect(p.window, p.bar), p.layout.bar),
        "the pad and the candidate bar lie where the layout code puts them",
        L"pad " + (p.pad ? Describe(ChildRect(p.window, p.pad)) : L"none") + L" / " + Describe(p.layout.pad) +
            L", bar " + (p.bar ? Describe(ChildRect(p.window, p.bar)) : L"none") + L" / " + Describe(p.layout.bar));
  if (!p.pad || !p.bar) return g_failures;

  // --- 十 written and entered -------------------------------------------------------------------
  // The automatic recognition waits its delay after the last stroke.
  DrawAndRecognise(p.window, [&] { DrawJu(p.pad); });
  Check(CountPixels(p.pad, InkColour(hs)) > 100, "the strokes show in the ink colour");
  ovra::e2e::Shot(g_shots, L"hw_e2e_ink", p.window);
  std::wstring entered = EnterFirstCandidate(p.bar, edit);
  Check(entered == L"十", "clicking the first candidate enters 十", entered);
  Check(GetForegroundWindow() == foreground && GetFocus() == focus,
        "drawing and choosing leave the focus and the active window alone");
  ovra::e2e::Shot(g_shots, L"hw_e2e_entered", top);

  // --- A second application ---------------------------------------------------------------------
  CheckSecondApplication(p);
  // Back here, the module brings this application's palette back with the saved strokes.
  Activate(top, edit);
  p = Find();
  Check(p.window != nullptr, "back in the first application, its palette is there again");
  if (!p.window) return g_failures;

  // --- 文字パレット on 漢 ------------------------------------------------------------------------
  ClickRect(p.window, p.layout.buttons[4]);  // 消去
  std::wstring why;
  bool drawn = false;
  DrawAndRecognise(p.window, [&] { drawn = DrawFromDictionary(p.pad, 0x8ABF, &why); });
  if (drawn) {
    ovra::e2e::Shot(g_shots, L"hw_e2e_kan", p.window);
    // The candidate's menu: its third item (after 入力 and a separator) is 文字パレット....
    Helper menu([] {
      HWND m = WaitForWindow(L"#32768", nullptr, kWait);
      if (m == nullptr) return false;
      // The menu answers once the thread under test runs the menu's loop, its items laid out.
      HMENU h = nullptr;
      RECT item{};
      WaitFor([&] {
        DWORD_PTR r = 0;
        SendMessageTimeoutW(m, 0x01E1 /* MN_GETHMENU */, 0, 0, SMTO_ABORTIFHUNG, kWait, &r);
        h = reinterpret_cast<HMENU>(r);
        return h != nullptr && GetMenuItemRect(nullptr, h, 2, &item) && !IsRectEmpty(&item);
      }, kWait);
      if (h == nullptr || IsRectEmpty(&item)) {
        ovra::e2e::SendKey(VK_DOWN);
        ovra::e2e::SendKey(VK_DOWN);
        ovra::e2e::SendKey(VK_RETURN);
        return true;
      }
      // The loop takes the move (which selects the item), the press and the release in order.
      MouseTo(POINT{(item.left + item.right) / 2, (item.top + item.bottom) / 2});
      MouseEvent(MOUSEEVENTF_LEFTDOWN);
      MouseEvent(MOUSEEVENTF_LEFTUP);
      return true;
    });
    ClickAt(ToScreen(p.bar, 10, 12), MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP);
    Check(menu.Wait(), "a right click on the first candidate opens its menu");
    HWND cp = nullptr;
    PumpUntil([&] { return (cp = FindWindowW(nullptr, L"OVRA13文字ﾊﾟﾚｯﾄ")) != nullptr; }, 15000);
    Check(cp != nullptr, "文字パレット starts the character palette");
    if (cp != nullptr) {
      DWORD process = 0;
      GetWindowThreadProcessId(cp, &process);
      const std::wstring line = CommandLineOf(process);
      std::u16string folder;
      ovra::GetInstallFolder(u"OVRA13", &folder);
      const std::wstring installed = std::wstring(folder.begin(), folder.end());
      const std::wstring tail = L"/SIGN:2:8abf";
      // The program's path may come quoted.
      const std::wstring path = line.substr(line[0] == L'"' ? 1 : 0);
      Check(line.size() > tail.size() && line.compare(line.size() - tail.size(), tail.size(), tail) == 0 &&
                !installed.empty() && lstrcmpiW(path.substr(0, installed.size()).c_str(), installed.c_str()) == 0,
            "the installed OVRA13CP.EXE gets a command line ending in /SIGN:2:8abf", line);
      PostMessageW(cp, WM_CLOSE, 0, 0);
      HANDLE h = OpenProcess(SYNCHRONIZE, FALSE, process);
      if (h) {
        WaitForSingleObject(h, kWait);
        CloseHandle(h);
      }
    }
    Activate(top, edit);
  } else {
    Check(false, "漢 is drawn from the dictionary's strokes", why);
  }

  // --- Ink colour from the properties dialog -----------------------------------------------------
  p = Find();
  {
    std::wstring state = L"handwriting shown " + Number(sb->toolbar.handwritingShown);
    for (HWND w = FindWindowExW(nullptr, nullptr, L"OVRATegakiPalette", nullptr); w != nullptr;
         w = FindWindowExW(nullptr, w, L"OVRATegakiPalette", nullptr)) {
      RECT r;
      GetWindowRect(w, &r);
      state += L"; palette " + Describe(r) + (IsWindowVisible(w) ? L" shown" : L" hidden");
    }
    Check(p.window != nullptr, "back in the application, its palette is there again", state);
  }
  if (!p.window) return g_failures;
  {
    Helper dialog([] {
      HWND d = WaitForWindow(L"#32770", L"手書き文字入力 ﾌﾟﾛﾊﾟﾃｨ", kWait);
      if (d == nullptr) return false;
      SyncWith(d);
      ovra::e2e::Shot(g_shots, L"hw_e2e_properties", d);
      if (SendMessageW(GetDlgItem(d, 1018), BM_GETCHECK, 0, 0) == BST_CHECKED) ClickControl(d, 1018);
      // The Windows colours off, the dialog enables the ink's list.
      HWND inks = GetDlgItem(d, 1006);
      WaitFor([&] { return IsWindowEnabled(inks) != FALSE; }, kWait);
      SendMessageW(inks, CB_SETCURSEL, 12, 0);  // blue
      SendMessageW(d, WM_COMMAND, MAKEWPARAM(1006, CBN_SELCHANGE), reinterpret_cast<LPARAM>(inks));
      ovra::e2e::Shot(g_shots, L"hw_e2e_properties_blue", d);
      ClickControl(d, IDOK);
      WaitFor([&] { return !IsWindow(d); }, kWait);
      return true;
    });
    ClickRect(p.window, p.layout.buttons[2]);  // 設定: the dialog runs here until OK
    Check(dialog.Wait(), "設定 at the place of the layout code opens the properties dialog");
  }
  Check(hs.windowsColors == 0 && hs.inkColor == 12, "the settings hold the Windows colours off and blue ink",
        L"Windows colours " + Number(hs.windowsColors) + L", ink " + Number(hs.inkColor));
  // The dialog took the focus from the application, and the module closed the palette then;
  // back in the application it brings the palette back with its strokes.
  Activate(top, edit);
  p = Find();
  Check(p.window != nullptr, "after the dialog the palette is there again");
  if (!p.window) return g_failures;
  ClickRect(p.window, p.layout.buttons[6]);  // 閉じる
  PumpUntil([] { return FindTop(L"OVRATegakiPalette") == nullptr; }, kWait);
  Check(FindTop(L"OVRATegakiPalette") == nullptr, "閉じる closes the palette");
  seen.clear();
  toolBar = ovra::e2e::ShowToolBar(edit, &how);
  ovra::e2e::ClickBarButtonByTip(toolBar, L"手書き文字入力", &seen);
  p = Find();
  Check(p.window != nullptr, "the tool bar's button opens the next palette", seen);
  if (!p.window) return g_failures;
  DrawJu(p.pad);
  const int blue = CountPixels(p.pad, RGB(0, 0, 255));
  Check(blue > 100, "the next palette draws its ink blue", Number(blue) + L" blue pixels");
  ovra::e2e::Shot(g_shots, L"hw_e2e_blue_ink", p.window);

  // --- The full-screen form ---------------------------------------------------------------------
  {
    Helper notice([] {
      HWND d = WaitForWindow(L"#32770", L"手書き文字入力 ﾌﾙｽｸﾘｰﾝﾓｰﾄﾞ", kWait);
      if (d == nullptr) return false;
      SyncWith(d);
      ovra::e2e::Shot(g_shots, L"hw_e2e_notice", d);
      ClickControl(d, IDOK);
      WaitFor([&] { return !IsWindow(d); }, kWait);
      return true;
    });
    // The module opens the full-screen form, and the notice with it, on a message it posts.
    ClickRect(p.window, p.layout.buttons[1]);  // ﾌﾙｽｸﾘｰﾝ
    Check(notice.Wait(), "ﾌﾙｽｸﾘｰﾝ shows the full-screen notice");
  }
  HWND docked = nullptr;
  PumpUntil([&] {
    docked = FindTop(L"OVRATegakiPalette");
    RECT r{};
    return docked && GetWindowRect(docked, &r) && r.bottom - r.top == hw::kDockedBarThickness;
  }, kWait);
  RECT work{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  RECT dockedRect{};
  if (docked) GetWindowRect(docked, &dockedRect);
  const RECT screenBottom{0, GetSystemMetrics(SM_CYSCREEN) - 36, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  Check(docked != nullptr && EqualRect(&dockedRect, &screenBottom), "a 36-pixel bar docks at the bottom of the screen",
        Describe(dockedRect) + L", work area " + Describe(work));
  HWND screenPad = FindTop(L"OvraTegakiControl");
  Check(screenPad != nullptr, "a pad covers the screen");
  if (docked && screenPad) {
    const int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
    // 一 written across the screen.
    StrokeScreen({POINT{w / 3, h / 3}, POINT{w * 2 / 3, h / 3}});
    const int inked = CountPixels(screenPad, RGB(0, 0, 255));
    Check(inked > 100, "ink shows over the screen", Number(inked) + L" blue pixels");
    if (!g_shots.empty()) {
      // The whole screen, with the bar and the ink.
      HWND desktop = GetDesktopWindow();
      ovra::e2e::Shot(g_shots, L"hw_e2e_fullscreen", desktop);
    }
    // Back to the normal form with the bar's ﾌﾙｽｸﾘｰﾝ button (a wide bar keeps its labels).
    RECT c;
    GetClientRect(docked, &c);
    const hw::HwPaletteLayout full = hw::HwLayoutFull(c.right, c.bottom, hw::kEdgeBottom, false, 0, 0);
    ClickRect(docked, full.buttons[1]);
    // The module closes the full-screen form (its pad over the screen with it) and opens the
    // normal one on a message it posts.
    PumpUntil([] {
      HWND w = FindTop(L"OVRATegakiPalette");
      RECT r{};
      return FindTop(L"OvraTegakiControl") == nullptr && w && GetWindowRect(w, &r) &&
             r.bottom - r.top != hw::kDockedBarThickness;
    }, kWait);
  }

  // --- Back in the normal form -----------------------------------------------------------------
  p = Find();
  RECT normal{};
  if (p.window) GetWindowRect(p.window, &normal);
  Check(p.window != nullptr && normal.bottom - normal.top == 354, "ﾌﾙｽｸﾘｰﾝ again gives the normal form back", Describe(normal));
  // The focus back in the edit control: the module brings the palette back in the normal form.
  Activate(top, edit);
  Palette back = Find();
  RECT backRect{};
  if (back.window) GetWindowRect(back.window, &backRect);
  Check(back.window != nullptr && EqualRect(&backRect, &normal),
        "with the focus back in the control the normal palette is there", Describe(backRect));
  DestroyWindow(top);
  return g_failures;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const bool child = argc > 1 && lstrcmpW(argv[1], L"child") == 0;
  const int shotsAt = child ? 2 : 1;
  if (argc > shotsAt) {
    g_shots = argv[shotsAt];
    CreateDirectoryW(g_shots.c_str(), nullptr);
  }
  if (child) {
    if (argc > 3) g_report = argv[3];
    return RunChild();
  }
  const int failures = Run();
  std::printf("%d failure(s)\n", failures);
  return failures;
}
