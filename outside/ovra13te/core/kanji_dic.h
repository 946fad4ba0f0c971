// The kanji dictionary "OVRA13.dkd" in memory: checked once when opened, then read in place.
// The format is described in data/kanji/README.md.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ovra::te {

// Places of a radical in a kanji, as the search condition numbers them (minus one).
enum Place : uint8_t { kTop = 0, kBottom = 1, kLeft = 2, kRight = 3, kAnywhere = 4 };

struct KanjiEntry {
  char16_t code = 0;
  uint16_t strokes = 0;
  uint8_t grade = 0;        // school year, 0 = none
  uint8_t jouyou = 0;
  uint16_t mainRadical = 0;  // radical entry number, 0 = unknown
  std::u16string_view on;        // katakana, "," between readings
  std::u16string_view kun;       // hiragana, "." before the okurigana, "," between readings
  std::u16string_view variants;  // one unit per variant character
  std::u16string_view radicalName;
  std::vector<uint16_t> components;  // radical entry numbers (RADKFILE's elements)
};

struct RadicalEntry {
  char32_t form = 0;
  uint16_t strokes = 0;
  Place place = kAnywhere;
  uint8_t kangxi = 0;
  std::u16string_view names;
};

// Results of Open.
enum class OpenResult { kOk, kNotFound, kBadVersion, kDamaged };

// Search errors (the library's err codes).
enum SearchErr : int16_t {
  kFoundNothing = 0,
  kNotOpen = 1,
  kBadCondition = 2,
  kNoComponents = 3,
  kRangeTooWide = 5,
  kRangeDescending = 6,
  kBadStrokes = 7,
  kBadReading = 8,
  kKanjiInReading = 9,
};

struct SearchCondition {
  uint16_t radical[5] = {};
  uint16_t place[5] = {};       // place + 1, 0 with no radical
  std::u16string_view reading;  // kana
  std::u16string_view strokes;  // "", "%d" or "%d-%d"
};

class KanjiDic {
 public:
  static constexpr uint32_t kVersion = 1;

  OpenResult Open(std::string bytes);
  bool IsOpen() const { return !bytes_.empty(); }
  void Close() { bytes_.clear(); }

  uint32_t KanjiCount() const { return kanjiCount_; }
  uint32_t RadicalCount() const { return radicalCount_; }
  // The entry of a character; false when the dictionary does not hold it.
  bool Find(char16_t code, KanjiEntry* out) const;
  bool Radical(uint16_t number, RadicalEntry* out) const;
  // The kanji matching every given condition, in code order; err set when empty.
  std::u16string Search(const SearchCondition& cond, int16_t* err) const;

 private:
  bool Kanji(uint32_t index, KanjiEntry* out) const;
  bool Text(uint32_t at, std::u16string_view* out) const;
  bool Array(uint32_t at, std::vector<uint16_t>* out) const;
  uint32_t U32(size_t at) const;
  uint16_t U16(size_t at) const;
  bool Validate() const;
  // Kanji indices whose reading key equals key, sorted.
  std::vector<uint32_t> ByReading(std::u16string_view key) const;
  bool MatchesRadical(const KanjiEntry& k, uint16_t radical, uint16_t place) const;

  std::string bytes_;
  uint32_t kanjiCount_ = 0, kanjiOff_ = 0, radicalCount_ = 0, radicalOff_ = 0;
  uint32_t readingCount_ = 0, readingOff_ = 0, poolUnits_ = 0, poolOff_ = 0;
};

// Reading text to the key the index uses: katakana folded to hiragana. Returns kBadReading
// for characters that are not kana, kKanjiInReading for a kanji, and -1 when the text is fine.
int NormaliseReading(std::u16string_view text, std::u16string* key);

// Parses a stroke condition: -1 when well formed (lo..hi filled; an empty text gives 0..0),
// else the err code.
int ParseStrokes(std::u16string_view text, int* lo, int* hi);

}  // namespace ovra::te
