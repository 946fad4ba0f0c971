// Set-level behaviour through the entries: environment commands, the shared block, the merged
// list, registration, learning, comments, utility handles and the state block.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "engine/dictionary/dic_errors.h"
#include "engine/dictionary/dic_item_buf.h"
#include "engine/dictionary/lib/tests/dic_api_support.h"
#include "platform/cp932.h"
#include "platform/file.h"
#include "platform/shared_memory.h"

namespace dicapi_test {
namespace {

using Words = std::vector<std::u16string>;

class DicSetApiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    user_ = dir_.File("user.dic");
    sys_ = dir_.File("sys.dic");
  }
  void Open(Engine& e, const std::vector<Word>& sys_words, const std::vector<Word>& user_words = {},
            const std::vector<std::string>& aux = {}) {
    ASSERT_TRUE(e.Init(dir_.Path(), u""));
    ASSERT_TRUE(MakeDic(e, sys_, false, sys_words));
    ASSERT_TRUE(MakeDic(e, user_, true, user_words));
    ASSERT_TRUE(e.OpenSet(0, user_, sys_, nullptr, aux));
  }
  TempDir dir_;
  std::string user_, sys_;
};

int32_t Cmd(Engine& e, int32_t code, int32_t value, int32_t* old = nullptr, int32_t flag = 0) {
  DICPARAM p{};
  p.nValue = value;
  p.nFlag = flag;
  p.nOldValue = -12345;
  p.nOldFlag = -12345;
  e.Cmd(code, &p);
  // Codes 8, 9, 39, 40, 51 and 52 pass their values at +12 / +16, the others at +32 / +36.
  const bool at12 = code == DICCMD_GETSHARING || code == DICCMD_SETSHARING ||
                    code == DICCMD_GETOPT2 || code == DICCMD_SETOPT2 || code == DICCMD_GETOPT4 ||
                    code == DICCMD_SETOPT4;
  if (old != nullptr) *old = at12 ? p.nOldFlag : p.nOldValue;
  return at12 ? p.nFlag : p.nValue;
}

std::u16string SetName(Engine& e, int slot) {
  char16_t name[65] = u"untouched";
  int32_t rec[7] = {slot};
  DICPARAM p{};
  p.pRec2 = rec;
  p.pBuf = name;
  EXPECT_TRUE(e.Cmd(DICCMD_GETSETNAME, &p));
  return name;
}

void Rename(Engine& e, int slot, const std::u16string& name) {
  int32_t rec[7] = {slot};
  DICPARAM p{};
  p.pRec2 = rec;
  p.pBuf = const_cast<char16_t*>(name.c_str());
  EXPECT_TRUE(e.Cmd(DICCMD_SETSETNAME, &p));
}

TEST_F(DicSetApiTest, EnvironmentCommandsKeepTheirRanges) {
  Engine e;
  ASSERT_TRUE(e.Init(dir_.Path(), u""));
  EXPECT_EQ(SetName(e, 9), u"辞書０");
  EXPECT_EQ(SetName(e, 10), u"untouched");
  EXPECT_EQ(e.SlotCommand(DICCMD_GETLEARNOPT, 0, 0, 6), 3);

  // The slot flag takes 0 or 1 only; anything else changes nothing, not even +36.
  int32_t rec[7] = {0};
  DICPARAM p{};
  p.pRec2 = rec;
  p.nValue = 2;
  p.nOldValue = 77;
  EXPECT_TRUE(e.Cmd(DICCMD_SETSLOTFLAG, &p));
  EXPECT_EQ(p.nOldValue, 77);
  EXPECT_EQ(e.SlotCommand(DICCMD_GETSLOTFLAG, 0), 1);

  // One byte of option word 3, passed in place; the others stay, bits 24-31 clear.
  int32_t old = 0;
  Cmd(e, DICCMD_SETOPT3LO, 0x12);
  Cmd(e, DICCMD_SETOPT3HI, 0x560000);
  Cmd(e, DICCMD_SETOPT3MID, 0x3400, &old);
  EXPECT_EQ(old, 0);
  EXPECT_EQ(Cmd(e, DICCMD_GETOPT3MID, 0), 0x3400);
  EXPECT_EQ(Cmd(e, DICCMD_GETOPT3LO, 0), 0x12);
  EXPECT_EQ(Cmd(e, DICCMD_GETOPT3HI, 0), 0x560000);
  Cmd(e, DICCMD_SETOPT4, 0, nullptr, 5);
  EXPECT_EQ(Cmd(e, DICCMD_GETOPT4, 0), 6);

  // Select 4, make 2 current, restore: 4 again.
  Cmd(e, DICCMD_SELECTSET, 4);
  Cmd(e, DICCMD_SETCURSET, 2);
  DICPARAM r{};
  e.Cmd(DICCMD_RESTORESET, &r);
  EXPECT_EQ(Cmd(e, DICCMD_GETCURSET, 0), 4);

  // A set name longer than its field is cut, not copied past it.
  Rename(e, 1, std::u16string(100, u'名'));
  EXPECT_EQ(SetName(e, 1), std::u16string(64, u'名'));

  // A folder path of 261 characters: FALSE, error 0, both folders cleared.
  const std::u16string long_path(261, u'a');
  const std::u16string second = u"b";
  DICPARAM f{};
  f.pBuf = const_cast<char16_t*>(long_path.c_str());
  f.pBuf2 = const_cast<char16_t*>(second.c_str());
  EXPECT_FALSE(e.Cmd(DICCMD_SETFOLDERS, &f));
  EXPECT_EQ(f.nResult, DICERR_BADARG);
  char16_t f1[300] = u"x", f2[300] = u"y";
  DICPARAM g{};
  g.pBuf = f1;
  g.pBuf2 = f2;
  EXPECT_TRUE(e.Cmd(DICCMD_GETFOLDERS, &g));
  EXPECT_EQ(std::u16string(f1), u"");
  EXPECT_EQ(std::u16string(f2), u"");
}

