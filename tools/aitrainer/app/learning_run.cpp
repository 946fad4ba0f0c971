#include "tools/aitrainer/app/learning_run.h"

#include "tools/aitrainer/app/word_display.h"
#include "tools/aitrainer/core/ai_learner.h"

namespace ovra::ai {

bool CLearningRun::LearnText(const std::u16string& text, RunView& view) {
  if (!ait::AiBeginRun(1)) return false;
  bool answer = false;
  if (ait::AiSetDocumentText(text)) {
    bool stop = false;
    int last = -1;
    for (;;) {
      int percent = 0;
      const int r = ait::AiStep(&percent);
      if (percent != last) {
        last = percent;
        view.Progress(percent);
      }
      if (r == ait::kStepWords) {
        if (!client_->Open(workPath_)) {
          view.CannotOpen();
          break;
        }
        // A batch once started is registered whole; an abort is honoured after it.
        for (const auto& w : ait::AiGetWords()) {
          const int a = client_->Register(*w);
          if (a == ait::kRegSkipped) continue;
          if (a == ait::kRegStop) {
            stop = true;
            break;
          }
          view.Registered(WordDisplayText(*w), WordKindName(w->kind));
        }
        client_->Close();
      } else if (r == ait::kStepDocumentDone) {
        names.AddAll(ait::AiGetNameParts());
        answer = true;
        break;
      }
      if (view.Aborted() || stop) break;
    }
  }
  ait::AiEndRun();
  return answer;
}

bool CLearningRun::RegisterNameOrder(RunView& view) {
  if (names.Entries().empty()) return true;
  if (!client_->Open(workPath_)) {
    view.CannotOpen();
    return false;
  }
  bool ok = true;
  for (const auto& e : names.Entries()) {
    const int a = client_->RegisterNameOrder(e.part);
    if (a == ait::kRegSkipped) continue;
    if (a == ait::kRegStop) {
      ok = false;
      break;
    }
    view.Registered(e.part.notation, u"固有人名の語順学習");
  }
  client_->Close();
  names.Clear();
  return ok;
}

}  // namespace ovra::ai
