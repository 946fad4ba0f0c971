// The palette page on its tab of the settings dialog, with a recording stand-in of the running
// module and of its live settings, and a settings file of its own: what it loads and shows, the
// preview's scroll range, adding with its warnings, selecting and dragging with the mouse, the
// gradation question on a display of few colours, what OK writes and sends, and whether every
// caption fits. Pictures of the page in both sizes and of its message boxes.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>
#undef WriteProfileString
#undef GetProfileString

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/win32/tests/dialog_layout.h"
#include "common/win32/tests/window_picture.h"
#include "platform/profile.h"
#include "platform/tests/temp_dir.h"
#include "tools/settings/prop_globals.h"
#include "tools/settings/tests/recording_live.h"
#include "tools/settings/win32/palette_page.h"
#include "tools/settings/win32/prop_main.h"
#include "tools/settings/win32/prop_shared.h"
#include "tools/settings/win32/tests/quiet_module.h"

namespace ovra::settings {
namespace {

HINSTANCE Module() { return GetModuleHandleW(nullptr); }
// Adds the folder and the .bmp ending itself, so callers pass a bare name such as
// "settings_palette".
std::wstring Shot(const wchar_t* name) { return std::wstring(OVRA_SCREENSHOT_DIR) + L"\\" + name + L".bmp"; }

const char16_t kSection[] = u"ＯＶＲＡパレット";

using FakeModule = fixtures::QuietModule;

// Joins the codes of list rows 0 to n-1 with commas, in the form the ボタン列 key takes. Because the
// rows run in order, button i of a bar loaded from it shows list row i, which several tests below
// rely on. The digits are plain ASCII, so widening them char by char is enough.
std::u16string CodesText(int n) {
  std::u16string text;
  for (int row = 0; row < n; ++row) {
    if (row > 0) text += u',';
    const std::string d = std::to_string(PaletteFuncCode(row));
    text += std::u16string(d.begin(), d.end());
  }
  return text;
}

// Translates the stored rows back into function codes, so that an expected bar can be written just
// as the file spells it.
std::vector<int> Codes(const PALETTESETTINGS& s) {
  std::vector<int> codes;
  for (int i = 0; i < s.count; ++i) codes.push_back(PaletteFuncCode(s.buttons[i].row));
  return codes;
}

// The message box being waited for.
struct BoxVisit {
  // The window the box must belong to; BoxTick searches by this owner, so a box opened for another
  // window is not the one looked for.
  HWND owner;
  const wchar_t* picture;
  // Command id posted to the box, such as IDOK or IDNO; it decides what the code that opened the
  // box gets as its answer.
  int button;
  std::wstring text;
  // Set at the first sighting, so that ticks arriving while the box is still being pictured or
  // closed do nothing.
  bool found;
};
// A timer procedure gets no pointer of the caller's, so the visit is handed over here. Null while
// no WithBox call is running.
BoxVisit* g_box = nullptr;

// Looks from a timer that the box's own loop serves, so that its picture is taken by the
// thread that paints it.
void CALLBACK BoxTick(HWND, UINT, UINT_PTR, DWORD) {
  BoxVisit* v = g_box;
  if (v == nullptr || v->found) return;
  HWND box = test::FindOwnedDialog(GetCurrentThreadId(), v->owner);
  // The box is not up yet; the timer keeps running and the next tick looks again.
  if (box == nullptr) return;
  // Set before the picture is taken, so a tick served in the meantime cannot handle the same box
  // twice.
  v->found = true;
  wchar_t buffer[512] = L"";
  GetDlgItemTextW(box, 0xFFFF, buffer, 512);
  v->text = buffer;
  if (v->picture != nullptr) {
    test::WaitUntilPainted(box);
    test::SaveWindowPicture(box, Shot(v->picture));
  }
  // Posted rather than sent, so this callback returns to the box's own loop before the box starts
  // to close.
  PostMessageW(box, WM_COMMAND, v->button, 0);
}

// Runs show(), which opens a message box on this thread; its text is kept (and its picture
// when a name is given) and `button` pressed. Empty text when no box came.
std::wstring WithBox(HWND owner, const wchar_t* picture, int button, const std::function<void()>& show) {
  // The visit lives on this stack frame and g_box points at it only until show() returns. Saving
  // the outer visit lets calls nest.
  BoxVisit visit{owner, picture, button, L"", false};
  BoxVisit* outer = g_box;
  g_box = &visit;
  // Without a window the id argument is ignored, and only the returned id can stop the timer.
  // Windows raises intervals under 10 ms to 10 ms.
  const UINT_PTR timer = SetTimer(nullptr, 0, 5, BoxTick);
  show();
  KillTimer(nullptr, timer);
  // KillTimer leaves a WM_TIMER already queued in place; with g_box put back, such a late tick
  // cannot reach the finished visit.
  g_box = outer;
  return visit.text;
}

class PalettePageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The globals outlive a test, so whatever the previous one left in them is overwritten first.
    PropGlobals() = PROPGLOBALS();
    SetPropInstance(Module());
    SetPropLive(&live_, nullptr);
    INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_TAB_CLASSES | ICC_LISTVIEW_CLASSES | ICC_UPDOWN_CLASS};
    InitCommonControlsEx(&icc);
    file_ = dir_.File("OVRA13W.INI");
    platform::ProfileDocument doc;
    // Only the identity keys are written. The palette section stays missing until a test calls
    // Put, so a bare Open() shows the defaults.
    doc.SetString(u"環境", u"IDCode", u"OVRA13");
    doc.SetString(u"環境", u"Version", u"5.00");
    ASSERT_TRUE(platform::Ok(doc.Save(file_)));
  }
  void TearDown() override {
    // Tests that reopen the dialog destroy its window themselves, hence the second check. The
    // window goes while live_ is still registered.
    if (dlg_ != nullptr && dlg_->Hwnd() != nullptr) DestroyWindow(dlg_->Hwnd());
    // live_ is a member and ends with the fixture; the global must not keep pointing at it.
    SetPropLive(nullptr, nullptr);
  }
  // Takes effect at the next Open(), which is when the page loads the file. In a loop, keys not
  // put again keep the value of the round before.
  void Put(const char16_t* key, const std::u16string& value) {
    ASSERT_TRUE(platform::Ok(platform::WriteProfileString(kSection, key, value.c_str(), file_)));
  }
  std::u16string Get(const char16_t* key) {
    // A missing key comes back as "?", so it cannot be mistaken for a key stored with an empty
    // value.
    return platform::GetProfileString(kSection, key, u"?", file_);
  }
  // The settings dialog modeless on the palette tab; the other tabs hold placeholders.
  HWND Open(int depth = 32) {
    PropGlobals().currentFile = file_;
    CPropMainDlg::Pages pages;
    // Slot 3 gets a placeholder too, which the palette page replaces below.
    for (int i = 0; i < kPageCount; ++i) {
      pages[i] = std::make_unique<CPlaceholderPage>(kPaletteTemplate);
    }
    auto page = std::make_unique<CPalettePage>();
    // The plain pointer is taken before the move; afterwards the page is reached through it while
    // the dialog's page array owns the object.
    page_ = page.get();
    // The depth is captured by value, because the function is called long after Open() has
    // returned.
    page_->SetDisplayDepthForTesting([depth] { return depth; });
    pages[3] = std::move(page);
    // The new dialog is built before the old one is released by the assignment. Tests that open
    // again destroy the old window first.
    dlg_ = std::make_unique<CPropMainDlg>(module_, std::move(pages));
    dlg_->SetStart(3, 0);
    HWND h = dlg_->Create(Module(), MAKEINTRESOURCEW(kMainTemplate), nullptr);
    EXPECT_NE(h, nullptr);
    // Set a second time so that the file in use after Create is certain to be file_, the one Put
    // and Get work on.
    PropGlobals().currentFile = file_;
    return page_->Hwnd();
  }
  HWND Page() const { return page_->Hwnd(); }
  // A list row selected as a click does.
  void SelectRows(const std::vector<int>& rows) {
    HWND list = GetDlgItem(Page(), kPalFuncList);
    // Index -1 addresses every row, so the earlier selection is gone before the given rows are
    // added. The list reports these changes to the page as it does for a click, which is how 登録
    // becomes enabled.
    ListView_SetItemState(list, -1, 0, LVIS_SELECTED);
    for (int row : rows) ListView_SetItemState(list, row, LVIS_SELECTED, LVIS_SELECTED);
  }
  void Press(int id) {
    SendMessageW(Page(), WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(Page(), id)));
  }
  void Choose(int id, int index) {
    // CB_SETCURSEL sends no notification, so the CBN_SELCHANGE that a user's choice would cause
    // has to follow by hand.
    SendDlgItemMessageW(Page(), id, CB_SETCURSEL, index, 0);
    SendMessageW(Page(), WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(GetDlgItem(Page(), id)));
  }
  // The point is in client coordinates of the page and goes straight to it, even when it lies over
  // a child control such as the list. The real cursor does not move.
  void Mouse(UINT msg, POINT p, WPARAM keys = 0) {
    SendMessageW(Page(), msg, keys, MAKELPARAM(p.x, p.y));
  }
  // Meaningful only for a button that is drawn: one scrolled out of view has a rectangle with
  // right 0.
  POINT Centre(int button) const {
    const RECT r = page_->ButtonRect(button);
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }
  POINT CentreOf(int id) const {
    RECT r = {};
    GetWindowRect(GetDlgItem(Page(), id), &r);
    // Treats the rectangle as two points and converts them from screen to page coordinates, the
    // ones Mouse() expects.
    MapWindowPoints(nullptr, Page(), reinterpret_cast<POINT*>(&r), 2);
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }
  // Reads the style bit of the control itself; IsWindowVisible would also say no whenever a parent
  // window is hidden.
  bool ScrollShown() const { return (GetWindowLongW(GetDlgItem(Page(), kPalScroll), GWL_STYLE) & WS_VISIBLE) != 0; }
  int ScrollMax() const {
    // Starts at -1, so a control that does not answer cannot pass for one with a real range.
    int lo = -1, hi = -1;
    SendDlgItemMessageW(Page(), kPalScroll, UDM_GETRANGE32, reinterpret_cast<WPARAM>(&lo),
                        reinterpret_cast<LPARAM>(&hi));
    return hi;
  }

  platform_test::TempDir dir_;
  std::u16string file_;
  FakeModule module_;
  fixtures::RecordingLive live_;
  // Owned by dlg_; it changes with each Open() and is invalid once dlg_ is replaced or released.
  CPalettePage* page_ = nullptr;
  // Declared last and so destroyed first, while module_ and live_ still exist.
  std::unique_ptr<CPropMainDlg> dlg_;
};

