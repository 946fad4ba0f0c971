/*
 * Drives the converters that carry the key, romaji and colour tables of older style files,
 * versions 8 to 12, into a current style file. Most tests follow one path: the fixtures write an
 * old file, Destination makes a new file holding just its identity, a converter is called with
 * both paths and the source's version, and the result is read back as raw text or through the
 * table readers. Converters answer 1 or 0, and many tests also check what a 0 leaves behind in the
 * destination. The later tests go up a level, to the whole run, the checks of the request and the
 * guess of a source, with a fake host recording what the user would be told. Tests share no state,
 * since each works in a folder of its own.
 */
#include "tools/settings/style_convert.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/cp932.h"
#include "platform/file.h"
#include "platform/profile.h"
#include "platform/tests/temp_dir.h"
#include "tools/settings/romaji_model.h"
#include "tools/settings/style_file.h"
#include "tools/settings/tests/old_files.h"

namespace ovra::settings {
namespace {

namespace fx = fixtures;

std::u16string U(const std::string& s) { return platform::cp932::ToUtf16(s); }
std::string Sjis(const std::u16string& s) { return platform::cp932::FromUtf16(s); }

std::string Value(const std::u16string& path, const char16_t* key) {
  return platform::cp932::FromUtf16(
      platform::GetProfileString(kStyleTableSection, key, u"<none>", path));
}

// A fresh destination with its identity, as the run makes it.
std::u16string Destination(const platform_test::TempDir& dir, const char* name) {
  const std::u16string path = dir.File(name);
  // Some tests use one destination name twice. Without the delete, a value converted in an earlier
  // pass would still be there and hide a converter that wrote nothing, as with DBIG.STY in the
  // colour test.
  platform::DeleteFile(path);
  EXPECT_TRUE(bWriteStyleIdentity(path));
  return path;
}

std::unique_ptr<KEYASSIGNIMAGE> ConvertedKeys(const std::u16string& path) {
  auto image = std::make_unique<KEYASSIGNIMAGE>();
  // Goes through the reader's own checks, so a converted table that breaks the format's rules
  // fails here and not just in a later comparison. The failure doesn't stop the test, and the
  // caller still gets an image.
  EXPECT_TRUE(bReadKeyTable(image.get(), path));
  return image;
}

// The keys of a function's row in a state, empty columns left out; nullopt-like "none" when the
// function has no row.
std::vector<uint16_t> RowKeys(const KEYASSIGNIMAGE& t, int func, int state, bool* hasRow = nullptr) {
  if (hasRow) *hasRow = false;
  // A state's rows are the half-open range first to end in the one row array that the states
  // share; equal bounds mean a state without rows.
  for (int r = t.pairs[state].first; r < t.pairs[state].end; ++r) {
    if (t.rows[r].func != func) continue;
    if (hasRow) *hasRow = true;
    std::vector<uint16_t> keys;
    for (uint16_t k : t.rows[r].keys) {
      if (k != kNoKey) keys.push_back(k);
    }
    // The first row with the function ends the search, so a second row for it in the same state
    // would go unseen.
    return keys;
  }
  // The same empty list comes back for a row whose columns are all empty. A caller that must tell
  // the two apart passes hasRow.
  return {};
}

// Searches by key where RowKeys searches by function. On a miss *func keeps the caller's value, so
// it may be read only after true; with a key held twice, the lowest row wins.
bool KeyAnywhere(const KEYASSIGNIMAGE& t, int state, uint16_t key, int* func) {
  for (int r = t.pairs[state].first; r < t.pairs[state].end; ++r) {
    for (uint16_t k : t.rows[r].keys) {
      if (k == key) {
        *func = t.rows[r].func;
        return true;
      }
    }
  }
  return false;
}

// 255 means that the set does not carry the function. The number has to be looked up per set
// because one new number can have different origins: 10 in set 3 comes from old 10, but in set 2
// from old 125, while old 10 is dropped there.
TEST(StyleConvertTest, OldFunctionsAreRenumberedPerSet) {
  struct Case {
    int func, set, expected;
  } const cases[] = {
      {1, 1, 1},     {1, 2, 255},   {10, 2, 255},  {10, 3, 10},  {8, 3, 255},   {9, 3, 255},
      {8, 2, 8},     {59, 3, 8},    {59, 2, 255},  {61, 3, 9},   {61, 1, 255},  {125, 2, 10},
      {125, 3, 255}, {126, 2, 1},   {126, 0, 255}, {130, 1, 30}, {130, 2, 51},  {130, 0, 51},
      {85, 1, 255},  {86, 3, 255},  {89, 0, 255},  {104, 7, 255}, {105, 1, 255}, {177, 0, 255},
      {181, 0, 255}, {224, 1, 255}, {238, 1, 255}, {223, 1, 223}, {239, 1, 239}, {60, 1, 60},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RenumberOldKeyFunction(c.func, c.set), c.expected) << c.func << " in set " << c.set;
  }
}

TEST(StyleConvertTest, OldSlotsMoveIntoFunctions) {
  // Slots of two keys; the values name the slot so that a key's origin shows.
  std::map<int, std::pair<uint16_t, uint16_t>> slots;
  for (int n : {0, 8, 9, 35, 37, 59, 60, 80, 105, 124, 138, 139, 168, 169, 194, 197, 200, 207, 210}) {
    // Slot 35 is 0x23, so it holds 0x1023 and 0x2023: the low byte gives the slot and the high
    // digit tells the first key from the second.
    slots[n] = {static_cast<uint16_t>(0x1000 + n), static_cast<uint16_t>(0x2000 + n)};
  }
  slots[9] = {0xFFFF, 0x2009};  // an empty key is skipped when packing
  OldFunctionKeys keys;
  // A slot is two keys of four hex digits, so 1792 digits make 224 slots, numbered 0 to 223.
  ASSERT_TRUE(RemapOldKeySlots(fx::SlotKeyTable(slots, 1792), &keys));
  using K = std::vector<uint16_t>;
  // Slots and functions are numbered differently. Slot 124 lands in function 105, 138 in 118 and
  // 194 in 178, and some slots are merged: 9 goes into 8, 60 into 59, 169 into 168. A merged
  // slot's own number is then expected to be empty as a function. Slot 9 offers one real key,
  // which follows directly after slot 8's two, so function 8 ends with one free column.
  struct Case {
    int func;
    K expected;
  } const cases[] = {
      {0, {0x1000, 0x2000, 0xFFFF, 0xFFFF}},
      {8, {0x1008, 0x2008, 0x2009, 0xFFFF}},
      {9, {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF}},
      // Slot 35, then 80, then 37 while there is room: slot 37 is left out.
      {35, {0x1023, 0x2023, 0x1050, 0x2050}},
      {37, {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF}},
      {80, {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF}},
      {59, {0x103B, 0x203B, 0x103C, 0x203C}},
      {60, {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF}},
      {105, {0x107C, 0x207C, 0xFFFF, 0xFFFF}},
      {124, {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF}},
      {118, {0x108A, 0x208A, 0xFFFF, 0xFFFF}},
      {119, {0x108B, 0x208B, 0xFFFF, 0xFFFF}},
      {168, {0x10A8, 0x20A8, 0x10A9, 0x20A9}},
      {169, {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF}},
      {178, {0x10C2, 0x20C2, 0xFFFF, 0xFFFF}},
      {181, {0x10C5, 0x20C5, 0xFFFF, 0xFFFF}},
      {194, {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF}},
      {200, {0x10C8, 0x20C8, 0xFFFF, 0xFFFF}},
      {207, {0x10CF, 0x20CF, 0xFFFF, 0xFFFF}},
      {208, {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF}},
      {210, {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF}},  // old slots 208-223 are not read
  };
  for (const Case& c : cases) {
    // Compares all four columns, empty ones included, so the packing order is checked as well as
    // the set of keys.
    EXPECT_EQ(K(keys.keys[c.func], keys.keys[c.func] + 4), c.expected) << "function " << c.func;
  }
  // Slot 37 reaches function 35 when slots 35 and 80 leave room.
  slots.erase(80);
  // The same keys object is filled again. The expected row has no trace of slot 80's 0x1050, so a
  // call must replace the earlier result and not add to it.
  ASSERT_TRUE(RemapOldKeySlots(fx::SlotKeyTable(slots, 1792), &keys));
  EXPECT_EQ(K(keys.keys[35], keys.keys[35] + 4), (K{0x1023, 0x2023, 0x1025, 0x2025}));
  // Only the two lengths of the old layout are taken.
  for (size_t digits : {1272u, 1288u, 1300u, 1784u, 1800u, 0u}) {
    // 1272 and 1288 are one slot of eight digits below and above 1280, and 1784 and 1800 the same
    // around 1792, so a length test by range or by rounding would be caught.
    EXPECT_FALSE(RemapOldKeySlots(std::string(digits, 'f'), &keys)) << digits;
  }
}

TEST(StyleConvertTest, ShortVersion9KeyTableConvertsLikeTheFullOne) {
  platform_test::TempDir dir;
  // 1280 digits hold 160 slots, so 159 is the last one the short table has. Including it checks
  // that the short form is read to its very end.
  const std::map<int, std::pair<uint16_t, uint16_t>> slots = {
      {0, {0x0108, 0xFFFF}}, {8, {0x0020, 0x0160}}, {29, {0x010D, 0xFFFF}}, {159, {0x0121, 0x0122}}};
  const std::u16string shortSrc = dir.File("SHORT.SET"), fullSrc = dir.File("FULL.SET");
  fx::WriteOldStyle(shortSrc, 9, {{u"キー", U(fx::SlotKeyTable(slots, 1280))}});
  fx::WriteOldStyle(fullSrc, 9, {{u"キー", U(fx::SlotKeyTable(slots, 1792))}});
  const std::u16string a = Destination(dir, "A.STY"), b = Destination(dir, "B.STY");
  EXPECT_EQ(nConvertKeyTable(kConvertBufferSize, shortSrc, a, 9), 1);
  EXPECT_EQ(nConvertKeyTable(kConvertBufferSize, fullSrc, b, 9), 1);
  // Comparing the written text covers the whole table at once: pairs, rows, empty columns and the
  // keys added by the fix-ups.
  EXPECT_EQ(Value(a, u"キー"), Value(b, u"キー"));
  auto keys = ConvertedKeys(a);
  // Function 29 (全文確定) in the input state; slot 8's keys in function 8 (変換/次候補).
  EXPECT_EQ(RowKeys(*keys, 29, 1), std::vector<uint16_t>{0x010D});
  EXPECT_EQ(RowKeys(*keys, 8, 1), (std::vector<uint16_t>{0x0020, 0x0160}));

  // A length of neither kind is no key table.
  const std::u16string bad = dir.File("BAD.SET");
  fx::WriteOldStyle(bad, 9, {{u"キー", U(std::string(1300, 'f'))}});
  const std::u16string c = Destination(dir, "C.STY");
  // A refused table leaves the destination without the key, so a reader falls back as for any
  // missing value instead of meeting half a table.
  EXPECT_EQ(nConvertKeyTable(kConvertBufferSize, bad, c, 9), 0);
  EXPECT_EQ(Value(c, u"キー"), "<none>");
}

TEST(StyleConvertTest, OldFunction130LandsAs30InSetOneAnd51WhereASetAdmitsIt) {
  platform_test::TempDir dir;
  const std::u16string src = dir.File("V10.STY");
  // One old function with one key is enough, because the old table has no states: the converter
  // spreads it over the states, and the same key can end up under a different function number in
  // each.
  fx::WriteOldStyle(src, 10, {{u"キー", U(fx::FunctionKeyTable({{130, {0x1041}}}))}});
  const std::u16string dst = Destination(dir, "NEW.STY");
  ASSERT_EQ(nConvertKeyTable(kConvertBufferSize, src, dst, 10), 1);
  auto keys = ConvertedKeys(dst);
  struct Case {
    int state, func;  // -1: the key is nowhere in the state
  } const cases[] = {{0, -1}, {1, 30}, {2, 51}, {3, 51}, {4, 51}, {5, -1}, {6, -1}, {7, -1}};
  for (const Case& c : cases) {
    // Just a start value. It is ignored on a miss, where the comparison below uses -1 instead,
    // since 0 is itself a function number.
    int func = 0;
    const bool found = KeyAnywhere(*keys, c.state, 0x1041, &func);
    // State 0 shows that renumbering is not the last word: 130 becomes 51 in set 0, yet the key is
    // nowhere in that state, because a row is also subject to what the set admits.
    EXPECT_EQ(found ? func : -1, c.func) << "state " << c.state;
  }
}

TEST(StyleConvertTest, FunctionsGetRowsOnlyInTheSetsThatAdmitThem) {
  platform_test::TempDir dir;
  const std::u16string src = dir.File("V11.STY");
  // 165 and 229 carry one distinct key each and all other functions are empty, so a key found in a
  // state can be traced to its function without doubt.
  fx::WriteOldStyle(src, 11, {{u"キー", U(fx::FunctionKeyTable({{165, {0x1031}}, {229, {0x1032}}}))}});
  const std::u16string dst = Destination(dir, "NEW.STY");
  ASSERT_EQ(nConvertKeyTable(kConvertBufferSize, src, dst, 11), 1);
  auto keys = ConvertedKeys(dst);
  for (int s = 0; s < kKeyStates; ++s) {
    bool hasRow = false;
    // An empty old function still gets its (empty) row where it is valid.
    RowKeys(*keys, 2, s, &hasRow);
    // Function 2 has no key in the source, so what is compared is the row's presence. The expected
    // answer comes from the same validity rule that the settings code uses, not from a list kept
    // here.
    EXPECT_EQ(hasRow, IsKeyFuncValid(s, 2)) << s;
    EXPECT_EQ(RowKeys(*keys, 165, s), std::vector<uint16_t>{0x1031}) << s;  // valid everywhere
    int func = 0;
    // 229 is one of the old functions carried nowhere.
    EXPECT_FALSE(KeyAnywhere(*keys, s, 0x1032, &func)) << s;
  }
}

TEST(StyleConvertTest, EveryConvertedTableGetsTheFixUps) {
  platform_test::TempDir dir;
  // Set 1: 0x050D already runs function 29, so function 60 takes 0x110D; function 158 has a key
  // and keeps it; function 68 in set 0 is full and stays so.
  const std::u16string src = dir.File("V10.STY");
  // Each entry is chosen to get in the way of a fix-up: a key already taken, a function that
  // already has a key, and a row without a free column. The fix-ups must give way to what the user
  // had assigned.
  fx::WriteOldStyle(src, 10,
                    {{u"キー", U(fx::FunctionKeyTable({{29, {0x050D}},
                                                        {158, {0x0121}},
                                                        {68, {0x0101, 0x0102, 0x0103, 0x0104}}}))}});
  const std::u16string dst = Destination(dir, "NEW.STY");
  ASSERT_EQ(nConvertKeyTable(kConvertBufferSize, src, dst, 10), 1);
  auto keys = ConvertedKeys(dst);
  using K = std::vector<uint16_t>;
  // The codes 0x050D and 0x110D are one key with Shift (0x0400) and with Ctrl (0x1000). Function
  // 29 holds the Shift form in state 1, and assigning it to 60 as well would put one key twice in
  // a state. The rows for 144, 94, 95, 61 and 59 are in no source entry, so their keys come from
  // the fix-ups alone.
  struct Case {
    int func, state;
    K expected;
  } const cases[] = {
      {68, 0, {0x0101, 0x0102, 0x0103, 0x0104}},
      {68, 6, {0x0101, 0x0102, 0x0103, 0x0104}},
      {144, 0, {0x152A}}, {144, 5, {0x152A}},
      {158, 1, {0x0121}},
      {94, 3, {0x016A}}, {95, 3, {0x056A}},
      {60, 1, {0x110D}}, {61, 1, {0x016A}},
      {59, 2, {0x0564}}, {59, 3, {0x0564}}, {59, 4, {0x0564}},
      {29, 1, {0x050D}},
  };
  for (const Case& c : cases) EXPECT_EQ(RowKeys(*keys, c.func, c.state), c.expected) << c.func << "/" << c.state;

  // An empty table: 68 takes 0x154 in the free column, 158 gets Shift+Tab, 60 gets 0x50D.
  const std::u16string empty = dir.File("EMPTY.STY");
  // With no assignments in the way, the fix-ups take their first choices. Against the table above,
  // 60 changes from 0x110D to 0x050D and 158 from 0x0121 to 0x0509.
  fx::WriteOldStyle(empty, 11, {{u"キー", U(fx::FunctionKeyTable({}))}});
  const std::u16string dst2 = Destination(dir, "NEW2.STY");
  ASSERT_EQ(nConvertKeyTable(kConvertBufferSize, empty, dst2, 11), 1);
  keys = ConvertedKeys(dst2);
  EXPECT_EQ(RowKeys(*keys, 68, 0), K{0x0154});
  EXPECT_EQ(RowKeys(*keys, 68, 6), K{0x0154});
  EXPECT_EQ(RowKeys(*keys, 158, 1), K{0x0509});
  EXPECT_EQ(RowKeys(*keys, 60, 1), K{0x050D});
  // An empty list is expected here whether state 6 has no row for 144 or an empty one; the fix-up
  // seen in states 0 and 5 does not reach this state.
  EXPECT_EQ(RowKeys(*keys, 144, 6), K{});
}

TEST(StyleConvertTest, Version12KeyTablesShareTheReadersCheck) {
  platform_test::TempDir dir;
  KEYASSIGNIMAGE table;
  // The factory table serves as the known good value. The damaged ones below are cut from its text
  // or built by hand, so each breaks one rule.
  GetDefaultKeyTable(&table);
  const std::string good = FormatKeyValue(table);
  // Pairs past 800 rows, backwards, or not from row 0 are refused and nothing is written.
  std::string past = good, backwards = good, gap = good;
  // State 7 runs to row 801, with every row there to be read.
  past = std::string(48, '0') + std::string(64, 'f') + "0000000000000321";
  // A row is twenty digits, four keys and then the function. 0x0321 is 801, and all 801 rows are
  // supplied, so the value can't be refused for being too short: the limit of 800 rows has to do
  // it.
  for (int r = 0; r < 801; ++r) past += "0020ffffffffffff00a0";
  // Eight digits make a pair, first row and then end, so offset 4 is the end of state 0.
  backwards.replace(4, 4, "0000");    // state 0 ends before... state 1 begins at 16
  gap.replace(0, 4, "0001");          // state 0 begins at row 1
  // Overlapping pairs whose rows are all there: state 1 begins inside state 0.
  std::string overlap = "0000000200010003";
  // State 0 has rows 0 to 2 and state 1 rows 1 to 3, ends excluded, so row 1 would belong to both.
  // The other states are empty pairs at 3 and add no fault of their own.
  for (int s = 2; s < 6; ++s) overlap += "00030003";
  // The 64 digits of f fill the space between the pairs of states 0 to 5 and those of states 6 and
  // 7. The text has to keep this gap for the last two pairs to be read from the right place.
  overlap += std::string(64, 'f') + "0003000300030003";
  // Four rows, though the pairs reach just three, so a missing row can't be the reason for the
  // refusal.
  for (int r = 0; r < 4; ++r) overlap += "0020ffffffffffff001d";
  struct Case {
    const std::string* value;
    int expected;
  } const cases[] = {{&good, 1}, {&past, 0}, {&backwards, 0}, {&gap, 0}, {&overlap, 0}};
  int n = 0;
  for (const Case& c : cases) {
    const std::u16string src = dir.File(("S" + std::to_string(n) + ".STY").c_str());
    // The second value belongs to the key table and travels with it: it must arrive when the table
    // is accepted and stay away when it is refused. A converter that copied it before checking the
    // table would fail the bad cases.
    fx::WriteOldStyle(src, 12, {{u"キー", U(*c.value)}, {u"９８標準カナキーへの機能割付", u"する"}});
    // n moves on here, so the failure messages below count the cases from 1 while the file names
    // count from 0.
    const std::u16string dst = Destination(dir, ("D" + std::to_string(n++) + ".STY").c_str());
    EXPECT_EQ(nConvertKeyTable(kConvertBufferSize, src, dst, 12), c.expected) << n;
    EXPECT_EQ(Value(dst, u"キー") != "<none>", c.expected == 1) << n;
    EXPECT_EQ(Value(dst, u"９８標準カナキーへの機能割付") == Sjis(u"する"), c.expected == 1) << n;
  }
  // The default table converts to itself but for the fix-ups it lacks.
  auto keys = ConvertedKeys(dir.File("D0.STY"));
  for (int s = 0; s < kKeyStates; ++s) {
    for (int r = table.pairs[s].first; r < table.pairs[s].end; ++r) {
      bool hasRow = false;
      // Looks for the row alone and not its keys, because the fix-ups may add keys to a row of the
      // default table.
      RowKeys(*keys, table.rows[r].func, s, &hasRow);
      EXPECT_TRUE(hasRow) << table.rows[r].func << "/" << s;
    }
  }
}

TEST(StyleConvertTest, OldRomajiRecordsBuildATableWithTheirRules) {
  platform_test::TempDir dir;
  // A record gives a consonant's kana for the five vowels in the order a, i, u, e, o; a 0 means
  // that no entry is made, which is why "kyu" is absent below while "kya" exists. The k record
  // sets the last argument of its code and the g record does not, hence an entry for k followed by
  // 0x1F and none for g.
  const std::vector<fx::CompactRecord> records = {
      // ka ki ku ke ko, with ｯ for kk.
      {fx::CompactCode('k', 0, 0, true), {0x11, 0x12, 0x13, 0x14, 0x15}, 0},
      // ga gi gu ge go: voiced.
      {fx::CompactCode('g'), {0x86, 0x87, 0x88, 0x89, 0x8A}, 0},
      // kya (ｷｬ) only: small kana 0xA7 + 5 = ｬ for the vowel a.
      {fx::CompactCode('k', 'y'), {0x52, 0, 0, 0, 0}, 5},
  };
  const std::u16string src = dir.File("V10.STY");
  fx::WriteOldStyle(src, 10,
                    {{u"ローマ字", U(fx::CompactRomajiTable(records))},
                     {u"ローマ字撥音入力規則追加", u"100001"},
                     {u"ローマ字長音入力規則追加", u"010"},
                     {u"ローマ字シフトキー拗音・撥音入力", u"0001"}});
  const std::u16string dst = Destination(dir, "NEW.STY");
  ASSERT_EQ(nConvertRomajiTable(src, dst, 10), 1);
  auto table = std::make_unique<ROMAJITBL>();
  // Reading the table back applies the reader's rules to it, and the editor then looks entries up
  // by their romaji, so the test depends on the content and not on the order in which the
  // converter stored it.
  ASSERT_TRUE(bReadRomajiTable(table.get(), dst));
  CRomajiTableEditor editor;
  ASSERT_TRUE(editor.bAttach(table.get()));
  struct Case {
    // Results are bytes of half-width katakana: B6 is ｶ, and B6 DE is ｶ with the voiced mark, two
    // bytes for one sound. The entries for "a", "nn", "-" and the punctuation are in none of the
    // records above; they come from the converter's own rules.
    std::string romaji, result;  // empty result: absent
  } const cases[] = {
      {"a", "\xB1"},       {"ka", "\xB6"},        {"ko", "\xBA"},  {"k\x1F", "\xAF"},
      {"ga", "\xB6\xDE"},  {"go", "\xBA\xDE"},    {"kya", "\xB7\xAC"}, {"kyu", ""},
      {"g\x1F", ""},       {"mn", "\xDD"},        {";", "\xDD"},   {"n-", ""},
      {"\\", "\xB0"},      {"x", ""},             {"\x1Dz", "\xAF"}, {"\x1D" "a", ""},
      {"nn", "\xDD"},      {"-", "\xB0"},
  };
  for (const Case& c : cases) {
    std::string result;
    // The return value is not needed, as a miss is expected to leave the fresh string empty, which
    // matches the empty result in the table.
    editor.bLookUp(c.romaji, &result);
    EXPECT_EQ(result, c.result) << c.romaji;
  }
  EXPECT_EQ(Value(dst, u"Ｍ式キーボード対応"), "<none>");

  // Version 12 keeps its table and its flag as they were.
  const std::u16string v12 = dir.File("V12.STY");
  const std::string raw = FormatRomajiValue(DefaultRomajiTable());
  fx::WriteOldStyle(v12, 12, {{u"ローマ字", U(raw)}, {u"Ｍ式キーボード対応", u"する"}});
  const std::u16string dst12 = Destination(dir, "NEW12.STY");
  ASSERT_EQ(nConvertRomajiTable(v12, dst12, 12), 1);
  // The text itself is compared: a version 12 table is carried over digit for digit and not
  // rebuilt from records as the older ones are.
  EXPECT_EQ(Value(dst12, u"ローマ字"), raw);
  EXPECT_EQ(Value(dst12, u"Ｍ式キーボード対応"), Sjis(u"する"));
}

TEST(StyleConvertTest, ColourTablesOfEachLayout) {
  platform_test::TempDir dir;
  // Version 8: entry 7 with every bit (7F), entry 8 with the first red and the underline (48).
  std::vector<uint8_t> old(32, 0);
  // One byte describes a whole old entry. In 0x48, the bit 0x40 is the first colour's red and 0x08
  // the underline, and in 0x01 the single bit is the second colour's blue. These three entries
  // between them show that bits reach the right colour and the right place in it.
  old[7] = 0x7F;
  old[8] = 0x48;
  old[16] = 0x01;
  const std::u16string v8 = dir.File("OVRA8W.INI");
  fx::WriteOldStyle(v8, 8, {{u"表示色", U(fx::V8ColourTable(old))}});
  const std::u16string d8 = Destination(dir, "D8.STY");
  ASSERT_EQ(nConvertColourTables(kConvertBufferSize, v8, d8, 8), 1);
  const std::string display = Value(d8, u"表示色");
  // 40 entries of 14 digits. Asserted, because the lambda below cuts at fixed offsets and substr
  // throws when the start lies past the end.
  ASSERT_EQ(display.size(), 560u);
  // An entry is two groups of one flag digit and six colour digits. Old 0x48 becomes 0FF0000 and
  // 1000000: first colour full red, then the underline flag with a black second colour.
  auto entry = [&](int n) { return display.substr(static_cast<size_t>(n) * 14, 14); };
  struct Case {
    int entry;
    const char* expected;
  } const cases8[] = {
      {0, "0FFFFFF1FFFFFF"},  // old 7
      {5, "0FF00001000000"},  // old 8
      {8, "000000000000FF"},  // old 16: the second colour's blue alone
      {1, "00000000000000"},  // old 14 (all clear)
      {4, "FFFFFFFFFFFFFF"},
      {9, "000FFFF0FF0000"},
      {10, "0FFFFFF0FF0000"},
      {32, "200000F0FFFFFF"},  // old 33, appended for version 8
      {33, "FFFFFFFFFFFFFF"},
  };
  for (const Case& c : cases8) {
    EXPECT_EQ(entry(c.entry), c.expected) << c.entry;
  }
  // Version 8 brings no user colours, so all 84 digits are the F filler.
  EXPECT_EQ(Value(d8, u"ユーザ定義色"), std::string(84, 'F'));

  // Versions 10 and 11: the table as it was but entries 33 and 35.
  std::string v10Display;
  // Each entry carries its own number in both colours, so a misplaced one shows where it came
  // from: entry 33 reads 00000210000021. The buffer is 14 digits and the terminating zero.
  for (int n = 0; n < 40; ++n) {
    char e[15];
    std::snprintf(e, sizeof e, "0%06X0%06X", n, n);
    v10Display += e;
  }
  const std::string user(48, 'A');
  const std::u16string v10 = dir.File("V10.STY");
  fx::WriteOldStyle(v10, 10, {{u"表示色", U(v10Display)}, {u"ユーザ定義色", U(user)}});
  const std::u16string d10 = Destination(dir, "D10.STY");
  ASSERT_EQ(nConvertColourTables(kConvertBufferSize, v10, d10, 10), 1);
  std::string expected = v10Display;
  expected.replace(33 * 14, 14, "FFFFFFFFFFFFFF");
  expected.replace(35 * 14, 14, "FFFFFFFFFFFFFF");
  EXPECT_EQ(Value(d10, u"表示色"), expected);
  // The old value has 48 digits and the new one 84. The user's digits stay in front and 36 digits
  // of F fill the rest.
  EXPECT_EQ(Value(d10, u"ユーザ定義色"), user + std::string(36, 'F'));

  // Version 9: nine mapped entries.
  const std::u16string v9 = dir.File("V9.SET");
  fx::WriteOldStyle(v9, 9, {{u"表示色", U(v10Display)}, {u"ユーザ定義色", U(user)}});
  const std::u16string d9 = Destination(dir, "D9.STY");
  ASSERT_EQ(nConvertColourTables(kConvertBufferSize, v9, d9, 9), 1);
  const std::string d9Display = Value(d9, u"表示色");
  // Pairs of new entry and old entry. The display text numbers its entries, so comparing the
  // slices proves the source of each: new entry 8 must read as old 16.
  const int kMap[][2] = {{0, 7}, {1, 14}, {2, 13}, {3, 15}, {5, 8}, {6, 9}, {7, 10}, {8, 16}, {32, 33}};
  for (const auto& m : kMap) {
    EXPECT_EQ(d9Display.substr(m[0] * 14, 14), v10Display.substr(m[1] * 14, 14)) << m[0];
  }
  // Entry 11 has no partner in the map and gets the filler, not the old entry of the same number.
  EXPECT_EQ(d9Display.substr(11 * 14, 14), "FFFFFFFFFFFFFF");

  // Version 12 copies both values; one missing gives 0 with the other copied.
  const std::u16string v12 = dir.File("V12.STY");
  fx::WriteOldStyle(v12, 12, {{u"表示色", U(v10Display)}});
  const std::u16string d12 = Destination(dir, "D12.STY");
  // The 0 does not mean that nothing was written: the display colours arrive although the user
  // colours are missing. A caller can't take the result as a sign of an untouched destination.
  EXPECT_EQ(nConvertColourTables(kConvertBufferSize, v12, d12, 12), 0);
  EXPECT_EQ(Value(d12, u"表示色"), v10Display);
  // Both present: copied; a value that fills the buffer to within 2 bytes counts as missing.
  for (size_t length : {8189u, 8190u}) {
    const std::u16string big = dir.File("BIG.STY");
    // Both passes use this name, so the file of the first is removed and the second length is the
    // one value in it.
    platform::DeleteFile(big);
    fx::WriteOldStyle(big, 12, {{u"表示色", U(v10Display)}, {u"ユーザ定義色", U(std::string(length, 'A'))}});
    const std::u16string d = Destination(dir, "DBIG.STY");
    EXPECT_EQ(nConvertColourTables(kConvertBufferSize, big, d, 12), length == 8189u ? 1 : 0) << length;
    EXPECT_EQ(Value(d, u"ユーザ定義色").size(), length == 8189u ? length : 6u) << length;  // "<none>"
  }
  // Missing or too short old tables give 0.
  const std::u16string shortV8 = dir.File("S8.INI");
  // A version 8 table is 32 bytes, 64 digits, so 63 is the longest value that is still too short.
  fx::WriteOldStyle(shortV8, 8, {{u"表示色", U(std::string(63, '0'))}});
  EXPECT_EQ(nConvertColourTables(kConvertBufferSize, shortV8, Destination(dir, "X.STY"), 8), 0);
  const std::u16string noUser = dir.File("NOUSER.STY");
  fx::WriteOldStyle(noUser, 11, {{u"表示色", U(v10Display)}});
  EXPECT_EQ(nConvertColourTables(kConvertBufferSize, noUser, Destination(dir, "Y.STY"), 11), 0);
}

// Answers the converter's questions from its fields and keeps the text of messages and questions
// together in shown. An empty shown therefore proves that the user was neither told nor asked
// anything, and its last element is the most recent of either kind. Titles are not recorded.
class FakeStyleHost : public StyleConvertHost {
 public:
  std::vector<std::u16string> names;
  std::vector<std::u16string> shown;
  // The reply to all questions of a test. Where no question is expected, tests set it to false, so
  // that an unexpected one changes the result.
  bool answer = true;
  int count = 0;
  void Show(const std::u16string&, const std::u16string& text, bool) override { shown.push_back(text); }
  bool AskYesNo(const std::u16string&, const std::u16string& text) override {
    shown.push_back(text);
    return answer;
  }
  bool bStyleNameExists(const std::u16string& name) override {
    return std::find(names.begin(), names.end(), name) != names.end();
  }
  int nStyleCount() override { return count; }
};

TEST(StyleConvertTest, RunReportsTheMissingTables) {
  platform_test::TempDir dir;
  const std::u16string v10 = dir.File("V10.STY");
  fx::WriteOldStyle(v10, 10, {{u"キー", U(fx::FunctionKeyTable({}))}});
  const std::u16string v8 = dir.File("OVRA8W.INI");
  fx::WriteOldStyle(v8, 8, {{u"その他", u"1"}});
  // Version 9 with every table but a key table of 1,300 digits, which is no table of its kind.
  const std::u16string v9 = dir.File("V9.SET");
  fx::WriteOldStyle(v9, 9, {{u"キー", U(std::string(1300, 'f'))},
                            {u"ローマ字", U(fx::CompactRomajiTable({}))},
                            {u"表示色", U(std::string(37 * 14, 'F'))},
                            {u"ユーザ定義色", U(std::string(48, 'F'))}});
  struct Case {
    // The result is 0 in the case where all three tables were asked for and none was found. Asking
    // for the romaji table alone and not finding it still gives 1, with the message, so success
    // can't be read from the result alone. Tables that were not asked for are left out of the
    // message, even when they are missing. A version 8 source is called by its file name, the
    // others "the source style".
    std::u16string source;
    int version;
    bool keys, romaji, colours;
    int result;
    std::u16string message;
  } const cases[] = {
      {v10, 10, true, true, true, 1, u"変換元のｽﾀｲﾙにﾛｰﾏ字、表示色の記述が\nありません"},
      {v10, 10, true, false, false, 1, u""},
      {v10, 10, false, true, false, 1, u"変換元のｽﾀｲﾙにﾛｰﾏ字の記述が\nありません"},
      {v8, 8, true, true, true, 0, u"OVRA8W.INIにｷｰ、ﾛｰﾏ字、表示色の記述が\nありません"},
      {v8, 8, true, false, true, 1, u"OVRA8W.INIにｷｰ、表示色の記述が\nありません"},
      {v9, 9, true, true, true, 1, u"変換元のｽﾀｲﾙにｷｰの記述が\nありません"},
  };
  int n = 0;
  for (const Case& c : cases) {
    FakeStyleHost host;
    StyleConvertRequest r;
    r.source = c.source;
    // A new name per case, so the identity checked at the end can't be left over from an earlier
    // case.
    r.destination = dir.File(("R" + std::to_string(n++) + ".STY").c_str());
    r.keys = c.keys;
    r.romaji = c.romaji;
    r.colours = c.colours;
    bool listed = false;
    EXPECT_EQ(bRunConversion(r, c.version, host, &listed), c.result) << n;
    EXPECT_EQ(host.shown.empty() ? u"" : host.shown.back(), c.message) << n;
    EXPECT_TRUE(bIsStyleFile(r.destination)) << n;  // the identity stays whatever happens
  }
  // A full style list: the file is made, not listed.
  FakeStyleHost host;
  host.count = 30;
  StyleConvertRequest r;
  r.source = v10;
  r.destination = dir.File("FULL.STY");
  // The source has just a key table. Leaving these two on would add a message about missing
  // tables, and the single message counted below could no longer be the one about the list.
  r.romaji = r.colours = false;
  // Starts as true, so the false checked below has to be set by the run.
  bool listed = true;
  EXPECT_EQ(bRunConversion(r, 10, host, &listed), 1);
  EXPECT_FALSE(listed);
  ASSERT_EQ(host.shown.size(), 1u);
}

TEST(StyleConvertTest, ChecksOfTheFields) {
  if (!fx::DriveFolder::Usable()) GTEST_SKIP() << "paths with a drive name the system's drive";
  fx::DriveFolder drive;
  const std::u16string v12 = drive.Path("V12.STY");
  fx::WriteOldStyle(v12, 12, {});
  const std::u16string current = drive.Path("CURRENT.STY");
  // This file carries the current identity, which makes it unfit as a source: the conversion takes
  // older styles, and the case below expects the message that it is no style file.
  ASSERT_TRUE(bWriteStyleIdentity(current));
  const std::u16string existing = drive.Path("EXISTS.STY");
  const std::u16string eight = drive.Path("OVRA8W.INI");
  fx::WriteOldStyle(eight, 8, {{u"表示色", u"00"}});
  const std::u16string fresh = drive.Path("NEW.STY");
  struct Case {
    std::u16string source, name, destination;
    bool any;
    int version, focus;
    std::u16string message;
  } const cases[] = {
      {v12, u"新", fresh, true, 12, kStyleFieldNone, u""},
      // Trimmed and upper-cased.
      {u"  c:\\v12.sty ", u"新", u" c:\\new.sty", true, 12, kStyleFieldNone, u""},
      {eight, u"新", fresh, true, 8, kStyleFieldNone, u""},
      {v12, u"新", fresh, false, 0, kStyleFieldKinds, u"変換対象を指定してください"},
      {u"", u"新", fresh, true, 0, kStyleFieldSource, u"ｽﾀｲﾙﾌｧｲﾙ名を入力してください"},
      {drive.Path("NONE.STY"), u"新", fresh, true, 0, kStyleFieldSource,
       u"変換元ｽﾀｲﾙのﾌｧｲﾙ名が不適切です"},
      {current, u"新", fresh, true, 0, kStyleFieldSource, u"ｽﾀｲﾙﾌｧｲﾙではありません"},
      {v12, u"", fresh, true, 0, kStyleFieldName, u"ｽﾀｲﾙ名を入力してください"},
      {v12, u"旧", fresh, true, 0, kStyleFieldName, u"既存のｽﾀｲﾙ名は設定できません"},
      {v12, u"新", u"", true, 0, kStyleFieldDestination, u"ｽﾀｲﾙﾌｧｲﾙ名を入力してください"},
      {v12, u"新", u"NEW.STY", true, 0, kStyleFieldDestination, u"OVRA13ｽﾀｲﾙのﾌｧｲﾙ名が不適切です"},
      {v12, u"新", u"C:\\NUL.STY", true, 0, kStyleFieldDestination, u"OVRA13ｽﾀｲﾙのﾌｧｲﾙ名が不適切です"},
  };
  int n = 0;
  for (const Case& c : cases) {
    FakeStyleHost host;
    host.names = {u"旧"};
    StyleConvertRequest r;
    r.source = c.source;
    r.name = c.name;
    r.destination = c.destination;
    // One flag stands for all three kinds, since the check asks whether at least one of them is
    // wanted.
    r.keys = r.romaji = r.colours = c.any;
    int focus = -1;
    // An accepted request returns the version found in the source and leaves no message. A refused
    // one returns 0, names the field to go back to and shows one reason, so each case has a single
    // fault.
    EXPECT_EQ(nValidateConversion(&r, host, &focus), c.version) << n;
    EXPECT_EQ(focus, c.focus) << n;
    EXPECT_EQ(host.shown.empty() ? u"" : host.shown.back(), c.message) << n;
    ++n;
  }
  // An existing destination: No keeps it, Yes deletes it; "USEROVRA.STY" is not asked about.
  for (bool yes : {false, true}) {
    // Written anew in both passes, as the pass that answers Yes deletes it. The check itself does
    // the deleting, before any conversion has started, so a caller must not run it just to look.
    ASSERT_TRUE(bWriteStyleIdentity(existing));
    FakeStyleHost host;
    host.answer = yes;
    // The members are filled in the order name, destination, source, unlike the case table above,
    // which begins with the source.
    StyleConvertRequest r{u"新", existing, v12};
    int focus = 0;
    EXPECT_EQ(nValidateConversion(&r, host, &focus), yes ? 12 : 0);
    EXPECT_EQ(focus, yes ? kStyleFieldNone : kStyleFieldRun);
    EXPECT_EQ(platform::FileExists(existing), !yes);
  }
  const std::u16string user = drive.Path("USEROVRA.STY");
  ASSERT_TRUE(bWriteStyleIdentity(user));
  FakeStyleHost host;
  // If the question were asked after all, No would turn the result into 0. The 12 below and the
  // empty list both show that it was not.
  host.answer = false;
  StyleConvertRequest r{u"新", user, v12};
  int focus = 0;
  EXPECT_EQ(nValidateConversion(&r, host, &focus), 12);
  EXPECT_TRUE(host.shown.empty());
}

// Damaged tables: bit flips and truncations of every converter's input. Whatever the converters
// make of them, they stay inside their buffers (the sanitizers watch) and what they write reads
// back under the readers' own rules.
TEST(StyleConvertTest, DamagedTablesNeverBreakTheConverters) {
  platform_test::TempDir dir;
  KEYASSIGNIMAGE table;
  GetDefaultKeyTable(&table);
  std::vector<uint8_t> v8colours(32, 0x55);
  std::string v10Display;
  for (int n = 0; n < 40; ++n) v10Display += "0123456789ABCD";
  struct Source {
    int version;
    const char16_t* key;
    std::string value;
  } const sources[] = {
      {12, u"キー", FormatKeyValue(table)},
      {9, u"キー", fx::SlotKeyTable({{8, {0x20, 0x160}}, {35, {1, 2}}}, 1280)},
      {11, u"キー", fx::FunctionKeyTable({{130, {0x1041}}, {68, {1, 2, 3}}})},
      {10, u"ローマ字", fx::CompactRomajiTable({{fx::CompactCode('k', 'y', 'a', true), {0x52, 0xC0, 0x7F, 0xFF, 0x3B}, 0xFFFF}})},
      {12, u"ローマ字", FormatRomajiValue(DefaultRomajiTable())},
      {8, u"表示色", fx::V8ColourTable(v8colours)},
      {10, u"表示色", v10Display},
  };
  constexpr int kTrials = 16;
  // A fixed seed and unsigned arithmetic, which wraps in a defined way, give the same damage in
  // each run, so a failure can be repeated.
  uint32_t seed = 12345;
  auto next = [&seed] { return seed = seed * 1103515245u + 12345u; };
  const std::u16string dst = dir.File("DST.STY");
  int runs = 0;
  for (const Source& s : sources) {
    for (int trial = 0; trial < kTrials; ++trial) {
      std::string v = s.value;
      // Trials 0, 3, 6, 9, 12 and 15 cut the value at a length from 0 to the whole; the others
      // flip one to four bits. The + 1 lets the full length through and keeps the divisor above
      // zero.
      if (trial % 3 == 0) {
        v.resize(next() % (v.size() + 1));
      } else {
        for (int flips = 1 + trial % 4; flips > 0 && !v.empty(); --flips) {
          char& c = v[next() % v.size()];
          // Bit 7 is never touched, so an ASCII digit stays ASCII and the text survives the
          // conversion through CP932 in U.
          c = static_cast<char>(c ^ (1 << (next() % 7)));
          // These characters would end the line or be taken as quotes by the profile reader, and
          // the converter would see another value than the one meant. The g that replaces them is
          // no hex digit, so the damage remains.
          if (c == '\n' || c == '\r' || c == 0 || c == '"' || c == '\'') c = 'g';
        }
      }
      const std::u16string src = dir.File("SRC.STY");
      platform::DeleteFile(src);
      fx::WriteOldStyle(src, s.version, {{s.key, U(v)}, {u"ユーザ定義色", U(std::string(48, '0'))}});
      platform::DeleteFile(dst);
      ASSERT_TRUE(bWriteStyleIdentity(dst));
      // All three converters run on each source although it holds one damaged table, so the
      // handling of absent tables is exercised in the same pass.
      const int k = nConvertKeyTable(kConvertBufferSize, src, dst, s.version);
      const int r = nConvertRomajiTable(src, dst, s.version);
      const int c = nConvertColourTables(kConvertBufferSize, src, dst, s.version);
      for (int result : {k, r, c}) EXPECT_TRUE(result == 0 || result == 1) << result;
      if (k == 1) {
        auto keys = std::make_unique<KEYASSIGNIMAGE>();
        EXPECT_TRUE(bReadKeyTable(keys.get(), dst));
      }
      // Version 12 is left out because its romaji text is copied as it is: a 1 there means that
      // the value was carried over, not that it can be read as a table.
      if (r == 1 && s.version != 12) {
        auto romaji = std::make_unique<ROMAJITBL>();
        EXPECT_TRUE(bReadRomajiTable(romaji.get(), dst));
      }
      ++runs;
    }
  }
  // 7 sources by 16 trials, 112 passes; a source added to the list has to be counted here too.
  EXPECT_EQ(runs, 7 * kTrials);
}

}  // namespace
}  // namespace ovra::settings

