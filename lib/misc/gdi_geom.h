// Colour codes, colour blends and the geometry of gradient fills: the arithmetic of the
// library's graphics functions, apart from the regions and display contexts of the Windows
// build. Colours are 0x00BBGGRR values.
#pragma once

#include <cstddef>
#include <cstdint>

#include "lib/misc/misc_part2_api.h"

namespace misc {

// FILLSPEC: fill kind, angle, centre in percent, stop count, then the stops from byte 20.
#pragma pack(push, 1)
struct FillStop {
  int16_t position;
  uint16_t unused;
  int32_t value;
};
struct FillSpec {
  int16_t kind;
  int16_t angle;
  int32_t centre_x;
  int32_t centre_y;
  int16_t stop_count;
  uint8_t unused[6];
  FillStop stops[1];  // stop_count of them
};
#pragma pack(pop)
static_assert(sizeof(FillStop) == 8, "a stop is 8 bytes");
static_assert(offsetof(FillSpec, stops) == 20, "stops from byte 20");

// The points of FILLGEOMETRY (bytes 0-47); the stop block address follows in the record.
struct FillPoints {
  int32_t kind;
  int32_t zero;
  int32_t cx, cy;
  int32_t p[4][2];
};
static_assert(sizeof(FillPoints) == 48, "the points take 48 bytes");

// A stop block holds the count and at most this many stops (812 bytes).
constexpr int kMaxFillStops = 101;
constexpr size_t kStopBlockBytes = 4 + 8 * kMaxFillStops;

void ComputeFillGeometry(int32_t l, int32_t t, int32_t r, int32_t b, const FillSpec& spec,
                         FillPoints* out);
// Fills a stop block of kStopBlockBytes; a count above 101 is cut to 101, below 0 taken as 0.
void FillStopBlock(const FillSpec& spec, uint8_t* block);

}  // namespace misc

extern "C" {
uint32_t VXMAPI SYS_CodeToColor(uint32_t code);
uint16_t VXMAPI SYS_ColorToCode(uint32_t color);
uint32_t VXMAPI SYS_BlendColor(uint32_t a, uint32_t b, int32_t percent);
}
