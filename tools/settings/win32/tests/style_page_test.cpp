// The style page under Windows, hosted in a stand-in of the main dialog with fake table editors
// and a settings file of its own: adding, choosing, deleting and renaming styles, the thirty-style
// limit, a current style whose tables cannot be read, and the dialogs the editors open. The
// dialogs are driven by a thread timer that runs inside their modal loops; pictures of the page
// and of every dialog go into the screenshots folder.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>
// The profile writer of platform/, not the system's.
#undef WriteProfileString
#undef GetProfileString
#undef DeleteFile

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/win32/tests/dialog_layout.h"
#include "common/win32/tests/window_picture.h"
#include "platform/cp932.h"
#include "platform/file.h"
#include "platform/profile.h"
#include "platform/tests/temp_dir.h"
#include "tools/settings/color_model.h"
#include "tools/settings/key_model.h"
#include "tools/settings/prop_globals.h"
#include "tools/settings/romaji_model.h"
#include "tools/settings/style_file.h"
#include "tools/settings/tests/old_files.h"
#include "tools/settings/win32/prop_shared.h"
#include "tools/settings/win32/style_page.h"

namespace ovra::settings {
namespace {

// The template comes from the test module's own resources, because Open passes Module() to Create.
// It must hold the tab control 1000 that Open looks up.
constexpr int kHostTemplate = 9102;

HINSTANCE Module() { return GetModuleHandleW(nullptr); }
// Copies code unit by code unit, which loses nothing because wchar_t is 16 bits wide on Windows.
// Surrogate pairs pass through unchanged, and U16 is the exact inverse.
std::wstring Wd(const std::u16string& s) { return std::wstring(s.begin(), s.end()); }
std::u16string U16(const std::wstring& s) { return std::u16string(s.begin(), s.end()); }

// The buffer starts empty, so a control without text reads as an empty string. Text longer than
// 1023 characters is cut.
std::wstring Text(HWND window, int id) {
  wchar_t buffer[1024] = L"";
  GetDlgItemTextW(window, id, buffer, 1024);
  return buffer;
}
std::wstring Caption(HWND window) {
  wchar_t buffer[256] = L"";
  GetWindowTextW(window, buffer, 256);
  return buffer;
}
// A control that does not exist counts as disabled, because IsWindowEnabled answers FALSE for a
// null window.
bool Enabled(HWND dialog, int id) { return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE; }
// Sends the click, so the call returns only when the handler has finished, including any modal
// dialog the handler runs. A test whose button opens a dialog must therefore have its Script
// running before it calls this.
void Press(HWND dialog, int id) {
  SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}
// Pressed from inside a modal loop: the press is handled after the step returns.
void PostPress(HWND dialog, int id) {
  PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}
// LB_SETCURSEL does not notify the parent, so the LBN_SELCHANGE that a user's click would cause is
// sent by hand. Without it the page would not learn of the new selection.
void SelectListItem(HWND page, int index) {
  SendDlgItemMessageW(page, 2202, LB_SETCURSEL, index, 0);
  SendMessageW(page, WM_COMMAND, MAKEWPARAM(2202, LBN_SELCHANGE), reinterpret_cast<LPARAM>(GetDlgItem(page, 2202)));
}
// The index must be a valid row: for any other, LB_GETITEMDATA answers LB_ERR, which is not null
// and would be taken for a pointer.
std::wstring ListText(HWND page, int index) {
  // The owner-drawn list keeps a pointer to its text as the item data.
  const auto* text = reinterpret_cast<const wchar_t*>(SendDlgItemMessageW(page, 2202, LB_GETITEMDATA, index, 0));
  return text ? text : L"";
}
int ListCount(HWND page) { return static_cast<int>(SendDlgItemMessageW(page, 2202, LB_GETCOUNT, 0, 0)); }

std::wstring ShotPath(const wchar_t* name) { return std::wstring(OVRA_SCREENSHOT_DIR) + L"\\" + name + L".bmp"; }

// Every check a user's eye makes of a dialog, and its picture.
void LookAt(HWND dialog, const wchar_t* picture, int captions) {
  // Paints the dialog and its children at once. This runs inside a timer step, which holds up the
  // loop that would otherwise deliver WM_PAINT, so the picture could be taken of a half-drawn
  // dialog.
  RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  test::ExpectCaptionsFit(dialog, captions);
  test::ExpectItemsFit(dialog);
  test::ExpectNothingOverlaps(dialog);
  EXPECT_TRUE(test::SaveWindowPicture(dialog, ShotPath(picture)));
}

// Steps run one by one inside whatever modal loop the test thread is in: each waits for an
// enabled dialog of the thread with its caption (a message box included) and acts on it.
class Script {
 public:
  struct Step {
    // Compared for equality with the whole window caption, half-width and full-width forms
    // included.
    std::wstring caption;
    // Gets the window that was found. It may be empty, in which case the step only waits for the
    // window to appear.
    std::function<void(HWND)> act;
    bool box = false;  // a message box, not one of the style dialogs (they share captions)
  };
  // Create the script before the action that opens the first dialog, since that action does not
  // return until the dialog is closed. The 15-second limit counts from here, for all steps
  // together.
  explicit Script(std::vector<Step> steps) : steps_(std::move(steps)), start_(GetTickCount()) {
    // A timer callback carries no user pointer, so Tick finds its script through this static. Only
    // one Script may therefore be alive at a time.
    active_ = this;
    // With a null window this is a thread timer: whatever loop dispatches messages on this thread
    // calls Tick, a modal dialog's or message box's own loop too. The system picks the id, which
    // is kept for KillTimer.
    timer_ = SetTimer(nullptr, 0, 40, Tick);
  }
  // KillTimer does not take back a WM_TIMER already in the queue. Clearing active_ makes such a
  // late Tick return without touching the destroyed script.
  ~Script() {
    KillTimer(nullptr, timer_);
    active_ = nullptr;
  }
  // True as soon as the last step has been taken up, since Tick advances next_ before it runs the
  // step. After a time-out it is also true, but then Tick has already recorded the failure.
  bool done() const { return next_ == steps_.size(); }
  // The message box's text (its static control).
  static std::wstring BoxText(HWND box) { return Text(box, 0xFFFF); }

