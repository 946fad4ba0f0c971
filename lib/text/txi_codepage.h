// Code-page conversion of the text display library: the character-set and code-page maps, the
// library's own code-page tables (files "VX_<n>.TBL" beside the library), the plain and the
// escape-encoding conversions, and the input code page that follows the keyboard layout.
//
// Every function here takes the library lock; the system conversions go through
// Lib().sys, so the same code runs in the DLL and in the native tests.
#pragma once

#include <cstdint>

#include "lib/text/txi_records.h"

namespace ovra::text {

// Code-page numbers with a meaning of their own.
constexpr uint32_t kCpAnsi = 0;
constexpr uint32_t kCpEscape3 = 3;
constexpr uint32_t kCpSymbol = 4;

// Lead byte of a double-byte character in a character set (low 8 bits used).
bool IsLeadByteOfCharSet(uint32_t charSet, uint8_t byte);

uint32_t CharSetToCodePage(uint32_t charSet);
// 0 the system converts, 2 a double-byte code page that is not installed, -1 a table is needed.
int CodePageSupport(uint32_t codePage);

// One loaded table: its number and its entry array.
struct CodePageTable {
  uint16_t number;
  uint32_t count;  // entries
  uint16_t entries[1];
};
// The table of that number for the direction (1 multibyte -> UTF-16, 0 UTF-16 -> multibyte),
// or nullptr. At most one table stays loaded.
const CodePageTable* LoadCodePageTable(uint32_t number, int direction);
void FreeCodePageTable();

int TableMultiByteToWide(uint32_t number, const uint8_t* text, int count, char16_t* dst,
                         int size, const TXIFONTSPEC* desc);
int TableWideToMultiByte(uint32_t number, const char16_t* text, int count, uint8_t* dst,
                         int size);

// The exports (#50, #51, #69, #70, #110, #111, #112).
int TxiMultiByteToWideChar(uint32_t codePage, uint32_t flags, const uint8_t* text, int count,
                           char16_t* dst, int size, const TXIFONTSPEC* desc);
int TxiWideCharToMultiByte(uint32_t codePage, uint32_t flags, const char16_t* text, int count,
                           uint8_t* dst, int size, const char* defaultChar, int* usedDefault,
                           const TXIFONTSPEC* desc);
int TxiMultiByteToWideCharEx(uint32_t codePage, uint32_t flags, const uint8_t* text, int count,
                             char16_t* dst, int size, TXIFONTSPEC* desc, uint8_t* attributes);
int TxiWideCharToMultiByteEx(uint32_t codePage, uint32_t flags, const char16_t* text, int count,
                             uint8_t* dst, int size, const char* defaultChar, int* usedDefault,
                             TXIFONTSPEC* descs, const uint8_t* attributes);
char16_t TxiCharToWideChar(uint32_t codePage, uint32_t code);
uint32_t TxiSetLayoutCharSet(uint32_t charSet, uint32_t layout);
uint32_t TxiSyncLayoutCodePage();

// The escape row class of a unit drawn in the font: -1 none, 0 Western, 7/8 symbol, 9-13 mark.
int EscapeRowOfFont(const TXIFONTSPEC* desc, uint32_t codePage);

// Mark index of a face: 1-based slot of the mark-face table, -1 when none (an empty face
// matches slot 12). The face is ANSI (nameEncoding 1) or UTF-16.
int MarkIndexOfFace(const uint8_t* face, int nameEncoding);

// Face conversions in the ANSI code page (at most cap bytes / units with the terminator).
void FaceToAnsi(const uint8_t* face, int nameEncoding, char* out, int cap);
void AnsiToUtf16Face(const char* face, char16_t* out, int cap);

}  // namespace ovra::text
