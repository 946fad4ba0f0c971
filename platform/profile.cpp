/*
 * Reads, edits and rewrites INI text as a list of classified lines, so that an edit touches only
 * the lines concerned. Parse fills lines_ and encoding_; the lookups, listings and edits then work
 * on that list by line index, and Serialize turns it back into bytes in the same encoding. The
 * free functions at the end build a fresh document for each call and load the file, so nothing is
 * cached between calls. WriteProfileString also compares the serialized text before and after its
 * edit to decide whether to save.
 */
#include "platform/profile.h"

#include <cstddef>
#include <cstdint>
#include <set>
#include <string_view>

#include "platform/ascii_fold.h"
#include "platform/cp932.h"
#include "platform/file.h"

namespace platform {
namespace {

// CR counts as a blank because ForEachLine drops just one CR before LF; further ones, or a CR
// inside a line, stay in the raw text.
bool IsBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r'; }

// The result points into the caller's text and must not outlive it. For all-blank text the first
// loop runs to the end and the result is empty.
std::u16string_view Trim(std::u16string_view s) {
  size_t begin = 0, end = s.size();
  while (begin < end && IsBlank(s[begin])) ++begin;
  while (end > begin && IsBlank(s[end - 1])) --end;
  return s.substr(begin, end - begin);
}

bool NameEquals(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
  }
  return true;
}

// Must fold exactly as NameEquals does: the listings use it to drop duplicates, and they should
// merge the same names that a lookup treats as equal.
std::u16string Folded(std::u16string_view s) {
  std::u16string out(s);
  for (char16_t& c : out) c = FoldAscii(c);
  return out;
}

std::u16string_view Unquote(std::u16string_view v) {
  // The length check keeps a lone quote from serving as both opening and closing one. One pair is
  // removed: "'a'" in double quotes becomes 'a' with its single quotes.
  if (v.size() >= 2 && (v.front() == u'"' || v.front() == u'\'') && v.back() == v.front()) {
    return v.substr(1, v.size() - 2);
  }
  return v;
}

bool HasLineBreakOrNul(std::u16string_view s) {
  // The explicit length 3 is needed: built from the pointer alone, the view would end before the
  // NUL and NUL would not be searched for.
  return s.find_first_of(std::u16string_view(u"\r\n\0", 3)) != std::u16string_view::npos;
}

int DigitValue(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'z') return c - u'a' + 10;
  if (c >= u'A' && c <= u'Z') return c - u'A' + 10;
  // Larger than any base ParseInt uses, so a character that is no digit ends the number.
  return 99;
}

// The number reading of GetPrivateProfileInt (RtlUnicodeStringToInteger with base 0): the
// digits wrap modulo 2^32 as they do there, and an unreadable value is 0, not the default.
int ParseInt(std::u16string_view s) {
  size_t i = 0;
  while (i < s.size() && s[i] <= u' ') ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == u'-' || s[i] == u'+')) negative = s[i++] == u'-';
  uint32_t base = 10;
  // The prefix is recognised after the sign and in lower case only. For "0x1F" the base becomes 16
  // and the digits give 1 * 16 + 15 = 31; "0X1F" stays decimal and stops at the X with 0.
  if (s.size() - i >= 2 && s[i] == u'0') {
    if (s[i + 1] == u'x') base = 16;
    if (s[i + 1] == u'o') base = 8;
    if (s[i + 1] == u'b') base = 2;
    if (base != 10) i += 2;
  }
  uint32_t value = 0;
  for (; i < s.size(); ++i) {
    const int d = DigitValue(s[i]);
    if (d >= static_cast<int>(base)) break;
    value = value * base + static_cast<uint32_t>(d);
  }
  // Negation is done unsigned, where wrapping is defined: 5 becomes 0xFFFFFFFB, which reads as -5
  // after the cast.
  if (negative) value = 0u - value;
  return static_cast<int32_t>(value);
}

// Splits at LF and drops one CR before it; a final line without LF still counts.
template <typename Char, typename Fn>
void ForEachLine(std::basic_string_view<Char> text, Fn fn) {
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find(Char('\n'), start);
    // The next start is fixed before end is adjusted, so it skips the LF. For "a\r\nb" the first
    // pass has end 2, next 3 and stop 1 and passes "a"; the second passes "b". Text ending in LF
    // yields no extra empty line.
    const size_t next = end == std::basic_string_view<Char>::npos ? text.size() : end + 1;
    if (end == std::basic_string_view<Char>::npos) end = text.size();
    size_t stop = end;
    if (stop > start && text[stop - 1] == Char('\r')) --stop;
    fn(text.substr(start, stop - start));
    start = next;
  }
}

}  // namespace

