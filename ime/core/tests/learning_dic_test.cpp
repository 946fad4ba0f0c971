// Learning into a real user dictionary: conversions through the dictionary engine library with
// a system dictionary built from the word list (cut to the words these readings reach) and a
// user dictionary file that the learning pass writes and a later engine reads again.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/dictionary/dic_engine_api.h"
#include "ime/core/commit_driver.h"
#include "ime/core/conv_driver.h"
#include "ime/core/dic_library_link.h"
#include "ime/core/henkan_context.h"
#include "ime/core/henkan_engine.h"
#include "ime/core/tests/test_text.h"
#include "platform/file.h"
#include "platform/tests/temp_dir.h"
#include "platform/utf.h"
#include "tools/mkdic/sys_dic_builder.h"

namespace ovra::core {
namespace {

using testing::U;
using testing::U8;
using testing::Yomi;

class LearningDicTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new platform_test::TempDir();
    lib_ = new dic::CDicEngineLibrary();
    ASSERT_TRUE(lib_->bLoad());
    std::string words;
    ASSERT_TRUE(platform::Ok(platform::ReadWholeFile(platform::Utf8ToUtf16(OVRA_LEARN_WORDS), &words)));
    mkdic::CSysDicBuilder builder(*lib_);
    mkdic::BuildStats stats;
    std::string error;
    ASSERT_TRUE(builder.bBuild(words, dir_->File(u"LEARNS.DIC"), mkdic::BuildOptions{}, &stats, &error))
        << error;
    emptyUser_ = dir_->File(u"EMPTYU.DIC");
    ASSERT_TRUE(builder.bCreateUserDic(emptyUser_, &error)) << error;
  }
  static void TearDownTestSuite() {
    delete dir_;
    dir_ = nullptr;
  }

  // A fresh user dictionary for the test (a copy of the empty one).
  void SetUp() override {
    user_ = dir_->File(platform::Utf8ToUtf16(
        std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + ".DIC"));
    ASSERT_TRUE(platform::Ok(platform::CopyFile(emptyUser_, user_, false)));
    Open();
  }

  void Open() {
    engine_.reset();
    ctx_.reset();
    link_ = std::make_unique<CDicLibraryLink>(*lib_);
    int error = 0;
    ASSERT_TRUE(link_->bOpen(dir_->File(u"LEARNS.DIC"), user_, &error)) << error;
    ctx_ = std::make_unique<CHenkanContext>(&owner_);
    ctx_->SetDefaultOptions();
    engine_ = std::make_unique<CHenkanEngine>(ctx_.get(), &owner_, link_.get(), nullptr);
    engine_->ResetState();
  }
  void Close() {
    engine_.reset();
    ctx_.reset();
    link_.reset();
  }

  std::string Convert(const std::string& reading) {
    const std::string y = Yomi(reading);
    ctx_->ClearComposition();
    ctx_->SetYomi(reinterpret_cast<const uint8_t*>(y.data()), int(y.size()));
    ConvertAll(*ctx_, *engine_);
    return U8(LiveText(*ctx_, true));
  }

  // Chooses in clause `clause` the candidate shown as `text`; false when the list lacks it.
  bool Choose(int clause, const std::string& text) {
    const int n = ListClauseCands(*ctx_, *engine_, clause);
    for (int k = 0; k < n; ++k) {
      if (U8(CandText(*ctx_, *engine_, k)) == text) return ChooseCandidate(*ctx_, *engine_, clause, k);
    }
    return false;
  }

  static dic::CDicEngineLibrary* lib_;
  static platform_test::TempDir* dir_;
  static std::u16string emptyUser_;
  std::u16string user_;
  CHenkanOwnerBase owner_;
  std::unique_ptr<CDicLibraryLink> link_;
  std::unique_ptr<CHenkanContext> ctx_;
  std::unique_ptr<CHenkanEngine> engine_;
};

dic::CDicEngineLibrary* LearningDicTest::lib_ = nullptr;
platform_test::TempDir* LearningDicTest::dir_ = nullptr;
std::u16string LearningDicTest::emptyUser_;

