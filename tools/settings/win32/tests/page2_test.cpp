// The second input and conversion page under Windows, hosted by a stand-in of the settings
// dialog, with a recording live link and a settings file of its own: what it shows, what OK
// sends and writes, what each detail dialog keeps, the keys it answers, and whether every
// caption fits its control. The detail dialogs are opened by their buttons and driven inside
// their modal loops. Pictures of the page, every detail dialog and the comment-mark message go
// into the build's screenshots folder.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>
// The profile writer of platform/, not the system's.
#undef WriteProfileString

#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "common/win32/tests/dialog_layout.h"
#include "common/win32/tests/window_picture.h"
#include "platform/cp932.h"
#include "platform/profile.h"
#include "platform/tests/temp_dir.h"
#include "tools/settings/tests/recording_live.h"
#include "tools/settings/win32/page2.h"
#include "tools/settings/win32/page2_dialogs.h"
#include "tools/settings/win32/tests/dialog_driver.h"

namespace ovra::settings {
namespace {

constexpr int kHostTemplate = 9102;
const char16_t kSection[] = u"入力・変換";

const wchar_t* W(const std::u16string& s) { return reinterpret_cast<const wchar_t*>(s.c_str()); }
std::string N(const std::u16string& s) { return platform::cp932::FromUtf16(s); }

std::u16string Text(HWND window) {
  wchar_t buffer[300] = L"";
  GetWindowTextW(window, buffer, 300);
  const std::wstring w = buffer;
  return std::u16string(w.begin(), w.end());
}

HINSTANCE Module() { return GetModuleHandleW(nullptr); }

using test::Press;

// A list chosen as a user does: the selection, then the notification.
void Choose(HWND dialog, int id, int index) {
  SendDlgItemMessageW(dialog, id, CB_SETCURSEL, index, 0);
  SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

int Selection(HWND dialog, int id) { return static_cast<int>(SendDlgItemMessageW(dialog, id, CB_GETCURSEL, 0, 0)); }


bool SaveShot(HWND window, const wchar_t* name) {
  return ovra::test::SaveWindowPicture(window, std::wstring(OVRA_SCREENSHOT_DIR) + L"\\" + name);
}

void Shoot(HWND window, const wchar_t* name) {
  EXPECT_TRUE(test::ShowAndSavePicture(window, std::wstring(OVRA_SCREENSHOT_DIR) + L"\\" + name));
}

// --- Driving modal dialogs ------------------------------------------------------------------------

using Step = test::DialogStep;
// A step may send a command that opens a modal dialog; the later steps act inside it.
void Drive(std::vector<Step> steps, const std::function<void()>& start) { test::DriveDialogs(std::move(steps), start); }

// The picture of a dialog shown by a modal loop (painted first).
void ShootModal(HWND dialog, const wchar_t* name) {
  EXPECT_TRUE(test::WaitUntilPainted(dialog));
  EXPECT_TRUE(SaveShot(dialog, name));
}

// --- The stand-in of the settings dialog -----------------------------------------------------------

using fixtures::RecordingLive;

// Hosts the page in its tab strip; OK applies the page and closes only when it succeeded.
class CHostDlg : public wui::CWuiDialog {
 public:
  explicit CHostDlg(CInputConvPage2& page) : page_(page) {}
  bool closed = false;
  int refusedOk = 0;

 protected:
  BOOL OnInitDialog() override {
    test::ShowPageOnTab(Hwnd(), 1000, 1, page_, Module());
    return TRUE;
  }
  bool OnCommand(int id, int, HWND) override {
    if (id == IDOK) {
      if (page_.bApply()) {
        closed = true;
      } else {
        ++refusedOk;
      }
      return true;
    }
    if (id == IDCANCEL) {
      closed = true;
      return true;
    }
    return false;
  }

 private:
  CInputConvPage2& page_;
};

class Page2Test : public ::testing::Test {
 protected:
  void SetUp() override {
    INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_UPDOWN_CLASS | ICC_TAB_CLASSES};
    InitCommonControlsEx(&controls);
    Put(u"環境", u"IDCode", u"OVRA13");
    Put(u"環境", u"Version", u"5.00");
    PROPGLOBALS& g = PropGlobals();
    g.currentFile = env_;
    // In per-user mode the private default file carries the identity keys too.
    g.privateDefaultFile = env_;
    g.modulePerUser = 0;
    g.libPerUser = 0;
    g.liveLink = 0;
    SetPropLive(&live_, nullptr);
  }
  void TearDown() override {
    if (host_.Hwnd() != nullptr) DestroyWindow(host_.Hwnd());
    SetPropLive(nullptr, nullptr);
    PropGlobals().liveLink = 0;
  }
  void Put(const char16_t* section, const char16_t* key, const std::u16string& value) {
    ASSERT_TRUE(platform::Ok(platform::WriteProfileString(section, key, value.c_str(), env_)));
  }
  void Put(const char16_t* key, const std::u16string& value) { Put(kSection, key, value); }
  std::optional<std::u16string> Get(const std::u16string& file, const char16_t* section, const char16_t* key) {
    platform::ProfileDocument doc;
    doc.Load(file);
    std::u16string v;
    if (!doc.GetString(section, key, &v)) return std::nullopt;
    return v;
  }
  std::optional<std::u16string> Get(const char16_t* key) { return Get(env_, kSection, key); }
  // The stand-in dialog with the page on its second tab.
  HWND Open() {
    HWND h = host_.Create(Module(), MAKEINTRESOURCEW(kHostTemplate), nullptr);
    EXPECT_NE(h, nullptr);
    EXPECT_NE(page_.Hwnd(), nullptr);
    ShowWindow(h, SW_SHOW);
    UpdateWindow(h);
    return page_.Hwnd();
  }
  void LiveOn() { PropGlobals().liveLink = 1; }

  platform_test::TempDir dir_;
  std::u16string env_ = dir_.File("OVRA13W.INI");
  RecordingLive live_;
  CInputConvPage2 page_;
  CHostDlg host_{page_};
};

CONVOPTIONS2 Defaults() {
  CONVOPTIONS2 r;
  ResetConvOptions2(&r);
  return r;
}

// --- The page ------------------------------------------------------------------------------------

TEST_F(Page2Test, FirstDisplayShowsTheFileOrTheRunningModule) {
  Put(u"テンキー半角入力", u"する");
  Put(u"ローマ字立ち直り", u"しない");
  Put(u"カーソル位置モード表示", u"する");
  Put(u"カーソル位置モード表示詳細", u"する");
  Put(u"次候補表示までの変換回数", u"1");
  HWND page = Open();
  EXPECT_EQ(Selection(page, 1069), 1);
  EXPECT_EQ(Selection(page, 1068), 0);
  EXPECT_EQ(Selection(page, 1182), 0);
  EXPECT_EQ(Selection(page, 1445), 2);
  // A count of 1 is no count the candidate window takes.
  EXPECT_EQ(ConvOption2(page_.value(), 11), 2);
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(page, 1087)));
  EXPECT_FALSE(page_.bIsModified());
  Shoot(host_.Hwnd(), L"settings_page2.bmp");
}

