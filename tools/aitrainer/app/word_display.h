// The text the running dialog shows for a registered word: the written form, the compound's two
// parts, or an example as its two words joined by their particle, each with the ending of its
// part of speech.
#pragma once

#include <string>

#include "tools/aitrainer/core/ai_word.h"

namespace ovra::ai {

// The ending of a part-of-speech class (the reading, half-width katakana, decides classes 34
// and 35).
std::u16string PartOfSpeechEnding(int hinshi, const std::string& reading);
// The particle of an example from its flag bytes (" が " … " も ", a single space otherwise).
std::u16string ExampleParticle(const uint8_t flags[3]);
std::u16string WordDisplayText(const ait::AIWORD& word);
// The kind's name shown beside the word.
std::u16string WordKindName(int kind);

}  // namespace ovra::ai
