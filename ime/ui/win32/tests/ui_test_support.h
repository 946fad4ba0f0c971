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
    if (code == 0x833) zoom = int32_t(value);  // the context keeps its magnification state
    return 1;
  }
  BOOL Notify(HIMC himc, DWORD action, DWORD index, DWORD value) override {
    notifies.push_back({himc, action, LPARAM(value)});
    return TRUE;
  }
  // Records the form and stores it in the context, as ImmSetCandidateWindow does.
  BOOL SetCandidateWindow(HIMC himc, CANDIDATEFORM* form) override {
    candForms.push_back(*form);
    CImcLock imc(himc);
    if (imc && form->dwIndex < 4) imc->cfCandForm[form->dwIndex] = *form;
    return TRUE;
  }
  LRESULT EscapeWithWord(HIMC himc, UINT code, int32_t* word) override {
    escapes.push_back({himc, code, word ? *word : 0});
    if (word && code == 0x832) *word = zoom;
    return 1;
  }
  std::string CandidateTitle() override { return title; }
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
    candForms.clear();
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
  std::vector<CANDIDATEFORM> candForms;
  std::string title;  // the engine's candidate title (Shift-JIS)
  int32_t zoom = 0;   // the context's temporary magnification state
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
// The install folder of the settings block: the folder of the test program.
void SetInstallFolderToProgramFolder(SETTINGSBLOCK& sb);
HINSTANCE TestInstance();

// A candidate list as the entry layer writes it.
struct CandSpec {
  std::vector<std::u16string> texts;
  int selection = 0, pageStart = 0, pageSize = 9;
  int grid = 0;        // layout flag (1 = the all-candidates grid)
  int kind = 0;        // 0 conversion, 1 predictive, 2 history
  int shown = 1;
  int sortState = 0;
  std::string reading;                   // multibyte reading (half-width kana)
  std::vector<int> readingParts;         // per candidate: bytes of the reading's end shown after it
  std::vector<std::u16string> comments;  // per candidate, empty = none
  std::vector<int> arrows;               // per candidate
  std::vector<int> tags, values;         // usage-example pairs
  bool readingLine = false;
  std::vector<std::string> altReadings;
  std::u16string switchText;             // empty = no switch row
  uintptr_t examples = 0;                // in-process address of the engine's entries
  int exampleRequest = 0;
};

// A guide line as the entry layer writes it.
struct GuideSpec {
  uint32_t kind = 0;
  std::u16string text;
  std::vector<uint8_t> attrs;
  int listCount = 0, listIndex = 0;
  uint8_t flags = 0;
  uint32_t typedKind = 0;
  std::u16string chars, typed, comment;
  std::vector<uint16_t> commentIndex;
};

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
  // The composition's UTF-16 copy: text, one attribute per character, clause boundaries.
  void SetComposition(const std::u16string& text, const std::vector<uint8_t>& attrs,
                      bool placeholder = false, const std::vector<uint32_t>& clauses = {},
                      uint32_t cursor = 0xFFFFFFFFu, uint32_t delta = 0);
  void SetCompForm(DWORD style, POINT pt, RECT area = RECT{0, 0, 0, 0});
  void SetCandForm(DWORD style, POINT pt, RECT area = RECT{0, 0, 0, 0}, DWORD index = 0);
  void SetFont(int height, const wchar_t* face, int escapement = 0);
  void SetCandidates(const CandSpec& spec);
  void SetGuide(const GuideSpec& spec);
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
// Dispatches what the thread's windows posted, then lets `w` and its children paint: a test
// reads the screen only after the window drew what it reads.
bool Settle(HWND w);
// Pumps until the thread has dispatched timer `id` of `w` (what the timer brings about has
// happened, or has not happened for good); true when it came within `ms`.
bool PumpUntilTimer(HWND w, UINT_PTR id, DWORD ms = 10000);
// Settle for every shown top-level window of the thread: what a picture of the screen needs.
void SettleAll();
// Puts the cursor at a screen point and pumps until the system reports it there.
void MoveCursor(int x, int y);

// Keeps a rectangle of the screen as a 24-bit BMP file; prints where.
bool SaveScreenBmp(const RECT& r, const std::string& path);

// Which way the arrow glyph drawn inside a screen rectangle points, read back from the screen's
// pixels: of the two ends of its dark pixels along the axis, the narrower one is its tip (a
// triangle's point; an arrow's head against its stem). 'L', 'R', 'U', 'D', or 0 when no arrow is
// seen. horizontal: along x (left or right), else along y. The rectangle should leave out the
// button's frame.
char ArrowPointing(const RECT& screen, bool horizontal);

// A tray manager of the tests: a window of the tray manager's class and title that answers the
// bars' docking messages as the program does, writing the rectangles into the settings block
// (bars along the edges of the work area), and whose handle the settings block names.
void StartFakeTrayManager();
void StopFakeTrayManager();
// The bars whose application bars it holds (0 tool bar, 1 guide bar).
const std::set<int>& FakeTrayRegistered();

}  // namespace ovra::ui::testing
