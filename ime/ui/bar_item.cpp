/*
 * Keeps the geometry, visibility and bitmap name of bar items and answers whether a point hits
 * one. Loading a template or changing between normal and large rebuilds the rectangle at the
 * origin, so a position given earlier is lost and the item has to be placed again. Visibility and
 * placement are separate marks, and a hit needs both. The base Reset clears these two marks, while
 * the overrides set action flags and cursor and leave them alone.
 */
#include "ime/ui/bar_item.h"

#include <cstring>

namespace ovra::ui {

int CBarButton::Reset() {
  cursor_ = kCursorArrow;
  visible_ = 0;
  placed_ = 0;
  return 1;
}

void CBarButton::SetBitmap(const char* name) {
  // Clearing first and copying one byte less than the size guarantees a terminator: longer names
  // are cut to 15 characters, and null leaves the name empty.
  std::memset(bitmap_, 0, sizeof(bitmap_));
  if (name) std::strncpy(bitmap_, name, sizeof(bitmap_) - 1);
}

void CBarButton::SizeFromTemplate() {
  int32_t w = large_ ? tmpl_.largeWidth : tmpl_.width;
  int32_t h = large_ ? tmpl_.largeHeight : tmpl_.height;
  if (vertical_) {
    int32_t t = w;
    w = h;
    h = t;
  }
  rect_ = BarRect{0, 0, w + 2, h + 2};
}

void CBarButton::LoadTemplate(const BARITEMTEMPLATE& t) {
  tmpl_ = t;
  SetBitmap(t.bitmap);
  tmpl_.bitmap = nullptr;  // the copy in bitmap_ is the one in use
  SizeFromTemplate();
  visible_ = HasBitmap() ? 1 : 0;
}

void CBarButton::SetLarge(bool large) {
  large_ = large ? 1 : 0;
  SizeFromTemplate();
}

void CBarButton::SetVertical(bool vertical) {
  int32_t v = vertical ? 1 : 0;
  // Without this return a repeated call would swap the axes back.
  if (v == vertical_) return;
  vertical_ = v;
  rect_ = BarRect{rect_.top, rect_.left, rect_.bottom, rect_.right};
}

void CBarButton::SetVerticalResize(bool vertical) {
  cursor_ = vertical ? kCursorSizeNS : kCursorSizeWE;
  SetVertical(vertical);
}

void CBarButton::Place(const BarRect& r, bool mark) {
  rect_ = r;
  if (mark) placed_ = 1;
}

int CBarButton::SetVisible(bool on) {
  int previous = visible_;
  visible_ = on ? 1 : 0;
  return previous;
}

int CBarButton::HitTest(int32_t x, int32_t y) const {
  return visible_ == 1 && placed_ == 1 && rect_.Contains(x, y) ? 1 : 0;
}

int CBarTrayButton::Reset() {
  flags_ = kBarActTray;
  cursor_ = kCursorArrow;
  return 1;
}

int CBarKeyButton::Reset() {
  flags_ = kBarActToggle;
  cursor_ = kCursorArrow;
  textCut = 0;
  textOffset[0] = textOffset[1] = 0;
  return 1;
}

int CBarHandle::Reset() {
  flags_ = kBarActMoveHandle;
  cursor_ = kCursorHandOpen;
  state[0] = state[1] = 0;
  offset = 1;
  return 1;
}

int CBarLamp::Reset() {
  flags_ = kBarActPlain;
  cursor_ = kCursorLamp;
  return 1;
}

int CBarResizeHandle::Reset() {
  flags_ = kBarActResizeEnd;
  cursor_ = kCursorSizeWE;
  return 1;
}

int CBarScrollArrow::Reset() {
  flags_ = kBarActScrollForward;
  cursor_ = kCursorArrow;
  rect_ = BarRect{};
  return 1;
}

}  // namespace ovra::ui
