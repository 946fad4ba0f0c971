#include "tools/dicutil/pages/batch/win32/ut_word_batch_dlg.h"

namespace ovra::dicutil {

namespace {

namespace word_batch {
constexpr int kKindList = 1119;

const DWORD kHelpIds[] = {1169, 1315, 1006, 1315, 1008, 1315, 1188, 1316, 1007, 1316, 1009, 1316,
                          1189, 1317, 1119, 1317, 1173, 1318, 1010, 1318, 1011, 1318, 1150, 1309,
                          1049, 1319, 1048, 1320, 0,    0};
}  // namespace word_batch

}  // namespace

CWinWordBatchDlg::CWinWordBatchDlg(CUtWordBatchOp* op)
    : CWinBatchPageDlg(op, {kOpWordBatch, 143, u"単語一括処理", word_batch::kHelpIds}) {}

void CWinWordBatchDlg::InitExtraControls() {
  for (int kind = 0; kind < kUtBatchKindCount; ++kind) {
    SendDlgItemMessageW(hwnd_, word_batch::kKindList, CB_ADDSTRING, 0,
                        reinterpret_cast<LPARAM>(W(UtWordBatchKindText(kind)).c_str()));
  }
  SendDlgItemMessageW(hwnd_, word_batch::kKindList, CB_SETCURSEL, 0, 0);
}

void CWinWordBatchDlg::GetWordFile(CDualString* path, int* kind) {
  *path = Text(kFileEdit);
  const LRESULT sel = SendDlgItemMessageW(hwnd_, word_batch::kKindList, CB_GETCURSEL, 0, 0);
  *kind = sel == CB_ERR ? 0 : static_cast<int>(sel);
}

bool CWinWordBatchDlg::SetWordFile(const CDualString& path, int kind) {
  SetText(kFileEdit, path);
  if (kind < 0 || kind >= kUtBatchKindCount) return false;
  SendDlgItemMessageW(hwnd_, word_batch::kKindList, CB_SETCURSEL, kind, 0);
  return true;
}

}  // namespace ovra::dicutil
