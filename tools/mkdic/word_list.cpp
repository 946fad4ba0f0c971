#include "tools/mkdic/word_list.h"

#include <vector>

#include "platform/utf.h"

namespace ovra::mkdic {

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

std::vector<std::string_view> SplitTabs(std::string_view line) {
  std::vector<std::string_view> out;
  size_t start = 0;
  for (;;) {
    const size_t tab = line.find('\t', start);
    if (tab == std::string_view::npos) {
      out.push_back(line.substr(start));
      return out;
    }
    out.push_back(line.substr(start, tab - start));
    start = tab + 1;
  }
}

bool bParseReadingHex(std::string_view hex, std::string* out, std::string* error) {
  // The engine's reading limit is checked by the engine itself (and such words are counted);
  // this bound only keeps a broken line from becoming a huge allocation.
  if (hex.empty() || hex.size() % 2 != 0 || hex.size() > 512) {
    *error = "reading field is not an even number of hex digits";
    return false;
  }
  out->clear();
  for (size_t i = 0; i < hex.size(); i += 2) {
    const int hi = HexDigit(hex[i]);
    const int lo = HexDigit(hex[i + 1]);
    if (hi < 0 || lo < 0) {
      *error = "reading field is not hex";
      return false;
    }
    const int byte = hi * 16 + lo;
    if (byte == 0) {
      *error = "reading holds a zero byte";
      return false;
    }
    out->push_back(static_cast<char>(byte));
  }
  return true;
}

bool bParseWordLine(std::string_view line, WordLine* out, std::string* error) {
  const std::vector<std::string_view> f = SplitTabs(line);
  if (f.size() != 5) {
    *error = "expected 5 tab-separated fields, found " + std::to_string(f.size());
    return false;
  }
  if (!bParseReadingHex(f[0], &out->yomi, error)) return false;
  if (f[2].empty()) {
    *error = "empty written form";
    return false;
  }
  out->hyoki = platform::Utf8ToUtf16(f[2]);
  for (char16_t c : out->hyoki) {
    if (c == 0) {
      *error = "written form holds a zero character";
      return false;
    }
  }
  const std::string_view h = f[3];
  int32_t hinshi = 0;
  if (h.empty() || h.size() > 2) {
    *error = "part of speech is not a number 1-41";
    return false;
  }
  for (char c : h) {
    if (c < '0' || c > '9') {
      *error = "part of speech is not a number 1-41";
      return false;
    }
    hinshi = hinshi * 10 + (c - '0');
  }
  if (hinshi < 1 || hinshi > 41) {
    *error = "part of speech is not a number 1-41";
    return false;
  }
  out->hinshi = hinshi;
  return true;
}

CWordListReader::Result CWordListReader::Next(WordLine* out, std::string* error) {
  while (pos_ < text_.size()) {
    size_t end = text_.find('\n', pos_);
    if (end == std::string_view::npos) end = text_.size();
    std::string_view line = text_.substr(pos_, end - pos_);
    pos_ = end + 1;
    ++line_;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line.front() == '#') continue;
    std::string why;
    if (!bParseWordLine(line, out, &why)) {
      *error = "line " + std::to_string(line_) + ": " + why;
      return Result::kError;
    }
    return Result::kWord;
  }
  return Result::kEnd;
}

}  // namespace ovra::mkdic
