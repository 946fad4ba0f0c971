// The option protocol and the option commands: each option is one field of the instance or of
// its conversion context, read with -1 and set with any other value within its limit.
#include <algorithm>

#include "ime/ce/ce_instance.h"
#include "ime/ce/ce_prop_limits.h"
#include "ime/core/henkan_context.h"

namespace ovra::ce {

// The low byte of limit is the highest value allowed, and kBusy in it adds a refusal while
// bIsBusy() holds. A query returns the field; an accepted set returns the previous value, not the
// new one; a refusal returns -1 and leaves the field as it was.
int CCeInstance::nPropByte(int16_t value, uint16_t limit, uint8_t* field, CECMDPARAM* p) {
  p->nValue = *field;
  if (value == -1) return *field;
  if ((uint16_t(value) & 0xFF) > (limit & 0xFF) || ((limit & kBusy) && bIsBusy())) {
    p->nValue = -1;
    return -1;
  }
  *field = uint8_t(value);
  return p->nValue;
}

// Works like nPropByte for 16-bit fields. The comparison is unsigned, so -2 becomes 65534 and is
// refused, and with the maximum in the low byte of limit no option can go above 255.
int CCeInstance::nPropWord(int16_t value, uint16_t limit, uint16_t* field, CECMDPARAM* p) {
  p->nValue = int16_t(*field);
  if (value == -1) return *field;
  if (uint16_t(value) > (limit & 0xFF) || ((limit & kBusy) && bIsBusy())) {
    p->nValue = -1;
    return -1;
  }
  *field = uint16_t(value);
  return p->nValue;
}

// A 32-bit field of which the command sees and sets the low 16 bits.
int CCeInstance::nPropLow16(int16_t value, uint16_t limit, uint32_t* field, CECMDPARAM* p) {
  // Works on a copy, so the upper half survives: setting 1 on 0x00010000 gives 0x00010001. After a
  // query or refusal the copy is unchanged and the write below has no effect.
  uint16_t low = uint16_t(*field);
  const int r = nPropWord(value, limit, &low, p);
  *field = (*field & 0xFFFF0000u) | low;
  return r;
}

// lastCode_ selects the field, and the second argument of each call is its maximum, with kBusy
// where a change must wait until the engine is no longer busy. A new option needs the helper that
// fits its field width: nPropByte for 8 bits, nPropWord for 16, nPropLow16 for 32.
int CCeInstance::CmdOption(CECMDPARAM* p) {
  CHenkanContext& c = *pContext;
  const int16_t v = inValue_;
  switch (lastCode_) {
    // This option, the lookahead and the two error options carry no kBusy, so they can change at
    // any time.
    case CECMD_SPACE_KEY: return nPropByte(v, 31, &optSpaceKey, p);
    case CECMD_LOOKAHEAD: return nPropByte(v, 1, &optLookahead, p);
    case CECMD_AUTO_COMMIT: return nPropByte(v, kBusy | 1, &optAutoCommit, p);
    case CECMD_CANDLIST_AFTER: return nPropWord(v, kBusy | 255, &optCandListAfter, p);
    case CECMD_CAND_END_NOTICE: return nPropByte(v, kBusy | 1, &optCandEndNotice, p);
    case CECMD_ERROR_MESSAGE: return nPropByte(v, 1, &optErrorMessage, p);
    case CECMD_ERROR_BEEP: return nPropByte(v, 1, &optErrorBeep, p);
    case CECMD_INPUT_ASSIST: return nPropByte(v, kBusy | 1, &c.optInputAssist, p);
    case CECMD_ROMAJI_REPAIR: return nPropByte(v, kBusy | 7, &c.optRomajiRepair, p);
    case CECMD_KANA_REPAIR: return nPropByte(v, kBusy | 15, &c.optKanaRepair, p);
    case CECMD_AUTO_REPLACE: return nPropWord(v, kBusy | 15, &optAutoReplace, p);
    case CECMD_KOUSEI_DOUONGO: return nPropWord(v, kBusy | 1, &c.optKouseiDouongo, p);
    case CECMD_KOUSEI: return nPropWord(v, kBusy | 1, &c.optKousei, p);
    case CECMD_KOUSEI_JOSHI: return nPropWord(v, kBusy | 15, &c.optKouseiJoshi, p);
    case CECMD_KOUSEI_RANUKI: return nPropWord(v, kBusy | 2, &c.optKouseiRanuki, p);
    case CECMD_KOUSEI_BUNTAI: return nPropWord(v, kBusy | 7, &c.optKouseiBuntai, p);
    case CECMD_KOUSEI_SHUUSHOKU: return nPropWord(v, kBusy | 1, &c.optKouseiShuushoku, p);
    case CECMD_KOUSEI_UKEMI: return nPropWord(v, kBusy | 1, &c.optKouseiUkemi, p);
    case CECMD_COMMENT_POS: return nPropWord(v, kBusy | 1, &optCommentPos, p);
    case CECMD_KOUSEI_HITEI: return nPropWord(v, kBusy | 1, &c.optKouseiHitei, p);
    case CECMD_KOUSEI_GOYOU: return nPropWord(v, kBusy | 1, &c.optKouseiGoyou, p);
    case CECMD_KOUSEI_SHOUHYOU: return nPropWord(v, kBusy | 1, &c.optKouseiShouhyou, p);
    case CECMD_KOUSEI_KANAZUKAI: return nPropWord(v, kBusy | 1, &c.optKouseiKanazukai, p);
    case CECMD_KOUSEI_KISHUIZON: return nPropWord(v, kBusy | 7, &c.optKouseiKishuizon, p);
    case CECMD_KUTOUTEN_CONV: return nPropWord(v, kBusy | 1, &optKutoutenConv, p);
    case CECMD_KUTOUTEN_CONV_KIND: return nPropWord(v, kBusy | 15, &optKutoutenConvKind, p);
    case CECMD_DEEP_ANALYSIS: return nPropByte(v, kBusy | 1, &c.optDeepAnalysis, p);
    case CECMD_KOUGO_MODE: return nPropWord(v, kBusy | 1, &c.optKougo, p);
    case CECMD_COMPOUND_DETAIL: return nPropWord(v, kBusy | 2, &c.optCompoundDetail, p);
    case CECMD_TENKEY_HANKAKU: return nPropWord(v, kBusy | 1, &optTenkeyHankaku, p);
    // Takes effect at the next CeRequestKanaLock; changing the option posts no request by itself.
    case CECMD_AUTO_KANALOCK: return nPropByte(v, kBusy | 1, &optAutoKanaLock, p);
    case CECMD_CONTEXT_ANALYSIS: return nPropWord(v, kBusy | 1, &c.optContextAnalysis, p);
    case CECMD_JOSHI_RECOVER: return nPropLow16(v, kBusy | 1, &c.optJoshiRecover, p);
    case CECMD_KAKKO_CONV: return nPropLow16(v, kBusy | 1, &c.optKakkoConv, p);
    case CECMD_ANAPHORA: return nPropWord(v, kBusy | 1, &c.optAnaphora, p);
    case CECMD_PREDICT_SHOW: return nPropWord(v, kBusy | 1, &c.optPredictShow, p);
    case CECMD_PREDICT_FREQ: return nPropWord(v, kBusy | 2, &c.optPredictFreq, p);
    case CECMD_SPACE_ZENKAKU: return nPropByte(v, kBusy | 31, &optSpaceZenkaku, p);
    case CECMD_FIXED_INPUT_COMMIT: return nPropByte(v, kBusy | 31, &optFixedInputCommit, p);
    case CECMD_KANALOCK_KANAKEY: return nPropByte(v, kBusy | 1, &optKanaLockKanaKey, p);
    // CeKanaLockWanted reads this in the hankaku state: 1 makes it ask for the lock to be
    // released, 0 leaves the lock alone.
    case CECMD_HANKAKU_KANALOCK: return nPropByte(v, kBusy | 1, &optHankakuKanaLock, p);
    case CECMD_SHIFT_ALPHA: return nPropWord(v, kBusy | 1, &optShiftAlpha, p);
    case CECMD_EISUU_TARGET: return nPropWord(v, kBusy | 1, &optEisuuTarget, p);
    case CECMD_SHIFT_SPACE_ZENKAKU: return nPropByte(v, kBusy | 31, &optShiftSpaceZenkaku, p);
    // The busy bit matters here: commands such as CmdClose decide by this flag, while composing,
    // whether the worker must be synchronised.
    case CECMD_USE_THREAD: return nPropLow16(v, kBusy | 1, &fUseThread, p);
    case CECMD_WORD_COMMENT: return nPropLow16(v, kBusy | 1, &c.optWordComment, p);
    case CECMD_COMPLETION_ADD: return nPropWord(v, kBusy | 1, &c.optCompletionAdd, p);
    case CECMD_POSTCONV_ADD: return nPropWord(v, kBusy | 31, &c.optPostConvAdd, p);
    case CECMD_KANA_ALPHA_ADD: {
      // The copy below is made from the stored field rather than from v, so a query or a refused
      // value cannot put the two words out of step. Code that sets optKanaAlphaAdd elsewhere has
      // to keep candConvOpt[1] equal too.
      const int r = nPropWord(v, kBusy | 3, &c.optKanaAlphaAdd, p);
      // The candidate list offers the swapped reading by this word.
      c.candConvOpt[1] = uint16_t(c.optKanaAlphaAdd);
      return r;
    }
    default:
      // For a code without a case, nValue is left as the caller passed it.
      return 0;
  }
}

// Accepts 0 to 2. optRomajiAuto is derived from the stored option and is 1 only for the value 2,
// so 0 and 1 both switch it off. As it is computed from the field after the call, a refused value
// leaves the pair consistent.
int CCeInstance::CmdRomajiRecover(CECMDPARAM* p) {
  const int r = nPropByte(inValue_, kBusy | 2, &optRomajiRecover, p);
  pContext->optRomajiAuto = optRomajiRecover == 2 ? 1 : 0;
  return r;
}

int CCeInstance::CmdUrlTrigger(CECMDPARAM* p) { return nPropWord(inValue_, kBusy | 3, &optUrlTrigger, p); }

// A yes/no condition that is never true in this engine.
int CCeInstance::CmdQuery32(CECMDPARAM* p) {
  p->nValue = 0;
  return 0;
}

// Answers -1 to queries as well as sets, which a caller sees as the same result that an
// out-of-range value gives.
int CCeInstance::CmdRefused(CECMDPARAM* p) {
  p->nValue = -1;
  return 0;
}

// Leaves nValue untouched, unlike CmdQuery32 and CmdRefused, which both write an answer.
int CCeInstance::CmdNop(CECMDPARAM*) { return 0; }

}  // namespace ovra::ce
