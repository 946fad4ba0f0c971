#include "ime/imm/win32/module_win32.h"

#include <windows.h>
#include <imm.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/handle_word.h"
#include "common/imc_blocks.h"
#include "common/settings_block.h"
#include "common/suite_names.h"
#include "common/user_profile.h"
#include "common/win32/imm_ddk.h"
#include "ime/ce/ce_api.h"
#include "ime/ce/ce_vk_table.h"
#include "ime/imm/companions.h"
#include "ime/imm/entry_system.h"
#include "ime/imm/env_settings.h"
#include "ime/imm/handover.h"
#include "ime/imm/ime_entry.h"
#include "ime/imm/imc_port.h"
#include "ime/imm/keyboard_type.h"
#include "ime/imm/local_engine.h"
#include "ime/imm/module_state.h"
#include "ime/imm/reconversion.h"
#include "ime/imm/settings_host.h"
#include "ime/imm/win32/imc_port_win32.h"
#include "ime/imm/win_ui_ctrlr.h"
#include "ime/ui/win32/text_layer.h"
#include "ime/ui/win32/ui_bars.h"
#include "ime/ui/win32/ui_draw.h"
#include "ime/ui/win32/ui_menus.h"
#include "ime/ui/win32/ui_port.h"
#include "ime/ui/win32/tray_dock.h"
#include "ime/ui/win32/ui_state.h"
#include "platform/cp932.h"

namespace ovra::ce {
int SetCeModule(void* module);
int CeTermModule();
}  // namespace ovra::ce

namespace ovra::imm {

namespace {

const wchar_t kCaption[] = L"OVRA13W.IME";
const char kOlixWindowClass[] = "Olix Controler Ver.2.x Window Class";
const char kOlixWindowTitle[] = "Olix Controler Ver.2.x MainWindow";
const char kOlixExecMessage[] = "Olix Controler Ver.2.x Exec Message";
const char kOlixExitMessage[] = "Olix Controler Ver.2.x Exit Message";
const char kOlixCheckMessage[] = "Olix Controler Ver.2.x Check Message";
const char kOlixMapping[] = "Olix Controler Ver.2.x Shared Memory Name";
const char kOlixProgram[] = "OVRA13AC.EXE";

UINT g_olixExec = 0, g_olixCheck = 0;

HWND Hwnd(WndHandle w) { return static_cast<HWND>(w); }

// --- The entry system over USER32 --------------------------------------------------------------

class CWin32EntrySystem : public CEntrySystem {
 public:
  WndHandle FocusWindow() override { return GetFocus(); }
  WndHandle ForegroundWindow() override { return GetForegroundWindow(); }
  void SetForegroundWindow(WndHandle w) override {
    if (w != nullptr) ::SetForegroundWindow(Hwnd(w));
  }
  uint32_t CurrentProcessId() override { return GetCurrentProcessId(); }
  WndHandle ProcessUiWindow() override {
    HWND ui = ui::UiState().currentUi;
    return ui != nullptr && IsWindow(ui) ? ui : nullptr;
  }
  void SetUiTargetWindow(WndHandle ui, WndHandle target) override {
    SetWindowLongPtrW(Hwnd(ui), ui::kUiLongHandoverTarget, reinterpret_cast<LONG_PTR>(target));
  }
  uint32_t LowerPriority() override {
    const DWORD before = GetPriorityClass(GetCurrentProcess());
    SetPriorityClass(GetCurrentProcess(), IDLE_PRIORITY_CLASS);
    return before;
  }
  void RestorePriority(uint32_t previous) override {
    if (previous != 0) SetPriorityClass(GetCurrentProcess(), previous);
  }
  uint32_t GetImeMenuItems(ImcHandle himc, IMCPRIVATE* priv, uint32_t flags, uint32_t type,
                           const void* parent, void* items, uint32_t size, bool wide) override {
    return ui::nGetImeMenuItems(static_cast<HIMC>(himc), priv, flags, type, parent, items, size,
                                wide);
  }
  int MoveToolBar(int32_t x, int32_t y) override {
    const POINT pt = {x, y};
    ui::MoveToolBar(&pt);
    return 1;
  }
  std::u16string KeyFunctionName(int n) override {
    wchar_t text[64] = {};
    const int len = LoadStringW(static_cast<HINSTANCE>(ProcessEntryState().module), 2000 + n,
                                text, 64);
    return std::u16string(text, text + (len > 0 ? len : 0));
  }
};

CWin32EntrySystem g_system;

// --- The UI's port to the entry layer ----------------------------------------------------------

class CModuleUiPort : public ui::CUiImcPort {
 public:
  SETTINGSBLOCK* Settings() override { return ProcessSettings().Block(); }

