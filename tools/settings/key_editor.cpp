/*
 * Turns the edited key list into what the key dialogs show, and their answers back into edits. A
 * grid row is a plain number, a key code in the key view and a function with its slot in the bits
 * above it in the function view; candidates are built, filtered, drawn, sorted and carried across
 * views by that number. The change dialogs share one list of key items, from which the unused keys
 * are also derived. Assignments live in the CKeyAssignList passed in, which the Apply functions at
 * the end modify.
 */
#include "tools/settings/key_editor.h"

#include <algorithm>

#include "tools/settings/settings_strings.h"

namespace ovra::settings {

// KeyGridButtonsFor compares cell text with these two markers, so they are signals as well as
// display text and must differ from each other and from real names.
const char16_t kNoAssignText[] = u"-----";
const char16_t kInvalidText[] = u"*****";

namespace {

constexpr int kListedFuncs = 160;
constexpr int kLastOfferedFunc = 223;
// Bit 0 of the index stands for Shift and bit 1 for Ctrl. The plain form must stay first, because
// UnusedKeys starts at index 1 to get the modified forms alone.
const uint16_t kModifierForms[4] = {0, kKeyShift, kKeyCtrl, kKeyShift | kKeyCtrl};

bool HasName(uint16_t key) {
  std::u16string name;
  return FormatKeyName(key, &name) != 0;
}

// The non-character keys in the order of the model's key table.
std::vector<uint16_t> NonCharacterKeys() {
  std::vector<uint16_t> keys;
  for (uint16_t code : OfferedKeyCodes()) {
    if ((code & kKeyNonChar) && !(code & (kKeyShift | kKeyCtrl))) keys.push_back(code);
  }
  return keys;
}

// The digits as the lists show them: "1" to "9", then "0".
std::vector<uint16_t> DigitsInOrder() {
  std::vector<uint16_t> digits;
  for (int d = '1'; d <= '9'; ++d) digits.push_back(static_cast<uint16_t>(d));
  digits.push_back(static_cast<uint16_t>('0'));
  return digits;
}

// The function sits in the low 16 bits and the slot in bits 16 and 17: 0x2000A is slot 2 of
// function 10.
int FuncOf(uint32_t value) { return static_cast<int>(value & 0xFFFF); }
int SlotOf(uint32_t value) { return static_cast<int>((value >> 16) & 3); }

std::u16string KeyName(uint16_t key) {
  std::u16string name;
  FormatKeyName(key, &name);
  return name;
}

// A function's display name, empty when it has none.
std::u16string FuncLabel(int func) {
  const int position = KeyFuncListPosition(func);
  return position < 0 ? std::u16string() : std::u16string(KeyFuncName(position));
}

// Where a function sorts: menu order, then functions without a place, then no function.
int MenuRank(int func) {
  // The bands cannot overlap: a function without a place ranks from 0x10000 up, and since codes
  // other than kNoKey end at 0xFFFE, such a rank stops at 0x1FFFE.
  if (func == kNoKey) return 0x20000;
  const int position = KeyFuncListPosition(func);
  return position < 0 ? 0x10000 + func : position;
}

}  // namespace

// --- Grid ---------------------------------------------------------------------------------------

std::vector<uint32_t> KeyGridCandidates(int view) {
  std::vector<uint32_t> rows;
  if (view == kFunctionView) {
    for (int position = 0; position < kListedFuncs; ++position) {
      for (int slot = 0; slot < 4; ++slot) rows.push_back(CKeyAssignList::SlotFunc(slot, KeyFuncAtPosition(position)));
    }
    return rows;
  }
  auto add = [&](uint16_t key) {
    if (HasName(key)) rows.push_back(key);
  };
  for (uint16_t m : kModifierForms) add(static_cast<uint16_t>(0x20 | m));
  for (uint16_t key : NonCharacterKeys()) {
    // Codes 0x150 to 0x154 get a plain row alone; the other non-character keys get up to four, as
    // add drops forms without a name.
    if (key >= 0x150 && key <= 0x154) {
      add(key);
      continue;
    }
    for (uint16_t m : kModifierForms) add(static_cast<uint16_t>(key | m));
  }
  for (int c = 0; c < 0x20; ++c) {
    add(static_cast<uint16_t>(kKeyCtrl | c));
    add(static_cast<uint16_t>(kKeyCtrl | kKeyShift | c));
  }
  for (uint16_t d : DigitsInOrder()) {
    add(static_cast<uint16_t>(kKeyCtrl | d));
    add(static_cast<uint16_t>(kKeyCtrl | kKeyShift | d));
  }
  return rows;
}

bool KeyGridRowShown(const CKeyAssignList& list, int view, int filter, uint32_t value) {
  const bool byKey = view == kKeyView;
  switch (filter) {
    case kShowAssigned:
      // One assigned state is enough to pass.
      return list.bIsUnassigned(value, byKey) == 0;
    case kShowSettable:
      return list.bIsSettable(value, byKey) == 1;
    default:
      return true;
  }
}

std::vector<uint32_t> KeyGridRows(const CKeyAssignList& list, int view, int filter) {
  std::vector<uint32_t> rows;
  for (uint32_t value : KeyGridCandidates(view)) {
    if (KeyGridRowShown(list, view, filter, value)) rows.push_back(value);
  }
  return rows;
}

std::u16string KeyGridCellText(const CKeyAssignList& list, int view, uint32_t value, int column) {
  if (view == kFunctionView) {
    const int func = FuncOf(value);
    if (column == 0) return FuncLabel(func);
    const int state = column - 1;
    // Validity is tested before the lookup, so a key stored in a state that does not allow the
    // function still shows the invalid marker.
    if (!IsKeyFuncValid(state, func)) return kInvalidText;
    const uint16_t key = list.nGetAssigned(value, state, false);
    const std::u16string name = key == kNoKey ? std::u16string() : KeyName(key);
    return name.empty() ? kNoAssignText : name;
  }
  const uint16_t key = static_cast<uint16_t>(value);
  if (column == 0) return KeyName(key);
  const uint16_t func = list.nGetAssigned(key, column - 1, true);
  const std::u16string name = func == kNoKey ? std::u16string() : FuncLabel(func);
  return name.empty() ? kNoAssignText : name;
}

uint32_t KeyOrderRank(uint16_t key) {
  if (key == kNoKey) return 0xFFFFFFFFu;
  const uint32_t mods = ((key & kKeyShift) ? 1u : 0u) | ((key & kKeyCtrl) ? 2u : 0u);
  const uint16_t base = static_cast<uint16_t>(key & ~(kKeyShift | kKeyCtrl));
  const uint32_t low = base & 0xFF;
  uint32_t group;
  uint32_t order;
  if (base == 0x20) {
    group = 0;
    order = 0;
  } else if (base & kKeyNonChar) {
    group = 1;
    order = low;
  } else if (low < 0x20) {
    group = 2;
    order = low;
  } else {
    group = 3;
    order = low == '0' ? 10 : low - '0';
  }
  // One integer comparison settles group, order and modifiers. Ctrl+9 gives group 3, order 9, mods
  // 2, or 0x30026; Ctrl+0 has order 10 and follows at 0x3002A.
  return group << 16 | order << 2 | mods;
}

bool KeyGridLess(const CKeyAssignList& list, int view, int column, uint32_t a, uint32_t b) {
  if (view == kFunctionView) {
    if (column == 0) {
      const int pa = MenuRank(FuncOf(a)), pb = MenuRank(FuncOf(b));
      if (pa != pb) return pa < pb;
      return SlotOf(a) < SlotOf(b);
    }
    const int state = column - 1;
    const bool va = IsKeyFuncValid(state, FuncOf(a)), vb = IsKeyFuncValid(state, FuncOf(b));
    // Valid cells sort before invalid ones, and a valid but empty cell falls between them through
    // the top rank of kNoKey. Two invalid cells must give false both ways, or the order would not
    // be strict.
    if (va != vb) return va;
    if (!va) return false;
    return KeyOrderRank(list.nGetAssigned(a, state, false)) < KeyOrderRank(list.nGetAssigned(b, state, false));
  }
  if (column == 0) return KeyOrderRank(static_cast<uint16_t>(a)) < KeyOrderRank(static_cast<uint16_t>(b));
  const int state = column - 1;
  return MenuRank(list.nGetAssigned(a, state, true)) < MenuRank(list.nGetAssigned(b, state, true));
}

KeyGridButtons KeyGridButtonsFor(const CKeyAssignList& list, int view, uint32_t value, int column) {
  KeyGridButtons b;
  if (column > 0) {
    // The drawn text decides: the invalid marker allows neither button, the empty marker a change
    // but no removal.
    const std::u16string text = KeyGridCellText(list, view, value, column);
    if (text == kInvalidText) return b;
    b.change = true;
    b.remove = text != kNoAssignText;
    return b;
  }
  b.change = true;
  b.remove = list.bIsUnassigned(value, view == kKeyView) == 0;
  return b;
}

std::u16string KeyDeleteQuestion(const CKeyAssignList& list, int view, uint32_t value, int column) {
  std::u16string q = u"”" + KeyGridCellText(list, view, value, 0) + u"”－";
  if (column > 0) {
    q += u" (" + std::u16string(KeyStateHeading(column - 1)) + u")”" +
         KeyGridCellText(list, view, value, column) + u"”\n\nを削除します。よろしいですか？";
    return q;
  }
  q += u"\n\n";
  for (int s = 0; s < kKeyStates; ++s) {
    if (list.nGetAssigned(value, s, view == kKeyView) == kNoKey) continue;
    q += u" (" + std::u16string(KeyStateHeading(s)) + u")”" + KeyGridCellText(list, view, value, s + 1) + u"”\n";
  }
  q += u"\nを削除します。よろしいですか？";
  return q;
}

bool KeyGridRowAcrossViews(const CKeyAssignList& list, int fromView, uint32_t value, int column,
                           uint32_t* target) {
  // Column 0 belongs to no state, so there is nothing to follow. *target is left untouched
  // whenever the result is false.
  if (column <= 0) return false;
  const int state = column - 1;
  if (fromView == kKeyView) {
    const uint16_t key = static_cast<uint16_t>(value);
    const uint16_t func = list.nGetAssigned(key, state, true);
    if (func == kNoKey) return false;
    // nFindSlot looks only in the function's first row of the state, while the lookup above walks
    // all rows, so a key in a second row of the same function ends in -1.
    const int slot = list.nFindSlot(func, key, state);
    if (slot < 0) return false;
    *target = CKeyAssignList::SlotFunc(slot, func);
    return true;
  }
  if (!IsKeyFuncValid(state, FuncOf(value))) return false;
  const uint16_t key = list.nGetAssigned(value, state, false);
  if (key == kNoKey) return false;
  *target = key;
  return true;
}

// --- Key list of the change dialogs ------------------------------------------------------------

std::vector<KeyListItem> KeyChangeItems(bool withNoChange) {
  std::vector<KeyListItem> items;
  // Both leading items carry kNoKey, so the code cannot tell them apart; a caller has to go by
  // position.
  if (withNoChange) items.push_back({u"変更なし", kNoKey});
  items.push_back({u"ｷｰ割付なし", kNoKey});
  items.push_back({KeyName(0x20), 0x20});
  for (uint16_t key : NonCharacterKeys()) {
    if (HasName(key)) items.push_back({KeyName(key), key});
  }
  // The character keys carry Ctrl in their data; their text is the bare character.
  for (int c = 0; c < 0x20; ++c) items.push_back({SettingsString(kStrCharFirst + c), static_cast<uint16_t>(kKeyCtrl | c)});
  for (uint16_t d : DigitsInOrder()) {
    const int id = d == '0' ? kStrDigitZero : kStrDigitFirst + (d - '1');
    items.push_back({SettingsString(id), static_cast<uint16_t>(kKeyCtrl | d)});
  }
  return items;
}

bool KeyHasNoModifiers(uint16_t itemCode) { return itemCode >= 0x150 && itemCode <= 0x153; }

bool KeyNeedsCtrl(uint16_t itemCode) {
  return (itemCode >= 0x1000 && itemCode <= 0x101F) || (itemCode >= 0x1030 && itemCode <= 0x1039);
}

uint16_t ResultingKey(uint16_t itemCode, bool shift, bool ctrl) {
  if (itemCode == kNoKey) return kNoKey;
  // Bits are only added: a digit item such as 0x1031 keeps its Ctrl even when ctrl is false.
  return static_cast<uint16_t>(itemCode | (shift ? kKeyShift : 0) | (ctrl ? kKeyCtrl : 0));
}

int FindKeyItem(const std::vector<KeyListItem>& items, uint16_t key, int from) {
  if (key == kNoKey) return -1;
  // The list mixes two kinds of item: space and non-character keys are stored bare, characters and
  // digits with Ctrl. Ctrl+Shift+1 therefore becomes 0x31, which matches nothing, and 0x1031,
  // which matches the digit item.
  const uint16_t bare = static_cast<uint16_t>(key & ~(kKeyShift | kKeyCtrl));
  const uint16_t noShift = static_cast<uint16_t>(key & ~kKeyShift);
  for (int i = from; i < static_cast<int>(items.size()); ++i) {
    if (items[i].code == kNoKey) continue;
    if (items[i].code == bare || items[i].code == noShift) return i;
  }
  return -1;
}

std::vector<uint16_t> UnusedKeys(const CKeyAssignList& list, const int states[kKeyStates]) {
  std::vector<uint16_t> keys;
  auto add = [&](uint16_t key) {
    // With no state flagged, no key counts as used and the whole set is offered.
    if (!list.bIsKeyUsedInStates(key, states)) keys.push_back(key);
  };
  for (const KeyListItem& item : KeyChangeItems(false)) {
    if (item.code == kNoKey) continue;
    add(item.code);
    // A character item already holds Ctrl, so Shift is the one form left to add. Other keys get
    // the three modified forms, except 0x150 to 0x153, which stay plain.
    if (KeyNeedsCtrl(item.code)) {
      add(static_cast<uint16_t>(item.code | kKeyShift));
    } else if (!KeyHasNoModifiers(item.code)) {
      for (int m = 1; m < 4; ++m) add(static_cast<uint16_t>(item.code | kModifierForms[m]));
    }
  }
  return keys;
}

// --- Key capture -------------------------------------------------------------------------------

namespace {

struct CaptureEntry {
  uint8_t vk;
  uint16_t code;
  uint8_t flags;
};
// These are bits and may be combined. The first sets Ctrl even if it is not held, the second drops
// a held Shift, and the third hides the entry when the name table is 8.
constexpr uint8_t kForceCtrl = 1;
constexpr uint8_t kNoShift = 2;
constexpr uint8_t kNotTable8 = 4;

// Searched in order; the first entry with the virtual key wins.
const std::vector<CaptureEntry>& CaptureTable() {
  static const std::vector<CaptureEntry> table = [] {
    std::vector<CaptureEntry> t;
    t.push_back({0xC0, 0x00, kForceCtrl});
    // Letters become control characters by their place in the alphabet: A gives 0x01, C gives
    // 0x03, Z gives 0x1A.
    for (int i = 0; i < 26; ++i) t.push_back({static_cast<uint8_t>(0x41 + i), static_cast<uint16_t>(0x01 + i), kForceCtrl});
    const uint8_t brackets[5] = {0xDB, 0xDC, 0xDD, 0xDE, 0xDF};
    for (int i = 0; i < 5; ++i) t.push_back({brackets[i], static_cast<uint16_t>(0x1B + i), kForceCtrl});
    // 0xE2 is listed twice. Outside table 8 this entry wins with 0x1F; in table 8 it is passed
    // over and the later one gives 0x151, so this one must stand first.
    t.push_back({0xE2, 0x1F, kForceCtrl | kNotTable8});
    t.push_back({0x20, 0x20, 0});
    for (int d = '1'; d <= '9'; ++d) t.push_back({static_cast<uint8_t>(d), static_cast<uint16_t>(d), kForceCtrl});
    t.push_back({'0', '0', kForceCtrl});
    t.push_back({0x08, 0x108, 0});
    t.push_back({0x09, 0x109, 0});
    t.push_back({0x0D, 0x10D, 0});
    t.push_back({0x1B, 0x11B, 0});
    for (int f = 0; f < 20; ++f) t.push_back({static_cast<uint8_t>(0x70 + f), static_cast<uint16_t>(0x121 + f), 0});
    t.push_back({0x19, 0x160, 0});
    t.push_back({0x1C, 0x160, 0});
    const uint8_t moves[11] = {0x22, 0x21, 0x2D, 0x2E, 0x26, 0x25, 0x27, 0x28, 0x24, 0x23, 0x1D};
    // The place in the array fixes the code, from 0x22 at 0x161 to 0x1D at 0x16B, so reordering it
    // would remap keys.
    for (int i = 0; i < 11; ++i) t.push_back({moves[i], static_cast<uint16_t>(0x161 + i), 0});
    t.push_back({0xF2, 0x150, 0});
    t.push_back({0xE1, 0x150, 0});
    t.push_back({0xF1, 0x151, kNoShift});
    t.push_back({0xE2, 0x151, kNoShift});
    t.push_back({0xF0, 0x152, 0});
    t.push_back({0xF3, 0x153, 0});
    t.push_back({0xF4, 0x153, 0});
    t.push_back({0xE0, 0x153, 0});
    t.push_back({0xF5, 0x154, 0});
    return t;
  }();
  return table;
}

}  // namespace

bool CaptureKey(int virtualKey, bool shift, bool ctrl, bool alt, int nameTable, CapturedKey* key) {
  // A press with Alt is left to the dialog, save for 0xF5. *key is written only on success.
  if (alt && virtualKey != 0xF5) return false;
  for (const CaptureEntry& e : CaptureTable()) {
    if (e.vk != virtualKey) continue;
    if ((e.flags & kNotTable8) && nameTable == 8) continue;
    key->code = e.code;
    key->shift = shift && !(e.flags & kNoShift);
    key->ctrl = ctrl || (e.flags & kForceCtrl);
    // The name is looked up without Shift, and with Ctrl only for codes below 0x100: the letter C
    // goes in as 0x1003, while 0x108 stays unchanged even with Ctrl held.
    key->stringId = KeyNameStringId(0, static_cast<uint16_t>(e.code | (key->ctrl && e.code < 0x100 ? kKeyCtrl : 0)));
    return true;
  }
  return false;
}

// --- Functions offered -------------------------------------------------------------------------

std::vector<int> KeyFuncCandidates(const CKeyAssignList& list, uint16_t key, const int states[kKeyStates]) {
  int first = -1;
  for (int s = 0; s < kKeyStates; ++s) {
    if (states[s]) {
      first = s;
      break;
    }
  }
  std::vector<int> funcs;
  if (first < 0) return funcs;
  for (int func = 0; func <= kLastOfferedFunc; ++func) {
    // Skipping functions without a position also keeps -1 out of the sort below.
    if (KeyFuncListPosition(func) < 0) continue;
    bool valid = true;
    for (int s = 0; s < kKeyStates && valid; ++s) {
      if (states[s] && !IsKeyFuncValid(s, func)) valid = false;
    }
    // Room is checked in the first flagged state alone, so a function whose row is full in a later
    // one is still offered; KeyFuncFullStates reports such states and ApplyFuncChange leaves them.
    if (valid && list.bCanTakeKey(func, key, first)) funcs.push_back(func);
  }
  std::sort(funcs.begin(), funcs.end(),
            [](int a, int b) { return KeyFuncListPosition(a) < KeyFuncListPosition(b); });
  return funcs;
}

std::vector<KeyFuncHeading> KeyFuncHeadings(const std::vector<int>& funcs) {
  std::vector<KeyFuncHeading> headings;
  int first = 0;
  // A category is taken as one unbroken run of positions, with the runs in category order. If
  // category 0 covers positions 0 to 9, the scan for category 1 starts at 10; an empty category
  // leaves first where it is.
  for (int c = 0; c < 8; ++c) {
    int count = 0;
    while (first + count < kListedFuncs && KeyFuncCategory(first + count) == c) ++count;
    for (int func : funcs) {
      const int p = KeyFuncListPosition(func);
      if (p >= first && p < first + count) {
        headings.push_back({c, first});
        break;
      }
    }
    first += count;
  }
  return headings;
}

int KeyFuncHeadingOf(const std::vector<KeyFuncHeading>& headings, int func) {
  const int p = KeyFuncListPosition(func);
  // Index 0 is also the answer for an empty heading list, where KeyFuncFirstInHeading then returns
  // -1, and for a function without a position.
  int found = 0;
  for (int h = 0; h < static_cast<int>(headings.size()); ++h) {
    if (headings[h].firstPosition <= p) found = h;
  }
  return found;
}

int KeyFuncFirstInHeading(const std::vector<int>& funcs, const std::vector<KeyFuncHeading>& headings,
                          int heading, int from) {
  if (heading < 0 || heading >= static_cast<int>(headings.size())) return -1;
  const int low = headings[heading].firstPosition;
  // The range ends at the next heading present, so it may span categories that were left out for
  // having no offered function.
  const int high = heading + 1 < static_cast<int>(headings.size()) ? headings[heading + 1].firstPosition : kListedFuncs;
  for (int i = from; i < static_cast<int>(funcs.size()); ++i) {
    const int p = KeyFuncListPosition(funcs[i]);
    if (p >= low && p < high) return i;
  }
  return -1;
}

// --- Applying ----------------------------------------------------------------------------------

void ApplyKeyChange(CKeyAssignList* list, uint32_t slotFunc, const uint16_t values[kKeyStates]) {
  // Without steal mode bAssign refuses a key already used in the state. The mode also makes
  // removals keep emptied rows, so it has to be switched off again before other edits.
  list->SetStealMode(1);
  for (int s = 0; s < kKeyStates; ++s) {
    // Zero leaves the state alone, while kNoKey is passed on and empties the slot. No listed key
    // is zero, since even character 0x00 carries Ctrl.
    if (values[s] != 0) list->bAssign(slotFunc, values[s], s, 0);
  }
  list->SetStealMode(0);
}

void ApplyKeyChangeState(CKeyAssignList* list, uint32_t slotFunc, uint16_t key, int state) {
  list->SetStealMode(1);
  list->bAssign(slotFunc, key, state, 0);
  list->SetStealMode(0);
}

void ApplyFuncChangeState(CKeyAssignList* list, uint16_t key, int state, int func) {
  // The room check comes before the removal, so a full row leaves the key where it was.
  if (func == kNoKey || !list->bCanTakeKey(func, key, state)) return;
  // Mode 1 clears the key from any function, ignoring the 0 for slot and function. The slot is
  // searched only afterwards, because removal can free one or drop a row: if the target's row is
  // {K, A, B, C}, K leaves slot 0 and goes back into it.
  list->bRemove(0, key, state, 1);
  const int slot = list->nFindSlot(func, kNoKey, state);
  if (slot < 0) return;
  list->bAssign(CKeyAssignList::SlotFunc(slot, func), key, state, 2);
}

std::vector<int> KeyFuncFullStates(const CKeyAssignList& list, uint16_t key, int func,
                                   const int states[kKeyStates]) {
  std::vector<int> full;
  for (int s = 0; s < kKeyStates; ++s) {
    if (states[s] && !list.bCanTakeKey(func, key, s)) full.push_back(s);
  }
  return full;
}

std::vector<int> ApplyFuncChange(CKeyAssignList* list, uint16_t key, const uint16_t values[kKeyStates]) {
  std::vector<int> left;
  for (int s = 0; s < kKeyStates; ++s) {
    const uint16_t func = values[s];
    // Here kNoKey means an unchanged state, unlike in ApplyKeyChange, where zero does.
    if (func == kNoKey) continue;
    // A row already holding four other keys would have to lose one of them: the state is left.
    if (!list->bCanTakeKey(func, key, s)) {
      left.push_back(s);
      continue;
    }
    list->bRemove(0, key, s, 1);
    const int slot = list->nFindSlot(func, kNoKey, s);
    if (slot < 0) {
      left.push_back(s);
      continue;
    }
    // Mode 2 fills the row's first free slot, which is the one just found, or starts a new row.
    list->bAssign(CKeyAssignList::SlotFunc(slot, func), key, s, 2);
  }
  return left;
}

}  // namespace ovra::settings
