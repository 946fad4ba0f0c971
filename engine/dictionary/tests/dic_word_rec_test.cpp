/*
 * Exercises CDicWordRec, the record of one word under a reading, from its stored bytes to its
 * editing operations. Most tests build a record from a key or from raw bytes, change it, and
 * compare the encoded bytes, the size the record reports and the text it shows. The reading is not
 * part of the record, so calls that need the kana form or compare words are given it again.
 * Failures are told apart through GetDicError, which is read right after the failing call.
 */
#include "engine/dictionary/dic_word_rec.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "engine/dictionary/dic_errors.h"

namespace ovra::dic {
namespace {

const uint8_t* Y(const char* s) { return reinterpret_cast<const uint8_t*>(s); }
const char* kAi = "\xB1\xB2";            // ｱｲ
const char* kKasa = "\xB6\xBB";          // ｶｻ
const char* kAbcde = "\xB1\xB2\xB3\xB4\xB5";  // ｱｲｳｴｵ

// The buffer has 8 spare bytes, so an encoding slightly longer than nCalcSize still succeeds and
// its true length reaches the caller, where the size comparisons can catch it.
std::vector<uint8_t> Encode(const CDicWordRec& w) {
  std::vector<uint8_t> v(w.nCalcSize() + 8);
  uint32_t n = 0;
  EXPECT_TRUE(w.bEncode(v.data(), static_cast<uint32_t>(v.size()), &n));
  v.resize(n);
  return v;
}

// A failed ASSERT here returns only from this helper; the calling test goes on with whatever the
// record then holds.
void FromKey(CDicWordRec* w, const char* yomi, const char16_t* hyoki, int hinshi, int kind = 1) {
  DICWORDKEY k{Y(yomi), hyoki, hinshi, kind};
  ASSERT_TRUE(w->bFromKey(k));
}

// The record starts zeroed and each text is copied with its terminator, hence size + 1 units of 2
// bytes. Texts and their number must fit the fixed arrays, as nothing is checked here.
DICCOMMENTREC Comment(const char16_t* text, std::vector<std::u16string> strings = {}) {
  DICCOMMENTREC c{};
  c.nKind = 0xFF;
  std::u16string t(text);
  std::memcpy(c.szText, t.c_str(), (t.size() + 1) * 2);
  c.nCount = static_cast<uint16_t>(strings.size());
  for (size_t i = 0; i < strings.size(); ++i)
    std::memcpy(c.szStrings[i], strings[i].c_str(), (strings[i].size() + 1) * 2);
  return c;
}

// The result is cut by the returned length n, not by a terminator, so a wrong length shows up as a
// wrong string.
std::u16string Shown(const CDicWordRec& w, const char* yomi, const DICSEARCHOPT* opt = nullptr,
                     uint32_t* state = nullptr) {
  char16_t out[65];
  uint32_t n = 0;
  EXPECT_TRUE(w.bGetWritten(Y(yomi), out, &n, opt, state));
  return std::u16string(out, n);
}

TEST(CDicWordRecTest, WrittenFormCodes) {
  CDicWordRec w;
  FromKey(&w, kAi, u"あい", 14);
  // A written form equal to the hiragana of the reading is stored as code 0 without text: one code
  // byte, two attribute bytes and two flag bytes.
  EXPECT_EQ(Encode(w), (std::vector<uint8_t>{0x00, 0x00, 0x10, 0x00, 0x00}));
  EXPECT_EQ(w.nGetSize(), 5u);

  // Katakana can be width-converted, so the word also carries its class byte (0x08).
  FromKey(&w, kAi, u"アイ", 14);
  EXPECT_EQ(Encode(w), (std::vector<uint8_t>{0x01, 0x00, 0x00, 0x10, 0x10, 0x00, 0x08}));
  EXPECT_EQ(Shown(w, kAi), u"アイ");

  // Text that cannot be derived from the reading is stored in full behind its length in bytes: 40
  // characters of 2 bytes give 80.
  const std::u16string forty(40, u'語');
  FromKey(&w, kAi, forty.c_str(), 1);
  const auto bytes = Encode(w);
  ASSERT_EQ(bytes[0], 80);
  EXPECT_EQ(bytes[1], 0x8A);  // 語 U+8A9E, big-endian
  EXPECT_EQ(bytes[2], 0x9E);
  EXPECT_EQ(bytes.size(), w.nGetSize());
  EXPECT_EQ(w.nGetWrittenBytes(Y(kAi)), 80u);

  FromKey(&w, kAi, u"あい", 1);
  // The length is that of the form shown, two characters of 2 bytes, although the record stores no
  // text for it.
  EXPECT_EQ(w.nGetWrittenBytes(Y(kAi)), 4u);
  EXPECT_EQ(Shown(w, kAi), u"あい");
}

TEST(CDicWordRecTest, ClassByteFromWrittenForm) {
  CDicWordRec w;
  FromKey(&w, kAi, u"漢字", 1);  // no kana, letter, digit or symbol; all in code page 932
  EXPECT_FALSE(w.nFlagsA() & CDicWordRec::kA_Class);
  FromKey(&w, kAi, u"ＡＢ", 1);
  EXPECT_TRUE(w.nFlagsA() & CDicWordRec::kA_Class);
  EXPECT_EQ(w.nClassByte(), 0x08);
  // Just the one bit is tested, as the character may set other class bits too.
  FromKey(&w, kAi, u"①", 1);  // machine-dependent character
  EXPECT_EQ(w.nClassByte() & 0x40, 0x40);
  EXPECT_EQ(Encode(w).size(), w.nGetSize());
}

TEST(CDicWordRecTest, LengthPrefixes) {
  // Word with blob 1 of 200 bytes and blob 3 of 127 bytes, built from stored bytes.
  std::vector<uint8_t> bytes = {0x00, 0x00, 0x10, CDicWordRec::kA_Blob1, CDicWordRec::kB_Blob3};
  // Lengths take 7 bits per byte, low part first, with the top bit meaning that more follows: 200
  // = 72 + 1 * 128 becomes C8 01. The 127 further down still fits one byte, 7F.
  bytes.push_back(0xC8);
  bytes.push_back(0x01);
  bytes.insert(bytes.end(), 200, 0x5A);
  bytes.push_back(0x7F);
  bytes.insert(bytes.end(), 127, 0x33);
  CDicWordRec w;
  uint32_t used = 0;
  ASSERT_TRUE(w.bDecode(bytes.data(), static_cast<uint32_t>(bytes.size()), &used));
  EXPECT_EQ(used, bytes.size());
  EXPECT_EQ(w.nGetSize(), bytes.size());
  EXPECT_EQ(w.Blob(1).size(), 200u);
  EXPECT_EQ(Encode(w), bytes);
  EXPECT_EQ(w.nGetReadingFlags(), 0x10);

  // Blob hand-out cuts to the caller's capacity: even for blob 1.
  uint8_t b1[7], b2[9];
  // Seven bytes are offered for blob 1 and six are used, so no 16-bit unit is cut in half. The
  // second length stays 0 because the record holds blobs 1 and 3 only.
  DICCANDDATA d{b1, sizeof b1, b2, sizeof b2};
  w.GetBlobs(&d, nullptr);
  EXPECT_EQ(d.nLen1, 6u);
  EXPECT_EQ(d.nLen2, 0u);
}

TEST(CDicWordRecTest, Variants) {
  CDicWordRec w;
  FromKey(&w, kAi, u"ABCDE", 1);
  // 0x8A is 1 0001 010 in binary: the low three bits give P, the next ones Q, and the top bit lets
  // variant 0 drop P. Positions count from 0, so P = 2 removes the C. In 0x64 the two-bit codes
  // are read from the top: 1, 2, 1 and an unused 0.
  w.SetVariants(0x8A, 0x64);  // P = 2, Q = 1; variant 0 drops P; order codes 1, 2, 1
  DICSEARCHOPT opt{};
  opt.nSearchMode = 0;
  EXPECT_EQ(Shown(w, kAi, &opt), u"ABDE");
  opt.nSearchMode = 2;
  EXPECT_EQ(Shown(w, kAi, &opt), u"ABCDE");
  // Mode 3: the word's variant step picks a slot of the order byte and the state records it.
  opt.nSearchMode = 3;
  // Step 1 is the second slot, whose code 2 stands for variant 1. The state keeps the code in its
  // top two bits, so 2 << 14 gives 0x8000.
  w.SetVariantStep(1);
  uint32_t state = 0;
  EXPECT_EQ(Shown(w, kAi, &opt, &state), u"ABCDE");  // variant 1 drops nothing with 0x8A
  EXPECT_EQ(state & 0xC000, 0x8000u);
  // A choice already in the state wins over the step: code 1 means variant 0, so the C is dropped
  // although the step still points to variant 1.
  state = 0x4000;  // an earlier fill chose variant 0
  EXPECT_EQ(Shown(w, kAi, &opt, &state), u"ABDE");
  w.SetVariantStep(3);
  char16_t out[65];
  uint32_t n;
  // With the state cleared the step decides again, and slot 3 of 0x64 holds code 0, which names no
  // variant, so the call has to fail.
  state = 0;
  EXPECT_FALSE(w.bGetWritten(Y(kAi), out, &n, &opt, &state));
  // Variant 1 with both switches drops P and Q.
  w.SetVariants(0x60 | (1 << 3) | 3, 0x40);
  opt.nSearchMode = 1;
  EXPECT_EQ(Shown(w, kAi, &opt), u"ACE");
  EXPECT_EQ(Encode(w).size(), w.nGetSize());
}

TEST(CDicWordRecTest, PreferredVariant) {
  struct Case {
    int k;
    uint8_t want;
  } cases[] = {{2, 0x9C}, {3, 0xD8}, {1, 0x6C}};  // from 1,2,3: 2,1,3 / 3,1,2 / unchanged
  // The preferred code moves to the front and the others keep their order: 0x6C is 01 10 11 00,
  // and preferring 3 gives 11 01 10 00, which is 0xD8.
  for (const auto& c : cases) {
    CDicWordRec w;
    FromKey(&w, kAi, u"ABC", 1);
    w.SetVariants(0, 0x6C);
    w.SetPreferredVariant(c.k);
    EXPECT_EQ(w.nOrder(), c.want) << c.k;
  }
}

TEST(CDicWordRecTest, KindsAndSubKind) {
  CDicWordRec w;
  FromKey(&w, kAi, u"愛", 1);
  const uint32_t base = w.Attr().nGetSize();
  EXPECT_EQ(w.nGetKind(), 1);
  // The kind sits in the low half of the argument and the sub-kind in the high half. The returned
  // attribute size grows by one byte for the sub-kind, and going back to kind 1 below removes that
  // byte again.
  EXPECT_EQ(w.nSetKind(4 | (3 << 16)), base + 1);
  EXPECT_EQ(w.nGetKind(), 4);
  EXPECT_EQ(w.Attr().nGetSubKind(), 3);
  EXPECT_EQ(Encode(w).size(), w.nGetSize());
  EXPECT_EQ(w.nSetKind(1), base);
  EXPECT_EQ(w.nGetKind(), 1);
  EXPECT_EQ(w.Attr().nGetSubKind(), 0);
  w.nSetKind(2);
  EXPECT_EQ(w.nGetKind(), 2);
  EXPECT_EQ(w.nGetReadingFlags() & 0x04, 0x04);
  EXPECT_EQ(Encode(w).size(), w.nGetSize());
}

TEST(CDicWordRecTest, PairRecord) {
  DICPAIRREC flat{};
  flat.nKind = 3;
  flat.nLen1 = 5;
  std::memcpy(flat.text1, "abcde", 5);
  flat.nByte1 = 9;
  // Each byte holds its index plus one, so a byte that was not stored comes back as 0 and cannot
  // be mistaken for a kept one.
  for (int i = 0; i < 15; ++i) flat.attr1[i] = static_cast<uint8_t>(i + 1);
  flat.nLen2 = 7;
  std::memcpy(flat.text2, "fghijkl", 7);
  CDicWordRec w;
  FromKey(&w, kAi, u"愛", 1);
  const uint32_t before = w.nGetSize();
  ASSERT_TRUE(w.bAttachPairRecord(flat));
  EXPECT_EQ(w.Pair()->nTotal(), 29u);
  // The record grows by one byte more than nTotal reports, so 29 becomes 30.
  EXPECT_EQ(w.nGetSize(), before + 30);
  const auto bytes = Encode(w);
  CDicWordRec back;
  ASSERT_TRUE(back.bDecode(bytes.data(), static_cast<uint32_t>(bytes.size()), nullptr));
  DICPAIRREC out;
  back.Pair()->ToFlat(&out);
  EXPECT_EQ(0, std::memcmp(out.text2, "fghijkl", 7));
  EXPECT_EQ(out.attr1[8], 0);  // bytes 0-8 are not stored
  EXPECT_EQ(out.attr1[9], 10);
  EXPECT_EQ(back.nGetReadingFlags() & 0x18, 0x18);
  flat.nLen1 = 33;
  EXPECT_FALSE(w.bAttachPairRecord(flat));
}

// Builds a word with every optional part.
void Rich(CDicWordRec* w) {
  FromKey(w, kKasa, u"傘ＡＢ", 1);
  w->SetSerial(0x01020304);
  w->SetVariants(0x8A, 0x64);
  DICPAIRREC flat{};
  flat.nLen1 = 2;
  flat.nLen2 = 3;
  ASSERT_TRUE(w->bAttachPairRecord(flat));
  ASSERT_TRUE(w->bAddComment(Comment(u"雨具", {u"かさ", u"アンブレラ"}), 0));
  DICWORDKEY k1{Y(kKasa), u"傘", 1, 1}, k2{Y(kAi), u"愛", 1, 1};
  const uint8_t data[3] = {1, 2, 3}, extra[3] = {4, 5, 6};
  ASSERT_TRUE(w->bAddExample(k1, k2, data, extra, false));
  DICPAIRSNAPSHOT snaps[3] = {};
  // A learned pair takes its partner from snaps[0] when rels[0] is the valid relation, and from
  // snaps[2] when it is rels[1]. The 4 bytes of the written form are one character and its
  // terminator.
  snaps[0].nYomiLen = 2;
  std::memcpy(snaps[0].yomi, kAi, 2);
  std::memcpy(snaps[0].hyoki, u"愛", 4);
  snaps[0].attr[0] = 0x10;
  DICPAIRRELATION rels[2] = {{1, 0xAABBCCDD, 0x11223344}, {0, 0, 0}};
  ASSERT_TRUE(w->bAddExampleData(snaps, rels));
}

TEST(CDicWordRecTest, EveryPartRoundTrips) {
  CDicWordRec w;
  Rich(&w);
  // Examples and learned pairs both land in part 2, so a single flag covers them; the exact match
  // also rules out the other flags under the mask.
  EXPECT_EQ(w.nFlagsB() & 0xF8, CDicWordRec::kB_Part2 | CDicWordRec::kB_Comments2 | CDicWordRec::kB_Pair);
  const auto bytes = Encode(w);
  EXPECT_EQ(bytes.size(), w.nGetSize());
  CDicWordRec back;
  uint32_t used;
  ASSERT_TRUE(back.bDecode(bytes.data(), static_cast<uint32_t>(bytes.size()), &used));
  EXPECT_EQ(used, bytes.size());
  EXPECT_EQ(Encode(back), bytes);
  EXPECT_EQ(back.nSerial(), 0x01020304u);
  CDicWordRec copy;
  ASSERT_TRUE(copy.bCopy(back));
  EXPECT_EQ(Encode(copy), bytes);
}

// Every editing operation keeps the size equal to the encoded length.
TEST(CDicWordRecTest, EditsKeepTheSizeExact) {
  CDicWordRec w;
  Rich(&w);
  DICWORDKEY k1{Y(kKasa), u"傘", 1, 1}, k2{Y(kAi), u"愛", 1, 1};
  const uint8_t data[3] = {1, 2, 3}, extra[3] = {4, 5, 6};
  uint8_t rec15[15] = {};
  rec15[10] = 0x80;
  rec15[11] = 0x80;
  // The edits run in this order on one word and build on each other: delexample removes the
  // example that Rich added, addexample puts it back, and delcomment needs the comment added for
  // part of speech 14. Moving an entry can make a later one fail.
  const std::vector<std::pair<const char*, std::function<void()>>> edits = {
      {"serial", [&] { w.SetSerial(7); }},
      {"kind4", [&] { w.nSetKind(4 | (2 << 16)); }},
      {"keepattr", [&] { w.SetKindKeepAttr(2); }},
      {"attr", [&] { EXPECT_TRUE(w.bSetAttrFromRecord(rec15)); }},
      {"exclude", [&] { w.ExcludeHinshi(14); }},
      {"comment", [&] { EXPECT_TRUE(w.bAddComment(Comment(u"注"), 14)); }},
      {"written", [&] { EXPECT_TRUE(w.bSetWritten(Y(kKasa), u"かさ")); }},
      {"dropgroups", [&] { w.DropAttrGroups(); }},
      {"delexample", [&] { EXPECT_TRUE(w.bDeleteExample(k1, k2, data, extra)); }},
      {"addexample", [&] { EXPECT_TRUE(w.bAddExample(k1, k2, data, extra, true)); }},
      {"delcomment", [&] { EXPECT_TRUE(w.bDeleteComment(Comment(u"注"), 14)); }},
      {"hinshi", [&] { EXPECT_TRUE(w.bSetHinshi(23)); }},
      {"droppair", [&] { w.DropPairRecord(); }},
      {"dropcomments", [&] { w.DropComments(); }},
      {"orclass", [&] { w.OrClassByte(0x01); }},
  };
  for (const auto& [name, edit] : edits) {
    SCOPED_TRACE(name);
    edit();
    // The size the record reports must match both a fresh calculation and the real encoding;
    // checking after each edit names the one that broke it.
    EXPECT_EQ(w.nGetSize(), w.nCalcSize());
    EXPECT_EQ(Encode(w).size(), w.nGetSize());
  }
  EXPECT_EQ(Shown(w, kKasa), u"かさ");
  EXPECT_EQ(w.nFlagsB() & CDicWordRec::kB_Pair, 0);
}

TEST(CDicWordRecTest, CommentsAndLimits) {
  CDicWordRec w;
  FromKey(&w, kAi, u"愛", 1);
  ASSERT_TRUE(w.bAddComment(Comment(u"一"), 1));
  EXPECT_FALSE(w.bAddComment(Comment(u"一"), 1));
  EXPECT_EQ(GetDicError(), static_cast<uint32_t>(DICERR_DUPLICATE));
  // These four bring part of speech 1 to five comments, the most it can hold.
  for (const char16_t* t : {u"二", u"三", u"四", u"五"}) ASSERT_TRUE(w.bAddComment(Comment(t), 1));
  EXPECT_FALSE(w.bAddComment(Comment(u"六"), 1));
  EXPECT_EQ(GetDicError(), static_cast<uint32_t>(DICERR_COMMENTFULL));
  // The limit counts per part of speech, so the text just refused for 1 is accepted for 14.
  EXPECT_TRUE(w.bAddComment(Comment(u"六"), 14));  // another part of speech
  EXPECT_TRUE(w.bHasCommentFor(14));
  EXPECT_FALSE(w.bHasCommentFor(23));
  EXPECT_FALSE(w.bDeleteComment(Comment(u"七"), 1));
  EXPECT_EQ(GetDicError(), static_cast<uint32_t>(DICERR_NOWORD));

  DICCOMMENTREC out{};
  int pos = 0, status = -1;
  // The end of the list is not a failure: the call still returns true and sets a status other than
  // 0. Only a word without comments, as below, makes it return false.
  std::vector<std::u16string> got;
  while (w.bGetComment(&out, 1, &pos, &status) && status == 0) got.push_back(out.szText);
  EXPECT_EQ(got, (std::vector<std::u16string>{u"一", u"二", u"三", u"四", u"五"}));

  CDicWordRec bare;
  FromKey(&bare, kAi, u"愛", 1);
  EXPECT_FALSE(bare.bGetComment(&out, 1, &pos, &status));
  EXPECT_EQ(GetDicError(), static_cast<uint32_t>(DICERR_NOWORD));
}

TEST(CDicWordRecTest, CommentLinesFollowThePartsOfSpeech) {
  CDicWordRec w;
  FromKey(&w, kAi, u"愛", 1);
  uint8_t both[15] = {};
  both[10] = 0x80;
  both[11] = 0x80;  // parts of speech 1 and 14
  ASSERT_TRUE(w.bSetAttrFromRecord(both));
  // The comment for 14 is added first on purpose: the lines must come out by part of speech, 1
  // before 14, and not in the order of adding.
  ASSERT_TRUE(w.bAddComment(Comment(u"副", {u"x"}), 14));
  ASSERT_TRUE(w.bAddComment(Comment(u"名"), 1));
  std::vector<std::u16string> lines;
  int pos = 0, state = 1;
  DICNOTEREC note{};
  while (w.bNextCommentLine(&note, both, &pos, &state) && state == 1) {
    lines.push_back(note.szText);
    if (lines.back() == u"副") {
      EXPECT_EQ(note.nCount, 1);
      EXPECT_EQ(std::u16string(note.pItems[0]), u"x");
    }
  }
  EXPECT_EQ(lines, (std::vector<std::u16string>{u"名", u"副"}));
}

TEST(CDicWordRecTest, CompareAndMatch) {
  CDicWordRec noun, noun2, verb, both;
  FromKey(&noun, kAi, u"愛", 1);
  FromKey(&noun2, kAi, u"愛", 1);
  FromKey(&verb, kAi, u"愛", 23);
  uint8_t r[15] = {};
  r[10] = 0x80;
  r[11] = 0x80;
  FromKey(&both, kAi, u"愛", 1);
  both.bSetAttrFromRecord(r);
  EXPECT_EQ(noun.nCompare(Y(kAi), noun2, nullptr, true), 0);
  EXPECT_EQ(noun.nCompare(Y(kAi), verb, nullptr, true), -1);
  // The last argument turns the order of a word with one part of speech against a word with two,
  // so a sorted list must be built and searched with the same setting.
  EXPECT_EQ(noun.nCompare(Y(kAi), both, nullptr, true), 1);
  EXPECT_EQ(noun.nCompare(Y(kAi), both, nullptr, false), -1);
  CDicWordRec other;
  FromKey(&other, kAi, u"藍", 1);
  // The reading and part of speech are equal, so the written form decides: U+611B sorts before
  // U+85CD.
  EXPECT_EQ(noun.nCompare(Y(kAi), other, nullptr, true), -1);

  bool same = false;
  DICWORDKEY key{Y(kAi), u"愛", 14, 1};
  EXPECT_TRUE(both.bMatchKey(key, nullptr, true, &same));
  EXPECT_TRUE(same);
  key.nHinshi = 23;
  EXPECT_FALSE(both.bMatchKey(key, nullptr, true, nullptr));
  // -1 leaves the part of speech open, so the written form alone causes the mismatch.
  key.nHinshi = -1;
  key.pHyoki = u"藍";
  EXPECT_FALSE(both.bMatchKey(key, nullptr, true, nullptr));
}

TEST(CDicWordRecTest, WidthConversionOfWrittenForms) {
  CDicWordRec w;
  FromKey(&w, kAi, u"ＡＢＣ", 1);
  DICSEARCHOPT opt{};
  opt.nWidthConv = 1;
  opt.nWidthSel = 0x100;  // Latin letters to half width
  opt.nKindMask = 1;
  opt.nPairFlags = 1;
  EXPECT_EQ(Shown(w, kAi, &opt), u"ABC");
  DICWORDKEY key{Y(kAi), u"ABC", -1, 1};
  // The record keeps its full-width text and is converted while being compared, so the half-width
  // key matches only when the options are passed.
  EXPECT_TRUE(w.bMatchKey(key, &opt, true, nullptr));
  EXPECT_FALSE(w.bMatchKey(key, nullptr, true, nullptr));
  opt.nKindMask = 2;  // only kind-2 words are converted
  EXPECT_EQ(Shown(w, kAi, &opt), u"ＡＢＣ");

  // Candidate fill: written form, length, attribute record with the class byte's top bits.
  opt.nKindMask = 1;
  char16_t buf[65];
  uint8_t attr[16] = {};
  DICCANDREC rec{};
  rec.pYomi = Y(kAi);
  rec.pHyoki = buf;
  rec.pAttr = attr;
  ASSERT_TRUE(w.bFillCandidate(&rec, &opt));
  EXPECT_EQ(std::u16string(buf), u"ABC");
  // The length counts characters, not bytes.
  EXPECT_EQ(rec.nHyokiLen, 3);
  EXPECT_EQ(attr[10], 0x80);
  EXPECT_EQ(rec.nSerial, 0u);
}

TEST(CDicWordRecTest, MergeAndSuppressor) {
  CDicWordRec t, s;
  FromKey(&t, kAi, u"愛", 1);
  uint8_t rep[15] = {};
  rep[10] = 0x80;
  rep[6] = 0x10;  // replaceable mark
  t.bSetAttrFromRecord(rep);
  ASSERT_TRUE(t.Attr().bIsReplaceable());
  FromKey(&s, kAi, u"愛", 1);
  ASSERT_TRUE(s.bAddComment(Comment(u"注"), 0));
  s.SetVariants(0x80, 0x40);
  // Merging into a replaceable word clears its mark and brings over the variants and comments of
  // the source.
  ASSERT_TRUE(t.bMerge(s, true, true));
  EXPECT_FALSE(t.Attr().bIsReplaceable());
  EXPECT_TRUE(t.bHasVariants());
  EXPECT_TRUE(t.Comments2() != nullptr);
  EXPECT_EQ(t.nGetSize(), t.nCalcSize());

  CDicWordRec sup;
  ASSERT_TRUE(sup.bMakeSuppressor(t));
  EXPECT_TRUE(sup.bIsSuppressor());
  EXPECT_EQ(sup.Comments2(), nullptr);
  // The written form is the single character 愛, hence 2 bytes. The variants stay in a suppressor
  // while the comments are left out.
  EXPECT_EQ(sup.nGetSize(), 1u + 2 + t.Attr().nGetSize() + 2 + 2);  // W, form, attr, A B, variants
  EXPECT_EQ(Encode(sup).size(), sup.nGetSize());

  CDicWordRec empty;
  ASSERT_TRUE(empty.bMerge(s, false, false));  // an empty target becomes a copy
  EXPECT_EQ(Encode(empty), Encode(s));
}

TEST(CDicWordRecTest, ExamplesAddRemoveAndPairs) {
  CDicWordRec w;
  FromKey(&w, kKasa, u"傘", 1);
  DICWORDKEY k1{Y(kKasa), u"傘", 1, 1}, k2{Y(kAi), u"愛", 1, 1}, k3{Y(kAbcde), u"あ", 1, 1};
  const uint8_t data[3] = {1, 2, 3}, extra[3] = {4, 5, 6};
  ASSERT_TRUE(w.bAddExample(k1, k2, data, extra, false));
  ASSERT_TRUE(w.bAddExample(k1, k3, data, extra, false));
  ASSERT_TRUE(w.bAddExample(k1, k2, data, extra, false));  // a duplicate merges
  uint32_t pos = 0;
  DICEXAMPLEWORD out;
  uint8_t d[3], e[3];
  int n = 0;
  while (bNextExample(w.Area().View(), &pos, k1, &out, d, e)) ++n;
  EXPECT_EQ(n, 2);
  ASSERT_TRUE(w.bDeleteExample(k1, k2, data, extra));
  ASSERT_TRUE(w.bDeleteExample(k1, k3, data, extra));
  // Removing the last example must also clear the flags of the area, or the encoding would
  // announce a part that is not there.
  EXPECT_TRUE(w.Area().bIsEmpty());
  EXPECT_EQ(w.nFlagsB() & 0xC0, 0);
  EXPECT_FALSE(w.bDeleteExample(k1, k3, data, extra));
  EXPECT_EQ(GetDicError(), static_cast<uint32_t>(DICERR_NOWORD));
  EXPECT_EQ(Encode(w).size(), w.nGetSize());

  // Learned pairs: the same partner with an overlapping attribute only ORs the extra bytes.
  DICPAIRSNAPSHOT snaps[3] = {};
  snaps[2].nYomiLen = 2;
  std::memcpy(snaps[2].yomi, kAi, 2);
  std::memcpy(snaps[2].hyoki, u"愛", 4);
  snaps[2].attr[1] = 0x01;
  DICPAIRRELATION rels[2] = {{0, 0, 0}, {1, 0x01000000, 0}};
  ASSERT_TRUE(w.bAddExampleData(snaps, rels));
  const uint32_t size = w.nGetSize();
  // The partner is the same and only the top byte of nFirst differs, so the stored item is updated
  // in place and the size stays equal.
  rels[1].nFirst = 0x02000000;
  ASSERT_TRUE(w.bAddExampleData(snaps, rels));
  EXPECT_EQ(w.nGetSize(), size);
  const uint8_t* p2 = w.Area().pPart2();
  ASSERT_EQ(p2[0], kPairGroup);
  EXPECT_EQ(p2[1], 1);  // still one item
  // The sum is offset 13, where the top byte of nFirst is stored: 0x01 | 0x02 gives 0x03.
  EXPECT_EQ(p2[2 + 3 + 2 + 2 + 4], 0x03);  // first extra byte: both relations
  // No valid relation: nothing added.
  rels[1].nValid = 0;
  EXPECT_FALSE(w.bAddExampleData(snaps, rels));
}

// Damaged bytes: truncations and seeded flips of a rich word either fail to decode or decode to a
// record that encodes back to exactly the bytes it consumed (the entry list's bookkeeping relies
// on it). The sanitizer build checks that no read leaves the buffer.
TEST(CDicWordRecTest, DamagedBytesFailOrStayConsistent) {
  CDicWordRec w;
  Rich(&w);
  const auto good = Encode(w);
  // No proper prefix of the encoding may decode, since each missing byte belongs to a part that
  // the flags or lengths announce.
  for (uint32_t n = 0; n < good.size(); ++n) {
    std::vector<uint8_t> cut(good.begin(), good.begin() + n);
    CDicWordRec x;
    uint32_t used = 0;
    EXPECT_FALSE(x.bDecode(cut.data(), n, &used)) << n;
  }
  std::mt19937 rng(2024);
  int decoded = 0;
  for (int round = 0; round < 20000; ++round) {
    auto b = good;
    const int flips = 1 + static_cast<int>(rng() % 3);
    for (int f = 0; f < flips; ++f) b[rng() % b.size()] ^= static_cast<uint8_t>(1u << (rng() % 8));
    CDicWordRec x;
    uint32_t used = 0;
    if (!x.bDecode(b.data(), static_cast<uint32_t>(b.size()), &used)) continue;
    ++decoded;
    ASSERT_LE(used, b.size());
    ASSERT_EQ(x.nGetSize(), used);
    // Four spare bytes let an encoding that came out too long succeed, so that the length check
    // below reports it.
    std::vector<uint8_t> again(used + 4);
    uint32_t n = 0;
    ASSERT_TRUE(x.bEncode(again.data(), static_cast<uint32_t>(again.size()), &n)) << round;
    ASSERT_EQ(n, used);
    again.resize(n);
    ASSERT_EQ(again, std::vector<uint8_t>(b.begin(), b.begin() + used)) << round;
    // Reading it must not fault either.
    char16_t out[65];
    uint32_t len;
    // The results do not matter here, as damaged text may be refused; only the reads themselves
    // are being tested.
    x.bGetWritten(Y(kKasa), out, &len, nullptr, nullptr);
    DICNOTEREC note;
    int pos = 0, st = 0;
    x.bNextCommentLine(&note, nullptr, &pos, &st);
  }
  // Flips inside plain text still decode, so a count of 0 would mean that the checks in the loop
  // never ran.
  EXPECT_GT(decoded, 0);
}

}  // namespace
}  // namespace ovra::dic
