// Coordinate layout of a text context: the caller's units, frames, scale ratios, a quarter-turn
// rotation with mirroring and an offset, composed into three affine matrices.
//
// Matrices are six doubles (m0..m5) for x' = m0·x + m1·y + m2, y' = m3·x + m4·y + m5; every
// user of a matrix here, the point-transform export included, reads them that way.
#pragma once

#include <cstdint>

#include "lib/text/txi_records.h"

namespace ovra::text {

struct Matrix {
  double m[6];
};
Matrix IdentityMatrix();
// a·b: b first, then a.
Matrix Compose(const Matrix& a, const Matrix& b);

// Fixed-point value: fraction word (units of 2^-32) and signed integer word.
double FixedToDouble(uint32_t fraction, int32_t whole);
void DoubleToFixed(double value, uint32_t* fraction, int32_t* whole);
// To the nearest integer, halves away from zero.
int32_t RoundHalfAway(double v);

// Layout kinds of the last configuration.
constexpr uint32_t kLayoutKindLayoutFrame = 2;
constexpr uint32_t kLayoutKindDeviceFrame = 4;
constexpr uint32_t kLayoutKindUnits = 0x10;
constexpr uint32_t kLayoutKindRatios = 0x20;
constexpr uint32_t kLayoutKindRotation = 64;
constexpr uint32_t kLayoutKindOffset = 128;
constexpr uint32_t kLayoutKindMatrix = 0x80000000;

// Layout flags.
constexpr uint32_t kLfResolutionsDiffer = 0x80000;
constexpr uint32_t kLfDeviceUnits = 0x100000;
constexpr uint32_t kLfOffset = 0x400000;
constexpr uint32_t kLfRotation = 0x800000;
constexpr uint32_t kLfMatrix = 0x1000000;
constexpr uint32_t kLfRatios = 0x2000000;
constexpr uint32_t kLfAnisotropic = 0x4000000;
constexpr uint32_t kLfUnits = 0x8000000;

struct LayoutBlock {
  int32_t layoutUnits[8];  // x denominator, x numerator, y denominator, y numerator, kind
  int32_t deviceUnits[8];  // x resolution, x divisor, y resolution, y divisor, kind
  uint32_t kind;
  int32_t layoutFrame[4];
  int32_t deviceFrame[4];
  uint32_t matrixIn[12];  // as passed in: (fraction, integer) × 6
  int32_t ratios[4];      // x numerator, x denominator, y numerator, y denominator
  int32_t offset[2];
  int32_t rotation;
  int32_t angle2;
  uint32_t matrixComposed[12];
  uint32_t flags;
  Matrix position;
  Matrix size;
  Matrix rotationMatrix;
  int32_t anisoExtents[4];  // viewport x, y, window x, y
};

// What the composition asks of the context's DC.
class MappingSink {
 public:
  virtual ~MappingSink() = default;
  // MM_ANISOTROPIC with these extents; false when the DC refuses them.
  virtual bool SetAnisotropic(int32_t viewportX, int32_t viewportY, int32_t windowX,
                              int32_t windowY) = 0;
  virtual void SetTextMapping() = 0;
};

// Device units 1/1, identity matrix as passed in, everything else zero.
void InitLayoutBlock(LayoutBlock* block);
void Recompose(LayoutBlock* block, MappingSink* sink);

// The setters (#90-#97): store, note the kind and flag, recompose.
void SetLayoutUnits(LayoutBlock* b, const int32_t units[8], MappingSink* sink);
void SetDeviceUnits(LayoutBlock* b, const int32_t units[8], MappingSink* sink);
void SetLayoutFrame(LayoutBlock* b, const int32_t frame[4], MappingSink* sink);
void SetDeviceFrame(LayoutBlock* b, const int32_t frame[4], MappingSink* sink);
void SetLayoutMatrix(LayoutBlock* b, const uint32_t matrix[12], MappingSink* sink);
void SetLayoutScale(LayoutBlock* b, const int32_t ratios[4], MappingSink* sink);
void SetLayoutRotation(LayoutBlock* b, int32_t angle, int32_t angle2, int32_t previous[2],
                       MappingSink* sink);
void SetLayoutOffset(LayoutBlock* b, int32_t x, int32_t y, int32_t previous[2],
                     MappingSink* sink);
// Everything a layout description carries, in the order TXISetLayout applies it.
void ApplyLayoutDesc(LayoutBlock* b, const TXILAYOUTDESC* desc, MappingSink* sink);

// A point through a matrix, rounded halves away from zero.
void TransformPoint(const Matrix& m, int32_t* x, int32_t* y);
// Arrays of x and y values (either may be null: 0 is used and its output skipped).
void TransformArrays(const Matrix& m, int32_t* xs, int32_t* ys, int count);

// TXITransformPoints: points (x, y pairs) through the configured layout.
void TransformLayoutPoints(const LayoutBlock& b, int32_t* points, int count);

}  // namespace ovra::text
