// Key dispatch and typing through the engine instance with the built system dictionary: the
// one-character commits, digits in the candidate list, the space and the host's complete request,
// the limits and thresholds of typing and converting, the base dictionary set after a set
// conversion, taking up a committed-history offer and the prediction from the history.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/dictionary/dic_param.h"
#include "ime/ce/ce_instance.h"
#include "ime/ce/ce_keys.h"
#include "ime/ce/tests/ce_instance_support.h"
#include "ime/core/cand_records.h"
#include "ime/core/henkan_context.h"
#include "ime/core/tests/hist_ring_writer.h"
#include "platform/utf.h"

namespace ovra::ce {
namespace {

using cetest::Cmd;
using cetest::DicSetFixture;
using cetest::Open;
using core::testing::HistRingWriter;
using core::testing::MakeHistRec;

constexpr uint16_t kEnter = 0x010D;
constexpr uint16_t kRight = 0x0167;
constexpr uint16_t kCtrlHome = 0x1169;
constexpr uint16_t kCtrlEnd = 0x116A;
constexpr uint16_t kCtrlTab = 0x1109;
constexpr uint16_t kShiftTab = 0x0509;

std::string U8(const char16_t* s, int units) {
  return platform::Utf16ToUtf8(std::u16string(s, size_t(std::max(units, 0))));
}

class KeyEditingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ce = Open(dics.Block(false));
    ASSERT_TRUE(ce);
    Cmd(*ce, CECMD_OPEN, 0);
    ASSERT_EQ(ce->ceState, kStateInput);
  }

  CHenkanContext& C() { return *ce->pContext; }

  // One key as the input-context layer sends it: a request for the committed history is
  // answered with the test's rings (none when the test has no history).
  CECMDPARAM Press(uint16_t key) {
    CECMDPARAM p = {};
    p.wKeyCode = key;
    ce->CeCommand(CECMD_KEY, &p);
    last = p;
    if (p.wStatus == kResultHistory) {
      CECMDPARAM r = p;
      r.pBuf[0] = withHistory ? ring1.Block() : nullptr;
      r.pBuf[1] = nullptr;
      ce->CeCommand(CECMD_HISTORY_REPLY, &r);
      last = r;
    }
    return p;
  }
  void Type(const char* romaji) {
    for (const char* k = romaji; *k; ++k) Press(uint8_t(*k));
  }
  CECMDPARAM Key(int func) { return Press(uint16_t(0x300 + func)); }

  std::string Composition() { return U8(ce->wComp, ce->nCompBytes / 2); }
  std::string Result(const CECMDPARAM& p) { return p.wStatus == 2 ? U8(p.pResult, p.nResultLen) : std::string(); }
  std::string Candidate(int i) {
    char16_t t[104];
    const int n = ce->nGetCandText(0, i, t);
    return U8(t, n);
  }
  std::string Prediction() { return U8(ce->wPrediction, ce->nPredictionLen); }
  std::string Reading() {
    return std::string(reinterpret_cast<const char*>(C().pYomi), size_t(C().nYomiLen));
  }

  DicSetFixture dics;
  std::unique_ptr<CCeInstance> ce;
  HistRingWriter ring1;
  bool withHistory = false;
  CECMDPARAM last = {};
};

// One-character commits ------------------------------------------------------------------------

TEST_F(KeyEditingTest, CtrlHomeAndCtrlEndCommitOneCharacterOfTheConversion) {
  struct Case {
    uint16_t key;
    const char* committed;
    const char* left;
  } cases[] = {
      {kCtrlHome, "学", "校に行く"},
      {kCtrlEnd, "く", "学校に行"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.committed);
    Cmd(*ce, CECMD_RESET_INPUT, 0);
    Type("gakkouniiku");
    Key(8);
    ASSERT_EQ(Composition(), "学校に行く");
    ASSERT_GE(C().nBunsetsu, 2);
    int32_t slot = C().markValue;
    dic::DICPARAM get = {};
    get.pRec2 = &slot;
    ASSERT_TRUE(ce->pDicLink->bDicCommand(dic::DICCMD_GETSLOTFLAG, &get));
    const int32_t flag = get.nValue;
    const CECMDPARAM p = Press(k.key);
    EXPECT_EQ(Result(p), k.committed);
    EXPECT_EQ(Composition(), k.left);
    EXPECT_EQ(ce->ceSubState, 2);
    EXPECT_EQ(Reading(), cetest::Yomi("ｶﾞｯｺｳﾆｲｸ")) << "the reading stays whole";
    dic::DICPARAM again = {};
    again.pRec2 = &slot;
    ce->pDicLink->bDicCommand(dic::DICCMD_GETSLOTFLAG, &again);
    EXPECT_EQ(again.nValue, flag) << "the set's flag is as it was";
    // Nothing happens while clauses stand ahead of the focus.
    Press(kRight);
    ASSERT_GT(C().nFocus, 0);
    const std::string shown = Composition();
    EXPECT_EQ(Result(Press(k.key)), "");
    EXPECT_EQ(Composition(), shown);
  }
}

