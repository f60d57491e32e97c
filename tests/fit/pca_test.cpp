// Principal component kernels: the point count, the data matrix as read and
// on the grid, and the statistics of spectra of known rank.
#include "fit/analysis/pca.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "numeric/csakm.h"
#include "support/captured_console.h"

namespace {

// The windows hold 100, 101 and 103 points, with a mean of 101.33 that gives 101; for half, the
// mean of 1 and 2 points is 1.5, which gives 2; no windows gives 0.
TEST(Pca, PointCountIsTheNearestIntegerToTheMeanWindow) {
  const std::vector<fit::PcaWindow> windows = {{0, 99}, {5, 105}, {2, 104}};  // 100, 101 and 103 points
  EXPECT_EQ(fit::pca_point_count(windows), 101);
  const std::vector<fit::PcaWindow> half = {{0, 0}, {0, 1}};  // 1.5 rounds away from zero
  EXPECT_EQ(fit::pca_point_count(half), 2);
  EXPECT_EQ(fit::pca_point_count({}), 0);
}

// A spectrum y = a + b x on x = 0, 1, ..., n-1 with its spline.
struct Line {
  std::vector<double> x, y, breaks, coef;
  // The spline coefficients take four values per point, and DCSAKM fills breaks and coef from the
  // exact line.
  Line(int n, double a, double b) : x(n), y(n), breaks(n), coef(4 * n) {
    for (int i = 0; i < n; ++i) x[i] = i, y[i] = a + b * i;
    numeric::DCSAKM(x, y, breaks, coef);
  }
  fit::PcaSpectrum spectrum() const { return {x, y, breaks, coef}; }
};

TEST(Pca, MatrixAsReadOrOnTheCommonGrid) {
  const Line first(10, 1, 2), second(6, 0, 1);
  const std::vector<fit::PcaSpectrum> spectra = {first.spectrum(), second.spectrum()};
  const std::vector<fit::PcaWindow> windows = {{2, 5}, {1, 4}};
  // As read, three points from each window start, stored spectrum after spectrum: y = 1 + 2x at x
  // = 2, 3, 4, then y = x at 1, 2, 3.
  EXPECT_EQ(fit::pca_matrix(spectra, windows, 3, false, 0, 0), (std::vector<double>{5, 7, 9, 1, 2, 3}));
  // The second spectrum has indices 1 to 5, only five values from its start, so asking for six
  // yields an empty matrix.
  EXPECT_TRUE(fit::pca_matrix(spectra, windows, 6, false, 0, 0).empty())
      << "the second spectrum has only 5 points from its start";
  // On the grid from 1 to 4 with three points, x = 1, 2.5, 4; the splines of straight lines
  // reproduce them to round-off.
  const std::vector<double> grid = fit::pca_matrix(spectra, windows, 3, true, 1.0, 4.0);
  const std::vector<double> lines = {3, 6, 9, 1, 2.5, 4};  // x = 1, 2.5, 4
  ASSERT_EQ(grid.size(), lines.size());
  for (std::size_t i = 0; i < lines.size(); ++i) EXPECT_NEAR(grid[i], lines[i], 1e-12) << i;
  // With a single point, the grid sample is taken at the start 1.5: 1 + 2 * 1.5 = 4 and 1.5.
  EXPECT_EQ(fit::pca_matrix(spectra, windows, 1, true, 1.5, 4.0), (std::vector<double>{4, 1.5}))
      << "one point samples the start";
}

TEST(Pca, EigenvaluesOfExactRankGiveInfiniteOrZeroF) {
  CapturedConsole console;
  struct Case {
    const char* what;
    std::vector<double> d;  // 2 rows, 2 columns
    bool infinite;
    double q;
  };
  // A zero second eigenvalue with a nonzero first makes F infinite and Q 0; an all-zero matrix
  // gives a finite F flag and Q 100.
  const Case cases[] = {
      {"one column of zeros", {3, 4, 0, 0}, true, 0.0},
      {"all zeros", {0, 0, 0, 0}, false, 100.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fit::PcaResult r = fit::pca_statistics(c.d, 2, 2);
    ASSERT_EQ(r.eigenvalues.size(), 2u);
    EXPECT_GE(r.eigenvalues[0], r.eigenvalues[1]);
    ASSERT_EQ(r.f.size(), 1u);
    EXPECT_EQ(r.f_infinite[0], c.infinite);
    EXPECT_EQ(r.q[0], c.q);
    EXPECT_EQ(r.indicator[0], 0.0);
  }
  EXPECT_EQ(console.text(), "") << "no FPROB error lines";

  // Two equal spectra: the second eigenvalue is round-off, IND(1) about 0.
  const Line a(20, 1, 0.5);
  std::vector<double> twice(a.y);
  twice.insert(twice.end(), a.y.begin(), a.y.end());
  // The 20-row data matrix with two identical columns has rank 1.
  const fit::PcaResult equal = fit::pca_statistics(twice, 20, 2);
  EXPECT_NEAR(equal.eigenvalues[1], 0.0, 1e-12 * equal.eigenvalues[0]);
  EXPECT_NEAR(equal.indicator[0], 0.0, 1e-6);
}

TEST(Pca, EightMixturesOfThreeComponentsShowThree) {
  CapturedConsole console;
  constexpr int kRows = 200, kSpectra = 8;
  std::mt19937 random(27);
  std::uniform_real_distribution<double> uniform(0.0, 1.0);
  // Box-Muller from the standard engine, so the noise is the same everywhere.
  const auto gauss = [&] {
    // 1 - uniform lies in (0, 1], which keeps the log finite.
    const double u = 1.0 - uniform(random), v = uniform(random);
    return std::sqrt(-2 * std::log(u)) * std::cos(2 * M_PI * v);
  };
  std::vector<double> d(kRows * kSpectra);
  for (int c = 0; c < kSpectra; ++c) {
    const double w1 = uniform(random), w2 = uniform(random), w3 = uniform(random);
    for (int j = 0; j < kRows; ++j) {
      // k runs from 3 to 12 over the 200 rows.
      const double k = 3 + 9.0 * j / (kRows - 1);
      const double signal = w1 * std::sin(2 * 2.5 * k) + w2 * std::sin(2 * 3.6 * k + 1) * std::exp(-0.1 * k) +
                            w3 * std::cos(2 * 4.4 * k) / k;
      // Column-major layout: each spectrum fills kRows consecutive values.
      d[c * kRows + j] = signal + 0.01 * gauss();
    }
  }
  const fit::PcaResult r = fit::pca_statistics(d, kRows, kSpectra);
  ASSERT_EQ(r.q.size(), 7u);
  for (int n = 1; n <= 7; ++n) {
    SCOPED_TRACE(n);
    // Three components and 0.01 noise: Q stays below 5 percent up to n = 3 and rises above it from
    // n = 4.
    if (n <= 3)
      EXPECT_LT(r.q[n - 1], 5.0);
    else
      EXPECT_GT(r.q[n - 1], 5.0);
  }
  EXPECT_EQ(std::min_element(r.indicator.begin(), r.indicator.end()) - r.indicator.begin(), 2) << "IND smallest at n = 3";
  EXPECT_EQ(console.text(), "");
}

}  // namespace
