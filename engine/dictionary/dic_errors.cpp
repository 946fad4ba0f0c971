#include "engine/dictionary/dic_errors.h"

#include "platform/system.h"

namespace ovra::dic {

void SetDicError(uint32_t code) { platform::SetLastErrorValue(code | kDicErrorBit); }

uint32_t GetDicError() { return platform::GetLastErrorValue() & ~kDicErrorBit; }

uint32_t DicErrorFromPlatform(platform::Err e) {
  using platform::Err;
  switch (e) {
    case Err::kNotFound:
    case Err::kPathNotFound:
      return DICERR_NOTFOUND;
    case Err::kTooManyOpenFiles:
    case Err::kAccessDenied:
    case Err::kInvalidHandle:
    case Err::kIo:
    case Err::kShortIo:
    case Err::kDiskFull:  // a full disk shows as a short write: a device failure, not a bad argument
      return DICERR_IO;
    case Err::kWriteProtect:
      return DICERR_WRITEPROTECT;
    case Err::kNotReady:
      return DICERR_NOTREADY;
    case Err::kSharingViolation:
      return DICERR_INUSE;
    case Err::kExists:
      return DICERR_EXISTS;
    default:
      return DICERR_BADARG;
  }
}

void SetDicErrorFromPlatform(platform::Err e) { SetDicError(DicErrorFromPlatform(e)); }

uint32_t RegisterResultFromError(uint32_t code) {
  switch (code) {
    case DICERR_DUPLICATE: return 9;
    case DICERR_NOBLOCK: return 3;
    case DICERR_DICFULL:
    case DICERR_BLOCKFULL: return 2;
    case DICERR_READINGFULL: return 1;
    case DICERR_NOSET:
    case DICERR_NOSYSDIC: return 4;
    case DICERR_YOMI_TOOLONG: return 7;
    case DICERR_YOMI_BADCHAR: return 8;
    case DICERR_YOMI_BADSTART: return 10;
    case DICERR_HYOKI_TOOLONG:
    case DICERR_HYOKI_BADCHAR: return 5;
    default: return 6;
  }
}

}  // namespace ovra::dic
