// The list-edit page's word cache and pager: a fixed cache of 120 records (UTLISTREC), linked
// by record number, that holds the words read around the page the user looks at, and the
// forward and backward reading that fills it twelve rows at a time through the request layer.
//
// The page's worker thread runs the read steps while the user-interface thread waits for its
// UTWM_LISTREAD; paging inside the cache needs no dictionary access. The two threads never use
// the pager at the same time (the worker only reads between a resume and its pause), so the
// pager itself has no lock; the stop flag is the one field the interface thread writes while
// the worker runs, and it is atomic.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/dicutil/ut_engine.h"

namespace ovra::dicutil {

constexpr int kUtListRecords = 120;
constexpr int kUtListRows = 12;           // rows of a page
constexpr int kUtListRecUnits = 64;       // written-form units of one record
constexpr int kUtListYomiBytes = 33;      // a half-width reading of 32 bytes and its NUL
constexpr uint8_t kUtListEnd = 254;       // ends the list; also "no record shown"
constexpr uint8_t kUtListNone = 255;      // an unused link

// One cache record. A written form longer than 64 units continues in the record named by
// cont; such continuation records carry only text and 255 in their other bytes.
struct UTLISTREC {
  uint8_t prev;
  uint8_t next;
  uint8_t hinshi;
  uint8_t kind;  // 1 system, 2 registered, 4 automatically registered
  uint8_t cont;
  char yomi[kUtListYomiBytes];           // Shift-JIS, half-width
  char16_t hyoki[kUtListRecUnits];       // not terminated when all 64 units are used
  uint8_t comment;                       // 1: the word has a word comment
  uint8_t reserved;
};
static_assert(sizeof(UTLISTREC) == 168, "UTLISTREC layout");
static_assert(offsetof(UTLISTREC, cont) == 4, "UTLISTREC layout");
static_assert(offsetof(UTLISTREC, yomi) == 5, "UTLISTREC layout");
static_assert(offsetof(UTLISTREC, hyoki) == 38, "UTLISTREC layout");
static_assert(offsetof(UTLISTREC, comment) == 166, "UTLISTREC layout");

// One word as the page shows it.
struct UtListWord {
  std::string yomi;        // Shift-JIS, half-width
  std::u16string hyoki;
  int hinshi = 0;
  int kind = 0;
  int comment = 0;
  bool operator==(const UtListWord& o) const {
    return yomi == o.yomi && hyoki == o.hyoki && hinshi == o.hinshi && kind == o.kind;
  }
};

// Reading directions.
constexpr int kUtListForward = 3;
constexpr int kUtListBackward = 6;

// What a read (a run of steps up to a pause) ended with.
enum UtListReadEnd : int {
  kUtListPageDone = 0,   // a page is complete (UTWM_LISTREAD wParam 0)
  kUtListAtEnd = 1,      // the end of the dictionary in the reading direction (wParam 1)
  kUtListStopped = 2,    // the user stopped the reading
  kUtListFailed = -1,    // a request failed; nErrorId tells which message
};

class CUtListPager {
 public:
  CUtListPager();
  CUtListPager(const CUtListPager&) = delete;
  CUtListPager& operator=(const CUtListPager&) = delete;

  // The selection of words: kinds mask (1, 2, 4), 41 part-of-speech flags (byte i = code i+1),
  // only words with a comment.
  void SetFilter(int kinds, const uint8_t* hinshiFlags41, bool commentOnly);

  // Empties the cache: every link 255, the head's links 254, no record shown.
  void Clear();

  // Starts a new search at a validated half-width reading ("" = the dictionary's beginning).
  void BeginSearch(const std::string& startYomi);

  // Reads on the open handle of the request block's target until a page is complete, the end
  // is reached, the stop flag is met after a word, or a request fails. The worker's job.
  int nRead(CDicEngine* engine);

  // Inserts a word at its reading's place in the cache, after the words of the same reading
  // (a word whose reading the modify dialog changed); the record, or kUtListEnd.
  uint8_t nInsertAtReading(const UtListWord& word);

  // Paging. Each returns true when the page could be served from the cache (no request);
  // otherwise it prepares the reading that nRead then does.
  bool bNextPage();
  bool bPrevPage();

