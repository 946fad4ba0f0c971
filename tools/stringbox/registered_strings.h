// OVRARS.BIN, the string box's registered strings: a 128-byte header (the UTF-16 magic
// "OVRA REGISTER STRING" in a 64-byte field, two 10-byte version fields "1.00", 44 zero bytes),
// then the strings in list order, each as its UTF-16 units and one zero unit, up to the end of
// the file. Read once when the window opens, rewritten whole when it closes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace ovra::sbox {

constexpr size_t kRsHeaderBytes = 128;
constexpr size_t kMaxStringUnits = 100;    // a registered or history string
constexpr size_t kMaxRegistered = 200;     // strings in the registered list
constexpr size_t kMaxHistoryEntries = 200;
extern const char16_t kRsFileName[];       // "OVRARS.BIN"

// The strings of a file's bytes. A foreign header (magic or first version field) gives none;
// the second version field is not looked at. Empty strings are skipped; a string over 100
// units ends the list (those before it stay); at most 200 are taken. The end of the bytes ends
// the last string.
std::vector<std::u16string> ParseRegisteredStrings(const std::string& bytes);
// The file's bytes for a list (the list's blank row is not part of it).
std::string BuildRegisteredStrings(const std::vector<std::u16string>& strings);

// Reading and writing the file at `path`. A missing or damaged file reads as an empty list;
// the write replaces the file whole through a temporary one, so a failed write leaves the old
// file as it was. An empty path reads nothing and writes nothing.
std::vector<std::u16string> LoadRegisteredStrings(const std::u16string& path);
bool SaveRegisteredStrings(const std::u16string& path, const std::vector<std::u16string>& strings);

// Where the file lives: the per-user folder when the user keeps private settings there, else
// the install folder; empty when there is neither.
std::u16string RegisteredStringsPath();

}  // namespace ovra::sbox
