// Bar items: the clickable and decorative elements of the tool bar and the function-key guide
// bar. An item knows its rectangle inside the bar (client coordinates), its bitmap resource, its
// mouse cursor, what a click does (its action flags, its key function, menu or callback) and
// its paint state; the bar does the hit testing, hover tracking and pressing, and the win32 side
// paints each kind (win32/bar_paint.h). Items are plain data embedded by value in the bars.
#pragma once

#include <cstdint>
#include <string>

namespace ovra::ui {

// A rectangle in a bar's client coordinates; right and bottom exclusive.
struct BarRect {
  int32_t left = 0, top = 0, right = 0, bottom = 0;
  int32_t Width() const { return right - left; }
  int32_t Height() const { return bottom - top; }
  bool Contains(int32_t x, int32_t y) const { return x >= left && x < right && y >= top && y < bottom; }
  bool Empty() const { return right <= left || bottom <= top; }
  bool operator==(const BarRect& o) const {
    return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
  }
};

// Action flags: what a click on the item does and how the bar treats it.
constexpr uint32_t kBarActPlain = 0;                 // Execute (key function, menu or callback)
constexpr uint32_t kBarActTray = 0x10000000u;        // the tool bar's tray button
constexpr uint32_t kBarActToggle = 0x01000000u;      // maximise / expand toggle
constexpr uint32_t kBarActKeyButton = 0x02000000u;   // guide bar key button (bit)
constexpr uint32_t kBarActMoveHandle = 0x04000000u;  // dragging moves the bar
constexpr uint32_t kBarActResizeStart = 0x20000001u;
constexpr uint32_t kBarActResizeEnd = 0x20000002u;
constexpr uint32_t kBarActScrollBack = 0x80000001u;
constexpr uint32_t kBarActScrollForward = 0x80000002u;

// Cursors: system ones by their IDC_* number, the module's by resource number.
constexpr int kCursorArrow = 32512;
constexpr int kCursorSizeWE = 32644;
constexpr int kCursorSizeNS = 32645;
constexpr int kCursorLamp = 201;
constexpr int kCursorHandOpen = 202;
constexpr int kCursorHandClosed = 203;
constexpr int kCursorSeeThrough = 204;

// Paint states.
constexpr int kItemNormal = 0;
constexpr int kItemPressed = 1;
constexpr int kItemHover = 2;

// The constant description an item is loaded from: normal and large size (horizontal bar), the
// key function a click runs and the tip names (-1 none), the bitmap resource (null: no bitmap,
// the item is hidden), the menu a click shows (a MenuTableId, 0 none) and the context callback a
// click posts (a ContextCallback, 0 none). Menus and callbacks are numbers, never addresses.
struct BARITEMTEMPLATE {
  int32_t width, height;
  int32_t largeWidth, largeHeight;
  int32_t number;
  const char* bitmap;
  int32_t reserved;
  int32_t menu;
  int32_t callback;
};

enum class BarItemKind : uint8_t {
  kButton,       // tool bar mode buttons
  kTray,         // tray button
  kKey,          // guide bar key buttons
  kFunc,         // tool bar function buttons
  kHandle,       // drag handle
  kToggle,       // maximise / expand toggle
  kLamp,         // grip with the open-state lamp
  kResize,       // resize handles
  kScrollArrow,  // strip scroll arrows
};

constexpr int kBarBitmapNameSize = 16;

class CBarButton {
 public:
  CBarButton() = default;
  virtual ~CBarButton() = default;
  CBarButton(const CBarButton&) = default;
  CBarButton& operator=(const CBarButton&) = default;

  // Sets the variant's action flags and cursor.
  virtual int Reset();
  virtual BarItemKind Kind() const { return BarItemKind::kButton; }

  // Copies the template: size (large and vertical applied), rectangle (0, 0, w + 2, h + 2),
  // visible when it names a bitmap.
  void LoadTemplate(const BARITEMTEMPLATE& t);
  void SetLarge(bool large);
  // Exchanges the rectangle's axes when the direction changes.
  void SetVertical(bool vertical);
  // Resize handles: the sizing cursor of the direction, then SetVertical.
  void SetVerticalResize(bool vertical);
  void Place(const BarRect& r, bool mark);
  void SetPlaced(bool on) { placed_ = on ? 1 : 0; }
  int SetVisible(bool on);
  void SetFrame(bool on) { frame_ = on ? 1 : 0; }
  int HitTest(int32_t x, int32_t y) const;

