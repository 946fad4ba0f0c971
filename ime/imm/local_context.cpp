/*
 * Drives one conversion engine on behalf of an input context. Most methods fill a CECMDPARAM, send
 * it with EngineCommand and, if the caller asks for it and passes a controller, hand the answered
 * block to ApplyEngineResult. Keys pressed while a candidate list is shown and focused are first
 * tried as navigation, which turns them into a selection by index; what navigation declines goes
 * on to the engine. Page and row values are derived members, so FetchPageGeometry and then
 * Recompute must run before they are used. Analysis and reconversion go through process hooks
 * instead of engine commands.
 */
#include "ime/imm/local_context.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "ime/ce/ce_cand_data.h"
#include "ime/ce/ce_commands.h"
#include "ime/ce/ce_types.h"
#include "ime/imm/imc_layout.h"
#include "ime/imm/key_event.h"
#include "ime/imm/local_engine.h"
#include "ime/imm/module_state.h"
#include "ime/imm/morph_req.h"
#include "ime/imm/settings_block_access.h"
#include "ime/imm/settings_host.h"
#include "ime/imm/ui_ctrlr.h"
#include "ime/imm/win_ui_ctrlr.h"
#include "platform/cp932.h"

namespace ovra::imm {

namespace {

using ce::CECMDPARAM;

// Key functions the context runs or recognises.
constexpr int kFnConvert = 8;            // 変換/次候補
constexpr int kFnConvertSet0 = 17;       // + the set slot: conversion by dictionary set
constexpr int kFnPartialCommit = 27;     // 部分確定
constexpr int kFnAllCandidates = 28;     // 全候補表示
constexpr int kFnNextGroup = 62;         // 次候補群表示
constexpr int kFnPrevGroup = 63;         // 前候補群表示
constexpr int kFnGridNext = 168;         // 全候補次移動
constexpr int kFnFirstCand = 169;        // 先頭候補へ移動
constexpr int kFnGridPrev = 170;         // 全候補前移動
constexpr int kFnGridNextRow = 171;      // 全候補次行移動
constexpr int kFnGridPrevRow = 172;      // 全候補前行移動
constexpr int kFnGridCommit = 173;       // 全候補選択確定
constexpr int kFnLastCand = 175;         // 最終候補へ移動
constexpr int kFnHistoryOffer = 230;
constexpr uint16_t kMouseRequest = 32762;
constexpr uint16_t kCharRequest = 32763;
constexpr uint16_t kStatusHistory = 17;


// The three buffers of the candidate data of commands 822/824, sized by the engine's maxima
// (the engine never writes more, so a long list is neither cut short here nor written past).
struct CandData {
  bool Allocate() {
    // The trailing parentheses zero the texts and kinds; the lengths are left out because they get
    // a non-zero mark below.
    texts.reset(new (std::nothrow) char16_t[ce::kCandDataMaxUnits + 1]());
    lengths.reset(new (std::nothrow) uint8_t[ce::kCandDataMaxItems + 1]);
    kinds.reset(new (std::nothrow) uint8_t[ce::kCandDataMaxItems + 1]());
    if (!texts || !lengths || !kinds) return false;
    // The engine cuts a list whose texts exceed its maximum at a whole candidate and still
    // answers the whole count: a length byte it never wrote keeps this mark.
    std::memset(lengths.get(), kUnwritten, ce::kCandDataMaxItems + 1);
    return true;
  }
  void Into(CECMDPARAM& p) {
    p.pBuf[1] = texts.get();
    p.pBuf[2] = lengths.get();
    p.pBuf[3] = kinds.get();
  }
  // One item per candidate written: its run of text, whose length is its length byte; a run
  // past the units written is cut.
  void Items(const CECMDPARAM& p, std::vector<CCandidateItem>& items) const {
    items.clear();
    // Both counts are held to the allocated sizes before they are used to walk the buffers.
    const int total = std::clamp<int>(p.nSub2, 0, ce::kCandDataMaxUnits);
    const int count = std::clamp<int>(p.nSub3, 0, ce::kCandDataMaxItems);
    int at = 0;
    // An unwritten length ends the list here, which relies on kCandDataMaxItemUnits being below
    // the 0xFF mark.
    for (int i = 0; i < count && lengths[size_t(i)] <= ce::kCandDataMaxItemUnits; ++i) {
      // With 5 units written and lengths 2, 2, 3 the runs are 2, 2 and 1 units long, and later
      // ones are empty.
      const int n = std::min<int>(lengths[size_t(i)], total - at);
      CCandidateItem item;
      item.writtenForm = CDualString(texts.get() + at, n);
      items.push_back(std::move(item));
      at += n;
    }
  }

