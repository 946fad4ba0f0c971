#include "tools/dicutil/pages/merge/ut_dic_merge_op.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/cp932.h"
#include "tools/dicutil/pages/frame/ut_messages_text.h"
#include "tools/dicutil/tests/conn_test_util.h"
#include "tools/dicutil/ut_settings.h"

namespace ovra::dicutil {
namespace {

using conn_test::Sjis;
using conn_test::Yomi;

std::u16string Text(const CDualString& text) {
  CDualString copy = text;
  return copy.GetWide();
}

std::u16string Msg(int id) { return Text(UtMessageText(id)); }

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
    states.push_back(state);
    op_->OnProgress(this);
  }
  void SetItemText(int id, const CDualString& text) override { texts[id] = Text(text); }
  void SetItemTextFit(int id, const CDualString& text) override { texts[id] = Text(text); }
  void SetCount(int id, int64_t count) override { counts[id] = count; }
  void SetPercent(int) override {}
  void ShowDetail(int) override {}
  void SetWord(const CDualString&, const CDualString&, const CDualString&,
               const CUtWordEntry*) override {}

  std::vector<int> states;
  std::vector<std::u16string> messages;
  std::map<int, std::u16string> texts;
  std::map<int, int64_t> counts;

 private:
  CUtThreadedOp* op_;
};

class FakePage : public CUtDicMergeView {
 public:
  explicit FakePage(CUtDicMergeOp* op) : op_(op) {}
  int GetReadDicText(CDualString* t) override { *t = CDualString(read); return 0; }
  void SetReadDicText(const CDualString& t) override { read = Text(t); }
  int GetWriteDicText(CDualString* t) override { *t = CDualString(write); return 0; }
  void SetWriteDicText(const CDualString& t) override { write = Text(t); }
  int nGetUnregFile(CDualString* p, int* u) override {
    *p = CDualString(file);
    *u = 0;
    return 0;
  }
  bool bSetUnregFile(const CDualString& p, int) override {
    file = Text(p);
    return true;
  }
  bool bGetCommentFlag() override { return comments; }
  void SetCommentFlag(bool on) override { comments = on; }
  void ShowView(bool) override {}
  void HideView() override {}
  int nRunDetailDlg() override { return 1; }
  int nRunDicSetting(CUtTargetDic*, int) override { return 1; }
  int nRunFileSetupDlg(CDualString*, int*) override { return 1; }
  int nRunProgressDlg() override { return Run(150); }
  int nRunProgressDlg2() override { return Run(196); }
  int nMessageBox(const CDualString& text, int type, int) override {
    boxes.push_back(Text(text));
    return type == 4 ? 4 : 2;
  }
  void Beep() override { ++beeps; }
  void SetFocusTo(int item) override { focus = item; }
  int Run(int idd) {
    dialogs.push_back(idd);
    progress = std::make_unique<FakeProgress>(op_);
    op_->OnInitView(progress.get());
    op_->bStart(progress.get());
    return 0;
  }

  std::u16string read, write, file;
  bool comments = false;
  std::vector<std::u16string> boxes;
  std::vector<int> dialogs;
  int beeps = 0, focus = -1;
  std::unique_ptr<FakeProgress> progress;

 private:
  CUtDicMergeOp* op_;
};

struct Word {
  const char* yomi;
  std::u16string hyoki;
  int kind;
  const char16_t* comment;  // null: none
};

