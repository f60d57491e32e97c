/*
 * Tests the one-line description of a fit model, which gives the fit space, file, k-weight, k
 * range, FT correction and r range. `fit_line` builds the line from a model passed in, and
 * `fit_line_holds` says whether a range value fits its fixed-width field. `FITLIN` writes the line
 * for the global `FITMOD` to the console. The last test changes that global and restores it
 * afterwards.
 */
#include "fit/engine/fitlin.h"

#include <gtest/gtest.h>

#include <cmath>

#include "support/fake_console.h"

namespace {

TEST(Fitlin, DescribesTheFitOrGivesTheSkeleton) {
  struct Case { const char* datfil; int fittyp, kweight, corknd; const char* corfil; double kmin, kmax, rmin, rmax;
                const char* line; };
  // An empty data file gives the skeleton with blank values. A negative FITTYP writes "k-space"
  // and 1 or 2 writes "r-space". CORKND 2, 1 and 0 give "p+a corrected", "p cor." and
  // "uncorrected", and the correction file is shown without its extension (CU.REF becomes CU).
  const Case cases[] = {
      {"", -1, 3, 2, "CU.REF", 3.0, 14.5, 1.2, 3.25,
       " -space fit                k  k:     -      FT:                       r:    -"},
      {"CUFOIL.CHI", -1, 3, 2, "CU.REF", 3.0, 14.5, 1.2, 3.25,
       "k-space fit CUFOIL.CHI    k3 k: 3.00-14.50 FT: p+a corrected by CU  r: 1.20-3.25"},
      {"CUFOIL.FT", 1, 2, 0, "", 2.5, 12.0, 1.0, 3.0,
       "r-space fit CUFOIL.FT     k2 k: 2.50-12.00 FT: uncorrected          r: 1.00-3.00"},
      {"CUFOIL.CHI", 2, 1, 1, "PTFOIL.REF", 3.0, 9.5, 0.5, 6.0,
       "r-space fit CUFOIL.CHI    k1 k: 3.00- 9.50 FT: p cor. by PTFOIL     r: 0.50-6.00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    fit::Fitmod model;
    model.DATFIL = c.datfil;
    model.FITTYP = c.fittyp;
    model.KWEIGHT = c.kweight;
    model.CORKND = c.corknd;
    model.corfil() = c.corfil;
    model.KMIN = c.kmin;
    model.KMAX = c.kmax;
    model.RMIN = c.rmin;
    model.RMAX = c.rmax;
    EXPECT_EQ(fit::fit_line(model), c.line);
  }
}

// The range values the line writes as numbers, and one place past them.
TEST(Fitlin, HoldsTheRangeValuesItsFieldsWrite) {
  using fit::FitLineRange;
  struct Case { FitLineRange range; double value; bool held; };
  // 9.996 would round to 10.00 and overflow the Kmin field, and 100.0 overflows Kmax. Rmin holds
  // -0.99 but not -1.0. Huge, infinite and NaN values are never held.
  const Case cases[] = {
      {FitLineRange::kmin, 9.99, true},     {FitLineRange::kmin, 9.996, false},
      {FitLineRange::kmax, 99.99, true},    {FitLineRange::kmax, 100.0, false},
      {FitLineRange::rmin, -0.99, true},    {FitLineRange::rmin, -1.0, false},
      {FitLineRange::rmax, 9.99, true},     {FitLineRange::rmax, 1e30, false},
      {FitLineRange::rmax, HUGE_VAL, false}, {FitLineRange::kmax, std::nan(""), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(fit::fit_line_holds(c.range, c.value), c.held);
  }
}

TEST(Fitlin, WritesTheModelBlocksLineToTheConsole) {
  // FITMOD is global, so it is copied here and assigned back at the end to leave later tests
  // unaffected.
  const fit::Fitmod saved = fit::FITMOD;
  fit::FITMOD.DATFIL = "CU.CHI";
  fit::FITMOD.FITTYP = -1;
  fit::FITMOD.KMIN = 3;
  fit::FITMOD.KMAX = 12;
  fit::FITMOD.RMAX = 3;
  FakeConsole console;
  // KWEIGHT and RMIN keep the values the saved model held, which the expected line shows as k0 and
  // 0.00.
  fit::FITLIN(6);
  // 80 characters: the console breaks the line after its last blank.
  EXPECT_EQ(console.text(), "k-space fit CU.CHI        k0 k: 3.00-12.00 FT: uncorrected          r: \n0.00-3.00\n");
  fit::FITMOD = saved;
}

}  // namespace
