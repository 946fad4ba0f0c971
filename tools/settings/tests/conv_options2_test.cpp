#include "tools/settings/conv_options2.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "platform/cp932.h"
#include "platform/profile.h"
#include "platform/tests/temp_dir.h"
#include "tools/settings/tests/recording_live.h"

namespace ovra::settings {
namespace {

std::string N(const std::u16string& s) { return platform::cp932::FromUtf16(s); }

using fixtures::RecordingLive;

class ConvOptions2Test : public ::testing::Test {
 protected:
  void SetUp() override { platform::WriteProfileString(u"環境", u"IDCode", u"OVRA13", env_); }
  void Put(const char16_t* key, const std::u16string& value, const char16_t* section = u"入力・変換") {
    ASSERT_TRUE(platform::Ok(platform::WriteProfileString(section, key, value.c_str(), env_)));
  }
  std::string Get(const char16_t* key) {
    return N(platform::GetProfileString(u"入力・変換", key, u"<none>", env_));
  }
  CONVOPTIONS2 Read() {
    CONVOPTIONS2 r;
    ResetConvOptions2(&r);
    EXPECT_EQ(ReadConvOptions2File(&r, env_), 1);
    return r;
  }
  void Fresh() {
    std::remove(N(env_).c_str());
    SetUp();
  }
  platform_test::TempDir dir_;
  std::u16string env_ = dir_.File("OVRA13W.INI");
};

TEST_F(ConvOptions2Test, SpaceKeys) {
  struct Case {
    int f3, f4;
    const char* space;
    const char* shift;
    const char16_t* toggle;  // null: not written
    int live;                // the shift-space value sent live, -1 none
  } const cases[] = {
      {1, 0, "11111", "00000", u"する", 0},
      {1, 1, "11111", "00000", u"しない", 0},
      {0, 0, "11010", "00101", nullptr, 24},
      {2, 0, "00000", "11111", nullptr, 31},
      {0, 1, "11010", "00000", u"しない", 0},
  };
  for (const Case& c : cases) {
    Fresh();
    CONVOPTIONS2 r;
    ResetConvOptions2(&r);
    SetConvOption2(&r, 3, c.f3);
    SetConvOption2(&r, 4, c.f4);
    ASSERT_EQ(WriteConvOptions2File(r, env_), 1);
    EXPECT_EQ(Get(u"スペースキー全角入力"), c.space);
    EXPECT_EQ(Get(u"シフトスペースキー全角入力"), c.shift);
    EXPECT_EQ(Get(u"スペースキー／シフトスペースキー全角入力トグル"),
              c.toggle ? N(c.toggle) : "<none>");
    const CONVOPTIONS2 back = Read();
    EXPECT_EQ(ConvOption2(back, 3), c.f3);
    EXPECT_EQ(ConvOption2(back, 4), c.f4) << c.f3 << " " << c.f4;
    RecordingLive live;
    SetLiveConvOptions2(live, r);
    EXPECT_EQ(live.calls[3], "294=" + std::to_string(c.live));
  }
}

TEST_F(ConvOptions2Test, FileValues) {
  struct Case {
    const char16_t* key;
    std::u16string value;
    int field, expected;
    const char16_t* section;
  } const cases[] = {
      {u"次候補表示までの変換回数", u"7", 11, 7, nullptr},
      {u"次候補表示までの変換回数", u"12", 11, 12, nullptr},
      {u"次候補表示までの変換回数", u"x5", 11, 25, nullptr},
      {u"次候補表示までの変換回数", u"123", 11, 12, nullptr},
      {u"次候補表示までの変換回数", u"x", 11, 2, nullptr},
      {u"独語・仏語キーボード", u"Windows互換", 32, 1, nullptr},
      {u"送信方式", u"アクティブ", 36, 1, u"文字パレット"},
      {u"オープンモード", u"共通", 33, 1, u"パレット共通"},
      {u"オープンモード", u"共通", 33, 0, nullptr},  // in the wrong section: not read
      {u"コメントマーク", u"●", 27, 1, nullptr},
      {u"コメント位置", u"専用ウィンドウ", 26, 1, nullptr},
      {u"コメント境界マーク", u"【】", 25, 5, nullptr},
      {u"コメント境界マーク", u"【", 25, 4, nullptr},
      {u"かな英字置換候補の追加", u"10", 24, 2, nullptr},
      {u"かな英字置換候補の追加", u"1", 24, 2, nullptr},
      {u"かな英字置換候補の追加", u"01", 24, 1, nullptr},
      {u"半角全角記号候補の追加", u"11", 18, 1, nullptr},
      {u"半角全角記号候補の追加", u"10", 18, 0, nullptr},
      {u"固定入力確定優先", u"11111", 5, 1, nullptr},
      {u"URLトリガー変換(mailto:)", u"しない", 38, 0, nullptr},
      {u"エラー音", u"鳴らさない", 30, 0, nullptr},
      {u"ローマ字立ち直り", u"する", 2, 1, nullptr},
      {u"ローマ字立ち直り", u"", 2, 2, nullptr},
  };
  for (const Case& c : cases) {
    Fresh();
    Put(c.key, c.value, c.section ? c.section : u"入力・変換");
    EXPECT_EQ(ConvOption2(Read(), c.field), c.expected) << N(c.key) << "=" << N(c.value);
  }
}

TEST_F(ConvOptions2Test, CursorModeAndPostConversion) {
  Put(u"カーソル位置モード表示", u"する");
  EXPECT_EQ(ConvOption2(Read(), 10), 0);  // no detail key: left
  Put(u"カーソル位置モード表示詳細", u"する");
  EXPECT_EQ(ConvOption2(Read(), 10), 2);
  Put(u"カーソル位置モード表示詳細", u"しない");
  EXPECT_EQ(ConvOption2(Read(), 10), 1);
  Put(u"後変換候補の追加", u"01");
  const CONVOPTIONS2 r = Read();
  EXPECT_EQ(ConvOption2(r, 19), 0);
  EXPECT_EQ(ConvOption2(r, 20), 1);
  EXPECT_EQ(ConvOption2(r, 21), 0);  // left at the reset value
}

TEST_F(ConvOptions2Test, CustomCommentMark) {
  Put(u"コメントマーク", u"＃＃");
  CONVOPTIONS2 r = Read();
  EXPECT_EQ(ConvOption2(r, 27), 8);
  EXPECT_EQ(N(u"＃＃"), r.customMark);
  // A mark longer than the 14-byte field is cut at a character boundary: 7 characters of 2
  // bytes fit, the eighth does not; a single-byte character before shifts the cut.
  Put(u"コメントマーク", u"ＡＢＣＤＥＦＧＨ");
  r = Read();
  EXPECT_EQ(N(u"ＡＢＣＤＥＦＧ"), r.customMark);
  Put(u"コメントマーク", u"aＡＢＣＤＥＦＧＨ");
  r = Read();
  EXPECT_EQ("a" + N(u"ＡＢＣＤＥＦ"), r.customMark);
  // A custom mark written and read back; an empty one is written empty and changes nothing.
  ASSERT_EQ(WriteConvOptions2File(r, env_), 1);
  EXPECT_EQ(Get(u"コメントマーク"), "a" + N(u"ＡＢＣＤＥＦ"));
  r.customMark[0] = 0;
  ASSERT_EQ(WriteConvOptions2File(r, env_), 1);
  EXPECT_EQ(Get(u"コメントマーク"), "");
  CONVOPTIONS2 kept;
  ResetConvOptions2(&kept);
  SetConvOption2(&kept, 27, 3);
  ReadConvOptions2File(&kept, env_);
  EXPECT_EQ(ConvOption2(kept, 27), 3);
  EXPECT_EQ(Get(u"コメント位置"), N(u"指摘個所"));
}

TEST_F(ConvOptions2Test, WholeRecordRoundTrip) {
  CONVOPTIONS2 r;
  ResetConvOptions2(&r);
  const int values[][2] = {{1, 1}, {2, 0}, {3, 2}, {4, 1}, {5, 1}, {7, 1}, {10, 2}, {11, 42},
                           {12, 1}, {13, 1}, {15, 1}, {17, 1}, {19, 0}, {23, 1}, {24, 3}, {25, 0},
                           {26, 1}, {27, 7}, {29, 0}, {31, 2}, {32, 1}, {33, 1}, {34, 0}, {35, 0},
                           {36, 1}, {38, 0}};
  for (const auto& v : values) SetConvOption2(&r, v[0], v[1]);
  ASSERT_EQ(WriteConvOptions2File(r, env_), 1);
  EXPECT_EQ(Get(u"次候補表示までの変換回数"), "42");
  EXPECT_EQ(Get(u"後変換候補の追加"), "00001");
  const CONVOPTIONS2 back = Read();
  EXPECT_EQ(std::memcmp(&back, &r, sizeof r), 0);
  EXPECT_EQ(NormalizeCandAfterCount(1), 2);
  EXPECT_EQ(NormalizeCandAfterCount(-3), 2);
  EXPECT_EQ(NormalizeCandAfterCount(100), 99);
  EXPECT_EQ(NormalizeCandAfterCount(0), 0);
}

TEST_F(ConvOptions2Test, Live) {
  RecordingLive live;
  live.answers = {{157, 31}, {295, 0}, {234, 1}, {199, 1}, {289, 8 | 16}, {701, 2}, {36, 0}};
  live.indexed = {{{293, 0}, 3}, {{293, 1}, 2}};
  live.wide = {{253, u"《x"}, {255, u"ab"}};
  Put(u"スペースキー／シフトスペースキー全角入力トグル", u"する");
  Put(u"送信方式", u"アクティブ", u"文字パレット");
  CONVOPTIONS2 r;
  ResetConvOptions2(&r);
  GetLiveConvOptions2(live, &r, env_);
  EXPECT_EQ(ConvOption2(r, 3), 1);
  EXPECT_EQ(ConvOption2(r, 4), 0);
  EXPECT_EQ(ConvOption2(r, 10), 2);
  EXPECT_EQ(ConvOption2(r, 11), 0);
  EXPECT_EQ(ConvOption2(r, 15), 1);
  EXPECT_EQ(ConvOption2(r, 16), 0);  // answer 2: left
  EXPECT_EQ(ConvOption2(r, 19), 0);
  EXPECT_EQ(ConvOption2(r, 21), 1);  // 8: 半角カタカナ
  EXPECT_EQ(ConvOption2(r, 23), 1);
  EXPECT_EQ(ConvOption2(r, 25), 4);
  EXPECT_EQ(ConvOption2(r, 27), 8);
  EXPECT_STREQ(r.customMark, "ab");
  EXPECT_EQ(ConvOption2(r, 37), 0);
  EXPECT_EQ(ConvOption2(r, 38), 1);
  EXPECT_EQ(ConvOption2(r, 36), 1);

  CONVOPTIONS2 w;
  ResetConvOptions2(&w);
  SetConvOption2(&w, 10, 1);
  SetConvOption2(&w, 16, 1);
  SetConvOption2(&w, 27, 1);
  RecordingLive out;
  SetLiveConvOptions2(out, w);
  const std::vector<std::string> want = {
      "150=0", "21=2", "156=7", "294=24", "158=0", "41=1", "258=0", "278=0", "231=0", "233=1",
      "198=0", "35=2", "286=1", "292[0]=0", "292[1]=3", "292[2]=0", "292[3]=0", "288=1", "290=0",
      "23=1", "25=1", "252[0]=" + N(u"《"), "252[1]=" + N(u"》"), "250=0", "254[0]=" + N(u"●"),
      "700=3", "16=0", "182=1", "702=1",
  };
  EXPECT_EQ(out.calls, want);
  SetConvOption2(&w, 38, 0);
  out.calls.clear();
  SetLiveConvOptions2(out, w);
  EXPECT_EQ(out.calls[25], "700=1");  // http: alone
}

}  // namespace
}  // namespace ovra::settings
