// The x and y arrays of a measurement at the reduction step it has reached.
#pragma once
#include <cstdint>
#include <span>

namespace numeric {

// What the derivation needs of a measurement's header (energies in eV).
struct ReductionHeader {
  int experiment_kind = 1;     // 1 transmission, 2 and 3 fluorescence, 4 MuX given
  int monitor_mode = 4;        // 4: no monitor
  int reduction_step = 0;      // 0 raw, 1 pre-edge, 2 edge, 3 background, 4 normalised
  int pre_edge_kind = 1;       // 1 modified Victoreen, 2 second-order polynomial
  float d_spacing = 0.0f;      // monochromator, Å
  float monitor_edge = 0.0f;   // energy the axis was calibrated from
  float calibration_shift = 0.0f;
  float pre_edge_c = 0.0f, pre_edge_d = 0.0f;
  float edge_energy = 0.0f;    // E0
  float edge_shift = 0.0f;     // shift of the edge step's rescale
  float edge_jump = 1.0f;
  // Point corrections in the order stored: a point number > 0 replaces
  // that point's value (1-based), 0 or -p subtracts the value from every
  // point after p.
  std::span<const std::int32_t> correction_points;
  std::span<const float> correction_values;
};

// From the stored energies e and the signals s1, s2 of a measurement,
// derives the x array of kind `xkind` (1 stored energy, 2 calibrated
// energy, 3 E - E0) and the y array of kind `ykind` (1 MuX, 2 MuX minus the
// pre-edge curve, 3 that with the point corrections, 4 normalised by the
// edge jump) for the points of xout. A kind the header's reduction step
// cannot give (kind 4 also with an edge jump of 0) shows an error box and
// gives zeros; the other array is still
// derived. xout may be e itself.
void DATCAL(std::span<const float> e, std::span<const float> s1, std::span<const float> s2,
            const ReductionHeader& header, int xkind, int ykind, std::span<float> xout,
            std::span<float> yout);

}  // namespace numeric
