// The key assignment and romaji table of a style reach an engine instance that another process
// opens: the first process loads the style into the shared settings block, the second attaches
// to the block, opens an instance of OVRA13W through its exports with tables of its own, and
// hands it the block's tables as an input context does when it is created.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "common/user_profile.h"
#include "ime/ce/ce_api.h"
#include "ime/ce/ce_commands.h"
#include "ime/ce/ce_types.h"
#include "ime/imm/settings_host.h"
#include "ime/imm/tests/imm_test_support.h"
#include "platform/library.h"
#include "platform/process.h"
#include "platform/registry.h"
#include "platform/system.h"
#include "platform/tests/temp_dir.h"

namespace imm_test {

namespace {

namespace ce = ovra::ce;

// The engine's function for the reading state's Space row, and the one the style gives it.
constexpr int kSpaceRow = 16;
constexpr uint16_t kStyleFunc = 29;  // commit instead of convert

// The module's exports, bound once and kept to the end of the process (so that the leak
// checker still sees the module's own long-lived objects).
struct Exports {
  platform::Library lib;
  ce::PFN_OVRAOPEN open = nullptr;
  ce::PFN_OVRACLOSE close = nullptr;
  ce::PFN_OVRACMMU cmmu = nullptr;
  Exports() {
    if (!platform::Ok(lib.Load(u"OVRA13W.IME"))) return;
    open = reinterpret_cast<ce::PFN_OVRAOPEN>(lib.Resolve(ce::kOrdOVRAopen));
    close = reinterpret_cast<ce::PFN_OVRACLOSE>(lib.Resolve(ce::kOrdOVRAclose));
    cmmu = reinterpret_cast<ce::PFN_OVRACMMU>(lib.Resolve(ce::kOrdOVRAcmmu));
  }
  bool ok() const { return open != nullptr && close != nullptr && cmmu != nullptr; }
};

Exports& Module() {
  static Exports* exports = new Exports;
  return *exports;
}

struct Engine {
  ce::CCeInstance* instance = nullptr;

  // An instance with tables of its own (not the engine's shared ones), so that whatever it
  // holds beyond the defaults came through the settings block.
  bool Open() {
    if (!Module().ok()) return false;
    uint8_t block[ce::kOpenBlockSize];
    std::memset(block, 0xFF, sizeof block);
    const uint32_t share = 0;
    std::memcpy(block + ce::openp::kShareFlag, &share, 4);
    instance = Module().open(block);
    return instance != nullptr;
  }
  ~Engine() {
    if (instance != nullptr) Module().close(instance);
  }

  int TableIo(int16_t value, int16_t kind, std::vector<void*> buffers, int16_t sub2 = 0,
              int16_t sub3 = 0, int16_t sub4 = 0, int16_t sub5 = 0) {
    ce::CECMDPARAM p = {};
    p.nValue = value;
    p.nSub1 = kind;
    p.nSub2 = sub2;
    p.nSub3 = sub3;
    p.nSub4 = sub4;
    p.nSub5 = sub5;
    for (size_t i = 0; i < buffers.size(); ++i) p.pBuf[i] = buffers[i];
    Module().cmmu(ce::CECMD_TABLE_IO, instance, &p);
    return p.nValue;
  }
  void ReadKeys(ovra::KEYASSIGNROW* rows, uint16_t (*sets)[2]) {
    TableIo(int16_t(0x8000), 0, {sets, rows}, 16, 800);
  }
  int ReadRomaji(ovra::ROMAJITBL* t) {
    return TableIo(int16_t(0x8000), 2, {&t->count, &t->flags, t->index, t->entries, t->text}, 0,
                   96, 550, 3300);
  }
};

// The second process: attach, open an instance, give it the block's tables, read them back.
// Exit code: 0, or bit 1 block created here, 2 engine not opened, 4 key row not seen, 8 romaji
// table refused or not seen, 16 no block.
int EngineChild(const std::vector<std::string>& args) {
  if (args.size() != 5) return 90;
  ovra::SetMakerKeyForTesting(Ascii(args[0]));
  ovra::imm::SettingsHostConfig config = TestConfig(Ascii(args[4]));
  config.mappingName = Ascii(args[1]);
  config.mutexName = Ascii(args[2]);
  config.historyMutexName = Ascii(args[3]);
  ovra::imm::CSettingsHost host;
  if (!host.Open(config)) return 16;
  ovra::SETTINGSBLOCK* b = host.Block();
  int code = host.CreatedBlock() ? 1 : 0;
  Engine engine;
  if (!engine.Open()) return code | 2;
  if (b->keyTableLoaded) engine.TableIo(0, 0, {b->keyRowSets, b->keyRows}, 16, 800);
  int romajiCount = -1;
  if (b->romajiLoaded) {
    romajiCount = engine.TableIo(
        0, 2, {&b->romaji.count, &b->romaji.flags, b->romaji.index, b->romaji.entries, b->romaji.text});
  }
  std::vector<ovra::KEYASSIGNROW> rows(800);
  uint16_t sets[16][2];
  engine.ReadKeys(rows.data(), sets);
  if (rows[kSpaceRow].func != kStyleFunc || rows[kSpaceRow].keys[0] != 0x0020) code |= 4;
  std::unique_ptr<ovra::ROMAJITBL> back(new ovra::ROMAJITBL());
  // The engine adds its punctuation entries to whatever table it is given (and answers the
  // count with them); its own table has far more.
  const int readBack = engine.ReadRomaji(back.get());
  if (romajiCount < 3 || romajiCount > 10 || readBack != romajiCount) {
    code |= 8;
  } else {
    const std::u16string text(reinterpret_cast<const char16_t*>(back->text), ovra::kRomajiTextUnits);
    if (text.find(u"xq\uFF8E") == std::u16string::npos) code |= 8;
  }
  return code;
}

const bool registered = RegisterChildRole("engine", EngineChild);

class EngineTablesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::RegDeleteKey(platform::RegRoot::kLocalMachine, ovra::MakerKey());
    env_ = dir_.File("settings.ini");
    config_ = TestConfig(dir_.File("ovra13w.ini"));
    SetSingleProfile(env_);
  }
  platform_test::TempDir dir_;
  std::u16string env_;
  ovra::imm::SettingsHostConfig config_;
};

