// The guide line of an input context: the one-line message area the engine writes proofreading
// remarks, notices and clause comments into, with the comment data of its source. A guide shown
// through the controller's timed slot is cleared 2,000 ms later by a process-wide thread timer
// (one per process: any new guide cancels it); an informational guide stays until replaced.
//
// Block (1,620 bytes): GUIDELINE header (dwSize 1,620, dwStrOffset 28, dwPrivateSize 1,336,
// dwPrivateOffset 284), the text at 28 (UTF-16 up to 127 units on the wide platform, else
// Shift-JIS up to 255 bytes), then 284 UTF-16 length, 288 UTF-16 text, 544 attributes, 672 flag
// word (bit 3 timed, bit 8 cleared on deselection), 676-688 four values, 692/854/1016 three
// texts (81, 81, 201 units with terminator), 1418 byte data (202 bytes).
#pragma once

#include <cstdint>

namespace ovra::imm {

class CWinUICtrlr;
class IImcPort;
class CDualCompStr;
struct CGuideComment;

constexpr uint32_t kGuideTimerMs = 2000;

// Zeroes a guide-line block and writes its header.
void InitGuideLine(uint8_t* block);
// Writes a guide text (level, index) with its source's values and texts; cancels a running
// guide timer first (clearing the guide of the current context).
void SetGuide(CWinUICtrlr& c, int level, int index, CDualCompStr& text, CGuideComment& source);
void ClearGuide(CWinUICtrlr& c);
// Starts the guide timer for the controller's context; false when none could be started.
bool StartGuideTimer(CWinUICtrlr& c);
void GuideTimerProc(uintptr_t id);
// Whether a guide timer runs (and for which context).
bool GuideTimerRunning(void** himc = nullptr);
// Drops the timer set through a port that is going away, without calling it.
void ForgetGuideTimer(const IImcPort* port);
void ClearDeselectFlag(CWinUICtrlr& c);

}  // namespace ovra::imm