 private:
  // Travels through the LPARAM of EnumThreadWindows: caption and box go in, and found comes back,
  // staying null when no window matches.
  struct Search {
    std::wstring caption;
    bool box;
    HWND found = nullptr;
  };
  // A control each style dialog has and a message box has not.
  static bool IsStyleDialog(HWND h) {
    // In this order: the name field of the add dialog, that of the rename dialog, that of the
    // new-style dialog, the list of the load dialog, the path of the text output and the name of
    // the converter. A further dialog needs one of its ids here, or a step with box false will
    // never match it.
    for (int id : {2221, 1335, 21103, 21301, 1115, 2302}) {
      if (GetDlgItem(h, id) != nullptr) return true;
    }
    return false;
  }
  // The class #32770 is shared by dialogs and message boxes. The enabled test picks the innermost
  // one: while the rename dialog shows its refusal, both windows have the same caption, but the
  // dialog is disabled as the owner of the box.
  static BOOL CALLBACK Find(HWND h, LPARAM lp) {
    auto* s = reinterpret_cast<Search*>(lp);
    wchar_t cls[32] = L"";
    GetClassNameW(h, cls, 32);
    // The last comparison needs the two flags to differ: a step with box true accepts a window
    // without any style control, and one with box false accepts a window that has one.
    if (lstrcmpW(cls, L"#32770") == 0 && IsWindowVisible(h) && IsWindowEnabled(h) && Caption(h) == s->caption &&
        IsStyleDialog(h) != s->box) {
      s->found = h;
      return FALSE;
    }
    return TRUE;
  }
  // Takes at most one step per tick. The checks go in this order: no script or a step still
  // running, then the abort, then the time limit, and only then the search for the next dialog.
  static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
    Script* s = active_;
    // A step that lets messages through can bring the timer back in here. The busy flag stops the
    // next step from starting inside the current one.
    if (s == nullptr || s->busy_) return;
    if (s->aborted_) {
      // A dialog nobody expected: close whatever is open so that the test ends.
      EnumThreadWindows(GetCurrentThreadId(), CancelAll, 0);
      return;
    }
    // The unsigned subtraction stays right when the tick count wraps. The limit also holds after
    // the last step, so an extra dialog cannot hang the test run, although a failure is added here
    // only for a step still waiting.
    if (GetTickCount() - s->start_ > 15000) {
      // Still in a modal loop long after the steps: a dialog or message box nobody expected.
      if (!s->done()) ADD_FAILURE() << "no dialog for step " << s->next_;
      // Set after the message above has used next_ for the number of the missing step.
      s->next_ = s->steps_.size();
      s->aborted_ = true;
      return;
    }
    if (s->done()) return;
    Search search{s->steps_[s->next_].caption, s->steps_[s->next_].box};
    EnumThreadWindows(GetCurrentThreadId(), Find, reinterpret_cast<LPARAM>(&search));
    // The dialog is not open or not enabled yet, so the same step is tried again on the next tick.
    if (search.found == nullptr) return;
    // Advanced before the step runs, so that done() already holds if the step makes the modal loop
    // end. The reference stays valid because steps_ is not changed after construction.
    const Step& step = s->steps_[s->next_++];
    s->busy_ = true;
    if (step.act) step.act(search.found);
    s->busy_ = false;
  }
  static BOOL CALLBACK CancelAll(HWND h, LPARAM) {
    wchar_t cls[32] = L"";
    GetClassNameW(h, cls, 32);
    // For a top-level window GetParent gives the owner. The host dialog is created without one and
    // is left open for the fixture to destroy, while dialogs opened on top of it are cancelled.
    if (lstrcmpW(cls, L"#32770") == 0 && IsWindowVisible(h) && IsWindowEnabled(h) && GetParent(h) != nullptr) {
      PostMessageW(h, WM_COMMAND, IDCANCEL, 0);
    }
    return TRUE;
  }
  bool aborted_ = false;
  static Script* active_;
  std::vector<Step> steps_;
  size_t next_ = 0;
  DWORD start_;
  UINT_PTR timer_ = 0;
  bool busy_ = false;
};
Script* Script::active_ = nullptr;

// A message box expected with its text; the button pressed.
Script::Step Box(const char16_t* caption, std::u16string text, int button) {
  // The text is captured by value because the step runs long after Box has returned. The button is
  // posted, not sent, so the box closes only after the step is over.
  return {Wd(caption), [text, button](HWND box) {
            EXPECT_EQ(Script::BoxText(box), Wd(text));
            PostMessageW(box, WM_COMMAND, button, 0);
          },
          true};
}

// A table editor that records what the page asks of it; Run does what the test says.
class FakeEditor : public StyleTableEditor {
 public:
  void SetStyle(const std::u16string& name, const std::u16string& path) override {
    name_ = name;
    path_ = path;
  }
  const std::u16string& StyleName() const override { return name_; }
  const std::u16string& StylePath() const override { return path_; }
  // Every request is recorded, failed ones too. An empty path succeeds even with loadResult false,
  // so a page without a current style can load its editors without an error.
  bool bLoad(const std::u16string& stylePath) override {
    loads.push_back(stylePath);
    return stylePath.empty() || loadResult;
  }
  bool bIsModified() const override { return modified; }
  bool bWrite(const std::u16string& stylePath) override {
    writes.push_back(stylePath);
    return writeResult;
  }
  // Notes the editor kind the page reports during the run, which the page may reset afterwards.
  // Without a run function the editor behaves as if it were closed with OK at once.
  INT_PTR Run(HINSTANCE, HWND owner, StyleEditorHost& host) override {
    kindWhileRunning = host.nEditorKind();
    return run ? run(owner, host) : IDOK;
  }

