/*
 * Tests IDXWIN, which for each column of x finds the 1-based indices of the points nearest lo and
 * hi. A tie takes the outer point, and a limit beyond the data clamps to the first or last point.
 */
#include "core/files/idxwin.h"

#include <gtest/gtest.h>

#include <array>

namespace {

TEST(Idxwin, RunsFromThePointNearestEachLimitWithTiesOutward) {
  const std::array<float, 4> x = {1, 2, 3, 4};
  struct Case { const char* what; float lo, hi; int ilo, ihi; };
  const Case cases[] = {
      {"ties take the outer points", 1.5f, 3.5f, 1, 4},
      {"nearer inner point", 1.6f, 3.4f, 2, 3},
      {"limits on points", 2.0f, 3.0f, 2, 3},
      {"interval beyond both ends", 0.0f, 9.0f, 1, 4},
      {"all points below", 5.0f, 6.0f, 4, 4},
      {"all points above", -3.0f, -2.0f, 1, 1},
  };
  const std::array<int, 1> n = {4};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::array<int, 1> ilo{}, ihi{};
    // The arguments give a leading dimension of 4 and one column of 4 points.
    core::IDXWIN(x, c.lo, c.hi, 4, 1, n, ilo, ihi);
    EXPECT_EQ(ilo[0], c.ilo);
    EXPECT_EQ(ihi[0], c.ihi);
  }
}

TEST(Idxwin, TreatsEachColumnWithItsOwnLength) {
  // Leading dimension 5; the second column has 3 points.
  const std::array<float, 10> x = {1, 2, 3, 4, 5, 10, 11, 12, 0, 0};
  const std::array<int, 2> n = {5, 3};
  std::array<int, 2> ilo{}, ihi{};
  // In column 1, 2.2 is nearest to 2 (index 2) and 11.2 clamps to 5. In column 2, only 10, 11 and
  // 12 count: 2.2 clamps to 1 and 11.2 is nearest to 11 (index 2). The zero padding is ignored.
  core::IDXWIN(x, 2.2f, 11.2f, 5, 2, n, ilo, ihi);
  EXPECT_EQ(ilo[0], 2);
  EXPECT_EQ(ihi[0], 5);
  EXPECT_EQ(ilo[1], 1);
  EXPECT_EQ(ihi[1], 2);
}

}  // namespace
