// CSysDicFile: the walk over the readings of a range and the word and example lists built from
// it for the dictionary utility.
#include <cstring>
#include <new>

#include "engine/dictionary/dic_bytes.h"
#include "engine/dictionary/dic_errors.h"
#include "engine/dictionary/sys_dic_file.h"

namespace ovra::dic {

namespace {

// The greatest reading that sorts before a block's first key: the last byte lowered by one, a
// voicing mark when the lowered kana can carry one, then filled up with ﾝ (0xDD) to 32 bytes.
void BackwardBlockKey(const uint8_t* key17, uint8_t* out) {
  // out must hold kMaxYomiBytes + 2 bytes. An empty key leaves it all zero.
  std::memset(out, 0, kMaxYomiBytes + 2);
  uint32_t n = static_cast<uint32_t>(ByteLen(key17, kBlockKeyBytes));
  std::memcpy(out, key17, n);
  if (n == 0) return;
  const uint8_t last = out[n - 1];
  out[n - 1] = static_cast<uint8_t>(last - 1);
  // Picks the mark that sorts last behind the lowered kana. A key ending in 0xB8 (ｸ) becomes 0xB7
  // 0xDE (ｷﾞ) and then 0xDD to the end. For 0xCB to 0xCF the lowered kana is ﾊ to ﾎ, which also
  // takes 0xDF, and that sorts after 0xDE.
  if (last == 0xB4 || (last >= 0xB7 && last <= 0xC5)) {
    out[n++] = 0xDE;
  } else if (last >= 0xCB && last <= 0xCF) {
    out[n++] = 0xDF;
  }
  while (n < kMaxYomiBytes) out[n++] = 0xDD;
  out[kMaxYomiBytes] = 0;
}

const uint8_t* OrEmpty(const uint8_t* p) {
  static const uint8_t kEmpty[1] = {0};
  return p == nullptr ? kEmpty : p;
}

}  // namespace

// Does a small part of the walk per call, loading at most one block, so that a caller can show
// progress. *state becomes 0 when group_ holds a reading inside the range, 3 when the walk moved
// to a neighbouring block and must be called again, and -1 at the end. A false return is an error.
// The position is kept in members between calls, and nMode 0 starts anew.
bool CSysDicFile::bEnumStep(DICENUMRANGE* range, uint32_t flags, int32_t* progress,
                            int32_t* state) {
  *state = -1;
  if (!loaded_) {
    SetDicError(DICERR_BADARG);
    return false;
  }
  // Unsaved batch changes in block_ must be written first, because the walk may load another block
  // over them.
  if (block_dirty_ && !bFlushBatchBlock()) return false;
  const bool backward = (flags & kEnumBackward) != 0;
  const uint8_t* first = OrEmpty(range->pFirst);
  const uint8_t* last = OrEmpty(range->pLast);
  const int32_t count = static_cast<int32_t>(table_.nGetCount());
  // An empty reading, one starting at or below 0x20, or one that no block is found for counts as
  // block 0.
  auto block_of = [this](const uint8_t* r) {
    const int32_t b = r[0] > 0x20 ? table_.nFindBlock(r) : -1;
    return b < 0 ? 0 : b;
  };
  bool restart = false;
  if (range->nMode == 0) {
    cur_block_ = block_of(OrEmpty(range->pStart));
    first_block_ = block_of(first);
    const int32_t lb = block_of(last);
    span_ = lb > first_block_ ? lb - first_block_ : first_block_ - lb;
    std::memset(walk_reading_, 0, sizeof(walk_reading_));
    CopyBytesN(walk_reading_, OrEmpty(range->pStart), kMaxYomiBytes + 1);
    restart = true;
  }
  // The table can have lost blocks since the call that set cur_block_.
  if (cur_block_ >= count) cur_block_ = count - 1;
  group_.Reset();
  // Another operation may have loaded a different block between two steps. The position inside the
  // old block then means nothing, so the seek restarts from walk_reading_.
  if (!(block_.nIndex() == cur_block_ && block_.bDataInMemory())) {
    if (!bLoadBlock(static_cast<uint32_t>(cur_block_), true)) return false;
    restart = true;
  }
  if (walk_restart_) restart = true;
  walk_restart_ = false;
  // Share of the blocks between the two limits: with limits in blocks 10 and 30, block 15 gives
  // 25. A range within one block has span 0 and must not divide.
  int32_t p = span_ == 0 ? 0 : (cur_block_ - first_block_) * 100 / span_;
  if (p < 0) p = -p;
  *progress = p > 100 ? 100 : p;
  uint8_t reading[kMaxYomiBytes + 2];
  std::memcpy(reading, walk_reading_, sizeof(reading));
  // Negative is an error, 0 means that this block has no further reading in the walking direction.
  const int32_t found = block_.nSeekNear(reading, &group_, codes_, restart, backward);
  if (found < 0) return false;
  if (found > 0) {
    std::memcpy(walk_reading_, reading, sizeof(walk_reading_));
    // Only the limit ahead of the walk is tested, and it is inclusive. An empty last reading means
    // no upper limit.
    const bool inside = backward ? nCompareBytes(reading, first) >= 0
                                 : (last[0] == 0 || nCompareBytes(reading, last) <= 0);
    if (inside) {
      *state = 0;
      return true;
    }
  } else if (!backward) {
    if (cur_block_ + 1 < count) {
      ++cur_block_;
      walk_restart_ = true;
      uint8_t key[kBlockKeyBytes + 1];
      table_.bGetKey(static_cast<uint32_t>(cur_block_), key);
      *state = 3;
      // When the next block's first key already lies past the limit, the walk ends without loading
      // that block.
      if (last[0] == 0 || nCompareBytes(key, last) <= 0) return true;
    }
  } else if (cur_block_ > 0) {
    uint8_t key[kBlockKeyBytes + 1];
    table_.bGetKey(static_cast<uint32_t>(cur_block_), key);
    // The key of the block being left gives the start for the previous one: the seek enters that
    // block from its end.
    BackwardBlockKey(key, walk_reading_);
    --cur_block_;
    walk_restart_ = true;
    *state = 3;
    if (nCompareBytes(walk_reading_, first) >= 0) return true;
  }
  *state = -1;
  *progress = 100;
  return true;
}

// Turns the words in group_ into the rows of results_, one per word and part of speech, and
// rewinds hand_out_ and example_pos_. The three listing methods below hand these rows out over
// later calls.
bool CSysDicFile::bBuildResults(const DICENUMRANGE* range, uint32_t flags,
                                const DICSEARCHOPT* opt) {
  if (!results_) {
    results_.reset(new (std::nothrow) CDicWordList());
    if (!results_) return false;
  }
  results_->Clear();
  hand_out_ = 0;
  example_pos_ = 0;
  results_->SetReading(walk_reading_);
  DICSEARCHOPT shown{};
  if (opt != nullptr) shown = *opt;
  // Only the copy used for the written form changes; matching further down still uses the caller's
  // options.
  if (shown.nSearchMode == 3) shown.nSearchMode = 0;
  const CYomiEntryList& list = group_.list;
  const uint8_t* reading = group_.Key();
  const bool width = opt != nullptr && opt->nWidthConv != 0;
  for (uint32_t i = 0; i < list.nCount(); ++i) {
    const CDicWordRec& w = list.Word(i);
    if (list.bIsMarked(i) || w.bIsSuppressor() || w.Attr().bIsReplaceable()) continue;
    if (width) {
      // Under width conversion two stored forms can show alike: a word whose look-alike is
      // hidden stays hidden too.
      uint32_t j = 0;
      // Checks the first two matches in the list. With look-alikes at 1 and 3 and i = 3, entry 1
      // decides: if it is hidden, word 3 is left out, else the second search arrives at word 3
      // itself.
      if (list.nMatchFrom(reading, w, opt, &j, false) != -1) {
        if (j != i && list.bIsMarked(j)) continue;
        uint32_t k = j + 1;
        if (list.nMatchFrom(reading, w, opt, &k, false) != -1 && list.bIsMarked(k)) continue;
      }
    }
    const int sub = w.Attr().nGetSubKind();
    if ((flags & kEnumNeedPairForSubKind) && (sub == 1 || sub == 2 || sub == 7) &&
        w.Pair() == nullptr) {
      continue;
    }
    if ((flags & kEnumExamples) && (w.nFlagsB() & CDicWordRec::kB_Part2) == 0) continue;
    char16_t hyoki[65];
    uint32_t len = 0;
    uint32_t vstate = 0;
    if (!w.bGetWritten(reading, hyoki, &len, &shown, &vstate)) continue;
    const int nh = w.Attr().nCountHinshi(true);
    const bool single = w.Attr().nCountHinshi(false) <= 1;
    for (int k = 0; k < nh; ++k) {
      const int h = w.Attr().nGetHinshi(k, true);
      if (h < 1 || h > 41) continue;
      // pSelect has one entry per part of speech, so h = 1 reads entry 0 and h = 41 reads entry
      // 40; a null pointer selects all of them.
      if (range->pSelect != nullptr && range->pSelect[h - 1] == 0) continue;
      uint32_t node_flags = 0;
      // A word with a single part of speech stores its comments without a part of speech, so any
      // comment counts; with several, only those for h do.
      const bool has_comment =
          single ? (w.Comments2() != nullptr && !w.Comments2()->bIsEmpty()) : w.bHasCommentFor(h);
      if (has_comment) node_flags |= 0x10000;
      if (!has_comment && (flags & kEnumNeedComment)) continue;
      DICPAIRREC pair{};
      const DICPAIRREC* pp = nullptr;
      if (w.Pair() != nullptr) {
        node_flags |= 0x20000;
        w.Pair()->ToFlat(&pair);
        pp = &pair;
      }
      DICITEMVIEW view{};
      const DICITEMVIEW* vp = nullptr;
      if (flags & kEnumExamples) {
        view = w.Area().View();
        vp = &view;
      }
      if (!results_->bAppend(hyoki, h, w.nGetKind(), node_flags, pp, vp, false, IsUserFile())) {
        return false;
      }
    }
  }
  results_->Filter(flags & kEnumKinds, (flags & kEnumNeedComment) != 0);
  return true;
}

// *flags is both input and output: the low 16 bits choose the filter, and the row's flags replace
// it on return, so the caller must set it again before each call. With nMode 2 the rows of the
// current reading are handed out one by one; state 2 says they are used up and the walk must go
// on.
bool CSysDicFile::bEnumWords(DICENUMRANGE* range, DICWORDKEY* out, DICPAIRREC* pair,
                             DICITEMVIEW* area, uint32_t* flags, int32_t* progress,
                             const DICSEARCHOPT* opt, int32_t* state) {
  const uint32_t f = *flags & 0xFFFF;
  if (range->nMode != 2 || !results_) {
    if (!bEnumStep(range, f, progress, state)) return false;
    // States 3 and -1 pass to the caller as success, since no reading was found to build rows
    // from.
    if (*state != 0) return true;
    if (!bBuildResults(range, f, opt)) return false;
  }
  if (hand_out_ >= results_->nCount()) {
    *state = 2;
    return true;
  }
  const bool ok = (f & kEnumExamples) && area != nullptr
                      ? results_->bGetWithExample(hand_out_, out, flags, pair, area)
                      : results_->bGet(hand_out_, out, flags, pair);
  if (!ok) {
    *state = 2;
    return true;
  }
  ++hand_out_;
  *state = 0;
  return true;
}

bool CSysDicFile::bWalkForResults(DICENUMRANGE* range, uint32_t flags, const DICSEARCHOPT* opt,
                                  int32_t* progress, int32_t* state) {
  if (!bEnumStep(range, flags, progress, state)) return false;
  if (*state != 0) return true;
  return bBuildResults(range, flags, opt);
}

bool CSysDicFile::bGetExamples(DICENUMRANGE* range, DICWORDKEY* word1, DICEXAMPLEWORD* word2,
                               uint8_t data[3], uint8_t extra[3], const DICSEARCHOPT* opt,
                               int32_t* progress, int32_t* state) {
  constexpr uint32_t kFlags = kEnumKinds | kEnumExamples;
  if (range->nMode != 2 || !results_) {
    if (!bWalkForResults(range, kFlags, opt, progress, state)) return false;
    if (*state != 0) return true;
  }
  while (hand_out_ < results_->nCount()) {
    const DICWORDNODE* node = results_->Node(hand_out_);
    if (node != nullptr && node->example) {
      DICITEMVIEW view{node->example.get(), kItemAreaLimit, node->nPart1, node->nPart2};
      DICWORDKEY k1{results_->Reading(), node->szHyoki, node->nHinshi, node->nKind};
      // hand_out_ stays on this word after a hit because it may have more examples; example_pos_
      // remembers how far the search got.
      if (bNextExample(view, &example_pos_, k1, word2, data, extra)) {
        uint32_t fl = 0;
        results_->bGet(hand_out_, word1, &fl, nullptr);
        *state = 0;
        return true;
      }
    }
    ++hand_out_;
    // The position belongs to one word's examples, so the next word must start from zero.
    example_pos_ = 0;
  }
  *state = 2;
  return true;
}

// Gives out one word per call with its whole example area, where bGetExamples gives single
// examples.
bool CSysDicFile::bListExamples(DICENUMRANGE* range, DICWORDKEY* word, DICITEMVIEW* area,
                                const DICSEARCHOPT* opt, int32_t* progress, int32_t* state) {
  constexpr uint32_t kFlags = kEnumKinds | kEnumExamples;
  if (range->nMode != 2 || !results_) {
    if (!bWalkForResults(range, kFlags, opt, progress, state)) return false;
    if (*state != 0) return true;
  }
  if (hand_out_ >= results_->nCount()) {
    *state = 2;
    return true;
  }
  uint32_t fl = 0;
  if (!results_->bGetWithExample(hand_out_, word, &fl, nullptr, area)) {
    *state = 2;
    return true;
  }
  ++hand_out_;
  *state = 0;
  return true;
}

}  // namespace ovra::dic
