// The background spline, its defaults, nodes and automatic refinement, the
// edge jump and the normalised chi.
#include "reduction/steps/background.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "numeric/reference_cases.h"
#include "numeric/report.h"
#include "reduction/steps/measurement.h"
#include "support/captured_console.h"

namespace {

ReferenceCase background_case() {
  for (const ReferenceCase& c : read_reference_cases("reduction_reference.txt"))
    if (c.label == "background") return c;
  ADD_FAILURE() << "no background case";
  return {};
}

struct Background {
  std::vector<float> k, chi, bg, bg1, bg2;
  int error = 0;
  Background(const std::vector<float>& x, const std::vector<float>& yn, float sm, float we)
      : k(x.size()), chi(x.size()), bg(x.size()), bg1(x.size()), bg2(x.size()) {
    error = reduction::BCKSPL(x, yn, k, chi, bg, bg1, bg2, sm, we);
  }
};

TEST(Bckspl, EqualsScipysSmoothingSplineOfTheSameResidual) {
  const ReferenceCase reference = background_case();
  const std::vector<float> x(reference["x"].begin(), reference["x"].end());
  const std::vector<float> yn(reference["yn"].begin(), reference["yn"].end());
  const Background b(x, yn, static_cast<float>(reference["settings"][0]),
                     static_cast<float>(reference["settings"][1]));
  ASSERT_EQ(b.error, 0);
  const std::size_t n = x.size();
  // The edge step of the synthetic spectrum is 1: 1e-4 of it.
  constexpr double kTolerance = 1e-4;
  for (std::size_t i = 0; i < n; ++i) {
    EXPECT_FLOAT_EQ(b.k[i], static_cast<float>(reference["k"][i])) << i;
    EXPECT_NEAR(b.bg[i], reference["bg"][i], kTolerance) << i;
    EXPECT_NEAR(b.chi[i], yn[i] - reference["bg"][i], kTolerance) << i;
    if (i + 1 < n) {
      EXPECT_NEAR(b.bg1[i], reference["bg1"][i], 10 * kTolerance) << i;
      EXPECT_NEAR(b.bg2[i], reference["bg2"][i], 100 * kTolerance) << i;
    }
  }
  // The last point takes the slope of the one before and no curvature.
  EXPECT_EQ(b.bg1[n - 1], b.bg1[n - 2]);
  EXPECT_EQ(b.bg2[n - 1], 0.0f);
}

TEST(Bckspl, RefusesARangeTheSmoothingSplineCannotTake) {
  const std::vector<float> one = {10.0f};
  EXPECT_GE(Background(one, one, 0.35f, 0.075f).error, reduction::kBackgroundFailure);
}

TEST(BackgroundDefaults, StartAfterTheFirstMinimumBeyondTheFirstMaximum) {
  // y rises to a maximum at 15 eV, falls to a minimum at 30 eV and rises.
  const std::vector<float> x = {-20, -5, 5, 12, 15, 20, 25, 30, 35, 40, 60, 80};
  const std::vector<float> y = {0.0f, 0.2f, 0.9f, 1.1f, 1.2f, 1.1f, 1.0f, 0.95f, 1.0f, 1.05f, 1.0f, 0.98f};
  const reduction::BackgroundSettings d = reduction::background_defaults(x, y, 8979.0f, 7.0f);
  EXPECT_EQ(d.evkmin, 35.0f);  // the point where y rises again
  EXPECT_EQ(d.evkmax, 80.0f);
  EXPECT_EQ(d.sm, 0.35f);
  EXPECT_EQ(d.we, 0.075f);
  EXPECT_EQ(d.first, 9);
  EXPECT_EQ(d.count, 4);
  // E0 + 50 lies beyond every E - E0: DC is y at the last point.
  EXPECT_EQ(d.dc, 0.98f);
  // No such minimum: EVKMIN keeps the value given.
  const std::vector<float> rising = {-10, 5, 20, 40, 60, 80, 100, 120};
  const std::vector<float> up = {0, 1, 2, 3, 4, 5, 6, 7};
  EXPECT_EQ(reduction::background_defaults(rising, up, 8979.0f, 7.0f).evkmin, 7.0f);
}

TEST(BackgroundRange, BracketsEvkminAndEvkmaxAndNeverCountsBelowZero) {
  const std::vector<float> x = {0, 10, 20, 30, 40, 50}, repeats = {0, 10, 20, 30, 30, 30};
  struct Case { const char* what; const std::vector<float>& x; float evkmin, evkmax; int first, count; };
  const Case cases[] = {
      {"inside", x, 15.0f, 35.0f, 2, 4},
      {"ending in repeats, EVKMIN above them", repeats, 100.0f, 30.0f, 6, 0},
      {"EVKMIN above EVKMAX", x, 45.0f, 12.0f, 5, 0},
      {"no points", std::vector<float>(), 15.0f, 35.0f, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const reduction::BackgroundRange r = reduction::background_range(c.x, c.evkmin, c.evkmax);
    EXPECT_EQ(r.first, c.first);
    EXPECT_EQ(r.count, c.count);
  }
}

// A synthetic spectrum of 400 points, 20 to 1500 eV above the edge, with
// a ripple of the size of noise.
struct Spectrum {
  std::vector<float> x, yn;
  Spectrum() {
    for (int i = 0; i < 400; ++i) {
      const float k = 2.3f + 0.05f * i;
      x.push_back(3.8100028f * k * k);
      yn.push_back(1.0f - 0.3f * std::exp(-x.back() / 300.0f) + 0.05f * std::sin(5.0f * k) / k +
                   0.002f * std::sin(2.7f * static_cast<float>(i)));
    }
  }
};

TEST(RefineSmoothing, ReachesFourToSixNodesAndKeepsItsRows) {
  const Spectrum s;
  const reduction::Refinement r = reduction::refine_smoothing(s.x, s.yn, 0.35f, 0.075f);
  ASSERT_TRUE(r.found);
  ASSERT_FALSE(r.rows.empty());
  EXPECT_EQ(r.rows.front().sm, 0.35f);
  EXPECT_GE(r.rows.back().nodes, 4);
  EXPECT_LE(r.rows.back().nodes, 6);
  EXPECT_EQ(r.sm, r.rows.back().sm);
  // Many nodes at first: the coarse phase doubles SM.
  ASSERT_GT(r.rows.front().nodes, 8);
  EXPECT_EQ(r.rows[1].sm, 0.70f);
  EXPECT_FALSE(r.rows[1].fine);
  // A refinement from an SM that gives 5 nodes changes nothing.
  const Background at_result(s.x, s.yn, r.sm, 0.075f);
  if (reduction::background_nodes(at_result.bg2) == 5) {
    const reduction::Refinement again = reduction::refine_smoothing(s.x, s.yn, r.sm, 0.075f);
    EXPECT_EQ(again.rows.size(), 1u);
    EXPECT_EQ(again.sm, r.sm);
  }
}

TEST(RefineSmoothing, GivesUpOnAnSmThatCannotMove) {
  const Spectrum s;
  struct Case { const char* what; float sm; std::vector<float> yn; };
  const Case cases[] = {
      {"SM 0 would double to 0 for ever", 0.0f, s.yn},
      {"SM not finite", std::numeric_limits<float>::infinity(), s.yn},
      {"a straight line has no nodes: SM halves towards 0", 0.35f, std::vector<float>(s.x.size(), 1.0f)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const reduction::Refinement r = reduction::refine_smoothing(s.x, c.yn, c.sm, 0.075f);
    EXPECT_FALSE(r.found);
    EXPECT_EQ(r.sm, c.sm);
    EXPECT_LE(r.rows.size(), static_cast<std::size_t>(reduction::kMaxRefineFits));
  }
}

// The dialog computes the background right after Refine, on the points
// Refine has prepared: every background is the one computed afresh,
// whatever comes between.
TEST(RefineSmoothing, LeavesTheBackgroundAFreshComputationGives) {
  const Spectrum s;
  std::vector<float> other_yn = s.yn;
  other_yn[200] += 1e-3f;
  const float refined_sm = reduction::refine_smoothing(s.x, s.yn, 0.35f, 0.075f).sm;
  struct Case { const char* what; const std::vector<float>& yn; float sm, we; };
  const Case cases[] = {
      {"the SM Refine chose", s.yn, refined_sm, 0.075f},
      {"another SM", s.yn, 0.35f, 0.075f},
      {"other points", other_yn, refined_sm, 0.075f},
      {"another weight", s.yn, refined_sm, 0.1f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Background fresh(s.x, c.yn, c.sm, c.we);
    reduction::refine_smoothing(s.x, s.yn, 0.35f, 0.075f);
    const Background after(s.x, c.yn, c.sm, c.we);
    const Background again(s.x, c.yn, c.sm, c.we);
    for (const Background* b : {&after, &again}) {
      EXPECT_EQ(b->error, fresh.error);
      EXPECT_EQ(b->k, fresh.k);
      EXPECT_EQ(b->chi, fresh.chi);
      EXPECT_EQ(b->bg, fresh.bg);
      EXPECT_EQ(b->bg1, fresh.bg1);
      EXPECT_EQ(b->bg2, fresh.bg2);
    }
  }
}

// From 1002 points the interpolation writes its trace lines; the
// background after Refine writes the same lines as a fresh one.
TEST(RefineSmoothing, LeavesTheTraceLinesAFreshBackgroundWrites) {
  std::vector<float> x, yn;
  for (int i = 0; i < 1100; ++i) {
    const float k = 2.3f + 0.012f * i;
    x.push_back(3.8100028f * k * k);
    yn.push_back(1.0f - 0.3f * std::exp(-x.back() / 300.0f) + 0.05f * std::sin(5.0f * k) / k);
  }
  std::vector<std::string> lines;
  numeric::reporter().standard_output = [&](const std::string& line) { lines.push_back(line); };
  const float sm = reduction::refine_smoothing(x, yn, 0.35f, 0.075f).sm;
  lines.clear();
  const Background after(x, yn, sm, 0.075f);
  const std::vector<std::string> after_lines = lines;
  lines.clear();
  const Background fresh(x, yn, sm, 0.075f);
  numeric::reset_reporter();
  ASSERT_EQ(lines.size(), x.size() - 2);
  EXPECT_EQ(after_lines, lines);
  EXPECT_EQ(after.bg, fresh.bg);
}

TEST(EdgeJump, TakesTheBackgroundAtTheFirstGridPointAtOrAboveEvnorm) {
  const std::vector<float> k = {2.0f, 3.0f, 4.0f, 5.0f};  // 15.2, 34.3, 61.0, 95.3 eV
  const std::vector<float> bg = {0.5f, 0.8f, 0.9f, 1.0f};
  std::vector<float> energy(4);
  EXPECT_FLOAT_EQ(reduction::edge_jump(k, bg, 2.0f, 50.0f, energy), 1.8f);
  EXPECT_FLOAT_EQ(energy[1], 3.8100028f * 9.0f);
  EXPECT_FLOAT_EQ(reduction::edge_jump(k, bg, 2.0f, 500.0f, energy), 2.0f);  // beyond: the last point
}

TEST(NormalisedChi, DividesByTheChosenDivisorUnlessItIsZero) {
  struct Case { const char* what; int kind; float dc, jump; std::vector<float> bg; bool ok; std::vector<float> chi; };
  const Case cases[] = {
      {"edge jump", 1, 2.0f, 4.0f, {1, 1}, true, {0.1f, -0.2f}},
      {"background", 2, 2.0f, 0.0f, {0.5f, 2.0f}, true, {0.4f, -0.2f}},
      {"another kind leaves chi", 3, 2.0f, 0.0f, {1, 1}, true, {0.2f, -0.4f}},
      {"a jump of 0", 1, 2.0f, 0.0f, {1, 1}, false, {0.2f, -0.4f}},
      {"a background value of 0", 2, 2.0f, 0.0f, {1, 0}, false, {0.2f, -0.4f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<float> chi = {0.2f, -0.4f};
    EXPECT_EQ(reduction::normalised_chi(chi, c.bg, c.kind, c.dc, c.jump), c.ok);
    EXPECT_FLOAT_EQ(chi[0], c.chi[0]);
    EXPECT_FLOAT_EQ(chi[1], c.chi[1]);
  }
}

TEST(BackgroundJournal, SmIsWrittenInF64OrWithItsFourDecimals) {
  struct Case { float sm; const char* text; };
  const Case cases[] = {
      {0.35f, "0.3500"},
      {9.9999f, "9.9999"},
      {9.99996f, "10.0000"},  // rounds beyond F6.4
      {16.1f, "16.1000"},     // Refine's choice on cu.012
      {17.8f, "17.8000"},     // and on fe.060
      {12345.5f, "12345.5000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sm);
    const std::vector<std::string> lines = reduction::background_lines(19.82f, 2.2809f, 2384.89f, 25.0191f, c.sm,
                                                                       0.075f, 2.25713f);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1], std::string("   SM=") + c.text + "   WE=0.075   DC(PRELIM)= 2.25713");
    // Read back as the number it stands for.
    EXPECT_FLOAT_EQ(std::stof(lines[1].substr(6)), std::round(c.sm * 1e4f) / 1e4f);
  }
}

// The smoothing spline weighs a point by exp(-2 (WE k)^2): at the largest
// weighting that square is still a normal double at the end of the range,
// one float above it is not; the background there is finite and has data.
TEST(BackgroundWeighting, KeepsDataUpToTheLargestWeighting) {
  const double limit = std::sqrt(-std::log(std::numeric_limits<double>::min()) / 2.0);  // 18.8202
  for (float k_last : {25.0191f, 14.0f, -3.0f}) {
    SCOPED_TRACE(k_last);
    const float we = reduction::largest_weighting(k_last);
    EXPECT_NEAR(we, limit / std::fabs(k_last), 1e-6);
    EXPECT_TRUE(reduction::damping_keeps_data(we, k_last));
    EXPECT_GE(std::exp(-2.0 * std::pow(double(we) * k_last, 2)), std::numeric_limits<double>::min() * 0.999);
    EXPECT_FALSE(reduction::damping_keeps_data(std::nextafter(we, std::numeric_limits<float>::max()), k_last));
  }
  EXPECT_TRUE(reduction::damping_keeps_data(0.0f, 25.0f));
  EXPECT_TRUE(reduction::damping_keeps_data(1e30f, 0.0f));
}

// DC(PRELIM) and the edge jump are F8.5 where they fit; MuX scaled by 300
// gives jumps of 100 and more, which keep their five decimals.
TEST(BackgroundJournal, JumpsOf100OrMoreKeepTheirFiveDecimals) {
  struct Case { float jump; const char* text; };
  const Case cases[] = {
      {2.25713f, " 2.25713"},
      {99.99999f, "99.99999"},
      {-9.99999f, "-9.99999"},
      {-10.0f, "-10.00000"},
      {100.0f, "100.00000"},
      {308.35889f, "308.35889"},  // DC of a MuX scaled by 300
      {692.55f, "692.54999"},     // its edge jump, as single precision holds it
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.jump);
    const std::vector<std::string> background =
        reduction::background_lines(19.82f, 2.2809f, 2384.89f, 25.0191f, 0.35f, 0.075f, c.jump);
    ASSERT_EQ(background.size(), 2u);
    EXPECT_EQ(background[1], std::string("   SM=0.3500   WE=0.075   DC(PRELIM)=") + c.text);
    const std::vector<std::string> normalisation = reduction::edge_jump_lines(50.0f, c.jump);
    ASSERT_EQ(normalisation.size(), 2u);
    EXPECT_EQ(normalisation[1], std::string("    Normalisation Energy=  50.00   Edge Jump=") + c.text);
  }
}

// The fine phase's step in F6.3 where it fits; from -10 down (and from
// 100 up) it keeps its three decimals instead of asterisks.
TEST(RefineSmoothing, TraceLineKeepsEveryStep) {
  struct Case { reduction::RefineRow row; const char* text; };
  const Case cases[] = {
      {{16.1f, 5, false, 0.0f}, "       16.10              5"},
      {{0.35f, 7, true, -9.999f}, "        0.35              7                      -9.999"},
      {{0.35f, 7, true, -10.0f}, "        0.35              7                      -10.000"},
      {{0.35f, 7, true, 99.999f}, "        0.35              7                      99.999"},
      {{0.35f, 7, true, 100.0f}, "        0.35              7                      100.000"},
      {{0.35f, 7, true, -1234.5f}, "        0.35              7                      -1234.500"},
  };
  for (const Case& c : cases) EXPECT_EQ(reduction::refine_trace_line(c.row), c.text) << c.row.step;
}

TEST(KOfEnergy, IsSignedAndInvertedByEnergyOfK) {
  for (float e : {-50.0f, 0.0f, 19.82f, 2384.89f}) {
    SCOPED_TRACE(e);
    EXPECT_NEAR(reduction::energy_of_k(reduction::k_of_energy(e)), e, 1e-5f * (1.0f + std::fabs(e)));
  }
  EXPECT_LT(reduction::k_of_energy(-50.0f), 0.0f);
}

}  // namespace
