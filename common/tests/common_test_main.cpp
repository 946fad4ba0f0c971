// main of common_tests.
#include "common/tests/maker_key_main.h"

// Hands the whole run to RunTestsUnderMakerKey and returns the test result as the exit code.
int main(int argc, char** argv) {
  return ovra_test::RunTestsUnderMakerKey(argc, argv, u"OvraCommonTest");
}
