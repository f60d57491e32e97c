// The wave-number correction for an edge shift.
#include "transform/dk_cor.h"

#include <cmath>

#include "core/console/msglin.h"
#include "numeric/numfmt.h"

namespace transform {

ShiftedK shifted_k(double k, double de) {
  ShiftedK result;
  // Example: k = 2 and dE = −10 give 4 − 2.6247 = 1.3753, so k' ≈ 1.1727; with dE = −20 the
  // radicand is −1.2494, which is invalid, and the value is 0.
  result.radicand = k * k + kEnergyToK2 * de;
  result.valid = result.radicand >= 0.0;
  result.value = result.valid ? std::sqrt(result.radicand) : 0.0;
  return result;
}

double DK_COR(double k, double de) {
  const ShiftedK shifted = shifted_k(k, de);
  if (!shifted.valid) {
    core::MSGLIN("*** ERROR from DK_COR");
    core::MSGLIN("    Value to take square root from is: " + numeric::format_F(shifted.radicand, 7, 3));
    core::MSGLIN("    Return value is set to 0!");
    // After the pause the invalid result's value, 0, is returned.
    core::PRSRET(0);
  }
  return shifted.value;
}

}  // namespace transform