TEST_F(DicSetApiTest, SharedBlockCarriesSettingsOnlyWhileSharingIsOn) {
  Engine a, b;
  ASSERT_TRUE(a.Init(dir_.Path(), u"x"));
  ASSERT_TRUE(b.Init(dir_.Path(), u"x"));
  Rename(a, 2, u"名前");
  DICPARAM p{};
  EXPECT_TRUE(b.Cmd(DICCMD_RELOADSETS, &p));
  EXPECT_EQ(SetName(b, 2), u"辞書３");  // sharing is off in the block
  int32_t old = -1;
  Cmd(a, DICCMD_SETSHARING, 0, &old, 1);
  EXPECT_EQ(old, 0);
  EXPECT_TRUE(b.Cmd(DICCMD_RELOADSETS, &p));
  EXPECT_EQ(SetName(b, 2), u"名前");
  EXPECT_EQ(Cmd(b, DICCMD_GETSHARING, 0), 1);

  // Without the block the sharing flag stays as it is.
  EXPECT_TRUE(a.Cmd(DICCMD_RELEASESHARED, &p));
  Cmd(a, DICCMD_SETSHARING, 0, &old, 0);
  EXPECT_EQ(old, 1);
  EXPECT_EQ(Cmd(a, DICCMD_GETSHARING, 0), 1);

  // Another process may leave anything in the block: a reload stays within every field.
  platform::SharedMemory raw;
  const std::u16string name = u"SHARE_DATA_OVRASDE_SHARED_DIC" + dir_.Path() + u"x";
  ASSERT_TRUE(platform::Ok(raw.OpenExisting(platform::MapObjectName(name), 17328)));
  auto* bytes = static_cast<uint8_t*>(raw.data());
  std::mt19937 rng(3);
  for (uint32_t i = 0; i < 17328; ++i) bytes[i] = static_cast<uint8_t>(rng() | 1);
  bytes[0] = 1;  // sharing on
  std::memset(bytes + 4, 0x7F, 4);  // a selected slot far out of range
  EXPECT_TRUE(b.Cmd(DICCMD_RELOADSETS, &p));
  for (int s = 0; s < 10; ++s) EXPECT_LE(SetName(b, s).size(), 64u);
  char path[300];
  DICSETPATHS paths{};
  paths.nSlot = 5;
  paths.pszPath[0] = path;
  DICPARAM q{};
  q.pRec2 = &paths;
  EXPECT_TRUE(b.Cmd(DICCMD_GETSETPATHS, &q));
  EXPECT_LE(std::strlen(path), 259u);
  EXPECT_LT(Cmd(b, DICCMD_GETPREVSET, 0), 10);
}

// A user dictionary path longer than a user dictionary path can be (259 bytes) is refused like
// one longer than any path: a set that quietly kept its words in memory instead would lose
// every registration. The slot keeps the set it had.
TEST_F(DicSetApiTest, OverlongUserPathsAreRefusedNotReplacedByMemory) {
  Engine e;
  Open(e, {{kKawa, u"川"}}, {{kSora, u"宙"}});
  struct Case {
    size_t length;
    bool opens;
  } cases[] = {{259, true}, {260, false}, {261, false}};
  std::string kept;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.length);
    // A long name in the test folder (no such file: the set opens its files only when used).
    std::string path = dir_.File("u");
    path.append(c.length - path.size(), 'u');
    DICPARAM p{};
    ASSERT_EQ(e.OpenSet(1, path, sys_, &p), c.opens);
    if (c.opens) {
      kept = path;
    } else {
      EXPECT_EQ(p.nResult, static_cast<int32_t>(DICERR_BADARG));
    }
    // A refused path changes nothing: the slot keeps the set and paths it had.
    char user[300] = {};
    DICSETPATHS paths{};
    paths.nSlot = 1;
    paths.pszPath[0] = user;
    DICPARAM q{};
    q.pRec2 = &paths;
    ASSERT_TRUE(e.Cmd(DICCMD_GETSETPATHS, &q));
    EXPECT_EQ(std::string(user), kept);
  }
  // Slot 0 is untouched by the refusals.
  EXPECT_EQ(e.Search(kSora), Words({u"宙"}));
  EXPECT_FALSE(e.OpenSet(0, std::string(260, 'u'), sys_));
  EXPECT_EQ(e.Search(kSora), Words({u"宙"}));
  EXPECT_TRUE(e.Register(kSora, u"空"));
}

