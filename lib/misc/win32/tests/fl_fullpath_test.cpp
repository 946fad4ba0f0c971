// Full, absolute and resolved paths and the same-file test, on the NT path (what Wine reports)
// and, for the UTF-16 forms, on the forced Windows 95/98 path.
#include <windows.h>

#include <cstdint>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "lib/misc/win32/misc_frame.h"

extern "C" {
// Declared by hand with C linkage, so the linker does not compare parameter types. A changed
// signature in the library has to be repeated here. In the Ex forms the DWORD is the capacity on
// the way in and a length or needed size on the way out.
int32_t FL_GetFullPathA(const char* name, char* out);
int32_t FL_GetFullPathExA(const char* name, char* out, DWORD* cap);
int32_t FL_MakeAbsPathA(const char* base, const char* path, char* out);
int32_t FL_MakeAbsPathExA(const char* base, const char* path, char* out, DWORD* cap);
int32_t FL_GetFullPathW(const char16_t* name, char16_t* out);
int32_t FL_MakeAbsPathW(const char16_t* base, const char16_t* path, char16_t* out);
int32_t FL_MakeAbsPathExW(const char16_t* base, const char16_t* path, char16_t* out, DWORD* cap);
int32_t FL_ResolvePathW(const char16_t* base, const char16_t* path, char16_t* out);
int32_t FL_ResolvePathExW(const char16_t* base, const char16_t* path, char16_t* out, DWORD* cap);
int32_t FL_IsSamePathA(const char* a, const char* b);
int32_t FL_IsSamePathW(const char16_t* a, const char16_t* b);
}

namespace {

namespace frame = ovra::misc::win32;

TEST(FlFullPathTest, FullAndAbsolutePaths) {
  char out[MAX_PATH];
  EXPECT_EQ(FL_GetFullPathA("C:\\a\\.\\b\\..\\c", out), 1);
  EXPECT_STREQ(out, "C:\\a\\c");
  char small[4];
  DWORD cap = sizeof(small);
  // The path has 10 characters, and with the terminator 11 are needed, more than the 4 offered.
  EXPECT_EQ(FL_GetFullPathExA("C:\\abc\\def", small, &cap), 0);
  EXPECT_EQ(cap, 11u);  // the size needed
  EXPECT_EQ(FL_MakeAbsPathA("E:\\base", "\\x", out), 2);  // absolute: copied, its length
  EXPECT_STREQ(out, "\\x");
  // A relative path is joined to the base and its dot parts are folded, which returns 1 rather
  // than a length.
  EXPECT_EQ(FL_MakeAbsPathA("E:\\base", "sub\\..\\y", out), 1);
  EXPECT_STREQ(out, "E:\\base\\y");
  EXPECT_EQ(FL_MakeAbsPathA("E:\\base", "F:x", out), 1);  // another drive resolves on its own
  // Only the root is compared, since what follows depends on the current folder of drive F on the
  // machine running the test.
  EXPECT_EQ(std::string(out, 3), "F:\\");
  DWORD need = 4;
  // The joined E:\base\y has 9 characters, so 10 are needed with the terminator. The size comes
  // back both as the result and through the capacity.
  EXPECT_EQ(FL_MakeAbsPathExA("E:\\base", "y", small, &need), 10);
  EXPECT_EQ(need, 10u);
  char16_t wout[MAX_PATH];
  EXPECT_EQ(FL_GetFullPathW(u"C:\\a\\..\\b", wout), 1);
  EXPECT_EQ(std::u16string(wout), u"C:\\b");
}

// Runs the UTF-16 tests with the NT flag on and off, and restores the global flag afterwards for
// the tests that follow.
class FlFullPathWideTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override { frame::SetNtFlag(GetParam()); }
  void TearDown() override {
    frame::SetNtFlag(true);
    frame::PoolRelease();
  }
};

