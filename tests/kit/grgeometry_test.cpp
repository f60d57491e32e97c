/*
 * Tests the pure geometry behind the graphs, with no target or drawing. The mapping between plot
 * units and graphics units runs in both directions, and UsableRange widens or replaces ranges that
 * cannot be drawn. RoundStep, NextRoundStep and MakeAxisScale choose round tick steps and the
 * ticks inside a range. ScaleNumber writes numbers to the precision of a scale's step, and
 * ClipSegment cuts segments to a rectangle.
 */
#include "kit/graphics/grgeometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

// Round trips through the mapping lose only the last bits of a double.
constexpr double kRoundTrip = 1e-12;

TEST(PgMapping, MapsUnitsOntoTheAreaExactlyAndBack) {
  struct Case {
    const char* what;
    kit::GrBox area;
    kit::PgUnitsBox units;
    double xp, yp, xg, yg;
  };
  const Case cases[] = {
      {"lower left corner", {0.1, 0.1, 0.8, 0.9}, {7000, -0.2, 7600, 1.4}, 7000, -0.2, 0.1, 0.1},
      {"upper right corner", {0.1, 0.1, 0.8, 0.9}, {7000, -0.2, 7600, 1.4}, 7600, 1.4, 0.8, 0.9},
      {"middle", {0.15, 0.15, 0.95, 0.97}, {0, -2, 8, 2}, 4, 0, 0.55, 0.56},
      {"outside the units", {0.1, 0.1, 0.8, 0.9}, {0, 0, 10, 1}, -5, 2, -0.25, 1.7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const kit::PgMapping mapping = kit::MakeMapping(c.area, c.units);
    double xg, yg, xp, yp;
    mapping.ToGr(c.xp, c.yp, xg, yg);
    EXPECT_NEAR(xg, c.xg, kRoundTrip);
    EXPECT_NEAR(yg, c.yg, kRoundTrip);
    mapping.FromGr(xg, yg, xp, yp);
    // The tolerance grows with the value, so a round trip at 7600 may differ by about 7.6e-9.
    EXPECT_NEAR(xp, c.xp, kRoundTrip * std::fabs(c.xp) + kRoundTrip);
    EXPECT_NEAR(yp, c.yp, kRoundTrip * std::fabs(c.yp) + kRoundTrip);
  }
}

// A flat range is widened by a tenth of its value each way, or by 1 at zero: 5 gives 4.5–5.5 and
// −20 gives −22 to −18. An empty search's start values, NaN or an infinity give the fallback 0–1.
TEST(UsableRange, MakesEveryRangeDrawable) {
  constexpr double kHuge = 3.4028235e38;  // start values of an empty min/max search
  struct Case {
    const char* what;
    double low, high, want_low, want_high;
  };
  const Case cases[] = {
      {"ordinary", -1.5, 2.5, -1.5, 2.5},
      {"reversed ends are swapped", 8.0, 0.0, 0.0, 8.0},
      {"flat curve at 5", 5.0, 5.0, 4.5, 5.5},
      {"flat curve at -20", -20.0, -20.0, -22.0, -18.0},
      {"flat curve at 0", 0.0, 0.0, -1.0, 1.0},
      {"no curve flagged", kHuge, -kHuge, 0.0, 1.0},
      {"not a number", std::nan(""), 1.0, 0.0, 1.0},
      {"infinite", 0.0, std::numeric_limits<double>::infinity(), 0.0, 1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    double low = c.low, high = c.high;
    kit::UsableRange(low, high);
    EXPECT_DOUBLE_EQ(low, c.want_low);
    EXPECT_DOUBLE_EQ(high, c.want_high);
  }
}

TEST(AxisScale, StepsAreRoundAndFitTheIntervalsAsked) {
  struct Case {
    double span;
    int intervals;
    double step;
  };
  // Each step is the smallest of 1, 2 or 5 times a power of ten at or above span/intervals. 7.3/5
  // = 1.46 gives 2, 0.00123/4 ≈ 0.00031 gives 0.0005, and 600/7 ≈ 85.7 gives 100. A zero or
  // negative span gives 1.
  const Case cases[] = {
      {10.0, 5, 2.0}, {10.0, 10, 1.0}, {7.3, 5, 2.0}, {1.0, 10, 0.1}, {0.00123, 4, 0.0005},
      {1.0e6, 3, 5.0e5}, {600.0, 7, 100.0}, {0.0, 5, 1.0}, {-3.0, 5, 1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "span " << c.span << " in " << c.intervals);
    EXPECT_NEAR(kit::RoundStep(c.span, c.intervals), c.step, 1e-12 * c.step);
  }
  // NextRoundStep moves up the 1, 2, 5 sequence by one place.
  EXPECT_DOUBLE_EQ(kit::NextRoundStep(0.1), 0.2);
  EXPECT_DOUBLE_EQ(kit::NextRoundStep(2.0), 5.0);
  EXPECT_DOUBLE_EQ(kit::NextRoundStep(500.0), 1000.0);
}

// The ticks are the multiples of the step that lie within the ends. For −0.37 to 1.24 in 4, 1.61/4
// ≈ 0.40 gives step 0.5, so the ticks are 0, 0.5 and 1. For 0.3 to 0.9, both ends are kept despite
// rounding noise in the multiples of 0.1. A flat 2 is first widened to 1.8–2.2, giving step 0.1.
TEST(AxisScale, TicksStayInsideTheExactRangeAndKeepItsEnds) {
  struct Case {
    const char* what;
    double low, high;
    int intervals;
    std::vector<double> ticks;
  };
  const Case cases[] = {
      {"R range of a transform", 0.0, 8.0, 8, {0, 1, 2, 3, 4, 5, 6, 7, 8}},
      {"ends between ticks", -0.37, 1.24, 4, {0.0, 0.5, 1.0}},
      {"tenths with rounding noise", 0.3, 0.9, 6, {0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9}},
      {"energies", 7050.0, 7390.0, 5, {7100, 7200, 7300}},
      {"flat range widened", 2.0, 2.0, 4, {1.8, 1.9, 2.0, 2.1, 2.2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const kit::AxisScale scale = kit::MakeAxisScale(c.low, c.high, c.intervals);
    ASSERT_EQ(scale.ticks.size(), c.ticks.size());
    for (std::size_t i = 0; i < c.ticks.size(); ++i) EXPECT_NEAR(scale.ticks[i], c.ticks[i], 1e-9);
  }
}

TEST(AxisScale, NumbersAreWrittenToTheStep) {
  struct Case {
    double low, high;
    int intervals;
    double value;
    const char* text;
  };
  // Decimals follow the step, so zero is written as "0". Very small or very large values change to
  // an exponent form with a signed two-digit exponent.
  const Case cases[] = {
      {0.0, 8.0, 8, 3.0, "3"},       {-1.0, 1.0, 4, 0.5, "0.5"},     {-1.0, 1.0, 4, -0.5, "-0.5"},
      {-1.0, 1.0, 4, 0.0, "0"},      {-100, 100, 5, -40.0, "-40"},   {0.0, 0.01, 5, 0.004, "0.004"},
      {0.0, 1e-4, 5, 2e-5, "2E-05"}, {0.0, 2e6, 4, 1.5e6, "1.5E+06"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(kit::ScaleNumber(c.value, kit::MakeAxisScale(c.low, c.high, c.intervals)), c.text);
  }
}

TEST(ClipSegment, CutsAtTheRectangleAndDropsWhatLiesOutside) {
  struct Case {
    const char* what;
    double x0, y0, x1, y1;
    bool visible;
    double cx0, cy0, cx1, cy1;
  };
  const double nan = std::nan("");
  const Case cases[] = {
      {"inside", 1, 1, 2, 2, true, 1, 1, 2, 2},
      {"leaves on the right", 5, 5, 15, 5, true, 5, 5, 10, 5},
      {"crosses both sides", -10, 5, 20, 5, true, 0, 5, 10, 5},
      {"enters from below", 5, -10, 5, 5, true, 5, 0, 5, 5},
      {"wholly outside", 11, 1, 12, 9, false, 0, 0, 0, 0},
      {"far away, huge values", -1e30, 1e30, 1e30, 2e30, false, 0, 0, 0, 0},
      {"not a number", nan, 1, 2, 2, false, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    double x0 = c.x0, y0 = c.y0, x1 = c.x1, y1 = c.y1;
    ASSERT_EQ(kit::ClipSegment(x0, y0, x1, y1, 0, 0, 10, 10), c.visible);
    // A dropped segment's end values are not checked, only that it is reported invisible.
    if (!c.visible) continue;
    EXPECT_DOUBLE_EQ(x0, c.cx0);
    EXPECT_DOUBLE_EQ(y0, c.cy0);
    EXPECT_DOUBLE_EQ(x1, c.cx1);
    EXPECT_DOUBLE_EQ(y1, c.cy1);
  }
}

}  // namespace
