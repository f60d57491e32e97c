/*
 * Checks DERF, DERFC and the scaled complement DERFCE against the "erf" and "erfcx_large"
 * reference sections, each within a relative 1e-14. Each "erf" row holds x, erf, erfc and the
 * scaled complement, and valid arguments must print nothing. The second test covers the two
 * argument errors, which report and then return 0.
 */
#include "numeric/derf.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "specfun_reference.h"
#include "support/captured_console.h"

namespace {

// Helpers of the incomplete gamma function are asked 1e-14.
constexpr double kTolerance = 1e-14;

TEST(Derf, ErrorFunctionsMatchReference) {
  const auto rows = reference_section("erf");
  // Stops an empty or cut-short reference section from passing the loop unnoticed.
  ASSERT_GT(rows.size(), 30u);
  for (const auto& row : rows) {
    const double x = row[0];
    SCOPED_TRACE("x = " + std::to_string(x));
    CapturedConsole console;  // no reports on the way
    EXPECT_LT(relative_error(numeric::DERF(x), row[1]), kTolerance);
    EXPECT_LT(relative_error(numeric::DERFC(x), row[2]), kTolerance);
    // DERFCE is checked only for x >= 0, since it rejects negative x, as the second test shows.
    if (x >= 0.0) {
      EXPECT_LT(relative_error(numeric::DERFCE(x), row[3]), kTolerance);
    }
    EXPECT_TRUE(console.stdout_lines.empty());
  }
  // The rows of this section hold only x and the expected DERFCE value.
  for (const auto& row : reference_section("erfcx_large")) {
    SCOPED_TRACE(row[0]);
    EXPECT_LT(relative_error(numeric::DERFCE(row[0]), row[1]), kTolerance);
  }
}

TEST(Derf, OutOfRangeArgumentsReportAndReturnZero) {
  {
    CapturedConsole console;
    // At x = 27 erfc lies below the double range, so DERFC reports error 1 and returns exactly 0.
    EXPECT_EQ(numeric::DERFC(27.0), 0.0);
    const std::vector<std::string> expected = {
        kOpening, " SUBPROGRAM DERFC REPORTS ERROR NO.    1", " X SO BIG DERFC UNDERFLOWS",
        "   X =   27.0000000000000000    ", kClosing, " "};
    EXPECT_EQ(console.stdout_lines, expected);
  }
  {
    CapturedConsole console;
    // A negative argument to DERFCE reports error 1 and returns 0 rather than a value.
    EXPECT_EQ(numeric::DERFCE(-0.5), 0.0);
    const std::vector<std::string> expected = {
        kOpening, " SUBPROGRAM DERFCE REPORTS ERROR NO.    1", " X MUST BE .GE. ZERO",
        "   X = -0.500000000000000000    ", kClosing, " "};
    EXPECT_EQ(console.stdout_lines, expected);
  }
}

}  // namespace
