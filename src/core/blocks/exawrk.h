// Pool of double-precision work arrays for k-space and R-space data.
#pragma once
#include <cstdint>

#include "core/blocks/capacity.h"

namespace core {

// Scratch: each command names the arrays it uses and fills them before it
// reads them. NPTFIT keeps the k-weight read from the header of a
// transform (.FT) file, for fits that compare transforms.
struct Exawrk {
  double WRK[kExawrkArrays][kMaxPoints] = {};
  std::int32_t NPTFIT = 0;
};

extern Exawrk EXAWRK;

}  // namespace core
