// The romaji editor under Windows over a recording stand-in of the style page: what its list
// shows, what adding, changing and deleting entries leave in the table (with the doubled-consonant
// entries), how typed text is checked, the special rules, and what OK and Cancel leave in the
// committed table. The sub-dialogs are driven inside their modal loops. Pictures of every dialog
// go into the build's screenshots folder.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>
#undef WriteProfileString

#include <algorithm>
#include <cstddef>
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
#include "tools/settings/settings_strings.h"
#include "tools/settings/style_file.h"
#include "tools/settings/style_tables.h"
#include "tools/settings/win32/field_ime.h"
#include "tools/settings/win32/prop_shared.h"
#include "tools/settings/win32/romaji_dialogs.h"
#include "tools/settings/win32/tests/dialog_driver.h"
#include "tools/settings/win32/tests/recording_style_host.h"

namespace ovra::settings {
namespace {

// The cast holds because wchar_t is 16 bits wide on Windows. The pointer is valid only as long as
// `s`, so a temporary may be passed only within the same call expression.
const wchar_t* W(const std::u16string& s) { return reinterpret_cast<const wchar_t*>(s.c_str()); }
// Brings text to code page 932, the form the tables hold: half-width ｶ becomes the single byte
// 0xB6. It also lets a failed comparison print narrow strings.
std::string N(const std::u16string& s) { return platform::cp932::FromUtf16(s); }

// Reads at most 511 characters; anything longer is cut. The detour over std::wstring is needed
// because wchar_t and char16_t are distinct types even at equal width.
std::u16string Text(HWND window) {
  wchar_t buffer[512] = L"";
  GetWindowTextW(window, buffer, 512);
  const std::wstring w = buffer;
  return std::u16string(w.begin(), w.end());
}

HINSTANCE Module() { return GetModuleHandleW(nullptr); }

// Sends the click instead of posting it, so the handler has run when this returns. If the button
// opens a modal dialog, the call returns only after that dialog has closed, and the following
// steps run in between. A disabled button is not noticed, as the command goes straight to the
// dialog.
void Press(HWND dialog, int id) {
  SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

bool SaveShot(HWND window, const wchar_t* name) {
  return test::SaveWindowPicture(window, std::wstring(OVRA_SCREENSHOT_DIR) + L"\\" + name + L".bmp");
}

void ShootModal(HWND dialog, const wchar_t* name) {
  EXPECT_TRUE(test::WaitUntilPainted(dialog));
  EXPECT_TRUE(SaveShot(dialog, name));
}

// --- Driving modal dialogs ------------------------------------------------------------------------

using Step = test::DialogStep;
// A step may send a command that opens a modal dialog; the later steps act inside it.
void Drive(std::vector<Step> steps, const std::function<void()>& start) { test::DriveDialogs(std::move(steps), start); }
using test::MessageText;

// A style file holding a table.
std::u16string MakeStyle(const platform_test::TempDir& dir, const char* name, const ROMAJITBL& table) {
  // Writes the identity first and the table after it into the same file. The checks are EXPECT and
  // not ASSERT because a function that returns a value cannot use ASSERT.
  const std::u16string path = dir.File(name);
  EXPECT_EQ(bWriteStyleIdentity(path), 1);
  EXPECT_EQ(bWriteRomajiTable(table, path), 1);
  return path;
}

// A table of a few entries (flags 2).
ROMAJITBL SmallTable(std::initializer_list<std::pair<const char*, const char*>> entries) {
  // Starts from an all-zero table and adds through the real editor class, so the entries end up
  // where the editor would put them. A refused entry is reported by its romaji.
  ROMAJITBL t = {};
  t.flags = kRomajiLowerCase;
  CRomajiTableEditor e;
  e.bAttach(&t);
  for (const auto& [r, k] : entries) EXPECT_EQ(e.bAdd(r, k, 0), 1) << r;
  return t;
}

// Looks up in a copy, since bAttach takes a pointer to a table it may change and callers pass the
// committed one. On a miss `*result` is still assigned, so read it only when the function returned
// true.
bool Has(const ROMAJITBL& table, const std::string& romaji, std::string* result = nullptr) {
  ROMAJITBL copy = table;
  CRomajiTableEditor e;
  e.bAttach(&copy);
  std::string r;
  const bool found = e.bLookUp(romaji, &r) != 0;
  if (result) *result = r;
  return found;
}

// The editor over a style with a table, run by the steps.
class RomajiEditorTest : public ::testing::Test {
 protected:
  void SetUp() override { SetPropInstance(Module()); }

  // Sends the table through a real style file, so each test also covers writing and reading it.
  // Calling it again in one test replaces USER.STY and loads it afresh. The ASSERT leaves only
  // this helper, not the test that called it.
  void Open(const ROMAJITBL& table) {
    path_ = MakeStyle(dir_, "USER.STY", table);
    dlg_.SetStyle(u"ユーザー", path_);
    ASSERT_TRUE(dlg_.bLoad(path_));
  }

  // The editor's modal loop runs inside the start callback while the steps act on it, so `r` holds
  // the IDOK or IDCANCEL the editor ended with once Drive returns.
  INT_PTR Run(std::vector<Step> steps) {
    INT_PTR r = 0;
    Drive(std::move(steps), [&] { r = dlg_.Run(Module(), nullptr, host_); });
    return r;
  }

  // A step names its window by caption. The editor's caption begins with OVRA13, while the
  // editor's message boxes carry the same words without it, which keeps the two apart.
  static Step OnEditor(std::function<void(HWND)> act) { return {u"OVRA13ﾛｰﾏ字ｶｽﾀﾏｲｽﾞ", std::move(act)}; }
  // Types into the add or change dialog and presses OK.
  static Step Entry(const char16_t* caption, std::u16string romaji, std::u16string kana) {
    // Captures the texts by value because the step runs later, when the caller's strings may be
    // gone.
    return {caption, [romaji, kana](HWND d) {
              SetDlgItemTextW(d, kRomajiField, W(romaji));
              SetDlgItemTextW(d, kKanaField, W(kana));
              Press(d, IDOK);
            }};
  }

  // Members are destroyed in reverse order: the dialog goes first, then the host it was run with,
  // and the directory with the style files last.
  platform_test::TempDir dir_;
  std::u16string path_;
  fixtures::RecordingStyleHost host_{kRomajiEditor};
  CRomajiCustomizeDlg dlg_;
};

// --- The rows, their order and the search ----------------------------------------------------------

TEST(RomajiRowsTest, RuleEntriesAreNotListed) {
  // The control bytes mark rule entries: 0x1F a doubled consonant, 0x1E a nasal rule, 0x1D a Shift
  // rule. A literal is split after the marker because a following a or b would be read as another
  // hex digit of the escape. "mn" gives ﾝ just as "m\x1E" "b" does, but has no marker and is
  // therefore an ordinary, listed entry.
  ROMAJITBL t = SmallTable({{"ka", "\xB6"}, {"k\x1F", "\xAF"}, {"n\x1E", "\xDD"}, {"\x1D" "a", "\xA7"},
                            {"y\x1D" "a", "\xAC"}, {"m\x1E" "b", "\xDD"}, {"mn", "\xDD"}});
  CRomajiTableEditor e;
  e.bAttach(&t);
  std::vector<std::string> listed;
  for (const RomajiRow& r : ListedRomajiRows(e)) listed.push_back(r.romaji);
  EXPECT_EQ(listed, (std::vector<std::string>{"ka", "mn"}));

  // Plain Shift sets bit 0 and Y-Shift bit 1, together 0x3; MB is nasal bit 1, so 0x2. The doubled
  // entry and "n\x1E" add no bit.
  RomajiRuleFlags flags;
  CollectRuleFlags(e, &flags);
  EXPECT_EQ(flags.shift, 0x3u);  // Shift+A, Y-Shift+A
  EXPECT_EQ(flags.nasal, 0x2u);  // MB
}

// Each rule entry is alone in its table, so no other entry can supply the expected bit. All of
// them give the same kana, which shows that the flags come from the romaji alone. The vowel does
// not matter either: Shift+O sets bit 0 here as Shift+A does in the test before.
TEST(RomajiRowsTest, RuleFlagsOfEachRuleEntry) {
  struct Case {
    const char* romaji;
    unsigned shift, nasal;
  } cases[] = {
      {"\x1D" "o", 1u << 0, 0},   {"y\x1D" "u", 1u << 1, 0}, {"t\x1D" "u", 1u << 2, 0},
      {"\x1D" "z", 1u << 3, 0},   {"m\x1E" "b", 0, 1u << 1}, {"m\x1E" "m", 0, 1u << 2},
      {"m\x1E" "p", 0, 1u << 3},  {"n\x1E", 0, 0},          {"k\x1F", 0, 0},
  };
  for (const Case& c : cases) {
    ROMAJITBL t = SmallTable({{c.romaji, "\xDD"}});
    CRomajiTableEditor e;
    e.bAttach(&t);
    RomajiRuleFlags flags;
    CollectRuleFlags(e, &flags);
    EXPECT_EQ(flags.shift, c.shift) << c.romaji;
    EXPECT_EQ(flags.nasal, c.nasal) << c.romaji;
  }
}

// The order is not that of the byte values: ｧ is 0xA7 and ｱ is 0xB1, yet ｱ comes first. Only the
// sign of the result is compared, and each pair is also tried the other way round, since a sort
// needs both answers to agree.
TEST(RomajiRowsTest, KanaOrderFollowsTheKanaTable) {
  struct Case {
    const char* a;
    const char* b;
    int sign;
  } cases[] = {
      {"\xB1", "\xA7", -1},          // ｱ before ｧ
      {"\xA7", "\xB2", -1},          // ｧ before ｲ
      {"\xC2", "\xAF", -1},          // ﾂ before ｯ
      {"\xAF", "\xC3", -1},          // ｯ before ﾃ
      {"\xDC", "\xE4", -1},          // ﾜ before the extra kana 0xE4
      {"\xE4", "\xE0", -1},          // 0xE4 before 0xE0
      {"\xA6", "\xDD", -1},          // ｦ before ﾝ
      {"\xDE", "\xDF", -1},          // ﾞ before ﾟ
      {"\xDF", "-", -1},             // a byte outside the table after all of it
      {"!", "-", -1},                // and among those by value
      {"\xB6", "\xB6\xDE", -1},      // a shorter result that begins a longer one first
      {"\xB6\xDE", "\xB6\xDE", 0},
      {"\xB1\xB1\xB1\xB1\xB1\xB1\xB1" "A", "\xB1\xB1\xB1\xB1\xB1\xB1\xB1" "B", 0},  // seven at most
  };
  for (const Case& c : cases) {
    const int got = CompareKanaOrder(c.a, c.b);
    EXPECT_EQ((got > 0) - (got < 0), c.sign) << c.a << " / " << c.b;
    const int back = CompareKanaOrder(c.b, c.a);
    EXPECT_EQ((back > 0) - (back < 0), -c.sign) << c.b << " / " << c.a;
  }
}

// "ya" and "ャ" occur in the row but not at its start, so they don't match; "kyaa" begins like the
// romaji but is longer than it. Letter case and width make no difference.
TEST(RomajiRowsTest, SearchMatchesTheStartOfEitherColumnInEitherWidth) {
  const RomajiRow row = {"kya", "\xB7\xAC"};  // ｷｬ
  struct Case {
    std::u16string typed;
    bool match;
  } cases[] = {
      {u"ky", true},  {u"ｋｙ", true}, {u"KY", true}, {u"キ", true}, {u"ｷｬ", true},
      {u"ya", false}, {u"ャ", false}, {u"kyaa", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RomajiRowMatches(row, N(c.typed)), c.match) << N(c.typed);
  }
}

// --- The editor -------------------------------------------------------------------------------------

TEST_F(RomajiEditorTest, AddingTheFirstEntryOfAConsonantAddsItsDoubledEntryUnlisted) {
  // The table has no k entry yet, so adding "ka" must also create "k\x1F". With entries for k
  // already present this test would prove nothing.
  Open(SmallTable({{"a", "\xB1"}}));
  std::vector<std::string> listed;
  EXPECT_EQ(Run({OnEditor([](HWND d) { Press(d, kRomajiAddButton); }),
                 Entry(u"ﾛｰﾏ字の追加", u"ka", u"ｶ"),
                 OnEditor([&](HWND d) {
                   for (const RomajiRow& r : dlg_.rows()) listed.push_back(r.romaji);
                   // The new row is the selected one.
                   EXPECT_EQ(ListView_GetNextItem(GetDlgItem(d, kRomajiList), -1, LVNI_SELECTED), 1);
                   // CommittedRomaji() takes over the edited table only on OK, so the checks below
                   // need the editor closed this way.
                   Press(d, IDOK);
                 })}),
            IDOK);
  EXPECT_EQ(listed, (std::vector<std::string>{"a", "ka"}));
  std::string doubled;
  EXPECT_TRUE(Has(CommittedRomaji(), "k\x1F", &doubled));
  EXPECT_EQ(doubled, "\xAF");
}

// Row 1 is "ba", as the doubled entry "b\x1F" has no row of its own. Once "ba" is gone no b entry
// is left, and the doubled one has to go with it, though the question names only "ba".
TEST_F(RomajiEditorTest, DeletingTheLastEntryOfAConsonantDeletesItsDoubledEntry) {
  Open(SmallTable({{"a", "\xB1"}, {"ba", "\xCA\xDE"}, {"b\x1F", "\xAF"}}));
  std::u16string question;
  EXPECT_EQ(Run({OnEditor([](HWND d) {
                   ListView_SetItemState(GetDlgItem(d, kRomajiList), 1, LVIS_SELECTED | LVIS_FOCUSED,
                                         LVIS_SELECTED | LVIS_FOCUSED);
                   Press(d, kRomajiDeleteButton);
                 }),
                 {u"ﾛｰﾏ字定義の削除",
                  [&](HWND box) {
                    question = MessageText(box);
                    SaveShot(box, L"settings_romaji_delete");
                    // Posted and not sent, so the step can return before the box closes.
                    PostMessageW(box, WM_COMMAND, IDYES, 0);
                  }},
                 OnEditor([](HWND d) { Press(d, IDOK); })}),
            IDOK);
  // The two bytes 0xCA 0xDE (ﾊ and ﾞ) appear in the question as the one full-width バ, and the
  // romaji in full width as well.
  EXPECT_EQ(N(question), N(u"ﾛｰﾏ字定義\n”ｂａ－バ”\nを削除します。\nよろしいですか？"));
  EXPECT_FALSE(Has(CommittedRomaji(), "ba"));
  EXPECT_FALSE(Has(CommittedRomaji(), "b\x1F"));
  EXPECT_TRUE(Has(CommittedRomaji(), "a"));
}

// "ka" is the only k entry and no g entry exists, so the change has to do both halves: drop
// "k\x1F" and create "g\x1F". Leaving out either half would fail one of the last checks.
TEST_F(RomajiEditorTest, ChangingKaToGaMovesTheDoubledEntry) {
  Open(SmallTable({{"a", "\xB1"}, {"ka", "\xB6"}, {"k\x1F", "\xAF"}}));
  EXPECT_EQ(Run({OnEditor([](HWND d) {
                   ListView_SetItemState(GetDlgItem(d, kRomajiList), 1, LVIS_SELECTED | LVIS_FOCUSED,
                                         LVIS_SELECTED | LVIS_FOCUSED);
                   Press(d, kRomajiChangeButton);
                 }),
                 {u"ﾛｰﾏ字の変更",
                  [](HWND d) {
                    // The fields show the entry in full width.
                    EXPECT_EQ(N(Text(GetDlgItem(d, kRomajiField))), N(u"ｋａ"));
                    EXPECT_EQ(N(Text(GetDlgItem(d, kKanaField))), N(u"カ"));
                    ShootModal(d, L"settings_romaji_change");
                    // Half-width text is typed over the full-width text the fields show; ｶﾞ is
                    // stored as the two bytes 0xB6 0xDE.
                    SetDlgItemTextW(d, kRomajiField, L"ga");
                    SetDlgItemTextW(d, kKanaField, L"ｶﾞ");
                    Press(d, IDOK);
                  }},
                 OnEditor([](HWND d) { Press(d, IDOK); })}),
            IDOK);
  std::string result;
  EXPECT_TRUE(Has(CommittedRomaji(), "ga", &result));
  EXPECT_EQ(result, "\xB6\xDE");
  EXPECT_TRUE(Has(CommittedRomaji(), "g\x1F"));
  EXPECT_FALSE(Has(CommittedRomaji(), "ka"));
  EXPECT_FALSE(Has(CommittedRomaji(), "k\x1F"));
}

// "sa" is already in the table, so changing "ka" to it is refused. The old entry and its doubled
// one must then still be there, even though the new entry could not take their place.
TEST_F(RomajiEditorTest, AChangeThatCannotBeAddedLeavesTheTableAsItWas) {
  Open(SmallTable({{"a", "\xB1"}, {"ka", "\xB6"}, {"k\x1F", "\xAF"}, {"sa", "\xBB"}, {"s\x1F", "\xAF"}}));
  // A copy, since CommittedRomaji() gives access to the live table, which the OK below may
  // replace.
  const ROMAJITBL before = CommittedRomaji();
  std::u16string message;
  EXPECT_EQ(Run({OnEditor([](HWND d) {
                   ListView_SetItemState(GetDlgItem(d, kRomajiList), 1, LVIS_SELECTED | LVIS_FOCUSED,
                                         LVIS_SELECTED | LVIS_FOCUSED);
                   Press(d, kRomajiChangeButton);
                 }),
                 Entry(u"ﾛｰﾏ字の変更", u"sa", u"ｻ"),
                 {u"ﾛｰﾏ字ｶｽﾀﾏｲｽﾞ",
                  [&](HWND box) {
                    message = MessageText(box);
                    PostMessageW(box, WM_COMMAND, IDOK, 0);
                  }},
                 {u"ﾛｰﾏ字の変更", [](HWND d) { Press(d, IDCANCEL); }},
                 OnEditor([](HWND d) { Press(d, IDOK); })}),
            IDOK);
  EXPECT_EQ(N(message), N(SettingsString(kStrRomajiExists)));
  // Comparing all bytes also catches a changed order, count or flag, which looking up single
  // entries would miss.
  EXPECT_EQ(std::memcmp(&CommittedRomaji(), &before, sizeof before), 0);
}

TEST_F(RomajiEditorTest, TypedTextIsCheckedAndStoredHalfWidth) {
  // Each case: the texts typed, and the message (0 none: the entry is added as `stored`).
  struct Case {
    // The cases sit on both sides of each limit: four romaji letters pass ("kaki") and five don't;
    // six half-width kana pass and seven don't. Capitals and full-width letters are accepted and
    // end up as half-width small letters.
    std::u16string romaji, kana;
    int message;
    const char* stored;
  } cases[] = {
      {u"ｋａ", u"カ", 0, "ka"},
      {u"KYA", u"ｷｬ", 0, "kya"},
      {u"", u"ｶ", kStrEnterRomaji, nullptr},
      {u"ka", u"", kStrEnterKana, nullptr},
      {u"kaki", u"ｶｷ", 0, "kaki"},
      {u"kakik", u"ｶｷ", kStrRomajiTooLong, nullptr},
      {u"か", u"ｶ", kStrRomajiNotLatin, nullptr},
      {u"k a", u"ｶ", kStrRomajiNotLatin, nullptr},
      {u"ka", u"ｱｲｳｴｵｶｷ", kStrKanaTooLong, nullptr},
      {u"ka", u"ｱｲｳｴｵｶ", 0, "ka"},
      {u"ka", u"カ漢", kStrKanaNotKana, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(N(c.romaji) + " / " + N(c.kana));
    // Loaded afresh for each case, so that an accepted "ka" of one case cannot make the next one a
    // duplicate.
    Open(SmallTable({{"a", "\xB1"}}));
    std::u16string message;
    std::vector<Step> steps = {OnEditor([](HWND d) { Press(d, kRomajiAddButton); }),
                               Entry(u"ﾛｰﾏ字の追加", c.romaji, c.kana)};
    // A refused text brings up the message box and leaves the add dialog open behind it. That
    // dialog needs its own Cancel before the editor can be reached again.
    if (c.message != 0) {
      steps.push_back({u"ﾛｰﾏ字ｶｽﾀﾏｲｽﾞ", [&](HWND box) {
                         message = MessageText(box);
                         if (c.message == kStrKanaTooLong) SaveShot(box, L"settings_romaji_kana_too_long");
                         PostMessageW(box, WM_COMMAND, IDOK, 0);
                       }});
      steps.push_back({u"ﾛｰﾏ字の追加", [](HWND d) { Press(d, IDCANCEL); }});
    }
    steps.push_back(OnEditor([](HWND d) { Press(d, IDOK); }));
    EXPECT_EQ(Run(steps), IDOK);
    if (c.message != 0) {
      EXPECT_EQ(N(message), N(SettingsString(c.message)));
      // The one entry is "a": neither the refused text nor a doubled entry for its consonant got
      // in.
      EXPECT_EQ(CommittedRomaji().count, 1u);
    } else {
      EXPECT_TRUE(Has(CommittedRomaji(), c.stored));
    }
  }
}

// "mn" and ";" give ﾝ as the nasal rules do, but are the user's own entries. Setting or clearing a
// rule must leave them alone.
TEST_F(RomajiEditorTest, SpecialRulesAddAndRemoveTheirEntriesOnly) {
  Open(SmallTable({{"a", "\xB1"}, {"mn", "\xDD"}, {";", "\xDD"}}));
  Run({OnEditor([](HWND d) {
         EXPECT_TRUE(IsWindowEnabled(GetDlgItem(d, kRomajiSpecialButton)));
         Press(d, kRomajiSpecialButton);
       }),
       {u"ﾛｰﾏ字特殊設定",
        [](HWND d) {
          // MB starts unchecked although "mn" gives ﾝ: the box follows the marked entry, not the
          // kana.
          EXPECT_EQ(IsDlgButtonChecked(d, 1219), BST_UNCHECKED);
          CheckDlgButton(d, 1219, BST_CHECKED);  // MB
          CheckDlgButton(d, 1227, BST_CHECKED);  // T-Shift+U
          ShootModal(d, L"settings_romaji_special");
          Press(d, IDOK);
        }},
       OnEditor([](HWND d) { Press(d, IDOK); })});
  EXPECT_TRUE(Has(CommittedRomaji(), "m\x1E" "b"));
  EXPECT_TRUE(Has(CommittedRomaji(), "t\x1D" "u"));
  EXPECT_TRUE(Has(CommittedRomaji(), "mn"));
  EXPECT_TRUE(Has(CommittedRomaji(), ";"));
  // Only bit 1 for MB is set; the ordinary "mn" adds nothing to the flags.
  EXPECT_EQ(dlg_.ruleFlags().nasal, 1u << 1);

  // Opened again, the boxes show the rules the table holds; unchecking MB removes it.
  ROMAJITBL after = CommittedRomaji();
  // The table goes through the style file again, so the boxes below are filled from rule entries
  // that were written and read back.
  Open(after);
  Run({OnEditor([](HWND d) { Press(d, kRomajiSpecialButton); }),
       {u"ﾛｰﾏ字特殊設定",
        [](HWND d) {
          EXPECT_EQ(IsDlgButtonChecked(d, 1219), BST_CHECKED);
          EXPECT_EQ(IsDlgButtonChecked(d, 1227), BST_CHECKED);
          CheckDlgButton(d, 1219, BST_UNCHECKED);
          Press(d, IDOK);
        }},
       OnEditor([](HWND d) { Press(d, IDOK); })});
  EXPECT_FALSE(Has(CommittedRomaji(), "m\x1E" "b"));
  // The box of this rule was left checked, so OK removes MB alone.
  EXPECT_TRUE(Has(CommittedRomaji(), "t\x1D" "u"));
  EXPECT_TRUE(Has(CommittedRomaji(), "mn"));
  EXPECT_TRUE(Has(CommittedRomaji(), ";"));
}

// With the setting that makes Shift type letters switched on, OK in the special settings first
// asks, because the Shift rules would have no effect. Answering No must not put a rule into the
// table.
TEST_F(RomajiEditorTest, ShiftRulesAskWhenShiftTypesLetters) {
  platform_test::TempDir settings;
  const std::u16string file = settings.File("OVRA13.INI");
  platform::WriteProfileString(u"入力・変換", u"ローマ字シフトキー自動英字入力", u"する", file);
  // The settings path is global and would carry over into later tests, so it is kept here and put
  // back once the dialogs have closed.
  const std::u16string savedFile = PropGlobals().currentFile;
  PropGlobals().currentFile = file;
  Open(SmallTable({{"a", "\xB1"}}));
  std::u16string question;
  Run({OnEditor([](HWND d) { Press(d, kRomajiSpecialButton); }),
       {u"ﾛｰﾏ字特殊設定",
        [](HWND d) {
          CheckDlgButton(d, 1225, BST_CHECKED);
          // The question opens inside this call, which returns only after the box has been
          // answered.
          Press(d, IDOK);
        }},
       {u"特殊設定",
        [&](HWND box) {
          question = MessageText(box);
          PostMessageW(box, WM_COMMAND, IDNO, 0);
        }},
       // No keeps the dialog open.
       {u"ﾛｰﾏ字特殊設定", [](HWND d) { Press(d, IDCANCEL); }},
       OnEditor([](HWND d) { Press(d, IDOK); })});
  PropGlobals().currentFile = savedFile;
  EXPECT_EQ(N(question),
            N(u"「Shift+A～Zで英字入力」を\"する\"に設定している場合、\nShiftキー入力規則は無効になります"));
  EXPECT_FALSE(Has(CommittedRomaji(), "\x1D" "a"));
}

// Empty name and path stand for the factory settings: loading succeeds and gives the built-in
// table of 245 entries. No style belongs to it, so the name field is grey and shows a fixed text.
TEST_F(RomajiEditorTest, FactorySettingsGreyTheSpecialSettingsAndTheStyleName) {
  host_.factory = true;
  dlg_.SetStyle(u"", u"");
  ASSERT_TRUE(dlg_.bLoad(u""));
  Run({OnEditor([](HWND d) {
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(d, kRomajiSpecialButton)));
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(d, kRomajiStyleName)));
    EXPECT_EQ(N(Text(GetDlgItem(d, kRomajiStyleName))), N(u"出荷時設定"));
    Press(d, IDCANCEL);
  })});
  EXPECT_EQ(CommittedRomaji().count, 245u);
}

