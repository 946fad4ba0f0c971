// The benchmark's second writing: it must parse as the builder's stroke files do and hold at
// least one writing of every kana (small and voiced forms included), digit and letter, so that
// its figures speak for every class they name.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

#include "platform/cp932.h"
#include "platform/utf.h"
#include "tools/handwriting/core/hw_code_class.h"
#include "tools/handwriting/ptn_builder/stroke_file.h"

namespace hw {
namespace {

TEST(SecondWritingTest, ParsesAndCoversEveryKanaDigitAndLetter) {
  std::ifstream in(OVRA_HW_SECOND);
  ASSERT_TRUE(in) << OVRA_HW_SECOND;
  std::stringstream ss;
  ss << in.rdbuf();
  std::vector<StrokeFileEntry> entries;
  std::string err;
  ASSERT_TRUE(ParseStrokeFile(ss.str(), &entries, &err)) << err;

  std::map<uint16_t, int> writings;
  for (const auto& e : entries) {
    ++writings[e.code];
    EXPECT_EQ(e.class_mask, HwCodeClass(e.code)) << std::hex << e.code;
    EXPECT_FALSE(e.strokes.empty()) << std::hex << e.code;
    for (const auto& st : e.strokes)
      for (const Point& p : st) {
        EXPECT_TRUE(p.x >= 0 && p.x <= 300 && p.y >= 0 && p.y <= 300) << std::hex << e.code;
      }
  }

  struct Range {
    const char* what;
    uint16_t first, last;
  } ranges[] = {
      {"hiragana ぁ-ん", 0x829F, 0x82F1},  {"katakana ァ-ヶ", 0x8340, 0x8396},
      {"digits", 0x824F, 0x8258},          {"capital letters", 0x8260, 0x8279},
      {"small letters", 0x8281, 0x829A},   {"long vowel mark ー", 0x815B, 0x815B},
  };
  for (const auto& r : ranges) {
    std::string missing;
    for (uint32_t c = r.first; c <= r.last; ++c) {
      char16_t ch = platform::cp932::DecodeChar(static_cast<uint16_t>(c));
      if (ch == 0 || ch == 0xFFFD || HwCodeClass(static_cast<uint16_t>(c)) == kClassOther)
        continue;  // no character at this code
      if (!writings.count(static_cast<uint16_t>(c)))
        missing += platform::Utf16ToUtf8(std::u16string(1, ch));
    }
    EXPECT_EQ(missing, "") << r.what;
  }
  // Nothing but kana, digits and letters: the figures are read by class.
  for (const auto& [code, n] : writings) {
    uint32_t cls = HwCodeClass(code);
    EXPECT_TRUE(cls == kClassHiragana || cls == kClassKatakana || cls == kClassDigit ||
                cls == kClassUpper || cls == kClassLower)
        << std::hex << code;
  }
}

}  // namespace
}  // namespace hw
