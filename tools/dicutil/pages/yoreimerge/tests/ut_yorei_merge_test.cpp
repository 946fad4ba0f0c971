// The example merge: two generation-13 dictionaries through the real engine, the checks of the
// page, and an older read dictionary (example by example, then the learned pass) behind a fake
// of the request layer that answers for the read dictionary and lets the real engine write.
#include "tools/dicutil/pages/yoreimerge/ut_yorei_merge_op.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tools/dicutil/pages/frame/ut_messages_text.h"
#include "tools/dicutil/tests/conn_test_util.h"
#include "tools/dicutil/ut_settings.h"

namespace ovra::dicutil {
namespace {

using conn_test::Sjis;

std::u16string Text(const CDualString& text) {
  // GetWide runs on a copy, so the caller's const string is left alone.
  CDualString copy = text;
  return copy.GetWide();
}

std::u16string Msg(int id) { return Text(UtMessageText(id)); }

// Stands in for the progress dialog and records what the operation shows. OnState hands each
// notice of the job straight to the operation's OnProgress, and the tests read the collected texts
// and percents afterwards.
class FakeProgress : public CUtProgressView {
 public:
  explicit FakeProgress(CUtThreadedOp* op) : op_(op) {}
  int nStart() override { return 1; }
  bool bCancel() override { return op_->bCancel(); }
  int nRunModal() override { return 0; }
  int nShowMessage(const CDualString& text, int, int) override {
    messages.push_back(Text(text));
    return 0;
  }
  void Beep() override {}
  void OnState(int state, intptr_t) override {
    // The stop is requested before OnProgress sees the state. The default -1 matches none of the
    // job's states (0, 1 and 4), so the run is not stopped.
    if (state == stopIn) op_->bCancel();
    op_->OnProgress(this);
  }
  void SetItemText(int id, const CDualString& text) override { texts[id] = Text(text); }
  // Fitted and plain texts share one map, so a test looks a text up by its control id whichever
  // way it was set.
  void SetItemTextFit(int id, const CDualString& text) override { texts[id] = Text(text); }
  void SetCount(int, int64_t) override {}
  void SetPercent(int percent) override { percents.push_back(percent); }
  void ShowDetail(int) override {}
  void SetWord(const CDualString&, const CDualString&, const CDualString&,
               const CUtWordEntry*) override {}

  std::vector<std::u16string> messages;
  std::vector<int> percents;
  std::map<int, std::u16string> texts;
  int stopIn = -1;

 private:
  CUtThreadedOp* op_;
};

// Plays the page: the dictionary names are plain strings a test sets beforehand, and boxes, beeps
// and focus moves are recorded. nRunProgressDlg carries the whole job, so bExecute returns with
// the results ready.
class FakePage : public CUtYoreiMergeView {
 public:
  explicit FakePage(CUtYoreiMergeOp* op) : op_(op) {}
  int GetReadDicText(CDualString* t) override { *t = CDualString(read); return 0; }
  void SetReadDicText(const CDualString& t) override { read = Text(t); }
  int GetWriteDicText(CDualString* t) override { *t = CDualString(write); return 0; }
  void SetWriteDicText(const CDualString& t) override { write = Text(t); }
  bool bGetMergeLearned() override { return learned; }
  void SetMergeLearned(bool on) override { learned = on; }
  void ShowView(bool) override {}
  void HideView() override {}
  // 1 is the answer on which RunDicSetting returns without taking anything over.
  int nRunDicSetting(CUtTargetDic*, int) override { return 1; }
  // Follows the order of a dialog: the first texts from OnInitView, then bStart. The tests read
  // results as soon as bExecute returns, which is why the fixture installs its inline job runner.
  // The 0 returned differs from -1, which bExecute takes as a dialog that could not run.
  int nRunProgressDlg() override {
    ++dialogs;
    // Each run gets a fresh object, kept in the page so that its records outlive the dialog.
    progress = std::make_unique<FakeProgress>(op_);
    progress->stopIn = stopIn;
    op_->OnInitView(progress.get());
    op_->bStart(progress.get());
    return 0;
  }
  int nMessageBox(const CDualString& text, int, int) override {
    boxes.push_back(Text(text));
    return 0;
  }
  void Beep() override { ++beeps; }
  void SetFocusTo(int item) override { focus = item; }

