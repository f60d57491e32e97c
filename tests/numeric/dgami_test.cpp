#include "numeric/dgami.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "numeric/d1mach.h"
#include "specfun_reference.h"
#include "support/captured_console.h"

namespace {

// The ratios are computed to a few ulps; the reference grid asks 1e-13.
constexpr double kRatioTolerance = 1e-13;
// Helpers are asked 1e-14.
constexpr double kHelperTolerance = 1e-14;
// Closed forms of P are met to a few ulps.
constexpr double kFewUlps = 1e-15;

// Every row of the reference grid within kRatioTolerance, for P and Q
// (values below the double range must come out as 0 or subnormal).
void expect_grid_matches() {
  const auto rows = reference_section("gamma_ratios");
  ASSERT_GT(rows.size(), 500u);
  for (const auto& row : rows) {
    const double a = row[0], x = row[1];
    SCOPED_TRACE("a = " + std::to_string(a) + ", x = " + std::to_string(x));
    double p = -1, q = -1;
    int status = -1;
    numeric::DGAMI(a, x, p, q, status);
    EXPECT_EQ(status, 0);
    for (auto [got, want] : {std::pair{p, row[2]}, std::pair{q, row[3]}}) {
      if (want < 1e-300) {
        EXPECT_LT(got, 1e-300);
      } else {
        EXPECT_LT(relative_error(got, want), kRatioTolerance) << got << " vs " << want;
      }
    }
  }
}

TEST(Dgami, MatchesReferenceOverEveryBranch) {
  numeric::DGAMTL(0, 0, 0, 0);
  expect_grid_matches();
}

TEST(Dgami, LongExpansionSetKeepsTheAccuracy) {
  // A tolerance below 1e-17 switches to the long coefficient set and moves
  // the thresholds (Temme's expansion from a = 50 instead of 30).
  numeric::DGAMTL(1e-20, 1e-20, 0, 0);
  expect_grid_matches();
  numeric::DGAMTL(0, 0, 0, 0);
}

TEST(Dgami, ClosedFormsAndBoundaries) {
  numeric::DGAMTL(0, 0, 0, 0);
  double p = 0, q = 0;
  int status = 0;
  for (double x : {1e-12, 0.01, 0.3, 1.0, 2.5, 10.0, 40.0}) {
    SCOPED_TRACE(x);
    numeric::DGAMI(1.0, x, p, q, status);
    EXPECT_LT(relative_error(p, -std::expm1(-x)), kFewUlps);
    EXPECT_LT(relative_error(q, std::exp(-x)), kFewUlps);
    numeric::DGAMI(0.5, x, p, q, status);
    EXPECT_LT(relative_error(p, std::erf(std::sqrt(x))), kFewUlps);
  }
  for (double a : {0.01, 0.5, 1.0, 7.0, 31.0, 1e5}) {
    SCOPED_TRACE(a);
    numeric::DGAMI(a, 0.0, p, q, status);
    EXPECT_EQ(p, 0.0);
    EXPECT_EQ(q, 1.0);
    EXPECT_EQ(status, 0);
  }
  numeric::DGAMI(0.0, 2.0, p, q, status);
  EXPECT_EQ(p, 1.0);
  EXPECT_EQ(q, 0.0);
  // For large a, once lambda - 1 - ln lambda >= 700/a the ratios are
  // exactly 0 and 1 (lambda = 1e-4 and 11 here; lambda = 10 is still summed).
  numeric::DGAMI(100.0, 0.01, p, q, status);
  EXPECT_EQ(p, 0.0);
  EXPECT_EQ(q, 1.0);
  numeric::DGAMI(100.0, 1000.0, p, q, status);
  EXPECT_GT(q, 0.0);
  numeric::DGAMI(100.0, 1100.0, p, q, status);
  EXPECT_EQ(p, 1.0);
  EXPECT_EQ(q, 0.0);
}

TEST(Dgami, AccuracyTestUsesTheErrorFactor) {
  double p = 0, q = 0;
  int status = -1;
  // Factor 0 (the start-up's setting): the test always passes.
  numeric::DGAMTL(0, 0, 0, 0);
  numeric::DGAMI(5.0, 3.0, p, q, status);
  EXPECT_EQ(status, 0);
  // Factor 1 leaves the raw estimate, far above 4 eps times P.
  numeric::DGAMTL(0, 0, 1.0, 0);
  numeric::DGAMI(5.0, 3.0, p, q, status);
  EXPECT_EQ(status, 2);
  // Negative tolerances are absolute bounds.
  numeric::DGAMTL(-1e-3, -1e-3, 1e-6, 0);
  numeric::DGAMI(5.0, 3.0, p, q, status);
  EXPECT_EQ(status, 0);
  numeric::DGAMTL(0, 0, 0, 0);
}

TEST(Dgami, InvalidArgumentsEndTheProgramWithTheirReport) {
  numeric::DGAMTL(0, 0, 0, 0);
  double p = 0, q = 0;
  int status = 0;
  {
    CapturedConsole console;
    EXPECT_THROW(numeric::DGAMI(-1.0, 2.0, p, q, status), FatalExit);
    const std::vector<std::string> expected = {
        kOpening, " SUBPROGRAM DGAMI REPORTS ERROR NO.    4", " One of A or X is negative",
        "   A =  -1.00000000000000000    ", "   X =   2.00000000000000000    ", kClosing, " "};
    EXPECT_EQ(console.stdout_lines, expected);
  }
  {
    CapturedConsole console;
    EXPECT_THROW(numeric::DGAMI(0.0, 0.0, p, q, status), FatalExit);
    const std::vector<std::string> expected = {
        kOpening, " SUBPROGRAM DGAMI REPORTS ERROR NO.    3", " A and X are both zero", kClosing, " "};
    EXPECT_EQ(console.stdout_lines, expected);
  }
  {
    // A message offset of -1 lowers the level to 1: report, then return.
    numeric::DGAMTL(0, 0, 0, -1);
    CapturedConsole console;
    numeric::DGAMI(2.0, -0.5, p, q, status);
    EXPECT_EQ(status, 4);
    EXPECT_EQ(p, 0.0);
    EXPECT_EQ(q, 0.0);
    EXPECT_EQ(console.stdout_lines.size(), 7u);
    numeric::DGAMTL(0, 0, 0, 0);
  }
}

TEST(Drcomp, MatchesReference) {
  for (const auto& row : reference_section("rcomp")) {
    SCOPED_TRACE(row[0]);
    // Where the exponent is large its rounding costs |exponent| ulps.
    const double exponent = std::fabs(row[0] * std::log(row[1]) - row[1]);
    EXPECT_LT(relative_error(numeric::DRCOMP(row[0], row[1]), row[2]),
              kHelperTolerance + exponent * numeric::D1MACH(4));
  }
  EXPECT_EQ(numeric::DRCOMP(2.0, 0.0), 0.0);
  EXPECT_EQ(numeric::DRCOMP(2.0, 5000.0), 0.0);
}

TEST(Dpdel, MatchesStirlingCorrection) {
  for (const auto& row : reference_section("pdel")) {
    SCOPED_TRACE(row[0]);
    EXPECT_LT(relative_error(numeric::DPDEL(row[0]), row[1]), kHelperTolerance);
  }
}

}  // namespace