TEST_F(KeyEditingTest, OneCharacterCommitOfAOneCharacterClauseTakesTheClause) {
  // The last clause of "学校に行く" is one character when the conversion cuts it so; a clause
  // of one character leaves with its reading.
  Type("hi");
  Key(8);
  ASSERT_EQ(C().nBunsetsu, 1);
  ASSERT_EQ(C().nHyokiLen, 2);
  const std::string shown = Composition();
  const CECMDPARAM p = Press(kCtrlEnd);
  EXPECT_EQ(Result(p), shown);
  EXPECT_EQ(ce->ceSubState, 0);
  EXPECT_EQ(Composition(), "");
}

// Digits in the candidate list -------------------------------------------------------------------

TEST_F(KeyEditingTest, ADigitInTheCandidateListChoosesThatCandidateOfThePage) {
  ce->hostPrefC = uint16_t(ce->hostPrefC & ~1);  // no window of the host's: the engine lists them
  auto OpenList = [&]() {
    Cmd(*ce, CECMD_RESET_INPUT, 0);
    Type("kisha");
    Key(8);
    Key(8);
    ASSERT_EQ(ce->ceSubState, 7);
  };
  OpenList();
  const int page = ce->nPageEnd - ce->nPageFirst;
  ASSERT_GE(page, 3);
  ASSERT_LT(page, 9) << "a digit past the page is needed";
  struct Case {
    char digit;
    int chosen;  // -1: typed as a character after the current candidate is committed
  } cases[] = {{'1', 0}, {'3', 2}, {char('0' + page), page - 1}, {char('1' + page), -1}, {'0', -1}};
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(1, k.digit));
    OpenList();
    const std::string current = Candidate(ce->nCandIndex);
    const std::string wanted = k.chosen >= 0 ? Candidate(ce->nPageFirst + k.chosen) : current;
    const CECMDPARAM p = Press(uint8_t(k.digit));
    EXPECT_EQ(Result(p), wanted);
    if (k.chosen >= 0) {
      EXPECT_EQ(Composition(), "") << "the choice is committed";
      EXPECT_EQ(ce->ceSubState, 0);
    }
  }
}

TEST_F(KeyEditingTest, ADigitWithClausesAheadFixesTheFocusClause) {
  ce->hostPrefC = uint16_t(ce->hostPrefC & ~1);
  Type("watasihagakkouniiku");
  Key(8);
  ASSERT_EQ(C().nBunsetsu, 3);
  Press(kRight);
  ASSERT_EQ(C().nFocus, 1);
  Key(8);
  Key(8);
  ASSERT_EQ(ce->ceSubState, 7);
  const std::string second = Candidate(ce->nPageFirst + 1);
  const CECMDPARAM p = Press('2');
  EXPECT_NE(p.wStatus, 2) << "nothing is committed";
  EXPECT_EQ(ce->ceSubState, 2);
  EXPECT_EQ(C().nFocus, 2) << "the chosen clause joins the fixed part";
  EXPECT_NE(Composition().find(second), std::string::npos);
}

TEST_F(KeyEditingTest, ADigitInTheHostsCandidateWindowIsTyped) {
  ce->hostPrefC = uint16_t(ce->hostPrefC | 1);  // the host's window lists them and takes digits
  Type("kisha");
  Key(8);
  Key(8);
  ASSERT_EQ(ce->ceSubState, 7);
  ASSERT_EQ(ce->specialRequest, 0x8000);
  const std::string current = Candidate(ce->nCandIndex);
  EXPECT_EQ(Result(Press('3')), current) << "the shown candidate is committed";
  EXPECT_EQ(Composition(), "３") << "and the digit starts a new composition";
}

