// Damaged dictionaries: cut and changed files are opened, searched and walked; every case ends
// in a documented error or in answers, never in a crash, and nothing is written to them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <set>

#include "engine/dictionary/dic_errors.h"
#include "engine/dictionary/tests/dic_test_util.h"
#include "platform/utf.h"

namespace ovra::dic {
namespace {

using testing::CreateDic;
using testing::OpenDic;
using testing::RandomYomi;
using testing::ReadAll;
using testing::TempDir;
using testing::WriteAll;

constexpr uint32_t kSentinel = 0x1FFF;  // not an engine error: shows a failure without one

bool Documented(uint32_t e) {
  static const std::set<uint32_t> codes = {DICERR_BADARG,      DICERR_IO,
                                           DICERR_NOTFOUND,    DICERR_INUSE,
                                           DICERR_BADFORMAT,   DICERR_BADVERSION,
                                           DICERR_NOWORD,      DICERR_NOSET,
                                           DICERR_YOMI_TOOLONG, DICERR_YOMI_BADCHAR,
                                           DICERR_YOMI_BADSTART};
  return codes.count(e) != 0;
}

struct Sample {
  std::string path_name;
  bool user;
  std::vector<std::string> readings;
  std::string bytes;
  std::vector<std::pair<uint32_t, uint32_t>> hot;  // ranges worth damaging
};

// A dictionary with a few hundred words in several blocks, some with comments.
Sample Build(const TempDir& dir, bool user) {
  Sample s;
  s.user = user;
  s.path_name = user ? "u.dic" : "s.dic";
  const auto path = dir.File(s.path_name.c_str());
  EXPECT_TRUE(CreateDic(path, user));
  auto dic = OpenDic(path, user, true);
  EXPECT_NE(dic, nullptr);
  std::mt19937 rng(user ? 77 : 78);
  const DICSEARCHOPT opt{};
  std::set<std::string> seen;
  while (s.readings.size() < 700) {
    std::string y = RandomYomi(rng, 1, 4);
    if (!seen.insert(y).second) continue;
    s.readings.push_back(y);
    const std::u16string h = testing::NumberedHyoki(static_cast<uint32_t>(s.readings.size()));
    DICWORDKEY k{reinterpret_cast<const uint8_t*>(s.readings.back().c_str()), h.c_str(),
                 static_cast<int32_t>(1 + s.readings.size() % 40), 1};
    EXPECT_TRUE(dic->bAddWord(k, &opt, nullptr, false));
    if (s.readings.size() % 50 == 0) {
      DICCOMMENTREC c{};
      c.nKind = 0xFF;
      std::memcpy(c.szText, u"注", 4);
      EXPECT_TRUE(dic->bSetComment(k, c, &opt));
    }
  }
  if (user) {
    EXPECT_TRUE(dic->bSetPair(u"甲", u"乙", 1));
  }
  // The header, the directory, the tables and the blocks that hold words.
  const auto& ext = dic->ExtHeader();
  s.hot.push_back({0, 2048});
  s.hot.push_back({ext.Dir(kSegSummary).offset, 1024});
  s.hot.push_back({ext.Dir(kSegBlockTable).offset, 30 * (ext.nBlockCount() + 1)});
  for (uint32_t i = 0; i < dic->Table().nGetCount(); ++i) {
    const DicBlockRec& r = dic->Table().Rec(i);
    if (r.rec != 0) s.hot.push_back({r.offset, r.Size()});
  }
  EXPECT_TRUE(dic->bWriteBack());
  s.bytes = ReadAll(path);
  return s;
}

// Opens, looks up, prepares, finds and walks; checks every failure's error.
void Exercise(const std::u16string& path, const Sample& s, std::string* what) {
  for (bool user : {s.user, !s.user}) {
    SetDicError(kSentinel);
    CSysDicFile probe;
    probe.bSetName(path);
    probe.bSetAccess(kDicAccessRead);
    uint32_t kind = 0;
    uint32_t uf = 0;
    if (!probe.bGetDicKind(&kind, &uf) && !Documented(GetDicError())) {
      *what = "detection error " + std::to_string(GetDicError());
      return;
    }
    SetDicError(kSentinel);
    auto dic = OpenDic(path, user, false);
    if (dic == nullptr) {
      if (!Documented(GetDicError())) *what = "open error " + std::to_string(GetDicError());
      continue;
    }
    const DICSEARCHOPT opt{};
    for (size_t i = 0; i < s.readings.size(); i += 7) {
      const auto* y = reinterpret_cast<const uint8_t*>(s.readings[i].c_str());
      uint8_t summary[4];
      int32_t value = 0;
      int32_t status = 0;
      SetDicError(kSentinel);
      if (!dic->bLookupYomi(y, summary, &value, &status) && !Documented(GetDicError())) {
        *what = "look-up error " + std::to_string(GetDicError());
        return;
      }
      SetDicError(kSentinel);
      if (!dic->bPrepareYomi(y, &status, true) && !Documented(GetDicError())) {
        *what = "prepare error " + std::to_string(GetDicError());
        return;
      }
      uint8_t presence[41];
      int32_t found = 0;
      DICWORDKEY k{y, u"語", -1, 7};
      SetDicError(kSentinel);
      if (dic->bFindWord(k, presence, &found, &status) != 1 && !Documented(GetDicError())) {
        *what = "find error " + std::to_string(GetDicError());
        return;
      }
    }
    uint8_t select[41];
    std::memset(select, 1, sizeof(select));
    const uint8_t first[] = {0x21, 0};
    const uint8_t last[] = {0xFE, 0};
    for (uint32_t flags : {0x07u, 0x07u | kEnumBackward}) {
      DICENUMRANGE range{first, last, (flags & kEnumBackward) ? last : first, select, 0};
      for (int step = 0; step < 3000; ++step) {
        uint8_t yomi[40];
        char16_t hyoki[70];
        DICWORDKEY w{yomi, hyoki, 0, 0};
        uint32_t f = flags;
        int32_t progress = 0;
        int32_t state = 0;
        SetDicError(kSentinel);
        if (!dic->bEnumWords(&range, &w, nullptr, nullptr, &f, &progress, &opt, &state)) {
          if (!Documented(GetDicError())) *what = "walk error " + std::to_string(GetDicError());
          break;
        }
        if (state == -1) break;
        range.nMode = state == 0 ? 2 : 3;
      }
      if (!what->empty()) return;
    }
    dic->bCloseDic();
  }
}

TEST(DicDamageTest, CutAndChangedFilesGiveDocumentedErrorsAndAreNotWritten) {
  TempDir dir;
  for (bool user : {false, true}) {
    SCOPED_TRACE(user ? "user" : "system");
    const Sample s = Build(dir, user);
    ASSERT_FALSE(s.bytes.empty());
    const auto path = dir.File("damaged.dic");
    std::mt19937 rng(user ? 2024 : 2025);
    std::vector<std::string> variants;
    // Cut at the structure's edges and at many other lengths.
    for (uint32_t n : {0u, 1u, 63u, 64u, 127u, 128u, 255u, 256u, 511u, 512u, 767u, 1279u,
                       1791u, 4095u}) {
      if (n < s.bytes.size()) variants.push_back(s.bytes.substr(0, n));
    }
    for (int i = 0; i < 40; ++i) variants.push_back(s.bytes.substr(0, rng() % s.bytes.size()));
    // Changed bytes, mostly where the structure is.
    for (int i = 0; i < 260; ++i) {
      std::string b = s.bytes;
      const int changes = 1 + static_cast<int>(rng() % 4);
      for (int c = 0; c < changes; ++c) {
        uint32_t at = 0;
        if (rng() % 4 == 0) {
          at = static_cast<uint32_t>(rng() % b.size());
        } else {
          const auto& r = s.hot[rng() % s.hot.size()];
          at = r.first + static_cast<uint32_t>(rng() % std::max<uint32_t>(1, r.second));
          if (at >= b.size()) at = static_cast<uint32_t>(b.size() - 1);
        }
        b[at] = static_cast<char>(rng() % 3 == 0 ? b[at] ^ (1 << (rng() % 8)) : rng());
      }
      variants.push_back(b);
    }
    for (size_t v = 0; v < variants.size(); ++v) {
      ASSERT_TRUE(WriteAll(path, variants[v]));
      std::string what;
      Exercise(path, s, &what);
      ASSERT_EQ(what, "") << "variant " << v;
      ASSERT_EQ(ReadAll(path), variants[v]) << "variant " << v << " was written to";
    }
  }
}

// What a dictionary answers for a reading: the look-up's status, summary and value and the
// words of its list, or "error N" when the operation fails.
std::string Answer(CSysDicFile* dic, const std::string& yomi) {
  const auto* y = reinterpret_cast<const uint8_t*>(yomi.c_str());
  uint8_t summary[4] = {};
  int32_t value = 0;
  int32_t status = 0;
  SetDicError(kSentinel);
  if (!dic->bLookupYomi(y, summary, &value, &status)) return "error " + std::to_string(GetDicError());
  std::string out = "lookup " + std::to_string(status);
  if (status == 1) {
    out += " " + std::to_string(value);
    for (uint8_t b : summary) out += " " + std::to_string(b);
  }
  SetDicError(kSentinel);
  if (!dic->bPrepareYomi(y, &status, true)) return "error " + std::to_string(GetDicError());
  out += " list " + std::to_string(status) + ":";
  if (status != 1) return out;
  const CYomiEntryList& list = dic->Group().list;
  const DICSEARCHOPT opt{};
  for (uint32_t i = 0; i < list.nCount(); ++i) {
    char16_t shown[65];
    uint32_t len = 0;
    if (!list.Word(i).bGetWritten(dic->Group().Key(), shown, &len, &opt, nullptr)) {
      out += " ?";
      continue;
    }
    out += " " + platform::Utf16ToUtf8(std::u16string(shown, len));
  }
  return out;
}

// Single bytes of the places whose damage used to give wrong words without any error: the code
// table, the segment directory, and the double arrays of the blocks. A file with a damaged code
// table or directory must be refused or answer every reading exactly as the intact one does (or
// fail that reading with a documented error); never a different answer. A double array is
// checked as a whole when its block is first read, which turns nearly all of its damage into
// an error; what it cannot see is damage that leaves a well-formed array of other readings (a
// node's base moved by a few relabels its children), which the format has no checksum to tell
// from the real thing.
TEST(DicDamageTest, DamagedTablesAndArraysGiveTheRightAnswersOrAnError) {
  TempDir dir;
  for (bool user : {false, true}) {
    SCOPED_TRACE(user ? "user" : "system");
    const Sample s = Build(dir, user);
    ASSERT_FALSE(s.bytes.empty());
    std::vector<std::string> expected;
    std::vector<std::pair<uint32_t, uint32_t>> tries;  // offset and length of each trie part
    {
      auto dic = OpenDic(dir.File(s.path_name.c_str()), user, false);
      ASSERT_NE(dic, nullptr);
      for (const auto& r : s.readings) expected.push_back(Answer(dic.get(), r));
      for (uint32_t i = 0; i < dic->Table().nGetCount(); ++i) {
        const DicBlockRec& r = dic->Table().Rec(i);
        if (r.rec != 0) tries.push_back({r.offset, r.trie});
      }
    }
    ASSERT_FALSE(tries.empty());
    const uint32_t code_table = 1280;
    const uint32_t directory = 256 + 128;
    std::mt19937 rng(user ? 31 : 32);
    struct Damage {
      const char* what;
      uint32_t at;
    };
    std::vector<Damage> cases;
    for (int i = 0; i < 60; ++i) cases.push_back({"code table", code_table + uint32_t(rng() % 512)});
    for (int i = 0; i < 60; ++i) cases.push_back({"directory", directory + uint32_t(rng() % (8 * 11))});
    for (int i = 0; i < 120; ++i) {
      const auto& t = tries[rng() % tries.size()];
      cases.push_back({"double array", t.first + uint32_t(rng() % t.second)});
    }
    const auto path = dir.File("damaged.dic");
    int refused = 0;
    int arrays = 0;
    int arrays_wrong = 0;
    for (const Damage& d : cases) {
      std::string b = s.bytes;
      const uint8_t old = static_cast<uint8_t>(b[d.at]);
      uint8_t now = old;
      while (now == old) now = static_cast<uint8_t>(rng() % 3 == 0 ? old ^ (1 << (rng() % 8)) : rng());
      b[d.at] = static_cast<char>(now);
      ASSERT_TRUE(WriteAll(path, b));
      SCOPED_TRACE(std::string(d.what) + " byte " + std::to_string(d.at) + ": " +
                   std::to_string(old) + " -> " + std::to_string(now));
      SetDicError(kSentinel);
      auto dic = OpenDic(path, user, false);
      if (dic == nullptr) {
        ASSERT_TRUE(Documented(GetDicError())) << GetDicError();
        ++refused;
        continue;
      }
      const bool array = std::string(d.what) == "double array";
      arrays += array ? 1 : 0;
      for (size_t i = 0; i < s.readings.size(); ++i) {
        const std::string got = Answer(dic.get(), s.readings[i]);
        if (got.rfind("error ", 0) == 0) {
          ASSERT_TRUE(Documented(static_cast<uint32_t>(std::stoul(got.substr(6))))) << got;
          continue;
        }
        if (array && got != expected[i]) {
          ++arrays_wrong;
          break;
        }
        ASSERT_EQ(got, expected[i]) << "reading " << i;
      }
    }
    EXPECT_GT(refused, 0);
    EXPECT_LE(arrays_wrong * 10, arrays) << "damaged arrays answering wrong: " << arrays_wrong;
  }
}

}  // namespace
}  // namespace ovra::dic
