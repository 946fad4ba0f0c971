// MORPHREQ: the 8,212-byte analysis request of the morphological-analysis client, one
// definition for the module that sends it and the client library that fills it. The module
// allocates it zeroed, fills the text and the positions, and the client's block analysis fills
// the reading and the unit arrays.
//
//   0     text (UTF-16, at most 512 units, zero-terminated)     1026 reading (multibyte)
//   2052  text start of each unit (count + 1 x 32 bits)          4100 reading start of each unit
//   6148  class of each unit (count x 16 bits)                   7172 unit count
//   7176  caret in units                                         7180 fourth array (count + 1
//   x 16 bits)   8204 composition length in units   8208 byte offset of the text in the host's
#pragma once

#include <cstddef>
#include <cstdint>

namespace ovra {

#pragma pack(push, 1)
struct MORPHREQ {
  char16_t text[513];
  char reading[1026];
  int32_t textStart[512];
  int32_t readingStart[512];
  uint16_t unitClass[512];
  int32_t count;
  int32_t caret;
  uint16_t fourth[512];
  int32_t compLength;
  int32_t textOffset;
};
#pragma pack(pop)

static_assert(sizeof(MORPHREQ) == 8212);
static_assert(offsetof(MORPHREQ, reading) == 1026);
static_assert(offsetof(MORPHREQ, textStart) == 2052);
static_assert(offsetof(MORPHREQ, readingStart) == 4100);
static_assert(offsetof(MORPHREQ, unitClass) == 6148);
static_assert(offsetof(MORPHREQ, count) == 7172);
static_assert(offsetof(MORPHREQ, caret) == 7176);
static_assert(offsetof(MORPHREQ, fourth) == 7180);
static_assert(offsetof(MORPHREQ, compLength) == 8204);
static_assert(offsetof(MORPHREQ, textOffset) == 8208);

// The arrays hold 512 entries and the client writes count + 1 of them, so a usable count is
// at most 511; a larger count the client reports is taken as 511.
constexpr int32_t kMorphMaxUnits = 511;

}  // namespace ovra
