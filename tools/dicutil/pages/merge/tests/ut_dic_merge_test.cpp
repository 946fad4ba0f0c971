/*
 * Tests the dictionary merge without windows: a fake page and a fake progress view answer the
 * operation and record what it shows. Make joins the operation, an inline job runner and the page;
 * a test then adjusts the page, calls bExecute and checks counts, texts, message boxes and the
 * bytes of the list of unmerged words. Real user dictionaries serve the plain merges, and the
 * details dialog has a fake view of its own. For older dictionary generations a derived operation
 * answers the dictionary checks and requests itself, so no files in old formats are needed.
 */
#include "tools/dicutil/pages/merge/ut_dic_merge_op.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/cp932.h"
#include "tools/dicutil/pages/frame/ut_messages_text.h"
#include "tools/dicutil/tests/conn_test_util.h"
#include "tools/dicutil/ut_settings.h"

namespace ovra::dicutil {
namespace {

using conn_test::Sjis;
using conn_test::Yomi;

// GetWide is called on a copy, so const texts can be read too.
std::u16string Text(const CDualString& text) {
  CDualString copy = text;
  return copy.GetWide();
}

std::u16string Msg(int id) { return Text(UtMessageText(id)); }

// Keeps the last text and the last count set for each control id, so after a run the maps show
// what the progress dialog would show at its end.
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
  // Hands each state straight back to the operation, which then writes its texts and counts into
  // this view. Without the OnProgress call the maps would miss whatever the operation sets there.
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

// Plain public members take the place of the page's controls: a test sets them before bExecute and
// reads them afterwards. It only borrows the operation.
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
  // Records the text and answers 4 to a box of type 4 and 2 to the others. Tests that need another
  // answer override this and pass the remaining boxes on to it.
  int nMessageBox(const CDualString& text, int type, int) override {
    boxes.push_back(Text(text));
    return type == 4 ? 4 : 2;
  }
  void Beep() override { ++beeps; }
  void SetFocusTo(int item) override { focus = item; }
  // Logs which dialog was asked for, 150 or 196, and runs the whole job before returning. The
  // progress view is a member, so its records outlive the run; each run gets a new one.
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

// One dictionary word as the tests write it; Buf turns it into the form a request carries.
struct Word {
  const char* yomi;
  std::u16string hyoki;
  // 2 is a registered word and 4 an automatic one; together they give the 6 that nKinds reports
  // when both are chosen.
  int kind;
  const char16_t* comment;  // null: none
};

// Gives each test two empty user dictionaries, a_ to read from and b_ to write to, with a session
// whose engines are open.
class DicMergeTest : public conn_test::ConnTest {
 protected:
  void SetUp() override {
    ConnTest::SetUp();
    a_ = conn_test::WinPath(dir_.File("a.dic"));
    b_ = conn_test::WinPath(dir_.File("b.dic"));
    ASSERT_TRUE(conn_test::CreateUserDic(a_));
    ASSERT_TRUE(conn_test::CreateUserDic(b_));
    settings_ = File("ovra13w.ini");
    // The order matters: the settings file is written and made known before the tables are loaded,
    // and the engines open last.
    conn_test::WriteSettings(settings_, u"OVRA13", u"5.00", nullptr, {});
    UtSettingsFiles().path[0] = settings_;
    UtSetEnvFile(settings_, true);
    ASSERT_TRUE(Session()->bLoadSetTables());
    ASSERT_TRUE(Session()->bOpenEngines(UTIMEOPTIONS{}));
    unreg_ = dir_.File("unreg.txt");
  }
  void TearDown() override {
    // The page and its progress view point to the operation, so they go first.
    page_.reset();
    op_.reset();
    // Takes the settings file back out of use, so that the next test does not start with it.
    UtSetEnvFile(u"", false);
    ConnTest::TearDown();
  }
  // Without an argument a plain operation is made; tests pass a derived one to replace parts of
  // it. Calling it again gives a new operation and page, so settings from an earlier case do not
  // carry over.
  void Make(std::unique_ptr<CUtDicMergeOp> op = nullptr) {
    op_ = op != nullptr ? std::move(op) : std::make_unique<CUtDicMergeOp>();
    op_->SetJobRunner(&inline_);
    page_ = std::make_unique<FakePage>(op_.get());
    page_->read = a_;
    page_->write = b_;
    page_->file = conn_test::WinPath(unreg_);
  }
  // Writes words straight into a dictionary through the engine, without the merge. The ASSERT
  // macros leave only this function when they fail, so the calling test goes on.
  void Add(const std::u16string& dic, const std::vector<Word>& words) {
    CUtTargetDic target;
    ASSERT_EQ(target.nSetDicPath(dic, 13), 1);
    CDicEngine* engine = &Session()->Engine(13);
    int32_t error = 0;
    ASSERT_EQ(target.nCheckVersion(1, &error, false), 0) << error;
    ASSERT_EQ(target.nBeginAccess(2, &error, engine), 0) << error;
    for (const Word& w : words) {
      // Taken anew for each word and held over both commands, because they use the same shared
      // request.
      CUtRequestGuard guard(UtRequestLock());
      UTREQUEST& r = UtRequest();
      r.target = target.GetDescriptor();
      r.word1 = Buf(w);
      int32_t msg = 0;
      ASSERT_EQ(nUtDicCommand(UTREQ_ADDWORD, &msg, engine), 0) << msg;
      if (w.comment != nullptr) {
        CUtWordEntry entry;
        entry.SetComment(CDualString(std::u16string(w.comment)));
        // Filled again, as the shared request need not still hold the word after the first
        // command.
        r.word1 = Buf(w);
        ASSERT_EQ(nUtDicCommand(UTREQ_SETCOMMENT, &msg, engine, nullptr, entry.ToRecord()), 0)
            << msg;
      }
    }
    target.nEndAccess(&error, engine, true);
  }
  static UTWORDBUF Buf(const Word& w) {
    // Zeroed first, since copy writes no terminator. The lengths are not checked, so a test word
    // must be shorter than its buffer.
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
    // Mode 0 asks for the first comment and mode 1 for each further one, until a command fails. A
    // word without comments therefore gives an empty list.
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
      // The record is a shared buffer, so its text is taken out while the lock is still held.
      entry.FromRecord(*rec);
      out.push_back(Text(entry.GetComment()));
    }
    target.nEndAccess(&error, engine, false);
    return out;
  }
  // Read in binary mode, so that line ends arrive as they were written. A file that cannot be
  // opened gives an empty string.
  std::string FileBytes() {
    std::ifstream in(platform_test::Narrow(unreg_), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  // Declared before op_ and so destroyed after it, as the operation holds a pointer to it.
  CUtInlineJobRunner inline_;
  std::u16string a_, b_, settings_, unreg_;
  std::unique_ptr<CUtDicMergeOp> op_;
  std::unique_ptr<FakePage> page_;
};

const Word kX{"ｴｯｸｽ", u"Ｘ", 2, nullptr};
const Word kY{"ﾜｲ", u"Ｙ", 2, nullptr};

// X is only in the read dictionary and Y is in both, so one word is merged and one is listed.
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
  // The merged word must be absent: the list names only what was left out.
  EXPECT_EQ(bytes.find(Sjis(u"Ｘ")), std::string::npos);
  EXPECT_NE(bytes.find(Sjis(u"!!すでに登録されています")), std::string::npos);
  // The closing line for a complete merge must not appear beside a listed word.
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
    // n was raised when the read dictionary was named, so 1 means the first round here: r0 goes
    // with w0 and r1 with w1.
    page_->write = conn_test::WinPath(dir_.File(n == 1 ? "w0.dic" : "w1.dic"));
    ASSERT_TRUE(conn_test::CreateUserDic(page_->write));
    ASSERT_TRUE(op_->bExecute(page_.get())) << op_->nGetErrorId();
    const FakeProgress& p = *page_->progress;
    EXPECT_EQ(p.counts.at(kUtProgCount2), 0);
    EXPECT_EQ(p.texts.at(kUtProgCountLabel2), std::u16string(u"合併できなかった単語数"));
    const std::string bytes = FileBytes();
    const std::string closing = Sjis(c.closing) + "\r\n";
    // Stops before the subtraction below, which would wrap around for a file shorter than the
    // closing line.
    ASSERT_GE(bytes.size(), closing.size());
    // The line must be the very last thing in the file, line end included, and not merely occur in
    // it.
    EXPECT_EQ(bytes.substr(bytes.size() - closing.size()), closing);
    // Two words in the first case and none in the second; an empty dictionary still counts as a
    // successful run.
    EXPECT_EQ(op_->nMerged(), static_cast<int64_t>(c.words.size()));
  }
}

// Each case must stop before a progress dialog is asked for and put the focus on the field at
// fault, 0 for the read dictionary and 1 for the write dictionary.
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
    // The letter A stands for the path of a_, giving the same dictionary on both sides; the other
    // texts go in as they are.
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
  // An empty file name means that no list is wanted; the merge itself runs as usual.
  page_->file.clear();
  ASSERT_TRUE(op_->bExecute(page_.get()));
  EXPECT_EQ(page_->progress->texts.at(kUtProgName4), u"(作成しない)");
  EXPECT_EQ(op_->nMerged(), 1);
}

