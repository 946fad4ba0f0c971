// OVRALIB's mode words over a context's IMM32 words: what the callers' fields ask for is what the
// context gets, the getters answer the callers' words back, and putting back what a setter
// answered restores the context exactly.
#include <gtest/gtest.h>

#include <cstdint>

#include "outside/ovralib/ovralib_modes.h"

namespace {

using namespace ovra::ovl;

constexpr uint32_t kNative = 0x01, kKatakana = 0x02, kFullShape = 0x08, kRoman = 0x10;
constexpr uint32_t kNoConversion = 0x100, kSoftKbd = 0x80;
constexpr uint32_t kHiragana = kNative | kFullShape;
constexpr uint32_t kPlural = 0x01, kAutomatic = 0x04, kPhrase = 0x08;

OVLIMMWORDS Words(uint32_t conversion, uint32_t sentence, bool open = true) {
  OVLIMMWORDS w;
  w.conversion = conversion;
  w.sentence = sentence;
  w.open = open;
  return w;
}

// A context that takes whatever it is given, as the module does for these words.
struct Context {
  OVLIMMWORDS now;
  COvlModeWords modes;
  int SetConv(int v) {
    int previous = 0;
    now = modes.SetConv(v, now, &previous);
    modes.Applied(now);
    return previous;
  }
  int SetSub(int v) {
    int previous = 0;
    now = modes.SetSub(v, now, &previous);
    modes.Applied(now);
    return previous;
  }
};

TEST(OvlModeWordsTest, EachFieldKindGetsItsInputAndKeepsTheUsersRomajiChoice) {
  struct Case {
    int conv, sub;
    uint32_t userConversion, userSentence;
    uint32_t conversion, sentence;
    const char* what;
  };
  const Case cases[] = {
      {1, 3, kHiragana | kRoman, kPhrase, kRoman, kPhrase, "romaji field: letters"},
      {1, 3, kHiragana, kPhrase, 0, kPhrase, "romaji field, kana input: letters"},
      {1, 1, kHiragana | kRoman, kPhrase, kHiragana | kRoman, 0, "kana field: hiragana, fixed"},
      {1, 1, kNative | kKatakana | kRoman, kAutomatic, kHiragana | kRoman, 0, "from katakana"},
      {1, 0, kRoman, kAutomatic, kHiragana | kRoman, kAutomatic, "word field: conversion"},
      {1, 0, kHiragana, 0, kHiragana, kPhrase, "conversion after fixed input"},
      {0, 0, kHiragana | kRoman, kPlural, kRoman, kPlural, "off: letters straight through"},
      {1, 3, kHiragana | kRoman | kSoftKbd | kNoConversion, kPhrase, kRoman | kSoftKbd, kPhrase,
       "bits of the user's own stay"},
      {1, 7, kNative | kKatakana, kPhrase, kNative | kKatakana, kPhrase, "unknown sub mode"},
  };
  for (const Case& c : cases) {
    const OVLIMMWORDS w = OvlImmWordsFor(c.conv, c.sub, Words(c.userConversion, c.userSentence), 0);
    EXPECT_EQ(w.conversion, c.conversion) << c.what;
    EXPECT_EQ(w.sentence, c.sentence) << c.what;
  }
}

TEST(OvlModeWordsTest, ContextsNobodySetReadAsWhatTheyTake) {
  struct Case {
    OVLIMMWORDS now;
    int conv, sub;
  };
  const Case cases[] = {
      {Words(kHiragana | kRoman, kPhrase), 1, 0},
      {Words(kHiragana | kRoman, kPhrase, false), 1, 0},
      {Words(kHiragana, 0), 1, 1},
      {Words(kRoman, kPhrase), 1, 3},        // open, letters
      {Words(kRoman, kPhrase, false), 0, 3},  // closed, letters
  };
  for (const Case& c : cases) {
    int conv = -1, sub = -1;
    OvlReadModeWords(c.now, &conv, &sub);
    EXPECT_EQ(conv, c.conv) << c.now.conversion << "/" << c.now.sentence << "/" << c.now.open;
    EXPECT_EQ(sub, c.sub) << c.now.conversion << "/" << c.now.sentence << "/" << c.now.open;
  }
}

TEST(OvlModeWordsTest, GettersAnswerTheCallersWordsUntilTheUserChangesTheMode) {
  Context c{Words(kNative | kKatakana | kRoman, kAutomatic)};
  // The romaji dialog: 1 and 3 on creation; the previous words are what the context meant.
  EXPECT_EQ(c.SetConv(1), 1);
  EXPECT_EQ(c.SetSub(3), 0);
  EXPECT_EQ(c.now.conversion, kRoman);
  EXPECT_EQ(c.modes.GetConv(c.now), 1);  // not "off", though NATIVE is gone
  EXPECT_EQ(c.modes.GetSub(c.now), 3);
  // The kana field.
  EXPECT_EQ(c.SetSub(1), 3);
  EXPECT_EQ(c.modes.GetConv(c.now), 1);
  EXPECT_EQ(c.modes.GetSub(c.now), 1);
  // Off and on again: the sub mode word is kept and applies again.
  EXPECT_EQ(c.SetConv(0), 1);
  EXPECT_EQ(c.now.conversion, kRoman);
  EXPECT_EQ(c.modes.GetSub(c.now), 1);
  EXPECT_EQ(c.SetConv(1), 0);
  EXPECT_EQ(c.now.conversion, kHiragana | kRoman);
  EXPECT_EQ(c.now.sentence, 0u);
  // The user switches to kanji conversion: the words follow the context.
  c.now = Words(kHiragana | kRoman, kAutomatic);
  EXPECT_EQ(c.modes.GetConv(c.now), 1);
  EXPECT_EQ(c.modes.GetSub(c.now), 0);
}

TEST(OvlModeWordsTest, PuttingBackTheAnsweredWordsRestoresTheContextExactly) {
  const OVLIMMWORDS user = Words(kNative | kKatakana | kRoman, kAutomatic);
  Context c{user};
  const int conv = c.SetConv(1);
  const int sub = c.SetSub(3);
  c.SetSub(1);
  c.SetSub(0);
  c.SetConv(0);
  c.SetConv(conv);
  c.SetSub(sub);
  EXPECT_EQ(c.now.conversion, user.conversion);  // katakana again, not hiragana
  EXPECT_EQ(c.now.sentence, user.sentence);

  // Conversion after fixed input takes back the conversion mode the user had before.
  Context d{Words(kHiragana, kPlural)};
  d.SetSub(1);
  EXPECT_EQ(d.now.sentence, 0u);
  d.now.sentence = 0;  // the module keeps fixed input
  d.SetConv(0);
  d.SetConv(1);
  d.SetSub(0);
  EXPECT_EQ(d.now.sentence, kPlural);
}

TEST(OvlModeWordsTest, AChangeBehindTheCallersBackIsNotUndoneByARestore) {
  Context c{Words(kNative | kKatakana, kAutomatic)};
  const int conv = c.SetConv(1);
  const int sub = c.SetSub(3);
  c.now = Words(kHiragana, kPhrase);  // the user picks hiragana on the tool bar
  c.SetConv(conv);
  c.SetSub(sub);
  EXPECT_EQ(c.now.conversion, kHiragana);  // the old katakana is not forced back
  EXPECT_EQ(c.now.sentence, kPhrase);
}

}  // namespace
