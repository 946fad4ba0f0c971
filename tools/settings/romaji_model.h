// The romaji-kana table model of the settings library: the editor that searches, adds and
// deletes entries of a ROMAJITBL image in place (keeping the entries sorted, the pool without
// gaps and the index in step), the special input rules, the building of a table from the
// compact description of older styles, and the table's form in a style file ("ローマ字").
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/romaji_table_image.h"

namespace ovra::settings {

constexpr uint32_t kRomajiFillDefault = 0x1;
constexpr uint32_t kRomajiLowerCase = 0x2;
constexpr uint32_t kRomajiExtraKana = 0x1000000;
// The pool is used up to this many units.
constexpr int kRomajiPoolLimit = 3299;

constexpr char kRomajiShiftMark = 0x1D;
constexpr char kRomajiLookAhead = 0x1E;
constexpr char kRomajiDoubled = 0x1F;

// The factory table: 245 entries, flags 2.
const ROMAJITBL& DefaultRomajiTable();

class CRomajiTableEditor {
 public:
  enum Error {
    kNone = 0,
    kNoTable = 1,
    kTooLong = 2,
    kTableFull = 3,
    kExists = 4,
    kConflict = 5,
    kPoolFull = 6,
  };

  // 0 when image is null or its count exceeds 550. An empty image is replaced by the factory
  // table when its flags have bit 0, else cleared.
  int bAttach(ROMAJITBL* image);
  // Romaji and results are bytes: half-width katakana 0xA1-0xDF, ASCII and the markers; in
  // results also the extra kana codes 0xE0-0xE4.
  int bFind(const char16_t* romaji, int length);
  // mode bit 0: delete every conflicting entry first.
  int bAdd(const std::string& romaji, const std::string& result, int mode);
  int bLookUp(const std::string& romaji, std::string* result);
  int bDelete(const std::string& romaji);
  int nCount() const;
  // Entries whose romaji begins with c (upper case counted as lower); 0xFFFF above 0x7F.
  int nCountByLetter(int c) const;
  void Clear();
  // Adds the rule entries of every set bit and deletes those of every clear bit.
  void ApplyRuleMasks(unsigned nasal, unsigned longVowel, unsigned shift);
  // Builds entries from the 9-byte records of an older style (the first record is skipped).
  int bBuildFromCompact(const uint8_t* records, size_t size);

  int error() const { return error_; }
  int position() const { return pos_; }
  int matches() const { return matches_; }

  // Entry texts as bytes (the reverse of the stored forms).
  std::string RomajiAt(int entry) const;
  std::string ResultAt(int entry) const;

 private:
  int CharAt(int entry, int position) const;  // -1 beyond the text
  char16_t Fold(char16_t c) const;
  int FindBytes(const std::string& romaji);
  void RemoveAt(int entry);

  ROMAJITBL* tbl_ = nullptr;
  int pos_ = 0;
  int matches_ = 0;
  int error_ = kNone;
};

// The dialogs' add and delete with the doubled-consonant entry: adding the first entry of a
// consonant adds c+0x1F -> "ｯ"; deleting down to that entry alone deletes it too (not for m, n).
int bAddWithDoubled(CRomajiTableEditor& editor, const std::string& romaji,
                    const std::string& result, int mode);
int bDeleteWithDoubled(CRomajiTableEditor& editor, const std::string& romaji);

// Text typed in the dialogs as half-width bytes: double-byte characters through their JIS code
// to their half-width form (one byte, or two with a mark), "A"-"Z" as "a"-"z"; stops at the
// first character without a half-width form.
std::string RomajiToHalfWidth(const std::string& sjis);
// A romaji or result in full width for display.
std::string RomajiToFullWidth(const std::string& bytes);

// Whether an image holds together: at most 550 entries, each with a romaji of 1-4 and a result
// of at most 6 units, laid end to end from pool index 0 within 3,300 units, and index words that
// name entries of the table.
bool RomajiImageHoldsTogether(const ROMAJITBL& image);

// The style value ("ローマ字"), lower-case digits.
std::string FormatRomajiValue(const ROMAJITBL& image);
// Decodes a style value: 1 and *image replaced when the decoded table holds together; 0 and
// *image unchanged otherwise. The count is taken as at most 550; unreadable fields read as 0
// (the flags as 2).
int ParseRomajiValue(const std::string& value, ROMAJITBL* image);

// Style files: the identity is checked first. 0 and the image unchanged on any failure.
int bReadRomajiTable(ROMAJITBL* image, const std::u16string& stylePath);
int bWriteRomajiTable(const ROMAJITBL& image, const std::u16string& stylePath);

// The export lines from "ローマ字設定=" on, Shift-JIS, without line ends.
std::vector<std::string> RomajiExportLines(const ROMAJITBL& image);

}  // namespace ovra::settings
