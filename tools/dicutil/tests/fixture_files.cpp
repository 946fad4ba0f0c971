#include "tools/dicutil/tests/fixture_files.h"

#include <gtest/gtest.h>

#include <sstream>

#include "platform/cp932.h"
#include "platform/file.h"
#include "platform/utf.h"
#include "tools/dicutil/ut_word_key.h"

namespace ovra::dicutil::test {

namespace {

std::string ReadText(const std::u16string& path) {
  std::string bytes;
  EXPECT_EQ(platform::ReadWholeFile(path, &bytes), platform::Err::kOk)
      << platform::Utf16ToUtf8(path);
  return bytes;
}

std::u16string DataDir() { return platform::Utf8ToUtf16(OVRA_DICUTIL_DATA_DIR); }

std::vector<std::string> Split(const std::string& line, char sep) {
  std::vector<std::string> fields;
  std::string field;
  std::istringstream in(line);
  while (std::getline(in, field, sep)) fields.push_back(field);
  if (!line.empty() && line.back() == sep) fields.emplace_back();
  return fields;
}

}  // namespace

std::vector<FixtureRow> FixtureRows() {
  std::vector<FixtureRow> rows;
  std::istringstream in(ReadText(platform::JoinPath(DataDir(), u"fixtures/manifest.tsv")));
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    const std::vector<std::string> f = Split(line, '\t');
    if (f.size() < 5) continue;
    rows.push_back({f[0], f[1], std::stoi(f[2]), f[3], f[4]});
  }
  return rows;
}

std::u16string FixturePath(const std::string& name) {
  return platform::JoinPath(DataDir(), u"fixtures/" + platform::Utf8ToUtf16(name) + u".txt");
}

std::vector<std::vector<std::u16string>> ExpectRows(const std::string& name) {
  std::vector<std::vector<std::u16string>> rows;
  std::istringstream in(
      ReadText(platform::JoinPath(DataDir(), u"src/" + platform::Utf8ToUtf16(name) + u".expect")));
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty()) continue;
    std::vector<std::u16string> fields;
    for (const std::string& f : Split(line, '\t')) fields.push_back(platform::Utf8ToUtf16(f));
    rows.push_back(fields);
  }
  return rows;
}

std::string Sjis(const std::u16string& s) { return platform::cp932::FromUtf16(s); }

std::string UtPath(const std::u16string& path) {
  std::u16string p = path;
  // The utility's path checks know only backslashes; the Windows build spells its data folder
  // with '/' too.
  for (char16_t& c : p) {
    if (c == u'/') c = u'\\';
  }
#if !defined(_WIN32)
  if (!p.empty() && p[0] == u'\\') p = u"\\" + p;
#endif
  return Sjis(p);
}

std::string Normalised(const std::u16string& reading) {
  char out[kUtYomiBufSize];
  nUtCheckYomi(Sjis(reading).c_str(), out);
  return out;
}

std::string FileDirTest::Put(const std::string& bytes, const char* name) {
  EXPECT_EQ(platform::WriteFileAtomic(dir_.File(name), bytes), platform::Err::kOk);
  return UtPath(dir_.File(name));
}

std::string FileDirTest::Bytes(const char* name) {
  std::string bytes;
  platform::ReadWholeFile(dir_.File(name), &bytes);
  return bytes;
}

}  // namespace ovra::dicutil::test
