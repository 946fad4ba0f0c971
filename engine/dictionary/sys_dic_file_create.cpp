// CSysDicFile: creation of new files, format detection and the title.
#include <cstring>
#include <memory>
#include <new>

#include "engine/dictionary/dic_bytes.h"
#include "engine/dictionary/dic_corrupt.h"
#include "engine/dictionary/dic_errors.h"
#include "engine/dictionary/dic_resources.h"
#include "engine/dictionary/dic_scramble.h"
#include "engine/dictionary/sys_dic_file.h"
#include "engine/dictionary/user_dic_file.h"
#include "platform/file.h"
#include "platform/system.h"

namespace ovra::dic {

namespace {

// Writes new dictionary files, tells which kind of dictionary an existing file is, and reads its
// title. bCreateNew refuses a path that exists, creates the file, has bCreateFile fill it and
// deletes it again when filling or closing fails. bWriteNewFile does the system filling: it sets
// up header_, table_ and ext_ in memory, lays them into one image and writes that, dated by
// GetDicDate. bGetDicKind opens and closes the file itself, while bGetTitle leaves a file it
// opened open.
DicDateFn g_date_fn = nullptr;

// Days since 1970-01-01 to a civil date (proleptic Gregorian).
void CivilFromDays(int64_t z, uint32_t* y, uint32_t* m, uint32_t* d) {
  // Moves day 0 to 0000-03-01. With years starting in March the leap day falls at the end of the
  // year, so the month lengths need no leap case. Day 0 of 1970 becomes 719468: era 4, day 135080
  // of the era, year 369 of the era, day 306 of the year, month 10 from March, which is
  // 1970-01-01.
  z += 719468;
  // Division truncates toward zero, so negative days are shifted first to round down to the right
  // 400-year era.
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t yy = yoe + era * 400;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  // Five months from March on have 153 days, which makes this a straight-line formula; mp 0 is
  // March and mp 11 is February.
  const int64_t mp = (5 * doy + 2) / 153;
  const int64_t dd = doy - (153 * mp + 2) / 5 + 1;
  const int64_t mm = mp < 10 ? mp + 3 : mp - 9;
  *y = static_cast<uint32_t>(yy + (mm <= 2 ? 1 : 0));
  *m = static_cast<uint32_t>(mm);
  *d = static_cast<uint32_t>(dd);
}

// SOURCE_DATE_EPOCH (seconds since 1970-01-01 UTC, the reproducible-builds convention) stands
// in for the clock: the system dictionary is built at build time, and the same words must give
// the same bytes on any day. A value that is not a plain decimal number up to the year 9999 is
// ignored.
bool bSourceDateDays(int64_t* days) {
  const std::u16string v = platform::GetEnv(u"SOURCE_DATE_EPOCH");
  // Twelve digits at most keep the sum far from overflowing int64_t; the year limit is tested
  // after the loop.
  if (v.empty() || v.size() > 12) return false;
  int64_t secs = 0;
  for (char16_t c : v) {
    if (c < u'0' || c > u'9') return false;
    secs = secs * 10 + (c - u'0');
  }
  if (secs > 253402300799) return false;
  *days = secs / 86400;
  return true;
}

constexpr uint8_t kMagicDic[4] = {'D', 'I', 'C', 0};
constexpr uint8_t kMagicPls[8] = {'D', 'I', 'C', 'P', 'L', 'S', '1', 0};

// Compares an 8-byte id field. A shorter name must be followed by a zero byte, so "OVRA10S" needs
// id8[7] == 0 and a longer id with the same start does not match.
bool IdEquals(const uint8_t* id8, const char* s) {
  const size_t n = std::strlen(s);
  if (n >= 8) return std::memcmp(id8, s, 8) == 0;
  return std::memcmp(id8, s, n) == 0 && id8[n] == 0;
}

}  // namespace

void SetDicDateForTesting(DicDateFn fn) { g_date_fn = fn; }

// The test hook wins over SOURCE_DATE_EPOCH, and that wins over the system clock.
void GetDicDate(uint32_t* year, uint32_t* month, uint32_t* day) {
  if (g_date_fn != nullptr) {
    g_date_fn(year, month, day);
    return;
  }
  int64_t days1970 = 0;
  if (!bSourceDateDays(&days1970)) {
    // The system clock in UTC (FILETIME: 100 ns units since 1601-01-01).
    const uint64_t ft = platform::NowFileTime();
    // 864000000000 units make a day, and 134774 days lie between 1601-01-01 and 1970-01-01, so a
    // clock at the start of 1970 gives 0.
    days1970 = static_cast<int64_t>(ft / 864000000000ull) - 134774;
  }
  CivilFromDays(days1970, year, month, day);
}

bool CSysDicFile::bCreateFile(const uint8_t* title) { return bWriteNewFile(title, false); }

// Needs an open file. loaded_ is cleared first and stays false even on success, so the object
// cannot be used as a loaded dictionary straight after creation.
bool CSysDicFile::bWriteNewFile(const uint8_t* title, bool user) {
  loaded_ = false;
  const DicResource tmpl = LoadResCmnHeader();
  const DicResource codes = LoadResDouble();
  const DicResource keys = user ? LoadResBlockInfo() : DicResource{nullptr, 0};
  if (tmpl.pData == nullptr || tmpl.nSize < kHeaderBytes || codes.pData == nullptr ||
      codes.nSize < kCodeTableBytes || (user && keys.pData == nullptr)) {
    SetDicError(DICERR_BADARG);
    return false;
  }
  if (!IsOpen()) {
    SetDicError(DICERR_BADARG);
    return false;
  }
  header_.bReset();
  header_.FromImage(tmpl.pData);
  // Read as 0 * 256 + 8 the two bytes give version 8, which bGetDicKind reports as
  // kDicKindCurrent.
  header_.version18 = 0;
  header_.version19 = 8;
  header_.createMark = 1;
  uint32_t y = 0, mo = 0, d = 0;
  GetDicDate(&y, &mo, &d);
  header_.SetDate(y, mo, d);
  uint8_t t[64] = {};
  if (title != nullptr) CopyBytesN(t, title, 64);
  header_.SetComment(t);

  // The first readings of the initial blocks: "!" alone for a system dictionary (every reading
  // sorts after it), the resource's list for a user dictionary.
  static const uint8_t kSysKeys[2][kBlockKeyBytes] = {{'!'}, {0}};
  const uint8_t(*key_list)[kBlockKeyBytes] =
      user ? reinterpret_cast<const uint8_t(*)[kBlockKeyBytes]>(keys.pData) : kSysKeys;
  if (user) {
    // The resource must end with its all-zero key inside its own bytes.
    bool ended = false;
    // Looks at whole keys only. A resource shorter than one key has none, so the loop does not run
    // and the list is refused.
    for (uint32_t k = 0; k + 1 <= keys.nSize / kBlockKeyBytes; ++k) {
      if (key_list[k][0] == 0) {
        ended = true;
        break;
      }
    }
    if (!ended) {
      SetDicError(DICERR_BADARG);
      return false;
    }
  }
  if (!table_.bInitFromKeys(key_list)) return false;
  const uint32_t n = table_.nGetCount();
  // Room for n + 1 records, rounded up to a multiple of 1024: 1024 bytes stay 1024, 1025 become
  // 2048. The extra record takes the end offset set below.
  const uint32_t a = (n * kBlockRecBytes + kBlockRecBytes + 1023) / 1024 * 1024;

  ext_.bReset();
  ext_.SetFormat(kFmtUserFlag, user ? 1 : 0);
  ext_.SetSegCount(kCurrentSegCount);
  ext_.bSetSummaryCount(0);
  ext_.bSetBlockCount(n);
  ext_.bSetHeadBlock(0);
  ext_.bSetMaxTrieBytes(table_.nMaxTrieBytes());
  ext_.bSetMaxRecBytes(table_.nMaxRecBytes());
  ext_.bSetMaxDataBytes(table_.nMaxDataBytes());
  // A user dictionary reserves three 1024-byte areas at 1792, 2816 and 3840, so its next segment
  // starts at 4864; a system dictionary starts that segment at 1792. The block table then lies at
  // 6912 or 3840.
  const uint32_t s9 = user ? 4864 : 1792;
  const uint32_t s6 = s9 + 1024;
  const uint32_t s7 = s6 + 1024;
  const uint32_t s8 = s7 + a;
  ext_.SetDir(kSegExtHeader, kExtHeaderOffset, kExtHeaderBytes);
  ext_.SetDir(kSegSingleYomi, 512, kSingleYomiBytes);
  ext_.SetDir(kSegCodeTable, 1280, kCodeTableBytes);
  if (user) {
    ext_.SetDir(kSegWordPair, 1792, 0);
    ext_.SetDir(kSegRecentRing, 2816, 0);
    ext_.SetDir(kSegStateBlock, 3840, 0);
  }
  ext_.SetDir(kSegPairYomi, s9, 1024);
  ext_.SetDir(kSegSummary, s6, 1024);
  ext_.SetDir(kSegBlockTable, s7, a);
  ext_.SetDir(kSegBlockArea, s8, 0);
  // Runs to n inclusive: record n gets the offset just behind the last block, which equals the
  // file size computed below.
  for (uint32_t i = 0; i <= n; ++i) table_.SetOffset(i, s8 + 256 * i);

  // The whole file is built in memory and written in two writes, the header last: a file cut
  // short by a failing write has no dictionary header and is never taken for a dictionary.
  const uint32_t total = s8 + 256 * n;
  auto image = AllocBytes(total);
  if (image == nullptr) return false;
  uint8_t* p = image.get();
  header_.BuildImage(p);
  ext_.ToImage(p + kExtHeaderOffset);
  // Fills bytes 768 to 1279, from 256 bytes into the single yomi segment up to the code table.
  std::memset(p + 512 + 256, 0xFF, 512);
  std::memcpy(p + 1280, codes.pData, kCodeTableBytes);
  if (!table_.bToImage(p + s7, a)) return false;
  for (uint32_t i = 0; i < n; ++i) {
    uint8_t* b = p + s8 + 256 * i;
    b[1] = 2;
    b[3] = 1;
    b[5] = 1;
  }
  if (!bWriteAt(kHeaderBytes, p + kHeaderBytes, total - kHeaderBytes)) return false;
  // This flush keeps the order of the two writes; without it the header could reach the disk
  // before the body.
  if (!bFlush()) return false;
  if (!bWriteAt(0, p, kHeaderBytes)) return false;
  if (!bFlush()) return false;
  table_.bReset();
  return true;
}

bool CSysDicFile::bCreateNew(const std::u16string& path, const uint8_t* title, bool user) {
  std::unique_ptr<CSysDicFile> f(user ? new (std::nothrow) CUserDicFile()
                                      : new (std::nothrow) CSysDicFile());
  if (f == nullptr) {
    SetDicError(DICERR_NOMEMORY);
    return false;
  }
  f->bSetName(path);
  if (f->bGetFileInfo(nullptr)) {
    SetDicError(DICERR_EXISTS);
    return false;
  }
  if (!f->bCreate()) return false;
  const bool ok = f->bCreateFile(title);
  // Saved before bClose, which may set an error of its own and hide the reason for the failure.
  const uint32_t err = GetDicError();
  const bool closed = f->bClose();
  if (ok && closed) return true;
  // A partial file must not stay behind.
  platform::DeleteFile(path);
  SetDicError(ok ? DICERR_IO : err);
  return false;
}

// Returns true only for a recognised kind. *userFlag is written for versions 6, 7 and 8 alone, so
// the caller must preset it for the other kinds.
bool CSysDicFile::bGetDicKind(uint32_t* kind, uint32_t* userFlag) {
  if (!bOpen()) return false;
  // Every exit after bOpen goes through here so that the file gets closed. An earlier error is put
  // back after closing, but a failing close reports its own.
  auto finish = [this](uint32_t k, bool ok) {
    const uint32_t e = GetDicError();
    if (!bClose()) return false;
    if (!ok) {
      SetDicError(e);
      return false;
    }
    if (k == kDicKindNone) {
      DIC_CORRUPT();
      return false;
    }
    return true;
  };
  const int64_t size = nGetSize();
  if (size < 0) return finish(0, false);
  if (size == 0) {
    DIC_CORRUPT();
    return finish(0, false);
  }
  uint8_t buf[64] = {};
  // A file under 64 bytes leaves the rest of buf zero, so the comparisons below never read unset
  // bytes.
  const uint32_t n = size < 64 ? static_cast<uint32_t>(size) : 64;
  if (!bReadAt(0, buf, n)) return finish(0, false);
  uint32_t k = kDicKindNone;
  if (std::memcmp(buf, kMagicDic, 4) == 0) {
    const uint32_t version = buf[18] * 256u + buf[19];
    const uint8_t* id = buf + 8;
    if (version == 1) {
      k = IdEquals(id, "OVRA7R") ? kDicKindV1R : kDicKindV1;
    } else if (version == 4) {
      k = kDicKindV4;
    } else if (version == 6) {
      if (IdEquals(id, "OVRA10S")) {
        k = kDicKindV6;
        if (userFlag != nullptr) *userFlag = 0;
      } else if (IdEquals(id, "OVRA10U")) {
        k = kDicKindV6;
        if (userFlag != nullptr) *userFlag = 1;
      } else {
        return finish(kDicKindNone, true);
      }
    } else if (version == 7 || version == 8) {
      uint8_t ext[kExtHeaderBytes];
      if (!bReadAt(kExtHeaderOffset, ext, kExtHeaderBytes)) return finish(0, false);
      // Parses into the member ext_, replacing the extended header the object held before.
      ext_.FromImage(ext);
      k = version == 7 ? kDicKindV7 : kDicKindCurrent;
      if (userFlag != nullptr) *userFlag = ext_.IsUser() ? 1 : 0;
    }
  } else if (std::memcmp(buf, kMagicPls, 8) == 0) {
    if (GetBE16(buf + 18) == 1) k = kDicKindPls1;
  } else {
    // Comes last because it changes buf in place: both plain signatures must have been ruled out
    // before. The ranges are inclusive, so with w1 == 4 a w0 of 639 is accepted and 640 is not.
    Unscramble64(buf, 64);
    const uint32_t w0 = GetLE16(buf);
    const uint32_t w1 = GetLE16(buf + 2);
    if (w1 == 0 && w0 >= 1 && w0 <= 1919) k = kDicKindScrambled1;
    if (w1 == 4 && w0 >= 1 && w0 <= 639) k = kDicKindScrambled2;
  }
  if (kind != nullptr) *kind = k;
  return finish(k, true);
}

// On an open file the title comes from header_ in memory, which must have been filled already;
// otherwise only the main header is read.
bool CSysDicFile::bGetTitle(uint8_t* out64) {
  if (!IsOpen()) {
    bSetAccess(kDicAccessRead);
    if (!bOpen()) return false;
    if (!header_.bLoad(this, 0, kHeaderBytes)) return false;
  }
  std::memcpy(out64, header_.title, 64);
  // Forces an end, so a title that fills the field is cut to 63 bytes.
  out64[63] = 0;
  return true;
}

}  // namespace ovra::dic
