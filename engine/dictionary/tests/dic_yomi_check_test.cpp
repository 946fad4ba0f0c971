/*
 * Feeds byte-coded readings and UTF-16 written forms to the two checks, and readings to the kana
 * conversion, comparing each answer with a table or a fixed value. Error codes are read back after
 * a refusal, because the checks return only true or false and leave the reason in the shared error
 * code.
 */
#include "engine/dictionary/dic_yomi_check.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/dictionary/dic_errors.h"

namespace ovra::dic {
namespace {

const uint8_t* Y(const char* s) { return reinterpret_cast<const uint8_t*>(s); }

TEST(YomiCheckTest, ReadingRules) {
  const std::string kana32(32, '\xB1');
  const std::string kana33(33, '\xB1');
  struct Case {
    std::string yomi;
    bool ok;
    uint32_t error;
  } cases[] = {
      {kana32, true, 0},
      {"", true, 0},
      {kana33, false, DICERR_YOMI_TOOLONG},
      {"\xB1(\xB2", false, DICERR_YOMI_BADCHAR},
      {"\xB1\xA1", false, DICERR_YOMI_BADCHAR},  // ｡
      {"\xDE\xB1", false, DICERR_YOMI_BADSTART},
      {"\xB0\xB1", false, DICERR_YOMI_BADSTART},
      {"\xB6\xDE\xE0\xA5", true, 0},  // ｶﾞ, an extra kana code, ･
      {"abc123", true, 0},
      // Too long outranks a bad byte, a bad byte outranks a bad start.
      {"\xDE" + kana32 + "(", false, DICERR_YOMI_TOOLONG},
      {"\xDE(", false, DICERR_YOMI_BADCHAR},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.yomi);
    // Planting 99 shows that an accepted reading leaves the earlier error code untouched; a
    // success that cleared it would fail below.
    SetDicError(99);
    EXPECT_EQ(bCheckYomi(Y(c.yomi.c_str())), c.ok);
    EXPECT_EQ(GetDicError(), c.ok ? 99u : c.error);
  }
}

TEST(YomiCheckTest, WrittenFormRules) {
  const std::u16string w64(64, u'字'), w65(65, u'字');
  EXPECT_TRUE(bCheckHyoki(w64.c_str()));
  EXPECT_TRUE(bCheckHyoki(u""));
  EXPECT_FALSE(bCheckHyoki(w65.c_str()));
  EXPECT_EQ(GetDicError(), static_cast<uint32_t>(DICERR_HYOKI_TOOLONG));
  EXPECT_FALSE(bCheckHyoki(u"a\tb"));
  EXPECT_EQ(GetDicError(), static_cast<uint32_t>(DICERR_HYOKI_BADCHAR));
}

TEST(YomiCheckTest, ReadingToKana) {
  struct Case {
    const char* yomi;
    // Kind 1 asks for hiragana, 2 for katakana. A mark byte can merge with the kana before it: B6
    // DE gives one unit under both kinds, B3 DE one under kind 2 but two under kind 1.
    int kind;
    std::u16string want;
  } cases[] = {
      {"\xB6\xDE\xB7", 1, u"がき"},
      {"\xB6\xDE\xB7", 2, u"ガキ"},
      {"\xCA\xDF", 1, u"ぱ"},
      {"\xB3\xDE", 2, u"ヴ"},
      {"\xB3\xDE", 1, u"う゛"},
      {"\xE0\xE4", 1, u"ゐゎ"},
      {"A1", 2, u"Ａ１"},
      {"\xB1\xB2\xFD", 1, u"あい"},  // the index's end byte ends the reading
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.yomi);
    char16_t out[33];
    const uint32_t n = YomiToKana(out, Y(c.yomi), c.kind);
    EXPECT_EQ(std::u16string(out, n), c.want);
    EXPECT_EQ(out[n], 0);
  }
}

}  // namespace
}  // namespace ovra::dic
