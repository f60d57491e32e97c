/*
 * Checks DHFTI, a least-squares solver that finds the rank under tolerance tau, in four ways. It
 * compares with numpy pseudo-inverse references, a diagonal case traced by hand, a matrix with no
 * columns, and bad dimensions. Solutions come back in the first n rows of each column of b, with
 * residual norms in rnorm, the rank in krank and column exchanges in ip. Matrices are column-major
 * with explicit leading dimensions, padded so any read or write outside the m by n block would
 * show in the results.
 */
#include "numeric/dhfti.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "reference_cases.h"
#include "support/captured_console.h"

namespace {

// numpy's SVD-based pseudo-inverse and our Householder solution agree to
// rounding of well-conditioned problems of this size.
constexpr double kSolutionTolerance = 1e-12;

// Embeds an m by n column-major matrix in one of leading dimension `ld`,
// padding with a value that would spoil any result it leaked into.
std::vector<double> with_leading_dimension(const std::vector<double>& dense, int m, int n, int ld) {
  // The ld * n storage is filled with 1e300; only the leading m rows of each column get real
  // entries.
  std::vector<double> padded(static_cast<std::size_t>(ld) * n, 1e300);
  for (int j = 0; j < n; ++j) {
    // Assumes ld >= m; element (i, j) moves from j * m + i to j * ld + i.
    for (int i = 0; i < m; ++i) padded[j * ld + i] = dense[j * m + i];
  }
  return padded;
}

TEST(Dhfti, GivesTheMinimalLengthSolutionOfNumpysPseudoInverse) {
  const std::vector<ReferenceCase> cases = read_reference_cases("dhfti_reference.txt");
  ASSERT_FALSE(cases.empty());
  for (const ReferenceCase& c : cases) {
    SCOPED_TRACE(c.label);
    // Each case's "sizes" row holds m, n, kb, lda and ldb, in that order.
    const int m = c.integer("sizes", 0), n = c.integer("sizes", 1), kb = c.integer("sizes", 2),
              lda = c.integer("sizes", 3), ldb = c.integer("sizes", 4);
    std::vector<double> a = with_leading_dimension(c["a"], m, n, lda);
    // ldb must be at least max(m, n), because each column also receives a solution of length n.
    std::vector<double> b = with_leading_dimension(c["b"], m, kb, ldb);
    std::vector<double> rnorm(kb), h(n);
    std::vector<int> ip(n);
    int krank = -1;
    CapturedConsole console;
    // tau comes from the reference and sets the rank krank; h and ip are n-long work and exchange
    // outputs.
    numeric::DHFTI(a, lda, m, n, b, ldb, kb, c["tau"][0], krank, rnorm, h, ip);
    EXPECT_TRUE(console.stdout_lines.empty());
    EXPECT_EQ(krank, c.integer("krank"));
    for (int jb = 0; jb < kb; ++jb) {
      for (int i = 0; i < n; ++i) {
        // The solution for right-hand side jb sits in the first n rows of column jb of b.
        EXPECT_NEAR(b[jb * ldb + i], c["x"][jb * n + i], kSolutionTolerance) << "x(" << i + 1 << ", " << jb + 1 << ")";
      }
      EXPECT_NEAR(rnorm[jb], c["rnorm"][jb], kSolutionTolerance) << "rnorm " << jb + 1;
    }
  }
}

TEST(Dhfti, PivotsOnTheFirstLargestColumnAndUndoesTheExchanges) {
  // Column norms 1, 2, 2: column 2 comes first, then column 3.
  std::vector<double> a = {1, 0, 0, 0, 2, 0, 0, 0, 2};
  // With a = diag(1, 2, 2), x = (1/1, 2/2, 3/2) = (1, 1, 1.5).
  std::vector<double> b = {1, 2, 3};
  std::vector<double> rnorm(1), h(3);
  std::vector<int> ip(3);
  int krank = 0;
  numeric::DHFTI(a, 3, 3, 3, b, 3, 1, 0.0, krank, rnorm, h, ip);
  // Step 1 swaps 1 and 2, as the tie of norms 2 goes to the first. Of the rest, norms 1 and 2,
  // position 3 wins, so the later steps record 3.
  EXPECT_EQ(ip, (std::vector<int>{2, 3, 3}));
  EXPECT_EQ(krank, 3);
  EXPECT_NEAR(b[0], 1.0, 1e-15);
  EXPECT_NEAR(b[1], 1.0, 1e-15);
  EXPECT_NEAR(b[2], 1.5, 1e-15);
  // A square matrix of full rank fits b exactly, so the residual is exactly 0.
  EXPECT_EQ(rnorm[0], 0.0);
}

TEST(Dhfti, NoColumnsGivesTheNormsOfTheRightHandSides) {
  std::vector<double> a(1), b = {3, 4, 0, 0, 5, 12}, rnorm(2);
  int krank = 7;
  // With n = 0, h and ip may be empty; krank drops from 7 to 0, and rnorm holds each column's
  // norm: |(3, 4, 0)| = 5 and |(0, 5, 12)| = 13.
  numeric::DHFTI(a, 3, 3, 0, b, 3, 2, 0.0, krank, rnorm, {}, {});
  EXPECT_EQ(krank, 0);
  EXPECT_DOUBLE_EQ(rnorm[0], 5.0);
  EXPECT_DOUBLE_EQ(rnorm[1], 13.0);
}

TEST(Dhfti, BadDimensionsAreReportedAndTouchNothing) {
  struct Case {
    const char* what;
    int lda, m, n, ldb, kb;
    std::vector<std::string> report;
  };
  // The cases trip the checks in turn: M = 0, LDA 2 < M 3, LDB 0 with KB 0, and LDB 3 < max(3, 4).
  const Case cases[] = {
      {"no rows", 1, 0, 2, 2, 1,
       {" SUBPROGRAM DHFTI REPORTS ERROR NO.    1",
        " Bad argument values.  Require M .ge. 1, N .ge. 0,", "   M =     0", "   N =     2",
        "   KB =     1", "   LDA =     1"}},
      {"short leading dimension of A", 2, 3, 2, 3, 1,
       {" SUBPROGRAM DHFTI REPORTS ERROR NO.    1",
        " Bad argument values.  Require M .ge. 1, N .ge. 0,", "   M =     3", "   N =     2",
        "   KB =     1", "   LDA =     2"}},
      {"LDB 0 without right-hand sides", 3, 3, 2, 0, 0,
       {" SUBPROGRAM DHFTI REPORTS ERROR NO.    2", " Require LDB .ge. 1 when KB .eq. 0",
        "   LDB =     0"}},
      {"LDB below the columns", 3, 3, 4, 3, 1,
       {" SUBPROGRAM DHFTI REPORTS ERROR NO.    3", " Require LDB .ge. max(M,N) when KB .ge. 1",
        "   KB =     1", "   LDB =     3"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A and B are filled with 2.0 and 3.0 so that any write would show in the checks below.
    std::vector<double> a(16, 2.0), b(16, 3.0), rnorm(2, -1.0), h(4);
    std::vector<int> ip(4);
    int krank = 5;
    CapturedConsole console;
    numeric::DHFTI(a, c.lda, c.m, c.n, b, c.ldb, c.kb, 0.0, krank, rnorm, h, ip);
    // Built with append: GCC 12 warns falsely (-Wrestrict, -Warray-bounds) on
    // "text" + string.
    std::vector<std::string> expected = {std::string("0").append(72, '$')};
    expected.insert(expected.end(), c.report.begin(), c.report.end());
    // The closing frame of dollar signs, then a blank line, ends every report.
    expected.push_back(std::string(" ").append(72, '$'));
    expected.push_back(" ");
    EXPECT_EQ(console.stdout_lines, expected);
    // krank is set to 0 even when the arguments are rejected.
    EXPECT_EQ(krank, 0);
    EXPECT_TRUE(std::all_of(a.begin(), a.end(), [](double v) { return v == 2.0; }));
    EXPECT_TRUE(std::all_of(b.begin(), b.end(), [](double v) { return v == 3.0; }));
  }
}

}  // namespace
