// Absorption MuX from the detector signals, and the pre-edge curve.
#pragma once
#include <span>

namespace numeric {

// MuX of every point from the two signals: mode 1 (transmission)
// ln(s1 / s2), modes 2 and 3 (fluorescence) s2 / s1, mode 4 (MuX given)
// s1. Any other mode leaves mu unchanged. mu may be s1 or s2 itself.
void CALMUX(std::span<const float> s1, std::span<const float> s2, int mode, std::span<float> mu);

// The pre-edge curve x (c + d x) at every energy e (eV), with x = 1/e for
// kind 1 (modified Victoreen) and x = e for kind 2 (second-order
// polynomial), into `curve`, and mu minus it into `diff`. Any other kind
// leaves both unchanged.
void PRESUB(std::span<const float> e, std::span<const float> mu, int kind, float c, float d,
            std::span<float> diff, std::span<float> curve);

}  // namespace numeric