TEST_F(Page2Test, FirstDisplayFromTheRunningModuleAndOfDefaults) {
  struct Case {
    bool live;
    std::map<int, int> answers;
    bool ours;  // the settings file carries our identity
    int tenkey, count;
    bool resetEnabled;
  } const cases[] = {
      {true, {{151, 1}, {36, 150}}, true, 1, 99, true},
      {true, {{36, 0}}, true, 0, 0, true},
      {false, {{151, 1}}, true, 0, 2, false},  // no live link: the file, which holds nothing
      {false, {}, false, 0, 2, false},         // not a settings file of ours: the reset values
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.live << " " << c.count);
    if (!c.ours) Put(u"環境", u"IDCode", u"OTHER");
    live_.answers = c.answers;
    PropGlobals().liveLink = c.live ? 1 : 0;
    CInputConvPage2 page;
    CHostDlg host(page);
    ASSERT_NE(host.Create(Module(), MAKEINTRESOURCEW(kHostTemplate), nullptr), nullptr);
    EXPECT_EQ(Selection(page.Hwnd(), 1069), c.tenkey);
    EXPECT_EQ(ConvOption2(page.value(), 11), c.count);
    EXPECT_EQ(IsWindowEnabled(GetDlgItem(page.Hwnd(), 1087)) != FALSE, c.resetEnabled);
    DestroyWindow(host.Hwnd());
  }
}