// An engine object that cannot make its instance.
class NoInstanceMerge : public CUtDicMergeOp {
 protected:
  // A nonzero return is a message id, which bExecute is expected to report.
  int nInitOwnEngine() override { return kUtMsgNoMemory; }
};

TEST_F(DicMergeTest, OwnEngineWithoutInstanceDoesNotRun) {
  Add(a_, {kX});
  Make(std::make_unique<NoInstanceMerge>());
  EXPECT_FALSE(op_->bExecute(page_.get()));
  EXPECT_EQ(op_->nGetErrorId(), kUtMsgNoMemory);
  EXPECT_TRUE(page_->dialogs.empty());
  ASSERT_FALSE(page_->boxes.empty());
  // Only the last box is compared, so boxes shown earlier do not matter.
  EXPECT_EQ(page_->boxes.back(), Msg(kUtMsgNoMemory));
}

TEST_F(DicMergeTest, CommentsFollowOnlyChosenWords) {
  const Word yWithComment{"ﾜｲ", u"Ｙ", 2, u"わいのコメント"};
  const Word autoWord{"ｵｰﾄ", u"自動", 4, u"自動のコメント"};
  // Y is in both dictionaries but has its comment only in the first. The automatic word carries a
  // comment too, so copying without regard to the chosen kinds would show up in the second.
  Add(a_, {yWithComment, autoWord});
  Add(b_, {kY});
  Make();
  op_->SetDetails(CDualString(u""), CDualString(u""), 2, 0);  // registered words only
  page_->comments = true;
  ASSERT_TRUE(op_->bExecute(page_.get())) << op_->nGetErrorId();
  // With comments wanted the operation asks for dialog 196 instead of 150.
  EXPECT_EQ(page_->dialogs, std::vector<int>{196});
  EXPECT_EQ(op_->nNotMerged(), 0);  // Y was there: it got its comment, not a failure
  EXPECT_EQ(Comments(b_, kY), std::vector<std::u16string>{u"わいのコメント"});
  EXPECT_TRUE(Comments(b_, autoWord).empty());  // a kind left out gets nothing
}

}  // namespace
}  // namespace ovra::dicutil

