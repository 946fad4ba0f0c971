// How the end-to-end programs (each run in a Wine prefix with the module installed) report: one
// line per check, "ok" or "FAIL", and a count of failures for the exit code.
#pragma once

#include <windows.h>

#include <cstdio>
#include <string>

namespace ovra::e2e {

inline int g_failures = 0;

inline std::string Utf8(const std::wstring& s) {
  const int n = WideCharToMultiByte(CP_UTF8, 0, s.c_str(), int(s.size()), nullptr, 0, nullptr, nullptr);
  std::string out(size_t(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, s.c_str(), int(s.size()), &out[0], n, nullptr, nullptr);
  return out;
}

inline void Check(bool ok, const char* what, const std::string& detail = std::string()) {
  std::printf("%s %s%s%s\n", ok ? "ok  " : "FAIL", what, detail.empty() ? "" : ": ", detail.c_str());
  std::fflush(stdout);
  if (!ok) ++g_failures;
}

inline void Check(bool ok, const char* what, const std::wstring& detail) {
  Check(ok, what, Utf8(detail));
}

}  // namespace ovra::e2e
