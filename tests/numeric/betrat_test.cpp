#include "numeric/betrat.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <string>

#include "specfun_reference.h"

namespace {

// Values this small are at the mercy of single-precision underflow.
constexpr double kFloatFloor = 1e-30;

// All arithmetic is single precision: the results are good to a few times
// 2^-23 times the size of the exponents a ln x and b ln y they are built
// from (never better than 2e-6 relative).
double single_precision_bound(double a, double b, double x) {
  const double exponents = 1.0 + a * std::fabs(std::log(x)) + b * std::fabs(std::log1p(-x));
  return 16.0 * FLT_EPSILON * exponents;
}

TEST(Betrat, MatchesReferenceOverEverySubMethod) {
  const auto rows = reference_section("beta");
  ASSERT_GT(rows.size(), 3000u);
  for (const auto& row : rows) {
    const double a = row[0], b = row[1], x = row[2];
    SCOPED_TRACE("a = " + std::to_string(a) + ", b = " + std::to_string(b) + ", x = " + std::to_string(x));
    double w = -1, w1 = -1;
    int status = -1;
    // x is a float; 1 - x is exact in double and rounds to the float next to it.
    numeric::BETRAT(a, b, x, 1.0 - x, w, w1, status);
    ASSERT_EQ(status, 0);
    const double bound = single_precision_bound(a, b, x);
    for (auto [got, want] : {std::pair{w, row[3]}, std::pair{w1, row[4]}}) {
      // Near the bottom of the single-precision range the intermediate
      // products underflow and the value may flush to 0.
      if (want < kFloatFloor) {
        EXPECT_LT(got, kFloatFloor);
      } else {
        EXPECT_LT(relative_error(got, want), bound) << got << " vs " << want;
      }
    }
  }
}

TEST(Betrat, ClosedForms) {
  double w = 0, w1 = 0;
  int status = -1;
  for (double x : {0.01, 0.3, 0.5, 0.77, 0.99}) {
    SCOPED_TRACE(x);
    numeric::BETRAT(1.0, 1.0, x, 1.0 - x, w, w1, status);
    EXPECT_NEAR(w, x, 2 * FLT_EPSILON * x);
    for (double a : {0.3, 2.0, 45.0}) {
      numeric::BETRAT(a, 1.0, x, 1.0 - x, w, w1, status);
      const double power = std::pow(static_cast<double>(static_cast<float>(x)), a);
      if (power < kFloatFloor) {
        EXPECT_LT(w, kFloatFloor) << a;
      } else {
        EXPECT_LT(relative_error(w, power), single_precision_bound(a, 1.0, x)) << a;
      }
    }
  }
  for (double a : {1e-3, 0.5, 1.0, 7.0, 60.0, 500.0}) {
    SCOPED_TRACE(a);
    numeric::BETRAT(a, a, 0.5, 0.5, w, w1, status);
    EXPECT_NEAR(w, 0.5, 1e-6);
    EXPECT_NEAR(w1, 0.5, 1e-6);
  }
}

TEST(Betrat, EndPointsAndZeroParameters) {
  struct Case { const char* what; double a, b, x, w, w1; };
  const Case cases[] = {
      {"x = 0", 2.0, 3.0, 0.0, 0.0, 1.0},
      {"y = 0", 2.0, 3.0, 1.0, 1.0, 0.0},
      {"a = 0", 0.0, 3.0, 0.4, 1.0, 0.0},
      {"b = 0", 2.0, 0.0, 0.4, 0.0, 1.0},
      {"both tiny", 1e-20, 3e-20, 0.4, 0.75, 0.25},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    double w = -1, w1 = -1;
    int status = -1;
    numeric::BETRAT(c.a, c.b, c.x, 1.0 - c.x, w, w1, status);
    EXPECT_EQ(status, 0);
    EXPECT_NEAR(w, c.w, 1e-7);
    EXPECT_NEAR(w1, c.w1, 1e-7);
  }
}

TEST(Betrat, RefusedArgumentsLeaveTheResultsAlone) {
  struct Case { const char* what; double a, b, x, y; int status; };
  const Case cases[] = {
      {"negative a", -1.0, 2.0, 0.5, 0.5, 1},
      {"negative b", 1.0, -2.0, 0.5, 0.5, 1},
      {"a = b = 0", 0.0, -0.0, 0.5, 0.5, 2},
      {"x below 0", 1.0, 2.0, -0.1, 0.5, 3},
      {"x above 1", 1.0, 2.0, 1.5, 0.5, 3},
      {"y above 1", 1.0, 2.0, 0.5, 1.5, 4},
      {"y below 0", 1.0, 2.0, 0.5, -0.5, 4},
      {"x + y not 1", 1.0, 2.0, 0.3, 0.71, 5},
      {"x = a = 0", 0.0, 2.0, 0.0, 1.0, 6},
      {"negative zero counts as zero", -0.0, 2.0, -0.0, 1.0, 6},
      {"y = b = 0", 2.0, 0.0, 1.0, 0.0, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    double w = 42, w1 = 43;
    int status = -1;
    numeric::BETRAT(c.a, c.b, c.x, c.y, w, w1, status);
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(w, 42);
    EXPECT_EQ(w1, 43);
  }
  double w = 0, w1 = 0;
  int status = -1;
  numeric::BETRAT(1.0, 2.0, 0.25, 0.75, w, w1, status);
  EXPECT_EQ(status, 0);
}

TEST(Betrat, CarriesOnlySinglePrecision) {
  // Two x that differ below single precision give the same result.
  double w_a = 0, w_b = 0, w1 = 0;
  int status = 0;
  const double x = 0.3;
  const double nearby = x * (1.0 + 1e-9);
  numeric::BETRAT(3.5, 4.25, x, 1.0 - x, w_a, w1, status);
  numeric::BETRAT(3.5, 4.25, nearby, 1.0 - nearby, w_b, w1, status);
  EXPECT_EQ(w_a, w_b);
  EXPECT_EQ(w_a, static_cast<double>(static_cast<float>(w_a)));
}

TEST(BetratParts, OwnCoefficientTablesHoldToSinglePrecision) {
  // Checked alone, where a slip in one of a coefficient's first seven
  // digits shows; inside BETRAT it could hide in the exponents' rounding.
  constexpr double kUlps = 4.0 * FLT_EPSILON;
  for (const auto& row : reference_section("gamln1")) {
    SCOPED_TRACE(row[0]);
    EXPECT_NEAR(numeric::betrat_parts::gamln1(static_cast<float>(row[0])), row[1], kUlps * std::fabs(row[1]));
  }
  for (const auto& row : reference_section("bcorr")) {
    SCOPED_TRACE(row[1]);
    EXPECT_NEAR(numeric::betrat_parts::bcorr(static_cast<float>(row[0]), static_cast<float>(row[1])), row[2],
                kUlps * row[2]);
  }
  // ln Gamma differences, good to a few ulps of 1 + |value|.
  for (const char* section : {"algdiv", "betaln"}) {
    for (const auto& row : reference_section(section)) {
      SCOPED_TRACE(std::string(section) + " " + std::to_string(row[0]) + " " + std::to_string(row[1]));
      const float a = static_cast<float>(row[0]), b = static_cast<float>(row[1]);
      const float got = section == std::string("algdiv") ? numeric::betrat_parts::algdiv(a, b)
                                                         : numeric::betrat_parts::betaln(a, b);
      const double scale = 1.0 + std::fabs(row[2]);
      EXPECT_NEAR(got, row[2], kUlps * scale);
    }
  }
}

}  // namespace
