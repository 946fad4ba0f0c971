// The dictionary settings dialog on the default set tables of a fresh connection, and the
// file dialog that its 参照 button opens.
#include <windows.h>
#include <commdlg.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/cp932.h"
#include "platform/tests/temp_dir.h"
#include "tools/dicutil/win32/tests/ut_test_driver.h"
#include "tools/dicutil/win32/ut_dic_setting_dlg.h"
#include "tools/dicutil/win32/ut_dlg_routines.h"

namespace ovra::dicutil {
namespace {

using ut_test::Click;
using ut_test::Drive;

// Drive takes a window caption with the action to run on that window; FileTargetAndBrowse uses
// this caption twice, before and after the file dialog.
const std::wstring kCaption = L"辞書設定";

std::string Sjis(const std::u16string& text) { return platform::cp932::FromUtf16(text); }

// Copies unit by unit, which keeps surrogate pairs whole because wchar_t is 16 bits wide on
// Windows.
std::wstring WideOf(const std::u16string& text) { return std::wstring(text.begin(), text.end()); }

class CWinDicSettingDlgTest : public testing::Test {
 protected:
  // When the session is null the assertion returns before the tables are touched; gtest then skips
  // the test body but still runs TearDown.
  void SetUp() override {
    session_ = UtCreateDicSession();
    ASSERT_NE(session_, nullptr);
    // The user path carries the index and the system path is shared, so a displayed path tells
    // which set it came from: entry 4 gives user4.dic.
    for (int set = 0; set < 10; ++set) {
      UTSETENTRY* e = session_->Table(13).pEntry(set);
      std::strcpy(e->szPath[0], ("C:\\OVRA13\\user" + std::to_string(set) + ".dic").c_str());
      std::strcpy(e->szPath[1], "C:\\OVRA13\\OVRA13S.DIC");
    }
    // Entries hold CP932 bytes, hence the conversion. List rows count from 0 but sets from 1:
    // entry 1 appears in row 0, and entry 4 of generation 11 in row 3.
    std::strcpy(session_->Table(13).pEntry(1)->szName, Sjis(u"標準辞書セット").c_str());
    std::strcpy(session_->Table(11).pEntry(4)->szName, Sjis(u"旧辞書セット4").c_str());
    // Differs from the set 4 chosen in SetsTheirPathsAndOk, so the number expected there after OK
    // cannot be this starting value.
    session_->Table(13).nCurrentSet = 1;
  }
  // Takes no pointer, so session_ merely refers to the session. The dialogs that were given it are
  // locals of the test bodies and are gone by now.
  void TearDown() override { UtDestroyDicSession(); }
  CUtDicSession* session_ = nullptr;
};

TEST_F(CWinDicSettingDlgTest, SetsTheirPathsAndOk) {
  CWinDicSettingDlg dlg(session_);
  std::wstring first, user, system;
  // The starting values differ from the expected ones (10, -1 and 0), so a step that did not run
  // cannot pass.
  int count = 0, longRead = 0, emptyRead = -1;
  std::vector<wui::HelpRequest> help;
  bool genHidden = false, untouched = false;
  // The controls exist only while the modal Run is active, so the step copies what it sees into
  // locals and the checks follow afterwards.
  ASSERT_TRUE(Drive({{kCaption, [&](HWND h) {
                        count = int(SendDlgItemMessageW(h, 1014, LB_GETCOUNT, 0, 0));
                        wchar_t name[64] = {};
                        SendDlgItemMessageW(h, 1014, LB_GETTEXT, 0, reinterpret_cast<LPARAM>(name));
                        first = name;
                        genHidden = !IsWindowVisible(GetDlgItem(h, 1245));
                        ut_test::Picture(h, L"dicutil_dic_setting");
                        // Set 4 chosen in the list shows its paths.
                        SendDlgItemMessageW(h, 1014, LB_SETCURSEL, 3, 0);
                        // LB_SETCURSEL sends no notification to the parent, so LBN_SELCHANGE is
                        // sent by hand; without it the dialog would not learn of the new choice.
                        SendMessageW(h, WM_COMMAND, MAKEWPARAM(1014, LBN_SELCHANGE),
                                     reinterpret_cast<LPARAM>(GetDlgItem(h, 1014)));
                        user = ut_test::Text(h, 1023);
                        system = ut_test::Text(h, 1029);
                        // A word field holds at most 64 units: a longer text reads as -1.
                        char16_t buf[65] = {u'x'};
                        // One unit over the limit: buf has room for 64 units and the terminator.
                        // The 'x' in buf[0] shows whether the refused read wrote anything.
                        UtSetEditTextW(h, 1013, std::u16string(65, u'語').c_str());
                        longRead = nUtGetEditTextW(h, 1013, buf);
                        // Taken before the next read, which uses the same buffer.
                        untouched = buf[0] == u'x';
                        // An empty field is a valid read of length 0, distinct from the -1 of a
                        // text that is too long.
                        UtSetEditTextW(h, 1013, u"");
                        emptyRead = nUtGetEditTextW(h, 1013, buf);
                        // ﾍﾙﾌﾟ without the older generations: topic 8.
                        help = ut_test::HelpOf([&] { SendMessageW(h, WM_COMMAND, 9, 0); });
                        Click(h, IDOK);
                      }}},
                    [&] { EXPECT_EQ(dlg.Run(GetModuleHandleW(nullptr), nullptr), IDOK); }));
  EXPECT_EQ(count, 10);
  EXPECT_EQ(first, L"標準辞書セット");
  EXPECT_TRUE(genHidden);
  EXPECT_EQ(user, L"C:\\OVRA13\\user4.dic");
  EXPECT_EQ(system, L"C:\\OVRA13\\OVRA13S.DIC");
  EXPECT_EQ(dlg.model.target.nCustom, 0);
  EXPECT_EQ(dlg.model.target.nSetNo, 4);
  EXPECT_EQ(longRead, -1);
  EXPECT_TRUE(untouched);
  EXPECT_EQ(emptyRead, 0);
  ASSERT_EQ(help.size(), 1u);
  EXPECT_EQ(help[0].context, 8u);
}

TEST_F(CWinDicSettingDlgTest, OlderGenerationList) {
  CWinDicSettingDlg dlg(session_);
  // With this choice on, box 1245 offers two entries and help opens topic 1584; in
  // SetsTheirPathsAndOk, without it, the box is hidden and the topic is 8.
  dlg.model.nOlderChoice = 1;
  dlg.model.genList[3].available = 1;  // generation 11 only
  int entries = 0;
  std::wstring second, name4;
  std::vector<wui::HelpRequest> help;
  ASSERT_TRUE(Drive({{kCaption, [&](HWND h) {
                        HWND gens = GetDlgItem(h, 1245);
                        entries = int(SendMessageW(gens, CB_GETCOUNT, 0, 0));
                        wchar_t text[64] = {};
                        SendMessageW(gens, CB_GETLBTEXT, 1, reinterpret_cast<LPARAM>(text));
                        second = text;
                        SendMessageW(gens, CB_SETCURSEL, 1, 0);
                        // CB_SETCURSEL does not notify the parent either. After this message list
                        // 1014 must show the names of generation 11, so row 3 reads the name SetUp
                        // gave entry 4 of Table(11).
                        SendMessageW(h, WM_COMMAND, MAKEWPARAM(1245, CBN_SELCHANGE), reinterpret_cast<LPARAM>(gens));
                        wchar_t set4[64] = {};
                        SendDlgItemMessageW(h, 1014, LB_GETTEXT, 3, reinterpret_cast<LPARAM>(set4));
                        name4 = set4;
                        help = ut_test::HelpOf([&] { SendMessageW(h, WM_COMMAND, 9, 0); });
                        Click(h, IDCANCEL);
                      }}},
                    [&] { dlg.Run(GetModuleHandleW(nullptr), nullptr); }));
  EXPECT_EQ(entries, 2);
  EXPECT_EQ(second, L"OVRA11辞書ｾｯﾄ");
  EXPECT_EQ(name4, L"旧辞書セット4");
  // Stops the test here if no request was recorded, since help[0] would then be out of range.
  ASSERT_EQ(help.size(), 1u);
  EXPECT_EQ(help[0].context, 1584u);
}

TEST_F(CWinDicSettingDlgTest, FileTargetAndBrowse) {
  platform_test::TempDir dir;
  const std::wstring folder = WideOf(dir.Path());
  // The whole path, temporary folder included, must stay within 64 units, or nUtGetEditTextW
  // returns -1 and the length check fails. The file itself is not created.
  const std::wstring file = folder + L"\\my.dic";
  CWinDicSettingDlg dlg(session_);
  dlg.model.target.nCustom = 1;
  dlg.model.target.customPath = std::u16string(file.begin(), file.end());
  // Each flag starts opposite to its expected value: with a file as target the box is ticked, the
  // path field enabled and the set list disabled.
  bool ticked = false, editEnabled = false, listEnabled = true;
  std::wstring shown;
  std::u16string editText;
  int editLength = 0;
  ASSERT_TRUE(Drive({{kCaption,
                      [&](HWND h) {
                        ticked = IsDlgButtonChecked(h, 1008) == BST_CHECKED;
                        editEnabled = IsWindowEnabled(GetDlgItem(h, 1013)) != FALSE;
                        listEnabled = IsWindowEnabled(GetDlgItem(h, 1014)) != FALSE;
                        shown = ut_test::Text(h, 1013);
                        // The field's UTF-16 text through the dialog routines.
                        char16_t wide[65] = {};
                        editLength = nUtGetEditTextW(h, 1013, wide);
                        editText = wide;
                        ut_test::Picture(h, L"dicutil_dic_setting_file");
                        // Opens the file dialog on top of this one; the next step picks it up by
                        // its own caption.
                        Click(h, 1004);
                      }},
                     {L"辞書ﾌｧｲﾙの参照",
                      [&](HWND fd) {
                        ut_test::Picture(fd, L"dicutil_file_dialog");
                        // Posted rather than sent, so the step returns before the file dialog
                        // handles the cancel.
                        PostMessageW(fd, WM_COMMAND, IDCANCEL, 0);
                      }},
                     {kCaption, [&](HWND h) { Click(h, IDCANCEL); }}},
                    [&] { dlg.Run(GetModuleHandleW(nullptr), nullptr); }));
  EXPECT_TRUE(ticked);
  EXPECT_TRUE(editEnabled);
  EXPECT_FALSE(listEnabled);
  EXPECT_EQ(shown, file);
  // editText was read before browsing and customPath is read after both cancels, so this also
  // shows that cancelling left the target alone.
  EXPECT_EQ(editText, dlg.model.target.customPath);
  EXPECT_EQ(editLength, int(file.size()));
}

// Only A exists below the temporary folder, so from A\B\x.dic the search drops the file name and
// the missing B and ends at A, with a trailing backslash. No dialog is opened.
TEST(CWinFileSetupDlgTest, StartsInTheNearestExistingFolder) {
  platform_test::TempDir dir;
  const std::wstring root = WideOf(dir.Path());
  CreateDirectoryW((root + L"\\A").c_str(), nullptr);
  std::wstring proposed = root + L"\\A\\B\\x.dic";
  CUtFilePath path;
  path.Path() = CDualString(std::u16string(proposed.begin(), proposed.end()));
  CWinFileSetupDlg dlg(true, L"dic", nullptr, OFN_HIDEREADONLY, L"*.dic|*.dic||", nullptr);
  EXPECT_TRUE(dlg.bSetInitialPath(path));
  EXPECT_EQ(dlg.startFolder, root + L"\\A\\");
}

}  // namespace
}  // namespace ovra::dicutil
