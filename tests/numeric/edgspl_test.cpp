// Edge energy from the largest slope of the spline through a spectrum.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "numeric/csakm.h"
#include "numeric/csder.h"
#include "numeric/edgspl.h"
#include "support/captured_console.h"

namespace {

struct Spectrum {
  std::vector<float> e, mu;
};

// An absorption edge at `edge` eV of width `width`, sampled every `step` eV
// from `first` on.
Spectrum edge_spectrum(int n, float first, float step, float edge, float width) {
  Spectrum s;
  for (int i = 0; i < n; ++i) {
    const float e = first + step * i;
    s.e.push_back(e);
    s.mu.push_back(0.2f + 0.5f * (1.0f + std::tanh((e - edge) / width)) + 1e-5f * (e - first));
  }
  return s;
}

// The knot of largest slope of the not-a-knot spline through the points,
// knots being every point but the second and the next-to-last.
float steepest_knot(const Spectrum& s) {
  const std::vector<double> x(s.e.begin(), s.e.end()), y(s.mu.begin(), s.mu.end());
  std::vector<double> breaks(x.size()), coef(4 * x.size());
  numeric::DCSAKM(x, y, breaks, coef);
  std::size_t best = 0;
  double best_slope = -1e300;
  for (std::size_t i = 0; i < x.size(); ++i) {
    if (i == 1 || i + 2 == x.size()) continue;
    const double slope = numeric::DCSDER(1, x[i], breaks, coef);
    if (slope > best_slope) best = i, best_slope = slope;
  }
  return s.e[best];
}

TEST(Edgspl, FindsTheKnotOfLargestSlopeOfTheInterpolatingSpline) {
  struct Case { const char* what; Spectrum s; float expected; };
  const Case cases[] = {
      {"edge on a point", edge_spectrum(40, 8950.0f, 2.0f, 8990.0f, 3.0f), 8990.0f},
      {"edge between points", edge_spectrum(40, 8950.0f, 2.0f, 8991.3f, 3.0f), 8992.0f},
      // The steepest sample is the second or the next-to-last one, which
      // are no knots: the nearer knot wins.
      {"edge at the second point", edge_spectrum(12, 100.0f, 1.0f, 101.3f, 0.5f), 102.0f},
      {"edge at the next-to-last point", edge_spectrum(12, 100.0f, 1.0f, 109.8f, 0.5f), 109.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CapturedConsole console;
    const float edge = numeric::EDGSPL(c.s.e, c.s.mu);
    EXPECT_EQ(edge, steepest_knot(c.s));
    EXPECT_EQ(edge, c.expected);
    EXPECT_TRUE(console.stdout_lines.empty());
  }
}

TEST(Edgspl, FullSizeSpectraAreFitted) {
  // 4096 points need more than 4096 rows of fitting work.
  const Spectrum s = edge_spectrum(4096, 8000.0f, 0.5f, 9000.0f, 4.0f);
  EXPECT_EQ(numeric::EDGSPL(s.e, s.mu), 9000.0f);
}

TEST(Edgspl, FailedFitOrTooFewPointsGiveTheFirstEnergy) {
  CapturedConsole console;
  Spectrum s = edge_spectrum(10, 100.0f, 1.0f, 105.0f, 1.0f);
  s.e[5] = s.e[4];  // two equal energies: the knots are not increasing
  EXPECT_EQ(numeric::EDGSPL(s.e, s.mu), 100.0f);
  ASSERT_GE(console.stdout_lines.size(), 3u);
  EXPECT_EQ(console.stdout_lines[2], " Require knots, B(I), to be strictly increasing.");
  const Spectrum three = edge_spectrum(3, 100.0f, 1.0f, 101.0f, 1.0f);
  EXPECT_EQ(numeric::EDGSPL(three.e, three.mu), 100.0f);
}

}  // namespace
