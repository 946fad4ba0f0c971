// The word-comment editor on the real engine through a fake view: the list and its buttons,
// the field checks, the questions before edits are dropped, and saving that either replaces a
// word's comments or, when a step fails, leaves the ones it had.
#include "tools/dicutil/pages/comment/ut_word_comment_edit.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "tools/dicutil/pages/listedit/tests/list_edit_test_util.h"
#include "tools/dicutil/pages/frame/ut_messages_text.h"
#include "tools/dicutil/ut_operations.h"

namespace ovra::dicutil {
namespace {

using list_edit_test::W;

// Stands in for the dialog: it records what the editor shows and hands back the field contents a
// test has set. The starting values -2 for selected and -1 for result show that ShowList or End
// has not been called yet.
class FakeCommentView : public CUtWordCommentEditView {
 public:
  void ShowWord(const std::u16string& h, const std::u16string& y, const std::u16string& p) override {
    word = {h, y, p};
  }
  void ShowList(const std::vector<std::u16string>& r, bool empty, int sel) override {
    rows = r;
    emptyRow = empty;
    selected = sel;
  }
  int nGetComment(std::u16string* text) override {
    // A text of exactly 64 units still passes. A longer one gives -1 and leaves *text alone, which
    // the editor has to turn into its message about the length.
    if (comment.size() > 64) return -1;
    *text = comment;
    return int(comment.size());
  }
  int nGetCandidate(int i, std::u16string* text) override {
    if (candidates[i].size() > 64) return -1;
    *text = candidates[i];
    return int(candidates[i].size());
  }
  bool bGetAutoReplace() override { return autoReplace; }
  void SetFields(const UtWordComment& c) override {
    comment = c.text;
    // Candidates the comment does not have are set to empty text, so a field does not keep what
    // the previously selected comment showed.
    for (int i = 0; i < 5; ++i) candidates[i] = size_t(i) < c.candidates.size() ? c.candidates[size_t(i)] : u"";
    autoReplace = c.autoReplace != 0;
  }
  void EnableButton(int id, bool on) override { enabled[id] = on; }
  void SetFocusTo(int id) override { focus = id; }
  int nMessageBox(const CDualString& text, int type, int) override {
    messages.push_back(CDualString(text).GetWide());
    // The prepared answer counts for yes/no questions only; other boxes return 0.
    return type == kUtBoxYesNo ? answer : 0;
  }
  void Beep() override { ++beeps; }
  void End(int r) override { result = r; }

  std::vector<std::u16string> word, rows, messages;
  bool emptyRow = false, autoReplace = false;
  int selected = -2, focus = 0, beeps = 0, result = -1;
  int answer = kUtBoxYes;
  std::u16string comment, candidates[5];
  std::map<int, bool> enabled;
};

// The editor with its comment writes failing from the nth on (0: none), or its reads failing
// at the nth read.
class FailingEditor : public CUtWordCommentEditor {
 public:
  using CUtWordCommentEditor::CUtWordCommentEditor;
  // Both count from 1, because the counters are raised before the comparison; 0 therefore matches
  // no request.
  int failWriteAt = 0, failReadAt = 0;
  int writes = 0, reads = 0;

