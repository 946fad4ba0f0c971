// Full and absolute paths: the path arithmetic of fl_path.cpp finished by the system's
// full-path function.
#include <windows.h>

#include <cstdint>
#include <string>

#include "lib/misc/fl_path.h"
#include "lib/misc/misc_part2_api.h"
#include "lib/misc/win32/misc_frame.h"

namespace {

namespace frame = ovra::misc::win32;

// Full path into out (capacity cap); *length gets the length, or the size needed on failure.
bool FullA(const char* name, char* out, DWORD cap, DWORD* length) {
  const DWORD n = GetFullPathNameA(name, cap, out, nullptr);
  *length = n;
  if (n == 0 || n >= cap) {
    frame::RecordLastError();
    return false;
  }
  return true;
}

bool FullW(const char16_t* name, char16_t* out, DWORD cap, DWORD* length) {
  if (frame::IsNt()) {
    const DWORD n = GetFullPathNameW(reinterpret_cast<LPCWSTR>(name), cap, reinterpret_cast<LPWSTR>(out), nullptr);
    *length = n;
    if (n == 0 || n >= cap) {
      frame::RecordLastError();
      return false;
    }
    return true;
  }
  char* a = frame::ToCp932(name);
  if (a == nullptr) return false;
  std::string full(static_cast<size_t>(cap) * 2 + 1, '\0');
  DWORD n = GetFullPathNameA(a, static_cast<DWORD>(full.size()), &full[0], nullptr);
  if (n >= full.size()) {
    full.assign(n + 1, '\0');
    n = GetFullPathNameA(a, static_cast<DWORD>(full.size()), &full[0], nullptr);
  }
  frame::PoolGive(a);
  if (n == 0) {
    frame::RecordLastError();
    *length = 0;
    return false;
  }
  const int count = frame::ToUtf16Count(full.c_str(), out, static_cast<int>(cap));
  *length = static_cast<DWORD>(count > 0 ? count - 1 : 0);
  return count > 0 && static_cast<DWORD>(count) <= cap;
}

template <typename Ch>
std::basic_string<Ch> Str(const Ch* s) {
  return s == nullptr ? std::basic_string<Ch>() : std::basic_string<Ch>(s);
}

}  // namespace

extern "C" {

int32_t VXMAPI FL_GetFullPathExA(const char* name, char* out, DWORD* cap) {
  DWORD length;
  const bool ok = FullA(name, out, cap ? *cap : MAX_PATH, &length);
  if (cap) *cap = length;
  return ok ? 1 : 0;
}
int32_t VXMAPI FL_GetFullPathA(const char* name, char* out) { return FL_GetFullPathExA(name, out, nullptr); }
int32_t VXMAPI FL_GetFullPathExW(const char16_t* name, char16_t* out, DWORD* cap) {
  DWORD length;
  const bool ok = FullW(name, out, cap ? *cap : MAX_PATH, &length);
  if (cap) *cap = length;
  return ok ? 1 : 0;
}
int32_t VXMAPI FL_GetFullPathW(const char16_t* name, char16_t* out) { return FL_GetFullPathExW(name, out, nullptr); }
int32_t VXMAPI FL_FullPathA(const char* n, char* o) { return FL_GetFullPathA(n, o); }
int32_t VXMAPI FL_FullPathW(const char16_t* n, char16_t* o) { return FL_GetFullPathW(n, o); }
int32_t VXMAPI FL_FullPathExA(const char* n, char* o, DWORD* c) { return FL_GetFullPathExA(n, o, c); }
int32_t VXMAPI FL_FullPathExW(const char16_t* n, char16_t* o, DWORD* c) { return FL_GetFullPathExW(n, o, c); }

int32_t VXMAPI FL_MakeAbsPathExA(const char* base, const char* path, char* out, DWORD* cap) {
  std::string work;
  const DWORD capacity = cap ? *cap : MAX_PATH;
  if (misc::AbsoluteWorkPathA(Str(base), Str(path), &work)) {
    if (work.size() + 1 > capacity) {
      if (cap) *cap = static_cast<DWORD>(work.size() + 1);
      return cap ? static_cast<int32_t>(work.size() + 1) : 0;
    }
    lstrcpynA(out, work.c_str(), static_cast<int>(capacity));
    return static_cast<int32_t>(work.size());
  }
  DWORD length;
  const bool ok = FullA(work.c_str(), out, capacity, &length);
  if (cap) *cap = length;
  if (!cap) return ok ? 1 : 0;
  return static_cast<int32_t>(length);
}
int32_t VXMAPI FL_MakeAbsPathA(const char* base, const char* path, char* out) {
  return FL_MakeAbsPathExA(base, path, out, nullptr);
}
int32_t VXMAPI FL_ResolvePathA(const char* b, const char* p, char* o) { return FL_MakeAbsPathA(b, p, o); }
int32_t VXMAPI FL_ResolvePathExA(const char* b, const char* p, char* o, DWORD* c) {
  return FL_MakeAbsPathExA(b, p, o, c);
}

int32_t VXMAPI FL_RelativePathA(const char* b, const char* t, char* o) { return FL_MakeRelPathA(b, t, o); }
int32_t VXMAPI FL_RelativePathW(const char16_t* b, const char16_t* t, char16_t* o) {
  return FL_MakeRelPathW(b, t, o);
}
int32_t VXMAPI FL_RelativePathExA(const char* b, const char* t, char* o, uint32_t c) {
  return FL_MakeRelPathExA(b, t, o, c);
}
int32_t VXMAPI FL_RelativePathExW(const char16_t* b, const char16_t* t, char16_t* o, uint32_t c) {
  return FL_MakeRelPathExW(b, t, o, c);
}

}  // extern "C"
