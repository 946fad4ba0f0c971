/*
 * Checks the registered-word cache by storing words and reading them back through its lookup,
 * iteration, find, remove and mark calls. MakeWord and Add put a word in, while Query supplies the
 * output buffers and the class condition that bLookup, bFirst and bNext work with. The fixture
 * gives each test its own attached cache; the shared-cache tests attach by name instead and clear
 * the area before relying on its contents. Later tests push the cache past its capacity and
 * overwrite its mapped bytes to see that its order and count limits hold.
 */
#include "engine/dictionary/dic_reg_cache.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

#include "platform/shared_memory.h"
#include "platform/system.h"

namespace ovra::dic {
namespace {

// Half-width katakana readings as byte strings.
std::string Kana(std::initializer_list<int> bytes) {
  std::string s;
  for (int b : bytes) s.push_back(static_cast<char>(b));
  return s;
}

// The process id keeps test programs running at the same time from attaching to each other's
// mapping. Within one process the same base gives the same name again, so each test needs its own
// base.
std::u16string UniqueName(const char16_t* base) {
  std::u16string n = base;
  for (char c : std::to_string(platform::CurrentProcessId())) n.push_back(static_cast<char16_t>(c));
  return n;
}

// The pointer borrows the string's buffer, so the string must outlive its use and stay unchanged.
const uint8_t* Y(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.c_str()); }

struct Word {
  std::string yomi;
  std::u16string hyoki;
  uint8_t attr[15] = {};
  uint32_t serial = 0;
};

// Byte 10 of the attributes holds the class bits these tests filter on; a word matches a condition
// when the two share a bit there.
Word MakeWord(const std::string& yomi, const std::u16string& hyoki, uint8_t r10, uint32_t serial) {
  Word w;
  w.yomi = yomi;
  w.hyoki = hyoki;
  w.attr[7] = 1;
  w.attr[10] = r10;
  w.serial = serial;
  return w;
}

// The record only points into w and lives for this one call. Callers pass temporaries and still
// find the word later, so the cache has to keep its own copy of the reading and written form.
bool Add(CRegWordCache& c, const Word& w, const DICPAIRREC* ext = nullptr) {
  DICCANDREC rec{};
  rec.pYomi = Y(w.yomi);
  rec.pHyoki = const_cast<char16_t*>(w.hyoki.c_str());
  rec.pCond = w.attr;
  rec.nSerial = w.serial;
  return c.bAddWord(&rec, ext);
}

// Bundles a record with the buffers it points to. The reading is borrowed, so its string must
// outlive the Query, and a copied Query would still point into the original's buffers.
struct Query {
  char16_t hyoki[65] = {};
  uint8_t attr[16] = {};
  uint8_t cond[15] = {};
  DICCANDREC rec{};
  explicit Query(const std::string& yomi, uint8_t cond10 = 0xFF) {
    cond[9] = cond[10] = cond[11] = cond[12] = 0;
    // The default 0xFF accepts a word with any class bit in byte 10; 0x40 alone would pass over a
    // word that has just 0x80.
    cond[10] = cond10;
    rec.pYomi = Y(yomi);
    rec.pHyoki = hyoki;
    rec.pAttr = attr;
    rec.pCond = cond;
  }
};

std::u16string Collect(CRegWordCache& c, const std::string& yomi, uint8_t cond10 = 0xFF) {
  Query q(yomi, cond10);
  std::u16string out;
  // Both calls write into the same hyoki buffer, so each form has to be appended before bNext
  // replaces it.
  for (bool ok = c.bFirst(&q.rec); ok; ok = c.bNext(&q.rec)) {
    out += q.hyoki;
    out += u'/';
  }
  return out;
}

// The three readings nest: kKi is the first byte of kKyou, and kKyou is the first three bytes of
// kKyouto. Storing kKyou alone therefore gives an exact hit, a prefix and a longer reading that is
// absent.
const std::string kKyou = Kana({0xB7, 0xAE, 0xB3});  // ｷｮｳ
const std::string kKyouto = Kana({0xB7, 0xAE, 0xB3, 0xC4});  // ｷｮｳﾄ
const std::string kKi = Kana({0xB7});  // ｷ

class RegWordCacheTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(cache_.bAttach(0, u"")); }
  CRegWordCache cache_;
};

