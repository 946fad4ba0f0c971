// The entry points as the Input Method Manager calls them, over the tests' heap contexts: the
// capabilities, word registration and styles, notifications and the process-wide engine.
#include <cstring>
#include <string>

#include "common/settings_block.h"
#include "ime/ce/ce_commands.h"
#include "ime/imm/ime_entry.h"
#include "ime/imm/local_engine.h"
#include "ime/imm/module_state.h"
#include "ime/imm/settings_host.h"
#include "ime/imm/tests/context/imc_fixture.h"

namespace imc_test {

namespace {

using namespace ovra::imm;

class EntryPointsTest : public ImcTest {
 protected:
  void TearDown() override {
    ResetWordStyleCache();
    ImcTest::TearDown();
  }
};

TEST_F(EntryPointsTest, InquireReportsTheCapabilitiesOfThePlatform) {
  ovra::SETTINGSBLOCK* sb = Settings();
  struct Case {
    int32_t wide, version, inheritInput, inheritConv;
    uint32_t property, scs, select;
  } cases[] = {
      {0, 0x400, 0, 0, 0x5000A, 3, 0},
      {1, 0x409, 1, 0, 0xD000A, 3, 1},
      {1, 0x40A, 0, 1, 0xD000A, 7, 2},
      {0, 0x500, 1, 1, 0x5000A, 7, 3},
  };
  for (const Case& k : cases) {
    sb->widePlatform = k.wide;
    sb->windowsVersion = k.version;
    sb->opt.inheritInputMode = k.inheritInput;
    sb->opt.inheritConvMode = k.inheritConv;
    IMCIMEINFO info = {};
    char16_t name[16];
    std::memset(name, 0xCC, sizeof name);
    ASSERT_EQ(EntryImeInquire(&info, name, 0), 1);
    EXPECT_EQ(info.dwPrivateDataSize, ovra::kImcPrivateSize);  // 936 in the 32-bit module
    EXPECT_EQ(info.fdwProperty, k.property) << k.wide;
    EXPECT_EQ(info.fdwConversionCaps, 0x53Bu);
    EXPECT_EQ(info.fdwSentenceCaps, 13u);
    EXPECT_EQ(info.fdwUICaps, 1u);
    EXPECT_EQ(info.fdwSCSCaps, k.scs) << std::hex << k.version;
    EXPECT_EQ(info.fdwSelectCaps, k.select);
    if (k.wide) {
      EXPECT_EQ(std::u16string(name), u"OVRA13UI");
    } else {
      EXPECT_STREQ(reinterpret_cast<const char*>(name), "OVRA13UI");
    }
  }
  sb->widePlatform = 1;
  sb->opt.inheritInputMode = sb->opt.inheritConvMode = 0;
}

TEST_F(EntryPointsTest, InquireOnTheLogonDesktopMakesTheProcessAServiceHost) {
  ovra::SETTINGSBLOCK* sb = Settings();
  const uint32_t osClass = sb->osClass;
  IMCIMEINFO info = {};
  char16_t name[16];
  sb->osClass = 0x80000000u;
  EntryImeInquire(&info, name, 1);
  EXPECT_FALSE(ProcessHostTraits().logonDesktop);
  sb->osClass = 0x80020000u;
  EntryImeInquire(&info, name, 0);
  EXPECT_FALSE(ProcessHostTraits().logonDesktop);
  EntryImeInquire(&info, name, 1);
  EXPECT_TRUE(ProcessHostTraits().logonDesktop);
  EXPECT_TRUE(ProcessHostTraits().systemService);
  sb->osClass = osClass;
}

// Word registration: what reaches the engine, and what never does.
struct RegisterLog {
  int calls = 0;
  int code = 0;
  int16_t style = -1;
  std::string reading;
  std::u16string word;
  bool nullText = false;
};
RegisterLog g_register;

bool AnswerRegister(int code, ovra::ce::CCeInstance*, ovra::ce::CECMDPARAM* p, int* result) {
  if (code != ovra::ce::CECMD_REGISTER_WORD && code != ovra::ce::CECMD_DELETE_WORD) return false;
  ++g_register.calls;
  g_register.code = code;
  g_register.style = p->nSub3;
  g_register.nullText = p->pBuf[0] == nullptr || p->pBuf[1] == nullptr;
  if (!g_register.nullText) {
    g_register.reading = static_cast<const char*>(p->pBuf[0]);
    g_register.word = static_cast<const char16_t*>(p->pBuf[1]);
  }
  p->nValue = 0;
  *result = 1;
  return true;
}

TEST_F(EntryPointsTest, RegisterWordRefusesStylesBelowTheUserRangeWithoutTheEngine) {
  CommandSpy spy(&AnswerRegister);
  g_register = RegisterLog();
  for (uint32_t style : {5u, 0x7FFFFFFFu}) {
    EXPECT_EQ(EntryImeRegisterWord(u"かい", style, u"会", false), 0) << style;
    EXPECT_EQ(EntryImeRegisterWord(u"かい", style, u"会", true), 0) << style;
  }
  EXPECT_EQ(EntryImeRegisterWord(nullptr, 0x80000000u, u"会", false), 0);
  EXPECT_EQ(EntryImeRegisterWord(u"かい", 0x80000000u, nullptr, false), 0);
  EXPECT_EQ(g_register.calls, 0);
  EXPECT_EQ(spy.Log().entries.size(), 0u);
}

TEST_F(EntryPointsTest, RegisterAndUnregisterSendTheStyleIndexAndBothTexts) {
  CommandSpy spy(&AnswerRegister);
  g_register = RegisterLog();
  ASSERT_EQ(EntryImeRegisterWord(u"かい", 0x80000000u, u"会", false), 1);
  EXPECT_EQ(g_register.code, ovra::ce::CECMD_REGISTER_WORD);
  EXPECT_EQ(g_register.style, 0);
  EXPECT_EQ(g_register.reading, "\x82\xa9\x82\xa2");  // かい in Shift-JIS
  EXPECT_EQ(g_register.word, u"会");
  ASSERT_EQ(EntryImeRegisterWord(u"", 0x80000003u, u"", true), 1);
  EXPECT_EQ(g_register.code, ovra::ce::CECMD_DELETE_WORD);
  EXPECT_EQ(g_register.style, 3);
  // Empty texts reach the engine as empty strings, never as null pointers.
  EXPECT_FALSE(g_register.nullText);
  EXPECT_EQ(g_register.reading, "");
}

int g_styleAsks = 0;
bool AnswerStyles(int code, ovra::ce::CCeInstance*, ovra::ce::CECMDPARAM* p, int* result) {
  if (code == ovra::ce::CECMD_GET_HINSHI_COUNT) {
    ++g_styleAsks;
    p->nValue = 3;
  } else if (code == ovra::ce::CECMD_GET_HINSHI_NAMES) {
    auto* out = static_cast<uint8_t*>(p->pBuf[0]);
    const char* names[3] = {"\x96\xbc\x8e\x8c", "\x90\x6c\x96\xbc", "ABCDEFGHIJKL"};  // 名詞 人名
    for (int i = 0; i < 3; ++i) {
      const int32_t value = 10 + i;
      std::memcpy(out + 16 * i, &value, 4);
      std::memcpy(out + 16 * i + 4, names[i], std::strlen(names[i]));  // 12 bytes, no zero
    }
  } else {
    return false;
  }
  *result = 1;
  return true;
}

TEST_F(EntryPointsTest, WordStylesAreCountedCopiedAndAskedForOnce) {
  CommandSpy spy(&AnswerStyles);
  g_styleAsks = 0;
  ResetWordStyleCache();
  EXPECT_EQ(EntryImeGetRegisterWordStyle(0, nullptr), 3u);
  IMCSTYLEBUFW wide[5];
  std::memset(wide, 0xEE, sizeof wide);
  ASSERT_EQ(EntryImeGetRegisterWordStyle(5, wide), 3u);
  EXPECT_EQ(wide[0].dwStyle, 0x8000000Au);
  EXPECT_EQ(std::u16string(wide[0].szDescription), u"名詞");
  EXPECT_EQ(std::u16string(wide[1].szDescription), u"人名");
  EXPECT_EQ(std::u16string(wide[2].szDescription), u"ABCDEFGHIJKL");
  EXPECT_EQ(wide[3].dwStyle, 0xEEEEEEEEu);  // only the existing entries are written
  EXPECT_EQ(EntryImeGetRegisterWordStyle(1, wide), 1u);

  Settings()->widePlatform = 0;
  IMCSTYLEBUFA narrow[2];
  ASSERT_EQ(EntryImeGetRegisterWordStyle(2, narrow), 2u);
  EXPECT_EQ(narrow[1].dwStyle, 0x8000000Bu);
  EXPECT_STREQ(narrow[1].szDescription, "\x90\x6c\x96\xbc");
  Settings()->widePlatform = 1;
  EXPECT_EQ(g_styleAsks, 1);
}

TEST_F(EntryPointsTest, EnumRegisterWordAndChangeCandidateListAnswerAsFixed) {
  ImcHandle himc = Select();
  EXPECT_EQ(EntryNotifyIME(himc, 0x13, 0, 0), 1);
  EXPECT_EQ(EntryNotifyIME(himc, 0x13, 1, 0), 0);
  EXPECT_EQ(EntryNotifyIME(himc, 0x13, 2, 7), 0);
  EXPECT_EQ(EntryNotifyIME(himc, 0x99, 0, 0), 0);
  EXPECT_EQ(EntryNotifyIME(himc, 3, 0, 0x0C), 1);  // IMC_SETCOMPOSITIONWINDOW
  EXPECT_EQ(EntryNotifyIME(himc, 3, 0, 0x55), 0);
  EXPECT_EQ(EntryNotifyIME(nullptr, 0x13, 0, 0), 0);
}

TEST_F(EntryPointsTest, AMenuSelectionOnWindows2000RunsAfterTheMenuClosed) {
  ImcHandle himc = Select();
  ovra::SETTINGSBLOCK* sb = Settings();
  const int32_t version = sb->windowsVersion;
  const uint32_t osClass = sb->osClass;
  sb->windowsVersion = 0x500;
  sb->osClass = 0x80000000u;
  TakeMessages();
  EXPECT_EQ(EntryNotifyIME(himc, 0x18, 1234, 0), 1);
  EXPECT_NE(Priv(himc)->menuCommand, 1234);
  ASSERT_EQ(port_.timers.size(), 1u);
  port_.FireTimers();
  EXPECT_EQ(Priv(himc)->menuCommand, 1234);
  EXPECT_TRUE(port_.timers.empty());
  bool notified = false;
  for (const IMCTRANSMSG& m : TakeMessages()) notified |= IsNotify(m, 0x0E, 2);
  EXPECT_TRUE(notified);
  // Elsewhere the command goes to the UI window at once.
  sb->windowsVersion = 0x501;
  EXPECT_EQ(EntryNotifyIME(himc, 0x18, 77, 0), 1);
  EXPECT_EQ(Priv(himc)->menuCommand, 77);
  sb->windowsVersion = version;
  sb->osClass = osClass;
}

TEST_F(EntryPointsTest, DeletingTheEngineDeletesEveryContextStillListed) {
  CLocalEngine* engine = new CLocalEngine(CDualString(std::u16string(u"t")));
  CContext* a = engine->pCreateContext();
  CContext* b = engine->pCreateContext();
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  // Each context takes itself off the list while the engine walks it.
  delete engine;
  SUCCEED();
}

#if GTEST_HAS_DEATH_TEST && !defined(_WIN32)
bool AnswerStillShared(int code, ovra::ce::CCeInstance*, ovra::ce::CECMDPARAM* p, int* result) {
  if (code != ovra::ce::CECMD_RELEASE_DICSHARED) return false;
  p->nValue = 0;  // the dictionary engine's shared environment could not be let go
  *result = 1;
  return true;
}

// The move to a private copy cannot be undone in a process, so it runs in a child process.
TEST_F(EntryPointsTest, AServiceHostSelectingAContextMovesToAPrivateCopyOfTheSettings) {
  EXPECT_EXIT(
      {
        CommandSpy spy(&AnswerStillShared);
        ProcessHostTraits().systemService = true;
        ImcHandle himc = port_.CreateContext(40);
        const bool selected = EntryImeSelect(himc, true) == 1;
        ovra::SETTINGSBLOCK* copy = ProcessSettings().Block();
        const bool privateCopy = !ProcessSettings().IsShared();
        // A second selection stays on the copy; destroying the module saves nothing from it.
        ImcHandle other = port_.CreateContext(40);
        const bool again = EntryImeSelect(other, true) == 1 && ProcessSettings().Block() == copy;
        const bool destroyed = EntryImeDestroy(0) == 1;
        std::exit(selected && privateCopy && again && destroyed ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
  EXPECT_TRUE(ProcessSettings().IsShared());
}
#endif

TEST_F(EntryPointsTest, ModeIconFollowsTheMirroredModes) {
  ovra::IMCPRIVATE p = {};
  EXPECT_EQ(nGetModeIcon(nullptr), 23);
  EXPECT_EQ(nGetModeIcon(&p), 23);
  p.engineState = 1;
  struct Case {
    int32_t input, bits, half, accent, icon;
  } cases[] = {
      {1, 0x01, 0, 0, 2},   {1, 0x02, 0, 0, 3},  {1, 0x04, 0, 0, 5},  {1, 0x0A, 0, 0, 4},
      {1, 0x0C, 0, 0, 6},   {1, 0x11, 0, 0, 7},  {1, 0x12, 0, 0, 8},  {1, 0x14, 0, 0, 10},
      {1, 0x1A, 0, 0, 9},   {1, 0x1C, 0, 0, 11}, {1, 0x20, 0, 0, 12}, {1, 0x28, 0, 0, 13},
      {2, 0, 0, 0, 14},     {2, 0, 1, 0, 15},    {2, 0, 1, 128, 18},  {2, 0, 3, 0, 16},
      {2, 0, 3, 128, 19},   {2, 0, 2, 0, 17},    {2, 0, 2, 128, 20},  {4, 0, 0, 0, 21},
      {3, 0, 0, 0, 22},
  };
  for (const Case& k : cases) {
    p.inputMode = k.input;
    p.charKindFlags = k.bits;
    p.halfMode = k.half;
    p.accentKind = k.accent;
    EXPECT_EQ(nGetModeIcon(&p), k.icon) << k.input << " " << std::hex << k.bits;
  }
}

}  // namespace

}  // namespace imc_test
