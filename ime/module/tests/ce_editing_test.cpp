// Key editing driven through OVRAcmmu as the input-context layer drives it: typing romaji into the
// composition, editing and committing it, commit undo, kind conversion, code and symbol input,
// accent keys, the composition set by the host and mouse clicks.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "ime/ce/ce_commands.h"
#include "ime/ce/ce_types.h"
#include "ime/module/tests/ovra_api_loader.h"

namespace {

using namespace ovra::ce;
using namespace ovra::ce::testing_api;

// Key codes of the engine: characters as they are, other keys 0x100 + their number.
constexpr uint16_t kEnter = 0x010D;
constexpr uint16_t kBackSpace = 0x0108;
constexpr uint16_t kEsc = 0x011B;
constexpr uint16_t kLeft = 0x0166;
constexpr uint16_t kRight = 0x0167;
constexpr uint16_t kDelete = 0x0164;
constexpr uint16_t kF6 = 0x0126;
constexpr uint16_t kShift = 0x0400;
constexpr uint16_t kCtrl = 0x1000;
uint16_t Func(int n) { return uint16_t(0x0300 + n); }

std::u16string Text(const char16_t* p, int n) { return p && n > 0 ? std::u16string(p, size_t(n)) : std::u16string(); }

// Half-width katakana written in UTF-8 as the engine's reading bytes.
std::string Yomi(const char* utf8) {
  std::string out;
  for (const char* p = utf8; *p;) {
    const unsigned c = uint8_t(*p);
    if (c < 0x80) {
      out.push_back(char(c));
      ++p;
      continue;
    }
    const unsigned cp = ((c & 0x0F) << 12) | ((uint8_t(p[1]) & 0x3F) << 6) | (uint8_t(p[2]) & 0x3F);
    out.push_back(char(cp >= 0xFF61 && cp <= 0xFF9F ? cp - 0xFF61 + 0xA1 : '?'));
    p += 3;
  }
  return out;
}

// One open engine instance with private tables, Japanese input on.
class Engine {
 public:
  Engine() {
    OpenBlock block;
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

}  // namespace
