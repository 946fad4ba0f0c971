// The math family. Intermediate values are long double, the x87 unit's extended precision on
// both builds (x86 and x86-64 with GCC and MinGW), which the rounding corrections rely on.
#include <cmath>
#include <cstdint>
#include <cstring>

#include "lib/misc/vxmisc_api.h"

static_assert(sizeof(long double) >= 10, "the math family needs the x87 extended format");

namespace {

using ld = long double;

uint64_t Bits(double x) {
  uint64_t b;
  std::memcpy(&b, &x, 8);
  return b;
}
double FromBits(uint64_t b) {
  double x;
  std::memcpy(&x, &b, 8);
  return x;
}

// Class codes ordered NaN < -inf < negative < zero/denormal < positive < +inf.
int ClassOf(double x) {
  uint64_t b = Bits(x);
  unsigned e = static_cast<unsigned>(b >> 52) & 0x7FF;
  bool s = b >> 63;
  uint64_t m = b & ((uint64_t{1} << 52) - 1);
  if (e == 0) return 8;
  if (e < 2047) return s ? 4 : 16;
  if (m) return 1;
  return s ? 2 : 32;
}

// The one-unit neighbours by the 64-bit image, used only when the class stays the same.
double Up(double x) {
  double n = FromBits(Bits(x) + 1);
  return ClassOf(n) == ClassOf(x) ? n : x;
}
double Down(double x) {
  double n = FromBits(Bits(x) - 1);
  return ClassOf(n) == ClassOf(x) ? n : x;
}

constexpr ld kPi = 3.14159265358979323846264338327950288L;
constexpr double kT = 0.000740095979741405;

ld Pow10L(int n) {
  if (n == 0) return 1;
  unsigned m = n < 0 ? 0u - static_cast<unsigned>(n) : static_cast<unsigned>(n);
  if (m > 4932) return n > 0 ? HUGE_VALL : 0;
  static const ld kSmall[8] = {1, 1e1L, 1e2L, 1e3L, 1e4L, 1e5L, 1e6L, 1e7L};
  static const ld kBig[10] = {1e8L,   1e16L,  1e32L,   1e64L,   1e128L,
                              1e256L, 1e512L, 1e1024L, 1e2048L, 1e4096L};
  ld r = kSmall[m & 7];
  for (int bit = 3; bit <= 12; ++bit)
    if (m & (1u << bit)) r *= kBig[bit - 3];
  return n < 0 ? 1 / r : r;
}

ld ArcTanL(ld x) {
  int side = 0;
  ld y = x;
  if (x > 1) {
    y = 1 / x;
    side = 1;
  } else if (x < -1) {
    y = 1 / x;
    side = -1;
  }
  ld b = 0;
  for (int k = 24; k >= 1; --k) b = static_cast<ld>(k) * k * y * y / ((2 * k + 1) + b);
  ld t = y / (1 + b);
  if (side > 0) return kPi / 2 - t;
  if (side < 0) return -kPi / 2 - t;
  return t;
}

double WithSign(ld r, double x) { return static_cast<double>(std::signbit(x) ? -r : r); }

}  // namespace

