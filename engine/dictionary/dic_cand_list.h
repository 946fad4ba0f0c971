// CDicCandList: the merged candidate list of a dictionary set for one reading. It holds 16-bit
// candidate ids in offering order:
//   bits 0-9  the word's index in its dictionary's reading-entry list
//   bits 10-13 the dictionary number (1 system, 2-5 auxiliary 1-4, 6 user)
//   bit 14    joined with the next id (the same word in another dictionary); a group is a run
//             of ids with bit 14 closed by one without it, its first id the group leader
//   bit 15    hidden (taken over from the user dictionary's order-table mark)
#pragma once

#include <cstdint>
#include <vector>

#include "engine/dictionary/dic_types.h"

namespace ovra::dic {

constexpr uint16_t kCandJoined = 0x4000;
constexpr uint16_t kCandHidden = 0x8000;
constexpr uint16_t kCandIdMask = 0x3FFF;
constexpr int kDicNoSystem = 1;
constexpr int kDicNoUser = 6;

inline uint16_t MakeCandId(uint32_t index, int dicno) {
  return static_cast<uint16_t>((index & 0x3FF) | (static_cast<uint32_t>(dicno) << 10));
}
inline int CandDicNo(uint32_t id) { return static_cast<int>((id >> 10) & 0xF); }
inline uint32_t CandIndex(uint32_t id) { return id & 0x3FF; }

class CDicCandList {
 public:
  CDicCandList() { reading_[0] = 0; }

  void Clear();  // invalid: no reading, no ids
  bool bSameReading(const uint8_t* reading) const;
  void SetReading(const uint8_t* reading);
  const uint8_t* Reading() const { return reading_; }

  uint32_t nCount() const { return static_cast<uint32_t>(ids_.size()); }
  uint16_t nGet(uint32_t pos) const { return pos < ids_.size() ? ids_[pos] : 0xFFFF; }
  void Set(uint32_t pos, uint16_t id) {
    if (pos < ids_.size()) ids_[pos] = id;
  }
  // Growth in steps of 512; an allocation failure leaves the list as it was (FALSE).
  bool bAppend(uint16_t id);
  bool bInsert(uint32_t pos, uint16_t id);
  // First position whose low 14 bits equal the id's; -1 when absent.
  int32_t nFind(uint32_t id) const;
  // The position after the first id at or behind pos without bit 14; -1 when none.
  int32_t nGroupEnd(uint32_t pos) const;
  // First position of the group that holds position pos.
  uint32_t nGroupStart(uint32_t pos) const;
  // The id, with its bits, at the first position of the group that holds the id (0xFFFF when
  // absent).
  uint16_t nLeader(uint32_t id) const;
  // Moves the whole group that holds the id so that it starts at p (p at or before its start).
  bool bMoveGroup(uint32_t p, uint32_t id);
  // Inserts new_id after the id (and after the user-dictionary ids of the same group that
  // directly follow it), joining the id's group.
  bool bJoinAfter(uint16_t new_id, uint32_t id);

 private:
  bool bReserveFor(size_t n);

  uint8_t reading_[kMaxYomiBytes + 2];
  std::vector<uint16_t> ids_;
};

}  // namespace ovra::dic
