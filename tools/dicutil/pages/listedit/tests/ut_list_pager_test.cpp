/*
 * Runs the list pager against the real engine on a new user dictionary for each test. SetUp writes
 * the settings, opens the engines and points the target at the dictionary; Add then stores words
 * through engine requests. A test starts with BeginSearch, and each Read opens the target, lets
 * the pager fetch one page and closes it again. bNextPage and bPrevPage return true when the cache
 * could supply the page and false when a Read has to follow. The expected rows are slices of the
 * stored word vector, so its order must match the engine's order wherever it is compared directly.
 */
#include "tools/dicutil/pages/listedit/ut_list_pager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/dicutil/tests/conn_test_util.h"
#include "tools/dicutil/ut_request.h"
#include "tools/dicutil/ut_settings.h"

namespace ovra::dicutil {
namespace {

using conn_test::Yomi;

// Thirty half-width kana in the engine's reading order.
const char* const kKana[] = {"ｱ", "ｲ", "ｳ", "ｴ", "ｵ", "ｶ", "ｷ", "ｸ", "ｹ", "ｺ",
                             "ｻ", "ｼ", "ｽ", "ｾ", "ｿ", "ﾀ", "ﾁ", "ﾂ", "ﾃ", "ﾄ",
                             "ﾅ", "ﾆ", "ﾇ", "ﾈ", "ﾉ", "ﾊ", "ﾋ", "ﾌ", "ﾍ", "ﾎ"};

// Writes n in full-width digits behind the stem by offsetting each ASCII digit from '０': stem 語
// with 12 gives 語１２. The different numbers keep words of the same reading distinct.
std::u16string Numbered(const char16_t* stem, int n) {
  std::u16string s = stem;
  for (char c : std::to_string(n)) s += static_cast<char16_t>(u'０' + (c - '0'));
  return s;
}

class ListPagerTest : public conn_test::ConnTest {
 protected:
  void SetUp() override {
    ConnTest::SetUp();
    dicPath_ = conn_test::WinPath(dir_.File("user.dic"));
    ASSERT_TRUE(conn_test::CreateUserDic(dicPath_));
    settings_ = File("ovra13w.ini");
    conn_test::WriteSettings(settings_, u"OVRA13", u"5.00", nullptr, {});
    // The settings file has to be written and registered here before bLoadSetTables and
    // bOpenEngines run, because the session is set up from these paths.
    UtSettingsFiles().path[0] = settings_;
    UtSetEnvFile(settings_, true);
    ASSERT_TRUE(Session()->bLoadSetTables());
    ASSERT_TRUE(Session()->bOpenEngines(UTIMEOPTIONS{}));
    engine_ = &Session()->Engine(13);
    ASSERT_EQ(target_.nSetDicPath(dicPath_, 13), 1);
    int32_t error = 0;
    ASSERT_EQ(target_.nCheckVersion(1, &error, false), 0) << error;
  }
  void TearDown() override {
    // Takes back the UtSetEnvFile of SetUp before the base class cleans up, so the next test does
    // not start with this test's settings file.
    UtSetEnvFile(u"", false);
    ConnTest::TearDown();
  }

  void Add(const std::vector<UtListWord>& words) {
    int32_t error = 0;
    // Access mode 2 together with nEndAccess(..., true) brackets a change; Read uses 0 and false
    // for looking only.
    ASSERT_EQ(target_.nBeginAccess(2, &error, engine_), 0) << error;
    for (const UtListWord& word : words) {
      // UtRequest() is one shared buffer, so the lock is held from filling word1 until the command
      // has returned. It is released after every word.
      CUtRequestGuard guard(UtRequestLock());
      UTWORDBUF& w = UtRequest().word1;
      // copy() writes no terminator, so the buffer is zeroed first; otherwise a short word would
      // keep the tail of a longer one before it.
      w = UTWORDBUF{};
      word.yomi.copy(w.szYomi, word.yomi.size());
      word.hyoki.copy(w.szHyoki, word.hyoki.size());
      w.nHinshi = word.hinshi;
      w.nKind = word.kind;
      int32_t msg = 0;
      ASSERT_EQ(nUtDicCommand(UTREQ_ADDWORD, &msg, engine_), 0) << msg;
    }
    target_.nEndAccess(&error, engine_, true);
  }

  // The worker's part of a read: the target is open only while a page is read.
  int Read() {
    int32_t error = 0;
    // EXPECT rather than ASSERT, since gtest's ASSERT macros return without a value and cannot be
    // used in a function that returns int.
    EXPECT_EQ(target_.nBeginAccess(0, &error, engine_), 0) << error;
    const int end = pager_.nRead(engine_);
    target_.nEndAccess(&error, engine_, false);
    return end;
  }

  static UtListWord W(const char* kana, const std::u16string& hyoki) {
    UtListWord w;
    w.yomi = Yomi(kana);
    w.hyoki = hyoki;
    w.hinshi = 1;
    w.kind = 2;
    return w;
  }

