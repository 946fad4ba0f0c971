// Key editing driven through OVRAcmmu as the input-context layer drives it: typing romaji into the
// composition, editing and committing it, commit undo, kind conversion, code and symbol input,
// accent keys, the composition set by the host and mouse clicks; and typed romaji converted and
// committed with the system dictionary.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "ime/ce/ce_commands.h"
#include "ime/ce/ce_types.h"
#include "ime/ce/tests/ce_test_support.h"
#include "ime/module/tests/ovra_api_loader.h"
#include "platform/cp932.h"
#include "platform/file.h"
#include "platform/system.h"

namespace {

using namespace ovra::ce;
using namespace ovra::ce::testing_api;
using ovra::ce::testing_support::Yomi;

// Key codes of the engine: characters as they are, other keys 0x100 + their number.
constexpr uint16_t kEnter = 0x010D;
constexpr uint16_t kBackSpace = 0x0108;
constexpr uint16_t kEsc = 0x011B;
constexpr uint16_t kLeft = 0x0166;
constexpr uint16_t kRight = 0x0167;
constexpr uint16_t kDelete = 0x0164;
constexpr uint16_t kEnd = 0x016A;
constexpr uint16_t kF6 = 0x0126;
constexpr uint16_t kShift = 0x0400;
constexpr uint16_t kCtrl = 0x1000;
uint16_t Func(int n) { return uint16_t(0x0300 + n); }

std::u16string Text(const char16_t* p, int n) { return p && n > 0 ? std::u16string(p, size_t(n)) : std::u16string(); }

// One open engine instance with private tables, Japanese input on.
class Engine {
 public:
  Engine() : Engine(OpenBlock()) {}
  explicit Engine(const OpenBlock& block) {
    ce_ = A().open(block.b);
    if (ce_) Cmd(CECMD_OPEN, 0);
  }
  ~Engine() {
    if (ce_) A().close(ce_);
  }
  bool ok() const { return ce_ != nullptr; }

  CECMDPARAM Cmd(int code, int16_t value = -1, int16_t sub1 = 0, int16_t sub2 = 0, void* buf0 = nullptr,
                 void* buf1 = nullptr) {
    CECMDPARAM p = {};
    p.nValue = value;
    p.nSub1 = sub1;
    p.nSub2 = sub2;
    p.pBuf[0] = buf0;
    p.pBuf[1] = buf1;
    A().cmmu(code, ce_, &p);
    return p;
  }
  CECMDPARAM Key(uint16_t key) {
    CECMDPARAM p = {};
    p.wKeyCode = key;
    A().cmmu(CECMD_KEY, ce_, &p);
    last_ = p;
    return p;
  }
  CECMDPARAM Type(const char* keys) {
    CECMDPARAM p = {};
    for (const char* k = keys; *k; ++k) p = Key(uint8_t(*k));
    return p;
  }
  CECMDPARAM Mouse(uint8_t code, uint16_t column) {
    CECMDPARAM p = {};
    p.wKeyCode = 32762;
    p.bMouseCode = code;
    p.wMouseColumn = column;
    A().cmmu(CECMD_KEY, ce_, &p);
    last_ = p;
    return p;
  }
  CECMDPARAM CharRequest(char16_t ch) {
    CECMDPARAM p = {};
    p.wKeyCode = 32763;
    p.wRequestChar = ch;
    A().cmmu(CECMD_KEY, ce_, &p);
    last_ = p;
    return p;
  }
  // What the last key reported.
  std::u16string Comp() const { return Text(last_.pComp, last_.nCompLen); }
  std::u16string Result() const { return Text(last_.pResult, last_.nResultLen); }
  std::string Reading() const {
    return last_.pYomi ? std::string(reinterpret_cast<const char*>(last_.pYomi), last_.nYomiLen) : std::string();
  }
  int State() const { return last_.wStateMode >> 8; }
  // The composition as a redraw reports it now.
  std::u16string CompNow() {
    CECMDPARAM p = Cmd(CECMD_REDRAW);
    (void)p;
    return Text(last_.pComp, last_.nCompLen);
  }

  CCeInstance* ce_ = nullptr;
  CECMDPARAM last_ = {};
};

// Typing ------------------------------------------------------------------------------------------

TEST(CeEditingTest, RomajiBecomesReadingKeyByKey) {
  ASSERT_TRUE(A().ok());
  Engine e;
  ASSERT_TRUE(e.ok());
  CECMDPARAM first = e.Key('k');
  EXPECT_EQ(first.nKeyState, 2);
  EXPECT_TRUE(first.wChange & 0x8000) << "the key state changed from 1 to 2";
  EXPECT_EQ(e.Comp(), u"ｋ");
  CECMDPARAM second = e.Key('y');
  EXPECT_EQ(second.nKeyState, 2);
  EXPECT_FALSE(second.wChange & 0x8000);
  e.Type("ou");
  EXPECT_EQ(e.Reading(), Yomi("ｷｮｳ"));
  EXPECT_EQ(e.Comp(), u"きょう");
  EXPECT_EQ(e.last_.nCursor, 3);
  EXPECT_EQ(e.State(), 2);
}

TEST(CeEditingTest, BackSpaceDeletesTheLastRomajiUnit) {
  ASSERT_TRUE(A().ok());
  Engine e;
  e.Type("kakyo");
  EXPECT_EQ(e.Comp(), u"かきょ");
  // The unit typed as "kyo" goes as a whole; the one before it stays.
  e.Key(kBackSpace);
  EXPECT_EQ(e.Comp(), u"か");
  EXPECT_EQ(e.Reading(), Yomi("ｶ"));
  e.Key(kBackSpace);
  EXPECT_EQ(e.Comp(), u"");
  EXPECT_EQ(e.State(), 1);
  // A pending letter is deleted on its own.
  e.Type("kak");
  EXPECT_EQ(e.Comp(), u"かｋ");
  e.Key(kBackSpace);
  EXPECT_EQ(e.Comp(), u"か");
}

TEST(CeEditingTest, EnterCommitsTheReadingAsTyped) {
  ASSERT_TRUE(A().ok());
  Engine e;
  e.Type("kyou");
  CECMDPARAM p = e.Key(kEnter);
  EXPECT_EQ(p.wStatus, 2);
  EXPECT_EQ(p.nResultLen, 3);
  EXPECT_EQ(e.Result(), u"きょう");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(p.pResultYomi), p.nResultYomiLen), Yomi("ｷｮｳ"));
  EXPECT_TRUE(p.wChange & 0x10);
  EXPECT_EQ(p.nCompLen, 0);
  EXPECT_EQ(e.State(), 1);
}

