/*
 * Plays the child side of the cross-process tests and builds the arguments that start it.
 * ChildCommandLine puts kChildSwitch and the role in front of the arguments; main recognises the
 * switch and hands the rest to RunChild, which picks the role. Results go back as exit codes,
 * which differ within a role for each kind of failure, and for some roles also through a
 * CrossBlock in shared memory.
 */
#include "platform/tests/test_support.h"

#include <atomic>
#include <cstdlib>
#include <string>

#include "platform/file.h"
#include "platform/shared_memory.h"
#include "platform/system.h"

#ifndef _WIN32
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>
#endif

namespace platform_test {

namespace {


#ifndef _WIN32
// Started as if with its standard descriptors closed: it opens the files it is given (the
// first for reading, the second for reading and writing) and then prints. Exit code 0 when
// nothing printed could reach either file (the writes fail), else what went wrong.
int ClosedStdChild(const std::vector<std::string>& args) {
  if (args.size() != 2) return 80;
  // POSIX gives a new descriptor the lowest free number. With 0 to 2 closed, a plain open would
  // put the files there, and ordinary output would then run into them.
  close(0);
  close(1);
  close(2);
  platform::File reader, writer;
  if (!platform::Ok(reader.Open(Ascii(args[0]), platform::File::kRead, platform::File::kShareRead,
                                platform::File::Disposition::kOpenExisting))) {
    return 81;
  }
  if (!platform::Ok(writer.Open(Ascii(args[1]), platform::File::kReadWrite,
                                platform::File::kShareNone,
                                platform::File::Disposition::kOpenExisting))) {
    return 82;
  }
  const char stray[] = "stray output\n";
  for (int fd = 0; fd <= 2; ++fd) {
    // A write that succeeds gives 83, 84 or 85 for descriptor 0, 1 or 2.
    if (write(fd, stray, sizeof(stray) - 1) >= 0) return 83 + fd;
  }
  std::printf("%s", stray);
  // printf may only fill the buffer, so the failure is looked for at the flush.
  if (std::fflush(stdout) == 0) return 86;
  return 0;
}
#endif

// Takes the mapping name, the mutex name and the number of rounds.
int CounterChild(const std::vector<std::string>& args) {
  if (args.size() != 3) return 90;
  platform::SharedMemory memory;
  bool created = false;
  if (!platform::Ok(memory.OpenOrCreate(Ascii(args[0]), kCrossBlockSize, &created))) return 91;
  platform::NamedMutex mutex;
  if (!platform::Ok(mutex.Open(Ascii(args[1])))) return 92;
  const uint32_t iterations = static_cast<uint32_t>(std::strtoul(args[2].c_str(), nullptr, 10));
  volatile CrossBlock* block = static_cast<volatile CrossBlock*>(memory.data());
  // Stored before child_ready, so that a parent which waits for ready finds it filled in. By then
  // both the mapping and the mutex are open.
  block->child_created = created ? 1 : 0;
  block->child_ready = 1;
  for (uint32_t i = 0; i < iterations; ++i) {
    // The limit of a minute turns a mutex that never comes free into exit code 93 instead of a
    // child that hangs.
    if (mutex.Lock(60000) != platform::NamedMutex::Wait::kAcquired) return 93;
    const uint32_t seen = block->counter;
    if (i % 50 == 0) platform::SleepMs(0);  // widen the window a lost update would need
    block->counter = seen + 1;
    mutex.Unlock();
  }
  block->child_done = 1;
  return 0;
}

// Takes the mapping and the mutex and ends without letting go of either, as a crash would.
int DieChild(const std::vector<std::string>& args) {
  if (args.size() != 2) return 90;
  // Allocated with new and never deleted, like the mutex below, so no destructor closes it.
  auto* memory = new platform::SharedMemory();
  bool created = false;
  if (!platform::Ok(memory->OpenOrCreate(Ascii(args[0]), kCrossBlockSize, &created))) return 91;
  static_cast<CrossBlock*>(memory->data())->counter = 0xDEAD;
  auto* mutex = new platform::NamedMutex();
  if (!platform::Ok(mutex->Open(Ascii(args[1])))) return 92;
  if (mutex->Lock(10000) != platform::NamedMutex::Wait::kAcquired) return 93;
  // _Exit runs neither destructors nor exit handlers, so the process ends with the mutex locked.
  // Code 3 says this child created the mapping, 4 that it joined an existing one.
  std::_Exit(created ? 3 : 4);
}

// 9 means a wrong count, as when the empty argument gets lost and 11 arrive instead of 12.
// Otherwise the code is 10 plus the index of the first mismatch, so a damaged third case gives 12.
int ArgsChild(const std::vector<std::string>& args) {
  const std::vector<std::string>& expected = QuotingCases();
  if (args.size() != expected.size()) return 9;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] != expected[i]) return static_cast<int>(10 + i);
  }
  return 0;
}

}  // namespace

// Parent and child must see the same list in the same order, since ArgsChild compares by index.
const std::vector<std::string>& QuotingCases() {
  static const std::vector<std::string> cases = {
      "plain",
      "two words",
      "",
      "tab\there",
      "quote\"inside",
      "\"quoted\"",
      "back\\slash",
      "trailing\\",
      "trailing two\\\\",
      "slash before quote\\\"x",
      "C:\\Program Files\\ovra\\",
      "a\\\\\"b",
  };
  return cases;
}

// For the role "exit" with the argument "5" this gives the switch, "exit" and "5"; the path of the
// executable is not included.
std::vector<std::u16string> ChildCommandLine(const ChildArgs& child) {
  std::vector<std::u16string> out = {Ascii(kChildSwitch), Ascii(child.role)};
  for (const std::string& a : child.args) out.push_back(Ascii(a));
  return out;
}

// args starts with the role, the switch having been taken off. It must not be empty, which main
// ensures by asking for at least three entries in argv.
int RunChild(const std::vector<std::string>& args) {
  const std::string& role = args[0];
  const std::vector<std::string> rest(args.begin() + 1, args.end());
  if (role == "exit" && rest.size() == 1) return std::atoi(rest[0].c_str());
  if (role == "sleep" && rest.size() == 1) {
    platform::SleepMs(static_cast<uint32_t>(std::strtoul(rest[0].c_str(), nullptr, 10)));
    return 0;
  }
  if (role == "args") return ArgsChild(rest);
  if (role == "counter") return CounterChild(rest);
  if (role == "die") return DieChild(rest);
#ifndef _WIN32
  if (role == "closed-std") return ClosedStdChild(rest);
#endif
  // Reached for an unknown role, and for "exit" or "sleep" with a wrong number of arguments; the
  // other roles check their own counts.
  return 99;
}

}  // namespace platform_test