TEST_P(FlFullPathWideTest, AbsoluteAndResolvedPaths) {
  char16_t out[MAX_PATH];
  EXPECT_EQ(FL_MakeAbsPathW(u"E:\\base", u"\\x", out), 2);
  EXPECT_EQ(std::u16string(out), u"\\x");
  // Characters outside ASCII in both the base and the path must come through unchanged while the
  // dot parts are folded.
  EXPECT_EQ(FL_MakeAbsPathW(u"E:\\基本", u"下\\..\\語.txt", out), 1);
  EXPECT_EQ(std::u16string(out), u"E:\\基本\\語.txt");
  // A path on the base's own drive is joined to the base, not to that drive's current folder. The
  // base's lower-case letter is kept and its closing backslash is not doubled.
  EXPECT_EQ(FL_ResolvePathW(u"e:\\base\\", u"E:y", out), 1);
  EXPECT_EQ(std::u16string(out), u"e:\\base\\y");
  EXPECT_EQ(FL_MakeAbsPathW(u"E:\\base", u"F:x", out), 1);
  EXPECT_EQ(std::u16string(out, 3), u"F:\\");
  char16_t small[4] = u"abc";
  DWORD need = 4;
  EXPECT_EQ(FL_MakeAbsPathExW(u"E:\\base", u"y", small, &need), 10);
  EXPECT_EQ(need, 10u);
  DWORD length = MAX_PATH;
  // On success the count is 9, without the terminator; the failing call above reported 10, with
  // it.
  EXPECT_EQ(FL_ResolvePathExW(u"E:\\base", u"y", out, &length), 9);
  EXPECT_EQ(length, 9u);
  EXPECT_EQ(std::u16string(out), u"E:\\base\\y");
  // An absolute path that does not fit is not written; the Ex form asks for its size.
  need = 2;
  EXPECT_EQ(FL_MakeAbsPathExW(u"E:\\base", u"\\xyz", small, &need), 5);
  EXPECT_EQ(need, 5u);
  // The text set at the start is still there, so neither of the two calls that lacked room wrote
  // to the buffer.
  EXPECT_EQ(std::u16string(small), u"abc");
}

TEST_P(FlFullPathWideTest, SamePath) {
  struct Case {
    const char16_t* a;
    const char16_t* b;
    int32_t same;
  };
  // The pairs cover letter case, folded dot parts, characters outside ASCII, a network share and
  // different drives, each compared by name only; the files need not exist.
  const Case cases[] = {
      {u"C:\\a\\b.txt", u"c:\\A\\x\\..\\B.TXT", 1},
      {u"C:\\a\\b.txt", u"C:\\a\\c.txt", 0},
      {u"C:\\日本\\語", u"c:\\日本\\.\\語", 1},
      {u"C:\\日本\\語", u"C:\\日本\\話", 0},
      {u"\\\\srv\\share\\x", u"\\\\SRV\\Share\\y\\..\\x", 1},
      {u"C:\\a", u"D:\\a", 0},
  };
  for (const Case& c : cases) {
    // The first four characters are narrowed for the failure message, enough to show the drive or
    // the start of the share.
    EXPECT_EQ(FL_IsSamePathW(c.a, c.b), c.same) << std::string(c.a, c.a + 4);
  }
  EXPECT_EQ(FL_IsSamePathA("C:\\a\\b.txt", "c:\\A\\.\\B.TXT"), 1);
  EXPECT_EQ(FL_IsSamePathA("C:\\a\\b.txt", "C:\\a\\b.tx"), 0);
  // A name relative to the current folder names the file of its full path.
  char cur[MAX_PATH];
  ASSERT_GT(GetCurrentDirectoryA(MAX_PATH, cur), 0u);
  const std::string full = std::string(cur) + (cur[std::strlen(cur) - 1] == '\\' ? "" : "\\") + "f.txt";
  EXPECT_EQ(FL_IsSamePathA("f.txt", full.c_str()), 1);
  // A null name gives 0 and is not an error that stops the caller.
  EXPECT_EQ(FL_IsSamePathA(nullptr, "x"), 0);
}

INSTANTIATE_TEST_SUITE_P(NtAnd9x, FlFullPathWideTest, ::testing::Bool());

}  // namespace