TEST_F(Page2Test, OkSendsTheSettersInOrderAndWritesTheFileOnlyWhenThePerUserFlagsAgree) {
  const std::vector<int> order = {150, 21,  156, 294, 158, 41,  258, 278, 231, 233, 35,  286, 292,
                                  292, 292, 292, 288, 290, 23,  25,  252, 252, 250, 254, 700, 16,
                                  182, 702};
  struct Case {
    int module, library;
    bool writes;
  } const cases[] = {{0, 0, true}, {1, 1, true}, {1, 0, false}, {0, 1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.module << " " << c.library);
    Put(u"テンキー半角入力", u"しない");
    LiveOn();
    PropGlobals().modulePerUser = c.module;
    PropGlobals().libPerUser = c.library;
    live_.calls.clear();
    CInputConvPage2 page;
    CHostDlg host(page);
    ASSERT_NE(host.Create(Module(), MAKEINTRESOURCEW(kHostTemplate), nullptr), nullptr);
    Choose(page.Hwnd(), 1069, 1);
    Choose(page.Hwnd(), 1444, 1);
    Choose(page.Hwnd(), 1532, 0);
    Choose(page.Hwnd(), 1445, 2);
    Press(host.Hwnd(), IDOK);
    EXPECT_TRUE(host.closed);
    std::vector<int> expected = order;
    expected.insert(expected.begin() + 10, 198);  // 詳細 follows the mode display
    EXPECT_EQ(live_.Ordinals(), expected);
    ASSERT_FALSE(live_.calls.empty());
    EXPECT_EQ(live_.calls[0], "150=1");
    EXPECT_EQ(live_.calls[7], "278=0");  // Shift+A～Zで英字入力
    EXPECT_EQ(live_.calls[8], "231=1");  // ｶｰｿﾙ位置の前後を参照して変換
    EXPECT_EQ(live_.calls[9], "233=1");
    EXPECT_EQ(live_.calls[10], "198=1");
    EXPECT_EQ(Get(u"テンキー半角入力"), c.writes ? u"する" : u"しない");
    EXPECT_EQ(page.fileWritten(), c.writes);
    DestroyWindow(host.Hwnd());
  }
}

TEST_F(Page2Test, AnApplyWhoseFileWriteFailsAnswersFalseAndOkKeepsTheDialog) {
  // The settings file lies in a folder that does not exist: nothing can be written there.
  PropGlobals().currentFile = dir_.File("gone\\OVRA13W.INI");
  LiveOn();
  HWND page = Open();
  Choose(page, 1069, 1);
  Press(host_.Hwnd(), IDOK);
  EXPECT_FALSE(host_.closed);
  EXPECT_EQ(host_.refusedOk, 1);
  EXPECT_FALSE(page_.fileWritten());
  // The running module has the values all the same.
  ASSERT_FALSE(live_.calls.empty());
  EXPECT_EQ(live_.calls[0], "150=1");
  // Without the per-user agreement no file is due, and the apply succeeds.
  PropGlobals().modulePerUser = 1;
  Press(host_.Hwnd(), IDOK);
  EXPECT_TRUE(host_.closed);
}

TEST_F(Page2Test, AFileOfAnotherVersionIsLeftAsItIs) {
  // The settings dialog warns of it; writing this version's keys would spoil it for its own.
  Put(u"環境", u"IDCode", u"OVRA12");
  Put(u"環境", u"Version", u"4.00");
  HWND page = Open();
  Choose(page, 1069, 1);
  EXPECT_FALSE(page_.bApply());
  EXPECT_FALSE(page_.fileWritten());
  EXPECT_EQ(Get(env_, u"環境", u"IDCode").value_or(u"-"), u"OVRA12");
}

TEST_F(Page2Test, ResetButtonRestoresTheWholeRecordAndChangesItsStateOnlyOnRefresh) {
  HWND page = Open();
  // The file holds the defaults: the reset button starts disabled, and a list changed on the
  // page does not enable it.
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(page, 1087)));
  Choose(page, 1069, 1);
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(page, 1087)));
  EXPECT_TRUE(page_.bIsModified());

  // A reload of other settings: shown by Refresh, which also enables the button.
  const std::u16string other = dir_.File("OTHER.INI");
  platform::WriteProfileString(u"環境", u"IDCode", u"OVRA13", other);
  platform::WriteProfileString(kSection, u"コメントマーク", u"★", other);
  platform::WriteProfileString(kSection, u"ローマ字立ち直り", u"する", other);
  PropGlobals().currentFile = other;
  page_.OnProfileSwitched(false);
  EXPECT_TRUE(page_.bIsReloadPending());
  EXPECT_EQ(Selection(page, 1068), 2);  // not shown yet
  page_.Refresh();
  EXPECT_FALSE(page_.bIsReloadPending());
  EXPECT_EQ(Selection(page, 1068), 1);
  EXPECT_EQ(Selection(page, 1069), 0);
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(page, 1087)));
  EXPECT_FALSE(page_.bIsModified());
  EXPECT_EQ(ConvOption2(page_.value(), 27), 4);

  // 初期値に戻す: every field, the comment mark too; the button stays enabled with the focus.
  SetFocus(GetDlgItem(page, 1087));
  Press(page, 1087);
  EXPECT_TRUE(SameConvOptions2(page_.value(), Defaults()));
  EXPECT_EQ(Selection(page, 1068), 2);
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(page, 1087)));
  EXPECT_EQ(GetFocus(), GetDlgItem(page, 1087));
  EXPECT_TRUE(page_.bIsModified());
}

