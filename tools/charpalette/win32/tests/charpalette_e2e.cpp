// The character palette with the input method installed (the prefix of scripts/ime-e2e.sh):
// another program's edit control is active when the palette starts on its character box; the
// box's "確定" hands the selected entry to the input method, which inserts it into that edit
// control; the history, which had the character at its head, still holds it once. "単語登録"
// opens the quick registration dialog with the character as the word, refuses 登録 without a
// reading and, with one, puts the word into the user dictionary. A second start with
// "/SIGN:2:82a0" turns the running palette to the Japanese code table at 82A0, whose 確定
// inserts あ.
//
//   charpalette_e2e.exe <screenshot folder>
// Prints one line per check ("ok" or "FAIL") and ends with the number of failures.
#include <windows.h>
// The portable profile call shares its name with the system's macro.
#undef WriteProfileString

#include <imm.h>

#include <cstdio>
#include <string>
#include <vector>

#include "common/user_profile.h"
#include "common/win32/tests/e2e_check.h"
#include "platform/cp932.h"
#include "platform/profile.h"
#include "tools/charpalette/cp_data_file.h"

namespace {

const wchar_t kClass[] = L"OvraCharPaletteE2E";
const wchar_t kTitle[] = L"OVRA13文字ﾊﾟﾚｯﾄ";

using ovra::e2e::Check;
using ovra::e2e::SyncWith;
using ovra::e2e::Drain;
using ovra::e2e::PumpUntil;
using ovra::e2e::g_failures;
std::wstring g_shots;
// How long a step may take before it counts as failed (each wait ends as soon as its condition
// holds).
constexpr DWORD kWait = 10000;

HWND PaletteWindow() {
  struct Walk {
    HWND found = nullptr;
    static BOOL CALLBACK Top(HWND w, LPARAM lp) {
      DWORD process = 0;
      GetWindowThreadProcessId(w, &process);
      wchar_t text[64] = {};
      GetWindowTextW(w, text, 64);
      wchar_t cls[16] = {};
      GetClassNameW(w, cls, 16);
      if (process != GetCurrentProcessId() && IsWindowVisible(w) && lstrcmpW(text, kTitle) == 0 &&
          GetMenu(w) != nullptr) {
        reinterpret_cast<Walk*>(lp)->found = w;
        return FALSE;
      }
      return TRUE;
    }
  } walk;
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

// A visible dialog of another process (the palette's) with this caption.
HWND OtherProcessDialog(const wchar_t* caption) {
  struct Walk {
    const wchar_t* caption;
    HWND found = nullptr;
    static BOOL CALLBACK Top(HWND w, LPARAM lp) {
      auto* walk = reinterpret_cast<Walk*>(lp);
      DWORD process = 0;
      GetWindowThreadProcessId(w, &process);
      wchar_t text[64] = {};
      GetWindowTextW(w, text, 64);
      wchar_t cls[16] = {};
      GetClassNameW(w, cls, 16);
      if (process != GetCurrentProcessId() && IsWindowVisible(w) && lstrcmpW(cls, L"#32770") == 0 &&
          lstrcmpW(text, walk->caption) == 0) {
        walk->found = w;
        return FALSE;
      }
      return TRUE;
    }
  } walk{caption};
  EnumWindows(Walk::Top, reinterpret_cast<LPARAM>(&walk));
  return walk.found;
}

// The text of a control of another process (WM_GETTEXT crosses the process).
std::wstring FieldText(HWND dialog, int id) {
  wchar_t text[128] = {};
  SendMessageW(GetDlgItem(dialog, id), WM_GETTEXT, 128, reinterpret_cast<LPARAM>(text));
  return text;
}

// The style value of 名詞 among the input method's parts of speech, 0 when it offers none.
DWORD NounStyle(HKL layout) {
  const UINT n = ImmGetRegisterWordStyleW(layout, 0, nullptr);
  if (n == 0 || n > 1000) return 0;
  std::vector<STYLEBUFW> styles(n);
  const UINT got = ImmGetRegisterWordStyleW(layout, n, styles.data());
  for (UINT i = 0; i < got && i < n; ++i) {
    if (lstrcmpW(styles[i].szDescription, L"名詞") == 0) return styles[i].dwStyle;
  }
  return 0;
}

LRESULT CALLBACK WndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) { return DefWindowProcW(hwnd, msg, wp, lp); }

int Run() {
  // The data file the palette opens: one history entry, in a folder of this run.
  wchar_t temp[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, temp);
  const std::wstring folder = std::wstring(temp) + L"ovra_cp_e2e";
  CreateDirectoryW(folder.c_str(), nullptr);
  const std::u16string dataPath = std::u16string(folder.begin(), folder.end()) + u"\\OVRACP.BIN";
  DeleteFileW(reinterpret_cast<const wchar_t*>(dataPath.c_str()));
  {
    ovra::cp::CpDataFile data;
    data.Open(dataPath, u"");
    data.AddHistory(u'鳩', platform::cp932::FromUtf16(u"ＭＳ ゴシック"));
    Check(data.Close(), "the data file with one history entry is written");
  }
  std::u16string env;
  ovra::GetActiveEnvFilePath(&env);
  platform::WriteProfileString(u"文字パレット", u"文字データ辞書フォルダ",
                               std::u16string(folder.begin(), folder.end()).c_str(), env);

  WNDCLASSW wc{};
  wc.lpfnWndProc = WndProc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  wc.lpszClassName = kClass;
  RegisterClassW(&wc);
  HWND top = CreateWindowExW(0, kClass, L"OVRA13 charpalette", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 420,
                             400, 120, nullptr, nullptr, wc.hInstance, nullptr);
  HWND edit = CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", L"", WS_CHILD | WS_VISIBLE, 8, 8, 370, 40, top,
                              nullptr, wc.hInstance, nullptr);
  SetForegroundWindow(top);
  SetFocus(edit);
  // The input method's window for the hand-over comes with an open context, as the user types.
  HIMC himc = ImmGetContext(edit);
  ImmSetOpenStatus(himc, TRUE);
  // The edit control is the active one, with the keyboard, before the palette starts.
  PumpUntil([&] { return GetForegroundWindow() == top && GetFocus() == edit; }, kWait);

