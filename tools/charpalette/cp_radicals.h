// The radical and reading tables of the palette's string table and the look-ups of the radical
// picker and the kanji search page. Radical entry n is string 500 + n, "nnnn:strokes:names"
// (names "," between readings, "/" between the name part and the sound part); the reading
// index is strings 3001 on, "reading,nnnn", sorted by reading. Texts are Shift-JIS.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace ovra::cp {

// LoadString in portable form: false when the string does not exist.
using CpStringSource = std::function<bool(int id, std::string* sjis)>;

constexpr int kRadicalStringBase = 500;
constexpr int kReadingStringBase = 3001;
constexpr int kStrokeGroups = 23;

// The stroke groups of the radical table and their layout in a grid of c columns, each group
// starting on a new row.
class CpRadicalGroups {
 public:
  // Counts the entries of each stroke count, reading the table from string 501 until the
  // first missing string.
  void Load(const CpStringSource& strings);
  void SetCounts(const std::vector<int>& counts);  // counts of 1 .. 23 strokes
  void Layout(int columns);

  int Count(int group) const { return counts_[group]; }
  int LastCell(int group) const { return lastCell_[group]; }
  int Total() const;
  int CpRadicalOfCell(int cell) const;
  int CpStrokesOfCell(int cell) const;
  int CpStrokesOfRadical(int n) const;

 private:
  int counts_[kStrokeGroups] = {};
  int lastCell_[kStrokeGroups] = {};
};

int CpRadicalBitmapId(int n, bool large);

// Half-width katakana bytes of a Shift-JIS reading (kana only; voiced marks as 0xDE / 0xDF).
std::string CpToHalfKana(const std::string& sjis);

// The names part of radical entry n; empty when the string does not exist.
std::string CpRadicalNames(const CpStringSource& strings, int n);
// Reading-index entry i: its reading and entry number (-1 and empty when missing).
int CpReadingEntry(const CpStringSource& strings, int i, std::string* reading);
// The position of the reading that matches a half-width katakana text exactly, else the
// first one with the longest common prefix; -1 when nothing matched.
int CpFindReading(const CpStringSource& strings, const std::string& halfKana);
int CpFindReadingOfRadical(const CpStringSource& strings, int n, const std::string& reading);
// A name cut at the first ",", "/" or 0xA5 looked up in the reading index; true with the
// radical string (at most 127 bytes).
bool CpRadicalByName(const CpStringSource& strings, const std::string& name, std::string* out);
bool CpRadicalString(const CpStringSource& strings, int n, std::string* out);
bool CpFirstRadicalOfStrokes(const CpStringSource& strings, int strokes, std::string* out);

}  // namespace ovra::cp
