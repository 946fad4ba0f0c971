// The string item dialog: one registered string typed or edited in the Unicode edit control,
// with the input method switched on while the control has the focus.
#pragma once

#include <windows.h>

#include <string>

#include "lib/wui/wui.h"

namespace ovra::sbox {

class CStringListBox;

class CStringItemDlg : public wui::CWuiDialog {
 public:
  enum Mode { kEdit = 0, kNew = 1 };
  // text: in, the string to edit (edit mode); out, the accepted text. row: the edited row (-1
  // for a new string). registered: the list a duplicate is looked for in. layout: the suite's
  // layout to activate for the control, or null.
  CStringItemDlg(Mode mode, int row, HKL layout, const CStringListBox* registered, std::u16string* text)
      : mode_(mode), row_(row), layout_(layout), registered_(registered), text_(text) {}

 protected:
  BOOL OnInitDialog() override;
  bool OnCommand(int id, int code, HWND control) override;

 private:
  void Detach();
  bool Accept();

  Mode mode_;
  int row_;
  HKL layout_;
  const CStringListBox* registered_;
  std::u16string* text_;
  bool attached_ = false;
};

// The clipboard's text as registration mode takes it: the Unicode text, else the ANSI text
// converted; empty when there is none.
std::u16string ClipboardText(HWND owner);

// A refusal: a beep and a warning box with the string box's caption (text = string id).
void SbWarn(HWND owner, UINT textId);

}  // namespace ovra::sbox
