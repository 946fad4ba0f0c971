// The dictionary utility's operations and how their jobs run: the progress interface through
// which a job reports to its progress dialog, the thirteen page operations (placeholders until
// the pages' own operations exist) made by the operation factory, and the worker thread that
// runs one job and then goes away.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/thread.h"

namespace ovra::dicutil {

// Job states reported through OnState: 0-2 working, 3 finished.
constexpr int kUtJobFinished = 3;

// Window messages of the progress dialogs and the list-edit page.
constexpr uint32_t UTWM_PROGDONE = 0x0400 + 1;
constexpr uint32_t UTWM_LISTREAD = 0x0400 + 2;
constexpr uint32_t UTWM_PROGSTART = 0x0400 + 19;

// Job kinds.
enum UtJobKind : int32_t {
  UTJOB_LISTREAD = 0,
  UTJOB_WORDOUTPUT = 1,
  UTJOB_WORDOUTPUTCMT = 2,
  UTJOB_YOREIOUTPUT = 3,
  UTJOB_WORDBATCH = 4,
  UTJOB_YOREIBATCH = 5,
  UTJOB_COMMENTBATCH = 6,
  UTJOB_DICMERGE = 7,
  UTJOB_DICMERGECMT = 8,
  UTJOB_YOREIMERGE = 9,
  UTJOB_DICCLEANUP = 10,
  UTJOB_RECONV = 11,
};

// Implemented by every progress dialog; OnState is called on the worker thread.
class CUtProgressSink {
 public:
  virtual ~CUtProgressSink() = default;
  virtual int nStart() = 0;             // posts UTWM_PROGSTART to the dialog; 1
  virtual bool bRequestCancel() = 0;    // the operation's bCancelJob
  virtual int nRunModal() = 0;          // 0 for IDOK / IDCANCEL, -1 when it could not run
  virtual int nShowMessage(const std::u16string& text, int type, int flag) = 0;
  virtual void Beep() = 0;
  virtual void OnState(int state, intptr_t argument) = 0;
};

// What every operation offers the pages, the progress dialogs and the worker thread. The
// cancel and finished flags are read and written by two threads.
class CUtOperation {
 public:
  virtual ~CUtOperation() = default;
  // The job kind bStartJob starts, -1 for operations whose work runs on the main thread.
  virtual int nJobKind() const { return -1; }
  virtual void OnProgress(CUtProgressSink* sink) {}
  virtual bool bExecute(void* view) { return false; }
  // Creates and starts the worker thread for nJobKind() with the sink; false when the
  // operation has no job or the thread cannot be made.
  virtual bool bStartJob(CUtProgressSink* sink);
  // Sets the cancel flag; true without setting it when the job has finished.
  virtual bool bCancelJob();
  // The job of a kind, run on the worker thread (the job loop below).
  virtual void RunJob(int kind, CUtProgressSink* sink);

  int nState() const { return m_nState; }
  bool bCancelled() const { return m_bCancel != 0; }
  bool bFinished() const { return m_bFinished != 0; }

 protected:
  // One step of the job in the current state (m_nState); it sets the next state. The step in
  // state 3 is the last: it closes what the job opened and records the result.
  virtual void Step(int kind);
  // The job loop: a step, then OnState with the state it ran in, until the step of state 3
  // has run; a cancel moves the job to state 3 between two steps, never inside one.
  void RunJobLoop(int kind, CUtProgressSink* sink);

