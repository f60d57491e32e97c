// Reading Fourier-filtered EXAFS (.INF) files.
#pragma once
#include <span>
#include <string>
#include <string_view>

#include "core/files/exafsfile.h"
#include "core/files/textfile.h"

namespace core {

// Where the reader puts the columns of an .INF file; all of equal length.
struct FilteredArrays {
  std::span<double> k, chi, amplitude, phase;
  std::span<double> sd_chi, sd_amplitude, sd_phase;
};

// Reads an .INF file at `path`: `n` points, the reliability k range and
// the inverse-transform R range (into `ranges`), and the columns. A file
// of four columns sets only the first standard deviation of chi to 0, the
// mark of a file without spreads. Points beyond the arrays are not read; a
// header or data line that cannot be read fails with the file and line.
FileStatus read_inf_file(const std::string& path, const FilteredArrays& arrays, int& n,
                         FilterRanges& ranges);

// The command form: `name` in the work directory; a failure ends the
// command with its message.
void Drdinf(std::string_view name, const FilteredArrays& arrays, int& n, FilterRanges& ranges);

}  // namespace core
