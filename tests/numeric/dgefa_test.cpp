/*
 * Checks DGEFA's LU factorization and DGEI's in-place inverse against cases read from
 * dgei_reference.txt, then a singular 2 by 2 matrix. Matrices are column-major with leading
 * dimension n, so element (i, j) is a[j * n + i]. DGEFA's factors and pivot indices are the input
 * that DGEI turns into the inverse, so the two are always called in that order on the same arrays.
 */
#include "numeric/dgefa.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "reference_cases.h"
#include "support/captured_console.h"

namespace {

constexpr double kTolerance = 1e-13;  // condition numbers of the references are below 100

TEST(Dgefa, FactorsAndInvertsLikeScipyAndNumpy) {
  const std::vector<ReferenceCase> cases = read_reference_cases("dgei_reference.txt");
  ASSERT_FALSE(cases.empty());
  for (const ReferenceCase& c : cases) {
    SCOPED_TRACE(c.label);
    const int n = c.integer("n");
    std::vector<double> a = c["a"];
    std::vector<int> ipvt(n);
    int info = -1;
    // Leading dimension and order are both n; info must come back 0 for the nonsingular
    // references.
    numeric::DGEFA(a, n, n, ipvt, info);
    EXPECT_EQ(info, 0);
    // The pivot rows are compared with the reference's numbering; the singular case below shows
    // they count from 1.
    for (int k = 0; k < n; ++k) EXPECT_EQ(ipvt[k], c.integer("pivots", k)) << "step " << k + 1;
    for (int j = 0; j < n; ++j) {
      // Only the upper triangle, i <= j, is U; entries below the diagonal hold elimination
      // multipliers and are not compared.
      for (int i = 0; i <= j; ++i) EXPECT_NEAR(a[j * n + i], c["u"][j * n + i], kTolerance);
    }
    std::vector<double> work(n);
    CapturedConsole console;
    // DGEI overwrites a with the inverse, using the factors and ipvt from DGEFA and n doubles of
    // scratch in work.
    numeric::DGEI(a, n, n, ipvt, work);
    EXPECT_TRUE(console.stdout_lines.empty());
    for (int i = 0; i < n * n; ++i) EXPECT_NEAR(a[i], c["inverse"][i], kTolerance) << "at " << i;
  }
}

TEST(Dgefa, SingularMatrixIsFlaggedAndItsInverseRefused) {
  // Columns (1, 2) and (2, 4). Step 1 pivots on row 2 (|2| > |1|), giving columns (2, 1) and (4,
  // 2). Eliminating leaves 2 - 0.5 * 4 = 0 on the second diagonal.
  std::vector<double> a = {1, 2, 2, 4};  // second column twice the first
  std::vector<int> ipvt(2);
  int info = 0;
  numeric::DGEFA(a, 2, 2, ipvt, info);
  // info names the step, counted from 1, whose pivot came out zero.
  EXPECT_EQ(info, 2);
  EXPECT_EQ(ipvt, (std::vector<int>{2, 2}));
  std::vector<double> work(2);
  CapturedConsole console;
  numeric::DGEI(a, 2, 2, ipvt, work);
  const std::vector<std::string> expected = {
      "0" + std::string(72, '$'), " SUBPROGRAM DGEI REPORTS ERROR NO.    1",
      " A diagonal element is zero", " " + std::string(72, '$'), " "};
  EXPECT_EQ(console.stdout_lines, expected);
  // The first diagonal, 2, was already replaced by 1/2 when the zero second diagonal stopped DGEI.
  EXPECT_EQ(a[0], 0.5) << "the first diagonal element was already inverted";
}

}  // namespace
