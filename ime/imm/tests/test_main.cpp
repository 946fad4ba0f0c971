// main of ime_imm_tests. With kChildSwitch first it plays the child of a cross-process test
// instead of running the tests.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ime/imm/tests/imm_test_support.h"

int main(int argc, char** argv) {
  if (argc >= 3 && std::strcmp(argv[1], imm_test::kChildSwitch) == 0) {
    return imm_test::RunChild(std::vector<std::string>(argv + 2, argv + argc));
  }
  testing::InitGoogleTest(&argc, argv);
  imm_test::PrepareEnvironment();
  const int result = RUN_ALL_TESTS();
  imm_test::CleanupEnvironment();
  return result;
}
