// Conversion lists into the application's buffer, the macro controller's request, the preload
// list of the default input language and the host traits.
#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "common/imc_blocks.h"
#include "common/imeesc.h"
#include "ime/ce/ce_commands.h"
#include "ime/ce/ce_types.h"
#include "ime/imm/companions.h"
#include "ime/imm/host_traits.h"
#include "ime/imm/ime_escape.h"
#include "ime/imm/reconversion.h"
#include "ime/imm/tests/context/imc_fixture.h"

namespace imc_test {

namespace {

using namespace ovra::imm;
using ovra::ce::CECMDPARAM;

// Three candidates of a reading, as the engine lists them.
bool AnswerCandidates(int code, ovra::ce::CCeInstance*, CECMDPARAM* p, int* result) {
  static const char16_t kTexts[] = u"会議回帰怪奇";
  switch (code) {
    case ovra::ce::CECMD_SETCOMPSTR:
    case ovra::ce::CECMD_KEY:
      p->nValue = 0;
      break;
    case ovra::ce::CECMD_SELECT_CAND:
      p->nSub2 = 6;
      p->nSub3 = 3;
      if (p->pBuf[1] != nullptr) {
        std::memcpy(p->pBuf[1], kTexts, 12);
        std::memset(p->pBuf[2], 2, 3);
      }
      p->nValue = 0;
      break;
    default:
      return false;
  }
  *result = 1;
  return true;
}

class CompanionsTest : public ImcTest {};

TEST_F(CompanionsTest, AConversionListIsWrittenOnlyIntoABufferThatHoldsIt) {
  ImcHandle himc = Select();
  CommandSpy spy(&AnswerCandidates);
  CWinUICtrlr c(port_, himc, false, false);
  // Header 24 + 3 offsets; the room after it must exceed one byte.
  for (uint32_t size : {0u, 8u, 24u, 36u, 37u}) {
    std::vector<uint8_t> buffer(64, 0xCC);
    EXPECT_EQ(ConversionListA(c, "\x82\xa9\x82\xa2\x82\xab", buffer.data(), size), 0u) << size;
    EXPECT_EQ(buffer[0], 0xCC) << size;  // untouched
    EXPECT_EQ(ConversionListW(c, u"かいぎ", buffer.data(), size), 0u) << size;
    EXPECT_EQ(buffer[0], 0xCC) << size;
  }
}

TEST_F(CompanionsTest, AConversionListWithoutBufferAnswersTheSizeItNeeds) {
  ImcHandle himc = Select();
  CommandSpy spy(&AnswerCandidates);
  CWinUICtrlr c(port_, himc, false, false);
  const uint32_t needA = ConversionListA(c, "\x82\xa9\x82\xa2\x82\xab", nullptr, 0);
  EXPECT_EQ(needA, 24u + 12u + 3 * 5);  // three two-character texts and terminators
  std::vector<uint8_t> a(needA);
  ASSERT_EQ(ConversionListA(c, "\x82\xa9\x82\xa2\x82\xab", a.data(), needA), needA);
  uint32_t count, offset1;
  std::memcpy(&count, a.data() + 8, 4);
  std::memcpy(&offset1, a.data() + 28, 4);
  EXPECT_EQ(count, 3u);
  EXPECT_STREQ(reinterpret_cast<const char*>(a.data() + offset1), "\x89\xf1\x8b\x41");  // 回帰

  const uint32_t needW = ConversionListW(c, u"かいぎ", nullptr, 0);
  EXPECT_EQ(needW, 24u + 12u + 3 * 6);
  // A buffer with room for two strings keeps two.
  std::vector<uint8_t> w(needW - 6);
  ASSERT_EQ(ConversionListW(c, u"かいぎ", w.data(), uint32_t(w.size())), needW - 6);
  std::memcpy(&count, w.data() + 8, 4);
  EXPECT_EQ(count, 2u);
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(w.data() + 36)), u"会議");
}

