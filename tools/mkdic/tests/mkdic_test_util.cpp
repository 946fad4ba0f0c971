/*
 * Shares one engine library among the tests of a process, locates the files the build made beside
 * the test executable, and turns readable katakana into engine bytes.
 */
#include "tools/mkdic/tests/mkdic_test_util.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "platform/file.h"
#include "platform/system.h"
#include "platform/utf.h"
#include "tools/mkdic/dic_lookup.h"

namespace mkdic_test {

const ovra::dic::CDicEngineLibrary& Lib() {
  // Loaded on the first call and never deleted, so the reference stays valid until the process
  // ends.
  static const ovra::dic::CDicEngineLibrary* lib = [] {
    auto* l = new ovra::dic::CDicEngineLibrary();
    if (!l->bLoad()) {
      std::fprintf(stderr, "OVRA13DE cannot be loaded by ordinal\n");
      std::abort();
    }
    return l;
  }();
  return *lib;
}

std::string ReadFileOrEmpty(const std::u16string& path) {
  std::string bytes;
  if (!platform::Ok(platform::ReadWholeFile(path, &bytes))) bytes.clear();
  return bytes;
}

std::u16string BuildWordList() { return platform::Utf8ToUtf16(OVRA_MKDIC_WORDLIST); }

std::u16string BuiltSysDic() {
  return platform::JoinPath(platform::ExecutableFolder(), u"OVRA13S.DIC");
}

std::u16string BuiltUserDic() {
  return platform::JoinPath(platform::ExecutableFolder(), u"OVRA13U1.DIC");
}

// A reading that does not convert fails the running test without stopping it: ASSERT needs a void
// function, and this one returns a value.
std::string Yomi(const char* utf8) {
  std::string y;
  EXPECT_TRUE(ovra::mkdic::bReadingFromText(platform::Utf8ToUtf16(utf8), &y)) << utf8;
  return y;
}

}  // namespace mkdic_test
