// Key codes, key states and the key-assignment look-up.
//
// A key reaches the engine as a 16-bit key code: a character, or 0x100 + a key number, with
// 0x400 Shift, 0x1000 Ctrl, 0x2000 a further modifier and 0x4000 Caps Lock (ignored); 0x300 + n
// runs key function n directly. What a key does depends on the key state, one bit derived from
// the engine state: it selects a row set of the shared assignment rows, and the row that holds
// the key names the key function, which runs when its usability mask holds the key state and the
// instance has it enabled.
#pragma once

#include <cstdint>

#include "ime/ce/ce_types.h"

namespace ovra::ce {

// Key-state bits.
constexpr uint32_t kKsInput = 0x1;
constexpr uint32_t kKsReading = 0x2;
constexpr uint32_t kKsConverted = 0x4;
constexpr uint32_t kKsCandidates = 0x8;
constexpr uint32_t kKsAllCands = 0x10;
constexpr uint32_t kKsFrontPart = 0x20;
constexpr uint32_t kKsHankaku = 0x4000;
constexpr uint32_t kKsSymbol = 0x8000;
constexpr uint32_t kKsCode = 0x10000;
constexpr uint32_t kKsCodeDigits = 0x20000;
constexpr uint32_t kKsSymbolList = 0x40000;
constexpr uint32_t kKsOff = 0x100000;
constexpr uint32_t kKsWordDelete = 0x200000;
// Flag bits of a usability mask.
constexpr uint32_t kMaskModeSwitch = 0x10000000;
constexpr uint32_t kMaskTool = 0x20000000;

// Key codes.
constexpr uint16_t kKeyNonChar = 0x0100;
constexpr uint16_t kKeyKeypad = 0x0200;
constexpr uint16_t kKeyShift = 0x0400;
constexpr uint16_t kKeyCtrl = 0x1000;
constexpr uint16_t kKeyExtra = 0x2000;
constexpr uint16_t kKeyCaps = 0x4000;
constexpr uint16_t kKeyMouse = 32762;
constexpr uint16_t kKeyCharRequest = 32763;

// Key functions named outside the table.
constexpr int kFnOnOff = 89;
constexpr int kFnReconvert = 159;
constexpr int kFnCompletion = 158;
constexpr int kFnRepeatCommit = 31;
constexpr int kFnNotForEngine = -2;
constexpr int kFnCharacter = -1;

// The thirteen key states in guide order: the bit and the row set it selects.
struct KeyStateInfo {
  uint32_t bit;
  int rowSet;
};
extern const KeyStateInfo kKeyStateTable[kKeyStates];

// The row set of a key state, 0xFFFF for a value that is not one.
int CeKeyStateToRowSet(uint32_t state);
// Index 0-12 of a key-state bit in guide order, -1 for none.
int KeyStateIndex(uint32_t state);

// A plain character key: no non-character, Ctrl or extra bit, low byte above the space.
inline bool IsPlainCharKey(uint16_t key) {
  return !(key & (kKeyNonChar | kKeyCtrl | kKeyExtra)) && (key & 0xFF) > 0x20;
}

// The total row count (end of set 15) and the bounds of one row set, both cut to the 800-row
// area so that a damaged or hostile table never makes a walk leave the block. false for an
// empty set.
int TotalKeyRows(const CESHAREDDATA& d);
bool RowSetBounds(const CESHAREDDATA& d, int set, int* first, int* end);

}  // namespace ovra::ce
