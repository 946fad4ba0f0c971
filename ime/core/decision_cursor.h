// CDecisionCursor: a private copy of one committed-history ring and the searches over its
// records: which record (towards older ones) has a reading that matches what the user is
// typing, possibly only as a chain of consecutive records (the clauses of one earlier commit);
// whether such a chain is a usable unit; how long a chain to offer; and its joined reading.
//
// Record numbers run from 0 (the newest record) to 4,095; older records have larger numbers.
// A chain found from record b is b, b-1, ... (older to newer), at most 15 records.
#pragma once

#include <cstdint>
#include <memory>

#include "ime/core/decision_hist.h"
#include "ime/core/decision_record.h"

namespace ovra::core {

constexpr int kHistMaxRecordNumber = 4095;
constexpr int kHistMaxChain = 15;

class CDecisionCursor {
 public:
  // Copies the block under the lock and binds the copy when its version word is 1. *ok is set to
  // 0 (and the cursor holds no copy) when the block is absent, the copy fails or the version is
  // not 1. match: the engine's comparison options (may be null: case folding, no voiced mark).
  CDecisionCursor(const DECISIONHIST* block, int sourceTag, int* ok, IHistoryLock* lock = nullptr,
                  const HISTMATCH* match = nullptr);
  virtual ~CDecisionCursor();
  CDecisionCursor(const CDecisionCursor&) = delete;
  CDecisionCursor& operator=(const CDecisionCursor&) = delete;

  bool bHasCopy() const { return copy_ != nullptr; }
  int nGetSourceTag() const { return source_; }
  void SetMatchOptions(const HISTMATCH* match) { match_ = match; }

  bool bGoNewest();
  bool bGetRecord(int n, CDecisionRecord* view);

  // The first record at or older than start that matches (see the algorithm), or -1.
  int nFindYomi(const uint8_t* yomi, int yomiLen, const uint8_t* text, int textLen,
                const FOLLOWLIST* follow, int start, int flags);
  int nGetMatchState() const { return matchState_; }
  int nGetChainLen() const { return chainLen_; }

  // 0 unusable, 1 usable but ending in a bare particle, 2 usable; sets the stop flag.
  int nCheckChain(int a, int k);
  int nChooseChainLen(int a, int nMin, const FOLLOWLIST* follow, int bKeep, int bNoParticleEnd);
  int nGetChainYomiLen(int a, int k, int limit);
  // Copies the joined readings into buf (cap bytes with the terminating 0), returns the length;
  // a chain that does not fit stops at the last whole record that does.
  int nGetChainYomi(int a, int k, uint8_t* buf, int cap, int limit);
  bool bStopFlag() const { return stop_ != 0; }

 private:
  int nFollowChain(const uint8_t* rest, int restLen, const FOLLOWLIST* follow, int b, int depth,
                   int flags);
  bool bUsable(CDecisionRecord& r) const;

  CDecisionRing ring_;
  std::unique_ptr<DECISIONHIST> copy_;
  int source_ = 0;
  int cur_ = -1;
  int matchState_ = -1;
  int chainLen_ = 0;
  int stop_ = 1;
  const HISTMATCH* match_ = nullptr;
};

}  // namespace ovra::core
