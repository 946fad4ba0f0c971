// The page "単語出力" (template 132): shows and reads its controls for the word-output
// operation, forwards its buttons to it and runs the dialogs the operation asks for.
#pragma once

#include <windows.h>

#include "lib/wui/wui.h"
#include "tools/dicutil/pages/output/ut_word_output_op.h"
#include "tools/dicutil/win32/ut_pages.h"

namespace ovra::dicutil {

// Our addition to the template: the word-file format of the output (the word batch's kinds).
constexpr int kUtOutputFormatLabel = 1300;
constexpr int kUtOutputFormatCombo = 1301;

class CWinWordOutputDlg : public wui::CWuiDialog, public CUtPageView, public CUtWordOutputView {
 public:
  // op: the page's operation (null: the one of the factory's slot).
  explicit CWinWordOutputDlg(CUtWordOutputOp* op = nullptr);

  // CUtPageView
  void ShowPage(uint8_t byKeyboard) override { ShowView(byKeyboard); }
  void HidePage() override { HideView(); }

  // CUtWordOutputView
  void GetDicText(CDualString* text) override;
  void SetDicText(const CDualString& text) override;
  int nGetOutputFile(CDualString* path, int* unicode) override;
  bool bSetOutputFile(const CDualString& path, int unicode) override;
  void GetRange(CDualString* start, CDualString* end) override;
  void SetRange(const CDualString& start, const CDualString& end) override;
  void GetKinds(int* registered, int* system, int* automatic) override;
  void SetKinds(int registered, int system, int automatic) override;
  void GetCommentOptions(int* comments, int* onlyWithComments) override;
  void SetCommentOptions(int comments, int onlyWithComments) override;
  void SetVersion(int version) override;
  void SetHinshiText(const CDualString& text) override;
  void ShowView(int focus) override;
  void HideView() override;
  int nRunDicSetting(CUtTargetDic* target) override;
  int nRunFileSetupDlg(CDualString* path, int* unicode) override;
  int nRunTargetHinshiDlg(CUtHinshiFilter* filter) override;
  int nRunProgressDlg() override;
  int nRunProgressDlg2() override;
  int nMessageBox(const CDualString& text, int type, int flag) override;
  void Beep() override;
  void SetFocusTo(int kind, int index) override;
  int nGetFormat() override;

  static const DWORD kHelpIds[];

 protected:
  BOOL OnInitDialog() override;
  bool OnCommand(int id, int code, HWND control) override;
  bool PreTranslateMessage(MSG* msg) override;
  INT_PTR OnMessage(UINT msg, WPARAM wp, LPARAM lp, bool* handled) override;

 private:
  void Execute();

  CUtWordOutputOp* op_;
  int autoState_ = -1;  // the state of 1042 while a version up to 7 disables it
};

}  // namespace ovra::dicutil
