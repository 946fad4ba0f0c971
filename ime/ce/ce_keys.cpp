/*
 * Works out which function a key code stands for in the engine's present state, and which keys
 * carry a given function. CeGetKeyState reduces ceState, ceSubState and specialRequest to one
 * state bit; kKeyStateTable turns that bit into a row set, a slice of the shared key rows. A row
 * that holds the key counts when the function's state mask includes the bit, and CeFindKeyFunction
 * then also wants its enable bit set. nKeyToFunction relies on this path for keys it does not
 * settle itself. The commands at the end answer the reverse question from the same rows and masks.
 */
#include "ime/ce/ce_keys.h"

#include <algorithm>
#include <cstring>

#include "ime/ce/ce_instance.h"

namespace ovra::ce {

// The order matters beyond look-up: CmdGetOnOffKeys writes its output slots by index in this
// table. Several states share a row set, so the state mask of each function is what tells them
// apart there.
const KeyStateInfo kKeyStateTable[kKeyStates] = {
    {kKsOff, 0},         {kKsInput, 0},     {kKsReading, 1},    {kKsConverted, 2},
    {kKsCandidates, 3},  {kKsAllCands, 4},  {kKsFrontPart, 5},  {kKsHankaku, 14},
    {kKsSymbol, 15},     {kKsCode, 0},      {kKsCodeDigits, 1}, {kKsSymbolList, 15},
    {kKsWordDelete, 2},
};

// An unknown state gives 0xFFFF, a set number that RowSetBounds turns down, so such a state finds
// no rows.
int CeKeyStateToRowSet(uint32_t state) {
  const int i = KeyStateIndex(state);
  return i < 0 ? 0xFFFF : kKeyStateTable[i].rowSet;
}

// The match is on the exact value: 0 or several state bits combined give -1.
int KeyStateIndex(uint32_t state) {
  for (int i = 0; i < kKeyStates; ++i) {
    if (kKeyStateTable[i].bit == state) return i;
  }
  return -1;
}

int TotalKeyRows(const CESHAREDDATA& d) {
  // The end of the last set serves as the row total; 0xFFFF marks an unset end and counts as no
  // rows.
  const uint16_t end = d.sets[15].end;
  return end == 0xFFFF ? 0 : std::min<int>(end, kMaxKeyRows);
}

bool RowSetBounds(const CESHAREDDATA& d, int set, int* first, int* end) {
  if (set < 0 || set >= kKeyRowSets) return false;
  const KEYROWSET& s = d.sets[set];
  // The bounds are half open and clamped to kMaxKeyRows, so a true result means at least one row
  // that can be indexed. Neither output is written when this check fails.
  if (s.first == 0xFFFF || s.end == 0xFFFF) return false;
  *end = std::min<int>(s.end, kMaxKeyRows);
  *first = std::min<int>(s.first, *end);
  return *first < *end;
}

// Key states ------------------------------------------------------------------------------------

uint32_t CCeInstance::CeGetKeyState() const {
  switch (ceState) {
    case kStateOff: return kKsOff;
    case kStateInput: return kKsInput;
    case kStateHankaku: return kKsHankaku;
    case kStateCode: return kKsCode;
    case kStateCodeDigits: return kKsCodeDigits;
    case kStateSymbol: return kKsSymbol;
    case kStateWordDelete: return kKsWordDelete;
    case kStateSymbolList: return kKsSymbolList;
    case kStateCompose:
      // This request outranks the sub-state, so the whole candidate list has its own keys whatever
      // ceSubState holds.
      if (specialRequest == 0x8001) return kKsAllCands;
      switch (ceSubState) {
        case 0: return kKsInput;
        case 1: return kKsReading;
        case 2: case 4: case 5: case 6: return kKsConverted;
        case 3: case 7: return kKsCandidates;
        case 8: return kKsFrontPart;
        // Zero matches no function mask, so nothing is usable in an unexpected sub-state.
        default: return 0;
      }
    default:
      return 0;
  }
}

int CCeInstance::CeGetKeyStateIndex() const { return KeyStateIndex(CeGetKeyState()); }

bool CCeInstance::CeIsFunctionEnabled(int f) const {
  // One bit per function, eight to a byte: function 29 is bit 5 of byte 3. Numbers outside 0 to
  // 255 count as disabled.
  return f >= 0 && f < 256 && (abFuncEnabled[f >> 3] & (1u << (f & 7)));
}
void CCeInstance::CeEnableFunction(int f) {
  if (f >= 0 && f < 256) abFuncEnabled[f >> 3] = uint8_t(abFuncEnabled[f >> 3] | (1u << (f & 7)));
}
void CCeInstance::CeDisableFunction(int f) {
  if (f >= 0 && f < 256) abFuncEnabled[f >> 3] = uint8_t(abFuncEnabled[f >> 3] & ~(1u << (f & 7)));
}

uint32_t CCeInstance::FuncMask(int f) const {
  return f >= 0 && f < 256 && pShared ? pShared->stateMasks[f] : 0;
}

const KEYROW* CCeInstance::Rows() const {
  return fAltKeyTable && optVerticalKeys ? pShared->altRows : pShared->rows;
}

// Look-up ---------------------------------------------------------------------------------------

namespace {

bool RowHolds(const KEYROW& r, uint16_t key) {
  return r.keys[0] == key || r.keys[1] == key || r.keys[2] == key || r.keys[3] == key;
}

}  // namespace

// The first row of the set that holds the key decides, usable or not.
static int FindKeyInRows(const CCeInstance& ce, uint16_t key, uint32_t state, int set, int* func) {
  // Three results: 1 for a usable function, 0 when the key is held by a row whose function cannot
  // run in this state, -1 when no row holds it. func is filled in for 0 as well, so callers must
  // test the result first.
  int first, end;
  if (!RowSetBounds(*ce.pShared, set, &first, &end)) return -1;
  const KEYROW* rows = ce.Rows();
  for (int i = first; i < end; ++i) {
    if (!RowHolds(rows[i], key)) continue;
    const int f = rows[i].func;
    *func = f;
    if (!(ce.FuncMask(f) & state)) return 0;
    // While the engine is off, a mask that includes the off state is not enough; just these two
    // functions pass.
    if (state == kKsOff && f != kFnOnOff && f != kFnReconvert) return 0;
    return 1;
  }
  return -1;  // not in the set
}

static int FindVirtualKey(const CCeInstance& ce, uint16_t key, uint32_t state, int* func) {
  // The extra rows belong to no set, so they are searched the same way in every state.
  for (const KEYROW& r : ce.pShared->extraRows) {
    if (!RowHolds(r, key)) continue;
    *func = r.func;
    return (ce.FuncMask(r.func) & state) ? 1 : 0;
  }
  return -1;
}

int CCeInstance::CeFindKeyInState(uint16_t key, uint32_t state, int* func, int rowSet,
                                  bool extended) const {
  if (!pShared) return 0;
  int f = -1;
  int r = FindKeyInRows(*this, key, state, rowSet, &f);
  // An extra row may still supply the function when the set lacks the key or holds it for an
  // unusable function.
  if (r != 1 && FindVirtualKey(*this, key, state, &f) == 1) r = 1;
  // Code input maps to set 0 in the table and falls back to set 15, so the first set wins when
  // both have a usable row.
  if (r != 1 && state == kKsCode) {
    r = FindKeyInRows(*this, key, state, 15, &f);
    if (r != 1 && FindVirtualKey(*this, key, state, &f) == 1) r = 1;
  }
  if (r == 1) {
    *func = f;
    return 1;
  }
  if (!extended) return 0;
  const KEYROW* row = nullptr;
  // Completion is borrowed from the reading state: the keys of its row there also work on
  // converted text and candidates, but just when the present state gave the key no usable function
  // of its own.
  if ((state == kKsConverted || state == kKsCandidates) &&
      CeGetFunctionKeys(kFnCompletion, kKsReading, &row) && RowHolds(*row, key)) {
    *func = kFnCompletion;
    return 1;
  }
  if ((state == kKsReading || state == kKsConverted || state == kKsCandidates) &&
      CeGetFunctionKeys(kFnRepeatCommit, kKsInput, &row) && RowHolds(*row, key)) {
    *func = kFnRepeatCommit;
    return 1;
  }
  return 0;
}

int CCeInstance::CeFindKeyFunction(uint16_t key, uint32_t state) const {
  key = uint16_t(key & ~kKeyCaps);
  // Codes 0x0300 to 0x03FE carry the function number in the low byte and skip the rows: 0x031D
  // asks for function 29. The number must still be enabled and usable, with the same two
  // exceptions that the extended look-up makes.
  if ((key & 0xFF00) == 0x0300) {
    const int n = key & 0xFF;
    if (n >= 255 || !CeIsFunctionEnabled(n)) return kFnNotForEngine;
    const bool usable = (FuncMask(n) & state) ||
                        (n == kFnCompletion && (state == kKsConverted || state == kKsCandidates)) ||
                        (n == kFnRepeatCommit &&
                         (state == kKsReading || state == kKsConverted || state == kKsCandidates));
    return usable ? n : kFnNotForEngine;
  }
  int f = -1;
  if (CeFindKeyInState(key, state, &f, CeKeyStateToRowSet(state), true) != 1) {
    // A plain character key without a usable row types itself, whereas one assigned to a disabled
    // function is refused below and types nothing.
    return IsPlainCharKey(key) ? kFnCharacter : kFnNotForEngine;
  }
  return CeIsFunctionEnabled(f) ? f : kFnNotForEngine;
}

// On success row points into the shared tables rather than at a copy; on failure it is left
// untouched, so callers preset it or test the result.
int CCeInstance::CeGetFunctionKeys(int func, uint32_t state, const KEYROW** row) const {
  if (!pShared || !(FuncMask(func) & state)) return 0;
  if (state == kKsOff && func != kFnOnOff && func != kFnReconvert) return 0;
  const KEYROW* rows = Rows();
  auto search = [&](int set) {
    int first, end;
    if (!RowSetBounds(*pShared, set, &first, &end)) return false;
    for (int i = first; i < end; ++i) {
      if (rows[i].func == func) {
        *row = &rows[i];
        return true;
      }
    }
    return false;
  };
  if (search(CeKeyStateToRowSet(state))) return 1;
  if (state == kKsCode && search(15)) return 1;
  // Functions below 224 are not looked for in the extra rows, although the key look-up above
  // accepts any function found there.
  if (func >= 224) {
    for (const KEYROW& r : pShared->extraRows) {
      if (r.func == func) {
        *row = &r;
        return 1;
      }
    }
  }
  return 0;
}

int CCeInstance::CeIsToolUsable(int func) const {
  if (!(FuncMask(func) & kMaskTool)) return 0;
  // Adding 112 and keeping five bits gives the same bit as func - 144 in OpController: 145 becomes
  // 257, then bit 1, and 154 becomes bit 10. The bits matter just outside composition.
  return ceState == kStateCompose || (toolEnableBits & (1u << ((func + 112) & 31))) ? 1 : 0;
}

int CCeInstance::CeIsFunctionUsable(int func) const {
  if (!(FuncMask(func) & CeGetKeyState()) || !CeIsFunctionEnabled(func)) return 0;
  if ((func == 118 || func == 119) && fHistReady && histRequestKind == 2 && nSortKind == 0) return 0;
  // Function 155 stays out of this range because OpController runs it without testing the tool
  // bits.
  if (func >= 145 && func <= 154) return CeIsToolUsable(func);
  return 1;
}

// Commands --------------------------------------------------------------------------------------

int CCeInstance::CmdAltKeyTable(CECMDPARAM* p) { return nPropWord(inValue_, 1, &fAltKeyTable, p); }

int CCeInstance::CmdGetFunctionKeys(CECMDPARAM* p) {
  const KEYROW* row = nullptr;
  if (CeGetFunctionKeys(inValue_, CeGetKeyState(), &row)) {
    p->nValue = 0;
    p->pBuf[0] = const_cast<KEYROW*>(row);
  } else {
    // The outcome travels in nValue, 0 for found and 1 for not found; the return value is 0 either
    // way.
    p->nValue = 1;
  }
  return 0;
}

int CCeInstance::CmdFindFunctionKeys(CECMDPARAM* p) {
  const int func = inValue_;
  const KEYROW* row = nullptr;
  if (CeGetFunctionKeys(func, CeGetKeyState(), &row)) {
    p->nValue = 0;
    p->pBuf[0] = const_cast<KEYROW*>(row);
    return 0;
  }
  // A function usable now but without a key here is reported as having none. One that is not
  // usable is looked up in the sets of the other states, so its usual key can still be given.
  if (!CeIsFunctionUsable(func)) {
    // These are the sets named in kKeyStateTable; the first hit wins, so set 5 takes precedence
    // over set 4.
    static const int kOrder[] = {0, 1, 2, 3, 5, 4, 14, 15};
    const KEYROW* rows = Rows();
    for (int set : kOrder) {
      int first, end;
      if (!RowSetBounds(*pShared, set, &first, &end)) continue;
      for (int i = first; i < end; ++i) {
        if (rows[i].func == func) {
          p->nValue = 0;
          p->pBuf[0] = const_cast<KEYROW*>(&rows[i]);
          return 0;
        }
      }
    }
  }
  p->nValue = 1;
  return 0;
}

int CCeInstance::CmdGetOnOffKeys(CECMDPARAM* p) {
  // The caller's buffer needs four 16-bit keys per state, in table order: the reading state, index
  // 2, fills out[8] to out[11]. States without an on/off key get 0xFFFF in all four places.
  auto* out = static_cast<uint16_t*>(p->pBuf[0]);
  if (out) {
    for (int s = 0; s < kKeyStates; ++s) {
      const KEYROW* row = nullptr;
      if (CeGetFunctionKeys(kFnOnOff, kKeyStateTable[s].bit, &row)) {
        std::memcpy(out + 4 * s, row->keys, 8);
      } else {
        std::memset(out + 4 * s, 0xFF, 8);
      }
    }
  }
  p->nValue = 0;
  return 0;
}

int CCeInstance::CmdFunctionUsable(CECMDPARAM* p) {
  p->nValue = int16_t(CeIsFunctionUsable(inValue_));
  return 0;
}

int CCeInstance::CmdGetFkeyGuide(CECMDPARAM* p) {
  // The caller receives the shared guide itself, not a copy.
  p->pBuf[0] = pShared->fkeyGuide;
  return 0;
}

}  // namespace ovra::ce
