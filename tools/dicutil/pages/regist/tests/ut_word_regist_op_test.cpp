// Word registration through a fake page against the real engine: the checks of reading and
// written form, the case box, the failure that keeps the typed word, and the key "対象辞書"
// around the write.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/utf.h"
#include "tools/dicutil/pages/frame/ut_messages_text.h"
#include "tools/dicutil/pages/regist/ut_word_regist_op.h"
#include "tools/dicutil/tests/conn_test_util.h"
#include "tools/dicutil/ut_request.h"
#include "tools/dicutil/ut_settings.h"

namespace {

using namespace ovra::dicutil;
using conn_test::Sjis;

// The page as the operation sees it; it records what the operation showed.
class FakeRegistView : public CUtWordRegistView {
 public:
  std::u16string dic, hyoki;
  std::string yomi;  // Shift-JIS, as the reading field gives it
  // Off by default, so bExecute takes case flag 1 and also registers the reading with its letters'
  // case swapped, unless a test switches this on.
  bool caseSensitive = false;
  int hinshi = 1;
  int beeps = 0;
  std::vector<std::u16string> boxes;
  // Runs parallel to boxes: entry i is the type of the box whose text is boxes[i].
  std::vector<int> boxTypes;
  // The start value is also the default that nMessageBox reads with, so "(none)" means either that
  // no box came or that the key was missing.
  std::u16string targetKeyAtBox = u"(none)";

  void GetDicText(CDualString* t) override { *t = CDualString(dic); }
  void SetDicText(const CDualString& t) override { dic = CDualString(t).GetWide(); }
  // Keeps the contract of the view: beyond 64 units the answer is -1 and the text is untouched, so
  // 65 units make nValidate stop before it reads the reading.
  int nGetHyoki(CDualString* t) override {
    if (hyoki.size() > 64) return -1;
    *t = CDualString(hyoki);
    return static_cast<int>(hyoki.size());
  }
  void SetHyoki(const CDualString& t) override { hyoki = CDualString(t).GetWide(); }
  void GetYomi(CDualString* t) override { *t = CDualString(yomi); }
  void SetYomi(const CDualString& t) override { yomi = CDualString(t).GetNarrow(); }
  bool bGetCaseSensitive() override { return caseSensitive; }
  void SetCaseSensitive(bool on) override { caseSensitive = on; }
  int nGetHinshi() override { return hinshi; }
  void SetHinshi(int code) override { hinshi = code; }
  void SetStatusText(const CDualString&) override {}
  // Answers 1, cancelled, on which OnDicSetting returns without changing its target.
  int nRunDicSetting(CUtTargetDic*) override { return 1; }
  void ShowView(bool) override {}
  void HideView() override {}
  int nMessageBox(const CDualString& text, int type, int) override {
    boxes.push_back(CDualString(text).GetWide());
    boxTypes.push_back(type);
    // The key is read here because bRegister shows its failure between clearing the key and
    // writing it back; once bExecute has returned, the cleared state can no longer be seen.
    targetKeyAtBox = UtReadEnvString(u"辞書ユーティリティ", u"対象辞書", u"(none)", 300);
    return 0;
  }
  void Beep() override { ++beeps; }
};

// Gives each test a new user dictionary, a settings file of its own and an open session. The
// settings file is written and made current before the session loads its tables, and the engines
// open after that. Tests fill view_ and run an operation on it.
class WordRegistOpTest : public conn_test::ConnTest {
 protected:
  void SetUp() override {
    ConnTest::SetUp();
    dic_ = File("user.dic");
    ASSERT_TRUE(conn_test::CreateUserDic(dic_));
    settings_ = File("ovra13w.ini");
    conn_test::WriteSettings(settings_, u"OVRA13", u"5.00", nullptr, {});
    UtSettingsFiles().path[0] = settings_;
    UtSetEnvFile(settings_, true);
    ASSERT_TRUE(Session()->bLoadSetTables());
    ASSERT_TRUE(Session()->bOpenEngines(UTIMEOPTIONS{}));
    view_.dic = dic_;
  }
  void TearDown() override {
    // The current settings file is process-wide state, so it is reset here rather than left
    // pointing at this test's file.
    UtSetEnvFile(u"", false);
    ConnTest::TearDown();
  }
  // Whether the dictionary holds the word under any part of speech and kind.
  bool Holds(const std::string& yomi, const std::u16string& hyoki) {
    CUtTargetDic t;
    t.nSetDicPath(dic_, 13);
    int32_t error = 0;
    CDicEngine* engine = &Session()->Engine(13);
    // A dictionary that cannot be opened gives false, the same answer as a word that is not there.
    if (t.nBeginAccess(0, &error, engine) != 0) return false;
    // The request block is shared by all callers, so the lock is held from filling it until the
    // command has answered.
    CUtRequestGuard guard(UtRequestLock());
    UTREQUEST& r = UtRequest();
    r.word1 = UTWORDBUF{};
    // string::copy writes no terminator. The buffer was zeroed just above and the copy stops one
    // short of its size, so the text always ends in a zero.
    yomi.copy(r.word1.szYomi, sizeof(r.word1.szYomi) - 1);
    hyoki.copy(r.word1.szHyoki, kUtWrittenUnits - 1);
    r.word1.nHinshi = -1;
    r.word1.nKind = 7;
    int32_t msg = 0;
    const bool found = nUtDicCommand(UTREQ_FINDWORD, &msg, engine) == 0;
    t.nEndAccess(&error, engine, false);
    return found;
  }
  std::u16string TargetKey() {
    // The default tells a missing key from one that exists but is empty.
    return UtReadEnvString(u"辞書ユーティリティ", u"対象辞書", u"(none)", 300);
  }

