// Portable OS error values. Backends map errno / GetLastError() onto these so callers can
// make the same decisions (e.g. the dictionary engine's error mapping) on both platforms.
#pragma once

#include <cstdint>

namespace platform {

enum class Err : uint32_t {
  kOk = 0,
  kNotFound,           // file not found
  kPathNotFound,       // a folder of the path does not exist
  kAccessDenied,
  kSharingViolation,   // another open of the file excludes ours
  kLockViolation,      // a byte range is locked by someone else
  kExists,             // create-new on an existing file
  kWriteProtect,
  kNotReady,           // drive not ready
  kDiskFull,
  kTooManyOpenFiles,
  kInvalidHandle,      // operation on a closed object
  kInvalidArgument,
  kShortIo,            // fewer bytes moved than asked (a write; reads report the count instead)
  kIo,                 // any other I/O failure of the device
  kTimeout,
  kNoMemory,
  kNotSupported,
  kOther,
};

const char* ErrName(Err e);

inline bool Ok(Err e) { return e == Err::kOk; }

}  // namespace platform
