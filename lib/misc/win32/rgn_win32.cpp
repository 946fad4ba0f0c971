// Display metrics, fill geometry with its stop block, and regions built from shape lists: the
// Windows half of the library's graphics functions (the arithmetic is in gdi_geom.cpp).
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "lib/misc/gdi_geom.h"

namespace {

// FILLGEOMETRY: the points, three zero words and the stop block (64 bytes in 32-bit builds).
struct FillGeometry {
  // In 32-bit builds the two asserts below pin the layout: the points fill the first 48 bytes, the
  // zero words the next 12 and the handle the last 4, which makes 64. Growing FillPoints breaks
  // both.
  misc::FillPoints points;
  int32_t zero[3];
  HGLOBAL stops;
};
static_assert(sizeof(void*) != 4 || sizeof(FillGeometry) == 64, "FILLGEOMETRY is 64 bytes");
static_assert(offsetof(FillGeometry, stops) == 60 || sizeof(void*) != 4, "stop block at 60");

// Shape records: a type, a data size and the data. The polygon and Bezier data are a point
// count and the address of the points.
constexpr uint32_t kPolygon = 195;
constexpr uint32_t kEllipse = 197;
constexpr uint32_t kBezier = 198;
// The record holds the address of the points, not the points themselves, so they must stay valid
// for as long as the list is in use.
struct PointList {
  uint32_t count;
  const POINT* points;
};
// In 32-bit builds PointList is 8 bytes but 12 are still asked for. In 64-bit builds padding
// before the pointer makes it 16, and then 16 is the minimum.
constexpr uint32_t kPointListMin = sizeof(PointList) > 12 ? sizeof(PointList) : 12;
// Four corner points of two 32-bit coordinates each: 4 * 8 = 32 bytes.
constexpr uint32_t kEllipseMin = 32;
// A list that does not end within this many records is taken as damaged.
constexpr int kMaxRecords = 4096;

// Plays the curve into a path on a memory DC and turns the path into a region, which the caller
// must delete. PolyBezier wants a start point and three more for each curve (4, 7, 10 and so on);
// with another count it fails and the result is null.
HRGN BezierRegion(const PointList& list) {
  HDC dc = CreateCompatibleDC(nullptr);
  if (dc == nullptr) return nullptr;
  std::vector<POINT> pts(list.points, list.points + list.count);
  // The scaling is done on a copy, so the caller's points keep their tenths. Division truncates
  // toward zero: 19 becomes 1 and -19 becomes -1.
  for (POINT& p : pts) {
    p.x /= 10;
    p.y /= 10;
  }
  HRGN rgn = nullptr;
  // PathToRegion accepts only a finished path, so EndPath has to succeed first. When a step fails,
  // rgn stays null and the DC is still deleted below.
  if (BeginPath(dc) && PolyBezier(dc, pts.data(), static_cast<DWORD>(pts.size())) && EndPath(dc)) {
    rgn = PathToRegion(dc);
  }
  DeleteDC(dc);
  return rgn;
}

// Builds the region of one record, in whole units, and hands it to the caller to delete. Null
// means the data is too short or unusable, or GDI failed; ListRegion ends its walk on it.
HRGN ShapeRegion(uint32_t type, uint32_t size, const uint8_t* data) {
  if (type == kEllipse) {
    if (size < kEllipseMin) return nullptr;
    int32_t v[8];
    std::memcpy(v, data, sizeof(v));
    // The bottom is the first later y that differs from the first point's y. For the corners 0,0
    // 1000,0 1000,500 0,500 the value v[3] equals v[1], so v[5] = 500 is taken. If all four are
    // equal the bottom equals the top and the ellipse has no height.
    int32_t bottom = v[7];
    for (int i : {3, 5, 7}) {
      if (v[i] != v[1]) {
        bottom = v[i];
        break;
      }
    }
    // Left and top come from the first point and the right edge from the second, so the second
    // point must lie on the right side. The example above gives 0, 0, 100, 50.
    return CreateEllipticRgn(v[0] / 10, v[1] / 10, v[2] / 10, bottom / 10);
  }
  if (size < kPointListMin) return nullptr;
  PointList list;
  // Copied out rather than read through a cast pointer, because the list is plain bytes and need
  // not be aligned for a pointer.
  std::memcpy(&list, data, sizeof(list));
  // The record's size says nothing about how many points lie behind the address, so the count is
  // limited on its own, to 1,048,576, before the points are copied.
  if (list.points == nullptr || list.count == 0 || list.count > 0x100000) return nullptr;
  if (type == kBezier) return BezierRegion(list);
  std::vector<POINT> pts(list.points, list.points + list.count);
  for (POINT& p : pts) {
    p.x /= 10;
    p.y /= 10;
  }
  return CreatePolygonRgn(pts.data(), static_cast<int>(pts.size()), WINDING);
}

// The union of the list's shapes; null when the first record is no shape. A record shorter
// than its shape needs ends the list there.
HRGN ListRegion(const uint8_t* list) {
  if (list == nullptr) return nullptr;
  HRGN all = nullptr;
  for (int n = 0; n < kMaxRecords; ++n) {
    uint32_t type, size;
    std::memcpy(&type, list, 4);
    std::memcpy(&size, list + 4, 4);
    // An unknown type is the normal end of a list, for example a closing record of type 0. What
    // was collected before it is still returned.
    if (type != kPolygon && type != kEllipse && type != kBezier) break;
    HRGN one = ShapeRegion(type, size, list + 8);
    if (one == nullptr) break;
    // The first region becomes the accumulator. Later ones are merged into it and deleted, so
    // exactly one region is left for the caller to free.
    if (all == nullptr) {
      all = one;
    } else {
      CombineRgn(all, all, one, RGN_OR);
      DeleteObject(one);
    }
    // Skips the 8-byte header and the data, with the size rounded down to a multiple of 4: a size
    // of 34 moves the pointer by 8 + 32 = 40 bytes.
    list += 8 + (size & ~3u);
  }
  return all;
}

// The parts of a strip inside the region: 0 none, 1 one piece, 2 more; box gets the bounds.
int StripPieces(HRGN shape, const RECT& strip, RECT* box) {
  HRGN r = CreateRectRgnIndirect(&strip);
  // The strip's region is both source and target. SIMPLEREGION means the overlap is a single
  // rectangle, so a curved or slanted overlap counts as more pieces. An empty overlap and a GDI
  // error both give 0 and leave the box unwritten.
  const int kind = CombineRgn(r, r, shape, RGN_AND);
  int pieces = 0;
  if (kind == SIMPLEREGION) pieces = 1;
  else if (kind == COMPLEXREGION) pieces = 2;
  if (pieces > 0) GetRgnBox(r, box);
  DeleteObject(r);
  return pieces;
}

// Values for selectors 0 to 6, filled together on the first successful request and not refreshed
// afterwards, so a later change of display mode does not show in them.
struct DisplayMetrics {
  bool measured = false;
  int values[7] = {};
};

}  // namespace

