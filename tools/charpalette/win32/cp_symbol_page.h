// The symbol table page (dialog 200): a tree of the thirteen categories of ordinary symbols
// and of the installed special symbol fonts, a splitter, and the grid of the chosen category's
// characters with its zoom list; the chosen symbol goes to the input method with its face.
#pragma once

#include <windows.h>

#include <commctrl.h>

#include <string>
#include <vector>

#include "tools/charpalette/controls/font_list.h"
#include "tools/charpalette/cp_tables.h"
#include "tools/charpalette/win32/cp_page.h"
#include "tools/charpalette/win32/cp_page_services.h"

namespace ovra::charpalette {
class CCharGrid;
class CSplitBar;
}

namespace ovra::cp {

class CSymbolPage : public CPalettePage {
 public:
  CSymbolPage();
  ~CSymbolPage() override;

  void ShowZoom(bool show) override;
  void CopyChar() override;
  void RegisterWord() override;
  void RegisterChar() override;
  void ShowCharInfo() override;
  void CommitChar() override;
  int GetSelection() override;
  int IsSymbolFontChar() override { return branch_; }
  void SaveSettings() override;

  // Shows a tree item: branch 0 or 1, item 0 (the branch itself) or 1..n.
  void SelectTreeItem(int branch, int item);
  int Branch() const { return branch_; }
  int ItemOfBranch(int branch) const { return item_[branch]; }
  // The special entries listed in the tree, in order.
  const std::vector<CpSpecialSymbolFont>& SpecialEntries() const { return special_; }
  charpalette::CCharGrid* Grid() const { return grid_; }
  int CharCount() const { return int(codes_.size()); }
  // The code of a shown character: two Shift-JIS bytes (branch 0) or one byte (branch 1).
  uint16_t CodeAt(int index) const { return index >= 0 && index < CharCount() ? codes_[size_t(index)] : 0; }
  // The face the characters are shown in.
  std::string ShownFace() const;
  static CSymbolPage* Instance();

  // One character of the shown list (index) centred in a cell, in the shown font record.
  void DrawChar(charpalette::CpCellPainter& painter, const charpalette::CpFontRecord& record, int index,
                const RECT& cell) const;
  void PaintGrid(HWND grid);
  void PaintZoom(HWND popup);

 protected:
  BOOL OnInitDialog() override;
  bool OnCommand(int id, int code, HWND control) override;
  INT_PTR OnMessage(UINT msg, WPARAM wp, LPARAM lp, bool* handled) override;

 private:
  void LoadSettings();
  void FillTree();
  void ShowItem(int branch, int item);
  void Layout();
  void LayoutSplit(int barX);
  void SetCellSize(int cell);
  bool ShownRecord(charpalette::CpFontRecord* out) const;
  char16_t CharAt(int index) const;

  charpalette::CCharGrid* grid_ = nullptr;
  charpalette::CSplitBar* split_ = nullptr;
  HWND tree_ = nullptr;
  HWND tooltip_ = nullptr;
  HIMAGELIST images_ = nullptr;
  HTREEITEM roots_[2] = {};
  std::vector<HTREEITEM> children_[2];
  CFontNameCombo fonts_;                 // ordinary symbols: the Shift-JIS fonts
  charpalette::CFontList symbolFonts_;   // the symbol-charset fonts
  std::vector<CpSpecialSymbolFont> special_;
  std::vector<std::u16string> categories_;
  std::vector<uint16_t> codes_;
  int branch_ = 0;
  int item_[2] = {1, 0};
  int expand_ = 3;
  int cell_ = 12;
  int storedSelection_ = 0;
  int splitPercent_ = 47;
  bool splitting_ = false;
  bool filling_ = false;
  std::string storedFace_;
};

}  // namespace ovra::cp
