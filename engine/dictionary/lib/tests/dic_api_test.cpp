// Acceptance tests of OVRA13DE through its five entries bound by ordinal, as the IME module, the
// dictionary utility and the trainer use them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/dictionary/dic_errors.h"
#include "engine/dictionary/lib/tests/dic_api_support.h"
#include "platform/cp932.h"
#include "platform/file.h"
#include "platform/process.h"
#include "platform/system.h"

namespace dicapi_test {
namespace {

class DicEngineApiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    user_ = dir_.File("user.dic");
    sys_ = dir_.File("sys.dic");
    folder1_ = dir_.Path();
    folder2_ = u"";
  }

  // A system dictionary with ｶﾜ 川 河 and ｿﾗ 空 宙 天, an empty user dictionary, slot 0 open.
  void MakeSet(Engine& e) {
    ASSERT_TRUE(e.Init(folder1_, folder2_));
    ASSERT_TRUE(MakeDic(e, sys_, false,
                        {{kKawa, u"川"}, {kKawa, u"河"}, {kSora, u"空"}, {kSora, u"宙"},
                         {kSora, u"天"}}));
    ASSERT_TRUE(MakeDic(e, user_, true, {}));
    ASSERT_TRUE(e.OpenSet(0, user_, sys_));
  }

  TempDir dir_;
  std::string user_, sys_;
  std::u16string folder1_, folder2_;
};

using Words = std::vector<std::u16string>;

TEST_F(DicEngineApiTest, UnknownCodesFailWithTheDocumentedError) {
  Engine e;
  // Before DICCMD_INIT the utility entry has no instance: +4 = 0 for every code.
  DICUTPARAM u{};
  u.nError = 77;
  EXPECT_FALSE(e.Ut(DICUT_FINDWORD, &u));
  EXPECT_EQ(u.nError, 0);

  ASSERT_TRUE(e.Init(folder1_, folder2_));
  struct Case {
    int entry;  // 0 bDicCommand, 1 bDicImeCommand, 2 bDicUtCommand
    int32_t code;
  };
  const Case cases[] = {{0, 0}, {0, 62}, {0, -1}, {1, 256}, {1, 295}, {2, 512}, {2, 539}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    DICPARAM p{};
    p.nResult = 55;
    DICUTPARAM q{};
    q.nError = 55;
    const DICBOOL r = c.entry == 0 ? e.Cmd(c.code, &p) : c.entry == 1 ? e.Ime(c.code, &p)
                                                                      : e.Ut(c.code, &q);
    EXPECT_FALSE(r);
    EXPECT_EQ(c.entry == 2 ? q.nError : p.nResult, DICERR_BADARG);
    EXPECT_EQ(e.LastError(), DICERR_BADARG);
  }
  // The learning-option sub-type of code 286 must be 0-6.
  DICPARAM p{};
  p.nOldValue = 7;
  p.nResult = 55;
  EXPECT_FALSE(e.Ime(DICIME_LEARNBYOPT, &p));
  EXPECT_EQ(p.nResult, DICERR_BADARG);
}