// --- The details dialog ------------------------------------------------------------------------

namespace ovra::dicutil {
namespace {

// Holds the dialog's values in plain members, so a test can play the user by changing them between
// OnInitDetail and bApplyDetail.
class FakeDetail : public CUtDicMergeDetailView {
 public:
  void GetRange(CDualString* s, CDualString* e) override {
    *s = CDualString(start);
    *e = CDualString(end);
  }
  void SetRange(const CDualString& s, const CDualString& e) override {
    start = Text(s);
    end = Text(e);
  }
  void GetKinds(int* r, int* a) override {
    *r = registered;
    *a = automatic;
  }
  void SetKinds(int r, int a) override {
    registered = r;
    automatic = a;
  }
  bool bGetAutoAsRegistered() override { return autoAsReg; }
  void SetAutoAsRegistered(bool on) override { autoAsReg = on; }
  void SetVersion(int v) override { version = v; }
  void SetHinshiText(const CDualString& t) override { hinshi = Text(t); }
  // Returns 0 after narrowing the filter to a single part of speech, or 1 with the filter
  // untouched when choose is false.
  int nRunTargetHinshiDlg(CUtHinshiFilter* filter) override {
    if (!choose) return 1;
    filter->ClearAll();
    filter->Sel(0) = 1;  // 一般名詞 only
    return 0;
  }
  int nMessageBox(const CDualString& text, int, int) override {
    boxes.push_back(Text(text));
    return 0;
  }
  void Beep() override { ++beeps; }
  void SetFocusTo(int kind, int index) override { focus = {kind, index}; }

