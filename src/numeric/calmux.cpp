/*
 * Forms per-point absorption from two signal arrays, and separately evaluates a pre-edge curve and
 * subtracts it from mu. Both routines work element by element and write only their output spans.
 */
#include "numeric/calmux.h"

#include <cassert>
#include <cmath>

namespace numeric {

void CALMUX(std::span<const float> s1, std::span<const float> s2, int mode, std::span<float> mu) {
  const std::size_t n = mu.size();
  assert(s1.size() >= n && s2.size() >= n);
  for (std::size_t i = 0; i < n; ++i) {
    // An unknown mode returns on the first point, so mu stays untouched; the length of mu sets the
    // point count.
    switch (mode) {
      case 1: mu[i] = std::log(s1[i] / s2[i]); break;
      case 2:
      case 3: mu[i] = s2[i] / s1[i]; break;
      case 4: mu[i] = s1[i]; break;
      default: return;
    }
  }
}

void PRESUB(std::span<const float> e, std::span<const float> mu, int kind, float c, float d,
            std::span<float> diff, std::span<float> curve) {
  // kind is checked before the loop, so an unknown kind writes nothing.
  if (kind != 1 && kind != 2) return;
  const std::size_t n = e.size();
  assert(mu.size() >= n && diff.size() >= n && curve.size() >= n);
  for (std::size_t i = 0; i < n; ++i) {
    const float x = kind == 1 ? 1.0f / e[i] : e[i];
    const float value = x * (c + d * x);
    curve[i] = value;
    diff[i] = mu[i] - value;
  }
}

}  // namespace numeric
