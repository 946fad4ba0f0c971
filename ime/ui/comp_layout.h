// The arithmetic of the composition windows: how many characters a line takes (by bisection of
// the measured extent), the size and place of the default composition window, the runs of equal
// attribute, the character under the pointer and the private mouse escapes with their filter of
// repeated moves. The windows are win32/comp_wnd.h.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace ovra::ui {

// Characters of `remaining` that fit into `available` pixels along the line. extentOf(n)
// measures the first n characters. One remaining character that does not fit gives 0.
int CompFitCount(int remaining, int available, const std::function<int(int)>& extentOf);

// The default composition window: at most 25 full-width characters wide, as many lines as the
// text needs, below the application window and inside the work area.
struct CompDefaultInput {
  int workLeft = 0, workTop = 0, workRight = 0, workBottom = 0;
  int frameWidth = 0, frameHeight = 0;  // window size minus client size
  int halfWidth = 8;                    // half of the system fixed font's widest character
  int lineHeight = 16;
  int extent = 0;                       // extent of the whole text
  int appLeft = 0, appBottom = 0;       // the application window
};
struct CompDefaultLayout {
  int x = 0, y = 0, width = 0, height = 0;
  int columns = 0;      // full-width characters per line (1..25)
  int clientWidth = 0;
  int lines = 0;
};
CompDefaultLayout CompLayoutDefault(const CompDefaultInput& in);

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
// The character under (x, y) of the default window's client area, wrapped as it is painted.
CompHit CompHitDefault(const std::vector<CompCell>& cells, int clientWidth, int x, int y,
                       bool captured);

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
