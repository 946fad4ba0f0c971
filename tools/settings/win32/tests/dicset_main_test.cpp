// The dictionary-set page on its tab of the real settings dialog, with a recording stand-in of
// the running module (live link on) and the other tabs as placeholders: the tab cannot be left
// while the basic set is invalid, and OK writes the sets and reports their group.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>
#undef RegDeleteKey
// The profile writer of platform/, not the system's.
#undef WriteProfileString

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "common/user_profile.h"
#include "common/win32/tests/window_picture.h"
#include "platform/file.h"
#include "platform/profile.h"
#include "platform/registry.h"
#include "platform/tests/temp_dir.h"
#include "platform/utf.h"
#include "tools/settings/env_profiles.h"
#include "tools/settings/prop_globals.h"
#include "tools/settings/win32/dicset_page.h"
#include "tools/settings/win32/prop_main.h"
#include "tools/settings/win32/prop_shared.h"
#include "tools/settings/win32/tests/quiet_module.h"

namespace ovra::settings {
namespace {

HINSTANCE Module() { return GetModuleHandleW(nullptr); }

// The module with its dictionary side bound while the dialog runs.
class FakeModule : public fixtures::QuietModule {
 public:
  explicit FakeModule(DicSetLive* live) : live_(live) {}
  void BindLive(HWND, HIMC) override { SetPropLive(nullptr, live_); }
  void UnbindLive() override { SetPropLive(nullptr, nullptr); }

