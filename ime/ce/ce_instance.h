// One conversion-engine instance: everything an input context needs to turn keys into Japanese
// text. It owns the dictionary-engine object, the conversion context and engine and the romaji
// table, and it shares the key and input tables with every other instance (of every process,
// when the tables live in the named mapping).
//
// Every request is one numbered command on a 352-byte block (CeCommand): the state filter lets
// it through or answers it, the two dispatch levels run its handler, and the fill step reports
// the visible state (composition, modes, guide line, requests) back in the same block. The
// editing operations run by the key functions add their own working members below; they all
// end by rebuilding the composition display.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/dictionary/dic_engine_api.h"
#include "ime/ce/ce_commands.h"
#include "ime/ce/ce_types.h"
#include "ime/ce/romaji_table.h"
#include "ime/core/dic_link.h"
#include "ime/core/henkan_owner.h"
#include "ime/core/henkan_records.h"

namespace platform {
class SharedMemory;
class SyncEvent;
class SyncMutex;
class Thread;
}  // namespace platform

namespace ovra::core {
class CHenkanContext;
class CHenkanEngine;
class CBunsetsuChecker;
class CDecisionCursor;
class CHistoryCandFinder;
struct BUNSETSUREC;
}  // namespace ovra::core

namespace ovra::ce {

class CYomiList;
class CDeletedCandsView;
using core::CBunsetsuChecker;
using core::CHenkanContext;
using core::CHenkanEngine;

// Engine states (ceState).
enum CeState : int16_t {
  kStateOff = 0,       // Japanese input off
  kStateInput = 1,     // on, nothing composed
  kStateCompose = 2,   // composing (ceSubState says how far)
  kStateHankaku = 3,   // half-width input
  kStateCode = 4,      // code input, no digit typed
  kStateCodeDigits = 5,
  kStateSymbol = 6,
  kStateWordDelete = 7,
  kStateSymbolList = 9,
};

// Input modes inside the instance (the block reports 3 and 4 exchanged).
enum CeInputMode : uint8_t { kModeNone = 0, kModeKanji = 1, kModeHankaku = 2, kModeSymbol = 3, kModeCode = 4 };

// Result kinds of a key function.
enum CeResultKind : uint16_t {
  kResultUsed = 0,
  kResultPass = 1,
  kResultChar = 2,
  kResultUndo = 4,
  kResultGiven = 5,
  kResultReconvert = 16,
  kResultHistory = 17,
};

constexpr uint16_t kNoRequest = 0xFFFF;
constexpr int kCompBytes = 200;    // composition display, bytes (100 units)
constexpr int kModeTextUnits = 17;
constexpr int kGuideUnits = 81;
constexpr int kMarkUnits = 7;      // comment marks
constexpr int kMaxEngineMessage = 35;

// The conversion core reaches the dictionary engine object of the instance through its exports.
class CDicExportLink : public core::IDicLink {
 public:
  explicit CDicExportLink(dic::DICENGINE* engine) : engine_(engine) {}
  dic::DICBOOL bDicCommand(int32_t code, dic::DICPARAM* param) override;
  dic::DICBOOL bDicImeCommand(int32_t code, dic::DICPARAM* param) override;

 private:
  dic::DICENGINE* engine_;
};

class CCeInstance : public core::IHenkanOwner {
 public:
  CCeInstance();
  ~CCeInstance() override;
  CCeInstance(const CCeInstance&) = delete;
  CCeInstance& operator=(const CCeInstance&) = delete;

  // Creation steps of OVRAopen, in this order.
  bool bInit(const uint8_t* open);
  void SetDefaults();
  void ApplyOpenOptions(const uint8_t* open);
  void SetKeytopTable(int keyboardType);

  // Key and input tables (shared mapping or private copy).
  bool bAttachSharedData(const char16_t* suffix, int share);
  bool bLoadKeyTables();
  void BuildAltKeyRows();
  void BuildFkeyGuide();

  // What the conversion core asks of its owner.
  void SetPendingError(int code) override;
  void ShowEngineMessage(int number) override;
  void LoadClauseAsCurrent(CHenkanContext& ctx, int n) override;
  uint32_t UrlOptionWord() const override { return CeGetUrlTriggerBits(); }
  int CommentPosition() const override { return optCommentPos; }

  // Option protocol: +256 gets the stored value, or -1 when refused.
  int nPropByte(int16_t value, uint16_t limit, uint8_t* field, CECMDPARAM* p);
  int nPropWord(int16_t value, uint16_t limit, uint16_t* field, CECMDPARAM* p);
  int nPropWord(int16_t value, uint16_t limit, int16_t* field, CECMDPARAM* p) {
    return nPropWord(value, limit, reinterpret_cast<uint16_t*>(field), p);
  }
  int nPropLow16(int16_t value, uint16_t limit, uint32_t* field, CECMDPARAM* p);
  bool bIsBusy() const { return ceState == kStateCompose || ceState == kStateWordDelete || ceState == kStateSymbolList; }

  // Key states and the assignment look-up.
  uint32_t CeGetKeyState() const;
  int CeGetKeyStateIndex() const;
  bool CeIsFunctionEnabled(int func) const;
  void CeEnableFunction(int func);
  void CeDisableFunction(int func);
  int CeFindKeyFunction(uint16_t key, uint32_t state) const;
  int CeFindKeyInState(uint16_t key, uint32_t state, int* func, int rowSet, bool extended) const;
  int CeGetFunctionKeys(int func, uint32_t state, const KEYROW** row) const;
  int CeIsFunctionUsable(int func) const;
  int CeIsToolUsable(int func) const;
  uint32_t FuncMask(int func) const;
  const KEYROW* Rows() const;

  // Modes.
  void CeEnterInputMode();
  int CeKanaLockWanted() const;
  void CeRequestKanaLock(uint16_t request);
  // Requests kana lock on or off as the current mode and kind want it (nothing when they leave
  // it alone).
  void CeRequestWantedKanaLock();
  void CeEndConversion();
  int CurrentCharKind() const;

