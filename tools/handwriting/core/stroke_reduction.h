// The reduction of written strokes to segments: resampling, statistics and normalisation,
// feature points and four simplification passes. The pattern dictionary's templates are made
// by this very code (ovra13ptn), so every threshold and truncation here is part of the data.
#pragma once

#include "tools/handwriting/core/hw_types.h"

namespace hw {

int TegakiDirection(int dx, int dy);  // 0-359, counter-clockwise, y upward
int TegakiTurn(int ax, int ay, int bx, int by);

struct ReductionParams {
  int direction_tolerance;
  int chord_threshold;
};
constexpr ReductionParams kMainReduction{48, 210};
constexpr ReductionParams kFineReduction{30, 16};

// n: the stroke count that sets the resampling step (the copy's count, one-point strokes
// included). stats may be null.
void TegakiReduce(const StrokeList& strokes, int n, const ReductionParams& p, STROKESTATS* stats,
                  STROKESEGS* out);

inline void TegakiExtractSegments(const StrokeList& strokes, int n, STROKESTATS* stats,
                                  STROKESEGS* out) {
  TegakiReduce(strokes, n, kMainReduction, stats, out);
}
inline void TegakiExtractFine(const StrokeList& strokes, int n, STROKESEGS* out) {
  TegakiReduce(strokes, n, kFineReduction, nullptr, out);
}

// Exposed for the tests.
StrokeList TegakiResample(const StrokeList& strokes, int n);

}  // namespace hw
