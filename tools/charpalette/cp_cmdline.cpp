#include "tools/charpalette/cp_cmdline.h"

#include <cstring>
#include <vector>

namespace ovra::cp {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The reading of atoi: optional sign, decimal digits up to the first other character, 0 when
// there are none. Saturates instead of overflowing on a long run of digits.
int DecimalValue(const std::string& s, size_t from) {
  size_t i = from;
  bool negative = false;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
  long long v = 0;
  for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
    if (v < 0x7FFFFFFF) v = v * 10 + (s[i] - '0');
  }
  if (v > 0x7FFFFFFF) v = 0x7FFFFFFF;
  return int(negative ? -v : v);
}

// Hexadecimal digits from `from` up to the first other character; false when there are none.
bool HexValue(const std::string& s, size_t from, uint32_t* value) {
  uint32_t v = 0;
  size_t i = from;
  for (; i < s.size(); ++i) {
    const char c = s[i];
    int d;
    if (c >= '0' && c <= '9') d = c - '0';
    else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
    else break;
    v = (v << 4) | uint32_t(d);
  }
  *value = v;
  return i > from;
}

}  // namespace

void CpCmdLineBuffer::Set(const std::string& line) {
  text_ = line.substr(0, std::min<size_t>(line.size(), kCmdLineMaxChars));
  const size_t nul = text_.find('\0');
  if (nul != std::string::npos) text_.resize(nul);
}

void CpCmdLineBuffer::AppendState(const std::string& state) {
  const std::string add = text_.empty() ? state : " " + state;
  if (text_.size() + add.size() <= size_t(kCmdLineMaxChars)) text_ += add;
}

CpCmdLineResult CpParseCmdLine(const std::string& line) {
  std::vector<std::string> words;
  size_t i = 0;
  while (i < line.size() && words.size() < size_t(kCmdLineMaxWords)) {
    while (i < line.size() && IsBlank(line[i])) ++i;
    if (i >= line.size()) break;
    const size_t start = i;
    while (i < line.size() && !IsBlank(line[i])) ++i;
    words.push_back(line.substr(start, i - start));
  }

  CpCmdLineResult r;
  bool secondSet = false;
  int kind = 0;
  bool haveCode = false;
  uint32_t code = 0;
  for (const std::string& w : words) {
    const bool isCode = w.compare(0, 6, "/CODE:") == 0;
    const bool isSign = w.compare(0, 6, "/SIGN:") == 0;
    if (isCode || isSign) {
      r.pageCommand = CPCMD_PAGE_BASE + 1 + kDefaultPage;
      r.secondNumber = isCode ? 6 : 1;
      secondSet = true;
      kind = DecimalValue(w, 6);
      // The code starts at the 9th character, after the kind digit and its ':'. A word that
      // ends at its kind digit has no code (nothing is read past its end).
      haveCode = w.size() > 8 && HexValue(w, 8, &code);
    } else if (r.pageCommand == 0) {
      int page = DecimalValue(w, 0);
      if (page < 0 || page >= kPageCount) page = kDefaultPage;
      r.pageCommand = CPCMD_PAGE_BASE + 1 + page;
    } else if (!secondSet) {
      r.secondNumber = DecimalValue(w, 0);
      secondSet = true;
    }
  }
  // The kind travels in the top byte of the message parameter.
  if (kind > 0 && kind <= 0xFF && haveCode) {
    r.showCode = true;
    r.showCodeParam = (uint32_t(kind) << 24) | (code & 0xFFFFFFu);
  }
  return r;
}

bool CpWriteMapping(uint8_t* view, size_t viewBytes, const std::string& line) {
  if (view == nullptr || viewBytes < size_t(kCmdLineBufferBytes)) return false;
  size_t n = std::min<size_t>(line.size(), kCmdLineMaxChars);
  const size_t nul = line.find('\0');
  if (nul != std::string::npos && nul < n) n = nul;
  std::memcpy(view, line.data(), n);
  view[n] = 0;
  return true;
}

std::string CpReadMapping(const uint8_t* view, size_t viewBytes) {
  if (view == nullptr) return {};
  const size_t limit = std::min<size_t>(viewBytes, kMappingBytes - 1);
  size_t n = 0;
  while (n < limit && view[n] != 0) ++n;
  return std::string(reinterpret_cast<const char*>(view), std::min<size_t>(n, kCmdLineMaxChars));
}

}  // namespace ovra::cp