TEST(CeEditingTest, UndoCommitGivesTheCompositionBack) {
  ASSERT_TRUE(A().ok());
  Engine e;
  e.Type("kyou");
  e.Key(kEnter);
  CECMDPARAM undo = e.Key(Func(32));
  EXPECT_EQ(undo.wStatus, 3);
  EXPECT_EQ(undo.nResultLen, 3) << "the host takes the three committed characters back";
  EXPECT_EQ(undo.wEchoKey, 264);
  EXPECT_EQ(e.Comp(), u"きょう");
  EXPECT_EQ(e.State(), 2);
  // The composition is back: it commits again.
  CECMDPARAM again = e.Key(kEnter);
  EXPECT_EQ(again.wStatus, 2);
  EXPECT_EQ(e.Result(), u"きょう");
  // Any other key in between drops the offer.
  e.Key(kRight);
  CECMDPARAM late = e.Key(Func(32));
  EXPECT_EQ(late.wStatus, 0);
  EXPECT_EQ(late.nCompLen, 0);
}

TEST(CeEditingTest, UndoCommitRestoresClausesAndFocus) {
  ASSERT_TRUE(A().ok());
  Engine e;
  e.Type("watasihakyouhaha");
  e.Key(' ');
  e.Key(kRight);
  const std::u16string converted = e.Comp();
  const int clauses = e.last_.nClauses;
  std::vector<uint16_t> attrs(e.last_.pCompAttr, e.last_.pCompAttr + e.last_.nCompLen);
  e.Key(kEnter);
  EXPECT_EQ(e.Result(), converted);
  CECMDPARAM u = e.Key(Func(32));
  EXPECT_EQ(u.wStatus, 3);
  EXPECT_EQ(e.Comp(), converted);
  EXPECT_EQ(u.nClauses, clauses);
  EXPECT_EQ(std::vector<uint16_t>(u.pCompAttr, u.pCompAttr + u.nCompLen), attrs) << "the same focus";
  // Moving back to the first clause works on the restored composition.
  e.Key(kLeft);
  EXPECT_EQ(e.last_.pCompAttr[0], 1);
}

TEST(CeEditingTest, UndoOfAPartialCommitPutsTheClauseBackInFront) {
  ASSERT_TRUE(A().ok());
  Engine e;
  e.Type("watasihakyouhaha");
  e.Key(' ');
  const std::u16string converted = e.Comp();
  e.Key(kCtrl | 0x0168);
  ASSERT_EQ(e.last_.wStatus, 2);
  const std::u16string rest = e.Comp();
  CECMDPARAM u = e.Key(Func(32));
  EXPECT_EQ(u.wStatus, 3);
  EXPECT_EQ(u.nResultLen, converted.size() - rest.size());
  EXPECT_EQ(e.Comp(), converted);
  EXPECT_EQ(e.Key(kEnter).wStatus, 2);
  EXPECT_EQ(e.Result(), converted);
}

TEST(CeEditingTest, CharactersGoBackOrStartTheComposition) {
  ASSERT_TRUE(A().ok());
  Engine e;
  // The space with full-width space input on for hiragana.
  CECMDPARAM sp = e.Key(' ');
  EXPECT_EQ(sp.wStatus, 2);
  EXPECT_EQ(e.Result(), u"\u3000");
  EXPECT_EQ(sp.nResultLen, 1);
  // Switched off: the space goes to the application.
  e.Cmd(CECMD_SPACE_ZENKAKU, 0);
  EXPECT_EQ(e.Key(' ').wStatus, 1);
  // A key without a function in the empty state goes to the application too.
  EXPECT_EQ(e.Key(kLeft).wStatus, 1);
}

TEST(CeEditingTest, FullReadingRefusesTheNextCharacterWithABeep) {
  ASSERT_TRUE(A().ok());
  Engine e;
  // 100 ガ set by the host: 200 reading bytes.
  std::string text;
  for (int i = 0; i < 100; ++i) text += "\x83\x4B";
  CECMDPARAM set = e.Cmd(CECMD_SETCOMPSTR, 0, int16_t(text.size()), 0, text.data());
  ASSERT_EQ(set.nValue, 0);
  ASSERT_EQ(set.nYomiLen, 200);
  CECMDPARAM p = e.Key('a');
  EXPECT_EQ(p.wRequestBits & 1, 1);
  EXPECT_EQ(p.nYomiLen, 200);
  EXPECT_EQ(e.Comp().size(), 100u);
}

TEST(CeEditingTest, DirectCodeOfAKindThenTyping) {
  ASSERT_TRUE(A().ok());
  Engine e;
  e.Key(Func(74));
  e.Type("ka");
  EXPECT_EQ(e.Comp(), u"カ");
  // Kinds 11 and 12 (alphabet input) need romaji input.
  e.Key(kEnter);
  EXPECT_EQ(e.Cmd(CECMD_KANJI_INPUT_MODE, 1).nValue, 0);
  EXPECT_EQ(e.Cmd(CECMD_CHAR_KIND, 11).nValue, -1);
}

// Kind conversion ---------------------------------------------------------------------------------

TEST(CeEditingTest, KatakanaConversionShortensItsKatakanaPart) {
  ASSERT_TRUE(A().ok());
  Engine e;
  e.Type("kyou");
  e.Key(Func(13));
  EXPECT_EQ(e.Comp(), u"キョウ");
  e.Key(Func(13));
  EXPECT_EQ(e.Comp(), u"キョう");
  CECMDPARAM c = e.Key(kEnter);
  EXPECT_EQ(c.wStatus, 2);
  EXPECT_EQ(e.Result(), u"キョう");
}

TEST(CeEditingTest, FunctionKeysConvertToTheirKinds) {
  ASSERT_TRUE(A().ok());
  struct Case {
    uint16_t key;
    const char16_t* shown;
  } cases[] = {
      {kF6, u"きょう"},      {uint16_t(kF6 + 1), u"キョウ"}, {uint16_t(kF6 + 2), u"ｷｮｳ"},
      {uint16_t(kF6 + 3), u"ｋｙｏｕ"}, {uint16_t(kF6 + 4), u"kyou"},
  };
  for (const Case& c : cases) {
    Engine e;
    e.Type("kyou");
    e.Key(c.key);
    EXPECT_EQ(e.Comp(), c.shown) << "key " << std::hex << c.key;
  }
  // The same kind again steps the letter case.
  Engine e;
  e.Type("kyou");
  e.Key(uint16_t(kF6 + 3));
  e.Key(uint16_t(kF6 + 3));
  EXPECT_EQ(e.Comp(), u"ＫＹＯＵ");
  e.Key(uint16_t(kF6 + 3));
  EXPECT_EQ(e.Comp(), u"Ｋｙｏｕ");
  e.Key(uint16_t(kF6 + 3));
  EXPECT_EQ(e.Comp(), u"ｋｙｏｕ");
}

