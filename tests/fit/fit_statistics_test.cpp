/*
 * Tests the fit statistics: the count of independent points, chi-square and reduced chi-square for
 * real and complex data, the upper-tail probability of chi-square, the relative misfit in percent,
 * and covariance matrices from the derivatives. Expected values come either from closed forms
 * traced in the test or from a reference fixture read through `FitReference`. `CapturedConsole`
 * catches the error text and the pause codes, so the refusal paths are checked by their exact
 * messages. `pairs` turns a flat list of numbers from the fixture into complex values.
 */
#include "fit/engine/fit_statistics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

#include "fit_cases.h"
#include "numeric/dgami.h"
#include "support/captured_console.h"

namespace {

// Consecutive numbers become the real and imaginary parts; an odd last number is dropped.
std::vector<std::complex<double>> pairs(const std::vector<double>& v) {
  std::vector<std::complex<double>> z;
  for (std::size_t i = 0; i + 1 < v.size(); i += 2) z.emplace_back(v[i], v[i + 1]);
  return z;
}

TEST(Calnid, CountsTheIndependentPointsOfTheRanges) {
  const double pi = std::numbers::pi;
  // A k width of 10 and an R width of 2 give 2*10*2/pi = 12.73, plus 2 here and plus 1 in the next
  // call, which has the same widths but starts R at 0.
  EXPECT_NEAR(fit::CALNID(3, 13, 1, 3), 2 * 10 * 2 / pi + 2, 1e-14);
  EXPECT_NEAR(fit::CALNID(3, 13, 0, 2), 2 * 10 * 2 / pi + 1, 1e-14);
  EXPECT_NEAR(fit::CALNID(3, 13, 1, 3), 14.73, 0.005);
}

TEST(Rchisq, ScalesChiSquareAndRefusesNoDegreesOfFreedom) {
  std::vector<double> d(100), m(100), s(100);
  for (int i = 0; i < 100; ++i) d[i] = std::sin(i), m[i] = 0.9 * std::sin(i) + 0.01, s[i] = 0.1 + i * 1e-3;
  // CHISQ of zero points is 0, not an error.
  const double chi2 = fit::CHISQ(100, d, m, s);
  EXPECT_GT(chi2, 0);
  EXPECT_EQ(fit::CHISQ(0, d, m, s), 0.0);
  // With NPAR 4, NIDP 20 and 100 points, the scale is NIDP/((NIDP-NPAR)*N) = 20/(16*100) =
  // 20/1600.
  EXPECT_NEAR(fit::RCHISQ(4, 20.0, 100, d, m, s), chi2 * 20.0 / 1600.0, 1e-12 * chi2);

  struct Case { const char* what; int npar; double nidp; int n; };
  // No points, or NIDP not above NPAR, gives NaN and an error line, so a refused fit cannot pass
  // for a perfect one.
  const Case refused[] = {{"no points", 2, 10.0, 0}, {"NIDP = NPAR", 4, 4.0, 100}, {"NIDP < NPAR", 5, 4.5, 100}};
  for (const Case& c : refused) {
    SCOPED_TRACE(c.what);
    CapturedConsole console;
    EXPECT_TRUE(std::isnan(fit::RCHISQ(c.npar, c.nidp, c.n, d, m, s))) << "undefined, never a perfect 0";
    ASSERT_FALSE(console.console_lines.empty());
    EXPECT_EQ(console.console_lines[0], "*** ERROR from RCHISQ");
  }
  CapturedConsole console;
  const std::vector<std::complex<double>> z(3, {1, 1});
  // The complex form refuses NIDP equal to NPAR (4 and 4) but accepts NIDP 4.01.
  EXPECT_TRUE(std::isnan(fit::RCHISZ(4, 4.0, 3, z, z, z)));
  EXPECT_FALSE(std::isnan(fit::RCHISZ(4, 4.01, 3, z, z, z))) << "one past: defined";
  EXPECT_EQ(console.console_lines.at(0), "*** ERROR from RCHISZ");
}

TEST(Rchisz, AgreesWithTheGenerator) {
  const FitReference ref;
  const auto data = pairs(ref("rchisz data")), model = pairs(ref("rchisz model")), w = pairs(ref("rchisz w"));
  // The fixture row holds the value, then NIDP, then NPAR.
  const auto& expected = ref("rchisz value");  // value, NIDP, NPAR
  const double value = fit::RCHISZ(static_cast<int>(expected[2]), expected[1],
                                   static_cast<int>(data.size()), data, model, w);
  EXPECT_NEAR(value, expected[0], 1e-12 * expected[0]);
}

TEST(Calq, IsTheUpperTailOfChiSquare) {
  const FitReference ref;
  // The test calls DGAMTL with zeros before any CALQ, as start-up does.
  numeric::DGAMTL(0, 0, 0, 0);  // as at start-up
  for (const auto& c : ref.all("calq")) {
    SCOPED_TRACE(testing::Message() << "chi2 " << c[0] << " nu " << c[1]);
    CapturedConsole console;
    // The tolerance is relative to each expected Q, and a valid call writes nothing to the
    // console.
    EXPECT_NEAR(fit::CALQ(c[0], c[1]), c[2], 1e-10 * c[2]);
    EXPECT_TRUE(console.console_lines.empty());
  }
}

TEST(Calq, FewerThanHalfADegreeOfFreedomGivesOne) {
  CapturedConsole console;
  // At 0.4 degrees of freedom, CALQ returns 1, writes three lines and pauses once with code 1.
  EXPECT_EQ(fit::CALQ(3.0, 0.4), 1.0);
  EXPECT_EQ(console.text(),
            "*** Error from CALQ ***\n"
            "     Degrees of freedom less than 0.5 ( 0.40000).\n"
            "Q set to 1, IERR set to 0.\n");
  EXPECT_EQ(console.pauses, std::vector<int>{1});
}

TEST(Calvar, RelativeMisfitInPercent) {
  const std::vector<double> x = {1, 2, 3, 4}, d = {1, -2, 0.5, 1}, m = {1.1, -2, 0.4, 1};
  CapturedConsole console;
  EXPECT_EQ(fit::CALVAR(x, d, d, 4, 2), 0.0);
  // At k-weight 0 the misfit is 100*sum(d-m)^2/sum d^2: (0.01+0.01)/(1+4+0.25+1) = 0.02/6.25.
  EXPECT_NEAR(fit::CALVAR(x, d, m, 4, 0), 100 * 0.02 / 6.25, 1e-13);
  // At k-weight 2 each term is weighed by x^2: (9*0.1)^2 = 0.81 at x=3, and (16*1)^2 = 256 in the
  // denominator at x=4.
  EXPECT_NEAR(fit::CALVAR(x, d, m, 4, 2), 100 * (0.01 + 0.81) / (1 + 64 + 20.25 + 256),
              1e-13);
  EXPECT_TRUE(console.console_lines.empty());
  const std::vector<double> zero(4, 0.0);
  // All-zero data give 100 percent, an error message and a pause with code 0.
  EXPECT_EQ(fit::CALVAR(x, zero, m, 4, 1), 100.0);
  EXPECT_EQ(console.text(), "*** ERROR from CALVAR\n    All datapoints are equal to 0\n");
  EXPECT_EQ(console.pauses, std::vector<int>{0});
}

TEST(Calcov, InvertsTheNormalMatrix) {
  const FitReference ref;
  // The fill value 7.0 marks entries the routine leaves alone. Only the npar by npar corner is
  // compared, read with a leading dimension of 16.
  std::vector<double> cov(256, 7.0);
  const auto& der = ref("calcov der");
  const auto& s = ref("calcov s");
  const auto& expected = ref("calcov cov");
  const int n = static_cast<int>(s.size()), npar = 5;
  ASSERT_TRUE(fit::CALCOV(der, s, n, npar, cov, n, 16));
  for (int q = 0; q < npar; ++q)
    for (int p = 0; p < npar; ++p)
      EXPECT_NEAR(cov[q * 16 + p], expected[q * npar + p],
                  1e-10 * std::abs(expected[q * npar + q])) << p << "," << q;

  // One parameter: 1 / sum (der/s)^2.
  double sum = 0;
  // With one parameter, the normal matrix is sum (der/s)^2 and its inverse is the variance.
  for (int i = 0; i < n; ++i) sum += der[i] * der[i] / (s[i] * s[i]);
  ASSERT_TRUE(fit::CALCOV(der, s, n, 1, cov, n, 16));
  EXPECT_NEAR(cov[0], 1 / sum, 1e-15 / sum);
}

TEST(Calcvc, InvertsTheComplexNormalMatrix) {
  const FitReference ref;
  std::vector<double> cov(256, 7.0);
  const auto der = pairs(ref("calcvc der"));
  const auto w = pairs(ref("calcvc w"));
  const auto& expected = ref("calcvc cov");
  const int n = static_cast<int>(w.size()), npar = 5;
  ASSERT_TRUE(fit::CALCVC(der, w, n, npar, cov, n, 16));
  for (int q = 0; q < npar; ++q)
    for (int p = 0; p < npar; ++p)
      EXPECT_NEAR(cov[q * 16 + p], expected[q * npar + p], 1e-10 * std::abs(expected[q * npar + q]));
}

// The complex routine prints the same CALCOV message when it refuses a singular matrix. Both
// routines return false instead of throwing.
TEST(Calcov, SingularNormalMatrixGivesNoDeviations) {
  // Two equal columns: the normal matrix has rank 1.
  const std::vector<double> der = {1, 2, 3, 1, 2, 3}, s = {1, 1, 1};
  const std::vector<std::complex<double>> dz = {{1, 1}, {2, 0}, {1, 1}, {2, 0}}, w = {{1, 1}, {1, 1}};
  std::vector<double> cov(256);
  for (int complex_form = 0; complex_form < 2; ++complex_form) {
    CapturedConsole console;
    EXPECT_FALSE(complex_form ? fit::CALCVC(dz, w, 2, 2, cov, 2, 16)
                              : fit::CALCOV(der, s, 3, 2, cov, 3, 16));
    EXPECT_EQ(console.text(),
              "*** ERROR from CALCOV\n"
              "    Normal matrix is singular: no standard deviations or correlations.\n");
  }
}

// The routine works with a 16-wide work space, so a covariance dimension of 10 ends through
// FatalExit after printing both sizes.
TEST(Calcov, WrongWorkSpaceEndsThroughTheFatalPath) {
  const std::vector<double> der = {1, 2, 3}, s = {1, 1, 1};
  std::vector<double> cov(256);
  CapturedConsole console;
  EXPECT_THROW(fit::CALCOV(der, s, 3, 1, cov, 3, 10), FatalExit);
  EXPECT_EQ(console.text(),
            "*** ERROR from routine CALCOV\n"
            "Dimension of CoVariance matrix and  Workspace not the same.\n"
            "           CoVariance:  10           Workspace:  16\n");
  const std::vector<std::complex<double>> dz = {{1, 0}}, w = {{1, 1}};
  EXPECT_THROW(fit::CALCVC(dz, w, 1, 1, cov, 1, 10), FatalExit);
}

}  // namespace