  static constexpr uint8_t kUnwritten = 0xFF;
  std::unique_ptr<char16_t[]> texts;
  std::unique_ptr<uint8_t[]> lengths;
  std::unique_ptr<uint8_t[]> kinds;
};

}  // namespace

CLocalContext::CLocalContext(CLocalEngine* owner) : owner_(owner) {
  if (const SETTINGSBLOCK* sb = Block()) {
    extendReconvert_ = sb->opt.reconvertExtend;
    reconvertWhenOff_ = sb->opt.reconvertWhenOff != 0;
    docFeed_ = sb->opt.contextAroundCaret != 0;
  }
  engine_ = OpenContextEngine();
  // Throwing before AddContext leaves no entry for this object in the owner, which matters because
  // the destructor does not run after a failed constructor.
  if (engine_ == nullptr) throw CContextOpenError();
  LoadContextTables(engine_);
  if (owner_) owner_->AddContext(this);
}

CLocalContext::~CLocalContext() {
  CloseContextEngine(engine_);
  // The owner is called again here, so one that was given must still be alive when the context
  // goes.
  if (owner_) owner_->RemoveContext(this);
}

// The result tells whether the engine carried out the command, whether or not it was applied. The
// block must not be null when apply is set with a controller, since it is dereferenced then.
bool CLocalContext::Send(int code, CECMDPARAM* block, CUICtrlr* c, bool apply) {
  const bool done = EngineCommand(code, engine_, block);
  if (done && apply && c != nullptr) ApplyEngineResult(*block, *c);
  return done;
}

// Sends a command whose whole input is one number, cut to 16 bits. The answered block is dropped
// on return, so a caller that needs the engine's answer must use Send with a block of its own, as
// nSelectBaseDicSet does.
bool CLocalContext::Option(int code, int value, CUICtrlr* c, bool apply) {
  std::unique_ptr<CECMDPARAM> p(new (std::nothrow) CECMDPARAM());
  if (!p) return false;
  p->nValue = int16_t(value);
  return Send(code, p.get(), c, apply);
}

// --- Keys ----------------------------------------------------------------------------------------

bool CLocalContext::bIsOnOffKey(const CKeyEvent& event) {
  if (event.bIsCharKey() || !event.bHasKeyCode()) return false;
  const SETTINGSBLOCK* sb = Block();
  // keyState_ picks one of 13 rows of the on/off table; a state outside 0 to 12 matches no key.
  if (sb == nullptr || keyState_ < 0 || keyState_ >= 13) return false;
  // Bit 14 is masked off so that a key compares equal with or without it.
  const uint16_t code = event.nGetKeyCode() & 0xBFFF;
  for (uint16_t key : sb->onOffKeys[keyState_]) {
    if (key == code) return true;
  }
  return false;
}

bool CLocalContext::bTestKey(const CKeyEvent& event) {
  CECMDPARAM p = {};
  p.wKeyCode = event.nGetKeyCode();
  // A key is wanted only if the command succeeds and the status comes back 0.
  return EngineCommand(ce::CECMD_TEST_KEY, engine_, &p) && p.wStatus == 0;
}

// Returns the number of slots filled, 4 or 0; on 0 the caller's array is left unset and must not
// be read. A slot holding 0xFFFF has no key.
uint32_t CLocalContext::FunctionKeys(int code, int function, uint16_t keys[4]) {
  CECMDPARAM p = {};
  p.nValue = int16_t(function);
  if (!EngineCommand(code, engine_, &p) || p.nValue != 0 || p.pBuf[0] == nullptr) return 0;
  // The row belongs to the engine, so its four 16-bit slots (8 bytes) are copied out rather than
  // pointed to.
  std::memcpy(keys, static_cast<const KEYASSIGNROW*>(p.pBuf[0])->keys, 8);
  return 4;
}

// Tells whether the event stands for the function, either directly by its function code or through
// one of the keys assigned to it. The command code passed in decides which assignments are looked
// up.
bool CLocalContext::MatchesFunction(int code, int function, const CKeyEvent& event) {
  if (event.bIsCharKey() || !event.bHasKeyCode()) return false;
  const uint16_t key = event.nGetKeyCode() & 0xBFFF;
  if (key == kKeyFunction + function) return true;
  uint16_t keys[4];
  if (FunctionKeys(code, function, keys) == 0) return false;
  // Empty slots cannot match by accident: they hold 0xFFFF, while the masked key is at most
  // 0xBFFF.
  return std::find(keys, keys + 4, key) != keys + 4;
}

bool CLocalContext::bIsFunctionKey(int function, const CKeyEvent& event) {
  return MatchesFunction(ce::CECMD_GET_FUNCTION_KEYS, function, event);
}

bool CLocalContext::bIsFunctionKeyAnyState(int function, const CKeyEvent& event) {
  return MatchesFunction(ce::CECMD_FIND_FUNCTION_KEYS, function, event);
}

// Gives the first assigned key, or 0xFFFF both when no slot is filled and when the lookup fails.
uint32_t CLocalContext::nGetFunctionKey(int function) {
  uint16_t keys[4];
  if (FunctionKeys(ce::CECMD_GET_FUNCTION_KEYS, function, keys) == 0) return 0xFFFF;
  for (uint16_t k : keys) {
    if (k != 0xFFFF) return k;
  }
  return 0xFFFF;
}

uint32_t CLocalContext::nFindFunctionKey(int function) {
  uint16_t keys[4];
  if (FunctionKeys(ce::CECMD_FIND_FUNCTION_KEYS, function, keys) == 0) return 0xFFFF;
  for (uint16_t k : keys) {
    if (k != 0xFFFF) return k;
  }
  return 0xFFFF;
}

bool CLocalContext::bIsFunctionUsable(int function) {
  CECMDPARAM p = {};
  p.nValue = int16_t(function);
  return EngineCommand(ce::CECMD_FUNCTION_USABLE, engine_, &p) && p.nValue == 1;
}

bool CLocalContext::bProcessKey(CKeyEvent& event, CUICtrlr* c, bool apply) {
  // In a shown grid the convert key means the next candidate, so the event itself is rewritten;
  // the new code is what navigation and the engine see.
  if (event.nGetKeyCode() == kKeyFunction + kFnConvert && candShown_ && grid_) {
    event.SetKeyCode(kKeyFunction + kFnGridNext);
  }
  bool navigate = true;
  if (event.nGetKeyCode() == kKeyFunction + kFnAllCandidates) {
    if (!candShown_) {
      navigate = false;
    } else if (grid_) {
      event.SetKeyCode(kKeyFunction + kFnGridNext);
    }
  }
  // The order matters: Recompute divides by the sizes that FetchPageGeometry sets.
  if (navigate && candShown_ && candFocus_ && c != nullptr) {
    FetchPageGeometry(c);
    Recompute();
    if (grid_ ? GridNavigation(event, c) : RowNavigation(event, c)) return true;
  }
  // The code is read again here because it may have been rewritten above.
  return bExecFunction(event.nGetKeyCode(), c, apply);
}

// Asks the controller once and keeps the answer while geometryKnown_ is set. Sizes that are not
// positive are replaced by 35 and 7 for a grid or 9 and 1 for a row, so the divisors are never
// zero.
void CLocalContext::FetchPageGeometry(CUICtrlr* c) {
  if (geometryKnown_) return;
  int page = 0, row = 0;
  c->GetCandPageGeometry(&page, &row);
  pageSize_ = page > 0 ? page : (grid_ ? 35 : 9);
  rowSize_ = row > 0 ? row : (grid_ ? 7 : 1);
  geometryKnown_ = true;
}

// Turns candidate indexes into zero-based rows and pages, with negative indexes counted as 0. With
// 7 per row and 35 per page, index 40 is row 5 on page 1, and a last index of 80 is row 11 on page
// 2.
void CLocalContext::Recompute() {
  const int32_t last = std::max(lastIndex_, 0);
  const int32_t cur = std::max(curIndex_, 0);
  lastRow_ = last / rowSize_;
  lastPage_ = last / pageSize_;
  curPage_ = cur / pageSize_;
  curRow_ = cur / rowSize_;
}

bool CLocalContext::Select(int index, CUICtrlr* c) { return bSelectCand(index, c, true); }

// Handles keys for the one-row list. Once a group or end key is recognised the answer is true even
// if the selection fails, so that the key does not also reach the engine.
bool CLocalContext::RowNavigation(CKeyEvent& event, CUICtrlr* c) {
  // For a fixed kind Space is declined and left to the engine.
  if (fixedKind_ && event.nGetVirtualKey() == vk::kSpace) return false;
  if (event.bIsCharKey()) {
    const SETTINGSBLOCK* sb = Block();
    // With the Kana lock on and this option at 0, the digit is taken from the event's digit value
    // instead of its character.
    if (c->bGetKanaLock() && sb != nullptr && sb->opt.kanaNextCand == 0) {
      return bSelectCandInPage(event.nGetDigitValue(), c, true);
    }
    const uint8_t ch = event.chGetChar();
    if (ch >= '0' && ch <= '9') return bSelectCandInPage(ch - '0', c, true);
    return false;
  }
  if (bIsFunctionKey(kFnNextGroup, event)) {
    // Moves to the first candidate of the next page and wraps. With 9 per page and last index 20,
    // page 2 goes on to index 0, and stepping back from page 0 gives 2 * 9 = 18.
    Select(curPage_ == lastPage_ ? 0 : (curPage_ + 1) * pageSize_, c);
  } else if (bIsFunctionKey(kFnPrevGroup, event)) {
    Select(curPage_ == 0 ? lastPage_ * pageSize_ : (curPage_ - 1) * pageSize_, c);
  } else if (bIsFunctionKey(kFnFirstCand, event)) {
    Select(0, c);
  } else if (bIsFunctionKey(kFnLastCand, event)) {
    Select(lastIndex_, c);
  } else {
    return false;
  }
  return true;
}

bool CLocalContext::GridNavigation(CKeyEvent& event, CUICtrlr* c) {
  // Character keys end here: one that selects nothing returns false and goes to the engine.
  if (event.bIsCharKey()) return bSelectCandInPage(event.nGetDigitValue(), c, true);
  bool next = bIsFunctionKey(kFnGridNext, event);
  if (!next) {
    CECMDPARAM p = {};
    // Preset to -1 so that a set number the engine does not fill in is not taken for set 0.
    p.nValue = -1;
    if (EngineCommand(ce::CECMD_GET_CUR_DICSET, engine_, &p) && p.nValue >= 0) {
      // The key that converts with the current dictionary set also steps forward; for set 2 that
      // is function 17 + 2 = 19.
      next = bIsFunctionKey(kFnConvertSet0 + p.nValue, event);
    }
  }
  if (next) {
    Select(curIndex_ + 1 > lastIndex_ ? 0 : curIndex_ + 1, c);
  } else if (bIsFunctionKey(kFnGridPrev, event)) {
    Select(curIndex_ == 0 ? lastIndex_ : curIndex_ - 1, c);
  } else if (bIsFunctionKey(kFnGridNextRow, event)) {
    // Past the end the move wraps to the first row in the same column: with 7 per row, last index
    // 16 and current index 12, 19 is too far, so 12 % 7 = 5 is chosen.
    Select(curIndex_ + rowSize_ > lastIndex_ ? curIndex_ % rowSize_ : curIndex_ + rowSize_, c);
  } else if (bIsFunctionKey(kFnGridPrevRow, event)) {
    if (curIndex_ >= rowSize_) {
      Select(curIndex_ - rowSize_, c);
    } else {
      // From the first row the move wraps to the same column of the last row, or one row higher
      // when the last row is too short. With last index 16, index 1 goes to 15, while index 5
      // would reach 19 and goes to 12.
      int32_t to = rowSize_ * lastRow_ + curIndex_;
      if (to > lastIndex_) to -= rowSize_;
      Select(to, c);
    }
  } else if (bIsFunctionKey(kFnNextGroup, event)) {
    Select(curPage_ == lastPage_ ? 0 : (curPage_ + 1) * pageSize_, c);
  } else if (bIsFunctionKey(kFnPrevGroup, event)) {
    Select(curPage_ == 0 ? lastPage_ * pageSize_ : (curPage_ - 1) * pageSize_, c);
  } else if (bIsFunctionKey(kFnFirstCand, event)) {
    Select(0, c);
  } else if (bIsFunctionKey(kFnLastCand, event)) {
    Select(lastIndex_, c);
  } else {
    return false;
  }
  return true;
}

bool CLocalContext::bProcessMouse(const CMouseEvent& event, CUICtrlr* c, bool apply) {
  const uint16_t code = event.nGetMouseCode();
  if (code == 0xFFFF) return false;
  std::unique_ptr<CECMDPARAM> p(new (std::nothrow) CECMDPARAM());
  if (!p) return false;
  // The mouse fields overlay the parameter block at fixed byte offsets 4 to 10, so they depend on
  // its exact layout. The position is cut to 16 bits.
  uint8_t* b = reinterpret_cast<uint8_t*>(p.get());
  p->wKeyCode = kMouseRequest;
  Put<uint16_t>(b, 4, code);
  Put<uint16_t>(b, 6, 0);
  Put<uint16_t>(b, 8, uint16_t(event.nGetPosition()));
  Put<uint16_t>(b, 10, event.bGetFlag() ? 1 : 0);
  const bool done = EngineCommand(ce::CECMD_KEY, engine_, p.get());
  // This status is checked before the command's success, so the controller gets the request even
  // when the command failed.
  if (p->wStatus == 0x852C && c != nullptr) c->RequestUI16();
  if (!done) return false;
  // The reply reuses the same block, so it must come before the result is applied.
  if (!HistoryReply(p.get(), c)) return false;
  if (apply && c != nullptr) ApplyEngineResult(*p, *c);
  return true;
}

// Completes a key or mouse command that the engine answered with a request for the decision
// history. Other statuses pass through as success; without a controller there is no history to
// give and the command counts as failed.
bool CLocalContext::HistoryReply(CECMDPARAM* p, CUICtrlr* c) {
  if (p->wStatus != kStatusHistory) return true;
  if (c == nullptr) return false;
  DECISIONHIST* ring1 = c->pCopyHistory1();
  DECISIONHIST* ring2 = c->pCopyHistory2();
  p->pBuf[0] = ring1;
  p->pBuf[1] = ring2;
  const bool done = EngineCommand(ce::CECMD_HISTORY_REPLY, engine_, p);
  // The copies are owned here and released whether or not the engine accepted the reply.
  FreeHistoryCopy(ring1);
  FreeHistoryCopy(ring2);
  return done;
}

bool CLocalContext::bExecKeyFunction(int function, CUICtrlr* c, bool apply) {
  // Only the low 8 bits of the function number survive, so it has to lie within 0 to 255.
  return bExecFunction(uint16_t(kKeyFunction | (function & 0xFF)), c, apply);
}

// --- Modes and options -------------------------------------------------------------------------

bool CLocalContext::bSetOpen(bool open, CUICtrlr* c, bool apply) {
  CECMDPARAM p = {};
  return Send(open ? ce::CECMD_OPEN : ce::CECMD_CLOSE, &p, c, apply);
}
// This and the similar setters below return only the engine's success. With apply off the engine
// is changed but its answer does not reach the controller.
bool CLocalContext::bSetInputMode(int mode, CUICtrlr* c, bool apply) {
  return Option(ce::CECMD_INPUT_MODE, mode, c, apply);
}
bool CLocalContext::bSetCharKind(int kind, CUICtrlr* c, bool apply) {
  return Option(ce::CECMD_CHAR_KIND, kind, c, apply);
}
bool CLocalContext::bSetConvMode(int mode, CUICtrlr* c, bool apply) {
  return Option(ce::CECMD_CONV_MODE, mode, c, apply);
}
bool CLocalContext::bSetPunctMode(bool on, CUICtrlr* c, bool apply) {
  return Option(ce::CECMD_KUTOUTEN_MODE, on ? 1 : 0, c, apply);
}
bool CLocalContext::bSetHalfWidthKind(int kind, CUICtrlr* c, bool apply) {
  return Option(ce::CECMD_HANKAKU_MODE_SWITCH, kind, c, apply);
}
bool CLocalContext::bSetKanaInput(bool kana, CUICtrlr* c, bool apply) {
  return Option(ce::CECMD_KANJI_INPUT_MODE, kana ? 1 : 0, c, apply);
}
bool CLocalContext::bSetColloquial(bool on, CUICtrlr* c, bool apply) {
  return Option(ce::CECMD_KOUGO_MODE, on ? 1 : 0, c, apply);
}
bool CLocalContext::bSetOkurigana(int mode, CUICtrlr* c, bool apply) {
  return Option(ce::CECMD_OKURI_MODE, mode, c, apply);
}
bool CLocalContext::bSetCodeSystem(int system, CUICtrlr* c, bool apply) {
  return Option(ce::CECMD_CODE_SYSTEM, system, c, apply);
}
bool CLocalContext::bSetBaseDicSetEnable(bool on, CUICtrlr* c, bool apply) {
  return Option(ce::CECMD_BASE_DICSET_ENABLE, on ? 1 : 0, c, apply);
}
bool CLocalContext::bSetCompoundDetail(int value, CUICtrlr* c, bool apply) {
  return Option(ce::CECMD_COMPOUND_DETAIL, value, c, apply);
}
bool CLocalContext::bSetKanjiInputLock(bool on, CUICtrlr* c, bool apply) {
  return Option(ce::CECMD_KANJI_INPUT_LOCK, on ? 1 : 0, c, apply);
}

// Takes no controller: the engine's answer is not applied to anything.
bool CLocalContext::bSetVertical(bool vertical) {
  CECMDPARAM p = {};
  p.nValue = vertical ? 1 : 0;
  return EngineCommand(ce::CECMD_ALT_KEYTABLE, engine_, &p);
}

int CLocalContext::nSelectBaseDicSet(int set, CUICtrlr* c, bool apply) {
  CECMDPARAM p = {};
  p.nValue = int16_t(set);
  if (!Send(ce::CECMD_BASE_DICSET, &p, c, apply)) return -1;
  // The same field carries the requested set in and the engine's answer out; -1 also stands for a
  // failed command.
  return p.nValue;
}

bool CLocalContext::bSetValue818(int value, CUICtrlr* c, bool apply) {
  return Option(ce::CECMD_DICSET_INDEX_818, value, c, apply);
}
bool CLocalContext::bSetValue819(int value, CUICtrlr* c, bool apply) {
  return Option(ce::CECMD_INDEX_819, value, c, apply);
}
bool CLocalContext::bSetValue816(int value, CUICtrlr* c, bool apply) {
  return Option(ce::CECMD_CODE_LIST_POS, value, c, apply);
}
bool CLocalContext::bShowMessage(int number, CUICtrlr* c, bool apply) {
  return Option(ce::CECMD_SHOW_MESSAGE, number, c, apply);
}
bool CLocalContext::bRedraw(CUICtrlr* c, bool apply) {
  CECMDPARAM p = {};
  return Send(ce::CECMD_REDRAW, &p, c, apply);
}

bool CLocalContext::bFlush() {
  std::unique_ptr<CECMDPARAM> p(new (std::nothrow) CECMDPARAM());
  if (!p) return false;
  // Both commands share one block, so the second starts with whatever the first left in it. Their
  // results are ignored, and only a failed allocation makes this return false.
  EngineCommand(ce::CECMD_FLUSH_DICSET, engine_, p.get());
  EngineCommand(ce::CECMD_CLEAR_UNDO, engine_, p.get());
  return true;
}

bool CLocalContext::bReleaseDicShared() {
  CECMDPARAM p = {};
  // Success of the command is not enough; the engine must also answer 1.
  return EngineCommand(ce::CECMD_RELEASE_DICSHARED, engine_, &p) && p.nValue == 1;
}

void CLocalContext::RecheckThread() {
  CECMDPARAM p = {};
  EngineCommand(ce::CECMD_RECHECK_THREAD, engine_, &p);
}

int CLocalContext::nGetKanaLockState() {
  CECMDPARAM p = {};
  // A failed command reads as state 0, so the caller cannot tell the two apart.
  if (!EngineCommand(ce::CECMD_GET_KANALOCK, engine_, &p)) return 0;
  return p.nValue;
}

// --- Candidates --------------------------------------------------------------------------------

bool CLocalContext::bSelectCand(int index, CUICtrlr* c, bool apply) {
  // lastIndex_ is itself a valid index. Negative values must not pass, because -1 turns this same
  // command into the list query used by nGetCandidateList.
  if (index < 0 || index > lastIndex_) return false;
  // Choosing the current candidate again succeeds without a command, which lets bSelectCandInPage
  // go on to commit it.
  if (index == curIndex_) return true;
  CECMDPARAM p = {};
  p.nValue = int16_t(index);
  return Send(ce::CECMD_SELECT_CAND, &p, c, apply);
}

// Selects and commits by the position typed as a digit, counted from 1 within the current page.
// Position 0 offers the history instead, if the candidate set allows it.
bool CLocalContext::bSelectCandInPage(int position, CUICtrlr* c, bool apply) {
  if (position < 0) return false;
  if (position == 0) {
    if (!candSet_.zeroPosition) return false;
    bExecKeyFunction(kFnHistoryOffer, c, apply);
    return true;
  }
  if (c == nullptr) return false;
  FetchPageGeometry(c);
  Recompute();
  // Without this limit a large digit would reach into the next page.
  if (position > pageSize_) return false;
  // With 9 per page on page 1, position 3 is index 9 + 3 - 1 = 11. The commit below runs only if
  // this selection succeeded, so a wrong candidate is not committed.
  if (!bSelectCand(curPage_ * pageSize_ + position - 1, c, apply)) return false;
  bExecKeyFunction(grid_ ? kFnGridCommit : kFnPartialCommit, c, apply);
  return true;
}

bool CLocalContext::bSetCandPage(int which, int value, CUICtrlr* c) {
  if (c == nullptr) return false;
  // Selector 1 sets the page size and 0 the page start; other selectors are refused.
  if (which == 1) return c->bSetCandPageSize(value);
  if (which == 0) return c->bSetCandPageStart(value);
  return false;
}

bool CLocalContext::bSelectStringItem(int item, CUICtrlr* c, bool apply) {
  // The list came from the analysis client: every offset is checked against its size.
  const std::vector<uint8_t>& list = candSet_.stringList;
  // The list has a 24-byte header with the item count at byte 8, followed by one 32-bit text
  // offset per item.
  if (list.size() < 24 || item < 0) return false;
  const uint32_t count = Get<uint32_t>(list.data(), 8);
  // The size check is done in 64 bits so that a large item number cannot wrap. Item 2 has its
  // offset at byte 32 and needs at least 36 bytes.
  if (uint32_t(item) >= count || 24 + 4 * uint64_t(item) + 4 > list.size()) return false;
  const uint32_t at = Get<uint32_t>(list.data(), 24 + 4 * uint32_t(item));
  if (at >= list.size()) return false;
  const char* text = reinterpret_cast<const char*>(list.data() + at);
  const size_t len = strnlen(text, list.size() - at);
  if (len == list.size() - at) return false;  // no terminator inside the list
  CECMDPARAM p = {};
  // The engine reads the text straight from the stored list, so the list must stay unchanged
  // during the command.
  p.pBuf[0] = const_cast<char*>(text);
  p.nSub1 = int16_t(len);
  return Send(ce::CECMD_RECONV_292, &p, c, apply);
}

bool CLocalContext::GetCurrentClause(CCandidateSet& clause) {
  // Each buffer has one element more than the largest length accepted below, 100 units and 200
  // bytes. The caller's clause is not touched if the command fails.
  char16_t written[101] = {};
  uint8_t reading[201] = {};
  CECMDPARAM p = {};
  p.pBuf[0] = written;
  p.pBuf[1] = reading;
  if (!EngineCommand(ce::CECMD_GET_CUR_CLAUSE, engine_, &p)) return false;
  const int w = std::clamp<int>(p.nSub1, 0, 100);
  const int r = std::clamp<int>(p.nSub2, 0, 200);
  clause.clauseWritten = CDualString(written, w);
  clause.clauseReading = CDualString(std::string(reinterpret_cast<char*>(reading), size_t(r)));
  clause.clauseValue1 = p.nSub3;
  clause.clauseValue2 = p.nSub4;
  return true;
}

int CLocalContext::nGetClauseList(std::vector<CCandidateItem>& items) {
  items.clear();
  CandData data;
  if (!data.Allocate()) return -1;
  CECMDPARAM p = {};
  // Presetting -1 lets an answer the engine does not fill in read the same as a failure. The items
  // have been cleared by then, so a failed call leaves them empty.
  p.nValue = -1;
  data.Into(p);
  if (!EngineCommand(ce::CECMD_GET_CANDIDATES, engine_, &p)) return -1;
  data.Items(p, items);
  return p.nValue;
}

int CLocalContext::nGetCandidateList(std::vector<CCandidateItem>& items, int* total,
                                     int32_t* extra) {
  // One query with buffers of the engine's maxima: a query for the sizes first would add
  // nothing the maxima do not already bound.
  items.clear();
  CandData data;
  if (!data.Allocate()) return -1;
  CECMDPARAM p = {};
  // Here -1 asks for the list instead of selecting a candidate.
  p.nValue = -1;
  data.Into(p);
  if (!EngineCommand(ce::CECMD_SELECT_CAND, engine_, &p)) return -1;
  data.Items(p, items);
  // This is the same field Items takes as the number of text units, given out unclamped; it is not
  // the number of candidates.
  if (total) *total = p.nSub2;
  // The pointer slot carries a number in this answer, of which the low 32 bits are kept.
  if (extra) *extra = int32_t(uint32_t(reinterpret_cast<uintptr_t>(p.pBuf[4])));
  return p.nValue;
}

// --- Requests and commands ---------------------------------------------------------------------

bool CLocalContext::bPutRequest(int value, CUICtrlr* c, bool apply) {
  std::unique_ptr<CECMDPARAM> p(new (std::nothrow) CECMDPARAM());
  if (!p) return false;
  // The character travels as a pseudo key through the ordinary key command, so the engine may ask
  // for the history here too.
  p->wKeyCode = kCharRequest;
  p->wRequestChar = uint16_t(value);
  if (!EngineCommand(ce::CECMD_KEY, engine_, p.get())) return false;
  if (!HistoryReply(p.get(), c)) return false;
  if (apply && c != nullptr) ApplyEngineResult(*p, *c);
  return true;
}

bool CLocalContext::bPutRequestRefresh(int value, CUICtrlr* c, bool apply) {
  std::unique_ptr<CECMDPARAM> p(new (std::nothrow) CECMDPARAM());
  if (!p) return false;
  p->wKeyCode = kCharRequest;
  p->wRequestChar = uint16_t(value);
  // Unlike bPutRequest this uses the refresh command and has no history step.
  return Send(ce::CECMD_KEY_REFRESH, p.get(), c, apply);
}

// Passes a command on to the engine, except for code 1381, which a process hook answers and for
// which the controller and apply are not used.
bool CLocalContext::bCommand(int code, CECMDPARAM* block, CUICtrlr* c, bool apply) {
  if (block == nullptr) return false;
  if (code != 1381) return Send(code, block, c, apply);

  // Morphological analysis of a text for the caller, answered without the engine.
  std::unique_ptr<MORPHREQ> q(new (std::nothrow) MORPHREQ());
  if (!q) return false;
  const auto* text = static_cast<const char16_t*>(block->pBuf[1]);
  // The length is in UTF-16 units, at most 512; a null text counts as empty.
  const int len = text ? std::clamp<int>(block->nSub2, 0, 512) : 0;
  if (len) std::memcpy(q->text, text, 2 * size_t(len));
  q->compLength = len;
  int32_t error = 0;
  // A hook that is not installed counts as a failed analysis. The method still returns true, and
  // the caller learns of the failure from nValue, which is then -1 with no units.
  const bool ok = ProcessHooks().analyzeBlock != nullptr &&
                  ProcessHooks().analyzeBlock(q.get(), 0, &error) != 0;
  block->nValue = ok ? 0 : -1;
  const int n = ok ? std::clamp<int32_t>(q->count, 0, kMorphMaxUnits) : 0;
  const size_t readingLen = strnlen(q->reading, 1023);
  // Each output is optional. The reading buffer must hold up to 1024 bytes: 1023 of text and the
  // terminator.
  if (auto* out = static_cast<char*>(block->pBuf[0])) {
    std::memcpy(out, q->reading, readingLen);
    out[readingLen] = 0;
  }
  // The start entry after the last unit is where the reading ends, so it gives the whole length.
  block->nSub1 = int16_t(std::clamp<int32_t>(q->readingStart[n], 0, 1024));
  block->nSub3 = int16_t(n);
  if (auto* out = static_cast<int32_t*>(block->pBuf[2])) {
    // Start tables have one entry more than there are units: 3 units need 4 entries, 16 bytes,
    // while their classes take 3 entries, 6 bytes.
    std::memcpy(out, q->readingStart, 4 * size_t(n + 1));
  }
  if (auto* out = static_cast<int32_t*>(block->pBuf[3])) {
    std::memcpy(out, q->textStart, 4 * size_t(n + 1));
  }
  if (auto* out = static_cast<uint16_t*>(block->pBuf[4])) std::memcpy(out, q->unitClass, 2 * size_t(n));
  if (auto* out = static_cast<uint16_t*>(block->pBuf[5])) {
    std::memcpy(out, q->fourth, 2 * size_t(n + 1));
  }
  return true;
}

// --- Text from the host ------------------------------------------------------------------------

namespace {

int16_t SetStrIndex(uint32_t index) {
  switch (index) {
    case 9: return 0;   // SCS_SETSTR
    case 18: return 1;  // SCS_CHANGEATTR
    case 36: return 2;  // SCS_CHANGECLAUSE
    default: return -1;
  }
}

}  // namespace

bool CLocalContext::bSetCompStrA(uint32_t index, const void* comp, uint32_t compLen,
                                 const void* read, uint32_t readLen, CUICtrlr* c, bool apply) {
  const int16_t kind = SetStrIndex(index);
  if (kind < 0) return false;
  CECMDPARAM p = {};
  p.nValue = kind;
  // Lengths are capped before narrowing, since 0x8000 would turn into -32768.
  p.nSub1 = int16_t(std::min<uint32_t>(compLen, 0x7FFF));
  p.nSub2 = int16_t(std::min<uint32_t>(readLen, 0x7FFF));
  p.pBuf[0] = const_cast<void*>(comp);
  p.pBuf[1] = const_cast<void*>(read);
  // nValue goes in as the kind and must come back as 0 for the text to count as accepted.
  if (!EngineCommand(ce::CECMD_SETCOMPSTR, engine_, &p) || p.nValue != 0) return false;
  if (apply && c != nullptr) ApplyEngineResult(p, *c);
  return true;
}

bool CLocalContext::bSetCompStrW(uint32_t index, const void* comp, uint32_t compLen,
                                 const void* read, uint32_t readLen, CUICtrlr* c, bool apply) {
  // The other kinds are handed over unconverted, with their lengths as given.
  if (index != 9) return bSetCompStrA(index, comp, compLen, read, readLen, c, apply);
  // The engine takes the strings of SCS_SETSTR in the ANSI code page (lengths in bytes).
  auto narrow = [](const void* s, uint32_t bytes) {
    if (s == nullptr) return std::string();
    return platform::cp932::FromUtf16(
        std::u16string_view(static_cast<const char16_t*>(s), bytes / 2));
  };
  const std::string a = narrow(comp, compLen);
  const std::string b = narrow(read, readLen);
  // The strings live until the call returns, which is as long as the engine needs them here. A
  // null input stays null instead of becoming an empty string, and the lengths are those of the
  // converted text.
  return bSetCompStrA(index, comp ? a.c_str() : nullptr, uint32_t(a.size()),
                      read ? b.c_str() : nullptr, uint32_t(b.size()), c, apply);
}

bool CLocalContext::bQueryReconvert(IMCRECONVERTSTRING* request, CUICtrlr* c, bool apply) {
  auto fn = ProcessHooks().reconvert;
  // Both reconversion methods use the same hook and differ only in its last argument; without the
  // hook they report failure.
  return fn != nullptr && fn(*this, request, c, apply, false);
}

bool CLocalContext::bSetReconvert(IMCRECONVERTSTRING* request, CUICtrlr* c, bool apply) {
  auto fn = ProcessHooks().reconvert;
  return fn != nullptr && fn(*this, request, c, apply, true);
}

int32_t CLocalContext::nReverseConversionA(const char* text, void* out, uint32_t size) {
  auto fn = ProcessHooks().analyzeA;
  // Without the hook the result is 0 and the output buffer is untouched.
  return fn ? fn(text, out, size, 1, nullptr) : 0;
}

int32_t CLocalContext::nReverseConversionW(const char16_t* text, void* out, uint32_t size) {
  auto fn = ProcessHooks().analyzeW;
  return fn ? fn(text, out, size, 1, nullptr) : 0;
}

// Converts a reading in two steps: it is set as this context's composition, then the convert
// function is run on it as a key. The controller is not involved; the results are read directly
// from the answered block, and each output may be null.
bool CLocalContext::bConvertString(const char* reading, int length, CDualCompStr* readingOut,
                                   CDualCompStr* compOut, uint8_t* attrs) {
  if (reading == nullptr || length < 0) return false;
  CECMDPARAM p = {};
  p.nValue = 0;
  p.nSub2 = int16_t(std::min(length, 0x7FFF));
  p.pBuf[1] = const_cast<char*>(reading);
  if (!EngineCommand(ce::CECMD_SETCOMPSTR, engine_, &p)) return false;
  // The block is cleared between the steps so that the reading's pointer and length are not taken
  // as input of the key command.
  std::memset(&p, 0, sizeof p);
  p.wKeyCode = kKeyFunction + kFnConvert;
  if (!EngineCommand(ce::CECMD_KEY, engine_, &p)) return false;
  const int clauses = p.nClauses;
  if (readingOut && p.pYomi) {
    *readingOut = CWinDualCompStr(reinterpret_cast<const char*>(p.pYomi), p.nYomiLen, clauses,
                                  p.pYomiClause, nullptr, 0, 0);
  }
  if (compOut && p.pComp) {
    *compOut = CWinDualCompStr(p.pComp, p.nCompLen, clauses, p.pCompClause, nullptr, 0, 0);
  }
  // One byte more than the number of clauses is copied, so 3 clauses need room for 4 bytes.
  if (attrs && p.pPerClause) std::memcpy(attrs, p.pPerClause, size_t(clauses) + 1);
  return true;
}

}  // namespace ovra::imm
