/*
 * Finds the keyboard layout that runs the suite's IME file and answers the identify escape, and
 * passes escapes to a layout without an input context. The layout list is walked once; the outcome
 * stays in layout_, so later calls reactivate the layout found, or return null if the walk failed.
 */
#include "tools/stringbox/win32/sb_ime.h"

#include <imm.h>

#include <vector>

#include "common/imeesc.h"

namespace ovra::sbox {
namespace {
// The low byte is 'O' and the high byte 'V', giving 0x564F, which is compared with the low 16 bits
// of the answer.
constexpr uint16_t kProductWordHead = 'O' | ('V' << 8);
}  // namespace

bool CSbImeLink::IsSuiteLayout(HKL layout) const {
  if (layout == nullptr || !ImmIsIME(layout)) return false;
  wchar_t name[MAX_PATH] = {};
  if (ImmGetIMEFileNameW(layout, name, MAX_PATH) == 0 || lstrcmpiW(name, L"OVRA13W.IME") != 0) return false;
  const LRESULT answer = ImmEscapeW(layout, nullptr, IMEESC_IDENTIFY, nullptr);
  return uint16_t(answer & 0xFFFF) == kProductWordHead;
}

HKL CSbImeLink::FindSuiteIme() {
  const HKL current = CurrentLayout();
  if (!walked_) {
    walked_ = true;
    const int count = GetKeyboardLayoutList(0, nullptr);
    std::vector<HKL> layouts(size_t(count > 0 ? count : 0));
    if (count > 0) GetKeyboardLayoutList(count, layouts.data());
    for (HKL layout : layouts) {
      if (!ImmIsIME(layout)) continue;
      wchar_t name[MAX_PATH] = {};
      if (ImmGetIMEFileNameW(layout, name, MAX_PATH) == 0 || lstrcmpiW(name, L"OVRA13W.IME") != 0) continue;
      // The file name is checked first, so layouts of other IMEs are never activated by the walk.
      if (layout != current) Activate(layout);
      if (IsSuiteLayout(layout)) {
        layout_ = layout;
        return layout_;
      }
      if (layout != current) Activate(current);
    }
    return nullptr;
  }
  if (layout_ == nullptr) return nullptr;
  if (layout_ != current) {
    if (nt3_) return nullptr;
    Activate(layout_);
  }
  return layout_;
}

intptr_t CSbImeLink::Escape(HKL layout, uint32_t code, void* data) {
  if (layout == nullptr) return 0;
  return intptr_t(ImmEscapeW(layout, nullptr, code, data));
}

}  // namespace ovra::sbox
