// The hand-written word and example fixtures (data/dicutil) as the tests read them.
#pragma once

#include <string>
#include <vector>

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

}  // namespace ovra::dicutil::test
