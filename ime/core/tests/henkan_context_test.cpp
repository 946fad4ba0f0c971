/*
 * Exercises the conversion context: its empty start, URL readings, focus moves over clauses,
 * growing buffers, width learning, the settings block and text conversion. The fixture builds a
 * fresh context on its own owner for each test, and the cases mostly write the context's fields
 * directly, call a method and read the fields back. The focus case starts from a filled
 * composition of three clauses and checks that going forward and then back restores every offset.
 * Allocation failures are armed just before the call that must meet them, because the hook counts
 * allocations from that point.
 */
#include "ime/core/henkan_context.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "ime/core/core_alloc.h"
#include "ime/core/tests/test_text.h"

namespace ovra::core {
namespace {

using testing::U;

struct ContextFixture : ::testing::Test {
  CHenkanOwnerBase owner;
  // Declared after owner, so the context is built on a live owner and destroyed before it.
  std::unique_ptr<CHenkanContext> ctx = std::make_unique<CHenkanContext>(&owner);
};

TEST_F(ContextFixture, NewContextIsEmpty) {
  ASSERT_TRUE(ctx->bOk());
  EXPECT_EQ(ctx->nBunsetsu, 0);
  EXPECT_EQ(ctx->nYomiLen, 0);
  EXPECT_EQ(ctx->nHyokiLen, 0);
  EXPECT_EQ(ctx->pCandList, nullptr);
  EXPECT_EQ(ctx->pCandPool, nullptr);
  // Read as raw bytes, so that the whole block has to start at zero and not just the fields named
  // in other tests.
  const auto* block = reinterpret_cast<const uint8_t*>(ctx->GetCtxSettings());
  for (size_t i = 0; i < sizeof(CTXSETTINGS); ++i) ASSERT_EQ(block[i], 0) << i;
  EXPECT_EQ(ctx->pYomi, ctx->abYomi + kYomiHeadRoom);
}

TEST(ContextTest, FailedWidthBlockMakesAFailedContext) {
  CHenkanOwnerBase owner;
  // Armed once the owner exists, so the failing allocation is the first one the context
  // constructor makes. The constructor still completes, and the failure shows through bOk().
  FailNthAllocForTesting(1);
  CHenkanContext ctx(&owner);
  EXPECT_FALSE(ctx.bOk());
}

TEST_F(ContextFixture, UrlReadingNeedsFlagOptionAndLength) {
  // Option 1 goes with "http:" and option 2 with "mailto:". The length passed in decides, not the
  // length of the string: "mailto:a" is accepted with 7, which just covers "mailto:", and refused
  // with 6.
  struct Row {
    const char* text;
    int len;
    uint32_t flags;
    uint32_t option;
    bool url;
  } rows[] = {
      {"HTTP:", 5, kBunAddress, 1, true},
      {"HTTP:", 4, kBunAddress, 1, false},
      {"http://x", 8, 0, 1, false},         // a clause without the address flag is never one
      {"http://x", 8, kBunAddress, 2, false},
      {"mailto:a", 7, kBunAddress, 2, true},
      {"mailto:a", 6, kBunAddress, 2, false},
      {"mailto:a", 7, kBunAddress, 1, false},
  };
  for (const Row& row : rows) {
    owner.urlOption = row.option;
    const std::u16string text = U(row.text);
    const char16_t* out = nullptr;
    EXPECT_EQ(ctx->bIsUrlYomi(text.c_str(), row.len, row.flags, 0, &out), row.url) << row.text;
    EXPECT_EQ(out != nullptr, row.url);
  }
  owner.urlOption = 1;
  // Flag, option and length would pass as in the first row, so the nonzero fourth argument is what
  // refuses this one.
  EXPECT_FALSE(ctx->bIsUrlYomi(u"http:", 5, kBunAddress, 1, nullptr));  // skip set
}

// Three clauses of 2, 3 and 1 reading bytes, 4, 2 and 6 written bytes, 2 keys per byte.
void FillThreeClauses(CHenkanContext& c) {
  const uint8_t yomi[6] = {0xB1, 0xB2, 0xB3, 0xB4, 0xB5, 0xB6};
  c.SetYomi(yomi, 6);
  c.nKeyLen = 12;
  // Six bytes need seven entries, since the map also holds the key position of the reading end:
  // entry 6 is 12, equal to nKeyLen.
  for (int i = 0; i <= 6; ++i) c.pYomiToKey[i] = int16_t(2 * i);
  c.nBunsetsu = 3;
  // The ends are cumulative with a leading 0, so clause i runs from entry i to entry i + 1. Clause
  // 1 covers reading bytes 2 to 5 and written bytes 4 to 6.
  const int16_t ye[4] = {0, 2, 5, 6};
  const int16_t he[4] = {0, 4, 6, 12};
  std::memcpy(c.pYomiEnd, ye, sizeof(ye));
  std::memcpy(c.pHyokiEnd, he, sizeof(he));
  c.nHyokiLen = 12;
}

TEST_F(ContextFixture, FocusMovesPointersNotText) {
  FillThreeClauses(*ctx);
  // The two clauses passed over hold 5 reading bytes, 6 written bytes and 10 keys, and the live
  // offsets are rebased by these amounts: reading end 6 becomes 1, written end 12 becomes 6 and
  // key position 12 becomes 2.
  ASSERT_TRUE(ctx->bAdvanceFocus(2));
  EXPECT_EQ(ctx->nFocus, 2);
  EXPECT_EQ(ctx->nFixedYomiLen, 5);
  EXPECT_EQ(ctx->pYomi, ctx->abYomi + kYomiHeadRoom + ctx->nFixedYomiLen);
  EXPECT_EQ(ctx->pYomiEnd, ctx->awYomiEnd + 2);
  EXPECT_EQ(ctx->pYomiEnd[0], 0);
  EXPECT_EQ(ctx->pYomiEnd[1], 1);
  EXPECT_EQ(ctx->pHyokiEnd[1], 6);
  EXPECT_EQ(ctx->nYomiLen, 1);
  EXPECT_EQ(ctx->nKeyLen, 2);
  EXPECT_EQ(ctx->nFixedKeyLen, 10);
  EXPECT_EQ(ctx->pYomiToKey[1], 2);
  // Written ends count bytes while pHyoki steps in 16-bit units, so 6 bytes move it by 3.
  EXPECT_EQ(ctx->pHyoki, ctx->wHyoki + 3);
  EXPECT_FALSE(ctx->bAdvanceFocus(2));  // only one live clause is left

  // Back over one, then over the other: the composition is as it was.
  ASSERT_TRUE(ctx->bRetreatFocus(1));
  EXPECT_EQ(ctx->nFocus, 1);
  EXPECT_EQ(ctx->nYomiLen, 4);
  // The 3-byte clause is live again in front of the 1-byte one, so the end that was 1 has to be
  // shifted up to 4.
  EXPECT_EQ(ctx->pYomiEnd[1], 3);
  EXPECT_EQ(ctx->pYomiEnd[2], 4);
  ASSERT_TRUE(ctx->bRetreatFocus(1));
  const int16_t ye[4] = {0, 2, 5, 6};
  const int16_t he[4] = {0, 4, 6, 12};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(ctx->pYomiEnd[i], ye[i]) << i;
    EXPECT_EQ(ctx->pHyokiEnd[i], he[i]) << i;
  }
  for (int i = 0; i <= 6; ++i) EXPECT_EQ(ctx->pYomiToKey[i], 2 * i) << i;
  EXPECT_EQ(ctx->pYomi, ctx->abYomi + kYomiHeadRoom);
  EXPECT_EQ(ctx->nKeyLen, 12);
  // The focus is at 0 again, so there is no earlier clause to return to.
  EXPECT_FALSE(ctx->bRetreatFocus(1));
}

TEST_F(ContextFixture, ClauseBufferGrowsInStepsAndKeepsEntries) {
  ASSERT_EQ(ctx->AllocClauseBuf(), 1);
  EXPECT_EQ(ctx->GetClauseCap(), 32u);
  for (int i = 0; i < 33 * kCandItemBytes; ++i) ctx->pCandList[i] = uint8_t(i);
  ASSERT_EQ(ctx->GrowClauseBuf(33), 1);
  EXPECT_EQ(ctx->GetClauseCap(), 64u);
  for (int i = 0; i < 33 * kCandItemBytes; ++i) ASSERT_EQ(ctx->pCandList[i], uint8_t(i)) << i;
  // A whole step would lead from 64 past 499 to 512, but the capacity stops at the limit of 500. A
  // request for 501 is refused and leaves buffer and capacity as they were.
  EXPECT_EQ(ctx->GrowClauseBuf(499), 1);
  EXPECT_EQ(ctx->GetClauseCap(), 500u);
  uint8_t* before = ctx->pCandList;
  EXPECT_EQ(ctx->GrowClauseBuf(501), 0);
  EXPECT_EQ(ctx->pCandList, before);
  EXPECT_EQ(ctx->GetClauseCap(), 500u);
}

TEST_F(ContextFixture, FailedGrowthKeepsTheOldBuffer) {
  ASSERT_EQ(ctx->AllocClauseBuf(), 1);
  uint8_t* before = ctx->pCandList;
  // The hook fails a single allocation: the same request for 40 entries succeeds further down.
  FailNthAllocForTesting(1);
  EXPECT_EQ(ctx->GrowClauseBuf(40), 0);
  EXPECT_EQ(ctx->pCandList, before);
  EXPECT_EQ(ctx->GetClauseCap(), 32u);
  // A fresh allocation that fails still reports the buffer that exists.
  ASSERT_EQ(ctx->GrowClauseBuf(40), 1);
  FailNthAllocForTesting(1);
  EXPECT_EQ(ctx->AllocClauseBuf(), 1);
  EXPECT_EQ(ctx->GetClauseCap(), 64u);
}

TEST(TextBufTest, GrowsByKilobytesUpToTheLimit) {
  TEXTBUF buf;
  ASSERT_EQ(GrowTextBuf(buf, 0), 1);
  EXPECT_EQ(buf.cap, 1024u);
  std::memset(buf.p, 0x5A, buf.cap + kTextBufSpare);
  // A request equal to the capacity already moves on to the next kilobyte. Byte 1087, checked
  // below, lies in the spare area behind the first 1024 bytes, so growing has to carry that area
  // over too.
  ASSERT_EQ(GrowTextBuf(buf, 1024), 1);
  EXPECT_EQ(buf.cap, 2048u);
  EXPECT_EQ(buf.p[1024 + 63], 0x5A);
  ASSERT_EQ(GrowTextBuf(buf, 30720), 1);
  uint8_t* full = buf.p;
  // At the limit of 30 kilobytes a repeated request succeeds with the same buffer, and one byte
  // more is refused.
  EXPECT_EQ(GrowTextBuf(buf, 30720), 1);
  EXPECT_EQ(buf.p, full);
  EXPECT_EQ(GrowTextBuf(buf, 30721), 0);
  CoreFree(buf.p);
}

TEST_F(ContextFixture, WidthLearningFollowsSingleChoices) {
  ctx->SetDefaultOptions();
  ctx->optWidthConv = 1;
  CTXSETTINGS* s = ctx->GetCtxSettings();
  // Each group has its own hex digit, kana in 0xF, letters in 0xF00 and digits in 0xF0000, where 1
  // means half width and 2 full width.
  ctx->widthSel = 0x20102;
  s->widthSel = 0x10203;  // katakana both bits (ambiguous), letters full, digits half
  std::memcpy(s->halfSymbols, "(]x", 4);
  EXPECT_EQ(ctx->SyncCharGroupFlags(), 1);
  EXPECT_EQ(ctx->widthSel & 0xF, 0x2u);      // unchanged: both kana bits were set
  EXPECT_EQ(ctx->widthSel & 0xF00, 0x200u);  // letters learned full
  EXPECT_EQ(ctx->widthSel & 0xF0000, 0x10000u);
  EXPECT_STREQ(reinterpret_cast<const char*>(ctx->abLearnedHalf), "(]");  // x is no symbol
  EXPECT_EQ(ctx->widthLearnSteps[0], 1u);

  ctx->optWidthConv = 0;
  EXPECT_EQ(ctx->SyncCharGroupFlags(), 0);

  // A settings list of 41 symbols leaves the learned lists alone.
  ctx->optWidthConv = 1;
  std::memset(s->halfSymbols, '(', 41);
  s->halfSymbols[41] = 0;
  ctx->SyncCharGroupFlags();
  EXPECT_STREQ(reinterpret_cast<const char*>(ctx->abLearnedHalf), "(]");
}

TEST_F(ContextFixture, RebuildCharSetSortsAndSplitsTheUniverse) {
  // Clearing all 42 bytes first gives the symbols copied in below their terminating zero.
  std::memset(ctx->abLearnSymbols, 0, 42);
  std::memcpy(ctx->abLearnSymbols, "()[]", 4);
  std::memset(ctx->abLearnedHalf, 0, 42);
  std::memcpy(ctx->abLearnedHalf, "](", 2);
  EXPECT_EQ(ctx->RebuildCharSet(), 1);
  // The learned "](" comes back in the order of the universe "()[]", and the two symbols left over
  // form the full-width list.
  EXPECT_STREQ(reinterpret_cast<const char*>(ctx->abLearnedHalf), "(]");
  EXPECT_STREQ(reinterpret_cast<const char*>(ctx->abLearnedFull), ")[");
}

TEST_F(ContextFixture, SettingsBlockCopies) {
  uint8_t src[sizeof(CTXSETTINGS)];
  for (size_t i = 0; i < sizeof(src); ++i) src[i] = uint8_t(i * 7);
  ctx->CopyCtxSettings(nullptr);
  // A pointer of all one bits counts as no block, just like null, and the settings stay zero.
  ctx->CopyCtxSettings(reinterpret_cast<const void*>(intptr_t(-1)));
  EXPECT_EQ(ctx->GetCtxSettings()->widthSel, 0u);
  ctx->CopyCtxSettings(src);
  EXPECT_EQ(std::memcmp(ctx->GetCtxSettings(), src, sizeof(src)), 0);
  uint8_t header[48] = {};
  ctx->CopyCtxHeader(header);
  EXPECT_EQ(std::memcmp(header, src, 48), 0);
  EXPECT_EQ(ctx->fSettingsChanged, 1u);
  // The block is split at byte 48: CopyCtxHeader hands out what lies before it, SaveCtxTable the
  // 1024 bytes from there on, at the same offset in the target.
  uint8_t block[sizeof(CTXSETTINGS)] = {};
  ctx->SaveCtxTable(block);
  EXPECT_EQ(std::memcmp(block + 48, src + 48, 1024), 0);
  EXPECT_EQ(block[0], 0);
}

TEST_F(ContextFixture, GroupOverridesFollowLockWord) {
  ctx->optWidthConv = 1;
  ctx->widthSettingBits = 0x40404;
  ctx->widthSel = 0x20102;
  ctx->widthLockWord = 0x00300;  // letters locked both ways
  ctx->GetCharGroupOverrides();
  // 0x20102 without the locked bits 0x300 leaves 0x20002.
  EXPECT_EQ(ctx->widthSelDerived, 0x20002u);
  ctx->optWidthConv = 2;
  ctx->GetCharGroupOverrides();
  EXPECT_EQ(ctx->widthSelDerived, 0u);
}

TEST_F(ContextFixture, TextConversionModes) {
  ctx->SetDefaultOptions();
  // The voicing mark is a byte of its own in the reading, so these five bytes become four
  // characters.
  const std::string y = testing::Yomi("ｶﾞｯｺｳ");
  char16_t out[16];
  const auto* b = reinterpret_cast<const uint8_t*>(y.data());
  ctx->nConvertText(1, b, int(y.size()), out);
  EXPECT_EQ(std::u16string(out), U("がっこう"));
  ctx->nConvertText(2, b, int(y.size()), out);
  EXPECT_EQ(std::u16string(out), U("ガッコウ"));
  const uint8_t latin[] = "abc-def";
  // The low byte selects the mode and the next byte the capitals: 3 raises the first letter of
  // each part, also after the hyphen, and 1 raises all letters.
  ctx->nConvertText(4 | (3 << 8), latin, 7, out);
  EXPECT_EQ(std::u16string(out), u"Abc-Def");
  ctx->nConvertText(4 | (1 << 8), latin, 3, out);
  EXPECT_EQ(std::u16string(out), u"ABC");
}

}  // namespace
}  // namespace ovra::core
