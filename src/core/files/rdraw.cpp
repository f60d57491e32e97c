// Reading the numeric columns of a raw beamline file.
#include "core/files/rdraw.h"

#include <algorithm>
#include <vector>

#include "core/blocks/comdir.h"
#include "core/blocks/eqini.h"
#include "core/files/numfmt.h"
#include "core/console/errbox.h"

namespace core {

RawRead read_raw_columns(const std::string& path, int n_header, const std::array<int, 8>& columns,
                         int n_columns, int experiment, int monitor, const RawColumns& out) {
  std::vector<std::string> lines;
  const FileStatus status = read_text_file(path, lines);
  // A file that cannot be read gives only its status, with no points.
  if (!status.ok) return {status};
  return raw_columns_of_lines(lines, n_header, columns, n_columns, experiment, monitor, out);
}

RawRead raw_columns_of_lines(std::span<const std::string> lines, int n_header, const std::array<int, 8>& columns,
                             int n_columns, int experiment, int monitor, const RawColumns& out) {
  RawRead result;
  // Rows stop at the smallest of the five spans.
  const std::size_t capacity = std::min({out.energy.size(), out.signal1.size(), out.signal2.size(),
                                         out.monitor1.size(), out.monitor2.size()});
  // One buffer of `n_columns` values, reused for each row; a negative count gives an empty one.
  std::vector<float> row(static_cast<std::size_t>(std::max(n_columns, 0)));
  // Column c (1-based) of the row just read; 0 outside the row.
  auto column = [&](int c) { return c >= 1 && c <= n_columns ? row[static_cast<std::size_t>(c - 1)] : 0.0f; };
  std::size_t next_line = static_cast<std::size_t>(std::max(n_header, 0));
  std::size_t i = 0;
  for (; i < capacity; ++i) {
    FreeFormReader reader(lines, next_line);
    // With no columns no row is complete, so zero points are read.
    bool complete = n_columns > 0;
    for (float& value : row)
      if (reader.read(value) != FreeStatus::ok) {
        complete = false;
        break;
      }
    if (!complete) break;
    out.energy[i] = column(columns[0]);
    out.signal1[i] = column(columns[1]);
    // Signal 2 by experiment kind; any other kind, or kinds 1 to 3 with two columns or fewer,
    // leaves signal2[i] unwritten.
    if (experiment == 4) {
      out.signal2[i] = 1.0f;
    } else if ((experiment == 1 || experiment == 2) && n_columns > 2) {
      out.signal2[i] = column(columns[2]);
    } else if (experiment == 3 && n_columns > 2) {
      // Sample columns first..last; 0 for an empty range. Columns beyond
      // the row read as 0, so the sum runs over the row's fields only.
      float sum = 0;
      // Example: first 3, last 6, five columns in the row: columns 3, 4 and 5 are summed.
      for (int c = std::max(columns[2], 1); c <= std::min(columns[3], n_columns); ++c) sum += column(c);
      out.signal2[i] = sum;
    }
    // Monitor kinds other than 1 to 3 leave both monitor arrays unwritten.
    if (monitor == 1 || monitor == 2) {
      out.monitor1[i] = column(columns[5]);
      out.monitor2[i] = column(columns[6]);
    } else if (monitor == 3) {
      out.monitor1[i] = column(columns[5]);
      out.monitor2[i] = 1.0f;
    }
  }
  result.points = static_cast<int>(i);
  // Full means the loop stopped at the capacity, also when the file held exactly that many rows;
  // zero capacity is never full.
  result.arrays_full = i == capacity && capacity > 0;
  return result;
}

void RDRAW(std::string_view name, int n_header, const std::array<int, 8>& columns, int n_columns,
           const RawColumns& out) {
  const std::string path = data_path(COMDIR.DATDIR, COMDIR.LENDAT, std::string(name));
  // Points are zeroed first so that a failed read leaves none counted.
  EQINI.IPAR[ipar::kPoints] = 0;
  const RawRead read = read_raw_columns(path, n_header, columns, n_columns,
                                        EQINI.IPAR[ipar::kExperiment], EQINI.IPAR[ipar::kMonitor], out);
  if (!read.status.ok) io_error_exit(read.status);
  EQINI.IPAR[ipar::kPoints] = read.points;
  if (read.points == 0) {
    // Trailing blanks are cut: "A.DAT  " gives "A.DAT"; an all-blank name gives an empty one, as
    // npos + 1 is 0.
    const std::string trimmed(name.substr(0, name.find_last_not_of(' ') + 1));
    ERRBOX("No data points could be read from " + trimmed);
  }
  // Every point up to the capacity is kept; the box names the real limit.
  if (read.arrays_full)
    ERRBOX("Maximum number of datapoints (" + std::to_string(read.points) +
                                          ") reached. Proceed with caution!");
}

}  // namespace core
