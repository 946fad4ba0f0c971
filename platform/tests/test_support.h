// Helpers of the platform tests: private folders, unique object names and the child process
// that the cross-process tests start (the test executable itself, run with kChildSwitch).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/tests/temp_dir.h"

namespace platform_test {

constexpr char kChildSwitch[] = "--platform-test-child";

// Arguments that exercise command-line quoting; the "args" child checks it got exactly these.
const std::vector<std::string>& QuotingCases();

// Starts this executable as a child playing role with the arguments.
struct ChildArgs {
  std::string role;
  std::vector<std::string> args;
};
std::vector<std::u16string> ChildCommandLine(const ChildArgs& child);

// The child's side; returns its exit code.
int RunChild(const std::vector<std::string>& args);

// Layout of the mapping shared by the parent and child of the cross-process tests.
struct CrossBlock {
  uint32_t child_ready;    // the child has opened the mapping and the mutex
  uint32_t child_created;  // what OpenOrCreate told the child
  uint32_t counter;        // incremented under the mutex by both processes
  uint32_t child_done;
};
static_assert(sizeof(CrossBlock) == 16, "CrossBlock crosses processes");
constexpr uint32_t kCrossBlockSize = 4096;

}  // namespace platform_test
