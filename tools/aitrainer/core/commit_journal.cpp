#include "tools/aitrainer/core/commit_journal.h"

#include "tools/aitrainer/core/trainer_dic_client.h"

namespace ovra::ait {

void CCommitJournal::Clear() { entries_.clear(); }

void CCommitJournal::AddWord(const AIWORD& word) {
  Entry e;
  e.word = word;
  entries_.push_back(std::move(e));
}

void CCommitJournal::AddNamePart(const AINAMEPART& part) {
  Entry e;
  e.isNamePart = true;
  e.part = part;
  entries_.push_back(std::move(e));
}

bool CCommitJournal::Commit(CTrainerDicClient* client, const std::string& liveUserPath,
                            CommitReport* report) const {
  *report = CommitReport{};
  if (client == nullptr || client->IsOpen()) {
    report->failed = true;
    return false;
  }
  // The live dictionary must still pass the set check (present, a dictionary, writable): the
  // working copy passing it says nothing about the file the run's words go into.
  TrainerDicSet live = client->Set();
  live.user = liveUserPath;
  const int setIndex = client->SetIndex();
  if (setIndex == -1 || !client->CheckSet(setIndex, live) || !client->Open(liveUserPath)) {
    report->failed = true;
    report->error = client->LastError();
    return false;
  }
  report->opened = true;
  // Replaying must not note the entries a second time.
  CCommitJournal* noted = client->Journal();
  client->SetJournal(nullptr);
  for (const Entry& e : entries_) {
    const int r = e.isNamePart ? client->RegisterNameOrder(e.part) : client->Register(e.word);
    if (r == kRegDone) {
      ++report->registered;
    } else if (r == kRegSkipped) {
      ++report->skipped;
    } else {
      report->failed = true;
      report->error = client->LastError();
      break;
    }
  }
  client->SetJournal(noted);
  // A close that does not flush loses what was registered: the commit has then failed too.
  if (!client->Close()) {
    report->failed = true;
    if (report->error == 0) report->error = client->LastError();
  }
  return !report->failed;
}

}  // namespace ovra::ait
