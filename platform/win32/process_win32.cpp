#include "platform/win32/win32_util.h"

#include "platform/process.h"

namespace platform {

namespace {

// Quotes one argument so that the child's command-line parser (the C runtime's rules, also
// CommandLineToArgvW's) gives it back unchanged: backslashes count only before a quote.
void AppendArgument(std::wstring* line, const std::u16string& arg) {
  if (!arg.empty() && arg.find_first_of(u" \t\n\v\"") == std::u16string::npos) {
    line->append(arg.begin(), arg.end());
    return;
  }
  line->push_back(L'"');
  for (size_t i = 0;; ++i) {
    size_t backslashes = 0;
    while (i < arg.size() && arg[i] == u'\\') {
      ++i;
      ++backslashes;
    }
    if (i == arg.size()) {
      line->append(backslashes * 2, L'\\');  // the closing quote follows
      break;
    }
    if (arg[i] == u'"') {
      line->append(backslashes * 2 + 1, L'\\');
    } else {
      line->append(backslashes, L'\\');
    }
    line->push_back(static_cast<wchar_t>(arg[i]));
  }
  line->push_back(L'"');
}

}  // namespace

Process::~Process() {
  if (handle_ != nullptr) ::CloseHandle(static_cast<HANDLE>(handle_));
}

Err Process::Start(const std::u16string& exe, const std::vector<std::u16string>& args) {
  if (IsRunning()) return Err::kInvalidArgument;
  if (exe.empty() || win32::HasNul(exe)) return Err::kInvalidArgument;
  // The program name is parsed by simpler rules (no escapes); file names hold no quotes.
  if (exe.find(u'"') != std::u16string::npos) return Err::kInvalidArgument;
  std::wstring line = L"\"" + win32::Wide(exe) + L"\"";
  for (const std::u16string& a : args) {
    if (win32::HasNul(a)) return Err::kInvalidArgument;
    line.push_back(L' ');
    AppendArgument(&line, a);
  }
  if (line.size() >= 32767) return Err::kInvalidArgument;  // the system's limit
  STARTUPINFOW si = {};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi = {};
  if (!::CreateProcessW(win32::Wide(exe).c_str(), &line[0], nullptr, nullptr, FALSE, 0, nullptr,
                        nullptr, &si, &pi)) {
    return win32::LastErr();
  }
  ::CloseHandle(pi.hThread);
  if (handle_ != nullptr) ::CloseHandle(static_cast<HANDLE>(handle_));
  handle_ = pi.hProcess;
  return Err::kOk;
}

Err Process::Wait(uint32_t timeout_ms, uint32_t* exit_code) {
  if (handle_ == nullptr) return Err::kInvalidHandle;
  switch (::WaitForSingleObject(static_cast<HANDLE>(handle_), timeout_ms)) {
    case WAIT_OBJECT_0: break;
    case WAIT_TIMEOUT: return Err::kTimeout;
    default: return win32::LastErr();
  }
  if (exit_code != nullptr) {
    DWORD code = 0;
    if (!::GetExitCodeProcess(static_cast<HANDLE>(handle_), &code)) return win32::LastErr();
    *exit_code = code;
  }
  return Err::kOk;
}

void Process::Kill() {
  if (handle_ != nullptr) ::TerminateProcess(static_cast<HANDLE>(handle_), 1);
}

bool Process::IsRunning() const {
  return handle_ != nullptr &&
         ::WaitForSingleObject(static_cast<HANDLE>(handle_), 0) == WAIT_TIMEOUT;
}

}  // namespace platform