extern "C" {

// Returns 1 with the geometry filled, or 0 with the output untouched when an argument is null or
// the block can't be allocated or locked.
int32_t VXMAPI RGN_GetFillGeometry(const int32_t* rect, const misc::FillSpec* spec,
                                   FillGeometry* out) {
  if (rect == nullptr || spec == nullptr || out == nullptr) return 0;
  // Movable memory gives a handle, not an address, so it must be locked before the stop block can
  // be written.
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, misc::kStopBlockBytes);
  if (block == nullptr) return 0;
  auto* bytes = static_cast<uint8_t*>(GlobalLock(block));
  if (bytes == nullptr) {
    GlobalFree(block);
    return 0;
  }
  misc::FillStopBlock(*spec, bytes);
  misc::ComputeFillGeometry(rect[0], rect[1], rect[2], rect[3], *spec, &out->points);
  out->zero[0] = out->zero[1] = out->zero[2] = 0;
  out->stops = block;  // returned locked; the caller unlocks and frees it
  return 1;
}

// Gives 0 when the list yields no region, 1 for a point inside and 2 for one outside. The point is
// in tenths like the shapes: 500,250 is tested as 50,25.
int32_t VXMAPI RGN_HitTest(int32_t x, int32_t y, const uint8_t* list) {
  HRGN rgn = ListRegion(list);
  if (rgn == nullptr) return 0;
  const BOOL inside = PtInRegion(rgn, x / 10, y / 10);
  DeleteObject(rgn);
  return inside ? 1 : 2;
}