  void ApplyHandover(HIMC target, ui::HandoverKind kind) override {
    try {
      CWinUICtrlr c(target, true, false);
      if (!c.IsConstructed()) return;
      switch (kind) {
        case ui::kHandoverChar: ApplyEscapeChar(c); break;
        case ui::kHandoverPendingText: ApplyPendingText(c); break;
        case ui::kHandoverEscapeText: ApplyEscapeText(c); break;
      }
    } catch (CWinUICError* e) {
      delete e;
    } catch (...) {
    }
  }
  void PostOlixRequest(HIMC himc) override { imm::PostOlixRequest(himc); }
  void SaveToolBarSettings() override {
    if (ProcessSettings().IsShared()) imm::SaveToolBarSettings(ProcessSettings().Block());
  }
  int SetDefaultInputLang(HKL layout) override { return imm::SetDefaultInputLang(layout) ? 1 : 0; }
  void ShowVersionDialog(HINSTANCE instance, HWND owner) override {
    imm::ShowVersionDialog(instance, owner);
  }
};

CModuleUiPort g_uiPort;

void FailAttach(const wchar_t* message) {
  MessageBoxW(nullptr, message, kCaption, MB_SYSTEMMODAL | MB_ICONERROR);
}

// The hooks of the neighbouring layers this module has.
void InstallModuleHooks() {
  ModuleHooks& h = ProcessHooks();
  InstallCompanionHooks();
  InstallReconversionHooks();
  h.getMarkFontNames = [](char16_t unit[32], char16_t japanese[32], char16_t western[32],
                          char16_t base[32]) { ui::GetMarkFontNames(unit, japanese, western, base); };
  h.moveToolBar = [](int32_t x, int32_t y) { return EntrySystem().MoveToolBar(x, y); };
  h.handToMacro = [](void* himc, int) { return SendMacroRequest(static_cast<HIMC>(himc)); };
}

}  // namespace

// The UI window's switches for this host.
void SetUiHostFlags(const HostTraits& t) {
  ui::UiHostFlags& f = ui::HostFlags();
  // System processes and the log-on desktop never start the tray manager.
  f.noTrayManager = t.systemService || t.oldIme || t.logon || t.logonDesktop;
  f.noTrayDock95 = f.noTrayManager;
  f.oldHostProcess = t.old;
  f.noPlacementSaving = t.browser;
  f.isCompanion = t.companion;
  f.bringTargetToFront = t.works;
}

// --- Version dialog ----------------------------------------------------------------------------

namespace {

INT_PTR CALLBACK VersionProc(HWND dialog, UINT msg, WPARAM wp, LPARAM) {
  switch (msg) {
    case WM_INITDIALOG:
      return TRUE;
    case WM_COMMAND:
      if (LOWORD(wp) == IDOK || LOWORD(wp) == IDCANCEL) EndDialog(dialog, LOWORD(wp));
      return TRUE;
    case WM_SYSCOMMAND:
      if ((wp & 0xFFF0) == SC_CLOSE) EndDialog(dialog, IDCANCEL);
      return FALSE;
  }
  return FALSE;
}

}  // namespace

int ShowVersionDialog(HINSTANCE instance, HWND owner) {
  if (DialogBoxParamW(instance, L"IDD_VERINFO", owner, VersionProc, 0) <= 0) {
    MessageBeep(MB_OK);
    return 0;
  }
  return 1;
}

// --- Host facts --------------------------------------------------------------------------------

HostFacts HostFactsOfThisProcess(uint32_t osClass) {
  HostFacts f;
  f.fileName = GetHostFileName();
  f.processVersion = GetProcessVersion(0);
  f.osClass = osClass;
  wchar_t path[MAX_PATH] = {};
  if (GetModuleFileNameW(nullptr, path, MAX_PATH) == 0) return f;
  DWORD handle = 0;
  const DWORD size = GetFileVersionInfoSizeW(path, &handle);
  if (size == 0) return f;
  std::vector<uint8_t> info(size);
  if (!GetFileVersionInfoW(path, 0, size, info.data())) return f;
  struct Translation {
    WORD language, codePage;
  };
  Translation* pairs = nullptr;
  UINT bytes = 0;
  if (!VerQueryValueW(info.data(), L"\\VarFileInfo\\Translation",
                      reinterpret_cast<void**>(&pairs), &bytes)) {
    return f;
  }
  for (UINT i = 0; i < bytes / sizeof(Translation) && !f.makerHost; ++i) {
    for (const wchar_t* key : {L"CompanyName", L"LegalCopyright"}) {
      wchar_t query[80];
      wsprintfW(query, L"\\StringFileInfo\\%04x%04x\\%s", pairs[i].language, pairs[i].codePage,
                key);
      wchar_t* text = nullptr;
      UINT len = 0;
      if (VerQueryValueW(info.data(), query, reinterpret_cast<void**>(&text), &len) && text) {
        if (TextNamesMaker(std::u16string(text, text + wcsnlen(text, len)))) f.makerHost = true;
      }
    }
  }
  return f;
}

// --- Macro controller --------------------------------------------------------------------------

namespace {

HWND FindOlix() { return FindWindowA(kOlixWindowClass, kOlixWindowTitle); }

void StartMacroController() {
  if (ProcessHostTraits().logonDesktop) return;
  STARTUPINFOA si = {};
  GetStartupInfoA(&si);
  PROCESS_INFORMATION pi = {};
  const std::string path =
      platform::cp932::FromUtf16(MakeInstallPath(kOlixProgram));
  // The program is named, never searched for on a command line.
  BOOL started = !path.empty() && CreateProcessA(path.c_str(), nullptr, nullptr, nullptr, FALSE,
                                                 CREATE_NEW_PROCESS_GROUP, nullptr, nullptr, &si,
                                                 &pi);
  if (!started) {
    char bare[] = "OVRA13AC.EXE";
    started = CreateProcessA(nullptr, bare, nullptr, nullptr, FALSE, CREATE_NEW_PROCESS_GROUP,
                             nullptr, nullptr, &si, &pi);
  }
  if (!started) return;
  WaitForInputIdle(pi.hProcess, 5000);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
}

}  // namespace

bool SendMacroRequest(HIMC himc) {
  HWND olix = FindOlix();
  if (olix == nullptr) {
    StartMacroController();
    olix = FindOlix();
  }
  if (olix == nullptr) return false;
  HANDLE mapping = OpenFileMappingA(FILE_MAP_WRITE, FALSE, kOlixMapping);
  if (mapping == nullptr) return false;
  auto* request = static_cast<MACROREQUEST*>(
      MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, sizeof(MACROREQUEST)));
  bool done = false;
  if (request != nullptr) {
    const HostTraits& t = ProcessHostTraits();
    const uint32_t flags = (t.winOA || t.consoleIme || t.makerWp) ? 1 : 0;
    const SETTINGSBLOCK* sb = ProcessSettings().Block();
    const int32_t clipboard = sb != nullptr ? sb->opt.olixClipboard : 0;
    CImcLock imc(himc);
    CImccLock comp(imc ? imc->hCompStr : nullptr);
    FillMacroRequest(comp.Get(), comp.Size(), flags, clipboard, request);
    UnmapViewOfFile(request);
    done = true;
  }
  CloseHandle(mapping);
  return done;
}