  // Edits of the words shown (the list-edit dialogs). The record of row n of the page, or
  // kUtListEnd.
  uint8_t nRowRecord(int row) const;
  // Takes the word of a record out of the cache; the page then starts at the next word.
  void RemoveRecord(uint8_t rec);
  // Rewrites a record's word in place (its reading stays where it is in the list); the
  // record that now holds it, or kUtListEnd when the cache had no room for it.
  uint8_t nRewriteRecord(uint8_t rec, const UtListWord& word);
  // Whether a record is in use and holds that word (a record of a dialog's selection may have
  // been evicted meanwhile).
  bool bHolds(uint8_t rec, const UtListWord& word) const;
  // Sets the comment flag of a record.
  void SetCommentFlag(uint8_t rec, bool on);
  // Prepares a forward read after the last cached word that leaves the page where it is (the
  // page is filled up again after a deletion). False when the cache is empty.
  bool bPrepareRefill();
  // Whether the cache begins with the first word of the search's start reading (nothing was
  // evicted from its front and nothing read backward).
  bool bHeadIsSearchStart() const { return headIsStart_; }
  // The first shown word becomes the first cached one (a short page after a registration).
  void ShowFromFirst() { firstShown_ = nFirstWord(); }
  // Moves the page back so that it ends with the last cached word (the page ran empty).
  void ShowLastPage();

  // The words of the page shown (at most 12), continuation records joined.
  std::vector<UtListWord> Rows() const;
  // The words of the whole cache in list order (tests, the page's re-insertions).
  std::vector<UtListWord> CachedWords() const;

  int nDirection() const { return direction_; }
  int nRecordCount() const { return count_; }
  int nErrorId() const { return errorId_; }
  uint8_t nFirstShown() const { return firstShown_; }
  const std::string& StartYomi() const { return startYomi_; }
  // Words after the first shown one (itself included) in the cache.
  int nWordsFromShown() const;
  // Requests sent since the pager was made (benchmarks and tests watch cache-only paging).
  int64_t nRequests() const { return requests_; }

  // Written by the interface thread (button 1030 while reading), read after each word.
  std::atomic<uint8_t>& StopFlag() { return stop_; }

  const UTLISTREC& Record(int i) const { return recs_[i]; }

 private:
  int nFreeRecords() const { return kUtListRecords - 1 - count_; }
  uint8_t nAllocRecord();
  void FreeChain(uint8_t rec);
  void Unlink(uint8_t rec);
  void EvictFront(int records);
  void EvictBack(int records);
  // Inserts the word after the record `after` (0 = at the very front); the record used, or
  // kUtListEnd when the word could not be stored.
  uint8_t nInsertAfter(uint8_t after, const UtListWord& word, bool evictFront);
  uint8_t nFirstWord() const { return recs_[0].next; }
  UtListWord Word(uint8_t rec) const;
  uint8_t nStepWords(uint8_t rec, int words) const;  // n words on (negative: back)
  int nWordsBefore(uint8_t rec) const;

  // One request; 0 a word in word, 1 nothing this step, 2 the end, -1 failure.
  int nGetWord(CDicEngine* engine, const std::string& from, int mode, bool backward,
               UtListWord* word, int32_t* groupCount);
  int nReadForward(CDicEngine* engine);
  int nReadBackward(CDicEngine* engine);

  UTLISTREC recs_[kUtListRecords];
  uint8_t inUse_[kUtListRecords];
  uint8_t firstShown_ = kUtListEnd;
  uint8_t last_ = 0;
  int count_ = 0;  // records in use besides the head

  int kinds_ = 7;
  uint8_t hinshiFlags_[42];
  bool commentOnly_ = false;
  std::string startYomi_;
  int direction_ = 0;
  // Forward: the word after which reading resumes (the last cached word), when any.
  bool resumeForward_ = false;
  UtListWord resumeAfter_;
  UtListWord lastWord_;  // the last word cached, kept beyond a Clear for a backward read
  std::atomic<uint8_t> stop_{0};
  bool headIsStart_ = false;
  int errorId_ = 0;
  int64_t requests_ = 0;
};

}  // namespace ovra::dicutil
