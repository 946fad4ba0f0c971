// Compiles mecab-ipadic (its CSV word files, matrix.def, char.def and unk.def, all EUC-JP) and
// the part-of-speech code table into the bytes of the system lexicon "OVRA13MP.LEX".
#pragma once

#include <cstdint>
#include <string>

#include "outside/ovra13mp/core/pos_table.h"

namespace ovra::mp {

// EUC-JP (JIS X 0208 and half-width katakana) to UTF-16 through code page 932; anything else
// becomes U+30FB.
std::u16string DecodeEucJp(const std::string& bytes);

struct CompileStats {
  uint32_t words = 0;
  uint32_t unknownEntries = 0;
  uint32_t unclassified = 0;  // words no rule of the code table matched (code 0)
};

// Reads the folder and builds the lexicon image. False with a message on a missing or
// malformed file.
bool CompileLexicon(const std::string& ipadicDir, const PosTable& table, std::string* image,
                    CompileStats* stats, std::string* error);

}  // namespace ovra::mp
