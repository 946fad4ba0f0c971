// Small context operations behind some entry points and private escapes: handing a finished
// text to the application as a result string, the sentence word that follows the mirrored
// conversion mode, the candidate-window position some hosts need kept, the status-window
// position and the Kana-lock upkeep when a context becomes active. Each runs inside the
// controller of the current call and reports through its change flags.
#pragma once

#include <string>

namespace ovra::imm {

class CWinUICtrlr;

// Ends any composition and commits the text (UTF-16, else multibyte) as a result; with a face
// name the result's multibyte form follows that face's character set. False without a text.
bool PutResultText(CWinUICtrlr& c, const char16_t* wide, const char* narrow,
                   const char16_t* face);
void SyncSentenceWord(CWinUICtrlr& c);
void KeepCandidateForm(CWinUICtrlr& c);
void StoreStatusPos(CWinUICtrlr& c);
void SyncKanaLockOnActivate(CWinUICtrlr& c);

}  // namespace ovra::imm
