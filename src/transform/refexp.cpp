// A reference from a measured standard.
#include "transform/refexp.h"

#include <cassert>

namespace transform {

ExperimentalReference experimental_reference(std::span<const double> k, std::span<const double> amplitude,
                                             std::span<const double> phase, double n, double r) {
  // Only k.size() points are produced, so any extra amplitude or phase values are ignored; the
  // assert disappears when NDEBUG is defined.
  assert(n > 0 && amplitude.size() >= k.size() && phase.size() >= k.size());
  ExperimentalReference out;
  for (std::size_t i = 0; i < k.size(); ++i) {
    // For k = 5, A = 0.2, R = 2 and N = 4, the amplitude is 5*0.2*4/4 = 1.0 and the next line
    // lowers the phase by 20.
    out.amplitude.push_back(k[i] * amplitude[i] * r * r * (1 / n));
    out.phase.push_back(phase[i] - 2 * k[i] * r);
  }
  return out;
}

}  // namespace transform
