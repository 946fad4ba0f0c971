// The extent of an expression around a position of a text the morphological analyser has split
// into morphemes: a number with its counter or unit, a percentage, a word with its attached
// endings. The span finder walks from the position over neighbouring morphemes while their
// part-of-speech codes fit together, reports the span's reading and text ranges, describes it
// as one clause record and checks its content word against the dictionary.
//
// The morphemes come from the outside analyser: per morpheme a text offset and a reading
// offset (n + 1 of each, the last one the end) and the analyser's part-of-speech code (1-527:
// 1-78 content words, 79-104 and 415-455 prefix-like words, 105-150 and 456-524 suffix-like
// words, 151-379 attached words).
#pragma once

#include <cstdint>

#include "ime/core/henkan_records.h"

namespace ovra::core {

class CHenkanEngine;

class CSpanFinder {
 public:
  explicit CSpanFinder(CHenkanEngine* engine) : pEngine(engine) {}

  // Finds the span from the morpheme at text offset key (direction 1, forward) or the one
  // ending there (direction -1, backward) among the n morphemes of text (UTF-16) and reading
  // (bytes), both NUL-terminated: n + 1 text offsets (units) and reading offsets (bytes), n
  // codes. 1 when the span's content word is in the dictionary, 0 otherwise and for every
  // refusal, among them morpheme offsets that do not fit the text or the reading (out of order,
  // or past their ends). The four ranges are reported once the span is known; the clause record
  // describes the span.
  int nFindSpan(const char16_t* text, const uint8_t* reading, int n, int key,
                const int32_t* textStarts, const int32_t* yomiStarts, const int16_t* codes,
                int direction, int* yomiStartOut, int* yomiLenOut, int* textStartOut,
                int* textLenOut, BUNSETSUREC* rec);

  // The dictionary's part of speech of an analyser code of a content word (0-78; 0 none).
  static int nHinshiOfCode(int code);
  // 1 suffix-like, 2 attached or prefix-like, 4 content word.
  static int nMorphClass(int code, int previous);

  int32_t nYomiStart = 0;
  int32_t nYomiLen = 0;
  int32_t nTextStart = 0;
  int32_t nTextLen = 0;
  int16_t nHinshi = 0;
  CHenkanEngine* pEngine;

 private:
  bool bExtends(const char16_t* text, const int32_t* textStarts, const int16_t* codes, int n,
                int from, int direction) const;
  bool bLookupContent(const char16_t* text, int units, const uint8_t* yomi, int bytes);
  static void ApplyTail(BUNSETSUREC* rec, const uint8_t* tail, int n);
};

}  // namespace ovra::core
