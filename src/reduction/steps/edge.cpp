/*
 * Finds the edge as the knot of steepest slope in a window, and moves the edge state to a typed
 * energy. The move is checked against the Bragg limit from numeric::bragg_lowest_energy.
 * lowest_edge_energy starts from a closed-form estimate and then steps one float at a time to the
 * exact smallest accepted energy.
 */
#include "reduction/steps/edge.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "numeric/bragsc.h"

namespace reduction {

EdgeSearch edge_search(const KnotSlopes& spline, int first_knot, int last_knot) {
  EdgeSearch found;
  const int n_knots = static_cast<int>(spline.slopes.size());
  if (n_knots == 0) return found;
  const int first = std::clamp(first_knot, 1, n_knots);
  // last_knot - 1 makes the window end exclusive, and last is never below first, so at least one
  // knot is checked. For example, first_knot 1 and last_knot 10 with 20 knots search knots 1 to 9.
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

bool rescale_has_angles(const EdgeState& moved, float d_spacing) {
  const float b = numeric::bragg_lowest_energy(d_spacing);
  return moved.e0 >= b && moved.e0 + moved.shift >= b;
}

float lowest_edge_energy(const EdgeState& state, float d_spacing) {
  const float b = numeric::bragg_lowest_energy(d_spacing);
  // V >= b and V + shift + (V - e0) >= b; then the float next to it.
  float typed = std::max(b, (b + state.e0 - state.shift) / 2.0f);
  // The estimate may be off by float rounding. The first loop climbs until the value is accepted,
  // and the second descends while the next float down is still accepted.
  const auto has_angles = [&](float v) { return rescale_has_angles(rescale_edge(state, v), d_spacing); };
  while (!has_angles(typed)) typed = std::nextafter(typed, std::numeric_limits<float>::max());
  while (has_angles(std::nextafter(typed, 0.0f))) typed = std::nextafter(typed, 0.0f);
  return typed;
}

void rescaled_axis(std::span<const float> stored, float d_spacing, float e0, float shift,
                   std::span<float> x) {
  numeric::BRAGSC(stored, shift, 0.0f, e0, d_spacing, x);
}

}  // namespace reduction