  // Instance services of the editing operations.
  void CeResetConversion();
  void CeResetConversionAndRequest();
  void CeClearMarksFrom(int first);
  void CeWireContext();
  void SetStepPos(int value);
  void SetStepMark(int value);
  int nGetStepPos() const;
  int nGetStepMark() const;
  void CeClearJoin(int value);
  void CeSetHistWord(int value) { fFollowText = uint16_t(value); }
  void CeClearUndo();
  void CeClearUndoAll();
  void CeRefreshInputLimit();
  void CeReleaseHistory();
  void CeBlankGuide();
  void CeBlankGuide2();
  int CeReadingDisplay(int start, int count, uint8_t* displayAttr);
  // Clause k of the whole composition (the fixed clauses first): its reading [*y0, *y1) and
  // written bytes [*h0, *h1), counted from the composition start.
  void ClauseBounds(int k, int* y0, int* y1, int* h0, int* h1) const;
  int CeSymbolByReading();
  void CeEnterSymbolCands(uint16_t code);
  int CopyYomiWithAttr(int count, const char16_t* text, uint8_t* yomi, uint8_t* attr, uint8_t* marks);
  uint32_t CeGetUrlTriggerBits() const { return optUrlTrigger; }
  void CeBeepRequest();
  int nGetCandText(int withTail, int index, char16_t* out);
  bool bIsMarkedBoundary(int clause) const;

  // Typed keys to reading (romaji through the table, kana keyboard one for one); the conversion
  // core reaches these through its owner interface.
  int nTypedToYomi(const uint8_t* typed, const uint8_t* attrs, const uint8_t* keyAttrs,
                   uint16_t countWord, uint8_t* yomi, uint8_t* yomiAttr, uint8_t* yomiKeyAttr,
                   int16_t* yomiLen, int16_t* consumed, int16_t* map) override;
  uint8_t nAutoReplaceMark(uint8_t prev, uint8_t b) const override;
  int nReplaceYomiChars(int kind, int len, int cursor, const uint8_t* yomi, const uint8_t* attr,
                        const uint8_t* keyAttr, int* lenOut, int* cursorOut, uint8_t* yomiOut,
                        uint8_t* attrOut, uint8_t* keyAttrOut) override;
  bool bReplacesYomiChars() const override { return pShared != nullptr; }
  // Reading length of a typed run (the measuring form).
  int nMeasureTyped(const uint8_t* typed, const uint8_t* attrs, int count, int16_t* consumed);
  uint8_t KanaKeyPunctuation(uint8_t b) const;

  // Display: composition, mode text, guide line, engine messages.
  void CeBuildComposition();
  void CeBuildModeText();
  void CeReportComposition();
  // Writes a guide text of a kind (0x4002 clear, 0x8002 engine message, 0x1102 code input,
  // 0x1202 symbol table, 0x1302 candidate list, 0x2402 comment window), or appends it after
  // what the guide holds.
  void WriteGuide(const char16_t* text, int units, uint8_t attr, uint16_t kind, bool append = false);
  void WriteModeText(const char16_t* text, const uint8_t* attr);
  void ShowMessage(int number);
  void ShowErrorMessage(int number) { ShowMessage(number); }
  int BuildClauseDisplay(int pos, const char16_t* hyokiBase, int first, int end, int current);
  int BuildLiveClauses(int pos);
  int BuildSetConversionDisplay(int pos);
  void AddCommentWindowText(const char16_t* text, int len);
  void BuildCandidateGuide();
  void BuildClauseTables(CECMDPARAM* p);
  bool BuildAccentDisplay(CECMDPARAM* p);
  int AppendDisplay(int pos, const char16_t* text, int units, uint8_t attr);

  // The command pipeline.
  // False when the command could not run: a step on the worker ran past its time limit.
  bool CeCommand(int code, CECMDPARAM* p);
  void CommandBody(int code, CECMDPARAM* p);
  int CeStateFilter(int code, CECMDPARAM* p);
  int CeDispatch(int code, CECMDPARAM* p);
  int CeDispatch2(int code, CECMDPARAM* p);
  void CeFillResult(int code, CECMDPARAM* p);
  void CeRefreshEngineOn() { fEngineOn = ceState != kStateOff ? 1 : 0; }
  // The closed-state key handling of the state filter: 1 when it handled the command.
  int CeClosedKey(int code, CECMDPARAM* p);
  int SelfCommand(int code, int16_t value, int16_t sub1 = 0, int16_t sub2 = 0);

  // Command handlers (each takes the block; the dispatch tables name them).
  using Handler = int (CCeInstance::*)(CECMDPARAM* p);
  int CmdOpen(CECMDPARAM* p);
  int CmdClose(CECMDPARAM* p);
  int CmdConvMode(CECMDPARAM* p);
  int CmdKutoutenStyle(CECMDPARAM* p);
  int CmdKutoutenMode(CECMDPARAM* p);
  int CmdWordSlotA(CECMDPARAM* p);
  int CmdWordSlotB(CECMDPARAM* p);
  int CmdModeKeys(CECMDPARAM* p);
  int CmdKanjiInputMode(CECMDPARAM* p);
  int CmdEnableFunction(CECMDPARAM* p);
  int CmdInputMode(CECMDPARAM* p);
  int CmdInputModeGuarded(CECMDPARAM* p);
  int CmdGetInputMode(CECMDPARAM* p);
  int CmdCharKind(CECMDPARAM* p);
  int CmdCommentBrackets(CECMDPARAM* p);
  int CmdCommentMark(CECMDPARAM* p);
  int CmdKanjiInputLock(CECMDPARAM* p);
  int CmdResetInput(CECMDPARAM* p);
  int CmdClearUndo(CECMDPARAM* p);
  int CmdToolEnable(CECMDPARAM* p);
  int CmdIsBusy(CECMDPARAM* p);
  int CmdRedraw(CECMDPARAM* p);
  int CmdUndoCommit(CECMDPARAM* p);
  int CmdGetKanaLock(CECMDPARAM* p);
  int CmdSetFlag1281(CECMDPARAM* p);
  int CmdClearFlag1282(CECMDPARAM* p);
  int CmdNop(CECMDPARAM* p);
  int CmdRefused(CECMDPARAM* p);
  int CmdQuery32(CECMDPARAM* p);
  int CmdOption(CECMDPARAM* p);  // the plain option commands, by code
  int CmdRomajiRecover(CECMDPARAM* p);
  int CmdUrlTrigger(CECMDPARAM* p);
  int CmdTableIO(CECMDPARAM* p);
  int CmdAltKeyTable(CECMDPARAM* p);
  int CmdGetFunctionKeys(CECMDPARAM* p);
  int CmdFindFunctionKeys(CECMDPARAM* p);
  int CmdGetOnOffKeys(CECMDPARAM* p);
  int CmdFunctionUsable(CECMDPARAM* p);
  int CmdGetFkeyGuide(CECMDPARAM* p);
  int CmdShowMessage(CECMDPARAM* p);
  int CmdKey(CECMDPARAM* p);
  int CmdKeyRefresh(CECMDPARAM* p);
  int CmdTestKey(CECMDPARAM* p);
  int CmdInternalEnter(CECMDPARAM* p);
  int CmdInternalLeave(CECMDPARAM* p);

