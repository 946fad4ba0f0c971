// OVRA13W loaded as another program loads it: its entries bound by ordinal, and the open block
// of an engine instance (all ones = every default) with the tables private or shared by name.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

#include "ime/ce/ce_api.h"
#include "ime/ce/ce_types.h"
#include "platform/library.h"
#include "platform/system.h"
#include "platform/utf.h"

namespace ovra::ce::testing_api {

struct Api {
  platform::Library lib;
  PFN_OVRAOPEN open = nullptr;
  PFN_OVRACLOSE close = nullptr;
  PFN_OVRACMMU cmmu = nullptr;
  PFN_OVRACMMUINIT init = nullptr;
  Api() {
    if (!platform::Ok(lib.Load(u"OVRA13W.IME"))) return;
    open = reinterpret_cast<PFN_OVRAOPEN>(lib.Resolve(kOrdOVRAopen));
    close = reinterpret_cast<PFN_OVRACLOSE>(lib.Resolve(kOrdOVRAclose));
    cmmu = reinterpret_cast<PFN_OVRACMMU>(lib.Resolve(kOrdOVRAcmmu));
    init = reinterpret_cast<PFN_OVRACMMUINIT>(lib.Resolve(kOrdOVRAcmmuInit));
  }
  bool ok() const { return open && close && cmmu && init; }
};

// Kept loaded to the end of the process, so that the leak checker can name what it reports.
inline Api& A() {
  static Api* api = new Api;
  return *api;
}

// A name of this process for the shared objects, so that tests running side by side never meet.
inline std::u16string ProcessSuffix() {
  return u"ceapi" + platform::Utf8ToUtf16(std::to_string(platform::CurrentProcessId()));
}

struct OpenBlock {
  uint8_t b[kOpenBlockSize];
  std::u16string suffix;
  explicit OpenBlock(bool share = false, const std::u16string& name = u"") : suffix(name) {
    std::memset(b, 0xFF, sizeof(b));
    const uint32_t flag = share ? 1 : 0;
    std::memcpy(b + openp::kShareFlag, &flag, 4);
    if (!suffix.empty()) SetOpenPointer(b, openp::kNameSuffix, suffix.c_str());
  }
};

}  // namespace ovra::ce::testing_api
