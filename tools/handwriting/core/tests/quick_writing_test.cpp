// Quick writing on the shipped dictionary: every stroke drawn straight from its start to its
// end (the frames of 同, 四, 用, 国 and 開 as one diagonal line each, the last stroke of 今, the
// bent strokes of 区), once with the strokes apart and once with the two strokes of the
// shortest pen-up joined into one. The segment match alone cannot pair such a line with a bent
// stroke of the templates; the straightened templates of the frequent kanji find them first.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/cp932.h"
#include "platform/utf.h"
#include "tools/handwriting/core/hw_request.h"
#include "tools/handwriting/core/tests/hw_test_util.h"

namespace hw {
namespace {

uint16_t QuickCode(char16_t c) { return static_cast<uint16_t>(platform::cp932::EncodeChar(c)); }
std::string QuickName(uint16_t code) {
  return platform::Utf16ToUtf8(std::u16string(1, platform::cp932::DecodeChar(code)));
}

// "x,y x,y|x,y x,y …": strokes through the given corners in a 300 box, a point every 3
// units.
StrokeList QuickStrokes(const std::string& text) {
  StrokeList out;
  std::vector<std::pair<int, int>> corners;
  auto flush = [&]() {
    std::vector<Point> st{{static_cast<int16_t>(corners[0].first),
                            static_cast<int16_t>(corners[0].second)}};
    for (size_t k = 1; k < corners.size(); ++k) {
      const int dx = corners[k].first - corners[k - 1].first;
      const int dy = corners[k].second - corners[k - 1].second;
      const int n = std::max(1, std::max(std::abs(dx), std::abs(dy)) / 3);
      for (int s = 1; s <= n; ++s)
        st.push_back({static_cast<int16_t>(corners[k - 1].first + dx * s / n),
                      static_cast<int16_t>(corners[k - 1].second + dy * s / n)});
    }
    out.push_back(st);
    corners.clear();
  };
  const char* p = text.c_str();
  int x = 0, y = 0, used = 0;
  while (std::sscanf(p, " %d,%d%n", &x, &y, &used) == 2) {
    corners.push_back({x, y});
    p += used;
    while (*p == ' ') ++p;
    if (*p == '|') {
      flush();
      ++p;
    }
  }
  if (!corners.empty()) flush();
  return out;
}

TEST(QuickWritingTest, StraightStrokesOfEverydayKanjiComeFirst) {
  PtnDictionaries dics;
  ASSERT_EQ(dics.TegakiLoadDic(u"", platform::Utf8ToUtf16(OVRA_HW_PTN)), 0);
  HwRecognizer r(&dics);
  const struct {
    char16_t written;
    const char* strokes;
  } cases[] = {
      {u'同',
       "70,56 74,250|76,61 206,241|107,98 189,93|110,134 123,191|"
       "116,137 175,177|125,186 180,180"},
      {u'同',
       "70,56 74,250|76,61 206,241|107,98 189,93|110,134 123,191|"
       "116,137 175,177 125,186 180,180"},
      {u'四',
       "53,92 71,221|61,98 215,214|114,104 83,166|158,99 208,148|"
       "73,210 215,205"},
      {u'四',
       "53,92 71,221 61,98 215,214|114,104 83,166|158,99 208,148|"
       "73,210 215,205"},
      {u'用',
       "79,54 52,249|85,61 200,240|85,115 220,104|83,168 220,157|"
       "145,62 148,243"},
      {u'用',
       "79,54 52,249|85,61 200,240|85,115 220,104|"
       "83,168 220,157 145,62 148,243"},
      {u'国',
       "64,56 67,258|70,60 229,247|102,98 194,91|143,100 146,193|"
       "107,144 192,136|92,200 204,192|177,154 196,175|70,244 226,238"},
      {u'国',
       "64,56 67,258|70,60 229,247|102,98 194,91 143,100 146,193|"
       "107,144 192,136|92,200 204,192|177,154 196,175|70,244 226,238"},
      {u'今', "135,50 46,167|138,61 246,158|111,138 168,133|97,182 143,248"},
      {u'今', "135,50 46,167|138,61 246,158|111,138 168,133 97,182 143,248"},
      {u'自',
       "138,46 119,88|84,93 87,252|89,96 203,249|90,141 201,132|"
       "90,188 200,178|89,241 199,232"},
      {u'自',
       "138,46 119,88 84,93 87,252|89,96 203,249|90,141 201,132|"
       "90,188 200,178|89,241 199,232"},
      {u'開',
       "63,51 65,252|68,56 122,113|69,84 120,76|68,112 119,106|166,48 168,110|"
       "171,51 209,244|171,75 225,71|171,104 225,99|103,142 185,135|"
       "89,181 201,174|124,150 97,234|160,143 163,238"},
      {u'開',
       "63,51 65,252|68,56 122,113|69,84 120,76|68,112 119,106|"
       "166,48 168,110 171,51 209,244|171,75 225,71|171,104 225,99|"
       "103,142 185,135|89,181 201,174|124,150 97,234|160,143 163,238"},
      {u'向',
       "135,60 99,120|63,119 72,231|69,126 196,227|110,151 119,201|"
       "115,156 172,187|121,195 179,189"},
      {u'向',
       "135,60 99,120 63,119 72,231|69,126 196,227|110,151 119,201|"
       "115,156 172,187|121,195 179,189"},
      {u'区', "64,73 220,59|179,90 96,202|103,122 201,193|67,77 238,232"},
      {u'区', "64,73 220,59 179,90 96,202|103,122 201,193|67,77 238,232"},
  };
  for (const auto& c : cases) {
    const StrokeList s = QuickStrokes(c.strokes);
    std::vector<uint8_t> req = hw_test::MakeRequest(s);
    ASSERT_EQ(r.TegakiRecognize(req.data(), req.size()), kRecognized);
    const HWCANDLIST& l = r.candidates();
    std::string got;
    for (int i = 0; i < 10 && l.slot[i].code != kEmptyCode; ++i) got += QuickName(l.slot[i].code);
    EXPECT_EQ(l.slot[0].code, QuickCode(c.written))
        << QuickName(QuickCode(c.written)) << " in " << s.size() << " strokes: candidates " << got;
  }
}

}  // namespace
}  // namespace hw
