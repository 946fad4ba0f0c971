/*
 * Runs the calls the Input Method Manager makes on the IME: selecting and activating a context,
 * keys, notifications, conversion lists, word registration and menus. A body that works on a
 * context goes through UnderController, which opens one controller for the length of the call and
 * turns a failed construction or an exception into that call's failure value. Keys go through the
 * key road, and GenerateMessages then writes the outcome into the caller's list. The bodies share
 * the settings block and the process's EntryState, which holds the shutdown flag and the one
 * deferred menu command.
 */
#include "ime/imm/ime_entry.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "common/settings_block.h"
#include "ime/ce/ce_types.h"
#include "ime/imm/companions.h"
#include "ime/imm/context.h"
#include "ime/imm/dual_string.h"
#include "ime/imm/entry_system.h"
#include "ime/imm/guide_line.h"
#include "ime/imm/imc_layout.h"
#include "ime/imm/handover.h"
#include "ime/imm/key_event.h"
#include "ime/imm/key_road.h"
#include "ime/imm/local_context.h"
#include "ime/imm/local_engine.h"
#include "ime/imm/module_state.h"
#include "ime/imm/reconversion.h"
#include "ime/imm/settings_block_access.h"
#include "ime/imm/settings_host.h"
#include "ime/imm/text_handover.h"
#include "ime/imm/win_ui_ctrlr.h"

