#include "platform/file.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <string>
#include <thread>
#include <vector>

#include "platform/process.h"
#include "platform/system.h"
#include "platform/tests/test_support.h"

using platform::Err;
using platform::File;
using platform_test::TempDir;

namespace {

using D = File::Disposition;

class FileTest : public ::testing::Test {
 protected:
  void TearDown() override { platform::FailNthWriteForTesting(0); }

  std::u16string Put(const std::u16string& name, const std::string& bytes) {
    const std::u16string path = dir_.File(name);
    EXPECT_EQ(platform::WriteFileAtomic(path, bytes), Err::kOk);
    return path;
  }

  static std::string Read(const std::u16string& path) {
    std::string bytes;
    EXPECT_EQ(platform::ReadWholeFile(path, &bytes), Err::kOk);
    return bytes;
  }

  static std::string ReadAll(File& f, uint32_t n = 64) {
    std::string bytes(n, '\0');
    uint32_t got = 0;
    EXPECT_EQ(f.ReadAt(0, &bytes[0], n, &got), Err::kOk);
    bytes.resize(got);
    return bytes;
  }

  TempDir dir_;
};

struct ShareCase {
  uint32_t first_access, first_share, second_access, second_share;
  Err expected;
  const char* what;
};

TEST_F(FileTest, ShareModesDecideWhetherASecondOpenIsAdmitted) {
  const ShareCase cases[] = {
      {File::kReadWrite, File::kShareNone, File::kRead, File::kShareRead, Err::kSharingViolation,
       "an exclusive writer keeps readers out"},
      {File::kReadWrite, File::kShareNone, File::kReadWrite, File::kShareNone,
       Err::kSharingViolation, "a second exclusive writer"},
      {File::kRead, File::kShareRead, File::kRead, File::kShareRead, Err::kOk, "readers share"},
      {File::kRead, File::kShareRead, File::kReadWrite, File::kShareNone, Err::kSharingViolation,
       "a reader blocks an exclusive writer"},
      {File::kRead, File::kShareRead, File::kReadWrite, File::kShareReadWrite,
       Err::kSharingViolation, "a reader that denies writing blocks any writer"},
      {File::kRead, File::kShareReadWrite, File::kReadWrite, File::kShareRead, Err::kOk,
       "a reader that shares writing admits a writer that shares reading"},
      {File::kWrite, File::kShareRead, File::kRead, File::kShareReadWrite, Err::kOk,
       "a writer that shares reading admits a reader that shares writing"},
      {File::kWrite, File::kShareRead, File::kRead, File::kShareRead, Err::kSharingViolation,
       "a reader that denies writing cannot join a writer"},
      {File::kRead, File::kShareNone, File::kRead, File::kShareRead, Err::kSharingViolation,
       "a reader that shares nothing"},
      {File::kReadWrite, File::kShareReadWrite, File::kReadWrite, File::kShareReadWrite, Err::kOk,
       "two writers that share everything"},
  };
  const std::u16string path = Put(u"shared.dat", "data");
  for (const ShareCase& c : cases) {
    SCOPED_TRACE(c.what);
    File first, second;
    ASSERT_EQ(first.Open(path, c.first_access, c.first_share, D::kOpenExisting), Err::kOk);
    EXPECT_EQ(second.Open(path, c.second_access, c.second_share, D::kOpenExisting), c.expected);
    EXPECT_EQ(second.IsOpen(), c.expected == Err::kOk);
    // Whoever was refused gets in once the first has gone.
    first.Close();
    if (!second.IsOpen()) {
      EXPECT_EQ(second.Open(path, c.second_access, c.second_share, D::kOpenExisting), Err::kOk);
    }
  }
}

TEST_F(FileTest, DispositionsOnMissingAndExistingFiles) {
  struct Case {
    D disposition;
    bool exists;
    Err expected;
    const char* content_after;  // nullptr: not checked
  } cases[] = {
      {D::kOpenExisting, false, Err::kNotFound, nullptr},
      {D::kTruncateExisting, false, Err::kNotFound, nullptr},
      {D::kCreateNew, false, Err::kOk, ""},
      {D::kOpenAlways, false, Err::kOk, ""},
      {D::kCreateAlways, false, Err::kOk, ""},
      {D::kOpenExisting, true, Err::kOk, "old"},
      {D::kCreateNew, true, Err::kExists, "old"},
      {D::kOpenAlways, true, Err::kOk, "old"},
      {D::kCreateAlways, true, Err::kOk, ""},
      {D::kTruncateExisting, true, Err::kOk, ""},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(n);
    const std::u16string name = u"d" + platform_test::Ascii(std::to_string(n++));
    const std::u16string path = dir_.File(name);
    if (c.exists) Put(name, "old");
    File f;
    EXPECT_EQ(f.Open(path, File::kReadWrite, File::kShareNone, c.disposition), c.expected);
    f.Close();
    if (c.content_after != nullptr) {
      EXPECT_EQ(Read(path), c.content_after);
    }
  }
  File f;
  EXPECT_EQ(
      f.Open(dir_.File(u"no-such-folder/x"), File::kRead, File::kShareRead, D::kOpenExisting),
      Err::kPathNotFound);
  EXPECT_EQ(f.Open(dir_.File(u"no-such-folder\\x"), File::kReadWrite, File::kShareNone,
                   D::kCreateAlways),
            Err::kPathNotFound);
  EXPECT_EQ(f.Open(dir_.Path(), File::kRead, File::kShareRead, D::kOpenExisting),
            Err::kAccessDenied);
}

TEST_F(FileTest, TruncatingOpenLeavesTheDataAloneWhenTheShareCheckFails) {
  const std::u16string path = Put(u"keep.dat", "precious");
  File reader;
  ASSERT_EQ(reader.Open(path, File::kRead, File::kShareRead, D::kOpenExisting), Err::kOk);
  for (D d : {D::kCreateAlways, D::kTruncateExisting}) {
    File writer;
    EXPECT_EQ(writer.Open(path, File::kReadWrite, File::kShareNone, d), Err::kSharingViolation);
    EXPECT_EQ(ReadAll(reader), "precious");
  }
  reader.Close();
  File writer;
  ASSERT_EQ(writer.Open(path, File::kReadWrite, File::kShareNone, D::kCreateAlways), Err::kOk);
  uint64_t size = 1;
  EXPECT_EQ(writer.Size(&size), Err::kOk);
  EXPECT_EQ(size, 0u);
}

// A waiting open gets the file once the holder lets it go, and gives up with the sharing
// violation when the holder keeps it.
TEST_F(FileTest, WaitingOpensGetTheFileWhenItsHolderLetsGo) {
  const std::u16string path = Put(u"held.dat", "data");
  File holder;
  ASSERT_EQ(holder.Open(path, File::kReadWrite, File::kShareNone, D::kOpenExisting), Err::kOk);
  File impatient;
  EXPECT_EQ(impatient.OpenWaiting(path, File::kRead, File::kShareRead, D::kOpenExisting, 30),
            Err::kSharingViolation);
  EXPECT_FALSE(impatient.IsOpen());
  std::thread release([&holder] {
    platform::SleepMs(50);
    holder.Close();
  });
  File patient;
  EXPECT_EQ(patient.OpenWaiting(path, File::kReadWrite, File::kShareNone, D::kOpenExisting, 60000),
            Err::kOk);
  release.join();
  EXPECT_EQ(ReadAll(patient), "data");
  // Other failures come back at once.
  File missing;
  EXPECT_EQ(missing.OpenWaiting(dir_.File(u"missing.dat"), File::kRead, File::kShareRead,
                                D::kOpenExisting, 60000),
            Err::kNotFound);
}

TEST_F(FileTest, PositionalReadsAndWritesAndShortReadsAtEndOfFile) {
  File f;
  ASSERT_EQ(f.Open(dir_.File(u"io.dat"), File::kReadWrite, File::kShareNone, D::kCreateNew),
            Err::kOk);
  ASSERT_EQ(f.WriteAt(0, "hello", 5), Err::kOk);
  ASSERT_EQ(f.WriteAt(10, "world", 5), Err::kOk);
  ASSERT_EQ(f.WriteAt(1, "E", 1), Err::kOk);

  char buffer[32] = {};
  uint32_t got = 0;
  ASSERT_EQ(f.ReadAt(0, buffer, sizeof buffer, &got), Err::kOk);
  EXPECT_EQ(got, 15u);
  EXPECT_EQ(std::string(buffer, got), std::string("hEllo\0\0\0\0\0world", 15));
  ASSERT_EQ(f.ReadAt(12, buffer, 10, &got), Err::kOk);
  EXPECT_EQ(std::string(buffer, got), "rld");
  ASSERT_EQ(f.ReadAt(15, buffer, 10, &got), Err::kOk);
  EXPECT_EQ(got, 0u);
  ASSERT_EQ(f.ReadAt(1000, buffer, 10, &got), Err::kOk);
  EXPECT_EQ(got, 0u);

  // Offsets past 4 GiB reach the right place (the file is sparse where the system allows).
  const uint64_t far = (5ull << 30) + 3;
  ASSERT_EQ(f.WriteAt(far, "far", 3), Err::kOk);
  uint64_t size = 0;
  ASSERT_EQ(f.Size(&size), Err::kOk);
  EXPECT_EQ(size, far + 3);
  ASSERT_EQ(f.ReadAt(far - 1, buffer, 10, &got), Err::kOk);
  EXPECT_EQ(std::string(buffer, got), std::string("\0far", 4));
  EXPECT_EQ(f.Truncate(0), Err::kOk);
}

TEST_F(FileTest, SizeTruncateFlushAndTimes) {
  const std::u16string path = dir_.File(u"t.dat");
  File f;
  ASSERT_EQ(f.Open(path, File::kReadWrite, File::kShareRead, D::kCreateAlways), Err::kOk);
  ASSERT_EQ(f.WriteAt(0, "abcdef", 6), Err::kOk);
  ASSERT_EQ(f.Truncate(3), Err::kOk);
  ASSERT_EQ(f.Truncate(8), Err::kOk);  // grown bytes read as zero
  EXPECT_EQ(ReadAll(f), std::string("abc\0\0\0\0\0", 8));
  EXPECT_EQ(f.Flush(), Err::kOk);

  uint64_t written = 0;
  ASSERT_EQ(f.LastWriteTime(&written), Err::kOk);
  const uint64_t now = platform::NowFileTime();
  const uint64_t ten_minutes = 10ull * 60 * 10000000;
  EXPECT_LT(written, now + ten_minutes);
  EXPECT_GT(written, now - ten_minutes);

  platform::FileInfo info;
  ASSERT_EQ(platform::GetFileInfo(path, &info), Err::kOk);
  EXPECT_EQ(info.size, 8u);
  EXPECT_EQ(info.write_time, written);
  EXPECT_EQ(info.attributes & platform::kAttrDirectory, 0u);
  ASSERT_EQ(platform::GetFileInfo(dir_.Path(), &info), Err::kOk);
  EXPECT_NE(info.attributes & platform::kAttrDirectory, 0u);
  EXPECT_EQ(platform::GetFileInfo(dir_.File(u"none"), &info), Err::kNotFound);

  uint64_t free_bytes = 0;
  EXPECT_EQ(platform::GetFreeDiskSpace(dir_.Path(), &free_bytes), Err::kOk);
  EXPECT_GT(free_bytes, 0u);
  EXPECT_EQ(platform::GetFreeDiskSpace(path, &free_bytes), Err::kOk);  // a file's volume
  EXPECT_GT(free_bytes, 0u);
  EXPECT_EQ(platform::GetFreeDiskSpace(dir_.File(u"to-be-made.dic"), &free_bytes), Err::kOk);
  EXPECT_EQ(platform::GetFreeDiskSpace(dir_.File(u"none/none/x"), &free_bytes),
            Err::kPathNotFound);
}

TEST_F(FileTest, OperationsOutsideTheOpenAccessOrOnAClosedFileFail) {
  const std::u16string path = Put(u"a.dat", "abc");
  File reader;
  ASSERT_EQ(reader.Open(path, File::kRead, File::kShareReadWrite, D::kOpenExisting), Err::kOk);
  EXPECT_EQ(reader.WriteAt(0, "x", 1), Err::kAccessDenied);
  EXPECT_EQ(reader.Truncate(0), Err::kAccessDenied);
  File writer;
  ASSERT_EQ(writer.Open(path, File::kWrite, File::kShareReadWrite, D::kOpenExisting), Err::kOk);
  char c;
  uint32_t got = 9;
  EXPECT_EQ(writer.ReadAt(0, &c, 1, &got), Err::kAccessDenied);
  EXPECT_EQ(got, 0u);
  EXPECT_EQ(ReadAll(reader), "abc");

  File closed;
  uint64_t v = 0;
  EXPECT_EQ(closed.ReadAt(0, &c, 1, &got), Err::kInvalidHandle);
  EXPECT_EQ(closed.WriteAt(0, "x", 1), Err::kInvalidHandle);
  EXPECT_EQ(closed.Size(&v), Err::kInvalidHandle);
  EXPECT_EQ(closed.Truncate(0), Err::kInvalidHandle);
  EXPECT_EQ(closed.Flush(), Err::kInvalidHandle);
  EXPECT_EQ(closed.LockRange(0, 1), Err::kInvalidHandle);
  EXPECT_EQ(closed.Close(), Err::kInvalidHandle);
  EXPECT_EQ(closed.Open(path, 0, File::kShareRead, D::kOpenExisting), Err::kInvalidArgument);

  // A moved-from file is closed; the target owns the open.
  File moved = std::move(reader);
  EXPECT_FALSE(reader.IsOpen());
  EXPECT_EQ(ReadAll(moved), "abc");
}

TEST_F(FileTest, ByteRangeLocksExcludeOtherOpensOfTheFile) {
  const std::u16string path = Put(u"lock.dat", std::string(100, 'x'));
  // Readers of a shared dictionary lock ranges too.
  File a, b;
  ASSERT_EQ(a.Open(path, File::kRead, File::kShareRead, D::kOpenExisting), Err::kOk);
  ASSERT_EQ(b.Open(path, File::kRead, File::kShareRead, D::kOpenExisting), Err::kOk);
  ASSERT_EQ(a.LockRange(10, 20), Err::kOk);
  EXPECT_EQ(b.LockRange(29, 5), Err::kLockViolation);
  EXPECT_EQ(b.LockRange(0, 11), Err::kLockViolation);
  EXPECT_EQ(b.LockRange(30, 5), Err::kOk);
  EXPECT_EQ(b.LockRange(0, 10), Err::kOk);
  ASSERT_EQ(a.UnlockRange(10, 20), Err::kOk);
  EXPECT_EQ(b.LockRange(10, 20), Err::kOk);
  // Locks go with the open that took them.
  b.Close();
  EXPECT_EQ(a.LockRange(0, 100), Err::kOk);
  EXPECT_EQ(a.LockRange(0, 0), Err::kInvalidArgument);
}

TEST_F(FileTest, WriteFaultHookFailsTheNthWriteWithoutTouchingTheFile) {
  struct Case {
    const char* what;
    Err (*op)(File&);
  } cases[] = {
      {"WriteAt", [](File& f) { return f.WriteAt(0, "NEW", 3); }},
      {"Truncate", [](File& f) { return f.Truncate(1); }},
      {"Flush", [](File& f) { return f.Flush(); }},
  };
  const std::u16string path = Put(u"fault.dat", "old-content");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    File f;
    ASSERT_EQ(f.Open(path, File::kReadWrite, File::kShareNone, D::kOpenExisting), Err::kOk);
    platform::FailNthWriteForTesting(2);
    EXPECT_EQ(f.WriteAt(20, "", 0), Err::kOk);  // the first write-type call passes
    EXPECT_EQ(c.op(f), Err::kDiskFull);
    EXPECT_EQ(ReadAll(f), "old-content");
    EXPECT_EQ(f.WriteAt(20, "", 0), Err::kOk);  // and the hook is spent
  }
}

