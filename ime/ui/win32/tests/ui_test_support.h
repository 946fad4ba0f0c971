// What the Windows tests of the UI windows share: a port that records the UI's calls to its
// input context, a settings block of their own, a host window with an input context whose
// blocks are filled in the module's layouts, and UI windows created as the IMM creates them.
#pragma once

#include <functional>
#include <windows.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "common/imc_blocks.h"
#include "common/settings_block.h"
#include "common/win32/imm_ddk.h"
#include "ime/ui/win32/ui_port.h"
#include "ime/ui/win32/ui_private.h"

namespace ovra::ui::testing {

struct EscapeCall {
  HIMC himc;
  UINT code;
  LPARAM value;
};

class RecordingPort : public CUiImcPort {
 public:
  SETTINGSBLOCK* Settings() override { return block.get(); }
  LRESULT Escape(HIMC himc, UINT code, LPARAM value) override {
    escapes.push_back({himc, code, value});
    return 1;
  }
  BOOL Notify(HIMC himc, DWORD action, DWORD index, DWORD value) override {
    notifies.push_back({himc, action, LPARAM(value)});
    return TRUE;
  }
  BOOL GetOpenStatus(HIMC himc) override { return open.count(himc) ? TRUE : FALSE; }
  BOOL SetOpenStatus(HIMC himc, BOOL on) override {
    openCalls.push_back(on);
    if (on) open.insert(himc);
    else open.erase(himc);
    return TRUE;
  }
  void ApplyHandover(HIMC himc, HandoverKind kind) override { handovers.push_back(kind); }
  void PostOlixRequest(HIMC) override { ++olixRequests; }
  void RunProgram(const char* name) override { programs.push_back(name); }
  void ShowVersionDialog(HINSTANCE, HWND) override { ++versionDialogs; }
  bool IsDefaultInputLang() override { return isDefault; }
  int SetDefaultInputLang(HKL) override {
    ++defaultSet;
    return 1;
  }

  void Clear() {
    escapes.clear();
    notifies.clear();
    openCalls.clear();
    handovers.clear();
    programs.clear();
    olixRequests = versionDialogs = defaultSet = 0;
  }

  std::unique_ptr<SETTINGSBLOCK> block{new SETTINGSBLOCK()};
  std::vector<EscapeCall> escapes;
  std::vector<EscapeCall> notifies;
  std::vector<BOOL> openCalls;
  std::vector<HandoverKind> handovers;
  std::vector<std::string> programs;
  std::set<HIMC> open;
  int olixRequests = 0, versionDialogs = 0, defaultSet = 0;
  bool isDefault = false;
};

// The conversion context's answers: usable key functions and assigned keys.
class FakeQueries : public CUiContextQueries {
 public:
  int nGetProp(int kf) override { return unavailable.count(kf) ? 0 : 1; }
  uint16_t pGetKeyListA(int kf) override { return Key(kf); }
  uint16_t pGetKeyListB(int kf) override { return Key(kf); }
  uint16_t Key(int kf) const {
    auto it = keys.find(kf);
    return it == keys.end() ? kNoKey : it->second;
  }
  std::set<int> unavailable;
  std::map<int, uint16_t> keys;
};

// Installs the recording port, registers the UI classes with this program's resources and the
// class of the host windows; TearDownUi undoes it.
bool SetUpUi();
void TearDownUi();
RecordingPort& Port();
// The settings block as a settings file without entries leaves it: the documented defaults of
// the items the UI reads.
void ResetSettings();
HINSTANCE TestInstance();

// A host window with an input context of the module's layouts (private block tagged, the
// composition, candidate and guide blocks sized), released at the end of the scope.
class TestContext {
 public:
  TestContext();
  ~TestContext();
  HWND host() const { return host_; }
  HIMC himc() const { return himc_; }
  // Runs f with the locked context and its private block.
  template <typename F>
  void Edit(F f) {
    CImcLock imc(himc_);
    CImcPrivateLock priv(imc.Get());
    f(imc.Get(), priv.Get());
  }
  FakeQueries queries;

 private:
  HWND host_ = nullptr;
  HIMC himc_ = nullptr;
};

// A UI window as the IMM creates it, with its context in window long 0.
HWND CreateUiWindow(HIMC himc);
void SetUiContext(HWND ui, HIMC himc);
// Copies the UIPRIVATE bytes of a UI window.
std::vector<uint8_t> PrivateBytes(HWND ui);
// Delivers the posted messages of this thread for a while.
void Pump(DWORD ms = 0);
// Pumps until `done` holds or `ms` have passed; true when it holds. Waits for what a timer
// brings about, so a loaded machine makes a test slower, not failing.
bool PumpUntil(const std::function<bool()>& done, DWORD ms = 10000);

// Keeps a rectangle of the screen as a 24-bit BMP file; prints where.
bool SaveScreenBmp(const RECT& r, const std::string& path);

// A tray manager of the tests: a window of the tray manager's class and title that answers the
// bars' docking messages as the program does, writing the rectangles into the settings block
// (bars along the edges of the work area), and whose handle the settings block names.
void StartFakeTrayManager();
void StopFakeTrayManager();
// The bars whose application bars it holds (0 tool bar, 1 guide bar).
const std::set<int>& FakeTrayRegistered();

}  // namespace ovra::ui::testing