  std::u16string read, write;
  bool learned = false;
  std::vector<std::u16string> boxes;
  // Focus starts at -1 because 0 is a real item, the read dictionary.
  int dialogs = 0, beeps = 0, focus = -1, stopIn = -1;
  std::unique_ptr<FakeProgress> progress;

 private:
  CUtYoreiMergeOp* op_;
};

// A test word: reading, written form and part-of-speech code. The pointers refer to string
// literals, so copying a Word is cheap and nothing has to be freed.
struct Word {
  const char16_t* yomi;
  const char16_t* hyoki;
  int hinshi;
};
const Word kMori{u"ﾓﾘ", u"森", 1};
const Word kIzumi{u"ｲｽﾞﾐ", u"泉", 1};
const Word kKawa{u"ｶﾜ", u"川", 1};
const Word kTaroName{u"ﾀﾛｳ", u"太郎", 3};  // 固有人名
// Differs from kTaroName only in the code, 4 against 3, which is what makes the merge map one part
// of speech to another.
const Word kTaroOther{u"ﾀﾛｳ", u"太郎", 4};  // 固有人他, as an older dictionary holds it
// No test adds this word to a dictionary, so a lookup of it has to fail.
const Word kAbsent{u"ﾅｲ", u"無", 1};

// Clearing the whole buffer first matters: copy writes no terminator, so the zero left behind by
// the limit of one unit less than the buffer ends each string.
void Fill(UTWORDBUF* b, const Word& w) {
  *b = UTWORDBUF{};
  Sjis(w.yomi).copy(b->szYomi, sizeof(b->szYomi) - 1);
  std::u16string(w.hyoki).copy(b->szHyoki, kUtWrittenUnits - 1);
  b->nHinshi = w.hinshi;
  // The same kind that StepOneExample gives to the words of an add request.
  b->nKind = 2;
}

class YoreiMergeTest : public conn_test::ConnTest {
 protected:
  // The settings file must exist and be registered before the session loads its tables and opens
  // the engines. The two dictionaries start out empty, and each test fills them through Add.
  void SetUp() override {
    ConnTest::SetUp();
    settings_ = File("ovra13w.ini");
    conn_test::WriteSettings(settings_, u"OVRA13", u"5.00", nullptr, {});
    UtSettingsFiles().path[0] = settings_;
    UtSetEnvFile(settings_, true);
    ASSERT_TRUE(Session()->bLoadSetTables());
    ASSERT_TRUE(Session()->bOpenEngines(UTIMEOPTIONS{}));
    // The runner is a member of the fixture registered by address, so TearDown takes it out again
    // before the fixture is destroyed.
    UtSetJobRunner(&inline_);
    a_ = File("a.dic");
    b_ = File("b.dic");
    ASSERT_TRUE(conn_test::CreateUserDic(a_));
    ASSERT_TRUE(conn_test::CreateUserDic(b_));
  }
  void TearDown() override {
    UtSetJobRunner(nullptr);
    UtSetEnvFile(u"", false);
    ConnTest::TearDown();
  }
  // Words and examples (no relation but の on the first word) through the request layer.
  void Add(const std::u16string& dic, const std::vector<Word>& words,
           const std::vector<std::pair<Word, Word>>& examples) {
    CUtTargetDic t;
    t.nSetDicPath(dic, 13);
    int32_t error = 0;
    CDicEngine* engine = &Session()->Engine(13);
    // The ASSERT macros return from the enclosing function, which is why Add returns void. Access
    // kind 2 is the one the operation uses for its write dictionary.
    ASSERT_EQ(t.nBeginAccess(2, &error, engine), 0);
    {
      CUtRequestGuard guard(UtRequestLock());
      // Neither target nor handle is set for these requests, so they rely on what nBeginAccess
      // left in the shared block.
      UTREQUEST& r = UtRequest();
      int32_t msg = 0;
      // The block is shared by all requests, so attributes left by an earlier one are cleared
      // first.
      std::memset(r.attr, 0, sizeof r.attr);
      for (const Word& w : words) {
        Fill(&r.word1, w);
        ASSERT_EQ(nUtDicCommand(UTREQ_ADDWORD, &msg, engine), 0) << msg;
      }
      for (const auto& [w1, w2] : examples) {
        Fill(&r.word1, w1);
        Fill(&r.word2, w2);
        r.relation1[0] = 0x08;
        r.relation1[1] = 0x00;
        r.relation2[0] = 0x00;
        r.relation2[1] = 0x08;
        r.nValue2 = 0;
        ASSERT_EQ(nUtDicCommand(UTREQ_ADDYOREI, &msg, engine), 0) << msg;
      }
    }
    ASSERT_EQ(t.nEndAccess(&error, engine, true), 0);
  }
  // Every example of a dictionary as "written1(code)-written2(code)".
  std::vector<std::u16string> Examples(const std::u16string& dic) {
    // Walks the dictionary with the continuation values the operation uses as well: 0 starts, 2
    // follows a delivered example and 3 follows result 1, which delivers none. Result 2 or a
    // negative one ends the walk.
    std::vector<std::u16string> out;
    CUtTargetDic t;
    t.nSetDicPath(dic, 13);
    int32_t error = 0;
    CDicEngine* engine = &Session()->Engine(13);
    // EXPECT rather than ASSERT, since a function that returns a value cannot use ASSERT.
    EXPECT_EQ(t.nBeginAccess(0, &error, engine), 0);
    {
      CUtRequestGuard guard(UtRequestLock());
      UTREQUEST& r = UtRequest();
      int mode = 0;
      // The limit keeps a walk that never reports its end from hanging the test.
      for (int guardSteps = 0; guardSteps < 1000; ++guardSteps) {
        r.target = t.GetDescriptor();
        r.nValue1 = mode;
        int32_t msg = 0;
        const int result = nUtDicCommand(UTREQ_GETYOREI, &msg, engine);
        if (result == 2 || result < 0) break;
        if (result == 1) {
          mode = 3;
          continue;
        }
        mode = 2;
        auto one = [](const UTWORDBUF& w) {
          // One digit is enough for the codes used here (1, 3 and 4); code 3 gives u"太郎(3)". A
          // code above 9 would not come out as a number.
          return std::u16string(w.szHyoki) + u"(" +
                 std::u16string(1, char16_t(u'0' + w.nHinshi)) + u")";
        };
        out.push_back(one(r.word1) + u"-" + one(r.word2));
      }
    }
    t.nEndAccess(&error, engine, false);
    return out;
  }

