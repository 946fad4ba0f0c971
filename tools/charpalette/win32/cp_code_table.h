// The frame the three code-table pages share (Western 201, Japanese 202, Unicode 204): a
// character grid with a column header and row labels painted by the page, the font-name combo,
// the 確定 and 文字情報 buttons and the 8/16-column switch, the right-hand column of controls
// kept at the right edge, the grid's notifications and the code entry field of pages that
// have one. The pages supply their items, cells, labels and what a selection means.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "tools/charpalette/win32/cp_page.h"
#include "tools/charpalette/win32/cp_page_services.h"

namespace ovra::charpalette {
class CCharGrid;
}

namespace ovra::cp {

// "有効なコードの範囲外です。": Enter with a code the table does not have.
constexpr UINT IDS_CP_BAD_CODE = 16012;

struct CodeTableIds {
  int header;     // column header (owner-drawn static)
  int rowLabels;  // row labels (owner-drawn static)
  int grid;       // "ListName"
  int commit;     // 確定
  int fontCombo;
  int info;       // 文字情報
  int enlarge;    // 文字拡大 (8 columns)
  int codeField;  // 0 when the page has none
};

class CCodeTablePage : public CPalettePage {
 public:
  CCodeTablePage(int templateId, const CodeTableIds& ids);
  ~CCodeTablePage() override;

  void ShowZoom(bool show) override;
  int GetSelection() override;
  int IsSymbolFontChar() override;

  charpalette::CCharGrid* Grid() const { return grid_; }
  const CFontNameCombo& Fonts() const { return fonts_; }
  bool Enlarged() const { return enlarged_; }
  int Columns() const { return enlarged_ ? 8 : 16; }
  // The record of the selected face (false when the combo is empty).
  bool SelectedFont(charpalette::CpFontRecord* out) const { return fonts_.GetSelectedFont(out); }
  std::string SelectedFace() const { return fonts_.GetSelectedFace(); }

  // The paint callbacks of the grids find their page by the grid's parent.
  static CCodeTablePage* OfGrid(HWND grid);
  void PaintGrid(HWND grid);
  void PaintZoom(HWND popup);
  bool ItemSelectable(int item) const { return IsSelectable(item); }
  // Enter in the code field (also the main dialog's command for the field).
  virtual void OnCodeEnter() {}

 protected:
  // What the pages supply.
  virtual int ItemCount() const = 0;
  virtual bool IsSelectable(int item) const { return item >= 0 && item < ItemCount(); }
  // Draws one item into a cell with the fitted font selected into dc.
  virtual void DrawItem(charpalette::CpCellPainter& painter, int item, const RECT& cell) = 0;
  // The label of a visible row that starts at item (empty: none).
  virtual std::wstring RowLabel(int firstItem) const = 0;
  // Column header: 0 hexadecimal digits, 1 the 大漢和 decades with the dash columns.
  virtual int HeaderKind() const { return 0; }
  virtual void OnSelected(int item, bool fromTyping) = 0;
  // The controls of the right-hand column (kept at the right edge on every size).
  virtual std::vector<int> RightColumn() const = 0;
  // The code field's text changed while focused: the last character already checked.
  virtual void OnCodeTyped(const std::wstring& text) {}
  // Whether a typed character may stay at the end of the code field.
  virtual bool CodeCharAllowed(wchar_t c) const;

  // Takes over the grid control and gives it count items with selection.
  void CreateGrid(int count, int selection);
  // Lays the table out in the page (WM_SIZE, the 文字拡大 switch).
  void LayoutTable();
  // Switches 8/16 columns; the Japanese page renumbers its items around the call.
  virtual void SetEnlarged(bool on);
  // Selects an item because the user typed its code: the code field keeps its text.
  void SelectTyped(int item);
  void RefreshHeaders();
  void SetCodeFieldText(const std::wstring& text);
  std::wstring CodeFieldText() const;

  BOOL OnInitDialog() override;
  bool OnCommand(int id, int code, HWND control) override;
  INT_PTR OnMessage(UINT msg, WPARAM wp, LPARAM lp, bool* handled) override;
  // The page's own dialog initialisation, after the frame's.
  virtual void InitPage() = 0;
  // The font combo chose another face.
  virtual void OnFontChanged() {}

