// Least-squares C2 cubic spline against scipy's make_lsq_spline, its
// reports, and the recorded fit made again for other ordinates.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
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

// The knots of the slope spline of a spectrum: every abscissa but the
// second and the next-to-last.
std::vector<float> every_point_but_two(const std::vector<float>& x) {
  std::vector<float> b = {x.front()};
  b.insert(b.end(), x.begin() + 2, x.end() - 2);
  b.push_back(x.back());
  return b;
}

bool same_bits(const std::vector<float>& a, const std::vector<float>& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

// Fit f is g to the bit: status, values and slopes at the knots, SIGFAC.
void expect_same_bits(const Fit& f, const Fit& g) {
  EXPECT_EQ(f.status, g.status);
  EXPECT_TRUE(same_bits(f.yknot, g.yknot));
  EXPECT_TRUE(same_bits(f.ypknot, g.ypknot));
  EXPECT_EQ(std::memcmp(&f.sigfac, &g.sigfac, sizeof(float)), 0) << f.sigfac << " " << g.sigfac;
}

TEST(RecordedSplineFit, RefitsOtherOrdinatesToTheBitsOfAFreshFit) {
  constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
  constexpr float kInfinity = std::numeric_limits<float>::infinity();
  // An absorption edge near x = 10 on a slope, with a little wiggle, and
  // a second curve to make the fit again for.
  auto edge = [](const std::vector<float>& x) {
    std::vector<float> y;
    for (float t : x) y.push_back(0.02f * t + std::atan(3.0f * (t - 10.0f)) + 0.01f * std::sin(7.0f * t));
    return y;
  };
  auto other = [](const std::vector<float>& x) {
    std::vector<float> y;
    for (float t : x) y.push_back(std::exp(-0.1f * t) - 0.3f * std::cos(t));
    return y;
  };
  auto grid = [](int n, float step) {
    std::vector<float> x;
    for (int i = 0; i < n; ++i) x.push_back(i * step + 0.37f * step * static_cast<float>((i * 7) % 3));
    return x;
  };
  // Abscissae each taken twice or three times (nondecreasing).
  std::vector<float> repeated;
  for (int i = 0; i < 60; ++i) repeated.push_back(0.25f * static_cast<float>(i / 2 + i / 3));
  const std::vector<float> spectrum = grid(61, 0.33f), long_intervals = grid(300, 0.07f);
  const std::vector<float> fewest = {0.0f, 0.3f, 1.1f, 1.7f, 2.0f, 2.9f, 3.4f, 4.0f};
  std::vector<float> deviations;
  for (std::size_t i = 0; i < spectrum.size(); ++i) deviations.push_back(0.5f + 0.1f * static_cast<float>(i % 5));
  std::vector<float> with_nan = other(spectrum), with_infinity = other(spectrum);
  with_nan[17] = kNaN;
  with_infinity[40] = -kInfinity;

  struct Case {
    const char* what;
    std::vector<float> x, sd, b;
    int nw;
    std::vector<float> recorded_y, y;
  };
  const Case cases[] = {
      {"knots of a spectrum's slope spline", spectrum, {-1.0f}, every_point_but_two(spectrum), 4096,
       edge(spectrum), other(spectrum)},
      {"repeated abscissae, a few points a knot interval", repeated, {-2.5f}, {0.0f, 2.0f, 4.5f, 7.0f, 9.5f, 12.0f},
       40, edge(repeated), other(repeated)},
      // Each reflection reaches over some forty rows: the long vectors of
      // the reflections' arithmetic.
      {"three long knot intervals", long_intervals, {-1.0f}, {0.0f, 7.0f, 14.0f, 21.5f}, 4096,
       edge(long_intervals), other(long_intervals)},
      {"a deviation per point", spectrum, deviations, {0.0f, 4.0f, 8.0f, 9.5f, 10.5f, 12.0f, 20.5f}, 4096,
       edge(spectrum), other(spectrum)},
      // Fewer rows than an interval's points: accumulated mid-interval.
      {"work of the fewest rows", long_intervals, {-1.0f}, {0.0f, 7.0f, 14.0f, 21.5f}, 8,
       edge(long_intervals), other(long_intervals)},
      {"two points more than knots", fewest, {-1.0f}, every_point_but_two(fewest), 10, edge(fewest),
       other(fewest)},
      {"a NaN among the ordinates", spectrum, {-1.0f}, every_point_but_two(spectrum), 4096, edge(spectrum),
       with_nan},
      {"an infinity among the ordinates", spectrum, {-1.0f}, every_point_but_two(spectrum), 4096, edge(spectrum),
       with_infinity},
      {"recorded on ordinates with a NaN", spectrum, {-1.0f}, every_point_but_two(spectrum), 4096, with_nan,
       other(spectrum)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    numeric::RecordedSplineFit record;
    Fit recorded{std::vector<float>(c.b.size()), std::vector<float>(c.b.size())};
    std::vector<float> w(static_cast<std::size_t>(c.nw) * 5);
    recorded.status = record.fit(c.x, c.recorded_y, c.sd, c.b, w, c.nw, recorded.yknot, recorded.ypknot,
                                 recorded.sigfac);
    ASSERT_EQ(recorded.status, 0);
    ASSERT_TRUE(record.records(c.x, c.sd, c.b, c.nw));
    expect_same_bits(recorded, fit(c.x, c.recorded_y, c.sd, c.b, c.nw));
    // The record serves any number of times.
    for (int round = 0; round < 2; ++round) {
      Fit again{std::vector<float>(c.b.size()), std::vector<float>(c.b.size())};
      again.status = record.refit(c.y, again.yknot, again.ypknot, again.sigfac);
      expect_same_bits(again, fit(c.x, c.y, c.sd, c.b, c.nw));
    }
  }
}

TEST(RecordedSplineFit, RecordsOnlyASuccessfulFitForItsOwnInputs) {
  const std::vector<float> x = {0.0f, 0.5f, 1.2f, 2.0f, 2.5f, 3.1f, 4.0f, 4.4f, 5.0f};
  const std::vector<float> y = {0.0f, 0.4f, 0.9f, 0.9f, 0.6f, 0.0f, -0.7f, -0.9f, -1.0f};
  const std::vector<float> b = every_point_but_two(x), unit = {-1.0f};
  std::vector<float> w(4096 * 5), yknot(b.size()), ypknot(b.size());
  float sigfac = 0.0f;
  numeric::RecordedSplineFit record;
  ASSERT_EQ(record.fit(x, y, unit, b, w, 4096, yknot, ypknot, sigfac), 0);

  // Any input bit that differs asks for a fit of its own.
  std::vector<float> nudged = x;
  nudged[1] = std::nextafter(nudged[1], 1.0f);
  std::vector<float> other_knots = b;
  other_knots[2] = 2.1f;
  struct Other { const char* what; std::vector<float> x, sd, b; int nw; };
  const Other others[] = {
      {"one abscissa a unit in the last place away", nudged, unit, b, 4096},
      {"another deviation", x, {-2.0f}, b, 4096},
      {"deviations per point", x, std::vector<float>(x.size(), 1.0f), b, 4096},
      {"another knot", x, unit, other_knots, 4096},
      {"other work rows", x, unit, b, 4095},
  };
  for (const Other& o : others) {
    SCOPED_TRACE(o.what);
    EXPECT_FALSE(record.records(o.x, o.sd, o.b, o.nw));
  }
  EXPECT_TRUE(record.records(x, unit, b, 4096));

  // A fit that fails is computed and reported as SC2FIT does and leaves
  // no record, nor the one before it; so does one whose points stop short
  // of the last knot interval, where SBSOL reads beyond the triangle.
  const std::vector<float> short_of_the_end = {0.0f, 0.5f, 1.0f, 1.5f, 2.0f, 2.5f, 3.0f, 3.5f, 4.5f};
  struct Failing { const char* what; std::vector<float> x, b; int status; };
  const Failing failing[] = {
      {"too few points", {0.0f, 1.0f, 2.0f, 3.0f}, {0.0f, 1.0f, 2.0f, 3.0f}, 100},
      {"knot intervals without points", {0.0f, 0.2f, 0.4f, 0.6f, 0.8f, 6.2f, 6.5f, 6.8f, 7.2f, 7.6f, 8.0f},
       {0.0f, 1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 7.0f, 8.0f}, 803},
      {"points short of the last knot interval", short_of_the_end, {0.0f, 1.0f, 2.0f, 3.0f, 4.5f, 5.0f}, 0},
  };
  for (const Failing& f : failing) {
    SCOPED_TRACE(f.what);
    ASSERT_EQ(record.fit(x, y, unit, b, w, 4096, yknot, ypknot, sigfac), 0);
    CapturedConsole console;
    Fit recorded{std::vector<float>(f.b.size(), -9.0f), std::vector<float>(f.b.size(), -9.0f)};
    std::fill(w.begin(), w.end(), 0.0f);
    recorded.status = record.fit(f.x, std::vector<float>(f.x.size(), 1.0f), unit, f.b, w, 4096, recorded.yknot,
                                 recorded.ypknot, recorded.sigfac);
    const std::string report = console.standard_output();
    EXPECT_EQ(recorded.status, f.status);
    EXPECT_FALSE(record.records(f.x, unit, f.b, 4096));
    EXPECT_FALSE(record.records(x, unit, b, 4096));
    CapturedConsole fresh_console;
    expect_same_bits(recorded, fit(f.x, std::vector<float>(f.x.size(), 1.0f), unit, f.b, 4096));
    EXPECT_EQ(report, fresh_console.standard_output());
  }
}

}  // namespace
