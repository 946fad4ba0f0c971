#include "tools/charpalette/cp_data_file.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/file.h"
#include "platform/tests/temp_dir.h"

namespace ovra::cp {
namespace {

// The font list of the tests: two faces.
int Lookup(const std::string& face) {
  if (face == "MS Gothic") return 3;
  if (face == "Symbol") return 5;
  return -1;
}

uint16_t U16(const std::string& b, size_t at) { return uint16_t(uint8_t(b[at]) | (uint8_t(b[at + 1]) << 8)); }

TEST(CpDataFileTest, LayoutOfThreeHistoryAndTwoRegistered) {
  platform_test::TempDir dir;
  const std::u16string path = dir.File("OVRACP.BIN");
  {
    CpDataFile store(Lookup);
    ASSERT_EQ(store.Open(path, u""), kDataOk);
    for (uint16_t c : {u'あ', u'い', u'う'}) EXPECT_EQ(store.AddHistory(c, "MS Gothic"), kAdded);
    EXPECT_EQ(store.AddRegistered(u'★', "Symbol"), kRegistered);
    EXPECT_EQ(store.AddRegistered(u'☆', "Symbol"), kRegistered);
    ASSERT_TRUE(store.Close());
  }
  std::string b;
  ASSERT_EQ(platform::ReadWholeFile(path, &b), platform::Err::kOk);
  ASSERT_EQ(b.size(), 128u + 3200u);  // five records in one whole block
  EXPECT_EQ(b.compare(0, 64, std::string(kDataMagic) + std::string(64 - strlen(kDataMagic), ' ')), 0);
  EXPECT_EQ(b.substr(64, 16), "1.00            ");
  EXPECT_EQ(b.substr(80, 16), "1.00            ");
  EXPECT_EQ(U16(b, 96), 3);
  EXPECT_EQ(U16(b, 98), 2);
  EXPECT_EQ(b.substr(100, 28), std::string(28, '\0'));
  // List 0 from its head (the newest first), list 1 right after it.
  const uint16_t codes[] = {u'う', u'い', u'あ', u'☆', u'★'};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(U16(b, 128 + 64 * i), codes[i]) << i;
    EXPECT_STREQ(b.c_str() + 128 + 64 * i + 2, i < 3 ? "MS Gothic" : "Symbol");
  }
  EXPECT_EQ(b.substr(128 + 64 * 5), std::string(3200 - 64 * 5, '\0'));