TEST_F(Page2Test, ProfileSwitchFromTheRunningModuleKeepsTheCountAsLoaded) {
  LiveOn();
  live_.answers = {{36, 1}};
  Open();
  EXPECT_EQ(ConvOption2(page_.value(), 11), 2);
  page_.OnProfileSwitched(true);
  EXPECT_EQ(ConvOption2(page_.value(), 11), 1);
  // A switch to another environment, or without the live link, reads the file.
  Put(u"次候補表示までの変換回数", u"7");
  page_.OnProfileSwitched(false);
  EXPECT_EQ(ConvOption2(page_.value(), 11), 7);
  Put(u"次候補表示までの変換回数", u"8");
  PropGlobals().liveLink = 0;
  page_.OnProfileSwitched(true);
  EXPECT_EQ(ConvOption2(page_.value(), 11), 8);
}

TEST_F(Page2Test, ASwitchBeforeTheFirstDisplayIsWhatItShows) {
  Put(u"テンキー半角入力", u"する");
  page_.OnProfileSwitched(false);
  page_.Refresh();  // not created: nothing to show yet
  EXPECT_TRUE(page_.bIsReloadPending());
  // The file changes after the switch: the page shows what the switch loaded.
  Put(u"テンキー半角入力", u"しない");
  HWND page = Open();
  EXPECT_EQ(Selection(page, 1069), 1);
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(page, 1087)));  // the loaded record is no default one
  EXPECT_FALSE(page_.bIsModified());
  page_.Refresh();
  EXPECT_FALSE(page_.bIsReloadPending());
  EXPECT_EQ(Selection(page, 1069), 1);
}

TEST_F(Page2Test, PushLiveSendsTheLoadedValuesOnlyWithTheLiveLink) {
  Put(u"テンキー半角入力", u"する");
  page_.OnProfileSwitched(false);  // never created: the values as loaded
  page_.PushLive();
  EXPECT_TRUE(live_.calls.empty());
  LiveOn();
  page_.PushLive();
  ASSERT_FALSE(live_.calls.empty());
  EXPECT_EQ(live_.calls[0], "150=1");
  EXPECT_FALSE(page_.fileWritten());
}

TEST_F(Page2Test, WriteToFileWritesTheNewFileAndKeepsTheCurrentOne) {
  Put(u"エラー音", u"鳴らさない");
  HWND page = Open();
  Choose(page, 1069, 1);
  struct Case {
    bool fromControls;
    const char16_t* tenkey;  // in the new file
  } const cases[] = {{true, u"する"}, {false, u"しない"}};
  for (const Case& c : cases) {
    const std::u16string target = dir_.File(c.fromControls ? "A.INI" : "B.INI");
    EXPECT_TRUE(page_.bWriteToFile(target, c.fromControls, false));
    EXPECT_EQ(PropGlobals().currentFile, env_);
    EXPECT_EQ(Get(target, kSection, u"テンキー半角入力"), c.tenkey);
    EXPECT_EQ(Get(target, kSection, u"エラー音"), u"鳴らさない");
  }
  // From a current file that is not ours there is nothing to write.
  Put(u"環境", u"IDCode", u"OTHER");
  EXPECT_FALSE(page_.bWriteToFile(dir_.File("C.INI"), false, false));
  EXPECT_EQ(Get(dir_.File("C.INI"), kSection, u"テンキー半角入力"), std::nullopt);
}

TEST_F(Page2Test, KeysEnterOnAButtonTabAtTheEdgesAndFocusEdges) {
  HWND page = Open();
  HWND host = host_.Hwnd();
  // Enter on a detail button opens its dialog instead of the settings dialog's OK.
  bool opened = false;
  Drive({{u"候補ｳｨﾝﾄﾞｳ 設定", [&](HWND d) { opened = true; Press(d, IDCANCEL); }}}, [&] {
    MSG enter = {GetDlgItem(page, 1441), WM_KEYDOWN, VK_RETURN, 0};
    EXPECT_TRUE(page_.PreTranslateKey(enter));
    test::DrainMessages();
  });
  EXPECT_TRUE(opened);
  EXPECT_FALSE(host_.closed);
  MSG enterOnList = {GetDlgItem(page, 1069), WM_KEYDOWN, VK_RETURN, 0};
  EXPECT_FALSE(page_.PreTranslateKey(enterOnList));

  BYTE keys[256] = {};
  auto press = [&](int id, bool shift, bool ctrl) {
    GetKeyboardState(keys);
    keys[VK_SHIFT] = shift ? 0x80 : 0;
    keys[VK_CONTROL] = ctrl ? 0x80 : 0;
    SetKeyboardState(keys);
    SetFocus(GetDlgItem(page, id));
    MSG tab = {GetDlgItem(page, id), WM_KEYDOWN, VK_TAB, 0};
    const bool used = page_.PreTranslateKey(tab);
    keys[VK_SHIFT] = keys[VK_CONTROL] = 0;
    SetKeyboardState(keys);
    return used;
  };
  // With the reset button disabled the last control is 特殊設定.
  EXPECT_TRUE(press(1534, false, false));
  EXPECT_EQ(GetFocus(), GetDlgItem(host, IDOK));
  EXPECT_TRUE(press(1069, true, false));
  EXPECT_EQ(GetFocus(), GetDlgItem(host, 1000));
  EXPECT_FALSE(press(1534, false, true));  // Ctrl+Tab: the settings dialog's
  EXPECT_FALSE(press(1068, true, false));

  page_.FocusEdge(false);
  EXPECT_EQ(GetFocus(), GetDlgItem(page, 1069));
  page_.FocusEdge(true);
  EXPECT_EQ(GetFocus(), GetDlgItem(page, 1534));
  EnableWindow(GetDlgItem(page, 1087), TRUE);
  page_.FocusEdge(true);
  EXPECT_EQ(GetFocus(), GetDlgItem(page, 1087));
  EXPECT_TRUE(press(1087, false, false));
  EXPECT_EQ(GetFocus(), GetDlgItem(host, IDOK));

  // The page's own OK goes to the settings dialog.
  Press(page, IDOK);
  test::DrainMessages();
  EXPECT_TRUE(host_.closed);
}

