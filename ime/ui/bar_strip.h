// CBarStrip: a row or column of bar items inside a rectangle of a bar. It places the items one
// after the other (or spreads them evenly), hides those that do not fit and, with scrolling
// enabled, shows two arrow items that move the first visible item by one. The bar owns the
// items; the strip only keeps pointers to them. Painting is on the win32 side
// (win32/bar_paint.h, PaintStrip).
#pragma once

#include <cstdint>

#include "ime/ui/bar_item.h"

namespace ovra::ui {

class CBarStrip {
 public:
  CBarStrip();
  virtual ~CBarStrip() = default;
  CBarStrip(const CBarStrip&) = delete;
  CBarStrip& operator=(const CBarStrip&) = delete;

  int SetMargins(int32_t leading, int32_t trailing);
  int32_t MarginSum() const { return leading_ + trailing_; }
  int SetItems(CBarButton* const* items, int count);
  void SetCount(int count);
  int Count() const { return count_; }
  // Returns the previous flag; a change lays the items out again in their default sizes.
  int SetVertical(bool vertical);
  bool Vertical() const { return vertical_ != 0; }
  // Returns the previous flag; shows or hides both arrows.
  int EnableScrolling(bool on);
  bool Scrolling() const { return scrolling_ != 0; }
  void SetLarge(bool large) { large_ = large ? 1 : 0; }
  void SetEndItem(bool on) { endItem_ = on ? 1 : 0; }
  bool EndItem() const { return endItem_ != 0; }
  void SetSpread(bool on) { spread_ = on ? 1 : 0; }
  void SetVisible(bool on) { visible_ = on ? 1 : 0; }
  bool Visible() const { return visible_ != 0; }
  int32_t SetTag(int32_t tag) {
    int32_t previous = tag_;
    tag_ = tag;
    return previous;
  }
  int32_t Tag() const { return tag_; }

  // Stores the rectangle and lays the items out in it.
  void SetRect(const BarRect& r);
  const BarRect& Rect() const { return rect_; }
  void Relayout();
  // Places every item one after the other from the leading margin of a zero rectangle, each in
  // its normal or large size, with the arrows before and after them when they are shown.
  void LayoutDefault(bool large);

  CBarButton* HitTest(int32_t x, int32_t y);
  // Moves the first visible item by one; 1 when it moved.
  int Scroll(bool back);
  // Item at an index (-1 = the last), null outside.
  CBarButton* ItemAt(int index) const;
  // The length of the shown arrows along the strip.
  int32_t ArrowLength() const;
  int FirstVisible() const { return firstVisible_; }
  void SetFirstVisible(int first) { firstVisible_ = first < 0 ? 0 : first; }
  int LastVisible() const { return lastVisible_; }
  CBarScrollArrow& BackArrow() { return back_; }
  CBarScrollArrow& ForwardArrow() { return forward_; }
  bool BackShown() const { return backShown_ != 0; }
  bool ForwardShown() const { return forwardShown_ != 0; }

 private:
  void ArrowBitmaps();
  void PackLayout();
  void SpreadLayout();
  // Places an item at `pos` along the strip, at the strip's start across it.
  void PlaceAt(CBarButton* item, int32_t pos, int32_t length);

  int32_t endItem_ = 0;
  int32_t spread_ = 0;
  int32_t vertical_ = 0;
  int32_t visible_ = 1;
  int32_t tag_ = 0;
  int lastVisible_ = -1;
  int firstVisible_ = 0;
  BarRect rect_;
  CBarScrollArrow back_;
  CBarScrollArrow forward_;
  int32_t backShown_ = 0, forwardShown_ = 0, scrolling_ = 0;
  int count_ = 0;
  CBarButton* const* items_ = nullptr;
  int32_t leading_ = 0, trailing_ = 0;
  int32_t large_ = 0;
};

// The arrows' templates: 9 x 17 (9 x 25 large) in a row, turned in a column.
extern const BARITEMTEMPLATE kStripBackArrow;
extern const BARITEMTEMPLATE kStripForwardArrow;

}  // namespace ovra::ui
