/*
 * Tests the Fourier-transform plot FTPLO and the small helpers it uses for moduli, titles and
 * correction lines. Each plot test builds a TwoTransforms fixture and a PlotSession whose script
 * of menu picks, console lines, drags and keys drives the plot window while ft.show runs. The
 * checks then read back the plot-to-graphics mapping, the shown x range, the session transcript or
 * the file written by Save Data. The session must exist before show is called, since show waits
 * for the scripted events.
 */
#include "plot/ftplo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <string>
#include <vector>

#include "kit/graphics/pgraph.h"
#include "plot/corttl.h"
#include "plot_session.h"
#include "two_transforms.h"
#include "support/saved_curves.h"
#include "support/work_dir.h"

namespace {

TEST(TransformParts, ModulusWithoutOverflowAndCorrectionLines) {
  EXPECT_FLOAT_EQ(plot::transform_modulus(3.0f, -4.0f), 5.0f);
  EXPECT_FLOAT_EQ(plot::transform_modulus(0.0f, 0.0f), 0.0f);
  // The squares of 3e30 and 4e30 lie far beyond the float maximum of about 3.4e38, so the exact
  // 5e30 is only reached if no squared part overflows.
  EXPECT_FLOAT_EQ(plot::transform_modulus(3e30f, 4e30f), 5e30f);
  EXPECT_EQ(plot::transform_title(4), "Fourier Transformation: Abs. and Imag. part");
  // Each line is 17 characters with a leading 0; mode 2 names the reference up to its dot
  // ("PTFOIL.REF" gives "PTFOIL"), and mode 0 gives a single line.
  EXPECT_EQ(plot::CORTTL(2, "PTFOIL.REF"),
            (std::vector<std::string>{"0Pha + Amp corr. ", "0by PTFOIL       "}));
  EXPECT_EQ(plot::CORTTL(0, "X.REF"), (std::vector<std::string>{"0Uncorrected     "}));
  EXPECT_EQ(plot::CORTTL(1, "CUREF")[1], "0by              ");
}

TEST(FTPLO, EveryModeDrawsAndAKeyLeaves) {
  for (int mode = 1; mode <= 5; ++mode) {
    SCOPED_TRACE(mode);
    TwoTransforms ft;
    PlotSession session("key 13\n");
    ft.show(mode);
    float xg, yg;
    // Plot point (0, 0) shows where the area starts: x at 0.1 in every mode, and y at the bottom
    // 0.1 only when 0 is the lowest value shown.
    kit::IPgUnitsToGrUnits(0.0f, 0.0f, xg, yg);
    EXPECT_NEAR(xg, 0.1f, 1e-6f);
    if (mode == 2) {
      EXPECT_NEAR(yg, 0.1f, 1e-6f) << "the modulus alone starts at 0";
    } else {
      EXPECT_GT(yg, 0.15f) << "the range holds the negative parts";
    }
  }
}

TEST(FTPLO, EnterRangeShowsZeroToEightAndZoomStaysInside) {
  {
    TwoTransforms ft;
    PlotSession session("menu 40026\nline 1\nline 4\nkey 13\n");
    ft.show(4);
    EXPECT_TRUE(session.shows("console: Choose XMIN, XMAX between      0.00 and      8.00"));
    const auto [left, right] = shown_range();
    EXPECT_NEAR(left, 1.0f, 1e-5f);
    EXPECT_NEAR(right, 4.0f, 1e-5f);
  }
  // Over R = 0..10 a drag across the whole drawing reaches -1.4 and 12.7.
  TwoTransforms ft;
  PlotSession session("menu 40027\ndrag 0.0 0.2 0.99 0.8\nkey 13\n");
  ft.show(4, 0.0, 10.0);
  const auto [left, right] = shown_range();
  // The dragged -1.4 .. 12.7 ends up as 0 .. 8, the limits offered in the test above, not the
  // requested 0 .. 10.
  EXPECT_NEAR(left, 0.0f, 1e-5f);
  EXPECT_NEAR(right, 8.0f, 1e-5f);
}

TEST(FTPLO, SaveDataKeepsThePlotOpenAndWritesBothModuli) {
  TemporaryWorkDir dirs;
  TwoTransforms ft;
  // The zoom after Save Data can only happen if saving left the plot running; the range check at
  // the end confirms it.
  PlotSession session("menu 40026\nline 1\nline 4\nmenu 40010\nfile FT.ASC\nmenu 40027\ndrag 0.2 0.2 0.5 0.8\nkey 13\n");
  ft.show(2);
  // The shown range 1..4 A: points 41 to 161 of each transform, R, the
  // modulus and its negative.
  const std::vector<SavedCurve> saved = read_saved_curves(dirs.work("FT.ASC"));
  ASSERT_EQ(saved.size(), 2u);
  for (int t = 0; t < 2; ++t) {
    SCOPED_TRACE(t);
    const SavedCurve& curve = saved[t];
    EXPECT_EQ(curve.name, t == 0 ? "FE_K.CHI" : "FE_L.CHI");
    ASSERT_EQ(curve.x.size(), 121u);
    ASSERT_EQ(curve.further.size(), 1u);
    for (std::size_t i = 0; i < curve.x.size(); ++i) {
      // r = 0.025 * (40 + i) runs from 1.0 at i = 0 to 4.0 at i = 120, hence the 121 points.
      const double r = 0.025 * (40 + static_cast<double>(i));
      // Each modulus is a Gaussian of height 6 centred at 2 + t, so the tolerance is scaled by its
      // peak.
      const double modulus = 6.0 * std::exp(-(r - 2.0 - t) * (r - 2.0 - t) / 0.08);
      EXPECT_NEAR(curve.x[i], r, 1e-6);
      // Single precision, written with eight digits.
      EXPECT_NEAR(curve.y[i], modulus, 1e-6 * 6.0) << "R = " << r;
      EXPECT_EQ(curve.further[0][i], -curve.y[i]);
    }
  }
  const auto [left, right] = shown_range();
  EXPECT_LT(right - left, 3.0f) << "zoomed after saving";
}

TEST(FTPLO, RefusesTooManyOrNoTransforms) {
  TwoTransforms ft;
  PlotSession session("box ok\nbox ok\n");
  std::vector<int> six(6, 401), flags6(6, 1);
  std::vector<std::string> names6(6, "X");
  std::vector<double> k6(6, 1.0), r6(6 * 4096, 0.0);
  std::vector<std::complex<double>> c6(6 * 4096);
  // Six transforms are one too many and raise error 1; the fixture with all flags zero then raises
  // error 2, each box closed by one "box ok" line.
  plot::FTPLO(6, six, names6, r6, c6, 1, k6, k6, 0, "", 2, 0, 8, flags6);
  ft.flags = {0, 0, 0, 0, 0};
  ft.show(2);
  EXPECT_TRUE(session.shows("box: VORN error | ERROR from FTPLO, number :     1 -> ok"));
  EXPECT_TRUE(session.shows("box: VORN error | ERROR from FTPLO, number :     2 -> ok"));
}

}  // namespace
