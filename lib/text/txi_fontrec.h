// Font records of the text display library that need no device: style names and style bits,
// the maker's own fonts by number, mark font specs from file names, name normalisation of
// enumerated records, and the spec-to-LOGFONT conversion.
#pragma once

#include <cstddef>
#include <cstdint>

#include "lib/text/txi_records.h"

namespace ovra::text {

// Style numbers: 1 regular, 2 italic, 4 bold, 6 bold italic.
int StyleNumberOfFlags(uint32_t flags);
uint32_t StyleFlagsOfNumber(int style);
// The style name of a style number (any other number: regular) in ANSI (encoding 1, code
// page 932 bytes) or UTF-16 (encoding 0); returns the bytes written, the terminator included.
int StyleName(int encoding, int style, uint8_t* out);
// The style number a Japanese style name stands for (in the encoding given), 0 for none.
int StyleOfName(const uint8_t* name, int encoding);

// A record turned into a style: weight 400/700, italic 0/255, style bits with the made-up
// flag, the Japanese style name (in the record's encoding).
void MakeStyleVariant(TXIFONTINFO* rec, int style);

// TXIGetKelvFont (#17).
int TxiGetKelvFont(uint32_t number, TXIFONTINFO* out);
// TXIMakeMarkFontSpec (#29).
int TxiMakeMarkFontSpec(uint32_t mode, const void* name, TXIFONTSPEC* spec);

// Face and style name into the form callerNameForm asks for; clears the sizes, underline and
// strike-out.
void NormaliseRecordNames(TXIFONTINFO* rec);
// Face of a spec or record as ANSI bytes (at most 31 and a terminator).
void SpecFaceAnsi(const TXIFONTSPEC* spec, char out[33]);
// Store an ANSI face into a spec in the encoding given (1 ANSI, 0 UTF-16).
void SetSpecFace(TXIFONTSPEC* spec, const char* ansiFace, int encoding);

// TXISpecToLogFont (#116).
int TxiSpecToLogFont(const TXIFONTSPEC* spec, const TXIFONTLAYOUT* layout,
                     const TXIFONTSCALE* scale, TxiLogFont* out);

// Code-page coverage word of a character set, as enumerated records carry it.
uint32_t CoverageOfCharSet(uint32_t charSet);

// Whether a font's 'OS/2' table (its first bytes, as GetFontData returns them) declares the
// code page of a character set in its code-page range (table versions 1 to 5).
bool Os2DeclaresCharSet(const uint8_t* os2, size_t size, uint32_t charSet);

}  // namespace ovra::text