TEST_F(DicEngineApiTest, EveryCodeAnswersAndTheLastErrorIsTheLastFailure) {
  Engine e;
  MakeSet(e);
  // Zeroed blocks: every handler must refuse or answer without touching what it was not given.
  std::vector<int32_t> codes;
  for (int32_t c = DICCMD_FIRST; c <= DICCMD_LAST; ++c) {
    if (c != DICCMD_TERM && c != DICCMD_INIT) codes.push_back(c);
  }
  for (int32_t c = DICIME_FIRST; c <= DICIME_LAST; ++c) codes.push_back(c);
  for (int32_t c = DICUT_FIRST; c <= DICUT_LAST; ++c) codes.push_back(c);
  for (int32_t code : codes) {
    SCOPED_TRACE(code);
    int32_t reported = -1;
    DICBOOL r;
    if (code >= DICUT_FIRST) {
      DICUTHANDLE h{0, -1, nullptr, nullptr};
      DICUTPARAM p{};
      p.pHandle = &h;
      r = e.Ut(code, &p);
      reported = p.nError;
    } else {
      DICPARAM p{};
      r = code >= DICIME_FIRST ? e.Ime(code, &p) : e.Cmd(code, &p);
      reported = p.nResult;
    }
    if (!r && code != DICCMD_REGISTERWORD) {
      EXPECT_EQ(e.LastError(), reported);
    }
  }
  // A failure is reported as itself, not as whatever an earlier command left behind.
  DICPARAM p{};
  EXPECT_FALSE(e.Cmd(DICCMD_CREATEDIC, &p));
  EXPECT_EQ(p.nResult, DICERR_BADARG);
  std::string existing = sys_;
  p = DICPARAM{};
  p.pRec = const_cast<char*>(existing.c_str());
  EXPECT_FALSE(e.Cmd(DICCMD_CREATEDIC, &p));
  EXPECT_EQ(p.nResult, DICERR_EXISTS);
  EXPECT_EQ(e.LastError(), DICERR_EXISTS);
  int32_t slot_rec[7] = {42};
  p = DICPARAM{};
  p.nValue = 42;
  p.pRec2 = slot_rec;
  EXPECT_FALSE(e.Cmd(DICCMD_SETCURSET, &p));
  EXPECT_EQ(p.nResult, DICERR_BADARG);
  EXPECT_EQ(e.LastError(), DICERR_BADARG);
}

TEST_F(DicEngineApiTest, RegisterSearchDeleteAndTheMergedOrder) {
  Engine e;
  MakeSet(e);
  ASSERT_TRUE(e.Register(kKyou, u"今日"));
  EXPECT_EQ(e.Search(kKyou), Words({u"今日"}));
  ASSERT_TRUE(e.Delete(kKyou, u"今日"));
  EXPECT_EQ(e.Search(kKyou), Words());

  // A word the system dictionary holds is already registered: result 9 (and it becomes the
  // user's, first among the words of its reading).
  int32_t result = 0;
  EXPECT_FALSE(e.Register(kKawa, u"河", &result));
  EXPECT_EQ(result, DICREG_DUPLICATE);
  EXPECT_EQ(e.LastError(), DICERR_DUPLICATE);
  ASSERT_TRUE(e.Register(kKawa, u"皮"));
  // User entries (with their serials, newest first) before the system's remaining words.
  EXPECT_EQ(e.Search(kKawa), Words({u"皮", u"河", u"川"}));

  // A reading of 33 bytes is refused with register result 7.
  EXPECT_FALSE(e.Register(std::string(33, '\xB1'), u"長", &result));
  EXPECT_EQ(result, DICREG_TOOLONG);
  EXPECT_EQ(e.LastError(), DICERR_YOMI_TOOLONG);
}

TEST_F(DicEngineApiTest, LearningMovesTheChoiceFirstAndItStaysFirst) {
  {
    Engine e;
    MakeSet(e);
    ASSERT_EQ(e.Search(kSora), Words({u"空", u"宙", u"天"}));
    const uint32_t id = e.CandId(kSora, u"天");
    ASSERT_NE(id, 0xFFFFFFFFu);
    char16_t hyoki[] = u"天";
    uint8_t attr[16] = {};
    DICCANDREC rec{};
    rec.pYomi = reinterpret_cast<const uint8_t*>(kSora.c_str());
    rec.pHyoki = hyoki;
    rec.nCandId = id;
    rec.pCond = attr;
    DICPARAM p{};
    p.pRec = &rec;
    ASSERT_TRUE(e.Ime(DICIME_LEARNBEGIN, &p));
    ASSERT_TRUE(e.Ime(DICIME_LEARNWORD, &p)) << p.nResult;
    ASSERT_TRUE(e.Ime(DICIME_LEARNEND, &p)) << p.nResult;
    EXPECT_EQ(e.Search(kSora), Words({u"天", u"空", u"宙"}));
    DICPARAM t{};
    ASSERT_TRUE(e.Cmd(DICCMD_TERM, &t));
  }
  Engine again;
  ASSERT_TRUE(again.Init(folder1_, folder2_));
  ASSERT_TRUE(again.OpenSet(0, user_, sys_));
  EXPECT_EQ(again.Search(kSora), Words({u"天", u"空", u"宙"}));
}

