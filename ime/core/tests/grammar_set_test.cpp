/*
 * Tests two built-in grammar tables, set A and the colloquial set B, first as data and then in
 * use. The early tests compare the stored ending and attached-word keys with listed ones, look
 * each key up again, and check the first-byte index and the connection matrix against what the
 * keys and records imply. The later ones chain a content word, an ending and attached words
 * through the lookups, class bits and matrix, and expect the chain to be accepted or refused.
 * Readings are written as UTF-8 half-width kana and must pass through Hw before they meet a table,
 * which holds one byte per kana or sound mark.
 */
#include "ime/core/grammar_set.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace ovra::core {
namespace {

// Half-width readings are written as UTF-8 in the tests and turned into reading bytes here.
std::string Hw(const char* utf8) {
  // Maps U+FF61..U+FF9F onto bytes 0xA1..0xDF. For example ｶ is U+FF76, so 0xFF76 - 0xFF61 + 0xA1
  // = 0xB6. A voiced kana becomes two bytes, as its sound mark is a character of its own: ｶﾞ gives
  // B6 DE.
  std::string out;
  const auto* p = reinterpret_cast<const unsigned char*>(utf8);
  while (*p != 0) {
    // ASCII goes through unchanged, because some attached keys are plain punctuation such as "%"
    // and ",".
    if (*p < 0x80) {
      out += static_cast<char>(*p++);
      continue;
    }
    // three-byte sequences only: U+FF61 .. U+FF9F
    const unsigned cp = ((p[0] & 0x0Fu) << 12) | ((p[1] & 0x3Fu) << 6) | (p[2] & 0x3Fu);
    // The pointer moves three bytes whatever the lead byte was, so the input must consist of ASCII
    // and complete three-byte sequences.
    p += 3;
    // This reports a wrong character but doesn't stop the conversion; the byte appended afterwards
    // is then meaningless.
    EXPECT_TRUE(cp >= 0xFF61 && cp <= 0xFF9F) << "not a half-width kana: " << cp;
    out += static_cast<char>(cp - 0xFF61 + 0xA1);
  }
  return out;
}

// Splitting on raw bytes works because neither a space nor a zero byte occurs inside a multi-byte
// UTF-8 sequence.
std::vector<std::string> Split(const char* utf8) {
  std::vector<std::string> keys;
  std::string word;
  for (const char* p = utf8;; ++p) {
    // The terminating zero is handled like a space so that the last key is flushed before the loop
    // ends. Repeated spaces leave the word empty and add no key.
    if (*p == ' ' || *p == 0) {
      if (!word.empty()) keys.push_back(Hw(word.c_str()));
      word.clear();
      if (*p == 0) break;
    } else {
      word += *p;
    }
  }
  return keys;
}

// A stored key has no length field: its text runs up to the first byte in 0x80..0x8F. Key text
// can't contain such a byte, since ASCII lies below 0x80 and kana start at 0xA1. The scan has no
// other bound, so the pointer must be at the start of a well-formed key.
std::string StoredKey(const uint8_t* stored) {
  std::string s;
  while (!(*stored >= 0x80 && *stored <= 0x8F)) s += static_cast<char>(*stored++);
  return s;
}

// The byte that ends the key also carries its record count in the low four bits: 0x82 means two
// records, and 15 is the most it can express.
int StoredCount(const uint8_t* stored) {
  while (!(*stored >= 0x80 && *stored <= 0x8F)) ++stored;
  return *stored & 0x0F;
}

// Gives a view into the string, not a copy, so the pointer is valid only as long as the string
// lives. A temporary argument lasts until the end of the full expression, which is enough for a
// single call.
const uint8_t* Bytes(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); }

// The keys the engine's grammar must hold, set A, and how set B differs.
const char kEndingKeysA[] =
    "ｯ ｲ ｳ ｴ ｵ ｶ ｶｯ ｶﾛ ｶﾞ ｷ ｷﾞ ｸ ｸﾙ ｸﾚ ｸﾞ ｹ ｹﾚ ｹﾞ ｺ ｺｲ ｺﾞ ｻ ｼ ｼﾛ ｼﾞ ｼﾞﾛ ｽ ｽﾙ ｽﾚ ｽﾞ ｽﾞﾙ "
    "ｽﾞﾚ ｾ ｾﾖ ｾﾞ ｾﾞﾖ ｿ ﾀ ﾀﾙ ﾀﾞ ﾀﾞｯ ﾀﾞﾛ ﾁ ﾂ ﾃ ﾃﾞ ﾄ ﾅ ﾅﾗ ﾆ ﾇ ﾈ ﾉ ﾊ ﾊﾞ ﾋ ﾋﾞ ﾌ ﾌﾞ ﾍ ﾍﾞ ﾎﾞ ﾏ ﾐ ﾑ "
    "ﾒ ﾓ ﾖ ﾗ ﾘ ﾙ ﾚ ﾛ ﾜ ﾝ";