namespace ovra::imm {

namespace {

// NotifyIME actions and their indexes.
constexpr uint32_t kNiContextUpdated = 3;
constexpr uint32_t kNiOpenCandidate = 0x10;
constexpr uint32_t kNiCloseCandidate = 0x11;
constexpr uint32_t kNiSelectCandidateStr = 0x12;
constexpr uint32_t kNiChangeCandidateList = 0x13;
constexpr uint32_t kNiCompositionStr = 0x15;
constexpr uint32_t kNiSetCandidatePageStart = 0x16;
constexpr uint32_t kNiSetCandidatePageSize = 0x17;
constexpr uint32_t kNiImeMenuSelected = 0x18;
constexpr uint32_t kImcSetConversionMode = 2;
constexpr uint32_t kImcSetSentenceMode = 4;
constexpr uint32_t kImcSetOpenStatus = 6;
constexpr uint32_t kImcSetCandidatePos = 8;
constexpr uint32_t kImcSetCompositionFont = 0x0A;
constexpr uint32_t kImcSetCompositionWindow = 0x0C;
constexpr uint32_t kImcSetStatusWindowPos = 0x10;
constexpr uint32_t kCpsComplete = 1, kCpsConvert = 2, kCpsRevert = 3, kCpsCancel = 4;

constexpr uint32_t kScsSetReconvertString = 0x10000;
constexpr uint32_t kScsQueryReconvertString = 0x20000;
constexpr uint32_t kGclConversion = 1;

// Key functions the notifications run.
constexpr int kFnConvert = 8;        // 変換/次候補
constexpr int kFnCancelConv = 50;    // 変換取消
constexpr int kFnCancelAll = 51;     // 全変換取消
constexpr int kFnAppOpenCand = 226;  // the application's open-candidate request
constexpr int kFnAppCancel = 227;
constexpr int kFnAppComplete = 228;

constexpr uint32_t kDeferMenuMs = 300;
constexpr uint32_t kPrivateBlockBytes = kImcPrivateSize;
constexpr char kUiClass[] = "OVRA13UI";

bool WidePlatform() {
  const SETTINGSBLOCK* sb = Block();
  return sb != nullptr && sb->widePlatform != 0;
}
bool ShuttingDown() { return ProcessEntryState().shutdown != 0; }

// Runs a key function as a key event that carries only its engine key code.
int RunKeyFunction(CWinUICtrlr& c, int function) {
  // The function travels as kKeyFunction plus its number, so it takes the same bProcessKey route
  // as a typed key. Without a conversion context the answer is 0, which NotifyIME returns as a
  // refusal.
  CContext* context = c.ConvContext();
  if (context == nullptr) return 0;
  CWinKeyEvent event(uint16_t(kKeyFunction + function));
  return context->bProcessKey(event, &c, true) ? 1 : 0;
}

// Runs body under a controller of the context; any failure gives `failure`.
template <typename R, typename Fn>
R UnderController(ImcHandle himc, bool create, R failure, Fn body) {
  // The controller lives inside the try block, so its destructor has run before a handler is
  // entered and before the caller gets the result.
  try {
    CWinUICtrlr c(himc, true, create);
    if (!c.IsConstructed()) return failure;
    return R(body(c));
  } catch (CWinUICError* e) {
    // The error is thrown as a pointer to a heap object, so this handler has to delete it; the
    // ellipsis below would leak it.
    delete e;
  } catch (...) {
  }
  return failure;
}

}  // namespace

EntryState& ProcessEntryState() {
  static EntryState state;
  return state;
}

// --- ImeInquire ----------------------------------------------------------------------------------

int EntryImeInquire(IMCIMEINFO* info, void* className, uint32_t systemInfoFlags) {
  if (info == nullptr) return 0;
  const SETTINGSBLOCK* sb = Block();
  const bool wide = WidePlatform();
  info->dwPrivateDataSize = kPrivateBlockBytes;
  info->fdwProperty = wide ? 0xD000Au : 0x5000Au;
  info->fdwConversionCaps = 0x53B;
  info->fdwSentenceCaps = 13;
  info->fdwUICaps = 1;
  info->fdwSCSCaps = sb != nullptr && sb->windowsVersion > 0x409 ? 7 : 3;
  info->fdwSelectCaps = 0;
  if (sb != nullptr && sb->opt.inheritInputMode != 0) info->fdwSelectCaps |= 1;
  if (sb != nullptr && sb->opt.inheritConvMode != 0) info->fdwSelectCaps |= 2;
  if (className != nullptr) {
    if (wide) {
      auto* out = static_cast<char16_t*>(className);
      // Eight letters and the zero are written, 18 bytes here and 9 in the narrow branch. No
      // buffer size comes with the call, so the caller must provide that room.
      size_t i = 0;
      for (; kUiClass[i] != 0; ++i) out[i] = char16_t(kUiClass[i]);
      out[i] = 0;
    } else {
      std::memcpy(className, kUiClass, sizeof kUiClass);
    }
  }
  // The marks are set when both bits are present and are not cleared here. EntryImeSelect reads
  // systemService to decide whether the process leaves the shared settings.
  if (sb != nullptr && (sb->osClass & 0x20000u) != 0 && (systemInfoFlags & 1) != 0) {
    ProcessHostTraits().systemService = true;
    ProcessHostTraits().logonDesktop = true;
  }
  return 1;
}

// --- ImeSelect -----------------------------------------------------------------------------------

int EntryImeSelect(ImcHandle himc, bool select) {
  if (ShuttingDown()) return 1;
  if (himc == nullptr) return 0;
  return UnderController(himc, select, 0, [&](CWinUICtrlr& c) {
    CContext* context = c.ConvContext();
    if (!select) {
      ClearDeselectFlag(c);
      // Flushing comes before ReleaseContextData, so that it still has the context's data to work
      // on.
      if (context) context->bFlush();
      c.ReleaseContextData();
      return 1;
    }
    NoteHandOverTargets(c);
    CopyHandOverTargets(c.Settings());
    const HostTraits& host = ProcessHostTraits();
    // bReleaseDicShared is reached just for a service host still on the shared settings, and the
    // switch follows when it answers false. After a successful switch the history views are bound
    // again, because the settings now live in another block.
    if (host.systemService && ProcessSettings().IsShared() && context != nullptr &&
        !context->bReleaseDicShared()) {
      // Log-on and spooler hosts keep their settings to themselves from now on.
      if (ProcessSettings().SwitchToPrivateCopy()) c.RebindHistoryViews();
    }
    if (host.old && context != nullptr) context->RecheckThread();
    return 1;
  });
}

// --- ImeSetActiveContext -----------------------------------------------------------------------

void ReportSettingsChange(CWinUICtrlr& c) {
  // Each context remembers the change counter it last saw. One at 4 meeting a block at 7 posts a
  // single message, since it copies the counter outright. The copy comes before the maker test, so
  // on other hosts the context catches up silently.
  IMCPRIVATE* p = c.Private();
  const SETTINGSBLOCK* sb = c.Settings();
  if (p == nullptr || sb == nullptr || p->settingsGeneration == sb->changeCounter) return;
  p->settingsGeneration = sb->changeCounter;
  if (!ProcessHostTraits().maker) return;
  static uint32_t message = 0;
  // Registered once for the process; a result of 0 is not kept as an answer, so the next change
  // tries again.
  if (message == 0) message = c.Port().RegisterWndMessage("Ovra Message for Property Change Report");
  if (message != 0) c.Port().PostWndMessage(c.Context()->hWnd, message, 0, 0);
}

int EntryImeSetActiveContext(ImcHandle himc, bool active) {
  if (ShuttingDown()) return 1;
  if (himc == nullptr) return 0;
  return UnderController(himc, false, 0, [&](CWinUICtrlr& c) {
    // Deactivation flushes the context but keeps its data, unlike deselection, which also releases
    // it.
    if (!active) {
      ClearDeselectFlag(c);
      if (CContext* context = c.ConvContext()) context->bFlush();
      return 1;
    }
    ApplyEscapeChar(c);
    NoteHandOverTargets(c);
    ApplyPendingText(c);
    CopyHandOverTargets(c.Settings());
    ApplyEscapeText(c);
    // A negative key state means the key is down, so a Shift or Control already held when the
    // context becomes active is counted from the start.
    SetGuideModifiers(c, c.Port().GetKeyState(vk::kShift) < 0,
                      c.Port().GetKeyState(vk::kControl) < 0);
    if (ProcessModuleFlags().propertyRunning == 0) SyncKanaLockOnActivate(c);
    ReportSettingsChange(c);
    return 1;
  });
}

// --- NotifyIME -----------------------------------------------------------------------------------

void HandMenuCommand(CWinUICtrlr& c, uint32_t command) {
  // The command is stored before the notice is raised, so whoever handles the notice finds it.
  // There is one slot: a second command before that replaces the first.
  c.Private()->menuCommand = int32_t(command);
  c.Raise(chg::kToolState);
}

void DeferredMenuTimer(uintptr_t id) {
  // A Windows timer repeats until it is killed, so it is stopped first, even when its id is out of
  // date. An id other than the stored one belongs to a replaced request and does nothing more.
  EntryState& s = ProcessEntryState();
  if (IImcPort* port = DefaultImcPort()) port->KillTimer(id);
  if (id != s.deferredTimer) return;
  // The request is copied out and cleared before the controller opens, so a selection arriving
  // during the hand-over can store its own without being wiped afterwards.
  s.deferredTimer = 0;
  const ImcHandle himc = s.deferredHimc;
  const uint32_t command = s.deferredCommand;
  s.deferredHimc = nullptr;
  UnderController(himc, false, 0, [&](CWinUICtrlr& c) {
    HandMenuCommand(c, command);
    return 1;
  });
}

int EntryNotifyIME(ImcHandle himc, uint32_t action, uint32_t index, uint32_t value) {
  if (ShuttingDown()) return 0;
  return UnderController(himc, false, 0, [&](CWinUICtrlr& c) -> int {
    IMCCONTEXT* imc = c.Context();
    CContext* context = c.ConvContext();
    // Null for a missing context and for one of another class alike; the mode cases below then
    // skip the sync yet still answer 1.
    auto* local = dynamic_cast<CLocalContext*>(context);
    switch (action) {
      case kNiContextUpdated:
        // value names what changed; index holds the word it had before.
        switch (value) {
          case kImcSetConversionMode: {
            // The input context holds the new word already: the engine decides what it becomes,
            // and the context shows the engine's answer.
            const uint32_t wanted = imc->fdwConversion;
            // With index 0x09 and a context already at 0x19, wanted is 0x19 and the context goes
            // back to 0x09 before the sync. Without a local context the old word simply stays.
            imc->fdwConversion = index;
            if (local) local->SyncConversionMode(c, wanted, imc->fdwSentence);
            return 1;
          }
          case kImcSetSentenceMode: {
            const uint32_t wanted = imc->fdwSentence;
            imc->fdwSentence = index;
            if (local) local->SyncConversionMode(c, imc->fdwConversion, wanted);
            return 1;
          }
          case kImcSetOpenStatus:
            if (local) local->SyncOpenStatus(c, imc->fOpen != 0);
            NoteHandOverTargets(c);
            CopyHandOverTargets(c.Settings());
            return 1;
          case kImcSetCandidatePos:
            KeepCandidateForm(c);
            return 1;
          case kImcSetCompositionFont:
            c.CheckFont();
            return 1;
          case kImcSetCompositionWindow:
            return 1;
          case kImcSetStatusWindowPos:
            StoreStatusPos(c);
            return 1;
          default:
            return 0;
        }
      case kNiOpenCandidate:
        return RunKeyFunction(c, kFnAppOpenCand);
      case kNiCloseCandidate:
        return RunKeyFunction(c, kFnCancelConv);
      case kNiSelectCandidateStr:
        return context && context->bSelectCand(int(value), &c, true) ? 1 : 0;
      case kNiChangeCandidateList:
        // There is one candidate list, number 0, so changing to it succeeds at once and other
        // numbers are refused.
        return index == 0 ? 1 : 0;
      case kNiCompositionStr:
        switch (index) {
          case kCpsComplete: return RunKeyFunction(c, kFnAppComplete);
          case kCpsConvert: return RunKeyFunction(c, kFnConvert);
          case kCpsRevert: return RunKeyFunction(c, kFnCancelAll);
          case kCpsCancel: return RunKeyFunction(c, kFnAppCancel);
          default: return 0;
        }
      case kNiSetCandidatePageStart:
      case kNiSetCandidatePageSize:
        return context && context->bSetCandPage(action == kNiSetCandidatePageSize ? 1 : 0,
                                                int(value), &c)
                   ? 1
                   : 0;
      case kNiImeMenuSelected: {
        const SETTINGSBLOCK* sb = c.Settings();
        if (sb->windowsVersion == 0x500 && (sb->osClass & 0x80000000u) != 0) {
          // Windows 2000 hands the selection over while its menu still closes: run it later.
          EntryState& s = ProcessEntryState();
          // A second selection within the 300 ms replaces the first: its timer is killed and the
          // single request slot overwritten. The handle is kept rather than the controller, which
          // ends with this call.
          if (s.deferredTimer != 0) c.Port().KillTimer(s.deferredTimer);
          s.deferredHimc = himc;
          s.deferredCommand = index;
          s.deferredTimer = c.Port().SetTimer(kDeferMenuMs, &DeferredMenuTimer);
          return 1;
        }
        HandMenuCommand(c, index);
        return 1;
      }
      default:
        return 0;
    }
  });
}

// --- ImeDestroy ----------------------------------------------------------------------------------

int EntryImeDestroy(uint32_t reserved) {
  if (ShuttingDown()) return 1;
  CSettingsHost& host = ProcessSettings();
  // The shared settings are saved whatever reserved holds; reserved decides just the answer. A
  // process on a private copy skips the save.
  if (host.IsShared()) host.SaveOnLeave(kSaveAtDestroy);
  return reserved == 0 ? 1 : 0;
}

// --- Keys ----------------------------------------------------------------------------------------

int EntryImeProcessKey(ImcHandle himc, uint32_t vk, uint8_t ch, uint32_t keyData,
                       const uint8_t state[256]) {
  if (ShuttingDown() || state == nullptr) return 0;
  return UnderController(himc, false, 0, [&](CWinUICtrlr& c) {
    // The high word of keyData carries the scan code and key flags, so 0x001E0001 passes on
    // 0x001E. The answer says whether the IME takes the key.
    return KeyRoadProcessKey(c, int(vk & 0xFF), ch, uint16_t(keyData >> 16), state) ? 1 : 0;
  });
}

uint32_t EntryImeToAsciiEx(uint32_t vkey, uint32_t scanCode, const uint8_t state[256],
                           IMCTRANSMSGLIST* list, uint32_t flags, ImcHandle himc) {
  if (ShuttingDown() || state == nullptr) return 0;
  if (IsForegroundSwitching()) return 0;
  return UnderController(himc, false, 0u, [&](CWinUICtrlr& c) {
    // KeyRoadCharOf gets the whole vkey, since the character may travel above the key code. The
    // key road changes the context first, and GenerateMessages then puts the resulting messages
    // into list and gives the return value.
    KeyRoadToAsciiEx(c, int(vkey & 0xFF), KeyRoadCharOf(vkey, c.Wide()),
                     uint16_t(scanCode >> 16), state);
    return c.GenerateMessages(list);
  });
}

// --- Conversion lists and compositions from the application --------------------------------------

uint32_t EntryImeConversionList(ImcHandle himc, const void* source, void* list, uint32_t size,
                                uint32_t flag) {
  if (ShuttingDown()) return 0;
  return UnderController(himc, false, 0u, [&](CWinUICtrlr& c) -> uint32_t {
    const bool wide = c.Wide();
    // This flag turns a reading into candidates and needs no conversion context here. Other flag
    // values are treated as a reverse conversion, which answers 0 without one.
    if (flag == kGclConversion) {
      return wide ? ConversionListW(c, static_cast<const char16_t*>(source), list, size)
                  : ConversionListA(c, static_cast<const char*>(source), list, size);
    }
    CContext* context = c.ConvContext();
    if (context == nullptr) return 0;
    const int32_t n = wide ? context->nReverseConversionW(static_cast<const char16_t*>(source),
                                                          list, size)
                           : context->nReverseConversionA(static_cast<const char*>(source),
                                                          list, size);
    return uint32_t(n);
  });
}

int EntryImeSetCompositionString(ImcHandle himc, uint32_t index, const void* comp,
                                 uint32_t compLen, const void* read, uint32_t readLen) {
  if (ShuttingDown()) return 0;
  return UnderController(himc, false, 0, [&](CWinUICtrlr& c) -> int {
    CContext* context = c.ConvContext();
    if (context == nullptr) return 0;
    if (index == kScsQueryReconvertString || index == kScsSetReconvertString) {
      // The application's structure is used only when it fits the length it was given with.
      auto* r = static_cast<IMCRECONVERTSTRING*>(const_cast<void*>(comp));
      if (!ReconvertStringFits(r, compLen)) return 0;
      return (index == kScsQueryReconvertString ? context->bQueryReconvert(r, &c, true)
                                                : context->bSetReconvert(r, &c, true))
                 ? 1
                 : 0;
    }
    return (c.Wide() ? context->bSetCompStrW(index, comp, compLen, read, readLen, &c, true)
                     : context->bSetCompStrA(index, comp, compLen, read, readLen, &c, true))
               ? 1
               : 0;
  });
}

// --- Word registration ---------------------------------------------------------------------------

int EntryImeRegisterWord(const void* reading, uint32_t style, const void* word, bool unregister) {
  if (ShuttingDown() || reading == nullptr || word == nullptr) return 0;
  // Numbers below 0x80000000 are not user styles. Past this test the subtraction below cannot
  // wrap: 0x80000003 gives hinshi 3.
  if (style < kRegWordStyleUserFirst) return 0;
  CEngine* engine = ProcessEngine();
  if (engine == nullptr) return 0;
  try {
    CDualString r, w;
    if (WidePlatform()) {
      r = CDualString(std::u16string(static_cast<const char16_t*>(reading)));
      w = CDualString(std::u16string(static_cast<const char16_t*>(word)));
    } else {
      r = CDualString(std::string(static_cast<const char*>(reading)));
      w = CDualString(std::string(static_cast<const char*>(word)));
    }
    const int hinshi = int(style - kRegWordStyleUserFirst);
    const bool done = unregister ? engine->bUnregisterWord(r, w, hinshi)
                                 : engine->bRegisterWord(r, w, hinshi);
    return done ? 1 : 0;
  } catch (...) {
    return 0;
  }
}

uint32_t EntryImeGetRegisterWordStyle(uint32_t count, void* buffer) {
  if (ShuttingDown()) return 0;
  CEngine* engine = ProcessEngine();
  if (engine == nullptr) return 0;
  try {
    std::vector<WORDSTYLE> styles;
    engine->GetWordStyles(styles);
    // A count of 0 asks how many styles there are; otherwise up to count records are filled. With
    // 12 styles and a count of 5, five are written and the answer is 5.
    if (count == 0) return uint32_t(styles.size());
    if (buffer == nullptr) return 0;
    const uint32_t n = std::min<uint32_t>(count, uint32_t(styles.size()));
    const bool wide = WidePlatform();
    for (uint32_t i = 0; i < n; ++i) {
      // Adds back the offset EntryImeRegisterWord subtracts, so a style listed here can be passed
      // to it unchanged.
      const uint32_t value = uint32_t(styles[i].value) + kRegWordStyleUserFirst;
      if (wide) {
        IMCSTYLEBUFW& out = static_cast<IMCSTYLEBUFW*>(buffer)[i];
        out.dwStyle = value;
        const std::u16string& name = styles[i].name.GetWide();
        const size_t len = std::min<size_t>(name.size(), 31);
        std::memset(out.szDescription, 0, sizeof out.szDescription);
        std::memcpy(out.szDescription, name.data(), 2 * len);
      } else {
        IMCSTYLEBUFA& out = static_cast<IMCSTYLEBUFA*>(buffer)[i];
        out.dwStyle = value;
        const std::string& name = styles[i].name.GetNarrow();
        std::memset(out.szDescription, 0, sizeof out.szDescription);
        // SjisPrefix keeps the cut at a character boundary: a double-byte character that would
        // straddle byte 31 is left out whole, and the cleared field still ends in zero.
        std::memcpy(out.szDescription, name.data(), SjisPrefix(name, 31));
      }
    }
    return n;
  } catch (...) {
    return 0;
  }
}

uint32_t EntryImeGetImeMenuItems(ImcHandle himc, uint32_t flags, uint32_t type,
                                 const void* parent, void* items, uint32_t size) {
  if (ShuttingDown()) return 0;
  return UnderController(himc, false, 0u, [&](CWinUICtrlr& c) {
    return EntrySystem().GetImeMenuItems(himc, c.Private(), flags, type, parent, items, size,
                                         c.Wide());
  });
}

// --- The two exports of the entry layer ----------------------------------------------------------

ce::PFN_OVRACMMU EntryReplaceOVRAcmmu(ce::PFN_OVRACMMU fn, const char* callerName) {
  try {
    auto* engine = dynamic_cast<CLocalEngine*>(ProcessEngine());
    if (engine == nullptr) return nullptr;
    // The former function goes back to the caller, who can restore it later. Null is also the
    // answer when the process has no local engine.
    ce::PFN_OVRACMMU previous = engine->SetCommandFn(fn);
    char* name = ProcessEntryState().hostImeName;
    // Cleared first so that a shorter name leaves no tail of the old one; with at most 16 bytes
    // copied, the seventeenth stays zero.
    std::memset(name, 0, sizeof ProcessEntryState().hostImeName);
    if (callerName != nullptr) std::memcpy(name, callerName, strnlen(callerName, 16));
    return previous;
  } catch (...) {
    return nullptr;
  }
}

uint32_t EntryOVRACtxUpdate(ImcHandle himc, const ce::CECMDPARAM* block, IMCTRANSMSGLIST* list) {
  if (block == nullptr) return 0;
  return UnderController(himc, false, 0u, [&](CWinUICtrlr& c) -> uint32_t {
    auto* local = dynamic_cast<CLocalContext*>(c.ConvContext());
    if (local == nullptr) return 0;
    // The engine's result goes into the context first, and the messages for list are then made
    // from it, as after a key.
    local->ApplyEngineResult(*block, c);
    return c.GenerateMessages(list);
  });
}

// --- Mode icon -----------------------------------------------------------------------------------

int nGetModeIcon(const IMCPRIVATE* p) {
  // 23 covers a missing block and an engine state of 0; a mode outside 1, 2 and 4 gives 22.
  if (p == nullptr || p->engineState == 0) return 23;
  switch (p->inputMode) {
    case 1: {
      const int32_t bits = p->charKindFlags;
      // Bit 0x20 is tested first and outranks the kind bits; half width alone still matters, 13
      // against 12.
      if (bits & 0x20) return (bits & 0x08) ? 13 : 12;
      const bool a = (bits & 0x03) == 0;  // neither hiragana nor katakana
      const bool b = (bits & 0x04) != 0;  // alphanumeric
      const bool fixed = (bits & 0x10) != 0, half = (bits & 0x08) != 0;
      // With 0x10 set an icon lies 5 above its plain one: katakana 0x02 gives 3 and 0x12 gives 8,
      // half-width katakana 0x0A gives 4 and 0x1A gives 9.
      if (fixed && half) return !a ? 9 : b ? 11 : 7;
      if (fixed) return (bits & 0x01) ? 7 : !a ? 8 : b ? 10 : 7;
      if (half) return !a ? 4 : b ? 6 : 2;
      return (bits & 0x01) ? 2 : !a ? 3 : b ? 5 : 2;
    }
    case 2: {
      // An accentKind of 128 moves icons 15-17 up by 3 to 18-20; halfMode 0 keeps 14 either way.
      const bool alt = p->accentKind == 128;
      switch (p->halfMode) {
        case 0: return 14;
        case 1: return alt ? 18 : 15;
        case 3: return alt ? 19 : 16;
        default: return alt ? 20 : 17;
      }
    }
    case 4:
      return 21;
    default:
      return 22;
  }
}

}  // namespace ovra::imm
