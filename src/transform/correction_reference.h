// The reference of a phase or phase-and-amplitude correction as the
// transform commands hold it: its points, reliability range and splines.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "core/files/rdref.h"
#include "transform/ftgrid.h"

namespace transform {

// A .REF file read by Rdref with the not-a-knot splines of its amplitude
// and phase columns, ready for forward_transform / FTF and FTINV.
struct CorrectionReference {
  std::vector<double> k, chi, amplitude, phase;  // up to 4096 points
  int n = 0;
  core::ReferenceHeader header;
  std::vector<double> amplitude_breaks, amplitude_coef, phase_breaks, phase_coef;

  // Reads `name` (the current directory, then the work, then the
  // reference directory; a missing or damaged file ends the program with
  // its message) and makes the two splines.
  void load(const std::string& name);
  ReferenceSplines splines() const;
};

// The reference check of the transform commands for kinds 1 and 2: loads
// the reference and tests [kmin, kmax] against its reliability range
// (RNGCHK, labels "Kmin  ", "Kmax  ", "RELmin", "RELmax"). When the range
// does not fit: a pause, FTOPTS again and the check again with the new
// values. False when the user escaped in FTOPTS. Kind 0 reads nothing.
bool check_correction_reference(double kmin, double kmax, std::int32_t& weight, std::int32_t& kind,
                                std::string& reference_name, CorrectionReference& reference);

}  // namespace transform
