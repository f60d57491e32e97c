#include "fit/engine/fit_engine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "fit/engine/fitmul.h"
#include "fit_cases.h"
#include "core/files/channel.h"
#include "kit/scripted.h"  // tests/kit
#include "support/work_dir.h"
#include "numeric/pntrng.h"
#include "support/captured_console.h"
#include "transform/ftf.h"

namespace {

constexpr int kFreeSlots[] = {fit::slot::kN, fit::slot::kSigma2, fit::slot::kR, fit::slot::kE0};

// Three shells on the smooth reference, N, Δσ², R and E0 free, with the
// data of fit_data.txt (or of a generated spectrum) and one fit type.
struct ThreeShells {
  FitReference cases{"fit_cases.txt"};
  ShellTables tables = smooth_reference();
  std::vector<fit::ShellReference> references =
      std::vector<fit::ShellReference>(3, tables.reference());
  std::vector<double> k, chi, errors;
  std::vector<std::complex<double>> data_ft = std::vector<std::complex<double>>(401);
  fit::FitData data;
  fit::ShellModel model;
  fit::FitWork work;

  ThreeShells() {
    std::ifstream in(std::string(VORN_FIXTURES_DIR) + "/fit_data.txt");
    double a, b, c;
    while (in >> a >> b >> c) k.push_back(a), chi.push_back(b), errors.push_back(c);
  }

  std::string tag(int type) const { return type < 0 ? "kspace" : "rspace"; }

  // Sets up the data of a fit of `type` and the start model of the case.
  void prepare(int type) {
    const auto& setup = cases(tag(type) + " setup");  // k-weight, rmin, rmax, ir1, ir2
    data = {};
    data.fit_type = type;
    data.k = k, data.chi = chi, data.errors = errors;
    data.kmin = 3.0, data.kmax = 14.0;
    data.k_weight = static_cast<int>(setup[0]);
    data.rmin = setup[1], data.rmax = setup[2];
    data.weight = type < 0 ? 1 : 0;
    const numeric::PointRange fit_range = numeric::PNTRNG(k, data.kmin, data.kmax, 1);
    const numeric::PointRange reliable = numeric::PNTRNG(k, std::sqrt(0.262467 * 15.0), 20.0, 2);
    data.ik1 = fit_range.first, data.ik2 = fit_range.last;
    data.ikr1 = reliable.first, data.ikr2 = reliable.last;
    data.references = references;
    std::vector<double> r(401);
    transform::forward_transform(k, chi, data.kmin, data.kmax, data.k_weight, 0, {}, work.grid,
                                 work.sine_table, r, data_ft);
    data.ft_data = data_ft;
    const numeric::PointRange r_range = numeric::PNTRNG(r, data.rmin, data.rmax, 1);
    data.ir1 = r_range.first, data.ir2 = r_range.last;
    start_model(type);
  }

  void start_model(int type) {
    model = {};
    model.n_shells = 3;
    const auto &start = cases(tag(type) + " start"), &lower = cases(tag(type) + " lower"),
               &upper = cases(tag(type) + " upper");
    int n = 0;
    for (int s = 0; s < 3; ++s)
      for (int j : kFreeSlots) {
        model.param[s][j] = start[n], model.lower[s][j] = lower[n], model.upper[s][j] = upper[n];
        model.free[s][j] = 1;
        ++n;
      }
  }

