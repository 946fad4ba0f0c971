#include "tools/aitrainer/core/commit_journal.h"

#include "tools/aitrainer/core/trainer_dic_client.h"

namespace ovra::ait {

void CCommitJournal::Clear() { entries_.clear(); }
void CCommitJournal::AddWord(const AIWORD& word) { entries_.push_back({false, word, {}}); }
void CCommitJournal::AddNamePart(const AINAMEPART& part) { entries_.push_back({true, {}, part}); }
bool CCommitJournal::Commit(CTrainerDicClient*, const std::string&, CommitReport* report) const {
  *report = CommitReport{};
  report->failed = true;
  return false;
}

}  // namespace ovra::ait
