/*
 * Converts the registered strings between a list in memory and the bytes of their file, and finds
 * the path of that file. Loading reads the bytes and parses them; saving builds the complete image
 * first and then hands it over in one write. Both directions store units low byte first and share
 * the header constants, so a change of layout has to be made on both sides.
 */
#include "tools/stringbox/registered_strings.h"

#include <cstring>

#include "common/user_profile.h"
#include "platform/file.h"

namespace ovra::sbox {

const char16_t kRsFileName[] = u"OVRARS.BIN";

namespace {

constexpr char16_t kMagic[] = u"OVRA REGISTER STRING";
constexpr char16_t kVersion[] = u"1.00";
constexpr size_t kMagicBytes = 64;
constexpr size_t kVersionBytes = 10;
// The most a file of 200 strings can need, with room for the empty strings a list never holds
// but a damaged file may; anything beyond is not read.
constexpr size_t kMaxFileBytes = 1 << 20;

// The caller makes sure that `at + 1` is still inside the bytes.
char16_t UnitAt(const std::string& bytes, size_t at) {
  return char16_t(uint8_t(bytes[at]) | (uint8_t(bytes[at + 1]) << 8));
}

// The field at `at` of `size` bytes, as a UTF-16 string up to its first zero unit.
std::u16string FieldText(const std::string& bytes, size_t at, size_t size) {
  std::u16string s;
  for (size_t i = at; i + 1 < at + size; i += 2) {
    char16_t c = UnitAt(bytes, i);
    if (!c) break;
    s.push_back(c);
  }
  return s;
}

// Units that do not fit are cut off and the rest stays zero: the 20 units of the magic fill 40 of
// its 64 bytes.
void PutField(std::string& out, const char16_t* text, size_t size) {
  std::string field(size, '\0');
  for (size_t i = 0; text[i] && 2 * i + 1 < size; ++i) {
    field[2 * i] = char(text[i] & 0xFF);
    field[2 * i + 1] = char(text[i] >> 8);
  }
  out += field;
}

}  // namespace

std::vector<std::u16string> ParseRegisteredStrings(const std::string& bytes) {
  std::vector<std::u16string> list;
  if (bytes.size() < kMagicBytes + kVersionBytes) return list;
  if (FieldText(bytes, 0, kMagicBytes) != kMagic) return list;
  if (FieldText(bytes, kMagicBytes, kVersionBytes) != kVersion) return list;
  std::u16string current;
  // Whole units only: an odd last byte is a damaged end.
  const size_t end = kRsHeaderBytes + ((bytes.size() > kRsHeaderBytes ? bytes.size() - kRsHeaderBytes : 0) & ~size_t(1));
  // The pass at `end` supplies a zero unit that closes a last string without a terminator. With
  // 133 bytes, `end` is 132, so two units are read and the odd byte is left. A file that stops
  // inside the header has `end` at 128 and gives an empty list.
  for (size_t at = kRsHeaderBytes; at <= end && list.size() < kMaxRegistered; at += 2) {
    const char16_t c = at < end ? UnitAt(bytes, at) : 0;
    if (c) {
      current.push_back(c);
      continue;
    }
    if (current.size() > kMaxStringUnits) break;
    if (!current.empty()) list.push_back(current);
    current.clear();
  }
  return list;
}

// The limits are not checked here: a string over 100 units would make the next parse stop there
// and lose those after it, and a zero unit inside a string would split it in two.
std::string BuildRegisteredStrings(const std::vector<std::u16string>& strings) {
  std::string out;
  PutField(out, kMagic, kMagicBytes);
  PutField(out, kVersion, kVersionBytes);
  PutField(out, kVersion, kVersionBytes);
  out.append(kRsHeaderBytes - out.size(), '\0');
  for (const std::u16string& s : strings) {
    for (char16_t c : s) {
      out.push_back(char(c & 0xFF));
      out.push_back(char(c >> 8));
    }
    out.append(2, '\0');
  }
  return out;
}

std::vector<std::u16string> LoadRegisteredStrings(const std::u16string& path) {
  std::string bytes;
  if (path.empty() || !platform::Ok(platform::ReadWholeFile(path, &bytes))) return {};
  if (bytes.size() > kMaxFileBytes) bytes.resize(kMaxFileBytes);
  return ParseRegisteredStrings(bytes);
}

bool SaveRegisteredStrings(const std::u16string& path, const std::vector<std::u16string>& strings) {
  if (path.empty()) return false;
  return platform::Ok(platform::WriteFileAtomic(path, BuildRegisteredStrings(strings)));
}

std::u16string RegisteredStringsPath() {
  std::u16string folder;
  // A private folder reported with an empty name counts as none, and the install folder is asked
  // for instead.
  if (!(IsPrivateFolderUsed(&folder) && !folder.empty())) {
    folder.clear();
    if (GetInstallFolder(u"OVRA13", &folder) == 0) return std::u16string();
  }
  while (!folder.empty() && (folder.back() == u'\\' || folder.back() == u'/')) folder.pop_back();
  if (folder.empty()) return std::u16string();
  std::u16string path = folder + u"\\" + kRsFileName;
  if (path.size() >= size_t(kMaxPathBytes)) return std::u16string();
  return path;
}

}  // namespace ovra::sbox