// Set B has all of A's ending keys plus these two, hence 75 and 77 keys in the count check.
const char kEndingKeysBExtra[] = "ｽﾘｬ ﾘｬ";
const char kAttachedKeysA[] =
    "% , . ｡ ､ ｦ ｭｳ ｯｹ ｯﾀｯﾃ ｯﾀﾗ ｯﾁｬ ｯﾃ ｯﾄ ｯﾊﾟﾅｼ ｯﾎﾟｲ ｯﾎﾟｶｯ ｯﾎﾟｶﾛ ｯﾎﾟｸ ｯﾎﾟｹﾚ ｱｯ ｱﾘ ｱﾙ ｱﾚ ｱﾛ "
    "ｲ ｲｯ ｲｲ ｲｶ ｲｷ ｲｸ ｲｹ ｲｺ ｲﾀｻ ｲﾀｼ ｲﾀｽ ｲﾀｾ ｲﾀﾀﾞｲ ｲﾀﾀﾞｶ ｲﾀﾀﾞｷ ｲﾀﾀﾞｸ ｲﾀﾀﾞｹ ｲﾀﾀﾞｹﾚ ｲﾀﾀﾞｺ "
    "ｲﾙ ｲﾚ ｲﾛ ｳ ｳﾙ ｴ ｵ ｵｶ ｵｷ ｵｸ ｵｹ ｵｺ ｵﾘ ｶ ｶｯ ｶｼﾗ ｶﾄ ｶﾄﾞｳｶ ｶﾅ ｶﾅｧ ｶﾅｱ ｶﾆ ｶﾈ ｶﾈｪ ｶﾈｴ ｶﾉ ｶﾗ "
    "ｶﾗｻﾞﾙ ｶﾗｽﾞ ｶﾗﾇ ｶﾚ ｶﾛ ｶﾞ ｶﾞﾀ ｷ ｷｯ ｷﾗ ｷﾘ ｷﾙ ｷﾚ ｷﾛ ｸ ｸﾗｲ ｸﾙ ｸﾚ ｸﾞﾗｲ ｹﾄﾞ ｹﾚ ｹﾚﾄﾞ ｹﾞ ｺ ｺｲ "
    "ｺｿ ｺﾄ ｻ ｻｴ ｻｾ ｻｾﾖ ｻｾﾙ ｻｾﾚ ｻｾﾛ ｻﾚ ｻﾞﾙ ｼ ｼｶ ｼｶﾞｲ ｼﾃﾓ ｼﾏ ｼﾏｯ ｼﾛ ｼﾞｬ ｼﾞｬｯ ｼﾞｬｱ ｽ ｽｷﾞ "
    "ｽﾍﾞｷ ｽﾍﾞｸ ｽﾗ ｽﾙ ｽﾚ ｽﾞ ｽﾞﾂ ｾ ｾﾖ ｾﾙ ｾﾚ ｾﾛ ｾﾞ ｿｳ ｿｳﾀﾞ ｿｳﾀﾞｯ ｿｳﾀﾞﾛ ｿｳﾃﾞ ｿｳﾃﾞｽ ｿｳﾅ ｿｳﾅﾗ "
    "ｿｳﾆ ｿﾞ ﾀ ﾀｲ ﾀｶｯ ﾀｶﾛ ﾀｶﾞｯ ﾀｶﾞﾗ ﾀｶﾞﾘ ﾀｶﾞﾙ ﾀｶﾞﾚ ﾀｶﾞﾛ ﾀｸ ﾀｹﾚ ﾀﾒ ﾀﾗ ﾀﾘ ﾀﾙ ﾀﾛ ﾀﾞ ﾀﾞｯ ﾀﾞｹ "
    "ﾀﾞｼ ﾀﾞﾉ ﾀﾞﾗ ﾀﾞﾘ ﾀﾞﾛ ﾁｬ ﾁｬｯ ﾁｬｱ ﾂｲﾃ ﾂﾂ ﾂﾓﾘ ﾂﾞﾗ ﾃ ﾃﾚ ﾃﾛ ﾃﾞ ﾃﾞｷ ﾃﾞｼ ﾃﾞｼｮ ﾃﾞｽ ﾃﾞﾊ ﾃﾞﾓ "
    "ﾃﾞﾚ ﾃﾞﾛ ﾄ ﾄｯﾃ ﾄｲｳ ﾄｵﾘ ﾄｶ ﾄｷ ﾄｺﾛ ﾄﾅﾙﾄ ﾄﾓ ﾄﾞｺﾛ ﾄﾞﾓ ﾅ ﾅｧ ﾅｯ ﾅｱ ﾅｲ ﾅｶｯ ﾅｶﾛ ﾅｶﾞﾗ ﾅｷｬ ﾅｸ "
    "ﾅｹﾚ ﾅｻ ﾅｻｲ ﾅｻﾙ ﾅｿﾞ ﾅﾄﾞ ﾅﾉ ﾅﾗ ﾅﾘ ﾅﾙ ﾅﾚ ﾅﾛ ﾅﾝ ﾅﾝｶ ﾅﾝﾃ ﾆ ﾆｸ ﾆﾃ ﾆﾖﾙ ﾇ ﾈ ﾈｪ ﾈｴ ﾈﾊﾞ ﾉ ﾉﾃﾞ "
    "ﾉﾐ ﾊ ﾊｽﾞ ﾊﾞ ﾊﾞｯｶﾘ ﾊﾞｶﾘ ﾍ ﾍﾞｶﾗｽﾞ ﾍﾞｷ ﾍﾞｸ ﾎｶ ﾎﾄﾞ ﾏｲ ﾏｼ ﾏｼｮ ﾏｽ ﾏｽﾚ ﾏｾ ﾏﾃﾞ ﾏﾏ ﾐ ﾐﾀｲ ﾓ ﾓﾉ "
    "ﾓﾝ ﾔ ﾔｯ ﾔｽ ﾔﾗ ﾔﾘ ﾔﾙ ﾔﾚ ﾔﾛ ﾖ ﾖｯﾃ ﾖｲ ﾖｳ ﾖｳﾀﾞ ﾖｳﾀﾞｯ ﾖｳﾀﾞﾛ ﾖｳﾃﾞ ﾖｳﾅ ﾖｳﾅﾗ ﾖｳﾆ ﾖｶｯ ﾖｶﾛ "
    "ﾖｸ ﾖｹﾚ ﾖﾘ ﾗｼｲ ﾗｼｶｯ ﾗｼｸ ﾗｼｹﾚ ﾗﾚ ﾗﾚﾖ ﾗﾚﾙ ﾗﾚﾚ ﾗﾚﾛ ﾙ ﾚ ﾚﾖ ﾚﾙ ﾚﾚ ﾚﾛ ﾛ ﾜ ﾜｹ ﾝ";
// Mostly inflected forms that set B builds from a shorter stem: ｲﾀﾀﾞｷ goes, ｲﾀﾀﾞ comes in, and ｷ
// is then a separate piece. With 15 keys dropped and 46 added, A's 300 attached keys become 331.
const char kAttachedKeysBDrop[] =
    "ｯﾎﾟｶｯ ｯﾎﾟｶﾛ ｯﾎﾟｹﾚ ｲﾀﾀﾞｲ ｲﾀﾀﾞｶ ｲﾀﾀﾞｷ ｲﾀﾀﾞｸ ｲﾀﾀﾞｹ ｲﾀﾀﾞｹﾚ ｲﾀﾀﾞｺ ﾀｶﾞﾗ ﾀｶﾞﾘ ﾀｶﾞﾙ ﾀｶﾞﾚ "
    "ﾀｶﾞﾛ";
const char kAttachedKeysBAdd[] =
    "ｯｺ ｯﾎﾟ ｲﾀﾀﾞ ｶｲ ｶﾞﾅ ｶﾞﾅｧ ｶﾞﾅｱ ｹ ｹﾘｬ ｻｧ ｻｱ ｼﾞﾏ ｼﾞﾏｯ ﾀｯﾃ ﾀｶﾞ ﾀﾞｲ ﾁﾏ ﾁﾏｯ ﾃｯ ﾃｶ ﾃｸ ﾃｹ "
    "ﾃｺｳ ﾃﾙ ﾃﾝ ﾃﾞｯ ﾃﾞｶ ﾃﾞｸ ﾃﾞｹ ﾃﾞｺｳ ﾃﾞﾙ ﾃﾞﾝ ﾄｸ ﾄｺ ﾄｺｳ ﾄﾞ ﾄﾞｸ ﾄﾞｺｳ ﾅｹﾘｬ ﾏｸ ﾏｸｯ ﾔｶﾞ ﾔｶﾞｯ "
    "ﾗ ﾘ ﾘｬ";

