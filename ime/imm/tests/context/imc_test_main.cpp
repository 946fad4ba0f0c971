// main of ime_imc_tests: one settings block and engine object for the whole run.
#include <gtest/gtest.h>

#include <cstdio>

#include "ime/imm/tests/context/imc_fixture.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  if (!imc_test::SetUpProcess()) {
    std::fprintf(stderr, "the settings block could not be opened\n");
    return 2;
  }
  const int result = RUN_ALL_TESTS();
  imc_test::TearDownProcess();
  return result;
}
