// Style files: the identity section "環境" and the hexadecimal field codec shared by the key,
// romaji and colour tables of section "カスタマイズ". A style file is an INI file in code page
// 932, read and written through platform/profile.
#pragma once

#include <cstddef>
#include <string>

#include "platform/profile.h"

namespace ovra::settings {

extern const char16_t kStyleIdSection[];      // "環境"
extern const char16_t kStyleTableSection[];   // "カスタマイズ"

// 1 when "IDCode" begins with the nine bytes "OVRASTYLE" and "Version" is exactly "5.00".
int bIsStyleFile(const std::u16string& path);
// Writes "IDCode", "Version" and "Revision" in that order in one save; 1 when it was saved.
int bWriteStyleIdentity(const std::u16string& path);
// 9, 10, 11 or 12 for an older version's style identity, 0 for anything else.
int nGetOldStyleVersion(const std::u16string& path);
// 0 when the file can be written (an existing file opened for exclusive read and write; a
// missing one created empty), 1 otherwise.
int nProbeFileWritable(const std::u16string& path);

// The table value `key` of section "カスタマイズ" in code page 932 as the product's buffer of
// `size` bytes (its terminator included) holds it; false when the key is missing. Its length
// before the cut goes to *fullLength when asked for.
bool ReadStyleTable(const platform::ProfileDocument& doc, const char16_t* key, size_t size, std::string* out,
                    size_t* fullLength = nullptr);

// Up to width hexadecimal digits (either case) at text[pos...]; -1 when the field is empty
// (the text has ended at pos) or a character of it is not a hexadecimal digit. A field cut
// short by the end of the text gives the digits read.
int nParseHexField(const std::string& text, size_t pos, int width);
// The low byte of value as two lower-case digits.
void FormatHexByte(char* out, unsigned value);
// value as width lower-case digits, appended to out.
void AppendHex(std::string* out, unsigned value, int width);

// The text cut to at most `bytes` bytes of Shift-JIS without splitting a character (the fields
// and names of the settings and style files are counted in those bytes).
std::u16string CutShiftJisBytes(const std::u16string& s, size_t bytes);

}  // namespace ovra::settings
