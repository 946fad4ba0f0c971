// The command pipeline: save the state at the start, ask the state filter, dispatch through the
// two levels, fill the result part of the block for the commands that report the visible state.
#include <algorithm>
#include <cstring>

#include "ime/ce/ce_cells.h"
#include "ime/ce/ce_instance.h"
#include "ime/ce/ce_keys.h"
#include "ime/core/bunsetsu_checker.h"
#include "ime/core/henkan_context.h"

namespace ovra::ce {

namespace {

// Runs one host command from start to finish. CeCommand holds the worker and CommandBody takes a
// snapshot into start_. CeStateFilter then either answers the command itself or lets CeDispatch
// look up its handler, first in kLevel1 and then in kLevel2. Handlers leave their effects in
// members such as changeFlags, specialRequest and nChangePos. For listed codes CeFillResult
// compares those members with start_ and writes the difference and the visible state into the
// block. The snapshot therefore has to come before dispatch, and the one-shot members are cleared
// only after the fill.
struct CmdEntry {
  int code;
  CCeInstance::Handler handler;
};

using C = CCeInstance;

// First dispatch level.
const CmdEntry kLevel1[] = {
    {CECMD_OPEN, &C::CmdOpen},
    {CECMD_CLOSE, &C::CmdClose},
    {CECMD_INPUT_MODE, &C::CmdInputMode},
    {CECMD_INPUT_MODE_GUARDED, &C::CmdInputModeGuarded},
    {CECMD_GET_INPUT_MODE, &C::CmdGetInputMode},
    {CECMD_CHAR_KIND, &C::CmdCharKind},
    {CECMD_RESET_INPUT, &C::CmdResetInput},
    {CECMD_CLEAR_UNDO, &C::CmdClearUndo},
    {CECMD_NOP_289, &C::CmdNop},
    {CECMD_TEST_KEY, &C::CmdTestKey},
    {CECMD_KEY, &C::CmdKey},
    {CECMD_KEY_REFRESH, &C::CmdKeyRefresh},
    {CECMD_IS_BUSY, &C::CmdIsBusy},
    {CECMD_REDRAW, &C::CmdRedraw},
    {CECMD_SHOW_MESSAGE, &C::CmdShowMessage},
    {CECMD_UNDO_COMMIT, &C::CmdUndoCommit},
    {CECMD_GET_KANALOCK, &C::CmdGetKanaLock},
    {CECMD_INTERNAL_ENTER, &C::CmdInternalEnter},
    {CECMD_INTERNAL_LEAVE, &C::CmdInternalLeave},
    // Reconversion and the committed-history reply.
    {CECMD_RECONV_QUERY, &C::CmdReconvQuery},
    {CECMD_RECONV_SET, &C::CmdReconvSet},
    {CECMD_RECONV_292, &C::CmdReconv292},
    {CECMD_RECONV_CLAUSE, &C::CmdReconvClause},
    {CECMD_HISTORY_REPLY, &C::CmdHistoryReply},
    // Key editing: text conversion and the composition set by the host.
    {CECMD_YOMI_TO_KANA, &C::CmdYomiToKana},
    {CECMD_SETCOMPSTR, &C::CmdSetCompStr},
};

// Second dispatch level.
const CmdEntry kLevel2[] = {
    // Modes and switches.
    {CECMD_CONV_MODE, &C::CmdConvMode},
    {CECMD_KUTOUTEN_STYLE, &C::CmdKutoutenStyle},
    {CECMD_KUTOUTEN_MODE, &C::CmdKutoutenMode},
    {CECMD_WORD_SLOT_A, &C::CmdWordSlotA},
    {CECMD_WORD_SLOT_B, &C::CmdWordSlotB},
    {CECMD_MODE_KEYS, &C::CmdModeKeys},
    {CECMD_KANJI_INPUT_MODE, &C::CmdKanjiInputMode},
    {CECMD_ENABLE_FUNCTION, &C::CmdEnableFunction},
    {CECMD_COMMENT_BRACKETS, &C::CmdCommentBrackets},
    {CECMD_COMMENT_MARK, &C::CmdCommentMark},
    {CECMD_KANJI_INPUT_LOCK, &C::CmdKanjiInputLock},
    {CECMD_TOOL_ENABLE, &C::CmdToolEnable},
    {CECMD_SET_FLAG_1281, &C::CmdSetFlag1281},
    {CECMD_CLEAR_FLAG_1282, &C::CmdClearFlag1282},
    // Options.
    {CECMD_QUERY_32, &C::CmdQuery32},
    {CECMD_SPACE_KEY, &C::CmdOption},
    {CECMD_ROMAJI_RECOVER, &C::CmdRomajiRecover},
    {CECMD_LOOKAHEAD, &C::CmdOption},
    {CECMD_AUTO_COMMIT, &C::CmdOption},
    {CECMD_CANDLIST_AFTER, &C::CmdOption},
    {CECMD_CAND_END_NOTICE, &C::CmdOption},
    {CECMD_ERROR_MESSAGE, &C::CmdOption},
    {CECMD_ERROR_BEEP, &C::CmdOption},
    {CECMD_INPUT_ASSIST, &C::CmdOption},
    {CECMD_ROMAJI_REPAIR, &C::CmdOption},
    {CECMD_KANA_REPAIR, &C::CmdOption},
    {CECMD_AUTO_REPLACE, &C::CmdOption},
    {CECMD_KOUSEI_DOUONGO, &C::CmdOption},
    {CECMD_KOUSEI, &C::CmdOption},
    {CECMD_KOUSEI_JOSHI, &C::CmdOption},
    {CECMD_KOUSEI_RANUKI, &C::CmdOption},
    {CECMD_KOUSEI_BUNTAI, &C::CmdOption},
    {CECMD_KOUSEI_SHUUSHOKU, &C::CmdOption},
    {CECMD_KOUSEI_UKEMI, &C::CmdOption},
    {CECMD_COMMENT_POS, &C::CmdOption},
    {CECMD_KOUSEI_HITEI, &C::CmdOption},
    {CECMD_KOUSEI_GOYOU, &C::CmdOption},
    {CECMD_KOUSEI_SHOUHYOU, &C::CmdOption},
    {CECMD_KOUSEI_KANAZUKAI, &C::CmdOption},
    {CECMD_KOUSEI_KISHUIZON, &C::CmdOption},
    {CECMD_KUTOUTEN_CONV, &C::CmdOption},
    {CECMD_KUTOUTEN_CONV_KIND, &C::CmdOption},
    {CECMD_DEEP_ANALYSIS, &C::CmdOption},
    {CECMD_KOUGO_MODE, &C::CmdOption},
    {CECMD_COMPOUND_DETAIL, &C::CmdOption},
    {CECMD_TENKEY_HANKAKU, &C::CmdOption},
    {CECMD_AUTO_KANALOCK, &C::CmdOption},
    {CECMD_CONTEXT_ANALYSIS, &C::CmdOption},
    {CECMD_JOSHI_RECOVER, &C::CmdOption},
    {CECMD_KAKKO_CONV, &C::CmdOption},
    {CECMD_ANAPHORA, &C::CmdOption},
    {CECMD_PREDICT_SHOW, &C::CmdOption},
    {CECMD_PREDICT_FREQ, &C::CmdOption},
    {CECMD_SPACE_ZENKAKU, &C::CmdOption},
    {CECMD_FIXED_INPUT_COMMIT, &C::CmdOption},
    {CECMD_KANALOCK_KANAKEY, &C::CmdOption},
    {CECMD_HANKAKU_KANALOCK, &C::CmdOption},
    {CECMD_SHIFT_ALPHA, &C::CmdOption},
    {CECMD_EISUU_TARGET, &C::CmdOption},
    {CECMD_SHIFT_SPACE_ZENKAKU, &C::CmdOption},
    {CECMD_URL_TRIGGER, &C::CmdUrlTrigger},
    {CECMD_USE_THREAD, &C::CmdOption},
    {CECMD_WORD_COMMENT, &C::CmdOption},
    {CECMD_COMPLETION_ADD, &C::CmdOption},
    {CECMD_POSTCONV_ADD, &C::CmdOption},
    {CECMD_KANA_ALPHA_ADD, &C::CmdOption},
    // Key tables.
    {CECMD_TABLE_IO, &C::CmdTableIO},
    {CECMD_ALT_KEYTABLE, &C::CmdAltKeyTable},
    {CECMD_GET_FUNCTION_KEYS, &C::CmdGetFunctionKeys},
    {CECMD_FIND_FUNCTION_KEYS, &C::CmdFindFunctionKeys},
    {CECMD_GET_ONOFF_KEYS, &C::CmdGetOnOffKeys},
    {CECMD_FUNCTION_USABLE, &C::CmdFunctionUsable},
    {CECMD_GET_FKEY_GUIDE, &C::CmdGetFkeyGuide},
    // Dictionary sets, width conversion, registration, candidates and clauses, the worker.
    {CECMD_BASE_DICSET_ENABLE, &C::CmdBaseDicSetEnable},
    {CECMD_OKURI_MODE, &C::CmdOkuriMode},
    {CECMD_FLUSH_DICSET, &C::CmdFlushDicSet},
    {CECMD_DIC_SHARING, &C::CmdDicSharing},
    {CECMD_DICSET_PATHS, &C::CmdDicSetPaths},
    {CECMD_BASE_DICSET, &C::CmdBaseDicSet},
    {CECMD_DICSET_LEARNOPT, &C::CmdDicSetSlotValue},
    {CECMD_DICSET_VALUE9, &C::CmdDicSetSlotValue},
    {CECMD_DICSET_ENABLE, &C::CmdDicSetSlotValue},
    {CECMD_DICSET_VALUE8, &C::CmdDicSetSlotValue},
    {CECMD_GET_DIC_TITLE, &C::CmdGetDicTitle},
    {CECMD_GET_DICSET_TITLES, &C::CmdGetDicSetTitles},
    {CECMD_DICSET_NAME, &C::CmdDicSetName},
    {CECMD_GET_CUR_DICSET, &C::CmdGetCurDicSet},
    {CECMD_WIDTH_PAIRS, &C::CmdWidthPairs},
    {CECMD_WIDTH_CONV, &C::CmdWidthConv},
    {CECMD_WIDTH_KIND, &C::CmdWidthKind},
    {CECMD_WIDTH_CHARS, &C::CmdWidthChars},
    {CECMD_WIDTH_APPLY, &C::CmdWidthApply},
    {CECMD_WIDTH_APPLY_ALT, &C::CmdWidthApply},
    {CECMD_ADD_WIDTH_CANDS, &C::CmdAddWidthCands},
    {CECMD_RELEASE_DICSHARED, &C::CmdReleaseDicShared},
    {CECMD_REGISTER_WORD, &C::CmdRegisterWord},
    {CECMD_REGISTER_WORD_W, &C::CmdRegisterWord},
    {CECMD_DELETE_WORD, &C::CmdDeleteWord},
    {CECMD_DELETE_WORD_W, &C::CmdDeleteWord},
    {CECMD_GET_HINSHI_COUNT, &C::CmdHinshiCount},
    {CECMD_GET_HINSHI_NAMES, &C::CmdHinshiNames},
    {CECMD_CREATE_DIC, &C::CmdCreateDic},
    {CECMD_INSPECT_DIC, &C::CmdInspectDic},
    {CECMD_IS_DICSET_OPEN, &C::CmdIsDicSetOpen},
    {CECMD_SELECT_CAND, &C::CmdSelectCand},
    {CECMD_GET_CANDIDATES, &C::CmdSelectCand},
    {CECMD_GET_CUR_CLAUSE, &C::CmdGetCurClause},
    {CECMD_GET_BUNSETSU, &C::CmdGetBunsetsu},
    {CECMD_HOST_FLAGS_A, &C::CmdHostFlags},
    {CECMD_HOST_FLAGS_B, &C::CmdHostFlags},
    {CECMD_HOST_FLAGS_C, &C::CmdHostFlags},
    {CECMD_DICSET_INDEX_818, &C::CmdHostIndex},
    {CECMD_INDEX_819, &C::CmdHostIndex},
    {CECMD_LIMIT_EXTRA_BYTE, &C::CmdLimitExtraByte},
    {CECMD_RECHECK_THREAD, &C::CmdRecheckThread},
    // Key editing: character kinds, half-width modes, text conversion, code and symbol input.
    {CECMD_FIXED_INPUT, &C::CmdFixedInput},
    {CECMD_CHAR_KIND_INDEX, &C::CmdCharKindIndex},
    {CECMD_ALPHA_INPUT, &C::CmdAlphaInput},
    {CECMD_HANKAKU_ENABLE, &C::CmdHankakuEnable},
    {CECMD_HANKAKU_MODE, &C::CmdHankakuMode},
    {CECMD_HANKAKU_MODE_SWITCH, &C::CmdHankakuModeSwitch},
    {CECMD_NUMBER_NOTATION, &C::CmdNumberNotation},
    {CECMD_TO_ZENKAKU, &C::CmdWidthText},
    {CECMD_TO_HANKAKU, &C::CmdWidthText},
    {CECMD_YOMI_TO_KANA2, &C::CmdYomiToKana},
    {CECMD_YOMI_TO_WIDE, &C::CmdYomiToWide},
    {CECMD_WIDTH_BY_OPTIONS, &C::CmdWidthText},
    {CECMD_WIDE_TO_YOMI, &C::CmdWideToYomi},
    {CECMD_CLASSIFY_CHARS, &C::CmdClassifyChars},
    {CECMD_CONVERT_CASE, &C::CmdConvertCase},
    {CECMD_CODE_SYSTEM, &C::CmdCodeSystem},
    {CECMD_CODE_LIST_POS, &C::CmdCodeListPos},
    {CECMD_CODE_CURRENT, &C::CmdCodeCurrent},
    // Codes that always answer -1.
    {CECMD_REFUSED_52, &C::CmdRefused},
    {CECMD_REFUSED_53, &C::CmdRefused},
    {CECMD_REFUSED_54, &C::CmdRefused},
    {CECMD_REFUSED_115, &C::CmdRefused},
    {CECMD_REFUSED_116, &C::CmdRefused},
    {CECMD_REFUSED_117, &C::CmdRefused},
    {CECMD_REFUSED_257, &C::CmdRefused},
    {CECMD_REFUSED_258, &C::CmdRefused},
    {CECMD_REFUSED_272, &C::CmdRefused},
    {CECMD_REFUSED_273, &C::CmdRefused},
    {CECMD_REFUSED_274, &C::CmdRefused},
};

// The table size is deduced from the array, so a new row needs no count kept beside it. The search
// is linear and the first matching row wins, so a code entered twice in one table would reach its
// earlier handler. A null return tells the caller to try the next level or to leave the value
// alone.
template <size_t N>
C::Handler FindHandler(const CmdEntry (&table)[N], int code) {
  for (const CmdEntry& e : table) {
    if (e.code == code) return e.handler;
  }
  return nullptr;
}

// Codes whose block receives the result part.
bool InFillList(int code) {
  // A code missing here still runs its handler, but its block goes back with fFilled and wChange
  // at 0. A new command that changes the visible state needs an entry here as well as a table row.
  static const int kFill[] = {352, 368, 518, 544, 822, 824, 1,  2,   4,   5,   6,   9,  25,
                              26,  28,  29,  36,  37,  46,  60, 160, 162, 288, 289, 292, 290,
                              291, 294, 519, 47,  816, 8,   14, 12,  99,  100, 20};
  return std::find(std::begin(kFill), std::end(kFill), code) != std::end(kFill);
}

// Half-width cells of a character in the guide line.

}  // namespace

int CeOpenHook(int, CECMDPARAM*) { return 0; }

// False means that the worker could not be held and the command did not run. True says only that
// it ran; its own answer is in the block. The release pairs with the successful hold, so an early
// return added between them would leave the worker held.
bool CCeInstance::CeCommand(int code, CECMDPARAM* p) {
  // A step running on the worker ends before the command touches the context.
  if (!CeHoldWorker()) return false;
  CommandBody(code, p);
  CeReleaseWorker();
  return true;
}

// Expects the worker to be held already, as CeCommand does. The values put in start_ are the
// reference for CeFillResult, which raises several change bits only where the current value
// differs from them.
void CCeInstance::CommandBody(int code, CECMDPARAM* p) {
  // 1. The state at the start.
  start_.inputMode = inputMode;
  start_.request = specialRequest;
  start_.state = ceState;
  start_.subState = ceSubState;
  start_.guideOwner = guideOwner;
  start_.guideKinds = guideRec.kindsCurrent;
  // These two describe one command only. The fill writes them just when the set of guide kinds
  // changes, so without this reset an older difference would be reported again.
  guideRec.kindsSet = guideRec.kindsCleared = 0;
  start_.histClauseState = pContext->histClauseState;
  start_.histAdded = fHistAdded;
  start_.notice = fNotice;
  nExampleWinReq = 0;
  fRebuildDisplay = 0;
  // The post-step runs only if this is still set after dispatch. Otherwise fFilled and wChange
  // stay as the dispatched code left them.
  start_.armed = true;
  if ((guideOwner & 0x8000) && (code == CECMD_KEY || code == CECMD_REDRAW)) {
    // A message that stays until the next key gives way now.
    guideOwner &= 0xFF;
    // The redraw answers into a block of its own, so the caller's block reaches the real command
    // unchanged. The mask before it drops the 0x8000 mark and keeps the low byte, for example
    // 0x8003 becomes 0x0003, while start_.guideOwner still holds the earlier value.
    CECMDPARAM scratch = {};
    CmdRedraw(&scratch);
  }
  // 2. Filter and dispatch.
  if (CeStateFilter(code, p)) CeDispatch(code, p);
  // 3. Post-step.
  if (start_.armed) {
    // Cleared before the list is consulted, so a code outside it cannot hand back flags that the
    // caller left in the block.
    p->fFilled = 0;
    p->wChange = 0;
    if (InFillList(code)) CeFillResult(code, p);
  }
  p->wHistCompletion = 1;
  if (selfDepth_) return;  // the command that sent this one reports and clears
  // A command that asked for the committed history is reported again by the reply, whose block
  // is the one the input-context layer applies: what it has to report stays until then.
  if (p->wStatus == kResultHistory && code != CECMD_HISTORY_REPLY) return;
  // What follows is reported once and then forgotten. The -1 in nChangePos means that no position
  // has been chosen, which is what lets CeReportComposition supply one for the next command.
  nModeTextLen = 0;
  nGuideReport = 0;
  changeFlags = 0;
  nChangePos = -1;
  beepRequest = 0;
  kanaLockRequest = 0;
  slotKeyRequest = 0;
  fLiteralChar = 0;
}

// Returns 1 when the caller should dispatch the command and 0 when it has been answered here. The
// paths for opening and closing dispatch by themselves, so returning 1 from them would run the
// handler twice.
int CCeInstance::CeStateFilter(int code, CECMDPARAM* p) {
  if (code == CECMD_KEY || code == CECMD_TEST_KEY) {
    // Caps is removed from a local copy for the comparisons; the block keeps that bit for the key
    // handler.
    const uint16_t key = uint16_t(p->wKeyCode & ~kKeyCaps);
    // Characters other than the space go straight to the key handling, open or closed.
    if (!(key & (kKeyNonChar | kKeyCtrl | kKeyExtra)) && (key & 0xFF) != 0x20) return 1;
    // Here the block itself is altered: the handler sees this key without the shift bit, and its
    // other bits stay.
    if (key == 0x551) p->wKeyCode = uint16_t(p->wKeyCode & ~kKeyShift);
  }
  if (!fFilterOpen) {
    if (CeOpenHook(code, p) == 1) {
      if (CeDispatch(CECMD_INTERNAL_ENTER, p) == 0) {
        fFilterOpen = 1;
        return 0;
      }
      return 1;
    }
    // A nonzero answer means that the key was dealt with while closed, so nothing is dispatched
    // for it.
    if (CeClosedKey(code, p)) return 0;
    if (code == CECMD_OPEN) {
      CeDispatch(CECMD_OPEN, p);
      // The flag is set after the handler has run, so the handler still sees the closed state. Its
      // return value is not consulted.
      fFilterOpen = 1;
      return 0;
    }
    if (code == CECMD_CLOSE) {
      // Closing what is already closed runs no handler and answers with status 0.
      p->wStatus = 0;
      return 0;
    }
    return 1;
  }
  if (CeOpenHook(code, p) == 1) {
    if (CeDispatch(CECMD_INTERNAL_LEAVE, p) == 0) {
      fFilterOpen = 0;
      return 0;
    }
    return 1;
  }
  // Mirrors the opening path: the handler runs first, with the flag still set, and the flag drops
  // afterwards whatever the handler returns.
  if (code == CECMD_CLOSE) {
    CeDispatch(CECMD_CLOSE, p);
    fFilterOpen = 0;
    return 0;
  }
  if (code == CECMD_OPEN) {
    // Already open: nothing runs; the answer is what the open command gives an open engine.
    p->wStatus = 1;
    p->nValue = 1;
    return 0;
  }
  return 1;
}

// The block's nValue serves as both input and answer. The incoming value is saved in inValue_ and
// the field is zeroed, so a handler reads its argument from inValue_ and a handler that writes
// nothing answers 0. Both levels end with CeRefreshEngineOn, because a handler may have changed
// what it depends on.
int CCeInstance::CeDispatch(int code, CECMDPARAM* p) {
  const int16_t previous = p->nValue;
  if (Handler h = FindHandler(kLevel1, code)) {
    inValue_ = previous;
    // Handlers receive only the block, so one that serves many codes, such as CmdOption, has to
    // find out from here which code was sent.
    lastCode_ = code;
    p->nValue = 0;
    const int r = (this->*h)(p);
    CeRefreshEngineOn();
    return r;
  }
  const int r = CeDispatch2(code, p);
  CeRefreshEngineOn();
  return r;
}

// Follows the same protocol as the first level but leaves the refresh to CeDispatch. An unknown
// code returns 0, the same number a handler may return, so the result does not tell the two apart.
int CCeInstance::CeDispatch2(int code, CECMDPARAM* p) {
  const int16_t previous = p->nValue;
  if (Handler h = FindHandler(kLevel2, code)) {
    inValue_ = previous;
    lastCode_ = code;
    p->nValue = 0;
    return (this->*h)(p);
  }
  p->nValue = previous;  // no handler: the value stays as it was
  return 0;
}

// Change bits gather in the local variable change and are stored by the last statement, since
// nearly every section can add some. The composition goes first because it sets nRepBytes and may
// set nChangePos, which the lengths below are computed from.
void CCeInstance::CeFillResult(int code, CECMDPARAM* p) {
  CHenkanContext& c = *pContext;
  // 1. Change flags and the composition.
  p->fFilled = 1;
  uint16_t change = changeFlags;
  if (change & kChgComp) CeReportComposition();
  // 2. Lengths, positions and pointers.
  if (nChangePos > nRepBytes) nChangePos = 0;
  wRepComp[nRepBytes / 2] = 0;
  // Composition lengths are kept in bytes and reported in 16-bit units, so 10 bytes become 5. The
  // cursor is clamped before it is halved: a cursor of 14 in a 10-byte text is reported as 5.
  p->nCompLen = uint16_t(nRepBytes / 2);
  p->nYomiLen = uint16_t(c.nFixedYomiLen + c.nYomiLen);
  p->nClauses = uint16_t(c.nFocus + c.nBunsetsu);
  p->nCursor = uint16_t(std::min<int>(nCompCursor, nRepBytes) / 2);
  p->nChangePos = uint16_t(std::max<int>(nChangePos, 0) / 2);
  // From here on the block receives addresses of live buffers, not copies. A later command may
  // rewrite them, so a reader has to use or copy the contents before sending one.
  p->pComp = wRepComp;
  p->pCompAttr = awRepAttr16;
  BuildClauseTables(p);
  p->pCompClause = aCompClause;
  p->pYomi = c.abYomi + core::kYomiHeadRoom;
  p->pYomiAttr = abYomiReportAttr;
  p->pYomiClause = aYomiClause;
  p->pResult = c.wResultHyoki;
  p->pResultClause = aResultClause;
  p->pResultYomi = c.abResultYomi;
  p->pResultYomiClause = aResultYomiClause;
  p->pResultAttr = awResultAttr;
  p->pModeText = wModeText;
  p->pModeAttr = awModeAttr;
  p->pGuide = wGuide;
  p->pGuideAttr = awGuideAttr16;
  p->pMsgText = wMsgText;
  p->pGuideRec = &guideRec;
  p->pClauseTable = c.aBunsetsu;
  p->pReplaceText = pChecker ? pChecker->wReplace : nullptr;
  p->pReplaceStart = pChecker ? pChecker->awReplaceStart : nullptr;
  p->pCommentOpt = &optCommentPos;
  p->pCandList = c.pCandList;
  p->pCandPool = reinterpret_cast<char16_t*>(c.pCandPool);
  p->pResultClauses = c.aResultBunsetsu;
  p->pHistText = wHistText;
  p->nPredictionLen = nPredictionLen;
  p->pPrediction = wPrediction;
  p->pPerClause = &c.abPerBunsetsu[0][0];
  p->pContext = pContext;
  p->pInstance = this;
  // 3. Candidates, findings, state flags, settings.
  p->nCandCount = uint16_t(c.nCand);
  p->nCandIndex = uint16_t(nCandIndex);
  // Null when the checker state is 2, when there is no checker, or when it has no results, so a
  // reader needs to test only the pointer.
  p->pFindings = checkerState != 2 && pChecker && pChecker->nResults() > 0 ? pChecker->pResults : nullptr;
  uint16_t flags = 0;
  if (fNotice == 1) flags |= 0x0001;
  if (fHistAdded) flags |= 0x0002;
  // Bit 0x0001 stays up while the notice lasts. Bit 0x0004 and the change flag appear only in the
  // command during which fNotice became 1, which is what the comparison with start_ finds.
  if (fNotice == 1 && start_.notice != 1) {
    flags |= 0x0004;
    change |= kChgRequestBegun;
  }
  if (nExampleWinReq == 1) flags |= nExampleWinState == 2 ? 0x0020 : 0x0010;
  if (nExampleWinReq == 2) flags |= 0x0040;
  if (nSortKind == 1) flags |= 0x0100;
  if (nSortKind == 2) flags |= 0x0200;
  if (nSortKind == 3) flags |= 0x0400;
  if (fHistReady && histRequestKind == 1) flags |= 0x1000;
  if (fHistReady && histRequestKind == 2) flags |= 0x2000;
  p->wStateFlags = flags;
  // Raised when the history state changed in either direction, so its disappearance is reported
  // through the same bit.
  if (fHistAdded != start_.histAdded) change |= kChgRequestBegun;
  p->pSettings = nullptr;
  // The settings are handed over once, through the copy in the shared block, and the flag is then
  // cleared. If the context has no settings to give, the flag stays set and the next fill tries
  // again.
  if (c.fSettingsChanged && c.GetCtxSettings()) {
    std::memcpy(pShared->ctxSettings, c.GetCtxSettings(), sizeof(pShared->ctxSettings));
    p->pSettings = pShared->ctxSettings;
    c.fSettingsChanged = 0;
  }
  // 4. Mode text, accent display, guide line.
  p->nModeTextLen = (change & kChgModeText) ? nModeTextLen : 0;
  // When the accent display was built, the composition bits are raised here even if the command
  // itself had not flagged the composition.
  if (ceState == kStateHankaku && hankakuMode && BuildAccentDisplay(p)) {
    change |= kChgComp | kChgCompCursor | kChgCompDelta;
  }
  p->nGuideLen = 0;
  if (change & kChgGuide) {
    // The low 15 bits of guideOwner give the available width in cells, and 0 means no limit.
    const int width = guideOwner & 0x7FFF;
    int cells = 0, units = 0;
    while (units < nGuideUnits && wGuide[units]) {
      const int w = Cells(wGuide[units]);
      // Tested before the character is counted, so a wide character is never split at the edge.
      // With a width of 5 and characters of two cells, two are taken for 4 cells and the third,
      // which would make 6, ends the line.
      if (width && cells + w > width) break;
      cells += w;
      ++units;
    }
    p->nGuideLen = uint16_t(units);
    // The guide record: which kinds became current and which stopped.
    GUIDEREC& g = guideRec;
    if (nGuideUnits == 0 || (g.lastKind == 0 && g.keptKind == 0)) {
      // An end is reported only if some kind was current when the command started, so an empty
      // guide does not announce its end repeatedly.
      if (start_.guideKinds) {
        g.kindsCleared = start_.guideKinds;
        change |= kChgGuideEnded;
      }
      // Clears the members from kindsCurrent up to items in a single call, so it depends on their
      // order in GUIDEREC. Moving a member across either boundary changes what is wiped. The two
      // arrays after it are emptied through their first element.
      std::memset(&g.kindsCurrent, 0, offsetof(GUIDEREC, items) - offsetof(GUIDEREC, kindsCurrent));
      g.items[0] = 0;
      g.second[0] = 0;
    } else {
      // A kept kind equal to the last one adds nothing, so it is dropped before the two are
      // combined.
      if (g.keptKind == g.lastKind) g.keptKind = g.keptClass = 0;
      g.kindsCurrent = g.lastKind | g.keptKind;
      if (g.kindsCurrent != start_.guideKinds) {
        // Kinds are single bits in a mask. With 0x03 at the start and 0x06 now, kindsSet becomes
        // 0x04 and kindsCleared 0x01, while the shared 0x02 appears in neither.
        g.kindsSet = g.kindsCurrent & ~start_.guideKinds;
        g.kindsCleared = start_.guideKinds & ~g.kindsCurrent;
        if (g.kindsCleared) change |= kChgGuideEnded;
      }
    }
  }
  p->wMsgKind = msgKind;
  p->wMsgFlags = msgFlags;
  p->nMsgLen = nMsgLen;
  // Cleared after copying, so a message is delivered with one block only; the text behind pMsgText
  // is left in place.
  msgKind = msgFlags = 0;
  nMsgLen = 0;
  // 5. Modes.
  const uint8_t blockMode = inputMode == kModeSymbol ? 4 : inputMode == kModeCode ? 3 : inputMode;
  // State in the high byte, mode in the low byte: state 2 with kModeCode gives 0x0203.
  p->wStateMode = uint16_t((uint16_t(uint8_t(ceState)) << 8) | blockMode);
  uint16_t kind;
  // A fixed kind overrides the option and is marked with 0x10, so a reader can tell the two
  // sources apart.
  if (fixedKind) kind = uint16_t(fixedKind | 0x10);
  else kind = c.optInputCharKind;
  // Only the low four bits are replaced, so the mark survives: 0x19 becomes 0x1A. The flags below
  // are added afterwards and do not disturb this test.
  if ((kind & 0x0F) == 9) kind = uint16_t((kind & ~0x0F) | 10);
  if (fAlphaInput) kind |= 0x20;
  if (c.optKanjiInputMode == 0) kind |= 0x100;
  p->wCharKind = kind;
  p->wConvMode = uint16_t((uint16_t(uint8_t(c.convMode)) << 8) | uint8_t(fCurSetOn));
  p->wHankaku = uint16_t((uint16_t(accentState) << 8) | hankakuMode);
  // Values 0 and 1 trade places in the block; other values pass through unchanged.
  p->wCodeSystem = uint16_t(codeSystem == 0 ? 1 : codeSystem == 1 ? 0 : codeSystem);
  p->fLiteralChar = fLiteralChar;
  p->wSlotKey = slotKeyRequest;
  p->wOkuri = uint16_t(okuriMode);
  p->wKutouten = uint16_t((pShared->kutoutenStyle & 0xFF) | (kutoutenMode == 1 ? 0x100 : 0));
  uint8_t ctxKind = c.optInputCharKind == 9 ? 10 : c.optInputCharKind;
  p->wFixedKind = uint16_t((uint16_t(fixedKind) << 8) | ctxKind);
  p->wCompound = uint16_t((uint16_t(uint8_t(c.optCompoundDetail)) << 8) | uint8_t(c.optKougo));
  p->wDefaultMark = uint16_t(c.markDefault);
  p->wCurMark = uint16_t(c.markValue);
  const int ks = CeGetKeyStateIndex();
  p->nKeyState = uint16_t(ks < 0 ? 0 : ks);
  // An index of -1 is reported as 0 but remembered as 0xFFFF. Going from a real index to -1 raises
  // the change bit; going from 0xFFFF to a real index is recorded silently.
  if (uint16_t(ks) != lastKeyStateIndex) {
    if (lastKeyStateIndex != 0xFFFF) change |= kChgKeyState;
    lastKeyStateIndex = uint16_t(ks);
  }
  p->fJoinHeld = c.histClauseState != 0 ? 1 : 0;
  p->fJoinHeldAtStart = start_.histClauseState != 0 ? 1 : 0;
  p->nCompletionFit = nCompletionFit;
  p->fTempAlnum = fTempAlnum;
  // 6. Requests.
  if (ceSubState == 3 && (start_.request == 0x8000 || start_.request == 0x8010)) specialRequest = 0x8011;
  else if (start_.request == 0x8011 && c.nCand == 0) specialRequest = kNoRequest;
  // Folds a request into one byte by joining its halves: 0x8011 gives 0x80 | 0x11 = 0x91. The
  // summary carries the starting request in its high byte and the current one in its low byte, so
  // going from 0x8000 to 0x8011 yields 0x8091.
  auto orBytes = [](uint16_t w) { return uint16_t((w >> 8) | (w & 0xFF)) & 0xFF; };
  p->wRequestSummary = uint16_t((orBytes(start_.request) << 8) | orBytes(specialRequest));
  p->wRequestBits = uint16_t(kanaLockRequest | beepRequest);
  if (specialRequest != start_.request) {
    if (specialRequest == kNoRequest || specialRequest == 0x8011) {
      // kNoRequest is tested separately from bit 0x8000, so the absence of a request is never
      // reported as one that ended.
      if (start_.request != kNoRequest && (start_.request & 0x8000)) change |= kChgRequestEnded;
      if (specialRequest == kNoRequest) fNotice = 0;
    } else if (specialRequest & 0x8000) {
      change |= kChgRequestBegun;
      // The refresh mark is used up here; if it stayed set, the next command with the same request
      // would ask for another redraw.
      if (fCandWinRefresh) {
        change |= kChgRequestRedraw;
        fCandWinRefresh = 0;
      }
    } else if (code == CECMD_KEY) {
      const uint16_t b = orBytes(specialRequest);
      // For a key, a request without bit 0x8000 is passed on through the status word: 0x4003 folds
      // to 0x43 and gives 0x8543.
      p->wStatus = uint16_t(0x8500 | b);
      if ((specialRequest == 0x4003 || specialRequest == 0x4004) && start_.request != kNoRequest &&
          (start_.request & 0x8000)) {
        change |= kChgRequestEnded;
      }
      // A request with bit 0x2000 stays pending, and its high byte fills both halves of the
      // summary. Others are finished as soon as they are reported, so specialRequest is reset and
      // the low half becomes 0xFF.
      if (specialRequest & 0x2000) {
        const uint16_t hi = uint16_t(specialRequest >> 8);
        p->wRequestSummary = uint16_t((hi << 8) | hi);
      } else {
        specialRequest = kNoRequest;
        p->wRequestSummary = uint16_t((p->wRequestSummary & 0xFF00) | 0xFF);
      }
    }
  } else if ((specialRequest & 0x8000) && specialRequest != kNoRequest && fCandWinRefresh) {
    change |= kChgRequestRedraw;
    fCandWinRefresh = 0;
  }
  p->wChange = change;
}

// The composition as built, copied to the reported buffers from the first position where text or
// attribute differs (two attributes that both mean input count as equal).
void CCeInstance::CeReportComposition() {
  // The length is brought within the buffer and rounded down to whole 16-bit units, so 7 bytes
  // count as 6.
  const int n = std::clamp<int>(nCompBytes, 0, kCompBytes) & ~1;
  auto isInput = [](uint8_t a) { return a == 0 || a == 5 || a == 6 || a == 7; };
  int first = 0;
  // Comparison stops at the shorter length. If the rest is merely an extension or a cut, the
  // change position is the end of the common part.
  const int common = std::min<int>(n, nRepBytes);
  while (first < common) {
    const int u = first / 2;
    if (wComp[u] != wRepComp[u]) break;
    // Attributes are stored one per byte, two for each unit, and the first of the pair decides.
    const uint8_t a = abCompAttr[first], b = abRepAttr[first];
    if (a != b && !(isInput(a) && isInput(b))) break;
    first += 2;
  }
  // A position the command has already chosen takes precedence over the one found here.
  if (nChangePos < 0) nChangePos = int16_t(first);
  // Text is indexed in units and attributes in bytes, hence first / 2 beside first. If the last of
  // three characters differs, first is 4 and 2 bytes are copied.
  std::memcpy(wRepComp + first / 2, wComp + first / 2, size_t(n - first));
  std::memcpy(abRepAttr + first, abCompAttr + first, size_t(n - first));
  // Updated only now, because the comparison above needed the length of the previous report.
  nRepBytes = int16_t(n);
  wRepComp[n / 2] = 0;
  for (int u = 0; u < n / 2; ++u) awRepAttr16[u] = abRepAttr[2 * u];
  awRepAttr16[n / 2] = 0;
}

}  // namespace ovra::ce