TEST_F(PalettePageTest, LoadsTheSectionAndTheLiveOption) {
  Put(u"ボタン数", u"4");
  // Of the four entries "abc" is no number and 999 is no function's code; both are dropped and the
  // rest close up, leaving 34 and 65.
  Put(u"ボタン列", u"34,abc,999,65");
  Put(u"ボタンサイズ", u"精細");
  Put(u"日本語入力オフで表示", u"する");
  // Contradicts the する just put in the file, so the list shows which of the two sources was taken.
  live_.answers[238] = 0;
  HWND page = Open();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(Codes(page_->current()), (std::vector<int>{34, 65}));
  EXPECT_EQ(SendDlgItemMessageW(page, kPalButtonSize, CB_GETCURSEL, 0, 0), 1);
  // The running module's answer wins over the file's.
  EXPECT_EQ(SendDlgItemMessageW(page, kPalShowWhenOff, CB_GETCURSEL, 0, 0), 0);
  EXPECT_EQ(ListView_GetItemCount(GetDlgItem(page, kPalFuncList)), kPaletteFuncCount);
  EXPECT_FALSE(page_->bIsModified());
  // Only the background changed: the page counts as modified.
  SendDlgItemMessageW(page, kPalBackground, CB_SETCURSEL, 2, 0);
  // The list was set without CBN_SELCHANGE, so the answer has to come from what the control shows
  // now, not from a notification.
  EXPECT_TRUE(page_->bIsModified());
}