  // ===========================================================================================
  // Conversion side: the worker thread, the conversion driver, converting and stepping through
  // candidates, the candidate list, history completion, word deletion, the dictionary-set,
  // width, registration, candidate, clause and reconversion commands.

  // Worker thread (ce_worker.cpp). Every command holds the worker's mutex while it runs, so a
  // step on the worker never meets the caller's work on the context.
  bool CeCreateWorkerObjects();
  void CeWakeWorker();
  void CeSyncWorker();
  // False when a step still runs past the limit: the worker and its objects are left in place,
  // and the instance must not be freed.
  bool CeCloseWorker();
  // False when a running step did not end within workerWaitMs (the command must not run).
  bool CeHoldWorker();
  void CeReleaseWorker();
  bool bWorkerGivenUp() const;
  void RetireWorker();
  static void CeProbeThreads();
  // One analysis step of the engine; tests replace it to make steps slow (a class that does
  // stops the worker in its own destructor, since the worker may be inside the step).
  virtual int nAnalysisStep();
  int CmdRecheckThread(CECMDPARAM* p);

  // Conversion driver (ce_conv_driver.cpp).
  int nRunStep(int stepType, int background);
  void StepInBackground();
  void WorkerStep();
  int ConvertAll();
  void RunConvertSteps();
  void RestartConversion();
  void ConvertFromStart();
  void TakeStepOutput();
  void GetCurrentBunsetsuRec(core::BUNSETSUREC* rec);
  void ApplyTypoResult();
  void Reanalyze();

  // Converting, stepping candidates, moving the focus clause (ce_convert.cpp).
  bool bDeferToHistory(int kind);
  void ConvertOrNext();
  void StartConversion(int mode);
  void ReconvertFrontClause();
  void ConvertFocusAlone();
  void ConvertRest();
  void TrimUnfitRest();
  void SetSubStateFromClauses();
  void ShowAllCandidates();
  void ConvertWithDicSet(int set);
  void TakeHistoryOffer();
  void ResumeDeferred(int kind);
  int16_t deferredSet = 0;  // the set of a dictionary-set conversion waiting for the history
  std::vector<uint8_t> sortSaved_;  // the list's items in dictionary order while it is sorted
  int KfConvertNext(int func);
  int KfConvertPrev(int func);
  int KfConvertWithSet(int func);
  int KfShowAllCandidates(int func);
  int KfContinueConversion(int func);
  int KfRadicalConversion(int func);
  int KfMoveFocus(int func);
  int KfOpenCandidates(int func);
  int KfCandidatePage(int func);
  int KfSortCandidates(int func);
  int KfTakeHistoryOffer(int func);
  // The key functions of the conversion side by number (null for the others), for the key
  // dispatcher.
  using KeyHandler = int (CCeInstance::*)(int func);
  static KeyHandler ConversionKeyHandler(int func);

  // Candidate list of the focus clause (ce_candlist.cpp).
  void SeedCandidates();
  void BuildDictCandidates();
  void BuildHistoryCandidates();
  void NextCandidate(int restart);
  void PrevCandidate();
  void NextPage();
  void PrevPage();
  void LayoutPage();
  void ApplyCandidate();
  // The focus clause's written form from the current candidate (clause text type 0).
  int nBuildCandidateText();
  void SortCandidates(int kind);
  void RebuildCandidates();
  void MoveCandidate(int from, int to);
  int nAddTextCandidate(int length, const char16_t* text, uint32_t flags, int position);
  int nNextGroup(int direction);
  void ClearCandidateState();
  int KfCandidateGroup(int func);
  int KfFullListSelect(int func);
  int KfFullListCancel(int func);
  int KfExampleWindow(int func);

  // History completion and clauses rebuilt from the history (ce_history.cpp).
  void OnHistoryReply(const void* block1, const void* block2);
  void AttachHistory(const void* block1, const void* block2, int readyValue);
  // force 0 builds a completion shown to the user again rather than searching afresh.
  int nBuildFromHistory(int force = 1);
  int nReadChain(core::CDecisionCursor* cursor, int first, int count, int* next, uint8_t* yomi,
                 int* yomiLen, int16_t* yomiEnds, char16_t* hyoki, int* hyokiUnits,
                 int16_t* hyokiEnds);
  int nReadCandidateChain(int index, uint8_t* yomi, int* yomiLen);
  bool nRebuildFocusFromHistory();
  void InstallAsOneClause(uint32_t flags, uint8_t byte71);
  void InstallResultAsOneClause(uint32_t flags, uint8_t byte71);
  int nAddFinderCandidates(const uint8_t* yomi, int len, const uint8_t* keys, int keyLen);
  void InstallReadingForClause(const uint8_t* yomi, int len);
  bool bHistoryCompletionActive() const { return histRequestKind == 1 || histRequestKind == 2; }
  bool bEnsureDeletedList();
  // Creates the history finder, or binds the one there to the current cursors.
  bool bEnsureHistFinder();
  int KfHistoryCompletion(int func);

  // Word deletion (ce_word_delete.cpp).
  int KfDeleteWord(int func);
  int nConfirmAnswer(int func, uint16_t key) const;
  void AnswerWordDeletion(int func, uint16_t key);
  void DeleteHistoryWord();
  void DeleteDictWord();
  int nCollectWordForms(char16_t* forms[100]);
  void EndWordDeletion();
  void RemoveFromDeletedList(const char16_t* text, int length);