// The bound maxIds is exclusive. The flag colloquial selects B's key lists and counts, and the
// first letter of name is matched against the rows of the last test that are meant for one set.
struct SetCase {
  const char* name;
  const GRAMMARSET* set;
  int maxIds;
  bool colloquial;
};

const SetCase kSets[] = {
    {"A", &g_GrammarSetA, 428, false},
    {"B", &g_GrammarSetB, 484, true},
};

// Builds the expectation for one of the four tables. B's attached keys are derived from A's by
// erasing and then adding, so a key changed in A's list changes the expectation for both sets,
// unless B drops it or adds it itself.
std::set<std::string> ExpectedKeys(bool colloquial, bool endings) {
  std::set<std::string> keys;
  if (endings) {
    for (auto& k : Split(kEndingKeysA)) keys.insert(k);
    if (colloquial) {
      for (auto& k : Split(kEndingKeysBExtra)) keys.insert(k);
    }
    return keys;
  }
  for (auto& k : Split(kAttachedKeysA)) keys.insert(k);
  if (colloquial) {
    for (auto& k : Split(kAttachedKeysBDrop)) keys.erase(k);
    for (auto& k : Split(kAttachedKeysBAdd)) keys.insert(k);
  }
  return keys;
}

TEST(GrammarSetTest, HoldsExactlyTheListedKeysInByteOrder) {
  for (const SetCase& c : kSets) {
    SCOPED_TRACE(c.name);
    const GRAMMARSET& set = *c.set;
    for (bool endings : {true, false}) {
      const int count = endings ? set.nEndingCount : set.nAttachedCount;
      const uint8_t* const* keys = endings ? set.ppEndingKeys : set.ppAttachedKeys;
      std::set<std::string> stored;
      for (int i = 0; i < count; ++i) {
        const std::string key = StoredKey(keys[i]);
        EXPECT_LE(key.size(), static_cast<size_t>(kMaxRuleKeyBytes));
        const int n = StoredCount(keys[i]);
        // A key without records would be found by a lookup yet yield nothing, so zero counts as an
        // error here.
        EXPECT_GE(n, 1) << "key " << i;
        // The lookups are given no array size, and the callers in these tests size their arrays
        // with these two constants. A larger count would make a lookup write past the end of such
        // an array.
        EXPECT_LE(n, endings ? kMaxEndingRecords : kMaxAttachedRecords) << "key " << i;
        if (i > 0) {
          // The result must be exactly 1, meaning this key sorts after its predecessor, so a
          // repeated key fails as well as a misplaced one. The added zero byte ends the typed side
          // of the comparison, whereas the stored side ends at its count byte.
          EXPECT_EQ(nCompareRuleKey(Bytes(key + '\0'), keys[i - 1], nullptr), 1)
              << "keys out of order at " << i;
        }
        stored.insert(key);
      }
      // Comparing whole sets reveals both missing and surplus keys.
      EXPECT_EQ(stored, ExpectedKeys(c.colloquial, endings));
    }
    // The std::set above merges repeats, so the raw table sizes are checked separately.
    EXPECT_EQ(set.nEndingCount, c.colloquial ? 77 : 75);
    EXPECT_EQ(set.nAttachedCount, c.colloquial ? 331 : 300);
  }
}

TEST(GrammarSetTest, EveryKeyIsFoundWithItsRecordsAndUniqueIds) {
  for (const SetCase& c : kSets) {
    SCOPED_TRACE(c.name);
    const GRAMMARSET& set = *c.set;
    for (int i = 0; i < set.nEndingCount; ++i) {
      const std::string key = StoredKey(set.ppEndingKeys[i]);
      ENDINGREC recs[kMaxEndingRecords];
      bool longer = true;
      // The key is passed by length, without its count byte, and the number of records found must
      // equal the count stored behind the key.
      EXPECT_EQ(nLookupEndingIn(set, recs, &longer, Bytes(key), static_cast<int>(key.size())),
                StoredCount(set.ppEndingKeys[i]));
    }
    // Collected over all attached keys of the set, because an id has to be unique across the whole
    // table: it names a row and a column of the connection matrix.
    std::set<int> ids;
    int records = 0;
    for (int i = 0; i < set.nAttachedCount; ++i) {
      const std::string key = StoredKey(set.ppAttachedKeys[i]);
      ATTACHHIT hits[kMaxAttachedRecords];
      bool longer = true;
      const int n =
          nLookupAttachedIn(set, hits, &longer, Bytes(key), static_cast<int>(key.size()));
      // This has to be an ASSERT: the loop below reads n entries of hits, and only those the
      // lookup filled have a value.
      ASSERT_EQ(n, StoredCount(set.ppAttachedKeys[i])) << "key " << i;
      for (int r = 0; r < n; ++r) {
        EXPECT_GE(hits[r].nId, 0);
        EXPECT_LT(hits[r].nId, c.maxIds);
        EXPECT_TRUE(ids.insert(hits[r].nId).second) << "duplicate id " << hits[r].nId;
        ++records;
      }
    }
    // Together with the checks above this proves that the ids have no gaps. If there are N
    // different ids, none negative, and the largest is N - 1, they must be exactly 0 to N - 1.
    EXPECT_EQ(records, nGrammarRecordCount(set));
    // ids are dense, so the matrix rows of every id exist
    EXPECT_EQ(*ids.rbegin(), records - 1);
  }
}

// Recomputes the index with a plain linear scan. The entry for byte x is the position of the first
// attached key whose first byte is at least x, so the entries for x and x + 1 enclose the keys
// that start with x.
TEST(GrammarSetTest, FirstByteIndexBracketsEveryKey) {
  for (const SetCase& c : kSets) {
    SCOPED_TRACE(c.name);
    const GRAMMARSET& set = *c.set;
    const int count = set.nAttachedCount;
    // The loop runs to 0x100, one past the largest byte value, so that byte 0xFF also has an upper
    // neighbour. No key byte reaches 0x100, so that entry falls back to the last position.
    for (int x = 0x20; x <= 0x100; ++x) {
      const int16_t v = set.anFirstByte[x - 0x20];
      int expected = count;
      for (int i = 0; i < count; ++i) {
        if (set.ppAttachedKeys[i][0] >= x) {
          expected = i;
          break;
        }
      }
      // Positions past the end are clamped to the last key. In set A the last of 300 keys is ﾝ
      // (0xDD), so the entries for 0xDD and 0xDE are both 299. The upper bound therefore has to be
      // read as inclusive, or ﾝ would never be found.
      EXPECT_EQ(v, expected < count - 1 ? expected : count - 1) << "byte " << x;
    }
  }
}

