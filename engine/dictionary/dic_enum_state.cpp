/*
 * Walks the dictionaries of a set side by side and hands out their words one reading at a time.
 * bFirst steps the present dictionaries once; bNext steps those whose reading was taken last. A
 * step leaves a cursor with a key, a progress value and a walk state. Choose picks the cursor that
 * comes next and marks in taken_ those level with it, and bDeliver serves the words from that
 * dictionary's own list or from words_, merged from several. bContinue serves more words of the
 * same reading without moving a cursor, so it needs a bFirst or bNext before it.
 */
#include "engine/dictionary/dic_enum_state.h"

#include <cstring>
#include <new>

#include "engine/dictionary/dic_bytes.h"
#include "engine/dictionary/dic_errors.h"
#include "engine/dictionary/dic_set.h"

namespace ovra::dic {

const uint8_t kAllHinshiFilter[kHinshiCount] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
                                               1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
                                               1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};

namespace {

// Stops at a zero byte, at kYomiEndByte or after 35 bytes, so dst needs room for 36. A null src
// gives an empty key.
void CopyKey(uint8_t* dst, const uint8_t* src) {
  size_t n = 0;
  if (src != nullptr) {
    while (n < 35 && src[n] != 0 && src[n] != kYomiEndByte) {
      dst[n] = src[n];
      ++n;
    }
  }
  dst[n] = 0;
}

// The greatest reading that sorts before key: the last byte lowered by one, a voicing mark
// where the lowered byte takes one, then 0xDD up to 32 bytes.
void BackwardKey(const uint8_t* key, uint8_t out[36]) {
  size_t n = ByteLen(key, kMaxYomiBytes);
  std::memcpy(out, key, n);
  // The key B1 B7 becomes B1 B6, then DE because B6 takes a voicing mark, then DD up to byte 32.
  // An empty key has no byte to lower and turns into DD throughout.
  if (n > 0) {
    out[n - 1] = static_cast<uint8_t>(out[n - 1] - 1);
    const uint8_t b = out[n - 1];
    if (n < kMaxYomiBytes && (b == 0xB3 || (b >= 0xB6 && b <= 0xC4))) out[n++] = 0xDE;
    else if (n < kMaxYomiBytes && b >= 0xCA && b <= 0xCE) out[n++] = 0xDF;
  }
  while (n < kMaxYomiBytes) out[n++] = 0xDD;
  out[n] = 0;
}

}  // namespace

CDicEnumState::CDicEnumState() = default;
CDicEnumState::~CDicEnumState() = default;

void CDicEnumState::Reset() {
  for (auto& c : cursor_) c = Cursor();
  for (bool& p : present_) p = false;
  for (bool& t : taken_) t = false;
  selected_ = -1;
  words_.Clear();
  word_pos_ = 0;
  merged_current_ = false;
}

// Averages over the dictionaries that take part, counting an ended one as 100: one ended, one at
// 40 and one at 10 give 150 / 3 = 50. With no dictionary the walk counts as complete.
int32_t CDicEnumState::nProgress(const CDicSet* set) const {
  int32_t sum = 0, n = 0;
  for (int d = 0; d < kDicsPerSet; ++d) {
    if (set->pDic(d) == nullptr || (d == kSetUser && set->bNoUserFile())) continue;
    sum += cursor_[d].status == -1 ? 100 : cursor_[d].value;
    ++n;
  }
  return n > 0 ? sum / n : 100;
}

// Null means there is no current list, for instance after the end or while a merged group stands
// at a block; bHandOut then reports the reading as exhausted.
const CDicWordList* CDicEnumState::pCurrentList(const CDicSet* set) const {
  if (merged_current_) return &words_;
  if (selected_ < 0 || set->pDic(selected_) == nullptr) return nullptr;
  return set->pDic(selected_)->ResultList();
}

