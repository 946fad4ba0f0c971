/*
 * Maps a whole regular file read-only and holds its descriptor beside the mapping until Close.
 * Open closes what was held before and sets the fields only after the last step that can fail, so
 * a failed Open leaves the object closed. An empty file opens with null data and size 0, because
 * mmap refuses a zero length.
 */
#include <errno.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>

#include "platform/mapped_file.h"
#include "platform/posix/posix_util.h"

namespace platform {

Err MappedFile::Open(const std::u16string& path) {
  Close();
  std::string native;
  if (!posix::NativePath(path, &native)) return Err::kInvalidArgument;
  const int fd = ::open(native.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return posix::ErrFromErrno(errno);
  struct stat st;
  if (::fstat(fd, &st) != 0) {
    // Saved first, since close may overwrite errno.
    const int e = errno;
    ::close(fd);
    return posix::ErrFromErrno(e);
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    return Err::kInvalidArgument;
  }
  if (st.st_size > 0) {
    if (static_cast<uint64_t>(st.st_size) > SIZE_MAX) {
      ::close(fd);
      return Err::kNoMemory;
    }
    void* p = ::mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_SHARED, fd, 0);
    if (p == MAP_FAILED) {
      const int e = errno;
      ::close(fd);
      return posix::ErrFromErrno(e);
    }
    data_ = p;
    size_ = static_cast<size_t>(st.st_size);
  }
  handle_ = fd;
  return Err::kOk;
}

void MappedFile::Close() {
  if (data_ != nullptr) ::munmap(const_cast<void*>(data_), size_);
  if (handle_ >= 0) ::close(static_cast<int>(handle_));
  data_ = nullptr;
  size_ = 0;
  handle_ = -1;
}

}  // namespace platform
