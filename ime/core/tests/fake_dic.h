// A small in-memory dictionary behind the core's dictionary link, answering the look-up commands
// the conversion road uses (reading check, search with a class condition, the registered-word
// cache as empty) the way the dictionary engine does, so that the analysis can be tested
// without dictionary files.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "ime/core/dic_link.h"

namespace ovra::core::testing {

// The 15-byte attribute record of a part-of-speech number (class bytes 10-12 and, for the
// five-row verbs, the row bit in bytes 13:14).
void HinshiAttr(int hinshi, uint8_t* attr15);

class FakeDic : public IDicLink {
 public:
  // A note of a word, as the candidate query hands it out.
  struct Note {
    uint16_t kind = 254;
    std::u16string text;
    std::vector<std::u16string> items;
  };
  struct Word {
    std::string yomi;  // reading bytes
    std::u16string hyoki;
    uint8_t attr[16] = {};
    // What the extended look-ups give besides the word: its grammar and link blocks (the third
    // record) and its two data blobs (relation codes and extra data).
    std::vector<uint8_t> grammar, link, codes, extra;
    std::vector<Note> notes;
    uint32_t serial = 0;
  };

  // Adds a word: the reading in UTF-8 half-width katakana, the written form in UTF-8.
  void Add(const std::string& yomiUtf8, const std::string& hyokiUtf8, int hinshi);
  void AddBytes(const std::string& yomi, const std::u16string& hyoki, int hinshi);
  // The word last added, to give it blocks, blobs or notes.
  Word& Last() { return words.back(); }
  // How many commands of a code arrived.
  int Count(int code) const;

  DICBOOL bDicCommand(int32_t code, DICPARAM* param) override;
  DICBOOL bDicImeCommand(int32_t code, DICPARAM* param) override;

  std::vector<Word> words;
  std::map<std::string, std::vector<int>> byYomi;
  int failCode = 0;        // a command code that fails (error failError)
  int failError = 0;
  std::vector<int> calls;  // codes received
  std::vector<DICPARAM> params;  // the blocks as they arrived
  std::vector<std::string> looked;  // readings of the reading checks and searches
  // Words of the registered-word cache (codes 274-276), with their serials.
  struct CacheWord {
    std::string yomi;
    std::u16string hyoki;
    uint8_t attr[16] = {};
    uint32_t serial = 0;
  };
  std::vector<CacheWord> cache;
  int pairTestAnswer = 0;  // what the pair test (code 264) answers
  // Text pairs of the dictionary's text table (code 294), by text code and pair number: the
  // title and the line-feed separated list, handed out big-endian as the engine does.
  void AddTextPair(int code, int pair, const std::u16string& title, const std::u16string& list);
  std::map<std::pair<int, int>, std::pair<std::string, std::string>> textPairs;

 private:
  size_t cacheCursor_ = 0;
  const std::vector<int>* searchList_ = nullptr;
  size_t cursor_ = 0;
  uint8_t cond_[16] = {};
  bool hasCond_ = false;
  const std::vector<int>* noteList_ = nullptr;
  size_t noteWord_ = 0;
  size_t noteCursor_ = 0;
  bool Collect(dic::DICCANDREC* rec, dic::DICCANDDATA* data, void* area);
  void Fill(const Word& w, size_t index, dic::DICCANDREC* rec, dic::DICCANDDATA* data, void* area);
};

// A dictionary with the words the tests' sentences need and a few that compete with them.
void AddSampleWords(FakeDic& dic);

}  // namespace ovra::core::testing