  bool loadResult = true;
  bool writeResult = true;
  bool modified = false;
  // Stays -1 until Run has been called.
  int kindWhileRunning = -1;
  std::vector<std::u16string> loads, writes;
  std::function<INT_PTR(HWND, StyleEditorHost&)> run;

 private:
  std::u16string name_, path_;
};

// Stands in for the settings dialog around the page. OK calls bApply and keeps its answer without
// closing the window, so a test can press OK several times and look at the page after each press.
class CHostDlg : public wui::CWuiDialog {
 public:
  CStylePage* page = nullptr;
  bool applied = false;

 protected:
  bool OnCommand(int id, int, HWND) override {
    if (id == IDOK) {
      // Overwritten by each press, so after a refused apply it is false again even if an earlier
      // one succeeded.
      applied = page->bApply();
      return true;
    }
    return id == IDCANCEL;
  }
};

// The order of the members matters: file is built from dir, and page takes over the three editors
// created before it. A test sets up its settings file first and then calls Open.
struct PageFixture {
  platform_test::TempDir dir;
  std::u16string file = dir.File("OVRA13W.INI");
  // The page owns the editors through the unique_ptrs built below. These plain pointers are the
  // test's view of them and must not be deleted; they are valid as long as page is.
  FakeEditor* keys = new FakeEditor;
  FakeEditor* romaji = new FakeEditor;
  FakeEditor* colours = new FakeEditor;
  CStylePage page{std::unique_ptr<StyleTableEditor>(keys), std::unique_ptr<StyleTableEditor>(romaji),
                  std::unique_ptr<StyleTableEditor>(colours)};
  CHostDlg host;

