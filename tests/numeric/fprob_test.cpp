/*
 * Checks the upper-tail probability of the F distribution against reference rows, known values and
 * monotone decrease, and checks how a refused argument is reported.
 */
#include "numeric/fprob.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <string>
#include <vector>

#include "specfun_reference.h"
#include "support/captured_console.h"

namespace {

// Single precision inside (see betrat_test.cpp): a few times 2^-23 times
// the exponents of x^a y^b.
double single_precision_bound(double f, double df1, double df2) {
  // The beta argument of the tail, for example f = 1 with equal degrees of freedom gives x = 0.5.
  const double x = df2 / (df1 * f + df2);
  // The weights df2/2 and df1/2 multiply log x and log(1-x), and log1p keeps the second term
  // accurate when x is small.
  const double exponents = 1.0 + 0.5 * df2 * std::fabs(std::log(x)) + 0.5 * df1 * std::fabs(std::log1p(-x));
  return 16.0 * FLT_EPSILON * exponents;
}

TEST(Fprob, UpperTailMatchesReference) {
  const auto rows = reference_section("fprob");
  ASSERT_GT(rows.size(), 10u);
  for (const auto& row : rows) {
    SCOPED_TRACE("F = " + std::to_string(row[0]) + ", df = " + std::to_string(row[1]) + ", " +
                 std::to_string(row[2]));
    CapturedConsole console;
    EXPECT_LT(relative_error(numeric::FPROB(row[0], row[1], row[2]), row[3]),
              single_precision_bound(row[0], row[1], row[2]));
    // Arguments inside the range leave no console message.
    EXPECT_TRUE(console.console_lines.empty());
  }
}

TEST(Fprob, KnownValuesAndFallingTail) {
  EXPECT_EQ(numeric::FPROB(0.0, 3.0, 8.0), 1.0);
  for (double n : {0.5, 1.0, 4.0, 30.0, 1000.0}) {
    SCOPED_TRACE(n);
    // With equal degrees of freedom, F = 1 is the median, so the tail is one half for every n.
    EXPECT_NEAR(numeric::FPROB(1.0, n, n), 0.5, 1e-6);
  }
  double previous = 1.0;
  for (double f : {0.1, 0.5, 1.0, 2.0, 5.0, 20.0, 100.0}) {
    const double q = numeric::FPROB(f, 4.0, 12.0);
    EXPECT_LT(q, previous) << f;
    previous = q;
  }
  EXPECT_LT(previous, 1e-6);
}

TEST(Fprob, RefusedArgumentsAreReportedOnTheConsole) {
  CapturedConsole console;
  // x = 2/(2 (-0.5) + 2) = 2 lies outside [0, 1].
  EXPECT_EQ(numeric::FPROB(-0.5, 2.0, 2.0), 0.0);
  const std::vector<std::string> expected = {"*** ERROR from FPROB", "    ERROR number: 3"};
  EXPECT_EQ(console.console_lines, expected);
  EXPECT_EQ(console.pauses, std::vector<int>{1});
  EXPECT_TRUE(console.stdout_lines.empty());
}

}  // namespace
