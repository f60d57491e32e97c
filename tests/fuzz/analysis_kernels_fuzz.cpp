// The analysis kernels on spectra as files give them: the XANES
// background taken from a second measurement, and the principal
// component analysis's windows, data matrix and statistics.
//
// Inputs are float32 numbers (harness.h, float_values) with parameter
// bytes at their end; each kernel runs after the checks its command makes.
#include <algorithm>
#include <bit>
#include <span>
#include <vector>

#include "core/blocks/capacity.h"
#include "fit/analysis/pca.h"
#include "fit/analysis/xanes.h"
#include "harness.h"
#include "numeric/csakm.h"

namespace {

constexpr std::size_t kColumn = core::kMaxPoints;

float float_at(const fuzz::Split& split, std::size_t offset) {
  return std::bit_cast<float>(split.int32_at(offset));
}

}  // namespace

// Input: (E, MuX) pairs dealt into the measurement and the background
// measurement, then 12 parameter bytes: the start and end of the
// background range and the shift of the background (float32).
VORN_FUZZ_ENTRY(xanes_stretch) {
  const fuzz::Split split = fuzz::split_parameters(input, 12);
  const std::vector<fuzz::Curve> curves = fuzz::curves_of(fuzz::float_values(split.file, 4 * kColumn), 2);
  const fuzz::Curve &data = curves[0], &other = curves[1];
  const float start = float_at(split, 0), end = float_at(split, 4), shift = float_at(split, 8);
  if (data.x.empty()) return;
  fuzz::run_kernel([&] {
    std::vector<float> breaks(other.x.size()), coef(4 * other.x.size());
    numeric::CSAKM(other.x, other.y, breaks, coef);
    std::vector<float> background(data.x.size(), 0.0f);
    // A one-point background gives nothing; "Data from File" refuses it.
    fit::file_background_stretch(data.x, start, end, shift, {breaks, coef}, background);
    if (other.x.size() < 2) return;
    fit::residual_sum(data.x, data.y, background, start, end);
    if (data.x.size() >= 2) {
      float area = 0.0f, error = 0.0f;
      int status = 0;
      fit::XANGRD(data.x, data.y, start, end, area, error, status);
    }
  });
}

// Input: (x, y) pairs dealt into 1 + byte % 10 spectra, then 12 parameter
// bytes: the start and end of the analysis range (float32), the spectra
// count and whether they go on a common grid (byte % 2).
VORN_FUZZ_ENTRY(pca) {
  const fuzz::Split split = fuzz::split_parameters(input, 12);
  const std::vector<fuzz::Curve> curves =
      fuzz::curves_of(fuzz::float_values(split.file, 2 * kColumn), 1 + split.parameters[8] % 10);
  const double start = float_at(split, 0), end = float_at(split, 4);
  const bool on_grid = split.parameters[9] % 2 != 0;
  fuzz::run_kernel([&] {
    const std::size_t count = curves.size();
    std::vector<std::vector<double>> x(count), y(count), breaks(count), coef(count);
    std::vector<fit::PcaSpectrum> spectra;
    std::vector<fit::PcaWindow> windows;
    bool too_short = false;
    for (std::size_t i = 0; i < count; ++i) {
      x[i].assign(curves[i].x.begin(), curves[i].x.end());
      y[i].assign(curves[i].y.begin(), curves[i].y.end());
      windows.push_back(fit::pca_window(x[i], start, end));
      const fit::PcaWindow& w = windows.back();
      fuzz::expect(x[i].empty() ? w.last < w.first
                                : w.first >= 0 && w.last >= 0 &&
                                      static_cast<std::size_t>(std::max(w.first, w.last)) < x[i].size(),
                   "PCA window outside the spectrum");
      too_short = too_short || x[i].size() < 2;
    }
    // As Principal Components: every spectrum has two points at least.
    if (too_short) return;
    for (std::size_t i = 0; i < count; ++i) {
      breaks[i].resize(x[i].size());
      coef[i].resize(4 * x[i].size());
      numeric::DCSAKM(x[i], y[i], breaks[i], coef[i]);
      spectra.push_back({x[i], y[i], breaks[i], coef[i]});
    }
    const int np = fit::pca_point_count(windows);
    if (np < static_cast<int>(count)) return;  // "Error in data selection"
    const std::vector<double> d = fit::pca_matrix(spectra, windows, np, on_grid, start, end);
    if (d.empty()) return;
    fuzz::expect(d.size() == static_cast<std::size_t>(np) * count, "PCA matrix of the wrong size");
    const fit::PcaResult result = fit::pca_statistics(d, np, static_cast<int>(count));
    fuzz::expect(result.eigenvalues.size() <= count, "more eigenvalues than spectra");
  });
}