TEST_F(RegWordCacheTest, LookupReportsWordsPrefixesAndValues) {
  ASSERT_TRUE(Add(cache_, MakeWord(kKyou, u"今日", 0x80, 5)));
  ASSERT_TRUE(Add(cache_, MakeWord(kKyou, u"京", 0x40, 6)));
  // The value belongs to the reading, not to one of its two words, and comes back in nValue.
  cache_.SetYomiValue(Y(kKyou), 3);

  Query hit(kKyou);
  ASSERT_TRUE(cache_.bLookup(&hit.rec));
  EXPECT_EQ(hit.rec.nStatus, 1);
  EXPECT_EQ(hit.rec.nValue, 3);
  EXPECT_EQ(hit.attr[10], 0xC0);  // both words' class bits

  Query prefix(kKi);
  ASSERT_TRUE(cache_.bLookup(&prefix.rec));
  EXPECT_EQ(prefix.rec.nStatus, 2);

  // bLookup succeeds even when nothing is stored; the outcome is in nStatus: 1 for a stored
  // reading, 2 for a prefix of one, 0 for neither.
  Query none(kKyouto);
  ASSERT_TRUE(cache_.bLookup(&none.rec));
  EXPECT_EQ(none.rec.nStatus, 0);
}

TEST_F(RegWordCacheTest, FirstNextFollowTheConditionAndCarryTheWord) {
  // Four different bytes in the serial make a swapped or dropped byte show up in the comparison
  // below.
  ASSERT_TRUE(Add(cache_, MakeWord(kKyou, u"今日", 0x80, 0x01020304)));
  ASSERT_TRUE(Add(cache_, MakeWord(kKyou, u"京", 0x40, 2)));
  ASSERT_TRUE(Add(cache_, MakeWord(kKyouto, u"京都", 0x80, 3)));
  // The newest word of a reading comes first.
  EXPECT_EQ(Collect(cache_, kKyou), u"京/今日/");
  EXPECT_EQ(Collect(cache_, kKyou, 0x40), u"京/");
  EXPECT_EQ(Collect(cache_, kKyouto), u"京都/");

  // 京 is newer but has class 0x40, and 0x40 & 0x80 is 0, so bFirst has to step over it to 今日.
  Query q(kKyou, 0x80);
  ASSERT_TRUE(cache_.bFirst(&q.rec));
  EXPECT_EQ(std::u16string(q.hyoki), u"今日");
  EXPECT_EQ(q.rec.nSerial, 0x01020304u);
  EXPECT_EQ(q.rec.nCandId, 0x10000u);  // marks a cache candidate
  EXPECT_EQ(q.rec.nHyokiLen, 2);
  EXPECT_EQ(q.attr[7], 1);
  EXPECT_EQ(q.attr[10], 0x80);
}

TEST_F(RegWordCacheTest, RemoveTakesOnlyTheMatchingWord) {
  ASSERT_TRUE(Add(cache_, MakeWord(kKyou, u"今日", 0x80, 1)));
  ASSERT_TRUE(Add(cache_, MakeWord(kKyou, u"京", 0x80, 2)));
  uint8_t other[15] = {};
  other[10] = 0x01;
  EXPECT_FALSE(cache_.bRemove(Y(kKyou), u"今日", other));  // no class bit in common
  uint8_t cond[15] = {};
  cond[10] = 0x80;
  EXPECT_TRUE(cache_.bRemove(Y(kKyou), u"今日", cond));
  EXPECT_EQ(Collect(cache_, kKyou), u"京/");
  EXPECT_EQ(cache_.nCount(), 1u);
  EXPECT_FALSE(cache_.bRemove(Y(kKyouto), u"京都", cond));
}

