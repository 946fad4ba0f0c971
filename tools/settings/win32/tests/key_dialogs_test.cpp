// The key customisation dialog under Windows, run over a recording stand-in of the style page
// with a style file and a settings file of its own: what the grid shows, what each change
// dialog offers and writes back, the key input and the function search, OK and Cancel, and
// whether every caption fits its control. The sub-dialogs are driven inside their modal loops;
// pictures of every dialog go into the build's screenshots folder.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>
// The profile functions of platform/, not the system's.
#undef WriteProfileString
#undef GetProfileString

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "common/win32/tests/dialog_layout.h"
#include "common/win32/tests/window_picture.h"
#include "platform/cp932.h"
#include "platform/profile.h"
#include "platform/tests/temp_dir.h"
#include "tools/settings/prop_globals.h"
#include "tools/settings/style_file.h"
#include "tools/settings/win32/key_dialogs.h"
#include "tools/settings/win32/prop_shared.h"
#include "tools/settings/win32/tests/dialog_driver.h"
#include "tools/settings/win32/tests/recording_style_host.h"

namespace ovra::settings {
namespace {

constexpr int kConvertNext = 8;  // 変換/次候補
constexpr int kCommitAll = 29;   // 全文確定
constexpr int kHelp = 176;       // ﾍﾙﾌﾟ
// States are numbered from 0, and their grid columns from 1, because column 0 holds the name of
// the row. The cell of a state is therefore always column state + 1, here 2.
constexpr int kTyped = 1;        // 入力中
const char16_t kCaption[] = u"OVRA13ｷｰｶｽﾀﾏｲｽﾞ";

// Converts to code page 932. The tests use it to print Japanese text in failure messages and to
// search the exported file, which is stored in that encoding.
std::string N(const std::u16string& s) { return platform::cp932::FromUtf16(s); }

std::u16string Text(HWND window) {
  wchar_t buffer[512] = L"";
  GetWindowTextW(window, buffer, 512);
  const std::wstring w = buffer;
  return std::u16string(w.begin(), w.end());
}

HINSTANCE Module() { return GetModuleHandleW(nullptr); }

// Posted, not sent: many of these buttons open another modal dialog, and a sent command would not
// return to the step until that dialog had closed.
void Press(HWND dialog, int id) {
  PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

// CB_SETCURSEL does not notify the dialog, so CBN_SELCHANGE is sent by hand. Sending makes the
// dialog's reaction visible to the very next check.
void Choose(HWND dialog, int id, int index) {
  SendDlgItemMessageW(dialog, id, CB_SETCURSEL, index, 0);
  SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

void ChooseListItem(HWND dialog, int id, int index) {
  SendDlgItemMessageW(dialog, id, LB_SETCURSEL, index, 0);
  SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, LBN_SELCHANGE), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

// A check box clicked as a user does.
void Click(HWND dialog, int id) {
  // BM_CLICK runs the control's and the dialog's own handling before it returns. That matters
  // where the dialog undoes a click, as it does for a Ctrl mark that is required.
  SendDlgItemMessageW(dialog, id, BM_CLICK, 0, 0);
}

bool Checked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }
bool Enabled(HWND dialog, int id) { return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE; }

// Gives an empty string when nothing is selected, because the text is fetched only for an index of
// 0 or more.
std::u16string ComboText(HWND dialog, int id) {
  const LRESULT sel = SendDlgItemMessageW(dialog, id, CB_GETCURSEL, 0, 0);
  wchar_t buffer[128] = L"";
  if (sel >= 0) SendDlgItemMessageW(dialog, id, CB_GETLBTEXT, sel, reinterpret_cast<LPARAM>(buffer));
  return std::u16string(buffer, buffer + lstrlenW(buffer));
}

// The values behind the items, in list order: function codes in the function lists and key codes
// in the list of free keys. Comparing them is independent of the displayed names.
std::vector<LPARAM> ListData(HWND dialog, int id) {
  std::vector<LPARAM> data;
  const LRESULT n = SendDlgItemMessageW(dialog, id, LB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < n; ++i) data.push_back(SendDlgItemMessageW(dialog, id, LB_GETITEMDATA, i, 0));
  return data;
}

int ListIndexOf(HWND dialog, int id, LPARAM value) {
  const std::vector<LPARAM> data = ListData(dialog, id);
  for (size_t i = 0; i < data.size(); ++i) {
    if (data[i] == value) return static_cast<int>(i);
  }
  return -1;
}

// A grid cell as the dialog produces it.
std::u16string Cell(HWND dialog, int row, int column) {
  // Asks the list view for the text, so cells that the dialog fills on request are covered too.
  // Column 0 is the row's name.
  wchar_t buffer[128] = L"";
  LVITEMW item{};
  item.iSubItem = column;
  item.pszText = buffer;
  item.cchTextMax = 128;
  SendDlgItemMessageW(dialog, 1297, LVM_GETITEMTEXTW, row, reinterpret_cast<LPARAM>(&item));
  return std::u16string(buffer, buffer + lstrlenW(buffer));
}

// Takes the name without extension and adds .bmp itself. Waiting for the painting first keeps
// half-drawn controls out of the picture.
void Shoot(HWND dialog, const wchar_t* name) {
  EXPECT_TRUE(test::WaitUntilPainted(dialog));
  EXPECT_TRUE(test::SaveWindowPicture(dialog, std::wstring(OVRA_SCREENSHOT_DIR) + L"\\" + name + L".bmp"));
}

// What a user reads of a dialog: every caption whole, nothing over anything else.
void ExpectLayout(HWND dialog, int captions) {
  test::ExpectCaptionsFit(dialog, captions);
  test::ExpectNothingOverlaps(dialog);
}

// --- Driving modal dialogs ------------------------------------------------------------------------

using Step = test::DialogStep;
// Each step acts alone: the steps post their commands and take pictures in between.
void Drive(std::vector<Step> steps, const std::function<void()>& start) {
  test::DriveDialogs(std::move(steps), start, false);
}

// Each test gets a settings file, a style file with the default key table and an editor loaded
// from it. Changes pass through three places: the grid's list while the editor is open, the
// working table after OK, and the style file only after bWrite.
class KeyDialogsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_LISTVIEW_CLASSES | ICC_TREEVIEW_CLASSES};
    // The grid and the search tree are common controls; their window classes must be registered
    // before a dialog that contains them can be created.
    InitCommonControlsEx(&controls);
    SetPropInstance(Module());
    // Makes the run's own settings file the current one. The keyboard type is written to it, and
    // the editor leaves its view settings there.
    PropGlobals().currentFile = env_;
    ASSERT_TRUE(platform::Ok(platform::WriteProfileString(u"環境", u"IDCode", u"OVRA13", env_)));
    ASSERT_EQ(bWriteStyleIdentity(style_), 1);
    KEYASSIGNIMAGE t;
    GetDefaultKeyTable(&t);
    // With the default table in the file every test starts from the same assignments. It has to be
    // written before bLoad reads the style at the end.
    ASSERT_EQ(bWriteKeyTable(t, style_), 1);
    SetKeyboardType(2);  // name table 6
    editor_.SetStyle(u"テスト", style_);
    ASSERT_TRUE(editor_.bLoad(style_));
  }
  void SetKeyboardType(int type) {
    const std::string v = std::to_string(type);
    // The number consists of plain digits, so widening it character by character is exact.
    ASSERT_TRUE(platform::Ok(platform::WriteProfileString(u"その他", u"キーボードタイプ",
                                                          std::u16string(v.begin(), v.end()).c_str(), env_)));
  }
  // Runs the editor while the steps act; the editor's first step is on the editor itself.
  INT_PTR Run(std::vector<Step> steps) {
    INT_PTR result = 0;
    // Run blocks in its modal loop until the editor closes, and the steps act from inside that
    // loop. A list of steps therefore has to end with one that closes the editor, by OK or Cancel.
    Drive(std::move(steps), [&] { result = editor_.Run(Module(), nullptr, host_); });
    return result;
  }
  // The grid row of a value, -1 when it is not shown.
  int RowOf(uint32_t value) const {
    // gridRows lists what the grid shows at the moment, in display order. Filter, view and sorting
    // change it, so a row number must be looked up again after each of them.
    const std::vector<uint32_t>& rows = editor_.gridRows();
    for (size_t i = 0; i < rows.size(); ++i) {
      if (rows[i] == value) return static_cast<int>(i);
    }
    return -1;
  }
  // The key table as the style file holds it.
  KEYASSIGNIMAGE StyleTable() const {
    // Reads the file anew, so a test sees what was really written and not the editor's tables.
    KEYASSIGNIMAGE t;
    std::memset(&t, 0, sizeof t);
    EXPECT_EQ(bReadKeyTable(&t, style_), 1);
    return t;
  }

