// The fit plots of the plot list over a synthetic last fit.
#include "fit/shells/mulshl_plots.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <iterator>

#include "fit/model/fitmod.h"
#include "kit/graphics/pgraph.h"
#include "kit/scripted.h"  // tests/kit
#include "plot/ftplo.h"
#include "support/program_windows.h"
#include "support/saved_curves.h"

namespace {

using fit::FITMOD;
using fit::FITWRK;

// A fit of two shells over k = 0.05..20 with a chi FT plot of the data,
// combination A (RAW-FIT) and shell 1.
void two_shell_fit(const char* kind, int option) {
  // Starts from a default model so no shells, combinations or plots from an earlier test survive
  // into this one.
  FITMOD = fit::Fitmod{};
  FITMOD.NSHELL = 2;
  FITMOD.backsc(1) = "Cu";
  FITMOD.backsc(2) = "O";
  FITMOD.IKR2 = 400;
  // Fills 400 points, matching IKR2: j = 0 gives k = 0.05 and j = 399 gives k = 20.0.
  for (int j = 0; j < 400; ++j) {
    const double k = 0.05 * (j + 1);
    FITWRK.KDAT[j] = k;
    FITWRK.CHISH[0][j] = 0.5 * std::sin(2 * 2.55 * k) * std::exp(-0.01 * k * k);
    FITWRK.CHISH[1][j] = 0.2 * std::sin(2 * 3.61 * k) * std::exp(-0.01 * k * k);
    // The data are the two shells plus 0.001 cos(7k), so raw minus both shells leaves only that
    // small cosine.
    FITWRK.CHIDAT[j] = FITWRK.CHISH[0][j] + FITWRK.CHISH[1][j] + 0.001 * std::cos(7.0 * k);
  }
  // Combination 1 is the raw data plus shell 1 times -1 plus shell 2 times -1, the RAW-FIT curve
  // of the second test.
  FITMOD.comb(0, 1) = 1;
  FITMOD.comb(1, 1) = -1;
  FITMOD.comb(2, 1) = -1;
  FITMOD.NPLOT = 1;
  FITMOD.plkind(1) = kind;
  // Plot 1 draws curve 0, curve -1 and shell 1; the second test reads these back as RAW, RAW-FIT
  // and 1Cu in that order.
  FITMOD.curves(0, 1) = FITMOD.curves(-1, 1) = FITMOD.curves(1, 1) = 1;
  FITMOD.plkmin(1) = 3;
  FITMOD.plkmax(1) = 14;
  FITMOD.plkw(1) = 2;
  FITMOD.plrmin(1) = 0;
  FITMOD.plrmax(1) = 6;
  FITMOD.plopt(1) = option;
}

TEST(FitPlots, MagnitudeOptionDrawsTheModulus) {
  // Options 0 and 1 both give the magnitude title and 2 the imaginary part; a value outside these
  // comes back from transform_mode unchanged.
  EXPECT_EQ(plot::transform_title(fit::transform_mode(1)), "Fourier Transformation: Abs. value");
  EXPECT_EQ(plot::transform_title(fit::transform_mode(0)), "Fourier Transformation: Abs. value");
  EXPECT_EQ(plot::transform_title(fit::transform_mode(2)), "Fourier Transformation: Imag. part");
  EXPECT_EQ(fit::transform_mode(5), 5);
  open_program_windows();
  for (int option : {1, 2}) {
    SCOPED_TRACE(option);
    two_shell_fit("F", option);
    ScriptedKit session("key 13\n");
    EXPECT_TRUE(fit::SHWPLT(1));
    float xg, yg;
    // Maps the data point (0, 0) to graphics units, so yg is where y = 0 lies in the drawing; an
    // axis starting at zero puts it on the frame's bottom edge, 0.1.
    kit::IPgUnitsToGrUnits(0.0f, 0.0f, xg, yg);
    if (option == 1) {
      EXPECT_NEAR(yg, 0.1f, 1e-6f) << "the modulus alone starts at 0";
    } else {
      EXPECT_GT(yg, 0.12f) << "the imaginary part goes below 0";
    }
  }
}

TEST(FitPlots, ChiPlotsOfTheListInOrder) {
  open_program_windows();
  TemporaryWorkDir dirs;
  two_shell_fit("C", 1);
  // A second plot of shell 2 alone, over the same k range and weight as plot 1.
  FITMOD.NPLOT = 2;
  FITMOD.plkind(2) = "C";
  FITMOD.curves(2, 2) = 1;
  FITMOD.plkmin(2) = 3;
  FITMOD.plkmax(2) = 14;
  FITMOD.plkw(2) = 2;
  // Save Data of each plot in turn: its curves, k²-weighted, over k 3-14.
  ScriptedKit session("menu 40010\nfile PLOT1.ASC\nmenu 40010\nfile PLOT2.ASC\n");
  fit::PLTFIT();
  EXPECT_EQ(session.transcript().find("script:"), std::string::npos) << session.transcript();
  std::vector<SavedCurve> shown = read_saved_curves(dirs.work("PLOT1.ASC"));
  const std::vector<SavedCurve> second = read_saved_curves(dirs.work("PLOT2.ASC"));
  // Appends plot 2's curves after plot 1's so the order matches the expected list.
  shown.insert(shown.end(), second.begin(), second.end());
  struct Curve { const char* name; std::function<double(int)> chi; };
  const Curve expected[] = {
      {"RAW", [](int j) { return FITWRK.CHIDAT[j]; }},
      {"RAW-FIT", [](int j) { return FITWRK.CHIDAT[j] - FITWRK.CHISH[0][j] - FITWRK.CHISH[1][j]; }},
      {"1Cu", [](int j) { return FITWRK.CHISH[0][j]; }},
      {"2O", [](int j) { return FITWRK.CHISH[1][j]; }},
  };
  ASSERT_EQ(shown.size(), std::size(expected));
  for (std::size_t c = 0; c < shown.size(); ++c) {
    SCOPED_TRACE(expected[c].name);
    EXPECT_EQ(shown[c].name, expected[c].name);
    // (14 - 3) / 0.05 + 1 = 221 points.
    ASSERT_EQ(shown[c].x.size(), 221u);  // k = 3.00 .. 14.00
    for (std::size_t i = 0; i < shown[c].x.size(); ++i) {
      // j = 59 is k = 0.05 * 60 = 3.00, the first point at plkmin.
      const int j = 59 + static_cast<int>(i);
      EXPECT_NEAR(shown[c].x[i], FITWRK.KDAT[j], 1e-5);
      // Drawn in single precision, written with eight digits; values up
      // to 15.
      const double k = FITWRK.KDAT[j];
      // plkw = 2 makes each saved y equal k² times chi; at k = 14 that factor is 196.
      EXPECT_NEAR(shown[c].y[i], k * k * expected[c].chi(j), 2e-5) << "k = " << k;
    }
  }
}

}  // namespace
