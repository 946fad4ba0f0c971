// The romaji table over its image: conversion of typed runs, editing, image checks, completions.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "ime/ce/romaji_table.h"
#include "platform/cp932.h"

namespace {

using namespace ovra::ce;

// Half-width katakana (UTF-8 in the test source) as reading bytes, and back.
std::string Yomi(const char* utf8) {
  // WideToYomi1 takes wide characters, so the UTF-8 is decoded first. It must be well-formed:
  // continuation bytes are read without looking for the end of the string.
  std::u16string u;
  for (const char* p = utf8; *p;) {
    unsigned c = uint8_t(*p);
    char32_t cp;
    int n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    // Drops the length bits of the lead byte. ｱ is EF BD B1: n is 3, the mask is 0x0F, and 0x0F,
    // 0x3D and 0x31 join to U+FF71.
    cp = n == 1 ? c : c & (0xFF >> (n + 1));
    for (int i = 1; i < n; ++i) cp = (cp << 6) | (uint8_t(p[i]) & 0x3F);
    u.push_back(char16_t(cp));
    p += n;
  }
  std::string out;
  for (char16_t c : u) out.push_back(char(WideToYomi1(c)));
  return out;
}

// The image stays outside the table bound to it, so a test can edit through the table and then
// check the image directly.
struct Table {
  std::unique_ptr<ROMAJITBL> image{new ROMAJITBL};
  CRomajiCollectTable table;
  Table() {
    std::memset(image.get(), 0, sizeof(ROMAJITBL));
    // On a zeroed image this flag makes Bind supply the built-in entries, so tests can convert
    // without adding keys.
    image->flags = kRomajiFillBuiltin;
    EXPECT_EQ(table.Bind(image.get()), 1);
  }
  struct Result {
    std::string yomi;
    int consumed;
    std::vector<int16_t> map;
  };
  Result Convert(const std::string& typed, int mode, const std::vector<uint8_t>& shift = {}) {
    uint8_t out[256];
    int16_t map[258];
    // Goes in as 200, below the sizes of out and map, and comes back as the length of the reading.
    int len = 200;
    const int n = table.nRomajiToYomi(reinterpret_cast<const uint8_t*>(typed.data()), out,
                                      int(typed.size()), &len, map, shift.empty() ? nullptr : shift.data(), mode);
    Result r{std::string(reinterpret_cast<char*>(out), size_t(len)), n, {}};
    // The map has one entry more than the reading; the last is the typed position where conversion
    // ended.
    r.map.assign(map, map + len + 1);
    return r;
  }
  int Add(const std::string& key, const std::string& result, int replace = 0) {
    return table.AddEntry(reinterpret_cast<const uint8_t*>(key.data()), int(key.size()),
                          reinterpret_cast<const uint8_t*>(result.data()), int(result.size()), replace);
  }
};

TEST(CRomajiTableTest, BuiltinTableIsWellFormed) {
  const ROMAJITBL& b = CRomajiTable::Builtin();
  EXPECT_EQ(b.count, 245u);
  EXPECT_EQ(b.flags, kRomajiFoldCase);
  EXPECT_TRUE(CRomajiTable::bValidImage(b));
}

// The consumed count is in typed bytes, not reading bytes: konnnichiha takes all 11 and gives 5,
// where nn makes ﾝ and the third n starts ni.
TEST(CRomajiTableTest, ConvertsTypedRuns) {
  Table t;
  struct Case {
    const char* typed;
    int mode;
    const char* yomi;
    int consumed;
  } cases[] = {
      {"kyou", 0, "ｷｮｳ", 4},
      {"kitte", 0, "ｷｯﾃ", 5},
      {"konnnichiha", kRomajiFinish, "ｺﾝﾆﾁﾊ", 11},
      {"kan", kRomajiFinish, "ｶﾝ", 3},
      {"kan", 0, "ｶ", 2},  // n waits for what follows
      {"shinbun", kRomajiFinish, "ｼﾝﾌﾞﾝ", 7},
      {"KA", 0, "ｶ", 2},
      {"qa", 0, "qｱ", 2},                 // recovery copies what no key starts with
      {"qa", kRomajiStrict, "", 0},       // no recovery: stop at it
      {"ka,", 0, "ｶ､", 3},
      {"vu", 0, "ｳﾞ", 2},
      {"n'a", 0, "ﾝｱ", 3},
  };
  for (const Case& c : cases) {
    const auto r = t.Convert(c.typed, c.mode);
    EXPECT_EQ(r.yomi, Yomi(c.yomi)) << c.typed;
    EXPECT_EQ(r.consumed, c.consumed) << c.typed;
  }
}

// A -1 marks a reading byte with no typed start of its own. In kya, ｷ and ｬ come from one unit, so
// only ｷ gets index 0, and the closing 3 is the end of the run.
TEST(CRomajiTableTest, PositionMapPointsAtTypedStarts) {
  Table t;
  auto r = t.Convert("ka", 0);
  EXPECT_EQ(r.map, (std::vector<int16_t>{0, 2}));
  r = t.Convert("kitte", 0);  // ｷ from 0, the doubled t from the middle, ﾃ from 3
  EXPECT_EQ(r.map, (std::vector<int16_t>{0, -1, 3, 5}));
  r = t.Convert("kya", 0);  // ｬ comes from the middle of the unit
  EXPECT_EQ(r.map, (std::vector<int16_t>{0, -1, 3}));
}

TEST(CRomajiTableTest, StrictDoubledConsonantNeedsACleanRun) {
  Table t;
  EXPECT_EQ(t.Convert("tte", kRomajiStrict).yomi, Yomi("ｯﾃ"));
  EXPECT_EQ(t.Convert("ttsu", kRomajiStrict).yomi, Yomi("ｯﾂ"));
  // "ttx" does not end in a vowel: without recovery nothing is taken.
  EXPECT_EQ(t.Convert("ttx", kRomajiStrict).consumed, 0);
}

// The stored key begins with the marker byte 0x1D, but the typed run is a plain A, so the shift
// array alone selects the entry. Without shift, case folding leads to the built-in a. The marker
// is a separate literal because A is a hex digit and would join the escape.
TEST(CRomajiTableTest, ShiftMarkerKeysMatchOnlyWithShift) {
  Table t;
  // A user entry: Shift+A gives ア's small form.
  ASSERT_EQ(t.Add(std::string("\x1d") + "A", Yomi("ｧ")), 1);
  EXPECT_EQ(t.Convert("A", 0, {1}).yomi, Yomi("ｧ"));
  EXPECT_EQ(t.Convert("A", 0, {0}).yomi, Yomi("ｱ"));
}

TEST(CRomajiTableTest, AddEntryReportsWhyItRefuses) {
  Table t;
  EXPECT_EQ(t.Add("k", Yomi("ｸ")), 0);
  EXPECT_EQ(t.table.lastError, kRomajiCollision);  // keys start with k
  EXPECT_EQ(t.Add("kya", Yomi("ｷｬ")), 0);
  EXPECT_EQ(t.table.lastError, kRomajiDuplicate);
  EXPECT_EQ(t.Add("kyaa", Yomi("ｷｬｰ")), 0);
  EXPECT_EQ(t.table.lastError, kRomajiCollision);  // kya is a start of it
  // The key also begins with the built-in a, so expecting kRomajiTooLong means that length is
  // checked before collisions.
  EXPECT_EQ(t.Add("abcde", Yomi("ｱ")), 0);
  EXPECT_EQ(t.table.lastError, kRomajiTooLong);
  const int before = t.table.GetCount();
  // With replace set, the same key is no duplicate. The result grows from two bytes to three, so
  // later text offsets must shift too, or the image check fails.
  EXPECT_EQ(t.Add("kya", Yomi("ｷｬｯ"), 1), 1);
  EXPECT_EQ(t.table.GetCount(), before);
  EXPECT_EQ(t.Convert("kya", 0).yomi, Yomi("ｷｬｯ"));
  EXPECT_TRUE(CRomajiTable::bValidImage(*t.image));
}

TEST(CRomajiTableTest, ReplaceThatFailsKeepsTheTable) {
  Table t;
  // Fill the text area so that the new entry cannot fit; the entries it would replace must stay.
  int added = 0;
  // Six-byte results, the longest allowed, use up the text area before the entry count. A refusal
  // breaks only the inner loop, so this condition ends the outer one. The count is tested just
  // once per 26 keys; the kRomajiNoText assertion below confirms which limit was hit.
  for (int a = 0; a < 26 && t.table.lastError != kRomajiNoText && t.table.GetCount() < 549; ++a) {
    for (int b = 0; b < 26; ++b) {
      const std::string key = std::string("~") + char('a' + a) + char('a' + b);
      if (!t.Add(key, Yomi("ｱｲｳｴｵｶ"))) break;
      ++added;
    }
  }
  ASSERT_GT(added, 0);
  ASSERT_EQ(t.table.lastError, kRomajiNoText);
  const ROMAJITBL before = *t.image;
  // The new result is five bytes longer than the ｶ it replaces. If the old entry were dropped
  // before the space check and not put back, the comparison of the whole image would show it.
  EXPECT_EQ(t.Add("ka", Yomi("ｶｷｸｹｺｻ"), 1), 0);
  EXPECT_EQ(t.table.lastError, kRomajiNoText);
  EXPECT_EQ(std::memcmp(&before, t.image.get(), sizeof(ROMAJITBL)), 0);
  EXPECT_TRUE(CRomajiTable::bValidImage(*t.image));
}

TEST(CRomajiTableTest, RemoveAndPunctuation) {
  Table t;
  const uint8_t kya[] = {'k', 'y', 'a'};
  EXPECT_EQ(t.table.RemoveEntry(kya, 3), 1);
  EXPECT_EQ(t.table.RemoveEntry(kya, 3), 0);
  EXPECT_TRUE(CRomajiTable::bValidImage(*t.image));
  t.table.SetPunctuation(0x0C);  // "," and "." only
  EXPECT_EQ(t.Convert(",.", 0).yomi, Yomi("､｡"));
  EXPECT_EQ(t.Convert("[", 0).yomi, "[");
  // Widening the mask must bring back the keys that the narrower one took out.
  t.table.SetPunctuation(0x0F);
  EXPECT_EQ(t.Convert("[/]", 0).yomi, Yomi("｢･｣"));
  EXPECT_TRUE(CRomajiTable::bValidImage(*t.image));
}

TEST(CRomajiTableTest, ExtraKanaResults) {
  Table t;
  // 0xE0 lies above the half-width katakana bytes 0xA1 to 0xDF, and adding such a result must also
  // set the image's flag.
  const uint8_t wi[] = {0xE0};
  ASSERT_EQ(t.table.AddEntry(reinterpret_cast<const uint8_t*>("wyi"), 3, wi, 1, 0), 1);
  EXPECT_TRUE(t.image->flags & kRomajiExtraKana);
  EXPECT_EQ(t.Convert("wyi", 0).yomi, "\xE0");
}

TEST(CRomajiTableTest, LoadImageRefusesDamagedImages) {
  Table t;
  const ROMAJITBL good = *t.image;
  auto load = [&](const ROMAJITBL& img) {
    return t.table.LoadImage(img.count, img.flags, img.index, img.entries, img.text);
  };
  EXPECT_EQ(load(good), 1);
  struct Damage {
    const char* what;
    void (*apply)(ROMAJITBL&);
  } damages[] = {
      {"count above 550", [](ROMAJITBL& m) { m.count = 551; }},
      {"zero count", [](ROMAJITBL& m) { m.count = 0; }},
      {"key length 5", [](ROMAJITBL& m) { m.entries[3].keyLen = 5; }},
      {"result length 7", [](ROMAJITBL& m) { m.entries[3].resultLen = 7; }},
      {"text offset gap", [](ROMAJITBL& m) { m.entries[10].textOffset++; }},
      {"text past the area", [](ROMAJITBL& m) { m.entries[m.count - 1].textOffset = 3299; }},
      {"index word", [](ROMAJITBL& m) { m.index['k' - 0x20] += 1; }},
      {"keys out of order", [](ROMAJITBL& m) { std::swap(m.text[m.entries[20].textOffset], m.text[m.entries[40].textOffset]); }},
  };
  for (const Damage& d : damages) {
    // Each case starts from the good image, so one fault is tested alone.
    ROMAJITBL bad = good;
    d.apply(bad);
    EXPECT_EQ(load(bad), 0) << d.what;
    EXPECT_EQ(std::memcmp(&good, t.image.get(), sizeof(ROMAJITBL)), 0) << d.what;
  }
}

TEST(CRomajiTableTest, BindReplacesADamagedSharedImage) {
  std::unique_ptr<ROMAJITBL> img(new ROMAJITBL(CRomajiTable::Builtin()));
  // The text offsets no longer run on without a gap. Bind repairs the caller's image in place,
  // whereas the count of 600 below makes it return 0.
  img->entries[5].textOffset = 3000;
  CRomajiTable t;
  EXPECT_EQ(t.Bind(img.get()), 1);
  EXPECT_TRUE(CRomajiTable::bValidImage(*img));
  img->count = 600;
  EXPECT_EQ(t.Bind(img.get()), 0);
}

TEST(CRomajiTableTest, CollectsWhatAHalfTypedUnitCanBecome) {
  Table t;
  auto set = t.table.CollectCompletions(reinterpret_cast<const uint8_t*>("ky"), nullptr, 2);
  // Comparing the whole set also shows what is left out: ky itself is not offered, while a lone k
  // is.
  EXPECT_EQ(set, (std::set<std::string>{Yomi("ｷｬ"), Yomi("ｷｪ"), Yomi("ｷｨ"), Yomi("ｷｮ"), Yomi("ｷｭ")}));
  set = t.table.CollectCompletions(reinterpret_cast<const uint8_t*>("k"), nullptr, 1);
  EXPECT_TRUE(set.count(Yomi("ｶ")));
  EXPECT_TRUE(set.count(Yomi("ｯｶ")));  // kk gives ッ
  EXPECT_TRUE(set.count("k"));
  // n: nn is a key of its own, so neither the fallback nor the doubled form is offered.
  set = t.table.CollectCompletions(reinterpret_cast<const uint8_t*>("n"), nullptr, 1);
  EXPECT_TRUE(set.count(Yomi("ﾅ")));
  EXPECT_FALSE(set.count(Yomi("ｯﾅ")));
  // Typed text that already gives reading has no completions.
  EXPECT_TRUE(t.table.CollectCompletions(reinterpret_cast<const uint8_t*>("ka"), nullptr, 2).empty());
}

}  // namespace
