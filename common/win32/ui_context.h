// The input context a UI window serves, by the one rule the module's UI windows and the
// companions' windows owned by them share: the context in the UI window's long at himcLong when
// that locks as an input context; otherwise (Wine keeps something else there) the context of
// the focus window. Null when the UI window has no context associated.
#pragma once

#include <windows.h>
#include <imm.h>

#include "common/win32/imm_ddk.h"

namespace ovra {

inline HIMC UiWindowContext(HWND ui, int himcLong) {
  if (ui == nullptr) return nullptr;
  HIMC himc = reinterpret_cast<HIMC>(GetWindowLongPtrW(ui, himcLong));
  if (!himc) return nullptr;
  if (ImmLockIMC(himc)) {
    ImmUnlockIMC(himc);
    return himc;
  }
  HWND focus = GetFocus();
  if (!focus) return nullptr;
  HIMC own = ImmGetContext(focus);
  if (own) ImmReleaseContext(focus, own);
  return own;
}

}  // namespace ovra