TEST_F(DicEngineApiTest, MergedEnumerationDeliversASharedWordOnceAndEndsAt100) {
  Engine e;
  MakeSet(e);
  int32_t result = 0;
  EXPECT_FALSE(e.Register(kKawa, u"河", &result));  // now in both dictionaries
  ASSERT_TRUE(e.Register(kKyou, u"今日"));

  DICUTHANDLE h;
  int32_t err = 0;
  ASSERT_TRUE(OpenSlot(e, &h, 0, DICACCESS_READ, &err)) << err;
  EXPECT_EQ(static_cast<uint32_t>(h.nKind), DICUTK_READSLOT);

  const uint8_t low[] = "!";
  const uint8_t high[] = {0xFF, 0};
  const uint8_t* pos[3] = {low, high, low};
  uint8_t filter[41];
  std::memset(filter, 1, sizeof(filter));
  uint8_t yomi[33] = {};
  char16_t hyoki[65] = {};
  DICWORDKEY word{yomi, hyoki, 0, 0};
  int32_t count = 0;
  std::vector<std::pair<std::string, std::u16string>> got;
  int32_t mode = 0, last_progress = -1;
  for (int step = 0; step < 1000; ++step) {
    DICUTPARAM p{};
    p.pHandle = &h;
    p.pKey = &word;
    p.pRec80 = pos;
    p.pRec84 = filter;
    p.pArg48 = &count;
    p.nArg40 = 7;  // all three word kinds
    p.nArg44 = mode;
    ASSERT_TRUE(e.Ut(DICUT_GETWORDS, &p)) << p.nError;
    ASSERT_GE(p.nProgress, 0);
    ASSERT_LE(p.nProgress, 100);
    last_progress = p.nProgress;
    if (p.nStatus == -1) break;
    if (p.nStatus == 0) {
      got.emplace_back(reinterpret_cast<const char*>(yomi), hyoki);
      mode = 2;
    } else {
      mode = 1;
    }
  }
  EXPECT_EQ(last_progress, 100);
  using P = std::pair<std::string, std::u16string>;
  const std::vector<P> want = {{kKawa, u"河"}, {kKawa, u"川"}, {kKyou, u"今日"},
                               {kSora, u"空"}, {kSora, u"宙"}, {kSora, u"天"}};
  std::vector<P> sorted = got;
  std::sort(sorted.begin(), sorted.end());
  std::vector<P> expected = want;
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(sorted, expected);
  EXPECT_TRUE(CloseHandle(e, &h));
}

TEST_F(DicEngineApiTest, SetsNeedASystemDictionaryAndOldFormatsAreRefused) {
  Engine e;
  MakeSet(e);
  DICPARAM p{};
  EXPECT_FALSE(e.OpenSet(3, user_, "", &p));
  EXPECT_EQ(p.nResult, DICERR_NOSYSDIC);
  int32_t rec[7] = {3};
  DICPARAM q{};
  q.pRec2 = rec;
  q.nFlag = 9;
  ASSERT_TRUE(e.Cmd(DICCMD_ISSETOPEN, &q));
  EXPECT_EQ(q.nFlag, 0);

  // An older-format dictionary goes to the outside converter, which reads none.
  DICUTHANDLE h{0, -1, sys_.c_str(), nullptr};
  DICUTPARAM u{};
  u.pHandle = &h;
  u.nArg40 = 7;
  u.nArg44 = static_cast<int32_t>(DICACCESS_READ);
  EXPECT_FALSE(e.Ut(DICUT_OPENDIC, &u));
  EXPECT_EQ(u.nError, DICERR_BADFORMAT);
  EXPECT_EQ(h.nKind, 0);
  // The handle can be opened again afterwards (the reader was released).
  EXPECT_FALSE(e.Ut(DICUT_OPENDIC, &u));
  EXPECT_EQ(u.nError, DICERR_BADFORMAT);

  // Find on a handle that was never opened is a failure, not a silent success.
  DICUTHANDLE closed{0, -1, nullptr, nullptr};
  DICWORDKEY key{reinterpret_cast<const uint8_t*>(kKawa.c_str()), u"川", -1, 7};
  DICUTPARAM f{};
  f.pHandle = &closed;
  f.pKey = &key;
  EXPECT_FALSE(e.Ut(DICUT_FINDWORD, &f));
}

