#include "tools/dicutil/pages/commentbatch/win32/ut_comment_batch_dlg.h"

namespace ovra::dicutil {

namespace {
constexpr int kAlsoWords = 1004;
}  // namespace

const DWORD CWinCommentBatchDlg::kHelpIds[] = {1169, 1408, 1006, 1408, 1008, 1408, 1188, 1409,
                                               1007, 1409, 1009, 1409, 1173, 1410, 1010, 1410,
                                               1011, 1410, 1150, 1309, 1004, 1411, 1049, 1412,
                                               1048, 1413, 0,    0};

CWinCommentBatchDlg::CWinCommentBatchDlg(CUtCommentBatchOp* op)
    : CWinBatchPageDlg(op, {kOpCommentBatch, 194, CUtCommentBatchOp::kCaption, kHelpIds}) {}

bool CWinCommentBatchDlg::bGetAlsoWords() { return IsChecked(kAlsoWords); }
void CWinCommentBatchDlg::SetAlsoWords(bool on) { SetChecked(kAlsoWords, on); }

}  // namespace ovra::dicutil
