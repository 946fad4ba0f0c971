// The example output against the real engine with the inline runner: the file of a dictionary
// with one example and of one without, the checks of the page, and a stop.
#include "tools/dicutil/pages/yoreiout/ut_yorei_output_op.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/cp932.h"
#include "platform/utf.h"
#include "tools/dicutil/pages/frame/ut_messages_text.h"
#include "tools/dicutil/tests/conn_test_util.h"
#include "tools/dicutil/ut_request.h"
#include "tools/dicutil/ut_settings.h"

namespace ovra::dicutil {
namespace {

using conn_test::Sjis;

// GetWide is called on a copy because the argument is const.
std::u16string Text(const CDualString& text) {
  CDualString copy = text;
  return copy.GetWide();
}

// Stands in for the progress dialog and records what the job shows. The maps keep the last value
// for each item, so after a run they hold the final status and count, while messages and words
// keep the whole sequence.
class FakeProgress : public CUtProgressView {
 public:
  explicit FakeProgress(CUtThreadedOp* op) : op_(op) {}
  int nStart() override { return 1; }
  bool bCancel() override { return op_->bCancel(); }
  // Nothing to run here: FakePage::nRunProgressDlg starts the job itself.
  int nRunModal() override { return 0; }
  int nShowMessage(const CDualString& text, int, int) override {
    messages.push_back(Text(text));
    return 0;
  }
  void Beep() override {}
  void OnState(int state, intptr_t) override {
    // The stop is asked for while the chosen state is being reported, before the operation updates
    // its display. The default of -1 matches no state, so the run goes through.
    if (state == stopIn) op_->bCancel();
    op_->OnProgress(this);
  }
  void SetItemText(int id, const CDualString& text) override { texts[id] = Text(text); }
  void SetItemTextFit(int id, const CDualString& text) override { texts[id] = Text(text); }
  void SetCount(int id, int64_t count) override { counts[id] = count; }
  void SetPercent(int) override {}
  void ShowDetail(int) override {}
  void SetWord(const CDualString& w, const CDualString& r, const CDualString& h,
               const CUtWordEntry*) override {
    words.push_back(Text(w) + u"/" + Text(r) + u"/" + Text(h));
  }
  std::vector<std::u16string> messages, words;
  std::map<int, std::u16string> texts;
  std::map<int, int64_t> counts;
  int stopIn = -1;

 private:
  CUtThreadedOp* op_;
};

// Plays the page and its dialogs. A test sets dic, file, unicode, fileAnswer and stopIn before
// bExecute and reads boxes, beeps, focus and progress afterwards.
class FakePage : public CUtYoreiOutputView {
 public:
  explicit FakePage(CUtYoreiOutputOp* op) : op_(op) {}
  void GetDicText(CDualString* t) override { *t = CDualString(dic); }
  void SetDicText(const CDualString& t) override { dic = Text(t); }
  int nGetOutputFile(CDualString* p, int* u) override {
    *p = CDualString(file);
    *u = unicode;
    return int(file.size());
  }
  bool bSetOutputFile(const CDualString& p) override {
    file = Text(p);
    return true;
  }
  // 1 is Cancel for OnDicSetting, so its loop ends at once and the target stays as it was.
  int nRunDicSetting(CUtTargetDic*) override { return 1; }
  int nRunFileSetupDlg(CDualString*) override { return 1; }
  // Keeps the order of the real dialog: first the initial display, then the start. With the inline
  // runner the job is finished when bStart returns, so tests can look at the file right after
  // bExecute. The fake stays in a member so that its records outlive the call.
  int nRunProgressDlg() override {
    progress = std::make_unique<FakeProgress>(op_);
    progress->stopIn = stopIn;
    op_->OnInitView(progress.get());
    op_->bStart(progress.get());
    return 0;
  }
  void ShowView(int) override {}
  void HideView() override {}
  int nMessageBox(const CDualString& t, int type, int) override {
    boxes.push_back(Text(t));
    // Type 4 is the question about an existing output file. The default answer 4 lets the run go
    // on, 3 cancels it; other boxes only need to be closed.
    return type == 4 ? fileAnswer : 0;
  }
  void Beep() override { ++beeps; }
  void SetFocusTo(int which) override { focus = which; }

  std::u16string dic, file;
  int unicode = 0, beeps = 0, focus = -1, fileAnswer = 4, stopIn = -1;
  std::vector<std::u16string> boxes;
  std::unique_ptr<FakeProgress> progress;