TEST_F(Page2Test, ADetailDialogThatCannotStartIsReportedWithItsCaption) {
  HWND page = Open();
  // A module without the dialogs' templates: none of them can be created.
  page_.SetDetailTemplates(GetModuleHandleW(L"kernel32.dll"));
  struct Case {
    int button;
    std::u16string caption;
    const wchar_t* picture;
  } const cases[] = {{1441, u"候補ｳｨﾝﾄﾞｳ 設定", L"settings_page2_cannot_start.bmp"},
                     {1442, u"ｺﾒﾝﾄ形式 設定", nullptr},
                     {1443, u"警告 設定", nullptr},
                     {1534, u"特殊 設定", nullptr}};
  for (const Case& c : cases) {
    std::u16string text;
    Drive({{c.caption,
            [&](HWND box) {
              wchar_t shown[200] = L"";
              GetDlgItemTextW(box, 0xFFFF, shown, 200);
              text = std::u16string(shown, shown + lstrlenW(shown));
              if (c.picture != nullptr) ShootModal(box, c.picture);
              PostMessageW(box, WM_COMMAND, IDOK, 0);
            }}},
          [&] { Press(page, c.button); });
    EXPECT_EQ(text, u"起動できませんでした") << N(c.caption);
  }
  EXPECT_TRUE(SameConvOptions2(page_.value(), Defaults()));
}

// --- The candidate window ---------------------------------------------------------------------------

// A click in the middle of the upper (up) or lower (down) arrow of the up-down control.
void ClickArrow(HWND spin, bool up) {
  RECT r;
  GetClientRect(spin, &r);
  const LPARAM at = MAKELPARAM(r.right / 2, up ? r.bottom / 4 : r.bottom * 3 / 4);
  SendMessageW(spin, WM_LBUTTONDOWN, MK_LBUTTON, at);
  SendMessageW(spin, WM_LBUTTONUP, 0, at);
}

int SpinPos(HWND dialog) { return static_cast<int>(SendDlgItemMessageW(dialog, 1009, UDM_GETPOS32, 0, 0)); }

TEST_F(Page2Test, CandWindowArrowsSkipOneAndWrap) {
  HWND page = Open();
  struct Case {
    int from;
    bool up;
    int to;
  } const cases[] = {{2, false, 0}, {0, true, 2},  {99, true, 0}, {0, false, 99},
                     {5, true, 6},  {5, false, 4}, {3, false, 2}, {98, true, 99}};
  Drive({{u"候補ｳｨﾝﾄﾞｳ 設定",
          [&](HWND d) {
            ShootModal(d, L"settings_page2_cand_window.bmp");
            EXPECT_EQ(GetDlgItemInt(d, 1008, nullptr, FALSE), 2u);
            for (const Case& c : cases) {
              SendDlgItemMessageW(d, 1009, UDM_SETPOS32, 0, c.from);
              ClickArrow(GetDlgItem(d, 1009), c.up);
              EXPECT_EQ(SpinPos(d), c.to) << c.from << (c.up ? " up" : " down");
              EXPECT_EQ(GetDlgItemInt(d, 1008, nullptr, FALSE), static_cast<UINT>(c.to)) << c.from;
            }
            SendDlgItemMessageW(d, 1009, UDM_SETPOS32, 0, 37);
            Press(d, IDOK);
          }}},
        [&] { Press(page, 1441); });
  EXPECT_EQ(ConvOption2(page_.value(), 11), 37);
}

