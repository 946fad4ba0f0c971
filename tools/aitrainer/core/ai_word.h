// The records that the learner hands to the registration client: a word (or a pair of words)
// ready for the user dictionary, and a person-name part of the current document.
#pragma once

#include <cstdint>
#include <string>

namespace ovra::ait {

// Kinds of AIWORD.
enum AiWordKind : int {
  kAiAlpha = 1,     // alphabetic word
  kAiKatakana = 2,  // katakana word
  kAiCompound = 3,  // prefix and noun, or noun and suffix
  kAiName = 4,      // surname and given name
  kAiPair = 5,      // two adjacent words of a longer compound
  kAiExample = 6,   // word, particle, word or verb
};

struct AIWORD {
  int kind = 0;
  std::string reading1;  // Shift-JIS (half-width katakana, ASCII), at most 32 bytes
  std::u16string notation1;
  int class1 = 0;  // dictionary part-of-speech class 1-41
  std::string reading2;
  std::u16string notation2;
  int class2 = 0;
  uint8_t particle[3] = {0, 0, 0};  // the particle between the words of an example
  int suffixClass = 0;              // kind 3: class of part 2 read as a word of its own
};

// Kinds of AINAMEPART.
constexpr int kNamePartSurname = 2;
constexpr int kNamePartGiven = 3;

struct AINAMEPART {
  std::string reading;  // Shift-JIS
  std::u16string notation;
  int kind = 0;  // 2 surname, 3 given name or other name part
};

// Limits of a record's parts.
constexpr size_t kAiMaxReading = 32;
constexpr size_t kAiMaxNotation = 64;

}  // namespace ovra::ait
