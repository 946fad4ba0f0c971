// The module's text layer: every window of the input method draws and measures text through
// these wrappers. On first use the text display library VXTEX is bound by name (its twenty
// entries, all or none); when it is bound the wrappers forward to it, otherwise they do the same
// job with plain GDI. A text DC is then a library context or the plain HDC, a font a library
// font or an HFONT; callers never look inside either.
#pragma once

#include <windows.h>

#include <cstdint>

namespace ovra::ui {

struct TextDCTag;
struct TextFontTag;
using TEXTDC = TextDCTag*;
using TEXTFONT = TextFontTag*;

// 168-byte font record of nEnumFontsByCharSet: a LOGFONTA at 0 (face at 28), the font type at 92.
constexpr int kFontRecordSize = 168;
constexpr int kFontRecordTypeAt = 92;

int LoadTextLib();
// Process attach calls AllowTextLib(0) in hosts where the library must not be used, before any
// window exists.
void AllowTextLib(int allow);
bool TextLibBound();

TEXTDC TextCreateDC(HDC dc);
int TextDeleteDC(TEXTDC dc);
int TextSetWinDC(TEXTDC* dc, HDC hdc);
TEXTFONT TextCreateFont(TEXTDC dc, const LOGFONTA* lf);
void TextDeleteFont(TEXTDC dc, TEXTFONT font);
TEXTFONT TextSelectFont(TEXTDC dc, TEXTFONT font);
BOOL TextGetMetrics(TEXTDC dc, TEXTMETRICA* tm);
COLORREF TextSetColor(TEXTDC dc, COLORREF colour);
COLORREF TextSetBkColor(TEXTDC dc, COLORREF colour);
int TextSetBkMode(TEXTDC dc, int mode);
UINT TextSetAlign(TEXTDC dc, UINT flags);
int TextGetExtentW(TEXTDC dc, const char16_t* text, int count, SIZE* size);
int TextGetExtentA(TEXTDC dc, const char* text, int count, SIZE* size);
int TextDrawW(TEXTDC dc, int x, int y, const char16_t* text, int count);
int TextDrawA(TEXTDC dc, int x, int y, const char* text, int count);
// Conversions in the code page of a font (any record with the LOGFONTA layout at its head; only
// its character set is read) or, without one, of the system.
int TextMbToWide(const void* fontDesc, const char* text, int bytes, char16_t* buffer, int size);
int TextWideToMb(const void* fontDesc, const char16_t* text, int count, char* buffer, int size);
UINT CodePageOfCharSet(UINT charSet);
// Faces of one character set, one per family, never a vertical "@" face: the number found (which
// may exceed max); the first max are written as 168-byte records.
int nEnumFontsByCharSet(int charSet, int max, uint8_t* records);
// The unit mark, Japanese mark, Western mark and default faces of the guide (32 units each).
void GetMarkFontNames(char16_t* unit, char16_t* japanese, char16_t* western, char16_t* base);

// Tests: forget the binding decision (the library stays loaded), and bind another file.
void TextLayerResetForTesting();
void TextLayerSetLibraryForTesting(const char* fileName);

}  // namespace ovra::ui