TEST_F(RomajiEditorTest, CancelThrowsTheChangesAwayAndOkKeepsThem) {
  Open(SmallTable({{"a", "\xB1"}}));
  EXPECT_EQ(Run({OnEditor([](HWND d) { Press(d, kRomajiAddButton); }), Entry(u"ﾛｰﾏ字の追加", u"i", u"ｲ"),
                 OnEditor([](HWND d) { Press(d, IDCANCEL); })}),
            IDCANCEL);
  // The entry was in the working table when the editor closed; only the committed one is looked at
  // here.
  EXPECT_FALSE(Has(CommittedRomaji(), "i"));
  EXPECT_FALSE(dlg_.bIsModified());
  // The working copy (what a text output of the page writes) is the committed one again.
  EXPECT_FALSE(bRomajiTableChanged(0));
  // Opened again after the Cancel, the editor shows the earlier table.
  EXPECT_EQ(Run({OnEditor([&](HWND d) {
                   // Just "a" again: the second run starts from the committed table and not from
                   // what the cancelled run left behind.
                   EXPECT_EQ(dlg_.rows().size(), 1u);
                   Press(d, kRomajiAddButton);
                 }),
                 Entry(u"ﾛｰﾏ字の追加", u"i", u"ｲ"), OnEditor([](HWND d) { Press(d, IDOK); })}),
            IDOK);
  EXPECT_TRUE(Has(CommittedRomaji(), "i"));
  EXPECT_TRUE(dlg_.bIsModified());
  // The style is not a shipped one, so OK commits without asking for a new style.
  EXPECT_TRUE(host_.calls.empty());
  // The page writes the committed table into the style.
  ASSERT_TRUE(dlg_.bWrite(path_));
  // Read back from the file, as OK alone changes only the table in memory; bWrite is what brings
  // "i" into the style.
  ROMAJITBL read = {};
  ASSERT_EQ(bReadRomajiTable(&read, path_), 1);
  EXPECT_TRUE(Has(read, "i"));
}

