// The key-assignment model of the settings library: the eight editable key states, the
// catalogue of key functions, the key codes the editor offers and their names per keyboard,
// the flat assignment table with its editable list, and the table's form in a style file
// ("キー" in section "カスタマイズ") and in the text export.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/romaji_table_image.h"

namespace ovra::settings {

constexpr int kKeyStates = 8;
constexpr int kKeyRows = kMaxKeyRows;  // 800
constexpr uint16_t kNoKey = 0xFFFF;
constexpr uint16_t kKeyShift = 0x0400;
constexpr uint16_t kKeyCtrl = 0x1000;
constexpr uint16_t kKeyNonChar = 0x0100;

struct KEYSTATEPAIR {
  uint16_t first;
  uint16_t end;
};

// The flat table: one (first, end) pair per state, then 800 rows of four key slots and a
// function.
struct KEYASSIGNIMAGE {
  KEYSTATEPAIR pairs[kKeyStates];
  KEYASSIGNROW rows[kKeyRows];
};
static_assert(sizeof(KEYASSIGNIMAGE) == 32 + 8000);

// The module's row set of each editable state.
int KeyStateRowSet(int state);
// The heading of a state ("文字未入力" ... "記号入力").
const char16_t* KeyStateHeading(int state);

// Catalogue. List position of a function (0-159), -1 when it is not listed.
int KeyFuncListPosition(int func);
// Function and display name at a list position.
int KeyFuncAtPosition(int position);
const char16_t* KeyFuncName(int position);
// Category of a list position (0-7) and the category names.
int KeyFuncCategory(int position);
const char16_t* KeyFuncCategoryName(int category);
// Whether func may be assigned in state.
bool IsKeyFuncValid(int state, int func);

// The module's default assignment (234 rows).
void GetDefaultKeyTable(KEYASSIGNIMAGE* image);

// Key names. The name-table index (0-8) from the settings file's keyboard type, or when that
// type is not one of the known ones, from the system's keyboard type and subtype.
int KeyNameTableIndex(int settingsType, int systemType, int systemSubtype);
// The string id of a key's base name in name table 0-8 (without the Shift and Ctrl prefixes),
// -1 for a key the editor does not offer.
int KeyNameStringId(int table, uint16_t key);
// Selects the name table (and the modifier prefixes that go with it).
void SelectKeyNames(int tableIndex);
int SelectedKeyNames();
// The display name of a key: 1 and the name; 0xFFFF gives an empty name and 1; a key without
// a name in the selected table gives an empty name and 0.
int FormatKeyName(uint16_t key, std::u16string* name);
// Every key code the editor offers, whether or not it has a name in the selected table.
const std::vector<uint16_t>& OfferedKeyCodes();

// The editable form of a table.
class CKeyAssignList {
 public:
  struct Row {
    uint16_t keys[4];
    uint16_t func;
  };
  enum Status { kDone = 0, kNewRow = 1, kRowMissing = 2, kKeyTaken = 3, kSlotsFull = 4 };

  // Slot-function values: the slot in the high word, the function in the low word.
  static uint32_t SlotFunc(int slot, int func) {
    return static_cast<uint32_t>(slot) << 16 | static_cast<uint16_t>(func);
  }

  int bLoad(const KEYASSIGNIMAGE& image);
  int bSave(KEYASSIGNIMAGE* image);
  // mode 0 replace, 1 add, 2 add or overwrite; state -1 = all eight.
  int bAssign(uint32_t slotFunc, uint16_t key, int state, int mode);
  // mode 0 by slot, 1 by key; state -1 = all eight.
  int bRemove(uint32_t slotFunc, uint16_t key, int state, int mode);
  uint16_t nGetAssigned(uint32_t slotFuncOrKey, int state, bool byKey) const;
  int nFindSlot(int func, uint16_t key, int state) const;
  int bIsKeyUsedInState(uint16_t key, int state) const;
  int bIsKeyUsedInStates(uint16_t key, const int flags[kKeyStates]) const;
  int bIsKeyUsed(uint16_t key) const;
  int bCanTakeKey(int func, uint16_t key, int state) const;
  int bIsUnassigned(uint32_t slotFuncOrKey, bool byKey) const;
  int bIsSettable(uint32_t slotFuncOrKey, bool byKey) const;
  int SetStealMode(int steal) { return steal_ = steal; }
  void RemoveAll() { rows_.clear(); }

  int status() const { return status_; }
  const std::vector<Row>& rows() const { return rows_; }
  KEYSTATEPAIR pair(int state) const { return pairs_[state]; }

 private:
  const Row* FindRow(int func, int state) const;
  bool RowsPresent(int state);
  void DeleteRow(int state, int index);
  bool AssignInState(int slot, int func, uint16_t key, int state, int mode);
  bool RemoveInState(int slot, int func, uint16_t key, int state, int mode);

  int steal_ = 0;
  std::vector<Row> rows_;
  KEYSTATEPAIR pairs_[kKeyStates] = {};
  int status_ = 0;
};

// The style file's "キー" value. Parse: 1 and *image filled (rows outside the pairs 0xFFFF)
// when the value holds together; 0 and *image unchanged when a character other than the
// hexadecimal digits and the skipped separators (0x01-0x20, '#', ',', '/') occurs, the value
// ends early, or the pairs do not run contiguously from row 0 in state order within 800 rows.
int ParseKeyValue(const std::string& value, KEYASSIGNIMAGE* image);
// Only the pairs at the head of a value, under the same rules; 0 and *pairs unchanged when they
// cannot be read or do not hold together.
int ParseKeyPairs(const std::string& value, KEYSTATEPAIR pairs[kKeyStates]);
// Whether the pairs run contiguously from row 0 within 800 rows.
bool KeyPairsHoldTogether(const KEYSTATEPAIR pairs[kKeyStates]);
// Lower-case digits: the pairs of states 0-5, sixteen "ffff", the pairs of states 6 and 7, then
// the rows state by state.
std::string FormatKeyValue(const KEYASSIGNIMAGE& image);

// Reads the style's key table (the identity checked first); 0 and the image unchanged on any
// failure.
int bReadKeyTable(KEYASSIGNIMAGE* image, const std::u16string& stylePath);
// Writes the table into the style when its identity holds and it is writable; 1 when saved.
int bWriteKeyTable(const KEYASSIGNIMAGE& image, const std::u16string& stylePath);

// The lines of the export for the key part, from "キー設定=" on (the caller writes the style
// lines, the empty line before and the file): one line per state heading and per row, in
// Shift-JIS, without line ends.
std::vector<std::string> KeyExportLines(const KEYASSIGNIMAGE& image);

}  // namespace ovra::settings
