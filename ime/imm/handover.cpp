#include "ime/imm/handover.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "common/handle_word.h"
#include "ime/imm/entry_system.h"
#include "ime/imm/imc_port.h"
#include "ime/imm/module_state.h"
#include "ime/imm/text_handover.h"
#include "ime/imm/win_ui_ctrlr.h"
#include "platform/cp932.h"

namespace ovra::imm {

namespace {

// Window handles are kept in the block as 32-bit values.
WndHandle Wnd(uint32_t v) { return HandleFromWord<WndHandle>(v); }
uint32_t Word(WndHandle w) { return HandleWord(w); }

IImcPort* Port() { return DefaultImcPort(); }
bool IsWnd(uint32_t v) { return v != 0 && Port() != nullptr && Port()->IsWindow(Wnd(v)); }

bool MessageMode(const SETTINGSBLOCK* sb) { return sb->opt.paletteSendMode == 1; }

// A narrow text cut to a field of capacity bytes (terminator included) at a character
// boundary.
void PutNarrow(char* field, size_t capacity, const char* text) {
  std::memset(field, 0, capacity);
  if (text == nullptr) return;
  size_t n = 0;
  const size_t len = strnlen(text, capacity * 4);
  while (n < len) {
    const size_t step = platform::cp932::IsLeadByte(uint8_t(text[n])) && n + 1 < len ? 2 : 1;
    if (n + step > capacity - 1) break;
    n += step;
  }
  std::memcpy(field, text, n);
}

std::u16string FaceOf(const char* field, size_t capacity) {
  return platform::cp932::ToUtf16(std::string(field, strnlen(field, capacity)));
}

// Brings the target forward so that its process applies what waits on activation, and gives
// the foreground back. The flag keeps the targets as they are meanwhile.
void SwitchForeground(int32_t* switching, uint32_t target) {
  CEntrySystem& sys = EntrySystem();
  const WndHandle before = sys.ForegroundWindow();
  *switching = 1;
  const uint32_t priority = sys.LowerPriority();
  sys.SetForegroundWindow(Wnd(target));
  sys.RestorePriority(priority);
  sys.SetForegroundWindow(before);
  *switching = 0;
}

// Takes the previous target when the current one is gone; false when neither exists.
bool LiveTarget(uint32_t* target, uint32_t* previous) {
  if (IsWnd(*target)) return true;
  if (!IsWnd(*previous)) return false;
  *target = *previous;
  *previous = 0;
  return true;
}

void ClearCharacter(HANDOVERAREA& h) {
  h.ch = 0;
  h.chEnd = 0;
  std::memset(h.narrow, 0, sizeof h.narrow);
  std::memset(h.face, 0, sizeof h.face);
}

}  // namespace

void NoteHandOverTargets(CWinUICtrlr& c) {
  SETTINGSBLOCK* sb = c.Settings();
  IMCCONTEXT* imc = c.Context();
  if (sb == nullptr || imc == nullptr || imc->fOpen == 0) return;
  IImcPort& port = c.Port();
  if (imc->hWnd == nullptr || !port.IsWindow(imc->hWnd)) return;
  CEntrySystem& sys = EntrySystem();
  const uint32_t self = sys.CurrentProcessId();
  // The senders' own processes never become targets.
  if (self == sb->handover.paletteProcess || self == sb->stringBox.process ||
      self == sb->escText.process) {
    return;
  }
  WndHandle target;
  if (ProcessHostTraits().works) {
    if (sb->handover.switching != 0 || sb->stringBox.switching != 0) return;
    target = imc->hWnd;
  } else {
    target = sys.FocusWindow();
    if (target != imc->hWnd) return;
  }
  if (WndHandle ui = sys.ProcessUiWindow()) {
    sb->handover.uiWnd = Word(ui);
    sys.SetUiTargetWindow(ui, imc->hWnd);
  }
  if (Word(target) != sb->handover.target) {
    if (IsWnd(sb->handover.target)) sb->handover.prevTarget = sb->handover.target;
    sb->handover.target = Word(target);
  }
}

void CopyHandOverTargets(SETTINGSBLOCK* sb) {
  if (sb == nullptr) return;
  sb->stringBox.target = sb->handover.target;
  sb->stringBox.prevTarget = sb->handover.prevTarget;
  sb->stringBox.uiWnd = sb->handover.uiWnd;
}

// --- In the sender's process -------------------------------------------------------------------

void SendCharacter(SETTINGSBLOCK* sb, const char16_t* ch, const char* narrow, const char* face) {
  HANDOVERAREA& h = sb->handover;
  if (!LiveTarget(&h.target, &h.prevTarget)) return;
  const bool hasChar = ch != nullptr && *ch != 0;
  const bool hasNarrow = narrow != nullptr && *narrow != 0;
  if (!hasChar && !hasNarrow) return;
  h.ch = hasChar ? *ch : 0;
  h.chEnd = 0;
  PutNarrow(h.narrow, sizeof h.narrow, hasNarrow ? narrow : nullptr);
  PutNarrow(h.face, sizeof h.face, face);
  if (MessageMode(sb)) {
    const WndHandle before = EntrySystem().ForegroundWindow();
    intptr_t answer = 0;
    if (IsWnd(h.uiWnd)) answer = Port()->SendWndMessage(Wnd(h.uiWnd), kUiMsgApplyEscapeChar, 0, 0);
    ClearCharacter(h);
    if (answer != 0) EntrySystem().SetForegroundWindow(before);
    return;
  }
  SwitchForeground(&h.switching, h.target);
}

void SendPendingText(SETTINGSBLOCK* sb) {
  STRINGBOXDESC& s = sb->stringBox;
  if (s.text[0] == 0) return;
  if (!LiveTarget(&s.target, &s.prevTarget)) return;
  if (MessageMode(sb)) {
    const WndHandle before = EntrySystem().ForegroundWindow();
    intptr_t answer = 0;
    if (IsWnd(s.uiWnd)) answer = Port()->SendWndMessage(Wnd(s.uiWnd), kUiMsgApplyPendingText, 0, 0);
    std::memset(s.text, 0, sizeof s.text);
    std::memset(s.face, 0, sizeof s.face);
    if (answer != 0) EntrySystem().SetForegroundWindow(before);
    return;
  }
  SwitchForeground(&s.switching, s.target);
}

void SendEscapeText(SETTINGSBLOCK* sb, const char16_t* text, const char* face, uint32_t target) {
  ESCTEXTAREA& e = sb->escText;
  if (text == nullptr || text[0] == 0 || !IsWnd(target)) return;
  e.word67156 = 0;
  e.target = target;
  std::memset(e.text, 0, sizeof e.text + sizeof e.textEnd);
  const size_t n = std::char_traits<char16_t>::length(text);
  std::memcpy(e.text, text, 2 * std::min<size_t>(n, 100));
  PutNarrow(e.face, sizeof e.face, face);
  if (MessageMode(sb)) {
    const WndHandle before = EntrySystem().ForegroundWindow();
    // The text stays for the receiver to clear.
    if (Port()->SendWndMessage(Wnd(target), kUiMsgApplyEscapeText, 0, 0) != 0) {
      EntrySystem().SetForegroundWindow(before);
    }
    return;
  }
  SwitchForeground(&e.switching, target);
}

// --- In the target's process -------------------------------------------------------------------

namespace {

bool ContextWindowExists(CWinUICtrlr& c) {
  WndHandle w = c.Context()->hWnd;
  return w != nullptr && c.Port().IsWindow(w);
}

}  // namespace

bool ApplyEscapeChar(CWinUICtrlr& c) {
  SETTINGSBLOCK* sb = c.Settings();
  if (!ContextWindowExists(c)) return false;
  HANDOVERAREA& h = sb->handover;
  if (!MessageMode(sb) && Word(c.Context()->hWnd) != h.target) return false;
  bool applied = false;
  if (h.ch != 0 || h.narrow[0] != 0) {
    const std::u16string face = FaceOf(h.face, sizeof h.face);
    const char16_t ch[2] = {h.ch, 0};
    char narrow[3] = {};
    std::memcpy(narrow, h.narrow, 2);
    applied = PutResultText(c, h.ch != 0 ? ch : nullptr, h.ch != 0 ? nullptr : narrow,
                            face.empty() ? nullptr : face.c_str());
  }
  ClearCharacter(h);
  return applied;
}

bool ApplyPendingText(CWinUICtrlr& c) {
  SETTINGSBLOCK* sb = c.Settings();
  if (!ContextWindowExists(c)) return false;
  STRINGBOXDESC& s = sb->stringBox;
  if (!MessageMode(sb) && Word(c.Context()->hWnd) != s.target) return false;
  bool applied = false;
  if (s.text[0] != 0) {
    size_t n = 0;
    while (n < 100 && s.text[n] != 0) ++n;
    const std::u16string text(s.text, n);
    const std::u16string face = FaceOf(s.face, sizeof s.face);
    applied = PutResultText(c, text.c_str(), nullptr, face.empty() ? nullptr : face.c_str());
  }
  std::memset(s.text, 0, sizeof s.text);
  std::memset(s.face, 0, sizeof s.face);
  return applied;
}

bool ApplyEscapeText(CWinUICtrlr& c) {
  SETTINGSBLOCK* sb = c.Settings();
  if (!ContextWindowExists(c)) return false;
  ESCTEXTAREA& e = sb->escText;
  if (Word(c.Context()->hWnd) != e.target || e.text[0] == 0) return false;
  size_t n = 0;
  while (n < 100 && e.text[n] != 0) ++n;
  const std::u16string text(e.text, n);
  const std::u16string face = FaceOf(e.face, sizeof e.face);
  const bool applied =
      PutResultText(c, text.c_str(), nullptr, face.empty() ? nullptr : face.c_str());
  std::memset(e.text, 0, sizeof e.text);
  std::memset(e.face, 0, sizeof e.face);
  e.target = 0;
  return applied;
}

}  // namespace ovra::imm