TEST_F(DicSetApiTest, GroupsJoinTheSameWordAcrossDictionaries) {
  const std::string aux1 = dir_.File("aux1.dic"), aux2 = dir_.File("aux2.dic");
  Engine e;
  ASSERT_TRUE(e.Init(dir_.Path(), u""));
  ASSERT_TRUE(MakeDic(e, aux1, false, {{kKawa, u"河"}, {kKawa, u"革"}}));
  ASSERT_TRUE(MakeDic(e, aux2, false, {{kKawa, u"河"}}));
  ASSERT_TRUE(MakeDic(e, sys_, false, {{kKawa, u"川"}, {kKawa, u"河"}}));
  ASSERT_TRUE(MakeDic(e, user_, true, {}));
  ASSERT_TRUE(e.OpenSet(0, user_, sys_, nullptr, {aux1, aux2}));
  // One candidate per word; the system's order first, then what only an auxiliary has.
  EXPECT_EQ(e.Search(kKawa), Words({u"川", u"河", u"革"}));
  // The group of 河 holds three ids; each of them answers with the word.
  const uint32_t leader = e.CandId(kKawa, u"河");
  ASSERT_NE(leader, 0xFFFFFFFFu);
  EXPECT_EQ((leader >> 10) & 0xF, 1u);  // the system dictionary leads
  for (uint32_t dicno : {1u, 2u, 3u}) {
    const uint32_t index = dicno == 2 ? 0 : dicno == 1 ? 1 : 0;
    EXPECT_EQ(e.CandInfo(kKawa, (dicno << 10) | index), u"河") << dicno;
  }
  EXPECT_EQ(e.CheckYomi(kKawa), 1);
  EXPECT_EQ(e.CheckYomi("\xB6"), 2);  // ｶ only begins longer readings
  EXPECT_EQ(e.CheckYomi("\xC5\xB2"), 0);

  // Deleting a system word hides the whole group through a hidden user copy; registering it
  // again brings it back.
  ASSERT_TRUE(e.Delete(kKawa, u"河"));
  EXPECT_EQ(e.Search(kKawa), Words({u"川", u"革"}));
  EXPECT_TRUE(e.Register(kKawa, u"河"));
  EXPECT_EQ(e.Search(kKawa), Words({u"河", u"川", u"革"}));
}

TEST_F(DicSetApiTest, RegistrationLimitsAndFinds) {
  std::vector<Word> many;
  for (int i = 0; i < 512; ++i) {
    std::u16string h = u"語";
    for (char c : std::to_string(i)) h.push_back(static_cast<char16_t>(c));
    many.push_back({kKawa, h});
  }
  Engine e;
  Open(e, {{kKawa, u"川"}}, many);
  int32_t result = 0;
  EXPECT_FALSE(e.Register(kKawa, u"川", &result));
  EXPECT_EQ(result, DICREG_READINGFULL);
  EXPECT_EQ(e.LastError(), DICERR_READINGFULL);

  DICUTHANDLE h;
  int32_t err = 0;
  ASSERT_TRUE(OpenSlot(e, &h, 0, DICACCESS_READWRITE, &err)) << err;
  struct Case {
    std::string yomi;
    std::u16string hyoki;
    int32_t hinshi;
    int32_t result;
  } cases[] = {
      {kKawa, u"川", 1, 0},    // present
      {kKawa, u"川", 14, 3},   // the written form is there, not as that part of speech
      {kKawa, u"皮", 1, 4},    // the written form is not there
      {kSora, u"空", 1, 5},    // no dictionary has the reading
      {kKawa, u"川", -1, 0},   // any part of speech
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.result);
    DICWORDKEY key{reinterpret_cast<const uint8_t*>(c.yomi.c_str()), c.hyoki.c_str(), c.hinshi, 7};
    uint8_t presence[41] = {};
    DICUTPARAM f{};
    f.pHandle = &h;
    f.pKey = &key;
    f.pRec80 = presence;
    ASSERT_TRUE(e.Ut(DICUT_FINDWORD, &f)) << f.nError;
    EXPECT_EQ(f.nStatus, c.result);
    if (c.result == 0) {
      EXPECT_EQ(presence[0], 1);
    }
  }
  // Changing only the kind of a word keeps it and succeeds.
  DICWORDKEY from{reinterpret_cast<const uint8_t*>(kKawa.c_str()), u"語7", 1, 1};
  DICWORDKEY to{reinterpret_cast<const uint8_t*>(kKawa.c_str()), u"語7", 1, 2};
  DICUTPARAM c{};
  c.pHandle = &h;
  c.pKey = &from;
  c.pKey2 = &to;
  EXPECT_TRUE(e.Ut(DICUT_CHANGEWORD, &c)) << c.nError;
  EXPECT_TRUE(CloseHandle(e, &h));
}