// Taking up a committed-history offer (230) ---------------------------------------------------------

TEST_F(KeyEditingTest, TakingAHistoryOfferBuildsItOnTheReading) {
  withHistory = true;
  ASSERT_TRUE(ring1.Add(MakeHistRec("ｷｼｬｶｲｹﾝ", "記者会見", core::kHistNewSource)));
  Type("kisha");
  Key(8);
  ASSERT_EQ(ce->ceSubState, 2);
  Key(8);  // the next candidate waits for the history, which offers its phrase
  ASSERT_EQ(ce->fHistAdded, 1);
  bool offered = false;
  for (int i = 0; i < ce->nCandCount; ++i) offered = offered || Candidate(i) == "記者会見";
  ASSERT_TRUE(offered);
  Key(230);
  EXPECT_EQ(Composition(), "記者会見");
  EXPECT_TRUE(ce->ceSubState == 2 || ce->ceSubState == 7) << ce->ceSubState;
  EXPECT_EQ(ce->fHistAdded, 2);
  EXPECT_EQ(ce->histRequestKind, 1) << "a completion now";
  EXPECT_EQ(ce->nCandCount, 1) << "the candidates are the history's for the reading";
  EXPECT_EQ(Reading(), cetest::Yomi("ｷｼｬ")) << "the typed reading under the offer";
  ASSERT_GE(C().nBunsetsu, 1);
  EXPECT_TRUE(C().pBunsetsu[0].flags & kHistCompletion);
  // Taken once more, the reading is converted from the dictionaries again, the offer beside.
  Key(230);
  EXPECT_EQ(Composition(), "記者");
  EXPECT_EQ(ce->fHistAdded, 1);
  EXPECT_GT(ce->nCandCount, 2);
  EXPECT_EQ(Result(Press(kEnter)), "記者");
}

// Prediction from the committed history -------------------------------------------------------

TEST_F(KeyEditingTest, TypingTheStartOfACommittedPhraseOffersTheRest) {
  withHistory = true;
  ASSERT_TRUE(ring1.Add(MakeHistRec("ﾜﾀｼﾀﾁﾉｶﾞｯｺｳ", "私達の学校", core::kHistNewSource)));
  struct Case {
    int16_t show, freq;
    const char* keys;
    const char* offered;
  } cases[] = {
      {1, 2, "wata", "私達の学校"},  // two syllables are enough when shown often
      {1, 2, "wa", ""},            // one is not
      {1, 2, "watasitati", "私達の学校"},
      {1, 2, "watasitatinoka", ""},  // typed past it
      {1, 0, "wata", ""},           // shown sparingly two syllables are too few
      {0, 2, "wata", ""},           // prediction off
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.keys);
    Cmd(*ce, CECMD_RESET_INPUT, 0);
    Cmd(*ce, CECMD_PREDICT_SHOW, k.show);
    Cmd(*ce, CECMD_PREDICT_FREQ, k.freq);
    Type(k.keys);
    EXPECT_EQ(Prediction(), k.offered);
    // The block the input-context layer applies carries it.
    ASSERT_NE(last.pPrediction, nullptr);
    EXPECT_EQ(U8(last.pPrediction, last.nPredictionLen), k.offered);
  }
}

TEST_F(KeyEditingTest, ThePredictionKeysTakeOrDropTheOffer) {
  withHistory = true;
  ASSERT_TRUE(ring1.Add(MakeHistRec("ﾜﾀｼﾀﾁﾉｶﾞｯｺｳ", "私達の学校", core::kHistNewSource)));
  Cmd(*ce, CECMD_PREDICT_FREQ, 2);
  Type("wata");
  ASSERT_EQ(Prediction(), "私達の学校");
  EXPECT_TRUE(last.wChange & kChgPrediction);
  // Ctrl+Tab commits it.
  const CECMDPARAM p = Press(kCtrlTab);
  EXPECT_EQ(Result(p), "私達の学校");
  EXPECT_EQ(Composition(), "");
  EXPECT_EQ(Prediction(), "");
  EXPECT_TRUE(last.wChange & kChgPrediction) << "the tip goes";
  // Shift+Tab drops it, and no other is offered for this reading.
  Type("wata");
  ASSERT_EQ(Prediction(), "私達の学校");
  Press(kShiftTab);
  EXPECT_EQ(Prediction(), "");
  Type("si");
  EXPECT_EQ(Prediction(), "");
  EXPECT_EQ(Composition(), "わたし");
}

