// The click palette's keys as data: the 50 key blocks, the nine sheets over them, the key texts
// and what each key does, the palette's layout in units and pixels, the key under a point, the
// repeat delays and the palette's 5:2 placement and sizing. No window code lives here, so the
// whole keyboard can be checked without a display.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/monitor_clamp.h"

namespace ovra::sk {

constexpr int kBlockCount = 50;
constexpr int kCommonBlockCount = 10;  // blocks 0-9, shown on every sheet
constexpr int kSheetCount = 9;
constexpr int kDateSheet = 7;

// Key action codes (what a click does).
enum KeyCode : int32_t {
  kActText = 0,
  kActHiragana = 1,
  kActKatakana = 2,
  kActHalfKana = 3,
  kActFullAlnum = 4,
  kActHalfAlnum = 5,
  kActWidthToggle = 6,
  kActCancel = 7,
  kActSpace = 8,
  kActConvert = 9,
  kActEnter = 10,
  kActBackSpace = 11,
  kActDelete = 12,
  kActOptionsMenu = 13,
  kActShrink = 14,
  kActExtend = 15,
  kActPrevClause = 16,
  kActNextClause = 17,
  kActDeleteChar = 18,
  kActDeleteAll = 19,
  kActUp = 20,
  kActLeft = 21,
  kActRight = 22,
  kActDown = 23,
  kActDate = 24,
  kActDateMenu = 25,
  kActTime = 26,
  kActTimeMenu = 27,
  kActNumberMenu = 28,
};

// Key functions of the module sent by the palette.
constexpr int32_t kFuncCommitAll = 29;
// The key function a code sends, or -1 when the code is no key function.
int32_t KeyFunctionOf(int32_t code);

// Tip numbers that are no string resource: the date and time keys show their texts.
constexpr int32_t kTipDate = 23;
constexpr int32_t kTipTime = 24;

struct KeyData {
  int32_t code;
  int32_t picture16;
  int32_t picture24;
  int32_t tip;  // 0: none
  int32_t oneString;
};

struct KeyItem {
  bool picture = false;
  std::u16string text;
  KeyData data{};
  // A blank key: no picture and no text; drawn empty, found by no hit test, does nothing.
  bool IsBlank() const { return !picture && text.empty(); }
};

struct UnitRect {
  int32_t left, top, right, bottom;
};

// One row of a block: start offset and width in units, key count and optional key widths.
struct RowSpec {
  int32_t offset;
  int32_t width;
  int32_t keys;
  std::vector<int32_t> keyWidths;
};

struct KeyBlock {
  int number = 0;
  UnitRect area{};
  int keyCount = 0, columns = 0, rows = 0;
  bool picture = false;
  bool doubleBottom = false;
  bool doubleRight = false;
  bool fullWidth = true;
  std::vector<KeyItem> keys;   // keyCount entries; key k is in row k / columns
  std::vector<RowSpec> rowSpecs;  // one per row
};

// Options that choose blocks.
struct SheetOptions {
  bool kanaColumns = false;
  bool numbersDescending = false;
  bool kanjiNumbers = false;
};

// Blocks of a sheet in hit-test order (an out-of-range sheet has none).
std::vector<int> SheetBlocks(int sheet, const SheetOptions& options);

// Builds a block with its keys; fullWidth is its sheet's state (texts as stored, else
// converted to half width, except blocks 48 and 49). Number out of range: an empty block.
KeyBlock BuildBlock(int number, bool fullWidth, const SheetOptions& options);

// Half-width form of a key text: ゎ ゐ ゑ ヮ ヰ ヱ and characters without a half-width form
// stay, a voiced or semi-voiced katakana becomes its base letter and the separate mark.
std::u16string HalfWidthKeyText(const std::u16string& text);

// Sheet identifiers of the library interface: -2..-10 name sheets 0..8, -1 the last used.
int SheetFromId(int id, int lastSheet);
inline int IdFromSheet(int sheet) { return -2 - sheet; }
// A stored sheet number every process may write: anything outside 0-8 is sheet 0.
inline int BoundSheet(int32_t stored) {
  return stored >= 0 && stored < kSheetCount ? stored : 0;
}

const char16_t* SheetName(int sheet);
// Texts of the tips 1-22 (string resources of the library); null for others.
const char16_t* TipText(int tip);

// Layout --------------------------------------------------------------------------------------

struct PixRect {
  int32_t left, top, right, bottom;
  bool Contains(int32_t x, int32_t y) const {
    return x >= left && x < right && y >= top && y < bottom;
  }
  int32_t Width() const { return right - left; }
  int32_t Height() const { return bottom - top; }
};

struct Regions {
  PixRect client, caption, close, body, tabs, sheet, grip;
};
// Regions of a client area of width x height; captionHeight is the system caption height.
Regions ComputeRegions(int32_t width, int32_t height, int32_t captionHeight);
// Layout units of the body to pixels.
PixRect UnitsToPixels(const UnitRect& units, const PixRect& body);
// The block's pixel area, trimmed to whole keys.
PixRect BlockPixels(const KeyBlock& block, const PixRect& body);
// Rectangle of key k of the block; empty (all zero) when k is no key of its row.
PixRect KeyPixels(const KeyBlock& block, const PixRect& body, int key);
// Key of the block under (x, y), or -1; blank keys count as none.
int KeyAt(const KeyBlock& block, const PixRect& body, int32_t x, int32_t y);

// Pictures of the editing keys: the 24-pixel set when the client area is taller than 260 and
// wider than 650 pixels, else the 16-pixel set.
bool UseLargePictures(int32_t clientWidth, int32_t clientHeight);
struct PictureSize {
  int32_t width, height;
};
// Size of a key's picture from its 16-pixel number: the space, Back Space, Delete and the three
// word keys are oblong, the others square.
PictureSize KeyPictureSize(int32_t picture16, bool large);

// What a press lands on.
struct Hit {
  enum Kind { kNone, kClose, kKey } kind = kNone;
  int block = -1;
  int key = -1;
};
// The key under a point: the sheet's blocks in list order, then the common blocks.
Hit FindKey(const std::vector<KeyBlock>& blocks, const std::vector<int>& sheetBlocks,
            const Regions& regions, int32_t x, int32_t y);

// Repeat --------------------------------------------------------------------------------------

struct RepeatDelays {
  uint32_t first, next;
};
// From the system's keyboard delay (0-3) and speed (0-31) settings.
RepeatDelays RepeatDelaysOf(int delaySetting, int speedSetting);

// Placement and sizing --------------------------------------------------------------------------

constexpr int32_t kMinWidth = 500;
constexpr int32_t kMinHeight = 200;

// The 5:2 shape: the larger side shrinks.
ScreenRect ForceShape(const ScreenRect& r);
// Where a palette opens: the saved rectangle (when width and height are positive) or 500 x 200
// by the tool bar (hasAnchor) or at the bottom right of the screen; kept on the screen and in
// shape.
ScreenRect PlacePalette(int32_t savedLeft, int32_t savedTop, int32_t savedWidth,
                        int32_t savedHeight, bool hasAnchor, int32_t anchorLeft,
                        int32_t anchorTop, IMonitorSystem& screens);
// Rectangle of a size drag: the fixed corner stays, the cursor (limited to the virtual screen)
// is projected onto the 5:2 diagonal through it, and the size is at least 500 x 200. fixedX and
// fixedY are the fixed corner; the moving corner lies right of it when growRight, below it when
// growDown.
ScreenRect SizeDragRect(int32_t fixedX, int32_t fixedY, bool growRight, bool growDown,
                        int32_t cursorX, int32_t cursorY, const ScreenRect& virtualScreen);

// Menu placement: a menu of the given size opened at a key (screen rectangle) within the work
// area under the key's bottom-left corner.
struct MenuPlace {
  int32_t x, y;
  bool alignBottom;  // y is the menu's bottom (opened above the key)
  bool alignRight;   // x is the menu's right edge
};
MenuPlace PlaceMenu(const ScreenRect& key, int32_t menuWidth, int32_t menuHeight,
                    const ScreenRect& work);

}  // namespace ovra::sk
