// Thin wrappers over the system's file functions: one calling form on Windows 95/98 and NT
// (the W forms convert their names and call the A functions on 95/98), and every failure
// leaves the system's reason in the library's last-error value.
#include <windows.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "lib/misc/misc_part2_api.h"
#include "lib/misc/win32/fl_file_win32.h"
#include "lib/misc/win32/fl_util_win32.h"
#include "lib/misc/win32/misc_frame.h"

namespace {

namespace frame = ovra::misc::win32;
using frame::Bool;
using frame::W;

// Runs fn with the name converted to cp932 (Windows 95/98 path); fail when it cannot be.
template <typename Fn, typename R>
R WithCp932(const char16_t* name, R fail, Fn fn) {
  // fn works on a pool buffer that is given back as soon as it returns, so it must not keep the
  // pointer. R is deduced from the fail value alone, so callers pass fail in the exact type they
  // return: a null cast to HANDLE, or 0u for a UINT.
  char* a = frame::ToCp932(name);
  if (a == nullptr) return fail;
  // An fn that reports errors has to record them before it returns: PoolGive calls GlobalUnlock,
  // which may replace the thread's last error.
  R r = fn(a);
  frame::PoolGive(a);
  return r;
}

// The same for two names, which hold two pool slots at once. When the second name does not
// convert, the first buffer is given back and fn is not run, so a copy or move never starts with
// one usable name.
template <typename Fn, typename R>
R WithCp932Pair(const char16_t* one, const char16_t* two, R fail, Fn fn) {
  char* a = frame::ToCp932(one);
  if (a == nullptr) return fail;
  char* b = frame::ToCp932(two);
  if (b == nullptr) {
    frame::PoolGive(a);
    return fail;
  }
  R r = fn(a, b);
  frame::PoolGive(b);
  frame::PoolGive(a);
  return r;
}

// A null name answers false and so goes on to the system function. Only the first character
// counts: " a.txt" is refused, "a b.txt" is not.
bool BeginsWithSpace(const char* s) { return s != nullptr && s[0] == ' '; }
bool BeginsWithSpace(const char16_t* s) { return s != nullptr && s[0] == u' '; }

// Passes the handle through unchanged; inheritance comes from InheritAttributes, which the search
// handles passing through here do not use. The error is read here at once, before another system
// call can replace it.
HANDLE Inheritable(HANDLE h) {
  if (h == INVALID_HANDLE_VALUE) frame::RecordLastError();
  return h;
}

// Handles opened with these attributes are passed on to child processes that are started with
// handle inheritance. The null descriptor means default security.
SECURITY_ATTRIBUTES InheritAttributes() {
  SECURITY_ATTRIBUTES sa;
  sa.nLength = sizeof(sa);  // 12 bytes in the 32-bit build
  sa.lpSecurityDescriptor = nullptr;
  sa.bInheritHandle = TRUE;
  return sa;
}

// A 95/98 search record into the caller's UTF-16 one; false when the name does not convert.
bool FindDataToW(const WIN32_FIND_DATAA& a, WIN32_FIND_DATAW* w) {
  // MAX_PATH is the capacity of cFileName in UTF-16 units. The long name goes first, so when it
  // does not convert the fields below are left unwritten.
  if (!frame::ToUtf16Bool(a.cFileName, reinterpret_cast<char16_t*>(w->cFileName), MAX_PATH)) {
    return false;
  }
  // 14 is the capacity of cAlternateFileName; an 8.3 name needs at most 8 + 1 + 3 characters and a
  // terminator, 13 in all. The result is not tested: the long name alone decides success.
  frame::ToUtf16Bool(a.cAlternateFileName, reinterpret_cast<char16_t*>(w->cAlternateFileName), 14);
  w->dwFileAttributes = a.dwFileAttributes;
  w->ftCreationTime = a.ftCreationTime;
  w->ftLastAccessTime = a.ftLastAccessTime;
  w->ftLastWriteTime = a.ftLastWriteTime;
  w->nFileSizeHigh = a.nFileSizeHigh;
  w->nFileSizeLow = a.nFileSizeLow;
  return true;
}

// Plain means neither a directory nor a system file; hidden and read-only files still count.
// Attributes 0x20 (archive) give 1, 0x10 (directory) and 0x24 (archive and system) give 0. A name
// the system cannot look up also gives 0, but with the error recorded.
int32_t PlainFromAttributes(DWORD attributes) {
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    frame::RecordLastError();
    return 0;
  }
  return (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_SYSTEM)) ? 0 : 1;
}

}  // namespace

