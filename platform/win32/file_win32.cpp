// Files on Windows: the W functions with 64-bit offsets; share modes are the system's own.
#include "platform/win32/win32_util.h"

#include <algorithm>
#include <cstdint>
#include <cwchar>

#include "platform/file.h"
#include "platform/platform_internal.h"

namespace platform {

using win32::ErrFromWin32;
using win32::HasNul;
using win32::LastErr;
using win32::Wide;

namespace {

constexpr uint64_t kMaxOffset = static_cast<uint64_t>(INT64_MAX);
constexpr uint32_t kMaxChunk = 1u << 30;

HANDLE H(void* h) { return static_cast<HANDLE>(h); }

OVERLAPPED At(uint64_t offset) {
  OVERLAPPED ov = {};
  ov.Offset = static_cast<DWORD>(offset);
  ov.OffsetHigh = static_cast<DWORD>(offset >> 32);
  return ov;
}

uint64_t FromFileTime(const FILETIME& ft) {
  return (static_cast<uint64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
}

}  // namespace

File::~File() {
  if (IsOpen()) ::CloseHandle(H(handle_));
}

File::File(File&& other) noexcept : handle_(other.handle_), access_(other.access_) {
  other.handle_ = INVALID_HANDLE_VALUE;
  other.access_ = 0;
}

File& File::operator=(File&& other) noexcept {
  if (this != &other) {
    if (IsOpen()) ::CloseHandle(H(handle_));
    handle_ = other.handle_;
    access_ = other.access_;
    other.handle_ = INVALID_HANDLE_VALUE;
    other.access_ = 0;
  }
  return *this;
}

Err File::Open(const std::u16string& path, uint32_t access, uint32_t share,
               Disposition disposition) {
  if (IsOpen()) return Err::kInvalidArgument;
  if (access == 0 || access > kReadWrite || share > kShareReadWrite) return Err::kInvalidArgument;
  if (HasNul(path)) return Err::kInvalidArgument;
  DWORD how;
  switch (disposition) {
    case Disposition::kOpenExisting: how = OPEN_EXISTING; break;
    case Disposition::kCreateNew: how = CREATE_NEW; break;
    case Disposition::kCreateAlways: how = CREATE_ALWAYS; break;
    case Disposition::kOpenAlways: how = OPEN_ALWAYS; break;
    case Disposition::kTruncateExisting:
      if (!(access & kWrite)) return Err::kInvalidArgument;
      how = TRUNCATE_EXISTING;
      break;
    default: return Err::kInvalidArgument;
  }
  const DWORD desired =
      ((access & kRead) ? GENERIC_READ : 0) | ((access & kWrite) ? GENERIC_WRITE : 0);
  const DWORD share_mode = ((share & kShareRead) ? FILE_SHARE_READ : 0) |
                           ((share & kShareWrite) ? FILE_SHARE_WRITE : 0);
  const HANDLE h = ::CreateFileW(Wide(path).c_str(), desired, share_mode, nullptr, how,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return LastErr();
  handle_ = h;
  access_ = access;
  return Err::kOk;
}

bool File::IsOpen() const { return handle_ != INVALID_HANDLE_VALUE; }

Err File::CheckOpen() const { return IsOpen() ? Err::kOk : Err::kInvalidHandle; }

Err File::Close() {
  if (!IsOpen()) return Err::kInvalidHandle;
  const BOOL ok = ::CloseHandle(H(handle_));
  handle_ = INVALID_HANDLE_VALUE;
  access_ = 0;
  return ok ? Err::kOk : LastErr();
}

Err File::ReadAt(uint64_t offset, void* buffer, uint32_t n, uint32_t* got) {
  if (got == nullptr) return Err::kInvalidArgument;
  *got = 0;
  const Err e = CheckOpen();
  if (!Ok(e)) return e;
  if (buffer == nullptr && n != 0) return Err::kInvalidArgument;
  if (offset > kMaxOffset - n) return Err::kInvalidArgument;
  if (!(access_ & kRead)) return Err::kAccessDenied;
  uint32_t done = 0;
  while (done < n) {
    OVERLAPPED ov = At(offset + done);
    DWORD read = 0;
    if (!::ReadFile(H(handle_), static_cast<char*>(buffer) + done, std::min(n - done, kMaxChunk),
                    &read, &ov)) {
      const DWORD error = ::GetLastError();
      if (error == ERROR_HANDLE_EOF) break;  // a read at an offset past the end
      *got = done;
      return ErrFromWin32(error);
    }
    if (read == 0) break;
    done += read;
  }
  *got = done;
  return Err::kOk;
}

Err File::WriteAt(uint64_t offset, const void* buffer, uint32_t n) {
  const Err e = CheckOpen();
  if (!Ok(e)) return e;
  if (buffer == nullptr && n != 0) return Err::kInvalidArgument;
  if (offset > kMaxOffset - n) return Err::kInvalidArgument;
  if (internal::ConsumeWriteFault()) return Err::kDiskFull;
  if (!(access_ & kWrite)) return Err::kAccessDenied;
  uint32_t done = 0;
  while (done < n) {
    OVERLAPPED ov = At(offset + done);
    DWORD written = 0;
    if (!::WriteFile(H(handle_), static_cast<const char*>(buffer) + done,
                     std::min(n - done, kMaxChunk), &written, &ov)) {
      return LastErr();
    }
    if (written == 0) return Err::kShortIo;
    done += written;
  }
  return Err::kOk;
}

Err File::Size(uint64_t* size) const {
  if (size == nullptr) return Err::kInvalidArgument;
  const Err e = CheckOpen();
  if (!Ok(e)) return e;
  LARGE_INTEGER li;
  if (!::GetFileSizeEx(H(handle_), &li)) return LastErr();
  *size = static_cast<uint64_t>(li.QuadPart);
  return Err::kOk;
}

Err File::Truncate(uint64_t size) {
  const Err e = CheckOpen();
  if (!Ok(e)) return e;
  if (size > kMaxOffset) return Err::kInvalidArgument;
  if (internal::ConsumeWriteFault()) return Err::kDiskFull;
  if (!(access_ & kWrite)) return Err::kAccessDenied;
  LARGE_INTEGER li;
  li.QuadPart = static_cast<LONGLONG>(size);
  // Every read and write names its offset, so moving the file pointer here disturbs nothing.
  if (!::SetFilePointerEx(H(handle_), li, nullptr, FILE_BEGIN) || !::SetEndOfFile(H(handle_))) {
    return LastErr();
  }
  return Err::kOk;
}

Err File::Flush() {
  const Err e = CheckOpen();
  if (!Ok(e)) return e;
  if (internal::ConsumeWriteFault()) return Err::kDiskFull;
  if (!(access_ & kWrite)) return Err::kAccessDenied;
  return ::FlushFileBuffers(H(handle_)) ? Err::kOk : LastErr();
}

Err File::LastWriteTime(uint64_t* filetime) const {
  if (filetime == nullptr) return Err::kInvalidArgument;
  const Err e = CheckOpen();
  if (!Ok(e)) return e;
  FILETIME ft;
  if (!::GetFileTime(H(handle_), nullptr, nullptr, &ft)) return LastErr();
  *filetime = internal::ReportedWriteTime(FromFileTime(ft));
  return Err::kOk;
}

Err File::LockRange(uint64_t offset, uint64_t length) {
  const Err e = CheckOpen();
  if (!Ok(e)) return e;
  if (length == 0 || offset > UINT64_MAX - length) return Err::kInvalidArgument;
  OVERLAPPED ov = At(offset);
  if (!::LockFileEx(H(handle_), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0,
                    static_cast<DWORD>(length), static_cast<DWORD>(length >> 32), &ov)) {
    const DWORD error = ::GetLastError();
    return error == ERROR_IO_PENDING ? Err::kLockViolation : ErrFromWin32(error);
  }
  return Err::kOk;
}

Err File::UnlockRange(uint64_t offset, uint64_t length) {
  const Err e = CheckOpen();
  if (!Ok(e)) return e;
  if (length == 0 || offset > UINT64_MAX - length) return Err::kInvalidArgument;
  OVERLAPPED ov = At(offset);
  if (!::UnlockFileEx(H(handle_), 0, static_cast<DWORD>(length), static_cast<DWORD>(length >> 32),
                      &ov)) {
    return LastErr();
  }
  return Err::kOk;
}

Err GetFileInfo(const std::u16string& path, FileInfo* info) {
  if (info == nullptr || HasNul(path)) return Err::kInvalidArgument;
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!::GetFileAttributesExW(Wide(path).c_str(), GetFileExInfoStandard, &data)) return LastErr();
  FileInfo out;
  out.attributes = data.dwFileAttributes;
  out.write_time = internal::ReportedWriteTime(FromFileTime(data.ftLastWriteTime));
  if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
    out.size = (static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
  }
  *info = out;
  return Err::kOk;
}

bool FileExists(const std::u16string& path) {
  if (HasNul(path)) return false;
  const DWORD a = ::GetFileAttributesW(Wide(path).c_str());
  return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

bool DirectoryExists(const std::u16string& path) {
  if (HasNul(path)) return false;
  const DWORD a = ::GetFileAttributesW(Wide(path).c_str());
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

Err GetFreeDiskSpace(const std::u16string& path, uint64_t* bytes) {
  if (bytes == nullptr || HasNul(path)) return Err::kInvalidArgument;
  // The system wants a folder; a file's volume is its folder's.
  std::u16string folder = path;
  if (!folder.empty() && !DirectoryExists(folder)) folder = DirName(folder);
  ULARGE_INTEGER available;
  const std::wstring w = Wide(folder);
  if (!::GetDiskFreeSpaceExW(folder.empty() ? nullptr : w.c_str(), &available, nullptr, nullptr)) {
    return LastErr();
  }
  *bytes = available.QuadPart;
  return Err::kOk;
}

Err DeleteFile(const std::u16string& path) {
  if (HasNul(path)) return Err::kInvalidArgument;
  return ::DeleteFileW(Wide(path).c_str()) ? Err::kOk : LastErr();
}

Err MoveFileReplace(const std::u16string& from, const std::u16string& to) {
  if (HasNul(from) || HasNul(to)) return Err::kInvalidArgument;
  return ::MoveFileExW(Wide(from).c_str(), Wide(to).c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)
             ? Err::kOk
             : LastErr();
}

Err CopyFile(const std::u16string& from, const std::u16string& to, bool fail_if_exists) {
  if (HasNul(from) || HasNul(to)) return Err::kInvalidArgument;
  return ::CopyFileW(Wide(from).c_str(), Wide(to).c_str(), fail_if_exists ? TRUE : FALSE)
             ? Err::kOk
             : LastErr();
}

Err CreateDirectory(const std::u16string& path) {
  if (HasNul(path)) return Err::kInvalidArgument;
  return ::CreateDirectoryW(Wide(path).c_str(), nullptr) ? Err::kOk : LastErr();
}

Err RemoveDirectory(const std::u16string& path) {
  if (HasNul(path)) return Err::kInvalidArgument;
  return ::RemoveDirectoryW(Wide(path).c_str()) ? Err::kOk : LastErr();
}

Err ListDirectory(const std::u16string& path, std::vector<std::u16string>* names) {
  if (names == nullptr || HasNul(path)) return Err::kInvalidArgument;
  WIN32_FIND_DATAW data;
  const HANDLE find = ::FindFirstFileW(Wide(JoinPath(path, u"*")).c_str(), &data);
  std::vector<std::u16string> out;
  if (find == INVALID_HANDLE_VALUE) {
    const DWORD error = ::GetLastError();
    if (error != ERROR_FILE_NOT_FOUND) return ErrFromWin32(error);  // else: an empty root
  } else {
    DWORD error = ERROR_NO_MORE_FILES;
    do {
      const std::u16string name = win32::FromWide(data.cFileName, wcslen(data.cFileName));
      if (name != u"." && name != u"..") out.push_back(name);
      if (!::FindNextFileW(find, &data)) {
        error = ::GetLastError();
        break;
      }
    } while (true);
    ::FindClose(find);
    if (error != ERROR_NO_MORE_FILES) return ErrFromWin32(error);
  }
  std::sort(out.begin(), out.end());
  names->swap(out);
  return Err::kOk;
}

std::u16string TempFolder() {
  wchar_t buffer[MAX_PATH + 2];
  const DWORD n = ::GetTempPathW(MAX_PATH + 2, buffer);
  if (n == 0 || n > MAX_PATH + 1) return u".";
  std::u16string folder = win32::FromWide(buffer, n);
  while (folder.size() > 3 && (folder.back() == u'\\' || folder.back() == u'/')) folder.pop_back();
  return folder;
}

}  // namespace platform