  // Has to be declared before the two paths below, whose initialisers already use it.
  platform_test::TempDir dir_;
  std::u16string env_ = dir_.File("OVRA13W.INI");
  std::u16string style_ = dir_.File("TEST.STY");
  fixtures::RecordingStyleHost host_{kKeyEditor};
  CKeyCustomDlg editor_;
};

// The keys of func in a state's rows of a table.
std::vector<uint16_t> KeysOf(const KEYASSIGNIMAGE& t, int state, int func) {
  // pairs gives each state a half-open range of rows, and a row holds one function with its four
  // keys. A function without a row in the state gives an empty vector, so callers check the size
  // before indexing.
  for (int r = t.pairs[state].first; r < t.pairs[state].end; ++r) {
    if (t.rows[r].func == func) return std::vector<uint16_t>(t.rows[r].keys, t.rows[r].keys + 4);
  }
  return {};
}

// --- The grid ---------------------------------------------------------------------------------------

TEST_F(KeyDialogsTest, CtrlAForConvertNextWhileTypingReachesTheStyle) {
  struct Case {
    bool shift;
    // The key code expected in the style. Shift adds 0x0400: 0x1001 for Ctrl+A becomes 0x1401 for
    // Shift+Ctrl+A.
    uint16_t written;
  } const cases[] = {{false, 0x1001}, {true, 0x1401}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.written);
    // The second case loads the style that the first one wrote, so it starts with Ctrl+A already
    // in the cell and changes it to Shift+Ctrl+A.
    ASSERT_TRUE(editor_.bLoad(style_));
    // A grid value combines a slot with a function whose code is in the low word. Slot 0 is the
    // first of the four rows a function has, one for each key it can hold.
    const uint32_t row = CKeyAssignList::SlotFunc(0, kConvertNext);
    const INT_PTR r = Run({
        {kCaption,
         [&](HWND d) {
           ASSERT_GE(RowOf(row), 0);
           editor_.SetCurrentCell(RowOf(row), kTyped + 1);
           EXPECT_TRUE(Enabled(d, 1291));
           if (!c.shift) {
             Shoot(d, L"settings_keyedit");
             ExpectLayout(d, 10);
           }
           Press(d, 1291);
         }},
        {u"ｷｰの変更",
         [&](HWND d) {
           // The state's own dialog: 665.
           EXPECT_EQ(Text(GetDlgItem(d, 1331)), u"入力中");
           EXPECT_EQ(Text(GetDlgItem(d, 1312)), u"変換/次候補");
           // The exact search from the top is needed because other entries can begin with the same
           // letter.
           const int a = static_cast<int>(SendDlgItemMessageW(d, 1300, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                                              reinterpret_cast<LPARAM>(L"A")));
           ASSERT_GE(a, 0);
           Choose(d, 1300, a);
           // Ctrl stays checked: a click cannot clear it.
           EXPECT_TRUE(Checked(d, 1299));
           Click(d, 1299);
           EXPECT_TRUE(Checked(d, 1299));
           if (c.shift) {
             Click(d, 1298);
           }
           if (!c.shift) {
             Shoot(d, L"settings_keyedit_change_state");
             ExpectLayout(d, 6);
             test::ExpectItemsFit(d);
           }
           Press(d, IDOK);
         }},
        {kCaption,
         [&](HWND d) {
           // RowOf is asked again here instead of reusing the old number, since the grid may have
           // been refilled after the change.
           EXPECT_EQ(Cell(d, RowOf(row), kTyped + 1), c.shift ? u"Shift+Ctrl+A" : u"Ctrl+A");
           Press(d, IDOK);
         }},
    });
    EXPECT_EQ(r, IDOK);
    // The page's Apply writes the working table into the style.
    ASSERT_TRUE(editor_.bIsModified());
    ASSERT_TRUE(editor_.bWrite(style_));
    const std::vector<uint16_t> keys = KeysOf(StyleTable(), kTyped, kConvertNext);
    ASSERT_EQ(keys.size(), 4u);
    // Slot 0 was edited, so the new key has to be the first of the four.
    EXPECT_EQ(keys[0], c.written);
    const std::string value = N(platform::GetProfileString(u"カスタマイズ", u"キー", u"", style_));
    char hex[8];
    // The style keeps its keys as text, so the code is searched for as four lower-case hex digits,
    // for instance 1001.
    snprintf(hex, sizeof hex, "%04x", c.written);
    EXPECT_NE(value.find(hex), std::string::npos);
  }
}