  // Dictionary-set and width-conversion commands (ce_dicset.cpp).
  bool bDicCmd(int code, dic::DICPARAM* d);
  int nFlushDicSet();
  int CeCloseDicSet();
  static int CeDicSetCount() { return 10; }
  int CeGetBaseDicSet();
  int CeGetCurDicSet();
  int CeSetCurDicSet(int slot);
  int CeIsDicSetOn(int slot);
  int CeSetDicSetOn(int slot, int value);
  int CeGetOkuriWord();
  int CeSetOkuriWord(int value);
  int CeCheckCurDicSet();
  void CeReloadDicSetInfo();
  void RebuildHalfMarkList();
  int CmdBaseDicSetEnable(CECMDPARAM* p);
  int CmdOkuriMode(CECMDPARAM* p);
  int CmdFlushDicSet(CECMDPARAM* p);
  int CmdDicSharing(CECMDPARAM* p);
  int CmdDicSetPaths(CECMDPARAM* p);
  int CmdBaseDicSet(CECMDPARAM* p);
  int CmdDicSetSlotValue(CECMDPARAM* p);
  int CmdGetDicTitle(CECMDPARAM* p);
  int CmdGetDicSetTitles(CECMDPARAM* p);
  int CmdDicSetName(CECMDPARAM* p);
  int CmdGetCurDicSet(CECMDPARAM* p);
  int CmdWidthPairs(CECMDPARAM* p);
  int CmdWidthConv(CECMDPARAM* p);
  int CmdWidthKind(CECMDPARAM* p);
  int CmdWidthChars(CECMDPARAM* p);
  int CmdWidthApply(CECMDPARAM* p);
  int CmdAddWidthCands(CECMDPARAM* p);
  int CmdReleaseDicShared(CECMDPARAM* p);

  // Word registration and dictionary files (ce_register.cpp).
  int nSjisToYomi(const uint8_t* sjis, uint8_t* yomi, int capacity) const;
  bool bDeleteDicWord(const uint8_t* yomi, const char16_t* hyoki, int hinshi);
  int CmdRegisterWord(CECMDPARAM* p);
  int CmdDeleteWord(CECMDPARAM* p);
  int CmdHinshiCount(CECMDPARAM* p);
  int CmdHinshiNames(CECMDPARAM* p);
  int CmdCreateDic(CECMDPARAM* p);
  int CmdInspectDic(CECMDPARAM* p);
  int CmdIsDicSetOpen(CECMDPARAM* p);

  // Candidate, clause and host-preference commands (ce_cand_commands.cpp).
  int CmdSelectCand(CECMDPARAM* p);
  int CmdGetCurClause(CECMDPARAM* p);
  int CmdGetBunsetsu(CECMDPARAM* p);
  int CmdHostFlags(CECMDPARAM* p);
  int CmdHostIndex(CECMDPARAM* p);
  int CmdLimitExtraByte(CECMDPARAM* p);
  int CmdHistoryReply(CECMDPARAM* p);

  // Reconversion (ce_reconv.cpp).
  int CmdReconvQuery(CECMDPARAM* p);
  int CmdReconvSet(CECMDPARAM* p);
  int CmdReconv292(CECMDPARAM* p);
  int CmdReconvClause(CECMDPARAM* p);
  void RebuildFromText(const uint8_t* yomi, int yomiLen, const char16_t* text, int units, bool reconversion);

  // Whether conversion steps go to the worker thread.
  bool bUsesWorker() const;

  // Worker members.
  std::unique_ptr<platform::SyncEvent> hWorkEvent;
  std::unique_ptr<platform::SyncMutex> hWorkMutex;
  std::unique_ptr<platform::Thread> hWorker;
  std::atomic<uint32_t> fStopWorker{0};
  uint32_t workerWaitMs = 10000;  // how long a command waits for a running step
  uint32_t workerStarts = 0;      // threads started (a worker replaced after a time-out counts)
  int workerHold_ = 0;            // commands in progress (a command may send others)
  bool workerLocked_ = false;     // the outermost one holds the worker's mutex

  // Conversion driver and converting.
  int16_t nInsBunsetsu = 0, nInsHyoki = 0;
  uint8_t fTypoApplied = 0;
  uint8_t fQuietDisplay = 0;
  uint16_t fDicSetReload = 0, fDicSetRecheck = 0, fDicSetFlushed = 0;
  uint16_t fAllCandRequest = 0, fListForced = 0;
  uint8_t fCandListShown = 0;
  uint16_t hostSetIndex = 0, hostIndex = 0;
  // History completion.
  std::unique_ptr<core::CDecisionCursor> pHistCursor1, pHistCursor2;
  std::unique_ptr<CYomiList> pDeletedCands;
  std::unique_ptr<CDeletedCandsView> pDeletedView;
  std::unique_ptr<core::CHistoryCandFinder> pHistFinder;
  int16_t awHistCandRec[100] = {};
  // Word deletion.
  uint8_t abDelReading[201] = {};
  char16_t wDelWord[65] = {};
  uint32_t fDelFromHistory = 0;
  // Reconversion.
  uint32_t fReconvModeSwitched = 0;
  uint8_t savedAccentState = 0;
  int16_t reconvYomiLen = 0, reconvHyokiLen = 0;
  uint8_t reconvYomi[200] = {};
  char16_t reconvHyoki[100] = {};
  int16_t followYomiLen = 0, followHyokiLen = 0;
  uint8_t followYomi[61] = {};
  char16_t followHyoki[81] = {};
  int16_t reconvKeepUnits = 0;  // text length of the reconverted candidate for later rebuilds
  // ===========================================================================================

  // The incoming value of the command being dispatched (+256 is cleared before a handler runs,
  // so a handler that writes nothing answers 0).
  int16_t inValue_ = 0;
  int lastCode_ = 0;  // the code being dispatched (handlers shared by several codes read it)
  int selfDepth_ = 0;  // commands the instance is sending to itself

