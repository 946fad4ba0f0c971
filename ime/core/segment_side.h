// One side (left or right) of the segment pair that the pair passes examine: the segment kind it
// is looked at with and the variant record chosen for it.
#pragma once

#include <cstdint>

#include "ime/core/henkan_records.h"

namespace ovra::core {

class CHenkanContext;
class CHenkanEngine;

class CSegmentSide {
 public:
  CSegmentSide(CHenkanContext* context, CHenkanEngine* engine)
      : pContext(context), pEngine(engine) {}

  // Counts the usable variants of the side's kind at pos (word entries whose condition byte 11
  // has bit 3 do not count) and stores the count.
  int CountVariants(int pos);

  CHenkanContext* pContext;
  CHenkanEngine* pEngine;
  int16_t nKind = 0;
  int16_t nVariants = 0;
  const uint8_t* pRecord = nullptr;
};

// Readers of a segment record's bytes (SEGREC) that the pair passes share.
inline const uint8_t* SegCond(const uint8_t* r) { return r + sg::kAttr; }
// The reading after the head, 0 without a record.
inline int SegTailLen(const uint8_t* r) { return r ? int(r[sg::kLen]) - int(r[sg::kHead]) : 0; }
// The word entry the record came from, -1 without a record.
inline int SegWordId(const uint8_t* r) {
  return r ? int16_t(uint16_t(r[sg::kCand] | (r[sg::kCand + 1] << 8))) : -1;
}

// The six pair positions fall into two groups of three.
inline int PairGroup(int pos) { return pos / 3; }

}  // namespace ovra::core
