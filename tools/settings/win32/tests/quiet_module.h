// The running module as page tests on the real settings dialog need it: one input context for
// every window, the answer of a module of this version, and the change notifications kept.
#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

#include "tools/settings/win32/prop_main.h"

namespace ovra::settings::fixtures {

class QuietModule : public PropModule {
 public:
  HIMC own = reinterpret_cast<HIMC>(static_cast<uintptr_t>(0x1000));
  // The groups of each change notification, in order.
  std::vector<DWORD> notices;

  HIMC GetContext(HWND) override { return own; }
  void ReleaseContext(HWND, HIMC) override {}
  HIMC AssociateContext(HWND, HIMC) override { return own; }
  int OpenIme(HIMC) override { return 1; }
  int CloseIme(HIMC) override { return 1; }
  void SetEditOptions(HIMC, HWND, int, int) override {}
  void ResetEditOptions(HIMC, HWND, int) override {}
  int QueryProperty(HIMC, DWORD what) override { return what == 0x10000 ? 13 : 0; }
  int NotifyPropertyChange(HIMC, DWORD groups, int) override {
    notices.push_back(groups);
    return 1;
  }
  HKL GetImeLayout(int) override { return nullptr; }
};

}  // namespace ovra::settings::fixtures
