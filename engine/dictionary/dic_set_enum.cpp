// The set's word and example enumerations for the utility commands (the enumerator itself is
// CDicEnumState).
#include <cstring>
#include <new>

#include "engine/dictionary/dic_enum_state.h"
#include "engine/dictionary/dic_errors.h"
#include "engine/dictionary/dic_example_items.h"
#include "engine/dictionary/dic_set.h"

namespace ovra::dic {

namespace {

}  // namespace

bool CDicSet::bEnsureEnum() {
  if (enum_ != nullptr) return true;
  enum_.reset(new (std::nothrow) CDicEnumState());
  if (enum_ == nullptr) SetDicError(DICERR_NOMEMORY);
  return enum_ != nullptr;
}

bool CDicSet::bEnumWords(DICUTPARAM* p, const DICSETENV& env) {
  const auto* pos = static_cast<const DICPOSREC*>(p->pRec80);
  if (pos == nullptr || p->pKey == nullptr || !bEnsureEnum()) {
    if (pos == nullptr || p->pKey == nullptr) SetDicError(DICERR_BADARG);
    return false;
  }
  uint32_t flags = static_cast<uint32_t>(p->nArg40);
  int32_t status = -1;
  DICSETENUMREQ req{};
  req.range = DICENUMRANGE{pos->pLow, pos->pHigh, pos->pPos,
                           static_cast<const uint8_t*>(p->pRec84), p->nArg44};
  req.pFlags = &flags;
  req.pWord = static_cast<DICWORDKEY*>(p->pKey);
  req.pPair = static_cast<DICPAIRREC*>(p->pRec88);
  req.pWordCount = static_cast<int32_t*>(p->pArg48);
  req.pProgress = &p->nProgress;
  req.pStatus = &status;
  bool ok;
  if (p->nArg44 == 0) {
    ok = enum_->bFirst(this, &req, env);
  } else if (p->nArg44 == 2) {
    ok = enum_->bContinue(this, &req);
  } else {
    ok = enum_->bNext(this, &req, env);
  }
  p->nArg40 = static_cast<int32_t>(flags);
  p->nStatus = status;
  return ok;
}

bool CDicSet::bGetExamples(DICUTPARAM* p, const DICSETENV& env) {
  auto* pos = static_cast<const DICPOSREC*>(p->pRec80);
  auto* key1 = static_cast<DICWORDKEY*>(p->pKey);
  auto* key2 = static_cast<DICWORDKEY*>(p->pKey2);
  if (pos == nullptr || key1 == nullptr || key2 == nullptr || !bEnsureEnum()) {
    if (pos == nullptr || key1 == nullptr || key2 == nullptr) SetDicError(DICERR_BADARG);
    return false;
  }
  if (example_area_ == nullptr) {
    example_area_.reset(new (std::nothrow) uint8_t[kItemAreaLimit]);
    if (example_area_ == nullptr) {
      SetDicError(DICERR_NOMEMORY);
      return false;
    }
  }
  uint32_t flags = kEnumExamples | kEnumKinds;
  int32_t status = -1;
  DICITEMVIEW view{example_area_.get(), kItemAreaLimit, 0, 0};
  DICSETENUMREQ req{};
  req.range = DICENUMRANGE{pos->pLow, pos->pHigh, pos->pPos, kAllHinshiFilter, 1};
  req.pFlags = &flags;
  req.pWord = key1;
  req.pArea = &view;
  req.pProgress = &p->nProgress;
  req.pStatus = &status;
  bool have = false;
  if (p->nArg40 == 0) {
    if (!enum_->bFirst(this, &req, env)) return false;
    example_pos_ = 0;
    have = status == 0;
    example_view_ = view;
  } else {
    have = example_have_;
    view = example_view_;
  }
  // Bounded: every round either delivers, moves to the next word or ends.
  for (int guard = 0; guard < 1 << 20; ++guard) {
    if (have) {
      DICEXAMPLEWORD w2{};
      uint8_t data[3] = {}, extra[3] = {};
      DICWORDKEY k1{key1->pYomi, key1->pHyoki, key1->nHinshi, key1->nKind};
      if (bNextExample(view, &example_pos_, k1, &w2, data, extra)) {
        std::memcpy(const_cast<uint8_t*>(key2->pYomi), w2.szYomi, sizeof(w2.szYomi));
        std::memcpy(const_cast<char16_t*>(key2->pHyoki), w2.szHyoki, sizeof(w2.szHyoki));
        key2->nHinshi = w2.nValue;
        key2->nKind = 1;
        if (p->pRec84 != nullptr) std::memcpy(p->pRec84, data, 3);
        if (p->pRec88 != nullptr) std::memcpy(p->pRec88, extra, 3);
        p->nStatus = 0;
        example_have_ = true;
        example_view_ = view;
        return true;
      }
      enum_->Advance();
      view = DICITEMVIEW{example_area_.get(), kItemAreaLimit, 0, 0};
      req.pArea = &view;
      if (!enum_->bContinue(this, &req)) return false;
    } else {
      view = DICITEMVIEW{example_area_.get(), kItemAreaLimit, 0, 0};
      req.pArea = &view;
      if (!enum_->bNext(this, &req, env)) return false;
    }
    example_pos_ = 0;
    if (status == -1) {
      example_have_ = false;
      p->nStatus = -1;
      return true;
    }
    have = status == 0;
  }
  p->nStatus = 1;
  return true;
}

bool CDicSet::bListExamples(DICUTPARAM* p, DICWORDKEY* word, DICITEMVIEW* area,
                            const DICSETENV& env) {
  auto* pos = static_cast<const DICPOSREC*>(p->pRec80);
  if (pos == nullptr || word == nullptr || !bEnsureEnum()) {
    if (pos == nullptr || word == nullptr) SetDicError(DICERR_BADARG);
    return false;
  }
  uint32_t flags = kEnumExamples | kEnumKinds;
  int32_t status = -1;
  DICSETENUMREQ req{};
  req.range = DICENUMRANGE{pos->pLow, pos->pHigh, pos->pPos, kAllHinshiFilter, p->nArg40 == 3 ? 3 : 1};
  req.pFlags = &flags;
  req.pWord = word;
  req.pArea = area;
  req.pProgress = &p->nProgress;
  req.pStatus = &status;
  bool ok;
  if (p->nArg40 == 0) {
    ok = enum_->bFirst(this, &req, env);
  } else {
    // Each call lists the next word with its whole example area.
    enum_->Advance();
    ok = enum_->bContinue(this, &req);
    if (ok && status == 2) ok = enum_->bNext(this, &req, env);
  }
  p->nStatus = status;
  return ok;
}

}  // namespace ovra::dic
