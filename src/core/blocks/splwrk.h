// Spline work space: breakpoints and cubic coefficients of up to 10 curves.
#pragma once
#include <cstddef>
#include <span>

#include "core/blocks/capacity.h"

namespace core {

// Scratch: every user fills it before reading it (the edge search
// overwrites it). BRK[c] are the breakpoints of curve c. COEF holds the
// coefficients as (4, 4096, 10): coefficient j (0..3) of interval i of
// curve c at COEF[(c * kMaxPoints + i) * 4 + j], so that the edge search
// can also use the first 5 x 4096 values as one flat work array.
struct Splwrk {
  float BRK[kMaxCurves][kMaxPoints] = {};
  float COEF[kMaxCurves * kMaxPoints * 4] = {};
};

extern Splwrk SPLWRK;

// The 4 x 4096 coefficients of curve `curve` (0-based).
inline std::span<float, kMaxPoints * 4> splwrk_coef(std::size_t curve) {
  return std::span<float, kMaxPoints * 4>(SPLWRK.COEF + curve * kMaxPoints * 4, kMaxPoints * 4);
}

}  // namespace core
