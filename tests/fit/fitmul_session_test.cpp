// The fit as the user sees it: the console dialogue of FITMUL and the fit
// log (head, parameter table, Results, Errors, Correlations) with a fixed
// clock.
#include "fit/engine/fitmul.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <sstream>

#include "core/files/channel.h"
#include "core/files/clock.h"
#include "cu_foil.h"
#include "kit/scripted.h"  // tests/kit
#include "support/work_dir.h"

namespace {

constexpr int kLog = 4;

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

struct FixedClock {
  FixedClock() { core::set_clock([] { return core::ClockTime{2026, 12, 14, 19, 30, 5}; }); }
  ~FixedClock() { core::set_clock({}); }
};

const fit::FitTexts kTexts = {
    "r-space fit CU10K.CHI     k2 k: 3.00-14.00 FT: no correction        r: 1.70-2.90",
    {"Cu"},
    {"CUFEFF.REF"}};

TEST(FitmulSession, CuFoilLogFromHeadToCorrelations) {
  TemporaryWorkDir dirs;
  FixedClock clock;
  CuFoilFit fit;
  const std::string log = dirs.work("CU.LOG");
  ASSERT_TRUE(core::open_channel(kLog, log, true));
  ScriptedKit session("");
  int weight = 0;
  const fit::FitOutcome outcome = fit::FITMUL(fit.data, fit.model, weight, kLog, kTexts);
  fit::write_results(kLog, fit.data.k_weight, fit.model, outcome, kTexts);
  fit::Deviations sd{};
  ASSERT_TRUE(fit::ERRPAR(fit.data, fit.model, kLog, kTexts, sd));
  fit::Correlations cor{};
  int n_free = 0;
  ASSERT_TRUE(fit::COVARS(fit.data, fit.model, kLog, kTexts, cor, n_free));
  core::close_channel(kLog);
  EXPECT_EQ(n_free, 4);

  EXPECT_EQ(session.transcript(), "console: A fit with  4 free parameters will be done.\n")
      << "an R-space fit asks nothing";
  // The log's layout, byte for byte; the fitted values in it are checked
  // against scipy's fit of the same data in cu_foil_test.cpp.
  const std::string golden = std::string(VORN_FIXTURES_DIR) + "/cu_foil_log.txt";
  EXPECT_EQ(read_file(log), read_file(golden));
}

// A Results block that would hold a number that is not finite goes into
// no log: the log keeps what it held and the console says which number.
TEST(FitmulSession, AResultThatIsNotFiniteWritesNoResultsBlock) {
  struct Case {
    const char* what;
    std::function<void(fit::ShellModel&, fit::FitOutcome&)> spoil;
    const char* refusal;  // empty: the block is written
  };
  const Case cases[] = {
      {"all finite", [](fit::ShellModel&, fit::FitOutcome&) {}, ""},
      {"the goodness of fit", [](fit::ShellModel&, fit::FitOutcome& o) { o.good = std::nan(""); },
       "the goodness of fit is NaN"},
      {"the last figure", [](fit::ShellModel&, fit::FitOutcome& o) { o.varfti = HUGE_VAL; },
       "the variance of the FT imaginary part is Infinity"},
      {"a distance", [](fit::ShellModel& m, fit::FitOutcome&) { m.param[0][fit::slot::kR] = -HUGE_VAL; },
       "R of shell 1 is -Infinity"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TemporaryWorkDir dirs;
    CuFoilFit fit;
    fit::FitOutcome outcome;
    c.spoil(fit.model, outcome);
    const std::string log = dirs.work("CU.LOG");
    TemporaryWorkDir::write(log, "earlier fit\n");
    ASSERT_TRUE(core::open_channel(kLog, log, true));
    ScriptedKit session("");
    fit::write_results(kLog, fit.data.k_weight, fit.model, outcome, kTexts);
    core::close_channel(kLog);
    if (*c.refusal == '\0') {
      EXPECT_NE(read_file(log), "earlier fit\n");
      EXPECT_EQ(session.transcript(), "");
      continue;
    }
    EXPECT_EQ(read_file(log), "earlier fit\n");
    // The console wraps a long line; joined, it is the refusal.
    std::string console = session.transcript();
    for (std::size_t at; (at = console.find("\nconsole: ")) != std::string::npos;) console.erase(at, 10);
    EXPECT_EQ(console, "console: The Results block of the log not written: " + std::string(c.refusal) +
                           ". A file holds only finite numbers.\n");
  }
}

TEST(FitmulSession, KSpaceAtWeightZeroAsksForTheWeighting) {
  TemporaryWorkDir dirs;
  FixedClock clock;
  CuFoilFit fit;
  fit.data.fit_type = fit::kChiInK;
  fit.data.k_weight = 0;
  for (int j = fit::slot::kN; j <= fit::slot::kC4; ++j) fit.model.free[0][j] = 0;
  const std::string log = dirs.work("CALC.LOG");
  ASSERT_TRUE(core::open_channel(kLog, log, true));
  ScriptedKit session("box yes\n");
  int weight = 0;
  const fit::FitOutcome outcome = fit::FITMUL(fit.data, fit.model, weight, kLog, kTexts);
  core::close_channel(kLog);
  EXPECT_EQ(weight, 1);
  EXPECT_EQ(outcome.n_free, 0);
  EXPECT_EQ(session.transcript(),
            "box: VORN | Weigh data by inverse errors ? -> yes\n"
            "console: An EXAFS will be calculated.\n");
  const std::string text = read_file(log);
  EXPECT_NE(text.find("\n A calculation with the following parameters will be done.\n \n"),
            std::string::npos)
      << text;
  // A calculation still gives the corrected N and the figures.
  EXPECT_GT(outcome.vark0, 0.0);
  EXPECT_GT(outcome.good, 0.0);
}

TEST(FitmulSession, AParameterOnItsLimitIsReportedAndPauses) {
  TemporaryWorkDir dirs;
  FixedClock clock;
  CuFoilFit fit;
  fit.model.upper[0][fit::slot::kN] = 10.0;  // below the 11.1 the data want
  fit.model.param[0][fit::slot::kN] = 9.5;
  const std::string log = dirs.work("LIMIT.LOG");
  ASSERT_TRUE(core::open_channel(kLog, log, true));
  ScriptedKit session("line\n");
  int weight = 0;
  const fit::FitOutcome outcome = fit::FITMUL(fit.data, fit.model, weight, kLog, kTexts);
  core::close_channel(kLog);
  EXPECT_EQ(fit.model.param[0][fit::slot::kN], 10.0);
  ASSERT_EQ(outcome.limit_hits.size(), 1u);
  EXPECT_EQ(session.transcript(),
            "console: A fit with  4 free parameters will be done.\n"
            "console: Shell 1\n"
            "console:    Coordination number equal to upper limit\n"
            "prompt: Press <RETURN> to continue... \n"
            "entered: \n");
}

}  // namespace