TEST_F(KeyDialogsTest, StarsStandExactlyWhereAFunctionIsInvalid) {
  Run({{kCaption, [&](HWND d) {
          const std::vector<uint32_t> rows = editor_.gridRows();
          // At four slots a function, 640 rows stand for 160 functions. The loop's step of four
          // therefore looks at 160 rows, each judged by the function in its low word.
          ASSERT_EQ(rows.size(), 640u);
          for (size_t i = 0; i < rows.size(); i += 4) {
            const int func = static_cast<int>(rows[i] & 0xFFFF);
            for (int s = 0; s < kKeyStates; ++s) {
              const bool stars = Cell(d, static_cast<int>(i), s + 1) == u"*****";
              ASSERT_EQ(stars, !IsKeyFuncValid(s, func)) << func << " state " << s;
              editor_.SetCurrentCell(static_cast<int>(i), s + 1);
              // The change button has to follow the selected cell, so a starred cell can't even be
              // opened for editing.
              ASSERT_EQ(Enabled(d, 1291), !stars) << func << " state " << s;
              if (stars) {
                // Checked for starred cells only: in a valid cell the delete button also depends
                // on whether a key is there.
                ASSERT_FALSE(Enabled(d, 1292));
              }
            }
          }
          Press(d, IDCANCEL);
        }}});
}

TEST_F(KeyDialogsTest, FiltersDropAndKeepRows) {
  // A key used in every state but one; giving it a function there removes it from the
  // settable-only view at once.
  const uint16_t key = 0x1001;
  CKeyAssignList list;
  list.bLoad(editor_.working());
  // Gives Ctrl+A function 34 in all states but the last, which leaves exactly one state where
  // something can still be set.
  for (int s = 0; s < kKeyStates - 1; ++s) ApplyFuncChangeState(&list, key, s, 34);  // ﾒﾆｭｰ
  KEYASSIGNIMAGE t;
  std::memset(&t, 0xFF, sizeof t);
  list.bSave(&t);
  // The prepared table reaches the editor by way of the style file, so it is written first and the
  // style then loaded again.
  ASSERT_EQ(bWriteKeyTable(t, style_), 1);
  ASSERT_TRUE(editor_.bLoad(style_));
  Run({{kCaption,
        [&](HWND d) {
          Click(d, 1296);  // key view
          EXPECT_EQ(editor_.view(), kKeyView);
          EXPECT_EQ(Text(GetDlgItem(d, 1375)), u"ｷｰを検索(&S)...");
          Click(d, 1372);  // settable only
          EXPECT_EQ(editor_.filter(), kShowSettable);
          // The key has one free state and therefore still counts as settable.
          ASSERT_GE(RowOf(key), 0);
          // Column kKeyStates belongs to the last state, number kKeyStates - 1, the one left free
          // above.
          editor_.SetCurrentCell(RowOf(key), kKeyStates);
          Press(d, 1291);
        }},
       {u"ｷｰの変更",
        [&](HWND d) {
          // 666: the function list for 記号入力.
          EXPECT_EQ(Text(GetDlgItem(d, 1331)), u"記号入力");
          const int menu = ListIndexOf(d, 1328, 34);
          ASSERT_GE(menu, 0);
          ChooseListItem(d, 1328, menu);
          Shoot(d, L"settings_keyedit_func_state");
          ExpectLayout(d, 4);
          test::ExpectItemsFit(d);
          Press(d, IDOK);
        }},
       {kCaption,
        [&](HWND d) {
          // The last free state has just been filled, so the row drops out as soon as the change
          // dialog closes, without the filter being clicked again.
          EXPECT_EQ(RowOf(key), -1);
          // Assigned only keeps it; every row shown holds a key somewhere.
          Click(d, 1371);
          EXPECT_GE(RowOf(key), 0);
          // Walks through all rows shown, so a row without any key would be found wherever it
          // stands.
          for (uint32_t v : editor_.gridRows()) EXPECT_EQ(editor_.list().bIsUnassigned(v, true), 0);
          // Closes the editor with the settable-only filter on, which is what the next opening has
          // to have forgotten.
          Click(d, 1372);
          Press(d, IDOK);
        }}});
  // The settable-only filter is not remembered; the view is.
  Run({{kCaption, [&](HWND d) {
          EXPECT_EQ(editor_.filter(), kShowAll);
          EXPECT_EQ(editor_.view(), kKeyView);
          Shoot(d, L"settings_keyedit_keys");
          Click(d, 1295);
          Press(d, IDCANCEL);
        }}});
}

TEST_F(KeyDialogsTest, CancelRestoresTheTableOfTheLastOk) {
  const uint32_t row = CKeyAssignList::SlotFunc(0, kConvertNext);
  // Builds the steps for one round in the editor: select a state's cell and press delete, confirm
  // the question, then leave by OK or by Cancel.
  auto deleteCell = [&](int state, bool ok) {
    // The steps run only after this function has returned, so state and ok are captured by value;
    // references to the parameters would be dangling by then.
    return std::vector<Step>{
        {kCaption,
         [&, state](HWND d) {
           Click(d, 1371);  // assigned only
           ASSERT_GE(RowOf(row), 0);
           editor_.SetCurrentCell(RowOf(row), state + 1);
           ASSERT_TRUE(Enabled(d, 1292));
           Press(d, 1292);
         }},
        {u"ｷｰの削除",
         [&, state](HWND box) {
           if (state == kTyped) Shoot(box, L"settings_keyedit_delete");
           Press(box, IDOK);
         }},
        {kCaption,
         [&, state, ok](HWND d) {
           // With only assigned rows shown, a row disappears together with its last key, so the
           // cell is read only while the row is still there.
           if (RowOf(row) >= 0) {
             EXPECT_EQ(Cell(d, RowOf(row), state + 1), u"-----");
           }
           Press(d, ok ? IDOK : IDCANCEL);
         }}};
  };
  CKeyAssignList before;
  before.bLoad(editor_.working());
  const uint16_t typedKey = before.nGetAssigned(row, kTyped, false);
  const uint16_t convKey = before.nGetAssigned(row, 2, false);
  // Both cells must hold a key at the start, or the deletions below would prove nothing.
  ASSERT_NE(typedKey, kNoKey);
  ASSERT_NE(convKey, kNoKey);
  // The first round is confirmed and the second cancelled. The third opening must then show state
  // 1 empty and state 2 with its old key: Cancel goes back to the last OK, not to the table that
  // was loaded.
  EXPECT_EQ(Run(deleteCell(kTyped, true)), IDOK);
  EXPECT_EQ(Run(deleteCell(2, false)), IDCANCEL);
  Run({{kCaption, [&](HWND d) {
          EXPECT_EQ(editor_.list().nGetAssigned(row, kTyped, false), kNoKey);
          EXPECT_EQ(editor_.list().nGetAssigned(row, 2, false), convKey);
          Press(d, IDCANCEL);
        }}});
}

