// The four detail dialogs of the second input and conversion page. Each edits its fields of
// the page's record in place, only on OK; Cancel leaves the record as it was.
#pragma once

#include <windows.h>

#include <initializer_list>

#include "lib/wui/wui.h"
#include "tools/settings/conv_options2.h"

namespace ovra::settings {

constexpr int kCandWindowTemplate = 688;
constexpr int kCommentFormTemplate = 689;
constexpr int kWarningTemplate = 690;
constexpr int kSpecialTemplate = 732;

// The detail dialogs' common part: the record, the context-help caption button, help requests.
class CPage2DetailDlg : public wui::CWuiDialog {
 public:
  CPage2DetailDlg(CONVOPTIONS2* record, int helpButton, DWORD helpTopic, const DWORD* helpIds)
      : record_(record), helpButton_(helpButton), helpTopic_(helpTopic), helpIds_(helpIds) {}

 protected:
  BOOL OnInitDialog() override;
  bool OnCommand(int id, int code, HWND control) override;
  INT_PTR OnMessage(UINT msg, WPARAM wp, LPARAM lp, bool* handled) override;
  // OK: copies the controls into the record; false keeps the dialog open.
  virtual bool Store() = 0;
  // Fills the lists and shows the record.
  virtual void Show() = 0;

  // A list filled with its items and showing value (no selection when out of range).
  void FillList(int id, std::initializer_list<const char16_t*> items, int value) const;
  // The list's selection into a field; a list showing nothing leaves the field.
  void StoreList(int id, int field) const;

  CONVOPTIONS2* record_;

 private:
  int helpButton_;
  DWORD helpTopic_;
  const DWORD* helpIds_;
};

// Candidate window (fields 11-24): the number of conversions before the candidate window opens
// (0, or 2 to 99), kana-input selection, size, and the extra candidates.
class CCandWindowDlg : public CPage2DetailDlg {
 public:
  explicit CCandWindowDlg(CONVOPTIONS2* record);

 protected:
  bool OnCommand(int id, int code, HWND control) override;
  INT_PTR OnMessage(UINT msg, WPARAM wp, LPARAM lp, bool* handled) override;
  bool Store() override;
  void Show() override;

 private:
  // The count as typed, corrected to a value the candidate window accepts.
  void CheckCount();
};

// Comment form (fields 25-28): position, brackets and the mark, one of eight or a custom mark
// of at most seven characters.
class CCommentFormDlg : public CPage2DetailDlg {
 public:
  explicit CCommentFormDlg(CONVOPTIONS2* record);

 protected:
  bool OnCommand(int id, int code, HWND control) override;
  bool Store() override;
  void Show() override;

 private:
  void OnMarkEdited();
  bool editing_ = false;
};

// Warnings (fields 29-30).
class CWarningDlg : public CPage2DetailDlg {
 public:
  explicit CWarningDlg(CONVOPTIONS2* record);

 protected:
  bool Store() override;
  void Show() override;
};

// Special settings (fields 31-38).
class CSpecialDlg : public CPage2DetailDlg {
 public:
  explicit CSpecialDlg(CONVOPTIONS2* record);

 protected:
  bool Store() override;
  void Show() override;
};

}  // namespace ovra::settings
