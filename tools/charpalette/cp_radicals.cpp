/*
 * Translates between radical numbers, stroke counts, grid cells, names and readings, and works out
 * where a radical is placed in a kanji box. The texts come from a CpStringSource callback that is
 * asked for one string id at a time and answers false where a table ends. In CpRadicalGroups, Load
 * or SetCounts fills the counts per stroke number, and Layout must follow before any method
 * dealing with cells, since those read the cell limits it computes. The free functions keep no
 * state and read the string tables afresh on each call.
 */
#include "tools/charpalette/cp_radicals.h"

#include <algorithm>
#include <cstdlib>

namespace ovra::cp {
namespace {

bool IsLead(uint8_t b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

// Fields of a radical string: number, strokes, names.
bool SplitRadical(const std::string& s, int* strokes, std::string* names) {
  // For "12:3:ab,cd" the strokes are 3 and the names "ab,cd". Either output pointer may be null
  // when the caller does not need that part, and a string with fewer than two colons is refused.
  const size_t a = s.find(':');
  if (a == std::string::npos) return false;
  const size_t b = s.find(':', a + 1);
  if (b == std::string::npos) return false;
  if (strokes) *strokes = std::atoi(s.substr(a + 1, b - a - 1).c_str());
  if (names) *names = s.substr(b + 1);
  return true;
}

// Half-width forms of the full-width katakana ァ (0x8340) .. ヶ (0x8396), with their marks.
struct Half {
  uint8_t letter, mark;
};
// The two tables run in parallel: a voiced kana is its plain letter plus a mark byte. Index 11, ガ,
// gives B6 DE. Kana without a half-width form of their own borrow the nearest letter, as ヵ takes
// that of カ.
Half HalfOfKatakana(int index) {
  // ァアィイゥウェエォオカガキギクグケゲコゴサザシジスズセゼソゾタダチヂッツヅテデトドナニヌネノ
  // ハバパヒビピフブプヘベペホボポマミムメモャヤュユョヨラリルレロヮワヰヱヲンヴヵヶ
  static const uint8_t letters[] = {
      0xA7, 0xB1, 0xA8, 0xB2, 0xA9, 0xB3, 0xAA, 0xB4, 0xAB, 0xB5, 0xB6, 0xB6, 0xB7, 0xB7, 0xB8,
      0xB8, 0xB9, 0xB9, 0xBA, 0xBA, 0xBB, 0xBB, 0xBC, 0xBC, 0xBD, 0xBD, 0xBE, 0xBE, 0xBF, 0xBF,
      0xC0, 0xC0, 0xC1, 0xC1, 0xAF, 0xC2, 0xC2, 0xC3, 0xC3, 0xC4, 0xC4, 0xC5, 0xC6, 0xC7, 0xC8,
      0xC9, 0xCA, 0xCA, 0xCA, 0xCB, 0xCB, 0xCB, 0xCC, 0xCC, 0xCC, 0xCD, 0xCD, 0xCD, 0xCE, 0xCE,
      0xCE, 0xCF, 0xD0, 0xD1, 0xD2, 0xD3, 0xAC, 0xD4, 0xAD, 0xD5, 0xAE, 0xD6, 0xD7, 0xD8, 0xD9,
      0xDA, 0xDB, 0xDC, 0xDC, 0xB2, 0xB4, 0xA6, 0xDD, 0xB3, 0xB6, 0xB9,
  };
  static const uint8_t marks[] = {
      0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xDE, 0, 0xDE, 0,
      0xDE, 0, 0xDE, 0, 0xDE, 0, 0xDE, 0, 0xDE, 0, 0xDE, 0, 0xDE, 0, 0xDE,
      0, 0xDE, 0, 0xDE, 0, 0, 0xDE, 0, 0xDE, 0, 0xDE, 0, 0, 0, 0,
      0, 0, 0xDE, 0xDF, 0, 0xDE, 0xDF, 0, 0xDE, 0xDF, 0, 0xDE, 0xDF, 0, 0xDE,
      0xDF, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
      0, 0, 0, 0, 0, 0, 0, 0, 0xDE, 0, 0,
  };
  static_assert(sizeof letters == 86 && sizeof marks == 86, "ァ to ヶ");
  // Callers pass -1 for a character that is not kana; the zero letter tells them to skip it.
  if (index < 0 || index >= static_cast<int>(sizeof letters)) return {0, 0};
  return {letters[index], marks[index]};
}

}  // namespace

void CpRadicalGroups::Load(const CpStringSource& strings) {
  std::fill(std::begin(counts_), std::end(counts_), 0);
  std::string s;
  // Numbers start at 1 and the first missing string ends the table, so the ids must run without
  // gaps. The cell methods also expect the radicals to be numbered in order of rising stroke
  // count.
  for (int n = 1; strings(kRadicalStringBase + n, &s); ++n) {
    int strokes = 0;
    if (SplitRadical(s, &strokes, nullptr) && strokes >= 1 && strokes <= kStrokeGroups) {
      ++counts_[strokes - 1];
    }
  }
}

void CpRadicalGroups::SetCounts(const std::vector<int>& counts) {
  for (int g = 0; g < kStrokeGroups; ++g) {
    // Groups beyond the given list count as empty, and surplus entries are ignored.
    counts_[g] = g < static_cast<int>(counts.size()) ? counts[g] : 0;
  }
}

void CpRadicalGroups::Layout(int columns) {
  if (columns < 1) columns = 1;
  int cells = 0;
  for (int g = 0; g < kStrokeGroups; ++g) {
    // Every group starts on a new row, so its size is rounded up to whole rows. With 10 columns
    // and counts of 6 and 23, the groups take 10 and 30 cells and end at cells 9 and 39. An empty
    // group adds no cells and repeats the previous limit, which makes the searches below pass over
    // it.
    cells += (counts_[g] + columns - 1) / columns * columns;
    lastCell_[g] = cells - 1;
  }
}

int CpRadicalGroups::Total() const {
  int total = 0;
  for (int c : counts_) total += c;
  return total;
}

// With counts 6 and 23 in 10 columns, cell 12 is the third of the second group, so the result is 6
// + 3 = 9. Padding cells are not filtered: cell 8 also gives 9, so ask CpIsRadicalCell first.
int CpRadicalGroups::CpRadicalOfCell(int cell) const {
  if (cell < 0) return -1;
  int before = 0;
  for (int g = 0; g < kStrokeGroups; ++g) {
    if (lastCell_[g] >= cell) {
      const int position = g == 0 ? cell + 1 : cell - lastCell_[g - 1];
      return before + position;
    }
    before += counts_[g];
  }
  return -1;
}

int CpRadicalGroups::CpStrokesOfCell(int cell) const {
  if (cell < 0) return -1;
  for (int g = 0; g < kStrokeGroups; ++g) {
    if (lastCell_[g] >= cell) return g + 1;
  }
  return -1;
}

// Walks the running total: with counts 6 and 23, radical 6 has 1 stroke and radical 7 has 2.
// Numbers past the total give -1.
int CpRadicalGroups::CpStrokesOfRadical(int n) const {
  if (n < 1) return -1;
  int total = 0;
  for (int g = 0; g < kStrokeGroups; ++g) {
    total += counts_[g];
    if (total >= n) return g + 1;
  }
  return -1;
}

bool CpRadicalGroups::CpIsRadicalCell(int cell) const {
  if (cell < 0) return false;
  for (int g = 0; g < kStrokeGroups; ++g) {
    if (lastCell_[g] >= cell) {
      const int first = g == 0 ? 0 : lastCell_[g - 1] + 1;
      // Tells radicals from the padding at the end of a group's last row: with 6 radicals in 10
      // columns, cells 0 to 5 pass and 6 to 9 do not.
      return cell - first < counts_[g];
    }
  }
  return false;
}

// Out-of-range stroke counts are clamped instead of refused. For an empty group the result is the
// cell where the next filled group begins.
int CpRadicalGroups::FirstCellOfStrokes(int strokes) const {
  if (strokes < 1) strokes = 1;
  if (strokes > kStrokeGroups) strokes = kStrokeGroups;
  return strokes == 1 ? 0 : lastCell_[strokes - 2] + 1;
}

int CpRadicalGroups::FirstRadicalOfStrokes(int strokes) const {
  // 0 stands for "none", which is unambiguous because radical numbers start at 1.
  if (strokes < 1 || strokes > kStrokeGroups || counts_[strokes - 1] == 0) return 0;
  int before = 0;
  for (int g = 0; g < strokes - 1; ++g) before += counts_[g];
  return before + 1;
}

// One bitmap covers a hundred radicals: number 100 is in 201 and number 101 in 202, or 301 and 302
// for the large ones.
int CpRadicalBitmapId(int n, bool large) { return (large ? 301 : 201) + (n - 1) / 100; }

// Brings readings typed or stored in hiragana, katakana or half-width kana to one form for
// comparison. Half-width bytes are copied, and whatever is not kana is left out.
std::string CpToHalfKana(const std::string& sjis) {
  std::string out;
  for (size_t i = 0; i < sjis.size(); ++i) {
    const uint8_t b = static_cast<uint8_t>(sjis[i]);
    if (b >= 0xA1 && b <= 0xDF) {
      out += static_cast<char>(b);
      continue;
    }
    if (!IsLead(b)) continue;  // ASCII and other single bytes are dropped
    if (i + 1 >= sjis.size()) break;
    const int code = b << 8 | static_cast<uint8_t>(sjis[++i]);
    int index = -1;
    if (code >= 0x829F && code <= 0x82F1) {
      index = code - 0x829F;  // hiragana run in the same order as the katakana ァ..ン
    } else if (code >= 0x8340 && code <= 0x8396) {
      // Shift-JIS has no second byte 0x7F, so codes from 0x8380 on sit one place further than
      // their index: ム, 0x8380, becomes 64 - 1 = 63.
      index = code - 0x8340 - (code >= 0x8380 ? 1 : 0);
    } else if (code == 0x815B) {
      out += static_cast<char>(0xB0);  // ー
      continue;
    }
    const Half h = HalfOfKatakana(index);
    if (!h.letter) continue;
    out += static_cast<char>(h.letter);
    if (h.mark) out += static_cast<char>(h.mark);
  }
  return out;
}

std::string CpRadicalNames(const CpStringSource& strings, int n) {
  std::string s, names;
  if (!strings(kRadicalStringBase + n, &s) || !SplitRadical(s, nullptr, &names)) return {};
  return names;
}

// Entries have the form "reading,number". The reading is left empty when the string is missing or
// has no comma, and CpFindReadingOfRadical relies on that.
int CpReadingEntry(const CpStringSource& strings, int i, std::string* reading) {
  reading->clear();
  std::string s;
  if (i < 0 || !strings(kReadingStringBase + i, &s)) return -1;
  const size_t comma = s.find(',');
  if (comma == std::string::npos) return -1;
  *reading = s.substr(0, comma);
  return std::atoi(s.c_str() + comma + 1);
}

// An exact match wins at once; otherwise the entry sharing the longest beginning is taken, the
// earliest one on a tie. With アキ, アシ and イト in the table, アシタ shares one letter with the first and
// two with the second, so index 1 is returned.
int CpFindReading(const CpStringSource& strings, const std::string& halfKana) {
  if (halfKana.empty()) return -1;
  int best = -1;
  size_t bestLength = 0;
  std::string previous, reading;
  for (int i = 0;; ++i) {
    if (CpReadingEntry(strings, i, &reading) < 0) break;
    // A reading shared by several radicals has several entries in a row; only the first is
    // considered, so the index points at the start of the run.
    if (i > 0 && reading == previous) continue;
    previous = reading;
    const std::string half = CpToHalfKana(reading);
    if (half == halfKana) return i;
    if (!half.empty() && half[0] == halfKana[0]) {
      size_t common = 0;
      while (common < half.size() && common < halfKana.size() && half[common] == halfKana[common]) {
        ++common;
      }
      if (common > bestLength) {
        bestLength = common;
        best = i;
      }
    } else if (best >= 0) {
      // Readings with the same first letter must stand together in the table, because the search
      // ends at the first entry after that block.
      return best;
    }
  }
  return best;
}

int CpFindReadingOfRadical(const CpStringSource& strings, int n, const std::string& reading) {
  std::string r;
  for (int i = 0;; ++i) {
    const int number = CpReadingEntry(strings, i, &r);
    // This result means either the end of the table or a malformed entry. Asking for the string
    // itself tells them apart: the first ends the search, the second is skipped.
    if (number < 0 && r.empty()) {
      std::string probe;
      if (!strings(kReadingStringBase + i, &probe)) return -1;
      continue;
    }
    if (number == n && r == reading) return i;
  }
}

bool CpRadicalString(const CpStringSource& strings, int n, std::string* out) {
  out->clear();
  const int id = kRadicalStringBase + n;
  // Ids outside the radical table are refused before the source is asked, so a string belonging to
  // something else is never returned.
  if (id < 501 || id > 2033) return false;
  if (!strings(id, out)) return false;
  if (out->size() > 127) out->resize(127);
  return true;
}

bool CpRadicalByName(const CpStringSource& strings, const std::string& name, std::string* out) {
  out->clear();
  std::string cut;
  for (size_t i = 0; i < name.size(); ++i) {
    const uint8_t b = static_cast<uint8_t>(name[i]);
    // Double-byte characters are copied whole because their second byte may be 0xA5, which would
    // otherwise be taken for the half-width separator tested below.
    if (IsLead(b) && i + 1 < name.size()) {
      cut += name.substr(i, 2);
      ++i;
      continue;
    }
    if (b == ',' || b == '/' || b == 0xA5) break;
    cut += static_cast<char>(b);
  }
  std::string reading;
  for (int i = 0;; ++i) {
    std::string probe;
    // The string is probed separately, since CpReadingEntry gives -1 both for a malformed entry
    // and at the end of the table.
    if (!strings(kReadingStringBase + i, &probe)) return false;
    const int number = CpReadingEntry(strings, i, &reading);
    if (number > 0 && reading == cut) return CpRadicalString(strings, number, out);
  }
}

bool CpFirstRadicalOfStrokes(const CpStringSource& strings, int strokes, std::string* out) {
  out->clear();
  std::string s;
  for (int id = 501; id <= 2033 && strings(id, &s); ++id) {
    int st = 0;
    // The result runs up to the first "/", or is the whole string when there is none.
    if (SplitRadical(s, &st, nullptr) && st == strokes) {
      *out = s.substr(0, s.find('/'));
      return true;
    }
  }
  return false;
}

// The boxes keep 3 pixels from the edges of the square. For w = 48 and a unit of 8, a band is 26
// by 12: the top one covers y 3 to 15, the bottom one 33 to 45, and the centred square 11 to 37.
CpBox CpRadicalBox(int w, int z, int place) {
  const int u = CpRadicalUnit(w, z);
  const int band = w - 2 * u - 6;  // the long side of a band, the side of the centred square
  const int thin = w - 4 * u - 4;  // the short side of a band
  switch (place) {
    case kPlaceTop: return {u + 3, 3, band, thin};
    case kPlaceBottom: return {u + 3, 4 * u + 1, band, thin};
    case kPlaceLeft: return {3, u + 3, thin, band};
    case kPlaceRight: return {4 * u + 1, u + 3, thin, band};
  }
  return {u + 3, u + 3, band, band};
}

// The axis with the larger movement decides, the horizontal one on a tie, and less than one unit
// changes nothing. One unit away from the opposite side only reaches kPlaceAny, while two units go
// all the way: with u = 10 and the radical at the bottom, dy = -15 gives kPlaceAny and dy = -20
// gives kPlaceTop.
int CpDragPlace(int dx, int dy, int u, int current) {
  if (u <= 0) return current;
  const int ax = dx < 0 ? -dx : dx, ay = dy < 0 ? -dy : dy;
  if (ax < u && ay < u) return current;
  if (ax < ay) {
    const int k = dy / u;
    if (k < -1) return kPlaceTop;
    if (k >= 2) return kPlaceBottom;
    if (k == -1) return current == kPlaceBottom ? kPlaceAny : kPlaceTop;
    if (k == 1) return current == kPlaceTop ? kPlaceAny : kPlaceBottom;
    return current;
  }
  const int k = dx / u;
  if (k < -1) return kPlaceLeft;
  if (k >= 2) return kPlaceRight;
  if (k == -1) return current == kPlaceRight ? kPlaceAny : kPlaceLeft;
  if (k == 1) return current == kPlaceLeft ? kPlaceAny : kPlaceRight;
  return current;
}

// Kana give 2, digits 1 and ideographs 3, with full-width and half-width forms treated alike where
// both exist. The ranges do not overlap, so the order of the tests does not matter.
int CpRadicalFieldMode(char16_t c) {
  if ((c >= 0x3040 && c <= 0x30FF) || (c >= 0xFF66 && c <= 0xFF9F)) return 2;
  if ((c >= u'0' && c <= u'9') || (c >= 0xFF10 && c <= 0xFF19)) return 1;
  if ((c >= 0x4E00 && c <= 0xABFF) || (c >= 0xF900 && c <= 0xFAFF)) return 3;
  return -1;
}

int CpDigitsValue(const std::u16string& text) {
  int value = 0;
  for (char16_t c : text) {
    int d = -1;
    if (c >= u'0' && c <= u'9') d = c - u'0';
    else if (c >= 0xFF10 && c <= 0xFF19) d = c - 0xFF10;
    if (d < 0) break;
    value = value * 10 + d;
    // Checked after every digit, so a long run of digits cannot overflow. "12" followed by other
    // text gives 12, "100" gives 0, and so does text that does not start with a digit.
    if (value > 99) return 0;  // no radical has so many strokes
  }
  return value;
}

bool CpIsTokenOfRadical(const std::string& radicalString, const std::string& text) {
  if (text.empty()) return false;
  std::string token;
  for (size_t i = 0; i <= radicalString.size(); ++i) {
    // The loop runs one step past the end with a made-up ":" so that the last token is compared
    // too. Whole tokens must match: "12:3:ab,cd" accepts "ab" and also "12" or "3", but not "a".
    const char c = i < radicalString.size() ? radicalString[i] : ':';
    if (i < radicalString.size() && IsLead(static_cast<uint8_t>(c)) && i + 1 < radicalString.size()) {
      token += radicalString.substr(i, 2);
      ++i;
      continue;
    }
    if (c == ':' || c == ',' || c == '/') {
      if (token == text) return true;
      token.clear();
    } else {
      token += c;
    }
  }
  return false;
}

std::string CpFirstRadicalName(const std::string& names) {
  std::string out;
  for (size_t i = 0; i < names.size(); ++i) {
    const uint8_t b = static_cast<uint8_t>(names[i]);
    if (IsLead(b) && i + 1 < names.size()) {
      out += names.substr(i, 2);
      ++i;
      continue;
    }
    // Unlike CpRadicalByName, this does not stop at the byte 0xA5, so such a name is kept in full.
    if (b == ',' || b == '/') break;
    out += static_cast<char>(b);
  }
  return out;
}

}  // namespace ovra::cp
