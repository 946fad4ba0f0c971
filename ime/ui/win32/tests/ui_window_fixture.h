// A test of the windows the UI window drives: the recording port and the settings reset, a
// context whose font is 16-pixel MS Gothic, and its UI window; the UIPRIVATE of that window.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "ime/ui/win32/tests/ui_test_support.h"

namespace ovra::ui::testing {

class UiWindowFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    Port().Clear();
    Port().zoom = 0;
    ResetSettings();
    // The host stays hidden: a shown top-level window with a caption takes Wine two seconds to
    // destroy without a window manager, and the windows under test do not need it shown.
    ctx_.reset(new TestContext());
    ctx_->SetFont(-16, L"MS Gothic");
    ui_ = CreateUiWindow(ctx_->himc());
    Pump();
  }
  void TearDown() override {
    if (IsWindow(ui_)) DestroyWindow(ui_);
    ctx_.reset();
    Pump();
  }
  UIPRIVATE Private() {
    std::vector<uint8_t> bytes = PrivateBytes(ui_);
    UIPRIVATE p{};
    if (bytes.size() >= sizeof(p)) std::memcpy(&p, bytes.data(), sizeof(p));
    return p;
  }
  SETTINGSBLOCK& sb() { return *Port().block; }

  std::unique_ptr<TestContext> ctx_;
  HWND ui_ = nullptr;
};

}  // namespace ovra::ui::testing
