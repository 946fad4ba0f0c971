// The dictionary utility as a user starts it, with the input method installed (the prefix of
// scripts/ime-e2e.sh): "辞書ユーティリティ(&U)" in the input method's menu starts OVRA13UT.EXE
// from the install folder; its dictionary settings dialog lists the sets of the installed
// settings file; a second click brings the running copy (the dialog it shows) to the front and
// starts no second one.
//
//   dicutil_e2e.exe <screenshot folder>
// Prints one line per check ("ok" or "FAIL") and ends with the number of failures.
#include <windows.h>
#include <imm.h>
#include <tlhelp32.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "common/user_profile.h"
#include "common/win32/tests/e2e_check.h"

namespace {

const wchar_t kClass[] = L"OvraDicUtilE2E";
const wchar_t kUtilityTitle[] = L"OVRA13辞書ﾕｰﾃｨﾘﾃｨ";
const wchar_t kSettingTitle[] = L"辞書設定";
const wchar_t kMenuItem[] = L"辞書ユーティリティ(&U)";

using ovra::e2e::Check;
using ovra::e2e::SyncWith;
using ovra::e2e::Activated;
using ovra::e2e::Drain;
using ovra::e2e::PressKey;
using ovra::e2e::PumpUntil;
using ovra::e2e::g_failures;
using ovra::e2e::Utf8;
std::wstring g_shots;

// How long a step may take before it counts as failed (an upper bound: each wait ends as soon as
// its condition holds).
constexpr DWORD kWait = 10000;

// The processes of the utility's program other than the one with the id `except`.
int OtherCopies(DWORD except) {
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return -1;
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof entry;
  int n = 0;
  for (BOOL more = Process32FirstW(snapshot, &entry); more;
       more = Process32NextW(snapshot, &entry)) {
    if (entry.th32ProcessID != except && lstrcmpiW(entry.szExeFile, L"OVRA13UT.EXE") == 0) ++n;
  }
  CloseHandle(snapshot);
  return n;
}

// The process a window belongs to, to wait for its end (null when it cannot be opened).
HANDLE ProcessOf(HWND w) {
  DWORD pid = 0;
  GetWindowThreadProcessId(w, &pid);
  return OpenProcess(SYNCHRONIZE, FALSE, pid);
}

bool Ended(HANDLE process) {
  return process != nullptr && WaitForSingleObject(process, 0) == WAIT_OBJECT_0;
}

// Top-level windows of other processes with a title.
std::vector<HWND> WindowsTitled(const wchar_t* title) {
  struct Walk {
    const wchar_t* title;
    std::vector<HWND> found;
    static BOOL CALLBACK Top(HWND w, LPARAM lp) {
      auto* walk = reinterpret_cast<Walk*>(lp);
      DWORD process = 0;
      GetWindowThreadProcessId(w, &process);
      wchar_t text[128] = {};
      GetWindowTextW(w, text, 128);
      if (process != GetCurrentProcessId() && IsWindowVisible(w) && lstrcmpW(text, walk->title) == 0) {
        walk->found.push_back(w);
      }
      return TRUE;
    }
  } walk{title, {}};
  EnumWindows(Walk::Top, reinterpret_cast<LPARAM>(&walk));
  return walk.found;
}

HWND VisibleChild(HWND top, int id) {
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
  } find{id, nullptr};
  EnumChildWindows(top, Find::Child, reinterpret_cast<LPARAM>(&find));
  return find.found;
}

// The picture of a window, taken by the script from the screen (NAME.ready holds the rectangle).
// The window's thread first finishes what it was doing (a window of another program may still be
// setting itself up), then the picture waits until the window has painted.
void Shot(const wchar_t* name, HWND window) {
  if (g_shots.empty()) return;
  if (GetWindowThreadProcessId(window, nullptr) != GetCurrentThreadId()) SyncWith(window);
  ovra::e2e::Shot(g_shots, name, window);
}