TEST_F(FileTest, WriteFileAtomicKeepsTheOldFileWhenAWriteFails) {
  const std::u16string path = Put(u"settings.ini", "old");
  const std::string fresh(100000, 'n');
  bool replaced = false;
  for (int n = 1; n <= 10 && !replaced; ++n) {
    SCOPED_TRACE(n);
    platform::FailNthWriteForTesting(n);
    const Err e = platform::WriteFileAtomic(path, fresh);
    platform::FailNthWriteForTesting(0);
    replaced = e == Err::kOk;
    if (!replaced) {
      EXPECT_EQ(e, Err::kDiskFull);
      EXPECT_EQ(Read(path), "old");
    }
    std::vector<std::u16string> names;
    ASSERT_EQ(platform::ListDirectory(dir_.Path(), &names), Err::kOk);
    EXPECT_EQ(names, std::vector<std::u16string>{u"settings.ini"});  // no temporary left
  }
  EXPECT_TRUE(replaced);
  EXPECT_EQ(Read(path), fresh);
  EXPECT_EQ(platform::WriteFileAtomic(path, ""), Err::kOk);
  EXPECT_EQ(Read(path), "");
  std::string bytes;
  EXPECT_EQ(platform::ReadWholeFile(dir_.File(u"missing"), &bytes), Err::kNotFound);
}

