#include "numeric/dhtcc.h"

#include <gtest/gtest.h>

#include <cblas.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

// A reflection built on u = (3, ., 4, 12) with pivot 1 and tail 3..4 maps u
// itself onto (-13, ., 0, 0) (sign opposite to the pivot, |u| = 13) and
// leaves element 2 alone; applied twice it is the identity.
TEST(Dhtcc, ReflectionZeroesTheTailInAllThreeForms) {
  const std::vector<double> original = {3, 7, 4, 12};

  {
    SCOPED_TRACE("DHTCC");
    std::vector<double> u = original, c = original;
    c.insert(c.end(), original.begin(), original.end());  // two vectors, 4 apart
    double up = 0;
    numeric::DHTCC(1, 1, 3, 4, u, up, c, 4, 2);
    EXPECT_DOUBLE_EQ(u[0], -13.0);
    for (int j = 0; j < 2; ++j) {
      EXPECT_NEAR(c[4 * j + 0], -13.0, 1e-14);
      EXPECT_EQ(c[4 * j + 1], 7.0);
      EXPECT_NEAR(c[4 * j + 2], 0.0, 1e-14);
      EXPECT_NEAR(c[4 * j + 3], 0.0, 1e-14);
    }
    numeric::DHTCC(2, 1, 3, 4, u, up, c, 4, 1);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(c[i], original[i], 1e-14);
  }
  {
    SCOPED_TRACE("SHTCC");
    std::vector<float> u = {3, 7, 4, 12}, c = u;
    float up = 0;
    numeric::SHTCC(1, 1, 3, 4, u, up, c, 4, 1);
    EXPECT_FLOAT_EQ(c[0], -13.0f);
    EXPECT_NEAR(c[3], 0.0f, 1e-6f);
  }
  {
    SCOPED_TRACE("DHTGEN, strided u, vectors side by side");
    // u as a row of a 2-row matrix (stride 2); c holds two vectors whose
    // elements are 3 apart and which sit next to each other.
    std::vector<double> u = {3, 0, 7, 0, 4, 0, 12, 0};
    std::vector<double> c(12, 0.0);
    for (int i = 0; i < 4; ++i) c[3 * i] = c[3 * i + 1] = original[i];
    double up = 0;
    numeric::DHTGEN(1, 1, 3, 4, u, 2, false, up, c, 3, 2, false);
    EXPECT_DOUBLE_EQ(u[0], -13.0);
    for (int j = 0; j < 2; ++j) {
      EXPECT_NEAR(c[j], -13.0, 1e-14);
      EXPECT_EQ(c[3 + j], 7.0);
      EXPECT_NEAR(c[9 + j], 0.0, 1e-14);
    }
    EXPECT_EQ(c[2], 0.0) << "the third slot of each row is not a vector";
  }
}

TEST(Dhtcc, OutOfOrderPositionsDoNothing) {
  struct Case { const char* what; int lpivot, l1, m; };
  const Case cases[] = {
      {"pivot 0", 0, 2, 3}, {"pivot not before the tail", 2, 2, 3}, {"empty tail", 1, 4, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<double> u = {1, 2, 3}, vector = {4, 5, 6};
    double up = -1;
    numeric::DHTCC(1, c.lpivot, c.l1, c.m, u, up, vector, 3, 1);
    EXPECT_EQ(u, (std::vector<double>{1, 2, 3}));
    EXPECT_EQ(vector, (std::vector<double>{4, 5, 6}));
    EXPECT_EQ(up, -1);
  }
}

// Short vectors are reflected without BLAS, with its arithmetic: the new
// pivot |(U(lpivot), |tail|)| and the applied reflection must be BLAS's
// to the bit, also where the norm scales tiny or huge elements.
TEST(Dhtcc, ShortVectorsGiveWhatBlasGives) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* what;
    std::vector<double> u;
  };
  const Case cases[] = {
      {"ordinary", {0.3, 1.7, -2.2, 0.9, 5.1}},
      {"negative pivot", {-0.7, 1e-3, 3.3, -8.25}},
      {"tiny tail", {2.0, 1e-300, -3e-310, 4e-305}},
      {"tiny and ordinary", {1e-200, 1e-310, 0.5, -1e-300}},
      {"huge and ordinary", {1.5, 1e300, -2.0, 3e299}},
      {"huge, tiny and ordinary", {-4.0, 1e-320, 7e305, 0.25}},
      {"zero tail", {6.0, 0.0, 0.0, 0.0}},
      {"not a number", {1.0, nan, 2.0, 3.0}},
      {"thirty in the tail", std::vector<double>(32, 1.0 / 3.0)},
      // The banded fits add one row at a time: one element in the tail.
      {"one in the tail", {0.3, 1.7, -2.2}},
      {"one tiny in the tail", {-2.0, 0.0, 1e-310}},
      {"one not a number in the tail", {1.5, 0.0, nan}},
  };
  const auto same = [](double a, double b) { return (std::isnan(a) && std::isnan(b)) || a == b; };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int m = static_cast<int>(c.u.size());
    const double tail = cblas_dnrm2(m - 2, &c.u[2], 1);
    const double pair[2] = {c.u[0], tail};
    const double v = (c.u[0] > 0 ? -1.0 : 1.0) * cblas_dnrm2(2, pair, 1);
    std::vector<double> u = c.u;
    std::vector<double> vector(c.u.size(), 0.5);
    double up = 0;
    numeric::DHTCC(1, 1, 3, m, u, up, vector, m, 1);
    EXPECT_TRUE(same(u[0], v)) << u[0] << " against " << v;
    // The reflection applied to (0.5, ...) as BLAS applies it.
    const double up_blas = c.u[0] - v, b = up_blas * v;
    std::vector<double> expected(c.u.size(), 0.5);
    if (b != 0) {
      const double s = (0.5 * up_blas + cblas_ddot(m - 2, &expected[2], 1, &c.u[2], 1)) / b;
      if (s != 0) {
        expected[0] += s * up_blas;
        cblas_daxpy(m - 2, s, &c.u[2], 1, &expected[2], 1);
      }
    }
    for (int i = 0; i < m; ++i) EXPECT_TRUE(same(vector[i], expected[i])) << "element " << i;

    std::vector<float> single(c.u.begin(), c.u.end());
    const float single_tail = cblas_snrm2(m - 2, &single[2], 1);
    const float single_pair[2] = {single[0], single_tail};
    const float single_v = (single[0] > 0 ? -1.0f : 1.0f) * cblas_snrm2(2, single_pair, 1);
    float single_up = 0;
    std::vector<float> none;
    numeric::SHTCC(1, 1, 3, m, single, single_up, none, m, 0);
    EXPECT_TRUE(same(single[0], single_v)) << single[0] << " against " << single_v;
  }
}

}  // namespace
