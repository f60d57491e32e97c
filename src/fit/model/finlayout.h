// The layout of a model (.FIN) file: a model written as text lines and
// text lines read into a model. No files and no console here: RDSETF and
// WRSETF (rdsetf.h, wrsetf.h) add those.
#pragma once
#include <span>
#include <string>
#include <vector>

#include "fit/model/fitmod.h"

namespace fit {

// The lines of the version 4.0 layout for `model` (without line ends):
// header values with "%" comments from column 20, one line per shell of
// parameters (free ones starred), lower and upper limits ("&" where none
// is set), the shell combinations, the plots, the ratio ties and the sums.
// A number too wide for its fixed-point field is written in another form
// of the same width, so that it reads back (fin_number).
std::vector<std::string> fin_layout(const Fitmod& model);

// The number fields of the file that take a value the user types or a
// fit computes: the shell parameters lambda to E0, the limits of N to C4,
// a plot's k and R range, a ratio and a sum total.
enum class FinNumber {
  lambda, ncor, n, sigma2, r, e0,
  limit_n, limit_sigma2, limit_r, limit_e0, limit_c3, limit_c4,
  plot_kmin, plot_kmax, plot_rmin, plot_rmax,
  ratio, sum_total,
};

// `value` as written into `field` (its number places only): the
// fixed-point form of the field when it fits, with a blank before it where
// the field touches the one before; else the form in the same places that
// reads back nearest the value, fixed point with fewer decimals or the
// exponent form (1.25E4); a sum total that is not 0 never reads back as
// 0. Empty when no form holds the value.
std::string fin_number(FinNumber field, double value);

// Whether `field` holds `value` so that it reads back.
bool fin_holds(FinNumber field, double value);

// What a dialog says when it refuses a number no model file can hold.
inline constexpr const char* kNotSavable = "This number is too large to be saved in a model file.";

// Outcome of reading the layout.
struct FinReadStatus {
  bool ok = true;
  // On a format error: the line that caused it as it stands in the file
  // (the last line read when the file ended too early; empty when it had
  // no line at all).
  std::string bad_line;
};

// Reads the lines of a .FIN file of version 1.0 to 4.0 into `model`. The
// sections after the upper limits are read as far as they are present (a
// file may end after the limits, the combinations or the plots). On a
// format error the members read so far keep their new values and NSHELL
// becomes 0. Shells up to 9 and plots up to 8 only; more is a format error.
FinReadStatus read_fin_layout(std::span<const std::string> lines, Fitmod& model);

}  // namespace fit
