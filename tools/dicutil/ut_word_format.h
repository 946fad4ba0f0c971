// The word-file formats of the dictionary utility: its own format of five generations (the
// oldest also without a header line) and the word lists of other input methods, one word per
// line. This layer knows the lines only: which format a header line names, how a line splits
// into a word (and a word comment), how a word is written back, and the header block of an
// output file. CUtWordFile puts it on a text file.
#pragma once

#include <ctime>
#include <string>
#include <vector>

#include "tools/dicutil/ut_word_key.h"
#include "tools/dicutil/ut_yorei.h"

namespace ovra::dicutil {

// Mode flags of a word file.
constexpr int UTWF_LIST = 0x01;
constexpr int UTWF_BATCH = 0x02;
constexpr int UTWF_DELETE = 0x04;
constexpr int UTWF_MERGE = 0x08;
constexpr int UTWF_APPEND = 0x10;
constexpr int UTWF_OVERWRITE = 0x20;
constexpr int UTWF_COMMENT = 0x40;
constexpr int UTWF_UNICODE = 0x100;
constexpr int UTWF_SJIS = 0x200;

// Formats.
constexpr int UTWFMT_DICUT13 = 0;
constexpr int UTWFMT_MSIME2000 = 1;
constexpr int UTWFMT_MSIME97 = 2;
constexpr int UTWFMT_MSIME95 = 3;
constexpr int UTWFMT_MSIME = 4;
constexpr int UTWFMT_VJE = 5;
constexpr int UTWFMT_WXG = 6;
constexpr int UTWFMT_WX3 = 7;
constexpr int UTWFMT_OAKWIN = 8;
constexpr int UTWFMT_DICUT12 = 9;
constexpr int UTWFMT_DICUT11 = 10;
constexpr int UTWFMT_DICUT10 = 11;
constexpr int UTWFMT_DICUT9 = 12;
constexpr int UTWFMT_NOHEADER = 13;
constexpr int UTWFMT_OAKCSV = 14;
constexpr int kUtWordFormatCount = 15;

// Word-line errors.
constexpr int UTWERR_YOMILONG = 256;
constexpr int UTWERR_HYOKILONG = 257;
constexpr int UTWERR_HYOKIBAD = 258;
constexpr int UTWERR_HINSHI = 259;
constexpr int UTWERR_FORMAT = 260;
constexpr int UTWERR_COMMENTLONG = 261;
constexpr int UTWERR_CANDLONG = 262;
constexpr int UTWERR_COMMENTBAD = 263;
constexpr int UTWERR_CANDBAD = 264;

// Longest line the word and example files read, in UTF-16 units.
constexpr int kUtLineMaxChars = 2047;

struct UtHinshiNameRow {
  const char16_t* name;
  int code;
};

// A foreign word-list format.
struct UTFOREIGNFMT {
  char16_t chComment;  // a line starting with it is a comment; 0 = none
  char16_t chSep1;     // after the reading
  char16_t chQuote;    // not 0: the written form is always quoted
  char16_t chSep2;     // after the written form
  char16_t chCutMark;  // the part-of-speech text is cut at its first occurrence; 0 = none
  const UtHinshiNameRow* pHinshiTable;
  int nHinshiCount;
};

// The descriptor of a foreign format; null for the own formats (0, 9-13) and unknown values.
const UTFOREIGNFMT* UtForeignFormat(int format);
// The name written after "!!選択形式;".
const char16_t* UtWordFormatName(int format);
// Whether a header line starts with prefix, ASCII letters compared without case.
bool bUtStartsNoCase(const std::u16string& line, const char16_t* prefix);
// The format a first line names (-1: another kind of file).
int nUtDetectWordFileHeader(const std::u16string& line);
// 8 for one of the two OAK/Win header lines, else 14.
int nUtDetectRegWordFile(const std::u16string& line);
bool bUtIsOakHeader(const std::u16string& line);

// Reads word lines of one format. Holds what a file carries from line to line: the separator
// of the current line and, for OAK/Win, the last non-empty reading (of this file only).
class CUtWordLineReader {
 public:
  explicit CUtWordLineReader(int format = UTWFMT_DICUT13);
  void SetFormat(int format);
  int nGetFormat() const { return format_; }
  // Empty lines, comments and (OAK/Win) header lines carry no word.
  bool bIsSkipped(const std::u16string& line) const;
  // Parses one word line into key (and, for the comment formats, comment). 0 or an error code
  // (256-264, or the reading check's 4, 6, 7).
  int nParse(const std::u16string& line, CUtWordKey* key, CUtWordEntry* comment);
  char16_t GetSep() const { return sep_; }

 private:
  int ParseTextField(const std::u16string& line, size_t* pos, bool afterTab,
                     std::u16string* out) const;
  int ParseHinshi(const std::u16string& text, int* code) const;

  int format_;
  const UTFOREIGNFMT* foreign_;
  char16_t sep_ = u'\t';
  std::u16string savedYomi_;
};

// The line that writes key (and comment) in format; with commentOut it begins with "!!".
// A foreign format gets the line its descriptor reads back: the reading in full-width
// hiragana, the written form quoted where the format needs it, the part-of-speech name the
// format prefers for the code (UtForeignHinshiName) without kind mark and without comment
// fields (no foreign format has them); MS-IME95 verbs and adjectives get their dictionary-form
// ending back.
std::u16string UtFormatWordLine(int format, const CUtWordKey& key, const CUtWordEntry* comment,
                                bool commentOut);
// The name a foreign format writes for code 1-41: the format's own name of that part of
// speech, or, where its table has none, the name of the nearest part of speech it has (null
// for own formats and codes outside 1-41).
const char16_t* UtForeignHinshiName(int format, int code);
// The code a word of code comes back with after a round trip through a foreign format (the
// code itself unless the format has no name for it); code itself for own formats.
int nUtForeignRoundTripCode(int format, int code);
// The part-of-speech name a file of format shows for code (the older tables for 12 and 13).
std::u16string UtWordFileHinshiName(int format, int code);

// What the header block of an output file names.
struct UtWordHeaderInfo {
  std::u16string dicName;
  int kinds = 0;
  bool hasRange = false;  // a start reading was passed at all
  std::u16string yomiFrom, yomiTo;
  std::u16string textName;
  std::tm when{};
};
// The header lines (without the empty line that precedes them on an appended file; the empty
// line that follows them is the last entry).
std::vector<std::u16string> UtWordHeaderBlock(int format, int mode, const UtWordHeaderInfo& info);
// "!!出力日時;" + yy/mm/dd hh:mm.
std::u16string UtDateLine(const std::tm& when);

}  // namespace ovra::dicutil