// A changed table may not go into a shipped style, so OK first asks the host for a new one. If the
// user cancels there, the editor stays open and nothing is committed.
TEST_F(RomajiEditorTest, AShippedStyleIsSavedAsANewStyleFirst) {
  // Unchanged, OK asks nothing.
  Open(SmallTable({{"a", "\xB1"}}));
  host_.shipped = true;
  EXPECT_EQ(Run({OnEditor([](HWND d) { Press(d, IDOK); })}), IDOK);
  EXPECT_TRUE(host_.calls.empty());

  struct Case {
    INT_PTR answer;
    bool closes;
  } cases[] = {{IDOK, true}, {IDCANCEL, false}};
  for (const Case& c : cases) {
    // The dialog object is shared by both rounds. Loading again takes the "i" committed in the
    // first round out of it.
    Open(SmallTable({{"a", "\xB1"}}));
    host_.shipped = true;
    host_.calls.clear();
    host_.newStyleAnswer = c.answer;
    // The file is made beforehand with "a" only. After a cancelled dialog it can therefore still
    // be read, and the missing "i" shows that nothing was written to it.
    host_.newStylePath = MakeStyle(dir_, "NEW.STY", SmallTable({{"a", "\xB1"}}));
    std::vector<Step> steps = {OnEditor([](HWND d) { Press(d, kRomajiAddButton); }),
                               Entry(u"ﾛｰﾏ字の追加", u"i", u"ｲ"), OnEditor([](HWND d) { Press(d, IDOK); })};
    // The editor is still open after the refused new style and has to be closed by a step of its
    // own, hence IDCANCEL as its result.
    if (!c.closes) steps.push_back(OnEditor([](HWND d) { Press(d, IDCANCEL); }));
    EXPECT_EQ(Run(steps), c.closes ? IDOK : IDCANCEL);
    EXPECT_EQ(host_.calls, (std::vector<std::string>{"new"}));
    ROMAJITBL written = {};
    ASSERT_EQ(bReadRomajiTable(&written, host_.newStylePath), 1);
    EXPECT_EQ(Has(written, "i"), c.closes);
    EXPECT_EQ(Has(CommittedRomaji(), "i"), c.closes);
  }
}

