// The re-conversion dictionary feedback against an in-memory analyser that keeps its entries as
// the real one reads them back (接頭語 as 30, 接尾語 as 37), treats the lexicon files as files
// and raises the coded refusals it is told to; the words come from a real user dictionary.
#include "tools/dicutil/pages/reconv/ut_reconv_feedback_op.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/cp932.h"
#include "platform/file.h"
#include "platform/utf.h"
#include "tools/dicutil/pages/frame/ut_messages_text.h"
#include "tools/dicutil/pages/reconv/tests/ut_reconv_test_views.h"
#include "tools/dicutil/tests/conn_test_util.h"
#include "tools/dicutil/ut_file_path.h"
#include "tools/dicutil/ut_settings.h"

namespace ovra::dicutil {
namespace {

using conn_test::Sjis;
using reconv_test::FakePage;
using reconv_test::Text;

// What the fake analyser keeps between its objects, as the real one keeps its file.
struct MorphStore {
  // Keyed by the written form; one form can hold several entries with different readings or codes.
  // bUTCreateDic empties the map.
  std::map<std::u16string, std::vector<UtMorphEntry>> entries;
  std::map<std::string, int> raise;  // call name -> code raised by it
  int appendCalls = 0;
  // Compared with the disk by bAppendDic, so whether this file exists decides if the dictionary
  // counts as missing.
  std::u16string reconvNative;       // the re-conversion dictionary's file
};

// Each object is short-lived while its data sits in the MorphStore, so words appended through one
// object are found through the next. Most calls pass through Check first, which lets a test make a
// chosen call fail.
class FakeMorph : public CUtMorphApi {
 public:
  // The store is borrowed and must outlive the object; ReconvTest owns it as a member.
  explicit FakeMorph(MorphStore* store) : s_(store) {}
  int bInit(int, unsigned long) override { return Check("bInit"); }
  int bUTInit(int) override { return Check("bUTInit"); }
  int bClearDic() override { return Check("bClearDic"); }
  int bAppendDic(const std::string& path, int, int) override {
    Check("bAppendDic");
    // Only the re-conversion lexicon can be missing here. Code 4 is the one the operation answers
    // by asking whether to create the file.
    if (path.find("MU.LEX") != std::string::npos && !platform::FileExists(s_->reconvNative)) {
      throw UtMorphError{4};
    }
    return 1;
  }
  int bCheckDic() override { return Check("bCheckDic"); }
  int bUTCreateDic(const std::string& path, const std::string& heading, int) override {
    // Has to come before the stream is opened, since opening truncates the file; a raised code
    // thus leaves the disk as it was.
    Check("bUTCreateDic");
    std::string native = path;
    for (char& c : native) if (c == '\\') c = '/';
    // Turns the utility's backslash path into a native one: "\\tmp\x" becomes "//tmp/x" and then
    // "/tmp/x".
    if (native.rfind("//", 0) == 0) native.erase(0, 1);
    std::ofstream out(native, std::ios::binary);
    out << heading;
    // A newly made dictionary holds no words, so entries of the previous one must go.
    s_->entries.clear();
    return out.good() ? 1 : 0;
  }
  int bUTEditStart() override { return Check("bUTEditStart"); }
  int bUTEditEnd() override { return 1; }
  int bUTTerm() override { return 1; }
  int bUTGetWord(const std::u16string& hyoki, std::vector<UtMorphEntry>* found) override {
    Check("bUTGetWord");
    auto it = s_->entries.find(hyoki);
    // An unknown word gives 0 and leaves *found untouched.
    if (it == s_->entries.end()) return 0;
    *found = it->second;
    return 1;
  }
  int bUTAppendWord(const std::u16string& hyoki, const std::string& yomi, int code, int param,
                    int mode) override {
    ++s_->appendCalls;
    // A raised code leaves before push_back, so a refused word never reaches the store.
    Check("bUTAppendWord");
    EXPECT_EQ(param, 1);
    EXPECT_EQ(mode, 2);
    // The analyser's own forms of the two grouped codes.
    const int stored = code == 525 ? 30 : code == 526 ? 37 : code;
    // The reading arrives as CP932 bytes and is kept as UTF-16, the form bUTGetWord hands back. A
    // prefix sent as 525 is therefore read back as 30.
    s_->entries[hyoki].push_back({platform::cp932::ToUtf16(yomi), stored});
    return 1;
  }