TEST_F(PalettePageTest, CountAboveSixtyFourLoadsSixtyFour) {
  Put(u"ボタン数", u"100000");
  // With 80 valid codes in the list it is the limit of 64 that ends the loading, not a lack of
  // codes.
  Put(u"ボタン列", CodesText(80));
  Open();
  EXPECT_EQ(page_->current().count, 64);
  EXPECT_EQ(page_->current().buttons[63].row, 63);
  ASSERT_TRUE(page_->bApply());
  EXPECT_EQ(Get(u"ボタン数"), u"64");
  // Applying writes the shortened bar back: codes 65 to 80 of the file are gone afterwards.
  EXPECT_EQ(Get(u"ボタン列"), CodesText(64));
}

TEST_F(PalettePageTest, ScrollRangeFollowsTheButtonCountAndSize) {
  struct Case {
    int count, size, max;  // max -1: the control hidden
  };
  // In the standard size 14 buttons need no scrolling and in the fine size 9; one more brings the
  // control with a range of 1. The range does not grow by one per button: from 15 to 20 buttons it
  // goes from 1 to 4.
  const Case cases[] = {{14, 0, -1}, {15, 0, 1}, {20, 0, 4}, {9, 1, -1}, {10, 1, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.count) + "/" + std::to_string(c.size));
    // Writes two digits for counts up to 99, so 9 is stored as "09" and must load as nine.
    Put(u"ボタン数", std::u16string(1, u'0' + c.count / 10) + std::u16string(1, u'0' + c.count % 10));
    Put(u"ボタン列", CodesText(c.count));
    Put(u"ボタンサイズ", c.size ? u"精細" : u"標準");
    Open();
    EXPECT_EQ(ScrollShown(), c.max >= 0);
    if (c.max >= 0) {
      EXPECT_EQ(ScrollMax(), c.max);
    }
    EXPECT_EQ(page_->scrollPosition(), 0);
    DestroyWindow(dlg_->Hwnd());
  }
}

