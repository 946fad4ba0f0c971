// The search-conditions dialog of the list-edit page (template 154) and the target
// part-of-speech dialog (template 141) in its two classes: one on the selection record of
// nUtRunHinshiDialog (opened from the search conditions), one on a CUtHinshiFilter (opened by
// the word output and the merge details).
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "lib/wui/wui.h"
#include "tools/dicutil/ut_hinshi.h"
#include "tools/dicutil/win32/ut_dlg_routines.h"

namespace ovra::dicutil {

constexpr int kUtHinshiFirstBox = 1069;  // code n is box 1068 + n
constexpr int kUtHinshiSelectAll = 1110;
constexpr int kUtHinshiClearAll = 1111;

// What both classes of template 141 share: the boxes by availability, the grid of six columns,
// 全設定 and 全解除, and the refusal of an empty selection.
class CWinHinshiGridDlg : public wui::CWuiDialog {
 public:
  static const DWORD kHelpIds[];

 protected:
  BOOL OnInitDialog() override;
  bool OnCommand(int id, int code, HWND control) override;
  bool PreTranslateMessage(MSG* msg) override;
  INT_PTR OnMessage(UINT msg, WPARAM wp, LPARAM lp, bool* handled) override;

  // The availability row and the selection the boxes start from.
  virtual const uint8_t* Row() const = 0;
  virtual bool bSelected(int code) const = 0;
  virtual void OnSelectAll() {}
  virtual void OnClearAll() {}
  // The ticked selection (41 flags) with its count; true ends the dialog.
  virtual bool bAccept(const uint8_t* flags, int count) = 0;
  virtual std::u16string Caption() const = 0;
  void ShowSelection();

 private:
  CUtButtonGrid grid_;
};

// On a CUtHinshiFilter (word output, merge details).
class CWinTargetHinshiDlg : public CWinHinshiGridDlg {
 public:
  CWinTargetHinshiDlg() : filter_(13), caption_(u"品詞設定") {}
  void SetCaption(const std::u16string& caption) { caption_ = caption; }
  void SetCaption(const wchar_t* caption) { caption_.assign(caption, caption + wcslen(caption)); }
  // Copies the caller's filter, table kind included; 1 when the copy is valid.
  int bSetFilter(const CUtHinshiFilter& filter);
  // 0 OK, 1 Cancel, -1 the dialog could not run.
  int nUtRunModal(HINSTANCE instance, HWND owner);
  const CUtHinshiFilter& Filter() const { return filter_; }

 protected:
  const uint8_t* Row() const override { return UtGetHinshiMask(filter_.nGetFormat()); }
  bool bSelected(int code) const override { return filter_.Sel(code - 1) != 0; }
  void OnSelectAll() override { filter_.SelectAll(); }
  void OnClearAll() override { filter_.ClearAll(); }
  bool bAccept(const uint8_t* flags, int count) override;
  std::u16string Caption() const override { return caption_; }

 private:
  CUtHinshiFilter filter_;
  std::u16string caption_;
};

// On the selection record of nUtRunHinshiDialog (the search conditions). Runs through the
// runner that UtRegisterHinshiDialogs sets.
class CWinListTargetHinshiDlg : public CWinHinshiGridDlg {
 protected:
  BOOL OnInitDialog() override;
  bool OnCommand(int id, int code, HWND control) override;
  const uint8_t* Row() const override;
  bool bSelected(int code) const override;
  bool bAccept(const uint8_t* flags, int count) override;
  std::u16string Caption() const override;
};

// Makes CWinListTargetHinshiDlg the dialog of nUtRunHinshiDialog.
void UtRegisterHinshiDialogs();

// What the search conditions edit: the dictionary generation, the kinds (1 system, 2
// registered, 4 automatic), the 41 flags and a spare byte, words with comments only.
struct UtListSearchRecord {
  int32_t generation = 13;
  int32_t kinds = 7;
  uint8_t flags[42] = {};
  int32_t commentOnly = 0;
};

// Template 154 "一覧編集 検索条件の設定": ends with IDOK after the record took the choice.
class CWinListSearchDlg : public wui::CWuiDialog {
 public:
  explicit CWinListSearchDlg(UtListSearchRecord* record) : record_(record) {}
  INT_PTR Run(HINSTANCE instance, HWND owner);
  static const DWORD kHelpIds[];

 protected:
  BOOL OnInitDialog() override;
  bool OnCommand(int id, int code, HWND control) override;
  INT_PTR OnMessage(UINT msg, WPARAM wp, LPARAM lp, bool* handled) override;

 private:
  void ShowSummary();
  UtListSearchRecord* record_;
  uint8_t flags_[42] = {};
};

// The summary of a selection: "全品詞", or the count in full-width digits and "品詞".
std::u16string UtHinshiSummary(int generation, const uint8_t* flags);

}  // namespace ovra::dicutil