TEST_F(Page2Test, CandWindowCorrectsATypedCountWhenTheEditIsLeft) {
  HWND page = Open();
  struct Case {
    const wchar_t* typed;
    const wchar_t* shown;
  } const cases[] = {{L"1", L"2"}, {L"-5", L"2"}, {L"x", L"2"}, {L"", L"2"},
                     {L"0", L"0"}, {L"37", L"37"}, {L"99", L"99"}, {L"100", L"99"}};
  Drive({{u"候補ｳｨﾝﾄﾞｳ 設定",
          [&](HWND d) {
            for (const auto& c : cases) {
              SetFocus(GetDlgItem(d, 1008));
              SetDlgItemTextW(d, 1008, c.typed);
              SetFocus(GetDlgItem(d, 1202));
              wchar_t shown[16] = L"";
              GetDlgItemTextW(d, 1008, shown, 16);
              EXPECT_STREQ(shown, c.shown) << c.typed;
            }
            // OK checks the edit first: a 1 left in it is stored as 2.
            SetFocus(GetDlgItem(d, 1008));
            SetDlgItemTextW(d, 1008, L"1");
            Press(d, IDOK);
          }}},
        [&] { Press(page, 1441); });
  EXPECT_EQ(ConvOption2(page_.value(), 11), 2);
}

TEST_F(Page2Test, CandWindowStoresItsFieldsOnOkAndNothingOnCancel) {
  HWND page = Open();
  struct Case {
    bool full, half;
    int bits;
  } const cases[] = {{false, false, 0}, {true, false, 2}, {false, true, 1}, {true, true, 3}};
  for (const Case& c : cases) {
    Drive({{u"候補ｳｨﾝﾄﾞｳ 設定",
            [&](HWND d) {
              CheckDlgButton(d, 1457, c.full ? BST_CHECKED : BST_UNCHECKED);
              CheckDlgButton(d, 1458, c.half ? BST_CHECKED : BST_UNCHECKED);
              Press(d, IDOK);
            }}},
          [&] { Press(page, 1441); });
    EXPECT_EQ(ConvOption2(page_.value(), 24), c.bits);
  }
  // The other fields, each from its control.
  Drive({{u"候補ｳｨﾝﾄﾞｳ 設定",
          [&](HWND d) {
            EXPECT_TRUE(IsDlgButtonChecked(d, 1457) && IsDlgButtonChecked(d, 1458));
            Choose(d, 1202, 1);
            Choose(d, 1189, 1);
            Choose(d, 1438, 0);
            for (int id : {1447, 1449, 1452, 1454, 1456}) CheckDlgButton(d, id, BST_CHECKED);
            CheckDlgButton(d, 1452, BST_UNCHECKED);
            Press(d, IDOK);
          }}},
        [&] { Press(page, 1441); });
  const int expected[][2] = {{12, 1}, {13, 1}, {14, 0}, {15, 1}, {16, 0}, {17, 1}, {18, 0},
                             {19, 0}, {20, 0}, {21, 1}, {22, 0}, {23, 1}};
  for (const auto& e : expected) EXPECT_EQ(ConvOption2(page_.value(), e[0]), e[1]) << e[0];

  const CONVOPTIONS2 before = page_.value();
  Drive({{u"候補ｳｨﾝﾄﾞｳ 設定",
          [&](HWND d) {
            Choose(d, 1202, 0);
            CheckDlgButton(d, 1447, BST_UNCHECKED);
            SendDlgItemMessageW(d, 1009, UDM_SETPOS32, 0, 50);
            Press(d, IDCANCEL);
          }}},
        [&] { Press(page, 1441); });
  EXPECT_TRUE(SameConvOptions2(page_.value(), before));
}

// --- The comment form -----------------------------------------------------------------------------

HWND MarkEdit(HWND dialog) {
  COMBOBOXINFO info = {sizeof info};
  GetComboBoxInfo(GetDlgItem(dialog, 1181), &info);
  return info.hwndItem;
}

// Pasted over the whole text at once.
void PasteMark(HWND dialog, const std::u16string& text) {
  HWND edit = MarkEdit(dialog);
  SendMessageW(edit, EM_SETSEL, 0, -1);
  SendMessageW(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(W(text)));
}

// Typed key by key after the text there.
void TypeMark(HWND dialog, const std::u16string& text) {
  HWND edit = MarkEdit(dialog);
  SendMessageW(edit, EM_SETSEL, 0, -1);
  SendMessageW(edit, WM_CLEAR, 0, 0);
  for (char16_t ch : text) SendMessageW(edit, WM_CHAR, ch, 0);
}