TEST_F(FileTest, AnOpenFileCannotBeDeletedOrReplaced) {
  const std::u16string path = Put(u"open.dat", "in use");
  const std::u16string other = Put(u"other.dat", "other");
  {
    File f;
    ASSERT_EQ(f.Open(path, File::kRead, File::kShareReadWrite, D::kOpenExisting), Err::kOk);
    EXPECT_EQ(platform::DeleteFile(path), Err::kSharingViolation);
    EXPECT_EQ(platform::MoveFileReplace(path, dir_.File(u"elsewhere")), Err::kSharingViolation);
    EXPECT_EQ(platform::MoveFileReplace(other, path), Err::kAccessDenied);
    EXPECT_EQ(platform::WriteFileAtomic(path, "new"), Err::kAccessDenied);
    EXPECT_EQ(ReadAll(f), "in use");
    EXPECT_TRUE(platform::FileExists(other));
  }
  EXPECT_EQ(platform::MoveFileReplace(other, path), Err::kOk);
  EXPECT_EQ(Read(path), "other");
  EXPECT_FALSE(platform::FileExists(other));
  EXPECT_EQ(platform::DeleteFile(path), Err::kOk);
  EXPECT_FALSE(platform::FileExists(path));
  EXPECT_EQ(platform::DeleteFile(path), Err::kNotFound);
  EXPECT_EQ(platform::MoveFileReplace(path, other), Err::kNotFound);
}