TEST_F(DicSetApiTest, LearningOptionsChooseCacheOrDictionary) {
  Engine e;
  Open(e, {{kKawa, u"川"}});
  uint8_t noun[15] = {};
  noun[7] = 1;
  noun[10] = 0x80;
  // Option 3 (the default of sub-type 0): the first commit only caches the word, the second
  // registers it.
  DICPARAM b{};
  ASSERT_TRUE(e.Ime(DICIME_LEARNBEGIN, &b));
  ASSERT_TRUE(e.Learn(DICIME_LEARNBYOPT, kSora, u"宇宙", 0, noun, 0));
  ASSERT_TRUE(e.Ime(DICIME_LEARNEND, &b));
  EXPECT_EQ(e.Cached(kSora), Words({u"宇宙"}));
  EXPECT_EQ(e.Search(kSora), Words());
  ASSERT_TRUE(e.Ime(DICIME_LEARNBEGIN, &b));
  ASSERT_TRUE(e.Learn(DICIME_LEARNBYOPT, kSora, u"宇宙", 0, noun, 0));
  ASSERT_TRUE(e.Ime(DICIME_LEARNEND, &b));
  EXPECT_EQ(e.Cached(kSora), Words());
  EXPECT_EQ(e.Search(kSora), Words({u"宇宙"}));

  // Learning by class with option 3 registers at once.
  ASSERT_TRUE(e.Learn(DICIME_LEARNBYCLASS, kKyou, u"京", 0, noun));
  ASSERT_TRUE(e.Ime(DICIME_LEARNEND, &b));
  EXPECT_EQ(e.Search(kKyou), Words({u"京"}));

  // A reading no dictionary has: the clause and trailer learning change nothing and succeed.
  EXPECT_TRUE(e.Learn(DICIME_LEARNCLAUSE, "\xC5\xB2", u"無い"));
  EXPECT_TRUE(e.Learn(DICIME_LEARNCONN, "\xC5\xB2", u"無い", 0, noun));
  ASSERT_TRUE(e.Ime(DICIME_LEARNEND, &b));

  // With the slot's learning off, the gated codes succeed without work; 293 clears its status.
  int32_t rec[7] = {0};
  DICPARAM off{};
  off.pRec2 = rec;
  off.nValue = 0;
  ASSERT_TRUE(e.Cmd(DICCMD_SETSLOTFLAG, &off));
  const uint32_t id = e.CandId(kKawa, u"川");
  EXPECT_TRUE(e.Learn(DICIME_LEARNWORD, kKawa, u"川", id));
  EXPECT_TRUE(e.Learn(DICIME_LEARNBYOPT, kSora, u"天", 0, noun, 1));
  int32_t status = 5;
  EXPECT_TRUE(e.Learn(DICIME_GETCANDINFOW, kKawa, u"川", id, nullptr, 0, &status));
  EXPECT_EQ(status, 0);
  EXPECT_EQ(e.Search(kSora), Words({u"宇宙"}));
}

TEST_F(DicSetApiTest, CommentsOfSystemWordsGoToUserCopies) {
  Engine e;
  Open(e, {{kKawa, u"川"}, {kKawa, u"河"}});
  DICUTHANDLE h;
  int32_t err = 0;
  ASSERT_TRUE(OpenSlot(e, &h, 0, DICACCESS_READWRITE, &err)) << err;
  DICWORDKEY key{reinterpret_cast<const uint8_t*>(kKawa.c_str()), u"川", 1, 1};
  DICCOMMENTREC c{};
  c.nKind = 0xFF;
  std::u16string text = u"ながれ";
  std::memcpy(c.szText, text.c_str(), (text.size() + 1) * 2);
  auto run = [&](int32_t code, DICCOMMENTREC* rec, int32_t arg40 = 0) {
    DICUTPARAM p{};
    p.pHandle = &h;
    p.pKey = &key;
    p.pRec80 = rec;
    p.nArg40 = arg40;
    const DICBOOL r = e.Ut(code, &p);
    return std::make_pair(r, r ? p.nStatus : p.nError);
  };
  EXPECT_EQ(run(DICUT_SETCOMMENT, &c), std::make_pair(1, 0));
  EXPECT_EQ(run(DICUT_SETCOMMENT, &c).second, DICERR_DUPLICATE);
  DICCOMMENTREC got{};
  EXPECT_EQ(run(DICUT_GETCOMMENT, &got), std::make_pair(1, 0));
  EXPECT_EQ(std::u16string(got.szText), text);
  EXPECT_EQ(run(DICUT_GETCOMMENT, &got, 1), std::make_pair(1, 1));  // no more
  // 河 exists only in the system dictionary: its comment cannot be removed.
  key.pHyoki = u"河";
  EXPECT_EQ(run(DICUT_DELCOMMENT, &c), std::make_pair(0, static_cast<int32_t>(DICERR_READONLYWORD)));
  key.pHyoki = u"川";
  EXPECT_EQ(run(DICUT_DELCOMMENT, &c), std::make_pair(1, 0));
  EXPECT_TRUE(CloseHandle(e, &h));
}

TEST_F(DicSetApiTest, UtilityHandlesOpenASlotOncePerDirection) {
  Engine e;
  Open(e, {{kKawa, u"川"}});
  auto open = [&](DICUTHANDLE* h, uint32_t access) {
    DICUTPARAM p{};
    p.pHandle = h;
    p.nArg44 = static_cast<int32_t>(access);
    const DICBOOL r = e.Ut(DICUT_OPENDIC, &p);
    return r ? 0 : p.nError;
  };
  DICUTHANDLE r1{0, 0, nullptr, nullptr}, r2{0, 0, nullptr, nullptr}, w1{0, 0, nullptr, nullptr};
  EXPECT_EQ(open(&r1, DICACCESS_READ), 0);
  EXPECT_EQ(open(&r2, DICACCESS_READ), static_cast<int32_t>(DICERR_INUSE));
  EXPECT_EQ(open(&w1, DICACCESS_READWRITE), 0);
  for (DICUTHANDLE* h : {&r1, &w1}) {
    EXPECT_TRUE(CloseHandle(e, h));
    EXPECT_EQ(h->nKind, 0);
  }
  EXPECT_EQ(open(&r2, DICACCESS_READ), 0);
  EXPECT_TRUE(CloseHandle(e, &r2));
}

