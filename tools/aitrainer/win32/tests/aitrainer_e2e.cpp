// The AI dictionary trainer as a new user meets it, in the prefix of scripts/ime-e2e.sh (the
// module installed, the set's user dictionary fresh): a second start raises the first; a folder
// run over our documents counts its files up to 3/3 and lists the one it could not read; the
// module is asked how it converts each candidate (a compound it converts whole is not learnt); a
// conversion the engine learnt and a word the module registered in other processes while the
// run's dialog was open survive the commit; ovra13conv finds the run's word in the user
// dictionary afterwards; an abort leaves the dictionary as it was; a clipboard run and the
// folder run leave their reports in the log; three files dropped from outside switch to File.
//
//   aitrainer_e2e.exe <screenshot folder> <test documents folder>
// Prints one line per check ("ok" or "FAIL") and ends with the number of failures.
#include <windows.h>
// The portable profile calls share their names with the system's macros.
#undef GetProfileString
#undef WriteProfileString
#include <imm.h>
#include <shlobj.h>
#include <tlhelp32.h>

#include <cstdio>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "common/user_profile.h"
#include "common/win32/tests/e2e_check.h"
#include "platform/profile.h"
#include "platform/registry.h"

namespace {

using ovra::e2e::Check;
using ovra::e2e::SyncWith;
using ovra::e2e::PumpUntil;
using ovra::e2e::g_failures;

// How long a step may take before it counts as failed (an upper bound: each wait ends as soon as
// its condition holds).
constexpr DWORD kWait = 10000;

const wchar_t kMainTitle[] = L"OVRA13AI辞書ﾄﾚｰﾅｰ";
// Controls of the trainer's dialogs (tools/aitrainer/win32/ai_resource.h).
const int kFileRadio = 1006, kFolderRadio = 1007, kClipboardRadio = 1040, kPath = 1004;
const int kRunStatus = 1013, kRunCount = 1015;

std::wstring g_shots, g_data, g_bin;

std::wstring Dir(const std::wstring& path) { return path.substr(0, path.find_last_of(L"\\/")); }

std::string Narrow(const std::wstring& s, UINT cp) {
  const int n = WideCharToMultiByte(cp, 0, s.c_str(), int(s.size()), nullptr, 0, nullptr, nullptr);
  std::string out(size_t(n), '\0');
  WideCharToMultiByte(cp, 0, s.c_str(), int(s.size()), &out[0], n, nullptr, nullptr);
  return out;
}

std::wstring FromUtf8(const std::string& s) {
  const int n = MultiByteToWideChar(CP_UTF8, 0, s.data(), int(s.size()), nullptr, 0);
  std::wstring out(size_t(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, s.data(), int(s.size()), &out[0], n);
  return out;
}

std::string ReadBytes(const std::wstring& path) {
  std::ifstream in(path.c_str(), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool WriteBytes(const std::wstring& path, const std::string& bytes) {
  std::ofstream out(path.c_str(), std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), std::streamsize(bytes.size()));
  return bool(out);
}

// Asks the window itself: an edit control of another process keeps its text to itself.
std::wstring WindowText(HWND w) {
  wchar_t text[512] = {};
  SendMessageTimeoutW(w, WM_GETTEXT, 512, LPARAM(text), SMTO_ABORTIFHUNG, 5000, nullptr);
  return text;
}

// Runs a console program to its end with stdin from a file; its output, or "" when it failed.
bool RunConsole(const std::wstring& line, const std::string& input, std::string* output,
                DWORD* exitCode) {
  wchar_t temp[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, temp);
  const std::wstring in = std::wstring(temp) + L"aitrainer_e2e_in.txt";
  const std::wstring out = std::wstring(temp) + L"aitrainer_e2e_out.txt";
  if (!WriteBytes(in, input)) return false;
  SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
  HANDLE hin = CreateFileW(in.c_str(), GENERIC_READ, FILE_SHARE_READ, &sa, OPEN_EXISTING, 0, nullptr);
  HANDLE hout = CreateFileW(out.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &sa, CREATE_ALWAYS, 0, nullptr);
  STARTUPINFOW si{sizeof si};
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdInput = hin;
  si.hStdOutput = hout;
  si.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  PROCESS_INFORMATION pi{};
  std::wstring cmd = line;
  const bool started = CreateProcessW(nullptr, &cmd[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                                      &si, &pi) != FALSE;
  CloseHandle(hin);
  CloseHandle(hout);
  if (!started) return false;
  WaitForSingleObject(pi.hProcess, 60000);
  GetExitCodeProcess(pi.hProcess, exitCode);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  *output = ReadBytes(out);
  return true;
}

// The first candidates of one reading through ovra13conv over the user dictionary; with a
// written form after the reading, the engine learns that conversion (--learn) instead.
std::wstring Convert(const std::wstring& userDic, const std::wstring& reading,
                     const std::wstring& learnt = std::wstring()) {
  std::wstring line = L"\"" + g_bin + L"\\ovra13conv.exe\" --user \"" + userDic + L"\"";
  std::string input = Narrow(reading, CP_UTF8);
  if (!learnt.empty()) {
    line += L" --learn";
    input += "\t" + Narrow(learnt, CP_UTF8);
  }
  std::string output;
  DWORD code = 1;
  if (!RunConsole(line, input + "\n", &output, &code) || code != 0) return L"(ovra13conv failed)";
  while (!output.empty() && (output.back() == '\n' || output.back() == '\r')) output.pop_back();
  return FromUtf8(output);
}

PROCESS_INFORMATION g_trainer{};

bool Start(PROCESS_INFORMATION* pi, const wchar_t* currentFolder = nullptr) {
  const std::wstring path = g_bin + L"\\OVRA13AL.EXE";
  std::wstring line = L"\"" + path + L"\"";
  STARTUPINFOW si{sizeof si};
  return CreateProcessW(path.c_str(), &line[0], nullptr, nullptr, FALSE, 0, nullptr, currentFolder, &si,
                        pi) != FALSE;
}

// The full path of the module of that name the process has loaded; empty when it has none.
std::wstring LoadedModule(DWORD process, const wchar_t* name) {
  HANDLE snap = CreateToolhelp32Snapshot(TH32CS_SNAPMODULE, process);
  if (snap == INVALID_HANDLE_VALUE) return L"(no module list)";
  std::wstring found;
  MODULEENTRY32W m{};
  m.dwSize = sizeof m;
  for (BOOL more = Module32FirstW(snap, &m); more; more = Module32NextW(snap, &m)) {
    if (lstrcmpiW(m.szModule, name) == 0) found = m.szExePath;
  }
  CloseHandle(snap);
  return found;
}

std::vector<HWND> TopWindows(const wchar_t* title) {
  struct Walk {
    const wchar_t* title;
    std::vector<HWND> found;
    static BOOL CALLBACK Top(HWND w, LPARAM lp) {
      auto* self = reinterpret_cast<Walk*>(lp);
      if (IsWindowVisible(w) && WindowText(w) == self->title) self->found.push_back(w);
      return TRUE;
    }
  } walk{title, {}};
  EnumWindows(Walk::Top, reinterpret_cast<LPARAM>(&walk));
  return walk.found;
}

// The trainer's main dialog once it shows (the program starts slowly on a loaded machine);
// nullptr when it did not.
HWND WaitForMainDialog() {
  HWND main = nullptr;
  PumpUntil([&] {
    std::vector<HWND> w = TopWindows(kMainTitle);
    main = w.empty() ? nullptr : w[0];
    return main != nullptr;
  }, 30000);
  return main;
}

// A visible top-level window of the trainer other than its main dialog (the running dialog, or
// a message box), the first found.
HWND OtherWindow(HWND main) {
  struct Walk {
    HWND main;
    DWORD pid;
    HWND found = nullptr;
    static BOOL CALLBACK Top(HWND w, LPARAM lp) {
      auto* self = reinterpret_cast<Walk*>(lp);
      DWORD pid = 0;
      GetWindowThreadProcessId(w, &pid);
      if (w != self->main && pid == self->pid && IsWindowVisible(w)) {
        self->found = w;
        return FALSE;
      }
      return TRUE;
    }
  } walk{main, 0};
  GetWindowThreadProcessId(main, &walk.pid);
  EnumWindows(Walk::Top, reinterpret_cast<LPARAM>(&walk));
  return walk.found;
}

void Click(HWND dialog, int id) {
  PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), LPARAM(GetDlgItem(dialog, id)));
}

// Drops files on a point of the screen through the script (scripts/xdnd-drop.c over X): true
// when the drop was made. The files must lie on drive Z: (the machine's own folders).
bool DropOnScreen(POINT at, const std::vector<std::wstring>& files) {
  if (g_shots.empty()) return false;
  const std::wstring name = g_shots + L"\\aitrainer_e2e_drop";
  std::string text = std::to_string(at.x) + " " + std::to_string(at.y) + "\n";
  for (std::wstring f : files) {
    if (f.size() < 2 || (f[0] != L'Z' && f[0] != L'z') || f[1] != L':') return false;
    f = f.substr(2);
    for (wchar_t& c : f) {
      if (c == L'\\') c = L'/';
    }
    text += Narrow(f, CP_UTF8) + "\n";
  }
  DeleteFileW((name + L".done").c_str());
  if (!WriteBytes(name + L".tmp", text) || !MoveFileW((name + L".tmp").c_str(), (name + L".drop").c_str())) {
    return false;
  }
  PumpUntil([&] { return GetFileAttributesW((name + L".done").c_str()) != INVALID_FILE_ATTRIBUTES; }, 20000);
  const bool failed = GetFileAttributesW((name + L".failed").c_str()) != INVALID_FILE_ATTRIBUTES;
  const bool done = GetFileAttributesW((name + L".done").c_str()) != INVALID_FILE_ATTRIBUTES;
  DeleteFileW((name + L".done").c_str());
  DeleteFileW((name + L".failed").c_str());
  return done && !failed;
}

struct RunSeen {
  HWND dialog = nullptr;
  std::vector<std::wstring> counts;  // the "n/m" endings of the caption, in the order seen
  std::wstring status, count;
};

// Starts a run from the main dialog and follows its running dialog to the end (with abort set,
// 中止 is pressed once the first document shows and its picture is taken); the dialog stays open.
RunSeen FollowRun(HWND main, const wchar_t* shotDuring, const wchar_t* shotAfter, bool abort = false) {
  RunSeen seen;
  Click(main, IDOK);
  PumpUntil([&] { return (seen.dialog = OtherWindow(main)) != nullptr; }, 20000);
  if (seen.dialog == nullptr) return seen;
  bool shot = false, asked = false;
  PumpUntil([&] {
    const std::wstring caption = WindowText(seen.dialog);
    const size_t space = caption.rfind(L' ');
    if (space != std::wstring::npos && caption.find(L'/', space) != std::wstring::npos) {
      const std::wstring n = caption.substr(space + 1);
      if (seen.counts.empty() || seen.counts.back() != n) seen.counts.push_back(n);
    }
    if (!shot && shotDuring != nullptr && !seen.counts.empty()) {
      ovra::e2e::Shot(g_shots, shotDuring, seen.dialog);
      shot = true;
    }
    if (abort && !asked && !seen.counts.empty()) {
      Click(seen.dialog, IDCANCEL);
      asked = true;
    }
    return WindowText(GetDlgItem(seen.dialog, IDCANCEL)) == L"閉じる";
  }, 180000);
  // The last document's count and the end of the run may both come between two looks.
  const std::wstring caption = WindowText(seen.dialog);
  const std::wstring last = caption.substr(caption.rfind(L' ') + 1);
  if (last.find(L'/') != std::wstring::npos && (seen.counts.empty() || seen.counts.back() != last)) {
    seen.counts.push_back(last);
  }
  // The worker names the button 閉じる, then gives the status the run ended with.
  PumpUntil([&] {
    const std::wstring status = WindowText(GetDlgItem(seen.dialog, kRunStatus));
    return status == L"終了しました" || status == L"中止しました";
  }, kWait);
  seen.status = WindowText(GetDlgItem(seen.dialog, kRunStatus));
  seen.count = WindowText(GetDlgItem(seen.dialog, kRunCount));
  if (shotAfter != nullptr) ovra::e2e::Shot(g_shots, shotAfter, seen.dialog);
  return seen;
}

// Closes the running dialog (the commit of a finished run); true when no message came up.
bool CloseRun(HWND main, const RunSeen& run) {
  Click(run.dialog, IDCANCEL);
  PumpUntil([&] { return !IsWindow(run.dialog) || !IsWindowVisible(run.dialog); }, 30000);
  // Back at its messages, the trainer is through with the run: the words committed, the report
  // written. A message box it opens on the way disables the main dialog at once and shows when
  // its own loop runs, so a disabled main dialog means one is coming.
  SyncWith(main);
  HWND other = OtherWindow(main);
  if (other == nullptr && !IsWindowEnabled(main)) {
    PumpUntil([&] { return (other = OtherWindow(main)) != nullptr; }, kWait);
  }
  if (other == nullptr && IsWindowEnabled(main)) return true;
  if (other != nullptr) ovra::e2e::Shot(g_shots, L"aitrainer_e2e_unexpected", other);
  Check(false, "no message after closing the running dialog",
        other != nullptr ? WindowText(other) : std::wstring(L"(the main dialog stays disabled)"));
  if (other != nullptr) {
    PostMessageW(other, WM_COMMAND, IDOK, 0);
    PumpUntil([&] { return !IsWindow(other) || !IsWindowVisible(other); }, kWait);
  }
  return false;
}

// Counts the reports of the log: the "[学習単語／用例数]" lines.
int Reports(const std::string& log) {
  const std::string head = Narrow(L"[学習単語／用例数]", 932);
  int n = 0;
  for (size_t at = log.find(head); at != std::string::npos; at = log.find(head, at + 1)) ++n;
  return n;
}

// The document reader is optional and taken from the install folder only: with an install
// folder that has the lexicon but not the reader, neither the reader beside the program nor a
// file of its name in the trainer's current folder is loaded, and the trainer runs without it.
void ReaderOnlyFromTheInstallFolder(const std::wstring& root) {
  const std::wstring install = root + L"\\install", current = root + L"\\current";
  for (const std::wstring& d : {install, current}) CreateDirectoryW(d.c_str(), nullptr);
  CopyFileW((g_bin + L"\\OVRA13MP.LEX").c_str(), (install + L"\\OVRA13MP.LEX").c_str(), FALSE);
  CopyFileW((g_bin + L"\\OVRA13DA.DLL").c_str(), (current + L"\\OVRA13DA.DLL").c_str(), FALSE);
  std::u16string was;
  ovra::GetInstallFolder(u"OVRA13", &was);
  const std::u16string key = ovra::MakerKey() + u"\\Common\\SETUP\\Folder";
  const std::u16string moved(install.begin(), install.end());
  platform::RegSetString(platform::RegRoot::kLocalMachine, key, u"OVRA13", moved);
  std::u16string now;
  ovra::GetInstallFolder(u"OVRA13", &now);
  Check(now == moved, "the install folder is moved to one without the document reader");
  PROCESS_INFORMATION pi{};
  const bool started = Start(&pi, current.c_str());
  Check(started, "the trainer starts in a folder with a file of the reader's name");
  if (started) {
    HWND main = WaitForMainDialog();
    Check(main != nullptr, "the trainer's main dialog shows without the document reader");
    const std::wstring reader = LoadedModule(pi.dwProcessId, L"OVRA13DA.DLL");
    Check(reader.empty(), "no document reader is loaded from outside the install folder", reader);
    if (main != nullptr) PostMessageW(main, WM_CLOSE, 0, 0);
    if (WaitForSingleObject(pi.hProcess, 20000) != WAIT_OBJECT_0) TerminateProcess(pi.hProcess, 1);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
  }
  platform::RegSetString(platform::RegRoot::kLocalMachine, key, u"OVRA13", was);
}

int Run() {
  wchar_t exe[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, exe, MAX_PATH);
  g_bin = Dir(exe);
  wchar_t appData[MAX_PATH] = {};
  SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, 0, appData);
  const std::wstring userDic = std::wstring(appData) + L"\\OVRA13\\OVRA13U1.DIC";
  const std::wstring logPath = g_bin + L"\\OVRA13AL.LOG";
  DeleteFileW(logPath.c_str());
  // The log is off in a fresh installation: the user turns it on in the settings.
  std::u16string env;
  ovra::GetActiveEnvFilePath(&env);
  Check(platform::Ok(platform::WriteProfileString(u"ＡＩ辞書トレーナー", u"学習ログファイル出力", u"する", env)),
        "the log is switched on in the settings file");

  // The documents: two of ours and a third the run cannot read (another program holds it).
  wchar_t temp[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, temp);
  const std::wstring root = std::wstring(temp) + L"ovra_ai_e2e";
  const std::wstring docs = root + L"\\docs", big = root + L"\\big";
  for (const std::wstring& d : {root, docs, big}) CreateDirectoryW(d.c_str(), nullptr);
  for (const wchar_t* name : {L"plain_sjis.TXT", L"page_sjis.Htm"}) {
    CopyFileW((g_data + L"\\" + name).c_str(), (docs + L"\\" + name).c_str(), FALSE);
  }
  const std::wstring lockedPath = docs + L"\\locked.txt";
  WriteBytes(lockedPath, Narrow(L"開けない文書のカンツォーネ。\r\n", 932));
  HANDLE locked = CreateFileW(lockedPath.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0,
                              nullptr);
  Check(locked != INVALID_HANDLE_VALUE, "the third document is held open without sharing");

  // Before the run: the set's user dictionary does not give the document's word, and the
  // engine's choice for いし, which another process changes during the run.
  const std::wstring word = L"ベルジョルノ", reading = L"べるじょるの";
  const std::wstring before = Convert(userDic, reading);
  Check(before != word, "before the run the reading does not convert to the document's word", before);
  const std::wstring stone = Convert(userDic, L"いし");
  const std::wstring will = stone == L"意志" ? L"医師" : L"意志";
  const std::wstring unregistered = Convert(userDic, L"かまばんにん");
  Check(unregistered != L"窯番人", "before the run かまばんにん is not 窯番人", unregistered);

  if (!Start(&g_trainer)) {
    Check(false, "OVRA13AL.EXE starts");
    return g_failures;
  }
  HWND main = WaitForMainDialog();
  Check(main != nullptr, "the trainer's main dialog shows");
  if (main == nullptr) return g_failures;
  SyncWith(main);
  ovra::e2e::Shot(g_shots, L"aitrainer_e2e_main", main);
  const std::wstring reader = LoadedModule(g_trainer.dwProcessId, L"OVRA13DA.DLL");
  Check(lstrcmpiW(reader.c_str(), (g_bin + L"\\OVRA13DA.DLL").c_str()) == 0,
        "the document reader is loaded from the install folder", reader);

  // A second start raises the first and ends.
  HWND mine = CreateWindowExW(0, L"STATIC", L"aitrainer e2e", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 500, 500, 200,
                              80, nullptr, nullptr, nullptr, nullptr);
  SetForegroundWindow(mine);
  PumpUntil([&] { return GetForegroundWindow() == mine; }, kWait);
  PROCESS_INFORMATION second{};
  Check(Start(&second), "a second start runs");
  const bool ended = WaitForSingleObject(second.hProcess, 20000) == WAIT_OBJECT_0;
  Check(ended, "the second start ends");
  CloseHandle(second.hThread);
  CloseHandle(second.hProcess);
  // The second start brought the first to the front before it ended; the first has taken its
  // activation once it is back at its messages.
  PumpUntil([&] { return GetForegroundWindow() == main; }, kWait);
  SyncWith(main);
  Check(TopWindows(kMainTitle).size() == 1, "one main dialog after the second start");
  Check(GetForegroundWindow() == main, "the second start brought the first to the front");
  DestroyWindow(mine);

  // The folder run.
  SendMessageW(GetDlgItem(main, kFolderRadio), BM_CLICK, 0, 0);
  SendMessageW(GetDlgItem(main, kPath), WM_SETTEXT, 0, LPARAM(docs.c_str()));
  SyncWith(main);
  ovra::e2e::Shot(g_shots, L"aitrainer_e2e_folder", main);
  // Our documents are read in moments: the picture of a run under way is taken of the long one.
  RunSeen run = FollowRun(main, nullptr, L"aitrainer_e2e_run_after");
  Check(run.dialog != nullptr, "the running dialog shows");
  if (run.dialog == nullptr) return g_failures;
  std::wstring counts;
  for (const std::wstring& c : run.counts) counts += c + L" ";
  Check(!run.counts.empty() && run.counts.back() == L"3/3", "the caption counts the documents up to 3/3", counts);
  bool ordered = true;
  for (size_t i = 0; i < run.counts.size(); ++i) {
    ordered = ordered && run.counts[i].size() == 3 && run.counts[i][0] >= L'1' && run.counts[i][0] <= L'3' &&
              (i == 0 || run.counts[i][0] > run.counts[i - 1][0]);
  }
  Check(ordered, "the counts rise one document at a time", counts);
  Check(run.status == L"終了しました", "the run ends as finished", run.status);
  const int learnt = _wtoi(run.count.c_str());
  Check(learnt >= 1, "the run counts learnt words", run.count);

  // Meanwhile the engine learns a conversion in another process, into the live dictionary.
  const std::wstring learntElsewhere = Convert(userDic, L"いし", will);
  Check(learntElsewhere == will, "another process learns a conversion of いし", learntElsewhere);
  // And the module registers a word in this process (its dictionary registration).
  HKL layout = GetKeyboardLayout(0);
  Check(ImmIsIME(layout) != FALSE, "the module is this thread's input method");
  const int styles = int(ImmGetRegisterWordStyleW(layout, 0, nullptr));
  std::vector<STYLEBUFW> style(size_t(styles > 0 ? styles : 1));
  ImmGetRegisterWordStyleW(layout, UINT(styles), style.data());
  DWORD noun = styles > 0 ? style[0].dwStyle : 0;
  for (const STYLEBUFW& st : style) {
    if (lstrcmpW(st.szDescription, L"名詞") == 0) noun = st.dwStyle;
  }
  Check(ImmRegisterWordW(layout, const_cast<wchar_t*>(L"かまばんにん"), noun, const_cast<wchar_t*>(L"窯番人")) != FALSE,
        "the module registers 窯番人 in another process during the run");
  Check(CloseRun(main, run), "closing the finished run commits without a message");
  CloseHandle(locked);

  // The report is written once the running dialog has gone.
  std::string log;
  PumpUntil([&] { return Reports(log = ReadBytes(logPath)) >= 1; }, 10000);
  Check(Reports(log) == 1, "the log gains one report",
        std::to_string(Reports(log)) + " in " + std::to_string(log.size()) + " bytes");
  const std::string countLine = Narrow(L"[学習単語／用例数]", 932) + "\r\n" + std::to_string(learnt) + "\r\n";
  Check(log.find(countLine) != std::string::npos, "the report gives the run's count", std::to_string(learnt));
  const std::string failedHead = Narrow(L"[学習できなかったドキュメント]", 932) + "\r\n";
  const size_t failedAt = log.find(failedHead);
  Check(failedAt != std::string::npos &&
            log.compare(failedAt + failedHead.size(), Narrow(lockedPath, 932).size(), Narrow(lockedPath, 932)) == 0,
        "the document that could not be read is in the failed list");

  // An abort: a long document, 中止 at once; the user dictionary stays as it was.
  std::string text;
  for (int i = 0; i < 10000; ++i) text += Narrow(L"ルッコラとモッツァレラのピッツァを窯で焼いた。\r\n", 932);
  WriteBytes(big + L"\\long.txt", text);
  const std::string dicBefore = ReadBytes(userDic);
  SendMessageW(GetDlgItem(main, kPath), WM_SETTEXT, 0, LPARAM(big.c_str()));
  RunSeen aborted = FollowRun(main, L"aitrainer_e2e_run_during", L"aitrainer_e2e_run_aborted", true);
  Check(aborted.status == L"中止しました", "an abort shows 中止しました", aborted.status);
  if (aborted.dialog != nullptr) CloseRun(main, aborted);
  Check(!dicBefore.empty() && ReadBytes(userDic) == dicBefore, "the abort leaves the user dictionary as it was");
  Check(Reports(ReadBytes(logPath)) == 1, "an aborted run adds no report");

  // A clipboard run.
  if (OpenClipboard(main)) {
    EmptyClipboard();
    const std::wstring clip = L"新しいゾルペリカーノとフモルネッタを買った。";
    HGLOBAL g = GlobalAlloc(GMEM_MOVEABLE, (clip.size() + 1) * sizeof(wchar_t));
    memcpy(GlobalLock(g), clip.c_str(), (clip.size() + 1) * sizeof(wchar_t));
    GlobalUnlock(g);
    SetClipboardData(CF_UNICODETEXT, g);
    CloseClipboard();
  }
  // The trainer, a viewer of the clipboard, hears of the change before it is back at its
  // messages.
  SyncWith(main);
  SendMessageW(GetDlgItem(main, kClipboardRadio), BM_CLICK, 0, 0);
  SyncWith(main);
  ovra::e2e::Shot(g_shots, L"aitrainer_e2e_clipboard", main);
  RunSeen clip = FollowRun(main, nullptr, L"aitrainer_e2e_clipboard_after");
  Check(clip.status == L"終了しました", "the clipboard run ends as finished", clip.status);
  if (clip.dialog != nullptr) CloseRun(main, clip);
  std::string log2;
  PumpUntil([&] { return Reports(log2 = ReadBytes(logPath)) >= 2; }, 10000);
  Check(Reports(log2) == 2, "the clipboard run adds a report");
  Check(log2.find(Narrow(L"（クリップボード）", 932)) != std::string::npos, "the report names （クリップボード）");

  // The trainer asks the module how it converts each candidate: a compound the module already
  // converts whole is not learnt (without the module's answer its adjacent words would be
  // learnt as pairs).
  {
    const std::wstring compound = L"自動制御装置";
    const std::wstring conv = Convert(userDic, L"じどうせいぎょそうち");
    Check(conv == compound, "the module converts じどうせいぎょそうち to 自動制御装置", conv);
    const std::wstring doc = root + L"\\known.txt";
    WriteBytes(doc, Narrow(compound + L"を開発した。\r\n", 932));
    SendMessageW(GetDlgItem(main, kFileRadio), BM_CLICK, 0, 0);
    SendMessageW(GetDlgItem(main, kPath), WM_SETTEXT, 0, LPARAM(doc.c_str()));
    SyncWith(main);
    RunSeen k = FollowRun(main, nullptr, L"aitrainer_e2e_run_known");
    Check(k.status == L"終了しました" && k.count == L"0",
          "a compound the module converts whole is not learnt", k.status + L" " + k.count);
    if (k.dialog != nullptr) CloseRun(main, k);
  }

  // Three files dropped on the main dialog while Folder is selected switch it to File.
  SendMessageW(GetDlgItem(main, kFolderRadio), BM_CLICK, 0, 0);
  SyncWith(main);
  const std::wstring dropDir = g_shots + L"\\aitrainer_e2e_dropped";
  CreateDirectoryW(dropDir.c_str(), nullptr);
  std::vector<std::wstring> dropped;
  for (const wchar_t* name : {L"a.txt", L"b.htm", L"c.txt"}) {
    dropped.push_back(dropDir + L"\\" + name);
    WriteBytes(dropped.back(), Narrow(L"落とした文書。\r\n", 932));
  }
  RECT pathRect{};
  GetWindowRect(GetDlgItem(main, kPath), &pathRect);
  const POINT at{(pathRect.left + pathRect.right) / 2, (pathRect.top + pathRect.bottom) / 2};
  if (DropOnScreen(at, dropped)) {
    // The source switches first, the list of names follows.
    PumpUntil([&] { return !WindowText(GetDlgItem(main, kPath)).empty(); }, kWait);
    Check(SendMessageW(GetDlgItem(main, kFileRadio), BM_GETCHECK, 0, 0) == BST_CHECKED,
          "three dropped files switch the source to File");
    const std::wstring shown = WindowText(GetDlgItem(main, kPath));
    Check(shown == L"\"a.txt\" \"b.htm\" \"c.txt\" ", "the dropped files are listed", shown);
    ovra::e2e::Shot(g_shots, L"aitrainer_e2e_dropped", main);
  } else {
    std::printf("skip three dropped files (no XDND drop on this machine)\n");
  }

  // Closing the trainer; then the engine converts the document's word from the user dictionary.
  PostMessageW(main, WM_CLOSE, 0, 0);
  Check(WaitForSingleObject(g_trainer.hProcess, 20000) == WAIT_OBJECT_0, "the trainer closes");
  const std::wstring after = Convert(userDic, reading);
  Check(after == word, "after the run ovra13conv --user converts the reading to the learnt word", after);
  const std::wstring kept = Convert(userDic, L"いし");
  Check(kept == will, "the conversion learnt in another process during the run is kept", kept);
  const std::wstring registered = Convert(userDic, L"かまばんにん");
  Check(registered == L"窯番人", "the word the module registered during the run is kept", registered);
  ReaderOnlyFromTheInstallFolder(root);
  return g_failures;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc > 1) g_shots = argv[1];
  if (argc > 2) g_data = argv[2];
  const int failures = Run();
  if (g_trainer.hProcess != nullptr) {
    // A failed check may leave the trainer open: it is ours to end.
    if (WaitForSingleObject(g_trainer.hProcess, 0) == WAIT_TIMEOUT) TerminateProcess(g_trainer.hProcess, 1);
    CloseHandle(g_trainer.hThread);
    CloseHandle(g_trainer.hProcess);
  }
  std::printf("%d failure(s)\n", failures);
  return failures == 0 ? 0 : 1;
}
