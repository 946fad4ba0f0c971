#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>

#include "platform/file.h"
#include "platform/tests/temp_dir.h"
#include "tools/aitrainer/app/document_list.h"

namespace {

using namespace ovra::ai;

TEST(DocumentList, ExclusionTakesTheExtensionAfterTheLastDot) {
  EXPECT_TRUE(IsExcludedFile(u"C:\\docs\\report.2000.exe"));
  EXPECT_TRUE(IsExcludedFile(u"USER.DIC"));
  EXPECT_FALSE(IsExcludedFile(u"C:\\docs\\report.exe.txt"));
  EXPECT_FALSE(IsExcludedFile(u"README"));
}

TEST(DocumentList, FileTypes) {
  FileTypes types;
  types.kindExtensions = {{u"doc"}, {u"xls"}};
  struct Case {
    const char16_t* name;
    int type;
    bool match;
  } cases[] = {
      {u"a.TXT", 0, true},   {u"a.shtml", 0, false}, {u"a.Htm", 2, true},  {u"a.html", 1, false},
      {u"a.doc", 0, true},   {u"a.doc", 3, true},    {u"a.doc", 4, false}, {u"a.xls", 4, true},
      {u"a.txt.doc", 1, false}, {u"noext", 0, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MatchesFileType(c.name, c.type, types), c.match);
  }
}

TEST(DocumentList, SearchWalksByFullPathsAndStopsOnAbort) {
  platform_test::TempDir dir;
  const std::u16string sub = platform::JoinPath(dir.Path(), u"sub");
  ASSERT_EQ(platform::CreateDirectory(sub), platform::Err::kOk);
  for (const char16_t* name : {u"a.txt", u"b.htm", u"c.bin"}) {
    ASSERT_EQ(platform::WriteFileAtomic(platform::JoinPath(dir.Path(), name), "x"),
              platform::Err::kOk);
  }
  ASSERT_EQ(platform::WriteFileAtomic(platform::JoinPath(sub, u"d.txt"), "x"), platform::Err::kOk);
  FileTypes types;
  std::atomic<bool> abort{false};
  std::vector<std::u16string> files;
  EXPECT_EQ(SearchFolder(dir.Path(), 0, false, types, abort, &files), SearchResult::kFound);
  EXPECT_EQ(files.size(), 2u);
  EXPECT_EQ(SearchFolder(dir.Path(), 1, true, types, abort, &files), SearchResult::kFound);
  ASSERT_EQ(files.size(), 2u);
  EXPECT_TRUE(std::count(files.begin(), files.end(), platform::JoinPath(sub, u"d.txt")) == 1);
  EXPECT_EQ(SearchFolder(sub, 2, false, types, abort, &files), SearchResult::kEmpty);
  EXPECT_EQ(SearchFolder(dir.File("none"), 0, false, types, abort, &files),
            SearchResult::kNoFolder);
  abort = true;
  EXPECT_EQ(SearchFolder(dir.Path(), 0, true, types, abort, &files), SearchResult::kAborted);
  EXPECT_TRUE(files.empty());
}

}  // namespace
