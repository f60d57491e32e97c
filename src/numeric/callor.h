// Line shapes of the XANES model: a Lorentzian peak and an arctangent step.
#pragma once
#include <span>

namespace numeric {

// Lorentzian y(i) = h / (w (x(i) - x0)^2 + 1): height h at x0, half height
// where w (x - x0)^2 = 1. Fills y(i) for every x(i) (y at least as long as
// x); an empty x leaves y untouched. Returns 0.
int CALLOR(std::span<const float> x, std::span<float> y, float x0, float w, float h);

// Arctangent step y(i) = lo + (hi - lo) (atan(s (x(i) - x0))/pi + 1/2):
// lo far below x0, hi far above, their mean at x0, s the steepness. Fills
// y(i) for every x(i); an empty x leaves y untouched. Returns 0.
int CALATN(std::span<const float> x, std::span<float> y, float lo, float hi, float x0, float s);

}  // namespace numeric
