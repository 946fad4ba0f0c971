#include "platform/error.h"

namespace platform {

const char* ErrName(Err e) {
  switch (e) {
    case Err::kOk: return "ok";
    case Err::kNotFound: return "not found";
    case Err::kPathNotFound: return "path not found";
    case Err::kAccessDenied: return "access denied";
    case Err::kSharingViolation: return "sharing violation";
    case Err::kLockViolation: return "lock violation";
    case Err::kExists: return "exists";
    case Err::kWriteProtect: return "write protected";
    case Err::kNotReady: return "not ready";
    case Err::kDiskFull: return "disk full";
    case Err::kTooManyOpenFiles: return "too many open files";
    case Err::kInvalidHandle: return "invalid handle";
    case Err::kInvalidArgument: return "invalid argument";
    case Err::kShortIo: return "short read or write";
    case Err::kIo: return "I/O error";
    case Err::kTimeout: return "timeout";
    case Err::kNoMemory: return "out of memory";
    case Err::kNotSupported: return "not supported";
    case Err::kOther: return "other error";
  }
  return "unknown error";
}

}  // namespace platform