// --- Key input and search ----------------------------------------------------------------------

TEST_F(KeyDialogsTest, KeyInputFindsPageDownOnEveryKeyboardAndReportsCtrlForA) {
  struct Case {
    // Page Down has to be found as 0x161 with each of these types. The last row presses A alone
    // and expects 0x1001, the code of Ctrl+A.
    int keyboardType;
    int vk;
    uint16_t found;
  } const cases[] = {
      {3329, VK_NEXT, 0x161}, {4, VK_NEXT, 0x161}, {1280, VK_NEXT, 0x161}, {1, VK_NEXT, 0x161},
      {13, VK_NEXT, 0x161},   {2, VK_NEXT, 0x161}, {0, VK_NEXT, 0x161},    {3335, VK_NEXT, 0x161},
      {2, 'A', 0x1001},
  };
  bool shot = false;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.keyboardType << " " << c.vk);
    // Written before the editor is opened, so that the whole run works with this type.
    SetKeyboardType(c.keyboardType);
    Run({{kCaption,
          [&](HWND d) {
            // The same button 1375 opens the keyboard search in the key view and the category
            // search in the function view, so the view has to be switched first.
            Click(d, 1296);
            Press(d, 1375);
          }},
         {u"ｷｰﾎﾞｰﾄﾞ入力から検索",
          [&](HWND d) {
            EXPECT_EQ(Text(GetDlgItem(d, 1470)), u"検索するｷｰを押してください。");
            if (!shot) {
              Shoot(d, L"settings_keyedit_key_input");
              ExpectLayout(d, 2);
              shot = true;
            }
            // Posted so that the key passes through the dialog's message loop as a real one does.
            // The key press also closes the dialog, which is why no button is pressed here.
            PostMessageW(GetDlgItem(d, IDCANCEL), WM_KEYDOWN, c.vk, 0);
          }},
         {kCaption, [&](HWND d) {
            // Starting from -1 makes the search include row 0. The row found this way has to be
            // the one selected in the grid.
            const int sel = static_cast<int>(SendDlgItemMessageW(d, 1297, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
            ASSERT_GE(sel, 0);
            EXPECT_EQ(editor_.gridRows()[sel], c.found);
            Press(d, IDCANCEL);
          }}});
  }
}

