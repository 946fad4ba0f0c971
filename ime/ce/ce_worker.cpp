// The conversion worker thread: the typing-time analysis step runs on a low-priority thread of
// the instance, so that a key returns before the step is done.
//
// The worker's mutex is held by whoever works on the conversion context: the worker for the
// whole of a step, the caller's thread for the whole of every command (CeHoldWorker). A step
// therefore never runs while a command reads or edits the context, and a command that starts
// while a step runs waits for it (a step takes milliseconds, keys come every hundred or so).
// A request the worker has not taken yet stays pending until the command ends; a command that
// needs its result (a non-character key while converting, closing, resetting) runs it itself
// (CeSyncWorker).
//
// A step that is still running after workerWaitMs is given up on: the command that waited fails
// without touching the context, and so does every later one, at once, while the step runs on.
// The worker is told to end after the step; the first command that finds the mutex free again
// joins it, and the next wake starts a new one. Threads are never killed, so the context is
// never left half-written and the mutex never abandoned; a step that never returns costs its
// instance (it cannot be freed under a running step) but never the host's thread.
#include <new>

#include "ime/ce/ce_instance.h"
#include "ime/core/henkan_context.h"
#include "ime/core/henkan_engine.h"
#include "platform/thread.h"

namespace ovra::ce {

namespace {

// Whether this process can create threads (CeThreadsUsable reads it through the instance file);
// the probe runs once.
platform::Thread* g_probe = nullptr;

uint32_t ProbeProc(void*) { return 0; }

uint32_t WorkerProc(void* argument) {
  auto* ce = static_cast<CCeInstance*>(argument);
  platform::SyncEvent& work = *ce->hWorkEvent;
  platform::SyncMutex& mutex = *ce->hWorkMutex;
  for (;;) {
    if (platform::WaitBoth(work, mutex, platform::kWaitInfinite) != platform::WaitResult::kSignaled) return 0;
    if (ce->fStopWorker.load()) {
      mutex.Unlock();
      return 0;
    }
    ce->WorkerStep();
    mutex.Unlock();
  }
}

}  // namespace

void SetThreadsUsable(int usable);

bool CCeInstance::CeCreateWorkerObjects() {
  hWorkEvent.reset(new (std::nothrow) platform::SyncEvent(false, false));
  hWorkMutex.reset(new (std::nothrow) platform::SyncMutex);
  hWorker.reset(new (std::nothrow) platform::Thread);
  return hWorkEvent && hWorkEvent->IsValid() && hWorkMutex && hWorkMutex->IsValid() && hWorker;
}

int CCeInstance::nAnalysisStep() { return pEngine->nHenkanStep(); }

void CCeInstance::CeWakeWorker() {
  if (!hWorkEvent || !hWorker) return;
  hWorkEvent->Set();
  if (hWorker->IsStarted()) return;
  fStopWorker = 0;
  if (!hWorker->Start(WorkerProc, this)) {
    // No thread now: the request runs at the next synchronisation instead.
    return;
  }
  ++workerStarts;
  hWorker->SetLowPriority();
}

bool CCeInstance::CeHoldWorker() {
  // Taken even when no worker runs yet: one woken during the command starts its step only after
  // the command has ended.
  if (workerHold_ > 0 || !hWorkMutex || !hWorker) {
    ++workerHold_;
    return true;
  }
  using platform::WaitResult;
  platform::SyncMutex& mutex = *hWorkMutex;
  if (bWorkerGivenUp()) {
    // Its step ran past the limit before: no second wait while it still runs.
    if (mutex.Lock(0) != WaitResult::kSignaled) return false;
    RetireWorker();
  } else if (mutex.Lock(workerWaitMs) != WaitResult::kSignaled) {
    if (hWorker->IsStarted()) {
      // The step runs past the limit: the command fails, and the worker ends once it is done.
      fStopWorker = 1;
      return false;
    }
    // No worker: the mutex is held by a command of another thread, which ends by itself.
    mutex.Lock(platform::kWaitInfinite);
  }
  ++workerHold_;
  workerLocked_ = true;
  return true;
}

bool CCeInstance::bWorkerGivenUp() const {
  return hWorker && hWorker->IsStarted() && fStopWorker.load() != 0;
}

void CCeInstance::RetireWorker() {
  // Called with the mutex held, after the given-up step has finished its writes. The worker only
  // has its stop test left; the request it may leave behind is kept for the synchronisation.
  using platform::WaitResult;
  platform::SyncMutex& mutex = *hWorkMutex;
  const bool pending = hWorkEvent->Wait(0) == WaitResult::kSignaled;
  hWorkEvent->Set();
  mutex.Unlock();
  hWorker->Join(platform::kWaitInfinite);
  fStopWorker = 0;
  hWorkEvent->Reset();
  if (pending) hWorkEvent->Set();
  mutex.Lock(platform::kWaitInfinite);
}

void CCeInstance::CeReleaseWorker() {
  if (workerHold_ <= 0) return;
  if (--workerHold_ > 0) return;
  // Released only when taken: a worker started during the command was not running at its start.
  if (workerLocked_ && hWorkMutex) hWorkMutex->Unlock();
  workerLocked_ = false;
}

void CCeInstance::CeSyncWorker() {
  if (!hWorkEvent) return;
  // The command holds the mutex, so no step runs now; a request the worker did not take yet is
  // run here (the test consumes it).
  if (hWorkEvent->Wait(0) == platform::WaitResult::kSignaled) WorkerStep();
}

bool CCeInstance::CeCloseWorker() {
  if (hWorker && hWorker->IsStarted()) {
    // A step already given up on is not waited for again.
    const uint32_t wait = bWorkerGivenUp() ? 0 : workerWaitMs;
    fStopWorker = 1;
    if (hWorkEvent) hWorkEvent->Set();
    // Still in its step: everything it uses stays, and so must the instance.
    if (hWorker->Join(wait) != platform::WaitResult::kSignaled) return false;
  }
  hWorker.reset();
  hWorkEvent.reset();
  hWorkMutex.reset();
  return true;
}

void CCeInstance::CeProbeThreads() {
  if (g_probe || !CeThreadsUsable()) return;
  g_probe = new (std::nothrow) platform::Thread;
  if (!g_probe || !g_probe->Start(ProbeProc, nullptr)) {
    delete g_probe;
    g_probe = nullptr;
    SetThreadsUsable(0);
    return;
  }
  g_probe->Join(platform::kWaitInfinite);
}

int CCeInstance::CmdRecheckThread(CECMDPARAM* p) {
  const int16_t keep = inValue_;
  CeProbeThreads();
  if (!CeThreadsUsable()) fUseThread = 0;
  p->nValue = keep;  // the probe answers nothing
  return 0;
}

}  // namespace ovra::ce
