// Recovery of known shells: noise-free data from offset starts, and
// Gaussian noise of known size against the reported deviations.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <random>
#include <vector>

#include "fit/engine/fit_engine.h"
#include "fit_cases.h"
#include "numeric/pntrng.h"
#include "support/captured_console.h"
#include "transform/ftf.h"
#include "transform/ftinv.h"

namespace {

constexpr int kSlots[] = {fit::slot::kN, fit::slot::kSigma2, fit::slot::kR, fit::slot::kE0};
constexpr double kTruth[3][4] = {{6, 0.004, 2.05, -2}, {12, 0.006, 2.55, 1.5}, {4, 0.008, 3.1, 0.5}};
constexpr double kOffsets[4] = {-0.9, 0.001, 0.03, 2.0};

// Three shells of the smooth reference sampled on k 0.05-16 1/Å.
struct Synthetic {
  // reference() is built from the spline vectors of tables, so tables is declared first and lives
  // as long as the references do.
  ShellTables tables = smooth_reference();
  std::vector<fit::ShellReference> references =
      std::vector<fit::ShellReference>(3, tables.reference());
  // truth_chi is the noise-free sum of the three shells; chi is what prepare hands to the fit, and
  // add_noise rewrites it.
  std::vector<double> k, truth_chi, chi, errors;
  std::vector<double> r = std::vector<double>(401);
  std::vector<std::complex<double>> data_ft = std::vector<std::complex<double>>(401);
  std::vector<std::complex<double>> ft_errors;
  fit::FitData data;
  fit::ShellModel start;
  fit::FitWork work;

  Synthetic() {
    // Point i (0-based) sits at k = 0.05(i + 1), from 0.05 to 16.00.
    for (int i = 1; i <= 320; ++i) k.push_back(0.05 * i);
    truth_chi = model_chi(k);
    chi = truth_chi;
    errors.assign(k.size(), 0.002);
    start.n_shells = 3;
    for (int s = 0; s < 3; ++s) {
      for (int j = 0; j < 4; ++j) {
        start.param[s][kSlots[j]] = kTruth[s][j] + kOffsets[j];
        start.free[s][kSlots[j]] = 1;
      }
      // The lower and upper rows give each shell's R a window of 0.25 on each side of its true
      // value.
      start.lower[s] = {0, 0, 0, -0.01, kTruth[s][2] - 0.25, -15, 0, 0};
      start.upper[s] = {0, 0, 20, 0.03, kTruth[s][2] + 0.25, 15, 0, 0};
    }
  }

  std::vector<double> model_chi(const std::vector<double>& at) const {
    // CALCHI takes the parameters flat, eight per shell at 8*s + slot, and writes each shell's chi
    // as its own block of n points in chish; the three blocks are added point by point.
    std::vector<double> params(24, 0.0), chish(3 * at.size()), sum(at.size());
    for (int s = 0; s < 3; ++s)
      for (int j = 0; j < 4; ++j) params[8 * s + kSlots[j]] = kTruth[s][j];
    const int n = static_cast<int>(at.size());
    fit::CALCHI(at, references, params, 3, 0, n - 1, n, chish);
    for (int i = 0; i < n; ++i) sum[i] = chish[i] + chish[n + i] + chish[2 * n + i];
    return sum;
  }

  // The data of a fit of chi(k) (types −1 and 2) or of its transform.
  void prepare(int type, int k_weight, double rmin, double rmax, int weight) {
    // Clears the previous fit's data first, since one Synthetic is prepared again for each seed.
    // The transform of chi over k 3-14 serves both as the data transform and as the file's, with
    // errors of 0.01 on each part.
    data = {};
    data.fit_type = type;
    data.kmin = 3, data.kmax = 14, data.rmin = rmin, data.rmax = rmax;
    data.k_weight = k_weight;
    data.file_k_weight = k_weight;
    data.weight = weight;
    data.references = references;
    transform::forward_transform(k, chi, 3, 14, k_weight, 0, {}, work.grid, work.sine_table, r,
                                 data_ft);
    data.ft_data = data_ft;
    data.ft_file = data_ft;
    ft_errors.assign(401, {0.01, 0.01});
    data.ft_errors = ft_errors;
    data.k = k, data.chi = chi, data.errors = errors;
    // Ranges come last because set_ranges reads data.k.
    set_ranges();
  }

