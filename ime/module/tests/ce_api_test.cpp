// The engine driven through the exports of OVRA13W, bound by ordinal as another program would,
// including two processes that share the key and input tables. With the child switch first the
// executable plays the second process instead of running the tests.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "ime/module/tests/ovra_api_loader.h"
#include "ime/ce/ce_api.h"
#include "ime/ce/ce_commands.h"
#include "ime/ce/ce_types.h"
#include "platform/library.h"
#include "platform/process.h"
#include "platform/system.h"
#include "platform/utf.h"

namespace {

using namespace ovra::ce;
using namespace ovra::ce::testing_api;

constexpr char kChildSwitch[] = "--ce-api-child";

CECMDPARAM Cmd(CCeInstance* ce, int code, int16_t value = -1, int16_t sub1 = 0, int* result = nullptr) {
  CECMDPARAM p = {};
  p.nValue = value;
  p.nSub1 = sub1;
  const int r = A().cmmu(code, ce, &p);
  if (result) *result = r;
  return p;
}

// The key assignment through the table command (kind 0).
struct KeyTable {
  std::vector<KEYROWSET> sets = std::vector<KEYROWSET>(16);
  std::vector<KEYROW> rows = std::vector<KEYROW>(800);
  void Read(CCeInstance* ce) {
    CECMDPARAM p = {};
    p.nValue = int16_t(0x8000);
    p.nSub2 = 16;
    p.nSub3 = 800;
    p.pBuf[0] = sets.data();
    p.pBuf[1] = rows.data();
    A().cmmu(CECMD_TABLE_IO, ce, &p);
  }
  void Write(CCeInstance* ce) {
    CECMDPARAM p = {};
    p.nValue = 0;
    p.nSub2 = 16;
    p.nSub3 = 800;
    p.pBuf[0] = sets.data();
    p.pBuf[1] = rows.data();
    A().cmmu(CECMD_TABLE_IO, ce, &p);
  }
};

// Reads the romaji table out with room for indexCap index words; the answer at +256.
int RomajiRead(CCeInstance* ce, int16_t indexCap) {
  uint32_t count = 0, flags = 0;
  std::vector<uint32_t> index(96);
  std::vector<ROMAJIENTRY> entries(550);
  std::vector<uint16_t> text(3300);
  CECMDPARAM p = {};
  p.nValue = int16_t(0x8000);
  p.nSub1 = 2;
  p.nSub3 = indexCap;
  p.nSub4 = 550;
  p.nSub5 = 3300;
  p.pBuf[0] = &count;
  p.pBuf[1] = &flags;
  p.pBuf[2] = index.data();
  p.pBuf[3] = entries.data();
  p.pBuf[4] = text.data();
  A().cmmu(CECMD_TABLE_IO, ce, &p);
  return p.nValue;
}

int RomajiCount(CCeInstance* ce) { return RomajiRead(ce, 96); }

// The reading state's first row (Space, 変換 convert) made to commit instead.
constexpr uint16_t kChangedFunc = 29;

TEST(OvraApiTest, EntriesResolveByOrdinal) { ASSERT_TRUE(A().ok()); }

TEST(OvraApiTest, AllOnesBlockGivesTheDefaults) {
  ASSERT_TRUE(A().ok());
  OpenBlock block;
  CCeInstance* ce = A().open(block.b);
  ASSERT_NE(ce, nullptr);
  EXPECT_EQ(Cmd(ce, CECMD_CANDLIST_AFTER).nValue, 2);
  EXPECT_EQ(Cmd(ce, CECMD_SPACE_KEY).nValue, 15);
  EXPECT_EQ(Cmd(ce, CECMD_ROMAJI_RECOVER).nValue, 2);
  EXPECT_EQ(Cmd(ce, CECMD_TOOL_ENABLE, -1, 11).nValue, 1);
  EXPECT_EQ(Cmd(ce, CECMD_GET_INPUT_MODE).nValue, 1);
  EXPECT_EQ(RomajiCount(ce), 245);
  EXPECT_EQ(A().init(CECMD_OPEN, nullptr), 0);
  EXPECT_EQ(A().close(ce), 1);
}

TEST(OvraApiTest, DefaultInstance) {
  ASSERT_TRUE(A().ok());
  OpenBlock block;
  CCeInstance* a = A().open(block.b);
  CCeInstance* b = A().open(block.b);
  ASSERT_TRUE(a && b);
  // Closing the first by handle leaves the second as the default.
  EXPECT_EQ(A().close(a), 1);
  int r = 0;
  Cmd(nullptr, CECMD_SPACE_KEY, 7, 0, &r);
  EXPECT_EQ(r, 1);
  EXPECT_EQ(Cmd(b, CECMD_SPACE_KEY).nValue, 7);
  EXPECT_EQ(A().close(nullptr), 1);
  EXPECT_EQ(A().close(nullptr), 0);
  Cmd(nullptr, CECMD_SPACE_KEY, -1, 0, &r);
  EXPECT_EQ(r, 0);
  // A failed open leaves no default instance.
  CCeInstance* c = A().open(block.b);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(A().open(nullptr), nullptr);
  Cmd(nullptr, CECMD_SPACE_KEY, -1, 0, &r);
  EXPECT_EQ(r, 0);
  EXPECT_EQ(A().close(nullptr), 0);
  EXPECT_EQ(A().close(c), 1);
}

TEST(OvraApiTest, OpenCloseAndOptionProtocol) {
  ASSERT_TRUE(A().ok());
  OpenBlock block;
  CCeInstance* ce = A().open(block.b);
  ASSERT_NE(ce, nullptr);
  EXPECT_EQ(Cmd(ce, CECMD_CLOSE, 0).wStatus, 0);
  CECMDPARAM open = Cmd(ce, CECMD_OPEN, 0);
  EXPECT_EQ(open.fFilled, 1);
  EXPECT_EQ(open.wStateMode >> 8, 1);
  CECMDPARAM again = Cmd(ce, CECMD_OPEN, 0);
  EXPECT_EQ(again.wStatus, 1);
  EXPECT_EQ(again.nValue, 1);
  // Out of range: -1; in range: the old value; in the wrong state: -1.
  EXPECT_EQ(Cmd(ce, CECMD_KOUSEI_RANUKI, 3).nValue, -1);
  EXPECT_EQ(Cmd(ce, CECMD_KOUSEI_RANUKI, 2).nValue, 1);
  EXPECT_EQ(Cmd(ce, CECMD_KOUSEI_RANUKI).nValue, 2);
  Cmd(ce, CECMD_KANJI_INPUT_MODE, 1);
  EXPECT_EQ(Cmd(ce, CECMD_CHAR_KIND, 11).nValue, -1);  // alphabet input needs romaji input
  Cmd(ce, CECMD_KANJI_INPUT_MODE, 0);
  EXPECT_EQ(Cmd(ce, CECMD_CHAR_KIND, 11).nValue, 1);
  // The show-message command writes the message into the guide.
  CECMDPARAM msg = Cmd(ce, CECMD_SHOW_MESSAGE, 3);
  ASSERT_GT(msg.nGuideLen, 0);
  EXPECT_NE(std::u16string(msg.pGuide, msg.nGuideLen).find(u"辞書ファイルをオープンできません"),
            std::u16string::npos);
  EXPECT_EQ(Cmd(ce, CECMD_CLOSE, 0).nValue, 1);
  EXPECT_EQ(A().close(ce), 1);
}

TEST(OvraApiTest, TableCommandLimits) {
  ASSERT_TRUE(A().ok());
  OpenBlock block;
  CCeInstance* ce = A().open(block.b);
  ASSERT_NE(ce, nullptr);
  std::vector<KEYROWSET> sets(20, KEYROWSET{0, 0});
  std::vector<KEYROW> rows(900, KEYROW{{0x1234, kNoKey, kNoKey, kNoKey}, 34});
  sets[15] = {0, 800};
  CECMDPARAM p = {};
  p.nValue = 0;
  p.nSub2 = 20;
  p.nSub3 = 900;
  p.pBuf[0] = sets.data();
  p.pBuf[1] = rows.data();
  A().cmmu(CECMD_TABLE_IO, ce, &p);
  std::vector<KEYROWSET> setsOut(20, KEYROWSET{7, 7});
  std::vector<KEYROW> rowsOut(900, KEYROW{{7, 7, 7, 7}, 7});
  p = {};
  p.nValue = int16_t(0x8000);
  p.nSub2 = 20;
  p.nSub3 = 900;
  p.pBuf[0] = setsOut.data();
  p.pBuf[1] = rowsOut.data();
  A().cmmu(CECMD_TABLE_IO, ce, &p);
  EXPECT_EQ(setsOut[15].end, 800);
  EXPECT_EQ(setsOut[16].first, 7);  // 16 pairs only
  EXPECT_EQ(rowsOut[799].keys[0], 0x1234);
  EXPECT_EQ(rowsOut[800].keys[0], 7);  // 800 rows only
  // A romaji read with room for 95 index words is refused.
  EXPECT_EQ(RomajiRead(ce, 95), -1);
  EXPECT_EQ(A().close(ce), 1);
}

TEST(OvraApiTest, PrivateTablesAreIndependent) {
  ASSERT_TRUE(A().ok());
  OpenBlock block;
  CCeInstance* a = A().open(block.b);
  CCeInstance* b = A().open(block.b);
  ASSERT_TRUE(a && b);
  KeyTable t;
  t.Read(a);
  t.rows[16].func = kChangedFunc;
  t.Write(a);
  KeyTable u;
  u.Read(b);
  EXPECT_NE(u.rows[16].func, kChangedFunc);
  A().close(a);
  A().close(b);
}

// Two processes over the named tables: what the first writes is still there after the second
// opens (an open fills the tables only when it creates them).
TEST(OvraApiTest, SharedTablesSurviveAnotherProcessOpening) {
  ASSERT_TRUE(A().ok());
  const std::u16string suffix = ProcessSuffix();
  OpenBlock block(true, suffix);
  CCeInstance* first = A().open(block.b);
  ASSERT_NE(first, nullptr);
  KeyTable t;
  t.Read(first);
  ASSERT_EQ(t.rows[16].keys[0], 0x0020);
  ASSERT_NE(t.rows[16].func, kChangedFunc);
  t.rows[16].func = kChangedFunc;
  t.Write(first);
  // A second instance in this process sees the change at once.
  CCeInstance* second = A().open(block.b);
  ASSERT_NE(second, nullptr);
  KeyTable seen;
  seen.Read(second);
  EXPECT_EQ(seen.rows[16].func, kChangedFunc);
  A().close(second);

  platform::Process child;
  ASSERT_TRUE(platform::Ok(child.Start(platform::ExecutablePath(),
                                       {platform::Utf8ToUtf16(kChildSwitch), suffix})));
  uint32_t code = 99;
  ASSERT_TRUE(platform::Ok(child.Wait(60000, &code)));
  EXPECT_EQ(code, 0u) << "the other process did not find the key assignment";
  t.Read(first);
  EXPECT_EQ(t.rows[16].func, kChangedFunc);
  EXPECT_EQ(RomajiCount(first), 245);
  A().close(first);
}

int RunChild(const std::u16string& suffix) {
  if (!A().ok()) return 2;
  OpenBlock block(true, suffix);
  CCeInstance* ce = A().open(block.b);
  if (!ce) return 3;
  KeyTable t;
  t.Read(ce);
  const bool keys = t.rows[16].func == kChangedFunc;
  const bool romaji = RomajiCount(ce) == 245;
  A().close(ce);
  return keys && romaji ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 3 && std::strcmp(argv[1], kChildSwitch) == 0) {
    return RunChild(platform::Utf8ToUtf16(argv[2]));
  }
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