UINT MenuCommand(HIMC himc, std::wstring* seen) {
  const DWORD types = IGIMII_CMODE | IGIMII_SMODE | IGIMII_CONFIGURE | IGIMII_TOOLS | IGIMII_HELP |
                      IGIMII_OTHER | IGIMII_INPUTTOOLS;
  const DWORD count = ImmGetImeMenuItemsW(himc, IGIMIF_RIGHTMENU, types, nullptr, nullptr, 0);
  if (count == 0 || count > 256) return 0;
  std::vector<IMEMENUITEMINFOW> items(count);
  const DWORD got = ImmGetImeMenuItemsW(himc, IGIMIF_RIGHTMENU, types, nullptr, items.data(),
                                        DWORD(items.size() * sizeof(IMEMENUITEMINFOW)));
  for (DWORD i = 0; i < got && i < count; ++i) {
    const std::wstring item = items[i].szString;
    if (!seen->empty()) *seen += L" | ";
    *seen += item;
    if (item.compare(0, lstrlenW(kMenuItem), kMenuItem) == 0 && !(items[i].fState & MFS_GRAYED)) {
      return items[i].wID;
    }
  }
  return 0;
}

// The set names the installed settings file gives (empty for a set it does not name), in the
// order of the dialog's list: sets 1…9, then 0.
std::vector<std::wstring> InstalledSetNames() {
  std::u16string file;
  ovra::GetActiveEnvFilePath(&file);
  const std::wstring path(file.begin(), file.end());
  static const wchar_t kDigits[] = L"０１２３４５６７８９";
  std::vector<std::wstring> names;
  for (int i = 1; i <= 10; ++i) {
    const int set = i % 10;
    const std::wstring section = std::wstring(L"辞書セット") + kDigits[set];
    wchar_t value[128] = {};
    GetPrivateProfileStringW(section.c_str(), L"辞書セット名称", L"", value, 128, path.c_str());
    names.push_back(value);
  }
  return names;
}

LRESULT CALLBACK WndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  return DefWindowProcW(hwnd, msg, wp, lp);
}

int Run() {
  WNDCLASSW wc{};
  wc.lpfnWndProc = WndProc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  wc.lpszClassName = kClass;
  RegisterClassW(&wc);
  HWND top = CreateWindowExW(0, kClass, L"OVRA13 dicutil", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 600, 420,
                             400, 120, nullptr, nullptr, wc.hInstance, nullptr);
  HWND edit = CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", L"", WS_CHILD | WS_VISIBLE, 8, 8, 370, 40, top,
                              nullptr, wc.hInstance, nullptr);
  SetForegroundWindow(top);
  SetFocus(edit);
  PumpUntil([&] { return Activated(top, edit); }, kWait);
  HIMC himc = ImmGetContext(edit);
  // The menu's key functions run in an input context that is open, as the user has it typing.
  ImmSetOpenStatus(himc, TRUE);
  Drain();
  std::wstring items;
  const UINT command = MenuCommand(himc, &items);
  Check(command != 0, "the input method's menu offers 辞書ユーティリティ(&U)", items);
  if (command == 0) return g_failures;

  Check(WindowsTitled(kUtilityTitle).empty(), "no utility runs before the click");
  ImmNotifyIME(himc, NI_IMEMENUSELECTED, command, 0);
  const bool started = PumpUntil([] { return !WindowsTitled(kUtilityTitle).empty(); }, 30000);
  Check(started, "the menu item starts OVRA13UT.EXE, its window \"OVRA13辞書ﾕｰﾃｨﾘﾃｨ\" shows");
  if (!started) return g_failures;
  HWND utility = WindowsTitled(kUtilityTitle).front();
  HANDLE process = ProcessOf(utility);
  DWORD first = 0;
  GetWindowThreadProcessId(utility, &first);
  Shot(L"dicutil_e2e_main", utility);

  // The 辞書設定 button of the page shown opens the dictionary settings.
  HWND button = nullptr;
  PumpUntil([&] { return (button = VisibleChild(utility, 1008)) != nullptr; }, kWait);
  Check(button != nullptr, "the page shown has its 辞書設定 button");
  if (button) PostMessageW(button, BM_CLICK, 0, 0);
  const bool opened = PumpUntil([] { return !WindowsTitled(kSettingTitle).empty(); }, kWait);
  Check(opened, "辞書設定 opens the dictionary settings dialog");
  HWND setting = opened ? WindowsTitled(kSettingTitle).front() : nullptr;
  if (setting) {
    // The dialog fills its list while it starts: its thread is done once it is at its messages.
    SyncWith(setting);
    HWND list = GetDlgItem(setting, 1014);
    const int count = int(SendMessageW(list, LB_GETCOUNT, 0, 0));
    std::vector<std::wstring> listed;
    std::wstring shown;
    for (int i = 0; i < count; ++i) {
      wchar_t text[128] = {};
      SendMessageW(list, LB_GETTEXT, WPARAM(i), reinterpret_cast<LPARAM>(text));
      listed.push_back(text);
      shown += (i ? L", " : L"") + std::wstring(text);
    }
    Check(listed == InstalledSetNames(), "the dialog lists the sets of the installed settings file", shown);
    Shot(L"dicutil_e2e_dic_setting", setting);
  }

  // A second click while the dialog shows: the running copy's dialog comes to the front.
  SetForegroundWindow(top);
  SetFocus(edit);
  PumpUntil([&] { return Activated(top, edit); }, kWait);
  ImmNotifyIME(himc, NI_IMEMENUSELECTED, command, 0);
  HWND front = nullptr;
  const bool fronted = PumpUntil([&] {
    front = GetForegroundWindow();
    return setting ? front == setting : front == utility;
  }, 15000);
  // The click starts the program again, and the copy started finds the running one, brings its
  // dialog to the front and ends. A copy that stayed would be a second one, whether or not its
  // window shows yet.
  int others = -1;
  const bool alone = PumpUntil([&] { return (others = OtherCopies(first)) == 0; }, kWait);
  Check(fronted, "a second click brings the running utility's dialog to the front");
  Check(alone && WindowsTitled(kUtilityTitle).size() == 1, "and starts no second copy",
        std::to_string(others) + " other process(es) of the program, " +
            std::to_string(WindowsTitled(kUtilityTitle).size()) + " window(s)");

  if (setting) PostMessageW(setting, WM_COMMAND, IDCANCEL, 0);
  PumpUntil([] { return WindowsTitled(kSettingTitle).empty(); }, kWait);
  PostMessageW(utility, WM_COMMAND, IDCANCEL, 0);
  const bool ended =
      PumpUntil([&] { return WindowsTitled(kUtilityTitle).empty() && Ended(process); }, kWait);
  Check(ended, "終了 ends the utility");
  if (process) CloseHandle(process);
  ImmReleaseContext(edit, himc);
  DestroyWindow(top);
  return g_failures;
}

