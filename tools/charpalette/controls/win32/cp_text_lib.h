// The palette's text layer over the text display library VXTEX: one binding of its 18 named
// entries (the palette does not start without them), thin drawing, measuring and converting
// operations every page uses, the program-wide font list and the painter of the pages' font-name
// combo boxes. "UCSEDIT2" binds the library on its own (ucs_edit2.h).
#pragma once

#include <windows.h>

#include "lib/text/win32/vxtex_api.h"
#include "tools/charpalette/controls/font_list.h"

namespace ovra::charpalette {

using CpTextDC = TXIDC;
using CpTextFont = TXITEXTFONT;

// Loads "VXTEX.DLL" once and binds its 18 entries; later calls answer the first result.
bool CpBindTextLib();
void CpUnbindTextLib();
bool CpTextLibBound();
// Tests: bind another file name (null restores "VXTEX.DLL"); resets the tried flag.
void CpSetTextLibNameForTesting(const wchar_t* name);

// A text context on dc (null when the library cannot describe a default one). The second form
// sets the description's sixth 32-bit field (text code mode) to mode.
CpTextDC* CpGetTextDC(HDC dc);
CpTextDC* CpGetTextDC(HDC dc, int32_t mode);
void CpReleaseTextDC(CpTextDC* ctx);

// A font of a record at a character height of |size| pixels. Its characters are anchored at their
// horizontal centre (the layout block's alignment 96): a cell's character is drawn at x = the
// cell's middle, y = its top edge plus the free space above the character.
CpTextFont* CpCreateFontForRecord(CpTextDC* ctx, const CpFontRecord& record, int size);
CpTextFont* CpSelectFont(CpTextDC* ctx, CpTextFont* font);
void CpDeleteFont(CpTextDC* ctx, CpTextFont* font);
bool CpGetTextMetrics(CpTextDC* ctx, TEXTMETRICA* out);
int CpDrawTextW(CpTextDC* ctx, int x, int y, int options, const RECT* rect, const char16_t* text,
                int count, const int* advances);
int CpDrawTextA(CpTextDC* ctx, int x, int y, int options, const RECT* rect, const char* text,
                int count, const int* advances);
// Extent of UTF-16 text; width and height swapped for a vertical font.
bool CpGetTextExtentW(CpTextDC* ctx, const char16_t* text, int count, SIZE* out);

int CpMbToWide(const CpFontRecord* record, const char* mb, int bytes, char16_t* out, int units);
// With the library's supplementary-kanji table (code page 1083), no record.
int CpMbToWideSupplementary(const char* mb, int bytes, char16_t* out, int units);
int CpWideToMb(const CpFontRecord* record, const char16_t* text, int units, char* out,
               int bytes);
// One character into at most two bytes and a NUL (out holds 3 bytes); the byte count.
int CpWideCharToFontBytes(const CpFontRecord* record, char16_t c, char out[3]);

// Fonts passing a filter (counted first, then read).
int CpEnumFonts(uint32_t filter, int capacity, CpFontRecord* out);
bool CpBuildFontList(uint32_t filter, CFontList* out);

// The program-wide list of all installed fonts: built once before the main dialog.
CFontList& CpProgramFonts();
bool CpBuildProgramFonts();
void CpFreeProgramFonts();

// Draws one item of a font-name combo box (its WM_DRAWITEM); baseUnit is the palette's base
// unit; instance holds bitmap 140. Item data bit 16 marks a TrueType font.
void CpDrawFontComboItem(const DRAWITEMSTRUCT* item, int baseUnit, HINSTANCE instance);

// The pattern every grid follows to draw one character into a cell: a context on dc, a font of
// the record at size pixels, the character at (x, y) within clip (client coordinates of dc);
// false when nothing was drawn. CpDrawTextW passes its rectangle on as the library takes it:
// relative to the drawing point.
bool CpDrawCharInCell(HDC dc, const CpFontRecord& record, int size, int x, int y,
                      const RECT* clip, const char16_t* text, int count);

}  // namespace ovra::charpalette
