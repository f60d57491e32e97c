// Lattice-plane spacing of a monochromator crystal.
#pragma once

namespace numeric {

// d (Å) of the reflection whose Miller indices are the digits of
// `reflection` (111, 220, 311, ...) for crystal 1 silicon, 2 germanium or
// 3 indium antimonide. Another crystal number, or a reflection whose
// digits are all 0, gives an error box with that number and 0.
float CALDSP(int crystal, int reflection);

}  // namespace numeric
