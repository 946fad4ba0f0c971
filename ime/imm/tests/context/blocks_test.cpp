// The input-context blocks as the controller writes them: the composition block's two
// headers, the candidate list with its growth and caps, the guide line and its timer.
#include <algorithm>
#include <cstring>

#include "ime/imm/candidate_set.h"
#include "ime/imm/guide_line.h"
#include "ime/imm/imc_layout.h"
#include "ime/imm/module_state.h"
#include "ime/imm/tests/context/imc_fixture.h"

namespace imc_test {

namespace {

using ovra::IMCCOMPSTR;
using ovra::IMCGUIDELINE;
using ovra::imm::Get;

class BlocksTest : public ImcTest {
 protected:
  const IMCCOMPSTR* Main(ImcHandle h) { return reinterpret_cast<const IMCCOMPSTR*>(Comp(h)); }
  const IMCCOMPSTR* Wide(ImcHandle h) {
    return reinterpret_cast<const IMCCOMPSTR*>(Comp(h) + 3356);
  }
  std::u16string WideAt(const uint8_t* p, size_t units) {
    std::u16string s(units, 0);
    std::memcpy(&s[0], p, 2 * units);
    return s;
  }
};

CCandidateSet Candidates(int n, size_t textUnits = 2) {
  CCandidateSet set;
  for (int i = 0; i < n; ++i) {
    CCandidateItem item;
    std::u16string text(textUnits, u'字');
    text[0] = char16_t(u'一' + i % 64);
    item.writtenForm = CDualString(text);
    item.secondText = CDualString(std::u16string(u"注"));
    item.value3 = int16_t(-i);
    set.items.push_back(item);
  }
  set.clauseReading = CDualString(std::string("\xB7\xAE\xB3"));  // ｷｮｳ
  set.title = CDualString(std::u16string(u"候補"));
  return set;
}

TEST_F(BlocksTest, ThirtyOneCandidatesGrowTheCandidateBlock) {
  ImcHandle himc = Select();
  CCandidateSet thirty = Candidates(30);
  {
    CWinUICtrlr c(port_, himc, false, false);
    ASSERT_TRUE(c.OpenCandList(false, true, thirty, 0));
  }
  EXPECT_EQ(Size(port_.Raw(himc)->hCandInfo), 10468u);  // thirty fit

  CCandidateSet set = Candidates(31);
  {
    CWinUICtrlr c(port_, himc, false, false);
    ASSERT_TRUE(c.OpenCandList(false, true, set, 30));
  }
  EXPECT_EQ(Size(port_.Raw(himc)->hCandInfo), 10772u);  // 264 x 31 + 1,120 + 40 x 31 + 228
  EXPECT_EQ(Priv(himc)->candCapacity, 31);
  EXPECT_EQ(Priv(himc)->candBudget, 264 * 31 + 1120);
  const uint8_t* block = Cand(himc);
  EXPECT_EQ(Get<uint32_t>(block, 0), 10772u);
  ovra::CandListView view(Cand(himc), Size(port_.Raw(himc)->hCandInfo));
  ASSERT_EQ(view.Count(), 31u);
  const uint8_t* list = block + 144;
  EXPECT_EQ(Get<uint32_t>(list, 0), 10772u - 144u);
  EXPECT_EQ(view.List()->dwSelection, 30u);
  EXPECT_EQ(view.List()->dwPageStart, 27u);
  EXPECT_EQ(*view.Trailer(ovra::kCandTextArea), int32_t(84 + 40 * 31));
  // Every candidate's texts lie in the text area, as the arrays say.
  for (uint32_t i = 0; i < 31; ++i) {
    const uint32_t at = uint32_t(*view.Entry(1, i));
    ASSERT_LT(at + 6, Get<uint32_t>(list, 0));
    EXPECT_EQ(WideAt(list + at, 2), set.items[i].writtenForm.GetWide());
    EXPECT_EQ(*view.Entry(0, i), *view.Entry(1, i));  // the wide platform's own offset
    EXPECT_EQ(WideAt(list + *view.Entry(6, i), 1), u"注");
    EXPECT_EQ(*view.Entry(8, i), -int32_t(i));
  }
  const char* reading = reinterpret_cast<const char*>(list + *view.Trailer(ovra::kCandReading));
  EXPECT_STREQ(reading, "\xB7\xAE\xB3");
  EXPECT_STREQ(ovra::imm::CandidateLabel(), "\x8C\xF3\x95\xE2");  // 候補
}

TEST_F(BlocksTest, TheConsoleHostCapsLongListsByTheirLongestText) {
  ImcHandle himc = Select();
  ProcessHostTraits().consoleIme = true;
  Settings()->opt.consoleCandControl = 1;
  struct Case {
    size_t units;  // full-width characters: 2 bytes each in Shift-JIS
    uint32_t shown;
  } cases[] = {{5, 400}, {4, 500}, {8, 300}, {12, 200}, {16, 100}};
  for (const Case& k : cases) {
    CCandidateSet set = Candidates(500, k.units);
    CWinUICtrlr c(port_, himc, false, false);
    ASSERT_TRUE(c.OpenCandList(false, true, set, 0)) << k.units;
    EXPECT_EQ(ovra::CandListView(c.CandBlock(), c.CandBlockSize()).Count(), k.shown) << k.units;
  }
  Settings()->opt.consoleCandControl = 0;
  CCandidateSet set = Candidates(500, 5);
  CWinUICtrlr c(port_, himc, false, false);
  ASSERT_TRUE(c.OpenCandList(false, true, set, 0));
  EXPECT_EQ(ovra::CandListView(c.CandBlock(), c.CandBlockSize()).Count(), 500u);
}

TEST_F(BlocksTest, TheGridViewPagesByThirtyFive) {
  ImcHandle himc = Select();
  CCandidateSet set = Candidates(50);
  CWinUICtrlr c(port_, himc, false, false);
  ASSERT_TRUE(c.OpenCandList(true, true, set, 40));
  ovra::CandListView view(c.CandBlock(), c.CandBlockSize());
  EXPECT_EQ(view.List()->dwPageSize, 35u);
  EXPECT_EQ(view.List()->dwPageStart, 35u);
  EXPECT_EQ(*view.Trailer(ovra::kCandColumns), 7);
  EXPECT_EQ(*view.Trailer(ovra::kCandViewFlag), 1);
  int page = 0, cols = 0;
  c.GetCandPageGeometry(&page, &cols);
  EXPECT_EQ(page, 35);
  EXPECT_EQ(cols, 7);

  // Page slots refuse what the list cannot hold.
  EXPECT_FALSE(c.bSetCandPageSize(0));
  EXPECT_FALSE(c.bSetCandPageSize(51));
  EXPECT_TRUE(c.bSetCandPageSize(10));
  EXPECT_EQ(view.List()->dwPageStart, 40u);
  EXPECT_FALSE(c.bSetCandPageStart(50));
  EXPECT_TRUE(c.bSetCandPageStart(49));
}

TEST_F(BlocksTest, AnExhaustedTextBudgetLeavesTheEmptyList) {
  ImcHandle himc = Select();
  // Thirty candidates of 100 characters need 30 x 206 bytes... plus their comments: more
  // than the 9,040 bytes a fresh block has.
  CCandidateSet set = Candidates(30, 100);
  for (CCandidateItem& item : set.items) item.secondText = CDualString(std::u16string(60, u'注'));
  CWinUICtrlr c(port_, himc, false, false);
  EXPECT_FALSE(c.OpenCandList(false, true, set, 0));
  ovra::CandListView view(c.CandBlock(), c.CandBlockSize());
  EXPECT_EQ(view.Count(), 0u);
  EXPECT_EQ(Get<int32_t>(c.CandBlock() + 144, 28), -1);
  EXPECT_EQ(c.Flags() & (chg::kCandOpen | chg::kCandChange), 0u);
}

TEST_F(BlocksTest, CompositionAttributesAreConvertedOnlyInTheMainHeader) {
  ImcHandle himc = Select();
  const std::u16string text = u"今日は";
  const uint8_t attrs[3] = {9, 9, 10};
  const int32_t clauses[3] = {0, 2, 3};
  CWinDualCompStr comp(text.data(), 3, 2, clauses, attrs, 3, 0);
  CWinDualCompStr reading("\xB7\xAE\xB3\xCA", 4, 0, nullptr, nullptr, 0, 0);  // ｷｮｳﾊ
  {
    CWinUICtrlr c(port_, himc, false, false);
    CCompStrUpdate u;
    u.composition = &comp;
    u.reading = &reading;
    u.hint = 1;
    c.SetCompStr(u);
  }
  const IMCCOMPSTR* m = Main(himc);
  const IMCCOMPSTR* w = Wide(himc);
  EXPECT_EQ(m->dwCompStrLen, 3u);
  EXPECT_EQ(w->dwCompStrLen, 6u);  // bytes
  EXPECT_EQ(Comp(himc)[m->dwCompAttrOffset], 1);  // ATTR_TARGET_CONVERTED
  EXPECT_EQ(Comp(himc)[m->dwCompAttrOffset + 2], 2);
  EXPECT_EQ(Comp(himc)[3356 + w->dwCompAttrOffset], 9);
  EXPECT_EQ(m->dwCompClauseLen, 12u);
  EXPECT_EQ(Get<int32_t>(Comp(himc), m->dwCompClauseOffset + 4), 2);
  // The main header's reading keeps half-width katakana; the UTF-16 one is regularised.
  EXPECT_EQ(WideAt(Comp(himc) + m->dwCompReadStrOffset, 4), u"ｷｮｳﾊ");
  EXPECT_EQ(WideAt(Comp(himc) + 3356 + w->dwCompReadStrOffset, 4), u"キョウハ");
  EXPECT_EQ(Get<uint32_t>(Comp(himc), 6108 + 12), 1u);  // the hint
}

TEST_F(BlocksTest, LongTextsAreCutToTheirFields) {
  ImcHandle himc = Select();
  std::u16string text(150, u'あ');
  std::vector<uint8_t> attrs(150, 0);
  CWinDualCompStr comp(text.data(), 150, 0, nullptr, attrs.data(), 150, 0);
  CWinDualCompStr empty;
  {
    CWinUICtrlr c(port_, himc, false, false);
    CCompStrUpdate u;
    u.composition = &comp;
    u.reading = &empty;
    c.SetCompStr(u);
  }
  EXPECT_EQ(Main(himc)->dwCompStrLen, 100u);
  EXPECT_EQ(Main(himc)->dwCompAttrLen, 100u);
  EXPECT_EQ(Main(himc)->dwCursorPos, 100u);
  EXPECT_EQ(Get<char16_t>(Comp(himc), 1316 + 200), 0);  // terminated inside its 203 bytes
  EXPECT_EQ(Wide(himc)->dwCompStrLen, 200u);
  EXPECT_EQ(Wide(himc)->dwCompAttrLen, 100u);

  // On the narrow platform the cut never splits a character.
  Settings()->widePlatform = 0;
  {
    CWinUICtrlr c(port_, himc, false, false);
    CCompStrUpdate u;
    u.composition = &comp;
    u.reading = &empty;
    c.SetCompStr(u);
  }
  EXPECT_EQ(Main(himc)->dwCompStrLen, 202u);

  // A face name of 40 characters and 150 clause attributes are bounded by their areas.
  {
    CWinUICtrlr c(port_, himc, false, false);
    std::u16string result(10, u'字');
    CWinDualCompStr r(result.data(), 10, 0, nullptr, nullptr, 0, 0);
    CResultStrUpdate u;
    u.result = &r;
    u.reading = &empty;
    u.clauseAttrs.assign(150, 2);
    u.fontName = CDualString(std::u16string(40, u'M'));
    u.kind = 5;
    c.SetResultStr(u);
  }
  const uint8_t* font = Comp(himc) + 6108;
  EXPECT_EQ(Get<uint32_t>(font, 24), 104u);
  EXPECT_EQ(Get<uint32_t>(font, 16), 64u);  // 31 units and the terminator
  EXPECT_EQ(Get<char16_t>(font, 32 + 62), 0);
  EXPECT_EQ(Wide(himc)->dwPrivateSize, 200u);
  EXPECT_EQ(Main(himc)->dwResultStrLen, 20u);  // bytes on the narrow platform
}

TEST_F(BlocksTest, DeltaStartsReportTheSmallestOfTheCall) {
  ImcHandle himc = Select();
  const std::u16string text = u"あいうえおか";
  CWinDualCompStr first(text.data(), 6, 0, nullptr, nullptr, 6, 5);
  CWinDualCompStr second(text.data(), 6, 0, nullptr, nullptr, 6, 2);
  CWinDualCompStr third(text.data(), 6, 0, nullptr, nullptr, 6, 4);
  CWinDualCompStr empty;
  CWinUICtrlr c(port_, himc, false, false);
  for (CWinDualCompStr* s : {&first, &second, &third}) {
    CCompStrUpdate u;
    u.composition = s;
    u.reading = &empty;
    c.SetCompStr(u);
  }
  EXPECT_EQ(Main(himc)->dwDeltaStart, 2u);
  EXPECT_EQ(Wide(himc)->dwDeltaStart, 2u);
}

CGuideComment Comment(uint32_t value1) {
  CGuideComment g;
  g.value1 = int32_t(value1);
  g.value3 = 1;
  g.firstText = CDualString(std::u16string(120, u'長'));  // room for 80
  g.extraText = CDualString(std::u16string(u"注記"));
  return g;
}

TEST_F(BlocksTest, GuideTextsAreBoundedAndGetDefaultAttributes) {
  ImcHandle himc = Select();
  std::u16string text(200, u'案');
  CWinDualCompStr guide(text.data(), 200, 0, nullptr, nullptr, 0, 0);
  CGuideComment source = Comment(0);
  {
    CWinUICtrlr c(port_, himc, false, false);
    c.ShowInfoGuide(guide, source);
  }
  const uint8_t* g = Guide(himc);
  const auto* h = reinterpret_cast<const IMCGUIDELINE*>(g);
  EXPECT_EQ(h->dwLevel, 4u);
  EXPECT_EQ(h->dwStrLen, 127u);
  EXPECT_EQ(Get<uint32_t>(g, 284), 127u);
  EXPECT_EQ(Get<char16_t>(g, 288 + 254), 0);
  EXPECT_TRUE(std::all_of(g + 544, g + 544 + 127, [](uint8_t a) { return a == 0x16; }));
  EXPECT_EQ(Get<char16_t>(g, 692 + 160), 0);  // 80 units and the terminator
  EXPECT_EQ(WideAt(g + 1016, 2), u"注記");
  EXPECT_EQ(Get<uint16_t>(g, 1420), 2u);  // the extra text's length, no clause-checker data
  EXPECT_EQ(Priv(himc)->guideShown, 1);

  Settings()->widePlatform = 0;
  {
    CWinUICtrlr c(port_, himc, false, false);
    c.ShowInfoGuide(guide, source);
  }
  EXPECT_EQ(h->dwStrLen, 254u);  // 255 bytes would split a character
  EXPECT_EQ(Get<uint32_t>(g, 284), 127u);

  // An empty guide text clears a shown guide and zeroes the flag word, keeping the values.
  CWinDualCompStr empty;
  CGuideComment later = Comment(0x8);
  later.value2 = 7;
  {
    CWinUICtrlr c(port_, himc, false, false);
    c.ShowInfoGuide(empty, later);
  }
  EXPECT_EQ(h->dwStrLen, 0u);
  EXPECT_EQ(Get<uint32_t>(g, 672), 0u);
  EXPECT_EQ(Get<int32_t>(g, 680), 7);
  EXPECT_EQ(Priv(himc)->guideShown, 0);
}

TEST_F(BlocksTest, ATimedGuideIsClearedByItsTimer) {
  ImcHandle himc = Select();
  CDualString text(std::u16string(u"変換できません"));
  CGuideComment source = Comment(0x8);
  {
    CWinUICtrlr c(port_, himc, false, false);
    c.ShowTimedGuide(2, 0, text, source);
  }
  EXPECT_EQ(port_.lastTimerMs, 2000u);
  ASSERT_EQ(port_.timers.size(), 1u);
  EXPECT_EQ(Priv(himc)->guideShown, 1);
  TakeMessages();

  // A second timed guide within the period replaces the first and its timer.
  {
    CWinUICtrlr c(port_, himc, false, false);
    c.ShowTimedGuide(2, 0, text, source);
  }
  EXPECT_EQ(port_.timers.size(), 1u);
  TakeMessages();

  CommandSpy spy;
  port_.FireTimers();
  EXPECT_TRUE(port_.timers.empty());
  EXPECT_FALSE(ovra::imm::GuideTimerRunning());
  const auto* h = reinterpret_cast<const IMCGUIDELINE*>(Guide(himc));
  EXPECT_EQ(h->dwStrLen, 0u);
  EXPECT_EQ(Priv(himc)->guideShown, 0);
  std::vector<IMCTRANSMSG> m = TakeMessages();
  ASSERT_EQ(m.size(), 1u) << Describe(m);
  EXPECT_TRUE(IsNotify(m[0], imn::kGuideLine, 0));
  // Only the timed kind was shown: no redraw was asked of the engine.
  EXPECT_EQ(spy.Log().Count(518), 0);

  // With another kind under it the engine redraws.
  CGuideComment both = Comment(0x8 | 0x1);
  {
    CWinUICtrlr c(port_, himc, false, false);
    c.ShowTimedGuide(2, 0, text, both);
  }
  port_.FireTimers();
  EXPECT_EQ(spy.Log().Count(518), 1);
}

TEST_F(BlocksTest, ATimerForAContextThatIsGoneClearsNothingAndEnds) {
  ImcHandle himc = Select();
  CDualString text(std::u16string(u"案内"));
  CGuideComment source = Comment(0x8);
  {
    CWinUICtrlr c(port_, himc, false, false);
    c.ShowTimedGuide(2, 0, text, source);
  }
  Deselect(himc);
  selected_.clear();
  port_.FireTimers();
  EXPECT_TRUE(port_.timers.empty());
  EXPECT_FALSE(ovra::imm::GuideTimerRunning());
}

}  // namespace

}  // namespace imc_test
