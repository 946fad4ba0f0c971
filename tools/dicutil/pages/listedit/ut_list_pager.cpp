/*
 * Keeps a window of dictionary words in a fixed array of small records and moves a page of rows
 * over it, asking the engine for more words when the window runs short. Words form a doubly linked
 * list whose head is record 0, and a long written form runs on through a chain of continuation
 * records. A search, a paging or a refill first sets the direction and resume point, and nRead
 * then walks the engine from there. When records run out, words are dropped from one end of the
 * list. Only the engine request is locked, so the list must not be paged or edited while a read
 * runs.
 */
#include "tools/dicutil/pages/listedit/ut_list_pager.h"

#include <algorithm>
#include <cstring>

#include "tools/dicutil/ut_request.h"

namespace ovra::dicutil {

namespace {

// Reported when the engine fails without a positive message number, and when a forward read cannot
// store a word.
constexpr int kMsgReadWriteFailed = 23;

// Cuts src to fit and ends it with a zero; size must be at least 1, since size - 1 is unsigned.
void CopyBounded(char* dst, size_t size, const std::string& src) {
  const size_t n = std::min(size - 1, src.size());
  std::memcpy(dst, src.data(), n);
  dst[n] = '\0';
}

}  // namespace

CUtListPager::CUtListPager() {
  std::memset(hinshiFlags_, 1, sizeof hinshiFlags_);
  hinshiFlags_[41] = 0;
  Clear();
}

// A null flag array keeps the flags already set. Words already cached are not filtered again, so
// new conditions show only after a new search.
void CUtListPager::SetFilter(int kinds, const uint8_t* hinshiFlags41, bool commentOnly) {
  kinds_ = kinds;
  if (hinshiFlags41 != nullptr) std::memcpy(hinshiFlags_, hinshiFlags41, 41);
  hinshiFlags_[41] = 0;
  commentOnly_ = commentOnly;
}

// Leaves startYomi_ and lastWord_ alone: bNextPage restarts from the first when the cache is
// empty, and a backward read anchors on the second.
void CUtListPager::Clear() {
  std::memset(recs_, 0, sizeof recs_);
  for (UTLISTREC& r : recs_) {
    r.prev = r.next = r.cont = kUtListNone;
    r.hinshi = r.kind = kUtListNone;
  }
  std::memset(inUse_, 0, sizeof inUse_);
  // The head is marked in use so that it is never handed out, but count_ leaves it out. With it in
  // place every word has a predecessor, and last_ == 0 means an empty list.
  recs_[0].prev = recs_[0].next = kUtListEnd;
  inUse_[0] = 1;
  last_ = 0;
  firstShown_ = kUtListEnd;
  count_ = 0;
  resumeForward_ = false;
}

uint8_t CUtListPager::nAllocRecord() {
  for (int i = 1; i < kUtListRecords; ++i) {
    if (inUse_[i] == 0) {
      inUse_[i] = 1;
      ++count_;
      UTLISTREC& r = recs_[i];
      // The zeros also end a written form that does not fill its record; Word relies on them.
      std::memset(&r, 0, sizeof r);
      r.prev = r.next = r.cont = kUtListNone;
      return static_cast<uint8_t>(i);
    }
  }
  return kUtListEnd;
}

void CUtListPager::FreeChain(uint8_t rec) {
  while (rec < kUtListRecords && inUse_[rec] != 0) {
    // Must be read before the record is overwritten below.
    const uint8_t cont = recs_[rec].cont;
    inUse_[rec] = 0;
    --count_;
    std::memset(&recs_[rec], 0xFF, sizeof recs_[rec]);
    rec = cont;
  }
}

// Needs a linked word, not the head or a continuation. If the page began at this word it now
// begins at the following one, or at kUtListEnd when there is none.
void CUtListPager::Unlink(uint8_t rec) {
  const uint8_t prev = recs_[rec].prev;
  const uint8_t next = recs_[rec].next;
  recs_[prev].next = next;
  if (next != kUtListEnd) {
    recs_[next].prev = prev;
  } else {
    last_ = prev;
  }
  if (firstShown_ == rec) firstShown_ = next;
  FreeChain(rec);
}

void CUtListPager::EvictFront(int records) {
  while (nFreeRecords() < records && nFirstWord() != kUtListEnd) {
    Unlink(nFirstWord());
    // The first cached word is no longer the one the search began with.
    headIsStart_ = false;
  }
}

void CUtListPager::EvictBack(int records) {
  while (nFreeRecords() < records && last_ != 0) Unlink(last_);
}

// Returns the new record, or kUtListEnd when the word does not fit even after eviction. evictFront
// names the end that gives up words, so callers pass the end away from the rows they want to keep.
uint8_t CUtListPager::nInsertAfter(uint8_t after, const UtListWord& word, bool evictFront) {
  const size_t units = word.hyoki.size();
  // Rounds up: kUtListRecUnits + 1 units take two records, exactly kUtListRecUnits take one, and
  // an empty text still takes one.
  const int needed = units == 0 ? 1 : static_cast<int>((units + kUtListRecUnits - 1) / kUtListRecUnits);
  if (needed > nFreeRecords()) {
    if (evictFront) {
      EvictFront(needed);
    } else {
      EvictBack(needed);
    }
    // Eviction may have taken the insertion point itself.
    if (after != 0 && inUse_[after] == 0) after = evictFront ? 0 : last_;
  }
  if (needed > nFreeRecords()) return kUtListEnd;
  const uint8_t rec = nAllocRecord();
  UTLISTREC& r = recs_[rec];
  r.hinshi = static_cast<uint8_t>(word.hinshi);
  r.kind = static_cast<uint8_t>(word.kind);
  r.comment = static_cast<uint8_t>(word.comment != 0 ? 1 : 0);
  CopyBounded(r.yomi, sizeof r.yomi, word.yomi);
  uint8_t cur = rec;
  for (size_t pos = 0; pos < units || pos == 0; pos += kUtListRecUnits) {
    if (pos != 0) {
      const uint8_t more = nAllocRecord();
      recs_[cur].cont = more;
      cur = more;
      // Continuations keep kUtListNone in prev as well, which is how bHolds tells them from words.
      recs_[cur].hinshi = recs_[cur].kind = recs_[cur].comment = kUtListNone;
    }
    const size_t n = std::min<size_t>(kUtListRecUnits, units - pos);
    std::memcpy(recs_[cur].hyoki, word.hyoki.data() + pos, n * sizeof(char16_t));
    if (units == 0) break;
  }
  // Read only now, because the eviction above may have changed what follows the insertion point.
  const uint8_t next = recs_[after].next;
  r.prev = after;
  r.next = next;
  recs_[after].next = rec;
  if (next != kUtListEnd) {
    recs_[next].prev = rec;
  } else {
    last_ = rec;
  }
  // A copy, so that a backward read still has an anchor after the cache has been emptied.
  lastWord_ = Word(last_);
  return rec;
}

UtListWord CUtListPager::Word(uint8_t rec) const {
  UtListWord w;
  if (rec == 0 || rec >= kUtListRecords) return w;
  const UTLISTREC& r = recs_[rec];
  w.yomi.assign(r.yomi, strnlen(r.yomi, sizeof r.yomi));
  w.hinshi = r.hinshi;
  w.kind = r.kind;
  w.comment = r.comment;
  // A completely filled record has no ending zero, so the text goes on into cont; a partly filled
  // one ends it.
  for (uint8_t cur = rec; cur < kUtListRecords; cur = recs_[cur].cont) {
    const char16_t* h = recs_[cur].hyoki;
    size_t n = 0;
    while (n < static_cast<size_t>(kUtListRecUnits) && h[n] != 0) ++n;
    w.hyoki.append(h, n);
    if (n < static_cast<size_t>(kUtListRecUnits)) break;
  }
  return w;
}

// Gives kUtListEnd when the step leaves the list at either end. From the third word, -2 gives the
// first word, while -3 reaches the head and gives kUtListEnd.
uint8_t CUtListPager::nStepWords(uint8_t rec, int words) const {
  while (rec < kUtListRecords && words != 0) {
    if (words > 0) {
      rec = recs_[rec].next;
      --words;
    } else {
      rec = recs_[rec].prev;
      if (rec == 0) return kUtListEnd;
      ++words;
    }
  }
  return rec < kUtListRecords ? rec : kUtListEnd;
}

// Counts the first shown word too, and goes past the page to the end of the cache.
int CUtListPager::nWordsFromShown() const {
  int n = 0;
  for (uint8_t r = firstShown_; r < kUtListRecords; r = recs_[r].next) ++n;
  return n;
}

int CUtListPager::nWordsBefore(uint8_t rec) const {
  if (rec >= kUtListRecords) return 0;
  int n = 0;
  for (uint8_t r = recs_[rec].prev; r != 0 && r < kUtListRecords; r = recs_[r].prev) ++n;
  return n;
}

std::vector<UtListWord> CUtListPager::Rows() const {
  std::vector<UtListWord> rows;
  for (uint8_t r = firstShown_; r < kUtListRecords && rows.size() < kUtListRows;
       r = recs_[r].next) {
    rows.push_back(Word(r));
  }
  return rows;
}

std::vector<UtListWord> CUtListPager::CachedWords() const {
  std::vector<UtListWord> words;
  for (uint8_t r = nFirstWord(); r < kUtListRecords; r = recs_[r].next) words.push_back(Word(r));
  return words;
}

void CUtListPager::BeginSearch(const std::string& startYomi) {
  Clear();
  startYomi_ = startYomi;
  direction_ = kUtListForward;
  errorId_ = 0;
  stop_ = 0;
  headIsStart_ = true;
}

uint8_t CUtListPager::nRowRecord(int row) const {
  if (row < 0) return kUtListEnd;
  return nStepWords(firstShown_, row);
}

// A record number that is out of range or no longer in use is ignored.
void CUtListPager::RemoveRecord(uint8_t rec) {
  if (rec == 0 || rec >= kUtListRecords || inUse_[rec] == 0) return;
  Unlink(rec);
  lastWord_ = last_ != 0 ? Word(last_) : lastWord_;
}

// The word may land in another record, so callers must go on with the returned number; kUtListEnd
// means it could not be stored.
uint8_t CUtListPager::nRewriteRecord(uint8_t rec, const UtListWord& word) {
  if (rec == 0 || rec >= kUtListRecords || inUse_[rec] == 0) return kUtListEnd;
  // Both values are taken before Unlink, which moves firstShown_ on and overwrites the record's
  // links.
  const bool shown = firstShown_ == rec;
  const uint8_t prev = recs_[rec].prev;
  // The old chain goes first so that its records serve the new text; the word keeps its place
  // after its predecessor, and room is made away from the page shown.
  Unlink(rec);
  const uint8_t now = nInsertAfter(prev, word, false);
  if (shown || firstShown_ == kUtListEnd) firstShown_ = now;
  return now;
}

// A record number kept from earlier may have been freed or reused since, so the content is
// compared as well.
bool CUtListPager::bHolds(uint8_t rec, const UtListWord& word) const {
  if (rec == 0 || rec >= kUtListRecords || inUse_[rec] == 0) return false;
  if (recs_[rec].prev == kUtListNone) return false;  // a continuation record
  return Word(rec) == word;
}

void CUtListPager::SetCommentFlag(uint8_t rec, bool on) {
  if (rec == 0 || rec >= kUtListRecords || inUse_[rec] == 0) return;
  recs_[rec].comment = on ? 1 : 0;
  // lastWord_ is a copy and has to follow the change.
  if (rec == last_) lastWord_ = Word(last_);
}

// Only prepares the read: the next nRead goes on after the last cached word, and the page stays
// where it is. False when there is no word to go on from.
bool CUtListPager::bPrepareRefill() {
  if (last_ == 0) return false;
  direction_ = kUtListForward;
  resumeForward_ = true;
  resumeAfter_ = Word(last_);
  stop_ = 0;
  return true;
}

void CUtListPager::ShowLastPage() {
  if (last_ == 0) {
    firstShown_ = kUtListEnd;
    return;
  }
  uint8_t r = last_;
  // Counts from 1 because the last word is itself a row; a shorter list is shown from its first
  // word.
  for (int i = 1; i < kUtListRows && recs_[r].prev != 0; ++i) r = recs_[r].prev;
  firstShown_ = r;
}

uint8_t CUtListPager::nInsertAtReading(const UtListWord& word) {
  uint8_t after = last_;
  for (uint8_t r = nFirstWord(); r < kUtListRecords; r = recs_[r].next) {
    // The comparison is strict, so a word goes behind those with the same reading: b inserted into
    // a, b, b, c lands just before c.
    if (std::string(recs_[r].yomi) > word.yomi) {
      after = recs_[r].prev;
      break;
    }
  }
  // Room is made away from the page shown: behind it when the word goes before it.
  const bool beforeShown = firstShown_ < kUtListRecords &&
                           (after == 0 || nWordsBefore(firstShown_) >= nWordsBefore(after) + 1);
  // If the page starts at the fifth word, 4 words precede it. Inserting after the fourth gives 4
  // >= 3 + 1, so the back is evicted; inserting after the fifth gives 4 >= 5, which fails, so the
  // front is.
  const uint8_t rec = nInsertAfter(after, word, !beforeShown);
  if (rec != kUtListEnd && firstShown_ == kUtListEnd) firstShown_ = rec;
  return rec;
}

// True when the cache alone serves the next page, false when nRead must follow.
bool CUtListPager::bNextPage() {
  if (nFirstWord() == kUtListEnd) {
    BeginSearch(startYomi_);
    return false;
  }
  const uint8_t next = nStepWords(firstShown_, kUtListRows);
  // A page needs one word beyond its rows to show that more follow. For 12 rows starting at word
  // 1, 25 cached words are enough; with 24 the page moves to word 13 and a read is needed.
  if (next != kUtListEnd && nStepWords(next, kUtListRows) != kUtListEnd) {
    firstShown_ = next;
    return true;
  }
  // The words from `next` on are fewer than a page and its waiting word: read on after the
  // last cached word. With no word after the page yet, the first word read will be shown.
  firstShown_ = next;
  direction_ = kUtListForward;
  resumeForward_ = true;
  resumeAfter_ = Word(last_);
  return false;
}

// False leaves the page in place; the backward read moves it once the earlier words are linked.
bool CUtListPager::bPrevPage() {
  const uint8_t shown = firstShown_ < kUtListRecords ? firstShown_ : nFirstWord();
  const uint8_t prev = nStepWords(shown, -kUtListRows);
  if (prev != kUtListEnd) {
    firstShown_ = prev;
    return true;
  }
  direction_ = kUtListBackward;
  return false;
}

// Returns 0 with a word, 1 for a step that gave none, 2 at the end, or a negative value on
// failure. word and groupCount are written only on 0.
int CUtListPager::nGetWord(CDicEngine* engine, const std::string& from, int mode, bool backward,
                           UtListWord* word, int32_t* groupCount) {
  CUtRequestGuard guard(UtRequestLock());
  UTREQUEST& r = UtRequest();
  // Only the first request of a walk sets the range and position. Later modes go on from what the
  // shared request still holds, so these fields must not be reset between steps.
  if (mode == 0) {
    CopyBounded(r.szRangeStart, sizeof r.szRangeStart, "#");
    CopyBounded(r.szRangeEnd, sizeof r.szRangeEnd, "\xE5");
    CopyBounded(r.szListPos, sizeof r.szListPos, from.empty() ? std::string("#") : from);
    std::memcpy(r.hinshiFlags, hinshiFlags_, sizeof r.hinshiFlags);
    r.word1 = UTWORDBUF{};
    r.word1.nHinshi = -1;
    r.word1.nKind = 7;
  }
  // nValue1 carries the kinds in and the group count out, so it is set again for each request.
  r.nValue1 = kinds_;
  r.nValue2 = mode;
  r.nListOption1 = 0;
  r.nListOption2 = commentOnly_ ? 1 : 0;
  r.nListOption3 = backward ? 1 : 0;
  int32_t msg = 0;
  ++requests_;
  const int result = nUtDicCommand(UTREQ_GETWORDS, &msg, engine);
  if (result == 0) {
    word->yomi.assign(r.word1.szYomi, strnlen(r.word1.szYomi, sizeof r.word1.szYomi));
    word->hyoki = r.word1.szHyoki;
    word->hinshi = r.word1.nHinshi;
    word->kind = r.word1.nKind;
    word->comment = r.word1.nExtra != 0 ? 1 : 0;
    *groupCount = r.nValue1;
  } else if (result < 0) {
    errorId_ = msg > 0 ? msg : kMsgReadWriteFailed;
  }
  return result;
}

// The engine's walk: mode 0 starts at the reading, 2 goes on after a word, and after a step
// that gave no word the direction's mode (3, or 6 backward) takes the next step.
namespace {
struct CUtWordWalk {
  int mode = 0;
  void Taken(int32_t) { mode = 2; }
};
}  // namespace

int CUtListPager::nRead(CDicEngine* engine) {
  errorId_ = 0;
  return direction_ == kUtListBackward ? nReadBackward(engine) : nReadForward(engine);
}

int CUtListPager::nReadForward(CDicEngine* engine) {
  CUtWordWalk walk;
  const bool resuming = resumeForward_;
  const std::string from = resuming ? resumeAfter_.yomi : startYomi_;
  bool skipping = resuming;
  // Used up by this read; a later one starts from startYomi_ unless a resume is prepared again.
  resumeForward_ = false;
  for (;;) {
    UtListWord word;
    int32_t group = 0;
    const int result = nGetWord(engine, from, walk.mode, false, &word, &group);
    if (result < 0) return kUtListFailed;
    if (result == 1) {
      walk.mode = kUtListForward;
      continue;
    }
    if (result == 2) {
      // The end may come with the page already overfull from cached words; the waiting word then
      // still counts as a further page.
      return firstShown_ != kUtListEnd && nWordsFromShown() > kUtListRows ? kUtListPageDone
                                                                         : kUtListAtEnd;
    }
    walk.Taken(group);
    if (skipping) {
      // Re-reading from the last cached word's reading: the words up to it are cached already.
      if (word.yomi == resumeAfter_.yomi) {
        if (word == resumeAfter_) skipping = false;
        continue;
      }
      skipping = false;  // the word itself has gone (deleted meanwhile): go on from here
    }
    // Taken before the insertion, so the word that ends the read is the one waiting beyond the
    // page: with 12 rows, the thirteenth.
    const bool pageFull = firstShown_ != kUtListEnd && nWordsFromShown() >= kUtListRows;
    const uint8_t rec = nInsertAfter(last_, word, true);
    if (rec == kUtListEnd) {
      errorId_ = kMsgReadWriteFailed;
      return kUtListFailed;
    }
    if (firstShown_ == kUtListEnd) firstShown_ = rec;
    if (pageFull) return kUtListPageDone;
    // Tested after the word is linked, so a stopped read keeps everything it has taken.
    if (stop_.load() != 0) return kUtListStopped;
  }
}

int CUtListPager::nReadBackward(CDicEngine* engine) {
  // The anchor is the first cached word; with an empty cache the last word cached before, which
  // is then listed too. Each reading's words come in forward order, the readings backward; the
  // words of one reading are gathered and the ones the page needs linked at the front.
  const bool empty = nFirstWord() == kUtListEnd;
  const UtListWord anchor = empty ? lastWord_ : Word(nFirstWord());
  if (anchor.yomi.empty()) return kUtListAtEnd;
  // Words before the search's start may now be linked at the front.
  headIsStart_ = false;
  if (empty) {
    firstShown_ = nInsertAfter(0, anchor, false);
    if (firstShown_ == kUtListEnd) return kUtListFailed;
  }
  if (firstShown_ == kUtListEnd) firstShown_ = nFirstWord();
  CUtWordWalk walk;
  std::vector<UtListWord> batch;
  bool inAnchorReading = true;
  bool anchorMet = false;
  auto flush = [&]() -> bool {
    // Only the words nearest the page are taken. For 12 rows with 9 words already before the page,
    // a reading of 5 words gives its last 3, and the loop starts at index 2.
    const int need = kUtListRows - nWordsBefore(firstShown_);
    const size_t take = std::min(batch.size(), static_cast<size_t>(std::max(need, 0)));
    // Link the words in order at the front: each after the previous one of this batch.
    uint8_t after = 0;
    for (size_t i = batch.size() - take; i < batch.size(); ++i) {
      // Evicts from the back, since the page is about to move towards the front.
      after = nInsertAfter(after, batch[i], false);
      if (after == kUtListEnd) return false;
    }
    batch.clear();
    return true;
  };
  for (;;) {
    UtListWord word;
    int32_t group = 0;
    const int result = nGetWord(engine, anchor.yomi, walk.mode, true, &word, &group);
    if (result < 0) return kUtListFailed;
    if (result == 1) {
      walk.mode = kUtListBackward;
      continue;
    }
    if (result == 2) {
      if (!flush()) return kUtListFailed;
      // With less than a full page before it, the page starts at the first cached word.
      const uint8_t prev = nStepWords(firstShown_, -kUtListRows);
      firstShown_ = prev != kUtListEnd ? prev : nFirstWord();
      return kUtListAtEnd;
    }
    walk.Taken(group);
    if (inAnchorReading && word.yomi == anchor.yomi) {
      if (anchorMet) continue;  // the anchor's later words are cached already
      if (word == anchor) {
        anchorMet = true;
        continue;
      }
      // These precede the anchor within its own reading, for instance those an earlier flush left
      // out when it took only part of a reading.
      batch.push_back(word);
      continue;
    }
    if (!batch.empty() && word.yomi != batch.back().yomi) {
      // A reading is linked only once the next one begins, because its words arrive in forward
      // order and the last ones are needed first. If the read ends here, the word just fetched is
      // dropped; a later backward read starts from the new first word and meets it again.
      if (!flush()) return kUtListFailed;
      if (nWordsBefore(firstShown_) >= kUtListRows) {
        firstShown_ = nStepWords(firstShown_, -kUtListRows);
        return kUtListPageDone;
      }
      // Stopping is tested only between readings, so no gathered words are lost and the list stays
      // without gaps.
      if (stop_.load() != 0) {
        const uint8_t prev = nStepWords(firstShown_, -kUtListRows);
        firstShown_ = prev != kUtListEnd ? prev : nFirstWord();
        return kUtListStopped;
      }
    }
    inAnchorReading = false;
    batch.push_back(word);
  }
}

}  // namespace ovra::dicutil
