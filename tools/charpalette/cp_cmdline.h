// The palette's command line: the 80-byte buffer the start-up fills (the program's own line,
// then the saved page state), the hand-over of a second start's line through the 256-byte
// mapping, and the parse that chooses the first page and may ask the Japanese code table page
// to show a code.
//
// Forms the suite sends: a bare page number ("3"), "/CODE:<kind>[:<hex code>]" from the input
// method in code-input mode and "/SIGN:<kind>[:<hex code>]" in symbol mode (the handwriting
// library sends "/SIGN:2:82a0").
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace ovra::cp {

constexpr int kCmdLineBufferBytes = 80;    // 79 characters and a NUL
constexpr int kCmdLineMaxChars = kCmdLineBufferBytes - 1;
constexpr int kMappingBytes = 256;         // "VxMmfOvra13cpSharedMemory"
constexpr int kCmdLineMaxWords = 5;

// WM_COMMAND identifiers of the main dialog that the command line produces.
constexpr int CPCMD_CMDLINE = 500;
constexpr int CPCMD_PAGE_BASE = 1000;  // + 1..6: page 0..5
constexpr int CPCMD_SHOWCODE = 32797;
constexpr int kPageCount = 6;
constexpr int kDefaultPage = 2;        // the Japanese code table

// The command-line buffer: the program's line cut to 79 characters (bytes; the line is ASCII
// or code page 932) and, when it all fits, a blank and the saved page state.
class CpCmdLineBuffer {
 public:
  void Set(const std::string& line);
  // Appends " state" (no blank on an empty buffer) only when the whole text fits: a state cut
  // short could name another page ("12 0" cut to "1").
  void AppendState(const std::string& state);
  const std::string& Text() const { return text_; }

 private:
  std::string text_;
};

// What one parse decided. pageCommand is 0 when no word chose a page.
struct CpCmdLineResult {
  int pageCommand = 0;       // CPCMD_PAGE_BASE + 1 + page
  int secondNumber = 0;      // 6 for /CODE:, 1 for /SIGN:, else the second bare number
  bool showCode = false;     // post CPCMD_SHOWCODE with showCodeParam
  uint32_t showCodeParam = 0;  // kind << 24 | low 24 bits of the code
  int page() const { return pageCommand ? pageCommand - CPCMD_PAGE_BASE - 1 : -1; }
};

// CpParseCmdLine: the decisions of the line, without sending anything. A "/CODE:" or "/SIGN:"
// word without a code after its kind digit (the input method sends "/CODE:2" when it has no
// code) selects page 2 and shows nothing; so does a code with no hexadecimal digit.
CpCmdLineResult CpParseCmdLine(const std::string& line);

// The second start's side of the mapping: at most 79 bytes of the line and a NUL, whatever the
// line's length (the view holds 256 bytes). False when the view is too small.
bool CpWriteMapping(uint8_t* view, size_t viewBytes, const std::string& line);
// The running palette's side: the text up to the first NUL within 255 bytes, cut to 79.
std::string CpReadMapping(const uint8_t* view, size_t viewBytes);

}  // namespace ovra::cp