TEST_F(PalettePageTest, AddingWarnsWhenTheBarIsFullOrOnlyPartFits) {
  HWND owner = nullptr;
  struct Case {
    int before;
    std::vector<int> rows;
    const wchar_t* picture;
    std::wstring text;  // start of the box's text
    int after;
  };
  // A bar made by CodesText(n) already holds rows 0 to n-1. At 63 buttons one of the three chosen
  // rows still fits, giving 64. At 3 buttons row 1 is already there and is named in the message,
  // while row 80 is added, giving 4.
  const Case cases[] = {
      {64, {70}, L"settings_palette_full", L"これ以上登録できません。", 64},
      {63, {70, 71, 72}, L"settings_palette_not_all", L"すべては登録できません。", 64},
      {3, {1, 80}, L"settings_palette_already", L"省入力変換\r\n\r\nは既に登録されています", 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.before);
    Put(u"ボタン数", std::u16string(1, u'0' + c.before / 10) + std::u16string(1, u'0' + c.before % 10));
    Put(u"ボタン列", CodesText(c.before));
    Open();
    owner = dlg_->Hwnd();
    SelectRows(c.rows);
    const std::wstring text = WithBox(owner, c.picture, IDOK, [&] { Press(kPalAdd); });
    // Only the beginning is compared; the rest of the message is left open.
    EXPECT_EQ(text.substr(0, c.text.size()), c.text);
    EXPECT_EQ(page_->current().count, c.after);
    DestroyWindow(dlg_->Hwnd());
  }
  // Added in list order behind the last button; the list selection is cleared.
  Put(u"ボタン数", u"2");
  Put(u"ボタン列", u"34,65");
  Open();
  SelectRows({0, 2});
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(Page(), kPalAdd)));
  Press(kPalAdd);
  // Rows 0 and 2 carry the codes 8 and 159, which follow the 34 and 65 already on the bar.
  EXPECT_EQ(Codes(page_->current()), (std::vector<int>{34, 65, 8, 159}));
  EXPECT_EQ(ListView_GetSelectedCount(GetDlgItem(Page(), kPalFuncList)), 0u);
}

TEST_F(PalettePageTest, DraggingButtonsMovesOrRemovesThem) {
  enum Target { kSmallMove, kGap4, kGap0, kList, kRemoveButton, kAddButton, kElsewhere };
  struct Case {
    Target target;
    bool ctrl;
    std::vector<int> codes;
    bool selected;  // button 1 selected afterwards
  };
  // The bar 34, 180, 188, 182, 178; button 1 is pressed and dragged.
  const Case cases[] = {
      {kSmallMove, false, {34, 180, 188, 182, 178}, true},
      {kSmallMove, true, {34, 180, 188, 182, 178}, false},
      {kGap4, false, {34, 188, 182, 180, 178}, true},
      {kGap0, false, {180, 34, 188, 182, 178}, true},
      {kList, false, {34, 188, 182, 178}, false},
      {kRemoveButton, false, {34, 188, 182, 178}, false},
      {kAddButton, false, {34, 180, 188, 182, 178}, true},
      {kElsewhere, false, {34, 180, 188, 182, 178}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.target));
    Put(u"ボタン数", u"5");
    Put(u"ボタン列", u"34,180,188,182,178");
    Open();
    const POINT start = Centre(1);
    POINT end = start;
    switch (c.target) {
      // Three pixels each way must still count as a click: the order stays, and with Ctrl held the
      // button is toggled off instead of being dragged.
      case kSmallMove: end = POINT{start.x + 3, start.y - 3}; break;
      case kGap4: end = page_->GapPoint(4); break;
      case kGap0: end = page_->GapPoint(0); break;
      case kList: end = CentreOf(kPalFuncList); break;
      case kRemoveButton: end = CentreOf(kPalRemove); break;
      // 登録 takes functions from the list but not buttons of the bar, so this drop leaves the bar
      // as it was.
      case kAddButton: end = CentreOf(kPalAdd); break;
      case kElsewhere: end = CentreOf(kPalReset); break;
    }
    const WPARAM keys = c.ctrl ? MK_CONTROL : 0;
    if (c.ctrl) {
      // Selected first by a plain click: Ctrl then toggles it off.
      Mouse(WM_LBUTTONDOWN, start, MK_LBUTTON);
      Mouse(WM_LBUTTONUP, start, 0);
    }
    Mouse(WM_LBUTTONDOWN, start, MK_LBUTTON | keys);
    // The press alone starts no drag; whether it becomes one depends on the moves that follow.
    EXPECT_EQ(page_->mouseState(), CPalettePage::Mouse::kPressed);
    Mouse(WM_MOUSEMOVE, end, MK_LBUTTON | keys);
    Mouse(WM_LBUTTONUP, end, keys);
    EXPECT_EQ(page_->mouseState(), CPalettePage::Mouse::kIdle);
    EXPECT_EQ(Codes(page_->current()), c.codes);
    // Gaps are numbered before the move. Taking 180 out of place 1 shifts the later buttons down
    // by one, so dropped into gap 4 it ends up at index 3, in front of 178.
    const int at = c.target == kGap4 ? 3 : c.target == kGap0 ? 0 : 1;
    // After a removal four buttons are left and index 1 holds 188, so there is no dragged button
    // whose selection could be checked.
    if (page_->current().count == 5) {
      EXPECT_EQ(page_->current().buttons[at].selected != 0, c.selected);
    }
    DestroyWindow(dlg_->Hwnd());
  }
}