// Code input -----------------------------------------------------------------------------------

TEST(CeEditingTest, CodeInputByJisShiftJisAndKuten) {
  ASSERT_TRUE(A().ok());
  struct Case {
    int16_t system;  // block convention: 0 Shift-JIS, 1 JIS, 2 区点
    const char* digits;
  } cases[] = {{1, "3021"}, {2, "1601"}, {0, "889f"}};
  for (const Case& c : cases) {
    Engine e;
    e.Key(Func(162));
    ASSERT_EQ(e.State(), 4);
    EXPECT_EQ(e.Cmd(CECMD_CODE_SYSTEM, c.system).nValue, 0 == c.system ? 0 : 0) << c.digits;
    e.Type(c.digits);
    EXPECT_EQ(e.State(), 5);
    CECMDPARAM p = e.Key(kEnter);
    EXPECT_EQ(p.wStatus, 2) << c.digits;
    EXPECT_EQ(e.Result(), u"亜") << c.digits;
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(p.pResultYomi), p.nResultYomiLen), "?");
    EXPECT_EQ(e.State(), 1) << "back to kanji input";
  }
}

TEST(CeEditingTest, UnassignedCodeIsRefused) {
  ASSERT_TRUE(A().ok());
  Engine e;
  e.Key(Func(162));
  e.Cmd(CECMD_CODE_SYSTEM, 1);
  e.Type("2F21");
  CECMDPARAM p = e.Key(kEnter);
  EXPECT_NE(p.wStatus, 2);
  EXPECT_EQ(p.nResultLen, 0);
  EXPECT_EQ(e.State(), 4);
}

// Accent keys -------------------------------------------------------------------------------------

TEST(CeEditingTest, AccentKeyThenVowelInHalfWidthMode) {
  ASSERT_TRUE(A().ok());
  Engine e;
  e.Cmd(CECMD_HANKAKU_MODE, 2);
  e.Cmd(CECMD_INPUT_MODE, 2);
  EXPECT_EQ(e.Key(0x016A).wStatus, 0);
  CECMDPARAM p = e.Key('e');
  EXPECT_EQ(p.wStatus, 2);
  EXPECT_EQ(e.Result(), u"é");
  p = e.Key('E');
  EXPECT_EQ(p.wStatus, 2);
  EXPECT_EQ(e.Result(), u"E");
}

// The composition set by the host ---------------------------------------------------------------

TEST(CeEditingTest, HostCompositionRefusesControlBytes) {
  ASSERT_TRUE(A().ok());
  Engine e;
  char keys[] = "ka\nki";
  EXPECT_EQ(e.Cmd(CECMD_SETCOMPSTR, 0, 0, 5, nullptr, keys).nValue, -1);
  char good[] = "kak";
  CECMDPARAM p = e.Cmd(CECMD_SETCOMPSTR, 0, 0, 3, nullptr, good);
  EXPECT_EQ(p.nValue, 0);
  EXPECT_EQ(p.nYomiLen, 1);
  EXPECT_EQ(Text(p.pComp, p.nCompLen), u"かｋ");
}

// Mouse ---------------------------------------------------------------------------------------

TEST(CeEditingTest, ClicksOnAConversion) {
  ASSERT_TRUE(A().ok());
  Engine e;
  e.Type("watasihakyouhaha");
  // A double click in the reading converts it.
  e.Mouse(3, 2);
  ASSERT_EQ(e.State(), 2);
  ASSERT_EQ(e.last_.nClauses, 3);
  const auto* ends = reinterpret_cast<const int32_t*>(e.last_.pCompClause);
  const int third = ends[2];
  // A press on the third clause makes it the focus clause (attribute 1).
  CECMDPARAM p = e.Mouse(1, uint16_t(third + 1));
  EXPECT_EQ(p.pCompAttr[third], 1);
  EXPECT_EQ(p.pCompAttr[0], 2);
  // A press beyond the text does nothing.
  CECMDPARAM q = e.Mouse(1, 90);
  EXPECT_EQ(q.pCompAttr[third], 1);
}

TEST(CeEditingTest, ClickMovesTheCursor) {
  ASSERT_TRUE(A().ok());
  Engine e;
  e.Type("kakikuke");
  EXPECT_EQ(e.last_.nCursor, 4);
  // A left press at column 2 (the host counts from 1 past the character).
  CECMDPARAM p = e.Mouse(1, 2);
  EXPECT_EQ(p.nCursor, 1);
  e.Key('o');
  EXPECT_EQ(e.Comp(), u"かおきくけ");
}


// Editing the reading --------------------------------------------------------------------------

TEST(CeEditingTest, CursorMovesAndTypingInsertsAtTheCursor) {
  ASSERT_TRUE(A().ok());
  Engine e;
  e.Type("kakiku");
  e.Key(kLeft);
  e.Key(kLeft);
  EXPECT_EQ(e.last_.nCursor, 1);
  e.Type("sa");
  EXPECT_EQ(e.Comp(), u"かさきく");
  EXPECT_EQ(e.last_.nCursor, 2);
  e.Key(kDelete);
  EXPECT_EQ(e.Comp(), u"かさく");
  e.Key(0x0169);  // Home
  EXPECT_EQ(e.last_.nCursor, 0);
  e.Key(0x016A);  // End
  EXPECT_EQ(e.last_.nCursor, 3);
  // Escape deletes everything.
  e.Key(kEsc);
  EXPECT_EQ(e.Comp(), u"");
  EXPECT_EQ(e.State(), 1);
}

TEST(CeEditingTest, KanaKeyboardJoinsVoicedMarks) {
  ASSERT_TRUE(A().ok());
  Engine e;
  ASSERT_EQ(e.Cmd(CECMD_KANJI_INPUT_MODE, 1).nValue, 0);
  // ｶ then the voiced-mark key: one character ガ of two reading bytes.
  e.Key(0xB6);
  e.Key(0xDE);
  EXPECT_EQ(e.Comp(), u"が");
  EXPECT_EQ(e.Reading(), Yomi("ｶﾞ"));
  e.Key(0xB7);
  EXPECT_EQ(e.Comp(), u"がき");
  // BackSpace twice: ｷ, then ｶﾞ as one character.
  e.Key(kBackSpace);
  EXPECT_EQ(e.Comp(), u"が");
  e.Key(kBackSpace);
  EXPECT_EQ(e.Comp(), u"");
}

