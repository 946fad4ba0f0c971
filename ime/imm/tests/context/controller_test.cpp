// The per-call controller: what a selection makes of an input context's blocks, the order of
// the messages it generates, and how it fails on contexts it cannot use.
#include <cstring>

#include "ime/imm/candidate_set.h"
#include "ime/imm/imc_layout.h"
#include "ime/imm/tests/context/imc_fixture.h"

namespace imc_test {

namespace {

using ovra::IMCCANDINFO;
using ovra::IMCCOMPSTR;
using ovra::IMCGUIDELINE;

class CWinUICtrlrTest : public ImcTest {};

TEST_F(CWinUICtrlrTest, SelectionSizesAndInitialisesEveryBlock) {
  ImcHandle himc = Select(40);
  IMCCONTEXT* imc = port_.Raw(himc);
  ovra::IMCPRIVATE* p = Priv(himc);
  EXPECT_EQ(Size(imc->hPrivate), ovra::kImcPrivateSize);  // 936 in the 32-bit module
  EXPECT_EQ(std::memcmp(p->tag, "OVRA", 4), 0);
  EXPECT_EQ(std::memcmp(p->version, "OV13", 4), 0);
  EXPECT_EQ(p->candCapacity, 30);
  EXPECT_EQ(p->candBudget, 9040);
  EXPECT_EQ(p->romaji, 1);
  EXPECT_NE(p->context, nullptr);

  EXPECT_EQ(Size(imc->hCompStr), 6308u);
  const auto* main = reinterpret_cast<const IMCCOMPSTR*>(Comp(himc));
  const auto* wide = reinterpret_cast<const IMCCOMPSTR*>(Comp(himc) + 3356);
  EXPECT_EQ(main->dwSize, 6308u);
  EXPECT_EQ(main->dwCompStrOffset, 1316u);
  EXPECT_EQ(main->dwCompReadStrOffset, 100u);
  EXPECT_EQ(main->dwResultStrOffset, 2744u);
  EXPECT_EQ(main->dwPrivateOffset, 3356u);
  EXPECT_EQ(main->dwPrivateSize, 2952u);
  EXPECT_EQ(wide->dwSize, 2952u);
  EXPECT_EQ(wide->dwCompStrOffset, 812u);
  EXPECT_EQ(wide->dwCompAttrOffset, 1016u);
  EXPECT_EQ(wide->dwResultStrOffset, 2140u);
  EXPECT_EQ(wide->dwPrivateOffset, 2752u);

  EXPECT_EQ(Size(imc->hCandInfo), 10468u);
  const auto* info = reinterpret_cast<const IMCCANDINFO*>(Cand(himc));
  EXPECT_EQ(info->dwSize, 10468u);
  EXPECT_EQ(info->dwCount, 1u);
  EXPECT_EQ(info->dwOffset[0], 144u);
  EXPECT_EQ(info->dwOffset[31], 0xFFFFFFFFu);
  const uint8_t* list = Cand(himc) + 144;
  EXPECT_EQ(ovra::imm::Get<uint32_t>(list, 0), 10324u);
  EXPECT_EQ(ovra::imm::Get<uint32_t>(list, 24), 1284u);  // text area, no entries
  EXPECT_EQ(ovra::imm::Get<int32_t>(list, 28), -1);      // no list opened yet
  EXPECT_EQ(ovra::imm::Get<int32_t>(list, 36), 1);       // selection shown

  EXPECT_EQ(Size(imc->hGuideLine), 1620u);
  const auto* guide = reinterpret_cast<const IMCGUIDELINE*>(Guide(himc));
  EXPECT_EQ(guide->dwStrOffset, 28u);
  EXPECT_EQ(guide->dwPrivateSize, 1336u);
  EXPECT_EQ(guide->dwPrivateOffset, 284u);

  // The 40-entry message buffer is enlarged to 85 entries before use (12 bytes an entry in the
  // 32-bit module, 24 in a 64-bit one).
  EXPECT_EQ(Size(imc->hMsgBuf), 85u * sizeof(ovra::imm::IMCTRANSMSG));
  static_assert(sizeof(void*) != 4 || sizeof(ovra::imm::IMCTRANSMSG) == 12);
  EXPECT_EQ(port_.LockCount(himc), 0);
}

}  // namespace

}  // namespace imc_test

