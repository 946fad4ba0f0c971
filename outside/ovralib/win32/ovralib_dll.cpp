// OVRALIB.DLL: our stand-in of the outside library through which the suite's dialogs reach the
// input method running on an input context. Context, open-status, composition and candidate
// calls are the Input Method Manager's; every live setting, the version query, the change
// notification, the history clear and the dictionary file queries go to the module as its
// private escape (outside/ovralib/ovralib_table.h). On a keyboard layout that does not run our
// module the live getters answer -1, the setters do nothing and the version query answers 0.
#include <windows.h>
#include <imm.h>

#include <cstdint>
#include <map>
#include <mutex>

#include "common/ovralib_defs.h"
#include "outside/ovralib/ovralib_modes.h"
#include "outside/ovralib/ovralib_table.h"

namespace {

using namespace ovra::ovl;

const wchar_t kOurModule[] = L"OVRA13W.IME";

// Whether a layout runs the module file of a version ("OVRA13W.IME" for 13).
bool LayoutRuns(HKL layout, int version) {
  wchar_t file[MAX_PATH] = {};
  if (ImmGetIMEFileNameW(layout, file, MAX_PATH) == 0) return false;
  wchar_t wanted[32];
  wsprintfW(wanted, L"OVRA%dW.IME", version);
  return lstrcmpiW(file, wanted) == 0;
}

bool ThreadRunsOurModule() { return LayoutRuns(GetKeyboardLayout(0), kLiveVersion); }

// The private escape on a context, through the thread's keyboard layout.
class ImmEscapePort : public EscapePort {
 public:
  explicit ImmEscapePort(HIMC himc) : himc_(himc), layout_(GetKeyboardLayout(0)) {}
  bool IsOurModule() override { return himc_ != nullptr && LayoutRuns(layout_, kLiveVersion); }
  intptr_t Escape(uint32_t code, ovra::ce::CECMDPARAM* block) override {
    return ImmEscapeW(layout_, himc_, code, block);
  }

 private:
  HIMC himc_;
  HKL layout_;
};

intptr_t Live(HIMC himc, int ordinal, const LIVEARGS& args) {
  ImmEscapePort port(himc);
  return RunLive(port, ordinal, args);
}

LIVEARGS Args(int index = 0, int item = 0, int value = 0, const void* text = nullptr,
              void* const* files = nullptr) {
  LIVEARGS a;
  a.index = index;
  a.item = item;
  a.value = value;
  a.text = const_cast<void*>(text);
  a.files = files;
  return a;
}

// The field option of each context (a word the callers keep with the context).
std::mutex g_lock;
std::map<HIMC, int> g_fieldOptions;
// The mode words of each context: their meaning is ours (ovralib_modes.h), the context only
// ever holds IMM32's words.
std::map<HIMC, COvlModeWords> g_modes;

}  // namespace

// Exported through OVRALIB.def, by ordinal (and by the plain name).
#define OVL_EXPORT extern "C"

// --- Live settings: every setter and getter of the table -----------------------------------------
#define OVL_SHAPE(ord, shape) static_assert(LiveShapeOf(ord) == (shape), "argument list of " #ord)
#define OVL_LIVE_VALUE(ord, Name)                                                       \
  OVL_SHAPE(ord, kShapeValue);                                                          \
  OVL_EXPORT int WINAPI OVL_Set##Name(HIMC h, int v) { return int(Live(h, ord, Args(0, 0, v))); } \
  OVL_EXPORT int WINAPI OVL_Get##Name(HIMC h) { return int(Live(h, ord + 1, Args())); }
#define OVL_LIVE_INDEXED(ord, Name)                                                     \
  OVL_SHAPE(ord, kShapeIndexed);                                                        \
  OVL_EXPORT int WINAPI OVL_Set##Name(HIMC h, int i, int v) {                           \
    return int(Live(h, ord, Args(i, 0, v)));                                            \
  }                                                                                     \
  OVL_EXPORT int WINAPI OVL_Get##Name(HIMC h, int i) { return int(Live(h, ord + 1, Args(i))); }
