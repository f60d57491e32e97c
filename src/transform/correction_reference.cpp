// The reference of a correction and its range check.
#include "transform/correction_reference.h"

#include "core/console/msglin.h"
#include "core/console/rngchk.h"
#include "numeric/csakm.h"
#include "numeric/numfmt.h"
#include "transform/ftopts.h"

namespace transform {

// The columns are sized to kGridPoints for Rdref and then cut to its `n` points, with a negative
// `n` treated as 0. Breaks get one entry per point and coefficients four, as DCSAKM needs for the
// amplitude and phase splines over k.
void CorrectionReference::load(const std::string& name) {
  const std::size_t capacity = kGridPoints;
  for (auto* column : {&k, &chi, &amplitude, &phase}) column->assign(capacity, 0.0);
  core::Rdref(numeric::without_trailing_blanks(name), header,
              core::ReferenceArrays<double>{k, chi, amplitude, phase}, n);
  const std::size_t points = static_cast<std::size_t>(std::max(0, n));
  for (auto* column : {&k, &chi, &amplitude, &phase}) column->resize(points);
  amplitude_breaks.assign(points, 0.0), phase_breaks.assign(points, 0.0);
  amplitude_coef.assign(4 * points, 0.0), phase_coef.assign(4 * points, 0.0);
  numeric::DCSAKM(k, amplitude, amplitude_breaks, amplitude_coef);
  numeric::DCSAKM(k, phase, phase_breaks, phase_coef);
}

ReferenceSplines CorrectionReference::splines() const {
  return {amplitude_breaks, amplitude_coef, phase_breaks, phase_coef};
}

bool check_correction_reference(double kmin, double kmax, std::int32_t& weight, std::int32_t& kind,
                                std::string& reference_name, CorrectionReference& reference) {
  // The loop repeats until the reliability range covers [kmin, kmax] or the user escapes. FTOPTS
  // may change the kind, the weight or the name, and choosing no correction ends the loop with
  // true without a further load.
  while (kind != kNoCorrection) {
    reference.load(reference_name);
    if (core::RNGCHK(kmin, kmax, reference.header.k_min_reliable, reference.header.k_max_reliable,
                     "Kmin  ", "Kmax  ", "RELmin", "RELmax"))
      return true;
    // A pause lets the range message be read before the options dialogue.
    core::PRSRET(1);
    int status = 0;
    FTOPTS(weight, kind, reference_name, status);
    if (status == 1) return false;
  }
  return true;
}

}  // namespace transform
