/*
 * Tests DCSEVL, which sums a Chebyshev series with half its first coefficient, and DINITS, which
 * picks how many leading terms of a series to keep for an accuracy ETA. Each case checks both the
 * returned value and the lines captured from the console, framed by kOpening and kClosing from the
 * reference header. The cases cover a full sum, a shortened sum, term counts of 0 and above 1000,
 * and an ETA too small for any term to be dropped.
 */
#include "numeric/dcsevl.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "specfun_reference.h"
#include "support/captured_console.h"

namespace {

// 1/2 c0 + sum c_j T_j(x) with T_1 = x, T_2 = 2x^2 - 1, T_3 = 4x^3 - 3x.
TEST(Dcsevl, SumsTheHalvedFirstTermAndTheRest) {
  // The coefficients are c0..c3; with c0 = 2 the halved first term is 1.0, the constant in both
  // expected sums.
  const std::array<double, 4> series = {2.0, 0.5, -0.25, 0.125};
  // The values -1, 0 and 1 reach both ends and the middle of the interval on which T_j is defined.
  for (double x : {-1.0, -0.3, 0.0, 0.7, 1.0}) {
    SCOPED_TRACE(x);
    const double t2 = 2 * x * x - 1, t3 = 4 * x * x * x - 3 * x;
    EXPECT_NEAR(numeric::DCSEVL(x, series, 4), 1.0 + 0.5 * x - 0.25 * t2 + 0.125 * t3, 1e-15);
    // With 2 terms only c0/2 + c1 T_1 is summed, so at x = 0.7 the result is 1.0 + 0.35 = 1.35.
    EXPECT_NEAR(numeric::DCSEVL(x, series, 2), 1.0 + 0.5 * x, 1e-15);
  }
}

TEST(Dcsevl, BadTermCountsReport) {
  const std::array<double, 2> series = {2.0, 1.0};
  {
    CapturedConsole console;
    // A count of 0 returns 0.0 after error 1, with the count printed as ARG.
    EXPECT_EQ(numeric::DCSEVL(0.5, series, 0), 0.0);
    const std::vector<std::string> expected = {kOpening, " SUBPROGRAM DCSEVL REPORTS ERROR NO.    1",
                                               " NUMBER OF TERMS .LE. 0", "   ARG =     0", kClosing, " "};
    EXPECT_EQ(console.stdout_lines, expected);
  }
  {
    // Still summed (over the terms there are).
    CapturedConsole console;
    // 1.5 is 2.0/2 + 1.0 * 0.5, so error 2 is reported but the sum still comes back.
    EXPECT_DOUBLE_EQ(numeric::DCSEVL(0.5, series, 1001), 1.5);
    const std::vector<std::string> expected = {kOpening, " SUBPROGRAM DCSEVL REPORTS ERROR NO.    2",
                                               " NUMBER OF TERMS .GT. 1000", "   ARG =  1001", kClosing, " "};
    EXPECT_EQ(console.stdout_lines, expected);
  }
}

TEST(Dinits, KeepsTermsUntilTheDroppedTailExceedsEta) {
  const std::array<double, 5> series = {1.0, 0.1, 1e-3, 1e-6, 1e-9};
  struct Case { double eta; int terms; };
  // Trace, adding dropped coefficients from the last one. With ETA 2e-9, dropping 1e-9 fits but
  // 1e-9 + 1e-6 does not, so 4 terms stay. With 1.5e-6 the tail 1.000001e-6 fits but adding 1e-3
  // does not, so 3 stay. ETA 10 still keeps 1 term, so the first term is never dropped.
  const Case cases[] = {{1e-12, 5 - 0}, {2e-9, 4}, {1.5e-6, 3}, {1e-2, 2}, {10.0, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.eta);
    CapturedConsole console;
    EXPECT_EQ(numeric::DINITS(series, 5, c.eta), c.terms);
    // Only when not a single term can go is ETA too small.
    EXPECT_EQ(console.stdout_lines.empty(), c.terms != 5);
  }
}

TEST(Dinits, ReportsBadCountsAndTooSmallEta) {
  const std::array<double, 2> series = {1.0, 0.5};
  {
    CapturedConsole console;
    // Dropping 0.5 would exceed ETA 1e-3, so both terms stay and error 2 prints NOS and ETA. ETA
    // is shown to 18 digits of the double nearest 1e-3.
    EXPECT_EQ(numeric::DINITS(series, 2, 1e-3), 2);
    const std::vector<std::string> expected = {
        kOpening, " SUBPROGRAM DINITS REPORTS ERROR NO.    2", " Requested accuracy ETA is too small.",
        "   NOS =     2", "   ETA =  0.100000000000000002E-02", kClosing, " "};
    EXPECT_EQ(console.stdout_lines, expected);
  }
  {
    CapturedConsole console;
    // NOS 0 returns 0 terms, and ETA is still printed in the report.
    EXPECT_EQ(numeric::DINITS(series, 0, 1e-3), 0);
    const std::vector<std::string> expected = {
        kOpening, " SUBPROGRAM DINITS REPORTS ERROR NO.    1", " Number of coefficients < 1",
        "   NOS =     0", "   ETA =  0.100000000000000002E-02", kClosing, " "};
    EXPECT_EQ(console.stdout_lines, expected);
  }
}

}  // namespace
