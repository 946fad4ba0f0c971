// Word rules consulted by the clause review, the re-analysis and the segmentation: stretches of
// reading (phrases) where a word of a class deserves a second look, and the word a rule offers
// there. Readings are zero-terminated half-width katakana bytes; written forms UTF-16. Each
// table ends with a record whose phrase is empty. What the class, span, group and rule numbers
// mean is up to the passes that read them.
#pragma once

#include <cstdint>

namespace ovra::core {

struct WORDRULE1 {
  const char* phrase;
  const char* reading;
  const char16_t* written;
  uint8_t wordClass;
  uint16_t span;   // 1-3
  uint16_t group;  // 1-24
};

// An alternative word of a rule of table 2 (a list ends with empty strings and class word 0).
struct WORDALT {
  const char* reading;
  const char16_t* written;
  uint32_t classWord;  // high 16 bits span, low 16 bits word class
};

struct WORDRULE2 {
  const char* phrase;
  const char* reading;
  const char16_t* written;
  uint32_t classWord;
  uint32_t rule;
  const WORDALT* alternatives;
};

struct WORDRULE3 {
  const char* phrase;
  const char* reading;
  const char16_t* written;
  uint32_t classWord;
  uint32_t rule;
};

constexpr int kWordRules1Count = 66;
constexpr int kWordRules2Count = 3;
constexpr int kWordRules3Count = 8;

extern const WORDRULE1 kWordRules1[kWordRules1Count + 1];
extern const WORDRULE2 kWordRules2[kWordRules2Count + 1];
extern const WORDRULE3 kWordRules3[kWordRules3Count + 1];

}  // namespace ovra::core
