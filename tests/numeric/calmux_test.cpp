// MuX from the detector signals and the pre-edge curve.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "numeric/calmux.h"

namespace {

// With s1 = (2, 8) and s2 = (1, 2), mode 1 gives ln(s1/s2), modes 2 and 3 both give s2/s1, and
// mode 4 copies s1. Mode 7 writes nothing.
TEST(Calmux, FormsMuxByTheKindOfExperiment) {
  const std::vector<float> s1 = {2.0f, 8.0f}, s2 = {1.0f, 2.0f};
  struct Case { const char* what; int mode; std::vector<float> mu; };
  const Case cases[] = {
      {"transmission ln(s1/s2)", 1, {std::log(2.0f), std::log(4.0f)}},
      {"fluorescence s2/s1", 2, {0.5f, 0.25f}},
      {"fluorescence, several detectors", 3, {0.5f, 0.25f}},
      {"MuX given", 4, {2.0f, 8.0f}},
      {"unknown mode leaves MU", 7, {-1.0f, -1.0f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // MU is prefilled with −1 so that an untouched output is visible in the mode-7 case.
    std::vector<float> mu(2, -1.0f);
    numeric::CALMUX(s1, s2, c.mode, mu);
    EXPECT_EQ(mu, c.mu);
  }
}

// The curve is x(c + d x), with x = 1/E for kind 1 and x = E for kind 2. diff is mu minus that
// curve at each point.
TEST(Presub, SubtractsVictoreenOrPolynomialPreEdge) {
  const std::vector<float> e = {8000.0f, 10000.0f}, mu = {1.0f, 2.0f};
  struct Case { const char* what; int kind; std::vector<float> curve; };
  // x (c + d x) with c = 3, d = 2: x = 1/E or x = E.
  const Case cases[] = {
      {"modified Victoreen", 1,
       {(1.0f / 8000.0f) * (3.0f + 2.0f / 8000.0f), (1.0f / 10000.0f) * (3.0f + 2.0f / 10000.0f)}},
      {"polynomial", 2, {8000.0f * (3.0f + 2.0f * 8000.0f), 10000.0f * (3.0f + 2.0f * 10000.0f)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<float> diff(2), curve(2);
    // The two scalars after the kind are c = 3 and d = 2, as the expected curves use them.
    numeric::PRESUB(e, mu, c.kind, 3.0f, 2.0f, diff, curve);
    for (int i = 0; i < 2; ++i) {
      EXPECT_FLOAT_EQ(curve[i], c.curve[i]);
      EXPECT_FLOAT_EQ(diff[i], mu[i] - c.curve[i]);
    }
  }
  // Both outputs start at 9 so that kind 3 can be seen to write nothing.
  std::vector<float> diff = {9.0f}, curve = {9.0f};
  numeric::PRESUB(std::vector<float>{1.0f}, std::vector<float>{1.0f}, 3, 1.0f, 1.0f, diff, curve);
  EXPECT_EQ(diff[0], 9.0f);  // unknown kind: nothing written
  EXPECT_EQ(curve[0], 9.0f);
}

}  // namespace
