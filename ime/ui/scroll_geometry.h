// The self-drawn scroll bar of the candidate and comment windows: its geometry (arrows, track,
// thumb), the hit test, and the auto-repeat rule of a held part. The window is
// win32/scroll_wnd.h; this part is plain arithmetic, tested natively.
#pragma once

#include <cstdint>

namespace ovra::ui {

enum ScrollPart : int32_t {
  kScrollNone = 0,
  kScrollPageUp = 1,
  kScrollPageDown = 2,
  kScrollLineUp = 3,
  kScrollLineDown = 4,
  kScrollThumb = 5,
};

// Kinds of a scroll window.
constexpr int32_t kScrollHorizontal = 0;
constexpr int32_t kScrollVertical = 1;
constexpr int32_t kScrollVerticalSteps6 = 0x200000;  // vertical; grab position in steps of 6

// Milliseconds of the auto-repeat: the delay before the second message, then the period.
constexpr uint32_t kScrollRepeatDelay = 150;
constexpr uint32_t kScrollRepeatPeriod = 50;

struct ScrollRange {
  int32_t nMin = 0, nMax = 0, nPage = 0, nPos = 0, nTrackPos = 0;
};

struct ScrollBox {
  int32_t left = 0, top = 0, right = 0, bottom = 0;
};

class ScrollGeometry {
 public:
  // width x height is the client area; arrowMetric the system's arrow length along the axis.
  ScrollGeometry(int32_t kind, bool reversed, int32_t width, int32_t height, int32_t arrowMetric,
                 const ScrollRange& range);

  bool Vertical() const { return vertical_; }
  // Length of each arrow along the axis: the system's, or half the bar when two do not fit.
  int32_t Arrow() const { return arrow_; }
  int32_t TrackStart() const { return trackStart_; }
  int32_t TrackLength() const { return trackLength_; }
  double Scale() const { return scale_; }
  // The arrow at the line-up end and at the line-down end, and the thumb.
  ScrollBox LineUpBox() const;
  ScrollBox LineDownBox() const;
  ScrollBox Thumb() const { return thumb_; }
  // Thumb start (along the axis) for a position; the position a thumb start stands for.
  int32_t ThumbStartFor(int32_t pos) const;
  int32_t PosForThumbStart(int32_t start) const;
  int32_t ThumbLength() const;
  // The part under a client point; kScrollNone outside the client area.
  ScrollPart HitTest(int32_t x, int32_t y) const;
  // The page covers the range: the arrows are drawn inactive.
  bool Inactive() const;

 private:
  int32_t kind_;
  bool vertical_, reversed_;
  int32_t width_, height_;
  int32_t arrow_;
  ScrollRange range_;
  int32_t trackStart_ = 0, trackLength_ = 0;
  double scale_ = 0;
  ScrollBox thumb_;
};

// The auto-repeat of a held part: what a press and a timer tick do.
struct ScrollStep {
  bool send = false;         // send the part's message now
  uint32_t timerMs = 0;      // (re)start timer 1 with this period; 0 = leave it as it is
  bool stopTimer = false;    // kill the timer
  bool releaseArrow = false; // draw the held arrow released
  bool redraw = false;       // redraw the page area (unhighlighted)
  bool clearPressed = false; // the press is over
};

ScrollStep ScrollPressStep(ScrollPart part);
// A tick of timer 1 while `pressed` is held and `under` is the part under the cursor now.
ScrollStep ScrollTimerStep(ScrollPart pressed, ScrollPart under);

}  // namespace ovra::ui
