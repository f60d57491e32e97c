/*
 * Tests the normal-equation solvers in double and single precision. They take the upper triangle
 * of AᵀA, column-major with leading dimension lda, Aᵀb in r and bᵀb in rnorm. They return the
 * solution in r, the residual norm in rnorm and a status in ierr. Reference cases come from
 * numpy's least squares, hand-made cases cover zero and weak pivots, and order 0 must change
 * nothing.
 */
#include "numeric/dchol.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "reference_cases.h"

namespace {

// Normal equations square the condition number (here below 100) of the
// least-squares problems numpy solved directly.
constexpr double kDoubleTolerance = 1e-12;
constexpr float kSingleTolerance = 2e-5f;

TEST(Dchol, SolvesNormalEquationsLikeNumpysLeastSquares) {
  const std::vector<ReferenceCase> cases = read_reference_cases("dchol_reference.txt");
  ASSERT_FALSE(cases.empty());
  for (const ReferenceCase& c : cases) {
    SCOPED_TRACE(c.label);
    const int n = c.integer("sizes", 0), lda = c.integer("sizes", 1);
    // Entry (i, j) sits at j·lda + i. An lda larger than n leaves unused rows at the end of each
    // column.
    std::vector<double> a(static_cast<std::size_t>(lda) * n, 0.0);
    std::vector<float> a_single(a.size(), 0.0f);
    for (int j = 0; j < n; ++j) {
      for (int i = 0; i <= j; ++i) {  // the upper triangle only
        // The fixture stores the full n×n matrix with stride n; only entries with i ≤ j are
        // copied.
        a[j * lda + i] = c["ata"][j * n + i];
        a_single[j * lda + i] = static_cast<float>(c["ata"][j * n + i]);
      }
    }
    std::vector<double> r = c["atb"];
    std::vector<float> r_single(r.begin(), r.end());
    // rnorm holds bᵀb going in and the residual norm coming out.
    double rnorm = c["btb"][0];
    float rnorm_single = static_cast<float>(rnorm);
    // The prefill of 99 shows that both routines set ierr on success.
    int ierr = 99, ierr_single = 99;
    numeric::DCHOL(a, lda, n, r, rnorm, 0.0, ierr);
    numeric::SCHOL(a_single, lda, n, r_single, rnorm_single, 0.0f, ierr_single);
    EXPECT_EQ(ierr, 0);
    EXPECT_EQ(ierr_single, 0);
    for (int i = 0; i < n; ++i) {
      EXPECT_NEAR(r[i], c["x"][i], kDoubleTolerance) << "x(" << i + 1 << ")";
      EXPECT_NEAR(r_single[i], c["x"][i], kSingleTolerance) << "single x(" << i + 1 << ")";
    }
    EXPECT_NEAR(rnorm, c["rnorm"][0], kDoubleTolerance);
    EXPECT_NEAR(rnorm_single, c["rnorm"][0], kSingleTolerance);
  }
}

// Hand-made normal equations of b = (1, 2, 3, 4): a repeated column, a
// zero column, a weak pivot and a bᵀb too small for the fit.
TEST(Dchol, DropsZeroPivotsAndFlagsWeakOnes) {
  struct Case {
    const char* what;
    int n;
    std::vector<double> upper;  // column by column, lda = n
    std::vector<double> atb;
    double btb, tol;
    int ierr;
    std::vector<double> x;
    double rnorm;
  };
  // This is the determinant of [[1, 0.75], [0.75, 1]], 1 − 0.5625 = 0.4375.
  const double weak_det = 1.0 - 0.75 * 0.75;
  // The second forward-substituted component is (2 − 0.75·1)/√0.4375. The residual is √(10 − 1² −
  // weak_y2²).
  const double weak_y2 = (2.0 - 0.75) / std::sqrt(weak_det);
  // ierr −k means a zero pivot at k was dropped, with its unknown set to 0; the later of equal
  // zero pivots is the one reported. +k means pivot k fell below tol but was used. With repeated
  // columns, x1 = 10/4 = 2.5 and the residual is √(30 − 25) = √5. With bᵀb = 20 < 25 the residual
  // is 0.
  const Case cases[] = {
      {"column repeated: second pivot exactly 0", 2, {4, 4, 4}, {10, 10}, 30, 0, -2, {2.5, 0},
       std::sqrt(5.0)},
      {"column three times: the later of equal zero pivots", 3, {4, 4, 4, 4, 4, 4}, {10, 10, 10},
       30, 0, -3, {2.5, 0, 0}, std::sqrt(5.0)},
      {"zero column: zero diagonal entry is dropped, not divided by", 2, {4, 0, 0}, {10, 0}, 30,
       0, -2, {2.5, 0}, std::sqrt(5.0)},
      {"weak positive pivot is used and flagged", 2, {1, 0.75, 1}, {1, 2}, 10, 0.8, 2,
       {(1 - 0.75 * 2) / weak_det, (2 - 0.75) / weak_det}, std::sqrt(10 - 1 - weak_y2 * weak_y2)},
      {"bᵀb below the fitted sum gives residual 0", 2, {4, 4, 4}, {10, 10}, 20, 0, -2, {2.5, 0},
       0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<double> a(c.n * c.n, 0.0);
    for (int j = 0, next = 0; j < c.n; ++j) {
      for (int i = 0; i <= j; ++i) a[j * c.n + i] = c.upper[next++];
    }
    std::vector<double> r = c.atb;
    double rnorm = c.btb;
    int ierr = 0;
    numeric::DCHOL(a, c.n, c.n, r, rnorm, c.tol, ierr);
    EXPECT_EQ(ierr, c.ierr);
    for (int i = 0; i < c.n; ++i) EXPECT_NEAR(r[i], c.x[i], 1e-14) << "x(" << i + 1 << ")";
    EXPECT_NEAR(rnorm, c.rnorm, 1e-14);
  }
}

// With n = 0 and lda 1, every argument, including ierr's 8, must come back unchanged.
TEST(Dchol, OrderZeroChangesNothing) {
  std::vector<double> a = {5.0}, r = {6.0};
  double rnorm = 7.0;
  int ierr = 8;
  numeric::DCHOL(a, 1, 0, r, rnorm, 0.0, ierr);
  EXPECT_EQ(a[0], 5.0);
  EXPECT_EQ(r[0], 6.0);
  EXPECT_EQ(rnorm, 7.0);
  EXPECT_EQ(ierr, 8);
}

}  // namespace
