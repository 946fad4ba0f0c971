/*
 * Computes where the arrows and thumb of a scroll bar lie and converts between scroll positions
 * and pixels, without drawing anything. The constructor derives the arrow size, scale and thumb
 * box from the bar's size and range, and the const methods read those results. ScrollPressStep and
 * ScrollTimerStep keep no state: from the part pressed and the part under the cursor they decide
 * whether to scroll and how the repeat timer goes on.
 */
#include "ime/ui/scroll_geometry.h"

#include <algorithm>
#include <cmath>

namespace ovra::ui {

ScrollGeometry::ScrollGeometry(int32_t kind, bool reversed, int32_t width, int32_t height,
                               int32_t arrowMetric, const ScrollRange& range)
    : kind_(kind),
      vertical_(kind != kScrollHorizontal),
      reversed_(reversed && kind == kScrollHorizontal),
      width_(std::max(0, width)),
      height_(std::max(0, height)),
      range_(range) {
  int32_t length = vertical_ ? height_ : width_;
  arrow_ = std::max(0, arrowMetric);
  // A bar too short for both arrows splits its length between them: length 20 with metric 16 gives
  // arrows of 10 and a track of 0.
  if (length < 2 * arrow_) arrow_ = length / 2;
  trackLength_ = std::max(0, length - 2 * arrow_);
  int32_t span = range_.nMax - range_.nMin;
  // A range of no extent has no scale: the thumb then stays at the start of the track.
  scale_ = span > 0 ? double(trackLength_) / span : 0.0;
  trackStart_ = arrow_;
  // Needs arrow_, trackLength_ and scale_ set above. Height 200, arrow 16 and range 0 to 84 give
  // track 168 and scale 2; position 5 with page 10 puts the thumb at 28 to 48.
  int32_t start = ThumbStartFor(range_.nPos);
  int32_t len = ThumbLength();
  if (vertical_)
    thumb_ = {0, start, width_, start + len};
  else
    thumb_ = {start, 0, start + len, height_};
}

int32_t ScrollGeometry::ThumbLength() const {
  int32_t len = int32_t(scale_ * std::max(0, range_.nPage));
  return std::min(len, trackLength_);
}

int32_t ScrollGeometry::ThumbStartFor(int32_t pos) const {
  int32_t offset = int32_t(scale_ * (pos - range_.nMin));
  if (vertical_) return arrow_ + 2 + offset;
  // Positions grow leftwards here, so the thumb's length is subtracted to get its left edge.
  if (reversed_) return width_ - arrow_ - 3 - offset - ThumbLength();
  return arrow_ + offset;
}

// Inverse of ThumbStartFor; the offsets 2 and 3 must match there. Both truncate, so with a scale
// below 1 several positions share a pixel and the round trip may return a lower one. The result is
// not clamped to the range.
int32_t ScrollGeometry::PosForThumbStart(int32_t start) const {
  if (scale_ <= 0) return range_.nMin;
  int32_t offset;
  if (vertical_)
    offset = start - (arrow_ + 2);
  else if (reversed_)
    offset = (width_ - arrow_ - 3 - ThumbLength()) - start;
  else
    offset = start - arrow_;
  return range_.nMin + int32_t(offset / scale_);
}

ScrollBox ScrollGeometry::LineUpBox() const {
  if (vertical_) return {0, 0, width_, arrow_};
  if (reversed_) return {width_ - arrow_, 0, width_, height_};
  return {0, 0, arrow_, height_};
}

ScrollBox ScrollGeometry::LineDownBox() const {
  if (vertical_) return {0, height_ - arrow_, width_, height_};
  if (reversed_) return {0, 0, arrow_, height_};
  return {width_ - arrow_, 0, width_, height_};
}

bool ScrollGeometry::Inactive() const {
  // A page exactly as large as the range still counts as active.
  return range_.nPage > 0 && range_.nPage > range_.nMax - range_.nMin;
}

ScrollPart ScrollGeometry::HitTest(int32_t x, int32_t y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return kScrollNone;
  int32_t v = vertical_ ? y : x;
  int32_t length = vertical_ ? height_ : width_;
  int32_t tStart = vertical_ ? thumb_.top : thumb_.left;
  int32_t tEnd = vertical_ ? thumb_.bottom : thumb_.right;
  // The arrows are tested before the thumb, so they win wherever the boxes overlap.
  if (reversed_) {
    if (v >= length - arrow_) return kScrollLineUp;
    if (v < arrow_) return kScrollLineDown;
    if (v >= tEnd) return kScrollPageUp;
    if (v >= tStart) return kScrollThumb;
    return kScrollPageDown;
  }
  if (v < arrow_) return kScrollLineUp;
  if (v >= length - arrow_) return kScrollLineDown;
  if (v < tStart) return kScrollPageUp;
  if (v < tEnd) return kScrollThumb;
  return kScrollPageDown;
}

ScrollStep ScrollPressStep(ScrollPart part) {
  ScrollStep s;
  if (part == kScrollNone || part == kScrollThumb) return s;
  s.send = true;
  s.timerMs = kScrollRepeatDelay;
  return s;
}

ScrollStep ScrollTimerStep(ScrollPart pressed, ScrollPart under) {
  ScrollStep s;
  // This range test relies on the page and line parts being consecutive in ScrollPart.
  if (pressed < kScrollPageUp || pressed > kScrollLineDown) return s;
  if (under != pressed) {
    // Leaving an arrow ends the press for good, while a page part only pauses, for instance once
    // the thumb has reached the cursor.
    if (pressed == kScrollLineUp || pressed == kScrollLineDown) {
      s.releaseArrow = true;
      s.stopTimer = true;
      s.clearPressed = true;
    } else {
      s.redraw = true;  // keeps repeating once the cursor is back on the page part
    }
    return s;
  }
  s.send = true;
  s.timerMs = kScrollRepeatPeriod;
  return s;
}

}  // namespace ovra::ui
