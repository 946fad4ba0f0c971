#include "lib/misc/gdi_geom.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace misc {
namespace {

int32_t RoundHalfAway(double v) { return static_cast<int32_t>(v < 0 ? -std::floor(-v + 0.5) : std::floor(v + 0.5)); }

}  // namespace

void ComputeFillGeometry(int32_t l, int32_t t, int32_t r, int32_t b, const FillSpec& spec,
                         FillPoints* out) {
  std::memset(out, 0, sizeof(*out));
  const int32_t cx = l + (spec.centre_x * std::abs(r - l) + 50) / 100;
  const int32_t cy = t + (spec.centre_y * std::abs(b - t) + 50) / 100;
  const int32_t nx = spec.centre_x > 50 ? l : r;
  const int32_t ny = spec.centre_y > 50 ? t : b;
  int16_t angle = spec.angle;
  if (spec.kind == 2) angle = static_cast<int16_t>(angle + 315);
  const int a = (360 - (angle % 360)) % 360;
  const double rad = a * 0.017453292519943278;
  const double sn = std::sin(rad);
  const double cs = std::cos(rad);
  auto set = [out](int i, int32_t x, int32_t y) {
    out->p[i][0] = x;
    out->p[i][1] = y;
  };
  out->cx = cx;
  out->cy = cy;
  switch (spec.kind) {
    case 0: {
      if (a % 90 == 0) {
        if (a % 180 == 0) set(0, nx, cy); else set(0, cx, ny);
      } else {
        const int32_t tt = a % 180 < 90 ? t : b;
        const int32_t bb = a % 180 < 90 ? b : t;
        const double d = std::max(std::abs(l - cx) * std::fabs(cs) + std::abs(tt - cy) * std::fabs(sn),
                                  std::abs(r - cx) * std::fabs(cs) + std::abs(bb - cy) * std::fabs(sn));
        set(0, cx + RoundHalfAway(d * cs), cy + RoundHalfAway(d * sn));
      }
      out->kind = 1;
      set(1, l, t);
      set(2, r, b);
      break;
    }
    case 2: {
      double u = std::fabs(sn), v = std::fabs(cs);
      if ((a / 90) % 2 == 1) std::swap(u, v);
      const double dl = std::abs(l - cx), dr = std::abs(r - cx), dt = std::abs(t - cy),
                   db = std::abs(b - cy);
      const double e1 = std::fabs(dt * v - dl * u) + dl * v + dt * u;
      const double e2 = std::fabs(db * v - dr * u) + dr * v + db * u;
      const double e3 = std::fabs(db * u - dl * v) + dl * u + db * v;
      const double e4 = std::fabs(dt * u - dr * v) + dr * u + dt * v;
      const double z = std::max(std::max(e1, e2), std::max(e3, e4));
      const int32_t x = RoundHalfAway(z * cs), y = RoundHalfAway(z * sn);
      out->kind = 2;
      set(0, cx, cy);
      set(1, cx + x, cy + y);
      set(2, cx + y, cy - x);
      set(3, cx - y, cy + x);
      break;
    }
    case 1: {
      const int32_t d = std::min(std::abs(nx - cx), std::abs(ny - cy));
      const int32_t gx = cx >= 0 ? -d : d;
      const int32_t gy = cy >= 0 ? -d : d;
      out->kind = 3;
      set(0, cx, cy);
      set(1, cx + gx, cy + gy);
      set(2, cx + gx, cy - gy);
      set(3, cx - gx, cy + gy);
      break;
    }
    case 3:
    case 4:
      out->kind = spec.kind == 3 ? 3 : 2;
      set(0, cx, cy);
      set(1, nx, ny);
      set(2, nx, 2 * cy - ny);
      set(3, 2 * cx - nx, ny);
      break;
    default:
      out->kind = 1;
      set(0, nx, cy);
      set(1, l, t);
      set(2, r, b);
      break;
  }
}

void FillStopBlock(const FillSpec& spec, uint8_t* block) {
  std::memset(block, 0, kStopBlockBytes);
  const int32_t count = std::clamp<int32_t>(spec.stop_count, 0, kMaxFillStops);
  std::memcpy(block, &count, 4);
  for (int32_t i = 0; i < count; ++i) {
    const int32_t pos = spec.stops[i].position;
    const int32_t value = spec.stops[i].value;
    std::memcpy(block + 4 + 8 * i, &pos, 4);
    std::memcpy(block + 8 + 8 * i, &value, 4);
  }
}

}  // namespace misc

extern "C" {

uint32_t VXMAPI SYS_CodeToColor(uint32_t code) {
  return ((code & 2) ? 0x0000FFu : 0) | ((code & 4) ? 0x00FF00u : 0) | ((code & 1) ? 0xFF0000u : 0);
}

uint16_t VXMAPI SYS_ColorToCode(uint32_t color) {
  const int red = (color & 0xFF) >> 4;
  const int green = ((color >> 8) & 0xFF) >> 4;
  const int blue = ((color >> 16) & 0xFF) >> 4;
  const int mx = std::max(red, std::max(green, blue));
  const int mn = std::min(red, std::min(green, blue));
  if (mx < 4) return 0;
  const int s = (15 * (mx - mn) + mx / 2) / mx;
  if (s < 4) return 7;
  int base, d;
  if (red == mx) {
    base = 0;
    d = green - blue;
  } else if (green == mx) {
    base = 30;
    d = blue - red;
  } else {
    base = 60;
    d = red - green;
  }
  const int h = base + (15 * d + (mx - mn) / 2) / (mx - mn);
  if (h < -7) return 3;
  if (h < 8) return 2;
  if (h < 23) return 6;
  if (h < 38) return 4;
  if (h < 53) return 5;
  if (h < 68) return 1;
  return 3;
}

uint32_t VXMAPI SYS_BlendColor(uint32_t a, uint32_t b, int32_t percent) {
  // A percentage outside 0 to 100 would carry a component into its neighbour.
  const uint32_t p = static_cast<uint32_t>(std::clamp<int32_t>(percent, 0, 100));
  uint32_t out = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    const uint32_t ca = (a >> shift) & 0xFF, cb = (b >> shift) & 0xFF;
    out |= ((ca * p + cb * (100 - p)) / 100) << shift;
  }
  return out;
}

}  // extern "C"
