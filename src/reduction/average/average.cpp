/*
 * Averaging kernels on spans, with no input or output of their own. For measurements,
 * align_vertically, edge_point and align_to_reference prepare the curves and shifts, and
 * average_on_grid then averages the splines on one energy grid. For EXAFS files, exafs_grid builds
 * the k grid from two files, and average_exafs interpolates every file onto it and takes mean and
 * deviation per point, stopping at the first point no file covers. average_transforms gives the
 * complex mean and spread of the transforms; no function keeps any state.
 */
#include "reduction/average/average.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "numeric/csder.h"
#include "numeric/dintrp.h"

namespace reduction {

// The first pass finds the largest spread and the second lifts each curve. Example: [1,3] and
// [0,5] give a spread of 5, so the lifts are 2 and 0, giving [3,5] and [0,5].
float align_vertically(std::span<const std::span<float>> curves) {
  float spread = 0.0f;
  for (const std::span<float> curve : curves) {
    if (curve.empty()) continue;
    const auto [low, high] = std::minmax_element(curve.begin(), curve.end());
    spread = std::max(spread, *high - *low);
  }
  for (const std::span<float> curve : curves) {
    if (curve.empty()) continue;
    const float lift = spread - *std::max_element(curve.begin(), curve.end());
    for (float& value : curve) value += lift;
  }
  return spread;
}

std::size_t edge_point(const MuxSpline& spline) {
  const std::size_t n = spline.breaks.size();
  std::size_t edge = 0;
  float steepest = 0.0f;
  // The last break is never a candidate, and fewer than two breaks leave the result at 0.
  for (std::size_t j = 0; j + 1 < n; ++j) {
    const float slope = numeric::CSDER(1, spline.breaks[j], spline.breaks, spline.coef);
    // j == 0 seeds the search, so an all-negative slope still picks a point; the strict > keeps
    // the first of equal slopes.
    if (j == 0 || slope > steepest) {
      steepest = slope;
      edge = j;
    }
  }
  return edge;
}

void average_on_grid(std::span<const float> grid, std::span<const MuxSpline> splines,
                     std::span<float> averaged) {
  assert(averaged.size() >= grid.size());
  for (std::size_t i = 0; i < grid.size(); ++i) {
    const float energy = grid[i];
    double sum = 0.0;
    int covering = 0;
    for (const MuxSpline& spline : splines) {
      // A one-point curve covers no interval; a NaN energy no curve.
      if (spline.breaks.size() < 2) continue;
      // The negated test also rejects a NaN energy, since every comparison with NaN is false.
      if (!(energy >= spline.breaks.front() && energy <= spline.breaks.back())) continue;
      sum += numeric::CSPVAL(energy, spline.breaks, spline.coef);
      ++covering;
    }
    // The sum is kept in double. Example: two splines giving 1.0 and 2.0 give 1.5.
    averaged[i] = covering > 0 ? static_cast<float>(sum / covering) : 0.0f;
  }
}

void align_to_reference(std::span<float> shifts, std::span<const float> edge_energies,
                        std::size_t reference) {
  assert(reference < edge_energies.size() && shifts.size() >= edge_energies.size());
  const float target = edge_energies[reference];
  // Example: edges 8990, 9000 and 8995 with reference 1 add 10, 0 and 5; the reference's own shift
  // does not change.
  for (std::size_t i = 0; i < edge_energies.size(); ++i) shifts[i] += target - edge_energies[i];
}

std::vector<double> exafs_grid(const ExafsCurve& a, const ExafsCurve& b, std::size_t capacity) {
  std::vector<double> grid(a.k.begin(), a.k.end());
  // When a is empty, -INFINITY lets every point of b in.
  const double a_last = grid.empty() ? -INFINITY : grid.back();
  for (const double k : b.k) {
    if (k > a_last) grid.push_back(k);
  }
  if (grid.size() > capacity) grid.resize(capacity);
  // The duplicate check runs after truncation, so it tests the last two points that are kept.
  if (grid.size() >= 2 && grid[grid.size() - 1] == grid[grid.size() - 2]) grid.pop_back();
  return grid;
}

namespace {

// Mean and deviation of the `m` values in `values`.
void mean_and_deviation(std::span<const double> values, double& mean, double& deviation) {
  const std::size_t m = values.size();
  double sum = 0.0;
  for (const double v : values) sum += v;
  mean = sum / double(m);
  // With one value there is no sample deviation, so the fixed single-file deviation is used.
  if (m == 1) {
    deviation = kSingleFileDeviation;
    return;
  }
  double squares = 0.0;
  for (const double v : values) squares += (v - mean) * (v - mean);
  deviation = std::sqrt(squares / double(m - 1));
}

}  // namespace

ExafsAverage average_exafs(std::span<const double> grid, std::span<const ExafsCurve> files) {
  // Amplitude and phase are averaged only when every file has both; one file without them drops
  // them for all files. An empty list is never filtered.
  const bool filtered =
      !files.empty() && std::all_of(files.begin(), files.end(), [](const ExafsCurve& f) {
        return !f.amplitude.empty() && !f.phase.empty();
      });
  ExafsAverage result;
  // The columns span the whole grid, so points past n_points stay 0.
  for (auto* column : {&result.chi, &result.sd_chi}) column->assign(grid.size(), 0.0);
  if (filtered) {
    for (auto* column : {&result.amplitude, &result.phase, &result.sd_amplitude, &result.sd_phase})
      column->assign(grid.size(), 0.0);
  }
  std::vector<double> chi, amplitude, phase;
  for (std::size_t i = 0; i < grid.size(); ++i) {
    const double k = grid[i];
    chi.clear();
    amplitude.clear();
    phase.clear();
    for (const ExafsCurve& file : files) {
      if (file.k.empty() || k < file.k.front() || k > file.k.back()) continue;
      chi.push_back(numeric::DINTRP(file.k, file.chi, k));
      if (filtered) {
        amplitude.push_back(numeric::DINTRP(file.k, file.amplitude, k));
        phase.push_back(numeric::DINTRP(file.k, file.phase, k));
      }
    }
    // The first point no file covers ends the average, and n_points keeps the count of points
    // before it.
    if (chi.empty()) {
      result.uncovered_point = true;
      break;
    }
    mean_and_deviation(chi, result.chi[i], result.sd_chi[i]);
    if (filtered) {
      mean_and_deviation(amplitude, result.amplitude[i], result.sd_amplitude[i]);
      mean_and_deviation(phase, result.phase[i], result.sd_phase[i]);
    }
    result.n_points = i + 1;
  }
  return result;
}

void average_transforms(std::span<const std::span<const std::complex<double>>> transforms,
                        std::span<std::complex<double>> mean,
                        std::span<std::complex<double>> spread) {
  const std::size_t n = transforms.size();
  assert(n >= 2 && spread.size() >= mean.size());
  for (std::size_t j = 0; j < mean.size(); ++j) {
    std::complex<double> sum = 0.0, sum_of_squares = 0.0;
    for (const auto& transform : transforms) {
      const std::complex<double> z = transform[j];
      sum += z;
      sum_of_squares += z * z;
    }
    mean[j] = sum / double(n);
    // Squares are taken without conjugation. Example: z = i and -i give a sum of squares of -2 and
    // a mean of 0, so the variance is -2 and the spread is i√2.
    std::complex<double> variance = (sum_of_squares - double(n) * mean[j] * mean[j]) / double(n - 1);
    // The principal root of a negative real is +i sqrt(-x), also when the
    // imaginary part came out as -0.
    if (variance.imag() == 0.0) variance.imag(0.0);
    spread[j] = std::sqrt(variance);
  }
}

}  // namespace reduction
