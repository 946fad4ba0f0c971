// The string box with the input method installed (the prefix of scripts/ime-e2e.sh): a word
// typed and committed in another program's edit control heads the box's history list, and the
// box's 確定 types it into that control again; a second start leaves one box.
//
//   stringbox_e2e.exe <screenshot folder>
// Prints one line per check ("ok" or "FAIL") and ends with the number of failures.
#include <windows.h>
// The portable profile call shares its name with the system's macro.
#undef GetProfileString
#include <imm.h>

#include <cstdio>
#include <string>

#include "common/win32/tests/e2e_check.h"
#include "common/user_profile.h"
#include "platform/profile.h"
#include "tools/stringbox/registered_strings.h"

namespace {

const wchar_t kClass[] = L"OvraStringBoxE2E";
const wchar_t kTitle[] = L"OVRA13文字列ﾎﾞｯｸｽ";
using ovra::e2e::Check;
using ovra::e2e::SyncWith;
using ovra::e2e::PressKey;
using ovra::e2e::PumpUntil;
using ovra::e2e::g_failures;

std::wstring g_shots;
// How long a step may take before it counts as failed (each wait ends as soon as its condition
// holds).
constexpr DWORD kWait = 10000;

LRESULT CALLBACK WndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) { return DefWindowProcW(hwnd, msg, wp, lp); }

// Types the keys, each once the loop has taken the previous key's release (the input method
// works each key out before that) and dispatched what the key brought about.
void Type(const std::wstring& keys) {
  for (wchar_t c : keys) {
    WORD vk = WORD(c);
    if (c >= L'a' && c <= L'z') vk = WORD(L'A' + (c - L'a'));
    if (c == L' ') vk = VK_SPACE;
    if (c == L'\n') vk = VK_RETURN;
    PressKey(vk, nullptr, kWait);
  }
}

int CountBoxes() {
  struct Walk {
    int count = 0;
    static BOOL CALLBACK Top(HWND w, LPARAM lp) {
      wchar_t text[64] = {};
      GetWindowTextW(w, text, 64);
      if (IsWindowVisible(w) && lstrcmpW(text, kTitle) == 0) ++reinterpret_cast<Walk*>(lp)->count;
      return TRUE;
    }
  } walk;
  EnumWindows(Walk::Top, reinterpret_cast<LPARAM>(&walk));
  return walk.count;
}