TEST_F(FileTest, FoldersCopiesAndListings) {
  const std::u16string nested = dir_.File(u"a\\b/c");
  EXPECT_EQ(platform::CreateDirectories(nested), Err::kOk);
  EXPECT_TRUE(platform::DirectoryExists(nested));
  EXPECT_FALSE(platform::FileExists(nested));
  EXPECT_EQ(platform::CreateDirectories(nested), Err::kOk);
  EXPECT_EQ(platform::CreateDirectory(nested), Err::kExists);
  EXPECT_EQ(platform::CreateDirectory(dir_.File(u"x/y")), Err::kPathNotFound);

  const std::u16string source = Put(u"辞書.dic", "dictionary");
  const std::u16string copy = dir_.File(u"a/コピー.dic");
  EXPECT_EQ(platform::CopyFile(source, copy, true), Err::kOk);
  EXPECT_EQ(Read(copy), "dictionary");
  EXPECT_EQ(platform::CopyFile(source, copy, true), Err::kExists);
  Put(u"辞書.dic", "changed");
  EXPECT_EQ(platform::CopyFile(source, copy, false), Err::kOk);
  EXPECT_EQ(Read(copy), "changed");
  platform::FileInfo from, to;
  ASSERT_EQ(platform::GetFileInfo(source, &from), Err::kOk);
  ASSERT_EQ(platform::GetFileInfo(copy, &to), Err::kOk);
  EXPECT_EQ(from.write_time, to.write_time);
  EXPECT_EQ(platform::CopyFile(dir_.File(u"none"), copy, false), Err::kNotFound);
  EXPECT_EQ(Read(copy), "changed");

  std::vector<std::u16string> names;
  ASSERT_EQ(platform::ListDirectory(dir_.File(u"a"), &names), Err::kOk);
  EXPECT_EQ(names, (std::vector<std::u16string>{u"b", u"コピー.dic"}));
  EXPECT_EQ(platform::ListDirectory(dir_.File(u"none"), &names), Err::kPathNotFound);

  EXPECT_NE(platform::RemoveDirectory(dir_.File(u"a/b")), Err::kOk);  // not empty
  EXPECT_EQ(platform::RemoveDirectory(nested), Err::kOk);
  EXPECT_FALSE(platform::DirectoryExists(nested));
}

