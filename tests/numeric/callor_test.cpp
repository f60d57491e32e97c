/*
 * Checks two curve fillers that write y at each x and return 0: a Lorentzian peak and an
 * arctangent step. With no points, both leave y unchanged.
 */
#include "numeric/callor.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>

namespace {

// With x0 = 2, w = 4 and height 3, y = 3/(1 + w(x − x0)²). At x = 1 that gives 3/(1+4) = 3/5, and
// at x = 5 it gives 3/(1+36) = 3/37.
TEST(Callor, LorentzianPeaksAtX0AndHalvesAtItsWidth) {
  // w = 4: half height where (x - x0)^2 = 1/4.
  const std::array<float, 5> x = {1.0f, 1.5f, 2.0f, 2.5f, 5.0f};
  std::array<float, 5> y{};
  EXPECT_EQ(numeric::CALLOR(x, y, 2.0f, 4.0f, 3.0f), 0);
  EXPECT_FLOAT_EQ(y[2], 3.0f);
  EXPECT_FLOAT_EQ(y[1], 1.5f);
  EXPECT_FLOAT_EQ(y[3], 1.5f);
  EXPECT_FLOAT_EQ(y[0], 3.0f / 5.0f);
  EXPECT_FLOAT_EQ(y[4], 3.0f / 37.0f);
}

// With lo 0.2, hi 1.4, centre 10 and factor 2, y = lo + (hi − lo)(1/2 + atan(2(x − 10))/π). At x =
// 10 this is the mean, 0.8. At ±1000 it is within 1e-3 of lo or hi.
TEST(Calatn, StepRisesFromLoToHiThroughTheirMean) {
  const std::array<float, 5> x = {-1000.0f, 9.0f, 10.0f, 11.0f, 1000.0f};
  std::array<float, 5> y{};
  EXPECT_EQ(numeric::CALATN(x, y, 0.2f, 1.4f, 10.0f, 2.0f), 0);
  EXPECT_FLOAT_EQ(y[2], 0.8f);
  const float quarter_turn = static_cast<float>(std::atan(2.0) / std::numbers::pi);
  EXPECT_FLOAT_EQ(y[3], 0.2f + 1.2f * (quarter_turn + 0.5f));
  EXPECT_FLOAT_EQ(y[1], 0.2f + 1.2f * (0.5f - quarter_turn));
  EXPECT_NEAR(y[0], 0.2f, 1e-3f);
  EXPECT_NEAR(y[4], 1.4f, 1e-3f);
}

TEST(Callor, NoPointsLeaveYUntouched) {
  std::array<float, 2> y = {7.0f, 8.0f};
  EXPECT_EQ(numeric::CALLOR({}, y, 0.0f, 1.0f, 1.0f), 0);
  EXPECT_EQ(numeric::CALATN({}, y, 0.0f, 1.0f, 0.0f, 1.0f), 0);
  EXPECT_EQ(y, (std::array<float, 2>{7.0f, 8.0f}));
}

}  // namespace
