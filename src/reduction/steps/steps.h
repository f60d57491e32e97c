// reduction/steps: the steps from a measurement to chi(k): pre-edge, edge,
// deglitch and repair, background, normalisation and the final chi.
//
// The commands of the reduction to chi(k) and the plots they share.
#pragma once
#include <span>
#include <string>

namespace reduction {

// The menu commands, each on the .INI named by INIFNM.
void PreEdge();  // pre-edge subtraction, step 1
void EDGPOS();   // edge position, step 2
void BCKGND();   // background removal in dialog 201, step 3
void NORMLZ();   // normalisation, step 4
void FINCHI();   // the final chi(k) as a .CHI file

// The plot of the pre-edge situation: MuX (column 1 of y) and the pre-edge
// curve (column 2, 4096 values later) against energy x, the interval lines
// and the added point. Mode 0 only shows it; modes 1, 2 and 3 then wait for
// one left click and return it in pick_x, pick_y (new start, new end, new
// added point).
void PREPLO(const std::string& raw_name, std::span<const float> x, std::span<const float> y, int n,
            float end_energy, float end_mux, float start_energy, float start_mux, bool added,
            float added_energy, float added_mux, int mode, float& pick_x, float& pick_y);

}  // namespace reduction