  const BarRect& GetRect() const { return rect_; }
  int32_t GetWidth() const { return rect_.Width(); }
  int32_t GetHeight() const { return rect_.Height(); }
  // The item's extent along and across a bar of the given direction.
  int32_t Along(bool vertical) const { return vertical ? rect_.Height() : rect_.Width(); }
  // The length along the bar that the template gives (the bar may have stretched the item).
  int32_t TemplateAlong() const { return (large_ ? tmpl_.largeWidth : tmpl_.width) + 2; }
  int32_t Across(bool vertical) const { return vertical ? rect_.Width() : rect_.Height(); }
  int GetCursor() const { return cursor_; }
  void SetCursor(int cursor) { cursor_ = cursor & 0xFFFF; }

  int32_t Number() const { return tmpl_.number; }
  void SetNumber(int32_t number) { tmpl_.number = number; }
  // The bitmap resource (empty: none). Kept as a copy, so tables of names may be temporary.
  const char* Bitmap() const { return bitmap_; }
  bool HasBitmap() const { return bitmap_[0] != 0; }
  void SetBitmap(const char* name);
  int32_t Menu() const { return tmpl_.menu; }
  int32_t Callback() const { return tmpl_.callback; }
  uint32_t Flags() const { return flags_; }
  void SetFlags(uint32_t flags) { flags_ = flags; }
  const BARITEMTEMPLATE& Template() const { return tmpl_; }

  bool Visible() const { return visible_ != 0; }
  bool Placed() const { return placed_ != 0; }
  bool Frame() const { return frame_ != 0; }
  bool Vertical() const { return vertical_ != 0; }
  bool Large() const { return large_ != 0; }

  // Words of the text items (key buttons) and of the variants that keep a state.
  int32_t textCut = 0;
  // The label as last painted (whole, or cut with its ellipsis).
  std::u16string shownText;
  int32_t textOffset[2] = {0, 0};
  int32_t state[2] = {0, 0};
  int32_t offset = 0;

 protected:
  void SizeFromTemplate();

  uint32_t flags_ = 0;
  BARITEMTEMPLATE tmpl_{0, 0, 0, 0, -1, nullptr, 0, 0, 0};
  char bitmap_[kBarBitmapNameSize] = {0};
  int32_t visible_ = 0;
  int32_t frameStyle_ = 0;
  int32_t frame_ = 1;
  int32_t vertical_ = 0;
  int32_t large_ = 0;
  int32_t placed_ = 0;
  int cursor_ = kCursorArrow;
  BarRect rect_;
};

class CBarTrayButton : public CBarButton {
 public:
  int Reset() override;
  BarItemKind Kind() const override { return BarItemKind::kTray; }
};

class CBarKeyButton : public CBarButton {
 public:
  int Reset() override;
  BarItemKind Kind() const override { return BarItemKind::kKey; }
};

class CBarFuncButton : public CBarButton {
 public:
  BarItemKind Kind() const override { return BarItemKind::kFunc; }
};

class CBarHandle : public CBarButton {
 public:
  int Reset() override;
  BarItemKind Kind() const override { return BarItemKind::kHandle; }
};

class CBarToggleButton : public CBarButton {
 public:
  BarItemKind Kind() const override { return BarItemKind::kToggle; }
  // Makes the item a toggle with the given state word.
  void SetToggle(int32_t stateWord) {
    flags_ = kBarActToggle;
    state[0] = stateWord;
  }
};

class CBarLamp : public CBarButton {
 public:
  int Reset() override;
  BarItemKind Kind() const override { return BarItemKind::kLamp; }
};

class CBarResizeHandle : public CBarButton {
 public:
  int Reset() override;
  BarItemKind Kind() const override { return BarItemKind::kResize; }
};

class CBarScrollArrow : public CBarButton {
 public:
  int Reset() override;
  BarItemKind Kind() const override { return BarItemKind::kScrollArrow; }
};

}  // namespace ovra::ui
