/*
 * Follows a usage note from its tab-separated line through the parsed form and the engine's
 * comment record into a built dictionary. The first two tests need no build; the last one runs the
 * whole builder and reads its counters. A note that finds no place in the dictionary is counted
 * and the build goes on, while a line that does not parse ends it.
 */
#include "tools/mkdic/note_list.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/utf.h"
#include "tools/mkdic/sys_dic_builder.h"
#include "tools/mkdic/tests/mkdic_test_util.h"

namespace {

using namespace mkdic_test;
using ovra::mkdic::bParseNoteLine;
using ovra::mkdic::BuildOptions;
using ovra::mkdic::BuildStats;
using ovra::mkdic::CSysDicBuilder;
using ovra::mkdic::NoteLine;
using ovra::mkdic::NoteToComment;

TEST(NoteListTest, LinesAreCheckedBeforeTheyReachTheEngine) {
  NoteLine n;
  std::string error;
  ASSERT_TRUE(bParseNoteLine("B2B6DEB2\t意外\t11\t255\t思いのほか", &n, &error)) << error;
  // The hex pairs are the engine's bytes, the voiced mark having its own: B2 ｲ, B6 ｶ, DE ﾞ, B2 ｲ.
  EXPECT_EQ(n.yomi, Yomi("ｲｶﾞｲ"));
  EXPECT_EQ(n.hyoki, u"意外");
  EXPECT_EQ(n.hinshi, 11);
  EXPECT_EQ(n.kind, 255);
  EXPECT_TRUE(n.items.empty());
  // Only tabs split fields, so the commas stay inside the single item.
  ASSERT_TRUE(bParseNoteLine("B1\t得\t33\t5\t的を得る\t,00,ﾏﾄｦ,的を", &n, &error)) << error;
  ASSERT_EQ(n.items.size(), 1u);
  const std::string long65(65 * 3, 'x');
  const char* bad[] = {
      "B2B6DEB2\t意外\t11\t255",                        // four fields
      "B2B\t意外\t11\t255\tx",                           // odd hex
      "B2B6DEB2\t意外\t42\t255\tx",                      // part of speech
      "B2B6DEB2\t意外\t11\t9\tx",                        // kind
      "B2B6DEB2\t意外\t11\t255\t",                       // neither text nor items
      "B2B6DEB2\t意外\t11\t255\tx\ta\tb\tc\td\te\tf",    // six items
      "B2B6DEB2\t意外\t11\t255\tx\t",                    // an empty item
  };
  for (const char* line : bad) EXPECT_FALSE(bParseNoteLine(line, &n, &error)) << line;
  std::string tooLong = "B2B6DEB2\t意外\t11\t255\t";
  for (int i = 0; i < 65; ++i) tooLong += "字";
  EXPECT_FALSE(bParseNoteLine(tooLong, &n, &error));
  // A proofreading note takes two characters in front: 63 are too many for it.
  std::string note63 = "B2B6DEB2\t意外\t11\t5\t";
  // 63 + 2 gives 65, the length just refused for a plain note.
  for (int i = 0; i < 63; ++i) note63 += "字";
  EXPECT_FALSE(bParseNoteLine(note63, &n, &error));
}

TEST(NoteListTest, ProofreadingNotesCarryTheirKindInTheText) {
  NoteLine n;
  std::string error;
  ASSERT_TRUE(bParseNoteLine("B1\t得\t33\t5\t的を得る\t,00,ﾏﾄｦ,的を", &n, &error));
  ovra::dic::DICCOMMENTREC c;
  NoteToComment(n, &c);
  EXPECT_EQ(c.nKind, 0xFF);
  // The kind moves into the text as 0x7F and its digit, and nKind becomes 0xFF. The literal is in
  // two pieces because \x would otherwise take the 5 as another hex digit.
  EXPECT_EQ(std::u16string(c.szText), u"\x7F" u"5的を得る");
  EXPECT_EQ(c.nCount, 1);
  EXPECT_EQ(c.nFlag, 1);
  EXPECT_EQ(std::u16string(c.szStrings[0]), platform::Utf8ToUtf16(",00,ﾏﾄｦ,的を"));
}

TEST(NoteListTest, TheBuildAddsTheNotesAndCountsWhatItCannot) {
  TempDir dir;
  // Both words share one reading, so the reading alone cannot tell a note which word it belongs
  // to.
  const std::string words =
      "B2B6DEB2\t-\t以外\t1\t0\n"
      "B2B6DEB2\t-\t意外\t11\t0\n";
  std::string notes =
      "# comment line\n"
      "B2B6DEB2\t以外\t1\t255\tそれを除いたほか\n"
      "B2B6DEB2\t意外\t11\t255\t思いのほか\n"
      "B2B6DEB2\t意外\t11\t255\t思いのほか\n"   // the same comment again
      "CEBCAEB3\t保証\t9\t255\t請け合う\n";       // a word the dictionary lacks
  // 以外 has one note already: 注0 to 注3 bring it to five and 注4 is refused. With the one kept for
  // 意外, six are added.
  for (int i = 0; i < 5; ++i) notes += "B2B6DEB2\t以外\t1\t255\t注" + std::to_string(i) + "\n";
  CSysDicBuilder builder(Lib());
  BuildOptions options;
  // The option is only a view, so the text must be complete before this line and outlive the
  // build.
  options.notes = notes;
  BuildStats stats;
  std::string error;
  ASSERT_TRUE(builder.bBuild(words, dir.File(u"N.DIC"), options, &stats, &error)) << error;
  EXPECT_EQ(stats.added, 2u);
  EXPECT_EQ(stats.notes.added, 6u);
  EXPECT_EQ(stats.notes.duplicate, 1u);
  EXPECT_EQ(stats.notes.noWord, 1u);
  EXPECT_EQ(stats.notes.full, 1u);  // a sixth comment of one word
  // A damaged line stops the build and leaves no dictionary behind.
  options.notes = "B2B6DEB2\t以外\t1\t300\tx\n";
  EXPECT_FALSE(builder.bBuild(words, dir.File(u"M.DIC"), options, &stats, &error));
  EXPECT_NE(error.find("line 1"), std::string::npos) << error;
}

}  // namespace
