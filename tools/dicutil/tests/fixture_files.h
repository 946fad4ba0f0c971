// The hand-written word and example fixtures (data/dicutil) as the tests read them.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/tests/temp_dir.h"

namespace ovra::dicutil::test {

struct FixtureRow {
  std::string name;
  std::string kind;  // "word", "comment" or "yorei"
  int format = 0;
  std::string encoding, eol;
};

// The rows of fixtures/manifest.tsv.
std::vector<FixtureRow> FixtureRows();
// The path of fixtures/<name>.txt.
std::u16string FixturePath(const std::string& name);
// src/<name>.expect: one entry a line, TAB-separated fields.
std::vector<std::vector<std::u16string>> ExpectRows(const std::string& name);

std::string Sjis(const std::u16string& s);
// A path as the utility holds it (Shift-JIS, Windows form): a POSIX path /a/b becomes the
// share-form \\a\b, which the platform layer maps back to the same file.
std::string UtPath(const std::u16string& path);
// A reading as the word key keeps it (half-width katakana bytes after the reading check).
std::string Normalised(const std::u16string& reading);

// Tests on files of their own in a folder of the test's.
class FileDirTest : public ::testing::Test {
 protected:
  // Writes the bytes to the file and answers its path as the utility holds it.
  std::string Put(const std::string& bytes, const char* name);
  std::string PathOf(const char* name) { return UtPath(dir_.File(name)); }
  std::string Bytes(const char* name);
  platform_test::TempDir dir_;
};

}  // namespace ovra::dicutil::test
