/*
 * Checks how a flat DICCOMMENTREC becomes an encoded record, and how a list of such records adds,
 * finds, deletes, merges and decodes them. Flat builds the input, and Encode turns a list into
 * bytes so that two states of a list can be compared as a whole. The number passed beside a record
 * is the value it is stored under; in searches and limits 0 stands for any value. Tests that read
 * the error code clear it first, as it is kept outside the objects.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "engine/dictionary/dic_comment_list.h"
#include "engine/dictionary/dic_comment_rec.h"
#include "engine/dictionary/dic_errors.h"

namespace ovra::dic {
namespace {

// Copies without checking lengths, so the text and the strings must fit the fixed arrays of
// DICCOMMENTREC. nCount takes the number of strings passed, empty ones included.
DICCOMMENTREC Flat(uint8_t kind, const char16_t* text, std::vector<std::u16string> strings = {},
                   int flag = 0) {
  DICCOMMENTREC c{};
  c.nKind = kind;
  std::u16string t(text);
  // Two characters copy 6 bytes, terminator included.
  std::memcpy(c.szText, t.c_str(), (t.size() + 1) * 2);
  c.nFlag = flag;
  c.nCount = static_cast<uint16_t>(strings.size());
  for (size_t i = 0; i < strings.size(); ++i)
    std::memcpy(c.szStrings[i], strings[i].c_str(), (strings[i].size() + 1) * 2);
  return c;
}

// The buffer is exactly nEncodedSize bytes, so each call also checks that the computed size agrees
// with what bEncode writes.
std::vector<uint8_t> Encode(const CDicCommentList& l) {
  std::vector<uint8_t> v(l.nEncodedSize());
  uint32_t n = 0;
  EXPECT_TRUE(l.bEncode(v.data(), static_cast<uint32_t>(v.size()), &n));
  EXPECT_EQ(n, v.size());
  return v;
}

TEST(CDicCommentRecTest, FromFlatLengthsAndEncoding) {
  CDicCommentRec r;
  ASSERT_TRUE(r.bFromFlat(Flat(0xFF, u"注意", {u"一", u"二", u"", u"四"}, 1), 7));
  // kind, flags, value, text (1 + 4), count, two strings (1 + 2 each); the empty one stops them.
  EXPECT_EQ(r.nLength(), 2 + 1 + 5 + 1 + 3 + 3);
  EXPECT_EQ(r.nFlags(), CDicCommentRec::kHasValue | CDicCommentRec::kHasText |
                            CDicCommentRec::kHasStrings | CDicCommentRec::kFlatFlag);
  EXPECT_EQ(r.Strings().size(), 2u);
  std::vector<uint8_t> enc(r.nEncodedSize());
  uint32_t n;
  ASSERT_TRUE(r.bEncode(enc.data(), static_cast<uint32_t>(enc.size()), &n));
  EXPECT_EQ(enc[0], r.nLength());
  CDicCommentRec back;
  uint32_t used;
  ASSERT_TRUE(back.bDecode(enc.data(), n, &used));
  EXPECT_EQ(used, n);
  DICCOMMENTREC flat{};
  back.ToFlat(&flat);
  EXPECT_EQ(std::u16string(flat.szText), u"注意");
  EXPECT_EQ(flat.nCount, 2);
  EXPECT_EQ(flat.nFlag, 1);
  EXPECT_EQ(std::u16string(flat.szStrings[1]), u"二");
  // A length field that does not match the fields is damage.
  enc[0] += 1;
  // The extra byte keeps the buffer as long as the raised length claims, so the refusal comes from
  // the mismatch and not from a short buffer.
  enc.push_back(0);
  EXPECT_FALSE(back.bDecode(enc.data(), static_cast<uint32_t>(enc.size()), &used));
}

TEST(CDicCommentRecTest, MatchingAndMergingStrings) {
  CDicCommentRec a, b;
  a.bFromFlat(Flat(0xFF, u"注", {u"一"}), 3);
  EXPECT_TRUE(a.bMatches(Flat(0xFF, u"注"), 3));
  EXPECT_FALSE(a.bMatches(Flat(0xFF, u"注"), 4));
  EXPECT_FALSE(a.bMatches(Flat(0xFF, u"他"), 3));
  EXPECT_TRUE(a.bMatches(Flat(0xFF, u"注"), 0));
  CDicCommentRec note;
  note.bFromFlat(Flat(2, u"何でも"), 0);
  EXPECT_TRUE(note.bMatches(Flat(2, u""), 0));  // notes match by kind
  b.bFromFlat(Flat(0xFF, u"注", {u"一", u"二", u"三", u"四", u"五"}), 0);
  EXPECT_TRUE(a.bSameComment(b, 3));  // b has no value: the default stands in
  EXPECT_FALSE(a.bSameComment(b, 4));
  const uint16_t len = a.nLength();
  // Of b's five strings a already has the first, so four are added at 3 bytes each: a length byte
  // and one 2-byte character.
  ASSERT_TRUE(a.bMergeStrings(b));
  EXPECT_EQ(a.Strings().size(), 5u);
  EXPECT_EQ(a.nLength(), len + 4 * 3);
}

TEST(CDicCommentListTest, FreeTextLimitPerPartOfSpeech) {
  CDicCommentList l;
  for (const char16_t* t : {u"1", u"2", u"3", u"4", u"5"}) ASSERT_TRUE(l.bAdd(Flat(0xFF, t), 9));
  SetDicError(0);
  EXPECT_FALSE(l.bAdd(Flat(0xFF, u"6"), 9));
  EXPECT_EQ(GetDicError(), static_cast<uint32_t>(DICERR_COMMENTFULL));
  // Five entries is the limit for one value: 9 is full, but 10 has none yet.
  EXPECT_TRUE(l.bAdd(Flat(0xFF, u"6"), 10));
  EXPECT_EQ(l.nCountValue(0), 6);
  EXPECT_EQ(l.nCountValue(9), 5);
  EXPECT_EQ(l.nFindValue(10, 0), 5);
  EXPECT_EQ(l.nFindValue(11, 0), -1);
  // The total is kept exact and encodes the list.
  const auto bytes = Encode(l);
  CDicCommentList back;
  uint32_t used;
  ASSERT_TRUE(back.bDecode(bytes.data(), static_cast<uint32_t>(bytes.size()), &used));
  EXPECT_EQ(back.nTotal(), l.nTotal());
  EXPECT_EQ(Encode(back), bytes);
  // Without a key, five entries in all.
  CDicCommentList any;
  for (const char16_t* t : {u"1", u"2", u"3", u"4", u"5"}) ASSERT_TRUE(any.bAdd(Flat(0xFF, t), 0));
  EXPECT_FALSE(any.bAdd(Flat(0xFF, u"6"), 0));
}

TEST(CDicCommentListTest, DeleteKeepOnlyAndWalks) {
  CDicCommentList l;
  ASSERT_TRUE(l.bAdd(Flat(0xFF, u"a"), 3));
  ASSERT_TRUE(l.bAdd(Flat(1, u"note"), 3));
  ASSERT_TRUE(l.bAdd(Flat(0xFF, u"b"), 4));
  ASSERT_TRUE(l.bAdd(Flat(0xFF, u"c"), 3));
  std::vector<std::u16string> got;
  DICCOMMENTREC out{};
  // pos is the cursor of a walk and has to go back to 0 before the next one. An entry found is
  // reported as status 0 by bNextFreeText but as 1 by bNextLine.
  int pos = 0, status = 0;
  while (l.bNextFreeText(&out, 3, &pos, &status) && status == 0) got.push_back(out.szText);
  EXPECT_EQ(got, (std::vector<std::u16string>{u"a", u"c"}));
  got.clear();
  pos = 0;
  DICNOTEREC note{};
  while (l.bNextLine(&note, 0, &pos, &status) && status == 1) got.push_back(note.szText);
  EXPECT_EQ(got.size(), 4u);  // without a key, every entry

  SetDicError(0);
  EXPECT_FALSE(l.bDelete(Flat(0xFF, u"zz"), 3));
  EXPECT_EQ(GetDicError(), static_cast<uint32_t>(DICERR_NOWORD));
  const uint32_t total = l.nTotal();
  ASSERT_TRUE(l.bDelete(Flat(0xFF, u"b"), 4));
  EXPECT_LT(l.nTotal(), total);
  EXPECT_FALSE(l.bHasFreeTextFor(4));
  // The only entry under 4 was just deleted, so nothing is kept, and an empty list encodes to no
  // bytes at all.
  l.KeepOnly(4);
  EXPECT_TRUE(l.bIsEmpty());
  EXPECT_EQ(l.nEncodedSize(), 0u);
}

TEST(CDicCommentListTest, MergeRefusesAnEleventhRecord) {
  CDicCommentList a, b;
  for (int i = 0; i < 6; ++i) ASSERT_TRUE(a.bAdd(Flat(0xFF, std::u16string(1, u'a' + i).c_str()), static_cast<uint8_t>(i + 1)));
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(b.bAdd(Flat(0xFF, std::u16string(1, u'A' + i).c_str()), 0));
  // 6 and 5 records would make 11, over the limit of 10. The bytes taken here show that a refused
  // merge changes nothing; without E, 6 + 4 just fits.
  const auto before = Encode(a);
  EXPECT_FALSE(a.bMerge(b, 20));
  EXPECT_EQ(Encode(a), before);
  b.bDelete(Flat(0xFF, u"E"), 0);
  ASSERT_TRUE(a.bMerge(b, 20));
  EXPECT_EQ(a.nCount(), 10u);
  EXPECT_EQ(a.nCountValue(20), 4);  // the merged records took the default value
  EXPECT_EQ(Encode(a).size(), a.nEncodedSize());
}

TEST(CDicCommentListTest, DamagedBytesFailOrStayConsistent) {
  CDicCommentList l;
  ASSERT_TRUE(l.bAdd(Flat(0xFF, u"注意", {u"一", u"二"}), 3));
  ASSERT_TRUE(l.bAdd(Flat(4, u"商標"), 0));
  const auto good = Encode(l);
  // Each proper prefix, the empty one included, must be refused.
  for (uint32_t n = 0; n < good.size(); ++n) {
    CDicCommentList x;
    uint32_t used;
    EXPECT_FALSE(x.bDecode(good.data(), n, &used)) << n;
  }
  std::mt19937 rng(9);
  for (int round = 0; round < 5000; ++round) {
    auto b = good;
    b[rng() % b.size()] ^= static_cast<uint8_t>(1u << (rng() % 8));
    CDicCommentList x;
    uint32_t used = 0;
    if (!x.bDecode(b.data(), static_cast<uint32_t>(b.size()), &used)) continue;
    // A flipped bit may still give a valid list, perhaps a shorter one, so the re-encoded bytes
    // are compared with the used part only.
    ASSERT_EQ(x.nEncodedSize(), used);
    EXPECT_EQ(Encode(x), std::vector<uint8_t>(b.begin(), b.begin() + used));
  }
}

}  // namespace
}  // namespace ovra::dic
