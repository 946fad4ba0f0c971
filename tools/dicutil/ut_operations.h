// The dictionary utility's operations and how their jobs run: the progress interface through
// which a job reports to its progress dialog, the base of the thirteen page operations made by
// the operation factory (tools/dicutil/pages/ut_op_factory.cpp makes the real ones), and the
// worker thread that runs one job and then goes away. The threaded operations' job loop and
// run fields are in tools/dicutil/pages/frame.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/thread.h"
#include "tools/dicutil/ut_dual_string.h"

namespace ovra::dicutil {

// The finished state of most jobs (the two merges finish in state 4).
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
// The message-box types of CUtProgressSink::nShowMessage and of the pages' boxes, as
// nUtMessageBoxTyped takes them.
constexpr int kUtBoxWarning = 1;
constexpr int kUtBoxError = 2;
constexpr int kUtBoxYesNo = 3;
constexpr int kUtBoxFileExists = 4;
// Answers of a yes/no box.
constexpr int kUtBoxYes = 2;
constexpr int kUtBoxNo = 3;

class CUtProgressSink {
 public:
  virtual ~CUtProgressSink() = default;
  virtual int nStart() = 0;   // posts UTWM_PROGSTART to the dialog; 1
  virtual bool bCancel() = 0; // the operation's bCancel
  virtual int nRunModal() = 0;  // 0 when the dialog ended normally, -1 when it could not run
  // A typed message box owned by the dialog, captioned with the operation's name: type 1
  // warning, 2 error, 3 yes/no (2 yes, 3 no); as nUtMessageBoxTyped answers.
  virtual int nShowMessage(const CDualString& text, int type, int flag) = 0;
  virtual void Beep() = 0;
  virtual void OnState(int state, intptr_t argument) = 0;
};

// What every operation offers the pages, the progress dialogs and the worker thread.
class CUtOperation {
 public:
  virtual ~CUtOperation() = default;
  // The job kind its worker runs, -1 for operations whose work runs on the main thread.
  virtual int nJobKind() const { return -1; }
  // The job of a kind, run on the worker thread; the threaded operations run their job loop.
  virtual void RunJob(int kind, CUtProgressSink* sink) {}
  // Asked by the progress dialog's button: true when the job has finished (the dialog may
  // close), else the job is asked to stop.
  virtual bool bCancel() { return true; }
  // The message id left by a failed validation or run (0 none).
  virtual int nGetErrorId() const { return 0; }
};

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

// The program's factory (CUtOpFactoryImpl, tools/dicutil/pages/ut_op_factory.h), made on the
// first call (null when memory runs out; the next call tries again).
CUtOpFactory* UtGetOpFactory();
// Where the program's factory is kept (UtGetOpFactory fills it, UtDeleteOpFactory clears it).
CUtOpFactory*& UtOpFactoryPointer();
// Deletes the factory at the end of the application (the next UtGetOpFactory makes a new one).
void UtDeleteOpFactory();
// Fills the operation pointers in the order 1, 3, 2, 4 ... 13; false for a null factory or at
// the first creator that answers null (what was made stays for UtDeleteOperations).
bool bUtCreateOperations(CUtOpFactory* factory);
// Deletes the operations of slots 1-13 in order and clears their pointers.
void UtDeleteOperations();
// The operation of a slot (1-13), null before it is made or for another slot.
CUtOperation* UtGetOperation(int slot);

// The operation a page works on: the one it was given, else the factory's of its slot, else one
// of its own kept in *own (a page made without the factory, as in the page tests).
template <class Op>
Op* UtPageOperation(Op* given, int slot, std::unique_ptr<Op>* own) {
  if (given != nullptr) return given;
  if (auto* op = dynamic_cast<Op*>(UtGetOperation(slot))) return op;
  *own = std::make_unique<Op>();
  return own->get();
}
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
  // op: the operation whose job runs; null takes the operation of the kind's slot.
  CUtWinThread(int kind, CUtProgressSink* sink, CUtOperation* op = nullptr)
      : m_nJobKind(kind), m_pJobArg(sink), m_pOp(op) {}
  bool bStart();
  // Runs the job of the kind: 1-11 on the operation with the sink; others none. Always false
  // (the thread then ends).
  bool InitInstance();

  int nJobKind() const { return m_nJobKind; }

 private:
  static uint32_t ThreadProc(void* argument);
  int m_nJobKind;
  CUtProgressSink* m_pJobArg;
  CUtOperation* m_pOp;
  platform::SyncEvent m_started{true, false};
  platform::Thread m_thread;
};

}  // namespace ovra::dicutil
