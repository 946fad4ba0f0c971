// Threads, events and mutexes on Windows: the system objects themselves.
#include "platform/win32/win32_util.h"

#include <new>

#include "platform/thread.h"

namespace platform {

namespace {

WaitResult FromWait(DWORD r, DWORD objects) {
  if (r < WAIT_OBJECT_0 + objects) return WaitResult::kSignaled;
  // A mutex whose owner ended without releasing it is ours now; the data it guards was left by
  // a thread that is gone, which the callers of these waits handle as an ordinary take.
  if (r >= WAIT_ABANDONED_0 && r < WAIT_ABANDONED_0 + objects) return WaitResult::kSignaled;
  if (r == WAIT_TIMEOUT) return WaitResult::kTimeout;
  return WaitResult::kFailed;
}

struct ThreadState {
  HANDLE handle = nullptr;
  DWORD id = 0;
};

struct StartBlock {
  Thread::Proc proc;
  void* argument;
};

DWORD WINAPI Trampoline(LPVOID p) {
  const StartBlock start = *static_cast<StartBlock*>(p);
  delete static_cast<StartBlock*>(p);
  return start.proc(start.argument);
}

}  // namespace

SyncEvent::SyncEvent(bool manualReset, bool initiallySet) {
  handle_ = ::CreateEventW(nullptr, manualReset ? TRUE : FALSE, initiallySet ? TRUE : FALSE, nullptr);
}

SyncEvent::~SyncEvent() {
  if (handle_) ::CloseHandle(handle_);
}

void SyncEvent::Set() {
  if (handle_) ::SetEvent(handle_);
}

void SyncEvent::Reset() {
  if (handle_) ::ResetEvent(handle_);
}

WaitResult SyncEvent::Wait(uint32_t timeoutMs) {
  if (!handle_) return WaitResult::kFailed;
  return FromWait(::WaitForSingleObject(handle_, timeoutMs), 1);
}

SyncMutex::SyncMutex() { handle_ = ::CreateMutexW(nullptr, FALSE, nullptr); }

SyncMutex::~SyncMutex() {
  if (handle_) ::CloseHandle(handle_);
}

WaitResult SyncMutex::Lock(uint32_t timeoutMs) {
  if (!handle_) return WaitResult::kFailed;
  return FromWait(::WaitForSingleObject(handle_, timeoutMs), 1);
}

void SyncMutex::Unlock() {
  if (handle_) ::ReleaseMutex(handle_);
}

WaitResult WaitBoth(SyncEvent& event, SyncMutex& mutex, uint32_t timeoutMs) {
  if (!event.handle_ || !mutex.handle_) return WaitResult::kFailed;
  HANDLE both[2] = {event.handle_, mutex.handle_};
  const DWORD r = ::WaitForMultipleObjects(2, both, TRUE, timeoutMs);
  return FromWait(r, 2);
}

Thread::~Thread() { Detach(); }

bool Thread::Start(Proc proc, void* argument) {
  if (handle_) return false;
  auto* state = new (std::nothrow) ThreadState;
  auto* start = new (std::nothrow) StartBlock{proc, argument};
  if (!state || !start) {
    delete state;
    delete start;
    return false;
  }
  // Started suspended and let go once its handle is stored, so that IsCurrent answers rightly
  // from the thread's first line.
  state->handle = ::CreateThread(nullptr, 0, Trampoline, start, CREATE_SUSPENDED, &state->id);
  if (!state->handle) {
    delete state;
    delete start;
    return false;
  }
  handle_ = state;
  ::ResumeThread(state->handle);
  return true;
}

void Thread::SetLowPriority() {
  if (auto* s = static_cast<ThreadState*>(handle_)) ::SetThreadPriority(s->handle, THREAD_PRIORITY_LOWEST);
}

WaitResult Thread::Join(uint32_t timeoutMs) {
  auto* s = static_cast<ThreadState*>(handle_);
  if (!s) return WaitResult::kSignaled;
  if (s->id == ::GetCurrentThreadId()) return WaitResult::kFailed;
  const WaitResult r = FromWait(::WaitForSingleObject(s->handle, timeoutMs), 1);
  if (r != WaitResult::kSignaled) return r;
  ::CloseHandle(s->handle);
  delete s;
  handle_ = nullptr;
  return WaitResult::kSignaled;
}

void Thread::Detach() {
  auto* s = static_cast<ThreadState*>(handle_);
  if (!s) return;
  ::CloseHandle(s->handle);
  delete s;
  handle_ = nullptr;
}

bool Thread::IsCurrent() const {
  auto* s = static_cast<ThreadState*>(handle_);
  return s && s->id == ::GetCurrentThreadId();
}

}  // namespace platform
