// Font registry keys of the text display library: companion faces (EUDC fonts per area,
// extended-kanji companions, extended-JIS and CJK face lists, additional character sets) under
// the maker's common font key, and the system's EUDC link of code page 932.
//
// Result codes: 0 success, -2 the value does not fit the buffer, -1 any other failure.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ovra::text {

// Kinds: 1-3 EUDC areas, 4 (and 0) extended kanji, 5 extended JIS, 6 additional sets, 7 CJK.
constexpr int kCompanionEudc1 = 1;
constexpr int kCompanionKanji = 4;
constexpr int kCompanionExtJis = 5;
constexpr int kCompanionAddition = 6;
constexpr int kCompanionCjk = 7;

// TXIGetCompanionFace (#102): face and the value are ANSI; *length is the buffer's capacity
// on entry and the value's byte count (terminator included) on success; *flag asks for and
// reports the "System" fallback.
int TxiGetCompanionFace(int kind, const char* face, char* buffer, int32_t* length,
                        int32_t* flag);
int TxiSetCompanionFace(int kind, const char* face, const char* value);
int TxiGetEudcFont(const char* face, char* buffer, int32_t* length, int32_t* flag);
int TxiSetEudcFont(const char* face, const char* value);

// The companion of a face with the "System" fallback; empty when none (a name shorter than
// two bytes does not count).
std::string CompanionFaceOf(int kind, const char* face);

// Helpers for the font, enumeration and frame code.
// The byte length (ANSI, terminator included) of the longest string value of a key under the
// maker's root; -1 when the key does not exist.
int LongestValueBytes(const std::u16string& key);
// Whether an ANSI face is a value of a key (with data of at least minBytes).
bool FaceIsListed(const std::u16string& key, const char* face, int minBytes);
// The value names of a key, as ANSI faces.
std::vector<std::string> ListedFaces(const std::u16string& key);
// The string value of a key, as ANSI bytes; false when missing.
bool ReadFaceValue(const std::u16string& key, const char* name, std::string* value);

// Extension flags from the ADDITION key: 0x10 "UNICODE 2.0", 0x1 "JIS X 0212".
uint32_t ReadExtensionFlags();
// At load: the platform flags from the system version and the extension flags.
void ApplyPlatformFlags(uint32_t platformId, uint32_t build, uint32_t major);

extern const char16_t kFontKeyRoot[];  // SOFTWARE\Palindrova\Common\Font\ .

std::u16string AnsiToU16(const std::string& ansi);
std::string U16ToAnsi(const std::u16string& text);

}  // namespace ovra::text
