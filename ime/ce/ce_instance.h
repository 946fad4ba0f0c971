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
  void CeCommand(int code, CECMDPARAM* p);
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
  void CeCloseWorker();
  void CeHoldWorker();
  void CeReleaseWorker();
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
  bool bMoveFocus(int target);
  void ConvertWithDicSet(int set);
  void TakeHistoryOffer();
  void KeepTempDicSet() { fTempDicSet = 1; }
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
  int nBuildFromHistory();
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
  // The key that command 293 leaves to be typed again (0 none); the key routing takes it.
  uint16_t rerunKeyCode = 0;

  // Editing operations the conversion side calls (ce_edit_support.cpp).
  bool bUsesWorker() const;
  bool bInsertReading(int yomiLen, int keyLen, const uint8_t* yomi, const uint8_t* attr,
                      const uint8_t* attr2, const uint8_t* keys, const uint8_t* byteMap);
  void FlushPending();
  void ResetEngineAt(int clause);
  int nCutConversion(int pos);
  int ReturnToInput(int merge);
  int nDropLeadingClauses(int b);
  void RefreshEditClause();
  void FixClausesUpTo(int target);
  void UnfixClausesFrom(int index);
  int nYomiPosAtWidth(int from, int count, int budget);
  int nBuildClauseText(int type);
  void ApplyCandidateRecord(int index);
  void MakePlainClause(int i);
  void MarkFocusClause(int second);
  void BuildResult(int n);
  void Accumulate();
  int LearnResult(int count);
  void CommitAll();
  void CommitUpTo(int n);
  int16_t nResultLen = 0, nResultYomi = 0, nResultClauses = 0;
  uint16_t fClauseResized = 0;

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
  uint8_t fRadicalMode = 0;
  uint16_t fCursorMoved = 0;
  uint16_t fTempDicSet = 0, fTempDicSetPrev = 0;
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
  char16_t wPrediction[101] = {};
  int32_t nPredictionLen = 0;
};

// Unmaps and closes the shared tables, or frees the private copy.
void ReleaseSharedData(CCeInstance* ce);

// The open/close hook of the state filter (this module's answers 0).
int CeOpenHook(int code, CECMDPARAM* p);
// Whether this process can create threads.
int CeThreadsUsable();

}  // namespace ovra::ce
