/*
 * Checks DGAMMA and DGAM1 against the "gamma" and "gam1" reference sections within a relative
 * 1e-14. It also checks that poles, arguments past the overflow limit and arguments too near zero
 * make DGAMMA report and return DBL_MAX. Each report is compared line by line, except the printed
 * limit, which is compared only to its leading digits.
 */
#include "numeric/dgamma.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <string>
#include <vector>

#include "specfun_reference.h"
#include "support/captured_console.h"

namespace {

// Gamma is good to a few ulps; near the overflow limit and for large
// negative x the exponential and the reflection add some.
constexpr double kTolerance = 1e-14;

TEST(Dgamma, MatchesReference) {
  const auto rows = reference_section("gamma");
  // Guards against an empty or cut-short section passing the loop.
  ASSERT_GT(rows.size(), 25u);
  for (const auto& row : rows) {
    SCOPED_TRACE("x = " + std::to_string(row[0]));
    EXPECT_LT(relative_error(numeric::DGAMMA(row[0]), row[1]), kTolerance);
  }
}

TEST(Dgam1, MatchesReferenceThroughBothApproximations) {
  const auto rows = reference_section("gam1");
  ASSERT_GT(rows.size(), 20u);
  for (const auto& row : rows) {
    SCOPED_TRACE("a = " + std::to_string(row[0]));
    EXPECT_LT(relative_error(numeric::DGAM1(row[0]), row[1]), kTolerance);
  }
  // The exact results 0, 0 and -1 at a = 0, 1 and 500 are the values of 1/Gamma(a + 1) - 1 there.
  // At 500 that is because 1/Gamma(501) lies far below the double range.
  EXPECT_EQ(numeric::DGAM1(0.0), 0.0);
  EXPECT_EQ(numeric::DGAM1(1.0), 0.0);
  EXPECT_EQ(numeric::DGAM1(500.0), -1.0);
}

TEST(Dgamma, SingularitiesAndOverflowReportAndReturnTheLargestNumber) {
  struct Case {
    double x;
    std::vector<std::string> lines;
  };
  // 0 and -4 are poles, and 200 is past the limit near 171.62. 1e-310 is no pole, but Gamma(x) is
  // about 1/x = 1e310 there, above DBL_MAX. Its three-digit exponent is printed without an E.
  const Case cases[] = {
      {0.0,
       {kOpening, " SUBPROGRAM DGAMMA REPORTS ERROR NO.    1", " POLE AT 0 AND NEG INTEGERS",
        "   X =  0.000000000000000000E+00", kClosing, " "}},
      {-4.0,
       {kOpening, " SUBPROGRAM DGAMMA REPORTS ERROR NO.    1", " POLE AT 0 AND NEG INTEGERS",
        "   X =  -4.00000000000000000    ", kClosing, " "}},
      {200.0,
       {kOpening, " SUBPROGRAM DGAMMA REPORTS ERROR NO.    2", " X SO LARGE VALUE WOULD OVERFLOW",
        "   X =   200.000000000000000    ", "   LIMIT =   171.62437695630" , kClosing, " "}},
      {1e-310,
       {kOpening, " SUBPROGRAM DGAMMA REPORTS ERROR NO.    3",
        " X TOO NEAR TO A SINGULARITY.VALUE WOULD OVERFLOW.", "   X =  0.999999999999996945-310",
        kClosing, " "}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    CapturedConsole console;
    EXPECT_EQ(numeric::DGAMMA(c.x), DBL_MAX);
    // ASSERT rather than EXPECT, so the indexed loop below never reads past the captured lines.
    ASSERT_EQ(console.stdout_lines.size(), c.lines.size());
    for (std::size_t i = 0; i < c.lines.size(); ++i) {
      // The overflow limit is checked to 15 digits only.
      if (c.lines[i].starts_with("   LIMIT")) {
        // The expected LIMIT text holds 14 significant digits, so only that prefix of the printed
        // line must match.
        EXPECT_TRUE(console.stdout_lines[i].starts_with(c.lines[i])) << console.stdout_lines[i];
      } else {
        EXPECT_EQ(console.stdout_lines[i], c.lines[i]);
      }
    }
  }
}

}  // namespace