// Starts the string box; *process (when asked for) is the started process, for a wait on its end.
bool Start(const std::wstring& path, HANDLE* process = nullptr) {
  std::wstring line = L"\"" + path + L"\"";
  STARTUPINFOW si{sizeof si};
  PROCESS_INFORMATION pi{};
  if (!CreateProcessW(path.c_str(), &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return false;
  CloseHandle(pi.hThread);
  if (process != nullptr) {
    *process = pi.hProcess;
  } else {
    CloseHandle(pi.hProcess);
  }
  return true;
}

// Whether a started process has ended.
bool Ended(HANDLE process) { return process == nullptr || WaitForSingleObject(process, 0) == WAIT_OBJECT_0; }

// A command of the box, sent: it comes back once the box has acted on it.
void Command(HWND box, UINT msg, WPARAM wp, LPARAM lp) {
  DWORD_PTR r = 0;
  SendMessageTimeoutW(box, msg, wp, lp, SMTO_ABORTIFHUNG, kWait, &r);
}

std::wstring EditText(HWND edit) {
  wchar_t text[256] = {};
  GetWindowTextW(edit, text, 256);
  return text;
}

int Run() {
  WNDCLASSW wc{};
  wc.lpfnWndProc = WndProc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  wc.lpszClassName = kClass;
  RegisterClassW(&wc);
  HWND top = CreateWindowExW(0, kClass, L"OVRA13 stringbox", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 420, 400, 120,
                             nullptr, nullptr, wc.hInstance, nullptr);
  HWND edit = CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", L"", WS_CHILD | WS_VISIBLE, 8, 8, 370, 40, top, nullptr,
                              wc.hInstance, nullptr);
  SetForegroundWindow(top);
  SetFocus(edit);
  HIMC himc = ImmGetContext(edit);
  ImmSetOpenStatus(himc, TRUE);
  ImmReleaseContext(edit, himc);
  // The keys go to the edit control once its window is the active one and it has the keyboard.
  PumpUntil([&] { return GetForegroundWindow() == top && GetFocus() == edit; }, kWait);
  Type(L"kyou \n");
  const std::wstring typed = EditText(edit);
  Check(!typed.empty(), "a word typed and committed in the edit control", typed);

  wchar_t exe[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, exe, MAX_PATH);
  std::wstring path = exe;
  path = path.substr(0, path.find_last_of(L"\\/") + 1) + L"OVRA13SB.EXE";
  // A user's first run: no strings registered by an earlier run of this prefix.
  const std::u16string earlier = ovra::sbox::RegisteredStringsPath();
  if (!earlier.empty()) DeleteFileW(reinterpret_cast<const wchar_t*>(earlier.c_str()));
  HANDLE boxProcess = nullptr;
  Check(Start(path, &boxProcess), "OVRA13SB.EXE starts");
  HWND box = nullptr;
  PumpUntil([&] { return (box = FindWindowW(nullptr, kTitle)) != nullptr && IsWindowVisible(box); }, 30000);
  Check(box != nullptr, "the string box shows");
  if (box == nullptr) return g_failures;
  // The box fills its lists before it shows; its 確定 comes on once the history list has taken
  // the focus and selected its head entry.
  PumpUntil([&] { return IsWindowEnabled(GetDlgItem(box, 1007)) != FALSE; }, kWait);
  SyncWith(box);
  HWND history = GetDlgItem(box, 1000);
  const int entries = int(SendMessageW(history, LB_GETCOUNT, 0, 0));
  Check(entries >= 1, "the committed word is in the history list", std::to_string(entries));
  ovra::e2e::Shot(g_shots, L"stringbox_e2e_main", box);

  // 確定 on the head entry (selected as the list took the focus) types it again.
  PostMessageW(box, WM_COMMAND, MAKEWPARAM(1007, BN_CLICKED), LPARAM(GetDlgItem(box, 1007)));
  PumpUntil([&] { return EditText(edit) == typed + typed; }, kWait);
  Check(EditText(edit) == typed + typed, "確定 types the entry into the edit control again", EditText(edit));

  // The second start hands over to the running box (it brings the box to the front) and ends;
  // the box has handled the hand-over before the count.
  HANDLE second = nullptr;
  Check(Start(path, &second), "a second start runs");
  PumpUntil([&] { return Ended(second); }, kWait);
  if (second) CloseHandle(second);
  SyncWith(box);
  Check(CountBoxes() == 1, "a second start leaves one string box");

  // 登録 >> keeps the entry in the registered list across a restart.
  Command(box, WM_COMMAND, MAKEWPARAM(1003, BN_CLICKED), LPARAM(GetDlgItem(box, 1003)));
  // 閉じる saves the registered strings and the settings, closes the window and ends the
  // program: the next start must not find this one still running.
  auto close = [&] {
    PostMessageW(box, WM_COMMAND, MAKEWPARAM(8, BN_CLICKED), LPARAM(GetDlgItem(box, 8)));
    PumpUntil([&] { return !IsWindow(box) && Ended(boxProcess); }, kWait);
    if (boxProcess) CloseHandle(boxProcess);
    boxProcess = nullptr;
  };
  close();
  Check(!IsWindow(box), "閉じる ends the string box");
  Check(Start(path, &boxProcess), "the string box starts again");
  box = nullptr;
  PumpUntil([&] { return (box = FindWindowW(nullptr, kTitle)) != nullptr && IsWindowVisible(box); }, 30000);
  Check(box != nullptr, "the string box shows again");
  if (box == nullptr) return g_failures;
  // The box fills its lists before it shows; it has handled all it had before the count.
  SyncWith(box);
  const int registered = int(SendMessageW(GetDlgItem(box, 1001), LB_GETCOUNT, 0, 0));
  Check(registered == 2, "the registered string came back (and the blank row)", std::to_string(registered));

  // 確定履歴ｵﾌ switches the module's history off and is saved.
  Command(box, WM_SYSCOMMAND, 128, 0);
  const bool ticked = (GetMenuState(GetSystemMenu(box, FALSE), 128, MF_BYCOMMAND) & MF_CHECKED) != 0;
  Check(ticked, "確定履歴ｵﾌ is ticked");
  Check(SendMessageW(GetDlgItem(box, 1000), LB_GETCOUNT, 0, 0) == 0, "the history list is emptied");
  close();
  std::u16string env;
  ovra::GetActiveEnvFilePath(&env);
  const std::u16string saved = platform::GetProfileString(u"文字列ボックス", u"確定履歴", u"", env);
  Check(saved == u"OFF", "the history state is saved as OFF");
  DestroyWindow(top);
  return g_failures;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc > 1) g_shots = argv[1];
  const int failures = Run();
  std::printf("%d failure(s)\n", failures);
  return failures == 0 ? 0 : 1;
}
