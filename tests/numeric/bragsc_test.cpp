// Bragg-law rescaling of an energy axis.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "numeric/bragsc.h"
#include "support/captured_console.h"

namespace {

constexpr double kHc = 12398.501;  // eV Å

double bragg_angle(double energy, double d) { return std::asin(kHc / (2.0 * d * energy)); }

TEST(Bragsc, TurnsEveryPointByTheAngleThatMovesTheReference) {
  const float d = 3.1356f;  // Si(111), Å
  const std::vector<float> e = {8800.0f, 8950.0f, 9000.0f, 9100.5f, 9800.0f};
  struct Case { const char* what; float shift, offset; };
  const Case cases[] = {{"shift up", 12.5f, 0.0f}, {"shift down, relative to E0", -7.0f, 9000.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<float> out(e.size());
    numeric::BRAGSC(e, c.shift, c.offset, 9000.0f, d, out);
    // The reference point lands on E0 + shift - offset ...
    EXPECT_NEAR(out[2], 9000.0 + c.shift - c.offset, 2e-3);
    // ... and every point's monochromator angle changes by the same amount.
    const double turn = bragg_angle(9000.0 + c.shift, d) - bragg_angle(9000.0, d);
    for (std::size_t i = 0; i < e.size(); ++i)
      EXPECT_NEAR(bragg_angle(out[i] + c.offset, d) - bragg_angle(e[i], d), turn, 2e-7) << i;
  }
}

TEST(Bragsc, WithoutShiftOrOffsetKeepsTheEnergiesInPlace) {
  std::vector<float> e = {7000.0f, 7112.0f, 7500.25f, 8000.0f};
  const std::vector<float> before = e;
  numeric::BRAGSC(e, 0.0f, 0.0f, 7112.0f, 3.1356f, e);  // in place
  for (std::size_t i = 0; i < e.size(); ++i) EXPECT_NEAR(e[i], before[i], 1e-6 * before[i]);
}

TEST(Bragsc, ReferenceBelowTheLowestBraggEnergyEndsTheProgram) {
  // hc / 2d for d = 3.1356 Å is 1977 eV; a d-spacing of 0 makes it infinite.
  for (float d : {3.1356f, 0.0f}) {
    SCOPED_TRACE(d);
    CapturedConsole console;
    std::vector<float> e = {1500.0f, 1600.0f};
    EXPECT_THROW(numeric::BRAGSC(e, 1.0f, 0.0f, 1500.0f, d, e), FatalExit);
    EXPECT_EQ(console.vorn_error_boxes,
              std::vector<std::string>{"Lattice spacing for monochromator too small"});
  }
}

TEST(Bragsc, PointWithoutBraggAngleIsOnlyOffset) {
  // 1500 eV is below hc/2d: no angle exists; the point is not turned.
  const std::vector<float> e = {1500.0f, 9000.0f};
  std::vector<float> out(2);
  numeric::BRAGSC(e, 5.0f, 100.0f, 9000.0f, 3.1356f, out);
  EXPECT_EQ(out[0], 1400.0f);
  EXPECT_NEAR(out[1], 8905.0f, 2e-3);
}

}  // namespace