TEST_F(PalettePageTest, SelectingWithShiftAndDroppingFunctionsFromTheList) {
  Put(u"ボタン数", u"5");
  Put(u"ボタン列", u"34,180,188,182,178");
  Open();
  Mouse(WM_LBUTTONDOWN, Centre(1), MK_LBUTTON);
  Mouse(WM_LBUTTONUP, Centre(1), 0);
  // The plain click on button 1 is the fixed end of the range, and Shift with button 3 selects
  // everything from 1 to 3.
  Mouse(WM_LBUTTONDOWN, Centre(3), MK_LBUTTON | MK_SHIFT);
  Mouse(WM_LBUTTONUP, Centre(3), MK_SHIFT);
  std::vector<int> selected;
  for (int i = 0; i < 5; ++i) selected.push_back(page_->current().buttons[i].selected);
  EXPECT_EQ(selected, (std::vector<int>{0, 1, 1, 1, 0}));
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(Page(), kPalRemove)));
  // 登録 depends on the selection in the function list, which is still empty; selected buttons on
  // the bar do not enable it.
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(Page(), kPalAdd)));
  // A press on the preview beside the buttons clears the selection.
  const RECT last = page_->ButtonRect(4);
  Mouse(WM_LBUTTONDOWN, POINT{last.right + 40, last.top + 2}, MK_LBUTTON);
  Mouse(WM_LBUTTONUP, POINT{last.right + 40, last.top + 2}, 0);
  EXPECT_EQ(PaletteSelectedCount(page_->current()), 0);
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(Page(), kPalRemove)));

  // Functions dragged from the list into the gap before button 2.
  SelectRows({0, 1});
  // The list view normally sends this notification once it has recognised a drag, so it is built
  // by hand and the page starts in the dragging state without a press of its own.
  NMLISTVIEW drag = {};
  drag.hdr.hwndFrom = GetDlgItem(Page(), kPalFuncList);
  drag.hdr.idFrom = kPalFuncList;
  drag.hdr.code = LVN_BEGINDRAG;
  drag.iItem = 0;
  SendMessageW(Page(), WM_NOTIFY, kPalFuncList, reinterpret_cast<LPARAM>(&drag));
  EXPECT_EQ(page_->mouseState(), CPalettePage::Mouse::kDragging);
  Mouse(WM_MOUSEMOVE, page_->GapPoint(2), MK_LBUTTON);
  Mouse(WM_LBUTTONUP, page_->GapPoint(2), 0);
  // Rows 0 and 1 have the codes 8 and 158; they go in front of 188, which was button 2, and keep
  // their list order.
  EXPECT_EQ(Codes(page_->current()), (std::vector<int>{34, 180, 8, 158, 188, 182, 178}));

  // Dragged with the right button onto 登録: appended behind the last button.
  SelectRows({91});
  drag.hdr.code = LVN_BEGINRDRAG;
  drag.iItem = 91;
  SendMessageW(Page(), WM_NOTIFY, kPalFuncList, reinterpret_cast<LPARAM>(&drag));
  Mouse(WM_MOUSEMOVE, CentreOf(kPalAdd), MK_RBUTTON);
  // A drag begun with the right button ends with the right button's release, so WM_RBUTTONUP is
  // sent here instead of WM_LBUTTONUP.
  Mouse(WM_RBUTTONUP, CentreOf(kPalAdd), 0);
  EXPECT_EQ(Codes(page_->current()), (std::vector<int>{34, 180, 8, 158, 188, 182, 178, 189}));
  // Dropped elsewhere: nothing added.
  SelectRows({90});
  drag.iItem = 90;
  SendMessageW(Page(), WM_NOTIFY, kPalFuncList, reinterpret_cast<LPARAM>(&drag));
  // No move is sent before the release, so the target must be worked out from the release point
  // itself.
  Mouse(WM_RBUTTONUP, CentreOf(kPalBackground), 0);
  EXPECT_EQ(page_->current().count, 8);
}

TEST_F(PalettePageTest, GradationQuestionOnDisplaysOfFewColours) {
  struct Case {
    int depth;
    int answer;        // 0: no question expected
    bool accepts;
  };
  // No background is put in the file, so the default gradation applies. At 16 and 32 bits it is
  // accepted silently; at 8 bits, 256 colours, the question comes and its answer decides.
  const Case cases[] = {{32, 0, true}, {16, 0, true}, {8, IDNO, false}, {8, IDYES, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.depth);
    Open(c.depth);
    bool accepted = false;
    const std::wstring text = WithBox(dlg_->Hwnd(), c.answer == IDYES ? L"settings_palette_gradation" : nullptr,
                                      c.answer == 0 ? IDOK : c.answer, [&] { accepted = page_->bValidate(); });
    EXPECT_EQ(accepted, c.accepts);
    if (c.answer == 0) {
      // WithBox returns an empty text when no box appeared, so this proves the question was not
      // asked.
      EXPECT_EQ(text, L"");
    } else {
      EXPECT_EQ(text, L"表現可能な色が256色以下の環境では\nﾊﾟﾚｯﾄ背景\"ｸﾞﾗﾃﾞｰｼｮﾝ\"の設定は無効になります");
    }
    if (c.answer == IDNO) {
      // After No the focus stands on the background list, where the choice can be changed.
      EXPECT_EQ(GetFocus(), GetDlgItem(Page(), kPalBackground));
    }
    if (c.answer == IDYES) {
      // Answered Yes once: not asked again.
      EXPECT_EQ(WithBox(dlg_->Hwnd(), nullptr, IDOK, [&] { EXPECT_TRUE(page_->bValidate()); }), L"");
    }
    DestroyWindow(dlg_->Hwnd());
  }
  // Not asked for a plain background.
  Open(8);
  Choose(kPalBackground, 0);
  // Index 0 is not the gradation, so even at 8 bits there is nothing to ask.
  EXPECT_EQ(WithBox(dlg_->Hwnd(), nullptr, IDOK, [&] { EXPECT_TRUE(page_->bValidate()); }), L"");
}

