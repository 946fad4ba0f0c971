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
// The context's colours and background mode (TRANSPARENT, OPAQUE); each returns the previous value.
COLORREF CpSetTextColor(CpTextDC* ctx, COLORREF color);
COLORREF CpSetTextBkColor(CpTextDC* ctx, COLORREF color);
int CpSetTextBkMode(CpTextDC* ctx, int mode);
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
// the record at size pixels, the character within clip (client coordinates of dc); x is the
// character's horizontal middle and y the top of its character box (tmHeight high). The library
// anchors its fonts below the internal leading, so the point handed to it lies that much lower.
// False when nothing was drawn. CpDrawTextW passes its rectangle on as the library takes it:
// relative to the drawing point.
bool CpDrawCharInCell(HDC dc, const CpFontRecord& record, int size, int x, int y,
                      const RECT* clip, const char16_t* text, int count);

// The one way every page draws characters into cells (character box, symbol page, code tables,
// kanji search page, information dialogs, drag images and zoom views): one text context on a DC
// and one font at a time, made for a face at the largest size whose character fits the fitting
// area (CpFontTooLargeForCell) and replaced only when the next cell has another face. Characters
// are centred in the rectangle they are given and clipped to it.
class CpCellPainter {
 public:
  // fit: the square every font must fit (the cell size, or the zoom view's size).
  CpCellPainter(HDC dc, int fit);
  // A fitting area of fitW x fitH pixels (a list row, a zoom view that is not square).
  CpCellPainter(HDC dc, int fitW, int fitH);
  ~CpCellPainter();
  CpCellPainter(const CpCellPainter&) = delete;
  CpCellPainter& operator=(const CpCellPainter&) = delete;

  bool Ready() const { return ctx_ != nullptr; }
  void SetTextColor(COLORREF color);
  void SetBkMode(int mode);
  // The character c of the record's face centred in cell (clipped to it); false when nothing was
  // drawn (no context or no font).
  bool Draw(const CpFontRecord& record, const RECT& cell, char16_t c);
  // UTF-16 units (a surrogate pair, or a character and its variation mark) centred in cell.
  bool DrawText(const CpFontRecord& record, const RECT& cell, const char16_t* text, int units);
  // One character given as bytes of the record's character set (a single byte, or a
  // double-byte code high byte first), read through the record's code page.
  bool DrawBytes(const CpFontRecord& record, const RECT& cell, const char* bytes, int count);
  // The size the current face was fitted at (0 before the first font), for tests.
  int FittedSize() const { return size_; }
  // The current font's character box height (tmHeight).
  int CharHeight() const { return tm_.tmHeight; }
  // How many fonts the painter has made and kept, for tests: one per change of face.
  int FacesMade() const { return facesMade_; }

 private:
  bool UseFace(const CpFontRecord& record);
  void DropFont();

  CpTextDC* ctx_ = nullptr;
  CpTextFont* font_ = nullptr;
  CpTextFont* previous_ = nullptr;
  int fitW_ = 0;
  int fitH_ = 0;
  int size_ = 0;
  int facesMade_ = 0;
  bool haveFace_ = false;
  CpFontRecord face_ = {};
  TEXTMETRICA tm_ = {};
};

// The face records use for a face name (Shift-JIS bytes) when the page knows only the name: the
// program-wide font list's record, else a Shift-JIS record of that name.
CpFontRecord CpRecordOfFace(const std::string& face);

}  // namespace ovra::charpalette
