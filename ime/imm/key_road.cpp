/*
 * Decides which keystrokes the input method takes and hands them to the conversion context.
 * KeyRoadProcessKey is more than a query: before it answers, it records lock changes, updates the
 * guide modifiers and tracks a lone Shift. KeyRoadToAsciiEx builds its own CWinKeyEvent from its
 * arguments and runs it, so nothing but the shared private data and the engine's state links the
 * two calls. The lone-Shift flag is one per process and lives from a Shift press to its release or
 * to another key.
 */
#include "ime/imm/key_road.h"

#include "common/handle_word.h"
#include "ime/imm/context.h"
#include "ime/imm/module_state.h"
#include "ime/imm/win_ui_ctrlr.h"

namespace ovra::imm {

namespace {

constexpr int kFnLoneShift = 231;     // end a temporary alphanumeric input
constexpr int kFnReconvert = 159;     // 再変換
constexpr int kFnKanaLockOn = 165;
constexpr int kFnKanaLockOff = 166;

bool g_loneShift = false;

bool Down(IImcPort& port, int vk) { return port.GetKeyState(vk) < 0; }

}  // namespace

bool LoneShiftPending() { return g_loneShift; }

uint8_t KeyRoadCharOf(uint32_t vkeyArgument, bool wide) {
  if (!wide) return uint8_t(vkeyArgument >> 8);
  const uint16_t unit = uint16_t(vkeyArgument >> 16);
  uint8_t ch = uint8_t(unit & 0xFF);
  // For example U+FF71 gives 0x71 + 0x40 = 0xB1. The highest unit, U+FF9F, gives 0xDF, so the sum
  // stays within a byte.
  if (unit >= 0xFF60 && unit <= 0xFF9F) ch = uint8_t(ch + 0x40);
  return ch;
}

int LayoutKind(const CWinUICtrlr& c) {
  const IMCPRIVATE* p = c.Private();
  if (p->inputMode == 2 && p->accentKind != 0x80) return p->halfMode;
  return 0;
}

void SetGuideModifiers(CWinUICtrlr& c, bool shift, bool ctrl) {
  const int32_t v = (shift ? 1 : 0) | (ctrl ? 2 : 0);
  if (c.Private()->guideModifier != v) {
    c.Private()->guideModifier = v;
    c.Raise(chg::kKeyGuide);
  }
}

bool KeyRoadProcessKey(CWinUICtrlr& c, int v, uint8_t ch, uint16_t f, const uint8_t s[256]) {
  IImcPort& port = c.Port();
  IMCPRIVATE* p = c.Private();
  const SETTINGSBLOCK* sb = c.Settings();
  CContext* context = c.ConvContext();
  const bool up = (f & kKeyUp) != 0;

  // The lock bits are compared on the release, and the notification is raised once even when both
  // locks changed.
  if ((v == vk::kKana || v == vk::kCapital) && up) {
    const int32_t kana = s[vk::kKana] & 1;
    const int32_t caps = s[vk::kCapital] & 1;
    if (kana != p->kanaLock || caps != p->capsLock) {
      p->kanaLock = kana;
      p->capsLock = caps;
      c.Raise(chg::kPrivate);
    }
  }
  if (v == vk::kShift || v == vk::kControl) {
    bool shift = Down(port, vk::kShift);
    bool ctrl = Down(port, vk::kControl);
    // Releasing one of two held keys leaves the modifier down only while the other is.
    if (v == vk::kShift) shift = !up || (Down(port, vk::kLShift) && Down(port, vk::kRShift));
    if (v == vk::kControl) ctrl = !up || (Down(port, vk::kLControl) && Down(port, vk::kRControl));
    SetGuideModifiers(c, shift, ctrl);
  }
  CWinKeyEvent event(v, ch, s, LayoutKind(c), ProcessKeyCodeEnv());

  if (context != nullptr) {
    const bool altDown = !up && (f & kKeyAlt) != 0;
    // The on/off keys are tested before the open check below, because they must be claimed while
    // the input method is closed. Roman is the one key let through with Alt held.
    if ((f & (kKeyUp | kKeyAlt)) == 0 || (altDown && v == vk::kDbeRoman)) {
      if (context->bIsOnOffKey(event)) return true;
      if (sb->opt.reconvertWhenOff != 0 && context->bIsFunctionKeyAnyState(kFnReconvert, event) &&
          !port.GetOpenStatus(c.Handle())) {
        return true;
      }
    }
  }
  if (sb->handover.switching != 0 || sb->stringBox.switching != 0) return true;
  if (ProcessModuleFlags().popupShown != 0 && !up) c.Raise(chg::kToolBar);
  if (p->handwritingOpen != 0) c.Raise(chg::kKeyRoad2);
  if (!c.Context()->fOpen) return false;
  if (p->wordDelWnd != 0 && port.IsWindow(HandleFromWord<WndHandle>(p->wordDelWnd))) {
    return true;
  }

  // The first Shift press arms the flag and auto-repeat does not. Another key in between takes the
  // else branch and clears it, so Shift, A, release of Shift does not run the function, while
  // Shift pressed and released alone does.
  if (p->loneShift == 1 && v == vk::kShift && ch == 0) {
    if (!up && !(f & kKeyRepeat)) g_loneShift = true;
    if (up && g_loneShift) {
      if (context) context->bExecKeyFunction(kFnLoneShift, &c, true);
      g_loneShift = false;
    }
    if (f & (kKeyUp | kKeyAlt)) return false;
  } else {
    g_loneShift = false;
    if (v != vk::kDbeRoman && v != vk::kDbeNoRoman && (f & (kKeyUp | kKeyAlt))) return false;
  }

  if (v == vk::kKana) {
    const HostTraits& host = ProcessHostTraits();
    if (host.consoleIme || host.winOA) return false;
    if (sb->opt.vkTableSelection != 0 && p->romaji == 0 && p->inputMode != 1) return false;
    return true;
  }
  if (!event.bHasKeyCode() || context == nullptr) return false;
  return context->bTestKey(event);
}

void KeyRoadToAsciiEx(CWinUICtrlr& c, int v, uint8_t ch, uint16_t w, const uint8_t s[256]) {
  IImcPort& port = c.Port();
  IMCPRIVATE* p = c.Private();
  const SETTINGSBLOCK* sb = c.Settings();
  CContext* context = c.ConvContext();
  const WndHandle wordDel = HandleFromWord<WndHandle>(p->wordDelWnd);
  if (p->wordDelWnd != 0 && port.IsWindow(wordDel)) {
    // The word-deletion window takes the keyboard while it is open.
    uint32_t msg = (w & kKeyUp) ? wm::kKeyUp : wm::kKeyDown;
    // Adding 4 turns the plain key messages into the system ones: 0x100 becomes 0x104 and 0x101
    // becomes 0x105.
    if (w & kKeyAlt) msg += 4;
    port.SendWndMessage(wordDel, msg, uintptr_t(v), intptr_t((uint32_t(w) << 16) | 1));
    return;
  }
  if (context == nullptr) return;
  CWinKeyEvent event(v, ch, s, LayoutKind(c), ProcessKeyCodeEnv());
  // A Kana key without a key code only reports the lock: the toggle bit picks the function, and
  // the key itself is not processed.
  if (!event.bHasKeyCode() && v == vk::kKana) {
    context->bExecKeyFunction((port.GetKeyState(vk::kKana) & 1) ? kFnKanaLockOn : kFnKanaLockOff,
                              &c, true);
    return;
  }
  if (w & (kKeyUp | kKeyAlt)) {
    const bool altDown = !(w & kKeyUp) && (w & kKeyAlt);
    if (!(altDown && (v == vk::kDbeNoRoman || v == vk::kDbeRoman))) return;
  }
  // This test has to come before bProcessKey, which takes the event by reference and may rewrite
  // its key code.
  if (event.bHasKeyCode() && context->bIsOnOffKey(event)) c.Raise(chg::kKeyRoad);
  context->bProcessKey(event, &c, true);

  if (v == vk::kKana && sb->opt.vkTableSelection != 0) {
    uint8_t keys[256];
    if (c.Context()->fOpen && port.GetKeyboardState(keys)) {
      const bool toggled = (keys[vk::kKana] & 1) != 0;
      // Request 2, or Roman input, switches a set Kana toggle off; request 1 switches it on, but
      // only without Roman input. The request is dropped below even if neither applied.
      if ((p->kanaLockRequest == 2 || p->romaji != 0) && toggled) {
        keys[vk::kKana] &= uint8_t(~1);
        port.SetKeyboardState(keys);
        p->kanaLock = 0;
        c.Raise(chg::kPrivate);
      } else if (p->kanaLockRequest == 1 && !toggled && p->romaji == 0) {
        keys[vk::kKana] |= 1;
        port.SetKeyboardState(keys);
        p->kanaLock = 1;
        c.Raise(chg::kPrivate);
      }
    }
    p->kanaLockRequest = 0;
  }
}

}  // namespace ovra::imm