// Moves dictionary d by one step and records where it came to rest. The dictionary gets a local
// copy of the low 16 flag bits, so its changes to them do not reach the caller's flag word. When
// the walk fails, the cursor keeps its former place.
bool CDicEnumState::bStep(CDicSet* set, int d, DICSETENUMREQ* req, const DICSETENV& env) {
  CSysDicFile* f = set->pDic(d);
  // The dictionary builds its own result list for the reading it reaches; the word it hands out
  // here goes to scratch buffers (the enumerator delivers words itself).
  uint32_t flags = *req->pFlags & 0xFFFF;
  DICWORDKEY word{scratch_yomi_, scratch_hyoki_, 0, 0};
  DICITEMVIEW area{};
  // The example buffer is allocated on the first step that needs it and kept for later steps.
  if ((flags & kEnumExamples) != 0) {
    if (scratch_area_ == nullptr) scratch_area_.reset(new (std::nothrow) uint8_t[kItemAreaLimit]);
    if (scratch_area_ == nullptr) {
      SetDicError(DICERR_NOMEMORY);
      return false;
    }
    area.pBytes = scratch_area_.get();
    area.nCapacity = kItemAreaLimit;
  }
  int32_t progress = 0, state = -1;
  if (!f->bEnumWords(&req->range, &word, &scratch_pair_, &area, &flags, &progress, env.opt,
                     &state))
    return false;
  Cursor& c = cursor_[d];
  c.status = state;
  c.value = progress;
  if (state == -1) {
    const bool backward = (*req->pFlags & kEnumBackward) != 0;
    CopyKey(c.key, backward && req->range.nMode != 0 ? req->range.pFirst : req->range.pLast);
    c.at_reading = false;
  } else if (state == 0 || state == 2) {
    CopyKey(c.key, f->WalkReading());
    c.at_reading = true;
  } else {
    // In the remaining states the walk has reached a block but no reading. The block's key lets
    // Choose order this cursor against the others, while at_reading = false tells bDeliver that
    // there are no words to serve yet.
    uint8_t key[17] = {};
    f->Table().bGetKey(static_cast<uint32_t>(f->nWalkBlock()), key);
    CopyKey(c.key, key);
    c.at_reading = false;
  }
  return true;
}

// A set without a present dictionary also counts as done, because no running cursor is found.
bool CDicEnumState::bEndIfDone(const CDicSet* set, DICSETENUMREQ* req) {
  for (int d = 0; d < kDicsPerSet; ++d) {
    if (present_[d] && cursor_[d].status != -1) return false;
  }
  selected_ = -1;
  merged_current_ = false;
  *req->pProgress = 100;
  *req->pStatus = -1;
  return true;
}

// Finds the running cursor that no other one precedes, then gathers those level with it. Needs
// up-to-date keys in the running cursors, so it comes after the steps and after bEndIfDone.
void CDicEnumState::Choose(const CDicSet* set, bool backward) {
  int chosen = -1;
  for (int i = 0; i < kDicsPerSet && chosen < 0; ++i) {
    if (!present_[i] || cursor_[i].status == -1) continue;
    bool ok = true;
    for (int j = 0; j < kDicsPerSet && ok; ++j) {
      if (j == i || !present_[j] || cursor_[j].status == -1) continue;
      const int c = nCompareBytes(cursor_[j].key, cursor_[i].key);
      if (!backward) {
        // On equal keys a cursor still at a block goes before one at a reading. If dictionary 0 is
        // at reading B1 B2 and dictionary 1 at a block with key B1 B2, dictionary 1 is chosen and
        // stepped first, since it may come to the same reading and its words would then have to be
        // merged.
        if (c < 0 || (c == 0 && cursor_[i].at_reading && !cursor_[j].at_reading)) ok = false;
      } else {
        // Backwards the greatest key wins, and the tie is decided the other way: the cursor at a
        // reading goes before the one at a block.
        if (c > 0 || (c == 0 && !cursor_[i].at_reading && cursor_[j].at_reading)) ok = false;
      }
    }
    if (ok) chosen = i;
  }
  if (chosen < 0) {
    if (selected_ >= 0) taken_[selected_] = true;
    return;
  }
  for (bool& t : taken_) t = false;
  taken_[chosen] = true;
  bool merged = false;
  // Cursors with the same key and the same at_reading are taken together, so bNext moves them
  // together and the reading is not delivered a second time from another dictionary.
  for (int j = 0; j < kDicsPerSet; ++j) {
    if (j == chosen || !present_[j] || cursor_[j].status == -1) continue;
    if (nCompareBytes(cursor_[j].key, cursor_[chosen].key) == 0 &&
        cursor_[j].at_reading == cursor_[chosen].at_reading) {
      taken_[j] = true;
      merged = true;
    }
  }
  selected_ = merged ? -1 : chosen;
}

// Running out of words is not a failure: it returns true with status 2, and the caller goes on
// with bNext.
bool CDicEnumState::bHandOut(const CDicWordList* list, DICSETENUMREQ* req) {
  if (list == nullptr || word_pos_ >= list->nCount()) {
    *req->pStatus = 2;
    return true;
  }
  const bool examples = (*req->pFlags & kEnumExamples) != 0;
  uint32_t flags = 0;
  // In example mode the position stays on the word until Advance is called; otherwise it moves on
  // here.
  if (examples) {
    list->bGetWithExample(word_pos_, req->pWord, &flags, req->pPair, req->pArea);
  } else {
    list->bGet(word_pos_, req->pWord, &flags, req->pPair);
    ++word_pos_;
  }
  *req->pFlags |= flags & 0x30000u;
  *req->pStatus = 0;
  return true;
}

