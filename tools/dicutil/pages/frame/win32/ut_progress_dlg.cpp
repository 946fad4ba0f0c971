/*
 * Drives one modal progress dialog for eleven dialog ids, with a table row deciding how each
 * behaves. OnInitDialog lets the operation fill the display and posts UTWM_PROGSTART, whose
 * handler starts the job. Each reported state enters through OnState, on the worker when the
 * thread runner is used, and the operation then draws itself through the Set methods. The finished
 * state turns the stop button into a close button, and UTWM_PROGLAST carries out a close that was
 * asked for too early. The item texts in display_ are used by both threads and are guarded by
 * textLock_.
 */
#include "tools/dicutil/pages/frame/win32/ut_progress_dlg.h"

#include <string>

#include "common/win32/ut_text_draw.h"
#include "common/win32/ut_text_lib.h"
#include "tools/dicutil/ut_strings.h"
#include "tools/dicutil/ut_yorei.h"
#include "tools/dicutil/win32/ut_dlg_routines.h"
#include "tools/dicutil/win32/ut_dlg_text.h"
#include "tools/dicutil/win32/ut_msg.h"
#include "tools/dicutil/win32/ut_shell.h"

namespace ovra::dicutil {

using FinishKind = UtProgressFinish;
using Detail = UtProgressDetail;

// idd, caption, message caption, operation slot, job kind, bar, detail, finished state, "or
// above", finish, IDOK normal, uncheck 1158, "0" in 1126, focus after OnInitView.
const UtProgressMember kUtProgressMembers[11] = {
    {151, L"単語一覧出力", L"単語出力", kOpWordOutput, UTJOB_WORDOUTPUT, true, Detail::kWord, 3,
     false, FinishKind::kFull, true, true, true, false},
    {195, L"単語一覧出力", L"単語出力", kOpWordOutput, UTJOB_WORDOUTPUTCMT, true,
     Detail::kWordAndComments, 3, false, FinishKind::kFull, true, true, false, false},
    {150, L"辞書合併", L"辞書合併", kOpDicMerge, UTJOB_DICMERGE, false, Detail::kWord, 4, false,
     FinishKind::kFull, false, true, false, true},
    {196, L"辞書合併", L"辞書合併", kOpDicMerge, UTJOB_DICMERGECMT, false,
     Detail::kWordAndComments, 4, false, FinishKind::kFull, false, true, false, true},
    {153, L"用例一覧出力", L"用例出力", kOpYoreiOutput, UTJOB_YOREIOUTPUT, true, Detail::kWord, 3,
     false, FinishKind::kFull, true, false, false, false},
    {152, L"用例合併", L"用例合併", kOpYoreiMerge, UTJOB_YOREIMERGE, true, Detail::kNone, 4, false,
     FinishKind::kButtonOnly, false, false, false, false},
    {143, L"単語一括処理", L"単語一括処理", kOpWordBatch, UTJOB_WORDBATCH, false, Detail::kWord, 3,
     false, FinishKind::kFullKeepStyle, false, false, false, false},
    {149, L"用例一括処理", L"用例一括処理", kOpYoreiBatch, UTJOB_YOREIBATCH, false, Detail::kWord,
     3, false, FinishKind::kFullNoRaise, false, false, false, false},
    {194, L"単語ｺﾒﾝﾄ一括処理", L"単語ｺﾒﾝﾄ一括処理", kOpCommentBatch, UTJOB_COMMENTBATCH, false,
     Detail::kWordAndComments, 3, false, FinishKind::kFullKeepStyle, false, false, false, false},
    {145, L"内容整理", L"内容整理", kOpDicCleanup, UTJOB_DICCLEANUP, true, Detail::kNone, 3, false,
     FinishKind::kRaiseText, false, false, false, false},
    {199, L"再変換辞書ﾌｨｰﾄﾞﾊﾞｯｸ", L"再変換辞書ﾌｨｰﾄﾞﾊﾞｯｸ", kOpReconvFeedback, UTJOB_RECONV, true,
     Detail::kWord, 3, true, FinishKind::kFull, true, false, false, false},
};

const UtProgressMember* UtProgressMemberOf(int idd) {
  for (const UtProgressMember& m : kUtProgressMembers) {
    if (m.idd == idd) return &m;
  }
  return nullptr;
}

namespace {

}  // namespace

// A null op means the operation in the row's slot. The cast gives null if that one is not a
// CUtThreadedOp, and nRunModal then returns -1 without opening a window.
CWinProgressDlg::CWinProgressDlg(const UtProgressMember& member, CUtThreadedOp* op)
    : member_(member),
      op_(op != nullptr ? op : dynamic_cast<CUtThreadedOp*>(UtGetOperation(member.opSlot))) {}

CWinProgressDlg::~CWinProgressDlg() = default;

// The lookup is dereferenced unchecked here and in the next constructor, so rows 151 and 195 must
// stay in the table.
CWinWordOutputProgressDlg::CWinWordOutputProgressDlg(CUtThreadedOp* op)
    : CWinProgressDlg(*UtProgressMemberOf(151), op) {}
CWinWordOutputProgressDlg2::CWinWordOutputProgressDlg2(CUtThreadedOp* op)
    : CWinProgressDlg(*UtProgressMemberOf(195), op) {}

int nUtRunProgressDlg(int idd, CUtThreadedOp* op, HWND owner) {
  const UtProgressMember* member = UtProgressMemberOf(idd);
  if (member == nullptr) return -1;
  CWinProgressDlg dialog(*member, op);
  dialog.SetOwner(owner);
  return dialog.nRunModal();
}

// --- Sink -----------------------------------------------------------------------------------

int CWinProgressDlg::nStart() {
  // Posted, not called, so that OnInitDialog returns before the job starts; with the inline runner
  // the whole job would otherwise run inside it.
  PostMessageW(hwnd_, UTWM_PROGSTART, 0, 0);
  return 1;
}

// Without an operation there is nothing to wait for, so the dialog may close at once.
bool CWinProgressDlg::bCancel() { return op_ != nullptr ? op_->bCancel() : true; }

int CWinProgressDlg::nRunModal() {
  if (op_ == nullptr) return -1;
  HWND owner = owner_ != nullptr ? owner_ : UtMainWindow();
  const INT_PTR result = DoModal(UtInstance(), MAKEINTRESOURCEW(member_.idd), owner);
  // IDCANCEL is the normal end, since the one button carries that id both as stop and as close. A
  // stopped or failed run therefore also returns 0; its error has to be read from the operation.
  if (result == IDCANCEL || (member_.idokEndsNormally && result == IDOK)) return 0;
  return -1;
}

int CWinProgressDlg::nShowMessage(const CDualString& text, int type, int flag) {
  return nUtMessageBoxTyped(UtInstance(), hwnd_, text, CDualString(std::u16string(
                                member_.opName, member_.opName + wcslen(member_.opName))),
                            type, flag);
}

void CWinProgressDlg::Beep() { MessageBeep(MB_OK); }

// Row 150 finishes at state 4 exactly, so its state 3 is still running; row 199 finishes at 3 or
// anything higher.
bool CWinProgressDlg::bIsFinishedState(int state) const {
  return member_.finishedOrAbove ? state >= member_.finishedState
                                 : state == member_.finishedState;
}

void CWinProgressDlg::OnState(int state, intptr_t) {
  // Hiding the detail already erases it, but a draw under way on the worker can land after that.
  // The flag makes the next report erase once more.
  if (display_.bTakeClear()) EraseDetail();
  const bool finished = bIsFinishedState(state);
  // Runs before OnProgress, so the button already reads as closing while the operation shows its
  // result or an error box.
  if (finished) Finish();
  if (op_ != nullptr) op_->OnProgress(this);
  // The job touches the dialog no more after this report: a close asked for meanwhile can go
  // ahead once the operation says so.
  if (finished) PostMessageW(hwnd_, UTWM_PROGLAST, 0, 0);
}

// Can run on the worker, where SetWindowTextW and SendMessageW wait for the user-interface thread
// to answer; that thread must never block on the job. The finish kinds select steps: row 145
// (kRaiseText) just activates the window and relabels the button, while kFull takes every step but
// the last line.
void CWinProgressDlg::Finish() {
  HWND button = Item(IDCANCEL);
  const FinishKind how = member_.finish;
  if (how == FinishKind::kFull || how == FinishKind::kRaiseText) UtActivateWindow(hwnd_);
  if (how == FinishKind::kFull || how == FinishKind::kFullNoRaise || how == FinishKind::kFullKeepStyle) {
    ShowWindow(Item(kUtProgDetailCheck), SW_HIDE);
    // SetFocus works only for windows of the calling thread, so the focus change is posted to the
    // dialog's own thread.
    PostMessageW(hwnd_, UTWM_PROGDONE, 0, 0);
  }
  SetWindowTextW(button, L"閉じる");
  if (how == FinishKind::kFull || how == FinishKind::kFullNoRaise || how == FinishKind::kButtonOnly) {
    // Both messages are needed: the first sets which button Enter presses, the second draws it as
    // the default one.
    SendMessageW(hwnd_, DM_SETDEFID, IDCANCEL, 0);
    SendMessageW(button, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
  }
  if (how == FinishKind::kButtonOnly) PostMessageW(hwnd_, UTWM_PROGDONE, 0, 0);
}

// --- Display --------------------------------------------------------------------------------

void CWinProgressDlg::SetItemText(int id, const CDualString& text) {
  SetDlgItemTextW(hwnd_, id, WideText(text).c_str());
}

void CWinProgressDlg::SetItemTextFit(int id, const CDualString& text) {
  CDualString copy = text;
  UtSetDlgItemTextFit(hwnd_, id, copy.GetNarrow().c_str());
}

void CWinProgressDlg::SetCount(int id, int64_t count) {
  char buf[32] = {};
  // The formatter gets 32 bits, so the count is clamped first: 5000000000 shows as 4294967295,
  // where a plain cast would wrap to 705032704. Negative counts show as 0.
  const uint32_t shown = count < 0 ? 0 : count > 0xFFFFFFFFll ? 0xFFFFFFFFu : uint32_t(count);
  UtFormatNumber(shown, buf);
  SetDlgItemTextA(hwnd_, id, buf);
}

void CWinProgressDlg::SetPercent(int percent) {
  // The accepted percent is stored before drawing, so a later repaint of the bar shows the same
  // value.
  if (!member_.bar || !display_.bSetPercent(percent)) return;
  UtDrawProgressBar(hwnd_, kUtProgBar, percent);
}

// Six lines for the comment rows, else none. Callers add the index to kUtProgComment, so control
// ids 1246 to 1251 must stay consecutive.
int CWinProgressDlg::nCommentLines() const {
  return member_.detail == Detail::kWordAndComments ? 1 + kUtProgCandidates : 0;
}

void CWinProgressDlg::EraseDetail() {
  ClearWordLine();
  for (int i = 0; i < nCommentLines(); ++i) UtClearCtrlBkgnd(hwnd_, kUtProgComment + i);
}

void CWinProgressDlg::ClearWordLine() {
  UtClearCtrlBkgnd(hwnd_, kUtProgWord);
  // The text library may set a glyph's top a few pixels above the line it draws in; nothing
  // else lives between the detail check box and the word line, so that band goes with the line
  // (the lines below touch, so each one's overhang lies in the line above it).
  HWND word = Item(kUtProgWord);
  HWND check = Item(kUtProgDetailCheck);
  if (word == nullptr || check == nullptr) return;
  RECT w{}, c{};
  GetWindowRect(word, &w);
  GetWindowRect(check, &c);
  // These are screen coordinates: a check box ending at 140 above a word line starting at 144
  // leaves a 4-pixel band to fill, and touching controls leave none. A check box hidden by Finish
  // still reports its rectangle.
  if (c.bottom >= w.top) return;
  RECT band{w.left, c.bottom, w.right, w.top};
  MapWindowPoints(nullptr, hwnd_, reinterpret_cast<POINT*>(&band), 2);
  HDC dc = GetDC(hwnd_);
  if (dc == nullptr) return;
  FillRect(dc, &band, GetSysColorBrush(COLOR_BTNFACE));
  ReleaseDC(hwnd_, dc);
}

void CWinProgressDlg::ShowDetail(int show) {
  if (member_.detail == Detail::kNone) return;
  // Hiding clears the stored strings, which the worker may be writing or copying at that moment.
  textLock_.Lock();
  const CUtProgressDisplay::DetailChange change = display_.ShowDetail(show);
  textLock_.Unlock();
  switch (change) {
    case CUtProgressDisplay::DetailChange::kShow:
      SetChecked(kUtProgDetailCheck, true);
      ShowWindow(Item(kUtProgHinshi), SW_SHOW);
      ShowWindow(Item(kUtProgYomi), SW_SHOW);
      break;
    case CUtProgressDisplay::DetailChange::kHide:
      SetChecked(kUtProgDetailCheck, false);
      // Emptied as well as hidden, so that showing the detail again does not bring back an old
      // item. The word and comment lines are painted on the dialog itself, so hiding controls
      // would not remove them; EraseDetail does.
      SetDlgItemTextW(hwnd_, kUtProgYomi, L"");
      SetDlgItemTextW(hwnd_, kUtProgHinshi, L"");
      ShowWindow(Item(kUtProgHinshi), SW_HIDE);
      ShowWindow(Item(kUtProgYomi), SW_HIDE);
      EraseDetail();
      break;
    case CUtProgressDisplay::DetailChange::kNone:
      break;
  }
}

void CWinProgressDlg::SetWord(const CDualString& word, const CDualString& reading,
                              const CDualString& hinshi, const CUtWordEntry* comment) {
  // Index 0 is the comment and the candidates follow, at most five. A comment with two candidates
  // gives count 3, and bSetWord blanks the remaining three lines.
  std::u16string texts[1 + kUtProgCandidates];
  int count = 0;
  if (comment != nullptr && nCommentLines() > 0) {
    texts[count++] = comment->CommentText();
    for (int i = 0; i < comment->GetCount() && i < kUtProgCandidates; ++i) {
      texts[count++] = comment->CandidateText(i);
    }
  }
  CDualString w = word;
  textLock_.Lock();
  const bool kept = display_.bSetWord(w.GetWide(), texts, count);
  // Released before any control is touched: SetDlgItemTextW on the worker waits for the
  // user-interface thread, and if that thread were waiting for this lock, both would hang.
  textLock_.Unlock();
  if (!kept) return;
  SetDlgItemTextW(hwnd_, kUtProgYomi, WideText(reading).c_str());
  SetDlgItemTextW(hwnd_, kUtProgHinshi, WideText(hinshi).c_str());
  DrawStoredTexts();
}

// Called from SetWord and from OnPaint, so possibly on two threads. It copies the texts under the
// lock and draws from the copies, keeping slow drawing outside the lock.
void CWinProgressDlg::DrawStoredTexts() {
  if (!display_.bDetailShown()) return;
  std::u16string word;
  std::u16string comments[1 + kUtProgCandidates];
  textLock_.Lock();
  word = display_.Word();
  for (int i = 0; i < nCommentLines(); ++i) comments[i] = display_.Comment(i);
  textLock_.Unlock();
  auto draw = [this](int id, const std::u16string& text) {
    if (id == kUtProgWord) {
      ClearWordLine();
    } else {
      UtClearCtrlBkgnd(hwnd_, id);
    }
    // The line has been cleared by now, so an empty text leaves it blank instead of keeping the
    // previous item.
    if (text.empty()) return;
    std::u16string buf = text;
    buf.push_back(u'\0');
    if (UtTextLibBound()) {
      UtDrawDlgItemEllipsisW(hwnd_, id, &buf[0]);
      UtDrawDlgItemTextW(hwnd_, id, buf.c_str());
      return;
    }
    // Without the text library: plain GDI, shortened with "..." the same way.
    HWND item = GetDlgItem(hwnd_, id);
    if (item == nullptr) return;
    RECT r{};
    GetWindowRect(item, &r);
    MapWindowPoints(nullptr, hwnd_, reinterpret_cast<POINT*>(&r), 2);
    HDC dc = GetDC(hwnd_);
    if (dc == nullptr) return;
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(hwnd_, WM_GETFONT, 0, 0)));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    // DT_NOPREFIX draws an ampersand in a word as itself instead of underlining the next
    // character.
    DrawTextW(dc, reinterpret_cast<const wchar_t*>(buf.c_str()), -1, &r,
              DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
    // The font belongs to the dialog: it is deselected before the DC goes back and is not deleted
    // here.
    SelectObject(dc, old);
    ReleaseDC(hwnd_, dc);
  };
  draw(kUtProgWord, word);
  for (int i = 0; i < nCommentLines(); ++i) draw(kUtProgComment + i, comments[i]);
}

// --- Dialog ---------------------------------------------------------------------------------

BOOL CWinProgressDlg::OnInitDialog() {
  SetWindowTextW(hwnd_, member_.caption);
  if (member_.bar) {
    UtGetProgressColor();
    bar_.SubclassDlgItem(kUtProgBar, hwnd_);
  }
  HWND button = Item(IDCANCEL);
  if (!member_.focusAfterInitView) SetFocus(button);
  // The row's starting values come before OnInitView, so whatever the operation sets there wins.
  if (member_.uncheckDetailAtInit) SetChecked(kUtProgDetailCheck, false);
  if (member_.countZeroAtInit) SetDlgItemTextW(hwnd_, kUtProgCount1, L"0");
  if (op_ != nullptr) op_->OnInitView(this);
  if (member_.focusAfterInitView) SetFocus(button);
  nStart();
  // FALSE keeps the focus set above; TRUE would let the dialog manager choose the control.
  return FALSE;
}

bool CWinProgressDlg::OnCommand(int id, int code, HWND) {
  switch (id) {
    case IDCANCEL:
      // During a run this just records the stop request and leaves the dialog open; the job takes
      // it up between two steps.
      if (bCancel()) {
        End(IDCANCEL);
      } else if (op_ != nullptr && op_->bFinished()) {
        // Finished but its last report still running: close as soon as it has returned.
        closePending_ = 1;
      }
      return true;
    case IDOK:
      // Enter acts as the button: it asks for a stop, or closes after the finish.
      PostMessageW(hwnd_, WM_COMMAND, IDCANCEL, 0);
      return true;
    case kUtProgDetailCheck:
      if (code == BN_CLICKED && op_ != nullptr) op_->OnToggleOption(this);
      return true;
    default:
      return false;
  }
}

INT_PTR CWinProgressDlg::OnMessage(UINT msg, WPARAM, LPARAM, bool* handled) {
  switch (msg) {
    case UTWM_PROGSTART:
      *handled = true;
      // The result can be ignored: a job that cannot start reports the finished state itself,
      // which readies the close button.
      if (op_ != nullptr) op_->bStart(this);
      return TRUE;
    case UTWM_PROGDONE:
      *handled = true;
      SetFocus(Item(IDCANCEL));
      return TRUE;
    case UTWM_PROGLAST:
      *handled = true;
      if (closePending_ != 0) {
        if (bCancel()) {
          End(IDCANCEL);
        } else {
          // RunJob marks the last report as returned only after OnState, so this message can
          // arrive too early. It is posted again until bCancel agrees.
          PostMessageW(hwnd_, UTWM_PROGLAST, 0, 0);
        }
      }
      return TRUE;
    default:
      return 0;
  }
}

void CWinProgressDlg::OnPaint(HDC) {
  // The bar paints itself (its control is subclassed); the item texts are drawn over hidden
  // controls' rectangles and need repainting with the dialog.
  DrawStoredTexts();
}

LRESULT CWinProgressDlg::CBar::OnMessage(UINT msg, WPARAM wp, LPARAM lp) {
  // Claims the background as erased, so the bar does not flicker between repaints.
  if (msg == WM_ERASEBKGND) return 1;
  if (msg != WM_PAINT) return Default(msg, wp, lp);
  PAINTSTRUCT ps;
  // BeginPaint must be called even though the bar is drawn separately below: it validates the
  // area, and without it WM_PAINT would keep coming.
  HDC dc = BeginPaint(hwnd_, &ps);
  RECT r{};
  GetClientRect(hwnd_, &r);
  FrameRect(dc, &r, GetSysColorBrush(COLOR_BTNSHADOW));
  EndPaint(hwnd_, &ps);
  UtDrawProgressBar(GetParent(hwnd_), kUtProgBar, owner_->display_.nShownPercent());
  return 0;
}

}  // namespace ovra::dicutil