class DicMergeTest : public conn_test::ConnTest {
 protected:
  void SetUp() override {
    ConnTest::SetUp();
    a_ = conn_test::WinPath(dir_.File("a.dic"));
    b_ = conn_test::WinPath(dir_.File("b.dic"));
    ASSERT_TRUE(conn_test::CreateUserDic(a_));
    ASSERT_TRUE(conn_test::CreateUserDic(b_));
    settings_ = File("ovra13w.ini");
    conn_test::WriteSettings(settings_, u"OVRA13", u"5.00", nullptr, {});
    UtSettingsFiles().path[0] = settings_;
    UtSetEnvFile(settings_, true);
    ASSERT_TRUE(Session()->bLoadSetTables());
    ASSERT_TRUE(Session()->bOpenEngines(UTIMEOPTIONS{}));
    unreg_ = dir_.File("unreg.txt");
  }
  void TearDown() override {
    page_.reset();
    op_.reset();
    UtSetEnvFile(u"", false);
    ConnTest::TearDown();
  }
  void Make(std::unique_ptr<CUtDicMergeOp> op = nullptr) {
    op_ = op != nullptr ? std::move(op) : std::make_unique<CUtDicMergeOp>();
    op_->SetJobRunner(&inline_);
    page_ = std::make_unique<FakePage>(op_.get());
    page_->read = a_;
    page_->write = b_;
    page_->file = conn_test::WinPath(unreg_);
  }
  void Add(const std::u16string& dic, const std::vector<Word>& words) {
    CUtTargetDic target;
    ASSERT_EQ(target.nSetDicPath(dic, 13), 1);
    CDicEngine* engine = &Session()->Engine(13);
    int32_t error = 0;
    ASSERT_EQ(target.nCheckVersion(1, &error, false), 0) << error;
    ASSERT_EQ(target.nBeginAccess(2, &error, engine), 0) << error;
    for (const Word& w : words) {
      CUtRequestGuard guard(UtRequestLock());
      UTREQUEST& r = UtRequest();
      r.target = target.GetDescriptor();
      r.word1 = Buf(w);
      int32_t msg = 0;
      ASSERT_EQ(nUtDicCommand(UTREQ_ADDWORD, &msg, engine), 0) << msg;
      if (w.comment != nullptr) {
        CUtWordEntry entry;
        entry.SetComment(CDualString(std::u16string(w.comment)));
        r.word1 = Buf(w);
        ASSERT_EQ(nUtDicCommand(UTREQ_SETCOMMENT, &msg, engine, nullptr, entry.ToRecord()), 0)
            << msg;
      }
    }
    target.nEndAccess(&error, engine, true);
  }
  static UTWORDBUF Buf(const Word& w) {
    UTWORDBUF b{};
    const std::string y = Yomi(w.yomi);
    y.copy(b.szYomi, y.size());
    w.hyoki.copy(b.szHyoki, w.hyoki.size());
    b.nHinshi = 1;
    b.nKind = w.kind;
    return b;
  }
  // The comment texts of a word in a dictionary.
  std::vector<std::u16string> Comments(const std::u16string& dic, const Word& w) {
    CUtTargetDic target;
    target.nSetDicPath(dic, 13);
    CDicEngine* engine = &Session()->Engine(13);
    int32_t error = 0;
    target.nCheckVersion(0, &error, false);
    EXPECT_EQ(target.nBeginAccess(0, &error, engine), 0) << error;
    std::vector<std::u16string> out;
    for (int mode = 0;; mode = 1) {
      CUtRequestGuard guard(UtRequestLock());
      UTREQUEST& r = UtRequest();
      r.target = target.GetDescriptor();
      r.word1 = Buf(w);
      r.nValue2 = mode;
      int32_t msg = 0;
      UTCOMMENTREC* rec = UtCommentRecord();
      if (nUtDicCommand(UTREQ_GETCOMMENT, &msg, engine, nullptr, rec) != 0) break;
      CUtWordEntry entry;
      entry.FromRecord(*rec);
      out.push_back(Text(entry.GetComment()));
    }
    target.nEndAccess(&error, engine, false);
    return out;
  }
  std::string FileBytes() {
    std::ifstream in(platform_test::Narrow(unreg_), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  CUtInlineJobRunner inline_;
  std::u16string a_, b_, settings_, unreg_;
  std::unique_ptr<CUtDicMergeOp> op_;
  std::unique_ptr<FakePage> page_;
};

const Word kX{"ｴｯｸｽ", u"Ｘ", 2, nullptr};
const Word kY{"ﾜｲ", u"Ｙ", 2, nullptr};

TEST_F(DicMergeTest, WordAlreadyThereIsListedWithItsReason) {
  Add(a_, {kX, kY});
  Add(b_, {kY});
  Make();
  ASSERT_TRUE(op_->bExecute(page_.get())) << op_->nGetErrorId();
  EXPECT_EQ(page_->dialogs, std::vector<int>{150});
  EXPECT_EQ(op_->nGetErrorId(), 0);
  EXPECT_TRUE(page_->progress->messages.empty());
  EXPECT_EQ(op_->nMerged(), 1);
  EXPECT_EQ(op_->nNotMerged(), 1);
  const FakeProgress& p = *page_->progress;
  EXPECT_EQ(p.counts.at(kUtProgCount2), 1);
  EXPECT_EQ(p.texts.at(kUtProgCountLabel2), std::u16string(u"合併できなかった単語数"));
  EXPECT_EQ(p.texts.at(kUtProgStatus), Msg(67));
  const std::string bytes = FileBytes();
  EXPECT_NE(bytes.find(Sjis(u"!!辞書合併;合併できなかった単語リスト")), std::string::npos);
  EXPECT_NE(bytes.find(Sjis(u"Ｙ")), std::string::npos);
  EXPECT_EQ(bytes.find(Sjis(u"Ｘ")), std::string::npos);
  EXPECT_NE(bytes.find(Sjis(u"!!すでに登録されています")), std::string::npos);
  EXPECT_EQ(bytes.find(Sjis(u"合併できなかった単語はありません")), std::string::npos);
}

TEST_F(DicMergeTest, EverythingMergedEndsWithTheClosingLine) {
  struct Case {
    std::vector<Word> words;
    const char16_t* closing;
  } cases[] = {
      {{kX, kY}, u"合併できなかった単語はありません"},
      {{}, u"対象単語がありません"},
  };
  int n = 0;
  for (const Case& c : cases) {
    // A fresh read dictionary each time; the list of the last run is overwritten.
    const std::u16string from = conn_test::WinPath(dir_.File(n++ == 0 ? "r0.dic" : "r1.dic"));
    ASSERT_TRUE(conn_test::CreateUserDic(from));
    Add(from, c.words);
    Make();
    page_->read = from;
    page_->write = conn_test::WinPath(dir_.File(n == 1 ? "w0.dic" : "w1.dic"));
    ASSERT_TRUE(conn_test::CreateUserDic(page_->write));
    ASSERT_TRUE(op_->bExecute(page_.get())) << op_->nGetErrorId();
    const FakeProgress& p = *page_->progress;
    EXPECT_EQ(p.counts.at(kUtProgCount2), 0);
    EXPECT_EQ(p.texts.at(kUtProgCountLabel2), std::u16string(u"合併できなかった単語数"));
    const std::string bytes = FileBytes();
    const std::string closing = Sjis(c.closing) + "\r\n";
    ASSERT_GE(bytes.size(), closing.size());
    EXPECT_EQ(bytes.substr(bytes.size() - closing.size()), closing);
    EXPECT_EQ(op_->nMerged(), static_cast<int64_t>(c.words.size()));
  }
}

TEST_F(DicMergeTest, ValidationRefusesBeforeAnythingRuns) {
  struct Case {
    std::u16string read, write;
    int error, focus;
  } cases[] = {
      {u"", u"x", kUtMsgMergeReadEmpty, 0},
      {u"x", u"", kUtMsgMergeWriteEmpty, 1},
      {u"A", u"A", kUtMsgMergeSameDic, 1},
  };
  for (const Case& c : cases) {
    Make();
    page_->read = c.read == u"A" ? a_ : c.read;
    page_->write = c.write == u"A" ? a_ : c.write;
    EXPECT_FALSE(op_->bExecute(page_.get()));
    EXPECT_EQ(op_->nGetErrorId(), c.error);
    EXPECT_EQ(page_->focus, c.focus);
    EXPECT_TRUE(page_->dialogs.empty());
  }
}

TEST_F(DicMergeTest, WithoutFileTheDialogSaysNoneIsMade) {
  Add(a_, {kX});
  Make();
  page_->file.clear();
  ASSERT_TRUE(op_->bExecute(page_.get()));
  EXPECT_EQ(page_->progress->texts.at(kUtProgName4), u"(作成しない)");
  EXPECT_EQ(op_->nMerged(), 1);
}

// An engine object that cannot make its instance.
class NoInstanceMerge : public CUtDicMergeOp {
 protected:
  int nInitOwnEngine() override { return kUtMsgNoMemory; }
};

TEST_F(DicMergeTest, OwnEngineWithoutInstanceDoesNotRun) {
  Add(a_, {kX});
  Make(std::make_unique<NoInstanceMerge>());
  EXPECT_FALSE(op_->bExecute(page_.get()));
  EXPECT_EQ(op_->nGetErrorId(), kUtMsgNoMemory);
  EXPECT_TRUE(page_->dialogs.empty());
  ASSERT_FALSE(page_->boxes.empty());
  EXPECT_EQ(page_->boxes.back(), Msg(kUtMsgNoMemory));
}

TEST_F(DicMergeTest, CommentsFollowOnlyChosenWords) {
  const Word yWithComment{"ﾜｲ", u"Ｙ", 2, u"わいのコメント"};
  const Word autoWord{"ｵｰﾄ", u"自動", 4, u"自動のコメント"};
  Add(a_, {yWithComment, autoWord});
  Add(b_, {kY});
  Make();
  op_->SetDetails(CDualString(u""), CDualString(u""), 2, 0);  // registered words only
  page_->comments = true;
  ASSERT_TRUE(op_->bExecute(page_.get())) << op_->nGetErrorId();
  EXPECT_EQ(page_->dialogs, std::vector<int>{196});
  EXPECT_EQ(op_->nNotMerged(), 0);  // Y was there: it got its comment, not a failure
  EXPECT_EQ(Comments(b_, kY), std::vector<std::u16string>{u"わいのコメント"});
  EXPECT_TRUE(Comments(b_, autoWord).empty());  // a kind left out gets nothing
}

}  // namespace
}  // namespace ovra::dicutil
