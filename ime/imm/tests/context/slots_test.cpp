// Controller operations and the small context operations around them: mode mirroring into
// the private block and the context's mode words, requests for the UI, undoing a result in
// the application, handing a text over as a result, and the Kana lock on activation.
#include <cstring>

#include "ime/imm/candidate_set.h"
#include "ime/imm/module_state.h"
#include "ime/imm/text_handover.h"
#include "ime/imm/tests/context/imc_fixture.h"

namespace imc_test {

namespace {

class SlotsTest : public ImcTest {};

TEST_F(SlotsTest, CharacterKindsAreMirroredWithTheConversionWord) {
  ImcHandle himc = Select();
  struct Case {
    int kind;
    int32_t bits, normal, fixed, alpha;
    uint32_t word;  // the low bits 0x0B of fdwConversion
  } cases[] = {
      {1, 1, 1, 0, 0, 0x09},   {2, 2, 2, 0, 0, 0x0B},   {3, 4, 3, 0, 0, 0x08},
      {4, 10, 4, 0, 0, 0x03},  {5, 12, 5, 0, 0, 0x00},  {7, 18, 0, 2, 0, 0x0B},
      {9, 26, 0, 4, 0, 0x03},  {11, 36, 0, 0, 3, 0x08}, {12, 44, 0, 0, 5, 0x00},
  };
  for (const Case& k : cases) {
    CWinUICtrlr c(port_, himc, false, false);
    port_.Raw(himc)->fdwConversion |= 0x0B;
    c.SetCharKind(k.kind);
    ovra::IMCPRIVATE* p = Priv(himc);
    EXPECT_EQ(p->charKindFlags, k.bits) << k.kind;
    EXPECT_EQ(p->charKind, k.normal) << k.kind;
    EXPECT_EQ(p->fixedCharKind, k.fixed) << k.kind;
    EXPECT_EQ(p->alphaKind, k.alpha) << k.kind;
    EXPECT_EQ(port_.Raw(himc)->fdwConversion & 0x0B, k.word) << k.kind;
  }
}

TEST_F(SlotsTest, TheSentenceWordFollowsTheConversionModeOutsideFixedInput) {
  ImcHandle himc = Select();
  struct Case {
    int fixed;
    int mode;
    uint32_t sentence;
  } cases[] = {{0, 0, 8}, {0, 1, 1}, {0, 2, 4}, {0, 3, 0}, {2, 2, 0}};
  for (const Case& k : cases) {
    Priv(himc)->fixedCharKind = k.fixed;
    port_.Raw(himc)->fdwSentence = 0x55;
    CWinUICtrlr c(port_, himc, false, false);
    c.SetConvMode(k.mode);
    EXPECT_EQ(port_.Raw(himc)->fdwSentence, k.sentence) << k.fixed << " " << k.mode;
    EXPECT_TRUE(c.Flags() & chg::kConversionMode);
  }
}

TEST_F(SlotsTest, ModeChangesBetweenSaveAndRestoreRaiseNothing) {
  ImcHandle himc = Select();
  CWinUICtrlr c(port_, himc, false, false);
  c.Raise(chg::kGuide);
  c.SaveFlags();
  c.SetInputMode(2);
  c.SetCharKind(3);
  c.SetKanaInput(true);
  c.RestoreFlags();
  EXPECT_EQ(c.Flags(), chg::kGuide);
  EXPECT_EQ(Priv(himc)->inputMode, 2);
  EXPECT_EQ(port_.Raw(himc)->fdwConversion & cmode::kRoman, 0u);
}

TEST_F(SlotsTest, UiRequestsWaitForTheWordDeletionWindow) {
  ImcHandle himc = Select();
  {
    CWinUICtrlr c(port_, himc, false, false);
    c.RequestUI24();
    EXPECT_EQ(Priv(himc)->uiRequest, 24);
    EXPECT_TRUE(c.Flags() & chg::kPrivate);
  }
  Priv(himc)->wordDelWnd = 0x1234;
  {
    CWinUICtrlr c(port_, himc, false, false);
    c.RequestUI1();
    EXPECT_EQ(Priv(himc)->uiRequest, 24);
    EXPECT_EQ(c.Flags(), 0u);
  }
  Priv(himc)->wordDelWnd = 0;
  ProcessHostTraits().consoleIme = true;
  {
    CWinUICtrlr c(port_, himc, false, false);
    c.RequestUI3();
    c.RequestUI8();
    EXPECT_EQ(Priv(himc)->uiRequest, 24);
  }
  // The word to delete: at most 67 characters.
  {
    CWinUICtrlr c(port_, himc, false, false);
    CDualString word(std::u16string(90, u'語'));
    c.ShowWordForDelete(word, 90, 1);
  }
  EXPECT_EQ(Priv(himc)->uiRequest, 13);
  EXPECT_EQ(Priv(himc)->wordIsPredict, 1);
  EXPECT_EQ(Priv(himc)->word[66], u'語');
  EXPECT_EQ(Priv(himc)->word[67], 0);
}

TEST_F(SlotsTest, UndoingAResultPostsBackspacesByTheOption) {
  ImcHandle himc = Select();
  WndHandle wnd = port_.Raw(himc)->hWnd;
  auto undo = [&](int count, bool optional) {
    port_.posted.clear();
    CWinUICtrlr c(port_, himc, false, false);
    c.UndoResult(count, optional);
    return port_.posted;
  };
  Settings()->opt.undoSendMode = 0;
  Settings()->opt.partialUndoErase = 0;
  EXPECT_TRUE(undo(3, true).empty());  // optional, and the option is off
  port_.keys[vk::kShift] = 0x80;
  std::vector<Posted> p = undo(3, false);
  ASSERT_EQ(p.size(), 4u);
  EXPECT_EQ(p[0].msg, wm::kKeyDown);
  EXPECT_EQ(p[0].wnd, wnd);
  EXPECT_EQ(p[3].msg, wm::kKeyUp);
  EXPECT_EQ(uint32_t(p[3].lParam), 0xC0000001u);
  EXPECT_EQ(port_.keys[vk::kShift], 0);  // the backspaces are not Shift-backspaces

  Settings()->opt.undoSendMode = 1;
  port_.keys[vk::kShift] = 0x80;
  p = undo(2, false);
  ASSERT_EQ(p.size(), 6u);
  EXPECT_TRUE(p[1].sent);
  EXPECT_EQ(p[1].msg, wm::kChar);
  EXPECT_EQ(port_.keys[vk::kShift], 0x80);  // put back afterwards

  Settings()->opt.undoSendMode = 2;
  EXPECT_EQ(undo(2, false).size(), 2u);
  ProcessHostTraits().access = true;
  EXPECT_TRUE(undo(2, false).empty());
  Settings()->opt.undoSendMode = 0;
}

TEST_F(SlotsTest, MacroRequestsNeedAConfiguredEntry) {
  ImcHandle himc = Select();
  CWinUICtrlr c(port_, himc, false, false);
  Settings()->olixIds[3][0] = 0;
  c.RequestMacro(3);
  c.RequestMacro(11);
  EXPECT_EQ(c.Flags() & chg::kMacro, 0u);
}

TEST_F(SlotsTest, APutTextEndsTheCompositionAndCommitsInOneSequence) {
  ImcHandle himc = Select();
  {
    CWinUICtrlr c(port_, himc, false, false);
    const std::u16string text = u"かな";
    CWinDualCompStr comp(text.data(), 2, 0, nullptr, nullptr, 2, 0);
    CWinDualCompStr reading;
    CCompStrUpdate u;
    u.composition = &comp;
    u.reading = &reading;
    c.SetCompStr(u);
  }
  TakeMessages();
  Settings()->widePlatform = 0;
  {
    CWinUICtrlr c(port_, himc, false, false);
    EXPECT_FALSE(ovra::imm::PutResultText(c, nullptr, nullptr, nullptr));
    EXPECT_TRUE(ovra::imm::PutResultText(c, u"記号★", nullptr, nullptr));
  }
  std::vector<IMCTRANSMSG> m = TakeMessages();
  ASSERT_EQ(m.size(), 2u) << Describe(m);
  EXPECT_EQ(m[0].message, wm::kImeComposition);
  EXPECT_TRUE(m[0].lParam & 0x800);
  EXPECT_EQ(m[1].message, wm::kImeEndComposition);
  const auto* h = reinterpret_cast<const ovra::IMCCOMPSTR*>(Comp(himc));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(Comp(himc) + h->dwResultStrOffset),
                        h->dwResultStrLen),
            "\x8B\x4C\x8D\x86\x81\x9A");  // 記号★ in the ANSI code page
  const uint8_t* font = Comp(himc) + 6108;
  EXPECT_EQ(font[96], 16);  // the one clause of a handed-over text
}

