// The word-comment editor of the list-edit page (dialog 191, "単語ｺﾒﾝﾄ編集") without its
// window: the comments of the selected words one word at a time, at most five a word, each a
// comment text with up to five replacement candidates and the auto-replace flag.
//
// Saving replaces the word's comments: the ones read when the word was shown are removed and
// the edited ones added in list order. Should any step fail, what was added is removed again
// and the comments read at the start are put back before the failure is reported, so a failed
// save leaves the word as it was. A read that fails is shown, and a later save removes only the
// comments that were read.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/dicutil/pages/listedit/ut_list_pager.h"
#include "tools/dicutil/ut_dic_session.h"
#include "tools/dicutil/ut_dual_string.h"
#include "tools/dicutil/ut_yorei.h"

namespace ovra::dicutil {

// Controls the editor names.
constexpr int kUtCmtList = 1033;
constexpr int kUtCmtText = 1029;
constexpr int kUtCmtFirstCandidate = 1014;  // 1014-1018
constexpr int kUtCmtAdd = 1;                // ｺﾒﾝﾄ追加 (the default button)
constexpr int kUtCmtDelete = 1111;
constexpr int kUtCmtUp = 1242;
constexpr int kUtCmtDown = 1243;
constexpr int kUtCmtNext = 1032;
constexpr int kUtCmtMax = 5;
constexpr int kUtCmtUnits = 64;
// Messages.
constexpr int32_t kUtMsgCommentEmpty = 118;
constexpr int32_t kUtMsgCommentTooLong = 119;
constexpr int32_t kUtMsgCandidateTooLong = 120;
constexpr int32_t kUtMsgCommentBadChar = 121;
constexpr int32_t kUtMsgCommentChanged = 443;   // 変更した内容が無効になります。
constexpr int32_t kUtMsgSeveralAutoReplace = 444;
constexpr int32_t kUtMsgCommentDiscarded = 445;  // 編集中の単語ｺﾒﾝﾄ … は破棄されます。

// One comment of a word.
struct UtWordComment {
  uint16_t type = 255;
  std::u16string text;
  int32_t autoReplace = 0;
  std::vector<std::u16string> candidates;
  bool operator==(const UtWordComment& o) const {
    return text == o.text && autoReplace == o.autoReplace && candidates == o.candidates;
  }
  bool operator!=(const UtWordComment& o) const { return !(*this == o); }
  void ToRecord(UTCOMMENTREC* rec) const;
  static UtWordComment FromRecord(const UTCOMMENTREC& rec);
};

class CUtWordCommentEditView {
 public:
  virtual ~CUtWordCommentEditView() = default;
  // The written form, the reading in full width and the part-of-speech name.
  virtual void ShowWord(const std::u16string& hyoki, const std::u16string& yomi,
                        const std::u16string& hinshi) = 0;
  // The list: one row per comment, then an empty row when emptyRow is set; the row selected
  // (-1 none).
  virtual void ShowList(const std::vector<std::u16string>& rows, bool emptyRow, int selected) = 0;
  // The comment field 1029: its length, -1 beyond 64 units (text untouched).
  virtual int nGetComment(std::u16string* text) = 0;
  // Candidate field 1014 + index: the same.
  virtual int nGetCandidate(int index, std::u16string* text) = 0;
  virtual bool bGetAutoReplace() = 0;
  // Shows a comment in the fields (an empty one clears them).
  virtual void SetFields(const UtWordComment& comment) = 0;
  virtual void EnableButton(int id, bool on) = 0;
  virtual void SetFocusTo(int id) = 0;
  virtual int nMessageBox(const CDualString& text, int type, int flag) = 0;
  virtual void Beep() = 0;
  virtual void End(int result) = 0;
};

class CUtWordCommentEditor {
 public:
  // words: the selected words, in row order; target: the dictionary they are in.
  CUtWordCommentEditor(CUtTargetDic* target, CDicEngine* engine, std::vector<UtListWord> words,
                       CUtWordCommentEditView* view);
  virtual ~CUtWordCommentEditor() = default;

  void OnInit();
  void OnSelect(int row);  // a row of the list was selected
  void OnAdd();            // ｺﾒﾝﾄ追加
  void OnDelete();         // ｺﾒﾝﾄ削除
  void OnMoveUp();
  void OnMoveDown();
  void OnRegister();       // 登録
  void OnNext();           // 次の単語
  void OnCancel();         // 中止

  // Per word: -1 unchanged, 0 no comment left, 1 the word has comments (the page sets its
  // cache records' comment flags from it).
  const std::vector<int>& CommentFlags() const { return flags_; }
  const std::vector<UtWordComment>& Entries() const { return entries_; }
  int nSelected() const { return selected_; }
  bool bEnded() const { return ended_; }

 protected:
  // One comment request on the current word (UTREQ_GETCOMMENT, UTREQ_SETCOMMENT or
  // UTREQ_DELCOMMENT): 0 done, 1 no further comment, -1 failure with the message in *msg.
  virtual int nCommentRequest(int type, int mode, UTCOMMENTREC* rec, int32_t* msg);

 private:
  void ShowCurrent();
  void ReadComments();
  void Refresh();
  bool bHasEmptyRow() const { return entries_.size() < size_t(kUtCmtMax); }
  // Reads the fields into a comment; false after an error (shown, the field focused).
  bool bReadFields(UtWordComment* out);
  // Stores the fields into the selected comment when one is selected; false after an error.
  bool bStoreSelected();
  // Writes the comments; 0, or the message id of the failure (the word is as it was then).
  int32_t nWrite();
  void NextWord();
  void UpdateButtons();

  CUtTargetDic* target_;
  CDicEngine* engine_;
  std::vector<UtListWord> words_;
  CUtWordCommentEditView* view_;
  std::vector<int> flags_;
  size_t pos_ = 0;
  std::vector<UtWordComment> entries_;
  std::vector<UtWordComment> read_;
  int selected_ = -1;  // a comment's index, entries_.size() for the empty row, -1 none
  bool ended_ = false;
};

}  // namespace ovra::dicutil