TEST(CeEditingTest, CharacterRequestTypesKanaAndItsMark) {
  ASSERT_TRUE(A().ok());
  Engine e;
  e.CharRequest(u'が');
  EXPECT_EQ(e.Comp(), u"が");
  EXPECT_EQ(e.Reading(), Yomi("ｶﾞ"));
  e.CharRequest(u'ア');
  EXPECT_EQ(e.Comp(), u"がア");
  // A character that is not kana or an alphanumeric commits what is composed and follows it.
  CECMDPARAM p = e.CharRequest(u'漢');
  EXPECT_EQ(p.wStatus, 2);
  EXPECT_EQ(e.Result(), u"がア漢");
  EXPECT_EQ(p.nCompLen, 0);
}

TEST(CeEditingTest, OneSoundAndPartialCommits) {
  ASSERT_TRUE(A().ok());
  Engine e;
  e.Type("kyaku");
  CECMDPARAM p = e.Key(kCtrl | ' ');
  EXPECT_EQ(p.wStatus, 2);
  EXPECT_EQ(e.Result(), u"きゃ");
  EXPECT_EQ(e.Comp(), u"く");
  // Converted: the clauses up to the focus go.
  e.Key(kEnter);
  e.Type("watasihakyouhaha");
  e.Key(' ');
  ASSERT_GE(e.last_.nClauses, 2);
  const std::u16string all = e.Comp();
  p = e.Key(kCtrl | 0x0168);
  EXPECT_EQ(p.wStatus, 2);
  EXPECT_EQ(e.Result() + e.Comp(), all);
  EXPECT_LT(e.Result().size(), all.size());
}

TEST(CeEditingTest, CharacterAfterAConversionCommitsItAndStartsAgain) {
  ASSERT_TRUE(A().ok());
  Engine e;
  e.Cmd(CECMD_TENKEY_HANKAKU, 1);
  e.Type("kyouha");
  e.Key(' ');
  const std::u16string converted = e.Comp();
  CECMDPARAM p = e.Key('a');
  EXPECT_EQ(p.wStatus, 2);
  EXPECT_EQ(e.Result(), converted);
  EXPECT_EQ(e.Comp(), u"あ");
  // A character that goes to the application (a keypad digit in half width) joins the result
  // of the same key.
  e.Key(' ');
  const std::u16string second = e.Comp();
  CECMDPARAM q = e.Key(0x0200 | '1');
  EXPECT_EQ(q.wStatus, 2);
  EXPECT_EQ(e.Result(), second + u"1");
  EXPECT_EQ(q.nResultClauses, 2);
  EXPECT_EQ(q.nCompLen, 0);
}

// Fault mends -----------------------------------------------------------------------------------

TEST(CeEditingTest, ResultReadingIsTheStoredOne) {
  ASSERT_TRUE(A().ok());
  Engine e;
  // 35 ka: 70 reading bytes, more than the result reading keeps.
  std::string keys;
  for (int i = 0; i < 35; ++i) keys += "ga";
  e.Type(keys.c_str());
  ASSERT_EQ(e.last_.nYomiLen, 70);
  CECMDPARAM p = e.Key(kEnter);
  EXPECT_EQ(p.nResultLen, 35);
  EXPECT_EQ(p.nResultYomiLen, 60);
  const auto* ends = reinterpret_cast<const int32_t*>(p.pResultYomiClause);
  for (int i = 0; i <= p.nResultClauses; ++i) EXPECT_LE(ends[i], 60);
}

TEST(CeEditingTest, TypedPositionsPastTwoHundredFiftyFive) {
  ASSERT_TRUE(A().ok());
  Engine e;
  // 86 small ッ of three keys each, then a letter the romaji table leaves as typed: its key is
  // the 259th.
  std::string keys;
  for (int i = 0; i < 86; ++i) keys += "xtu";
  e.Type(keys.c_str());
  e.Type("qa");
  ASSERT_EQ(e.last_.nYomiLen, 88);
  // Typing before ｱ opens the letter again from its own key and converts it with the new ones.
  e.Key(kLeft);
  e.Type("ka");
  std::u16string expected(86, u'っ');
  expected += u"ｑかあ";
  EXPECT_EQ(e.Comp(), expected);
  CECMDPARAM c = e.Key(kEnter);
  EXPECT_EQ(c.wStatus, 2);
  EXPECT_EQ(e.Result(), expected);
}

// Key commands by state ------------------------------------------------------------------------

TEST(CeEditingTest, TestKeyByState) {
  ASSERT_TRUE(A().ok());
  Engine e;
  auto test = [&](uint16_t key) {
    CECMDPARAM p = {};
    p.wKeyCode = key;
    A().cmmu(CECMD_TEST_KEY, e.ce_, &p);
    return p.wStatus;
  };
  // Nothing composed: characters are taken, unassigned keys are not.
  EXPECT_EQ(test('a'), 0);
  EXPECT_EQ(test(kLeft), 1);
  EXPECT_EQ(test(Func(178)), 0);
  // Composing: every key.
  e.Type("ka");
  EXPECT_EQ(test(kLeft), 0);
  EXPECT_EQ(test(0x0123), 0);
  // Off: none, requests included.
  e.Cmd(CECMD_CLOSE, 0);
  EXPECT_EQ(test('a'), 1);
  EXPECT_EQ(test(32763), 1);
}

TEST(CeEditingTest, ToolControllerAndSlotRequests) {
  ASSERT_TRUE(A().ok());
  Engine e;
  // Ctrl+F1 starts the settings; function 185 has no name but is passed on.
  EXPECT_EQ(e.Key(kCtrl | 0x0121).wStatus, 0x86C2);
  EXPECT_EQ(e.Key(Func(185)).wStatus, 0x86C9);
  // A controller function outside a composition needs its enable bit.
  EXPECT_EQ(e.Key(Func(147)).wStatus, 0);
  e.Cmd(CECMD_TOOL_ENABLE, 1, 3);
  EXPECT_EQ(e.Key(Func(147)).wStatus, 0x8403);
  // Reconversion with Japanese input off.
  e.Cmd(CECMD_CLOSE, 0);
  EXPECT_EQ(e.Key(0x0160).wStatus, 16);
  e.Cmd(CECMD_OPEN, 0);
  // A slot key while composing is reported, not processed.
  CECMDPARAM slot = {};
  slot.nValue = 0;
  slot.nSub2 = 0;
  slot.nSub3 = int16_t(0x0123);
  A().cmmu(CECMD_WORD_SLOT_A, e.ce_, &slot);
  e.Type("ka");
  CECMDPARAM p = e.Key(0x0123);
  EXPECT_EQ(p.wStatus, 0);
  EXPECT_EQ(p.wSlotKey, 2);
  EXPECT_EQ(e.Comp(), u"か");
}

