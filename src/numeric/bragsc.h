// Rescaling of an energy axis by Bragg's law.
#pragma once
#include <span>

namespace numeric {

// Moves every energy e (eV) of the axis by the change of monochromator
// angle that moves the reference energy e0 to e0 + shift, for lattice
// spacing d (Å), then subtracts `offset`: e0 itself goes to
// e0 + shift - offset. e and eout may be the same array. A reference energy
// below hc/2d is fatal (an error box, then the program ends); a point or a
// shifted reference with no Bragg angle is only moved by -offset.
// b = hc / 2d (eV), the lowest energy with a Bragg angle for lattice
// spacing d (Å), as BRAGSC computes it.
float bragg_lowest_energy(float d);

void BRAGSC(std::span<const float> e, float shift, float offset, float e0, float d,
            std::span<float> eout);

}  // namespace numeric
