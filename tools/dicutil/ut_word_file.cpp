#include "tools/dicutil/ut_word_file.h"

#include <vector>

#include "platform/cp932.h"
#include "platform/file.h"

namespace ovra::dicutil {

namespace {

std::u16string Wide(const char* sjis) {
  return sjis != nullptr ? platform::cp932::ToUtf16(sjis) : std::u16string();
}

// Reads one line of at most kUtLineMaxChars units; false at the end or on an error.
bool ReadOneLine(CUtTextFile* file, std::u16string* line) {
  std::vector<char16_t> buf(kUtLineMaxChars + 1, 0);
  if (!file->bReadLine(buf.data(), kUtLineMaxChars)) return false;
  line->assign(buf.data());
  return true;
}

bool FileHasContent(const char* path) {
  platform::FileInfo info;
  return platform::Ok(platform::GetFileInfo(platform::cp932::ToUtf16(path), &info)) &&
         info.size > 0;
}

std::tm LocalNow() {
  const std::time_t now = std::time(nullptr);
  std::tm when{};
#if defined(_WIN32)
  localtime_s(&when, &now);
#else
  localtime_r(&now, &when);
#endif
  return when;
}

}  // namespace

CUtWordFile::CUtWordFile(const char* path, int mode, int format)
    : CUtTextFile(path), m_nMode(mode), m_nFormat(format), reader_(format) {}

CUtWordFile::~CUtWordFile() = default;

void CUtWordFile::SetHeaderTime(const std::tm& when) {
  when_ = when;
  timeSet_ = true;
}

bool CUtWordFile::bReopen(const char* path, int mode, int format) {
  bClose();
  m_nMode = mode;
  m_nFormat = format;
  reader_ = CUtWordLineReader(format);
  line_.clear();
  SetPath(path != nullptr ? path : "");
  return true;
}

bool CUtWordFile::nCheckOpen(int* error, ut::UtFileSystem& fs) {
  const std::string path = GetPath();
  auto fail = [error](int code) {
    *error = code;
    return false;
  };
  if (ut::bUtIsBadFileName(path, fs)) return fail(UTWF_ERR_BADPATH);
  if (!bExists()) {
    if (bIsInput()) return fail(UTWF_ERR_NOFILE);
    return true;
  }
  if (!bIsInput() && (m_nMode & (UTWF_APPEND | UTWF_OVERWRITE)) == 0) return fail(UTWF_ERR_EXISTS);
  const int check = ut::nUtCheckFile(path, fs);
  if (check == 2) return fail(UTWF_ERR_BADPATH);
  if (check == 3) return fail(UTWF_ERR_SHARING);
  if (bUtIsDicFile(path.c_str())) return fail(UTWF_ERR_DICFILE);
  if (!bOpen(nullptr, 0)) return fail(UTTF_ERR_IO);
  std::u16string first;
  ReadOneLine(this, &first);  // an empty file has an empty first line
  bClose();
  if (m_nFormat != UTWFMT_DICUT13) {
    if (m_nFormat == UTWFMT_OAKWIN) m_nFormat = nUtDetectRegWordFile(first);
  } else {
    const int detected = nUtDetectWordFileHeader(first);
    if (detected < 0) {
      m_nFormat = UTWFMT_DICUT13;
      return fail(UTWF_ERR_OTHERKIND);
    }
    if ((m_nMode & UTWF_COMMENT) && detected != UTWFMT_DICUT13 && detected != UTWFMT_DICUT12 &&
        detected != UTWFMT_DICUT11) {
      return fail(UTWF_ERR_NOTCOMMENT);
    }
    if (detected == UTWFMT_NOHEADER) return fail(UTWF_ERR_NOHEADER);
    m_nFormat = detected;
  }
  reader_.SetFormat(m_nFormat);
  return true;
}

bool CUtWordFile::bOpenFile(const char* dicName, int kinds, const char* yomiFrom,
                            const char* yomiTo, const char* textName) {
  if (bIsInput()) {
    reader_ = CUtWordLineReader(m_nFormat);
    line_.clear();
    return bOpen(nullptr, 0);
  }
  const bool appendAfter = (m_nMode & UTWF_APPEND) && FileHasContent(GetPath());
  int flags = UTTF_UPDATE | 1;
  if (m_nMode & UTWF_APPEND) flags |= UTTF_APPEND;
  flags |= (m_nMode & UTWF_UNICODE) ? UTTF_UNICODE : UTTF_SJIS;
  if (!bOpen(nullptr, flags)) return false;
  UtWordHeaderInfo info;
  info.dicName = Wide(dicName);
  info.kinds = kinds;
  info.hasRange = yomiFrom != nullptr;
  info.yomiFrom = Wide(yomiFrom);
  info.yomiTo = Wide(yomiTo);
  info.textName = Wide(textName);
  info.when = timeSet_ ? when_ : LocalNow();
  if (appendAfter && !bWriteLine(u"")) return false;
  for (const std::u16string& line : UtWordHeaderBlock(m_nFormat, m_nMode, info)) {
    if (!bWriteLine(line.c_str())) return false;
  }
  return true;
}

bool CUtWordFile::nReadWordLine(CUtWordKey* key, CUtWordEntry* comment) {
  do {
    line_.clear();
    if (!ReadOneLine(this, &line_)) return false;  // error 110 set by the text file
  } while (reader_.bIsSkipped(line_));
  const int r = reader_.nParse(line_, key, comment);
  if (r != 0) {
    m_nError = r;
    return false;
  }
  return true;
}

bool CUtWordFile::bWriteWordLine(const CUtWordKey* key, const CUtWordEntry* comment,
                                 const char16_t* message, const CUtWordFile* source) {
  const bool commentOut = (m_nMode & UTWF_DELETE) && message != nullptr;
  std::u16string line;
  if (key != nullptr) {
    line = UtFormatWordLine(m_nFormat, *key, comment, commentOut);
  } else {
    line = (commentOut ? u"!!" : u"") + (source != nullptr ? source->line_ : line_);
  }
  if (!bWriteLine(line.c_str())) return false;
  if (message != nullptr) {
    const std::u16string note = u"!!" + std::u16string(message);
    if (!bWriteLine(note.c_str())) return false;
  }
  return true;
}

}  // namespace ovra::dicutil
