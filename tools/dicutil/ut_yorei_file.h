// CUtYoreiFile: an example file of the dictionary utility on a text file. Input of the example
// batches (registration, correction, deletion), output of example lists and of the batches'
// result lists. Each object keeps its own line buffer.
#pragma once

#include <ctime>
#include <string>

#include "common/util_block.h"
#include "tools/dicutil/ut_text_file.h"
#include "tools/dicutil/ut_word_file.h"
#include "tools/dicutil/ut_yorei_format.h"

namespace ovra::dicutil {

class CUtYoreiFile : public CUtTextFile {
 public:
  CUtYoreiFile(const char* path, int mode, int format);
  ~CUtYoreiFile() override;

  bool bReopen(const char* path, int mode, int format);
  // Codes 100-104 and 108 as for word files.
  bool nCheckOpen(int* error, ut::UtFileSystem& fs = ut::UtDefaultFileSystem());
  bool bOpenFile(const char* dicName, const char* textName);
  // The next example into pair. False at the end (error 110) or for a refused line (its code
  // in nGetError: 0-8 or a message 400-415); the next call goes on with the following line.
  bool bReadLine(CUtYoreiPair* pair);
  using CUtTextFile::bReadLine;
  // One example line and a line per message (the list ends with a null entry). Without a pair,
  // the line last read by source (the batch's input file; this file when null) as it was read.
  bool bWriteYoreiLine(const CUtYoreiPair* pair, const char16_t* const* messages,
                       const CUtYoreiFile* source = nullptr);

  int nGetMode() const { return m_nMode; }
  int nGetFormat() const { return m_nFormat; }
  const std::u16string& LastLine() const { return line_; }
  void SetHeaderTime(const std::tm& when);

 private:
  bool bIsInput() const {
    return (m_nMode & (UTYF_REGIST | UTYF_CORRECT | UTYF_DELETE)) != 0 &&
           (m_nMode & UTYF_RESULT) == 0;
  }

  int m_nMode;
  int m_nFormat;
  CUtYoreiLineReader reader_;
  std::u16string line_;
  bool timeSet_ = false;
  std::tm when_{};
};

}  // namespace ovra::dicutil
