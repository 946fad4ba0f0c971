// Characters and texts handed to the input context of another process: the character palette,
// the string box and other programs store a character or a text in the shared settings block
// from their own process (through a private escape on their own input context) and make the
// target application's process apply it, either by bringing the target window to the front
// (its input context applies what waits on activation) or by a message to its UI window.
//
// Target windows: the window of the active open context of each process notes itself as the
// current target (the previous one kept as a fallback); the sender reads the targets.
#pragma once

#include <cstdint>

#include "common/settings_block.h"

namespace ovra::imm {

class CWinUICtrlr;

// UI-window messages that apply what waits (answered non-zero when applied).
constexpr uint32_t kUiMsgApplyEscapeChar = 3044;
constexpr uint32_t kUiMsgApplyPendingText = 3045;
constexpr uint32_t kUiMsgApplyEscapeText = 3046;

// Remembers the context's window as the target of handed-over text (on activation and when the
// context opens).
void NoteHandOverTargets(CWinUICtrlr& c);
// The string box's targets follow the palette's.
void CopyHandOverTargets(SETTINGSBLOCK* sb);

// In the sender's process: escapes 0x802/0x803 (character), 0x805 (the string box's pending
// text) and 0x808 (a text for a given window).
void SendCharacter(SETTINGSBLOCK* sb, const char16_t* ch, const char* narrow, const char* face);
void SendPendingText(SETTINGSBLOCK* sb);
void SendEscapeText(SETTINGSBLOCK* sb, const char16_t* text, const char* face, uint32_t target);

// In the target's process: what waits for this context is committed into it. True when a
// text was applied.
bool ApplyEscapeChar(CWinUICtrlr& c);
bool ApplyPendingText(CWinUICtrlr& c);
bool ApplyEscapeText(CWinUICtrlr& c);

}  // namespace ovra::imm