extern "C" {

HANDLE VXMAPI FL_CreateFileA(const char* name, DWORD access, DWORD share, DWORD disposition,
                             DWORD flags) {
  SECURITY_ATTRIBUTES sa = InheritAttributes();
  return Inheritable(CreateFileA(name, access, share, &sa, disposition, flags, nullptr));
}

HANDLE VXMAPI FL_CreateFileW(const char16_t* name, DWORD access, DWORD share, DWORD disposition,
                             DWORD flags) {
  if (frame::IsNt()) {
    SECURITY_ATTRIBUTES sa = InheritAttributes();
    return Inheritable(CreateFileW(W(name), access, share, &sa, disposition, flags, nullptr));
  }
  // A name that does not convert yields a null handle, while a failed open yields
  // INVALID_HANDLE_VALUE, so callers have to test for both.
  return WithCp932(name, static_cast<HANDLE>(nullptr), [&](const char* a) {
    return FL_CreateFileA(a, access, share, disposition, flags);
  });
}

int32_t VXMAPI FL_CloseHandle(HANDLE h) { return Bool(CloseHandle(h)); }

int32_t VXMAPI FL_ReadFile(HANDLE h, void* buffer, DWORD count) {
  // count is the request on the way in and is overwritten with the bytes actually read. At the end
  // of a file that is 0, which is a success and distinct from the -1 of a failure.
  if (!ReadFile(h, buffer, count, &count, nullptr)) {
    frame::RecordLastError();
    return -1;
  }
  return static_cast<int32_t>(count);
}

int32_t VXMAPI FL_WriteFile(HANDLE h, const void* data, DWORD count) {
  // The byte count is returned as the system gives it, so a caller that needs the whole block
  // written compares it with its request.
  if (!WriteFile(h, data, count, &count, nullptr)) {
    frame::RecordLastError();
    return -1;
  }
  return static_cast<int32_t>(count);
}

// With no high part, distance is a signed 32-bit value: a negative one moves backward. The result
// is the new position from the start of the file, so distance 0 with FILE_CURRENT asks for the
// position without moving.
int32_t VXMAPI FL_SetFilePointer(HANDLE h, LONG distance, DWORD method) {
  const DWORD r = SetFilePointer(h, distance, nullptr, method);
  if (r == INVALID_SET_FILE_POINTER) {
    frame::RecordLastError();
    return -1;
  }
  return static_cast<int32_t>(r);
}

int32_t VXMAPI FL_FlushFileBuffers(HANDLE h) { return Bool(FlushFileBuffers(h)); }
int32_t VXMAPI FL_SetEndOfFile(HANDLE h) { return Bool(SetEndOfFile(h)); }

// An empty file gives 0, so callers must test for -1 and not for zero to detect a failure.
int32_t VXMAPI FL_GetFileSize(HANDLE h) {
  const DWORD r = GetFileSize(h, nullptr);
  if (r == INVALID_FILE_SIZE) {
    frame::RecordLastError();
    return -1;
  }
  return static_cast<int32_t>(r);
}

DWORD VXMAPI FL_GetFileType(HANDLE h) { return GetFileType(h); }

int32_t VXMAPI FL_GetFileInformationByHandle(HANDLE h, BY_HANDLE_FILE_INFORMATION* info) {
  return Bool(GetFileInformationByHandle(h, info));
}

// The null pointers skip the creation and last-access times; only the last-write time is fetched.
int32_t VXMAPI FL_GetFileTime(HANDLE h, FILETIME* last_write) {
  return Bool(GetFileTime(h, nullptr, nullptr, last_write));
}

// Null for the creation and last-access times leaves both as they are on the file.
int32_t VXMAPI FL_SetFileTime(HANDLE h, const FILETIME* last_write) {
  return Bool(SetFileTime(h, nullptr, nullptr, last_write));
}

// The high words are 0, so a locked range starts within the first 4 GB. The range may lie beyond
// the end of the file.
int32_t VXMAPI FL_LockFile(HANDLE h, DWORD offset, DWORD length) {
  return Bool(LockFile(h, offset, 0, length, 0));
}

// Offset and length must equal those of the FL_LockFile call: the system does not release part of
// a locked range.
int32_t VXMAPI FL_UnlockFile(HANDLE h, DWORD offset, DWORD length) {
  return Bool(UnlockFile(h, offset, 0, length, 0));
}

// A nonzero fail_if_exists makes an existing target an error; zero overwrites it.
int32_t VXMAPI FL_CopyFileA(const char* from, const char* to, BOOL fail_if_exists) {
  return Bool(CopyFileA(from, to, fail_if_exists));
}

int32_t VXMAPI FL_CopyFileW(const char16_t* from, const char16_t* to, BOOL fail_if_exists) {
  if (frame::IsNt()) return Bool(CopyFileW(W(from), W(to), fail_if_exists));
  return WithCp932Pair(from, to, 0, [&](const char* a, const char* b) {
    return FL_CopyFileA(a, b, fail_if_exists);
  });
}

// MoveFileA does not replace an existing target, so a caller that wants that has to delete the
// target first.
int32_t VXMAPI FL_MoveFileA(const char* from, const char* to) { return Bool(MoveFileA(from, to)); }

int32_t VXMAPI FL_MoveFileW(const char16_t* from, const char16_t* to) {
  if (frame::IsNt()) return Bool(MoveFileW(W(from), W(to)));
  return WithCp932Pair(from, to, 0, [](const char* a, const char* b) { return FL_MoveFileA(a, b); });
}

int32_t VXMAPI FL_DeleteFileA(const char* name) { return Bool(DeleteFileA(name)); }

int32_t VXMAPI FL_DeleteFileW(const char16_t* name) {
  if (frame::IsNt()) return Bool(DeleteFileW(W(name)));
  return WithCp932(name, 0, [](const char* a) { return FL_DeleteFileA(a); });
}

// A pattern refused for its leading space never reaches the system, so the library's last-error
// value stays what it was before the call.
HANDLE VXMAPI FL_FindFirstFileA(const char* pattern, WIN32_FIND_DATAA* data) {
  if (BeginsWithSpace(pattern)) return INVALID_HANDLE_VALUE;
  return Inheritable(FindFirstFileA(pattern, data));
}

HANDLE VXMAPI FL_FindFirstFileW(const char16_t* pattern, WIN32_FIND_DATAW* data) {
  if (BeginsWithSpace(pattern)) return INVALID_HANDLE_VALUE;
  if (frame::IsNt()) return Inheritable(FindFirstFileW(W(pattern), data));
  return WithCp932(pattern, INVALID_HANDLE_VALUE, [&](const char* a) {
    WIN32_FIND_DATAA found;
    HANDLE h = FL_FindFirstFileA(a, &found);
    // The search is already open when its first name fails to convert. It is closed here because
    // the caller, who gets INVALID_HANDLE_VALUE, has no handle left to close.
    if (h != INVALID_HANDLE_VALUE && !FindDataToW(found, data)) {
      FindClose(h);
      return INVALID_HANDLE_VALUE;
    }
    return h;
  });
}

// The end of the listing is also a 0, recorded as ERROR_NO_MORE_FILES; the last-error value tells
// it from a real failure.
int32_t VXMAPI FL_FindNextFileA(HANDLE h, WIN32_FIND_DATAA* data) { return Bool(FindNextFileA(h, data)); }

int32_t VXMAPI FL_FindNextFileW(HANDLE h, WIN32_FIND_DATAW* data) {
  if (frame::IsNt()) return Bool(FindNextFileW(h, data));
  WIN32_FIND_DATAA found;
  if (!FL_FindNextFileA(h, &found)) return 0;
  FindDataToW(found, data);
  return 1;
}

int32_t VXMAPI FL_FindClose(HANDLE h) { return Bool(FindClose(h)); }

int32_t VXMAPI FL_GetFileAttributesA(const char* name) {
  // The same -1 that INVALID_FILE_ATTRIBUTES becomes in the cast below, so callers have one
  // failure value; only a failure of the system call records an error.
  if (BeginsWithSpace(name)) return -1;
  const DWORD r = GetFileAttributesA(name);
  if (r == INVALID_FILE_ATTRIBUTES) frame::RecordLastError();
  return static_cast<int32_t>(r);
}

int32_t VXMAPI FL_GetFileAttributesW(const char16_t* name) {
  if (BeginsWithSpace(name)) return -1;
  if (!frame::IsNt()) return WithCp932(name, -1, [](const char* a) { return FL_GetFileAttributesA(a); });
  const DWORD r = GetFileAttributesW(W(name));
  if (r == INVALID_FILE_ATTRIBUTES) frame::RecordLastError();
  return static_cast<int32_t>(r);
}

int32_t VXMAPI FL_SetFileAttributesA(const char* name, DWORD attributes) {
  return Bool(SetFileAttributesA(name, attributes));
}

int32_t VXMAPI FL_SetFileAttributesW(const char16_t* name, DWORD attributes) {
  if (frame::IsNt()) return Bool(SetFileAttributesW(W(name), attributes));
  return WithCp932(name, 0, [&](const char* a) { return FL_SetFileAttributesA(a, attributes); });
}

// Asks the system directly and not through FL_GetFileAttributesA, so a name with a leading space
// is looked up here and not refused.
int32_t VXMAPI FL_IsPlainFileA(const char* name) {
  return PlainFromAttributes(GetFileAttributesA(name));
}

int32_t VXMAPI FL_IsPlainFileW(const char16_t* name) {
  if (!frame::IsNt()) return WithCp932(name, 0, [](const char* a) { return FL_IsPlainFileA(a); });
  return PlainFromAttributes(GetFileAttributesW(W(name)));
}

int32_t VXMAPI FL_GetShortPathA(const char* path, char* buffer) {
  const DWORD r = GetShortPathNameA(path, buffer, MAX_PATH);
  // On success the system returns the length without the terminator, at most 259 here; a larger
  // value is the size it needs, and the buffer then holds no path.
  if (r == 0 || r >= MAX_PATH) {
    frame::RecordLastError();
    return 0;
  }
  return 1;
}

int32_t VXMAPI FL_GetShortPathW(const char16_t* path, char16_t* buffer) {
  // The caller's buffer holds 260 characters: a short path that needs more is a failure, and
  // no retry ever tells the system a larger size than that.
  if (frame::IsNt()) {
    const DWORD r = GetShortPathNameW(W(path), W(buffer), MAX_PATH);
    if (r == 0 || r >= MAX_PATH) {
      frame::RecordLastError();
      return 0;
    }
    return 1;
  }
  return WithCp932(path, 0, [&](const char* a) {
    char* scratch = static_cast<char*>(frame::PoolTake(MAX_PATH));
    if (scratch == nullptr) return 0;
    DWORD r = GetShortPathNameA(a, scratch, MAX_PATH);
    int32_t ok = 0;
    // The cp932 form may need more than 260 bytes and still fit the caller's 260 characters, since
    // a double-byte character is one UTF-16 unit. If r is 300, a block of 300 bytes is taken and a
    // good second call returns at most 299; anything else becomes 0, a failure. The conversion
    // below then decides whether the text fits.
    if (r >= MAX_PATH) {
      frame::PoolGive(scratch);
      scratch = static_cast<char*>(frame::PoolTake(r));
      if (scratch == nullptr) return 0;
      const DWORD first = r;
      r = GetShortPathNameA(a, scratch, first);
      if (r == 0 || r >= first) r = 0;
    }
    if (r > 0) ok = frame::ToUtf16Bool(scratch, buffer, MAX_PATH) ? 1 : 0;
    else frame::RecordLastError();
    frame::PoolGive(scratch);
    return ok;
  });
}

// The system's result goes back untouched and nothing is recorded: 0 for failure, a value of size
// or more for a buffer that is too small.
DWORD VXMAPI FL_GetShortPathNameA(const char* path, char* buffer, DWORD size) {
  return GetShortPathNameA(path, buffer, size);
}

int32_t VXMAPI FL_GetShortPathNameW(const char16_t* path, char16_t* buffer, DWORD size) {
  if (frame::IsNt()) {
    const DWORD r = GetShortPathNameW(W(path), W(buffer), size);
    // A result of size or more is the capacity needed, terminator included. It is recorded as a
    // failure but still returned, so the caller can enlarge the buffer and call again.
    if (r == 0 || r >= size) frame::RecordLastError();
    return static_cast<int32_t>(r);
  }
  return WithCp932(path, 0, [&](const char* a) -> int32_t {
    char* scratch = static_cast<char*>(frame::PoolTake(static_cast<size_t>(size) * 2 + 1));
    if (scratch == nullptr) return 0;
    const DWORD r = GetShortPathNameA(a, scratch, size);
    int32_t result;
    if (r >= 1 && r < size) {
      const int count = frame::ToUtf16Count(scratch, buffer, static_cast<int>(size));
      if (count >= 1 && static_cast<DWORD>(count) < size) {
        result = static_cast<int32_t>(std::char_traits<char16_t>::length(buffer));
      } else {
        result = count;
      }
    } else {
      frame::RecordLastError();
      result = static_cast<int32_t>(r);
    }
    frame::PoolGive(scratch);
    return result;
  });
}

DWORD VXMAPI FL_GetTempPathA(DWORD size, char* buffer) { return GetTempPathA(size, buffer); }

DWORD VXMAPI FL_GetTempPathW(DWORD size, char16_t* buffer) {
  if (frame::IsNt()) {
    const DWORD r = GetTempPathW(size, W(buffer));
    if (r == 0) frame::RecordLastError();
    return r;
  }
  // A cp932 character takes at most two bytes, so the scratch buffer is twice the caller's size
  // plus one: 521 bytes for 260 characters.
  char* scratch = static_cast<char*>(frame::PoolTake(static_cast<size_t>(size) * 2 + 1));
  if (scratch == nullptr) return 0;
  const DWORD r = GetTempPathA(size * 2, scratch);
  if (r != 0 && r <= size * 2) frame::ToUtf16Bool(scratch, buffer, static_cast<int>(size));
  frame::PoolGive(scratch);
  return r;
}

// With unique 0 the system picks a number and creates an empty file of that name; any other value
// only composes the name, without checking that it is free. result must hold MAX_PATH characters.
int32_t VXMAPI FL_GetTempFileNameInA(const char* folder, const char* prefix, UINT unique,
                                     char* result) {
  return Bool(GetTempFileNameA(folder, prefix, unique, result) != 0);
}

int32_t VXMAPI FL_GetTempFileNameA(const char* prefix, UINT unique, char* result) {
  char* folder = static_cast<char*>(frame::PoolTake(MAX_PATH));
  if (folder == nullptr) return 0;
  DWORD r = GetTempPathA(MAX_PATH, folder);
  // GetTempPathA returns the length without the terminator when the path fits and the size with it
  // when it does not, so only a value above MAX_PATH calls for a retry: 259 fits, 261 means a
  // block of 261 bytes.
  if (r > MAX_PATH) {
    frame::PoolGive(folder);
    folder = static_cast<char*>(frame::PoolTake(r));
    if (folder == nullptr) return 0;
    r = GetTempPathA(r, folder);
  }
  // Bool(FALSE) only serves to record why GetTempPathA failed; it has to run before PoolGive
  // touches the system again.
  const int32_t ok = r == 0 ? Bool(FALSE) : FL_GetTempFileNameInA(folder, prefix, unique, result);
  frame::PoolGive(folder);
  return ok;
}

int32_t VXMAPI FL_GetTempFileNameInW(const char16_t* folder, const char16_t* prefix, UINT unique,
                                     char16_t* result) {
  if (frame::IsNt()) return Bool(GetTempFileNameW(W(folder), W(prefix), unique, W(result)) != 0);
  return WithCp932Pair(folder, prefix, 0, [&](const char* f, const char* p) {
    char* name = static_cast<char*>(frame::PoolTake(520));
    if (name == nullptr) return 0;
    int32_t ok = FL_GetTempFileNameInA(f, p, unique, name);
    // The byte length plus one is enough for the conversion, as the text never has more UTF-16
    // units than cp932 bytes. It says nothing of the caller's buffer, which must be large enough
    // for a MAX_PATH name.
    if (ok) ok = frame::ToUtf16Bool(name, result, static_cast<int>(std::strlen(name) + 1)) ? 1 : 0;
    frame::PoolGive(name);
    return ok;
  });
}

int32_t VXMAPI FL_GetTempFileNameW(const char16_t* prefix, UINT unique, char16_t* result) {
  if (frame::IsNt()) {
    // size counts characters while the pool counts bytes, hence the doubling: 260 characters take
    // 520 bytes.
    DWORD size = MAX_PATH;
    auto* folder = static_cast<char16_t*>(frame::PoolTake(size * 2));
    if (folder == nullptr) return 0;
    DWORD r = GetTempPathW(size, W(folder));
    if (r > size) {
      frame::PoolGive(folder);
      size = r;
      folder = static_cast<char16_t*>(frame::PoolTake(size * 2));
      if (folder == nullptr) return 0;
      r = GetTempPathW(size, W(folder));
    }
    const int32_t ok = r == 0 ? Bool(FALSE) : FL_GetTempFileNameInW(folder, prefix, unique, result);
    frame::PoolGive(folder);
    return ok;
  }
  // This path holds three pool buffers at once: the converted prefix, name, and the folder buffer
  // inside FL_GetTempFileNameA. With fewer free slots it returns 0.
  return WithCp932(prefix, 0, [&](const char* p) {
    char* name = static_cast<char*>(frame::PoolTake(520));
    if (name == nullptr) return 0;
    int32_t ok = FL_GetTempFileNameA(p, unique, name);
    if (ok) ok = frame::ToUtf16Bool(name, result, static_cast<int>(std::strlen(name) + 1)) ? 1 : 0;
    frame::PoolGive(name);
    return ok;
  });
}

UINT VXMAPI FL_GetDriveTypeW(const char16_t* root) {
  // A null root means the root of the current directory. It must not reach WithCp932, because
  // ToCp932 measures the text without a null test.
  if (frame::IsNt() || root == nullptr) return GetDriveTypeW(W(root));
  return WithCp932(root, 0u, [](const char* a) { return GetDriveTypeA(a); });
}

}  // extern "C"
