// The bookkeeping of the Refine button: the figures of merit of the last
// four fits and the name proposed for the fit log.
#pragma once
#include <array>
#include <string>
#include <string_view>

namespace fit {

// Figures of merit: goodness of fit, misfits of chi weighted with k^0 and
// with the fit's k-weight, of the transform's modulus and imaginary part;
// for each, column 0 the current fit, 1 the previous one, .. 3 the oldest.
inline constexpr int kFigures = 5;
inline constexpr int kFitsKept = 4;
using FigureHistory = std::array<std::array<double, kFitsKept>, kFigures>;

// Makes room for a new fit: every figure moves one fit back, the oldest
// is dropped; column 0 keeps its value until the fit overwrites it.
void shift_history(FigureHistory& history);

// The log name proposed for a data file: its name up to and including
// the first "." followed by "LOG" (SAMPLE.CHI gives SAMPLE.LOG); a name
// without "." gives "LOG". At most 20 characters.
std::string default_log_name(std::string_view data_file);

}  // namespace fit
