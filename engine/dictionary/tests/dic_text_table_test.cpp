/*
 * Builds small pair tables in memory and checks that CDicTextTable finds texts by code and number,
 * refuses headers that do not fit, and keeps to the bytes it was given. MakeTable writes the
 * big-endian layout, the fixture keeps one good table in bytes_, and each test loads that table or
 * an altered copy. A look-up needs a successful load first and hands out pointers, which the Text
 * helper follows up to a zero unit.
 */
#include "engine/dictionary/dic_text_table.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "engine/dictionary/dic_byte_reader.h"

namespace ovra::dic {
namespace {

// A table of codes first..last, each with its list of (text, text) pairs.
std::vector<uint8_t> MakeTable(uint16_t first,
                               const std::vector<std::vector<std::pair<std::u16string,
                                                                       std::u16string>>>& codes) {
  // At least one code is needed: an empty list would put last one below first.
  const uint16_t last = static_cast<uint16_t>(first + codes.size() - 1);
  std::vector<uint16_t> text;
  // One start per code plus a closing entry, counted in 16-bit units. The fixture's codes 5 to 7
  // take 9, 0 and 4 units, giving 0, 9, 9, 13; two equal neighbours mean a code without pairs.
  std::vector<uint32_t> index;
  for (const auto& pairs : codes) {
    index.push_back(static_cast<uint32_t>(text.size()));
    for (const auto& [a, b] : pairs) {
      text.insert(text.end(), a.begin(), a.end());
      text.push_back(0);
      text.insert(text.end(), b.begin(), b.end());
      text.push_back(0);
    }
  }
  index.push_back(static_cast<uint32_t>(text.size()));  // ends the last code
  // With four index entries the text starts at byte 32, and 13 units of text make the table 58
  // bytes long.
  const uint32_t textOffset = 16 + 4 * static_cast<uint32_t>(index.size());
  const uint32_t total = textOffset + 2 * static_cast<uint32_t>(text.size());
  std::vector<uint8_t> t(total);
  PutBE32(&t[0], total);
  PutBE16(&t[4], 0x0D01);
  PutBE16(&t[6], 7);
  PutBE32(&t[8], textOffset);
  PutBE16(&t[12], first);
  PutBE16(&t[14], last);
  for (size_t i = 0; i < index.size(); ++i) PutBE32(&t[16 + 4 * i], index[i]);
  for (size_t i = 0; i < text.size(); ++i) PutBE16(&t[textOffset + 2 * i], text[i]);
  return t;
}

std::u16string Text(const uint8_t* p) {
  std::u16string s;
  for (; GetBE16(p) != 0; p += 2) s.push_back(GetBE16(p));
  return s;
}

class CDicTextTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    bytes_ = MakeTable(5, {{{u"題", u"一覧"}, {u"二", u"弐"}}, {}, {{u"末", u"尾"}}});
  }
  std::vector<uint8_t> bytes_;
};

TEST_F(CDicTextTableTest, PairsByCodeAndNumber) {
  CDicTextTable t;
  ASSERT_TRUE(t.bLoad(bytes_.data(), static_cast<uint32_t>(bytes_.size())));
  EXPECT_EQ(t.nSecond(), 7);
  // Numbers count from 1. 5/3 must stop at the end of its own code, although the text of code 7
  // follows directly because code 6 is empty.
  struct Case {
    uint32_t code, n;
    bool ok;
    std::u16string a, b;
  } cases[] = {
      {5, 1, true, u"題", u"一覧"}, {5, 2, true, u"二", u"弐"}, {5, 3, false, u"", u""},
      {6, 1, false, u"", u""},      {7, 1, true, u"末", u"尾"}, {7, 0, false, u"", u""},
      {4, 1, false, u"", u""},      {8, 1, false, u"", u""},    {0, 1, false, u"", u""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.code << "/" << c.n);
    DICTEXTPAIR p{};
    ASSERT_EQ(t.bGetPair(&p, c.code, c.n), c.ok);
    if (c.ok) {
      EXPECT_EQ(Text(p.pFirst), c.a);
      EXPECT_EQ(Text(p.pSecond), c.b);
    }
  }
}

TEST_F(CDicTextTableTest, RefusesBadHeaders) {
  CDicTextTable t;
  auto with = [&](size_t at, uint16_t v) {
    auto b = bytes_;
    PutBE16(&b[at], v);
    return b;
  };
  // Setting the first code to 7 leaves a range of one code while the text offset still allows for
  // three; setting the last code to 4 puts it below the first.
  for (auto b : {with(4, 0x0C01), with(12, 0), with(12, 7), with(14, 4)}) {
    EXPECT_FALSE(t.bLoad(b.data(), static_cast<uint32_t>(b.size())));
    EXPECT_FALSE(t.bIsLoaded());
  }
  EXPECT_FALSE(t.bLoad(bytes_.data(), static_cast<uint32_t>(bytes_.size()) - 1));  // T > bytes
  DICTEXTPAIR p;
  EXPECT_FALSE(t.bGetPair(&p, 5, 1));
}

// Damaged tables: every truncation and seeded byte flips load or refuse, and every look-up stays
// inside the table (the sanitizer build checks the reads).
TEST_F(CDicTextTableTest, DamagedTablesNeverReadOutside) {
  std::mt19937 rng(1234);
  for (int round = 0; round < 3000; ++round) {
    auto b = bytes_;
    const int flips = 1 + static_cast<int>(rng() % 4);
    for (int f = 0; f < flips; ++f) b[rng() % b.size()] ^= static_cast<uint8_t>(1u << (rng() % 8));
    const uint32_t n = static_cast<uint32_t>(rng() % (b.size() + 1));
    // An allocation of exactly n bytes lets the sanitizer notice a read even one byte too far.
    std::vector<uint8_t> cut(b.begin(), b.begin() + n);
    CDicTextTable t;
    if (!t.bLoad(cut.data(), n)) continue;
    for (uint32_t code = 0; code < 12; ++code)
      for (uint32_t k = 0; k < 4; ++k) {
        DICTEXTPAIR p;
        if (t.bGetPair(&p, code, k)) {
          Text(p.pFirst);
          Text(p.pSecond);
        }
      }
  }
}

}  // namespace
}  // namespace ovra::dic
