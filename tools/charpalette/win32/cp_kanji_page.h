// The kanji search page (dialog 203 "漢字検索"): kanji found by up to four radicals with their
// places, a reading and a stroke count or range, shown as a grid ("一覧") or a 15-column list
// ("詳細") sortable by any column, and handed over, copied, registered or shown in the
// character information dialog; a variant can be committed instead.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "tools/charpalette/cp_kanji_sort.h"
#include "tools/charpalette/win32/cp_page.h"
#include "tools/charpalette/win32/cp_page_services.h"

namespace ovra::charpalette {
class CCharGrid;
}

namespace ovra::cp {

class CRadicalView;

class CKanjiSearchPage : public CPalettePage {
 public:
  CKanjiSearchPage();
  ~CKanjiSearchPage() override;
  static CKanjiSearchPage* Instance();

  void Activate(HWND mainWnd) override;
  void ShowZoom(bool show) override;
  void GetCharAt(int index, wchar_t* out) override;
  void CopyChar() override;
  void RegisterWord() override;
  void RegisterChar() override;
  void ShowCharInfo() override;
  void CommitChar() override;
  int GetSelection() override;
  int IsSymbolFontChar() override { return 0; }
  void SaveSettings() override;
  bool PreTranslateMessage(MSG* msg) override;

  int GetViewMode() const { return viewMode_; }
  void SetViewMode(int mode);
  int GetSortKey() const { return sortKey_ & 0xFF; }
  void SetSortKey(int key);
  void CommitVariant(int n);
  // The selected kanji, 0 without one.
  char16_t SelectedChar();
  // The variants of the selected kanji ("" when it has none or the look-up fails).
  std::u16string SelectedVariants();

  // What the tests look at.
  const std::u16string& Results() const { return results_; }
  charpalette::CCharGrid* Grid() const { return grid_; }
  HWND ListView() const { return list_; }
  CRadicalView* Slot(int n) const;
  int CurrentSlot() const { return curSlot_; }
  int LastSlot() const { return lastSlot_; }
  std::wstring Face() const;
  // The record of the result font (combo 1418).
  charpalette::CpFontRecord FaceRecord() const;

 protected:
  BOOL OnInitDialog() override;
  bool OnCommand(int id, int code, HWND control) override;
  INT_PTR OnMessage(UINT msg, WPARAM wp, LPARAM lp, bool* handled) override;

 private:
  friend void KanjiPaintGrid(HWND grid, int topRow);
  friend void KanjiPaintZoom(HWND grid, HWND popup);
  void LoadSettings();
  void Layout(int cx, int cy);
  void SelectSlot(int n);
  void SetSlotRadical(int radical, const std::string& name, int position);
  void DeleteSlot();
  void ClearSlots();
  void UpdateDelete();
  bool CheckRadicalField();
  void RunRadicalDialog();
  void Search();
  void ClearAll();
  void Sort(int comparator, bool descending);
  void Refresh();
  void FillList();
  void Reverse();
  void OnSelectionChanged();
  void EnableActions(bool on);
  void DrawListRow(const DRAWITEMSTRUCT* di);
  void DrawViewButton(const DRAWITEMSTRUCT* di);
  void PaintGrid(HWND grid);
  void PaintZoom(HWND popup);
  void FocusDefault(int focusedId);
  int DefaultButtonFor(int id) const;
  std::string FaceSjis() const;
  void Message(int id);
  void SetCellSize(int size);

  charpalette::CCharGrid* grid_ = nullptr;
  HWND list_ = nullptr;
  HWND tooltip_ = nullptr;
  HFONT uiFont_ = nullptr;
  CFontNameCombo fonts_;
  int curSlot_ = 0;
  int lastSlot_ = 0;
  std::u16string results_;
  std::vector<KANJIREC> records_;
  size_t recCount_ = 0;
  bool infoLoaded_ = false;
  bool listFilled_ = false;
  int viewMode_ = 0;
  int sortKey_ = kDefaultSortKey;
  int cellSize_ = 12;
  int widths_[kKanjiSortColumns] = {};
  int defaultButton_ = 0;
  int groupGrow_ = 0;
  struct CpImeStateHolder* ime_ = nullptr;
};

// The variant submenu of the page's context menu in place of item 32900, the check marks of the
// view and sort items and the sort submenu's enabling (the main dialog's menu enabling calls it
// while the kanji search page is current).
void CpInitKanjiMenu(HMENU menu);
// Owner-drawn variant items of that submenu (32901 ...), measured and drawn by the page.
bool CpMeasureVariantItem(MEASUREITEMSTRUCT* mi);
bool CpDrawVariantItem(const DRAWITEMSTRUCT* di);

}  // namespace ovra::cp