  wchar_t exe[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, exe, MAX_PATH);
  std::wstring path = exe;
  path = path.substr(0, path.find_last_of(L"\\/") + 1) + L"OVRA13CP.EXE";
  std::wstring line = L"\"" + path + L"\" 5";
  STARTUPINFOW si{sizeof si};
  PROCESS_INFORMATION pi{};
  const bool started = CreateProcessW(path.c_str(), &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi);
  Check(started, "OVRA13CP.EXE starts");
  if (!started) return g_failures;
  HWND palette = nullptr;
  PumpUntil([&] { return (palette = PaletteWindow()) != nullptr; }, 30000);
  Check(palette != nullptr, "the palette's main dialog shows (no message about the input method)");
  if (palette) {
    // The box's 確定 comes on once the box has an entry selected; the palette has handled all
    // it had before the picture.
    HWND commit = nullptr;
    PumpUntil([&] {
      commit = VisibleChild(palette, 1607);
      return commit != nullptr && IsWindowEnabled(commit);
    }, kWait);
    SyncWith(palette);
    ovra::e2e::Shot(g_shots, L"charpalette_e2e_main", palette);
    Check(commit != nullptr && IsWindowEnabled(commit), "the character box's 確定 is there and enabled");
    if (commit) PostMessageW(commit, BM_CLICK, 0, 0);
    wchar_t text[64] = {};
    PumpUntil([&] {
      GetWindowTextW(edit, text, 64);
      return text[0] != 0;
    }, 10000);
    Check(std::wstring(text) == L"鳩", "確定 inserts the character into the edit control active before",
          std::wstring(text));

    // 単語登録 (Ctrl+T) asks the module for its word registration (ImeConfigure with
    // IME_CONFIG_REGISTERWORD through OVRALIB); the module hands it to the quick registration
    // library, whose dialog opens with the selected character as the word.
    HKL layout = GetKeyboardLayout(0);
    const DWORD style = NounStyle(layout);
    Check(style != 0, "the input method offers the part of speech 名詞");
    // The word must not be in the user dictionary yet (an earlier run removed it).
    ImmUnregisterWordW(layout, const_cast<wchar_t*>(L"はと"), style, const_cast<wchar_t*>(L"鳩"));
    Check(!ImmUnregisterWordW(layout, const_cast<wchar_t*>(L"はと"), style, const_cast<wchar_t*>(L"鳩")),
          "はと 鳩 is not in the user dictionary before");
    PostMessageW(palette, WM_COMMAND, 32773, 0);
    HWND reg = nullptr;
    PumpUntil([&] { return (reg = OtherProcessDialog(L"単語登録")) != nullptr; }, 15000);
    Check(reg != nullptr, "単語登録 opens the registration dialog");
    if (reg) {
      // The dialog fills its word and its part of speech as it starts (each read comes back
      // once the dialog's thread has answered it).
      PumpUntil([&] { return !FieldText(reg, 1001).empty() && !FieldText(reg, 1003).empty(); }, kWait);
      ovra::e2e::Shot(g_shots, L"charpalette_e2e_wordreg", reg);
      Check(FieldText(reg, 1001) == L"鳩", "the dialog's word is the selected character", FieldText(reg, 1001));
      Check(FieldText(reg, 1003) == L"名詞", "the part of speech offered is 名詞", FieldText(reg, 1003));
      // 登録 without a reading is refused in place: the click comes back once the dialog has
      // acted on it.
      DWORD_PTR clicked = 0;
      SendMessageTimeoutW(GetDlgItem(reg, IDOK), BM_CLICK, 0, 0, SMTO_ABORTIFHUNG, kWait, &clicked);
      Drain();
      Check(IsWindow(reg) && IsWindowVisible(reg), "登録 without a reading keeps the dialog open");
      SendMessageW(GetDlgItem(reg, 1002), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"はと"));
      PostMessageW(GetDlgItem(reg, IDOK), BM_CLICK, 0, 0);
      const bool closed = PumpUntil([&] { return !IsWindow(reg); }, 15000);
      Check(closed, "登録 with a reading closes the dialog");
      // The word is in the user dictionary now: removing it finds it.
      Check(ImmUnregisterWordW(layout, const_cast<wchar_t*>(L"はと"), style, const_cast<wchar_t*>(L"鳩")) != FALSE,
            "the registered word is in the user dictionary");
    }

