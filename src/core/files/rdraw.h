// Reading the numeric columns of a raw beamline file into a measurement.
#pragma once
#include <array>
#include <span>
#include <string>
#include <string_view>

#include "core/files/textfile.h"

namespace core {

// Where the columns go: energy (eV), signal 1 and 2, monitor signals 1
// and 2, each of the same capacity (4096 in the program).
struct RawColumns {
  std::span<float> energy, signal1, signal2, monitor1, monitor2;
};

// What a raw read gave.
struct RawRead {
  FileStatus status;          // not ok: the file could not be opened
  int points = 0;             // rows read
  bool arrays_full = false;   // the arrays filled before the file ended
};

// Reads the rows of `n_columns` free-form numbers after `n_header` lines;
// a row may continue over several lines, numbers after the last column of
// a row's last line are dropped, and the first row that cannot be read
// ends the data. `columns[0..7]` are the 1-based column numbers of energy,
// signal 1, the first and last sample column, (unused), monitors 1 and 2,
// (unused). Signal 2 and the monitors are set by the kind of experiment
// and the monitor kind as the measurement header defines them; a column
// number outside 1..n_columns reads as 0.
RawRead read_raw_columns(const std::string& path, int n_header, const std::array<int, 8>& columns,
                         int n_columns, int experiment, int monitor, const RawColumns& out);

// The same on the lines of a file already read (split_text_lines).
RawRead raw_columns_of_lines(std::span<const std::string> lines, int n_header, const std::array<int, 8>& columns,
                             int n_columns, int experiment, int monitor, const RawColumns& out);

// The command form: reads `name` from the data directory with the kinds of
// experiment and monitor of EQINI and sets its number of points. No row
// read gives the box "No data points could be read from NAME", arrays
// filled to the last point a warning box; a missing file ends the command
// with its message.
void RDRAW(std::string_view name, int n_header, const std::array<int, 8>& columns, int n_columns,
           const RawColumns& out);

}  // namespace core