#ifndef _WIN32
// A process started with its standard descriptors closed must not get a file as descriptor 1
// or 2: whatever it prints would be written into the file.
TEST_F(FileTest, FilesNeverTakeTheStandardDescriptors) {
  const std::u16string read_path = Put(u"read.dic", "system dictionary");
  const std::u16string write_path = Put(u"write.dic", "user dictionary");
  platform::Process child;
  ASSERT_EQ(child.Start(platform::ExecutablePath(),
                        platform_test::ChildCommandLine(
                            {"closed-std", {platform_test::Narrow(read_path),
                                            platform_test::Narrow(write_path)}})),
            Err::kOk);
  uint32_t code = 99;
  ASSERT_EQ(child.Wait(60000, &code), Err::kOk);
  EXPECT_EQ(code, 0u) << "81/82: an open failed, 83-85: descriptor 0-2 took the write, 86: "
                         "printing succeeded";
  std::string bytes;
  ASSERT_EQ(platform::ReadWholeFile(read_path, &bytes), Err::kOk);
  EXPECT_EQ(bytes, "system dictionary");
  ASSERT_EQ(platform::ReadWholeFile(write_path, &bytes), Err::kOk);
  EXPECT_EQ(bytes, "user dictionary");
}

// A file opened for reading has no descriptor that could write to it.
TEST_F(FileTest, ReadOpensGetReadOnlyDescriptors) {
  const std::u16string path = Put(u"only-read.dic", "words");
  File f;
  ASSERT_EQ(f.Open(path, File::kRead, File::kShareRead, D::kOpenExisting), Err::kOk);
  struct stat want;
  ASSERT_EQ(stat(platform_test::Narrow(path).c_str(), &want), 0);
  int seen = 0;
  for (int fd = 0; fd < 1024; ++fd) {
    struct stat st;
    if (fstat(fd, &st) != 0 || st.st_ino != want.st_ino || st.st_dev != want.st_dev) continue;
    ++seen;
    EXPECT_EQ(fcntl(fd, F_GETFL) & O_ACCMODE, O_RDONLY) << "descriptor " << fd;
  }
  EXPECT_EQ(seen, 1);
  // Byte-range locks still work on it, as on Windows.
  EXPECT_EQ(f.LockRange(0, 1), Err::kOk);
  EXPECT_EQ(f.UnlockRange(0, 1), Err::kOk);
}

