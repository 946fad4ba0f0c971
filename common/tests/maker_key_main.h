// The body of the test programs' main that need the maker's registry keys: a private runtime
// folder, registry store and Windows folder for the run, and every key of the maker under a key
// of this run (Software\<program's name>\<process id>), so that programs running side by side
// never meet and nothing is left behind.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "common/user_profile.h"
#include "platform/registry.h"
#include "platform/system.h"
#include "platform/tests/temp_dir.h"

namespace ovra_test {

inline int RunTestsUnderMakerKey(int argc, char** argv, const std::u16string& program) {
  testing::InitGoogleTest(&argc, argv);
  platform_test::PrepareEnvironment();
  const std::string pid = std::to_string(platform::CurrentProcessId());
  const std::u16string runKey =
      u"Software\\" + program + u"\\" + std::u16string(pid.begin(), pid.end());
  ovra::SetMakerKeyForTesting(runKey + u"\\Palindrova");
  const int result = RUN_ALL_TESTS();
  platform::RegDeleteKey(platform::RegRoot::kCurrentUser, runKey);
  platform::RegDeleteKey(platform::RegRoot::kLocalMachine, runKey);
  platform_test::CleanupEnvironment();
  return result;
}

}  // namespace ovra_test