TEST_F(PalettePageTest, ApplyWritesTheSectionAndSendsTheOptionLive) {
  Open();
  Choose(kPalShowWhenOff, 0);
  Choose(kPalButtonSize, 1);
  Choose(kPalBackground, 2);
  SelectRows({91});
  Press(kPalAdd);
  ASSERT_TRUE(page_->bApply());
  EXPECT_TRUE(page_->fileWritten());
  // Exactly one live call is expected: the option shown by this list. It is read through 238, as
  // in the loading test, and set through 237; the other palette settings go to the file only.
  EXPECT_EQ(live_.calls, (std::vector<std::string>{"237=0"}));
  EXPECT_EQ(Get(u"日本語入力オフで表示"), u"しない");
  EXPECT_EQ(Get(u"ボタンサイズ"), u"精細");
  // This key and the next were not touched on the page, yet they are written with their defaults,
  // so the section is complete after an apply.
  EXPECT_EQ(Get(u"ツールヒント表示"), u"する");
  EXPECT_EQ(Get(u"無効機能ボタンを淡色表示"), u"しない");
  EXPECT_EQ(Get(u"パレット背景"), u"スケルトン");
  EXPECT_EQ(Get(u"ボタン数"), u"10");
  // The nine default buttons followed by 189, the code of list row 91.
  EXPECT_EQ(Get(u"ボタン列"), u"34,180,188,182,178,65,179,144,176,189");
  // 初期値に戻す brings back the defaults.
  Press(kPalReset);
  // Reset goes back to the built-in defaults, not to the ten buttons just applied.
  EXPECT_EQ(page_->current().count, 9);
  EXPECT_EQ(SendDlgItemMessageW(Page(), kPalBackground, CB_GETCURSEL, 0, 0), 1);
}

TEST_F(PalettePageTest, ProfileSwitchReloadsAndRegisteringWritesTheNewFile) {
  Put(u"ボタン数", u"2");
  Put(u"ボタン列", u"34,65");
  Open();
  const std::u16string other = dir_.File("OTHER.INI");
  for (auto kv : {std::pair<const char16_t*, const char16_t*>{u"ボタン数", u"3"},
                  {u"ボタン列", u"8,158,159"}, {u"ボタンサイズ", u"精細"}}) {
    ASSERT_TRUE(platform::Ok(platform::WriteProfileString(kSection, kv.first, kv.second, other)));
  }
  ASSERT_TRUE(platform::Ok(platform::WriteProfileString(u"環境", u"IDCode", u"OVRA13", other)));
  ASSERT_TRUE(platform::Ok(platform::WriteProfileString(u"環境", u"Version", u"5.00", other)));
  // The page loads from the current file, so this has to change before OnProfileSwitched is
  // called.
  PropGlobals().currentFile = other;
  page_->OnProfileSwitched(false);
  EXPECT_TRUE(page_->reloadPending());
  page_->Refresh();
  EXPECT_FALSE(page_->reloadPending());
  EXPECT_EQ(Codes(page_->current()), (std::vector<int>{8, 158, 159}));
  EXPECT_EQ(SendDlgItemMessageW(Page(), kPalButtonSize, CB_GETCURSEL, 0, 0), 1);
  // The values just loaded are the new basis of comparison, so nothing counts as changed yet.
  EXPECT_FALSE(page_->bIsModified());

  // Registering the current settings as a new file writes the page's values there only.
  SelectRows({91});
  Press(kPalAdd);
  EXPECT_TRUE(page_->bIsModified());
  const std::u16string added = dir_.File("NEW.INI");
  // The added button has not been applied. Passing true takes the page's present values, so
  // NEW.INI gets four codes while OTHER.INI keeps its three.
  EXPECT_TRUE(page_->bWriteToFile(added, true, false));
  EXPECT_EQ(PropGlobals().currentFile, other);
  EXPECT_EQ(platform::GetProfileString(kSection, u"ボタン列", u"?", added), u"8,158,159,189");
  EXPECT_EQ(platform::GetProfileString(kSection, u"ボタン列", u"?", other), u"8,158,159");
  // Only an apply to the current file sets this flag; writing a separate file leaves it alone.
  EXPECT_FALSE(page_->fileWritten());
}

