/*
 * Checks the plot routines that only compute numbers, each called directly on small arrays with no
 * windows or session: k-weighting of chi and its axis label, the two ways of scaling a curve, the
 * reference amplitude and argument against their inverses, the shift that aligns curve tops, and
 * the MuX derivatives with their x values.
 */
#include "plot/plot_values.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace {

TEST(PlotValues, KWeightingAndItsLabel) {
  const std::array k = {0.0, 2.0, 3.5}, chi = {0.5, -0.25, 0.1};
  std::array<float, 3> x{}, y{};
  plot::weight_chi(k, chi, 0, x, y);
  EXPECT_EQ(y, (std::array<float, 3>{0.5f, -0.25f, 0.1f}));
  plot::weight_chi(k, chi, 3, x, y);
  // With weight 3 each chi is multiplied by k cubed: k = 2 gives 8 * -0.25 = -2.0, and k = 0 gives
  // 0.
  EXPECT_EQ(y, (std::array<float, 3>{0.0f, -2.0f, static_cast<float>(3.5 * 3.5 * 3.5 * 0.1)}));
  EXPECT_EQ(x, (std::array<float, 3>{0.0f, 2.0f, 3.5f}));
  EXPECT_EQ(plot::weighted_chi_label(0), "chi");
  EXPECT_EQ(plot::weighted_chi_label(3), "chi * k ** 3");
}

TEST(PlotValues, NormalizeGivesExactlyOneOrZeroToOne) {
  struct Case { const char* what; std::vector<float> y; float low, high; };
  // Scaling to unit size divides by the largest magnitude: 0.7 (from -0.7) gives -1 for the
  // oscillation, and 0.1 / 0.7 as the low end of the positive curve.
  const Case cases[] = {
      {"oscillation", {0.3f, -0.7f, 0.61f, 0.1f}, -1.0f, 1.0f},
      {"positive", {0.3f, 0.7f, 0.61f, 0.1f}, 0.1f / 0.7f, 1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<float> y = c.y;
    plot::scale_to_unit_size(y);
    EXPECT_FLOAT_EQ(*std::min_element(y.begin(), y.end()), c.low);
    // Checked with EXPECT_EQ, so the largest magnitude must come out exactly 1, not merely close.
    EXPECT_EQ(std::max(std::fabs(*std::min_element(y.begin(), y.end())), *std::max_element(y.begin(), y.end())), 1.0f);
    y = c.y;
    plot::scale_to_unit_range(y);
    EXPECT_EQ(*std::min_element(y.begin(), y.end()), 0.0f);
    EXPECT_EQ(*std::max_element(y.begin(), y.end()), 1.0f);
  }
  // Edge cases: a zero curve for unit size and a constant one for unit range, whose spread is 0.
  std::vector<float> zero = {0.0f, 0.0f}, constant = {2.5f, 2.5f};
  plot::scale_to_unit_size(zero);
  plot::scale_to_unit_range(constant);
  EXPECT_EQ(zero, (std::vector<float>{0.0f, 0.0f})) << "a zero curve stays";
  EXPECT_EQ(constant, (std::vector<float>{0.0f, 0.0f})) << "a constant curve becomes 0";
}

TEST(PlotValues, ReferenceAmplitudeAndBackscatteringUndoEachOther) {
  const std::array<float, 3> k = {0.0f, 4.0f, 10.0f}, amplitude = {0.0f, 0.4f, 0.05f};
  std::array<float, 3> per_neighbour{}, f{};
  plot::reference_amplitude(k, amplitude, 12.0f, 2.55f, per_neighbour);
  EXPECT_EQ(per_neighbour[0], 0.0f) << "k = 0 gives 0";
  // The per-neighbour amplitude is amplitude * n / (r² * k): 0.4 * 12 / (2.55² * 4).
  EXPECT_FLOAT_EQ(per_neighbour[1], 0.4f * 12.0f / (2.55f * 2.55f * 4.0f));
  plot::ShellParameters shell;
  shell.s02 = 0.9f;
  shell.n = 12.0f;
  shell.sigma = 0.05f;
  shell.r = 2.55f;
  shell.delta = 0.0f;
  shell.lambda = 10.0f;
  plot::backscattering_amplitude(k, per_neighbour, shell, f);
  for (int j = 1; j < 3; ++j) {
    // Backscattering takes the per-neighbour amplitude back to the stored one and multiplies it by
    // exp(2 σ² k²) and exp(2 r / λ) and divides it by s02.
    const double expected = amplitude[j] * std::exp(2 * 0.05 * 0.05 * k[j] * k[j]) * std::exp(2 * 2.55 / 10) / 0.9;
    EXPECT_NEAR(f[j], expected, 1e-6 * expected);
  }
  std::array<float, 3> argument{}, phase{};
  const std::array<float, 3> stored = {1.0f, 2.0f, 3.0f};
  plot::reference_argument(k, stored, 2.5f, argument);
  plot::phase_without_distance(k, argument, 2.5f, phase);
  // The argument adds 2 r k to the stored value: 2 * 2.5 * 10 = 50, and phase_without_distance
  // takes it away again.
  EXPECT_EQ(argument[2], 3.0f + 50.0f);
  EXPECT_EQ(phase, stored);
}

// Spreads 5.5 - 4.0 = 1.5 and 1.0 - (-1.0) = 2.0: the first moves by -3.5 (4.0 to 0.5), the second
// by +1 (-1 to 0).
TEST(PlotValues, SampleCurvesEndAtTheLargestSpread) {
  // Spreads 1.5 and 2.0: both end at 2.0 and the second starts at 0.
  std::vector<float> y(2 * 4, 0.0f);
  const std::array<float, 3> first = {4.0f, 5.0f, 5.5f}, second = {-1.0f, 0.5f, 1.0f};
  std::copy(first.begin(), first.end(), y.begin());
  std::copy(second.begin(), second.end(), y.begin() + 4);
  const std::array n = {3, 3};
  plot::align_tops(y, 4, n);
  EXPECT_EQ(y[2], 2.0f);
  EXPECT_EQ(y[6], 2.0f);
  EXPECT_EQ(y[4], 0.0f);
  EXPECT_EQ(y[0], 0.5f);
  EXPECT_EQ(y[3], 0.0f) << "beyond the points nothing moves";
}

TEST(PlotValues, MuxDerivativeOfAParabola) {
  std::vector<float> e, mu;
  for (int i = 0; i < 20; ++i) {
    e.push_back(8900.0f + 5.0f * i);
    // For mu = 0.001 (e - 8950)², the first derivative is 0.002 (e - 8950) and the second is
    // 0.002.
    mu.push_back(0.001f * (e.back() - 8950.0f) * (e.back() - 8950.0f));
  }
  std::vector<float> d1(20), d2(20);
  plot::mux_derivative(e, mu, 1, d1);
  plot::mux_derivative(e, mu, 2, d2);
  for (int i = 0; i < 20; ++i) {
    EXPECT_NEAR(d1[i], 0.002 * (e[i] - 8950.0), 2e-4);
    EXPECT_NEAR(d2[i], 0.002, 2e-5);
  }
  // With 2, 8990 comes out relative to 8980 as 10; with 1 it is returned as it is.
  EXPECT_EQ(plot::mux_x(8990.0f, 8980.0f, 2), 10.0f);
  EXPECT_EQ(plot::mux_x(8990.0f, 8980.0f, 1), 8990.0f);
}

}  // namespace
