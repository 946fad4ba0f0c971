// CDicFile: the operating-system file under every dictionary file object. It owns one open file
// and the file's path, and moves bytes for the layers above without interpreting them. Every
// failure leaves an engine error (dic_errors.h) and returns false.
//
// Differences from a bare file that the layers above rely on:
//  - a read that returns fewer bytes than asked is a failure (DICERR_BADFORMAT: the file is
//    shorter than its own structure says), so a truncated dictionary can never be taken for a
//    zero-filled one;
//  - after a failed write, truncate or flush the object refuses every further write until the
//    file is opened again, so nothing is written on top of a half-known state.
#pragma once

#include <cstdint>
#include <string>

#include "platform/file.h"

namespace ovra::dic {

// Access rights as the engine's callers give them (the Windows GENERIC_* values).
constexpr uint32_t kDicAccessRead = 0x80000000u;
constexpr uint32_t kDicAccessWrite = 0x40000000u;
constexpr uint32_t kDicAccessReadWrite = kDicAccessRead | kDicAccessWrite;

// How long an open waits for another process's hold on the file to end: a writer holds a user
// dictionary exclusively for one registration (a few milliseconds), a reader shares it for one
// conversion. Readers and writers alike wait rather than fail with DICERR_INUSE at once.
constexpr uint32_t kDicShareWaitMs = 500;

// What the last directory search found about the file; the file classes compare the fields
// after valid with an earlier copy to notice that someone else changed the file.
struct DICFILEINFO {
  uint32_t valid = 0;
  uint32_t attributes = 0;
  uint32_t timeHigh = 0;
  uint32_t timeLow = 0;
  uint32_t sizeHigh = 0;
  uint32_t sizeLow = 0;
  uint32_t spare = 0;

  bool SameAs(const DICFILEINFO& o) const {
    return attributes == o.attributes && timeHigh == o.timeHigh && timeLow == o.timeLow &&
           sizeHigh == o.sizeHigh && sizeLow == o.sizeLow;
  }
};
static_assert(sizeof(DICFILEINFO) == 28);

class CDicFile {
 public:
  CDicFile() = default;
  virtual ~CDicFile();
  CDicFile(const CDicFile&) = delete;
  CDicFile& operator=(const CDicFile&) = delete;

  bool bSetName(const std::u16string& path);
  const std::u16string& GetName() const { return path_; }
  // Stores the access for the next bOpen; a file open with another access is closed first.
  bool bSetAccess(uint32_t access);
  uint32_t GetAccess() const { return access_; }
  bool bReserved(uint32_t) { return true; }
  // Hands back the information recorded by the previous call (when it was valid) and records
  // the current one; false with DICERR_NOTFOUND when the file is missing.
  bool bGetFileInfo(DICFILEINFO* previous);
  const DICFILEINFO& RecordedInfo() const { return info_; }
  bool bOpenAs(const std::u16string& path, uint32_t access);
  // Opens the existing file with the stored access: shared for reading when the access lacks
  // write, exclusive otherwise; while another open excludes it, it waits up to
  // kDicShareWaitMs. DICERR_INUSE when already open here, or still excluded after the wait.
  bool bOpen();
  bool bCreateAs(const std::u16string& path);
  // Creates a new file for reading and writing (exclusive); DICERR_EXISTS when it is there.
  bool bCreate();
  bool bSeek(uint32_t offset);
  bool bSeekStart() { return bSeek(0); }
  bool bSeekEnd();
  bool bTruncate(uint32_t offset);
  // The file size (and the position moves to the end); -1 on failure. Files of 4 GiB or more
  // are refused (the format addresses bytes with 32-bit offsets).
  int64_t nGetSize();
  // Reads exactly n bytes at the position; false for a null buffer or n == 0 (no error).
  bool bRead(void* buffer, uint32_t n);
  // Writes exactly n bytes at the position; false for n == 0 (no error).
  bool bWrite(const void* buffer, uint32_t n);
  // Positional forms used by the layers above (no separate seek).
  bool bReadAt(uint32_t offset, void* buffer, uint32_t n);
  bool bWriteAt(uint32_t offset, const void* buffer, uint32_t n);
  bool bLock(uint32_t offset, uint32_t length);
  bool bUnlock(uint32_t offset, uint32_t length);
  bool bFlush();
  bool bClose();

  bool IsOpen() const { return file_.IsOpen(); }
  // True after a failed write until the file is opened again.
  bool WriteFailed() const { return write_failed_; }
  // Moves on every write or truncation tried through this object, so that copies of the file's
  // bytes kept above (CDicBlockCache) can tell they may be stale.
  uint64_t WriteCount() const { return write_count_; }

 private:
  bool WriteAllowed();

  platform::File file_;
  std::u16string path_;
  DICFILEINFO info_;
  uint32_t access_ = 0;
  uint64_t pos_ = 0;
  bool write_failed_ = false;
  uint64_t write_count_ = 0;
};

}  // namespace ovra::dic
