#include "platform/posix/posix_util.h"

#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <mutex>

#include "platform/file.h"
#include "platform/platform_internal.h"
#include "platform/system.h"
#include "platform/utf.h"

namespace platform::posix {

Err ErrFromErrno(int error) {
  switch (error) {
    case 0: return Err::kOk;
    case ENOENT: return Err::kNotFound;
    case ENOTDIR: return Err::kPathNotFound;
    case EACCES:
    case EPERM:
    case EISDIR:  // Windows refuses to open a folder as a file with "access denied"
      return Err::kAccessDenied;
    case EEXIST: return Err::kExists;
    case EROFS: return Err::kWriteProtect;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return Err::kDiskFull;
    case EMFILE:
    case ENFILE:
      return Err::kTooManyOpenFiles;
    case EBADF: return Err::kInvalidHandle;
    case EINVAL:
    case ENAMETOOLONG:
      return Err::kInvalidArgument;
    case ENOMEM: return Err::kNoMemory;
    case ETIMEDOUT: return Err::kTimeout;
    case ENOSYS:
    case EOPNOTSUPP:
      return Err::kNotSupported;
    case EIO:
    case ENXIO:
    case ENODEV:
      return Err::kIo;
    default: return Err::kOther;
  }
}

void ReserveStandardDescriptors() {
  static std::once_flag once;
  std::call_once(once, [] {
    for (int want = 0; want <= 2; ++want) {
      if (fcntl(want, F_GETFD) != -1 || errno != EBADF) continue;
      // Not close-on-exec: a program this process starts finds its standard descriptors
      // taken as well.
      int fd;
      do {
        fd = open("/dev/null", O_RDONLY | O_NOCTTY);
      } while (fd < 0 && errno == EINTR);
      if (fd < 0) return;
      // Lower descriptors are open, so fd is `want` unless another thread took it meanwhile.
      if (fd != want) {
        dup2(fd, want);
        close(fd);
      }
    }
  });
}

bool NativePath(const std::u16string& path, std::string* out) {
  std::u16string p = path;
  for (char16_t& c : p) {
    if (c == u'\0') return false;
    if (c == u'\\') c = u'/';
  }
  *out = Utf16ToUtf8(p);
  return true;
}

Err NotFoundError(const std::string& native_path) {
  const size_t slash = native_path.find_last_of('/');
  if (slash == std::string::npos) return Err::kNotFound;  // the current folder exists
  const std::string parent = slash == 0 ? std::string("/") : native_path.substr(0, slash);
  struct stat st;
  if (stat(parent.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return Err::kPathNotFound;
  return Err::kNotFound;
}

Err RuntimeFolder(std::string* folder) {
  const char* chosen = getenv("OVRA_RUNTIME_DIR");
  if (chosen != nullptr && chosen[0] != '\0') {
    // An explicit choice of the user (or of a test) is taken as it is.
    std::string f = chosen;
    while (f.size() > 1 && f.back() == '/') f.pop_back();
    if (mkdir(f.c_str(), 0700) != 0 && errno != EEXIST) return ErrFromErrno(errno);
    struct stat st;
    if (stat(f.c_str(), &st) != 0) return ErrFromErrno(errno);
    if (!S_ISDIR(st.st_mode)) return Err::kPathNotFound;
    *folder = f;
    return Err::kOk;
  }
  std::string f;
  const char* xdg = getenv("XDG_RUNTIME_DIR");
  if (xdg != nullptr && xdg[0] == '/') {
    f = std::string(xdg) + "/ovra13";
  } else {
    f = "/tmp/ovra13-" + std::to_string(static_cast<unsigned long>(geteuid()));
  }
  if (mkdir(f.c_str(), 0700) != 0 && errno != EEXIST) return ErrFromErrno(errno);
  // A shared folder such as /tmp lets anybody create our folder's name first (or put a link
  // there) and then read or plant our lock and memory files: use it only when it is a real
  // folder of ours that nobody else may enter.
  struct stat st;
  if (lstat(f.c_str(), &st) != 0) return ErrFromErrno(errno);
  if (!S_ISDIR(st.st_mode) || st.st_uid != geteuid() || (st.st_mode & 077) != 0) {
    return Err::kAccessDenied;
  }
  *folder = f;
  return Err::kOk;
}

std::string RuntimeFileName(const char* kind, const std::u16string& mapped_name) {
  // File names are limited to 255 bytes; a mapped name of up to 120 units can be longer in
  // UTF-8, so long ones keep a prefix and gain a hash of the whole name.
  constexpr size_t kMaxBytes = 200;
  constexpr size_t kPrefixBytes = 160;
  std::string name = Utf16ToUtf8(mapped_name);
  if (name.size() > kMaxBytes) {
    size_t cut = 0;
    size_t i = 0;
    while (i < name.size()) {
      size_t len = 1;
      const unsigned char b = static_cast<unsigned char>(name[i]);
      if (b >= 0xF0) len = 4;
      else if (b >= 0xE0) len = 3;
      else if (b >= 0xC0) len = 2;
      if (i + len > kPrefixBytes) break;
      i += len;
      cut = i;
    }
    const std::u16string hash = internal::Hex16(internal::Fnv1a64(mapped_name));
    name = name.substr(0, cut) + "#" + Utf16ToUtf8(hash);
  }
  return std::string(kind) + "-" + name;
}

uint64_t MonotonicMs() {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u;
}

Err SyncParentFolder(const std::string& native_path) {
  const size_t slash = native_path.find_last_of('/');
  std::string folder = ".";
  if (slash != std::string::npos)
    folder = slash == 0 ? std::string("/") : native_path.substr(0, slash);
  ReserveStandardDescriptors();
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return Err::kOk;  // nothing we could make more durable
  Err e = Err::kOk;
  if (fsync(fd) != 0 && errno == EIO) e = Err::kIo;  // other errors: folder sync unsupported
  close(fd);
  return e;
}

std::u16string ConfigFolder() {
  std::u16string folder = GetEnv(u"OVRA_CONFIG_HOME");
  if (!folder.empty()) return folder;
  folder = GetEnv(u"XDG_CONFIG_HOME");
  if (!folder.empty() && folder[0] == u'/') return JoinPath(folder, u"ovra13");
  folder = GetEnv(u"HOME");
  if (folder.empty()) return std::u16string();
  return JoinPath(JoinPath(folder, u".config"), u"ovra13");
}

}  // namespace platform::posix
