// CUICtrlr: the operations of the per-call controller of one input context. Everything the
// conversion context asks of the input context goes through these slots, in this order (the
// slot numbers are the contract with the callers): mode mirroring (1-20), composition and
// candidates (21-32), guide line, result, keys and Kana lock (33-43), user-interface requests
// (44-64, 66, 76) and companions, documents and history (65-94).
#pragma once

#include <cstdint>

#include "common/decision_hist.h"
#include "ime/imm/imc_types.h"

namespace ovra::ce {
struct CECMDPARAM;
}

namespace ovra {
class CDualString;
}  // namespace ovra

namespace ovra::imm {

class CKeyEvent;
class CDualCompStr;
using ovra::CDualString;
struct CCandidateSet;
struct CCompStrUpdate;
struct CResultStrUpdate;
struct CGuideComment;

// Thrown (by pointer, newly allocated) when an input context or one of its blocks cannot be
// locked, resized or created; every caller catches it, deletes it and fails its call.
class CWinUICError {};

class CUICtrlr {
 public:
  virtual ~CUICtrlr() = default;

  // --- Mode mirroring --------------------------------------------------------------------------
  virtual void SetInputMode(int mode) = 0;                 // 1
  virtual void SetCharKind(int kind) = 0;                  // 2
  virtual void SetConvMode(int mode) = 0;                  // 3
  virtual void SetPunctModeFlag(bool flag) = 0;            // 4
  virtual void SetPunctStyle(int value) = 0;               // 5
  virtual void SetHalfWidthMode(int value) = 0;            // 6
  virtual void SetAccentKind(int value) = 0;               // 7
  virtual void SetKanaInput(bool kana) = 0;                // 8
  virtual void SetColloquial(bool flag) = 0;               // 9
  virtual void SetOkurigana(int value) = 0;                // 10
  virtual void SetCodeSystem(int value) = 0;               // 11
  virtual void SetDicSetEnabled(int value) = 0;            // 12
  virtual void SetCompoundDetail(int value) = 0;           // 13
  virtual void SetDefaultMark(int value) = 0;              // 14
  virtual void SetCurrentMark(int value) = 0;              // 15
  virtual void SetCommentArea(const void* area) = 0;       // 16
  virtual void SetKeyState(int index) = 0;                 // 17
  virtual void SetEngineState(int state) = 0;              // 18
  virtual void SaveFlags() = 0;                            // 19
  virtual void RestoreFlags() = 0;                         // 20

  // --- Composition and candidates -------------------------------------------------------------
  virtual void SetCompStr(CCompStrUpdate& update) = 0;     // 21
  virtual bool OpenCandList(bool allCandidates, bool clearFlag, CCandidateSet& source,
                            int selection) = 0;            // 22
  virtual void CloseCandList() = 0;                        // 23
  virtual void HideCandSelection() = 0;                    // 24
  virtual void ShowCandSelection(int index) = 0;           // 25
  virtual bool RefreshCandList(CCandidateSet& source, int selection) = 0;  // 26
  virtual void SelectCand(int index) = 0;                  // 27
  virtual bool bSetCandPageSize(int size) = 0;             // 28
  virtual bool bSetCandPageStart(int start) = 0;           // 29
  virtual void GetCandPageGeometry(int* pageSize, int* columns) = 0;  // 30
  virtual void SetCandWindowFlag(bool flag) = 0;           // 31
  virtual bool bGetCandWindowFlag() = 0;                   // 32

  // --- Guide line, result, keys and Kana lock -------------------------------------------------
  virtual void ShowTimedGuide(int level, int index, CDualString& text,
                              CGuideComment& source) = 0;  // 33
  virtual void ShowInfoGuide(CDualCompStr& text, CGuideComment& source) = 0;  // 34
  virtual void SetResultStr(CResultStrUpdate& update) = 0;  // 35
  virtual void UndoResult(int count, bool optional) = 0;   // 36
  virtual void PostKey(const CKeyEvent& event) = 0;        // 37
  virtual void PostBackspace() = 0;                        // 38
  virtual void PostReturn() = 0;                           // 39
  virtual void Beep() = 0;                                 // 40
  virtual bool bGetKanaLock() = 0;                         // 41
  virtual void SetKanaLock(bool on) = 0;                   // 42
  virtual void RequestKanaLock(bool on) = 0;               // 43

