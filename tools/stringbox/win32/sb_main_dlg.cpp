/*
 * Runs the string box window, where strings from the input method's history stand beside a list of
 * registered ones and can be sent, added, edited, reordered and deleted. OnInitDialog fills both
 * lists before it applies the saved settings; SaveAndClose writes strings and settings back. In
 * between, menus, buttons and keys lead to Command or the list handlers, which drop one list's
 * selection when the other takes over. desc_, obtained by GetDescriptor, carries the history ring,
 * its change flag and the text handed over. The registered list ends in an empty extra row, so
 * Count() - 1 is the number of strings.
 */
#include "tools/stringbox/win32/sb_main_dlg.h"

// The profile functions of platform/ share their names with the system's macros.
#undef GetProfileString
#undef WriteProfileString

#include <windowsx.h>

#include <algorithm>
#include <memory>

#include "common/decision_hist.h"
#include "common/imeesc.h"
#include "common/monitor_clamp.h"
#include "common/suite_names.h"
#include "common/user_profile.h"
#include "common/win32/monitor_win32.h"
#include "common/win32/ut_text_draw.h"
#include "lib/wui/wui_help.h"
#include "platform/profile.h"
#include "tools/stringbox/history_desc.h"
#include "tools/stringbox/history_list.h"
#include "tools/stringbox/registered_strings.h"
#include "tools/stringbox/win32/sb_item_dlg.h"
#include "tools/stringbox/win32/sb_resource.h"
#include "tools/stringbox/win32/sb_text.h"


