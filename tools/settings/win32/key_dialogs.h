// The key customisation dialog ("OVRA13ｷｰｶｽﾀﾏｲｽﾞ") and the dialogs it opens: the four change
// dialogs ("ｷｰの変更"), the key input ("ｷｰﾎﾞｰﾄﾞ入力から変更"), the free-key chooser and the
// function search. The customisation dialog is the style page's key editor: it keeps the
// working, committed and opening copies of the style's key table.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "lib/wui/wui.h"
#include "tools/settings/key_editor.h"
#include "tools/settings/key_model.h"
#include "tools/settings/win32/prop_controls.h"
#include "tools/settings/win32/style_editor.h"

namespace ovra::settings {

constexpr int kKeyCustomTemplate = 663;
constexpr int kKeyInputTemplate = 658;
constexpr int kKeyChangeTemplate = 664;
constexpr int kKeyChangeStateTemplate = 665;
constexpr int kFuncChangeStateTemplate = 666;
constexpr int kUnusedKeyTemplate = 668;
constexpr int kFuncChangeTemplate = 669;
constexpr int kFuncSearchTemplate = 677;

// What every dialog here shares: the context-help caption button, pop-up help by control and
// the help topic of its "ﾍﾙﾌﾟ" button.
class CKeyDlgBase : public wui::CWuiDialog {
 public:
  CKeyDlgBase(const DWORD* helpIds, DWORD helpTopic) : helpIds_(helpIds), helpTopic_(helpTopic) {}

 protected:
  BOOL OnInitDialog() override;
  bool OnCommand(int id, int code, HWND control) override;
  INT_PTR OnMessage(UINT msg, WPARAM wp, LPARAM lp, bool* handled) override;
  void SetText(int id, const std::u16string& text) const;

 private:
  const DWORD* helpIds_;
  DWORD helpTopic_;
};

// "ｷｰﾎﾞｰﾄﾞ入力から変更" (658): closes with OK on the first key press it knows.
class CKeyInputDlg : public CKeyDlgBase {
 public:
  CKeyInputDlg();
  const CapturedKey& key() const { return key_; }
  bool PreTranslateMessage(MSG* msg) override;

 protected:
  BOOL OnInitDialog() override;

 private:
  CapturedKey key_;
};

// "未使用のｷｰから選択" (668).
class CUnusedKeyDlg : public CKeyDlgBase {
 public:
  CUnusedKeyDlg();
  std::vector<uint16_t> keys;
  uint16_t chosen = kNoKey;

 protected:
  BOOL OnInitDialog() override;
  bool OnCommand(int id, int code, HWND control) override;
};

// "検索" (677): a function from the given ones, found by its category.
class CFuncSearchDlg : public CKeyDlgBase {
 public:
  CFuncSearchDlg();
  std::vector<int> funcs;  // in menu order
  int chosen = kNoKey;

 protected:
  BOOL OnInitDialog() override;
  bool OnCommand(int id, int code, HWND control) override;
  INT_PTR OnMessage(UINT msg, WPARAM wp, LPARAM lp, bool* handled) override;

 private:
  void SelectFunction(int index);
  std::vector<KeyFuncHeading> headings_;
  std::vector<HTREEITEM> items_;
  bool selecting_ = false;
};

// The key list, modifier boxes and menu of 664 and 665.
class CKeyChangeBase : public CKeyDlgBase {
 public:
  CKeyChangeBase(const DWORD* helpIds, DWORD helpTopic, bool withNoChange)
      : CKeyDlgBase(helpIds, helpTopic), withNoChange_(withNoChange) {}
  const CKeyAssignList* list = nullptr;

 protected:
  BOOL OnInitDialog() override;
  bool OnCommand(int id, int code, HWND control) override;
  // The key the list and the boxes make now.
  uint16_t Resulting() const;
  uint16_t SelectedCode() const;
  void SelectKey(uint16_t key);
  virtual void OnKeyChanged() {}
  virtual void StatesConcerned(int states[kKeyStates]) const = 0;
  void UpdateModifiers();

  std::vector<KeyListItem> items_;

 private:
  void FromKeyboard();
  void FromUnused();
  bool withNoChange_;
  CMenuButton menu_;
};

// "ｷｰの変更" (664) from a function row: the slot's key in any of the eight states.
class CKeyChangeDlg : public CKeyChangeBase {
 public:
  CKeyChangeDlg();
  uint32_t slotFunc = 0;
  // In: the slot's key per state (0 where the function is not valid); out: the new key per
  // checked state, 0 for the others.
  uint16_t values[kKeyStates] = {};

 protected:
  BOOL OnInitDialog() override;
  bool OnCommand(int id, int code, HWND control) override;
  void OnKeyChanged() override;
  void StatesConcerned(int states[kKeyStates]) const override;

 private:
  uint16_t current_[kKeyStates] = {};
};

// "ｷｰの変更" (665) from a function cell: the slot's key in one state.
class CKeyChangeStateDlg : public CKeyChangeBase {
 public:
  CKeyChangeStateDlg();
  uint32_t slotFunc = 0;
  int state = 0;
  uint16_t key = kNoKey;  // in: the current key; out: the chosen one

 protected:
  BOOL OnInitDialog() override;
  bool OnCommand(int id, int code, HWND control) override;
  void StatesConcerned(int states[kKeyStates]) const override;
};

// The heading combo and function list of 666 and 669.
class CFuncChangeBase : public CKeyDlgBase {
 public:
  CFuncChangeBase(const DWORD* helpIds, DWORD helpTopic, bool withNoChange)
      : CKeyDlgBase(helpIds, helpTopic), withNoChange_(withNoChange) {}
  const CKeyAssignList* list = nullptr;
  uint16_t key = kNoKey;

