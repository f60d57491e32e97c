// The Forsythe-Malcolm-Moler spline in Taylor form.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "numeric/numfmt.h"
#include "numeric/splcof.h"
#include "reference_cases.h"
#include "support/captured_console.h"

namespace {

struct TaylorSpline {
  std::vector<float> x, y, b, c, d;
  explicit TaylorSpline(std::vector<float> xs, std::vector<float> ys)
      : x(std::move(xs)), y(std::move(ys)), b(x.size()), c(x.size()), d(x.size()) {
    numeric::SPLCOF(x, y, b, c, d);
  }
  float operator()(float u) const { return numeric::SPLVAL(u, x, y, b, c, d); }
};

// Third divided difference of four points times 6: the third derivative of
// the cubic through them.
double third_derivative(const float* x, const float* y) {
  auto dd = [](double x0, double x1, double y0, double y1) { return (y1 - y0) / (x1 - x0); };
  const double a = dd(x[0], x[1], y[0], y[1]), b = dd(x[1], x[2], y[1], y[2]),
               c = dd(x[2], x[3], y[2], y[3]);
  const double ab = (b - a) / (x[2] - x[0]), bc = (c - b) / (x[3] - x[1]);
  return 6.0 * (bc - ab) / (x[3] - x[0]);
}

TEST(Splcof, IsATwiceSmoothInterpolantWithTheEndCubicsThirdDerivatives) {
  const std::vector<float> x = {0.0f, 0.4f, 0.5f, 1.3f, 2.0f, 2.2f, 3.1f, 4.0f};
  std::vector<float> y;
  for (float t : x) y.push_back(std::exp(-t) * std::sin(3.0f * t));
  const TaylorSpline s(x, y);
  constexpr double kSingle = 2e-5;  // single-precision coefficients, relative
  for (std::size_t i = 0; i + 1 < x.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(s(x[i]), y[i]);
    // Value, slope and curvature of cubic i at its right end meet cubic i+1.
    const double h = x[i + 1] - x[i];
    EXPECT_NEAR(y[i] + h * (s.b[i] + h * (s.c[i] + h * s.d[i])), y[i + 1], kSingle);
    EXPECT_NEAR(s.b[i] + h * (2 * s.c[i] + 3 * h * s.d[i]), s.b[i + 1], kSingle * 10);
    EXPECT_NEAR(2 * s.c[i] + 6 * h * s.d[i], 2 * s.c[i + 1], kSingle * 100);
  }
  EXPECT_NEAR(6 * s.d[0], third_derivative(&x[0], &y[0]), 1e-3);
  EXPECT_NEAR(6 * s.d[6], third_derivative(&x[4], &y[4]), 1e-3);
  EXPECT_EQ(s.d[7], s.d[6]);
}

TEST(Splcof, ReproducesACubicAndExtendsTheEndCubicsOutside) {
  auto cubic = [](double t) { return 1.0 - 2.0 * t + 0.5 * t * t + 0.25 * t * t * t; };
  const std::vector<float> x = {-1.0f, -0.5f, 0.25f, 1.0f, 1.5f, 3.0f};
  std::vector<float> y;
  for (float t : x) y.push_back(static_cast<float>(cubic(t)));
  const TaylorSpline s(x, y);
  for (float u : {-2.0f, -0.75f, 0.0f, 0.6f, 2.2f, 3.0f, 4.0f})
    EXPECT_NEAR(s(u), cubic(u), 2e-5 * std::max(1.0, std::fabs(cubic(u)))) << "u = " << u;
}

TEST(Splcof, SmallSetsGiveTheLineOrTheNaturalThreePointSpline) {
  const TaylorSpline line({1.0f, 3.0f}, {2.0f, 6.0f});
  EXPECT_EQ(line.b, (std::vector<float>{2.0f, 2.0f}));
  EXPECT_EQ(line.c, (std::vector<float>{0.0f, 0.0f}));
  EXPECT_FLOAT_EQ(line(0.0f), 0.0f);
  // Three points: zero third derivative at both ends means one parabola.
  const TaylorSpline parabola({0.0f, 1.0f, 3.0f}, {1.0f, 2.0f, 10.0f});
  EXPECT_FLOAT_EQ(parabola(2.0f), 5.0f);
  // One point: nothing is computed.
  std::vector<float> b = {7.0f}, c = {7.0f}, d = {7.0f};
  numeric::SPLCOF(std::vector<float>{1.0f}, std::vector<float>{1.0f}, b, c, d);
  EXPECT_EQ(b[0], 7.0f);
}

TEST(Splcof, LongSetsTraceEveryInteriorPointOfTheFirstSweepOnStandardOutput) {
  for (int n : {1001, 1002}) {
    SCOPED_TRACE(n);
    std::vector<float> x(n), y(n);
    for (int i = 0; i < n; ++i) {
      x[i] = 0.5f * i;
      y[i] = std::sin(0.01f * i);
    }
    CapturedConsole console;
    const TaylorSpline s(x, y);
    EXPECT_TRUE(console.console_lines.empty());
    if (n == 1001) {
      EXPECT_TRUE(console.stdout_lines.empty());
      continue;
    }
    ASSERT_EQ(console.stdout_lines.size(), 1000u);
    EXPECT_EQ(console.stdout_lines.front(),
              " n,i,d(i),b(i),x(i),d(i-1),x(i+1)          1002            2   0.5000000    "
              "    2.000000       0.5000000       0.5000000        1.000000");
    EXPECT_EQ(console.stdout_lines.back(),
              " n,i,d(i),b(i),x(i),d(i-1),x(i+1)          1002         1001   0.5000000    "
              "    2.000000        500.0000       0.5000000        500.5000");
  }
}

// Every line holds its own numbers, item by item as the free-form items
// write them: steps that repeat and change, steps of interpolated energies
// a rounding apart, energies through zero (exponent forms), numbers
// of 10^7 and more (lines that end in a character), and counts of lines
// at and beside the blocks the lines are formatted in.
TEST(Splcof, TraceLinesHoldEachPointsOwnNumbers) {
  struct Case {
    const char* name;
    int n;
    float (*x)(int i);
  };
  const Case cases[] = {
      {"repeating steps", 1100,
       [](int i) {
         float x = 0;
         for (int j = 1; j <= i; ++j) x += (j / 4) % 3 == 0 ? 0.5f : (j / 4) % 3 == 1 ? 0.75f : 0.3f;
         return x;
       }},
      {"interpolated energies", 1026,
       [](int i) {
         const float e = 8950.0f + 0.37f * static_cast<float>(i / 4);
         return e + static_cast<float>(i % 4) / 4.0f * 0.37f;
       }},
      {"through zero", 1027, [](int i) { return -0.05f + 1e-4f * static_cast<float>(i); }},
      {"large", 1090, [](int i) { return 9.99e6f + 37.0f * static_cast<float>(i); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<float> x(c.n), y(c.n, 1.0f);
    for (int i = 0; i < c.n; ++i) x[i] = c.x(i);
    CapturedConsole console;
    const TaylorSpline s(x, y);
    ASSERT_EQ(console.stdout_lines.size(), static_cast<std::size_t>(c.n - 2));
    for (int i = 1; i + 1 < c.n; ++i) {
      const float step = x[i + 1] - x[i], before = x[i] - x[i - 1];
      using numeric::free_item;
      ASSERT_EQ(console.stdout_lines[i - 1],
                numeric::free_form_line({"n,i,d(i),b(i),x(i),d(i-1),x(i+1) ", free_item(c.n), free_item(i + 1),
                                         free_item(step), free_item(2.0f * (before + step)), free_item(x[i]),
                                         free_item(before), free_item(x[i + 1])}))
          << i;
    }
  }
}

// b(i) of the trace is the single-precision diagonal 2 (d(i-1) + d(i)),
// each sum rounded to single precision, against numpy's float32
// (fixtures/splcof_trace.py): on a rising scan with 0.25 eV steps through
// the edge, where the steps are not exact in single precision (a line
// reads 0.9999999, not 1.000000), and on a scan with energies out of
// order, where the two steps nearly cancel (0.6790161E-03, not
// 0.6799698E-03), a swapped pair and a repeated energy.
TEST(Splcof, TraceShowsTheSinglePrecisionDiagonal) {
  const std::vector<ReferenceCase> cases = read_reference_cases("splcof_trace.txt");
  ASSERT_EQ(cases.size(), 2u);
  std::vector<std::vector<std::string>> traces;
  for (const ReferenceCase& c : cases) {
    SCOPED_TRACE(c.label);
    const auto floats = [&](const char* key) { return std::vector<float>(c[key].begin(), c[key].end()); };
    const std::vector<float> x = floats("x"), d = floats("d"), b = floats("b");
    const int n = static_cast<int>(x.size());
    ASSERT_TRUE(d.size() + 1 == x.size() && b.size() + 2 == x.size());
    CapturedConsole console;
    const TaylorSpline s(x, std::vector<float>(x.size(), 1.0f));
    ASSERT_EQ(console.stdout_lines.size(), x.size() - 2);
    for (int i = 1; i + 1 < n; ++i) {
      using numeric::free_item;
      ASSERT_EQ(console.stdout_lines[i - 1],
                numeric::free_form_line({"n,i,d(i),b(i),x(i),d(i-1),x(i+1) ", free_item(n), free_item(i + 1),
                                         free_item(d[i]), free_item(b[i - 1]), free_item(x[i]), free_item(d[i - 1]),
                                         free_item(x[i + 1])}))
          << "i = " << i + 1;
    }
    std::vector<std::string> kept;
    numeric::splcof_trace(x, kept);
    EXPECT_EQ(kept, console.stdout_lines);
    traces.push_back(kept);
  }
  // The lines named above.
  EXPECT_NE(traces[0][114].find(" 0.9999999 "), std::string::npos) << traces[0][114];
  EXPECT_NE(traces[1][112].find(" 0.6790161E-03 "), std::string::npos) << traces[1][112];
}

}  // namespace
