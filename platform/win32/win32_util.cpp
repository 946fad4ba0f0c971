#include "platform/win32/win32_util.h"

namespace platform::win32 {

Err ErrFromWin32(DWORD error) {
  switch (error) {
    case ERROR_SUCCESS: return Err::kOk;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_MOD_NOT_FOUND:
    case ERROR_PROC_NOT_FOUND:
      return Err::kNotFound;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_PATHNAME:
    case ERROR_DIRECTORY:
      return Err::kPathNotFound;
    case ERROR_ACCESS_DENIED: return Err::kAccessDenied;
    case ERROR_SHARING_VIOLATION: return Err::kSharingViolation;
    case ERROR_LOCK_VIOLATION: return Err::kLockViolation;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return Err::kExists;
    case ERROR_WRITE_PROTECT: return Err::kWriteProtect;
    case ERROR_NOT_READY: return Err::kNotReady;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return Err::kDiskFull;
    case ERROR_TOO_MANY_OPEN_FILES: return Err::kTooManyOpenFiles;
    case ERROR_INVALID_HANDLE: return Err::kInvalidHandle;
    case ERROR_INVALID_PARAMETER:
    case ERROR_INVALID_NAME:
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_NEGATIVE_SEEK:
      return Err::kInvalidArgument;
    case ERROR_CRC:
    case ERROR_SEEK:
    case ERROR_SECTOR_NOT_FOUND:
    case ERROR_WRITE_FAULT:
    case ERROR_READ_FAULT:
    case ERROR_NOT_DOS_DISK:
    case ERROR_BAD_UNIT:
    case ERROR_GEN_FAILURE:
    case ERROR_IO_DEVICE:
      return Err::kIo;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
      return Err::kNoMemory;
    case ERROR_TIMEOUT:
    case WAIT_TIMEOUT:
      return Err::kTimeout;
    case ERROR_NOT_SUPPORTED:
    case ERROR_CALL_NOT_IMPLEMENTED:
      return Err::kNotSupported;
    default: return Err::kOther;
  }
}

}  // namespace platform::win32
