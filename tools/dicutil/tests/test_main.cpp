// main of the dictionary utility's test programs: a private runtime folder, registry store and
// Windows folder for the run, and every key of the maker under a key of this run, named by the
// program (OVRA_DICUTIL_TEST_KEY) so that programs running side by side never meet.
#include <gtest/gtest.h>

#include <string>

#include "common/user_profile.h"
#include "platform/registry.h"
#include "platform/system.h"
#include "platform/tests/temp_dir.h"

#ifndef OVRA_DICUTIL_TEST_KEY
#error "each program names its registry key (OVRA_DICUTIL_TEST_KEY)"
#endif

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  platform_test::PrepareEnvironment();
  const std::string pid = std::to_string(platform::CurrentProcessId());
  const std::u16string runKey =
      u"Software\\" OVRA_DICUTIL_TEST_KEY u"\\" + std::u16string(pid.begin(), pid.end());
  ovra::SetMakerKeyForTesting(runKey + u"\\Palindrova");
  const int result = RUN_ALL_TESTS();
  platform::RegDeleteKey(platform::RegRoot::kCurrentUser, runKey);
  platform::RegDeleteKey(platform::RegRoot::kLocalMachine, runKey);
  platform_test::CleanupEnvironment();
  return result;
}