  PageFixture() {
    fixtures::WriteOldSettings(file, 13, {});
    // PropGlobals is shared by all tests of the process, so each fixture points it at its own file
    // and folder before any window is created.
    PROPGLOBALS& g = PropGlobals();
    g.currentFile = file;
    g.modulePerUser = g.libPerUser = 0;
    g.privateDefaultFile = file;
    g.installFolder = dir.Path() + u"\\";
    SetPropInstance(Module());
  }
  ~PageFixture() {
    // The window goes while page and host still exist, since members are destroyed only after this
    // body has run. Open may have failed or not been called, hence the null test.
    if (host.Hwnd() != nullptr) DestroyWindow(host.Hwnd());
  }
  std::u16string StylePath(const std::u16string& name) const { return dir.File(name + u".STY"); }
  // A style file of this version with the factory tables.
  std::u16string MakeStyle(const std::u16string& name) {
    const std::u16string path = StylePath(name);
    EXPECT_TRUE(bWriteStyleIdentity(path));
    // This local table hides the fixture's editor of the same name for the rest of the function.
    auto keys = std::make_unique<KEYASSIGNIMAGE>();
    GetDefaultKeyTable(keys.get());
    EXPECT_TRUE(bWriteKeyTable(*keys, path));
    EXPECT_TRUE(bWriteRomajiTable(DefaultRomajiTable(), path));
    EXPECT_TRUE(DisplayColorModel::bWriteFactoryColors(path));
    return path;
  }
  // The settings file lists the styles (each a file of this version) with `current` current.
  void List(const std::vector<std::u16string>& names, const std::u16string& current) {
    int n = 1;
    for (const std::u16string& name : names) {
      const std::u16string path = MakeStyle(name);
      const std::u16string value = name + u"," + path;
      ASSERT_TRUE(platform::Ok(platform::WriteProfileString(u"スタイル", StyleKeyName(n++).c_str(), value.c_str(), file)));
    }
    // The current style is stored by its name, not its number, so it stays right when styles added
    // in front shift the numbers.
    ASSERT_TRUE(platform::Ok(platform::WriteProfileString(u"スタイル", u"現在のスタイル",
                                                          current.c_str(), file)));
  }
  // Builds the host, gives its tab control one tab, creates the page as the host's child and moves
  // it into the tab's display area. Returns null if the host or the page cannot be created, so
  // callers check the result. Messages the page shows while loading appear during this call.
  HWND Open() {
    INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_TAB_CLASSES};
    InitCommonControlsEx(&icc);
    // Set before the host exists, so that OnCommand never sees a null page once the window can
    // receive messages.
    host.page = &page;
    HWND h = host.Create(Module(), MAKEINTRESOURCEW(kHostTemplate), nullptr);
    if (h == nullptr) return nullptr;
    HWND tab = GetDlgItem(h, 1000);
    TCITEMW item = {};
    item.mask = TCIF_TEXT;
    item.pszText = const_cast<wchar_t*>(L"ｷｰ･ﾛｰﾏ字･色");
    SendMessageW(tab, TCM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
    ShowWindow(h, SW_SHOW);
    if (!page.CreatePage(Module(), h)) return nullptr;
    RECT area;
    GetWindowRect(tab, &area);
    // Treats the rectangle as two points and turns screen coordinates into the host's client
    // coordinates, which a child window's position is measured in.
    MapWindowPoints(nullptr, h, reinterpret_cast<POINT*>(&area), 2);
    // Shrinks the tab control's rectangle to the area below the tab row. The tab is inserted
    // earlier so that its row is taken into account.
    SendMessageW(tab, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&area));
    SetWindowPos(page.Hwnd(), HWND_TOP, area.left, area.top, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
    test::WaitUntilPainted(h);
    return page.Hwnd();
  }
  // The default text tells a key that is missing from one that is there with an empty value.
  std::u16string Entry(const char16_t* key) const {
    return platform::GetProfileString(u"スタイル", key, u"<none>", file);
  }
};

std::u16string TableOf(const std::u16string& path, const char16_t* key) {
  return platform::GetProfileString(kStyleTableSection, key, u"<none>", path);
}

TEST(StylePageTest, AStyleAddedFromTheFactorySettingsIsListedFirstAndApplied) {
  PageFixture f;
  HWND page = f.Open();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(ListCount(page), 0);
  // The buttons that need a style in the list: 1088 chooses, 1090 deletes and 1082 renames. In the
  // add dialog below, 1082 is a different control, one of the prototype lists.
  for (int id : {1088, 1090, 1082}) EXPECT_FALSE(Enabled(page, id)) << id;
  const std::u16string path = f.StylePath(u"MINE");
  // The path the page is expected to make of the typed one. CharUpperW changes the string in
  // place, so this is a copy of its own.
  std::wstring upper(Wd(path));
  CharUpperW(&upper[0]);
  Script script({{L"ｽﾀｲﾙの追加", [&](HWND d) {
                    // Every prototype list offers the factory settings, preselected.
                    for (int list : {1081, 1082, 1083}) {
                      EXPECT_EQ(SendDlgItemMessageW(d, list, CB_GETCOUNT, 0, 0), 1);
                      EXPECT_EQ(SendDlgItemMessageW(d, list, CB_GETCURSEL, 0, 0), 0);
                    }
                    EXPECT_EQ(Text(d, 2221), L"ﾕｰｻﾞｰ");
                    LookAt(d, L"settings_style_add", 10);
                    SetDlgItemTextW(d, 2221, L"私のｽﾀｲﾙ");
                    SetDlgItemTextW(d, 2222, Wd(path).c_str());
                    PostPress(d, IDOK);
                  }}});
  Press(page, 1089);
  EXPECT_TRUE(script.done());
  // The file name is upper-cased; the file holds the identity and the factory tables.
  const std::u16string made = U16(upper);
  EXPECT_TRUE(bIsStyleFile(made));
  auto keys = std::make_unique<KEYASSIGNIMAGE>();
  GetDefaultKeyTable(keys.get());
  // The table formatters give code page 932 text while the profile reader gives UTF-16, so the
  // value read is converted before the comparison.
  EXPECT_EQ(platform::cp932::FromUtf16(TableOf(made, u"キー")), FormatKeyValue(*keys));
  EXPECT_EQ(platform::cp932::FromUtf16(TableOf(made, u"ローマ字")), FormatRomajiValue(DefaultRomajiTable()));
  EXPECT_EQ(platform::cp932::FromUtf16(TableOf(made, u"表示色")), DisplayColorModel::FactoryDispColorText());
  // Listed first and, the list having been empty, made current with its tables loaded.
  ASSERT_EQ(ListCount(page), 1);
  EXPECT_EQ(ListText(page, 0), L"私のｽﾀｲﾙ");
  EXPECT_EQ(f.page.model().current(), 0);
  EXPECT_EQ(f.romaji->loads.back(), made);
  EXPECT_EQ(f.keys->StylePath(), made);
  for (int id : {1088, 1090, 1082}) EXPECT_TRUE(Enabled(page, id)) << id;
  EXPECT_TRUE(f.page.bIsModified());
  // The OK button of the host runs bApply; the checks below then read the settings file itself,
  // not the page's model.
  Press(f.host.Hwnd(), IDOK);
  EXPECT_TRUE(f.host.applied);
  EXPECT_EQ(f.Entry(u"スタイル１"), u"私のｽﾀｲﾙ," + made);
  EXPECT_EQ(f.Entry(u"現在のスタイル"), u"私のｽﾀｲﾙ");
  EXPECT_EQ(f.Entry(u"スタイル２"), u"<none>");
}

TEST(StylePageTest, AddedStylesGoFirstAndTheCurrentStyleStays) {
  PageFixture f;
  f.List({u"A", u"B"}, u"B");
  HWND page = f.Open();
  ASSERT_NE(page, nullptr);
  const std::u16string path = f.StylePath(u"NEWONE");
  Script script({{L"ｽﾀｲﾙの追加", [&](HWND d) {
                    // The styles, then the factory settings; the current style preselected.
                    EXPECT_EQ(SendDlgItemMessageW(d, 1081, CB_GETCOUNT, 0, 0), 3);
                    // With A at 0 and B at 1, the list has three entries counting the factory
                    // settings, and 1 is the current style B.
                    EXPECT_EQ(SendDlgItemMessageW(d, 1081, CB_GETCURSEL, 0, 0), 1);
                    SetDlgItemTextW(d, 2221, L"A");  // a listed name first
                    SetDlgItemTextW(d, 2222, Wd(path).c_str());
                    PostPress(d, IDOK);
                  }},
                 Box(u"ｽﾀｲﾙの追加", u"既存のｽﾀｲﾙ名は設定できません", IDOK),
                 {L"ｽﾀｲﾙの追加", [&](HWND d) {
                    // The refusal leaves the add dialog open with its fields, so only the name has
                    // to be replaced; the path from the first step is still there.
                    SetDlgItemTextW(d, 2221, L"New");
                    PostPress(d, IDOK);
                  }}});
  Press(page, 1089);
  EXPECT_TRUE(script.done());
  ASSERT_EQ(ListCount(page), 3);
  EXPECT_EQ(ListText(page, 0), L"New");
  // B moves from index 1 to 2 because the new style is put in at 0.
  EXPECT_EQ(f.page.model().current(), 2);  // B moved down with the list
  // The prototype was the current style B: its tables were copied, not the factory ones.
  EXPECT_TRUE(bIsStyleFile(f.page.model().Path(0)));
  Press(f.host.Hwnd(), IDOK);
  EXPECT_EQ(f.Entry(u"現在のスタイル"), u"B");
  // Compares only the name and the comma, four characters.
  EXPECT_EQ(f.Entry(u"スタイル１").substr(0, 4), u"New,");
}

TEST(StylePageTest, TheCurrentStyleCannotBeDeletedAnotherOneAfterTheQuestion) {
  PageFixture f;
  f.List({u"A", u"B"}, u"A");
  HWND page = f.Open();
  ASSERT_NE(page, nullptr);
  SelectListItem(page, 0);
  {
    // Each script has a block of its own, so that one is destroyed before the next is created.
    // They share active_, and a late destructor would clear the pointer of the newer script.
    Script script({Box(u"ｽﾀｲﾙの削除", u"選択中のｽﾀｲﾙは削除できません", IDOK)});
    Press(page, 1090);
    EXPECT_TRUE(script.done());
  }
  EXPECT_EQ(ListCount(page), 2);
  SelectListItem(page, 1);
  {
    // One script serves both presses of the delete button: the first question is answered with No,
    // the second with Yes, and the pending step simply waits between them.
    Script script({{L"ｽﾀｲﾙの削除", [&](HWND box) {
                      EXPECT_EQ(Script::BoxText(box), L"ｽﾀｲﾙ”B”を削除します。\nよろしいですか？");
                      EXPECT_TRUE(test::SaveWindowPicture(box, ShotPath(L"settings_style_delete_question")));
                      PostMessageW(box, WM_COMMAND, IDNO, 0);
                    },
                    true},
                   Box(u"ｽﾀｲﾙの削除", u"ｽﾀｲﾙ”B”を削除します。\nよろしいですか？", IDYES)});
    Press(page, 1090);  // No keeps it
    EXPECT_EQ(ListCount(page), 2);
    Press(page, 1090);
    EXPECT_TRUE(script.done());
  }
  ASSERT_EQ(ListCount(page), 1);
  EXPECT_EQ(ListText(page, 0), L"A");
  // The style file itself stays.
  EXPECT_TRUE(platform::FileExists(f.StylePath(u"B")));
}

TEST(StylePageTest, DeletingTheOnlyEntryWithoutACurrentStyleDisablesTheListButtons) {
  PageFixture f;
  // The empty name means no style is current, so the refusal to delete the current style does not
  // apply to A.
  f.List({u"A"}, u"");
  HWND page = f.Open();
  ASSERT_NE(page, nullptr);
  SelectListItem(page, 0);
  Script script({Box(u"ｽﾀｲﾙの削除", u"ｽﾀｲﾙ”A”を削除します。\nよろしいですか？", IDYES)});
  Press(page, 1090);
  EXPECT_TRUE(script.done());
  EXPECT_EQ(ListCount(page), 0);
  for (int id : {1088, 1090, 1082}) EXPECT_FALSE(Enabled(page, id)) << id;
  EXPECT_TRUE(Enabled(page, 1089));
}

TEST(StylePageTest, RenamingRefusesAnotherStylesNameInOtherCaseAndAllowsItsOwn) {
  PageFixture f;
  f.List({u"Abc", u"Def"}, u"Abc");
  HWND page = f.Open();
  ASSERT_NE(page, nullptr);
  SelectListItem(page, 0);
  Script script({{L"ｽﾀｲﾙ名の変更", [&](HWND d) {
                    EXPECT_EQ(Text(d, 1335), L"Abc");
                    EXPECT_EQ(Text(d, 1336), Wd(f.StylePath(u"Abc")));
                    LookAt(d, L"settings_style_rename", 2);
                    // Differs from the other style Def only in case and must be refused. The later
                    // ABC differs from Abc in the same way but is the style's own name, so it is
                    // allowed.
                    SetDlgItemTextW(d, 1335, L"dEF");
                    PostPress(d, IDOK);
                  }},
                 Box(u"ｽﾀｲﾙ名の変更", u"既存のｽﾀｲﾙ名は設定できません", IDOK),
                 {L"ｽﾀｲﾙ名の変更", [&](HWND d) {
                    SetDlgItemTextW(d, 1335, L"");
                    PostPress(d, IDOK);
                  }},
                 Box(u"ｽﾀｲﾙ名の変更", u"ｽﾀｲﾙ名を入力してください", IDOK),
                 {L"ｽﾀｲﾙ名の変更", [&](HWND d) {
                    SetDlgItemTextW(d, 1335, L"ABC");
                    PostPress(d, IDOK);
                  }}});
  Press(page, 1082);
  EXPECT_TRUE(script.done());
  EXPECT_EQ(ListText(page, 0), L"ABC");
  // The current style's new name reaches the editors.
  EXPECT_EQ(f.keys->StyleName(), u"ABC");
  Press(f.host.Hwnd(), IDOK);
  EXPECT_EQ(f.Entry(u"現在のスタイル"), u"ABC");
}

TEST(StylePageTest, ChoosingAStyleAsksBeforeDiscardingEditsAndLoadsItsTables) {
  PageFixture f;
  f.List({u"A", u"B"}, u"A");
  HWND page = f.Open();
  ASSERT_NE(page, nullptr);
  // One edited table is enough to bring up the question. The fake does not clear this flag itself,
  // so the second press asks again after the No.
  f.keys->modified = true;
  SelectListItem(page, 1);
  {
    Script script({Box(u"ｽﾀｲﾙの選択", u"ｽﾀｲﾙを変更するとこれまでに指定した内容は\n破棄されます。よろしいですか？", IDNO)});
    Press(page, 1088);
    EXPECT_TRUE(script.done());
  }
  EXPECT_EQ(f.page.model().current(), 0);
  {
    Script script({Box(u"ｽﾀｲﾙの選択", u"ｽﾀｲﾙを変更するとこれまでに指定した内容は\n破棄されます。よろしいですか？", IDYES)});
    Press(page, 1088);
    EXPECT_TRUE(script.done());
  }
  EXPECT_EQ(f.page.model().current(), 1);
  for (FakeEditor* e : {f.keys, f.romaji, f.colours}) EXPECT_EQ(e->loads.back(), f.StylePath(u"B"));
}

// First only the romaji table is marked as changed, so it alone is written, into the current style
// B. Then the colour table fails to write, and the apply must stop before it touches the style
// list.
TEST(StylePageTest, ApplyWritesTheChangedTablesIntoTheCurrentStyleAndStaysOnAFailure) {
  PageFixture f;
  f.List({u"A", u"B"}, u"B");
  ASSERT_NE(f.Open(), nullptr);
  f.romaji->modified = true;
  Press(f.host.Hwnd(), IDOK);
  EXPECT_TRUE(f.host.applied);
  EXPECT_TRUE(f.keys->writes.empty());
  ASSERT_EQ(f.romaji->writes.size(), 1u);
  EXPECT_EQ(f.romaji->writes[0], f.StylePath(u"B"));
  EXPECT_TRUE(f.colours->writes.empty());
  // A table that cannot be written keeps the settings dialog open, the list unwritten.
  f.colours->modified = true;
  f.colours->writeResult = false;
  PROPGLOBALS& g = PropGlobals();
  // A marker put into the file behind the page's back. The page still has B as current, so an
  // apply that went on to write the list would replace this A.
  platform::WriteProfileString(u"スタイル", u"現在のスタイル", u"A", g.currentFile);
  Script script({Box(u"ｽﾀｲﾙ 設定", u"ﾌｧｲﾙを作成できません", IDOK)});
  Press(f.host.Hwnd(), IDOK);
  EXPECT_TRUE(script.done());
  EXPECT_FALSE(f.host.applied);
  EXPECT_EQ(f.Entry(u"現在のスタイル"), u"A");
}

TEST(StylePageTest, AConvertedStyleIsListedFirstAndBecomesCurrentOfAnEmptyList) {
  PageFixture f;
  HWND page = f.Open();
  ASSERT_NE(page, nullptr);
  const std::u16string source = f.dir.File("OLD.STY");
  auto keys = std::make_unique<KEYASSIGNIMAGE>();
  GetDefaultKeyTable(keys.get());
  // The old style gets a key table and a romaji table but no display colours, which is what the
  // message expected below reports. The message does not stop the conversion: the style is listed
  // all the same.
  fixtures::WriteOldStyle(source, 12, {{u"キー", platform::cp932::ToUtf16(FormatKeyValue(*keys))},
                                       {u"ローマ字", platform::cp932::ToUtf16(FormatRomajiValue(DefaultRomajiTable()))}});
  const std::u16string destination = f.StylePath(u"CONV");
  Script script({{L"OVRA12/11/10/9/8ｽﾀｲﾙｺﾝﾊﾞｰﾄ", [&](HWND d) {
                    SetDlgItemTextW(d, 2302, L"Converted");
                    SetDlgItemTextW(d, 2303, Wd(destination).c_str());
                    SetDlgItemTextW(d, 2305, Wd(source).c_str());
                    PostPress(d, IDOK);
                  }},
                 Box(u"ｽﾀｲﾙｺﾝﾊﾞｰﾄ", u"変換元のｽﾀｲﾙに表示色の記述が\nありません", IDOK)});
  Press(page, 1091);
  EXPECT_TRUE(script.done());
  ASSERT_EQ(ListCount(page), 1);
  EXPECT_EQ(ListText(page, 0), L"Converted");
  EXPECT_EQ(f.page.model().current(), 0);
  for (int id : {1088, 1090, 1082}) EXPECT_TRUE(Enabled(page, id)) << id;
}

TEST(StylePageTest, AStyleFileThatVanishedCannotBeSelected) {
  PageFixture f;
  f.List({u"A", u"B"}, u"A");
  HWND page = f.Open();
  ASSERT_NE(page, nullptr);
  // Removed only after the page has listed B, so the file is found missing when the entry is
  // selected. The selection then goes back to index 0.
  platform::DeleteFile(f.StylePath(u"B"));
  Script script({Box(u"ｽﾀｲﾙ 設定", f.StylePath(u"B") + u"\nが見つかりません", IDOK)});
  SelectListItem(page, 1);
  EXPECT_TRUE(script.done());
  EXPECT_EQ(SendDlgItemMessageW(page, 2202, LB_GETCURSEL, 0, 0), 0);
}

// With A listed, the romaji editor refuses its tables and the message appears. With nothing
// listed, the editors are loaded with an empty path, which the fake accepts, so no message comes.
TEST(StylePageTest, AnUnreadableCurrentStyleGivesTheFactoryTablesAndAMessageNeverTheEnd) {
  struct Case {
    bool listed;
    bool message;
  } const cases[] = {{true, true}, {false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.listed);
    PageFixture f;
    if (c.listed) f.List({u"A"}, u"A");
    f.romaji->loadResult = false;
    // Created before Open, since the message box appears while the page is being created. In the
    // case without a message the step is never taken and the script's destructor drops it.
    Script script({Box(u"ｽﾀｲﾙ 設定", u"現在のスタイルの設定を読み込めませんでした。\n出荷時設定を使います。", IDOK)});
    HWND page = f.Open();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(script.done(), c.message);
    // The settings dialog is still there, and every editor was loaded.
    EXPECT_TRUE(IsWindow(f.host.Hwnd()));
    for (FakeEditor* e : {f.keys, f.romaji, f.colours}) {
      // A single load for each editor, even when the romaji one fails: its failure neither stops
      // the others nor causes another bLoad call.
      ASSERT_EQ(e->loads.size(), 1u);
      EXPECT_EQ(e->loads[0], c.listed ? f.StylePath(u"A") : u"");
    }
  }
}

TEST(StylePageTest, AtThirtyStylesAddIsOffAndANewStyleFromAnEditorIsWrittenNotListed) {
  PageFixture f;
  std::vector<std::u16string> names;
  for (int i = 0; i < kMaxStyles; ++i) {
    const std::string n = "S" + std::to_string(i);
    names.push_back(std::u16string(n.begin(), n.end()));
  }
  f.List(names, u"S0");
  HWND page = f.Open();
  ASSERT_NE(page, nullptr);
  EXPECT_FALSE(Enabled(page, 1089));
  const std::u16string path = f.StylePath(u"EXTRA");
  std::u16string written;
  // The fake opens the new-style dialog through the host as a real editor would. The inner
  // function stands for writing the editor's table and keeps the path it is given.
  f.keys->run = [&](HWND owner, StyleEditorHost& host) {
    return host.RunNewStyleDialog(owner, [&](const std::u16string& p) {
      written = p;
      return true;
    });
  };
  Script script({{L"新規ｽﾀｲﾙ", [&](HWND d) {
                    EXPECT_EQ(Text(d, 21201), L"S0");
                    LookAt(d, L"settings_style_new", 6);
                    SetDlgItemTextW(d, 21103, L"Extra");
                    SetDlgItemTextW(d, 21105, Wd(path).c_str());
                    PostPress(d, IDOK);
                  }},
                 Box(u"新規ｽﾀｲﾙ", u"これ以上登録できません。\nｽﾀｲﾙ一覧に登録できるｽﾀｲﾙは30個までです。\nｽﾀｲﾙﾌｧｲﾙのみ作成します。", IDOK)});
  // Counted after Open, so the load made while the page was created is not mistaken for the reload
  // checked below.
  const size_t loadsBefore = f.keys->loads.size();
  Press(page, 1001);
  EXPECT_TRUE(script.done());
  // The editor's table went into the unlisted file; the editors reload the current style.
  EXPECT_EQ(f.keys->loads.size(), loadsBefore + 1);
  EXPECT_EQ(f.keys->loads.back(), f.StylePath(u"S0"));
  // The page reports the key editor while Run is active and no editor once it has returned.
  EXPECT_EQ(f.keys->kindWhileRunning, kKeyEditor);
  EXPECT_EQ(f.page.nEditorKind(), kNoEditor);
  std::wstring upper = Wd(path);
  CharUpperW(&upper[0]);
  EXPECT_EQ(written, U16(upper));
  EXPECT_TRUE(bIsStyleFile(U16(upper)));
  EXPECT_EQ(f.page.model().count(), kMaxStyles);
  EXPECT_EQ(f.page.model().current(), 0);
  EXPECT_EQ(ListText(page, 0), L"S0");
}

TEST(StylePageTest, ANewStyleFromAnEditorIsListedFirstAndBecomesCurrent) {
  PageFixture f;
  f.List({u"A"}, u"A");
  HWND page = f.Open();
  ASSERT_NE(page, nullptr);
  const std::u16string path = f.StylePath(u"FRESH");
  f.romaji->run = [&](HWND owner, StyleEditorHost& host) {
    return host.RunNewStyleDialog(owner, [&](const std::u16string&) { return true; });
  };
  Script script({{L"新規ｽﾀｲﾙ", [&](HWND d) {
                    SetDlgItemTextW(d, 21103, L"Fresh");
                    SetDlgItemTextW(d, 21105, Wd(path).c_str());
                    PostPress(d, IDOK);
                  }}});
  const size_t loadsBefore = f.romaji->loads.size();
  Press(page, 1002);
  EXPECT_TRUE(script.done());
  EXPECT_EQ(f.romaji->loads.size(), loadsBefore);  // its own table is the new style's
  ASSERT_EQ(ListCount(page), 2);
  EXPECT_EQ(ListText(page, 0), L"Fresh");
  // Unlike the case with a full list, the new style becomes current at index 0 and A moves to 1.
  EXPECT_EQ(f.page.model().current(), 0);
  EXPECT_EQ(f.romaji->StyleName(), u"Fresh");
}

TEST(StylePageTest, TheLoadDialogHandsTheChosenStyleToTheEditor) {
  PageFixture f;
  f.List({u"A", u"B"}, u"A");
  HWND page = f.Open();
  ASSERT_NE(page, nullptr);
  std::vector<StyleRecord> offered;
  // Returned by the function that receives the chosen style. With 0 the dialog reports a failure
  // and stays open; the message box step changes it to 1, so the second OK succeeds.
  int answer = 0;
  f.colours->run = [&](HWND owner, StyleEditorHost& host) {
    return host.RunLoadDialog(owner, u"A", [&](const StyleRecord& r) {
      offered.push_back(r);
      return answer;
    });
  };
  Script script({{L"表示色設定の読み込み", [&](HWND d) {
                    EXPECT_EQ(Text(d, 21302), L"A");
                    EXPECT_EQ(SendDlgItemMessageW(d, 21301, LB_GETCURSEL, 0, 0), 0);
                    LookAt(d, L"settings_style_load", 3);
                    SendDlgItemMessageW(d, 21301, LB_SETCURSEL, 1, 0);
                    PostPress(d, IDOK);
                  }},
                 {L"表示色設定の読み込み", [&](HWND box) {
                    EXPECT_EQ(Script::BoxText(box), L"スタイルの読み込みができませんでした");
                    answer = 1;
                    PostMessageW(box, WM_COMMAND, IDOK, 0);
                  },
                  true},
                 {L"表示色設定の読み込み", [&](HWND d) { PostPress(d, IDOK); }}});
  Press(page, 1003);
  EXPECT_TRUE(script.done());
  // One record for each OK, the refused one included; both times B was selected in the list.
  ASSERT_EQ(offered.size(), 2u);
  EXPECT_EQ(offered[1].name, u"B");
  EXPECT_EQ(offered[1].path, f.StylePath(u"B"));
}

TEST(StylePageTest, TheTextOutputProposesTheStylesPathAndWritesBothParts) {
  PageFixture f;
  f.List({u"A"}, u"A");
  HWND page = f.Open();
  ASSERT_NE(page, nullptr);
  std::vector<std::u16string> calls;
  f.keys->run = [&](HWND owner, StyleEditorHost& host) {
    return host.RunTextOutputDialog(
        owner, [&](const std::u16string& file) { calls.push_back(u"romaji " + file); return true; },
        [&](const std::u16string& file) { calls.push_back(u"keys " + file); return true; });
  };
  // The proposal adds .TXT to the whole style path, so A.STY becomes A.STY.TXT. The functions get
  // the path in upper case, the romaji part before the keys.
  const std::u16string proposal = f.StylePath(u"A") + u".TXT";
  Script script({{L"ｷｰ設定のﾌｧｲﾙ出力", [&](HWND d) {
                    EXPECT_EQ(Text(d, 2281), L"A");
                    EXPECT_EQ(Text(d, 1115), Wd(proposal));
                    LookAt(d, L"settings_style_textout", 3);
                    PostPress(d, 1117);
                  }}});
  Press(page, 1001);
  EXPECT_TRUE(script.done());
  std::wstring upper = Wd(proposal);
  CharUpperW(&upper[0]);
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0], u"romaji " + U16(upper));
  EXPECT_EQ(calls[1], u"keys " + U16(upper));
}

