/*
 * Checks that a mapping gives the exact bytes of a file, starts on a page, passes to another
 * object on a move, and tells an empty file from a missing one. Each test writes its own file in a
 * TempDir through Write, then opens it by path.
 */
#include "platform/mapped_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>

#include "platform/file.h"
#include "platform/tests/test_support.h"

using platform::Err;
using platform::File;
using platform::MappedFile;
using platform_test::TempDir;

namespace {

void Write(const std::u16string& path, const std::string& bytes) {
  File f;
  ASSERT_EQ(f.Open(path, File::kWrite, File::kShareNone, File::Disposition::kCreateAlways), Err::kOk);
  if (!bytes.empty()) {
    ASSERT_EQ(f.WriteAt(0, bytes.data(), uint32_t(bytes.size())), Err::kOk);
  }
}

TEST(MappedFile, MapsTheWholeFileAndMovesWithItsOwner) {
  TempDir dir;
  // 70000 bytes run into an eighteenth page: 17 * 4096 = 69632, so the last 368 bytes lie in a
  // partly filled one.
  std::string bytes(70000, '\0');
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = char(i * 7);
  Write(dir.File("lex.bin"), bytes);

  MappedFile a;
  ASSERT_EQ(a.Open(dir.File("lex.bin")), Err::kOk);
  ASSERT_EQ(a.size(), bytes.size());
  EXPECT_EQ(std::memcmp(a.data(), bytes.data(), bytes.size()), 0);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(a.data()) % 4096, 0u) << "a view starts on a page";

  // A second mapping of the same file reads the same bytes; moving keeps the view valid.
  MappedFile b;
  ASSERT_EQ(b.Open(dir.File("lex.bin")), Err::kOk);
  const void* view = b.data();
  MappedFile c(std::move(b));
  EXPECT_EQ(b.data(), nullptr);
  EXPECT_EQ(c.data(), view);
  EXPECT_EQ(std::memcmp(c.data(), a.data(), a.size()), 0);
  c.Close();
  EXPECT_EQ(c.data(), nullptr);
  EXPECT_EQ(c.size(), 0u);
}

TEST(MappedFile, EmptyAndMissingFiles) {
  TempDir dir;
  Write(dir.File("empty.bin"), "");
  MappedFile m;
  // An empty file opens with success but has no view, so the result of Open, not data(), tells
  // whether the file exists.
  ASSERT_EQ(m.Open(dir.File("empty.bin")), Err::kOk);
  EXPECT_EQ(m.data(), nullptr);
  EXPECT_EQ(m.size(), 0u);
  EXPECT_EQ(m.Open(dir.File("missing.bin")), Err::kNotFound);
  EXPECT_EQ(m.data(), nullptr);
}

}  // namespace