#define OVL_LIVE_INDEXED2(ord, Name)                                                    \
  OVL_SHAPE(ord, kShapeIndexed2);                                                       \
  OVL_EXPORT int WINAPI OVL_Set##Name(HIMC h, int n, int k, int v) {                    \
    return int(Live(h, ord, Args(n, k, v)));                                            \
  }                                                                                     \
  OVL_EXPORT int WINAPI OVL_Get##Name(HIMC h, int n, int k) {                           \
    return int(Live(h, ord + 1, Args(n, k)));                                           \
  }
#define OVL_LIVE_NARROW(ord, Name)                                                      \
  OVL_SHAPE(ord, kShapeNarrowText);                                                     \
  OVL_EXPORT int WINAPI OVL_Set##Name(HIMC h, int kind, const char* s) {                \
    return int(Live(h, ord, Args(kind, 0, 0, s)));                                      \
  }                                                                                     \
  OVL_EXPORT int WINAPI OVL_Get##Name(HIMC h, int kind, char* out) {                    \
    return int(Live(h, ord + 1, Args(kind, 0, 0, out)));                                \
  }
#define OVL_LIVE_WIDE1(ord, Name)                                                       \
  OVL_SHAPE(ord, kShapeWideText1);                                                      \
  OVL_EXPORT int WINAPI OVL_Set##Name(HIMC h, int i, const wchar_t* s) {                \
    return int(Live(h, ord, Args(i, 0, 0, s)));                                         \
  }                                                                                     \
  OVL_EXPORT int WINAPI OVL_Get##Name(HIMC h, int i, wchar_t* out) {                    \
    return int(Live(h, ord + 1, Args(i, 0, 0, out)));                                  \
  }
#define OVL_LIVE_WIDE(ord, Name)                                                        \
  OVL_SHAPE(ord, kShapeWideText);                                                       \
  OVL_EXPORT int WINAPI OVL_Set##Name(HIMC h, const wchar_t* s) {                       \
    return int(Live(h, ord, Args(0, 0, 0, s)));                                         \
  }                                                                                     \
  OVL_EXPORT int WINAPI OVL_Get##Name(HIMC h, wchar_t* out) {                           \
    return int(Live(h, ord + 1, Args(0, 0, 0, out)));                                   \
  }
#define OVL_LIVE_FILES(ord, Name)                                                       \
  OVL_SHAPE(ord, kShapeFiles);                                                          \
  OVL_EXPORT int WINAPI OVL_Set##Name(HIMC h, int n, char* const* paths) {              \
    return int(Live(h, ord, Args(n, 0, 0, nullptr, reinterpret_cast<void* const*>(paths)))); \
  }                                                                                     \
  OVL_EXPORT int WINAPI OVL_Get##Name(HIMC h, int n, char* const* buffers) {            \
    return int(Live(h, ord + 1, Args(n, 0, 0, nullptr, reinterpret_cast<void* const*>(buffers)))); \
  }

