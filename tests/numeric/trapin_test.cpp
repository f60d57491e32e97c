/*
 * Tests numeric::TRAPIN, the trapezoid sum of sampled y over x, on a table of small point sets and
 * on one long run of equal strips. TRAPIN returns 0 and hands back sum, error and status through
 * reference arguments, and each case checks all three.
 */
#include "numeric/trapin.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(Trapin, TrapezoidSumsInEitherDirection) {
  struct Case {
    const char* what;
    std::vector<float> x, y;
    float sum;
  };
  // Decreasing x gives a negative width, so the sign follows the direction: (1 - 3) * (4 + 2) / 2
  // = -6.
  const Case cases[] = {
      {"no points", {}, {}, 0.0f},
      {"one point", {2.0f}, {5.0f}, 0.0f},
      {"one trapezoid", {1.0f, 3.0f}, {2.0f, 4.0f}, 6.0f},
      {"uneven steps", {0.0f, 1.0f, 1.5f, 4.0f}, {1.0f, 3.0f, -1.0f, 1.0f}, 2.0f + 0.5f + 0.0f},
      {"decreasing x", {3.0f, 1.0f}, {4.0f, 2.0f}, -6.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The -99 and -1 presets are values TRAPIN must overwrite, so they show that every output is
    // written, even with no points.
    float sum = -99.0f, error = -1.0f;
    int status = -1;
    EXPECT_EQ(numeric::TRAPIN(c.x, c.y, sum, error, status), 0);
    EXPECT_FLOAT_EQ(sum, c.sum);
    EXPECT_EQ(error, 0.0f);
    EXPECT_EQ(status, 0);
  }
}

TEST(Trapin, AccumulatesBeyondSinglePrecision) {
  // 4096 strips of a constant 1/3 over [0, 4096]: a float running sum
  // drifts by several ulps, the double one rounds once at the end.
  std::vector<float> x(4097), y(4097, 1.0f / 3.0f);
  for (int i = 0; i <= 4096; ++i) x[i] = static_cast<float>(i);
  float sum = 0.0f, error = 0.0f;
  int status = 0;
  numeric::TRAPIN(x, y, sum, error, status);
  EXPECT_EQ(sum, static_cast<float>(4096.0 * static_cast<double>(1.0f / 3.0f)));
}

}  // namespace
