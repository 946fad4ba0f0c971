// Threads, events and mutexes on POSIX with the behaviour of their Windows counterparts.
//
// Every event and mutex of the process keeps its state under one lock and one condition
// variable. That makes a wait on two objects at once simple and exact: the waiter checks both
// under the lock and takes both in the same step, which per-object primitives cannot do without
// a window in which it holds one and not the other. The objects are few and are touched a few
// times per key stroke, so one lock costs nothing measurable.
#include <pthread.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <new>

#include "platform/thread.h"

namespace platform {

namespace {

std::mutex& Lock() {
  static std::mutex m;
  return m;
}

std::condition_variable& Cv() {
  static std::condition_variable cv;
  return cv;
}

struct EventState {
  bool manual;
  bool set;
};

struct MutexState {
  pthread_t owner;
  bool owned = false;
  int depth = 0;
};

bool OwnedByMe(const MutexState& m) { return m.owned && pthread_equal(m.owner, pthread_self()); }
bool CanTake(const MutexState& m) { return !m.owned || pthread_equal(m.owner, pthread_self()); }
void Take(MutexState& m) {
  m.owner = pthread_self();
  m.owned = true;
  ++m.depth;
}

// Waits on the common condition variable until ready() holds (under the lock), or the time runs
// out; ready() is checked once more at the end so that a time-out never hides a state reached in
// time.
template <typename Ready>
bool WaitUntil(std::unique_lock<std::mutex>& lock, uint32_t timeoutMs, Ready ready) {
  if (timeoutMs == kWaitInfinite) {
    Cv().wait(lock, ready);
    return true;
  }
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  return Cv().wait_until(lock, until, ready);
}

struct ThreadState {
  Thread::Proc proc;
  void* argument;
  pthread_t thread;
  std::atomic<int> refs{2};  // the thread and its object
  bool done = false;         // under Lock()
  pid_t tid = 0;             // under Lock(); 0 until the thread runs
  bool lowPriority = false;  // under Lock()
};

void Release(ThreadState* s) {
  if (s->refs.fetch_sub(1) == 1) delete s;
}

void LowerPriority(pid_t tid) {
  // Raising the nice value needs no privilege; a few steps below the process keeps the thread
  // behind the typing thread without starving it.
  errno = 0;
  const int base = getpriority(PRIO_PROCESS, 0);
  if (errno != 0) return;
  setpriority(PRIO_PROCESS, static_cast<id_t>(tid), std::min(base + 5, 19));
}

void* Trampoline(void* p) {
  auto* s = static_cast<ThreadState*>(p);
  const pid_t tid = static_cast<pid_t>(syscall(SYS_gettid));
  bool low;
  {
    std::lock_guard<std::mutex> g(Lock());
    s->tid = tid;
    low = s->lowPriority;
  }
  if (low) LowerPriority(tid);
  s->proc(s->argument);
  {
    std::lock_guard<std::mutex> g(Lock());
    s->done = true;
  }
  Cv().notify_all();
  Release(s);
  return nullptr;
}

}  // namespace

// Event ------------------------------------------------------------------------------------------

SyncEvent::SyncEvent(bool manualReset, bool initiallySet) {
  handle_ = new (std::nothrow) EventState{manualReset, initiallySet};
}

SyncEvent::~SyncEvent() { delete static_cast<EventState*>(handle_); }

void SyncEvent::Set() {
  if (!handle_) return;
  {
    std::lock_guard<std::mutex> g(Lock());
    static_cast<EventState*>(handle_)->set = true;
  }
  Cv().notify_all();
}

void SyncEvent::Reset() {
  if (!handle_) return;
  std::lock_guard<std::mutex> g(Lock());
  static_cast<EventState*>(handle_)->set = false;
}

WaitResult SyncEvent::Wait(uint32_t timeoutMs) {
  auto* e = static_cast<EventState*>(handle_);
  if (!e) return WaitResult::kFailed;
  std::unique_lock<std::mutex> lock(Lock());
  if (!WaitUntil(lock, timeoutMs, [e] { return e->set; })) return WaitResult::kTimeout;
  if (!e->manual) e->set = false;
  return WaitResult::kSignaled;
}

// Mutex ------------------------------------------------------------------------------------------

SyncMutex::SyncMutex() { handle_ = new (std::nothrow) MutexState; }

SyncMutex::~SyncMutex() { delete static_cast<MutexState*>(handle_); }

WaitResult SyncMutex::Lock(uint32_t timeoutMs) {
  auto* m = static_cast<MutexState*>(handle_);
  if (!m) return WaitResult::kFailed;
  std::unique_lock<std::mutex> lock(platform::Lock());
  if (!WaitUntil(lock, timeoutMs, [m] { return CanTake(*m); })) return WaitResult::kTimeout;
  Take(*m);
  return WaitResult::kSignaled;
}

void SyncMutex::Unlock() {
  auto* m = static_cast<MutexState*>(handle_);
  if (!m) return;
  {
    std::lock_guard<std::mutex> g(platform::Lock());
    if (!OwnedByMe(*m)) return;
    if (--m->depth > 0) return;
    m->owned = false;
  }
  Cv().notify_all();
}

WaitResult WaitBoth(SyncEvent& event, SyncMutex& mutex, uint32_t timeoutMs) {
  auto* e = static_cast<EventState*>(event.handle_);
  auto* m = static_cast<MutexState*>(mutex.handle_);
  if (!e || !m) return WaitResult::kFailed;
  std::unique_lock<std::mutex> lock(Lock());
  if (!WaitUntil(lock, timeoutMs, [e, m] { return e->set && CanTake(*m); })) return WaitResult::kTimeout;
  if (!e->manual) e->set = false;
  Take(*m);
  return WaitResult::kSignaled;
}

// Thread -----------------------------------------------------------------------------------------

Thread::~Thread() { Detach(); }

bool Thread::Start(Proc proc, void* argument) {
  if (handle_) return false;
  auto* s = new (std::nothrow) ThreadState;
  if (!s) return false;
  s->proc = proc;
  s->argument = argument;
  // The new thread takes the lock before anything else, so it runs only once its handle and
  // its pthread_t are stored: IsCurrent answers rightly from its first line.
  std::lock_guard<std::mutex> g(Lock());
  if (pthread_create(&s->thread, nullptr, Trampoline, s) != 0) {
    delete s;
    return false;
  }
  handle_ = s;
  return true;
}

void Thread::SetLowPriority() {
  auto* s = static_cast<ThreadState*>(handle_);
  if (!s) return;
  pid_t tid;
  {
    std::lock_guard<std::mutex> g(Lock());
    s->lowPriority = true;
    tid = s->done ? 0 : s->tid;
  }
  if (tid) LowerPriority(tid);
}

WaitResult Thread::Join(uint32_t timeoutMs) {
  auto* s = static_cast<ThreadState*>(handle_);
  if (!s) return WaitResult::kSignaled;
  if (pthread_equal(s->thread, pthread_self())) return WaitResult::kFailed;
  {
    std::unique_lock<std::mutex> lock(Lock());
    if (!WaitUntil(lock, timeoutMs, [s] { return s->done; })) return WaitResult::kTimeout;
  }
  pthread_join(s->thread, nullptr);
  handle_ = nullptr;
  Release(s);
  return WaitResult::kSignaled;
}

void Thread::Detach() {
  auto* s = static_cast<ThreadState*>(handle_);
  if (!s) return;
  pthread_detach(s->thread);
  handle_ = nullptr;
  Release(s);
}

bool Thread::IsCurrent() const {
  auto* s = static_cast<ThreadState*>(handle_);
  return s && pthread_equal(s->thread, pthread_self());
}

}  // namespace platform
