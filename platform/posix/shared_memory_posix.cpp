// Named shared memory and named mutexes on POSIX, with the lifetime of Windows objects.
//
// Both live as files in the runtime folder (posix_util.h). Lifetime is kept with flock, whose
// locks belong to an open file description and vanish when the last descriptor of it closes,
// also when its process dies:
//   - every holder of an object keeps LOCK_SH on a "users" file (the backing file itself for
//     shared memory);
//   - an opener takes LOCK_EX on a per-name guard file, then tries LOCK_EX|LOCK_NB on the users
//     file: success means nobody holds the object, so it is created afresh (shared memory is
//     truncated to zero and grown, hence zero-filled), and the lock is turned into LOCK_SH;
//     failure means it exists, and the opener joins with LOCK_SH;
//   - the last holder to close (LOCK_EX|LOCK_NB succeeds under the guard) removes the object's
//     files, guard included. After a crash nobody removes them, and the next opener finds no
//     holder and starts over, as Windows does.
// Removing a guard file that another process is waiting to lock would let two processes hold
// two different guards of one name, so whoever gets a guard checks that its path still leads
// to the file it locked, and takes the new one otherwise. Everything else is opened only under
// the guard.
#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>

#include "platform/posix/posix_util.h"
#include "platform/shared_memory.h"
#include "platform/system.h"