  CodeTableIds ids_;
  CFontNameCombo fonts_;
  // The record of the face the cells are being drawn with (set before every DrawItem).
  charpalette::CpFontRecord paintRecord_ = {};
  charpalette::CCharGrid* grid_ = nullptr;
  bool enlarged_ = false;
  HWND tooltip_ = nullptr;
  std::wstring lastTyped_;

 private:
  void DrawHeader(const DRAWITEMSTRUCT* d);
  void DrawRowLabels(const DRAWITEMSTRUCT* d);
  void CodeFieldChanged();

  int typedItem_ = -1;
  bool erasing_ = false;
  class CodeField;
  CodeField* field_ = nullptr;
};

// The pages of the three code tables.
class CWesternCodePage : public CCodeTablePage {
 public:
  CWesternCodePage();
  void CopyChar() override;
  void RegisterWord() override;
  void RegisterChar() override;
  void ShowCharInfo() override;
  void CommitChar() override;
  void SaveSettings() override;

  uint8_t CurrentCode() const { return currentCode_; }
  bool SymbolMode() const { return symbolMode_; }

 protected:
  int ItemCount() const override;
  void DrawItem(charpalette::CpCellPainter& painter, int item, const RECT& cell) override;
  std::wstring RowLabel(int firstItem) const override;
  void OnSelected(int item, bool fromTyping) override;
  std::vector<int> RightColumn() const override;
  void InitPage() override;
  bool OnCommand(int id, int code, HWND control) override;
  void OnFontChanged() override;

 private:
  void FillFonts();
  char16_t CurrentChar() const;

  uint8_t currentCode_ = 0x20;
  bool symbolMode_ = false;
  std::string westernFace_;
  std::string symbolFace_;
};

class CJapaneseCodePage : public CCodeTablePage {
 public:
  CJapaneseCodePage();
  void CopyChar() override;
  void RegisterWord() override;
  void RegisterChar() override;
  void ShowCharInfo() override;
  void CommitChar() override;
  void SaveSettings() override;
  void OnCodeEnter() override;

  // CPCMD_SHOWCODE: the code in a code system, as if typed.
  void ShowCode(int system, uint32_t code);
  // Chooses a code system as the combo does.
  void SetCodeSystem(int system);

  int CodeSystem() const { return system_; }
  uint32_t CurrentCode() const { return currentCode_; }
  char16_t CurrentChar() const { return currentChar_; }

 protected:
  int ItemCount() const override;
  bool IsSelectable(int item) const override;
  void DrawItem(charpalette::CpCellPainter& painter, int item, const RECT& cell) override;
  std::wstring RowLabel(int firstItem) const override;
  int HeaderKind() const override;
  void OnSelected(int item, bool fromTyping) override;
  std::vector<int> RightColumn() const override;
  void OnCodeTyped(const std::wstring& text) override;
  bool CodeCharAllowed(wchar_t c) const override;
  void InitPage() override;
  bool OnCommand(int id, int code, HWND control) override;
  void OnFontChanged() override;
  void SetEnlarged(bool on) override;

 private:
  void FillHeadings();
  void FillFonts();
  void UpdateCurrentChar();
  int ItemOfCurrent() const;

  int system_ = 0;
  uint32_t currentCode_ = 32;
  uint32_t otherCode_ = 1;
  char16_t currentChar_ = 32;
  bool supplementary_ = false;
  bool supplementaryAvailable_ = true;
  std::string japaneseFace_;
  std::string supplementaryFace_;
};

class CUnicodePage : public CCodeTablePage {
 public:
  CUnicodePage();
  void CopyChar() override;
  void RegisterWord() override;
  void RegisterChar() override;
  void ShowCharInfo() override;
  void CommitChar() override;
  void SaveSettings() override;
  void OnCodeEnter() override;

  char16_t CurrentCode() const { return currentCode_; }

 protected:
  int ItemCount() const override;
  bool IsSelectable(int item) const override;
  void DrawItem(charpalette::CpCellPainter& painter, int item, const RECT& cell) override;
  std::wstring RowLabel(int firstItem) const override;
  void OnSelected(int item, bool fromTyping) override;
  std::vector<int> RightColumn() const override;
  void OnCodeTyped(const std::wstring& text) override;
  void InitPage() override;
  bool OnCommand(int id, int code, HWND control) override;

 private:
  char16_t currentCode_ = 0x20;
};

}  // namespace ovra::cp
