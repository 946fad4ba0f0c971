// main of charpalette_core_tests: the settings tests create files and take the settings lock.
#include "common/tests/maker_key_main.h"

int main(int argc, char** argv) {
  return ovra_test::RunTestsUnderMakerKey(argc, argv, u"OvraCharPaletteTest");
}
