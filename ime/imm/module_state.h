// Process-wide state of the module that the input-context layer reads: the traits of the host
// program (set once at process attach from its file name and version block), a few flags the
// user interface and the dialogs keep, and the services of neighbouring layers that the
// controller calls (the user-interface windows, the settings library, the quick word
// registration, the macro controller and the morphological-analysis client). The module's
// start-up installs those services; until then each hook is null and its operation does
// nothing, as when the library behind it is missing.
#pragma once

#include <cstdint>
#include <string>

namespace ovra {
struct MORPHREQ;
}  // namespace ovra

namespace ovra::imm {

struct HostTraits {
  bool consoleIme = false;     // CONIME.EXE on the NT family
  bool winOA = false;          // WINOA386.MOD on the 9x family
  bool word = false;
  bool works = false;
  bool access = false;
  bool wordPad = false;
  bool systemService = false;  // contexts keep the engine's key data private
  bool oldIme = false;
  bool logon = false;
  bool browser = false;
  bool hearts = false;
  bool companion = false;
  bool maker = false;          // a new host whose version block names the maker
  bool makerWp = false;
  bool makerSuite = false;
  bool makerList = false;
  bool old = false;            // a host that expects Windows 3.x
  bool oldMaker = false;
  bool oldMakerA = false;
  bool oldMakerB = false;
  bool oldMakerC = false;
  bool oldMakerD = false;
  bool oldCapture = false;
  bool oldSheet = false;
  bool oldWord = false;
  bool logonDesktop = false;
};

HostTraits& ProcessHostTraits();

// Flags other layers keep.
struct ModuleFlags {
  volatile int32_t popupShown = 0;        // the UI shows one of its pop-up windows
  volatile int32_t propertyRunning = 0;   // the settings dialog runs
  volatile int32_t wordRegRunning = 0;    // the quick word registration runs
};

ModuleFlags& ProcessModuleFlags();

// The analysis request of the morphological-analysis client (8,212 bytes, see morph_req.h).
using ovra::MORPHREQ;  // common/morph_req.h
struct IMCRECONVERTSTRING;
class CLocalContext;
class CUICtrlr;

// Services of neighbouring layers. Every hook may be null.
struct ModuleHooks {
  // User interface: the four face names of the result marks (unit, Japanese, Western, default;
  // 32 units each with terminator), and the move of this thread's tool bar (1 when moved).
  void (*getMarkFontNames)(char16_t unit[32], char16_t japanese[32], char16_t western[32],
                           char16_t base[32]) = nullptr;
  int (*moveToolBar)(int32_t x, int32_t y) = nullptr;

  // Settings library (OVRAProperty): owner window, page kind, context, per-user flag, profile
  // index in and out; 1 when the dialog ran.
  int (*runProperty)(void* owner, int kind, void* himc, int perUser, int* profile) = nullptr;
  // Quick word registration with the context's window and the context.
  int (*quickRegister)(void* owner, void* himc) = nullptr;
  // Hands the composition block of the context to the macro controller; true when taken.
  bool (*handToMacro)(void* himc, int number) = nullptr;
  // The home page address of the registry, empty when none.
  std::string (*homePageAddress)() = nullptr;

  // Morphological-analysis client (ordinals 3-6); null while the library is not loaded.
  uint8_t (*analyzeBlock)(MORPHREQ* request, int mode, int32_t* error) = nullptr;
  int32_t (*analyzeA)(const char* text, void* out, uint32_t size, int one, const char* extra) =
      nullptr;
  int32_t (*analyzeW)(const char16_t* text, void* out, uint32_t size, int one,
                      const char* extra) = nullptr;
  int32_t (*analyzeExW)(const char16_t* text, void* out, uint32_t size, int zero,
                        const char* extra, int32_t value1, int32_t value2) = nullptr;

  // Reconversion and document feed with the application's text around the caret: the query
  // or the setting of ImeSetCompositionString, the answer to the engine's own request (result
  // code 16), and the document feed when a composition begins.
  bool (*reconvert)(CLocalContext& context, IMCRECONVERTSTRING* request, CUICtrlr* c,
                    bool apply, bool set) = nullptr;
  void (*engineReconvert)(CLocalContext& context, CUICtrlr& c, bool apply) = nullptr;
  void (*documentFeed)(CLocalContext& context, CUICtrlr& c) = nullptr;
};

ModuleHooks& ProcessHooks();

}  // namespace ovra::imm
