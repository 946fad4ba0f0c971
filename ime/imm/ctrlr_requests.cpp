// The controller's requests to the world outside the input context: requests the UI window
// performs, undoing a committed result in the application, companion programs and documents,
// reconversion requests to the application, the macro controller and the committed history.
#include <algorithm>
#include <cstring>
#include <string>

#include "common/suite_names.h"
#include "common/user_profile.h"
#include "ime/ce/ce_types.h"
#include "ime/core/decision_hist.h"
#include "ime/imm/context.h"
#include "ime/imm/decision_history.h"
#include "ime/imm/dual_string.h"
#include "ime/imm/imc_layout.h"
#include "ime/imm/module_state.h"
#include "ime/imm/settings_host.h"
#include "ime/imm/win_ui_ctrlr.h"
#include "platform/cp932.h"

namespace ovra::imm {

namespace {

// Carries what the controller wants from others: the UI window through a request number and a
// raised flag, the application through window messages, companion programs and dialogs through the
// port and the process hooks. Requests to the application try a registered private message first
// and fall back to a standard one when the answer is 0. The history methods work on the rings held
// in priv_->historyView, with a single lock name for all of them, and the adding ones do nothing
// unless HistoryOn. Hooks may be unset, so each is tested before it is called.
constexpr uintptr_t kImrReconvertString = 4;
constexpr uintptr_t kImrConfirmReconvertString = 5;
constexpr uintptr_t kImrDocumentFeed = 7;
constexpr char kDefaultHomePage[] = "http://www.palindrova.co.jp/ovra13/";

// Registered window messages, asked for once per process.
uint32_t Registered(IImcPort& port, const char* name, uint32_t* cache) {
  // A zero cache means that no number has been obtained yet, so a registration that gave 0 is
  // tried again on the next call.
  if (*cache == 0) *cache = port.RegisterWndMessage(name);
  return *cache;
}
// Reconversion and its confirmation register the same name and so share this number; wParam tells
// them apart.
uint32_t g_msgReconvert = 0;
uint32_t g_msgDocFeed = 0;
uint32_t g_msgUndo = 0;

std::u16string HistoryLockName() { return ProcessSettings().Config().historyMutexName; }

bool NtClass3(const SETTINGSBLOCK* b) { return (b->osClass & 0x10000u) != 0; }

}  // namespace

void CWinUICtrlr::RequestUI(int number) {
  // While the word-deletion window is up it owns the keyboard: no other request may open.
  if (priv_->wordDelWnd != 0) return;
  // There is one slot for the number, so a request made before the UI has read the last one
  // replaces it. The number is stored before the flag is raised.
  priv_->uiRequest = number;
  Raise(chg::kPrivate);
}

void CWinUICtrlr::RequestUI3() {
  if (!ProcessHostTraits().consoleIme) RequestUI(3);
}

void CWinUICtrlr::RequestUI8() {
  if (!ProcessHostTraits().consoleIme) RequestUI(8);
}

void CWinUICtrlr::ShowWordForDelete(CDualString& word, int length, int flag) {
  const std::u16string& w = word.GetWide();
  // A negative length counts as 0, and at most 67 units are copied, so the terminator lands at
  // index 67 at the latest.
  const size_t n = std::min<size_t>({size_t(std::max(length, 0)), w.size(), 67});
  std::memcpy(priv_->word, w.data(), 2 * n);
  priv_->word[n] = 0;
  priv_->wordIsPredict = flag;
  RequestUI(13);
}

// --- Undoing a committed result ----------------------------------------------------------------

void CWinUICtrlr::UndoResult(int count, bool optional) {
  // Takes the first route that fits the host: the private undo message, backspace characters for
  // particular hosts, then the mode from the settings. Each backspace route sends count of them.
  const HostTraits& host = ProcessHostTraits();
  if (host.access) return;
  // An optional undo is dropped when the setting is off or the host is wordPad; a required one
  // goes on.
  if (optional && (settings_->opt.partialUndoErase == 0 || host.wordPad)) return;
  WndHandle wnd = imc_->hWnd;
  if (host.maker) {
    const uint32_t msg = Registered(port_, "OVRA Message for Undo Previous Result String", &g_msgUndo);
    // A nonzero answer means that the application has dealt with the undo itself. Otherwise the
    // backspaces below are used.
    if (msg != 0 && port_.SendWndMessage(wnd, msg, uintptr_t(count), 0) != 0) return;
  }
  // The lParam of a key release: repeat count 1, with bits 30 and 31 set for a key that was down
  // and is now going up.
  const intptr_t keyUp = intptr_t(int32_t(0xC0000001u));
  // Character 8 is the backspace. It is posted to the queue here, whereas the next host gets it
  // sent and handled before the call returns.
  if (host.word) {
    for (int i = 0; i < count; ++i) port_.PostWndMessage(wnd, wm::kChar, 8, 1);
    return;
  }
  if (host.oldMakerB) {
    for (int i = 0; i < count; ++i) port_.SendWndMessage(wnd, wm::kChar, 8, 1);
    return;
  }
  const int mode = settings_->opt.undoSendMode;
  if (mode == 2) {
    for (int i = 0; i < count; ++i) port_.PostWndMessage(wnd, wm::kChar, 8, 1);
    return;
  }
  // Modes other than 0, 1 and 2 send nothing.
  if (mode != 0 && mode != 1) return;
  // The backspaces must not arrive as Shift-, Ctrl- or Alt-backspaces.
  uint8_t keys[256] = {}, saved[256] = {};
  port_.GetKeyboardState(keys);
  std::memcpy(saved, keys, sizeof keys);
  // The high bit of a key state says that the key is down, and the low bit is its toggle. The mask
  // turns 0x81 into 0x01, so only the pressed state is dropped.
  for (int v : {vk::kShift, vk::kControl, vk::kMenu}) keys[v] &= 0x7F;
  port_.SetKeyboardState(keys);
  if (mode == 0) {
    // For a count of 3 this posts three key-downs and a single key-up, like a key held until it
    // repeats.
    for (int i = 0; i < count; ++i) port_.PostWndMessage(wnd, wm::kKeyDown, vk::kBack, 1);
    port_.PostWndMessage(wnd, wm::kKeyUp, vk::kBack, keyUp);
    return;
  }
  // Mode 1 sends the character as well as the key messages, since a message sent directly does not
  // pass through the application's message loop, where key-downs are translated.
  for (int i = 0; i < count; ++i) {
    port_.SendWndMessage(wnd, wm::kKeyDown, vk::kBack, 1);
    port_.SendWndMessage(wnd, wm::kChar, 8, 1);
    port_.SendWndMessage(wnd, wm::kKeyUp, vk::kBack, keyUp);
  }
  // The sent messages have been handled by now, so the user's real modifier state can come back.
  port_.SetKeyboardState(saved);
}

// --- Companions and documents ------------------------------------------------------------------

bool CWinUICtrlr::StartCompanion(const char* program, const char* args, const char* title) {
  // The arguments are appended as they are, so they must begin with their own space. The result
  // tells only whether the program was started; bringing its window to the front depends on a
  // setting and does not change it.
  std::string command = program;
  if (args != nullptr) command += args;
  if (!port_.RunProgram(settings_->installFolder, command)) return false;
  if (settings_->opt.startControl != 0) port_.BringWindowToFront(title);
  return true;
}

void CWinUICtrlr::OpenProperties() {
  if (ProcessHostTraits().consoleIme && NtClass3(settings_)) return;
  // The length is bounded because the name may fill the whole array without a terminator.
  const std::string current(priv_->envFile, strnlen(priv_->envFile, sizeof priv_->envFile));
  int index = FindProfileIndex(platform::cp932::ToUtf16(current));
  if (ProcessHooks().runProperty == nullptr) return;
  ProcessHooks().runProperty(imc_->hWnd, 1, himc_, priv_->perUser, &index);
  std::u16string path;
  int count = 0, active = 0;
  // The dialog may have changed index through the pointer, so the path of the profile it now names
  // becomes the current one. A negative index or a failed lookup keeps the old name.
  if (index >= 0 && GetProfileInfo(&count, &active, index, &path)) {
    std::string narrow = platform::cp932::FromUtf16(path);
    // One byte is held back and the array cleared first, so the name is terminated and no tail of
    // a longer old name remains.
    narrow.resize(std::min(narrow.size(), sizeof priv_->envFile - 1));
    std::memset(priv_->envFile, 0, sizeof priv_->envFile);
    std::memcpy(priv_->envFile, narrow.data(), narrow.size());
  }
}

void CWinUICtrlr::OpenDicSettings() {
  if (ProcessHostTraits().consoleIme && NtClass3(settings_)) return;
  // The call needs an index to write to, but its value is not used afterwards.
  int index = -1;
  if (ProcessHooks().runProperty) {
    ProcessHooks().runProperty(imc_->hWnd, 3, himc_, priv_->perUser, &index);
  }
}

void CWinUICtrlr::OpenWordRegistration() {
  if (ProcessHostTraits().consoleIme && NtClass3(settings_)) return;
  if (ProcessHooks().quickRegister) ProcessHooks().quickRegister(imc_->hWnd, himc_);
}

void CWinUICtrlr::ShowHelp() { port_.ShowHelp(imc_->hWnd, SuiteNameTable[kSnHelpFile]); }

void CWinUICtrlr::OpenHomePage() {
  std::string address = ProcessHooks().homePageAddress ? ProcessHooks().homePageAddress()
                                                       : std::string();
  if (address.empty()) address = kDefaultHomePage;
  address += SuiteNameTable[kSnHomePageQuery];
  // The limit applies to the address with its query, so an overlong one loses its end.
  if (address.size() > 259) address.resize(259);
  port_.ShellOpen(address);
}

void CWinUICtrlr::StartDictUtility() {
  StartCompanion(SuiteNameTable[kSnDicUtility], nullptr, SuiteNameTable[kSnDicUtilityTitle]);
}

void CWinUICtrlr::StartCharPalette() {
  bOpenIfClosed();
  // Code and symbol input hand the palette the code typed so far.
  std::string args;
  // Mode 3 with code system 1 and 3021 typed gives " /CODE:1:3021". Code system 2 is passed as 3,
  // and values other than 1 and 2 as 2. In other input modes the arguments stay empty.
  if (priv_->inputMode == 3 || priv_->inputMode == 4) {
    args = priv_->inputMode == 3 ? " /CODE:" : " /SIGN:";
    args += priv_->codeSystem == 1 ? "1" : priv_->codeSystem == 2 ? "3" : "2";
    args += ":";
    for (uint32_t i = 0; i < guide::kSecondTextUnits - 1; ++i) {
      const char16_t u = Get<char16_t>(guide_, guide::kSecondTextAt + 2 * i);
      if (u == 0) break;
      // Only the low byte is kept, which is enough for ASCII digits and letters.
      args += char(u & 0xFF);
    }
  }
  StartCompanion(SuiteNameTable[kSnCharPalette], args.c_str(), SuiteNameTable[kSnCharPaletteTitle]);
}

void CWinUICtrlr::StartStringBox() {
  bOpenIfClosed();
  StartCompanion(SuiteNameTable[kSnStringBox], nullptr, SuiteNameTable[kSnStringBoxTitle]);
}

void CWinUICtrlr::StartAiTrainer() {
  StartCompanion(SuiteNameTable[kSnAiTrainer], nullptr, SuiteNameTable[kSnAiTrainerTitle]);
}

void CWinUICtrlr::OpenDocument(const char16_t* text, int length) {
  if (text == nullptr || length <= 0) return;
  // The text is taken by its length, so it needs no terminator.
  const std::string target = platform::cp932::FromUtf16(std::u16string_view(text, size_t(length)));
  port_.ShellOpen(target);
}

void CWinUICtrlr::RequestMacro(int number) {
  if (number < 0 || number > 10) return;
  // Numbers 0 to 9 need their own entry in olixIds, and 10 needs olixKey. A request without one is
  // ignored silently.
  if (number < 10 ? settings_->olixIds[number][0] == 0 : settings_->olixKey[0] == 0) return;
  const bool taken = ProcessHooks().handToMacro && ProcessHooks().handToMacro(himc_, number);
  CContext* context = ConvContext();
  if (taken) {
    // The key function runs before the macro number is stored and the flag raised, and is skipped
    // when there is no conversion context. If the macro side did not take the request, only number
    // 10 shows a message.
    if (context) context->bExecKeyFunction(227, this, true);
    priv_->macroRequest = number;
    Raise(chg::kMacro);
  } else if (number == 10 && context) {
    context->bShowMessage(30, this, true);
  }
}

// Returns true only if it had to open the input; an input already open gives false.
bool CWinUICtrlr::bOpenIfClosed() {
  if (port_.GetOpenStatus(himc_)) return false;
  port_.SetOpenStatus(himc_, true);
  return true;
}

intptr_t CWinUICtrlr::nRequestReconvert(IMCRECONVERTSTRING* request) {
  const uint32_t msg = Registered(port_, "Ovra Message for ReconvertString", &g_msgReconvert);
  // The application's window is asked first. An answer of 0, or no registered number, passes the
  // same request on through the input context, so 0 from the method means that neither answered.
  intptr_t answer = msg ? port_.SendWndMessage(imc_->hWnd, msg, kImrReconvertString,
                                            reinterpret_cast<intptr_t>(request))
                        : 0;
  if (answer == 0) {
    answer = port_.RequestMessage(himc_, kImrReconvertString, reinterpret_cast<intptr_t>(request));
  }
  return answer;
}

bool CWinUICtrlr::bConfirmReconvert(IMCRECONVERTSTRING* request) {
  const uint32_t msg = Registered(port_, "Ovra Message for ReconvertString", &g_msgReconvert);
  intptr_t answer = msg ? port_.SendWndMessage(imc_->hWnd, msg, kImrConfirmReconvertString,
                                            reinterpret_cast<intptr_t>(request))
                        : 0;
  if (answer == 0) {
    answer = port_.RequestMessage(himc_, kImrConfirmReconvertString,
                                  reinterpret_cast<intptr_t>(request));
  }
  return answer != 0;
}

intptr_t CWinUICtrlr::nRequestDocFeed(IMCRECONVERTSTRING* request) {
  const uint32_t msg = Registered(port_, "Ovra Message for DocumentFeed", &g_msgDocFeed);
  // This message has a name of its own, so wParam can be 0; the fallback needs the request number.
  intptr_t answer =
      msg ? port_.SendWndMessage(imc_->hWnd, msg, 0, reinterpret_cast<intptr_t>(request)) : 0;
  if (answer == 0) {
    answer = port_.RequestMessage(himc_, kImrDocumentFeed, reinterpret_cast<intptr_t>(request));
  }
  return answer;
}

// --- The committed history ---------------------------------------------------------------------

bool CWinUICtrlr::HistoryOn() const {
  // Both settings must be on. ResetHistorySources does not ask, so it clears the sources even
  // while recording is off.
  return settings_->opt.historySave != 0 && settings_->stringBox.recording != 0;
}

void CWinUICtrlr::ResetHistorySources() {
  CDecisionLock lock(HistoryLockName());
  for (void* v : priv_->historyView) {
    if (auto* view = static_cast<core::CDecisionRing*>(v)) {
      // The view hands out its block as const, but the field is changed in place, which is why the
      // lock is held around the whole loop.
      if (view->pBlock()) const_cast<DECISIONHIST*>(view->pBlock())->lastSource = 0;
    }
  }
}

void CWinUICtrlr::ResetHistorySource2() {
  auto* view = static_cast<core::CDecisionRing*>(priv_->historyView[1]);
  if (!HistoryOn() || view == nullptr || view->pBlock() == nullptr) return;
  CDecisionLock lock(HistoryLockName());
  const_cast<DECISIONHIST*>(view->pBlock())->lastSource = 0;
}

namespace {

CommittedResult ResultOf(const ce::CECMDPARAM& b) {
  // The clause records are passed on as a pointer, so the parameter block must stay alive until
  // the result has been added.
  CommittedResult r;
  r.reading = b.pResultYomi;
  r.readingClauses = b.pResultYomiClause;
  r.written = b.pResult;
  r.writtenClauses = b.pResultClause;
  r.clauseRecords = static_cast<const uint8_t*>(b.pResultClauses);
  r.clauseCount = b.nResultClauses;
  // A result that joins the clause held from the previous commit continues it.
  r.continuation = b.fJoinHeldAtStart != 0;
  return r;
}

// Keeps the low 32 bits of the context handle as the source number.
int32_t SourceId(ImcHandle himc) { return int32_t(uint32_t(reinterpret_cast<uintptr_t>(himc))); }

}  // namespace

void CWinUICtrlr::AddHistoryResult(const ce::CECMDPARAM& result) {
  auto* view = static_cast<core::CDecisionRing*>(priv_->historyView[0]);
  if (!HistoryOn() || view == nullptr || view->pBlock() == nullptr) return;
  // historyChanged is set only when the ring reports that it took the entry. The second ring below
  // never touches that flag.
  if (AddCommittedResult(const_cast<DECISIONHIST*>(view->pBlock()), HistoryLockName(),
                         SourceId(himc_), ResultOf(result))) {
    settings_->stringBox.historyChanged = 1;
  }
}

void CWinUICtrlr::AddHistoryResult2(const ce::CECMDPARAM& result) {
  auto* view = static_cast<core::CDecisionRing*>(priv_->historyView[1]);
  if (!HistoryOn() || view == nullptr || view->pBlock() == nullptr) return;
  AddCommittedResult(const_cast<DECISIONHIST*>(view->pBlock()), HistoryLockName(),
                     SourceId(himc_), ResultOf(result));
}

void CWinUICtrlr::AddHistoryText(const char16_t* text, int length) {
  auto* view = static_cast<core::CDecisionRing*>(priv_->historyView[0]);
  if (!HistoryOn() || view == nullptr || view->pBlock() == nullptr) return;
  // The string box records its own texts.
  if (settings_->stringBox.text[0] != 0 || settings_->stringBox.text[1] != 0) return;
  if (AddCommittedText(const_cast<DECISIONHIST*>(view->pBlock()), HistoryLockName(),
                       SourceId(himc_), text, length)) {
    settings_->stringBox.historyChanged = 1;
  }
}

DECISIONHIST* CWinUICtrlr::pCopyHistory1() {
  // release() gives the copy to the caller, who must free it. It is made from the ring in the
  // settings, not from the view, and whether recording is on is not asked.
  return CopyHistoryRing(&settings_->history[0], HistoryLockName()).release();
}

DECISIONHIST* CWinUICtrlr::pCopyHistory2() {
  return CopyHistoryRing(&settings_->history[1], HistoryLockName()).release();
}

}  // namespace ovra::imm
