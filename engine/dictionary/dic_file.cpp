/*
 * Passes file requests to the platform layer with error boxes off and turns failed results into
 * engine errors. bRead and bWrite are bReadAt and bWriteAt applied at pos_, a position this object
 * keeps by itself, so a seek makes no system call. Writes, truncations and flushes first ask
 * WriteAllowed; a failure in one of them sets write_failed_, which stays set until bOpen or
 * bCreate succeeds.
 */
#include "engine/dictionary/dic_file.h"

#include "engine/dictionary/dic_corrupt.h"
#include "engine/dictionary/dic_errors.h"
#include "platform/system.h"

namespace ovra::dic {

namespace {

// Every file-system call runs with critical-error boxes off, so a missing medium fails quietly.
using NoBoxes = platform::ScopedNoCriticalErrors;

bool Fail(platform::Err e) {
  SetDicErrorFromPlatform(e);
  return false;
}

}  // namespace

CDicFile::~CDicFile() { bClose(); }

bool CDicFile::bSetName(const std::u16string& path) {
  path_ = path;
  return true;
}

// A change of access closes the file without opening it again, so the caller has to call bOpen
// before the next read or write. Asking for the access already in force leaves the open file and
// its position alone.
bool CDicFile::bSetAccess(uint32_t access) {
  if (IsOpen()) {
    if (access == access_) return true;
    bClose();
  }
  access_ = access;
  return true;
}

bool CDicFile::bGetFileInfo(DICFILEINFO* previous) {
  // The old record is handed out before valid is cleared. If the query below then fails, info_
  // stays invalid and the next call leaves *previous untouched.
  if (info_.valid && previous != nullptr) *previous = info_;
  info_.valid = 0;
  platform::FileInfo fi;
  platform::Err e;
  {
    NoBoxes guard;
    e = platform::GetFileInfo(path_, &fi);
  }
  if (!platform::Ok(e)) {
    SetDicError(DICERR_NOTFOUND);
    return false;
  }
  info_.attributes = fi.attributes;
  // The 64-bit time and size are split into halves: a size of 0x100000005 gives sizeHigh 1 and
  // sizeLow 5.
  info_.timeHigh = static_cast<uint32_t>(fi.write_time >> 32);
  info_.timeLow = static_cast<uint32_t>(fi.write_time);
  info_.sizeHigh = static_cast<uint32_t>(fi.size >> 32);
  info_.sizeLow = static_cast<uint32_t>(fi.size);
  info_.valid = 1;
  return true;
}

bool CDicFile::bOpenAs(const std::u16string& path, uint32_t access) {
  bSetName(path);
  bSetAccess(access);
  return bOpen();
}

bool CDicFile::bOpen() {
  if (IsOpen()) {
    SetDicError(DICERR_INUSE);
    return false;
  }
  uint32_t acc = 0;
  if (access_ & kDicAccessRead) acc |= platform::File::kRead;
  if (access_ & kDicAccessWrite) acc |= platform::File::kWrite;
  // An access with neither bit set, such as the initial 0, opens for reading and shares the file
  // with other readers.
  if (acc == 0) acc = platform::File::kRead;
  const uint32_t share =
      (access_ & kDicAccessWrite) ? platform::File::kShareNone : platform::File::kShareRead;
  platform::Err e;
  {
    NoBoxes guard;
    e = file_.OpenWaiting(path_, acc, share, platform::File::Disposition::kOpenExisting,
                          kDicShareWaitMs);
  }
  if (!platform::Ok(e)) {
    // A folder is not a dictionary of any format.
    if (platform::DirectoryExists(path_)) {
      SetDicError(DICERR_BADFORMAT);
      return false;
    }
    return Fail(e);
  }
  pos_ = 0;
  // write_count_ is not reset here: it keeps running across opens, so a count remembered before a
  // reopen does not come round again.
  write_failed_ = false;
  return true;
}

bool CDicFile::bCreateAs(const std::u16string& path) {
  bSetName(path);
  return bCreate();
}

bool CDicFile::bCreate() {
  if (IsOpen()) {
    SetDicError(DICERR_INUSE);
    return false;
  }
  platform::Err e;
  {
    NoBoxes guard;
    e = file_.Open(path_, platform::File::kReadWrite, platform::File::kShareNone,
                   platform::File::Disposition::kCreateNew);
  }
  if (!platform::Ok(e)) return Fail(e);
  pos_ = 0;
  write_failed_ = false;
  return true;
}

// Offsets past the end are accepted here; the next read is what fails on them.
bool CDicFile::bSeek(uint32_t offset) {
  if (!IsOpen()) return Fail(platform::Err::kInvalidHandle);
  pos_ = offset;
  return true;
}

// Relies on nGetSize moving pos_ to the end as a side effect.
bool CDicFile::bSeekEnd() { return nGetSize() >= 0; }

bool CDicFile::WriteAllowed() {
  if (!IsOpen()) return Fail(platform::Err::kInvalidHandle);
  if (write_failed_) {
    SetDicError(DICERR_IO);
    return false;
  }
  return true;
}

bool CDicFile::bTruncate(uint32_t offset) {
  if (!bSeek(offset)) return false;
  if (!WriteAllowed()) return false;
  // Counted before the attempt, because a truncation that fails may still have changed the file
  // and made cached copies stale.
  ++write_count_;
  platform::Err e;
  {
    NoBoxes guard;
    e = file_.Truncate(offset);
  }
  if (!platform::Ok(e)) {
    write_failed_ = true;
    return Fail(e);
  }
  return true;
}

int64_t CDicFile::nGetSize() {
  if (!IsOpen()) {
    Fail(platform::Err::kInvalidHandle);
    return -1;
  }
  uint64_t size = 0;
  platform::Err e;
  {
    NoBoxes guard;
    e = file_.Size(&size);
  }
  if (!platform::Ok(e)) {
    Fail(e);
    return -1;
  }
  // A size of 0xFFFFFFFF still passes; 0x100000000 is the first one refused.
  if (size > 0xFFFFFFFFull) {
    DIC_CORRUPT();
    return -1;
  }
  pos_ = size;
  return static_cast<int64_t>(size);
}

bool CDicFile::bRead(void* buffer, uint32_t n) {
  if (buffer == nullptr || n == 0) return false;
  if (!bReadAt(static_cast<uint32_t>(pos_), buffer, n)) return false;
  return true;
}

bool CDicFile::bWrite(const void* buffer, uint32_t n) {
  if (n == 0) return false;
  return bWriteAt(static_cast<uint32_t>(pos_), buffer, n);
}

bool CDicFile::bReadAt(uint32_t offset, void* buffer, uint32_t n) {
  if (buffer == nullptr || n == 0) return false;
  if (!IsOpen()) return Fail(platform::Err::kInvalidHandle);
  uint32_t got = 0;
  platform::Err e;
  {
    NoBoxes guard;
    e = file_.ReadAt(offset, buffer, n, &got);
  }
  if (!platform::Ok(e)) return Fail(e);
  // The position follows the bytes that arrived, even on a short read: 16 bytes asked at offset
  // 250 of a 256-byte file leave it at 256, and the test below then fails.
  pos_ = static_cast<uint64_t>(offset) + got;
  if (got != n) {
    // The structure pointed past the end of the file: the dictionary is damaged.
    DIC_CORRUPT();
    return false;
  }
  return true;
}

bool CDicFile::bWriteAt(uint32_t offset, const void* buffer, uint32_t n) {
  if (n == 0) return false;
  if (!WriteAllowed()) return false;
  ++write_count_;
  // The sum is taken in 64 bits. Offset 0xFFFFFFF0 with 15 bytes ends at 0xFFFFFFFF and passes;
  // with 16 bytes a 32-bit sum would wrap to 0 and hide the overflow.
  if (static_cast<uint64_t>(offset) + n > 0xFFFFFFFFull) {
    // The format addresses bytes with 32-bit offsets: the dictionary cannot grow further.
    write_failed_ = true;
    SetDicError(DICERR_DICFULL);
    return false;
  }
  platform::Err e;
  {
    NoBoxes guard;
    e = file_.WriteAt(offset, buffer, n);
  }
  if (!platform::Ok(e)) {
    // Some of the bytes may have reached the file, so later writes are blocked; pos_ keeps its old
    // value.
    write_failed_ = true;
    return Fail(e);
  }
  pos_ = static_cast<uint64_t>(offset) + n;
  return true;
}

bool CDicFile::bLock(uint32_t offset, uint32_t length) {
  if (!IsOpen()) return Fail(platform::Err::kInvalidHandle);
  platform::Err e;
  {
    NoBoxes guard;
    e = file_.LockRange(offset, length);
  }
  return platform::Ok(e) ? true : Fail(e);
}

bool CDicFile::bUnlock(uint32_t offset, uint32_t length) {
  if (!IsOpen()) return Fail(platform::Err::kInvalidHandle);
  platform::Err e;
  {
    NoBoxes guard;
    e = file_.UnlockRange(offset, length);
  }
  return platform::Ok(e) ? true : Fail(e);
}

bool CDicFile::bFlush() {
  if (!WriteAllowed()) return false;
  platform::Err e;
  {
    NoBoxes guard;
    e = file_.Flush();
  }
  if (!platform::Ok(e)) {
    // After a failed flush it is unknown which earlier writes reached the disk, so this blocks
    // further writes as well.
    write_failed_ = true;
    return Fail(e);
  }
  return true;
}

// Closing a file that is not open succeeds. write_failed_ is left as it is, so WriteFailed still
// answers for the last session after the close.
bool CDicFile::bClose() {
  if (!IsOpen()) return true;
  platform::Err e;
  {
    NoBoxes guard;
    e = file_.Close();
  }
  if (!platform::Ok(e)) return Fail(e);
  return true;
}

}  // namespace ovra::dic