TEST_F(DicSetApiTest, LearnedRingSurvivesAndAMissingFileIsAFailure) {
  const uint8_t text[] = "\xB1\xB2\xB3";
  {
    Engine e;
    Open(e, {{kKawa, u"川"}});
    DICCHECKREC rec{};
    DICPARAM p{};
    p.pBuf2 = &rec;
    ASSERT_TRUE(e.Ime(DICIME_GETSTATEBLOCK, &p)) << p.nResult;
    rec.pText = text;
    rec.nLength = 3;
    rec.nRing = 1;
    DICPARAM b{};
    ASSERT_TRUE(e.Ime(DICIME_LEARNBEGIN, &b));
    ASSERT_TRUE(e.Ime(DICIME_PUTSTATEBLOCK, &p));
    ASSERT_TRUE(e.Ime(DICIME_LEARNEND, &b)) << b.nResult;
  }
  Engine e;
  ASSERT_TRUE(e.Init(dir_.Path(), u""));
  ASSERT_TRUE(e.OpenSet(0, user_, sys_));
  DICCHECKREC rec{};
  DICPARAM p{};
  p.pBuf2 = &rec;
  ASSERT_TRUE(e.Ime(DICIME_GETSTATEBLOCK, &p)) << p.nResult;
  rec.pText = text;
  rec.nLength = 3;
  ASSERT_TRUE(e.Ime(DICIME_STATEOP3, &p));
  EXPECT_EQ(rec.nRing, 1);

  // The user dictionary has gone: its state block cannot be read, and the command says so.
  ASSERT_TRUE(platform::Ok(platform::DeleteFile(platform::cp932::ToUtf16(user_))));
  DICPARAM q{};
  q.pBuf2 = &rec;
  EXPECT_FALSE(e.Ime(DICIME_GETSTATEBLOCK, &q));
  EXPECT_EQ(q.nResult, DICERR_NOTFOUND);
}

// The readings an enumeration of the slot delivers, in order (flags: kinds and direction).
std::vector<std::string> Readings(Engine& e, int32_t flags) {
  DICUTHANDLE h;
  EXPECT_TRUE(OpenSlot(e, &h, 0, DICACCESS_READ));
  const uint8_t low[] = "!";
  const uint8_t high[] = {0xFF, 0};
  const uint8_t* pos[3] = {low, high, (flags & 8) != 0 ? high : low};
  uint8_t filter[41];
  std::memset(filter, 1, sizeof(filter));
  uint8_t yomi[33] = {};
  char16_t hyoki[65] = {};
  DICWORDKEY word{yomi, hyoki, 0, 0};
  std::vector<std::string> out;
  int32_t mode = 0;
  for (int step = 0; step < 1000; ++step) {
    DICUTPARAM p{};
    p.pHandle = &h;
    p.pKey = &word;
    p.pRec80 = pos;
    p.pRec84 = filter;
    p.nArg40 = flags;
    p.nArg44 = mode;
    EXPECT_TRUE(e.Ut(DICUT_GETWORDS, &p)) << p.nError;
    if (p.nStatus == -1) {
      EXPECT_EQ(p.nProgress, 100);
      break;
    }
    if (p.nStatus == 0) {
      const std::string y(reinterpret_cast<const char*>(yomi));
      if (out.empty() || out.back() != y) out.push_back(y);
      mode = 2;
    } else {
      mode = 1;
    }
  }
  CloseHandle(e, &h);
  return out;
}

TEST_F(DicSetApiTest, EnumerationRunsBothWaysAndFiltersByKind) {
  Engine e;
  Open(e, {{kKawa, u"川"}, {kSora, u"空"}, {kKyou, u"京"}}, {{"\xB1", u"亜"}});
  const std::vector<std::string> forward = Readings(e, 7);
  EXPECT_EQ(forward, (std::vector<std::string>{"\xB1", kKawa, kKyou, kSora}));
  std::vector<std::string> backward = Readings(e, 7 | 8);
  std::reverse(backward.begin(), backward.end());
  EXPECT_EQ(backward, forward);
  // Kind 2 words only: none of these.
  EXPECT_EQ(Readings(e, 2), std::vector<std::string>());
}