namespace ovra::settings {
namespace {

TEST(StyleConvertTest, TheFirstOlderStyleFoundIsProposed) {
  if (!fixtures::DriveFolder::Usable()) GTEST_SKIP() << "paths with a drive name the system's drive";
  fixtures::DriveFolder drive;
  const std::u16string win = u"C:";
  const std::u16string old12 = drive.Path("OLD12.STY"), old9 = drive.Path("OLD9.SET");
  fixtures::WriteOldStyle(old12, 12, {});
  fixtures::WriteOldStyle(old9, 9, {});
  StyleConvertPlaces places{win, u"D:\\WORK", u"C:\\OVRA", false, u""};
  StyleConvertRequest r;
  // Set against the expected outcome, so the check that all three kinds are chosen shows that the
  // guess sets them itself.
  r.keys = false;

  // Nothing older: the old product's default place, named like a version-12 source.
  GuessConversionSource(places, &r);
  EXPECT_EQ(r.source, u"D:\\WORK\\OVRA10\\OVRA10.STY");
  EXPECT_EQ(r.name, u"ﾕｰｻﾞｰOVRA12");
  EXPECT_EQ(r.destination, u"C:\\OVRA\\USROVRA12.STY");
  EXPECT_TRUE(r.keys && r.romaji && r.colours);

  // From here on the files pile up and none is removed. Each newer product's settings must win
  // over the older ones already found: 8, then 9, then 12.
  platform::WriteProfileString(u"その他", u"x", u"1", drive.Path("OVRA8W.INI"));
  GuessConversionSource(places, &r);
  EXPECT_EQ(r.source, drive.Path("OVRA8W.INI"));
  EXPECT_EQ(r.name, u"ﾕｰｻﾞｰOVRA8");

  const std::u16string ini9 = drive.Path("OVRA9W.INI");
  // Version 9 names its current style by number. Entry 1 points to a file that doesn't exist and
  // entry 2 to the real one, so the number 2 leads to the right source.
  platform::WriteProfileString(u"スタイル", u"スタイルNo", u"2", ini9);
  platform::WriteProfileString(u"スタイル", u"スタイル１", u"一,C:\\NONE.SET", ini9);
  platform::WriteProfileString(u"スタイル", u"スタイル２", (u"二," + old9).c_str(), ini9);
  GuessConversionSource(places, &r);
  EXPECT_EQ(r.source, old9);
  EXPECT_EQ(r.destination, u"C:\\OVRA\\USROVRA9.STY");
  // With settings per user, the user's name takes the place of ﾕｰｻﾞｰ in the style name and of USR
  // in the file name, so users sharing the install folder get separate files.
  places.perUser = true;
  places.userName = u"山田";
  GuessConversionSource(places, &r);
  EXPECT_EQ(r.name, u"山田OVRA9");
  EXPECT_EQ(r.destination, u"C:\\OVRA\\山田OVRA9.STY");

  const std::u16string ini12 = drive.Path("OVRA12W.INI");
  // Version 12 names its current style by its name, not by number. Entry 1 points to a file that
  // does exist, so taking the first usable entry would give the version 9 file and fail the check.
  platform::WriteProfileString(u"スタイル", u"現在のスタイル", u"今", ini12);
  platform::WriteProfileString(u"スタイル", u"スタイル１", u"前,C:\\OLD9.SET", ini12);
  platform::WriteProfileString(u"スタイル", u"スタイル２", (u"今," + old12).c_str(), ini12);
  GuessConversionSource(places, &r);
  EXPECT_EQ(r.source, old12);
  EXPECT_EQ(r.name, u"山田OVRA8");  // not a version-9 source
  places.perUser = false;
  // The folder is 253 characters; with the backslash and the 13 of USROVRA12.STY the path comes to
  // 267. The style name is still proposed, and the destination is left empty instead of being cut
  // short.
  places.installFolder = u"C:\\" + std::u16string(250, u'X');
  GuessConversionSource(places, &r);
  EXPECT_EQ(r.name, u"ﾕｰｻﾞｰOVRA12");
  EXPECT_EQ(r.destination, u"");  // folder and file exceed 260 bytes
}

}  // namespace
}  // namespace ovra::settings
