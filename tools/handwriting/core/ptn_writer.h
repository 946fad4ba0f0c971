// Writes pattern dictionary files: sub-dictionaries of templates filed in buckets. Used by the
// builder ovra13ptn and by the tests, which make small dictionaries of their own.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/handwriting/core/hw_types.h"

namespace hw {

struct PtnWriterTemplate {
  uint16_t code;
  std::vector<std::array<int8_t, 4>> segs;
};

struct PtnWriterSubDic {
  uint32_t class_mask = 0;
  uint32_t flags = 0;
  // Templates by bucket (0-20); within a bucket in the order given.
  std::vector<PtnWriterTemplate> buckets[21];
};

// A template from a segment set; false when a coordinate does not fit a signed byte.
bool PtnTemplateFromSegs(uint16_t code, const STROKESEGS& s, PtnWriterTemplate* out);
// The bucket of a template: min(strokes − 1, 20), 0 for none.
int PtnBucketFor(int strokes);

std::vector<uint8_t> PtnBuildSubDic(const PtnWriterSubDic& d);
// The whole file; the user-dictionary layout (consecutive sub-dictionaries) is the same bytes
// with offsets that happen to be consecutive, so one writer serves both.
std::vector<uint8_t> PtnBuildFile(const std::vector<PtnWriterSubDic>& dics);

}  // namespace hw
