/*
 * Checks the value line of a tooltip, which is chosen by a numeric id and worded from the current
 * state. Part of that state lies in the IMCPRIVATE structure, reached through the environment's
 * pointer, and the rest, such as window states and the names of sets and macros, in the
 * environment itself. Each row starts from fresh state, applies its own change and compares the
 * text. The second test covers the number that the same function can hand back through its last
 * argument, and the length limit on names.
 */
#include "ime/ui/tip_texts.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace ovra::ui {
namespace {

// The value line of the bar tooltip for each id from the context's modes.
TEST(TipTextsTest, ValueOfEachIdFollowsTheContext) {
  // Some ids index a name list: 17 to 26 stand for sets 0 to 9, so 26 reads setNames[9], and 145
  // to 154 stand for macros 0 to 9, so 150 reads macroNames[5]. Ids 16 and 78 take their index
  // from currentSet and defaultSet instead. An id without a value, such as 300, gives an empty
  // string.
  const struct {
    int id;
    // Several texts depend on which field takes precedence. For id 218, flag 0x10 selects
    // fixedCharKind even when 0x20 is also set, 0x20 alone selects alphaKind, and with neither
    // charKind decides. For 222, compoundDetail matters only while convMode is 1. For 518, romaji
    // is consulted with inputMode 1 but not with 2, and for 519 kanaLock wins over capsLock.
    std::function<void(IMCPRIVATE&, TipValueEnvironment&)> set;
    // Ids 516 to 519 put a heading before the value. For 219 each punctuation mark is chosen
    // separately by bits of punctFlags: 15 gives the whole first style, 0 the whole second, and 8
    // | 1 mixes them, changing only the comma and the middle dot from the second style.
    const char16_t* text;
  } kCases[] = {
      {80, [](IMCPRIVATE& p, TipValueEnvironment&) { p.colloquial = 1; }, u"口語体優先する"},
      {80, [](IMCPRIVATE& p, TipValueEnvironment&) { p.colloquial = 0; }, u"口語体優先しない"},
      {88, [](IMCPRIVATE& p, TipValueEnvironment&) { p.inputMode = 1; }, u"漢字入力"},
      {88, [](IMCPRIVATE& p, TipValueEnvironment&) { p.inputMode = 2; }, u"半角入力"},
      {88, [](IMCPRIVATE& p, TipValueEnvironment&) { p.inputMode = 3; }, u"ｺｰﾄﾞ入力"},
      {88, [](IMCPRIVATE& p, TipValueEnvironment&) { p.inputMode = 0; }, u"記号入力"},
      {220, [](IMCPRIVATE& p, TipValueEnvironment&) { p.halfMode = 0; }, u"通常半角入力"},
      {220, [](IMCPRIVATE& p, TipValueEnvironment&) { p.halfMode = 1; }, u"発音半角入力"},
      {220, [](IMCPRIVATE& p, TipValueEnvironment&) { p.halfMode = 2; }, u"仏語半角入力"},
      {220, [](IMCPRIVATE& p, TipValueEnvironment&) { p.halfMode = 3; }, u"独語半角入力"},
      {221, [](IMCPRIVATE& p, TipValueEnvironment&) { p.romaji = 1; }, u"ﾛｰﾏ字漢字入力"},
      {221, [](IMCPRIVATE& p, TipValueEnvironment&) { p.romaji = 0; }, u"ｶﾅ漢字入力"},
      {222, [](IMCPRIVATE& p, TipValueEnvironment&) { p.convMode = 0; p.compoundDetail = 1; }, u"連文節変換"},
      {222, [](IMCPRIVATE& p, TipValueEnvironment&) { p.convMode = 1; p.compoundDetail = 0; }, u"複合語変換･固有名詞優先"},
      {222, [](IMCPRIVATE& p, TipValueEnvironment&) { p.convMode = 1; p.compoundDetail = 1; }, u"複合語変換･氏名優先"},
      {222, [](IMCPRIVATE& p, TipValueEnvironment&) { p.convMode = 1; p.compoundDetail = 7; }, u"複合語変換･地名優先"},
      {222, [](IMCPRIVATE& p, TipValueEnvironment&) { p.convMode = 2; }, u"自動変換"},
      {223, [](IMCPRIVATE& p, TipValueEnvironment&) { p.okurigana = 0; }, u"本則"},
      {223, [](IMCPRIVATE& p, TipValueEnvironment&) { p.okurigana = 1; }, u"省く"},
      {223, [](IMCPRIVATE& p, TipValueEnvironment&) { p.okurigana = 2; }, u"送る"},
      {223, [](IMCPRIVATE& p, TipValueEnvironment&) { p.okurigana = 3; }, u"全て"},
      {512, [](IMCPRIVATE& p, TipValueEnvironment&) { p.learning = 0; }, u"学習OFF"},
      {512, [](IMCPRIVATE& p, TipValueEnvironment&) { p.learning = 1; }, u"学習ON"},
      {512, [](IMCPRIVATE& p, TipValueEnvironment&) { p.learning = 2; }, u"学習ﾒﾓﾘ"},
      {513, [](IMCPRIVATE&, TipValueEnvironment& e) { e.windowsNt3 = true; }, u"最小化"},
      {513, [](IMCPRIVATE&, TipValueEnvironment&) {}, u"ﾄﾚｲに格納"},
      {514, [](IMCPRIVATE&, TipValueEnvironment& e) { e.toolBarMaximised = true; }, u"元のｻｲｽﾞに戻す"},
      {514, [](IMCPRIVATE&, TipValueEnvironment&) {}, u"最大化"},
      {515, [](IMCPRIVATE&, TipValueEnvironment& e) { e.contextOpen = true; }, u"日本語入力オン"},
      {515, [](IMCPRIVATE&, TipValueEnvironment&) {}, u"日本語入力オフ"},
      {218, [](IMCPRIVATE& p, TipValueEnvironment&) { p.charKind = 2; }, u"全角ｶﾀｶﾅ"},
      {218, [](IMCPRIVATE& p, TipValueEnvironment&) { p.charKind = 3; }, u"全角英数"},
      {218, [](IMCPRIVATE& p, TipValueEnvironment&) { p.charKind = 4; }, u"半角ｶﾀｶﾅ"},
      {218, [](IMCPRIVATE& p, TipValueEnvironment&) { p.charKind = 0; }, u"半角英数"},
      {218, [](IMCPRIVATE& p, TipValueEnvironment&) { p.charKindFlags = 0x10; p.fixedCharKind = 1; }, u"ひらがな固定"},
      {218, [](IMCPRIVATE& p, TipValueEnvironment&) { p.charKindFlags = 0x30; p.fixedCharKind = 5; }, u"半角英数固定"},
      {218, [](IMCPRIVATE& p, TipValueEnvironment&) { p.charKindFlags = 0x20; p.alphaKind = 3; }, u"全角英字"},
      {218, [](IMCPRIVATE& p, TipValueEnvironment&) { p.charKindFlags = 0x20; p.alphaKind = 5; }, u"半角英字"},
      {219, [](IMCPRIVATE& p, TipValueEnvironment&) { p.punctFlags = 15; }, u"、。「」・"},
      {219, [](IMCPRIVATE& p, TipValueEnvironment&) { p.punctFlags = 0; }, u"，．［］／"},
      {219, [](IMCPRIVATE& p, TipValueEnvironment&) { p.punctFlags = 8 | 1; }, u"、．［］・"},
      {219, [](IMCPRIVATE& p, TipValueEnvironment&) { p.punctFlags = 4 | 2; }, u"，。「」／"},
      {516, [](IMCPRIVATE& p, TipValueEnvironment&) { p.charKind = 1; }, u"入力文字種：ひらがな"},
      {517, [](IMCPRIVATE& p, TipValueEnvironment&) { p.charKindFlags = 0x10; }, u"入力文字種：固定入力"},
      {517, [](IMCPRIVATE& p, TipValueEnvironment&) { p.convMode = 2; }, u"変換ﾓｰﾄﾞ：自動変換"},
      {518, [](IMCPRIVATE& p, TipValueEnvironment&) { p.inputMode = 1; p.romaji = 0; }, u"入力ﾓｰﾄﾞ：ｶﾅ漢字入力"},
      {518, [](IMCPRIVATE& p, TipValueEnvironment&) { p.inputMode = 2; p.romaji = 1; }, u"入力ﾓｰﾄﾞ：半角入力"},
      {519, [](IMCPRIVATE& p, TipValueEnvironment&) { p.kanaLock = 1; p.capsLock = 1; }, u"ｷｰﾎﾞｰﾄﾞ状態：ｶﾅ"},
      {519, [](IMCPRIVATE& p, TipValueEnvironment&) { p.capsLock = 1; }, u"ｷｰﾎﾞｰﾄﾞ状態：英大"},
      {519, [](IMCPRIVATE&, TipValueEnvironment&) {}, u"ｷｰﾎﾞｰﾄﾞ状態：英小"},
      {16, [](IMCPRIVATE& p, TipValueEnvironment& e) { p.currentSet = 2; e.setNames[2] = u"業務"; }, u"業務"},
      {78, [](IMCPRIVATE& p, TipValueEnvironment& e) { p.defaultSet = 9; e.setNames[9] = u"既定"; }, u"既定"},
      {26, [](IMCPRIVATE&, TipValueEnvironment& e) { e.setNames[9] = u"十番"; }, u"十番"},
      {150, [](IMCPRIVATE&, TipValueEnvironment& e) { e.macroNames[5] = "Backup"; }, u"Backup"},
      {154, [](IMCPRIVATE&, TipValueEnvironment& e) { e.macroNames[9] = "Tenth"; }, u"Tenth"},
      {145, [](IMCPRIVATE&, TipValueEnvironment& e) { e.macroNames[0] = "First"; }, u"First"},
      {17, [](IMCPRIVATE&, TipValueEnvironment& e) { e.setNames[0] = u"一番"; }, u"一番"},
      {300, [](IMCPRIVATE&, TipValueEnvironment&) {}, u""},
  };
  for (const auto& c : kCases) {
    // The structure is cleared and rebuilt for every row, so a mode set by one row cannot leak
    // into the next, and fields a row does not mention are zero.
    IMCPRIVATE p;
    std::memset(&p, 0, sizeof(p));
    // Set before the row's own change runs, so a row can still replace it.
    p.charKind = 1;
    TipValueEnvironment env;
    // The environment only points at the structure, so changes made through p afterwards are seen
    // by the call, and p must live as long as env is used.
    env.priv = &p;
    c.set(p, env);
    // The last argument may be null when the caller does not need the change key. Many rows share
    // an id, so a failure has to be told apart by the texts printed with it.
    EXPECT_EQ(BarTipValue(c.id, env, nullptr), std::u16string(c.text)) << "id " << c.id;
  }
}

// The change test of the mode buttons' tips: (flags << 8) | kind; other ids report 0.
TEST(TipTextsTest, ChangeKeyOfTheCharacterKind) {
  IMCPRIVATE p;
  std::memset(&p, 0, sizeof(p));
  p.charKindFlags = 0x10;
  p.fixedCharKind = 4;
  TipValueEnvironment env;
  env.priv = &p;
  // 99 is a marker that no expected result equals; it is put back before each call, so a call that
  // failed to write the key would be noticed.
  uint32_t key = 99;
  EXPECT_EQ(BarTipValue(516, env, &key), u"入力文字種：半角ｶﾀｶﾅ固定");
  // The kind comes from fixedCharKind here because flag 0x10 is set: 0x10 << 8 is 0x1000, and with
  // kind 4 the key is 0x1004.
  EXPECT_EQ(key, (0x10u << 8) | 4u);
  key = 99;
  BarTipValue(517, env, &key);
  // Id 517 words the conversion mode but reports the same key, since its text also turns on flag
  // 0x10.
  EXPECT_EQ(key, (0x10u << 8) | 4u);
  key = 99;
  BarTipValue(88, env, &key);
  // Zero is actually written for other ids; the variable is not left as it was.
  EXPECT_EQ(key, 0u);
  // Names longer than 80 characters are cut.
  env.setNames[0] = std::u16string(100, u'名');
  EXPECT_EQ(BarTipValue(17, env, nullptr).size(), 80u);
  // Macro names are narrow strings and set names are UTF-16, so the limit is checked for each: 100
  // characters go in and 80 come out.
  env.macroNames[0] = std::string(100, 'm');
  EXPECT_EQ(BarTipValue(145, env, nullptr).size(), 80u);
}

}  // namespace
}  // namespace ovra::ui
