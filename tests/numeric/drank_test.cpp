// Nearest point of an ascending array, in double and single precision.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "numeric/drank.h"
#include "support/captured_console.h"

namespace {

TEST(Drank, FindsTheNearestPointAndReportsValuesOutsideTheArray) {
  // The same points in double for DRANK and in float for RANK, so each case checks both.
  const std::array xs = {1.0, 2.0, 4.0, 7.0, 11.0};
  const std::array xf = {1.0f, 2.0f, 4.0f, 7.0f, 11.0f};
  struct Case { const char* what; double value; int position; std::string lines, single_lines; };
  // Indices count from 0. 5.5 is halfway between 4 and 7 and goes to the lower, index 2; 5.6 goes
  // to 3. Out-of-range values return the end index with a report; RANK words it differently and
  // prints no values.
  const Case cases[] = {
      {"first point", 1.0, 0, "", ""},
      {"last point", 11.0, 4, "", ""},
      {"halfway between the 3rd and 4th goes down", 5.5, 2, "", ""},
      {"just past halfway", 5.6, 3, "", ""},
      {"nearer the lower", 2.9, 1, "", ""},
      {"below the array", 0.5, 0,
       "*** ERROR from DRANK:\n"
       "    XRANK smaller than first point in array\n"
       " XRANK, X(1), NPTS    0.5000000000000000         1.000000000000000"
       "                5\n",
       "*** ERROR from RANK\n"
       "    XRANK less than first point in array\n"},
      {"above the array", 11.5, 4,
       "*** ERROR from DRANK:\n"
       "    XRANK larger than last point in array\n"
       " XRANK, X(NPTS), NPTS     11.50000000000000         11.00000000000000"
       "                5\n",
       "*** ERROR from RANK\n"
       "    XRANK larger than last point in array\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CapturedConsole console;
    EXPECT_EQ(numeric::DRANK(c.value, xs), c.position);
    EXPECT_EQ(console.text(), c.lines);
    // Clearing the captured lines lets the next text() comparison see only what RANK printed.
    console.console_lines.clear();
    EXPECT_EQ(numeric::RANK(static_cast<float>(c.value), xf), c.position);
    EXPECT_EQ(console.text(), c.single_lines);
    // Neither version records a pause, not even for the out-of-range reports.
    EXPECT_TRUE(console.pauses.empty());
  }
}

TEST(Drank, OnePointArrayGivesThatPoint) {
  const std::array xs = {3.0};
  // A one-point array returns index 0 for its own value.
  EXPECT_EQ(numeric::DRANK(3.0, xs), 0);
}

}  // namespace
