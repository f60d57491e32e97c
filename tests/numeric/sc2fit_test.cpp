// Least-squares C2 cubic spline against scipy's make_lsq_spline, and its
// reports.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "numeric/sc2fit.h"
#include "reference_cases.h"
#include "support/captured_console.h"

namespace {

std::vector<float> single(const std::vector<double>& values) {
  return std::vector<float>(values.begin(), values.end());
}

double largest(const std::vector<double>& values) {
  double m = 0.0;
  for (double v : values) m = std::max(m, std::fabs(v));
  return m;
}

struct Fit {
  std::vector<float> yknot, ypknot;
  float sigfac = -1.0f;
  int status = -1;
};

Fit fit(const std::vector<float>& x, const std::vector<float>& y, const std::vector<float>& sd,
        const std::vector<float>& b, int nw) {
  Fit result{std::vector<float>(b.size(), -9.0f), std::vector<float>(b.size(), -9.0f)};
  std::vector<float> w(static_cast<std::size_t>(std::max(nw, 1)) * 5);
  result.status = numeric::SC2FIT(x, y, sd, b, w, nw, result.yknot, result.ypknot, result.sigfac);
  return result;
}

TEST(Sc2fit, AgreesWithScipyLeastSquaresSplineOnTheSameKnots) {
  // Single-precision work: a few units of the last place of a float,
  // relative to the largest value (or slope) of the fit.
  constexpr double kTolerance = 1e-5;
  for (const ReferenceCase& ref : read_reference_cases("lsq_spline.txt")) {
    SCOPED_TRACE(ref.label);
    std::vector<float> sd = single(ref["sd"]);
    if (ref.label == "unweighted") sd = {-1.0f};  // every point weight 1
    const std::vector<float> x = single(ref["x"]), y = single(ref["y"]), b = single(ref["b"]);
    // Any buffer of at least knots + 4 rows gives the same fit.
    for (int nw : {static_cast<int>(b.size()) + 4, 40, 4096}) {
      SCOPED_TRACE(nw);
      CapturedConsole console;
      const Fit f = fit(x, y, sd, b, nw);
      ASSERT_EQ(f.status, 0);
      for (std::size_t i = 0; i < b.size(); ++i) {
        EXPECT_NEAR(f.yknot[i], ref["yknot"][i], kTolerance * largest(ref["yknot"])) << i;
        EXPECT_NEAR(f.ypknot[i], ref["ypknot"][i], kTolerance * largest(ref["ypknot"])) << i;
      }
      EXPECT_NEAR(f.sigfac, ref["sigfac"][0], kTolerance * ref["sigfac"][0]);
      EXPECT_TRUE(console.stdout_lines.empty());
    }
  }
}

TEST(Sc2fit, KnotsOfEveryPointButTheSecondAndNextToLastInterpolate) {
  // n points, n - 2 knots: n coefficients, so the fit passes through every
  // point with no residual, and SIGFAC = RNORM / 1.
  const std::vector<float> x = {0.0f, 0.5f, 1.2f, 2.0f, 2.5f, 3.1f, 4.0f};
  std::vector<float> y;
  for (float t : x) y.push_back(std::sin(t));
  const std::vector<float> b = {0.0f, 1.2f, 2.0f, 2.5f, 4.0f};
  const Fit f = fit(x, y, {-1.0f}, b, 9);
  ASSERT_EQ(f.status, 0);
  for (std::size_t i = 0; i < b.size(); ++i)
    EXPECT_NEAR(f.yknot[i], std::sin(b[i]), 1e-5) << i;
  EXPECT_LT(f.sigfac, 1e-5f);
}

TEST(Sc2fit, NegativeFirstDeviationWeightsAllPointsEqually) {
  const std::vector<float> x = {0.0f, 0.4f, 0.9f, 1.5f, 2.0f, 2.2f, 3.0f};
  const std::vector<float> y = {0.1f, 0.5f, 0.7f, 1.9f, 2.1f, 2.0f, 3.3f};
  const std::vector<float> b = {0.0f, 1.5f, 3.0f};
  const Fit equal = fit(x, y, {-2.0f, 1e-3f, 5.0f, 1e-3f, 5.0f, 1e-3f, 5.0f}, b, 7);
  const Fit unit = fit(x, y, {-1.0f}, b, 7);
  ASSERT_EQ(equal.status, 0);
  for (std::size_t i = 0; i < b.size(); ++i) {
    EXPECT_NEAR(equal.yknot[i], unit.yknot[i], 1e-5f);
    EXPECT_NEAR(equal.ypknot[i], unit.ypknot[i], 1e-5f);
  }
  EXPECT_NEAR(equal.sigfac, unit.sigfac / 2.0f, 1e-6f);  // residuals in units of 2
}

// The report of the library for one error: rule, header, message, values.
std::string report(const std::string& name, int number, const std::string& message,
                   const std::vector<std::string>& values = {}) {
  char header[80];
  std::snprintf(header, sizeof header, " SUBPROGRAM %s REPORTS ERROR NO. %4d", name.c_str(), number);
  std::string text = "0" + std::string(72, '$') + "\n" + header + "\n " + message + "\n";
  for (const std::string& v : values) text += "   " + v + "\n";
  return text + " " + std::string(72, '$') + "\n \n";
}

TEST(Sc2fit, RefusesBadInputWithItsReport) {
  const std::vector<float> x = {0.0f, 1.0f, 2.0f, 3.0f, 4.0f, 5.0f};
  const std::vector<float> y(6, 1.0f);
  struct Case {
    const char* what;
    std::vector<float> x, sd, b;
    int nw, status;
    std::string text;
  };
  const Case cases[] = {
      {"too few points for the knots", x, {-1.0f}, {0.0f, 1.0f, 2.0f, 4.0f, 5.0f}, 9, 100,
       report("SC2FIT", 100, "Require NB .ge. 2 and NXY .ge. NB+2", {"NB =     5", "NXY =     6"})},
      {"knots not increasing", x, {-1.0f}, {0.0f, 3.0f, 3.0f}, 9, 200,
       report("SC2FIT", 200, "Require knots, B(I), to be strictly increasing.",
              {"I =     2", "B(I) =     3.000000    ", "B(I+1) =     3.000000    "})},
      {"work too short", x, {-1.0f}, {0.0f, 5.0f}, 5, 300,
       report("SC2FIT", 300, "Require NW .ge. NB+4", {"NW =     5", "NB =     2"})},
      {"abscissae decreasing", {0.0f, 1.0f, 0.5f, 3.0f, 4.0f, 5.0f}, {-1.0f}, {0.0f, 5.0f}, 6,
       400,
       report("SC2FIT", 400, "Require abcissas, X(I), to be nondecreasing.",
              {"I =     3", "X(I-1) =     1.000000    ", "X(I) =    0.5000000    "})},
      {"knots inside the data", x, {-1.0f}, {0.5f, 5.0f}, 6, 500,
       report("SC2FIT", 500, "Require B(1) .LE. X(1) and B(NB) .ge. XI(NXY)",
              {"B(1) =    0.5000000    ", "X(1) =    0.0000000E+00", "B(NB) =     5.000000    ",
               "X(NXY) =     5.000000    "})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CapturedConsole console;
    const Fit f = fit(c.x, y, c.sd, c.b, c.nw);
    EXPECT_EQ(f.status, c.status);
    EXPECT_EQ(console.standard_output(), c.text);
    EXPECT_EQ(f.yknot, std::vector<float>(c.b.size(), 0.0f));
    EXPECT_EQ(f.ypknot, std::vector<float>(c.b.size(), 0.0f));
    EXPECT_TRUE(console.console_lines.empty());
  }
}

TEST(Sc2fit, ZeroFirstDeviationIsRefusedAndLeavesTheKnotValues) {
  CapturedConsole console;
  const Fit f = fit({0, 1, 2, 3}, {0, 1, 0, 1}, {0.0f}, {0.0f, 3.0f}, 6);
  EXPECT_EQ(f.status, 1100);
  EXPECT_EQ(console.standard_output(), report("SC2FIT", 1100, "Require SDI(1) .ne. Zero"));
  EXPECT_EQ(f.yknot, std::vector<float>(2, -9.0f));
}

TEST(Sc2fit, IntervalsWithoutDataMakeTheBandSingular) {
  // Knots 0..8; points in [0, 1] and in [6, 8] only. Basis function 5 has
  // no point under it: when the rows of interval 7 are accumulated the
  // accumulation reports the jump from column 1 to 7 (803), or, when the
  // last data interval is 7, at the final accumulation (903).
  const std::vector<float> b = {0, 1, 2, 3, 4, 5, 6, 7, 8};
  struct Case { const char* what; std::vector<float> x; int status; };
  const Case cases[] = {
      {"gap before two data intervals", {0.0f, 0.2f, 0.4f, 0.6f, 0.8f, 6.2f, 6.5f, 6.8f, 7.2f, 7.6f, 8.0f}, 803},
      {"gap before the last data interval", {0.0f, 0.2f, 0.4f, 0.6f, 0.8f, 6.1f, 6.3f, 6.5f, 6.7f, 6.9f, 8.0f}, 803},
      {"gap at the end", {0.0f, 0.1f, 0.2f, 0.4f, 0.6f, 0.8f, 6.1f, 6.3f, 6.5f, 6.7f, 7.0f}, 903},
      // A point on the knot 1 belongs to the first interval: had it opened
      // interval 2, the jump would be reported from column 2.
      {"point on an interior knot", {0.0f, 0.2f, 0.4f, 0.6f, 1.0f, 6.2f, 6.5f, 6.8f, 7.2f, 7.6f, 8.0f}, 803},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CapturedConsole console;
    const Fit f = fit(c.x, std::vector<float>(c.x.size(), 1.0f), {-1.0f}, b, 13);
    EXPECT_EQ(f.status, c.status);
    const int ir = 6;  // five rows of the first interval, triangularised
    EXPECT_EQ(console.standard_output(),
              report("SBACC", 3, "With JT .gt. min(JTPREV+NB,IR) problem will be singular.",
                     {"JT =     7", "JTPREV =     1", "NB =     4", "IR =     " + std::to_string(ir)}) +
                  report("SC2FIT", c.status, "Error detected in subroutine SBACC"));
    EXPECT_EQ(f.yknot, std::vector<float>(b.size(), 0.0f));
    EXPECT_EQ(f.ypknot, std::vector<float>(b.size(), 0.0f));
  }
}

}  // namespace
