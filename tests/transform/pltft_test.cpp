/*
 * Checks two pltft helpers: zero_crossing_range, which bounds k by where chi changes sign or else
 * by the ends of k, and transform_normalization, whose scale factor depends on the view.
 */
#include "transform/pltft.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

TEST(PltftRange, ZeroCrossingsOrTheEndsOfTheCurve) {
  // chi positive from the start, crossing zero at k = 2.3 and at 11.5.
  std::vector<double> k, chi;
  // There are 131 points, k = 1.0 to 14.0; chi is positive below 2.3, negative between 2.3 and
  // 11.5, and positive again above 11.5.
  for (int i = 0; i <= 130; ++i) {
    k.push_back(1.0 + 0.1 * i);
    chi.push_back((k.back() - 2.3) * (k.back() - 11.5));
  }
  const transform::KRange range = transform::zero_crossing_range(k, chi);
  EXPECT_NEAR(range.kmin, 2.3, 1e-9);
  EXPECT_NEAR(range.kmax, 11.5, 1e-9);
  // chi never changes sign here, so the range falls back to the first and last k.
  const std::vector<double> positive = {1.0, 2.0, 3.0}, kk = {3.0, 4.0, 5.0};
  const transform::KRange ends = transform::zero_crossing_range(kk, positive);
  EXPECT_EQ(ends.kmin, 3.0);
  EXPECT_EQ(ends.kmax, 5.0);
}

TEST(PltftNormalize, ImaginaryAndRealViewsScaleByTheRealPart) {
  const std::array<float, 3> real = {0.5f, -2.0f, 1.0f}, modulus = {1.0f, 4.0f, 2.5f};
  struct Case { int view; double factor; };
  // Views 1 and 3 give 1 over the largest |real| (2.0 → 0.5); views 2, 4 and 5 give 1 over the
  // largest modulus (4.0 → 0.25).
  for (const Case c : {Case{1, 0.5}, Case{3, 0.5}, Case{2, 0.25}, Case{4, 0.25}, Case{5, 0.25}}) {
    SCOPED_TRACE(c.view);
    EXPECT_DOUBLE_EQ(transform::transform_normalization(c.view, real, modulus), c.factor);
  }
  const std::array<float, 2> zero = {0.0f, 0.0f};
  // An all-zero transform gives a factor of 1 instead of a division by zero.
  EXPECT_EQ(transform::transform_normalization(2, zero, zero), 1.0) << "a zero transform stays";
}

}  // namespace