  std::vector<double> fitted() const {
    std::vector<double> x;
    for (int s = 0; s < 3; ++s)
      for (int j : kFreeSlots) x.push_back(model.param[s][j]);
    return x;
  }
};

TEST(FitEngine, RangesAgreeWithTheGenerator) {
  ThreeShells fit;
  const auto& range = fit.cases("range k reliable");
  fit.prepare(-1);
  EXPECT_EQ(fit.data.ik1, range[0]);
  EXPECT_EQ(fit.data.ik2, range[1]);
  EXPECT_EQ(fit.data.ikr1, range[2]);
  EXPECT_EQ(fit.data.ikr2, range[3]);
  for (int type : {-1, 2}) {
    fit.prepare(type);
    const auto& setup = fit.cases(fit.tag(type) + " setup");
    EXPECT_EQ(fit.data.ir1, setup[3]);
    EXPECT_EQ(fit.data.ir2, setup[4]);
  }
}

// Twelve free parameters against scipy's least_squares on the same
// residuals; covariance from the Jacobian of those residuals.
TEST(FitEngine, RefinesThreeShellsAsScipyDoes) {
  for (int type : {-1, 2}) {
    SCOPED_TRACE(type);
    ThreeShells fit;
    fit.prepare(type);
    CapturedConsole console;
    const fit::FitOutcome outcome = fit::refine_model(fit.data, fit.model, fit.work);
    EXPECT_GE(outcome.info, 1);
    EXPECT_LE(outcome.info, 3);
    EXPECT_EQ(outcome.n_free, 12);
    EXPECT_TRUE(outcome.limit_hits.empty());

    const fit::Covariance covariance = fit::fit_covariance(fit.data, fit.model, fit.work);
    ASSERT_TRUE(covariance.ok);
    const auto sd = fit::parameter_deviations(fit.model, covariance);
    const auto cor = fit::correlations(covariance);

    const auto& expected = fit.cases(fit.tag(type) + " parameters");
    const auto& expected_sd = fit.cases(fit.tag(type) + " deviations");
    const auto& expected_cor = fit.cases(fit.tag(type) + " correlations");
    const auto& figures = fit.cases(fit.tag(type) + " figures");
    const std::vector<double> x = fit.fitted();
    int n = 0;
    for (int s = 0; s < 3; ++s)
      for (int j : kFreeSlots) {
        SCOPED_TRACE(testing::Message() << "shell " << s << " slot " << j);
        EXPECT_NEAR(x[n], expected[n], 0.01 * expected_sd[n]);
        EXPECT_NEAR(sd[s][j], expected_sd[n], 0.005 * expected_sd[n]);
        ++n;
      }
    for (int q = 0; q < 12; ++q)
      for (int p = 0; p < 12; ++p) EXPECT_NEAR(cor[q * 16 + p], expected_cor[q * 12 + p], 0.002);

    // chi-square, goodness, NIDP, misfits k0, kw, |FT|, Im FT.
    const int nk = fit.data.n_k();
    const double chi2 = fit::CHISQ(nk, std::span(fit.chi).subspan(fit.data.ik1, nk),
                                   std::span(outcome.model).subspan(fit.data.ik1, nk),
                                   std::span(fit.errors).subspan(fit.data.ik1, nk));
    // The k-space chi-square of an R-space fit is not stationary at the
    // minimum: lmdif's xtol of 1e-5 leaves the R-space cost 4e-8 above
    // scipy's, which moves it by 2e-5.
    const double chi2_tolerance = type < 0 ? 1e-5 : 5e-5;
    EXPECT_NEAR(chi2, figures[0], chi2_tolerance * figures[0]);
    EXPECT_NEAR(outcome.good, figures[1], chi2_tolerance * figures[1]);
    EXPECT_NEAR(outcome.n_idp, figures[2], 1e-12);
    EXPECT_NEAR(outcome.vark0, figures[3], 1e-4 * figures[3]);
    EXPECT_NEAR(outcome.varkw, figures[4], 1e-4 * figures[4]);
    EXPECT_NEAR(outcome.varftm, figures[5], 1e-3 * figures[5]);
    EXPECT_NEAR(outcome.varfti, figures[6], 1e-3 * figures[6]);
  }
}

}  // namespace