namespace ovra::sbox {
namespace {

// 8 and 9 are the system's own IDCLOSE and IDHELP; the other ids are matched by the dialog
// template and by Command.
enum Control : int {
  kHistoryList = 1000,
  kRegisteredList = 1001,
  kAddButton = 1003,
  kDeleteButton = 1004,
  kRegisteredLabel = 1005,
  kHistoryLabel = 1006,
  kSendButton = 1007,
  kEditButton = 1011,
  kNewButton = 1012,
  kSettingsButton = 1013,
  kCloseButton = 8,
  kHelpButton = 9,
};

// Ids of the two lists' context menus. TrackPopupMenu returns them to ContextMenu, which passes
// them to Command, so they share the handlers of the buttons.
enum PopupCommand : int {
  kPopupAdd = 32808,
  kPopupHistoryHelp = 32809,
  kPopupDelete = 32811,
  kPopupNew = 32812,
  kPopupEdit = 32814,
  kPopupRegisteredHelp = 32815,
};

// Pairs of control id and help topic, ended by 0, 0. A label shares the topic of its list.
// ContextMenu and WM_HELP also use the table to decide whether a control has help at all.
const DWORD kHelpIds[] = {kHistoryLabel, 605, kHistoryList, 605, kAddButton, 607, kRegisteredLabel, 606,
                          kRegisteredList, 606, kDeleteButton, 608, kEditButton, 612, kNewButton, 614,
                          kSendButton, 609, kCloseButton, 610, kSettingsButton, 613, 0, 0};

const char16_t kSection[] = u"文字列ボックス";

// "%d,%d"; false when the text is not two numbers.
bool ParsePair(const std::u16string& text, int* a, int* b) {
  // The trailing %c catches leftovers: "300,200" converts two items and passes, "300,200x"
  // converts three and "300" one, and both fail. A failed call may already have written *a, so
  // callers must use the values only on success.
  const std::string s(text.begin(), text.end());
  char tail = 0;
  return std::sscanf(s.c_str(), "%d,%d%c", a, b, &tail) == 2;
}

// Writes the form ParsePair reads back, negative numbers included, as for a window on a monitor
// left of the primary one: "-1280,40".
std::u16string Pair(int a, int b) {
  const std::string s = std::to_string(a) + "," + std::to_string(b);
  return std::u16string(s.begin(), s.end());
}

// Both the file itself and its version entry must fit. The answer is kept in envValid_ and governs
// reading and writing alike, so a file that fails here is left untouched on closing.
bool IsValidEnvFile(const std::u16string& path) {
  return IsOvraEnvFile(path) && platform::GetProfileString(u"環境", u"Version", u"", path) == u"5.00";
}

RECT WindowRectOf(HWND hwnd) {
  RECT rc;
  GetWindowRect(hwnd, &rc);
  return rc;
}

}  // namespace

// The flag separates the two lists: the history allows several selected rows, the registered list
// a single current one. Both get the dialog so that they can report presses, drags and drops to
// it.
CStringBoxDlg::CStringBoxDlg(const SbWindowArgs& args)
    : args_(args), history_(true, this), registered_(false, this) {}

// popup_ belongs to no window, so it has to be destroyed here; DestroyMenu takes its submenu
// along.
CStringBoxDlg::~CStringBoxDlg() {
  if (popup_) DestroyMenu(popup_);
}

// ---- the module ------------------------------------------------------------------------------

bool CStringBoxDlg::GetDescriptor(HKL layout) {
  // Success needs both a return of 1 and a non-null pointer. On failure desc_ keeps its earlier
  // value, so callers must go by the result and not by desc_ being set.
  void* desc = nullptr;
  if (!args_.ime || args_.ime->Escape(layout, IMEESC_GETHISTORYDESC, &desc) != 1 || desc == nullptr) {
    return false;
  }
  desc_ = static_cast<STRINGBOXDESC*>(desc);
  return true;
}

// The layout to talk to for one send. Started with a layout, the dialog stays with it; started
// without, it asks for the current layout each time and fetches that layout's descriptor anew,
// because the user may have switched since. Needs args_.ime, which SendText checks first.
HKL CStringBoxDlg::TalkLayout() {
  if (!noLayout_) return layout_;
  const HKL current = args_.ime->CurrentLayout();
  if (!args_.ime->IsSuiteLayout(current)) return nullptr;
  return GetDescriptor(current) ? current : nullptr;
}

// Refills the history list from the module's ring. It also resets the remembered row to 0, so a
// caller that wants to keep the row must save it first, as Activated does. A missing ring or a
// version other than 1 leaves the list empty.
void CStringBoxDlg::ReadHistory() {
  rememberedHistory_ = 0;
  const DECISIONHIST* ring = DescriptorRing(desc_);
  if (ring == nullptr || ring->version != 1) {
    history_.Clear();
    return;
  }
  auto snapshot = std::make_unique<DECISIONHIST>();
  {
    // The mutex covers just the copy out of the shared ring. The list is built from the snapshot
    // after the lock is released, so the input method is not held up by list box work.
    CDecisionLock lock(SuiteNameW(kSnHistoryMutex));
    LinearizeDecisionRing(*ring, snapshot.get());
  }
  history_.Clear();
  for (const std::u16string& entry : BuildHistoryList(*snapshot)) history_.Append(entry);
}

// Sends the selected history rows or, when there are none, the current registered string. The
// empty last row does not count as a string: with three strings Count() is 4 and rows 0 to 2 can
// be sent.
void CStringBoxDlg::SendText() {
  if (!args_.ime) return;
  const HKL layout = TalkLayout();
  if (layout == nullptr) return;
  std::u16string text;
  const std::vector<int> historyRows = history_.SelectedRows();
  const int registeredRow = registered_.Current();
  if (!historyRows.empty()) {
    // SelectionText gives 1 for usable text, 0 when nothing is selected and a negative value when
    // the joined text is too long; here the last two both end the send silently.
    if (history_.SelectionText(&text) != 1) return;
  } else if (registeredRow >= 0 && registeredRow < registered_.Count() - 1) {
    text = registered_.Text(registeredRow);
  } else {
    return;
  }
  // The text must be in the descriptor before the escape, which carries no text of its own and
  // merely tells the module to fetch it.
  if (!PutHandOverText(desc_, text)) return;
  args_.ime->Escape(layout, IMEESC_SENDBOXTEXT, nullptr);
  if (!historyRows.empty()) {
    // Puts back the selection noted before the escape, and the buttons that go with it, so that
    // the same strings can be sent again at once.
    for (int row : historyRows) history_.Send(LB_SETSEL, TRUE, row);
    Enable(kAddButton, true);
  } else {
    registered_.Send(LB_SETCURSEL, WPARAM(registeredRow));
    Enable(kDeleteButton, true);
  }
  Enable(kSendButton, true);
}

// Switches the module's history recording on or off, and returns false with a beep when no suite
// layout or descriptor can be reached. Switching on enables just the label here; the list is
// enabled and filled by Activated at its next refresh.
bool CStringBoxDlg::SetHistoryMode(bool on) {
  HKL layout = layout_;
  if (noLayout_) {
    layout = args_.ime ? args_.ime->CurrentLayout() : nullptr;
    if (!args_.ime || !args_.ime->IsSuiteLayout(layout)) {
      MessageBeep(MB_OK);
      return false;
    }
  }
  if (!GetDescriptor(layout)) {
    MessageBeep(MB_OK);
    return false;
  }
  if (on) {
    Enable(kHistoryLabel, true);
  } else {
    history_.Clear();
    history_.RecomputeExtent();
    // The focus moves away before the history list is disabled, since a disabled window that holds
    // the focus would leave the keyboard dead. A count below 2 means that only the empty row is
    // there, and the close button takes the focus instead.
    SetFocus(registered_.Count() < 2 ? Item(kCloseButton) : registered_.Hwnd());
    Enable(kHistoryLabel, false);
    Enable(kHistoryList, false);
  }
  // The flag and both check marks change only when the module answers with a non-zero value, so
  // they show the mode it accepted.
  if (args_.ime->Escape(layout, IMEESC_SETHISTORYMODE, reinterpret_cast<void*>(uintptr_t(on ? 1 : 0))) != 0) {
    historyOff_ = !on;
    CheckMenuItem(GetSystemMenu(hwnd_, FALSE), kCmdHistoryOff, MF_BYCOMMAND | (historyOff_ ? MF_CHECKED : MF_UNCHECKED));
    settings_.Check(kCmdHistoryOff, historyOff_);
  }
  return true;
}

// Called when the application gains or loses activation. Leaving notes the current rows; coming
// back rereads the history if needed. The first call is skipped because OnInitDialog has just
// filled the lists.
void CStringBoxDlg::Activated(bool active) {
  if (firstActivation_) {
    firstActivation_ = false;
    return;
  }
  if (!active) {
    const int reg = registered_.Current();
    // No selection (-1) is remembered as row 0, so the later min and clamp start from a valid row.
    rememberedRegistered_ = reg < 0 ? 0 : reg;
    const int hist = history_.Current();
    rememberedHistory_ = hist < 0 ? 0 : hist;
    return;
  }
  if (!args_.ime) return;
  bool refresh = false;
  // Without a fixed layout the current one may be a different one each time, so the history is
  // reread whenever a descriptor is found, whatever the change flag says. With a fixed layout the
  // flag alone decides.
  if (noLayout_) {
    const HKL current = args_.ime->CurrentLayout();
    if (!args_.ime->IsSuiteLayout(current)) {
      history_.Clear();
      Enable(kHistoryList, false);
      return;
    }
    refresh = GetDescriptor(current);
  } else {
    refresh = desc_ != nullptr && desc_->historyChanged == 1;
  }
  if (refresh && !historyOff_) {
    Enable(kHistoryList, true);
    // ReadHistory resets the remembered row, hence the copy around it. Redrawing is off during the
    // refill so the list does not flicker, and needs the explicit invalidation afterwards.
    const int remembered = rememberedHistory_;
    SendMessageW(history_.Hwnd(), WM_SETREDRAW, FALSE, 0);
    ReadHistory();
    rememberedHistory_ = remembered;
    SendMessageW(history_.Hwnd(), WM_SETREDRAW, TRUE, 0);
    InvalidateRect(history_.Hwnd(), nullptr, TRUE);
    history_.RecomputeExtent();
    if (history_.Count() == 0) Enable(kHistoryList, false);
    if (registered_.Current() < 0 && history_.Count() > 0) {
      // The history may have become shorter: with row 7 remembered and 5 entries left, row 4 is
      // selected. This happens only when no registered row is current, to avoid two selections at
      // once.
      history_.SelectRow(std::min(rememberedHistory_, history_.Count() - 1));
      Enable(kSendButton, true);
      Enable(kAddButton, true);
      Enable(kDeleteButton, false);
      Enable(kEditButton, false);
    }
  }
  // Cleared even when the history is switched off and was not reread, so from here on the flag
  // stands for changes made after this activation.
  if (desc_) desc_->historyChanged = 0;
}

// ---- the lists -------------------------------------------------------------------------------

void CStringBoxDlg::HistoryFocused() {
  if (history_.SelectedRows().empty() && history_.Count() > 0) {
    history_.SelectRow(std::min(rememberedHistory_, history_.Count() - 1));
  }
  if (history_.Count() > 0) {
    Enable(kSendButton, true);
    Enable(kAddButton, true);
  }
  registered_.ClearSelection();
  Enable(kDeleteButton, false);
  Enable(kEditButton, false);
}

// The counterpart of HistoryFocused. The upper bound Count() - 2 keeps the choice off the empty
// row, and the emptiness test before it matters because std::clamp needs its bounds in order: with
// no strings the upper one would be -1.
void CStringBoxDlg::RegisteredFocused() {
  if (registered_.Current() < 0 && !RegisteredEmpty()) {
    registered_.SelectRow(std::clamp(rememberedRegistered_, 0, registered_.Count() - 2));
  }
  if (!RegisteredEmpty()) {
    Enable(kSendButton, true);
    Enable(kDeleteButton, true);
    Enable(kEditButton, true);
  }
  history_.ClearSelection();
  Enable(kAddButton, false);
}

// Pressing a button moves the focus to it before its click is handled. Losing the focus to a
// button that works on the selection must therefore keep the selection, or the click would find
// nothing to act on. A drag in progress keeps it too.
void CStringBoxDlg::HistoryLostFocus(HWND to) {
  if (history_.Dragging()) return;
  const bool keeps = to == Item(kAddButton) || to == Item(kSendButton) || to == Item(kHelpButton);
  if (keeps) return;
  history_.ClearSelection();
  Enable(kAddButton, false);
  // If the focus goes to the other list, that list's own focus handler sets the send button, so it
  // is left as it is.
  if (to != registered_.Hwnd()) Enable(kSendButton, false);
}

void CStringBoxDlg::RegisteredLostFocus(HWND to) {
  const bool keeps = to == Item(kDeleteButton) || to == Item(kSendButton) || to == Item(kEditButton) ||
                     to == Item(kHelpButton);
  if (keeps) return;
  registered_.ClearSelection();
  Enable(kDeleteButton, false);
  Enable(kEditButton, false);
  if (to != history_.Hwnd()) Enable(kSendButton, false);
}

void CStringBoxDlg::ListPressed(CStringListBox* list) {
  if (list == &history_) {
    HistoryFocused();
  } else {
    RegisteredFocused();
  }
}

// After a Ctrl click the selection may have become empty. The focus then leaves the send or add
// button before these are disabled; otherwise it would stay on a dead control.
void CStringBoxDlg::ListReleased(CStringListBox* list, bool controlApplied) {
  if (list == &history_ && controlApplied) {
    Enable(kSendButton, true);
    Enable(kAddButton, true);
  }
  if (list == &history_ && history_.SelectedRows().empty()) {
    const HWND focus = GetFocus();
    if (focus == Item(kSendButton) || focus == Item(kAddButton)) SetFocus(history_.Hwnd());
    Enable(kSendButton, false);
    Enable(kAddButton, false);
  }
}

void CStringBoxDlg::ListDoubleClicked(CStringListBox* list, int row) {
  list->SelectRow(row);
  SendText();
}

// While a Ctrl press is still undecided it may yet deselect the row, so the buttons stay unchanged
// for it; ListReleased settles them. The other list's selection is dropped in either case.
void CStringBoxDlg::DragBegun(CStringListBox* list, int row, bool controlPending) {
  if (!controlPending) Enable(kSendButton, true);
  if (list == &history_) {
    if (!controlPending) {
      Enable(kAddButton, true);
      Enable(kDeleteButton, false);
    }
    registered_.ClearSelection();
  } else {
    Enable(kAddButton, false);
    Enable(kDeleteButton, true);
    history_.ClearSelection();
  }
  (void)row;
}

// Common end of adding, dropping and creating: inserts the text, selects it and hands the focus to
// the registered list. The caller has already checked the limit, duplicates and the row. The list
// is enabled before SetFocus because it is disabled while it holds no strings, and a disabled
// window cannot take the focus.
void CStringBoxDlg::InsertRegistered(int row, const std::u16string& text) {
  if (GetFocus() == Item(kAddButton)) SetFocus(Item(kDeleteButton));
  history_.ClearSelection();
  Enable(kAddButton, false);
  Enable(kDeleteButton, true);
  Enable(kEditButton, true);
  Enable(kRegisteredList, true);
  registered_.Insert(row, text);
  registered_.SelectRow(row);
  SetFocus(registered_.Hwnd());
  registered_.Extent(text);
  registered_.RecomputeExtent();
  registered_.ScrollLeft();
  Enable(kSendButton, true);
}

// row is the position to insert before. A drop from the registered list moves the string; a drop
// from the history adds a new one after the same checks as AddFromHistory.
void CStringBoxDlg::Dropped(CStringListBox* from, int row) {
  if (from == &registered_) {
    const int source = registered_.Current();
    if (source < 0 || row == source || row < 0 || source >= registered_.Count() - 1) return;
    // Removing the source shifts the rows below it up by one. With A, B, C and the empty row,
    // dragging A to row 3 gives target 2 and the order B, C, A. The min keeps a drop below the
    // empty row in front of it, and a drop just under the source changes nothing.
    int target = row > source ? row - 1 : row;
    target = std::min(target, registered_.Count() - 2);
    if (target == source) return;
    const std::u16string text = registered_.Text(source);
    registered_.Remove(source);
    registered_.Insert(target, text);
    registered_.SelectRow(target);
    RegisteredFocused();
    return;
  }
  // The row is noted first because the warning box takes the focus, which can cost the list its
  // selection; after a refusal it is selected again.
  const int dragged = history_.Current();
  std::u16string text;
  UINT refusal = 0;
  if (registered_.Count() - 1 >= int(kMaxRegistered)) {
    if (history_.SelectedRows().empty()) return;
    refusal = IDS_SB_FULL;
  } else {
    const int got = history_.SelectionText(&text);
    if (got == 0) return;
    if (got < 0) {
      refusal = IDS_SB_TOO_LONG;
    } else if (registered_.Find(text) >= 0) {
      refusal = IDS_SB_EXISTS;
    }
  }
  if (refusal != 0) {
    SbWarn(hwnd_, refusal);
    if (dragged >= 0) history_.SelectRow(dragged);
    return;
  }
  // Count() - 1 is the empty row itself, so a drop beneath the last string is inserted before that
  // row and the row stays last.
  row = std::clamp(row, 0, registered_.Count() - 1);
  InsertRegistered(row, text);
  registered_.RebuildRows();
  registered_.SelectRow(row);
}

// Adds the selected history text at the top of the registered list. The limit is tested before the
// text is built, and an empty selection ends without a message even when the list is full.
void CStringBoxDlg::AddFromHistory() {
  if (registered_.Count() - 1 >= int(kMaxRegistered)) {
    if (!history_.SelectedRows().empty()) SbWarn(hwnd_, IDS_SB_FULL);
    return;
  }
  std::u16string text;
  const int got = history_.SelectionText(&text);
  if (got == 0) return;
  if (got < 0) {
    SbWarn(hwnd_, IDS_SB_TOO_LONG);
    return;
  }
  if (registered_.Find(text) >= 0) {
    SbWarn(hwnd_, IDS_SB_EXISTS);
    return;
  }
  InsertRegistered(0, text);
}

// Deletes the current string and keeps the selection near it. Deleting the last of three (row 2)
// leaves Count() at 3, so row 1 is selected next.
void CStringBoxDlg::DeleteRegistered() {
  const int row = registered_.Current();
  if (row < 0 || row >= registered_.Count() - 1) return;
  registered_.Remove(row);
  registered_.RecomputeExtent();
  if (RegisteredEmpty()) {
    if (history_.Count() > 0) {
      // The focus goes to a live control before the emptied list and its buttons are disabled. The
      // history list, when it has entries, sets the send button through its own focus handler.
      SetFocus(history_.Hwnd());
    } else {
      Enable(kSendButton, false);
      SetFocus(Item(kCloseButton));
    }
    Enable(kRegisteredList, false);
    Enable(kDeleteButton, false);
    Enable(kEditButton, false);
    return;
  }
  registered_.SelectRow(std::min(row, registered_.Count() - 2));
  SetFocus(registered_.Hwnd());
  RegisteredFocused();
}

// handOver_ carries the old text into the item dialog and the accepted text out. The dialog is
// modal and disables this window, so row still names the same string when it returns.
void CStringBoxDlg::EditRegistered() {
  const int row = registered_.Current();
  if (row < 0 || row >= registered_.Count() - 1) return;
  handOver_ = registered_.Text(row);
  CStringItemDlg dlg(CStringItemDlg::kEdit, row, args_.nt3Option ? nullptr : layout_, &registered_, &handOver_);
  if (dlg.DoModal(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_SB_ITEM), hwnd_) != IDOK) return;
  registered_.Replace(row, handOver_);
  registered_.SelectRow(row);
  registered_.RecomputeExtent();
  SetFocus(registered_.Hwnd());
}

