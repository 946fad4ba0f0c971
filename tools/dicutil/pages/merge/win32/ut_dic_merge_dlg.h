// The page "辞書合併" (template 136) and its details dialog (142): they show and read their
// controls for the dictionary merge, forward their buttons and run the dialogs the operation
// asks for. The progress dialogs (150, 196) are the family's one class.
#pragma once

#include <windows.h>

#include "lib/wui/wui.h"
#include "tools/dicutil/pages/merge/ut_dic_merge_op.h"
#include "tools/dicutil/win32/ut_pages.h"

namespace ovra::dicutil {

class CWinDicMergeDetailDlg : public wui::CWuiDialog, public CUtDicMergeDetailView {
 public:
  explicit CWinDicMergeDetailDlg(CUtDicMergeOp* op) : op_(op) {}

  void GetRange(CDualString* start, CDualString* end) override;
  void SetRange(const CDualString& start, const CDualString& end) override;
  void GetKinds(int* registered, int* automatic) override;
  void SetKinds(int registered, int automatic) override;
  bool bGetAutoAsRegistered() override;
  void SetAutoAsRegistered(bool on) override;
  void SetVersion(int version) override;
  void SetHinshiText(const CDualString& text) override;
  int nRunTargetHinshiDlg(CUtHinshiFilter* filter) override;
  int nMessageBox(const CDualString& text, int type, int flag) override;
  void Beep() override;
  void SetFocusTo(int kind, int index) override;
  // 0 OK, 1 cancel, -1 the dialog could not run.
  int nRunModal(HWND owner);

  static const DWORD kHelpIds[];

 protected:
  BOOL OnInitDialog() override;
  bool OnCommand(int id, int code, HWND control) override;
  INT_PTR OnMessage(UINT msg, WPARAM wp, LPARAM lp, bool* handled) override;

 private:
  CUtDicMergeOp* op_;
  bool autoAvailable_ = true;
  bool autoKept_ = false;      // 1114 as it was before a version 7 dictionary took it away
  bool autoAsRegKept_ = false;
};

class CWinDicMergeDlg : public wui::CWuiDialog, public CUtPageView, public CUtDicMergeView {
 public:
  // op: the page's operation (null: the one of the factory's slot, or one of its own).
  explicit CWinDicMergeDlg(CUtDicMergeOp* op = nullptr);
  ~CWinDicMergeDlg() override;

  void ShowPage(uint8_t byKeyboard) override { ShowView(byKeyboard != 0); }
  void HidePage() override { HideView(); }

  int GetReadDicText(CDualString* text) override;
  void SetReadDicText(const CDualString& text) override;
  int GetWriteDicText(CDualString* text) override;
  void SetWriteDicText(const CDualString& text) override;
  int nGetUnregFile(CDualString* path, int* unicode) override;
  bool bSetUnregFile(const CDualString& path, int unicode) override;
  bool bGetCommentFlag() override;
  void SetCommentFlag(bool on) override;
  void ShowView(bool focus) override;
  void HideView() override;
  int nRunDetailDlg() override;
  int nRunDicSetting(CUtTargetDic* copy, int mode) override;
  int nRunFileSetupDlg(CDualString* path, int* unicode) override;
  int nRunProgressDlg() override;
  int nRunProgressDlg2() override;
  int nMessageBox(const CDualString& text, int type, int flag) override;
  void Beep() override;
  void SetFocusTo(int item) override;

  CUtDicMergeOp* Op() const { return op_; }
  static const DWORD kHelpIds[];

 protected:
  BOOL OnInitDialog() override;
  bool OnCommand(int id, int code, HWND control) override;
  bool PreTranslateMessage(MSG* msg) override;
  INT_PTR OnMessage(UINT msg, WPARAM wp, LPARAM lp, bool* handled) override;

 private:
  CUtDicMergeOp* op_;
  std::unique_ptr<CUtDicMergeOp> own_;
};

}  // namespace ovra::dicutil
