// The example-file format of the dictionary utility (YOREI9 to YOREI13): one example per line,
// two words (reading, written form, part of speech) each closed by a bar, then the relations of
// each word. This layer knows the lines only; CUtYoreiFile puts it on a text file.
#pragma once

#include <ctime>
#include <string>
#include <vector>

#include "tools/dicutil/ut_yorei.h"

namespace ovra::dicutil {

constexpr int UTYF_REGIST = 0x01;
constexpr int UTYF_CORRECT = 0x02;
constexpr int UTYF_DELETE = 0x04;
constexpr int UTYF_RESULT = 0x08;
constexpr int UTYF_APPEND = 0x10;
constexpr int UTYF_OVERWRITE = 0x20;
constexpr int UTYF_UNICODE = 0x100;
constexpr int UTYF_SJIS = 0x200;

constexpr int UTYFMT_YOREI9 = 0;
constexpr int UTYFMT_YOREI10 = 1;
constexpr int UTYFMT_YOREI11 = 2;
constexpr int UTYFMT_YOREI12 = 3;
constexpr int UTYFMT_YOREI13 = 4;

// Example-line errors; findings of the reading and written-form checks come as the messages of
// the word concerned (400-415).
constexpr int UTYERR_YOMILONG1 = 0;
constexpr int UTYERR_YOMILONG2 = 1;
constexpr int UTYERR_HYOKILONG1 = 2;
constexpr int UTYERR_HYOKILONG2 = 3;
constexpr int UTYERR_HINSHI1 = 4;
constexpr int UTYERR_HINSHI2 = 5;
constexpr int UTYERR_DETAIL1 = 6;
constexpr int UTYERR_DETAIL2 = 7;
constexpr int UTYERR_FORMAT = 8;

// The format a first line names, or -1.
int nUtDetectYoreiHeader(const std::u16string& line);

class CUtYoreiLineReader {
 public:
  explicit CUtYoreiLineReader(int format = UTYFMT_YOREI13) : format_(format) {}
  void SetFormat(int format) { format_ = format; }
  int nGetFormat() const { return format_; }
  static bool bIsSkipped(const std::u16string& line) { return line.empty() || line[0] == u'!'; }
  // Fills pair and returns true, or returns false with *error set (0-8 or 400-415).
  bool bParse(const std::u16string& line, CUtYoreiPair* pair, int* error);
  char16_t GetSep() const { return sep_; }

 private:
  // -1, or the word-1 code (0, 2, 4, 8) of a malformed word, or a check finding (4, 6, 7, 8).
  int ParseWord(const std::u16string& line, size_t* pos, bool fixSep, CUtWordKey* key,
                bool* finding);
  int ParseHinshi(const std::u16string& text, int* code) const;

  int format_;
  char16_t sep_ = u'、';
};

// The example line (relations included); commentOut begins it with "!!".
std::u16string UtFormatYoreiLine(int format, const CUtYoreiPair& pair, bool commentOut);

struct UtYoreiHeaderInfo {
  std::u16string dicName;
  std::u16string textName;
  std::tm when{};
};
// Header lines of an output file; the last entry is the empty line that follows the block.
std::vector<std::u16string> UtYoreiHeaderBlock(int format, int mode, const UtYoreiHeaderInfo& info);

}  // namespace ovra::dicutil
