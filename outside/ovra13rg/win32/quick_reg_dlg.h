// The quick word registration dialog of OVRA13RG.DLL: the word, its reading and a part of speech
// of the input method, registered through the input method when 登録 is pressed. A field that is
// empty or holds a control character is refused in place (a beep, the focus on it); a refusal by
// the input method shows "単語を登録できませんでした。" and the dialog stays open.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "lib/wui/wui.h"

namespace ovra::quickreg {

// Resource ids of the library.
enum : int {
  IDD_QUICKREG = 100,
  IDC_QR_WORD = 1001,
  IDC_QR_READING = 1002,
  IDC_QR_STYLE = 1003,
  IDS_QR_FAILED = 1,
  IDS_QR_CAPTION = 2,
};

// What the dialog asks of the input method and of the user; the library's own form talks to
// IMM32, the tests' form records.
class IQuickRegTarget {
 public:
  virtual ~IQuickRegTarget() = default;
  // The parts of speech the input method offers: (style value, name).
  virtual std::vector<std::pair<uint32_t, std::u16string>> Styles() = 0;
  virtual bool Register(const std::u16string& reading, uint32_t style,
                        const std::u16string& word) = 0;
  virtual void Beep() = 0;
  // Shows string `id` of the library over owner (the registration's failure).
  virtual void Message(HWND owner, UINT id) = 0;
};

// IMM32 on the keyboard layout of the calling thread.
class CImmQuickRegTarget : public IQuickRegTarget {
 public:
  CImmQuickRegTarget(HKL layout, HINSTANCE instance) : layout_(layout), instance_(instance) {}
  std::vector<std::pair<uint32_t, std::u16string>> Styles() override;
  bool Register(const std::u16string& reading, uint32_t style, const std::u16string& word) override;
  void Beep() override;
  void Message(HWND owner, UINT id) override;

 private:
  HKL layout_;
  HINSTANCE instance_;
};

class CQuickRegDialog : public wui::CWuiDialog {
 public:
  CQuickRegDialog(IQuickRegTarget* target, std::u16string word, std::u16string reading)
      : target_(target), word_(std::move(word)), reading_(std::move(reading)) {}

  // The style value of the registered word, after IDOK.
  uint32_t RegisteredStyle() const { return registeredStyle_; }

 protected:
  BOOL OnInitDialog() override;
  bool OnCommand(int id, int code, HWND control) override;

 private:
  std::u16string FieldText(int id) const;
  void Refuse(int id);
  void OnRegister();

  IQuickRegTarget* target_;
  std::u16string word_;
  std::u16string reading_;
  std::vector<std::pair<uint32_t, std::u16string>> styles_;
  uint32_t registeredStyle_ = 0;
};

}  // namespace ovra::quickreg
