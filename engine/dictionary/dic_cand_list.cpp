/*
 * Keeps candidate ids in a flat vector where grouping exists only as the joined bit of
 * neighbouring entries, so whatever inserts or moves an id must leave those bits consistent.
 * Lookups go through nFind, whose position feeds the group walks, the leader query, the group move
 * and the join. The reading is stored beside the ids and tells a caller whether the list still
 * fits a request.
 */
#include "engine/dictionary/dic_cand_list.h"

#include <cstring>
#include <new>

namespace ovra::dic {

namespace {

// Stops at a zero, the end byte or the length limit, so readings compare equal whichever way they
// are terminated.
uint32_t PlainLen(const uint8_t* r) {
  uint32_t n = 0;
  while (n < kMaxYomiBytes && r[n] != 0 && r[n] != kYomiEndByte) ++n;
  return n;
}

}  // namespace

void CDicCandList::Clear() {
  reading_[0] = 0;
  ids_.clear();
}

bool CDicCandList::bSameReading(const uint8_t* reading) const {
  // A cleared list matches nothing, not even an empty reading.
  if (reading_[0] == 0) return false;
  const uint32_t n = PlainLen(reading);
  return PlainLen(reading_) == n && std::memcmp(reading_, reading, n) == 0;
}

void CDicCandList::SetReading(const uint8_t* reading) {
  const uint32_t n = PlainLen(reading);
  std::memcpy(reading_, reading, n);
  reading_[n] = 0;
}

bool CDicCandList::bReserveFor(size_t n) {
  if (n <= ids_.capacity()) return true;
  try {
    // Rounds up to a multiple of 512: n = 513 gives 1024. The push_back or insert that follows
    // then needs no allocation.
    ids_.reserve((n + 511) / 512 * 512);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

bool CDicCandList::bAppend(uint16_t id) {
  if (!bReserveFor(ids_.size() + 1)) return false;
  ids_.push_back(id);
  return true;
}

bool CDicCandList::bInsert(uint32_t pos, uint16_t id) {
  if (pos > ids_.size()) return false;
  if (!bReserveFor(ids_.size() + 1)) return false;
  ids_.insert(ids_.begin() + pos, id);
  return true;
}

int32_t CDicCandList::nFind(uint32_t id) const {
  const uint16_t key = static_cast<uint16_t>(id & kCandIdMask);
  for (size_t i = 0; i < ids_.size(); ++i) {
    if ((ids_[i] & kCandIdMask) == key) return static_cast<int32_t>(i);
  }
  return -1;
}

int32_t CDicCandList::nGroupEnd(uint32_t pos) const {
  for (size_t i = pos; i < ids_.size(); ++i) {
    if ((ids_[i] & kCandJoined) == 0) return static_cast<int32_t>(i + 1);
  }
  return -1;
}

uint32_t CDicCandList::nGroupStart(uint32_t pos) const {
  while (pos > 0 && pos <= ids_.size() && (ids_[pos - 1] & kCandJoined) != 0) --pos;
  return pos;
}

uint16_t CDicCandList::nLeader(uint32_t id) const {
  const int32_t pos = nFind(id);
  if (pos < 0) return 0xFFFF;
  return ids_[nGroupStart(static_cast<uint32_t>(pos))];
}

bool CDicCandList::bMoveGroup(uint32_t p, uint32_t id) {
  const int32_t pos = nFind(id);
  if (pos < 0) return false;
  const uint32_t start = nGroupStart(static_cast<uint32_t>(pos));
  int32_t end = nGroupEnd(start);
  if (end < 0) end = static_cast<int32_t>(ids_.size());  // an unclosed run ends the list
  // From here p lies before the group, so erasing the group does not shift p.
  if (p >= start) return true;
  std::vector<uint16_t> group(ids_.begin() + start, ids_.begin() + end);
  ids_.erase(ids_.begin() + start, ids_.begin() + end);
  ids_.insert(ids_.begin() + p, group.begin(), group.end());
  return true;
}

bool CDicCandList::bJoinAfter(uint16_t new_id, uint32_t id) {
  const int32_t pos = nFind(id);
  if (pos < 0) return false;
  uint32_t at = static_cast<uint32_t>(pos) + 1;
  // Stay inside the id's group: only user ids that the group still holds are passed over.
  while (at < ids_.size() && (ids_[at - 1] & kCandJoined) != 0 &&
         CandDicNo(ids_[at]) == kDicNoUser)
    ++at;
  // Joining 0x0803 to 0x0401 in {0x4401, 0x1802} passes the user id and gives {0x4401, 0x5802,
  // 0x0803}: the newcomer inherits the closing role and its predecessor gains bit 14.
  uint16_t add = new_id;
  if ((ids_[at - 1] & kCandJoined) != 0) {
    add = static_cast<uint16_t>(add | kCandJoined);
  } else {
    add = static_cast<uint16_t>(add & ~kCandJoined);
  }
  if (!bInsert(at, add)) return false;
  ids_[at - 1] = static_cast<uint16_t>(ids_[at - 1] | kCandJoined);
  return true;
}

}  // namespace ovra::dic
