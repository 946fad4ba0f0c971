/*
 * Reads list pages on one thread: bResume marks the state and sets the event, then Loop wakes,
 * reads, pauses itself and posts the result.
 */
#include "tools/dicutil/pages/listedit/ut_list_worker.h"

#include <utility>

#include "tools/dicutil/pages/listedit/ut_list_pager.h"

namespace ovra::dicutil {

CUtListWorker::CUtListWorker(ReadFn read, PostFn post, std::atomic<uint8_t>* stopFlag)
    : read_(std::move(read)), post_(std::move(post)), stop_(stopFlag) {}

CUtListWorker::~CUtListWorker() {
  // Must be stored before the wake, or Loop could start another read instead of returning.
  state_ = kEnd;
  if (thread_.IsStarted()) {
    wake_.Set();
    thread_.Join();
  }
}

bool CUtListWorker::bResume() {
  if (!wake_.IsValid()) return false;
  state_ = kRun;
  if (!thread_.IsStarted() && !thread_.Start(&CUtListWorker::Main, this)) {
    state_ = kPaused;
    return false;
  }
  wake_.Set();
  return true;
}

uint32_t CUtListWorker::Main(void* self) {
  static_cast<CUtListWorker*>(self)->Loop();
  return 0;
}

void CUtListWorker::Loop() {
  for (;;) {
    wake_.Wait(platform::kWaitInfinite);
    if (state_.load() == kEnd) return;
    const int end = read_();
    const intptr_t stopped = stop_ != nullptr ? stop_->load() : 0;
    // The page is the worker's to hand over only once it is paused again.
    int expected = kRun;
    // Exchanges only from kRun, so a kEnd stored by the destructor during the read is not
    // overwritten.
    state_.compare_exchange_strong(expected, kPaused);
    post_(end == kUtListAtEnd ? 1 : 0, stopped);
    if (state_.load() == kEnd) return;
  }
}

}  // namespace ovra::dicutil
