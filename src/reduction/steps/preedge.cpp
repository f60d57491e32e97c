#include "reduction/steps/preedge.h"

#include <algorithm>
#include <cassert>

#include "numeric/dhfti.h"
#include "numeric/idxrng.h"
#include "numeric/sc2fit.h"

namespace reduction {

std::vector<float> slope_knots(std::span<const float> x) {
  const std::size_t n = x.size();
  std::vector<float> knots;
  if (n < 4) return knots;
  knots.reserve(n - 2);
  knots.push_back(x[0]);
  for (std::size_t i = 2; i + 2 < n; ++i) knots.push_back(x[i]);
  knots.push_back(x[n - 1]);
  return knots;
}

KnotSlopes knot_slopes(std::span<const float> x, std::span<const float> y) {
  KnotSlopes result;
  result.knots = slope_knots(x);
  result.values.assign(result.knots.size(), 0.0f);
  result.slopes.assign(result.knots.size(), 0.0f);
  if (result.knots.empty()) return result;
  // The fit's work array: 4096 rows as for every caller, and always room
  // for the knots.
  const int rows = std::max<int>(4096, static_cast<int>(result.knots.size()) + 4);
  float sigfac = 0.0f;
  const float unit_deviation[] = {-1.0f};
  // A spectrum's slopes are fitted twice on the same energies: for the
  // pre-edge start values on MuX, then for the edge on MuX minus the
  // pre-edge. A fit is recorded, and the next call on the same energies
  // (bit for bit) makes it again on its own ordinates, to the same bits,
  // and forgets it. A record serves once, so a batch or a benchmark that
  // repeats one spectrum still fits it afresh and then replays, as PreEdge
  // and Edge Position do.
  thread_local numeric::RecordedSplineFit record;
  if (record.records(x, unit_deviation, result.knots, rows)) {
    result.status = record.refit(y, result.values, result.slopes, sigfac);
    record.clear();
    return result;
  }
  // The work, like the record, is kept between calls (one per thread) and
  // cleared for each fit: 80 KB freed at every call would go back to the
  // system and return, spectrum after spectrum.
  thread_local std::vector<float> work;
  work.assign(static_cast<std::size_t>(rows) * 5, 0.0f);
  result.status = record.fit(x, y.first(x.size()), unit_deviation, result.knots, work, rows,
                             result.values, result.slopes, sigfac);
  return result;
}

PreEdgeStart pre_edge_start(std::span<const float> energy, std::span<const float> mux) {
  assert(energy.size() >= static_cast<std::size_t>(kMinReductionPoints) && mux.size() >= energy.size());
  PreEdgeStart start;
  const KnotSlopes spline = knot_slopes(energy, mux);
  start.spline_status = spline.status;
  start.steepest_knot = static_cast<int>(
      std::max_element(spline.slopes.begin(), spline.slopes.end()) - spline.slopes.begin() + 1);
  // The knot position is taken as a point number: the search stops a
  // point or two short of the knot itself.
  int minimum = 1;
  for (int i = 2; i <= start.steepest_knot; ++i)
    if (mux[i - 1] <= mux[minimum - 1]) minimum = i;
  start.minimum_point = minimum;
  start.kind = minimum > 5 ? kModifiedVictoreen : kSecondOrderPolynomial;
  start.start = energy[0];
  start.end = energy[std::max(6, minimum - 2) - 1];
  return start;
}

PreEdgeFit PREFIT(std::span<const float> energy, std::span<const float> mux, float start, float end,
                  bool added, float added_energy, float added_mux, int kind) {
  const std::size_t n = energy.size();
  assert(mux.size() >= n);
  PreEdgeFit fit;
  // A start picked above the end, or energies out of order, would give a
  // window that ends before it starts.
  const numeric::IndexRange window =
      n == 0 ? numeric::IndexRange{0, -1} : numeric::IDXRNG(energy, start, end);
  if (!(start <= end) || window.last < window.first) {
    fit.empty_interval = true;
    return fit;
  }
  const int m = window.last - window.first + 1 + (added ? 1 : 0);
  std::vector<double> a(static_cast<std::size_t>(m) * 2), b(static_cast<std::size_t>(std::max(m, 2)));
  int row = 0;
  auto append = [&](float e, float y) {
    const float x = kind == kModifiedVictoreen ? 1.0f / e : e;  // single precision, as stored
    a[static_cast<std::size_t>(row)] = x;
    a[static_cast<std::size_t>(m + row)] = static_cast<double>(x) * x;
    b[static_cast<std::size_t>(row)] = y;
    ++row;
  };
  for (int i = window.first; i <= window.last; ++i) append(energy[i], mux[i]);
  if (added) append(added_energy, added_mux);
  fit.rows = m;
  double rnorm[1] = {0.0}, h[2] = {0.0, 0.0};
  int pivots[2] = {0, 0};
  numeric::DHFTI(a, m, m, 2, b, std::max(m, 2), 1, 0.0, fit.krank, rnorm, h, pivots);
  fit.c = static_cast<float>(b[0]);
  fit.d = static_cast<float>(b[1]);
  fit.residual_norm = rnorm[0];
  return fit;
}

}  // namespace reduction
