// Small fixtures of the recogniser's tests: strokes drawn from corner lists, requests laid out
// as the palette maps them, and dictionaries made of such strokes through the real reduction.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "tools/handwriting/core/hw_types.h"
#include "tools/handwriting/core/ptn_writer.h"

namespace hw_test {

// A stroke through the given corners, a point every `step` units (as a mouse would report).
std::vector<hw::Point> Polyline(std::initializer_list<std::pair<int, int>> corners, int step = 3);

// The request bytes: header (mode, option, cell) and the strokes at +112.
std::vector<uint8_t> MakeRequest(const hw::StrokeList& strokes, uint32_t mode = 0x0FFF407F,
                                 uint32_t option = 0, int cell_w = 300, int cell_h = 300);

struct Char {
  char16_t ch;
  hw::StrokeList strokes;
};

// One sub-dictionary of the characters, reduced as the builder reduces them.
hw::PtnWriterSubDic SubDicOf(const std::vector<Char>& chars, uint32_t class_mask,
                             uint32_t flags = 0);

}  // namespace hw_test
