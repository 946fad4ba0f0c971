#include <gtest/gtest.h>

#include "tools/aitrainer/app/word_display.h"

namespace {

using namespace ovra::ai;
using ovra::ait::AIWORD;

TEST(WordDisplay, EndingsByClassAndReading) {
  struct Case {
    int hinshi;
    const char* reading;
    std::u16string ending;
  } cases[] = {
      {23, "\xb6", u"く"},        {33, "\xc0\xcd", u"る"},   {34, "\xb7", u"た"},
      {34, "\xba", u"ない"},      {34, "\xb1", u""},         {35, "\xbd\xd9", u""},
      {35, "\xbc", u"て"},        {35, "\xbb", u"れる"},     {35, "\xc4\xb3", u"する"},
      {37, "\xc0\xb6", u"い"},    {40, "\xc4\xb3", u"たる"}, {1, "\xb1", u""},
  };
  for (const Case& c : cases) EXPECT_EQ(PartOfSpeechEnding(c.hinshi, c.reading), c.ending) << c.hinshi;
}

TEST(WordDisplay, ExamplesJoinTheirWordsWithTheParticle) {
  AIWORD w;
  w.kind = 4;
  w.notation1 = u"本";
  w.notation2 = u"読";
  w.class2 = 29;
  w.particle[0] = 0x40;  // the second particle bit: を
  EXPECT_EQ(WordDisplayText(w), u"本 を 読む");
  w.particle[0] = 0;
  w.particle[1] = 0x20 | 0x04;  // the eleventh bit (も) and the first word's ending
  w.notation1 = u"速";
  w.class1 = 37;
  w.notation2 = u"堂々";
  w.class2 = 40;  // "たる" is left out for the second word
  EXPECT_EQ(WordDisplayText(w), u"速い も 堂々");
  w.particle[1] = 0x10;  // a later bit: a single space
  EXPECT_EQ(WordDisplayText(w), u"速 堂々");
  AIWORD c;
  c.kind = 3;
  c.notation1 = u"制作";
  c.notation2 = u"量";
  EXPECT_EQ(WordDisplayText(c), u"制作量");
  EXPECT_EQ(WordKindName(5), u"用例");
}

}  // namespace