// Needs at least one entry set in taken_, which bDeliver has checked. The taken cursors share one
// key, so the first one's key serves as the reading for the whole list.
bool CDicEnumState::bBuildMerged(CDicSet* set, DICSETENUMREQ* req, const DICSETENV& env) {
  int first = -1;
  for (int d = 0; d < kDicsPerSet && first < 0; ++d) {
    if (taken_[d]) first = d;
  }
  uint8_t reading[36];
  CopyKey(reading, cursor_[first].key);
  // The dictionaries that hold the reading have just walked to it and hold its word list; the
  // merged list is built from those lists. Preparing the reading afresh would load other blocks
  // into the dictionaries and lose their place in the walk.
  set->UseWalkGroups(taken_, reading, env);
  words_.Clear();
  words_.SetReading(reading);
  const uint32_t flags = *req->pFlags;
  const bool examples = (flags & kEnumExamples) != 0;
  const CDicCandList& cand = set->CandList();
  // Candidates come in groups, and one step of this loop handles one group through its leader. A
  // group end of 0 or less means that the group runs to the end of the list.
  for (uint32_t pos = 0; pos < cand.nCount();) {
    const uint16_t leader = cand.nGet(pos);
    const int32_t end = cand.nGroupEnd(pos);
    const uint32_t next = end > 0 ? static_cast<uint32_t>(end) : cand.nCount();
    const CDicWordRec* w = (leader & kCandHidden) != 0 ? nullptr : set->pTakeEntry(pos);
    // Moves on before the tests below, since their continue would otherwise return to the same
    // group forever.
    pos = next;
    if (w == nullptr || w->bIsSuppressor() || w->Attr().bIsReplaceable()) continue;
    const int sub = w->Attr().nGetSubKind();
    if ((flags & kEnumNeedPairForSubKind) != 0 && (sub == 1 || sub == 2 || sub == 7) &&
        w->Pair() == nullptr)
      continue;
    if (examples && (w->nFlagsB() & CDicWordRec::kB_Part2) == 0) continue;
    char16_t shown[65] = {};
    if (!set->bShown(*w, env.opt, shown)) continue;
    DICPAIRREC pair{};
    uint32_t node_flags = 0;
    if (w->Pair() != nullptr) {
      w->Pair()->ToFlat(&pair);
      node_flags |= kWordHasPair;
    }
    DICITEMVIEW view = w->Area().View();
    const int count = w->Attr().nCountHinshi(true);
    // A word gets one list entry per selected part of speech: with three of them and two selected
    // in pSelect, it is appended twice. Numbers start at 1, the filter's index at 0.
    for (int h = 0; h < count; ++h) {
      const int hinshi = w->Attr().nGetHinshi(h, true);
      if (hinshi < 1 || hinshi > kHinshiCount || req->range.pSelect == nullptr ||
          req->range.pSelect[hinshi - 1] == 0)
        continue;
      uint32_t f = node_flags;
      const bool has_comment = count == 1 ? (w->Comments2() != nullptr && !w->Comments2()->bIsEmpty())
                                          : w->bHasCommentFor(hinshi);
      if (has_comment) f |= kWordHasComment;
      if (!words_.bAppend(shown, hinshi, w->nGetKind(), f, &pair, examples ? &view : nullptr,
                          (flags & kEnumNeedPairForSubKind) != 0,
                          CandDicNo(leader) == kDicNoUser)) {
        SetDicError(DICERR_NOMEMORY);
        return false;
      }
    }
  }
  words_.Filter(flags & kEnumKinds, (flags & kEnumNeedComment) != 0);
  // The list was built from the walk's groups; later look-ups prepare their readings afresh.
  set->EmptyCandList();
  // Counted after the filter, so the caller's number matches what bHandOut can deliver.
  if (req->pWordCount != nullptr) *req->pWordCount = static_cast<int32_t>(words_.nCount());
  word_pos_ = 0;
  return true;
}