// The limit is checked before the item dialog opens, so nobody types a string that cannot be
// stored. The duplicate check follows it, and an accepted string goes to the top.
void CStringBoxDlg::NewRegistered() {
  if (registered_.Count() - 1 >= int(kMaxRegistered)) {
    SbWarn(hwnd_, IDS_SB_FULL);
    return;
  }
  handOver_.clear();
  CStringItemDlg dlg(CStringItemDlg::kNew, -1, args_.nt3Option ? nullptr : layout_, &registered_, &handOver_);
  if (dlg.DoModal(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_SB_ITEM), hwnd_) != IDOK) return;
  if (registered_.Find(handOver_) >= 0) {
    SbWarn(hwnd_, IDS_SB_EXISTS);
    return;
  }
  InsertRegistered(0, handOver_);
}

void CStringBoxDlg::UpdateEmptyStates() {
  if (RegisteredEmpty()) Enable(kRegisteredList, false);
  if (history_.Count() == 0) Enable(kHistoryList, false);
}

// ---- views and layout ------------------------------------------------------------------------

void CStringBoxDlg::TickView() {
  HMENU sys = GetSystemMenu(hwnd_, FALSE);
  for (UINT c : {kCmdViewStandard, kCmdViewHistory, kCmdViewRegistered}) {
    const bool on = c == UINT(kCmdViewStandard + 16 * (view_ - 1));
    CheckMenuItem(sys, c, MF_BYCOMMAND | (on ? MF_CHECKED : MF_UNCHECKED));
    settings_.Check(c, on);
  }
}

