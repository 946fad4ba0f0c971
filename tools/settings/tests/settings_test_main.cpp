// main of the settings library's test programs.
#include "common/tests/maker_key_main.h"

int main(int argc, char** argv) {
  return ovra_test::RunTestsUnderMakerKey(argc, argv, u"OvraSettingsTest");
}
