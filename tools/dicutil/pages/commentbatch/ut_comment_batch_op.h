// The word-comment batch (page "単語ｺﾒﾝﾄ一括処理"): attaches the word comments of a word file to
// the words of the target dictionary, or removes them, line by line; on request it also
// registers or deletes the words themselves. It is the word batch with comments: page,
// validation, report file, job states and the stopping error at the finish are the word
// batch's, and this class changes only what differs (the word file read with its comment
// fields, the requests of a line, the texts of the display). The work runs as job 6.
#pragma once

#include <atomic>
#include <memory>

#include "tools/dicutil/pages/batch/ut_word_batch_op.h"

namespace ovra::dicutil {

constexpr int kUtMsgNotCommentFile = 117;     // 単語ｺﾒﾝﾄ一括処理の単語ﾌｧｲﾙとして扱えません
constexpr int kUtMsgDeleteAbsentComment = 123;  // 辞書にない単語ｺﾒﾝﾄを削除しようとしました
constexpr int kUtMsgNoSuchWord = 35;            // 該当する単語はありません

// The page's side (IDD 192): the word batch's fields without the kind list, and the check box
// "単語登録・削除も行う" (1004).
class CUtCommentBatchView : public CUtWordBatchView {
 public:
  virtual bool bGetAlsoWords() = 0;
  virtual void SetAlsoWords(bool on) = 0;
};

// The progress dialog's slots of this member (IDD 194): the word batch's, with the comment in
// the word's detail.
class CUtCommentBatchProgressView : public CUtWordBatchProgressView {
 public:
  using CUtWordBatchProgressView::CUtWordBatchProgressView;
  void SetWord(const CDualString& word, const CDualString& reading, const CDualString& hinshi,
               const CUtWordEntry* comment) {
    View()->SetWord(word, reading, hinshi, comment);
  }
};

class CUtCommentBatchOp : public CUtWordBatchOp {
 public:
  CUtCommentBatchOp();
  explicit CUtCommentBatchOp(std::unique_ptr<CUtWordBatchDic> dic);

  static constexpr const char16_t* kCaption = u"単語ｺﾒﾝﾄ一括処理";
  int nJobKind() const override { return UTJOB_COMMENTBATCH; }

  void OnRefreshView(CUtCommentBatchView* view);
  // The view is the page's CUtCommentBatchView (any other view runs without the words).
  bool bExecute(CUtWordBatchView* view, int mode) override;
  void OnBrowseInput(CUtWordBatchView* view) override;

  bool bAlsoWords() const { return m_bAlsoWords != 0; }

 protected:
  int nStatusMessage() const override;
  int nDoneLabelMessage() const override;
  int nNotDoneLabelMessage() const override;
  int nReportModeBits() const override { return UTWF_COMMENT; }
  bool bReportFixedFormat() const override { return true; }
  CUtWordEntry* ReadEntry() override;
  bool bPrepareWordFile(CUtWordBatchView* view) override;
  void StepWord() override;
  bool bWriteReportLine(int error) override;
  void ShowWord(CUtProgressView* view) override;
  bool bStepSkipped() const override { return m_bSkipped != 0; }

 private:
  // The line's requests: 0 done, or the error id.
  int nRegister(const UTWORDBUF& word);
  int nDelete(const UTWORDBUF& word);

  CUtWordEntry m_entry;
  int m_bAlsoWords = 0;
  std::atomic<int> m_bHasComment{0};
  std::atomic<int> m_bSkipped{0};
};

}  // namespace ovra::dicutil
