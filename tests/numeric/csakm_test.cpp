// Not-a-knot interpolating splines against scipy's CubicSpline, and their
// messages.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "numeric/csakm.h"
#include "numeric/csder.h"
#include "reference_cases.h"
#include "support/captured_console.h"

namespace {

// Largest magnitude of a reference column: derivatives are compared
// relative to the size of that derivative on the curve.
double scale_of(const std::vector<double>& values) {
  // Magnitudes are never negative, so 0 is a valid start for the maximum.
  double largest = 0.0;
  for (double v : values) largest = std::max(largest, std::fabs(v));
  // The floor keeps the scale positive even when every value in the column is zero.
  return std::max(largest, 1e-300);
}

// scipy's CubicSpline, not-a-knot, from fixtures/spline_reference.py.
const ReferenceCase& reference(const std::string& label) {
  // The static list is read from the fixture file once, on first use. Later lookups only search
  // it.
  static const std::vector<ReferenceCase> cases =
      read_reference_cases("interpolating_splines.txt");
  // The first case with a matching label is returned. An unknown label throws, which fails the
  // test instead of comparing against nothing.
  for (const ReferenceCase& c : cases)
    if (c.label == label) return c;
  throw std::runtime_error("no reference case " + label);
}

// Each double is rounded to the nearest float by the converting range constructor.
std::vector<float> single(const std::vector<double>& values) {
  return std::vector<float>(values.begin(), values.end());
}

// Each reference case gives knots x, data y, evaluation points "at" for orders 0–2 and "mid" for
// order 3, and expected columns d0..d3. Order 3 is sampled at midpoints because the third
// derivative is constant on each interval and jumps at the knots.
TEST(Csakm, DoubleSplineAgreesWithScipyOnValuesAndDerivatives) {
  constexpr double kTolerance = 1e-12;  // double-precision round-off
  for (const std::string name : {"exafs_double", "steep_double"}) {
    SCOPED_TRACE(name);
    const ReferenceCase& ref = reference(name);
    const std::vector<double>& x = ref["x"];
    const std::vector<double>& y = ref["y"];
    // Four coefficients are stored per breakpoint, so n points need 4n entries.
    std::vector<double> breaks(x.size()), coef(4 * x.size());
    CapturedConsole console;
    numeric::DCSAKM(x, y, breaks, coef);
    // The builder copies the abscissas into breaks unchanged.
    EXPECT_EQ(breaks, x);
    for (int order = 0; order <= 3; ++order) {
      SCOPED_TRACE(order);
      const std::vector<double>& at = ref[order == 3 ? "mid" : "at"];
      const std::vector<double>& expected = ref["d" + std::to_string(order)];
      // The tolerance scales with the column's largest magnitude. For example, with scale 1e4 a
      // double value may be off by 1e-8.
      const double scale = scale_of(expected);
      for (std::size_t i = 0; i < at.size(); ++i)
        ASSERT_NEAR(numeric::DCSDER(order, at[i], breaks, coef), expected[i], kTolerance * scale)
            << "at x = " << at[i];
    }
    // The last knot closes the last interval and must evaluate like an inner point, with no range
    // report.
    EXPECT_NEAR(numeric::DCSPVAL(x.back(), breaks, coef), y.back(), kTolerance * scale_of(y));
    EXPECT_EQ(console.text(), "");  // both ends are inside the range
  }
}

TEST(Csakm, SingleSplineAgreesWithScipyOnValuesAndDerivatives) {
  constexpr double kTolerance = 1e-5;  // single-precision coefficients
  for (const std::string name : {"exafs_single", "steep_single"}) {
    SCOPED_TRACE(name);
    const ReferenceCase& ref = reference(name);
    // Knots, data and evaluation points are rounded to float, while the expected columns stay
    // double. The 1e-5 relative tolerance covers that rounding.
    const std::vector<float> x = single(ref["x"]);
    const std::vector<float> y = single(ref["y"]);
    std::vector<float> breaks(x.size()), coef(4 * x.size());
    CapturedConsole console;
    numeric::CSAKM(x, y, breaks, coef);
    EXPECT_EQ(breaks, x);
    for (int order = 0; order <= 3; ++order) {
      SCOPED_TRACE(order);
      const std::vector<float> at = single(ref[order == 3 ? "mid" : "at"]);
      const std::vector<double>& expected = ref["d" + std::to_string(order)];
      const double scale = scale_of(expected);
      for (std::size_t i = 0; i < at.size(); ++i)
        ASSERT_NEAR(numeric::CSDER(order, at[i], breaks, coef), expected[i], kTolerance * scale)
            << "at x = " << at[i];
    }
    // The first knot is checked here, mirroring the last-knot check in the double test.
    EXPECT_NEAR(numeric::CSPVAL(x.front(), breaks, coef), y.front(), kTolerance * scale_of(ref["y"]));
    // The single-precision routines report through boxes rather than text, so an empty box list is
    // their "nothing reported" check.
    EXPECT_TRUE(console.boxes.empty());
  }
}

TEST(Csakm, ReproducesPolynomialsUpToCubic) {
  // Not-a-knot ends make the spline exact for any cubic, whatever the
  // spacing: on x^2 the curvature is 2 and the slope 2x everywhere.
  const std::vector<double> x = {-1.0, -0.2, 0.5, 0.6, 2.0, 3.5};
  // The polynomial is a + b t + c t² + d t³, coefficients in ascending powers.
  struct Case { const char* what; double a, b, c, d; };
  const Case cases[] = {{"parabola", 0.0, 0.0, 1.0, 0.0}, {"cubic", 1.5, -2.0, 0.5, 0.25}};
  for (const Case& poly : cases) {
    SCOPED_TRACE(poly.what);
    auto value = [&](double t) { return poly.a + t * (poly.b + t * (poly.c + t * poly.d)); };
    std::vector<double> y;
    for (double t : x) y.push_back(value(t));
    for (std::size_t n : {4u, 6u}) {  // four points are the least that carry a cubic
      std::vector<double> breaks(n), coef(4 * n);
      // These are the first n points of one uneven grid, which includes the close pair 0.5 and
      // 0.6.
      const std::vector<double> xn(x.begin(), x.begin() + n), yn(y.begin(), y.begin() + n);
      numeric::DCSAKM(xn, yn, breaks, coef);
      // The step of 0.05 accumulates in double, so the last sample may stop just short of the last
      // knot.
      for (double t = xn.front(); t <= xn.back(); t += 0.05) {
        EXPECT_NEAR(numeric::DCSDER(0, t, breaks, coef), value(t), 1e-12);
        EXPECT_NEAR(numeric::DCSDER(1, t, breaks, coef), poly.b + t * (2 * poly.c + 3 * t * poly.d), 1e-11);
        EXPECT_NEAR(numeric::DCSDER(2, t, breaks, coef), 2 * poly.c + 6 * t * poly.d, 1e-10);
        EXPECT_NEAR(numeric::DCSDER(3, t, breaks, coef), 6 * poly.d, 1e-9);
      }
    }
  }
}

TEST(Csakm, ThreePointsGiveTheParabolaAndTwoTheLine) {
  const std::vector<double> x3 = {0.0, 1.0, 3.0}, y3 = {1.0, 2.0, 10.0};  // 1 + x^2
  std::vector<double> breaks(3), coef(12);
  numeric::DCSAKM(x3, y3, breaks, coef);
  EXPECT_NEAR(numeric::DCSPVAL(2.0, breaks, coef), 5.0, 1e-13);
  EXPECT_NEAR(numeric::DCSDER(2, 0.5, breaks, coef), 2.0, 1e-13);

  const std::vector<float> x2 = {1.0f, 3.0f}, y2 = {2.0f, 6.0f};
  std::vector<float> breaks2(2), coef2(8);
  numeric::CSAKM(x2, y2, breaks2, coef2);
  EXPECT_FLOAT_EQ(numeric::CSPVAL(2.5f, breaks2, coef2), 5.0f);
  EXPECT_FLOAT_EQ(numeric::CSDER(1, 1.0f, breaks2, coef2), 2.0f);
}

TEST(Csakm, InteriorBreakpointTakesTheIntervalOnItsLeft) {
  // The third derivative jumps at x = 1 (not-a-knot holds only at the
  // second and the next-to-last point): its value there is the left one.
  const std::vector<double> x = {-2.0, -1.0, 0.0, 1.0, 2.0, 3.0};
  const std::vector<double> y = {0.0, 0.0, 0.0, 1.0, 0.0, 0.0};
  std::vector<double> breaks(6), coef(24);
  numeric::DCSAKM(x, y, breaks, coef);
  const double left = numeric::DCSDER(3, 0.5, breaks, coef);
  const double right = numeric::DCSDER(3, 1.5, breaks, coef);
  // This requires a real jump, so the left-value check below cannot pass when both sides agree.
  ASSERT_GT(std::fabs(left - right), 1.0);
  // The check is exact equality: at x = 1 the evaluator uses the same cubic as at 0.5.
  EXPECT_EQ(numeric::DCSDER(3, 1.0, breaks, coef), left);
  EXPECT_EQ(numeric::DCSDER(7, 0.5, breaks, coef), 0.0);  // no such derivative
}

// Outside the knots, both the float and double evaluators return 0. The float one reports in one
// box and the double one in two text lines, and neither pauses.
TEST(Csakm, OutsideTheBreakpointsReportsAndGivesZero) {
  const std::vector<float> xs = {0.0f, 1.0f, 2.0f}, ys = {1.0f, 3.0f, 2.0f};
  std::vector<float> breaks(3), coef(12);
  numeric::CSAKM(xs, ys, breaks, coef);
  // The same three points are built in double to exercise DCSPVAL.
  const std::vector<double> xd(xs.begin(), xs.end()), yd(ys.begin(), ys.end());
  std::vector<double> breaks_d(3), coef_d(12);
  numeric::DCSAKM(xd, yd, breaks_d, coef_d);
  struct Case { const char* what; float x; std::string box, lines; };
  // Free-form items: integers in 12 columns, single precision G15.7,
  // double precision G25.16.
  const Case cases[] = {
      {"above", 2.5f,
       "CSDER: k,nintv,xint,break(1),break(end): \n"
       "            2            2    2.500000       0.0000000E+00    2.000000",
       " DCSDER: XINT OUT OF RANGE\n"
       " k,nintv,xint,break(1),break(end):             2            2     2.500000000000000"
       "        0.0000000000000000E+00     2.000000000000000\n"},
      {"below", -0.25f,
       "CSDER: k,nintv,xint,break(1),break(end): \n"
       "            1            2  -0.2500000       0.0000000E+00    2.000000",
       " DCSDER: XINT OUT OF RANGE\n"
       " k,nintv,xint,break(1),break(end):             1            2   -0.2500000000000000"
       "        0.0000000000000000E+00     2.000000000000000\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CapturedConsole console;
    EXPECT_EQ(numeric::CSDER(1, c.x, breaks, coef), 0.0f);
    EXPECT_EQ(console.boxes, std::vector<std::string>{c.box});
    // DCSPVAL's report carries the DCSDER name, as the expected lines show.
    EXPECT_EQ(numeric::DCSPVAL(c.x, breaks_d, coef_d), 0.0);
    // text() holds only the double routine's lines; the float routine's report went into boxes.
    EXPECT_EQ(console.text(), c.lines);
    EXPECT_TRUE(console.pauses.empty());
  }
}

// A spline made from one point has no interval; a NaN lies on none.
TEST(Csakm, OneBreakpointOrANanPointReportsAndGivesZero) {
  // Four coefficients give storage for one piece, but a single knot bounds no interval.
  const std::vector<float> one = {8979.0f}, coef(4, 1.0f);
  const std::vector<double> one_d = {8979.0}, coef_d(4, 1.0);
  const std::vector<float> xs = {0.0f, 1.0f, 2.0f}, ys = {1.0f, 3.0f, 2.0f};
  std::vector<float> breaks(3), three(12);
  numeric::CSAKM(xs, ys, breaks, three);
  CapturedConsole console;
  EXPECT_EQ(numeric::CSDER(0, 8979.0f, one, coef), 0.0f);
  EXPECT_EQ(numeric::DCSPVAL(8979.0, one_d, coef_d), 0.0);
  // NaN compares false against every breakpoint, so no interval holds it. It gets the range
  // report, not the breakpoint-count one.
  EXPECT_EQ(numeric::CSPVAL(NAN, breaks, three), 0.0f);
  ASSERT_EQ(console.boxes.size(), 2u);
  EXPECT_EQ(console.boxes[0], "CSDER: The spline has fewer than two breakpoints.");
  // Only the prefix is compared, leaving the printed form of the NaN unchecked.
  EXPECT_TRUE(console.boxes[1].starts_with("CSDER: k,nintv,xint,break(1),break(end): ")) << console.boxes[1];
  EXPECT_EQ(console.text(), " DCSDER: The spline has fewer than two breakpoints.\n");
}

// Points 2 and 3, counted from 1, share x = 2. Both builders name the pair and then throw
// FatalExit. The float builder reports in a box; the double builder reports in text with its own
// wording and spacing.
TEST(Csakm, RepeatedAbscissaEndsTheProgramNamingBothPoints) {
  const std::vector<float> xs = {1.0f, 2.0f, 2.0f, 3.0f, 4.0f}, ys = {0, 1, 2, 3, 4};
  std::vector<float> breaks(5), coef(20);
  {
    CapturedConsole console;
    EXPECT_THROW(numeric::CSAKM(xs, ys, breaks, coef), FatalExit);
    EXPECT_EQ(console.boxes, std::vector<std::string>{
                                 "CSAKM:     The following abcissa datapoints are not distinct:\n"
                                 "    Point            2, value:    2.000000\n"
                                 "    Point            3, value:    2.000000"});
  }
  const std::vector<double> xd(xs.begin(), xs.end()), yd(ys.begin(), ys.end());
  std::vector<double> breaks_d(5), coef_d(20);
  CapturedConsole console;
  EXPECT_THROW(numeric::DCSAKM(xd, yd, breaks_d, coef_d), FatalExit);
  EXPECT_EQ(console.text(),
            "*** ERROR in DCSAKM\n"
            "    The following abcissa datapoints  are not distinct:\n"
            "    Point            2, value:     2.000000000000000\n"
            "    Point            3, value:     2.000000000000000\n");
}

// MCSAKM fits several curves stored as columns of kColumn rows. Each column's breakpoints and
// coefficients must equal a fit of that column alone.
TEST(Csakm, SeveralCurvesSideBySideMatchOneByOne) {
  constexpr int kColumn = 8;  // rows of each column
  const std::vector<int> n_points = {5, 7};
  // The value −99 fills the rows past each curve's length; those rows must not affect its fit.
  std::vector<double> x(2 * kColumn, -99.0), y(2 * kColumn, -99.0);
  for (int j = 0; j < 2; ++j)
    for (int i = 0; i < n_points[j]; ++i) {
      // 0.3 i² + j gives abscissas that are strictly increasing and unevenly spaced within each
      // column.
      x[j * kColumn + i] = 0.3 * i * i + j;
      y[j * kColumn + i] = std::sin(1.7 * i + j);
    }
  // Coefficients take 4·kColumn entries per column, which matches the offset 4·j·kColumn used
  // below.
  std::vector<double> brk(2 * kColumn), coef(2 * 4 * kColumn);
  numeric::MCSAKM(kColumn, 2, n_points, x, y, brk, coef);
  for (int j = 0; j < 2; ++j) {
    const std::size_t n = n_points[j];
    std::vector<double> alone_brk(n), alone_coef(4 * n);
    // The single fit sees only the first n rows of column j, taken in place through subspans.
    numeric::DCSAKM(std::span(x).subspan(j * kColumn, n), std::span(y).subspan(j * kColumn, n),
                    alone_brk, alone_coef);
    EXPECT_TRUE(std::equal(alone_brk.begin(), alone_brk.end(), brk.begin() + j * kColumn));
    EXPECT_TRUE(std::equal(alone_coef.begin(), alone_coef.end(), coef.begin() + 4 * j * kColumn));
  }
}

// The transpose must satisfy <S y, w> = <y, S' w> for every y and w,
// S y the spline through (x, y) sampled at t: checked on random y and w
// for each branch of the spline (line, parabola, the smallest and a
// larger not-a-knot system), with samples on knots, between them and
// outside (which count nothing).
TEST(Csakm, TransposedSamplingIsTheTransposeOfSampling) {
  constexpr double kTolerance = 1e-13;  // relative round-off of two sums of products
  // A fixed seed gives the same y, w and gaps on every run.
  std::mt19937 random(36);
  std::uniform_real_distribution<double> value(-1.0, 1.0), gap(0.05, 0.4);
  for (const int n : {2, 3, 4, 5, 40}) {
    SCOPED_TRACE(n);
    std::vector<double> x(n), y(n);
    x[0] = 2.0;
    // Gaps of 0.05 to 0.4 keep the knots strictly increasing.
    for (int i = 1; i < n; ++i) x[i] = x[i - 1] + gap(random);
    for (double& v : y) v = value(random);
    // One sample lies 0.1 beyond each end and one sits on each end knot.
    std::vector<double> t = {x.front() - 0.1, x.front(), x.back(), x.back() + 0.1};
    // Each interval adds its right knot and a point 70% of the way along it.
    for (int i = 0; i + 1 < n; ++i) t.insert(t.end(), {x[i + 1], 0.3 * x[i] + 0.7 * x[i + 1]});
    std::sort(t.begin(), t.end());
    std::vector<double> w(t.size());
    for (double& v : w) v = value(random);

    std::vector<double> coef(4 * n);
    // DCSPCOF builds coefficients over the knots x directly, so x serves as the breakpoints below.
    numeric::DCSPCOF(x, y, coef);
    double sampled = 0.0, scale = 0.0;
    for (std::size_t g = 0; g < t.size(); ++g) {
      // Samples outside the knots are skipped here, to match their weight of nothing in the
      // transpose.
      if (t[g] < x.front() || t[g] > x.back()) continue;
      const double s = numeric::DCSPVAL(t[g], x, coef);
      sampled += s * w[g];
      // The sum of absolute terms sets the round-off scale, so cancellation in the signed sum does
      // not shrink the tolerance.
      scale += std::fabs(s * w[g]);
    }
    std::vector<double> transposed(n);
    // This gathers the weights w back onto the n data values. Its dot product with y must equal
    // the sampled sum.
    numeric::spline_sampling_transposed(x, t, w, transposed);
    double paired = 0.0;
    for (int i = 0; i < n; ++i) paired += y[i] * transposed[i];
    EXPECT_NEAR(paired, sampled, kTolerance * scale);
  }
}

}  // namespace