  CUtInlineJobRunner inline_;
  std::u16string settings_, a_, b_;
};

TEST_F(YoreiMergeTest, TheWriteDictionaryGetsTheExamplesAndKeepsThemOnASecondRun) {
  Add(a_, {kMori, kIzumi, kKawa}, {{kMori, kIzumi}, {kKawa, kIzumi}});
  Add(b_, {kMori, kIzumi, kKawa}, {{kKawa, kIzumi}});  // one of them is there already
  for (int run = 0; run < 2; ++run) {
    // Operation and page are new in each run, so only the dictionaries and the settings carry over
    // to the second.
    CUtYoreiMergeOp op;
    FakePage page(&op);
    page.read = a_;
    page.write = b_;
    ASSERT_TRUE(op.bExecute(&page)) << op.nGetErrorId();
    EXPECT_EQ(page.dialogs, 1);
    EXPECT_TRUE(op.bCompleted()) << run;
    EXPECT_EQ(op.nGetErrorId(), 0) << run;
    EXPECT_TRUE(page.progress->messages.empty()) << run;
    // 67 is the text OnProgress chooses for a completed run; a stopped one shows 61.
    EXPECT_EQ(page.progress->texts[kUtProgStatus], Msg(67));
    EXPECT_EQ(Msg(kUtMsgYoreiMerging), u"用例の合併中です...しばらくお待ちください");
    EXPECT_EQ(page.progress->texts[kUtProgName2], a_);
    EXPECT_EQ(page.progress->texts[kUtProgName3], b_);
    ASSERT_FALSE(page.progress->percents.empty());
    EXPECT_EQ(page.progress->percents.back(), 100);
    const std::vector<std::u16string> examples = Examples(b_);
    // The read dictionary has two examples and one of them was in the write dictionary, so the
    // union is 2. On the second run both are there, and the count must not grow.
    EXPECT_EQ(examples.size(), 2u) << run;
    // bExecute clears this setting before the job and StepFinish writes the name back, so "(none)"
    // here would mean the second half did not happen.
    EXPECT_EQ(UtReadEnvString(u"辞書ユーティリティ", u"対象辞書", u"(none)", 300), b_);
  }
}

TEST_F(YoreiMergeTest, ChecksOfThePageStopBeforeTheDialog) {
  // One faulty page entry and its expected outcome. Focus 0 is the read item and 1 the write item,
  // and boxes counts message boxes.
  struct Case {
    const char* what;
    bool readSet, writeSet, same;
    int error, focus;
    size_t boxes;
  };
  const std::vector<Case> cases = {
      {"no read dictionary", false, true, false, 57390, 0, 0},
      {"no write dictionary", true, false, false, 57391, 1, 0},
      {"the same dictionary twice", true, true, true, 24, 1, 1},
  };
  for (const Case& c : cases) {
    CUtYoreiMergeOp op;
    FakePage page(&op);
    page.read = c.readSet ? a_ : u"";
    page.write = c.writeSet ? (c.same ? a_ : b_) : u"";
    EXPECT_FALSE(op.bExecute(&page)) << c.what;
    EXPECT_EQ(op.nGetErrorId(), c.error) << c.what;
    EXPECT_EQ(page.focus, c.focus) << c.what;
    EXPECT_EQ(page.boxes.size(), c.boxes) << c.what;
    // All three cases end in bFail, which beeps once.
    EXPECT_EQ(page.beeps, 1) << c.what;
    EXPECT_EQ(page.dialogs, 0) << c.what;
    if (c.boxes != 0) {
      EXPECT_EQ(page.boxes.back(), Msg(c.error)) << c.what;
    }
  }
}

// An engine object that cannot make its instance.
class NoInstanceMerge : public CUtYoreiMergeOp {
 protected:
  // Any value but 0 makes bExecute stop after the page checks and before the dialog.
  int nInitOwnEngine() override { return kUtMsgNoMemory; }
};

TEST_F(YoreiMergeTest, OwnEngineWithoutInstanceDoesNotRun) {
  NoInstanceMerge op;
  FakePage page(&op);
  page.read = a_;
  page.write = b_;
  // Both dictionaries are valid, so the failing engine is the only thing that can stop this run.
  EXPECT_FALSE(op.bExecute(&page));
  EXPECT_EQ(op.nGetErrorId(), kUtMsgNoMemory);
  EXPECT_EQ(page.dialogs, 0);
  ASSERT_FALSE(page.boxes.empty());
  EXPECT_EQ(page.boxes.back(), Msg(kUtMsgNoMemory));
}

TEST_F(YoreiMergeTest, AStopKeepsTheTargetDictionarySetting) {
  Add(a_, {kMori, kIzumi}, {{kMori, kIzumi}});
  Add(b_, {kMori, kIzumi}, {});
  CUtYoreiMergeOp op;
  FakePage page(&op);
  page.read = a_;
  page.write = b_;
  // State 0 is the opening of the dictionaries, so the stop arrives before the merge can complete.
  page.stopIn = 0;
  ASSERT_TRUE(op.bExecute(&page));
  EXPECT_FALSE(op.bCompleted());
  EXPECT_EQ(page.progress->texts[kUtProgStatus], Msg(61));
  // StepFinish writes the setting for a cancelled run as well as for a completed one.
  EXPECT_EQ(UtReadEnvString(u"辞書ユーティリティ", u"対象辞書", u"(none)", 300), b_);
}

// A generation-9 read dictionary: its examples come from a script, the write dictionary is real.
class OldReadMerge : public CUtYoreiMergeOp {
 public:
  // One scripted answer: the two words and the progress value the engine would report with them.
  struct Example {
    Word w1, w2;
    int progress;
  };
  std::vector<Example> examples;
  std::vector<int> listOptions;  // the learned flag each batch request carried
  // Progress of the batch requests in order; the request that takes the last value also reports
  // the end.
  std::vector<int> listProgress = {60, 100};
  int requests = 0;

