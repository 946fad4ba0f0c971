/*
 * Turns Windows key and mouse input into the engine's 16-bit codes. A key event built from a
 * virtual key gets its code at construction: MakeKeyCode reads the modifiers from the key state,
 * then chooses between a character and the virtual-key table's code. For a non-zero layout kind
 * the character comes from TranslateEuropeanKey, which uses the built-in table or the port's
 * character with a few substitutions, then applies Caps Lock. Settings arrive through KeyCodeEnv,
 * so the translation reads no process state itself.
 */
#include "ime/imm/key_event.h"

#include <cstring>

#include "ime/imm/imc_port.h"
#include "ime/imm/settings_host.h"
#include "platform/cp932.h"

namespace ovra::imm {

namespace {

// German and French characters of the keys 0x30-0x5A (entries 0-42) and of the symbol keys
// (entries 43-54, reached through the index lists of the virtual-key table): German, German
// with Shift, French, French with Shift, in code page 1252.
constexpr int kEuroEntries = 55;
struct EuroEntry {
  uint16_t de, deShift, fr, frShift;
};

constexpr EuroEntry Letter(char c) {
  return {uint16_t(c + 0x20), uint16_t(c), uint16_t(c + 0x20), uint16_t(c)};
}

// Row n up to 42 belongs to virtual key 0x30 + n, so order matters: A is 0x41 - 0x30 = 17. Rows
// 10-16 cover 0x3A-0x40; their 0 makes MakeKeyCode return kNoKeyCode when Ctrl is up.
constexpr EuroEntry kEuroTable[kEuroEntries] = {
    {'0', '=', 0xE0, '0'},  {'1', '!', '&', '1'},   {'2', '"', 0xE9, '2'},
    {'3', 0xA7, '"', '3'},  {'4', '$', '\'', '4'},  {'5', '%', '(', '5'},
    {'6', '&', '-', '6'},   {'7', '/', 0xE8, '7'},  {'8', '(', '_', '8'},
    {'9', ')', 0xE7, '9'},
    {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0},
    {0, 0, 0, 0},
    {'a', 'A', 'q', 'Q'},  // 17 A
    Letter('B'), Letter('C'), Letter('D'), Letter('E'), Letter('F'), Letter('G'), Letter('H'),
    Letter('I'), Letter('J'), Letter('K'), Letter('L'),
    {'m', 'M', ',', '?'},  // 29 M
    Letter('N'), Letter('O'), Letter('P'),
    {'q', 'Q', 'a', 'A'},  // 33 Q
    Letter('R'), Letter('S'), Letter('T'), Letter('U'), Letter('V'),
    {'w', 'W', 'z', 'Z'},  // 39 W
    Letter('X'),
    {'z', 'Z', 'y', 'Y'},  // 41 Y
    {'y', 'Y', 'w', 'W'},  // 42 Z
    {0xDF, '?', ')', 0xB0},
    {0x0A01, 0x0A02, '=', '+'},
    {0x0A03, 0xB0, 0xB2, 0x0A00},
    {0xFC, 0xDC, 0x0A03, 0x0A04},
    {'+', '*', '$', 0xA3},
    {0xF6, 0xD6, 'm', 'M'},
    {0xE4, 0xC4, 0xF9, '%'},
    {'#', '\'', '*', 0xB5},
    {',', ';', ';', '.'},
    {'.', ':', ':', '/'},
    {'-', '_', '!', 0xA7},
    {'<', '>', '<', '>'},
};
// Anchors the last letter and the last row, so a dropped row fails to compile instead of shifting
// the keys after it.
static_assert(kEuroTable[42].de == 'y' && kEuroTable[54].de == '<');

bool Family101(int kbd) { return kbd >= 13 && kbd <= 15; }
bool Family98(int kbd) { return kbd == 3329 || kbd == 3332 || kbd == 3335 || kbd == -2; }

// The substitutions of the system path; returns true when x was replaced (the value then
// skips the test of step 6, unless it is a phonetic digit).
bool Substitute(int kind, int kbd, uint16_t* x, bool* toStep6) {
  const uint16_t c = *x;
  auto set = [&](uint16_t v) {
    *x = v;
    return true;
  };
  if (kind == kLayoutPhonetic) {
    static constexpr uint16_t kDigits[10] = {0x0AB8, 0xE6,   0x0ABB, 0x0AA4, 0x0AB4,
                                             0x0AA7, 0x0AAB, 0x0AB0, 0x0AB7, 0xF0};
    // Digits set toStep6 because 1 and 9 become 0xE6 and 0xF0, which the caller must shield from
    // Caps Lock.
    if (c >= '0' && c <= '9') {
      *toStep6 = true;
      return set(kDigits[c - '0']);
    }
    if (Family101(kbd)) {
      switch (c) {
        case '\'': return set(0x0AAE);
        case '-': return set(0x0ABE);
        case '/': return set(0x0A01);
        case '=': return set(0x0ABF);
        case '?': return set(0x0A02);
      }
    } else {
      switch (c) {
        case '*': return set(0x0A02);
        case ':': return set(0x0A01);
        case '@': return set(0x0AAE);
        case '\\': return set(0x0ABF);
        case '^': return set(0x0ABE);
      }
    }
    return false;
  }
  if (kind == kLayoutGerman) {
    if (Family101(kbd) ? c == '|' : c == '^') return set(0xDF);
    return false;
  }
  if (kind == kLayoutFrench) {
    if (Family101(kbd)) {
      switch (c) {
        case '+': return set(0x0A8C);
        case '=': return set(0x0A9C);
        case '[': return set(0xE7);
        case '{': return set(0xC7);
      }
      return false;
    }
    switch (c) {
      case '@': return set(0xE7);
      case '\\': return set(0x0A9C);
      case '|': return set(0x0A8C);
      case '_':
        if (kbd == 1281) return set('|');
        return false;
      case '`':
        if (kbd == 1281) return set(0xE7);
        if (Family98(kbd)) return false;
        return set(0xC7);
      case '~':
        if (Family98(kbd) || kbd == 1281) return set(0xC7);
        return false;
    }
  }
  return false;
}

// Caps Lock inverts the case that Shift chose. The ranges leave out 0xD7 and 0xF7, the
// multiplication and division signs of code page 1252, and 0xDF and 0xFF, which have no partner
// 0x20 away. 0x0A8C and 0x0A9C lie 0x10 apart and so need their own test.
uint16_t ApplyCaps(uint16_t v, bool shift, bool caps) {
  if (!caps) return v;
  if (shift) {
    if ((v >= 'A' && v <= 'Z') || (v >= 0xC0 && v <= 0xD6) || (v >= 0xD8 && v <= 0xDE)) {
      return uint16_t(v + 0x20);
    }
    return v == 0x0A8C ? uint16_t(0x0A9C) : v;
  }
  if ((v >= 'a' && v <= 'z') || (v >= 0xE0 && v <= 0xF6) || (v >= 0xF8 && v <= 0xFE)) {
    return uint16_t(v - 0x20);
  }
  return v == 0x0A9C ? uint16_t(0x0A8C) : v;
}

}  // namespace

KeyCodeEnv ProcessKeyCodeEnv() {
  KeyCodeEnv env;
  env.table = &ce::ModuleVkTable();
  env.port = DefaultImcPort();
  // Without a block the defaults stay: keyboard type -1, which is in neither family, and
  // euroKeyboard 0, which selects the built-in table for German and French.
  if (const SETTINGSBLOCK* b = ProcessSettings().Block()) {
    env.keyboardType = b->opt.keyboardType;
    std::memcpy(&env.euroKeyboard, BlockBytes(b) + 3938, 2);
  }
  return env;
}

// Returns 0 for a key outside the three ranges. kEuroNoChar is non-zero, so MakeKeyCode handles it
// like a character. Example: French 0x41 is row 17 and gives 'q', with Caps Lock 'Q', with Shift
// and Caps Lock 'q' again.
uint16_t TranslateEuropeanKey(int vk, int kind, bool shift, bool caps, const KeyCodeEnv& env) {
  int entry = -1;
  if (vk >= 0x30 && vk <= 0x5A) {
    entry = vk - 0x30;
  } else if (vk >= 0xBA && vk <= 0xC0) {
    // A missing table gives 0xFFFF, which the bounds check below turns into kEuroNoChar; the
    // system path ignores the index.
    entry = env.table ? env.table->euroIndexBA[vk - 0xBA] : 0xFFFF;
  } else if (vk >= 0xDB && vk <= 0xE2) {
    entry = env.table ? env.table->euroIndexDB[vk - 0xDB] : 0xFFFF;
  } else {
    return 0;
  }
  uint16_t x;
  if (kind == kLayoutPhonetic || env.euroKeyboard != 0) {
    // The system's own layout decides the character; the module only re-maps a few.
    const uint8_t c = env.port ? env.port->TranslateKey(vk, shift) : 0;
    if (c == 0) return kEuroNoChar;
    x = c;
    bool toStep6 = false;
    if (Substitute(kind, env.keyboardType, &x, &toStep6) && !toStep6) {
      return ApplyCaps(x, shift, caps);
    }
  } else {
    if (entry < 0 || entry >= kEuroEntries) return kEuroNoChar;
    const EuroEntry& e = kEuroTable[entry];
    if (kind == kLayoutGerman) {
      x = shift ? e.deShift : e.de;
    } else {
      x = shift ? e.frShift : e.fr;
    }
  }
  // Caps Lock without Shift would turn these into 0xC6 and 0xD0.
  if (x == 0xE6 || x == 0xF0) return x;
  return ApplyCaps(x, shift, caps);
}

uint16_t MakeKeyCode(int vk, uint8_t ch, const uint8_t s[256], int kind, const KeyCodeEnv& env) {
  vk &= 0xFF;
  const bool shift = (s[vk::kShift] & 0x80) != 0;
  const bool ctrl = (s[vk::kControl] & 0x80) != 0;
  const bool caps = (s[vk::kCapital] & 0x01) != 0;
  const uint16_t mods = uint16_t((shift ? kKeyShift : 0) | (ctrl ? kKeyCtrl : 0) |
                                 (caps ? kKeyCaps : 0));
  const uint16_t g = env.table ? env.table->keys[vk] : kNoKeyCode;
  const uint16_t h = kind != 0 ? TranslateEuropeanKey(vk, kind, shift, caps, env) : ch;
  const bool charKey = (vk >= 0x30 && vk <= 0x5A) || (vk >= 0xB9 && vk <= 0xC0) ||
                       (vk >= 0xDB && vk <= 0xDF);
  // With Ctrl held a missing character does not matter, since the next test takes the table code
  // anyway.
  if (h == 0 && !ctrl && charKey) return kNoKeyCode;
  // kNoKeyCode contains bit 0x200 itself, so it must be ruled out before the keypad test. Codes of
  // the form 0x300 + n contain that bit too and also take this branch.
  if (vk < 0x30 || (g != kNoKeyCode && (g & kKeyKeypad)) || ctrl || h == 0) {
    return g == kNoKeyCode ? kNoKeyCode : uint16_t(g | mods);
  }
  // On these keyboard types the backslash of the key with table code 0x1F becomes 0x25C instead of
  // 0x5C, before modifiers.
  if ((h & 0xFF) == '\\' && g == 0x1F) {
    switch (env.keyboardType) {
      case 1: case 2: case 3: case 4: case 13: case 14: case 15: case 3333:
        return uint16_t(h | kKeyKeypad | mods);
    }
  }
  return uint16_t(h | mods);
}

CWinKeyEvent::CWinKeyEvent(int vk, uint8_t ch, const uint8_t state[256], int layoutKind,
                           const KeyCodeEnv& env)
    : vk_(vk & 0xFF), ch_(ch) {
  // A lead byte is half of a two-byte character and cannot be decoded alone, so wch_ stays 0.
  if (ch != 0 && !platform::cp932::IsLeadByte(ch)) wch_ = platform::cp932::DecodeChar(ch);
  shift_ = (state[vk::kShift] & 0x80) != 0;
  ctrl_ = (state[vk::kControl] & 0x80) != 0;
  caps_ = (state[vk::kCapital] & 0x01) != 0;
  keyCode_ = MakeKeyCode(vk_, ch, state, layoutKind, env);
}

CWinKeyEvent::CWinKeyEvent(uint16_t keyCode) : keyCode_(keyCode) {}

// Works from the virtual key, so Shift and layout do not matter: 0x46 gives 15, 0x5A gives 35. An
// event built from a bare key code has vk_ 0 and gives -1.
int CWinKeyEvent::nGetDigitValue() const {
  if (vk_ >= 0x30 && vk_ <= 0x39) return vk_ - 0x30;
  if (vk_ >= 0x60 && vk_ <= 0x69) return vk_ - 0x60;
  if (vk_ >= 0x41 && vk_ <= 0x5A) return vk_ - 0x41 + 10;
  return -1;
}

// kNoKeyCode has the tested bits set and so yields false; Shift, Caps Lock and keypad bits do not
// affect the result.
bool CWinKeyEvent::bIsCharKey() const {
  return (keyCode_ & (kKeyNonChar | kKeyCtrl | kKeyMod2)) == 0 && (keyCode_ & 0xFF) != 0x20;
}

uint16_t CWinMouseEvent::nGetMouseCode() const {
  uint16_t code;
  switch (message_) {
    case wm::kMouseMove:
      // With several buttons held, left wins over right and right over middle.
      if (mk_ & kMkLButton) {
        code = 4;
      } else if (mk_ & kMkRButton) {
        code = 20;
      } else if (mk_ & kMkMButton) {
        code = 36;
      } else {
        return 0xFFFF;
      }
      break;
    case wm::kLButtonDown: code = 1; break;
    case wm::kLButtonUp: code = 2; break;
    case wm::kLButtonDblClk: code = 3; break;
    case wm::kRButtonDown: code = 17; break;
    case wm::kRButtonUp: code = 18; break;
    case wm::kRButtonDblClk: code = 19; break;
    case wm::kMButtonDown: code = 33; break;
    case wm::kMButtonUp: code = 34; break;
    case wm::kMButtonDblClk: code = 35; break;
    default: return 0xFFFF;
  }
  // These modifier bits differ from those of key codes: right button down with Ctrl is 17 + 0x200
  // = 0x211.
  if (mk_ & kMkShift) code |= 0x100;
  if (mk_ & kMkControl) code |= 0x200;
  return code;
}

}  // namespace ovra::imm
