// CUtTextFile: the line-oriented text file under every word file, example file and batch
// result list of the dictionary utility. Shift-JIS (code page 932, converted with the
// project's own table, never the process locale) or UTF-16 (a byte-order mark decides; both
// byte orders are read), read and written a whole line at a time as UTF-16 text.
//
// Paths are Shift-JIS, at most 259 bytes. An object is used by one thread at a time.
#pragma once

#include <cstdint>
#include <ctime>
#include <memory>
#include <string>

namespace ovra::dicutil {

// Open flags of bOpen.
constexpr int UTTF_WRITE = 0x0003;    // any bit: open for writing
constexpr int UTTF_UPDATE = 0x1000;   // writing with update ("w+"/"a+"); UTTF_UNICODE decides
constexpr int UTTF_APPEND = 0x2000;   // append instead of truncating
constexpr int UTTF_SJIS = 0x4000;     // carried by callers, no effect of its own
constexpr int UTTF_UNICODE = 0x8000;  // with UTTF_UPDATE: the file is UTF-16

// Error codes (m_nError; a successful call never clears it).
constexpr int UTTF_ERR_NOTFOUND = 101;  // bExists: nothing at the path
constexpr int UTTF_ERR_IO = 110;        // open failed, end of file, or a read or write failed

constexpr unsigned kUtPathBytes = 260;

class UtTextStream;

class CUtTextFile {
 public:
  CUtTextFile();
  explicit CUtTextFile(const char* path);
  virtual ~CUtTextFile();
  CUtTextFile(const CUtTextFile&) = delete;
  CUtTextFile& operator=(const CUtTextFile&) = delete;

  // path == nullptr opens m_szPath. Reading unless a UTTF_WRITE bit or UTTF_UPDATE is given.
  virtual bool bOpen(const char* path, int flags);
  virtual bool bClose();  // always true
  // One line without its line end into buffer (maxChars + 1 units); at most maxChars units are
  // stored and the rest of a longer line is dropped. False (error 110) at the end of the file
  // or on a read error; bAtEof tells the two apart.
  virtual bool bReadLine(char16_t* buffer, unsigned maxChars);
  // The same into a string.
  bool bReadLineText(std::u16string* line, unsigned maxChars);
  // The line and CR LF; a UTF-16 file gets its byte-order mark first when written at 0.
  virtual bool bWriteLine(const char16_t* line);
  virtual bool bSeek(long offset, int origin);  // origin 0 start, 1 current, 2 end
  virtual void SetPath(const char* path);       // nullptr leaves the path as it is
  virtual bool bExists();
  virtual const char* GetPath() const;
  // Big-endian UTF-16 line reader: CR or LF ends a line, U+FEFF is skipped.
  virtual bool bReadRawW(char16_t* buffer, unsigned maxChars);
  // Byte-wise Shift-JIS line reader (buffer of maxBytes + 1): CR or LF ends a line.
  virtual bool bReadRawA(char* buffer, unsigned maxBytes);

  // True when at least one of the first 2,048 bytes was read and none is a line feed (the
  // byte after a Shift-JIS lead byte is not tested).
  static bool bHasNoLineFeed(const char* path);

  bool bAtEof() const;
  bool bIsOpen() const { return m_pStream != nullptr; }
  int nGetError() const { return m_nError; }
  bool bIsUnicode() const { return m_bUnicode != 0; }
  bool bIsBigEndian() const { return m_bBigEndian != 0; }
  bool bIsByteReader() const { return m_bByteReader != 0; }

 protected:
  std::unique_ptr<UtTextStream> m_pStream;
  int m_nError = 0;
  int m_bBigEndian = 0;
  int m_bByteReader = 0;
  char m_szPath[kUtPathBytes] = {};
  int m_bUnicode = 0;
};

// FF FE gives true and *bigEndian 0, FE FF true and 1 (bigEndian may be null); anything
// else, a shorter file or one that cannot be opened false.
bool bUtIsUnicodeFile(const char* path, int* bigEndian);
// True when the file begins with "DIC" and five zero bytes.
bool bUtIsDicFile(const char* path);
// 0 when deleted, -1 otherwise.
int UtRemoveFile(const char* path);
// True when a file is at the path and holds at least one byte.
bool bUtFileHasContent(const char* path);
// A Shift-JIS text of the callers (a header field, a name) in UTF-16; null gives an empty text.
std::u16string UtTextFromSjis(const char* sjis);
// The local time now, for the date lines of the files' headers.
std::tm UtLocalNow();

}  // namespace ovra::dicutil