  std::atomic<int> m_nState{0};
  std::atomic<int> m_bCancel{0};
  std::atomic<int> m_bFinished{0};
};

// The thirteen operations. Until the pages' operations exist each is a placeholder whose job
// (if it has one) runs its preparation step and its final step.
#define OVRA_UT_OPERATION(name, kind)                     \
  class name : public CUtOperation {                      \
   public:                                                \
    int nJobKind() const override { return kind; }        \
  };
OVRA_UT_OPERATION(CUtListEditOp, -1)
OVRA_UT_OPERATION(CUtWordOutputOp, UTJOB_WORDOUTPUT)
OVRA_UT_OPERATION(CUtYoreiOutputOp, UTJOB_YOREIOUTPUT)
OVRA_UT_OPERATION(CUtWordBatchOp, UTJOB_WORDBATCH)
OVRA_UT_OPERATION(CUtYoreiBatchOp, UTJOB_YOREIBATCH)
OVRA_UT_OPERATION(CUtCommentBatchOp, UTJOB_COMMENTBATCH)
OVRA_UT_OPERATION(CUtDicMergeOp, UTJOB_DICMERGE)
OVRA_UT_OPERATION(CUtYoreiMergeOp, UTJOB_YOREIMERGE)
OVRA_UT_OPERATION(CUtDicCleanupOp, UTJOB_DICCLEANUP)
// Creation and registration run on their page's own thread: their operations
// (CUtDicCreateOp, CUtWordRegistOp under pages/) belong to their pages; the slots keep a
// stand-in so that the factory's order stays whole.
OVRA_UT_OPERATION(CUtDicCreateSlotOp, -1)
OVRA_UT_OPERATION(CUtReconvFeedbackOp, UTJOB_RECONV)
OVRA_UT_OPERATION(CUtWordRegistSlotOp, -1)
OVRA_UT_OPERATION(CUtYoreiRegistOp, -1)
#undef OVRA_UT_OPERATION

// Operation slots 1-13, in the factory's order.
enum UtOpSlot : int {
  kOpListEdit = 1,
  kOpWordOutput,
  kOpYoreiOutput,
  kOpWordBatch,
  kOpYoreiBatch,
  kOpCommentBatch,
  kOpDicMerge,
  kOpYoreiMerge,
  kOpDicCleanup,
  kOpDicCreate,
  kOpReconvFeedback,
  kOpWordRegist,
  kOpYoreiRegist,
};
constexpr int kUtOpCount = 13;

class CUtOpFactory {
 public:
  virtual ~CUtOpFactory() = default;
  virtual CUtOperation* CreateListEditOp() = 0;
  virtual CUtOperation* CreateWordOutputOp() = 0;
  virtual CUtOperation* CreateYoreiOutputOp() = 0;
  virtual CUtOperation* CreateWordBatchOp() = 0;
  virtual CUtOperation* CreateYoreiBatchOp() = 0;
  virtual CUtOperation* CreateCommentBatchOp() = 0;
  virtual CUtOperation* CreateDicMergeOp() = 0;
  virtual CUtOperation* CreateYoreiMergeOp() = 0;
  virtual CUtOperation* CreateDicCleanupOp() = 0;
  virtual CUtOperation* CreateDicCreateOp() = 0;
  virtual CUtOperation* CreateReconvFeedbackOp() = 0;
  virtual CUtOperation* CreateWordRegistOp() = 0;
  virtual CUtOperation* CreateYoreiRegistOp() = 0;
};

// The one factory; each creator answers null when memory runs out.
class CUtOpFactoryImpl : public CUtOpFactory {
 public:
  CUtOperation* CreateListEditOp() override;
  CUtOperation* CreateWordOutputOp() override;
  CUtOperation* CreateYoreiOutputOp() override;
  CUtOperation* CreateWordBatchOp() override;
  CUtOperation* CreateYoreiBatchOp() override;
  CUtOperation* CreateCommentBatchOp() override;
  CUtOperation* CreateDicMergeOp() override;
  CUtOperation* CreateYoreiMergeOp() override;
  CUtOperation* CreateDicCleanupOp() override;
  CUtOperation* CreateDicCreateOp() override;
  CUtOperation* CreateReconvFeedbackOp() override;
  CUtOperation* CreateWordRegistOp() override;
  CUtOperation* CreateYoreiRegistOp() override;
};

// The factory, made on the first call (null when memory runs out; the next call tries again).
CUtOpFactory* UtGetOpFactory();
// Deletes the factory at the end of the application (the next UtGetOpFactory makes a new one).
void UtDeleteOpFactory();
// Fills the operation pointers in the order 1, 3, 2, 4 ... 13; false for a null factory or at
// the first creator that answers null (what was made stays for UtDeleteOperations).
bool bUtCreateOperations(CUtOpFactory* factory);
// Deletes the operations of slots 1-13 in order and clears their pointers.
void UtDeleteOperations();
// The operation of a slot (1-13), null before it is made or for another slot.
CUtOperation* UtGetOperation(int slot);
// Tests put an operation of their own into a slot (the caller keeps ownership of both).
void UtReplaceOperationForTesting(int slot, CUtOperation* op);
// The operation that runs the job of a kind (1-11), null for other kinds.
CUtOperation* UtOperationOfJob(int kind);

// The list-edit page's side of its reading job: reads one page of words (called on the
// worker thread). The reading sets *state non-zero when the page is done (2 to stop) and may
// set *flag. PostListRead and UpdatePage must not wait for the page's thread (post only): the
// page may be waiting for the job.
class CUtListReadPage {
 public:
  virtual ~CUtListReadPage() = default;
  virtual void ReadOnePage(int* state, uint8_t* flag) = 0;
  virtual void PostListRead(uint8_t flag) = 0;  // UTWM_LISTREAD with lParam = flag
  virtual void UpdatePage() = 0;
};

// The reading job of the list-edit page (job kind 0). The thread waits for a resume before
// each page of words; a resume that comes before the wait is kept, never lost. Stop, called
// when the page's window goes, ends the job and returns once the job no longer touches the
// page.
class CUtListReadJob : public std::enable_shared_from_this<CUtListReadJob> {
 public:
  static std::shared_ptr<CUtListReadJob> Create(CUtListReadPage* page);
  ~CUtListReadJob();
  // Starts the worker thread, waiting for its first resume; false when it cannot be made.
  bool bStart();
  void Resume();
  void Stop();
  int nState() const { return m_nState; }

 private:
  explicit CUtListReadJob(CUtListReadPage* page);
  static uint32_t ThreadProc(void* argument);
  void Loop();

  CUtListReadPage* m_pPage;  // null once stopped; guarded by m_pageLock
  platform::SyncMutex m_pageLock;
  platform::SyncEvent m_resume{false, false};
  std::atomic<int> m_nState{0};  // the last read's state; 2 once stopped
  std::atomic<int> m_bStop{0};
  std::shared_ptr<CUtListReadJob> m_self;  // keeps the job alive while its thread runs
  platform::Thread m_thread;
};

// The worker thread of one job: created with new, started at once, and deleted when its job
// has returned.
class CUtWinThread {
 public:
  CUtWinThread(int kind, CUtProgressSink* sink) : m_nJobKind(kind), m_pJobArg(sink) {}
  bool bStart();
  // Runs the job of the kind: 1-11 on the operation of that kind with the sink; others none.
  // Always false (the thread then ends).
  bool InitInstance();

  int nJobKind() const { return m_nJobKind; }

 private:
  static uint32_t ThreadProc(void* argument);
  int m_nJobKind;
  CUtProgressSink* m_pJobArg;
  platform::SyncEvent m_started{true, false};
  platform::Thread m_thread;
};

}  // namespace ovra::dicutil