namespace {

TEST(FitTies, RatiosThenSumsWithTheLastShellHeldAtItsLimit) {
  fit::ShellModel model;
  model.n_shells = 3;
  for (int s = 0; s < 3; ++s) model.param[s][fit::slot::kN] = 4.0 + s;  // 4, 5, 6
  // Shell 2's R is 1.1 times shell 1's.
  model.param[0][fit::slot::kR] = 2.0;
  model.ratio_partner[1][fit::slot::kR] = 0;
  model.ratio[1][fit::slot::kR] = 1.1;
  fit::apply_ties(model);
  EXPECT_DOUBLE_EQ(model.param[1][fit::slot::kR], 2.2);

  // N of shells 1-3 add up to 14: the last takes up D = 1.
  model.sum_value[fit::slot::kN] = 14.0;
  model.sum_shells[fit::slot::kN] = {0, 1, 2};
  fit::apply_ties(model);
  EXPECT_DOUBLE_EQ(model.param[2][fit::slot::kN], 5.0);
  EXPECT_DOUBLE_EQ(model.param[0][fit::slot::kN], 4.0);

  // D = 6 would put it at -1, below its lower limit 0.5: held at 0.5, it
  // takes up 4.5 of D and the others each lose half of the 1.5 left over,
  // so that the three still add up to 14.
  model.param[2][fit::slot::kN] = 5.0;
  model.param[0][fit::slot::kN] = 7.0, model.param[1][fit::slot::kN] = 8.0;
  model.lower[2][fit::slot::kN] = 0.5;
  fit::apply_ties(model);
  EXPECT_DOUBLE_EQ(model.param[2][fit::slot::kN], 0.5);
  EXPECT_DOUBLE_EQ(model.param[0][fit::slot::kN], 6.25);
  EXPECT_DOUBLE_EQ(model.param[1][fit::slot::kN], 7.25);

  // Exactly at the limit (D = 4.5) the others keep their values.
  model.param[0][fit::slot::kN] = 7.0, model.param[1][fit::slot::kN] = 6.5;
  model.param[2][fit::slot::kN] = 5.0;
  fit::apply_ties(model);
  EXPECT_DOUBLE_EQ(model.param[2][fit::slot::kN], 0.5);
  EXPECT_DOUBLE_EQ(model.param[0][fit::slot::kN], 7.0);
  EXPECT_DOUBLE_EQ(model.param[1][fit::slot::kN], 6.5);

  // A sum of fewer than two shells is never applied.
  model.sum_shells[fit::slot::kN] = {2};
  model.param[2][fit::slot::kN] = 3.0;
  fit::apply_ties(model);
  EXPECT_DOUBLE_EQ(model.param[2][fit::slot::kN], 3.0);
}

TEST(FitTies, CorrectedNumbersAndTiedDeviations) {
  fit::ShellModel model;
  model.n_shells = 3;
  model.param[0] = {8.0, 0, 10.0, 0.003, 2.6, 0, 0, 0};
  model.param[1] = {0.0, 0, 5.0, 0.003, 2.6, 0, 0, 0};  // no lambda
  model.param[2] = {-5.0, 0, 12.0, 0.003, 2.65, 0, 0, 0};
  model.reference_distance = {2.5, 2.5, 2.55};
  model.free[0][fit::slot::kN] = 1;
  model.ratio_partner[1][fit::slot::kN] = 0;
  model.ratio[1][fit::slot::kN] = -0.5;
  fit::correct_coordination(model);
  EXPECT_DOUBLE_EQ(model.param[0][fit::slot::kNcor], 10.0 * std::exp(2 * 0.1 / 8.0));
  EXPECT_DOUBLE_EQ(model.param[1][fit::slot::kNcor], 5.0) << "lambda 0: N itself";
  EXPECT_NEAR(model.param[2][fit::slot::kNcor], 11.53, 0.005) << "a negative lambda takes the formula too";

  fit::Covariance covariance;
  covariance.ok = true;
  covariance.n_par = 1;
  covariance.cov[0] = 0.04;
  const auto sd = fit::parameter_deviations(model, covariance);
  EXPECT_DOUBLE_EQ(sd[0][fit::slot::kN], 0.2);
  EXPECT_DOUBLE_EQ(sd[0][fit::slot::kNcor], 0.2 * std::exp(2 * 0.1 / 8.0));
  EXPECT_DOUBLE_EQ(sd[1][fit::slot::kN], 0.1) << "|ratio| times the partner's";
  EXPECT_DOUBLE_EQ(sd[1][fit::slot::kNcor], 0.1);
}

}  // namespace

