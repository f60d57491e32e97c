// The Cu foil at 10 K refined with its FEFF first-shell reference: one
// shell, N, Δσ², R and E0 free, an R-space fit of k² chi over k 3-14 1/Å
// and R 1.7-2.9 Å, data error 0.001.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

#include "cu_foil.h"
#include "fit/engine/fit_engine.h"
#include "numeric/reference_cases.h"
#include "support/captured_console.h"

namespace {

TEST(CuFoil, FirstShellAgreesWithScipysLeastSquares) {
  CuFoilFit fit;
  fit::FitData& data = fit.data;
  fit::ShellModel& model = fit.model;
  fit::FitWork& work = fit.work;
  CapturedConsole console;
  // The same fit by scipy's least_squares (fixtures/make_cu_foil_fit.py):
  // the same points of k and R, the same start.
  const std::vector<ReferenceCase> independent = read_reference_cases("cu_foil_fit.txt");
  ASSERT_EQ(independent.size(), 1u);
  const ReferenceCase& scipy = independent[0];
  EXPECT_EQ(std::vector<double>({double(data.ik1), double(data.ik2), double(data.ir1), double(data.ir2)}),
            scipy["ranges"]);
  const fit::ShellModel::Row& p = model.param[0];
  EXPECT_EQ(std::vector<double>({p[fit::slot::kN], p[fit::slot::kSigma2], p[fit::slot::kR], p[fit::slot::kE0]}),
            scipy["start"]);
  const fit::FitOutcome outcome = fit::refine_model(data, model, work);
  // Two minimisers, each stopping on its own tolerances: within a few of
  // the fit's standard deviations (N 0.07, 0.00006 Å², R 0.0005 Å, 0.08 eV).
  const std::vector<double>& fitted = scipy["parameters"];
  EXPECT_NEAR(p[fit::slot::kN], fitted[0], 0.02 * fitted[0]);
  EXPECT_NEAR(p[fit::slot::kSigma2], fitted[1], 0.0001);
  EXPECT_NEAR(p[fit::slot::kR], fitted[2], 0.002);
  EXPECT_NEAR(p[fit::slot::kE0], fitted[3], 0.3);
  EXPECT_TRUE(outcome.limit_hits.empty());
  EXPECT_EQ(outcome.notes.outside, 0);
  EXPECT_GT(outcome.good, 0.0);

  const fit::Covariance covariance = fit::fit_covariance(data, model, work);
  ASSERT_TRUE(covariance.ok);
  const auto sd = fit::parameter_deviations(model, covariance);
  for (int j = fit::slot::kN; j <= fit::slot::kE0; ++j) EXPECT_GT(sd[0][j], 0.0) << j;
}

}  // namespace
