// The key data of ImeProcessKey and ImeToAsciiEx as the entry points take them apart, the
// lone-Shift switch that the engine's results turn on and off, and the UTF-16 strings of
// SCS_SETSTR on their way to the engine.
#include <cstring>
#include <string>
#include <vector>

#include "ime/ce/ce_api.h"
#include "ime/ce/ce_commands.h"
#include "ime/ce/ce_types.h"
#include "ime/imm/ime_entry.h"
#include "ime/imm/tests/context/imc_fixture.h"

namespace imc_test {

namespace {

using namespace ovra::imm;
using ovra::ce::CECMDPARAM;

constexpr uint16_t kFnLoneShift = 0x300 + 231;

// What the engine answers in its result word 54 (a temporary alphanumeric input is running).
uint16_t g_tempAlnum = 0;

// Every result carries the state: a typed key's results reach the context with the reply to the
// history request the key leaves, not with the key's own command.
bool WithTempAlnum(int code, ovra::ce::CCeInstance* instance, CECMDPARAM* block, int* result) {
  *result = OVRAcmmu(code, instance, block);
  if (block != nullptr) block->fTempAlnum = g_tempAlnum;
  return true;
}

// The strings the engine received with SCS_SETSTR.
struct SetStr {
  int16_t kind = -1, compLen = -1, readLen = -1;
  std::string comp, read;
  bool compNull = true, readNull = true;
} g_setStr;

bool RecordSetStr(int code, ovra::ce::CCeInstance*, CECMDPARAM* block, int* result) {
  if (code != ovra::ce::CECMD_SETCOMPSTR) return false;
  g_setStr.kind = block->nValue;
  g_setStr.compLen = block->nSub1;
  g_setStr.readLen = block->nSub2;
  g_setStr.compNull = block->pBuf[0] == nullptr;
  g_setStr.readNull = block->pBuf[1] == nullptr;
  g_setStr.comp = g_setStr.compNull ? "" : std::string(static_cast<const char*>(block->pBuf[0]), size_t(block->nSub1));
  g_setStr.read = g_setStr.readNull ? "" : std::string(static_cast<const char*>(block->pBuf[1]), size_t(block->nSub2));
  block->nValue = 0;
  *result = 1;
  return true;
}

class KeyEntryTest : public ImcTest {
 protected:
  void SetUp() override {
    ImcTest::SetUp();
    himc_ = Select();
    port_.Raw(himc_)->fOpen = 1;
  }
  void TearDown() override {
    Settings()->widePlatform = 1;
    ImcTest::TearDown();
  }
  int ProcessKey(uint32_t vk, uint8_t ch, uint32_t keyData) {
    return EntryImeProcessKey(himc_, vk, ch, keyData, port_.keys);
  }
  void ToAscii(uint32_t vkey, uint32_t scanCode) {
    std::vector<uint8_t> storage(sizeof(uint32_t) + 40 * sizeof(IMCTRANSMSG));
    auto* list = reinterpret_cast<IMCTRANSMSGLIST*>(storage.data());
    list->uMsgCount = 40;
    EntryImeToAsciiEx(vkey, scanCode, port_.keys, list, 0, himc_);
  }
  ImcHandle himc_ = nullptr;
};

// ImeProcessKey: the virtual key is the low byte of its argument; of the key data's high word,
// a released key (bit 31) and Alt (bit 29) keep the key from the engine, a repeat (bit 30) does
// not.
TEST_F(KeyEntryTest, ProcessKeyTakesTheKeyDataApart) {
  struct Case {
    uint32_t vk;
    uint32_t keyData;
    bool asked;  // the engine is asked whether it takes 'a'
  } cases[] = {
      {'A', 0x001E0001u, true},  {'A' | 0x100, 0x001E0001u, true}, {'A', 0x401E0001u, true},
      {'A', 0x801E0001u, false}, {'A', 0x201E0001u, false},       {'A', 0xC01E0001u, false},
      {'A', 0x011E0001u, true},
  };
  for (const Case& k : cases) {
    CommandSpy spy;
    ProcessKey(k.vk, 'a', k.keyData);
    EXPECT_EQ(spy.Log().Count(ovra::ce::CECMD_TEST_KEY, 'a'), k.asked ? 1 : 0)
        << std::hex << k.vk << " " << k.keyData;
  }
  // A key without a character is known by its virtual key alone: the bits above it do not count.
  auto askedCode = [&](uint32_t vk) {
    CommandSpy spy;
    ProcessKey(vk, 0, 0x003C0001u);
    for (const CommandLog::Entry& e : spy.Log().entries) {
      if (e.code == ovra::ce::CECMD_TEST_KEY) return int(e.keyCode);
    }
    return -1;
  };
  const int f2 = askedCode(0x71);
  EXPECT_GT(f2, 0);
  EXPECT_EQ(askedCode(0x71 | 0x100), f2);
  EXPECT_EQ(askedCode(0x71 | 0x7F00), f2);
}

// ImeToAsciiEx: the character is the high word of the key argument (UTF-16 systems; half-width
// katakana become their single-byte codes) or its second byte; a key whose scan-code argument
// has bit 31 set is a release and reaches the engine not at all.
TEST_F(KeyEntryTest, ToAsciiExTakesTheCharacterAndTheReleaseApart) {
  struct Case {
    bool wide;
    uint32_t vkey, scanCode;
    uint16_t sent;  // key code of the command, 0 none
  } cases[] = {
      {true, 'A' | (uint32_t(u'a') << 16), 0x1E, 'a'},
      {true, 'A' | (uint32_t(u'a') << 16), 0x8000001Eu, 0},
      {true, 'A' | (uint32_t(u'a') << 16), 0x0001001Eu, 'a'},
      {true, 0x33 | (uint32_t(0xFF71) << 16), 0x04, 0xB1},  // ｱ
      {false, 'A' | ('a' << 8), 0x1E, 'a'},
      {false, 'A' | ('a' << 8), 0x8000001Eu, 0},
  };
  for (const Case& k : cases) {
    Settings()->widePlatform = k.wide ? 1 : 0;
    CommandSpy spy;
    ToAscii(k.vkey, k.scanCode);
    int keys = 0;
    uint16_t code = 0;
    for (const CommandLog::Entry& e : spy.Log().entries) {
      if (e.code != ovra::ce::CECMD_KEY) continue;
      ++keys;
      code = e.keyCode;
    }
    EXPECT_EQ(keys, k.sent ? 1 : 0) << std::hex << k.vkey << " " << k.scanCode;
    if (k.sent) EXPECT_EQ(code & 0xFF, k.sent) << std::hex << k.vkey;
    spy.Log().entries.clear();
  }
}

// The lone Shift ends a temporary alphanumeric input: the engine's results switch it on and off,
// and only a Shift pressed and released alone runs it.
TEST_F(KeyEntryTest, TheLoneShiftFollowsTheEnginesResultsAndRunsOnAShiftAlone) {
  CommandSpy spy(&WithTempAlnum);
  auto type = [&](uint16_t tempAlnum) {
    g_tempAlnum = tempAlnum;
    ToAscii('A' | (uint32_t(u'a') << 16), 0x1E);
  };
  auto shift = [&](std::vector<uint32_t> keyData, uint8_t ch = 0) {
    const int before = spy.Log().Count(ovra::ce::CECMD_KEY, kFnLoneShift);
    for (uint32_t d : keyData) {
      port_.keys[vk::kShift] = (d & 0x80000000u) ? 0 : 0x80;
      ProcessKey(vk::kShift, ch, d);
    }
    port_.keys[vk::kShift] = 0;
    return spy.Log().Count(ovra::ce::CECMD_KEY, kFnLoneShift) - before;
  };
  const uint32_t down = 0x002A0001u, repeat = 0x402A0001u, up = 0xC02A0001u;
  type(1);
  EXPECT_EQ(Priv(himc_)->loneShift, 1);
  struct Case {
    const char* what;
    std::vector<uint32_t> keys;
    uint8_t ch;
    int runs;
  } on[] = {
      {"pressed and released", {down, up}, 0, 1},
      {"held with repeats", {down, repeat, repeat, up}, 0, 1},
      {"released without a press", {up}, 0, 0},
      {"repeats only", {repeat, up}, 0, 0},
      {"a Shift that types", {down, up}, 'a', 0},
  };
  for (const Case& k : on) EXPECT_EQ(shift(k.keys, k.ch), k.runs) << k.what;
  // The Shift key is known by the low byte of the key argument alone.
  {
    const int before = spy.Log().Count(ovra::ce::CECMD_KEY, kFnLoneShift);
    port_.keys[vk::kShift] = 0x80;
    ProcessKey(vk::kShift | 0x100, 0, down);
    port_.keys[vk::kShift] = 0;
    ProcessKey(vk::kShift | 0x100, 0, up);
    EXPECT_EQ(spy.Log().Count(ovra::ce::CECMD_KEY, kFnLoneShift) - before, 1);
  }
  // Another key between press and release: not a lone Shift.
  port_.keys[vk::kShift] = 0x80;
  ProcessKey(vk::kShift, 0, down);
  ProcessKey('A', 'A', 0x001E0001u);
  EXPECT_EQ(shift({up}), 0) << "Shift, A, Shift released";
  // The engine's next result switches it off: the same Shift only modifies.
  type(0);
  EXPECT_EQ(Priv(himc_)->loneShift, 0);
  EXPECT_EQ(shift({down, up}), 0);
}

// SCS_SETSTR from a UTF-16 application: both strings reach the engine in Shift-JIS with their
// lengths in bytes; a missing string stays missing; the other kinds go through as they are.
TEST_F(KeyEntryTest, SetStrInUtf16ReachesTheEngineInShiftJis) {
  CommandSpy spy(&RecordSetStr);
  const std::u16string kana = u"かな", latin = u"ab";
  struct Case {
    uint32_t index;
    const char16_t* comp;
    uint32_t compBytes;
    const char16_t* read;
    uint32_t readBytes;
    int answer;
    int16_t kind;
    std::string comp932, read932;
  } cases[] = {
      {9, kana.c_str(), 4, latin.c_str(), 4, 1, 0, "\x82\xa9\x82\xc8", "ab"},
      {9, kana.c_str(), 3, nullptr, 0, 1, 0, "\x82\xa9", ""},  // a half unit is dropped
      {9, nullptr, 0, kana.c_str(), 2, 1, 0, "", "\x82\xa9"},
      {9, latin.c_str(), 0, latin.c_str(), 2, 1, 0, "", "a"},
      {7, kana.c_str(), 4, nullptr, 0, 0, -1, "", ""},
  };
  for (const Case& k : cases) {
    g_setStr = SetStr();
    EXPECT_EQ(EntryImeSetCompositionString(himc_, k.index, k.comp, k.compBytes, k.read,
                                           k.readBytes),
              k.answer)
        << k.index << " " << k.compBytes;
    EXPECT_EQ(g_setStr.kind, k.kind) << k.compBytes;
    if (k.kind < 0) continue;
    EXPECT_EQ(g_setStr.compNull, k.comp == nullptr) << k.compBytes;
    EXPECT_EQ(g_setStr.readNull, k.read == nullptr) << k.compBytes;
    EXPECT_EQ(g_setStr.comp, k.comp932) << k.compBytes;
    EXPECT_EQ(g_setStr.read, k.read932) << k.compBytes;
    EXPECT_EQ(size_t(g_setStr.compLen), k.comp932.size()) << k.compBytes;
    EXPECT_EQ(size_t(g_setStr.readLen), k.read932.size()) << k.compBytes;
  }
  // The other kinds keep the application's bytes and lengths.
  g_setStr = SetStr();
  const uint8_t attrs[4] = {1, 1, 0, 0};
  EXPECT_EQ(EntryImeSetCompositionString(himc_, 18, attrs, 4, nullptr, 0), 1);
  EXPECT_EQ(g_setStr.kind, 1);
  EXPECT_EQ(g_setStr.compLen, 4);
  EXPECT_EQ(g_setStr.comp, std::string("\x01\x01\x00\x00", 4));
  g_setStr = SetStr();
  EXPECT_EQ(EntryImeSetCompositionString(himc_, 36, attrs, 4, nullptr, 0), 1);
  EXPECT_EQ(g_setStr.kind, 2);
}

}  // namespace

}  // namespace imc_test
