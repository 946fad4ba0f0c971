#include "lib/text/txi_vertical.h"

#include <algorithm>
#include <iterator>

namespace ovra::text {

namespace {

struct Row {
  char16_t u;
  char16_t presentation;
  VerticalFallback fallback;
};

using VF = VerticalFallback;

// Sorted by u.
constexpr Row kRows[] = {
    {0x2010, 0, VF::kTurned},       // hyphen
    {0x2013, 0xFE32, VF::kTurned},  // en dash
    {0x2014, 0xFE31, VF::kTurned},  // em dash
    {0x2015, 0, VF::kTurned},       // horizontal bar
    {0x2025, 0xFE30, VF::kTurned},  // two-dot leader
    {0x2026, 0xFE19, VF::kTurned},  // ellipsis
    {0x3001, 0xFE11, VF::kShifted},  // ideographic comma
    {0x3002, 0xFE12, VF::kShifted},  // ideographic full stop
    {0x3008, 0xFE3F, VF::kTurned},
    {0x3009, 0xFE40, VF::kTurned},
    {0x300A, 0xFE3D, VF::kTurned},
    {0x300B, 0xFE3E, VF::kTurned},
    {0x300C, 0xFE41, VF::kTurned},
    {0x300D, 0xFE42, VF::kTurned},
    {0x300E, 0xFE43, VF::kTurned},
    {0x300F, 0xFE44, VF::kTurned},
    {0x3010, 0xFE3B, VF::kTurned},
    {0x3011, 0xFE3C, VF::kTurned},
    {0x3014, 0xFE39, VF::kTurned},
    {0x3015, 0xFE3A, VF::kTurned},
    {0x3016, 0xFE17, VF::kTurned},
    {0x3017, 0xFE18, VF::kTurned},
    {0x3018, 0, VF::kTurned},
    {0x3019, 0, VF::kTurned},
    {0x301C, 0, VF::kTurned},  // wave dash
    {0x3041, 0, VF::kShifted},
    {0x3043, 0, VF::kShifted},
    {0x3045, 0, VF::kShifted},
    {0x3047, 0, VF::kShifted},
    {0x3049, 0, VF::kShifted},
    {0x3063, 0, VF::kShifted},
    {0x3083, 0, VF::kShifted},
    {0x3085, 0, VF::kShifted},
    {0x3087, 0, VF::kShifted},
    {0x308E, 0, VF::kShifted},
    {0x3095, 0, VF::kShifted},
    {0x3096, 0, VF::kShifted},
    {0x30A1, 0, VF::kShifted},
    {0x30A3, 0, VF::kShifted},
    {0x30A5, 0, VF::kShifted},
    {0x30A7, 0, VF::kShifted},
    {0x30A9, 0, VF::kShifted},
    {0x30C3, 0, VF::kShifted},
    {0x30E3, 0, VF::kShifted},
    {0x30E5, 0, VF::kShifted},
    {0x30E7, 0, VF::kShifted},
    {0x30EE, 0, VF::kShifted},
    {0x30F5, 0, VF::kShifted},
    {0x30F6, 0, VF::kShifted},
    {0x30FC, 0, VF::kTurned},        // long vowel mark
    {0xFF08, 0xFE35, VF::kTurned},
    {0xFF09, 0xFE36, VF::kTurned},
    {0xFF0C, 0xFE10, VF::kShifted},  // full-width comma
    {0xFF0D, 0, VF::kTurned},        // full-width hyphen-minus
    {0xFF0E, 0, VF::kShifted},       // full-width full stop
    {0xFF1A, 0xFE13, VF::kTurned},   // full-width colon
    {0xFF1B, 0xFE14, VF::kTurned},   // full-width semicolon
    {0xFF1D, 0, VF::kTurned},        // full-width equals sign
    {0xFF3B, 0xFE47, VF::kTurned},
    {0xFF3D, 0xFE48, VF::kTurned},
    {0xFF5B, 0xFE37, VF::kTurned},
    {0xFF5D, 0xFE38, VF::kTurned},
    {0xFF5E, 0, VF::kTurned},  // full-width tilde
};

bool IsSmallKatakanaExtension(char16_t u) { return u >= 0x31F0 && u <= 0x31FF; }

bool IsStopOrComma(char16_t u) { return u == 0x3001 || u == 0x3002 || u == 0xFF0C || u == 0xFF0E; }

}  // namespace

VerticalForm VerticalFormOf(char16_t u) {
  if (IsSmallKatakanaExtension(u)) return {0, VF::kShifted};
  const Row* end = std::end(kRows);
  const Row* row = std::lower_bound(std::begin(kRows), end, u,
                                    [](const Row& r, char16_t v) { return r.u < v; });
  if (row == end || row->u != u) return {0, VF::kUpright};
  return {row->presentation, row->fallback};
}

bool NeedsVerticalForms(const char16_t* text, int count) {
  // Every character with a presentation form has a fallback too.
  for (int i = 0; i < count; ++i) {
    if (VerticalFormOf(text[i]).fallback != VF::kUpright) return true;
  }
  return false;
}

void VerticalShift(char16_t u, int32_t em, int32_t* right, int32_t* up) {
  *right = *up = 0;
  if (VerticalFormOf(u).fallback != VF::kShifted) return;
  // The stop and the comma sit in the lower left quarter of a horizontal cell, a little in
  // from its sides: nine sixteenths bring them to the same place in the upper right one.
  int32_t d = IsStopOrComma(u) ? em * 9 / 16 : em / 8;
  *right = d;
  *up = d;
}

}  // namespace ovra::text
