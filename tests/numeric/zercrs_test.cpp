// Sign changes, zero crossings and extremes of sampled curves.
#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <vector>

#include "numeric/rmnmax.h"
#include "numeric/zercrs.h"
#include "support/captured_console.h"

namespace {

TEST(Cntsgn, CountsStrictChangesOfSign) {
  struct Case { const char* what; std::vector<float> ys; int changes; };
  const float tiny = std::numeric_limits<float>::min();
  const Case cases[] = {
      {"zero between is no change", {1, -1, 1, 0, -1}, 2},
      {"all positive", {1, 2, 3}, 0},
      {"alternating", {-1, 1, -1, 1}, 3},
      {"product that underflows to zero", {tiny, -tiny}, 0},
      {"one value", {5}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(numeric::CNTSGN(c.ys), c.changes);
  }
}

TEST(Zercrs, FindsCrossingsFromBothEnds) {
  //                   0    1    2    3    4    5    6    7
  const std::array xs = {0.0, 1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0};
  const std::array ys = {1.0, 3.0, -1.0, -2.0, 0.0, 2.0, -6.0, -1.0};
  CapturedConsole console;
  // Upward from the point at or below 0.5 (x = 0): 1.75 (nearer the -1),
  // the sample 4 itself, then 5.25 (nearer the 2). Downward from the point
  // at or above 6.5 (x = 7): 5.25, the sample 4, then 1.75.
  const numeric::ZeroCrossings all = numeric::ZERCRS(xs, ys, 0.5, 6.5, 10);
  EXPECT_EQ(all.up, (std::vector<double>{1.75, 4.0, 5.25}));
  EXPECT_EQ(all.down, (std::vector<double>{5.25, 4.0, 1.75}));
  // The window only sets where each scan starts; at most two are kept.
  const numeric::ZeroCrossings two = numeric::ZERCRS(xs, ys, 3.5, 3.5 + 1e-9, 2);
  EXPECT_EQ(two.up, (std::vector<double>{4.0, 5.25}));
  EXPECT_EQ(two.down, (std::vector<double>{4.0, 1.75}));
  EXPECT_TRUE(console.boxes.empty());
  // An empty interval is refused by the window search: no crossings.
  const numeric::ZeroCrossings none = numeric::ZERCRS(xs, ys, 3.0, 3.0, 2);
  EXPECT_TRUE(none.up.empty() && none.down.empty());
  EXPECT_EQ(console.boxes.size(), 1u);
}

TEST(Rmnmax, GivesTheSmallestAndLargestValue) {
  const std::array ys = {2.0f, -1.0f, 5.0f, 5.0f, 0.0f};
  const numeric::ValueRange range = numeric::RMNMAX(ys);
  EXPECT_EQ(range.min, -1.0f);
  EXPECT_EQ(range.max, 5.0f);
}

}  // namespace
