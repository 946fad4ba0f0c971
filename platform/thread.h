// Threads and the process-private synchronisation objects that go with them: an event, a mutex
// and a wait that needs both at once. They behave like their Windows counterparts on both
// platforms (a mutex belongs to the thread that locked it and may be taken again by it; an
// auto-reset event wakes one waiter and resets itself), so code written against one backend
// works unchanged on the other.
#pragma once

#include <cstdint>

namespace platform {

enum class WaitResult { kSignaled, kTimeout, kFailed };

constexpr uint32_t kWaitInfinite = 0xFFFFFFFFu;

class SyncEvent {
 public:
  explicit SyncEvent(bool manualReset = false, bool initiallySet = false);
  ~SyncEvent();
  SyncEvent(const SyncEvent&) = delete;
  SyncEvent& operator=(const SyncEvent&) = delete;

  bool IsValid() const { return handle_ != nullptr; }
  void Set();
  void Reset();
  // kSignaled consumes the signal of an auto-reset event; a time-out of 0 only tests it.
  WaitResult Wait(uint32_t timeoutMs);

 private:
  friend WaitResult WaitBoth(SyncEvent& event, class SyncMutex& mutex, uint32_t timeoutMs);
  void* handle_ = nullptr;
};

class SyncMutex {
 public:
  SyncMutex();
  ~SyncMutex();
  SyncMutex(const SyncMutex&) = delete;
  SyncMutex& operator=(const SyncMutex&) = delete;

  bool IsValid() const { return handle_ != nullptr; }
  WaitResult Lock(uint32_t timeoutMs = kWaitInfinite);
  // Only the owning thread may unlock; a call from another thread does nothing.
  void Unlock();

 private:
  friend WaitResult WaitBoth(SyncEvent& event, SyncMutex& mutex, uint32_t timeoutMs);
  void* handle_ = nullptr;
};

// Waits until the event is signalled and the mutex can be taken, and takes both at once: an
// auto-reset event is consumed and the mutex is owned only together, never one without the other.
WaitResult WaitBoth(SyncEvent& event, SyncMutex& mutex, uint32_t timeoutMs);

class Thread {
 public:
  using Proc = uint32_t (*)(void* argument);

  Thread() = default;
  // A thread still running when its object goes is left to finish on its own.
  ~Thread();
  Thread(const Thread&) = delete;
  Thread& operator=(const Thread&) = delete;

  // Starts proc(argument) at once with the default stack; false when no thread can be made.
  bool Start(Proc proc, void* argument);
  bool IsStarted() const { return handle_ != nullptr; }
  // Runs the thread below normal priority (the lowest that still gets time when idle).
  void SetLowPriority();
  // Waits for the thread to end; kSignaled once it has (the object is then empty again).
  WaitResult Join(uint32_t timeoutMs = kWaitInfinite);
  // Forgets the thread without waiting; it runs on to its end by itself.
  void Detach();
  // True when called on the thread itself.
  bool IsCurrent() const;

 private:
  void* handle_ = nullptr;
};

}  // namespace platform