void PostOlixRequest(HIMC himc) {
  CImcLock imc(himc);
  if (!imc) return;
  CImcPrivateLock priv(imc.Get());
  if (!priv) return;
  const int32_t number = priv->macroRequest;
  HWND olix = FindOlix();
  if (g_olixExec == 0) g_olixExec = RegisterWindowMessageA(kOlixExecMessage);
  if (olix != nullptr && PostMessageA(olix, g_olixExec, WPARAM(number),
                                      reinterpret_cast<LPARAM>(imc->hWnd))) {
    return;
  }
  if (number == 10) {
    ImmEscapeA(GetKeyboardLayout(0), himc, 0x834, reinterpret_cast<void*>(uintptr_t(30)));
  }
}

void CheckMacroController() {
  if (HWND olix = FindOlix()) {
    if (g_olixCheck == 0) g_olixCheck = RegisterWindowMessageA(kOlixCheckMessage);
    PostMessageA(olix, g_olixCheck, 0, 0);
  }
}

// --- Default input language --------------------------------------------------------------------

bool SetDefaultInputLang(HKL layout) {
  if (!SystemParametersInfoW(SPI_SETDEFAULTINPUTLANG, 0, &layout, SPIF_SENDCHANGE)) return false;
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, "keyboard layout\\preload", 0, KEY_ALL_ACCESS, &key) !=
      ERROR_SUCCESS) {
    return false;
  }
  std::vector<uint32_t> list;
  for (int i = 1; i <= 100; ++i) {
    char name[8], value[16] = {};
    wsprintfA(name, "%d", i);
    DWORD size = sizeof value - 1, type = 0;
    if (RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(value), &size) !=
        ERROR_SUCCESS) {
      break;
    }
    list.push_back(uint32_t(std::strtoul(value, nullptr, 16)));
  }
  const std::vector<uint32_t> order =
      PreloadWithLayoutFirst(list, HandleWord(layout));
  // Every entry is written before anything is removed: a failed write leaves the old entries
  // past it in place, and the list is then put back as it was.
  bool ok = true;
  size_t written = 0;
  for (; written < order.size() && ok; ++written) {
    char name[8], value[16];
    wsprintfA(name, "%u", unsigned(written + 1));
    wsprintfA(value, "%08lX", static_cast<unsigned long>(order[written]));
    ok = RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value), 9) ==
         ERROR_SUCCESS;
  }
  if (!ok) {
    for (size_t i = 0; i < list.size(); ++i) {
      char name[8], value[16];
      wsprintfA(name, "%u", unsigned(i + 1));
      wsprintfA(value, "%08lX", static_cast<unsigned long>(list[i]));
      RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value), 9);
    }
  }
  RegCloseKey(key);
  return ok;
}

