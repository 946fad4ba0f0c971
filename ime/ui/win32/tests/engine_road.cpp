/*
 * Sets up the process-wide settings, port and engine in a temporary folder, then turns keystrokes
 * into window messages. Open comes first, Select yields the context that Key, Type and Deselect
 * work on, and the destructor takes the globals down again. Each step builds a short-lived
 * CWinUICtrlr on the context instead of keeping one. The only state carried from key to key on
 * this side is the keyboard table that Hold writes and Key passes on.
 */
#include "ime/ui/win32/tests/engine_road.h"

// <windows.h> renames CopyFile; the platform's own is meant below.
#undef CopyFile

#include <cstddef>
#include <cstring>
#include <vector>

#include "common/settings_block.h"
#include "ime/ce/ce_types.h"
#include "ime/imm/context.h"
#include "ime/imm/key_road.h"
#include "ime/imm/local_engine.h"
#include "ime/imm/module_state.h"
#include "ime/imm/settings_host.h"
#include "ime/imm/tests/imm_test_support.h"
#include "ime/imm/win32/imc_port_win32.h"
#include "ime/imm/win_ui_ctrlr.h"
#include "common/win32/imm_ddk.h"
#include "platform/cp932.h"
#include "platform/file.h"
#include "platform/system.h"
#include "platform/tests/temp_dir.h"

