// The list-edit page's reading worker: one thread for the page's life that reads one page of
// words each time the page resumes it and then waits again. The page never suspends or resumes
// the thread itself: a resume sets an auto-reset event, which stays set until the worker takes
// it, so a resume that comes before the worker has begun to wait is kept rather than lost. The
// worker touches no window; it reports each page only by posting UTWM_LISTREAD through the
// poster it was given (wParam 1 at the end of the dictionary, lParam the stop flag).
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>

#include "platform/thread.h"

namespace ovra::dicutil {

class CUtListWorker {
 public:
  // read: reads one page (worker thread) and answers what it ended with (UtListReadEnd);
  // post: hands (wParam, lParam) of UTWM_LISTREAD to the page's window.
  using ReadFn = std::function<int()>;
  using PostFn = std::function<void(uintptr_t wParam, intptr_t lParam)>;

  CUtListWorker(ReadFn read, PostFn post, std::atomic<uint8_t>* stopFlag);
  // Ends the thread: asks it to leave, wakes it and waits for the page it reads.
  ~CUtListWorker();
  CUtListWorker(const CUtListWorker&) = delete;
  CUtListWorker& operator=(const CUtListWorker&) = delete;

  // Starts the reading of one page (user-interface thread); the thread is made on first use.
  // False when no thread could be made.
  bool bResume();
  // True while a page is being read (between a resume and its post).
  bool bBusy() const { return state_.load() == kRun; }

 private:
  enum : int { kRun = 0, kPaused = 1, kEnd = 2 };
  static uint32_t Main(void* self);
  void Loop();

  ReadFn read_;
  PostFn post_;
  std::atomic<uint8_t>* stop_;
  std::atomic<int> state_{kPaused};
  platform::SyncEvent wake_{false, false};
  platform::Thread thread_;
};

}  // namespace ovra::dicutil
