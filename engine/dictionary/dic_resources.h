// The engine's built-in resources, compiled into the library (the same bytes in every build):
//   RESDICHINSISTRING  492 bytes: 41 part-of-speech names, 12 bytes each, Shift-JIS, zero-filled
//   RESDOUBLE          512 bytes: 256 big-endian 16-bit collation codes, one per reading byte
//   RESBLOCKINFO     7,504 bytes: 469 keys of 16 bytes, the first readings of the initial blocks
//                               of a new user dictionary, ascending byte order, the last key
//                               all zero
//   RESCMNHEADER       128 bytes: the header template of a new dictionary ("DIC", product id
//                               "OVRA13" at 8, byte 31 = 1, the fixed stamp at 60-63)
// A loader never fails here; callers keep their "missing resource" paths (error 0) all the same.
#pragma once

#include <cstdint>

#include "engine/dictionary/dic_types.h"

namespace ovra::dic {

struct DicResource {
  const uint8_t* pData;  // null when the resource cannot be had
  uint32_t nSize;
};

constexpr uint32_t kResHinshiStringSize = 492;
constexpr uint32_t kResDoubleSize = 512;
constexpr uint32_t kResBlockKeyCount = 469;  // 468 keys and the all-zero end key
constexpr uint32_t kResBlockInfoSize = kResBlockKeyCount * 16;
constexpr uint32_t kResCmnHeaderSize = 128;

DicResource LoadResDicHinshiString();
DicResource LoadResDouble();
DicResource LoadResBlockInfo();
DicResource LoadResCmnHeader();

// DICCMD_GETHINSHINAMES: sets error 0 first, then fills 41 entries (code n, name of code n).
bool bGetHinshiNames(DICHINSHINAME table[41]);

}  // namespace ovra::dic
