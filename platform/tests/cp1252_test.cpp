#include "platform/cp1252.h"

#include <gtest/gtest.h>

namespace {

TEST(Cp1252Test, WindowsVariantRoundTrips) {
  const std::string bytes = "caf\xE9 \x80 \x93quoted\x94 \x9F \x81";
  const std::u16string text = platform::cp1252::ToUtf16(bytes);
  EXPECT_EQ(text, u"café € “quoted” Ÿ \u0081");
  bool lossy = true;
  EXPECT_EQ(platform::cp1252::FromUtf16(text, &lossy), bytes);
  EXPECT_FALSE(lossy);
}

TEST(Cp1252Test, CharactersOutsideBecomeQuestionMarks) {
  bool lossy = false;
  EXPECT_EQ(platform::cp1252::FromUtf16(u"aあb", &lossy), "a?b");
  EXPECT_TRUE(lossy);
  EXPECT_EQ(platform::cp1252::EncodeChar(u'あ'), -1);
  EXPECT_EQ(platform::cp1252::EncodeChar(u'\u20AC'), 0x80);
}

}  // namespace