// Loading reports failure yet leaves a usable table, the factory one, and doesn't count it as a
// change of the user's.
TEST_F(RomajiEditorTest, AnUnreadableStyleGivesTheFactoryTable) {
  const std::u16string path = dir_.File("BROKEN.STY");
  // A style without its table.
  ASSERT_EQ(bWriteStyleIdentity(path), 1);
  EXPECT_FALSE(dlg_.bLoad(path));
  EXPECT_EQ(CommittedRomaji().count, 245u);
  EXPECT_FALSE(dlg_.bIsModified());
}

// The rows are a, ka, ki and sa, numbered 0 to 3. Typing searches from the selected row on, the
// button from the row after it. From ki (2) the button passes sa, wraps to a and stops at ka (1).
// The last text, ｻ, finds sa (3) by its kana column.
TEST_F(RomajiEditorTest, SearchSelectsTheNextMatchingRow) {
  Open(SmallTable({{"a", "\xB1"}, {"ka", "\xB6"}, {"ki", "\xB7"}, {"sa", "\xBB"}}));
  std::vector<int> selected;
  auto sel = [](HWND d) { return ListView_GetNextItem(GetDlgItem(d, kRomajiList), -1, LVNI_SELECTED); };
  Run({OnEditor([&](HWND d) {
    // Setting the text notifies the dialog at once, so the selection can be read straight after
    // without running messages.
    SetDlgItemTextW(d, kRomajiSearchText, L"k");  // from the selected row itself
    selected.push_back(sel(d));
    Press(d, kRomajiSearchButton);  // from the row after it
    selected.push_back(sel(d));
    Press(d, kRomajiSearchButton);  // past the end, from the top
    selected.push_back(sel(d));
    Press(d, kRomajiSearchButton);  // ki
    selected.push_back(sel(d));
    SetDlgItemTextW(d, kRomajiSearchText, L"ｋ");  // a changed text: the selected row matches
    selected.push_back(sel(d));
    SetDlgItemTextW(d, kRomajiSearchText, L"ｻ");
    selected.push_back(sel(d));
    Press(d, IDCANCEL);
  })});
  EXPECT_EQ(selected, (std::vector<int>{1, 2, 1, 2, 2, 3}));
}

