// The user lexicon "OVRA13MU.LEX": a heading and then word records appended one after another,
// so that adding a word never rewrites what is there and a reader in another process sees
// either the word or not yet.
//
//   UserLexHeader (80 bytes) | { UserLexRecord (12 bytes), surface, reading (UTF-16) }...
//
// A record cut short at the end (a write interrupted) is ignored when reading.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "outside/ovra13mp/core/lex_format.h"
#include "outside/ovra13mp/core/lexicon.h"

namespace ovra::mp {

constexpr char kUserLexMagic[8] = {'O', 'V', 'M', 'P', 'U', 'S', 'R', '1'};

struct UserLexHeader {
  char magic[8];
  uint32_t version;
  uint32_t headingLen;
  char heading[64];  // Shift-JIS, as the creator gave it
};
static_assert(sizeof(UserLexHeader) == 80);

struct UserLexRecord {
  uint16_t surfaceLen;
  uint16_t readingLen;
  uint16_t code;
  uint16_t leftId;
  uint16_t rightId;
  int16_t cost;
};
static_assert(sizeof(UserLexRecord) == 12);

// The words of one user lexicon file, sorted for the analyser.
struct UserLexicon {
  std::string heading;
  std::vector<LexEntry> entries;
  std::u16string pool;
  uint32_t maxSurface = 0;
  WordIndex index;

  // False with a message for a file that is no user lexicon.
  bool Parse(const std::string& bytes, std::string* error);
};

std::string UserLexiconImage(const std::string& heading);
std::string UserLexiconRecord(const std::u16string& surface, const std::u16string& reading,
                              uint16_t code, const LexCodeDefault& ids);

}  // namespace ovra::mp