TEST_F(RegWordCacheTest, FindReplacesTheClassRecordAndKeepsTheExtension) {
  DICPAIRREC ext{};
  ext.nKind = 7;
  ext.nLen1 = 1;
  ext.text1[0] = 0xB1;
  ext.nLen2 = 2;
  ext.text2[0] = 0xB2;
  ext.text2[1] = 0xB3;
  ext.attr2[10] = 0x80;
  Word w = MakeWord(kKyou, u"今日", 0x80, 1);
  w.attr[12] = 0x04;
  ASSERT_TRUE(Add(cache_, w, &ext));

  // The class record is input and output: it goes in with just 0x80 in byte 10 and comes back
  // holding the stored word's whole record, so byte 12 changes from 0 to 0x04.
  uint8_t cls[15] = {};
  cls[10] = 0x80;
  char16_t hyoki[] = u"今日";
  uint8_t attr[16] = {};
  DICCANDREC rec{};
  rec.pYomi = Y(kKyou);
  rec.pHyoki = hyoki;
  rec.pCond = cls;
  rec.pAttr = attr;
  DICPAIRREC got{};
  bool found = false;
  ASSERT_TRUE(cache_.bFind(&rec, &got, &found));
  EXPECT_TRUE(found);
  EXPECT_EQ(cls[12], 0x04);
  EXPECT_EQ(attr[12], 0x04);
  EXPECT_EQ(got.nKind, 7);
  EXPECT_EQ(got.nLen2, 2);
  EXPECT_EQ(got.text2[1], 0xB3);
  EXPECT_EQ(got.attr2[10], 0x80);
}

TEST_F(RegWordCacheTest, MarksSelectTheEntriesOfOneClass) {
  ASSERT_TRUE(Add(cache_, MakeWord(kKyou, u"今日", 0x80, 1)));
  ASSERT_TRUE(Add(cache_, MakeWord(kKyou, u"京", 0x40, 2)));
  Query q(kKyou);
  EXPECT_FALSE(cache_.bCheck(&q.rec));
  // Index 1 of the six-byte form corresponds to byte 10 of the full record, so 0x40 marks 京 and
  // leaves 今日 out. bCheck reports its result in the same short layout, in attr[1].
  const uint8_t six[6] = {0, 0x40, 0, 0, 0, 0};
  EXPECT_TRUE(cache_.bMarkByBytes(Y(kKyou), six));
  ASSERT_TRUE(cache_.bCheck(&q.rec));
  EXPECT_EQ(q.rec.nStatus, 1);
  EXPECT_EQ(q.attr[1], 0x40);
  // Neither word has bit 0x01. The failed call must also drop the earlier mark, or bCheck would
  // still report 京.
  const uint8_t none[6] = {0, 0x01, 0, 0, 0, 0};
  EXPECT_FALSE(cache_.bMarkByBytes(Y(kKyou), none));
  EXPECT_FALSE(cache_.bCheck(&q.rec));
}

TEST_F(RegWordCacheTest, RejectsBadReadingsAndWrittenForms) {
  EXPECT_FALSE(Add(cache_, MakeWord(Kana({0xDE, 0xB1}), u"x", 0x80, 1)));  // starts with ﾞ
  EXPECT_FALSE(Add(cache_, MakeWord(kKyou, u"a\tb", 0x80, 1)));
  EXPECT_FALSE(Add(cache_, MakeWord(std::string(33, '\xB1'), u"x", 0x80, 1)));
  // A rejected word must leave nothing behind in the count.
  EXPECT_EQ(cache_.nCount(), 0u);
}

