// The table of Compare Models: one line per model with its ranges, free
// parameters, independent points, reduced chi-square and Q; and the stamp
// that the comparison log gets before each test.
#pragma once
#include <array>
#include <string>
#include <string_view>

#include "core/files/clock.h"

namespace fit {

// One slot of the model list. Slot 0 describes the data set: the k range
// of the data, R 1.0 to 6.0 and its independent points ("Nmax").
struct CompareSlot {
  double kmin = 0, kmax = 0;  // 1/Å
  double rmin = 0, rmax = 0;  // Å
  double nall = 0;            // independent points of the ranges
  double eps2 = 0;            // reduced chi-square
  double q = 0;               // goodness of fit
  int nshell = 0;
  int nfree = 0;
  std::string name;           // the .FIN file
};

// "Datafile: <name>  k-range 2.00 - 16.00   r-range 1.00 - 6.00   Nmax 46.6"
std::string modtab_data_line(std::string_view data_file, const CompareSlot& slot0);

inline constexpr std::string_view kModtabHeading =
    "Nr  Input file    shl  Kmin   Kmax   Rmin  Rmax   Nfree  Nall  Eps(nu)^2    Q";
inline constexpr std::string_view kModtabUnderline =
    "==  ============  ===  ====  =====   ====  ====   =====  ====  =========  =====";

// The line of model `m`: I2, the name (13 characters, whole) from column
// 5, shells I3 from 18 (an I4 from 17 of which the name takes the blank),
// k range F6.2, F7.2 from 22, R range F7.2, F6.2 from 35, Nfree 3X,I4
// from 48, Nall F6.1 from 56, eps2 G9.3 from 64, Q F5.3 from 75; an eps2
// or Q that could not be computed as "undefined".
std::string modtab_model_line(int m, const CompareSlot& slot);

// The three lines written to the log before CROSS, STDEV and FTEST: an
// empty line, 59 "=" and "Date: MM/DD/YY Time: hh:mm:ss ".
std::array<std::string, 3> log_stamp_lines(const core::ClockTime& now);

}  // namespace fit