  std::u16string dic_, settings_;
  FakeRegistView view_;
};

// Each row: reading (UTF-8), written form, the error id, and whether a message box appears.
struct ValidationCase {
  const char* what;
  std::string yomi;
  std::u16string hyoki;
  int32_t error;
  bool box;
};

// Each failing row breaks one rule only, so the expected id does not depend on the order in which
// nValidate checks the fields. The second loop then registers 32 reading characters and 64 written
// units, the largest sizes that pass.
TEST_F(WordRegistOpTest, ValidationLimitsAndCharacters) {
  const std::string k32(32, 'k'), k33(33, 'k');
  const std::u16string w64(64, u'字'), w65(65, u'字');
  const std::vector<ValidationCase> cases = {
      {"33 half-width reading characters", k33, u"語", kUtMsgYomiTooLong, true},
      {"a leading long-vowel mark", Sjis(u"ｰｱ"), u"語", kUtMsgYomiBadFirst, true},
      {"a reading with !", "a!b", u"語", kUtMsgYomiBadChar, true},
      {"a reading with a blank", "a b", u"語", kUtMsgYomiBadChar, true},
      {"65 units of written form", "kk", w65, kUtMsgHyokiTooLong, true},
      {"a control character in the word", "kk", std::u16string(u"a\tb"), kUtMsgHyokiBadChar, true},
      {"an empty word", "kk", u"", kUtMsgHyokiEmpty, false},
      {"an empty reading", "", u"語", kUtMsgYomiEmpty, false},
  };
  for (const ValidationCase& c : cases) {
    // A new operation and view for each row keep the error id, the beep count and the boxes of one
    // row out of the next.
    CUtWordRegistOp op;
    FakeRegistView view;
    view.dic = dic_;
    view.yomi = c.yomi;
    view.hyoki = c.hyoki;
    EXPECT_EQ(op.bExecute(&view), 0) << c.what;
    EXPECT_EQ(op.nGetErrorId(), c.error) << c.what;
    EXPECT_EQ(view.beeps, 1) << c.what;
    // Empty fields only beep; a text that breaks a rule also gets a box.
    EXPECT_EQ(view.boxes.size(), c.box ? 1u : 0u) << c.what;
    if (c.box && !view.boxes.empty()) {
      EXPECT_EQ(view.boxes[0], UtMessageText(c.error).GetWide()) << c.what;
    }
    // The typed texts stay for the user to mend.
    EXPECT_EQ(view.yomi, c.yomi) << c.what;
  }
  // The limits themselves pass.
  for (const auto& [yomi, hyoki] : std::vector<std::pair<std::string, std::u16string>>{
           {k32, u"語"}, {"kk", w64}}) {
    CUtWordRegistOp op;
    FakeRegistView view;
    view.dic = dic_;
    view.yomi = yomi;
    view.hyoki = hyoki;
    // With the box checked only the typed reading is registered, so the lookup below can rest on
    // that one entry.
    view.caseSensitive = true;
    EXPECT_EQ(op.bExecute(&view), 1) << yomi << " " << op.nGetErrorId();
    // Holds opens the dictionary again after the operation has closed it, so this checks what was
    // written and not only the return value.
    EXPECT_TRUE(Holds(yomi, hyoki)) << yomi;
    EXPECT_TRUE(view.yomi.empty());
    EXPECT_TRUE(view.hyoki.empty());
  }
}

// nValidate looks at the dictionary field first, so the good word and reading are never examined.
// The focus then goes to 1006, the dictionary field.
TEST_F(WordRegistOpTest, EmptyDictionaryFieldOnlyBeeps) {
  CUtWordRegistOp op;
  view_.dic.clear();
  view_.yomi = "abc";
  view_.hyoki = u"abc";
  EXPECT_EQ(op.bExecute(&view_), 0);
  EXPECT_EQ(op.nGetErrorId(), kUtMsgDicEmpty);
  EXPECT_EQ(view_.beeps, 1);
  EXPECT_TRUE(view_.boxes.empty());
  EXPECT_EQ(nUtRegistFocusForError(op.nGetErrorId()), 1006);
}

// The blocks share view_ and one dictionary. A success clears the word and reading, so each block
// types its own again, and different words keep the engine from refusing a repeat.
TEST_F(WordRegistOpTest, CaseBoxFollowsItsLabel) {
  // Unchecked: letters are not told apart, so the case-swapped reading goes in too.
  {
    CUtWordRegistOp op;
    view_.yomi = "abc";
    view_.hyoki = u"ＡＢＣ";
    view_.caseSensitive = false;
    ASSERT_EQ(op.bExecute(&view_), 1) << op.nGetErrorId();
    EXPECT_TRUE(Holds("abc", u"ＡＢＣ"));
    EXPECT_TRUE(Holds("ABC", u"ＡＢＣ"));
  }
  // Checked: as typed only.
  {
    CUtWordRegistOp op;
    view_.yomi = "xyz";
    view_.hyoki = u"ＸＹＺ";
    view_.caseSensitive = true;
    ASSERT_EQ(op.bExecute(&view_), 1) << op.nGetErrorId();
    EXPECT_TRUE(Holds("xyz", u"ＸＹＺ"));
    // This can hold only because the lookup itself tells upper from lower case, which also gives
    // the two lookups of the first block their meaning.
    EXPECT_FALSE(Holds("XYZ", u"ＸＹＺ"));
  }
  // A reading without letters is registered once, whatever the box says.
  {
    CUtWordRegistOp op;
    view_.yomi = Sjis(u"あさ");
    view_.hyoki = u"朝";
    view_.caseSensitive = false;
    ASSERT_EQ(op.bExecute(&view_), 1) << op.nGetErrorId();
    // Typed in hiragana but looked up in half-width katakana: the operation converts the reading
    // through nSetYomi, while Holds passes its bytes on as they are and so needs the converted
    // form.
    EXPECT_TRUE(Holds(Sjis(u"ｱｻ"), u"朝"));
  }
}

TEST_F(WordRegistOpTest, TargetKeyIsEmptyDuringTheWriteAndHoldsTheTargetAfter) {
  CUtWordRegistOp op;
  view_.yomi = Sjis(u"ねこ");
  view_.hyoki = u"猫";
  ASSERT_EQ(op.bExecute(&view_), 1);
  EXPECT_EQ(TargetKey(), dic_);
  // The same word again: the engine refuses it. The box comes while the key is still empty;
  // afterwards the key names the target again.
  view_.yomi = Sjis(u"ねこ");
  // The first run succeeded and emptied the fields, so the same word has to be typed again.
  view_.hyoki = u"猫";
  EXPECT_EQ(op.bExecute(&view_), 0);
  // The engine's own code comes through unchanged; bRegister replaces only -1 and 0 with
  // kUtMsgCannotRegister.
  EXPECT_EQ(op.nGetErrorId(), 32);
  ASSERT_EQ(view_.boxes.size(), 1u);
  EXPECT_EQ(view_.boxes[0], u"すでに登録されています");
  EXPECT_EQ(view_.targetKeyAtBox, u"");
  EXPECT_EQ(TargetKey(), dic_);
  // The refused word stays in the fields; the focus goes to the word.
  EXPECT_EQ(view_.yomi, Sjis(u"ねこ"));
  EXPECT_EQ(view_.hyoki, u"猫");
  EXPECT_EQ(nUtRegistFocusForError(op.nGetErrorId()), 1009);
}

// The version check in nValidate fails before the word is taken over and before bRegister runs, so
// nothing is written and the fields keep their texts.
TEST_F(WordRegistOpTest, UnusableTargetIsReportedAndKeepsTheWord) {
  CUtWordRegistOp op;
  view_.dic = File("missing.dic");
  view_.yomi = "abc";
  view_.hyoki = u"abc";
  EXPECT_EQ(op.bExecute(&view_), 0);
  EXPECT_EQ(op.nGetErrorId(), kUtMsgNotDictionary);
  EXPECT_EQ(view_.beeps, 1);
  ASSERT_EQ(view_.boxTypes.size(), 1u);
  // ShowFailure uses the error type for a sharing violation alone; other ids, like this one, give
  // a warning.
  EXPECT_EQ(view_.boxTypes[0], kUtBoxWarning);
  EXPECT_EQ(view_.yomi, "abc");
  EXPECT_EQ(nUtRegistFocusForError(op.nGetErrorId()), 1006);
}

TEST_F(WordRegistOpTest, SystemWordSettingRegistersSystemWords) {
  // bRegister reads this option at each registration to choose the kind of the word, so setting it
  // before bExecute is enough.
  UtImeOptions().bRegistAsSystem = 1;
  CUtWordRegistOp op;
  view_.yomi = Sjis(u"いぬ");
  view_.hyoki = u"犬";
  ASSERT_EQ(op.bExecute(&view_), 1) << op.nGetErrorId();
  // Looked up among system words only.
  CUtTargetDic t;
  t.nSetDicPath(dic_, 13);
  int32_t error = 0;
  CDicEngine* engine = &Session()->Engine(13);
  ASSERT_EQ(t.nBeginAccess(0, &error, engine), 0);
  {
    // The inner scope releases the request lock before nEndAccess closes the dictionary, the same
    // order as in bRegister.
    CUtRequestGuard guard(UtRequestLock());
    UTREQUEST& r = UtRequest();
    r.word1 = UTWORDBUF{};
    const std::string y = Sjis(u"ｲﾇ");
    y.copy(r.word1.szYomi, y.size());
    std::u16string(u"犬").copy(r.word1.szHyoki, 1);
    r.word1.nHinshi = -1;
    // Holds asks with 7, which an ordinary registered word would satisfy too; 1 makes the test
    // fail unless the word went in as a system word.
    r.word1.nKind = 1;
    int32_t msg = 0;
    EXPECT_EQ(nUtDicCommand(UTREQ_FINDWORD, &msg, engine), 0);
  }
  t.nEndAccess(&error, engine, false);
}

// The buttons do not follow code order: code 9 has the second button, 1069 + 1 = 1070, which moves
// code 2 to 1071 and code 8 to 1077. Codes from 10 share button 1078 and are told apart by code -
// 10, so 41 is entry 31; its name id is 57344 + 41 = 57385.
TEST(HinshiRadioTableTest, ButtonsAndComboEntries) {
  EXPECT_EQ(UtHinshiRadioRow(1)->nRadioId, 1069);
  EXPECT_EQ(UtHinshiRadioRow(9)->nRadioId, 1070);
  EXPECT_EQ(UtHinshiRadioRow(2)->nRadioId, 1071);
  EXPECT_EQ(UtHinshiRadioRow(8)->nRadioId, 1077);
  EXPECT_EQ(UtHinshiRadioRow(10)->nRadioId, 1078);
  EXPECT_EQ(UtHinshiRadioRow(10)->nComboIndex, 0);
  EXPECT_EQ(UtHinshiRadioRow(41)->nComboIndex, 31);
  EXPECT_EQ(UtHinshiRadioRow(41)->nNameId, 57385);
  // 0 and 42 lie just outside the valid codes on either side.
  EXPECT_EQ(UtHinshiRadioRow(0), nullptr);
  EXPECT_EQ(UtHinshiRadioRow(42), nullptr);
}

}  // namespace
