/*
 * Paints a bar with GDI. PaintStrip lays the background and edge lines and passes the items to
 * PaintBarItem, which chooses bevel, bitmap, label, lamp, grip or resize edge by item kind. The
 * DCs, pens and brushes all come from the caller's BarPaintContext; shapes drawn on its dc are
 * repeated in black on the optional masks, over white when fill is set, so the black area ends up
 * as the item's outline. The label functions share one measuring callback, so a text is fitted in
 * the font it is drawn with. Painting a key also writes the text as shown, and whether it was cut,
 * back into the item.
 */
#include "ime/ui/win32/bar_paint.h"

#include <string>

#include "ime/ui/bar_model.h"
#include "ime/ui/win32/ui_draw.h"
#include "ime/ui/win32/ui_rects.h"

namespace ovra::ui {
namespace {

// Returns on a null DC, so that MaskedLine can pass both masks unchecked. LineTo leaves out the
// end pixel, so callers give an end point one past the last pixel they want.
void PenLine(HDC dc, HPEN pen, int x1, int y1, int x2, int y2) {
  if (!dc) return;
  HGDIOBJ old = SelectObject(dc, pen);
  MoveToEx(dc, x1, y1, nullptr);
  LineTo(dc, x2, y2);
  SelectObject(dc, old);
}

// A line on the item DC and, black, on the masks.
void MaskedLine(const BarPaintContext& c, HPEN pen, int x1, int y1, int x2, int y2) {
  PenLine(c.dc, pen, x1, y1, x2, y2);
  HPEN black = static_cast<HPEN>(GetStockObject(BLACK_PEN));
  PenLine(c.mask, black, x1, y1, x2, y2);
  PenLine(c.mask2, black, x1, y1, x2, y2);
}

void Dot(const BarPaintContext& c, int x, int y, COLORREF colour) {
  SetPixel(c.dc, x, y, colour);
  if (c.mask) SetPixel(c.mask, x, y, RGB(0, 0, 0));
  if (c.mask2) SetPixel(c.mask2, x, y, RGB(0, 0, 0));
}

// A null brush leaves the item DC alone, yet the rectangle still goes black into the masks.
void FillMasked(const BarPaintContext& c, const RECT& r, HBRUSH brush) {
  if (brush) FillRect(c.dc, &r, brush);
  HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  if (c.mask) FillRect(c.mask, &r, black);
  if (c.mask2) FillRect(c.mask2, &r, black);
}

// The fitting functions carry the DC as an opaque pointer; this callback turns it back into an HDC
// for LabelExtent.
int MeasureWith(const std::u16string& text, void* dc) { return LabelExtent(static_cast<HDC>(dc), text); }

// The cut flag and the shown text are cleared before the early return, so a key without a label
// does not keep those of an earlier paint.
void PaintKeyLabel(CBarButton& item, const BarPaintContext& c, const RECT& r, bool pressed) {
  item.textCut = 0;
  item.shownText.clear();
  std::u16string label = KeyLabelText(c.labelBase, item.Number());
  if (label.empty()) return;
  // The font has to be selected before the label is fitted, because fitting measures with whatever
  // font the DC holds.
  HGDIOBJ oldFont = c.font ? SelectObject(c.dc, c.font) : nullptr;
  int oldMode = SetBkMode(c.dc, TRANSPARENT);
  COLORREF oldColour = SetTextColor(c.dc, GetSysColor(COLOR_BTNTEXT));
  TEXTMETRICW tm{};
  GetTextMetricsW(c.dc, &tm);
  int shift = pressed ? 1 : 0;
  bool vertical = item.Vertical();
  // The room does not depend on the pressed shift, so a label is cut at the same place pressed or
  // not. A horizontal button 100 pixels long leaves 100 - 19 - 4 = 77.
  int room = KeyLabelRoom(item.GetRect(), vertical);
  FittedLabel shown = c.keyLabels.empty() ? FitKeyLabel(c.dc, label, room)
                                          : FitKeyLabelAmong(c.dc, label, room, c.keyLabels);
  if (shown.cut) item.textCut = 1;
  item.shownText = shown.text;
  const wchar_t* text = reinterpret_cast<const wchar_t*>(shown.text.c_str());
  // Both branches centre the line by the font height. With a height of 12, a horizontal button 22
  // high starts its text 5 pixels down, and a vertical one 24 wide puts x at 18, so the column
  // covers 6 to 18.
  if (!vertical) {
    int x = r.left + kKeyLabelLead + shift;
    int y = r.top + (r.bottom - r.top - tm.tmHeight) / 2 + shift;
    TextOutW(c.dc, x, y, text, int(shown.text.size()));
  } else {
    // The bar's vertical font runs its line downward with the glyphs' tops to the right: the
    // column is drawn from its right edge, centred across the button.
    int x = r.left + (r.right - r.left + tm.tmHeight) / 2 + shift;
    int y = r.top + kKeyLabelLeadVertical + shift;
    TextOutW(c.dc, x, y, text, int(shown.text.size()));
  }
  SetTextColor(c.dc, oldColour);
  SetBkMode(c.dc, oldMode);
  if (oldFont) SelectObject(c.dc, oldFont);
}

// The strip is cut to the item when the item is short: a horizontal item 20 wide at 0 gives a lamp
// from 1 to 9, one 6 wide gives 1 to 5.
void PaintLamp(CBarButton& item, const BarPaintContext& c, const RECT& r, int paintState) {
  // An 8-pixel strip at the start of the item, inset by one.
  RECT lamp = r;
  InflateRect(&lamp, -1, -1);
  if (item.Vertical())
    lamp.bottom = std::min<LONG>(lamp.bottom, lamp.top + 8);
  else
    lamp.right = std::min<LONG>(lamp.right, lamp.left + 8);
  // Pressed, or without a context, face and shine are the same grey, so the highlight disappears.
  // Hover is coloured like the normal state.
  COLORREF face, shine;
  if (paintState == kItemPressed || !c.hasContext) {
    face = shine = GetSysColor(COLOR_BTNSHADOW);
  } else if (c.open) {
    face = RGB(0, 255, 0);
    shine = RGB(255, 255, 0);
  } else {
    face = RGB(0, 128, 0);
    shine = RGB(0, 255, 0);
  }
  HBRUSH brush = CreateSolidBrush(face);
  FillMasked(c, lamp, brush);
  DeleteObject(brush);
  // The highlight in the lamp's upper left part, the edges in the bar's pens.
  RECT glint{lamp.left + 1, lamp.top + 1, lamp.left + 3, lamp.top + 3};
  // The 2 by 2 highlight is dropped when the lamp is too small to hold it. It needs no mask
  // drawing, as FillMasked has already blackened the whole lamp there.
  if (glint.right <= lamp.right && glint.bottom <= lamp.bottom) {
    HBRUSH g = CreateSolidBrush(shine);
    FillRect(c.dc, &glint, g);
    DeleteObject(g);
  }
  // The frame runs one pixel outside the filled lamp. The last line aims at left - 2 because
  // LineTo stops one short, which makes left - 1 the last pixel drawn.
  MaskedLine(c, c.dark, lamp.left - 1, lamp.bottom, lamp.left - 1, lamp.top - 1);
  MaskedLine(c, c.dark, lamp.left - 1, lamp.top - 1, lamp.right, lamp.top - 1);
  MaskedLine(c, c.light, lamp.right, lamp.top - 1, lamp.right, lamp.bottom);
  MaskedLine(c, c.light, lamp.right, lamp.bottom, lamp.left - 2, lamp.bottom);
}

// state[0] adds a light line along the starting edge, and state[1] chooses the narrow grip with
// one row of dots instead of the wide one.
void PaintHandle(CBarButton& item, const BarPaintContext& c, const RECT& r) {
  bool v = item.Vertical();
  COLORREF hi = GetSysColor(COLOR_BTNHIGHLIGHT), sh = GetSysColor(COLOR_BTNSHADOW);
  if (item.state[0])
    v ? MaskedLine(c, c.light, r.left, r.top, r.right, r.top)
      : MaskedLine(c, c.light, r.left, r.top, r.left, r.bottom);
  // The grip runs along the bar's thickness (across the handle's length).
  int along0 = v ? r.left + 2 : r.top + 2, along1 = v ? r.right - 2 : r.bottom - 2;
  // item.offset moves the whole dot pattern across the handle.
  int across0 = (v ? r.top : r.left) + item.offset;
  for (int p = along0; p < along1; ++p) {
    // The pattern repeats every 4 pixels along the grip; each light dot is followed one pixel on,
    // in both directions, by its dark one, which makes it look raised.
    int phase = (p - along0) % 4;
    auto put = [&](int d, COLORREF col) {
      int a = across0 + d;
      if (v)
        Dot(c, p, a, col);
      else
        Dot(c, a, p, col);
    };
    // Narrow grip: light at 3 in phase 0, dark at 4 in phase 1, and nothing in phases 2 and 3.
    if (item.state[1]) {
      if (phase == 0) put(3, hi);
      if (phase == 1) put(4, sh);
      continue;
    }
    // Wide grip: the outer rows start at 0 and 6 and the middle row at 3, two phases later, so the
    // dots are staggered.
    switch (phase) {
      case 0: put(0, hi), put(6, hi); break;
      case 1: put(1, sh), put(7, sh); break;
      case 2: put(3, hi); break;
      default: put(4, sh); break;
    }
  }
}

// The flag tells which end of the bar the handle sits at. A horizontal end handle from 0 to 10
// gets its bevel on pixels 2 to 8 and a light line on pixel 9.
void PaintResize(CBarButton& item, const BarPaintContext& c, const RECT& r) {
  bool v = item.Vertical();
  bool end = item.Flags() == kBarActResizeEnd;
  RECT inner = r;
  InflateRect(&inner, -1, -1);
  // Two pixels on the side that faces the bar's items.
  if (v)
    end ? inner.top += 1 : inner.bottom -= 1;
  else
    end ? inner.left += 1 : inner.right -= 1;
  // A very small handle leaves no inner area; the bevel is skipped then, since its lines would run
  // backwards.
  if (inner.right > inner.left && inner.bottom > inner.top) DrawBevel(c, inner, false);
  if (end) {
    if (v)
      MaskedLine(c, c.light, r.left, r.bottom - 1, r.right, r.bottom - 1);
    else
      MaskedLine(c, c.light, r.right - 1, r.top, r.right - 1, r.bottom);
  }
}

}  // namespace

// A negative number means no label. Base 2000 and number 3 load string 2003; the buffer holds 80
// characters and the terminator, and LoadStringW cuts longer strings to that.
std::u16string KeyLabelText(int base, int32_t number) {
  if (number < 0) return {};
  wchar_t buffer[81] = {0};
  int n = LoadStringW(UiResourceModule(), UINT(base + number), buffer, 81);
  if (n <= 0) return {};
  return std::u16string(reinterpret_cast<const char16_t*>(buffer), size_t(n));
}

int LabelExtent(HDC dc, const std::u16string& text) {
  if (text.empty()) return 0;
  SIZE s{};
  GetTextExtentPoint32W(dc, reinterpret_cast<const wchar_t*>(text.c_str()), int(text.size()), &s);
  return int(s.cx);
}

// The result is negative when the button is shorter than its lead and tail together.
int KeyLabelRoom(const BarRect& button, bool vertical) {
  if (vertical) return button.bottom - button.top - kKeyLabelLeadVertical - kKeyLabelTailVertical;
  return button.right - button.left - kKeyLabelLead - kKeyLabelTail;
}

// The inverse of KeyLabelRoom: a room of 40 needs a button of 63 horizontally and 57 vertically.
int KeyLengthForLabelRoom(int room, bool vertical) {
  return room + (vertical ? kKeyLabelLeadVertical + kKeyLabelTailVertical : kKeyLabelLead + kKeyLabelTail);
}

FittedLabel FitKeyLabel(HDC dc, const std::u16string& label, int room) {
  return FitLabel(label, room, MeasureWith, dc, kLabelEllipsis);
}

FittedLabel FitKeyLabelAmong(HDC dc, const std::u16string& label, int room,
                             const std::vector<std::u16string>& others) {
  // Results are matched to labels by index. The whole set is fitted on each call, and a label that
  // is not in the set falls back to being fitted alone.
  std::vector<FittedLabel> all = FitLabelsApart(others, room, MeasureWith, dc, kLabelEllipsis);
  for (size_t i = 0; i < others.size(); ++i)
    if (others[i] == label) return all[i];
  return FitKeyLabel(dc, label, room);
}

int DistinctKeyLabelRoom(HDC dc, const std::vector<std::u16string>& labels) {
  return DistinctLabelRoom(labels, 0, MeasureWith, dc, kLabelEllipsis);
}

SIZE BarBitmapSize(const char* name) {
  SIZE s{0, 0};
  if (!name || !*name) return s;
  HBITMAP bmp = LoadUiBitmap(name);
  if (!bmp) return s;
  BITMAP info{};
  // The width is halved because mask and picture lie side by side: a 32 by 16 bitmap counts as 16
  // by 16.
  if (GetObjectW(bmp, sizeof(info), &info)) s = SIZE{info.bmWidth / 2, info.bmHeight};
  DeleteObject(bmp);
  return s;
}

// With centreIn given, x and y are ignored and worked out from the rectangle.
bool DrawBarBitmap(const BarPaintContext& c, const char* name, int x, int y, const RECT* centreIn) {
  if (!name || !*name) return false;
  HBITMAP bmp = LoadUiBitmap(name);
  if (!bmp) return false;
  BITMAP info{};
  GetObjectW(bmp, sizeof(info), &info);
  int half = info.bmWidth / 2, h = info.bmHeight;
  if (centreIn) {
    x = centreIn->left + (centreIn->right - centreIn->left - half) / 2;
    y = centreIn->top + (centreIn->bottom - centreIn->top - h) / 2;
  }
  HDC mem = CreateCompatibleDC(c.dc);
  HGDIOBJ old = SelectObject(mem, bmp);
  // The order matters: the AND with the mask half clears the shape to black and keeps the
  // surroundings, then the OR puts the picture into the cleared area.
  BitBlt(c.dc, x, y, half, h, mem, 0, 0, SRCAND);
  BitBlt(c.dc, x, y, half, h, mem, half, 0, SRCPAINT);
  // The masks get only the AND step, which blackens the shape and leaves the rest as it was.
  if (c.mask) BitBlt(c.mask, x, y, half, h, mem, 0, 0, SRCAND);
  if (c.mask2) BitBlt(c.mask2, x, y, half, h, mem, 0, 0, SRCAND);
  // The bitmap must leave the memory DC first, as GDI does not delete a bitmap that is still
  // selected.
  SelectObject(mem, old);
  DeleteDC(mem);
  DeleteObject(bmp);
  return true;
}

void DrawBevel(const BarPaintContext& c, const RECT& r, bool pressed) {
  HPEN tl = pressed ? c.dark : c.light, br = pressed ? c.light : c.dark;
  // The rectangle's right and bottom are exclusive, so a 10 by 10 bevel draws on pixels 0 and 9.
  // The last line aims at left - 1 so that the corner pixel is included.
  int right = r.right - 1, bottom = r.bottom - 1;
  MaskedLine(c, tl, r.left, bottom, r.left, r.top);
  MaskedLine(c, tl, r.left, r.top, right, r.top);
  MaskedLine(c, br, right, r.top, right, bottom);
  MaskedLine(c, br, right, bottom, r.left - 1, bottom);
}

int PaintBarItem(CBarButton& item, const BarPaintContext& c, int state) {
  if (!item.Visible() || !item.Placed()) return 0;
  RECT r = ToRect(item.GetRect());
  // White clears the old shape from the masks before the item draws its black; without fill, the
  // new shape is added to what the masks already hold.
  if (c.fill) {
    if (c.background) FillRect(c.dc, &r, c.background);
    HBRUSH white = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    if (c.mask) FillRect(c.mask, &r, white);
    if (c.mask2) FillRect(c.mask2, &r, white);
  }
  bool pressed = state == kItemPressed;
  int shift = pressed ? 1 : 0;
  switch (item.Kind()) {
    case BarItemKind::kButton:
      if (state != kItemNormal && item.Frame()) DrawBevel(c, r, pressed);
      DrawBarBitmap(c, item.Bitmap(), r.left + 1 + shift, r.top + 2 + shift, nullptr);
      break;
    case BarItemKind::kTray: {
      DrawBevel(c, r, pressed);
      RECT in = r;
      // Unpressed, the area also loses its last column and row. In a tray 24 wide, a 16-pixel
      // picture starts at 3 unpressed and at 5 pressed.
      InflateRect(&in, -1, -1);
      if (pressed)
        OffsetRect(&in, 1, 1);
      else
        --in.right, --in.bottom;
      DrawBarBitmap(c, item.Bitmap(), 0, 0, &in);
      break;
    }
    case BarItemKind::kFunc:
      if (state == kItemHover) break;
      DrawBevel(c, r, pressed);
      DrawBarBitmap(c, item.Bitmap(), r.left + (item.Vertical() ? 1 : 2) + shift, r.top + 2 + shift,
                    nullptr);
      break;
    case BarItemKind::kKey: {
      DrawBevel(c, r, pressed);
      PaintKeyLabel(item, c, r, pressed);
      // The size is needed only to centre the picture across the button. A missing bitmap gives 0
      // by 0 and draws nothing, leaving bevel and label.
      SIZE s = BarBitmapSize(item.Bitmap());
      if (!item.Vertical())
        DrawBarBitmap(c, item.Bitmap(), r.left + 3 + shift,
                      r.top + (r.bottom - r.top - s.cy) / 2 + shift, nullptr);
      else
        DrawBarBitmap(c, item.Bitmap(), r.left + (r.right - r.left - s.cx) / 2 + shift,
                      r.top + 2 + shift, nullptr);
      break;
    }
    case BarItemKind::kToggle: {
      // The toggle is raised while its state word says "not latched", sunken while latched or
      // pressed.
      if (state != kItemNormal || item.state[0]) DrawBevel(c, r, pressed || item.state[0] == 2);
      RECT in = r;
      if (pressed) OffsetRect(&in, 1, 1);
      DrawBarBitmap(c, item.Bitmap(), 0, 0, &in);
      break;
    }
    case BarItemKind::kLamp:
      PaintLamp(item, c, r, state);
      break;
    case BarItemKind::kHandle:
      PaintHandle(item, c, r);
      break;
    case BarItemKind::kResize:
      if (state == kItemNormal) PaintResize(item, c, r);
      break;
    case BarItemKind::kScrollArrow: {
      DrawBevel(c, r, pressed);
      RECT in = r;
      if (pressed) OffsetRect(&in, 1, 1);
      DrawBarBitmap(c, item.Bitmap(), 0, 0, &in);
      break;
    }
  }
  return 1;
}

int PaintStrip(CBarStrip& strip, const BarPaintContext& c, HDC extra1, HDC extra2) {
  if (!strip.Visible()) return 0;
  RECT r = ToRect(strip.Rect());
  if (c.background) {
    FillRect(c.dc, &r, c.background);
    if (extra1) FillRect(extra1, &r, c.background);
    if (extra2) FillRect(extra2, &r, c.background);
  }
  // The edge lines: light at the start, dark one pixel inside the end.
  auto edges = [&](HDC dc) {
    if (!dc) return;
    if (strip.Vertical()) {
      PenLine(dc, c.light, r.left, r.top, r.right, r.top);
      PenLine(dc, c.dark, r.left, r.bottom - 1, r.right, r.bottom - 1);
    } else {
      PenLine(dc, c.light, r.left, r.top, r.left, r.bottom);
      PenLine(dc, c.dark, r.right - 1, r.top, r.right - 1, r.bottom);
    }
  };
  edges(c.dc);
  edges(extra1);
  int count = strip.Count();
  // A scrolling strip starts at its first visible item. The loop still runs to the last one and
  // relies on PaintBarItem to pass over those that are hidden or not placed.
  for (int i = strip.Scrolling() ? strip.FirstVisible() : 0; i < count; ++i) {
    CBarButton* item = strip.ItemAt(i);
    if (item) PaintBarItem(*item, c, kItemNormal);
  }
  // The arrows come last, so they lie on top of an item that reaches under them.
  if (strip.BackShown()) PaintBarItem(strip.BackArrow(), c, kItemNormal);
  if (strip.ForwardShown()) PaintBarItem(strip.ForwardArrow(), c, kItemNormal);
  return 1;
}

}  // namespace ovra::ui