OVL_LIVE_VALUE(16, CodeSystem)
OVL_LIVE_VALUE(18, PunctMode)
OVL_LIVE_VALUE(21, RomajiRecover)
OVL_LIVE_VALUE(23, ErrorMessage)
OVL_LIVE_VALUE(25, ErrorSound)
OVL_LIVE_VALUE(27, InputAssist)
OVL_LIVE_VALUE(29, RomajiRepair)
OVL_LIVE_VALUE(31, KanaRepair)
OVL_LIVE_VALUE(35, CandAfterCount)
OVL_LIVE_VALUE(39, AutoReplace)
OVL_LIVE_VALUE(41, AutoKanaLock)
OVL_LIVE_VALUE(43, Proofread)
OVL_LIVE_VALUE(47, ProofParticles)
OVL_LIVE_VALUE(49, ProofRanuki)
OVL_LIVE_VALUE(51, ProofStyle)
OVL_LIVE_VALUE(53, ProofModifier)
OVL_LIVE_VALUE(57, PunctConv)
OVL_LIVE_VALUE(59, PunctConvKinds)
OVL_LIVE_VALUE(63, Colloquial)
OVL_LIVE_VALUE(65, CompoundDetail)
OVL_LIVE_VALUE(72, BaseDicSet)
OVL_LIVE_FILES(74, DicSetFiles)
OVL_LIVE_INDEXED(79, DicSetLearning)
OVL_LIVE_INDEXED(85, DicSetCaseSense)
OVL_LIVE_INDEXED(87, DicSetAiLearn)
OVL_LIVE_VALUE(89, OkuriganaMode)
OVL_LIVE_WIDE1(97, DicSetName)
OVL_LIVE_INDEXED2(99, DicSetAutoReg)
OVL_LIVE_VALUE(108, WidthConv)
OVL_LIVE_INDEXED(110, WidthKind)
OVL_LIVE_NARROW(112, WidthSymbols)
OVL_LIVE_INDEXED(114, WidthApply)
OVL_LIVE_VALUE(150, TenkeyHalf)
OVL_LIVE_VALUE(156, SpaceWidth)
OVL_LIVE_VALUE(158, FixedCommitFirst)
OVL_LIVE_VALUE(160, ProofNegation)
OVL_LIVE_VALUE(182, DefaultImeConfirm)
OVL_LIVE_VALUE(198, CursorModeDetail)
OVL_LIVE_VALUE(231, CursorContext)
OVL_LIVE_VALUE(233, CursorModeShow)
OVL_LIVE_VALUE(237, PaletteOption)
OVL_LIVE_VALUE(250, CommentPos)
OVL_LIVE_WIDE1(252, CommentBorder)
OVL_LIVE_WIDE(254, CommentMark)
OVL_LIVE_VALUE(256, WordComment)
OVL_LIVE_VALUE(258, ParticleRecover)
OVL_LIVE_VALUE(270, ProofMisuse)
OVL_LIVE_VALUE(272, ProofTrademark)
OVL_LIVE_VALUE(274, ProofKanaUsage)
OVL_LIVE_VALUE(276, ProofVendorChars)
OVL_LIVE_VALUE(278, ShiftAlpha)
OVL_LIVE_VALUE(286, AddShortcutCand)
OVL_LIVE_VALUE(288, AddPostConvCand)
OVL_LIVE_VALUE(290, AddKanaAlphaCand)
OVL_LIVE_INDEXED(292, AddWidthCand)
OVL_LIVE_VALUE(294, ShiftSpaceWidth)
OVL_LIVE_VALUE(296, PredictShow)
OVL_LIVE_VALUE(298, ProofHomonym)
OVL_LIVE_VALUE(313, KanjiConvMode)
OVL_LIVE_VALUE(315, KanjiInputMode)
OVL_LIVE_VALUE(317, InputCharKind)
OVL_LIVE_VALUE(700, UrlTrigger)
OVL_LIVE_VALUE(702, AnalysisThread)
OVL_LIVE_VALUE(704, PredictFreq)

// --- Queries and requests ------------------------------------------------------------------------
OVL_EXPORT int WINAPI OVL_QueryProperty(HIMC h, DWORD what) {
  ImmEscapePort port(h);
  return int(QueryProperty(port, what));
}
OVL_EXPORT int WINAPI OVL_NotifyPropertyChange(HIMC h, DWORD groups, int environment) {
  ImmEscapePort port(h);
  return int(NotifyPropertyChange(port, groups, environment));
}
OVL_EXPORT int WINAPI OVL_ClearCommitHistory(HIMC h) {
  ImmEscapePort port(h);
  return int(ClearCommitHistory(port));
}
OVL_EXPORT int WINAPI OVL_GetDicFileInfo(HIMC h, const char* path, OVLDICFILEINFO* info) {
  ImmEscapePort port(h);
  return int(GetDicFileInfo(port, path, info));
}
OVL_EXPORT int WINAPI OVL_GetDicFileTitle(HIMC h, const char* path, wchar_t* title) {
  ImmEscapePort port(h);
  return int(GetDicFileTitle(port, path, reinterpret_cast<char16_t*>(title)));
}
OVL_EXPORT int WINAPI OVL_IsOvraActive() { return ThreadRunsOurModule() ? 1 : 0; }
OVL_EXPORT int WINAPI OVL_GetImeLink() { return ThreadRunsOurModule() ? kLiveVersion : 0; }
OVL_EXPORT int WINAPI OVL_CanQuerySettings() {
  // The live getters answer when the module of the thread's context answers the version query.
  if (!ThreadRunsOurModule()) return 0;
  HWND focus = GetFocus();
  HIMC h = focus != nullptr ? ImmGetContext(focus) : nullptr;
  int answer = 0;
  if (h != nullptr) {
    ImmEscapePort port(h);
    answer = QueryProperty(port, kQueryLiveVersion) == kLiveVersion ? 1 : 0;
    ImmReleaseContext(focus, h);
  }
  return answer;
}
// A keyboard layout of this machine that runs the module of a version (12 for OVRA12W.IME …).
OVL_EXPORT HKL WINAPI OVL_GetImeLayout(int version) {
  HKL layouts[64];
  const int n = GetKeyboardLayoutList(64, layouts);
  for (int i = 0; i < n; ++i) {
    if (LayoutRuns(layouts[i], version)) return layouts[i];
  }
  return nullptr;
}
#define OVL_RESERVED(ord) \
  OVL_EXPORT int OVL_Reserved##ord() { return 0; }
