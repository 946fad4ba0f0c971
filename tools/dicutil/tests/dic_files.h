// Files the utility's tests and benchmarks make on the real engine: paths in the form the
// utility holds them, and empty user dictionaries made through the request layer. Free of the
// test framework, so the benchmarks use it too.
#pragma once

#include <cstdint>
#include <string>

#include "platform/cp932.h"
#include "tools/dicutil/ut_request.h"

namespace ovra::dicutil::fixture {

// A path as the utility holds it: on POSIX "/tmp/x/a.dic" becomes "\\tmp\x\a.dic" (a share
// path whose root is the file system's root, which the platform maps back to "//tmp/x/a.dic").
inline std::u16string WinPath(std::u16string p) {
  for (char16_t& c : p) {
    if (c == u'/') c = u'\\';
  }
  if (!p.empty() && p[0] == u'\\' && (p.size() < 2 || p[1] != u'\\')) p = u"\\" + p;
  return p;
}

// Creates an empty user dictionary of generation 13 at path (Windows form) through the request
// layer on engine; the request block is left as it was. False when the engine refuses or the
// path does not fit the request.
inline bool CreateUserDic(CDicEngine* engine, const std::u16string& path) {
  static const char kTitle[] = "OVRA13\xD5\xB0\xBB\xDE\xB0\x8E\xAB\x8F\x91";
  CUtRequestGuard guard(UtRequestLock());
  UTREQUEST& r = UtRequest();
  const UTREQUEST saved = r;
  r.target = UTTARGETDESC{};
  r.target.nSetNo = -1;
  r.target.nGeneration = 13;
  const std::string sjis = platform::cp932::FromUtf16(path);
  if (sjis.size() >= sizeof(r.target.szNameOrPath)) {
    r = saved;
    return false;
  }
  sjis.copy(r.target.szNameOrPath, sjis.size());
  r.nHandleKind = 0;
  r.nValue1 = 1;
  r.pHeading = kTitle;
  int32_t msg = 0;
  const int result = nUtDicCommand(UTREQ_CREATEDICFILE, &msg, engine);
  r = saved;
  return result == 0;
}

}  // namespace ovra::dicutil::fixture
