// The UI classes and the recording port for every test of the program.
#include <gtest/gtest.h>

#include "ime/ui/win32/tests/ui_test_support.h"

namespace ovra::ui::testing {
namespace {

class UiEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { ASSERT_TRUE(SetUpUi()); }
  void TearDown() override { TearDownUi(); }
};

const ::testing::Environment* const kEnvironment =
    ::testing::AddGlobalTestEnvironment(new UiEnvironment());

}  // namespace
}  // namespace ovra::ui::testing