  // -------------------------------------------------------------------------------------------
  // Owned objects.
  CHenkanContext* pContext = nullptr;
  dic::DICENGINE* pDicEngine = nullptr;
  std::unique_ptr<CDicExportLink> pDicLink;
  CBunsetsuChecker* pChecker = nullptr;
  CHenkanEngine* pEngine = nullptr;
  CRomajiCollectTable* pRomajiTable = nullptr;
  CESHAREDDATA* pShared = nullptr;
  platform::SharedMemory* pSharedMap = nullptr;
  uint32_t fSharedMapped = 0;
  int keyboardType = 0;

  // States and modes.
  int16_t ceState = kStateOff;
  int16_t ceSubState = 0;
  uint8_t inputMode = kModeNone;
  uint8_t hankakuMode = 0;
  uint8_t fixedKind = 0;
  uint8_t fAlphaInput = 0;
  uint16_t fFilterOpen = 0;
  uint16_t fEngineOn = 0;
  uint16_t fCurSetOn = 0;
  int16_t okuriMode = 0;
  uint8_t codeSystem = 0;    // 0 JIS, 1 Shift-JIS, 2 kuten
  uint8_t kutoutenMode = 0;
  uint8_t accentState = 0;   // pending dead key; 0x80 accent composition off
  uint8_t savedCharKind = 0;
  uint8_t lastKanaKind = 0;
  uint8_t lastFixedKanaKind = 0;
  uint8_t savedFixedKind = 0;
  uint8_t fTempAlnum = 0;
  uint8_t fTempAlnumUpper = 0;
  uint8_t symOrigin = 0;
  uint8_t fModeSwitch12 = 0;  // a switch between kanji and half-width mode: only the mode text
  int16_t codeDigitCount = 0;

  // Options.
  uint8_t optSpaceKey = 0;
  uint8_t optRomajiRecover = 0;
  uint8_t optLookahead = 0;
  uint8_t optAutoCommit = 0;
  uint8_t optCandEndNotice = 0;
  uint8_t optErrorMessage = 0;
  uint8_t optErrorBeep = 0;
  uint8_t optAutoKanaLock = 0;
  uint8_t optHankakuKanaLock = 0;
  uint8_t optKanaLockKanaKey = 0;
  uint8_t optSpaceZenkaku = 0;
  uint8_t optFixedInputCommit = 0;
  uint8_t optShiftSpaceZenkaku = 0;
  uint16_t optCandListAfter = 0;
  uint16_t optAutoReplace = 0;
  uint16_t optCommentPos = 0;
  uint16_t optKutoutenConv = 0;
  uint16_t optKutoutenConvKind = 0;
  uint16_t optTenkeyHankaku = 0;
  uint16_t optShiftAlpha = 0;
  uint16_t optEisuuTarget = 0;
  uint16_t optUrlTrigger = 0;
  uint32_t fUseThread = 0;
  uint16_t optVerticalKeys = 0;
  uint16_t fAltKeyTable = 0;
  uint16_t toolEnableBits = 0;
  uint8_t fModeKeys = 0;
  uint8_t fHankakuEnabled = 0;
  int16_t awSlotA[4] = {};
  int16_t awSlotB[4] = {};
  uint8_t abFuncEnabled[32] = {};
  uint16_t postKeyWord = 0;
  uint16_t hostPrefA = 0, hostPrefB = 0, hostPrefC = 0;
  uint8_t flagByte1158 = 0;  // bit 0x2: one more byte of input allowed
  uint8_t flagByte1281 = 0;
  // Which mouse actions on the composition are allowed (per instance: instances of one process
  // run on different threads).
  uint64_t mouseEnableMask = 0;

  // Requests of the key step.
  uint16_t resultKind = 0;
  uint16_t specialRequest = kNoRequest;
  uint16_t savedRequest = kNoRequest;
  uint8_t fCtrlRequest = 0;
  uint8_t ctrlRequestNo = 0;
  uint16_t toolRequestNo = 0;
  uint16_t kanaLockRequest = 0;
  uint16_t beepRequest = 0;
  uint16_t slotKeyRequest = 0;
  uint16_t fLiteralChar = 0;
  uint16_t fNotice = 0;
  int16_t pendingError = -1;

  // Input limits.
  int16_t maxInputChars = 0;
  int16_t optInputChars = 0;
  int16_t maxCompLen = 0;
  int16_t maxCompBytes = 0;
  int16_t nPendMax = 0;

  // Display area: the composition as built (UTF-16 with one attribute byte per byte), as last
  // reported, the mode text and the guide line.
  uint16_t changeFlags = 0;
  char16_t wComp[kCompBytes / 2 + 1] = {};
  uint8_t abCompAttr[kCompBytes] = {};
  int16_t nCompBytes = 0;
  int16_t nCompCursor = 0;     // bytes
  int16_t nChangePos = -1;     // bytes; -1 = none recorded
  uint16_t atEndWord = 0;
  uint8_t fBuildValid = 0;
  uint8_t fKeepBuild = 0;
  uint8_t fNoBuild = 0;
  uint8_t fListPending = 0;
  uint8_t fGuideBlankPending = 0;
  int16_t lastBuildSubState = 0;
  char16_t wRepComp[kCompBytes / 2 + 1] = {};
  uint8_t abRepAttr[kCompBytes] = {};
  uint16_t awRepAttr16[kCompBytes / 2 + 1] = {};
  int16_t nRepBytes = 0;
  char16_t wModeText[kModeTextUnits + 1] = {};
  uint16_t awModeAttr[kModeTextUnits + 1] = {};
  uint16_t nModeTextLen = 0;
  char16_t wGuide[kGuideUnits + 1] = {};
  uint8_t abGuideAttr[2 * kGuideUnits] = {};
  uint16_t awGuideAttr16[kGuideUnits + 1] = {};
  uint16_t nGuideUnits = 0;    // length written
  uint16_t nGuideReport = 0;   // length reported (0 unless the guide changed)
  uint16_t guideOwner = 0;     // blanking width in cells, bit 15 = stays until the next key
  GUIDEREC guideRec = {};
  uint16_t msgKind = 0, msgFlags = 0;
  char16_t wMsgText[kGuideUnits + 1] = {};
  uint16_t nMsgLen = 0;
  int16_t commentWinLen = 0;
  int16_t guideBlankWidth = 0, guideBlankWidth2 = 0;
  int16_t msgColumn = 0;
  int16_t nPageWidth = 0, nPageItems = 0;
  int16_t codeGuideLayout[4] = {};
  int16_t symRowSize = 0;
  uint16_t symCode = 0;
  uint16_t symStartCode = 0;
  int16_t symListPos[2] = {};
  uint16_t lastKeyStateIndex = 0xFFFF;
  // Reported clause tables and result arrays.
  int32_t aCompClause[102] = {};
  int16_t nCompClauses = 0;
  int32_t aYomiClause[102] = {};
  uint8_t abYomiReportAttr[kCompBytes + 1] = {};
  int32_t aResultClause[102] = {};
  int32_t aResultYomiClause[102] = {};
  uint16_t awResultAttr[102] = {};

