// CContext: the conversion context of one input context, its only road to the conversion
// engine. Each operation fills a 352-byte command block, sends one engine command through the
// process's engine command function and, when asked, applies the filled block to the
// controller of the current call (CLocalContext::ApplyEngineResult).
//
// The UI windows reach the context through the address kept in IMCPRIVATE +672, as a
// CUiContextQueries (the key-function queries they need), which is this class's first base.
#pragma once

#include <cstdint>
#include <vector>

#include "common/imc_blocks.h"
#include "ime/ce/ce_api.h"
#include "ime/imm/candidate_set.h"
#include "ime/imm/imc_types.h"

namespace ovra::imm {

class CUICtrlr;
class CKeyEvent;
class CMouseEvent;
class CLocalEngine;

class CContext : public CUiContextQueries {
 public:
  ~CContext() override = default;

  virtual bool bIsOnOffKey(const CKeyEvent& event) = 0;                                // 1
  virtual bool bTestKey(const CKeyEvent& event) = 0;                                   // 2
  virtual bool bProcessKey(CKeyEvent& event, CUICtrlr* c, bool apply) = 0;             // 3
  virtual bool bProcessMouse(const CMouseEvent& event, CUICtrlr* c, bool apply) = 0;   // 4
  virtual bool bIsFunctionKey(int function, const CKeyEvent& event) = 0;               // 5
  virtual bool bIsFunctionKeyAnyState(int function, const CKeyEvent& event) = 0;       // 6
  virtual bool bSetOpen(bool open, CUICtrlr* c, bool apply) = 0;                       // 7
  virtual bool bSetInputMode(int mode, CUICtrlr* c, bool apply) = 0;                   // 8
  virtual bool bSetCharKind(int kind, CUICtrlr* c, bool apply) = 0;                    // 9
  virtual bool bSetConvMode(int mode, CUICtrlr* c, bool apply) = 0;                    // 10
  virtual bool bSetPunctMode(bool on, CUICtrlr* c, bool apply) = 0;                    // 11
  virtual bool bSetHalfWidthKind(int kind, CUICtrlr* c, bool apply) = 0;               // 12
  virtual bool bSetKanaInput(bool kana, CUICtrlr* c, bool apply) = 0;                  // 13
  virtual bool bSetColloquial(bool on, CUICtrlr* c, bool apply) = 0;                   // 14
  virtual bool bSetOkurigana(int mode, CUICtrlr* c, bool apply) = 0;                   // 15
  virtual bool bSetCodeSystem(int system, CUICtrlr* c, bool apply) = 0;                // 16
  virtual bool bSetBaseDicSetEnable(bool on, CUICtrlr* c, bool apply) = 0;             // 17
  virtual bool bSetCompoundDetail(int value, CUICtrlr* c, bool apply) = 0;             // 18
  virtual bool bSetKanjiInputLock(bool on, CUICtrlr* c, bool apply) = 0;               // 19
  virtual bool bSetVertical(bool vertical) = 0;                                        // 20
  virtual int nSelectBaseDicSet(int set, CUICtrlr* c, bool apply) = 0;                 // 21
  virtual bool bExecKeyFunction(int function, CUICtrlr* c, bool apply) = 0;            // 22
  virtual bool bSelectCandInPage(int position, CUICtrlr* c, bool apply) = 0;           // 23
  virtual bool bSelectCand(int index, CUICtrlr* c, bool apply) = 0;                    // 24
  virtual bool bSetCandPage(int which, int value, CUICtrlr* c) = 0;                    // 25
  virtual bool bSetValue818(int value, CUICtrlr* c, bool apply) = 0;                   // 26
  virtual bool bSetValue819(int value, CUICtrlr* c, bool apply) = 0;                   // 27
  virtual bool bSelectStringItem(int item, CUICtrlr* c, bool apply) = 0;               // 28
  virtual bool bSetValue816(int value, CUICtrlr* c, bool apply) = 0;                   // 29
  virtual bool bShowMessage(int number, CUICtrlr* c, bool apply) = 0;                  // 30
  virtual bool bSetCompStrA(uint32_t index, const void* comp, uint32_t compLen,
                            const void* read, uint32_t readLen, CUICtrlr* c, bool apply) = 0;  // 31
  virtual bool bSetCompStrW(uint32_t index, const void* comp, uint32_t compLen,
                            const void* read, uint32_t readLen, CUICtrlr* c, bool apply) = 0;  // 32
  virtual bool bQueryReconvert(IMCRECONVERTSTRING* request, CUICtrlr* c, bool apply) = 0;  // 33
  virtual bool bSetReconvert(IMCRECONVERTSTRING* request, CUICtrlr* c, bool apply) = 0;    // 34
  virtual bool bGetDocFeed() = 0;                                                      // 35
  virtual bool bSetDocFeed(bool on) = 0;                                               // 36
  virtual int32_t nReverseConversionA(const char* text, void* out, uint32_t size) = 0;     // 37
  virtual int32_t nReverseConversionW(const char16_t* text, void* out, uint32_t size) = 0;  // 38
  virtual bool bConvertString(const char* reading, int length, CDualCompStr* readingOut,
                              CDualCompStr* compOut, uint8_t* attrs) = 0;              // 39
  virtual bool bFlush() = 0;                                                           // 40
  virtual bool bIsFunctionUsable(int function) = 0;                                    // 41
  virtual uint32_t nGetFunctionKey(int function) = 0;                                  // 42
  virtual uint32_t nFindFunctionKey(int function) = 0;                                 // 43
  virtual bool bReleaseDicShared() = 0;                                                // 44
  virtual void RecheckThread() = 0;                                                    // 45
  virtual bool bPutRequest(int value, CUICtrlr* c, bool apply) = 0;                    // 46
  virtual bool bPutRequestRefresh(int value, CUICtrlr* c, bool apply) = 0;             // 47
  virtual bool GetCurrentClause(CCandidateSet& clause) = 0;                            // 48
  virtual int nGetClauseList(std::vector<CCandidateItem>& items) = 0;                  // 49
  virtual int nGetCandidateList(std::vector<CCandidateItem>& items, int* total,
                                int32_t* extra) = 0;                                   // 50
  virtual bool bRedraw(CUICtrlr* c, bool apply) = 0;                                   // 51
  virtual int nGetKanaLockState() = 0;                                                 // 52
  virtual bool bCommand(int code, ce::CECMDPARAM* block, CUICtrlr* c, bool apply) = 0;  // 53

