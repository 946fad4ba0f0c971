// The colour editor and its colour dialog (the platform's colour picker on our template with a
// hook) under Windows, over a recording stand-in of the style page: picks going into the item at
// once, Cancel putting every item back, equal colours refused, the custom colours added in turn,
// the monochrome standard, and the shipped-style question on OK. Pictures of the editor (with a
// text sample and with the palette sample), the colour dialog and its messages go into the
// build's screenshots folder.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>
#undef WriteProfileString

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "common/win32/tests/dialog_layout.h"
#include "common/win32/tests/window_picture.h"
#include "platform/cp932.h"
#include "platform/tests/temp_dir.h"
#include "tools/settings/settings_strings.h"
#include "tools/settings/style_file.h"
#include "tools/settings/win32/color_dialogs.h"
#include "tools/settings/win32/prop_shared.h"
#include "tools/settings/win32/tests/dialog_driver.h"
#include "tools/settings/win32/tests/recording_style_host.h"

namespace ovra::settings {
namespace {

// Gives the text as code page 932 bytes. The comparisons below pass both sides through it, so a
// failed check prints byte strings instead of UTF-16 units.
std::string N(const std::u16string& s) { return platform::cp932::FromUtf16(s); }

// Reads at most 511 characters, since the count of 512 includes the terminator; a longer text is
// cut. The buffer starts empty, so a window without text gives an empty string. Copying unit by
// unit works because wchar_t is 16 bits wide on Windows.
std::u16string Text(HWND window) {
  wchar_t buffer[512] = L"";
  GetWindowTextW(window, buffer, 512);
  const std::wstring w = buffer;
  return std::u16string(w.begin(), w.end());
}

HINSTANCE Module() { return GetModuleHandleW(nullptr); }

// Sends the command a button would send, without clicking the button itself, so a mark changes
// only if the dialog's handler sets it. SendMessageW returns after the handler has run, so the
// caller can check the result on its next line.
void Press(HWND dialog, int id) {
  SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

// CB_SETCURSEL does not notify the parent, so the CBN_SELCHANGE that a user's choice would cause
// is sent by hand. The index counts from 0.
void Choose(HWND dialog, int id, int index) {
  SendDlgItemMessageW(dialog, id, CB_SETCURSEL, index, 0);
  SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

// Adds the .bmp ending itself, so names are passed without one.
bool SaveShot(HWND window, const wchar_t* name) {
  return test::SaveWindowPicture(window, std::wstring(OVRA_SCREENSHOT_DIR) + L"\\" + name + L".bmp");
}

// RDW_UPDATENOW makes the dialog and its children paint before the call returns; without it the
// picture could show controls not yet drawn.
void ShootModal(HWND dialog, const wchar_t* name) {
  RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  EXPECT_TRUE(test::WaitUntilPainted(dialog));
  EXPECT_TRUE(SaveShot(dialog, name));
}

// --- Driving modal dialogs ------------------------------------------------------------------------

using Step = test::DialogStep;
// A step may send a command that opens a modal dialog; the later steps act inside it.
void Drive(std::vector<Step> steps, const std::function<void()>& start) { test::DriveDialogs(std::move(steps), start); }
using test::MessageText;

// The titles that OnEditor and OnPicker put into their steps to say which dialog a step is meant
// for.
constexpr char16_t kEditor[] = u"OVRA13表示色ｶｽﾀﾏｲｽﾞ";
constexpr char16_t kPicker[] = u"色の設定";

// The list line of an item.
int LineOf(int item) {
  for (int i = 0; i < kColorItems; ++i) {
    if (kColorListOrder[i] == item) return i;
  }
  // An item missing from the order array gives -1, and LB_SETCURSEL with -1 clears the selection.
  return -1;
}

// Takes an item number, not a list line; LineOf translates it. As with a combo box, setting the
// selection sends no notification, so LBN_SELCHANGE follows by hand.
void SelectLine(HWND editor, int item) {
  SendDlgItemMessageW(editor, kColorItemList, LB_SETCURSEL, LineOf(item), 0);
  SendMessageW(editor, WM_COMMAND, MAKEWPARAM(kColorItemList, LBN_SELCHANGE),
               reinterpret_cast<LPARAM>(GetDlgItem(editor, kColorItemList)));
}

// A click into a cell of the picker's basic-colour grid (row, column of 6 x 8).
void ClickBasicColour(HWND picker, int row, int column) {
  HWND grid = GetDlgItem(picker, 720);
  RECT r;
  GetClientRect(grid, &r);
  // Aims at the middle of a cell, rows and columns counted from 0. In a grid of 160 by 120 pixels,
  // row 3 and column 2 give x = 20 * 2 + 10 = 50 and y = 20 * 3 + 10 = 70.
  POINT p = {r.right / 8 * column + r.right / 16, r.bottom / 6 * row + r.bottom / 12};
  // The mouse messages go to the dialog and not to the grid control, so the point has to be in the
  // dialog's client coordinates.
  MapWindowPoints(grid, picker, &p, 1);
  SendMessageW(picker, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.x, p.y));
  SendMessageW(picker, WM_LBUTTONUP, 0, MAKELPARAM(p.x, p.y));
}

// Splits 0xRRGGBB with red in the high byte, the reverse of a COLORREF. 0x123456 puts 18 into 706,
// 52 into 707 and 86 into 708.
void SetPickerRgb(HWND picker, uint32_t rgb) {
  SetDlgItemInt(picker, 706, (rgb >> 16) & 0xFF, FALSE);
  SetDlgItemInt(picker, 707, (rgb >> 8) & 0xFF, FALSE);
  SetDlgItemInt(picker, 708, rgb & 0xFF, FALSE);
}

// Compares the stored numbers and flags, not the colours they resolve to, so a system colour that
// happens to look like the old colour still counts as a change.
bool SameItems(DisplayColorModel& m, const DISPCOLORITEM (&before)[kColorItems]) {
  for (int i = 0; i < kColorItems; ++i) {
    const DISPCOLORITEM& a = m.dialogItem(i);
    const DISPCOLORITEM& b = before[i];
    if (a.charColor != b.charColor || a.backColor != b.backColor || a.charSystem != b.charSystem ||
        a.backSystem != b.backSystem || a.underline != b.underline) {
      return false;
    }
  }
  return true;
}

// Each test gets a new fixture and so its own folder, style file and dialog object. Within one
// test dlg_ can run several times, and its model carries over from one run to the next.
class ColorEditorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetPropInstance(Module());
    // Asked for a new style, the user goes back to the editor.
    host_.newStyleAnswer = IDCANCEL;
    path_ = dir_.File("USER.STY");
    // The file gets its identity and the factory colours before the dialog loads it, so tests
    // start from known values, such as 0x0000FF for the text of item 0. A failed ASSERT here keeps
    // the test body from running.
    ASSERT_EQ(bWriteStyleIdentity(path_), 1);
    ASSERT_TRUE(DisplayColorModel::bWriteFactoryColors(path_));
    dlg_.SetStyle(u"ユーザー", path_);
    ASSERT_TRUE(dlg_.bLoad(path_));
  }

