#include "reduction/steps/edge.h"

#include <algorithm>

#include "numeric/bragsc.h"

namespace reduction {

EdgeSearch edge_search(const KnotSlopes& spline, int first_knot, int last_knot) {
  EdgeSearch found;
  const int n_knots = static_cast<int>(spline.slopes.size());
  if (n_knots == 0) return found;
  const int first = std::clamp(first_knot, 1, n_knots);
  const int last = std::clamp(last_knot - 1, first, n_knots);
  int best = first;
  for (int i = first + 1; i <= last; ++i)
    if (spline.slopes[i - 1] > spline.slopes[best - 1]) best = i;
  found.knot = best;
  found.e0 = spline.knots[best - 1];
  return found;
}

EdgeState rescale_edge(const EdgeState& state, float new_e0) {
  const float difference = new_e0 - state.e0;
  return {new_e0, state.shift + difference, state.inflection + difference};
}

void rescaled_axis(std::span<const float> stored, float d_spacing, float e0, float shift,
                   std::span<float> x) {
  numeric::BRAGSC(stored, shift, 0.0f, e0, d_spacing, x);
}

}  // namespace reduction
