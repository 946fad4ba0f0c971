/*
 * Holds the table that ties each page of the main dialog to its tab, template, help context and
 * Enter command, and creates the page objects from it. nUtPageIndex turns a group and page into a
 * table index, and UtCreatePage picks the class by the template number in that row. Page fields
 * reach the input-method state through UtPageFieldFocus, which uses the pointer given to
 * UtSetPageImeState and does nothing while it is null.
 */
#include "tools/dicutil/win32/ut_pages.h"

#include "platform/cp932.h"
#include "tools/dicutil/ut_ime_state.h"
#include "tools/dicutil/pages/batch/win32/ut_word_batch_dlg.h"
#include "tools/dicutil/pages/cleanup/win32/ut_dic_cleanup_dlg.h"
#include "tools/dicutil/pages/commentbatch/win32/ut_comment_batch_dlg.h"
#include "tools/dicutil/pages/dicfile/win32/ut_dic_create_dlg.h"
#include "tools/dicutil/pages/listedit/win32/ut_hinshi_dlgs.h"
#include "tools/dicutil/pages/listedit/win32/ut_list_edit_dlg.h"
#include "tools/dicutil/pages/merge/win32/ut_dic_merge_dlg.h"
#include "tools/dicutil/pages/output/win32/ut_word_output_dlg.h"
#include "tools/dicutil/pages/reconv/win32/ut_reconv_feedback_dlg.h"
#include "tools/dicutil/pages/regist/win32/ut_word_regist_dlg.h"
#include "tools/dicutil/pages/yorei/win32/ut_yorei_regist_dlg.h"
#include "tools/dicutil/pages/yoreibatch/win32/ut_yorei_batch_dlg.h"
#include "tools/dicutil/pages/yoreimerge/win32/ut_yorei_merge_dlg.h"
#include "tools/dicutil/pages/yoreiout/win32/ut_yorei_output_dlg.h"
#include "tools/dicutil/win32/ut_dic_setting_dlg.h"
#include "tools/dicutil/win32/ut_shell.h"