// Changes between the two-list window and the single-list ones. Everything is first shown and
// enabled and then the unwanted part hidden, so each change starts from the same state whatever
// view came before.
void CStringBoxDlg::SetViewMode(int mode) {
  if (mode < kViewStandard || mode > kViewRegisteredOnly) return;
  if (mode == kViewStandard && view_ == kViewStandard) return;
  const int from = view_;
  for (int id : {kHistoryLabel, kHistoryList, kAddButton, kRegisteredLabel, kRegisteredList, kDeleteButton,
                 kEditButton, kNewButton, kSendButton, kCloseButton, kHelpButton, kSettingsButton}) {
    ShowWindow(Item(id), SW_SHOW);
  }
  Enable(kHistoryList, true);
  Enable(kRegisteredList, true);
  Enable(kCloseButton, true);
  Enable(kHelpButton, true);
  UpdateEmptyStates();
  RECT rc = WindowRectOf(hwnd_);
  const int width = rc.right - rc.left;
  // Set before any resizing, because SetWindowPos brings WM_SIZE and WM_GETMINMAXINFO, whose
  // handlers lay out and limit the window by view_.
  view_ = mode;
  if (mode == kViewStandard) {
    // Standard doubles the width that a single-list view halved: 402 becomes 201 and then 402
    // again. Going from one single-list view to the other keeps the width.
    SetWindowPos(hwnd_, nullptr, 0, 0, width * 2, rc.bottom - rc.top, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    if (from == kViewHistoryOnly) {
      if (history_.Count() > 0) {
        Enable(kAddButton, true);
      } else {
        SetFocus(RegisteredEmpty() ? Item(kCloseButton) : registered_.Hwnd());
      }
    } else if (from == kViewRegisteredOnly) {
      if (!RegisteredEmpty()) {
        Enable(kDeleteButton, true);
        Enable(kEditButton, true);
      } else {
        SetFocus(history_.Count() > 0 ? history_.Hwnd() : Item(kCloseButton));
      }
    }
  } else {
    if (from == kViewStandard) {
      SetWindowPos(hwnd_, nullptr, 0, 0, width / 2, rc.bottom - rc.top, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    for (int id : {kAddButton, kDeleteButton, kEditButton, kCloseButton, kHelpButton}) {
      Enable(id, false);
      ShowWindow(Item(id), SW_HIDE);
    }
    if (mode == kViewHistoryOnly) {
      ShowWindow(Item(kRegisteredLabel), SW_HIDE);
      ShowWindow(Item(kRegisteredList), SW_HIDE);
      Enable(kRegisteredList, false);
      ShowWindow(Item(kNewButton), SW_HIDE);
      SetFocus(history_.Hwnd());
    } else {
      ShowWindow(Item(kHistoryLabel), SW_HIDE);
      ShowWindow(Item(kHistoryList), SW_HIDE);
      Enable(kHistoryList, false);
      SetFocus(RegisteredEmpty() ? Item(kRegisteredLabel) : registered_.Hwnd());
    }
  }
  TickView();
  // The window may already be at the new minimum: lay out and repaint in any case.
  RECT now = WindowRectOf(hwnd_);
  // Halving can fall below the new view's minimum, so the width is raised to it here.
  const int minW = minimum_[view_].cx;
  if (now.right - now.left < minW) {
    SetWindowPos(hwnd_, nullptr, 0, 0, minW, now.bottom - now.top, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  Layout();
  InvalidateRect(hwnd_, nullptr, TRUE);
}

// Places the controls for the current view from the client size. Until MeasureMinimum has set
// buttonW_ it does nothing, since WM_SIZE can arrive while the dialog is still being set up.
void CStringBoxDlg::Layout() {
  if (buttonW_ == 0) return;
  RECT client;
  GetClientRect(hwnd_, &client);
  const int W = client.right, H = client.bottom;
  const int w = buttonW_, h = buttonH_;
  auto place = [&](int id, int x, int y, int cx, int cy) {
    // A very small window makes the computed sizes negative; they are held at 0.
    SetWindowPos(Item(id), nullptr, x, y, std::max(cx, 0), std::max(cy, 0), SWP_NOZORDER | SWP_NOACTIVATE);
  };
  const RECT label = [&] {
    RECT r;
    GetWindowRect(Item(kHistoryLabel), &r);
    return r;
  }();
  const int labelH = label.bottom - label.top;
  // 設定 stands 15 below the caption; the labels stand under it, so that a narrow column's
  // label is never covered by the button.
  const int settingsY = 15;
  const int labelY = settingsY + h + 4;
  const int listTop = labelY + labelH + 10;
  const int listBottom = H - (h + 30);
  place(kSettingsButton, W - 15 - w, settingsY, w, h);
  if (view_ == kViewStandard) {
    // Two equal columns around the button column. With W = 400 and w = 80 each list is 130 wide,
    // the buttons start at 160 and the right list at 255. The right width is taken from the
    // remaining space, so an odd pixel goes there.
    const int listW = (W - 15 - 15 - w - 15 - 15) / 2;
    const int midX = 15 + listW + 15;
    const int regX = midX + w + 15;
    place(kHistoryLabel, 15, labelY, listW, labelH);
    place(kHistoryList, 15, listTop, listW, listBottom - listTop);
    place(kRegisteredLabel, regX, labelY, W - 15 - regX, labelH);
    place(kRegisteredList, regX, listTop, W - 15 - regX, listBottom - listTop);
    place(kAddButton, midX, listTop, w, h);
    place(kDeleteButton, midX, listTop + h + 15, w, h);
    place(kEditButton, midX, listTop + 2 * h + 30, w, h);
    place(kNewButton, midX, listTop + 2 * h + 90, w, h);
    const int rowY = H - 15 - h;
    place(kHelpButton, W - 15 - w, rowY, w, h);
    place(kCloseButton, W - 15 - w - 15 - w, rowY, w, h);
    place(kSendButton, W - 15 - 3 * w - 30, rowY, w, h);
  } else {
    const int labelId = view_ == kViewHistoryOnly ? kHistoryLabel : kRegisteredLabel;
    const int listId = view_ == kViewHistoryOnly ? kHistoryList : kRegisteredList;
    place(labelId, 10, labelY, W - 20, labelH);
    place(listId, 10, listTop, W - 20, listBottom - listTop);
    const int rowY = H - 15 - h;
    place(kSendButton, W - 10 - w, rowY, w, h);
    if (view_ == kViewRegisteredOnly) place(kNewButton, W - 10 - w - 10 - w, rowY, w, h);
  }
  InvalidateRect(hwnd_, nullptr, TRUE);
}

// Takes the button size from the template and works out the smallest window for each view. It must
// run before LoadSettings, which compares the saved size with these minimums.
void CStringBoxDlg::MeasureMinimum() {
  RECT button = WindowRectOf(Item(kNewButton));
  buttonW_ = button.right - button.left;
  buttonH_ = button.bottom - button.top;
  const int frameW = GetSystemMetrics(SM_CXSIZEFRAME);
  const int frameH = GetSystemMetrics(SM_CYSIZEFRAME);
  // The history label's text width with the dialog's font.
  HDC dc = GetDC(hwnd_);
  // The device context starts with the system font, so the dialog's font is selected for the
  // measurement and the old one put back before the release.
  HGDIOBJ old = SelectObject(dc, HFONT(SendMessageW(hwnd_, WM_GETFONT, 0, 0)));
  const std::wstring label = ItemText(kHistoryLabel);
  SIZE text = {};
  GetTextExtentPoint32W(dc, label.c_str(), int(label.size()), &text);
  SelectObject(dc, old);
  ReleaseDC(hwnd_, dc);
  // The height: the standard layout's 文字列登録 button must stay above the bottom row.
  Layout();
  const RECT window = WindowRectOf(hwnd_);
  // The button's place depends on the label and button heights but not on the window height, so
  // this measurement holds whatever size the window has now.
  const int newBottom = WindowRectOf(Item(kNewButton)).bottom - window.top;
  const int height = frameH + buttonH_ + newBottom + 40;
  // With buttons 80 wide and a frame of 4 this gives 240 + 8 + 80 = 328 for the standard view. The
  // registered-only view needs two buttons and three gaps of 10; the history-only view needs its
  // label's text.
  minimum_[kViewStandard] = {3 * buttonW_ + 2 * frameW + 80, height};
  minimum_[kViewRegisteredOnly] = {2 * buttonW_ + frameW + 30, height};
  minimum_[kViewHistoryOnly] = {int(text.cx) + frameW + 30, height};
}

// ---- menus -----------------------------------------------------------------------------------

void CStringBoxDlg::BuildMenus() {
  HMENU sys = GetSystemMenu(hwnd_, FALSE);
  // GetSystemMenu with FALSE gives this window's own copy, so the changes stay with this dialog.
  // The separator above Close is removed too; the loop starts at 1 because it looks at the item
  // before.
  for (UINT c : {UINT(SC_RESTORE), UINT(SC_MINIMIZE), UINT(SC_MAXIMIZE)}) DeleteMenu(sys, c, MF_BYCOMMAND);
  const int n = GetMenuItemCount(sys);
  for (int i = 1; i < n; ++i) {
    if (GetMenuItemID(sys, i) == SC_CLOSE) {
      MENUITEMINFOW info = {sizeof info, MIIM_FTYPE};
      if (GetMenuItemInfoW(sys, UINT(i - 1), TRUE, &info) && (info.fType & MFT_SEPARATOR)) {
        DeleteMenu(sys, UINT(i - 1), MF_BYPOSITION);
      }
      break;
    }
  }
  // Makes a new submenu at each call: a menu destroys its submenus with itself, so the system menu
  // and popup_ must not share one.
  auto windowMenu = [] {
    HMENU m = CreatePopupMenu();
    AppendMenuW(m, MF_STRING, kCmdViewStandard, LoadText(IDS_SB_MENU_STANDARD).c_str());
    AppendMenuW(m, MF_STRING, kCmdViewHistory, LoadText(IDS_SB_MENU_HISTORY_ONLY).c_str());
    AppendMenuW(m, MF_STRING, kCmdViewRegistered, LoadText(IDS_SB_MENU_REGISTERED_ONLY).c_str());
    return m;
  };
  AppendMenuW(sys, MF_SEPARATOR, 0, nullptr);
  AppendMenuW(sys, MF_STRING, kCmdTopmost, LoadText(IDS_SB_MENU_TOPMOST).c_str());
  sysWindowMenu_ = windowMenu();
  AppendMenuW(sys, MF_POPUP, UINT_PTR(sysWindowMenu_), LoadText(IDS_SB_MENU_WINDOW).c_str());
  AppendMenuW(sys, MF_SEPARATOR, 0, nullptr);
  AppendMenuW(sys, MF_STRING, kCmdNewString, LoadText(IDS_SB_MENU_NEW).c_str());
  AppendMenuW(sys, MF_STRING, kCmdHistoryOff, LoadText(IDS_SB_MENU_HISTORY_OFF).c_str());
  AppendMenuW(sys, MF_SEPARATOR, 0, nullptr);
  AppendMenuW(sys, MF_STRING, kCmdVersion, LoadText(IDS_SB_MENU_VERSION).c_str());

  popup_ = CreatePopupMenu();
  AppendMenuW(popup_, MF_STRING, kCmdTopmost, LoadText(IDS_SB_MENU_TOPMOST).c_str());
  AppendMenuW(popup_, MF_POPUP, UINT_PTR(windowMenu()), LoadText(IDS_SB_MENU_WINDOW).c_str());
  AppendMenuW(popup_, MF_STRING, kCmdHistoryOff, LoadText(IDS_SB_MENU_HISTORY_OFF).c_str());
  // The settings button gets its menu before TickView, which sets the marks through the button.
  settings_.SetMenu(popup_);
  TickView();
}

void CStringBoxDlg::ToggleTopmost() {
  topmost_ = !topmost_;
  CheckMenuItem(GetSystemMenu(hwnd_, FALSE), kCmdTopmost, MF_BYCOMMAND | (topmost_ ? MF_CHECKED : MF_UNCHECKED));
  settings_.Check(kCmdTopmost, topmost_);
  SetWindowPos(hwnd_, topmost_ ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

// Passes the control's topic and the whole table, so the same request serves a popup text and the
// help context menu.
void CStringBoxDlg::ShowHelpFor(int controlId, wui::HelpKind kind) {
  wui::HelpRequest request;
  request.kind = kind;
  request.path = args_.helpPath;
  request.window = Item(controlId);
  request.context = wui::HelpIdOf(kHelpIds, controlId);
  request.pairs = kHelpIds;
  wui::ShowHelp(request);
}

void CStringBoxDlg::ContextMenu(HWND target, POINT at) {
  // Position (-1, -1) means the menu was called by the keyboard; it then opens 10 pixels inside
  // the target window.
  if (at.x == -1 && at.y == -1) {
    RECT rc = WindowRectOf(target);
    at = {rc.left + 10, rc.top + 10};
  }
  if (target == history_.Hwnd() || target == registered_.Hwnd()) {
    HMENU menu = CreatePopupMenu();
    if (target == history_.Hwnd()) {
      AppendMenuW(menu, MF_STRING | (Enabled(kAddButton) ? 0 : MF_GRAYED), kPopupAdd, LoadText(IDS_SB_POPUP_ADD).c_str());
      AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
      AppendMenuW(menu, MF_STRING, kPopupHistoryHelp, LoadText(IDS_SB_POPUP_HELP).c_str());
    } else {
      // Edit and delete need a current string, so they are grey unless the registered list has the
      // focus and holds strings.
      const UINT grey = GetFocus() == registered_.Hwnd() && !RegisteredEmpty() ? 0 : MF_GRAYED;
      AppendMenuW(menu, MF_STRING | grey, kPopupEdit, LoadText(IDS_SB_POPUP_EDIT).c_str());
      AppendMenuW(menu, MF_STRING | grey, kPopupDelete, LoadText(IDS_SB_POPUP_DELETE).c_str());
      AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
      AppendMenuW(menu, MF_STRING, kPopupNew, LoadText(IDS_SB_POPUP_NEW).c_str());
      AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
      AppendMenuW(menu, MF_STRING, kPopupRegisteredHelp, LoadText(IDS_SB_POPUP_HELP).c_str());
    }
    // TPM_RETURNCMD returns the choice instead of posting it, with 0 for none. The menu can thus
    // be destroyed before the command runs, which may open a modal dialog.
    const UINT command = UINT(TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON, at.x, at.y, 0, hwnd_, nullptr));
    DestroyMenu(menu);
    if (command) Command(command);
    return;
  }
  if (target != hwnd_ && GetParent(target) == hwnd_ && wui::HelpIdOf(kHelpIds, GetDlgCtrlID(target)) != 0) {
    ShowHelpFor(GetDlgCtrlID(target), wui::HelpKind::kContextMenu);
    return;
  }
  const UINT command = UINT(TrackPopupMenu(GetSystemMenu(hwnd_, FALSE), TPM_RETURNCMD | TPM_RIGHTBUTTON, at.x, at.y,
                                           0, hwnd_, nullptr));
  // Sent back as WM_SYSCOMMAND so that the system's own entries, such as Close, work as well as
  // the added ones.
  if (command) SendMessageW(hwnd_, WM_SYSCOMMAND, command, 0);
}

// ---- settings --------------------------------------------------------------------------------

void CStringBoxDlg::LoadSettings() {
  SetWindowPos(hwnd_, nullptr, 0, 0, 402, 300, SWP_NOZORDER | SWP_NOACTIVATE);
  if (!envValid_) return;
  const std::u16string& env = args_.envPath;
  const std::u16string state = platform::GetProfileString(kSection, u"ウィンドウ状態", u"", env);
  if (!state.empty()) {
    // The view comes before the size: SetViewMode halves the window and selects the minimum, while
    // the saved size is already that of the narrow window and must not be halved again.
    if (state == u"確定履歴のみ表示") SetViewMode(kViewHistoryOnly);
    if (state == u"登録一覧のみ表示") SetViewMode(kViewRegisteredOnly);
    int x = 0, y = 0, cx = 0, cy = 0;
    if (ParsePair(platform::GetProfileString(kSection, u"ウィンドウ位置", u"", env), &x, &y)) {
      RECT now = WindowRectOf(hwnd_);
      cx = now.right - now.left;
      cy = now.bottom - now.top;
      int w = 0, h = 0;
      if (ParsePair(platform::GetProfileString(kSection, u"ウィンドウサイズ", u"", env), &w, &h)) {
        // A saved size of "300,200" against a minimum of 328 by 250 becomes 328 by 250.
        // FitToMonitor then adjusts the rectangle, as the monitor it was saved on may be gone.
        cx = std::max<int>(w, minimum_[view_].cx);
        cy = std::max<int>(h, minimum_[view_].cy);
      }
      ScreenRect r = {x, y, x + cx, y + cy};
      FitToMonitor(ProcessMonitors(), &r);
      SetWindowPos(hwnd_, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
    }
  }
  // This is a toggle, not a setter: it relies on the window not being topmost yet.
  if (platform::GetProfileString(kSection, u"最前面表示", u"", env) == u"する") ToggleTopmost();
  if (platform::GetProfileString(kSection, u"確定履歴", u"", env) == u"OFF") SetHistoryMode(false);
  // Read here but not written by SaveSettings, so closing the window leaves the entry as it stands
  // in the file.
  deleteKey_ = platform::GetProfileString(kSection, u"DELキーで削除", u"", env) == u"する";
}

void CStringBoxDlg::SaveSettings() {
  if (!envValid_) return;
  const std::u16string& env = args_.envPath;
  const char16_t* state = view_ == kViewHistoryOnly ? u"確定履歴のみ表示"
                          : view_ == kViewRegisteredOnly ? u"登録一覧のみ表示" : u"標準";
  const RECT rc = WindowRectOf(hwnd_);
  platform::WriteProfileString(kSection, u"ウィンドウ状態", state, env);
  platform::WriteProfileString(kSection, u"ウィンドウ位置", Pair(rc.left, rc.top).c_str(), env);
  platform::WriteProfileString(kSection, u"ウィンドウサイズ", Pair(rc.right - rc.left, rc.bottom - rc.top).c_str(), env);
  platform::WriteProfileString(kSection, u"最前面表示", topmost_ ? u"する" : u"しない", env);
  platform::WriteProfileString(kSection, u"確定履歴", historyOff_ ? u"OFF" : u"ON", env);
}

// The empty last row is part of the list but not of the data, so it is taken off the copy before
// saving. The settings need the window's rectangle and are therefore written before End.
void CStringBoxDlg::SaveAndClose() {
  std::vector<std::u16string> strings(registered_.Items().begin(), registered_.Items().end());
  if (!strings.empty() && strings.back().empty()) strings.pop_back();
  SaveRegisteredStrings(args_.registeredPath, strings);
  SaveSettings();
  End(IDCANCEL);
}

// ---- messages --------------------------------------------------------------------------------

BOOL CStringBoxDlg::OnInitDialog() {
  layout_ = args_.layout;
  noLayout_ = layout_ == nullptr;
  if (!noLayout_ && !args_.nt3Option && args_.ime) args_.ime->Activate(layout_);
  const bool haveDesc = !noLayout_ && GetDescriptor(layout_);

  history_.SubclassDlgItem(kHistoryList, hwnd_);
  registered_.SubclassDlgItem(kRegisteredList, hwnd_);
  settings_.SubclassDlgItem(kSettingsButton, hwnd_);
  BuildMenus();
  HICON big = HICON(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDI_SB_ICON), IMAGE_ICON, 32, 32, 0));
  HICON small = HICON(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDI_SB_ICON), IMAGE_ICON, 16, 16, 0));
  SendMessageW(hwnd_, WM_SETICON, ICON_BIG, LPARAM(big));
  SendMessageW(hwnd_, WM_SETICON, ICON_SMALL, LPARAM(small));

  envValid_ = IsValidEnvFile(args_.envPath);
  history_.MeasureRows();
  registered_.MeasureRows();
  if (haveDesc) ReadHistory();
  // The list now matches the ring, so the next activation rereads it only if the module sets the
  // flag again.
  if (desc_) desc_->historyChanged = 0;
  for (const std::u16string& s : LoadRegisteredStrings(args_.registeredPath)) registered_.Append(s);
  // The empty extra row gives a drop below the last string a row to land on; the row arithmetic
  // throughout counts on it being last.
  registered_.Append(u"");
  history_.RecomputeExtent();
  registered_.RecomputeExtent();

  MeasureMinimum();
  for (int id : {kSendButton, kAddButton, kDeleteButton, kEditButton}) Enable(id, false);
  if (RegisteredEmpty()) Enable(kRegisteredList, false);
  BOOL systemFocus = TRUE;
  if (history_.Count() == 0) {
    Enable(kHistoryList, false);
  } else {
    SetFocus(history_.Hwnd());
    // FALSE tells the dialog manager that the focus has been set here; TRUE lets it choose the
    // first control.
    systemFocus = FALSE;
  }
  LoadSettings();
  SetWindowLongPtrW(hwnd_, GWL_EXSTYLE, GetWindowLongPtrW(hwnd_, GWL_EXSTYLE) | WS_EX_CONTEXTHELP);
  // A changed extended style shows in the frame only after SWP_FRAMECHANGED.
  SetWindowPos(hwnd_, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED | SWP_NOACTIVATE);
  Layout();
  return systemFocus;
}

// Single dispatcher for buttons, menus and accelerators. The result says whether the id was known,
// which WM_SYSCOMMAND uses to leave foreign commands to the system.
bool CStringBoxDlg::Command(UINT id) {
  switch (id) {
    case kCmdVersion: {
      wui::CWuiDialog version;
      version.DoModal(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_SB_VERSION), hwnd_);
      return true;
    }
    case kCmdViewStandard:
    case kCmdViewHistory:
    case kCmdViewRegistered:
      // Reverse of the sum in TickView: an id of 32 gives mode 1 and one of 48 gives mode 2.
      SetViewMode(int(id / 16) - 1);
      return true;
    case kCmdTopmost:
      ToggleTopmost();
      return true;
    case kCmdNewString:
    case kNewButton:
    case kPopupNew:
      NewRegistered();
      return true;
    case kCmdHistoryOff:
      // Passing the off flag as the wanted on state makes this a toggle: when the history is off,
      // it is switched on.
      SetHistoryMode(historyOff_);
      return true;
    case kAddButton:
    case 32791:
    case 32805:
    case kPopupAdd:
      AddFromHistory();
      return true;
    case kDeleteButton:
    case 32803:
    case kPopupDelete:
      DeleteRegistered();
      return true;
    case kEditButton:
    case 32804:
    case kPopupEdit:
      EditRegistered();
      return true;
    case kSendButton:
    case 32800:
      SendText();
      return true;
    case kCloseButton:
    case 32792:
    case IDCANCEL:
      SaveAndClose();
      return true;
    case IDOK:
      return true;  // Enter alone does not close the window
    case kHelpButton: {
      wui::HelpRequest request;
      request.kind = wui::HelpKind::kTopic;
      request.path = args_.helpPath;
      request.context = 1;
      request.window = hwnd_;
      wui::ShowHelp(request);
      return true;
    }
    case kPopupHistoryHelp:
      ShowHelpFor(kHistoryList, wui::HelpKind::kPopup);
      return true;
    case kPopupRegisteredHelp:
      ShowHelpFor(kRegisteredList, wui::HelpKind::kPopup);
      return true;
    default:
      return false;
  }
}

// Handles list notifications itself and leaves the rest to Command. LBN_KILLFOCUS does not say
// where the focus went, so the list object is asked. Menu and accelerator commands come without a
// control and pass whatever their code.
bool CStringBoxDlg::OnCommand(int id, int code, HWND control) {
  if (id == kHistoryList || id == kRegisteredList) {
    const bool history = id == kHistoryList;
    if (code == LBN_SETFOCUS || code == LBN_SELCHANGE) {
      history ? HistoryFocused() : RegisteredFocused();
    } else if (code == LBN_KILLFOCUS) {
      history ? HistoryLostFocus(history_.LostFocusTo()) : RegisteredLostFocus(registered_.LostFocusTo());
    }
    return true;
  }
  if (control != nullptr && code != BN_CLICKED) return false;
  return Command(UINT(id));
}

// Keeps the arrow and paging keys off the empty last row. True swallows the key; false lets the
// list box move by itself.
bool CStringBoxDlg::RegisteredKey(WPARAM vk) {
  const int n = registered_.Count();
  const int last = n - 2;  // the last real string
  const int current = registered_.Current();
  auto selectLast = [&] {
    if (last < 0) return;
    registered_.SelectRow(last);
    registered_.Send(LB_SETTOPINDEX, WPARAM(std::max(0, n - 1)));
    RegisteredFocused();
  };
  switch (vk) {
    case VK_UP:
      return n < 2;
    case VK_END:
      selectLast();
      return true;
    case VK_RIGHT: {
      RECT rc;
      GetClientRect(registered_.Hwnd(), &rc);
      // If the text is wider than the list, Right scrolls sideways as usual; otherwise the list
      // box would move down a row, so it is checked like Down.
      if (registered_.ExtentValue() > rc.right) return false;
      [[fallthrough]];
    }
    case VK_DOWN:
      // With three strings last is 2: from row 2 the key is swallowed, from row 1 it goes to the
      // list box.
      if (current + 1 >= last + 1) {
        selectLast();
        return true;
      }
      return false;
    case VK_NEXT: {
      RECT rc;
      GetClientRect(registered_.Hwnd(), &rc);
      const int rowH = std::max(1, int(registered_.Send(LB_GETITEMHEIGHT, 0)));
      // One page is the number of visible rows less one: height 200 and rows of 16 give 11. From
      // row 3 with last = 12 that would reach 14, so the last string is selected instead. The max
      // calls prevent a division by zero and a page of nothing.
      const int page = std::max(1, int(rc.bottom / rowH) - 1);
      if (current + page >= last + 1) {
        selectLast();
        return true;
      }
      return false;
    }
    default:
      return false;
  }
}

// Sees keys before the dialog manager does; true ends their handling. Return in a list must be
// caught here to send, because Command ignores IDOK. Space is swallowed, as it would change the
// list box selection.
bool CStringBoxDlg::PreTranslateMessage(MSG* msg) {
  if (msg->message == WM_SYSKEYDOWN && msg->wParam == 'R' && view_ == kViewHistoryOnly) return true;
  if (msg->message != WM_KEYDOWN) return false;
  const bool inHistory = msg->hwnd == history_.Hwnd();
  const bool inRegistered = msg->hwnd == registered_.Hwnd();
  if (!inHistory && !inRegistered) return false;
  switch (msg->wParam) {
    case VK_SPACE:
      return true;
    case VK_RETURN:
      SendText();
      return true;
    case VK_DELETE:
      // Delete works only in the registered list, with the setting on and the button enabled, so
      // it follows the same state as the button.
      if (inRegistered && deleteKey_ && Enabled(kDeleteButton)) {
        DeleteRegistered();
        return true;
      }
      return false;
    default:
      return inRegistered && RegisteredKey(msg->wParam);
  }
}

INT_PTR CStringBoxDlg::OnMessage(UINT msg, WPARAM wp, LPARAM lp, bool* handled) {
  switch (msg) {
    case WM_GETMINMAXINFO: {
      auto* info = reinterpret_cast<MINMAXINFO*>(lp);
      // The minimums are 0 until MeasureMinimum has run; until then the system's limits stay.
      if (minimum_[view_].cx > 0) {
        info->ptMinTrackSize.x = minimum_[view_].cx;
        info->ptMinTrackSize.y = minimum_[view_].cy;
      }
      *handled = true;
      return 0;
    }
    case WM_SIZE:
      // Left unhandled on purpose of the return path: handled stays as it was and default
      // processing still follows.
      Layout();
      return 0;
    case WM_MEASUREITEM: {
      // Sent while the template is made, before the lists have objects: the font's height for
      // now, the text library's once they do.
      auto* mi = reinterpret_cast<MEASUREITEMSTRUCT*>(lp);
      mi->itemHeight = UINT(std::max(12, dicutil::nUtGetFontHeight(hwnd_)));
      *handled = true;
      return TRUE;
    }
    case WM_ACTIVATEAPP:
      Activated(wp != FALSE);
      return 0;
    case WM_SYSCOMMAND: {
      // The system uses the low four bits of the command itself, so they are masked off; the
      // dialog's own ids therefore have to be multiples of 16. Other commands go on to default
      // handling.
      const UINT command = UINT(wp & 0xFFF0);
      if (command >= kCmdVersion && command <= kCmdHistoryOff && Command(command)) {
        *handled = true;
        return 0;
      }
      return 0;
    }
    case WM_CONTEXTMENU:
      // The signed macros matter: coordinates can be negative on a second monitor, and -1 marks
      // the keyboard.
      ContextMenu(reinterpret_cast<HWND>(wp), {GET_X_LPARAM(lp), GET_Y_LPARAM(lp)});
      *handled = true;
      return TRUE;
    case WM_HELP: {
      const auto* info = reinterpret_cast<const HELPINFO*>(lp);
      if (info->iContextType == HELPINFO_WINDOW && wui::HelpIdOf(kHelpIds, info->iCtrlId) != 0) {
        ShowHelpFor(info->iCtrlId, wui::HelpKind::kPopup);
      }
      *handled = true;
      return TRUE;
    }
    case WM_CLOSE:
      SaveAndClose();
      *handled = true;
      return 0;
    case WM_DESTROY:
      if (sysWindowMenu_) sysWindowMenu_ = nullptr;  // destroyed with the system menu
      return 0;
    default:
      return 0;
  }
}

}  // namespace ovra::sbox
