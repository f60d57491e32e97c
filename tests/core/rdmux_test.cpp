/*
 * Writes an INI file with WNWINI, reads it back with RDMUX, and checks the plotted arrays and the
 * EQINI block it fills. A missing INI must return kIniMissing, leave the arrays untouched and show
 * one box.
 */
#include "core/files/rdmux.h"

#include <gtest/gtest.h>

#include <cmath>

#include "chooser_session.h"
#include "core/blocks/eqini.h"
#include "core/files/rnwini.h"
#include "core/files/wnwini.h"
#include "support/work_dir.h"

namespace {

TEST(Rdmux, DerivesThePlottedArraysOfTheFileItRead) {
  TemporaryWorkDir dirs;
  std::int32_t ipar[64] = {};
  float rpar[96] = {};
  ipar[core::ipar::kExperiment] = core::ipar::kTransmission;
  ipar[core::ipar::kMonitor] = core::ipar::kMonitorNone;
  ipar[core::ipar::kPoints] = 3;
  const std::vector<float> energy = {8900.0f, 8910.0f, 8920.0f}, i0 = {2.0f, 4.0f, 8.0f}, i1 = {1.0f, 1.0f, 2.0f};
  core::WNWINI("CU.INI", "CU.DAT", energy, i0, i1, i1, ipar, rpar, core::FixedText<4>("Si  "));

  ChooserSession session("box ok\n");
  core::FixedText<14> title;
  std::vector<float> x(5, -1.0f), y(5, -1.0f);
  ASSERT_EQ(core::RDMUX("CU.INI", title, x, y, 1, 1), core::kIniRead);
  EXPECT_EQ(title.trimmed(), "CU.DAT");
  EXPECT_EQ(core::EQINI.IPAR[core::ipar::kPoints], 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(x[i], energy[i]);
    // Example: the first point is ln(2/1) ≈ 0.693 and the last is ln(8/2) = ln 4.
    EXPECT_FLOAT_EQ(y[i], std::log(i0[i] / i1[i]));  // transmission: ln(S1/S2)
  }
  // Only 3 points are written, so the fourth slot keeps its -1.
  EXPECT_EQ(x[3], -1.0f);

  x.assign(5, -1.0f);
  EXPECT_EQ(core::RDMUX("NONE.INI", title, x, y, 1, 1), core::kIniMissing);
  EXPECT_EQ(x, std::vector<float>(5, -1.0f));
  EXPECT_EQ(session.boxes().size(), 1u);
}

}  // namespace
