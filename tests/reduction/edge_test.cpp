// The edge search and the rescale of the energy axis.
#include "reduction/steps/edge.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "numeric/reference_cases.h"
#include "reduction/steps/preedge.h"
#include "support/captured_console.h"

namespace {

TEST(EdgeSearch, TakesTheSteepestKnotAsScipysSplineOnRealSpectra) {
  for (const ReferenceCase& reference : read_reference_cases("reduction_reference.txt")) {
    if (reference.label == "background") continue;
    SCOPED_TRACE(reference.label);
    const std::vector<float> e(reference["e"].begin(), reference["e"].end());
    std::vector<float> y(reference["mux"].begin(), reference["mux"].end());
    const float c = static_cast<float>(reference["coefficients"][0]);
    const float d = static_cast<float>(reference["coefficients"][1]);
    for (std::size_t i = 0; i < y.size(); ++i) {
      const float x = 1.0f / e[i];
      y[i] -= x * (c + d * x);
    }
    CapturedConsole console;
    const reduction::KnotSlopes spline = reduction::knot_slopes(e, y);
    EXPECT_EQ(spline.status, 0);
    const int n = static_cast<int>(e.size());
    EXPECT_EQ(reduction::edge_search(spline, 1, n).e0, static_cast<float>(reference["edge"][0]));
  }
}

TEST(EdgeSearch, StaysInsideItsWindowOfKnots) {
  reduction::KnotSlopes spline;
  spline.knots = {10, 30, 40, 50, 60, 80};
  spline.slopes = {1, 5, 2, 9, 9, 3};
  struct Case { const char* what; int first, last; float e0; };
  const Case cases[] = {
      {"whole list: the first of equal largest slopes", 1, 8, 50},
      {"window ends before the steepest", 1, 4, 30},
      {"window past the list is cut at its last knot", 6, 9, 80},
      {"one knot", 3, 4, 40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(reduction::edge_search(spline, c.first, c.last).e0, c.e0);
  }
}

TEST(RescaleEdge, AccumulatesTheShiftOfSeveralRescales) {
  // From E0 8977.58: to 8979.0, then to 8980.0.
  reduction::EdgeState state{8977.58f, 0.0f, 8977.58f};
  state = reduction::rescale_edge(state, 8979.0f);
  EXPECT_NEAR(state.shift, 1.42f, 1e-3f);
  state = reduction::rescale_edge(state, 8980.0f);
  EXPECT_EQ(state.e0, 8980.0f);
  EXPECT_NEAR(state.shift, 2.42f, 1e-3f);
  EXPECT_NEAR(state.inflection, 8980.0f, 1e-3f);
}

TEST(RescaledAxis, MovesTheOldEdgeOntoTheNewOne) {
  // Si(111), 8977.58 eV moved to 8980.0 eV by a shift of 2.42 eV: the
  // Bragg rescale is nearly a constant shift near the edge.
  const std::vector<float> stored = {8800.0f, 8977.58f, 9500.0f};
  std::vector<float> x(3);
  reduction::rescaled_axis(stored, 3.135012f, 8980.0f, 2.42f, x);
  EXPECT_NEAR(x[1], 8980.0f, 0.01f);
  EXPECT_GT(x[2] - stored[2], 2.42f);  // the shift grows with the energy
  EXPECT_LT(x[0] - stored[0], 2.42f);
}

// A typed edge energy V moves the edge to V and the axis by the shift S:
// Bragg's law needs V and V + S at or above b = hc/2d, so from E0 8977.58
// on Si(111) (b = 1977.41 eV) V must reach (b + E0 - S)/2 = 5477.50 eV.
TEST(RescaleEdge, HasBraggAnglesFromTheLowestEdgeEnergyOn) {
  constexpr float kSi111 = 3.135012f;
  const double b = 12398.501 / (2.0 * kSi111);
  struct Case { const char* what; reduction::EdgeState state; double lowest; };
  const Case cases[] = {
      {"fresh run", {8977.58f, 0.0f, 8977.58f}, (b + 8977.58) / 2.0},
      {"after a rescale", {8980.0f, 2.42f, 8980.0f}, (b + 8980.0 - 2.42) / 2.0},
      {"a shift that keeps V + S above b", {9000.0f, 8000.0f, 9000.0f}, b},
  };
  constexpr double kSingle = 1e-3;  // eV, single-precision arithmetic near 5000 eV
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const float lowest = reduction::lowest_edge_energy(c.state, kSi111);
    EXPECT_NEAR(lowest, c.lowest, kSingle);
    EXPECT_TRUE(reduction::rescale_has_angles(reduction::rescale_edge(c.state, lowest), kSi111));
    EXPECT_FALSE(reduction::rescale_has_angles(reduction::rescale_edge(c.state, std::nextafter(lowest, 0.0f)), kSi111));
    // The axis at the lowest edge energy is finite: the Bragg rescale took it.
    const std::vector<float> stored = {8800.0f, 8977.58f, 9500.0f};
    std::vector<float> x(3);
    const reduction::EdgeState moved = reduction::rescale_edge(c.state, lowest);
    reduction::rescaled_axis(stored, kSi111, moved.e0, moved.shift, x);
    for (float e : x) EXPECT_TRUE(std::isfinite(e));
  }
}

}  // namespace