// Replaces the whole document, its encoding included, so an object can be parsed into again.
void ProfileDocument::Parse(const std::string& bytes) {
  lines_.clear();
  // Sets kind, name and value from raw, which must be filled first. An early return leaves the
  // line as kOther, which lookups skip and Serialize still writes.
  auto classify = [](Line* line) {
    const std::u16string_view t = Trim(line->raw);
    if (!t.empty() && t.front() == u'[') {
      // The last ']' closes the name, so "[a]b]" is the section "a]b", and text after that bracket
      // is ignored. Without any ']' the line goes on to the key test.
      const size_t close = t.rfind(u']');
      if (close != std::u16string_view::npos && close > 0) {
        line->kind = Line::kSection;
        line->name = std::u16string(Trim(t.substr(1, close - 1)));
        return;
      }
    }
    if (!t.empty() && t.front() == u';') return;
    // The first '=' separates name and value: "a=b=c" is key "a" with value "b=c".
    const size_t eq = t.find(u'=');
    if (eq == std::u16string_view::npos) return;
    line->kind = Line::kKey;
    line->name = std::u16string(Trim(t.substr(0, eq)));
    line->value = std::u16string(Trim(t.substr(eq + 1)));
  };

  if (bytes.size() >= 2 && static_cast<uint8_t>(bytes[0]) == 0xFF &&
      static_cast<uint8_t>(bytes[1]) == 0xFE) {
    encoding_ = Encoding::kUtf16Le;
    std::u16string text;
    text.reserve(bytes.size() / 2);
    size_t i = 2;
    // Since i never passes the size, the subtraction cannot wrap, even when the file holds nothing
    // but the mark.
    for (; bytes.size() - i >= 2; i += 2) {
      text.push_back(static_cast<char16_t>(static_cast<uint8_t>(bytes[i]) |
                                           static_cast<uint8_t>(bytes[i + 1]) << 8));
    }
    if (i < bytes.size()) text.push_back(0xFFFD);  // a lone last byte: the file was cut
    ForEachLine<char16_t>(text, [&](std::u16string_view raw) {
      Line line;
      line.raw = std::u16string(raw);
      classify(&line);
      lines_.push_back(std::move(line));
    });
    return;
  }

  encoding_ = Encoding::kCp932;
  // Splitting the bytes before decoding is safe: LF and CR are never trail bytes, and the
  // decoder never lets a lead byte take one.
  ForEachLine<char>(bytes, [&](std::string_view raw) {
    Line line;
    line.bytes = std::string(raw);
    line.raw = cp932::ToUtf16(raw);
    classify(&line);
    lines_.push_back(std::move(line));
  });
}

// UTF-16 lines are written from raw, Shift-JIS lines from bytes, so an edit must keep the field
// for its encoding up to date. Every line gets CR LF, including a last line that had no line end
// when read.
std::string ProfileDocument::Serialize() const {
  std::string out;
  if (encoding_ == Encoding::kUtf16Le) {
    out.append("\xFF\xFE", 2);
    for (const Line& line : lines_) {
      for (char16_t c : line.raw) {
        out.push_back(static_cast<char>(c & 0xFF));
        out.push_back(static_cast<char>(c >> 8));
      }
      out.append("\r\0\n\0", 4);
    }
    return out;
  }
  for (const Line& line : lines_) {
    out += line.bytes;
    out += "\r\n";
  }
  return out;
}

Err ProfileDocument::Load(const std::u16string& path) {
  std::string bytes;
  const Err e = ReadWholeFile(path, &bytes);
  if (e == Err::kNotFound || e == Err::kPathNotFound) {
    Parse(std::string());
    return Err::kOk;
  }
  // Any other failure leaves the document as it was before the call.
  if (!Ok(e)) return e;
  Parse(bytes);
  return Err::kOk;
}

Err ProfileDocument::Save(const std::u16string& path) const {
  return WriteFileAtomic(path, Serialize());
}

