/*
 * Gives the settings dialogs text, path, colour and style-list helpers. Byte texts are Shift-JIS,
 * where a second byte can equal a backslash, so the code finds characters from the front of a text
 * rather than looking at its last byte. The style readers build on one another: the current-style
 * path comes from the index search, which reads entries one by one. They write their outputs only
 * on success, so a caller's values survive a failure.
 */
#include "tools/settings/prop_helpers.h"

#include <cstdint>
#include <vector>

#include "common/util_block.h"
#include "platform/cp932.h"
#include "platform/file.h"
#include "platform/profile.h"
#include "tools/settings/prop_globals.h"
#include "tools/settings/style_file.h"
#include "tools/settings/style_list.h"

namespace ovra::settings {

namespace {

int UpperHexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool IsLead(char c) { return ut::bUtIsDbcsLead(static_cast<uint8_t>(c)); }

// The start of the last character of a non-empty text, double-byte characters stepped whole.
size_t LastCharStart(const std::string& text) {
  size_t start = 0;
  // For the bytes 0x95 0x5C the loop sets start to 0 and skips the second byte, so the result is
  // 0. A lead byte with nothing after it counts as a character of its own.
  for (size_t i = 0; i < text.size(); ++i) {
    start = i;
    if (IsLead(text[i]) && i + 1 < text.size()) ++i;
  }
  return start;
}

}  // namespace

int nHexByte(char high, char low) {
  const int h = UpperHexDigit(high), l = UpperHexDigit(low);
  if (h < 0 || l < 0) return -1;
  return h * 16 + l;
}

size_t NextCommaField(const std::string& text, size_t pos, std::string* field) {
  if (pos > text.size()) pos = text.size();
  // A plain byte search is enough, because a Shift-JIS second byte is never as low as a comma
  // (0x2C). From "a,,b" successive calls give "a" and 2, an empty field and 3, then "b" and 4. A
  // trailing comma also returns the text's size, so the result can't tell it from no comma.
  const size_t comma = text.find(',', pos);
  const size_t end = comma == std::string::npos ? text.size() : comma;
  field->assign(text, pos, end - pos);
  return comma == std::string::npos ? text.size() : comma + 1;
}

void TrimTrailingBlanks(std::string* text) {
  size_t keep = 0;  // the end of the last character that is not a blank
  for (size_t i = 0; i < text->size();) {
    const char c = (*text)[i];
    if (IsLead(c) && i + 1 < text->size()) {
      // A full-width blank leaves keep where it was, so blanks inside the text survive once a
      // later character moves keep past them.
      if (!(static_cast<uint8_t>(c) == 0x81 && (*text)[i + 1] == 0x40)) keep = i + 2;
      i += 2;
    } else {
      if (c != ' ') keep = i + 1;
      ++i;
    }
  }
  // Two half-width blanks shrink to one, while a text of full-width blanks alone becomes empty.
  if (keep == 0 && !text->empty() && (*text)[0] == ' ') keep = 1;
  text->resize(keep);
}

int nToFullWidthNumber(std::string* out, int n) {
  const std::string digits = std::to_string(n);
  // Each digit needs two bytes after widening, and two spare zero bytes follow.
  std::vector<uint8_t> wide(digits.size() * 2 + 2, 0);
  const int len = ut::nUtConvKanaWidth(0, reinterpret_cast<const uint8_t*>(digits.data()),
                                       static_cast<int>(digits.size()), wide.data());
  out->assign(reinterpret_cast<const char*>(wide.data()), len > 0 ? len : 0);
  return static_cast<int>(out->size());
}

bool bIsAbsolutePath(const std::string& path) {
  if (path.size() >= 3 && path[1] == ':' && path[2] == '\\') return true;
  return path.size() >= 2 && path[0] == '\\' && path[1] == '\\';
}

bool bFindLastBackslash(const std::string& path, size_t* pos) {
  return ut::bUtFindLastBackslash(path, pos);
}

bool bGetFileNamePart(const std::string& path, std::string* name) {
  size_t pos = 0;
  if (!bFindLastBackslash(path, &pos) || pos + 1 >= path.size()) return false;
  *name = path.substr(pos + 1);
  return true;
}

bool EndsInBackslash(const std::string& path) {
  if (path.empty()) return false;
  const size_t last = LastCharStart(path);
  // The last character must be a single byte. For a final double-byte character, last is size - 2,
  // so its second byte isn't taken for a backslash.
  return last == path.size() - 1 && path[last] == '\\';
}

void AddBackslash(std::string* path) {
  // An empty path stays empty; a lone backslash would turn it into a root path.
  if (!path->empty() && !EndsInBackslash(*path)) path->push_back('\\');
}

void RemoveBackslash(std::string* path) {
  // This also turns "C:\" into "C:", which bIsAbsolutePath no longer accepts.
  if (EndsInBackslash(*path)) path->pop_back();
}

bool bIsFolder(const std::string& path) {
  return bIsAbsolutePath(path) && platform::DirectoryExists(platform::cp932::ToUtf16(path));
}

bool bMakeFolder(const std::string& path) {
  if (!bIsAbsolutePath(path)) return false;
  const std::u16string wide = platform::cp932::ToUtf16(path);
  if (platform::DirectoryExists(wide)) return true;
  return platform::Ok(platform::CreateDirectory(wide)) && platform::DirectoryExists(wide);
}

std::u16string FitTextToWidth(const std::u16string& text, int width,
                              const std::function<int(const std::u16string&)>& measure) {
  // A text exactly as wide as the limit is shortened too, since the comparison is strict.
  if (measure(text) < width) return text;
  const std::u16string dots = u"...";
  std::u16string best = dots;
  // Prefixes grow a whole character at a time (a surrogate pair is one character).
  for (size_t end = 0; end < text.size();) {
    size_t next = end + 1;
    if (text[end] >= 0xD800 && text[end] <= 0xDBFF && next < text.size()) ++next;
    const std::u16string candidate = text.substr(0, next) + dots;
    // Stopping at the first prefix that is too wide relies on the measured width not shrinking as
    // the text grows.
    if (measure(candidate) >= width) break;
    best = candidate;
    end = next;
  }
  return best;
}

int nGradationComponent(int c, int row, int rows) {
  if (rows <= 0) return c;
  const int distance = c >= 240 ? c - 240 : 240 - c;
  // Multiplying before dividing keeps the precision: c = 0, row 4 of 16 gives 4 * 240 / 16 = 60,
  // hence 180. The last row, rows - 1, stops short of c unless the distance is too small to show
  // it.
  const int step = row * distance / rows;
  return c >= 240 ? 240 + step : 240 - step;
}

int nGetStyleEntryOf(const std::u16string& settingsFile, int n, std::string* name,
                     std::string* path) {
  if (n < 1 || n > kMaxStyles) return 0;
  platform::ProfileDocument doc;
  if (!platform::Ok(doc.Load(settingsFile))) return 0;
  std::u16string value;
  if (!doc.GetString(u"スタイル", StyleKeyName(n), &value)) return 0;
  const std::string raw = platform::cp932::FromUtf16(value);
  // The entry's buffer holds 291 bytes.
  if (raw.size() > 291) return 0;
  // Splitting into locals keeps the caller's name and path unchanged when the split fails.
  std::string entryName, entryPath;
  if (!SplitStyleValue(raw, &entryName, &entryPath)) return 0;
  *name = entryName;
  *path = entryPath;
  return 1;
}

int nGetStyleEntry(int n, std::string* name, std::string* path) {
  // Depends on currentFile, so PropStartup must have run first.
  return nGetStyleEntryOf(PropGlobals().currentFile, n, name, path);
}

int nGetCurrentStyleIndex(const std::u16string& settingsFile, std::string* name,
                          std::string* path) {
  platform::ProfileDocument doc;
  if (!platform::Ok(doc.Load(settingsFile))) return 0;
  std::u16string value;
  if (!doc.GetString(u"スタイル", u"現在のスタイル", &value)) return 0;
  // At most 30 bytes, never half a character.
  std::string current(31, '\0');
  // The buffer has 31 zero bytes and at most 30 are copied, so a terminator remains.
  ut::UtMbsNCpy(&current[0], platform::cp932::FromUtf16(value).c_str(), 30);
  // Drops the zero padding, which would otherwise count in the string comparison below and make
  // shorter names differ.
  current.resize(std::char_traits<char>::length(current.c_str()));
  for (int n = 1; n <= kMaxStyles; ++n) {
    std::string entryName, entryPath;
    // An unusable entry is skipped without ending the search, so gaps in the numbering do no harm.
    // With duplicate names the lowest number wins. Each call loads the file again.
    if (nGetStyleEntryOf(settingsFile, n, &entryName, &entryPath) && entryName == current) {
      *name = entryName;
      *path = entryPath;
      return n;
    }
  }
  return 0;
}

bool bGetCurrentStylePath(const std::u16string& settingsFile, std::string* name,
                          std::string* path) {
  std::string n, p;
  if (nGetCurrentStyleIndex(settingsFile, &n, &p) == 0) return false;
  const std::u16string wide = platform::cp932::ToUtf16(p);
  // A listed style whose file is gone or isn't a style file counts as having no current style.
  if (!platform::FileExists(wide) || !bIsStyleFile(wide)) return false;
  *name = n;
  *path = p;
  return true;
}

}  // namespace ovra::settings