  std::u16string start, end, hinshi;
  int registered = 1, automatic = 1, version = 0, beeps = 0;
  bool autoAsReg = false, choose = true;
  std::vector<std::u16string> boxes;
  // Stays at -1, -1 as long as the operation never moves the focus.
  std::pair<int, int> focus{-1, -1};
};

// In the focus pairs 3, 0 is the start reading, 3, 1 the end reading and 4, 0 the choice of kinds.
// A refused case must beep once, show one box and leave the operation's kinds as they were.
TEST_F(DicMergeTest, DetailsAreCheckedBeforeTheyAreTaken) {
  struct Case {
    const char16_t* start;
    const char16_t* end;
    int registered, automatic;
    bool ok;
    int error;
    std::pair<int, int> focus;
  } cases[] = {
      {u"あ", u"ん", 1, 1, true, 0, {-1, -1}},
      {u"a!", u"", 1, 0, false, 97, {3, 0}},   // a start reading that is no reading
      {u"", u"a!", 1, 0, false, 98, {3, 1}},
      {u"ん", u"あ", 1, 0, false, 11, {3, 0}},  // start after end
      {u"", u"", 0, 0, false, kUtMsgMergeNoKind, {4, 0}},
  };
  for (const Case& c : cases) {
    Make();
    FakeDetail d;
    op_->OnInitDetail(&d);
    EXPECT_EQ(d.registered, 1);
    EXPECT_EQ(d.automatic, 1);
    // Set after OnInitDetail, which fills the view from the operation and would overwrite them.
    d.start = c.start;
    d.end = c.end;
    d.registered = c.registered;
    d.automatic = c.automatic;
    d.autoAsReg = true;
    EXPECT_EQ(op_->bApplyDetail(&d), c.ok) << Sjis(c.start);
    if (c.ok) {
      // Registered and automatic words are both chosen, 2 + 4.
      EXPECT_EQ(op_->nKinds(), 6);
      EXPECT_EQ(op_->nAutoAsRegistered(), 1);
      EXPECT_EQ(d.beeps, 0);
    } else {
      EXPECT_EQ(op_->nGetErrorId(), c.error);
      EXPECT_EQ(d.focus, c.focus);
      EXPECT_EQ(d.beeps, 1);
      ASSERT_EQ(d.boxes.size(), 1u);
      EXPECT_EQ(d.boxes[0], Msg(c.error));
      EXPECT_EQ(op_->nKinds(), 6);  // nothing taken
    }
  }
}

// The page whose details dialog changes the parts of speech and then ends with its answer.
class DetailPage : public FakePage {
 public:
  DetailPage(CUtDicMergeOp* op, int answer) : FakePage(op), op_(op), answer_(answer) {}
  // The choice changes the operation's own filter while the dialog is still open, so an answer
  // other than 0 has something to put back.
  int nRunDetailDlg() override {
    FakeDetail d;
    op_->OnInitDetail(&d);
    op_->OnHinshiSetting(&d);
    shown = d.hinshi;
    return answer_;
  }
  std::u16string shown;

