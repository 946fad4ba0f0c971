/*
 * Keeps the key assignments as one flat list of rows, each a function with up to four keys, in
 * which a state owns the range from first up to but not including end. A KEYASSIGNIMAGE is filled
 * from the module's resources or a style file, bLoad copies it into CKeyAssignList for editing,
 * and bSave copies it back for the style file or the text export. Inserting or deleting a row
 * moves the ranges of later states, so rows and pairs must change together.
 */
#include "tools/settings/key_model.h"

#include <algorithm>
#include <cstring>

#include "ime/ce/ce_resources.h"
#include "platform/cp932.h"
#include "platform/profile.h"
#include "tools/settings/style_file.h"

namespace ovra::settings {

// --- The default table -------------------------------------------------------------------------

namespace {
// The module's key resources, generated from data/keys.
using ce::CeResource;
#include "ime/ce/ce_key_resources.inc"

// The low byte comes first: bytes 0x34, 0x12 give 0x1234.
uint16_t Word(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
}  // namespace

void GetDefaultKeyTable(KEYASSIGNIMAGE* image) {
  static_assert(sizeof(kRes_FKEYASSIGNINDEX) == kKeyRowSets * 4);
  // Rows the resource does not fill thus read as kNoKey in each key and in the function.
  std::memset(image->rows, 0xFF, sizeof image->rows);
  for (int s = 0; s < kKeyStates; ++s) {
    const uint8_t* pair = kRes_FKEYASSIGNINDEX + 4 * KeyStateRowSet(s);
    image->pairs[s] = {Word(pair), Word(pair + 2)};
  }
  const int rows = static_cast<int>(sizeof(kRes_FKEYASSIGNDATA) / 10);
  for (int r = 0; r < rows; ++r) {
    const uint8_t* p = kRes_FKEYASSIGNDATA + 10 * r;
    for (int k = 0; k < 4; ++k) image->rows[r].keys[k] = Word(p + 2 * k);
    image->rows[r].func = Word(p + 8);
  }
}

// --- The editable list -------------------------------------------------------------------------

namespace {
bool AllEmpty(const CKeyAssignList::Row& row) {
  return row.keys[0] == kNoKey && row.keys[1] == kNoKey && row.keys[2] == kNoKey &&
         row.keys[3] == kNoKey;
}
}  // namespace

int CKeyAssignList::bLoad(const KEYASSIGNIMAGE& image) {
  rows_.clear();
  for (int s = 0; s < kKeyStates; ++s) {
    pairs_[s] = image.pairs[s];
    // An index in rows_ matches the image's only when the pairs run from 0 without gaps, as
    // KeyPairsHoldTogether demands. The copy stops at kKeyRows while the pairs are kept as given;
    // RowsPresent catches the difference later.
    for (int r = image.pairs[s].first; r < image.pairs[s].end && r < kKeyRows; ++r) {
      Row row;
      std::memcpy(row.keys, image.rows[r].keys, sizeof row.keys);
      row.func = image.rows[r].func;
      rows_.push_back(row);
    }
  }
  status_ = kDone;
  return 1;
}

bool CKeyAssignList::RowsPresent(int state) {
  // Protects the loops that index rows_ straight from the pair. The second test refuses a list
  // grown beyond what an image can hold.
  if (pairs_[state].end > rows_.size() || pairs_[state].end > kKeyRows) {
    status_ = kRowMissing;
    return false;
  }
  return true;
}

int CKeyAssignList::bSave(KEYASSIGNIMAGE* image) {
  // The states are checked before the first write, so a failed save leaves image untouched.
  for (int s = 0; s < kKeyStates; ++s) {
    if (!RowsPresent(s)) return 0;
  }
  for (int s = 0; s < kKeyStates; ++s) {
    image->pairs[s] = pairs_[s];
    for (int r = pairs_[s].first; r < pairs_[s].end; ++r) {
      std::memcpy(image->rows[r].keys, rows_[r].keys, sizeof rows_[r].keys);
      image->rows[r].func = rows_[r].func;
    }
  }
  status_ = kDone;
  return 1;
}

const CKeyAssignList::Row* CKeyAssignList::FindRow(int func, int state) const {
  const KEYSTATEPAIR p = pairs_[state];
  for (int r = p.first; r < p.end && r < static_cast<int>(rows_.size()); ++r) {
    // The first match wins. The pointer leads into rows_ and holds only until a row is inserted or
    // erased.
    if (rows_[r].func == func) return &rows_[r];
  }
  return nullptr;
}

// index counts from the start of rows_, not of the state. With pairs {0,3} and {3,5}, a deletion
// in the first state gives {0,2} and {2,4}. The tests against zero keep the unsigned bounds from
// wrapping.
void CKeyAssignList::DeleteRow(int state, int index) {
  rows_.erase(rows_.begin() + index);
  if (pairs_[state].end > 0) --pairs_[state].end;
  for (int s = state + 1; s < kKeyStates; ++s) {
    if (pairs_[s].first > 0) --pairs_[s].first;
    if (pairs_[s].end > 0) --pairs_[s].end;
  }
}

bool CKeyAssignList::RemoveInState(int slot, int func, uint16_t key, int state, int mode) {
  if (!RowsPresent(state)) return false;
  for (int r = pairs_[state].first; r < pairs_[state].end; ++r) {
    Row& row = rows_[r];
    bool changed = false;
    // Mode 0 empties one slot of one function without comparing the key; other modes clear the key
    // wherever it stands in the state, whatever slot and func say.
    if (mode == 0) {
      if (row.func == func && row.keys[slot] != kNoKey) {
        row.keys[slot] = kNoKey;
        changed = true;
      }
    } else {
      for (uint16_t& k : row.keys) {
        if (k == key) {
          k = kNoKey;
          changed = true;
        }
      }
    }
    // An emptied row goes only when nothing else holds the key: a function that keeps the
    // key in another state keeps its (empty) row here, and stealing keeps rows too.
    if (changed && AllEmpty(row) && !steal_ && !bIsKeyUsed(key)) {
      // row refers into rows_ and must not be used after this call.
      DeleteRow(state, r);
      // The walk goes on with the next index: the row that moved into r is not examined.
    }
  }
  return true;
}

int CKeyAssignList::bRemove(uint32_t slotFunc, uint16_t key, int state, int mode) {
  status_ = kDone;
  // Even mode 0 needs the slot's key from the caller: an empty key ends the call before anything
  // is removed.
  if (key == kNoKey) return 1;
  const int slot = static_cast<int>(slotFunc >> 16) & 3;
  const int func = static_cast<int>(slotFunc & 0xFFFF);
  // A negative state means all states in turn. A failure stops the walk, and states already
  // handled stay changed.
  for (int s = state < 0 ? 0 : state; s < (state < 0 ? kKeyStates : state + 1); ++s) {
    if (!RemoveInState(slot, func, key, s, mode)) return 0;
  }
  return 1;
}

// Mode 0 writes the exact slot. Mode 1 takes a free slot in the function's row and fails if there
// is none; mode 2 then overwrites the given slot instead. Only mode 0 looks for the key under
// other functions, so the mode 2 callers in the key editor remove it first.
bool CKeyAssignList::AssignInState(int slot, int func, uint16_t key, int state, int mode) {
  if (mode == 0 && bIsKeyUsedInState(key, state)) {
    if (!steal_) {
      status_ = kKeyTaken;
      return false;
    }
    // Steal mode keeps a row that this empties, so the function's own row is still there for the
    // search below.
    RemoveInState(slot, func, key, state, 1);
  }
  // Set ahead of the search: it remains as the result when the function has no row, and the
  // branches below replace it.
  status_ = kNewRow;
  if (!RowsPresent(state)) return false;
  for (int r = pairs_[state].first; r < pairs_[state].end; ++r) {
    Row& row = rows_[r];
    if (row.func != func) continue;
    if (mode == 0) {
      const uint16_t old = row.keys[slot];
      row.keys[slot] = key;
      status_ = kDone;
      // The row can be empty here only when key is kNoKey. It goes unless the replaced key is
      // still used in some state.
      if (AllEmpty(row) && !bIsKeyUsed(old)) DeleteRow(state, r);
      return true;
    }
    for (uint16_t k : row.keys) {
      if (k == key) {
        status_ = kDone;
        return true;
      }
    }
    // The first free slot is taken, not the requested one: with {A, none, B, none} and slot 3, the
    // key lands in slot 1.
    for (uint16_t& k : row.keys) {
      if (k == kNoKey) {
        k = key;
        status_ = kDone;
        return true;
      }
    }
    if (mode == 1) {
      status_ = kSlotsFull;
      return false;
    }
    row.keys[slot] = key;
    status_ = kDone;
    return true;
  }
  // The function has no row in the state: a new one after the state's last row.
  Row row = {{kNoKey, kNoKey, kNoKey, kNoKey}, static_cast<uint16_t>(func)};
  row.keys[slot] = key;
  // Adding to the first state turns pairs {0,2} and {2,4} into {0,3} and {3,5}. If the later pairs
  // did not move, their states would read each other's rows.
  rows_.insert(rows_.begin() + pairs_[state].end, row);
  ++pairs_[state].end;
  for (int s = state + 1; s < kKeyStates; ++s) {
    ++pairs_[s].first;
    ++pairs_[s].end;
  }
  return true;
}

int CKeyAssignList::bAssign(uint32_t slotFunc, uint16_t key, int state, int mode) {
  const int slot = static_cast<int>(slotFunc >> 16) & 3;
  const int func = static_cast<int>(slotFunc & 0xFFFF);
  // The first failing state ends the call with earlier ones already assigned; status_ describes
  // the last state tried.
  for (int s = state < 0 ? 0 : state; s < (state < 0 ? kKeyStates : state + 1); ++s) {
    if (!AssignInState(slot, func, key, s, mode)) return 0;
  }
  return 1;
}

uint16_t CKeyAssignList::nGetAssigned(uint32_t slotFuncOrKey, int state, bool byKey) const {
  const KEYSTATEPAIR p = pairs_[state];
  if (byKey) {
    const uint16_t key = static_cast<uint16_t>(slotFuncOrKey);
    if (key == kNoKey) return kNoKey;
    for (int r = p.first; r < p.end && r < static_cast<int>(rows_.size()); ++r) {
      for (uint16_t k : rows_[r].keys) {
        if (k == key) return rows_[r].func;
      }
    }
    return kNoKey;
  }
  const Row* row = FindRow(static_cast<int>(slotFuncOrKey & 0xFFFF), state);
  if (row == nullptr) return kNoKey;
  const uint16_t key = row->keys[(slotFuncOrKey >> 16) & 3];
  std::u16string name;
  // A stored key without a name reads as none here although its slot is occupied; nFindSlot and
  // bCanTakeKey go by the stored value.
  if (key == kNoKey || !FormatKeyName(key, &name)) return kNoKey;
  return key;
}

int CKeyAssignList::nFindSlot(int func, uint16_t key, int state) const {
  const Row* row = FindRow(func, state);
  // With no row, a search for a free slot gives 0, since a new row starts with all four empty.
  if (row == nullptr) return key == kNoKey ? 0 : -1;
  for (int k = 0; k < 4; ++k) {
    if (row->keys[k] == key) return k;
  }
  return -1;
}

int CKeyAssignList::bIsKeyUsedInState(uint16_t key, int state) const {
  if (key == kNoKey) return 0;
  for (int s = state < 0 ? 0 : state; s < (state < 0 ? kKeyStates : state + 1); ++s) {
    if (nGetAssigned(key, s, true) != kNoKey) return 1;
  }
  return 0;
}

int CKeyAssignList::bIsKeyUsedInStates(uint16_t key, const int flags[kKeyStates]) const {
  for (int s = 0; s < kKeyStates; ++s) {
    if (flags[s] && bIsKeyUsedInState(key, s)) return 1;
  }
  return 0;
}

int CKeyAssignList::bIsKeyUsed(uint16_t key) const { return bIsKeyUsedInState(key, -1); }

int CKeyAssignList::bCanTakeKey(int func, uint16_t key, int state) const {
  const Row* row = FindRow(func, state);
  // A missing row can be created, and a row that already has the key needs no further slot, so
  // only four other keys count as full.
  if (row == nullptr) return 1;
  for (uint16_t k : row->keys) {
    if (k == kNoKey || k == key) return 1;
  }
  return 0;
}

int CKeyAssignList::bIsUnassigned(uint32_t slotFuncOrKey, bool byKey) const {
  for (int s = 0; s < kKeyStates; ++s) {
    if (nGetAssigned(slotFuncOrKey, s, byKey) != kNoKey) return 0;
  }
  return 1;
}

int CKeyAssignList::bIsSettable(uint32_t slotFuncOrKey, bool byKey) const {
  // One open state is enough. A key is open where no function uses it; a slot is open where the
  // state allows the function and the slot is empty or has no row yet.
  for (int s = 0; s < kKeyStates; ++s) {
    if (byKey) {
      if (!bIsKeyUsedInState(static_cast<uint16_t>(slotFuncOrKey), s)) return 1;
      continue;
    }
    const int func = static_cast<int>(slotFuncOrKey & 0xFFFF);
    if (!IsKeyFuncValid(s, func)) continue;
    const Row* row = FindRow(func, s);
    if (row == nullptr || row->keys[(slotFuncOrKey >> 16) & 3] == kNoKey) return 1;
  }
  return 0;
}

// --- The style file's form ----------------------------------------------------------------------

namespace {

bool Skipped(uint8_t c) { return (c >= 0x01 && c <= 0x20) || c == '#' || c == ',' || c == '/'; }

int Digit(uint8_t c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The next word of four digits, separators skipped before and between the digits.
bool NextWord(const std::string& v, size_t* pos, uint16_t* word) {
  // Separators may split a word: "1,2 3/4" reads as 0x1234. On failure *word is untouched, but
  // *pos has moved on.
  unsigned value = 0;
  for (int n = 0; n < 4;) {
    if (*pos >= v.size()) return false;
    const uint8_t c = static_cast<uint8_t>(v[(*pos)++]);
    if (Skipped(c)) continue;
    const int d = Digit(c);
    if (d < 0) return false;  // a NUL or any other character
    value = value * 16 + d;
    ++n;
  }
  *word = static_cast<uint16_t>(value);
  return true;
}

}  // namespace

bool KeyPairsHoldTogether(const KEYSTATEPAIR pairs[kKeyStates]) {
  unsigned next = 0;
  for (int s = 0; s < kKeyStates; ++s) {
    // Each state starts where the one before ended: {0,3}, {3,3}, {3,7} passes with an empty
    // second state, while {0,3}, {4,7} fails on the gap.
    if (pairs[s].first != next || pairs[s].end < pairs[s].first || pairs[s].end > kKeyRows) {
      return false;
    }
    next = pairs[s].end;
  }
  return true;
}

namespace {
// The pairs at the head of a value; *pos is left after them.
bool ReadKeyPairs(const std::string& value, size_t* pos, KEYSTATEPAIR pairs[kKeyStates]) {
  uint16_t w[2];
  for (int s = 0; s < kKeyStates; ++s) {
    // The sixteen words of the module's row sets 6-13 stand before state 6 unread.
    if (s == 6) *pos += 64;
    if (!NextWord(value, pos, &w[0]) || !NextWord(value, pos, &w[1])) return false;
    pairs[s] = {w[0], w[1]};
  }
  // Rows are stored at the indexes of the pairs, so only pairs that run from row 0 without gaps
  // or overlaps within the table can be taken.
  return KeyPairsHoldTogether(pairs);
}
}  // namespace

int ParseKeyPairs(const std::string& value, KEYSTATEPAIR pairs[kKeyStates]) {
  size_t pos = 0;
  // A local array keeps pairs unchanged when the value fails part way.
  KEYSTATEPAIR read[kKeyStates];
  if (!ReadKeyPairs(value, &pos, read)) return 0;
  std::memcpy(pairs, read, sizeof read);
  return 1;
}

int ParseKeyValue(const std::string& value, KEYASSIGNIMAGE* image) {
  // Copied out only at the end, so image keeps its content on failure. As the pairs have no gaps,
  // the rows in the text follow in index order, five words each.
  KEYASSIGNIMAGE table;
  std::memset(table.rows, 0xFF, sizeof table.rows);
  size_t pos = 0;
  if (!ReadKeyPairs(value, &pos, table.pairs)) return 0;
  for (int s = 0; s < kKeyStates; ++s) {
    for (int r = table.pairs[s].first; r < table.pairs[s].end; ++r) {
      for (int k = 0; k < 4; ++k) {
        if (!NextWord(value, &pos, &table.rows[r].keys[k])) return 0;
      }
      if (!NextWord(value, &pos, &table.rows[r].func)) return 0;
    }
  }
  *image = table;
  return 1;
}

std::string FormatKeyValue(const KEYASSIGNIMAGE& image) {
  std::string out;
  for (int s = 0; s < kKeyStates; ++s) {
    // Sixteen words of four characters fill the 64 characters that ReadKeyPairs steps over by
    // length, so this stretch must hold no separators and both sides must change together.
    if (s == 6) {
      for (int i = 0; i < 16; ++i) out += "ffff";
    }
    AppendHex(&out, image.pairs[s].first, 4);
    AppendHex(&out, image.pairs[s].end, 4);
  }
  for (int s = 0; s < kKeyStates; ++s) {
    for (int r = image.pairs[s].first; r < image.pairs[s].end && r < kKeyRows; ++r) {
      for (uint16_t k : image.rows[r].keys) AppendHex(&out, k, 4);
      AppendHex(&out, image.rows[r].func, 4);
    }
  }
  return out;
}

int bReadKeyTable(KEYASSIGNIMAGE* image, const std::u16string& stylePath) {
  if (!bIsStyleFile(stylePath)) return 0;
  platform::ProfileDocument doc;
  if (!platform::Ok(doc.Load(stylePath))) return 0;
  std::string bytes;
  if (!ReadStyleTable(doc, u"キー", 16129, &bytes)) return 0;
  return ParseKeyValue(bytes, image);
}

int bWriteKeyTable(const KEYASSIGNIMAGE& image, const std::u16string& stylePath) {
  if (!bIsStyleFile(stylePath) || nProbeFileWritable(stylePath) != 0) return 0;
  const std::string text = FormatKeyValue(image);
  platform::ProfileDocument doc;
  if (!platform::Ok(doc.Load(stylePath))) return 0;
  if (!doc.SetString(kStyleTableSection, u"キー", platform::cp932::ToUtf16(text))) return 0;
  return platform::Ok(doc.Save(stylePath)) ? 1 : 0;
}

// --- The text export ---------------------------------------------------------------------------

std::vector<std::string> KeyExportLines(const KEYASSIGNIMAGE& image) {
  std::vector<std::string> lines;
  lines.push_back(platform::cp932::FromUtf16(u"キー設定="));
  for (int s = 0; s < kKeyStates; ++s) {
    lines.push_back("[" + std::to_string(s + 1) + "]  " +
                    platform::cp932::FromUtf16(KeyStateHeading(s)));
    std::vector<int> rows;
    for (int r = image.pairs[s].first; r < image.pairs[s].end && r < kKeyRows; ++r) {
      rows.push_back(r);
    }
    // Menu order; functions without a list position last.
    auto order = [&](int r) {
      const int p = KeyFuncListPosition(image.rows[r].func);
      // This has to exceed the real positions. Functions without one tie, and the stable sort
      // keeps them in row order.
      return p < 0 ? 1000 : p;
    };
    std::stable_sort(rows.begin(), rows.end(), [&](int a, int b) { return order(a) < order(b); });
    for (int r : rows) {
      const int position = KeyFuncListPosition(image.rows[r].func);
      std::string name;
      if (position >= 0) {
        char cut[40];
        const std::string full = platform::cp932::FromUtf16(KeyFuncName(position));
        // At most 34 bytes, never half a character.
        size_t n = 0;
        // A two-byte character is taken whole or not at all: after 33 bytes it would reach 35, so
        // the name ends at 33.
        while (n < full.size()) {
          const size_t w = platform::cp932::IsLeadByte(static_cast<uint8_t>(full[n])) ? 2 : 1;
          if (n + w > 34) break;
          n += w;
        }
        std::memcpy(cut, full.data(), n);
        name.assign(cut, n);
      }
      std::string line = "    " + name;
      // The first field at column 35, or right after a name that reaches past it.
      const size_t firstColumn = std::max<size_t>(35, line.size());
      int field = 0;
      for (uint16_t key : image.rows[r].keys) {
        // Empty slots do not advance field, so the keys close up: with a short name, {A, none, B,
        // none} puts B at 35 + 22 = 57.
        if (key == kNoKey) continue;
        std::u16string keyName;
        FormatKeyName(key, &keyName);
        std::string k = platform::cp932::FromUtf16(keyName);
        if (k.size() < 20) k.append(20 - k.size(), ' ');
        // Fields stand 22 columns apart: "[", the name padded to 20 bytes, "]". A longer name
        // is written whole and pushes the next field on rather than lose a byte.
        const size_t column =
            std::max(firstColumn + 22 * static_cast<size_t>(field++), line.size());
        // column is at least the line's length, so the subtraction cannot wrap.
        line.append(column - line.size(), ' ');
        line += "[" + k + "]";
      }
      lines.push_back(line);
    }
  }
  return lines;
}

}  // namespace ovra::settings
