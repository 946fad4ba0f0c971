// Helpers of the tests of the text library's portable parts: a stand-in for the system's
// code-page conversions (code page 932 through the platform's table, 1252 through its own),
// and a fresh library state pointing at the generated tables beside the test executable.
#pragma once

#include <cstdint>
#include <string>

#include "lib/text/txi_records.h"

namespace ovra::text::testing {

// Every code page of the set installed.
constexpr uint32_t kAllCodePages = 0x803F00FFu;

// Resets the library state: the stand-in system, ANSI code page acp, the installed set given,
// tables and font control tables in the folder of the test executable.
void FreshLibrary(uint32_t codePageSet = kAllCodePages, uint32_t acp = 932);

// Shift-JIS bytes of a UTF-8 literal, and UTF-8 of UTF-16 (for messages).
std::string Sjis(const char* utf8);
std::u16string U16(const char* utf8);

// A spec with the ANSI face given (code page 932 bytes) and the character set.
TXIFONTSPEC Spec(uint8_t charSet, const char* face = "");

// The folder of the generated tables (the test executable's), ending in a separator.
std::u16string TableFolder();

}  // namespace ovra::text::testing