    // A second start with a code (as the handwriting library starts the palette) hands its line
    // to the running palette and ends; the palette shows the Japanese code table with 82A0 and
    // its 確定 hands あ to the same edit control.
    std::wstring second = L"\"" + path + L"\" /SIGN:2:82a0";
    PROCESS_INFORMATION pi2{};
    const bool secondStarted =
        CreateProcessW(path.c_str(), &second[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi2);
    Check(secondStarted, "a second OVRA13CP.EXE /SIGN:2:82a0 starts");
    if (secondStarted) {
      Check(WaitForSingleObject(pi2.hProcess, 20000) == WAIT_OBJECT_0, "the second start hands over and ends");
      CloseHandle(pi2.hThread);
      CloseHandle(pi2.hProcess);
    }
    HWND field = nullptr;
    wchar_t code[16] = {};
    PumpUntil([&] {
      field = VisibleChild(palette, 1310);
      // Another process's control: its text comes only through WM_GETTEXT.
      if (field) SendMessageTimeoutW(field, WM_GETTEXT, 16, reinterpret_cast<LPARAM>(code), SMTO_ABORTIFHUNG, 2000, nullptr);
      return field != nullptr && std::wstring(code) == L"82A0";
    }, 10000);
    Check(field != nullptr && std::wstring(code) == L"82A0", "the Japanese code table shows 82A0",
          std::wstring(code));
    // The code table's 確定 is there once the page is; the palette has handled all it had
    // before the picture.
    HWND commitCode = nullptr;
    PumpUntil([&] {
      commitCode = VisibleChild(palette, 1303);
      return commitCode != nullptr && IsWindowEnabled(commitCode);
    }, kWait);
    SyncWith(palette);
    ovra::e2e::Shot(g_shots, L"charpalette_e2e_japanese", palette);
    if (commitCode) PostMessageW(commitCode, BM_CLICK, 0, 0);
    PumpUntil([&] {
      GetWindowTextW(edit, text, 64);
      return std::wstring(text).size() >= 2;
    }, 10000);
    Check(std::wstring(text) == L"鳩あ", "the code table's 確定 inserts あ after it", std::wstring(text));

    DWORD_PTR answer = 0;
    const bool responds = SendMessageTimeoutW(palette, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 5000, &answer) != 0;
    Check(responds, "the palette goes on answering after the registration");
    PostMessageW(palette, WM_COMMAND, 32792, 0);
  }
  const bool ended = WaitForSingleObject(pi.hProcess, 15000) == WAIT_OBJECT_0;
  Check(ended, "閉じる ends the palette");
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  ovra::cp::CpDataFile after;
  after.Open(dataPath, u"");
  Check(after.List(0).Count() == 2 && after.List(0).At(0).code == u'あ' && after.List(0).At(1).code == u'鳩',
        "the history holds both committed characters once, the last first");
  platform::WriteProfileString(u"文字パレット", u"文字データ辞書フォルダ", nullptr, env);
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
  const int failures = Run();
  std::printf("%d failure(s)\n", failures);
  return failures;
}