int g_kanaState = 0;
bool AnswerKanaState(int code, ovra::ce::CCeInstance*, ovra::ce::CECMDPARAM* p, int* result) {
  if (code != 1025) return false;
  p->nValue = int16_t(g_kanaState);
  *result = 1;
  return true;
}

TEST_F(SlotsTest, TheKanaLockFollowsTheEngineOnActivation) {
  ImcHandle himc = Select();
  CommandSpy spy(AnswerKanaState);
  ovra::BlockBytes(Settings())[3885] = 1;  // 自動カナロック
  struct Case {
    int state;
    uint8_t before, after;
    bool raised;
  } cases[] = {{1, 0, 1, true}, {0, 0, 0, false}, {2, 1, 0, true}, {2, 0, 0, false}};
  for (const Case& k : cases) {
    g_kanaState = k.state;
    port_.keys[vk::kKana] = k.before;
    CWinUICtrlr c(port_, himc, false, false);
    ovra::imm::SyncKanaLockOnActivate(c);
    EXPECT_EQ(port_.keys[vk::kKana], k.after) << k.state << int(k.before);
    EXPECT_EQ(bool(c.Flags() & chg::kPrivate), k.raised) << k.state << int(k.before);
    EXPECT_EQ(Priv(himc)->kanaLock, k.after);
  }
  ovra::BlockBytes(Settings())[3885] = 0;
}

