// The math family: rounding with its one-unit corrections, the tolerant comparison, the
// powers of ten and the values fixed outside the domains.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "lib/misc/vxmisc_api.h"

namespace {

TEST(MathRoundTest, RoundingAtDecimalPlaces) {
  struct Case {
    double (*fn)(double, int);
    double x;
    int n;
    double want;
  } cases[] = {
      {MTH_Round, 2.675, 2, 2.68},      {MTH_Round, 1.005, 2, 1.01},
      {MTH_Round, -2.5, 0, -3},         {MTH_Round, 1234.5, -2, 1200},
      {MTH_Round, 0.125, 2, 0.13},      {MTH_RoundUp, -1.21, 1, -1.3},
      {MTH_RoundUp, 1.2, 1, 1.2},       {MTH_RoundDown, -1.29, 1, -1.2},
      {MTH_RoundDown, 0.3, 1, 0.3},     {MTH_RoundUp, 5.0, -5000, 0},
      {MTH_RoundDown, 5.5, 5000, 5.5},  {MTH_Round, 5.5, 5000, 5.5},
      {MTH_Round, 5.5, -5000, 0},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(c.fn(c.x, c.n), c.want) << c.x << " " << c.n;
}

TEST(MathRoundTest, FloorCeilAndFractions) {
  double denormal = std::numeric_limits<double>::denorm_min();
  for (double z : {0.0, -0.0, denormal, -denormal}) {
    EXPECT_EQ(MTH_Floor(z), 0);
    EXPECT_EQ(MTH_Ceil(z), 0);
    EXPECT_FALSE(std::signbit(MTH_Floor(z)));
  }
  EXPECT_EQ(MTH_Floor(std::nextafter(3.0, 0.0)), 3);  // one unit below an integer
  EXPECT_EQ(MTH_Ceil(std::nextafter(-3.0, 0.0)), -3);
  EXPECT_EQ(MTH_Floor(2.5), 2);
  EXPECT_NEAR(MTH_Frac(-2.25), -0.25, 1e-15);  // after the one-unit nudge
  double i = 0;
  EXPECT_DOUBLE_EQ(MTH_Modf(3.75, &i), 0.75);
  EXPECT_EQ(i, 3);
  EXPECT_EQ(MTH_FracDigits(std::nextafter(5.0, 0.0)), 0);
}

TEST(MathCompareTest, ToleranceOfTheComparison) {
  double one = 1.0;
  EXPECT_EQ(MTH_CompareDouble(one, one + 63 * std::ldexp(1.0, -52)), 0);
  EXPECT_EQ(MTH_CompareDouble(one, one + 64 * std::ldexp(1.0, -52)), -1);
  EXPECT_EQ(MTH_CompareDouble(-3.0, -1.0), -1);
  EXPECT_EQ(MTH_CompareDouble(-1.0, -3.0), 1);
  double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(MTH_CompareDouble(nan, nan), 0);
  EXPECT_EQ(MTH_CompareDouble(nan, 1.0), -1);
  EXPECT_EQ(MTH_CompareDouble(1.0, nan), 1);
  EXPECT_EQ(MTH_CompareDouble(0.0, -0.0), 0);
  EXPECT_EQ(MTH_CompareDouble(1e300, 1e300 * (1 + 4e-16)), -1);  // no tolerance at E >= 42
}

TEST(MathFunctionTest, FixedValuesAndSeries) {
  EXPECT_EQ(MTH_Pow10(4933), std::numeric_limits<double>::infinity());
  EXPECT_EQ(MTH_Pow10(-4933), 0);
  EXPECT_EQ(MTH_Pow10(0), 1);
  EXPECT_EQ(MTH_Pow10(-1), 0.1);
  EXPECT_EQ(MTH_Pow10(22), 1e22);
  EXPECT_EQ(MTH_Pow10(308), 1e308);
  EXPECT_EQ(MTH_Sign(-0.0), 0);
  EXPECT_EQ(MTH_Sign(std::numeric_limits<double>::quiet_NaN()), -1);
  EXPECT_EQ(MTH_Sign(-2), -1);
  EXPECT_EQ(MTH_ArcSin(1.0000001), 0);
  EXPECT_EQ(MTH_ArcCos(-1.5), 0);
  EXPECT_EQ(MTH_ArcCosh(0.5), 0);
  EXPECT_DOUBLE_EQ(MTH_ArcSin(1), M_PI / 2);
  EXPECT_DOUBLE_EQ(MTH_ArcCos(-1), M_PI);
  for (double x : {-5.0, -1.0, -0.3, 0.0, 0.0001, 0.7, 1.0, 30.0}) {
    EXPECT_NEAR(MTH_ArcTan(x), std::atan(x), 1e-15) << x;
    EXPECT_NEAR(MTH_Sinh(x), std::sinh(x), 1e-13 * std::fabs(std::sinh(x)) + 1e-18) << x;
    EXPECT_NEAR(MTH_Tanh(x), std::tanh(x), 1e-15) << x;
    EXPECT_NEAR(MTH_ArcSinh(x), std::asinh(x), 1e-15) << x;
  }
  EXPECT_NEAR(MTH_ArcSin(0.5), std::asin(0.5), 1e-15);
  EXPECT_NEAR(MTH_ArcTanh(0.5), std::atanh(0.5), 1e-15);
  EXPECT_DOUBLE_EQ(MTH_LogBase(8, 2), 3);
  EXPECT_EQ(MTH_Pi(), M_PI);
}

}  // namespace
