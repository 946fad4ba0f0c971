// The palette's link to the running input method: finding its keyboard layout (CpFindIme),
// the escapes, the input-context state operations of the pages' reading fields and the
// word-registration request, through IMM32 and OVRALIB.
#pragma once

#include <windows.h>

#include "tools/charpalette/cp_handover.h"

namespace ovra::cp {

class CpImeLinkWin32 : public CpImeLink {
 public:
  void* FindIme() override;
  intptr_t Escape(void* layout, uint32_t code, void* data) override;
  bool InstalledButInactive() const { return inactive_; }
  // Resets the search (tests).
  void Reset() { first_ = true; layout_ = nullptr; inactive_ = false; }

 private:
  bool IsSuiteIme(HKL layout) const;
  bool Identifies(HKL layout) const;
  bool first_ = true;
  HKL layout_ = nullptr;
  bool inactive_ = false;
};
CpImeLinkWin32& CpImeLinkOfProgram();

// The hand-over of the program: the link above, the font list's conversions, the character
// box's history.
CpHandOver& CpProgramHandOver();
inline int CpCommitChar(bool isWide, uint8_t b0, uint8_t b1, const std::string& face, const char* extra) {
  return CpProgramHandOver().CommitChar(isWide, b0, b1, face, extra);
}

struct CpImeState {
  int32_t mode1 = 0;
  int32_t mode2 = 0;
  int32_t open = 0;
};
void CpImeForceOn(HWND window, CpImeState* state);
void CpImeRestore(HWND window, const CpImeState& state);
void CpImeOpenSave(HWND window, CpImeState* state);
void CpImeOpenRestore(HWND window, const CpImeState& state);

// OVL_RegisterWord with an empty reading and the character as the written form.
void CpRegisterWord(HWND owner, char16_t character);

}  // namespace ovra::cp