 protected:
  // Format 9 makes nReadVersion choose the example-by-example way. Because 0 is returned, the page
  // check treats the dictionary as current and its branch for older ones is not entered.
  int nCheckTarget(CUtTargetDic* target, int kind, int32_t* error, bool ownGen) override {
    if (target == &ReadTarget()) {
      target->nCustomFormat = 9;
      return 0;
    }
    return CUtYoreiMergeOp::nCheckTarget(target, kind, error, ownGen);
  }
  int nAccess(CUtTargetDic* target, bool begin, int kind, int32_t* error) override {
    if (target == &ReadTarget()) {
      // A recognisable handle: bOpenBoth has to save it, and the batch request below checks that
      // it comes back.
      if (begin) UtRequest().nHandleKind = 0x5A5A;
      return 0;
    }
    return CUtYoreiMergeOp::nAccess(target, begin, kind, error);
  }
  // Only the two requests that read examples are answered from the script. Finding words and
  // adding examples reach the real engine, so what the test finds in the write dictionary was
  // really stored.
  int nRequest(int type, int32_t* msg) override {
    UTREQUEST& r = UtRequest();
    if (type == UTREQ_GETYOREI) {
      // 0 in nValue1 asks for a new pass, so the script starts over.
      if (r.nValue1 == 0) at_ = 0;
      if (at_ >= examples.size()) {
        r.nValue3 = 100;
        return 2;
      }
      const Example& e = examples[at_++];
      Fill(&r.word1, e.w1);
      Fill(&r.word2, e.w2);
      r.relation1[0] = 0x08;
      r.relation1[1] = 0;
      r.relation2[0] = 0;
      r.relation2[1] = 0x08;
      r.nValue3 = e.progress;
      return 0;
    }
    if (type == UTREQ_LISTYOREI) {
      EXPECT_EQ(r.nHandleKind, 0x5A5A);
      EXPECT_NE(r.nValue2, 0);  // the write dictionary's handle
      if (r.nValue1 == 0) list_ = 0;
      listOptions.push_back(r.nValue3);
      r.nValue4 = listProgress[list_];
      // With {60, 100} the first request returns 0, go on, and the second returns 2, the end.
      return ++list_ < listProgress.size() ? 0 : 2;
    }
    ++requests;
    return CUtYoreiMergeOp::nRequest(type, msg);
  }

