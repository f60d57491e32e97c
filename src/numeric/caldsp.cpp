#include "numeric/caldsp.h"

#include <cmath>

#include "numeric/report.h"

namespace numeric {

float CALDSP(int crystal, int reflection) {
  // Cubic lattice constants (Å): Si, Ge, InSb.
  constexpr float kLatticeConstant[] = {5.43f, 5.658f, 6.478f};
  if (crystal < 1 || crystal > 3) {
    numbered_error_box("CALDSP", crystal);
    return 0.0f;
  }
  const int h = reflection / 100;
  const int k = (reflection - 100 * h) / 10;
  const int l = reflection - 100 * h - 10 * k;
  const int sum_of_squares = h * h + k * k + l * l;
  if (sum_of_squares == 0) {
    numbered_error_box("CALDSP", reflection);
    return 0.0f;
  }
  // Cubic crystal: d = a / sqrt(h^2 + k^2 + l^2).
  return kLatticeConstant[crystal - 1] / std::sqrt(static_cast<float>(sum_of_squares));
}

}  // namespace numeric