extern "C" {

double VXMAPI MTH_Sin(double x) { return std::sin(x); }
double VXMAPI MTH_Cos(double x) { return std::cos(x); }
double VXMAPI MTH_Tan(double x) { return std::tan(x); }
double VXMAPI MTH_ArcTan(double x) { return static_cast<double>(ArcTanL(x)); }
double VXMAPI MTH_ArcSin(double x) {
  ld a = std::fabs(static_cast<ld>(x));
  if (!(a <= 1)) return 0;
  if (a == 1) return x <= 0 ? static_cast<double>(-kPi / 2) : static_cast<double>(kPi / 2);
  return static_cast<double>(ArcTanL(x / std::sqrt(1 - static_cast<ld>(x) * x)));
}
double VXMAPI MTH_ArcCos(double x) {
  ld a = std::fabs(static_cast<ld>(x));
  if (!(a <= 1)) return 0;
  if (x == -1) return static_cast<double>(kPi);
  if (x == 1) return 0;
  return static_cast<double>(kPi / 2 - ArcTanL(x / std::sqrt(1 - static_cast<ld>(x) * x)));
}
double VXMAPI MTH_ArcTan2(double y, double x) { return std::atan2(y, x); }
double VXMAPI MTH_Exp(double x) { return std::exp(x); }
double VXMAPI MTH_Sinh(double x) {
  if (std::fabs(x) > kT) {
    ld e = std::exp(static_cast<ld>(x));
    return static_cast<double>((e - 1 / e) / 2);
  }
  return static_cast<double>(x * (1 + static_cast<ld>(x) * x / 6));
}
double VXMAPI MTH_Cosh(double x) {
  ld e = std::exp(static_cast<ld>(x));
  return static_cast<double>((e + 1 / e) / 2);
}
double VXMAPI MTH_Tanh(double x) {
  ld lx = x;
  if (x > kT) return static_cast<double>(2 / (std::exp(-2 * lx) + 1) - 1);
  if (x < -kT) return static_cast<double>(1 - 2 / (std::exp(2 * lx) + 1));
  return static_cast<double>(lx * (1 - lx * lx / 3));
}
double VXMAPI MTH_ArcSinh(double x) {
  ld lx = x;
  if (x > kT) return static_cast<double>(std::log(lx + std::sqrt(lx * lx + 1)));
  if (x < -kT) return static_cast<double>(-std::log(std::sqrt(lx * lx + 1) - lx));
  return static_cast<double>(lx * (1 - lx * lx / 6));
}
double VXMAPI MTH_ArcCosh(double x) {
  if (!(x >= 1)) return 0;
  ld lx = x;
  return static_cast<double>(std::log(lx + std::sqrt(lx * lx - 1)));
}
double VXMAPI MTH_ArcTanh(double x) {
  ld lx = x;
  if (std::fabs(x) > kT) return static_cast<double>(std::log((1 + lx) / (1 - lx)) / 2);
  return static_cast<double>(lx * (1 + lx * lx / 3));
}
double VXMAPI MTH_Log(double x) { return std::log(x); }
double VXMAPI MTH_LogBase(double x, double b) {
  return static_cast<double>(std::log(static_cast<ld>(x)) / std::log(static_cast<ld>(b)));
}
double VXMAPI MTH_Log10(double x) { return std::log10(x); }
double VXMAPI MTH_Pow(double x, double y) { return std::pow(x, y); }
double VXMAPI MTH_Pow10(int n) { return static_cast<double>(Pow10L(n)); }
double VXMAPI MTH_Sqrt(double x) { return std::sqrt(x); }
double VXMAPI MTH_Abs(double x) { return std::fabs(x); }
double VXMAPI MTH_Sign(double x) {
  if (x > 0) return 1;
  if (x == 0) return 0;
  return -1;  // negative numbers and NaN
}
double VXMAPI MTH_Modf(double x, double* integer) { return std::modf(x, integer); }
double VXMAPI MTH_Pi() { return static_cast<double>(kPi); }

double VXMAPI MTH_Floor(double x) {
  if (ClassOf(x) == 8) return 0;
  if (x > 0) x = Up(x);
  return std::floor(x);
}
double VXMAPI MTH_Ceil(double x) {
  if (ClassOf(x) == 8) return 0;
  if (x < 0) x = Up(x);  // for a negative number the next image lies further from zero
  return std::ceil(x);
}
double VXMAPI MTH_Frac(double x) {
  if (ClassOf(x) == 8) return 0;
  double integer;
  return WithSign(std::modf(Up(std::fabs(x)), &integer), x);
}

double VXMAPI MTH_Round(double x, int n) {
  double a = std::fabs(x);
  ld r;
  if (n > 4932) return x;  // 10^n is infinite: every double is already exact at n places
  if (n < -4932) return 0;
  if (n == 0) {
    r = MTH_Floor(static_cast<double>(a + 0.5L));
  } else if (n < 0) {
    ld p = Pow10L(-n);
    r = MTH_Floor(static_cast<double>(a / p + 0.5L)) * p;
  } else {
    ld p = Pow10L(n);
    auto at = [p](double v) {
      double i;
      double f = std::modf(v, &i);
      return MTH_Floor(static_cast<double>(f * p + 0.5L)) / p + i;
    };
    r = at(a);
    if (n < 15 && r < a) {
      ld again = at(Up(a));
      if (ClassOf(static_cast<double>(again)) == ClassOf(static_cast<double>(r))) r = again;
    }
  }
  return WithSign(r, x);
}

double VXMAPI MTH_RoundUp(double x, int n) {
  if (ClassOf(x) == 8) return 0;
  double a = std::fabs(x);
  ld r;
  if (n == 0) {
    r = MTH_Ceil(a);
  } else if (n < 0) {
    ld p = Pow10L(-n);
    if (std::isinf(p)) return 0;
    r = MTH_Ceil(static_cast<double>(a / p)) * p;
  } else {
    ld p = Pow10L(n);
    if (std::isinf(p)) return WithSign(a, x);
    double i;
    double f = std::modf(Down(a), &i);
    r = MTH_Ceil(static_cast<double>(f * p)) / p + i;
  }
  return WithSign(r, x);
}

double VXMAPI MTH_RoundDown(double x, int n) {
  if (ClassOf(x) == 8) return 0;
  double a = std::fabs(x);
  ld r;
  if (n == 0) {
    r = MTH_Floor(a);
  } else if (n < 0) {
    ld p = Pow10L(-n);
    if (std::isinf(p)) return 0;
    r = MTH_Floor(static_cast<double>(a / p)) * p;
  } else {
    ld p = Pow10L(n);
    if (std::isinf(p)) return WithSign(a, x);
    double i;
    double f = std::modf(Up(a), &i);
    r = MTH_Floor(static_cast<double>(f * p)) / p + i;
  }
  return WithSign(r, x);
}

double VXMAPI MTH_FracDigits(double x) {
  if (ClassOf(x) == 8) return x;
  double a = std::fabs(x), i;
  double f = std::modf(a, &i);
  double upper = Up(a), ui;
  if (upper != a) {
    std::modf(upper, &ui);
    if (ui != i) f = 0;
  }
  if (i > 0) f = MTH_Round(f, 15 - static_cast<int>(std::ceil(std::log10(i))));
  return WithSign(f, x);
}

int VXMAPI MTH_CompareDouble(double a, double b) {
  int ca = ClassOf(a), cb = ClassOf(b);
  if (ca != cb) return ca > cb ? 1 : -1;
  if (ca != 4 && ca != 16) return 0;
  uint64_t ma = Bits(a) & ~(uint64_t{1} << 63), mb = Bits(b) & ~(uint64_t{1} << 63);
  bool negative = ca == 4;
  int byMagnitude = ma > mb ? 1 : ma < mb ? -1 : 0;
  int larger = negative ? -byMagnitude : byMagnitude;
  uint64_t d = ma > mb ? ma - mb : mb - ma;
  if (d >= (uint64_t{1} << 32)) return larger;
  int e = static_cast<int>((ma > mb ? ma : mb) >> 52) - 1023;
  uint64_t tolerance = e <= 0 ? 64 : e <= 41 ? (64u >> (e / 6)) : 0;
  if (d < tolerance) return 0;
  return larger;
}

}  // extern "C"
