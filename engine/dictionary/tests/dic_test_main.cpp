// main of dic_tests. With the child switch first it plays another process of a cross-process
// test instead of running the tests.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/dictionary/tests/dic_test_util.h"

int main(int argc, char** argv) {
  if (argc >= 2 && std::strcmp(argv[1], ovra::dic::testing::kChildSwitch) == 0) {
    return ovra::dic::testing::RunChild(std::vector<std::string>(argv + 2, argv + argc));
  }
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
