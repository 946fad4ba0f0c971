/*
 * Places a strip's buttons along one axis of its rectangle, with the same arithmetic for rows and
 * columns: `v` picks the axis, and PlaceAt turns a position and a length into a rectangle. SetRect
 * and Relayout run one of two layouts, packed or spread, which set the visibility flags and the
 * first and last visible indices that Scroll and HitTest read afterwards. Scroll and the margin,
 * item and count setters change state only, so the strip has to be laid out again before the items
 * move.
 */
#include "ime/ui/bar_strip.h"

#include <algorithm>

namespace ovra::ui {

const BARITEMTEMPLATE kStripBackArrow = {9, 17, 9, 25, -1, "BMBTN21", 0, 0, 0};
const BARITEMTEMPLATE kStripForwardArrow = {9, 17, 9, 25, -1, "BMBTN21_1", 0, 0, 0};

CBarStrip::CBarStrip() {
  back_.Reset();
  forward_.Reset();
  back_.LoadTemplate(kStripBackArrow);
  forward_.LoadTemplate(kStripForwardArrow);
  back_.SetFlags(kBarActScrollBack);
  forward_.SetFlags(kBarActScrollForward);
  back_.SetVisible(false);
  forward_.SetVisible(false);
}

int CBarStrip::SetMargins(int32_t leading, int32_t trailing) {
  leading_ = leading;
  trailing_ = trailing;
  return 1;
}

// Keeps the caller's pointer array without copying it, so the array must outlive its use here and
// hold at least `count` entries. A null array or a negative count gives an empty strip.
int CBarStrip::SetItems(CBarButton* const* items, int count) {
  items_ = items;
  count_ = items ? std::max(count, 0) : 0;
  return 1;
}

void CBarStrip::SetCount(int count) { count_ = items_ ? std::max(count, 0) : 0; }

void CBarStrip::ArrowBitmaps() {
  bool v = vertical_ != 0;
  back_.SetBitmap(large_ ? (v ? "BMBTN21LH" : "BMBTN21L") : (v ? "BMBTN21H" : "BMBTN21"));
  forward_.SetBitmap(large_ ? (v ? "BMBTN21_1LH" : "BMBTN21_1L") : (v ? "BMBTN21_1H" : "BMBTN21_1"));
}

int CBarStrip::SetVertical(bool vertical) {
  int previous = vertical_;
  vertical_ = vertical ? 1 : 0;
  back_.SetVertical(vertical);
  forward_.SetVertical(vertical);
  for (int i = 0; i < count_; ++i) items_[i]->SetVertical(vertical);
  // LayoutDefault places the items from the origin, not in rect_, so after a change of direction
  // the strip needs Relayout or SetRect to bring them back into its rectangle.
  if (previous != vertical_) LayoutDefault(large_ != 0);
  ArrowBitmaps();
  return previous;
}

int CBarStrip::EnableScrolling(bool on) {
  int previous = scrolling_;
  scrolling_ = on ? 1 : 0;
  backShown_ = forwardShown_ = scrolling_;
  back_.SetVisible(on);
  forward_.SetVisible(on);
  if (!on) firstVisible_ = 0;
  return previous;
}

void CBarStrip::SetRect(const BarRect& r) {
  rect_ = r;
  // A rectangle turned inside out keeps its start and its other axis.
  if (rect_.right < rect_.left) rect_.right = rect_.left;
  if (rect_.bottom < rect_.top) rect_.bottom = rect_.top;
  Relayout();
}

void CBarStrip::Relayout() {
  if (spread_)
    SpreadLayout();
  else
    PackLayout();
}

void CBarStrip::PlaceAt(CBarButton* item, int32_t pos, int32_t length) {
  bool v = vertical_ != 0;
  int32_t across = item->Across(v);
  BarRect r = v ? BarRect{rect_.left, pos, rect_.left + across, pos + length}
                : BarRect{pos, rect_.top, pos + length, rect_.top + across};
  item->Place(r, true);
}

void CBarStrip::LayoutDefault(bool large) {
  large_ = large ? 1 : 0;
  bool v = vertical_ != 0;
  back_.SetLarge(large);
  forward_.SetLarge(large);
  ArrowBitmaps();
  BarRect saved = rect_;
  // PlaceAt takes the strip's origin from rect_, so a zero rectangle stands in during the loop and
  // the real one is put back at the end.
  rect_ = BarRect{};
  int32_t pos = leading_;
  if (scrolling_ && backShown_) {
    PlaceAt(&back_, pos, back_.Along(v));
    pos += back_.Along(v);
  }
  for (int i = 0; i < count_; ++i) {
    CBarButton* item = items_[i];
    item->SetLarge(large);
    item->SetVertical(v);
    int32_t length = item->Along(v);
    PlaceAt(item, pos, length);
    pos += length;
  }
  if (scrolling_ && forwardShown_) PlaceAt(&forward_, pos, forward_.Along(v));
  rect_ = saved;
}

void CBarStrip::PackLayout() {
  bool v = vertical_ != 0;
  int32_t start = (v ? rect_.top : rect_.left) + leading_;
  int32_t end = (v ? rect_.bottom : rect_.right) - trailing_ + (endItem_ ? 1 : 0);
  int first = 0;
  if (scrolling_) {
    backShown_ = forwardShown_ = 1;
    back_.SetVisible(true);
    forward_.SetVisible(true);
    int32_t backLength = back_.Along(v), forwardLength = forward_.Along(v);
    PlaceAt(&back_, start, backLength);
    int32_t space = end - start - backLength - forwardLength;
    // How many items, counted from the last, fill the space behind the back arrow.
    int fit = 0;
    int32_t used = 0;
    for (int i = count_ - 1; i >= 0; --i) {
      if (!items_[i]->HasBitmap()) continue;
      used += items_[i]->Along(v);
      if (used > space) break;
      ++fit;
    }
    // Stops the scroll position where the tail just fills the strip: with ten items of 23 pixels
    // and a space of 100, four fit (92), so the first visible index is at most 6.
    firstVisible_ = std::max(0, std::min(firstVisible_, count_ - fit));
    start += backLength;
    end -= forwardLength;
    first = firstVisible_;
  } else {
    backShown_ = forwardShown_ = 0;
    back_.SetVisible(false);
    forward_.SetVisible(false);
    firstVisible_ = 0;
  }
  for (int i = 0; i < first && i < count_; ++i) items_[i]->SetVisible(false);
  lastVisible_ = -1;
  bool cut = false;
  int32_t pos = start;
  for (int i = first; i < count_; ++i) {
    CBarButton* item = items_[i];
    // An item without a bitmap takes no room. After the first item that does not fit, the later
    // ones stay hidden even if a shorter one would fit, so the visible run has no holes.
    if (!item->HasBitmap() || cut) {
      item->SetVisible(false);
      continue;
    }
    int32_t length = item->Along(v);
    if (pos + length > end) {
      lastVisible_ = i - 1;
      cut = true;
      item->SetVisible(false);
      continue;
    }
    item->SetVisible(true);
    PlaceAt(item, pos, length);
    pos += length;
  }
  if (!scrolling_) {
    lastVisible_ = -1;
  } else {
    // A last visible index equal to the count marks that the tail is in view; Scroll then refuses
    // to go further forward.
    if (!cut) lastVisible_ = count_;
    PlaceAt(&forward_, pos, forward_.Along(v));
  }
}

void CBarStrip::SpreadLayout() {
  bool v = vertical_ != 0;
  backShown_ = forwardShown_ = 0;
  back_.SetVisible(false);
  forward_.SetVisible(false);
  lastVisible_ = -1;
  firstVisible_ = 0;
  if (count_ <= 0) return;
  int32_t start = (v ? rect_.top : rect_.left) + leading_;
  int32_t end = (v ? rect_.bottom : rect_.right) - trailing_ + (endItem_ ? 1 : 0);
  int32_t span = std::max(end - start, 0);
  // The remainder goes to the first items, one pixel each, so the whole span is used: 100 pixels
  // for three items give 34, 33 and 33.
  int32_t each = span / count_, extra = span % count_;
  int32_t pos = start;
  for (int i = 0; i < count_; ++i) {
    int32_t length = each + (i < extra ? 1 : 0);
    // An item without a bitmap is hidden but still keeps its share of the span, unlike in
    // PackLayout.
    items_[i]->SetVisible(items_[i]->HasBitmap());
    PlaceAt(items_[i], pos, length);
    pos += length;
  }
}

CBarButton* CBarStrip::HitTest(int32_t x, int32_t y) {
  if (!visible_ || !rect_.Contains(x, y)) return nullptr;
  for (int i = scrolling_ ? firstVisible_ : 0; i < count_; ++i)
    if (items_[i]->HitTest(x, y)) return items_[i];
  if (backShown_ && back_.HitTest(x, y)) return &back_;
  if (forwardShown_ && forward_.HitTest(x, y)) return &forward_;
  return nullptr;
}

// Relayout must follow a step: it clamps the new index and renews lastVisible_, on which the next
// forward step depends.
int CBarStrip::Scroll(bool back) {
  if (!scrolling_) return 0;
  if (back) {
    if (firstVisible_ <= 0) return 0;
    --firstVisible_;
    return 1;
  }
  if (firstVisible_ >= count_ || lastVisible_ >= count_) return 0;
  ++firstVisible_;
  return 1;
}

CBarButton* CBarStrip::ItemAt(int index) const {
  if (index == -1) index = count_ - 1;
  if (index < 0 || index >= count_) return nullptr;
  return items_[index];
}

int32_t CBarStrip::ArrowLength() const {
  bool v = vertical_ != 0;
  return (backShown_ ? back_.Along(v) : 0) + (forwardShown_ ? forward_.Along(v) : 0);
}

}  // namespace ovra::ui
