// Parts of speech of the dictionary utility: the 41 codes the dictionary engine uses, their
// names, which codes the older dictionary formats (7, 8 and 9) offer and how a code maps to
// theirs, and the selection of parts of speech that the list, output and batch pages work on.
// A "format" here is a dictionary format code (13, 12, 10, 8, 7 ...), not a generation.
#pragma once

#include <cstdint>
#include <string>

#include "tools/dicutil/ut_dual_string.h"

namespace ovra::dicutil {

constexpr int kUtHinshiCount = 41;

// 1 when code is 1-41 and, for a format below 10, offered by that format's row.
int bUtIsHinshiValid(int code, int format);
// The code in format 7 or 8/9; the code itself for other formats; -1 outside 1-41.
int nUtConvHinshiCode(int code, int format);
// The name of a code: current table for formats of 10 and above (and negative ones); for
// formats 7 and 8/9 the code is that format's own code; other formats below 10 give null.
const char16_t* UtGetHinshiName(int code, int format);
// The format's availability row: 41 bytes of 0 or 1, index = code - 1.
const uint8_t* UtGetHinshiMask(int format);
// 29 for format 7, 33 for 8 and 9, 41 otherwise.
int nUtHinshiCountOf(int format);
// The availability row the part-of-speech selection dialog counts with: formats 8 and 9 their
// row, 10 and above the current one, every other format (7 and below) format 7's row.
const uint8_t* nUtHinshiTableOffset(int format);
// The number of selected codes (byte i = code i + 1) that the format's row of
// nUtHinshiTableOffset allows.
int nUtCountHinshiFlags(int format, const uint8_t* selection);
// The code 1-41 whose current name equals name exactly; -1 when none.
int nUtFindHinshiName(const char16_t* name);

// A row of an older format's own name table: name, the format's code, the current code.
struct UtOldHinshiRow {
  const char16_t* name;
  int oldCode;
  int code;
};
// Format 7's 29 rows and formats 8/9's 33 rows, in their fixed order.
const UtOldHinshiRow* UtOldHinshiTable(int format, int* count);

// A part-of-speech field of a word or example file line: a name of the table of oldFormat (7
// or 8; 0 for the current table), else its leading number (full-width digits too) as a code of
// that table. The current code 1-41, 0 when the field names none.
int nUtParseHinshiText(const std::u16string& text, int oldFormat);

class CUtHinshiFilter {
 public:
  static constexpr int kBytes = 42;  // 41 selections and a spare byte copied along

  explicit CUtHinshiFilter(int format = 13);
  CUtHinshiFilter(const CUtHinshiFilter&) = default;
  CUtHinshiFilter& operator=(const CUtHinshiFilter&) = default;

  // Takes format and bytes, then drops what the format does not offer.
  void Set(const uint8_t* bytes, int format);
  int nGetFormat() const { return format_; }
  uint8_t& Sel(int index) { return sel_[index]; }
  uint8_t Sel(int index) const { return sel_[index]; }
  const uint8_t* Bytes() const { return sel_; }
  // Code of the n-th selected byte (0-based), -1 when fewer are selected.
  int nGetNth(int n) const;
  void SetKind(int format);
  void ClearAll();
  void SelectAll();
  int nCountSelected() const;
  // "全品詞", or the count in full-width digits and "品詞".
  CDualString GetText() const;
  int nFindSelected(int code, int format) const;
  int bIsValid() const;

 private:
  int format_;
  uint8_t sel_[kBytes];
};

}  // namespace ovra::dicutil