// Fits text-like rectangles to the shapes and returns how many were written. The low word of mode
// picks the method: 0 the shape's bounds within the rectangle, 1 the areas on both sides of it, 2
// the stretch where the shape covers both edges and the middle. A high word of 2 makes it work
// from top to bottom. The block goes back through RGN_FreeBlock.
int32_t VXMAPI RGN_FitRect(int32_t** out, const int32_t* rect, const uint8_t* list,
                           uint32_t mode) {
  if (out == nullptr) return 0;
  *out = nullptr;
  if (rect == nullptr) return 0;
  HRGN shape = ListRegion(list);
  if (shape == nullptr) return 0;
  // Mode 0x20001, for example, is method 1 run vertically: the areas above and below the shape.
  const bool vertical = (mode >> 16) == 2;
  const LONG l = rect[0] / 10, t = rect[1] / 10, r = rect[2] / 10, b = rect[3] / 10;
  RECT result[2] = {};
  int count = 0;
  switch (mode & 0xFFFF) {
    case 0:
    case 1: {
      const RECT whole = {l, t, r, b};
      RECT box;
      if (StripPieces(shape, whole, &box) == 0) break;
      if ((mode & 0xFFFF) == 0) {
        result[0] = box;
        count = 1;
        break;
      }
      // Each side area stops one unit short of the shape's bounds. With a rectangle from 0 to 300
      // and a shape from 100 to 200, the first ends at 99 and the second starts at 201.
      if (vertical) {
        result[0] = {l, t, r, box.top - 1};
        result[1] = {l, box.bottom + 1, r, b};
      } else {
        result[0] = {l, t, box.left - 1, b};
        result[1] = {box.right + 1, t, r, b};
      }
      // A shape that reaches an edge inverts that side: with l = 20 and box.left = 20 the first
      // area would end at 19. One inverted side drops both. An area of zero width is not inverted
      // and is still returned.
      const bool inverted = result[0].right < result[0].left || result[0].bottom < result[0].top ||
                            result[1].right < result[1].left || result[1].bottom < result[1].top;
      count = inverted ? 0 : 2;
      break;
    }
    case 2: {
      // One-unit strips along the two long edges and through the middle sample where the shape
      // covers the rectangle. For a horizontal fit of 50 units in height starting at 0 they are
      // rows 0, 49 and 25.
      RECT strips[3];
      if (vertical) {
        const LONG c = (l + r) / 2;
        strips[0] = {l, t, l + 1, b};
        strips[1] = {r - 1, t, r, b};
        strips[2] = {c, t, c + 1, b};
      } else {
        const LONG c = (t + b) / 2;
        strips[0] = {l, t, r, t + 1};
        strips[1] = {l, b - 1, r, b};
        strips[2] = {l, c, r, c + 1};
      }
      RECT boxes[3];
      int pieces[3];
      bool empty = false, split = false;
      for (int i = 0; i < 3; ++i) {
        pieces[i] = StripPieces(shape, strips[i], &boxes[i]);
        empty = empty || pieces[i] == 0;
        split = split || pieces[i] > 1;
      }
      // If one strip misses the shape, no stretch can cover all three, and the call returns 0.
      if (empty) break;
      if (split) {
        // Search the edge strips again from the start side, then from the end side, in steps
        // of 10 units, until both are in one piece.
        RECT found[2][2];
        // The shorter of the two edge runs found from each side; -1 means that side found none.
        LONG length[2] = {-1, -1};
        for (int side = 0; side < 2; ++side) {
          for (LONG step = 0;; step += 10) {
            RECT a = strips[0], c = strips[1];
            if (vertical) {
              if (side == 0) a.top = c.top = t + step; else a.bottom = c.bottom = b - step;
            } else {
              if (side == 0) a.left = c.left = l + step; else a.right = c.right = r - step;
            }
            // The strips shrink with each step, so this ends the search once nothing is left of
            // them. A strip that has missed the shape would miss it when shorter too, hence the
            // early break below.
            if ((vertical ? a.bottom <= a.top : a.right <= a.left)) break;
            RECT ba, bc;
            const int pa = StripPieces(shape, a, &ba), pc = StripPieces(shape, c, &bc);
            if (pa == 0 || pc == 0) break;
            if (pa == 1 && pc == 1) {
              found[side][0] = ba;
              found[side][1] = bc;
              length[side] = vertical ? std::min(ba.bottom - ba.top, bc.bottom - bc.top)
                                      : std::min(ba.right - ba.left, bc.right - bc.left);
              break;
            }
          }
        }
        // The start side is preferred. The end side wins if it alone succeeded, if its run is
        // longer, or, in a horizontal fit, if the start side's two runs end at different places.
        int pick = -1;
        if (length[0] >= 0) pick = 0;
        if (length[1] >= 0) {
          const bool uneven = !vertical && length[0] >= 0 && found[0][0].right != found[0][1].right;
          if (pick < 0 || length[1] > length[0] || uneven) pick = 1;
        }
        if (pick < 0) break;
        boxes[0] = found[pick][0];
        boxes[1] = found[pick][1];
        // The middle strip was not searched again. Repeating the first edge's box keeps it from
        // adding a limit of its own below.
        boxes[2] = found[pick][0];
      }
      RECT out_rect;
      // The stretch common to the three runs: the latest start and the earliest end. Runs of
      // 10-90, 20-80 and 0-100 give 20-80. Runs that do not overlap give no result.
      if (vertical) {
        out_rect = {l, std::max({boxes[0].top, boxes[1].top, boxes[2].top}), r,
                    std::min({boxes[0].bottom, boxes[1].bottom, boxes[2].bottom})};
        if (out_rect.bottom <= out_rect.top) break;
      } else {
        out_rect = {std::max({boxes[0].left, boxes[1].left, boxes[2].left}), t,
                    std::min({boxes[0].right, boxes[1].right, boxes[2].right}), b};
        if (out_rect.right <= out_rect.left) break;
      }
      result[0] = out_rect;
      count = 1;
      break;
    }
    default:
      break;
  }
  // Each case leaves by break rather than return so that the region is deleted here.
  DeleteObject(shape);
  if (count == 0) return 0;
  // Room for three rectangles of 16 bytes, zeroed, though at most two are written. GMEM_FIXED
  // makes the handle the address itself, so the caller can read it directly and GlobalFree accepts
  // it.
  auto* block = static_cast<int32_t*>(GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, 48));
  if (block == nullptr) return 0;
  for (int i = 0; i < count; ++i) {
    // Back to tenths. The last digit was lost on the way in, so a limit of 1995 comes back as
    // 1990.
    block[4 * i] = result[i].left * 10;
    block[4 * i + 1] = result[i].top * 10;
    block[4 * i + 2] = result[i].right * 10;
    block[4 * i + 3] = result[i].bottom * 10;
  }
  *out = block;
  return count;
}

