// ovra13conv --romaji: each line is typed key by key into an engine instance of the input-method
// module (OVRA13W, loaded beside the program) through its command entry, converted with Space
// and committed with Enter; what the instance committed is printed. A committed-history request
// of the instance is answered without history; with --learn the commits learn into the user
// dictionary of the instance's set.
#include "ime/core/tools/romaji_road.h"

#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

#include "ime/ce/ce_api.h"
#include "ime/ce/ce_commands.h"
#include "ime/ce/ce_types.h"
#include "ime/core/dic_library_link.h"
#include "platform/cp932.h"
#include "platform/file.h"
#include "platform/library.h"
#include "platform/system.h"
#include "platform/utf.h"

namespace ovra::tools {

namespace {

using ce::CECMDPARAM;

constexpr uint16_t kKeySpace = 0x20;
constexpr uint16_t kKeyEnter = 0x010D;
constexpr uint16_t kResultHistory = 17;

struct Module {
  platform::Library lib;
  ce::PFN_OVRAOPEN open = nullptr;
  ce::PFN_OVRACLOSE close = nullptr;
  ce::PFN_OVRACMMU cmmu = nullptr;
  bool Load() {
    if (!platform::Ok(lib.Load(u"OVRA13W.IME"))) return false;
    open = reinterpret_cast<ce::PFN_OVRAOPEN>(lib.Resolve(ce::kOrdOVRAopen));
    close = reinterpret_cast<ce::PFN_OVRACLOSE>(lib.Resolve(ce::kOrdOVRAclose));
    cmmu = reinterpret_cast<ce::PFN_OVRACMMU>(lib.Resolve(ce::kOrdOVRAcmmu));
    return open && close && cmmu;
  }
};

class Road {
 public:
  Road(Module& m, ce::CCeInstance* ce) : m_(m), ce_(ce) {}

  // One key; a committed-history request is answered without history, as a host without any
  // does. Returns the block of the key (or of the reply that answered it).
  CECMDPARAM Key(uint16_t code) {
    CECMDPARAM p = {};
    p.wKeyCode = code;
    m_.cmmu(ce::CECMD_KEY, ce_, &p);
    if (p.wStatus == kResultHistory) {
      CECMDPARAM r = {};
      m_.cmmu(ce::CECMD_HISTORY_REPLY, ce_, &r);
      if (r.fFilled) return r;
    }
    return p;
  }
  void Command(int code, int16_t value = 0) {
    CECMDPARAM p = {};
    p.nValue = value;
    m_.cmmu(code, ce_, &p);
  }

  // Types the line, converts and commits it; the committed text.
  std::u16string Line(const std::string& keys) {
    committed_.clear();
    for (unsigned char c : keys) Collect(Key(c));
    Collect(Key(kKeySpace));
    Collect(Key(kKeyEnter));
    // A new sentence for every line: nothing of this one is left context for the next.
    Command(ce::CECMD_CLEAR_UNDO);
    return committed_;
  }

 private:
  // A key whose result part carries committed text (a character typed after a conversion
  // commits it first).
  void Collect(const CECMDPARAM& p) {
    if (!p.fFilled || !p.pResult || p.nResultLen == 0 || !(p.wChange & ce::kChgResult)) return;
    committed_.append(p.pResult, p.pResult + p.nResultLen);
  }

  Module& m_;
  ce::CCeInstance* ce_;
  std::u16string committed_;
};

}  // namespace

int RunRomajiRoad(const std::u16string& sysPath, const std::string& userPath, bool learn) {
  Module m;
  if (!m.Load()) {
    std::fprintf(stderr, "ovra13conv: OVRA13W cannot be loaded (or lacks an entry)\n");
    return 1;
  }
  // The module takes both paths in Shift-JIS and within the set's limits; a path it could not
  // take is refused here with its cause, never as a set that does not open.
  std::string sys, user;
  bool userPathAtFault = false;
  const int refused = core::CDicLibraryLink::nSjisPaths(sysPath, platform::Utf8ToUtf16(userPath),
                                                        &sys, &user, &userPathAtFault);
  if (refused != 0) {
    std::fprintf(stderr, "ovra13conv: %s %s: %s\n",
                 userPathAtFault ? "user dictionary" : "system dictionary",
                 userPathAtFault ? userPath.c_str() : platform::Utf16ToUtf8(sysPath).c_str(),
                 core::LinkRefusalText(refused).c_str());
    return 1;
  }
  // The open block: private key tables, set 0 with the system dictionary and the user
  // dictionary (none given: one in memory), the other fields at their defaults.
  uint8_t block[ce::kOpenBlockSize];
  std::memset(block, 0xFF, sizeof(block));
  std::memset(block + ce::openp::kShareFlag, 0, 4);
  static const char kNone[] = "";
  ce::SetOpenPointer(block, ce::openp::kSetPaths, user.c_str());
  ce::SetOpenPointer(block, ce::openp::kSetPaths + 64, sys.c_str());
  for (int i = 2; i < 6; ++i) ce::SetOpenPointer(block, ce::openp::kSetPaths + 64 * i, kNone);
  // The set's on/off flag is its learning switch: without --learn a commit learns nothing, so
  // that every line converts as it would alone.
  block[ce::openp::kSetOn] = learn ? 1 : 0;
  block[ce::openp::kBaseSet] = 0, block[ce::openp::kBaseSet + 1] = 0;
  ce::CCeInstance* instance = m.open(block);
  if (!instance) {
    std::fprintf(stderr, "ovra13conv: no engine instance\n");
    return 1;
  }
  Road road(m, instance);
  CECMDPARAM open = {};
  m.cmmu(ce::CECMD_OPEN, instance, &open);
  CECMDPARAM q = {};
  q.nValue = -1;
  q.nSub1 = 0;
  m.cmmu(ce::CECMD_IS_DICSET_OPEN, instance, &q);
  if (q.nValue != 1) {
    // The module says no more than that the set is not open: name both of its dictionaries.
    if (userPath.empty()) {
      std::fprintf(stderr, "ovra13conv: the dictionary set of %s cannot be opened\n",
                   platform::Utf16ToUtf8(sysPath).c_str());
    } else {
      std::fprintf(stderr, "ovra13conv: the dictionary set of %s and %s cannot be opened\n",
                   platform::Utf16ToUtf8(sysPath).c_str(), userPath.c_str());
    }
    m.close(instance);
    return 1;
  }
  std::string line;
  while (std::getline(std::cin, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::printf("%s\n", platform::Utf16ToUtf8(road.Line(line)).c_str());
    std::fflush(stdout);
  }
  m.close(instance);
  return 0;
}

}  // namespace ovra::tools
