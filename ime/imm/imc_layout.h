// Writer-side layout of the input-context blocks (the reader-side offsets the UI shares are in
// common/imc_blocks.h): where each string of the two composition headers lives and how much
// room it has, the result-font area, the candidate list's capacity rule and the guide line's
// private area. Byte access by offset goes through Get/Put, which never assume alignment.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

#include "common/imc_blocks.h"
#include "platform/cp932.h"

namespace ovra::imm {

template <typename T>
inline T Get(const uint8_t* base, uint32_t offset) {
  T v;
  std::memcpy(&v, base + offset, sizeof v);
  return v;
}
template <typename T>
inline void Put(uint8_t* base, uint32_t offset, T v) {
  std::memcpy(base + offset, &v, sizeof v);
}

// The length of the longest prefix of a Shift-JIS text within max bytes that does not split a
// character.
inline size_t SjisPrefix(const std::string& s, size_t max) {
  size_t i = 0;
  while (i < s.size()) {
    const size_t step = platform::cp932::IsLeadByte(uint8_t(s[i])) && i + 1 < s.size() ? 2 : 1;
    if (i + step > max) break;
    i += step;
  }
  return i;
}

// One string field of a composition header: the offset of its data (from the header) and the
// capacity the writers use, in bytes.
struct CompField {
  uint32_t offset;
  uint32_t capacity;
};

// The fields of one COMPOSITIONSTRING header, with their placement.
struct CompHeaderLayout {
  uint32_t size;
  CompField readAttr, readClause, readStr, compAttr, compClause, compStr;
  CompField resultReadClause, resultReadStr, resultClause, resultStr;
  uint32_t privateSize, privateOffset;
};

// Main header at block offset 0, in the platform's code page.
constexpr CompHeaderLayout kMainHeader = {
    kCompBlockSize, {504, 202}, {908, 408}, {100, 202}, {1520, 203}, {1724, 408}, {1316, 203},
    {2336, 408},    {2132, 202}, {2948, 408}, {2744, 204}, 2952, kCompWideHeaderAt};
// UTF-16 header at block offset 3356, offsets from its start.
constexpr CompHeaderLayout kWideHeader = {
    kCompWideSize, {302, 101}, {404, 408}, {kCompWideReadStrAt, 202}, {kCompWideAttrAt, 101},
    {kCompWideClauseAt, 408}, {kCompWideStrAt, kCompWideStrCapacity}, {1732, 408}, {1528, 202},
    {2344, 408}, {kCompWideResultAt, 204}, 200, kCompWidePrivateAt};
static_assert(kCompWideHeaderAt + kWideHeader.size == kCompBlockSize);
static_assert(kCompWideHeaderAt + kCompWidePrivateAt == kCompResultFontAt);

// Result-font area (200 bytes at block offset 6108), offsets from its start.
namespace resfont {
constexpr uint32_t kSize = 200;
constexpr uint32_t kRequestB = 4;
constexpr uint32_t kRequestA = 8;
constexpr uint32_t kHint = 12;
constexpr uint32_t kFaceBytes = 16;
constexpr uint32_t kFaceOffsetField = 20;
constexpr uint32_t kAttrCount = 24;
constexpr uint32_t kAttrOffsetField = 28;
constexpr uint32_t kFaceAt = 32;
constexpr uint32_t kFaceUnits = 32;  // with the terminator
constexpr uint32_t kAttrAt = 96;
constexpr uint32_t kAttrRoom = 104;
static_assert(kAttrAt + kAttrRoom == kSize);
static_assert(kFaceAt + 2 * kFaceUnits == kAttrAt);
}  // namespace resfont

// Candidate list: the capacity M and text budget B of a fresh block, and the growth rule.
constexpr uint32_t kCandInitCapacity = 30;
constexpr uint32_t kCandInitBudget = 9040;
constexpr uint32_t kCandListHead = 84;  // 24 + 56 of trailer + 4
constexpr uint32_t ListSizeFor(uint32_t capacity, uint32_t budget) {
  return kCandListHead + 40 * capacity + budget;
}
constexpr uint32_t CandBudgetFor(uint32_t count) { return 264 * count + 1120; }
static_assert(kCandListAt + ListSizeFor(kCandInitCapacity, kCandInitBudget) == kCandBlockSize);
static_assert(kCandListAt + ListSizeFor(31, CandBudgetFor(31)) == 10772);

// Guide line private area (block offsets).
namespace guide {
constexpr uint32_t kTextAt = 28;
constexpr uint32_t kPrivateSize = 1336;
constexpr uint32_t kMaxUnits = 127;
constexpr uint32_t kMaxBytes = 255;
constexpr uint32_t kFlagAt = kGuideKindAt;  // 672
constexpr uint32_t kValue3At = 676;
constexpr uint32_t kValue2At = 680;
constexpr uint32_t kValue4At = 684;
constexpr uint32_t kValue5At = 688;
constexpr uint32_t kFirstTextAt = 692;
constexpr uint32_t kFirstTextUnits = 81;
constexpr uint32_t kSecondTextAt = 854;
constexpr uint32_t kSecondTextUnits = 81;
constexpr uint32_t kExtraTextAt = kGuideCommentTextAt;  // 1016
constexpr uint32_t kExtraTextUnits = 201;
constexpr uint32_t kDataAt = kGuideCommentIndexAt;  // 1418
constexpr uint32_t kDataBytes = 202;
constexpr uint32_t kFlagTimed = 0x8;
constexpr uint32_t kFlagDeselect = 0x100;
static_assert(kExtraTextAt + 2 * kExtraTextUnits == kDataAt);
static_assert(kDataAt + kDataBytes == kGuideLineSize);
}  // namespace guide

}  // namespace ovra::imm