TEST(StylePageTest, SavingIntoTheStyleHandsTheEditedStylesRecord) {
  PageFixture f;
  f.List({u"A", u"B"}, u"B");
  ASSERT_NE(f.Open(), nullptr);
  StyleRecord seen;
  // The answer of the function passed in comes back as the result, 1 here and 0 below. A name that
  // is not listed, such as Z, still calls the function, but with an empty record.
  EXPECT_EQ(f.page.nSaveIntoStyle(u"B", [&](const StyleRecord& r) { seen = r; return 1; }), 1);
  EXPECT_EQ(seen.path, f.StylePath(u"B"));
  EXPECT_EQ(f.page.nSaveIntoStyle(u"Z", [&](const StyleRecord& r) { seen = r; return 0; }), 0);
  EXPECT_TRUE(seen.name.empty() && seen.path.empty());
  // The install folder is the fixture's own folder, where A.STY lies too, so the file name decides
  // as well as the folder. The lower-case spelling must be recognised.
  EXPECT_TRUE(f.page.bIsShippedStyle(PropGlobals().installFolder + u"ovra13p.sty"));
  EXPECT_FALSE(f.page.bIsShippedStyle(f.StylePath(u"A")));
}

TEST(StylePageTest, ThePageShowsTheListWithTheCurrentStyleMarked) {
  PageFixture f;
  f.List({u"標準", u"ﾏｲｽﾀｲﾙ", u"Roman"}, u"ﾏｲｽﾀｲﾙ");
  HWND page = f.Open();
  ASSERT_NE(page, nullptr);
  // The current style is the second of the three, so the page must open with index 1 selected
  // rather than the first row.
  EXPECT_EQ(SendDlgItemMessageW(page, 2202, LB_GETCURSEL, 0, 0), 1);
  test::ExpectCaptionsFit(page, 9);
  test::ExpectNothingOverlaps(page);
  // Takes the picture of the whole host, so that the tab around the page is in it.
  EXPECT_TRUE(test::ShowAndSavePicture(f.host.Hwnd(), ShotPath(L"settings_style_page")));
}

}  // namespace
}  // namespace ovra::settings
