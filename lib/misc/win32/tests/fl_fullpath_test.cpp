#include <windows.h>

#include <cstdint>
#include <string>

#include <gtest/gtest.h>

extern "C" {
int32_t FL_GetFullPathA(const char* name, char* out);
int32_t FL_GetFullPathExA(const char* name, char* out, DWORD* cap);
int32_t FL_MakeAbsPathA(const char* base, const char* path, char* out);
int32_t FL_MakeAbsPathExA(const char* base, const char* path, char* out, DWORD* cap);
int32_t FL_GetFullPathW(const char16_t* name, char16_t* out);
}

namespace {

TEST(FlFullPathTest, FullAndAbsolutePaths) {
  char out[MAX_PATH];
  EXPECT_EQ(FL_GetFullPathA("C:\\a\\.\\b\\..\\c", out), 1);
  EXPECT_STREQ(out, "C:\\a\\c");
  char small[4];
  DWORD cap = sizeof(small);
  EXPECT_EQ(FL_GetFullPathExA("C:\\abc\\def", small, &cap), 0);
  EXPECT_EQ(cap, 11u);  // the size needed
  EXPECT_EQ(FL_MakeAbsPathA("E:\\base", "\\x", out), 2);  // absolute: copied, its length
  EXPECT_STREQ(out, "\\x");
  EXPECT_EQ(FL_MakeAbsPathA("E:\\base", "sub\\..\\y", out), 1);
  EXPECT_STREQ(out, "E:\\base\\y");
  EXPECT_EQ(FL_MakeAbsPathA("E:\\base", "F:x", out), 1);  // another drive resolves on its own
  EXPECT_EQ(std::string(out, 3), "F:\\");
  DWORD need = 4;
  EXPECT_EQ(FL_MakeAbsPathExA("E:\\base", "y", small, &need), 10);
  EXPECT_EQ(need, 10u);
  char16_t wout[MAX_PATH];
  EXPECT_EQ(FL_GetFullPathW(u"C:\\a\\..\\b", wout), 1);
  EXPECT_EQ(std::u16string(wout), u"C:\\b");
}

}  // namespace
