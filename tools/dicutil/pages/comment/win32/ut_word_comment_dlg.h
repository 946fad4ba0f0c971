// The word-comment editor in a window (template 191, "単語ｺﾒﾝﾄ編集"): a thin view over
// CUtWordCommentEditor, opened by the list-edit page for the rows the user selected.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "lib/wui/wui.h"
#include "tools/dicutil/pages/comment/ut_word_comment_edit.h"

namespace ovra::dicutil {

class CWinWordCommentEditDlg : public wui::CWuiDialog, public CUtWordCommentEditView {
 public:
  CWinWordCommentEditDlg(CUtTargetDic* target, CDicEngine* engine, std::vector<UtListWord> words)
      : editor_(target, engine, std::move(words), this) {}
  INT_PTR Run(HINSTANCE instance, HWND owner);
  const CUtWordCommentEditor& Editor() const { return editor_; }

  void ShowWord(const std::u16string& hyoki, const std::u16string& yomi,
                const std::u16string& hinshi) override;
  void ShowList(const std::vector<std::u16string>& rows, bool emptyRow, int selected) override;
  int nGetComment(std::u16string* text) override;
  int nGetCandidate(int index, std::u16string* text) override;
  bool bGetAutoReplace() override;
  void SetFields(const UtWordComment& comment) override;
  void EnableButton(int id, bool on) override;
  void SetFocusTo(int id) override;
  int nMessageBox(const CDualString& text, int type, int flag) override;
  void Beep() override;
  void End(int result) override { CWuiDialog::End(result); }
  static const DWORD kHelpIds[];

 protected:
  BOOL OnInitDialog() override;
  bool OnCommand(int id, int code, HWND control) override;
  void OnPaint(HDC dc) override;
  INT_PTR OnMessage(UINT msg, WPARAM wp, LPARAM lp, bool* handled) override;

 private:
  void DrawRow(const DRAWITEMSTRUCT* item);
  CUtWordCommentEditor editor_;
  std::u16string hyoki_;
  std::vector<std::u16string> rows_;
  bool emptyRow_ = false;
};

// Runs the editor for the selected words; *flags receives, per word, -1 (unchanged), 0 (no
// comment left) or 1 (the word has comments). IDOK, IDCANCEL, or -1 when it could not run.
INT_PTR UtRunWordCommentEditDlg(HWND owner, CUtTargetDic* target, CDicEngine* engine,
                                const std::vector<UtListWord>& words, std::vector<int>* flags);

}  // namespace ovra::dicutil
