// Test helper: the measurements CU.INI and FE.INI built from the real Cu
// and Fe foil spectra with the program's own file layer, as an import
// would leave them (transmission, no monitor, Si(111), step 0).
#pragma once
#include <string>

// A raw spectrum of the shared real-data folder and how it is read.
struct RawSpectrum {
  const char* raw_name;  // file in realdata/raw, also the measurement's title
  int header_lines;      // lines before the first row of numbers
  const char* ini_name;  // the .INI written
};
inline constexpr RawSpectrum kCopperFoil{"cu.012", 12, "CU.INI"};  // Cu foil, 10 K
inline constexpr RawSpectrum kIronFoil{"fe.060", 18, "FE.INI"};    // Fe foil

// Writes spectrum.ini_name and its journal (name with "JOU") into
// `work_dir` (ending in "/"), from columns 1-3 (energy, I0, It). The
// program's directories and EQINI are left as they were. Returns the
// number of points.
int write_reduction_ini(const RawSpectrum& spectrum, const std::string& work_dir);
