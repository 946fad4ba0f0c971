// Controls the settings dialogs share: a push button that drops a pop-up menu, an owner-drawn
// report list with row or cell selection, an owner-drawn list box that marks one entry with a
// bitmap, painters of palette-button faces, and text fitted to a control with an ellipsis.
// Each control object subclasses a control of a dialog template.
#pragma once

#include <windows.h>

#include <string>

#include "lib/wui/wui_controls.h"

namespace ovra::settings {

// A push button whose click drops its pop-up menu below it; the menu's commands reach the
// button's parent as commands. A click on the button while its menu is open only closes it.
class CMenuButton : public wui::CWuiControl {
 public:
  CMenuButton();
  ~CMenuButton() override;

  bool AppendItem(UINT flags, UINT_PTR command, const wchar_t* text);
  void EnableItem(UINT command, UINT flags);
  int ItemCount() const;
  UINT ItemCommand(int position) const;
  HMENU SubMenu(int position) const;
  HMENU Menu() const { return menu_; }
  bool menuOpen() const { return menuOpen_ != 0; }

 protected:
  LRESULT OnReflect(UINT msg, WPARAM wp, LPARAM lp, bool* handled) override;
  LRESULT OnMessage(UINT msg, WPARAM wp, LPARAM lp) override;

 private:
  void Click();

  int menuOpen_ = 0;
  HMENU menu_ = nullptr;
};

// A report-view list (owner-drawn, fixed rows) that selects and draws whole rows, or in cell
// mode one cell of the selected row as a cursor. A cell reading "*****" is drawn grey.
class CPropListCtrl : public wui::CWuiListView {
 public:
  int InsertColumn(int index, const wchar_t* text, int width, int format = LVCFMT_LEFT);
  void SetCellMode(bool on) { cellMode_ = on ? 1 : 0; }
  bool cellMode() const { return cellMode_ != 0; }
  int GetCurrentColumn() const { return currentColumn_; }
  void SetCurrentColumn(int column) { currentColumn_ = column; }
  // Column count, current column, cell mode and the redraw flag back to 0.
  void ResetColumns();
  // The first selected item, -1 for none.
  int nGetSelectedItem() const;
  // Selects and focuses the item: 0, or -1 on failure.
  int SelectItem(int index);
  void Invalidate(const RECT* rect = nullptr, bool erase = true);

 protected:
  LRESULT OnReflect(UINT msg, WPARAM wp, LPARAM lp, bool* handled) override;
  LRESULT OnMessage(UINT msg, WPARAM wp, LPARAM lp) override;

 private:
  void DrawItem(const DRAWITEMSTRUCT& d);
  void DrawRow(const DRAWITEMSTRUCT& d);
  void DrawCells(const DRAWITEMSTRUCT& d);
  int ColumnAt(int clientX) const;
  void RedrawSelectedRow();
  int ColumnCount() const;

  int redrawRequested_ = 0;
  int firstVisibleColumn_ = 0;
  int lastVisibleColumn_ = 0;
  int columnCount_ = 0;
  int currentColumn_ = 0;
  int cellMode_ = 0;
};

// An owner-drawn list box without strings: each item's data is a text the caller keeps alive;
// one item is marked with the left-hand mask and right-hand picture of a bitmap resource.
class CPropListBox : public wui::CWuiListBox {
 public:
  void SetMarkBitmap(int resource) { markBitmap_ = resource; }
  void SetMarkedItem(int index);
  int markedItem() const { return markedItem_; }
  int AddItem(const wchar_t* text);
  void ResetItems();

 protected:
  LRESULT OnReflect(UINT msg, WPARAM wp, LPARAM lp, bool* handled) override;

 private:
  void DrawItem(const DRAWITEMSTRUCT& d);

  int markBitmap_ = 0;
  int markedItem_ = -1;
};

// Palette-button faces. The picture is a bitmap resource of two halves of equal width, the
// mask (AND) on the left and the picture (OR) on the right, stretched to width x height.
enum PaletteBackground { kPalettePlain = 0, kPaletteGradation = 1, kPaletteTransparent = 2 };

struct PaletteFace {
  int pictureWidth = 0;
  int pictureHeight = 0;
  int resource = 0;  // 0: no picture
  COLORREF face = RGB(192, 192, 192);
  int background = kPalettePlain;
};

// A square picture at (2, 2); white top and left, grey right and inner bottom, black bottom;
// pressed inverts the face before the picture.
void PaintRaisedBox(HDC dc, const RECT& r, const PaletteFace& f, bool pressed);
// Picture at (2, 2); white top, grey inner bottom, black bottom.
void PaintRowMiddle(HDC dc, const RECT& r, const PaletteFace& f);
// Picture at (1, 1); white left, top and a line one pixel inside the right edge; grey inner
// bottom and a line two pixels inside the right edge.
void PaintLeftEndDivider(HDC dc, const RECT& r, const PaletteFace& f);
// Picture at (1, 1); white top and left, grey bottom and right.
void PaintPlainRaised(HDC dc, const RECT& r, const PaletteFace& f);
// Picture at (0, 2); white top, grey right and inner bottom, black bottom.
void PaintRightEnd(HDC dc, const RECT& r, const PaletteFace& f);
// Black top and left, white right and bottom.
void PaintSunkenOutline(HDC dc, const RECT& r);

// More than 8 bits per pixel.
bool bIsTrueColour(HDC dc);

// Fits the text to the control's width in the dialog's font (an ellipsis ends a cut text),
// stores the fitted text back and sets it as the control's text.
void SetDlgItemTextFit(HWND dialog, int id, std::u16string* text);
// A text fitted to a width in the font selected into the DC.
std::u16string FitTextToDc(HDC dc, const std::u16string& text, int width);

}  // namespace ovra::settings