 private:
  // Not owned: the fixture's live_ outlives the module.
  DicSetLive* live_;
};

// The module's dictionary side: no file answers (the page looks itself), setters counted.
class QuietLive : public DicSetLive {
 public:
  // Counts the calls of SetDicSetFiles alone; the other setters leave no trace.
  int sets = 0;
  int GetBaseDicSet() override { return -1; }
  void SetBaseDicSet(int) override {}
  int GetDicSetFiles(int, char* const[6]) override { return -1; }
  void SetDicSetFiles(int, const char* const[6]) override { ++sets; }
  int GetDicSetName(int, std::u16string*) override { return -1; }
  void SetDicSetName(int, const std::u16string&) override {}
  int GetDicSetLearning(int) override { return -1; }
  void SetDicSetLearning(int, int) override {}
  int GetDicSetAutoReg(int, int) override { return -1; }
  void SetDicSetAutoReg(int, int, int) override {}
  int GetDicSetCaseSense(int) override { return -1; }
  void SetDicSetCaseSense(int, int) override {}
  int GetDicSetAiLearn(int) override { return -1; }
  void SetDicSetAiLearn(int, int) override {}
};

// Keeps warnings and questions in one list, in UTF-8 so that they compare with plain literals. A
// question is answered with yes at once.
class RecordingPrompt : public DicSetPrompt {
 public:
  std::vector<std::string> shown;
  void Warn(HWND, const std::u16string&, const std::u16string& text) override {
    shown.push_back(platform::Utf16ToUtf8(text));
  }
  bool Ask(HWND, const std::u16string&, const std::u16string& text) override {
    shown.push_back(platform::Utf16ToUtf8(text));
    return true;
  }
};

// The first 512 bytes of a dictionary: a signature at 0, the product id that the settings file
// carries as IDCode at 8, and at 301 the flag that tells a user dictionary (1) from a system one
// (0).
std::string DicFile(bool user) {
  std::string b(512, '\0');
  std::memcpy(&b[0], "DIC", 3);
  std::memcpy(&b[8], "OVRA13", 6);
  b[19] = 8;
  b[301] = user ? 1 : 0;
  return b;
}

// Sets up one profile with one usable dictionary set, opens the dialog on its tab and takes the
// window down again.
class DicSetMainTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Keys left by an earlier run could change the profile count that is asserted below.
    for (platform::RegRoot root : {platform::RegRoot::kCurrentUser, platform::RegRoot::kLocalMachine}) {
      platform::RegDeleteKey(root, MakerKey());
    }
    PropGlobals() = PROPGLOBALS();
    SetPropInstance(Module());
    INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_TAB_CLASSES | ICC_TREEVIEW_CLASSES};
    InitCommonControlsEx(&icc);
    ASSERT_EQ(nGetProfileCount(), 1);
    ASSERT_TRUE(platform::Ok(platform::RegSetString(platform::RegRoot::kLocalMachine, ProfileKey(), u"File0", env_)));
    platform::ProfileDocument doc;
    doc.SetString(u"環境", u"IDCode", u"OVRA13");
    doc.SetString(u"環境", u"Version", u"5.00");
    // Only the first set gets files. Set index 1 has no section at all, which makes it the invalid
    // basic set of the test.
    doc.SetString(u"辞書セット１", u"辞書セット名称", u"\"標準\"");
    doc.SetString(u"辞書セット１", u"システム辞書", sys_);
    doc.SetString(u"辞書セット１", u"ユーザー辞書", user_);
    ASSERT_TRUE(platform::Ok(doc.Save(env_)));
    ASSERT_TRUE(bSetActiveProfile(env_));
    ASSERT_TRUE(platform::Ok(platform::WriteFileAtomic(sys_, DicFile(false))));
    ASSERT_TRUE(platform::Ok(platform::WriteFileAtomic(user_, DicFile(true))));
  }
  void TearDown() override {
    // TearDown also runs when SetUp failed, so there may be no dialog yet.
    if (dlg_ != nullptr && dlg_->Hwnd() != nullptr) DestroyWindow(dlg_->Hwnd());
    // Drops the pointer to live_ before the fixture destroys it.
    SetPropLive(nullptr, nullptr);
  }
  HWND Open() {
    // Set before the dialog is created, as the page reads its sets from this file.
    PropGlobals().currentFile = env_;
    CPropMainDlg::Pages pages;
    for (int i = 0; i < kPageCount; ++i) pages[i] = std::make_unique<CPlaceholderPage>(kDicSetPageId);
    auto page = std::make_unique<CDicSetPage>(prompt_);
    // Kept before the move, which leaves the local pointer empty; the dialog owns the page from
    // then on.
    page_ = page.get();
    pages[2] = std::move(page);
    dlg_ = std::make_unique<CPropMainDlg>(module_, std::move(pages));
    dlg_->SetStart(2, 0);
    HWND h = dlg_->Create(Module(), MAKEINTRESOURCEW(kMainTemplate), nullptr);
    ShowWindow(h, SW_SHOW);
    UpdateWindow(h);
    return h;
  }
  // Ctrl+Tab as the dialog's loop offers it.
  void CtrlTab() {
    BYTE keys[256] = {};
    GetKeyboardState(keys);
    // The high bit marks a key as down in this thread's key table, where GetKeyState looks. It is
    // cleared again below so that later messages are not taken for Ctrl combinations.
    keys[VK_CONTROL] = 0x80;
    SetKeyboardState(keys);
    MSG msg = {};
    msg.hwnd = GetFocus();
    msg.message = WM_KEYDOWN;
    msg.wParam = VK_TAB;
    dlg_->PreTranslateMessage(&msg);
    keys[VK_CONTROL] = 0;
    SetKeyboardState(keys);
  }
  int Tab() const { return static_cast<int>(SendDlgItemMessageW(dlg_->Hwnd(), kIdTab, TCM_GETCURSEL, 0, 0)); }
  void MakeBasic(int n) {
    // The button acts on the selected set, so the selection has to come first.
    TreeView_SelectItem(GetDlgItem(page_->Hwnd(), kIdDicTree), page_->ItemOfSet(n));
    SendMessageW(page_->Hwnd(), WM_COMMAND, MAKEWPARAM(kIdBasicSet, BN_CLICKED), 0);
  }

  // Declared first, because the paths below are built from it.
  platform_test::TempDir dir_;
  std::u16string env_ = dir_.File("ENV0.INI");
  std::u16string sys_ = dir_.File("SYS.DIC");
  std::u16string user_ = dir_.File("USER.DIC");
  QuietLive live_;
  FakeModule module_{&live_};
  RecordingPrompt prompt_;
  CDicSetPage* page_ = nullptr;
  // Last, so that it is destroyed first, while the prompt, the module and the live side it uses
  // still exist.
  std::unique_ptr<CPropMainDlg> dlg_;
};

TEST_F(DicSetMainTest, TheTabStaysWhileTheBasicSetIsInvalidAndOkReportsTheGroup) {
  HWND h = Open();
  ASSERT_NE(h, nullptr);
  ASSERT_NE(page_->Hwnd(), nullptr);
  EXPECT_TRUE(IsWindowVisible(page_->Hwnd()));
  EXPECT_TRUE(test::ShowAndSavePicture(h, std::wstring(OVRA_SCREENSHOT_DIR) + L"\\settings_dicset_main.bmp"));
  MakeBasic(1);
  CtrlTab();
  EXPECT_EQ(Tab(), 2);
  ASSERT_EQ(prompt_.shown.size(), 1u);
  EXPECT_EQ(prompt_.shown[0], "基本辞書セットは無効な辞書セットです");
  MakeBasic(0);
  CtrlTab();
  // The same key now moves on from 2 to 3, so it was the invalid set that held the tab.
  EXPECT_EQ(Tab(), 3);
  SendMessageW(h, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  test::DrainMessages();
  EXPECT_GT(live_.sets, 0);
  ASSERT_EQ(module_.notices.size(), 1u);
  // Other bits may be set as well: 0x6 would pass, 0x4 would not.
  EXPECT_EQ(module_.notices[0] & 0x2u, 0x2u);
}

}  // namespace
}  // namespace ovra::settings
