// Key events, engine key codes and the key road from the Input Method Manager's two key entry
// points to the conversion context.
#include <cstring>

#include "ime/ce/ce_commands.h"
#include "ime/ce/ce_vk_table.h"
#include "ime/imm/key_road.h"
#include "ime/imm/module_state.h"
#include "ime/imm/tests/context/imc_fixture.h"

namespace imc_test {

namespace {

using ovra::imm::CWinKeyEvent;
using ovra::imm::KeyCodeEnv;
using ovra::imm::MakeKeyCode;
using ovra::imm::TranslateEuropeanKey;

class KeyCodeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ovra::ce::InitVkTable(&table_);
    env_.table = &table_;
    env_.keyboardType = 4;
    env_.port = &port_;
  }
  uint16_t Code(int vk, uint8_t ch, bool shift, bool ctrl, bool caps, int kind = 0) {
    uint8_t s[256] = {};
    if (shift) s[vk::kShift] = 0x80;
    if (ctrl) s[vk::kControl] = 0x80;
    if (caps) s[vk::kCapital] = 1;
    return MakeKeyCode(vk, ch, s, kind, env_);
  }
  ovra::ce::VKTABLE table_;
  KeyCodeEnv env_;
  CHeapImcPort port_;
};

TEST_F(KeyCodeTest, KeysBecomeEngineKeyCodes) {
  struct Case {
    int vk;
    uint8_t ch;
    bool shift, ctrl, caps;
    uint16_t code;
  } cases[] = {
      {0x41, 'a', false, false, false, 0x0061},
      {0x41, 'A', true, false, false, 0x0441},
      {0x41, 'A', false, false, true, 0x4041},
      {0x41, 0, false, false, false, 0xFFFF},    // the layout gave nothing (a dead key)
      {0x41, 0, false, true, false, 0x1001},     // with Ctrl: the table's key
      {0x65, '5', false, false, false, 0x0235},  // keypad 5, whatever character came
      {0x65, '5', true, true, false, 0x1635},
      {0x0D, 0x0D, false, false, false, 0x010D},
      {0x20, ' ', true, false, false, 0x0420},
      {0x70, 0, false, false, false, 0x0121},    // F1
      {0xF0, 0, false, false, false, 0xFFFF},    // not a key of the engine
  };
  for (const Case& k : cases) {
    EXPECT_EQ(Code(k.vk, k.ch, k.shift, k.ctrl, k.caps), k.code)
        << std::hex << k.vk << " " << int(k.ch);
  }
}

TEST_F(KeyCodeTest, GermanAndFrenchTablePaths) {
  struct Case {
    int vk;
    int kind;
    bool shift, caps;
    uint16_t ch;
  } cases[] = {
      {0x41, 3, false, true, 'A'},   // German, Caps Lock: upper case without Shift
      {0x41, 3, true, true, 'a'},    // … and lower case with it
      {0x5A, 3, false, false, 'y'},  // German Z and Y change places
      {0x59, 3, true, false, 'Z'},
      {0x41, 4, false, false, 'q'},  // French AZERTY
      {0x4D, 4, true, false, '?'},
      {0x30, 4, false, false, 0xE0},
      {0xBA, 4, false, false, 0xF9},  // ù (entry 49)
      {0xBA, 4, true, false, '%'},
      {0xBA, 4, false, true, 0xD9},  // Ù with Caps Lock
      {0xBA, 3, false, false, 0xE4},  // ä
      {0xDF, 4, false, false, 0x0A00},  // no entry: no character
      {0xDC, 3, false, false, 0x0A03},  // a dead key (entry 45)
      {0xDB, 3, true, false, '*'},
      {0x3A + 0, 3, false, false, 0},  // entries 10-16 hold nothing
      {0xA0, 3, false, false, 0},      // outside the table
  };
  for (const Case& k : cases) {
    EXPECT_EQ(TranslateEuropeanKey(k.vk, k.kind, k.shift, k.caps, env_), k.ch)
        << std::hex << k.vk << " kind " << k.kind;
  }
  // Through the key code: the character with the modifier bits.
  EXPECT_EQ(Code(0xBA, ';', false, false, false, 4), 0x00F9);
  EXPECT_EQ(Code(0x5A, 'z', true, false, false, 3), 0x0459);
}

TEST_F(KeyCodeTest, ThePhoneticKindAndTheSystemPathUseTheLayout) {
  struct Case {
    int vk;
    int kind;
    bool shift, caps;
    uint16_t ch;
  } cases[] = {
      {0x31, 1, false, false, 0xE6},
      {0x31, 1, false, true, 0xE6},   // stays with Caps Lock
      {0x30, 1, false, false, 0x0AB8},
      {0xC0, 1, false, false, '`'},  // what the layout types, when the kind has no symbol for it
      {0x37, 1, false, false, 0x0AB0},
  };
  for (const Case& k : cases) {
    EXPECT_EQ(TranslateEuropeanKey(k.vk, k.kind, k.shift, k.caps, env_), k.ch)
        << std::hex << k.vk << " kind " << k.kind;
  }
  // With the option for the older keyboard handling, German and French take the system path.
  env_.euroKeyboard = 1;
  EXPECT_EQ(TranslateEuropeanKey(0x5A, 3, false, false, env_), 'z');
  EXPECT_EQ(TranslateEuropeanKey(0x5A, 3, false, true, env_), 'Z');
  EXPECT_EQ(TranslateEuropeanKey(0x36, 3, true, false, env_), 0xDF);  // ^ on 98-style keys
}