TEST(CeEditingTest, ModeKeysSwitchInputModes) {
  ASSERT_TRUE(A().ok());
  Engine e;
  // Shift+半角/全角 toggles kanji and half-width input.
  EXPECT_EQ(e.Key(kShift | 0x0153).wStateMode, (3 << 8) | 2);
  EXPECT_EQ(e.Key(kShift | 0x0153).wStateMode, (1 << 8) | 1);
  // The mode cycle skips a disabled mode.
  e.Cmd(CECMD_ENABLE_FUNCTION, 0, 161);
  EXPECT_EQ(e.Key(Func(90)).wStateMode, (4 << 8) | 3) << "code input (reported as 3)";
  // A mode cannot be left while a code is being typed.
  e.Type("3");
  EXPECT_EQ(e.Key(Func(160)).wStateMode >> 8, 5);
  // 半角/全角 leaves Japanese input.
  e.Key(Func(30));
  e.Key(Func(160));
  EXPECT_EQ(e.Key(0x0153).wStateMode >> 8, 0);
}

// Character kinds ---------------------------------------------------------------------------------

TEST(CeEditingTest, CharacterKindCommands) {
  ASSERT_TRUE(A().ok());
  Engine e;
  // Index form of the input kind.
  EXPECT_EQ(e.Cmd(CECMD_CHAR_KIND_INDEX).nValue, 1);
  EXPECT_EQ(e.Cmd(CECMD_CHAR_KIND_INDEX, 0).nValue, -1);
  EXPECT_EQ(e.Cmd(CECMD_CHAR_KIND_INDEX, 6).nValue, -1);
  EXPECT_EQ(e.Cmd(CECMD_CHAR_KIND_INDEX, 2).nValue, 1);
  e.Type("ka");
  EXPECT_EQ(e.Comp(), u"カ");
  e.Key(kEnter);
  // Fixed input: the kind of what is typed, not of the input.
  EXPECT_EQ(e.Cmd(CECMD_FIXED_INPUT, 4).nValue, 0);
  e.Type("ka");
  EXPECT_EQ(e.Comp(), u"ｶ");
  e.Key(kEnter);
  EXPECT_EQ(e.Cmd(CECMD_FIXED_INPUT, 0).nValue, 4);
  // Alphabet input: refused in kana input (the old value comes back, nothing changes).
  e.Cmd(CECMD_KANJI_INPUT_MODE, 1);
  EXPECT_EQ(e.Cmd(CECMD_ALPHA_INPUT, 1).nValue, 0);
  EXPECT_EQ(e.Cmd(CECMD_ALPHA_INPUT).nValue, 0);
  e.Cmd(CECMD_KANJI_INPUT_MODE, 0);
  EXPECT_EQ(e.Cmd(CECMD_ALPHA_INPUT, 1).nValue, 0);
  e.Type("ka");
  EXPECT_EQ(e.Comp(), u"ｋａ");
}

TEST(CeEditingTest, HalfWidthModeCommands) {
  ASSERT_TRUE(A().ok());
  Engine e;
  EXPECT_EQ(e.Cmd(CECMD_HANKAKU_MODE, 2).nValue, 0);
  EXPECT_EQ(e.Cmd(CECMD_HANKAKU_ENABLE, 0).nValue, 1);
  EXPECT_EQ(e.Cmd(CECMD_HANKAKU_MODE).nValue, 0);
  EXPECT_EQ(e.Cmd(CECMD_HANKAKU_MODE, 2).nValue, -1);
  EXPECT_EQ(e.Cmd(CECMD_FUNCTION_USABLE, 108).nValue, 0);
  e.Cmd(CECMD_HANKAKU_ENABLE, 1);
  // The switch command also enters half-width input.
  CECMDPARAM p = e.Cmd(CECMD_HANKAKU_MODE_SWITCH, 3);
  EXPECT_EQ(p.nValue, 0);
  EXPECT_EQ(p.wStateMode >> 8, 3);
  EXPECT_EQ(p.wHankaku & 0xFF, 3);
  // The mode cycle never chooses mode 2.
  const int expected[] = {4, 0, 1, 3};
  for (int m : expected) EXPECT_EQ(e.Key(Func(108)).wHankaku & 0xFF, m);
}

TEST(CeEditingTest, KindFunctionsCycle) {
  ASSERT_TRUE(A().ok());
  Engine e;
  // 固定入力順次切替: none → あ → ア → ｱ → Ａ → A → none.
  const int fixed[] = {1, 2, 10, 4, 12, 0};
  for (int k : fixed) EXPECT_EQ(e.Key(Func(37)).wFixedKind >> 8, k);
  // 全角/半角文字切替 on ｱ goes back to the last full-width kana kind.
  e.Key(Func(74));
  e.Key(Func(75));
  EXPECT_EQ(e.last_.wFixedKind & 0xFF, 10);
  EXPECT_EQ(e.Key(Func(64)).wFixedKind & 0xFF, 2);
  e.Key(Func(77));
  EXPECT_EQ(e.Key(Func(64)).wFixedKind & 0xFF, 4);
  // 漢字入力モード切替 does nothing while the kanji input mode is locked.
  e.Cmd(CECMD_KANJI_INPUT_LOCK, 1);
  EXPECT_EQ(e.Key(Func(68)).wCharKind & 0x100, 0x100);
}

// Text conversion commands ------------------------------------------------------------------------

