// Character classes of the text display library: the class word of every UTF-16 unit (which
// code pages hold it), the classification of a text into runs that need other fonts, the
// character-kind exports, and the small code mappings of the run output.
#pragma once

#include <cstdint>

#include "lib/text/txi_records.h"

namespace ovra::text {

// Class word bits.
constexpr uint16_t kCw1252 = 0x0001, kCw1250 = 0x0002, kCw1251 = 0x0004, kCw1253 = 0x0008,
                   kCw1254 = 0x0010, kCw1255 = 0x0020, kCw1256 = 0x0040, kCw1257 = 0x0080,
                   kCwWesternSingle = 0x0100, kCw932 = 0x0200, kCw936 = 0x0400,
                   kCw949 = 0x0800, kCw950 = 0x1000, kCw1361 = 0x2000, kCwJisX0212 = 0x4000,
                   kCwExtEudc = 0x8000;

uint16_t ClassWord(char16_t u);

// Run-class flags of a classification.
constexpr int kRunsOtherSets = 1;
constexpr int kRunsExtended = 2;
constexpr int kRunsEudc = 4;

// Run classes with a meaning of their own.
constexpr uint8_t kClassWestern = 0;
constexpr uint8_t kClassExtended = 3;
constexpr uint8_t kClassEudc1 = 5, kClassEudc2 = 6, kClassEudc3 = 7;
constexpr uint8_t kClassMakerSymbol = 8;

// The EUDC class (5, 6, 7) of a unit in the extended user-defined areas; 0 below U+E758.
uint8_t EudcClassOf(char16_t u);

// Classify text (the library's private copy: units no installed code page shows are replaced
// in it) into one class byte per unit. Returns the run flags; 0 means one run suffices and
// the classes are then not needed.
int ClassifyRuns(const TXIFONTSPEC* spec, char16_t* text, int count, uint8_t* classes);
int ClassifyRunsPlain(const TXIFONTSPEC* spec, char16_t* text, int count, uint8_t* classes);
// U+005C to U+00A5 for ANSI and OEM fonts on a Shift-JIS system.
void YenForBackslash(const TXIFONTSPEC* spec, char16_t* text, int count);
bool NeedsExtFonts(const TXIFONTSPEC* spec);

// The exports #18, #19, #39, #107, #109.
int TxiGetCharKind(char16_t u, const TXIFONTSPEC* spec);
int TxiIsFullWidthChar(char16_t u, const TXIFONTSPEC* spec);
int TxiGetCharKindEx(char16_t u, const TXIFONTSPEC* spec);
int TxiIsCharOfCharSet(char16_t u, const TXIFONTSPEC* spec);
uint32_t TxiGetCharKindPair(char16_t u, const TXIFONTSPEC* spec, const TXIFONTINFO* four);

// A unit of an extended user-defined area moved into the base area U+E000-U+E757 (U+F900 and
// above become a space; units below U+E758 stay).
char16_t EudcToBaseArea(char16_t u);
// The maker's symbols U+FA70-U+FA7F as the byte codes of mark font 1 (low byte minus 0x20).
int ToSymbolFontBytes(const char16_t* text, int count, uint8_t* out);

}  // namespace ovra::text
