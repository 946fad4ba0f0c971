// The analyser proper: cuts a UTF-16 text into sentences (after runs of 。！？ and after line
// breaks) and each sentence into morphemes by a Viterbi search over the lexicons' words and
// char.def's unknown words, scored by word costs and the connection matrix; the n best paths
// come from a best-first search backwards over the finished lattice. Whitespace between words
// costs nothing and comes out as morphemes of its own, so the morphemes of a path cover the
// sentence without gaps.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "outside/ovra13mp/core/lexicon.h"

namespace ovra::mp {

struct Morpheme {
  uint32_t start = 0;   // in units of the whole analysed text
  uint32_t length = 0;
  uint16_t code = 0;
  bool unknown = false;
  const char16_t* reading = nullptr;  // katakana in a lexicon's pool; null for none
  uint16_t readingLen = 0;
  uint16_t leftId = 0, rightId = 0;   // for the agreement tool and tests
};

struct Sentence {
  uint32_t start = 0, length = 0;
  std::vector<std::vector<Morpheme>> paths;  // best first
};

class Analyzer {
 public:
  // user may be null; both must outlive the results' readings.
  Analyzer(const SystemLexicon* system, const WordIndex* user) : sys_(system), user_(user) {}

  // text[start, start + length) is analysed; positions count from text[0].
  void Analyze(const char16_t* text, uint32_t start, uint32_t length, int maxPaths,
               std::vector<Sentence>* out) const;
  // One sentence (no cutting).
  void AnalyzeSentence(const char16_t* text, uint32_t start, uint32_t length, int maxPaths,
                       Sentence* out) const;

  bool IsSpace(char16_t c) const {
    return c == u'\r' || (sys_->CharInfo(c).mask >> sys_->header().spaceCategory) & 1u;
  }

 private:
  const SystemLexicon* sys_;
  const WordIndex* user_;
};

}  // namespace ovra::mp