TEST(GrammarSetTest, MatrixRowsStayInsideTheBitString) {
  for (const SetCase& c : kSets) {
    SCOPED_TRACE(c.name);
    const GRAMMARSET& set = *c.set;
    const int records = nGrammarRecordCount(set);
    const size_t bits = nGrammarBitBytes(set) * 8;
    int nonEmpty = 0;
    for (int r = 0; r < kGrammarMatrixRows; ++r) {
      const int start = set.anRowStart[r];
      const int end = set.anRowEnd[r];
      // An end below the start marks a row without followers; its other fields are not examined.
      if (end < start) continue;
      ASSERT_LT(r, records) << "row of an id that does not exist";
      ASSERT_GE(start, 0);
      ASSERT_LT(end, records);
      ASSERT_GE(set.anRowBitBase[r], 0);
      // A row stores bits just for the columns from start to end, beginning at its base. With base
      // 10, start 5 and end 8 it takes bits 10 to 13, and the last of these must still lie in the
      // bit string.
      EXPECT_LE(static_cast<size_t>(set.anRowBitBase[r]) + (end - start), bits - 1);
      // a row's first and last ids are real followers: the row is as narrow as it can be
      EXPECT_TRUE(bMatrixAllows(set, r, start));
      EXPECT_TRUE(bMatrixAllows(set, r, end));
      // When start is 0 this asks for column -1, and the query below may ask for a column equal to
      // the number of records. Both have to be refused, not read from a neighbouring row's bits.
      EXPECT_FALSE(bMatrixAllows(set, r, start - 1));
      EXPECT_FALSE(bMatrixAllows(set, r, end + 1));
      ++nonEmpty;
    }
    // Empty rows are skipped above, so a matrix with no connections at all would pass the loop.
    // This requires more than half of the ids to have followers.
    EXPECT_GT(nonEmpty, records / 2);
    // Row numbers just outside the table at either end must give false.
    EXPECT_FALSE(bMatrixAllows(set, -1, 0));
    EXPECT_FALSE(bMatrixAllows(set, kGrammarMatrixRows, 0));
  }
}

// Key comparison and prefix tests as the binary searches use them.
TEST(GrammarSetTest, CompareAndPrefixTreatTheCountByteAsTheKeyEnd) {
  const uint8_t stored[] = {0xB6, 0xDE, 0x82, 0x01, 0x02};  // ｶﾞ, two records follow
  // The compare column is the sign of typed against stored. The prefix column reads the other way
  // round from what one might expect: 0 means the typed bytes are a proper prefix of the key, or
  // empty, and 1 covers all else, equality included.
  const struct {
    std::string typed;
    int compare;
    int prefix;
  } cases[] = {
      {Hw("ｶﾞ"), 0, 1},   // equal
      {Hw("ｶ"), -1, 0},   // proper prefix sorts first
      {Hw("ｶﾞﾀ"), 1, 1},  // longer sorts after
      {Hw("ｷ"), 1, 1},
      {Hw("ｱ"), -1, 1},
      {std::string("\xB6\x82"), -1, 1},  // a typed 0x82 is an ordinary byte below 0xDE
      {std::string(), -1, 0},
  };
  for (const auto& c : cases) {
    const std::string typed = c.typed + '\0';
    // Starts at an impossible length so that a match has to write it. The expected 2 counts the
    // key bytes B6 DE without the count byte.
    int len = -1;
    EXPECT_EQ(nCompareRuleKey(Bytes(typed), stored, &len), c.compare) << c.typed;
    if (c.compare == 0) {
      EXPECT_EQ(len, 2);
    }
    EXPECT_EQ(nPrefixOfRuleKey(Bytes(typed), stored), c.prefix) << c.typed;
  }
}

// The longer flag tells whether some stored key continues the one asked for, and it is independent
// of the count: a key may be missing yet have longer ones, or be present with none beyond it.
TEST(GrammarSetTest, LookupsReportLongerKeysAndRefuseImpossibleKeys) {
  struct Case {
    const GRAMMARSET* set;
    bool attached;
    const char* key;
    int count;  // -1: at least one
    bool longer;
  };
  const Case cases[] = {
      {&g_GrammarSetA, true, "ｲﾀ", 0, true},       // only ｲﾀｻ, ｲﾀﾀﾞｲ ... exist
      {&g_GrammarSetB, true, "ｲﾀﾀﾞ", -1, false},   // set B has the stem itself
      {&g_GrammarSetA, true, "ｲﾀﾀﾞ", 0, true},
      {&g_GrammarSetA, true, "ｿｳ", -1, true},      // ｿｳﾀﾞ ... follow
      {&g_GrammarSetA, true, "ﾝ", -1, false},      // the last key
      {&g_GrammarSetA, true, "ﾎﾟ", 0, false},      // no key starts with ﾎ
      {&g_GrammarSetA, true, "ｲﾀﾀﾞｹﾚﾊﾞ", 0, false},  // longer than any key
      {&g_GrammarSetA, false, "ｶ", -1, true},      // ｶｯ, ｶﾛ, ｶﾞ
      {&g_GrammarSetA, false, "ﾘｬ", 0, false},     // colloquial only
      {&g_GrammarSetB, false, "ﾘｬ", -1, false},
      {&g_GrammarSetA, false, "ｽﾘ", 0, false},
      {&g_GrammarSetB, false, "ｽﾘ", 0, true},
  };
  for (const Case& c : cases) {
    const std::string key = Hw(c.key);
    // Starts with the opposite of the expected value, so a lookup that leaves the flag untouched
    // fails.
    bool longer = !c.longer;
    int n;
    if (c.attached) {
      ATTACHHIT hits[kMaxAttachedRecords];
      n = nLookupAttachedIn(*c.set, hits, &longer, Bytes(key), static_cast<int>(key.size()));
    } else {
      ENDINGREC recs[kMaxEndingRecords];
      n = nLookupEndingIn(*c.set, recs, &longer, Bytes(key), static_cast<int>(key.size()));
    }
    if (c.count < 0) {
      EXPECT_GT(n, 0) << c.key;
    } else {
      EXPECT_EQ(n, c.count) << c.key;
    }
    EXPECT_EQ(longer, c.longer) << c.key;
  }
  ATTACHHIT hits[kMaxAttachedRecords];
  bool longer = true;
  // A null key must be refused even though the length claims two bytes, and the flag, true until
  // now, has to be cleared.
  EXPECT_EQ(nLookupAttachedIn(g_GrammarSetA, hits, &longer, nullptr, 2), 0);
  EXPECT_FALSE(longer);
  // The first-byte index begins at 0x20, so a first byte of 0x10 would address entry -16. The
  // lookup has to reject it before using the index; the following call does the same for a
  // negative length.
  const uint8_t control[] = {0x10, 0xB2};
  EXPECT_EQ(nLookupAttachedIn(g_GrammarSetA, hits, &longer, control, 2), 0);
  EXPECT_EQ(nLookupAttachedIn(g_GrammarSetA, hits, &longer, control, -1), 0);
}

