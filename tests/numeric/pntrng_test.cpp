// Index windows of intervals: IDXRNG (covering) and PNTRNG (with status).
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "numeric/idxrng.h"
#include "numeric/pntrng.h"
#include "support/captured_console.h"

namespace {

// Each pair of indices names the data points just outside the interval, so 4.2 to 4.8 gives points
// 4 and 5; bounds beyond the data stop at indices 0 and 7.
TEST(Idxrng, WindowCoversTheIntervalAndStopsAtTheEnds) {
  const std::array xs = {0.0f, 1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 7.0f};
  struct Case { const char* what; float low, high; int first, last; };
  const Case cases[] = {
      {"inside one interval", 4.2f, 4.8f, 4, 5},
      {"on points", 2.0f, 5.0f, 2, 5},
      {"below and above the data", -1.0f, 9.0f, 0, 7},
      {"whole data", 0.0f, 7.0f, 0, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const numeric::IndexRange range = numeric::IDXRNG(xs, c.low, c.high);
    EXPECT_EQ(range.first, c.first);
    EXPECT_EQ(range.last, c.last);
  }
}

TEST(Pntrng, GivesBracketingOrInsidePointsWithStatus) {
  const std::array xs = {1.0, 2.0, 3.0, 4.0, 5.0, 6.0};
  struct Case { const char* what; double xmin, xmax; int mode, first, last, status; };
  const Case cases[] = {
      {"inside, on the points", 3.0, 5.0, 2, 2, 4, 0},
      {"inside, xmin just above a point", 3.0001, 5.0, 2, 3, 4, 0},
      {"inside, xmax just below a point", 3.0, 4.9999, 2, 2, 3, 0},
      {"bracketing", 3.0001, 4.9999, 1, 2, 4, 0},
      {"bracketing, on the points", 3.0, 5.0, 1, 2, 4, 0},
      {"below the data", 0.5, 3.5, 1, 0, 3, 1},
      {"above the data", 2.5, 7.0, 2, 2, 5, 2},
      {"around the data", 0.0, 7.0, 1, 0, 5, 3},
      {"beside the data, inside mode", 6.5, 8.0, 2, 6, 5, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CapturedConsole console;
    const numeric::PointRange range = numeric::PNTRNG(xs, c.xmin, c.xmax, c.mode);
    EXPECT_EQ(range.first, c.first);
    EXPECT_EQ(range.last, c.last);
    EXPECT_EQ(range.status, c.status);
    EXPECT_TRUE(console.boxes.empty());
  }
}

// Fewer than two points gives status 4, and an interval with xmin not below xmax gives status 5.
// Each is reported in exactly one box that quotes the offending values.
TEST(Pntrng, RefusesTooFewPointsAndEmptyIntervalsInABox) {
  const std::array xs = {1.0, 2.0, 3.0};
  struct Case { const char* what; std::size_t n; double xmin, xmax; int status; std::string box; };
  const Case cases[] = {
      {"one point", 1, 0.0, 5.0, 4, "PNTRNG:     Number of points in dataset :            1"},
      {"xmin = xmax", 3, 2.0, 2.0, 5,
       "PNTRNG: Invalid data range requested\n"
       "XMIN :     2.000000000000000\n"
       "XMAX :     2.000000000000000"},
      {"reversed", 3, 2.5, -0.125, 5,
       "PNTRNG: Invalid data range requested\n"
       "XMIN :     2.500000000000000\n"
       "XMAX :   -0.1250000000000000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CapturedConsole console;
    // Taking the first n points lets the one three-point array also serve the one-point case.
    const numeric::PointRange range =
        numeric::PNTRNG(std::span(xs).first(c.n), c.xmin, c.xmax, 1);
    EXPECT_EQ(range.status, c.status);
    EXPECT_EQ(console.boxes, std::vector<std::string>{c.box});
    EXPECT_TRUE(console.console_lines.empty());
  }
}

}  // namespace
