// What the engine instance's tests of the conversion side share: an open block, an instance made
// from it, a command sent through the pipeline, and a dictionary set made of the built system
// dictionary and a fresh user dictionary of the test's own.
#pragma once

#include <cstring>
#include <memory>
#include <string>

#include "ime/ce/ce_instance.h"
#include "ime/ce/tests/ce_test_support.h"
#include "platform/cp932.h"
#include "platform/file.h"
#include "platform/system.h"
#include "platform/tests/temp_dir.h"

namespace ovra::ce::cetest {

struct OpenBlock {
  uint8_t b[kOpenBlockSize];
  OpenBlock() {
    std::memset(b, 0xFF, sizeof(b));
    std::memset(b + openp::kShareFlag, 0, 4);  // a private copy of the tables
  }
  OpenBlock& Byte(int off, uint8_t v) {
    b[off] = v;
    return *this;
  }
  OpenBlock& Word(int off, uint16_t v) {
    b[off] = uint8_t(v);
    b[off + 1] = uint8_t(v >> 8);
    return *this;
  }
  OpenBlock& Ptr(int off, const void* p) {
    SetOpenPointer(b, off, p);
    return *this;
  }
};

inline std::unique_ptr<CCeInstance> Open(const OpenBlock& block = OpenBlock()) {
  auto ce = std::make_unique<CCeInstance>();
  if (!ce->bInit(block.b)) return nullptr;
  return ce;
}

inline CECMDPARAM Cmd(CCeInstance& ce, int code, int16_t value = -1, int16_t sub1 = 0, int16_t sub2 = 0,
                      void* buf0 = nullptr) {
  CECMDPARAM p = {};
  p.nValue = value;
  p.nSub1 = sub1;
  p.nSub2 = sub2;
  p.pBuf[0] = buf0;
  ce.CeCommand(code, &p);
  return p;
}

inline int16_t Query(CCeInstance& ce, int code, int16_t sub1 = 0) { return Cmd(ce, code, -1, sub1).nValue; }

using testing_support::Yomi;

// Set 0 with the system dictionary built beside the test and a copy of the empty user
// dictionary in a folder of the test's own.
class DicSetFixture {
 public:
  DicSetFixture() {
    const std::u16string bin = platform::ExecutableFolder();
    sys_ = platform::cp932::FromUtf16(platform::JoinPath(bin, u"OVRA13S.DIC"));
    const std::u16string user = dir_.File("USER.DIC");
    platform::CopyFile(platform::JoinPath(bin, u"OVRA13U1.DIC"), user, false);
    user_ = platform::cp932::FromUtf16(user);
  }
  // The open block with set 0 given and the worker switched on or off.
  OpenBlock Block(bool worker) const {
    OpenBlock o;
    o.Ptr(openp::kSetPaths, user_.c_str()).Ptr(openp::kSetPaths + 64, sys_.c_str());
    for (int i = 2; i < 6; ++i) o.Ptr(openp::kSetPaths + 64 * i, "");
    o.Byte(openp::kSetOn, 1).Word(openp::kBaseSet, 0).Word(openp::kUseThread, worker ? 1 : 0);
    return o;
  }
  const std::string& UserPath() const { return user_; }
  const std::string& SysPath() const { return sys_; }

 private:
  platform_test::TempDir dir_;
  std::string sys_, user_;
};

}  // namespace ovra::ce::cetest