TEST_F(RomajiEditorTest, EveryDialogShowsItsCaptionsWhole) {
  Open(DefaultRomajiTable());
  Run({OnEditor([](HWND d) {
         test::ExpectCaptionsFit(d, 8);
         test::ExpectNothingOverlaps(d);
         // Counts the listed rows only; the rule entries of the table are not among them.
         EXPECT_EQ(ListView_GetItemCount(GetDlgItem(d, kRomajiList)), 224);
         ShootModal(d, L"settings_romaji_editor");
         Press(d, kRomajiAddButton);
       }),
       {u"ﾛｰﾏ字の追加",
        [](HWND d) {
          test::ExpectCaptionsFit(d, 2);
          test::ExpectNothingOverlaps(d);
          // The texts only fill the fields for the picture. Cancel follows, so they are neither
          // checked nor added.
          SetDlgItemTextW(d, kRomajiField, L"wha");
          SetDlgItemTextW(d, kKanaField, L"ｳｧ");
          ShootModal(d, L"settings_romaji_add");
          Press(d, IDCANCEL);
        }},
       OnEditor([](HWND d) { Press(d, kRomajiSpecialButton); }),
       {u"ﾛｰﾏ字特殊設定",
        [](HWND d) {
          test::ExpectCaptionsFit(d, 10);
          test::ExpectNothingOverlaps(d);
          Press(d, IDCANCEL);
        }},
       OnEditor([](HWND d) { Press(d, IDCANCEL); })});
}

