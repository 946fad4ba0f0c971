// Every template of the shipped dictionary, sent back as a request made of its own source
// strokes, must come back first, or tied first with characters whose shapes coincide (口 and
// ロ, 一 and ー …), and always among the first ten.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "platform/cp932.h"
#include "platform/utf.h"
#include "tools/handwriting/core/hw_request.h"
#include "tools/handwriting/core/tests/hw_test_util.h"
#include "tools/handwriting/ptn_builder/stroke_file.h"

// The sanitizer build's recogniser runs many times slower: there every stride-th template makes
// the round trip (each class of characters is still reached), and the native builds make all.
#ifndef OVRA_HW_ROUNDTRIP_STRIDE
#define OVRA_HW_ROUNDTRIP_STRIDE 1
#endif

namespace hw {
namespace {

TEST(RoundTripTest, EveryTemplateFindsItself) {
  std::ifstream in(OVRA_HW_STROKES);
  ASSERT_TRUE(in) << OVRA_HW_STROKES;
  std::stringstream ss;
  ss << in.rdbuf();
  std::vector<StrokeFileEntry> entries;
  std::string err;
  ASSERT_TRUE(ParseStrokeFile(ss.str(), &entries, &err)) << err;
  PtnDictionaries dics;
  ASSERT_EQ(dics.TegakiLoadDic(u"", platform::Utf8ToUtf16(OVRA_HW_PTN)), 0);
  HwRecognizer r(&dics);
  int ties = 0, lost = 0;
  size_t tried = 0;
  std::string tied;
  for (size_t at = 0; at < entries.size(); at += OVRA_HW_ROUNDTRIP_STRIDE) {
    const StrokeFileEntry& e = entries[at];
    ++tried;
    uint32_t mode = e.class_mask == 0x4000 ? 0x4000 : 0x0FFF407F;
    std::vector<uint8_t> req = hw_test::MakeRequest(e.strokes, mode, 0, 0, 0);
    ASSERT_EQ(r.TegakiRecognize(req.data(), req.size()), kRecognized);
    const HWCANDLIST& l = r.candidates();
    int rank = -1;
    for (int i = 0; i < 10 && l.slot[i].code != 0x8140; ++i)
      if (l.slot[i].code == e.code) rank = i;
    if (rank == 0) continue;
    if (rank > 0 && l.slot[rank].score == l.slot[0].score) {
      ++ties;
      tied += platform::Utf16ToUtf8(std::u16string(1, platform::cp932::DecodeChar(e.code))) + "=" +
              platform::Utf16ToUtf8(std::u16string(1, platform::cp932::DecodeChar(l.slot[0].code))) + " ";
      continue;
    }
    ++lost;
    ADD_FAILURE() << std::hex << e.code << " comes back at rank " << std::dec << rank
                  << " behind " << std::hex << l.slot[0].code;
  }
  std::printf("round trip: %zu of %zu templates, %d tied with coinciding shapes: %s\n", tried,
              entries.size(), ties, tied.c_str());
  EXPECT_EQ(lost, 0);
}

}  // namespace
}  // namespace hw
