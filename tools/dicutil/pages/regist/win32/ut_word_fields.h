// The word, reading and part-of-speech fields that the registration page and the list edit's
// word dialogs share: the same controls under the same ids, so one object reads and writes them
// for any of those windows.
#pragma once

#include <windows.h>

#include "common/dual_string.h"

namespace ovra::dicutil {

class CUtWordFields {
 public:
  static constexpr int kWordEdit = 1009, kYomiEdit = 1010, kCombo = 1022;
  static constexpr int kFirstRadio = 1069, kLastRadio = 1078;

  // Limits the fields, fills the list of the other parts of speech and checks the first
  // button; the dialog's window is kept for the other calls.
  void Init(HWND dialog);

  int nGetHyoki(CDualString* text) const;
  void SetHyoki(const CDualString& text) const;
  void GetYomi(CDualString* text) const;
  void SetYomi(const CDualString& text) const;
  // The code of the checked button, or of the list's selection under "other"; -1 for none.
  int nGetHinshi() const;
  void SetHinshi(int code) const;

  // The fields' own notifications: each field keeps its own input-method state (hiragana for
  // the reading, as left for the word), and the list is a tab stop only while "other" is
  // checked. True when the command was one of them.
  bool bOnCommand(int id, int code, HWND control) const;

 private:
  void SetComboTabStop(bool on) const;
  HWND Item(int id) const { return GetDlgItem(dialog_, id); }

  HWND dialog_ = nullptr;
};

}  // namespace ovra::dicutil
