// Input-method state of the dictionary utility's edit fields: reading fields (kana input) and
// word fields (converted text) each remember the open status and mode words the user left
// them with, and the program's own state is put back whenever the focus leaves such a field.
// Also the conversion settings that dictionary access needs (UTIMEOPTIONS), read once at start
// from the running input method where it answers and from the settings file otherwise.
//
// The outside library is reached through IUtImeLib, so the logic runs on every platform; the
// Windows program binds it to OVRALIB's ordinals.
#pragma once

#include <cstddef>
#include <cstdint>

namespace ovra::dicutil {

// The outside library's context functions as the utility uses them (ordinals in comments).
class IUtImeLib {
 public:
  virtual ~IUtImeLib() = default;
  virtual void* GetContext(void* window) = 0;                           // 353
  virtual void ReleaseContext(void* window, void* context) = 0;         // 354
  virtual void SetEditOptions(void* context, void* window, int flag, uint32_t options) = 0;  // 2
  virtual void ResetEditOptions(void* context, void* window, int flag) = 0;  // 3
  virtual int IsOvraActive() = 0;                                       // 4
  virtual int GetImeLink() = 0;                                         // 6
  virtual int CanQuerySettings() = 0;                                   // 365
  virtual int GetOkuriganaMode(void* context) = 0;                      // 90: 0-3, < 0 none
  virtual int OpenIme(void* context) = 0;                               // 311
  virtual int CloseIme(void* context) = 0;                              // 312
  virtual int GetConvMode(void* context) = 0;                           // 11
  virtual int SetConvMode(void* context, int value) = 0;                // 10: previous
  virtual int SetSubMode(void* context, int value) = 0;                 // 12: previous
  virtual int GetFieldOption(void* context) = 0;                        // 78
  virtual int SetFieldOption(void* context, int value) = 0;             // 77: previous
  virtual int GetOpenValue(void* context) = 0;                          // 71
};

// The library every routine of this file uses (null: they do nothing and answer 0). Set once
// at start, before any field gets the focus.
void UtSetImeLib(IUtImeLib* lib);
IUtImeLib* UtGetImeLib();

constexpr uint32_t kUtEditOptions = 0x700;

// UTIMEOPTIONS, handed to the dictionary engines by the connection and read by the request
// layer. Byte map:
//   +0 live flag, +4 okurigana mode (1 省く, 2 送る, 0 other), +8 new-JIS flag,
//   +12 width-conversion group: presence, three values, 42- and 86-byte strings, a value
//       (always zero: the engines get width conversion off),
//   +160 display font face (32 UTF-16 units), +224 register-as-system-word flag,
//   +228 candidate-limit flag; 232 bytes.
struct UTIMEOPTIONS {
  int32_t nLive;
  int32_t nOkurigana;
  int32_t bNewJis;
  int32_t bWidthPresent;
  int32_t nWidthValues[3];
  char szWidth1[42];
  char szWidth2[86];
  int32_t nWidthLast;
  char16_t szFontFace[32];
  int32_t bRegistAsSystem;
  int32_t bCandidateLimit;
};
static_assert(sizeof(UTIMEOPTIONS) == 232, "UTIMEOPTIONS layout");
static_assert(offsetof(UTIMEOPTIONS, bWidthPresent) == 12, "UTIMEOPTIONS layout");
static_assert(offsetof(UTIMEOPTIONS, szWidth1) == 28, "UTIMEOPTIONS layout");
static_assert(offsetof(UTIMEOPTIONS, nWidthLast) == 156, "UTIMEOPTIONS layout");
static_assert(offsetof(UTIMEOPTIONS, szFontFace) == 160, "UTIMEOPTIONS layout");
static_assert(offsetof(UTIMEOPTIONS, bCandidateLimit) == 228, "UTIMEOPTIONS layout");

// The process-wide record (filled by CUtImeState::Init, read-only afterwards).
UTIMEOPTIONS& UtImeOptions();

class CUtImeState {
 public:
  CUtImeState();

  // Main dialog start: resets and fills UTIMEOPTIONS (settings from the current settings file,
  // ut_settings.h) and sets the dialog's edit options. Term undoes the edit options.
  void Init(void* mainWindow);
  void Term(void* mainWindow);

  // Reading fields: set focus / kill focus -> the sub mode replaced / restored.
  int UtImeOnSetFocus(void* field);
  int UtImeOnKillFocus(void* field);
  // Word fields.
  int UtImeOnSetFocus2(void* field);
  int UtImeOnKillFocus2(void* field);

  struct FieldState {
    int32_t nSubModeToSet;
    int32_t nOpenToSet;
    int32_t nConvModeToSet;  // -1: the field's own at the first focus
    int32_t nSavedSubMode;
    int32_t nSavedOpen;
    int32_t nSavedConvMode;
    int32_t nSavedFieldOption;
  };
  const FieldState& Reading() const { return m_reading; }
  const FieldState& Word() const { return m_word; }

 private:
  int Enter(FieldState* s, void* field, int defaultSubMode);
  int Leave(FieldState* s, void* field);

  void* m_hContext = nullptr;
  FieldState m_reading;
  FieldState m_word;
};

// Page bracket: phase 1 or 2 before an operation or sub-dialog (the page's third mode word is
// remembered and held at 0), any other phase after it (put back) -> the library's answer.
int nUtSetImeOpenOnFocus(void* page, int phase);
int nUtGetImeOpen(void* window);
int nUtGetFieldOption(void* window);
int nUtSetFieldOption(void* window, int value);

}  // namespace ovra::dicutil