  // Type −2: the filtered chi of the transform over [rmin, rmax] on the
  // transform's own k points 0-39 1/Å.
  std::vector<double> filtered_k, filtered_chi;
  void prepare_filtered(double rmin, double rmax) {
    // Sets the transform and R range with k-weight 2, then swaps the k data for the
    // back-transform.
    prepare(fit::kTransformInK, 2, rmin, rmax, 0);
    filtered_k.assign(1100, 0.0), filtered_chi.assign(1100, 0.0);
    std::vector<double> amplitude(1100), phase(1100);
    double offset = 0;
    const transform::InverseReport report = transform::inverse_transform(
        data_ft, rmin, rmax, 2, 0, {}, 0.0, 39.0, offset, work.grid, work.sine_table, filtered_k,
        filtered_chi, amplitude, phase);
    // report.n_points says how many of the 1100 slots the inverse transform filled.
    filtered_k.resize(report.n_points), filtered_chi.resize(report.n_points);
    // The first output point is k = 0: drop it (no k' there).
    filtered_k.erase(filtered_k.begin());
    filtered_chi.erase(filtered_chi.begin());
    // Unit errors; the ranges are found again on the new k points.
    errors.assign(filtered_k.size(), 1.0);
    data.k = filtered_k, data.chi = filtered_chi, data.errors = errors;
    set_ranges();
  }

  void set_ranges() {
    const auto fit_range = numeric::PNTRNG(data.k, 3, 14, 1);
    // The reliable range starts at the k of 15 eV, sqrt(0.262467 × 15) ≈ 1.98.
    const auto reliable = numeric::PNTRNG(data.k, std::sqrt(0.262467 * 15), 20, 2);
    const auto r_range = numeric::PNTRNG(r, data.rmin, data.rmax, 1);
    data.ik1 = fit_range.first, data.ik2 = fit_range.last;
    data.ikr1 = reliable.first, data.ikr2 = reliable.last;
    data.ir1 = r_range.first, data.ir2 = r_range.last;
  }

  void add_noise(unsigned seed, double sigma) {
    // A fixed seed gives the same noise on every run; errors are set to sigma so the residuals are
    // weighted by the true scatter. Only chi changes, so prepare must follow to copy it into the
    // fit data.
    std::mt19937_64 engine(seed);
    std::normal_distribution<double> normal(0.0, sigma);
    for (std::size_t i = 0; i < k.size(); ++i) chi[i] = truth_chi[i] + normal(engine);
    errors.assign(k.size(), sigma);
  }
};

// One fit of the synthetic shells: its type, k-weight, R range and
// whether k-space residuals are divided by the errors.
struct Case {
  const char* what;
  int type, k_weight;
  double rmin, rmax;
  int weight;
};

TEST(FitRecovery, NoiseFreeDataGiveTheTruthBack) {
  // Noise-free data: each fitted value must reach its truth within one part in 10^5, in k space
  // with and without the error weighting and in R space of both chi and its transform.
  const Case cases[] = {
      {"k space, k^2", fit::kChiInK, 2, 1.0, 3.5, 0},
      {"k space, divided by errors", fit::kChiInK, 0, 1.0, 3.5, 1},
      {"R space of chi", fit::kChiInR, 2, 1.5, 3.4, 0},
      {"R space of a transform", fit::kTransformInR, 2, 1.5, 3.4, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Synthetic fit;
    fit.prepare(c.type, c.k_weight, c.rmin, c.rmax, c.weight);
    fit::ShellModel model = fit.start;
    CapturedConsole console;
    const fit::FitOutcome outcome = fit::refine_model(fit.data, model, fit.work);
    EXPECT_TRUE(outcome.limit_hits.empty());
    for (int s = 0; s < 3; ++s)
      for (int j = 0; j < 4; ++j)
        EXPECT_NEAR(model.param[s][kSlots[j]], kTruth[s][j], 1e-5 * std::abs(kTruth[s][j]))
            << "shell " << s << " slot " << kSlots[j];
  }
}

TEST(FitRecovery, FilteredTransformInKSpaceFindsDistancesAndNumbers) {
  Synthetic fit;
  fit.prepare_filtered(0.6, 5.0);
  fit::ShellModel model = fit.start;
  CapturedConsole console;
  fit::refine_model(fit.data, model, fit.work);
  for (int s = 0; s < 3; ++s) {
    SCOPED_TRACE(s);
    // The back-transformed data are not the exact model chi, so the tolerances are looser: R
    // within 0.005 and N within 2 percent.
    EXPECT_NEAR(model.param[s][fit::slot::kR], kTruth[s][2], 0.005);
    EXPECT_NEAR(model.param[s][fit::slot::kN], kTruth[s][0], 0.02 * kTruth[s][0]);
  }
}

// Noise of known size: the reported deviations describe the scatter of
// the fitted values.
TEST(FitRecovery, DeviationsMatchTheScatterOverManySeeds) {
  const Case cases[] = {
      {"k space, k^0, divided by errors", fit::kChiInK, 0, 1.0, 3.5, 1},
      {"k space, k^2, divided by errors", fit::kChiInK, 2, 1.0, 3.5, 1},
      {"R space, k^0", fit::kChiInR, 0, 1.5, 3.4, 0},
      {"R space, k^2", fit::kChiInR, 2, 1.5, 3.4, 0},
  };
  // Deviations are computed on seeds 0-4 and on every tenth seed, fourteen fits in all, and
  // averaged; the scatter is the sample deviation over all 100 fitted values.
  constexpr int kSeeds = 100;
  constexpr double kSigma = 0.003;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Synthetic fit;
    std::array<std::vector<double>, 12> values;
    std::array<double, 12> reported{};
    int reported_count = 0;
    for (int seed = 0; seed < kSeeds; ++seed) {
      // Noise first, then prepare, which copies the noisy chi and its errors into the fit data.
      fit.add_noise(1000 + seed, kSigma);
      fit.prepare(c.type, c.k_weight, c.rmin, c.rmax, c.weight);
      fit::ShellModel model = fit.start;
      CapturedConsole console;
      fit::refine_model(fit.data, model, fit.work);
      const bool with_deviations = seed < 5 || seed % 10 == 0;
      // Left zero on seeds without deviations, where it is not read.
      std::array<fit::ShellModel::Row, fit::kMaxShells> sd{};
      if (with_deviations) {
        sd = fit::parameter_deviations(model, fit::fit_covariance(fit.data, model, fit.work));
        ++reported_count;
      }
      for (int s = 0; s < 3; ++s)
        for (int j = 0; j < 4; ++j) {
          const double v = model.param[s][kSlots[j]];
          values[4 * s + j].push_back(v);
          if (!with_deviations) continue;
          reported[4 * s + j] += sd[s][kSlots[j]];
          // Five fixed seeds: every parameter within 4 reported deviations.
          if (seed < 5) {
            EXPECT_LT(std::abs(v - kTruth[s][j]), 4 * sd[s][kSlots[j]]);
          }
        }
    }
    for (int p = 0; p < 12; ++p) {
      SCOPED_TRACE(p);
      double mean = 0, scatter = 0;
      for (double v : values[p]) mean += v / kSeeds;
      for (double v : values[p]) scatter += (v - mean) * (v - mean) / (kSeeds - 1);
      scatter = std::sqrt(scatter);
      const double deviation = reported[p] / reported_count;
      // The scatter must lie between 0.75 and 1.3 times the mean reported deviation, and the mean
      // value within 0.4 of it from the truth.
      EXPECT_GT(scatter / deviation, 0.75);
      EXPECT_LT(scatter / deviation, 1.3);
      EXPECT_LT(std::abs(mean - kTruth[p / 4][p % 4]), 0.4 * deviation);
    }
  }
}

}  // namespace