  // Command-start state of the pipeline.
  struct {
    uint8_t inputMode;
    uint16_t request;
    int16_t state, subState;
    uint16_t guideOwner;
    uint32_t guideKinds;
    int16_t histClauseState;
    uint16_t histAdded;
    uint16_t notice;
    bool armed;
  } start_ = {};
  CECMDPARAM selfCmd = {};

  // Comment marks.
  char16_t wCommentOpen[kMarkUnits + 1] = {};
  char16_t wCommentClose[kMarkUnits + 1] = {};
  char16_t wCommentMark[kMarkUnits + 1] = {};
  int16_t nCommentOpen = 0, nCommentClose = 0, nCommentMark = 0;

  // Working members of the editing operations used by the services here.
  uint8_t abPendKeys[101] = {};
  uint8_t abPendAttr[101] = {};
  uint8_t abPendAttr2[101] = {};
  int16_t nPendLen = 0;
  int16_t nPendCursor = 0;
  uint16_t pendFlags = 0;       // 0x10: pending keys shown with the typed-kind attribute
  int16_t nCursor = 0;          // reading cursor
  int16_t nUndoKind = 0;
  uint16_t fUndoOffered = 0, fUndoComplete = 0;
  uint16_t fFollowText = 0;
  int16_t nSortKind = 0;
  uint16_t fReconverting = 0, reconvTextWord = 0;
  uint16_t histRequestKind = 0;
  uint16_t fHistReady = 0;
  uint16_t fHistAdded = 0;
  uint16_t nExampleWinReq = 0, nExampleWinState = 0;
  uint16_t fRebuildDisplay = 0;
  uint16_t fCandWinRefresh = 0;
  uint16_t fConvModeForced = 0;
  int16_t savedConvMode = 0;
  int16_t nCandIndex = 0, nCandCount = 0, nPageFirst = 0, nPageEnd = 0;
  int16_t fReviewBoundary = 0;
  int16_t nLearnFlags = 0, nFirstYomiEnd = 0;
  uint8_t bFirstClassA = 0, bFirstClassB = 0;
  int16_t firstWords[2] = {};
  uint8_t bLearnJoinKind = 0, bLearnKind = 0;
  int16_t nKindBase = 0;
  int16_t editWord = 0;
  uint16_t checkerState = 0;
  uint16_t histCompletionWord = 1;
  uint16_t nCompletionFit = 0;
  char16_t wHistText[101] = {};
  static constexpr int kPredictionUnits = 80;
  static constexpr uint16_t kHistPredict = 7;  // the history request of the prediction
  char16_t wPrediction[101] = {};
  int32_t nPredictionLen = 0;

  // ===========================================================================================
  // Key editing: the key commands, the key functions and the editing operations they run.
  // -------------------------------------------------------------------------------------------
  // Key commands by engine state (ce_key_commands.cpp).
  void CeProcessKey(CECMDPARAM* p);
  int CeModeKey(uint16_t key) const;
  int CeModeOperation(int func);
  int CeEnterMode(uint8_t mode);
  bool bMayLeaveMode() const;
  void CeLeaveInput();
  void CeOffStateKey(CECMDPARAM* p);
  void CeKeyStep(CECMDPARAM* p);
  void CeKeyByState();
  void RouteByState();
  void CeFillResultString(CECMDPARAM* p, int kind, bool followUp, int rerunKind);
  void CeResultFollowUp(CECMDPARAM* p);
  void ReportToolRequest(CECMDPARAM* p);
  void GiveRequestCharBack(CECMDPARAM* p);

  // Key functions and their dispatcher (ce_key_functions.cpp).
  int nKeyToFunction(uint16_t key);
  void PreKeyStep();
  void BeginKeyFunction();
  void EndKeyFunction();
  void TypeCharacterStep();
  void CeExecKeyFunction();
  void KeepTempDicSet() { fTempDicSet = fTempDicSetPrev; }
  int KindBit(int kind) const;
  // The kind a typed character takes: the fixed kind with 0x10, else the input character kind.
  int EffectiveKind() const;

  // Typing characters into the composition (ce_typing.cpp).
  void StartComposition();
  void InputCharacter();
  // Whether a typed character goes to the application instead of starting a composition.
  bool bCharPassesThrough(uint16_t key) const;
  void TypePendingChar();
  // A digit in the shown candidate list chooses that candidate of the page: true when it did.
  bool bSelectCandidateByDigit();
  bool bInputFull() const;
  void ConvertPending(uint16_t countWord);
  void FlushPending();
  void FlushPendingAtCursor();
  void InsertPendingLiterally(int from, int count);
  void CharacterRequest();
  void ReturnCharacter(char16_t ch);
  bool bTempAlnumStep(uint8_t ch, bool shift);
  void EndTempAlnum();
  void FixedInputCommit();
  bool bPunctuationTrigger(uint8_t ch) const;
  void ConvertAtPunctuation();
  void LookaheadStep();
  void SetSubStateFromCount();
  void ClearPrediction();
  void DropPrediction();
  int nPredict();
  // Posts the request for the history blocks after a stored character.
  void RequestPrediction();
  // The end step's prediction refresh: recomputed in the typing state, else dropped.
  void RefreshPrediction();
  void InputCharacterBody();