TEST_F(RegWordCacheTest, FullAreaEvictsTheOldestWordsFirst) {
  // Long written forms fill the 3,410-byte area after a few dozen words; the ring wraps.
  std::mt19937 rng(7);
  std::vector<Word> added;
  for (int i = 0; i < 200; ++i) {
    std::string yomi;
    const int len = 1 + static_cast<int>(rng() % 6);
    // Yields bytes 0xB1 to 0xD8, which stays clear of the 0xDE that may not start a reading, so
    // every add is expected to succeed.
    for (int k = 0; k < len; ++k) yomi.push_back(static_cast<char>(0xB1 + rng() % 40));
    std::u16string hyoki;
    const int hl = 1 + static_cast<int>(rng() % 40);
    for (int k = 0; k < hl; ++k) hyoki.push_back(static_cast<char16_t>(0x4E00 + rng() % 500));
    added.push_back(MakeWord(yomi, hyoki, 0x80, static_cast<uint32_t>(i)));
    ASSERT_TRUE(Add(cache_, added.back()));
    ASSERT_LE(cache_.nCount(), 340u);
  }
  // The newest word is always there; the first ones have gone.
  auto present = [&](const Word& w) {
    Query q(w.yomi);
    for (bool ok = cache_.bFirst(&q.rec); ok; ok = cache_.bNext(&q.rec)) {
      // Random readings can repeat, so the serial, unique to each loop index, settles which word
      // was found.
      if (std::u16string(q.hyoki) == w.hyoki && q.rec.nSerial == w.serial) return true;
    }
    return false;
  };
  EXPECT_TRUE(present(added.back()));
  EXPECT_FALSE(present(added.front()));
  // Whatever survived is a suffix of what was added: eviction goes oldest first.
  size_t first_present = added.size();
  for (size_t i = 0; i < added.size(); ++i) {
    if (present(added[i])) {
      first_present = i;
      break;
    }
  }
  // This loop would pass without checking anything if no word were found, which is why the newest
  // word is tested on its own above.
  for (size_t i = first_present; i < added.size(); ++i) EXPECT_TRUE(present(added[i])) << i;
}

TEST(SharedRegWordCacheTest, TwoAttachmentsShareWordsAndDetachKeepsACopy) {
  const std::u16string name = UniqueName(u"OVRA13DE_TEST_REGCACHE_");
  CSharedRegWordCache a, b;
  ASSERT_TRUE(a.bAttach(0, name));
  ASSERT_TRUE(b.bAttach(0, name));
  // The named area may already hold data when it is attached, so it is emptied before exact
  // contents are compared.
  a.Clear();
  ASSERT_TRUE(Add(a, MakeWord(kKyou, u"今日", 0x80, 1)));
  EXPECT_EQ(Collect(b, kKyou), u"今日/");

  ASSERT_TRUE(b.bDetach());
  EXPECT_FALSE(b.bIsShared());
  ASSERT_TRUE(Add(a, MakeWord(kKyou, u"京", 0x80, 2)));
  EXPECT_EQ(Collect(b, kKyou), u"今日/");  // the copy no longer follows
  EXPECT_EQ(Collect(a, kKyou), u"京/今日/");
}

TEST(SharedRegWordCacheTest, DamagedMappingIsClearedNotTrusted) {
  const std::u16string name = UniqueName(u"OVRA13DE_TEST_REGDAMAGE_");
  CSharedRegWordCache cache;
  ASSERT_TRUE(cache.bAttach(0, name));
  cache.Clear();
  ASSERT_TRUE(Add(cache, MakeWord(kKyou, u"今日", 0x80, 1)));
  // Another process scribbles over the mapping.
  platform::SharedMemory raw;
  ASSERT_TRUE(platform::Ok(raw.OpenExisting(platform::MapObjectName(name), sizeof(DICREGCACHEMAP))));
  auto* bytes = static_cast<uint8_t*>(raw.data());
  std::mt19937 rng(11);
  for (int round = 0; round < 50; ++round) {
    // Offsets run from 4 to the last byte of the mapping, so the first four bytes stay intact
    // while everything behind them can be hit.
    for (int k = 0; k < 64; ++k) bytes[4 + rng() % (sizeof(DICREGCACHEMAP) - 4)] = static_cast<uint8_t>(rng());
    Query q(kKyou);
    // The results are ignored because damaged data may give any answer; what counts is that the
    // calls return and the word count stays within 340.
    cache.bLookup(&q.rec);
    Collect(cache, kKyou);
    Add(cache, MakeWord(kKyouto, u"京都", 0x80, 2));
    EXPECT_LE(cache.nCount(), 340u);
  }
  cache.Clear();
  ASSERT_TRUE(Add(cache, MakeWord(kKyou, u"今日", 0x80, 1)));
  EXPECT_EQ(Collect(cache, kKyou), u"今日/");
}

}  // namespace
}  // namespace ovra::dic
