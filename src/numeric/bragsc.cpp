#include "numeric/bragsc.h"

#include <cassert>
#include <cmath>

#include "numeric/report.h"

namespace numeric {
namespace {

constexpr float kHc = 12398.501f;  // h c in eV Å, as stored in single precision

// Bragg angle (rad) of energy e when sin(theta) = b / e; NaN if none.
double bragg_angle(float b, float e) {
  const float sine = b / e;  // kept in single precision
  return std::asin(double(sine));
}

}  // namespace

float bragg_lowest_energy(float d) { return kHc / (2.0f * d); }

void BRAGSC(std::span<const float> e, float shift, float offset, float e0, float d,
            std::span<float> eout) {
  assert(eout.size() >= e.size());
  // E = hc / (2 d sin(theta)): b = hc / 2d is the energy at theta = 90 deg.
  const float b = bragg_lowest_energy(d);
  if (e0 < b) {
    reporter().vorn_error_box("Lattice spacing for monochromator too small");
    fatal_exit("");
  }
  double angle_change = bragg_angle(b, e0 + shift) - bragg_angle(b, e0);
  if (!std::isfinite(angle_change)) angle_change = 0.0;
  for (std::size_t i = 0; i < e.size(); ++i) {
    const float energy = e[i];
    const double angle = bragg_angle(b, energy);
    if (!std::isfinite(angle)) {
      eout[i] = energy - offset;
      continue;
    }
    const float sine = static_cast<float>(std::sin(angle + angle_change));
    eout[i] = static_cast<float>(b / sine - offset);
  }
}

}  // namespace numeric