  // Reading buffer primitives (ce_reading.cpp).
  int nPrevCharStart(int pos) const;
  int nNextCharStart(int pos) const;
  int nKeyIndexAt(int pos) const;
  void MoveReading(int to, int from, int count);
  void MovePending(int to, int from, int count);
  bool bInsertReading(int yomiLen, int keyLen, const uint8_t* yomi, const uint8_t* attr,
                      const uint8_t* attr2, const uint8_t* keys, const int16_t* map);
  bool bDeleteReadingRange(int start, int end);
  // Takes reading [start, end) and typed keys [keyStart, keyEnd) out; the cursor stays.
  void RemoveReadingSpan(int start, int end, int keyStart, int keyEnd);
  int nFitComposition(int type);
  int nCommentWidth(int first, int end) const;
  void RecheckClauses(int first, int end);
  int nCandTextOffset(int index) const;
  int nYomiPosAtWidth(int start, int count, int width) const;

  // Cursor movement and deletion in the reading (ce_cursor.cpp).
  int nFindUnitEdge(int direction, int pos) const;
  int nReopenUnit();
  void DeleteAtCursor();
  int nCutConversion(int pos);
  void FnCursorEnd();
  void FnCursorStart();
  void FnCursorForward();
  void FnCursorBack();
  void FnDeleteBefore();
  void FnDeleteAt();
  void FnEndTempAlnum();
  int nRecoverLeadingLetter();
  void ClearInput();

  // Committing (ce_commit.cpp) and result assembly, learning hand-over, clause marks
  // (ce_result.cpp).
  void CommitAll();
  void CommitUpTo(int n);
  void CommitFirstClauses(int n);
  void CommitReadingPrefix(int n);
  void FixClausesUpTo(int target);
  void UnfixClausesFrom(int index);
  // noted: the result went through the core's commit, which has fed the recent phrases and the
  // topic statistics already.
  void FinishResult(bool noted = false);
  void AssembleResult(int learnCount);
  void OneSoundCommit();
  void RemoveFocusClause();
  void DeleteAll();
  void CommitPrediction();
  bool bCommitAsClause(bool kanaForm);
  void ResetClauseMarks(CHenkanContext& ctx) override;
  void ResetClauseMarksAll(bool keepRecords);
  // The first n clauses leave through the core's commit (learning the first learnCount), and the
  // instance's own records of the result follow.
  void CommitToResult(int n, int learnCount);
  void Accumulate();
  // Both set the learning marks and answer how many clauses the commit is to learn.
  int LearnAllClauses();
  int LearnMarksOnLeave(int n, bool fixOnly);
  void UpdateMarksOnUnfix(int index, int unfix);
  void MarkFocusClause(int second);
  bool bLearnKindTest();
  bool bJoinTest(int second);
  void JoinHandling(int flag);
  void MakePlainClause(int i);
  void MakePlainClauseFull(int i);
  void MakeKindClause(int i);
  void MarkResultPlain(int i);
  void SetClauseDigitClass(core::BUNSETSUREC& rec, const uint8_t* yomi, int len);
  void ResetEngineAt(int clause);
  void ApplyCandidateRecord(int index);
  void SetResultFromText(const char16_t* text, int units, const uint8_t* yomi, int yomiLen,
                         const uint8_t* attr);
  void LoadCommittedClause();

  // Commit undo, commit repeat, replacing the reading (ce_undo.cpp); reading character
  // replacement (ce_replace.cpp).
  void SaveUndoSnapshot();
  void UndoCommit();
  void RepeatCommit();
  void ResumeRepeat();
  void ReinsertResult();
  void ReplaceReadingChars(int kind);
  bool bInstallReplacedReading(int start, int end, int newLen, const uint8_t* yomi,
                               const uint8_t* attr, const uint8_t* attr2, const int16_t* map);
  void EditRange(int* end, int* cursor);
  int nReplaceRomajiChars(int kind, int len, int cursor, int room, uint8_t* yomiOut,
                          uint8_t* attrOut, uint8_t* keyAttrOut, int16_t* mapOut, int* lenOut,
                          int* cursorOut);

  // Leaving conversion, one-character commits, clause removal (ce_leave.cpp).
  int ReturnToInput(int merge);
  void CommitOneCharPrepare();
  void DropFirstWrittenChar();
  void SettleAfterDroppedChar();
  // The one-character commits: which 1 the first, 2 the last written character of the
  // conversion.
  void CommitOneCharOfConversion(int which);
  void CommitLastCharPrepare();
  void DropLastWrittenChar();
  void RemoveClause(int i);
  void FnDeleteConverted();
  void FnOneSoundConverted();
  void FnOneCharCommit(int which);
  void FnJumpToInputError();
  void RemoveFirstClauseArrays();

  // Converting the reading to a character kind (ce_kind.cpp).
  int nKindConvert(int type);
  int nApplyKind(int type);
  int nBuildClauseText(int type);
  void InstallClauseText(int type, const char16_t* text, int units);
  void EnterPartialKind();
  int nDropLeadingClauses(int b);
  void MoveKindEnd(int direction);
  void MoveKindEndByUnit(int direction);
  void FnKindCycle(int func);
  void RefreshEditClause();
  void LoadClauseAnnotation(int flag);

  // Mode, character-kind and menu key functions (ce_mode_functions.cpp).
  void SetCharKind(uint8_t kind);
  void SetFixedKind(uint8_t kind);
  void SetKanjiInputMode(uint8_t mode);
  void SetHankakuMode(uint8_t mode);
  void EndAlphaInput(bool restore);
  void FnCharKind(int func);
  void FnModeFunction(int func);
  void FnMenuRequest(int func);
  void CeKanaLockKey(int func);

