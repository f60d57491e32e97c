// XANES kernels on a synthetic edge (tests/fit/fixtures/make_xanes.py):
// the model curves, the two residual sums and the areas against numpy.
#include "fit/analysis/xanes.h"

#include <gtest/gtest.h>

#include <cmath>

#include "numeric/callor.h"
#include "numeric/csakm.h"
#include "xanes_inis.h"

namespace {

struct Params {
  float low, high, skew, bshift, height, width, pshift;
};
constexpr Params kTrue{0.0f, 1.0f, 0.8f, 1.5f, 0.6f, 0.25f, 4.0f};
constexpr Params kOther{0.05f, 0.95f, 1.0f, 0.0f, 0.5f, 0.3f, 3.5f};

struct Edge {
  std::vector<float> x, background, peak;
  Edge(const Params& p) : x(1201), background(1201), peak(1201) {
    for (int i = 0; i < 1201; ++i) x[i] = 0.5f * static_cast<float>(i - 400);
    numeric::CALATN(x, background, p.low, p.high, p.bshift, p.skew);
    numeric::CALLOR(x, peak, p.pshift, p.width, p.height);
  }
};

// The synthetic normalised MuX, as make_xanes.py rounds it.
std::vector<float> measured(const std::vector<float>& x) {
  std::vector<float> y(x.size());
  for (std::size_t i = 0; i < x.size(); ++i) y[i] = static_cast<float>(synthetic_edge(x[i]));
  return y;
}

TEST(Xanes, CurvesAndResidualSumsMatchNumpy) {
  const auto want = xanes_expected();
  const Edge other(kOther);
  for (int i = 0; i < 1201; i += 100) {
    char key[32];
    std::snprintf(key, sizeof key, "curve %.9g", other.x[i]);
    SCOPED_TRACE(key);
    const std::vector<double>& v = want.at(key);
    EXPECT_NEAR(other.background[i], v[0], 1e-6);
    EXPECT_NEAR(other.peak[i], v[1], 1e-6);
  }
  const std::vector<float> y = measured(other.x);
  std::vector<float> feature(y.size());
  for (std::size_t i = 0; i < y.size(); ++i) feature[i] = y[i] - other.background[i];
  const double background_sum = fit::residual_sum(other.x, y, other.background, -150, 300);
  const double peak_sum = fit::residual_sum(other.x, feature, other.peak, -30, 50);
  EXPECT_NEAR(background_sum, want.at("sums")[0], 1e-5 * want.at("sums")[0]);
  EXPECT_NEAR(peak_sum, want.at("sums")[1], 1e-5 * want.at("sums")[1]);

  // At the true parameters the feature is the Lorentzian, and a curve
  // without the feature is the arctangent.
  const Edge exact(kTrue);
  for (std::size_t i = 0; i < y.size(); ++i) feature[i] = y[i] - exact.background[i];
  EXPECT_NEAR(fit::residual_sum(exact.x, feature, exact.peak, -30, 50), 0.0, 1e-6);
  std::vector<float> step(y.size());
  for (std::size_t i = 0; i < y.size(); ++i) step[i] = y[i] - exact.peak[i];
  EXPECT_NEAR(fit::residual_sum(exact.x, step, exact.background, -150, 300), 0.0, 1e-6);
  EXPECT_EQ(fit::residual_sum(exact.x, step, exact.background, 500, 600), 0.0) << "a range beside the data: the last point alone";
}

TEST(Xanes, AreasAnalyticAndNumerical) {
  EXPECT_FLOAT_EQ(fit::lorentzian_area(2.0f, 4.0f), 3.1415927f);
  const auto want = xanes_expected();
  const Edge exact(kTrue);
  float area = 0, error = 1;
  int status = 1;
  fit::XANGRD(exact.x, exact.peak, -20.3f, 31.7f, area, error, status);
  EXPECT_NEAR(area, want.at("peak_area")[0], 1e-5 * want.at("peak_area")[0]) << "numpy.trapz of the point list";
  EXPECT_NEAR(area, want.at("peak_area")[1], 1e-4 * want.at("peak_area")[1]) << "the Lorentzian's integral";
  EXPECT_EQ(error, 0.0f);
  EXPECT_EQ(status, 0);

  const std::vector<float> x = {0, 1, 2.5, 4, 6}, ones(5, 1.0f);
  struct Case { float e1, e2, area; };
  for (const Case& c : {Case{0.5f, 5.5f, 5.0f}, Case{1.2f, 2.2f, 1.0f}, Case{0.0f, 6.0f, 6.0f}}) {
    fit::XANGRD(x, ones, c.e1, c.e2, area, error, status);
    EXPECT_FLOAT_EQ(area, c.area) << c.e1 << " " << c.e2;
  }
  // E1 and E2 in one interval: the two end points alone, on the spline.
  const std::vector<float> line = {0, 2, 5, 8, 12};  // y = 2x on x = 0, 1, 2.5, 4, 6
  fit::XANGRD(x, line, 1.2f, 2.2f, area, error, status);
  EXPECT_NEAR(area, (2.2f * 2.2f - 1.2f * 1.2f), 1e-5);
}

TEST(Xanes, FileStretchTouchesTheWindowAndOnePointEachSide) {
  const std::vector<float> xb = {-10, 0, 10, 20}, yb = {5, 5, 5, 5};
  std::vector<float> breaks(4), coef(16);
  numeric::CSAKM(xb, yb, breaks, coef);
  const std::vector<float> x = {-4, -2, 0, 2, 4, 6, 8};
  std::vector<float> b(7, -1.0f);
  fit::file_background_stretch(x, -1.0f, 3.0f, 1.0f, {breaks, coef}, b);
  // IDXRNG gives points 1..4 (x -2 and 4); one more each side: 0..5.
  EXPECT_EQ(b, (std::vector<float>{5, 5, 5, 5, 5, 5, -1}));
  // Points whose shifted x lies beyond the background measurement keep
  // their values, without a box.
  std::fill(b.begin(), b.end(), -1.0f);
  fit::file_background_stretch(x, -1.0f, 3.0f, 15.0f, {breaks, coef}, b);
  EXPECT_EQ(b, (std::vector<float>{5, 5, 5, 5, 5, -1, -1}));
}

}  // namespace