namespace imc_test {

namespace {

using ovra::imm::CDualCompStr;
using ovra::imm::CWinDualCompStr;

// A composition (or an empty one) and a result, written through the controller's slots.
void SetComposition(CWinUICtrlr& c, const std::u16string& text) {
  CWinDualCompStr comp(text.data(), int(text.size()), 0, nullptr, nullptr, int(text.size()), 0);
  CWinDualCompStr reading;
  CCompStrUpdate u;
  u.composition = &comp;
  u.reading = &reading;
  c.SetCompStr(u);
}

void SetResult(CWinUICtrlr& c, const std::u16string& text) {
  CWinDualCompStr result(text.data(), int(text.size()), 0, nullptr, nullptr, 0, 0);
  CWinDualCompStr reading;
  CResultStrUpdate u;
  u.result = &result;
  u.reading = &reading;
  u.clauseAttrs = {2};
  c.SetResultStr(u);
}

CCandidateSet Candidates(int n, const std::u16string& stem = u"候補") {
  CCandidateSet set;
  for (int i = 0; i < n; ++i) {
    CCandidateItem item;
    item.writtenForm = CDualString(stem + std::u16string(1, char16_t(u'0' + i % 10)));
    set.items.push_back(item);
  }
  return set;
}

constexpr uint32_t kResultFlags = 0x1800;  // GCS_RESULTSTR | GCS_RESULTCLAUSE

TEST_F(CWinUICtrlrTest, CompositionAndResultInOneCallGiveOneCompositionMessage) {
  ImcHandle himc = Select();
  TakeMessages();
  {
    CWinUICtrlr c(port_, himc, false, false);
    SetComposition(c, u"きょう");
    SetResult(c, u"昨日");
  }
  std::vector<IMCTRANSMSG> m = TakeMessages();
  ASSERT_EQ(m.size(), 2u) << Describe(m);
  EXPECT_EQ(m[0].message, wm::kImeStartComposition);
  EXPECT_EQ(m[1].message, wm::kImeComposition);
  EXPECT_EQ(uint32_t(m[1].lParam) & 0x1808, 0x1808u) << std::hex << m[1].lParam;

  // With the composition already open no second start comes.
  {
    CWinUICtrlr c(port_, himc, false, false);
    SetComposition(c, u"あ");
    SetResult(c, u"日");
  }
  m = TakeMessages();
  ASSERT_EQ(m.size(), 1u) << Describe(m);
  EXPECT_EQ(m[0].message, wm::kImeComposition);
}

TEST_F(CWinUICtrlrTest, ACommitThatLeavesNothingEndsTheCompositionAndTheNoticeFollows) {
  ImcHandle himc = Select();
  {
    CWinUICtrlr c(port_, himc, false, false);
    SetComposition(c, u"きょう");
    CCandidateSet set = Candidates(3);
    c.OpenCandList(false, true, set, 0);
  }
  TakeMessages();
  {
    CWinUICtrlr c(port_, himc, false, false);
    EXPECT_TRUE(c.bSetNotice(u"お知らせ"));
    SetComposition(c, u"");
    SetResult(c, u"今日");
    c.CloseCandList();
    c.Raise(chg::kGuide);
  }
  std::vector<IMCTRANSMSG> m = TakeMessages();
  ASSERT_EQ(m.size(), 5u) << Describe(m);
  EXPECT_EQ(m[0].message, wm::kImeComposition);
  EXPECT_EQ(uint32_t(m[0].lParam), kResultFlags) << std::hex << m[0].lParam;
  EXPECT_EQ(m[1].message, wm::kImeEndComposition);
  EXPECT_TRUE(IsNotify(m[2], imn::kCloseCandidate, 1));
  EXPECT_TRUE(IsNotify(m[3], imn::kGuideLine, 0));
  EXPECT_TRUE(IsNotify(m[4], imn::kPrivate, 7));
  EXPECT_EQ(Priv(himc)->noticePending, 0);
  EXPECT_EQ(Priv(himc)->compOpen, 0);
}

TEST_F(CWinUICtrlrTest, OpeningAndChangingTheListInOneCallGiveOpenThenChange) {
  ImcHandle himc = Select();
  TakeMessages();
  {
    CWinUICtrlr c(port_, himc, false, false);
    c.CloseCandList();  // nothing shown: nothing to close
    CCandidateSet set = Candidates(5);
    ASSERT_TRUE(c.OpenCandList(false, true, set, 2));
  }
  std::vector<IMCTRANSMSG> m = TakeMessages();
  ASSERT_EQ(m.size(), 2u) << Describe(m);
  EXPECT_TRUE(IsNotify(m[0], imn::kOpenCandidate, 1));
  EXPECT_TRUE(IsNotify(m[1], imn::kChangeCandidate, 1));
  EXPECT_EQ(Priv(himc)->candShown, 1);
}

TEST_F(CWinUICtrlrTest, MessagesThatDoNotFitTheCallersListAllGoToTheMessageBuffer) {
  ImcHandle himc = Select();
  TakeMessages();
  std::vector<uint8_t> storage(sizeof(uint32_t) + 10 * sizeof(IMCTRANSMSG));
  auto* list = reinterpret_cast<IMCTRANSMSGLIST*>(storage.data());
  auto raiseMany = [](CWinUICtrlr& c) {
    SetComposition(c, u"か");
    c.Raise(chg::kConversionMode | chg::kSentenceMode | chg::kGuide | chg::kPrivate |
            chg::kKeyGuide | chg::kToolBar | chg::kToolState | chg::kBars | chg::kKeyRoad |
            chg::kStatusPos | chg::kMacro | chg::kKeyRoad2);
  };
  {
    CWinUICtrlr c(port_, himc, false, false);
    raiseMany(c);
    list->uMsgCount = 10;
    const uint32_t n = c.GenerateMessages(list);
    EXPECT_EQ(n, 14u);
    EXPECT_EQ(port_.Raw(himc)->dwNumMsgBuf, 14u);
  }
  // What the manager then takes from the buffer: all fourteen, in their order.
  port_.GenerateMessage(himc);
  std::vector<IMCTRANSMSG> m = TakeMessages();
  ASSERT_EQ(m.size(), 14u) << Describe(m);
  EXPECT_TRUE(IsNotify(m[0], imn::kSetConversionMode, 0));
  EXPECT_EQ(m[2].message, wm::kImeStartComposition);
  EXPECT_TRUE(IsNotify(m[13], imn::kPrivate, 8));

  // Messages that fit go into the list itself.
  {
    CWinUICtrlr c(port_, himc, false, false);
    c.Raise(chg::kGuide | chg::kPrivate);
    list->uMsgCount = 10;
    EXPECT_EQ(c.GenerateMessages(list), 2u);
    EXPECT_TRUE(IsNotify(list->TransMsg[0], imn::kGuideLine, 0));
    EXPECT_TRUE(IsNotify(list->TransMsg[1], imn::kPrivate, 0));
  }
  EXPECT_TRUE(TakeMessages().empty());  // generated once only
}

TEST_F(CWinUICtrlrTest, AListWithRoomForEveryMessageTakesThemAll) {
  ImcHandle himc = Select();
  TakeMessages();
  // Fourteen messages, into lists of thirteen, fourteen and fifteen entries.
  struct Case {
    uint32_t room;
    bool inList;
  } cases[] = {{13, false}, {14, true}, {15, true}};
  for (const Case& k : cases) {
    std::vector<uint8_t> storage(sizeof(uint32_t) + 16 * sizeof(IMCTRANSMSG));
    auto* list = reinterpret_cast<IMCTRANSMSGLIST*>(storage.data());
    port_.Raw(himc)->dwNumMsgBuf = 0;
    Priv(himc)->compOpen = 0;  // the composition starts again
    {
      CWinUICtrlr c(port_, himc, false, false);
      SetComposition(c, u"か");
      c.Raise(chg::kConversionMode | chg::kSentenceMode | chg::kGuide | chg::kPrivate |
              chg::kKeyGuide | chg::kToolBar | chg::kToolState | chg::kBars | chg::kKeyRoad |
              chg::kStatusPos | chg::kMacro | chg::kKeyRoad2);
      list->uMsgCount = k.room;
      EXPECT_EQ(c.GenerateMessages(list), 14u) << k.room;
    }
    EXPECT_EQ(port_.Raw(himc)->dwNumMsgBuf, k.inList ? 0u : 14u) << k.room;
    if (k.inList) {
      EXPECT_TRUE(IsNotify(list->TransMsg[0], imn::kSetConversionMode, 0)) << k.room;
      EXPECT_TRUE(IsNotify(list->TransMsg[13], imn::kPrivate, 8)) << k.room;
    }
    TakeMessages();
  }
}

TEST_F(CWinUICtrlrTest, ContextsItCannotUseAreRefused) {
  // No context, or a context another input method set up (no tags).
  try {
    CWinUICtrlr c(port_, nullptr, false, false);
    ADD_FAILURE() << "a null context was taken";
  } catch (CWinUICError* e) {
    delete e;
  }
  ImcHandle foreign = port_.CreateContext(85);
  ASSERT_NE(port_.ReSizeIMCC(port_.Raw(foreign)->hPrivate, ovra::kImcPrivateSize), nullptr);
  try {
    CWinUICtrlr c(port_, foreign, false, false);
    ADD_FAILURE() << "a context without the tags was taken";
  } catch (CWinUICError* e) {
    delete e;
  }
  {
    CWinUICtrlr c(port_, foreign, true, false);
    EXPECT_FALSE(c.IsConstructed());
  }
  EXPECT_EQ(port_.LockCount(foreign), 0);  // whatever was locked is unlocked again

  // A resize that fails during selection fails the selection.
  ImcHandle himc = port_.CreateContext(0);
  port_.failResizeAt = 2;
  {
    CWinUICtrlr c(port_, himc, true, true);
    EXPECT_FALSE(c.IsConstructed());
  }
  EXPECT_EQ(port_.LockCount(himc), 0);
  EXPECT_TRUE(TakeMessages().empty());

  // Deselection clears the tag: the next controller is refused.
  ImcHandle sel = Select();
  Deselect(sel);
  selected_.pop_back();
  CWinUICtrlr after(port_, sel, true, false);
  EXPECT_FALSE(after.IsConstructed());
}

TEST_F(CWinUICtrlrTest, FontCheckMarksVerticalFontsAndFixesTheCharacterSet) {
  ImcHandle himc = Select();
  IMCCONTEXT* imc = port_.Raw(himc);
  // The selection put the system font in its wide form into the context.
  EXPECT_EQ(imc->lfFont.W.lfFaceName[0], u'S');
  EXPECT_EQ(imc->lfFont.W.lfFaceName[5], u'm');
  struct Case {
    int32_t escapement;
    char16_t first;
    uint8_t charset;
    bool vertical;
    uint8_t charsetAfter;
  } cases[] = {
      {2700, u'@', 128, true, 128},
      {2700, u'M', 128, false, 128},
      {0, u'@', 0, false, 128},
      {900, u'@', 136, false, 136},
  };
  for (const Case& k : cases) {
    imc->lfFont.W.lfEscapement = k.escapement;
    imc->lfFont.W.lfOrientation = 0;
    imc->lfFont.W.lfFaceName[0] = k.first;
    imc->lfFont.W.lfCharSet = k.charset;
    CWinUICtrlr c(port_, himc, false, false);
    c.CheckFont();
    EXPECT_EQ(Priv(himc)->vertical, k.vertical ? 1 : 0) << k.escapement << " " << char(k.first);
    EXPECT_EQ(imc->lfFont.W.lfOrientation, k.vertical ? 2700 : 0);
    EXPECT_EQ(imc->lfFont.W.lfEscapement, k.vertical ? 2700 : 0);
    EXPECT_EQ(imc->lfFont.W.lfCharSet, k.charsetAfter);
  }
}

}  // namespace

}  // namespace imc_test

namespace imc_test {

namespace {

TEST_F(CWinUICtrlrTest, WithoutAnInstalledPortEveryControllerFails) {
  ImcHandle himc = Select();
  SetDefaultImcPort(nullptr);
  {
    CWinUICtrlr c(himc, true, false);
    EXPECT_FALSE(c.IsConstructed());
  }
  try {
    CWinUICtrlr c(himc, false, false);
    ADD_FAILURE() << "a controller without a port";
  } catch (CWinUICError* e) {
    delete e;
  }
  SetDefaultImcPort(&port_);
  CWinUICtrlr c(himc, true, false);
  EXPECT_TRUE(c.IsConstructed());
}

TEST_F(CWinUICtrlrTest, ANewContextTakesTheKeyboardsLockStates) {
  port_.keys[vk::kKana] = 1;
  port_.keys[vk::kCapital] = 1;
  ImcHandle himc = Select();
  EXPECT_EQ(Priv(himc)->kanaLock, 1);
  EXPECT_EQ(Priv(himc)->capsLock, 1);
  port_.keys[vk::kKana] = port_.keys[vk::kCapital] = 0;
}

}  // namespace

}  // namespace imc_test