// --- The input mode of the entry dialog's fields ---------------------------------------------------

// The running module as the fields reach it: every call in order, the context checked to be the
// dialog window's (the only window with both fields).
class RecordingModes : public FieldImeModes {
 public:
  RecordingModes(int open, int conv, int sub) : open(open), conv(conv), sub(sub) {}
  std::vector<std::string> calls;
  // The present state of the pretended input method. The dialog changes it through the setters;
  // the test writes to it directly where the user would switch modes.
  int open, conv, sub;

  HIMC GetContext(HWND w) override {
    calls.push_back(IsDialog(w) ? "get" : "get from another window");
    return kContext;
  }
  void ReleaseContext(HWND w, HIMC c) override {
    calls.push_back(IsDialog(w) && c == kContext ? "release" : "release of another window or context");
  }
  int GetOpenStatus(HIMC c) override { return Note(c, "open?", open); }
  // Like the other setters, returns the value from before the call, which the dialog can keep for
  // putting it back later.
  int OpenIme(HIMC c) override { return Exchange(c, "open", &open, 1); }
  int CloseIme(HIMC c) override { return Exchange(c, "close", &open, 0); }
  int GetConvMode(HIMC c) override { return Note(c, "conv?", conv); }
  int SetConvMode(HIMC c, int v) override { return Exchange(c, "conv=" + std::to_string(v), &conv, v); }
  int GetSubMode(HIMC c) override { return Note(c, "sub?", sub); }
  int SetSubMode(HIMC c, int v) override { return Exchange(c, "sub=" + std::to_string(v), &sub, v); }

