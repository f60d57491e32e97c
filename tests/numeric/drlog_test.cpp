#include "numeric/drlog.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <string>

#include "numeric/dxparg.h"
#include "specfun_reference.h"

namespace {

// Helpers of the incomplete gamma function are asked 1e-14; the single
// precision twins a few of their ulps (2^-23 = 1.2e-7); their direct formula
// beyond the rational range cancels about two bits.
constexpr double kTolerance = 1e-14;
constexpr double kSingleTolerance = 8.0 * FLT_EPSILON;

TEST(Drlog, CancellationFreeLogarithmsMatchReference) {
  for (const auto& row : reference_section("rlog")) {
    SCOPED_TRACE("x = " + std::to_string(row[0]));
    EXPECT_LT(relative_error(numeric::DRLOG(row[0]), row[1]), kTolerance);
  }
  for (const auto& row : reference_section("rlog1")) {
    SCOPED_TRACE("x = " + std::to_string(row[0]));
    EXPECT_LT(relative_error(numeric::DRLOG1(row[0]), row[1]), kTolerance);
    // The single-precision twin, at the float nearest x; the reference
    // moves with x by (x/(1 + x)) dx.
    const float xf = static_cast<float>(row[0]);
    const double shifted = row[1] + row[0] / (1.0 + row[0]) * (xf - row[0]);
    EXPECT_LT(relative_error(numeric::SRLOG1(xf), shifted), kSingleTolerance);
    // ln(1 + x) = x - (x - ln(1 + x)).
    EXPECT_LT(relative_error(numeric::SLNREL(xf), std::log1p(static_cast<double>(xf))), kSingleTolerance);
  }
  EXPECT_EQ(numeric::DRLOG(1.0), 0.0);
  EXPECT_EQ(numeric::DRLOG1(0.0), 0.0);
}

TEST(Drexp, ExponentialMinusOneMatchesReference) {
  for (const auto& row : reference_section("rexp")) {
    SCOPED_TRACE("x = " + std::to_string(row[0]));
    EXPECT_LT(relative_error(numeric::DREXP(row[0]), row[1]), kTolerance);
  }
}

TEST(Dxparg, LimitsLieJustInsideOverflowAndUnderflow) {
  const double largest = numeric::DXPARG(0), most_negative = numeric::DXPARG(1);
  EXPECT_TRUE(std::isfinite(std::exp(largest)));
  EXPECT_GT(std::exp(most_negative), 0.0);
  EXPECT_NEAR(largest, std::log(DBL_MAX), 0.01);
  EXPECT_NEAR(most_negative, std::log(DBL_MIN), 0.01);
  const float largest_f = numeric::SXPARG(0), most_negative_f = numeric::SXPARG(1);
  EXPECT_TRUE(std::isfinite(std::exp(largest_f)));
  EXPECT_GT(std::exp(most_negative_f), 0.0f);
  EXPECT_NEAR(largest_f, std::log(FLT_MAX), 0.01);
  EXPECT_NEAR(most_negative_f, std::log(FLT_MIN), 0.01);
}

}  // namespace
