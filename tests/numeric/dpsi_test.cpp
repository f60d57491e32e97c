/*
 * Checks DPSI against the "psi" reference section and tests its three reports. At 0 and at
 * negative integers DPSI reports error 1 or 2 and then throws FatalExit. Close to a negative
 * integer it reports error 3, with TOL, ERR and X, yet still returns its value. Valid rows away
 * from the poles must print nothing.
 */
#include "numeric/dpsi.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "specfun_reference.h"
#include "support/captured_console.h"

namespace {

// Relative to max(|psi|, 1): near its zero at 1.4616 psi is good to an
// absolute 1e-16 only. Near the poles the error grows as 1/distance.
constexpr double kTolerance = 1e-14;

TEST(Dpsi, MatchesReferenceOnBothSidesOfZero) {
  const auto rows = reference_section("psi");
  ASSERT_GT(rows.size(), 25u);
  for (const auto& row : rows) {
    SCOPED_TRACE("x = " + std::to_string(row[0]));
    CapturedConsole console;
    const double got = numeric::DPSI(row[0]);
    // When |psi| < 1 the denominator is 1, so this is an absolute error bound.
    EXPECT_LT(std::fabs(got - row[1]) / std::max(std::fabs(row[1]), 1.0), kTolerance);
    EXPECT_TRUE(console.stdout_lines.empty());
  }
}

TEST(Dpsi, PolesEndTheProgram) {
  {
    CapturedConsole console;
    // The report is printed before the throw, so it is still in the captured lines.
    EXPECT_THROW(numeric::DPSI(0.0), FatalExit);
    const std::vector<std::string> expected = {
        kOpening, " SUBPROGRAM DPSI REPORTS ERROR NO.    1", " X is 0.0", kClosing, " "};
    EXPECT_EQ(console.stdout_lines, expected);
  }
  {
    CapturedConsole console;
    EXPECT_THROW(numeric::DPSI(-3.0), FatalExit);
    const std::vector<std::string> expected = {
        kOpening, " SUBPROGRAM DPSI REPORTS ERROR NO.    2", " X is a negative integer",
        "   X =  -3.00000000000000000    ", kClosing, " "};
    EXPECT_EQ(console.stdout_lines, expected);
  }
}

TEST(Dpsi, WarnsNearANegativeIntegerAndReturnsTheValue) {
  CapturedConsole console;
  // 1e-9 from the pole at -2, close enough to trigger error 3.
  const double x = -2.0 + 1e-9;
  // psi(x) ~ -1/(x + 2) near the pole; the rest is psi(1) + 1 + 1/2... far smaller.
  const double value = numeric::DPSI(x);
  // Dividing by the 1e9 scale checks that the value is about -1e9, matching -1/(x + 2) to 1e-6
  // relative.
  EXPECT_NEAR(value * 1e-9, -1.0, 1e-6);
  // The report's lines at indices 3 to 5 hold TOL, ERR and X; the ERR digits are not compared.
  ASSERT_EQ(console.stdout_lines.size(), 8u);
  EXPECT_EQ(console.stdout_lines[1], " SUBPROGRAM DPSI REPORTS ERROR NO.    3");
  EXPECT_EQ(console.stdout_lines[2],
            " Desired precision not achieved because X is too near a negative integer");
  EXPECT_TRUE(console.stdout_lines[3].starts_with("   TOL =  0.149011611938476562E-07"));
  EXPECT_TRUE(console.stdout_lines[4].starts_with("   ERR = "));
  // X shows the double nearest -2 + 1e-9, not that number exactly.
  EXPECT_EQ(console.stdout_lines[5], "   X =  -1.99999999899999992    ");
  // Further from the pole: no report.
  CapturedConsole quiet;
  // 1e-6 from the pole the precision is met, so nothing is printed.
  numeric::DPSI(-2.0 + 1e-6);
  EXPECT_TRUE(quiet.stdout_lines.empty());
}

}  // namespace