TEST(CeEditingTest, TextConversionCommands) {
  ASSERT_TRUE(A().ok());
  Engine e;
  // Reading bytes to kana, and each byte to one character.
  std::string y = Yomi("ｶﾞｯｺｳ");
  char16_t out[210] = {};
  CECMDPARAM p = e.Cmd(CECMD_YOMI_TO_KANA, 1, int16_t(y.size()), 0, y.data(), out);
  EXPECT_EQ(Text(out, p.nValue), u"がっこう");
  p = e.Cmd(CECMD_YOMI_TO_KANA2, 0, int16_t(y.size()), 0, y.data(), out);
  EXPECT_EQ(Text(out, p.nValue), u"ガッコウ");
  EXPECT_EQ(e.Cmd(CECMD_YOMI_TO_KANA, 2, int16_t(y.size()), 0, y.data(), out).nValue, -1);
  p = e.Cmd(CECMD_YOMI_TO_WIDE, -1, int16_t(y.size()), 0, y.data(), out);
  EXPECT_EQ(Text(out, p.nValue), u"ｶﾞｯｺｳ");
  // UTF-16 to reading bytes.
  std::u16string w = u"ヴぁ～A";
  uint8_t bytes[16] = {};
  CECMDPARAM q = {};
  q.nSub1 = int16_t(w.size());
  q.nSub3 = 16;
  q.pBuf[0] = w.data();
  q.pBuf[1] = bytes;
  A().cmmu(CECMD_WIDE_TO_YOMI, e.ce_, &q);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes), size_t(q.nValue)), Yomi("ｳﾞｧ~A"));
  // Letter case.
  struct CaseRow {
    int16_t mode;
    const char16_t* in;
    const char16_t* out;
  } cases[] = {{1, u"aBC", u"Abc"}, {2, u"abc def", u"Abc Def"}, {0, u"aB", u"Ab"}};
  for (const CaseRow& c : cases) {
    std::u16string in = c.in;
    char16_t o[16] = {};
    e.Cmd(CECMD_CONVERT_CASE, c.mode, int16_t(in.size()), 0, in.data(), o);
    EXPECT_EQ(Text(o, int(in.size())), c.out) << "mode " << c.mode;
  }
  // Width: full, half, and a capacity that is respected.
  std::u16string t = u"ｶﾞ1a";
  char16_t wide[8] = {};
  CECMDPARAM z = {};
  z.nSub1 = int16_t(t.size());
  z.nSub3 = 8;
  z.pBuf[0] = t.data();
  z.pBuf[1] = wide;
  A().cmmu(CECMD_TO_ZENKAKU, e.ce_, &z);
  EXPECT_EQ(Text(wide, z.nValue), u"ガ１ａ");
  z.nSub3 = 2;
  std::fill(wide, wide + 8, u'#');
  A().cmmu(CECMD_TO_ZENKAKU, e.ce_, &z);
  EXPECT_LE(z.nValue, 2);
  EXPECT_EQ(wide[2], u'#') << "nothing written past the capacity";
  // Number notation: 13 digits at most.
  char digits14[] = "12345678901234";
  EXPECT_EQ(e.Cmd(CECMD_NUMBER_NOTATION, 0, 0, 0, digits14, out).nValue, -1);
  char digits[] = "1234";
  EXPECT_GT(e.Cmd(CECMD_NUMBER_NOTATION, 0, 0, 0, digits, out).nValue, 0);
}

// Code and symbol input ---------------------------------------------------------------------------

TEST(CeEditingTest, CodeInputDigitsAndTheSymbolTable) {
  ASSERT_TRUE(A().ok());
  Engine e;
  e.Key(Func(162));
  e.Cmd(CECMD_CODE_SYSTEM, 2);
  // 区点: letters are not digits.
  e.Type("A");
  EXPECT_EQ(e.State(), 4);
  e.Cmd(CECMD_CODE_SYSTEM, 1);
  EXPECT_EQ(e.Cmd(CECMD_CODE_SYSTEM).nValue, 1);
  e.Type("302");
  EXPECT_EQ(e.State(), 5);
  EXPECT_EQ(e.Cmd(CECMD_CODE_SYSTEM, 0).nValue, -1) << "refused while a code is typed";
  // Commit needs four digits; the digits stay.
  EXPECT_NE(e.Key(kEnter).wStatus, 2);
  EXPECT_EQ(e.State(), 5);
  e.Key(kBackSpace);
  // 変換 pads 30 to 3000, which clamps to row 16 cell 1: the table opens at 亜.
  CECMDPARAM t = e.Key(' ');
  EXPECT_EQ(t.wStateMode, (9 << 8) | 4);
  EXPECT_EQ(uint16_t(e.Cmd(CECMD_CODE_CURRENT).nValue), 0x889F);
  EXPECT_EQ(e.Cmd(CECMD_CODE_LIST_POS, 10).nValue, -1);
  EXPECT_EQ(e.Cmd(CECMD_CODE_CURRENT, int16_t(0x817F)).nValue, -1);
  // The table shows ten characters starting at 亜.
  CECMDPARAM g = e.Cmd(CECMD_REDRAW);
  (void)g;
  e.Key(kRight);
  const auto* rec = static_cast<const GUIDEREC*>(e.last_.pGuideRec);
  ASSERT_NE(rec, nullptr);
  EXPECT_EQ(rec->itemCount, 10u);
  EXPECT_EQ(rec->itemHighlight, 1u);
  EXPECT_EQ(rec->items[0], u'亜');
  // Enter takes the highlighted character and goes back to kanji input.
  CECMDPARAM r = e.Key(kEnter);
  EXPECT_EQ(r.wStatus, 2);
  EXPECT_EQ(e.Result(), u"唖");
  EXPECT_EQ(e.State(), 1);
}

TEST(CeEditingTest, SymbolRowsWrapAtTheEndsOfTheSet) {
  ASSERT_TRUE(A().ok());
  Engine e;
  e.Key(Func(163));
  ASSERT_EQ(e.State(), 6);
  e.Cmd(CECMD_CODE_CURRENT, int16_t(0xFCF9));
  e.Key(kEnd);
  e.Cmd(CECMD_CODE_CURRENT, int16_t(0xFCF9));
  e.Key(0x0169);  // Home: the first row
  EXPECT_EQ(uint16_t(e.Cmd(CECMD_CODE_CURRENT).nValue), 0x8140);
  e.Key(0x0162);  // Page Up from the first row: the last row
  EXPECT_EQ(uint16_t(e.Cmd(CECMD_CODE_CURRENT).nValue), 0xFCF9);
  const auto* rec = static_cast<const GUIDEREC*>(e.last_.pGuideRec);
  EXPECT_EQ(rec->itemCount, 4u);
  e.Key(0x0161);  // Page Down from the last row: the first
  EXPECT_EQ(uint16_t(e.Cmd(CECMD_CODE_CURRENT).nValue), 0x8140);
}

// Accent keys ---------------------------------------------------------------------------------

TEST(CeEditingTest, AccentCompositionSwitchesAndCycles) {
  ASSERT_TRUE(A().ok());
  Engine e;
  e.Cmd(CECMD_HANKAKU_MODE, 2);
  e.Cmd(CECMD_INPUT_MODE, 2);
  // Acute, grave, none.
  EXPECT_EQ(e.Key(0x016A).wHankaku >> 8, 1);
  EXPECT_EQ(e.Key(0x016A).wHankaku >> 8, 2);
  e.Key('a');
  EXPECT_EQ(e.Result(), u"à");
  // A consonant clears the accent and comes as it is.
  e.Key(0x016A);
  e.Key('k');
  EXPECT_EQ(e.Result(), u"k");
  EXPECT_EQ(e.last_.wHankaku >> 8, 0);
  // Ctrl with the accent key switches composition off: the accent key does nothing then.
  e.Key(kCtrl | 0x016A);
  EXPECT_EQ(e.last_.wHankaku >> 8, 0x80);
  EXPECT_EQ(e.Key('e').wStatus, 1);
  // Half-width mode 3 knows only the diaeresis.
  e.Key(kCtrl | 0x016A);
  e.Cmd(CECMD_HANKAKU_MODE, 3);
  EXPECT_EQ(e.Key(0x016A).wHankaku >> 8, 4);
  e.Key('u');
  EXPECT_EQ(e.Result(), u"ü");
}

