// Key and mouse events handed from the entry points to a conversion context, and the engine
// key code (KEYCODE) of a Windows key: low byte the character or key number, 0x100 a
// non-character key, 0x200 a numeric-keypad key, 0x400 Shift, 0x1000 Ctrl, 0x4000 Caps Lock,
// 0x300 + n key function n, 0x0A00-0x0AFF the characters of the German, French and phonetic
// translation (0x0A00 none, 0x0A01-0x0A04 dead keys, others code page 1252), 0xFFFF no key.
#pragma once

#include <cstdint>

#include "ime/ce/ce_vk_table.h"
#include "ime/imm/imc_types.h"

namespace ovra::imm {

class IImcPort;

constexpr uint16_t kNoKeyCode = 0xFFFF;
constexpr uint16_t kKeyNonChar = 0x100;
constexpr uint16_t kKeyKeypad = 0x200;
constexpr uint16_t kKeyShift = 0x400;
constexpr uint16_t kKeyCtrl = 0x1000;
constexpr uint16_t kKeyMod2 = 0x2000;
constexpr uint16_t kKeyCaps = 0x4000;
constexpr uint16_t kKeyFunction = 0x300;  // + key function number
constexpr uint16_t kEuroNoChar = 0x0A00;

// Layout kinds of a key event (the half-width kind in European typing).
constexpr int kLayoutPhonetic = 1;
constexpr int kLayoutGerman = 3;
constexpr int kLayoutFrench = 4;

// What a key code is built from besides the key: the virtual-key table, the keyboard type
// (settings block +776), the option 独語・仏語キーボード (+3938: 0 Windows互換, 1 OVRA9互換)
// and the port that translates a key through the keyboard layout.
struct KeyCodeEnv {
  const ce::VKTABLE* table = nullptr;
  int32_t keyboardType = -1;
  uint16_t euroKeyboard = 0;
  IImcPort* port = nullptr;
};

// The environment of this process: the module's table, the settings block, the default port.
KeyCodeEnv ProcessKeyCodeEnv();

uint16_t MakeKeyCode(int vk, uint8_t ch, const uint8_t state[256], int layoutKind,
                     const KeyCodeEnv& env);
uint16_t TranslateEuropeanKey(int vk, int layoutKind, bool shift, bool caps,
                              const KeyCodeEnv& env);

class CKeyEvent {
 public:
  virtual ~CKeyEvent() = default;
  virtual int nGetVirtualKey() const = 0;
  virtual uint8_t chGetChar() const = 0;
  virtual char16_t wcGetChar() const = 0;
  virtual bool bShift() const = 0;
  virtual bool bCtrl() const = 0;
  virtual bool bCaps() const = 0;
  virtual uint16_t nGetKeyCode() const = 0;
  virtual int nGetDigitValue() const = 0;
  virtual bool bHasKeyCode() const = 0;
  virtual bool bIsCharKey() const = 0;
  virtual uint16_t SetKeyCode(uint16_t code) = 0;
};

class CWinKeyEvent : public virtual CKeyEvent {
 public:
  CWinKeyEvent(int vk, uint8_t ch, const uint8_t state[256], int layoutKind,
               const KeyCodeEnv& env);
  // A key event that only asks for an engine key code (key function 0x300 + n).
  explicit CWinKeyEvent(uint16_t keyCode);

  int nGetVirtualKey() const override { return vk_; }
  uint8_t chGetChar() const override { return ch_; }
  char16_t wcGetChar() const override { return wch_; }
  bool bShift() const override { return shift_; }
  bool bCtrl() const override { return ctrl_; }
  bool bCaps() const override { return caps_; }
  uint16_t nGetKeyCode() const override { return keyCode_; }
  int nGetDigitValue() const override;
  bool bHasKeyCode() const override { return keyCode_ != kNoKeyCode; }
  bool bIsCharKey() const override;
  uint16_t SetKeyCode(uint16_t code) override { return keyCode_ = code; }

 private:
  int32_t vk_ = 0;
  uint8_t ch_ = 0;
  char16_t wch_ = 0;
  bool shift_ = false;
  bool ctrl_ = false;
  bool caps_ = false;
  uint16_t keyCode_ = kNoKeyCode;
};

class CMouseEvent {
 public:
  virtual ~CMouseEvent() = default;
  virtual uint16_t nGetMouseCode() const = 0;
  virtual int32_t nGetPosition() const = 0;
  virtual uint8_t bGetFlag() const = 0;
};

class CWinMouseEvent : public virtual CMouseEvent {
 public:
  CWinMouseEvent(uint32_t message, uint16_t mkFlags, int32_t position, uint8_t flag)
      : message_(message), mk_(mkFlags), position_(position), flag_(flag) {}
  uint16_t nGetMouseCode() const override;
  int32_t nGetPosition() const override { return position_; }
  uint8_t bGetFlag() const override { return flag_; }

 private:
  uint32_t message_;
  uint16_t mk_;
  int32_t position_;
  uint8_t flag_;
};

}  // namespace ovra::imm
