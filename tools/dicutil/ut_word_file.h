// CUtWordFile: a word file of the dictionary utility on a text file. Input of the word batch,
// the word-comment batch and the dictionary merge (any word-file format), output of the word
// and comment lists and of the batches' result lists (own formats, with a header block).
//
// Each object keeps its own line buffer and its own OAK/Win reading, so two files of a batch
// (input and result list) never share or free each other's state.
#pragma once

#include <ctime>
#include <string>

#include "common/util_block.h"
#include "tools/dicutil/ut_text_file.h"
#include "tools/dicutil/ut_word_format.h"

namespace ovra::dicutil {

// Check codes of nCheckOpen.
constexpr int UTWF_ERR_BADPATH = 100;
constexpr int UTWF_ERR_NOFILE = 101;
constexpr int UTWF_ERR_EXISTS = 102;
constexpr int UTWF_ERR_SHARING = 103;
constexpr int UTWF_ERR_DICFILE = 104;
constexpr int UTWF_ERR_NOTCOMMENT = 106;
constexpr int UTWF_ERR_NOHEADER = 107;
constexpr int UTWF_ERR_OTHERKIND = 108;

// The checks the word and example files share before they are opened: the name, a missing
// input, an output that may not replace what is there, sharing, a dictionary given as a text
// file. 0 when the file may be used, else the check code; *exists tells whether a file is
// there, *first receives its first line (empty for a missing or empty one).
int nUtCheckFileBeforeOpen(CUtTextFile* file, bool input, bool mayReplace, ut::UtFileSystem& fs,
                           bool* exists, std::u16string* first);

class CUtWordFile : public CUtTextFile {
 public:
  CUtWordFile(const char* path, int mode, int format);
  ~CUtWordFile() override;

  bool bReopen(const char* path, int mode, int format);
  // Checks the file before it is opened and, for an existing file, fixes the format. False
  // with *error set when the file cannot be used as the mode asks.
  bool nCheckOpen(int* error, ut::UtFileSystem& fs = ut::UtDefaultFileSystem());
  // Opens for reading or writing as the mode says; an output file gets its header block.
  bool bOpenFile(const char* dicName, int kinds, const char* yomiFrom, const char* yomiTo,
                 const char* textName);
  // The next word line into key (and comment). False at the end (error 110) or for a refused
  // line (its code in nGetError); the next call goes on with the following line.
  bool nReadWordLine(CUtWordKey* key, CUtWordEntry* comment);
  // One word line and an optional message line. Without a key, the line last read by source
  // (the batch's input file; this file when null) is written as it was read.
  bool bWriteWordLine(const CUtWordKey* key, const CUtWordEntry* comment, const char16_t* message,
                      const CUtWordFile* source = nullptr);

  // With the flag set, lines whose part of speech comes out as 固有人他 are passed over
  // without a word or an error (the batch's answer "no" to registering generation-9 固有人名
  // words as 固有人他).
  void SetSkipPersonOther(bool skip) { skipPersonOther_ = skip; }
  bool bSkipsPersonOther() const { return skipPersonOther_; }

  int nGetMode() const { return m_nMode; }
  int nGetFormat() const { return m_nFormat; }
  char16_t GetSep() const { return reader_.GetSep(); }
  const std::u16string& LastLine() const { return line_; }
  // The date of the header block; the local time when the file is opened unless set here.
  void SetHeaderTime(const std::tm& when);

 private:
  bool bIsInput() const { return (m_nMode & (UTWF_LIST | UTWF_BATCH)) == 0; }

  int m_nMode;
  int m_nFormat;
  CUtWordLineReader reader_;
  std::u16string line_;
  bool timeSet_ = false;
  bool skipPersonOther_ = false;
  std::tm when_{};
};

}  // namespace ovra::dicutil