TEST_F(Page2Test, CommentFormKeepsAMarkOfAtMostSevenCharacters) {
  Put(u"コメントマーク", u"＃");
  HWND page = Open();
  ASSERT_EQ(ConvOption2(page_.value(), 27), 8);
  struct Case {
    bool type;  // key by key, else pasted
    std::u16string entered, shown;
    int mark;
    std::u16string custom;
  } const cases[] = {
      {false, u"●", u"●", 1, u"＃"},                        // one of the eight: the custom text unused
      {false, u"ＡＢＣＤＥＦＧＨ", u"＃", 8, u"＃"},         // eight characters: the stored mark comes back
      {false, u"☆★", u"☆★", 8, u"☆★"},
      {true, u"abcdefgh", u"abcdefg", 8, u"abcdefg"},  // the eighth key is refused
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(N(c.entered));
    Put(u"コメントマーク", u"＃");
    PropGlobals().currentFile = env_;
    page_.OnProfileSwitched(false);
    page_.Refresh();
    Drive({{u"ｺﾒﾝﾄ形式 設定",
            [&](HWND d) {
              EXPECT_EQ(Text(GetDlgItem(d, 1181)), u"＃");
              if (c.type) {
                TypeMark(d, c.entered);
              } else {
                PasteMark(d, c.entered);
              }
              EXPECT_EQ(Text(GetDlgItem(d, 1181)), c.shown);
              Press(d, IDOK);
            }}},
          [&] { Press(page, 1442); });
    EXPECT_EQ(ConvOption2(page_.value(), 27), c.mark);
    EXPECT_EQ(platform::cp932::ToUtf16(page_.value().customMark), c.custom);
  }
}

TEST_F(Page2Test, CommentFormRefusesAnEmptyMarkAndStoresItsListsOnOk) {
  HWND page = Open();
  std::u16string boxText, boxCaption;
  bool stayed = false;
  Drive({{u"ｺﾒﾝﾄ形式 設定",
          [&](HWND d) {
            ShootModal(d, L"settings_page2_comment_form.bmp");
            EXPECT_EQ(Text(GetDlgItem(d, 1181)), u"※");
            Choose(d, 1178, 1);
            Choose(d, 1177, 5);
            PasteMark(d, u"");
            Press(d, IDOK);  // the message box runs here
            stayed = IsWindow(d) != FALSE;
            PasteMark(d, u"‡");
            Press(d, IDOK);
          }},
         {u"ｺﾒﾝﾄﾏｰｸ設定",
          [&](HWND box) {
            boxCaption = Text(box);
            wchar_t text[200] = L"";
            GetDlgItemTextW(box, 0xFFFF, text, 200);
            boxText = std::u16string(text, text + lstrlenW(text));
            ShootModal(box, L"settings_page2_comment_message.bmp");
            PostMessageW(box, WM_COMMAND, IDOK, 0);
          }}},
        [&] { Press(page, 1442); });
  EXPECT_TRUE(stayed);
  EXPECT_EQ(boxCaption, u"ｺﾒﾝﾄﾏｰｸ設定");
  EXPECT_EQ(boxText, u"ｺﾒﾝﾄﾏｰｸが設定されていません");
  EXPECT_EQ(ConvOption2(page_.value(), 26), 1);
  EXPECT_EQ(ConvOption2(page_.value(), 25), 5);
  EXPECT_EQ(ConvOption2(page_.value(), 27), 7);
  // The reset button brings the comment settings back too.
  Press(page, 1087);
  EXPECT_TRUE(SameConvOptions2(page_.value(), Defaults()));
}

// --- Warnings and special settings ---------------------------------------------------------------

