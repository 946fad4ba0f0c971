/*
 * Exercises the key assignment code end to end: the text form of a key table, the editable list
 * built from it, key names, the function catalogue, the export listing and the style file that
 * stores the table. Most tests start from one of two images, the 234-row default or a four-row
 * table whose contents the expected slots and row numbers depend on. Images go through
 * FormatKeyValue and ParseKeyValue as text, or through bLoad, edits and bSave as a list. The
 * selected key name table is shared state outside the list, so tests that depend on names call
 * SelectKeyNames first.
 */
#include "tools/settings/key_model.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

#include "platform/cp932.h"
#include "platform/profile.h"
#include "platform/tests/temp_dir.h"
#include "tools/settings/style_file.h"

namespace ovra::settings {
namespace {

// Turns expected text into CP932 bytes, the encoding in which the exported lines are compared, so
// lengths and padding below count bytes and not characters.
std::string Sjis(const std::u16string& s) { return platform::cp932::FromUtf16(s); }

// The image is not initialised here, so GetDefaultKeyTable has to fill it completely. Tests
// compare two separately built results byte by byte, and a byte left unset would make them differ
// at random.
KEYASSIGNIMAGE DefaultTable() {
  KEYASSIGNIMAGE t;
  GetDefaultKeyTable(&t);
  return t;
}

// Compares the raw bytes, rows beyond the last state's end included. Two images with the same
// assignments still differ if their unused rows were filled differently.
bool SameTable(const KEYASSIGNIMAGE& a, const KEYASSIGNIMAGE& b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

// A small table: state 0 rows 0-1, state 1 row 2, state 2 row 3, other states empty.
KEYASSIGNIMAGE SmallTable() {
  KEYASSIGNIMAGE t;
  // Unused rows stay at 0xFF bytes. The round-trip tests compare whole images, so this fill has to
  // match what ParseKeyValue leaves in the rows it does not read.
  std::memset(&t, 0xFF, sizeof t);
  // Each pair is a first row and an end row that is not included. An empty state repeats the
  // previous end, here {4, 4}, because the pairs have to run on without a gap even where there are
  // no rows.
  const KEYSTATEPAIR pairs[kKeyStates] = {{0, 2}, {2, 3}, {3, 4}, {4, 4},
                                          {4, 4}, {4, 4}, {4, 4}, {4, 4}};
  std::memcpy(t.pairs, pairs, sizeof pairs);
  t.rows[0] = {{0x0160, kNoKey, kNoKey, kNoKey}, 89};
  t.rows[1] = {{0x1031, 0x1032, kNoKey, kNoKey}, 65};
  // Key 0x010D sits under function 29 in both state 1 and state 2. The removal test needs this: a
  // key that still lives in another state decides whether an emptied row is kept.
  t.rows[2] = {{0x010D, kNoKey, kNoKey, kNoKey}, 29};
  t.rows[3] = {{0x010D, 0x0020, kNoKey, kNoKey}, 29};
  return t;
}

TEST(KeyModelTest, DefaultTableIsTheModules) {
  const KEYASSIGNIMAGE t = DefaultTable();
  const KEYSTATEPAIR want[kKeyStates] = {{0, 16},    {16, 53},   {53, 95},   {95, 145},
                                         {145, 180}, {180, 212}, {212, 220}, {220, 234}};
  for (int s = 0; s < kKeyStates; ++s) {
    EXPECT_EQ(t.pairs[s].first, want[s].first) << s;
    EXPECT_EQ(t.pairs[s].end, want[s].end) << s;
  }
  EXPECT_TRUE(KeyPairsHoldTogether(t.pairs));
  // Row 233 is the last one used, since state 7 ends at 234, and row 234 must already be empty.
  EXPECT_NE(t.rows[233].func, kNoKey);
  EXPECT_EQ(t.rows[234].func, kNoKey);
  // Every default row runs a function valid in its state.
  for (int s = 0; s < kKeyStates; ++s) {
    for (int r = t.pairs[s].first; r < t.pairs[s].end; ++r) {
      EXPECT_TRUE(IsKeyFuncValid(s, t.rows[r].func)) << "state " << s << " row " << r;
    }
  }
}

TEST(KeyModelTest, ValueRoundTripWithReservedWords) {
  const KEYASSIGNIMAGE t = DefaultTable();
  const std::string v = FormatKeyValue(t);
  // The head is 16 sets of two four-digit words, 16 * 8 = 128 characters. Each row is four keys
  // and a function, five words or 20 characters, so 234 rows give 128 + 4680 = 4808.
  EXPECT_EQ(v.size(), 128u + 234 * 20);
  EXPECT_EQ(v.substr(0, 8), "00000010");
  EXPECT_EQ(v.substr(40, 8), "00b400d4");                // state 5: 180-212
  EXPECT_EQ(v.substr(48, 64), std::string(64, 'f'));     // row sets 6-13
  EXPECT_EQ(v.substr(112, 16), "00d400dc00dc00ea");      // states 6 and 7
  EXPECT_EQ(v.find_first_of("ABCDEF"), std::string::npos);
  KEYASSIGNIMAGE back;
  // Zeroed and not 0xFF, so that the byte comparison below fails if the parser leaves unused rows
  // untouched.
  std::memset(&back, 0, sizeof back);
  ASSERT_EQ(ParseKeyValue(v, &back), 1);
  EXPECT_TRUE(SameTable(back, t));
}

TEST(KeyModelTest, SeparatorsReadAlike) {
  const KEYASSIGNIMAGE t = SmallTable();
  const std::string v = FormatKeyValue(t);
  // Separators anywhere outside the 64 reserved characters: between words and inside them.
  std::string spaced;
  for (size_t i = 0; i < v.size(); ++i) {
    // The reserved block covers characters 48 to 111, the eight sets between state 5 and state 6.
    // Separators are kept out of it because the reader counts its 64 characters as they come.
    if (i < 48 || i >= 112) {
      static const char kSeps[] = {' ', ',', '#', '/', '\t', '\x01', '\r'};
      // The separator changes with the position. As there are seven of them and words are four
      // characters long, each one turns up both between words and inside them.
      spaced += kSeps[i % sizeof kSeps];
    }
    spaced += v[i];
  }
  KEYASSIGNIMAGE back;
  ASSERT_EQ(ParseKeyValue(spaced, &back), 1);
  EXPECT_TRUE(SameTable(back, t));
  // Upper-case digits read too; the reserved characters are not looked at.
  std::string upper = v;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  // Upper-casing also turned the reserved f characters into F. They are then overwritten with x,
  // which is no hex digit, so the parse succeeds only if that block is skipped by length.
  upper.replace(48, 64, std::string(64, 'x'));
  ASSERT_EQ(ParseKeyValue(upper, &back), 1);
  EXPECT_TRUE(SameTable(back, t));
}

TEST(KeyModelTest, DamagedValuesAreRefusedWhole) {
  const KEYASSIGNIMAGE t = SmallTable();
  const std::string v = FormatKeyValue(t);
  std::string withNul = v;
  // Index 130 lies in the first row's first key, since rows start at 128. Index 140 below is the
  // first digit of that row's fourth key, and index 3 is the last digit of state 0's first row.
  withNul[130] = '\0';
  std::string withG = v;
  withG[140] = 'g';
  std::string withSemicolon = v;
  withSemicolon[3] = ';';
  struct Case {
    const char* what;
    std::string value;
  } const cases[] = {
      {"g in a row", withG},
      {"NUL before the end", withNul},
      {"other character in the pairs", withSemicolon},
      {"ends inside the pairs", v.substr(0, 100)},
      {"ends inside the rows", v.substr(0, v.size() - 1)},
      {"empty", ""},
  };
  for (const Case& c : cases) {
    // The image holds a valid table before the call, which lets the comparison show that a refused
    // value leaves no partly written pairs or rows behind.
    KEYASSIGNIMAGE image = DefaultTable();
    EXPECT_EQ(ParseKeyValue(c.value, &image), 0) << c.what;
    EXPECT_TRUE(SameTable(image, DefaultTable())) << c.what;
  }
}

// Builds a value from arbitrary pairs, broken ones included, followed by the given number of zero
// rows. The row count is separate from the pairs, so a case can supply enough rows and still fail
// on its pairs.
std::string WithPairs(const KEYSTATEPAIR pairs[kKeyStates], int rows) {
  KEYASSIGNIMAGE t;
  std::memset(&t, 0, sizeof t);
  // The size comes from t.pairs because the parameter is really a pointer, and sizeof on it would
  // give the pointer's size.
  std::memcpy(t.pairs, pairs, sizeof t.pairs);
  std::string v = FormatKeyValue(t);
  // FormatKeyValue writes rows only within the table; add enough rows of zeros.
  v.resize(128);
  v.append(static_cast<size_t>(rows) * 20, '0');
  return v;
}

// The first state starts at row 0, each state starts where the one before ended, no end is below
// its start, and the last end is at most 800. The 801 case supplies all 801 rows, so the limit
// refuses it and not a shortage of text. A state marked 0xffff, 0xffff is refused as well; an
// empty state has to repeat a row number.
TEST(KeyModelTest, PairsMustRunFromRowZeroWithoutGaps) {
  struct Case {
    const char* what;
    KEYSTATEPAIR pairs[kKeyStates];
    int rows;
    int ok;
  } const cases[] = {
      {"contiguous", {{0, 1}, {1, 2}, {2, 2}, {2, 2}, {2, 2}, {2, 2}, {2, 3}, {3, 3}}, 3, 1},
      {"up to 800", {{0, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 800}}, 800, 1},
      {"past 800", {{0, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 801}}, 801, 0},
      {"far past 800", {{0, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 0xfffe}},
       1, 0},
      {"not from 0", {{1, 2}, {2, 2}, {2, 2}, {2, 2}, {2, 2}, {2, 2}, {2, 2}, {2, 2}}, 2, 0},
      {"backwards", {{0, 2}, {2, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}}, 2, 0},
      {"gap", {{0, 1}, {2, 3}, {3, 3}, {3, 3}, {3, 3}, {3, 3}, {3, 3}, {3, 3}}, 3, 0},
      {"overlap", {{0, 2}, {1, 3}, {3, 3}, {3, 3}, {3, 3}, {3, 3}, {3, 3}, {3, 3}}, 3, 0},
      {"empty sets", {{0xffff, 0xffff}, {0, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}},
       1, 0},
  };
  for (const Case& c : cases) {
    KEYASSIGNIMAGE image = DefaultTable();
    EXPECT_EQ(ParseKeyValue(WithPairs(c.pairs, c.rows), &image), c.ok) << c.what;
    if (!c.ok) {
      EXPECT_TRUE(SameTable(image, DefaultTable())) << c.what;
    }
  }
}

TEST(KeyModelTest, DamagedValuesNeverBreakTheReader) {
  // Bit flips and truncations: the reader either refuses (image unchanged) or gives a table
  // whose pairs hold together.
  const std::string v = FormatKeyValue(DefaultTable());
  // The fixed seed gives the same 3000 damaged values on each run, so a failure can be repeated.
  std::mt19937 rng(36);
  for (int i = 0; i < 3000; ++i) {
    std::string d = v;
    const int flips = 1 + static_cast<int>(rng() % 4);
    for (int f = 0; f < flips; ++f) d[rng() % d.size()] ^= static_cast<char>(1 << (rng() % 8));
    // About a third of the values are also cut, to a length from 0 to one less than the full 4808
    // characters.
    if (rng() % 3 == 0) d.resize(rng() % d.size());
    // Starts from a different table than the one encoded in the text. If it started from the
    // default table, a refused value that had already written some default rows could go
    // unnoticed.
    KEYASSIGNIMAGE image = SmallTable();
    if (ParseKeyValue(d, &image)) {
      EXPECT_TRUE(KeyPairsHoldTogether(image.pairs));
    } else {
      EXPECT_TRUE(SameTable(image, SmallTable()));
    }
  }
}

// The steps build on each other, so their order matters. Function 89 starts with 0x0160 in slot 0,
// gains 0x1031 and 0x1032 from function 65, fills up with 0x1033, and ends as 0x0160, 0x1031,
// 0x1034, 0x1033.
TEST(KeyModelTest, AssignModes) {
  CKeyAssignList list;
  list.bLoad(SmallTable());
  // Mode 0: the key of another function in the state fails with 3 while the steal flag is off.
  EXPECT_EQ(list.bAssign(CKeyAssignList::SlotFunc(1, 89), 0x1031, 0, 0), 0);
  EXPECT_EQ(list.status(), CKeyAssignList::kKeyTaken);
  // With it on, the key moves and the emptied row... of 単語登録 keeps 0x1032, nothing emptied.
  list.SetStealMode(1);
  EXPECT_EQ(list.bAssign(CKeyAssignList::SlotFunc(1, 89), 0x1031, 0, 0), 1);
  EXPECT_EQ(list.status(), CKeyAssignList::kDone);
  EXPECT_EQ(list.nGetAssigned(0x1031, 0, true), 89);
  EXPECT_EQ(list.nFindSlot(65, 0x1031, 0), -1);
  EXPECT_EQ(list.nFindSlot(89, 0x1031, 0), 1);
  // Stealing the last key of a row keeps the emptied row.
  EXPECT_EQ(list.bAssign(CKeyAssignList::SlotFunc(2, 89), 0x1032, 0, 0), 1);
  EXPECT_EQ(list.pair(0).end, 2);
  // Function 65 has lost both keys but still has its row, so looking for the empty key finds its
  // first slot, 0. Without a row the search would have nothing to find.
  EXPECT_EQ(list.nFindSlot(65, kNoKey, 0), 0);

  // Mode 1 on a full row fails with 4; mode 2 overwrites the given slot.
  list.SetStealMode(0);
  // Mode 1 does not use the slot passed in: slot 0 is given and already holds 0x0160, and the key
  // goes to the free slot 3.
  EXPECT_EQ(list.bAssign(CKeyAssignList::SlotFunc(0, 89), 0x1033, 0, 1), 1);
  EXPECT_EQ(list.nFindSlot(89, 0x1033, 0), 3);
  EXPECT_EQ(list.bAssign(CKeyAssignList::SlotFunc(0, 89), 0x1034, 0, 1), 0);
  EXPECT_EQ(list.status(), CKeyAssignList::kSlotsFull);
  // The row is full, so a new key is refused, while 0x1033 is accepted because the row holds it
  // already.
  EXPECT_EQ(list.bCanTakeKey(89, 0x1034, 0), 0);
  EXPECT_EQ(list.bCanTakeKey(89, 0x1033, 0), 1);
  EXPECT_EQ(list.bAssign(CKeyAssignList::SlotFunc(2, 89), 0x1034, 0, 2), 1);
  EXPECT_EQ(list.nFindSlot(89, 0x1034, 0), 2);
  // Slot 2 held 0x1032 until mode 2 wrote 0x1034 over it, so that key now runs nothing in state 0.
  EXPECT_EQ(list.nGetAssigned(0x1032, 0, true), kNoKey);
  // Replacing a slot by the empty key: a row left empty goes when its old key is unused.
  CKeyAssignList empty;
  empty.bLoad(SmallTable());
  EXPECT_EQ(empty.bAssign(CKeyAssignList::SlotFunc(0, 89), kNoKey, 0, 0), 1);
  // The old key 0x0160 was used nowhere else, so the row is deleted and the row of function 65
  // moves up from index 1 to 0.
  EXPECT_EQ(empty.pair(0).end, 1);
  EXPECT_EQ(empty.rows()[0].func, 65);
  // Mode 1 with a key the row holds already changes nothing.
  EXPECT_EQ(list.bAssign(CKeyAssignList::SlotFunc(0, 89), 0x1034, 0, 1), 1);
  EXPECT_EQ(list.status(), CKeyAssignList::kDone);
}

TEST(KeyModelTest, NewRowsShiftTheLaterStates) {
  CKeyAssignList list;
  list.bLoad(SmallTable());
  // A function without a row in state 1: a new row after the state's last one.
  EXPECT_EQ(list.bAssign(CKeyAssignList::SlotFunc(2, 0), 0x0108, 1, 0), 1);
  EXPECT_EQ(list.status(), CKeyAssignList::kNewRow);
  EXPECT_EQ(list.pair(1).first, 2);
  EXPECT_EQ(list.pair(1).end, 4);
  EXPECT_EQ(list.pair(2).first, 4);
  EXPECT_EQ(list.pair(7).end, 5);
  EXPECT_EQ(list.rows()[3].func, 0);
  EXPECT_EQ(list.rows()[3].keys[2], 0x0108);
  EXPECT_EQ(list.rows()[3].keys[0], kNoKey);
  // Into an empty state (3), and into the empty last state.
  EXPECT_EQ(list.bAssign(CKeyAssignList::SlotFunc(0, 62), 0x0161, 3, 0), 1);
  EXPECT_EQ(list.pair(3).first, 5);
  EXPECT_EQ(list.pair(3).end, 6);
  EXPECT_EQ(list.pair(4).first, 6);
  // Key 0x010D already runs function 29 in states 1 and 2. That is no conflict, because keys are
  // compared within one state.
  EXPECT_EQ(list.bAssign(CKeyAssignList::SlotFunc(0, 109), 0x010D, 7, 0), 1);
  EXPECT_EQ(list.pair(7).first, 6);
  EXPECT_EQ(list.pair(7).end, 7);
  KEYASSIGNIMAGE out;
  std::memset(&out, 0xFF, sizeof out);
  ASSERT_EQ(list.bSave(&out), 1);
  EXPECT_TRUE(KeyPairsHoldTogether(out.pairs));
  EXPECT_EQ(out.rows[6].func, 109);
  // All states at once.
  CKeyAssignList all;
  all.bLoad(SmallTable());
  // State -1 means each of the eight states. None of them has a row for function 176, so the four
  // loaded rows grow by eight to twelve.
  EXPECT_EQ(all.bAssign(CKeyAssignList::SlotFunc(0, 176), 0x0121, -1, 0), 1);
  for (int s = 0; s < kKeyStates; ++s) EXPECT_EQ(all.nGetAssigned(0x0121, s, true), 176) << s;
  EXPECT_EQ(all.rows().size(), 12u);
}

TEST(KeyModelTest, RemoveKeepsRowsWhoseKeyLivesElsewhere) {
  CKeyAssignList list;
  list.bLoad(SmallTable());
  // Enter runs 全文確定 in states 1 and 2: removing it in state 1 keeps an empty row there.
  EXPECT_EQ(list.bRemove(CKeyAssignList::SlotFunc(0, 29), 0x010D, 1, 0), 1);
  EXPECT_EQ(list.pair(1).end, 3);
  EXPECT_EQ(list.nFindSlot(29, kNoKey, 1), 0);
  EXPECT_EQ(list.bIsKeyUsedInState(0x010D, 1), 0);
  EXPECT_EQ(list.bIsKeyUsedInState(0x010D, 2), 1);
  // Removing the last use of a key deletes the emptied row and moves the later states.
  EXPECT_EQ(list.bRemove(CKeyAssignList::SlotFunc(0, 89), 0x0160, 0, 0), 1);
  EXPECT_EQ(list.pair(0).end, 1);
  EXPECT_EQ(list.pair(1).first, 1);
  EXPECT_EQ(list.pair(2).first, 2);
  EXPECT_EQ(list.pair(7).end, 3);
  EXPECT_EQ(list.rows().size(), 3u);
  // By key, in every state.
  EXPECT_EQ(list.bRemove(0, 0x0020, -1, 1), 1);
  EXPECT_EQ(list.bIsKeyUsed(0x0020), 0);
  EXPECT_EQ(list.bIsKeyUsed(0x010D), 1);
  // Removing the empty key succeeds, although it is not an assignment.
  EXPECT_EQ(list.bRemove(0, kNoKey, -1, 1), 1);
  // With the steal flag on, emptied rows stay.
  CKeyAssignList steal;
  steal.bLoad(SmallTable());
  steal.SetStealMode(1);
  EXPECT_EQ(steal.bRemove(CKeyAssignList::SlotFunc(0, 89), 0x0160, 0, 0), 1);
  // The same removal deleted the row in the list above; here state 0 still ends at 2.
  EXPECT_EQ(steal.pair(0).end, 2);
}

TEST(KeyModelTest, QueriesOverStates) {
  CKeyAssignList list;
  list.bLoad(SmallTable());
  const int flags01[kKeyStates] = {1, 1, 0, 0, 0, 0, 0, 0};
  const int flags3[kKeyStates] = {0, 0, 0, 1, 0, 0, 0, 0};
  EXPECT_EQ(list.bIsKeyUsedInStates(0x0020, flags01), 0);
  EXPECT_EQ(list.bIsKeyUsedInStates(0x010D, flags01), 1);
  EXPECT_EQ(list.bIsKeyUsedInStates(0x010D, flags3), 0);
  // The table has many empty slots, but the empty key does not count as used in any state.
  EXPECT_EQ(list.bIsKeyUsedInState(kNoKey, -1), 0);
  EXPECT_EQ(list.bIsUnassigned(0x0121, true), 1);
  EXPECT_EQ(list.bIsUnassigned(0x010D, true), 0);
  // The flag tells whether the first argument is a key or a packed slot and function. For a slot,
  // one state is enough to make it assigned: slot 1 of function 29 is empty in state 1 but holds
  // 0x0020 in state 2. Slot 2 is empty in both.
  EXPECT_EQ(list.bIsUnassigned(CKeyAssignList::SlotFunc(1, 29), false), 0);  // slot 1 state 2
  EXPECT_EQ(list.bIsUnassigned(CKeyAssignList::SlotFunc(2, 29), false), 1);
  EXPECT_EQ(list.bIsSettable(0x010D, true), 1);
  // 日本語入力ON/OFF (89) is valid in every state but 7 and has no row beyond state 0.
  EXPECT_EQ(list.bIsSettable(CKeyAssignList::SlotFunc(0, 89), false), 1);
  SelectKeyNames(7);  // 0x0160 has no name on the 101 keyboard
  // The assignment itself has not changed. A lookup by slot reports a key without a name in the
  // selected table as no key, and the same call returns 0x0160 once table 1 is selected.
  EXPECT_EQ(list.nGetAssigned(CKeyAssignList::SlotFunc(0, 89), 0, false), kNoKey);
  SelectKeyNames(1);
  EXPECT_EQ(list.nGetAssigned(CKeyAssignList::SlotFunc(0, 89), 0, false), 0x0160);
}

TEST(KeyModelTest, SaveRefusesMissingRows) {
  CKeyAssignList list;
  KEYASSIGNIMAGE t = SmallTable();
  list.bLoad(t);
  list.RemoveAll();
  KEYASSIGNIMAGE out = t;
  // Once RemoveAll has run, saving and assigning both fail with kRowMissing. Mode 1 gives no way
  // round this by adding a row.
  EXPECT_EQ(list.bSave(&out), 0);
  EXPECT_EQ(list.status(), CKeyAssignList::kRowMissing);
  EXPECT_EQ(list.bAssign(CKeyAssignList::SlotFunc(0, 8), 0x20, 0, 1), 0);
  EXPECT_EQ(list.status(), CKeyAssignList::kRowMissing);
}

// The same code is named differently by each table, or not at all. Modifiers are bits in the code:
// 0x1000 prints as Ctrl and 0x0400 as Shift, so 0x1420 is the space key 0x0020 with both, and
// Shift comes first in the text.
TEST(KeyModelTest, KeyNames) {
  struct Case {
    int table;
    uint16_t key;
    int ok;
    std::u16string name;
  } const cases[] = {
      {1, 0x0150, 1, u"ひらがな"}, {2, 0x0150, 1, u"ひらがな"}, {3, 0x0150, 1, u"ひらがな"},
      {5, 0x0150, 1, u"ひらがな"}, {6, 0x0150, 1, u"ひらがな"}, {0, 0x0150, 0, u""},
      {4, 0x0150, 0, u""},        {7, 0x0150, 0, u""},        {8, 0x0150, 1, u"かな"},
      {7, 0x0160, 0, u""},        {7, 0x016B, 0, u""},        {1, 0x0160, 1, u"変換"},
      {1, 0x0420, 1, u"Shift+ｽﾍﾟｰｽ"}, {0, 0x1420, 1, u"SHIFT+CTRL+ｽﾍﾟｰｽ"},
      {8, 0x1420, 1, u"ｼﾌﾄ+制御+ｽﾍﾟｰｽ"}, {3, 0x1121, 1, u"CTRL+PF1"}, {2, 0x0546, 1, u"SHIFT+実行"}, {4, 0x1000, 1, u"Ctrl+@"}, {4, 0x101C, 1, u"Ctrl+\\"},
      {4, 0x1030, 1, u"Ctrl+0"},  {4, 0x1439, 1, u"Shift+Ctrl+9"}, {1, 0x012C, 1, u"F12"},
      {7, 0x012D, 0, u""},        {2, 0x0130, 1, u"PF16"},    {0, 0x012F, 1, u"vf･5"},
      {8, 0x0121, 1, u"f･1"},     {6, 0x0154, 1, u"ﾛｰﾏ字"},   {5, 0x016C, 1, u"漢字"},
      {1, 0x0170, 0, u""},        {1, kNoKey, 1, u""},        {4, 0x1108, 1, u"Ctrl+BackSpace"},
  };
  for (const Case& c : cases) {
    SelectKeyNames(c.table);
    // The old text shows that a failed call also clears the name. The empty key differs from a
    // failure only in its result: its name is empty too, but the call returns 1.
    std::u16string name = u"junk";
    EXPECT_EQ(FormatKeyName(c.key, &name), c.ok) << std::hex << c.key << " table " << c.table;
    EXPECT_EQ(name, c.name) << std::hex << c.key << " table " << c.table;
  }
  // Every offered key of the 106 table but the ones it does not name formats.
  SelectKeyNames(6);
  int named = 0;
  for (uint16_t key : OfferedKeyCodes()) {
    std::u16string name;
    // Adds the 0 or 1 result, so this counts the keys that have a name. Of 261 offered codes 205
    // are named; the other 56 are 14 keys in four variants each.
    named += FormatKeyName(key, &name);
  }
  EXPECT_EQ(OfferedKeyCodes().size(), 4u + 42 * 4 + 5 + 64 + 20);
  // Space, 28 named non-character keys with their four variants, the five Japanese keys, Ctrl
  // with the control characters and digits.
  EXPECT_EQ(named, 4 + 4 * 28 + 5 + 64 + 20);
}

// A settings value that is known decides by itself: 1280 gives table 2 even with type 0. For
// 0xFFFF and 16 the keyboard type and subtype decide, so type 7 with subtype 1280 also gives 2,
// while type 4 with the same subtype falls back to table 6.
TEST(KeyModelTest, KeyboardTypeChoosesTheNames) {
  struct Case {
    int settings, type, subtype, index;
  } const cases[] = {
      {3329, 0, 0, 0}, {3332, 0, 0, 0}, {3, 0, 0, 1},    {4, 0, 0, 1},     {1280, 0, 0, 2},
      {1281, 0, 0, 3}, {1, 0, 0, 4},    {13, 0, 0, 5},   {15, 0, 0, 5},    {2, 0, 0, 6},
      {3333, 0, 0, 6}, {0, 0, 0, 7},    {3335, 0, 0, 8}, {0xFFFF, 7, 1280, 2},
      {0xFFFF, 7, 0x0D99, 0}, {0xFFFF, 7, 0x0E01, 6}, {0xFFFF, 4, 1280, 6}, {16, 7, 3, 1},
      {12, 0, 0, 6},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(KeyNameTableIndex(c.settings, c.type, c.subtype), c.index)
        << c.settings << " " << c.type << " " << c.subtype;
  }
}

TEST(KeyModelTest, Catalogue) {
  int counts[8] = {};
  for (int p = 0; p < 160; ++p) {
    // Positions and function codes are different numbers. KeyFuncListPosition takes a code,
    // whereas KeyFuncCategory and KeyFuncName take a position. Getting each position back also
    // proves that no function is listed twice.
    EXPECT_EQ(KeyFuncListPosition(KeyFuncAtPosition(p)), p);
    ++counts[KeyFuncCategory(p)];
  }
  const int want[8] = {37, 18, 11, 7, 8, 60, 9, 10};
  for (int c = 0; c < 8; ++c) EXPECT_EQ(counts[c], want[c]) << c;
  EXPECT_EQ(KeyFuncListPosition(8), 0);
  EXPECT_EQ(KeyFuncListPosition(189), 159);
  EXPECT_EQ(KeyFuncListPosition(188), 158);
  EXPECT_EQ(KeyFuncListPosition(0), 47);
  for (int unlisted : {33, 66, 83, 85, 86, 91, 96, 101, 104, 105, 107, 125, 126, 136, 140, 156,
                       157, 164, 177, 181, 185, 187, 190, 226, 255}) {
    EXPECT_EQ(KeyFuncListPosition(unlisted), -1) << unlisted;
  }
  EXPECT_EQ(std::u16string(KeyFuncName(159)), u"AI辞書ﾄﾚｰﾅｰ");
  // The first category has 37 entries at positions 0 to 36, so position 37 opens the second one.
  EXPECT_EQ(std::u16string(KeyFuncCategoryName(KeyFuncCategory(37))), u"文字編集、確定、取消操作");
  struct Valid {
    int state, func;
    bool valid;
  } const valid[] = {{0, 31, true},   {0, 33, false}, {0, 231, true}, {0, 229, false},
                     {1, 0, true},    {1, 48, false}, {2, 1, true},   {2, 0, false},
                     {3, 95, true},   {3, 96, false}, {4, 176, true}, {4, 10, false},
                     {5, 50, true},   {5, 51, false}, {6, 189, true}, {6, 31, false},
                     {7, 229, true},  {7, 230, false}, {7, 104, true}, {-1, 0, false},
                     {8, 0, false}};
  // Being valid and being listed are separate: function 104 has no list position but is valid in
  // state 7. States outside 0 to 7 accept no function.
  for (const Valid& v : valid) {
    EXPECT_EQ(IsKeyFuncValid(v.state, v.func), v.valid) << v.state << " " << v.func;
  }
}

TEST(KeyModelTest, ExportLines) {
  SelectKeyNames(1);
  KEYASSIGNIMAGE t = SmallTable();
  // State 0 holds 日本語入力ON/OFF (list position 81) and 単語登録 (82); state 1 an empty row.
  t.rows[1] = {{0x0121, kNoKey, 0x1420, kNoKey}, 65};
  t.rows[2] = {{kNoKey, kNoKey, kNoKey, kNoKey}, 29};
  const std::vector<std::string> lines = KeyExportLines(t);
  // The name, with its four leading spaces, is padded to 35 bytes and each key to 20 bytes inside
  // its brackets. 日本語入力ON/OFF takes 16 bytes, leaving 35 - 4 - 16 = 15 spaces, and half-width kana
  // count one byte each. A row without keys ends after its name, unpadded.
  const std::vector<std::string> want = {
      Sjis(u"キー設定="),
      Sjis(u"[1]  文字未入力"),
      "    " + Sjis(u"日本語入力ON/OFF") + std::string(35 - 4 - 16, ' ') + "[" + Sjis(u"変換") +
          std::string(16, ' ') + "]",
      "    " + Sjis(u"単語登録") + std::string(35 - 4 - 8, ' ') + "[F1" + std::string(18, ' ') +
          "]" + "[" + Sjis(u"Shift+Ctrl+ｽﾍﾟｰｽ") + std::string(4, ' ') + "]",
      Sjis(u"[2]  入力中"),
      "    " + Sjis(u"全文確定"),
      Sjis(u"[3]  変換中"),
      "    " + Sjis(u"全文確定") + std::string(35 - 4 - 8, ' ') + "[Enter" + std::string(15, ' ') +
          "]" + "[" + Sjis(u"ｽﾍﾟｰｽ") + std::string(15, ' ') + "]",
      Sjis(u"[4]  次候補表示中"),
      Sjis(u"[5]  全候補表示中"),
      Sjis(u"[6]  文節区切り直し中"),
      Sjis(u"[7]  半角入力"),
      Sjis(u"[8]  記号入力"),
  };
  // Stops the test on a different count, since the loop below indexes both vectors.
  ASSERT_EQ(lines.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) EXPECT_EQ(lines[i], want[i]) << i;
  // Rows sort by menu position: 手書き文字入力 before AI辞書ﾄﾚｰﾅｰ, unlisted functions last.
  KEYASSIGNIMAGE u = SmallTable();
  u.rows[0] = {{0x0121, kNoKey, kNoKey, kNoKey}, 189};
  u.rows[1] = {{0x0122, kNoKey, kNoKey, kNoKey}, 33};
  KEYASSIGNIMAGE v = u;
  // Row 2 moves from state 1 to state 0, so state 1 becomes empty at 3 and the pairs still run on.
  // State 0 now holds functions 189, 33 and 188 at positions 159, -1 and 158, which export as 188,
  // 189, 33: the -1 sorts last, not first.
  v.pairs[0] = {0, 3};
  v.pairs[1] = {3, 3};
  v.pairs[2] = {3, 4};
  v.rows[2] = {{0x0123, kNoKey, kNoKey, kNoKey}, 188};
  const std::vector<std::string> sorted = KeyExportLines(v);
  EXPECT_NE(sorted[2].find(Sjis(u"手書き文字入力")), std::string::npos);
  EXPECT_NE(sorted[3].find(Sjis(u"AI辞書ﾄﾚｰﾅｰ")), std::string::npos);
  EXPECT_EQ(sorted[4].substr(0, 35), std::string(35, ' '));  // 33 has no name
}

TEST(KeyModelTest, StyleFileReadAndWrite) {
  platform_test::TempDir dir;
  const std::u16string style = dir.File("A.STY");
  const std::u16string other = dir.File("B.STY");
  KEYASSIGNIMAGE t = SmallTable();
  // Not a style file yet: refused both ways.
  EXPECT_EQ(bWriteKeyTable(t, style), 0);
  KEYASSIGNIMAGE image = DefaultTable();
  EXPECT_EQ(bReadKeyTable(&image, style), 0);
  // The identity has to be written before the table, because bWriteKeyTable refuses a file that is
  // not a current style file.
  ASSERT_EQ(bWriteStyleIdentity(style), 1);
  EXPECT_EQ(bIsStyleFile(style), 1);
  EXPECT_EQ(bReadKeyTable(&image, style), 0);  // no table yet
  ASSERT_EQ(bWriteKeyTable(t, style), 1);
  ASSERT_EQ(bReadKeyTable(&image, style), 1);
  EXPECT_TRUE(SameTable(image, t));
  // The value is the unbroken form.
  platform::ProfileDocument doc;
  ASSERT_TRUE(platform::Ok(doc.Load(style)));
  std::u16string value;
  ASSERT_TRUE(doc.GetString(u"カスタマイズ", u"キー", &value));
  // The stored text must equal the formatter's output exactly; a value with separators would still
  // parse but fail here.
  EXPECT_EQ(platform::cp932::FromUtf16(value), FormatKeyValue(t));
  // An identity of another version is no current style.
  ASSERT_TRUE(platform::Ok(platform::WriteProfileString(u"環境", u"IDCode", u"OVRASTYLE12", other)));
  ASSERT_TRUE(platform::Ok(platform::WriteProfileString(u"環境", u"Version", u"4.00", other)));
  EXPECT_EQ(bIsStyleFile(other), 0);
  EXPECT_EQ(nGetOldStyleVersion(other), 12);
  EXPECT_EQ(nGetOldStyleVersion(style), 0);
}

// A current style needs the OVRASTYLE prefix in this exact case and the version 5.00 exactly; what
// follows the prefix may be missing or longer. An old style needs a matching number and version:
// 11 with 3.00 gives 11, but 11 with 2.00 gives 0.
TEST(KeyModelTest, StyleIdentity) {
  platform_test::TempDir dir;
  struct Case {
    const char16_t* id;
    const char16_t* version;
    int style, old;
  } const cases[] = {
      {u"OVRASTYLE13", u"5.00", 1, 0},   {u"OVRASTYLE13xyz", u"5.00", 1, 0},
      {u"OVRASTYLE", u"5.00", 1, 0},     {u"OVRASTYLE13x", u"5.0", 0, 0},
      {u"ovrastyle13", u"5.00", 0, 0},   {u"OVRASTYL", u"5.00", 0, 0},
      {u"OVRA9", u"1.00", 0, 9},         {u"OVRASTYLE10", u"2.00", 0, 10},
      {u"OVRASTYLE11", u"3.00", 0, 11},  {u"OVRASTYLE11", u"2.00", 0, 0},
  };
  int n = 0;
  for (const Case& c : cases) {
    // Each case gets its own file, so no entry from an earlier case can affect the result.
    const std::u16string path = dir.File(("S" + std::to_string(n++) + ".STY").c_str());
    platform::WriteProfileString(u"環境", u"IDCode", c.id, path);
    platform::WriteProfileString(u"環境", u"Version", c.version, path);
    EXPECT_EQ(bIsStyleFile(path), c.style) << platform::cp932::FromUtf16(c.id);
    EXPECT_EQ(nGetOldStyleVersion(path), c.old) << platform::cp932::FromUtf16(c.id);
  }
  EXPECT_EQ(bIsStyleFile(dir.File("MISSING.STY")), 0);
}

// The width is an upper limit: text that ends early gives the digits it has, so 12 read with width
// 4 is 0x12. No digit at the position, or another character inside the field, gives -1.
TEST(KeyModelTest, HexFields) {
  const struct {
    const char* text;
    size_t pos;
    int width;
    int value;
  } cases[] = {{"ffff", 0, 4, 0xFFFF}, {"00A0", 0, 4, 0xA0}, {"12", 0, 4, 0x12},
               {"", 0, 4, -1},         {"12g4", 0, 4, -1},   {"ab", 2, 2, -1},
               {"x1f", 1, 2, 0x1F},    {"7fffffff", 0, 8, 0x7FFFFFFF}};
  for (const auto& c : cases) {
    EXPECT_EQ(nParseHexField(c.text, c.pos, c.width), c.value) << c.text;
  }
  // There is no room for a terminator, so the string below is built with an explicit length. Only
  // the low byte is written: 0x1AB gives ab.
  char out[2];
  FormatHexByte(out, 0x1AB);
  EXPECT_EQ(std::string(out, 2), "ab");
}

// A table value comes back as the product's buffer holds it: cut to one byte less than the
// buffer, with its full length.
TEST(KeyModelTest, StyleTableValuesAsTheBufferHoldsThem) {
  platform::ProfileDocument doc;
  doc.SetString(kStyleTableSection, u"キー", u"0123456789");
  // A buffer of 11 holds all ten characters, one of 10 holds nine, and one of 1 holds none, yet
  // the length stays 10 each time. A length greater than the value's size therefore shows that it
  // was cut. A missing key gives an empty value and length 0.
  const struct {
    const char16_t* key;
    size_t size;
    bool found;
    std::string value;
    size_t length;
  } cases[] = {
      {u"キー", 11, true, "0123456789", 10}, {u"キー", 10, true, "012345678", 10},
      {u"キー", 1, true, "", 10},
      {u"ローマ字", 10, false, "", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Sjis(c.key) + " " + std::to_string(c.size));
    std::string value;
    size_t length = 0;
    EXPECT_EQ(ReadStyleTable(doc, c.key, c.size, &value, &length), c.found);
    EXPECT_EQ(value, c.value);
    EXPECT_EQ(length, c.length);
  }
}

}  // namespace
}  // namespace ovra::settings
