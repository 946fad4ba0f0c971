// The system dictionary's word list (data/sysdic/gen_wordlist.py writes it): UTF-8, one word a
// line, tab-separated, '#' comment lines:
//
//     reading-hex   reading   written-form   hinshi   cost
//
// reading-hex is the engine's reading (half-width katakana bytes); the readable reading and the
// cost are for people and are not used here: the list is already in the order the words are to
// be added (a reading's words are offered in the order they were added).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ovra::mkdic {

struct WordLine {
  std::string yomi;      // engine reading bytes, no terminator
  std::u16string hyoki;  // written form
  int32_t hinshi = 0;    // 1-41
};

// Reads a word list held in memory, one line at a time. Lines that carry no word (comments,
// empty lines) are passed over.
class CWordListReader {
 public:
  explicit CWordListReader(std::string_view text) : text_(text) {}

  enum class Result { kWord, kEnd, kError };
  // The next word. kError leaves a message naming the line in *error; the reader can go on
  // with the following line.
  Result Next(WordLine* out, std::string* error);
  // Number of the line last read (1-based).
  uint32_t nLine() const { return line_; }

 private:
  std::string_view text_;
  size_t pos_ = 0;
  uint32_t line_ = 0;
};

// The tab-separated fields of a line.
std::vector<std::string_view> SplitTabs(std::string_view line);
// A reading given as hex digits (the engine's reading bytes); false with the reason in *error.
bool bParseReadingHex(std::string_view hex, std::string* out, std::string* error);

// Parses one word line; false with the reason in *error.
bool bParseWordLine(std::string_view line, WordLine* out, std::string* error);

}  // namespace ovra::mkdic
