// The rules of the tool bar and the function-key guide bar that do not need a window: how many
// mode and function buttons a bar shows, which bitmap each mode button takes from the context's
// mode words, the bitmap names of the function buttons, the lengths of the bars, the screen
// edges the bars dock to, and the rectangles of a shaped bar's mask. The windows are in
// win32/tool_bar_wnd.h and win32/fkey_guide_wnd.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "common/imc_blocks.h"
#include "common/monitor_clamp.h"
#include "ime/ui/bar_item.h"

namespace ovra::ui {

// --- Tool bar ---------------------------------------------------------------------------------

constexpr int kToolBarThickness = 23;
constexpr int kToolBarThicknessLarge = 31;
constexpr int kMaxFunctionButtons = 64;
constexpr int kModeButtons = 4;

// The key functions of the default set of nine function buttons ("ボタン数" -1): the pictures
// they show are those of these functions, and a click runs them.
extern const int32_t kDefaultFunctionButtons[9];

// How many function buttons the settings configure: the default nine for a negative count,
// otherwise the count cut to 0..64.
int ConfiguredButtonCount(int32_t setting);

struct ToolBarCounts {
  int mode = 4;
  int function = 0;
  bool operator==(const ToolBarCounts& o) const { return mode == o.mode && function == o.function; }
};
// The buttons shown when not maximised ("通常表示ボタン数", 0-68): fewer than 5 are all mode
// buttons, else 4 mode buttons and the rest function buttons (at most those configured); never
// fewer than 3 mode buttons.
ToolBarCounts ButtonCounts(int32_t shownSetting, int configured);

// "B" (normal) or "L" (large) and the key function in two upper-case hexadecimal digits, "G"
// appended for the grayed picture.
std::string FunctionButtonBitmap(int32_t keyFunction, bool large, bool grayed);

// What the mode buttons read of the context (IMCPRIVATE) or, without one, the bar's last copy.
struct ModeWords {
  int32_t inputMode = 1;
  int32_t charKindFlags = 1;
  int32_t convMode = 0;
  int32_t romaji = 1;
  int32_t halfMode = 0;
  int32_t symbolForm = 0;
};

struct ModeButtonLook {
  std::string bitmap[kModeButtons];
  bool show[kModeButtons] = {true, true, true, true};
  // Button 3 stretches back over buttons 1 and 2 (modes other than kanji input).
  bool wideThird = false;
};

// The pictures of the four mode buttons: the character kind, the conversion mode, romaji/kana or
// the input-mode symbol, the keyboard lock. "L" marks the large forms, "G" the closed ones
// (buttons 1-3 while the context is closed or missing, button 4 without a context), "H" the
// vertical forms of button 3.
ModeButtonLook ModeButtons(const ModeWords& words, bool hasContext, bool open, bool kanaLock,
                           bool capsLock, bool large, bool vertical);

// --- Function-key guide bar -------------------------------------------------------------------

constexpr int kGuideThickness = 23;
constexpr int kGuideThicknessLarge = 31;
constexpr int kGuideMaxKeys = 15;

// 15 keys for the keyboards with F13-F15 (0x0D01, 0x0D04, 0x0D06, 0x0D07, -2), else 12.
int GuideKeyCount(int32_t keyboardType);
// Pixels per key: 37 / 45 horizontal (small / large), 31 / 39 vertical.
int GuideKeyLength(bool vertical, bool large);
// The key functions of one modifier group of a guide row (four groups of fifteen 16-bit codes);
// all -1 without a row or for a group outside 0-3.
void GuideRowCodes(const uint16_t* row, int32_t group, int32_t out[kGuideMaxKeys]);

// --- Edges ------------------------------------------------------------------------------------

// 0 left, 1 top, 2 right, 3 bottom; anything else reads as 3.
int NormalizeEdge(int32_t edge);
// The screen edge nearest a point of the area, the distances weighed by the area's sides: the
// vertical distance wins when |dy| * width > |dx| * height.
int EdgeFromPoint(int32_t x, int32_t y, const ScreenRect& area);
// The edge for a bar whose centre lies at (x, y) on a monitor: left or right for a vertical bar,
// top or bottom for a horizontal one, by the half of the monitor the centre lies in.
int ChooseEdge(int32_t x, int32_t y, const ScreenRect& monitor, bool vertical);
// The edge a docked bar moves to when its arrangement turns: vertical top -> right, bottom ->
// left; horizontal left -> top, right -> bottom.
int TurnEdge(int32_t edge, bool vertical);
bool EdgeIsVertical(int edge);
// A rectangle turned a quarter: it keeps its top and right edges and exchanges width and height.
ScreenRect QuarterTurn(const ScreenRect& r);
// The strip of a rectangle of `thickness` along an edge.
ScreenRect StripAlongEdge(const ScreenRect& r, int edge, int32_t thickness);

// --- Tray docking ----------------------------------------------------------------------------

// One record of the tray mode table: the icon resource and the tip text of an input mode.
struct TrayModeRecord {
  int icon;
  const char16_t* tip;
};
constexpr int kTrayModeCount = 24;
constexpr int kTrayModeOff = 23;
// Record 0-23; an index outside gives record 23 ("日本語入力ｵﾌ").
const TrayModeRecord& TrayMode(int index);
// The mode index (2-23) of a context's modes: 23 without a private block or with the engine
// closed; kanji input 2-13 by the character kind, the fixed kind and the letter kind; half-width
// input 14-20; symbol input 21; code input and others 22.
int ModeIconIndex(const IMCPRIVATE* priv);

// --- Shaped bars ------------------------------------------------------------------------------

// The rectangles of a mask of width x height pixels whose inside pixels are nonzero in `inside`
// (row-major), in window coordinates (pixel (x, y) at (x + 1, y + 1): the palettes have a one-
// pixel border). Taller masks are scanned by columns, the others by rows with runs merged
// downwards. With the frame flag four more rectangles add the window border.
std::vector<BarRect> MaskRectangles(int width, int height, std::vector<uint8_t> inside, bool frame);

// The longest prefix of a label made of whole characters (a surrogate pair is one) whose width,
// asked of `widthOf` for a prefix length in UTF-16 units, is at most `room`.
template <typename WidthOf>
size_t FitLabelPrefix(const std::u16string& text, int room, WidthOf widthOf) {
  size_t fitted = 0, pos = 0;
  while (pos < text.size()) {
    char16_t c = text[pos];
    size_t len = c >= 0xD800 && c <= 0xDBFF && pos + 1 < text.size() ? 2 : 1;
    if (widthOf(pos + len) > room) break;
    pos += len;
    fitted = pos;
  }
  return fitted;
}

// A label as a button shows it: the whole label when it fits its room, else the longest prefix of
// whole characters followed by the ellipsis that fits (just the prefix when not even one
// character and the ellipsis fit). `cut` when anything was left out: the tooltip then names it.
struct FittedLabel {
  std::u16string text;
  bool cut = false;
};

// Width (along the line of text) of a string, in pixels.
using LabelWidthFn = int (*)(const std::u16string& text, void* measurer);

FittedLabel FitLabel(const std::u16string& label, int room, LabelWidthFn widthOf, void* measurer,
                     char16_t ellipsis);

// The labels of keys shown side by side, each fitted to `room` as FitLabel does; where two
// different labels would then read alike, each of them keeps its first character and as much of
// its end as fits after the ellipsis ("カ…後移動" beside "カ…前移動"), when that tells them apart.
std::vector<FittedLabel> FitLabelsApart(const std::vector<std::u16string>& labels, int room,
                                        LabelWidthFn widthOf, void* measurer, char16_t ellipsis);

// The room a row of labels shown side by side needs so that no two different labels look the
// same once fitted: the labels are cut to their first k characters (and the ellipsis), with k the
// smallest count that keeps them apart, or shown whole where that is as short. Never less than
// `least`. Empty labels and repeats of one label do not count.
int DistinctLabelRoom(const std::vector<std::u16string>& labels, int least, LabelWidthFn widthOf,
                      void* measurer, char16_t ellipsis);

// The length per key of a bar of `count` keys whose items at both ends take `ends` pixels: the
// wanted length, but no more than lets the whole bar fit into `available` pixels (at least 1).
int KeyLengthWithin(int wanted, int count, int ends, int available);

}  // namespace ovra::ui