// Returns just the n records that were filled, in the order the lookup gave them. An unknown key
// gives an empty vector.
std::vector<ENDINGREC> Endings(const GRAMMARSET& set, const char* key) {
  const std::string k = Hw(key);
  ENDINGREC recs[kMaxEndingRecords];
  bool longer;
  const int n = nLookupEndingIn(set, recs, &longer, Bytes(k), static_cast<int>(k.size()));
  return std::vector<ENDINGREC>(recs, recs + n);
}

// Keeps the lookup's record order, which matters to callers that index the result, as the check of
// ﾉ does with its first record.
std::vector<ATTACHHIT> Attached(const GRAMMARSET& set, const char* key) {
  const std::string k = Hw(key);
  ATTACHHIT hits[kMaxAttachedRecords];
  bool longer;
  const int n = nLookupAttachedIn(set, hits, &longer, Bytes(k), static_cast<int>(k.size()));
  return std::vector<ATTACHHIT>(hits, hits + n);
}

// Spot checks of a few records by meaning, which the structural tests can't provide: a table may
// be well ordered and dense and still carry wrong class bits.
TEST(GrammarSetTest, TellingRowsKeepTheirRoles) {
  for (const SetCase& c : kSets) {
    SCOPED_TRACE(c.name);
    const GRAMMARSET& set = *c.set;
    // ending ｲ: wa-row continuative, the two euphonic forms, the 0x60 form, adjectives
    const auto i = Endings(set, "ｲ");
    // Five records and five different mask and form pairs below mean that each pair occurs exactly
    // once; the set makes their order irrelevant.
    ASSERT_EQ(i.size(), 5u);
    std::set<std::pair<int, int>> forms;
    for (const auto& r : i) forms.insert({r.bMask12, r.bForm});
    EXPECT_EQ(forms, (std::set<std::pair<int, int>>{
                         {0x80, 0x40}, {0x80, 0x42}, {0x80, 0x82}, {0x80, 0x60}, {0x03, 0x30}}));
    for (const auto& r : i) {
      if (r.bForm == 0x40) {
        EXPECT_TRUE(r.bRow13 & 0x80) << "continuative of the wa row";
      }
    }
    // ending ｽﾙ: su-irregular 0x20 and 0x08 classes, conclusive
    const auto suru = Endings(set, "ｽﾙ");
    // The flags are gathered over all records because the two classes need not sit in the same
    // one. They also make the test fail if the lookup returns nothing and the loop never runs.
    bool has20 = false, has08 = false;
    for (const auto& r : suru) {
      EXPECT_EQ(r.bForm, 0x30);
      has20 |= (r.bMask12 & 0x20) != 0;
      has08 |= (r.bMask12 & 0x08) != 0;
    }
    EXPECT_TRUE(has20 && has08);
    // attached ｶﾞ: a case particle after nouns and a conjunction after conjugated forms
    bool caseParticle = false, afterForms = false;
    for (const auto& h : Attached(set, "ｶﾞ")) {
      // Byte 0 is what a noun is matched on in CondAccepts, while bytes 2 and 3 are matched
      // against the class and form of an ending. The two roles can therefore be told apart by
      // which bytes are set.
      caseParticle |= h.abClass[4] == 0x81 && (h.abClass[0] & 0x20) != 0;
      afterForms |= (h.abClass[2] & 0x80) != 0 && (h.abClass[3] & 0x30) != 0;
    }
    EXPECT_TRUE(caseParticle);
    EXPECT_TRUE(afterForms);
    // attached ﾉ: three roles, the genitive with class 0x41 after nouns
    const auto no = Attached(set, "ﾉ");
    EXPECT_GE(no.size(), 3u);
    // This relies on the genitive being the first record of ﾉ, so reordering the records of that
    // key breaks the check.
    EXPECT_EQ(no[0].abClass[4], 0x41);
    EXPECT_TRUE(no[0].abClass[0] & 0x20);
    // attached ﾏｽ: one record, after continuative forms only
    const auto masu = Attached(set, "ﾏｽ");
    ASSERT_EQ(masu.size(), 1u);
    // Compared for equality, not by bit, so that no further form is let in.
    EXPECT_EQ(masu[0].abClass[3], 0x40);
    EXPECT_TRUE(masu[0].abClass[2] & 0x80);
    EXPECT_TRUE(masu[0].abClass[2] & 0x40);
  }
}

// ---------------------------------------------------------------------------------------------
// Whole analyses: a content word, an optional ending and attached words, tested the way the
// engine's inflection and attached-word steps test them, so that the dictionary's classes,
// the ending records, the class bits and the connection matrix are seen to agree.

struct Word {
  // The names give the positions in the dictionary's attribute record. Bytes a13 and a14 are read
  // together as one 16-bit row word and matter only if a12 has bit 0x80.
  uint8_t a10, a11, a12, a13, a14;
  bool class48;  // ending key starts one kana early
};

const Word kNoun = {0x80, 0, 0, 0, 0, false};
// The three five-row verbs share class bit 0x80 and differ just in their row word: 0x4000, 0x0100
// and 0x8000.
const Word kKaRow = {0, 0, 0x80, 0x40, 0x00, false};
const Word kMaRow = {0, 0, 0x80, 0x01, 0x00, false};
const Word kWaRow = {0, 0, 0x80, 0x80, 0x00, false};
const Word kOneRow = {0, 0, 0x40, 0, 0, false};
const Word kAdjective = {0, 0, 0x02, 0, 0, false};
const Word kAdjNoun = {0, 0x02, 0, 0, 0, false};
const Word kSuruNoun = {0x40, 0, 0x20, 0, 0, false};
const Word kKuru = {0, 0, 0x04, 0, 0, true};  // also the heads of suru
const Word kAdnominal = {0, 0x40, 0, 0, 0, false};

// What the content word, with its ending if any, demands of the first attached word: c0 is a noun
// or adnominal group, c1 and c2 are classes, and c3 is the form. Later attached words are tested
// by the matrix instead.
struct Cond {
  uint8_t c0, c1, c2, c3;
};

