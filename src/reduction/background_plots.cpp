/*
 * Draws the three pictures of the Background step and gives their starting windows. BGPLOT clears
 * the chosen picture, then draws according to the plot's kind. Kind 1 draws the measured MuX
 * against energy with the background, whose k values are turned back into energies. Kind 2 draws
 * the k-weighted chi with both background derivatives scaled to it. Any other kind draws what
 * FTBCK fills. Each curve sits in its own column of kColumn floats, the layout PLCURV reads.
 */
#include "reduction/background_plots.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "kit/graphics.h"
#include "plot/plcurv.h"
#include "reduction/background.h"

namespace reduction {
namespace {

constexpr std::size_t kColumn = plot::kCurveColumn;

// Maximum minus minimum of a curve.
float span_of(std::span<const float> values) {
  // An empty curve has span 0, so its scale factor below falls back to 1.
  if (values.empty()) return 0.0f;
  const auto [low, high] = std::minmax_element(values.begin(), values.end());
  return *high - *low;
}

}  // namespace

BackgroundPlotState default_background_plots(float evkmin) {
  BackgroundPlotState state;
  // The first window starts 5 below evkmin and ends 200 above it, so the edge region is in view.
  state.plot[0] = {1, evkmin - 5.0f, evkmin + 200.0f, 0};
  state.plot[1] = {2, 1.0f, 25.0f, 1};
  state.plot[2] = {3, 0.0f, 5.0f, 1};
  return state;
}

void BGPLOT(int picture, const BackgroundPlot& p, const BackgroundPlotState& state,
            const BackgroundCurves& curves) {
  kit::IGrSelect(kit::kTargetPicture, picture);
  kit::IGrAreaClear();
  const std::size_t n = curves.k.size();
  // Three curves side by side: curve c occupies elements c*kColumn onward in both buffers. Every
  // curve is taken to fit within kColumn points.
  std::vector<float> x(3 * kColumn), y(3 * kColumn);
  if (p.kind == 1) {
    // The measured curve has as many points as `x`, while the background curve has one point per k
    // value.
    const int points[2] = {static_cast<int>(curves.x.size()), static_cast<int>(n)};
    std::copy(curves.x.begin(), curves.x.end(), x.begin());
    std::copy(curves.yn.begin(), curves.yn.end(), y.begin());
    for (std::size_t i = 0; i < n; ++i) {
      x[kColumn + i] = energy_of_k(curves.k[i]);
      y[kColumn + i] = curves.bg[i];
    }
    const int flags[2] = {1, 1};
    plot::PLCURV(x, y, 2, points, flags, "", "Energy (eV)", "MuX", p.start, p.end);
  } else if (p.kind == 2) {
    // With no k points, front() and back() below would have nothing to read.
    if (n == 0) return;
    // The window is clipped to the k range present. For example, a 1..25 window with k from 2.5 to
    // 14 draws 2.5..14.
    const float start = std::max(p.start, curves.k.front()), end = std::min(p.end, curves.k.back());
    std::vector<float> weighted(n);
    for (std::size_t i = 0; i < n; ++i)
      weighted[i] = std::pow(curves.k[i], static_cast<float>(p.weight)) * curves.chi[i];
    // The derivatives scaled to the span of the weighted chi.
    const float chi_span = span_of(weighted);
    const float span1 = span_of(curves.bg1), span2 = span_of(curves.bg2);
    // A flat derivative keeps factor 1 and so avoids division by zero. Otherwise, for example, a
    // chi span of 0.4 and a bg1 span of 2 give f1 = 0.2, so both curves fill the same height.
    const float f1 = span1 == 0.0f ? 1.0f : chi_span / span1;
    const float f2 = span2 == 0.0f ? 1.0f : chi_span / span2;
    for (std::size_t c = 0; c < 3; ++c) std::copy(curves.k.begin(), curves.k.end(), x.begin() + c * kColumn);
    for (std::size_t i = 0; i < n; ++i) {
      y[i] = weighted[i];
      y[kColumn + i] = f1 * curves.bg1[i];
      y[2 * kColumn + i] = f2 * curves.bg2[i];
    }
    const int points[3] = {static_cast<int>(n), static_cast<int>(n), static_cast<int>(n)};
    const int flags[3] = {1, 1, 1};
    plot::PLCURV(x, y, 3, points, flags, "", "k (1/\xC5)", "Chi", start, end);
  } else {
    // The number of points drawn is whatever FTBCK returns.
    const int points = FTBCK(state, p.weight, curves.k, curves.chi, x, y);
    plot::PLCUR1(x, y, points, "", "R (\xC5)", "FT", p.start, p.end);
  }
}

int FTBCK(const BackgroundPlotState& state, int weight, std::span<const float> k, std::span<const float> chi,
          std::span<float> r_out, std::span<float> ft_out) {
  (void)state, (void)weight, (void)k, (void)chi, (void)r_out, (void)ft_out;
  return 0;
}

bool choose_background_reference(std::string& name) {
  (void)name;
  return false;
}

}  // namespace reduction