  // Word i has reading kKana[i] and written form number i + 1, so a vector index is also the
  // position in the list: index 5 is ｶ with 語６.
  std::vector<UtListWord> ThirtyWords() {
    std::vector<UtListWord> words;
    for (int i = 0; i < 30; ++i) words.push_back(W(kKana[i], Numbered(u"語", i + 1)));
    return words;
  }

  // The end is cut at the vector's size, so Slice(words, 24, 12) would give the last 6 of 30. The
  // start is not cut: from must not exceed v.size().
  static std::vector<UtListWord> Slice(const std::vector<UtListWord>& v, size_t from, size_t n) {
    return std::vector<UtListWord>(v.begin() + from, v.begin() + std::min(v.size(), from + n));
  }

  std::u16string dicPath_, settings_;
  // Borrowed from the session, which owns the engine.
  CDicEngine* engine_ = nullptr;
  CUtTargetDic target_;
  CUtListPager pager_;
};

TEST_F(ListPagerTest, PagesForwardThenBackFromTheCache) {
  const std::vector<UtListWord> words = ThirtyWords();
  Add(words);
  pager_.BeginSearch("");
  EXPECT_EQ(Read(), kUtListPageDone);
  EXPECT_EQ(pager_.Rows(), Slice(words, 0, 12));

  // False means the cache has nothing after this page; the pager now stands ready for a Read that
  // continues forward.
  EXPECT_FALSE(pager_.bNextPage());
  EXPECT_EQ(Read(), kUtListPageDone);
  EXPECT_EQ(pager_.Rows(), Slice(words, 12, 12));

  EXPECT_FALSE(pager_.bNextPage());
  EXPECT_EQ(Read(), kUtListAtEnd);  // the page shows "検索を終了しました"; 次を検索 is disabled
  // 30 words make pages of 12, 12 and 6, and the short third page is the one that reports the end.
  EXPECT_EQ(pager_.Rows(), Slice(words, 24, 6));

  // Taken after the last read, when all 30 words have been fetched; the steps below must leave the
  // counter unchanged.
  const int64_t requests = pager_.nRequests();
  EXPECT_TRUE(pager_.bPrevPage());
  EXPECT_EQ(pager_.Rows(), Slice(words, 12, 12));
  EXPECT_TRUE(pager_.bPrevPage());
  EXPECT_EQ(pager_.Rows(), Slice(words, 0, 12));
  EXPECT_TRUE(pager_.bNextPage());
  EXPECT_EQ(pager_.Rows(), Slice(words, 12, 12));
  EXPECT_EQ(pager_.nRequests(), requests);  // paging inside the cache sends nothing
}

TEST_F(ListPagerTest, StartReadingAndFilterSelectTheFirstPage) {
  const std::vector<UtListWord> words = ThirtyWords();
  Add(words);
  // first is the index of the start reading in the thirty words and count the rows expected from
  // there: ﾅ is index 20, which leaves 10 words, fewer than a page, so the read reports the end.
  struct Case {
    const char* start;
    int kinds;
    size_t first, count;
    int end;
  } cases[] = {
      {"ｶ", 7, 5, 12, kUtListPageDone},
      {"ﾅ", 7, 20, 10, kUtListAtEnd},
      {"ﾎ", 7, 29, 1, kUtListAtEnd},
      {"", 1, 0, 0, kUtListAtEnd},  // system words only: a user dictionary holds none
  };
  for (const Case& c : cases) {
    pager_.SetFilter(c.kinds, nullptr, false);
    // An empty start means the head of the dictionary and is passed on as it is, without going
    // through Yomi.
    pager_.BeginSearch(c.start[0] != 0 ? Yomi(c.start) : "");
    EXPECT_EQ(Read(), c.end) << c.start;
    EXPECT_EQ(pager_.Rows(), Slice(words, c.first, c.count)) << c.start;
  }
}

TEST_F(ListPagerTest, BackwardReadingGivesEachWordOnceInOrder) {
  // One reading with more words than the cache could take in one run, between others.
  std::vector<UtListWord> words;
  for (int i = 0; i < 5; ++i) words.push_back(W(kKana[i], Numbered(u"前", i)));
  for (int i = 0; i < 130; ++i) words.push_back(W("ｶ", Numbered(u"蚊", i)));
  for (int i = 10; i < 14; ++i) words.push_back(W(kKana[i], Numbered(u"後", i)));
  Add(words);

  // The engine's own order of the words of one reading decides the expectation.
  pager_.BeginSearch("");
  std::vector<UtListWord> forward;
  // Collects the whole list page by page. The ASSERT on bNextPage also proves that no page is
  // silently served twice from the cache.
  for (int end = Read();; end = Read()) {
    for (const UtListWord& w : pager_.Rows()) forward.push_back(w);
    if (end != kUtListPageDone) break;
    ASSERT_FALSE(pager_.bNextPage());
  }
  ASSERT_EQ(forward.size(), words.size());

  // Starting at ｻ, only the 4 words of the last group remain, so the first page is short and 135
  // words lie before it.
  pager_.BeginSearch(Yomi("ｻ"));
  ASSERT_EQ(Read(), kUtListAtEnd);
  std::vector<UtListWord> backward = pager_.Rows();
  ASSERT_EQ(backward.size(), 4u);
  int end = kUtListPageDone;
  // 135 words need about a dozen steps back, so 30 is a bound that only stops a pager that makes
  // no progress.
  for (int guard = 0; end != kUtListAtEnd && guard < 30; ++guard) {
    // When the page comes from the cache no read takes place and end keeps its earlier value.
    if (!pager_.bPrevPage()) end = Read();
    ASSERT_NE(end, kUtListFailed) << pager_.nErrorId();
    const std::vector<UtListWord> rows = pager_.Rows();
    ASSERT_FALSE(rows.empty());
    if (rows.front() == backward.front()) break;  // the first page again
    // A page ends right before the page read last, and holds twelve words unless it is first.
    std::vector<UtListWord> page;
    for (const UtListWord& w : rows) {
      // The first page of the list can be filled up with words already collected. Only the rows in
      // front of the earliest known word are new.
      if (w == backward.front()) break;
      page.push_back(w);
    }
    backward.insert(backward.begin(), page.begin(), page.end());
    EXPECT_LE(pager_.nRecordCount(), kUtListRecords - 1);
  }
  EXPECT_EQ(end, kUtListAtEnd);
  EXPECT_EQ(backward, forward);
}

TEST_F(ListPagerTest, LongWrittenFormTakesTwoRecordsAndOneRow) {
  // The engine keeps written forms of at most 64 units; longer ones reach the cache from the
  // list's own dialogs, at their reading's place.
  Add({W("ｱ", u"亜"), W("ｳ", u"兎")});
  pager_.BeginSearch("");
  EXPECT_EQ(Read(), kUtListAtEnd);
  for (size_t units : {65u, 128u}) {
    std::u16string longForm;
    for (size_t i = 0; i < units; ++i) longForm += static_cast<char16_t>(u'亜' + i % 10);
    // The second long word has the same reading as the first and lands behind it, hence row 1 for
    // 65 units and row 2 for 128.
    const uint8_t rec = pager_.nInsertAtReading(W("ｲ", longForm));
    ASSERT_NE(rec, kUtListEnd);
    const std::vector<UtListWord> rows = pager_.Rows();
    ASSERT_EQ(rows.size(), units == 65u ? 3u : 4u);
    EXPECT_EQ(rows[units == 65u ? 1 : 2].hyoki, longForm);
    ASSERT_NE(pager_.Record(rec).cont, kUtListNone);
    // The continuation record holds the units from index 64 on. Its hinshi and prev are
    // kUtListNone, which keeps it from being taken for a word in the chain.
    const UTLISTREC& cont = pager_.Record(pager_.Record(rec).cont);
    EXPECT_EQ(cont.hinshi, kUtListNone);
    EXPECT_EQ(cont.prev, kUtListNone);
    EXPECT_EQ(cont.hyoki[0], longForm[64]);
  }
  // Two short words take one record each and two long ones take two each: 2 + 4 = 6.
  EXPECT_EQ(pager_.nRecordCount(), 6);
}

TEST_F(ListPagerTest, ReadingPastTheCacheEvictsTheFarEnd) {
  std::vector<UtListWord> words;
  for (int i = 0; i < 30; ++i) {
    for (int j = 0; j < 5; ++j) words.push_back(W(kKana[i], Numbered(u"語", i * 5 + j)));
  }
  Add(words);
  pager_.BeginSearch("");
  std::vector<UtListWord> seen;
  for (int end = Read();; end = Read()) {
    // The cache stays at least one record below kUtListRecords, even while 150 words pass through
    // it.
    EXPECT_LE(pager_.nRecordCount(), kUtListRecords - 1);
    for (const UtListWord& w : pager_.Rows()) seen.push_back(w);
    if (end != kUtListPageDone) break;
    ASSERT_FALSE(pager_.bNextPage());
  }
  EXPECT_EQ(seen.size(), words.size());
  const std::vector<UtListWord> cached = pager_.CachedWords();
  ASSERT_FALSE(cached.empty());
  EXPECT_FALSE(cached.front() == seen.front());  // the oldest words went first
  EXPECT_EQ(cached.back(), seen.back());
  // The cache still holds a run of the list, in order.
  const auto at = std::find(seen.begin(), seen.end(), cached.front());
  ASSERT_NE(at, seen.end());
  // Everything from the first cached word to the end must match, so eviction may leave neither
  // gaps nor duplicates.
  EXPECT_EQ(std::vector<UtListWord>(at, seen.end()), cached);
}

TEST_F(ListPagerTest, StopEndsAfterTheCurrentWord) {
  Add(ThirtyWords());
  pager_.BeginSearch("");
  // Set after BeginSearch and before the read. The single row expected below shows that a word
  // already fetched is kept before the flag takes effect.
  pager_.StopFlag() = 1;
  EXPECT_EQ(Read(), kUtListStopped);
  EXPECT_EQ(pager_.Rows().size(), 1u);
}

}  // namespace
}  // namespace ovra::dicutil