 protected:
  // Counts reads and the remaining requests separately and fails one before it reaches the engine,
  // so the failing step itself changes nothing. The comparison is for equality: requests after the
  // failing one go through again, which the editor depends on when it puts the old comments back.
  int nCommentRequest(int type, int mode, UTCOMMENTREC* rec, int32_t* msg) override {
    if (type == UTREQ_GETCOMMENT) {
      if (++reads == failReadAt) {
        *msg = kUtMsgReadWriteFailed;
        return -1;
      }
    } else if (++writes == failWriteAt) {
      *msg = 28;  // ﾃﾞｨｽｸの空き容量が足りません
      return -1;
    }
    return CUtWordCommentEditor::nCommentRequest(type, mode, rec, msg);
  }
};

// Builds the expected or stored form of a comment: candidates hold the filled fields only, without
// gaps.
UtWordComment C(const char16_t* text, std::vector<std::u16string> candidates = {}, int automatic = 0) {
  UtWordComment c;
  c.text = text;
  c.candidates = std::move(candidates);
  c.autoReplace = automatic;
  return c;
}

class WordCommentEditTest : public list_edit_test::ListEditTestBase {
 protected:
  void SetUp() override {
    ListEditTestBase::SetUp();
    Add({W("ｱｻ", u"朝"), W("ﾋﾙ", u"昼")});
    target_.nSetDicPath(dicPath_, 13);
  }
  // Gives a word comments directly through the engine.
  void Give(const UtListWord& word, const std::vector<UtWordComment>& comments) {
    // Goes around the editor, so a test's starting state does not depend on the code it is
    // testing. The comments are stored one request at a time and are expected to keep that order.
    int32_t error = 0;
    ASSERT_EQ(target_.nBeginAccess(2, &error, engine_), 0);
    for (const UtWordComment& c : comments) {
      CUtRequestGuard guard(UtRequestLock());
      UTREQUEST& r = UtRequest();
      // The 60 below is an upper limit; copy() stops at the string's length and adds no
      // terminator, so the zeroed buffer provides it.
      r.word1 = UTWORDBUF{};
      word.yomi.copy(r.word1.szYomi, 60);
      word.hyoki.copy(r.word1.szHyoki, 60);
      r.word1.nHinshi = word.hinshi;
      r.word1.nKind = word.kind;
      UTCOMMENTREC rec;
      c.ToRecord(&rec);
      int32_t msg = 0;
      ASSERT_EQ(nUtDicCommand(UTREQ_SETCOMMENT, &msg, engine_, nullptr, &rec), 0) << msg;
    }
    target_.nEndAccess(&error, engine_, true);
  }
  // The word's comments as the dictionary holds them.
  std::vector<UtWordComment> Held(const UtListWord& word) {
    std::vector<UtWordComment> out;
    int32_t error = 0;
    EXPECT_EQ(target_.nBeginAccess(0, &error, engine_), 0);
    // Mode 0 asks for the word's first comment and mode 1 for the following one. Five comments
    // take six requests, the last of which fails and ends the loop; the limit of 10 keeps it
    // finite if the engine went on answering.
    for (int mode = 0; out.size() < 10; mode = 1) {
      CUtRequestGuard guard(UtRequestLock());
      UTREQUEST& r = UtRequest();
      // The word is filled in again on each round, because the shared request buffer is unlocked
      // between two rounds.
      r.word1 = UTWORDBUF{};
      word.yomi.copy(r.word1.szYomi, 60);
      word.hyoki.copy(r.word1.szHyoki, 60);
      r.word1.nHinshi = word.hinshi;
      r.word1.nKind = word.kind;
      r.nValue2 = mode;
      UTCOMMENTREC rec{};
      int32_t msg = 0;
      if (nUtDicCommand(UTREQ_GETCOMMENT, &msg, engine_, nullptr, &rec) != 0) break;
      out.push_back(UtWordComment::FromRecord(rec));
    }
    target_.nEndAccess(&error, engine_, false);
    return out;
  }
  // Takes the word by value, so the constant asa_ stays unmarked and can be used both ways.
  static UtListWord Commented(UtListWord w) {
    w.comment = 1;
    return w;
  }

