// Completion and candidates from the committed history ("推測変換"). While the user types a
// reading, CHistoryCandFinder searches the committed-result history (two rings, through two
// cursors) for records whose reading begins with what has been typed, turns the best record or
// chain of records into a written form, and offers it when a set of length and frequency
// thresholds says it is worth showing. The same search fills the candidate list with every
// written form the history holds for the reading, and gives the written form and clause record
// of an accepted completion.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ime/core/decision_cursor.h"
#include "ime/core/henkan_records.h"

namespace ovra::core {

class CHenkanContext;

// The instance's list of deleted candidates (written forms the user removed from the lists).
class IDeletedCands {
 public:
  virtual ~IDeletedCands() = default;
  virtual bool bContains(const char16_t* text, int units) const = 0;
};

// History candidate flags word: bit 31 and bit 22, bit 30 the second ring, bits 13-16 the chain
// length, bits 0-11 the newest record's number.
inline uint32_t HistCandFlags(int source, int record, int chain) {
  return 0x80400000u | (source ? 0x40000000u : 0u) | (uint32_t(chain & 0xF) << 13) |
         uint32_t(record & 0xFFF);
}

class CHistoryCandFinder {
 public:
  static constexpr int kMaxUnits = 64;
  static constexpr int kMaxRejected = 20;

  CHistoryCandFinder(CHenkanContext* context, CDecisionCursor* source0, CDecisionCursor* source1,
                     const IDeletedCands* deleted, int mode);
  virtual ~CHistoryCandFinder() = default;

  void SetSources(CDecisionCursor* source0, CDecisionCursor* source1, const IDeletedCands* deleted);
  void SetMode(int mode) { mode_ = (mode >= 0 && mode <= 2) ? mode : 0; }
  // The clause committed right before the input (its record, class byte, reading and written
  // form), for the score.
  void SetInput(const BUNSETSUREC* preceding, int classByte, const uint8_t* yomi = nullptr,
                int yomiLen = 0, const char16_t* hyoki = nullptr, int units = 0);

  // Binds the candidate list (57-byte items) and its text pool; a count of 0 starts the pool.
  void InitList(int count, uint8_t* entries, int capacity, char16_t* pool, int poolBytes);

  // The completion after a key stroke: 1 with the completion in out (terminated, at most 64
  // units), 0 with out empty. pendingRomaji: typed keys not yet a reading.
  int nFindCompletion(const uint8_t* yomi, const uint8_t* yomiAttr, int yomiLen,
                      const uint8_t* keys, int keyLen, int pendingRomaji,
                      const FOLLOWLIST* follow, char16_t* out);
  // The accepted completion: its written form and clause record (the shown one when the input
  // did not change and force is 0, else a fresh search).
  bool bGetCandidate(const uint8_t* yomi, int yomiLen, const uint8_t* keys, int keyLen,
                     int pendingRomaji, const FOLLOWLIST* follow, char16_t* out, int* units,
                     BUNSETSUREC* clause, int force);
  // Fills the bound list with every history written form for the reading; returns the count.
  int nBuildFromHistory(const uint8_t* yomi, int yomiLen, const uint8_t* keys, int keyLen,
                        uint32_t* poolUsed);

  int nNextCand(int n) const;
  int nPrevCand(int n) const;
  // How many units of a candidate to show.
  int nFitLength(const char16_t* text, int units, const std::vector<int>& breaks) const;
  int nReset();
  int nSuspend();
  void nForgetRejected(const char16_t* text, int units);

  // What the last search found.
  int nWinner() const { return winner_; }
  int nBestRecord(int source) const { return best_[source & 1].record; }
  int nListCount() const { return listCount_; }
  const std::vector<int>& Breaks() const { return breaks_; }
  bool bRejected(const char16_t* text, int units, int* count = nullptr) const;

  // One search; out/clause receive the result's written form and record when given.
  bool bBuild(const uint8_t* yomi, int yomiLen, const uint8_t* keys, int keyLen, int pending,
              const FOLLOWLIST* follow, bool completion, bool list, std::u16string* out,
              BUNSETSUREC* clause);

 private:
  struct Ranked {
    int source, record, chain, state;
    uint32_t score;
  };
  struct Best {
    int record = -1, chain = 0, state = 0;
    uint32_t score = 0;
  };
  struct Rejected {
    int count;
    int firstLen;
    std::u16string text;
  };

  CDecisionCursor* Cursor(int source) const { return source ? source1_ : source0_; }
  int nSkipPrefix(const uint8_t* yomi, int len, const uint8_t* keys, int keyLen);
  uint32_t nScore(int source, CDecisionRecord& rec, int chainYomiLen, bool completion,
                  int typedLen, int pending);
  bool bContextMatch(int source, int record);
  int nNaturalLen(int source, int record, int chain);
  bool bChainWritten(int source, int record, int chain, int typedLen, std::u16string* out,
                     BUNSETSUREC* clause, std::vector<int>* breaks);
  bool bFindBest(const Ranked& r, int typedLen, std::u16string* out, BUNSETSUREC* clause);
  bool bDeleted(const std::u16string& text) const;
  bool bInList(const std::u16string& text, int* index) const;
  bool bAddToList(const std::u16string& text, const BUNSETSUREC& clause, uint8_t mark, int at);
  void Reject(const std::u16string& text, int firstLen);
  static int nSyllables(const uint8_t* y, int n);
  std::u16string PlainKana(const uint8_t* y, int n) const;

  CHenkanContext* pContext;
  CDecisionCursor* source0_;
  CDecisionCursor* source1_;
  const IDeletedCands* deleted_;
  int mode_ = 0;
  HISTMATCH match_;
  // Preceding clause.
  bool hasPreceding_ = false;
  BUNSETSUREC preceding_ = {};
  int precedingClass_ = 0;
  std::string precedingYomi_;
  std::u16string precedingHyoki_;
  // Candidate list binding.
  uint8_t* list_ = nullptr;
  int listCap_ = 0;
  int listCount_ = 0;
  char16_t* pool_ = nullptr;
  int poolBytes_ = 0;
  uint32_t poolUsed_ = 0;
  std::vector<uint8_t> marks_;
  // Current search.
  std::string yomi_, keys_;
  int prefixLen_ = 0;
  std::u16string prefixText_;
  Best best_[2];
  int winner_ = -1;
  std::vector<Ranked> ranked_;
  std::vector<int> breaks_;
  // Completion state.
  bool suspended_ = false;
  int firstShownLen_ = 0;
  int shownLen_ = 0, shownPrefix_ = 0, shownKeys_ = 0, shownSource_ = -1, shownRecord_ = -1;
  std::u16string shown_;
  std::vector<Rejected> rejected_;
};

}  // namespace ovra::core
