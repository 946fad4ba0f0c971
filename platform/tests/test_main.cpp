// main of platform_tests. With kChildSwitch first it plays the child of a cross-process test
// instead of running the tests.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/tests/test_support.h"

int main(int argc, char** argv) {
  if (argc >= 3 && std::strcmp(argv[1], platform_test::kChildSwitch) == 0) {
    return platform_test::RunChild(std::vector<std::string>(argv + 2, argv + argc));
  }
  testing::InitGoogleTest(&argc, argv);
  platform_test::PrepareEnvironment();
  const int result = RUN_ALL_TESTS();
  platform_test::CleanupEnvironment();
  return result;
}
