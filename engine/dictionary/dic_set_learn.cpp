// Learning side of CDicSet: what the conversion engine reports after a commit, the registered-
// word cache commands, the user dictionary's learning segments and the check automaton state.
#include <cstring>

#include "engine/dictionary/dic_attr.h"
#include "engine/dictionary/dic_errors.h"
#include "engine/dictionary/dic_set.h"
#include "engine/dictionary/dic_set_user_dic.h"
#include "engine/dictionary/dic_yomi_check.h"
#include "engine/dictionary/sys_dic_file.h"
#include "engine/dictionary/user_dic_file.h"

namespace ovra::dic {

bool CDicSet::bGetFormatCodes(void* out) {
  if (out == nullptr || dic_[kSetSys] == nullptr) {
    SetDicError(DICERR_BADARG);
    return false;
  }
  uint16_t words[7] = {};
  if (!dic_[kSetSys]->bGetFormatCodes(words)) return false;
  std::memcpy(out, words, sizeof(words));
  return true;
}

int32_t CDicSet::nPairTest(const char16_t* a, const char16_t* b, uint8_t rel) {
  if (a == nullptr || b == nullptr || !bOpenAll()) return 0;
  return pUser()->bQueryPair(a, b, rel) ? 1 : 0;
}

bool CDicSet::bTypoQuery1(const void* rec) {
  if (rec == nullptr || !bOpenAll()) return false;
  return pUser()->bRingContains(static_cast<const uint8_t*>(rec));
}

bool CDicSet::bTypoQuery2(const void* rec) {
  if (rec == nullptr || !bOpenAll()) return false;
  return pUser()->bRingInvalidate(static_cast<const uint8_t*>(rec));
}

bool CDicSet::bTypoQuery3(const void* rec, bool keep) {
  if (rec == nullptr || !bOpenAll()) return false;
  return pUser()->bRingAdd(static_cast<const uint8_t*>(rec), keep);
}

bool CDicSet::bGetStateBlock(int32_t* status) {
  *status = 0;
  if (!state_.bIsExpanded() && !state_.bExpand()) {
    SetDicError(DICERR_NOMEMORY);
    return false;
  }
  if (bNoUserFile_) {
    state_.LoadRing(nullptr, 0);
    return true;
  }
  // Ring changes not yet written back are not overwritten by the file's older block.
  if (state_dirty_) return true;
  uint8_t* area = nullptr;
  if (!static_cast<CSetUserDicFile*>(pUser())->bReadStateBlock(&area)) {
    // A state block that cannot be read is a failure, not an empty ring.
    state_.LoadRing(nullptr, 0);
    return false;
  }
  user_state_ = area;
  state_.LoadRing(area, kStateBlockBytes);
  return true;
}

bool CDicSet::bStateStep(DICCHECKREC* rec) { return rec != nullptr && state_.bStep(rec); }
bool CDicSet::bStateValues(DICCHECKREC* rec) { return rec != nullptr && state_.bOutputValues(rec); }
bool CDicSet::bStateRing(DICCHECKREC* rec) { return rec != nullptr && state_.bRingLookup(rec); }

bool CDicSet::bPutStateBlock(DICCHECKREC* rec) {
  if (!bOpenForWriting()) return false;
  if (rec == nullptr) return true;
  state_dirty_ = true;
  state_.bRingUpdate(rec);
  return true;
}

bool CDicSet::bRegCacheCheck(DICCANDREC* rec, uint8_t tag) {
  rec->nStatus = 0;
  if (cache_ != nullptr && cache_->bCheck(rec)) return true;
  if (!bOpenAll()) return false;
  int32_t status = 0;
  uint8_t six[6] = {};
  const bool ok = pUser()->bCheckTrailer(rec->pYomi, tag, &status, six);
  rec->nStatus = status;
  if (ok && rec->pAttr != nullptr) std::memcpy(rec->pAttr, six, 6);
  return ok;
}

bool CDicSet::bRegCacheLookup(DICCANDREC* rec) {
  rec->nStatus = 0;
  if (cache_ != nullptr) cache_->bLookup(rec);
  return true;
}

bool CDicSet::bRegCacheFirst(DICCANDREC* rec, DICCANDDATA* data, bool next) {
  rec->nStatus = 0;
  if (cache_ == nullptr) return true;
  const bool found = next ? cache_->bNext(rec) : cache_->bFirst(rec);
  if (found && data != nullptr) {
    data->nLen1 = 0;
    data->nLen2 = 0;
  }
  return true;
}

bool CDicSet::bLearnWord(DICCANDREC* rec, const DICSETENV& env) {
  if (!bOpenForWriting() || !bPrepareYomi(rec->pYomi, env, true)) return false;
  const int variant = static_cast<int>((rec->nCandId >> 14) & 3);
  const uint32_t id = rec->nCandId & kCandIdMask;
  const bool mode3 = env.opt->nSearchMode == 3 && variant != 0;
  CDicWordRec* w = pWordOf(id);
  if (w == nullptr) {
    SetDicError(DICERR_NOWORD);
    return false;
  }
  if (CandDicNo(id) == kDicNoUser) {
    const uint32_t i = CandIndex(id);
    CYomiEntryList& list = pUser()->Group().list;
    if (mode3) list.EditWord(i, [&](CDicWordRec& r) { r.SetPreferredVariant(variant); return 0; });
    cand_.bMoveGroup(0, id);
    pUser()->TouchEntry(i);
    return list.bSetOrder(i, 0) && pUser()->bStoreYomi(yomi_);
  }
  CDicWordRec copy;
  if (!copy.bCopy(*w)) {
    SetDicError(DICERR_NOMEMORY);
    return false;
  }
  if (mode3) copy.SetPreferredVariant(variant);
  return pUser()->bAddEntry(yomi_, copy, env.opt, 0);
}

bool CDicSet::bLearnClause(DICCANDREC* rec, const DICSETENV& env) {
  if (cache_ != nullptr) cache_->SetYomiValue(rec->pYomi, rec->nValue);
  if (!bOpenForWriting() || !bPrepareYomi(rec->pYomi, env, true)) return false;
  if (!bHasHits()) return true;
  if (hit_[kSetUser]) {
    CDicYomiGroup& g = pUser()->Group();
    g.flagByte = static_cast<uint8_t>((g.flagByte & ~0x1F) | (rec->nValue & 0x1F));
    return pUser()->bStoreYomi(yomi_);
  }
  for (int d = 0; d < kSetUser; ++d) {
    if (!hit_[d]) continue;
    CDicWordRec copy;
    if (!copy.bCopy(dic_[d]->Group().list.Word(0))) {
      SetDicError(DICERR_NOMEMORY);
      return false;
    }
    // Bit 31: the reading value without a serial for the word.
    return pUser()->bAddEntry(yomi_, copy, env.opt,
                              static_cast<int32_t>(0x80000000u | (rec->nValue & 0x1F)));
  }
  return true;
}

namespace {

// The learning key of a record: its reading and written form, the first part of speech of its
// attribute record (9 when none can be built), kind 4 with the attribute's sub-kind.
DICWORDKEY LearningKey(const DICCANDREC* rec) {
  int hinshi = 9;
  int sub = 0;
  CDicAttr attr;
  if (rec->pCond != nullptr && attr.bFromAttrRecord(rec->pCond)) {
    const int h = attr.nGetHinshi(0, false);
    if (h > 0) hinshi = h;
    sub = attr.nGetSubKind();
  }
  return DICWORDKEY{rec->pYomi, rec->pHyoki, hinshi, 4 | (sub << 16)};
}

}  // namespace

bool CDicSet::bLearnByOption(DICCANDREC* rec, const DICSETENV& env, int32_t option,
                             const DICPAIRREC* pair) {
  if (!bOpenForWriting()) return false;
  const uint32_t before = GetDicError();
  if (nYomiFlags(rec->pYomi) != 0 || !bCheckHyoki(rec->pHyoki)) {
    // An unlearnable word is passed over without a trace.
    SetDicError(before);
    return true;
  }
  const DICWORDKEY key = LearningKey(rec);
  switch (option) {
    case 1:
      return bAddWord(key, env, rec->pCond, pair, false);
    case 2:
    case 3: {
      if (cache_ == nullptr) return true;
      const bool was_cached = cache_->bRemove(rec->pYomi, rec->pHyoki, rec->pCond);
      if (option == 3 && was_cached) return bAddWord(key, env, rec->pCond, pair, false);
      rec->nSerial = pUser()->nNextSerial();
      cache_->bAddWord(rec, pair);
      return true;
    }
    default:
      return true;
  }
}

bool CDicSet::bLearnByClass(DICCANDREC* rec, const DICSETENV& env, int32_t option) {
  if (!bOpenForWriting()) return false;
  uint8_t attr[15] = {};
  if (rec->pCond != nullptr) std::memcpy(attr, rec->pCond, 15);
  DICCANDREC work = *rec;
  work.pCond = attr;
  DICPAIRREC ext{};
  bool carried = false;
  if (cache_ != nullptr) {
    bool found = false;
    uint8_t cond[15];
    std::memcpy(cond, attr, 15);
    cache_->bFind(&work, &ext, &found);
    cache_->bRemove(rec->pYomi, rec->pHyoki, cond);
    carried = found && ext.nLen2 != 0;
  }
  const DICWORDKEY key = LearningKey(&work);
  if (option == 1 || option == 3)
    return bAddWord(key, env, attr, carried ? &ext : nullptr, false);
  if (option == 2 && cache_ != nullptr) {
    work.nSerial = pUser()->nNextSerial();
    rec->nSerial = work.nSerial;
    return cache_->bAddWord(&work, carried ? &ext : nullptr);
  }
  return true;
}

int32_t CDicSet::nPairClear(const char16_t* a, const char16_t* b, uint8_t rel) {
  if (!bOpenForWriting()) return 0;
  if (a != nullptr && b != nullptr) pUser()->bClearPair(a, b, rel);
  return 1;
}

bool CDicSet::bPairSet(const char16_t* a, const char16_t* b, uint8_t rel) {
  if (!bOpenForWriting()) return false;
  if (a != nullptr && b != nullptr) pUser()->bSetPair(a, b, rel);
  return true;
}

bool CDicSet::bPairMark(const char16_t* a, const char16_t* b) {
  if (!bOpenForWriting()) return false;
  if (a != nullptr && b != nullptr) pUser()->bSetPairAll(a, b);
  return true;
}

int32_t CDicSet::nLearnPair(const DICPAIRSNAPSHOT* snaps, const DICPAIRRELATION* rels,
                            const DICSETENV& env) {
  if (snaps == nullptr || rels == nullptr) {
    SetDicError(DICERR_BADARG);
    return 0;
  }
  if (!bOpenForWriting()) return 0;
  const DICPAIRSNAPSHOT& learnt = snaps[1];
  const int32_t len = learnt.nYomiLen - learnt.nTailLen;
  if (len <= 0 || len > static_cast<int32_t>(kMaxYomiBytes) || learnt.nYomiLen > 62) {
    SetDicError(DICERR_YOMI_TOOLONG);
    return 0;
  }
  uint8_t reading[kMaxYomiBytes + 1] = {};
  std::memcpy(reading, learnt.yomi, static_cast<size_t>(len));
  if (!bPrepareYomi(reading, env, true)) return 0;
  const uint32_t id = learnt.nFlags & kCandIdMask;
  const int variant = static_cast<int>((learnt.nFlags >> 14) & 3);
  const uint16_t leader = cand_.nLeader(id);
  if (leader == 0xFFFF) {
    SetDicError(DICERR_NOWORD);
    return 0;
  }
  if (hit_[kSetUser] && CandDicNo(leader) == kDicNoUser) {
    const int32_t at = cand_.nFind(leader);
    CDicWordRec combined;
    for (uint32_t p = static_cast<uint32_t>(at); p < cand_.nCount(); ++p) {
      const uint16_t m = cand_.nGet(p);
      const CDicWordRec* w = pWordOf(m);
      if (w != nullptr && !combined.bMerge(*w, CandDicNo(m) == kDicNoSystem, true)) return 0;
      if ((m & kCandJoined) == 0) break;
    }
    if (!combined.bAddExampleData(snaps, rels)) return 0;
    return pUser()->Group().bReplaceWord(combined, CandIndex(leader)) &&
           pUser()->bStoreYomi(yomi_);
  }
  const CDicWordRec* w = pWordOf(leader);
  CDicWordRec copy;
  if (w == nullptr || !copy.bCopy(*w)) return 0;
  if (env.opt->nSearchMode == 3 && variant != 0) copy.SetPreferredVariant(variant);
  if (!copy.bAddExampleData(snaps, rels)) return 0;
  return pUser()->bAddEntry(yomi_, copy, env.opt, 0);
}

bool CDicSet::bLearnTrailer(DICCANDREC* rec, uint16_t tag) {
  if (!bOpenForWriting()) return false;
  if (rec->pCond == nullptr) return true;
  if (cache_ != nullptr) cache_->bMarkByBytes(rec->pYomi, rec->pCond);
  return pUser()->bSetTrailer(rec->pYomi, rec->pCond, static_cast<uint8_t>(tag));
}

int32_t CDicSet::nGetTextPair(DICTEXTPAIR* out, int32_t code, int32_t n) {
  if (out == nullptr || dic_[kSetSys] == nullptr || code <= 0 || n <= 0) return 0;
  if (!bOpenAll()) return 0;
  return dic_[kSetSys]->bGetTextPair(out, static_cast<uint32_t>(code), static_cast<uint32_t>(n));
}

}  // namespace ovra::dic
