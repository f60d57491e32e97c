// Pre-edge start values and the least-squares pre-edge curve.
#include "reduction/steps/preedge.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "numeric/reference_cases.h"
#include "numeric/sc2fit.h"
#include "support/captured_console.h"

namespace {

std::vector<float> as_float(const std::vector<double>& values) { return {values.begin(), values.end()}; }

TEST(Prefit, GivesBackTheCoefficientsOfAnExactCurve) {
  // MuX = C x + D x^2 exactly, x = 1/E (kind 1) or E (kind 2), with one
  // added point on the curve beyond the interval.
  struct Case { const char* what; int kind; double c, d; };
  const Case cases[] = {
      {"modified Victoreen", reduction::kModifiedVictoreen, -15000.0, 2.0e8},
      {"second-order polynomial", reduction::kSecondOrderPolynomial, 3.0e-4, -1.5e-8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<float> e, mux;
    auto curve = [&](float energy) {
      const double x = c.kind == reduction::kModifiedVictoreen ? double(1.0f / energy) : double(energy);
      return static_cast<float>(x * (c.c + c.d * x));
    };
    for (int i = 0; i < 40; ++i) {
      e.push_back(8800.0f + 10.0f * i);
      mux.push_back(curve(e.back()));
    }
    const reduction::PreEdgeFit fit = reduction::PREFIT(e, mux, 8805.0f, 8995.0f, true, 9500.0f,
                                                        curve(9500.0f), c.kind);
    EXPECT_EQ(fit.krank, 2);
    EXPECT_EQ(fit.rows, 21 + 1);  // 8800 .. 9000 bracket the interval, and the added point
    EXPECT_NEAR(fit.c, c.c, 1e-4 * std::fabs(c.c));
    EXPECT_NEAR(fit.d, c.d, 1e-4 * std::fabs(c.d));
    EXPECT_LT(fit.residual_norm, 1e-5);
  }
}

TEST(Prefit, EqualsNumpyLeastSquaresOnRealSpectra) {
  for (const ReferenceCase& reference : read_reference_cases("reduction_reference.txt")) {
    if (reference.label == "background") continue;
    SCOPED_TRACE(reference.label);
    const std::vector<float> e = as_float(reference["e"]), mux = as_float(reference["mux"]);
    const reduction::PreEdgeFit fit =
        reduction::PREFIT(e, mux, static_cast<float>(reference["interval"][0]),
                          static_cast<float>(reference["interval"][1]), false, 0.0f, 0.0f,
                          reduction::kModifiedVictoreen);
    EXPECT_EQ(fit.krank, 2);
    EXPECT_EQ(fit.rows, reference.integer("rows"));
    // C and D are stored in single precision; the residual norm in double.
    EXPECT_FLOAT_EQ(fit.c, static_cast<float>(reference["coefficients"][0]));
    EXPECT_FLOAT_EQ(fit.d, static_cast<float>(reference["coefficients"][1]));
    EXPECT_NEAR(fit.residual_norm, reference["residual_norm"][0], 1e-9);
  }
}

TEST(Prefit, ReportsARankDeficientFitThroughItsRank) {
  // Two rows of one energy: the columns x and x^2 are proportional.
  const std::vector<float> e = {9000.0f, 9000.0f}, mux = {1.0f, 1.1f};
  CapturedConsole console;
  const reduction::PreEdgeFit fit = reduction::PREFIT(e, mux, 9000.0f, 9000.0f, false, 0.0f, 0.0f, 1);
  EXPECT_LT(fit.krank, 2);
}

// A start picked above the end or not a number, or no points: no window
// of points, so nothing is fitted.
TEST(Prefit, FitsNothingOverAnIntervalWithoutPoints) {
  const std::vector<float> ascending = {8900, 8920, 8940, 8949, 8960, 8980, 9000, 9100};
  const std::vector<float> mux(8, 0.5f);
  struct Case { const char* what; const std::vector<float>& e; float start, end; bool empty; };
  const Case cases[] = {
      {"start clicked above the end", ascending, 9100.0f, 8949.0f, true},
      {"start not a number", ascending, NAN, 8949.0f, true},
      {"no points at all", std::vector<float>(), 8900.0f, 8960.0f, true},
      {"an ordered interval", ascending, 8900.0f, 8949.0f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CapturedConsole console;
    const reduction::PreEdgeFit fit = reduction::PREFIT(c.e, mux, c.start, c.end, true, 8950.0f, 0.5f, 2);
    EXPECT_EQ(fit.empty_interval, c.empty);
    EXPECT_EQ(fit.rows, c.empty ? 0 : 5);
  }
}

TEST(PreEdgeStart, ChoosesTheKindAndIntervalByTheMinimumBeforeTheEdge) {
  // A falling pre-edge that reaches its smallest value at point `falls_to`,
  // stays there up to point `minimum` and rises slowly after it, then an
  // edge at point 30 of 40.
  struct Case { const char* what; int falls_to, minimum; int kind; int end_point; };
  const Case cases[] = {
      {"minimum beyond point 5: Victoreen, end two points before it", 20, 20, reduction::kModifiedVictoreen, 18},
      {"minimum at point 7: the end is not before point 6", 7, 7, reduction::kModifiedVictoreen, 6},
      {"minimum at point 6: Victoreen", 6, 6, reduction::kModifiedVictoreen, 6},
      {"minimum at point 5: polynomial", 5, 5, reduction::kSecondOrderPolynomial, 6},
      {"minimum within the first five points: polynomial to point 6", 3, 3, reduction::kSecondOrderPolynomial, 6},
      {"equal smallest values at points 4 to 9: the last wins", 4, 9, reduction::kModifiedVictoreen, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<float> e, mux;
    const float bottom = 1.0f - 0.01f * c.falls_to;
    for (int i = 1; i <= 40; ++i) {
      e.push_back(8900.0f + 5.0f * i);
      const float pre = i <= c.falls_to ? 1.0f - 0.01f * i : i <= c.minimum ? bottom : bottom + 0.001f * (i - c.minimum);
      mux.push_back(pre + (i >= 30 ? 1.0f : 0.0f) + (i == 29 ? 0.3f : 0.0f));
    }
    CapturedConsole console;
    const reduction::PreEdgeStart start = reduction::pre_edge_start(e, mux);
    EXPECT_EQ(start.spline_status, 0);
    EXPECT_EQ(start.minimum_point, c.minimum);
    EXPECT_EQ(start.kind, c.kind);
    EXPECT_EQ(start.start, e[0]);
    EXPECT_EQ(start.end, e[c.end_point - 1]);
  }
}

bool same_bits(const std::vector<float>& a, const std::vector<float>& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

TEST(KnotSlopes, AfterThePreEdgeStartAreThoseOfAFreshFit) {
  // PreEdge fits the slopes of MuX, Edge Position those of MuX minus the
  // pre-edge on the same energies: each must be SC2FIT's on its own.
  for (const ReferenceCase& reference : read_reference_cases("reduction_reference.txt")) {
    if (reference.label == "background") continue;
    SCOPED_TRACE(reference.label);
    const std::vector<float> e = as_float(reference["e"]), mux = as_float(reference["mux"]);
    std::vector<float> y = mux, nudged = e;
    for (std::size_t i = 0; i < y.size(); ++i) y[i] -= 0.3f + 1e-5f * e[i];
    nudged[nudged.size() / 2] = std::nextafter(nudged[nudged.size() / 2], 1e9f);
    CapturedConsole console;
    reduction::pre_edge_start(e, mux);
    // The same energies twice in a row, then once more, then energies
    // one unit in the last place apart at one point.
    const std::vector<float>* calls[] = {&e, &e, &nudged};
    for (const std::vector<float>* x : calls) {
      const reduction::KnotSlopes spline = reduction::knot_slopes(*x, y);
      const std::vector<float> knots = reduction::slope_knots(*x);
      std::vector<float> work(4096 * 5), values(knots.size()), slopes(knots.size());
      float sigfac = 0.0f;
      const float unit[] = {-1.0f};
      EXPECT_EQ(spline.status, numeric::SC2FIT(*x, y, unit, knots, work, 4096, values, slopes, sigfac));
      EXPECT_TRUE(same_bits(spline.values, values));
      EXPECT_TRUE(same_bits(spline.slopes, slopes));
    }
  }
}

TEST(SlopeKnots, LeaveOutTheSecondAndTheNextToLastPoint) {
  const std::vector<float> x = {1, 2, 3, 4, 5, 6, 7, 8};
  EXPECT_EQ(reduction::slope_knots(x), (std::vector<float>{1, 3, 4, 5, 6, 8}));
  EXPECT_TRUE(reduction::slope_knots(std::vector<float>{1, 2, 3}).empty());
}

}  // namespace
