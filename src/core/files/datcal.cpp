/*
 * Unpacks a measurement's header slots into a numeric::ReductionHeader and passes the arrays to
 * numeric::DATCAL, which fills xout and yout for the requested x and y kinds. One overload takes
 * the 64 integer and 96 real slots as fixed-size spans, so any copy of a header can be used. The
 * other reads them from EQINI and forwards to the first.
 */
#include "core/files/datcal.h"

#include <algorithm>

#include "core/blocks/eqini.h"
#include "numeric/datcal.h"

namespace core {

void DATCAL(std::span<const float> e, std::span<const float> s1, std::span<const float> s2,
            std::span<const std::int32_t, 64> ipar, std::span<const float, 96> rpar, int xkind,
            int ykind, std::span<float> xout, std::span<float> yout) {
  numeric::ReductionHeader header;
  header.experiment_kind = ipar[ipar::kExperiment];
  header.monitor_mode = ipar[ipar::kMonitor];
  header.reduction_step = ipar[ipar::kStep];
  header.pre_edge_kind = ipar[ipar::kPreEdgeKind];
  header.d_spacing = rpar[rpar::kDSpacing];
  header.monitor_edge = rpar[rpar::kMonitorEdge];
  header.calibration_shift = rpar[rpar::kCalibrationShift];
  header.pre_edge_c = rpar[rpar::kPreEdgeC];
  header.pre_edge_d = rpar[rpar::kPreEdgeD];
  header.edge_energy = rpar[rpar::kEdgeEnergy];
  header.edge_shift = rpar[rpar::kEdgeShift];
  header.edge_jump = rpar[rpar::kEdgeJump];
  // A negative or oversized correction count is clamped to 0..kMaxCorrections, so neither subspan
  // runs past its slots; the point numbers follow the count in IPAR, and the values start at
  // kFirstCorrection in RPAR.
  const std::size_t corrections = static_cast<std::size_t>(std::clamp<std::int32_t>(
      ipar[ipar::kCorrectionCount], 0, static_cast<std::int32_t>(ipar::kMaxCorrections)));
  header.correction_points = ipar.subspan(ipar::kCorrectionCount + 1, corrections);
  header.correction_values = rpar.subspan(rpar::kFirstCorrection, corrections);
  // A damaged point count reaches no further than the arrays.
  const std::size_t n = std::min<std::size_t>(
      static_cast<std::size_t>(std::max<std::int32_t>(ipar[ipar::kPoints], 0)),
      std::min({e.size(), s1.size(), s2.size(), xout.size(), yout.size()}));
  // Only the first n elements of xout and yout are handed on, so elements beyond n are left as
  // they were.
  numeric::DATCAL(e, s1, s2, header, xkind, ykind, xout.first(n), yout.first(n));
}

void DATCAL(std::span<const float> e, std::span<const float> s1, std::span<const float> s2,
            int xkind, int ykind, std::span<float> xout, std::span<float> yout) {
  DATCAL(e, s1, s2, std::span<const std::int32_t, 64>(EQINI.IPAR),
         std::span<const float, 96>(EQINI.RPAR), xkind, ykind, xout, yout);
}

}  // namespace core
