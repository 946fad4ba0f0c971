#include <windows.h>
#include <shellapi.h>

#include <cstdio>

#include "platform/utf.h"
#include "tools/dicutil/console/dicut_args.h"

namespace ovra::dicutil {

std::vector<std::string> UtConsoleArgs(int argc, char** argv) {
  // The ANSI argv has lost whatever the code page cannot hold: take the UTF-16 line instead.
  int count = 0;
  LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (wide == nullptr) return std::vector<std::string>(argv, argv + argc);
  std::vector<std::string> args;
  for (int i = 0; i < count; ++i) {
    const std::wstring w(wide[i]);
    args.push_back(platform::Utf16ToUtf8(std::u16string(w.begin(), w.end())));
  }
  LocalFree(wide);
  return args;
}

bool UtConsoleWrite(const std::string& utf8, bool error) {
  HANDLE h = GetStdHandle(error ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE);
  DWORD mode = 0;
  if (h != nullptr && h != INVALID_HANDLE_VALUE && GetConsoleMode(h, &mode)) {
    const std::u16string text = platform::Utf8ToUtf16(utf8);
    DWORD written = 0;
    return WriteConsoleW(h, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) != 0;
  }
  // Redirected: the bytes as they are, so that a pipe or file receives UTF-8.
  FILE* f = error ? stderr : stdout;
  return std::fwrite(utf8.data(), 1, utf8.size(), f) == utf8.size() && std::fflush(f) == 0;
}

}  // namespace ovra::dicutil