TEST_F(EngineTablesTest, AStyleLoadedInOneProcessReachesAnEngineOpenedInAnother) {
  ASSERT_TRUE(registered);
  // The style: the engine's own assignment with the Space row of the reading state changed,
  // and a small romaji table.
  Engine defaults;
  ASSERT_TRUE(defaults.Open());
  std::vector<ovra::KEYASSIGNROW> rows(800);
  uint16_t sets[16][2];
  defaults.ReadKeys(rows.data(), sets);
  ASSERT_EQ(rows[kSpaceRow].keys[0], 0x0020);
  ASSERT_NE(rows[kSpaceRow].func, kStyleFunc);
  rows[kSpaceRow].func = kStyleFunc;
  std::u16string keys;
  for (auto& s : sets) keys += Hex(s[0], 4) + Hex(s[1], 4);
  const int used = sets[15][1];
  ASSERT_GT(used, kSpaceRow);
  for (int r = 0; r < used; ++r) {
    for (uint16_t k : rows[static_cast<size_t>(r)].keys) keys += Hex(k, 4);
    keys += Hex(rows[static_cast<size_t>(r)].func, 4);
  }
  const std::u16string romaji =
      RomajiText({{u"ka", u"\uFF76"}, {u"ki", u"\uFF77"}, {u"xq", u"\uFF8E"}}, 3);
  const std::u16string style = dir_.File("mine.sty");
  WriteSjisFile(style, u"[環境]\r\nIDCode=OVRASTYLE\r\nVersion=5.00\r\n[カスタマイズ]\r\nキー=" + keys +
                           u"\r\nローマ字=" + romaji + u"\r\n");
  WriteSjisFile(env_, u"[環境]\r\nIDCode=OVRA13\r\nVersion=5.00\r\n[スタイル]\r\n現在のスタイル=私の\r\n"
                      u"スタイル１=私の," + style + u"\r\n");

  ovra::imm::CSettingsHost host;
  ASSERT_TRUE(host.Open(config_));
  ASSERT_EQ(host.Block()->keyTableLoaded, 1);
  ASSERT_EQ(host.Block()->romajiLoaded, 1);

  platform::Process child;
  const std::vector<std::u16string> args = {
      Ascii(kChildSwitch), u"engine", ovra::MakerKey(), config_.mappingName,
      config_.mutexName, config_.historyMutexName, config_.load.defaultEnvFile};
  ASSERT_EQ(child.Start(platform::ExecutablePath(), args), platform::Err::kOk);
  uint32_t code = 99;
  ASSERT_EQ(child.Wait(60000, &code), platform::Err::kOk);
  EXPECT_EQ(code, 0u) << "1 created the block, 2 no engine, 4 key row missing, 8 romaji missing";
}

}  // namespace

}  // namespace imm_test
