#include "numeric/datcal.h"

#include <algorithm>
#include <cassert>
#include <vector>

#include "numeric/bragsc.h"
#include "numeric/calmux.h"
#include "numeric/report.h"

namespace numeric {

void DATCAL(std::span<const float> e, std::span<const float> s1, std::span<const float> s2,
            const ReductionHeader& header, int xkind, int ykind, std::span<float> xout,
            std::span<float> yout) {
  const std::size_t n = xout.size();
  assert(e.size() >= n && s1.size() >= n && s2.size() >= n && yout.size() >= n);
  assert(header.correction_values.size() >= header.correction_points.size());
  const int step = header.reduction_step;

  if (xkind >= 3 && step < 2)
    reporter().error_box("DATCAL", "Not enough information to calculate E - E0");
  else if (ykind >= 4 && (step < 4 || header.edge_jump == 0.0f))
    reporter().error_box("DATCAL", "Not enough information to calculate normalized MuX.");
  else if (ykind >= 2 && step < 1)
    reporter().error_box("DATCAL", "Not enough information to calculate PreEdge.");

  const std::span<const float> energy = e.first(n);
  const bool monitor = header.monitor_mode != 4;
  // The calibrated energy: the stored one rescaled by the monitor
  // calibration that moved the monitor's edge by the calibration shift.
  std::vector<float> calibrated(energy.begin(), energy.end());
  if (monitor)
    BRAGSC(energy, header.calibration_shift, 0.0f, header.monitor_edge, header.d_spacing,
           calibrated);
  // E - E0 on the axis rescaled for the edge step's shift as well.
  std::vector<float> relative(n, 0.0f);
  if (step >= 2) {
    if (monitor)
      BRAGSC(energy, header.calibration_shift + header.edge_shift, header.edge_energy,
             header.monitor_edge, header.d_spacing, relative);
    else
      BRAGSC(energy, header.edge_shift, header.edge_energy, header.edge_energy, header.d_spacing,
             relative);
  }
  // A kind of experiment CALMUX does not know gives MuX 0, never what the
  // caller's array held from an earlier measurement.
  const std::span<float> mux = yout.first(n);
  if (header.experiment_kind < 1 || header.experiment_kind > 4) std::fill(mux.begin(), mux.end(), 0.0f);
  CALMUX(s1.first(n), s2.first(n), header.experiment_kind, mux);
  // MuX minus the pre-edge curve, evaluated on the calibrated energy.
  std::vector<float> subtracted(mux.begin(), mux.end()), corrected(n, 0.0f);
  if (step >= 1)
    PRESUB(calibrated, mux, header.pre_edge_kind, header.pre_edge_c, header.pre_edge_d, subtracted,
           corrected);
  // The point corrections in the order stored: a positive point number
  // replaces that point, 0 or -p subtracts the value from point p+1 on.
  corrected = subtracted;
  for (std::size_t j = 0; j < header.correction_points.size(); ++j) {
    // Widened first: minus the most negative int does not fit an int.
    const std::int64_t point = header.correction_points[j];
    const float value = header.correction_values[j];
    if (point > 0) {
      if (static_cast<std::uint64_t>(point) <= n) corrected[static_cast<std::size_t>(point - 1)] = value;
    } else {
      for (std::uint64_t i = static_cast<std::uint64_t>(-point); i < n; ++i) corrected[i] -= value;
    }
  }
  // Normalised by the edge jump (its reciprocal formed first).
  std::vector<float> normalised(n, 0.0f);
  // A file normalised by its background alone has no edge jump: zeros.
  if (step >= 4 && header.edge_jump != 0.0f) {
    const float reciprocal = 1.0f / header.edge_jump;
    for (std::size_t i = 0; i < n; ++i) normalised[i] = corrected[i] * reciprocal;
  }

  const std::vector<float>* x_source = nullptr;
  switch (xkind) {
    case 1:
      if (xout.data() != e.data()) std::copy(energy.begin(), energy.end(), xout.begin());
      break;
    case 2:
      x_source = &calibrated;
      break;
    case 3:
      x_source = &relative;
      break;
  }
  if (x_source) std::copy(x_source->begin(), x_source->end(), xout.begin());
  const std::vector<float>* y_source = nullptr;
  switch (ykind) {
    case 2:
      y_source = &subtracted;
      break;
    case 3:
      y_source = &corrected;
      break;
    case 4:
      y_source = &normalised;
      break;
  }
  if (y_source) std::copy(y_source->begin(), y_source->end(), yout.begin());
}

}  // namespace numeric
