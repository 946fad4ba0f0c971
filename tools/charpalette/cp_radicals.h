// The radical and reading tables of the palette's string table and the look-ups of the radical
// picker and the kanji search page. Radical entry n is string 500 + n, "nnnn:strokes:names"
// (names "," between readings, "/" between the name part and the sound part); the reading
// index is strings 3001 on, "reading,nnnn", sorted by reading. Texts are Shift-JIS.
#pragma once

#include <cstddef>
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
  // Whether a cell of the layout holds a radical (the rest of a group's last row does not).
  bool CpIsRadicalCell(int cell) const;
  // The first cell of the group of a stroke count (1 .. 23).
  int FirstCellOfStrokes(int strokes) const;
  // The number of the first radical with a stroke count, 0 when the group is empty.
  int FirstRadicalOfStrokes(int strokes) const;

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

// Places of a radical in a kanji.
enum CpRadicalPlace : int { kPlaceTop = 0, kPlaceBottom = 1, kPlaceLeft = 2, kPlaceRight = 3, kPlaceAny = 4 };

// The request and answer of the radical dialog (zeroed by the caller), 82 bytes:
//   0 mode (tab 0-3)   2 name (Shift-JIS reading, 64 bytes)   66 radicals (5 x 16-bit)
//   76 count   78 position (0-4)   80 result (1 = OK with a radical)
#pragma pack(push, 2)
struct RADICALREQ {
  int16_t mode;
  char name[64];
  uint16_t radicals[5];
  uint16_t count;
  uint16_t position;
  uint16_t result;
};
#pragma pack(pop)
static_assert(sizeof(RADICALREQ) == 82, "RADICALREQ is handed between the page and the dialog");
static_assert(offsetof(RADICALREQ, name) == 2 && offsetof(RADICALREQ, radicals) == 66 &&
                  offsetof(RADICALREQ, count) == 76 && offsetof(RADICALREQ, position) == 78 &&
                  offsetof(RADICALREQ, result) == 80,
              "RADICALREQ layout");

// The unit of a radical control of client width w showing images of size z.
inline int CpRadicalUnit(int w, int z) { return (w - z - 6) / 4; }
// The box in which a radical control draws its image for a place (client coordinates).
struct CpBox {
  int x, y, cx, cy;
};
CpBox CpRadicalBox(int w, int z, int place);
// The place a drag of (dx, dy) from the press point gives, from the current one, in steps of
// the unit u.
int CpDragPlace(int dx, int dy, int u, int current);

// The dialog's tab for the first character of the kanji page's radical field: 2 for kana, 1 for
// digits (ASCII or full-width), 3 for a kanji, -1 for anything else.
int CpRadicalFieldMode(char16_t first);
// The stroke count of a digit text (ASCII or full-width digits), 0 when none.
int CpDigitsValue(const std::u16string& text);
// True when a Shift-JIS text equals one of the tokens (separated by ":", "," or "/") of a
// radical string.
bool CpIsTokenOfRadical(const std::string& radicalString, const std::string& text);
// The first name of a radical string's names: up to the first "," or "/".
std::string CpFirstRadicalName(const std::string& names);

}  // namespace ovra::cp
