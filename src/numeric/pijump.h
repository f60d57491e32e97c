// Branch of a phase next to the phase of the previous point.
#pragma once

namespace numeric {

// `phi` (rad) moved by the whole multiple of 2 pi that brings it nearest
// to `previous`; a phase less than pi away is returned unchanged.
double PIJUMP(double phi, double previous);

}  // namespace numeric