namespace ovra::ui::testing {

using namespace ovra::imm;

struct EngineRoad::State {
  platform_test::TempDir dir;
  bool settingsOpen = false;
  uint8_t keys[256] = {};
};

EngineRoad::EngineRoad() : s_(new State) {}

// The engine goes before the settings are closed. The temporary folder, a member of State,
// outlives this body, so the files in it are still there while both shut down. Works after a
// failed Open too: each part is checked first.
EngineRoad::~EngineRoad() {
  if (ProcessEngine()) {
    delete ProcessEngine();
    SetProcessEngine(nullptr);
  }
  if (s_->settingsOpen) ProcessSettings().Close();
  SetDefaultImcPort(nullptr);
  imm_test::CleanupEnvironment();
}

bool EngineRoad::Open() {
  imm_test::PrepareEnvironment();
  SettingsHostConfig config = imm_test::TestConfig(s_->dir.File("ovra13w.ini"));
  if (!ProcessSettings().Open(config)) return false;
  s_->settingsOpen = true;
  SetDefaultImcPort(&Win32ImcPort());
  ProcessHostTraits() = HostTraits();
  SETTINGSBLOCK* sb = ProcessSettings().Block();
  sb->widePlatform = 1;
  // Dictionary set 0: the system dictionary beside the program and a fresh user dictionary, as
  // the settings file names them.
  const std::u16string bin = platform::ExecutableFolder();
  const std::u16string user = s_->dir.File("USER.DIC");
  platform::CopyFile(platform::JoinPath(bin, u"OVRA13U1.DIC"), user, false);
  const std::string sys = platform::cp932::FromUtf16(platform::JoinPath(bin, u"OVRA13S.DIC"));
  const std::string usr = platform::cp932::FromUtf16(user);
  // The paths are copied without a terminator; this zero fill supplies it.
  std::memset(sb->dicPaths, 0, sizeof sb->dicPaths);
  std::memcpy(sb->dicPaths[0][0], usr.data(), usr.size());
  std::memcpy(sb->dicPaths[1][0], sys.data(), sys.size());
  uint8_t* image = BlockBytes(sb) + kEngineImageAt;
  namespace op = ovra::ce::openp;
  // The entries are offsets from the start of the settings block, not pointers: entry 0 is the
  // offset of dicPaths, entry 1 that plus 2600, and entries 2 to 5 are -1.
  for (int j = 0; j < 6; ++j) {
    const int32_t at = j < 2 ? int32_t(offsetof(SETTINGSBLOCK, dicPaths) + 2600 * j) : -1;
    std::memcpy(image + op::kSetPaths + 64 * j, &at, 4);
  }
  image[op::kSetOn] = 1;
  const uint16_t set0 = 0, noThread = 0;
  std::memcpy(image + op::kBaseSet, &set0, 2);
  std::memcpy(image + op::kUseThread, &noThread, 2);
  // Comes last, when the block already names the dictionaries.
  SetProcessEngine(CreateEngine(CDualString(std::u16string(u"demo"))));
  return ProcessEngine() != nullptr;
}

const SETTINGSBLOCK* EngineRoad::Settings() const { return ProcessSettings().Block(); }

HIMC EngineRoad::Select(HWND app) {
  HIMC himc = ImmCreateContext();
  if (!himc) return nullptr;
  // The application's window, and the context open for Japanese input as after the on/off key:
  // the selection gives the engine instance the open state it finds.
  if (LPINPUTCONTEXT imc = ImmLockIMC(himc)) {
    imc->hWnd = app;
    imc->fOpen = TRUE;
    ImmUnlockIMC(himc);
  }
  CWinUICtrlr c(Win32ImcPort(), himc, true, true);
  if (!c.IsConstructed()) {
    ImmDestroyContext(himc);
    return nullptr;
  }
  return himc;
}

void EngineRoad::Deselect(HIMC himc) {
  {
    CWinUICtrlr c(Win32ImcPort(), himc, true, false);
    if (c.IsConstructed()) {
      if (CContext* context = c.ConvContext()) context->bFlush();
      c.ReleaseContextData();
    }
  }
  ImmDestroyContext(himc);
}

bool EngineRoad::Key(HIMC himc, HWND ui, int vk, char ch) {
  bool any = false;
  // Two passes, press then release. An unwanted press still lets the release be offered, and
  // either one being wanted makes the result true.
  for (const uint16_t flags : {uint16_t(0), kKeyUp}) {
    std::vector<uint8_t> storage(sizeof(uint32_t) + 85 * sizeof(IMCTRANSMSG));
    auto* list = reinterpret_cast<IMCTRANSMSGLIST*>(storage.data());
    list->uMsgCount = 85;
    bool wanted;
    {
      CWinUICtrlr c(Win32ImcPort(), himc, true, false);
      if (!c.IsConstructed()) return false;
      wanted = KeyRoadProcessKey(c, vk, uint8_t(ch), flags, s_->keys);
    }
    if (!wanted) continue;
    any = true;
    uint32_t n;
    {
      CWinUICtrlr c(Win32ImcPort(), himc, true, false);
      if (!c.IsConstructed()) return false;
      KeyRoadToAsciiEx(c, vk, uint8_t(ch), flags, s_->keys);
      n = c.GenerateMessages(list);
    }
    // The bound of 85 keeps the loop inside the buffer whatever count comes back.
    for (uint32_t i = 0; i < n && i < 85; ++i) {
      const IMCTRANSMSG& m = list->TransMsg[i];
      SendMessageW(ui, m.message, WPARAM(m.wParam), LPARAM(m.lParam));
    }
  }
  return any;
}

void EngineRoad::Type(HIMC himc, HWND ui, const char* keys) {
  for (const char* k = keys; *k; ++k) {
    // Letter virtual keys equal the capital's code: 'k' goes in as key 0x4B with character 'k'.
    char upper = (*k >= 'a' && *k <= 'z') ? char(*k - 'a' + 'A') : *k;
    Key(himc, ui, upper, *k);
  }
}

// The high bit marks a key as down, as in GetKeyboardState.
void EngineRoad::Hold(int vk, bool down) { s_->keys[vk & 0xFF] = down ? 0x80 : 0; }

void SetFormAtCaret(HIMC himc, int caretX) {
  CImcLock imc(himc);
  if (!imc) return;
  LOGFONTW lf{};
  lf.lfHeight = -16;
  lf.lfCharSet = SHIFTJIS_CHARSET;
  lstrcpyW(lf.lfFaceName, L"MS Gothic");
  imc->lfFont.W = lf;
  imc->cfCompForm.dwStyle = CFS_POINT;
  imc->cfCompForm.ptCurrentPos = POINT{caretX, 12};
  // The flags mark the two fields as filled in; the others keep their state.
  imc->fdwInit |= INIT_LOGFONT | INIT_COMPFORM;
}

}  // namespace ovra::ui::testing
