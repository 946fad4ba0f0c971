// CWinUICtrlr: the per-call controller of one input context. Every entry point, the guide timer,
// the private escapes and the UI windows build one for the context they work on, act through its
// slots and destroy it before they return. It locks the context and its five memory blocks for
// exactly that time, records every visible change as a bit of its change-flag word, and when it
// is destroyed turns the bits into the IME messages the application and the UI window must see
// (at most 85 per controller), in one fixed order.
//
// The context is reached through an IImcPort, so the same controller runs over IMM32 in the
// module and over heap blocks in the native tests.
#pragma once

#include <cstdint>

#include "common/imc_blocks.h"
#include "common/settings_block.h"
#include "ime/imm/imc_port.h"
#include "ime/imm/ui_ctrlr.h"

namespace ovra::imm {

class CContext;

// Message buffer capacity a controller makes sure of (TRANSMSG entries).
constexpr uint32_t kMsgBufEntries = 85;

class CWinUICtrlr : public virtual CUICtrlr {
 public:
  // Locks the context (and, with create, sizes and initialises its blocks and makes its
  // conversion context). A failure throws a new CWinUICError, or with noThrow leaves the
  // controller unconstructed.
  CWinUICtrlr(IImcPort& port, ImcHandle himc, bool noThrow, bool create);
  // The same on the process's default port.
  CWinUICtrlr(ImcHandle himc, bool noThrow, bool create);
  ~CWinUICtrlr() override;
  CWinUICtrlr(const CWinUICtrlr&) = delete;
  CWinUICtrlr& operator=(const CWinUICtrlr&) = delete;

  bool IsConstructed() const { return constructed_; }

  // Turns the pending change flags into messages: into the caller's list (returns how many;
  // when they do not fit there, all go to the context's message buffer and the count is
  // returned, above the list's size, as the Input Method Manager expects) or, without a list,
  // to the context's message buffer and ImmGenerateMessage (returns 0).
  uint32_t GenerateMessages(IMCTRANSMSGLIST* list = nullptr);
  // Appends one message; dropped when the list is full or while the context is generating.
  void PutMessage(uint32_t msg, uintptr_t wParam, intptr_t lParam);

  // Teardown on deselection: deletes the conversion context and the history views, clears
  // the pending notice and the product tag, and marks the controller unconstructed.
  void ReleaseContextData();
  // The font check of construction (also on IMC_SETCOMPOSITIONFONT).
  void CheckFont();
  // Binds the context's history views to the rings of the settings block now in use (after
  // the process moved to a private copy of the block).
  void RebindHistoryViews();

  IImcPort& Port() const { return port_; }
  ImcHandle Handle() const { return himc_; }
  IMCCONTEXT* Context() const { return imc_; }
  IMCPRIVATE* Private() const { return priv_; }
  uint8_t* CompBlock() const { return comp_; }
  uint8_t* CandBlock() const { return cand_; }
  uint32_t CandBlockSize() const { return candSize_; }
  uint8_t* GuideBlock() const { return guide_; }
  CContext* ConvContext() const;
  SETTINGSBLOCK* Settings() const { return settings_; }
  bool Wide() const { return wide_; }
  uint32_t MsgCapacity() const { return msgCapacity_; }
  uint32_t Flags() const { return flags_; }
  void Raise(uint32_t bits) { flags_ |= bits; }

  // --- Mode mirroring ---
  void SetInputMode(int mode) override;
  void SetCharKind(int kind) override;
  void SetConvMode(int mode) override;
  void SetPunctModeFlag(bool flag) override;
  void SetPunctStyle(int value) override;
  void SetHalfWidthMode(int value) override;
  void SetAccentKind(int value) override;
  void SetKanaInput(bool kana) override;
  void SetColloquial(bool flag) override;
  void SetOkurigana(int value) override;
  void SetCodeSystem(int value) override;
  void SetDicSetEnabled(int value) override;
  void SetCompoundDetail(int value) override;
  void SetDefaultMark(int value) override;
  void SetCurrentMark(int value) override;
  void SetCommentArea(const void* area) override;
  void SetKeyState(int index) override;
  void SetEngineState(int state) override;
  void SaveFlags() override { savedFlags_ = flags_; }
  void RestoreFlags() override { flags_ = savedFlags_; }

  // --- Composition and candidates ---
  void SetCompStr(CCompStrUpdate& update) override;
  bool OpenCandList(bool allCandidates, bool clearFlag, CCandidateSet& source,
                    int selection) override;
  void CloseCandList() override;
  void HideCandSelection() override;
  void ShowCandSelection(int index) override;
  bool RefreshCandList(CCandidateSet& source, int selection) override;
  void SelectCand(int index) override;
  bool bSetCandPageSize(int size) override;
  bool bSetCandPageStart(int start) override;
  void GetCandPageGeometry(int* pageSize, int* columns) override;
  void SetCandWindowFlag(bool flag) override;
  bool bGetCandWindowFlag() override;

