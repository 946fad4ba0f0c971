// The two mode words of OVRALIB (OVL_SetConvMode / OVL_SetSubMode and their getters) over an
// input context's conversion and sentence words. The callers speak of what a field takes:
//   conversion mode word: 1 = Japanese input, with the user's own romaji or kana input (the
//                         context's ROMAN bit is never touched); 0 = off (half-width letters
//                         straight through);
//   sub mode word:        0 = hiragana with kanji conversion, 1 = hiragana without conversion
//                         (the module's fixed input), 3 = half-width letters.
// The module reads a conversion word without NATIVE as letters, and a sentence word of 0 as
// fixed input of the character kind the conversion word names; the sentence word otherwise
// picks its conversion mode, so the last non-zero one is kept and given back.
//
// A context keeps the words its callers set for as long as its conversion and sentence words
// stay as they were left; a change by the user (or by anybody else) makes the getters read the
// words again from the context. A caller that puts back the words a setter answered gets the
// context's earlier conversion and sentence words back exactly (katakana, full-width letters and
// the code and symbol modes included), not only their meaning.
//
// Portable: the DLL keeps one COvlModeWords per context and applies what it answers.
#pragma once

#include <cstdint>

namespace ovra::ovl {

// The context as IMM32 shows it.
struct OVLIMMWORDS {
  uint32_t conversion = 0;
  uint32_t sentence = 0;
  bool open = false;
  bool operator==(const OVLIMMWORDS& o) const {
    return conversion == o.conversion && sentence == o.sentence;
  }
};

constexpr int kOvlConvOff = 0;
constexpr int kOvlConvOn = 1;
constexpr int kOvlSubKanji = 0;
constexpr int kOvlSubHiragana = 1;
constexpr int kOvlSubLetters = 3;

// What the words mean on a context that nobody set them on: Japanese input when the module takes
// it (NATIVE) or the input method is open; hiragana with or without conversion, or letters.
void OvlReadModeWords(const OVLIMMWORDS& now, int* conv, int* sub);
// The conversion and sentence words for a pair of words; phrase is the sentence word to use
// when kanji conversion comes back after fixed input. A sub mode word other than 0, 1 and 3
// leaves the context's words as they are.
OVLIMMWORDS OvlImmWordsFor(int conv, int sub, const OVLIMMWORDS& now, uint32_t phrase);

class COvlModeWords {
 public:
  int GetConv(const OVLIMMWORDS& now);
  int GetSub(const OVLIMMWORDS& now);
  // A setter: *previous gets the word it replaces, the result is what the context should hold
  // (its open status unchanged). Call Applied with what the context then holds.
  OVLIMMWORDS SetConv(int value, const OVLIMMWORDS& now, int* previous);
  OVLIMMWORDS SetSub(int value, const OVLIMMWORDS& now, int* previous);
  void Applied(const OVLIMMWORDS& held);

 private:
  void Refresh(const OVLIMMWORDS& now);
  OVLIMMWORDS Set(int COvlModeWords::*word, int value, const OVLIMMWORDS& now, int* previous);
  OVLIMMWORDS Target(const OVLIMMWORDS& now) const;

  bool set_ = false;        // conv_/sub_ were set by a caller and held_ is what that left
  int conv_ = 0;
  int sub_ = 0;
  OVLIMMWORDS held_;
  // The context before the callers first changed it, and the words it read as then.
  bool memo_ = false;
  int memoConv_ = 0;
  int memoSub_ = 0;
  OVLIMMWORDS memoWords_;
  uint32_t phrase_ = 0;  // the last non-zero sentence word seen
};

}  // namespace ovra::ovl