TEST_F(CompanionsTest, TheMacroRequestKeepsAllBoundariesOfAHundredClauses) {
  std::vector<uint8_t> block(ovra::kCompBlockSize, 0);
  uint8_t* h = block.data() + ovra::kCompWideHeaderAt;
  auto* cs = reinterpret_cast<ovra::IMCCOMPSTR*>(h);
  const uint32_t textAt = 812, attrAt = 1016, clauseAt = 1120;
  std::u16string text;
  for (int i = 0; i < 100; ++i) text += char16_t(u'亜' + i);
  std::memcpy(h + textAt, text.data(), 200);
  cs->dwCompStrOffset = textAt;
  cs->dwCompStrLen = 200;
  cs->dwCompAttrOffset = attrAt;
  cs->dwCompAttrLen = 100;
  h[attrAt + 50] = 9;  // a comment character is left out of the text
  std::vector<int32_t> clauses(101);
  for (int i = 0; i <= 100; ++i) clauses[i] = i;
  std::memcpy(h + clauseAt, clauses.data(), 404);
  cs->dwCompClauseOffset = clauseAt;
  cs->dwCompClauseLen = 404;

  MACROREQUEST r;
  FillMacroRequest(block.data(), uint32_t(block.size()), 1, 1, &r);
  EXPECT_EQ(r.flags, 1u);
  EXPECT_EQ(r.textClauseCount, 101u);
  EXPECT_EQ(r.textClauses[0], 0u);
  EXPECT_EQ(r.textClauses[50], 50u);
  EXPECT_EQ(r.textClauses[51], 50u);  // after the left-out character
  EXPECT_EQ(r.textClauses[100], 99u);
  EXPECT_EQ(r.text[50], char16_t(u'亜' + 51));
  EXPECT_EQ(r.text[99], 0);
  EXPECT_EQ(r.clipboardFirst, 1);

  // Offsets past the block are not read.
  cs->dwCompClauseOffset = 0xFFFFFF00u;
  FillMacroRequest(block.data(), uint32_t(block.size()), 0, 0, &r);
  EXPECT_EQ(r.textClauseCount, 0u);
}

TEST_F(CompanionsTest, MakingOurLayoutTheDefaultNeverDropsAConfiguredLayout) {
  using V = std::vector<uint32_t>;
  const uint32_t ours = 0xE0010411;
  struct Case {
    V before, after;
  } cases[] = {
      {{ours, 0x409, 0x411}, {ours, 0x409, 0x411}},
      {{0x409, 0x411, ours}, {ours, 0x409, 0x411}},
      {{0x409, 0x411}, {ours, 0x409, 0x411}},
      {{}, {ours}},
  };
  for (const Case& k : cases) EXPECT_EQ(PreloadWithLayoutFirst(k.before, ours), k.after);
}

TEST_F(CompanionsTest, HostTraitsFollowTheProgramItsVersionAndTheMaker) {
  struct Case {
    const char16_t* name;
    uint32_t version;
    bool maker;
    uint32_t osClass;
    bool HostTraits::*trait;
  } cases[] = {
      {u"winword.exe", 0x40000, false, 0, &HostTraits::word},
      {u"WINWORD.EXE", 0x30000, false, 0, &HostTraits::oldWord},
      {u"CONIME.EXE", 0x40000, false, 0x80000000u, &HostTraits::consoleIme},
      {u"SPOOLSS.EXE", 0x30000, false, 0, &HostTraits::systemService},
      {u"SAGE.EXE", 0x40000, false, 0, &HostTraits::systemService},
      {u"IEXPLORE.EXE", 0x40000, false, 0, &HostTraits::browser},
      {u"MSHEARTS.EXE", 0x40000, false, 1, &HostTraits::hearts},
      {u"OVRA13SB.EXE", 0x40000, false, 0, &HostTraits::companion},
      {u"ANY.EXE", 0x40000, true, 0, &HostTraits::maker},
      {u"ANY.EXE", 0x30000, true, 0, &HostTraits::oldMaker},
      {u"ORGANIZE.EXE", 0x30000, false, 0, &HostTraits::oldCapture},
  };
  for (const Case& k : cases) {
    HostFacts f;
    f.fileName = k.name;
    f.processVersion = k.version;
    f.makerHost = k.maker;
    f.osClass = k.osClass;
    EXPECT_TRUE(HostTraitsFor(f).*(k.trait)) << std::string(k.name, k.name + 12);
  }
  HostFacts hearts{u"MSHEARTS.EXE", 0x40000, false, 0x80000000u};
  EXPECT_FALSE(HostTraitsFor(hearts).hearts);
  HostFacts spooler{u"SPOOLSS.EXE", 0x30000, true, 0};
  EXPECT_FALSE(HostTraitsFor(spooler).systemService);
  EXPECT_TRUE(TextNamesMaker(u"Copyright (C) Palindrova Inc."));
  EXPECT_FALSE(TextNamesMaker(u"Copyright (C) Someone"));
}

TEST_F(CompanionsTest, ConvertTextRefusesTextsLongerThanOneComposition) {
  std::string text(201, 'a');
  CONVERTTEXTREQ r = {};
  r.text = text.c_str();
  r.textLength = 201;
  r.dicSet = -1;
  EXPECT_FALSE(ConvertTextRequest(&r));
  r.textLength = -1;
  EXPECT_FALSE(ConvertTextRequest(&r));
  EXPECT_FALSE(ConvertTextRequest(nullptr));
}