  // What the UI windows ask (the same queries as slots 41-43).
  int nGetProp(int kf) override { return bIsFunctionUsable(kf) ? 1 : 0; }
  uint16_t pGetKeyListA(int kf) override { return uint16_t(nGetFunctionKey(kf)); }
  uint16_t pGetKeyListB(int kf) override { return uint16_t(nFindFunctionKey(kf)); }
};

// The conversion context of IMCPRIVATE +672 (null when none).
CContext* ContextOf(const IMCPRIVATE* priv);

// --- The engine command layer ---------------------------------------------------------------
// The engine command function has the shape of OVRAcmmu (ce::PFN_OVRACMMU).

// Sends one command through the current engine command function; true when it returned
// non-zero.
bool EngineCommand(int code, ce::CCeInstance* instance, ce::CECMDPARAM* block);
// Makes fn the engine command function (null restores OVRAcmmu) and returns the previous one.
ce::PFN_OVRACMMU SetEngineCommandFn(ce::PFN_OVRACMMU fn);
// An instance opened from the settings block's engine start-up region; null on failure.
ce::CCeInstance* OpenContextEngine();
bool CloseContextEngine(ce::CCeInstance* instance);
// Exchanges the key assignment, the on/off keys and the romaji table between the settings
// block and an instance.
void LoadContextTables(ce::CCeInstance* instance);

}  // namespace ovra::imm