// The composition set by the host ---------------------------------------------------------------

TEST(CeEditingTest, HostCompositionClausesAndCursor) {
  ASSERT_TRUE(A().ok());
  Engine e;
  // A cursor from the host in the typing state.
  char keys[] = "kakiku";
  e.Cmd(CECMD_SETCOMPSTR, 0, 0, 6, nullptr, keys);
  int32_t pos[2] = {0, 1};
  CECMDPARAM p = e.Cmd(CECMD_SETCOMPSTR, 2, 0, 2, nullptr, pos);
  EXPECT_EQ(p.nValue, 0);
  EXPECT_EQ(p.nCursor, 1);
  // Inserting beyond the reading limit is refused and inserts nothing.
  std::string many(150, 'a');
  std::string sixty(60, 'a');
  Engine f;
  f.Cmd(CECMD_SETCOMPSTR, 0, 0, int16_t(sixty.size()), nullptr, sixty.data());
  CECMDPARAM r = f.Cmd(CECMD_SETCOMPSTR, 0, 0, int16_t(many.size()), nullptr, many.data());
  EXPECT_EQ(r.nValue, -1);
  EXPECT_EQ(f.Cmd(CECMD_REDRAW).nYomiLen, 60);
  // No host composition while Japanese input is off.
  f.Cmd(CECMD_CLOSE, 0);
  EXPECT_EQ(f.Cmd(CECMD_SETCOMPSTR, 0, 0, 6, nullptr, keys).nValue, -1);
}

// More editing functions ----------------------------------------------------------------------

TEST(CeEditingTest, ConvertedStateFunctions) {
  ASSERT_TRUE(A().ok());
  Engine e;
  e.Type("watasihakyouhaha");
  e.Key(' ');
  ASSERT_EQ(e.State(), 2);
  const std::u16string converted = e.Comp();
  // Delete at the cursor in a conversion removes its first written character.
  e.Key(Func(1));
  EXPECT_EQ(e.Comp(), converted.substr(1));
  // Escape goes back to the reading (as typed), which can be typed on.
  e.Key(kEsc);
  EXPECT_EQ(e.last_.nKeyState, 2);
  EXPECT_EQ(e.Comp(), u"わたしはきょうはは");
  e.Type("ne");
  EXPECT_EQ(e.Comp(), u"わたしはきょうははね");
}

TEST(CeEditingTest, LongReadingConvertsItsFrontToAKind) {
  ASSERT_TRUE(A().ok());
  Engine e;
  std::string keys;
  for (int i = 0; i < 20; ++i) keys += "ka";
  e.Type(keys.c_str());
  ASSERT_EQ(e.last_.nYomiLen, 20);
  e.Type("gagagagagagagagagaga");
  ASSERT_EQ(e.last_.nYomiLen, 40);
  e.Key(uint16_t(kF6 + 1));
  // The first 32 reading bytes (ka x20, ga x6) in katakana, the rest as before.
  const std::u16string shown = e.Comp();
  EXPECT_EQ(shown.substr(0, 26), std::u16string(20, u'カ') + std::u16string(6, u'ガ'));
  EXPECT_EQ(shown.size(), 30u);
  EXPECT_EQ(e.last_.nYomiLen, 40);
}

TEST(CeEditingTest, ReadingLettersAndKanaSwap) {
  ASSERT_TRUE(A().ok());
  Engine e;
  e.Type("kyou");
  e.Key(kCtrl | 0x0126);  // 読みの英字/ｶﾅ置換
  EXPECT_EQ(e.Reading(), "kyou");
  EXPECT_EQ(e.Comp(), u"ｋｙｏｕ");
  e.Key(kCtrl | 0x0126);
  EXPECT_EQ(e.Reading(), Yomi("ｷｮｳ"));
  EXPECT_EQ(e.Comp(), u"きょう");
}

TEST(CeEditingTest, FixedInputCommitsAsItIsTyped) {
  ASSERT_TRUE(A().ok());
  Engine e;
  e.Cmd(CECMD_FIXED_INPUT_COMMIT, 1);
  e.Cmd(CECMD_FIXED_INPUT, 1);
  CECMDPARAM p = e.Type("ka");
  EXPECT_EQ(p.wStatus, 2);
  EXPECT_EQ(e.Result(), u"か");
  EXPECT_EQ(e.Comp(), u"");
}

TEST(CeEditingTest, PunctuationConvertsAfterKanaOnly) {
  ASSERT_TRUE(A().ok());
  Engine e;
  e.Cmd(CECMD_KUTOUTEN_CONV, 1);
  e.Type("kyouha.");
  EXPECT_EQ(e.State(), 2);
  EXPECT_NE(e.last_.nKeyState, 2) << "converted at the full stop";
  Engine f;
  f.Cmd(CECMD_KUTOUTEN_CONV, 1);
  f.Type("3.14");
  EXPECT_EQ(f.last_.nKeyState, 2) << "a digit before the full stop keeps typing";
}

TEST(CeEditingTest, ShiftLetterStartsTemporaryAlphanumerics) {
  ASSERT_TRUE(A().ok());
  Engine e;
  e.Cmd(CECMD_SHIFT_ALPHA, 1);
  CECMDPARAM p = e.Key(kShift | 'A');
  EXPECT_EQ(p.fTempAlnum, 1);
  e.Type("bc");
  EXPECT_EQ(e.Comp(), u"Abc");
  // Shift released alone ends it; kana again.
  e.Key(Func(231));
  e.Type("ka");
  EXPECT_EQ(e.Comp(), u"Abcか");
  EXPECT_EQ(e.last_.fTempAlnum, 0);
}

TEST(CeEditingTest, RequestsToTheHost) {
  ASSERT_TRUE(A().ok());
  Engine e;
  // Commit repeat with nothing composed asks for the committed history (kind 2).
  EXPECT_EQ(e.Key(kCtrl | 0x0128).wStatus, 17);
  // A right-button press over the composition asks for the menu of the composition.
  e.Type("kana");
  EXPECT_EQ(e.Mouse(17, 1).wStatus, 0x852C);
  // Ctrl+F10: the main menu.
  EXPECT_EQ(e.Key(kCtrl | 0x012A).wStatus, 0x8520);
}

