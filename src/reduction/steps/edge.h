// Edge position: the energy of steepest rise of MuX minus pre-edge, and
// the rescale of the energy axis to a new edge energy.
#pragma once
#include <span>

#include "reduction/steps/preedge.h"

namespace reduction {

// The edge search over a window of the knot list: the knot of largest
// slope (the first of equal slopes) among the knots at 1-based positions
// first_knot .. last_knot - 1, never beyond the last knot. The window is
// given as point numbers, as the edge menu keeps it (1..N at first).
struct EdgeSearch {
  float e0 = 0.0f;
  int knot = 0;  // 1-based position of that knot in the list
};
EdgeSearch edge_search(const KnotSlopes& spline, int first_knot, int last_knot);

// The values kept by the edge step: the edge energy E0, the energy-axis
// shift of all rescales of this run and the inflection point found by the
// last search (eV).
struct EdgeState {
  float e0 = 0.0f;
  float shift = 0.0f;
  float inflection = 0.0f;
};

// A new edge energy typed by the user: the shift grows by the difference
// to the present E0, so that several rescales in one run add up, and the
// inflection point moves with the axis.
EdgeState rescale_edge(const EdgeState& state, float new_e0);

// Whether the rescale to `moved` (from rescale_edge) has Bragg angles for
// d-spacing d (Å): the edge energy and the edge energy plus the shift
// both at or above hc/2d. lowest_edge_energy is the smallest edge energy
// typed on `state` that has them.
bool rescale_has_angles(const EdgeState& moved, float d_spacing);
float lowest_edge_energy(const EdgeState& state, float d_spacing);

// The energy axis rescaled from the stored energies by Bragg's law for
// d-spacing d (Å): the angle change that moves reference energy e0 to
// e0 + shift moves every point. e0 must lie above hc/2d (the command
// checks d; below it the program ends).
void rescaled_axis(std::span<const float> stored, float d_spacing, float e0, float shift,
                   std::span<float> x);

}  // namespace reduction