TEST_F(DicSetApiTest, ExamplesWordPairsAndCleanUpThroughASlot) {
  Engine e;
  Open(e, {{kKawa, u"川"}, {kSora, u"空"}});
  DICUTHANDLE w;
  ASSERT_TRUE(OpenSlot(e, &w, 0, DICACCESS_READWRITE));
  DICWORDKEY k1{reinterpret_cast<const uint8_t*>(kKawa.c_str()), u"川", 1, 1};
  DICWORDKEY k2{reinterpret_cast<const uint8_t*>(kSora.c_str()), u"空", 1, 1};
  uint8_t data[3] = {1, 2, 3}, extra[3] = {4, 5, 6};
  DICUTPARAM a{};
  a.pHandle = &w;
  a.pKey = &k1;
  a.pKey2 = &k2;
  a.pRec80 = data;
  a.pRec84 = extra;
  ASSERT_TRUE(e.Ut(DICUT_ADDYOREI, &a)) << a.nError;
  ASSERT_TRUE(CloseHandle(e, &w));

  auto examples = [&]() {
    DICUTHANDLE r;
    EXPECT_TRUE(OpenSlot(e, &r, 0, DICACCESS_READ));
    const uint8_t* pos[3] = {};
    uint8_t y1[33] = {}, y2[33] = {};
    char16_t h1[65] = {}, h2[65] = {};
    DICWORDKEY o1{y1, h1, 0, 0}, o2{y2, h2, 0, 0};
    uint8_t d[3] = {}, x[3] = {};
    std::vector<std::u16string> got;
    for (int32_t mode = 0, step = 0; step < 100; ++step, mode = 1) {
      DICUTPARAM p{};
      p.pHandle = &r;
      p.pKey = &o1;
      p.pKey2 = &o2;
      p.pRec80 = pos;
      p.pRec84 = d;
      p.pRec88 = x;
      p.nArg40 = mode;
      EXPECT_TRUE(e.Ut(DICUT_GETYOREI, &p)) << p.nError;
      if (p.nStatus == -1) break;
      if (p.nStatus != 0) continue;
      got.push_back(std::u16string(h1) + u"+" + h2);
      // The pair is stored in its own order; the data travels with its word, the extra bytes
      // with the example.
      EXPECT_EQ(x[0] + x[1] + x[2], 15);
    }
    CloseHandle(e, &r);
    return got;
  };
  const std::vector<std::u16string> got = examples();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_TRUE(got[0] == u"川+空" || got[0] == u"空+川") << got.size();

  ASSERT_TRUE(OpenSlot(e, &w, 0, DICACCESS_READWRITE));
  a.pHandle = &w;
  ASSERT_TRUE(e.Ut(DICUT_DELYOREI, &a)) << a.nError;
  // A learned word pair, and what the reading's learning information says afterwards.
  DICUTPARAM lp{};
  lp.pHandle = &w;
  lp.pKey = &k1;
  lp.pKey2 = &k2;
  lp.pRec80 = data;
  ASSERT_TRUE(e.Ut(DICUT_LEARNPAIRADD, &lp)) << lp.nError;
  DICUTPARAM gi{};
  gi.pHandle = &w;
  gi.pKey = &k1;
  ASSERT_TRUE(e.Ut(DICUT_LEARNPAIRGET, &gi)) << gi.nError;
  EXPECT_EQ(gi.nStatus, 0);
  EXPECT_EQ(gi.nArg40, 1);
  // Clean-up steps on the user dictionary of the slot: each moves on to the next block (a new
  // user dictionary has hundreds of them, so a few steps stand for the walk).
  int32_t block = -1;
  for (int steps = 0; steps < 3; ++steps) {
    DICUTPARAM c{};
    c.pHandle = &w;
    c.nArg40 = block;
    ASSERT_TRUE(e.Ut(DICUT_CLEANUPSCAN, &c)) << c.nError;
    ASSERT_EQ(c.nStatus, 1);
    EXPECT_NE(c.nArg44, block);
    block = c.nArg44;
  }
  ASSERT_TRUE(CloseHandle(e, &w));
  EXPECT_EQ(examples().size(), 0u);
  EXPECT_EQ(e.Search(kKawa), Words({u"川"}));
  EXPECT_EQ(e.Search(kSora), Words({u"空"}));
}

TEST_F(DicSetApiTest, CleanUpOfATargetFileRunsToItsEnd) {
  Engine e;
  ASSERT_TRUE(e.Init(dir_.Path(), u""));
  ASSERT_TRUE(MakeDic(e, sys_, false, {{kKawa, u"川"}, {kSora, u"空"}, {kKyou, u"京"}}));
  DICUTHANDLE h{0, -1, sys_.c_str(), nullptr};
  DICUTPARAM o{};
  o.pHandle = &h;
  o.nArg40 = 13;
  o.nArg44 = static_cast<int32_t>(DICACCESS_READWRITE);
  ASSERT_TRUE(e.Ut(DICUT_OPENDIC, &o)) << o.nError;
  for (int32_t code : {DICUT_CLEANUPSCAN, DICUT_CLEANUPWRITE}) {
    int32_t block = -1;
    int steps = 0;
    for (; steps < 100; ++steps) {
      DICUTPARAM c{};
      c.pHandle = &h;
      c.nArg40 = block;
      ASSERT_TRUE(e.Ut(code, &c)) << code << " " << c.nError;
      if (c.nStatus == 0) break;
      block = c.nArg44;
    }
    EXPECT_LT(steps, 100) << code;
  }
  ASSERT_TRUE(CloseHandle(e, &h));
  ASSERT_TRUE(MakeDic(e, user_, true, {}));
  ASSERT_TRUE(e.OpenSet(0, user_, sys_));
  EXPECT_EQ(e.Search(kKyou), Words({u"京"}));
}

TEST_F(DicSetApiTest, CandidateQueryReturnsTheWordsCommentLines) {
  Engine e;
  Open(e, {{kKawa, u"川"}, {kKawa, u"河"}});
  DICUTHANDLE w;
  ASSERT_TRUE(OpenSlot(e, &w, 0, DICACCESS_READWRITE));
  DICWORDKEY key{reinterpret_cast<const uint8_t*>(kKawa.c_str()), u"河", 1, 1};
  DICCOMMENTREC c{};
  c.nKind = 0xFF;
  std::memcpy(c.szText, u"かわ", 6);
  DICUTPARAM p{};
  p.pHandle = &w;
  p.pKey = &key;
  p.pRec80 = &c;
  ASSERT_TRUE(e.Ut(DICUT_SETCOMMENT, &p)) << p.nError;
  ASSERT_TRUE(CloseHandle(e, &w));

  for (const std::u16string& word : {std::u16string(u"河"), std::u16string(u"川")}) {
    SCOPED_TRACE(platform::cp932::FromUtf16(word));
    const uint32_t id = e.CandId(kKawa, word);
    ASSERT_NE(id, 0xFFFFFFFFu);
    char16_t hyoki[65] = {};
    uint8_t cond[16] = {};
    cond[10] = 0x80;
    DICCANDREC rec{};
    rec.pYomi = reinterpret_cast<const uint8_t*>(kKawa.c_str());
    rec.pHyoki = hyoki;
    rec.nCandId = id;
    rec.pCond = cond;
    DICNOTEREC note{};
    DICPARAM q{};
    q.pRec = &rec;
    q.pBuf2 = &note;
    q.nOldFlag = 1;
    ASSERT_TRUE(e.Ime(DICIME_CANDQUERY, &q)) << q.nResult;
    if (word == u"河") {
      EXPECT_EQ(rec.nStatus, 1);
      EXPECT_EQ(std::u16string(note.szText), u"かわ");
      ASSERT_TRUE(e.Ime(DICIME_CANDQUERYNEXT, &q));
    }
    EXPECT_EQ(rec.nStatus, 0);
  }
}

