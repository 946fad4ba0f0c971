// Full and absolute paths: the path arithmetic of fl_path.cpp finished by the system's
// full-path function.
#include <windows.h>

#include <cstdint>
#include <string>

#include "lib/misc/fl_path.h"
#include "lib/misc/misc_part2_api.h"
#include "lib/misc/win32/misc_frame.h"
#include "lib/misc/win32/net_drive_win32.h"

namespace {

namespace frame = ovra::misc::win32;

// Full path into out (capacity cap); *length gets the length, or the size needed on failure.
bool FullA(const char* name, char* out, DWORD cap, DWORD* length) {
  // With room, n is the length without the terminator; without room, it is the size needed with
  // it. For C:\A a capacity of 5 gives 4 and success, a capacity of 4 gives 5 and false, so n ==
  // cap already means that nothing usable was written.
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
  // Without NT the path is resolved in cp932 and converted back, so a name has to survive both
  // conversions.
  char* a = frame::ToCp932(name);
  if (a == nullptr) return false;
  // Two bytes for each UTF-16 unit of the caller's capacity, plus the terminator: 521 bytes for
  // 260. A path that needs more is fetched a second time below, so that its true size in
  // characters can still be reported.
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
  // The count includes the terminator; when it does not fit it is the size needed, as the
  // NT path reports it.
  const int count = frame::ToUtf16Count(full.c_str(), out, static_cast<int>(cap));
  // count == cap is a fit here, unlike n == cap above, because count includes the terminator: C:\A
  // gives count 5, which fits a capacity of 5 and is reported as length 4.
  const bool ok = count > 0 && static_cast<DWORD>(count) <= cap;
  *length = static_cast<DWORD>(ok ? count - 1 : (count > 0 ? count : 0));
  if (!ok) frame::RecordLastError();
  return ok;
}

// Constructing a std::basic_string from a null pointer is undefined, so a null argument becomes an
// empty string.
template <typename Ch>
std::basic_string<Ch> Str(const Ch* s) {
  return s == nullptr ? std::basic_string<Ch>() : std::basic_string<Ch>(s);
}

}  // namespace

extern "C" {

// *cap is the capacity on entry and, on return, the length or the size needed, so reset it before
// using it for another call. With a null cap, out must hold MAX_PATH characters and the size
// needed is not reported.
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

// With cap given, a result below the capacity passed in is the length written, a larger one is the
// size needed, and 0 is a failure of the system call. Keep the old capacity for that comparison,
// since *cap may be overwritten. With a null cap, only zero or nonzero carries meaning.
int32_t VXMAPI FL_MakeAbsPathExA(const char* base, const char* path, char* out, DWORD* cap) {
  std::string work;
  const DWORD capacity = cap ? *cap : MAX_PATH;
  // True means that work is already the final path and is copied as it is; false means that the
  // system's full-path function still has to finish it.
  if (misc::AbsoluteWorkPathA(Str(base), Str(path), &work)) {
    // The extra one is the terminator: a work path of 10 characters with a capacity of 8 returns
    // 11, puts 11 into *cap and leaves out untouched.
    if (work.size() + 1 > capacity) {
      if (cap) *cap = static_cast<DWORD>(work.size() + 1);
      return cap ? static_cast<int32_t>(work.size() + 1) : 0;
    }
    // lstrcpynA counts the terminator in its limit; the check above ensures that it does not cut
    // the path short.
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

// Follows the same two branches as FL_MakeAbsPathExA, with all sizes in UTF-16 units.
int32_t VXMAPI FL_MakeAbsPathExW(const char16_t* base, const char16_t* path, char16_t* out,
                                 DWORD* cap) {
  std::u16string work;
  const DWORD capacity = cap ? *cap : MAX_PATH;
  if (misc::AbsoluteWorkPathW(Str(base), Str(path), &work)) {
    if (work.size() + 1 > capacity) {
      if (cap) *cap = static_cast<DWORD>(work.size() + 1);
      return cap ? static_cast<int32_t>(work.size() + 1) : 0;
    }
    lstrcpynW(reinterpret_cast<LPWSTR>(out), reinterpret_cast<LPCWSTR>(work.c_str()),
              static_cast<int>(capacity));
    return static_cast<int32_t>(work.size());
  }
  DWORD length;
  const bool ok = FullW(work.c_str(), out, capacity, &length);
  if (cap) *cap = length;
  if (!cap) return ok ? 1 : 0;
  return static_cast<int32_t>(length);
}
int32_t VXMAPI FL_MakeAbsPathW(const char16_t* base, const char16_t* path, char16_t* out) {
  return FL_MakeAbsPathExW(base, path, out, nullptr);
}
int32_t VXMAPI FL_ResolvePathW(const char16_t* b, const char16_t* p, char16_t* o) {
  return FL_MakeAbsPathW(b, p, o);
}
int32_t VXMAPI FL_ResolvePathExW(const char16_t* b, const char16_t* p, char16_t* o, DWORD* c) {
  return FL_MakeAbsPathExW(b, p, o, c);
}

// Two names of one file: their full paths, each in its network form when it lies on a
// connected network drive, compared without case.
int32_t VXMAPI FL_IsSamePathA(const char* a, const char* b) {
  if (a == nullptr || b == nullptr) return 0;
  std::string canon[2];
  const char* names[2] = {a, b};
  for (int i = 0; i < 2; ++i) {
    std::string full(MAX_PATH, '\0');
    DWORD n = GetFullPathNameA(names[i], MAX_PATH, &full[0], nullptr);
    // Here n is the size needed, terminator included, so a string of exactly n bytes is enough for
    // the second call. If the answer still does not fit, for instance because the current folder
    // changed in between, n becomes 0 and the names count as different.
    if (n >= MAX_PATH) {
      full.assign(n, '\0');
      n = GetFullPathNameA(names[i], n, &full[0], nullptr);
      if (n >= full.size()) n = 0;
    }
    if (n == 0) {
      frame::RecordLastError();
      return 0;
    }
    // Cuts the zero padding off, so that full holds just the path.
    full.resize(n);
    std::string unc(MAX_PATH, '\0');
    DWORD size = MAX_PATH;
    bool network = misc::DriveToUnc(full.c_str(), &unc[0], &size);
    // size raised above MAX_PATH is the request for a larger buffer. A false result with size
    // unchanged means that there is no network form, and the full path is compared instead.
    if (!network && size > MAX_PATH) {
      unc.assign(size, '\0');
      network = misc::DriveToUnc(full.c_str(), &unc[0], &size);
    }
    canon[i] = network ? std::string(unc.c_str()) : full;
  }
  // Only text is compared. GetFullPathNameA does not expand 8.3 names or require that the file
  // exists, so on a local drive a short and a long name of one file count as different.
  return lstrcmpiA(canon[0].c_str(), canon[1].c_str()) == 0 ? 1 : 0;
}

// Converted to Shift-JIS on every system, so both forms decide alike.
int32_t VXMAPI FL_IsSamePathW(const char16_t* a, const char16_t* b) {
  if (a == nullptr || b == nullptr) return 0;
  char* a8 = frame::ToCp932(a);
  if (a8 == nullptr) return 0;
  char* b8 = frame::ToCp932(b);
  int32_t result = 0;
  // When the second name does not convert, the answer stays 0 and the first buffer is still given
  // back.
  if (b8 != nullptr) {
    result = FL_IsSamePathA(a8, b8);
    frame::PoolGive(b8);
  }
  frame::PoolGive(a8);
  return result;
}

// This and the three forms below only forward to the FL_MakeRelPath functions, so results and
// failure values are theirs.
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