TEST_F(Page2Test, WarningAndSpecialSettingsReachTheFileOnTheNextApply) {
  // The two URL triggers start different, so that each box is seen to reach its own key.
  Put(u"URLトリガー変換(http:)", u"しない");
  HWND page = Open();
  struct Case {
    int button;
    int control, index;  // a list, or a check box with index 0 to clear it
    const char16_t* section;
    const char16_t* key;
    std::u16string stored;
  } const cases[] = {
      {1443, 1079, 0, kSection, u"エラーメッセージ", u"非表示"},
      {1443, 1080, 0, kSection, u"エラー音", u"鳴らさない"},
      {1534, 1536, 1, u"文字パレット", u"送信方式", u"アクティブ"},
      {1534, 1014, 2, kSection, u"コード体系", u"区点"},
      {1534, 1144, 1, kSection, u"独語・仏語キーボード", u"Windows互換"},
      {1534, 1199, 1, u"パレット共通", u"オープンモード", u"共通"},
      {1534, 1471, 0, kSection, u"ＯＶＲＡを標準で使用する確認", u"しない"},
      {1534, 1535, 0, kSection, u"解析スレッド使用", u"しない"},
      {1534, 1512, 1, kSection, u"URLトリガー変換(http:)", u"する"},
      {1534, 1513, 0, kSection, u"URLトリガー変換(mailto:)", u"しない"},
  };
  struct Dialog {
    int button;
    std::u16string caption;
    const wchar_t* picture;
  } const dialogs[] = {{1443, u"警告 設定", L"settings_page2_warning.bmp"},
                       {1534, u"特殊 設定", L"settings_page2_special.bmp"}};
  for (const Dialog& dialog : dialogs) {
    SCOPED_TRACE(N(dialog.caption));
    auto set = [&](HWND d) {
      for (const Case& c : cases) {
        if (c.button != dialog.button) continue;
        wchar_t cls[32] = L"";
        GetClassNameW(GetDlgItem(d, c.control), cls, 32);
        if (lstrcmpiW(cls, L"Button") == 0) {
          CheckDlgButton(d, c.control, c.index ? BST_CHECKED : BST_UNCHECKED);
        } else {
          Choose(d, c.control, c.index);
        }
      }
    };
    // Cancel keeps nothing.
    Drive({{dialog.caption, [&](HWND d) { set(d); Press(d, IDCANCEL); }}}, [&] { Press(page, dialog.button); });
    ASSERT_TRUE(page_.bApply());
    for (const Case& c : cases) {
      if (c.button == dialog.button) {
        EXPECT_NE(Get(env_, c.section, c.key), c.stored) << N(c.key);
      }
    }
    Drive({{dialog.caption,
            [&](HWND d) {
              ShootModal(d, dialog.picture);
              set(d);
              Press(d, IDOK);
            }}},
          [&] { Press(page, dialog.button); });
    ASSERT_TRUE(page_.bApply());
    for (const Case& c : cases) {
      if (c.button == dialog.button) {
        EXPECT_EQ(Get(env_, c.section, c.key), c.stored) << N(c.key);
      }
    }
  }
}

// --- Help ------------------------------------------------------------------------------------

TEST_F(Page2Test, F1AndARightClickOnAControlShowItsTopic) {
  HWND page = Open();
  test::ExpectHelp(page, [&] { test::PressF1On(page, 1441); }, test::PopupOf(1441, 1441));
  test::ExpectHelp(page, [&] { test::RightClickOn(page, 1069); }, test::MenuOf(1069, 1069));
  CONVOPTIONS2 record = Defaults();
  CCandWindowDlg cand(&record);
  CCommentFormDlg comment(&record);
  CWarningDlg warning(&record);
  CSpecialDlg special(&record);
  const test::ControlHelp rows[] = {
      // The spin shares its edit's topic; the dialog answers messages of its own first.
      {&cand, kCandWindowTemplate, 1009, 1008, 1438, 1438},
      {&comment, kCommentFormTemplate, 1177, 1177, 1181, 1181},
      {&warning, kWarningTemplate, 1080, 1080, 1079, 1079},
      {&special, kSpecialTemplate, 1535, 1535, 1014, 1014},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.templateId);
    test::ExpectControlHelp(row, Module(), page);
  }
}

// --- What the user reads: every caption and item whole, nothing overlapping ---------------

using test::ExpectCaptionsFit;
using test::ExpectItemsFit;
using test::ExpectNothingOverlaps;

TEST_F(Page2Test, EveryCaptionFitsItsControlAndNothingOverlaps) {
  HWND page = Open();
  {
    SCOPED_TRACE("page");
    ExpectCaptionsFit(page, 19);
    ExpectItemsFit(page);
    ExpectNothingOverlaps(page);
  }
  CONVOPTIONS2 record = Defaults();
  SetConvOption2(&record, 27, 8);
  std::strcpy(record.customMark, platform::cp932::FromUtf16(u"ＡＢＣＤＥＦＧ").c_str());
  CCandWindowDlg cand(&record);
  CCommentFormDlg comment(&record);
  CWarningDlg warning(&record);
  CSpecialDlg special(&record);
  struct Case {
    wui::CWuiDialog* dialog;
    int dialogTemplate, captions;
  } const cases[] = {{&cand, kCandWindowTemplate, 21},
                     {&comment, kCommentFormTemplate, 6},
                     {&warning, kWarningTemplate, 5},
                     {&special, kSpecialTemplate, 13}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dialogTemplate);
    HWND h = c.dialog->Create(Module(), MAKEINTRESOURCEW(c.dialogTemplate), page);
    ASSERT_NE(h, nullptr);
    EXPECT_TRUE(GetWindowLongPtrW(h, GWL_EXSTYLE) & WS_EX_CONTEXTHELP);
    ExpectCaptionsFit(h, c.captions);
    ExpectItemsFit(h);
    ExpectNothingOverlaps(h);
    DestroyWindow(h);
  }
}

}  // namespace
}  // namespace ovra::settings
