#include "numeric/dsymql.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "reference_cases.h"
#include "support/captured_console.h"

namespace {

// Eigenvalues to rounding of the largest one; eigenvectors to rounding
// divided by the smallest gap between eigenvalues (well above 1e-3 here).
constexpr double kValueTolerance = 1e-13;
constexpr double kVectorTolerance = 1e-10;

TEST(Dsymql, MatchesNumpysEigh) {
  const std::vector<ReferenceCase> cases = read_reference_cases("dsymql_reference.txt");
  ASSERT_FALSE(cases.empty());
  for (const ReferenceCase& c : cases) {
    SCOPED_TRACE(c.label);
    const int n = c.integer("n"), lda = n + 1;
    // Only the lower triangle is read: spoil the upper one.
    std::vector<double> a(static_cast<std::size_t>(lda) * n, 0.0);
    for (int j = 0; j < n; ++j) {
      for (int i = 0; i < n; ++i) a[j * lda + i] = i >= j ? c["a"][j * n + i] : 1e6;
    }
    std::vector<double> eval(n), work(n);
    int ierr = 99;
    CapturedConsole console;
    numeric::DSYMQL(a, lda, n, eval, work, ierr);
    EXPECT_EQ(ierr, 0);
    EXPECT_TRUE(console.stdout_lines.empty());
    const double largest = std::fabs(c["values"][n - 1]) + std::fabs(c["values"][0]);
    for (int j = 0; j < n; ++j) {
      EXPECT_NEAR(eval[j], c["values"][j], kValueTolerance * largest) << "eigenvalue " << j + 1;
      // Same sign convention as the reference: largest component positive.
      const double* v = &a[j * lda];
      const int biggest = static_cast<int>(
          std::max_element(v, v + n, [](double x, double y) { return std::fabs(x) < std::fabs(y); }) - v);
      const double sign = v[biggest] < 0 ? -1.0 : 1.0;
      for (int i = 0; i < n; ++i) {
        EXPECT_NEAR(sign * v[i], c["vectors"][j * n + i], kVectorTolerance) << "vector " << j + 1;
      }
    }
  }
}

TEST(Dsymql, DiagonalMatrixIsSortedAndTiesKeepTheirOrder) {
  // diag(2, 1, 2): values 1, 2, 2 with vectors e2, e1, e3 (the second 2
  // does not move past the first).
  std::vector<double> a = {2, 0, 0, 0, 1, 0, 0, 0, 2};
  std::vector<double> eval(3), work(3);
  int ierr = 99;
  numeric::DSYMQL(a, 3, 3, eval, work, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(eval, (std::vector<double>{1, 2, 2}));
  EXPECT_EQ(a, (std::vector<double>{0, 1, 0, 1, 0, 0, 0, 0, 1}));
}

TEST(Dsymql, OrderOneAndOrderZero) {
  {
    SCOPED_TRACE("n = 1: the element and the vector 1");
    std::vector<double> a = {-3.5}, eval(1), work(1);
    int ierr = 0;
    numeric::DSYMQL(a, 1, 1, eval, work, ierr);
    EXPECT_EQ(eval[0], -3.5);
    EXPECT_EQ(a[0], 1.0);
    EXPECT_EQ(ierr, 0);
  }
  {
    SCOPED_TRACE("n = 0: report, ierr -1");
    std::vector<double> a(1), eval(1), work(1);
    int ierr = 0;
    CapturedConsole console;
    numeric::DSYMQL(a, 1, 0, eval, work, ierr);
    EXPECT_EQ(ierr, -1);
    const std::vector<std::string> expected = {
        "0" + std::string(72, '$'), " SUBPROGRAM DSYMQL REPORTS ERROR NO.   -1",
        " Require N > 0.", "   N =     0", " " + std::string(72, '$'), " "};
    EXPECT_EQ(console.stdout_lines, expected);
  }
}

TEST(Dsymql, NonConvergenceIsReportedNotLooped) {
  // A NaN on the diagonal never lets a coupling become negligible.
  std::vector<double> z = {1, 0, 0, 1};
  std::vector<double> d = {1.0, std::numeric_limits<double>::quiet_NaN()};
  std::vector<double> e = {0.0, 1.0};
  int ierr = 0;
  CapturedConsole console;
  numeric::DIMQL(z, 2, 2, d, e, ierr);
  EXPECT_EQ(ierr, 1);
  const std::vector<std::string> expected = {
      "0" + std::string(72, '$'), " SUBPROGRAM DIMQL REPORTS ERROR NO.    1",
      " ERROR NO. is index of eigenvalue causing convergence failure.",
      " " + std::string(72, '$'), " "};
  EXPECT_EQ(console.stdout_lines, expected);
}

}  // namespace
