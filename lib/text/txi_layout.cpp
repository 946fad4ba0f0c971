/*
 * Turns a caller's units, ratios, matrix, rotation and offset into three affine matrices held in a
 * LayoutBlock. Each setter stores its values, updates kind and flags and calls Recompose, which
 * rebuilds the matrices from the stored fields instead of adding to the old ones. The flags gather
 * over successive setters and steer Recompose, while kind steers TransformLayoutPoints, which
 * works from the stored fields and not from the matrices. The setters dereference their block, so
 * InitLayoutBlock has to fill it first; a null sink just leaves out the mapping calls.
 */
#include "lib/text/txi_layout.h"

#include <cmath>
#include <cstring>

namespace ovra::text {

namespace {

// Pi / 1800, for angles in tenths of a degree: 900 becomes pi / 2.
constexpr double kTenthToRadian = 0.0017453292519444444;

Matrix Diagonal(double sx, double sy) { return Matrix{{sx, 0, 0, 0, sy, 0}}; }

Matrix Translation(double x, double y) { return Matrix{{1, 0, x, 0, 1, y}}; }

// A zero denominator gives 1, so the zeroed ratios of a fresh block leave coordinates unscaled.
double Ratio(int32_t num, int32_t den) { return den == 0 ? 1.0 : double(num) / double(den); }

// A quotient of two results converts between kinds: from 2 to 3 it is 25.4 / 10 = 2.54.
double UnitToMillimetre(int32_t kind) {
  switch (kind) {
    case 2: return 25.4;
    case 3: return 10.0;
    default: return 1.0;
  }
}

Matrix FixedMatrix(const uint32_t v[12]) {
  Matrix m;
  for (int i = 0; i < 6; ++i) m.m[i] = FixedToDouble(v[2 * i], static_cast<int32_t>(v[2 * i + 1]));
  return m;
}

}  // namespace

Matrix IdentityMatrix() { return Matrix{{1, 0, 0, 0, 1, 0}}; }

// The offset of b passes through the linear part of a: scaling by 2 after a shift of 3 in x gives
// m2 = 2 * 3 = 6. Swapping the arguments would leave it at 3.
Matrix Compose(const Matrix& a, const Matrix& b) {
  const double* A = a.m;
  const double* B = b.m;
  return Matrix{{A[0] * B[0] + A[1] * B[3], A[0] * B[1] + A[1] * B[4],
                 A[0] * B[2] + A[1] * B[5] + A[2], A[3] * B[0] + A[4] * B[3],
                 A[3] * B[1] + A[4] * B[4], A[3] * B[2] + A[4] * B[5] + A[5]}};
}

double FixedToDouble(uint32_t fraction, int32_t whole) {
  return double(whole) + double(fraction) / 4294967296.0;
}

// Rounding down keeps the fraction non-negative, as its unsigned word needs: -1.25 is stored as
// whole -2 and fraction 0.75 * 2^32, which FixedToDouble adds back to -1.25.
void DoubleToFixed(double value, uint32_t* fraction, int32_t* whole) {
  double f = std::floor(value);
  *whole = static_cast<int32_t>(f);
  *fraction = static_cast<uint32_t>((value - f) * 4294967296.0);
}

// Negative values are rounded by magnitude, so -2.5 gives -3, mirroring 2.5 to 3; floor(v + 0.5)
// alone would give -2.
int32_t RoundHalfAway(double v) {
  return static_cast<int32_t>(v < 0 ? -std::floor(-v + 0.5) : std::floor(v + 0.5));
}

void InitLayoutBlock(LayoutBlock* b) {
  std::memset(b, 0, sizeof *b);
  b->deviceUnits[0] = b->deviceUnits[1] = b->deviceUnits[2] = b->deviceUnits[3] = 1;
  // Entries come in (fraction, integer) pairs, so the ones at indexes 1 and 9 are m0 and m4 of the
  // identity.
  uint32_t one[12] = {0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0};
  std::memcpy(b->matrixIn, one, sizeof one);
  b->position = b->size = b->rotationMatrix = IdentityMatrix();
}

// Each step is composed in front of p, so a point meets ratios, matrix, units, rotation and offset
// in that order. Steps whose flag is unset are left out.
void Recompose(LayoutBlock* b, MappingSink* sink) {
  if (!b) return;
  Matrix p = IdentityMatrix();
  if (b->flags & kLfRatios) {
    p = Compose(Diagonal(Ratio(b->ratios[0], b->ratios[1]), Ratio(b->ratios[2], b->ratios[3])), p);
  }
  if (b->flags & kLfMatrix) p = Compose(FixedMatrix(b->matrixComposed), p);
  if (b->flags & kLfUnits) {
    const int32_t* lu = b->layoutUnits;
    const int32_t* du = b->deviceUnits;
    int32_t k = lu[4], t = du[4];
    double sx = 1, sy = 1;
    if (k == 1) {
      if (lu[0] != 0 && lu[2] != 0) {
        sx = double(lu[1]) / lu[0];
        sy = double(lu[3]) / lu[2];
      }
    } else if (k >= 2 && k <= 4) {
      int32_t rx = du[0], dx = du[1], ry = du[2], dy = du[3];
      bool usable = lu[0] != 0 && lu[2] != 0 && dx != 0 && dy != 0;
      if (usable) {
        sx = rx / dx;
        sy = ry / dy;
      }
      bool aniso = false;
      // When the axes differ by more than a tenth, the DC takes over part of the scaling. With
      // resolutions 600/2 and 600/1 and layout ratios of 1, ext is 1 and the window is 2 by 1:
      // both coordinate factors become 600, and the DC halves x to reach its 300. If the sink
      // refuses, the plain factors below apply.
      if (usable && (sy < 0.9 * sx || sy > 1.1 * sx) && sink) {
        int32_t ext = sx <= sy ? dy : dx;
        bool ok = sx <= sy ? sink->SetAnisotropic(dy, dy, dx, dy)
                           : sink->SetAnisotropic(dx, dx, dx, dy);
        if (ok) {
          b->anisoExtents[0] = b->anisoExtents[1] = ext;
          b->anisoExtents[2] = dx;
          b->anisoExtents[3] = dy;
          sx = double(lu[1]) / lu[0] * rx / ext;
          sy = double(lu[3]) / lu[2] * ry / ext;
          b->flags |= kLfAnisotropic;
          aniso = true;
        }
      }
      if (!aniso) {
        sx = usable ? double(lu[1]) / lu[0] * rx / dx : 1;
        sy = usable ? double(lu[3]) / lu[2] * ry / dy : 1;
        // Undoes an anisotropic mapping left by an earlier composition; otherwise the DC would
        // scale x or y a second time.
        b->flags &= ~kLfAnisotropic;
        if (sink) sink->SetTextMapping();
      }
      if (k != t && sx != 0 && sy != 0) {
        double to = UnitToMillimetre(k) / UnitToMillimetre(t);
        sx *= to;
        sy *= to;
      }
    }
    p = Compose(Diagonal(sx, sy), p);
  }
  // Taken before rotation and offset, so size carries scaling without direction or position.
  b->size = p;

  // The rotation matrix exchanges x and y of the scaled point (vertical device units); it is
  // defined whether or not a rotation is configured.
  const Matrix exchange{{0, 1, 0, 1, 0, 0}};
  Matrix r = Compose(exchange, p);
  if (b->flags & kLfRotation) {
    Matrix s;
    // Only the four quarter turns have a matrix; 90 takes (x, y) to (-y, x). Any other angle gives
    // zeros, which sends every point to the origin before the offset is applied.
    switch (b->rotation) {
      case 0: s = Matrix{{1, 0, 0, 0, 1, 0}}; break;
      case 90: s = Matrix{{0, -1, 0, 1, 0, 0}}; break;
      case 180: s = Matrix{{-1, 0, 0, 0, -1, 0}}; break;
      case 270: s = Matrix{{0, 1, 0, -1, 0, 0}}; break;
      default: s = Matrix{{0, 0, 0, 0, 0, 0}}; break;
    }
    // A second angle of 270 mirrors the page: the y coordinate turns over after the rotation.
    if (b->angle2 == 270) {
      s.m[3] = -s.m[3];
      s.m[4] = -s.m[4];
    }
    p = Compose(s, p);
  }
  // The offset is subtracted after the rotation, so it is in output coordinates and does not turn
  // with the page. The rotation matrix gets the same shift but not the configured rotation.
  if (b->flags & kLfOffset) {
    Matrix s = Translation(-double(b->offset[0]), -double(b->offset[1]));
    p = Compose(s, p);
    r = Compose(s, r);
  }
  b->position = p;
  b->rotationMatrix = r;
}

void SetLayoutUnits(LayoutBlock* b, const int32_t units[8], MappingSink* sink) {
  std::memcpy(b->layoutUnits, units, sizeof b->layoutUnits);
  // Units and ratios add their bit to kind, while the other setters replace it.
  // TransformLayoutPoints compares whole values, so setting units after a matrix takes it off its
  // matrix branch.
  b->kind |= kLayoutKindUnits;
  b->flags |= kLfUnits;
  Recompose(b, sink);
}

void SetDeviceUnits(LayoutBlock* b, const int32_t units[8], MappingSink* sink) {
  std::memcpy(b->deviceUnits, units, sizeof b->deviceUnits);
  b->kind |= kLayoutKindUnits;
  b->flags |= kLfUnits | kLfDeviceUnits;
  if (units[0] != units[2]) {
    b->flags |= kLfResolutionsDiffer;
  } else {
    b->flags &= ~kLfResolutionsDiffer;
  }
  Recompose(b, sink);
}

void SetLayoutFrame(LayoutBlock* b, const int32_t frame[4], MappingSink* sink) {
  std::memcpy(b->layoutFrame, frame, sizeof b->layoutFrame);
  b->kind = kLayoutKindLayoutFrame;
  b->flags |= kLfMatrix;
  Recompose(b, sink);
}

void SetDeviceFrame(LayoutBlock* b, const int32_t frame[4], MappingSink* sink) {
  std::memcpy(b->deviceFrame, frame, sizeof b->deviceFrame);
  b->kind = kLayoutKindDeviceFrame;
  b->flags |= kLfMatrix;
  Recompose(b, sink);
}

void SetLayoutMatrix(LayoutBlock* b, const uint32_t matrix[12], MappingSink* sink) {
  std::memcpy(b->matrixIn, matrix, sizeof b->matrixIn);
  b->kind = kLayoutKindMatrix;
  b->flags |= kLfMatrix;
  Recompose(b, sink);
}

void SetLayoutScale(LayoutBlock* b, const int32_t ratios[4], MappingSink* sink) {
  std::memcpy(b->ratios, ratios, sizeof b->ratios);
  b->kind |= kLayoutKindRatios;
  b->flags |= kLfRatios;
  Recompose(b, sink);
}

void SetLayoutRotation(LayoutBlock* b, int32_t angle, int32_t angle2, int32_t previous[2],
                       MappingSink* sink) {
  // The old pair must be saved before the fields are overwritten; a null previous skips this.
  if (previous) {
    previous[0] = b->rotation;
    previous[1] = b->angle2;
  }
  b->rotation = angle;
  b->angle2 = angle2;
  b->kind = kLayoutKindRotation;
  b->flags |= kLfRotation;
  Recompose(b, sink);
}

void SetLayoutOffset(LayoutBlock* b, int32_t x, int32_t y, int32_t previous[2],
                     MappingSink* sink) {
  if (previous) {
    previous[0] = b->offset[0];
    previous[1] = b->offset[1];
  }
  b->offset[0] = x;
  b->offset[1] = y;
  b->kind = kLayoutKindOffset;
  b->flags |= kLfOffset;
  Recompose(b, sink);
}

// The matrix comes last because it replaces kind, which selects the matrix branch of
// TransformLayoutPoints. It goes into both copies: matrixIn is read there, matrixComposed by
// Recompose. Every setter recomposes, so the sink can see calls for intermediate states.
void ApplyLayoutDesc(LayoutBlock* b, const TXILAYOUTDESC* d, MappingSink* sink) {
  int32_t prev[2];
  SetLayoutUnits(b, d->layoutUnits, sink);
  SetDeviceUnits(b, d->deviceUnits, sink);
  SetLayoutRotation(b, d->rotation, d->angle2, prev, sink);
  SetLayoutOffset(b, d->offsetX, d->offsetY, prev, sink);
  SetLayoutScale(b, d->ratios, sink);
  if (d->flags & 8) {
    std::memcpy(b->matrixIn, d->matrix, sizeof b->matrixIn);
    std::memcpy(b->matrixComposed, d->matrix, sizeof b->matrixComposed);
    b->kind = kLayoutKindMatrix;
    b->flags |= kLfMatrix;
    Recompose(b, sink);
  }
}

void TransformPoint(const Matrix& m, int32_t* x, int32_t* y) {
  // Both inputs are copied first, since *x is overwritten before y is computed.
  double px = *x, py = *y;
  *x = RoundHalfAway(m.m[0] * px + m.m[1] * py + m.m[2]);
  *y = RoundHalfAway(m.m[3] * px + m.m[4] * py + m.m[5]);
}

void TransformArrays(const Matrix& m, int32_t* xs, int32_t* ys, int count) {
  for (int i = 0; i < count; ++i) {
    int32_t x = xs ? xs[i] : 0, y = ys ? ys[i] : 0;
    TransformPoint(m, &x, &y);
    if (xs) xs[i] = x;
    if (ys) ys[i] = y;
  }
}

// Applies one branch chosen by kind, then ratios, units and offset. The configured rotation is not
// applied here.
void TransformLayoutPoints(const LayoutBlock& b, int32_t* points, int count) {
  double sx = Ratio(b.ratios[0], b.ratios[1]);
  double sy = Ratio(b.ratios[2], b.ratios[3]);
  const int32_t* lu = b.layoutUnits;
  const int32_t* du = b.deviceUnits;
  double c = 1, s = 0;
  // Whole turns skip the trigonometry and keep c = 1 and s = 0 exact.
  if (b.kind == kLayoutKindDeviceFrame && b.deviceFrame[0] % 3600 != 0) {
    double a = b.deviceFrame[0] * kTenthToRadian;
    c = std::cos(a);
    s = std::sin(a);
  }
  for (int i = 0; i < count; ++i) {
    double x = points[2 * i], y = points[2 * i + 1];
    double xp, yp;
    if (b.kind == kLayoutKindMatrix) {
      Matrix m = FixedMatrix(b.matrixIn);
      xp = sx * (m.m[0] * x + m.m[1] * y + m.m[2]);
      yp = sy * (m.m[3] * x + m.m[4] * y + m.m[5]);
    } else if (b.kind == kLayoutKindLayoutFrame) {
      // The unsigned cast keeps a set top bit from counting as a sign: fraction word 0x80000000
      // with integer 1 is 1.5.
      double p = FixedToDouble(static_cast<uint32_t>(b.layoutFrame[0]), b.layoutFrame[1]);
      double q = FixedToDouble(static_cast<uint32_t>(b.layoutFrame[2]), b.layoutFrame[3]);
      xp = p * sx * x;
      yp = q * sy * y;
    } else if (b.kind == kLayoutKindDeviceFrame) {
      // The turned point is rounded before scaling. At 900 tenths, (10, 0) becomes (0, -10), which
      // the ratios then multiply.
      xp = sx * RoundHalfAway(x * c + y * s);
      yp = sy * RoundHalfAway(y * c - x * s);
    } else {
      xp = sx * x;
      yp = sy * y;
    }
    {
      if (lu[4] == 1) {
        if (lu[0] != 0 && lu[2] != 0) {
          xp *= lu[1] / lu[0];
          yp *= lu[3] / lu[2];
        }
      } else if (lu[4] >= 2 && lu[4] <= 4) {
        // The divisors are multiplied as doubles, avoiding 32-bit overflow. With layout ratio 1/10
        // and resolution 600/1, x = 10 gives 10 * 600 / 10 * 1 = 600; a zero divisor puts the
        // coordinate at 0.
        double px = double(lu[0]) * du[1], py = double(lu[2]) * du[3];
        xp = px == 0 ? 0 : xp * du[0] / px * lu[1];
        yp = py == 0 ? 0 : yp * lu[3] / py * du[2];
        if (lu[4] != du[4] && xp != 0 && yp != 0) {
          double to = UnitToMillimetre(lu[4]);
          double back = (du[4] >= 2 && du[4] <= 4) ? UnitToMillimetre(du[4]) : 1.0;
          xp = xp * to / back;
          yp = yp * to / back;
        }
      }
    }
    // The offset is a whole number taken off after rounding, so it cannot alter how a half rounds.
    points[2 * i] = RoundHalfAway(xp) - b.offset[0];
    points[2 * i + 1] = RoundHalfAway(yp) - b.offset[1];
  }
}

}  // namespace ovra::text