// The registration page of the running utility: a dialog page that holds the case box and the
// part-of-speech combo box (shown or not).
HWND RegistrationPage(HWND utility) {
  struct Find {
    HWND found = nullptr;
    static BOOL CALLBACK Child(HWND w, LPARAM lp) {
      auto* f = reinterpret_cast<Find*>(lp);
      if (GetDlgItem(w, 1011) != nullptr && GetDlgItem(w, 1022) != nullptr &&
          GetDlgItem(w, 1009) != nullptr) {
        f->found = w;
        return FALSE;
      }
      return TRUE;
    }
  } find;
  EnumChildWindows(utility, Find::Child, reinterpret_cast<LPARAM>(&find));
  return find.found;
}

std::string Sjis(const std::wstring& text) {
  const int n = WideCharToMultiByte(932, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
  std::string out(size_t(n > 0 ? n : 1), '\0');
  WideCharToMultiByte(932, 0, text.c_str(), -1, &out[0], n, nullptr, nullptr);
  out.resize(out.empty() ? 0 : out.size() - 1);
  return out;
}

// The field's text as the control keeps it (Shift-JIS; the window is an ANSI one).
std::string FieldText(HWND page, int id) {
  char text[300] = {};
  SendMessageA(GetDlgItem(page, id), WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
  return text;
}

// A word entered on the utility's registration page is converted at once by the module that
// already runs in this program's edit control.
int RunRegist() {
  const wchar_t kWord[] = L"犬猫屋", kReading[] = L"いぬねこや", kKeys[] = L"inunekoya";
  WNDCLASSW wc{};
  wc.lpfnWndProc = WndProc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  wc.lpszClassName = kClass;
  RegisterClassW(&wc);
  HWND top = CreateWindowExW(0, kClass, L"OVRA13 dicutil regist", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                             600, 420, 400, 120, nullptr, nullptr, wc.hInstance, nullptr);
  HWND edit = CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", L"", WS_CHILD | WS_VISIBLE, 8, 8, 370, 40,
                              top, nullptr, wc.hInstance, nullptr);
  auto activate = [&] {
    SetForegroundWindow(top);
    SetActiveWindow(top);
    SetFocus(edit);
    PumpUntil([&] { return Activated(top, edit); }, kWait);
  };
  auto editText = [&] {
    wchar_t text[256] = {};
    GetWindowTextW(edit, text, 256);
    return std::wstring(text);
  };
  auto composing = [&] {
    HIMC context = ImmGetContext(edit);
    const LONG bytes = context ? ImmGetCompositionStringW(context, GCS_COMPSTR, nullptr, 0) : 0;
    if (context) ImmReleaseContext(edit, context);
    return bytes > 0;
  };
  // Each key once the loop has taken the previous one's release (the input method works each key
  // out before that); the Enter at the end hands the converted text to the control.
  auto type = [&](const std::wstring& keys) {
    for (wchar_t c : keys) {
      PressKey(c == L' ' ? VK_SPACE : c == L'\n' ? VK_RETURN : WORD(L'A' + (c - L'a')), nullptr, kWait);
    }
    PumpUntil([&] { return !composing() && !editText().empty(); }, kWait);
  };
  activate();
  HIMC himc = ImmGetContext(edit);
  ImmSetOpenStatus(himc, TRUE);
  Drain();

  // Before: the module converts the reading without the word.
  type(std::wstring(kKeys) + L" \n");
  const std::wstring before = editText();
  Check(!before.empty() && before != kWord, "before the registration the reading converts otherwise",
        before);
  SetWindowTextW(edit, L"");

  std::wstring items;
  const UINT command = MenuCommand(himc, &items);
  Check(command != 0, "the input method's menu offers 辞書ユーティリティ(&U)", items);
  if (command == 0) return g_failures;
  ImmNotifyIME(himc, NI_IMEMENUSELECTED, command, 0);
  const bool started = PumpUntil([] { return !WindowsTitled(kUtilityTitle).empty(); }, 30000);
  Check(started, "the menu item starts the utility");
  if (!started) return g_failures;
  HWND utility = WindowsTitled(kUtilityTitle).front();
  HANDLE process = ProcessOf(utility);
  // The utility sets its pages up while it starts: its thread is done once it is at its messages.
  SyncWith(utility);
  HWND page = nullptr;
  PumpUntil([&] { return (page = RegistrationPage(utility)) != nullptr; }, kWait);
  Check(page != nullptr, "the utility has its registration page");
  if (page == nullptr) return g_failures;
  const std::string dic = FieldText(page, 1006);
  wchar_t dicWide[300] = {};
  MultiByteToWideChar(932, 0, dic.c_str(), -1, dicWide, 300);
  Check(!dic.empty(), "the page names the active dictionary set", std::wstring(dicWide));

  // The user's entries; "実行".
  SendMessageA(GetDlgItem(page, 1009), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(Sjis(kWord).c_str()));
  SendMessageA(GetDlgItem(page, 1010), WM_SETTEXT, 0,
               reinterpret_cast<LPARAM>(Sjis(kReading).c_str()));
  Check(FieldText(page, 1009) == Sjis(kWord), "the word is in its field");
  PostMessageW(page, WM_COMMAND, IDOK, 0);
  const bool registered = PumpUntil([&] { return FieldText(page, 1009).empty(); }, 15000);
  Check(registered, "実行 registers the word and empties the fields", FieldText(page, 1009));

  // The utility closes its dictionaries as its program ends; the typing after reads them.
  PostMessageW(utility, WM_COMMAND, IDCANCEL, 0);
  PumpUntil([&] { return WindowsTitled(kUtilityTitle).empty() && Ended(process); }, kWait);
  if (process) CloseHandle(process);

  // After: the running module gives the word.
  activate();
  ImmSetOpenStatus(himc, TRUE);
  Drain();
  type(std::wstring(kKeys) + L" \n");
  const std::wstring after = editText();
  Check(after == kWord, "the running module converts the reading into the registered word", after);
  Shot(L"dicutil_e2e_regist_converted", top);

  ImmReleaseContext(edit, himc);
  DestroyWindow(top);
  return g_failures;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc > 1) {
    g_shots = argv[1];
    CreateDirectoryW(g_shots.c_str(), nullptr);
  }
  const bool regist = argc > 2 && lstrcmpW(argv[2], L"regist") == 0;
  const int failures = regist ? RunRegist() : Run();
  std::printf("%d failure(s)\n", failures);
  return failures;
}
