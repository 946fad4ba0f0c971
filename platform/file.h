// Files for the portable core: Windows-style open modes (access + share + disposition),
// positional reads and writes, size, truncate, flush, times and byte-range locks, with errors
// as values.
//
// Paths are UTF-16. Portable code may use '\\' or '/' as separator: the POSIX backend turns
// every '\\' into '/'. Share modes behave as on Windows on both platforms (the POSIX backend
// emulates them with open-file-description locks): a file opened with kShareNone cannot be
// opened again until it is closed, kShareRead admits further readers only, and so on.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/error.h"

namespace platform {

#ifdef _WIN32
constexpr char16_t kPathSeparator = u'\\';
#else
constexpr char16_t kPathSeparator = u'/';
#endif

class File {
 public:
  enum Access : uint32_t { kRead = 1, kWrite = 2, kReadWrite = 3 };
  enum Share : uint32_t { kShareNone = 0, kShareRead = 1, kShareWrite = 2, kShareReadWrite = 3 };
  enum class Disposition {
    kOpenExisting,      // fail with kNotFound when missing
    kCreateNew,         // fail with kExists when present
    kCreateAlways,      // create or truncate
    kOpenAlways,        // open or create
    kTruncateExisting,  // open and truncate; fail when missing
  };

  File() = default;
  ~File();
  File(File&& other) noexcept;
  File& operator=(File&& other) noexcept;
  File(const File&) = delete;
  File& operator=(const File&) = delete;

  Err Open(const std::u16string& path, uint32_t access, uint32_t share, Disposition disposition);
  // Open, but while another open's share mode excludes this one (kSharingViolation) it tries
  // again, pausing 1 ms at first and twice as long each time up to 16 ms, until wait_ms have
  // passed: the holder of a file is usually done within a few milliseconds.
  Err OpenWaiting(const std::u16string& path, uint32_t access, uint32_t share,
                  Disposition disposition, uint32_t wait_ms);
  bool IsOpen() const;
  Err Close();

  // Reads up to n bytes at offset; *got receives the count (less than n only at end of file).
  Err ReadAt(uint64_t offset, void* buffer, uint32_t n, uint32_t* got);
  // Writes exactly n bytes at offset; a short write is an error (kDiskFull or kShortIo).
  Err WriteAt(uint64_t offset, const void* buffer, uint32_t n);
  Err Size(uint64_t* size) const;
  // Sets the end of file (shrinks or grows; grown bytes read as zero).
  Err Truncate(uint64_t size);
  Err Flush();
  // Last-write time as a FILETIME value.
  Err LastWriteTime(uint64_t* filetime) const;
  // Exclusive advisory byte-range lock, failing at once with kLockViolation when held elsewhere.
  Err LockRange(uint64_t offset, uint64_t length);
  Err UnlockRange(uint64_t offset, uint64_t length);

 private:
  Err CheckOpen() const;
#ifdef _WIN32
  void* handle_ = reinterpret_cast<void*>(static_cast<intptr_t>(-1));
#else
  // The descriptor that byte-range locks go to (a second one for a file opened for reading).
  Err LockFd(int* fd);
  int fd_ = -1;
  int lock_fd_ = -1;
#endif
  // Access asked for at Open; I/O outside it fails with kAccessDenied in both builds (a POSIX
  // descriptor may allow more, and systems disagree on the error otherwise).
  uint32_t access_ = 0;
};

constexpr uint32_t kAttrReadOnly = 0x01;
constexpr uint32_t kAttrDirectory = 0x10;
constexpr uint32_t kAttrNormal = 0x80;

struct FileInfo {
  uint32_t attributes = 0;  // Windows FILE_ATTRIBUTE_* bits (kAttr*)
  uint64_t write_time = 0;  // FILETIME
  uint64_t size = 0;
};

Err GetFileInfo(const std::u16string& path, FileInfo* info);
bool FileExists(const std::u16string& path);       // a file, not a folder
bool DirectoryExists(const std::u16string& path);
// Free bytes available on the volume holding path (the current folder's volume when empty).
Err GetFreeDiskSpace(const std::u16string& path, uint64_t* bytes);
Err DeleteFile(const std::u16string& path);
// Atomic replace: to is replaced by from, written through to the disk.
Err MoveFileReplace(const std::u16string& from, const std::u16string& to);
Err CopyFile(const std::u16string& from, const std::u16string& to, bool fail_if_exists);
// Creates one folder; kExists when it is there already.
Err CreateDirectory(const std::u16string& path);
// Creates the folder and every missing parent.
Err CreateDirectories(const std::u16string& path);
Err RemoveDirectory(const std::u16string& path);
// Names (not paths) of the entries of a folder, without "." and "..", sorted.
Err ListDirectory(const std::u16string& path, std::vector<std::u16string>* names);

// Whole-file helpers. WriteFileAtomic writes a temporary file in the same folder, flushes it
// and renames it over path, so readers see either the old or the new content.
Err ReadWholeFile(const std::u16string& path, std::string* bytes);
Err WriteFileAtomic(const std::u16string& path, const std::string& bytes);

// a + separator + b (no separator doubled).
std::u16string JoinPath(const std::u16string& a, const std::u16string& b);
// Folder part of a path (everything before the last separator of either kind).
std::u16string DirName(const std::u16string& path);
// A folder for temporary files (no trailing separator).
std::u16string TempFolder();

// Test hook: make the n-th write-type operation (WriteAt, Truncate, Flush) from now fail
// with kDiskFull (n = 1 is the next one); 0 switches the hook off. Process-wide.
void FailNthWriteForTesting(int n);

// Test hook: while on, every last-write time reported (GetFileInfo, File::LastWriteTime) is one
// fixed value, as on a file system whose timestamps are coarser than the rate of writes (FAT
// keeps 2 s, NTFS updates them lazily). Process-wide.
void FreezeFileTimesForTesting(bool frozen);

}  // namespace platform
