// Linear interpolation with clamping at the ends of the table.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "numeric/dintrp.h"
#include "support/captured_console.h"

namespace {

TEST(Dintrp, InterpolatesInsideAndClampsOutsideWithWarnings) {
  // The segments are (1, 10)-(2, 20) and (2, 20)-(4, 0); x = 3 lies halfway along the second,
  // giving 10.
  const std::array xs = {1.0, 2.0, 4.0}, ys = {10.0, 20.0, 0.0};
  struct Case { const char* what; double x, y; std::string lines; std::vector<int> pauses; };
  // Values outside the table return the nearest end's y and warn. Only the warning below the table
  // records a pause, with argument 0.
  const Case cases[] = {
      {"first point", 1.0, 10.0, "", {}},
      {"last point", 4.0, 0.0, "", {}},
      {"inner point", 2.0, 20.0, "", {}},
      {"between", 3.0, 10.0, "", {}},
      {"below the table", 0.5, 10.0,
       "*** Warning from DINTRP:\n"
       "    Value of XINT smaller than X(1)\n"
       "     0.50000000      1.0000000    \n",
       {0}},
      {"above the table", 5.0, 0.0,
       "*** Warning from DINTRP:\n"
       "    Value of XINT larger than X(NPTS)\n"
       "      5.0000000      4.0000000    \n",
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CapturedConsole console;
    EXPECT_DOUBLE_EQ(numeric::DINTRP(xs, ys, c.x), c.y);
    // The whole captured text is compared, so an unexpected warning fails an inner case too.
    EXPECT_EQ(console.text(), c.lines);
    EXPECT_EQ(console.pauses, c.pauses);
  }
}

TEST(Dintrp, LinintIsTheStraightLineThroughTwoPoints) {
  // Read as x1, x2, x, y1, y2, these are the points (1, 2) and (3, 6): 2 + 2 * (2.5 - 1) = 5.
  EXPECT_FLOAT_EQ(numeric::LININT(1.0f, 3.0f, 2.5f, 2.0f, 6.0f), 5.0f);
  // At x = 0 the line gives 2 + 2 * (0 - 1) = 0, outside [1, 3].
  EXPECT_FLOAT_EQ(numeric::LININT(1.0f, 3.0f, 0.0f, 2.0f, 6.0f), 0.0f);  // extrapolates
}

}  // namespace
