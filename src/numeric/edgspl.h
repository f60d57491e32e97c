// Edge energy of an absorption spectrum from the slope of a spline.
#pragma once
#include <span>

namespace numeric {

// The abscissa of largest slope (signed; of equal slopes the first) of the
// interpolating cubic spline through (x, y), taken at the knots x(1),
// x(3), x(4), ..., x(n-2), x(n): every point but the second and the
// next-to-last. A failed fit (reported by SC2FIT) or fewer than four
// points give x(1) (0 without points).
float EDGSPL(std::span<const float> x, std::span<const float> y);

}  // namespace numeric