TEST_F(PalettePageTest, KeysCrossToTheDialogAndPressThePagesButtons) {
  Open();
  // Hands a key press straight to the page and returns whether the page used it up. Shift is set
  // in the thread's keyboard state because a WM_KEYDOWN message does not carry it, and Ctrl is
  // cleared so that Tab is not taken for Ctrl+Tab.
  auto key = [&](HWND target, WPARAM vk, bool shift) {
    BYTE keys[256] = {};
    GetKeyboardState(keys);
    keys[VK_SHIFT] = shift ? 0x80 : 0;
    keys[VK_CONTROL] = 0;
    SetKeyboardState(keys);
    MSG msg = {};
    msg.hwnd = target;
    msg.message = WM_KEYDOWN;
    msg.wParam = vk;
    const bool used = page_->PreTranslateMessage(&msg);
    // Lifts Shift again, or later key and mouse steps on this thread would still see it held.
    keys[VK_SHIFT] = 0;
    SetKeyboardState(keys);
    return used;
  };
  // Tab on the last enabled control (初期値に戻す is grey with the defaults) goes to OK.
  page_->FocusEdge(true);
  EXPECT_EQ(GetFocus(), GetDlgItem(Page(), kPalBackground));
  EXPECT_TRUE(key(GetFocus(), VK_TAB, false));
  EXPECT_EQ(GetFocus(), GetDlgItem(dlg_->Hwnd(), IDOK));
  // Shift+Tab on the function list goes to the tab strip.
  page_->FocusEdge(false);
  EXPECT_TRUE(key(GetFocus(), VK_TAB, true));
  EXPECT_EQ(GetFocus(), GetDlgItem(dlg_->Hwnd(), kIdTab));
  // Enter on 登録 adds, not OK of the dialog.
  SelectRows({0});
  EXPECT_TRUE(key(GetDlgItem(Page(), kPalAdd), VK_RETURN, false));
  // The press of the button may still be waiting in the queue, so it is emptied before the count
  // is read: nine defaults plus one.
  test::DrainMessages();
  EXPECT_EQ(page_->current().count, 10);
  // The list has no press of its own for Enter, so the key is left to the dialog.
  EXPECT_FALSE(key(GetDlgItem(Page(), kPalFuncList), VK_RETURN, false));
}

TEST_F(PalettePageTest, ToolTipsNameTheDrawnButtons) {
  struct Case {
    int count, tools;
  };
  // Only buttons in view get a tool: of 30 in the standard size 22 are drawn, while 9 all fit.
  for (const Case& c : {Case{9, 9}, Case{30, 22}}) {
    SCOPED_TRACE(c.count);
    Put(u"ボタン数", std::u16string(1, u'0' + c.count / 10) + std::u16string(1, u'0' + c.count % 10));
    Put(u"ボタン列", CodesText(c.count));
    Open();
    EXPECT_EQ(SendMessageW(page_->toolTips(true), TTM_GETTOOLCOUNT, 0, 0), c.tools);
    EXPECT_EQ(SendMessageW(page_->toolTips(false), TTM_GETTOOLCOUNT, 0, 0), 2);
    wchar_t text[80] = L"";
    TTTOOLINFOW info = {};
    info.cbSize = sizeof info;
    info.hwnd = Page();
    // The tools of the buttons are numbered from 100, so this is button 1. CodesText puts list row
    // 1 there, whose name the tip must show.
    info.uId = 100 + 1;
    info.lpszText = text;
    SendMessageW(page_->toolTips(true), TTM_GETTEXTW, 80, reinterpret_cast<LPARAM>(&info));
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(text)), PaletteFuncAt(1).name);
    DestroyWindow(dlg_->Hwnd());
  }
}