  // Returns the code the editor ended with, IDOK or IDCANCEL in the checks below. The steps must
  // lead to the editor's closing, because its modal call does not return before that.
  INT_PTR Run(std::vector<Step> steps) {
    INT_PTR r = 0;
    Drive(std::move(steps), [&] { r = dlg_.Run(Module(), nullptr, host_); });
    return r;
  }

  static Step OnEditor(std::function<void(HWND)> act) { return {kEditor, std::move(act)}; }
  static Step OnPicker(std::function<void(HWND)> act) { return {kPicker, std::move(act)}; }

  platform_test::TempDir dir_;
  std::u16string path_;
  fixtures::RecordingStyleHost host_{kColorEditor};
  CColorCustomizeDlg dlg_;
  Win32SystemColors system_;
};

TEST_F(ColorEditorTest, APickChangesTheItemAtOnceAndCancelPutsItBack) {
  DisplayColorModel& m = dlg_.model();
  DISPCOLORITEM before[kColorItems];
  // The copy is made before the editor opens, as the picker changes these same items while it is
  // up.
  for (int i = 0; i < kColorItems; ++i) before[i] = m.dialogItem(i);
  uint32_t whileOpen = 0;
  Run({OnEditor([](HWND d) {
         SelectLine(d, 0);
         Press(d, kColorChangeButton);
       }),
       OnPicker([&](HWND p) {
         // Values typed into the fields take effect only through the colour grids.
         SetFocus(GetDlgItem(p, 706));
         SetPickerRgb(p, 0x123456);
         EXPECT_EQ(dlg_.model().ItemColor(0, false, system_), 0x0000FFu);
         ClickBasicColour(p, 3, 2);  // 008000
         // Read before Cancel is pressed, because Cancel restores the items and the pick could no
         // longer be seen.
         whileOpen = dlg_.model().ItemColor(0, false, system_);
         // Underline, the background area and a system colour: all of them go back.
         Press(p, kColorUnderlineOn);
         Press(p, kColorBackArea);
         Choose(p, kColorSystemList, 19);
         Press(p, IDCANCEL);
       }),
       OnEditor([&](HWND d) {
         EXPECT_TRUE(SameItems(dlg_.model(), before));
         Press(d, kColorChangeButton);
       }),
       OnPicker([](HWND p) {
         ClickBasicColour(p, 3, 2);
         Press(p, IDOK);
       }),
       // OK in the colour dialog, Cancel in the editor: the current colours stay.
       OnEditor([](HWND d) { Press(d, IDCANCEL); })});
  EXPECT_EQ(whileOpen, 0x008000u);
  EXPECT_EQ(m.ItemColor(0, false, system_), 0x0000FFu);
  EXPECT_FALSE(dlg_.bIsModified());

  // The same pick with OK in both is what the page then writes.
  Run({OnEditor([](HWND d) {
         // The editor is opened afresh in this run, so the line is selected again.
         SelectLine(d, 0);
         Press(d, kColorChangeButton);
       }),
       OnPicker([](HWND p) {
         ClickBasicColour(p, 3, 2);
         Press(p, IDOK);
       }),
       OnEditor([](HWND d) { Press(d, IDOK); })});
  EXPECT_TRUE(dlg_.bIsModified());
  // The text begins with two groups of one digit and six hex digits: 0 FFFFFF, then 0 008000,
  // which is the picked colour.
  EXPECT_EQ(m.BuildDispColorText().substr(0, 14), "0FFFFFF0008000");
  EXPECT_TRUE(host_.calls.empty());
}

TEST_F(ColorEditorTest, EqualColoursAreRefusedExceptForThePalette) {
  struct Case {
    int item;
    bool refused;
  } cases[] = {{0, true}, {10, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    std::u16string message;
    // The lambdas hold references to c and message, so both have to live until Run returns, as
    // they do inside the loop body.
    std::vector<Step> steps = {OnEditor([&](HWND d) {
                                 SelectLine(d, c.item);
                                 Press(d, kColorChangeButton);
                               }),
                               OnPicker([&](HWND p) {
                                 if (c.refused) ShootModal(p, L"settings_color_dialog");
                                 // Both colours the window's background.
                                 Press(p, kColorCharArea);
                                 Choose(p, kColorSystemList, 19);
                                 Press(p, kColorBackArea);
                                 Choose(p, kColorSystemList, 19);
                                 Press(p, IDOK);
                               })};
    if (c.refused) {
      steps.push_back({u"表示色ｶｽﾀﾏｲｻﾞ", [&](HWND box) {
                         message = MessageText(box);
                         SaveShot(box, L"settings_color_must_differ");
                         // Posted, not sent, so the box is still whole when the step ends and
                         // closes from its own message loop.
                         PostMessageW(box, WM_COMMAND, IDOK, 0);
                       }});
      // After the refusal the picker is still open; without this step nothing would close it and
      // the run could not go on to the editor.
      steps.push_back(OnPicker([](HWND p) { Press(p, IDCANCEL); }));
    }
    steps.push_back(OnEditor([](HWND d) { Press(d, IDOK); }));
    Run(steps);
    if (c.refused) {
      EXPECT_EQ(N(message), N(SettingsString(kStrColorsMustDiffer)));
      EXPECT_EQ(dlg_.model().currentItem(0).charSystem, 0);
    } else {
      EXPECT_EQ(dlg_.model().currentItem(10).backSystem, 1);
      // With the system flag set, backColor holds a system colour number, here 5, the window
      // background. With the flag clear it is a palette slot, as the monochrome test reads it.
      EXPECT_EQ(dlg_.model().currentItem(10).backColor, 5);
    }
  }
}

TEST_F(ColorEditorTest, TheSeventeenthAddedColourGoesToTheFirstPlace) {
  Run({OnEditor([](HWND d) { Press(d, kColorChangeButton); }),
       OnPicker([&](HWND p) {
         // There are 16 places, 0 to 15. Colours 1 to 16 fill them in turn and the 17th, 0x111111,
         // replaces 0x010101 in place 0. The typed values are enough here, with no click into a
         // grid.
         for (uint32_t n = 1; n <= 17; ++n) {
           SetPickerRgb(p, n * 0x010101u);
           Press(p, kColorAddButton);
         }
         // Cancel puts items back but leaves the added colours, which the editor's OK then makes
         // current.
         Press(p, IDCANCEL);
       }),
       OnEditor([](HWND d) { Press(d, IDOK); })});
  DisplayColorModel& m = dlg_.model();
  EXPECT_EQ(m.currentUserColor(0), 17u * 0x010101u);
  EXPECT_EQ(m.currentUserColor(1), 2u * 0x010101u);
  EXPECT_EQ(m.currentUserColor(15), 16u * 0x010101u);
  EXPECT_EQ(m.BuildUserColorText().substr(0, 12), "111111020202");
}

TEST_F(ColorEditorTest, SystemColourThenNoneKeepsABasicColourOrTakesTheFactoryOne) {
  DisplayColorModel& m = dlg_.model();
  uint32_t after = 0, window = system_.Get(5);
  Run({OnEditor([](HWND d) {
         SelectLine(d, 0);
         Press(d, kColorChangeButton);
       }),
       OnPicker([&](HWND p) {
         Choose(p, kColorSystemList, 19);
         EXPECT_EQ(m.dialogItem(0).charSystem, 1);
         Choose(p, kColorSystemList, 0);
         after = m.ItemColor(0, false, system_);
         EXPECT_EQ(m.dialogItem(0).charSystem, 0);
         Press(p, IDCANCEL);
       }),
       OnEditor([](HWND d) { Press(d, IDCANCEL); })});
  bool basic = false;
  // The window colour comes from the machine running the test, so the expected result is worked
  // out here: if one of slots 1 to 64 has that colour it is kept, otherwise item 0 falls back to
  // its factory 0x0000FF.
  for (int s = 1; s < 65; ++s) basic = basic || m.SlotColor(s) == window;
  EXPECT_EQ(after, basic ? window : 0x0000FFu);
}

TEST_F(ColorEditorTest, MonochromeStandardClearsEverySystemFlag) {
  std::u16string question;
  Run({OnEditor([](HWND d) { Press(d, kColorMonoCommand); }),
       {u"表示色ｶｽﾀﾏｲｻﾞ",
        [&](HWND box) {
          question = MessageText(box);
          SaveShot(box, L"settings_color_mono");
          PostMessageW(box, WM_COMMAND, IDYES, 0);
        }},
       OnEditor([](HWND d) { Press(d, IDOK); })});
  EXPECT_EQ(N(question), N(SettingsString(kStrConfirmMonoStandard)));
  DisplayColorModel& m = dlg_.model();
  EXPECT_EQ(m.currentItem(10).backSystem, 0);
  // The slot lookup is meaningful because the check before it has shown that the system flag is
  // clear.
  EXPECT_EQ(m.SlotColor(m.currentItem(10).backColor), 0xC0C0C0u);
  for (int i = 0; i < kColorItems; ++i) {
    EXPECT_EQ(m.currentItem(i).charSystem, 0) << i;
    EXPECT_EQ(m.currentItem(i).backSystem, 0) << i;
  }
  EXPECT_TRUE(dlg_.bIsModified());
}

TEST_F(ColorEditorTest, AShippedStyleAsksForANewStyleWhenChanged) {
  host_.shipped = true;
  // Unchanged: no question.
  EXPECT_EQ(Run({OnEditor([](HWND d) { Press(d, IDOK); })}), IDOK);
  EXPECT_TRUE(host_.calls.empty());
  // Changed and the new style refused: the editor stays open.
  EXPECT_EQ(Run({OnEditor([](HWND d) { Press(d, kColorMonoCommand); }),
                 {u"表示色ｶｽﾀﾏｲｻﾞ", [](HWND box) { PostMessageW(box, WM_COMMAND, IDYES, 0); }},
                 OnEditor([](HWND d) { Press(d, IDOK); }), OnEditor([](HWND d) { Press(d, IDCANCEL); })}),
            IDCANCEL);
  // The calls add up over both runs, so a single entry also shows that the unchanged OK asked for
  // nothing.
  EXPECT_EQ(host_.calls, (std::vector<std::string>{"new"}));
  EXPECT_FALSE(dlg_.bIsModified());
}

TEST_F(ColorEditorTest, BothDialogsShowTheirCaptionsWholeAndTheirSamples) {
  Run({OnEditor([](HWND d) {
         test::ExpectCaptionsFit(d, 6);
         test::ExpectNothingOverlaps(d);
         EXPECT_EQ(SendDlgItemMessageW(d, kColorItemList, LB_GETCOUNT, 0, 0), 11);
         EXPECT_EQ(N(Text(GetDlgItem(d, kColorStyleName))), N(u"ユーザー"));
         ShootModal(d, L"settings_color_editor_palette");
         SelectLine(d, 3);
         ShootModal(d, L"settings_color_editor");
         Press(d, kColorChangeButton);
       }),
       OnPicker([](HWND p) {
         test::ExpectCaptionsFit(p, 12);
         test::ExpectItemsFit(p);
         test::ExpectNothingOverlaps(p);
         EXPECT_EQ(SendDlgItemMessageW(p, kColorSystemList, CB_GETCOUNT, 0, 0), 22);
         // The picker opens for item 3 with the character area chosen, so a colour picked straight
         // away would go to the text and not to the background.
         EXPECT_EQ(IsDlgButtonChecked(p, kColorCharArea), BST_CHECKED);
         EXPECT_EQ(IsDlgButtonChecked(p, kColorUnderlineOff), BST_CHECKED);
         Press(p, IDCANCEL);
       }),
       OnEditor([](HWND d) { Press(d, IDCANCEL); })});
}

}  // namespace
}  // namespace ovra::settings
