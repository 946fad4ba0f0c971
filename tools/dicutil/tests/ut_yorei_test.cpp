#include "tools/dicutil/ut_yorei.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/cp932.h"

namespace ovra::dicutil {
namespace {

std::string Sjis(const std::u16string& s) { return platform::cp932::FromUtf16(s); }

CUtWordKey Word(const std::u16string& yomi, const std::u16string& hyoki, int hinshi) {
  return CUtWordKey(CDualString(Sjis(yomi)), CDualString(hyoki), hinshi, 2);
}

std::string FlagsOf(const CUtHinshiGroup& g) {
  std::string s;
  for (int i = 0; i < kUtRelationCount; ++i) s += static_cast<char>('0' + g.Flag(i));
  return s;
}

TEST(UtHinshiGroupTest, PackedFormRoundTrips) {
  const uint8_t packed[2] = {0x80, 0x02};
  CUtHinshiGroup g(packed, CUtHinshiGroup::kFromPacked);
  EXPECT_EQ(FlagsOf(g), "100000000000001");
  const uint8_t* back = g.GetPacked();
  EXPECT_EQ(back[0], 0x80);
  EXPECT_EQ(back[1], 0x02);
  // Relation 7 is bit 0 of the first byte, 8 bit 7 of the second; flags of 2 are not packed.
  uint8_t flags[16] = {};
  flags[7] = 1;
  flags[8] = 1;
  flags[3] = 2;
  CUtHinshiGroup h(flags, CUtHinshiGroup::kFromFlags);
  EXPECT_EQ(h.GetPacked()[0], 0x01);
  EXPECT_EQ(h.GetPacked()[1], 0x80);
  // Bit 0 of the second byte means nothing.
  const uint8_t stray[2] = {0x00, 0x01};
  EXPECT_EQ(FlagsOf(CUtHinshiGroup(stray, 2)), "000000000000000");
  EXPECT_EQ(FlagsOf(CUtHinshiGroup(stray, 3)), "000000000000000");
}

TEST(UtHinshiGroupTest, DefaultRows) {
  struct Case {
    int hinshi, partner;
    const char* flags;
  };
  const Case cases[] = {
      {1, 1, "111111111111100"},  {9, 1, "111111111111111"},  {12, 1, "111111111111111"},
      {15, 1, "000000000000100"}, {20, 1, "000000000000100"}, {14, 1, "002020000000100"},
      {23, 1, "000000000000011"}, {38, 1, "000000000000011"}, {39, 1, "002022002000211"},
      {40, 1, "000010000000210"}, {2, 3, "222222222222100"},  {2, 1, "111111111111100"},
      {3, 2, "111111111111100"},  {41, 1, "111111111111100"}, {-1, -1, "111111111111100"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FlagsOf(CUtHinshiGroup(c.hinshi, c.partner)), c.flags) << c.hinshi << "/" << c.partner;
  }
}

TEST(UtHinshiGroupTest, EmptyMatchesAndMask) {
  uint8_t twos[16] = {};
  for (int i = 0; i < 15; ++i) twos[i] = 2;
  CUtHinshiGroup g(twos, 16);
  EXPECT_EQ(g.bIsEmpty(), 1);
  uint8_t ni[16] = {};
  ni[2] = 1;
  CUtHinshiGroup n(ni, 16);
  EXPECT_EQ(n.bIsEmpty(), 0);
  EXPECT_EQ(n.bMatches(14, 1), 1);  // に is possible (2) after an adverb
  EXPECT_EQ(n.bMatches(23, 1), 0);
  CUtHinshiGroup all(9, 1);
  all.Mask(14, 1);
  EXPECT_EQ(FlagsOf(all), "001010000000100");
}

TEST(UtYoreiPairTest, SetGroupAcceptsByDefaultRow) {
  CUtYoreiPair pair;
  pair.SetWords(Word(u"すぐ", u"直ぐ", 14), Word(u"いく", u"行", 23));
  uint8_t ni[16] = {}, ga[16] = {}, twos[16] = {};
  ni[2] = 1;
  ga[0] = 1;
  twos[0] = 2;
  EXPECT_EQ(pair.SetGroup(CUtHinshiGroup(ni, 16), 0), 1);
  EXPECT_EQ(pair.GetGroup(0).Flag(2), 1);
  EXPECT_EQ(pair.SetGroup(CUtHinshiGroup(ga, 16), 0), 0);
  EXPECT_EQ(pair.GetGroup(0).Flag(0), 0);  // unchanged
  EXPECT_EQ(pair.SetGroup(CUtHinshiGroup(twos, 16), 1), 1);
  EXPECT_EQ(pair.SetGroup(CUtHinshiGroup(), 2), 0);
  // SetGroups: first accepted, second rejected -> 0 but the first already replaced.
  uint8_t yougen[16] = {};
  yougen[13] = 1;
  pair.GetGroup(0).Clear();
  EXPECT_EQ(pair.SetGroups(CUtHinshiGroup(ni, 16), CUtHinshiGroup(ni, 16)), 0);
  EXPECT_EQ(pair.GetGroup(0).Flag(2), 1);
  EXPECT_EQ(pair.SetGroups(CUtHinshiGroup(ga, 16), CUtHinshiGroup(yougen, 16)), 0);
  EXPECT_EQ(pair.GetGroup(1).Flag(13), 1);
  EXPECT_EQ(pair.SetGroups(CUtHinshiGroup(ni, 16), CUtHinshiGroup(yougen, 16)), 1);
}

TEST(UtYoreiPairTest, DefaultGroupsOfPersonNames) {
  CUtYoreiPair pair;
  pair.SetWords(Word(u"やまだ", u"山田", 2), Word(u"たろう", u"太郎", 3));
  pair.SetDefaultGroups();
  EXPECT_EQ(FlagsOf(pair.GetGroup(0)), "222222222222100");
  EXPECT_EQ(FlagsOf(pair.GetGroup(1)), "111111111111100");
  pair.GetWord(1).bSetHinshi(1);
  pair.SetDefaultGroups();
  EXPECT_EQ(FlagsOf(pair.GetGroup(0)), "111111111111100");
  pair.Clear();
  EXPECT_EQ(pair.GetWord(0).nGetHinshi(), -1);
  EXPECT_EQ(FlagsOf(pair.GetGroup(1)), "000000000000000");
}

TEST(UtYoreiPairTest, SampleText) {
  struct Case {
    std::u16string yomi2, hyoki2;
    int hinshi2, relation, first;
    std::u16string expected;
  };
  const Case cases[] = {
      {u"いく", u"行", 23, 2, 0, u"東京 に 行 く"},
      {u"いく", u"行", 23, 11, 0, u"その他の一般的な助詞(まで､だけ､こそ､etc）についても有効となります"},
      {u"いく", u"行", 23, 14, 0, u"用言連体以外についても有効となります"},
      {u"いく", u"行", 23, 12, 0, u"東京 行 く"},
      {u"いく", u"行", 23, 10, 0, u"東京 も 行 く"},
      {u"いく", u"行", 23, 13, 1, u"行 く 東京 "},
      {u"いく", u"行", 23, -1, 0, u""},
      {u"いく", u"行", 23, 15, 0, u"東京 "},
      {u"し", u"し", 35, 0, 0, u"東京 が し て"},
      {u"べんきょう", u"勉強", 35, 0, 0, u"東京 が 勉強 する"},
      {u"する", u"する", 35, 0, 0, u"東京 が する "},
      {u"さ", u"さ", 35, 0, 0, u"東京 が さ れる"},
      {u"き", u"来", 34, 0, 0, u"東京 が 来 た"},
      {u"こ", u"来", 34, 0, 0, u"東京 が 来 ない"},
      {u"くる", u"来る", 34, 0, 0, u"東京 が 来る "},
      {u"しずか", u"静か", 11, 1, 0, u"東京 を 静か （だ）"},
      {u"しずか", u"静か", 11, 13, 1, u"静か な 東京 "},
      {u"どうどう", u"堂々", 40, 13, 1, u"堂々 たる 東京 "},
      {u"どうどう", u"堂々", 40, 0, 0, u"東京 が 堂々 "},
  };
  for (const Case& c : cases) {
    CUtYoreiPair pair;
    pair.SetWords(Word(u"とうきょう", u"東京", 1), Word(c.yomi2, c.hyoki2, c.hinshi2));
    CDualString out;
    pair.GetSampleText(&out, c.relation, c.first);
    EXPECT_EQ(out.GetWide(), c.expected) << Sjis(c.hyoki2) << " " << c.relation;
  }
}

TEST(UtWordEntryTest, CandidatesAndComment) {
  CUtWordEntry e;
  EXPECT_EQ(e.SetComment(CDualString(std::u16string(u"注意"))), 1);
  EXPECT_EQ(e.SetComment(CDualString(std::u16string(u"a\tb"))), 0);
  EXPECT_EQ(e.CommentText(), u"注意");
  EXPECT_EQ(e.SetComment(CDualString(std::u16string(66, u'x'))), 0);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(e.AddCandidate(CDualString(std::u16string(1, u'a' + i))), 1);
  EXPECT_EQ(e.AddCandidate(CDualString(std::u16string(u"f"))), 0);
  EXPECT_EQ(e.GetCount(), 5);
  const struct {
    int type, ok, stored;
  } types[] = {{1, 1, 1}, {5, 1, 5}, {255, 1, 255}, {6, 0, 255}, {0, 0, 255}};
  for (const auto& t : types) {
    EXPECT_EQ(e.SetType(t.type), t.ok);
    EXPECT_EQ(e.GetType(), t.stored);
  }
  e.SetType(3);
  e.Clear();
  EXPECT_EQ(e.GetType(), 3);
  EXPECT_EQ(e.GetCount(), 0);
  EXPECT_EQ(e.CommentText(), u"");
}

TEST(UtWordEntryTest, RecordRoundTripAndBounds) {
  CUtWordEntry e;
  e.SetType(2);
  e.SetComment(CDualString(std::u16string(65, u'注')));
  e.SetAutoReplace(1);
  e.AddCandidate(CDualString(std::u16string(u"候補一")));
  e.AddCandidate(CDualString(std::u16string(65, u'二')));
  UTCOMMENTREC rec;
  std::memset(&rec, 0x77, sizeof rec);
  e.ToRecord(&rec);
  EXPECT_EQ(rec.type, 2);
  EXPECT_EQ(rec.autoReplace, 1);
  EXPECT_EQ(rec.count, 2);
  EXPECT_EQ(rec.text[64], u'注');
  EXPECT_EQ(rec.candidates[0][3], 0);
  EXPECT_EQ(rec.candidates[1][64], u'二');
  for (int i = 2; i < 5; ++i) EXPECT_EQ(rec.candidates[i][0], 0) << i;
  EXPECT_EQ(e.ToRecord(), UtCommentRecord());

  CUtWordEntry back;
  back.FromRecord(rec);
  EXPECT_EQ(back.GetType(), 2);
  EXPECT_EQ(back.CommentText(), std::u16string(65, u'注'));  // 65 units, no terminator
  EXPECT_EQ(back.GetAutoReplace(), 1);
  ASSERT_EQ(back.GetCount(), 2);
  EXPECT_EQ(back.CandidateText(0), u"候補一");
  EXPECT_EQ(back.CandidateText(1), std::u16string(65, u'二'));

  // A record counting 7 gives five candidates, each at most 65 units.
  UTCOMMENTREC full;
  std::memset(&full, 0, sizeof full);
  full.count = 7;
  for (int i = 0; i < 5; ++i) {
    for (int k = 0; k < 65; ++k) full.candidates[i][k] = static_cast<char16_t>(u'Ａ' + i);
  }
  full.type = 9;  // taken as it is
  full.text[0] = u'\x01';  // a bad comment text leaves the old one
  back.FromRecord(full);
  EXPECT_EQ(back.GetType(), 9);
  EXPECT_EQ(back.CommentText(), std::u16string(65, u'注'));
  ASSERT_EQ(back.GetCount(), 5);
  EXPECT_EQ(back.CandidateText(4), std::u16string(65, u'Ｅ'));

  // Five full candidates fill the record to its last byte and not beyond.
  struct Guarded {
    UTCOMMENTREC rec;
    uint8_t guard[8];
  } g;
  std::memset(&g, 0x77, sizeof g);
  back.ToRecord(&g.rec);
  EXPECT_EQ(g.rec.candidates[4][64], u'Ｅ');
  for (uint8_t b : g.guard) EXPECT_EQ(b, 0x77);
}

TEST(UtWordHistoryTest, PushRemoveReorder) {
  CUtWordHistory h;
  for (int i = 0; i < 5; ++i) {
    CUtWordEntry e;
    e.SetType(i + 1);
    EXPECT_EQ(h.Push(e), 1);
  }
  EXPECT_EQ(h.Push(CUtWordEntry()), 0);
  auto order = [&h]() {
    std::string s;
    for (int i = 0; i < h.GetCount(); ++i) s += static_cast<char>('0' + h.GetAt(i).GetType());
    return s;
  };
  EXPECT_EQ(order(), "12345");
  EXPECT_EQ(h.Reorder(2, 3), 1);
  EXPECT_EQ(order(), "12435");
  EXPECT_EQ(h.Reorder(3, 2), 0);
  EXPECT_EQ(h.Reorder(1, 1), 1);
  EXPECT_EQ(order(), "12435");
  EXPECT_EQ(h.Reorder(0, 4), 1);
  EXPECT_EQ(order(), "53421");
  EXPECT_EQ(h.Reorder(4, 5), 0);  // past the end
  EXPECT_EQ(h.Remove(1), 1);
  EXPECT_EQ(order(), "5421");
  EXPECT_EQ(h.Remove(4), 0);
  EXPECT_EQ(h.GetCount(), 4);
}

}  // namespace
}  // namespace ovra::dicutil
