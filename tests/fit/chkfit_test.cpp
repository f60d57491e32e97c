/*
 * Builds a model that CHKFIT accepts, spoils one field of a copy at a time, and compares what
 * CHKFIT writes to the console with the expected listing. Each case gets its own TemporaryWorkDir,
 * so files written for one model never reach another. The ScriptedKit records the console from its
 * construction, which is why it is created after the model is built and just before CHKFIT runs.
 * The second test checks the fields a successful check sets (NEWDAT, newref, LSTDAT, FITTYP)
 * across two calls on the same model.
 */
#include "fit/engine/chkfit.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "kit/scripted.h"  // tests/kit
#include "support/work_dir.h"

namespace {

// Every expected transcript starts with this head, then lists the problems of its case.
const std::string kHead =
    "console: \n"
    "console: E R R O R\n"
    "console: =========\n"
    "console: Before entering the fit routine, you must do something about the following:\n";

// A model that may be fitted: CU.CHI in the work directory, CU.REF in
// the reference directory, N free between 0 and 20, R free from the
// smallest distance it takes, 0.001.
fit::Fitmod valid_model(TemporaryWorkDir& dirs) {
  // CHKFIT looks for the data file in the work directory and the reference in the reference
  // directory; a one-line file is enough for the valid model to pass.
  TemporaryWorkDir::write(dirs.work("CU.CHI"), "x\n");
  TemporaryWorkDir::write(dirs.ref("CU.REF"), "x\n");
  fit::Fitmod m;
  const char* names[8] = {"Lambda", "N-cor", "Coordination number", "Debye-Waller factor",
                          "Distance", "Eo-shift", "C3", "C4"};
  // Parameter indices start at 1, so names[j - 1] is used; index 3 and index 5 give the names the
  // error messages quote.
  for (int j = 1; j <= 8; ++j) m.parnam(j) = names[j - 1];
  m.DATFIL = "CU.CHI";
  m.KMIN = 3, m.KMAX = 14, m.KWEIGHT = 2, m.RMIN = 1.7, m.RMAX = 2.9;
  m.NSHELL = 1;
  m.FITTYP = -1;
  m.reffil(1) = "CU.REF";
  m.param(3, 1) = 12, m.free_flag(3, 1) = 1;
  m.haslow(3, 1) = m.hasupp(3, 1) = 1;
  m.lower(3, 1) = 0, m.upper(3, 1) = 20;
  // The distance starts exactly at its lower limit of 0.001, so the valid model only passes if a
  // value equal to a limit is accepted.
  m.param(5, 1) = 0.001, m.free_flag(5, 1) = 1;
  m.haslow(5, 1) = m.hasupp(5, 1) = 1;
  m.lower(5, 1) = 0.001, m.upper(5, 1) = 3;
  return m;
}

// CHKFIT returns 0 and lists every problem, not just the first: the "ranges" case expects both the
// KMIN/KMAX line and the K-weight line, in that order.
TEST(Chkfit, ListsTheProblemsOfAModel) {
  struct Case {
    const char* what;
    std::function<void(fit::Fitmod&)> spoil;
    std::string errors;  // after the head
  };
  const Case cases[] = {
      {"no data file", [](fit::Fitmod& m) { m.DATFIL = ""; },
       "console: \nconsole: You haven't defined the raw data file.\n"},
      {"a .REF as data", [](fit::Fitmod& m) { m.DATFIL = "CU.REF"; },
       "console: \nconsole: Raw data file CU.REF is not a .CHI, .CAL, .INF or .FT file.\n"},
      {"missing data", [](fit::Fitmod& m) { m.DATFIL = "NONE.CHI"; },
       "console: \nconsole: Raw data file NONE.CHI does not exist.\n"},
      {"ranges", [](fit::Fitmod& m) { m.KMIN = 14, m.KMAX = 3, m.KWEIGHT = 4; },
       "console: \nconsole: KMIN (= 14.00 ) must be less than KMAX (= 3.00 ).\n"
       "console: \nconsole: K-weight (= 4 ) must be in the range 0 .. 3.\n"},
      {"an R range of one point", [](fit::Fitmod& m) { m.RMIN = 2.9; },
       "console: \nconsole: RMIN (= 2.90 ) must be less than RMAX (= 2.90 ).\n"},
      {"an R range upside down", [](fit::Fitmod& m) { m.RMIN = 2.9, m.RMAX = 1.7; },
       "console: \nconsole: RMIN (= 2.90 ) must be less than RMAX (= 1.70 ).\n"},
      {"limits", [](fit::Fitmod& m) { m.param(3, 1) = 25; m.hasupp(3, 1) = 1; m.haslow(3, 1) = 0; },
       "console: \nconsole: Shell no. 1: Coordination number: Lower limit not set.\n"
       "console: \nconsole: Shell no. 1: Coordination number: Value 25.00 > upper limit 20.00\n"},
      {"a ratio with its own shell", [](fit::Fitmod& m) { m.ratref(5, 1) = 1; m.ratio(5, 1) = 1; },
       "console: \nconsole: Shell no. 1: Distance: Ratio with shell 1 is not possible.\n"},
      {"a sum of one shell", [](fit::Fitmod& m) { m.sumval(3) = 12; m.sumlst(3, 0) = 1; m.sumlst(3, 1) = 1; },
       "console: \nconsole: Sum of Coordination number: A sum needs at least two components!\n"},
      // chi divides by R²: no distance of 0, and no fit that may reach it.
      {"a distance of 0", [](fit::Fitmod& m) { m.param(5, 1) = 0, m.free_flag(5, 1) = 0; },
       "console: \nconsole: Shell no. 1: Distance: Value 0.000 must be larger than 0.\n"},
      {"a free distance down to 0", [](fit::Fitmod& m) { m.lower(5, 1) = 0; },
       "console: \nconsole: Shell no. 1: Distance: Lower limit 0.000 must be larger than 0.\n"},
      {"a missing reference", [](fit::Fitmod& m) { m.reffil(1) = "NO.REF"; },
       "console: \nconsole: Shell no. 1: Reference file NO.REF does not exist.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TemporaryWorkDir dirs;
    fit::Fitmod model = valid_model(dirs);
    c.spoil(model);
    // An empty script: CHKFIT only writes, and nothing is answered.
    ScriptedKit session("");
    EXPECT_EQ(fit::CHKFIT(model), 0);
    EXPECT_EQ(session.transcript(), kHead + c.errors);
  }
}

TEST(Chkfit, AValidModelDecidesWhatToRead) {
  TemporaryWorkDir dirs;
  fit::Fitmod model = valid_model(dirs);
  model.DATFIL = "CU.CAL";
  TemporaryWorkDir::write(dirs.work("CU.CAL"), "x\n");
  model.FITTYP = 0;  // never chosen: R space
  ScriptedKit session("");
  // A .CAL data file passes with no output and sets FITTYP from 0 to 2.
  EXPECT_EQ(fit::CHKFIT(model), 1);
  EXPECT_EQ(session.transcript(), "");
  // Nothing was read before this call, so both the data and the reference are marked new, and
  // LSTDAT keeps the data name for the next call.
  EXPECT_EQ(model.NEWDAT, 1);
  EXPECT_EQ(model.newref(1), 1);
  EXPECT_EQ(model.LSTDAT.trimmed(), "CU.CAL");
  EXPECT_EQ(model.FITTYP, 2);
  // The same files again: nothing to read, and the data file is not
  // looked for again.
  std::filesystem::remove(dirs.work("CU.CAL"));
  EXPECT_EQ(fit::CHKFIT(model), 1);
  // LSTDAT now equals DATFIL, so NEWDAT drops to 0.
  EXPECT_EQ(model.NEWDAT, 0);
  EXPECT_EQ(model.newref(1), 0);
}

}  // namespace
