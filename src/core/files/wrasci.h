// Writing the curves of a plot as text columns (.ASC).
#pragma once
#include <span>
#include <string>
#include <vector>

#include "core/files/textfile.h"

namespace core {

// The curves of a plot: curve j has n_points[j] points X(i, j) and NPART
// parts Y(i, j*n_parts + p), both stored with leading dimension `ldx`.
struct PlottedCurves {
  int ldx = 0;
  int n_parts = 0;
  std::span<const int> n_points;
  std::span<const float> x, y;
  std::span<const std::string> names;  // one per curve
  std::size_t name_length = 0;         // field width of a name
};

// Lines of an .ASC file: for every curve with a non-zero flag, its name,
// a line of the point count, 0 and the column count, then from the point
// nearest `x_low` to the point nearest `x_high` a row of x and the flagged
// parts in part order. With no part flagged the rows hold x alone.
std::vector<std::string> ascii_column_lines(const PlottedCurves& curves, float x_low, float x_high,
                                            std::span<const int> part_flags,
                                            std::span<const int> curve_flags);

// Writes those lines to `path`, replacing any file there.
FileStatus write_ascii_columns(const std::string& path, const PlottedCurves& curves, float x_low,
                               float x_high, std::span<const int> part_flags,
                               std::span<const int> curve_flags);

// The name Save Data offers for a plot whose first curve is
// `curve_name`: that name without blanks up to and including its first
// "." (or with a "." added) followed by "ASC".
std::string ascii_name_of(const std::string& curve_name);

// The command "Save Data": offers the first curve's name as an .ASC file
// (ascii_name_of) in the chooser, refuses a name of the curves' files
// ("<name> is a file of this plot") and writes the chosen file into the work
// directory. Cancel writes nothing; a failed write ends the command with
// its message.
void Wrasci(const PlottedCurves& curves, float x_low, float x_high, std::span<const int> part_flags,
            std::span<const int> curve_flags);

}  // namespace core
