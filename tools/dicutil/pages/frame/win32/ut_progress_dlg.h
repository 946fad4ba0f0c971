// The progress dialogs of the utility's long runs: one class for the whole family, driven by a
// table of its eleven members (template, caption, operation, whether it has a bar and which
// detail, its finished state, how it finishes, what its end counts as). The dialog is the
// operation's display interface and the job's sink; the job reports on the worker thread.
#pragma once

#include <windows.h>

#include <atomic>

#include "lib/wui/wui.h"
#include "platform/thread.h"
#include "tools/dicutil/pages/frame/ut_frame.h"

namespace ovra::dicutil {

// Window messages of the progress dialogs besides UTWM_PROGSTART and UTWM_PROGDONE: the
// finished report has returned (posted by the dialog's own OnState, handled on its thread).
constexpr UINT UTWM_PROGLAST = WM_USER + 20;

// How a member finishes when its finished state is reported.
enum class UtProgressFinish {
  kFull,          // raise the window, hide 1158, post UTWM_PROGDONE, "閉じる" as default button
  kFullNoRaise,   // the same without raising the window
  kFullKeepStyle, // the same, the button's style left as it was
  kButtonOnly,    // "閉じる" as default button and the focus on it
  kRaiseText,     // raise the window and change the button's text
};

enum class UtProgressDetail { kNone, kWord, kWordAndComments };

struct UtProgressMember {
  int idd;
  const wchar_t* caption;     // the dialog's caption
  const wchar_t* opName;      // caption of its message boxes
  int opSlot;                 // the operation's factory slot
  int jobKind;
  bool bar;                   // percent bar 1140
  UtProgressDetail detail;    // check box 1158 and the detail controls
  int finishedState;
  bool finishedOrAbove;       // every state from the finished one on finishes (re-conversion)
  UtProgressFinish finish;
  bool idokEndsNormally;      // IDOK counts as a normal end besides IDCANCEL
  bool uncheckDetailAtInit;   // the dialog unchecks 1158 itself
  bool countZeroAtInit;       // "0" into 1126 before the operation fills the display
  bool focusAfterInitView;    // the focus is set after OnInitView (the merges)
};

// The eleven members; null for a template that is not one.
const UtProgressMember* UtProgressMemberOf(int idd);
extern const UtProgressMember kUtProgressMembers[11];

class CWinProgressDlg : public wui::CWuiDialog, public CUtProgressView {
 public:
  // op: the member's operation (null: the one of its factory slot).
  CWinProgressDlg(const UtProgressMember& member, CUtThreadedOp* op = nullptr);
  ~CWinProgressDlg() override;

  // The owner the dialog is modal over (default: the utility's main window).
  void SetOwner(HWND owner) { owner_ = owner; }
  const UtProgressMember& Member() const { return member_; }
  const CUtProgressDisplay& Display() const { return display_; }

  // CUtProgressSink
  int nStart() override;
  bool bCancel() override;
  int nRunModal() override;
  int nShowMessage(const CDualString& text, int type, int flag) override;
  void Beep() override;
  void OnState(int state, intptr_t argument) override;

  // CUtProgressView
  void SetItemText(int id, const CDualString& text) override;
  void SetItemTextFit(int id, const CDualString& text) override;
  void SetCount(int id, int64_t count) override;
  void SetPercent(int percent) override;
  void ShowDetail(int show) override;
  void SetWord(const CDualString& word, const CDualString& reading, const CDualString& hinshi,
               const CUtWordEntry* comment) override;

 protected:
  BOOL OnInitDialog() override;
  bool OnCommand(int id, int code, HWND control) override;
  void OnPaint(HDC dc) override;
  INT_PTR OnMessage(UINT msg, WPARAM wp, LPARAM lp, bool* handled) override;

 private:
  class CBar : public wui::CWuiControl {
   public:
    explicit CBar(CWinProgressDlg* owner) : owner_(owner) {}

   protected:
    LRESULT OnMessage(UINT msg, WPARAM wp, LPARAM lp) override;

   private:
    CWinProgressDlg* owner_;
  };

  bool bIsFinishedState(int state) const;
  void Finish();
  void EraseDetail();
  void ClearWordLine();
  void DrawStoredTexts();
  int nCommentLines() const;

  const UtProgressMember& member_;
  CUtThreadedOp* op_;
  HWND owner_ = nullptr;
  CBar bar_{this};
  CUtProgressDisplay display_;
  // Guards the kept texts of display_: the worker sets them, the paint handler reads them.
  // Held only to copy, never while drawing (drawing may wait for the dialog's thread).
  platform::SyncMutex textLock_;
  std::atomic<int> closePending_{0};
};

// The word-output members (151 and 195), by the names their pages use.
class CWinWordOutputProgressDlg : public CWinProgressDlg {
 public:
  explicit CWinWordOutputProgressDlg(CUtThreadedOp* op = nullptr);
};
class CWinWordOutputProgressDlg2 : public CWinProgressDlg {
 public:
  explicit CWinWordOutputProgressDlg2(CUtThreadedOp* op = nullptr);
};

// The run slot of a page: makes the member's dialog over the operation, runs it modally and
// destroys it. 0 when it ended normally, -1 when it could not run.
int nUtRunProgressDlg(int idd, CUtThreadedOp* op, HWND owner);

}  // namespace ovra::dicutil