  // Character kind, width and text conversion commands (ce_text_commands.cpp).
  int CmdCharKindIndex(CECMDPARAM* p);
  int CmdFixedInput(CECMDPARAM* p);
  int CmdAlphaInput(CECMDPARAM* p);
  int CmdHankakuEnable(CECMDPARAM* p);
  int CmdHankakuMode(CECMDPARAM* p);
  int CmdHankakuModeSwitch(CECMDPARAM* p);
  int CmdYomiToKana(CECMDPARAM* p);
  int CmdYomiToWide(CECMDPARAM* p);
  int CmdWidthText(CECMDPARAM* p);
  int CmdWideToYomi(CECMDPARAM* p);
  int CmdClassifyChars(CECMDPARAM* p);
  int CmdConvertCase(CECMDPARAM* p);
  int CmdNumberNotation(CECMDPARAM* p);
  void SettleKindChange(uint8_t oldEffective, uint8_t newEffective);
  // The attributes of count reading bytes from start as the display shows them: marked for the
  // user's width settings when those apply to characters being typed (into buf), else the
  // reading's own.
  const uint8_t* DisplayAttrs(int start, int count, uint8_t* buf) const;
  int nMarkWidthChanges(int count, const uint8_t* yomi, const uint8_t* attr, const uint8_t* attr2,
                        const uint8_t* keys, const int16_t* map, uint8_t* attrOut,
                        bool literals) const;

  // Code input and symbol input (ce_code_input.cpp).
  void CodeInputKey(CECMDPARAM* p);
  void CodeInputEnter(uint8_t mode);
  void CodeInputLeave();
  int CodeInputBusy() const;
  void CodeDigitKey(int func, uint8_t ch);
  void SymbolTableKey(int func);
  void DrawCodeLine();
  void DrawSymbolRow();
  void BuildSymbolRow(uint16_t start, int direction);
  int CmdCodeSystem(CECMDPARAM* p);
  int CmdCodeListPos(CECMDPARAM* p);
  int CmdCodeCurrent(CECMDPARAM* p);

  // Composition set by the host (ce_set_composition.cpp).
  int CmdSetCompStr(CECMDPARAM* p);

  // Mouse operations (ce_mouse.cpp) and accent composition keys (ce_accent.cpp).
  void TakeMouseEvent(CECMDPARAM* p);
  void OnMouse();
  int nClauseAtColumn(int column) const;
  void RunMouseAction(int action);
  void FnMouseCursor();
  void FnMouseFocus();
  void FnMouseKindEnd();
  bool bAccentKey() const;
  char16_t wComposeAccent();

  // The conversion side as the key dispatcher, the mouse and the host's composition reach it
  // (ce_convert.cpp).
  void MoveFocus(int target);
  void ResizeFocusClause(int end);
  void FnConversionSide(int func);

  // Passes of the conversion core that the commit and edit operations hand clauses to
  // (ce_core_calls.cpp).
  void CoreProofread(int type, int clause);
  void CoreRecheckClause(int clause);
  void CoreCheckClause(int clause, const char16_t* replacement);
  void CoreCheckAll();
  void CoreUpdateSentenceStats();

  // Key editing state ---------------------------------------------------------------------------
  // The key being processed.
  int16_t nPendingFunc = -2;
  uint16_t wKeyCode = 0;
  uint16_t wTypedKeyCode = 0;
  uint16_t wSavedKeyCode = 0;
  int16_t fKeypadChar = 0, fAlphaChar = 0, fRequestChar = 0;
  uint8_t fTempDicSet = 0, fTempDicSetPrev = 0;
  int16_t fRadicalMode = 0;
  // Typing.
  int16_t fRerunChar = 0, fRerunKey = 0;
  uint8_t fTailUpdateOK = 0;
  int16_t fSingleResult = 0;     // a character collected while the key runs a second time
  uint8_t bSingleByte = 0;
  char16_t wSingleChar = 0;
  int16_t fSingleUnit = 0;       // the result area holds one character given back
  uint16_t wRequestChar = 0;
  int16_t fRequestFlag = 0;
  int16_t fCursorMoved = 0;
  int16_t fTempAlnumCount = 0;
  // Committing.
  int16_t nResultLen = 0;
  int16_t nResultYomi = 0;       // at most 60
  int16_t nResultClauses = 0;
  int16_t nClauseTotal = 0, nYomiTotal = 0, nKeyTotal = 0, nWrittenTotal = 0;
  uint8_t bResultFirstAttr = 0;
  int16_t awResultMap[201] = {};  // key index of each result reading byte, -1 inside
  uint8_t oneCharCommit = 0;
  uint8_t commitEndFlags = 0;
  int16_t fClauseResized = 0;
  int16_t nFirstYomiEndPrev = 0;
  uint8_t bFirstClassAPrev = 0, bFirstClassBPrev = 0;
  // Annotation of the last committed clause (the next analysis reads it).
  struct {
    uint8_t kind, flags;
    uint8_t start1, len1, start2, len2;
    uint8_t text[200];
  } lastAnno = {};
  // Commit undo snapshot.
  struct {
    int16_t clauses, hyokiLen, keyLen, subState, cursorMoved, stepPos, stepMark;
    int16_t yomiTotal, fixedHyoki, fixedYomi, fixedKeys, focus;
    char16_t firstUnit;
  } undo = {};
  // Kind conversion.
  int16_t nKindLast = 0, nKindBeforeHalf = 0;
  uint8_t fKindPartial = 0;
  int16_t nKindPartEnd = 0, nKindHyokiLen = 0;
  uint8_t nKindCaseStep = 0;
  int16_t nKindEndColumnBytes = 0;  // display byte offset of the converted part's last character
  // Code and symbol input.
  uint8_t codeDigits[6] = {};
  int16_t codeDigitsNeeded = 4;
  int16_t symPos = 0, symDrawnPos = 0, symRowLen = 0;
  uint16_t symRow[16] = {};
  uint16_t codeExit = 0;
  uint16_t symEnterCommitted = 0;
  uint16_t fSymGaveChar = 0;
  // Mouse.
  struct {
    uint16_t code, area, column, word4;
    uint16_t prevArea, prevColumn, prevWord4;
    int16_t focus;
  } mouse = {};
  uint16_t fDoubleClickSeen = 0;
  int16_t mouseClause = -1;
};

// Unmaps and closes the shared tables, or frees the private copy.
void ReleaseSharedData(CCeInstance* ce);

// The open/close hook of the state filter (this module's answers 0).
int CeOpenHook(int code, CECMDPARAM* p);
// Whether this process can create threads.
int CeThreadsUsable();

}  // namespace ovra::ce
