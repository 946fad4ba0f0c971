// main of dicutil_conn_tests: a private runtime folder, registry store and Windows folder for
// the run, and every key of the maker under a key of this run.
#include <gtest/gtest.h>

#include <string>

#include "common/user_profile.h"
#include "platform/registry.h"
#include "platform/system.h"
#include "platform/tests/temp_dir.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  platform_test::PrepareEnvironment();
  const std::string pid = std::to_string(platform::CurrentProcessId());
  const std::u16string runKey =
      u"Software\\OvraDicUtilConnTest\\" + std::u16string(pid.begin(), pid.end());
  ovra::SetMakerKeyForTesting(runKey + u"\\Palindrova");
  const int result = RUN_ALL_TESTS();
  platform::RegDeleteKey(platform::RegRoot::kCurrentUser, runKey);
  platform::RegDeleteKey(platform::RegRoot::kLocalMachine, runKey);
  platform_test::CleanupEnvironment();
  return result;
}