// The preview shows each button's face as the tool bar has it: every opaque pixel of the
// face's picture stands at the button's corner plus (2, 2), in both sizes (the last row lies
// under the button's inner bottom edge, as on the tool bar).
TEST_F(PalettePageTest, PreviewDrawsTheFacesOfTheButtons) {
  Put(u"ボタン数", u"3");
  Put(u"ボタン列", u"34,180,29");
  Put(u"パレット背景", u"プレーン");
  for (int size : {0, 1}) {
    SCOPED_TRACE(size);
    Put(u"ボタンサイズ", size ? u"精細" : u"標準");
    Open();
    // The window has to be on the screen, because the pixels are read back from it below; it is
    // shown without taking the focus.
    ShowWindow(dlg_->Hwnd(), SW_SHOWNOACTIVATE);
    test::WaitUntilPainted(dlg_->Hwnd());
    const int face = size ? 24 : 16;
    for (int button = 0; button < 3; ++button) {
      SCOPED_TRACE(button);
      const int row = page_->current().buttons[button].row;
      // The picture ids follow the list rows, one series per size. Loaded as a DIB section, the
      // strip keeps its own colours instead of being converted to the display's.
      HBITMAP strip = static_cast<HBITMAP>(LoadImageW(Module(), MAKEINTRESOURCEW((size ? kPalFaceLarge : kPalFaceSmall) + row),
                                                      IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
      ASSERT_NE(strip, nullptr);
      HDC mem = CreateCompatibleDC(nullptr);
      HGDIOBJ old = SelectObject(mem, strip);
      HDC dc = GetDC(Page());
      const RECT r = page_->ButtonRect(button);
      int opaque = 0, same = 0;
      for (int y = 0; y < face - 1; ++y) {
        for (int x = 0; x < face; ++x) {
          if (GetPixel(mem, x, y) != RGB(0, 0, 0)) continue;  // transparent in the mask
          ++opaque;
          // The left half of the strip is the mask and the right half the picture, so the colour
          // for mask pixel x stands at face + x.
          same += GetPixel(dc, r.left + 2 + x, r.top + 2 + y) == GetPixel(mem, face + x, y);
        }
      }
      ReleaseDC(Page(), dc);
      // A bitmap still selected into a device context cannot be deleted, so the old one goes back
      // first.
      SelectObject(mem, old);
      DeleteDC(mem);
      DeleteObject(strip);
      // At least half the face must be opaque, more than 128 pixels for 16 by 16; otherwise an
      // empty mask would make the next comparison pass as 0 equals 0.
      EXPECT_GT(opaque, face * face / 2);
      EXPECT_EQ(same, opaque);
    }
    DestroyWindow(dlg_->Hwnd());
  }
}

TEST_F(PalettePageTest, PicturesAndLayout) {
  Put(u"ボタン数", u"12");
  Put(u"ボタン列", u"34,180,188,182,178,65,179,144,176,8,159,29");
  HWND page = Open();
  test::ExpectCaptionsFit(page, 10);
  test::ExpectItemsFit(page);
  test::ExpectNothingOverlaps(page);
  // Selects one button, so the pictures also show how a selected button looks.
  Mouse(WM_LBUTTONDOWN, Centre(2), MK_LBUTTON);
  Mouse(WM_LBUTTONUP, Centre(2), 0);
  EXPECT_TRUE(test::ShowAndSavePicture(dlg_->Hwnd(), Shot(L"settings_palette")));
  Choose(kPalButtonSize, 1);
  Choose(kPalBackground, 0);
  EXPECT_TRUE(test::ShowAndSavePicture(dlg_->Hwnd(), Shot(L"settings_palette_fine")));
  // The longest names, at the end of the list.
  ListView_EnsureVisible(GetDlgItem(Page(), kPalFuncList), 80, FALSE);
  EXPECT_TRUE(test::ShowAndSavePicture(dlg_->Hwnd(), Shot(L"settings_palette_list_end")));
  DestroyWindow(dlg_->Hwnd());

  Put(u"ボタン数", u"30");
  Put(u"ボタン列", CodesText(30));
  Put(u"ボタンサイズ", u"標準");
  Open();
  ASSERT_TRUE(ScrollShown());
  SendDlgItemMessageW(Page(), kPalScroll, UDM_SETPOS32, 0, 8);
  // An up-down control reports its new position to the parent with this message, so it is sent by
  // hand after the position has been set.
  SendMessageW(Page(), WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 8),
               reinterpret_cast<LPARAM>(GetDlgItem(Page(), kPalScroll)));
  EXPECT_EQ(page_->scrollPosition(), 8);
  // The fixed elements are gone and buttons from the fourth on are drawn.
  EXPECT_EQ(page_->ButtonRect(2).right, 0);
  EXPECT_GT(page_->ButtonRect(3).right, 0);
  EXPECT_TRUE(test::ShowAndSavePicture(dlg_->Hwnd(), Shot(L"settings_palette_scrolled")));
}

}  // namespace
}  // namespace ovra::settings

namespace ovra::settings {
namespace {

// Every function of the list has both faces as two-half strips, the bar's fixed elements and the
// eight drag cursors are there.
TEST(PalettePicturesTest, EveryFunctionHasBothFacesAndEveryCursorLoads) {
  // Loads the picture only to measure it and answers 0 by 0 when the module has none with that id,
  // so one helper serves to prove both presence and absence.
  auto size = [](int id) {
    BITMAP info = {};
    HBITMAP b = static_cast<HBITMAP>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(id), IMAGE_BITMAP, 0, 0, 0));
    if (b == nullptr) return SIZE{0, 0};
    GetObjectW(b, sizeof info, &info);
    DeleteObject(b);
    return SIZE{info.bmWidth, info.bmHeight};
  };
  for (int row = 0; row < kPaletteFuncCount; ++row) {
    SCOPED_TRACE(row);
    // Mask and picture lie side by side, so the strips are twice as wide as high: 32 by 16 and 48
    // by 24.
    const SIZE small = size(kPalFaceSmall + row), large = size(kPalFaceLarge + row);
    EXPECT_EQ(small.cx, 32);
    EXPECT_EQ(small.cy, 16);
    EXPECT_EQ(large.cx, 48);
    EXPECT_EQ(large.cy, 24);
  }
  // The id just behind the last row must be free. If a picture is added without its function, or
  // the other way round, the table and the pictures no longer agree and this test shows it.
  EXPECT_EQ(size(kPalFaceSmall + kPaletteFuncCount).cx, 0);
  for (int id = kPalFixedPictures; id < kPalFixedPictures + 12; ++id) EXPECT_GT(size(id).cx, 0) << id;
  for (int id = kPalCursors; id < kPalCursors + 8; ++id) {
    HCURSOR c = LoadCursorW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(id));
    EXPECT_NE(c, nullptr) << id;
    if (c != nullptr) DestroyCursor(c);
  }
}

}  // namespace
}  // namespace ovra::settings