bool CondAccepts(const Cond& k, const uint8_t* c) {
  // A match in the noun group settles it; class and form are not consulted.
  if (k.c0 & c[0]) return true;
  if (!(k.c1 & c[1]) && !(k.c2 & c[2])) return false;
  // Forms must share a bit other than 0x02. Classes in 0x7C need no more, but for the rest bit
  // 0x02 must also agree. The euphonic ｲ has form 0x42 and ﾏｽ has 0x40: they share 0x40, but bit
  // 0x02 differs, so a ka-row verb is refused, while ﾏｽ can follow a one-row stem.
  return (c[3] & k.c3 & 0xFD) &&
         ((k.c2 & c[2] & 0x7C) || (((c[3] ^ k.c3) & 0x02) == 0 && (!(k.c1 & 0x08) || (c[1] & 0x08))));
}

bool CanEnd(const uint8_t* c) {
  uint8_t c4 = c[4];
  // Bits 0x20 and 0x04 are removed before the exact comparisons below. Thus 0x84 becomes 0x80 and
  // can't end a phrase, whereas 0x81 can, unless bit 0x01 of byte 5 forbids it.
  if (!(c4 & 0x01)) c4 &= static_cast<uint8_t>(~0x24);
  return ((c4 & 0x01) || (c4 != 0x80 && c4 != 0x08 && !(c4 & 0x02))) && !(c[5] & 0x01);
}

// Tries every record of every piece; true when one path reaches the end acceptably.
bool Chain(const GRAMMARSET& set, const Cond& cond, int prevId, const std::vector<std::string>& rest,
           size_t at, bool lastCanEnd) {
  // The verdict belongs to the piece chosen last and is handed down by the caller. With no
  // attached words it is the verdict on the stem or ending itself.
  if (at == rest.size()) return lastCanEnd;
  ATTACHHIT hits[kMaxAttachedRecords];
  bool longer;
  const std::string& key = rest[at];
  const int n = nLookupAttachedIn(set, hits, &longer, Bytes(key), static_cast<int>(key.size()));
  for (int i = 0; i < n; ++i) {
    // A negative id means that nothing has been attached yet, so the class condition decides. From
    // the second attached word on, the matrix decides by the ids of the two records.
    const bool ok = prevId < 0 ? CondAccepts(cond, hits[i].abClass)
                               : bMatrixAllows(set, prevId, hits[i].nId);
    // A record that connects but leads nowhere is dropped and the next one tried, so a key with
    // several roles is accepted if one of them fits both neighbours. ﾃﾞｼ alone fails on CanEnd,
    // yet succeeds when ﾀ follows.
    if (ok && Chain(set, cond, hits[i].nId, rest, at + 1, CanEnd(hits[i].abClass))) return true;
  }
  return false;
}

// A conjugating word takes the ending ("" for none; a class-48 word's key also holds the last
// kana of its head), then the attached words.
bool Analyses(const GRAMMARSET& set, const Word& w, const char* stemLast, const char* ending,
              const std::vector<const char*>& attached) {
  std::vector<std::string> rest;
  for (const char* a : attached) rest.push_back(Hw(a));
  // Such words take no ending. Their condition has a zero form, so an attached word can match only
  // through the group bit, and the word on its own is accepted.
  if (w.a12 == 0 && (w.a11 & 0x03) == 0) {  // a noun or an adnominal: cond0 from its group
    const Cond cond = {static_cast<uint8_t>(w.a11 & 0x40 ? 0x40 : 0x20), 0, 0, 0};
    return Chain(set, cond, -1, rest, 0, true);
  }
  if (*ending == 0 && !w.class48) {
    // The form 0xC0 covers two form bits at once, as the bare stem serves for both. ﾏｽ, which
    // requires 0x40, is accepted this way.
    if (w.a12 & 0x40) {  // a one-row stem alone
      return Chain(set, Cond{0, 0, 0x40, 0xC0}, -1, rest, 0, true);
    }
    // a stem alone (adjective, adjectival noun, verbal noun): class 128, form 1
    return Chain(set, Cond{0, static_cast<uint8_t>(w.a11 & 0x03),
                           static_cast<uint8_t>(w.a12 & 0x33), 1},
                 -1, rest, 0, true);
  }
  // The head's last kana is joined on before the lookup, so kuru with ｸ and ﾙ asks for ｸﾙ, and the
  // negative with ｺ and no ending asks for ｺ.
  const std::string key = Hw(w.class48 ? (std::string(stemLast) + ending).c_str() : ending);
  ENDINGREC recs[kMaxEndingRecords];
  bool longer;
  const int n = nLookupEndingIn(set, recs, &longer, Bytes(key), static_cast<int>(key.size()));
  // Only bits 0x0C count for these words. Bit 0x80 is gone as a result, so the row check in the
  // loop never applies to them.
  const uint8_t a12 = w.class48 ? (w.a12 & 0x0C) : w.a12;
  for (int i = 0; i < n; ++i) {
    const ENDINGREC& r = recs[i];
    const uint8_t m = r.bMask12 & a12;
    // The masks 0x0C and 0xF3 are complementary, which keeps the two kinds apart: an ordinary word
    // can't take a record on the strength of the bits reserved for the kuru and suru heads.
    const bool accepted = w.class48 ? (m & 0x0C) != 0
                                    : ((w.a11 & r.bMask11 & 0x03) || (m & 0xF3));
    if (!accepted) continue;
    // a five-row verb must also share a row bit with the ending (the later word check)
    if ((a12 & 0x80) && !(((w.a13 << 8) | w.a14) & ((r.bRow13 << 8) | r.bRow14))) continue;
    // Decides whether the word may stop right after the ending. The conclusive 0x30 may; the
    // euphonic 0x42 has bit 0x02 and needs something attached.
    const bool formEnds = !((r.bForm >= 0x80 && r.bForm <= 0x83) ||
                            (r.bForm >= 0x08 && r.bForm <= 0x0B) || (r.bForm & 0x02));
    // The condition is built from the ending record, not from the word, whose own bits served only
    // to select the record. Bit 0x08 in the second byte makes CondAccepts insist on the same bit
    // in the attached word.
    const Cond cond = {0,
                       static_cast<uint8_t>(((r.bMask12 & 0x80) && (r.bRow14 & 0x40) ? 0x08 : 0) |
                                            (r.bMask11 & 0x03)),
                       r.bMask12, r.bForm};
    // An ending may have several records, as ｲ has five, so a failure here just moves on to the
    // next one.
    if (Chain(set, cond, -1, rest, 0, formEnds)) return true;
  }
  return false;
}