namespace {

// Noise on the transform itself (each real and imaginary part of known
// size): an R-space fit of the transform reports the scatter it has.
TEST(FitRecovery, TransformDataDeviationsMatchTheScatter) {
  constexpr int kSeeds = 60;
  constexpr double kSigma = 0.02;  // of each real and imaginary part
  Synthetic fit;
  fit.prepare(fit::kTransformInR, 2, 1.5, 3.4, 0);
  // Each seed adds fresh noise to this clean copy, so noise never builds up across seeds.
  const std::vector<std::complex<double>> clean = fit.data_ft;
  std::array<std::vector<double>, 12> values;
  std::array<double, 12> reported{};
  for (int seed = 0; seed < kSeeds; ++seed) {
    std::mt19937_64 engine(5000 + seed);
    std::normal_distribution<double> normal(0.0, kSigma);
    for (std::size_t j = 0; j < clean.size(); ++j)
      fit.data_ft[j] = clean[j] + std::complex<double>(normal(engine), normal(engine));
    fit.ft_errors.assign(401, {kSigma, kSigma});
    fit::ShellModel model = fit.start;
    CapturedConsole console;
    fit::refine_model(fit.data, model, fit.work);
    // Deviations come from seed 0 alone and stand for all 60 fits.
    if (seed == 0) {
      const auto sd = fit::parameter_deviations(model, fit::fit_covariance(fit.data, model, fit.work));
      for (int p = 0; p < 12; ++p) reported[p] = sd[p / 4][kSlots[p % 4]];
    }
    for (int p = 0; p < 12; ++p) values[p].push_back(model.param[p / 4][kSlots[p % 4]]);
  }
  for (int p = 0; p < 12; ++p) {
    SCOPED_TRACE(p);
    double mean = 0, scatter = 0;
    for (double v : values[p]) mean += v / kSeeds;
    for (double v : values[p]) scatter += (v - mean) * (v - mean) / (kSeeds - 1);
    scatter = std::sqrt(scatter);
    // Sixty seeds pin the scatter down less well, so the band is a little wider than the 0.75-1.3
    // of the chi tests.
    EXPECT_GT(scatter / reported[p], 0.7);
    EXPECT_LT(scatter / reported[p], 1.35);
  }
}

}  // namespace