// A file we may only read gets a read-only descriptor, which cannot take the exclusive guard
// of the share emulation; its opens must still follow the share modes.
TEST_F(FileTest, FilesWeMayOnlyReadStillFollowShareModes) {
  if (geteuid() == 0) GTEST_SKIP() << "permissions do not bind root";
  const std::u16string path = Put(u"installed.dic", "system");
  ASSERT_EQ(chmod(platform_test::Narrow(path).c_str(), 0444), 0);
  File a, b, c;
  EXPECT_EQ(a.Open(path, File::kReadWrite, File::kShareRead, D::kOpenExisting), Err::kAccessDenied);
  ASSERT_EQ(a.Open(path, File::kRead, File::kShareRead, D::kOpenExisting), Err::kOk);
  ASSERT_EQ(b.Open(path, File::kRead, File::kShareRead, D::kOpenExisting), Err::kOk);
  EXPECT_EQ(c.Open(path, File::kRead, File::kShareNone, D::kOpenExisting), Err::kSharingViolation);
  EXPECT_EQ(ReadAll(b), "system");
  EXPECT_EQ(a.LockRange(0, 1), Err::kAccessDenied);  // POSIX grants no write lock here
  a.Close();
  b.Close();
  EXPECT_EQ(c.Open(path, File::kRead, File::kShareNone, D::kOpenExisting), Err::kOk);
  EXPECT_EQ(a.Open(path, File::kRead, File::kShareReadWrite, D::kOpenExisting),
            Err::kSharingViolation);
  chmod(platform_test::Narrow(path).c_str(), 0644);
}
#endif

TEST(PathTest, JoinAndDirName) {
  const std::u16string sep(1, platform::kPathSeparator);
  struct Join {
    std::u16string a, b, expected;
  } joins[] = {
      {u"dir", u"file", u"dir" + sep + u"file"},
      {u"dir\\", u"file", u"dir\\file"},
      {u"dir/", u"\\file", u"dir/file"},
      {u"", u"file", u"file"},
      {u"/", u"x", u"/x"},
  };
  for (const Join& j : joins) EXPECT_EQ(platform::JoinPath(j.a, j.b), j.expected);

  struct Dir {
    std::u16string path, expected;
  } dirs[] = {
      {u"C:\\Users\\taro\\user.dic", u"C:\\Users\\taro"},
      {u"/home/taro/user.dic", u"/home/taro"},
      {u"a/b\\c", u"a/b"},
      {u"a\\\\b", u"a"},
      {u"file", u""},
      {u"/file", u"/"},
      {u"C:\\file", u"C:\\"},
  };
  for (const Dir& d : dirs) EXPECT_EQ(platform::DirName(d.path), d.expected);
  EXPECT_FALSE(platform::TempFolder().empty());
  EXPECT_TRUE(platform::DirectoryExists(platform::TempFolder()));
}

}  // namespace
