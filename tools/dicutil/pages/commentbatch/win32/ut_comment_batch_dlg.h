// The page "単語ｺﾒﾝﾄ一括処理" (template 192): the word batch's page frame with the box that also
// registers the words. Its progress dialog is the family's one class with template 194.
#pragma once

#include "tools/dicutil/pages/batch/win32/ut_batch_page_dlg.h"
#include "tools/dicutil/pages/commentbatch/ut_comment_batch_op.h"

namespace ovra::dicutil {

class CWinCommentBatchDlg : public CWinBatchPageDlg<CUtCommentBatchOp, CUtCommentBatchView> {
 public:
  // op: the operation (null: the one of factory slot 6, or one of its own when there is none).
  explicit CWinCommentBatchDlg(CUtCommentBatchOp* op = nullptr);

  bool bGetAlsoWords() override;
  void SetAlsoWords(bool on) override;

  static const DWORD kHelpIds[];
};

}  // namespace ovra::dicutil
