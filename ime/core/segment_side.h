// One side (left or right) of the segment pair that the pair passes examine: the segment kind it
// is looked at with and the variant record chosen for it.
#pragma once

#include <cstdint>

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

}  // namespace ovra::core