 private:
  CUtDicMergeOp* op_;
  int answer_;
};

// Answer 1 is a cancelled dialog, 0 an accepted one and -1 one that could not be made, which must
// also show the memory message.
TEST_F(DicMergeTest, CancelledDetailsPutThePartsOfSpeechBack) {
  for (int answer : {1, 0, -1}) {
    Make();
    const int before = op_->Filter().nCountSelected();
    // More than one part must be selected at first, or the fake choice of a single part could not
    // be told from the old state.
    ASSERT_GT(before, 1);
    DetailPage page(op_.get(), answer);
    page.read = a_;
    op_->OnDetailSetting(&page);
    EXPECT_EQ(page.shown, u"１品詞");  // the dialog showed the choice while it was open
    EXPECT_EQ(op_->Filter().nCountSelected(), answer == 0 ? 1 : before) << answer;
    if (answer == -1) {
      ASSERT_EQ(page.boxes.size(), 1u);
      EXPECT_EQ(page.boxes[0], Msg(kUtMsgNoMemory));
    }
  }
}

// --- Dictionaries of older generations, against a fake request layer ----------------------

struct OldWord {
  const char* yomi;
  std::u16string hyoki;
  int hinshi, kind;
  int32_t keepMask;  // what the write dictionary answers for the look-up of later codes
};

// A read dictionary of version `version` that lists `words`; the write dictionary takes every
// word it is given. Every look-up and registration is kept.
class OldMerge : public CUtDicMergeOp {
 public:
  int version = 8;
  std::vector<OldWord> words;
  std::vector<std::pair<int, int>> lookups;  // (kind, code)
  std::vector<UTWORDBUF> added;
  std::vector<int32_t> mergeValues;
  uint8_t listedFlags[41] = {};
  int32_t listedKinds = 0;

 protected:
  // Only a path containing "old" is reported as an older dictionary, with its version left in the
  // target. The whole path is searched, so the file names in the tests matter.
  int nCheckDic(CUtTargetDic* dic, int, int32_t* error, bool) override {
    if (dic->customPath.find(u"old") == std::u16string::npos) return 0;
    dic->nCustom = 1;
    dic->nCustomFormat = version;
    *error = kUtMsgNotCurrentDic;
    return -1;
  }
  int nBeginDic(CUtTargetDic*, int, int32_t*, CDicEngine*) override { return 0; }
  void EndDic(CUtTargetDic*, CDicEngine*, bool) override {}
  // Hands out one word per call and returns 2 when the list is used up. Registrations are recorded
  // and succeed; any other request fails, so one that the tests do not expect is noticed.
  int nRequest(int type, int32_t* msg, CDicEngine*, void*) override {
    UTREQUEST& r = UtRequest();
    if (type == UTREQ_GETWORDS) {
      // Recorded before the check for the end, so the flags are known even when the list has no
      // words.
      std::memcpy(listedFlags, r.hinshiFlags, sizeof listedFlags);
      listedKinds = r.nValue1;
      if (next_ >= words.size()) return 2;
      const OldWord& w = words[next_++];
      r.word1 = UTWORDBUF{};
      const std::string y = Yomi(w.yomi);
      y.copy(r.word1.szYomi, y.size());
      w.hyoki.copy(r.word1.szHyoki, w.hyoki.size());
      r.word1.nHinshi = w.hinshi;
      r.word1.nKind = w.kind;
      return 0;
    }
    if (type == UTREQ_ADDWORDEX) {
      added.push_back(r.word1);
      mergeValues.push_back(r.nMergeValue);
      return 0;
    }
    *msg = kUtMsgReadWriteFailed;
    return -1;
  }
  // Finds the word by its written form alone and answers with its keepMask, or 0 when none
  // matches. The kind and code asked for are only recorded, for the tests to compare.
  int nCheckKeep(const UTWORDBUF& word, int kind, int32_t* mask) override {
    lookups.emplace_back(kind, word.nHinshi);
    *mask = 0;
    for (const OldWord& w : words) {
      if (std::u16string(word.szHyoki) == w.hyoki) *mask = w.keepMask;
    }
    return 0;
  }