// --- Attach and detach -------------------------------------------------------------------------

bool ModuleAttach(HINSTANCE instance) {
  EntryState& state = ProcessEntryState();
  state.module = instance;
  if (!ce::SetCeModule(instance)) {
    FailAttach(L"CEの初期化に失敗しました");
    return false;
  }
  if (!OpenSettingsBlock()) {
    ce::CeTermModule();
    FailAttach(L"共有メモリの初期化に失敗しました");
    return false;
  }
  SetDefaultImcPort(&Win32ImcPort());
  SetEntrySystem(&g_system);
  ui::SetUiPort(&g_uiPort);
  ui::SetUiResourceModule(instance);
  if (!ui::RegisterUIClasses(instance)) {
    CloseSettingsBlock();
    ce::CeTermModule();
    FailAttach(L"Window Class の登録に失敗しました");
    return false;
  }
  SETTINGSBLOCK* sb = ProcessSettings().Block();
  const int keyboardType = DetectKeyboardType();
  if (keyboardType == 0x501) sb->opt.keyboardType = 0x501;
  ce::PatchVkTableByKbd(&ce::ModuleVkTable(), keyboardType, sb->osClass, &ce::SystemLayoutVk);
  sb->opt.vkTableSelection =
      ce::SetKanaKeyCode(&ce::ModuleVkTable(), keyboardType, sb->opt.vkTableSelection);
  std::memset(state.escapeScratch, 0, sizeof state.escapeScratch);
  ProcessHostTraits() = HostTraitsFor(HostFactsOfThisProcess(sb->osClass));
  SetUiHostFlags(ProcessHostTraits());
  if (ProcessHostTraits().hearts) {
    SetTextLibOff(0);
    ui::AllowTextLib(0);
  }
  InstallModuleHooks();
  size_t nameLength = 0;
  while (nameLength < 80 && sb->userName[nameLength] != 0) ++nameLength;
  CEngine* engine = CreateEngine(CDualString(std::u16string(sb->userName, nameLength)));
  if (engine == nullptr) {
    ui::UnregisterUIClasses();
    CloseSettingsBlock();
    ce::CeTermModule();
    FailAttach(L"変換エンジンの初期化に失敗しました");
    return false;
  }
  SetProcessEngine(engine);
  g_olixCheck = RegisterWindowMessageA(kOlixCheckMessage);
  g_olixExec = RegisterWindowMessageA(kOlixExecMessage);
  RegisterWindowMessageA(kOlixExitMessage);
  return true;
}

void ModuleDetach() {
  ProcessEntryState().shutdown = 1;
  CheckMacroController();
  ui::ReleaseTrayManager();
  CSettingsHost& host = ProcessSettings();
  if (!ProcessHostTraits().browser && host.IsShared()) host.SaveOnLeave(kSaveAtDetach);
  ui::SetUiDetaching(true);
  ui::UnregisterUIClasses();
  delete ProcessEngine();
  SetProcessEngine(nullptr);
  CloseSettingsBlock();
  ce::CeTermModule();
}

}  // namespace ovra::imm
