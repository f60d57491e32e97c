// The Cu foil at 10 K refined with its FEFF first-shell reference: one
// shell, N, Δσ², R and E0 free, an R-space fit of k² chi over k 3-14 1/Å
// and R 1.7-2.9 Å, data error 0.001.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

#include "fit/fit_engine.h"
#include "numeric/pntrng.h"
#include "support/captured_console.h"
#include "transform/ftf.h"
#include "transform/transform_cases.h"

namespace {

TEST(CuFoil, FirstShellOfTwelveAt2Point55) {
  const ChiColumns cu = cu10k();
  const ReferenceTables feff = feffcu01();
  const std::vector<fit::ShellReference> references = {
      {feff.amplitude_breaks, feff.amplitude_coef, feff.phase_breaks, feff.phase_coef}};
  const std::vector<double> errors(cu.k.size(), 0.001);
  fit::FitWork work;
  std::vector<double> r(401);
  std::vector<std::complex<double>> data_ft(401);
  transform::forward_transform(cu.k, cu.chi, 3.0, 14.0, 2, 0, {}, work.grid, work.sine_table, r,
                               data_ft);

  fit::FitData data;
  data.fit_type = fit::kChiInR;
  data.k = cu.k, data.chi = cu.chi, data.errors = errors;
  data.kmin = 3.0, data.kmax = 14.0, data.rmin = 1.7, data.rmax = 2.9;
  data.k_weight = 2;
  data.references = references;
  data.ft_data = data_ft;
  const auto fit_range = numeric::PNTRNG(cu.k, 3.0, 14.0, 1);
  // The reference's k values, above the lowest E0 limit's margin.
  const double reliable_low = std::max(feff.k.front(), std::sqrt(0.262467 * 15.0));
  const auto reliable = numeric::PNTRNG(cu.k, reliable_low, feff.k.back(), 2);
  const auto r_range = numeric::PNTRNG(r, 1.7, 2.9, 1);
  data.ik1 = fit_range.first, data.ik2 = fit_range.last;
  data.ikr1 = reliable.first, data.ikr2 = reliable.last;
  data.ir1 = r_range.first, data.ir2 = r_range.last;

  fit::ShellModel model;
  model.n_shells = 1;
  model.param[0] = {0, 0, 12.0, 0.003, 2.5478, 0.0, 0, 0};
  model.lower[0] = {0, 0, 0.0, -0.01, 2.3, -15.0, 0, 0};
  model.upper[0] = {0, 0, 20.0, 0.03, 2.8, 15.0, 0, 0};
  model.free[0] = {0, 0, 1, 1, 1, 1, 0, 0};
  model.reference_distance[0] = 2.5478;

  CapturedConsole console;
  const fit::FitOutcome outcome = fit::refine_model(data, model, work);
  const fit::ShellModel::Row& p = model.param[0];
  EXPECT_NEAR(p[fit::par::kR], 2.55, 0.02);
  EXPECT_GE(p[fit::par::kSigma2], 0.0025);
  EXPECT_LE(p[fit::par::kSigma2], 0.0045);
  EXPECT_GE(p[fit::par::kN], 9.0);
  EXPECT_LE(p[fit::par::kN], 12.5);
  EXPECT_NEAR(p[fit::par::kE0], 0.0, 5.0);
  EXPECT_TRUE(outcome.limit_hits.empty());
  EXPECT_EQ(outcome.notes.outside, 0);
  EXPECT_GT(outcome.good, 0.0);

  const fit::Covariance covariance = fit::fit_covariance(data, model, work);
  ASSERT_TRUE(covariance.ok);
  const auto sd = fit::parameter_deviations(model, covariance);
  for (int j = fit::par::kN; j <= fit::par::kE0; ++j) EXPECT_GT(sd[0][j], 0.0) << j;
}

}  // namespace