TEST_F(DicSetApiTest, ReplacedDictionaryIsNoticedOnceAndReadAfresh) {
  Engine e;
  Open(e, {{kKawa, u"川"}});
  EXPECT_EQ(e.Search(kKawa), Words({u"川"}));
  DICPARAM p{};
  ASSERT_TRUE(e.Cmd(DICCMD_CHECKCURSET, &p));
  EXPECT_EQ(p.nFlag, 1);
  // Another program writes a new system dictionary in its place.
  Engine other;
  ASSERT_TRUE(other.Init(dir_.Path(), u"o"));
  DICPARAM close{};
  ASSERT_TRUE(e.Cmd(DICCMD_CLOSECURSET, &close));
  ASSERT_TRUE(platform::Ok(platform::DeleteFile(platform::cp932::ToUtf16(sys_))));
  ASSERT_TRUE(MakeDic(other, sys_, false, {{kKawa, u"革"}, {kKawa, u"皮"}}));
  ASSERT_TRUE(e.Cmd(DICCMD_CHECKCURSET, &p));
  EXPECT_EQ(p.nFlag, 0);
  ASSERT_TRUE(e.Cmd(DICCMD_CHECKCURSET, &p));
  EXPECT_EQ(p.nFlag, 1);
  EXPECT_EQ(e.Search(kKawa), Words({u"革", u"皮"}));
}

TEST_F(DicSetApiTest, ChangeWordMovesTheWordAndItsComment) {
  Engine e;
  Open(e, {{kKawa, u"川"}});
  ASSERT_TRUE(e.Register(kKawa, u"皮"));
  DICUTHANDLE w;
  ASSERT_TRUE(OpenSlot(e, &w, 0, DICACCESS_READWRITE));
  DICCOMMENTREC c{};
  c.nKind = 0xFF;
  std::memcpy(c.szText, u"けがわ", 8);
  DICWORDKEY skin{reinterpret_cast<const uint8_t*>(kKawa.c_str()), u"皮", 1, 1};
  DICUTPARAM sc{};
  sc.pHandle = &w;
  sc.pKey = &skin;
  sc.pRec80 = &c;
  ASSERT_TRUE(e.Ut(DICUT_SETCOMMENT, &sc)) << sc.nError;
  // Same reading, another written form.
  DICWORDKEY leather{reinterpret_cast<const uint8_t*>(kKawa.c_str()), u"革", 1, 1};
  DICUTPARAM ch{};
  ch.pHandle = &w;
  ch.pKey = &skin;
  ch.pKey2 = &leather;
  ASSERT_TRUE(e.Ut(DICUT_CHANGEWORD, &ch)) << ch.nError;
  // Another reading: the word moves with its comment.
  DICWORDKEY moved{reinterpret_cast<const uint8_t*>(kSora.c_str()), u"革", 1, 1};
  ch.pKey = &leather;
  ch.pKey2 = &moved;
  ASSERT_TRUE(e.Ut(DICUT_CHANGEWORD, &ch)) << ch.nError;
  // Changing a word into itself is refused as a duplicate.
  ch.pKey = &moved;
  EXPECT_FALSE(e.Ut(DICUT_CHANGEWORD, &ch));
  EXPECT_EQ(ch.nError, DICERR_DUPLICATE);
  DICCOMMENTREC got{};
  DICUTPARAM gc{};
  gc.pHandle = &w;
  gc.pKey = &moved;
  gc.pRec80 = &got;
  ASSERT_TRUE(e.Ut(DICUT_GETCOMMENT, &gc)) << gc.nError;
  EXPECT_EQ(gc.nStatus, 0);
  EXPECT_EQ(std::u16string(got.szText), u"けがわ");
  ASSERT_TRUE(CloseHandle(e, &w));
  EXPECT_EQ(e.Search(kKawa), Words({u"川"}));
  EXPECT_EQ(e.Search(kSora), Words({u"革"}));
}

}  // namespace
}  // namespace dicapi_test

