// Speed of the bounded Levenberg-Marquardt driver on a fit of the size of
// a three-shell EXAFS refinement.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <vector>

#include "numeric/lmdif.h"

namespace {

constexpr int kPoints = 400;  // residuals
constexpr int kShells = 3;
constexpr int kParameters = 3 * kShells;  // per shell: N, R (Å), sigma² (Å²)

// chi(k) = Σ N exp(-2 sigma² k²) sin(2 k R) / (k R²), k from 2 to 14 1/Å.
double model(const double* p, double k) {
  double chi = 0.0;
  for (int s = 0; s < kShells; ++s) {
    const double n = p[3 * s], r = p[3 * s + 1], sigma2 = p[3 * s + 2];
    chi += n * std::exp(-2.0 * sigma2 * k * k) * std::sin(2.0 * k * r) / (k * r * r);
  }
  return chi;
}

void BM_BoundedLmdifThreeShells(benchmark::State& state) {
  const std::array<double, kParameters> truth = {6.0, 2.05, 0.004, 4.0, 2.9, 0.008, 8.0, 3.6, 0.010};
  const std::array<double, kParameters> start = {5.0, 2.0, 0.006, 5.0, 2.95, 0.006, 6.0, 3.55, 0.008};
  const std::array<double, kParameters> lower = {0.0, 1.8, 0.0, 0.0, 2.6, 0.0, 0.0, 3.3, 0.0};
  const std::array<double, kParameters> upper = {12.0, 2.3, 0.03, 12.0, 3.2, 0.03, 12.0, 3.9, 0.03};
  std::vector<double> k(kPoints), data(kPoints);
  for (int i = 0; i < kPoints; ++i) {
    k[i] = 2.0 + 12.0 * i / (kPoints - 1);
    data[i] = model(truth.data(), k[i]) + 1e-3 * std::sin(37.0 * i);
  }
  auto residuals = [&](int m, int, std::span<const double> x, std::span<double> f, int&) {
    for (int i = 0; i < m; ++i) f[i] = model(x.data(), k[i]) - data[i];
  };
  std::vector<double> x(kParameters), fvec(kPoints), diag(kParameters, 1.0),
      fjac(kPoints * kParameters), qtf(kParameters), wa1(kParameters), wa2(kParameters),
      wa3(kParameters), wa4(kPoints);
  std::vector<int> ipvt(kParameters);
  int info = 0, nfev = 0;
  for (auto _ : state) {
    x.assign(start.begin(), start.end());
    std::fill(diag.begin(), diag.end(), 1.0);
    // The fit driver's settings: ftol eps^(2/3), xtol 1e-8, mode 2, factor 100.
    numeric::bounded::lmdif(residuals, kPoints, kParameters, x, lower, upper, fvec, 3.667e-11,
                            1e-8, 0.0, 200 * kParameters, 1e-6, diag, 2, 100.0, 0, info, nfev,
                            fjac, kPoints, ipvt, qtf, wa1, wa2, wa3, wa4);
    benchmark::DoNotOptimize(x.data());
  }
  state.counters["info"] = info;
  state.counters["nfev"] = nfev;
}
BENCHMARK(BM_BoundedLmdifThreeShells)->Unit(benchmark::kMillisecond);

}  // namespace
