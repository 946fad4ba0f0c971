// CDicEngine linked directly (not through the library), where a test needs the process-wide
// write-failure hook of the platform layer.
#include "engine/dictionary/dic_engine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/dictionary/dic_errors.h"
#include "engine/dictionary/tests/dic_test_util.h"
#include "platform/cp932.h"
#include "platform/file.h"

namespace ovra::dic {
namespace {

const std::string kSora = "\xBF\xD7";  // ｿﾗ

using testing::Sjis;
using Engine = testing::CommandEngine;

struct Fixture {
  testing::TempDir dir;
  std::string user = Sjis(dir.File("user.dic"));
  std::string sys = Sjis(dir.File("sys.dic"));
  Fixture() {
    EXPECT_TRUE(testing::CreateDic(dir.File("user.dic"), true));
    EXPECT_TRUE(testing::CreateDic(dir.File("sys.dic"), false));
    auto f = testing::OpenDic(dir.File("sys.dic"), false, true);
    DICSEARCHOPT opt{};
    for (const char16_t* w : {u"空", u"宙", u"天"}) {
      DICWORDKEY key{reinterpret_cast<const uint8_t*>(kSora.c_str()), w, 1, 1};
      EXPECT_TRUE(f->bAddWord(key, &opt, nullptr, false));
    }
    f->bWriteBack();
  }
};

// A registration or learning pass whose n-th write fails reports the failure, and the user
// dictionary still opens afterwards with either its old or its new words; a failed write-back
// at the end of a learning pass switches the slot's learning off.
TEST(CDicEngineTest, FailedWritesLeaveADictionaryThatOpens) {
  const std::vector<std::u16string> before = {u"空", u"宙", u"天"};
  const std::vector<std::u16string> after = {u"天", u"空", u"宙"};
  bool completed = false;
  for (int n = 1; n <= 40 && !completed; ++n) {
    SCOPED_TRACE(n);
    Fixture fx;
    {
      Engine e;
      ASSERT_TRUE(e.Init(fx.dir.Path()));
      ASSERT_TRUE(e.OpenSet(fx.user, fx.sys));
      char16_t hyoki[] = u"天";
      uint8_t attr[16] = {};
      DICCANDREC rec{};
      rec.pYomi = reinterpret_cast<const uint8_t*>(kSora.c_str());
      rec.pHyoki = hyoki;
      rec.nCandId = (1u << 10) | 2;  // the system dictionary's third word
      rec.pCond = attr;
      DICPARAM p{};
      p.pRec = &rec;
      ASSERT_TRUE(e.e_.bDicImeCommand(DICIME_LEARNBEGIN, &p));
      platform::FailNthWriteForTesting(n);
      const bool learnt = e.e_.bDicImeCommand(DICIME_LEARNWORD, &p) != 0;
      if (!learnt) {
        EXPECT_NE(p.nResult, 0) << "a failed write reports its cause";
      }
      DICPARAM end{};
      const bool ended = e.e_.bDicImeCommand(DICIME_LEARNEND, &end) != 0;
      platform::FailNthWriteForTesting(0);
      completed = learnt && ended;
      int32_t slot[7] = {0};
      DICPARAM flag{};
      flag.pRec2 = slot;
      ASSERT_TRUE(e.e_.bDicCommand(DICCMD_GETSLOTFLAG, &flag));
      EXPECT_EQ(flag.nValue, ended ? 1 : 0);
    }
    Engine again;
    ASSERT_TRUE(again.Init(fx.dir.Path()));
    ASSERT_TRUE(again.OpenSet(fx.user, fx.sys));
    const std::vector<std::u16string> got = again.Search(kSora);
    EXPECT_TRUE(got == before || got == after) << got.size();
    if (completed) {
      EXPECT_EQ(got, after);
      EXPECT_GT(n, 1) << "no write failed";
    }
  }
  EXPECT_TRUE(completed) << "the learning pass never got through";
}

}  // namespace
}  // namespace ovra::dic