TEST_F(SlotsTest, CandidateFormsAreKeptOnlyForTheOldMakerHosts) {
  ImcHandle himc = Select();
  IMCCANDFORM& form = port_.Raw(himc)->cfCandForm[0];
  form.dwStyle = kCfsExclude;
  form.ptCurrentPos = {10, 20};
  {
    CWinUICtrlr c(port_, himc, false, false);
    ovra::imm::KeepCandidateForm(c);
    EXPECT_EQ(c.Flags(), 0u);
  }
  ProcessHostTraits().oldMaker = true;
  {
    CWinUICtrlr c(port_, himc, false, false);
    ovra::imm::KeepCandidateForm(c);  // no list: the form is saved
    EXPECT_TRUE(c.Flags() & chg::kCaret);
  }
  Priv(himc)->candShown = 1;
  form.ptCurrentPos = {0, 0};
  {
    CWinUICtrlr c(port_, himc, false, false);
    ovra::imm::KeepCandidateForm(c);  // a cleared form gets the saved one back
  }
  EXPECT_EQ(form.ptCurrentPos.x, 10);
  EXPECT_EQ(form.ptCurrentPos.y, 20);
  EXPECT_EQ(Priv(himc)->candWndState, 1);
  Priv(himc)->candShown = 0;
}

TEST_F(SlotsTest, TheStatusWindowPositionGoesToTheToolBar) {
  ImcHandle himc = Select();
  port_.Raw(himc)->ptStatusWndPos = {300, 400};
  CWinUICtrlr c(port_, himc, false, false);
  ovra::imm::StoreStatusPos(c);
  EXPECT_EQ(Settings()->toolbar.palettePos[0], 300);
  EXPECT_EQ(Settings()->toolbar.palettePos[1], 400);
  EXPECT_TRUE(c.Flags() & chg::kStatusPos);
}

}  // namespace

}  // namespace imc_test
