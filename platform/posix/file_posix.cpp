// Files on POSIX with Windows share modes.
//
// Share modes are emulated with open-file-description locks on bytes far beyond any real data
// (kShareBase + n). Every open holds a shared lock on the bytes that describe it ("has read
// access", "has write access", "denies read", "denies write"); a new open looks for holders of
// the bytes that would conflict with it. The check and the placing happen under a guard byte
// so that two openers cannot both pass. OFD locks belong to the open file description, so two
// opens in one process exclude each other as two handles do on Windows, and the kernel drops
// them when the description is closed or its process dies.
//
// A descriptor is writable only when the caller asked for write access: a descriptor that can
// write is one that stray output (a process started with standard output closed) or a bug can
// write through. A read-only descriptor takes the guard shared, places its bytes first and
// checks afterwards (two such openers that exclude each other may then both fail where Windows
// would admit one, but never both succeed; readers that share reading never meet this). The
// write locks of LockRange need a writable descriptor: a read-only open takes them on a second
// description of the same file, opened for that alone (refused when the file may not be
// written).
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <string>

#include "platform/file.h"
#include "platform/platform_internal.h"
#include "platform/posix/posix_util.h"
#include "platform/utf.h"

namespace platform {

using posix::ErrFromErrno;
using posix::NativePath;
using posix::NotFoundError;

namespace {

static_assert(sizeof(off_t) == 8, "the backend needs 64-bit file offsets");

constexpr off_t kShareBase = INT64_MAX - 63;
constexpr off_t kGuardByte = 0;
constexpr off_t kHasRead = 1;
constexpr off_t kHasWrite = 2;
constexpr off_t kDeniesRead = 3;
constexpr off_t kDeniesWrite = 4;
constexpr off_t kFirstStateByte = kHasRead;
constexpr off_t kStateBytes = 4;
// Byte-range locks of callers must stay clear of the share bytes.
constexpr uint64_t kLockLimit = static_cast<uint64_t>(kShareBase);
constexpr uint64_t kMaxOffset = static_cast<uint64_t>(INT64_MAX);
// One read or write call moves at most this much (counts above SSIZE_MAX are not portable).
constexpr uint32_t kMaxChunk = 1u << 30;

int OfdLock(int fd, int cmd, short type, off_t start, off_t length) {
  struct flock fl = {};
  fl.l_type = type;
  fl.l_whence = SEEK_SET;
  fl.l_start = start;
  fl.l_len = length;
  int r;
  do {
    r = fcntl(fd, cmd, &fl);
  } while (r != 0 && errno == EINTR);
  return r;
}

// 1 when another open file description holds a lock on the share byte, 0 when none does.
int ShareByteHeld(int fd, off_t byte) {
  struct flock fl = {};
  fl.l_type = F_WRLCK;
  fl.l_whence = SEEK_SET;
  fl.l_start = kShareBase + byte;
  fl.l_len = 1;
  if (fcntl(fd, F_OFD_GETLK, &fl) != 0) return -1;
  return fl.l_type != F_UNLCK ? 1 : 0;
}

void ReleaseGuard(int fd) { OfdLock(fd, F_OFD_SETLK, F_UNLCK, kShareBase + kGuardByte, 1); }

// Checks the share modes of the other opens against ours and places ours. On success the
// guard is still held (the caller may truncate under it) and must be released with
// ReleaseGuard; on failure nothing is held.
Err PlaceShareLocks(int fd, bool writable, uint32_t access, uint32_t share) {
  off_t mine[kStateBytes];
  size_t n_mine = 0;
  off_t conflicts[kStateBytes];
  size_t n_conflicts = 0;
  if (access & File::kRead) mine[n_mine++] = kHasRead;
  if (access & File::kWrite) mine[n_mine++] = kHasWrite;
  if (!(share & File::kShareRead)) mine[n_mine++] = kDeniesRead;
  if (!(share & File::kShareWrite)) mine[n_mine++] = kDeniesWrite;
  if (!(share & File::kShareRead)) conflicts[n_conflicts++] = kHasRead;
  if (!(share & File::kShareWrite)) conflicts[n_conflicts++] = kHasWrite;
  if (access & File::kRead) conflicts[n_conflicts++] = kDeniesRead;
  if (access & File::kWrite) conflicts[n_conflicts++] = kDeniesWrite;

  if (OfdLock(fd, F_OFD_SETLKW, writable ? F_WRLCK : F_RDLCK, kShareBase + kGuardByte, 1) != 0) {
    return ErrFromErrno(errno);
  }
  auto check = [&]() -> Err {
    for (size_t i = 0; i < n_conflicts; ++i) {
      const int held = ShareByteHeld(fd, conflicts[i]);
      if (held < 0) return ErrFromErrno(errno);
      if (held > 0) return Err::kSharingViolation;
    }
    return Err::kOk;
  };
  auto place = [&]() -> Err {
    for (size_t i = 0; i < n_mine; ++i) {
      if (OfdLock(fd, F_OFD_SETLK, F_RDLCK, kShareBase + mine[i], 1) != 0) {
        return errno == EAGAIN || errno == EACCES ? Err::kSharingViolation : ErrFromErrno(errno);
      }
    }
    return Err::kOk;
  };
  Err e;
  if (writable) {
    e = check();
    if (Ok(e)) e = place();
  } else {
    e = place();
    if (Ok(e)) e = check();
  }
  if (!Ok(e)) {
    OfdLock(fd, F_OFD_SETLK, F_UNLCK, kShareBase + kFirstStateByte, kStateBytes);
    ReleaseGuard(fd);
  }
  return e;
}

// Drops every lock of the description (share bytes too, even when a forked child still shares
// it) and closes the descriptor.
int CloseFd(int fd) {
  OfdLock(fd, F_OFD_SETLK, F_UNLCK, 0, 0);
  return close(fd);
}

// Opens with Windows dispositions and share modes (see the top of the file for the kind of
// descriptor it gets).
Err OpenShared(const std::string& native, uint32_t access, uint32_t share,
               File::Disposition disposition, int* out_fd) {
  const bool wants_write = (access & File::kWrite) != 0;
  bool truncates = false;
  int flags = O_CLOEXEC | O_NOCTTY;
  switch (disposition) {
    case File::Disposition::kOpenExisting: break;
    case File::Disposition::kCreateNew: flags |= O_CREAT | O_EXCL; break;
    case File::Disposition::kCreateAlways: flags |= O_CREAT; truncates = true; break;
    case File::Disposition::kOpenAlways: flags |= O_CREAT; break;
    case File::Disposition::kTruncateExisting:
      if (!wants_write) return Err::kInvalidArgument;  // as on Windows
      truncates = true;
      break;
    default: return Err::kInvalidArgument;
  }
  posix::ReserveStandardDescriptors();
  const bool writable = wants_write || truncates;
  int fd;
  do {
    fd = open(native.c_str(), (writable ? O_RDWR : O_RDONLY) | flags, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    const int error = errno;
    return error == ENOENT ? NotFoundError(native) : ErrFromErrno(error);
  }
  struct stat st;
  if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    close(fd);
    return Err::kAccessDenied;
  }
  Err e = PlaceShareLocks(fd, writable, access, share);
  if (!Ok(e)) {
    close(fd);
    return e;
  }
  // Truncating only now keeps the data of a file that another open excludes us from.
  if (truncates && ftruncate(fd, 0) != 0) e = ErrFromErrno(errno);
  ReleaseGuard(fd);
  if (!Ok(e)) {
    CloseFd(fd);
    return e;
  }
  *out_fd = fd;
  return Err::kOk;
}

// Windows refuses to delete or rename a file that is open without "share delete", which our
// opens never grant; POSIX would let it go, so look for holders of the share bytes first.
bool OpenElsewhere(const std::string& native) {
  posix::ReserveStandardDescriptors();
  const int fd = open(native.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return false;  // the operation itself will report why
  struct flock fl = {};
  fl.l_type = F_WRLCK;
  fl.l_whence = SEEK_SET;
  fl.l_start = kShareBase + kFirstStateByte;
  fl.l_len = kStateBytes;
  const bool held = fcntl(fd, F_OFD_GETLK, &fl) == 0 && fl.l_type != F_UNLCK;
  close(fd);
  return held;
}

std::string ParentOf(const std::string& native) {
  const size_t slash = native.find_last_of('/');
  return slash == std::string::npos ? std::string(".") : native.substr(0, slash);
}

uint64_t ToFileTime(const struct timespec& ts) {
  constexpr int64_t kEpochDelta = 11644473600LL;  // seconds from 1601 to 1970
  const int64_t seconds = static_cast<int64_t>(ts.tv_sec) + kEpochDelta;
  if (seconds < 0) return 0;
  return static_cast<uint64_t>(seconds) * 10000000u + static_cast<uint64_t>(ts.tv_nsec) / 100u;
}

Err ReadAll(int fd, uint64_t offset, void* buffer, uint32_t n, uint32_t* got) {
  uint32_t done = 0;
  while (done < n) {
    const uint32_t chunk = std::min(n - done, kMaxChunk);
    const ssize_t r = pread(fd, static_cast<char*>(buffer) + done, chunk,
                            static_cast<off_t>(offset + done));
    if (r < 0) {
      if (errno == EINTR) continue;
      *got = done;
      return ErrFromErrno(errno);
    }
    if (r == 0) break;
    done += static_cast<uint32_t>(r);
  }
  *got = done;
  return Err::kOk;
}

Err WriteAll(int fd, uint64_t offset, const void* buffer, uint32_t n) {
  uint32_t done = 0;
  while (done < n) {
    const uint32_t chunk = std::min(n - done, kMaxChunk);
    const ssize_t r = pwrite(fd, static_cast<const char*>(buffer) + done, chunk,
                             static_cast<off_t>(offset + done));
    if (r < 0) {
      if (errno == EINTR) continue;
      return ErrFromErrno(errno);
    }
    if (r == 0) return Err::kShortIo;
    done += static_cast<uint32_t>(r);
  }
  return Err::kOk;
}

}  // namespace

File::~File() {
  if (lock_fd_ >= 0) CloseFd(lock_fd_);
  if (fd_ >= 0) CloseFd(fd_);
}

File::File(File&& other) noexcept
    : fd_(other.fd_), lock_fd_(other.lock_fd_), access_(other.access_) {
  other.fd_ = -1;
  other.lock_fd_ = -1;
  other.access_ = 0;
}

File& File::operator=(File&& other) noexcept {
  if (this != &other) {
    if (lock_fd_ >= 0) CloseFd(lock_fd_);
    if (fd_ >= 0) CloseFd(fd_);
    fd_ = other.fd_;
    lock_fd_ = other.lock_fd_;
    access_ = other.access_;
    other.fd_ = -1;
    other.lock_fd_ = -1;
    other.access_ = 0;
  }
  return *this;
}

Err File::Open(const std::u16string& path, uint32_t access, uint32_t share,
               Disposition disposition) {
  if (fd_ >= 0) return Err::kInvalidArgument;
  if (access == 0 || access > kReadWrite || share > kShareReadWrite) return Err::kInvalidArgument;
  std::string native;
  if (!NativePath(path, &native)) return Err::kInvalidArgument;
  int fd = -1;
  const Err e = OpenShared(native, access, share, disposition, &fd);
  if (!Ok(e)) return e;
  fd_ = fd;
  access_ = access;
  return Err::kOk;
}

bool File::IsOpen() const { return fd_ >= 0; }

Err File::CheckOpen() const { return fd_ >= 0 ? Err::kOk : Err::kInvalidHandle; }

Err File::Close() {
  if (fd_ < 0) return Err::kInvalidHandle;
  if (lock_fd_ >= 0) CloseFd(lock_fd_);
  lock_fd_ = -1;
  const int r = CloseFd(fd_);
  fd_ = -1;
  access_ = 0;
  // After EINTR the descriptor is gone on Linux and nothing was lost.
  if (r != 0 && errno != EINTR) return ErrFromErrno(errno);
  return Err::kOk;
}

Err File::ReadAt(uint64_t offset, void* buffer, uint32_t n, uint32_t* got) {
  if (got == nullptr) return Err::kInvalidArgument;
  *got = 0;
  Err e = CheckOpen();
  if (!Ok(e)) return e;
  if (buffer == nullptr && n != 0) return Err::kInvalidArgument;
  if (offset > kMaxOffset - n) return Err::kInvalidArgument;
  if (!(access_ & kRead)) return Err::kAccessDenied;
  return ReadAll(fd_, offset, buffer, n, got);
}

Err File::WriteAt(uint64_t offset, const void* buffer, uint32_t n) {
  Err e = CheckOpen();
  if (!Ok(e)) return e;
  if (buffer == nullptr && n != 0) return Err::kInvalidArgument;
  if (offset > kMaxOffset - n) return Err::kInvalidArgument;
  if (internal::ConsumeWriteFault()) return Err::kDiskFull;
  if (!(access_ & kWrite)) return Err::kAccessDenied;
  return WriteAll(fd_, offset, buffer, n);
}

Err File::Size(uint64_t* size) const {
  if (size == nullptr) return Err::kInvalidArgument;
  const Err e = CheckOpen();
  if (!Ok(e)) return e;
  struct stat st;
  if (fstat(fd_, &st) != 0) return ErrFromErrno(errno);
  *size = static_cast<uint64_t>(st.st_size);
  return Err::kOk;
}

Err File::Truncate(uint64_t size) {
  Err e = CheckOpen();
  if (!Ok(e)) return e;
  if (size > kMaxOffset) return Err::kInvalidArgument;
  if (internal::ConsumeWriteFault()) return Err::kDiskFull;
  if (!(access_ & kWrite)) return Err::kAccessDenied;
  int r;
  do {
    r = ftruncate(fd_, static_cast<off_t>(size));
  } while (r != 0 && errno == EINTR);
  return r == 0 ? Err::kOk : ErrFromErrno(errno);
}

Err File::Flush() {
  Err e = CheckOpen();
  if (!Ok(e)) return e;
  if (internal::ConsumeWriteFault()) return Err::kDiskFull;
  if (!(access_ & kWrite)) return Err::kAccessDenied;  // as FlushFileBuffers on a read handle
  return fsync(fd_) == 0 ? Err::kOk : ErrFromErrno(errno);
}

Err File::LastWriteTime(uint64_t* filetime) const {
  if (filetime == nullptr) return Err::kInvalidArgument;
  const Err e = CheckOpen();
  if (!Ok(e)) return e;
  struct stat st;
  if (fstat(fd_, &st) != 0) return ErrFromErrno(errno);
  *filetime = internal::ReportedWriteTime(ToFileTime(st.st_mtim));
  return Err::kOk;
}

Err File::LockFd(int* fd) {
  if (access_ & kWrite) {
    *fd = fd_;
    return Err::kOk;
  }
  if (lock_fd_ < 0) {
    // The same file through this process's own link to the open descriptor, so a rename or
    // replacement of the path meanwhile cannot give us another file.
    const std::string self = "/proc/self/fd/" + std::to_string(fd_);
    int fd;
    do {
      fd = open(self.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
      // A file we may only read.
      return errno == EACCES || errno == EPERM || errno == EROFS ? Err::kAccessDenied
                                                                  : ErrFromErrno(errno);
    }
    lock_fd_ = fd;
  }
  *fd = lock_fd_;
  return Err::kOk;
}

Err File::LockRange(uint64_t offset, uint64_t length) {
  Err e = CheckOpen();
  if (!Ok(e)) return e;
  if (length == 0 || offset > kLockLimit || length > kLockLimit - offset) {
    return Err::kInvalidArgument;
  }
  int fd = -1;
  e = LockFd(&fd);
  if (!Ok(e)) return e;
  if (OfdLock(fd, F_OFD_SETLK, F_WRLCK, static_cast<off_t>(offset),
              static_cast<off_t>(length)) != 0) {
    if (errno == EAGAIN || errno == EACCES) return Err::kLockViolation;
    return ErrFromErrno(errno);
  }
  return Err::kOk;
}

Err File::UnlockRange(uint64_t offset, uint64_t length) {
  Err e = CheckOpen();
  if (!Ok(e)) return e;
  if (length == 0 || offset > kLockLimit || length > kLockLimit - offset) {
    return Err::kInvalidArgument;
  }
  int fd = -1;
  e = LockFd(&fd);
  if (!Ok(e)) return e;
  if (OfdLock(fd, F_OFD_SETLK, F_UNLCK, static_cast<off_t>(offset),
              static_cast<off_t>(length)) != 0) {
    return ErrFromErrno(errno);
  }
  return Err::kOk;
}

Err GetFileInfo(const std::u16string& path, FileInfo* info) {
  if (info == nullptr) return Err::kInvalidArgument;
  std::string native;
  if (!NativePath(path, &native)) return Err::kInvalidArgument;
  struct stat st;
  if (stat(native.c_str(), &st) != 0) {
    return errno == ENOENT ? NotFoundError(native) : ErrFromErrno(errno);
  }
  FileInfo out;
  const bool read_only = (st.st_mode & 0222) == 0;
  if (S_ISDIR(st.st_mode)) {
    out.attributes = kAttrDirectory | (read_only ? kAttrReadOnly : 0);
  } else {
    out.attributes = read_only ? kAttrReadOnly : kAttrNormal;
    out.size = static_cast<uint64_t>(st.st_size);
  }
  out.write_time = internal::ReportedWriteTime(ToFileTime(st.st_mtim));
  *info = out;
  return Err::kOk;
}

bool FileExists(const std::u16string& path) {
  std::string native;
  struct stat st;
  return NativePath(path, &native) && stat(native.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool DirectoryExists(const std::u16string& path) {
  std::string native;
  struct stat st;
  return NativePath(path, &native) && stat(native.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

Err GetFreeDiskSpace(const std::u16string& path, uint64_t* bytes) {
  if (bytes == nullptr) return Err::kInvalidArgument;
  std::string native = ".";
  if (!path.empty() && !NativePath(path, &native)) return Err::kInvalidArgument;
  struct statvfs vfs;
  // A file about to be made is on its folder's volume (the Windows backend asks the folder too).
  if (statvfs(native.c_str(), &vfs) != 0 &&
      (errno != ENOENT || statvfs(ParentOf(native).c_str(), &vfs) != 0)) {
    return errno == ENOENT ? Err::kPathNotFound : ErrFromErrno(errno);
  }
  *bytes = static_cast<uint64_t>(vfs.f_bavail) * static_cast<uint64_t>(vfs.f_frsize);
  return Err::kOk;
}

Err DeleteFile(const std::u16string& path) {
  std::string native;
  if (!NativePath(path, &native)) return Err::kInvalidArgument;
  if (OpenElsewhere(native)) return Err::kSharingViolation;
  if (unlink(native.c_str()) != 0) {
    return errno == ENOENT ? NotFoundError(native) : ErrFromErrno(errno);
  }
  return Err::kOk;
}

Err MoveFileReplace(const std::u16string& from, const std::u16string& to) {
  std::string native_from, native_to;
  if (!NativePath(from, &native_from) || !NativePath(to, &native_to)) {
    return Err::kInvalidArgument;
  }
  // Windows answers these two cases differently.
  if (OpenElsewhere(native_from)) return Err::kSharingViolation;
  if (OpenElsewhere(native_to)) return Err::kAccessDenied;
  if (rename(native_from.c_str(), native_to.c_str()) != 0) {
    const int error = errno;
    if (error != ENOENT) return ErrFromErrno(error);
    struct stat st;
    if (lstat(native_from.c_str(), &st) != 0) return NotFoundError(native_from);
    return Err::kPathNotFound;  // the source is there, so the target's folder is not
  }
  // The rename is durable only once the folders are written.
  Err e = posix::SyncParentFolder(native_to);
  if (ParentOf(native_from) != ParentOf(native_to)) {
    const Err e2 = posix::SyncParentFolder(native_from);
    if (Ok(e)) e = e2;
  }
  return e;
}

Err CopyFile(const std::u16string& from, const std::u16string& to, bool fail_if_exists) {
  std::string native_from, native_to;
  if (!NativePath(from, &native_from) || !NativePath(to, &native_to)) {
    return Err::kInvalidArgument;
  }
  int src = -1;
  Err e = OpenShared(native_from, File::kRead, File::kShareRead,
                     File::Disposition::kOpenExisting, &src);
  if (!Ok(e)) return e;
  struct stat st;
  if (fstat(src, &st) != 0) {
    e = ErrFromErrno(errno);
    CloseFd(src);
    return e;
  }
  int dst = -1;
  e = OpenShared(native_to, File::kWrite, File::kShareNone,
                 fail_if_exists ? File::Disposition::kCreateNew : File::Disposition::kCreateAlways,
                 &dst);
  if (!Ok(e)) {
    CloseFd(src);
    return e;
  }
  std::string buffer(1u << 16, '\0');
  uint64_t offset = 0;
  for (;;) {
    uint32_t got = 0;
    e = ReadAll(src, offset, &buffer[0], static_cast<uint32_t>(buffer.size()), &got);
    if (!Ok(e) || got == 0) break;
    e = WriteAll(dst, offset, buffer.data(), got);
    if (!Ok(e)) break;
    offset += got;
  }
  if (Ok(e)) {
    // Windows keeps the source's last-write time on the copy.
    const struct timespec times[2] = {st.st_atim, st.st_mtim};
    futimens(dst, times);
  }
  CloseFd(src);
  if (CloseFd(dst) != 0 && Ok(e) && errno != EINTR) e = ErrFromErrno(errno);
  if (!Ok(e)) unlink(native_to.c_str());  // no half copy left behind
  return e;
}

Err CreateDirectory(const std::u16string& path) {
  std::string native;
  if (!NativePath(path, &native)) return Err::kInvalidArgument;
  if (mkdir(native.c_str(), 0777) != 0) {
    return errno == ENOENT ? Err::kPathNotFound : ErrFromErrno(errno);
  }
  return Err::kOk;
}

Err RemoveDirectory(const std::u16string& path) {
  std::string native;
  if (!NativePath(path, &native)) return Err::kInvalidArgument;
  if (rmdir(native.c_str()) != 0) {
    return errno == ENOENT ? NotFoundError(native) : ErrFromErrno(errno);
  }
  return Err::kOk;
}

Err ListDirectory(const std::u16string& path, std::vector<std::u16string>* names) {
  if (names == nullptr) return Err::kInvalidArgument;
  std::string native;
  if (!NativePath(path, &native)) return Err::kInvalidArgument;
  DIR* dir = opendir(native.c_str());
  // Windows says "path not found" for a missing folder here.
  if (dir == nullptr) return errno == ENOENT ? Err::kPathNotFound : ErrFromErrno(errno);
  std::vector<std::u16string> out;
  Err e = Err::kOk;
  for (;;) {
    errno = 0;
    const struct dirent* entry = readdir(dir);
    if (entry == nullptr) {
      if (errno != 0) e = ErrFromErrno(errno);
      break;
    }
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    out.push_back(Utf8ToUtf16(name));
  }
  closedir(dir);
  if (!Ok(e)) return e;
  std::sort(out.begin(), out.end());
  names->swap(out);
  return Err::kOk;
}

std::u16string TempFolder() {
  const char* tmp = getenv("TMPDIR");
  std::string folder = tmp != nullptr && tmp[0] == '/' ? tmp : "/tmp";
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return Utf8ToUtf16(folder);
}

}  // namespace platform
