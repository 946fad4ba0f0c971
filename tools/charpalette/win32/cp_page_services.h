// What the palette's pages share beyond their base class: the font-name combo box with the font
// list behind it, the labels' font, and the character box's registration the pages call. Cells
// are drawn by the text layer's cell painter (cp_text_lib.h).
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>

#include "tools/charpalette/controls/font_list.h"
#include "tools/charpalette/controls/win32/char_grid.h"
#include "tools/charpalette/controls/win32/cp_text_lib.h"

namespace ovra::cp {

// Enumeration filters of the text library's font list.
enum : uint32_t {
  kCpFontsSupplementary = 32,
  kCpFontsAnsi = 0x400,
  kCpFontsShiftJis = 0x800,
  kCpFontsSymbol = 0x1000,
  kCpFontsJapanese = 2304,
  kCpFontsAnsiAndShiftJis = 3072,
};

// A font-name combo box (owner-drawn, sorted) and its font list. Item text = the face, item
// data = (TrueType flag << 16) | index into the list. Faces are kept as the fonts name them, in
// code page 932.
class CFontNameCombo {
 public:
  void Attach(HWND combo) { combo_ = combo; }
  HWND Window() const { return combo_; }
  // Replaces the list with a new enumeration and refills the box; its dropped width fits the
  // widest name.
  void Fill(uint32_t flags, int paletteFontHeight);
  // The record of the selected item; false (out untouched) when none is selected.
  bool GetSelectedFont(charpalette::CpFontRecord* out) const;
  std::string GetSelectedFace() const;
  // Selects the item of a face, or the first item when the box has none of that name.
  void SelectFace(const std::string& face);
  int GetCount() const;
  const charpalette::CFontList& List() const { return list_; }
  // Answers the box's WM_MEASUREITEM (items itemHeight high) and WM_DRAWITEM (the text layer's
  // font-combo painter) sent to dialog; false for any other message or control.
  bool OwnerDrawMessage(HWND dialog, UINT msg, LPARAM lp, int itemHeight) const;

 private:
  HWND combo_ = nullptr;
  charpalette::CFontList list_;
};

// Draws one item of a grid into its cell with the painter.
using CpCellDrawFn = std::function<void(charpalette::CpCellPainter& painter, int item, const RECT& cell)>;

// The paint callback of every page's grid: through a memory bitmap of the window's size, the
// background colour, then draw for every visible item below the grid's count, each in its cell
// inside the border, with one painter (window-text colour, transparent) fitted to the cell.
void CpPaintGridCells(HWND window, const charpalette::CCharGrid* grid, int background,
                      const CpCellDrawFn& draw);
// The paint callback of every zoom popup: the window colour, then draw(painter, item, client
// rectangle) with a painter fitted to the popup; nothing is drawn for an item below 0.
void CpPaintZoomCell(HWND popup, int item, const CpCellDrawFn& draw);

// The font of the pages' labels (headers, row labels): a face at a pixel height, Shift-JIS
// character set, normal weight. The caller deletes it. Characters in cells are drawn by
// charpalette::CpCellPainter.
HFONT CpLabelFont(const wchar_t* face, int height);

// A face kept in the settings (UTF-16) as the fonts name it (code page 932), and back.
std::string CpFaceOfSetting(const std::u16string& value);
std::u16string CpSettingOfFace(const std::string& face);
// The face of a record as the system names it, and back.
std::wstring CpFaceW(const std::string& face);
std::string CpFaceA(const std::wstring& face);

// The bytes of one character (a single byte, or a Shift-JIS lead byte high) in a record's
// character set as UTF-16; 0 when the font's code page has no such character.
char16_t CpCharOfBytes(const charpalette::CpFontRecord* record, uint32_t code);

// Adds a character to the character box's registered list (message boxes for a character
// registered already and a full list); the list's result code.
int CpAddRegisteredChar(uint16_t code, const std::string& face);

// A tooltip control with TTF_IDISHWND tools for the given controls of a page.
HWND CpMakeTooltips(HWND page, const std::pair<int, std::wstring>* tips, int count);

}  // namespace ovra::cp