OVL_RESERVED(101)
OVL_RESERVED(102)
OVL_RESERVED(122)
OVL_RESERVED(205)

// --- Contexts and open status --------------------------------------------------------------------
OVL_EXPORT HIMC WINAPI OVL_CreateContext() { return ImmCreateContext(); }
OVL_EXPORT BOOL WINAPI OVL_DestroyContext(HIMC h) {
  {
    std::lock_guard<std::mutex> hold(g_lock);
    g_fieldOptions.erase(h);
    g_modes.erase(h);
  }
  return ImmDestroyContext(h);
}
OVL_EXPORT HIMC WINAPI OVL_AssociateContext(HWND w, HIMC h) { return ImmAssociateContext(w, h); }
OVL_EXPORT HIMC WINAPI OVL_GetContext(HWND w) { return ImmGetContext(w); }
OVL_EXPORT BOOL WINAPI OVL_ReleaseContext(HWND w, HIMC h) { return ImmReleaseContext(w, h); }
OVL_EXPORT int WINAPI OVL_GetOpenStatus(HIMC h) { return h != nullptr && ImmGetOpenStatus(h) ? 1 : 0; }
OVL_EXPORT int WINAPI OVL_GetImeOpen(HIMC h) { return OVL_GetOpenStatus(h); }
OVL_EXPORT int WINAPI OVL_OpenIme(HIMC h) {
  const int previous = OVL_GetOpenStatus(h);
  if (h != nullptr) ImmSetOpenStatus(h, TRUE);
  return previous;
}
OVL_EXPORT int WINAPI OVL_CloseIme(HIMC h) {
  const int previous = OVL_GetOpenStatus(h);
  if (h != nullptr) ImmSetOpenStatus(h, FALSE);
  return previous;
}

// --- Mode words ----------------------------------------------------------------------------------
namespace {

// The context's words as IMM32 holds them; false without a context.
bool ImmWords(HIMC h, OVLIMMWORDS* w) {
  DWORD conversion = 0, sentence = 0;
  if (h == nullptr || !ImmGetConversionStatus(h, &conversion, &sentence)) return false;
  w->conversion = conversion;
  w->sentence = sentence;
  w->open = ImmGetOpenStatus(h) != FALSE;
  return true;
}

int GetModeWord(HIMC h, int (COvlModeWords::*get)(const OVLIMMWORDS&)) {
  OVLIMMWORDS now;
  if (!ImmWords(h, &now)) return -1;
  std::lock_guard<std::mutex> hold(g_lock);
  return (g_modes[h].*get)(now);
}

int SetModeWord(HIMC h, int value,
                OVLIMMWORDS (COvlModeWords::*set)(int, const OVLIMMWORDS&, int*)) {
  OVLIMMWORDS now;
  if (!ImmWords(h, &now)) return -1;
  int previous = -1;
  OVLIMMWORDS wanted;
  {
    std::lock_guard<std::mutex> hold(g_lock);
    wanted = (g_modes[h].*set)(value, now, &previous);
  }
  // Outside the lock: the module answers the change on this thread and may take its time.
  if (!(wanted == now)) ImmSetConversionStatus(h, wanted.conversion, wanted.sentence);
  // The module decides what the words become; what it left is what the getters compare with.
  OVLIMMWORDS held;
  if (ImmWords(h, &held)) {
    std::lock_guard<std::mutex> hold(g_lock);
    g_modes[h].Applied(held);
  }
  return previous;
}

}  // namespace

