#include "tools/settings/key_editor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/cp932.h"
#include "tools/settings/settings_strings.h"

namespace ovra::settings {
namespace {

std::string N(const std::u16string& s) { return platform::cp932::FromUtf16(s); }

constexpr int kConvertNext = 8;  // 変換/次候補
constexpr int kCommitAll = 29;   // 全文確定
constexpr int kHelp = 176;       // ﾍﾙﾌﾟ
constexpr int kTypedState = 1;   // 入力中

CKeyAssignList DefaultList() {
  KEYASSIGNIMAGE t;
  GetDefaultKeyTable(&t);
  CKeyAssignList list;
  list.bLoad(t);
  return list;
}

// A table with one row: function f holds four keys in state s.
CKeyAssignList FullRowList(int func, int state, const uint16_t keys[4]) {
  KEYASSIGNIMAGE t;
  std::memset(&t, 0xFF, sizeof t);
  for (int s = 0; s < kKeyStates; ++s) t.pairs[s] = {static_cast<uint16_t>(s <= state ? 0 : 1), static_cast<uint16_t>(s < state ? 0 : 1)};
  t.rows[0] = {{keys[0], keys[1], keys[2], keys[3]}, static_cast<uint16_t>(func)};
  CKeyAssignList list;
  list.bLoad(t);
  return list;
}

class KeyEditorTest : public testing::Test {
 protected:
  void SetUp() override { SelectKeyNames(6); }
};

TEST_F(KeyEditorTest, InvalidStatesReadStarsAndDisableChange) {
  CKeyAssignList list = DefaultList();
  list.bRemove(CKeyAssignList::SlotFunc(3, kConvertNext), 0, -1, 0);
  int stars = 0;
  for (int position = 0; position < 160; ++position) {
    const int func = KeyFuncAtPosition(position);
    const uint32_t row = CKeyAssignList::SlotFunc(position % 4, func);
    for (int s = 0; s < kKeyStates; ++s) {
      const std::u16string text = KeyGridCellText(list, kFunctionView, row, s + 1);
      const bool valid = IsKeyFuncValid(s, func);
      EXPECT_EQ(text == kInvalidText, !valid) << N(KeyFuncName(position)) << " state " << s;
      const KeyGridButtons b = KeyGridButtonsFor(list, kFunctionView, row, s + 1);
      EXPECT_EQ(b.change, valid) << position << " " << s;
      if (!valid) {
        EXPECT_FALSE(b.remove);
        ++stars;
      } else {
        EXPECT_EQ(b.remove, text != kNoAssignText);
      }
    }
  }
  EXPECT_GT(stars, 0);
  // Column 0: change always; delete only while some state holds a key in the slot.
  const uint32_t assigned = CKeyAssignList::SlotFunc(0, kConvertNext);
  const uint32_t lastSlot = CKeyAssignList::SlotFunc(3, kConvertNext);
  EXPECT_TRUE(KeyGridButtonsFor(list, kFunctionView, assigned, 0).remove);
  EXPECT_FALSE(KeyGridButtonsFor(list, kFunctionView, lastSlot, 0).remove);
  EXPECT_TRUE(KeyGridButtonsFor(list, kFunctionView, lastSlot, 0).change);
}

TEST_F(KeyEditorTest, CellTexts) {
  CKeyAssignList list = DefaultList();
  ApplyKeyChangeState(&list, CKeyAssignList::SlotFunc(0, kConvertNext), 0x1001, kTypedState);
  EXPECT_EQ(KeyGridCellText(list, kFunctionView, CKeyAssignList::SlotFunc(0, kConvertNext), kTypedState + 1), u"Ctrl+A");
  EXPECT_EQ(KeyGridCellText(list, kFunctionView, CKeyAssignList::SlotFunc(0, kConvertNext), 0), u"変換/次候補");
  EXPECT_EQ(KeyGridCellText(list, kKeyView, 0x1001, kTypedState + 1), u"変換/次候補");
  EXPECT_EQ(KeyGridCellText(list, kKeyView, 0x1001, 0), u"Ctrl+A");
  EXPECT_EQ(KeyGridCellText(list, kKeyView, 0x1401, kTypedState + 1), kNoAssignText);
}

TEST_F(KeyEditorTest, KeyViewRowsOnlyNamedKeys) {
  const std::vector<uint32_t> keys = KeyGridCandidates(kKeyView);
  EXPECT_LE(keys.size(), 276u);
  for (uint32_t k : keys) {
    std::u16string name;
    EXPECT_EQ(FormatKeyName(static_cast<uint16_t>(k), &name), 1) << std::hex << k;
  }
  EXPECT_EQ(keys[0], 0x20u);
  EXPECT_EQ(keys[1], 0x20u | kKeyShift);
  // 0x0150-0x0154 only plain.
  EXPECT_NE(std::find(keys.begin(), keys.end(), 0x154u), keys.end());
  EXPECT_EQ(std::find(keys.begin(), keys.end(), 0x154u | kKeyShift), keys.end());
  EXPECT_EQ(keys.back(), 0x1030u | kKeyShift);
  // Table 7 names neither XFER nor NFER.
  SelectKeyNames(7);
  const std::vector<uint32_t> k7 = KeyGridCandidates(kKeyView);
  EXPECT_EQ(std::find(k7.begin(), k7.end(), 0x160u), k7.end());
  EXPECT_EQ(std::find(k7.begin(), k7.end(), 0x16Bu), k7.end());
  EXPECT_EQ(KeyGridCandidates(kFunctionView).size(), 640u);
}

TEST_F(KeyEditorTest, FiltersDropAndKeepRows) {
  CKeyAssignList list = DefaultList();
  list.bRemove(CKeyAssignList::SlotFunc(3, kConvertNext), 0, -1, 0);
  // Assigned only: a slot without a key in any state is dropped; taking a function's last key
  // away in every state drops its row.
  const uint32_t func = CKeyAssignList::SlotFunc(0, kConvertNext);
  EXPECT_TRUE(KeyGridRowShown(list, kFunctionView, kShowAssigned, func));
  EXPECT_FALSE(KeyGridRowShown(list, kFunctionView, kShowAssigned, CKeyAssignList::SlotFunc(3, kConvertNext)));
  EXPECT_TRUE(KeyGridRowShown(list, kFunctionView, kShowAll, CKeyAssignList::SlotFunc(3, kConvertNext)));
  list.bRemove(func, 0, -1, 0);
  EXPECT_FALSE(KeyGridRowShown(list, kFunctionView, kShowAssigned, func));

  // Settable only (key view): a key used in all eight states is dropped, one free somewhere stays.
  CKeyAssignList keys = DefaultList();
  const uint16_t key = 0x1001;
  EXPECT_TRUE(KeyGridRowShown(keys, kKeyView, kShowSettable, key));
  const int functionsPerState[kKeyStates] = {34, 34, 34, 34, 34, 34, 34, 34};  // ﾒﾆｭｰ
  for (int s = 0; s < kKeyStates - 1; ++s) ApplyFuncChangeState(&keys, key, s, functionsPerState[s]);
  EXPECT_TRUE(KeyGridRowShown(keys, kKeyView, kShowSettable, key));
  ApplyFuncChangeState(&keys, key, kKeyStates - 1, functionsPerState[kKeyStates - 1]);
  EXPECT_FALSE(KeyGridRowShown(keys, kKeyView, kShowSettable, key));
  EXPECT_TRUE(KeyGridRowShown(keys, kKeyView, kShowAssigned, key));

  // Function view settable: a slot free in some valid state.
  const uint16_t four[4] = {0x1001, 0x1002, 0x1003, 0x1004};
  const CKeyAssignList full = FullRowList(89, 0, four);
  EXPECT_TRUE(KeyGridRowShown(full, kFunctionView, kShowSettable, CKeyAssignList::SlotFunc(0, 89)));
  const std::vector<uint32_t> rows = KeyGridRows(full, kFunctionView, kShowAssigned);
  EXPECT_EQ(rows.size(), 4u);
}

TEST_F(KeyEditorTest, KeyOrder) {
  struct Case {
    uint16_t a, b;
  } cases[] = {
      {0x20, 0x108},            // space before the non-character keys
      {0x108, 0x121},           // those by code
      {0x16B, 0x1000},          // then Ctrl with a control character
      {0x101F, 0x1031},         // then the digits
      {0x1039, 0x1030},         // "9" before "0"
      {0x108, 0x108 | 0x0400},  // plain before Shift
      {0x108 | 0x0400, 0x108 | 0x1000},
      {0x1001, 0x1401},
      {0x1030 | 0x0400, kNoKey},  // no key last
  };
  for (const Case& c : cases) {
    EXPECT_LT(KeyOrderRank(c.a), KeyOrderRank(c.b)) << std::hex << c.a << " " << c.b;
  }
  const CKeyAssignList list = DefaultList();
  std::vector<uint32_t> rows = KeyGridCandidates(kKeyView);
  std::vector<uint32_t> sorted(rows.rbegin(), rows.rend());
  std::stable_sort(sorted.begin(), sorted.end(),
                   [&](uint32_t a, uint32_t b) { return KeyGridLess(list, kKeyView, 0, a, b); });
  for (size_t i = 1; i < sorted.size(); ++i) {
    EXPECT_LT(KeyOrderRank(static_cast<uint16_t>(sorted[i - 1])), KeyOrderRank(static_cast<uint16_t>(sorted[i])));
  }
  EXPECT_EQ(sorted.front(), 0x20u);
  // Function view, a state column: invalid rows after the valid ones.
  const uint32_t valid = CKeyAssignList::SlotFunc(3, kConvertNext);
  const uint32_t invalid = CKeyAssignList::SlotFunc(0, 31);  // 確定ﾘﾋﾟｰﾄ, not in 変換中
  ASSERT_FALSE(IsKeyFuncValid(2, 31));
  EXPECT_TRUE(KeyGridLess(list, kFunctionView, 3, valid, invalid));
  EXPECT_FALSE(KeyGridLess(list, kFunctionView, 3, invalid, valid));
  const uint32_t help = CKeyAssignList::SlotFunc(0, kHelp);
  EXPECT_FALSE(IsKeyFuncValid(0, kConvertNext));
  EXPECT_TRUE(KeyGridLess(list, kFunctionView, 1, help, CKeyAssignList::SlotFunc(0, kConvertNext)));
}

TEST_F(KeyEditorTest, ChangeListAndResultingKey) {
  const std::vector<KeyListItem> items = KeyChangeItems(true);
  ASSERT_GE(items.size(), 3u);
  EXPECT_EQ(items[0].text, u"変更なし");
  EXPECT_EQ(items[1].text, u"ｷｰ割付なし");
  EXPECT_EQ(items[2].code, 0x20);
  EXPECT_EQ(KeyChangeItems(false)[0].text, u"ｷｰ割付なし");
  const int a = FindKeyItem(items, 0x1001, 0);
  ASSERT_GE(a, 0);
  EXPECT_EQ(items[a].text, u"A");
  EXPECT_TRUE(KeyNeedsCtrl(items[a].code));
  // "A" keeps Ctrl whatever the box says; Shift adds 0x0400.
  EXPECT_EQ(ResultingKey(items[a].code, false, false), 0x1001);
  EXPECT_EQ(ResultingKey(items[a].code, true, true), 0x1401);
  EXPECT_EQ(ResultingKey(kNoKey, true, true), kNoKey);
  EXPECT_EQ(items.back().code, 0x1030);
  struct Case {
    uint16_t code;
    bool noModifiers, needsCtrl;
  } cases[] = {{0x14F, false, false}, {0x150, true, false}, {0x153, true, false}, {0x154, false, false},
               {0x0FFF, false, false}, {0x1000, false, true}, {0x101F, false, true}, {0x1020, false, false},
               {0x102F, false, false}, {0x1030, false, true}, {0x1039, false, true}, {0x103A, false, false}};
  for (const Case& c : cases) {
    EXPECT_EQ(KeyHasNoModifiers(c.code), c.noModifiers) << std::hex << c.code;
    EXPECT_EQ(KeyNeedsCtrl(c.code), c.needsCtrl) << std::hex << c.code;
  }
  // The item of a key with modifiers.
  EXPECT_EQ(items[FindKeyItem(items, 0x1521, 0)].code, 0x121);
}

TEST_F(KeyEditorTest, UnusedKeysAreFreeInTheCheckedStates) {
  const CKeyAssignList list = DefaultList();
  int states[kKeyStates] = {0, 1, 0, 1, 0, 0, 0, 0};
  const std::vector<uint16_t> keys = UnusedKeys(list, states);
  ASSERT_FALSE(keys.empty());
  for (uint16_t k : keys) EXPECT_FALSE(list.bIsKeyUsedInStates(k, states)) << std::hex << k;
  // Forms: a control character with Shift, never Ctrl-less; 0x150 without modifiers.
  EXPECT_EQ(std::count(keys.begin(), keys.end(), 0x0001), 0);
  EXPECT_EQ(std::count(keys.begin(), keys.end(), 0x150 | kKeyShift), 0);
  EXPECT_EQ(std::count(keys.begin(), keys.end(), 0x1401), list.bIsKeyUsedInStates(0x1401, states) ? 0 : 1);
  EXPECT_EQ(std::count(keys.begin(), keys.end(), 0x1521), list.bIsKeyUsedInStates(0x1521, states) ? 0 : 1);
}

TEST_F(KeyEditorTest, CaptureTable) {
  struct Case {
    int vk;
    bool shift, ctrl, alt;
    int table;
    bool taken;
    uint16_t full;
  } cases[] = {
      {0x22, false, false, false, 0, true, 0x161},  // Page Down, every table
      {0x22, false, false, false, 6, true, 0x161},
      {0x22, false, false, false, 8, true, 0x161},
      {0x22, true, true, false, 7, true, 0x1561},
      {'A', false, false, false, 6, true, 0x1001},  // Ctrl reported even when not held
      {'A', true, false, false, 6, true, 0x1401},
      {0xC0, false, false, false, 6, true, 0x1000},
      {0xDF, false, false, false, 6, true, 0x101F},
      {0xE2, false, false, false, 6, true, 0x101F},
      {0xE2, true, false, false, 8, true, 0x151},  // table 8: katakana, never Shift
      {0xF1, true, false, false, 6, true, 0x151},
      {0x20, true, false, false, 6, true, 0x420},
      {'0', false, false, false, 6, true, 0x1030},
      {'9', false, false, false, 6, true, 0x1039},
      {0x0D, false, false, false, 6, true, 0x10D},
      {0x70, false, false, false, 6, true, 0x121},
      {0x83, false, false, false, 6, true, 0x134},
      {0x84, false, false, false, 6, false, 0},
      {0x1D, false, false, false, 6, true, 0x16B},
      {0x1C, false, false, false, 6, true, 0x160},
      {0xF5, false, false, true, 6, true, 0x154},  // with Alt only this one
      {'A', false, false, true, 6, false, 0},
      {0x10, true, false, false, 6, false, 0},  // Shift alone
  };
  for (const Case& c : cases) {
    CapturedKey key;
    EXPECT_EQ(CaptureKey(c.vk, c.shift, c.ctrl, c.alt, c.table, &key), c.taken) << std::hex << c.vk;
    if (c.taken) {
      EXPECT_EQ(key.full(), c.full) << std::hex << c.vk << " table " << c.table;
    }
  }
  CapturedKey key;
  ASSERT_TRUE(CaptureKey('A', false, false, false, 6, &key));
  EXPECT_EQ(key.stringId, kStrCharFirst + 1);
}

TEST_F(KeyEditorTest, FunctionsOffered) {
  const uint16_t four[4] = {0x1001, 0x1002, 0x1003, 0x1004};
  const CKeyAssignList full = FullRowList(kCommitAll, kTypedState, four);
  int one[kKeyStates] = {};
  one[kTypedState] = 1;
  // A function whose row already holds four other keys is not offered; one of its own keys is.
  std::vector<int> funcs = KeyFuncCandidates(full, 0x1005, one);
  EXPECT_EQ(std::count(funcs.begin(), funcs.end(), kCommitAll), 0);
  EXPECT_NE(std::count(funcs.begin(), funcs.end(), kConvertNext), 0);
  funcs = KeyFuncCandidates(full, 0x1002, one);
  EXPECT_EQ(std::count(funcs.begin(), funcs.end(), kCommitAll), 1);
  // Valid in every checked state, in menu order.
  int two[kKeyStates] = {1, 1, 0, 0, 0, 0, 0, 0};
  funcs = KeyFuncCandidates(full, 0x1005, two);
  for (int f : funcs) EXPECT_TRUE(IsKeyFuncValid(0, f) && IsKeyFuncValid(1, f)) << f;
  EXPECT_TRUE(std::is_sorted(funcs.begin(), funcs.end(),
                             [](int a, int b) { return KeyFuncListPosition(a) < KeyFuncListPosition(b); }));
  // No state checked: nothing.
  const int none[kKeyStates] = {};
  EXPECT_TRUE(KeyFuncCandidates(full, 0x1005, none).empty());
}

TEST_F(KeyEditorTest, HeadingsAndTheirRanges) {
  const CKeyAssignList list = DefaultList();
  const int all[kKeyStates] = {1, 0, 0, 0, 0, 0, 0, 0};
  const std::vector<int> funcs = KeyFuncCandidates(list, 0x1234, all);
  const std::vector<KeyFuncHeading> headings = KeyFuncHeadings(funcs);
  ASSERT_FALSE(headings.empty());
  int start = -1;
  for (int h = 0; h < static_cast<int>(headings.size()); ++h) {
    if (std::u16string(KeyFuncCategoryName(headings[h].category)) == u"起動操作") start = h;
  }
  ASSERT_GE(start, 0);
  EXPECT_EQ(headings[start].firstPosition, 150);
  const int first = KeyFuncFirstInHeading(funcs, headings, start, 0);
  ASSERT_GE(first, 0);
  EXPECT_EQ(funcs[first], kHelp);
  EXPECT_EQ(KeyFuncHeadingOf(headings, kHelp), start);
  // Each listed function's heading holds it.
  for (int f : funcs) {
    const int h = KeyFuncHeadingOf(headings, f);
    EXPECT_EQ(KeyFuncCategory(KeyFuncListPosition(f)), headings[h].category) << f;
  }
  // The heading ranges start at the category's first position.
  const int firsts[8] = {0, 37, 55, 66, 73, 81, 141, 150};
  for (const KeyFuncHeading& h : headings) EXPECT_EQ(h.firstPosition, firsts[h.category]);
}

TEST_F(KeyEditorTest, ChangeAnswersApplied) {
  // 664: Ctrl+A in 入力中 for 変換/次候補, taken away from the function that held it.
  CKeyAssignList list = DefaultList();
  const uint32_t row = CKeyAssignList::SlotFunc(0, kConvertNext);
  const uint16_t before = list.nGetAssigned(0x1001, kTypedState, true);
  uint16_t values[kKeyStates] = {};
  values[kTypedState] = 0x1001;
  ApplyKeyChange(&list, row, values);
  EXPECT_EQ(list.nGetAssigned(0x1001, kTypedState, true), kConvertNext);
  EXPECT_EQ(list.nFindSlot(kConvertNext, 0x1001, kTypedState), 0);
  if (before != kNoKey && before != kConvertNext) {
    EXPECT_EQ(list.nFindSlot(before, 0x1001, kTypedState), -1);
  }
  KEYASSIGNIMAGE image;
  GetDefaultKeyTable(&image);
  ASSERT_EQ(list.bSave(&image), 1);
  bool found = false;
  for (int r = image.pairs[kTypedState].first; r < image.pairs[kTypedState].end; ++r) {
    if (image.rows[r].func == kConvertNext) found = image.rows[r].keys[0] == 0x1001;
  }
  EXPECT_TRUE(found);
  // "ｷｰ割付なし" in two states empties the slot in both.
  uint16_t none[kKeyStates] = {};
  none[kTypedState] = kNoKey;
  none[2] = kNoKey;
  ApplyKeyChange(&list, row, none);
  EXPECT_EQ(list.nGetAssigned(row, kTypedState, false), kNoKey);
  EXPECT_EQ(list.nGetAssigned(row, 2, false), kNoKey);

  // 666: the key moves to the chosen function in that state only.
  CKeyAssignList keys = DefaultList();
  ApplyFuncChangeState(&keys, 0x1001, kTypedState, kCommitAll);
  EXPECT_EQ(keys.nGetAssigned(0x1001, kTypedState, true), kCommitAll);
  EXPECT_EQ(std::count_if(keys.rows().begin(), keys.rows().end(),
                          [](const CKeyAssignList::Row& r) { return std::count(r.keys, r.keys + 4, 0x1001) > 0; }) >= 1,
            true);
}

TEST_F(KeyEditorTest, FuncChangeLeavesAFullRowAlone) {
  // 全文確定 holds four other keys in 入力中; the key F5 runs 変換/次候補 there and in 変換中.
  KEYASSIGNIMAGE t;
  std::memset(&t, 0xFF, sizeof t);
  const KEYSTATEPAIR pairs[kKeyStates] = {{0, 0}, {0, 2}, {2, 4}, {4, 4}, {4, 4}, {4, 4}, {4, 4}, {4, 4}};
  std::memcpy(t.pairs, pairs, sizeof pairs);
  const uint16_t f5 = 0x125;
  t.rows[0] = {{0x1001, 0x1002, 0x1003, 0x1004}, kCommitAll};
  t.rows[1] = {{f5, kNoKey, kNoKey, kNoKey}, kConvertNext};
  t.rows[2] = {{0x1001, kNoKey, kNoKey, kNoKey}, kCommitAll};
  t.rows[3] = {{f5, kNoKey, kNoKey, kNoKey}, kConvertNext};
  CKeyAssignList list;
  list.bLoad(t);
  const int checked[kKeyStates] = {0, 1, 1, 0, 0, 0, 0, 0};
  EXPECT_EQ(KeyFuncFullStates(list, f5, kCommitAll, checked), std::vector<int>{kTypedState});
  // The first checked state (where the function is full) decides the list: not offered there.
  const std::vector<int> offered = KeyFuncCandidates(list, f5, checked);
  EXPECT_EQ(std::count(offered.begin(), offered.end(), kCommitAll), 0);
  uint16_t values[kKeyStates];
  for (uint16_t& v : values) v = kNoKey;
  values[1] = kCommitAll;
  values[2] = kCommitAll;
  EXPECT_EQ(ApplyFuncChange(&list, f5, values), std::vector<int>{kTypedState});
  // 入力中: nothing moved, the four keys of 全文確定 stay; 変換中: F5 runs 全文確定 now.
  EXPECT_EQ(list.nGetAssigned(f5, kTypedState, true), kConvertNext);
  for (uint16_t k : {0x1001, 0x1002, 0x1003, 0x1004}) EXPECT_EQ(list.nGetAssigned(k, kTypedState, true), kCommitAll);
  EXPECT_EQ(list.nGetAssigned(f5, 2, true), kCommitAll);
  EXPECT_EQ(list.nFindSlot(kCommitAll, f5, 2), 1);
  EXPECT_EQ(list.pair(1).end - list.pair(1).first, 2);
}

TEST_F(KeyEditorTest, DeleteQuestion) {
  CKeyAssignList list = DefaultList();
  const uint32_t row = CKeyAssignList::SlotFunc(0, kConvertNext);
  for (int s = 0; s < kKeyStates; ++s) list.bRemove(row, 0, s, 0);
  ApplyKeyChangeState(&list, row, 0x1001, kTypedState);
  ApplyKeyChangeState(&list, row, 0x1002, 2);
  EXPECT_EQ(KeyDeleteQuestion(list, kFunctionView, row, kTypedState + 1),
            u"”変換/次候補”－ (入力中)”Ctrl+A”\n\nを削除します。よろしいですか？");
  EXPECT_EQ(KeyDeleteQuestion(list, kFunctionView, row, 0),
            u"”変換/次候補”－\n\n (入力中)”Ctrl+A”\n (変換中)”Ctrl+B”\n\nを削除します。よろしいですか？");
  EXPECT_EQ(KeyDeleteQuestion(list, kKeyView, 0x1001, kTypedState + 1),
            u"”Ctrl+A”－ (入力中)”変換/次候補”\n\nを削除します。よろしいですか？");
}

TEST_F(KeyEditorTest, RowAcrossViews) {
  CKeyAssignList list = DefaultList();
  ApplyKeyChangeState(&list, CKeyAssignList::SlotFunc(2, kConvertNext), 0x1001, 3);
  uint32_t target = 0;
  ASSERT_TRUE(KeyGridRowAcrossViews(list, kKeyView, 0x1001, 4, &target));
  EXPECT_EQ(target, CKeyAssignList::SlotFunc(list.nFindSlot(kConvertNext, 0x1001, 3), kConvertNext));
  ASSERT_TRUE(KeyGridRowAcrossViews(list, kFunctionView, target, 4, &target));
  EXPECT_EQ(target, 0x1001u);
  EXPECT_FALSE(KeyGridRowAcrossViews(list, kKeyView, 0x1001, 0, &target));
  EXPECT_FALSE(KeyGridRowAcrossViews(list, kKeyView, 0x1401, 4, &target));
}

}  // namespace
}  // namespace ovra::settings
