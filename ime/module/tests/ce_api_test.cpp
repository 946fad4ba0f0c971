// The engine driven through the exports of OVRA13W, as another program would.
#include <gtest/gtest.h>

#include <cstring>

#include "ime/ce/ce_api.h"
#include "ime/ce/ce_types.h"
#include "platform/library.h"

namespace {

using namespace ovra::ce;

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
};

Api& A() {
  static Api api;
  return api;
}

TEST(OvraApiTest, EntriesResolveByOrdinal) {
  ASSERT_TRUE(A().open && A().close && A().cmmu && A().init);
}

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