TEST_F(DicEngineApiTest, TwoProcessesShareTheCacheAndTheSetNames) {
  Engine e;
  MakeSet(e);
  DICPARAM s{};
  s.nFlag = 1;
  ASSERT_TRUE(e.Cmd(DICCMD_SETSHARING, &s));
  // Re-open the slot so its cache is the shared one (code 9 re-attached it already).
  ASSERT_TRUE(e.OpenSet(0, user_, sys_));

  platform::Process child;
  const std::vector<std::u16string> args = {
      u"--dicapi-test-child", u"share", folder1_,
      platform::cp932::ToUtf16(user_), platform::cp932::ToUtf16(sys_)};
  ASSERT_TRUE(platform::Ok(child.Start(platform::ExecutablePath(), args)));
  uint32_t code = 99;
  ASSERT_TRUE(platform::Ok(child.Wait(120000, &code)));
  ASSERT_EQ(code, 0u) << "the child failed at step " << code;

  // The word the child cached is in this process's cache of the same slot.
  char16_t hyoki[65] = {};
  uint8_t cond[16] = {};
  uint8_t attr[16] = {};
  for (int i = 9; i <= 12; ++i) cond[i] = 0xFF;
  DICCANDREC rec{};
  rec.pYomi = reinterpret_cast<const uint8_t*>(kKyou.c_str());
  rec.pHyoki = hyoki;
  rec.pCond = cond;
  rec.pAttr = attr;
  DICCANDDATA data{};
  DICPARAM p{};
  p.pRec = &rec;
  p.pRec2 = &data;
  ASSERT_TRUE(e.Ime(DICIME_REGCACHE_FIRST, &p)) << p.nResult;
  EXPECT_EQ(rec.nStatus, 1);
  EXPECT_EQ(std::u16string(hyoki), u"今日");

  // The set name the child gave slot 0 arrives with DICCMD_RELOADSETS.
  ASSERT_TRUE(e.Cmd(DICCMD_RELOADSETS, &p));
  char16_t name[65] = {};
  int32_t slot[7] = {0};
  DICPARAM g{};
  g.pRec2 = slot;
  g.pBuf = name;
  ASSERT_TRUE(e.Cmd(DICCMD_GETSETNAME, &g));
  EXPECT_EQ(std::u16string(name), u"共有辞書");
}

}  // namespace

// The child: its own engine on the same folders and dictionaries, sharing on; it caches ｷｮｳ/今日
// by learning option 2 and renames slot 0. Exit code 0, or the number of the failed step.
int RunChild(const std::vector<std::string>& args) {
  if (args.size() != 4 || args[0] != "share") return 100;
  const std::u16string folder = platform::cp932::ToUtf16(args[1]);
  const std::string user = args[2], sys = args[3];
  Engine e;
  if (!e.Init(folder, u"")) return 1;
  DICPARAM s{};
  s.nFlag = 1;
  if (!e.Cmd(DICCMD_SETSHARING, &s)) return 2;
  if (!e.OpenSet(0, user, sys)) return 3;
  // Learning option 2 for sub-type 0: the word goes to the registered-word cache only.
  int32_t slot[7] = {0};
  DICPARAM o{};
  o.pRec2 = slot;
  o.nType = 0;
  o.nValue = 2;
  if (!e.Cmd(DICCMD_SETLEARNOPT, &o)) return 4;
  char16_t hyoki[] = u"今日";
  uint8_t attr[16] = {};
  attr[10] = 0x80;  // a noun
  DICCANDREC rec{};
  rec.pYomi = reinterpret_cast<const uint8_t*>(kKyou.c_str());
  rec.pHyoki = hyoki;
  rec.pCond = attr;
  DICPARAM p{};
  p.pRec = &rec;
  p.nOldValue = 0;
  if (!e.Ime(DICIME_LEARNBEGIN, &p)) return 5;
  if (!e.Ime(DICIME_LEARNBYOPT, &p)) return 6;
  if (!e.Ime(DICIME_LEARNEND, &p)) return 7;
  char16_t name[] = u"共有辞書";
  DICPARAM n{};
  n.pRec2 = slot;
  n.pBuf = name;
  if (!e.Cmd(DICCMD_SETSETNAME, &n)) return 8;
  return 0;
}

}  // namespace dicapi_test