 protected:
  bool OnCommand(int id, int code, HWND control) override;
  // Fills the list with the functions offered for the flagged states and selects `keep` when
  // it is listed (else the first entry); false when nothing is offered.
  bool Fill(const int states[kKeyStates], int keep);
  // The selected function, kNoKey for "変更なし" or no selection.
  int SelectedFunc() const;
  bool HasSelection() const;
  virtual void OnFuncSelected() {}

  std::vector<int> funcs_;
  std::vector<KeyFuncHeading> headings_;

 private:
  void SelectHeadingOfSelection();
  void OnHeadingSelected();
  bool withNoChange_;
};

// "ｷｰの変更" (666) from a key cell: the function the key runs in one state.
class CFuncChangeStateDlg : public CFuncChangeBase {
 public:
  CFuncChangeStateDlg();
  int state = 0;
  int func = kNoKey;  // in: the current function; out: the chosen one

 protected:
  BOOL OnInitDialog() override;
  bool OnCommand(int id, int code, HWND control) override;
};

// "ｷｰの変更" (669) from a key row: the function the key runs in any of the eight states.
class CFuncChangeDlg : public CFuncChangeBase {
 public:
  CFuncChangeDlg();
  // In: the current function per state (0xFFFF none); out: the chosen function per checked
  // state that can take the key, 0xFFFF for the others.
  uint16_t values[kKeyStates] = {};

 protected:
  BOOL OnInitDialog() override;
  bool OnCommand(int id, int code, HWND control) override;
  void OnFuncSelected() override;

 private:
  void Rebuild();
  void ShowLabels();
  uint16_t current_[kKeyStates] = {};
};

// The grid of the customisation dialog: a cell-mode report list that tells its dialog when the
// cell cursor moves or a cell is double-clicked.
class CKeyGrid : public CPropListCtrl {
 public:
  static constexpr UINT kCellMoved = WM_APP + 40;
  static constexpr UINT kCellDoubleClicked = WM_APP + 41;

 protected:
  LRESULT OnMessage(UINT msg, WPARAM wp, LPARAM lp) override;
};

// "OVRA13ｷｰｶｽﾀﾏｲｽﾞ" (663), the style page's key editor.
class CKeyCustomDlg : public CKeyDlgBase, public StyleTableEditor {
 public:
  CKeyCustomDlg();

  // StyleTableEditor
  void SetStyle(const std::u16string& name, const std::u16string& path) override;
  const std::u16string& StyleName() const override { return name_; }
  const std::u16string& StylePath() const override { return path_; }
  bool bLoad(const std::u16string& stylePath) override;
  bool bIsModified() const override;
  bool bWrite(const std::u16string& stylePath) override;
  INT_PTR Run(HINSTANCE instance, HWND owner, StyleEditorHost& host) override;

  // The shipped-style test before an edited table is kept: 1 to go on, 0 to stay. The romaji
  // and colour editors use it through a key editor of their own, given the page first.
  int bConfirmShippedStyle(HWND owner);
  void SetHost(StyleEditorHost* host) { host_ = host; }

  const KEYASSIGNIMAGE& working() const { return working_; }
  const KEYASSIGNIMAGE& committed() const { return committed_; }
  // The grid as shown, for tests: row values in grid order, the view and filter.
  const std::vector<uint32_t>& gridRows() const { return rows_; }
  int view() const { return view_; }
  int filter() const { return filter_; }
  int sortColumn() const { return sortColumn_[view_]; }
  const CKeyAssignList& list() const { return list_; }
  // The current cell (row index, column), for tests.
  void SetCurrentCell(int row, int column);

 protected:
  BOOL OnInitDialog() override;
  bool OnCommand(int id, int code, HWND control) override;
  INT_PTR OnMessage(UINT msg, WPARAM wp, LPARAM lp, bool* handled) override;

 private:
  void ReadViewSettings();
  void WriteViewSettings() const;
  void InsertColumns();
  void Fill();
  void Sort(int column);
  void SelectValue(uint32_t value, int fallbackIndex);
  void UpdateButtons();
  void SetStatus(bool busy);
  void SetSearchCaption();
  int SelectedRow() const;
  int CurrentColumn() const;
  void OnChange();
  void OnDelete();
  void OnSwitchView(int view);
  void OnFilter(int filter);
  void OnSearch();
  void OnLoadFromStyle();
  void OnExport();
  void OnOk();
  void OnCancel();
  void AfterChange(int row);
  void CannotStart();
  void StoreList();

  StyleEditorHost* host_ = nullptr;
  std::u16string name_, path_;          // the style edited (kept for the page on OK)
  std::u16string pageName_, pagePath_;  // the page's values, restored on Cancel
  KEYASSIGNIMAGE working_{}, committed_{}, snapshot_{};
  CKeyAssignList list_;
  CKeyGrid grid_;
  CMenuButton menu_;
  std::vector<uint32_t> rows_;
  int view_ = kFunctionView;
  int filter_ = kShowAll;
  int sortColumn_[2] = {0, 0};
  int widths_[kKeyGridColumns] = {};
  std::u16string cellText_;
};

// The style page's name for its key editor.
using CKeyCustomizeDlg = CKeyCustomDlg;

}  // namespace ovra::settings
