// The word-relation step of the system dictionary's build: after the words are in, the
// relation codes, extra data (topic and unit codes) and grammar blocks (case frames) of
// data/relations/word_relations.tsv go onto their words, and the partner words of its
// collocations are added as the words' examples, all through the engine's utility commands on
// the file being built.
//
// Table lines (UTF-8, '#' comment lines), tab-separated:
//   W  reading-hex  written  hinshi  codes-hex  extra-hex  grammar-hex
//   P  reading-hex  written  hinshi  reading-hex  written  hinshi  code-hex (3 bytes)
// A word the dictionary does not hold (the list was cut with --only, or the word was refused)
// is skipped and counted; a malformed line fails the build before anything is written.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/dictionary/dic_param.h"

namespace ovra::mkdic {

class CDicClient;

struct RelationKey {
  std::string yomi;
  std::u16string hyoki;
  int32_t hinshi = 0;
};

struct RelationLine {
  bool pair = false;  // P line (else W)
  RelationKey word, partner;
  std::string codes, extra, grammar;  // W lines
  std::string code;                   // P lines: 3 bytes
};

struct RelationStats {
  uint64_t words = 0, pairs = 0;  // attached
  uint64_t missing = 0;           // lines whose word the dictionary lacks
};

// Parses the whole table; false with a message naming the line.
bool bParseRelations(std::string_view text, std::vector<RelationLine>* out, std::string* error);

// Attaches the table's data through handle (a target file opened for writing). False with a
// message on a refusal other than a missing word.
bool bAddWordRelations(CDicClient* e, dic::DICUTHANDLE* handle,
                       const std::vector<RelationLine>& lines, RelationStats* stats,
                       std::string* error);

}  // namespace ovra::mkdic
