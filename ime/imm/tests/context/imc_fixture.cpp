#include "ime/imm/tests/context/imc_fixture.h"

#include <cstdio>
#include <memory>

#include "common/user_profile.h"
#include "ime/imm/guide_line.h"
#include "ime/imm/local_engine.h"
#include "ime/imm/module_state.h"
#include "ime/imm/settings_host.h"
#include "ime/imm/tests/imm_test_support.h"
#include "platform/registry.h"
#include "platform/tests/temp_dir.h"

namespace imc_test {

namespace {

platform_test::TempDir* g_dir = nullptr;
CommandLog g_log;
CommandAnswer g_answer = nullptr;

int OVRAAPI SpyCommand(int code, ovra::ce::CCeInstance* instance, ovra::ce::CECMDPARAM* block) {
  g_log.entries.push_back({code, block ? block->wKeyCode : uint16_t(0),
                           block ? block->nValue : int16_t(0)});
  int result = 0;
  if (g_answer && g_answer(code, instance, block, &result)) return result;
  return OVRAcmmu(code, instance, block);
}

}  // namespace

int CommandLog::Count(int code, uint16_t keyCode) const {
  int n = 0;
  for (const Entry& e : entries) {
    if (e.code == code && (keyCode == 0xFFFF || e.keyCode == keyCode)) ++n;
  }
  return n;
}

CommandSpy::CommandSpy(CommandAnswer answer) {
  g_log.entries.clear();
  g_answer = answer;
  SetEngineCommandFn(&SpyCommand);
}

CommandSpy::~CommandSpy() {
  SetEngineCommandFn(nullptr);
  g_answer = nullptr;
}

CommandLog& CommandSpy::Log() { return g_log; }

bool SetUpProcess() {
  imm_test::PrepareEnvironment();
  g_dir = new platform_test::TempDir;
  ovra::SetMakerKeyForTesting(u"Software\\OvraImcTest\\" + platform_test::UniqueName(u"run"));
  ovra::imm::SettingsHostConfig config = imm_test::TestConfig(g_dir->File("ovra13w.ini"));
  if (!ovra::imm::ProcessSettings().Open(config)) return false;
  SetProcessEngine(CreateEngine(CDualString(std::u16string(u"test"))));
  return ProcessEngine() != nullptr;
}

void TearDownProcess() {
  delete ProcessEngine();
  SetProcessEngine(nullptr);
  ovra::imm::ProcessSettings().Close();
  platform::RegDeleteKey(platform::RegRoot::kCurrentUser, ovra::MakerKey());
  platform::RegDeleteKey(platform::RegRoot::kLocalMachine, ovra::MakerKey());
  delete g_dir;
  imm_test::CleanupEnvironment();
}

ovra::SETTINGSBLOCK* ImcTest::Settings() { return ovra::imm::ProcessSettings().Block(); }

void ImcTest::SetUp() {
  SetDefaultImcPort(&port_);
  ProcessHostTraits() = HostTraits();
  Settings()->widePlatform = 1;
}

void ImcTest::TearDown() {
  for (ImcHandle h : selected_) Deselect(h);
  // A guide timer the test left running names this fixture's port, which dies with it.
  ForgetGuideTimer(&port_);
  SetDefaultImcPort(nullptr);
}

ImcHandle ImcTest::Select(uint32_t msgEntries) {
  ImcHandle himc = port_.CreateContext(msgEntries);
  CWinUICtrlr c(port_, himc, true, true);
  EXPECT_TRUE(c.IsConstructed());
  if (c.IsConstructed()) selected_.push_back(himc);
  return himc;
}

void ImcTest::Deselect(ImcHandle himc) {
  CWinUICtrlr c(port_, himc, true, false);
  if (!c.IsConstructed()) return;
  if (CContext* context = c.ConvContext()) context->bFlush();
  c.ReleaseContextData();
}

std::vector<IMCTRANSMSG> ImcTest::TakeMessages() {
  std::vector<IMCTRANSMSG> m;
  m.swap(port_.generated);
  return m;
}

bool IsNotify(const IMCTRANSMSG& m, uint32_t code, intptr_t lParam) {
  return m.message == wm::kImeNotify && m.wParam == code && m.lParam == lParam;
}

std::string Describe(const std::vector<IMCTRANSMSG>& msgs) {
  std::string s;
  for (const IMCTRANSMSG& m : msgs) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%s{%03X %X %lX}", s.empty() ? "" : " ", unsigned(m.message),
                  unsigned(m.wParam), long(m.lParam));
    s += buf;
  }
  return s;
}

}  // namespace imc_test
