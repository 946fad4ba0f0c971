// The user lexicon "OVRA13MU.LEX": a heading and then word records appended one after another,
// so that adding a word never rewrites what is there and a reader in another process sees
// either the word or not yet.
//
//   UserLexHeader (80 bytes) | { UserLexRecord (12 bytes), surface, reading (UTF-16) }...
//
// A record cut short at the end (a write interrupted) is ignored when reading; any other record
// that breaks what the writer guarantees (lengths 1-255, a code a user word may have, context
// ids inside the system lexicon's matrix) refuses the whole file, since the analyser indexes
// the connection matrix with those ids unchecked.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "outside/ovra13mp/core/lex_format.h"
#include "outside/ovra13mp/core/lexicon.h"

namespace ovra::mp {

constexpr char kUserLexMagic[8] = {'O', 'V', 'M', 'P', 'U', 'S', 'R', '1'};
constexpr uint16_t kMaxUserWordUnits = 255;  // written form and reading alike
constexpr uint16_t kMaxUserCode = 78;        // part-of-speech codes 1..78 only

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

  // False with a message for a file that is no user lexicon or a damaged one.
  bool Parse(const std::string& bytes, std::string* error);
  // False with a message when a word's context ids fall outside the system lexicon's
  // connection matrix. The ids can only be checked against the system lexicon they are used
  // with, which may be appended before or after this one.
  bool FitsSystem(const SystemLexicon& system, std::string* error) const;
};

std::string UserLexiconImage(const std::string& heading);
std::string UserLexiconRecord(const std::u16string& surface, const std::u16string& reading,
                              uint16_t code, const LexCodeDefault& ids);

}  // namespace ovra::mp