TEST_F(KeyDialogsTest, SearchTreeItemStartSelectsHelp) {
  Run({{kCaption, [&](HWND d) { Press(d, 1375); }},
       {u"検索",
        [&](HWND d) {
          HWND tree = GetDlgItem(d, 1378);
          HTREEITEM start = nullptr;
          // The categories are the top-level items, so going through the siblings of the root
          // reaches all of them. The text is compared because the item handles differ from run to
          // run.
          for (HTREEITEM i = TreeView_GetRoot(tree); i; i = TreeView_GetNextSibling(tree, i)) {
            wchar_t buffer[64] = L"";
            TVITEMW item{};
            item.mask = TVIF_TEXT;
            item.hItem = i;
            item.pszText = buffer;
            item.cchTextMax = 64;
            TreeView_GetItem(tree, &item);
            if (std::wstring(buffer) == L"起動操作") start = i;
          }
          ASSERT_NE(start, nullptr);
          TreeView_SelectItem(tree, start);
          // Choosing a category also selects a function in the list, so one has to be selected
          // without any click there.
          const LRESULT sel = SendDlgItemMessageW(d, 1373, LB_GETCURSEL, 0, 0);
          ASSERT_GE(sel, 0);
          EXPECT_EQ(SendDlgItemMessageW(d, 1373, LB_GETITEMDATA, sel, 0), kHelp);
          // A list selection moves the tree to its category.
          ChooseListItem(d, 1373, 0);
          // The first function of the list belongs to another category, so the tree has to leave
          // 起動操作. Choosing the earlier function again must bring it back.
          EXPECT_NE(TreeView_GetSelection(tree), start);
          ChooseListItem(d, 1373, static_cast<int>(sel));
          EXPECT_EQ(TreeView_GetSelection(tree), start);
          Shoot(d, L"settings_keyedit_search");
          ExpectLayout(d, 2);
          Press(d, IDOK);
        }},
       {kCaption, [&](HWND d) {
          const int sel = static_cast<int>(SendDlgItemMessageW(d, 1297, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
          ASSERT_GE(sel, 0);
          // Only the low word is compared: the search looks for a function, and the slot in the
          // upper part does not matter.
          EXPECT_EQ(editor_.gridRows()[sel] & 0xFFFF, static_cast<uint32_t>(kHelp));
          Press(d, IDCANCEL);
        }}});
}

// --- The change dialogs ------------------------------------------------------------------------

TEST_F(KeyDialogsTest, KeyChangeForEveryStateAndTheFreeKeys) {
  // Uses the last of the four slots, so that the cells start out empty and a key found afterwards
  // must come from this change.
  const uint32_t row = CKeyAssignList::SlotFunc(3, kCommitAll);
  Run({{kCaption,
        [&](HWND d) {
          ASSERT_GE(RowOf(row), 0);
          // Column 0 is the name of the row. Changing it opens the dialog for all states at once,
          // not the one for a single state.
          editor_.SetCurrentCell(RowOf(row), 0);
          Press(d, 1291);
        }},
       {u"ｷｰの変更",
        [&](HWND d) {
          // 664: 変更なし first; a state where 全文確定 is invalid is disabled and reads *****.
          EXPECT_EQ(ComboText(d, 1300), u"変更なし");
          EXPECT_EQ(Text(GetDlgItem(d, 1303)), u"文字入力中");
          for (int s = 0; s < kKeyStates; ++s) {
            // The controls run parallel to the states: the check box of state s is 1302 + s and
            // its label is 1313 + s.
            EXPECT_EQ(Enabled(d, 1302 + s), IsKeyFuncValid(s, kCommitAll)) << s;
            if (!IsKeyFuncValid(s, kCommitAll)) {
              EXPECT_EQ(Text(GetDlgItem(d, 1313 + s)), u"*****");
            }
          }
          Shoot(d, L"settings_keyedit_change");
          ExpectLayout(d, 12);
          test::ExpectItemsFit(d);
          // Posted, because the command opens a further modal dialog that the next step has to
          // operate.
          PostMessageW(d, WM_COMMAND, 32778, 0);  // 未使用のｷｰから選択
        }},
       {u"未使用のｷｰから選択",
        [&](HWND d) {
          const std::vector<LPARAM> keys = ListData(d, 1330);
          ASSERT_FALSE(keys.empty());
          for (LPARAM k : keys) {
            for (int s = 0; s < kKeyStates; ++s) {
              // Only states where 全文確定 is valid count: a key used in one of the others is still
              // free for this function.
              if (IsKeyFuncValid(s, kCommitAll)) {
                EXPECT_FALSE(editor_.list().bIsKeyUsedInState(static_cast<uint16_t>(k), s));
              }
            }
          }
          Shoot(d, L"settings_keyedit_unused");
          ExpectLayout(d, 1);
          // Accepts the item that is already selected. Back in the change dialog the combo
          // therefore has to show a key in place of 変更なし.
          Press(d, IDOK);
        }},
       {u"ｷｰの変更",
        [&](HWND d) {
          EXPECT_NE(ComboText(d, 1300), u"変更なし");
          // Two states only: unchecked ones hide their label.
          for (int s = 0; s < kKeyStates; ++s) {
            // All valid states start checked, so clicking the others leaves just states 1 and 2 to
            // be changed.
            if (IsKeyFuncValid(s, kCommitAll) && s != kTyped && s != 2) Click(d, 1302 + s);
          }
          EXPECT_FALSE(IsWindowVisible(GetDlgItem(d, 1313 + 3)));
          Press(d, IDOK);
        }},
       {kCaption,
        [&](HWND d) {
          const uint16_t key = editor_.list().nGetAssigned(row, kTyped, false);
          EXPECT_NE(key, kNoKey);
          EXPECT_EQ(editor_.list().nGetAssigned(row, 2, false), key);
          // State 3 was unchecked, so its cell has to stay empty although the key would have been
          // free there.
          EXPECT_EQ(editor_.list().nGetAssigned(row, 3, false), kNoKey);
          Press(d, IDCANCEL);
        }}});
}

TEST_F(KeyDialogsTest, FuncChangeWithNoStateDisablesOkAndSkipsAFullRow) {
  // 全文確定 holds four other keys in 変換中; F5 runs 変換/次候補 in 入力中 and 変換中.
  const uint16_t f5 = 0x125;
  CKeyAssignList list;
  list.bLoad(editor_.working());
  // Takes F5 out of every state first, so that its two assignments below are the only ones.
  for (int s = 0; s < kKeyStates; ++s) list.bRemove(0, f5, s, 1);
  list.SetStealMode(1);
  for (int slot = 0; slot < 4; ++slot) {
    // Fills all four slots of 全文確定 in state 2 with the keys 0x1011 to 0x1014, which leaves no room
    // for a fifth.
    list.bAssign(CKeyAssignList::SlotFunc(slot, kCommitAll), static_cast<uint16_t>(0x1011 + slot), 2, 0);
  }
  list.bAssign(CKeyAssignList::SlotFunc(3, kConvertNext), f5, kTyped, 0);
  list.bAssign(CKeyAssignList::SlotFunc(3, kConvertNext), f5, 2, 0);
  list.SetStealMode(0);
  KEYASSIGNIMAGE t;
  std::memset(&t, 0xFF, sizeof t);
  ASSERT_EQ(list.bSave(&t), 1);
  ASSERT_EQ(bWriteKeyTable(t, style_), 1);
  ASSERT_TRUE(editor_.bLoad(style_));
  std::u16string question;
  Run({{kCaption,
        [&](HWND d) {
          Click(d, 1296);
          ASSERT_GE(RowOf(f5), 0);
          // In the key view, column 0 is the key itself, so the dialog that opens sets a function
          // for several states together.
          editor_.SetCurrentCell(RowOf(f5), 0);
          Press(d, 1291);
        }},
       {u"ｷｰの変更",
        [&](HWND d) {
          // 669: every state checked to begin with.
          for (int s = 0; s < kKeyStates; ++s) EXPECT_TRUE(Checked(d, 1302 + s));
          EXPECT_EQ(Text(GetDlgItem(d, 1313 + kTyped)), u"変換/次候補");
          // Each click clears one mark. With no state left there is nothing to offer a function
          // for, so the list is empty and OK is disabled.
          for (int s = 0; s < kKeyStates; ++s) Click(d, 1302 + s);
          EXPECT_EQ(SendDlgItemMessageW(d, 1328, LB_GETCOUNT, 0, 0), 0);
          EXPECT_FALSE(Enabled(d, IDOK));
          Click(d, 1302 + kTyped);
          Click(d, 1302 + 2);
          EXPECT_TRUE(Enabled(d, IDOK));
          const int commit = ListIndexOf(d, 1328, kCommitAll);
          // The function is on offer even though state 2 has no slot left, because the list
          // follows the first checked state, 入力中. The full row is dealt with only after OK.
          ASSERT_GE(commit, 0) << "offered by the first checked state";
          // The first item carries kNoKey as its value in place of a function.
          EXPECT_EQ(ListData(d, 1328)[0], static_cast<LPARAM>(kNoKey));
          ChooseListItem(d, 1328, commit);
          // The label already shows the chosen function for 変換中, although the key can't be added
          // there in the end.
          EXPECT_EQ(Text(GetDlgItem(d, 1313 + 2)), u"全文確定");
          Shoot(d, L"settings_keyedit_func_change");
          ExpectLayout(d, 12);
          test::ExpectItemsFit(d);
          Press(d, IDOK);
        }},
       {u"ｷｰの変更",
        [&](HWND box) {
          // The confirmation names the state that is left alone.
          wchar_t shown[400] = L"";
          // The text of a system message box is a static control with the id 0xFFFF. The box has
          // the same caption as the change dialog, so only the order of the steps tells the two
          // apart.
          GetDlgItemTextW(box, 0xFFFF, shown, 400);
          question = std::u16string(shown, shown + lstrlenW(shown));
          Shoot(box, L"settings_keyedit_func_full");
          PostMessageW(box, WM_COMMAND, IDYES, 0);
        }},
       {kCaption,
        [&](HWND d) {
          // Yes applies the change where there is room: F5 now runs 全文確定 in state 1, while state 2
          // keeps 変換/次候補.
          EXPECT_EQ(editor_.list().nGetAssigned(f5, kTyped, true), kCommitAll);
          EXPECT_EQ(editor_.list().nGetAssigned(f5, 2, true), kConvertNext);
          for (int slot = 0; slot < 4; ++slot) {
            // The keys that filled the row must all still be there; none may be pushed out to make
            // room for F5.
            EXPECT_EQ(editor_.list().nGetAssigned(static_cast<uint16_t>(0x1011 + slot), 2, true), kCommitAll);
          }
          Press(d, IDOK);
        }}});
  EXPECT_NE(question.find(u"(変換中)"), std::u16string::npos) << N(question);
  // The state that can be changed must not be named, or the user would be told the wrong thing
  // before agreeing.
  EXPECT_EQ(question.find(u"(入力中)"), std::u16string::npos) << N(question);
}

// --- Shipped styles ----------------------------------------------------------------------------

TEST_F(KeyDialogsTest, AShippedStyleAsksForANewStyleBeforeKeepingAnEdit) {
  struct Case {
    bool shipped;
    bool factory;
    // What the host answers when asked for a new style: made, cancelled, or -1 for a failure,
    // which the editor has to report in a message of its own.
    INT_PTR newStyle;
    INT_PTR result;
    bool message;
  } const cases[] = {{false, false, IDOK, IDOK, false},        {true, false, IDOK, IDOK, false},
                     {true, false, IDCANCEL, IDCANCEL, false}, {true, false, -1, IDCANCEL, true},
                     {false, true, IDOK, IDOK, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.shipped << " " << c.factory << " " << c.newStyle);
    // An empty path loads the factory settings in place of a style file.
    ASSERT_TRUE(editor_.bLoad(c.factory ? std::u16string() : style_));
    host_.shipped = c.shipped;
    host_.factory = c.factory;
    host_.newStyleAnswer = c.newStyle;
    host_.calls.clear();
    const std::u16string made = dir_.File("NEW.STY");
    host_.newStylePath = made;
    // Gives the file a style's identity, so that the editor can write its key table into it once
    // the host has named it as the new style.
    bWriteStyleIdentity(made);
    const uint32_t row = CKeyAssignList::SlotFunc(0, kConvertNext);
    bool messaged = false;
    std::vector<Step> steps = {{kCaption, [&](HWND d) {
                                  // The factory settings show as such, greyed.
                                  EXPECT_EQ(Text(GetDlgItem(d, 1294)), c.factory ? u"出荷時設定" : u"テスト");
                                  EXPECT_EQ(Enabled(d, 1294), !c.factory);
                                  editor_.SetCurrentCell(RowOf(row), kTyped + 1);
                                  // Deletes a key, so that there is an edit to keep. OK then has
                                  // to decide where it may go.
                                  Press(d, 1292);
                                }},
                               {u"ｷｰの削除", [&](HWND box) { Press(box, IDOK); }},
                               {kCaption, [&](HWND d) { Press(d, IDOK); }}};
    if (c.message) {
      // The message appears only after the editor's OK, so its step is added behind the one that
      // presses it.
      steps.push_back({u"ｽﾀｲﾙ 設定", [&](HWND box) {
                         messaged = true;
                         PostMessageW(box, WM_COMMAND, IDOK, 0);
                       }});
    }
    // A refused OK leaves the editor open, so these cases need one more step to close it. Without
    // that step the modal loop would not end.
    if (c.result == IDCANCEL) steps.push_back({kCaption, [&](HWND d) { Press(d, IDCANCEL); }});
    EXPECT_EQ(Run(steps), c.result);
    // A style of the user's own is edited without asking the host. A shipped style or the factory
    // settings need exactly one call, also when it is refused.
    EXPECT_EQ(host_.calls.size(), c.shipped || c.factory ? 1u : 0u);
    EXPECT_EQ(messaged, c.message);
    // A refused OK leaves nothing behind once cancelled.
    if (c.result == IDCANCEL) {
      EXPECT_FALSE(editor_.bIsModified());
    }
    // The edit must have reached the new style: the deleted key is missing in the file that the
    // host named.
    if ((c.shipped || c.factory) && c.newStyle == IDOK) {
      KEYASSIGNIMAGE t;
      ASSERT_EQ(bReadKeyTable(&t, made), 1);
      CKeyAssignList l;
      l.bLoad(t);
      EXPECT_EQ(l.nGetAssigned(row, kTyped, false), kNoKey);
    }
  }
}

}  // namespace
}  // namespace ovra::settings