 private:
  // A made-up handle that is only compared and never handed to Windows.
  static inline const HIMC kContext = reinterpret_cast<HIMC>(0x5A5A);
  // GetDlgItem looks at direct children only, so a field passed in place of its dialog is told
  // apart.
  static bool IsDialog(HWND w) { return GetDlgItem(w, kRomajiField) != nullptr && GetDlgItem(w, kKanaField) != nullptr; }
  int Note(HIMC c, const std::string& what, int value) {
    // A call on a wrong context is logged under another text, so the comparison of the whole list
    // fails and shows where it happened.
    calls.push_back(c == kContext ? what : what + " on another context");
    return value;
  }
  int Exchange(HIMC c, const std::string& what, int* slot, int value) {
    // The old value is logged and returned by Note before the slot is overwritten below; the other
    // way round, the caller would get its own new value back.
    const int previous = Note(c, what, *slot);
    *slot = value;
    return previous;
  }
};

using Calls = std::vector<std::string>;

// The calls since the last look.
Calls Take(RecordingModes& modes) {
  // The swap also empties the log, so each comparison covers one step only.
  Calls out;
  out.swap(modes.calls);
  return out;
}

// Creating the dialog, the romaji field, the kana field, back to the romaji field, and closing:
// every step inside its own get and release of the dialog's context; a field brings back the
// modes the user left it in, and closing puts back the modes and the open status from before.
TEST(RomajiEntryImeTest, FieldsSetTheModuleModesAndClosingPutsThemBack) {
  // Both differ from the values the dialog sets by itself (conv 1, sub 3 or 1) and from the user's
  // 9 and 4, so a mode that was not put back cannot go unnoticed.
  const int kBeforeConv = 25, kBeforeSub = 8;
  for (const int openBefore : {0, 1}) {
    SCOPED_TRACE(openBefore);
    RecordingModes modes(openBefore, kBeforeConv, kBeforeSub);
    // Bound before the dialog is created, because creation already makes calls.
    SetPropFieldImeModes(&modes);
    CRomajiTableEditor editor;
    CRomajiEntryDlg dlg(&editor, nullptr);
    // Created modeless, which lets the test move the focus itself, with no modal loop to drive.
    HWND d = dlg.Create(Module(), MAKEINTRESOURCEW(kRomajiEntryTemplate), nullptr);
    ASSERT_NE(d, nullptr);
    ShowWindow(d, SW_SHOW);
    SetFocus(GetDlgItem(d, kRomajiField));
    test::DrainMessages();
    // Creation asks for the open status but not for the modes: the setters return the old 25 and
    // 8, which closing puts back. Opening is left to the field that gets the focus.
    EXPECT_EQ(Take(modes), (Calls{"get", "open?", "conv=1", "sub=3", "release",  // creation
                                  "get", "conv=1", "sub=3", "open", "release"}));  // romaji field
    // The user switches the mode while typing the romaji.
    modes.conv = 9;
    modes.sub = 4;
    SetFocus(GetDlgItem(d, kKanaField));
    test::DrainMessages();
    // Leaving a field reads the modes, here 9 and 4, to keep them for that field. The kana field
    // then starts with its own 1 and 1.
    EXPECT_EQ(Take(modes), (Calls{"get", "conv?", "sub?", "release",              // romaji field left
                                  "get", "conv=1", "sub=1", "open", "release"}));  // kana field
    SetFocus(GetDlgItem(d, kRomajiField));
    test::DrainMessages();
    // The romaji field comes back with the user's 9 and 4 and not with its first 1 and 3.
    EXPECT_EQ(Take(modes), (Calls{"get", "conv?", "sub?", "release",  // kana field left
                                  "get", "conv=9", "sub=4", "open", "release"}));
    DestroyWindow(d);
    test::DrainMessages();
    Calls closing = Take(modes);
    // Where the focus leaves the field before the dialog goes, the field keeps its modes first.
    const Calls left = {"get", "conv?", "sub?", "release"};
    // The size test comes first because std::equal reads four entries of `closing` unchecked.
    // Removing the optional start leaves one expected list for both courses of events.
    if (closing.size() > left.size() && std::equal(left.begin(), left.end(), closing.begin())) {
      closing.erase(closing.begin(), closing.begin() + static_cast<std::ptrdiff_t>(left.size()));
    }
    // The fields opened the input method in either round, so it must be closed again if it was
    // closed before, as for openBefore 0.
    EXPECT_EQ(closing, (Calls{"get", "conv=25", "sub=8", openBefore ? "open" : "close", "release"}));
    EXPECT_EQ(modes.open, openBefore);
    EXPECT_EQ(modes.conv, kBeforeConv);
    EXPECT_EQ(modes.sub, kBeforeSub);
    // `modes` ends with this round of the loop, so the pointer must not stay bound.
    SetPropFieldImeModes(nullptr);
  }
}

// Without a module bound the dialog works on its own and leaves no trace.
TEST(RomajiEntryImeTest, NothingBoundLeavesTheInputMethodAlone) {
  // Unbinds explicitly, so the test does not depend on what ran before it.
  SetPropFieldImeModes(nullptr);
  CRomajiTableEditor editor;
  CRomajiEntryDlg dlg(&editor, nullptr);
  HWND d = dlg.Create(Module(), MAKEINTRESOURCEW(kRomajiEntryTemplate), nullptr);
  ASSERT_NE(d, nullptr);
  // The focus changes go through the same enter and leave steps as above, now without a module to
  // call. Nothing is compared afterwards; the test is that they run through.
  SetFocus(GetDlgItem(d, kKanaField));
  SetFocus(GetDlgItem(d, kRomajiField));
  DestroyWindow(d);
  test::DrainMessages();
}

}  // namespace
}  // namespace ovra::settings