// A text converted for another program through escape 0x836: the written form, the reading and
// their clause boundaries come back within the buffers, the ends of the last clause at the
// lengths of the texts.
TEST_F(CompanionsTest, ConvertTextAnswersTheTextsAndTheirClauses) {
  const char reading[] = "\xB7\xBC\xAC\xC9\xB7\xBC\xAC";  // ｷｼｬﾉｷｼｬ
  char16_t wide[101] = {};
  char narrow[201] = {};
  int32_t wideClauses[101], readingClauses[101];
  uint8_t kinds[101] = {};
  std::fill(std::begin(wideClauses), std::end(wideClauses), -7);
  std::fill(std::begin(readingClauses), std::end(readingClauses), -7);
  CONVERTTEXTREQ r = {};
  r.text = reading;
  r.textLength = int32_t(std::strlen(reading));
  r.wide = wide;
  r.wideClauses = wideClauses;
  r.reading = narrow;
  r.readingClauses = readingClauses;
  r.clauseKind = kinds;
  r.dicSet = -1;
  ImcHandle himc = Select();
  ASSERT_EQ(EntryImeEscape(himc, ovra::IMEESC_CONVERTTEXT, &r), 1);
  ASSERT_GE(r.clauseCount, 1);
  EXPECT_GT(r.wideLength, 0);
  EXPECT_EQ(std::u16string(wide, size_t(r.wideLength)).find(u'\0'), std::u16string::npos);
  EXPECT_EQ(wideClauses[0], 0);
  EXPECT_EQ(wideClauses[r.clauseCount], r.wideLength);
  EXPECT_EQ(r.readingLength, r.textLength);
  EXPECT_EQ(std::string(narrow, size_t(r.readingLength)), reading);
  EXPECT_EQ(readingClauses[0], 0);
  EXPECT_EQ(readingClauses[r.clauseCount], r.readingLength);
  for (int i = 0; i < r.clauseCount; ++i) {
    EXPECT_LT(wideClauses[i], wideClauses[i + 1]) << i;
    EXPECT_LT(readingClauses[i], readingClauses[i + 1]) << i;
  }
  EXPECT_EQ(wideClauses[r.clauseCount + 1], -7);  // nothing past the last boundary
}

TEST_F(CompanionsTest, AnAddressGoesIntoTheCommandOfItsScheme) {
  struct Case {
    const char* command;
    const char* program;
    const char* arguments;
  } cases[] = {
      {"\"C:\\Prog\\browse.exe\" -nohome \"%1\"", "C:\\Prog\\browse.exe", " -nohome \"http://a/?p=o13\""},
      {"C:\\bin\\VIEW.EXE %1 /new", "C:\\bin\\VIEW.EXE", " http://a/?p=o13 /new"},
      {"c:\\bin\\view.exe -url", "c:\\bin\\view.exe", " -url http://a/?p=o13"},
  };
  for (const Case& k : cases) {
    std::string program, arguments;
    ASSERT_TRUE(BuildUrlCommand(k.command, "http://a/?p=o13", &program, &arguments)) << k.command;
    EXPECT_EQ(program, k.program);
    EXPECT_EQ(arguments, k.arguments);
  }
  std::string program, arguments;
  EXPECT_FALSE(BuildUrlCommand("rundll32 url.dll,OpenURL %1", "http://a", &program, &arguments));
}

TEST_F(CompanionsTest, ValidShiftJisTextAndTheCharacterSets) {
  EXPECT_TRUE(IsValidSjisText("abc\x82\xa0\xb1", 6));
  EXPECT_TRUE(IsValidSjisText("a\0b", 3));
  EXPECT_FALSE(IsValidSjisText("a\x01", 2));
  EXPECT_FALSE(IsValidSjisText("\x82", 1));  // a lead byte without its trail byte
  EXPECT_FALSE(IsValidSjisText("\x80", 1));
  EXPECT_TRUE(bIsPunctBracketChar(u'。'));
  EXPECT_TRUE(bIsPunctBracketChar(u'}'));
  EXPECT_FALSE(bIsPunctBracketChar(u'あ'));
  EXPECT_FALSE(bIsPunctBracketChar(0));
  EXPECT_TRUE(bIsParticleChar(u'は'));
  EXPECT_FALSE(bIsParticleChar(u'ば'));
}

}  // namespace

}  // namespace imc_test
