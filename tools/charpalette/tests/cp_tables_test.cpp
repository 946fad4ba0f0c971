#include "tools/charpalette/cp_tables.h"

#include <gtest/gtest.h>

#include <map>

#include "platform/cp932.h"

namespace ovra::cp {
namespace {

TEST(CpUnicodeTableTest, Blocks) {
  const CpUnicodeBlock* blocks = CpUnicodeBlocks();
  for (int i = 1; i < kUnicodeBlockCount; ++i) EXPECT_LT(blocks[i - 1].start, blocks[i].start);
  EXPECT_EQ(blocks[kUnicodeBlockCount - 1].start, 0xFFF0);
  EXPECT_EQ(std::u16string(blocks[CpUnicodeBlockOf(0x4E00)].name), u"CJK統合漢字");
  EXPECT_EQ(std::u16string(blocks[CpUnicodeBlockOf(0x9FFF)].name), u"CJK統合漢字");
  EXPECT_EQ(std::u16string(blocks[CpUnicodeBlockOf(0x1F00)].name), u"ｷﾞﾘｼｬ拡張");
  EXPECT_EQ(CpUnicodeBlockOf(0x20), 0);
}

TEST(CpUnicodeTableTest, SurrogatesCannotBeSelected) {
  struct Case {
    char32_t code;
    bool selectable;
  };
  const Case cases[] = {{0x20, true},    {0xD7FF, true}, {0xD800, false}, {0xDBFF, false},
                        {0xDC00, false}, {0xDFFF, false}, {0xE000, true}, {0xFFFD, true}};
  for (const auto& c : cases) {
    EXPECT_EQ(CpUnicodeSelectable(static_cast<int>(c.code - 0x20)), c.selectable)
        << std::hex << static_cast<uint32_t>(c.code);
  }
  EXPECT_FALSE(CpUnicodeSelectable(kUnicodeItemCount));
  EXPECT_EQ(CpUnicodeItemOfCode(0xD800), 0xE000 - 0x20);  // the next selectable one
  EXPECT_EQ(CpUnicodeItemOfCode(0x4E00), 0x4E00 - 0x20);
  EXPECT_EQ(CpUnicodeItemOfCode(0xFFFE), -1);
  struct Stored {
    int64_t value;
    char16_t code;
  };
  const Stored stored[] = {{31, 0x20}, {0xFFFE, 0x20}, {0xDC00, 0x20}, {0x3042, 0x3042}};
  for (const auto& s : stored) EXPECT_EQ(CpUnicodeStoredCode(s.value), s.code);
  EXPECT_EQ(CpWesternStoredCode(31), 32);
  EXPECT_EQ(CpWesternStoredCode(256), 32);
  EXPECT_EQ(CpWesternStoredCode(0xA9), 0xA9);
}

TEST(CpSymbolTableTest, Categories) {
  std::u16string names = CpSymbolCategoryNames();
  int count = 1;
  for (char16_t c : names) count += c == u',';
  EXPECT_EQ(count, kSymbolCategoryCount);
  EXPECT_EQ(names.substr(0, 6), u"記号・マーク");
  // Every character is one two-byte Shift-JIS character, as the string table holds them.
  for (int n = 1; n <= kSymbolCategoryCount; ++n) {
    std::u16string_view chars = CpSymbolCategoryChars(n);
    ASSERT_FALSE(chars.empty()) << n;
    for (char16_t c : chars) EXPECT_GT(platform::cp932::EncodeChar(c), 0xFF) << n;
  }
  std::u16string_view units = CpSymbolCategoryChars(6);
  EXPECT_EQ(units[units.size() - 2], u'\u212B');
  EXPECT_EQ(platform::cp932::EncodeChar(u'\u212B'), 0x81F0);
  EXPECT_TRUE(CpSymbolCategoryChars(0).empty());
  EXPECT_TRUE(CpSymbolCategoryChars(14).empty());
}

TEST(CpSymbolTableTest, SpecialEntryParser) {
  struct Case {
    const char16_t* value;
    bool ok;
    const char16_t* display;
    std::vector<uint8_t> codes;
  };
  const Case cases[] = {
      {u"Wingdings,,21-24,7E", true, u"Wingdings", {0x21, 0x22, 0x23, 0x24, 0x7E}},
      {u"Symbol,記号,41", true, u"記号", {0x41}},
      {u"Symbol,,30-2F,41", true, u"Symbol", {0x41}},      // a descending range adds nothing
      {u"Symbol,,10-22,FE-1FF", true, u"Symbol", {0x20, 0x21, 0x22, 0xFE, 0xFF}},
      {u"Symbol,,zz,4G,31", true, u"Symbol", {0x31}},     // unreadable fields are skipped
      {u",name,21", false, u"", {}},
  };
  for (const auto& c : cases) {
    CpSpecialSymbolFont e;
    EXPECT_EQ(CpParseSpecialSymbolEntry(c.value, &e), c.ok);
    if (!c.ok) continue;
    EXPECT_EQ(e.display, c.display);
    EXPECT_EQ(e.codes, c.codes);
  }
}

TEST(CpSymbolTableTest, ReadingTheEntries) {
  auto installed = [](const std::u16string& face) {
    static const std::map<std::u16string, int> fonts = {
        {u"Marlett", 0}, {u"Symbol", 1}, {u"Wingdings", 2}};
    auto it = fonts.find(face);
    return it == fonts.end() ? -1 : it->second;
  };
  // Number 2 is missing: 3 is still read.
  std::map<int, std::u16string> keys = {{1, u"Wingdings,,21-24,7E"}, {3, u"Symbol,記号,41"},
                                        {4, u"NotThere,,41"}};
  auto read = [&keys](int n, std::u16string* value) {
    auto it = keys.find(n);
    if (it == keys.end()) return false;
    *value = it->second;
    return true;
  };
  auto entries = CpReadSpecialSymbolFonts(read, 200, installed);
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].display, u"Wingdings");
  EXPECT_EQ(entries[0].codes.size(), 5u);
  EXPECT_EQ(entries[0].fontIndex, 2);
  EXPECT_EQ(entries[1].display, u"記号");
  // With a lower highest number the gap ends the reading.
  EXPECT_EQ(CpReadSpecialSymbolFonts(read, 2, installed).size(), 1u);
  // Without keys: the built-in entries whose fonts are installed.
  auto none = [](int, std::u16string*) { return false; };
  auto builtin = CpReadSpecialSymbolFonts(none, 200, installed);
  ASSERT_EQ(builtin.size(), 3u);
  EXPECT_EQ(builtin[0].face, u"Marlett");
  EXPECT_EQ(builtin[0].codes.size(), 10u + 25u);
  EXPECT_EQ(builtin[2].face, u"Wingdings");
  EXPECT_EQ(builtin[2].codes.size(), (0x6Eu - 0x21 + 1) + (0xA7 - 0x73 + 1) + (0xFF - 0xA9 + 1));
  EXPECT_EQ(CpBuiltinSpecialFonts().size(), 13u);
}

TEST(CpSymbolTableTest, SettingsValues) {
  EXPECT_EQ(CpZoomCellOfText(u"200%"), 24);
  EXPECT_EQ(CpZoomCellOfText(u"110%"), 12);
  struct Case {
    const char16_t* value;
    int branch, item;
  };
  const Case cases[] = {{u"1,4", 1, 4}, {u"0,13", 0, 13}, {u"2,4", 0, 4},
                        {u"x", 0, 1},   {u"1", 1, 1},     {u"", 0, 1}};
  for (const auto& c : cases) {
    int branch, item;
    CpParseSymbolIndex(c.value, &branch, &item);
    EXPECT_EQ(branch, c.branch);
    EXPECT_EQ(item, c.item);
  }
}

}  // namespace
}  // namespace ovra::cp