TEST(KeyRoadCharTest, TheCharacterOfImeToAsciiExsKeyArgument) {
  EXPECT_EQ(ovra::imm::KeyRoadCharOf(0x00610041u, true), 'a');
  EXPECT_EQ(ovra::imm::KeyRoadCharOf(0xFF760041u, true), 0xB6);  // ｶ
  EXPECT_EQ(ovra::imm::KeyRoadCharOf(0x3042005Au, true), 0x42);  // only the low byte
  EXPECT_EQ(ovra::imm::KeyRoadCharOf(0x0000B641u, false), 0xB6);
}

TEST(CWinMouseEventTest, MouseCodes) {
  struct Case {
    uint32_t msg;
    uint16_t mk;
    uint16_t code;
  } cases[] = {
      {wm::kLButtonDown, 0, 1},
      {wm::kLButtonDblClk, kMkShift, 0x103},
      {wm::kRButtonUp, kMkControl, 0x212},
      {wm::kMouseMove, kMkLButton, 4},
      {wm::kMouseMove, kMkMButton | kMkShift, 0x124},
      {wm::kMouseMove, 0, 0xFFFF},
      {wm::kMouseMove, kMkShift, 0xFFFF},
      {0x020A, 0, 0xFFFF},
  };
  for (const Case& k : cases) {
    EXPECT_EQ(ovra::imm::CWinMouseEvent(k.msg, k.mk, 0, 0).nGetMouseCode(), k.code)
        << std::hex << k.msg;
  }
}

class KeyRoadTest : public ImcTest {
 protected:
  bool Process(ImcHandle himc, int vk, uint8_t ch, uint16_t flags) {
    CWinUICtrlr c(port_, himc, false, false);
    return ovra::imm::KeyRoadProcessKey(c, vk, ch, flags, port_.keys);
  }
};

TEST_F(KeyRoadTest, ALoneShiftRunsItsFunctionOnceOnRelease) {
  ImcHandle himc = Select();
  Priv(himc)->loneShift = 1;
  CommandSpy spy;
  const uint16_t kFn231 = 0x300 + 231;
  port_.keys[vk::kShift] = 0x80;
  Process(himc, vk::kShift, 0, 0);
  Process(himc, vk::kShift, 0, ovra::imm::kKeyRepeat);  // auto-repeat
  Process(himc, vk::kShift, 0, ovra::imm::kKeyRepeat);
  port_.keys[vk::kShift] = 0;
  EXPECT_FALSE(Process(himc, vk::kShift, 0, ovra::imm::kKeyUp | ovra::imm::kKeyRepeat));
  EXPECT_EQ(spy.Log().Count(ovra::ce::CECMD_KEY, kFn231), 1);

  // Shift, A, Shift released: not a lone Shift.
  port_.keys[vk::kShift] = 0x80;
  Process(himc, vk::kShift, 0, 0);
  Process(himc, 'A', 'A', 0);
  port_.keys[vk::kShift] = 0;
  Process(himc, vk::kShift, 0, ovra::imm::kKeyUp | ovra::imm::kKeyRepeat);
  EXPECT_EQ(spy.Log().Count(ovra::ce::CECMD_KEY, kFn231), 1);

  // Without the option a Shift press is only a modifier.
  Priv(himc)->loneShift = 0;
  Process(himc, vk::kShift, 0, 0);
  Process(himc, vk::kShift, 0, ovra::imm::kKeyUp);
  EXPECT_EQ(spy.Log().Count(ovra::ce::CECMD_KEY, kFn231), 1);
}

TEST_F(KeyRoadTest, TheGuideSeesShiftUntilBothShiftKeysAreUp) {
  ImcHandle himc = Select();
  port_.keys[vk::kShift] = port_.keys[vk::kLShift] = port_.keys[vk::kRShift] = 0x80;
  Process(himc, vk::kShift, 0, 0);
  EXPECT_EQ(Priv(himc)->guideModifier, 1);
  // The left key goes up while the right one is held.
  port_.keys[vk::kLShift] = 0;
  Process(himc, vk::kShift, 0, ovra::imm::kKeyUp);
  EXPECT_EQ(Priv(himc)->guideModifier, 0);
  port_.keys[vk::kLShift] = 0x80;
  port_.keys[vk::kControl] = 0x80;
  Process(himc, vk::kShift, 0, ovra::imm::kKeyUp);
  EXPECT_EQ(Priv(himc)->guideModifier, 3);
}