int ProfileDocument::FindSection(const std::u16string& section) const {
  const std::u16string_view name = Trim(section);
  for (size_t i = 0; i < lines_.size(); ++i) {
    if (lines_[i].kind == Line::kSection && NameEquals(lines_[i].name, name)) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

int ProfileDocument::SectionEnd(int section_line) const {
  // Stops at the next section header or at the end of the list, so the result is also a valid
  // position for inserting or erasing up to.
  size_t i = static_cast<size_t>(section_line) + 1;
  while (i < lines_.size() && lines_[i].kind != Line::kSection) ++i;
  return static_cast<int>(i);
}

// The search starts below a section header, so callers must rule out -1 from FindSection first.
// Key lines above the first header belong to no section and are not found through any name.
int ProfileDocument::FindKey(int section_line, const std::u16string& key) const {
  const std::u16string_view name = Trim(key);
  const int end = SectionEnd(section_line);
  for (int i = section_line + 1; i < end; ++i) {
    if (lines_[i].kind == Line::kKey && NameEquals(lines_[i].name, name)) return i;
  }
  return -1;
}

bool ProfileDocument::GetString(const std::u16string& section, const std::u16string& key,
                                std::u16string* value) const {
  const int s = FindSection(section);
  if (s < 0) return false;
  const int k = FindKey(s, key);
  if (k < 0) return false;
  // Quotes are removed only here, on the way out; the stored value keeps them. On failure *value
  // is left untouched.
  if (value != nullptr) *value = std::u16string(Unquote(lines_[k].value));
  return true;
}

int ProfileDocument::GetInt(const std::u16string& section, const std::u16string& key,
                            int def) const {
  std::u16string value;
  // The value arrives without its quotes, so a pair of quotes with nothing between also gives the
  // default, while text such as "abc" reaches ParseInt and gives 0.
  if (!GetString(section, key, &value) || value.empty()) return def;
  return ParseInt(value);
}

std::vector<std::u16string> ProfileDocument::SectionNames() const {
  std::vector<std::u16string> names;
  std::set<std::u16string> seen;
  for (const Line& line : lines_) {
    // The set holds folded names, the result the spelling of the first occurrence, in file order.
    if (line.kind == Line::kSection && seen.insert(Folded(line.name)).second) {
      names.push_back(line.name);
    }
  }
  return names;
}

std::vector<std::u16string> ProfileDocument::SectionKeys(const std::u16string& section) const {
  std::vector<std::u16string> keys;
  const int s = FindSection(section);
  if (s < 0) return keys;
  std::set<std::u16string> seen;
  const int end = SectionEnd(s);
  for (int i = s + 1; i < end; ++i) {
    if (lines_[i].kind == Line::kKey && seen.insert(Folded(lines_[i].name)).second) {
      keys.push_back(lines_[i].name);
    }
  }
  return keys;
}

bool ProfileDocument::HasSection(const std::u16string& section) const {
  return FindSection(section) >= 0;
}

bool ProfileDocument::SetString(const std::u16string& section, const std::u16string& key,
                                const std::u16string& value) {
  // All checks come before the first change to lines_, which is what lets a refusal leave the
  // document unchanged.
  const std::u16string section_name(Trim(section));
  const std::u16string key_name(Trim(key));
  if (HasLineBreakOrNul(section_name) || HasLineBreakOrNul(key_name) || HasLineBreakOrNul(value)) {
    return false;
  }
  // Such a key would read back as another key, a comment or a section.
  if (key_name.find(u'=') != std::u16string::npos ||
      (!key_name.empty() && (key_name.front() == u';' || key_name.front() == u'['))) {
    return false;
  }
  if (encoding_ == Encoding::kCp932) {
    for (const std::u16string* text : {&section_name, &key_name, &value}) {
      bool lossy = false;
      cp932::FromUtf16(*text, &lossy);
      if (lossy) return false;
    }
  }

  auto make_line = [this](std::u16string raw, Line::Kind kind, std::u16string name,
                          std::u16string line_value) {
    Line line;
    line.kind = kind;
    line.name = std::move(name);
    line.value = std::move(line_value);
    // Must run before raw is moved from in the next statement.
    if (encoding_ == Encoding::kCp932) line.bytes = cp932::FromUtf16(raw);
    line.raw = std::move(raw);
    return line;
  };

  const int s = FindSection(section_name);
  if (s < 0) {
    // Puts one blank line before the new section, unless the document is empty or already ends in
    // a blank line.
    if (!lines_.empty() && !Trim(lines_.back().raw).empty()) {
      lines_.push_back(make_line(std::u16string(), Line::kOther, {}, {}));
    }
    lines_.push_back(make_line(u"[" + section_name + u"]", Line::kSection, section_name, {}));
    lines_.push_back(make_line(key_name + u"=" + value, Line::kKey, key_name,
                               std::u16string(Trim(value))));
    return true;
  }

  const int k = FindKey(s, key_name);
  if (k >= 0) {
    Line& line = lines_[k];
    if (line.value == Trim(value)) return true;  // leave the line as the user wrote it
    // Keep the line up to where its value starts ("key = "), replace the rest. '=', blanks
    // and CR are single bytes that are never part of a double-byte character, so the same
    // cut is found in the decoded text and in the bytes.
    size_t cut = line.raw.find(u'=') + 1;
    while (cut < line.raw.size() && IsBlank(line.raw[cut])) ++cut;
    // With raw "key = old" the '=' is at 4 and cut ends at 6, so "key = " stays and the new value
    // follows it.
    line.raw.resize(cut);
    line.raw += value;
    if (encoding_ == Encoding::kCp932) {
      // Searched separately because the offsets differ once the name has double-byte characters:
      // with two of them directly before '=', cut is 3 but byte_cut is 5.
      size_t byte_cut = line.bytes.find('=') + 1;
      while (byte_cut < line.bytes.size() &&
             (line.bytes[byte_cut] == ' ' || line.bytes[byte_cut] == '\t' ||
              line.bytes[byte_cut] == '\r')) {
        ++byte_cut;
      }
      line.bytes.resize(byte_cut);
      line.bytes += cp932::FromUtf16(value);
    }
    line.value = std::u16string(Trim(value));
    return true;
  }

  // The new key goes after the last key line, ahead of trailing comments and blank lines. With the
  // header at 0, keys at 1 and 2 and a blank line at 3, it is inserted at 3; without keys it
  // directly follows the header.
  int insert_at = s + 1;
  const int end = SectionEnd(s);
  for (int i = s + 1; i < end; ++i) {
    if (lines_[i].kind == Line::kKey) insert_at = i + 1;
  }
  lines_.insert(lines_.begin() + insert_at,
                make_line(key_name + u"=" + value, Line::kKey, key_name,
                          std::u16string(Trim(value))));
  return true;
}

void ProfileDocument::DeleteKey(const std::u16string& section, const std::u16string& key) {
  const int s = FindSection(section);
  if (s < 0) return;
  // Each erase shifts the later lines, so the key is searched again every time; s stays valid
  // because only lines after it are removed.
  for (int k = FindKey(s, key); k >= 0; k = FindKey(s, key)) lines_.erase(lines_.begin() + k);
}

void ProfileDocument::DeleteSection(const std::u16string& section) {
  for (int s = FindSection(section); s >= 0; s = FindSection(section)) {
    // The range runs from the header to the next one, so comments and blank lines in between go
    // too.
    lines_.erase(lines_.begin() + s, lines_.begin() + SectionEnd(s));
  }
}

std::u16string GetProfileString(const std::u16string& section, const std::u16string& key,
                                const std::u16string& def, const std::u16string& file) {
  ProfileDocument doc;
  std::u16string value;
  // A key that is present but empty returns the empty string, not def.
  if (!Ok(doc.Load(file)) || !doc.GetString(section, key, &value)) return def;
  return value;
}

int GetProfileInt(const std::u16string& section, const std::u16string& key, int def,
                  const std::u16string& file) {
  ProfileDocument doc;
  if (!Ok(doc.Load(file))) return def;
  return doc.GetInt(section, key, def);
}

std::vector<std::u16string> GetProfileSectionNames(const std::u16string& file) {
  ProfileDocument doc;
  if (!Ok(doc.Load(file))) return {};
  return doc.SectionNames();
}

std::vector<std::u16string> GetProfileSectionKeys(const std::u16string& section,
                                                  const std::u16string& file) {
  ProfileDocument doc;
  if (!Ok(doc.Load(file))) return {};
  return doc.SectionKeys(section);
}

Err WriteProfileString(const std::u16string& section, const char16_t* key, const char16_t* value,
                       const std::u16string& file) {
  ProfileDocument doc;
  const Err e = doc.Load(file);
  if (!Ok(e)) return e;
  // Taken from the document rather than the file's bytes, so line ends that Serialize normalises
  // do not count as a change.
  const std::string before = doc.Serialize();
  // Tested before value, so with a null key the value is ignored.
  if (key == nullptr) {
    doc.DeleteSection(section);
  } else if (value == nullptr) {
    doc.DeleteKey(section, key);
  } else if (!doc.SetString(section, key, value)) {
    return Err::kInvalidArgument;
  }
  // Nothing changed (a delete of what is not there, the same value again): no write, so a
  // missing file is not created and an unchanged one keeps its time stamp.
  if (doc.Serialize() == before) return Err::kOk;
  return doc.Save(file);
}

}  // namespace platform
