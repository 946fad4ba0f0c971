// What the key customisation dialog and its change, key-input and search dialogs decide, apart
// from their windows: the rows of the grid in each view and filter, the cell texts, the sort
// order, which buttons a cell allows, the key lists of the change dialogs, the key captured
// from a key press, the functions a key may be given, and how each change dialog's answer is
// applied to the edited list.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/settings/key_model.h"

namespace ovra::settings {

enum KeyGridView { kFunctionView = 0, kKeyView = 1 };
enum KeyGridFilter { kShowAll = 0, kShowAssigned = 1, kShowSettable = 2 };
constexpr int kKeyGridColumns = 1 + kKeyStates;

// The candidate rows of a view in fill order: slot-function values (function view) or key
// codes (key view, only keys with a name in the selected name table).
std::vector<uint32_t> KeyGridCandidates(int view);
// Whether a row passes the filter.
bool KeyGridRowShown(const CKeyAssignList& list, int view, int filter, uint32_t value);
// The candidates that pass the filter, in fill order.
std::vector<uint32_t> KeyGridRows(const CKeyAssignList& list, int view, int filter);

// A cell's text: column 0 names the row; a state column shows the key (function view) or the
// function (key view) of that state, "-----" for none and "*****" for a function the state
// does not allow.
std::u16string KeyGridCellText(const CKeyAssignList& list, int view, uint32_t value, int column);
extern const char16_t kNoAssignText[];  // "-----"
extern const char16_t kInvalidText[];   // "*****"

// The sort order of rows by a column (strictly less).
bool KeyGridLess(const CKeyAssignList& list, int view, int column, uint32_t a, uint32_t b);
// Where a key sorts: space, the non-character keys, Ctrl with a control character, Ctrl with a
// digit ("1" to "9", then "0"); the plain form before the modified ones; no key last.
uint32_t KeyOrderRank(uint16_t key);

// Which of "変更" and "削除" a cell allows.
struct KeyGridButtons {
  bool change = false;
  bool remove = false;
};
KeyGridButtons KeyGridButtonsFor(const CKeyAssignList& list, int view, uint32_t value, int column);

// The question before deleting a cell (a state column) or a whole row (column 0).
std::u16string KeyDeleteQuestion(const CKeyAssignList& list, int view, uint32_t value, int column);

// The row to select after a view switch from a state column, or false when the first row stays.
bool KeyGridRowAcrossViews(const CKeyAssignList& list, int fromView, uint32_t value, int column,
                           uint32_t* target);

// --- The change dialogs' key list ---------------------------------------------------------------

struct KeyListItem {
  std::u16string text;
  uint16_t code;
};
// "変更なし" (only when asked), "ｷｰ割付なし", "ｽﾍﾟｰｽ", the named non-character keys, "@" to "_"
// and "1" to "0" with Ctrl.
std::vector<KeyListItem> KeyChangeItems(bool withNoChange);
// The modifier boxes are cleared and disabled for these keys.
bool KeyHasNoModifiers(uint16_t itemCode);
// Ctrl stays checked for a control character or a digit.
bool KeyNeedsCtrl(uint16_t itemCode);
// The key an item and the two boxes make.
uint16_t ResultingKey(uint16_t itemCode, bool shift, bool ctrl);
// The item showing a key code (its Shift and Ctrl bits aside), -1 for none.
int FindKeyItem(const std::vector<KeyListItem>& items, uint16_t key, int from);
// The keys free in every flagged state, as "未使用のｷｰから選択" offers them.
std::vector<uint16_t> UnusedKeys(const CKeyAssignList& list, const int states[kKeyStates]);

// --- Key capture -------------------------------------------------------------------------------

struct CapturedKey {
  int stringId = 0;   // the name of the key without its modifiers
  uint16_t code = 0;  // without Shift and Ctrl
  bool shift = false;
  bool ctrl = false;
  // The code with the Shift and Ctrl bits.
  uint16_t full() const {
    return static_cast<uint16_t>(code | (shift ? kKeyShift : 0) | (ctrl ? kKeyCtrl : 0));
  }
};
// A key press as the key-input dialog takes it: false for a key it leaves to the dialog.
bool CaptureKey(int virtualKey, bool shift, bool ctrl, bool alt, int nameTable, CapturedKey* key);

// --- Functions offered -------------------------------------------------------------------------

// The functions (in menu order, named ones only) that are valid in every flagged state and that
// the key may be given in the first flagged state; empty when no state is flagged.
std::vector<int> KeyFuncCandidates(const CKeyAssignList& list, uint16_t key, const int states[kKeyStates]);
// The categories holding the functions: each with its first list position.
struct KeyFuncHeading {
  int category;
  int firstPosition;
};
std::vector<KeyFuncHeading> KeyFuncHeadings(const std::vector<int>& funcs);
// The heading of a function: the last whose first position is not above the function's.
int KeyFuncHeadingOf(const std::vector<KeyFuncHeading>& headings, int func);
// The first function from index `from` on inside a heading's range, -1 for none.
int KeyFuncFirstInHeading(const std::vector<int>& funcs, const std::vector<KeyFuncHeading>& headings,
                          int heading, int from);

// --- Applying the change dialogs' answers ------------------------------------------------------

// "ｷｰの変更" from a function row: each non-zero value becomes the slot's key in its state,
// taken away from whatever held it.
void ApplyKeyChange(CKeyAssignList* list, uint32_t slotFunc, const uint16_t values[kKeyStates]);
// The same for one state.
void ApplyKeyChangeState(CKeyAssignList* list, uint32_t slotFunc, uint16_t key, int state);
// "ｷｰの変更" from a key cell: the key runs func in the state.
void ApplyFuncChangeState(CKeyAssignList* list, uint16_t key, int state, int func);
// The states in which func cannot take the key (its row already holds four other keys).
std::vector<int> KeyFuncFullStates(const CKeyAssignList& list, uint16_t key, int func,
                                   const int states[kKeyStates]);
// "ｷｰの変更" from a key row: in each state whose value is not 0xFFFF the key runs that
// function; a state where the function's row is full is left as it was. The states left.
std::vector<int> ApplyFuncChange(CKeyAssignList* list, uint16_t key, const uint16_t values[kKeyStates]);

}  // namespace ovra::settings