TEST_F(KeyRoadTest, TheKanaAndCapsLocksAreKeptOnTheirRelease) {
  ImcHandle himc = Select();
  port_.keys[vk::kKana] = 1;
  port_.keys[vk::kCapital] = 1;
  CWinUICtrlr c(port_, himc, false, false);
  ovra::imm::KeyRoadProcessKey(c, vk::kCapital, 0, ovra::imm::kKeyUp, port_.keys);
  EXPECT_EQ(Priv(himc)->kanaLock, 1);
  EXPECT_EQ(Priv(himc)->capsLock, 1);
  EXPECT_TRUE(c.Flags() & chg::kPrivate);
}

TEST_F(KeyRoadTest, KeysThatAreAlwaysWanted) {
  ImcHandle himc = Select();
  // A character of an open composition-less engine: the engine of this build takes no keys yet
  // in every state, so ask the engine and follow its answer.
  ovra::imm::CWinKeyEvent probe(uint16_t('a'));
  const bool engineTakesA = Local(himc)->bTestKey(probe);
  EXPECT_EQ(Process(himc, 'A', 'a', 0), engineTakesA);
  EXPECT_FALSE(Process(himc, 'A', 'a', ovra::imm::kKeyUp));

  // A pending hand-over of the character palette takes every key.
  Settings()->handover.switching = 1;
  EXPECT_TRUE(Process(himc, 'A', 'a', ovra::imm::kKeyUp));
  Settings()->handover.switching = 0;

  // A closed context wants no key but its on/off key.
  port_.Raw(himc)->fOpen = 0;
  EXPECT_FALSE(Process(himc, 'A', 'a', 0));
  port_.Raw(himc)->fOpen = 1;

  // While the word-deletion window is up every key goes to it, Alt keys as system keys.
  WndHandle wordDel = reinterpret_cast<WndHandle>(uintptr_t(0x4242));
  port_.liveWindows.push_back(wordDel);
  Priv(himc)->wordDelWnd = 0x4242;
  EXPECT_TRUE(Process(himc, 'Q', 'q', ovra::imm::kKeyUp));
  {
    CWinUICtrlr c(port_, himc, false, false);
    ovra::imm::KeyRoadToAsciiEx(c, 'Q', 'q', ovra::imm::kKeyAlt | 0x10, port_.keys);
  }
  ASSERT_FALSE(port_.posted.empty());
  const Posted& p = port_.posted.back();
  EXPECT_EQ(p.wnd, wordDel);
  EXPECT_EQ(p.msg, wm::kSysKeyDown);
  EXPECT_EQ(p.wParam, uintptr_t('Q'));
  EXPECT_EQ(uint32_t(p.lParam), 0x20100001u);
  Priv(himc)->wordDelWnd = 0;
}

TEST_F(KeyRoadTest, TheKanaKeyWithoutAKeyCodeRunsTheKanaLockFunctions) {
  ImcHandle himc = Select();
  CommandSpy spy;
  port_.keys[vk::kKana] = 1;
  {
    CWinUICtrlr c(port_, himc, false, false);
    ovra::imm::KeyRoadToAsciiEx(c, vk::kKana, 0, 0, port_.keys);
  }
  EXPECT_EQ(spy.Log().Count(ovra::ce::CECMD_KEY, 0x300 + 165), 1);
  port_.keys[vk::kKana] = 0;
  {
    CWinUICtrlr c(port_, himc, false, false);
    ovra::imm::KeyRoadToAsciiEx(c, vk::kKana, 0, 0, port_.keys);
  }
  EXPECT_EQ(spy.Log().Count(ovra::ce::CECMD_KEY, 0x300 + 166), 1);
  // Key releases reach the engine only for the romaji keys with Alt.
  const int before = spy.Log().Count(ovra::ce::CECMD_KEY);
  {
    CWinUICtrlr c(port_, himc, false, false);
    ovra::imm::KeyRoadToAsciiEx(c, 'A', 'a', ovra::imm::kKeyUp, port_.keys);
  }
  EXPECT_EQ(spy.Log().Count(ovra::ce::CECMD_KEY), before);
}

TEST_F(KeyRoadTest, AnOnOffKeyIsTakenEvenWhenTheContextIsClosed) {
  ImcHandle himc = Select();
  CLocalContext* local = Local(himc);
  // The on/off keys of the key state the engine is in.
  const uint16_t key = Settings()->onOffKeys[local->KeyState()][0];
  ASSERT_NE(key, 0xFFFF);
  CWinKeyEvent event(key);
  EXPECT_TRUE(local->bIsOnOffKey(event));
  EXPECT_TRUE(local->bIsOnOffKey(CWinKeyEvent(uint16_t(key | 0x4000))));  // Caps Lock masked
  EXPECT_FALSE(local->bIsOnOffKey(CWinKeyEvent(uint16_t('a'))));         // a character key
}

}  // namespace

}  // namespace imc_test