 private:
  size_t at_ = 0;
  size_t list_ = 0;
};

TEST_F(YoreiMergeTest, AnOlderDictionaryIsMergedExampleByExampleThenWithItsLearnedPass) {
  // 太郎 is stored under code 3 only, so the scripted example with code 4 can be placed only through
  // the mapping.
  Add(b_, {kMori, kIzumi, kTaroName}, {});
  for (const bool learned : {false, true}) {
    SCOPED_TRACE(learned ? "learned" : "examples only");
    OldReadMerge op;
    op.examples = {{kMori, kIzumi, 40},       // both words there
                   {kAbsent, kIzumi, 70},     // a word missing: passed over
                   {kTaroOther, kMori, 90}};  // 固有人他 finds 太郎 as 固有人名
    FakePage page(&op);
    page.read = a_;
    page.write = b_;
    page.learned = learned;
    ASSERT_TRUE(op.bExecute(&page)) << op.nGetErrorId();
    EXPECT_TRUE(op.bCompleted());
    EXPECT_EQ(op.nGetErrorId(), 0);
    // Two of three scripted examples have both words. In the second round they are in the
    // dictionary already and still count, so adding an example that exists must succeed.
    EXPECT_EQ(op.nPlaced(), 2);
    const std::vector<std::u16string> got = Examples(b_);
    EXPECT_EQ(got.size(), 2u);
    // The pair is accepted in either order.
    const bool taro = std::find(got.begin(), got.end(), u"太郎(3)-森(1)") != got.end() ||
                      std::find(got.begin(), got.end(), u"森(1)-太郎(3)") != got.end();
    EXPECT_TRUE(taro) << got.size();
    const std::vector<int>& p = page.progress->percents;
    if (!learned) {
      EXPECT_TRUE(op.listOptions.empty());
      // Three examples, then 100 with the end of the pass, and 100 once more from the finish.
      EXPECT_EQ(p, (std::vector<int>{40, 70, 90, 100, 100}));
      continue;
    }
    // The first pass fills half the bar; the second carries the learned flag to the end.
    EXPECT_EQ(op.listOptions, (std::vector<int>{1, 1}));
    // 40, 70 and 90 are halved to 20, 35 and 45, and the end of the first pass gives 50. The batch
    // values 60 and 100 become 50 + 30 = 80 and 50 + 50 = 100, which the finish repeats.
    EXPECT_EQ(p, (std::vector<int>{20, 35, 45, 50, 80, 100, 100}));
  }
}

}  // namespace
}  // namespace ovra::dicutil
