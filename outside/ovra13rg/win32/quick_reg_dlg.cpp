#include "outside/ovra13rg/win32/quick_reg_dlg.h"

#include <imm.h>

#include "outside/ovra13rg/quick_reg.h"

namespace ovra::quickreg {

namespace {

const wchar_t* W(const std::u16string& s) { return reinterpret_cast<const wchar_t*>(s.c_str()); }

}  // namespace

std::vector<std::pair<uint32_t, std::u16string>> CImmQuickRegTarget::Styles() {
  std::vector<std::pair<uint32_t, std::u16string>> out;
  const UINT n = ImmGetRegisterWordStyleW(layout_, 0, nullptr);
  if (n == 0 || n > 4096) return out;
  std::vector<STYLEBUFW> buf(n);
  const UINT got = ImmGetRegisterWordStyleW(layout_, n, buf.data());
  for (UINT i = 0; i < got && i < n; ++i) {
    const wchar_t* d = buf[i].szDescription;
    size_t len = 0;
    while (len < sizeof buf[i].szDescription / sizeof(wchar_t) && d[len] != 0) ++len;
    out.emplace_back(buf[i].dwStyle,
                     std::u16string(reinterpret_cast<const char16_t*>(d), len));
  }
  return out;
}

bool CImmQuickRegTarget::Register(const std::u16string& reading, uint32_t style,
                                  const std::u16string& word) {
  return ImmRegisterWordW(layout_, const_cast<wchar_t*>(W(reading)), style,
                          const_cast<wchar_t*>(W(word))) != FALSE;
}

void CImmQuickRegTarget::Beep() { MessageBeep(MB_OK); }

void CImmQuickRegTarget::Message(HWND owner, UINT id) {
  wchar_t caption[64] = {};
  LoadStringW(instance_, IDS_QR_CAPTION, caption, 64);
  wui::MessageBoxRes(instance_, owner, id, caption, MB_OK | MB_ICONWARNING);
}

BOOL CQuickRegDialog::OnInitDialog() {
  SendMessageW(Item(IDC_QR_WORD), EM_LIMITTEXT, kMaxWordUnits, 0);
  SendMessageW(Item(IDC_QR_READING), EM_LIMITTEXT, kMaxReadingUnits, 0);
  SetWindowTextW(Item(IDC_QR_WORD), W(word_));
  SetWindowTextW(Item(IDC_QR_READING), W(reading_));
  styles_ = target_->Styles();
  std::vector<std::u16string> names;
  HWND combo = Item(IDC_QR_STYLE);
  for (const auto& s : styles_) {
    names.push_back(s.second);
    SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(W(s.second)));
  }
  SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(DefaultStyleIndex(names)), 0);
  // The user came for the reading when the word is given.
  HWND first = Item(word_.empty() ? IDC_QR_WORD : IDC_QR_READING);
  SetFocus(first);
  SendMessageW(first, EM_SETSEL, 0, -1);
  return FALSE;
}

std::u16string CQuickRegDialog::FieldText(int id) const {
  const std::wstring t = ItemText(id);
  return std::u16string(t.begin(), t.end());
}

void CQuickRegDialog::Refuse(int id) {
  target_->Beep();
  HWND field = Item(id);
  SetFocus(field);
  SendMessageW(field, EM_SETSEL, 0, -1);
}

void CQuickRegDialog::OnRegister() {
  const std::u16string word = FieldText(IDC_QR_WORD);
  const std::u16string reading = FieldText(IDC_QR_READING);
  const Refusal r = CheckEntry(word, reading);
  if (r.field == Field::kWord) return Refuse(IDC_QR_WORD);
  if (r.field == Field::kReading) return Refuse(IDC_QR_READING);
  const LRESULT sel = SendMessageW(Item(IDC_QR_STYLE), CB_GETCURSEL, 0, 0);
  if (sel < 0 || static_cast<size_t>(sel) >= styles_.size()) {
    // No part of speech to register with: the input method offers none.
    target_->Beep();
    SetFocus(Item(IDC_QR_STYLE));
    return;
  }
  const uint32_t style = styles_[static_cast<size_t>(sel)].first;
  if (!target_->Register(reading, style, word)) {
    target_->Message(hwnd_, IDS_QR_FAILED);
    SetFocus(Item(IDC_QR_READING));
    return;
  }
  registeredStyle_ = style;
  End(IDOK);
}

bool CQuickRegDialog::OnCommand(int id, int code, HWND control) {
  if (id == IDOK) {
    OnRegister();
    return true;
  }
  return false;
}

}  // namespace ovra::quickreg
