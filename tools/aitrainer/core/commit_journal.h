// CCommitJournal: what a learning run registered into its working copy, kept so that the run
// ends by registering the same words and examples into the live user dictionary through the
// engine's utility commands. Copying the working copy over the live file instead would lose
// what the module learnt meanwhile and replace the file under other processes' engines.
//
// A run that is aborted commits nothing: its working copy and journal are simply dropped, and
// the live dictionary stays as it was.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "tools/aitrainer/core/ai_word.h"

namespace ovra::ait {

class CTrainerDicClient;

struct CommitReport {
  size_t registered = 0;  // answered "registered" by the live dictionary
  size_t skipped = 0;     // already there, or not taken by the dictionary
  bool opened = false;    // the live set could be opened
  bool failed = false;    // the commit did not complete
  int32_t error = 0;      // the engine's error code of the failure
};

class CCommitJournal {
 public:
  void Clear();
  void AddWord(const AIWORD& word);
  void AddNamePart(const AINAMEPART& part);
  size_t Size() const { return entries_.size(); }
  bool Empty() const { return entries_.empty(); }

  // Registers every entry, in the order they were made, into the set's live user dictionary
  // (liveUserPath) through the client, which must have passed CheckSet. False, with the report
  // telling why, when the set cannot be opened or a registration fails; the caller then keeps
  // its working copy and reports the failed commit. Entries already present are skipped, so a
  // commit may be repeated.
  bool Commit(CTrainerDicClient* client, const std::string& liveUserPath,
              CommitReport* report) const;

 private:
  struct Entry {
    bool isNamePart = false;
    AIWORD word;
    AINAMEPART part;
  };
  std::vector<Entry> entries_;
};

}  // namespace ovra::ait
