// The frame of the utility's long runs (word and example output, the batches, the merges,
// clean-up, re-conversion feedback): an operation runs its work as a job of numbered states on
// a worker thread and reports every state to a modal progress dialog, which shows it through the
// operation's display interface and offers one button that first stops the job and, once the
// job has finished, closes the dialog.
//
// Who runs the job is a seam (CUtJobRunner): the program starts a CUtWinThread; the native
// tests run the whole job synchronously inside bStart with CUtInlineJobRunner, so an operation's
// states, texts and files are tested without a window or a thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "tools/dicutil/ut_dual_string.h"
#include "tools/dicutil/ut_operations.h"

namespace ovra::dicutil {

class CUtWordEntry;
class CUtThreadedOp;

// Message shown when a run cannot be started or its dialog cannot open.
constexpr int kUtMsgNoMemory = 38;

// Controls of the progress dialogs that the display interfaces set.
enum UtProgressCtrl : int {
  kUtProgCancel = 2,        // the one button: "中止", then "閉じる"
  kUtProgCount1 = 1126,     // counters (thousands commas)
  kUtProgCount2 = 1127,
  kUtProgStatus = 1130,     // what the job does or how it ended
  kUtProgWord = 1131,       // detail: the word, drawn as UTF-16
  kUtProgYomi = 1132,       // detail: its reading
  kUtProgHinshi = 1116,     // detail: its part of speech
  kUtProgCountLabel1 = 1133,
  kUtProgCountLabel2 = 1134,
  kUtProgName1 = 1135,      // dictionaries and files involved
  kUtProgName2 = 1146,
  kUtProgName3 = 1148,
  kUtProgName4 = 1137,
  kUtProgName5 = 1136,
  kUtProgBar = 1140,        // percent bar
  kUtProgDetailCheck = 1158,  // "詳細の表示をする"
  kUtProgComment = 1246,    // detail of the comment variants: comment, then five candidates
  kUtProgCandidate1 = 1247,
};
constexpr int kUtProgCandidates = 5;

// The display side of a progress dialog: one interface for the whole family, whose slots set
// single controls. Each operation names the slots it uses in a small wrapper of its own
// (CUtWordOutputProgressView and its siblings), so one dialog class serves every member.
// CUtProgressSink is a virtual base: the display interface also gives the sink.
class CUtProgressView : public virtual CUtProgressSink {
 public:
  // A static text: plain, or shortened with an ellipsis to the control's width.
  virtual void SetItemText(int id, const CDualString& text) = 0;
  virtual void SetItemTextFit(int id, const CDualString& text) = 0;
  // A counter with a comma every three digits.
  virtual void SetCount(int id, int64_t count) = 0;
  // Stores the percent and draws the bar at once; outside 0-100 nothing is drawn or kept.
  virtual void SetPercent(int percent) = 0;
  // Shows (1) or hides (0) the detail of the current item.
  virtual void ShowDetail(int show) = 0;
  // The current item: written form, reading, part-of-speech text and, in the comment variants,
  // its comment (null: none); nothing happens while the detail is hidden.
  virtual void SetWord(const CDualString& word, const CDualString& reading,
                       const CDualString& hinshi, const CUtWordEntry* comment) = 0;
};

// Who runs a job. bRun starts the operation's job of a kind with the sink; false when it could
// not be started (then no state is ever reported by it).
class CUtJobRunner {
 public:
  virtual ~CUtJobRunner() = default;
  virtual bool bRun(CUtThreadedOp* op, int kind, CUtProgressSink* sink) = 0;
};

// The program's runner: a CUtWinThread per run, default priority and stack.
class CUtThreadJobRunner : public CUtJobRunner {
 public:
  bool bRun(CUtThreadedOp* op, int kind, CUtProgressSink* sink) override;
};

// The tests' runner: the whole job loop, synchronously, inside bStart.
class CUtInlineJobRunner : public CUtJobRunner {
 public:
  bool bRun(CUtThreadedOp* op, int kind, CUtProgressSink* sink) override;
};

// The runner every threaded operation uses unless it was given its own (the thread runner
// unless a test set another; null restores it).
CUtJobRunner* UtGetJobRunner();
void UtSetJobRunner(CUtJobRunner* runner);

// A threaded operation: the run fields, the job loop and the frame's slots. Subclasses give the
// steps of their states and the display of each reported state.
//
// Two threads meet here: the user-interface thread (bExecute, OnInitView, bStart, bCancel,
// OnToggleOption) and the worker (the steps, OnProgress). The flags they share are atomics.
class CUtThreadedOp : public CUtOperation {
 public:
  // The state whose step ends the job (3; 4 for the merges).
  virtual int nFinishedState() const { return kUtJobFinished; }