 private:
  // Never set back, so one object serves a single run through its words.
  size_t next_ = 0;
};

TEST_F(DicMergeTest, OldDictionariesMergeUnderTheirLaterCodes) {
  struct Case {
    int version;
    std::vector<OldWord> words;
    // A word whose code once covered several later ones is looked up first, and a nonzero mask
    // keeps it out. In version 7, 亜 answers 0 and is merged, 伊 (0x4) and 宇 (0x2) are left out, and
    // 江 with code 1 needs no look-up.
    std::vector<std::pair<int, int>> lookups;
    std::vector<std::u16string> merged;
    int autoAsRegistered;
    const char* header;
  } cases[] = {
      // Version 7: its 固有名詞 (8) stood for 2-8; 接尾辞 (21) for 21-22.
      {7,
       {{"ｱ", u"亜", 8, 2, 0}, {"ｲ", u"伊", 8, 2, 0x4}, {"ｳ", u"宇", 21, 2, 0x2},
        {"ｴ", u"江", 1, 2, 0}},
       {{7, 8}, {7, 8}, {21, 21}},
       {u"亜", u"江"},
       0,
       "!!DICUT9"},
      // Versions 8 and 9: their personal names come as 固有人他 (4), which stood for 2-4.
      {8,
       {{"ｱ", u"亜", 4, 2, 0x1}, {"ｲ", u"伊", 4, 2, 0}, {"ｳ", u"宇", 21, 2, 0}},
       {{8, 4}, {8, 4}, {21, 21}},
       {u"伊", u"宇"},
       0,
       "!!DICUT9"},
      {9, {{"ｱ", u"亜", 4, 32, 0}}, {{8, 4}}, {u"亜"}, 0, "!!DICUT9"},
  };
  for (const Case& c : cases) {
    auto op = std::make_unique<OldMerge>();
    // The test keeps a plain pointer to read the records after Make has taken ownership; it is
    // valid until the next Make.
    OldMerge* old = op.get();
    old->version = c.version;
    old->words = c.words;
    Make(std::move(op));
    page_->read = conn_test::WinPath(dir_.File("old.dic"));
    ASSERT_TRUE(op_->bExecute(page_.get())) << c.version << " " << op_->nGetErrorId();
    EXPECT_EQ(old->lookups, c.lookups) << c.version;
    std::vector<std::u16string> merged;
    for (const UTWORDBUF& w : old->added) merged.push_back(w.szHyoki);
    EXPECT_EQ(merged, c.merged) << c.version;
    for (int32_t v : old->mergeValues) EXPECT_EQ(v, c.autoAsRegistered) << c.version;
    // For version 7 this is 4 - 2 = 2 words, for version 8 it is 3 - 2 = 1 and for version 9 it is
    // 0.
    EXPECT_EQ(op_->nNotMerged(), static_cast<int64_t>(c.words.size() - c.merged.size()));
    // Only registered words from version 7; both kinds from the others.
    EXPECT_EQ(old->listedKinds, c.version == 7 ? 2 : 6) << c.version;
    const std::string bytes = FileBytes();
    // Searching backwards from position 0 can match only there, so this checks that the file
    // begins with the header.
    EXPECT_EQ(bytes.rfind(c.header, 0), 0u) << c.version;
    if (c.version == 9) {
      // An automatic word of the old kind value goes in as an automatic word.
      ASSERT_EQ(old->added.size(), 1u);
      EXPECT_EQ(old->added[0].nKind, 4);
    }
  }
}

// Yes to the notice lists the personal names, and no leaves them out of the list and sets
// bExcludesPerson. The read dictionary has no words, as only the flags of the list request matter.
TEST_F(DicMergeTest, OldPersonalNamesFollowTheNotice) {
  struct Case {
    int version;
    int answer;  // of the notice; 0: no notice expected
    bool listed;
  } cases[] = {
      {8, kUtBoxYes, true},
      {8, kUtBoxNo, false},
      {9, kUtBoxNo, false},
      {13, 0, true},  // today's dictionaries have their own 固有人名
  };
  for (const Case& c : cases) {
    auto op = std::make_unique<OldMerge>();
    OldMerge* old = op.get();
    old->version = c.version;
    Make(std::move(op));
    struct NoticePage : FakePage {
      using FakePage::FakePage;
      int answer = 0;
      int notices = 0;
      int nMessageBox(const CDualString& text, int type, int flag) override {
        // Only the notice has type 5; it is counted and gets the answer of the case, while other
        // boxes keep the usual one.
        if (type == 5) {
          ++notices;
          boxes.push_back(Text(text));
          return answer;
        }
        return FakePage::nMessageBox(text, type, flag);
      }
    } page(op_.get());
    page.answer = c.answer;
    page.read = conn_test::WinPath(dir_.File(c.version == 13 ? "new.dic" : "old.dic"));
    // This path has no "old" in it, so the check reports a current dictionary and no notice may
    // come.
    if (c.version == 13) page.read = a_;
    page.write = b_;
    page.file.clear();
    ASSERT_TRUE(op_->bExecute(&page)) << c.version << " " << op_->nGetErrorId();
    EXPECT_EQ(page.notices, c.answer != 0 ? 1 : 0) << c.version;
    if (c.answer != 0) {
      EXPECT_EQ(page.boxes.back(), u"固有人名 を 固有人他 として登録しますか?");
      // The flags count from 0, so index 3 belongs to code 4, 固有人他.
      EXPECT_EQ(old->listedFlags[3] != 0, c.listed) << c.version << " " << c.answer;
      EXPECT_EQ(op_->bExcludesPerson() != 0, !c.listed);
    }
  }
}

// Answering no stops the merge and leaves the comment choice on. Answering yes clears it and
// merges through dialog 150, the one without comments.
TEST_F(DicMergeTest, CommentsOfOldDictionariesAreAskedAbout) {
  struct Case {
    int version;
    int answer;
    bool runs;
  } cases[] = {
      {9, kUtBoxNo, false},
      {9, kUtBoxYes, true},
      {7, kUtBoxYes, true},
      {6, kUtBoxYes, false},  // too old to be read at all
  };
  for (const Case& c : cases) {
    auto op = std::make_unique<OldMerge>();
    op->version = c.version;
    Make(std::move(op));
    struct AskPage : FakePage {
      using FakePage::FakePage;
      int answer = 0;
      int nMessageBox(const CDualString& text, int type, int flag) override {
        if (type == kUtBoxYesNo) {
          boxes.push_back(Text(text));
          return answer;
        }
        return FakePage::nMessageBox(text, type, flag);
      }
    } page(op_.get());
    page.answer = c.answer;
    page.read = conn_test::WinPath(dir_.File("old.dic"));
    page.write = b_;
    page.comments = true;
    page.file.clear();
    EXPECT_EQ(op_->bExecute(&page), c.runs) << c.version;
    // Version 6 is refused with its own error and the focus on the read dictionary, so the checks
    // on the question do not apply.
    if (c.version == 6) {
      EXPECT_EQ(op_->nGetErrorId(), kUtMsgWrongVersion);
      EXPECT_EQ(page.focus, 0);
      continue;
    }
    ASSERT_FALSE(page.boxes.empty());
    // The question about comments must be the first box shown, ahead of any other.
    EXPECT_EQ(page.boxes.front(), Msg(431));
    if (c.runs) {
      EXPECT_EQ(page.dialogs, std::vector<int>{150});  // merged without comments
      EXPECT_FALSE(page.comments);
    } else {
      EXPECT_TRUE(page.dialogs.empty());
      EXPECT_TRUE(page.comments);
    }
  }
}

}  // namespace
}  // namespace ovra::dicutil
