// main of the dictionary utility's test programs, each under a registry key of its own
// (OVRA_DICUTIL_TEST_KEY) so that programs running side by side never meet.
#include "common/tests/maker_key_main.h"

#ifndef OVRA_DICUTIL_TEST_KEY
#error "each program names its registry key (OVRA_DICUTIL_TEST_KEY)"
#endif

int main(int argc, char** argv) {
  return ovra_test::RunTestsUnderMakerKey(argc, argv, u"" OVRA_DICUTIL_TEST_KEY);
}