namespace {

// k' below the reference table at many points: its lines once per fit.
TEST(FitEngine, ReferenceLeftOnceReportsOnce) {
  ThreeShells fit;
  fit.prepare(-1);
  for (int s = 0; s < 3; ++s) fit.model.free[s].fill(0);
  fit.model.param[0][fit::slot::kE0] = -5.0;
  fit.data.ikr1 = 0;  // the final model from the first point
  TemporaryWorkDir dirs;
  ASSERT_TRUE(core::open_channel(4, dirs.work("NOTES.LOG"), true));
  ScriptedKit session("box yes\n");
  CapturedConsole console;  // the spline's lines go through the reporter
  int weight = 1;
  const fit::FitOutcome outcome = fit::FITMUL(fit.data, fit.model, weight, 4, {});
  core::close_channel(4);
  EXPECT_GT(outcome.notes.outside, 1);
  ASSERT_EQ(console.console_lines.size(), 2u) << console.text();
  EXPECT_EQ(console.console_lines[0], " DCSDER: XINT OUT OF RANGE");
}

}  // namespace

namespace {

// The guard of a fit's results names the first point whose chi is not
// finite, NaN or infinite, and the first shell whose own term is not
// finite there (the first shell when none alone is), with its values.
TEST(FitEngine, AModelThatIsNotFiniteNamesItsPointAndShell) {
  ThreeShells fit;
  fit.prepare(-1);
  fit::ShellModel::Row& second = fit.model.param[1];
  second[fit::slot::kN] = 6, second[fit::slot::kSigma2] = 0.004, second[fit::slot::kR] = 2.9;
  second[fit::slot::kE0] = 1.5, second[fit::slot::kC3] = 0.002, second[fit::slot::kC4] = 1;  // overflows above k 5.7
  fit.model.param[2][fit::slot::kC4] = 1;                                                  // so does shell 3
  const std::size_t at = static_cast<std::size_t>(std::lower_bound(fit.k.begin(), fit.k.end(), 10.0) - fit.k.begin());
  ASSERT_LT(at, fit.k.size());
  char k_text[32];
  std::snprintf(k_text, sizeof k_text, "%.2f", fit.k[at]);
  const fit::ShellModel::Row& first = fit.model.param[0];
  char first_values[160];
  std::snprintf(first_values, sizeof first_values,
                "shell 1 has N = %.2f, Delta-S^2 = %.5f, R = %.3f, Eo = %.2f, C3 = 0.000, C4 = 0.0000.",
                first[fit::slot::kN], first[fit::slot::kSigma2], first[fit::slot::kR], first[fit::slot::kE0]);
  const std::string head = "The model's chi is not finite at k = " + std::string(k_text) + " 1/A: ";
  const std::string tail = " Nothing of this fit is written or kept.";
  struct Case {
    const char* what;
    double value;  // of the model at k 10
    std::string message;
  };
  const Case cases[] = {
      {"finite", 0.5, ""},
      {"NaN where shell 2 overflows", std::nan(""),
       head + "shell 2 has N = 6.00, Delta-S^2 = 0.00400, R = 2.900, Eo = 1.50, C3 = 0.002, C4 = 1.0000." + tail},
      {"infinite where shell 2 overflows", -HUGE_VAL,
       head + "shell 2 has N = 6.00, Delta-S^2 = 0.00400, R = 2.900, Eo = 1.50, C3 = 0.002, C4 = 1.0000." + tail},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fit::FitOutcome outcome;
    outcome.model.assign(fit.k.size(), 0.1);
    outcome.model[at] = c.value;
    EXPECT_EQ(fit::non_finite_model(fit.data, fit.model, outcome), c.message);
  }
  // No shell's own term overflows: the sum did, and the first shell is named.
  second[fit::slot::kC4] = fit.model.param[2][fit::slot::kC4] = 0;
  fit::FitOutcome outcome;
  outcome.model.assign(fit.k.size(), 0.1);
  outcome.model[at] = HUGE_VAL;
  EXPECT_EQ(fit::non_finite_model(fit.data, fit.model, outcome), head + first_values + tail);
}

}  // namespace
