// bDicImeCommand: the conversion-time codes 257-294, all on the set of the current slot.
#include <cstring>

#include "engine/dictionary/dic_attr.h"
#include "engine/dictionary/dic_errors.h"
#include "engine/dictionary/dic_instance.h"
#include "engine/dictionary/dic_set.h"
#include "engine/dictionary/dic_file.h"

namespace ovra::dic {

namespace {

// Codes that do nothing while the slot's learning flag is off.
bool bGated(int32_t code) {
  // The range test depends on the numeric order of the codes: a code given a value between
  // DICIME_LEARNWORD and DICIME_GETCANDINFOW becomes gated as well.
  return code == DICIME_PUTSTATEBLOCK || (code >= DICIME_LEARNWORD && code <= DICIME_GETCANDINFOW);
}

// Lists the codes whose handlers take the candidate record from pRec. A new code that uses the
// record belongs here too, since nImeSetCommand does not check it again; DICIME_LEARNBYCLASS, for
// one, reads rec->pCond straight away.
bool bNeedRecord(int32_t code) {
  switch (code) {
    case DICIME_CHECKYOMI: case DICIME_SEARCH: case DICIME_SEARCHNEXT: case DICIME_SEARCHEX:
    case DICIME_SEARCHEXNEXT: case DICIME_GETCANDINFO: case DICIME_REGCACHE_CHECK:
    case DICIME_REGCACHE_LOOKUP: case DICIME_REGCACHE_FIRST: case DICIME_REGCACHE_NEXT:
    case DICIME_CANDQUERY: case DICIME_CANDQUERYNEXT: case DICIME_LEARNWORD:
    case DICIME_LEARNCLAUSE: case DICIME_LEARNBYOPT: case DICIME_LEARNCONN:
    case DICIME_LEARNBYCLASS: case DICIME_GETCANDINFOW:
      return true;
    default:
      return false;
  }
}

}  // namespace

// Handles the codes that need no current set first, then finds the set, applies the learning
// switch, checks the record and passes the rest to nImeSetCommand. The order matters: with
// learning off, a gated code succeeds even when its record is null.
bool CDicInstance::bImeCommand(int32_t code, DICPARAM* p) {
  if (code == DICIME_LEARNBEGIN) {
    // bLearnEnd handles only sets with this flag on, so clearing it in every slot keeps marks from
    // before this point out of the new round.
    for (auto& s : pSet) {
      if (s != nullptr) s->bOpenForWrite = false;
    }
    return true;
  }
  if (code == DICIME_LEARNEND) return bLearnEnd();
  if (code == DICIME_NOP277 || code == DICIME_NOP278) {
    if (p->pRec != nullptr) std::memset(p->pRec, 0, sizeof(int32_t));
    return true;
  }
  CDicSet* set = pCurSet();
  if (set == nullptr) {
    SetDicError(DICERR_NOSET);
    return false;
  }
  if (bGated(code) && nReadSlotFlag(env.nCurSlot) == 0) {
    // The caller gets success here without the set being asked, so the first four bytes of its
    // buffer are zeroed rather than left with old content.
    if (code == DICIME_GETCANDINFOW && p->pRec != nullptr) std::memset(p->pRec, 0, sizeof(int32_t));
    return true;
  }
  if (bNeedRecord(code)) {
    const auto* rec = static_cast<const DICCANDREC*>(p->pRec);
    if (rec == nullptr || rec->pYomi == nullptr) {
      SetDicError(DICERR_BADARG);
      return false;
    }
  }
  // Any nonzero result counts as success; the number itself is lost to callers of bImeCommand.
  return nImeSetCommand(code, p, set) != 0;
}

// Casts the untyped pointers of DICPARAM to what each code expects and calls the matching method
// of the set. The casts check nothing, so the code and the buffers have to agree; only the record
// has been tested by bImeCommand.
int32_t CDicInstance::nImeSetCommand(int32_t code, DICPARAM* p, CDicSet* set) {
  const DICSETENV senv{&env.opt, env.bPrefDic, env.nPrefDic};
  auto* rec = static_cast<DICCANDREC*>(p->pRec);
  auto* data = static_cast<DICCANDDATA*>(p->pRec2);
  auto* area = static_cast<DICITEMVIEW*>(p->pRec3);
  // Only the low byte is passed on: an nOldValue of 0x0105 gives 5.
  const uint8_t byte36 = static_cast<uint8_t>(p->nOldValue & 0xFF);
  switch (code) {
    case DICIME_CHECKYOMI:
      return set->bCheckYomi(rec);
    case DICIME_SEARCH:
      return set->bSearch(rec, data, nullptr, senv);
    case DICIME_SEARCHNEXT:
      return set->bSearchNext(rec, data, nullptr, senv);
    case DICIME_SEARCHEX:
      return set->bSearch(rec, data, area, senv);
    case DICIME_SEARCHEXNEXT:
      return set->bSearchNext(rec, data, area, senv);
    case DICIME_GETCANDINFO:
      return set->bGetCandInfo(rec, data, area, senv);
    case DICIME_GETFORMATCODES:
      return set->bGetFormatCodes(p->pBuf2);
    case DICIME_PAIRTEST:
      return set->nPairTest(static_cast<const char16_t*>(p->pBuf2),
                            static_cast<const char16_t*>(p->pBuf3), byte36);
    case DICIME_TYPOQUERY1:
      return set->bTypoQuery1(p->pBuf2);
    case DICIME_TYPOQUERY2:
      // The method's own result is dropped, so this code reports success in any case;
      // DICIME_TYPOQUERY3 does the same.
      set->bTypoQuery2(p->pBuf2);
      return 1;
    case DICIME_TYPOQUERY3:
      set->bTypoQuery3(p->pBuf2, nReadSlotFlag(env.nCurSlot) != 0);
      return 1;
    case DICIME_GETSTATEBLOCK: {
      int32_t status = 0;
      const bool ok = set->bGetStateBlock(&status);
      // The status is copied out even when the call failed, and a null buffer skips only the copy,
      // not the call.
      if (p->pBuf2 != nullptr) std::memcpy(p->pBuf2, &status, sizeof(status));
      return ok;
    }
    case DICIME_STATEOP1:
      return set->bStateStep(static_cast<DICCHECKREC*>(p->pBuf2));
    case DICIME_STATEOP2:
      return set->bStateValues(static_cast<DICCHECKREC*>(p->pBuf2));
    case DICIME_STATEOP3:
      return set->bStateRing(static_cast<DICCHECKREC*>(p->pBuf2));
    case DICIME_PUTSTATEBLOCK:
      return set->bPutStateBlock(static_cast<DICCHECKREC*>(p->pBuf2));
    case DICIME_REGCACHE_CHECK:
      return set->bRegCacheCheck(rec, byte36);
    case DICIME_REGCACHE_LOOKUP:
      return set->bRegCacheLookup(rec);
    case DICIME_REGCACHE_FIRST:
      return set->bRegCacheFirst(rec, data, false);
    case DICIME_REGCACHE_NEXT:
      // The same method serves both codes; the last argument is true for the continuing one.
      return set->bRegCacheFirst(rec, data, true);
    case DICIME_VERIFYSET:
      return set->bVerify();
    case DICIME_CANDQUERY:
      return set->bCandQuery(rec, static_cast<DICNOTEREC*>(p->pBuf2), p->nOldFlag != 0, senv);
    case DICIME_CANDQUERYNEXT:
      return set->bCandQueryNext(rec, static_cast<DICNOTEREC*>(p->pBuf2), senv);
    case DICIME_LEARNWORD:
      return set->bLearnWord(rec, senv);
    case DICIME_LEARNCLAUSE:
      return set->bLearnClause(rec, senv);
    case DICIME_LEARNBYOPT: {
      const int sub = p->nOldValue;
      const int32_t option = env.desc[env.nCurSlot].nLearnOpt[sub];
      // Options 0, 1 and 6 take a pair record from pBuf2; for the others the set gets null,
      // whatever pBuf2 holds.
      const bool with_pair = sub == 0 || sub == 1 || sub == 6;
      return set->bLearnByOption(rec, senv, option,
                                 with_pair ? static_cast<const DICPAIRREC*>(p->pBuf2) : nullptr);
    }
    case DICIME_PAIRCLEAR:
      return set->nPairClear(static_cast<const char16_t*>(p->pBuf2),
                             static_cast<const char16_t*>(p->pBuf3), byte36);
    case DICIME_PAIRSET:
      return set->bPairSet(static_cast<const char16_t*>(p->pBuf2),
                           static_cast<const char16_t*>(p->pBuf3), byte36);
    case DICIME_PAIRMARK:
      return set->bPairMark(static_cast<const char16_t*>(p->pBuf2),
                            static_cast<const char16_t*>(p->pBuf3));
    case DICIME_LEARNPAIR:
      return set->nLearnPair(static_cast<const DICPAIRSNAPSHOT*>(p->pBuf2),
                             static_cast<const DICPAIRRELATION*>(p->pBuf3), senv);
    case DICIME_LEARNCONN:
      return set->bLearnTrailer(rec, static_cast<uint16_t>(p->nOldValue & 0xFFFF));
    case DICIME_LEARNBYCLASS: {
      int32_t option = 0;
      CDicAttr attr;
      if (rec->pCond != nullptr && attr.bFromAttrRecord(rec->pCond)) {
        const int k = attr.nGetSubKind();
        // Sub-kinds count from 1 and the options from 0, so sub-kind 3 uses nLearnOpt[2]. Without
        // a condition record, or with a sub-kind outside 1 to 7, the option stays 0.
        if (k >= 1 && k <= 7) option = env.desc[env.nCurSlot].nLearnOpt[k - 1];
      }
      return set->bLearnByClass(rec, senv, option);
    }
    case DICIME_GETCANDINFOW:
      return set->bGetCandInfoW(rec, senv);
    case DICIME_GETTEXTPAIR:
      return set->nGetTextPair(static_cast<DICTEXTPAIR*>(p->pBuf2), p->nOldValue, p->nType);
    default:
      SetDicError(DICERR_BADARG);
      return 0;
  }
}

// Ends a learning round: each set marked open for writing is flushed and put back to read access,
// then the set of the previous slot is opened again. A failing slot does not stop the loop, so the
// remaining sets still get their flush.
bool CDicInstance::bLearnEnd() {
  bool ok = true;
  uint32_t first_error = DICERR_BADARG;
  for (int s = 0; s < kSlotCount; ++s) {
    CDicSet* set = pSet[s].get();
    if (set == nullptr || !set->bOpenForWrite) continue;
    // Cleared before the flush, so a set whose flush fails is not picked up again by the next
    // DICIME_LEARNEND unless it is marked anew.
    set->bOpenForWrite = false;
    const bool flushed = set->bFlush();
    set->bSetAccess(kDicAccessRead);
    if (!flushed) {
      // ok is still true only at the first failure, so when two slots fail the error kept is that
      // of the lower slot.
      if (ok) first_error = GetDicError();
      // Learning stays off on this slot until a client switches it on again.
      env.SetSlotOn(s, 0);
      ok = false;
    }
  }
  // Runs even after a failed flush, so that reading can go on. An empty previous slot counts as
  // success.
  CDicSet* prev = pGetSet(env.nPrevSlot);
  const bool reopened = prev == nullptr || (prev->bSetAccess(kDicAccessRead) && prev->bOpenAll());
  // The write-back failure is what the caller must hear about, not a later one.
  if (!ok) SetDicError(first_error);
  return ok && reopened;
}

}  // namespace ovra::dic
