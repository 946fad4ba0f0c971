// ImeEscape: the channel through which the suite's companion programs and the module's own UI
// windows talk to the input method. Codes 3 and 0x800-0x808 need no input context and are
// answered without a controller; every other code runs under one controller on the context.
//
// Escapes carry either a value in place of the data pointer or a pointer to a record of the
// caller's; records are read only as far as their layout goes, and every count a record gives
// is bounded by what its buffer holds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "ime/imm/imc_types.h"

namespace ovra::imm {

class CWinUICtrlr;

constexpr uint32_t kEscQuerySupport = 3;
constexpr uint32_t kEscGetHelpFileName = 0x100B;
constexpr uint32_t kEscSubFunction = 0x900;

// Whether the module answers an escape code (IME_ESC_QUERY_SUPPORT).
bool EscapeSupported(uint32_t code);

// Records of the escapes that carry one (32-bit pointers on the module's platform).
struct ESCSENDCHARW {  // 0x802
  const char16_t* ch;
  const char16_t* face;
};
struct ESCSENDCHAR {  // 0x803
  const char16_t* ch;
  const char* narrow;  // at most 2 bytes
  const char* face;    // at most 31 bytes
};
struct ESCSENDTEXT {  // 0x808
  const char16_t* text;
  const char* face;
  WndHandle target;
};
#if UINTPTR_MAX == 0xFFFFFFFFu
static_assert(sizeof(ESCSENDCHARW) == 8);
static_assert(sizeof(ESCSENDCHAR) == 12);
static_assert(sizeof(ESCSENDTEXT) == 12);
#endif

// The buffer of IMEESC_GETOLIXNAMES: ten identifiers of 40 bytes, then the key.
constexpr uint32_t kOlixNamesBytes = 440;

// Function-key guide labels of sub-function 1380: 4 groups x 15 keys of 40 bytes.
struct FKEYLABEL {
  uint32_t keyCode;  // 0x121 + j with the group's modifier bits; bit 31 when labelled
  uint32_t zero;
  char16_t label[16];
};
static_assert(sizeof(FKEYLABEL) == 40);
constexpr int kFkeyLabelGroups = 4;
constexpr int kFkeyLabelKeys = 15;

// The colour-table exchange of sub-function 178: 8-byte entries.
struct COLORENTRY {
  uint8_t zero;
  uint8_t fg[3];  // red, green, blue
  uint8_t underline;
  uint8_t bg[3];
};
static_assert(sizeof(COLORENTRY) == 8);

intptr_t EntryImeEscape(ImcHandle himc, uint32_t code, void* data);

// The help file of the module (install folder and "OVRA13W.HLP"), at most 260 units.
std::u16string HelpFilePath();

}  // namespace ovra::imm
