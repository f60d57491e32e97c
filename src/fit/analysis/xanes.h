// XANES edge modelled by hand: an atomic background (arctangent step or a
// second measurement) plus one Lorentzian, the residual sums and the area
// of the feature.
#pragma once
#include <span>

namespace fit {

// Spline of a background measurement (CSAKM breakpoints and coefficients).
struct BackgroundSpline {
  std::span<const float> breaks, coef;
};

// B(j) from the background measurement's spline at x(j) + shift for the
// points around [start, end]: from the point before the window of IDXRNG
// to the point after it (within the data), where x(j) + shift lies inside
// the background measurement. Other points keep their values.
void file_background_stretch(std::span<const float> x, float start, float end, float shift,
                             const BackgroundSpline& spline, std::span<float> background);

// Σ (y(i) − m(i))² over the window of IDXRNG(x, start, end), accumulated in
// double; 0 when the window is empty.
double residual_sum(std::span<const float> x, std::span<const float> y, std::span<const float> model, float start,
                    float end);

// Area of the Lorentzian H/(W(x − X0)² + 1) over all x: π·H/√W (π in
// single precision, as the field shows it).
float lorentzian_area(float height, float width);

// Area under y(x) between e1 and e2 by the trapezoid rule over the data
// points strictly between them and the spline values at e1 and e2;
// error and status are 0. x ascending, at least two points.
void XANGRD(std::span<const float> x, std::span<const float> y, float e1, float e2, float& area, float& error,
            int& status);

}  // namespace fit