// Rules of key dispatch -----------------------------------------------------------------------

TEST_F(KeyEditingTest, TheSpaceKeyByFixedKindAndAssignment) {
  constexpr uint16_t kSpace = 0x20, kUnassignedSpace = 0x2020;
  struct Case {
    int16_t state, sub;
    uint8_t fixed, alpha, spaceKey;
    uint16_t key;
    int func;
  } cases[] = {
      {kStateCompose, 1, 0, 0, 15, kSpace, 8},                    // the space converts
      {kStateCompose, 1, 0, 0, 0, kSpace, kFnCharacter},          // or is typed
      {kStateCompose, 1, 1, 0, 15, kSpace, kFnCharacter},         // a fixed kind types it
      {kStateCompose, 2, 1, 0, 15, kSpace, kFnCharacter},
      {kStateCompose, 2, 0, 0, 0, kSpace, 8},                     // converted: its function
      {kStateCompose, 1, 0, 1, 0, kSpace, 8},                     // alphabet input: its function
      {kStateCompose, 1, 0, 0, 15, kUnassignedSpace, kFnCharacter},
      {kStateCompose, 2, 0, 0, 15, kUnassignedSpace, kFnNotForEngine},
      {kStateInput, 0, 0, 0, 15, kUnassignedSpace, kFnCharacter},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << "sub " << k.sub << " fixed " << int(k.fixed) << " alpha " << int(k.alpha)
                                    << " option " << int(k.spaceKey) << " key " << k.key);
    ce->ceState = k.state;
    ce->ceSubState = k.sub;
    ce->fixedKind = k.fixed;
    ce->fAlphaInput = k.alpha;
    ce->optSpaceKey = k.spaceKey;
    C().optInputCharKind = 1;
    EXPECT_EQ(ce->nKeyToFunction(k.key), k.func);
  }
}

TEST_F(KeyEditingTest, TheHostsCompleteRequestCommitsTheComposition) {
  struct Case {
    int16_t state;
    uint16_t request;
    int func;
  } cases[] = {
      {kStateCompose, kNoRequest, 29},
      {kStateCompose, 0x8000, 29},
      {kStateCompose, 0x8001, 228},  // the all-candidates list answers it itself
      {kStateInput, kNoRequest, 228},
  };
  for (const Case& k : cases) {
    ce->ceState = k.state;
    ce->specialRequest = k.request;
    ce->nPendingFunc = 228;
    ce->PreKeyStep();
    EXPECT_EQ(ce->nPendingFunc, k.func) << k.state << " " << k.request;
  }
  ce->ceState = kStateInput;
  ce->specialRequest = kNoRequest;
  Type("kyou");
  EXPECT_EQ(Result(Key(228)), "きょう") << "committed, not thrown away";
  EXPECT_EQ(Composition(), "");
}

TEST_F(KeyEditingTest, TheBaseDictionarySetComesBackAfterASetConversion) {
  CECMDPARAM p = {};
  p.nValue = 0;
  p.nSub1 = 2;
  p.pBuf[0] = const_cast<char*>(dics.UserPath().c_str());
  p.pBuf[1] = const_cast<char*>(dics.SysPath().c_str());
  for (int i = 2; i < 6; ++i) p.pBuf[i] = const_cast<char*>("");
  ce->CeCommand(CECMD_DICSET_PATHS, &p);
  ASSERT_EQ(p.nValue, 0);
  struct Case {
    int func;
    int16_t mark;
  } cases[] = {
      {8, 2},   // the next candidate goes on with the set
      {54, 2},  // so does moving the focus
      {29, 0},  // a commit ends it
      {50, 0},  // so does going back to the reading
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.func);
    Cmd(*ce, CECMD_RESET_INPUT, 0);
    Type("gakkouniiku");
    Key(19);  // 辞書ｾｯﾄ3変換
    ASSERT_EQ(C().markValue, 2);
    Key(k.func);
    EXPECT_EQ(C().markValue, k.mark);
    EXPECT_EQ(ce->CeGetCurDicSet(), k.mark);
  }
}