bool CDicEnumState::bDeliver(CDicSet* set, DICSETENUMREQ* req, const DICSETENV& env,
                             bool first) {
  // In a merged group the first taken dictionary can speak for the rest, because Choose only
  // groups cursors that agree in key and at_reading.
  const int lead = selected_ >= 0 ? selected_ : [&] {
    for (int d = 0; d < kDicsPerSet; ++d) {
      if (taken_[d]) return d;
    }
    return -1;
  }();
  // At a block there is nothing to deliver yet; status 1 asks the caller to call again.
  if (lead < 0 || !cursor_[lead].at_reading) {
    merged_current_ = false;
    *req->pStatus = 1;
    return true;
  }
  const CDicWordList* list = nullptr;
  if (selected_ >= 0) {
    merged_current_ = false;
    list = set->pDic(selected_)->ResultList();
    word_pos_ = 0;
    if (req->pWordCount != nullptr) *req->pWordCount = list != nullptr ? list->nCount() : 0;
  } else {
    merged_current_ = true;
    if (!bBuildMerged(set, req, env)) return false;
    list = &words_;
  }
  if (list == nullptr || list->nCount() == 0) {
    *req->pStatus = first ? 2 : 1;
    return true;
  }
  return bHandOut(list, req);
}

// Steps the present dictionaries before choosing, because Choose can only compare cursors that
// have a key. A user dictionary without a file is treated as absent.
bool CDicEnumState::bFirst(CDicSet* set, DICSETENUMREQ* req, const DICSETENV& env) {
  Reset();
  req->range.nMode = 0;
  for (int d = 0; d < kDicsPerSet; ++d) {
    present_[d] = set->pDic(d) != nullptr && !(d == kSetUser && set->bNoUserFile());
    if (present_[d] && !bStep(set, d, req, env)) return false;
  }
  // Later steps of a request that goes on within one call walk on instead of starting over.
  req->range.nMode = 1;
  if (bEndIfDone(set, req)) return true;
  Choose(set, (*req->pFlags & kEnumBackward) != 0);
  if (!bDeliver(set, req, env, true)) return false;
  *req->pProgress = nProgress(set);
  return true;
}

bool CDicEnumState::bNext(CDicSet* set, DICSETENUMREQ* req, const DICSETENV& env) {
  const bool backward = (*req->pFlags & kEnumBackward) != 0;
  const uint8_t* saved = req->range.pStart;
  const int32_t mode = req->range.nMode;
  // Starts from whichever lies further along the walk, the caller's position or the dictionary's
  // own cursor, so a dictionary is not sent back over readings it has passed. The request is
  // restored after the step because the next dictionary needs the caller's values.
  auto step_taken = [&](int d) {
    if (cursor_[d].status == -1) return true;
    const uint8_t* pos = req->range.pStart;
    if (pos != nullptr) {
      const int c = nCompareBytes(pos, cursor_[d].key);
      if ((!backward && c < 0) || (backward && c > 0)) req->range.pStart = cursor_[d].key;
    }
    if (cursor_[d].status == 3) req->range.nMode = 1;
    const bool ok = bStep(set, d, req, env);
    req->range.pStart = saved;
    req->range.nMode = mode;
    return ok;
  };
  // Going backwards, a dictionary that was not taken may still stand above the caller's position.
  // It is stepped from just below its own key. pStart must be restored before returning, as it
  // points to the local buffer below.
  auto step_behind = [&](int d) {
    if (!present_[d] || taken_[d] || cursor_[d].status == -1 || req->range.pStart == nullptr)
      return true;
    if (nCompareBytes(cursor_[d].key, req->range.pStart) <= 0) return true;
    uint8_t below[36];
    BackwardKey(cursor_[d].key, below);
    req->range.pStart = below;
    const bool ok = bStep(set, d, req, env);
    req->range.pStart = saved;
    return ok;
  };
  for (int d = 0; d < kDicsPerSet; ++d) {
    const bool mine = selected_ >= 0 ? d == selected_ : taken_[d];
    if (present_[d] && mine && !step_taken(d)) return false;
  }
  if (backward) {
    for (int d = 0; d < kDicsPerSet; ++d) {
      if (!step_behind(d)) return false;
    }
  }
  if (bEndIfDone(set, req)) return true;
  Choose(set, backward);
  if (!bDeliver(set, req, env, false)) return false;
  *req->pProgress = nProgress(set);
  return true;
}

bool CDicEnumState::bContinue(CDicSet* set, DICSETENUMREQ* req) {
  if (!bHandOut(pCurrentList(set), req)) return false;
  *req->pProgress = nProgress(set);
  return true;
}

// Leaves the current word in example mode, where bHandOut does not move the position.
void CDicEnumState::Advance() { ++word_pos_; }

}  // namespace ovra::dic
