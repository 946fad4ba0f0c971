// The page "単語一括処理" (template 134). Its progress dialog is the family's one class with
// template 143.
#pragma once

#include "tools/dicutil/pages/batch/ut_word_batch_op.h"
#include "tools/dicutil/pages/batch/win32/ut_batch_page_dlg.h"

namespace ovra::dicutil {

class CWinWordBatchDlg : public CWinBatchPageDlg<CUtWordBatchOp, CUtWordBatchView> {
 public:
  // op: the operation (null: the one of factory slot 4, or one of its own when there is none).
  explicit CWinWordBatchDlg(CUtWordBatchOp* op = nullptr);

  // The word file's kind comes from the page's kind list.
  void GetWordFile(CDualString* path, int* kind) override;
  bool SetWordFile(const CDualString& path, int kind) override;

 protected:
  void InitExtraControls() override;
};

}  // namespace ovra::dicutil