// Rules of typing -----------------------------------------------------------------------------

TEST_F(KeyEditingTest, PunctuationConvertsAfterAKanaReading) {
  struct Case {
    uint16_t kinds;
    const char* keys;
    bool converts;
  } cases[] = {
      {13, "kyouha.", true},
      {13, "kai.", true},    // three bytes
      {13, "ka.", false},    // two bytes are too few
      {13, "ga.", false},    // three bytes, one of them a mark
      {13, "3.", false},     // after a digit
      {13, "kyou3.", false},
      {13, "kyoub.", false},  // after a letter
      {13, "kyou?", true},
      {13, "kyou!", true},
      {13, "kyou,", false},  // not selected
      {8, "kyou?", false},
      {4, "kyou!", false},
      {1, "kyou?", false},
      {15, "kyou,", true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.keys);
    Cmd(*ce, CECMD_RESET_INPUT, 0);
    Cmd(*ce, CECMD_KUTOUTEN_CONV, 1);
    Cmd(*ce, CECMD_KUTOUTEN_CONV_KIND, int16_t(k.kinds));
    Type(k.keys);
    EXPECT_EQ(ce->ceSubState == 2, k.converts) << "sub-state " << ce->ceSubState;
  }
}

TEST_F(KeyEditingTest, RomajiThatDoesNotConvertBeepsFromTheFourthToTheSeventhKey) {
  for (int n = 1; n <= 9; ++n) {
    SCOPED_TRACE(n);
    Cmd(*ce, CECMD_RESET_INPUT, 0);
    Cmd(*ce, CECMD_ROMAJI_RECOVER, 0);
    CECMDPARAM p = {};
    for (int i = 0; i < n; ++i) p = Press('q');
    ASSERT_EQ(ce->nPendLen, n) << "q stays pending";
    EXPECT_EQ((p.wRequestBits & 1) != 0, n >= 4 && n <= 7);
    EXPECT_EQ((last.wRequestBits & 1) != 0, n >= 4 && n <= 7) << "the reply reports it too";
  }
  // Pending alphanumerics are not romaji: a letter typed in front of three of them stays
  // pending with them, without a beep.
  {
    const uint8_t attr = 0x0C;  // half-width alphanumerics
    Cmd(*ce, CECMD_RESET_INPUT, 0);
    Cmd(*ce, CECMD_ROMAJI_RECOVER, 0);
    Press('q');
    ASSERT_EQ(ce->nPendLen, 1);
    for (int i = 0; i < 3; ++i) {
      ce->abPendKeys[i] = uint8_t('a' + i);
      ce->abPendAttr[i] = attr;
      ce->abPendAttr2[i] = 0;
    }
    ce->nPendLen = 3;
    ce->nPendCursor = 0;
    C().optInputCharKind = attr;
    const CECMDPARAM p = Press('d');
    ASSERT_EQ(ce->nPendLen, 4);
    EXPECT_EQ(p.wRequestBits & 1, 0);
  }
}

TEST_F(KeyEditingTest, AutomaticConversionFixesAClauseFromTheSeventh) {
  Cmd(*ce, CECMD_CONV_MODE, 2);
  ASSERT_EQ(C().convMode, 2);
  int totalAtFirstFix = -1;
  for (char ch : std::string("watasihaasitatomodatitoeigawomininiikimasukaranekimaetematteitekudasai")) {
    Press(uint8_t(ch));
    if (C().nFocus > 0) {
      totalAtFirstFix = C().nFocus + C().nBunsetsu;
      break;
    }
    ASSERT_LE(C().nBunsetsu, 6);
  }
  EXPECT_EQ(totalAtFirstFix, 7);
}