namespace ovra::settings {
namespace {

// A header click as the list reports it.
void ClickHeader(HWND dialog, int column) {
  // Built the way the list view reports a header click: no item, hence -1, and the column in
  // iSubItem. It is sent, so the sorting is done when the call returns.
  NMLISTVIEW n{};
  n.hdr.hwndFrom = GetDlgItem(dialog, 1297);
  n.hdr.idFrom = 1297;
  n.hdr.code = LVN_COLUMNCLICK;
  n.iItem = -1;
  n.iSubItem = column;
  SendMessageW(dialog, WM_NOTIFY, 1297, reinterpret_cast<LPARAM>(&n));
}

TEST_F(KeyDialogsTest, HeaderSortsOnce) {
  Run({{kCaption, [&](HWND d) {
          // Copied, because the click reorders the editor's own rows and the old order is needed
          // for comparison.
          const std::vector<uint32_t> fill = editor_.gridRows();
          ClickHeader(d, kTyped + 1);
          EXPECT_EQ(editor_.sortColumn(), kTyped + 1);
          const std::vector<uint32_t> sorted = editor_.gridRows();
          EXPECT_NE(sorted, fill);
          // Valid rows first, by key; the function's name column of row 0 holds a key.
          for (size_t i = 1; i < sorted.size(); ++i) {
            // No row may sort before the one above it. Asking in this direction lets rows with
            // equal keys pass in either order.
            EXPECT_FALSE(KeyGridLess(editor_.list(), kFunctionView, kTyped + 1, sorted[i], sorted[i - 1])) << i;
          }
          EXPECT_NE(Cell(d, 0, kTyped + 1), u"*****");
          // Functions that are invalid in the state sort behind all others, so the last row shows
          // stars while the first one must not.
          EXPECT_EQ(Cell(d, static_cast<int>(sorted.size()) - 1, kTyped + 1), u"*****");
          // The same header again keeps the order as it is.
          ClickHeader(d, kTyped + 1);
          // A second click neither reverses the order nor goes back to the original one.
          EXPECT_EQ(editor_.gridRows(), sorted);
          Press(d, IDCANCEL);
        }}});
}

TEST_F(KeyDialogsTest, FuncStateDoesNotOfferAFullRow) {
  // 全文確定 holds four keys in 変換中.
  CKeyAssignList list;
  list.bLoad(editor_.working());
  // Fills all four slots of 全文確定 in state 2, this time for the dialog that changes a single state.
  list.SetStealMode(1);
  for (int slot = 0; slot < 4; ++slot) {
    list.bAssign(CKeyAssignList::SlotFunc(slot, kCommitAll), static_cast<uint16_t>(0x1011 + slot), 2, 0);
  }
  KEYASSIGNIMAGE t;
  std::memset(&t, 0xFF, sizeof t);
  ASSERT_EQ(list.bSave(&t), 1);
  ASSERT_EQ(bWriteKeyTable(t, style_), 1);
  ASSERT_TRUE(editor_.bLoad(style_));
  const uint16_t f5 = 0x125;
  struct Case {
    uint16_t key;
    // F5 would be a fifth key, so the function is left out for it. 0x1012 already sits in slot 1
    // of the full row and needs no new slot, so the function has to remain on offer.
    bool offered;
  } const cases[] = {{f5, false}, {0x1012, true}};
  for (const Case& c : cases) {
    Run({{kCaption,
          [&](HWND d) {
            Click(d, 1296);
            ASSERT_GE(RowOf(c.key), 0);
            // Column 3 belongs to state 2, 変換中.
            editor_.SetCurrentCell(RowOf(c.key), 3);
            // A double click on the cell runs the change.
            RECT r{};
            ListView_GetItemRect(GetDlgItem(d, 1297), RowOf(c.key), &r, LVIR_BOUNDS);
            int x = 0;
            // Adds up the widths of columns 0 to 2, which gives the left edge of column 3. The
            // five pixels added after it put the point inside the cell.
            for (int col = 0; col < 3; ++col) x += ListView_GetColumnWidth(GetDlgItem(d, 1297), col);
            x += 5;
            ListView_EnsureVisible(GetDlgItem(d, 1297), RowOf(c.key), FALSE);
            // Taken after EnsureVisible, because that may scroll the list and move the row to
            // another height.
            ListView_GetItemRect(GetDlgItem(d, 1297), RowOf(c.key), &r, LVIR_BOUNDS);
            const LPARAM at = MAKELPARAM(x, (r.top + r.bottom) / 2);
            SendDlgItemMessageW(d, 1297, WM_LBUTTONDOWN, MK_LBUTTON, at);
            SendDlgItemMessageW(d, 1297, WM_LBUTTONUP, 0, at);
            SendDlgItemMessageW(d, 1297, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
          }},
         {u"ｷｰの変更",
          [&](HWND d) {
            EXPECT_EQ(Text(GetDlgItem(d, 1331)), u"変換中");
            EXPECT_EQ(ListIndexOf(d, 1328, kCommitAll) >= 0, c.offered);
            // The key's current function is the one selected.
            if (c.offered) {
              const LRESULT sel = SendDlgItemMessageW(d, 1328, LB_GETCURSEL, 0, 0);
              EXPECT_EQ(SendDlgItemMessageW(d, 1328, LB_GETITEMDATA, sel, 0), kCommitAll);
              // The category combo has to match the selected function, not just show its first
              // entry.
              EXPECT_EQ(ComboText(d, 1374), u"文字編集、確定、取消操作");
            }
            Press(d, IDCANCEL);
          }},
         {kCaption, [&](HWND d) { Press(d, IDCANCEL); }}});
  }
}

TEST_F(KeyDialogsTest, LoadFromAnotherStyleAndExportAsText) {
  // Another style where Ctrl+A runs 全文確定 while typing.
  const std::u16string other = dir_.File("OTHER.STY");
  ASSERT_EQ(bWriteStyleIdentity(other), 1);
  CKeyAssignList list;
  list.bLoad(editor_.working());
  // Changes one key only, so that finding 全文確定 on Ctrl+A later can only come from this style.
  ApplyFuncChangeState(&list, 0x1001, kTyped, kCommitAll);
  KEYASSIGNIMAGE t;
  std::memset(&t, 0xFF, sizeof t);
  ASSERT_EQ(list.bSave(&t), 1);
  ASSERT_EQ(bWriteKeyTable(t, other), 1);
  host_.loadPath = other;
  host_.outputPath = dir_.File("KEYS.TXT");
  Run({{kCaption,
        [&](HWND d) {
          // The editor's own style must not have this assignment already, or loading the other one
          // would show nothing.
          EXPECT_NE(editor_.list().nGetAssigned(0x1001, kTyped, true), kCommitAll);
          SendMessageW(d, WM_COMMAND, 32787, 0);
          EXPECT_EQ(editor_.list().nGetAssigned(0x1001, kTyped, true), kCommitAll);
          SendMessageW(d, WM_COMMAND, 32786, 0);
          // The export leaves the working table as committed; the grid keeps the loaded one.
          EXPECT_EQ(std::memcmp(&editor_.working(), &editor_.committed(), sizeof t), 0);
          Press(d, IDOK);
        }}});
  // Each command asked the host once, and in this order.
  EXPECT_EQ(host_.calls, (std::vector<std::string>{"load", "output keys"}));
  KEYASSIGNIMAGE kept = editor_.working();
  CKeyAssignList after;
  after.bLoad(kept);
  // OK moved the loaded assignment from the grid into the working table.
  EXPECT_EQ(after.nGetAssigned(0x1001, kTyped, true), kCommitAll);
  // The text: the style lines, an empty line, then the key part.
  HANDLE h = CreateFileW(reinterpret_cast<const wchar_t*>(host_.outputPath.c_str()), GENERIC_READ, 0, nullptr,
                         OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  std::string text(200000, '\0');
  DWORD got = 0;
  ReadFile(h, &text[0], static_cast<DWORD>(text.size()), &got, nullptr);
  CloseHandle(h);
  // The buffer is larger than the expected text, so it is cut to the bytes really read before
  // anything is searched in it.
  text.resize(got);
  // Searching backwards from position 0 can match only at the very start, so this checks how the
  // file begins.
  EXPECT_EQ(text.rfind(N(u"スタイル=テスト\r\nスタイルファイル="), 0), 0u);
  EXPECT_NE(text.find(N(u"\r\n\r\nキー設定=\r\n[1]  文字未入力\r\n")), std::string::npos);
  EXPECT_NE(text.find(N(u"[Ctrl+A")), std::string::npos);
}

}  // namespace
}  // namespace ovra::settings

namespace ovra::settings {
namespace {

TEST_F(KeyDialogsTest, KeyCellChangeAsksOnlyForAKeyOfAnotherFunction) {
  CKeyAssignList list;
  list.bLoad(editor_.working());
  const uint32_t row = CKeyAssignList::SlotFunc(0, kConvertNext);
  // The key that the slot holds at the start. It must still be there after both attempts.
  const uint16_t own = list.nGetAssigned(row, kTyped, false);
  ASSERT_NE(own, kNoKey);
  // Enter runs another function while typing.
  const uint16_t other = 0x10D;
  // Enter must belong to some function in this state, and to another one than the row being
  // edited. Otherwise the dialog would have nothing to ask about.
  ASSERT_NE(list.nGetAssigned(other, kTyped, true), kNoKey);
  ASSERT_NE(list.nGetAssigned(other, kTyped, true), kConvertNext);
  // The question names the function that would lose the key, so the expected name is looked up in
  // the table instead of being written out.
  const std::u16string otherName = KeyFuncName(KeyFuncListPosition(list.nGetAssigned(other, kTyped, true)));
  std::u16string question;
  auto open = [&](HWND d) {
    editor_.SetCurrentCell(RowOf(row), kTyped + 1);
    Press(d, 1291);
  };
  auto pick = [&](uint16_t key) {
    // key is captured by value, because the step runs long after pick has returned.
    return [&, key](HWND d) {
      std::u16string name;
      // The combo is searched by the name that the program itself gives the key, so the test need
      // not know the order of its entries.
      FormatKeyName(key, &name);
      const int i = static_cast<int>(SendDlgItemMessageW(d, 1300, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                                         reinterpret_cast<LPARAM>(name.c_str())));
      ASSERT_GE(i, 0);
      Choose(d, 1300, i);
      Press(d, IDOK);
    };
  };
  Run({{kCaption, open},
       // The slot's own key: no question, nothing changes.
       {u"ｷｰの変更", [&](HWND d) { Press(d, IDOK); }},
       {kCaption,
        [&](HWND d) {
          // The editor is back without a box in between, so confirming the slot's own key asked
          // nothing.
          EXPECT_EQ(editor_.list().nGetAssigned(row, kTyped, false), own);
          open(d);
        }},
       {u"ｷｰの変更", pick(other)},
       {u"ｷｰの変更",
        [&](HWND box) {
          wchar_t shown[400] = L"";
          GetDlgItemTextW(box, 0xFFFF, shown, 400);
          question = std::u16string(shown, shown + lstrlenW(shown));
          PostMessageW(box, WM_COMMAND, IDNO, 0);
        }},
       // No keeps the dialog open.
       {u"ｷｰの変更", [&](HWND d) { Press(d, IDCANCEL); }},
       {kCaption,
        [&](HWND d) {
          // Answering No and then cancelling leaves the cell as it was.
          EXPECT_EQ(editor_.list().nGetAssigned(row, kTyped, false), own);
          Press(d, IDCANCEL);
        }}});
  // The whole wording is compared. It names the state, the key and the function that holds the key
  // at present.
  EXPECT_EQ(question, u"” 入力中 － Enter” は ”" + otherName + u"” に\nすでに割り当てられています\n\n設定を更新しますか？");
  // The view settings stay in the settings file.
  const std::u16string widths = platform::GetProfileString(u"キーカスタマイザ", u"表示幅", u"", env_);
  // Eight commas separate nine stored column widths.
  EXPECT_EQ(std::count(widths.begin(), widths.end(), u','), 8) << N(widths);
  // View and filter are stored as words; the editor was left in the function view with all rows
  // shown.
  EXPECT_EQ(platform::GetProfileString(u"キーカスタマイザ", u"表示状態", u"", env_), u"機能");
  EXPECT_EQ(platform::GetProfileString(u"キーカスタマイザ", u"表示モード", u"", env_), u"すべて表示");
}

}  // namespace
}  // namespace ovra::settings

namespace ovra::settings {
namespace {

TEST_F(KeyDialogsTest, KeyboardInputChoosesTheKeyInTheChangeDialog) {
  struct Case {
    int vk;
    const char16_t* item;
    // The Ctrl mark expected after the key press. A is pressed without any modifier and still has
    // to come out as Ctrl+A, while F5 stays plain.
    bool ctrl;
  } const cases[] = {{VK_F5, u"F5", false}, {'A', u"A", true}};
  bool shot = false;
  for (const Case& c : cases) {
    SCOPED_TRACE(N(c.item));
    const uint32_t row = CKeyAssignList::SlotFunc(0, kConvertNext);
    Run({{kCaption,
          [&](HWND d) {
            editor_.SetCurrentCell(RowOf(row), kTyped + 1);
            Press(d, 1291);
          }},
         {u"ｷｰの変更", [&](HWND d) { PostMessageW(d, WM_COMMAND, 32777, 0); }},
         {u"ｷｰﾎﾞｰﾄﾞ入力から変更",
          [&](HWND d) {
            // The same input window serves search and change. Its text is what tells the user
            // which of the two is meant.
            EXPECT_EQ(Text(GetDlgItem(d, 1470)), u"割り当てるｷｰを押してください。");
            if (!shot) {
              Shoot(d, L"settings_keyedit_key_input_change");
              ExpectLayout(d, 2);
              shot = true;
            }
            // Goes through the message loop like a typed key. It ends the input, so the next step
            // already finds the change dialog again.
            PostMessageW(GetDlgItem(d, IDCANCEL), WM_KEYDOWN, c.vk, 0);
          }},
         {u"ｷｰの変更",
          [&](HWND d) {
            // The pressed key is only selected in the change dialog. Nothing is assigned before OK
            // there, and this test cancels.
            EXPECT_EQ(ComboText(d, 1300), c.item);
            EXPECT_EQ(Checked(d, 1299), c.ctrl);
            EXPECT_FALSE(Checked(d, 1298));
            Press(d, IDCANCEL);
          }},
         {kCaption, [&](HWND d) { Press(d, IDCANCEL); }}});
  }
}

}  // namespace
}  // namespace ovra::settings