TEST_F(LearningDicTest, AChosenWordComesFirstNextTimeAlsoAfterReopening) {
  const std::string before = Convert("ｷｼｬ");
  ASSERT_NE(before, "汽車") << "the test needs a reading whose first word is another";
  ASSERT_TRUE(Choose(0, "汽車"));
  EXPECT_EQ(U8(LiveText(*ctx_, true)), "汽車");
  ASSERT_EQ(CommitClauses(*ctx_, *engine_, -1, kCommitLearn), 1);
  EXPECT_EQ(Convert("ｷｼｬ"), "汽車");
  Close();
  Open();
  EXPECT_EQ(Convert("ｷｼｬ"), "汽車") << "the choice is in the user dictionary file";
  // A later choice replaces it.
  ASSERT_TRUE(Choose(0, "貴社"));
  ASSERT_EQ(CommitClauses(*ctx_, *engine_, -1, kCommitLearn), 1);
  EXPECT_EQ(Convert("ｷｼｬ"), "貴社");
}

TEST_F(LearningDicTest, AChoiceInsideASentenceIsUsedInTheNextSentence) {
  const std::string first = Convert("ｶﾚﾊｷｼｬﾃﾞｷﾀｸｼﾀ");
  ASSERT_EQ(first.find("汽車"), std::string::npos) << first;
  int clause = -1;
  for (int i = 0; i < ctx_->nBunsetsu && clause < 0; ++i) {
    const int y0 = ctx_->pYomiEnd[i];
    if (y0 <= 3 && ctx_->pYomiEnd[i + 1] > 3) clause = i;
  }
  ASSERT_GE(clause, 0);
  ASSERT_TRUE(Choose(clause, "汽車で")) << first;
  ASSERT_EQ(CommitClauses(*ctx_, *engine_, -1, kCommitLearn), 1);
  EXPECT_NE(Convert("ｶﾚﾊｷｼｬﾃﾞｷﾀｸｼﾀ").find("汽車で"), std::string::npos);
  EXPECT_EQ(Convert("ｷｼｬ"), "汽車");
}

TEST_F(LearningDicTest, CommittingFirstCandidatesKeepsTheConversions) {
  const std::string a = Convert("ｷｮｳﾊｲｲﾃﾝｷﾃﾞｽ");
  ASSERT_EQ(CommitClauses(*ctx_, *engine_, -1, kCommitLearn), 1);
  EXPECT_EQ(owner_.TakePendingError(), -1);
  EXPECT_EQ(Convert("ｷｮｳﾊｲｲﾃﾝｷﾃﾞｽ"), a);
  const std::string b = Convert("ﾊｼﾃﾞﾀﾍﾞﾙ");
  ASSERT_EQ(CommitClauses(*ctx_, *engine_, -1, kCommitLearn), 1);
  Close();
  Open();
  EXPECT_EQ(Convert("ﾊｼﾃﾞﾀﾍﾞﾙ"), b);
}

}  // namespace
}  // namespace ovra::core

namespace ovra::core {
namespace {

// The clause-check scanner and its learner over the dictionary engine's own pattern automaton
// (its built-in patterns include ｷｮｳ|ﾊ, "today" with the topic particle) and the learned ring
// kept in the user dictionary.
TEST_F(LearningDicTest, ASegmentationTheUserKeepsSuppressesThePatternUntilCommittedAsSuggested) {
  const std::string y = Yomi("ｱﾉｷｮｳﾊ");
  const auto* r = reinterpret_cast<const uint8_t*>(y.data());
  const auto Scan = [&]() {
    CBunsetsuCheckState scan;
    scan.Bind(0, ctx_.get(), link_.get());
    EXPECT_TRUE(scan.loaded);
    scan.nFeed(r, int(y.size()), 1);
    return scan.nMatchState() != 0 ? scan.nMatchEnd() : -1;
  };
  EXPECT_EQ(Scan(), 5) << "ｷｮｳ|ﾊ suggests a boundary after ｷｮｳ";
  CBunsetsuCheckState scanner;
  scanner.Bind(0, ctx_.get(), link_.get());
  CCheckStateLearner learner(&scanner);
  // Committed as one piece: the suggestion disagrees and the pattern goes into the ring.
  ASSERT_EQ(learner.bFeed(r, 6, true, false, 1, false), 1);
  EXPECT_EQ(Scan(), -1) << "a pattern in the learned ring is not queued";
  // Committed as the pattern suggests: it comes out again.
  learner.Clear();
  ASSERT_EQ(learner.bFeed(r, 5, true, false, 0, false), 1);
  ASSERT_EQ(learner.bFeed(r, 1, true, false, 1, true), 1);
  EXPECT_EQ(Scan(), 5);
  // A mode whose categories the pattern lacks never queues it.
  ctx_->optKougo = 1;
  EXPECT_EQ(Scan(), -1);
  ctx_->optKougo = 0;
}

}  // namespace
}  // namespace ovra::core
