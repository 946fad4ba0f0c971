// The tool bar ("OVRA palette") as the settings library edits it: the 92 functions a button can
// carry, the bar's options and button list with their section "ＯＶＲＡパレット" of the settings
// file, and the editing rules of the palette page (adding, removing and moving buttons, the
// preview's scroll range) kept free of windows so that they can be tested natively.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ovra::settings {

constexpr int kPaletteFuncCount = 92;
constexpr int kPaletteMaxButtons = 64;
constexpr int kPaletteDefaultCount = 9;

struct PaletteFunc {
  int16_t code;          // the key function the button runs
  const char16_t* name;  // the list's and the tool tips' text
};

// The functions in list order.
const PaletteFunc& PaletteFuncAt(int row);
// The row of a function code, -1 when no row has it.
int FindPaletteFunc(int code);
// The code of a row (0-91); -1 outside the table.
int PaletteFuncCode(int row);

struct PALETTERECT {
  int32_t left, top, right, bottom;
};

struct PALETTEBUTTON {
  int16_t selected;  // selection mark in the preview
  int16_t row;       // row of the function table, -1 for none
  PALETTERECT rect;  // where the preview drew it
};

enum PaletteBackStyle { kBackPlain = 0, kBackGradation = 1, kBackSkeleton = 2 };
enum PaletteButtonSize { kSizeStandard = 0, kSizeFine = 1 };

// The system colour a style may name instead of a colour (COLOR_BTNFACE).
constexpr int kPaletteFaceSysColor = 15;

struct PALETTESETTINGS {
  int32_t showWhenOff;
  int32_t buttonSize;
  int32_t toolTips;
  int32_t dimUnavailable;
  int32_t background;
  int16_t count;
  PALETTEBUTTON buttons[kPaletteMaxButtons];
  // The preview's background: a colour 0xRRGGBB, or system colour backSysColor when that is
  // not -1.
  uint32_t backColor;
  int32_t backSysColor;
};

// The default options and button list (ﾒﾆｭｰ, 文字ﾊﾟﾚｯﾄ, … ﾍﾙﾌﾟ); the background colour is the
// system's button face.
void ResetPaletteSettings(PALETTESETTINGS* s);
void ResetPaletteButtons(PALETTESETTINGS* s);

// Options 0-4 by index (日本語入力オフで表示, ボタンサイズ, ツールヒント表示, 無効機能ボタンを
// 淡色表示, パレット背景).
int PaletteOption(const PALETTESETTINGS& s, int index);
void SetPaletteOption(PALETTESETTINGS* s, int index, int value);
// The same button rows in the same order.
bool SamePaletteButtons(const PALETTESETTINGS& a, const PALETTESETTINGS& b);
bool SamePaletteOptions(const PALETTESETTINGS& a, const PALETTESETTINGS& b);

// "ボタン列": the codes of the first `count` buttons, comma-separated. Reading keeps the first
// `count` tokens (count is clamped to 0-64 first: the list has 64 places), drops tokens that
// are not decimal numbers or name no function, and sets the count to the buttons read.
std::u16string PaletteButtonListText(const PALETTESETTINGS& s);
void ParsePaletteButtonList(PALETTESETTINGS* s, int count, const std::u16string& text);

// Reads the section over the values held (a key the file lacks, or an unknown word, leaves its
// value); false when the file is not a settings file of the suite. The background colour is
// taken from the current style when it names one.
bool ReadPaletteSection(PALETTESETTINGS* s, const std::u16string& envFile);
// Writes the seven keys in their order (a value outside its words as an empty text).
bool WritePaletteSection(const PALETTESETTINGS& s, const std::u16string& envFile);
// The preview colour from a style's "表示色" text (entry 32); false when the text is too short
// to hold it, leaving the colour as it was.
bool PaletteBackColorFromStyle(const std::string& dispColors, PALETTESETTINGS* s);

// --- Editing ----------------------------------------------------------------------------------

struct PaletteAddResult {
  int first = -1;                   // index of the first inserted button, -1 for none
  int inserted = 0;
  bool full = false;                // the bar had 64 buttons already: nothing added
  bool truncated = false;           // the bar filled up before all were in
  std::vector<int> alreadyOnBar;    // rows skipped because a button has them
};
// Inserts the rows (list order) before button `at` (count or above: at the end).
PaletteAddResult PaletteInsertRows(PALETTESETTINGS* s, int at, const std::vector<int>& rows);
// Removes the selected buttons; the index of the first removed one, -1 for none.
int PaletteRemoveSelected(PALETTESETTINGS* s);
// Moves the selected buttons, in their order, to the gap before button `gap` (count: behind
// the last one); the index the first moved button takes.
int PaletteMoveSelected(PALETTESETTINGS* s, int gap);
int PaletteSelectedCount(const PALETTESETTINGS& s);

// The preview's up-down range: -1 when the control is hidden (the bar fits), else the highest
// position (positions 1-5 hide the fixed elements, higher ones configured buttons).
int PaletteScrollMax(int count, int buttonSize);
// The first configured button drawn at a position, and how many are drawn at most.
int PaletteFirstVisible(int position);
int PaletteVisibleButtons(int buttonSize);
// The position after an insertion that ended before button `end`, and after a removal.
int PaletteScrollAfterInsert(int position, int end, int buttonSize);
int PaletteScrollAfterRemove(int position, int count, int buttonSize);

}  // namespace ovra::settings