 private:
  CUtYoreiOutputOp* op_;
};

class YoreiOutputTest : public conn_test::ConnTest {
 protected:
  void SetUp() override {
    ConnTest::SetUp();
    settings_ = File("ovra13w.ini");
    conn_test::WriteSettings(settings_, u"OVRA13", u"5.00", nullptr, {});
    UtSettingsFiles().path[0] = settings_;
    UtSetEnvFile(settings_, true);
    ASSERT_TRUE(Session()->bLoadSetTables());
    ASSERT_TRUE(Session()->bOpenEngines(UTIMEOPTIONS{}));
    // Installed before a test creates its operation, so that the steps run on the test's own
    // thread in a fixed order.
    UtSetJobRunner(&inline_);
    dic_ = File("user.dic");
    ASSERT_TRUE(conn_test::CreateUserDic(dic_));
    // Only the name is set: the file does not exist until a run writes it, so the first run meets
    // no question about an existing file.
    out_ = File("yorei.txt");
  }
  void TearDown() override {
    // inline_ is a member of the fixture, so the global pointer to it must be dropped before the
    // fixture is gone.
    UtSetJobRunner(nullptr);
    UtSetEnvFile(u"", false);
    ConnTest::TearDown();
  }
  // Two nouns and one example between them, straight through the request layer.
  void AddExample() {
    CUtTargetDic t;
    t.nSetDicPath(dic_, 13);
    int32_t error = 0;
    CDicEngine* engine = &Session()->Engine(13);
    ASSERT_EQ(t.nBeginAccess(2, &error, engine), 0);
    {
      CUtRequestGuard guard(UtRequestLock());
      UTREQUEST& r = UtRequest();
      auto word = [](UTWORDBUF* b, const char16_t* yomi, const char16_t* hyoki) {
        *b = UTWORDBUF{};
        // The cleared buffer supplies the terminator, which copy does not write.
        Sjis(yomi).copy(b->szYomi, sizeof(b->szYomi) - 1);
        std::u16string(hyoki).copy(b->szHyoki, kUtWrittenUnits - 1);
        b->nHinshi = 1;
        b->nKind = 2;
      };
      int32_t msg = 0;
      std::memset(r.attr, 0, sizeof r.attr);
      word(&r.word1, u"ﾓﾘ", u"森");
      ASSERT_EQ(nUtDicCommand(UTREQ_ADDWORD, &msg, engine), 0);
      word(&r.word1, u"ｲｽﾞﾐ", u"泉");
      ASSERT_EQ(nUtDicCommand(UTREQ_ADDWORD, &msg, engine), 0);
      // word1 still holds 泉 from the last ADDWORD and has to be set back to 森 before the example
      // is added.
      word(&r.word1, u"ﾓﾘ", u"森");
      word(&r.word2, u"ｲｽﾞﾐ", u"泉");
      r.relation1[0] = 0x08;  // の
      r.relation1[1] = 0x00;
      r.relation2[0] = 0x00;
      r.relation2[1] = 0x08;  // 助詞なし
      r.nValue2 = 0;
      ASSERT_EQ(nUtDicCommand(UTREQ_ADDYOREI, &msg, engine), 0) << msg;
    }
    ASSERT_EQ(t.nEndAccess(&error, engine, true), 0);
  }
  // Splits the raw bytes at CRLF, so the encoding stays visible to the tests. A closing CRLF adds
  // no empty line: "a", CRLF, CRLF gives "a" and "", because the position then equals the size and
  // the loop ends.
  std::vector<std::string> Lines() {
    std::ifstream in(platform::Utf16ToUtf8(dir_.File("yorei.txt")), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> lines;
    size_t at = 0;
    while (at < bytes.size()) {
      size_t end = bytes.find("\r\n", at);
      // A last line without CRLF runs to the end of the file; the position then passes the size
      // and stops the loop.
      if (end == std::string::npos) end = bytes.size();
      lines.push_back(bytes.substr(at, end - at));
      at = end + 2;
    }
    return lines;
  }
  void Run(CUtYoreiOutputOp* op, FakePage* page) {
    // A fixed clock makes the header predictable. tm counts years from 1900 and months from 0, so
    // 126 and 11 become the 26/12 that the header test looks for.
    op->SetClock([] {
      std::tm t{};
      t.tm_year = 126, t.tm_mon = 11, t.tm_mday = 15, t.tm_hour = 3, t.tm_min = 4;
      return t;
    });
    page->dic = dic_;
    page->file = out_;
    // A failure prints the operation's error id. It leaves only Run, so the calling test still
    // goes on to its own checks.
    ASSERT_TRUE(op->bExecute(page)) << op->nGetErrorId();
  }

  CUtInlineJobRunner inline_;
  std::u16string settings_, dic_, out_;
};

TEST_F(YoreiOutputTest, OneExampleGivesTheHeaderAndOneLine) {
  AddExample();
  CUtYoreiOutputOp op;
  FakePage page(&op);
  Run(&op, &page);
  EXPECT_TRUE(op.bCompleted());
  const std::vector<std::string> lines = Lines();
  // Guards the fixed indexes below: four header lines, an empty one and at least one line of
  // output.
  ASSERT_GE(lines.size(), 6u);
  EXPECT_EQ(lines[0], "!!YOREI13");
  EXPECT_EQ(lines[1], Sjis(u"!!用例一覧出力"));
  EXPECT_EQ(lines[2], Sjis(u"!!対象辞書;") + Sjis(dic_));
  // rfind with position 0 can match only at the start, which makes this a test for the prefix.
  EXPECT_EQ(lines[3].rfind(Sjis(u"!!出力日時;"), 0), 0u) << lines[3];
  EXPECT_NE(lines[3].find("26/12/15 03:04"), std::string::npos) << lines[3];
  EXPECT_EQ(lines[4], "");
  int tabLines = 0;
  // Counts the lines with a tab from the sixth on, so lines of other kinds after the header do not
  // matter.
  for (size_t i = 5; i < lines.size(); ++i) tabLines += lines[i].find('\t') != std::string::npos;
  EXPECT_EQ(tabLines, 1);
  EXPECT_EQ(page.progress->counts[kUtProgCount1], 1);
  EXPECT_EQ(page.progress->texts[kUtProgStatus], u"検索を終了しました");
  // bExecute clears the remembered target before the run and the finishing step writes it back, so
  // finding the path here shows that the run ended without an error.
  EXPECT_EQ(UtReadEnvString(u"辞書ユーティリティ", u"対象辞書", u"(none)", 300), dic_);
}

TEST_F(YoreiOutputTest, ADictionaryWithoutExamplesSaysSo) {
  CUtYoreiOutputOp op;
  FakePage page(&op);
  Run(&op, &page);
  const std::vector<std::string> lines = Lines();
  ASSERT_FALSE(lines.empty());
  // With no example counted, StepFinish adds this line just before it closes the file.
  EXPECT_EQ(lines.back(), Sjis(u"!!登録した用例はありません"));
}

TEST_F(YoreiOutputTest, ChecksOfThePage) {
  struct Case {
    const char* what;
    std::u16string dic, file;
    int error, focus;
    size_t boxes;
  };
  const std::u16string dic = File("user.dic");
  std::u16string upper = dic;
  // Changes ASCII letters only: 'a' (97) becomes 'A' (65). The path still names the same file, and
  // the page's comparison ignores case, so it must refuse it.
  for (char16_t& c : upper) if (c >= u'a' && c <= u'z') c = char16_t(c - 32);
  const std::vector<Case> cases = {
      {"no dictionary", u"", u"x.txt", 57389, 0, 0},
      {"no file", dic, u"", 57392, 1, 0},
      {"the dictionary itself in other case", dic, upper, 19, 1, 1},
  };
  // Each case gets a new operation and page, so focus and boxes start from -1 and empty. An empty
  // field only moves the focus; using the dictionary as its own output also brings up one box.
  for (const Case& c : cases) {
    CUtYoreiOutputOp op;
    FakePage page(&op);
    page.dic = c.dic;
    page.file = c.file;
    EXPECT_FALSE(op.bExecute(&page)) << c.what;
    EXPECT_EQ(op.nGetErrorId(), c.error) << c.what;
    EXPECT_EQ(page.focus, c.focus) << c.what;
    EXPECT_EQ(CUtYoreiOutputOp::nFocusOfError(c.error), c.focus) << c.what;
    EXPECT_EQ(page.boxes.size(), c.boxes) << c.what;
  }
}

// The first run creates the file in a scope of its own, so its operation is destroyed before the
// second one meets the existing file. The refused run must leave the content equal to the copy
// taken in between.
TEST_F(YoreiOutputTest, CancelAtTheExistingFileLeavesItAlone) {
  AddExample();
  {
    CUtYoreiOutputOp op;
    FakePage page(&op);
    Run(&op, &page);
  }
  const std::vector<std::string> before = Lines();
  CUtYoreiOutputOp op;
  FakePage page(&op);
  page.dic = dic_;
  page.file = out_;
  page.fileAnswer = 3;  // ｷｬﾝｾﾙ
  EXPECT_FALSE(op.bExecute(&page));
  EXPECT_EQ(op.nGetErrorId(), 396);
  EXPECT_EQ(page.focus, 1);
  EXPECT_EQ(Lines(), before);
}

// A stop is not an error: the run stays uncompleted and shows 中止しました, yet the error id remains 0,
// so StepFinish still writes the target back to the settings.
TEST_F(YoreiOutputTest, AStopEndsWithStoppedAndRestoresTheTarget) {
  AddExample();
  CUtYoreiOutputOp op;
  FakePage page(&op);
  page.stopIn = 0;
  Run(&op, &page);
  EXPECT_FALSE(op.bCompleted());
  EXPECT_EQ(page.progress->texts[kUtProgStatus], u"中止しました");
  EXPECT_EQ(UtReadEnvString(u"辞書ユーティリティ", u"対象辞書", u"(none)", 300), dic_);
}

}  // namespace
}  // namespace ovra::dicutil