OVL_EXPORT int WINAPI OVL_GetConvMode(HIMC h) { return GetModeWord(h, &COvlModeWords::GetConv); }
OVL_EXPORT int WINAPI OVL_SetConvMode(HIMC h, int value) {
  return SetModeWord(h, value, &COvlModeWords::SetConv);
}
OVL_EXPORT int WINAPI OVL_GetSubMode(HIMC h) { return GetModeWord(h, &COvlModeWords::GetSub); }
OVL_EXPORT int WINAPI OVL_SetSubMode(HIMC h, int value) {
  return SetModeWord(h, value, &COvlModeWords::SetSub);
}
OVL_EXPORT int WINAPI OVL_GetFieldOption(HIMC h) {
  std::lock_guard<std::mutex> hold(g_lock);
  const auto it = g_fieldOptions.find(h);
  return it != g_fieldOptions.end() ? it->second : -1;
}
OVL_EXPORT int WINAPI OVL_SetFieldOption(HIMC h, int value) {
  if (h == nullptr) return -1;
  std::lock_guard<std::mutex> hold(g_lock);
  const auto it = g_fieldOptions.find(h);
  const int previous = it != g_fieldOptions.end() ? it->second : -1;
  g_fieldOptions[h] = value;
  return previous;
}
// The module keeps no per-window edit options: the callers' own open-status calls do the work.
OVL_EXPORT int WINAPI OVL_SetEditOptions(HIMC h, HWND w, int flag, int options) {
  return h != nullptr ? 1 : 0;
}
OVL_EXPORT int WINAPI OVL_ResetEditOptions(HIMC h, HWND w, int flag) { return h != nullptr ? 1 : 0; }

// --- Composition and candidates of edit fields ---------------------------------------------------
OVL_EXPORT LONG WINAPI OVL_GetResultString(HIMC h, DWORD index, void* buffer, DWORD bytes) {
  return ImmGetCompositionStringW(h, index, buffer, bytes);
}
OVL_EXPORT BOOL WINAPI OVL_ReconvertString(HIMC h, DWORD flag, RECONVERTSTRING* record, DWORD size) {
  if (h == nullptr || record == nullptr) return FALSE;
  if (!ImmSetCompositionStringW(h, SCS_QUERYRECONVERTSTRING, record, size, nullptr, 0)) return FALSE;
  return ImmSetCompositionStringW(h, SCS_SETRECONVERTSTRING, record, size, nullptr, 0);
}
OVL_EXPORT BOOL WINAPI OVL_CompleteComposition(HIMC h) {
  return ImmNotifyIME(h, NI_COMPOSITIONSTR, CPS_COMPLETE, 0);
}
OVL_EXPORT BOOL WINAPI OVL_GetCompositionWindow(HIMC h, COMPOSITIONFORM* form) {
  return ImmGetCompositionWindow(h, form);
}
OVL_EXPORT BOOL WINAPI OVL_SetCompositionWindow(HIMC h, COMPOSITIONFORM* form) {
  return ImmSetCompositionWindow(h, form);
}
OVL_EXPORT BOOL WINAPI OVL_SetCompositionFontW(HIMC h, LOGFONTW* font) {
  return ImmSetCompositionFontW(h, font);
}
// The input method's word registration dialog with a reading and a written form.
OVL_EXPORT BOOL WINAPI OVL_RegisterWord(HWND owner, const wchar_t* reading, const wchar_t* word) {
  REGISTERWORDW r = {};
  r.lpReading = const_cast<wchar_t*>(reading);
  r.lpWord = const_cast<wchar_t*>(word);
  return ImmConfigureIMEW(GetKeyboardLayout(0), owner, IME_CONFIG_REGISTERWORD, &r);
}
