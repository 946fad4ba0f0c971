// The bodies of the module's entry points: everything the Input Method Manager calls (the IME
// interface functions), the two further exports of the entry layer and the process-wide state
// they share. The exports of the Windows module are thin wrappers around these; the bodies reach
// the input context through the process's input-context port, so they run over the tests' heap
// contexts too.
//
// Every body that works on an input context does so inside one per-call controller, catches
// what the controller throws and returns its failure value: nothing escapes to the caller.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "ime/ce/ce_api.h"
#include "common/imc_blocks.h"
#include "ime/imm/imc_types.h"

namespace ovra::ce {
struct CECMDPARAM;
}

namespace ovra::imm {

class CWinUICtrlr;

// --- Process-wide state ------------------------------------------------------------------------

struct EntryState {
  void* module = nullptr;        // the module's instance handle
  volatile int32_t shutdown = 0;  // set first thing at process detach
  uint8_t escapeScratch[92] = {};  // exchanged by escape sub-function 1285
  // NI_IMEMENUSELECTED deferred on Windows 2000.
  ImcHandle deferredHimc = nullptr;
  uint32_t deferredCommand = 0;
  uintptr_t deferredTimer = 0;
  // The IME file name of a host input method (ReplaceOVRAcmmu, escape 0x838) and the title the
  // candidate window draws in place of its kind title (escape 0x837): 16 bytes, zero-padded.
  char hostImeName[17] = {};
  char candTitle[17] = {};
};

EntryState& ProcessEntryState();

// --- IMEINFO -----------------------------------------------------------------------------------

// IMEINFO (28 bytes).
struct IMCIMEINFO {
  uint32_t dwPrivateDataSize;
  uint32_t fdwProperty;
  uint32_t fdwConversionCaps;
  uint32_t fdwSentenceCaps;
  uint32_t fdwUICaps;
  uint32_t fdwSCSCaps;
  uint32_t fdwSelectCaps;
};
static_assert(sizeof(IMCIMEINFO) == 28);

// REGISTERWORD (two text pointers) and the style records of ImeGetRegisterWordStyle.
struct IMCSTYLEBUFA {
  uint32_t dwStyle;
  char szDescription[32];
};
struct IMCSTYLEBUFW {
  uint32_t dwStyle;
  char16_t szDescription[32];
};
static_assert(sizeof(IMCSTYLEBUFA) == 36);
static_assert(sizeof(IMCSTYLEBUFW) == 68);

constexpr uint32_t kRegWordStyleUserFirst = 0x80000000u;

// The class name buffer of ImeInquire receives "OVRA13UI" in UTF-16 (wide) or narrow.
int EntryImeInquire(IMCIMEINFO* info, void* className, uint32_t systemInfoFlags);
int EntryImeSelect(ImcHandle himc, bool select);
int EntryImeSetActiveContext(ImcHandle himc, bool active);
int EntryNotifyIME(ImcHandle himc, uint32_t action, uint32_t index, uint32_t value);
int EntryImeDestroy(uint32_t reserved);
// ch: the character ToAscii gave for the key, 0 when none.
int EntryImeProcessKey(ImcHandle himc, uint32_t vk, uint8_t ch, uint32_t keyData,
                       const uint8_t state[256]);
uint32_t EntryImeToAsciiEx(uint32_t vkey, uint32_t scanCode, const uint8_t state[256],
                           IMCTRANSMSGLIST* list, uint32_t flags, ImcHandle himc);
uint32_t EntryImeConversionList(ImcHandle himc, const void* source, void* list, uint32_t size,
                                uint32_t flag);
int EntryImeSetCompositionString(ImcHandle himc, uint32_t index, const void* comp,
                                 uint32_t compLen, const void* read, uint32_t readLen);
// Texts are UTF-16 on the wide platform, else narrow (ANSI).
int EntryImeRegisterWord(const void* reading, uint32_t style, const void* word, bool unregister);
uint32_t EntryImeGetRegisterWordStyle(uint32_t count, void* buffer);
uint32_t EntryImeGetImeMenuItems(ImcHandle himc, uint32_t flags, uint32_t type,
                                 const void* parent, void* items, uint32_t size);

ce::PFN_OVRACMMU EntryReplaceOVRAcmmu(ce::PFN_OVRACMMU fn, const char* callerName);
uint32_t EntryOVRACtxUpdate(ImcHandle himc, const ce::CECMDPARAM* block, IMCTRANSMSGLIST* list);

// The deferred NI_IMEMENUSELECTED: the timer procedure (also run by tests).
void DeferredMenuTimer(uintptr_t id);

// Hands a menu command to the UI window of the context (IMCPRIVATE +592, private notice 2).
void HandMenuCommand(CWinUICtrlr& c, uint32_t command);

// Reports a settings change to the context's application (HostMaker only).
void ReportSettingsChange(CWinUICtrlr& c);

// The status icon number 2-23 of the mode words mirrored in a private block (null: 23).
int nGetModeIcon(const IMCPRIVATE* priv);

}  // namespace ovra::imm
