// The one-line description of the fit at hand, for the parameter table,
// the fit report and the log.
#pragma once
#include <string>

#include "fit/model/fitmod.h"

namespace fit {

// "k-space fit CUFOIL.CHI    k3 k: 3.00-14.50 FT: p+a corrected by CU  r:
// 1.20-3.25" (one line): the fit space, the data file, the k-weight, the
// k-range, the correction of the transforms and the R-range of `model`.
// A model without a data file gives the skeleton of that line, its
// labels only. No trailing blanks.
std::string fit_line(const Fitmod& model);

// The range values of the fit line: KMIN, KMAX, RMIN and RMAX.
enum class FitLineRange { kmin, kmax, rmin, rmax };

// Whether the fit line writes `value` as the number of `range`: finite and
// inside its fixed-point field (F4.2; F5.2 for KMAX), not as asterisks.
bool fit_line_holds(FitLineRange range, double value);

// Why the range field of `range` ("k from", "k to", "R from", "R to")
// refuses `value`: "R to must be at most 9.99 \xC5." past the largest
// number its field writes, "... at least -0.99 ..." past the smallest; ""
// when the fit line writes it.
std::string fit_line_refusal(FitLineRange range, double value);

// Writes fit_line(FITMOD) to output channel `channel` (6 the console).
void FITLIN(int channel);

}  // namespace fit
