// The arithmetic of the composition windows: how many characters a line takes (by bisection of
// the measured extent), the size and place of the default composition window, the runs of equal
// attribute, the character under the pointer and the private mouse escapes with their filter of
// repeated moves. The windows are win32/comp_wnd.h.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

namespace ovra::ui {

// Characters of `remaining` that fit into `available` pixels along the line. extentOf(n)
// measures the first n characters. One remaining character that does not fit gives 0.
int CompFitCount(int remaining, int available, const std::function<int(int)>& extentOf);

// Japanese line breaking: characters that may not begin a line (closing brackets, 。、 and the
// other stops, small kana, the prolonged sound mark, iteration marks) and those that may not end
// one (opening brackets).
bool IsNoLineStart(char16_t c);
bool IsNoLineEnd(char16_t c);
// Where a line of `text` that can hold `fit` characters breaks: `fit` moved back until the next
// line does not begin with a no-start character and this one does not end with a no-end
// character. When no such break exists within the line (or everything fits), `fit` stands.
int CompBreakFit(std::u16string_view text, int fit);

// The lines of text wrapped at `width` pixels: where each line begins (the first at 0). widths:
// one per character. Every line takes at least one character, and the Japanese line-breaking
// rules above choose the break within what fits (when text holds the characters).
std::vector<int> CompWrapLines(std::u16string_view text, const std::vector<int>& widths, int width);

// The default composition window: at most 25 full-width characters wide and never wider than the
// application window it belongs to (when that holds a character), as many lines high as the text
// needs, below the application window and inside the work area. The text keeps a margin from the
// frame on every side.
struct CompDefaultInput {
  int workLeft = 0, workTop = 0, workRight = 0, workBottom = 0;
  int frameWidth = 0, frameHeight = 0;  // window size minus client size
  int halfWidth = 8;                    // half of the system fixed font's widest character
  int lineHeight = 16;
  int extent = 0;                       // extent of the whole text
  int lines = 0;                        // lines of the wrapped text; 0: from the extent
  int margin = 0;                       // between the text and the frame
  int appLeft = 0, appBottom = 0;       // the application window
  int appRight = 0;                     // its right edge; appRight <= appLeft: not known
};
struct CompDefaultLayout {
  int x = 0, y = 0, width = 0, height = 0;
  int columns = 0;      // full-width characters per line (1..25)
  int clientWidth = 0;
  int textWidth = 0;    // the client width less the margins: where the text wraps
  int lines = 0;
};
CompDefaultLayout CompLayoutDefault(const CompDefaultInput& in);
// The room the text keeps from a frame or border, for a line height: a quarter of it, at least 2
// pixels (the default window inside its frame; further lines of a composition laid over the
// application inside its client area, when the application gave no area of its own).
inline int CompTextMargin(int lineHeight) { return lineHeight / 4 > 2 ? lineHeight / 4 : 2; }

// Runs of equal attribute: {offset, length} in order.
struct CompRun {
  int offset = 0, length = 0;
  uint8_t attr = 0;
};
std::vector<CompRun> CompRuns(const uint8_t* attrs, int count);
// Attributes 1 and 3 mark the target clause.
inline bool CompIsTarget(uint8_t attr) { return attr == 1 || attr == 3; }

// --- Hit tests -------------------------------------------------------------------------------

struct CompHit {
  bool hit = false;
  int pos = 0;   // 1-based
  int side = 0;  // 0 left (upper) half, 1 the other half
};

// One character cell of a line: its extent along the line and across it.
struct CompCell {
  int extent = 0;
  int thickness = 0;
};
// The character under (x, y) on a line whose origin is (ox, oy) (vertical: the right edge of the
// column at its top). Positions count from 1 within the line.
CompHit CompHitLine(const std::vector<CompCell>& cells, bool vertical, int ox, int oy, int x, int y,
                    bool captured);
// The character under (x, y) of the default window's text area (client less its margins),
// wrapped as it is painted: at clientWidth, and when text is given with the line-breaking rules.
CompHit CompHitDefault(const std::vector<CompCell>& cells, int clientWidth, int x, int y,
                       bool captured, std::u16string_view text = {});

// The line a captured pointer lies on, from the rectangles of the line records (screen
// coordinates; a record with bottom 0 (horizontal) or left 0 (vertical) ends the search).
struct CompLineRect {
  int left = 0, top = 0, right = 0, bottom = 0;
};
// -1: before the text (position 1, left side); -2: after it (last character, right side); else
// the index of the line.
int CompFindLine(const CompLineRect* lines, int n, bool vertical, int x, int y);

// --- Mouse escapes ----------------------------------------------------------------------------

constexpr uint32_t kCompMousePress = 0x821;
constexpr uint32_t kCompMouseRelease = 0x824;
constexpr uint32_t kCompMouseDouble = 0x827;
constexpr uint32_t kCompMouseMove = 0x82A;
// Flags of the data word's high byte.
constexpr uint32_t kCompMouseLeft = 1, kCompMouseShift = 4, kCompMouseCtrl = 8;

// {bits 0-15 position from 1, 16-23 side, 24-31 flags}.
inline uint32_t CompMouseData(int pos, int side, uint32_t flags) {
  return (uint32_t(pos) & 0xFFFF) | ((uint32_t(side) & 0xFF) << 16) | ((flags & 0xFF) << 24);
}
// The flags byte from a message's MK_ bits (MK_LBUTTON 1, MK_SHIFT 4, MK_CONTROL 8).
inline uint32_t CompMouseFlagsOf(uint32_t mk) { return mk & 0xFF; }

// Drops a move that repeats the last escape sent when that was also a move.
class CompMouseFilter {
 public:
  // True when the escape is to be sent; it then becomes the last escape.
  bool Pass(uint32_t code, uint32_t data) {
    if (code == kCompMouseMove && lastCode_ == kCompMouseMove && lastData_ == data) return false;
    lastCode_ = code;
    lastData_ = data;
    return true;
  }
  void Reset() { lastCode_ = lastData_ = 0; }

 private:
  uint32_t lastCode_ = 0, lastData_ = 0;
};

}  // namespace ovra::ui
