// main of dic_api_tests. With the child switch first it plays the other process of the
// cross-process test instead of running the tests.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/dictionary/lib/tests/dic_api_support.h"

int main(int argc, char** argv) {
  if (argc >= 2 && std::strcmp(argv[1], dicapi_test::kChildSwitch) == 0) {
    return dicapi_test::RunChild(std::vector<std::string>(argv + 2, argv + argc));
  }
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