  // Reloading keeps the order and finds the fonts again.
  CpDataFile again(Lookup);
  ASSERT_EQ(again.Open(path, u""), kDataOk);
  ASSERT_EQ(again.List(0).Count(), 3);
  ASSERT_EQ(again.List(1).Count(), 2);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(again.List(0).At(i).code, codes[i]);
  EXPECT_EQ(again.List(1).At(0).code, u'☆');
  EXPECT_EQ(again.List(1).At(1).fontIndex, 5);
}

TEST(CpDataFileTest, HistoryRules) {
  CpDataFile store(Lookup);
  EXPECT_EQ(store.AddHistory(u'あ', "MS Gothic"), kAdded);
  EXPECT_EQ(store.AddHistory(u'あ', "MS Gothic"), kNotAdded);  // equal to the head
  EXPECT_EQ(store.AddHistory(u'あ', "Symbol"), kAdded);        // another face is another entry
  EXPECT_EQ(store.List(0).Count(), 2);
  // A face the font list does not know keeps its character (font index 0).
  EXPECT_EQ(store.AddHistory(u'漢', "Unknown Face"), kAdded);
  EXPECT_EQ(store.List(0).At(0).code, u'漢');
  EXPECT_EQ(store.List(0).At(0).fontIndex, 0);

  CpDataFile full(Lookup);
  for (int i = 0; i < kDataListMax; ++i) ASSERT_EQ(full.AddHistory(uint16_t(0x4E00 + i), "MS Gothic"), kAdded);
  EXPECT_EQ(full.AddHistory(u'X', "MS Gothic"), kAddedDroppedOldest);
  EXPECT_EQ(full.List(0).Count(), kDataListMax);
  EXPECT_EQ(full.List(0).At(0).code, u'X');
  EXPECT_EQ(full.List(0).At(kDataListMax - 1).code, 0x4E01);  // 0x4E00, the oldest, went
}

TEST(CpDataFileTest, RegisteredRules) {
  CpDataFile store(Lookup);
  EXPECT_EQ(store.AddRegistered(u'あ', "MS Gothic"), kRegistered);
  EXPECT_EQ(store.AddRegistered(u'い', "MS Gothic"), kRegistered);
  EXPECT_EQ(store.AddRegistered(u'あ', "MS Gothic"), kAlreadyRegistered);  // anywhere in the list
  for (int i = 2; i < kDataListMax; ++i) store.AddRegistered(uint16_t(0x4E00 + i), "MS Gothic");
  EXPECT_EQ(store.AddRegistered(u'X', "MS Gothic"), kRegisteredFull);
  EXPECT_EQ(store.List(1).Count(), kDataListMax);
}

TEST(CpDataFileTest, CountsBeyondTheRecordsPresentAreClamped) {
  std::string img = CpDataFile::NewHeader();
  img[96] = char(1000 & 0xFF); img[97] = char(1000 >> 8);
  img[98] = char(1000 & 0xFF); img[99] = char(1000 >> 8);
  img.resize(128 + 10 * 64, '\0');
  for (int i = 0; i < 10; ++i) {
    img[128 + 64 * i] = char(0x41 + i);
    std::memcpy(&img[128 + 64 * i + 2], "MS Gothic", 9);
  }
  CpDataFile store(Lookup);
  ASSERT_TRUE(store.Load(img));
  EXPECT_EQ(store.List(0).Count(), 10);
  EXPECT_EQ(store.List(1).Count(), 0);
  EXPECT_EQ(store.List(0).At(9).code, 0x41 + 9);

  // A record whose face fills its field: the reader stops at the field's end.
  std::memset(&img[128 + 2], 'F', 40);
  ASSERT_TRUE(store.Load(img));
  EXPECT_EQ(store.List(0).At(0).face.size(), 31u);  // kept as the field stores it
}

TEST(CpDataFileTest, ListOneStartsAtTheFourthRecord) {
  CpDataFile src(Lookup);
  for (uint16_t c : {u'a', u'b', u'c'}) src.AddHistory(c, "MS Gothic");
  for (uint16_t c : {u'x', u'y'}) src.AddRegistered(c, "MS Gothic");
  CpDataFile dst(Lookup);
  ASSERT_TRUE(dst.Load(src.Serialize()));
  EXPECT_EQ(dst.List(1).At(0).code, u'y');
  EXPECT_EQ(dst.List(0).At(2).code, u'a');
}

TEST(CpDataFileTest, DamagedFilesAreNotWrittenBack) {
  platform_test::TempDir dir;
  struct Case { const char* name; std::string bytes; };
  std::string badVersion = CpDataFile::NewHeader();
  badVersion[64] = '2';
  const Case cases[] = {
      {"short header", CpDataFile::NewHeader().substr(0, 100)},
      {"other magic", "XVRA" + CpDataFile::NewHeader().substr(4)},
      {"other version", badVersion},
      {"empty", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::u16string path = dir.File("OVRACP.BIN");
    ASSERT_EQ(platform::WriteFileAtomic(path, c.bytes), platform::Err::kOk);
    CpDataFile store(Lookup);
    EXPECT_EQ(store.Open(path, u""), kDataBadFormat);
    EXPECT_FALSE(store.InUse());
    store.AddHistory(u'あ', "MS Gothic");
    EXPECT_TRUE(store.Close());
    std::string after;
    ASSERT_EQ(platform::ReadWholeFile(path, &after), platform::Err::kOk);
    EXPECT_EQ(after, c.bytes);  // nothing written at close
  }
}

TEST(CpDataFileTest, MissingFileFallsBackThenIsCreated) {
  platform_test::TempDir dir;
  const std::u16string fallback = dir.File("win_OVRACP.BIN");
  CpDataFile first(Lookup);
  ASSERT_EQ(first.Open(fallback, u""), kDataOk);  // created with its header
  first.AddRegistered(u'★', "Symbol");
  ASSERT_TRUE(first.Close());

  // The file of the Windows folder is used, and written back there.
  const std::u16string path = dir.File("OVRACP.BIN");
  CpDataFile second(Lookup);
  ASSERT_EQ(second.Open(path, fallback), kDataOk);
  EXPECT_EQ(second.Path(), fallback);
  EXPECT_EQ(second.List(1).Count(), 1);
  EXPECT_FALSE(platform::FileExists(path));
  EXPECT_EQ(second.Open(path, fallback), kDataOk);  // opened once

  // A folder that does not exist: the file cannot be created.
  CpDataFile third(Lookup);
  EXPECT_EQ(third.Open(dir.File("no_such_folder/OVRACP.BIN"), u""), kDataCannotCreate);
}

TEST(CpDataFileTest, FailedSaveKeepsTheOldFile) {
  platform_test::TempDir dir;
  const std::u16string path = dir.File("OVRACP.BIN");
  CpDataFile a(Lookup);
  ASSERT_EQ(a.Open(path, u""), kDataOk);
  a.AddHistory(u'あ', "MS Gothic");
  ASSERT_TRUE(a.Close());
  std::string before;
  ASSERT_EQ(platform::ReadWholeFile(path, &before), platform::Err::kOk);

  for (int n = 1; n <= 3; ++n) {
    CpDataFile b(Lookup);
    ASSERT_EQ(b.Open(path, u""), kDataOk);
    b.AddHistory(u'い', "MS Gothic");
    platform::FailNthWriteForTesting(n);
    const bool ok = b.Close();
    platform::FailNthWriteForTesting(0);
    std::string after;
    ASSERT_EQ(platform::ReadWholeFile(path, &after), platform::Err::kOk);
    CpDataFile check(Lookup);
    ASSERT_TRUE(check.Load(after)) << n;
    if (!ok) {
      EXPECT_EQ(after, before) << n;
    }
  }
}

TEST(CpDataFileTest, FolderRule) {
  EXPECT_EQ(CpDataFilePath(u"C:\\Data", u"C:\\Private\\", u"C:\\Install"), u"C:\\Data\\OVRACP.BIN");
  EXPECT_EQ(CpDataFilePath(u"", u"C:\\Private\\", u"C:\\Install"), u"C:\\Private\\OVRACP.BIN");
  EXPECT_EQ(CpDataFilePath(u"", u"", u"C:\\Install"), u"C:\\Install\\OVRACP.BIN");
  EXPECT_EQ(CpDataFilePath(u"", u"", u""), u"");
}

}  // namespace
}  // namespace ovra::cp
