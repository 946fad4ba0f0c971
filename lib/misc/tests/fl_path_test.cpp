#include "lib/misc/fl_path.h"

#include <cstring>
#include <string>

#include <gtest/gtest.h>

namespace {

struct SplitCase {
  const char* path;
  bool dir_form;
  const char *drive, *folder, *name;
};

TEST(FlPathTest, Split) {
  const SplitCase cases[] = {
      {"E:\\a\\b.txt", false, "E:", "\\a\\", "b.txt"},
      {"E:\\a\\b", true, "E:", "\\a\\", "b\\"},
      {"E:\\a\\", false, "E:", "\\a\\", ""},
      {"E:\\a\\", true, "E:", "\\", "a\\"},
      {"\\\\srv\\share\\x", false, "\\\\srv\\share", "\\", "x"},
      {"\\\\srv\\", false, "\\\\srv\\", "", ""},
      {"\\\\srv", false, "\\\\srv", "", ""},
      {"\\\\srv\\c:\\x", false, "\\\\srv\\c:", "\\", "x"},
      {"name", false, "", "", "name"},
      // A trail byte 0x5C inside a double-byte character is no separator.
      {"E:\\\x95\x5C\\x", false, "E:", "\\\x95\x5C\\", "x"},
      {"E:\\a\\\x95\x5C", true, "E:", "\\a\\", "\x95\x5C\\"},
  };
  for (const auto& c : cases) {
    char drive[260], folder[260], name[260];
    auto fn = c.dir_form ? FL_SplitDirPathA : FL_SplitFilePathA;
    EXPECT_EQ(fn(c.path, drive, folder, name), 1);
    EXPECT_STREQ(drive, c.drive) << c.path;
    EXPECT_STREQ(folder, c.folder) << c.path;
    EXPECT_STREQ(name, c.name) << c.path;
  }
  char16_t d[260], f[260], n[260];
  FL_SplitFilePathW(u"\\\\srv\\share\\x", d, f, n);
  EXPECT_EQ(std::u16string(d), u"\\\\srv\\share");
  EXPECT_EQ(std::u16string(n), u"x");
  // U+5C5C is one character in UTF-16, never a separator either.
  FL_SplitFilePathW(u"C:\\\u5C5C\\y", d, f, n);
  EXPECT_EQ(std::u16string(f), u"\\\u5C5C\\");
}

TEST(FlPathTest, JoinAndCapacities) {
  char out[260];
  EXPECT_EQ(FL_MakeDirPathA(out, "E:", "\\a", "x"), 7);
  EXPECT_STREQ(out, "E:\\a\\x\\");
  EXPECT_EQ(FL_MakeFilePathA(out, "E:", "", "x"), 3);
  EXPECT_STREQ(out, "E:x");
  EXPECT_EQ(FL_MakeFilePathA(out, "E:\\", "\\a\\", "\\x"), 6);
  EXPECT_STREQ(out, "E:\\a\\x");
  EXPECT_EQ(FL_MakeFilePathA(out, nullptr, nullptr, "x"), 1);
  // Pieces longer than a path buffer are not written.
  const std::string longFolder(300, 'a');
  std::memset(out, 'Z', sizeof(out));
  EXPECT_EQ(FL_MakeFilePathA(out, "E:", longFolder.c_str(), "x"), 0);
  EXPECT_EQ(out[0], '\0');

  char path[8];
  misc::PathPartsA parts{};
  parts.path = path;
  parts.drive = const_cast<char*>("E:");
  parts.folder = const_cast<char*>("\\a");
  parts.name = const_cast<char*>("x");
  parts.path_size = 7;  // exactly the needed length: no room for the terminator
  EXPECT_EQ(FL_MakeDirPathExA(&parts), 0);
  EXPECT_EQ(parts.path_size, 8u);
  EXPECT_EQ(FL_MakeDirPathExA(&parts), 1);
  EXPECT_EQ(parts.path_size, 7u);
  EXPECT_STREQ(path, "E:\\a\\x\\");

  char drive[3], folder[3];
  misc::PathPartsA split{};
  split.path = const_cast<char*>("E:\\abc\\d");
  split.drive = drive;
  split.drive_size = sizeof(drive);
  split.folder = folder;
  split.folder_size = sizeof(folder);
  split.name_size = 0;  // null name: its length only
  EXPECT_EQ(FL_SplitFilePathExA(&split), 0);
  EXPECT_STREQ(drive, "E:");
  EXPECT_STREQ(folder, "\\a");
  EXPECT_EQ(split.folder_size, 5u);
  EXPECT_EQ(split.name_size, 1u);
}

TEST(FlPathTest, RelativePaths) {
  struct {
    const char *base, *target;
    int result;
    const char* out;
  } cases[] = {
      {"\\a\\b", "\\a\\bc", 1, "..\\bc"},
      {"\\a\\b", "\\a\\b\\c", 1, "c"},
      {"\\a", "E:\\a", 0, ""},
      {"\\\\s\\a", "\\a", 0, ""},
      {"\\a\\b\\", "\\x\\y", 1, "..\\..\\x\\y"},
      {"\\a\\b", "\\a\\b", 1, ""},
  };
  for (const auto& c : cases) {
    char out[260] = "unchanged";
    EXPECT_EQ(FL_MakeRelPathA(c.base, c.target, out), c.result) << c.base << " " << c.target;
    if (c.result) EXPECT_STREQ(out, c.out) << c.base << " " << c.target;
    else EXPECT_STREQ(out, "unchanged");
  }
  char small[5] = "xxxx";
  EXPECT_EQ(FL_MakeRelPathExA("\\a\\b", "\\a\\bc", small, 5), 5);
  EXPECT_STREQ(small, "");
  char fits[6];
  EXPECT_EQ(FL_MakeRelPathExA("\\a\\b", "\\a\\bc", fits, 6), 5);
  EXPECT_STREQ(fits, "..\\bc");
}

TEST(FlPathTest, AbsoluteWorkPathAndNormalizing) {
  std::string work;
  EXPECT_TRUE(misc::AbsoluteWorkPathA("E:\\base", "\\x", &work));
  EXPECT_EQ(work, "\\x");
  EXPECT_FALSE(misc::AbsoluteWorkPathA("E:\\base", "F:x", &work));
  EXPECT_EQ(work, "F:x");
  EXPECT_FALSE(misc::AbsoluteWorkPathA("e:\\base", "E:x", &work));
  EXPECT_EQ(work, "e:\\base\\x");
  EXPECT_FALSE(misc::AbsoluteWorkPathA("E:\\base\\", "x\\..\\y", &work));
  EXPECT_EQ(misc::NormalizeFullPathA(work), "E:\\base\\y");
  EXPECT_EQ(misc::NormalizeFullPathA("E:\\a\\.\\..\\..\\b\\"), "E:\\b\\");
  EXPECT_EQ(misc::NormalizeFullPathA("\\\\srv\\share\\a\\..\\b"), "\\\\srv\\share\\b");
}

// The UTF-16 work path follows the same rules; a character whose low byte is 0x5C or ':' is
// neither a backslash nor a drive colon there.
TEST(FlPathTest, AbsoluteWorkPathWide) {
  struct Case {
    const char16_t* base;
    const char16_t* path;
    bool absolute;
    const char16_t* work;
  };
  const Case cases[] = {
      {u"E:\\base", u"\\x", true, u"\\x"},
      {u"E:\\base", u"\\\\srv\\s\\x", true, u"\\\\srv\\s\\x"},
      {u"E:\\base", u"F:\\x", true, u"F:\\x"},
      {u"E:\\base", u"F:x", false, u"F:x"},
      {u"\\base", u"F:x", false, u"F:x"},
      {u"e:\\base", u"E:x", false, u"e:\\base\\x"},
      {u"E:\\base\\", u"x\\y", false, u"E:\\base\\x\\y"},
      {u"E:\\base", u"", false, u"E:\\base\\"},
      {u"E:\\\u5C5C", u"\u3A3Ax", false, u"E:\\\u5C5C\\\u3A3Ax"},
  };
  for (const Case& c : cases) {
    std::u16string work;
    EXPECT_EQ(misc::AbsoluteWorkPathW(c.base, c.path, &work), c.absolute);
    EXPECT_EQ(work, c.work);
  }
}

TEST(FlPathTest, Extensions) {
  const char* p1 = "a.b\\c";
  EXPECT_EQ(FL_GetExtensionA(p1), p1 + 5);
  const char* p2 = "c.tar.gz";
  EXPECT_STREQ(FL_GetExtensionA(p2), "gz");
  EXPECT_EQ(FL_GetExtensionA("a.b\\"), nullptr);
  const char16_t* w = u"x\\y.txt";
  EXPECT_EQ(FL_GetExtensionW(w), w + 4);
}

}  // namespace
