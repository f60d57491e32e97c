// Warnings for a requested range that reaches outside the data.
#pragma once
#include <string>

namespace core {

// True when `lo`..`hi` lies inside the data range `dmin`..`dmax` (equal
// values are inside). Otherwise one console line per offending end, e.g.
// "KMIN (1.5000) less than K(1) (2.0000) !!!", with the names of lo, hi,
// dmin and dmax.
bool RNGCHK(double lo, double hi, double dmin, double dmax, const std::string& lo_name,
            const std::string& hi_name, const std::string& min_name, const std::string& max_name);

}  // namespace core
