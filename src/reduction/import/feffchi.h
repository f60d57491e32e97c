// Conversion of a chi(k) file written by FEFF (chi.dat) into the lines of
// the program's .CHI file.
#pragma once
#include <span>
#include <string>
#include <vector>

namespace reduction {

// Characters of a FEFF line that the conversion keeps.
inline constexpr std::size_t kFeffLineWidth = 80;

// What the conversion gave.
struct FeffChiConversion {
  bool ok = false;     // false: fewer than five lines, no "chi" from line 5 on, or no point
  int header = 0;      // h: the FEFF line holding the column heading ("chi"), 0 none
  int points = 0;      // n: the lines after it up to the first that is not a point
  std::vector<std::string> lines;  // the .CHI file's lines
};

// The .CHI lines for the FEFF lines `feff` under the output name `name`:
// the name with "%Source file.", the first data line h + 4 and the point
// count n with their comments, then FEFF's header lines 1..h and its n
// data lines, each cut to 80 characters without trailing blanks. The
// FEFF header serves as the comment lines; the reader takes k and chi
// from the data lines. The points end, as in FEFF's own reading of the
// file, at the first line that is not numbers as the .CHI reader takes
// them (a blank line, a closing comment), so what is written reads back.
FeffChiConversion convert_feff_chi(std::span<const std::string> feff, const std::string& name);

// The default .CHI name of a FEFF file: its name before the first "." (all
// of it without one) followed by ".CHI", within the 13 characters of an
// EXAFS file's name (offered_name).
std::string feff_chi_default_name(const std::string& input_name);

}  // namespace reduction