TEST_F(KeyEditingTest, ConversionAtPunctuationFixesAClauseFromTheEighth) {
  struct Case {
    const char* keys;
    int total, fixed;
  } cases[] = {
      {"kinouhaamegafuttanodeiedesizukanihonnwoyonda.", 7, 0},
      {"kinouhaamegafuttanodeiedesizukanihonnwoyondekaraneta.", 8, 1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.keys);
    Cmd(*ce, CECMD_RESET_INPUT, 0);
    Cmd(*ce, CECMD_CONV_MODE, 2);
    Cmd(*ce, CECMD_LOOKAHEAD, 0);  // the whole sentence converts at the full stop
    Type(k.keys);
    ASSERT_EQ(C().nFocus + C().nBunsetsu, k.total);
    EXPECT_EQ(C().nFocus, k.fixed);
  }
}

TEST_F(KeyEditingTest, MovingTheFocusStopsAtTheCompositionByteLimit) {
  for (int extra : {0, -1}) {
    SCOPED_TRACE(extra);
    Cmd(*ce, CECMD_RESET_INPUT, 0);
    Type("gakkouniiku");
    Key(8);
    ASSERT_GE(C().nBunsetsu, 2);
    ce->maxCompBytes = int16_t(C().pHyokiEnd[1] + extra);
    const CECMDPARAM p = Press(kRight);
    EXPECT_EQ(C().nFocus, extra == 0 ? 1 : 0);
    EXPECT_EQ((p.wRequestBits & 1) != 0, extra != 0) << "a beep when it would pass the limit";
  }
}

TEST_F(KeyEditingTest, TheCandidateListOpensByTheSetNumberOfConversions) {
  Type("kisha");
  Key(8);
  Key(8);
  const int count = ce->nCandCount;
  ASSERT_GT(count, 3);
  struct Case {
    int16_t before;
    bool shown;
  } cases[] = {{1, false}, {2, true}, {int16_t(count - 1), true}, {int16_t(count), false}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.before);
    Cmd(*ce, CECMD_RESET_INPUT, 0);
    ce->optCandListAfter = k.before;
    Type("kisha");
    Key(8);
    Key(8);
    EXPECT_EQ(ce->fCandListShown != 0, k.shown);
  }
}

TEST_F(KeyEditingTest, ACandidatePageEndsWhereItsWidthIsUsedUp) {
  Type("kisha");
  Key(8);
  Key(8);
  Key(8);
  ASSERT_EQ(ce->ceSubState, 7);
  ASSERT_GT(ce->nCandCount, 4);
  // The widths of the first three items, as the page counts them.
  int width = 0;
  for (int i = 0; i < 3; ++i) {
    char16_t t[104];
    width += 2 * ce->nGetCandText(1, i, t) + 4;
  }
  struct Case {
    int16_t items, width;
    int end;
  } cases[] = {{9, int16_t(width), 3}, {9, int16_t(width - 1), 2}, {2, int16_t(width), 2}, {9, 1, 1}};
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.items << " items in " << k.width);
    ce->nPageItems = k.items;
    ce->nPageWidth = k.width;
    ce->nCandIndex = 0;
    ce->nPageFirst = ce->nPageEnd = 0;
    ce->LayoutPage();
    EXPECT_EQ(ce->nPageFirst, 0);
    EXPECT_EQ(ce->nPageEnd, k.end);
  }
}

TEST_F(KeyEditingTest, TheReadingHoldsTwoHundredBytes) {
  struct Case {
    int voiced;   // "ga" typed this many times
    int plain;    // then "a" this many times
    bool takes;   // whether a further "k" is taken
  } cases[] = {{100, 0, false}, {99, 1, true}, {99, 0, true}};
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.voiced << " ga, " << k.plain << " a");
    Cmd(*ce, CECMD_RESET_INPUT, 0);
    ce->optInputChars = 150;  // the display is not what stops it
    Cmd(*ce, CECMD_LOOKAHEAD, 0);
    for (int i = 0; i < k.voiced; ++i) Type("ga");
    for (int i = 0; i < k.plain; ++i) Type("a");
    ASSERT_EQ(C().nYomiLen, 2 * k.voiced + k.plain);
    const CECMDPARAM p = Press('k');
    EXPECT_EQ(ce->nPendLen, k.takes ? 1 : 0);
    EXPECT_EQ((p.wRequestBits & 1) != 0, !k.takes);
  }
}

}  // namespace
}  // namespace ovra::ce
