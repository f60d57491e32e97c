// The Cu foil at 10 K refined with its FEFF first-shell reference: one
// shell, N, Δσ², R and E0 free, an R-space fit of k² chi over k 3-14 1/Å
// and R 1.7-2.9 Å, data error 0.001.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

#include "cu_foil.h"
#include "fit/engine/fit_engine.h"
#include "support/captured_console.h"

namespace {

TEST(CuFoil, FirstShellOfTwelveAt2Point55) {
  CuFoilFit fit;
  fit::FitData& data = fit.data;
  fit::ShellModel& model = fit.model;
  fit::FitWork& work = fit.work;
  CapturedConsole console;
  const fit::FitOutcome outcome = fit::refine_model(data, model, work);
  const fit::ShellModel::Row& p = model.param[0];
  EXPECT_NEAR(p[fit::slot::kR], 2.55, 0.02);
  EXPECT_GE(p[fit::slot::kSigma2], 0.0025);
  EXPECT_LE(p[fit::slot::kSigma2], 0.0045);
  EXPECT_GE(p[fit::slot::kN], 9.0);
  EXPECT_LE(p[fit::slot::kN], 12.5);
  EXPECT_NEAR(p[fit::slot::kE0], 0.0, 5.0);
  EXPECT_TRUE(outcome.limit_hits.empty());
  EXPECT_EQ(outcome.notes.outside, 0);
  EXPECT_GT(outcome.good, 0.0);

  const fit::Covariance covariance = fit::fit_covariance(data, model, work);
  ASSERT_TRUE(covariance.ok);
  const auto sd = fit::parameter_deviations(model, covariance);
  for (int j = fit::slot::kN; j <= fit::slot::kE0; ++j) EXPECT_GT(sd[0][j], 0.0) << j;
}

}  // namespace