namespace ovra::dicutil {

// The position of a name is the group number in kUtPages, so the two must be reordered together.
const wchar_t* const kUtGroupTabs[6] = {L"一覧編集", L"一覧出力", L"一括処理",
                                        L"辞書合併", L"辞書ﾌｧｲﾙ", L"  登録  "};

// A row's position is the page index used elsewhere: group 2, page 1 is index 4 and template 135.
// Pages count from 0 without gaps within a group. A new row needs kUtPageCount raised and a case
// for its template in UtCreatePage.
const UtPageInfo kUtPages[kUtPageCount] = {
    {0, 0, L"一覧編集", 131, 2, 1030},
    {1, 0, L"単語出力", 132, 63, IDOK},
    {1, 1, L"用例出力", 133, 65, IDOK},
    {2, 0, L"単語一括処理", 134, 77, 0},
    {2, 1, L"用例一括処理", 135, 97, 0},
    {2, 2, L"単語ｺﾒﾝﾄ一括処理", 192, 1543, 0},
    {3, 0, L"辞書合併", 136, 101, IDOK},
    {3, 1, L"用例合併", 137, 105, IDOK},
    {4, 0, L"内容整理", 138, 107, IDOK},
    {4, 1, L"辞書作成", 139, 109, IDOK},
    {4, 2, L"再変換辞書ﾌｨｰﾄﾞﾊﾞｯｸ", 198, 1804, IDOK},
    {5, 0, L"単語登録", 129, 112, IDOK},
    {5, 1, L"用例登録", 130, 113, IDOK},
};

// Group 3, page 1 gives 7, while group 0, page 1 gives -1. The result must be checked before it is
// used as an index.
int nUtPageIndex(int group, int page) {
  for (int i = 0; i < kUtPageCount; ++i) {
    if (kUtPages[i].group == group && kUtPages[i].page == page) return i;
  }
  return -1;
}

namespace {
// Borrowed, not owned: the state must outlive its use here, or be replaced by null first.
CUtImeState* g_pageImeState = nullptr;
}  // namespace

CUtImeState* UtPageImeState() { return g_pageImeState; }
void UtSetPageImeState(CUtImeState* state) { g_pageImeState = state; }

// Other notification codes fall through without effect, so a page may pass them on unfiltered. A
// field must give the same reading value for both events, because each value has its own pair of
// focus routines.
void UtPageFieldFocus(HWND field, int code, bool reading) {
  CUtImeState* state = g_pageImeState;
  if (state == nullptr || field == nullptr) return;
  if (code == EN_SETFOCUS) {
    if (reading) state->UtImeOnSetFocus(field);
    else state->UtImeOnSetFocus2(field);
  } else if (code == EN_KILLFOCUS) {
    if (reading) state->UtImeOnKillFocus(field);
    else state->UtImeOnKillFocus2(field);
  }
}

// Group 2 gives 3; a group outside the table gives 0.
int nUtPagesInGroup(int group) {
  int n = 0;
  for (const UtPageInfo& p : kUtPages) n += p.group == group ? 1 : 0;
  return n;
}

// The index is not checked and must lie in 0 to 12. The caller owns the page through slot.dialog.
UtPageSlot UtCreatePage(int index) {
  UtPageSlot slot;
  // The list edit's part-of-speech dialog serves nUtRunHinshiDialog for every page.
  UtRegisterHinshiDialogs();
  std::unique_ptr<wui::CWuiDialog> dialog;
  switch (kUtPages[index].templateId) {
    case 131: {
      auto page = std::make_unique<CWinListEditDlg>();
      // The view is taken while the page's own class is still known and before the move empties
      // the pointer. It refers to the object that slot.dialog owns, so it is valid only as long as
      // that dialog lives. The other cases follow the same order.
      slot.view = page.get();
      dialog = std::move(page);
      break;
    }
    case 132: {
      auto page = std::make_unique<CWinWordOutputDlg>();
      slot.view = page.get();
      dialog = std::move(page);
      break;
    }
    case 134: {
      auto page = std::make_unique<CWinWordBatchDlg>();
      slot.view = page.get();
      dialog = std::move(page);
      break;
    }
    case 129: {
      auto page = std::make_unique<CWinWordRegistDlg>();
      slot.view = page.get();
      dialog = std::move(page);
      break;
    }
    case 138: {
      auto page = std::make_unique<CWinDicCleanupDlg>();
      slot.view = page.get();
      dialog = std::move(page);
      break;
    }
    case 135: {
      auto page = std::make_unique<CWinYoreiBatchDlg>();
      slot.view = page.get();
      dialog = std::move(page);
      break;
    }
    case 133: {
      auto page = std::make_unique<CWinYoreiOutputDlg>();
      slot.view = page.get();
      dialog = std::move(page);
      break;
    }
    case 130: {
      auto page = std::make_unique<CWinYoreiRegistDlg>();
      slot.view = page.get();
      dialog = std::move(page);
      break;
    }
    case 137: {
      auto page = std::make_unique<CWinYoreiMergeDlg>();
      slot.view = page.get();
      dialog = std::move(page);
      break;
    }
    case 198: {
      auto page = std::make_unique<CWinReconvFeedbackDlg>();
      slot.view = page.get();
      dialog = std::move(page);
      break;
    }
    case 139: {
      auto page = std::make_unique<CWinDicCreateDlg>();
      slot.view = page.get();
      dialog = std::move(page);
      break;
    }
    case 136: {
      auto page = std::make_unique<CWinDicMergeDlg>();
      slot.view = page.get();
      dialog = std::move(page);
      break;
    }
    case 192: {
      auto page = std::make_unique<CWinCommentBatchDlg>();
      slot.view = page.get();
      dialog = std::move(page);
      break;
    }
    // A template without a case leaves both the dialog and the view null.
    default:
      break;
  }
  // Every template of the page table has its page above.
  slot.dialog = std::move(dialog);
  return slot;
}

}  // namespace ovra::dicutil