  // --- User-interface requests (the number each stores in UIREQ) -------------------------------
  virtual void RequestUI1() = 0;    // 44
  virtual void RequestUI2() = 0;    // 45
  virtual void RequestUI3() = 0;    // 46
  virtual void RequestUI5() = 0;    // 47
  virtual void RequestUI8() = 0;    // 48
  virtual void RequestUI6() = 0;    // 49
  virtual void RequestUI4() = 0;    // 50
  virtual void RequestUI11() = 0;   // 51
  virtual void RequestUI9() = 0;    // 52
  virtual void RequestUI10() = 0;   // 53
  virtual void RequestUI20() = 0;   // 54
  virtual void RequestUI21() = 0;   // 55
  virtual void RequestUI16() = 0;   // 56
  virtual void RequestUI17() = 0;   // 57
  virtual void RequestUI18() = 0;   // 58
  virtual void RequestUI24() = 0;   // 59
  virtual void RequestUI25() = 0;   // 60
  virtual void RequestUI27() = 0;   // 61
  virtual void RequestUI22() = 0;   // 62
  virtual void RequestUI19() = 0;   // 63
  virtual void RequestUI26() = 0;   // 64

  // --- Companions, documents and history -------------------------------------------------------
  virtual void ShowWordForDelete(CDualString& word, int length, int flag) = 0;  // 65
  virtual void RequestUI14() = 0;                          // 66
  virtual void OpenProperties() = 0;                       // 67
  virtual void OpenDicSettings() = 0;                      // 68
  virtual void OpenWordRegistration() = 0;                 // 69
  virtual void ShowHelp() = 0;                             // 70
  virtual void OpenHomePage() = 0;                         // 71
  virtual void StartDictUtility() = 0;                     // 72
  virtual void StartCharPalette() = 0;                     // 73
  virtual void StartStringBox() = 0;                       // 74
  virtual void RequestMacro(int number) = 0;               // 75
  virtual void RequestUI28() = 0;                          // 76
  virtual void StartAiTrainer() = 0;                       // 77
  virtual void OpenDocument(const char16_t* text, int length) = 0;  // 78
  virtual bool bOpenIfClosed() = 0;                        // 79
  virtual intptr_t nRequestReconvert(IMCRECONVERTSTRING* request) = 0;  // 80
  virtual bool bConfirmReconvert(IMCRECONVERTSTRING* request) = 0;      // 81
  virtual void ResetHistorySources() = 0;                  // 82
  virtual intptr_t nRequestDocFeed(IMCRECONVERTSTRING* request) = 0;    // 83
  virtual bool bReserved84() = 0;                          // 84
  virtual void SetLoneShift(bool on) = 0;                  // 85
  virtual bool bSetNotice(const char16_t* text) = 0;       // 86
  virtual void RaiseNotice() = 0;                          // 87
  virtual void ShowNotice() = 0;                           // 88
  virtual void AddHistoryResult(const ce::CECMDPARAM& result) = 0;   // 89
  virtual void AddHistoryResult2(const ce::CECMDPARAM& result) = 0;  // 90
  virtual void ResetHistorySource2() = 0;                  // 91
  virtual void AddHistoryText(const char16_t* text, int length) = 0;  // 92
  // A new linear copy of a history ring for the engine's history reply; the caller frees it
  // with FreeHistoryCopy. Null when there is none.
  virtual DECISIONHIST* pCopyHistory1() = 0;               // 93
  virtual DECISIONHIST* pCopyHistory2() = 0;               // 94
};

void FreeHistoryCopy(DECISIONHIST* copy);

// Change flags of a controller (one bit per kind of change; the destructor turns them into
// messages, see CWinUICtrlr::GenerateMessages).
namespace chg {
constexpr uint32_t kComposition = 0x00000001;
constexpr uint32_t kConversionMode = 0x00000002;
constexpr uint32_t kSentenceMode = 0x00000004;
constexpr uint32_t kCandOpen = 0x00000008;
constexpr uint32_t kCandChange = 0x00000010;
constexpr uint32_t kCandClose = 0x00000020;
constexpr uint32_t kGuide = 0x00000040;
constexpr uint32_t kPrivate = 0x00000080;
constexpr uint32_t kCaret = 0x00000100;
constexpr uint32_t kStatusPos = 0x00000200;
constexpr uint32_t kKeyGuide = 0x00010000;   // IMN_PRIVATE 4
constexpr uint32_t kToolBar = 0x00020000;    // IMN_PRIVATE 1
constexpr uint32_t kToolState = 0x00040000;  // IMN_PRIVATE 2
constexpr uint32_t kBars = 0x00080000;       // IMN_PRIVATE 3
constexpr uint32_t kKeyRoad = 0x00100000;    // IMN_PRIVATE 5
constexpr uint32_t kMacro = 0x00200000;      // IMN_PRIVATE 6
constexpr uint32_t kNotice = 0x00400000;     // IMN_PRIVATE 7
constexpr uint32_t kKeyRoad2 = 0x00800000;   // IMN_PRIVATE 8
constexpr uint32_t kResult = 0x01000000;
}  // namespace chg

}  // namespace ovra::imm
