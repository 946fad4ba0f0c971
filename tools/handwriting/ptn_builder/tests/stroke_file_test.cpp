#include "tools/handwriting/ptn_builder/stroke_file.h"

#include <gtest/gtest.h>

#include "tools/handwriting/core/hw_request.h"
#include "tools/handwriting/core/ptn_dictionary.h"

namespace hw {
namespace {

// Builds a pattern dictionary from a stroke file's text and loads it.
void BuildAndLoad(const std::string& text, std::vector<StrokeFileEntry>* entries,
                  BuildReport* report, PtnDictionaries* dics) {
  std::string err;
  ASSERT_TRUE(ParseStrokeFile(text, entries, &err)) << err;
  ASSERT_EQ(dics->LoadPatternBytes(BuildPatternDictionary(*entries, report)), 0);
}

TEST(ParseStrokeFileTest, RejectsDamagedLines) {
  struct Case {
    const char* text;
    bool ok;
  } cases[] = {
      {"889F\t40000\t0\t0,0 10,0|5,5 5,9\n", true},
      {"889F\t40000\t0\t0,0 10,0\r\n\n", true},
      {"889F\t40000\t0\t\n", false},            // no stroke
      {"889F\t40000\t0\t0,0 10,0||5,5\n", false},  // an empty stroke
      {"889F\t40000\t0\t0;0\n", false},
      {"1889F\t40000\t0\t0,0\n", false},        // a code beyond 16 bits
      {"889F\t40000\t0\t0,99999\n", false},     // a coordinate beyond 16 bits
      {"889F 40000 0 0,0\n", false},
  };
  for (const auto& c : cases) {
    std::vector<StrokeFileEntry> e;
    std::string err;
    EXPECT_EQ(ParseStrokeFile(c.text, &e, &err), c.ok) << c.text;
  }
}

TEST(BuildPatternDictionaryTest, OneSubDictionaryPerClassAndTheirOwnStrokesComeBack) {
  std::string text =
      "88EA\t40000\t0\t0,150 100,150 200,150 300,150\n"                 // 一
      "8F5C\t40000\t0\t0,150 150,150 300,150|150,0 150,150 150,300\n"   // 十
      "8251\t4\t0\t50,80 150,20 250,80 200,160 50,280 250,280\n"        // ２
      "8055\t4000\t1\t30,150 270,150\n";                                 // a gesture
  std::vector<StrokeFileEntry> entries;
  BuildReport report;
  PtnDictionaries dics;
  ASSERT_NO_FATAL_FAILURE(BuildAndLoad(text, &entries, &report, &dics));
  EXPECT_EQ(report.templates, 4);
  ASSERT_EQ(dics.pattern_entries().size(), 3u);
  EXPECT_EQ(dics.pattern_entries()[2].class_mask, 0x4000u);
  EXPECT_EQ(dics.pattern_entries()[2].flags, 1u);
  // Every character but the gesture is found from its own strokes; the gesture only when
  // gestures alone are asked for.
  HwRecognizer r(&dics);
  for (const auto& e : entries) {
    std::vector<uint8_t> req(112, 0);
    uint32_t mode = e.class_mask == 0x4000 ? 0x4000 : 0x0FFF407F;
    for (int k = 0; k < 4; ++k) req[k] = static_cast<uint8_t>(mode >> (8 * k));
    req[12] = 44;  // a 300 × 300 cell
    req[13] = 1;
    req[14] = 44;
    req[15] = 1;
    for (const auto& st : e.strokes) {
      req.push_back(0xEE);
      req.push_back(0xEE);
      req.push_back(static_cast<uint8_t>(st.size()));
      req.push_back(static_cast<uint8_t>(st.size() >> 8));
      for (const Point& p : st) {
        req.push_back(static_cast<uint8_t>(p.x));
        req.push_back(static_cast<uint8_t>(p.x >> 8));
        req.push_back(static_cast<uint8_t>(p.y));
        req.push_back(static_cast<uint8_t>(p.y >> 8));
      }
    }
    req.push_back(0x01);
    req.push_back(0xF0);
    uint32_t b = static_cast<uint32_t>(req.size() - 112);
    for (int k = 0; k < 4; ++k) req[108 + k] = static_cast<uint8_t>(b >> (8 * k));
    ASSERT_EQ(r.TegakiRecognize(req.data(), req.size()), kRecognized);
    EXPECT_EQ(req[20] | (req[21] << 8), e.code) << std::hex << e.code;
  }
}

TEST(BuildPatternDictionaryTest, StraightenedKanjiInASubDictionaryOfTheirOwn) {
  std::string text =
      // 口 with its frame bent at the corner: a ranked kanji, straightened.
      "8CFB\t40000\t0\t80,80 80,220|80,80 150,80 220,80 220,150 220,220|80,220 220,220\n"
      // 十 is straight already.
      "8F5C\t40000\t0\t0,150 150,150 300,150|150,0 150,150 150,300\n"
      // 一 with a hooked end: straightened it is ー's shape, so it is left as it is.
      "88EA\t40000\t0\t30,150 150,145 270,150 255,170\n"
      "815B\t20000\t0\t30,150 150,150 270,150\n"
      // 囘 has no newspaper rank.
      "9964\t40000\t0\t40,40 40,260|40,40 260,40 260,260|40,260 260,260|"
      "100,100 100,200|100,100 200,100 200,200|100,200 200,200\n";
  std::vector<StrokeFileEntry> entries;
  BuildReport report;
  PtnDictionaries dics;
  ASSERT_NO_FATAL_FAILURE(BuildAndLoad(text, &entries, &report, &dics));
  EXPECT_EQ(report.templates, 6);
  EXPECT_EQ(report.variants, 1);
  ASSERT_EQ(dics.pattern_entries().size(), 3u);
  const PTNDICENTRY& v = dics.pattern_entries()[2];
  EXPECT_EQ(v.class_mask, 0x40000u);
  EXPECT_EQ(v.flags, kDicFlagVariants);
  uint32_t pos = 0;
  ASSERT_EQ(PtnDictionaries::BucketCount(v, 2, &pos), 1);
  PtnTemplate t;
  ASSERT_TRUE(PtnDictionaries::ReadTemplate(v, &pos, &t));
  EXPECT_EQ(t.code, 0x8CFB);
  EXPECT_EQ(t.segs.count, 3);  // the frame one segment
  EXPECT_EQ(t.segs.strokes, 3);
}

}  // namespace
}  // namespace hw
