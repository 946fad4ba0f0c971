// The string box's way to the module: the suite's keyboard layout and the private escapes sent
// on it with no input context. The program uses the system's layouts; tests put a module of
// their own in its place, which serves a descriptor and a history ring from their memory.
#pragma once

#include <windows.h>

#include <cstdint>

namespace ovra::sbox {

class CSbImeLink {
 public:
  virtual ~CSbImeLink() = default;
  // FindSuiteIme: the first call walks the layout list for the suite's layout (activating each
  // candidate to ask it, and the previous layout again when none answers); later calls give the
  // remembered one, activated first. Null when there is none, and on Windows NT 3.x instead of
  // switching layouts.
  virtual HKL FindSuiteIme();
  virtual HKL CurrentLayout() const { return GetKeyboardLayout(0); }
  // Whether a layout runs "OVRA13W.IME" and answers IMEESC_IDENTIFY with the product word.
  virtual bool IsSuiteLayout(HKL layout) const;
  virtual void Activate(HKL layout) { ActivateKeyboardLayout(layout, 0); }
  virtual intptr_t Escape(HKL layout, uint32_t code, void* data);

  void SetNt3(bool nt3) { nt3_ = nt3; }

 private:
  bool walked_ = false;
  bool nt3_ = false;
  HKL layout_ = nullptr;
};

}  // namespace ovra::sbox
