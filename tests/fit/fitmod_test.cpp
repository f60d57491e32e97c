/*
 * Tests the fit model block: choosing the fit space keeps the kind of data, the accessors map
 * one-based or offset indices onto the stored arrays, and `reset_for_dialog` clears some fields
 * while keeping others. Each accessor test writes through an accessor and reads the raw array, so
 * the index mapping is pinned exactly.
 */
#include "fit/model/fitmod.h"

#include <gtest/gtest.h>

namespace {

TEST(Fitmod, TheFitSpaceChoiceKeepsTheKindOfData) {
  struct Case { int before; bool k_space; int after; };
  // The sign chooses k space (negative) or R space (positive), and the magnitude (1 or 2, the kind
  // of data) is kept. A new model, 0, becomes -1 or 1.
  const Case cases[] = {
      {-1, false, 2}, {2, true, -1}, {-2, false, 1}, {1, true, -2},
      {-1, true, -1}, {2, false, 2}, {-2, true, -2}, {1, false, 1},
      {0, true, -1},  {0, false, 1},  // a new model
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.before) + (c.k_space ? " to k" : " to R"));
    EXPECT_EQ(fit::choose_fit_space(c.before, c.k_space), c.after);
  }
}

TEST(Fitmod, AccessorsCountAsTheModelDoes) {
  fit::Fitmod model;
  // param(parameter, shell) lands in PARAM[shell-1][parameter-1], so shell 2 is row 1.
  model.param(fit::par::kR, 2) = 2.55;
  EXPECT_EQ(model.PARAM[1][4], 2.55);
  // corfil() is REFFIL[0], and reffil(1) is the next entry.
  model.corfil() = "CU.REF";
  model.reffil(1) = "O.REF";
  EXPECT_EQ(model.REFFIL[0].trimmed(), "CU.REF");
  EXPECT_EQ(model.REFFIL[1].trimmed(), "O.REF");
  // The first argument is offset by 9 into the second array index, so -9 becomes 0 and 9 becomes
  // 18. The second argument is the first index.
  model.curves(-9, 0) = 1;
  model.curves(9, 8) = 1;
  EXPECT_EQ(model.CURVES[0][0], 1);
  EXPECT_EQ(model.CURVES[8][18], 1);
  model.comb(0, 9) = -1;
  EXPECT_EQ(model.COMB[9][0], -1);
  // sumlst(parameter, k) takes k zero-based as the row; the parameter picks the column.
  model.sumlst(fit::par::kN, 0) = 2;
  model.sumlst(fit::par::kN, 9) = 7;
  EXPECT_EQ(model.SUMLST[0][2], 2);
  EXPECT_EQ(model.SUMLST[9][2], 7);
  // relklo and plref are zero-based, while plkmin is one-based: plkmin(9) is PLKMIN[8].
  model.relklo(10) = 3.5;
  EXPECT_EQ(model.RELKLO[10], 3.5);
  model.plref(0) = "X";
  EXPECT_EQ(model.PLREF[0].trimmed(), "X");
  model.plkmin(9) = 1.0;
  EXPECT_EQ(model.PLKMIN[8], 1.0);
}

TEST(Fitmod, OpeningTheDialogResetsWhatItNeedsAndKeepsTheRest) {
  fit::Fitmod model;
  fit::Fitfmt stacks;
  stacks.SHLBUF = 4;
  stacks.PLTBUF = 2;
  model.NSHELL = 3;
  model.DATFIL = "CU.CHI";
  model.WEIGHT = 1;
  model.LSTDAT = "CU.CHI";
  model.lstref(0) = "CU.REF";
  model.plref(0) = "A.REF";
  model.plref(8) = "B.REF";
  for (int w = 1; w <= 9; ++w)
    for (int j = 1; j <= 8; ++j) {
      model.param(j, w) = j;
      model.free_flag(j, w) = 1;
    }
  model.KMIN = 3;
  model.FITTYP = -2;
  model.NPLOT = 2;
  // The reset sets the parameter names, empties the shells, file names and plot references, and
  // sets the stack counters to 10 and 9. Parameters 7 and 8 become 0, parameter 5 is kept, and
  // only parameters 3 to 6 are left free. KMIN, FITTYP and NPLOT keep their values.
  fit::reset_for_dialog(model, stacks);
  EXPECT_EQ(model.parnam(1).trimmed(), "Mean free path length Lambda");
  EXPECT_EQ(model.parnam(6).trimmed(), "Inner potential correction Eo");
  EXPECT_EQ(model.NSHELL, 0);
  EXPECT_EQ(model.DATFIL.trimmed(), "");
  EXPECT_EQ(stacks.SHLBUF, 10);
  EXPECT_EQ(stacks.PLTBUF, 9);
  EXPECT_EQ(model.WEIGHT, 0);
  EXPECT_EQ(model.LSTDAT.trimmed(), "");
  EXPECT_EQ(model.lstref(0).trimmed(), "");
  EXPECT_EQ(model.plref(0).trimmed(), "");
  EXPECT_EQ(model.plref(8).trimmed(), "");
  for (int w = 1; w <= 9; ++w) {
    EXPECT_EQ(model.param(7, w), 0.0);
    EXPECT_EQ(model.param(8, w), 0.0);
    EXPECT_EQ(model.param(5, w), 5.0);
    for (int j = 1; j <= 8; ++j) EXPECT_EQ(model.free_flag(j, w), j >= 3 && j <= 6 ? 1 : 0);
  }
  EXPECT_EQ(model.KMIN, 3.0);
  EXPECT_EQ(model.FITTYP, -2);
  EXPECT_EQ(model.NPLOT, 2);
}

}  // namespace
