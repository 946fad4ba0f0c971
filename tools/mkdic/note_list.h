// The comments of the system dictionary's words (data/notes/gen_notes.py writes the list): UTF-8,
// one comment a line, tab-separated, '#' comment lines:
//
//     reading-hex   written-form   hinshi   kind   text   [item ...]
//
// The word is named as the word list names it. kind 255 is a free-text comment (a usage note);
// 1-8 are the proofreading notes, stored as a comment whose text starts with 0x7F and the kind's
// digit (kana usage 1-3, trademark 4, misuse 5). Items are the comment's strings (replacement
// words, or the entries of a misuse note), at most five.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/dictionary/dic_types.h"

namespace ovra::mkdic {

class CDicClient;

struct NoteLine {
  std::string yomi;
  std::u16string hyoki;
  int32_t hinshi = 0;
  int32_t kind = 255;
  std::u16string text;
  std::vector<std::u16string> items;
};

// Parses one comment line; false with the reason in *error (a text or item over 64 characters,
// more than five items, a kind other than 1-8 or 255, an empty text without items).
bool bParseNoteLine(std::string_view line, NoteLine* out, std::string* error);
// The utility's flat comment record of a line.
void NoteToComment(const NoteLine& n, dic::DICCOMMENTREC* out);

struct NoteStats {
  uint64_t added = 0;
  uint64_t noWord = 0;     // the word is not in the dictionary (a partial build)
  uint64_t duplicate = 0;  // the same comment twice
  uint64_t full = 0;       // the word has five comments already
};

// Adds every comment of the list to the dictionary file open on handle (a target file handle of
// the utility commands). A damaged line or an engine failure other than the counted ones ends
// it with false and a message naming the line.
bool bAddNotes(CDicClient* e, void* handle, std::string_view list, NoteStats* stats,
               std::string* error);

}  // namespace ovra::mkdic
