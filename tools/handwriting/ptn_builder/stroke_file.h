// The builder's input: one character a line, "code<TAB>class<TAB>flags<TAB>strokes", strokes
// separated by '|', points "x,y" separated by spaces (pad coordinates, y downward).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/handwriting/core/hw_types.h"

namespace hw {

struct StrokeFileEntry {
  uint16_t code;
  uint32_t class_mask;
  uint32_t flags;
  StrokeList strokes;
};

// false with *error naming the line when a line does not parse.
bool ParseStrokeFile(const std::string& text, std::vector<StrokeFileEntry>* out,
                     std::string* error);
// Reads and parses the file at `path` (the build's stroke lists); false when it cannot be read
// or does not parse.
bool ReadStrokeFile(const std::string& path, std::vector<StrokeFileEntry>* out,
                    std::string* error);

struct BuildReport {
  int templates = 0;
  int clamped = 0;  // templates with a coordinate cut to a signed byte
  int variants = 0;  // of the templates, straightened kanji
};

// The pattern dictionary of the entries: one sub-dictionary per (class mask, flags), in the
// order of their first entry; every template made by the recogniser's own reduction. Then, in
// a sub-dictionary of their own (flag kDicFlagVariants), the frequent kanji once more with every
// stroke drawn straight from its start to its end, where that changes their segments and gives
// no shape of a kana, digit, letter or symbol.
std::vector<uint8_t> BuildPatternDictionary(const std::vector<StrokeFileEntry>& entries,
                                            BuildReport* report);

}  // namespace hw