  // Fills the display before the job starts.
  virtual void OnInitView(CUtProgressView* view) {}
  // Starts the job of nJobKind() through the runner. When it cannot be started the run is
  // finished at once with message 38: the finished step runs and the finished state is reported
  // through the sink, so the dialog shows the failure and its button closes it. False then.
  virtual bool bStart(CUtProgressView* view);
  // Shows what the state last reported means (worker thread).
  virtual void OnProgress(CUtProgressView* view) {}
  // True once the job has made its last report (the dialog may go); else asks for a stop.
  bool bCancel() override;
  // Flips the detail flag and shows or hides the detail.
  virtual void OnToggleOption(CUtProgressView* view);
  int nGetErrorId() const override { return m_nErrorId; }

  // The job loop (worker thread, or inside bStart with the inline runner).
  void RunJob(int kind, CUtProgressSink* sink) override;

  // Run fields as the dialogs and tests read them.
  int nCurrentState() const { return m_nCurState; }
  bool bCancelRequested() const { return m_bCancel != 0; }
  bool bFinished() const { return m_bFinished != 0; }
  bool bCompleted() const { return m_bCompleted != 0; }
  bool bReported() const { return m_bReported != 0; }
  bool bDetail() const { return m_bDetail != 0; }
  int64_t nItemCount() const { return m_nCount; }
  int nPercent() const { return m_nPercent; }

  // A runner for this operation only (tests); null goes back to UtGetJobRunner().
  void SetJobRunner(CUtJobRunner* runner) { m_pRunner = runner; }

 protected:
  // The reset step of each run, before its dialog opens; detail is the initial detail flag.
  void ResetRun(int detail);
  // Runs the step of a state; it sets m_nNextState (a failing step sets the error id and the
  // finished state). The finished state's step closes what the job opened and sets
  // m_bFinished.
  virtual void RunStep(int kind, int state) = 0;
  // Stores a percent (0-100); flags a change for the display.
  void SetPercentValue(int percent);
  // Takes the percent-changed flag (true once per change).
  bool bTakePercentChange();

  std::atomic<int> m_nNextState{0};
  std::atomic<int> m_nCurState{0};
  std::atomic<int> m_nErrorId{0};
  std::atomic<int> m_bCancel{0};
  std::atomic<int> m_bFinished{0};
  std::atomic<int> m_bCompleted{0};
  std::atomic<int> m_bReported{0};  // the job's last report has returned
  std::atomic<int> m_bDetail{0};
  std::atomic<int64_t> m_nCount{0};
  std::atomic<int> m_nPercent{0};
  std::atomic<int> m_bPercentChanged{0};

 private:
  void FinishUnstarted(int kind, CUtProgressSink* sink);
  CUtJobRunner* m_pRunner = nullptr;
};

// What a progress dialog keeps between reports and paints: the percent last shown, whether the
// detail is shown, whether the detail controls still need erasing, and the texts of the current
// item. The win32 dialog holds one and turns its answers into drawing; the native tests check
// the rules on it directly.
class CUtProgressDisplay {
 public:
  // True when the bar is to be drawn with this percent (then it is kept for repainting).
  bool bSetPercent(int percent);
  // The percent the paint handler draws.
  int nShownPercent() const { return m_nPercent; }

  // What ShowDetail has to do: nothing, show the detail, or hide and empty it.
  enum class DetailChange { kNone, kShow, kHide };
  DetailChange ShowDetail(int show);
  bool bDetailShown() const { return m_bShown != 0; }
  // Takes the detail-clear flag (set by hiding; the next report erases the detail controls).
  bool bTakeClear();

  // Keeps the current item while the detail is shown; false (nothing kept) while hidden.
  bool bSetWord(const std::u16string& word, const std::u16string* comments, int count);
  const std::u16string& Word() const { return m_word; }
  const std::u16string& Comment(int i) const { return m_comments[i]; }

 private:
  std::atomic<int> m_nPercent{0};  // an empty bar until the first report
  std::atomic<int> m_bShown{0};
  std::atomic<int> m_bClear{0};
  std::u16string m_word;
  std::u16string m_comments[1 + kUtProgCandidates];
};

// Longest item text the dialogs keep (characters).
constexpr size_t kUtProgTextMax = 68;

// The error that ended a run, as the progress dialog shows it: a sharing violation names the
// dictionary in an error box, any other message beeps and warns. Nothing for 0.
void UtShowRunError(CUtProgressView* view, int error, const CDualString& dicName);

}  // namespace ovra::dicutil