namespace dicapi_test {
namespace {

// The relation data of a word, as the system dictionary's builder attaches it to a word of the
// file being built, and as a conversion-time search hands it back.
TEST_F(DicSetApiTest, WordDataOfABuiltDictionaryReachesTheSearch) {
  Engine e;
  ASSERT_TRUE(e.Init(dir_.Path(), u""));
  ASSERT_TRUE(MakeDic(e, sys_, false, {{kKawa, u"川"}, {kKawa, u"皮"}, {kSora, u"空"}}));
  ASSERT_TRUE(MakeDic(e, user_, true, {}));
  DICUTHANDLE h{0, -1, sys_.c_str(), nullptr};
  DICUTPARAM o{};
  o.pHandle = &h;
  o.nArg40 = 13;
  o.nArg44 = static_cast<int32_t>(DICACCESS_READWRITE);
  ASSERT_TRUE(e.Ut(DICUT_OPENDIC, &o)) << o.nError;
  const uint8_t codes[] = {20, 1, 27, 2};
  const uint8_t extra[] = {0, 0, 0, 3, 12, 1};
  const uint8_t grammar[] = {0x00, 0x20, 1, 22, 255, 0, 0, 0, 0x04, 0, 0};
  DICWORDKEY kawa{reinterpret_cast<const uint8_t*>(kKawa.c_str()), u"川", 1, 1};
  DICWORDKEY sora{reinterpret_cast<const uint8_t*>(kSora.c_str()), u"空", 1, 1};
  auto set = [&](DICWORDKEY* key, const DICWORDDATA& d, int32_t* err) {
    DICUTPARAM p{};
    p.pHandle = &h;
    p.pKey = key;
    p.pRec80 = const_cast<DICWORDDATA*>(&d);
    const DICBOOL r = e.Ut(DICUT_SETWORDDATA, &p);
    *err = p.nError;
    return r;
  };
  int32_t err = 0;
  // A partner word first: the grammar block set later must keep it.
  DICUTPARAM a{};
  a.pHandle = &h;
  a.pKey = &kawa;
  a.pKey2 = &sora;
  uint8_t d3[3] = {0x40, 0, 0}, x3[3] = {0x40, 0, 0};
  a.pRec80 = d3;
  a.pRec84 = x3;
  ASSERT_TRUE(e.Ut(DICUT_ADDYOREI, &a)) << a.nError;
  EXPECT_TRUE(set(&kawa, DICWORDDATA{codes, 4, extra, 6, grammar, sizeof(grammar)}, &err)) << err;
  // The pair is stored on the word its order puts first (空 here); its grammar block goes in
  // front of the partner word.
  EXPECT_TRUE(set(&sora, DICWORDDATA{nullptr, 0, nullptr, 0, grammar, sizeof(grammar)}, &err)) << err;
  // Malformed lengths are refused and leave the word as it was.
  EXPECT_FALSE(set(&kawa, DICWORDDATA{codes, 3, nullptr, 0, nullptr, 0}, &err));
  EXPECT_EQ(err, DICERR_BADARG);
  EXPECT_FALSE(set(&kawa, DICWORDDATA{nullptr, 0, extra, 4, nullptr, 0}, &err));
  EXPECT_EQ(err, DICERR_BADARG);
  EXPECT_FALSE(set(&kawa, DICWORDDATA{nullptr, 0, nullptr, 0, grammar, 5000}, &err));
  EXPECT_EQ(err, DICERR_BADARG);
  DICWORDKEY missing{reinterpret_cast<const uint8_t*>(kKawa.c_str()), u"河", 1, 1};
  EXPECT_FALSE(set(&missing, DICWORDDATA{codes, 2, nullptr, 0, nullptr, 0}, &err));
  EXPECT_EQ(err, DICERR_NOWORD);
  DICUTPARAM c{};
  c.pHandle = &h;
  ASSERT_TRUE(e.Ut(DICUT_CLOSEDIC, &c)) << c.nError;

  ASSERT_TRUE(e.OpenSet(0, user_, sys_));
  // A set's words never take word data: they are the user's.
  DICUTHANDLE w;
  ASSERT_TRUE(OpenSlot(e, &w, 0, DICACCESS_READWRITE));
  DICUTPARAM q{};
  q.pHandle = &w;
  q.pKey = &kawa;
  DICWORDDATA dd{codes, 2, nullptr, 0, nullptr, 0};
  q.pRec80 = &dd;
  EXPECT_FALSE(e.Ut(DICUT_SETWORDDATA, &q));
  EXPECT_EQ(q.nError, DICERR_BADARG);
  CloseHandle(e, &w);

  uint8_t cond[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}, attr[16] = {};
  char16_t hyoki[66] = {};
  uint8_t b1[12] = {}, b2[18] = {}, area[512] = {};
  DICCANDDATA data{};
  DICITEMVIEW view{};
  // Looks the written form up among the candidates of the reading; false when absent.
  auto find = [&](const std::string& yomi, const std::u16string& want) {
    DICCANDREC rec{};
    rec.pYomi = reinterpret_cast<const uint8_t*>(yomi.c_str());
    rec.pHyoki = hyoki;
    rec.pCond = cond;
    rec.pAttr = attr;
    for (int i = 0; i < 4; ++i) {
      data = DICCANDDATA{b1, 12, b2, 18};
      view = DICITEMVIEW{area, sizeof(area), 0, 0};
      DICPARAM p{};
      p.pRec = &rec;
      p.pRec2 = &data;
      p.pRec3 = &view;
      if (!e.Ime(i ? DICIME_SEARCHEXNEXT : DICIME_SEARCHEX, &p) || rec.nStatus != 1) return false;
      if (std::u16string(hyoki) == want) return true;
    }
    return false;
  };
  ASSERT_TRUE(find(kKawa, u"川"));
  ASSERT_EQ(data.nLen1, 4u);
  EXPECT_EQ(std::memcmp(b1, codes, 4), 0);
  ASSERT_EQ(data.nLen2, 6u);
  EXPECT_EQ(std::memcmp(b2, extra, 6), 0);
  ASSERT_EQ(view.nPart1, sizeof(grammar));
  EXPECT_EQ(std::memcmp(area, grammar, sizeof(grammar)), 0);
  ASSERT_TRUE(find(kKawa, u"皮"));
  EXPECT_EQ(data.nLen1, 0u);
  EXPECT_EQ(view.nPart1 + view.nPart2, 0u);
  ASSERT_TRUE(find(kSora, u"空"));
  EXPECT_EQ(view.nPart1, sizeof(grammar));
  ASSERT_GT(view.nPart2, 2u);
  EXPECT_EQ(area[view.nPart1], 0x80);  // the partner words' group
}

}  // namespace
}  // namespace dicapi_test