  CUtTargetDic target_;
  const UtListWord asa_ = W("ｱｻ", u"朝");
  const UtListWord hiru_ = W("ﾋﾙ", u"昼");
};

// Five comments are the most a word can show here, so the row for a new one is absent and adding
// is off. Nothing is selected yet, which also keeps deleting off.
TEST_F(WordCommentEditTest, FiveCommentsShowNoEmptyRowAndAddIsOff) {
  const std::vector<UtWordComment> five = {C(u"一"), C(u"二"), C(u"三"), C(u"四"), C(u"五")};
  Give(asa_, five);
  FakeCommentView v;
  CUtWordCommentEditor editor(&target_, engine_, {Commented(asa_), hiru_}, &v);
  editor.OnInit();
  EXPECT_EQ(v.word, (std::vector<std::u16string>{u"朝", u"アサ", u"名詞"}));
  EXPECT_EQ(v.rows, (std::vector<std::u16string>{u"一", u"二", u"三", u"四", u"五"}));
  EXPECT_FALSE(v.emptyRow);
  EXPECT_FALSE(v.enabled[kUtCmtAdd]);
  EXPECT_FALSE(v.enabled[kUtCmtDelete]);
  EXPECT_TRUE(v.enabled[kUtCmtNext]);
  EXPECT_EQ(v.focus, kUtCmtText);

  // Selecting a comment shows it; deleting it brings the empty row back.
  editor.OnSelect(2);
  EXPECT_EQ(v.comment, u"三");
  EXPECT_TRUE(v.enabled[kUtCmtDelete]);
  EXPECT_TRUE(v.enabled[kUtCmtUp]);
  EXPECT_TRUE(v.enabled[kUtCmtDown]);
  editor.OnDelete();
  EXPECT_TRUE(v.emptyRow);
  // Four comments are left in rows 0 to 3, so the empty row is row 4 and takes the selection.
  EXPECT_EQ(v.selected, 4);
  EXPECT_TRUE(v.enabled[kUtCmtAdd]);

  // The second word has none: only the empty row, selected.
  v.answer = kUtBoxYes;
  editor.OnNext();
  ASSERT_EQ(v.messages.size(), 1u);  // a comment was deleted: 443 asked first
  EXPECT_TRUE(v.rows.empty());
  EXPECT_TRUE(v.emptyRow);
  EXPECT_EQ(v.selected, 0);
  // Deleting works on the editor's own list; the dictionary keeps all five until the word is
  // registered.
  EXPECT_EQ(Held(asa_), five);  // "次の単語" dropped the change
}

TEST_F(WordCommentEditTest, MovingAnEntryThenNextWordAsks443) {
  Give(asa_, {C(u"一"), C(u"二")});
  FakeCommentView v;
  CUtWordCommentEditor editor(&target_, engine_, {Commented(asa_), hiru_}, &v);
  editor.OnInit();
  editor.OnSelect(1);
  // The second of two comments is the last that can move: the empty row below it does not count as
  // a place to go.
  EXPECT_FALSE(v.enabled[kUtCmtDown]);
  editor.OnMoveUp();
  EXPECT_EQ(v.rows, (std::vector<std::u16string>{u"二", u"一"}));
  // The selection follows the moved comment from row 1 to row 0.
  EXPECT_EQ(v.selected, 0);
  v.answer = kUtBoxNo;
  editor.OnNext();
  ASSERT_EQ(v.messages.size(), 1u);
  EXPECT_EQ(v.messages[0], u"変更した内容が無効になります。\nよろしいですか？");
  EXPECT_EQ(v.word[0], u"朝");  // No keeps the dialog on the word
  v.answer = kUtBoxYes;
  editor.OnNext();
  EXPECT_EQ(v.word[0], u"昼");
  editor.OnNext();  // nothing changed on the last word: no question, the dialog ends
  EXPECT_EQ(v.messages.size(), 2u);
  EXPECT_EQ(v.result, 1);
}

// Each case has one wrong field and expects its message, the focus on that field and an unchanged
// list. The long texts have 65 units, one more than the limit; candidate2 is the field with index
// 1, hence kUtCmtFirstCandidate + 1.
TEST_F(WordCommentEditTest, FieldsAreCheckedBeforeACommentIsAdded) {
  struct Case {
    std::u16string comment, candidate2;
    int32_t message;
    int focus;
  } cases[] = {
      {u"", u"", 118, kUtCmtText},
      {std::u16string(65, u'長'), u"", 119, kUtCmtText},
      {u"良い", std::u16string(65, u'長'), 120, kUtCmtFirstCandidate + 1},
      {u"改\n行", u"", 121, kUtCmtText},
  };
  // Every case gets its own view and editor, so exactly one message is expected each time.
  for (const Case& c : cases) {
    FakeCommentView v;
    CUtWordCommentEditor editor(&target_, engine_, {asa_}, &v);
    editor.OnInit();
    v.comment = c.comment;
    v.candidates[1] = c.candidate2;
    editor.OnAdd();
    ASSERT_EQ(v.messages.size(), 1u);
    EXPECT_EQ(v.messages[0], UtMessageText(c.message).GetWide());
    EXPECT_EQ(v.focus, c.focus);
    EXPECT_TRUE(v.rows.empty());
  }
}

TEST_F(WordCommentEditTest, RegisteringReplacesTheCommentsInListOrder) {
  Give(asa_, {C(u"古い")});
  FakeCommentView v;
  CUtWordCommentEditor editor(&target_, engine_, {Commented(asa_), hiru_}, &v);
  editor.OnInit();
  editor.OnSelect(0);
  editor.OnDelete();
  v.comment = u"早い時間";
  v.candidates[0] = u"あさ";
  v.candidates[2] = u"アサ";  // an empty field between is skipped
  v.autoReplace = true;
  editor.OnAdd();
  // Only the text is set for the second comment. It is expected below without candidates and with
  // autoReplace 0, so OnAdd must have cleared all fields after the first one.
  v.comment = u"午前";
  editor.OnAdd();
  editor.OnRegister();
  EXPECT_TRUE(v.messages.empty());
  EXPECT_EQ(v.word[0], u"昼");
  EXPECT_EQ(Held(asa_), (std::vector<UtWordComment>{C(u"早い時間", {u"あさ", u"アサ"}, 1), C(u"午前")}));

  // On the second word, text typed into the empty row is asked about before it is dropped.
  v.comment = u"正午";
  v.answer = kUtBoxNo;
  editor.OnRegister();
  ASSERT_EQ(v.messages.size(), 1u);
  EXPECT_NE(v.messages[0].find(u"\n正午\n"), std::u16string::npos);
  // After No the focus goes to the add button, and nothing is saved or closed: result is still -1.
  // OnAdd then takes the text that stayed in the field.
  EXPECT_EQ(v.focus, kUtCmtAdd);
  EXPECT_EQ(v.result, -1);
  editor.OnAdd();
  editor.OnRegister();
  EXPECT_EQ(v.result, 1);
  EXPECT_EQ(Held(hiru_), std::vector<UtWordComment>{C(u"正午")});
  // One entry per word, in the order the words were given; 1 stands for a word that was saved with
  // comments.
  EXPECT_EQ(editor.CommentFlags(), (std::vector<int>{1, 1}));
}

TEST_F(WordCommentEditTest, AFailureHalfwayThroughSavingLeavesTheOldComments) {
  const std::vector<UtWordComment> old = {C(u"一"), C(u"二", {u"弐"}, 1)};
  Give(asa_, old);
  // Writes: 1-2 remove the old comments, 3-5 add the new ones.
  for (int failAt : {1, 2, 3, 4, 5}) {
    FakeCommentView v;
    FailingEditor editor(&target_, engine_, {Commented(asa_)}, &v);
    editor.failWriteAt = failAt;
    editor.OnInit();
    editor.OnSelect(0);
    editor.OnDelete();
    for (const char16_t* text : {u"甲", u"乙", u"丙"}) {
      v.comment = text;
      editor.OnAdd();
    }
    editor.OnRegister();
    ASSERT_EQ(v.messages.size(), 1u) << failAt;
    EXPECT_EQ(v.messages[0], u"ﾃﾞｨｽｸの空き容量が足りません") << failAt;
    EXPECT_EQ(Held(asa_), old) << failAt;
    // A failed save reports -1 instead of 1, so the caller can tell that the word's mark needs no
    // change.
    EXPECT_EQ(editor.CommentFlags(), std::vector<int>{-1}) << failAt;
    // The failure is shown, but registering the last word still ends the dialog with the normal
    // result.
    EXPECT_EQ(v.result, 1);
  }
}

TEST_F(WordCommentEditTest, AFailingReadIsShownAndSavingKeepsTheCommentsNotRead) {
  Give(asa_, {C(u"一"), C(u"二"), C(u"三")});
  FakeCommentView v;
  FailingEditor editor(&target_, engine_, {Commented(asa_)}, &v);
  // The first read delivers 一 and the second fails, so 二 and 三 are in the dictionary but unknown
  // to the editor.
  editor.failReadAt = 2;
  editor.OnInit();
  ASSERT_EQ(v.messages.size(), 1u);
  EXPECT_EQ(v.messages[0], u"正しく読み書きできませんでした");
  EXPECT_EQ(v.rows, std::vector<std::u16string>{u"一"});
  editor.OnSelect(0);
  // Typed over the selected comment without OnAdd; registering takes it as a change of that entry
  // and asks nothing.
  v.comment = u"壱";
  editor.OnRegister();
  // Saving removes just the comment that was read, 一, and adds its new text 壱 behind the ones that
  // stayed, which explains the order.
  EXPECT_EQ(Held(asa_), (std::vector<UtWordComment>{C(u"二"), C(u"三"), C(u"壱")}));
}

}  // namespace
}  // namespace ovra::dicutil
