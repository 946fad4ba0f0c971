// The recogniser core: template matching by segment correspondence, the candidate list and the
// scores.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/handwriting/core/hw_types.h"
#include "tools/handwriting/core/ptn_dictionary.h"

namespace hw {

constexpr int16_t kNoScore = 0x7FFF;

// The correspondence of one input segment set with one template.
struct MATCHMAP {
  int8_t input_map[kMaxSegments][2];     // first, last template segment; -1 none, -2 absorbed
  int8_t template_map[kMaxSegments][2];  // first, last input segment
  int16_t template_cost[kMaxSegments][2];  // endpoint distance, shape difference; -1 none
  int16_t input_unmatched;                 // c8
  int16_t template_unmatched;              // c6
  int16_t extra;                           // c10
};

struct MATCHCOST {
  int16_t c0, c2, c4, c6, c8, c10;
};

struct HWCANDIDATE {
  int16_t score;
  uint16_t code;
  int16_t template_strokes;
  int16_t template_segments;
  int16_t dic_kind;
  uint32_t class_mask;
  uint32_t dic_flags;
  int16_t template_ordinal;
  const PTNDICENTRY* dic;
  const uint8_t* template_ref;
  MATCHMAP map;
};

constexpr int kCandidateSlots = 11;
struct HWCANDLIST {
  HWCANDIDATE slot[kCandidateSlots];
};

struct ChainResult {
  int total, endpoint, shape;
};

// Chain cost of n consecutive input segments against m consecutive template segments.
ChainResult TegakiChainCost(const int16_t (*in)[4], int n, const int16_t (*tp)[4], int m);

// Curved runs compared as staircases: the axis-parallel steps a chain of segment vectors makes,
// grouped while neither coordinate turns back. sense is +1 (counter-clockwise) or -1.
struct StairStep {
  int x, y;  // one of them is 0
};
std::vector<StairStep> TegakiStaircase(const int16_t (*segs)[4], int n, int sense);
// Template and input staircases from their start points: endpoint part, shape part, total.
ChainResult TegakiCompareStaircases(int tx, int ty, const std::vector<StairStep>& tsteps, int ix,
                                    int iy, const std::vector<StairStep>& isteps);
// Run marks of the template segments (2/-2 start, 1/-1 inside, 3/-3 end, 0 none) where the
// curved runs of template and input agree under the map, after the clean-up.
void TegakiCurlRuns(const STROKESEGS& t, const int8_t* tmarks, const STROKESEGS& in,
                    const int8_t* imarks, const MATCHMAP& map, int8_t* runs);

// The input with its derived values, computed once per request.
struct MatchInput {
  STROKESEGS segs;
  int16_t len[kMaxSegments];
  int16_t stroke_of[kMaxSegments];
  int total;
};
void PrepareInput(MatchInput* in);

// Raw distance of a template (0x7FFF: no match); fills *map.
int TegakiTemplateCost(const MatchInput& in, const STROKESEGS& t, MATCHMAP* map);

void EmptyCandidates(HWCANDLIST* list);
void TegakiMatchDic(const MatchInput& in, const PTNDICENTRY& e, HWCANDLIST* list);
// The first bucket scanned for an input of this many strokes (the scan runs up to 20).
int TegakiFirstBucket(int input_strokes);
// Whether a template's segment count is close enough to the input's to be compared.
bool TegakiPreFilter(int in_strokes, int in_segs, int t_strokes, int t_segs);

// Raw distance to score for the request's stroke count n.
int TegakiScaleScore(int raw, int n);
void TegakiScaleScores(HWCANDLIST* list, int n);

// The whole core: reduction, every selected sub-dictionary, the rule checks, the scores.
void TegakiMatchAll(const StrokeList& strokes, const std::vector<const PTNDICENTRY*>& sel,
                    HWCANDLIST* list, STROKESTATS* stats, int n, MatchInput* input_out);

}  // namespace hw