 private:
  // Throws the code listed for this call, otherwise returns 1 for success. The key in raise must
  // match the call name exactly, or nothing is raised.
  int Check(const char* call) {
    auto it = s_->raise.find(call);
    if (it != s_->raise.end()) throw UtMorphError{it->second};
    return 1;
  }
  MorphStore* s_;
};

// Sets up a real user dictionary and engine together with the fake analyser, so that a test only
// has to add words, choose the page's answers and run the operation.
class ReconvTest : public conn_test::ConnTest {
 protected:
  void SetUp() override {
    ConnTest::SetUp();
    settings_ = File("ovra13w.ini");
    conn_test::WriteSettings(settings_, u"OVRA13", u"5.00", nullptr, {});
    // The settings file is written and registered before the session loads its tables and opens
    // the engines. A failed ASSERT here keeps the test body from running.
    UtSettingsFiles().path[0] = settings_;
    UtSetEnvFile(settings_, true);
    ASSERT_TRUE(Session()->bLoadSetTables());
    ASSERT_TRUE(Session()->bOpenEngines(UTIMEOPTIONS{}));
    // With this runner the tests look at the results straight after bExecute, without waiting for
    // anything.
    UtSetJobRunner(&inline_);
    dic_ = File("user.dic");
    ASSERT_TRUE(conn_test::CreateUserDic(dic_));
    // Only the path is set; the file itself is not made. Tests that need an existing re-conversion
    // dictionary write one first, unlike the main lexicon on the next line.
    store_.reconvNative = dir_.File("OVRA13MU.LEX");
    Write(dir_.File("OVRA13MP.LEX"), "lexicon");
    // Every object the factory makes shares store_, which is what lets a second run see the words
    // of the first.
    UtSetMorphFactory([this] { return std::make_unique<FakeMorph>(&store_); });
  }
  // The factory captures this fixture and the runner is one of its members, so both are withdrawn
  // before the fixture goes away.
  void TearDown() override {
    UtSetMorphFactory(nullptr);
    UtSetJobRunner(nullptr);
    UtSetEnvFile(u"", false);
    ConnTest::TearDown();
  }
  static void Write(const std::u16string& native, const std::string& bytes) {
    std::ofstream(platform::Utf16ToUtf8(native), std::ios::binary) << bytes;
  }
  // A missing file reads as an empty string, so use FileExists where the difference matters.
  static std::string Read(const std::u16string& native) {
    std::ifstream in(platform::Utf16ToUtf8(native), std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  // Adds one word to the user dictionary through the version 13 engine. In these tests kind 2 is a
  // registered word and kind 1 a system word. A failed ASSERT leaves only this helper, not the
  // calling test.
  void AddWord(const char16_t* yomi, const char16_t* hyoki, int hinshi, int kind) {
    CUtTargetDic t;
    t.nSetDicPath(dic_, 13);
    int32_t error = 0;
    CDicEngine* engine = &Session()->Engine(13);
    ASSERT_EQ(t.nBeginAccess(2, &error, engine), 0);
    {
      // The request block is shared, so it is filled and sent under the lock; the inner scope
      // releases it before the access is ended.
      CUtRequestGuard guard(UtRequestLock());
      UTREQUEST& r = UtRequest();
      // Zeroing first matters because copy writes no terminator: with the length held one below
      // the buffer, the last place stays zero.
      r.word1 = UTWORDBUF{};
      Sjis(yomi).copy(r.word1.szYomi, sizeof(r.word1.szYomi) - 1);
      std::u16string(hyoki).copy(r.word1.szHyoki, kUtWrittenUnits - 1);
      r.word1.nHinshi = hinshi;
      r.word1.nKind = kind;
      std::memset(r.attr, 0, sizeof r.attr);
      int32_t msg = 0;
      EXPECT_EQ(nUtDicCommand(UTREQ_ADDWORD, &msg, engine), 0) << msg;
    }
    ASSERT_EQ(t.nEndAccess(&error, engine, true), 0);
  }
  // The lexicon paths are set explicitly, so these tests do not depend on the install or per-user
  // folder.
  std::unique_ptr<CUtReconvFeedbackOp> MakeOp() {
    auto op = std::make_unique<CUtReconvFeedbackOp>();
    op->SetLexiconPaths(CDualString(File("OVRA13MP.LEX")), CDualString(File("OVRA13MU.LEX")));
    return op;
  }

  CUtInlineJobRunner inline_;
  MorphStore store_;
  std::u16string settings_, dic_;
};

TEST(ReconvCodes, PartsOfSpeechBothWays) {
  struct Case {
    int ut, sent;
  };
  // Prefix 19 and suffix 21 go out as the grouped codes 525 and 526; values outside the table,
  // such as 42 and -1, give 0.
  for (const Case& c : std::vector<Case>{{0, 0}, {1, 1}, {2, 7}, {19, 525}, {21, 526}, {22, 43},
                                          {33, 64}, {41, 78}, {42, 0}, {-1, 0}}) {
    EXPECT_EQ(nUtHinshiToMorph(c.ut), c.sent) << c.ut;
  }
  struct Back {
    int morph, ut;
  };
  // The way back accepts the analyser's own forms, where several codes meet in one: 30 and 34 are
  // both 19, 63 and 64 both 33. The sent code 525 is not among them and gives 0. A prefix thus
  // travels 19, 525, 30, 19.
  for (const Back& b : std::vector<Back>{{30, 19}, {34, 19}, {37, 21}, {42, 21}, {63, 33},
                                          {64, 33}, {1, 1}, {78, 41}, {2, 0}, {79, 0}, {80, 0},
                                          {525, 0}, {-5, 0}}) {
    EXPECT_EQ(nUtHinshiFromMorph(b.morph), b.ut) << b.morph;
  }
}

TEST_F(ReconvTest, RegisteredWordsAreAppendedOnceAndSystemWordsNever) {
  // Without this file the fake raises 4 and the run would begin with a question.
  Write(store_.reconvNative, "existing");
  AddWord(u"ﾓﾘｶﾜ", u"森川", 2, 2);   // 固有人姓
  AddWord(u"ﾁｮｳ", u"超", 19, 2);     // 接頭語
  AddWord(u"ｻﾝ", u"さん", 21, 2);    // 接尾語
  AddWord(u"ｼｽﾃﾑ", u"系統", 1, 1);  // a system word of the dictionary
  // The same dictionary is run twice with a new operation each time: the first run appends three
  // words, the second finds them in store_ and appends none.
  for (const int expected : {3, 0}) {
    auto op = MakeOp();
    FakePage page(op.get());
    page.dic = dic_;
    ASSERT_TRUE(op->bExecute(&page)) << op->nGetErrorId();
    EXPECT_TRUE(op->bCompleted());
    EXPECT_EQ(op->nRegistered(), expected);
    EXPECT_EQ(page.progress->texts[kUtProgStatus], u"検索を終了しました");
    EXPECT_FALSE(op->bAnalyserOpen());
    EXPECT_TRUE(page.progress->messages.empty());
  }
  EXPECT_EQ(store_.entries.size(), 3u);
  EXPECT_EQ(store_.entries.count(u"系統"), 0u);
  ASSERT_EQ(store_.entries[u"超"].size(), 1u);
  EXPECT_EQ(store_.entries[u"超"][0].code, 30);
  // Entered in half-width katakana, the reading must reach the analyser in full-width.
  EXPECT_EQ(store_.entries[u"超"][0].yomi, u"チョウ");
  EXPECT_EQ(store_.entries[u"さん"][0].code, 37);
  EXPECT_EQ(store_.entries[u"森川"][0].code, 7);
  // A run also has to leave its dictionary recorded as the target in the settings.
  EXPECT_EQ(UtReadEnvString(u"辞書ユーティリティ", u"対象辞書", u"(none)", 300), dic_);
}

// Raises each code from bInit and checks what the user sees. Code 9 shows the dependence on the
// page: with createNew and Yes (answer 2) the run starts, while without createNew it ends with
// 57398. No (answer 3) gives 396.
TEST_F(ReconvTest, CodedRefusalsOfTheOpen) {
  struct Case {
    const char* what;
    int code;
    bool createNew;
    int answer;
    bool runs;
    int error;
  };
  const std::vector<Case> cases = {
      {"missing, Yes", 4, false, 2, true, 0},
      {"missing, No", 4, false, 3, false, 396},
      {"read-only 5", 5, false, 2, false, 57397},
      {"read-only 8", 8, false, 2, false, 57397},
      {"not one, anew, Yes", 9, true, 2, true, 0},
      {"not one, anew, No", 10, true, 3, false, 396},
      {"not one", 9, false, 2, false, 57398},
      {"in use", 13, false, 2, false, 395},
      {"not set up", 16, false, 2, false, 57396},
      {"anything else", 99, false, 2, false, 23},
  };
  Write(store_.reconvNative, "existing");
  for (const Case& c : cases) {
    store_.raise = {{"bInit", c.code}};
    auto op = MakeOp();
    FakePage page(op.get());
    page.dic = dic_;
    page.createNew = c.createNew;
    page.answer = c.answer;
    const bool ok = op->bExecute(&page);
    store_.raise.clear();
    // True only says that the progress dialog was reached; whether the run completed is not
    // checked here.
    EXPECT_EQ(ok, c.runs) << c.what;
    EXPECT_EQ(page.dialogs, c.runs ? 1 : 0) << c.what;
    if (!c.runs) {
      EXPECT_EQ(op->nGetErrorId(), c.error) << c.what;
      EXPECT_FALSE(op->bAnalyserOpen()) << c.what;
      // The sharing message is searched for within the box text, the others must match exactly,
      // and 396 is passed over because it is the user's own No.
      if (c.error == 395) {
        ASSERT_FALSE(page.boxes.empty());
        EXPECT_NE(page.boxes.back().find(u"共有違反です"), std::u16string::npos) << c.what;
      } else if (c.error != 396) {
        ASSERT_FALSE(page.boxes.empty()) << c.what;
        EXPECT_EQ(page.boxes.back(), Text(UtReconvMessageText(c.error))) << c.what;
      }
    }
  }
}

// Codes 28 to 33 concern a single word: it is skipped and the run still completes with 0
// registered. Code 40 stops the run. bExecute returns true in both cases, so bCompleted has to
// tell them apart.
TEST_F(ReconvTest, WordRefusalsSkipTheWordOthersStopTheRun) {
  Write(store_.reconvNative, "existing");
  AddWord(u"ﾓﾘ", u"森", 1, 2);
  struct Case {
    int code;
    bool completed;
  };
  for (const Case& c : std::vector<Case>{{28, true}, {29, true}, {30, true}, {31, true},
                                         {32, true}, {33, true}, {40, false}}) {
    // The refused word is not stored, so each round tries the same word afresh.
    store_.raise = {{"bUTAppendWord", c.code}};
    auto op = MakeOp();
    FakePage page(op.get());
    page.dic = dic_;
    ASSERT_TRUE(op->bExecute(&page));
    EXPECT_EQ(op->bCompleted(), c.completed) << c.code;
    EXPECT_EQ(op->nRegistered(), 0) << c.code;
    EXPECT_TRUE(page.progress->messages.empty()) << c.code;
    EXPECT_EQ(page.progress->texts[kUtProgStatus],
              c.completed ? u"検索を終了しました" : u"中止しました") << c.code;
  }
  store_.raise.clear();
}

TEST_F(ReconvTest, MakingItAnewOverAnExistingFileAnsweredNoChangesNothing) {
  Write(store_.reconvNative, "existing");
  auto op = MakeOp();
  FakePage page(op.get());
  page.dic = dic_;
  page.createNew = true;
  page.answer = 3;
  EXPECT_FALSE(op->bExecute(&page));
  EXPECT_EQ(op->nGetErrorId(), 396);
  EXPECT_EQ(page.dialogs, 0);
  ASSERT_EQ(page.boxes.size(), 1u);
  std::u16string upper = File("OVRA13MU.LEX");
  // The question shows the path in capitals. Only ASCII letters are raised, as 'a' (97) to 'A'
  // (65); other characters stay as they are.
  for (char16_t& ch : upper) if (ch >= u'a' && ch <= u'z') ch = char16_t(ch - 32);
  EXPECT_EQ(page.boxes[0], Text(UtMessageText(57395)) + u"\"" + upper + u"\"");
  EXPECT_EQ(Read(store_.reconvNative), "existing");
}

// SetUp leaves the file unmade, so the fake's code 4 brings up the question, and the page's
// default answer lets the run go on.
TEST_F(ReconvTest, AMissingFileIsAskedForOnceAndMadeWithItsHeading) {
  AddWord(u"ﾓﾘ", u"森", 1, 2);
  auto op = MakeOp();
  FakePage page(op.get());
  page.dic = dic_;
  ASSERT_TRUE(op->bExecute(&page)) << op->nGetErrorId();
  ASSERT_EQ(page.boxes.size(), 1u);
  EXPECT_EQ(page.boxes[0], Text(UtMessageText(57394)));
  EXPECT_EQ(op->nRegistered(), 1);
  // The fake writes nothing but the heading to disk and keeps the word in store_, so the file must
  // equal the heading exactly.
  EXPECT_EQ(Read(store_.reconvNative), Sjis(u"OVRA13再変換用ﾕｰｻﾞｰ辞書"));
  // No temporary file may remain beside the finished dictionary.
  EXPECT_FALSE(platform::FileExists(store_.reconvNative + u".new"));
}

// The fake throws before touching the disk, so this checks that the operation itself does not
// remove or empty the old file ahead of the creation. The failure falls within the run: bExecute
// is true, and the message goes to the progress view, not to a box.
TEST_F(ReconvTest, AFailedCreationKeepsTheOldFile) {
  Write(store_.reconvNative, "existing");
  store_.raise = {{"bUTCreateDic", 3}};
  auto op = MakeOp();
  FakePage page(op.get());
  page.dic = dic_;
  page.createNew = true;
  ASSERT_TRUE(op->bExecute(&page));
  EXPECT_FALSE(op->bCompleted());
  EXPECT_EQ(Read(store_.reconvNative), "existing");
  ASSERT_FALSE(page.progress->messages.empty());
  EXPECT_EQ(page.progress->messages.back(), u"正しく読み書きできませんでした");
}


TEST_F(ReconvTest, TheReconversionDictionaryFollowsThePerUserFolder) {
  // These settings are shared by the whole process and are put back at the end; the loop uses
  // EXPECT, which does not return early, so the restoring lines are reached after a mismatch too.
  const UTSETTINGSFILES saved = UtSettingsFiles();
  struct Case {
    const char* install;  // as registered: the installer stores it without a separator
    bool perUser;
    const char16_t* folder;
    const char16_t* reconv;
  };
  // The folder may be given with or without its closing separator: "C:\Suite" and "C:\Suite\" must
  // lead to the same path, as must "D:\Me" and "D:\Me\" for the per-user folder.
  for (const Case& c : std::vector<Case>{{"C:\\Suite\\", false, u"", u"C:\\Suite\\OVRA13MU.LEX"},
                                         {"C:\\Suite", false, u"", u"C:\\Suite\\OVRA13MU.LEX"},
                                         {"C:\\Suite", true, u"D:\\Me\\", u"D:\\Me\\OVRA13MU.LEX"},
                                         {"C:\\Suite", true, u"D:\\Me", u"D:\\Me\\OVRA13MU.LEX"},
                                         {"C:\\Suite", true, u"", u"C:\\Suite\\OVRA13MU.LEX"}}) {
    CUtFilePath::SetInstallFolderForTesting(c.install);
    UtSettingsFiles().perUser = c.perUser;
    UtSettingsFiles().perUserFolder = c.folder;
    // Made without MakeOp, because SetLexiconPaths would replace the path worked out from the
    // folders.
    CUtReconvFeedbackOp op;
    EXPECT_EQ(Text(op.ReconvPath()), c.reconv) << c.install << " " << c.perUser;
  }
  UtSettingsFiles() = saved;
  CUtFilePath::SetInstallFolderForTesting("");
}

TEST_F(ReconvTest, WithoutTheAnalyserThePageSaysItIsNotSetUp) {
  // Takes away the factory set in SetUp. The result is error 57396, the same as for code 16, and
  // no progress dialog is opened.
  UtSetMorphFactory(nullptr);
  auto op = MakeOp();
  FakePage page(op.get());
  page.dic = dic_;
  EXPECT_FALSE(op->bExecute(&page));
  EXPECT_EQ(op->nGetErrorId(), 57396);
  ASSERT_FALSE(page.boxes.empty());
  EXPECT_EQ(page.boxes.back(), u"再変換辞書がｾｯﾄｱｯﾌﾟされていません");
  EXPECT_EQ(page.dialogs, 0);
}

}  // namespace
}  // namespace ovra::dicutil
