// Speed of a three-shell refinement with twelve free parameters (N, Δσ²,
// R, E0 per shell) on about 220 k points, in k space and in R space.
#include <benchmark/benchmark.h>

#include <cmath>
#include <complex>
#include <vector>

#include "fit/engine/fit_engine.h"
#include "numeric/csakm.h"
#include "numeric/pntrng.h"
#include "transform/ftf.h"

namespace {

constexpr int kSlots[] = {fit::slot::kN, fit::slot::kSigma2, fit::slot::kR, fit::slot::kE0};

// A smooth reference on k 0.5-20 1/Å as splines, and noisy data of three
// shells on k 0.05-16 1/Å.
struct Problem {
  std::vector<double> ref_k, amplitude, phase, amp_breaks, amp_coef, ph_breaks, ph_coef;
  std::vector<fit::ShellReference> references;
  std::vector<double> k, chi, errors;
  std::vector<std::complex<double>> data_ft = std::vector<std::complex<double>>(401);
  fit::FitData data;
  fit::ShellModel start;
  fit::FitWork work;

  // Builds a reference, noisy data from a true three-shell model, and the FitData for one fit;
  // type picks k or R space and rmin..rmax the R window used in the fit.
  Problem(int type, int k_weight, double rmin, double rmax) {
    // 391 reference points, k from 0.5 to 0.5 + 0.05 × 390 = 20 1/Å.
    for (int i = 0; i <= 390; ++i) {
      const double kv = 0.5 + 0.05 * i;
      ref_k.push_back(kv);
      amplitude.push_back(0.35 * kv * std::exp(-0.012 * (kv - 6) * (kv - 6)) + 0.05);
      phase.push_back(2.1 - 0.55 * kv + 0.9 / (kv + 1) + 0.004 * kv * kv);
    }
    const std::size_t n = ref_k.size();
    // Sized for DCSAKM: n breaks and 4n coefficients for each curve.
    amp_breaks.resize(n), ph_breaks.resize(n), amp_coef.resize(4 * n), ph_coef.resize(4 * n);
    numeric::DCSAKM(ref_k, amplitude, amp_breaks, amp_coef);
    numeric::DCSAKM(ref_k, phase, ph_breaks, ph_coef);
    // All three shells share the same amplitude and phase splines.
    references.assign(3, {amp_breaks, amp_coef, ph_breaks, ph_coef});

    fit::ShellModel truth;
    truth.n_shells = start.n_shells = 3;
    const double values[3][4] = {{6, 0.004, 2.05, -2}, {12, 0.006, 2.55, 1.5}, {4, 0.008, 3.1, 0.5}};
    // The start is the truth plus these offsets, each column added through the same kSlots slot as
    // its value; for example, shell 1 starts at N 5.1, Δσ² 0.005, R 2.08 and E0 0.
    const double offsets[4] = {-0.9, 0.001, 0.03, 2.0};
    for (int s = 0; s < 3; ++s)
      for (int j = 0; j < 4; ++j) {
        truth.param[s][kSlots[j]] = values[s][j];
        start.param[s][kSlots[j]] = values[s][j] + offsets[j];
        start.free[s][kSlots[j]] = 1;
      }
    for (int s = 0; s < 3; ++s) {
      // R is bounded to its true value ±0.25 Å, for example 2.30-2.80 for shell 2, so the three
      // shells cannot swap places.
      start.lower[s] = {0, 0, 0, -0.01, values[s][2] - 0.25, -15, 0, 0};
      start.upper[s] = {0, 0, 20, 0.03, values[s][2] + 0.25, 15, 0, 0};
    }
    // 320 data points, k from 0.05 to 16 1/Å.
    for (int i = 1; i <= 320; ++i) k.push_back(0.05 * i);
    chi.assign(k.size(), 0.0);
    errors.assign(k.size(), 0.002);
    std::vector<double> chish(3 * k.size());
    std::vector<double> params;
    for (int s = 0; s < 3; ++s) params.insert(params.end(), truth.param[s].begin(), truth.param[s].end());
    // Fills chish with one block of k.size() values per shell, from the true parameters over every
    // point.
    fit::CALCHI(k, references, params, 3, 0, static_cast<int>(k.size()) - 1,
                static_cast<int>(k.size()), chish);
    // The data is the sum of the three shells plus a fixed ripple of amplitude 0.002, the same
    // size as the errors, so every run sees the same data.
    for (std::size_t i = 0; i < k.size(); ++i)
      chi[i] = chish[i] + chish[k.size() + i] + chish[2 * k.size() + i] + 0.002 * std::sin(37.0 * i);

    data.fit_type = type;
    data.k = k, data.chi = chi, data.errors = errors;
    data.kmin = 3, data.kmax = 14, data.rmin = rmin, data.rmax = rmax;
    data.k_weight = k_weight;
    data.weight = 1;
    // The fit window k 3-14 as indices into k.
    const auto range = numeric::PNTRNG(k, 3, 14, 1);
    data.ik1 = range.first, data.ik2 = range.last;
    data.ikr1 = 39, data.ikr2 = static_cast<int>(k.size()) - 1;
    data.references = references;
    std::vector<double> r(401);
    // The data's transform over k 3-14 with the fit's k-weight and no correction; r and data_ft
    // receive 401 points, and the R window is then found in r.
    transform::forward_transform(k, chi, 3, 14, k_weight, 0, {}, work.grid, work.sine_table, r,
                                 data_ft);
    data.ft_data = data_ft;
    const auto r_range = numeric::PNTRNG(r, rmin, rmax, 1);
    data.ir1 = r_range.first, data.ir2 = r_range.last;
  }
};

void BM_ThreeShellFitInK(benchmark::State& state) {
  Problem problem(fit::kChiInK, 2, 1.0, 3.5);
  for (auto _ : state) {
    // The model is reset to the start in each iteration, so every refinement does the same work.
    fit::ShellModel model = problem.start;
    benchmark::DoNotOptimize(fit::refine_model(problem.data, model, problem.work));
  }
}
BENCHMARK(BM_ThreeShellFitInK)->Unit(benchmark::kMillisecond);

void BM_ThreeShellFitInR(benchmark::State& state) {
  Problem problem(fit::kChiInR, 2, 1.5, 3.4);
  for (auto _ : state) {
    fit::ShellModel model = problem.start;
    benchmark::DoNotOptimize(fit::refine_model(problem.data, model, problem.work));
  }
}
BENCHMARK(BM_ThreeShellFitInR)->Unit(benchmark::kMillisecond);

void BM_CovarianceInR(benchmark::State& state) {
  Problem problem(fit::kChiInR, 2, 1.5, 3.4);
  // The covariance is taken at the refined model, which is refined once outside the timing.
  fit::ShellModel model = problem.start;
  fit::refine_model(problem.data, model, problem.work);
  for (auto _ : state)
    benchmark::DoNotOptimize(fit::fit_covariance(problem.data, model, problem.work));
}
BENCHMARK(BM_CovarianceInR)->Unit(benchmark::kMillisecond);

}  // namespace
