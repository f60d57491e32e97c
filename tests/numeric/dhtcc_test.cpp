#include "numeric/dhtcc.h"

#include <gtest/gtest.h>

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

}  // namespace
