#include "numeric/pijump.h"

#include <algorithm>
#include <cmath>

namespace numeric {

double PIJUMP(double phi, double previous) {
  const double pi = 4.0 * std::atan(1.0);
  const double two_pi = 2.0 * pi;
  const double difference = phi - previous;
  const double turns = std::trunc((pi + std::fabs(difference)) / two_pi);
  const double candidates[] = {difference, difference - two_pi * turns,
                               difference + two_pi * turns};
  const double smallest = std::min({std::fabs(candidates[0]), std::fabs(candidates[1]),
                                    std::fabs(candidates[2])});
  // Of candidates (nearly) as small as the smallest, the last one wins.
  constexpr double kTolerance = 0.01f;  // single precision, as in the phase steps
  double chosen = difference;
  for (double candidate : candidates)
    if (std::fabs(candidate) - smallest <= kTolerance) chosen = candidate;
  return previous + chosen;
}

}  // namespace numeric
