// Reinsch's smoothing spline against scipy's make_smoothing_spline.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "numeric/smospl.h"
#include "reference_cases.h"

namespace {

struct Fit {
  std::vector<double> y, c;
  int status;
};

Fit smooth(const std::vector<double>& x, const std::vector<double>& f,
           const std::vector<double>& df, double s) {
  const int ic = static_cast<int>(x.size());  // one spare row per column
  Fit fit{std::vector<double>(x.size()), std::vector<double>(3 * ic), 0};
  fit.status = numeric::SMOSPL(x, f, df, s, fit.y, fit.c, ic);
  return fit;
}

double largest(const std::vector<double>& values) {
  double m = 0.0;
  for (double v : values) m = std::max(m, std::fabs(v));
  return m;
}

TEST(Smospl, AgreesWithScipyAtTheSameSmoothing) {
  // scipy's spline at lam is Reinsch's at p = 2 lam; S is its weighted
  // residual. The iteration stops once the residual reaches S or no longer
  // grows, which leaves p (and the spline) at rounding level; the residual
  // itself may end a hair above S. The values agree to rounding; the
  // coefficients are limited by scipy's derivatives of its B-spline, whose
  // third derivative on the shortest intervals carries ~1e-9 of noise.
  constexpr double kValueTolerance = 1e-11, kCoefficientTolerance = 1e-8;
  for (const ReferenceCase& ref : read_reference_cases("smoothing_spline.txt")) {
    SCOPED_TRACE(ref.label);
    const std::vector<double>& x = ref["x"];
    const Fit fit = smooth(x, ref["f"], ref["df"], ref["s"][0]);
    ASSERT_EQ(fit.status, 0);
    const std::size_t n = x.size(), ic = n;
    for (std::size_t i = 0; i < n; ++i)
      ASSERT_NEAR(fit.y[i], ref["y"][i], kValueTolerance * largest(ref["y"])) << i;
    for (int column = 1; column <= 3; ++column) {
      SCOPED_TRACE(column);
      // Built with append: GCC 12 warns falsely (-Wrestrict) on "text" + string.
      const std::vector<double>& expected = ref[std::string("c").append(std::to_string(column))];
      for (std::size_t i = 0; i + 1 < n; ++i)
        ASSERT_NEAR(fit.c[(column - 1) * ic + i], expected[i],
                    kCoefficientTolerance * largest(expected))
            << i;
    }
  }
}

TEST(Smospl, ZeroSmoothingInterpolatesWithTheNaturalSpline) {
  const std::vector<double> x = {0.0, 1.0, 2.5, 3.0, 5.0};
  const std::vector<double> f = {1.0, -1.0, 2.0, 0.5, 0.0};
  const Fit fit = smooth(x, f, std::vector<double>(5, 0.1), 0.0);
  ASSERT_EQ(fit.status, 0);
  EXPECT_EQ(fit.y, f);
  const int ic = 5;
  EXPECT_EQ(fit.c[ic + 0], 0.0);  // g''/2 = 0 at the first point
  // g'' = 0 at the last point: c2 + 3 c3 h of the last interval.
  EXPECT_NEAR(fit.c[ic + 3] + 3.0 * fit.c[2 * ic + 3] * 2.0, 0.0, 1e-14);
  // Value, slope and curvature continuous at the interior points.
  for (int i = 0; i < 3; ++i) {
    const double h = x[i + 1] - x[i], c1 = fit.c[i], c2 = fit.c[ic + i], c3 = fit.c[2 * ic + i];
    EXPECT_NEAR(f[i] + h * (c1 + h * (c2 + h * c3)), f[i + 1], 1e-13);
    EXPECT_NEAR(c1 + h * (2 * c2 + 3 * h * c3), fit.c[i + 1], 1e-13);
    EXPECT_NEAR(c2 + 3 * h * c3, fit.c[ic + i + 1], 1e-13);
  }
}

TEST(Smospl, LargeSmoothingApproachesTheWeightedStraightLine) {
  const std::vector<double> x = {0.0, 0.7, 1.0, 2.2, 3.0, 3.5, 4.8, 6.0};
  const std::vector<double> f = {0.1, 0.9, 0.8, 2.5, 2.9, 3.8, 4.6, 6.3};
  const std::vector<double> df = {0.1, 0.2, 0.1, 0.3, 0.1, 0.2, 0.1, 0.1};
  // Weighted least-squares line by the normal equations.
  double sw = 0, sx = 0, sy = 0, sxx = 0, sxy = 0;
  for (std::size_t i = 0; i < x.size(); ++i) {
    const double w = 1.0 / (df[i] * df[i]);
    sw += w; sx += w * x[i]; sy += w * f[i]; sxx += w * x[i] * x[i]; sxy += w * x[i] * f[i];
  }
  const double slope = (sw * sxy - sx * sy) / (sw * sxx - sx * sx);
  const double offset = (sy - slope * sx) / sw;
  double chi2_line = 0;
  for (std::size_t i = 0; i < x.size(); ++i)
    chi2_line += std::pow((offset + slope * x[i] - f[i]) / df[i], 2);
  // Any S at or beyond the line's residual gives (nearly) the line.
  const Fit fit = smooth(x, f, df, 1.0001 * chi2_line);
  ASSERT_EQ(fit.status, 0);
  for (std::size_t i = 0; i < x.size(); ++i) EXPECT_NEAR(fit.y[i], offset + slope * x[i], 0.02);
  EXPECT_LT(largest(std::vector<double>(fit.c.begin() + 8, fit.c.end())), 0.01);
}

TEST(Smospl, ScalingTheErrorsAndTheLevelTogetherChangesNothing) {
  const ReferenceCase ref = read_reference_cases("smoothing_spline.txt").front();
  const std::vector<double>& x = ref["x"];
  const std::vector<double>& f = ref["f"];
  std::vector<double> df = ref["df"];
  const double s = ref["s"][0];
  const Fit once = smooth(x, f, df, s);
  for (double& d : df) d *= 2.0;
  const Fit doubled = smooth(x, f, df, s / 4.0);
  for (std::size_t i = 0; i < x.size(); ++i) EXPECT_NEAR(doubled.y[i], once.y[i], 1e-10);
}

// Refine's series of smoothing numbers: doubling, then halving steps back.
TEST(SmoothingSpline, RefitsFromEarlierFitsToTheSameSplineInFewerSteps) {
  constexpr std::size_t n = 400;
  std::vector<double> k(n), f(n), df(n);
  unsigned state = 12345;
  for (std::size_t i = 0; i < n; ++i) {
    k[i] = 2.0 + 14.0 * static_cast<double>(i) / (n - 1);
    state = state * 1103515245u + 12345u;
    const double noise = (static_cast<double>(state >> 16 & 0x7fff) / 32768.0 - 0.5) * 0.01;
    f[i] = 1.0 - 0.02 * k[i] + 0.3 * std::sin(2.2 * k[i]) * std::exp(-0.1 * k[i]) + noise;
    df[i] = std::exp(-(0.075 * k[i]) * (0.075 * k[i]));
  }
  const std::vector<double> series = {0.32, 0.64, 1.28, 2.56, 5.12, 3.84, 3.2, 3.52, 3.68, 0.0};
  numeric::SmoothingSpline from_earlier(k, f, df), fresh(k, f, df);
  std::vector<double> y(n), c(3 * n), y_fresh(n), c_fresh(3 * n);
  int steps = 0, steps_fresh = 0;
  for (const double s : series) {
    SCOPED_TRACE(s);
    steps += from_earlier.refit(s, y, c, n);
    steps_fresh += fresh.fit(s, y_fresh, c_fresh, n);
    for (std::size_t i = 0; i < n; ++i) ASSERT_NEAR(y[i], y_fresh[i], 1e-10) << i;
    for (std::size_t i = 0; i + 1 < n; ++i) ASSERT_NEAR(c[n + i], c_fresh[n + i], 1e-9 * largest(c_fresh)) << i;
  }
  EXPECT_LT(steps, steps_fresh * 3 / 4);
  // A tolerance of 1e-10 on the residual ends each fit earlier, at a
  // spline that differs from the one at rounding by about as much.
  numeric::SmoothingSpline tolerant(k, f, df);
  int steps_tolerant = 0;
  for (const double s : series) {
    SCOPED_TRACE(s);
    steps_tolerant += tolerant.fit(s, y, c, n, 1e-10);
    fresh.fit(s, y_fresh, c_fresh, n);
    for (std::size_t i = 0; i < n; ++i) ASSERT_NEAR(y[i], y_fresh[i], 1e-9) << i;
  }
  EXPECT_LT(steps_tolerant, steps_fresh);
  // A new set-up forgets the fits: on three times the data the parameter
  // for the same s is far below those of the fits above, which would
  // start it past its root.
  std::vector<double> f3 = f;
  for (double& value : f3) value *= 3.0;
  from_earlier.set_up(k, f3, df);
  from_earlier.refit(2.0, y, c, n);
  numeric::SMOSPL(k, f3, df, 2.0, y_fresh, c_fresh, n);
  for (std::size_t i = 0; i < n; ++i) ASSERT_NEAR(y[i], y_fresh[i], 1e-9) << i;
}

TEST(Smospl, RefusesBadInputWithItsStatus) {
  const std::vector<double> x = {0.0, 1.0, 1.0, 2.0}, f = {0, 1, 2, 3}, df(4, 1.0);
  std::vector<double> y(4, -7.0), c(12, -7.0);
  struct Case { const char* what; std::size_t n; int ic; int status; };
  const Case cases[] = {
      {"leading dimension too small", 3, 1, 129},  // checked before the abscissae
      {"one point", 1, 1, 130},
      {"two equal abscissae", 4, 4, 131},
      {"valid start of the same data", 2, 1, 0},
  };
  for (const Case& c_ : cases) {
    SCOPED_TRACE(c_.what);
    EXPECT_EQ(numeric::SMOSPL(std::span(x).first(c_.n), f, df, 1.0, y, c, c_.ic), c_.status);
    if (c_.status != 0) {
      EXPECT_EQ(y[0], -7.0);
      EXPECT_EQ(c[0], -7.0);
    }
  }
}

}  // namespace