TEST(CeEditingTest, MarksAfterDigitsAndPartialCommitOfThreeClauses) {
  ASSERT_TRUE(A().ok());
  Engine e;
  // The long-vowel mark after a digit becomes a hyphen; after kana it stays.
  e.Type("1-ka-");
  EXPECT_EQ(e.Reading(), "1-" + Yomi("ｶｰ"));
  e.Key(kEsc);
  // Focus on the third clause: three clauses go, the rest stays converted.
  e.Type("watasihakyouhahanoniwa");
  e.Key(' ');
  ASSERT_GE(e.last_.nClauses, 4);
  const auto* ends = reinterpret_cast<const int32_t*>(e.last_.pCompClause);
  const std::u16string all = e.Comp();
  const std::u16string head = all.substr(0, size_t(ends[3]));
  e.Key(kRight);
  e.Key(kRight);
  CECMDPARAM p = e.Key(kCtrl | 0x0168);
  EXPECT_EQ(p.wStatus, 2);
  EXPECT_EQ(p.nResultClauses, 3);
  EXPECT_EQ(e.Result(), head);
  EXPECT_EQ(e.Comp(), all.substr(head.size()));
  EXPECT_EQ(e.State(), 2);
}

// Any sequence of keys, functions, clicks, character requests and host compositions keeps the
// composition within its limits (the sanitizer build runs this over every operation).
void RunRandomKeys(uint32_t seed) {
  auto next = [&seed](uint32_t n) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) % n;
  };
  static const uint16_t kKeys[] = {kEnter, kBackSpace, kEsc, kLeft, kRight, kDelete, kEnd, 0x0169, 0x0120, ' ',
                                   kF6, kF6 + 1, kF6 + 2, kF6 + 3, kF6 + 4, kCtrl | ' ', kCtrl | 0x0168,
                                   kShift | 0x0153, 0x0153, 0x016A, 0x016B, 0x0161, 0x0162, 0x0168, 0x0165};
  static const char kLetters[] = "aiueokstnhmyrwgzdbpcfjlqvx-.,123\xb6\xde\xca\xdf\xb1";
  for (int round = 0; round < 6; ++round) {
    Engine e;
    ASSERT_TRUE(e.ok());
    // Each round in another setting: romaji, kana keyboard, automatic conversion, half-width
    // alphanumerics, fixed katakana, romaji without recovery.
    if (round == 1) e.Cmd(CECMD_KANJI_INPUT_MODE, 1);
    if (round == 2) e.Cmd(CECMD_CONV_MODE, 2);
    if (round == 3) e.Cmd(CECMD_CHAR_KIND, 5);
    if (round == 4) e.Cmd(CECMD_FIXED_INPUT, 2);
    if (round == 5) e.Cmd(CECMD_ROMAJI_RECOVER, 0);
    for (int i = 0; i < 1500; ++i) {
      CECMDPARAM p;
      const uint32_t r = next(100);
      if (r < 55) {
        p = e.Key(uint8_t(kLetters[next(sizeof(kLetters) - 1)]));
      } else if (r < 75) {
        p = e.Key(kKeys[next(sizeof(kKeys) / sizeof(kKeys[0]))]);
      } else if (r < 90) {
        const int f = int(next(190));
        if (f == 65 || f == 78) continue;  // dialogs of the host
        p = e.Key(Func(f));
      } else if (r < 94) {
        p = e.Mouse(uint8_t(1 + next(4)), uint16_t(next(40)));
      } else if (r < 97) {
        static const char16_t kChars[] = u"がアｶＡa1漢、";
        p = e.CharRequest(kChars[next(8)]);
      } else {
        char keys[8];
        const int n = 1 + int(next(7));
        for (int k = 0; k < n; ++k) keys[k] = kLetters[next(sizeof(kLetters) - 1)];
        p = e.Cmd(CECMD_SETCOMPSTR, int16_t(next(3)), 0, int16_t(n), nullptr, keys);
      }
      ASSERT_LE(p.nCompLen, 100) << "seed " << seed << " round " << round << " step " << i;
      ASSERT_LE(p.nCursor, p.nCompLen);
      ASSERT_LE(p.nYomiLen, 200);
      ASSERT_LE(p.nResultLen, 100);
      ASSERT_LE(p.nResultYomiLen, 60);
      if ((p.wStateMode >> 8) == 0) {
        // As the host does when the engine leaves input: close, then open again.
        e.Cmd(CECMD_CLOSE, 0);
        e.Cmd(CECMD_OPEN, 0);
      }
    }
  }
}

// Converting with the system dictionary ------------------------------------------------------------

// Set 0 on the system dictionary built beside the test (a user dictionary in memory), with the
// conversion worker thread on or off.
struct DictionaryBlock : OpenBlock {
  std::string sys = platform::cp932::FromUtf16(
      platform::JoinPath(platform::ExecutableFolder(), u"OVRA13S.DIC"));
  explicit DictionaryBlock(bool worker) {
    static const char kNone[] = "";
    Ptr(openp::kSetPaths, kNone);
    Ptr(openp::kSetPaths + 64, sys.c_str());
    for (int i = 2; i < 6; ++i) Ptr(openp::kSetPaths + 64 * i, kNone);
    b[openp::kSetOn] = 0;  // no learning: every case converts as it would alone
    b[openp::kBaseSet] = b[openp::kBaseSet + 1] = 0;
    b[openp::kUseThread] = worker ? 1 : 0;
    b[openp::kUseThread + 1] = 0;
  }
  void Ptr(int off, const void* p) { SetOpenPointer(b, off, p); }
};

TEST(CeEditingTest, TypedRomajiConvertsAndCommitsWithTheSystemDictionary) {
  ASSERT_TRUE(A().ok());
  for (bool worker : {false, true}) {
    SCOPED_TRACE(worker ? "worker thread" : "no worker thread");
    Engine e{DictionaryBlock(worker)};
    ASSERT_TRUE(e.ok());
    // Space as a host without any committed history answers it: the request for the history
    // (result 17) gets the reply with no blocks, which carries the display.
    auto space = [&e]() {
      if (e.Key(' ').wStatus != 17) return;
      const CECMDPARAM reply = e.Cmd(CECMD_HISTORY_REPLY, 0);
      if (reply.fFilled) e.last_ = reply;
    };
    e.Type("kyou");
    space();
    EXPECT_EQ(e.Comp(), u"今日");
    space();
    EXPECT_NE(e.Comp(), u"今日") << "Space again steps to the next candidate";
    EXPECT_FALSE(e.Comp().empty());
    e.Key(kEsc);
    e.Key(kEsc);
    e.Type("gakkouniiku");
    space();
    EXPECT_EQ(e.Comp(), u"学校に行く");
    e.Key(kEnter);
    EXPECT_EQ(e.Result(), u"学校に行く");
    EXPECT_TRUE(e.Comp().empty());
  }
}

TEST(CeEditingTest, RandomKeySequencesStayWithinTheLimits) {
  ASSERT_TRUE(A().ok());
  for (uint32_t seed : {1u, 99u, 2024u, 12345u}) RunRandomKeys(seed);
}

}  // namespace
