#include "tools/handwriting/core/ptn_dictionary.h"

#include <gtest/gtest.h>

#include <random>

#include "platform/file.h"
#include "platform/profile.h"
#include "platform/tests/temp_dir.h"
#include "tools/handwriting/core/matcher.h"
#include "tools/handwriting/core/ptn_writer.h"
#include "tools/handwriting/core/stroke_reduction.h"
#include "tools/handwriting/core/tests/hw_test_util.h"

namespace hw {
namespace {

using hw_test::Polyline;

std::vector<uint8_t> SmallFile() {
  std::vector<PtnWriterSubDic> d;
  d.push_back(hw_test::SubDicOf({{u'一', {Polyline({{0, 50}, {100, 50}})}},
                                 {u'十', {Polyline({{0, 50}, {100, 50}}), Polyline({{50, 0}, {50, 100}})}}},
                                0x40000));
  d.push_back(hw_test::SubDicOf({{u'１', {Polyline({{50, 0}, {50, 100}})}}}, 0x4, 1));
  return PtnBuildFile(d);
}

TEST(PtnDictionariesTest, TemplateStrokeCountFromPenUps) {
  PtnWriterSubDic d;
  d.class_mask = 1;
  d.buckets[1].push_back({0x8281, {{0, 0, 10, 0}, {10, 0, 10, 10}, {20, 0, 20, 10}}});
  PtnDictionaries dics;
  ASSERT_EQ(dics.LoadPatternBytes(PtnBuildFile({d})), 0);
  uint32_t pos = 0;
  ASSERT_EQ(PtnDictionaries::BucketCount(dics.pattern_entries()[0], 1, &pos), 1);
  PtnTemplate t;
  ASSERT_TRUE(PtnDictionaries::ReadTemplate(dics.pattern_entries()[0], &pos, &t));
  EXPECT_EQ(t.segs.count, 3);
  EXPECT_EQ(t.segs.strokes, 2);
}

TEST(PtnDictionariesTest, IndexAndSelection) {
  struct Case {
    const char* what;
    int subdics;        // sub-dictionaries written
    bool first_empty;   // first pair of size 0
    size_t loaded;
  } cases[] = {{"first pair empty", 3, true, 0},
               {"64 pairs", 64, false, 64},
               {"65 pairs: the 65th is the terminator", 65, false, 64}};
  for (const auto& c : cases) {
    std::vector<PtnWriterSubDic> d(static_cast<size_t>(c.subdics > 64 ? 64 : c.subdics));
    for (auto& s : d) s.class_mask = 1;
    std::vector<uint8_t> f = PtnBuildFile(d);
    if (c.subdics == 65) {
      // A 65th pair beyond the 64 only counts for its size.
      f[8 + 8 * 64] = 72;
    }
    if (c.first_empty) f[8] = f[9] = f[10] = f[11] = 0;
    PtnDictionaries dics;
    EXPECT_EQ(dics.LoadPatternBytes(f), 0) << c.what;
    EXPECT_EQ(dics.pattern_entries().size(), c.loaded) << c.what;
  }
  PtnDictionaries dics;
  std::vector<PtnWriterSubDic> d(2);
  d[0].class_mask = 0x40000;
  d[1].class_mask = 0x7;
  d[1].flags = 1;
  dics.LoadPatternBytes(PtnBuildFile(d));
  struct Sel {
    uint32_t mode;
    size_t n;
  } sels[] = {{0x7, 1}, {0x4, 0}, {0x0FFF407F, 1}, {0x40004, 1}};
  for (const auto& s : sels) EXPECT_EQ(dics.TegakiSelectDics(s.mode).size(), s.n) << s.mode;
}

TEST(PtnDictionariesTest, FilesAreResolvedInTheInstallFolder) {
  platform_test::TempDir dir;
  std::vector<uint8_t> f = SmallFile();
  auto write = [&](const std::u16string& path, const std::vector<uint8_t>& bytes) {
    platform::File file;
    ASSERT_TRUE(platform::Ok(file.Open(path, platform::File::kWrite, platform::File::kShareNone,
                                       platform::File::Disposition::kCreateAlways)));
    ASSERT_TRUE(platform::Ok(file.WriteAt(0, bytes.data(), static_cast<uint32_t>(bytes.size()))));
  };
  write(dir.File("CRECS13.PTN"), f);
  // A user dictionary with a wrong magic is ignored; the pattern dictionary still loads.
  std::vector<uint8_t> bad = f;
  bad[0] = 0x55;
  write(dir.File("MINE.UPT"), bad);
  ASSERT_TRUE(platform::Ok(platform::WriteProfileString(u"HRHF", u"USRDIC", u"MINE.UPT",
                                                        dir.File("HIREC32.INI"))));
  PtnDictionaries dics;
  EXPECT_EQ(dics.TegakiLoadDic(dir.Path(), u"CRECS13.PTN"), 0);
  EXPECT_EQ(dics.user_entries().size(), 0u);
  EXPECT_EQ(dics.pattern_entries().size(), 2u);
  // Now a good user dictionary named in the INI of the install folder, whatever the current
  // directory.
  write(dir.File("MINE.UPT"), f);
  EXPECT_EQ(dics.TegakiLoadDic(dir.Path(), u"CRECS13.PTN"), 0);
  EXPECT_EQ(dics.user_entries().size(), 2u);
  ASSERT_EQ(dics.TegakiSelectDics(0x40000).size(), 2u);
  EXPECT_EQ(dics.TegakiSelectDics(0x40000)[0]->kind, kKindUser);  // user ones first
  EXPECT_EQ(dics.TegakiLoadDic(dir.Path(), u"MISSING.PTN"), 101);
}

// Walks every template of every selected sub-dictionary, as the matcher does.
int WalkAll(const PtnDictionaries& d) {
  int n = 0;
  for (const PTNDICENTRY* e : d.TegakiSelectDics(0x0FFF407F))
    for (int b = 0; b < kBuckets; ++b) {
      uint32_t pos = 0;
      int count = PtnDictionaries::BucketCount(*e, b, &pos);
      PtnTemplate t;
      for (int k = 0; k < count && PtnDictionaries::ReadTemplate(*e, &pos, &t); ++k) ++n;
    }
  return n;
}

TEST(PtnDictionariesTest, DamagedFilesLoadAsFarAsTheyCheckOut) {
  const std::vector<uint8_t> good = SmallFile();
  PtnDictionaries ref;
  ASSERT_EQ(ref.LoadPatternBytes(good), 0);
  EXPECT_EQ(WalkAll(ref), 2);  // １'s sub-dictionary serves its own mode only
  std::mt19937 rng(49);
  auto strokes = StrokeList{Polyline({{0, 50}, {100, 50}}), Polyline({{50, 0}, {50, 100}})};
  for (int round = 0; round < 3000; ++round) {
    std::vector<uint8_t> f = good;
    switch (round % 3) {
      case 0:  // truncation
        f.resize(rng() % good.size());
        break;
      case 1:  // flipped bits, anywhere
        for (int k = 0; k < 4; ++k) f[rng() % f.size()] ^= static_cast<uint8_t>(1u << (rng() % 8));
        break;
      default: {  // large values in the index, the bucket words and the counts
        size_t at = 8 + (rng() % (f.size() - 10));
        f[at] = 0xFF;
        f[at + 1] = static_cast<uint8_t>(rng());
      }
    }
    PtnDictionaries d;
    int r = d.LoadPatternBytes(f);
    EXPECT_TRUE(r == 0 || r == 101);
    WalkAll(d);
    PtnDictionaries u;
    EXPECT_EQ(u.LoadUserBytes(f), 0);
    WalkAll(u);
    // Matching over damaged data stays inside it (the sanitizer build checks every read).
    MatchInput in{};
    TegakiExtractSegments(strokes, 2, nullptr, &in.segs);
    PrepareInput(&in);
    HWCANDLIST list;
    EmptyCandidates(&list);
    for (const PTNDICENTRY* e : d.TegakiSelectDics(0x0FFF407F)) TegakiMatchDic(in, *e, &list);
  }
}

}  // namespace
}  // namespace hw