namespace platform {

using posix::ErrFromErrno;

namespace {

int FlockRetry(int fd, int operation) {
  int r;
  do {
    r = flock(fd, operation);
  } while (r != 0 && errno == EINTR);
  return r;
}

int OpenRuntimeFile(const std::string& path, int flags) {
  posix::ReserveStandardDescriptors();
  int fd;
  do {
    fd = open(path.c_str(), flags | O_RDWR | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY, 0600);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

// Serialises the openers and closers of one name.
class GuardLock {
 public:
  GuardLock() = default;
  ~GuardLock() {
    if (fd_ >= 0) close(fd_);
  }
  GuardLock(const GuardLock&) = delete;
  GuardLock& operator=(const GuardLock&) = delete;

  Err Take(const std::string& path) {
    path_ = path;
    for (;;) {
      fd_ = OpenRuntimeFile(path, O_CREAT);
      if (fd_ < 0) return ErrFromErrno(errno);
      if (FlockRetry(fd_, LOCK_EX) != 0) {
        const Err e = ErrFromErrno(errno);
        close(fd_);
        fd_ = -1;
        return e;
      }
      struct stat locked, current;
      if (fstat(fd_, &locked) == 0 && stat(path.c_str(), &current) == 0 &&
          locked.st_dev == current.st_dev && locked.st_ino == current.st_ino) {
        return Err::kOk;
      }
      close(fd_);  // removed by its last user while we waited: take the one there now
    }
  }

  // Removes the guard file while holding it (the object is gone).
  void Remove() {
    if (fd_ >= 0) unlink(path_.c_str());
  }

 private:
  int fd_ = -1;
  std::string path_;
};

// Paths of one object: the runtime folder and the file name of each kind.
struct ObjectPaths {
  std::string folder;
  std::u16string mapped;
  std::string Path(const char* kind) const {
    return folder + "/" + posix::RuntimeFileName(kind, mapped);
  }
};

Err ResolvePaths(const std::u16string& name, ObjectPaths* paths) {
  if (name.empty()) return Err::kInvalidArgument;
  const Err e = posix::RuntimeFolder(&paths->folder);
  if (!Ok(e)) return e;
  paths->mapped = MapObjectName(name);
  return Err::kOk;
}

// Joins the holders of users_fd under the guard already taken: *first is true when there
// were none. On success the descriptor holds LOCK_SH.
Err JoinHolders(int users_fd, bool* first) {
  if (FlockRetry(users_fd, LOCK_EX | LOCK_NB) == 0) {
    *first = true;
    return Err::kOk;  // the caller downgrades after preparing the object
  }
  if (errno != EWOULDBLOCK) return ErrFromErrno(errno);
  *first = false;
  return FlockRetry(users_fd, LOCK_SH) == 0 ? Err::kOk : ErrFromErrno(errno);
}

// Maps size bytes of the backing file; check_size: the file, made by another holder, must hold
// them (a mapping past its end would fault on first touch).
Err MapObject(int fd, uint32_t size, bool check_size, void** data) {
  if (check_size) {
    struct stat st;
    if (fstat(fd, &st) != 0) return ErrFromErrno(errno);
    if (static_cast<uint64_t>(st.st_size) < size) return Err::kInvalidArgument;
  }
  *data = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  return *data == MAP_FAILED ? ErrFromErrno(errno) : Err::kOk;
}

constexpr const char* kMemoryKind = "shm";
constexpr const char* kMemoryGuardKind = "shmg";
constexpr const char* kMutexKind = "mtx";
constexpr const char* kMutexUsersKind = "mtxu";
constexpr const char* kMutexGuardKind = "mtxg";

// Takes the guard of the shared memory of a name; *data_path: its backing file.
Err TakeMemoryGuard(const std::u16string& name, GuardLock* guard, std::string* data_path) {
  ObjectPaths paths;
  const Err e = ResolvePaths(name, &paths);
  if (!Ok(e)) return e;
  *data_path = paths.Path(kMemoryKind);
  return guard->Take(paths.Path(kMemoryGuardKind));
}

}  // namespace

// ---- SharedMemory ----

SharedMemory::~SharedMemory() { Close(); }

Err SharedMemory::OpenOrCreate(const std::u16string& name, uint32_t size, bool* created) {
  if (created != nullptr) *created = false;
  if (IsOpen() || fd_ >= 0) return Err::kInvalidArgument;
  if (size == 0) return Err::kInvalidArgument;
  GuardLock guard;
  std::string data_path;
  Err e = TakeMemoryGuard(name, &guard, &data_path);
  if (!Ok(e)) return e;
  const int fd = OpenRuntimeFile(data_path, O_CREAT);
  if (fd < 0) return ErrFromErrno(errno);
  bool first = false;
  e = JoinHolders(fd, &first);
  if (Ok(e) && first) {
    // Whatever a crashed holder left behind is discarded: a new object starts zero-filled.
    // Reserving the blocks now turns a full disk into an error here rather than a SIGBUS on
    // the first write through the mapping.
    if (ftruncate(fd, 0) != 0 || ftruncate(fd, static_cast<off_t>(size)) != 0) {
      e = ErrFromErrno(errno);
    } else {
      const int r = posix_fallocate(fd, 0, static_cast<off_t>(size));
      if (r == ENOSPC || r == EDQUOT) e = Err::kDiskFull;
    }
    if (Ok(e) && FlockRetry(fd, LOCK_SH) != 0) e = ErrFromErrno(errno);
  }
  void* data = MAP_FAILED;
  if (Ok(e)) e = MapObject(fd, size, !first, &data);
  if (!Ok(e)) {
    if (first) {  // nobody else joined: we still hold the guard
      unlink(data_path.c_str());
      guard.Remove();
    }
    close(fd);
    return e;
  }
  data_ = data;
  size_ = size;
  fd_ = fd;
  path_ = data_path;
  if (created != nullptr) *created = first;
  return Err::kOk;
}

Err SharedMemory::OpenExisting(const std::u16string& name, uint32_t size) {
  if (IsOpen() || fd_ >= 0) return Err::kInvalidArgument;
  if (size == 0) return Err::kInvalidArgument;
  GuardLock guard;
  std::string data_path;
  Err e = TakeMemoryGuard(name, &guard, &data_path);
  if (!Ok(e)) return e;
  const int fd = OpenRuntimeFile(data_path, 0);
  if (fd < 0) {
    e = errno == ENOENT ? Err::kNotFound : ErrFromErrno(errno);
    if (e == Err::kNotFound) guard.Remove();  // made just now by our Take
    return e;
  }
  bool first = false;
  e = JoinHolders(fd, &first);
  if (Ok(e) && first) {
    unlink(data_path.c_str());  // left by a holder that crashed: the object is gone
    guard.Remove();
    e = Err::kNotFound;
  }
  void* data = MAP_FAILED;
  if (Ok(e)) e = MapObject(fd, size, true, &data);
  if (!Ok(e)) {
    close(fd);
    return e;
  }
  data_ = data;
  size_ = size;
  fd_ = fd;
  path_ = data_path;
  return Err::kOk;
}

void SharedMemory::Close() {
  if (data_ != nullptr) munmap(data_, size_);
  if (fd_ >= 0) {
    // The guard's name differs from the backing file's only in its kind prefix.
    const size_t slash = path_.find_last_of('/');
    const std::string guard_path =
        path_.substr(0, slash + 1) + kMemoryGuardKind +
        path_.substr(slash + 1 + std::char_traits<char>::length(kMemoryKind));
    GuardLock guard;
    if (Ok(guard.Take(guard_path)) && FlockRetry(fd_, LOCK_EX | LOCK_NB) == 0) {
      unlink(path_.c_str());  // we were the last holder
      guard.Remove();
    }
    close(fd_);
  }
  data_ = nullptr;
  size_ = 0;
  fd_ = -1;
  path_.clear();
}

// ---- NamedMutex ----
//
// The cross-process lock is flock(LOCK_EX) on the name's lock file. A process holds one
// descriptor per name, shared by all its objects of that name, and threads of the process take
// turns on it through an in-process owner/depth pair, so that ownership belongs to a thread
// and a thread that owns the mutex may lock it again through any object, as on Windows.
//
// When an owner dies, the kernel drops its lock and the next waiter gets the mutex; unlike
// Windows we cannot tell that the owner was gone, so Lock reports kAcquired, not kAbandoned.

namespace {

struct NamedMutexState {
  std::string lock_path;
  std::string users_path;
  std::string guard_path;
  int lock_fd = -1;
  int users_fd = -1;
  int refs = 0;
  std::mutex m;
  std::condition_variable cv;
  uint32_t owner = 0;  // thread that owns the mutex or is waiting for the file lock
  uint32_t depth = 0;  // 0 while the owner still waits for the file lock
};

std::mutex& TableMutex() {
  static std::mutex m;
  return m;
}

// The open names of the process, under TableMutex. Made with the first open and freed with the
// last close, so that a library unloaded with its mutexes closed leaves nothing behind (and no
// destructor runs at exit while another static object may still close a mutex).
std::map<std::string, NamedMutexState*>* g_table = nullptr;

std::map<std::string, NamedMutexState*>& Table() {
  if (g_table == nullptr) g_table = new std::map<std::string, NamedMutexState*>();
  return *g_table;
}

void ForgetTableIfEmpty() {
  if (g_table != nullptr && g_table->empty()) {
    delete g_table;
    g_table = nullptr;
  }
}

}  // namespace

NamedMutex::~NamedMutex() { Close(); }

Err NamedMutex::Open(const std::u16string& name, bool* created) {
  if (created != nullptr) *created = false;
  if (state_ != nullptr) return Err::kInvalidArgument;
  ObjectPaths paths;
  Err e = ResolvePaths(name, &paths);
  if (!Ok(e)) return e;
  const std::string lock_path = paths.Path(kMutexKind);

  std::lock_guard<std::mutex> table_lock(TableMutex());
  if (g_table != nullptr) {
    auto it = g_table->find(lock_path);
    if (it != g_table->end()) {
      ++it->second->refs;
      state_ = it->second;
      return Err::kOk;
    }
  }
  GuardLock guard;
  e = guard.Take(paths.Path(kMutexGuardKind));
  if (!Ok(e)) return e;
  const int lock_fd = OpenRuntimeFile(lock_path, O_CREAT);
  if (lock_fd < 0) return ErrFromErrno(errno);
  const std::string users_path = paths.Path(kMutexUsersKind);
  const int users_fd = OpenRuntimeFile(users_path, O_CREAT);
  if (users_fd < 0) {
    e = ErrFromErrno(errno);
    close(lock_fd);
    return e;
  }
  bool first = false;
  e = JoinHolders(users_fd, &first);
  if (Ok(e) && first && FlockRetry(users_fd, LOCK_SH) != 0) e = ErrFromErrno(errno);
  if (!Ok(e)) {
    close(users_fd);
    close(lock_fd);
    return e;
  }
  auto* state = new NamedMutexState();
  state->lock_path = lock_path;
  state->users_path = users_path;
  state->guard_path = paths.Path(kMutexGuardKind);
  state->lock_fd = lock_fd;
  state->users_fd = users_fd;
  state->refs = 1;
  Table()[lock_path] = state;
  state_ = state;
  if (created != nullptr) *created = first;
  return Err::kOk;
}

bool NamedMutex::IsOpen() const { return state_ != nullptr; }

void NamedMutex::Close() {
  if (state_ == nullptr) return;
  auto* state = static_cast<NamedMutexState*>(state_);
  state_ = nullptr;
  std::lock_guard<std::mutex> table_lock(TableMutex());
  if (--state->refs > 0) return;
  Table().erase(state->lock_path);
  ForgetTableIfEmpty();
  {
    // The last holder in any process removes the files; nobody else has them open, since
    // openers open them only under the guard and then stay among the users.
    GuardLock guard;
    if (Ok(guard.Take(state->guard_path)) && FlockRetry(state->users_fd, LOCK_EX | LOCK_NB) == 0) {
      unlink(state->lock_path.c_str());
      unlink(state->users_path.c_str());
      guard.Remove();
    }
  }
  close(state->lock_fd);  // also lets go of the lock if a thread still owned it
  close(state->users_fd);
  delete state;
}

NamedMutex::Wait NamedMutex::Lock(uint32_t timeout_ms) {
  if (state_ == nullptr) return Wait::kFailed;
  NamedMutexState& s = *static_cast<NamedMutexState*>(state_);
  const uint32_t me = CurrentThreadId();
  using Clock = std::chrono::steady_clock;
  const bool infinite = timeout_ms == kInfinite;
  const Clock::time_point deadline =
      Clock::now() + std::chrono::milliseconds(infinite ? 0 : timeout_ms);

  std::unique_lock<std::mutex> lk(s.m);
  if (s.owner == me && s.depth > 0) {
    if (s.depth == UINT32_MAX) return Wait::kFailed;
    ++s.depth;
    return Wait::kAcquired;
  }
  while (s.owner != 0) {
    if (infinite) {
      s.cv.wait(lk);
    } else if (s.cv.wait_until(lk, deadline) == std::cv_status::timeout && s.owner != 0) {
      return Wait::kTimeout;
    }
  }
  s.owner = me;  // other threads of this process now wait on the condition variable
  s.depth = 0;
  lk.unlock();

  Wait result = Wait::kAcquired;
  if (infinite) {
    if (FlockRetry(s.lock_fd, LOCK_EX) != 0) result = Wait::kFailed;
  } else {
    // flock has no timeout: poll, sleeping a little longer each time up to a short step.
    uint32_t step_ms = 1;
    for (;;) {
      if (FlockRetry(s.lock_fd, LOCK_EX | LOCK_NB) == 0) break;
      if (errno != EWOULDBLOCK) {
        result = Wait::kFailed;
        break;
      }
      const Clock::time_point now = Clock::now();
      if (now >= deadline) {
        result = Wait::kTimeout;
        break;
      }
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now);
      const uint32_t left_ms = static_cast<uint32_t>(left.count()) + 1;
      SleepMs(step_ms < left_ms ? step_ms : left_ms);
      if (step_ms < 8) step_ms *= 2;
    }
  }

  lk.lock();
  if (result == Wait::kAcquired) {
    s.depth = 1;
  } else {
    s.owner = 0;
    s.cv.notify_one();
  }
  return result;
}

void NamedMutex::Unlock() {
  if (state_ == nullptr) return;
  NamedMutexState& s = *static_cast<NamedMutexState*>(state_);
  std::lock_guard<std::mutex> lk(s.m);
  if (s.owner != CurrentThreadId() || s.depth == 0) return;  // not ours: as ReleaseMutex refuses
  if (--s.depth > 0) return;
  FlockRetry(s.lock_fd, LOCK_UN);
  s.owner = 0;
  s.cv.notify_one();
}

}  // namespace platform
