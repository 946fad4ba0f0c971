/*
 * Moves the word, reading and part of speech between a dialog's controls and the caller's strings
 * and codes. Init must run first, since it keeps the window that the other calls look their
 * controls up in. A part of speech is spread over ten radio buttons and a list, and
 * HinshiRadioTable translates between that pair and a single code in both directions.
 */
#include "tools/dicutil/pages/regist/win32/ut_word_fields.h"

#include <string>

#include "platform/win32/wide.h"
#include "tools/dicutil/pages/regist/ut_word_regist_op.h"
#include "tools/dicutil/ut_hinshi.h"
#include "tools/dicutil/win32/ut_dlg_routines.h"
#include "tools/dicutil/win32/ut_pages.h"

namespace ovra::dicutil {

using platform::win32::Wide;

void CUtWordFields::Init(HWND dialog) {
  dialog_ = dialog;
  SendMessageW(Item(kYomiEdit), EM_LIMITTEXT, 64, 0);
  // Twice the 64 units a written form may have, so an over-long word can be typed and is then
  // reported by validation.
  SendMessageW(Item(kWordEdit), EM_LIMITTEXT, 128, 0);
  // Entries must go in by ascending code, because nComboIndex counts on code 10 being entry 0 and
  // code 41 entry 31. A missing name still adds an empty entry, so that later ones do not shift.
  for (int code = 10; code <= 41; ++code) {
    const char16_t* name = UtGetHinshiName(code, kUtGen13);
    const std::u16string text = name != nullptr ? name : u"";
    SendMessageW(Item(kCombo), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Wide(text).c_str()));
  }
  SendMessageW(Item(kCombo), CB_SETCURSEL, 0, 0);
  SetComboTabStop(false);
  CheckRadioButton(dialog_, kFirstRadio, kLastRadio, kFirstRadio);
}

int CUtWordFields::nGetHyoki(CDualString* text) const {
  char16_t buf[65] = {};
  const int n = nUtGetEditTextW(dialog_, kWordEdit, buf);
  if (n > 0) *text = CDualString(std::u16string(buf, size_t(n)));
  return n;
}

void CUtWordFields::SetHyoki(const CDualString& text) const {
  CDualString copy = text;
  UtSetEditTextW(dialog_, kWordEdit, copy.GetWide().c_str());
}

void CUtWordFields::GetYomi(CDualString* text) const {
  // Room for 64 characters of two Shift-JIS bytes each and the terminator.
  char buf[129] = {};
  nUtGetDlgItemText(dialog_, kYomiEdit, buf, sizeof buf);
  *text = CDualString(std::string(buf));
}

void CUtWordFields::SetYomi(const CDualString& text) const {
  CDualString copy = text;
  UtSetDlgItemText(dialog_, kYomiEdit, copy.GetNarrow().c_str());
}

int CUtWordFields::nGetHinshi() const {
  const int selection = int(SendMessageW(Item(kCombo), CB_GETCURSEL, 0, 0));
  for (const UTHINSHIRADIO& row : HinshiRadioTable) {
    if (IsDlgButtonChecked(dialog_, row.nRadioId) != BST_CHECKED) continue;
    if (row.nRadioId != kUtHinshiOtherRadio) return row.nHinshi;
    // Codes 10 to 41 all carry the "other" button, so the list decides: selection 2 matches code
    // 12. With nothing selected no row matches and the result is -1.
    if (row.nComboIndex == selection) return row.nHinshi;
  }
  return -1;
}

void CUtWordFields::SetHinshi(int code) const {
  const UTHINSHIRADIO* row = UtHinshiRadioRow(code);
  if (row == nullptr) return;
  CheckRadioButton(dialog_, kFirstRadio, kLastRadio, row->nRadioId);
  const bool other = row->nRadioId == kUtHinshiOtherRadio;
  // CheckRadioButton sends no BN_CLICKED, so bOnCommand does not get to set the tab stop here.
  SetComboTabStop(other);
  if (other) SendMessageW(Item(kCombo), CB_SETCURSEL, WPARAM(row->nComboIndex), 0);
}

bool CUtWordFields::bOnCommand(int id, int code, HWND control) const {
  if ((id == kYomiEdit || id == kWordEdit) && (code == EN_SETFOCUS || code == EN_KILLFOCUS)) {
    UtPageFieldFocus(control, code, id == kYomiEdit);
    return true;
  }
  if (id >= kFirstRadio && id <= kLastRadio && code == BN_CLICKED) {
    SetComboTabStop(id == kLastRadio);
    return true;
  }
  // Going straight into the list, for example by mouse, counts as choosing "other".
  if (id == kCombo && code == CBN_SETFOCUS) {
    CheckRadioButton(dialog_, kFirstRadio, kLastRadio, kLastRadio);
    SetComboTabStop(true);
    return true;
  }
  return false;
}

void CUtWordFields::SetComboTabStop(bool on) const {
  HWND combo = Item(kCombo);
  LONG_PTR style = GetWindowLongPtrW(combo, GWL_STYLE);
  style = on ? (style | WS_TABSTOP) : (style & ~LONG_PTR(WS_TABSTOP));
  SetWindowLongPtrW(combo, GWL_STYLE, style);
}

}  // namespace ovra::dicutil