  // --- Guide line, result, keys and Kana lock ---
  void ShowTimedGuide(int level, int index, CDualString& text, CGuideComment& source) override;
  void ShowInfoGuide(CDualCompStr& text, CGuideComment& source) override;
  void SetResultStr(CResultStrUpdate& update) override;
  void UndoResult(int count, bool optional) override;
  void PostKey(const CKeyEvent& event) override;
  void PostBackspace() override;
  void PostReturn() override;
  void Beep() override;
  bool bGetKanaLock() override;
  void SetKanaLock(bool on) override;
  void RequestKanaLock(bool on) override;

  // --- User-interface requests ---
  void RequestUI1() override { RequestUI(1); }
  void RequestUI2() override { RequestUI(2); }
  void RequestUI3() override;
  void RequestUI5() override { RequestUI(5); }
  void RequestUI8() override;
  void RequestUI6() override { RequestUI(6); }
  void RequestUI4() override { RequestUI(4); }
  void RequestUI11() override { RequestUI(11); }
  void RequestUI9() override { RequestUI(9); }
  void RequestUI10() override { RequestUI(10); }
  void RequestUI20() override { RequestUI(20); }
  void RequestUI21() override { RequestUI(21); }
  void RequestUI16() override { RequestUI(16); }
  void RequestUI17() override { RequestUI(17); }
  void RequestUI18() override { RequestUI(18); }
  void RequestUI24() override { RequestUI(24); }
  void RequestUI25() override { RequestUI(25); }
  void RequestUI27() override { RequestUI(27); }
  void RequestUI22() override { RequestUI(22); }
  void RequestUI19() override { RequestUI(19); }
  void RequestUI26() override { RequestUI(26); }

  // --- Companions, documents and history ---
  void ShowWordForDelete(CDualString& word, int length, int flag) override;
  void RequestUI14() override { RequestUI(14); }
  void OpenProperties() override;
  void OpenDicSettings() override;
  void OpenWordRegistration() override;
  void ShowHelp() override;
  void OpenHomePage() override;
  void StartDictUtility() override;
  void StartCharPalette() override;
  void StartStringBox() override;
  void RequestMacro(int number) override;
  void RequestUI28() override { RequestUI(28); }
  void StartAiTrainer() override;
  void OpenDocument(const char16_t* text, int length) override;
  bool bOpenIfClosed() override;
  intptr_t nRequestReconvert(IMCRECONVERTSTRING* request) override;
  bool bConfirmReconvert(IMCRECONVERTSTRING* request) override;
  void ResetHistorySources() override;
  intptr_t nRequestDocFeed(IMCRECONVERTSTRING* request) override;
  bool bReserved84() override { return false; }
  void SetLoneShift(bool on) override;
  bool bSetNotice(const char16_t* text) override;
  void RaiseNotice() override { Raise(chg::kNotice); }
  void ShowNotice() override {}
  void AddHistoryResult(const ce::CECMDPARAM& result) override;
  void AddHistoryResult2(const ce::CECMDPARAM& result) override;
  void ResetHistorySource2() override;
  void AddHistoryText(const char16_t* text, int length) override;
  DECISIONHIST* pCopyHistory1() override;
  DECISIONHIST* pCopyHistory2() override;

 private:
  void Construct(bool create);
  [[noreturn]] void FailThrow();
  bool Fail();
  void InitPrivate();
  void InitCompBlock();
  void InitCandBlock();
  void Unlock();
  void RequestUI(int number);
  void SetConversionWord(uint32_t clear, uint32_t set);
  uint32_t CompositionPartFlags(bool withResult) const;
  void EmitMessages(IMCTRANSMSG* out, uint32_t limit);
  bool BuildCandList(CCandidateSet& source, int selection, bool afresh, bool allCandidates);
  bool GrowCandBlock(uint32_t count, uint32_t budget);
  void ResetCandList();
  bool StartCompanion(const char* program, const char* args, const char* title);
  bool HistoryOn() const;

  IImcPort& port_;
  bool constructed_ = false;
  bool noThrow_ = false;
  bool creating_ = false;
  ImcHandle himc_ = nullptr;
  IMCCONTEXT* imc_ = nullptr;
  IMCPRIVATE* priv_ = nullptr;
  uint8_t* comp_ = nullptr;
  uint8_t* cand_ = nullptr;
  uint32_t candSize_ = 0;
  uint8_t* guide_ = nullptr;
  IMCTRANSMSG* msgBuf_ = nullptr;
  uint32_t msgCapacity_ = 0;
  uint32_t flags_ = 0;
  uint32_t savedFlags_ = 0;
  IMCTRANSMSG* msgCursor_ = nullptr;
  uint32_t msgLimit_ = 0;
  uint32_t msgCount_ = 0;
  int32_t leastWideDelta_ = 2147483647;
  int32_t leastDelta_ = 2147483647;
  bool wide_ = false;
  SETTINGSBLOCK* settings_ = nullptr;
  // Handles as locked (a resize may change them).
  ImccHandle hPrivate_ = nullptr, hComp_ = nullptr, hCand_ = nullptr, hGuide_ = nullptr,
             hMsg_ = nullptr;
};

// The candidate title the candidate window shows (16 bytes, multibyte, zero-padded).
const char* CandidateLabel();

}  // namespace ovra::imm