// Clears the caller's pointer after freeing, so a second call with the same variable does nothing.
void VXMAPI RGN_FreeBlock(int32_t** block) {
  if (block == nullptr || *block == nullptr) return;
  GlobalFree(*block);
  *block = nullptr;
}

// Selectors 0 to 6 come from the cache, 7 and 8 are read afresh on each call, 9 is a system
// colour, and higher ones give 0.
int32_t VXMAPI SYS_GetDisplayMetric(uint16_t selector) {
  static DisplayMetrics cache;
  if (selector == 9) return static_cast<int32_t>(GetSysColor(COLOR_BTNSHADOW));
  if (selector == 7 || selector == 8) {
    HDC dc = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
    if (dc == nullptr) return 0;
    const int v = GetDeviceCaps(dc, selector == 7 ? LOGPIXELSX : LOGPIXELSY);
    DeleteDC(dc);
    return v;
  }
  // Also keeps the index into the seven cached values within range.
  if (selector > 6) return 0;
  if (!cache.measured) {
    HDC dc = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
    // The cache stays unmeasured after this failure, so the next call tries again.
    if (dc == nullptr) return 0;
    cache.values[0] = GetDeviceCaps(dc, HORZSIZE);
    cache.values[1] = GetDeviceCaps(dc, VERTSIZE);
    cache.values[2] = GetDeviceCaps(dc, HORZRES);
    cache.values[3] = GetDeviceCaps(dc, VERTRES);
    cache.values[4] = GetDeviceCaps(dc, BITSPIXEL) * GetDeviceCaps(dc, PLANES);
    HGDIOBJ stock = GetStockObject(DEFAULT_GUI_FONT);
    if (stock == nullptr) stock = GetStockObject(SYSTEM_FONT);
    LOGFONTA lf;
    HFONT font = nullptr;
    // GetObject returns the number of bytes it stored, so a full LOGFONT is required before a font
    // is made from it.
    if (stock != nullptr && GetObjectA(stock, sizeof(lf), &lf) == sizeof(lf)) font = CreateFontIndirectA(&lf);
    if (font != nullptr) {
      HGDIOBJ old = SelectObject(dc, font);
      TEXTMETRICA tm;
      SIZE size;
      static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
      GetTextMetricsA(dc, &tm);
      GetTextExtentPoint32A(dc, kLetters, 52, &size);
      // The mean width of the 52 letters, rounded to nearest by adding half of 52: an extent of
      // 400 gives 426 / 52 = 8, where plain division would give 7.
      cache.values[5] = (size.cx + 26) / 52;
      cache.values[6] = tm.tmHeight + tm.tmExternalLeading;
      // The old font goes back first, because a font still selected into a DC must not be deleted.
      SelectObject(dc, old);
      DeleteObject(font);
    } else {
      // Without a font the dialog base units stand in: the low word is the average character width
      // and the high word the height.
      const LONG units = GetDialogBaseUnits();
      cache.values[5] = LOWORD(units);
      cache.values[6] = HIWORD(units);
    }
    DeleteDC(dc);
    cache.measured = true;
  }
  return cache.values[selector];
}

}  // extern "C"