TEST(GrammarSetTest, EndingsAndAttachedWordsAgreeWithTheDictionaryClasses) {
  // A row judges one fixed division into pieces, not the sentence as such: the same phrase may be
  // valid in another division.
  struct Case {
    const char* what;
    Word word;
    const char* stemLast;
    const char* ending;
    std::vector<const char*> attached;
    bool expected;
    // Zero runs the row against both sets, so most rows can leave the field out. It is needed
    // where the sets divide a phrase differently, as with ｲﾀﾀﾞｷ in A and ｲﾀﾀﾞ plus ｷ in B.
    char only = 0;  // 'A' or 'B': a row for one set
  };
  // The refused rows matter as much as the accepted ones, since tables that let everything connect
  // would satisfy every accepted row. When a class bit or matrix entry changes, look for a pair
  // that differs in one piece, such as ﾃﾞｼ with and without ﾀ.
  const Case cases[] = {
      {"gakkou ni", kNoun, "", "", {"ﾆ"}, true},
      {"iku yo ne", kKaRow, "", "ｸ", {"ﾖ", "ﾈ"}, true},
      {"ii ne tte (a quotation may follow ne)", kAdjective, "", "ｲ", {"ﾈ", "ｯﾃ"}, true},
      {"ii ne to", kAdjective, "", "ｲ", {"ﾈ", "ﾄ"}, true},
      {"iku ne yo (ne comes last)", kKaRow, "", "ｸ", {"ﾈ", "ﾖ"}, false},
      {"hayaku ne na (no na after ne)", kNoun, "", "", {"ﾈ", "ﾅ"}, false},
      {"iku ne no", kKaRow, "", "ｸ", {"ﾈ", "ﾉ"}, false},
      {"iku yo na", kKaRow, "", "ｸ", {"ﾖ", "ﾅ"}, true},
      {"iku (ka row, stem i)", kKaRow, "", "ｸ", {}, true},
      {"tegami wo", kNoun, "", "", {"ｦ"}, true},
      {"kakimashita", kKaRow, "", "ｷ", {"ﾏｼ", "ﾀ"}, true},
      {"tabenakatta", kOneRow, "", "", {"ﾅｶｯ", "ﾀ"}, true},
      {"utsukushikatta", kAdjective, "", "ｶｯ", {"ﾀ"}, true},
      {"tenki desu", kNoun, "", "", {"ﾃﾞｽ"}, true},
      {"kaite", kKaRow, "", "ｲ", {"ﾃ"}, true},
      {"yonde", kMaRow, "", "ﾝ", {"ﾃﾞ"}, true},
      {"kaimasu (wa row)", kWaRow, "", "ｲ", {"ﾏｽ"}, true},
      {"katte (wa row)", kWaRow, "", "ｯ", {"ﾃ"}, true},
      {"kaite iru", kKaRow, "", "ｲ", {"ﾃ", "ｲﾙ"}, true},
      {"kakareta", kKaRow, "", "ｶ", {"ﾚ", "ﾀ"}, true},
      {"kakasetai", kKaRow, "", "ｶ", {"ｾ", "ﾀｲ"}, true},
      {"kakou", kKaRow, "", "ｺ", {"ｳ"}, true},
      {"kakeba", kKaRow, "", "ｹ", {"ﾊﾞ"}, true},
      {"taberu", kOneRow, "", "ﾙ", {}, true},
      {"taberareru", kOneRow, "", "", {"ﾗﾚﾙ"}, true},
      {"tabeyou", kOneRow, "", "", {"ﾖｳ"}, true},
      {"utsukushiku nai", kAdjective, "", "ｸ", {"ﾅｲ"}, true},
      {"shizuka da", kAdjNoun, "", "ﾀﾞ", {}, true},
      {"shizuka na", kAdjNoun, "", "ﾅ", {}, true},
      {"benkyou shimasu", kSuruNoun, "", "ｼ", {"ﾏｽ"}, true},
      {"benkyou sareru", kSuruNoun, "", "ｻ", {"ﾚﾙ"}, true},
      {"kuru", kKuru, "ｸ", "ﾙ", {}, true},
      {"konai", kKuru, "ｺ", "", {"ﾅｲ"}, true},
      {"kita", kKuru, "ｷ", "", {"ﾀ"}, true},
      {"suru (head su)", kKuru, "ｽ", "ﾙ", {}, true},
      {"shita (head shi)", kKuru, "ｼ", "", {"ﾀ"}, true},
      {"honda kara", kNoun, "", "", {"ﾀﾞ", "ｶﾗ"}, true},
      {"hon no naka", kNoun, "", "", {"ﾉ"}, true},
      {"kaku, (comma after a conclusive)", kKaRow, "", "ｸ", {"､"}, true},
      {"itte via the extra one-row stem", kOneRow, "", "", {"ﾃ"}, true},
      {"kaki, (comma after a continuative)", kKaRow, "", "ｷ", {"､"}, true},
      {"kaite shimaimashita", kKaRow, "", "ｲ", {"ﾃ", "ｼﾏ", "ｲ", "ﾏｼ", "ﾀ"}, true},
      {"kaichatta", kKaRow, "", "ｲ", {"ﾁｬｯ", "ﾀ"}, true},
      {"kakanakereba", kKaRow, "", "ｶ", {"ﾅｹﾚ", "ﾊﾞ"}, true},
      {"kaki yasui", kKaRow, "", "ｷ", {"ﾔｽ", "ｲ"}, true},
      {"kakitai desu", kKaRow, "", "ｷ", {"ﾀｲ", "ﾃﾞｽ"}, true},
      {"kaku no ga", kKaRow, "", "ｸ", {"ﾉ", "ｶﾞ"}, true},
      {"kakanai you ni", kKaRow, "", "ｶ", {"ﾅｲ", "ﾖｳﾆ"}, true},
      {"kakareru", kKaRow, "", "ｶ", {"ﾚﾙ"}, true},
      {"kaku no ni", kKaRow, "", "ｸ", {"ﾉ", "ﾆ"}, true},
      {"kaku no ka", kKaRow, "", "ｸ", {"ﾉ", "ｶ"}, true},
      {"kakitakatta", kKaRow, "", "ｷ", {"ﾀｶｯ", "ﾀ"}, true},
      {"gakkou de wa", kNoun, "", "", {"ﾃﾞ", "ﾊ"}, true},
      {"soko de nomi wo", kNoun, "", "", {"ﾃﾞ", "ﾉﾐ", "ｦ"}, true},
      {"baai ni nomi", kNoun, "", "", {"ﾆ", "ﾉﾐ"}, true},
      {"go-kakunin itadakimasu", kNoun, "", "", {"ｲﾀﾀﾞｷ", "ﾏｽ"}, true, 'A'},
      {"go-kakunin itadakimasu", kNoun, "", "", {"ｲﾀﾀﾞ", "ｷ", "ﾏｽ"}, true, 'B'},
      {"tabeteru", kOneRow, "", "", {"ﾃﾙ"}, true, 'B'},
      {"tabeteru", kOneRow, "", "", {"ﾃ", "ﾙ"}, true},
      {"tabesugiru (attached one-row stem + ending)", kOneRow, "", "", {"ｽｷﾞ", "ﾙ"}, true},
      {"tabete miro", kOneRow, "", "", {"ﾃ", "ﾐ", "ﾛ"}, true},
      {"samukatta desu", kAdjective, "", "ｶｯ", {"ﾀ", "ﾃﾞｽ"}, true},
      {"kaite ii", kKaRow, "", "ｲ", {"ﾃ", "ｲｲ"}, true},
      // the adjective's te-form next to its euphonic past (one class, two form bits)
      {"hidokute", kAdjective, "", "ｸ", {"ﾃ"}, true},
      {"samukute mo", kAdjective, "", "ｸ", {"ﾃ", "ﾓ"}, true},
      {"hidokatta next to hidokute", kAdjective, "", "ｶｯ", {"ﾀ"}, true},
      // particles after ni and to, suru after them, the copula's de, a purpose with ni
      {"gakkou ni wa", kNoun, "", "", {"ﾆ", "ﾊ"}, true},
      {"gakkou ni mo", kNoun, "", "", {"ﾆ", "ﾓ"}, true},
      {"tomodachi to wa", kNoun, "", "", {"ﾄ", "ﾊ"}, true},
      {"tomodachi to no", kNoun, "", "", {"ﾄ", "ﾉ"}, true},
      {"kore ni yori", kNoun, "", "", {"ﾆ", "ﾖﾘ"}, true},
      {"rei to shite", kNoun, "", "", {"ﾄ", "ｼ", "ﾃ"}, true},
      {"kiiro ni shimasu", kNoun, "", "", {"ﾆ", "ｼ", "ﾏｽ"}, true},
      {"mondai de aru", kNoun, "", "", {"ﾃﾞ", "ｱﾙ"}, true},
      {"henkou suru ni wa", kSuruNoun, "", "ｽﾙ", {"ﾆ", "ﾊ"}, true},
      {"kaku ni wa", kKaRow, "", "ｸ", {"ﾆ", "ﾊ"}, true},
      {"kakimasen deshita", kKaRow, "", "ｷ", {"ﾏｾ", "ﾝ", "ﾃﾞｼ", "ﾀ"}, true},
      {"kattara (ends a clause)", kWaRow, "", "ｯ", {"ﾀﾗ"}, true},
      {"yondara", kMaRow, "", "ﾝ", {"ﾀﾞﾗ"}, true},
      {"hitsuyou nara", kNoun, "", "", {"ﾅﾗ"}, true},
      {"hitsuyou naraba", kNoun, "", "", {"ﾅﾗ", "ﾊﾞ"}, true},
      {"sono you na", kAdnominal, "", "", {"ﾖｳﾅ"}, true},
      {"kono you ni", kAdnominal, "", "", {"ﾖｳﾆ"}, true},
      {"sono tame ni", kAdnominal, "", "", {"ﾀﾒ", "ﾆ"}, true},
      {"kiku tame no", kKaRow, "", "ｸ", {"ﾀﾒ", "ﾉ"}, true},
      {"kenkou no tame", kNoun, "", "", {"ﾉ", "ﾀﾒ"}, true},
      // refused
      {"kakita", kKaRow, "", "ｷ", {"ﾀ"}, false},
      {"kakanai as continuative", kKaRow, "", "ｷ", {"ﾅｲ"}, false},
      {"yonda with ta", kMaRow, "", "ﾝ", {"ﾀ"}, false},
      {"kaita with da", kKaRow, "", "ｲ", {"ﾀﾞ"}, false},
      {"ka row with wa-row i", kKaRow, "", "ｲ", {"ﾏｽ"}, false},
      {"kaka alone", kKaRow, "", "ｶ", {}, false},
      {"tame right after a noun (kiku as a noun, no no)", kNoun, "", "", {"ﾀﾒ", "ﾉ"}, false},
      {"kakimashi alone (masu's continuative needs ta or te)", kKaRow, "", "ｷ", {"ﾏｼ"}, false},
      {"tenki deshi alone (desu's continuative needs ta or te)", kNoun, "", "", {"ﾃﾞｼ"}, false},
      {"tenki deshita", kNoun, "", "", {"ﾃﾞｼ", "ﾀ"}, true},
      {"setsuzoku su (the classical su of a suru noun)", kSuruNoun, "", "ｽ", {}, false},
      {"setsuzoku suru", kSuruNoun, "", "ｽﾙ", {}, true},
      {"junbi ga de (nothing attached follows ga)", kNoun, "", "", {"ｶﾞ", "ﾃﾞ"}, false},
      {"hou ga ii", kNoun, "", "", {"ｶﾞ", "ｲｲ"}, true},
      {"watashi ga, (comma after ga)", kNoun, "", "", {"ｶﾞ", "､"}, true},
      {"gakkou kara de", kNoun, "", "", {"ｶﾗ", "ﾃﾞ"}, true},
      {"masu after irrealis", kKaRow, "", "ｶ", {"ﾏｽ"}, false},
      {"noun with ta", kNoun, "", "", {"ﾀ"}, false},
      {"nakatta alone", kOneRow, "", "", {"ﾅｶｯ"}, false},
      {"suru head with ka-row ending", kKuru, "ｽ", "ｸ", {}, false},
      {"kyou wa ii (ii is a word of its own)", kNoun, "", "", {"ﾊ", "ｲｲ"}, false},
      {"one-row ending after a noun", kNoun, "", "", {"ﾙ"}, false},
      {"ni after a continuative adjective", kAdjective, "", "ｸ", {"ﾆ"}, false},
      {"shi of suru after a case particle", kNoun, "", "", {"ｶﾞ", "ｼ", "ﾃ"}, false},
      {"the copula's de before ta", kNoun, "", "", {"ﾃﾞ", "ﾀ"}, false},
      {"sono ga (a case particle after an adnominal)", kAdnominal, "", "", {"ｶﾞ"}, false},
  };
  for (const SetCase& s : kSets) {
    for (const Case& c : cases) {
      // Compares with the first letter of the set's name, so renaming a set in kSets would
      // silently skip its own rows.
      if (c.only != 0 && c.only != s.name[0]) continue;
      EXPECT_EQ(Analyses(*s.set, c.word, c.stemLast, c.ending, c.attached), c.expected)
          << s.name << ": " << c.what;
    }
  }
}

}  // namespace
}  // namespace ovra::core
